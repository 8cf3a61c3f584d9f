// Machine.ini: defaults, the rules after reading, and a round trip.
#include <gtest/gtest.h>

#include "machine/MachineIni.h"
#include "platform/IniFile.h"

namespace vetrix {
namespace {

TEST(MachineSettings, MissingFileGivesTheDefaults) {
  TIniFile ini;
  TMachineSettings m;
  ReadMachineIni(ini, m);
  EXPECT_EQ(m.MachineFileCounter, 0);
  EXPECT_DOUBLE_EQ(m.MaxCutLength, 6000);
  EXPECT_DOUBLE_EQ(m.MaxCutWidth, 3000);
  EXPECT_DOUBLE_EQ(m.LineSpeed, 100000);
  EXPECT_DOUBLE_EQ(m.LinePressure, 0.7);
  EXPECT_DOUBLE_EQ(m.InterpMinDistance, 0.5);
  EXPECT_DOUBLE_EQ(m.MaxCornerAngle, 360);
  EXPECT_EQ(m.MachineDelay, 1);
  EXPECT_TRUE(m.TwoWayCutting);
  EXPECT_TRUE(m.ToolLeftCompensation);
  EXPECT_TRUE(m.ArcNormalDirection);
  EXPECT_TRUE(m.ContourCutDirection);
  EXPECT_FALSE(m.CircleCutDirection);
  EXPECT_FALSE(m.SegmentedSimultaneous);
}

TEST(MachineSettings, RulesAfterReading) {
  struct Case {
    int machineType;
    const char* counter;
    int counterRead;
    bool twoWay;
  };
  const Case cases[] = {
      {10001, "4001", 0, true}, {1, "4000", 4000, true}, {7, "12", 12, false},
      {9, "0", 0, false},       {10, "-3", -3, false},   {4, "abc", 0, true},
  };
  for (const Case& c : cases) {
    TIniFile ini;
    ini.LoadFromText(std::string("[程序参数]\r\n机器码编号=") + c.counter +
                     "\r\n机器码异形编号=" + c.counter + "\r\n切割又向=0\r\n");
    TMachineSettings m;
    m.MachineType = c.machineType;
    ReadMachineIni(ini, m);
    EXPECT_EQ(m.MachineFileCounter, c.counterRead) << c.machineType << " " << c.counter;
    EXPECT_EQ(m.MachineShapeCounter, c.counterRead) << c.machineType << " " << c.counter;
    EXPECT_EQ(m.TwoWayCutting, c.twoWay) << c.machineType;
  }
}

TEST(MachineSettings, RoundTripKeepsUnknownKeys) {
  TIniFile ini;
  ini.LoadFromText("[程序参数]\r\n旧的键=甲\r\n插补最小距离=3\r\n机器码目录=D:\\机器\r\n");
  TMachineSettings m;
  ReadMachineIni(ini, m);
  EXPECT_DOUBLE_EQ(m.InterpMinDistance, 3);
  EXPECT_EQ(m.MachineFolder, "D:\\机器");
  m.FirstCutCorrectionX = -1.25;
  m.CircleCutDirection = true;
  m.MachineDelay = 4;
  WriteMachineIni(ini, m);
  EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "旧的键", ""), "甲");
  EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "X向第一刀修正", ""), "-1.25");
  EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "圆切割方向", ""), "1");
  TMachineSettings back;
  ReadMachineIni(ini, back);
  EXPECT_DOUBLE_EQ(back.FirstCutCorrectionX, -1.25);
  EXPECT_TRUE(back.CircleCutDirection);
  EXPECT_EQ(back.MachineDelay, 4);
  EXPECT_EQ(back.MachineFolder, "D:\\机器");
  EXPECT_EQ(MachineListItem(10001), 1);
  EXPECT_EQ(MachineListItem(10005), 5);
  EXPECT_EQ(MachineListItem(11111), 0);
  EXPECT_EQ(MachineListItem(7), 7);
  EXPECT_EQ(MachineListItem(13), -1);
}

}  // namespace
}  // namespace vetrix
