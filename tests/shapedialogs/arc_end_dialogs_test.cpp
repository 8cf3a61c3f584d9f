// The one-arc-corner, arc-side triangle, arched-top and round-ended dialogs on
// screen: defaults and Design, the order with a closed outline, the radio
// groups (position, direction, half circle enabling the radius), the Enter
// chain's end and Clear.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <array>
#include <cmath>

#include "shapebuild/OutlineJudge.h"
#include "shapedialogs/CadRectangle1AngleArc.h"
#include "shapedialogs/CadRectangleArcAngleChord.h"
#include "shapedialogs/CadRectangleChord.h"
#include "shapedialogs/CadRectangleTwoArc.h"
#include "shapedialogs/CadTriangle90Arc.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// Fixture whose helpers drive any TShapeDialog opened with Open<T>() through the object names of
// its controls, so each helper only works on dialogs that use the same names (Button3 for Design,
// Button1 for the order, Button4 for Clear).
class ArcEndDialogTest : public OpenDialogFixture<TShapeDialog> {
 protected:
  // Returns the object name of whichever widget holds focus after Return; when the Enter chain
  // ends at this field, focus stays and the same name comes back.
  std::string Enter(TShapeDialog& d, const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  }
  static void Choose(TShapeDialog& d, const char* radio) {
    // A real mouse click rather than setChecked, so the dialog's click handling runs; an ASSERT
    // failure in this void helper ends only the helper, and the calling test goes on.
    QTest::mouseClick(qobject_cast<QRadioButton*>(d.Control(radio)), Qt::LeftButton, {},
                      QPoint(6, 8));
    ASSERT_TRUE(d.Checked(radio)) << radio;
  }
  // Design, the labels, the picture, and the order's newest row with its outline.
  void DesignAndAdd(TShapeDialog& d, const char* length, const char* width, const char* picture,
                    const char* row) {
    // Design must come first: the labels and the picture show the shape that the last Design
    // built.
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Label6"), length);
    EXPECT_EQ(Text(d, "Label8"), width);
    SavePicture(d, picture);
    Click(d, "Button1");
    const std::string rows = ShapeRows();
    // Only the end of the rows is compared, so rows left by earlier adds in the same test do not
    // matter.
    EXPECT_TRUE(rows.ends_with(row)) << rows;
    // Checked before back(), which would be undefined on an empty list.
    ASSERT_FALSE(app.SpecialShapes.empty());
    // An empty string from JudgeChainAndExtent is the pass value for the outline that was handed
    // to the order.
    EXPECT_EQ(JudgeChainAndExtent(*app.SpecialShapes.back()), "");
  }
  // The arc of the shape on show (designed again: the order took the last one's outline).
  const TCircle_Arc_Record& HeldArc(TShapeDialog& d) {
    Click(d, "Button3");
    // The cast is unchecked, so the held shape must really be a TSelf_Define; the EXPECT on the
    // next line only reports a null pointer, it does not stop the test.
    auto* define = static_cast<TSelf_Define*>(d.Builder()->HeldShape());
    EXPECT_TRUE(define && define->Shape);
    return define->Shape->Arcs.at(0);
  }
  // X of the middle of the arc on show.
  double ArcMiddleX(TShapeDialog& d) {
    const TCircle_Arc_Record& a = HeldArc(d);
    // The middle of the arc lies at the mean of its start and end angles: with StartRad 0, EndRad
    // π/2 and Radius 100, the middle is at π/4, so x = Centre.X + 70.7.
    return a.Centre.X + a.Radius * std::cos((a.StartRad + a.EndRad) / 2);
  }
  // Types each value and designs: the message, "" when accepted.
  void Refusals(TShapeDialog& d, std::initializer_list<std::array<const char*, 3>> cases) {
    // The typed values are never reset, so the cases build on one another: each value stays in its
    // field when the next case is tried, and the order of the list is part of the test.
    for (const auto& [edit, typed, message] : cases) {
      // Cleared for each case, so LastMessage reports only this Design, and an empty result means
      // it was accepted.
      services.Clear();
      Type(d, edit, typed);
      Click(d, "Button3");
      EXPECT_EQ(services.LastMessage(), message) << edit << " " << typed;
    }
  }
};

TEST_F(ArcEndDialogTest, OneArcCornerOnEitherSide) {
  TShapeDialog& d = Open<TCadRectangle1AngleArc>();
  EXPECT_EQ(d.windowTitle().toStdString(), "圆角矩形辅助设计");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  DesignAndAdd(d, "1040", "840", "CadRectangle1AngleArc.png", "矩形圆角:1040x840x1/1 ");
  // 500 is half of the 1000 of glass inside the shown 1040, whose break-off edges are 20 on each
  // side.
  EXPECT_LT(ArcMiddleX(d), 500);  // the top-left corner
  Choose(d, "RadioButton4");
  // HeldArc designs again, so the new corner position takes effect before the arc is read.
  EXPECT_GT(ArcMiddleX(d), 500);
  // 249 and 250 mark the diameter boundary; Edit10 is left at 2000 while the Edit8 cases run, and
  // Edit8 is left at 300 while Edit9 is tried.
  Refusals(d, {{"Edit10", "249", "圆弧直径应大于两弧点间距离,请重新输入！"},
               {"Edit10", "250", ""},
               {"Edit10", "2000", ""},
               {"Edit8", "1000", "圆角宽不大于矩形长,请重新输入！"},
               {"Edit8", "300", ""},
               {"Edit9", "800", "圆角高不大于矩形宽,请重新输入！"}});
  EXPECT_EQ(Enter(d, "Edit9"), "Edit10");
  // Edit10 is the last field, so Enter leaves focus where it is.
  EXPECT_EQ(Enter(d, "Edit10"), "Edit10");
  Choose(d, "RadioButton2");
  // Clear resets the RadioButton1 group but keeps the corner position chosen earlier.
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton4"));  // the position stays
  for (const char* e : {"Edit6", "Edit8", "Edit10"}) EXPECT_EQ(Text(d, e), "0") << e;
}

TEST_F(ArcEndDialogTest, ArcSideTriangleMirrorsWithItsPosition) {
  TShapeDialog& d = Open<TCadTriangle90Arc>();
  EXPECT_EQ(d.windowTitle().toStdString(), "直角三角弧辅助设计");
  EXPECT_TRUE(d.Checked("RadioButton3"));
  // With the arc on the left, its centre lies past the 1000 far edge; mirroring it on the next
  // choice puts the centre below 0.
  EXPECT_GT(HeldArc(d).Centre.X, 1000);  // arc on the left: its centre beyond the right angle
  SavePicture(d, "CadTriangle90Arc.png");
  Click(d, "Button1");
  // The row is built from the labels this Design produced.
  EXPECT_TRUE(ShapeRows().ends_with("三角圆弧:" + Text(d, "Label6") + "x" + Text(d, "Label8") +
                                    "x1/1 "));
  EXPECT_EQ(JudgeChainAndExtent(*app.SpecialShapes.back()), "");
  Choose(d, "RadioButton4");
  EXPECT_LT(HeldArc(d).Centre.X, 0);
  Type(d, "Edit6", "600");
  // Edit6 is set to 600 first, and the diameter is then refused at 499 and accepted from 500.
  Refusals(d, {{"Edit8", "499", "圆弧直径应大于两弧点间距离,请重新输入！"}, {"Edit8", "500", ""}});
  EXPECT_EQ(Enter(d, "Edit7"), "Edit8");
  EXPECT_EQ(Enter(d, "Edit8"), "Edit8");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton4"));
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) EXPECT_EQ(Text(d, e), "0") << e;
}

TEST_F(ArcEndDialogTest, ArchedTopRadiusOrHalfCircle) {
  TShapeDialog& d = Open<TCadRectangleChord>();
  EXPECT_EQ(d.windowTitle().toStdString(), "矩形圆弦辅助设计");
  EXPECT_TRUE(d.Checked("RadioButton4"));
  EXPECT_TRUE(d.Control("Edit8")->isEnabled());
  EXPECT_EQ(Text(d, "Edit8"), "800");
  DesignAndAdd(d, "1040", "840", "CadRectangleChord.png", "矩形圆弦:1040x840x1/1 ");
  // Area in square metres: 1.04 × 0.84 = 0.8736, shown as 0.87.
  EXPECT_EQ(Text(d, "Label24"), "0.87");
  Refusals(d, {{"Edit8", "450", "圆弧直径矩形长度,请重新输入！"}});
  EXPECT_EQ(Enter(d, "Edit7"), "Edit8");
  Choose(d, "RadioButton3");
  // The half-circle choice takes the radius out of the user's hands, so Edit8 and its spin are
  // disabled and the Enter chain stops at Edit7.
  EXPECT_FALSE(d.Control("Edit8")->isEnabled());
  EXPECT_FALSE(d.Control("SpinButton8")->isEnabled());
  EXPECT_EQ(Enter(d, "Edit7"), "Edit7");
  Click(d, "Button3");
  // Design writes the half-circle radius it used back into the disabled field.
  EXPECT_EQ(Text(d, "Edit8"), "500");
  Choose(d, "RadioButton2");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  // Clear zeroes the radius, and Edit8 stays disabled.
  EXPECT_EQ(Text(d, "Edit8"), "0");
  EXPECT_FALSE(d.Control("Edit8")->isEnabled());
}

TEST_F(ArcEndDialogTest, RoundEndsTakeHalfTheHeight) {
  TShapeDialog& d = Open<TCadRectangleTwoArc>();
  EXPECT_EQ(d.windowTitle().toStdString(), "圆头矩形辅助设计");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_EQ(Text(d, "Edit8"), "900");
  EXPECT_FALSE(d.Control("Edit8")->isEnabled());
  DesignAndAdd(d, "1840", "840", "CadRectangleTwoArc.png", "圆头矩形:1840x840x1/1 ");
  // After Design, Edit8 shows half of the 800 height.
  EXPECT_EQ(Text(d, "Edit8"), "400");
  // Hollow half circles: the outline keeps the length, the ends 200 apart.
  Choose(d, "RadioButton2");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1040");
  Choose(d, "RadioButton1");
  Choose(d, "RadioButton4");
  // RadioButton4 is the only choice here that makes the radius typeable.
  EXPECT_TRUE(d.Control("Edit8")->isEnabled());
  Type(d, "Edit6", "600");
  Type(d, "Edit7", "1000");
  // Refused because 400 is below the 1000 height typed in Edit7.
  Refusals(d, {{"Edit8", "400", "圆弧直径不应小于矩形高度,请重新输入！"}});
  EXPECT_EQ(Enter(d, "Edit7"), "Edit8");
  Click(d, "Button4");
  EXPECT_EQ(Text(d, "Edit8"), "0");
  // Clear keeps RadioButton4, so the zeroed field stays enabled.
  EXPECT_TRUE(d.Control("Edit8")->isEnabled());
}

TEST_F(ArcEndDialogTest, ArchedTopWithRoundedCorners) {
  TShapeDialog& d = Open<TCadRectangleArcAngleChord>();
  EXPECT_EQ(d.windowTitle().toStdString(), "双圆角矩形圆弦辅助设计");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_FALSE(d.Control("Edit8")->isEnabled());
  EXPECT_EQ(Text(d, "Edit9"), "30");
  // A half-circle top of 500 over sides of 800.
  DesignAndAdd(d, "1040", "1340", "CadRectangleArcAngleChord.png", "圆角矩形圆弦:1040x1340x1/1 ");
  EXPECT_EQ(Text(d, "Edit8"), "500");
  // Three arcs: the arched top and the two rounded corners.
  EXPECT_EQ(app.SpecialShapes.back()->Arcs.size(), 3u);
  EXPECT_EQ(Enter(d, "Edit7"), "Edit9");
  EXPECT_EQ(Enter(d, "Edit9"), "Edit9");
  Choose(d, "RadioButton4");
  EXPECT_TRUE(d.Control("Edit8")->isEnabled());
  // With Edit8 enabled, the chain goes from Edit9 to Edit8, where before it ended at Edit9.
  EXPECT_EQ(Enter(d, "Edit9"), "Edit8");
  // The last Edit9 value, 501, is never reset, so Clear is checked against it below.
  Refusals(d, {{"Edit8", "400", "圆弦直径不小于矩形长度,请重新输入！"},
               {"Edit8", "500", ""},
               {"Edit9", "501", "两圆角半径应小于矩形长度,请重新输入！"}});
  Choose(d, "RadioButton2");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton4"));
  EXPECT_EQ(Text(d, "Edit9"), "501");  // the corner radius stays
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) EXPECT_EQ(Text(d, e), "0") << e;
}

}  // namespace
}  // namespace vetrix::test
