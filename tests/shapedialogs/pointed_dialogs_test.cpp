// The rhombus, gable and right-angled pentagon dialogs on screen: defaults and
// Design, the order with a closed outline, the Enter chain's end, Clear; the
// rhombus inset by a negative grinding allowance.
#include <gtest/gtest.h>

#include <cmath>

#include "shapebuild/OutlineJudge.h"
#include "shapedialogs/CadAngle90_5Side.h"
#include "shapedialogs/CadArris.h"
#include "shapedialogs/CadRectangleTriangle.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class PointedDialogTest : public DialogFixture {
 protected:
  TShapeDialog& Open(int which) {
    switch (which) {
      case 0: dialog = std::make_unique<TCadArris>(context); break;
      case 1: dialog = std::make_unique<TCadRectangleTriangle>(context); break;
      default: dialog = std::make_unique<TCadAngle90_5Side>(context); break;
    }
    dialog->show();
    return *dialog;
  }
  std::string Enter(TShapeDialog& d, const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  }
  std::unique_ptr<TShapeDialog> dialog;
};

struct DialogCase {
  const char* formName;
  const char* title;
  const char* lastField;  // the end of the Enter chain
  const char* length;
  const char* width;
  const char* area;
  const char* row;  // the order's newest shape row
  const char* picture;
  const char* clearedMessage;  // what Design says after Clear
};

constexpr DialogCase kCases[] = {
    {"CadArris", "棱形辅助设计", "Edit7", "1040", "840", "0.87", "棱形:1040x840x1/1 ",
     "CadArris.png", "对角线应大于0，请重新输入！"},
    {"CadRectangleTriangle", "矩形三角辅助设计", "Edit9", "1040", "1240", "1.29",
     "矩形三角:1040x1240x1/2 ", "CadRectangleTriangle.png", "矩形边长应大于0，请重新输入！"},
    {"CadAngle90_5Side", "直角5边形设计", "Edit10", "1040", "940", "0.98",
     "直角5边:1040x940x1/3 ", "CadAngle90_5Side.png", "底边长应大于0，请重新输入！"},
};

TEST_F(PointedDialogTest, DefaultsDesignTheGlassAndAddAClosedOutlineToTheOrder) {
  for (int i = 0; i < 3; ++i) {
    const DialogCase& c = kCases[i];
    SCOPED_TRACE(c.formName);
    TShapeDialog& d = Open(i);
    EXPECT_EQ(d.objectName().toStdString(), c.formName);
    EXPECT_EQ(d.windowTitle().toStdString(), c.title);
    EXPECT_EQ(Text(d, "Edit6"), "1000");
    EXPECT_EQ(Text(d, "Edit1"), "20");
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Label6"), c.length);
    EXPECT_EQ(Text(d, "Label8"), c.width);
    EXPECT_EQ(Text(d, "Label24"), c.area);
    SavePicture(d, c.picture);
    Click(d, "Button1");
    const std::string rows = ShapeRows();
    EXPECT_TRUE(rows.ends_with(c.row)) << rows;
    ASSERT_FALSE(app.SpecialShapes.empty());
    EXPECT_EQ(JudgeChainAndExtent(*app.SpecialShapes.back()), "");
    // The chain ends in the last shape field.
    EXPECT_EQ(Enter(d, "Edit23"), "Edit6");
    EXPECT_EQ(Enter(d, "Edit6"), "Edit7");
    EXPECT_EQ(Enter(d, c.lastField), c.lastField);
    // Clear zeroes the shape, and Design then refuses it.
    Click(d, "Button4");
    EXPECT_EQ(Text(d, "Edit6"), "0");
    EXPECT_EQ(Text(d, c.lastField), "0");
    EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
    Click(d, "Button3");
    EXPECT_EQ(services.LastMessage(), c.clearedMessage);
    EXPECT_EQ(Text(d, "Label6"), "0");
  }
}

TEST_F(PointedDialogTest, AnApexFootOutsideTheBaseIsRefused) {
  for (int i = 1; i < 3; ++i) {
    TShapeDialog& d = Open(i);
    const char* foot = i == 1 ? "Edit8" : "Edit9";
    for (const char* typed : {"1000", "0"}) {
      services.Clear();
      Type(d, foot, typed);
      Click(d, "Button3");
      ASSERT_EQ(services.Messages().size(), 1u) << typed;
      EXPECT_EQ(services.Messages()[0].title, i == 1 ? "三角形有效性检查" : "顶点有效性检查");
    }
  }
}

// "-5" grinds the rhombus as "5" does: every side 5 mm out, about its middle,
// which lies 200 x 500 / hypot(200, 500) from each side; no allowance leaves
// it without glass.
TEST_F(PointedDialogTest, ANegativeAllowanceInsetsTheRhombus) {
  TShapeDialog& d = Open(0);
  Type(d, "Edit6", "400");
  Type(d, "Edit7", "1000");  // 200,000 mm² of glass as typed
  const double middle = 200.0 * 500 / std::hypot(200.0, 500.0);
  for (const char* g : {"-5", "-186"}) {
    SCOPED_TRACE(g);
    Type(d, "Edit23", g);
    services.Clear();
    const size_t before = app.SpecialShapes.size();
    Click(d, "Button1");
    EXPECT_TRUE(services.Messages().empty()) << services.LastMessage();
    ASSERT_EQ(app.SpecialShapes.size(), before + 1);
    const TBrimlight_Shape& o = *app.SpecialShapes.back();
    ASSERT_EQ(o.Lines.size(), 4u);
    double twice = 0;
    for (const TLine_Record& l : o.Lines)
      twice += l.StartPoint.X * l.EndPoint.Y - l.EndPoint.X * l.StartPoint.Y;
    const double size = -std::stod(g);
    EXPECT_NEAR(std::fabs(twice) / 2, 200000 * std::pow(1 + size / middle, 2), 2);
  }
}

}  // namespace
}  // namespace vetrix::test
