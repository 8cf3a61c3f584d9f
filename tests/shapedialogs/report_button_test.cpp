// The report button of the shape dialogs stays hidden; its handler is the
// builder's report, which hands the shape's combination to the design page.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "shapedialogs/CadCircle.h"
#include "shapedialogs/CadTriangle.h"
#include "shapedialogs/DialogFixture.h"
#include "shapes/Combin_Shape.h"

namespace vetrix::test {
namespace {

class ReportButtonTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    context.showDesignPage = [this](TCombin_Shape& c, int code) {
      codes.push_back(code);
      ids.push_back(Combin_MaxMemberId(c));
      if (TCircle* circle = Combin_FindCircle(c, 1)) radius = circle->Radius;
      if (Combin_FindTriangle(c, 1)) ++triangles;
    };
  }
  std::vector<int> codes, ids;
  double radius = 0;
  int triangles = 0;
};

TEST_F(ReportButtonTest, HiddenAndHandsTheDesignedShapeToTheDesignPage) {
  TCadCircle circle(context);
  circle.show();
  CheckRadio(qobject_cast<QRadioButton*>(circle.Control("RadioButton1")));
  auto* report = qobject_cast<QPushButton*>(circle.Control("Button7"));
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(report->isVisible());
  Type(circle, "Edit9", "600");
  report->click();  // a user cannot reach it; its handler still does what it says
  EXPECT_EQ(codes, std::vector<int>{2});
  EXPECT_EQ(ids, std::vector<int>{1});
  EXPECT_EQ(radius, 600);
  // The shape is still the dialog's: adding it to the order goes on as before.
  Click(circle, "Button1");
  EXPECT_EQ(ShapeRows(), "圆:1240x1240x1/1 ");

  TCadTriangle triangle(context);
  triangle.show();
  qobject_cast<QPushButton*>(triangle.Control("Button7"))->click();
  EXPECT_EQ(codes, (std::vector<int>{2, 14}));
  EXPECT_EQ(triangles, 1);

  // A refused design shows nothing.
  Type(circle, "Edit9", "0");
  report->click();
  EXPECT_EQ(codes.size(), 2u);
}

}  // namespace
}  // namespace vetrix::test
