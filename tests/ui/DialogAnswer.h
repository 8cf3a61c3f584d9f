#pragma once
// Answers the modal dialog that a window test's next command opens. The
// command does not return while its dialog is open, so the answer is armed
// before it and watches the dialog's own event loop: the dialog is answered
// once it is the active modal window, however long a busy machine takes to
// show it. A dialog that does not come within the wait fails the test with
// what was waited for, and whatever modal window stands in its way is closed,
// so the test ends instead of hanging.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QTest>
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

// Arms the answer to the next dialog of class T (a QPrintDialog, a
// QMessageBox ...), which `answer` works as the operator would: typing into
// it, clicking one of its buttons. An answer may arm the answer to a dialog
// its own click opens (the question a print button asks) before the click.
template <class T>
void AnswerWhenShown(const std::string& what, std::function<void(T&)> answer, int waitMs = kDialogWaitMs) {
  AnswerDialogWhenShown(
      what, [](QDialog* d) { return qobject_cast<T*>(d) != nullptr; },
      [answer = std::move(answer)](QDialog* d) { answer(*qobject_cast<T*>(d)); }, waitMs);
}

// Whether the answer armed last was given. One still waiting is withdrawn:
// the caller's own check says what did not come, and no later dialog gets
// an answer meant for another.
inline bool AnswerGiven() {
  QPointer<QTimer>& pending = detail::PendingAnswer();
  if (!pending) return true;
  pending->stop();
  pending->deleteLater();
  pending = nullptr;
  return false;
}

// Accepts the print dialog that the next command opens.
inline void AcceptPrintDialogSoon() {
  AnswerWhenShown<QPrintDialog>("the print dialog", [](QPrintDialog& d) { d.accept(); });
}

// Cancels the print dialog that the next command opens.
inline void CancelPrintDialogSoon() {
  AnswerWhenShown<QPrintDialog>("the print dialog", [](QPrintDialog& d) { d.reject(); });
}

// Clicks `button` (OK, No, Cancel ...) of the message box that the next
// command opens; its text goes to `text` when given. A box without that
// button fails the test naming the box, and is closed.
inline void ClickMessageBoxButtonSoon(QMessageBox::StandardButton button, QString* text = nullptr) {
  AnswerWhenShown<QMessageBox>("a message box", [button, text](QMessageBox& m) {
    if (text != nullptr) *text = m.text();
    QAbstractButton* b = m.button(button);
    if (b == nullptr) {
      ADD_FAILURE() << "the message box " << DescribeWindow(&m) << " saying '" << m.text().toStdString()
                    << "' has no button " << static_cast<int>(button);
      m.reject();
      return;
    }
    QTest::mouseClick(b, Qt::LeftButton);
  });
}

// Accepts the modal dialog, whichever it is, that the next command opens.
inline void AcceptNextDialog() {
  AnswerDialogWhenShown(
      "a modal dialog", [](QDialog*) { return true; }, [](QDialog* d) { d->accept(); });
}

}  // namespace vetrix::test
