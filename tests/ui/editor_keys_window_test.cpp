// The keys pressed in an open cell of the input window's grids: the
// shortcuts its menus show do what the menu items do, and the cell editor's
// own bindings of the desktop (delete a word or the line, select all, undo,
// redo ...) change only the text in the editor, never the row behind it.
// The bindings are the ones the platform gives, found at run time; the
// X11 run of this file (QT_QPA_PLATFORM=xcb) holds those of the X11 desktops.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMetaEnum>
#include <QTableView>
#include <QTabWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "InputWindow.h"
#include "UiFixture.h"
#include "platform/DataSet.h"
#include "platform/qt/DataSetModel.h"
#include "ui/InputData.h"

namespace vetrix {
namespace {

// A grid of the input window and the column of its count.
struct TGrid {
  const char* name;
  const char* page;
  int count;
};
constexpr TGrid kGrids[] = {{"PeiceDBGridEh", "TabSheet1", 5},     {"MaterialDBGridEh", "TabSheet1", 4},
                            {"WareHouseDBGridEh", "TabSheet2", 7}, {"DBGridEh1", "TabSheet3", 5},
                            {"DBGridEh2", "TabSheet3", 5},         {"RemainDBGridEh", "TabSheet5", 7},
                            {"SmallDBGridEh", "TabSheet8", 7}};

// The window with two rows of 3660 x 2440 in `grid` (12 and 5 of them), the
// count of the second being typed: "8" in its open cell.
struct Window : test::InputWindow {
  explicit Window(const TGrid& g) : grid(g) {
    view = Grid(g.name);
    TDataSet& t = qobject_cast<TDataSetModel*>(view->model())->DataSet();
    for (int count : {12, 5}) {
      EXPECT_TRUE(t.Append());
      t.SetFloat("Length", 3660);
      t.SetFloat("Width", 2440);
      t.SetInteger("Quantity", count);
      EXPECT_TRUE(t.Post()) << t.LastError();
    }
    w->PageControl()->setCurrentWidget(w->Control(g.page));
    test::Settle();
    test::ClickCell(view, 1, g.count);
    test::TypeKeys(w, "8");
  }
  QLineEdit* Editor() const {
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return e && view->isAncestorOf(e) ? e : nullptr;
  }
  // What the grid shows, row by row, and the open cell's text ("-" when none is open).
  std::string Shown() const {
    std::string s;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
      for (int c = 0; c < view->model()->columnCount(); ++c)
        s += view->model()->index(r, c).data().toString().toStdString() + "|";
      s += "\n";
    }
    return s + "open: " + (Editor() ? Editor()->text().toStdString() : "-");
  }
  const TGrid& grid;
  QTableView* view = nullptr;
};

// The editor's text after `keys` pressed in a plain line edit holding "640",
// the caret after the 6: the editor's own binding of the key on this platform.
QString PlainEdit(const QKeySequence& keys) {
  QLineEdit probe(QStringLiteral("640"));
  probe.setCursorPosition(1);
  QTest::keySequence(&probe, keys);
  return probe.text();
}

// Whether a plain line edit takes `keys` before the window's shortcuts.
bool EditorTakes(const QKeySequence& keys) {
  QLineEdit probe(QStringLiteral("640"));
  QKeyEvent e(QEvent::ShortcutOverride, keys[0].key(), keys[0].keyboardModifiers());
  e.ignore();
  QApplication::sendEvent(&probe, &e);
  return e.isAccepted();
}

// The X11 run must hold the X11 desktops' bindings, or it checks nothing more.
TEST(EditorKeysWindow, TheX11RunHoldsTheX11Bindings) {
  if (!std::getenv("VETRIX_X11_KEYS")) GTEST_SKIP() << "the X11 run holds this check";
  EXPECT_TRUE(QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine).contains(QKeySequence("Ctrl+U")));
  EXPECT_TRUE(QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).contains(QKeySequence("Ctrl+K")));
}

// A shortcut of the window's menus (复原 Ctrl+U among them) pressed in an
// open cell of every grid does what the menu item chosen with the same open
// cell does: the grid then shows the same rows, and the same cell, if any,
// is open with the same text. The shortcuts checked are 复原's and every one
// the cell editor would take on this platform other than the clipboard and
// delete keys (those work on the cell's text in every box). Before, on X11,
// Ctrl+U emptied the open cell, and the row lost its count when the cell was
// left or the work sheet saved.
TEST(EditorKeysWindow, AMenuShortcutInAnOpenCellDoesWhatTheMenuItemDoes) {
  std::vector<QString> commands = {"N9"};
  {
    test::InputWindow probe;
    for (QAction* a : probe.w->findChildren<QAction*>()) {
      if (a->objectName().isEmpty() || a->shortcut().isEmpty() || a->associatedObjects().isEmpty()) continue;
      const QKeySequence keys = a->shortcut();
      bool text = false;
      for (auto k : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Delete})
        text = text || QKeySequence::keyBindings(k).contains(keys);
      if (!text && EditorTakes(keys) && a->objectName() != "N9") commands.push_back(a->objectName());
    }
  }
  for (const TGrid& g : kGrids)
    for (const QString& command : commands) {
      SCOPED_TRACE(std::string(g.name) + " " + command.toStdString());
      std::string byMenu;
      {
        Window x(g);
        ASSERT_NE(x.Editor(), nullptr);
        x.w->Action(command.toUtf8().constData())->trigger();
        test::Settle();
        byMenu = x.Shown();
      }
      Window x(g);
      ASSERT_NE(x.Editor(), nullptr);
      test::PressKey(x.w, x.w->Action(command.toUtf8().constData())->shortcut()[0].key(),
                     x.w->Action(command.toUtf8().constData())->shortcut()[0].keyboardModifiers());
      EXPECT_EQ(x.Shown(), byMenu);
    }
}

// Every binding of the platform that changes the text of a line edit (found
// by pressing it in one), pressed in an open cell of every grid, does there
// what it does in the line edit and nothing else: the cell stays open with
// that text, nothing is posted, and Esc gives back what the grid showed
// before the count was typed.
TEST(EditorKeysWindow, AnEditorBindingChangesOnlyTheTextInTheOpenCell) {
  struct TBinding {
    QKeySequence keys;
    QString text;  // "640" after it, the caret after the 6
  };
  std::vector<TBinding> bindings;
  std::string found;
  {
    test::InputWindow probe;
    const QMetaEnum e = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int i = 0; i < e.keyCount(); ++i)
      for (const QKeySequence& keys : QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(e.value(i)))) {
        if (keys.count() != 1 || !(keys[0].keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier))) continue;
        bool command = false;
        for (QAction* a : probe.w->findChildren<QAction*>())
          command = command || (!a->associatedObjects().isEmpty() && a->shortcuts().contains(keys));
        const QString text = PlainEdit(keys);
        if (command || text == QStringLiteral("640")) continue;
        bindings.push_back({keys, text});
        found += keys.toString().toStdString() + " ";
      }
  }
  std::printf("editor bindings that change a cell here: %s\n", found.c_str());
  ASSERT_FALSE(bindings.empty());
  for (const TGrid& g : kGrids) {
    Window x(g);
    QLineEdit* editor = x.Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    test::Settle();
    const std::string before = x.Shown();
    for (const TBinding& b : bindings) {
      SCOPED_TRACE(std::string(g.name) + " " + b.keys.toString().toStdString());
      test::ClickCell(x.view, 1, g.count);
      test::TypeKeys(x.w, "640");
      ASSERT_NE(x.Editor(), nullptr);
      x.Editor()->setCursorPosition(1);
      test::PressKey(x.w, b.keys[0].key(), b.keys[0].keyboardModifiers());
      ASSERT_NE(x.Editor(), nullptr) << "the cell closed";
      EXPECT_EQ(x.Editor()->text(), b.text);
      QTest::keyClick(x.Editor(), Qt::Key_Escape);
      test::Settle();
      EXPECT_EQ(x.Shown(), before);
    }
  }
}

// On a desktop that keeps a selection (X11) a line edit's Ctrl+Shift+Ins
// pastes the text selected last, not the clipboard's: an open cell of every
// grid does the same, whatever the clipboard holds, and no row changes.
// Before, the cell pasted the clipboard for it: a range copied from a
// spreadsheet was spread over the rows, or refused, in place of "640".
TEST(EditorKeysWindow, TheSelectionPasteKeyPastesTheSelectionIntoTheOpenCell) {
  const QKeySequence keys(QStringLiteral("Ctrl+Shift+Ins"));
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection() || !QKeySequence::keyBindings(QKeySequence::Paste).contains(keys))
    GTEST_SKIP() << "no selection paste key on this platform";
  for (const TGrid& g : kGrids) {
    SCOPED_TRACE(g.name);
    Window x(g);
    ASSERT_NE(x.Editor(), nullptr);
    const std::string shown = x.Shown();
    const std::string rows = shown.substr(0, shown.rfind("open:"));
    clipboard->setText(QStringLiteral("绿洲办公\t1850\t1220\t2\n华东\t900\t600\t3\n"), QClipboard::Clipboard);
    clipboard->setText(QStringLiteral("640"), QClipboard::Selection);
    test::PressKey(x.w, keys[0].key(), keys[0].keyboardModifiers());
    EXPECT_EQ(x.Shown(), rows + "open: 8640");
    clipboard->clear(QClipboard::Clipboard);
    clipboard->clear(QClipboard::Selection);
  }
}

}  // namespace
}  // namespace vetrix
