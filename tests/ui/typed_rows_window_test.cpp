// What the operator typed stays in its own row: after the save's question
// about an incomplete row the keyboard stands where the question sent him or
// where he was; a shape added to the order from its dialog takes a row of its
// own, never one he has begun or parked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>

#include "InputWindow.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "shapedialogs/ImportGraph.h"
#include "shapedialogs/ShapeDialog.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/ShapeLibrary.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

// Every field of row `index` of a table's view, as one text.
std::string RowText(const TDataSet& t, int index) {
  std::string s;
  for (int f = 0; f < t.FieldCount(); ++f) s += t.Def().Fields[static_cast<std::size_t>(f)].Name + "=" + t.TextAt(index, f) + ";";
  return s;
}

struct Window : test::InputWindow {
  // Clicks the tab of a page, as the operator turns to it.
  void TurnTo(const char* page) {
    QTabBar* bar = w->PageControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->tabRect(w->PageControl()->indexOf(w->Control(page))).center());
    test::Settle();
  }
  // The piece grid holds a complete row 1, row 2 begun (length typed, the
  // width still to come), row 3 parked with a count of 0 and a spare row 4
  // that Return on row 3's count opened. All typed with the keyboard.
  void BeginAndParkRows() {
    TypePieces({{"华东", "2200", "1600", "2"}});
    test::TypeRow(w, {"1850"});          // row 2: 长度, on to 宽度
    test::PressKey(w, Qt::Key_Down);     // row 3 appended under the begun row
    test::ClickCell(Grid("PeiceDBGridEh"), 2, 3);
    test::TypeRow(w, {"1200", "800", "0"});
  }
};

// 保存 names an incomplete row; Cancel, to finish it, leaves the keyboard in
// the row's first cell still to be typed, so that the width typed next goes
// into that row. OK saves and leaves the keyboard where it was. Before, the
// cursor went to row 1 in the same column either way, and the width typed
// next overwrote row 1's (1850 x 1220 became 1850 x 620), which the next
// save wrote.
TEST(SaveQuestionWindow, TheKeyboardStaysWhereTheQuestionSendsTheOperator) {
  struct TCase {
    const char* name;
    bool answer;        // the save's question: OK (save without the row) or Cancel
    bool stock;         // the incomplete row is a stock sheet's
    const char* grid;   // where the next value lands
    int row, column;    // the cell it lands in
  };
  const TCase cases[] = {
      {"pieces, Cancel", false, false, "PeiceDBGridEh", 1, 4},
      {"pieces, OK", true, false, "PeiceDBGridEh", 1, 4},
      {"stock sheets, Cancel", false, true, "MaterialDBGridEh", 1, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window x;
    if (c.stock) {
      x.TypeSheet(0, {"2440", "1830", "5"});  // Return on the count goes on to row 2, 长度
      test::TypeRow(x.w, {"1220", "800"});     // row 2 without its count
      // The keyboard back in row 1's width, where the operator checks it.
      test::ClickCell(x.Grid("MaterialDBGridEh"), 0, 3);
    } else {
      x.TypePieces({{"华东", "1850", "1220", "2"}});
      test::TypeRow(x.w, {"1850"});  // row 2: 长度, on to 宽度
    }
    const fs::path sheet = x.f.tmp / "day.wst";
    x.f.fake.fileAnswers = {sheet.string()};
    x.f.fake.questionAnswers = {c.answer};
    test::PressKey(x.w, Qt::Key_S, Qt::ControlModifier);  // 保存
    ASSERT_EQ(x.f.fake.records.empty() ? "" : x.f.fake.records.back().title, "保存文件");
    ASSERT_EQ(fs::exists(sheet), c.answer);
    QTableView* grid = x.Grid(c.grid);
    EXPECT_TRUE(grid->hasFocus());
    if (c.stock && c.answer == false) EXPECT_EQ(grid->currentIndex().column(), 4);  // 数量, the cell missing
    test::TypeRow(x.w, {c.stock ? "3" : "620"});
    EXPECT_EQ(x.Cell(c.grid, c.row, c.column), c.stock ? "3" : "620");
    // Row 1 kept what it held.
    if (c.stock) {
      EXPECT_EQ(x.Cell(c.grid, 0, 3), "1830");
      EXPECT_EQ(x.Cell(c.grid, 0, 4), "5");
    } else {
      EXPECT_EQ(x.Cell(c.grid, 0, 4), "1220");
      EXPECT_EQ(x.Cell(c.grid, 0, 3), "1850");
    }
  }
}

// The shape dialogs' 加入订单 (two library shapes and the DXF import): the
// shape takes the spare row, and the row begun (its width still to be typed)
// and the row parked with a count of 0 keep every value the operator typed.
// Before, the shape was written over the begun row (its customer, length,
// count and remark replaced) without a question.
TEST(ShapeIntoOrderWindow, AShapeTakesARowOfItsOwnNeverABegunOrParkedOne) {
  struct TCase {
    int button;        // the library's button
    const char* file;  // the drawing read by the import dialog (nullptr: a parameter dialog)
  };
  const TCase cases[] = {{2, nullptr}, {14, nullptr}, {1, "pane_1000x500.dxf"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("BitBtn" + std::to_string(c.button));
    Window x;
    x.BeginAndParkRows();
    TDataSet& t = *x.pieces;
    ASSERT_EQ(t.RecordCount(), 4);
    std::vector<std::string> before;
    for (int i = 0; i < 3; ++i) before.push_back(RowText(t, i));
    ASSERT_EQ(x.Cell("PeiceDBGridEh", 1, 3), "1850");
    ASSERT_EQ(x.Cell("PeiceDBGridEh", 2, 5), "0");

    x.TurnTo("TabSheet4");
    auto* button = x.w->Control<TShapeLibraryButton>(("BitBtn" + std::to_string(c.button)).c_str());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    test::Settle();
    TShapeDialog* d = qobject_cast<TShapeDialog*>(Forms().ImportGraph.get());
    for (int i = 0; !d && i < static_cast<int>(DialogForm::Count); ++i)
      d = qobject_cast<TShapeDialog*>(Forms().Dialog(static_cast<DialogForm>(i)));
    ASSERT_NE(d, nullptr);
    if (c.file) {
      x.f.fake.fileAnswers = {std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + c.file};
      QTest::mouseClick(qobject_cast<QAbstractButton*>(d->Control("Button3")), Qt::LeftButton);  // 读入DXF
      test::Settle();
    }
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->Control("Button1")), Qt::LeftButton);  // 加入订单
    test::Settle();
    ASSERT_EQ(App().SpecialShapes.size(), 1u) << x.f.fake.LastMessage();
    d->close();
    test::Settle();
    ASSERT_TRUE(x.w->isVisible());

    for (int i = 0; i < 3; ++i) EXPECT_EQ(RowText(t, i), before[static_cast<std::size_t>(i)]) << "row " << i + 1;
    ASSERT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(t.TextAt(3, t.FieldIndex("ShapeID")), std::to_string(App().SpecialShapes[0]->Id));
    EXPECT_EQ(t.TextAt(3, t.FieldIndex("Shape")), App().SpecialShapes[0]->KindName);
  }
}

// 选用 of a common size on the 常用尺寸 page: the size takes the spare row,
// and the rows begun and parked keep what was typed, as with a shape. Before,
// the size was written over the begun row.
TEST(ShapeIntoOrderWindow, ACommonSizeTakesARowOfItsOwnNeverABegunOrParkedOne) {
  Window x;
  TDataSet& small = x.program.Use_Module()->ADOSmallTable;
  ASSERT_TRUE(small.Append());
  ASSERT_TRUE(small.Edit());
  for (const auto& [field, text] : {std::pair{"Custmer", "常用"}, {"Length", "900"}, {"Width", "600"}, {"Quantity", "4"}})
    ASSERT_TRUE(small.SetString(field, text));
  ASSERT_TRUE(small.Post());
  x.BeginAndParkRows();
  TDataSet& t = *x.pieces;
  ASSERT_EQ(t.RecordCount(), 4);
  std::vector<std::string> before;
  for (int i = 0; i < 3; ++i) before.push_back(RowText(t, i));

  x.TurnTo("TabSheet8");
  test::ClickCell(x.Grid("SmallDBGridEh"), 0, 0);  // 选用 ticked
  auto* use = x.w->Control<QPushButton>("Button25");
  QTest::mouseClick(use, Qt::LeftButton, Qt::NoModifier, use->rect().center());
  test::Settle();

  for (int i = 0; i < 3; ++i) EXPECT_EQ(RowText(t, i), before[static_cast<std::size_t>(i)]) << "row " << i + 1;
  ASSERT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 3, 2), "常用");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 3, 3), "900");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 3, 5), "4");
}

}  // namespace
}  // namespace vetrix
