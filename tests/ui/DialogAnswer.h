#pragma once
// Answers the modal dialog that a window test's next command opens. The
// command does not return while its dialog is open, so the answer is armed
// before it and watches the dialog's own event loop: the dialog is answered
// once it is the active modal window, however long a busy machine takes to
// show it. A dialog that does not come within the wait fails the test with
// what was waited for, and whatever modal window stands in its way is closed,
// so the test ends instead of hanging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QTimer>
#include <functional>
#include <string>

namespace vetrix::test {

// How long a test waits for a dialog it expects: a loaded machine may take
// many seconds to show one, and the test's own limit is minutes.
inline constexpr int kDialogWaitMs = 60000;

// The class, name and title of a window, for failure messages.
inline std::string DescribeWindow(const QWidget* w) {
  if (w == nullptr) return "no window";
  return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' titled '" +
         w->windowTitle().toStdString() + "'";
}

namespace detail {
// The answer armed and not yet given: a new one replaces it.
inline QPointer<QTimer>& PendingAnswer() {
  static QPointer<QTimer> pending;
  return pending;
}
}  // namespace detail

// Arms the answer to the next dialog that `is` picks (`what` names it for
// the failure message): `answer` is called with it once it is the active
// modal window. Polled every few milliseconds for up to `waitMs`.
inline void AnswerDialogWhenShown(const std::string& what, std::function<bool(QDialog*)> is,
                                  std::function<void(QDialog*)> answer, int waitMs = kDialogWaitMs) {
  QPointer<QTimer>& pending = detail::PendingAnswer();
  if (pending) {
    // The command the earlier answer was armed for never showed its dialog.
    ADD_FAILURE() << pending->objectName().toStdString() << " was never shown";
    pending->stop();
    pending->deleteLater();
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QString::fromStdString(what));
  timer->setInterval(5);
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    auto done = [timer] {
      timer->stop();
      timer->deleteLater();
      if (detail::PendingAnswer() == timer) detail::PendingAnswer() = nullptr;
    };
    // Armed by a test that has ended: its own checks tell what was missing.
    if (::testing::UnitTest::GetInstance()->current_test_info() != test) return done();
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->isVisible() && is(dialog)) {
      done();
      answer(dialog);
      return;
    }
    if (since->elapsed() < waitMs) return;
    done();
    QWidget* modal = QApplication::activeModalWidget();
    if (qobject_cast<QProgressDialog*>(modal)) modal = nullptr;  // ended by its work, not by an answer
    ADD_FAILURE() << "waited " << waitMs / 1000.0 << " s for " << what
                  << " to be the active modal window; the active modal window is " << DescribeWindow(modal);
    if (auto* other = qobject_cast<QDialog*>(modal))
      other->reject();
    else if (modal != nullptr)
      modal->close();
  });
  pending = timer;
  timer->start();
}

// Accepts the print dialog that the next command opens.
inline void AcceptPrintDialogSoon() {
  AnswerDialogWhenShown(
      "the print dialog", [](QDialog* d) { return qobject_cast<QPrintDialog*>(d) != nullptr; },
      [](QDialog* d) { d->accept(); });
}

// Accepts the modal dialog, whichever it is, that the next command opens.
inline void AcceptNextDialog() {
  AnswerDialogWhenShown(
      "a modal dialog", [](QDialog*) { return true; }, [](QDialog* d) { d->accept(); });
}

}  // namespace vetrix::test
