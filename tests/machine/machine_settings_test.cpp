// Machine.ini: defaults, the rules after reading, and a round trip.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/AccessCode.h"
#include "machine/MachineIni.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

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

// The machine list's captions in the three languages come from the format
// rows; the editions' codes take no item of their own.
TEST(MachineSettings, TheMachineListSpeaksEachLanguage) {
  const std::vector<std::string> english = MachineListCaptions(2);
  EXPECT_EQ(english, (std::vector<std::string>{"", "Bottero", "Foshan", "IVACO", "Champion", "EAGLE",
                                               "YinHong", "Catch"}));
  EXPECT_EQ(MachineListCaptions(1).at(7), "凱奇");
  EXPECT_EQ(MachineListCaptions(0).at(6), "超佳");
  EXPECT_EQ(MachineListCaptions(3), std::vector<std::string>(8));
  EXPECT_EQ(MachineFormatOf(8).ListNames, (std::array<std::string, 3>{"意维高", "", ""}));
  for (int item = 0; item < 8; ++item) EXPECT_EQ(MachineTypeOfListItem(item), item);
}

TEST(MachineSettings, ValuesOutOfBoundsKeepTheValueHeldAndAreNamed) {
  struct Case {
    const char* key;
    const char* value;
    double TMachineSettings::*field;
    double kept;
    const char* note;  // empty: the value is taken
  };
  const Case cases[] = {
      {"直线切割速度", "1e300", &TMachineSettings::LineSpeed, 100000,
       "Machine.ini 中“直线切割速度=1e300”超出范围（10 到 10000000），保留 100000"},
      {"异形切割速度", "-5", &TMachineSettings::ShapeSpeed, 100000,
       "Machine.ini 中“异形切割速度=-5”超出范围（10 到 10000000），保留 100000"},
      {"直线切割加速度", "2E12", &TMachineSettings::LineAcceleration, 2000,
       "Machine.ini 中“直线切割加速度=2E12”超出范围（10 到 10000000），保留 2000"},
      {"异形切割压力", "1e5", &TMachineSettings::ShapePressure, 0.7,
       "Machine.ini 中“异形切割压力=1e5”超出范围（0 到 1000），保留 0.7"},
      {"机器最大切割长度", "-6000", &TMachineSettings::MaxCutLength, 6000,
       "Machine.ini 中“机器最大切割长度=-6000”超出范围（1 到 100000），保留 6000"},
      {"插补最小距离", "0", &TMachineSettings::InterpMinDistance, 0.5,
       "Machine.ini 中“插补最小距离=0”超出范围（0.001 到 1000），保留 0.5"},
      {"最大拐角", "720", &TMachineSettings::MaxCornerAngle, 360,
       "Machine.ini 中“最大拐角=720”超出范围（0 到 360），保留 360"},
      {"X向第一刀修正", "1e9", &TMachineSettings::FirstCutCorrectionX, 0,
       "Machine.ini 中“X向第一刀修正=1e9”超出范围（-1000 到 1000），保留 0"},
      // A feed or acceleration of 0, or one so slow that a move would be
      // written at 0, and a table of no size: no table runs such a program.
      {"直线切割速度", "0", &TMachineSettings::LineSpeed, 100000,
       "Machine.ini 中“直线切割速度=0”超出范围（10 到 10000000），保留 100000"},
      {"异形切割速度", "4", &TMachineSettings::ShapeSpeed, 100000,
       "Machine.ini 中“异形切割速度=4”超出范围（10 到 10000000），保留 100000"},
      {"异形切割加速度", "0", &TMachineSettings::ShapeAcceleration, 2000,
       "Machine.ini 中“异形切割加速度=0”超出范围（10 到 10000000），保留 2000"},
      {"机器最大切割宽度", "0", &TMachineSettings::MaxCutWidth, 3000,
       "Machine.ini 中“机器最大切割宽度=0”超出范围（1 到 100000），保留 3000"},
      {"直线切割速度", "10", &TMachineSettings::LineSpeed, 10, ""},
      {"直线切割速度", "250000", &TMachineSettings::LineSpeed, 250000, ""},
      {"圆下刀角度", "-90", &TMachineSettings::CircleCutInAngle, -90, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TIniFile ini;
    ini.LoadFromText(std::string("[程序参数]\r\n") + c.key + "=" + c.value + "\r\n");
    TMachineSettings m;
    const std::vector<std::string> notes = ReadMachineIni(ini, m);
    EXPECT_DOUBLE_EQ(m.*c.field, c.kept);
    if (*c.note) {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0], c.note);
    } else {
      EXPECT_TRUE(notes.empty());
    }
  }
  // A whole number out of bounds, and several keys at once: one line each.
  TIniFile ini;
  ini.LoadFromText("[程序参数]\r\n机器动作延时=-7\r\n直线切割速度=1e300\r\n异形切割速度=1e300\r\n");
  TMachineSettings m;
  m.MachineDelay = 3;
  const std::vector<std::string> notes = ReadMachineIni(ini, m);
  EXPECT_EQ(m.MachineDelay, 3);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[2], "Machine.ini 中“机器动作延时=-7”超出范围（0 到 1000000），保留 3");
}

// A value that is no number keeps the value held (the default at start) and
// is named, as a number out of bounds is; the keys after it are still read.
TEST(MachineSettings, ValuesThatAreNoNumberKeepTheValueHeldAndAreNamed) {
  struct Case {
    const char* key;
    const char* value;
    const char* note;
  };
  const Case cases[] = {
      {"直线切割速度", "0,5", "Machine.ini 中“直线切割速度=0,5”不是数字，保留 100000"},
      {"直线切割速度", "12000,5", "Machine.ini 中“直线切割速度=12000,5”不是数字，保留 100000"},
      {"直线切割速度", "１２０００", "Machine.ini 中“直线切割速度=１２０００”不是数字，保留 100000"},
      {"直线切割速度", "12000mm/min", "Machine.ini 中“直线切割速度=12000mm/min”不是数字，保留 100000"},
      {"直线切割速度", "nan", "Machine.ini 中“直线切割速度=nan”不是数字，保留 100000"},
      {"直线切割速度", "", "Machine.ini 中“直线切割速度=”不是数字，保留 100000"},
      {"机器动作延时", "1.5", "Machine.ini 中“机器动作延时=1.5”不是整数，保留 1"},
      {"机器码编号", "12,0", "Machine.ini 中“机器码编号=12,0”不是整数，保留 0"},
      {"刀具左补偿", "否", "Machine.ini 中“刀具左补偿=否”不是整数，保留 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TIniFile ini;
    ini.LoadFromText(std::string("[程序参数]\r\n") + c.key + "=" + c.value + "\r\n最大拐角=90\r\n");
    TMachineSettings m;
    const TMachineSettings defaults;
    const std::vector<std::string> notes = ReadMachineIni(ini, m);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], c.note);
    EXPECT_EQ(m.LineSpeed, defaults.LineSpeed);
    EXPECT_EQ(m.MachineDelay, defaults.MachineDelay);
    EXPECT_EQ(m.MachineFileCounter, defaults.MachineFileCounter);
    EXPECT_EQ(m.ToolLeftCompensation, defaults.ToolLeftCompensation);
    EXPECT_EQ(m.MaxCornerAngle, 90);
  }
}

// A code line the program cannot read keeps the parameters locked, and the
// exit leaves that line as the plant wrote it and writes no code of its own:
// the plant mends the line by hand and its code is in force at the next start.
TEST(MachineSettings, ACodeLineThatCannotBeReadLocksAndMendedByHandIsInForce) {
  const std::string mended = AccessCodeHash("0123456789abcdef0123456789abcdef", "4711");
  const std::string spoiled = "参数密码=" + mended.substr(0, 20) + "\xEF\xBF\xBD" + mended.substr(23);
  TIniFile ini({}, MachineIniKeys());
  ini.LoadFromBytes("[程序参数]\r\n" + spoiled + "\r\n插补最小距离=3\r\n");
  TMachineSettings m;
  ReadMachineIni(ini, m);
  EXPECT_EQ(m.AccessCodeHash, kLockedAccessCodeHash);
  WriteMachineIni(ini, m);
  std::string written = ini.ToText();
  EXPECT_EQ(written.find(kLockedAccessCodeHash), std::string::npos) << written;
  const size_t at = written.find(spoiled);
  ASSERT_NE(at, std::string::npos) << written;
  written.replace(at, spoiled.size(), "参数密码=" + mended);
  TIniFile again({}, MachineIniKeys());
  again.LoadFromBytes(written);
  TMachineSettings back;
  ReadMachineIni(again, back);
  EXPECT_EQ(back.AccessCodeHash, mended);
  EXPECT_TRUE(AccessCodeMatches(back.AccessCodeHash, "4711"));
}

// A code echoed onto the file's last line, a comment saved without its line
// end, is named and keeps the parameters locked. The exit adds the keys the
// file lacks before that line, so it is still the last line at the next start
// and the parameters stay locked there too, never on the shipped code.
TEST(MachineSettings, ACodeEchoedOntoTheLastLineStaysLockedAfterTheExit) {
  const std::string code = "参数密码=" + AccessCodeHash("0123456789abcdef0123456789abcdef", "4711");
  const std::string cases[] = {
      "[程序参数]\r\n插补最小距离=3\r\n; 备注" + code + "\r\n",
      "; 备注" + code + "\r\n",
      "[其他]\r\n甲=1\r\n; 备注" + code + "\r\n",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    TIniFile ini({}, MachineIniKeys(), MachineIniValueReads);
    ini.LoadFromBytes(bytes);
    TMachineSettings m;
    ReadMachineIni(ini, m);
    EXPECT_EQ(m.AccessCodeHash, kLockedAccessCodeHash);
    WriteMachineIni(ini, m);
    const std::string written = ini.FileBytes();
    TIniFile again({}, MachineIniKeys(), MachineIniValueReads);
    again.LoadFromBytes(written);
    TMachineSettings back;
    ReadMachineIni(again, back);
    EXPECT_EQ(back.AccessCodeHash, kLockedAccessCodeHash) << written;
    WriteMachineIni(again, back);
    EXPECT_EQ(again.FileBytes(), written);
  }
}

// Machine.ini cut short inside its code line (a copy or a save stopped
// part way): the parameters stay locked, never on the shipped code, and the
// start names the line with the lock; the exit keeps the line as it stands,
// so the next start says the same.
TEST(MachineSettings, ACodeLineCutShortKeepsTheParametersLockedAndIsNamed) {
  const std::string code = "参数密码=" + AccessCodeHash("0123456789abcdef0123456789abcdef", "4711");
  struct Case {
    const char* name;
    std::string last;   // the code line as cut, UTF-8 (or, with `gb`, its GB18030 bytes)
    bool gb;
    std::string shown;  // the line as the note names it
  };
  const std::string gbKey = Utf8ToGb18030("参数密码");
  const Case cases[] = {
      {"inside the key, GB18030", gbKey.substr(0, 7), true, "参数密\xEF\xBF\xBD"},
      {"inside the key, UTF-8", std::string("参数密码").substr(0, 11), false, "参数密\xEF\xBF\xBD"},
      {"after a character of the key", "参数", false, "参数"},
      {"before its =", "参数密码", false, "参数密码"},
      {"after its =", "参数密码=", false, "参数密码="},
      {"inside the scheme", "参数密码=sha2", false, "参数密码=sha2"},
      {"inside the digest", code.substr(0, code.size() - 9), false, code.substr(0, code.size() - 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string head = "[程序参数]\r\n直线切割速度=12000\r\n";
    TIniFile ini({}, MachineIniKeys(), MachineIniValueReads);
    ini.LoadFromBytes((c.gb ? Utf8ToGb18030(head) : head) + c.last);
    TMachineSettings m;
    const std::vector<std::string> notes = ReadMachineIni(ini, m);
    EXPECT_EQ(m.AccessCodeHash, kLockedAccessCodeHash);
    EXPECT_EQ(m.LineSpeed, 12000);
    EXPECT_EQ(notes, std::vector<std::string>{MachineIniCodeLockedText({"第3行“" + c.shown + "”"})});
    WriteMachineIni(ini, m);
    TIniFile again({}, MachineIniKeys(), MachineIniValueReads);
    again.LoadFromBytes(ini.FileBytes());
    TMachineSettings back;
    const std::vector<std::string> said = ReadMachineIni(again, back);
    EXPECT_EQ(back.AccessCodeHash, kLockedAccessCodeHash);
    EXPECT_EQ(said.size(), 1u);
    if (!said.empty()) EXPECT_NE(said[0].find("“" + c.shown + "”"), std::string::npos) << said[0];
  }
}

}  // namespace
}  // namespace vetrix
