// Entry point of the Qt test programs: one QApplication for all tests, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include "common/UnansweredModal.h"

namespace vetrix::test {
namespace {
// Longer than any wait of a test for its own dialog, which fails first with
// what it waited for.
int limitMs = 90000;
}  // namespace

void SetUnansweredModalLimitMs(int ms) { limitMs = ms; }
int UnansweredModalLimitMs() { return limitMs; }

}  // namespace vetrix::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);

  // A modal window runs its own event loop, so this watch still runs while a
  // test waits on one that nobody answers.
  QPointer<QWidget> modal;
  QElapsedTimer since;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* now = QApplication::activeModalWidget();
    // A progress window waits for no answer: the work it shows ends it.
    if (qobject_cast<QProgressDialog*>(now)) now = nullptr;
    if (now != modal) {
      modal = now;
      since.start();
      return;
    }
    if (now == nullptr || since.elapsed() < vetrix::test::UnansweredModalLimitMs()) return;
    ADD_FAILURE() << "the modal window " << now->metaObject()->className() << " '"
                  << now->objectName().toStdString() << "' titled '" << now->windowTitle().toStdString()
                  << "' waited " << since.elapsed() / 1000.0 << " s for an answer that never came";
    modal = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(now))
      dialog->reject();
    else
      now->close();
  });
  watch.start(50);
  return RUN_ALL_TESTS();
}
