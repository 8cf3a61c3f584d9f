// The trapezoid dialog on screen: defaults and Design, the two ways enabling
// their fields, the Enter chain, the foot and grinding steps, Clear, and a
// ganged row reaching the order at the glass size it showed.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "shapedialogs/CadEchelon.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class EchelonDialogTest : public OpenDialogFixture<TCadEchelon> {};

TEST_F(EchelonDialogTest, DefaultsDesignTheGlassAndARowReachesTheOrder) {
  TCadEchelon& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("梯形辅助设计"));
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_EQ(Text(d, "Edit12"), "300");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1040");
  EXPECT_EQ(Text(d, "Label8"), "840");
  EXPECT_EQ(Text(d, "Label24"), "0.87");
  SavePicture(d, "CadEchelon.png");

  ClickRadio("RadioButton2");
  Type(d, "Edit21", "3");
  Type(d, "Edit22", "10");
  Click(d, "Button1");
  EXPECT_EQ(Text(d, "Label6"), "2560.99");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 12u);
  EXPECT_NEAR(app.SpecialShapes[0]->OutlineLength, 2520.99, 0.01);
  EXPECT_EQ(ShapeRows(), "梯形:2560.99x840x1/1 ");  // the order holds sizes to 0.01 mm
}

TEST_F(EchelonDialogTest, WaysEnableTheirFieldsAndGuideEnter) {
  TCadEchelon& d = Open();
  EXPECT_FALSE(Enabled("Edit12"));
  ClickRadio("RadioButton2");
  for (const char* n : {"Edit6", "SpinButton8"}) EXPECT_FALSE(Enabled(n)) << n;
  for (const char* n : {"Edit9", "SpinButton12", "Edit21", "Edit22"}) EXPECT_TRUE(Enabled(n)) << n;
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  EXPECT_EQ(enter("Edit23"), "Edit9");
  EXPECT_EQ(enter("Edit11"), "Edit12");
  EXPECT_EQ(enter("Edit12"), "Edit21");
  EXPECT_EQ(enter("Edit21"), "Edit22");
  EXPECT_EQ(enter("Edit22"), "Edit22");
  ClickRadio("RadioButton1");
  EXPECT_EQ(enter("Edit23"), "Edit6");
  EXPECT_EQ(enter("Edit8"), "Edit21");
}

TEST_F(EchelonDialogTest, FootAndGrindingStepBelowZeroAndClearKeepsOneCopy) {
  TCadEchelon& d = Open();
  ClickRadio("RadioButton2");
  Type(d, "Edit12", "0");
  Spin(d, "SpinButton12", false);
  EXPECT_EQ(Text(d, "Edit12"), "-1");
  Type(d, "Edit23", "0");
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "-0.5");
  Type(d, "Edit12", "5-");
  EXPECT_EQ(Text(d, "Edit12"), "5");
  // A lone minus is no number: the down step names the field and leaves it.
  Type(d, "Edit12", "-");
  Spin(d, "SpinButton12", false);
  EXPECT_EQ(Text(d, "Edit12"), "-");
  EXPECT_EQ(services.LastMessage(), "“垂点长”不是有效的数值，请重新输入！");
  Type(d, "Edit21", "3");
  Type(d, "Edit22", "10");
  Click(d, "Button4");
  EXPECT_EQ(Text(d, "Edit21"), "1");
  EXPECT_EQ(Text(d, "Edit22"), "0");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "梯形的上底长、下底长或梯形高不能为0，请重新输入！");
}

}  // namespace
}  // namespace vetrix::test
