// The result window's store commands given while the input window behind it
// holds a store's count still being typed (its cell open, or its row not yet
// posted), reached with the keyboard as the operator switches windows: the
// command takes the count into its row first, or stops on the cell's
// refusal, saying why; the store's page keeps its cursor on that row.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <array>
#include <string>
#include <vector>

#include "DialogAnswer.h"
#include "MenuClicks.h"
#include "OperatorDay.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/Database.h"
#include "platform/ValueRules.h"
#include "results/Graph_Control.h"
#include "results/Stock_Deduction.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

// The sheets a store holds in the database file, read beside the running
// program: all of them, or those of one size.
std::int64_t Sheets(const char* table, double length = 0, double width = 0) {
  TDatabase db;
  EXPECT_TRUE(db.Open(TUse_Module::DatabaseFile(App().workFolder), false));
  std::string sql = std::string("SELECT coalesce(sum(\"Quantity\"), 0) FROM \"") + table + "\"";
  std::vector<TSqlValue> params;
  if (length > 0) {
    sql += " WHERE \"Length\" = ? AND \"Width\" = ?";
    params = {length, width};
  }
  std::vector<std::vector<TSqlValue>> rows;
  EXPECT_TRUE(db.Query(sql, params, rows));
  return rows.empty() ? -1 : std::get<std::int64_t>(rows[0].at(0));
}

// Rows of a store as an earlier day left them: length, width, count each.
void SeedStore(TDataSet TUse_Module::*table, std::initializer_list<std::array<int, 3>> rows) {
  TUse_Module seed(App());
  ASSERT_TRUE(seed.DataModuleCreate(App().workFolder));
  TDataSet& t = seed.*table;
  std::int64_t no = 0;
  for (const auto& [length, width, count] : rows) {
    ++no;
    ASSERT_TRUE(t.Append()) << t.LastError();
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, TFieldValue>>{
             {"No", no}, {"SortNo", no}, {"Type", std::string("白玻")}, {"ThickNess", 5.0},
             {"Length", double(length)}, {"Width", double(width)}, {"Quantity", std::int64_t{count}}})
      ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
}

// What the count's cell says of "7,5", as ResultOverInput::Said shows it.
std::string Refused75() {
  return std::string("message ") + kValueCheckTitle +
         ": 数量“7,5”不是数字：数字里没有逗号（小数点是“.”，千位不分隔），请重新输入！\n";
}

// The program after a run of 40 pieces of 600 x 400 on the 20 sheets of
// 2440 x 1830 in the store (the store's second row, 3000 x 2000, is not
// used), the remainder store holding 1000 x 800 x 3 and 900 x 700 x 4: the
// result window open, the input window behind it.
struct ResultOverInput {
  ResultOverInput()
      : op([] {
          SeedStore(&TUse_Module::ADOWareHouseTable, {{2440, 1830, 20}, {3000, 2000, 4}});
          SeedStore(&TUse_Module::ADORemainTable, {{1000, 800, 3}, {900, 700, 4}});
        }) {
    EXPECT_TRUE(op.prepared);
    test::ImportOrder(op.f, *op.input, test::OrderXml("订单A", {{"600", "400", 40, "甲"}}));
    EXPECT_NE(test::RunOrder(op.f, *op.input, "订单A.wst"), nullptr) << op.f.fake.LastMessage();
    // Back to the input window, then 图形结果: the input window stays open behind the result.
    EXPECT_FALSE(op.main->close());
    op.input->Action("ToolButton11")->trigger();
    test::Settle();
    ready = op.main->isVisible() && op.input->isVisible();
  }
  ~ResultOverInput() { App().WorkSheet.Modified = false; }

  // The keyboard to another window, as Alt+Tab hands it over.
  static void SwitchTo(QWidget* window) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
  // In the input window: the store page of `grid`, `typed` typed into the
  // count of its second row; `tab`: then Tab, the row still not posted.
  QTableView* TypeCount(const char* grid, const char* page, const char* typed, bool tab) {
    SwitchTo(op.input);
    op.input->PageControl()->setCurrentWidget(op.input->Control(page));
    test::Settle();
    auto* view = op.input->Control<QTableView>(grid);
    int column = -1;
    for (int c = 0; c < view->model()->columnCount(); ++c)
      if (view->model()->headerData(c, Qt::Horizontal).toString() == "数量") column = c;
    EXPECT_GE(column, 0);
    test::ClickCell(view, 1, column);
    test::TypeKeys(op.input, QString::fromUtf8(typed));
    if (tab) test::PressKey(op.input, Qt::Key_Tab);
    return view;
  }
  // 功能 › 余料 › 余料入库: its dialog, shown.
  QDialog* OpenStoringDialog() {
    SwitchTo(op.main);
    test::ChooseFromSubmenu(*op.main, *op.main->Menu("N15"), *op.main->Menu("N16"), *op.main->Action("N21"));
    test::Settle();
    auto* dialog = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
    EXPECT_TRUE(dialog && QTest::qWaitFor([&] { return dialog->isVisible(); }, test::kDialogWaitMs));
    return dialog;
  }
  void Confirm(QDialog* dialog) {
    SwitchTo(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    test::Settle();
  }
  // Everything the program said since the last Clear.
  std::string Said() const {
    std::string all;
    for (const auto& r : op.f.fake.records) all += r.kind + " " + r.title + ": " + r.text + "\n";
    return all;
  }

  test::OperatorProgram op;
  bool ready = false;
};

// 余料入库 › 确定 with 7 typed into the second remainder row's count (4 in
// the store), the count typed before the dialog was opened or while it was
// open, its cell still open or its row not yet posted: the store holds 7 of
// that row beside the offcuts stored, nothing is said, and the cursor stays
// on the row. "7,5" stops the storing with the count's refusal, the dialog
// open and the store as it was. Before, the store kept 4, the cursor went
// to another row and nothing was said.
TEST(ResultCommandsTypedCell, StoringRemaindersTakesTheCountBeingTypedBehindIt) {
  struct Case {
    const char* name;
    bool dialogFirst;
    bool tab;
    const char* typed;
  };
  const Case cases[] = {
      {"typed, cell open, then the dialog", false, false, "7"},
      {"typed, Tab, then the dialog", false, true, "7"},
      {"the dialog, then typed, cell open", true, false, "7"},
      {"the dialog, then typed, Tab", true, true, "7"},
      {"the dialog, then a refused count typed", true, false, "7,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultOverInput x;
    ASSERT_TRUE(x.ready) << x.op.f.fake.LastMessage();
    QDialog* dialog = c.dialogFirst ? x.OpenStoringDialog() : nullptr;
    QTableView* grid = x.TypeCount("RemainDBGridEh", "TabSheet5", c.typed, c.tab);
    if (!c.dialogFirst) dialog = x.OpenStoringDialog();
    ASSERT_NE(dialog, nullptr);
    x.op.f.fake.Clear();
    x.Confirm(dialog);
    if (std::string_view(c.typed) == "7,5") {
      EXPECT_EQ(x.Said(), Refused75());
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(Sheets("StayMaterial"), 7);
      auto* editor = grid->viewport()->findChild<QLineEdit*>();
      EXPECT_TRUE(editor && editor->isVisible() && editor->text() == "7,5");
      continue;
    }
    EXPECT_EQ(x.Said(), "");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Sheets("StayMaterial", 900, 700), 7);
    EXPECT_EQ(Sheets("StayMaterial", 1000, 800), 3);
    EXPECT_GT(Sheets("StayMaterial"), 10) << "no offcut was stored";
    EXPECT_EQ(grid->currentIndex().row(), 1);
  }
}

// 材料仓库减数 with 7 typed into the count of the store's second row, which
// the result does not use: the store keeps that row at 7, takes the sheets
// the result uses from the first, and the cursor stays on the second row;
// "7,5" stops the booking with the count's refusal before it asks anything,
// the cell open and the store as it was. Before, the cursor went back to the
// first row, and "7,5" was dropped as the window was left, the booking done.
TEST(ResultCommandsTypedCell, BookingTakesTheCountBeingTypedBehindItAndKeepsTheCursor) {
  const std::pair<const char*, bool> cases[] = {{"7", false}, {"7", true}, {"7,5", false}};
  for (const auto& [typed, tab] : cases) {
    SCOPED_TRACE(std::string(typed) + (tab ? ", Tab" : ", cell open"));
    ResultOverInput x;
    ASSERT_TRUE(x.ready) << x.op.f.fake.LastMessage();
    QTableView* grid = x.TypeCount("WareHouseDBGridEh", "TabSheet2", typed, tab);
    ResultOverInput::SwitchTo(x.op.main);
    x.op.f.fake.Clear();
    test::ChooseFromMenuBar(*x.op.main, *x.op.main->Menu("N15"), *x.op.main->Action("N18"));
    test::Settle();
    if (std::string_view(typed) == "7,5") {
      EXPECT_EQ(x.Said(), Refused75());
      EXPECT_EQ(Sheets("WareHouse"), 24);
      auto* editor = grid->viewport()->findChild<QLineEdit*>();
      EXPECT_TRUE(editor && editor->isVisible() && editor->text() == "7,5");
      continue;
    }
    EXPECT_EQ(x.Said(), std::string("question ") + kDeductTitle + ": " + kDeductQuestion + "\n");
    EXPECT_EQ(Sheets("WareHouse", 3000, 2000), 7);
    EXPECT_EQ(Sheets("WareHouse", 2440, 1830), 20 - App().GraphControl->SheetCount);
    EXPECT_EQ(grid->currentIndex().row(), 1);
  }
}


// Every command the result window offers after a run, found in the window
// as it stands, given while the input window behind it holds "7,5" in a
// remainder count's open cell: each says the count's one refusal and does
// nothing else (no question, no file or print dialog), the cell staying open
// with "7,5". 退出, 关于 and the 编辑 menu's clipboard items (on a text
// box of the result window itself) read neither the grids nor the stores
// and are not held back. Before, the commands ran on what the store held, the text
// dropped as the input window was left.
TEST(ResultCommandsTypedCell, EveryCommandOfTheResultWindowStopsOnARefusedCountBehindIt) {
  ResultOverInput x;
  ASSERT_TRUE(x.ready) << x.op.f.fake.LastMessage();
  QTableView* grid = x.TypeCount("RemainDBGridEh", "TabSheet5", "7,5", false);
  ResultOverInput::SwitchTo(x.op.main);
  int given = 0;
  for (QAction* a : x.op.main->findChildren<QAction*>()) {
    const QString name = a->objectName();
    // The tool bar's 退   出 button stands on it as a widget, not as an action.
    if (a->isSeparator() || a->menu() || qobject_cast<QWidgetAction*>(a) || !a->isEnabled() || !test::Reached(a))
      continue;
    if (QStringList{"X1", "A3", "CutItem", "CopyItem", "PasteItem"}.contains(name)) continue;
    SCOPED_TRACE(name.toStdString() + " " + a->text().toStdString());
    x.op.f.fake.Clear();
    a->trigger();
    test::Settle();
    ++given;
    EXPECT_EQ(x.Said(), Refused75());
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    EXPECT_TRUE(editor && editor->isVisible() && editor->text() == "7,5");
  }
  EXPECT_GT(given, 20);
  EXPECT_EQ(Sheets("StayMaterial"), 7);
  // Esc drops the text the program would otherwise keep asking about.
  ResultOverInput::SwitchTo(x.op.input);
  test::PressKey(x.op.input, Qt::Key_Escape);
}

}  // namespace
}  // namespace vetrix
