// Values as the operator brings them in through the input window: a decimal
// comma typed under a comma-decimal session, numbers pasted into a cell
// editor, and order files of the wrong kind through the File menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <optional>
#include <regex>

#include "InputWindow.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/CommaLocale.h"
#include "common/FileBytes.h"
#include "common/SizeRows.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/qt/DataSetModel.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "ui/GridEntry.h"
#include "orderdata/Tables.h"
#include "ui/RecordView.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;
using test::SizeRows;

// The program with its input window active and a fresh work sheet.
struct Window : test::InputWindow {
  // Writes `bytes` as work sheet `name` and opens it through 文件 › 打开,
  // with the message record cleared first.
  void Open(const char* name, const std::string& bytes) {
    const fs::path file = f.tmp / name;
    test::WriteBytes(file, bytes);
    f.fake.fileAnswers = {file.string()};
    f.fake.Clear();
    w->Action("N2")->trigger();
    test::Settle();
  }
  // Saves the work sheet under `path` through 文件 › 另存为.
  void SaveAs(const fs::path& path) {
    f.fake.fileAnswers = {path.string()};
    w->Action("N5")->trigger();
    test::Settle();
  }
};

// The session's locale as LANG=de_DE.UTF-8 makes it: the C library's and Qt's.
struct GermanSession {
  GermanSession() : before(QLocale()) { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~GermanSession() { QLocale::setDefault(before); }
  test::CommaLocale comma;
  QLocale before;
};

TEST(DecimalSeparatorWindow, ACommaTypedUnderACommaSessionIsTheDecimalPoint) {
  GermanSession session;
  VETRIX_REQUIRE_COMMA_LOCALE(session.comma);
  ASSERT_EQ(QLocale().decimalPoint(), ",");
  Window x;
  x.TypeSheet(0, {"2440", "1830,5", "10"});
  x.TypePieces({{"甲店", "400,75", "300,5", "2"}, {"乙店", "1,2,5", "100", "3"}});
  // The comma is the decimal point; a second separator is refused.
  EXPECT_EQ(SizeRows(*x.sheets), "2440x1830.5x10 ");
  EXPECT_EQ(SizeRows(*x.pieces), "400.75x300.5x2 1.25x100x3 ");
  // A count stays whole: the comma beeps there as the point does.
  x.f.fake.beeps = 0;
  test::ClickCell(x.Grid("PeiceDBGridEh"), 1, 5);
  test::TypeRow(x.w, {"4,5"});
  EXPECT_EQ(x.f.fake.beeps, 1);
  EXPECT_EQ(SizeRows(*x.pieces), "400.75x300.5x2 1.25x100x45 ");
  // The header's number boxes take it the same way.
  QLineEdit* grinding = x.w->Control<QLineEdit>("Edit2");
  grinding->setFocus();
  grinding->selectAll();
  test::TypeKeys(x.w, "2,5");
  EXPECT_EQ(grinding->text(), "2.5");
  // The work sheet is written with the point, whatever the session.
  const fs::path file = x.f.tmp / "komma.wst";
  x.SaveAs(file);
  const std::string bytes = FileBytes(file);
  for (const char* line : {"\r\n1830.5\r\n", "\r\n400.75\r\n", "\r\n300.5\r\n", "\r\n2.5\r\n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
}

// Texts put into a cell editor past its key filter, as a paste into the editor
// brings them: each is judged by the value rule every other door asks.
TEST(DecimalSeparatorWindow, ACellEditorJudgesAValueByTheRuleOfEveryDoor) {
  Window x;
  x.TypePieces({{"甲店", "1200", "800", "2"}});
  struct Case {
    int column;  // 3 length, 5 quantity
    const char* text;
    const char* rows;  // the piece rows after Enter
  } cases[] = {
      {3, "-5", "1200x800x2 "},          {3, "0", "0x800x2 "},
      {3, "1e12", "0x800x2 "},           {3, "1e300", "0x800x2 "},
      {3, "NaN", "0x800x2 "},            {3, "2147483648", "0x800x2 "},
      {3, "100000.5", "0x800x2 "},       {3, "2024-01-01", "0x800x2 "},
      {3, "100000", "100000x800x2 "},    {3, "1830.5", "1830.5x800x2 "},
      {3, "0.004", "1830.5x800x2 "},     {3, "0.001", "1830.5x800x2 "},
      {5, "-5", "1830.5x800x2 "},        {5, "1e12", "1830.5x800x2 "},
      {5, "2147483648", "1830.5x800x2 "}, {5, "100000.5", "1830.5x800x2 "},
      {5, "1000000", "1830.5x800x1000000 "},
  };
  auto* grid = x.Grid("PeiceDBGridEh");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::ClickCell(grid, 0, c.column);
    test::TypeKeys(x.w, "7");
    auto* editor = qobject_cast<QLineEdit*>(x.w->focusWidget());
    std::printf("FOCUS %s %s\n", x.w->focusWidget() ? x.w->focusWidget()->metaObject()->className() : "none", x.w->focusWidget() ? x.w->focusWidget()->objectName().toUtf8().constData() : "");
    for (QWidget* e : x.Grid("PeiceDBGridEh")->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) std::printf("CHILD %s vis %d\n", e->metaObject()->className(), e->isVisible());
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(c.text));
    test::PressKey(x.w, Qt::Key_Return);
    EXPECT_EQ(SizeRows(*x.pieces), c.rows);
  }
  // What the cells took saves, and opens again as it was.
  const fs::path file = x.f.tmp / "cells.wst";
  x.SaveAs(file);
  ASSERT_TRUE(fs::exists(file)) << x.f.fake.LastMessage();
  x.f.fake.yesNoCancelAnswers = {0};
  x.w->Action("N1")->trigger();
  EXPECT_EQ(SizeRows(*x.pieces), "");
  x.f.fake.fileAnswers = {file.string()};
  x.w->Action("N2")->trigger();
  test::Settle();
  EXPECT_EQ(SizeRows(*x.pieces), "1830.5x800x1000000 ");
}

// A size typed finer than 0.01 mm is held as the work sheet keeps it, as at
// every other door: what the grid holds is what is saved.
TEST(SizePrecisionWindow, ASizeTypedFinerThanAHundredthIsHeldAsTheWorkSheetKeepsIt) {
  Window x;
  x.TypeSheet(0, {"2440.004", "1830.126", "10"});
  x.TypePieces({{"甲店", "243.169974993", "300.126", "2"}});
  EXPECT_EQ(SizeRows(*x.sheets), "2440x1830.13x10 ");
  EXPECT_EQ(SizeRows(*x.pieces), "243.17x300.13x2 ");
  const fs::path file = x.f.tmp / "fine.wst";
  x.SaveAs(file);
  const std::string bytes = FileBytes(file);
  for (const char* line : {"\r\n1830.13\r\n", "\r\n243.17\r\n", "\r\n300.13\r\n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
}

// A price as the operator brings it into a cell of the stock grid: typed key
// by key, or pasted into the cell's editor as a spreadsheet copies one cell
// (its text and a line end).
enum class PriceWay { Typed, Pasted };
constexpr int kPriceColumn = 6;

void EnterPrice(Window& x, int row, const char* text, PriceWay way) {
  test::ClickCell(x.Grid("MaterialDBGridEh"), row, kPriceColumn);
  if (way == PriceWay::Typed) {
    test::TypeRow(x.w, {text});
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text) + "\r\n");
  test::PressKey(x.w, Qt::Key_F2);
  test::PressKey(x.w, Qt::Key_A, Qt::ControlModifier);
  test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
  test::PressKey(x.w, Qt::Key_Return);
  // A refused price keeps its cell open with the keyboard in it: dropped with Esc.
  if (qobject_cast<QLineEdit*>(x.w->focusWidget())) test::PressKey(x.w, Qt::Key_Escape);
}

// The text a price cell's editor opens with (F2): the price the row holds.
std::string PriceShown(Window& x, int row) {
  test::ClickCell(x.Grid("MaterialDBGridEh"), row, kPriceColumn);
  test::PressKey(x.w, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(x.w->focusWidget());
  const std::string text = editor ? editor->text().toStdString() : "(no editor)";
  test::PressKey(x.w, Qt::Key_Escape);
  return text;
}

// Prices of many digits, tiny and below zero, each into its own stock row
// whose price was 38.5: the cell takes a price as the work sheet and the own
// order file keep it (9 decimals, 0.0001 or less is none), so that it shows
// what the save writes and the opened file shows; a price below zero is
// refused with the beep, however small, pasted saying why, and the cell keeps 38.5 ('-' is no key
// of a price cell, so a typed one leaves the digits after it). The work sheet
// saved through 另存为 opens through 打开 without a message and the same
// prices, and saves the same bytes again; so does the own order file through
// 导出 and 导入 › XML. A spreadsheet's cell pasted with its line end was
// dropped without a word, and a typed price of 17 digits showed 15 of them
// until the work sheet was opened again.
TEST(PriceWindow, APriceTypedOrPastedShowsWhatTheSavedFilesGiveBack) {
  struct TCase {
    const char* text;
    const char* typed;   // the cell once typed
    const char* pasted;  // the cell once pasted
  };
  const TCase cases[] = {
      {"55.396657236397434", "55.396657236", "55.396657236"},
      {"0.1234567890123456", "0.123456789", "0.123456789"},
      {"1000000.123456789", "1000000.123456789", "1000000.123456789"},
      {"0.000000001", "0", "0"},
      {"0.0001", "0", "0"},
      {"0.00011", "0.00011", "0.00011"},
      {"-0.0000000001", "0", "38.5"},
      {"-45.5", "45.5", "38.5"},
  };
  const int n = static_cast<int>(std::size(cases));
  for (const PriceWay way : {PriceWay::Typed, PriceWay::Pasted}) {
    SCOPED_TRACE(way == PriceWay::Typed ? "typed" : "pasted");
    Window x;
    x.TypePieces({{"甲店", "1200", "800", "2"}});
    for (int row = 0; row < n; ++row) {
      x.TypeSheet(row, {"2440", "1830", "10"});
      EnterPrice(x, row, "38.5", PriceWay::Typed);
    }
    auto shown = [&](int row) {
      return way == PriceWay::Typed ? cases[row].typed : cases[row].pasted;
    };
    for (int row = 0; row < n; ++row) {
      SCOPED_TRACE(cases[row].text);
      const bool negative = cases[row].text[0] == '-';
      x.f.fake.Clear();
      x.f.fake.beeps = 0;
      EnterPrice(x, row, cases[row].text, way);
      // A negative price pasted whole is refused saying why.
      std::vector<std::string> said;
      for (const auto& r : x.f.fake.records) said.push_back(r.text);
      if (negative && way == PriceWay::Pasted)
        EXPECT_EQ(said, std::vector<std::string>{std::string("价格“") + cases[row].text +
                                                 "”不能小于 0，请重新输入！"});
      else
        EXPECT_TRUE(said.empty()) << x.f.fake.LastMessage();
      EXPECT_EQ(x.f.fake.beeps, negative ? 1 : 0);
      EXPECT_EQ(PriceShown(x, row), shown(row));
    }
    const fs::path saved = x.f.tmp / "prices.wst";
    x.f.fake.Clear();
    x.SaveAs(saved);
    ASSERT_TRUE(fs::exists(saved)) << x.f.fake.LastMessage();
    x.f.fake.fileAnswers = {saved.string()};
    x.w->Action("N2")->trigger();
    test::Settle();
    EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
    for (int row = 0; row < n; ++row) EXPECT_EQ(PriceShown(x, row), shown(row)) << cases[row].text;
    const fs::path resaved = x.f.tmp / "prices-again.wst";
    x.SaveAs(resaved);
    EXPECT_EQ(FileBytes(resaved), FileBytes(saved));

    // The own order file, written and read through the File menu.
    const fs::path own = x.f.tmp / "prices.xml";
    x.f.fake.fileAnswers = {own.string()};
    x.w->Action("XMLX1")->trigger();
    ASSERT_TRUE(fs::exists(own));
    x.f.fake.Clear();
    x.f.fake.questionAnswers = {true};
    x.f.fake.fileAnswers = {own.string()};
    x.w->Action("XMLX2")->trigger();
    test::Settle();
    EXPECT_NE(x.f.fake.LastMessage().find("导入了"), std::string::npos) << x.f.fake.LastMessage();
    for (int row = 0; row < n; ++row) EXPECT_EQ(PriceShown(x, row), shown(row)) << cases[row].text;
    const fs::path ownAgain = x.f.tmp / "prices-again.xml";
    x.f.fake.fileAnswers = {ownAgain.string()};
    x.w->Action("XMLX1")->trigger();
    EXPECT_EQ(FileBytes(ownAgain), FileBytes(own));
  }
}

// Prices of many digits pasted under a comma-decimal session save the bytes
// they save under the C locale.
TEST(PriceWindow, PastedPricesSaveTheSameBytesUnderACommaSession) {
  const char* prices[] = {"55.396657236397434", "1000000.123456789", "0.00011"};
  auto savePasted = [&prices](const char* name) {
    Window x;
    x.TypePieces({{"甲店", "1200", "800", "2"}});
    for (int row = 0; row < 3; ++row) {
      x.TypeSheet(row, {"2440", "1830", "10"});
      EnterPrice(x, row, prices[row], PriceWay::Pasted);
    }
    const fs::path file = x.f.tmp / name;
    x.SaveAs(file);
    // A new window dates the order today: the two saves may fall either side
    // of midnight, so the date is left out of the comparison.
    static const std::regex date("\r\n\\d{4}-\\d{2}-\\d{2}\r\n");
    return std::regex_replace(FileBytes(file), date, "\r\n(the order's date)\r\n",
                              std::regex_constants::format_first_only);
  };
  const std::string plain = savePasted("prices.wst");
  ASSERT_NE(plain.find("\r\n55.396657236\r\n"), std::string::npos) << plain;
  GermanSession session;
  VETRIX_REQUIRE_COMMA_LOCALE(session.comma);
  EXPECT_EQ(savePasted("prices.wst"), plain);
}

// The stock sheet view of the first stock row, opened by a double-click on it.
TRecordView* OpenStockSheetView(Window& x) {
  auto* grid = x.Grid("MaterialDBGridEh");
  test::ClickCell(grid, 0, 2);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                     grid->visualRect(grid->model()->index(0, 2)).center());
  test::Settle();
  return qobject_cast<TRecordView*>(Forms().Dialog(DialogForm::MaterialData));
}

// The stock sheet view (a double-click on a stock row) asks each number the
// rule a grid cell asks: a price above its bound or a size beyond the largest
// is refused with the beep and a message saying why, and the box shows the
// row's value again; a price is held as the files keep it. Before, the view
// let a price of 9999999999 into the row without a word, and the work sheet's
// save then refused the row.
TEST(PriceWindow, TheStockSheetViewTakesANumberByTheRuleOfItsCell) {
  Window x;
  x.TypeSheet(0, {"2440", "1830", "10"});
  EnterPrice(x, 0, "38.5", PriceWay::Typed);
  TRecordView* view = OpenStockSheetView(x);
  ASSERT_NE(view, nullptr);
  const struct {
    const char* field;
    const char* typed;
    const char* row;  // "Length/Price" of the row once the box is left
    int beeps;
    const char* said;  // the message of a refusal
  } kCases[] = {
      {"Price", "9999999999", "2440/38.5", 1, "价格“9999999999”超出了范围（0 到 1000000000），请重新输入！"},
      {"Price", "1000000000", "2440/1000000000", 0, nullptr},
      {"Price", "12345.1234567891234", "2440/12345.123456789", 0, nullptr},
      {"Price", "0.0001", "2440/0", 0, nullptr},
      {"Length", "100001", "2440/0", 1, "长度“100001”超出了范围（0 到 100000 mm），请重新输入！"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    auto* box = qobject_cast<QLineEdit*>(view->FieldControl(c.field));
    box->setFocus();
    box->selectAll();
    x.f.fake.Clear();
    x.f.fake.beeps = 0;
    QTest::keyClicks(box, c.typed);
    QTest::keyClick(box, Qt::Key_Tab);
    test::Settle();
    x.sheets->First();
    EXPECT_EQ(x.sheets->AsString("Length") + "/" + x.sheets->AsString("Price"), c.row);
    EXPECT_EQ(x.f.fake.beeps, c.beeps);
    std::vector<std::string> said;
    for (const auto& r : x.f.fake.records) said.push_back(r.text);
    EXPECT_EQ(said, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
    EXPECT_EQ(box->text().toStdString(), c.beeps ? (std::string(c.field) == "Price" ? "38.5" : "2440")
                                                 : x.sheets->AsString(c.field));
  }
  QTest::mouseClick(view->Control("Button5"), Qt::LeftButton);
  test::Settle();
  const fs::path saved = x.f.tmp / "view.wst";
  x.f.fake.Clear();
  x.SaveAs(saved);
  EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
  ASSERT_TRUE(fs::exists(saved));
}

// The order work sheet of the tests' golden file with line `line` (1-based) replaced.
std::string EditedOrderSheet(int line, const std::string& text) {
  std::string bytes = FileBytes(fs::path(VETRIX_TEST_DATA_DIR) / "worksheet" / "order.wst");
  size_t at = 0;
  for (int i = 1; i < line; ++i) at = bytes.find("\r\n", at) + 2;
  bytes.replace(at, bytes.find("\r\n", at) - at, text);
  return bytes;
}

// A stock row whose trims take more than its width (3300 x 2140 with 修边Y2
// 3000), typed into the stock grid, is refused with a message and the cell
// keeps what it held, as is a width typed below the trims; trims that just fit
// are taken, and the work sheet saves and opens again. A hand-made work sheet
// holding such a sheet opens through 打开 with its other rows, naming the one
// it left out.
TEST(StockTrimsWindow, TrimsBeyondTheSheetAreRefusedWhenTypedAndLeftOutWhenOpened) {
  Window x;
  x.TypeSheet(0, {"3300", "2140", "20"});
  x.TypeSheet(1, {"2440", "1830", "10"});
  x.TypePieces({{"甲店", "1200", "800", "2"}});
  auto* grid = x.Grid("MaterialDBGridEh");
  const int ty2 = x.sheets->FieldIndex("TY2");
  auto typeCell = [&](int column, const char* text) {
    x.f.fake.Clear();
    test::ClickCell(grid, 0, column);
    test::TypeRow(x.w, {text});
    // A refused value keeps its cell open with the keyboard in it: dropped with Esc.
    if (qobject_cast<QLineEdit*>(x.w->focusWidget())) test::PressKey(x.w, Qt::Key_Escape);
  };
  typeCell(10, "3000");
  EXPECT_EQ(x.f.fake.LastMessage(),
            "修边之和超过了原片的尺寸（宽度 2140，修边 0 + 3000），请重新输入！");
  EXPECT_EQ(x.sheets->TextAt(0, ty2), "");
  typeCell(10, "2140");
  EXPECT_TRUE(x.f.fake.records.empty()) << x.f.fake.LastMessage();
  EXPECT_EQ(x.sheets->TextAt(0, ty2), "2140");
  typeCell(3, "2000");
  EXPECT_EQ(x.f.fake.LastMessage(),
            "修边之和超过了原片的尺寸（宽度 2000，修边 0 + 2140），请重新输入！");
  EXPECT_EQ(SizeRows(*x.sheets), "3300x2140x20 2440x1830x10 ");
  const fs::path typed = x.f.tmp / "typed.wst";
  x.SaveAs(typed);
  ASSERT_TRUE(fs::exists(typed)) << x.f.fake.LastMessage();
  x.f.fake.fileAnswers = {typed.string()};
  x.f.fake.Clear();
  x.w->Action("N2")->trigger();
  test::Settle();
  EXPECT_EQ(SizeRows(*x.sheets), "3300x2140x20 2440x1830x10 ");
  EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
  // The hand-made work sheet: the first sheet's 修边Y2 is 3000.
  const fs::path hand = x.f.tmp / "hand.wst";
  test::WriteBytes(hand, EditedOrderSheet(36, "3000"));
  x.f.fake.fileAnswers = {hand.string()};
  x.f.fake.Clear();
  x.w->Action("N2")->trigger();
  test::Settle();
  EXPECT_EQ(x.f.fake.LastMessage(),
            "文件中原材料的第 1 条记录修边之和超过了原片的尺寸（宽度 2140，修边 10 + 3000），没有读入！");
  EXPECT_EQ(SizeRows(*x.sheets), "2440x1830x2 ");
  EXPECT_EQ(SizeRows(*x.pieces), "1200x800x12 1500.25x600x4 520x320x1 ");
}

// A store row whose trims take more than its sheet (kept from before the rule:
// no door takes one now) copied with Ctrl+C on the store page and pasted with
// Ctrl+V into the stock grid is named and not written, before the row pasted
// over is asked about; a sound store row pastes, and the work sheet saves and
// opens again whole.
TEST(StockTrimsWindow, AStoreRowWithTrimsBeyondItsSheetIsNotPastedIntoTheStockSheets) {
  Window x;
  TDataSet& store = x.program.Use_Module()->ADOWareHouseTable;
  for (const char* ty2 : {"3000", "20"}) {
    // A new store row is written at once; its values are an edit of it.
    ASSERT_TRUE(store.Append());
    ASSERT_TRUE(store.Edit());
    for (const auto& [field, text] : {std::pair{"Length", "3300"}, {"Width", "2140"}, {"Quantity", "20"}, {"TY2", ty2}})
      store.SetString(field, text);
    ASSERT_TRUE(store.Post()) << store.LastError();
  }
  x.TypeSheet(0, {"2440", "1830", "10"});
  x.TypePieces({{"甲店", "1200", "800", "2"}});
  auto copyStoreRow = [&](int row) {
    x.w->PageControl()->setCurrentWidget(x.w->Control("TabSheet2"));
    test::Settle();
    test::ClickCell(x.Grid("WareHouseDBGridEh"), row, 5);
    test::PressKey(x.w, Qt::Key_C, Qt::ControlModifier);
    x.w->PageControl()->setCurrentWidget(x.w->Control("TabSheet1"));
    test::Settle();
  };
  auto pasteOverFirstSheet = [&] {
    test::ClickCell(x.Grid("MaterialDBGridEh"), 0, 3);
    x.f.fake.Clear();
    x.f.fake.questionAnswers = {true};
    test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
  };
  copyStoreRow(0);
  pasteOverFirstSheet();
  ASSERT_EQ(x.f.fake.records.size(), 1u);
  EXPECT_EQ(x.f.fake.records[0].title, "数据有效性检查");
  EXPECT_EQ(x.f.fake.LastMessage(),
            "复制的材料仓库第 1 行的修边之和超过了原片的尺寸（宽度 2140，修边 0 + 3000），没有粘贴！");
  EXPECT_EQ(SizeRows(*x.sheets), "2440x1830x10 ");
  copyStoreRow(1);
  pasteOverFirstSheet();
  EXPECT_EQ(x.f.fake.records.back().text, "覆盖此行数据,继续进行？");
  EXPECT_EQ(SizeRows(*x.sheets), "3300x2140x20 ");
  EXPECT_EQ(x.sheets->TextAt(0, x.sheets->FieldIndex("TY2")), "20");
  const fs::path saved = x.f.tmp / "pasted.wst";
  x.SaveAs(saved);
  ASSERT_TRUE(fs::exists(saved)) << x.f.fake.LastMessage();
  x.f.fake.fileAnswers = {saved.string()};
  x.f.fake.Clear();
  x.w->Action("N2")->trigger();
  test::Settle();
  EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
  EXPECT_EQ(SizeRows(*x.sheets), "3300x2140x20 ");
  EXPECT_EQ(x.sheets->TextAt(0, x.sheets->FieldIndex("TY2")), "20");
  EXPECT_EQ(SizeRows(*x.pieces), "1200x800x2 ");
}

// A damaged number in a shape record (a circle's radius "abc") is no radius of
// 0: the shape is left out with the order row that cuts it, both named, and
// the rest of the work sheet opens through 打开.
TEST(StockTrimsWindow, AShapeRecordWithADamagedNumberIsLeftOutWithItsRow) {
  Window x;
  const fs::path hand = x.f.tmp / "radius.wst";
  std::string bytes = EditedOrderSheet(1, "华东门窗0615");
  const std::string circle = "*CIRCLE*1*150*150*0*150*300*";
  const size_t at = bytes.find(circle);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, circle.size(), "*CIRCLE*1*150*150*0*abc*300*");
  test::WriteBytes(hand, bytes);
  x.f.fake.fileAnswers = {hand.string()};
  x.w->Action("N2")->trigger();
  test::Settle();
  EXPECT_EQ(x.f.fake.LastMessage(),
            "文件中以下异形图形没有读入：\n异形图形中有无法读取的数值：圆\n订单材料第 3 条记录随之没有读入。");
  EXPECT_EQ(SizeRows(*x.pieces), "1200x800x12 1500.25x600x4 ");
  EXPECT_TRUE(App().SpecialShapes.empty());
}

// Lines of the golden work sheet: the length and width of the order row of
// the circle (its third piece row), whose glass is 320 x 320 with break-off
// edges of 10 on every side.
constexpr int kCircleRowLength = 261, kCircleRowWidth = 262;

// A hand-edited order row of a special shape beyond what any shape within
// bounds can make (its extent bound of 20000 mm with the shape's edges) opens
// without the row and its shape, both named, as a shape beyond the bounds is;
// a row on the bound opens.
TEST(ShapeRowWindow, AHandEditedShapeRowBeyondTheShapeBoundIsLeftOutWithItsShape) {
  struct TCase {
    int line;
    const char* text;
    const char* fault;  // "" when the row opens
  };
  const TCase cases[] = {
      {kCircleRowLength, "25040", "长度 25040 超出异形图形“圆”所允许的尺寸（最大 20020 mm）"},
      {kCircleRowWidth, "20020.01", "宽度 20020.01 超出异形图形“圆”所允许的尺寸（最大 20020 mm）"},
      {kCircleRowLength, "20020", ""},
  };
  Window x;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    x.Open("shape_row.wst", EditedOrderSheet(c.line, c.text));
    if (*c.fault == '\0') {
      EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
      EXPECT_EQ(SizeRows(*x.pieces), "1200x800x12 1500.25x600x4 20020x320x1 ");
      EXPECT_EQ(App().SpecialShapes.size(), 1u);
      continue;
    }
    EXPECT_EQ(x.f.fake.LastMessage(), std::string("文件中以下异形图形没有读入：\n订单材料第 3 条记录的") +
                                          c.fault + "\n订单材料第 3 条记录随之没有读入。");
    EXPECT_EQ(SizeRows(*x.pieces), "1200x800x12 1500.25x600x4 ");
    EXPECT_TRUE(App().SpecialShapes.empty());
  }
}

// The length and width of a special shape's row are its shape's glass size:
// typed into the grid, another value is refused with the reason and the cell
// keeps what it held; the shape's own size is taken, and a plain row still
// takes any size within the bounds of a piece. A row of another size is not
// pasted over the shape's row.
TEST(ShapeRowWindow, ATypedSizeOtherThanItsShapesIsRefusedInAShapeRow) {
  Window x;
  x.Open("sound.wst", EditedOrderSheet(kCircleRowLength, "320"));
  ASSERT_EQ(SizeRows(*x.pieces), "1200x800x12 1500.25x600x4 320x320x1 ");
  struct TCase {
    int row, column;
    const char* text;
    const char* says;  // "" when taken
    const char* rows;
  };
  const TCase cases[] = {
      {2, 3, "25040", "长度 25040 超出异形图形“圆”所允许的尺寸（最大 20020 mm），请重新输入！",
       "1200x800x12 1500.25x600x4 320x320x1 "},
      {2, 3, "600", "异形图形“圆”的长度由图形决定（320 mm），不能改为 600，请重新输入！",
       "1200x800x12 1500.25x600x4 320x320x1 "},
      {2, 4, "300", "异形图形“圆”的宽度由图形决定（320 mm），不能改为 300，请重新输入！",
       "1200x800x12 1500.25x600x4 320x320x1 "},
      {2, 3, "320.004", "", "1200x800x12 1500.25x600x4 320x320x1 "},
      {0, 3, "25040", "", "25040x800x12 1500.25x600x4 320x320x1 "},
  };
  auto* grid = x.Grid("PeiceDBGridEh");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    x.f.fake.Clear();
    test::ClickCell(grid, c.row, c.column);
    test::TypeRow(x.w, {c.text});
    if (*c.says == '\0')
      EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
    else
      EXPECT_EQ(x.f.fake.LastMessage(), c.says);
    EXPECT_EQ(SizeRows(*x.pieces), c.rows);
  }
  // A plain row copied (Ctrl+C) is not pasted (Ctrl+V) over the shape's row,
  // and nothing is asked first.
  test::ClickCell(grid, 1, 3);
  test::PressKey(x.w, Qt::Key_C, Qt::ControlModifier);
  test::ClickCell(grid, 2, 3);
  x.f.fake.Clear();
  test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(x.f.fake.records.size(), 1u);
  EXPECT_EQ(x.f.fake.records[0].kind, "message");
  EXPECT_EQ(x.f.fake.records[0].text,
            "异形图形“圆”的长度由图形决定（320 mm），不能改为 1500.25，没有粘贴。");
  EXPECT_EQ(SizeRows(*x.pieces), "25040x800x12 1500.25x600x4 320x320x1 ");
}

// The piece view (a double-click on the overview's piece grid) asks the same
// rule of a shape row's length: another size is refused with the reason and
// the box shows the row's size again; a plain row takes it.
TEST(ShapeRowWindow, ThePieceViewRefusesASizeOtherThanItsShapesInAShapeRow) {
  Window x;
  x.Open("sound.wst", EditedOrderSheet(kCircleRowLength, "320"));
  x.w->PageControl()->setCurrentIndex(2);
  test::Settle();
  auto* grid = x.Grid("DBGridEh2");
  for (const auto& [row, says, rows] :
       {std::tuple{2, "异形图形“圆”的长度由图形决定（320 mm），不能改为 600，请重新输入！",
                   "1200x800x12 1500.25x600x4 320x320x1 "},
        std::tuple{1, "", "1200x800x12 600x600x4 320x320x1 "}}) {
    SCOPED_TRACE(row);
    const QRect r = grid->visualRect(grid->model()->index(row, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    test::Settle();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    test::Settle();
    auto* view = qobject_cast<TRecordView*>(Forms().Dialog(DialogForm::PeiceData));
    ASSERT_NE(view, nullptr);
    auto* length = qobject_cast<QLineEdit*>(view->FieldControl("Length"));
    length->setFocus();
    length->selectAll();
    x.f.fake.Clear();
    QTest::keyClicks(length, "600");
    QTest::mouseClick(view->Control("Button5"), Qt::LeftButton);
    test::Settle();
    if (*says == '\0')
      EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
    else
      EXPECT_EQ(x.f.fake.LastMessage(), says);
    EXPECT_EQ(SizeRows(*x.pieces), rows);
    EXPECT_TRUE(x.w->isEnabled());
  }
}

// One cell copied from a spreadsheet comes with its line end. Pasted with
// Ctrl+V into any number box of the piece view or the stock sheet view
// (double-click on a row), it is taken as the grid's cell takes it: the row
// holds the number once the box is left, nothing refused, no beep. Before,
// every box refused it with a beep only and kept what it showed.
TEST(RecordViewWindow, ANumberBoxTakesOneCellCopiedFromASpreadsheetWithItsLineEnd) {
  Window x;
  x.TypeSheet(0, {"2440", "1830", "10"});
  x.TypePieces({{"甲店", "1200", "800", "3"}});
  struct TView {
    const char* grid;
    DialogForm form;
    const TRecordViewSpec& spec;
    TDataSet* table;
  };
  for (const TView& v : {TView{"PeiceDBGridEh", DialogForm::PeiceData, PeiceDataSpec(), x.pieces},
                         TView{"MaterialDBGridEh", DialogForm::MaterialData, MaterialDataSpec(), x.sheets}}) {
    auto* grid = x.Grid(v.grid);
    test::ClickCell(grid, 0, 2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(grid->model()->index(0, 2)).center());
    test::Settle();
    auto* view = qobject_cast<TRecordView*>(Forms().Dialog(v.form));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    for (const TRecordField& field : v.spec.fields) {
      if (field.control != RecordControl::Number) continue;
      // A trim small enough for the sizes pasted before it.
      const std::string cell = std::string_view(field.field).starts_with("T") ? "60" : "600";
      for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(std::string(v.grid) + " " + field.field + (end[0] == '\r' ? " CRLF" : " LF"));
        auto* box = qobject_cast<QLineEdit*>(view->FieldControl(field.field));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromStdString(cell) + QString::fromLatin1(end));
        x.f.fake.Clear();
        x.f.fake.beeps = 0;
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text().toStdString(), cell);
        QTest::keyClick(box, Qt::Key_Tab);
        test::Settle();
        EXPECT_EQ(v.table->AsString(field.field), cell);
        EXPECT_EQ(x.f.fake.beeps, 0);
        EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
      }
    }
    QTest::mouseClick(view->Control("Button5"), Qt::LeftButton);
    test::Settle();
  }
}

// A pasted text a number box of the piece view cannot hold is refused
// saying why, in the words the grid's cell uses for the same paste, and the
// box and the row keep what they held. Before, the box only beeped.
TEST(RecordViewWindow, ANumberBoxRefusesAPasteSayingWhyAsTheGridDoes) {
  Window x;
  x.TypePieces({{"甲店", "1200", "800", "3"}});
  auto* grid = x.Grid("PeiceDBGridEh");
  const struct {
    const char* field;
    int column;  // of the grid
    const char* pasted;
    const char* kept;
  } kCases[] = {
      {"Length", 3, "6,5\n", "1200"},
      {"Length", 3, "abc", "1200"},
      {"Quantity", 5, "2.5\r\n", "3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.pasted);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    // What the grid's cell says for the same paste, once the cell is left.
    test::ClickCell(grid, 0, c.column);
    x.f.fake.Clear();
    test::PressKey(x.w, Qt::Key_F2);
    test::PressKey(x.w, Qt::Key_A, Qt::ControlModifier);
    test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
    test::PressKey(x.w, Qt::Key_Tab);
    const std::string gridSays = x.f.fake.LastMessage();
    ASSERT_FALSE(gridSays.empty());
    test::PressKey(x.w, Qt::Key_Escape);
    ASSERT_EQ(x.pieces->AsString(c.field), c.kept);
    test::ClickCell(grid, 0, 2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(grid->model()->index(0, 2)).center());
    test::Settle();
    auto* view = qobject_cast<TRecordView*>(Forms().Dialog(DialogForm::PeiceData));
    ASSERT_NE(view, nullptr);
    auto* box = qobject_cast<QLineEdit*>(view->FieldControl(c.field));
    box->setFocus();
    box->selectAll();
    x.f.fake.Clear();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    test::Settle();
    EXPECT_EQ(box->text().toStdString(), c.kept);
    const auto said = x.f.fake.Messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].title, kValueCheckTitle);
    EXPECT_EQ(said[0].text, gridSays);
    QTest::mouseClick(view->Control("Button5"), Qt::LeftButton);
    test::Settle();
    EXPECT_EQ(x.pieces->AsString(c.field), c.kept);
  }
}

TEST(OrderFileKindWindow, AFileOfTheOtherKindChangesNothingAndReplacingAsksFirst) {
  Window x;
  x.TypeSheet(0, {"2440", "1830", "10"});
  x.TypePieces({{"甲店", "1200", "800", "2"}, {"乙店", "600", "400", "3"}});
  x.w->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("订单1"));
  const std::string order = "2440x1830x10 | 1200x800x2 600x400x3 ";
  auto state = [&x] { return SizeRows(*x.sheets) + "| " + SizeRows(*x.pieces); };
  ASSERT_EQ(state(), order);
  // The own order file of this work sheet, through 导出 › XML.
  const fs::path own = x.f.tmp / "own.xml";
  x.f.fake.fileAnswers = {own.string()};
  x.w->Action("XMLX1")->trigger();
  ASSERT_TRUE(fs::exists(own));
  const fs::path partner = fs::path(VETRIX_TEST_DATA_DIR) / "xml" / "partner_order.xml";

  // 导入 › 派尔 of the own file, 导入 › XML of the partner file: refused, nothing changed.
  for (const auto& [action, file] : {std::pair{"N25", own}, std::pair{"XMLX2", partner}}) {
    SCOPED_TRACE(action);
    const size_t messages = x.f.fake.Messages().size();
    x.f.fake.fileAnswers = {file.string()};
    x.w->Action(action)->trigger();
    test::Settle();
    ASSERT_EQ(x.f.fake.Messages().size(), messages + 1);
    EXPECT_EQ(x.f.fake.LastMessage().rfind(kXmlNoOrderText, 0), 0u) << x.f.fake.LastMessage();
    EXPECT_EQ(state(), order);
    EXPECT_EQ(x.w->Control<QLineEdit>("Edit1")->text(), QString::fromUtf8("订单1"));
  }

  // A partner file of the right kind replaces the order only after the question.
  auto questions = [&x] {
    std::vector<std::string> q;
    for (const auto& r : x.f.fake.records)
      if (r.kind == "question") q.push_back(r.text);
    return q;
  };
  const size_t asked = questions().size();
  x.f.fake.questionAnswers = {false};
  x.f.fake.fileAnswers = {partner.string()};
  x.w->Action("N25")->trigger();
  test::Settle();
  ASSERT_EQ(questions().size(), asked + 1);
  EXPECT_EQ(questions().back(), kImportReplaceText);
  EXPECT_EQ(state(), order);
  x.f.fake.questionAnswers = {true};
  x.f.fake.fileAnswers = {partner.string()};
  x.w->Action("N25")->trigger();
  test::Settle();
  EXPECT_EQ(SizeRows(*x.pieces), "1200x800x2 600x400x3 ");
  EXPECT_EQ(x.w->Control<QLineEdit>("Edit1")->text(), "PO-7");
  // The import ends saying what it took.
  EXPECT_NE(x.f.fake.LastMessage().find("导入了"), std::string::npos) << x.f.fake.LastMessage();
}

// A value typed into a cell and not confirmed with Enter, then the program
// closed by each way out, or the work sheet left for a new one: the value is
// taken and the unsaved question comes, as it comes for a value confirmed.
// Before, the program ended at once (a new work sheet came without the
// question) and the work sheet kept the old count.
TEST(WaysOutWindow, AValueTypedAndNotConfirmedIsAskedAboutOnEveryWayOut) {
  struct TWayOut {
    const char* name;
    void (*close)(TDataInput&);
    int question;  // the text id of the question asked
  };
  const TWayOut ways[] = {
      {"文件 › 退出", [](TDataInput& w) { w.Action("N8")->trigger(); }, 767},
      {"File › Exit in English",
       [](TDataInput& w) {
         w.Action("English1")->trigger();
         w.Action("N8")->trigger();
       },
       767},
      {"the window's close box", [](TDataInput& w) { w.windowHandle()->close(); }, 767},
      {"文件 › 新建", [](TDataInput& w) { w.Action("N1")->trigger(); }, 0},
  };
  for (const TWayOut& way : ways) {
    SCOPED_TRACE(way.name);
    Window x;
    x.TypePieces({{"甲店", "1200", "800", "7"}});
    x.SaveAs(x.f.tmp / "seven.wst");
    ASSERT_FALSE(App().WorkSheet.Modified) << x.f.fake.LastMessage();
    test::ClickCell(x.Grid("PeiceDBGridEh"), 0, 5);
    test::TypeKeys(x.w, "9");
    x.f.fake.Clear();
    x.f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program stays
    way.close(*x.w);
    test::Settle();
    std::vector<std::string> asked;
    for (const auto& r : x.f.fake.records) asked.push_back(r.kind + ": " + r.text);
    const std::string question = way.question ? App().Text(way.question) : "当前工作单未保存！是否要保存？";
    EXPECT_EQ(asked, std::vector<std::string>{"yesnocancel: " + question});
    if (App().LanguageIndex == 0 && way.question) EXPECT_EQ(question, "订单还没有保存,请保存!");
    EXPECT_TRUE(x.w->isVisible());
    EXPECT_EQ(SizeRows(*x.pieces), "1200x800x9 ");
    // A program already ended leaves nothing to end the event loop that ends it.
    if (!x.w->isVisible()) QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  }
}

// A value typed and not confirmed that its cell refuses (a count over the
// largest), then each way out: the refusal says why and asks for the value
// again, so the way out waits with the cell still being typed; mended, the
// way out takes it. Before, the program ended (or the new work sheet came)
// right after asking for the value again, and the value was lost.
TEST(WaysOutWindow, AValueTheCellRefusesKeepsTheProgramOpenToMendIt) {
  struct TWayOut {
    const char* name;
    void (*leave)(TDataInput&);
    bool asks;  // the way out asks whether to save the changed work sheet
  };
  const TWayOut ways[] = {
      {"文件 › 退出", [](TDataInput& w) { w.Action("N8")->trigger(); }, true},
      {"the window's close box", [](TDataInput& w) { w.windowHandle()->close(); }, true},
      {"文件 › 新建", [](TDataInput& w) { w.Action("N1")->trigger(); }, true},
      {"文件 › 保存", [](TDataInput& w) { w.Action("N4")->trigger(); }, false},
  };
  for (const TWayOut& way : ways) {
    SCOPED_TRACE(way.name);
    Window x;
    x.TypePieces({{"甲店", "1200", "800", "7"}});
    const fs::path file = x.f.tmp / "seven.wst";
    x.SaveAs(file);
    ASSERT_FALSE(App().WorkSheet.Modified) << x.f.fake.LastMessage();
    const std::string saved = FileBytes(file);
    test::ClickCell(x.Grid("PeiceDBGridEh"), 0, 5);
    test::TypeKeys(x.w, "99999999999");
    x.f.fake.Clear();
    x.f.fake.yesNoCancelAnswers = {-1, -1};  // Cancel: the program stays
    way.leave(*x.w);
    test::Settle();
    std::vector<std::string> said;
    for (const auto& r : x.f.fake.records) said.push_back(r.kind + ": " + r.text);
    EXPECT_EQ(said, std::vector<std::string>{
                        "message: 数量“99999999999”超出了范围（0 到 1000000），请重新输入！"});
    if (!x.w->isVisible()) {
      ADD_FAILURE() << "the program ended";
      // A program already ended leaves nothing to end the event loop that ends it.
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
      continue;
    }
    auto* editor = qobject_cast<QLineEdit*>(x.w->focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(x.Grid("PeiceDBGridEh")->isAncestorOf(editor));
    EXPECT_EQ(editor->text().toStdString(), "99999999999");
    EXPECT_EQ(x.Grid("PeiceDBGridEh")->currentIndex().data().toString(), "7");
    EXPECT_EQ(FileBytes(file), saved);
    // Mended, the same way out takes the value.
    editor->selectAll();
    test::TypeKeys(x.w, "9");
    x.f.fake.Clear();
    way.leave(*x.w);
    test::Settle();
    said.clear();
    for (const auto& r : x.f.fake.records) said.push_back(r.kind + ": " + r.text);
    if (way.asks)
      EXPECT_EQ(said.size(), 1u) << (said.empty() ? "" : said[0]);
    else
      EXPECT_TRUE(said.empty()) << said[0];
    EXPECT_TRUE(x.w->isVisible());
    EXPECT_EQ(SizeRows(*x.pieces), "1200x800x9 ");
    if (!way.asks) EXPECT_NE(FileBytes(file).find("\r\n9\r\n"), std::string::npos);
    if (!x.w->isVisible()) QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  }
}

// A production date typed into its box and not confirmed, then the program
// closed: the changed work sheet is asked about, as a changed work-sheet name
// is. Before, the program ended without a word and the date was lost.
TEST(WaysOutWindow, AProductionDateTypedIsAskedAboutOnTheWayOut) {
  Window x;
  x.TypePieces({{"甲店", "1200", "800", "7"}});
  x.SaveAs(x.f.tmp / "seven.wst");
  ASSERT_FALSE(App().WorkSheet.Modified) << x.f.fake.LastMessage();
  auto* date = x.w->Control<QLineEdit>("Edit3");
  date->setFocus();
  date->selectAll();
  test::TypeKeys(x.w, "2020-01-02");
  x.f.fake.Clear();
  x.f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program stays
  x.w->Action("N8")->trigger();
  test::Settle();
  std::vector<std::string> asked;
  for (const auto& r : x.f.fake.records) asked.push_back(r.kind + ": " + r.text);
  EXPECT_EQ(asked, std::vector<std::string>{"yesnocancel: " + App().Text(767)});
  EXPECT_TRUE(x.w->isVisible());
  EXPECT_EQ(App().SheetHeader.ProductionDate, "2020-01-02");
  if (!x.w->isVisible()) QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

// A stock row's view (a double-click on the row) open over the input window,
// a length typed into its box and not confirmed, and the input window closed
// by its close box, which stays there behind the view: the typed length is
// taken and asked about, or, refused, named with the program kept open.
// Before, the program ended without a word and the length was lost.
TEST(WaysOutWindow, AValueTypedInARowViewIsTakenBeforeTheProgramEnds) {
  const struct {
    const char* typed;
    const char* said;  // "kind: text" of the one message or question
    const char* rows;
  } cases[] = {
      {"3000", "yesnocancel: 订单还没有保存,请保存!", "3000x1830x10 "},
      {"100001", "message: 长度“100001”超出了范围（0 到 100000 mm），请重新输入！", "2440x1830x10 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Window x;
    x.TypeSheet(0, {"2440", "1830", "10"});
    x.SaveAs(x.f.tmp / "sheet.wst");
    ASSERT_FALSE(App().WorkSheet.Modified) << x.f.fake.LastMessage();
    TRecordView* view = OpenStockSheetView(x);
    ASSERT_NE(view, nullptr);
    auto* box = qobject_cast<QLineEdit*>(view->FieldControl("Length"));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, c.typed);
    x.f.fake.Clear();
    x.f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program stays
    x.w->windowHandle()->close();
    test::Settle();
    std::vector<std::string> said;
    for (const auto& r : x.f.fake.records) said.push_back(r.kind + ": " + r.text);
    EXPECT_EQ(said, std::vector<std::string>{c.said});
    EXPECT_TRUE(x.w->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(SizeRows(*x.sheets), c.rows);
    if (!x.w->isVisible()) QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    view->close();
    test::Settle();
  }
}

// The stock sheet view takes trims as the stock grid's cells take them: trims
// that would together take more than the sheet's side are refused, named, and
// the box shows the row's value again; the work sheet still saves. Before, the
// view let them into the row and the work sheet's save then refused it whole.
TEST(PriceWindow, TheStockSheetViewRefusesTrimsTheSheetCannotHold) {
  Window x;
  x.TypeSheet(0, {"2440", "1830", "10"});
  TRecordView* view = OpenStockSheetView(x);
  ASSERT_NE(view, nullptr);
  x.f.fake.Clear();
  for (const char* field : {"TX1", "TX2"}) {
    auto* box = qobject_cast<QLineEdit*>(view->FieldControl(field));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "2000");
    QTest::keyClick(box, Qt::Key_Tab);
    test::Settle();
  }
  x.sheets->First();
  EXPECT_EQ(x.sheets->AsString("TX1") + "/" + x.sheets->AsString("TX2"), "2000/");
  EXPECT_EQ(qobject_cast<QLineEdit*>(view->FieldControl("TX2"))->text().toStdString(), "");
  ASSERT_EQ(x.f.fake.Messages().size(), 1u);
  EXPECT_EQ(x.f.fake.Messages()[0].text, SheetRowTrimsFault(2440, 1830, 2000, 2000, 0, 0) + "，请重新输入！");
  QTest::mouseClick(view->Control("Button5"), Qt::LeftButton);
  test::Settle();
  x.f.fake.Clear();
  x.SaveAs(x.f.tmp / "trims.wst");
  EXPECT_TRUE(fs::exists(x.f.tmp / "trims.wst")) << x.f.fake.LastMessage();
}

// A row typed with Tab between its cells, as the operator types it: each value
// lands in the next cell of the same row, Shift+Tab goes back, and Tab from the
// last column goes on to the next row, never into another grid. Before, Tab
// left the stock grid: 2140 became a piece row's length and the rest was lost.
TEST(GridKeysWindow, TabWalksTheCellsOfTheRowAndNothingLandsInAnotherGrid) {
  const struct {
    const char* grid;
    std::vector<const char*> cells;  // typed from the third column on, Tab after each
    const char* sheets;
    const char* pieces;
  } cases[] = {
      {"MaterialDBGridEh", {"3300", "2140", "5", "6"}, "3300x2140x5 ", ""},
      {"PeiceDBGridEh", {"甲店", "1200", "800", "3"}, "", "1200x800x3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    Window x;
    auto* grid = x.Grid(c.grid);
    grid->setFocus();
    test::PressKey(x.w, Qt::Key_Down);
    test::ClickCell(grid, 0, 2);
    for (const char* cell : c.cells) {
      test::TypeKeys(x.w, QString::fromUtf8(cell));
      test::PressKey(x.w, Qt::Key_Tab);
    }
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus));
    EXPECT_EQ(grid->currentIndex().column(), 2 + static_cast<int>(c.cells.size()));
    EXPECT_EQ(SizeRows(*x.sheets), c.sheets);
    EXPECT_EQ(SizeRows(*x.pieces), c.pieces);
    test::PressKey(x.w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex().column(), 1 + static_cast<int>(c.cells.size()));
    // From the last column Tab goes on to a new row's first entry.
    grid->setCurrentIndex(grid->model()->index(0, grid->model()->columnCount() - 1));
    test::PressKey(x.w, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), GridEntryRule(c.grid)->firstEntry);
    EXPECT_EQ(SizeRows(*x.sheets), c.sheets);
    EXPECT_EQ(SizeRows(*x.pieces), c.pieces);
  }
}

// The price cell of each grid that holds one: the order's stock sheets, the
// stock store and the remainder store, with the column of the price.
struct PriceGrid {
  const char* grid;
  int column;
  TDataSet& (*table)(TUse_Module&);
};
const PriceGrid kPriceGrids[] = {
    {"MaterialDBGridEh", kPriceColumn, [](TUse_Module& m) -> TDataSet& { return m.ADOMetalTable; }},
    {"WareHouseDBGridEh", 8, [](TUse_Module& m) -> TDataSet& { return m.ADOWareHouseTable; }},
    {"RemainDBGridEh", 8, [](TUse_Module& m) -> TDataSet& { return m.ADORemainTable; }},
};

// Pastes `text` into the price cell of the first row of `g` as a spreadsheet
// copies a formatted cell (with its line end), the grid's page shown first.
void PastePrice(Window& x, const PriceGrid& g, const char* text) {
  QTableView* grid = x.Grid(g.grid);
  for (int i = 0; i < x.w->PageControl()->count(); ++i)
    if (x.w->PageControl()->widget(i)->isAncestorOf(grid)) x.w->PageControl()->setCurrentIndex(i);
  test::Settle();
  test::ClickCell(grid, 0, g.column);
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text) + "\r\n");
  test::PressKey(x.w, Qt::Key_F2);
  test::PressKey(x.w, Qt::Key_A, Qt::ControlModifier);
  test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
  test::PressKey(x.w, Qt::Key_Return);
  // A refused price keeps its cell open with the keyboard in it: dropped with Esc.
  if (qobject_cast<QLineEdit*>(x.w->focusWidget())) test::PressKey(x.w, Qt::Key_Escape);
}

// A row of 2440 x 1830 x 10 at 38.5 in each of the three tables: typed into
// the order's first stock row, written into the stores.
void AddPricedRows(Window& x) {
  x.TypeSheet(0, {"2440", "1830", "10"});
  EnterPrice(x, 0, "38.5", PriceWay::Typed);
  for (const PriceGrid& g : kPriceGrids) {
    if (&g == &kPriceGrids[0]) continue;
    TDataSet& t = g.table(*x.program.Use_Module());
    ASSERT_TRUE(t.Append()) << t.LastError();
    ASSERT_TRUE(t.Edit()) << t.LastError();
    for (const auto& [field, text] :
         {std::pair{"Length", "2440"}, {"Width", "1830"}, {"Quantity", "10"}, {"Price", "38.5"}})
      t.SetString(field, text);
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
}

// A price pasted as a spreadsheet copies a formatted cell ("1,234.5"), and a
// decimal comma pasted under a comma-decimal session: a comma reads two ways,
// so the value rule refuses it in every grid, and the refusal says why; the
// cell keeps its price. Before, the cell only beeped.
TEST(PriceWindow, APriceWithACommaPastedIntoAnyGridIsRefusedSayingWhy) {
  const struct {
    const char* text;
    bool german;
  } pastes[] = {{"1,234.5", false}, {"1234,5", true}};
  for (const auto& p : pastes) {
    SCOPED_TRACE(p.text);
    std::optional<GermanSession> session;
    if (p.german) session.emplace();
    Window x;
    AddPricedRows(x);
    for (const PriceGrid& g : kPriceGrids) {
      SCOPED_TRACE(g.grid);
      x.f.fake.Clear();
      PastePrice(x, g, p.text);
      ASSERT_EQ(x.f.fake.Messages().size(), 1u);
      EXPECT_EQ(x.f.fake.Messages()[0].title, "数据有效性检查");
      EXPECT_EQ(x.f.fake.Messages()[0].text,
                std::string("价格“") + p.text + "”不是数字：数字里没有逗号（小数点是“.”，千位不分隔），请重新输入！");
      TDataSet& t = g.table(*x.program.Use_Module());
      t.First();
      EXPECT_EQ(t.AsString("Price"), "38.5");
    }
  }
}

// The column of `field` in `grid` as it shows now.
int ColumnOf(QTableView* grid, const char* field) {
  auto* m = qobject_cast<TDataSetModel*>(grid->model());
  for (int c = 0; m && c < m->columnCount(); ++c)
    if (m->FieldOf(c) >= 0 && m->DataSet().Def().Fields[m->FieldOf(c)].Name == field) return c;
  ADD_FAILURE() << grid->objectName().toStdString() << " shows no " << field;
  return 0;
}

// A comma typed into a number cell of any grid (a price, a size, a trim, a
// count) goes into the cell as typed, and leaving the cell refuses the whole
// text with the message the same text pasted gets: the row keeps what it
// held. Before, the comma was dropped with a beep, and "8,5" became 85,
// "1,250" 1250.
TEST(GridKeysWindow, ACommaTypedIntoANumberCellIsRefusedSayingWhyAsPasted) {
  const struct {
    const char* grid;
    TDataSet& (*table)(TUse_Module&);
    const char* field;
    const char* name;  // the column's caption, as the message names it
    const char* typed;
    const char* kept;  // what the row holds afterwards
  } cases[] = {
      {"MaterialDBGridEh", kPriceGrids[0].table, "Price", "价格", "8,5", "38.5"},
      {"WareHouseDBGridEh", kPriceGrids[1].table, "Price", "价格", "8,5", "38.5"},
      {"RemainDBGridEh", kPriceGrids[2].table, "Price", "价格", "1,250", "38.5"},
      {"MaterialDBGridEh", kPriceGrids[0].table, "Length", "长度", "2,440", "2440"},
      {"MaterialDBGridEh", kPriceGrids[0].table, "TX1", "修边X1", "1,5", ""},
      {"WareHouseDBGridEh", kPriceGrids[1].table, "Quantity", "数量", "1,250", "10"},
      {"PeiceDBGridEh", [](TUse_Module& m) -> TDataSet& { return m.ADOUsePeiceTable; }, "Quantity", "数量",
       "1,2", "2"},
      {"PeiceDBGridEh", [](TUse_Module& m) -> TDataSet& { return m.ADOUsePeiceTable; }, "Width", "宽度",
       "800,5", "800"},
  };
  Window x;
  AddPricedRows(x);
  x.TypePieces({{"甲店", "1200", "800", "2"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " " + c.field + " " + c.typed);
    QTableView* grid = x.Grid(c.grid);
    for (int i = 0; i < x.w->PageControl()->count(); ++i)
      if (x.w->PageControl()->widget(i)->isAncestorOf(grid)) x.w->PageControl()->setCurrentIndex(i);
    test::Settle();
    x.f.fake.Clear();
    x.f.fake.beeps = 0;
    test::ClickCell(grid, 0, ColumnOf(grid, c.field));
    test::TypeKeys(x.w, QString::fromUtf8(c.typed));
    EXPECT_EQ(x.f.fake.beeps, 0) << "a key of the text was refused";
    test::PressKey(x.w, Qt::Key_Return);
    ASSERT_EQ(x.f.fake.Messages().size(), 1u);
    EXPECT_EQ(x.f.fake.Messages()[0].title, "数据有效性检查");
    EXPECT_EQ(x.f.fake.Messages()[0].text, std::string(c.name) + "“" + c.typed +
                                               "”不是数字：数字里没有逗号（小数点是“.”，千位不分隔），请重新输入！");
    if (auto* editor = qobject_cast<QLineEdit*>(x.w->focusWidget())) {
      if (grid->isAncestorOf(editor)) test::PressKey(x.w, Qt::Key_Escape);
    }
    TDataSet& t = c.table(*x.program.Use_Module());
    t.First();
    EXPECT_EQ(t.AsString(c.field), c.kept);
  }
}

// 文件 › 打开 opens among the work sheets: in the folder a work sheet was last
// saved or opened in, not in whatever folder another dialog used last (the
// file dialog's own memory); with that folder gone (deleted, or on a stick
// pulled out), in the nearest folder above it that is still there, not in one
// that is not (where the file dialog would start wherever it was last used).
// Before, it named no folder at all.
TEST(WorkSheetFolderWindow, OpenStartsInTheFolderOfTheLastWorkSheet) {
  const struct {
    const char* name;
    const char* removed;  // under the stick, before 打开
    const char* shown;    // under the stick, where the dialog starts
  } cases[] = {{"there", "", "orders/sheets"}, {"gone", "orders", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window x;
    x.TypePieces({{"甲店", "1200", "800", "2"}});
    const fs::path stick = x.f.tmp / "stick";
    const fs::path sheets = stick / "orders" / "sheets";
    fs::create_directories(sheets);
    x.SaveAs(sheets / "a.wst");
    ASSERT_TRUE(fs::exists(sheets / "a.wst")) << x.f.fake.LastMessage();
    if (*c.removed) fs::remove_all(stick / c.removed);
    x.f.fake.fileRequests.clear();
    x.f.fake.fileAnswers = {};  // the dialog cancelled
    x.w->Action("N2")->trigger();
    ASSERT_EQ(x.f.fake.fileRequests.size(), 1u);
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(fs::u8path(x.f.fake.fileRequests[0].initialFolder), stick / c.shown, ec))
        << x.f.fake.fileRequests[0].initialFolder;
  }
}

// 另存为, and 保存 of a new work sheet, start among the work sheets as 打开
// does: in the folder the last work sheet was opened or saved in, not in the
// program's working folder. Before, neither named a folder.
TEST(WorkSheetFolderWindow, SaveAsAndTheFirstSaveOfANewWorkSheetStartInTheFolderOfTheLastWorkSheet) {
  const struct {
    const char* name;
    const char* last;     // how the last work sheet came: "opened" or "saved"
    const char* command;  // the command whose dialog is looked at
    bool renew;           // 新建 first
  } cases[] = {
      {"另存为 after 打开", "opened", "N5", false},
      {"另存为 after 另存为", "saved", "N5", false},
      {"保存 of a new sheet after 打开", "opened", "N4", true},
      {"保存 of a new sheet after 另存为", "saved", "N4", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window x;
    x.TypePieces({{"甲店", "1200", "800", "2"}});
    const fs::path sheets = x.f.tmp / "orders" / "sheets";
    fs::create_directories(sheets);
    x.SaveAs(sheets / "a.wst");
    ASSERT_TRUE(fs::exists(sheets / "a.wst")) << x.f.fake.LastMessage();
    if (std::string_view(c.last) == "opened") {
      // Opened from another folder than the one it was saved in.
      const fs::path other = x.f.tmp / "archive";
      fs::create_directories(other);
      fs::copy_file(sheets / "a.wst", other / "b.wst");
      x.f.fake.fileAnswers = {(other / "b.wst").string()};
      x.w->Action("N2")->trigger();
      test::Settle();
      ASSERT_EQ(App().WorkSheet.FilePath, (other / "b.wst").string()) << x.f.fake.LastMessage();
    }
    const fs::path expected = std::string_view(c.last) == "opened" ? x.f.tmp / "archive" : sheets;
    if (c.renew) {
      x.f.fake.yesNoCancelAnswers = {0};
      x.w->Action("N1")->trigger();
      test::Settle();
      x.TypePieces({{"乙店", "600", "400", "1"}});
    }
    x.f.fake.fileRequests.clear();
    x.f.fake.fileAnswers = {};  // the dialog cancelled
    x.w->Action(c.command)->trigger();
    test::Settle();
    ASSERT_EQ(x.f.fake.fileRequests.size(), 1u);
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(fs::u8path(x.f.fake.fileRequests[0].initialFolder), expected, ec))
        << "'" << x.f.fake.fileRequests[0].initialFolder << "'";
  }
}

}  // namespace
}  // namespace vetrix
