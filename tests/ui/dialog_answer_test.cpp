// The window tests' answers to dialogs hold on a busy machine: a dialog that
// comes late is still answered, and one that never comes, or that nobody
// answers, fails the test with its name instead of hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

#include "DialogAnswer.h"
#include "common/UnansweredModal.h"

namespace vetrix {
namespace {

// A command that keeps the event loop busy for `busyMs` (a loaded machine
// opening a menu) before it opens its print dialog; the dialog's answer.
int PrintDialogAfter(int busyMs, QPrinter& printer) {
  QTest::qWait(busyMs);
  QPrintDialog dialog(&printer);
  return dialog.exec();
}

TEST(DialogAnswer, ThePrintDialogIsAcceptedHoweverLateItComes) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  for (int busyMs : {0, 400}) {
    SCOPED_TRACE(busyMs);
    test::AcceptPrintDialogSoon();
    EXPECT_EQ(PrintDialogAfter(busyMs, printer), QDialog::Accepted);
  }
  // A second answer armed after the first was given is no complaint.
  test::AcceptNextDialog();
  QDialog plain;
  plain.setModal(true);
  EXPECT_EQ(plain.exec(), QDialog::Accepted);
}

// Waiting for the print dialog while another modal dialog stands in front
// fails naming the print dialog, and closes the other one so the test goes on.
TEST(DialogAnswer, AnotherDialogFailsNamingTheDialogWaitedFor) {
  int result = -1;
  EXPECT_NONFATAL_FAILURE(
      {
        test::AnswerDialogWhenShown(
            "the print dialog", [](QDialog* d) { return qobject_cast<QPrintDialog*>(d) != nullptr; },
            [](QDialog* d) { d->accept(); }, 300);
        QDialog other;
        other.setObjectName("Other");
        result = other.exec();
      },
      "for the print dialog to be the active modal window; the active modal window is QDialog 'Other'");
  EXPECT_EQ(result, QDialog::Rejected);
}

// An answer armed for a command that showed no dialog is named when the next
// one is armed.
TEST(DialogAnswer, AnAnswerNeverUsedFails) {
  EXPECT_NONFATAL_FAILURE(
      {
        test::AcceptPrintDialogSoon();
        test::AcceptNextDialog();
      },
      "the print dialog was never shown");
  QDialog plain;
  EXPECT_EQ(plain.exec(), QDialog::Accepted);
}

// A question is answered with the button asked for, not accepted; an answer
// whose dialog never came is told by AnswerGiven and withdrawn, so a later
// dialog is not answered with it and the next answer armed is no complaint.
TEST(DialogAnswer, AMessageBoxIsAnsweredWithTheButtonAskedForAndAnUnusedAnswerIsWithdrawn) {
  for (auto button : {QMessageBox::No, QMessageBox::Cancel}) {
    SCOPED_TRACE(button);
    QString text;
    test::ClickMessageBoxButtonSoon(button, &text);
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    EXPECT_EQ(QMessageBox::question(nullptr, "替换", "替换文件？", buttons), button);
    EXPECT_TRUE(test::AnswerGiven());
    EXPECT_EQ(text, QString::fromUtf8("替换文件？"));
  }
  test::CancelPrintDialogSoon();
  EXPECT_FALSE(test::AnswerGiven());
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  test::AcceptNextDialog();
  EXPECT_EQ(PrintDialogAfter(0, printer), QDialog::Accepted);
  EXPECT_TRUE(test::AnswerGiven());
}

// A modal dialog nobody armed an answer for fails the test and is closed.
TEST(DialogAnswer, AnUnansweredModalWindowFailsAndCloses) {
  const int limit = test::UnansweredModalLimitMs();
  test::SetUnansweredModalLimitMs(300);
  int result = -1;
  EXPECT_NONFATAL_FAILURE(
      {
        QDialog forgotten;
        forgotten.setObjectName("Forgotten");
        result = forgotten.exec();
      },
      "the modal window QDialog 'Forgotten'");
  test::SetUnansweredModalLimitMs(limit);
  EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace
}  // namespace vetrix
