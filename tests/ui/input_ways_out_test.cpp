// The input window's grids worked with the keyboard as an operator corrects
// an order: a value confirmed with Tab in a row the cursor has not left is
// kept or asked about on every way out, in every grid; a value a cell refuses
// keeps its cell open with the keyboard in it; a click into an empty grid's
// first row enters the cell clicked.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <filesystem>

#include "InputWindow.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/SizeRows.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/Database.h"
#include "platform/qt/DataSetModel.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;
using test::SizeRows;

// The page each editable grid stands on.
const char* PageOf(std::string_view grid) {
  if (grid == "WareHouseDBGridEh") return "TabSheet2";
  if (grid == "DBGridEh1" || grid == "DBGridEh2") return "TabSheet3";
  if (grid == "RemainDBGridEh") return "TabSheet5";
  if (grid == "SmallDBGridEh") return "TabSheet8";
  return "TabSheet1";
}

// The program with its input window active and a fresh work sheet.
struct Window : test::InputWindow {
  // Shows a grid's page, as a click on its tab does.
  void ShowPageOf(const char* grid) {
    w->PageControl()->setCurrentWidget(w->Control(PageOf(grid)));
    test::Settle();
  }
  // A store row written as the store keeps it.
  void StoreRow(TDataSet& store, std::initializer_list<std::pair<const char*, const char*>> values) {
    ASSERT_TRUE(store.Append());
    ASSERT_TRUE(store.Edit());
    for (const auto& [field, text] : values) ASSERT_TRUE(store.SetString(field, text)) << field;
    ASSERT_TRUE(store.Post()) << store.LastError();
    test::Settle();
  }
  // What the database holds in `field` of a store's row numbered `no`.
  std::string Stored(const TDataSet& store, int no, const char* field) {
    std::vector<std::vector<TSqlValue>> rows;
    const std::string sql = "SELECT " + QuoteIdentifier(field) + " FROM " + QuoteIdentifier(store.Def().Name) +
                            " WHERE " + QuoteIdentifier("No") + " = ?";
    if (!program.Use_Module()->ADOConnection.Query(sql, {TSqlValue(std::int64_t{no})}, rows) || rows.size() != 1)
      return "(no row " + std::to_string(no) + ")";
    const TSqlValue& v = rows[0][0];
    if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
    if (std::holds_alternative<double>(v)) return QString::number(std::get<double>(v)).toStdString();
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    return "";
  }
  void SaveAs(const fs::path& path) {
    f.fake.fileAnswers = {path.string()};
    w->Action("N5")->trigger();
    test::Settle();
  }
  // The kinds and texts of the messages and questions since the last Clear.
  std::vector<std::string> Said() const {
    std::vector<std::string> said;
    for (const auto& r : f.fake.records)
      if (r.kind == "message" || r.kind == "question" || r.kind == "yesnocancel") said.push_back(r.kind + ": " + r.text);
    return said;
  }
};

// The ways out of the work sheet or the program, as the operator takes them.
enum class Way { Exit, CloseBox, ExitButton, New, Open };
const char* WayName(Way way) {
  switch (way) {
    case Way::Exit: return "文件 › 退出";
    case Way::CloseBox: return "the close box";
    case Way::ExitButton: return "the 退 出 button";
    case Way::New: return "文件 › 新建";
    case Way::Open: return "文件 › 打开";
  }
  return "";
}
void TakeWayOut(Window& x, Way way, const fs::path& sheet) {
  switch (way) {
    case Way::Exit: x.w->Action("N8")->trigger(); break;
    case Way::CloseBox: x.w->windowHandle()->close(); break;
    case Way::ExitButton: {
      // The button taken with the mouse: the cell being typed loses the keyboard to it.
      auto* button = x.w->Control<QPushButton>("Button4");
      x.w->PageControl()->setCurrentWidget(x.w->Control("TabSheet1"));
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
      break;
    }
    case Way::New: x.w->Action("N1")->trigger(); break;
    case Way::Open:
      x.f.fake.fileAnswers = {sheet.string()};
      x.w->Action("N2")->trigger();
      break;
  }
  test::Settle();
}

// A value typed into a cell of each grid and confirmed with Tab (the cursor
// goes on to the next cell of the same row), or not confirmed at all, then a
// way out: a value of the work sheet is asked about (Cancel keeps the program
// and the value), a store's value is in the database (whatever the way out
// asks about the work sheet). Before, Tab left the row
// in edit and every way out ended the program or replaced the work sheet
// without a word, the old value kept; a store row lost its trims; a value
// still being typed, left by the 退 出 button, ended the program unasked.
TEST(WaysOutWindow, AValueConfirmedWithTabInARowNotLeftIsKeptOrAskedAbout) {
  struct TCase {
    const char* grid;
    int column;
    const char* typed;
    bool tab;  // confirmed with Tab; else still being typed
    Way way;
  };
  const TCase cases[] = {
      {"PeiceDBGridEh", 5, "9", true, Way::Exit},
      {"PeiceDBGridEh", 5, "9", true, Way::CloseBox},
      {"PeiceDBGridEh", 5, "9", true, Way::ExitButton},
      {"PeiceDBGridEh", 5, "9", true, Way::New},
      {"PeiceDBGridEh", 5, "9", true, Way::Open},
      {"PeiceDBGridEh", 5, "9", false, Way::ExitButton},
      {"MaterialDBGridEh", 4, "9", true, Way::Exit},
      {"DBGridEh2", 5, "9", true, Way::CloseBox},
      {"DBGridEh1", 5, "9", true, Way::New},
      {"WareHouseDBGridEh", 11, "5", true, Way::Exit},
      {"WareHouseDBGridEh", 12, "5", true, Way::New},
      {"RemainDBGridEh", 13, "5", true, Way::CloseBox},
      {"SmallDBGridEh", 7, "9", true, Way::Exit},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " column " + std::to_string(c.column) + (c.tab ? ", Tab, " : ", typed, ") +
                 WayName(c.way));
    Window x;
    TUse_Module& m = *x.program.Use_Module();
    TDataSet* store = std::string_view(c.grid) == "WareHouseDBGridEh" ? &m.ADOWareHouseTable
                      : std::string_view(c.grid) == "RemainDBGridEh" ? &m.ADORemainTable
                      : std::string_view(c.grid) == "SmallDBGridEh"  ? &m.ADOSmallTable
                                                                     : nullptr;
    x.TypeSheet(0, {"2440", "1830", "7"});
    x.TypePieces({{"甲店", "1200", "800", "7"}});
    if (store == &m.ADOSmallTable)
      x.StoreRow(*store, {{"Length", "600"}, {"Width", "400"}, {"Quantity", "7"}});
    else if (store)
      x.StoreRow(*store, {{"Length", "2440"}, {"Width", "1830"}, {"Quantity", "7"}, {"Price", "20"}});
    if (store == &m.ADOWareHouseTable) m.RecalcWareHouseRow();  // its area and money, as the store keeps them
    const fs::path sheet = x.f.tmp / "seven.wst";
    x.SaveAs(sheet);
    ASSERT_FALSE(App().WorkSheet.Modified) << x.f.fake.LastMessage();
    x.ShowPageOf(c.grid);
    QTableView* grid = x.Grid(c.grid);
    test::ClickCell(grid, 0, c.column);
    test::TypeKeys(x.w, c.typed);
    if (c.tab) {
      test::PressKey(x.w, Qt::Key_Tab);
      ASSERT_EQ(x.Cell(c.grid, 0, c.column), c.typed);
      ASSERT_EQ(grid->currentIndex().row(), 0);
      ASSERT_GT(grid->currentIndex().column(), c.column);
    }
    x.f.fake.Clear();
    x.f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program and the work sheet stay
    TakeWayOut(x, c.way, sheet);
    if (store) {
      const int no = std::stoi(x.Cell(c.grid, 0, 1).toStdString());
      const char* field = store->Def().Fields[static_cast<std::size_t>(
                                                  qobject_cast<TDataSetModel*>(grid->model())->FieldOf(c.column))]
                              .Name.c_str();
      EXPECT_EQ(x.Stored(*store, no, field), c.typed);
      continue;
    }
    EXPECT_EQ(x.Said(), std::vector<std::string>{"yesnocancel: " + std::string(c.way == Way::New || c.way == Way::Open
                                                                                     ? "当前工作单未保存！是否要保存？"
                                                                                     : "订单还没有保存,请保存!")});
    EXPECT_TRUE(x.w->isVisible());
    const bool stock = std::string_view(c.grid) == "MaterialDBGridEh" || std::string_view(c.grid) == "DBGridEh1";
    EXPECT_EQ(SizeRows(*x.sheets), stock ? "2440x1830x9 " : "2440x1830x7 ");
    EXPECT_EQ(SizeRows(*x.pieces), stock ? "1200x800x7 " : "1200x800x9 ");
  }
}

// A stock or piece row begun but not complete (a length alone, a trim, a
// type, a customer or an order code) is named by 保存, and the operator saves
// without it: the row is still shown and in no file, so every way out asks
// about the work sheet (Cancel keeps the program and the row). Before, the
// save counted the work sheet as saved, and 打开, 新建 or the end of the
// program dropped the row unasked; a row holding no size or count was not
// even named by the save.
TEST(WaysOutWindow, ARowTheSaveLeftOutIsAskedAboutOnTheWayOut) {
  struct TCase {
    const char* grid;  // nullptr: the row is begun where 优  化 hands the keyboard
    int column;
    const char* typed;
    Way way;
  };
  const TCase cases[] = {
      {nullptr, 2, "600", Way::Open},
      {nullptr, 2, "600", Way::CloseBox},
      {nullptr, 2, "600", Way::Exit},
      {nullptr, 2, "600", Way::ExitButton},
      {nullptr, 2, "600", Way::New},
      {"MaterialDBGridEh", 8, "7", Way::CloseBox},   // 修边Y1
      {"DBGridEh1", 7, "7", Way::Exit},              // 修边X1
      {"MaterialDBGridEh", 11, "A7", Way::Open},     // 类型
      {"DBGridEh2", 2, "2500", Way::Open},           // 客户名称
      {"PeiceDBGridEh", 6, "A7", Way::CloseBox},     // 订单号
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.grid ? c.grid : "after 优  化") + " column " + std::to_string(c.column) + " \"" +
                 c.typed + "\", " + WayName(c.way));
    Window x;
    if (c.grid) {
      // A click into the empty grid's first row, under the column.
      x.ShowPageOf(c.grid);
      QTableView* grid = x.Grid(c.grid);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(grid->columnViewportPosition(c.column) + grid->columnWidth(c.column) / 2,
                               grid->verticalHeader()->defaultSectionSize() / 2));
      test::Settle();
    } else {
      // 优  化 on an empty work sheet names the missing stock and hands the
      // keyboard to the stock grid.
      auto* optimise = x.w->Control<QPushButton>("Button1");
      QTest::mouseClick(optimise, Qt::LeftButton, Qt::NoModifier, optimise->rect().center());
      test::Settle();
      ASSERT_EQ(x.f.fake.LastMessage(), "原材料没有正确输入！");
    }
    test::TypeKeys(x.w, QString::fromUtf8(c.typed));
    const fs::path sheet = x.f.tmp / "begun.wst";
    x.f.fake.Clear();
    x.f.fake.fileAnswers = {sheet.string()};
    x.w->Action("N4")->trigger();  // 保存, the question answered: save without the row
    test::Settle();
    const bool pieces = c.grid && (std::string_view(c.grid) == "PeiceDBGridEh" || std::string_view(c.grid) == "DBGridEh2");
    ASSERT_EQ(x.Said(), std::vector<std::string>{std::string("question: ") + (pieces ? "订单材料" : "原材料") +
                                                 "第 1 行的长度、宽度或数量不完整（须大于0），"
                                                 "不会保存到工作单中。是否继续保存？"});
    ASSERT_TRUE(fs::exists(sheet));
    const char* grid = c.grid ? c.grid : "MaterialDBGridEh";
    ASSERT_EQ(x.Cell(grid, 0, c.column), c.typed);
    x.f.fake.Clear();
    x.f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program and the work sheet stay
    TakeWayOut(x, c.way, sheet);
    EXPECT_EQ(x.Said(), std::vector<std::string>{"yesnocancel: " + std::string(c.way == Way::New || c.way == Way::Open
                                                                                    ? "当前工作单未保存！是否要保存？"
                                                                                    : "订单还没有保存,请保存!")});
    EXPECT_TRUE(x.w->isVisible());
    EXPECT_EQ(x.Cell(grid, 0, c.column), c.typed);
  }
}

// A new piece row takes over only what the row right above it holds. A value
// typed into a row under a row without that value is the operator's, even
// when a row further up holds the same text: the save names the row and the
// way out asks about it. Before, such a row counted as a spare row and was
// dropped without a word.
TEST(WaysOutWindow, AValueTheRowAboveDoesNotHoldIsNamedBySave) {
  struct TCase {
    const char* field;
    int column;       // in the piece grid
    int tabs;         // Tab (+) or Shift+Tab (-) from 长度, where a new row starts
    const char* typed;
  };
  const TCase cases[] = {
      {"Custmer", 2, -1, "华东"},  // 客户名称
      {"Hob", 8, 5, "F5"},         // 铁架号
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.field);
    Window x;
    // Row 1 holds the value, row 2 (complete) does not.
    x.StoreRow(*x.pieces, {{"Custmer", "华东"}, {"Length", "2200"}, {"Width", "1600"}, {"Quantity", "2"}, {"Hob", "F5"}});
    x.StoreRow(*x.pieces, {{"Length", "1200"}, {"Width", "800"}, {"Quantity", "3"}});
    QTableView* grid = x.Grid("PeiceDBGridEh");
    grid->setFocus();
    // Return on row 2's count goes on to a new row 3, at 长度.
    test::ClickCell(grid, 1, 5);
    test::TypeKeys(x.w, "3");
    test::PressKey(x.w, Qt::Key_Return);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    for (int i = 0; i < std::abs(c.tabs); ++i)
      test::PressKey(x.w, c.tabs < 0 ? Qt::Key_Backtab : Qt::Key_Tab, c.tabs < 0 ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_EQ(grid->currentIndex().column(), c.column);
    test::TypeKeys(x.w, QString::fromUtf8(c.typed));
    test::PressKey(x.w, Qt::Key_Tab);
    ASSERT_EQ(x.Cell("PeiceDBGridEh", 2, c.column), QString::fromUtf8(c.typed));
    const fs::path sheet = x.f.tmp / "begun.wst";
    x.f.fake.Clear();
    x.f.fake.fileAnswers = {sheet.string()};
    x.w->Action("N4")->trigger();  // 保存, the question answered: save without the row
    test::Settle();
    EXPECT_EQ(x.Said(), std::vector<std::string>{"question: 订单材料第 3 行的长度、宽度或数量不完整（须大于0），"
                                                 "不会保存到工作单中。是否继续保存？"});
    x.f.fake.Clear();
    x.f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program and the row stay
    TakeWayOut(x, Way::CloseBox, sheet);
    EXPECT_EQ(x.Said(), std::vector<std::string>{"yesnocancel: 订单还没有保存,请保存!"});
    EXPECT_TRUE(x.w->isVisible());
    EXPECT_EQ(x.Cell("PeiceDBGridEh", 2, c.column), QString::fromUtf8(c.typed));
  }
}

// How a refused value is confirmed, and how the operator goes on.
enum class Then { Tab, Return, Down, ClickOtherGrid, Optimise, ExitButton };

// A value a cell refuses (a pasted "1,600", a trim larger than its sheet),
// confirmed with Tab, Return, Down, a click into another grid, on 优  化 or
// on 退 出 (which then wait): after the one message
// the cell is still open with the keyboard in it, holding what was typed; the
// keys typed next mend it, and Esc drops it, the cell keeping what it held;
// no other cell of any grid changes. Before, the cell was closed and the next
// keys went into another cell (a piece's 序号) or were lost.
TEST(RefusedCellWindow, TheCellStaysOpenWithTheKeyboardToMendOrDropTheValue) {
  struct TCase {
    const char* grid;
    int column;
    const char* text;
    bool pasted;
    Then then;
    const char* title;    // of the refusal's message
    const char* mended;   // typed over the refused text, then Return
    const char* sizes;    // the grid's table after the mend
  };
  // A click on 优  化 or 退 出 tells once, though the keyboard leaves the cell
  // and the button then asks for its value.
  const TCase cases[] = {
      {"PeiceDBGridEh", 3, "1,600", true, Then::Tab, "数据有效性检查", "1600", "1600x800x7 600x400x3 "},
      {"PeiceDBGridEh", 4, "1,600", true, Then::Return, "数据有效性检查", "600", "1200x600x7 600x400x3 "},
      {"PeiceDBGridEh", 5, "99999999999", true, Then::Down, "数据有效性检查", "9", "1200x800x9 600x400x3 "},
      {"MaterialDBGridEh", 7, "2500", false, Then::Tab, "修边检查", "20", "2440x1830x7 "},
      {"MaterialDBGridEh", 8, "1900", false, Then::Return, "修边检查", "19", "2440x1830x7 "},
      {"MaterialDBGridEh", 7, "2500", false, Then::ClickOtherGrid, "修边检查", "20", "2440x1830x7 "},
      {"MaterialDBGridEh", 8, "1900", false, Then::Optimise, "修边检查", "19", "2440x1830x7 "},
      {"PeiceDBGridEh", 3, "1,600", true, Then::Optimise, "数据有效性检查", "1600", "1600x800x7 600x400x3 "},
      {"MaterialDBGridEh", 7, "2500", false, Then::ExitButton, "修边检查", "20", "2440x1830x7 "},
      {"PeiceDBGridEh", 4, "1,600", true, Then::ExitButton, "数据有效性检查", "600", "1200x600x7 600x400x3 "},
  };
  for (const TCase& c : cases) {
    for (bool drop : {false, true}) {
      SCOPED_TRACE(std::string(c.grid) + " column " + std::to_string(c.column) + " " + c.text +
                   (c.pasted ? " pasted" : " typed") + ", then " +
                   (c.then == Then::Tab      ? "Tab"
                    : c.then == Then::Return ? "Return"
                    : c.then == Then::Down   ? "Down"
                    : c.then == Then::Optimise ? "a click on 优  化"
                    : c.then == Then::ExitButton ? "a click on 退 出"
                                               : "a click into the piece grid") +
                   (drop ? ", Esc" : ", mended"));
      Window x;
      x.TypeSheet(0, {"2440", "1830", "7"});
      x.TypePieces({{"甲店", "1200", "800", "7"}, {"乙店", "600", "400", "3"}});
      const int pieceRows = x.pieces->RecordCount();
      QTableView* grid = x.Grid(c.grid);
      auto* model = qobject_cast<TDataSetModel*>(grid->model());
      TDataSet& table = model->DataSet();
      const std::string piecesBefore = SizeRows(*x.pieces), sheetsBefore = SizeRows(*x.sheets);
      const QString held = x.Cell(c.grid, 0, c.column);
      test::ClickCell(grid, 0, c.column);
      if (c.pasted) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
        test::PressKey(x.w, Qt::Key_F2);
        test::PressKey(x.w, Qt::Key_A, Qt::ControlModifier);
        test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
      } else {
        test::TypeKeys(x.w, c.text);
      }
      x.f.fake.Clear();
      switch (c.then) {
        case Then::Tab: test::PressKey(x.w, Qt::Key_Tab); break;
        case Then::Return: test::PressKey(x.w, Qt::Key_Return); break;
        case Then::Down: test::PressKey(x.w, Qt::Key_Down); break;
        case Then::ClickOtherGrid: test::ClickCell(x.Grid("PeiceDBGridEh"), 0, 1); break;
        case Then::Optimise:
        case Then::ExitButton: {
          auto* button = x.w->Control<QPushButton>(c.then == Then::Optimise ? "Button1" : "Button4");
          QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
          test::Settle();
          break;
        }
      }
      const std::size_t told = 1;
      ASSERT_EQ(x.f.fake.Messages().size(), told) << x.f.fake.LastMessage();
      for (const auto& m : x.f.fake.Messages()) EXPECT_EQ(m.title, c.title);
      // The keyboard is back in the cell's editor once the box has closed.
      ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return e && grid->isAncestorOf(e);
      }, 5000)) << "the keyboard is in " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      EXPECT_EQ(editor->text().toStdString(), c.text);
      EXPECT_EQ(grid->currentIndex().row(), 0);
      EXPECT_EQ(grid->currentIndex().column(), c.column);
      EXPECT_EQ(x.Cell(c.grid, 0, c.column), held);
      if (drop) {
        test::PressKey(x.w, Qt::Key_Escape);
        EXPECT_EQ(x.Cell(c.grid, 0, c.column), held);
        // Keys typed after Esc go into this grid's current cell, nowhere else.
        test::TypeKeys(x.w, c.mended);
        test::PressKey(x.w, Qt::Key_Escape);
        if (table.State() != TDataSetState::Browse) table.Post();
        EXPECT_EQ(SizeRows(*x.pieces), piecesBefore);
        EXPECT_EQ(SizeRows(*x.sheets), sheetsBefore);
      } else {
        editor->selectAll();
        test::TypeKeys(x.w, c.mended);
        test::PressKey(x.w, Qt::Key_Return);
        EXPECT_EQ(x.Cell(c.grid, 0, c.column), c.mended);
        if (table.State() != TDataSetState::Browse) table.Post();
        EXPECT_EQ(SizeRows(table), c.sizes);
        EXPECT_EQ(SizeRows(&table == x.pieces ? *x.sheets : *x.pieces),
                  &table == x.pieces ? sheetsBefore : piecesBefore);
      }
      EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 1), "1");
      EXPECT_EQ(x.pieces->RecordCount(), pieceRows);
      EXPECT_EQ(x.f.fake.Messages().size(), told) << x.f.fake.LastMessage();
    }
  }
}

// A click into the first row of an empty grid, under a column, then the row
// typed with Tab: the first value lands in the column clicked, the others
// after it. Before, the row was entered at 长度 whatever was clicked, so the
// customer was dropped and each size shifted one column on.
TEST(EmptyGridWindow, AClickIntoTheFirstRowEntersTheCellClicked) {
  struct TCase {
    const char* grid;
    int column;
    std::vector<const char*> keys;  // typed, Tab after each
    std::vector<std::pair<const char*, const char*>> row;  // field: text of the first row
  };
  const TCase cases[] = {
      {"PeiceDBGridEh", 2, {"华东", "2200", "1600", "2"},
       {{"Custmer", "华东"}, {"Length", "2200"}, {"Width", "1600"}, {"Quantity", "2"}, {"OrderCode", ""}}},
      {"PeiceDBGridEh", 4, {"1600", "2"}, {{"Length", ""}, {"Width", "1600"}, {"Quantity", "2"}}},
      {"DBGridEh2", 4, {"1600", "2"}, {{"Custmer", ""}, {"Length", ""}, {"Width", "1600"}, {"Quantity", "2"}}},
      {"SmallDBGridEh", 3, {"白玻", "5"}, {{"Custmer", ""}, {"Type", "白玻"}, {"ThickNess", "5"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " column " + std::to_string(c.column));
    Window x;
    x.ShowPageOf(c.grid);
    QTableView* grid = x.Grid(c.grid);
    TDataSet& table = qobject_cast<TDataSetModel*>(grid->model())->DataSet();
    ASSERT_EQ(table.RecordCount(), 0);
    const int y = grid->verticalHeader()->defaultSectionSize() / 2;
    const int xAt = grid->columnViewportPosition(c.column) + grid->columnWidth(c.column) / 2;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(xAt, y));
    test::Settle();
    for (const char* k : c.keys) {
      test::TypeKeys(x.w, QString::fromUtf8(k));
      test::PressKey(x.w, Qt::Key_Tab);
    }
    if (table.State() != TDataSetState::Browse) ASSERT_TRUE(table.Post()) << table.LastError();
    ASSERT_GE(table.RecordCount(), 1);
    for (const auto& [field, text] : c.row)
      EXPECT_EQ(table.TextAt(0, table.FieldIndex(field)), text) << field;
  }
}

}  // namespace
}  // namespace vetrix
