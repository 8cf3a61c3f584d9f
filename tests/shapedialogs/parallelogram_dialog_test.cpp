// The parallelogram dialog on screen: defaults and Design, the two ways
// enabling their fields, the Enter chain, the foot and grinding keys and steps,
// Clear keeping a lean, and a ground row reaching the order at its glass size.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "shapedialogs/CadParallelogram.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// Opens one TCadParallelogram per test through the shared fixture; the tests reach its controls by
// object name.
class ParallelogramDialogTest : public OpenDialogFixture<TCadParallelogram> {};

TEST_F(ParallelogramDialogTest, DefaultsDesignTheGlassAndAGroundRowReachesTheOrder) {
  TCadParallelogram& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("平行四边形辅助设计"));
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton6"));
  EXPECT_EQ(Text(d, "Edit11"), "600");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1240");
  EXPECT_EQ(Text(d, "Label8"), "840");
  EXPECT_EQ(Text(d, "Label24"), "1.04");
  SavePicture(d, "CadParallelogram.png");

  // Ground and ganged: the outline is as long as the glass the dialog shows.
  Type(d, "Edit23", "5");
  // Grinding 5, three copies, 10 apart; with three copies, the outline holds three four-sided
  // copies, hence the twelve lines checked below.
  Type(d, "Edit21", "3");
  Type(d, "Edit22", "10");
  Click(d, "Button1");
  EXPECT_EQ(Text(d, "Label6"), "3294.04");
  EXPECT_EQ(Text(d, "Label8"), "850");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  const TBrimlight_Shape& o = *app.SpecialShapes[0];
  EXPECT_EQ(o.Lines.size(), 12u);
  // The stored outline is 40 less than the glass Label6 and Label8 show, in length and in width
  // alike.
  EXPECT_NEAR(o.OutlineLength, 3254.04, 0.01);
  EXPECT_NEAR(o.OutlineWidth, 810, 0.01);
  EXPECT_EQ(ShapeRows(), "平行四边形:3294.04x850x1/1 ");  // the order holds sizes to 0.01 mm
}

// Edit9 starts disabled; RadioButton2 disables the first way's fields and enables its own,
// RadioButton5 among them.
TEST_F(ParallelogramDialogTest, WaysEnableTheirFieldsAndGuideEnter) {
  TCadParallelogram& d = Open();
  EXPECT_FALSE(Enabled("Edit9"));
  ClickRadio("RadioButton2");
  for (const char* n : {"Edit6", "SpinButton7", "Edit8"}) EXPECT_FALSE(Enabled(n)) << n;
  for (const char* n : {"Edit9", "SpinButton10", "Edit11", "Edit21", "Edit22", "RadioButton5"})
    EXPECT_TRUE(Enabled(n)) << n;
  ClickRadio("RadioButton5");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1569.15");
  EXPECT_EQ(Text(d, "Label8"), "640");
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  // In the RadioButton2 way, Enter skips from the grinding field to Edit9, runs on to the gang
  // fields, and stops at Edit22.
  EXPECT_EQ(enter("Edit23"), "Edit9");
  EXPECT_EQ(enter("Edit11"), "Edit21");
  EXPECT_EQ(enter("Edit21"), "Edit22");
  EXPECT_EQ(enter("Edit22"), "Edit22");
  ClickRadio("RadioButton1");
  // Back on RadioButton1, the chain runs through Edit6, Edit7 and Edit8 before reaching Edit21.
  EXPECT_EQ(enter("Edit23"), "Edit6");
  EXPECT_EQ(enter("Edit7"), "Edit8");
  EXPECT_EQ(enter("Edit8"), "Edit21");
}

TEST_F(ParallelogramDialogTest, FootAndGrindingKeysAndSteps) {
  TCadParallelogram& d = Open();
  services.beeps = 0;
  // Three keys are dropped here (a second minus, a second point, a letter), yet only one beep
  // sounds.
  Type(d, "Edit8", "2-0-.5.a");
  EXPECT_EQ(Text(d, "Edit8"), "2-0.5");
  EXPECT_EQ(services.beeps, 1);
  // In the grinding field a minus holds only as the first character.
  Type(d, "Edit23", "1-");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "-1");
  EditOf(d, "Edit23")->clear();
  // From an empty field, one step down gives -0.5; in Edit8 one step down from 0 gives -1.
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "-0.5");
  Type(d, "Edit8", "0");
  Spin(d, "SpinButton8", false);
  EXPECT_EQ(Text(d, "Edit8"), "-1");
  EXPECT_EQ(services.beeps, 1);
}

// Clear returns the way to RadioButton1 and the lean to RadioButton6, zeroes Edit6 and resets the
// count to 1.
TEST_F(ParallelogramDialogTest, ClearKeepsALeanSelected) {
  TCadParallelogram& d = Open();
  ClickRadio("RadioButton2");
  ClickRadio("RadioButton5");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_FALSE(d.Checked("RadioButton5"));
  EXPECT_TRUE(d.Checked("RadioButton6"));
  EXPECT_EQ(Text(d, "Edit21"), "1");
  EXPECT_EQ(Text(d, "Edit6"), "0");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "平行四边形的底边长或底边高不能为0，请重新输入！");
}

}  // namespace
}  // namespace vetrix::test
