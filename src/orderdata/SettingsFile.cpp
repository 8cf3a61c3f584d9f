#include "orderdata/SettingsFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

namespace {

// Flags are 0 or another whole number; the edits' texts that hold a number
// say which kind (Whole, Real), so that a text that is none is not shown and used as 0.
enum class KeyKind { Flag, Text, Whole, Real };

// One key of the file bound to a control of the input window.
struct TSettingKey {
  const char* key;
  KeyKind kind;
  const char* def;      // default: "1"/"0" for flags, the text for texts
  const char* control;  // designer name of the control
};

// Keys read into controls, in file order. The keys of the previous work sheet,
// the label template, the label file, the language and the safety distance are
// handled around them.
constexpr TSettingKey kControlKeys[] = {
    {"长边切割优先", KeyKind::Flag, "0", "RadioButton5"},
    {"短边切割优先", KeyKind::Flag, "1", "RadioButton6"},
    {"最大边料优先", KeyKind::Flag, "1", "RadioButton20"},
    {"边料靠上", KeyKind::Flag, "0", "RadioButton1"},
    {"边料靠下", KeyKind::Flag, "1", "RadioButton2"},
    {"边料靠左", KeyKind::Flag, "0", "RadioButton3"},
    {"边料靠右", KeyKind::Flag, "1", "RadioButton4"},
    {"磨边内容", KeyKind::Flag, "1", "CheckBox7"},
    {"偏差内容", KeyKind::Flag, "0", "CheckBox8"},
    {"异形内容", KeyKind::Flag, "1", "CheckBox9"},
    {"切割路线", KeyKind::Flag, "0", "CheckBox13"},
    {"1个每页", KeyKind::Flag, "0", "RadioButton11"},
    {"2个每页", KeyKind::Flag, "0", "RadioButton12"},
    {"4个每页", KeyKind::Flag, "1", "RadioButton13"},
    {"6个每页", KeyKind::Flag, "0", "RadioButton44"},
    {"12个每页", KeyKind::Flag, "0", "RadioButton27"},
    {"连续", KeyKind::Flag, "1", "RadioButton14"},
    {"单页", KeyKind::Flag, "0", "RadioButton15"},
    {"彩色", KeyKind::Flag, "0", "RadioButton16"},
    {"黑白", KeyKind::Flag, "1", "RadioButton17"},
    {"汇总表", KeyKind::Flag, "1", "CheckBox1"},
    {"切割图", KeyKind::Flag, "1", "CheckBox10"},
    {"材料利用表", KeyKind::Flag, "1", "CheckBox11"},
    {"尺寸表", KeyKind::Flag, "1", "CheckBox12"},
    {"标签表", KeyKind::Flag, "1", "CheckBox5"},
    {"材料总金额", KeyKind::Flag, "0", "RadioButton18"},
    {"材料利用率", KeyKind::Flag, "1", "RadioButton19"},
    {"长短双向切割", KeyKind::Flag, "1", "RadioButton21"},
    {"长边方向切割", KeyKind::Flag, "0", "RadioButton22"},
    {"短边方向切割", KeyKind::Flag, "0", "RadioButton23"},
    {"无材质方向", KeyKind::Flag, "1", "RadioButton24"},
    {"有材质方向", KeyKind::Flag, "0", "RadioButton25"},
    {"订货尺寸", KeyKind::Flag, "1", "RadioButton28"},
    {"切割尺寸", KeyKind::Flag, "0", "RadioButton29"},
    {"数量不限制", KeyKind::Flag, "1", "RadioButton30"},
    {"不超过库存", KeyKind::Flag, "0", "RadioButton31"},
    {"按实际数量", KeyKind::Flag, "1", "RadioButton32"},
    {"每类型各一", KeyKind::Flag, "0", "RadioButton33"},
    {"设定类型数", KeyKind::Flag, "0", "RadioButton34"},
    {"标签设定数量", KeyKind::Whole, "3", "Edit9"},
    {"开启全优化", KeyKind::Flag, "0", "RadioButton35"},
    {"得最优效果", KeyKind::Flag, "1", "RadioButton36"},
    {"显示序号", KeyKind::Flag, "1", "CheckBox15"},
    {"显示客户", KeyKind::Flag, "1", "CheckBox16"},
    {"显示尺寸", KeyKind::Flag, "1", "CheckBox17"},
    {"余料尺寸", KeyKind::Flag, "1", "CheckBox18"},
    {"尺寸合计", KeyKind::Flag, "1", "CheckBox4"},
    {"铁架号", KeyKind::Flag, "0", "CheckBox2"},
    {"订单号", KeyKind::Flag, "0", "CheckBox19"},
    {"代码", KeyKind::Flag, "0", "CheckBox3"},
    {"优化时间限制", KeyKind::Real, "10", "Edit8"},
    {"输入格式", KeyKind::Flag, "0", "RadioButton37"},
    {"长前短后", KeyKind::Flag, "1", "RadioButton38"},
    {"短前长后", KeyKind::Flag, "0", "RadioButton39"},
};

// The label keys after the label file's name, in file order.
constexpr TSettingKey kLabelKeys[] = {
    {"横偏移", KeyKind::Real, "0", "Edit10"},
    {"竖偏移", KeyKind::Real, "0", "Edit11"},
    {"横边距", KeyKind::Real, "0", "Edit15"},
    {"竖边距", KeyKind::Real, "0", "Edit14"},
    {"横间距", KeyKind::Real, "0", "Edit16"},
    {"竖间距", KeyKind::Real, "0", "Edit17"},
    {"标签长", KeyKind::Real, "0", "Edit18"},
    {"标签宽", KeyKind::Real, "0", "Edit20"},
    {"标签行", KeyKind::Whole, "0", "Edit21"},
    {"标签列", KeyKind::Whole, "0", "Edit22"},
    {"序号顺序", KeyKind::Flag, "0", "RadioButton42"},
    {"图形顺序", KeyKind::Flag, "1", "RadioButton43"},
    {"顶部切断宽度", KeyKind::Real, "0", "Edit12"},
    {"智能选材", KeyKind::Flag, "0", "CheckBox20"},
    {"步进间距", KeyKind::Real, "100", "Edit13"},
};

// The radio groups among those keys: of each, one button is checked. A file
// the program wrote sets one key of a group; one edited by hand may set a
// second without clearing the first (or clear them all), and which of them
// the operator meant cannot be told from the file.
struct TRadioGroup {
  std::array<const char*, 5> keys;  // in table order; nullptr after the last
  // A button of the group has no key (方向可设定): keys all 0 is that choice.
  bool keylessButton = false;
};
constexpr TRadioGroup kRadioGroups[] = {
    {{"长边切割优先", "短边切割优先", "最大边料优先"}},
    {{"边料靠上", "边料靠下"}},
    {{"边料靠左", "边料靠右"}},
    {{"1个每页", "2个每页", "4个每页", "6个每页", "12个每页"}},
    {{"连续", "单页"}},
    {{"彩色", "黑白"}},
    {{"材料总金额", "材料利用率"}},
    {{"长短双向切割", "长边方向切割", "短边方向切割"}},
    {{"无材质方向", "有材质方向"}, true},
    {{"订货尺寸", "切割尺寸"}},
    {{"数量不限制", "不超过库存"}},
    {{"按实际数量", "每类型各一", "设定类型数"}},
    {{"开启全优化", "得最优效果"}},
    {{"输入格式", "长前短后", "短前长后"}},
    {{"序号顺序", "图形顺序"}},
};

constexpr const char* kPreviousSheetKey = "先前的工作单";
constexpr const char* kLabelTemplateKey = "标签模板";
constexpr const char* kLabelFileKey = "标签文件名";
constexpr const char* kLanguageKey = "语言选择";
constexpr const char* kEdgeDistanceKey = "距原片边部最小距离";
constexpr const char* kMachineKey = "选用切割机器";
constexpr const char* kMakerPageKey = "公司网址";
constexpr const char* kContactPageKey = "联系网址";
constexpr const char* kResellerPageKey = "经销商网址";
// The machine type is written right after this key.
constexpr std::string_view kMachineAfterKey = "得最优效果";

// A number key's value, or `def` when the key is missing or its value is no
// number; the latter is named in `notes`, so that a hand edit the program
// cannot read does not go unnoticed.
int ReadWhole(const TIniFile& ini, const char* key, int def, std::vector<std::string>& notes) {
  const auto s = TIniFile::kProgramSection;
  if (!ini.ValueExists(s, key)) return def;
  const std::string text = ini.ReadString(s, key, "");
  int v = 0;
  if (TryTextToInt(text, v)) return v;
  notes.push_back(SettingsFileNotNumberText(key, text, true, def));
  return def;
}

double ReadReal(const TIniFile& ini, const char* key, double def, std::vector<std::string>& notes) {
  const auto s = TIniFile::kProgramSection;
  if (!ini.ValueExists(s, key)) return def;
  const std::string text = ini.ReadString(s, key, "");
  double v = 0;
  if (TryTextToFloat(text, v)) return v;
  notes.push_back(SettingsFileNotNumberText(key, text, false, def));
  return def;
}

const TSettingKey* KeyOf(std::string_view key) {
  for (const TSettingKey& k : kControlKeys)
    if (key == k.key) return &k;
  for (const TSettingKey& k : kLabelKeys)
    if (key == k.key) return &k;
  return nullptr;
}

const TRadioGroup* GroupOf(std::string_view key) {
  for (const TRadioGroup& g : kRadioGroups)
    for (const char* k : g.keys)
      if (k && key == k) return &g;
  return nullptr;
}

// A flag's value as the file gives it: none when the key is missing or its
// value is no whole number (the key's default stands then).
std::optional<int> FlagInFile(const TIniFile& ini, const char* key) {
  if (!ini.ValueExists(TIniFile::kProgramSection, key)) return std::nullopt;
  int v = 0;
  if (!TryTextToInt(ini.ReadString(TIniFile::kProgramSection, key, ""), v)) return std::nullopt;
  return v;
}

// The one key of a radio group whose button the file checks: the key it
// sets, or of several it sets one (then `conflict`); where it sets none, the
// last of its keys whose default is set and that it lacks, else none
// (`conflict`, unless that is the choice of a button without a key).
struct TGroupReading {
  std::string key;
  bool conflict = false;
};

TGroupReading ReadGroup(const TIniFile& ini, const TRadioGroup& g) {
  std::vector<const char*> set;
  const char* byDefault = nullptr;     // the key in force where the file sets none
  const char* groupDefault = nullptr;  // the button a file without the group's keys checks
  for (const char* key : g.keys) {
    if (!key) break;
    const std::optional<int> v = FlagInFile(ini, key);
    if (v && *v != 0) set.push_back(key);
    const bool def = std::string_view(KeyOf(key)->def) == "1";
    if (def) groupDefault = key;
    if (v ? *v != 0 : def) byDefault = key;
  }
  if (set.size() == 1) return {set.front(), false};
  if (set.empty()) return {byDefault ? byDefault : "", !byDefault && !g.keylessButton};
  // Several set: the key switched on by hand beside the one the program
  // wrote is the one that is not the group's default; of several such, the
  // one on the later line.
  const char* chosen = nullptr;
  for (const char* key : set)
    if (key != groupDefault && (!chosen || ini.KeyLine(TIniFile::kProgramSection, key) >
                                               ini.KeyLine(TIniFile::kProgramSection, chosen)))
      chosen = key;
  return {chosen ? chosen : set.back(), true};
}

// The cut priority a cut direction allows alone: the start's check of the
// direction's button takes it (its click handler), whatever the file sets.
// The two-way direction's button is checked before the file is read: its
// click does not run, and the priority read stands.
const char* PriorityTakenBy(std::string_view direction) {
  const std::array<const char*, 3> priorities = CutPriorityKeys();
  const auto allowed = std::count_if(priorities.begin(), priorities.end(),
                                     [&](const char* p) { return CutDirectionAllows(direction, p); });
  return allowed == 1 ? CutPriorityTakenBy(direction) : nullptr;
}

// The key of `g` the machine the file names fixes (its set-up checks that
// button and locks the group), else none.
const char* FixedByMachine(const TIniFile& ini, const TRadioGroup& g) {
  const std::optional<int> machine = FlagInFile(ini, kMachineKey);
  if (!machine) return nullptr;
  for (const char* key : SettingsKeysFixedBy(MachineFormatOf(*machine).Input))
    if (GroupOf(key) == &g) return key;
  return nullptr;
}

// The key of a group whose button the start leaves checked: the one the
// machine fixes, else the one read, but for the cut priority, the one the
// cut direction read takes.
std::string ShownAtStart(const TIniFile& ini, const TRadioGroup& g, const std::string& read) {
  if (const char* fixed = FixedByMachine(ini, g)) return fixed;
  if (&g == GroupOf("长边切割优先"))
    if (const char* taken = PriorityTakenBy(ReadGroup(ini, *GroupOf("长边方向切割")).key)) return taken;
  return read;
}

// The operator's line naming a group the file sets more than one key of, or
// none; `shown` the key in force (a cut direction's priority rather than the
// one the file chose).
std::string GroupConflictText(const TIniFile& ini, const TRadioGroup& g, const std::string& chosen,
                              const std::string& shown) {
  std::string lines;
  for (const char* key : g.keys)
    if (key && ini.ValueExists(TIniFile::kProgramSection, key))
      lines += std::string(lines.empty() ? "" : "、") + "“" + key + "=" +
               ini.ReadString(TIniFile::kProgramSection, key, "") + "”";
  const std::string head = std::string(kSettingsFileTitle) + " 中" + lines + "是同一个选项的几个选择，";
  // What leaves another key in force: the machine named, else the cut direction.
  const std::string machine = ini.ReadString(TIniFile::kProgramSection, kMachineKey, "");
  const std::string why = FixedByMachine(ini, g) ? std::string(kMachineKey) + "=" + machine
                                                 : ReadGroup(ini, *GroupOf("长边方向切割")).key + "=1";
  if (shown != chosen)
    return head + "只能有一个为 1：“" + why + "”只能用“" + shown + "”，用的是它；在程序里改选之前，退出时不改写这几行";
  if (chosen.empty())
    return head + "没有一个为 1：这个选项一个也没有选中；在程序里选定之前，退出时不改写这几行";
  return head + "只能有一个为 1：用的是“" + chosen + "”；在程序里改选之前，退出时不改写这几行";
}

// The groups whose keys the file sets in conflict while the window still
// shows what the start took from them: their lines stay as the operator left them.
std::vector<const TRadioGroup*> GroupsLeftAsRead(const TIniFile& ini, const TSettingsControls& c) {
  std::vector<const TRadioGroup*> out;
  for (const TRadioGroup& g : kRadioGroups) {
    const TGroupReading read = ReadGroup(ini, g);
    if (!read.conflict) continue;
    std::string shown;
    for (const char* key : g.keys)
      if (key && shown.empty() && c.Checked(KeyOf(key)->control)) shown = key;
    if (shown == ShownAtStart(ini, g, read.key)) out.push_back(&g);
  }
  return out;
}

void ReadKeys(const TIniFile& ini, TSettingsControls& c, const TSettingKey* begin,
              const TSettingKey* end, std::vector<std::string>& notes) {
  const auto s = TIniFile::kProgramSection;
  for (const TSettingKey* k = begin; k != end; ++k) {
    if (k->kind == KeyKind::Flag) {
      const bool read = ReadWhole(ini, k->key, std::string_view(k->def) == "1" ? 1 : 0, notes) != 0;
      const TRadioGroup* group = GroupOf(k->key);
      if (!group) {
        c.SetChecked(k->control, read);
        continue;
      }
      const TGroupReading decided = ReadGroup(ini, *group);
      c.SetChecked(k->control, decided.key == k->key);
      if (decided.conflict && std::string_view(k->key) == group->keys.front())
        notes.push_back(GroupConflictText(ini, *group, decided.key, ShownAtStart(ini, *group, decided.key)));
      continue;
    }
    const std::string text = ini.ReadString(s, k->key, k->def);
    int whole = 0;
    double real = 0;
    const bool number = k->kind == KeyKind::Whole  ? TryTextToInt(text, whole)
                        : k->kind == KeyKind::Real ? TryTextToFloat(text, real)
                                                   : true;
    if (number) {
      c.SetText(k->control, text);
    } else {
      notes.push_back(SettingsFileNotNumberText(k->key, text, k->kind == KeyKind::Whole, TextToFloat(k->def)));
      c.SetText(k->control, k->def);
    }
  }
}

void WriteKey(TIniFile& ini, const TSettingsControls& c, const TSettingKey& k,
              const std::vector<const TRadioGroup*>& leftAsRead) {
  const auto s = TIniFile::kProgramSection;
  if (const TRadioGroup* g = GroupOf(k.key);
      g && std::find(leftAsRead.begin(), leftAsRead.end(), g) != leftAsRead.end())
    return;
  if (k.kind == KeyKind::Flag)
    ini.WriteBool(s, k.key, c.Checked(k.control));
  else
    ini.WriteString(s, k.key, c.Text(k.control));
}

}  // namespace

std::vector<std::string> LoadSettings(const TIniFile& ini, TSettingsControls& controls, TSession& app) {
  const auto s = TIniFile::kProgramSection;
  std::vector<std::string> notes;
  app.WorkSheet.PreviousSheet = ini.ReadString(s, kPreviousSheetKey, "");
  ReadKeys(ini, controls, std::begin(kControlKeys), std::end(kControlKeys), notes);
  const int labelTemplate = ReadWhole(ini, kLabelTemplateKey, 0, notes);
  app.LabelFile = ini.ReadString(s, kLabelFileKey, "");
  ReadKeys(ini, controls, std::begin(kLabelKeys), std::end(kLabelKeys), notes);
  // The language follows the system; the key is written but not read.
  double edge = std::nearbyint(ReadReal(ini, kEdgeDistanceKey, 0, notes) * 10000) / 10000;
  if (!(edge >= 0)) edge = 0;
  app.OptimiseSettings.EdgeDistance = edge;
  controls.SetText("Edit19", FloatToText(edge));
  app.Machine.MachineType = ReadWhole(ini, kMachineKey, app.Machine.MachineType, notes);
  if (labelTemplate == kCustomLabelTemplate)
    controls.SetText("Memo1", app.LabelFile);
  else
    app.LabelFile.clear();
  app.WebPages.MakerPage = WebAddressOrEmpty(ini.ReadString(s, kMakerPageKey, ""));
  app.WebPages.ContactPage = WebAddressOrEmpty(ini.ReadString(s, kContactPageKey, ""));
  app.WebPages.ResellerPage = WebAddressOrEmpty(ini.ReadString(s, kResellerPageKey, ""));
  return notes;
}

std::string SettingsFileNotNumberText(const std::string& key, const std::string& value, bool whole, double kept) {
  return "Vetrix.ini 中“" + key + "=" + value + "”" + (whole ? "不是整数" : "不是数字") + "，保留 " +
         FloatToText(kept);
}

namespace {
// Which cut priorities a cut direction allows, and the one a click on its
// button checks.
struct TCutRule {
  const char* direction;
  std::array<const char*, 3> allows;  // nullptr after the last
  const char* takes;
};
constexpr TCutRule kCutRules[] = {
    {"长短双向切割", {"长边切割优先", "短边切割优先", "最大边料优先"}, "最大边料优先"},
    {"长边方向切割", {"长边切割优先"}, "长边切割优先"},
    {"短边方向切割", {"短边切割优先"}, "短边切割优先"},
};
const TCutRule* CutRuleOf(std::string_view direction) {
  for (const TCutRule& r : kCutRules)
    if (direction == r.direction) return &r;
  return nullptr;
}
}  // namespace

std::array<const char*, 3> CutDirectionKeys() {
  return {kCutRules[0].direction, kCutRules[1].direction, kCutRules[2].direction};
}
std::array<const char*, 3> CutPriorityKeys() {
  const auto& keys = GroupOf("长边切割优先")->keys;
  return {keys[0], keys[1], keys[2]};
}

bool CutDirectionAllows(std::string_view direction, std::string_view priority) {
  const TCutRule* r = CutRuleOf(direction);
  return r && std::any_of(r->allows.begin(), r->allows.end(), [&](const char* p) { return p && priority == p; });
}

const char* CutPriorityTakenBy(std::string_view direction) {
  const TCutRule* r = CutRuleOf(direction);
  return r ? r->takes : nullptr;
}

std::vector<const char*> SettingsKeysFixedBy(const TMachineInputSetup& setup) {
  std::vector<const char*> keys;
  if (setup.FixedCut) keys.insert(keys.end(), {"长短双向切割", "最大边料优先"});
  if (setup.RightOffcut) keys.push_back("边料靠右");
  return keys;
}

const char* SettingsKeyControl(std::string_view key) {
  const TSettingKey* k = KeyOf(key);
  return k ? k->control : nullptr;
}

std::vector<std::string> SettingsFileKeys() {
  std::vector<std::string> keys;
  for (const TSettingKey& k : kControlKeys) keys.emplace_back(k.key);
  for (const TSettingKey& k : kLabelKeys) keys.emplace_back(k.key);
  for (const char* k : {kPreviousSheetKey, kLabelTemplateKey, kLabelFileKey, kLanguageKey, kEdgeDistanceKey,
                        kMachineKey, kMakerPageKey, kContactPageKey, kResellerPageKey})
    keys.emplace_back(k);
  return keys;
}

bool SettingsFileValueReads(std::string_view key, std::string_view value) {
  const std::string text(value);
  int whole = 0;
  double real = 0;
  auto reads = [&](KeyKind kind) {
    return kind == KeyKind::Real ? TryTextToFloat(text, real) : kind == KeyKind::Text || TryTextToInt(text, whole);
  };
  for (const TSettingKey& k : kControlKeys)
    if (key == k.key) return reads(k.kind);
  for (const TSettingKey& k : kLabelKeys)
    if (key == k.key) return reads(k.kind);
  if (key == kLabelTemplateKey || key == kMachineKey) return reads(KeyKind::Whole);
  if (key == kEdgeDistanceKey) return reads(KeyKind::Real);
  return true;
}

std::string WebAddressOrEmpty(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  auto startsWith = [text](std::string_view scheme) {
    if (text.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return {};
  // One address: no blanks or control characters inside it.
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return {};
  return std::string(text);
}

void SaveSettings(TIniFile& ini, const TSettingsControls& controls, TSession& app) {
  const auto s = TIniFile::kProgramSection;
  // The work sheet saved or opened last; without one the old entry stays.
  if (!app.WorkSheet.FilePath.empty()) ini.WriteString(s, kPreviousSheetKey, app.WorkSheet.FilePath);
  else ini.WriteString(s, kPreviousSheetKey, app.WorkSheet.PreviousSheet);
  // A group the file sets in conflict and the operator left as the start
  // took it is not written: the file keeps what was set by hand.
  const std::vector<const TRadioGroup*> leftAsRead = GroupsLeftAsRead(ini, controls);
  for (const TSettingKey& k : kControlKeys) {
    WriteKey(ini, controls, k, leftAsRead);
    // The machine is kept as its type code, whatever the machine list shows.
    if (k.key == kMachineAfterKey) ini.WriteInteger(s, kMachineKey, app.Machine.MachineType);
  }
  // The label template is written as well as read, so a chosen label file survives.
  ini.WriteInteger(s, kLabelTemplateKey, app.LabelFile.empty() ? 0 : kCustomLabelTemplate);
  ini.WriteString(s, kLabelFileKey, app.LabelFile);
  for (const TSettingKey& k : kLabelKeys) WriteKey(ini, controls, k, leftAsRead);
  ini.WriteInteger(s, kLanguageKey, app.LanguageIndex);
  ini.WriteFloat(s, kEdgeDistanceKey, app.OptimiseSettings.EdgeDistance);
}

}  // namespace vetrix
