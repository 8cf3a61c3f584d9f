// The two remainder minimum dialogs on screen: captions, number keys, spin
// buttons, Enter moving on, OK handing the edits to the result controller.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "results/ResultRun.h"
#include "results/Stock_Deduction.h"
#include "results/qt/DispRemainMin.h"
#include "results/qt/RemainMin.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

QLineEdit* EditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

TEST(RemainMinDialog, ExportModeShowsItsCaptionAndOkHandsOverTheEdits) {
  ResultRun r;
  TRemainMin dialog(r.app, *r.control);
  int exports = 0;
  r.control->StockBooking->ExportRemainderXml = [&exports] { ++exports; };
  dialog.Model.RemainMode = kRemainExportXml;
  QSignalSpy closed(&dialog, &TRemainMin::closed);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("余料尺寸导出XML文件"));
  QLineEdit* e1 = EditOf(dialog.Control("Edit1"));
  QLineEdit* e2 = EditOf(dialog.Control("Edit2"));
  QLineEdit* e3 = EditOf(dialog.Control("Edit3"));
  ASSERT_TRUE(e1 && e2 && e3);
  EXPECT_EQ(e1->text(), "300");
  EXPECT_EQ(e3->text(), "");

  // Letters are refused with a beep; the spin button steps by 1.
  e1->setFocus();
  e1->setText("");
  QTest::keyClicks(e1, "25x0.5");
  EXPECT_EQ(e1->text(), "250.5");
  EXPECT_EQ(r.services.beeps, 1);
  auto* spin = qobject_cast<TSpinButton*>(dialog.Control("SpinButton1"));
  ASSERT_NE(spin, nullptr);
  emit spin->upClick();
  EXPECT_EQ(e1->text(), "251.5");
  // Enter moves on to the next box instead of pressing a button.
  QTest::keyClick(e1, Qt::Key_Return);
  EXPECT_EQ(dialog.focusWidget(), e2);
  e3->setText(QString::fromUtf8("东区"));

  QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control("Button1")), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(r.control->StoreRemainMinLength, 251.5);
  EXPECT_EQ(r.control->StoreRemainMinWidth, 300);
  EXPECT_EQ(r.control->RemainPosition, "东区");
  EXPECT_EQ(exports, 1);
}

TEST(RemainMinDialog, CancelClosesWithoutTakingAnything) {
  ResultRun r;
  TDispRemainMin dialog(r.app, *r.control);
  QSignalSpy closed(&dialog, &TDispRemainMin::closed);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("显示余料最小尺寸"));
  EditOf(dialog.Control("Edit1"))->setText("10");
  QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control("Button2")), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(r.control->DisplayRemainMinLength, 300);

  // OK takes both minimums.
  dialog.show();
  EditOf(dialog.Control("Edit1"))->setText("10");
  EditOf(dialog.Control("Edit2"))->setText("20");
  dialog.Button1Click();
  EXPECT_EQ(r.control->DisplayRemainMinLength, 10);
  EXPECT_EQ(r.control->DisplayRemainMinWidth, 20);
  EXPECT_EQ(closed.count(), 2);
}

}  // namespace
}  // namespace vetrix
