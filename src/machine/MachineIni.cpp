#include "machine/MachineIni.h"

#include <algorithm>
#include <cmath>

#include "machine/AccessCode.h"
#include "platform/IniFile.h"
#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

namespace {

// One key of Machine.ini bound to a field; exactly one member pointer is set.
struct TMachineKey {
  const char* key;
  int TMachineSettings::*whole = nullptr;
  double TMachineSettings::*real = nullptr;
  bool TMachineSettings::*flag = nullptr;
  std::string TMachineSettings::*text = nullptr;
  double min = 0, max = 0;  // bounds of a number key (none when both are 0)
};

using M = TMachineSettings;
// Feeds and accelerations the writers still write as whole numbers.
constexpr double kMaxMachineRate = 10000000;
// The slowest feed and acceleration a table can run. The slowest moves of a
// program run at a ninth of the setting (a third of the ramp's third), written
// as whole numbers: below 10 some of them would be written as 0, a move the
// table never ends.
constexpr double kMinMachineRate = 10;
// A table of no length or width takes no move at all.
constexpr double kMinMachineSizeMm = 1;
constexpr double kMaxMachinePressure = 1000;
const TMachineKey kKeys[] = {
    {"机器码编号", &M::MachineFileCounter},
    {"机器码异形编号", &M::MachineShapeCounter},
    {"机器码目录", nullptr, nullptr, nullptr, &M::MachineFolder},
    {"机器最大切割长度", nullptr, &M::MaxCutLength, nullptr, nullptr, kMinMachineSizeMm, kMaxSizeMm},
    {"机器最大切割宽度", nullptr, &M::MaxCutWidth, nullptr, nullptr, kMinMachineSizeMm, kMaxSizeMm},
    {"直线切割加速度", nullptr, &M::LineAcceleration, nullptr, nullptr, kMinMachineRate, kMaxMachineRate},
    {"直线切割速度", nullptr, &M::LineSpeed, nullptr, nullptr, kMinMachineRate, kMaxMachineRate},
    {"直线切割压力", nullptr, &M::LinePressure, nullptr, nullptr, 0, kMaxMachinePressure},
    {"异形切割加速度", nullptr, &M::ShapeAcceleration, nullptr, nullptr, kMinMachineRate, kMaxMachineRate},
    {"异形切割速度", nullptr, &M::ShapeSpeed, nullptr, nullptr, kMinMachineRate, kMaxMachineRate},
    {"异形切割压力", nullptr, &M::ShapePressure, nullptr, nullptr, 0, kMaxMachinePressure},
    {"插补最小距离", nullptr, &M::InterpMinDistance, nullptr, nullptr, 0.001, 1000},
    {"圆下刀角度", nullptr, &M::CircleCutInAngle, nullptr, nullptr, -360, 360},
    {"圆切割方向", nullptr, nullptr, &M::CircleCutDirection},
    {"机器动作延时", &M::MachineDelay, nullptr, nullptr, nullptr, 0, 1000000},
    {"切割又向", nullptr, nullptr, &M::TwoWayCutting},
    {"最大拐角", nullptr, &M::MaxCornerAngle, nullptr, nullptr, 0, 360},
    {"分段同时", nullptr, nullptr, &M::SegmentedSimultaneous},
    {"刀具左补偿", nullptr, nullptr, &M::ToolLeftCompensation},
    {"圆弧正常方向", nullptr, nullptr, &M::ArcNormalDirection},
    {"切割方向", nullptr, nullptr, &M::ContourCutDirection},
    {"X向第一刀修正", nullptr, &M::FirstCutCorrectionX, nullptr, nullptr, -1000, 1000},
    {"Y向第一刀修正", nullptr, &M::FirstCutCorrectionY, nullptr, nullptr, -1000, 1000},
    {"参数密码", nullptr, nullptr, nullptr, &M::AccessCodeHash},
};

constexpr int kMaxCounter = 4000;

}  // namespace

std::vector<std::string> ReadMachineIni(const TIniFile& ini, TMachineSettings& m) {
  const auto s = TIniFile::kProgramSection;
  std::vector<std::string> notes;
  // A number outside its key's bounds keeps the value held before, and says so.
  auto bounded = [&](const TMachineKey& k, double v, double kept) {
    if (k.min == 0 && k.max == 0) return true;
    if (TMachineBound{k.key, k.min, k.max}.Holds(v)) return true;
    notes.push_back(MachineIniBoundText(k.key, ini.ReadString(s, k.key, ""), k.min, k.max, kept));
    return false;
  };
  // A value that is no number (a decimal comma, a unit, full-width digits, a
  // fraction for a whole-number key, an empty value) keeps the value held
  // before as well; left unsaid, the engineer would think the edit was taken.
  auto unreadable = [&](const TMachineKey& k, const std::string& text, double kept) {
    notes.push_back(MachineIniNotNumberText(k.key, text, !k.real, kept));
  };
  for (const TMachineKey& k : kKeys) {
    if (!ini.ValueExists(s, k.key)) continue;
    const std::string text = ini.ReadString(s, k.key, "");
    int whole = 0;
    double real = 0;
    if (k.whole) {
      if (!TryTextToInt(text, whole)) unreadable(k, text, m.*k.whole);
      else if (bounded(k, whole, m.*k.whole)) m.*k.whole = whole;
    }
    if (k.real) {
      if (!TryTextToFloat(text, real)) unreadable(k, text, m.*k.real);
      else if (bounded(k, real, m.*k.real)) m.*k.real = real;
    }
    if (k.flag) {
      if (!TryTextToInt(text, whole)) unreadable(k, text, m.*k.flag ? 1 : 0);
      else m.*k.flag = whole != 0;
    }
    if (k.text) m.*k.text = text;
  }
  // The plant's code in a line the program cannot read is never replaced by
  // the shipped code: that would unlock the parameters to anyone.
  constexpr std::string_view kCodeKey = "参数密码";
  // A value of the code's own form under a key an editor spoilt (a Big5
  // save turns 参数密码 into ??密?) is the plant's code, unread.
  const bool codeUnderOtherKey = [&] {
    for (const std::string& line : SplitLines(ini.ToText())) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string_view key = std::string_view(line).substr(0, eq), value = std::string_view(line).substr(eq + 1);
      while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      if (key != kCodeKey && value.substr(0, 7) == "sha256:") return true;
    }
    return false;
  }();
  // A code line cut short (a copy or a save stopped part way) is no code:
  // read, it would match none and lock the parameters without a word.
  const bool codeCut = ini.ValueExists(s, kCodeKey) && !AccessCodeWellFormed(ini.ReadString(s, kCodeKey, ""));
  const bool codeUnread =
      !ini.ValueExists(s, kCodeKey) &&
      (!ini.SpoiledLines().empty() || codeUnderOtherKey ||
       std::any_of(ini.UnreadLines().begin(), ini.UnreadLines().end(),
                   [&](const TIniFile::UnreadLine& l) { return MachineIniCodeLine(l.key, l.text); }));
  if (codeUnread || codeCut || m.AccessCodeHash == kLockedAccessCodeHash) {
    m.AccessCodeHash = kLockedAccessCodeHash;
    // The code's own lines are named here, where what stands in their place
    // is said: the lines' common note ("its earlier value, else the
    // default") would tell the opposite of the lock.
    std::vector<std::string> codeLines;
    for (const TIniFile::UnreadLine& l : ini.UnreadLines())
      if (MachineIniCodeLine(l.key, l.text)) codeLines.push_back("第" + std::to_string(l.number) + "行“" + l.text + "”");
    if (codeCut)
      codeLines.push_back("第" + std::to_string(ini.KeyLine(s, kCodeKey)) + "行“" + std::string(kCodeKey) + "=" +
                          ini.ReadString(s, kCodeKey, "") + "”");
    notes.push_back(MachineIniCodeLockedText(codeLines));
  } else if (m.AccessCodeHash.empty()) {
    m.AccessCodeHash = kDefaultAccessCodeHash;
  }
  if (m.MachineFileCounter > kMaxCounter) m.MachineFileCounter = 0;
  if (m.MachineShapeCounter > kMaxCounter) m.MachineShapeCounter = 0;
  if (!MachineFormatOf(m.MachineType).OneWayAllowed) m.TwoWayCutting = true;
  return notes;
}

std::optional<TMachineBound> MachineSettingBound(double TMachineSettings::*member) {
  for (const TMachineKey& k : kKeys)
    if (k.real == member && (k.min != 0 || k.max != 0)) return TMachineBound{k.key, k.min, k.max};
  return std::nullopt;
}

std::optional<TMachineBound> MachineSettingBound(int TMachineSettings::*member) {
  for (const TMachineKey& k : kKeys)
    if (k.whole == member && (k.min != 0 || k.max != 0)) return TMachineBound{k.key, k.min, k.max};
  return std::nullopt;
}

bool TMachineBound::Holds(double v) const { return std::isfinite(v) && v >= min && v <= max; }

std::vector<std::string> MachineSettingsOutOfBounds(const TMachineSettings& m) {
  std::vector<std::string> lines;
  for (const TMachineKey& k : kKeys) {
    if (k.min == 0 && k.max == 0) continue;
    const TMachineBound bound{k.key, k.min, k.max};
    const double v = k.real ? m.*k.real : k.whole ? m.*k.whole : 0;
    if (!bound.Holds(v))
      lines.push_back("“" + std::string(k.key) + "”的值 " + FloatToText(v) + " 超出范围（" + FloatToText(k.min) +
                      " 到 " + FloatToText(k.max) + "）");
  }
  return lines;
}

std::string MachineIniBoundText(const std::string& key, const std::string& value, double min, double max,
                                double kept) {
  return "Machine.ini 中“" + key + "=" + value + "”超出范围（" + FloatToText(min) + " 到 " + FloatToText(max) +
         "），保留 " + FloatToText(kept);
}

std::string MachineIniNotNumberText(const std::string& key, const std::string& value, bool whole, double kept) {
  return "Machine.ini 中“" + key + "=" + value + "”" + (whole ? "不是整数" : "不是数字") + "，保留 " +
         FloatToText(kept);
}

bool MachineIniCodeLine(const std::string& key, const std::string& text) {
  constexpr std::string_view kCodeKey = "参数密码";
  if (key == kCodeKey || text.rfind(std::string(kCodeKey) + "=", 0) == 0) return true;
  // The code line of a file cut inside its key: the key's first characters
  // alone, the one cut through read as U+FFFD. Every file the program writes
  // holds the code line, so such a line is the end of the plant's code.
  std::string_view cut = text;
  while (cut.size() >= 3 && cut.substr(cut.size() - 3) == "\xEF\xBF\xBD") cut.remove_suffix(3);
  while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\t')) cut.remove_suffix(1);
  return key.empty() && !cut.empty() && kCodeKey.substr(0, cut.size()) == cut;
}

std::string MachineIniCodeLockedText(const std::vector<std::string>& codeLines) {
  std::string lines;
  for (const std::string& l : codeLines) lines += (lines.empty() ? "" : "、") + l;
  const std::string which = lines.empty() ? "" : "（" + lines + "读不出，没有读入）";
  return "Machine.ini 中机器参数的密码" + which + (lines.empty() ? "读不出，" : "不在使用中：") +
         "参数保持锁定（不用程序自带的密码）。要重新设定密码，请在“[程序参数]”段写入一行"
         "“参数密码=sha256:<盐>:<摘要>”（摘要是盐后接密码的 SHA-256，见 README 的“Machine parameters and their access code”）；"
         "删去“参数密码”的所有行则回到程序自带的密码";
}

std::vector<std::string> MachineIniKeys() {
  std::vector<std::string> keys;
  for (const TMachineKey& k : kKeys) keys.emplace_back(k.key);
  return keys;
}

bool MachineIniValueReads(std::string_view key, std::string_view value) {
  for (const TMachineKey& k : kKeys) {
    if (key != k.key) continue;
    int whole = 0;
    double real = 0;
    const std::string text(value);
    if (k.whole || k.flag) {
      if (!TryTextToInt(text, whole)) return false;
      return !k.whole || (k.min == 0 && k.max == 0) || TMachineBound{k.key, k.min, k.max}.Holds(whole);
    }
    if (k.real) {
      if (!TryTextToFloat(text, real)) return false;
      return (k.min == 0 && k.max == 0) || TMachineBound{k.key, k.min, k.max}.Holds(real);
    }
    return true;
  }
  return true;
}

void WriteMachineIni(TIniFile& ini, const TMachineSettings& m) {
  const auto s = TIniFile::kProgramSection;
  for (const TMachineKey& k : kKeys) {
    if (k.whole) ini.WriteInteger(s, k.key, m.*k.whole);
    if (k.real) ini.WriteFloat(s, k.key, m.*k.real);
    if (k.flag) ini.WriteBool(s, k.key, m.*k.flag);
    // A locked code stands for a line the program could not read: that line
    // stays as the plant wrote it, so that mending it by hand brings the
    // plant's code back.
    if (k.text && !(k.text == &TMachineSettings::AccessCodeHash && m.AccessCodeHash == kLockedAccessCodeHash))
      ini.WriteString(s, k.key, m.*k.text);
  }
}

}  // namespace vetrix
