// The segment dialog on screen: defaults and Design, the three ways enabling
// their fields, the Enter chain, the grinding field, Clear keeping the
// orientation, and the segment reaching the order.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "shapedialogs/CadChord.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// The fixture's Open() builds and shows a TCadChord for each test.
class ChordDialogTest : public OpenDialogFixture<TCadChord> {};

TEST_F(ChordDialogTest, DefaultsDesignTheGlassAndReachTheOrder) {
  TCadChord& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("圆弦辅助设计"));
  EXPECT_FALSE(d.Control("RadioGroup1")->isVisible());
  EXPECT_TRUE(d.Checked("RadioButton5"));
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1040");
  EXPECT_EQ(Text(d, "Label8"), "340");
  // 1.04 × 0.34 = 0.3536, shown as 0.35.
  EXPECT_EQ(Text(d, "Label24"), "0.35");
  SavePicture(d, "CadChord.png");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "圆弦:1040x340x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  // The segment reaches the order as one straight chord and one arc.
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Arcs.size(), 1u);
}

TEST_F(ChordDialogTest, WaysEnableTheirFieldsAndGuideEnter) {
  TCadChord& d = Open();
  ClickRadio("RadioButton2");
  // The second way disables the first way's Edit6 and the third way's fields, and enables Edit8
  // and SpinButton9.
  for (const char* n : {"Edit6", "SpinButton7", "Edit10", "Edit11"}) EXPECT_FALSE(Enabled(n)) << n;
  for (const char* n : {"Edit8", "SpinButton9"}) EXPECT_TRUE(Enabled(n)) << n;
  Type(d, "Edit8", "400");
  Type(d, "Edit9", "1000");
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "弦宽不能大于直径，请重新输入！");
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  // The grinding field Edit23 passes Enter to the first field of whichever way is checked.
  EXPECT_EQ(enter("Edit23"), "Edit8");
  EXPECT_EQ(enter("Edit8"), "Edit9");
  // Edit9 ends the chain for the second way.
  EXPECT_EQ(enter("Edit9"), "Edit9");
  ClickRadio("RadioButton3");
  EXPECT_EQ(enter("Edit23"), "Edit10");
  EXPECT_EQ(enter("Edit10"), "Edit11");
  ClickRadio("RadioButton1");
  EXPECT_EQ(enter("Edit23"), "Edit6");
}

TEST_F(ChordDialogTest, GrindingTakesNoSignAndClearKeepsTheChordAlong) {
  TCadChord& d = Open();
  services.beeps = 0;
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  EXPECT_EQ(services.beeps, 1);
  // Stepping down from 0.5 reaches 0, and the field takes no sign.
  EditOf(d, "Edit23")->setText("0.5");
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "0");
  ClickRadio("RadioButton3");
  Click(d, "Button4");
  // Clear returns to the first way and keeps the orientation in RadioButton5.
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton5"));
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Type(d, "Edit6", "1000");
  Type(d, "Edit7", "300");
  Click(d, "Button3");  // Clear took the edges away
  EXPECT_EQ(Text(d, "Label6"), "1000");
  EXPECT_EQ(Text(d, "Label8"), "300");
}

}  // namespace
}  // namespace vetrix::test
