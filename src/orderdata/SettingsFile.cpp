#include "orderdata/SettingsFile.h"

#include <cctype>
#include <cmath>

#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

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

void ReadKeys(const TIniFile& ini, TSettingsControls& c, const TSettingKey* begin,
              const TSettingKey* end, std::vector<std::string>& notes) {
  const auto s = TIniFile::kProgramSection;
  for (const TSettingKey* k = begin; k != end; ++k) {
    if (k->kind == KeyKind::Flag) {
      c.SetChecked(k->control, ReadWhole(ini, k->key, std::string_view(k->def) == "1" ? 1 : 0, notes) != 0);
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

void WriteKey(TIniFile& ini, const TSettingsControls& c, const TSettingKey& k) {
  const auto s = TIniFile::kProgramSection;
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
  for (const TSettingKey& k : kControlKeys) {
    WriteKey(ini, controls, k);
    // The machine is kept as its type code, whatever the machine list shows.
    if (k.key == kMachineAfterKey) ini.WriteInteger(s, kMachineKey, app.Machine.MachineType);
  }
  // The label template is written as well as read, so a chosen label file survives.
  ini.WriteInteger(s, kLabelTemplateKey, app.LabelFile.empty() ? 0 : kCustomLabelTemplate);
  ini.WriteString(s, kLabelFileKey, app.LabelFile);
  for (const TSettingKey& k : kLabelKeys) WriteKey(ini, controls, k);
  ini.WriteInteger(s, kLanguageKey, app.LanguageIndex);
  ini.WriteFloat(s, kEdgeDistanceKey, app.OptimiseSettings.EdgeDistance);
}

}  // namespace vetrix
