// Vetrix.ini and Machine.ini through the real input window: read into the
// controls at start, written from them at the end, the radio-group rule, and
// the defaults button of the optimisation page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "UiFixture.h"
#include "app/Application.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/qt/FormLayout.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

bool Checked(TDataInput* w, const char* name) { return w->Control<QRadioButton>(name)->isChecked(); }

TEST(SettingsFiles, RadioGroupsFollowTheLastTrueKeyAndSurviveARestart) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  ASSERT_TRUE(WriteTextLines(f.Home() / "Vetrix.ini",
                                {"[程序参数]", "旧键=中文值", "长边切割优先=1", "短边切割优先=1",
                                 "最大边料优先=0", "1个每页=0", "2个每页=0", "4个每页=0", "6个每页=0",
                                 "12个每页=0", "无材质方向=0", "有材质方向=0", "方向可设定=1",
                                 "选用切割机器=4", "优化时间限制=25"}));
  ASSERT_TRUE(WriteTextLines(f.Home() / "Machine.ini", {"[程序参数]", "机器码编号=4001", "切割又向=0"}));
  {
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    // Two true keys of one group: the later one is checked.
    EXPECT_TRUE(Checked(w, "RadioButton6"));
    EXPECT_FALSE(Checked(w, "RadioButton5"));
    EXPECT_FALSE(Checked(w, "RadioButton20"));
    // A group whose keys are all false shows none checked.
    for (const char* n : {"RadioButton11", "RadioButton12", "RadioButton13", "RadioButton44", "RadioButton27"})
      EXPECT_FALSE(Checked(w, n)) << n;
    // The rotation choice is the new work sheet's, whatever the file holds.
    EXPECT_TRUE(Checked(w, "RadioButton24"));
    EXPECT_FALSE(Checked(w, "RadioButton26"));
    EXPECT_EQ(w->Control<QLineEdit>("Edit8")->text(), "25");
    EXPECT_EQ(App().Machine.MachineType, 4);
    EXPECT_EQ(w->Control<QComboBox>("ComboBox10")->currentIndex(), 4);
    EXPECT_EQ(App().Machine.MachineFileCounter, 0);
    EXPECT_TRUE(App().Machine.TwoWayCutting);

    // The defaults button: the optimisation page resets, the machine stays.
    w->Control<QLineEdit>("Edit12")->setText("80");
    w->Control<QPushButton>("Button2")->click();
    EXPECT_TRUE(Checked(w, "RadioButton20"));
    EXPECT_TRUE(Checked(w, "RadioButton24"));
    EXPECT_TRUE(Checked(w, "RadioButton19"));
    EXPECT_EQ(w->Control<QLineEdit>("Edit8")->text(), "30");
    EXPECT_EQ(w->Control<QLineEdit>("Edit12")->text(), "0");
    EXPECT_EQ(w->Control<QLineEdit>("Edit13")->text(), "100");
    EXPECT_EQ(App().Machine.MachineFileCounter, 1);
    EXPECT_EQ(App().Machine.MachineType, 4);
    EXPECT_EQ(w->Control<QComboBox>("ComboBox10")->currentIndex(), 4);
    CheckRadio(w->Control<QRadioButton>("RadioButton26"));
    App().WorkSheet.Modified = false;
  }
  // Written at the end: unknown and Chinese keys kept, the machine as its code.
  TIniFile ini(f.Home() / "Vetrix.ini");
  const auto s = TIniFile::kProgramSection;
  EXPECT_EQ(ini.ReadString(s, "旧键", ""), "中文值");
  EXPECT_EQ(ini.ReadString(s, "选用切割机器", ""), "4");
  EXPECT_EQ(ini.ReadString(s, "无材质方向", ""), "0");
  EXPECT_EQ(ini.ReadString(s, "有材质方向", ""), "0");
  EXPECT_EQ(ini.ReadString(s, "优化时间限制", ""), "30");
  TIniFile machine(f.Home() / "Machine.ini");
  EXPECT_EQ(machine.ReadString(s, "机器码编号", ""), "1");
  EXPECT_EQ(machine.ReadString(s, "插补最小距离", ""), "0.5");
  {
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    EXPECT_TRUE(Checked(w, "RadioButton24"));
    EXPECT_FALSE(Checked(w, "RadioButton26"));
    EXPECT_EQ(App().OptimiseSettings.RotationMode, 0);
    EXPECT_EQ(App().Machine.MachineType, 4);
    App().WorkSheet.Modified = false;
  }
}

TEST(SettingsFiles, FreshInstallationAndTheToleranceBox) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  std::filesystem::remove(f.Home() / "Vetrix.ini");
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  EXPECT_EQ(w->Control<QLineEdit>("Edit8")->text(), "10");
  for (const char* n : {"RadioButton13", "RadioButton14", "RadioButton17", "RadioButton19", "RadioButton21",
                        "RadioButton24", "RadioButton30"})
    EXPECT_TRUE(Checked(w, n)) << n;
  EXPECT_EQ(App().Machine.MachineType, 10001);
  EXPECT_EQ(w->Control<QComboBox>("ComboBox10")->currentIndex(), 1);
  EXPECT_EQ(w->Control<QComboBox>("ComboBox10")->currentText(), "Bottero");

  // The tolerance box enables its edits while ticked.
  auto* box = w->Control<QCheckBox>("CheckBox6");
  SetChecked(box, true);
  EXPECT_TRUE(w->Control("Edit6")->isEnabled());
  EXPECT_TRUE(App().OptimiseSettings.ToleranceOn);
  SetChecked(box, false);
  EXPECT_FALSE(w->Control("Edit7")->isEnabled());
  EXPECT_FALSE(App().OptimiseSettings.ToleranceOn);
  App().WorkSheet.Modified = false;
}

}  // namespace
}  // namespace vetrix
