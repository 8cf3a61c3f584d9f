#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "InputWindow.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/qt/DataSetModel.h"
#include "platform/qt/FormLayout.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// The program with its input window active and a fresh work sheet.
using Window = test::InputWindow;

// Enter at 数量 of the last piece row opens a new row with the customer, the
// default grinding and (tolerances on) the tolerances; the cursor is on 长度.
// In a middle row whose next row has a customer Enter only moves down.
TEST(GridEntry, EnterAtTheCountOfTheLastRowCarriesTheRowOn) {
  Window x;
  x.w->Control<QLineEdit>("Edit2")->setText("2");
  x.w->Control<QLineEdit>("Edit23")->setText("3");
  SetChecked(x.w->Control<QCheckBox>("CheckBox6"), true);
  x.w->Control<QLineEdit>("Edit6")->setText("1");
  x.w->Control<QLineEdit>("Edit7")->setText("0.5");
  x.TypePieces({{"甲店", "600", "400", "5"}});
  auto* grid = x.Grid("PeiceDBGridEh");
  ASSERT_EQ(x.pieces->RecordCount(), 2);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->currentIndex().column(), 3);
  const char* expected[][2] = {{"Custmer", "甲店"}, {"Grid_L", "2"}, {"Grid_W", "3"},
                               {"WarpL+", "1"},     {"WarpW+", "1"}, {"WarpL-", "0.5"},
                               {"WarpW-", "0.5"},   {"Length", ""},  {"No", "2"}};
  for (const auto& [field, text] : expected)
    EXPECT_EQ(x.pieces->TextAt(1, x.pieces->FieldIndex(field)), text) << field;
  // The new row is typed on from 长度; then back in the first row Enter at 数量
  // only moves to the second row, which keeps what it has.
  test::TypeRow(x.w, {"300", "200", "2"});
  ASSERT_EQ(x.pieces->RecordCount(), 3);
  test::ClickCell(grid, 0, 5);
  test::PressKey(x.w, Qt::Key_Return);
  EXPECT_EQ(x.pieces->RecordCount(), 3);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->currentIndex().column(), 3);
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 3), "300");
  // The totals count the typed rows: 5 x 0.24 + 2 x 0.06 m².
  EXPECT_EQ(x.w->Control<QLabel>("Label30")->text(), "1.32");
}

// Every new piece row takes the default grinding and (tolerances on) the
// tolerances, whichever way it is made: the first row of a new work sheet
// begun by typing into the empty grid or by Down, a row inserted with Ins or
// 编辑›插入 between typed rows, the first row typed into the overview's piece
// grid, the rows of a clipboard paste and of a workbook import (and the spare
// rows they add, which the operator types into later) and a common size
// brought in with 选用.
TEST(GridEntry, EveryNewPieceRowTakesTheDefaults) {
  enum class Way { Typed, Down, InsKey, InsertMenu, OverviewTyped, Pasted, ExcelImport, CommonSize };
  const std::pair<Way, const char*> ways[] = {{Way::Typed, "typed into the empty grid"},
                                              {Way::Down, "Down"},
                                              {Way::InsKey, "Ins"},
                                              {Way::InsertMenu, "编辑›插入"},
                                              {Way::OverviewTyped, "typed into the overview"},
                                              {Way::Pasted, "粘贴"},
                                              {Way::ExcelImport, "导入›Excel"},
                                              {Way::CommonSize, "常用尺寸›选用"}};
  for (const auto& [way, name] : ways) {
    SCOPED_TRACE(name);
    Window x;
    x.w->Control<QLineEdit>("Edit2")->setText("2");
    x.w->Control<QLineEdit>("Edit23")->setText("3");
    SetChecked(x.w->Control<QCheckBox>("CheckBox6"), true);
    x.w->Control<QLineEdit>("Edit6")->setText("1");
    x.w->Control<QLineEdit>("Edit7")->setText("0.5");
    auto* grid = x.Grid("PeiceDBGridEh");
    grid->setFocus();
    ASSERT_TRUE(x.pieces->IsEmpty());
    int row = 0;  // the row made
    switch (way) {
      case Way::Typed:
      case Way::Down:
        if (way == Way::Down) {
          test::PressKey(x.w, Qt::Key_Down);
          test::ClickCell(grid, 0, 3);
        }
        test::TypeRow(x.w, {"600", "400", "5"});
        test::TypeRow(x.w, {"300", "200", "2"});
        ASSERT_EQ(x.pieces->RecordCount(), 3);
        EXPECT_EQ(x.pieces->TextAt(1, x.pieces->FieldIndex("Length")), "300");
        break;
      case Way::InsKey:
      case Way::InsertMenu:
        x.TypePieces({{"甲", "600", "400", "5"}, {"乙", "300", "200", "2"}});
        test::ClickCell(grid, 1, 3);
        if (way == Way::InsKey) {
          test::PressKey(x.w, Qt::Key_Insert);
        } else {
          x.w->Action("N10")->trigger();
          test::Settle();
        }
        row = 1;
        ASSERT_EQ(x.pieces->RecordCount(), 4);
        EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 1), "2");
        EXPECT_EQ(x.Cell("PeiceDBGridEh", 2, 3), "300");
        // The inserted row is typed into like any other.
        test::TypeRow(x.w, {"700", "500", "1"});
        EXPECT_EQ(x.pieces->TextAt(1, x.pieces->FieldIndex("Length")), "700");
        break;
      case Way::Pasted:
        x.f.fake.clipboard = "600\t400\t5\n300\t200\t2\n";
        x.w->Control<QPushButton>("Button30")->click();
        test::Settle();
        row = 11;  // two pasted rows, then the spare rows the paste makes
        ASSERT_EQ(x.pieces->RecordCount(), 12);
        EXPECT_EQ(x.pieces->TextAt(1, x.pieces->FieldIndex("Length")), "300");
        break;
      case Way::ExcelImport:
        x.f.fake.fileAnswers = {std::string(VETRIX_TEST_DATA_DIR) + "/xlsx/order_pieces.xlsx"};
        x.w->Action("Excel1")->trigger();
        test::Settle();
        row = 13;  // four imported rows and the spare rows
        ASSERT_EQ(x.pieces->RecordCount(), 14);
        EXPECT_EQ(x.pieces->TextAt(3, x.pieces->FieldIndex("Length")), "900");
        break;
      case Way::CommonSize: {
        TDataSet& small = x.program.Use_Module()->ADOSmallTable;
        small.Last();
        ASSERT_TRUE(small.Append()) << small.LastError();
        ASSERT_TRUE(small.Edit()) << small.LastError();
        for (const auto& [field, text] : {std::pair{"Selected", "1"}, {"Length", "1000"},
                                          {"Width", "500"}, {"Quantity", "2"}})
          EXPECT_TRUE(small.SetString(field, text)) << field;
        ASSERT_TRUE(small.Post()) << small.LastError();
        x.w->PageControl()->setCurrentIndex(5);
        test::Settle();
        x.w->Control<QPushButton>("Button25")->click();
        test::Settle();
        ASSERT_EQ(x.pieces->RecordCount(), 1);
        EXPECT_EQ(x.pieces->TextAt(0, x.pieces->FieldIndex("Length")), "1000");
        break;
      }
      case Way::OverviewTyped: {
        x.w->PageControl()->setCurrentIndex(2);
        test::Settle();
        auto* overview = x.Grid("DBGridEh2");
        overview->setFocus();
        test::TypeRow(x.w, {"甲"});
        ASSERT_EQ(x.pieces->RecordCount(), 1);
        EXPECT_EQ(x.pieces->TextAt(0, x.pieces->FieldIndex("Custmer")), "甲");
        break;
      }
    }
    const char* expected[][2] = {{"Grid_L", "2"}, {"Grid_W", "3"},   {"WarpL+", "1"},
                                 {"WarpW+", "1"}, {"WarpL-", "0.5"}, {"WarpW-", "0.5"}};
    for (int r = 0; r <= row; ++r)
      for (const auto& [field, text] : expected)
        EXPECT_EQ(x.pieces->TextAt(r, x.pieces->FieldIndex(field)), text) << "row " << r + 1 << " " << field;
  }
}

// Keys in the cells: one '.' per number, no letters or minus in a size, signs
// where a column takes them; a value typed some other way is refused whole.
TEST(GridEntry, NumberCellsTakeOnlyNumbers) {
  Window x;
  struct Case {
    int column;
    const char* keys;
    const char* shown;
    int beeps;
  } cases[] = {
      {3, "1.2.3", "1.23", 0},         // a second '.' is dropped silently
      {3, "12a.5.3", "12.53", 1},      // the letter beeps
      {4, "-500", "500", 1},           // no negative width
      {5, "2.5", "25", 1},             // a count is whole
      {5, "1２3", "13", 1},            // a full-width digit beeps at once, as a letter
      {2, "A-B.C.D", "A-B.C.D", 0},    // the customer takes any text
      {10, "1.5", "1.5", 0},           // grinding
      {8, "+7-", "+7-", 0},            // 铁架号 takes the signs
      {7, "C-1", "C1", 1},             // 代码 does not
  };
  auto* grid = x.Grid("PeiceDBGridEh");
  grid->setFocus();
  test::PressKey(x.w, Qt::Key_Down);
  for (const Case& c : cases) {
    x.f.fake.Clear();
    x.f.fake.beeps = 0;
    test::ClickCell(grid, 0, c.column);
    test::TypeRow(x.w, {c.keys});
    EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, c.column), QString::fromUtf8(c.shown)) << c.keys;
    EXPECT_TRUE(x.f.fake.Messages().empty()) << c.keys << ": " << x.f.fake.LastMessage();
    EXPECT_EQ(x.f.fake.beeps, c.beeps) << c.keys;
  }
  // Text pasted into the cell editor past the key filter is refused as a whole.
  test::ClickCell(grid, 0, 4);
  test::TypeKeys(x.w, "7");
  auto* editor = qobject_cast<QLineEdit*>(x.w->focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText("-12a");
  x.f.fake.beeps = 0;
  test::PressKey(x.w, Qt::Key_Return);
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 4), "500");
  EXPECT_EQ(x.f.fake.beeps, 1);
  // The cell stays open with the text refused, until it is mended or dropped.
  EXPECT_EQ(x.w->focusWidget(), editor);
  EXPECT_EQ(editor->text(), "-12a");
  test::PressKey(x.w, Qt::Key_Escape);
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 4), "500");
}

// The stock-sheet grid takes new rows from the keyboard and the Edit menu.
TEST(GridEntry, StockGridTakesRowsFromKeysAndTheEditMenu) {
  Window x;
  ASSERT_EQ(x.sheets->RecordCount(), 1);  // a new work sheet's one row
  EXPECT_FALSE(x.w->Action("N10")->isEnabled());
  x.TypeSheet(0, {"2440", "1830", "10"});
  EXPECT_TRUE(x.w->Action("N10")->isEnabled());  // the grid has the focus
  ASSERT_EQ(x.sheets->RecordCount(), 2);         // Enter at 数量 opened the next row
  x.TypeSheet(1, {"3300", "2140", "5"});
  ASSERT_EQ(x.sheets->RecordCount(), 3);
  // Down on the blank last row adds none; 编辑›插入 and Ins insert above the current row.
  test::PressKey(x.w, Qt::Key_Down);
  EXPECT_EQ(x.sheets->RecordCount(), 3);
  test::ClickCell(x.Grid("MaterialDBGridEh"), 1, 2);
  x.w->Action("N10")->trigger();
  test::Settle();
  ASSERT_EQ(x.sheets->RecordCount(), 4);
  test::PressKey(x.w, Qt::Key_Insert);
  ASSERT_EQ(x.sheets->RecordCount(), 5);
  EXPECT_EQ(x.Cell("MaterialDBGridEh", 0, 2), "2440");
  EXPECT_EQ(x.Cell("MaterialDBGridEh", 3, 2), "3300");
  EXPECT_EQ(x.Cell("MaterialDBGridEh", 3, 1), "4");
  EXPECT_TRUE(App().WorkSheet.Modified);
  // Leaving the grid turns the row commands off.
  x.w->Control("Edit1")->setFocus();
  for (const char* n : {"N10", "N11", "N12", "N13", "N14"}) EXPECT_FALSE(x.w->Action(n)->isEnabled()) << n;
}

// Cut, paste and undo of a piece row with keys; cut and undo of a stock row
// with the menu; each asks first and changes nothing on Cancel.
TEST(GridEntry, CutPasteAndUndoOfPieceAndStockRows) {
  Window x;
  x.TypePieces({{"甲", "600", "400", "5"}, {"乙", "900", "300", "2"}});
  auto* grid = x.Grid("PeiceDBGridEh");
  test::ClickCell(grid, 0, 3);
  x.f.fake.questionAnswers = {false};
  test::PressKey(x.w, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(x.f.fake.records.back().text, "剪切此行数据,继续进行？");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 3), "600");
  EXPECT_FALSE(x.w->Action("N13")->isEnabled());
  test::PressKey(x.w, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 3), "");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 1), "1");  // the row keeps its number
  EXPECT_EQ(x.w->Control<QLabel>("Label31")->text(), "2");
  EXPECT_TRUE(x.w->Action("N13")->isEnabled());
  ASSERT_TRUE(x.w->Action("N9")->isEnabled());
  // Undo brings the row back, once.
  test::PressKey(x.w, Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 3), "600");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, 2), QString::fromUtf8("甲"));
  EXPECT_FALSE(x.w->Action("N9")->isEnabled());
  // Copy row 1 and paste it over row 2: asked, as row 2 is filled.
  test::ClickCell(grid, 0, 3);
  test::PressKey(x.w, Qt::Key_C, Qt::ControlModifier);
  test::ClickCell(grid, 1, 3);
  x.f.fake.questionAnswers = {true};
  test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(x.f.fake.records.back().text, "覆盖此行数据,继续进行？");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 2), QString::fromUtf8("甲"));
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 3), "600");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 1), "2");
  EXPECT_EQ(x.w->Control<QLabel>("Label31")->text(), "10");

  // A stock row cut with the menu and brought back with the tool button's command.
  x.TypeSheet(0, {"2440", "1830", "10"});
  test::ClickCell(x.Grid("MaterialDBGridEh"), 0, 3);
  x.w->Action("ToolButton5")->trigger();
  EXPECT_EQ(x.Cell("MaterialDBGridEh", 0, 2), "");
  x.w->Action("ToolButton10")->trigger();
  EXPECT_EQ(x.Cell("MaterialDBGridEh", 0, 2), "2440");
  EXPECT_EQ(x.Cell("MaterialDBGridEh", 0, 4), "10");
  EXPECT_FALSE(x.w->Action("N13")->isEnabled());  // the undo of a cut empties the clipboard
}

// Del removes a piece row after the question: the work sheet is modified and
// the totals drop it; Ctrl+U brings both back.
TEST(GridEntry, DeleteAndUndoMoveTheTotalsAndMarkTheSheet) {
  Window x;
  x.TypePieces({{"甲", "1000", "1000", "1"}, {"乙", "1000", "500", "2"}, {"丙", "100", "100", "4"}});
  EXPECT_EQ(x.w->Control<QLabel>("Label31")->text(), "7");
  App().WorkSheet.Modified = false;
  test::ClickCell(x.Grid("PeiceDBGridEh"), 1, 3);
  test::PressKey(x.w, Qt::Key_Delete);
  EXPECT_EQ(x.f.fake.records.back().text, "删除此行数据,继续进行？");
  EXPECT_TRUE(App().WorkSheet.Modified);
  EXPECT_EQ(x.w->Control<QLabel>("Label31")->text(), "5");
  EXPECT_EQ(x.w->Control<QLabel>("Label30")->text(), "1.04");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 2), QString::fromUtf8("丙"));
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 1), "2");
  test::PressKey(x.w, Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(x.w->Control<QLabel>("Label31")->text(), "7");
  EXPECT_EQ(x.Cell("PeiceDBGridEh", 1, 2), QString::fromUtf8("乙"));
}

// 方向不旋转 turns every piece row and new rows to not turnable and makes the
// 可旋转 column read-only; 方向可设定 makes it editable.
TEST(GridEntry, RotationChoiceReachesRowsAndTheColumn) {
  Window x;
  x.TypePieces({{"甲", "600", "400", "5"}});
  auto* model = qobject_cast<TDataSetModel*>(x.Grid("PeiceDBGridEh")->model());
  auto* overview = qobject_cast<TDataSetModel*>(x.Grid("DBGridEh2")->model());
  ASSERT_TRUE(model && overview);
  const QModelIndex rotate = model->index(0, 9);
  EXPECT_FALSE(model->flags(rotate) & Qt::ItemIsUserCheckable);  // 方向全旋转 at start
  CheckRadio(x.w->Control<QRadioButton>("RadioButton26"));
  EXPECT_TRUE(model->flags(rotate) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(overview->flags(overview->index(0, 10)) & Qt::ItemIsUserCheckable);
  CheckRadio(x.w->Control<QRadioButton>("RadioButton25"));
  EXPECT_FALSE(model->flags(rotate) & Qt::ItemIsUserCheckable);
  EXPECT_EQ(model->data(rotate, Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(model->data(model->index(1, 9), Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

// A failed check before a run puts the cursor on the cell or edit it names;
// a row that cannot be run is named, not left out.
TEST(GridEntry, FailedChecksLandOnTheNamedCell) {
  Window x;
  x.TypeSheet(0, {"2440", "1830", "10"});
  test::ClickCell(x.Grid("MaterialDBGridEh"), 0, 1);
  test::PressKey(x.w, Qt::Key_Left);
  test::PressKey(x.w, Qt::Key_Space);
  x.TypePieces({{"甲", "600", "400", "5"}, {"乙", "800", "0", "2"}, {"丙", "3000", "500", "1"}});
  auto* grid = x.Grid("PeiceDBGridEh");
  x.w->PageControl()->setCurrentIndex(7);
  x.w->Control<QPushButton>("Button1")->click();
  EXPECT_EQ(x.f.fake.records.back().text, "第2行的长度、宽度或数量不正确（须大于0），不能优化！");
  EXPECT_EQ(x.w->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->currentIndex().column(), 4);
  // With the width typed, the piece larger than every sheet is named next.
  test::TypeRow(x.w, {"300"});
  x.w->Control<QPushButton>("Button1")->click();
  EXPECT_EQ(x.f.fake.records.back().text, "第 3 行：该材料尺寸超出原材料范围！");
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(grid->currentIndex().column(), 3);
  // The break-apart distance: the edit gets the focus.
  x.w->Control<QLineEdit>("Edit4")->setText("1000");
  x.w->Control<QPushButton>("Button1")->click();
  EXPECT_EQ(x.f.fake.records.back().text, "材料掰边位设定不正确！");
  EXPECT_TRUE(x.w->Control("Edit4")->hasFocus());
}

}  // namespace
}  // namespace vetrix
