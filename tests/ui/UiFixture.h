#pragma once
// A temporary working folder and the services fake for the window tests.
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "common/FakeServices.h"
#include "ui/Startup.h"

namespace vetrix::test {

struct UiFixture {
  UiFixture() {
    qputenv("VETRIX_HOME", QByteArray::fromStdString((tmp / "home").string()));
    QString error;
    ok = PrepareApplication(QApplication::applicationDirPath(), &fake, &error);
    App().LanguageIndex = 0;
  }
  ~UiFixture() { qunsetenv("VETRIX_HOME"); }
  std::filesystem::path Home() const { return tmp / "home"; }

  TempFolder tmp;
  FakeServices fake;
  bool ok = false;
};

// Lets the queued steps of the event loop run.
inline void Settle() {
  for (int i = 0; i < 5; ++i) QTest::qWait(5);
}

// Types `text` key by key into whatever has the focus in `window` (a grid's
// cell editor once the first key has opened it).
inline void TypeKeys(QWidget* window, const QString& text) {
  for (QChar c : text) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
  }
}

// Presses a key on whatever has the focus in `window`.
inline void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, static_cast<Qt::Key>(key),
                  modifiers);
  Settle();
}

// Types the cells of one row from the current cell on, Enter after each, as
// the fast entry walks them.
inline void TypeRow(QWidget* window, std::initializer_list<const char*> cells) {
  for (const char* cell : cells) {
    TypeKeys(window, QString::fromUtf8(cell));
    PressKey(window, Qt::Key_Return);
  }
}

// Clicks a cell of a grid, as the operator picks it with the mouse.
inline void ClickCell(QAbstractItemView* view, int row, int column) {
  const QRect r = view->visualRect(view->model()->index(row, column));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  Settle();
}

}  // namespace vetrix::test
