// The rounded-rectangle dialog on screen: its own button and quantity names,
// defaults and Design, square corners, the Enter chain, the grinding keys and
// steps, Clear, what a new show keeps, and a large radius reaching the order
// inside the glass.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "shapedialogs/CADRoundRectangle.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class RoundRectangleDialogTest : public OpenDialogFixture<TCADRoundRectangle> {
 protected:
  RoundRectangleDialogTest() { radioAt = QPoint(8, 15); }
};

TEST_F(RoundRectangleDialogTest, DefaultsDesignTheGlassAndReachTheOrder) {
  TCADRoundRectangle& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("圆角矩形设计"));
  EXPECT_EQ(Text(d, "Button2"), "清 空");
  EXPECT_EQ(Text(d, "Button6"), "退 出");
  EXPECT_FALSE(d.Control("Button5")->isVisible());
  EXPECT_EQ(Text(d, "Edit11"), "1");
  EXPECT_TRUE(d.Checked("RadioButton2"));
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1540");
  EXPECT_EQ(Text(d, "Label8"), "1040");
  EXPECT_EQ(Text(d, "Label24"), "0");  // this dialog shows no area
  SavePicture(d, "CADRoundRectangle.png");
  Type(d, "Edit11", "2");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "正圆角矩形:1540x1040x2/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 4u);
  EXPECT_EQ(app.SpecialShapes[0]->Arcs.size(), 4u);

  // A radius above half the width rounds the short sides fully and no more:
  // the outline stays 1500 x 1000.
  Type(d, "Edit8", "800");
  Click(d, "Button1");
  ASSERT_EQ(app.SpecialShapes.size(), 2u);
  EXPECT_NEAR(app.SpecialShapes[1]->OutlineLength, 1500, 0.01);
  EXPECT_NEAR(app.SpecialShapes[1]->OutlineWidth, 1000, 0.01);
  EXPECT_NEAR(app.SpecialShapes[1]->Arcs.at(0).Radius, 500, 1e-9);
}

TEST_F(RoundRectangleDialogTest, SquareCornersSetTheRadiusToZeroAndStopEnter) {
  TCADRoundRectangle& d = Open();
  ClickRadio("RadioButton1");
  EXPECT_FALSE(d.Control("Edit8")->isEnabled());
  EXPECT_FALSE(d.Control("SpinButton8")->isEnabled());
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  EXPECT_EQ(enter("Edit25"), "Edit11");
  EXPECT_EQ(enter("Edit11"), "Edit23");
  EXPECT_EQ(enter("Edit23"), "Edit6");
  EXPECT_EQ(enter("Edit7"), "Edit7");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Edit8"), "0");
  EXPECT_EQ(d.Builder()->HeldShape()->TypeName, "无圆角矩形");
  ClickRadio("RadioButton2");
  EXPECT_TRUE(d.Control("Edit8")->isEnabled());
  EXPECT_EQ(enter("Edit7"), "Edit8");
}

TEST_F(RoundRectangleDialogTest, GrindingKeysStepsClearAndWhatANewShowKeeps) {
  TCADRoundRectangle& d = Open();
  services.beeps = 0;
  Type(d, "Edit23", "-3-");
  EXPECT_EQ(Text(d, "Edit23"), "-3");
  EXPECT_EQ(services.beeps, 0);
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "0");
  Type(d, "Edit23", "2");
  EditOf(d, "Edit25")->setText(QString::fromUtf8("华北"));
  Type(d, "Edit11", "4");
  d.hide();
  d.show();
  EXPECT_EQ(Text(d, "Edit23"), "2");
  EXPECT_EQ(Text(d, "Edit25"), "华北");
  EXPECT_EQ(Text(d, "Edit11"), "1");
  ClickRadio("RadioButton1");
  Click(d, "Button2");  // 清 空
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.Checked("RadioButton2"));
  EXPECT_EQ(Text(d, "Edit6"), "0");
  EXPECT_EQ(Text(d, "Edit25"), "");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "长度或宽度不能为0，请重新输入！");
  Click(d, "Button6");  // 退 出
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(inputShown, 1);
}

TEST_F(RoundRectangleDialogTest, CaptionsOfItsOwnButtonsComeFromTheLanguageTable) {
  app.Language.LoadLines({
      "*236*Button4*清 空*清 空*Clear*",
      "*239*Button2*退 出*退 出*Exit*",
      "*509*RadioButton1*无圆角*無圓角*Square*",
  });
  app.LanguageIndex = 2;
  TCADRoundRectangle& d = Open();
  EXPECT_EQ(Text(d, "Button2"), "Clear");
  EXPECT_EQ(Text(d, "Button6"), "Exit");
  EXPECT_EQ(Text(d, "RadioButton1"), "Square");
}

// "四边掰边一致" stands whole in its box and the box in its panel, on the
// small screen and on scaled ones.
TEST_F(RoundRectangleDialogTest, TheEdgesAlikeCaptionFitsItsPanel) {
  for (const TScreenMetrics screen : {TScreenMetrics{800, 600}, TScreenMetrics{1024, 768}, TScreenMetrics{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(screen.ScreenWidth) + "x" + std::to_string(screen.ScreenHeight));
    context.screen = screen;
    TCADRoundRectangle& d = Open();
    auto* box = qobject_cast<QCheckBox*>(d.Control("CheckBox1"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QString::fromUtf8("四边掰边一致"));
    EXPECT_LE(box->sizeHint().width(), box->width()) << "at " << box->font().pointSize() << " points";
    EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry()));
    EXPECT_GE(box->font().pointSize(), 9);
  }
}

}  // namespace
}  // namespace vetrix::test
