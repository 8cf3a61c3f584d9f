// The concave-corner, two-arc-corner and mid-arc rectangle dialogs on screen:
// defaults and Design, the order with a closed outline, the corner boxes, the
// radio buttons, the Enter chain's end and Clear.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <QRadioButton>

#include "shapebuild/OutlineJudge.h"
#include "shapedialogs/CadAngle90_5Side.h"
#include "shapedialogs/CadArris.h"
#include "shapedialogs/CadRectangle2AngleArc.h"
#include "shapedialogs/CadRectangle4InArc.h"
#include "shapedialogs/CadRectangleMidArc.h"
#include "shapedialogs/CadRectangleTriangle.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// Fixture for the rectangle dialogs; its helpers act through the same control names as the dialogs
// use.
class ArcDialogTest : public OpenDialogFixture<TShapeDialog> {
 protected:
  // Returns the name of the widget that holds focus after Return; a field at the end of the chain
  // returns its own name.
  std::string Enter(TShapeDialog& d, const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  }
  // Design, the labels, the picture and the order's newest row with its outline.
  void DesignAndAdd(TShapeDialog& d, const char* length, const char* width, const char* area,
                    const char* picture, const char* row) {
    // Design runs first, so the three labels describe the shape that is then added to the order.
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Label6"), length);
    EXPECT_EQ(Text(d, "Label8"), width);
    // Label24 holds the area in square metres: the 2040 × 1540 default shows 3.14, since 2.04 ×
    // 1.54 = 3.1416.
    EXPECT_EQ(Text(d, "Label24"), area);
    SavePicture(d, picture);
    Click(d, "Button1");
    const std::string rows = ShapeRows();
    EXPECT_TRUE(rows.ends_with(row)) << rows;
    ASSERT_FALSE(app.SpecialShapes.empty());
    // An empty result means the outline handed to the order passed the closed-chain and extent
    // check.
    EXPECT_EQ(JudgeChainAndExtent(*app.SpecialShapes.back()), "");
  }
};

TEST_F(ArcDialogTest, ConcaveCornersDesignAddAndFollowTheirBoxes) {
  TShapeDialog& d = Open<TCadRectangle4InArc>();
  EXPECT_EQ(d.windowTitle().toStdString(), "矩形4内圆角");
  EXPECT_EQ(Text(d, "Edit6"), "2000");
  EXPECT_EQ(Text(d, "Edit20"), "600");
  EXPECT_TRUE(d.Checked("CheckBox5"));
  // Four arcs in the default shape, one for each concave corner.
  DesignAndAdd(d, "2040", "1540", "3.14", "CadRectangle4InArc.png", "圆角矩形:2040x1540x1/1 ");
  EXPECT_EQ(app.SpecialShapes.back()->Arcs.size(), 4u);

  // A mouse click, so the box's handler runs and disables the fields of the top-right corner.
  QTest::mouseClick(qobject_cast<QCheckBox*>(d.Control("CheckBox3")), Qt::LeftButton, {},
                    QPoint(6, 8));
  ASSERT_FALSE(d.Checked("CheckBox3"));
  for (const char* n : {"Edit11", "Edit12", "Edit14", "SpinButton11", "SpinButton14"})
    EXPECT_FALSE(d.Control(n)->isEnabled()) << n;
  EXPECT_TRUE(d.Control("Edit10")->isEnabled());
  // With the top-right corner off, the chain skips its fields: Edit10 becomes an end, and the
  // chain goes on from Edit14.
  EXPECT_EQ(Enter(d, "Edit7"), "Edit8");
  EXPECT_EQ(Enter(d, "Edit9"), "Edit10");
  EXPECT_EQ(Enter(d, "Edit10"), "Edit10");  // the top-right corner is off
  EXPECT_EQ(Enter(d, "Edit14"), "Edit15");
  EXPECT_EQ(Enter(d, "Edit20"), "Edit20");
  Click(d, "Button3");
  // One corner is off, so three arcs remain.
  EXPECT_EQ(static_cast<TSelf_Define*>(d.Builder()->HeldShape())->Shape->Arcs.size(), 3u);
  // A radius below half the chord squares the corner without a word.
  Type(d, "Edit10", "240");
  services.Clear();
  // No message comes up, and the corner with radius 240 is built square, leaving two arcs.
  Click(d, "Button3");
  EXPECT_TRUE(services.Messages().empty());
  EXPECT_EQ(static_cast<TSelf_Define*>(d.Builder()->HeldShape())->Shape->Arcs.size(), 2u);
  // The allowance takes no sign.
  services.beeps = 0;
  // The minus is refused with one beep, and the digit that follows is kept.
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  EXPECT_EQ(services.beeps, 1);

  // Clear keeps the corner values and switches every corner on.
  Type(d, "Edit8", "100");
  // Clear zeroes the rectangle sides but keeps Edit8, switches every corner back on and puts focus
  // on Edit6.
  Click(d, "Button4");
  EXPECT_EQ(Text(d, "Edit6"), "0");
  EXPECT_EQ(Text(d, "Edit7"), "0");
  EXPECT_EQ(Text(d, "Edit8"), "100");
  EXPECT_TRUE(d.Checked("CheckBox3"));
  EXPECT_TRUE(d.Control("Edit11")->isEnabled());
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  // With the sides at 0, the next Design is refused.
  EXPECT_EQ(services.LastMessage(), "矩形边长应大于0，请重新输入！");
}

TEST_F(ArcDialogTest, MidArcDesignsAddsAndRefusesWhatCannotBeBuilt) {
  TShapeDialog& d = Open<TCadRectangleMidArc>();
  EXPECT_EQ(d.windowTitle().toStdString(), "矩形中间圆弧辅助设计");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  // 1.04 × 0.84 = 0.8736, shown as 0.87.
  DesignAndAdd(d, "1040", "840", "0.87", "CadRectangleMidArc.png", "矩形中弧:1040x840x1/1 ");
  const struct {
    const char* edit;
    const char* typed;
    const char* message;  // "" when accepted
  } cases[] = {
      {"Edit10", "150", "圆弧直径不应小于弧端点距离,请重新输入！"},
      {"Edit10", "200", ""},
      {"Edit10", "500", ""},
      {"Edit9", "1200", "右弧端点位置不应大于矩形长度,请重新输入！"},
  };
  // The cases run in order on one dialog, so Edit10 is left at 500 when Edit9 is refused at 1200,
  // which is past the 1000 length.
  for (const auto& c : cases) {
    services.Clear();
    Type(d, c.edit, c.typed);
    Click(d, "Button3");
    EXPECT_EQ(services.LastMessage(), c.message) << c.typed;
  }
  // The bulge stands above the edge: the glass is higher.
  Type(d, "Edit9", "700");
  QTest::mouseClick(qobject_cast<QRadioButton*>(d.Control("RadioButton2")), Qt::LeftButton, {},
                    QPoint(6, 8));
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label8"), "881.74");  // 800 + 20 + 20 + the bulge of 41.742
  // Edit10 is the end of the chain.
  EXPECT_EQ(Enter(d, "Edit9"), "Edit10");
  EXPECT_EQ(Enter(d, "Edit10"), "Edit10");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  // Clear resets the direction to RadioButton1.
  for (const char* e : {"Edit6", "Edit8", "Edit10"}) EXPECT_EQ(Text(d, e), "0") << e;
}

TEST_F(ArcDialogTest, TwoArcCornersDesignAddAndCheckTheirCorners) {
  TShapeDialog& d = Open<TCadRectangle2AngleArc>();
  EXPECT_EQ(d.windowTitle().toStdString(), "双圆角矩形辅助设计");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  DesignAndAdd(d, "1040", "840", "0.87", "CadRectangle2AngleArc.png",
               "双圆角矩形:1040x840x1/1 ");
  EXPECT_EQ(app.SpecialShapes.back()->Arcs.size(), 2u);
  const struct {
    const char* edit;
    const char* typed;
    const char* message;  // "" when accepted
  } cases[] = {
      {"Edit8", "500", ""},
      {"Edit8", "501", "圆角宽不大于矩形长,请重新输入！"},
      {"Edit8", "300", ""},
      {"Edit9", "800", ""},
      {"Edit9", "801", "圆角高不大于矩形宽,请重新输入！"},
  };
  for (const auto& c : cases) {
    services.Clear();
    Type(d, c.edit, c.typed);
    Click(d, "Button3");
    EXPECT_EQ(services.LastMessage(), c.message) << c.edit << " " << c.typed;
  }
  QTest::mouseClick(qobject_cast<QRadioButton*>(d.Control("RadioButton2")), Qt::LeftButton, {},
                    QPoint(6, 8));
  EXPECT_FALSE(d.Checked("RadioButton1"));
  Click(d, "Button4");
  // Clear checks RadioButton1 again after RadioButton2 unchecked it.
  EXPECT_TRUE(d.Checked("RadioButton1"));
  for (const char* e : {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10"})
    EXPECT_EQ(Text(d, e), "0") << e;
}

TEST_F(ArcDialogTest, CaptionsComeFromTheLanguageTable) {
  // Each line holds an id, a control name and three texts; LanguageIndex 2 picks the third of
  // those texts.
  app.Language.LoadLines({
      "*266*Caption*棱形辅助设计*棱形輔助設計*Rhombus*",
      "*269*Label10*竖对角线*豎對角線*Vertical diagonal*",
      "*489*Caption*矩形三角辅助设计*矩形三角輔助設計*Gable*",
      "*495*Label13*三角高度*三角高度*Gable height*",
      "*251*Caption*直角5边形设计*直角5邊形設計*Pentagon*",
      "*257*Label15*顶点高度*頂點高度*Apex height*",
      "*478*Caption*矩形中间圆弧辅助设计*矩形中間圓弧輔助設計*Mid arc*",
      "*488*RadioButton2*圆弧朝下*圓弧朝下*Arc down*",
      "*429*Caption*双圆角矩形辅助设计*雙圓角矩形輔助設計*Two arc corners*",
      "*437*RadioGroup1*圆弧朝向*圓弧朝向*Arc direction*",
      "*440*Caption*矩形4内圆角*矩形4內圓角*Concave corners*",
      "*449*Label15*角径*角徑*Radius*",
  });
  app.LanguageIndex = 2;
  const struct {
    // Factories capture the fixture's context by reference; each assignment to dialog destroys the
    // dialog shown before it.
    std::function<std::unique_ptr<TShapeDialog>()> make;
    const char* title;
    const char* control;
    const char* text;
  } cases[] = {
      {[&] { return std::make_unique<TCadArris>(context); }, "Rhombus", "Label10",
       "Vertical diagonal"},
      {[&] { return std::make_unique<TCadRectangleTriangle>(context); }, "Gable", "Label13",
       "Gable height"},
      {[&] { return std::make_unique<TCadAngle90_5Side>(context); }, "Pentagon", "Label15",
       "Apex height"},
      {[&] { return std::make_unique<TCadRectangleMidArc>(context); }, "Mid arc", "RadioButton2",
       "Arc down"},
      {[&] { return std::make_unique<TCadRectangle2AngleArc>(context); }, "Two arc corners",
       "RadioGroup1", "Arc direction"},
      {[&] { return std::make_unique<TCadRectangle4InArc>(context); }, "Concave corners",
       "Label27", "Radius"},
  };
  for (const auto& c : cases) {
    dialog = c.make();
    dialog->show();
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
    EXPECT_EQ(Text(*dialog, c.control), c.text) << c.title;
  }
}

}  // namespace
}  // namespace vetrix::test
