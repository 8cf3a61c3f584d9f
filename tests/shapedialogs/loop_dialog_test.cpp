// The ring dialog on screen: defaults and Design, the full ring, the Enter
// chain, the grinding and radius steps, Clear, and the ring reaching the order.
#include <gtest/gtest.h>

#include "shapedialogs/CadLoop.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class LoopDialogTest : public OpenDialogFixture<TCadLoop> {};

TEST_F(LoopDialogTest, DefaultsAndTheFullRingDesignTheirGlassAndReachTheOrder) {
  TCadLoop& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("圆环辅助设计"));
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1040");
  EXPECT_EQ(Text(d, "Label8"), "347.18");
  EXPECT_EQ(Text(d, "Label24"), "0.36");
  SavePicture(d, "CadLoop.png");
  Click(d, "Button1");
  // The full ring, as its library button opens it.
  EditOf(d, "Edit8")->setText("360");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "2040");
  EXPECT_EQ(Text(d, "Label8"), "2040");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "部分环:1040x347.18x1/1 部分环:2040x2040x1/2 ");
  ASSERT_EQ(app.SpecialShapes.size(), 2u);
  EXPECT_EQ(app.SpecialShapes[0]->Arcs.size(), 2u);
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 2u);
  EXPECT_EQ(app.SpecialShapes[1]->Circles.size(), 2u);
}

TEST_F(LoopDialogTest, EnterStepsAndClear) {
  TCadLoop& d = Open();
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  EXPECT_EQ(enter("Edit23"), "Edit6");
  EXPECT_EQ(enter("Edit7"), "Edit8");
  EXPECT_EQ(enter("Edit8"), "Edit8");
  Type(d, "Edit23", "0");
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "-0.5");
  EditOf(d, "Edit6")->setText("0.5");
  Spin(d, "SpinButton6", false);
  EXPECT_EQ(Text(d, "Edit6"), "0");
  Click(d, "Button4");
  EXPECT_EQ(Text(d, "Edit7"), "0");
  EXPECT_EQ(Text(d, "Edit13"), "1");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "外圆半径不能为0，请重新输入！");
}

}  // namespace
}  // namespace vetrix::test
