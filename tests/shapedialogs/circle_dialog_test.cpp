// The circle dialog on screen: defaults, keys and spins of its fields, the
// Enter chain through its two modes, Clear, the order hand-over and a picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "shapedialogs/CadCircle.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class CircleDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    dialog = std::make_unique<TCadCircle>(context);
    dialog->show();
    // The library button checks the radius mode after showing the dialog.
    CheckRadio(qobject_cast<QRadioButton*>(dialog->Control("RadioButton1")));
  }
  TCadCircle& d() { return *dialog; }
  std::unique_ptr<TCadCircle> dialog;
};

TEST_F(CircleDialogTest, ShowsItsDefaultsAndDesignsTheGlassThenAddsItToTheOrder) {
  EXPECT_EQ(d().windowTitle(), QString::fromUtf8("圆辅助设计"));
  EXPECT_EQ(Text(d(), "Edit9"), "1000");
  EXPECT_EQ(Text(d(), "Edit10"), "1000");
  EXPECT_EQ(Text(d(), "Edit1"), "20");
  EXPECT_EQ(Text(d(), "Edit7"), "1");
  EXPECT_EQ(Text(d(), "CheckBox1"), "四边掰边一致");
  EXPECT_FALSE(d().Control("Button7")->isVisible());
  EditOf(d(), "Edit6")->setText(QString::fromUtf8("华东"));  // typed through an input method
  Click(d(), "Button3");
  EXPECT_EQ(Text(d(), "Label6"), "2040");
  EXPECT_EQ(Text(d(), "Label8"), "2040");
  EXPECT_EQ(Text(d(), "Label24"), "4.16");
  // The red circle fills the square picture centred in the preview box.
  const QImage& picture = d().Picture();
  EXPECT_EQ(picture.size(), QSize(200, 200));
  EXPECT_EQ(d().Control("Image1")->geometry(), QRect(100, 112, 200, 200));
  EXPECT_EQ(picture.pixelColor(100, 100), QColor(Qt::white));
  int red = 0;
  for (int x = 0; x < 200; ++x) red += picture.pixelColor(x, 100) == QColor(Qt::red);
  EXPECT_GE(red, 2);
  SavePicture(d(), "CadCircle.png");

  Click(d(), "Button1");
  ASSERT_EQ(services.records.size(), 1u);
  EXPECT_EQ(services.records[0].text, "将异形加入订单,继续进行？");
  EXPECT_EQ(ShapeRows(), "圆:2040x2040x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->CustomerName, "华东");
  EXPECT_EQ(app.SpecialShapes[0]->Circles.size(), 1u);
  // The dialog stays open with its fields.
  EXPECT_TRUE(d().isVisible());
  EXPECT_EQ(Text(d(), "Edit9"), "1000");
}

TEST_F(CircleDialogTest, KeyFiltersAndSpinsFollowTheFieldKinds) {
  struct Case {
    const char* edit;
    const char* keys;
    const char* text;
    int beeps;
  } typed[] = {
      {"Edit9", "1.2.3", "1.23", 0},  // a second "." is dropped silently
      {"Edit9", "-5", "5", 1},        // no sign in a length
      {"Edit7", "2.5", "25", 1},      // no "." in the quantity
      {"Edit8", "-1.5", "-1.5", 0},   // the grinding takes a sign first
      {"Edit8", "5-", "5", 0},        // a late "-" is dropped silently
      {"Edit1", "1x", "1", 1},        // letters beep
  };
  for (const auto& c : typed) {
    services.beeps = 0;
    Type(d(), c.edit, c.keys);
    EXPECT_EQ(Text(d(), c.edit), c.text) << c.edit << " " << c.keys;
    EXPECT_EQ(services.beeps, c.beeps) << c.edit << " " << c.keys;
  }
  struct Step {
    const char* edit;
    const char* spin;
    const char* before;
    bool up;
    const char* after;
  } steps[] = {
      {"Edit1", "SpinButton1", "0.5", false, "0"},    {"Edit1", "SpinButton1", "20", true, "21"},
      {"Edit7", "SpinButton7", "0", false, "0"},      {"Edit7", "SpinButton7", "1", true, "2"},
      {"Edit8", "SpinButton8", "0", false, "-0.5"},   {"Edit8", "SpinButton8", "0", true, "0.5"},
      {"Edit9", "SpinButton9", "0.5", false, "0"},
  };
  for (const auto& s : steps) {
    EditOf(d(), s.edit)->setText(s.before);
    Spin(d(), s.spin, s.up);
    EXPECT_EQ(Text(d(), s.edit), s.after) << s.edit << " " << s.before;
  }
  // The point fields: Down never goes below 0, although "-5" can be typed.
  CheckRadio(qobject_cast<QRadioButton*>(d().Control("RadioButton4")));
  Type(d(), "Edit11", "-5");
  EXPECT_EQ(Text(d(), "Edit11"), "-5");
  Spin(d(), "SpinButton11", false);
  EXPECT_EQ(Text(d(), "Edit11"), "0");
  // The edges step strictly: a lone "." stops the step with a message and stays.
  services.Clear();
  EditOf(d(), "Edit2")->setText(".");
  Spin(d(), "SpinButton2", true);
  EXPECT_EQ(Text(d(), "Edit2"), ".");
  EXPECT_EQ(services.Messages().size(), 1u);
}

TEST_F(CircleDialogTest, EnterWalksTheChainOfTheCheckedMode) {
  auto focusAfterEnter = [&](const char* from) {
    QLineEdit* e = EditOf(d(), from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d().focusWidget() ? d().focusWidget()->objectName().toStdString() : std::string();
  };
  const char* chain[][2] = {{"Edit1", "Edit2"}, {"Edit2", "Edit3"}, {"Edit3", "Edit4"},
                            {"Edit4", "Edit6"}, {"Edit6", "Edit7"}, {"Edit7", "Edit8"},
                            {"Edit8", "Edit9"}};
  for (const auto& step : chain) EXPECT_EQ(focusAfterEnter(step[0]), step[1]) << step[0];
  EXPECT_EQ(focusAfterEnter("Edit9"), "Edit9");  // the last field of the mode
  EXPECT_EQ(Text(d(), "Label6"), "0");           // Enter never designs

  QTest::mouseClick(qobject_cast<QRadioButton*>(d().Control("RadioButton4")), Qt::LeftButton,
                    {}, QPoint(8, 14));
  ASSERT_TRUE(d().Checked("RadioButton4"));
  for (const char* off : {"RadioButton1", "RadioButton2", "Edit9", "Edit10", "SpinButton9"})
    EXPECT_FALSE(d().Control(off)->isEnabled()) << off;
  for (const char* on : {"Edit11", "Edit16", "SpinButton11"})
    EXPECT_TRUE(d().Control(on)->isEnabled()) << on;
  EXPECT_EQ(focusAfterEnter("Edit8"), "Edit11");
  EXPECT_EQ(focusAfterEnter("Edit15"), "Edit16");
  EXPECT_EQ(focusAfterEnter("Edit5"), "Edit6");
}

TEST_F(CircleDialogTest, ClearReturnsToTheRadiusModeWithRadiusZero) {
  Click(d(), "Button3");
  const QImage before = d().Picture();
  CheckRadio(qobject_cast<QRadioButton*>(d().Control("RadioButton4")));
  EditOf(d(), "Edit10")->setText("700");
  SetChecked(qobject_cast<QCheckBox*>(d().Control("CheckBox1")), true);
  Click(d(), "Button4");
  EXPECT_TRUE(d().Checked("RadioButton3"));
  EXPECT_TRUE(d().Checked("RadioButton1"));
  EXPECT_FALSE(d().Checked("CheckBox1"));
  EXPECT_TRUE(d().Control("Edit1")->isEnabled());
  EXPECT_EQ(Text(d(), "Edit9"), "0");
  EXPECT_EQ(Text(d(), "Edit10"), "700");  // the diameter keeps its text
  EXPECT_EQ(Text(d(), "Edit1"), "0");
  EXPECT_EQ(Text(d(), "Label6"), "0");
  EXPECT_EQ(d().focusWidget(), d().Control("Edit9"));
  EXPECT_EQ(d().Picture(), before);  // the preview stays
  Click(d(), "Button3");
  EXPECT_EQ(services.LastMessage(), "半径或直径不能为0，请重新输入！");
}

TEST_F(CircleDialogTest, AllEdgesAlikeCopiesTheCommonEdgeAndLocksTheFour) {
  QTest::mouseClick(qobject_cast<QCheckBox*>(d().Control("CheckBox1")), Qt::LeftButton, {},
                    QPoint(6, 12));
  ASSERT_TRUE(d().Checked("CheckBox1"));
  EXPECT_EQ(Text(d(), "Edit1"), "20");  // checking copies nothing by itself
  Type(d(), "Edit5", "15");
  for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
    EXPECT_EQ(Text(d(), e), "15") << e;
    EXPECT_FALSE(d().Control(e)->isEnabled()) << e;
  }
  EXPECT_TRUE(d().Control("Edit5")->isEnabled());
}

TEST_F(CircleDialogTest, ClosingShowsTheInputWindowAndFreesNothing) {
  Click(d(), "Button2");
  EXPECT_FALSE(d().isVisible());
  EXPECT_EQ(inputShown, 1);
  EXPECT_NE(d().Builder(), nullptr);
}

}  // namespace
}  // namespace vetrix::test
