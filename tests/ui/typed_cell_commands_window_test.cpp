// The input window's commands given while a value is still being typed into
// a cell (no Tab, no Return): each command first takes the value as Tab would
// take it, or, where the cell refuses it, is not done and the refusal is
// said, the cell still open with what was typed. A range of cells copied from
// a spreadsheet and pasted into an open cell goes over the grid's cells.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "DialogAnswer.h"
#include "InputWindow.h"
#include "MenuClicks.h"
#include "OperatorDay.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/SizeRows.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/ValueRules.h"
#include "platform/qt/DBNavigator.h"
#include "results/Graph_Control.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;
using test::SizeRows;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program with a saved work sheet of one stock sheet and two pieces.
struct Window : test::InputWindow {
  Window() {
    TypeSheet(0, {"2440", "1830", "9"});
    TypePieces({{"甲店", "1200", "800", "3"}, {"乙店", "600", "400", "2"}});
    f.fake.fileAnswers = {(f.tmp / "order.wst").string()};
    w->Action("N5")->trigger();  // 另存为
    test::Settle();
    EXPECT_FALSE(App().WorkSheet.Modified) << f.fake.LastMessage();
    rows = pieces->RecordCount();
  }
  int rows = 0;  // of the piece table, the row the fast entry added after the last one included
  QMenu* Menu(const char* name) const { return w->findChild<QMenu*>(name); }
  void ClickButton(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    test::Settle();
  }
  // The cell editor that has the keyboard, once it has it again.
  QLineEdit* OpenEditor(const char* grid) const {
    QLineEdit* editor = nullptr;
    QTest::qWaitFor([&] {
      editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return editor && Grid(grid)->isAncestorOf(editor);
    }, 5000);
    return editor && Grid(grid)->isAncestorOf(editor) ? editor : nullptr;
  }
  // The piece counts of the printout the result window shows.
  std::vector<std::string> PrintedCounts() const {
    std::vector<std::string> counts;
    for (const auto& page : App().GraphControl->PageSet.Pages)
      for (const TText_Cad& t : page->Texts)
        if (std::abs(t.X * 25.4 / PagePixelsPerInch - 92) < 1e-3) counts.push_back(t.Text);
    return counts;
  }
};

// One message since the last Clear, the value check's, opening with `start`.
void ExpectOneRefusal(const Window& x, const char* start) {
  const auto said = x.f.fake.Messages();
  EXPECT_EQ(said.size(), 1u);
  if (said.empty()) return;
  EXPECT_EQ(said[0].title, kValueCheckTitle);
  EXPECT_EQ(said[0].text.rfind(start, 0), 0u) << said[0].text;
}

// A command of the input window as the operator gives it, and what shows
// that it was done.
struct TCommand {
  const char* name;
  std::function<void(Window&)> give;
  std::function<bool(Window&)> done;
  // Checked once the command took the count 7 typed into the first piece.
  std::function<void(Window&)> taken;
};

bool ResultWindowShown(Window& x) { return x.program.MainGraph() && x.program.MainGraph()->isVisible(); }
void PrintedWithSeven(Window& x) { EXPECT_EQ(x.PrintedCounts(), (std::vector<std::string>{"7", "2"})); }

// 复制 or 剪切 by its tool button, then 粘贴 into the second row: the piece
// table's sizes are then `sizes`.
TCommand RowIntoSecondRow(const char* name, const char* button, const char* sizes) {
  return {name, [button](Window& x) { x.ClickButton(x.w->Control(button)); },
          [](Window& x) { return x.w->PeiceClipboard.HoldsRow(); },
          [sizes](Window& x) {
            test::ClickCell(x.Grid("PeiceDBGridEh"), 1, 5);
            x.ClickButton(x.w->Control("ToolButton7"));
            EXPECT_EQ(SizeRows(*x.pieces), sizes);
          }};
}

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> commands = {
      {"打印 by Ctrl+P", [](Window& x) { test::PressKey(x.w, Qt::Key_P, Qt::ControlModifier); },
       ResultWindowShown, PrintedWithSeven},
      {"文件 › 打印",
       [](Window& x) {
         test::ChooseFromMenuBar(*x.w, *x.Menu("F1"), *x.w->Action("N6"));
         test::Settle();
       },
       ResultWindowShown, PrintedWithSeven},
      {"the 打印 tool button", [](Window& x) { x.ClickButton(x.w->Control("ToolButton12")); }, ResultWindowShown,
       PrintedWithSeven},
      {"文件 › 导出 › XML",
       [](Window& x) {
         x.f.fake.fileAnswers = {(x.f.tmp / "order.xml").string()};
         test::ChooseFromSubmenu(*x.w, *x.Menu("F1"), *x.Menu("N16"), *x.w->Action("XMLX1"));
         test::Settle();
       },
       [](Window& x) { return fs::exists(x.f.tmp / "order.xml"); },
       [](Window& x) {
         const std::string xml = Bytes(x.f.tmp / "order.xml");
         EXPECT_NE(xml.find("<Quantity>7</Quantity>"), std::string::npos) << xml;
         EXPECT_EQ(xml.find("<Quantity>3</Quantity>"), std::string::npos) << xml;
       }},
      {"文件 › 导出 › Excel",
       [](Window& x) {
         x.f.fake.fileAnswers = {(x.f.tmp / "order.xlsx").string()};
         test::ChooseFromSubmenu(*x.w, *x.Menu("F1"), *x.Menu("N16"), *x.w->Action("ExcelE1"));
         test::Settle();
       },
       [](Window& x) { return fs::exists(x.f.tmp / "order.xlsx"); }, nullptr},
      {"the 标签 tool button", [](Window& x) { x.ClickButton(x.w->Control("ToolButton16")); },
       [](Window&) {
         QWidget* d = Forms().Dialog(DialogForm::CadLabel);
         return d && d->isVisible();
       },
       nullptr},
      {"插入 by Ins", [](Window& x) { test::PressKey(x.w, Qt::Key_Insert); },
       [](Window& x) { return x.pieces->RecordCount() == x.rows + 1; }, nullptr},
      {"插入 of the order page's navigator",
       [](Window& x) {
         x.ClickButton(x.w->Control<TDBNavigator>("DBNavigator1")->button(TDBNavigator::Insert));
       },
       [](Window& x) { return x.pieces->RecordCount() == x.rows + 1; }, nullptr},
      RowIntoSecondRow("the 复制 tool button, then 粘贴 into the second row", "ToolButton6",
                       "1200x800x7 1200x800x7 "),
      RowIntoSecondRow("the 剪切 tool button, then 粘贴 into the second row", "ToolButton5", "1200x800x7 "),
      {"the 删除 tool button, then 复原",
       [](Window& x) { x.ClickButton(x.w->Control("ToolButton8")); },
       [](Window& x) { return x.pieces->RecordCount() == x.rows - 1; },
       [](Window& x) {
         x.ClickButton(x.w->Control("ToolButton10"));
         EXPECT_EQ(SizeRows(*x.pieces), "1200x800x7 600x400x2 ");
       }},
  };
  return commands;
}

// 7 typed into the first piece's count, or "7,5", which the count refuses,
// then a command that reads the grids, given by its key, menu item or
// button: the command reads 7, and the work sheet is changed (closing asks);
// "7,5" stops the command with the cell's one refusal, the cell still open
// holding it, the order as it was. Before, the command ran on the old count
// (the print showed 3, the export wrote 3, Ins left the row at 3 and 保存
// wrote it) and the refused text was dropped unsaid.
TEST(TypedCellCommandsWindow, EveryCommandTakesTheValueBeingTypedOrStopsOnItsRefusal) {
  for (const TCommand& c : Commands()) {
    for (const char* typed : {"7", "7,5"}) {
      SCOPED_TRACE(std::string(c.name) + ", \"" + typed + "\" typed");
      Window x;
      const bool refused = std::string_view(typed) == "7,5";
      test::ClickCell(x.Grid("PeiceDBGridEh"), 0, 5);
      test::TypeKeys(x.w, typed);
      x.f.fake.Clear();
      c.give(x);
      if (refused) {
        const auto said = x.f.fake.Messages();
        EXPECT_EQ(said.size(), 1u) << [&] {
          std::string all;
          for (const auto& r : x.f.fake.records) all += r.kind + " " + r.title + ": " + r.text + "\n";
          return all;
        }();
        if (!said.empty()) EXPECT_EQ(said[0].title, kValueCheckTitle);
        EXPECT_EQ(x.f.fake.records.size(), 1u);
        EXPECT_FALSE(c.done(x));
        // The headless window system leaves a closed menu the active window.
        x.w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(x.w));
        QLineEdit* editor = x.OpenEditor("PeiceDBGridEh");
        EXPECT_TRUE(editor && editor->text() == "7,5");
        EXPECT_EQ(SizeRows(*x.pieces), "1200x800x3 600x400x2 ");
        EXPECT_EQ(x.pieces->RecordCount(), x.rows);
        continue;
      }
      for (const auto& m : x.f.fake.Messages()) EXPECT_NE(m.title, kValueCheckTitle) << m.text;
      EXPECT_TRUE(c.done(x));
      if (!c.done(x)) continue;
      EXPECT_TRUE(App().WorkSheet.Modified);
      if (c.taken) {
        c.taken(x);
      } else {
        EXPECT_EQ(SizeRows(*x.pieces), "1200x800x7 600x400x2 ");
      }
    }
  }
}

// The count of the stock sheet typed without Tab, then 打印: the printout
// lists the sheet with the count typed; one the cell refuses stops the print
// with its refusal. Before, the print showed the old count.
TEST(TypedCellCommandsWindow, PrintTakesTheStockSheetBeingTyped) {
  for (const char* typed : {"5", "5,5"}) {
    SCOPED_TRACE(typed);
    Window x;
    test::ClickCell(x.Grid("MaterialDBGridEh"), 0, 0);  // 选用: the sheet is printed
    test::ClickCell(x.Grid("MaterialDBGridEh"), 0, 4);
    test::TypeKeys(x.w, typed);
    x.f.fake.Clear();
    test::PressKey(x.w, Qt::Key_P, Qt::ControlModifier);
    if (std::string_view(typed) == "5,5") {
      EXPECT_EQ(x.f.fake.LastMessage(), "数量“5,5”不是数字：数字里没有逗号（小数点是“.”，千位不分隔），请重新输入！");
      EXPECT_FALSE(ResultWindowShown(x));
      EXPECT_EQ(SizeRows(*x.sheets), "2440x1830x9 ");
      continue;
    }
    ASSERT_TRUE(ResultWindowShown(x)) << x.f.fake.LastMessage();
    // The stock row as printed: its length, width and count.
    std::vector<std::string> row;
    for (const auto& page : App().GraphControl->PageSet.Pages)
      for (const TText_Cad& t : page->Texts)
        if ((!row.empty() || t.Text == "2440") && !t.Text.empty() && row.size() < 3) row.push_back(t.Text);
    EXPECT_EQ(row, (std::vector<std::string>{"2440", "1830", "5"}));
    EXPECT_EQ(SizeRows(*x.sheets), "2440x1830x5 ");
    EXPECT_TRUE(App().WorkSheet.Modified);
  }
}

// A run's result, then 5 typed into the first piece's count without Tab and
// 图形结果: the result window is shown again over the order with the count
// typed; one the cell refuses keeps the window shut, said once. Before, the
// result was shown over the old count.
TEST(TypedCellCommandsWindow, TheResultButtonTakesTheValueBeingTyped) {
  for (const char* typed : {"5", "5,5"}) {
    SCOPED_TRACE(typed);
    test::OperatorProgram p;
    ASSERT_TRUE(p.prepared);
    test::ImportOrder(p.f, *p.input, test::OrderXml("结果单", {{"600", "400", 3, "甲"}, {"500", "300", 2, "乙"}}));
    ASSERT_NE(test::RunOrder(p.f, *p.input, "结果单.wst"), nullptr) << p.f.fake.LastMessage();
    ASSERT_TRUE(p.main->isVisible());
    EXPECT_FALSE(p.main->close());  // back to the input window
    ASSERT_TRUE(p.input->isVisible());
    p.input->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.input));
    test::ClickCell(p.input->Control<QTableView>("PeiceDBGridEh"), 0, 5);
    test::TypeKeys(p.input, typed);
    p.f.fake.Clear();
    QTest::mouseClick(p.input->Control("ToolButton11"), Qt::LeftButton);
    test::Settle();
    TDataSet& pieces = p.program.Use_Module()->ADOUsePeiceTable;
    if (std::string_view(typed) == "5,5") {
      EXPECT_EQ(p.f.fake.LastMessage(), "数量“5,5”不是数字：数字里没有逗号（小数点是“.”，千位不分隔），请重新输入！");
      EXPECT_EQ(p.f.fake.records.size(), 1u);
      EXPECT_FALSE(p.main->isVisible());
      EXPECT_EQ(SizeRows(pieces), "600x400x3 500x300x2 ");
    } else {
      EXPECT_TRUE(p.main->isVisible()) << p.f.fake.LastMessage();
      ASSERT_NE(App().OperaterObj->RunPieceList, nullptr);
      EXPECT_EQ(App().OperaterObj->RunPieceList->Quantity, 5);
      EXPECT_EQ(SizeRows(pieces), "600x400x5 500x300x2 ");
      EXPECT_TRUE(App().WorkSheet.Modified);
    }
    App().WorkSheet.Modified = false;
    p.main->KeepOpen = false;
    p.f.fake.yesNoCancelAnswers = {0};
  }
}

// A value the count refuses, then a click on a button of the order page that
// works on the pieces: the button does nothing, the refusal is said once and
// the cell stays open holding what was typed. Before, 客户归类 sorted the
// pieces and 粘贴 read the clipboard over the refused cell.
TEST(TypedCellCommandsWindow, AButtonClickedOverARefusedCellDoesNothing) {
  struct TCase {
    const char* button;
    std::function<bool(Window&)> done;
  };
  const TCase cases[] = {
      {"Button16", [](Window& x) { return SizeRows(*x.pieces).rfind("600x400x2", 0) == 0; }},  // 客户归类
      {"Button30", [](Window& x) { return x.f.fake.LastMessage() == kPasteNothingText; }},      // 粘贴
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.button);
    Window x;
    test::ClickCell(x.Grid("PeiceDBGridEh"), 0, 5);
    test::TypeKeys(x.w, "7,5");
    x.f.fake.Clear();
    x.ClickButton(x.w->Control(c.button));
    EXPECT_EQ(x.f.fake.records.size(), 1u) << x.f.fake.LastMessage();
    EXPECT_EQ(x.f.fake.LastMessage(), "数量“7,5”不是数字：数字里没有逗号（小数点是“.”，千位不分隔），请重新输入！");
    QLineEdit* editor = x.OpenEditor("PeiceDBGridEh");
    EXPECT_TRUE(editor && editor->text() == "7,5");
    EXPECT_FALSE(c.done(x));
    EXPECT_EQ(SizeRows(*x.pieces), "1200x800x3 600x400x2 ");
  }
}

// Two rows in the common-size store (900 and 450 by 300, two each), its page shown.
QTableView* TwoCommonSizesShown(Window& x) {
  TDataSet& sizes = x.program.Use_Module()->ADOSmallTable;
  for (const char* length : {"900", "450"}) {
    sizes.Append();
    sizes.Edit();
    sizes.SetString("Length", length);
    sizes.SetString("Width", "300");
    sizes.SetString("Quantity", "2");
    sizes.Post();
  }
  x.w->PageControl()->setCurrentWidget(x.w->Control("TabSheet8"));
  test::Settle();
  return x.Grid("SmallDBGridEh");
}

// A count the common-size grid refuses, then a click on the 选用 box of its
// row: the refusal is said, the box stays as it was and the cell stays open
// with the keyboard; a click on the page's 选用 button then does nothing,
// and what the operator types next mends the count there. Before, the click
// on the box ticked it, dropped the refused text with its cell and left the
// keyboard on a button of another page.
TEST(TypedCellCommandsWindow, AClickOnACheckBoxOverARefusedCellLeavesTheCellOpen) {
  Window x;
  QTableView* small = TwoCommonSizesShown(x);
  test::ClickCell(small, 1, 7);
  test::TypeKeys(x.w, "7,5");
  x.f.fake.Clear();
  test::ClickCell(small, 1, 0);
  ASSERT_EQ(x.f.fake.records.size(), 1u);
  ASSERT_TRUE(x.OpenEditor("SmallDBGridEh"));
  EXPECT_EQ(small->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  x.ClickButton(x.w->Control("Button25"));  // 选用
  QLineEdit* editor = x.OpenEditor("SmallDBGridEh");
  ASSERT_TRUE(editor) << "the keyboard is in "
                      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
  EXPECT_EQ(editor->text(), "7,5");
  EXPECT_EQ(small->currentIndex().row(), 1);
  EXPECT_EQ(small->currentIndex().column(), 7);
  for (int i = 0; i < 3; ++i) test::PressKey(x.w, Qt::Key_Backspace);
  test::TypeKeys(x.w, "8");
  test::PressKey(x.w, Qt::Key_Tab);
  EXPECT_EQ(small->model()->index(1, 7).data().toString(), "8");
  EXPECT_EQ(SizeRows(*x.pieces), "1200x800x3 600x400x2 ");
}

// A piece row deleted (删除) or cut (剪切) by its tool button, then values
// typed and confirmed with Tab in another row, or a new row typed, then 复原:
// the row comes back in its place under its number, and what was confirmed
// since stays. A cut row typed into since is not written over: 复原 says why
// and keeps what was typed, and the row cut stays on the clipboard. A cut row
// pasted (粘贴) since goes back from where it was pasted, so that it is not
// there twice. Before, 复原 cancelled every change since the delete or the
// cut, the values confirmed later with them.
TEST(TypedCellCommandsWindow, UndoBringsTheRowBackAndKeepsWhatWasConfirmedSince) {
  struct TCase {
    const char* name;
    const char* button;  // 删除 or 剪切
    std::function<void(Window&)> since;
    const char* sizes;   // after 复原
    const char* rows;    // No:customer of every row after 复原 (the blank last one carries the customer before it)
    const char* said;    // what 复原 says; nullptr: nothing
  };
  auto typeCount = [](int row, const char* count) {
    return [row, count](Window& x) {
      test::ClickCell(x.Grid("PeiceDBGridEh"), row, 5);
      test::TypeKeys(x.w, count);
      test::PressKey(x.w, Qt::Key_Tab);
    };
  };
  const TCase cases[] = {
      {"删除, a count confirmed with Tab in the row after", "ToolButton8", typeCount(0, "9"),
       "1200x800x3 600x400x9 ", "1:甲店 2:乙店 3:乙店 ", nullptr},
      {"删除, a new row typed after the last", "ToolButton8",
       [](Window& x) {
         test::ClickCell(x.Grid("PeiceDBGridEh"), 1, 2);
         test::TypeRow(x.w, {"丙店", "500", "300", "1"});
       },
       "1200x800x3 600x400x2 500x300x1 ", "1:甲店 2:乙店 3:丙店 4:丙店 ", nullptr},
      {"剪切, a count confirmed with Tab in the row after", "ToolButton5", typeCount(1, "9"),
       "1200x800x3 600x400x9 ", "1:甲店 2:乙店 3:乙店 ", nullptr},
      {"剪切, a count typed into the row cut", "ToolButton5", typeCount(0, "9"), "600x400x2 ",
       "1: 2:乙店 3:乙店 ", "剪切的行已输入了新的数据，没有复原。"},
      {"剪切, the row pasted (粘贴) into the blank row after the last", "ToolButton5",
       [](Window& x) {
         test::ClickCell(x.Grid("PeiceDBGridEh"), 2, 3);
         x.ClickButton(x.w->Control("ToolButton7"));
       },
       "1200x800x3 600x400x2 ", "1:甲店 2:乙店 3:乙店 ", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window x;
    test::ClickCell(x.Grid("PeiceDBGridEh"), 0, 3);
    x.ClickButton(x.w->Control(c.button));
    c.since(x);
    x.f.fake.Clear();
    x.ClickButton(x.w->Control("ToolButton10"));  // 复原
    if (c.said) {
      EXPECT_EQ(x.f.fake.LastMessage(), c.said);
      EXPECT_TRUE(x.w->PeiceClipboard.HoldsRow());
    } else {
      EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
    }
    if (x.pieces->State() != TDataSetState::Browse) ASSERT_TRUE(x.pieces->Post());
    EXPECT_EQ(SizeRows(*x.pieces), c.sizes);
    std::string rows;
    for (int i = 0; i < x.pieces->RecordCount(); ++i)
      rows += x.pieces->TextAt(i, x.pieces->FieldIndex("No")) + ":" +
              x.pieces->TextAt(i, x.pieces->FieldIndex("Custmer")) + " ";
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(App().WorkSheet.Modified);
  }
}

// Three rows of four cells copied from a workbook and pasted with Ctrl+V into
// the open 客户名称 cell of the first piece: each cell takes its own value in
// its own row and column, a row appended for the third; 保存 writes no TAB.
// A range a cell refuses (a comma in a size, trims wider than their sheet, a
// value over a read-only column) is refused as a whole with the reason, the
// cell open as it was and no row changed. One cell copied from a workbook
// comes in without its line end. Before, the cell took the whole text, TABs
// and line ends included, and 保存 wrote it into one customer name.
TEST(TypedCellCommandsWindow, ARangePastedIntoAnOpenCellGoesOverTheGridsCells) {
  struct TCase {
    const char* name;
    const char* grid;
    int column;  // of the first row, opened with F2
    const char* clipboard;
    const char* said;  // the start of the refusal; nullptr: taken
    const char* sizes;  // SizeRows of the grid's table after the paste
    std::vector<const char*> customers;  // of the piece rows, when given
  };
  const TCase cases[] = {
      {"three rows of four cells into 客户名称", "PeiceDBGridEh", 2,
       "绿洲办公\t1850\t1220\t2\r\n华东\t900\t600\t4\r\n乙店\t700\t500\t1\r\n", nullptr,
       "1850x1220x2 900x600x4 700x500x1 ", {"绿洲办公", "华东", "乙店"}},
      {"two rows of sizes into 长度, quoted as a workbook quotes", "PeiceDBGridEh", 3, "1850\t\"1220\"\n900\t600",
       nullptr, "1850x1220x3 900x600x2 ", {"甲店", "乙店"}},
      {"one cell with its line end", "PeiceDBGridEh", 2, "绿洲办公\r\n", nullptr, "1200x800x3 600x400x2 ",
       {"绿洲办公", "乙店"}},
      {"one cell and an empty one beside it", "PeiceDBGridEh", 2, "绿洲办公\t", nullptr, "1200x800x3 600x400x2 ",
       {"绿洲办公", "乙店"}},
      {"a comma in a size", "PeiceDBGridEh", 2, "绿洲办公\t1,850\t1220\t2\r\n华东\t900\t600\t4\r\n",
       "以下数据不正确，没有粘贴：\n第 1 行：长度“1,850”", "1200x800x3 600x400x2 ", {"甲店", "乙店"}},
      {"trims wider than their sheet", "MaterialDBGridEh", 2, "2440\t1830\t5\t5\t\t3000\r\n",
       "以下数据不正确，没有粘贴：\n第 1 行：修边之和超过了原片的尺寸", "2440x1830x9 ", {}},
      {"a value over the read-only 异形 column", "DBGridEh2", 2, "甲店\t1200\t800\t3\tX\r\n",
       "以下数据不正确，没有粘贴：\n第 1 行：异形列不能粘贴", "1200x800x3 600x400x2 ", {"甲店", "乙店"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window x;
    if (std::string_view(c.grid) == "DBGridEh2") {
      x.w->PageControl()->setCurrentWidget(x.w->Control("TabSheet3"));
      test::Settle();
    }
    QTableView* grid = x.Grid(c.grid);
    TDataSet& table = std::string_view(c.grid) == "MaterialDBGridEh" ? *x.sheets : *x.pieces;
    test::ClickCell(grid, 0, c.column);
    test::PressKey(x.w, Qt::Key_F2);
    QLineEdit* editor = x.OpenEditor(c.grid);
    ASSERT_NE(editor, nullptr);
    const QString held = editor->text();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    x.f.fake.Clear();
    test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
    if (c.said) {
      ExpectOneRefusal(x, c.said);
      editor = x.OpenEditor(c.grid);
      EXPECT_TRUE(editor && editor->text() == held);
      test::PressKey(x.w, Qt::Key_Escape);
    } else {
      EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
      // One cell stays open in its cell; Tab takes it.
      auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      if (open && grid->isAncestorOf(open)) test::PressKey(x.w, Qt::Key_Tab);
    }
    if (table.State() != TDataSetState::Browse) ASSERT_TRUE(table.Post()) << table.LastError();
    EXPECT_EQ(SizeRows(table), c.sizes);
    for (std::size_t i = 0; i < c.customers.size(); ++i)
      EXPECT_EQ(x.pieces->TextAt(static_cast<int>(i), x.pieces->FieldIndex("Custmer")), c.customers[i]) << i;
    EXPECT_EQ(x.pieces->RecordCount(), std::max(x.rows, static_cast<int>(c.customers.size())));
    if (c.said) continue;
    // 保存 writes what the cells show, no TAB in any of them.
    x.f.fake.Clear();
    test::PressKey(x.w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
    const std::string sheet = Bytes(x.f.tmp / "order.wst");
    EXPECT_EQ(sheet.find('\t'), std::string::npos);
    EXPECT_FALSE(App().WorkSheet.Modified);
  }
}

// The doors by which a text comes into the open 客户名称 cell: Ctrl+V,
// Shift+Ins, the cell's context menu's 粘贴 and a text dropped on it. Each
// spreads a range of cells over the grid's cells as Ctrl+V does, and each
// refuses a range a cell refuses with the one reason, the cell open as it
// was. (The middle button's paste of the selection goes the same way where
// the window system keeps a selection; the headless one keeps none.) Before,
// the context menu's 粘贴 and the drop put the whole text, TABs and line
// ends, into the one cell.
TEST(TypedCellCommandsWindow, EveryDoorIntoAnOpenCellSpreadsARangeOrRefusesIt) {
  struct TDoor {
    const char* name;
    std::function<void(Window&, QLineEdit*, const QString&)> paste;
    // The cell is seen open after a refusal. The headless window system
    // leaves no window active once a menu closes, and the cell is then
    // closed as a window losing the keyboard closes it: its text, kept, is
    // checked by the rows.
    bool cellSeen = true;
  };
  auto clipboardThen = [](std::function<void(Window&, QLineEdit*)> give) {
    return [give](Window& x, QLineEdit* editor, const QString& text) {
      QGuiApplication::clipboard()->setText(text);
      give(x, editor);
    };
  };
  const TDoor doors[] = {
      {"Ctrl+V", clipboardThen([](Window& x, QLineEdit*) { test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier); })},
      {"Shift+Ins",
       clipboardThen([](Window& x, QLineEdit*) { test::PressKey(x.w, Qt::Key_Insert, Qt::ShiftModifier); })},
      {"the context menu's 粘贴", clipboardThen([](Window&, QLineEdit* editor) {
         // The right button's click, as the window system hands it to the cell.
         const QPoint at = editor->rect().center();
         QContextMenuEvent click(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
         QApplication::sendEvent(editor, &click);
         QMenu* menu = nullptr;
         QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                         5000);
         ASSERT_NE(menu, nullptr);
         QAction* paste = nullptr;
         for (QAction* a : menu->actions())
           if (a->text().contains("Paste") || a->text().contains(QString::fromUtf8("粘贴"))) paste = a;
         ASSERT_NE(paste, nullptr);
         ASSERT_TRUE(paste->isEnabled());
         QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
         test::Settle();
       }),
       false},
      {"a text dropped on the cell",
       [](Window&, QLineEdit* editor, const QString& text) {
         QMimeData mime;
         mime.setText(text);
         const QPoint at = editor->rect().center();
         QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(editor, &enter);
         QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(editor, &move);
         QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(editor, &drop);
         test::Settle();
       }},
  };
  struct TRange {
    const char* text;
    const char* said;  // the start of the refusal; nullptr: taken
    const char* sizes;
    std::vector<const char*> customers;
  };
  const TRange ranges[] = {
      {"绿洲办公\t1850\t1220\t2\r\n华东\t900\t600\t4\r\n", nullptr, "1850x1220x2 900x600x4 ", {"绿洲办公", "华东"}},
      {"绿洲办公\t1,850\t1220\t2\r\n", "以下数据不正确，没有粘贴：\n第 1 行：长度“1,850”", "1200x800x3 600x400x2 ",
       {"甲店", "乙店"}},
  };
  for (const TDoor& door : doors)
    for (const TRange& r : ranges) {
      SCOPED_TRACE(std::string(door.name) + (r.said ? ", refused" : ", taken"));
      Window x;
      QTableView* grid = x.Grid("PeiceDBGridEh");
      test::ClickCell(grid, 0, 2);
      test::PressKey(x.w, Qt::Key_F2);
      QLineEdit* editor = x.OpenEditor("PeiceDBGridEh");
      ASSERT_NE(editor, nullptr);
      x.f.fake.Clear();
      door.paste(x, editor, QString::fromUtf8(r.text));
      if (r.said) {
        ExpectOneRefusal(x, r.said);
        if (door.cellSeen) {
          editor = x.OpenEditor("PeiceDBGridEh");
          EXPECT_TRUE(editor && editor->text() == QString::fromUtf8("甲店"));
          test::PressKey(x.w, Qt::Key_Escape);
        }
      } else {
        EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
        auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (open && grid->isAncestorOf(open)) test::PressKey(x.w, Qt::Key_Tab);
      }
      if (x.pieces->State() != TDataSetState::Browse) ASSERT_TRUE(x.pieces->Post()) << x.pieces->LastError();
      EXPECT_EQ(SizeRows(*x.pieces), r.sizes);
      for (std::size_t i = 0; i < r.customers.size(); ++i)
        EXPECT_EQ(x.pieces->TextAt(static_cast<int>(i), x.pieces->FieldIndex("Custmer")), r.customers[i]) << i;
    }
}

// A row of the common-size store cut (剪切) and pasted (粘贴) over another row
// of the store, then 复原: both rows are again as they were, in the grid and
// in the store. Before, the row pasted over kept the cut row's values and its
// own were lost, the cut row being there twice.
TEST(TypedCellCommandsWindow, UndoOfACutRowPastedOverAStoreRowGivesThatRowBack) {
  Window x;
  QTableView* small = TwoCommonSizesShown(x);
  TDataSet& sizes = x.program.Use_Module()->ADOSmallTable;
  auto lengths = [&] {
    std::string out;
    for (int i = 0; i < sizes.RecordCount(); ++i) out += sizes.TextAt(i, sizes.FieldIndex("Length")) + " ";
    return out;
  };
  const std::string before = lengths();
  ASSERT_EQ(before, "900 450 ");
  test::ClickCell(small, 0, 7);
  x.ClickButton(x.w->Control("ToolButton5"));  // 剪切
  test::ClickCell(small, 1, 7);
  x.ClickButton(x.w->Control("ToolButton7"));  // 粘贴
  ASSERT_EQ(lengths(), " 900 ");
  x.f.fake.Clear();
  x.ClickButton(x.w->Control("ToolButton10"));  // 复原
  EXPECT_TRUE(x.f.fake.Messages().empty()) << x.f.fake.LastMessage();
  EXPECT_EQ(lengths(), before);
  // Written to the store, not only shown.
  sizes.Close();
  ASSERT_TRUE(sizes.Open());
  sizes.SetSort("No");
  EXPECT_EQ(lengths(), before);
}

// A piece row begun (a customer typed and confirmed with Tab in a row
// inserted with Ins, its sizes still to come), then 客户归类 or 尺寸归类: both
// build the rows anew from the complete pieces, so the command names the row,
// does nothing and sends the keyboard there; what was typed stays. Before, the
// row was emptied without a word.
TEST(TypedCellCommandsWindow, RegroupingKeepsARowBegunAndNamesIt) {
  for (const char* button : {"Button16", "Button19"}) {  // 客户归类, 尺寸归类
    SCOPED_TRACE(button);
    Window x;
    test::ClickCell(x.Grid("PeiceDBGridEh"), 1, 2);
    test::PressKey(x.w, Qt::Key_Insert);
    test::TypeKeys(x.w, "丙店");
    test::PressKey(x.w, Qt::Key_Tab);
    x.w->PageControl()->setCurrentWidget(x.w->Control("TabSheet1"));
    x.f.fake.Clear();
    x.ClickButton(x.w->Control(button));
    std::string customers;
    for (int i = 0; i < x.pieces->RecordCount(); ++i)
      customers += x.pieces->TextAt(i, x.pieces->FieldIndex("Custmer")) + " ";
    EXPECT_NE(customers.find("丙店"), std::string::npos) << customers;
    EXPECT_EQ(x.f.fake.LastMessage(),
              "订单材料第 2 行的长度、宽度或数量不完整（须大于0），归类会去掉它。请先输入完整或删除，再归类。");
    EXPECT_EQ(SizeRows(*x.pieces), "1200x800x3 600x400x2 ");
  }
}

}  // namespace
}  // namespace vetrix
