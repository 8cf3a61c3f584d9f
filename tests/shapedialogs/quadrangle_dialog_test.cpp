// The general-quadrangle dialog on screen: defaults and Design, the ways and
// diagonals enabling their fields, the Enter chain, the grinding field, Clear
// with the quantity in Edit24, the quadrangle reaching the order and a crossed
// one kept out of it.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "shapedialogs/CadQuadrangle.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// Uses the fixture's default radioAt, unlike the polygon dialog.
class QuadrangleDialogTest : public OpenDialogFixture<TCadQuadrangle> {};

TEST_F(QuadrangleDialogTest, DefaultsDesignTheGlassAndReachTheOrder) {
  TCadQuadrangle& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("普通四边形辅助设计"));
  EXPECT_EQ(Text(d, "Edit24"), "1");
  EXPECT_EQ(Text(d, "Edit13"), "0");
  EXPECT_EQ(Text(d, "Edit10"), "1100");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1058.73");
  EXPECT_EQ(Text(d, "Label8"), "1239.85");
  EXPECT_EQ(Text(d, "Label24"), "1.31");
  SavePicture(d, "CadQuadrangle.png");
  // The quantity typed in Edit24 becomes the "x3" in the order row.
  Type(d, "Edit24", "3");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "普通四边形:1058.73x1239.85x3/1 ");  // the order holds sizes to 0.01 mm
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 4u);
}

TEST_F(QuadrangleDialogTest, WaysAndDiagonalsEnableTheirFieldsAndGuideEnter) {
  TCadQuadrangle& d = Open();
  EXPECT_TRUE(Enabled("Edit10"));
  EXPECT_FALSE(Enabled("Edit11"));
  EXPECT_FALSE(Enabled("Edit12"));
  // RadioButton4 moves entry from Edit10 to Edit11. Edit11 opens empty or 0, so Design is refused
  // with the zero-side message.
  ClickRadio("RadioButton4");
  EXPECT_FALSE(Enabled("SpinButton10"));
  EXPECT_TRUE(Enabled("Edit11"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "四边形的边长或对角线不能为0，请重新输入！");
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  // Enter walks Edit25, Edit24, Edit23, Edit6. From Edit9 it jumps to Edit11, and Edit11 keeps the
  // focus.
  EXPECT_EQ(enter("Edit25"), "Edit24");
  EXPECT_EQ(enter("Edit24"), "Edit23");
  EXPECT_EQ(enter("Edit23"), "Edit6");
  EXPECT_EQ(enter("Edit9"), "Edit11");
  EXPECT_EQ(enter("Edit11"), "Edit11");
  // RadioButton2 switches to the way with four sides and a diagonal. It turns off the side fields
  // and spin button of the first way, and turns on Edit12 to Edit16 and the diagonal radios.
  ClickRadio("RadioButton2");
  for (const char* n : {"Edit6", "SpinButton9", "Edit10", "Edit11"}) EXPECT_FALSE(Enabled(n)) << n;
  for (const char* n : {"Edit12", "SpinButton13", "Edit16", "RadioButton3", "RadioButton4"})
    EXPECT_TRUE(Enabled(n)) << n;
  EXPECT_EQ(enter("Edit23"), "Edit12");
  EXPECT_EQ(enter("Edit13"), "Edit14");
  EXPECT_EQ(enter("Edit16"), "Edit16");
  // Sides of 1000, 1200, 900 and 1100 with a 1573.99 diagonal design to 1058.72 in Label6. That is
  // one hundredth under the default's 1058.73, so the diagonal way builds nearly the same
  // quadrangle.
  for (auto [e, v] : {std::pair{"Edit12", "1000"}, {"Edit13", "1200"}, {"Edit14", "900"},
                      {"Edit15", "1100"}, {"Edit16", "1573.99"}})
    Type(d, e, v);
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1058.72");
}

TEST_F(QuadrangleDialogTest, GrindingTakesALeadingMinusAndClearEmptiesEveryField) {
  TCadQuadrangle& d = Open();
  // A minus is taken only in front; the trailing one is dropped. Stepping down from empty gives
  // -0.5, which is a half-millimetre step below zero.
  Type(d, "Edit23", "-5-");
  EXPECT_EQ(Text(d, "Edit23"), "-5");
  EditOf(d, "Edit23")->clear();
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "-0.5");
  Type(d, "Edit24", "4");
  // Hiding and showing the dialog keeps the quantity. Only Clear puts it back to 1.
  d.hide();
  d.show();  // a new show keeps the quantity
  EXPECT_EQ(Text(d, "Edit24"), "4");
  ClickRadio("RadioButton2");
  Click(d, "Button4");
  EXPECT_EQ(Text(d, "Edit24"), "1");
  EXPECT_EQ(Text(d, "Edit23"), "0");
  for (const char* e : {"Edit6", "Edit10", "Edit13", "Edit16"}) EXPECT_EQ(Text(d, e), "0") << e;
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "四边形的边长或对角线不能为0，请重新输入！");
}

TEST_F(QuadrangleDialogTest, ACrossedQuadrangleIsRefusedAndAddsNothing) {
  TCadQuadrangle& d = Open();
  // (0,0) -> (1668.1,0) -> (32.5,572.6) -> (694.1,978.9): the right side
  // crosses the left one at (331.8, 467.8).
  ClickRadio("RadioButton2");
  // These side and diagonal values put the top corners so that the right side crosses the left
  // one. Design refuses them and leaves Label6 at 0, and Add puts nothing in the order.
  for (auto [e, v] : {std::pair{"Edit12", "1668.1"}, {"Edit13", "1200"}, {"Edit14", "1732.9"},
                      {"Edit15", "573.5"}, {"Edit16", "1380.9"}})
    Type(d, e, v);
  // Emptying the messages first makes LastMessage come only from this Design click.
  services.Clear();
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "图形的边线相互交叉，请重新输入！");
  EXPECT_EQ(Text(d, "Label6"), "0");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "");
  EXPECT_TRUE(app.SpecialShapes.empty());
  // The same sides with the top corners the other way round go in.
  Type(d, "Edit15", "1380.9");
  Type(d, "Edit16", "573.5");
  services.Clear();
  Click(d, "Button1");
  EXPECT_EQ(services.LastMessage(), "");
  EXPECT_EQ(app.SpecialShapes.size(), 1u);
}

}  // namespace
}  // namespace vetrix::test
