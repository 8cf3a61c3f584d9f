/*
 * Drives the Qt number box. InstallNumberFilter puts EditKeyPress's accept, silent-drop and beep
 * rules between typed keys and a QLineEdit, and FakeServices counts the beeps. PlaceSpinBeside and
 * AttachSpin join a TSpinButton to a box, so each click rewrites the box's text by one step under
 * the given floor rule.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "common/FakeServices.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {
namespace {

TEST(NumberEdit, FilterTakesDigitsOnePointAndBeepsAtLetters) {
  FakeServices fake;
  QLineEdit edit;
  InstallNumberFilter(&edit, NumberKind::Decimal, &fake);
  // '1', '2', '.' and '5' are taken, and the second '.' is dropped silently. 'x' is dropped with
  // one beep, then '3' is taken, giving "12.53".
  QTest::keyClicks(&edit, "12.5.x3");
  EXPECT_EQ(edit.text(), "12.53");
  EXPECT_EQ(fake.beeps, 1);  // the letter; the second point is dropped silently
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Left);  // keys without text pass
  EXPECT_EQ(edit.text(), "12.5");
  EXPECT_EQ(fake.beeps, 1);
  // A key whose text is a wide character is dropped with a beep, like a letter.
  QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("长"));
  QApplication::sendEvent(&edit, &wide);
  EXPECT_EQ(edit.text(), "12.5");
  EXPECT_EQ(fake.beeps, 2);
}

TEST(NumberEdit, SignedFilterTakesMinusOnlyIntoAnEmptyBox) {
  FakeServices fake;
  QLineEdit edit;
  InstallNumberFilter(&edit, NumberKind::SignedDecimal, &fake);
  // '-' enters the empty box, then '2'. The second '-' meets "-2" and is dropped silently, so
  // there is no beep.
  QTest::keyClicks(&edit, "-2-");
  EXPECT_EQ(edit.text(), "-2");
  EXPECT_EQ(fake.beeps, 0);
}

TEST(NumberEdit, SpinStepsAndWritesThroughTheChangeSignal) {
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  edit->setGeometry(10, 10, 80, 24);
  auto* spin = new TSpinButton(&parent);
  PlaceSpinBeside(spin, edit);
  // The spin is level with the box and as tall, 17 pixels wide, starting 2 pixels past the box's
  // right edge at 90.
  EXPECT_EQ(spin->geometry(), QRect(92, 10, 17, 24));
  AttachSpin(spin, edit, 0.2, SpinRule::Floor);
  QSignalSpy changed(edit, &QLineEdit::textChanged);
  edit->setText("0.1");
  emit spin->downClick();
  EXPECT_EQ(edit->text(), "0");
  // The earlier down click took 0.1 by 0.2 and floored it at 0. This upper-half click gives 0.2,
  // and the lower-half click returns to 0. Four textChanged signals arrive: setText and three spin
  // writes.
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(8, 3));  // upper half
  EXPECT_EQ(edit->text(), "0.2");
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(8, 20));  // lower half
  EXPECT_EQ(edit->text(), "0");
  EXPECT_EQ(changed.count(), 4);

  auto* whole = new QLineEdit(&parent);
  auto* spin2 = new TSpinButton(&parent);
  AttachSpin(spin2, whole, 1, SpinRule::IntFloor);
  whole->setText("1");
  emit spin2->downClick();
  emit spin2->downClick();
  // With IntFloor the first click takes 1 to 0, and the second leaves 0 unchanged.
  EXPECT_EQ(whole->text(), "0");
}

}  // namespace
}  // namespace vetrix
