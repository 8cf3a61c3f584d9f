#include <gtest/gtest.h>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "platform/IniFile.h"
#include "platform/SettingsFileOwner.h"

namespace vetrix {
namespace {

constexpr std::string_view kSection = TIniFile::kProgramSection;

// A window holding three values of a settings file, written as the program
// writes numbers: 10.0 read is 10 written. An editor saves the file while the
// window is open; the operator changes one value in the window. At the exit
// the editor's values stand where the operator changed nothing, whatever
// form the file gave them, its comment stays, and the operator's change is
// written onto the editor's file.
TEST(SettingsFileOwner, AnEditorsSaveWhileTheWindowIsOpenStandsBesideTheOperatorsChange) {
  test::TempFolder tmp;
  const auto file = tmp / "Machine.ini";
  test::WriteBytes(file, "[程序参数]\r\nSpeed=15000\r\nLimit=10.0\r\nWidth=30\r\n");
  TIniFile ini(file, {"Speed", "Limit", "Width"});
  int speed = ini.ReadInteger(kSection, "Speed", 0), width = ini.ReadInteger(kSection, "Width", 0);
  double limit = ini.ReadFloat(kSection, "Limit", 0);
  TSettingsFileOwner owner([&](TIniFile& f) {
    f.WriteInteger(kSection, "Speed", speed);
    f.WriteFloat(kSection, "Limit", limit);
    f.WriteInteger(kSection, "Width", width);
  });
  EXPECT_EQ(owner.Start(ini).ReadString(kSection, "Limit", ""), "10");

  test::WriteBytes(file, "[程序参数]\r\nSpeed=12000\r\n; set by the plant\r\nLimit=25.0\r\nWidth=30\r\n");
  width = 40;
  std::string error;
  ASSERT_TRUE(owner.Exit(&error)) << error;
  EXPECT_EQ(test::FileBytes(file), "[程序参数]\r\nSpeed=12000\r\n; set by the plant\r\nLimit=25.0\r\nWidth=40\r\n");

  // A second exit (a dialog saving its boxes again) still writes only what
  // the operator changed, onto what is on disk then.
  test::WriteBytes(file, "[程序参数]\r\nSpeed=13000\r\n; set by the plant\r\nLimit=25.0\r\nWidth=40\r\n");
  speed = 14000;
  ASSERT_TRUE(owner.Exit(&error)) << error;
  EXPECT_EQ(test::FileBytes(file), "[程序参数]\r\nSpeed=14000\r\n; set by the plant\r\nLimit=25.0\r\nWidth=40\r\n");
}

}  // namespace
}  // namespace vetrix
