// Vetrix.ini read into and written from controls held in a map.
#include <gtest/gtest.h>

#include <map>

#include "app/Application.h"
#include "orderdata/SettingsFile.h"
#include "platform/IniFile.h"

namespace vetrix {
namespace {

// Controls by name: flags and texts, with the order in which they were set.
struct MapControls : TSettingsControls {
  bool Checked(std::string_view c) const override {
    auto it = flags.find(std::string(c));
    return it != flags.end() && it->second;
  }
  void SetChecked(std::string_view c, bool v) override {
    flags[std::string(c)] = v;
    order.push_back(std::string(c));
  }
  std::string Text(std::string_view c) const override {
    auto it = texts.find(std::string(c));
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(std::string_view c, std::string_view t) override { texts[std::string(c)] = t; }
  std::map<std::string, bool> flags;
  std::map<std::string, std::string> texts;
  std::vector<std::string> order;
};

std::string Value(const TIniFile& ini, const char* key) {
  return ini.ReadString(TIniFile::kProgramSection, key, "<none>");
}

TEST(SettingsFile, FreshInstallationDefaults) {
  TIniFile ini;
  MapControls c;
  TApplication app;
  LoadSettings(ini, c, app);
  EXPECT_EQ(c.texts["Edit8"], "10");
  EXPECT_EQ(c.texts["Edit9"], "3");
  EXPECT_EQ(c.texts["Edit13"], "100");
  EXPECT_EQ(c.texts["Edit19"], "0");
  for (const char* on : {"RadioButton13", "RadioButton14", "RadioButton17", "RadioButton19",
                         "RadioButton21", "RadioButton24", "RadioButton30", "RadioButton36",
                         "RadioButton20", "CheckBox7", "CheckBox9", "RadioButton43"})
    EXPECT_TRUE(c.flags[on]) << on;
  for (const char* off : {"RadioButton11", "RadioButton18", "RadioButton25", "RadioButton26",
                          "RadioButton31", "RadioButton35", "CheckBox13", "CheckBox20"})
    EXPECT_FALSE(c.flags[off]) << off;
  // The radio buttons are set in file order; of a group's keys the file
  // lacks, the last whose default is true checks its button, alone.
  EXPECT_FALSE(c.flags["RadioButton6"]);
  auto at = [&](const char* n) { return std::find(c.order.begin(), c.order.end(), n) - c.order.begin(); };
  EXPECT_LT(at("RadioButton5"), at("RadioButton6"));
  EXPECT_LT(at("RadioButton6"), at("RadioButton20"));
  EXPECT_EQ(app.Machine.MachineType, 10001);
  EXPECT_TRUE(app.WorkSheet.PreviousSheet.empty());
  EXPECT_TRUE(app.LabelFile.empty());
}

TEST(SettingsFile, RoundTripKeepsUnknownKeysAndWritesInFileOrder) {
  TIniFile ini;
  ini.LoadFromText(
      "[其他]\r\n甲=1\r\n[程序参数]\r\n未知的键=保留\r\n先前的工作单=D:\\单\\订单A.wst\r\n"
      "优化时间限制=0.02\r\n距原片边部最小距离=2.123456\r\n标签模板=5\r\n标签文件名=标签.xml\r\n"
      "选用切割机器=7\r\n无材质方向=0\r\n有材质方向=0\r\n方向可设定=1\r\n");
  MapControls c;
  TApplication app;
  LoadSettings(ini, c, app);
  EXPECT_EQ(app.WorkSheet.PreviousSheet, "D:\\单\\订单A.wst");
  EXPECT_EQ(c.texts["Edit8"], "0.02");
  EXPECT_DOUBLE_EQ(app.OptimiseSettings.EdgeDistance, 2.1235);
  EXPECT_EQ(c.texts["Edit19"], "2.1235");
  EXPECT_EQ(app.Machine.MachineType, 7);
  EXPECT_EQ(app.LabelFile, "标签.xml");
  EXPECT_EQ(c.texts["Memo1"], "标签.xml");
  // The rotation choice belongs to the work sheet: a 方向可设定 key left by an
  // older version is no setting, only a key kept as it stands.
  EXPECT_EQ(c.flags.count("RadioButton26"), 0u);
  EXPECT_FALSE(c.flags["RadioButton24"]);

  app.LanguageIndex = 2;
  SaveSettings(ini, c, app);
  EXPECT_EQ(Value(ini, "未知的键"), "保留");
  EXPECT_EQ(ini.ReadString("其他", "甲", ""), "1");
  EXPECT_EQ(Value(ini, "先前的工作单"), "D:\\单\\订单A.wst");  // no work sheet this time
  EXPECT_EQ(Value(ini, "距原片边部最小距离"), "2.1235");
  EXPECT_EQ(Value(ini, "选用切割机器"), "7");      // the code, not a list position
  EXPECT_EQ(Value(ini, "标签模板"), "5");          // written, so the label file survives
  EXPECT_EQ(Value(ini, "标签文件名"), "标签.xml");
  EXPECT_EQ(Value(ini, "方向可设定"), "1");
  EXPECT_EQ(Value(ini, "语言选择"), "2");
  EXPECT_EQ(Value(ini, "优化时间限制"), "0.02");  // edit texts unchanged

  // Read back: the same controls and values.
  MapControls again;
  TApplication app2;
  LoadSettings(ini, again, app2);
  EXPECT_EQ(again.flags, c.flags);
  EXPECT_EQ(again.texts, c.texts);
  EXPECT_EQ(app2.Machine.MachineType, 7);
  EXPECT_EQ(app2.LabelFile, "标签.xml");

  // The machine type follows 得最优效果 in a fresh file.
  TIniFile fresh;
  SaveSettings(fresh, c, app);
  const std::string text = fresh.ToText();
  const auto best = text.find("得最优效果=");
  const auto machine = text.find("选用切割机器=");
  ASSERT_NE(best, std::string::npos);
  EXPECT_EQ(text.find("\r\n", best) + 2, machine);
}

// The Help menu's pages come from the file as they stand; only a plain web
// address is taken, so the file cannot make a menu item open a local program.
TEST(SettingsFile, WebPagesAreTakenOnlyAsWebAddresses) {
  struct Case {
    const char* value;
    const char* taken;
  };
  const Case cases[] = {
      {"https://example.org/contact", "https://example.org/contact"},
      {"  HTTP://example.org/  ", "HTTP://example.org/"},
      {"", ""},
      {"http://", ""},
      {"file:///usr/bin/xterm", ""},
      {"/usr/bin/xterm", ""},
      {"example.org", ""},
      {"javascript:alert(1)", ""},
      {"https://example.org/a b", ""},
      {"https://example.org/\x01", ""},
  };
  for (const Case& c : cases) {
    TIniFile ini;
    ini.LoadFromText(std::string("[程序参数]\r\n公司网址=") + c.value + "\r\n联系网址=" + c.value +
                     "\r\n经销商网址=" + c.value + "\r\n");
    const std::string stored = Value(ini, "联系网址");
    MapControls controls;
    TApplication app;
    LoadSettings(ini, controls, app);
    EXPECT_EQ(app.WebPages.MakerPage, c.taken) << c.value;
    EXPECT_EQ(app.WebPages.ContactPage, c.taken) << c.value;
    EXPECT_EQ(app.WebPages.ResellerPage, c.taken) << c.value;
    // Read, never written: the plant's entry stays as it typed it.
    SaveSettings(ini, controls, app);
    EXPECT_EQ(Value(ini, "联系网址"), stored);
  }
}

TEST(SettingsFile, EdgeCasesOfTheReader) {
  struct Case {
    const char* name;
    const char* text;
    double edge;
    const char* labelFile;
    const char* templateWritten;
  };
  const Case cases[] = {
      {"negative distance", "距原片边部最小距离=-1\r\n", 0, "", "0"},
      {"unreadable distance", "距原片边部最小距离=abc\r\n", 0, "", "0"},
      {"label file without template", "标签文件名=a.xml\r\n", 0, "", "0"},
      {"label file with another template", "标签模板=2\r\n标签文件名=a.xml\r\n", 0, "", "0"},
      {"custom label file", "标签模板=5\r\n标签文件名=a.xml\r\n", 0, "a.xml", "5"},
  };
  for (const Case& k : cases) {
    TIniFile ini;
    ini.LoadFromText(std::string("[程序参数]\r\n") + k.text);
    MapControls c;
    TApplication app;
    LoadSettings(ini, c, app);
    EXPECT_DOUBLE_EQ(app.OptimiseSettings.EdgeDistance, k.edge) << k.name;
    EXPECT_EQ(app.LabelFile, k.labelFile) << k.name;
    SaveSettings(ini, c, app);
    EXPECT_EQ(Value(ini, "标签模板"), k.templateWritten) << k.name;
    EXPECT_EQ(Value(ini, "标签文件名"), k.labelFile) << k.name;
  }
  // A value that is no number keeps the key's default and is named.
  {
    TIniFile ini;
    ini.LoadFromText("[程序参数]\r\n选用切割机器=4号\r\n长边切割优先=是\r\n短边切割优先=\r\n"
                     "距原片边部最小距离=abc\r\n标签模板=5\r\n");
    MapControls c;
    TApplication app;
    const int machineType = app.Machine.MachineType;
    EXPECT_EQ(LoadSettings(ini, c, app),
              (std::vector<std::string>{"Vetrix.ini 中“长边切割优先=是”不是整数，保留 0",
                                        "Vetrix.ini 中“短边切割优先=”不是整数，保留 1",
                                        "Vetrix.ini 中“距原片边部最小距离=abc”不是数字，保留 0",
                                        "Vetrix.ini 中“选用切割机器=4号”不是整数，保留 " +
                                            std::to_string(machineType)}));
    EXPECT_EQ(app.Machine.MachineType, machineType);
    // Neither key read: the group's default button, as a file without them shows.
    EXPECT_FALSE(c.flags["RadioButton5"]);
    EXPECT_FALSE(c.flags["RadioButton6"]);
    EXPECT_TRUE(c.flags["RadioButton20"]);
  }
  // A group whose keys are all false is set false throughout.
  TIniFile ini;
  ini.LoadFromText("[程序参数]\r\n1个每页=0\r\n2个每页=0\r\n4个每页=0\r\n6个每页=0\r\n12个每页=0\r\n");
  MapControls c;
  TApplication app;
  LoadSettings(ini, c, app);
  for (const char* n : {"RadioButton11", "RadioButton12", "RadioButton13", "RadioButton44", "RadioButton27"})
    EXPECT_FALSE(c.flags[n]) << n;
  // A saved work sheet replaces the previous one.
  app.WorkSheet.FilePath = "/tmp/b.wst";
  SaveSettings(ini, c, app);
  EXPECT_EQ(Value(ini, "先前的工作单"), "/tmp/b.wst");
}

}  // namespace
}  // namespace vetrix
