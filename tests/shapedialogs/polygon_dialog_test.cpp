// The regular-polygon dialog on screen: defaults and Design, the two radio
// pairs enabling their fields, the Enter chain, the angle and grinding keys and
// steps, Clear, the side bound, and the polygon reaching the order.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "shapedialogs/CadSameSide.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// The fixture opens a TCadSameSide dialog for each test. The constructor sets radioAt before any
// test body runs, so it is in place before the first Open() call.
class PolygonDialogTest : public OpenDialogFixture<TCadSameSide> {
 protected:
  PolygonDialogTest() { radioAt = QPoint(8, 16); }
};

// Design (Button3) fills the size labels from the opening values, 5 sides and 1000 in Edit6. Add
// (Button1) then sends the same sizes to the order, and the shape arrives as one line per side.
TEST_F(PolygonDialogTest, DefaultPentagonDesignsItsGlassAndReachesTheOrder) {
  TCadSameSide& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("正多边形的辅助设计"));
  EXPECT_EQ(Text(d, "Edit9"), "5");
  EXPECT_EQ(Text(d, "Edit6"), "1000");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1942.11");
  EXPECT_EQ(Text(d, "Label8"), "1849.02");
  EXPECT_EQ(Text(d, "Label24"), "3.59");
  SavePicture(d, "CadSameSide.png");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "五边形:1942.11x1849.02x1/1 ");  // the order holds sizes to 0.01 mm
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 5u);
}

TEST_F(PolygonDialogTest, RadioPairsEnableTheirFieldsAndGuideEnter) {
  TCadSameSide& d = Open();
  EXPECT_TRUE(Enabled("Edit6"));
  EXPECT_FALSE(Enabled("Edit7"));
  EXPECT_FALSE(Enabled("SpinButton8"));
  ClickRadio("RadioButton2");
  EXPECT_FALSE(Enabled("SpinButton6"));
  EXPECT_TRUE(Enabled("Edit7"));
  ClickRadio("RadioButton4");
  EXPECT_TRUE(Enabled("Edit8"));
  // Puts the focus on a field, presses Return, and reports which widget holds the focus
  // afterwards. This shows the field that Enter leads to.
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  // With RadioButton2 and RadioButton4 chosen, Enter runs Edit23, Edit9, Edit7, Edit8. The last
  // field in the chain keeps the focus.
  EXPECT_EQ(enter("Edit23"), "Edit9");
  EXPECT_EQ(enter("Edit9"), "Edit7");
  EXPECT_EQ(enter("Edit7"), "Edit8");
  EXPECT_EQ(enter("Edit8"), "Edit8");
  // Switching back to RadioButton3 and RadioButton1 brings Edit6 back into the chain in place of
  // Edit7 and Edit8.
  ClickRadio("RadioButton3");
  EXPECT_FALSE(Enabled("Edit8"));
  ClickRadio("RadioButton1");
  EXPECT_EQ(enter("Edit9"), "Edit6");
  EXPECT_EQ(enter("Edit6"), "Edit6");
}

TEST_F(PolygonDialogTest, AngleTakesMinusAnywhereAndGrindingNone) {
  TCadSameSide& d = Open();
  ClickRadio("RadioButton4");
  services.beeps = 0;
  // The angle field takes a minus anywhere in the text. It drops the second dot and the x, and
  // there is only one beep for the two dropped keys.
  Type(d, "Edit8", "1-2.3.4-x");
  EXPECT_EQ(Text(d, "Edit8"), "1-2.34-");
  EXPECT_EQ(services.beeps, 1);
  // The grinding field refuses a minus outright, with a beep.
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  EXPECT_EQ(services.beeps, 2);
  EditOf(d, "Edit23")->setText("0.5");
  // Stepping down from 0.5 stops at 0, not -0.5. The empty angle field steps down to -1.
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "0");
  EditOf(d, "Edit8")->clear();
  Spin(d, "SpinButton8", false);
  EXPECT_EQ(Text(d, "Edit8"), "-1");
  // A turned pentagon with a vertex along +X.
  Type(d, "Edit8", "0");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1849.02");
  EXPECT_EQ(Text(d, "Label8"), "1942.11");
}

// Clear resets the sides to 3 and the radius to 0, re-checks the default radios, and puts the
// focus in Edit6.
TEST_F(PolygonDialogTest, ClearRefusesTheEmptyRadiusAndTooManySidesAreRefused) {
  TCadSameSide& d = Open();
  ClickRadio("RadioButton2");
  Click(d, "Button4");
  EXPECT_EQ(Text(d, "Edit9"), "3");
  EXPECT_EQ(Text(d, "Edit6"), "0");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "外圆半径不能为0，请重新输入！");
  Type(d, "Edit6", "1000");
  Type(d, "Edit9", "99999");
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "正多边形的边数不能大于360，请重新输入！");
  // When a design is refused, the builder holds no shape.
  EXPECT_EQ(d.Builder()->HeldShape(), nullptr);
}

}  // namespace
}  // namespace vetrix::test
