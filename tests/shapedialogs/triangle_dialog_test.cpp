// The triangle dialog on screen: defaults and Design, the five ways and the
// isosceles measures enabling their fields, the Enter chain, the foot field,
// Clear, and the row of copies reaching the order.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "shapedialogs/CadTriangle.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// Each test calls Open() for a fresh TCadTriangle and drives it with the fixture's Type, Click,
// ClickRadio and ClickBox helpers, then reads the results back through Text, Enabled and the
// services' recorded messages.
class TriangleDialogTest : public OpenDialogFixture<TCadTriangle> {};

TEST_F(TriangleDialogTest, DefaultsDesignTheGlassAndARowReachesTheOrder) {
  TCadTriangle& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("三角形辅助设计"));
  EXPECT_TRUE(d.Checked("RadioButton5"));
  EXPECT_TRUE(d.Checked("RadioButton6"));
  EXPECT_EQ(Text(d, "Edit18"), "500");
  EXPECT_EQ(Text(d, "Edit21"), "1");
  // Button3 designs without adding to the order, so Labels 6 and 8 and Label24 here come from the
  // dialog's default values alone.
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "540");
  EXPECT_EQ(Text(d, "Label8"), "440");
  EXPECT_EQ(Text(d, "Label24"), "0.24");
  SavePicture(d, "CadTriangle.png");

  // Three copies 10 apart are asked for, yet the order gets one row and one shape; the copies show
  // up only as the nine lines of that shape.
  Type(d, "Edit21", "3");
  Type(d, "Edit22", "10");
  ClickRadio("RadioButton7");
  EditOf(d, "Edit25")->setText(QString::fromUtf8("华南"));
  Click(d, "Button1");
  // Button1 designs again before it adds, so the labels change from the default 540 and 440 to the
  // sizes of the three copies.
  EXPECT_EQ(Text(d, "Label6"), "440");
  EXPECT_EQ(Text(d, "Label8"), "1063.68");
  EXPECT_EQ(ShapeRows(), "三角形:440x1063.68x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 9u);  // three copies of three sides
  EXPECT_EQ(app.SpecialShapes[0]->CustomerName, "华南");
}

// By default Edit18 is enabled while Edit6 and the ticks are not; RadioButton2 enables its five
// ticks, unticked, and keeps every measure field but Edit21 disabled until a tick is set.
TEST_F(TriangleDialogTest, MethodsEnableTheirFieldsAndTheIsoscelesMeasuresTheirs) {
  TCadTriangle& d = Open();
  EXPECT_TRUE(Enabled("Edit18"));
  EXPECT_FALSE(Enabled("Edit6"));
  EXPECT_FALSE(Enabled("CheckBox2"));
  ClickRadio("RadioButton2");
  for (const char* c : {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"}) {
    EXPECT_TRUE(Enabled(c)) << c;
    EXPECT_FALSE(d.Checked(c)) << c;
  }
  for (const char* e : {"Edit7", "Edit11", "SpinButton9", "Edit18", "Edit21"})
    EXPECT_EQ(Enabled(e), std::string(e) == "Edit21") << e;
  ClickBox("CheckBox2");
  EXPECT_TRUE(Enabled("Edit7"));
  EXPECT_TRUE(Enabled("SpinButton7"));
  // With only this one measure typed, Design stops on the zero-size message instead of drawing.
  Type(d, "Edit7", "1000");
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "长度或宽度不能为0，请重新输入！");
  // A tick survives a second click on its method; another method clears it.
  ClickBox("CheckBox6");
  ClickRadio("RadioButton2");
  EXPECT_TRUE(Enabled("Edit11"));
  EXPECT_TRUE(Enabled("SpinButton11"));
  Type(d, "Edit11", "1000");
  Click(d, "Button3");
  // Label6 reads 40 over the typed 1000, as the default 500 read 540; after Clear, in the last
  // test, the same 1000 reads 1000.
  EXPECT_EQ(Text(d, "Label6"), "1040");
  // Choosing RadioButton3 unticks both boxes and moves the enabled fields over to its own.
  ClickRadio("RadioButton3");
  EXPECT_FALSE(d.Checked("CheckBox2"));
  EXPECT_FALSE(d.Checked("CheckBox6"));
  EXPECT_FALSE(Enabled("Edit11"));
  EXPECT_TRUE(Enabled("Edit14"));
  EXPECT_TRUE(Enabled("Edit22"));
}

// Each row picks a method, puts focus in one field and presses Return, and focus must land on the
// row's target; where the target equals the source, as at Edit22, Return leaves focus where it is.
TEST_F(TriangleDialogTest, EnterWalksTheChainOfTheChosenMethod) {
  TCadTriangle& d = Open();
  struct Step {
    const char* method;
    const char* from;
    const char* to;
  } steps[] = {
      {"RadioButton5", "Edit4", "Edit25"},  {"RadioButton5", "Edit13", "Edit23"},
      {"RadioButton5", "Edit23", "Edit18"}, {"RadioButton5", "Edit20", "Edit21"},
      {"RadioButton5", "Edit21", "Edit22"}, {"RadioButton5", "Edit22", "Edit22"},
      {"RadioButton1", "Edit23", "Edit6"},  {"RadioButton1", "Edit6", "Edit21"},
      {"RadioButton2", "Edit23", "Edit23"}, {"RadioButton3", "Edit23", "Edit12"},
      {"RadioButton3", "Edit12", "Edit14"}, {"RadioButton3", "Edit14", "Edit21"},
      {"RadioButton4", "Edit23", "Edit15"}, {"RadioButton4", "Edit17", "Edit21"},
  };
  // The method is clicked for every row because the chain, and which fields are enabled, depend on
  // the method chosen.
  for (const auto& s : steps) {
    ClickRadio(s.method);
    QLineEdit* e = EditOf(d, s.from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget()->objectName().toStdString(), s.to) << s.method << " " << s.from;
  }
}

// Of the second minus and the letter in "-2-0a", only the letter beeps, and the field keeps "-20".
TEST_F(TriangleDialogTest, FootTakesALeadingMinusAndStepsBelowZero) {
  TCadTriangle& d = Open();
  services.beeps = 0;
  Type(d, "Edit20", "-2-0a");
  EXPECT_EQ(Text(d, "Edit20"), "-20");
  EXPECT_EQ(services.beeps, 1);  // the letter; the second minus goes silently
  Type(d, "Edit20", "0");
  // One step down from 0 gives -1, so this spin button does not stop at zero.
  Spin(d, "SpinButton20", false);
  EXPECT_EQ(Text(d, "Edit20"), "-1");
  Type(d, "Edit23", "-2");  // the grinding allowance takes no sign
  EXPECT_EQ(Text(d, "Edit23"), "2");
  // Edit21 drops the dot, so "2.5" arrives as 25: the copy count takes digits only.
  Type(d, "Edit21", "2.5");
  EXPECT_EQ(Text(d, "Edit21"), "25");
}

// Clear selects RadioButton1 and RadioButton6, sets the count and Edit6 to 0 and Edit13 to 1, and
// moves focus into Edit6.
TEST_F(TriangleDialogTest, ClearSelectsTheFirstMethodAndTheRowAlong) {
  TCadTriangle& d = Open();
  ClickRadio("RadioButton7");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton6"));
  EXPECT_EQ(Text(d, "Edit13"), "1");
  EXPECT_EQ(Text(d, "Edit21"), "0");
  EXPECT_EQ(Text(d, "Edit6"), "0");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  // The cleared gang count is named; with one copy the triangle is designed.
  Type(d, "Edit6", "1000");
  services.Clear();
  Click(d, "Button3");
  // Design refuses while Edit21 is 0 and leaves Label6 at 0.
  EXPECT_EQ(services.LastMessage(), "“组拼数量”不能小于1，请重新输入！");
  EXPECT_EQ(Text(d, "Label6"), "0");
  Type(d, "Edit21", "1");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1000");
  // 1000 × √3 / 2 is 866.0254, shown to two decimals as 866.03.
  EXPECT_EQ(Text(d, "Label8"), "866.03");  // 866.0254, rounded once
}

}  // namespace
}  // namespace vetrix::test
