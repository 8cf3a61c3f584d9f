// The ellipse dialog on screen, and the frame's language captions and screen
// scaling shown on it.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "shapedialogs/CadEllipse.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// Fixture whose Open() builds and shows a TCadEllipse dialog; it also keeps that dialog in
// `dialog`, which is read again further down.
class EllipseDialogTest : public OpenDialogFixture<TCadEllipse> {};

// The default 1000 x 800 ellipse designs to 1040 x 840 glass, 40 mm more each way, and an area of
// 1.04 x 0.84 = 0.8736 m², shown as 0.87.
TEST_F(EllipseDialogTest, DesignsBothPlacementsAndAddsTheShapeToTheOrder) {
  TCadEllipse& d = Open();
  EXPECT_EQ(Text(d, "Edit6"), "1000");
  EXPECT_EQ(Text(d, "Edit7"), "800");
  EXPECT_EQ(Text(d, "Edit8"), "0");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1040");
  EXPECT_EQ(Text(d, "Label8"), "840");
  EXPECT_EQ(Text(d, "Label24"), "0.87");
  EXPECT_EQ(d.Control("Image1")->geometry(), QRect(100, 131, 200, 162));

  // Clicking inside RadioButton2 picks the upright placement, so the sizes of the glass are
  // swapped from here on.
  QTest::mouseClick(qobject_cast<QRadioButton*>(d.Control("RadioButton2")), Qt::LeftButton, {},
                    QPoint(8, 14));
  Type(d, "Edit8", "30");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label8").substr(0, 4), "993.");  // 953.9 turned, plus the edges
  SavePicture(d, "CadEllipse.png");
  // Turned back to angle 0, the upright placement reads 840 across and 1040 down, the reverse of
  // the default.
  Type(d, "Edit8", "0");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "840");
  EXPECT_EQ(Text(d, "Label8"), "1040");

  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "椭圆:840x1040x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Ellipses.size(), 1u);
}

TEST_F(EllipseDialogTest, GrindingStepsKeepSignAndFractionAndEnterWalksTheChain) {
  TCadEllipse& d = Open();
  struct Case {
    const char* before;
    bool up;
    const char* after;
  } cases[] = {{"2.5", false, "1.5"}, {"3", false, "2"},   {"0.5", false, "-0.5"},
               {"-2", false, "-3"},  {"2.5", true, "3.5"}, {"-0.5", true, "0.5"}};
  for (const auto& c : cases) {
    EditOf(d, "Edit23")->setText(c.before);
    Spin(d, "SpinButton23", c.up);
    EXPECT_EQ(Text(d, "Edit23"), c.after) << c.before;
  }
  // Zeroed so that the one refused minus key counts as exactly one beep.
  services.beeps = 0;
  Type(d, "Edit8", "-30");  // the angle takes no sign
  EXPECT_EQ(Text(d, "Edit8"), "30");
  EXPECT_EQ(services.beeps, 1);

  // Pairs of the field given Enter and the field that should hold focus after it; Edit7 keeping
  // focus marks the end of the chain.
  const char* chain[][2] = {{"Edit4", "Edit25"}, {"Edit25", "Edit13"}, {"Edit13", "Edit23"},
                            {"Edit23", "Edit6"}, {"Edit6", "Edit7"},   {"Edit7", "Edit7"},
                            {"Edit5", "Edit25"}};
  for (const auto& step : chain) {
    QLineEdit* e = EditOf(d, step[0]);
    // A field disabled on opening is enabled by checking CheckBox1 first, since focus cannot go to
    // a disabled field.
    if (!e->isEnabled()) SetChecked(qobject_cast<QAbstractButton*>(d.Control("CheckBox1")), true);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget()->objectName().toStdString(), step[1]) << step[0];
  }
}

// Clear keeps the angle, empties both axes to 0, sets the quantity back to 1, puts back
// RadioButton1 and focuses Edit6, so Design then refuses the zero axes.
TEST_F(EllipseDialogTest, ClearKeepsTheAngleAndEmptiesTheAxes) {
  TCadEllipse& d = Open();
  Type(d, "Edit8", "30");
  QTest::mouseClick(qobject_cast<QRadioButton*>(d.Control("RadioButton2")), Qt::LeftButton, {},
                    QPoint(8, 14));
  Click(d, "Button4");
  EXPECT_EQ(Text(d, "Edit8"), "30");
  EXPECT_EQ(Text(d, "Edit6"), "0");
  EXPECT_EQ(Text(d, "Edit7"), "0");
  EXPECT_EQ(Text(d, "Edit13"), "1");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "横径或竖径不能为0，请重新输入！");
}

TEST_F(EllipseDialogTest, CaptionsComeFromTheLanguageColumnWhereTheTableReachesTheId) {
  // Each line holds an id, a control name and three captions; LanguageIndex 2 selects the third
  // caption column, the English one.
  app.Language.LoadLines({
      "*235*Button3*设 计*設 計*Design*",
      "*247*Label23*面积*面積*Area*",
      "*301*Caption*椭圆辅助设计*橢圓輔助設計*Ellipse Design*",
      "*306*RadioButton1*横向*橫向*Across*",
  });
  app.LanguageIndex = 2;
  TCadEllipse& d = Open();
  EXPECT_EQ(d.windowTitle(), QString("Ellipse Design"));
  EXPECT_EQ(Text(d, "Button3"), "Design");
  EXPECT_EQ(Text(d, "Label23"), "Area");
  EXPECT_EQ(Text(d, "RadioButton1"), "Across");
  // Ids the table does not reach keep the built-in texts.
  EXPECT_EQ(Text(d, "RadioButton2"), "竖向");
  EXPECT_EQ(Text(d, "Button2"), "退  出");
  EXPECT_EQ(qobject_cast<QGroupBox*>(d.Control("GroupBox1"))->title(), QString::fromUtf8("椭圆参数"));
}

// At 1024 x 768 the scale is 1024 / 800 = 1.28, so Edit23 at 252, 508, 106 wide becomes 323, 650,
// 136 wide after rounding.
TEST_F(EllipseDialogTest, ScalesEveryControlOnALargerScreenOnly) {
  struct Box {
    const char* name;
    QRect small, large;
  } boxes[] = {
      {"Edit23", {252, 508, 106, 32}, {323, 650, 136, 41}},
      {"SpinButton23", {358, 508, 25, 32}, {461, 650, 32, 41}},
      {"Label3", {319, 186, 81, 24}, {408, 235, 104, 31}},
      {"Edit6", {530, 96, 130, 32}, {678, 123, 166, 41}},
      {"SpinButton6", {660, 96, 25, 32}, {846, 123, 32, 41}},
  };
  {
    TCadEllipse& d = Open();
    for (const auto& b : boxes) EXPECT_EQ(d.Control(b.name)->geometry(), b.small) << b.name;
  }
  // The font is read from the first dialog before the next Open replaces it.
  const int designFont = dialog->Control("Edit23")->font().pointSize();
  context.screen = {1024, 768};
  TCadEllipse& d = Open();
  for (const auto& b : boxes) EXPECT_EQ(d.Control(b.name)->geometry(), b.large) << b.name;
  EXPECT_EQ(d.Control("Edit23")->font().pointSize(), designFont + 4);
  // Image1 keeps the dialog's own font rather than taking the 4-point increase given to the
  // fields.
  EXPECT_EQ(d.Control("Image1")->font().pointSize(), dialog->font().pointSize());
  // 1200 x 900: Label3's left 319 x 1.5 = 478.5 goes to the even neighbour.
  context.screen = {1200, 900};
  EXPECT_EQ(Open().Control("Label3")->x(), 478);
}

}  // namespace
}  // namespace vetrix::test
