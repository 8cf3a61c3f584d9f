// The input window's commands that do not act on the grid rows leave the
// grid's cursor on the row and column being corrected: the next value typed
// goes into that row, never into the first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <set>
#include <string>

#include "InputWindow.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/SizeRows.h"
#include "platform/DataSet.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"

namespace vetrix {
namespace {

// The commands that act on the grid's rows by design, and so on its cursor:
// 新建, 打开 and 重新打开 put another work sheet in the grids, 退出 ends the
// window, 剪切, 粘贴, 删除, 插入 and 复原 take, write, remove, add or bring
// back the row under the cursor, and the imports fill the grids from a file.
const std::set<QString> kActOnTheGrid = {"N1", "N2", "N7", "N8", "N9", "N10", "N11", "N13", "N14",
                                         "Excel1", "N25", "XMLX2", "H3"};

// The window's commands as its menus and tool bar hold them.
std::vector<QAction*> Commands(TDataInput& w) {
  std::vector<QAction*> commands;
  for (QAction* a : w.findChildren<QAction*>()) {
    if (a->objectName().isEmpty() || a->menu() || a->isSeparator() || !a->isVisible()) continue;
    bool shown = false;
    for (QObject* o : a->associatedObjects()) shown = shown || qobject_cast<QMenu*>(o) || qobject_cast<QToolBar*>(o);
    if (shown && !kActOnTheGrid.count(a->objectName())) commands.push_back(a);
  }
  return commands;
}

enum class Way { Button, MenuItem, Shortcut };

// Gives a command by its tool button, as its menu item does, or by its
// shortcut pressed where the keyboard is.
void Give(TDataInput& w, QAction& a, Way way) {
  switch (way) {
    case Way::Button:
      for (QToolBar* bar : w.findChildren<QToolBar*>())
        if (QWidget* b = bar->widgetForAction(&a); b && b->isVisible())
          QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
      break;
    case Way::MenuItem: a.trigger(); break;
    case Way::Shortcut:
      QTest::keySequence(w.focusWidget() ? w.focusWidget() : &w, a.shortcut());
      break;
  }
}

// The operator back in the input window: the windows a command opened are put away.
void BackToInputWindow(test::InputWindow& x) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == x.w || !top->isVisible() || top->windowType() == Qt::Popup) continue;
    if (top == x.program.MainGraph())
      top->hide();
    else
      top->close();
  }
  x.w->show();
  x.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(x.w));
}

// Row 5 of a saved order of six piece rows being corrected (its count typed,
// not yet confirmed), then every command of the menus and the tool bar that
// does not act on the grid's rows, given as the operator gives it (a file
// dialog it opens cancelled, a window it opens left open, a box it shows
// closed): the cursor is still on row 5's count, and the count typed next
// goes into row 5. Before, 打印 (menu, button and Ctrl+P) and a cancelled
// export left the cursor on row 1, and the next count replaced row 1's.
TEST(HeldCursorWindow, ACommandThatDoesNotActOnTheGridLeavesItsCursorOnTheRowBeingCorrected) {
  test::InputWindow x;
  x.TypePieces({{"甲店", "1200", "800", "1"}, {"甲店", "1100", "800", "2"}, {"乙店", "1000", "800", "3"},
                {"乙店", "900", "800", "4"}, {"丙店", "800", "600", "5"}, {"丙店", "700", "600", "6"}});
  x.f.fake.fileAnswers = {(x.f.tmp / "order.wst").string()};
  x.w->Action("N5")->trigger();
  test::Settle();
  ASSERT_FALSE(App().WorkSheet.Modified) << x.f.fake.LastMessage();
  QTableView* grid = x.Grid("PeiceDBGridEh");
  constexpr int kRow = 4, kCount = 5;
  // A box a command shows is closed as the operator closes it.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  closer.start(20);
  const std::vector<QAction*> commands = Commands(*x.w);
  ASSERT_TRUE(std::any_of(commands.begin(), commands.end(), [](QAction* a) { return a->objectName() == "N6"; }));
  int typed = 10;
  std::vector<std::pair<QAction*, Way>> given;
  for (QAction* a : commands) {
    bool onBar = false;
    for (QToolBar* bar : x.w->findChildren<QToolBar*>()) onBar = onBar || bar->widgetForAction(a);
    given.emplace_back(a, onBar ? Way::Button : Way::MenuItem);
    if (!a->shortcut().isEmpty()) given.emplace_back(a, Way::Shortcut);
  }
  for (const auto& [a, way] : given) {
    SCOPED_TRACE(a->objectName().toStdString() + " " + a->text().remove('&').toStdString() + " way " +
                 std::to_string(static_cast<int>(way)));
    x.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(x.w));
    x.w->PageControl()->setCurrentIndex(0);
    test::ClickCell(grid, kRow, kCount);
    test::TypeKeys(x.w, QString::number(++typed));
    const QString first = x.Cell("PeiceDBGridEh", 0, kCount);
    x.f.fake.fileAnswers.clear();  // a file dialog it opens is cancelled
    Give(*x.w, *a, way);
    test::Settle();
    BackToInputWindow(x);
    EXPECT_EQ(grid->currentIndex().row(), kRow);
    EXPECT_EQ(grid->currentIndex().column(), kCount);
    // The count typed next goes into row 5 (over what a cell a command left
    // open holds: 复制 by Ctrl+C copies the cell's text there); row 1 keeps its own.
    if (auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget()); open && grid->isAncestorOf(open))
      open->selectAll();
    else if (!grid->hasFocus())
      grid->setFocus();
    test::TypeKeys(x.w, QString::number(++typed));
    test::PressKey(x.w, Qt::Key_Tab);
    EXPECT_EQ(x.Cell("PeiceDBGridEh", kRow, kCount).toStdString(), std::to_string(typed));
    EXPECT_EQ(x.Cell("PeiceDBGridEh", 0, kCount), first);
  }
}

}  // namespace
}  // namespace vetrix
