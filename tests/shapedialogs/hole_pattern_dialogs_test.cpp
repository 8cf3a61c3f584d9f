// The hole-pattern dialogs on screen: the default holes designed with the
// break-off edges written back (the edge fields never typed), the Enter chains,
// the corners switched off, a hole off the glass, Clear, and the holes reaching
// the order.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "shapedialogs/CadHolePatterns.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class HolePatternDialogTest : public OpenDialogFixture<TShapeDialog> {
 protected:
  std::string Edges() {
    std::string s;
    for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"})
      s += (s.empty() ? "" : " ") + Text(*dialog, e);
    return s;
  }
};

TEST_F(HolePatternDialogTest, GridHolesDesignTheirEdgesAndReachTheOrder) {
  auto& d = Open<TCadHolesPosition>();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("多圆定位"));
  EXPECT_EQ(d.focusWidget(), d.Control("StringGrid1"));
  EXPECT_EQ(Edges(), "0 0 0 0");
  for (const char* n : {"Edit1", "Edit4", "SpinButton3", "CheckBox1", "Edit5"})
    EXPECT_FALSE(Enabled(n)) << n;
  EXPECT_EQ(Text(d, "Edit23"), "10");
  EXPECT_EQ(Text(d, "Label22"), "边框磨边");
  Click(d, "Button3");
  EXPECT_EQ(Edges(), "105 205 405 305");  // left, top, right, bottom
  EXPECT_EQ(Text(d, "Label6"), "2010");
  EXPECT_EQ(Text(d, "Label8"), "1810");
  SavePicture(d, "CadHolesPosition.png");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "多圆定位:2010x1810x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Circles.size(), 5u);

  EXPECT_EQ(Enter("Edit23"), "Edit6");
  EXPECT_EQ(Enter("Edit7"), "StringGrid1");
  services.beeps = 0;
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  EXPECT_EQ(services.beeps, 1);
  EditOf(d, "Edit23")->setText("0.5");
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "0");
  // Cleared: no hole, nothing said, no edges.
  const size_t messages = services.Messages().size();
  Click(d, "Button4");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.Messages().size(), messages);
  EXPECT_EQ(Edges(), "0 0 0 0");
  EXPECT_EQ(Text(d, "Label6"), "0");
}

TEST_F(HolePatternDialogTest, FourHolesFollowTheirCornersAndStayOnTheGlass) {
  auto& d = Open<TCadHole4Position>();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("点式定位"));
  EXPECT_EQ(Text(d, "Edit23"), "0");
  EXPECT_FALSE(Enabled("Edit2"));
  Click(d, "Button3");
  EXPECT_EQ(Edges(), "280 280 180 280");
  EXPECT_EQ(Text(d, "Label6"), "2000");
  EXPECT_EQ(Text(d, "Label8"), "1500");
  SavePicture(d, "CadHole4Position.png");

  EXPECT_EQ(Enter("Edit7"), "Edit10");
  EXPECT_EQ(Enter("Edit10"), "Edit8");
  EXPECT_EQ(Enter("Edit9"), "Edit11");
  QTest::mouseClick(qobject_cast<QCheckBox*>(d.Control("CheckBox3")), Qt::LeftButton, {},
                    QPoint(8, 10));
  EXPECT_FALSE(d.Checked("CheckBox3"));
  EXPECT_FALSE(Enabled("Edit11"));
  EXPECT_FALSE(Enabled("SpinButton12"));
  EXPECT_EQ(Enter("Edit9"), "Edit9");

  // A hole reaching past the glass is refused and leaves no edges.
  Type(d, "Edit17", "10");
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "定位圆超出玻璃范围!");
  EXPECT_EQ(Edges(), "0 0 0 0");
  Type(d, "Edit17", "300");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "点式定位:2000x1500x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Circles.size(), 3u);

  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("CheckBox3"));
  EXPECT_TRUE(Enabled("Edit11"));
  EXPECT_EQ(Text(d, "Edit10"), "0");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "定位圆半径应大于0!");
}

}  // namespace
}  // namespace vetrix::test
