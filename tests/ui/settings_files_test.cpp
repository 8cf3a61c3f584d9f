// Vetrix.ini and Machine.ini through the real input window: read into the
// controls at start, written from them at the end, the radio-group rule, and
// the defaults button of the optimisation page; the settings files as an
// engineer edits them by hand, in either encoding, and values the program
// cannot take named at start.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>

#include "OperatorDay.h"
#include "StartAndExit.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/EditorSaves.h"
#include "machine/AccessCode.h"
#include "machine/MachineIni.h"
#include "orderdata/SettingsFile.h"
#include "results/Label_Cad.h"
#include "machine/qt/MachinePara.h"
#include "machine/qt/PasswordDlg.h"
#include "platform/IniFile.h"
#include "platform/SettingsText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/qt/FormLayout.h"
#include "results/qt/CadLabel.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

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

// The bytes of Vetrix.ini with one key's line given another value, in the file's encoding.
std::string EditedKey(const std::string& bytes, const std::string& key, char from, char to) {
  for (const std::string& name : {key, Utf8ToGb18030(key)}) {
    const std::string line = "\n" + name + "=" + from + "\r";
    if (const size_t at = bytes.find(line); at != std::string::npos)
      return bytes.substr(0, at) + "\n" + name + "=" + to + "\r" + bytes.substr(at + line.size());
  }
  ADD_FAILURE() << key << "=" << from << " is no line of the file";
  return bytes;
}

// The radio button of a cut priority key.
const char* KeyButton(const std::string& key) { return key == "长边切割优先" ? "RadioButton5" : "RadioButton6"; }

// An option switched on by hand in the program's Vetrix.ini, its twin left
// as the program wrote it, in every radio group but the rotation's (the work
// sheet's): the key set by hand is in force, the start names the group, and
// an exit that changed nothing of it in the program leaves the file's bytes
// as the operator saved them. So with a group set none; a choice made in the
// program is written.
TEST(SettingsFiles, AnOptionSwitchedByHandBesideItsTwinIsInForceNamedAndNeverWrittenOver) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  test::StartAndExit(f);
  const std::string written = *ReadFileBytes(f.Home() / "Vetrix.ini");
  struct Case {
    const char* key;     // set to 1 by hand
    const char* button;  // its button
    const char* twin;    // the button of the group's key the program wrote as 1
    // A cut direction takes its cut priority: the exit writes it (from 最大边料优先).
    const char* priority = nullptr;
  };
  const Case cases[] = {
      {"长边切割优先", "RadioButton5", "RadioButton20"}, {"短边切割优先", "RadioButton6", "RadioButton20"},
      {"边料靠上", "RadioButton1", "RadioButton2"},       {"边料靠左", "RadioButton3", "RadioButton4"},
      {"1个每页", "RadioButton11", "RadioButton13"},      {"2个每页", "RadioButton12", "RadioButton13"},
      {"6个每页", "RadioButton44", "RadioButton13"},      {"12个每页", "RadioButton27", "RadioButton13"},
      {"单页", "RadioButton15", "RadioButton14"},         {"彩色", "RadioButton16", "RadioButton17"},
      {"材料总金额", "RadioButton18", "RadioButton19"},   {"长边方向切割", "RadioButton22", "RadioButton21", "长边切割优先"},
      {"短边方向切割", "RadioButton23", "RadioButton21", "短边切割优先"}, {"切割尺寸", "RadioButton29", "RadioButton28"},
      {"不超过库存", "RadioButton31", "RadioButton30"},   {"每类型各一", "RadioButton33", "RadioButton32"},
      {"设定类型数", "RadioButton34", "RadioButton32"},   {"开启全优化", "RadioButton35", "RadioButton36"},
      {"输入格式", "RadioButton37", "RadioButton38"},     {"短前长后", "RadioButton39", "RadioButton38"},
      {"序号顺序", "RadioButton42", "RadioButton43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string bytes = EditedKey(written, c.key, '0', '1');
    const std::string exited =
        c.priority ? EditedKey(EditedKey(bytes, c.priority, '0', '1'), "最大边料优先", '1', '0') : bytes;
    ASSERT_TRUE(WriteFileAtomic(f.Home() / "Vetrix.ini", bytes));
    bool inForce = false, twin = true;
    const std::vector<std::string> said = test::StartAndExit(f, [&] {
      TDataInput* w = Forms().DataInput.data();
      inForce = Checked(w, c.button);
      twin = Checked(w, c.twin);
    });
    EXPECT_TRUE(inForce);
    EXPECT_FALSE(twin);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(std::string("是同一个选项的几个选择，只能有一个为 1：用的是“") + c.key + "”"), std::string::npos)
        << said[0];
    EXPECT_NE(said[0].find(std::string("“") + c.key + "=1”"), std::string::npos) << said[0];
    EXPECT_TRUE(*ReadFileBytes(f.Home() / "Vetrix.ini") == exited);
  }
  // A group none of whose keys is set: named, shown so and left so.
  {
    const std::string bytes = EditedKey(written, "4个每页", '1', '0');
    ASSERT_TRUE(WriteFileAtomic(f.Home() / "Vetrix.ini", bytes));
    const std::vector<std::string> said = test::StartAndExit(f);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("“12个每页=0”是同一个选项的几个选择，没有一个为 1"), std::string::npos) << said[0];
    EXPECT_TRUE(*ReadFileBytes(f.Home() / "Vetrix.ini") == bytes);
  }
  // The operator chooses in the program: the file gets that choice alone.
  ASSERT_TRUE(WriteFileAtomic(f.Home() / "Vetrix.ini", EditedKey(written, "开启全优化", '0', '1')));
  test::StartAndExit(f, [] { CheckRadio(Forms().DataInput.data()->Control<QRadioButton>("RadioButton36")); });
  EXPECT_TRUE(*ReadFileBytes(f.Home() / "Vetrix.ini") == written);
  EXPECT_TRUE(test::StartAndExit(f).empty());
}

// A cut priority switched on by hand that the cut direction in force does
// not allow (a long-side direction with the short-side priority, set by hand
// beside it or beside the program's own choice of the direction): the start
// names the priority group with the one the direction takes and leaves that
// one checked; the exit, the operator having chosen nothing in the program,
// writes none of those lines over.
TEST(SettingsFiles, ACutPriorityByHandThatTheCutDirectionDoesNotAllowIsNamedAndNotWrittenOver) {
  struct Case {
    const char* what;
    const char* direction;  // its button, clicked in the program first (nullptr: switched by hand)
    const char* directionKey;
    const char* priority;   // switched on by hand
    const char* taken;      // the priority the direction allows, and its button
    const char* takenButton;
  };
  const Case cases[] = {
      {"both by hand", nullptr, "长边方向切割", "短边切割优先", "长边切割优先", "RadioButton5"},
      {"both by hand, short side", nullptr, "短边方向切割", "长边切割优先", "短边切割优先", "RadioButton6"},
      {"the direction chosen in the program", "RadioButton22", nullptr, "短边切割优先", "长边切割优先", "RadioButton5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    test::StartAndExit(f, [&] {
      if (c.direction) CheckRadio(Forms().DataInput.data()->Control<QRadioButton>(c.direction));
    });
    std::string bytes = *ReadFileBytes(f.Home() / "Vetrix.ini");
    if (c.directionKey) bytes = EditedKey(bytes, c.directionKey, '0', '1');
    bytes = EditedKey(bytes, c.priority, '0', '1');
    ASSERT_TRUE(WriteFileAtomic(f.Home() / "Vetrix.ini", bytes));
    bool taken = false, byHand = true;
    const std::vector<std::string> said = test::StartAndExit(f, [&] {
      taken = Checked(Forms().DataInput.data(), c.takenButton);
      byHand = Checked(Forms().DataInput.data(), KeyButton(c.priority));
    });
    EXPECT_TRUE(taken);
    EXPECT_FALSE(byHand);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(std::string("“") + c.priority + "=1”"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(std::string("只能用“") + c.taken + "”，用的是它；在程序里改选之前，退出时不改写这几行"),
              std::string::npos)
        << said[0];
    EXPECT_TRUE(*ReadFileBytes(f.Home() / "Vetrix.ini") == bytes);
  }
}

// An option switched on by hand beside its twin where the machine in force
// fixes that option (the own format's cut direction and priority, the right
// offcut side of others): the start names the machine's choice as the one in
// force, never the key set by hand, and the exit, the operator having
// chosen nothing in the program, leaves the hand-set lines as saved.
TEST(SettingsFiles, AnOptionByHandThatTheMachineFixesIsNamedAsFixedAndNotWrittenOver) {
  struct ByHand {
    const char* key;    // switched on by hand
    const char* fixed;  // the key the machine checks in its group
  };
  struct Case {
    int machine;  // its item in the machine list, chosen in the program first
    std::vector<ByHand> byHand;
  };
  const Case cases[] = {
      {0, {{"长边方向切割", "长短双向切割"}}},
      {0, {{"长边切割优先", "最大边料优先"}}},
      {0, {{"长边方向切割", "长短双向切割"}, {"短边切割优先", "最大边料优先"}}},
      {4, {{"边料靠左", "边料靠右"}}},
      {5, {{"边料靠左", "边料靠右"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.machine) + " " + c.byHand.back().key);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    test::StartAndExit(f, [&] {
      auto* list = Forms().DataInput.data()->Control<QComboBox>("ComboBox10");
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Home);
      for (int i = 0; i < c.machine; ++i) QTest::keyClick(list, Qt::Key_Down);
      test::Settle();
    });
    ASSERT_EQ(App().Machine.MachineType, c.machine);
    std::string bytes = *ReadFileBytes(f.Home() / "Vetrix.ini");
    for (const ByHand& h : c.byHand) bytes = EditedKey(bytes, h.key, '0', '1');
    ASSERT_TRUE(WriteFileAtomic(f.Home() / "Vetrix.ini", bytes));
    std::map<std::string, bool> checked;
    const std::vector<std::string> said = test::StartAndExit(f, [&] {
      for (const ByHand& h : c.byHand)
        for (const char* key : {h.key, h.fixed})
          checked[key] = Checked(Forms().DataInput.data(), SettingsKeyControl(key));
    });
    ASSERT_EQ(said.size(), 1u);
    for (const ByHand& h : c.byHand) {
      EXPECT_TRUE(checked[h.fixed]) << h.fixed;
      EXPECT_FALSE(checked[h.key]) << h.key;
      EXPECT_NE(said[0].find(std::string("“") + h.key + "=1”"), std::string::npos) << said[0];
      EXPECT_NE(said[0].find("“选用切割机器=" + std::to_string(c.machine) + "”只能用“" + h.fixed +
                             "”，用的是它；在程序里改选之前，退出时不改写这几行"),
                std::string::npos)
          << said[0];
      EXPECT_EQ(said[0].find(std::string("用的是“") + h.key + "”"), std::string::npos) << said[0];
    }
    EXPECT_TRUE(*ReadFileBytes(f.Home() / "Vetrix.ini") == bytes);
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

// The ways a settings file comes back from an engineer's hands.
enum class Edited { Gb18030, Utf8, Utf8WithBom, Utf8LineAppended };

// The lines as the file's bytes: the program's own GB18030, a UTF-8 editor's
// save with or without a byte-order mark, or the program's file with its last
// line appended from a UTF-8 terminal (`echo ... >> file`).
std::string EditedBytes(const std::vector<std::string>& lines, Edited how) {
  switch (how) {
    case Edited::Gb18030: return TextLinesBytes(lines);
    case Edited::Utf8: return JoinLinesCrlf(lines);
    case Edited::Utf8WithBom: return "\xEF\xBB\xBF" + JoinLinesCrlf(lines);
    case Edited::Utf8LineAppended:
      return TextLinesBytes({lines.begin(), lines.end() - 1}) + lines.back() + "\n";
  }
  return {};
}

// The file as the program writes it: read whole in the encoding it came in
// (no line of it in another encoding), CR LF, one section, and the keys given.
void ExpectWrittenWithKeys(const std::filesystem::path& file, Edited how,
                           const std::vector<std::pair<const char*, const char*>>& keys) {
  SCOPED_TRACE(file.filename().string());
  const std::string bytes = *ReadFileBytes(file);
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0) == 0, how == Edited::Utf8WithBom);
  const bool gb = how == Edited::Gb18030 || how == Edited::Utf8LineAppended;
  if (!gb) EXPECT_TRUE(IsValidUtf8(bytes));
  const std::string text = gb ? Gb18030ToUtf8(bytes) : bytes.substr(how == Edited::Utf8WithBom ? 3 : 0);
  EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(JoinLinesCrlf(SplitLines(text)), text);
  EXPECT_EQ(text.find("[程序参数]"), text.rfind("[程序参数]"));
  TIniFile ini;
  ini.LoadFromText(text);
  for (const auto& [key, value] : keys)
    EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, key, "(none)"), value) << key;
}

// Each settings file as the engineer left it is read as written, and 退出
// writes it back with every key it held, in the encoding it came in. A key given twice (the
// speed appended under the program's own line) is read from its last line.
TEST(SettingsFiles, EachFileIsReadInTheEncodingItWasEditedInAndRewrittenWithEveryKey) {
  const std::vector<std::string> machine = {"[程序参数]", "直线切割速度=100000", "机器码目录=D:\\机器",
                                            "旧的键=甲", "直线切割速度=12000"};
  const std::vector<std::string> vetrix = {"[程序参数]", "选用切割机器=4", "优化时间限制=25", "未知键=中文值",
                                           "公司网址=https://岚晶.example/首页"};
  const std::vector<std::string> label = {"[程序参数]", "纸宽=215", "旧键=保留", "纸高=300"};
  const std::pair<Edited, const char*> ways[] = {{Edited::Gb18030, "GB18030"},
                                                 {Edited::Utf8, "UTF-8"},
                                                 {Edited::Utf8WithBom, "UTF-8 with BOM"},
                                                 {Edited::Utf8LineAppended, "UTF-8 line appended"}};
  for (const auto& [how, name] : ways) {
    SCOPED_TRACE(name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto home = f.Home();
    // The shipped language table, with a text of its own for one id at the end.
    std::vector<std::string> language = DecodeSettingsLines(*ReadFileBytes(home / "language.ini"));
    ASSERT_GT(language.size(), 100u);
    language.push_back("*560*Caption*确认优化吗*確認優化嗎*Run it?*");
    ASSERT_TRUE(WriteFileAtomic(home / "Machine.ini", EditedBytes(machine, how)));
    ASSERT_TRUE(WriteFileAtomic(home / "Vetrix.ini", EditedBytes(vetrix, how)));
    ASSERT_TRUE(WriteFileAtomic(home / "Lable.ini", EditedBytes(label, how)));
    ASSERT_TRUE(WriteFileAtomic(home / "language.ini", EditedBytes(language, how)));
    // The program started on the folder as the engineer left it.
    QString error;
    ASSERT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &f.fake, &error)) << error.toStdString();
    App().LanguageIndex = 0;
    {
      TProgram program;
      TDataInput* w = program.DataInput();
      test::Settle();
      // The speed given twice is read from its last line; the start names the earlier one.
      std::vector<std::string> said;
      for (const auto& m : f.fake.Messages()) said.push_back(m.title + ": " + m.text);
      EXPECT_EQ(said, std::vector<std::string>{"Machine.ini: Machine.ini 第2行“直线切割速度=100000”没有读入："
                                               "第5行又给出这个设置，保存时只留第5行"});
      EXPECT_EQ(App().Machine.LineSpeed, 12000);
      EXPECT_EQ(App().Machine.MachineFolder, "D:\\机器");
      EXPECT_EQ(App().Machine.MachineType, 4);
      EXPECT_EQ(w->Control<QLineEdit>("Edit8")->text(), "25");
      EXPECT_TRUE(w->Action("N26")->isEnabled());  // 帮助 › 访问岚晶公司网站
      EXPECT_EQ(App().WebPages.MakerPage, "https://岚晶.example/首页");
      EXPECT_EQ(App().Language.LanguageText(0, 560), "确认优化吗");
      EXPECT_EQ(App().Language.LanguageText(1, 585), "切割機參數");
      // Lable.ini is read as the label dialog opens and written as it is left.
      QTest::mouseClick(w->Control("ToolButton16"), Qt::LeftButton);
      test::Settle();
      auto* d = qobject_cast<TCadLabel*>(Forms().Dialog(DialogForm::CadLabel));
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control("Edit7"))->text(), "215");
      EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control("Edit8"))->text(), "300");
      QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);  // 退  出
      test::Settle();
      ASSERT_TRUE(w->isVisible());
      App().WorkSheet.Modified = false;
      QTimer::singleShot(0, w, [w] { w->Action("N8")->trigger(); });  // 退出
      QApplication::exec();
    }
    ExpectWrittenWithKeys(home / "Machine.ini", how,
                          {{"直线切割速度", "12000"}, {"机器码目录", "D:\\机器"}, {"旧的键", "甲"}});
    ExpectWrittenWithKeys(home / "Vetrix.ini", how, {{"选用切割机器", "4"},
                                                {"优化时间限制", "25"},
                                                {"未知键", "中文值"},
                                                {"公司网址", "https://岚晶.example/首页"}});
    ExpectWrittenWithKeys(home / "Lable.ini", how, {{"纸宽", "215"}, {"纸高", "300"}, {"旧键", "保留"}});
  }
}

// Values the program cannot take (no number, or a feed of 0) are named once at
// start, each file in one message, and keep their defaults: the programs are
// written with the default feed, and a feed of 0 typed into the parameter
// window is refused there.
TEST(SettingsFiles, ValuesThatAreNoNumberOrNoFeedAreNamedAtStartAndReachNoProgram) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  ASSERT_TRUE(WriteTextLines(f.Home() / "Vetrix.ini",
                             {"[程序参数]", "选用切割机器=4", "距原片边部最小距离=0,5", "标签模板=五"}));
  ASSERT_TRUE(WriteTextLines(f.Home() / "Machine.ini",
                             {"[程序参数]", "直线切割加速度=１２０００", "直线切割速度=0",
                              "异形切割速度=12000mm/min", "机器动作延时=1.5"}));
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ASSERT_EQ(f.fake.Messages().size(), 2u);
  EXPECT_EQ(f.fake.Messages()[0].title, "Vetrix.ini");
  EXPECT_EQ(f.fake.Messages()[0].text,
            "Vetrix.ini 中“标签模板=五”不是整数，保留 0\n"
            "Vetrix.ini 中“距原片边部最小距离=0,5”不是数字，保留 0");
  EXPECT_EQ(f.fake.Messages()[1].title, "Machine.ini");
  EXPECT_EQ(f.fake.Messages()[1].text,
            "Machine.ini 中“直线切割加速度=１２０００”不是数字，保留 2000\n"
            "Machine.ini 中“直线切割速度=0”超出范围（10 到 10000000），保留 100000\n"
            "Machine.ini 中“异形切割速度=12000mm/min”不是数字，保留 100000\n"
            "Machine.ini 中“机器动作延时=1.5”不是整数，保留 1");
  EXPECT_EQ(App().Machine.MachineType, 4);

  // The Champion programs of a run carry the default feeds, no F0.
  test::ImportOrder(f, *input, test::OrderXml("进给单", {{"600", "400", 5, "甲"}, {"1000", "800", 3, "乙"}}));
  ASSERT_NE(test::RunOrder(f, *input, "进给单.wst"), nullptr) << f.fake.LastMessage();
  ASSERT_TRUE(main->isVisible());
  f.fake.fileAnswers = {(f.tmp / "程序").string()};
  main->Action("ToolButton5")->trigger();
  test::Settle();
  const auto champion = ReadFileBytes(f.tmp / "程序_1.Sia");
  ASSERT_TRUE(champion) << f.fake.LastMessage();
  int feeds = 0;
  for (const std::string& line : SplitLines(*champion)) {
    const size_t at = line.rfind('F');
    if (at == std::string::npos || (at > 0 && line[at - 1] != ' ')) continue;
    ++feeds;
    EXPECT_NE(line.substr(at), "F0") << line;
  }
  EXPECT_GT(feeds, 0);
  EXPECT_NE(champion->find("\r\nF100000\r\n"), std::string::npos);
  main->Action("X1")->trigger();  // 退出 back to the input window
  test::Settle();
  ASSERT_TRUE(input->isVisible());

  // A feed of 0 typed into the CATCH parameter window is refused as the box is left.
  auto* machines = input->Control<QComboBox>("ComboBox10");
  machines->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(machines, Qt::Key_Down);
  ASSERT_EQ(App().Machine.MachineType, 7);
  input->Control<QPushButton>("Button28")->click();
  auto* para = qobject_cast<TMachineParaForm*>(Forms().Dialog(DialogForm::CatchPara));
  ASSERT_NE(para, nullptr);
  para->Button2Click();
  ASSERT_NE(para->PasswordDlg(), nullptr);
  QTest::keyClicks(para->PasswordDlg()->Control("Password"), "102938");
  QTest::mouseClick(qobject_cast<QPushButton*>(para->PasswordDlg()->Control("OKBtn")), Qt::LeftButton);
  auto* speed = qobject_cast<QLineEdit*>(para->Control("Edit2"));
  ASSERT_TRUE(speed->isEnabled());
  f.fake.Clear();
  test::Retype(speed, "0");
  QTest::keyClick(speed, Qt::Key_Return);
  EXPECT_EQ(f.fake.LastMessage(), "切割速度 超出范围（10 到 10000000），保留 100000");
  EXPECT_EQ(speed->text(), "100000");
  QTest::mouseClick(qobject_cast<QPushButton*>(para->Control("Button1")), Qt::LeftButton);
  EXPECT_EQ(App().Machine.LineSpeed, 100000);
  App().WorkSheet.Modified = false;
}

using test::StartAndExit;

// UTF-16 with its byte-order mark, from UTF-8 text (no character above U+FFFF here).
std::string Utf16WithBom(std::string_view utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : c & 0x0F;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    const char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// Machine.ini as engineers leave it, through the program's start and 退出, twice:
// the values it holds are in force, what cannot be taken or kept is named, the
// first exit keeps every line (comments and unknown keys in their meaning) in
// the file's encoding, and the second exit writes the same bytes again.
TEST(SettingsFiles, HandEditedMachineIniIsReadWholeAndRewrittenTheSameTwice) {
  const std::vector<std::string> lines = {"[程序参数]", "; 叶石 片 (B位:)", "直线切割速度=12000", "机器码目录=D:\\机器",
                                          "旧的键=甲 片"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = lines;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const std::vector<std::string> slow = {"[程序参数]", "; 叶石 片 (B位:)", "直线切割速度=100000", "机器码目录=D:\\机器",
                                         "旧的键=甲 片"};
  // A speed appended under the program's own line: the earlier one named and left out.
  const std::vector<std::string> appended = {"[程序参数]", "; 叶石 片 (B位:)", "机器码目录=D:\\机器", "旧的键=甲 片",
                                             "直线切割速度=12000"};
  const std::vector<std::string> twice = {
      "Machine.ini: Machine.ini 第3行“直线切割速度=100000”没有读入：第6行又给出这个设置，保存时只留第6行"};
  const std::string hash = kDefaultAccessCodeHash;
  std::string unglued = TextLinesBytes(with({"参数密码=" + hash}));
  unglued.resize(unglued.size() - 2);  // saved without a line end at the last line
  // The same, its last line typed with the input method's ＝.
  std::string ungluedWide = TextLinesBytes(with({"参数密码=" + hash, "机器码编号＝3"}));
  ungluedWide.resize(ungluedWide.size() - 2);
  enum class Kind { File, ReadOnly, Folder };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> meaning;  // the lines the file holds, in UTF-8
    double speed;                      // 直线切割速度 in force
    std::vector<std::string> said;     // at start and exit; {path} stands for the file
    Kind kind = Kind::File;
    bool saidOnce = false;  // what was said is mended by the first exit
  };
  const std::string utf8 = JoinLinesCrlf(lines);
  const Case cases[] = {
      {"GB18030 with Chinese comments", TextLinesBytes(lines), lines, 12000, {}},
      {"UTF-8", utf8, lines, 12000, {}},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, lines, 12000, {}},
      {"UTF-16 LE with BOM", Utf16WithBom(utf8, false), lines, 12000, {}},
      {"UTF-16 BE with BOM", Utf16WithBom(utf8, true), lines, 12000, {}},
      {"UTF-8 line appended to GB18030", TextLinesBytes(slow) + "直线切割速度=12000\n", appended, 12000, twice,
       Kind::File, true},
      {"GB18030 line appended to UTF-8", JoinLinesCrlf(slow) + Utf8ToGb18030("直线切割速度=12000\r\n"), appended, 12000,
       twice, Kind::File, true},
      {"GB18030 line appended to UTF-8 with BOM", "\xEF\xBB\xBF" + JoinLinesCrlf(slow) + Utf8ToGb18030("直线切割速度=12000\r\n"),
       appended, 12000, twice, Kind::File, true},
      {"full-width forms of a Chinese input method",
       TextLinesBytes({"［程序参数］", "; 叶石 片 (B位:)", "直线切割速度＝12000", "机器码目录　＝D:\\机器",
                       "　旧的键=甲 片"}),
       {"[程序参数]", "; 叶石 片 (B位:)", "直线切割速度=12000", "机器码目录=D:\\机器", "　旧的键=甲 片"}, 12000, {}},
      {"a last line without its line end, then echo >>", unglued + "直线切割速度=9000\n",
       {"[程序参数]", "; 叶石 片 (B位:)", "机器码目录=D:\\机器", "旧的键=甲 片", "参数密码=" + hash, "直线切割速度=9000"}, 9000,
       {"Machine.ini: Machine.ini 第3行“直线切割速度=12000”没有读入：第6行又给出这个设置，保存时只留第6行"}, Kind::File,
       true},
      {"a last line typed with the input method's ＝ without its line end, then cmd's echo >>",
       ungluedWide + Utf8ToGb18030("直线切割速度=9000\r\n"),
       {"[程序参数]", "; 叶石 片 (B位:)", "机器码目录=D:\\机器", "旧的键=甲 片", "参数密码=" + hash, "机器码编号=3",
        "直线切割速度=9000"},
       9000, {"Machine.ini: Machine.ini 第3行“直线切割速度=12000”没有读入：第7行又给出这个设置，保存时只留第7行"}, Kind::File,
       true},
      {"a line that is no setting", TextLinesBytes(with({"直线切割速度：9000"})), with({"直线切割速度：9000"}),
       12000, {"Machine.ini: Machine.ini 第6行“直线切割速度：9000”不是设置，没有读入"}},
      {"a read-only file", TextLinesBytes(lines), lines, 12000,
       {"Machine.ini: Machine.ini 是只读的：退出时设置不会保存：{path}",
        "Machine.ini: " + WriteFailureText("{path}", true, kFileReadOnlyText)},
       Kind::ReadOnly},
      {"a folder of that name", "", {}, 100000,
       {"Machine.ini: Machine.ini 是一个文件夹，不是设置文件：设置不能读入，退出时也不能保存：{path}",
        "Machine.ini: " + WriteFailureText("{path}", true, EISDIR)},
       Kind::Folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Machine.ini";
    std::filesystem::remove(file);
    if (c.kind == Kind::Folder) {
      ASSERT_TRUE(std::filesystem::create_directory(file));
    } else {
      ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
      if (c.kind == Kind::ReadOnly) ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    }
    std::vector<std::string> said;
    for (std::string line : c.said) {
      if (const size_t at = line.find("{path}"); at != std::string::npos) line.replace(at, 6, file.string());
      said.push_back(line);
    }
    double speedSeen = 0;
    std::string hashSeen;
    auto look = [&] {
      speedSeen = App().Machine.LineSpeed;
      hashSeen = App().Machine.AccessCodeHash;
      EXPECT_EQ(App().Machine.MachineFolder, c.kind == Kind::Folder ? App().Machine.MachineFolder : "D:\\机器");
    };
    EXPECT_EQ(StartAndExit(f, look), said);
    EXPECT_EQ(speedSeen, c.speed);
    EXPECT_EQ(hashSeen, hash);
    if (c.kind == Kind::Folder) {
      EXPECT_TRUE(std::filesystem::is_directory(file));
      EXPECT_EQ(StartAndExit(f), said);
      continue;
    }
    const std::string first = *ReadFileBytes(file);
    if (c.kind == Kind::ReadOnly) {
      EXPECT_EQ(first, c.bytes);
    } else {
      // Read whole in the encoding it came in, no byte of it lost or replaced.
      const std::vector<std::string> written = DecodeSettingsLines(first);
      const std::string text = JoinLinesCrlf(written);
      EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos);
      EXPECT_EQ(text.find('\0'), std::string::npos);
      // Every line of the file, in its order, with its meaning; a key is not added twice.
      auto at = written.begin();
      for (const std::string& line : c.meaning) {
        at = std::find(at, written.end(), line);
        EXPECT_NE(at, written.end()) << "no line " << line << " in\n" << text;
        if (at == written.end()) break;
      }
      auto count = [&](const std::vector<std::string>& in) {
        return std::count_if(in.begin(), in.end(),
                             [](const std::string& l) { return l.rfind("直线切割速度=", 0) == 0; });
      };
      EXPECT_EQ(count(written), count(c.meaning)) << text;
    }
    EXPECT_EQ(StartAndExit(f), c.saidOnce ? std::vector<std::string>{} : said);
    EXPECT_EQ(*ReadFileBytes(file), first);
  }
}

// The settings files as hands and terminals leave them, through the start and
// 退出, twice: each line is read as its writer wrote it or named at start, the
// values in force are the file's, and the first exit writes every line kept
// as the next start reads it, the second the same bytes again.
TEST(SettingsFiles, EveryLineIsReadAsWrittenOrNamedAndTheExitKeepsItReadable) {
  auto label = [] {  // the label layout dialog, opened and left (Lable.ini is written as it goes)
    QTest::mouseClick(Forms().DataInput->Control("ToolButton16"), Qt::LeftButton);
    test::Settle();
    auto* d = qobject_cast<TCadLabel*>(Forms().Dialog(DialogForm::CadLabel));
    EXPECT_NE(d, nullptr);
    if (!d) return std::string();
    const std::string width = qobject_cast<QLineEdit*>(d->Control("Edit9"))->text().toStdString();
    QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);  // 退  出
    test::Settle();
    return width;
  };
  auto gb = [](std::string_view utf8) { return Utf8ToGb18030(utf8); };
  // Short Chinese runs whose UTF-8 bytes are GB18030 text too.
  const std::string bothWays = JoinLinesCrlf({"[程序参数]", "; 叶石", "直线切割速度=12000"});
  for (const char* line : {"[程序参数]", "; 叶石", "; 标签 尺寸"}) EXPECT_TRUE(IsValidGb18030(line)) << line;
  const std::string cutOff = bothWays + "; 叶石";
  // Little ASCII besides the line ends: a UTF-16 file is known by those.
  const std::string longLines = JoinLinesCrlf(
      {"[程序参数]", ";本机为全自动玻璃切割机，参数由厂家调试完毕，请勿随意改动，如需调整请先联系售后服务部门",
       ";切割速度、压力与加速度须与刀轮及玻璃厚度相配，改动之后请先用废片试切，确认断口整齐之后再投入生产",
       ";每次更换刀轮或调整压力之后，请在本文件末尾写明日期、改动内容与改动人，以便日后查对",
       ";本文件由切割机厂家提供，另存时请选用原来的编码，不要改动其中的中括号、等号与数字，以免读错",
       "直线切割速度=12000"});
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::function<void()> look;          // the values in force, while the program runs
    std::vector<std::string> said;       // at the first start
    std::vector<std::string> written;    // lines of the first exit, in this order
    std::vector<std::string> gone = {};  // lines the first exit leaves out
    bool saidOnce = false;               // what was said is mended by the first exit
    std::string keptBytes = {};          // bytes the first exit writes back as they were
  };
  auto speed = [](double v) { return [v] { EXPECT_EQ(App().Machine.LineSpeed, v); }; };
  const Case cases[] = {
      {"UTF-8 of lines both encodings read, a GB18030 line appended", "Machine.ini",
       bothWays + gb("机器码目录=D:\\机器\r\n"),
       [] {
         EXPECT_EQ(App().Machine.LineSpeed, 12000);
         EXPECT_EQ(App().Machine.MachineFolder, "D:\\机器");
       },
       {},
       {"[程序参数]", "; 叶石", "直线切割速度=12000", "机器码目录=D:\\机器"}},
      {"UTF-8 of lines both encodings read, its last character cut off", "Machine.ini",
       cutOff.substr(0, cutOff.size() - 2), speed(12000), {},
       {"[程序参数]", "; 叶石", "直线切割速度=12000"}, {}, false, cutOff.substr(bothWays.size(), cutOff.size() - 2 - bothWays.size()) + "\r\n"},
      {"UTF-8 of gedit, a comment with a sign of GB2312 (±)", "Machine.ini",
       "[程序参数]\n; 宽度 ±0.5\n直线切割速度=12000\n", speed(12000), {},
       {"[程序参数]", "; 宽度 ±0.5", "直线切割速度=12000"}},
      {"GB18030 with a UTF-8 comment echoed onto it", "Machine.ini",
       TextLinesBytes({"[程序参数]", "; 叶石 片 (B位:)", "直线切割速度=12000"}) + "; 标签 尺寸\n", speed(12000), {},
       {"[程序参数]", "; 叶石 片 (B位:)", "直线切割速度=12000", "; 标签 尺寸"}},
      {"a value holding a setting's name and =", "Machine.ini",
       TextLinesBytes({"[程序参数]", "机器码目录=/mnt/直线切割速度=快/", "直线切割速度=12000"}),
       [] {
         EXPECT_EQ(App().Machine.MachineFolder, "/mnt/直线切割速度=快/");
         EXPECT_EQ(App().Machine.LineSpeed, 12000);
       },
       {},
       {"[程序参数]", "机器码目录=/mnt/直线切割速度=快/", "直线切割速度=12000"}},
      {"the program's own line of the previous work sheet", "Vetrix.ini",
       TextLinesBytes({"[程序参数]", "黑白=1", "选用切割机器=4", "先前的工作单=/home/张三/订单/彩色=2.wst"}),
       [] {
         EXPECT_EQ(Forms().DataInput->Action("N7")->text().toStdString(), "/home/张三/订单/彩色=2.wst");
         EXPECT_TRUE(Forms().DataInput->Control<QRadioButton>("RadioButton17")->isChecked());  // 黑白
       },
       {},
       {"[程序参数]", "先前的工作单=/home/张三/订单/彩色=2.wst"},
       {"彩色=2.wst"}},
      {"full-width letters and digits in keys", "Machine.ini",
       TextLinesBytes({"[程序参数]", "Ｘ向第一刀修正=2.5", "ｙ向第一刀修正=-1"}),
       [] {
         EXPECT_EQ(App().Machine.FirstCutCorrectionX, 2.5);
         EXPECT_EQ(App().Machine.FirstCutCorrectionY, -1);
       },
       {},
       {"[程序参数]", "X向第一刀修正=2.5", "y向第一刀修正=-1"},
       {"Ｘ向第一刀修正=2.5", "Y向第一刀修正=0"}},
      {"full-width letters and digits in a key the program does not know", "Machine.ini",
       TextLinesBytes({"[程序参数]", "旧键Ａ１=甲", "直线切割速度=12000"}), speed(12000), {},
       {"[程序参数]", "旧键Ａ１=甲", "直线切割速度=12000"},
       {"旧键A1=甲"}},
      {"a full-width digit in a radio key", "Vetrix.ini",
       TextLinesBytes({"[程序参数]", "选用切割机器=4", "１个每页=1", "4个每页=0"}),
       [] { EXPECT_TRUE(Forms().DataInput->Control<QRadioButton>("RadioButton11")->isChecked()); }, {},
       {"[程序参数]", "1个每页=1", "4个每页=0"}},
      {"a key in Traditional characters", "Lable.ini", TextLinesBytes({"[程序参数]", "標籤寬度=40", "纸宽=215"}),
       [&] { EXPECT_EQ(label(), "30"); },
       {"Lable.ini: Lable.ini 第2行“標籤寬度=40”不是设置，没有读入：程序的设置写作“标签宽度”"},
       {"[程序参数]", "標籤寬度=40", "纸宽=215", "标签宽度=30"}},
      {"keys before the section (echo > Machine.ini)", "Machine.ini", "直线切割速度=12000\n", speed(12000), {},
       {"[程序参数]", "直线切割速度=12000"}},
      {"a key before the section header", "Machine.ini",
       TextLinesBytes({"; 手工", "直线切割速度=12000", "[程序参数]", "机器码目录=D:\\机器"}), speed(12000), {},
       {"; 手工", "[程序参数]", "直线切割速度=12000", "机器码目录=D:\\机器"}},
      {"a key given twice", "Machine.ini",
       TextLinesBytes({"[程序参数]", "直线切割速度=100000", "机器码目录=D:\\机器", "直线切割速度=12000"}), speed(12000),
       {"Machine.ini: Machine.ini 第2行“直线切割速度=100000”没有读入：第4行又给出这个设置，保存时只留第4行"},
       {"[程序参数]", "机器码目录=D:\\机器", "直线切割速度=12000"},
       {"直线切割速度=100000"},
       true},
      {"Notepad's UTF-16 LE with a line echoed onto it", "Machine.ini",
       Utf16WithBom(JoinLinesCrlf({"[程序参数]", "; 叶石", "直线切割速度=100000"}), false) + "直线切割速度=12000\n",
       speed(12000),
       {"Machine.ini: Machine.ini 第3行“直线切割速度=100000”没有读入：第4行又给出这个设置，保存时只留第4行"},
       {"[程序参数]", "; 叶石", "直线切割速度=12000"},
       {"直线切割速度=100000"},
       true},
      {"a file of Notepad's UTF-16 mark only, a line echoed onto it", "Machine.ini",
       "\xFF\xFE" + gb("直线切割速度=12000\r\n"), speed(12000), {}, {"[程序参数]", "直线切割速度=12000"}},
      {"UTF-16 LE without a byte-order mark", "Machine.ini",
       Utf16WithBom(JoinLinesCrlf({"[程序参数]", "; 叶石", "直线切割速度=12000"}), false).substr(2), speed(12000), {},
       {"[程序参数]", "; 叶石", "直线切割速度=12000"}},
      {"UTF-16 BE without a byte-order mark", "Machine.ini",
       Utf16WithBom(JoinLinesCrlf({"[程序参数]", "; 叶石", "直线切割速度=12000"}), true).substr(2), speed(12000), {},
       {"[程序参数]", "; 叶石", "直线切割速度=12000"}},
      {"UTF-16 LE without a mark, of long Chinese lines", "Machine.ini", Utf16WithBom(longLines, false).substr(2),
       speed(12000), {}, SplitLines(longLines)},
      {"UTF-16 BE without a mark, of long Chinese lines", "Machine.ini", Utf16WithBom(longLines, true).substr(2),
       speed(12000), {}, SplitLines(longLines)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    EXPECT_EQ(StartAndExit(f, c.look), c.said);
    const std::string first = *ReadFileBytes(file);
    // The lines as the program reads them at its next start.
    const std::string name = c.file;
    const std::string text =
        name == "Machine.ini"  ? TIniFile(file, MachineIniKeys(), MachineIniValueReads).ToText()
        : name == "Vetrix.ini" ? TIniFile(file, SettingsFileKeys(), SettingsFileValueReads).ToText()
                               : TIniFile(file, TLabel_Cad::LayoutKeys(), TLabel_Cad::LayoutValueReads).ToText();
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(first.find(c.keptBytes), std::string::npos);
    const std::vector<std::string> lines = SplitLines(text);
    auto at = lines.begin();
    for (const std::string& line : c.written) {
      at = std::find(at, lines.end(), line);
      EXPECT_NE(at, lines.end()) << "no line " << line << " in\n" << text;
      if (at == lines.end()) break;
    }
    for (const std::string& line : c.gone)
      EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in\n" << text;
    EXPECT_EQ(StartAndExit(f, c.look), c.saidOnce ? std::vector<std::string>{} : c.said);
    EXPECT_EQ(*ReadFileBytes(file), first);
  }
}

// A file of several encodings mixed line by line, whose rewrite would read
// back otherwise at the next start (the program's lines, written in the
// file's encoding, change how the lines around them read): the start says
// so, the exit leaves the file byte for byte and says that the settings were
// not kept in it; every start reads it alike. Lable.ini is written when the
// label layout dialog closes: there the dialog says so.
// The files: 8-bit, and ones of UTF-16 (big-endian lines ended by an 8-bit
// line end; runs of UTF-16 among 8-bit text), as each of the program's files.
TEST(SettingsFiles, AFileWhoseRewriteWouldReadOtherwiseIsLeftAsItIsAndNamed) {
  struct Case {
    const char* reproducer;
    const char* file;
  };
  const Case cases[] = {
      {"line_after_a_program_key_read_otherwise_once_the_exit_has_moved_the_key.ini", "Machine.ini"},
      {"empty_line_between_big_endian_lines_ended_by_the_exit_in_8bit_reads_as_the_unit_0d0a_after_it.ini", "Machine.ini"},
      {"empty_line_between_big_endian_lines_ended_by_the_exit_in_8bit_reads_as_the_unit_0d0a_after_it.ini", "Vetrix.ini"},
      {"spoilt_file_with_utf16_runs_whose_text_alone_reads_otherwise.ini", "Vetrix.ini"},
      {"spoilt_file_with_utf16_runs_whose_text_alone_reads_otherwise.ini", "Lable.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.reproducer);
    const std::string bytes =
        *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../fuzz/reproducers/ini/" / c.reproducer);
    const std::string name = c.file;
    const bool label = name == "Lable.ini";
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(WriteFileAtomic(f.Home() / name, bytes));
    // The label layout dialog opened from the input window and left by 退  出.
    auto layout = [&] {
      if (!label) return;
      QTest::mouseClick(Forms().DataInput->Control("ToolButton16"), Qt::LeftButton);
      test::Settle();
      auto* d = qobject_cast<TCadLabel*>(Forms().Dialog(DialogForm::CadLabel));
      ASSERT_NE(d, nullptr);
      QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);
      test::Settle();
    };
    std::vector<std::string> first;
    for (int start = 0; start < 2; ++start) {
      const std::vector<std::string> said = StartAndExit(f, layout);
      const std::string title = name + ": ", file = SettingsFileNotWrittenBackText(name, false);
      EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& m) {
        return m.rfind(title, 0) == 0 && m.find(file) != std::string::npos;
      })) << "not named at the start";
      const std::string written = (label ? std::string("标签辅助设计: ") : title) + SettingsFileNotWrittenBackText(name, true);
      EXPECT_NE(std::find(said.begin(), said.end(), written), said.end()) << "not named where it would be written";
      EXPECT_EQ(*ReadFileBytes(f.Home() / name), bytes);
      if (start == 0) first = said;
      else EXPECT_EQ(said, first);
    }
  }
}

// The program's four settings files as it writes them on a Chinese Windows
// (GB18030), a number changed in each, in a working folder of its own.
struct ProgramsFiles {
  test::UiFixture f;
  std::map<std::string, std::string> bytes;  // file name: its bytes

  bool Make() {
    if (!f.ok || !TLabel_Cad::SaveSettings(f.Home() / "Lable.ini", TLabelLayoutTexts{})) return false;
    StartAndExit(f);
    const std::pair<const char*, std::pair<const char*, const char*>> changed[] = {
        {"Machine.ini", {"直线切割速度=", "12000"}},
        {"Vetrix.ini", {"优化时间限制=", "25"}},
        {"Lable.ini", {"标签宽度=", "40"}},
        {"language.ini", {"", ""}}};
    for (const auto& [name, change] : changed) {
      std::vector<std::string> lines = DecodeSettingsLines(*ReadFileBytes(f.Home() / name));
      bool found = *change.first == '\0';
      for (std::string& l : lines)
        if (*change.first && l.rfind(change.first, 0) == 0) l = std::string(change.first) + change.second, found = true;
      if (!found || lines.size() < 3) return false;
      bytes[name] = SettingsFileBytes(lines, TSettingsEncoding::Gb18030);
    }
    return true;
  }
  bool Put(const std::function<std::string(const std::string&)>& editor) {
    for (const auto& [name, b] : bytes)
      if (!WriteFileAtomic(f.Home() / name, editor(b))) return false;
    return true;
  }
};

// A settings file an editor read as Latin-1, Latin-9 or Windows-1252 and
// saved as UTF-8 (vim's fallback, gedit on an English desktop, Notepad++'s
// "Convert to UTF-8" and Notepad on a Western Windows, Excel's text of origin
// 1252 saved as Unicode text) holds none of the program's keys as it wrote
// them: each file is named at the start, with the defaults in force, and the
// exit leaves it as it is, no second copy of the program's keys beside it;
// language.ini's texts so saved are named and not shown.
TEST(SettingsFiles, AFileAnEditorReadInAWesternCodePageIsNamedAndLeftAsItIs) {
  struct Editor {
    const char* name;
    const char* page;
    const char* mark;  // "": UTF-8 without a mark; "16": UTF-16 LE with its mark
  };
  const Editor editors[] = {
      {"vim in a UTF-8 locale (its fallback latin1), :w", "ISO-8859-1", ""},
      {"gedit on an English desktop (ISO-8859-15)", "ISO-8859-15", ""},
      {"Notepad++ Convert to UTF-8 on a Western Windows", "CP1252", ""},
      {"Notepad saves as UTF-8 on a Western Windows", "CP1252", ""},
      {"Notepad saves as UTF-8 with BOM on a Western Windows", "CP1252", "\xEF\xBB\xBF"},
      {"Excel, text origin 1252, saved as Unicode text", "CP1252", "16"},
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.name);
    ProgramsFiles files;
    ASSERT_TRUE(files.Make());
    auto save = [&](const std::string& bytes) {
      const std::string text = test::ReadInCodePage(bytes, e.page);
      if (std::string_view(e.mark) == "16") return "\xFF\xFE" + Utf8ToUtf16(text, false);
      return e.mark + text;
    };
    std::map<std::string, std::string> saved;
    for (const auto& [name, b] : files.bytes) saved[name] = save(b);
    ASSERT_TRUE(files.Put(save));
    std::string timeLimit;
    std::string shown;
    const std::vector<std::string> said = StartAndExit(files.f, [&] {
      timeLimit = Forms().DataInput->Control<QLineEdit>("Edit8")->text().toStdString();
      App().Language.EnsureLoaded();
      shown = App().Language.Lookup(0, 1);
    });
    for (const char* name : {"Machine.ini", "Vetrix.ini", "Lable.ini", "language.ini"}) {
      SCOPED_TRACE(name);
      const std::string title = std::string(name) + ": " + name + " 被一个按另一种编码打开它的编辑器保存过：第";
      EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.rfind(title, 0) == 0; }))
          << "not named at the start";
      EXPECT_EQ(*ReadFileBytes(files.f.Home() / name), saved[name]) << "written at the exit";
    }
    const auto vetrix = std::find_if(said.begin(), said.end(), [](const std::string& m) { return m.rfind("Vetrix.ini: ", 0) == 0; });
    const std::string note = vetrix == said.end() ? "" : *vetrix;
    EXPECT_NE(note.find("原是“[程序参数]”"), std::string::npos) << note;
    EXPECT_NE(note.find("程序用的是默认值"), std::string::npos) << note;
    EXPECT_EQ(timeLimit, "10");
    // The label of id 1 is the program's own text, not the misread one.
    EXPECT_EQ(shown, "");
  }
}

// The same editor's save while the program runs, a value changed in the
// program meanwhile: the exit leaves the file as it is and says so, naming
// no line for the value it did not write.
TEST(SettingsFiles, AFileAnEditorMisreadWhileTheProgramRanIsLeftAndItsNoteQuotesOnlyItsOwnLines) {
  ProgramsFiles files;
  ASSERT_TRUE(files.Make());
  ASSERT_TRUE(files.Put([](const std::string& b) { return b; }));
  const auto file = files.f.Home() / "Vetrix.ini";
  const std::string saved = test::ReadInCodePage(files.bytes["Vetrix.ini"], "ISO-8859-1");
  const std::vector<std::string> said = StartAndExit(files.f, [&] {
    Forms().DataInput->Control<QLineEdit>("Edit8")->setText("30");
    ASSERT_TRUE(WriteFileAtomic(file, saved));
  });
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Vetrix.ini: Vetrix.ini 被一个按另一种编码打开它的编辑器保存过：第", 0), 0u) << said[0];
  EXPECT_EQ(said[0].find("第0行"), std::string::npos) << said[0];
  EXPECT_EQ(*ReadFileBytes(file), saved);
}

// Notepad of a Traditional Chinese Windows (its ANSI is Big5) saving a file
// of the program's GB18030 bytes: each pair Windows' Big5 lacks becomes "?".
std::string Big5NotepadSave(const std::string& bytes) {
  // Windows' Big5 has none of the private use characters (U+E000–U+F8FF) iconv's adds.
  auto privateUse = [](const std::string& one) {
    const auto a = static_cast<unsigned char>(one[0]), b = static_cast<unsigned char>(one[1]);
    return one.size() == 3 && (a == 0xEE || (a == 0xEF && b < 0xA4));
  };
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::string one;
    if (b < 0x80) {
      out += bytes[i++];
    } else if (i + 1 < bytes.size() && CharsetToUtf8(bytes.substr(i, 2), "CP950", one) && !privateUse(one)) {
      out += bytes.substr(i, 2);
      i += 2;
    } else {
      out += '?';
      i += 2;
    }
  }
  return out;
}

// Notepad on a Traditional Chinese Windows (its ANSI is Big5) saves the
// program's Vetrix.ini: the hanzi of five keys Big5 lacks become "?". Named
// at the start with the defaults in force; the exit leaves the file as it is.
TEST(SettingsFiles, VetrixIniSavedByABig5NotepadIsNamedAndLeftAsItIs) {
  ProgramsFiles files;
  ASSERT_TRUE(files.Make());
  const std::string saved = Big5NotepadSave(files.bytes["Vetrix.ini"]);
  ASSERT_TRUE(WriteFileAtomic(files.f.Home() / "Vetrix.ini", saved));
  const std::vector<std::string> said = StartAndExit(files.f);
  const auto vetrix = std::find_if(said.begin(), said.end(), [](const std::string& m) { return m.rfind("Vetrix.ini: ", 0) == 0; });
  ASSERT_NE(vetrix, said.end());
  EXPECT_EQ(vetrix->rfind("Vetrix.ini: Vetrix.ini 被一个按另一种编码打开它的编辑器保存过：第", 0), 0u) << *vetrix;
  // The lines whose key lost a hanzi, the five keys among them.
  const std::vector<std::string> before = SplitLines(files.bytes["Vetrix.ini"]), after = SplitLines(saved);
  ASSERT_EQ(before.size(), after.size());
  std::vector<size_t> spoilt;
  int five = 0;
  for (size_t n = 0; n < before.size(); ++n) {
    if (before[n].substr(0, before[n].find('=')) == after[n].substr(0, after[n].find('='))) continue;
    spoilt.push_back(n + 1);
    const std::string key = Gb18030ToUtf8(before[n].substr(0, before[n].find('=')));
    for (const char* lost : {"磨边内容", "偏差内容", "异形内容", "开启全优化", "输入格式"}) five += key == lost;
  }
  EXPECT_EQ(five, 5);
  EXPECT_NE(vetrix->find("第" + LineNumbersText(spoilt) + "行"), std::string::npos) << *vetrix;
  EXPECT_EQ(*ReadFileBytes(files.f.Home() / "Vetrix.ini"), saved);
}

// UTF-8 text saved in a code page by a Windows editor: each character the
// page lacks as "?".
std::string SavedInPage(const std::string& utf8, const char* page) {
  std::string out;
  iconv_t cd = iconv_open(page, "UTF-8");
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::string ch = utf8.substr(i, c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4);
    i += ch.size();
    char buf[8];
    char *in = ch.data(), *o = buf;
    size_t inLeft = ch.size(), outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) out += '?';
    else out.append(buf, sizeof buf - outLeft);
  }
  iconv_close(cd);
  return out;
}

// Notepad of a Big5 Windows saves a settings file as ANSI, its spoilt keys
// "??", then Notepad saves it again as UTF-8 with BOM: the spoilt lines are
// still named at the start, and the exit leaves the file as it is.
// The file is read as Big5 from its GB18030 bytes, or read right (kept as
// Unicode) and its characters Big5 lacks saved as "?" each.
TEST(SettingsFiles, AFileSavedByABig5NotepadThenAsUtf8WithBomIsNamedAndLeftAsItIs) {
  auto big5OfText = [](const std::string& utf8) { return SavedInPage(utf8, "CP950"); };
  for (const char* name : {"Lable.ini", "Vetrix.ini", "Machine.ini"})
  for (const bool readRight : {false, true}) {
    SCOPED_TRACE(std::string(name) + (readRight ? ", read right" : ", read as Big5"));
    ProgramsFiles files;
    ASSERT_TRUE(files.Make());
    const std::string& own = files.bytes[name];
    std::string text;
    ASSERT_TRUE(CharsetToUtf8(readRight ? big5OfText(Gb18030ToUtf8(own)) : Big5NotepadSave(own), "CP950", text));
    const std::string saved = "\xEF\xBB\xBF" + text;
    ASSERT_TRUE(WriteFileAtomic(files.f.Home() / name, saved));
    const std::vector<std::string> said = StartAndExit(files.f);
    const std::string title = std::string(name) + ": " + name + " 被一个按另一种编码打开它的编辑器保存过：第";
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.rfind(title, 0) == 0; }))
        << "not named at the start";
    EXPECT_EQ(*ReadFileBytes(files.f.Home() / name), saved) << "written at the exit";
  }
}

// Vetrix.ini's number edits and Lable.ini's numbers that are no number keep
// the value held, shown and used, and are named once at start.
TEST(SettingsFiles, LabelAndWindowNumbersThatAreNoNumberAreNamedAtStart) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  ASSERT_TRUE(WriteTextLines(f.Home() / "Vetrix.ini", {"[程序参数]", "优化时间限制=25分钟", "横偏移=2,5", "标签行=abc",
                                                       "步进间距=", "选用切割机器=4"}));
  ASSERT_TRUE(WriteTextLines(f.Home() / "Lable.ini", {"[程序参数]", "标签宽度=40mm", "标签列数=4.5", "字大小=３０",
                                                      "纸宽=1,5", "纵向=是", "纸高=300"}));
  std::filesystem::remove(f.Home() / "Machine.ini");
  auto look = [&] {
    TDataInput* w = Forms().DataInput.data();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Control<QLineEdit>("Edit8")->text(), "10");
    EXPECT_EQ(w->Control<QLineEdit>("Edit10")->text(), "0");
    EXPECT_EQ(w->Control<QLineEdit>("Edit21")->text(), "0");
    EXPECT_EQ(w->Control<QLineEdit>("Edit13")->text(), "100");
    EXPECT_EQ(App().OptimiseSettings.TimeLimitMinutes, 10);
    EXPECT_EQ(App().Machine.MachineType, 4);
    QTest::mouseClick(w->Control("ToolButton16"), Qt::LeftButton);  // the label layout dialog
    test::Settle();
    auto* d = qobject_cast<TCadLabel*>(Forms().Dialog(DialogForm::CadLabel));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control("Edit9"))->text(), "30");
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control("Edit5"))->text(), "5");
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control("Edit13"))->text(), "25");
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control("Edit7"))->text(), "210");
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->Control("Edit8"))->text(), "300");
    QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);  // 退  出
    test::Settle();
  };
  const std::vector<std::string> said = StartAndExit(f, look);
  const std::vector<std::string> expected = {
      "Vetrix.ini: Vetrix.ini 中“优化时间限制=25分钟”不是数字，保留 10\n"
      "Vetrix.ini 中“横偏移=2,5”不是数字，保留 0\n"
      "Vetrix.ini 中“标签行=abc”不是整数，保留 0\n"
      "Vetrix.ini 中“步进间距=”不是数字，保留 100",
      "Lable.ini: Lable.ini 中“纵向=是”不是整数，保留 1\n"
      "Lable.ini 中“纸宽=1,5”不是数字，保留 210\n"
      "Lable.ini 中“标签宽度=40mm”不是数字，保留 30\n"
      "Lable.ini 中“字大小=３０”不是整数，保留 25\n"
      "Lable.ini 中“标签列数=4.5”不是整数，保留 5"};
  EXPECT_EQ(said, expected);
}

// ---- a file saved by an editor while the program runs -----------------------

// The file's lines in the folder's encoding (GB18030, or UTF-8 without a
// mark), CR LF, and read back so.
std::string FolderBytes(const std::vector<std::string>& lines, bool utf8) {
  const std::string text = JoinLinesCrlf(lines);
  return utf8 ? text : Utf8ToGb18030(text);
}
std::vector<std::string> FolderLines(const std::filesystem::path& file, bool utf8) {
  const std::string bytes = ReadFileBytes(file).value_or("");
  return SplitLines(utf8 ? bytes : Gb18030ToUtf8(bytes));
}
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Notepad or gedit with the program open: one value changed, a comment added,
// the file saved in the encoding it was read in.
void EditorSaves(const std::filesystem::path& file, bool utf8, const std::string& from, const std::string& to,
                 const std::string& comment) {
  std::vector<std::string> lines = FolderLines(file, utf8);
  const auto at = std::find(lines.begin(), lines.end(), from);
  ASSERT_NE(at, lines.end()) << from;
  *at = to;
  lines.push_back(comment);
  ASSERT_TRUE(WriteFileAtomic(file, FolderBytes(lines, utf8)));
}

struct EditWhileRunningCase {
  const char* name;
  const char* file;
  bool utf8;  // the folder's files in UTF-8 (else GB18030)
  const char* from;
  const char* to;
};
void PrintTo(const EditWhileRunningCase& c, std::ostream* os) { *os << c.name; }

class EditWhileRunning : public ::testing::TestWithParam<EditWhileRunningCase> {};

TEST_P(EditWhileRunning, TheEditAndItsCommentStandAfterTheExitAndAreInForceAtTheNextStart) {
  const EditWhileRunningCase& c = GetParam();
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const auto file = f.Home() / c.file;
  const std::string comment = "; 改后要重启程序 (张工)";
  ASSERT_TRUE(WriteFileAtomic(f.Home() / "Machine.ini",
                              FolderBytes({"[程序参数]", "直线切割速度=15000", "机器码目录=D:\\机器"}, c.utf8)));
  ASSERT_TRUE(WriteFileAtomic(f.Home() / "Vetrix.ini", FolderBytes({"[程序参数]", "优化时间限制=25"}, c.utf8)));
  // The program's own file, as its exit writes it.
  EXPECT_EQ(test::StartAndExit(f), std::vector<std::string>{});
  ASSERT_TRUE(HasLine(FolderLines(file, c.utf8), c.from));

  const std::vector<std::string> said = test::StartAndExit(f, [&] { EditorSaves(file, c.utf8, c.from, c.to, comment); });
  EXPECT_EQ(said, std::vector<std::string>{});
  const std::vector<std::string> after = FolderLines(file, c.utf8);
  EXPECT_TRUE(HasLine(after, c.to));
  EXPECT_TRUE(HasLine(after, comment));
  EXPECT_FALSE(HasLine(after, c.from));

  double speed = 0;
  std::string timeLimit;
  EXPECT_EQ(test::StartAndExit(f,
                               [&] {
                                 speed = App().Machine.LineSpeed;
                                 timeLimit = Forms().DataInput->Control<QLineEdit>("Edit8")->text().toStdString();
                               }),
            std::vector<std::string>{});
  if (std::string(c.file) == "Machine.ini") EXPECT_EQ(speed, 12000);
  else EXPECT_EQ(timeLimit, "30");
  EXPECT_TRUE(HasLine(FolderLines(file, c.utf8), comment));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFiles, EditWhileRunning,
    ::testing::Values(EditWhileRunningCase{"MachineIniGb18030", "Machine.ini", false, "直线切割速度=15000", "直线切割速度=12000"},
                      EditWhileRunningCase{"MachineIniUtf8", "Machine.ini", true, "直线切割速度=15000", "直线切割速度=12000"},
                      EditWhileRunningCase{"VetrixIniGb18030", "Vetrix.ini", false, "优化时间限制=25", "优化时间限制=30"},
                      EditWhileRunningCase{"VetrixIniUtf8", "Vetrix.ini", true, "优化时间限制=25", "优化时间限制=30"}),
    [](const auto& info) { return std::string(info.param.name); });

// The editor and the operator both change the time limit while the program
// runs; the editor changes another key the operator leaves alone. The exit
// writes the operator's time limit and says so, and keeps the editor's other
// value and comment.
TEST(SettingsFiles, AValueChangedOnDiskAndInTheProgramIsToldAndTheOtherEditsStand) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const auto file = f.Home() / "Vetrix.ini";
  ASSERT_TRUE(WriteFileAtomic(file, FolderBytes({"[程序参数]", "优化时间限制=25", "标签设定数量=3"}, false)));
  EXPECT_EQ(test::StartAndExit(f), std::vector<std::string>{});
  const std::vector<std::string> said = test::StartAndExit(f, [&] {
    std::vector<std::string> lines = FolderLines(file, false);
    for (std::string& l : lines) {
      if (l == "优化时间限制=25") l = "优化时间限制=30";
      if (l == "标签设定数量=3") l = "标签设定数量=7";
    }
    lines.push_back("; 夜班改");
    ASSERT_TRUE(WriteFileAtomic(file, FolderBytes(lines, false)));
    auto* limit = Forms().DataInput->Control<QLineEdit>("Edit8");
    limit->setFocus();
    limit->selectAll();
    QTest::keyClicks(limit, "40");
    ASSERT_EQ(limit->text(), "40");
  });
  EXPECT_EQ(said, std::vector<std::string>{"Vetrix.ini: " + SettingsValueChangedTwiceText("Vetrix.ini", "优化时间限制", "30", "40")});
  const std::vector<std::string> after = FolderLines(file, false);
  EXPECT_TRUE(HasLine(after, "优化时间限制=40"));
  EXPECT_TRUE(HasLine(after, "标签设定数量=7"));
  EXPECT_TRUE(HasLine(after, "; 夜班改"));
  EXPECT_FALSE(HasLine(after, "优化时间限制=30"));
}

// A line appended while the program runs for a key the file holds: the new
// line is in force, and the exit, which leaves the earlier line out as every
// start does, names it, since no start did.
TEST(SettingsFiles, AKeyGivenAgainWhileTheProgramRunsIsKeptAndItsEarlierLineNamedAtTheExit) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const auto file = f.Home() / "Vetrix.ini";
  ASSERT_TRUE(WriteFileAtomic(file, FolderBytes({"[程序参数]", "优化时间限制=25"}, true)));
  EXPECT_EQ(test::StartAndExit(f), std::vector<std::string>{});
  const std::vector<std::string> before = FolderLines(file, true);
  const size_t earlier = std::find(before.begin(), before.end(), "优化时间限制=25") - before.begin() + 1;
  const std::vector<std::string> said = test::StartAndExit(f, [&] {
    ASSERT_TRUE(WriteFileAtomic(file, *ReadFileBytes(file) + "优化时间限制=81\r\n"));
  });
  const TIniFile::UnreadLine dropped{earlier, "优化时间限制=25", TIniFile::NotRead::GivenAgain, {}, before.size() + 1};
  EXPECT_EQ(said, std::vector<std::string>{"Vetrix.ini: " + SettingsLineNotReadText("Vetrix.ini", dropped)});
  std::string timeLimit;
  EXPECT_EQ(test::StartAndExit(f, [&] { timeLimit = Forms().DataInput->Control<QLineEdit>("Edit8")->text().toStdString(); }),
            std::vector<std::string>{});
  EXPECT_EQ(timeLimit, "81");
}

// Windows PowerShell 5.1 appends a setting to the program's GB18030
// Machine.ini with `>>`, its byte-order mark before the line of UTF-16 LE.
// The value is in force, and the exit writes a file that reads whole: no
// mark bytes left as a line of their own.
TEST(SettingsFiles, APowerShellLineWithItsMarkOnAGbFileIsTakenAndTheMarkNotWrittenBack) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const auto file = f.Home() / "Machine.ini";
  ASSERT_TRUE(WriteFileAtomic(file, FolderBytes({"[程序参数]", "直线切割速度=15000", "机器码目录=D:\\机器"}, false)));
  EXPECT_EQ(test::StartAndExit(f), std::vector<std::string>{});
  std::string bytes = *ReadFileBytes(file);
  bytes += "\xFF\xFE" + Utf8ToUtf16("直线切割速度=12000\r\n", false);
  // A second append comes after the first one's UTF-16 line end, with its own mark.
  bytes += "\xFF\xFE" + Utf8ToUtf16("; 改后要重启程序\r\n", false);
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
  // The first start names the earlier line of the key, which its exit drops;
  // the next says nothing.
  for (int start = 0; start < 2; ++start) {
    double speed = 0;
    const std::vector<std::string> said = test::StartAndExit(f, [&] { speed = App().Machine.LineSpeed; });
    if (start == 1) EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_EQ(speed, 12000) << start;
    const std::string written = *ReadFileBytes(file);
    EXPECT_EQ(written.find("\xFF\xFE"), std::string::npos) << start;
    const TIniFile read(file, MachineIniKeys(), MachineIniValueReads);
    EXPECT_TRUE(read.UnreadLines().empty()) << start;
    EXPECT_TRUE(read.SpoiledLines().empty()) << start;
  }
}

// Vetrix.ini saved by Notepad as UTF-8 with no line end after its last line,
// a line Windows PowerShell 5.1 appended without its mark (UTF-16 LE glued
// on), then, while the program runs, one appended with its mark.
TEST(SettingsFiles, APowerShellLineWithItsMarkAfterOneGluedOntoUtf8IsTakenAndTheMarkNotWrittenBack) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const auto file = f.Home() / "Vetrix.ini";
  ASSERT_TRUE(WriteFileAtomic(file, "[程序参数]\r\n优化时间限制=25" + Utf8ToUtf16("长边切割优先=1\r\n", false)));
  const std::vector<std::string> said = test::StartAndExit(f, [&] {
    ASSERT_TRUE(WriteFileAtomic(file, *ReadFileBytes(file) + "\xFF\xFE" + Utf8ToUtf16("公式=a=b+c\r\n", false)));
  });
  EXPECT_EQ(said, std::vector<std::string>{}) << (said.empty() ? "" : said.front());
  const std::string written = *ReadFileBytes(file);
  EXPECT_EQ(written.find("\xFF\xFE"), std::string::npos);
}

// Machine.ini cut short in its code line, through the program's start and
// exit: the lock is in force and named with the line, once (the line is not
// named again as no setting), at this start and the next.
TEST(SettingsFiles, AMachineIniCutInsideItsCodeLineKeepsTheParametersLockedAndSaysSo) {
  const std::string code = "参数密码=" + AccessCodeHash("7f3a", "246810");
  struct Case {
    const char* name;
    std::string last;   // GB18030 bytes of the code line as cut
    std::string shown;  // the line as named
  };
  const Case cases[] = {
      {"inside its key", Utf8ToGb18030("参数密码").substr(0, 7), "参数密\xEF\xBF\xBD"},
      {"inside its digest", code.substr(0, code.size() - 9), code.substr(0, code.size() - 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Machine.ini";
    ASSERT_TRUE(WriteFileAtomic(file, Utf8ToGb18030("[程序参数]\r\n直线切割速度=12000\r\n") + c.last));
    for (int start = 0; start < 2; ++start) {
      std::string hash;
      double speed = 0;
      const std::vector<std::string> said = test::StartAndExit(f, [&] {
        hash = App().Machine.AccessCodeHash;
        speed = App().Machine.LineSpeed;
      });
      EXPECT_EQ(hash, kLockedAccessCodeHash) << start;
      EXPECT_EQ(speed, 12000) << start;
      ASSERT_EQ(said.size(), 1u) << start;
      EXPECT_EQ(said[0].rfind("Machine.ini: Machine.ini 中机器参数的密码（第", 0), 0u) << said[0];
      EXPECT_NE(said[0].find("行“" + c.shown + "”读不出"), std::string::npos) << said[0];
      EXPECT_NE(said[0].find("参数保持锁定（不用程序自带的密码）"), std::string::npos) << said[0];
    }
  }
}

// The program's files read by an editor in the code page of another
// country's Windows or desktop and saved as UTF-8 (Cyrillic, Greek, Turkish,
// Central European, Baltic, Hebrew, Arabic, Vietnamese, Thai, a DOS window,
// KOI8-R of a Russian Linux desktop, a Mac), or, in the double-byte pages of
// a Japanese or Korean Windows or a Linux desktop in EUC, also saved in that
// page, each pair the page lacks as "?": as with the Western pages, each file
// is named at the start and left as it is by the exit.
struct CodePageEditor {
  const char* page;
  bool doubleByte;
  bool inPage;  // saved in the page it was read in, not as UTF-8
};
void ExpectEachFileNamedAndLeftAsItIs(const std::vector<CodePageEditor>& editors) {
  using Editor = CodePageEditor;
  // The bytes as the editor shows them: a pair of a double-byte page as its
  // character, or "?" where the page lacks it; a byte of an 8-bit page as
  // its character, or as the control character of its value.
  auto read = [](const std::string& bytes, const Editor& e) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      std::string one;
      if (b < 0x80) {
        out += bytes[i++];
      } else if (!e.doubleByte) {
        if (CharsetToUtf8(bytes.substr(i, 1), e.page, one)) out += one;
        else AppendUtf8(out, b);
        ++i;
      } else if (i + 1 < bytes.size() && CharsetToUtf8(bytes.substr(i, 2), e.page, one)) {
        out += one;
        i += 2;
      } else if (CharsetToUtf8(bytes.substr(i, 1), e.page, one)) {
        out += one;  // a single-byte katakana of Shift-JIS
        ++i;
      } else {
        out += '?';
        i += 2;
      }
    }
    return out;
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(std::string(e.page) + (e.inPage ? ", saved in its page" : ", saved as UTF-8"));
    ProgramsFiles files;
    ASSERT_TRUE(files.Make());
    std::map<std::string, std::string> saved;
    for (const auto& [name, b] : files.bytes) {
      const std::string text = read(b, e);
      saved[name] = e.inPage ? SavedInPage(text, e.page) : text;
    }
    ASSERT_TRUE(files.Put([&](const std::string& b) {
      for (const auto& [name, own] : files.bytes)
        if (own == b) return saved[name];
      return b;
    }));
    const std::vector<std::string> said = StartAndExit(files.f);
    for (const char* name : {"Machine.ini", "Vetrix.ini", "Lable.ini"}) {
      SCOPED_TRACE(name);
      const std::string title = std::string(name) + ": " + name + " 被一个按另一种编码打开它的编辑器保存过：第";
      // A page that holds every pair of the file writes it back byte for
      // byte (Machine.ini in Korean): nothing is spoilt, nothing is said.
      const bool unchanged = saved[name] == files.bytes[name];
      const std::string any = std::string(name) + ": ";
      EXPECT_EQ(std::any_of(said.begin(), said.end(),
                            [&](const std::string& m) { return m.rfind(unchanged ? any : title, 0) == 0; }),
                !unchanged)
          << (unchanged ? "named though saved back as it was" : "not named at the start");
      EXPECT_EQ(*ReadFileBytes(files.f.Home() / name), saved[name]) << "written at the exit";
    }
  }
}

TEST(SettingsFiles, AFileAnEditorReadInAnyOtherCodePageIsNamedAndLeftAsItIs) {
  ExpectEachFileNamedAndLeftAsItIs({{"CP1251", false, false}, {"CP1253", false, false}, {"CP1254", false, false},
                                    {"CP1250", false, false}, {"CP1257", false, false}, {"CP874", false, false},
                                    {"CP1255", false, false}, {"CP1256", false, false}, {"CP1258", false, false},
                                    {"CP437", false, false},  {"CP850", false, false},  {"CP866", false, false},
                                    {"MACINTOSH", false, false}, {"KOI8-R", false, false}, {"CP932", true, false},
                                    {"CP949", true, false},   {"EUC-KR", true, false},  {"EUC-JP", true, false},
                                    {"EUC-JP", true, true}});
}

// Saved back in the page of a Japanese or Korean Windows (or EUC-KR): the
// page pairs bytes on its own, so a "?" may stand for halves of two hanzi.
TEST(SettingsFiles, AFileAnEditorReadInAJapaneseOrKoreanPageAndSavedInItIsNamedAndLeftAsItIs) {
  ExpectEachFileNamedAndLeftAsItIs({{"CP932", true, true}, {"CP949", true, true}, {"EUC-KR", true, true}});
}

// The bytes of a settings file's lines with one line replaced, in the program's encoding.
std::string WithLine(const std::string& bytes, std::string_view from, const std::string& to) {
  std::vector<std::string> lines = DecodeSettingsLines(bytes);
  for (std::string& l : lines)
    if (l.rfind(from, 0) == 0) l = to;
  return SettingsFileBytes(lines, TSettingsEncoding::Gb18030);
}

// A working folder brought over from Windows, where one file answers to every
// letter case: each file and folder the program looks for, named in another
// case, is the one read and written back to, and nothing is made beside it;
// the exit changes the operator's bytes only where the program changed a value.
TEST(SettingsFiles, FilesNamedInAnotherLetterCaseAreReadAndWrittenBackAsTheyAreNamed) {
  namespace fs = std::filesystem;
  ProgramsFiles files;
  ASSERT_TRUE(files.Make());
  const fs::path home = files.f.Home();
  files.bytes["language.ini"] = WithLine(files.bytes["language.ini"], "*1*", "*1*TDataInput.Label1*工作单*工作單*Order sheet*");
  ASSERT_TRUE(files.Put([](const std::string& b) { return b; }));
  const std::pair<const char*, const char*> renamed[] = {{"Machine.ini", "machine.ini"}, {"Vetrix.ini", "VETRIX.INI"},
                                                         {"Lable.ini", "lable.ini"},     {"language.ini", "Language.INI"},
                                                         {"Data", "DATA"}};
  for (const auto& [from, to] : renamed) fs::rename(home / from, home / to);
  ASSERT_TRUE(fs::create_directory(home / "help"));
  const fs::path guide = home / "help" / kHelpDocument;
  ASSERT_TRUE(WriteFileAtomic(guide, "guide"));
  const std::vector<std::string> names = test::FolderNames(home), dataNames = test::FolderNames(home / "DATA");

  std::string timeLimit, labelWidth, english;
  double speed = 0;
  const std::vector<std::string> said = StartAndExit(files.f, [&] {
    TDataInput* w = Forms().DataInput;
    timeLimit = w->Control<QLineEdit>("Edit8")->text().toStdString();
    speed = App().Machine.LineSpeed;
    labelWidth = TLabel_Cad::LoadSettings(TLabel_Cad::LayoutFile(App().workFolder)).LabelWidth;
    App().Language.EnsureLoaded();
    english = App().Language.Lookup(2, 1);
    w->Action("N28")->trigger();  // 优化软件帮助
    auto* limit = w->Control<QLineEdit>("Edit8");
    limit->setFocus();
    limit->selectAll();
    QTest::keyClicks(limit, "30");
  });
  EXPECT_EQ(said, std::vector<std::string>{});
  EXPECT_EQ(timeLimit, "25");
  EXPECT_EQ(speed, 12000);
  EXPECT_EQ(labelWidth, "40");
  EXPECT_EQ(english, "Order sheet");
  const auto shell = std::find_if(files.f.fake.records.begin(), files.f.fake.records.end(),
                                  [](const FakeServices::Record& r) { return r.kind == "shell"; });
  ASSERT_NE(shell, files.f.fake.records.end());
  EXPECT_EQ(shell->text, guide.string());

  EXPECT_EQ(test::FolderNames(home), names) << "a file made beside the operator's";
  EXPECT_EQ(test::FolderNames(home / "DATA"), dataNames);
  for (const auto& [from, to] : renamed) {
    if (std::string_view(from) == "Data") continue;
    SCOPED_TRACE(to);
    const std::string expected = std::string_view(from) == "Vetrix.ini"
                                     ? WithLine(files.bytes[from], "优化时间限制=", "优化时间限制=30")
                                     : files.bytes[from];
    EXPECT_EQ(*ReadFileBytes(home / to), expected);
  }
}

// Two files named alike but for their letter case, and neither the program's
// name: neither is read and the start names them; beside the program's own
// name, that one is read.
TEST(SettingsFiles, FilesNamedAlikeButForTheirCaseAreNamedUnlessOneIsTheProgramsName) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // name, time limit
    const char* inForce;
    bool named;
  };
  const Case cases[] = {
      {"two in other cases", {{"vetrix.ini", "25"}, {"VETRIX.INI", "40"}}, "10", true},
      {"the program's name beside another", {{"Vetrix.ini", "25"}, {"VETRIX.INI", "40"}}, "25", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    std::filesystem::remove(f.Home() / "Vetrix.ini");
    std::map<std::string, std::string> put;
    for (const auto& [name, limit] : c.files) {
      put[name] = FolderBytes({"[程序参数]", std::string("优化时间限制=") + limit}, false);
      ASSERT_TRUE(WriteFileAtomic(f.Home() / name, put[name]));
    }
    std::string timeLimit;
    const std::vector<std::string> said = StartAndExit(
        f, [&] { timeLimit = Forms().DataInput->Control<QLineEdit>("Edit8")->text().toStdString(); });
    EXPECT_EQ(timeLimit, c.inForce);
    const bool named = std::any_of(said.begin(), said.end(), [](const std::string& m) {
      return m.find(": 工作文件夹里的 VETRIX.INI、vetrix.ini ") != std::string::npos &&
             m.find("哪一个都没有读") != std::string::npos;
    });
    EXPECT_EQ(named, c.named) << ::testing::PrintToString(said);
    for (const auto& [name, bytes] : put)
      if (std::string_view(name) != "Vetrix.ini") EXPECT_EQ(*ReadFileBytes(f.Home() / name), bytes) << name;
  }
}

}  // namespace
}  // namespace vetrix
