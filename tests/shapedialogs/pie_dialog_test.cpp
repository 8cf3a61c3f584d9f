// The sector dialog on screen: defaults and Design, the single sector laid
// along whatever direction was chosen, the fan reaching the order, the angle
// and chord ways enabling their fields and guiding Enter, the grinding field
// and Clear after a chosen direction.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "shapedialogs/CadPie.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class PieDialogTest : public DialogFixture {
 protected:
  TCadPie& Open() {
    dialog = std::make_unique<TCadPie>(context);
    dialog->show();
    return *dialog;
  }
  void ClickRadio(const char* name) {
    QTest::mouseClick(qobject_cast<QRadioButton*>(dialog->Control(name)), Qt::LeftButton, {},
                      QPoint(8, 10));
  }
  bool Enabled(const char* name) { return dialog->Control(name)->isEnabled(); }
  std::string Enter(const char* from) {
    QLineEdit* e = EditOf(*dialog, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return dialog->focusWidget()->objectName().toStdString();
  }
  std::unique_ptr<TCadPie> dialog;
};

TEST_F(PieDialogTest, DefaultsTheSingleSectorAndTheFanReachTheOrder) {
  TCadPie& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("扇形辅助设计"));
  for (auto [name, value] : {std::pair{"Edit6", "1000"}, {"Edit7", "30"}, {"Edit8", "0"},
                             {"Edit21", "1"}, {"Edit22", "0"}, {"Edit23", "0"}, {"Edit1", "20"},
                             {"Label24", ""}})
    EXPECT_EQ(Text(d, name), value) << name;
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_TRUE(Enabled("Edit7"));
  EXPECT_FALSE(Enabled("Edit8"));
  // One sector with the fan chosen: Design shows it laid along.
  ClickRadio("RadioButton5");
  Click(d, "Button3");
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_FALSE(d.Checked("RadioButton5"));
  EXPECT_EQ(Text(d, "Label6"), "1040");
  EXPECT_EQ(Text(d, "Label8"), "540");
  EXPECT_EQ(Text(d, "Label24"), "0.56");
  Click(d, "Button1");
  // Two quarters fanned round one centre, 20 apart.
  Type(d, "Edit7", "90");
  Type(d, "Edit21", "2");
  Type(d, "Edit22", "20");
  ClickRadio("RadioButton5");
  Click(d, "Button3");
  EXPECT_TRUE(d.Checked("RadioButton5"));
  EXPECT_EQ(Text(d, "Label6"), "2060");
  EXPECT_EQ(Text(d, "Label8"), "1040");
  SavePicture(d, "CadPie.png");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "扇形:1040x540x1/1 扇形:2060x1040x1/2 ");
  ASSERT_EQ(app.SpecialShapes.size(), 2u);
  EXPECT_EQ(app.SpecialShapes[1]->Arcs.size(), 2u);
  EXPECT_EQ(app.SpecialShapes[1]->Lines.size(), 4u);
}

TEST_F(PieDialogTest, WaysEnableTheirFieldsAndGuideEnter) {
  TCadPie& d = Open();
  EXPECT_EQ(Enter("Edit23"), "Edit6");
  EXPECT_EQ(Enter("Edit6"), "Edit7");
  EXPECT_EQ(Enter("Edit7"), "Edit21");
  EXPECT_EQ(Enter("Edit21"), "Edit22");
  EXPECT_EQ(Enter("Edit22"), "Edit22");
  ClickRadio("RadioButton2");
  EXPECT_FALSE(Enabled("Edit7"));
  EXPECT_FALSE(Enabled("SpinButton7"));
  EXPECT_TRUE(Enabled("Edit8"));
  EXPECT_EQ(Enter("Edit6"), "Edit8");
  EXPECT_EQ(Enter("Edit8"), "Edit21");
  Type(d, "Edit8", "2001");
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "弦宽不能大于直径，请重新输入！");
  EditOf(d, "Edit8")->setText("1500");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1165");
  EXPECT_EQ(Text(d, "Label8"), "1040");
}

TEST_F(PieDialogTest, GrindingTakesNoSignAndClearRestoresTheWays) {
  TCadPie& d = Open();
  services.beeps = 0;
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  EXPECT_EQ(services.beeps, 1);
  EditOf(d, "Edit23")->setText("0.5");
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "0");
  ClickRadio("RadioButton4");
  ClickRadio("RadioButton2");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_TRUE(Enabled("Edit7"));
  EXPECT_EQ(Text(d, "Edit7"), "0");
  EXPECT_EQ(Text(d, "Edit21"), "1");
  EXPECT_EQ(Text(d, "Label24"), "0");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "半径不能为0，请重新输入！");
}

}  // namespace
}  // namespace vetrix::test
