#pragma once
// Menu-bar commands chosen with the mouse, as the operator chooses them: each
// step waits, with a deadline, for the menu it opened to be on screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "DialogAnswer.h"
#include "UiFixture.h"

namespace vetrix::test {

// Opens a menu of the menu bar with the mouse and clicks one of its items.
inline void ChooseFromMenuBar(QMainWindow& window, QMenu& menu, QAction& item) {
  QMenuBar* bar = window.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu.menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, kDialogWaitMs)) << "the menu did not open";
  ASSERT_TRUE(item.isVisible() && item.isEnabled());
  QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(&item).center());
}

// Opens a menu of the menu bar and one of its submenus with the mouse and
// clicks an item of the submenu.
inline void ChooseFromSubmenu(QMainWindow& window, QMenu& menu, QMenu& submenu, QAction& item) {
  QMenuBar* bar = window.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu.menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, kDialogWaitMs)) << "the menu did not open";
  QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(submenu.menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return submenu.isVisible(); }, kDialogWaitMs)) << "the submenu did not open";
  ASSERT_TRUE(item.isEnabled());
  QTest::mouseClick(&submenu, Qt::LeftButton, Qt::NoModifier, submenu.actionGeometry(&item).center());
}

// Whether the operator can reach `a` in its window: shown on a tool bar, or
// in a menu that is itself reached.
inline bool Reached(const QAction* a) {
  if (!a->isVisible()) return false;
  for (const QObject* o : a->associatedObjects()) {
    if (qobject_cast<const QToolBar*>(o) || qobject_cast<const QMenuBar*>(o)) return true;
    if (auto* menu = qobject_cast<const QMenu*>(o); menu && Reached(menu->menuAction())) return true;
  }
  return false;
}

}  // namespace vetrix::test
