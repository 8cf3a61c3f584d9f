#include "machine/MachineIni.h"

#include "machine/AccessCode.h"
#include "platform/IniFile.h"

namespace vetrix {

namespace {

// One key of Machine.ini bound to a field; exactly one member pointer is set.
struct TMachineKey {
  const char* key;
  int TMachineSettings::*whole = nullptr;
  double TMachineSettings::*real = nullptr;
  bool TMachineSettings::*flag = nullptr;
  std::string TMachineSettings::*text = nullptr;
};

using M = TMachineSettings;
const TMachineKey kKeys[] = {
    {"机器码编号", &M::MachineFileCounter},
    {"机器码异形编号", &M::MachineShapeCounter},
    {"机器码目录", nullptr, nullptr, nullptr, &M::MachineFolder},
    {"机器最大切割长度", nullptr, &M::MaxCutLength},
    {"机器最大切割宽度", nullptr, &M::MaxCutWidth},
    {"直线切割加速度", nullptr, &M::LineAcceleration},
    {"直线切割速度", nullptr, &M::LineSpeed},
    {"直线切割压力", nullptr, &M::LinePressure},
    {"异形切割加速度", nullptr, &M::ShapeAcceleration},
    {"异形切割速度", nullptr, &M::ShapeSpeed},
    {"异形切割压力", nullptr, &M::ShapePressure},
    {"插补最小距离", nullptr, &M::InterpMinDistance},
    {"圆下刀角度", nullptr, &M::CircleCutInAngle},
    {"圆切割方向", nullptr, nullptr, &M::CircleCutDirection},
    {"机器动作延时", &M::MachineDelay},
    {"切割又向", nullptr, nullptr, &M::TwoWayCutting},
    {"最大拐角", nullptr, &M::MaxCornerAngle},
    {"分段同时", nullptr, nullptr, &M::SegmentedSimultaneous},
    {"刀具左补偿", nullptr, nullptr, &M::ToolLeftCompensation},
    {"圆弧正常方向", nullptr, nullptr, &M::ArcNormalDirection},
    {"切割方向", nullptr, nullptr, &M::ContourCutDirection},
    {"X向第一刀修正", nullptr, &M::FirstCutCorrectionX},
    {"Y向第一刀修正", nullptr, &M::FirstCutCorrectionY},
    {"参数密码", nullptr, nullptr, nullptr, &M::AccessCodeHash},
};

constexpr int kMaxCounter = 4000;

}  // namespace

int MachineListItem(int machineType) {
  if (machineType >= 0 && machineType <= kMachineBrands) return machineType;
  if (machineType == 10001) return 1;
  if (machineType == 10005) return 5;
  if (machineType == 11111) return 0;
  return -1;
}

void ReadMachineIni(const TIniFile& ini, TMachineSettings& m) {
  const auto s = TIniFile::kProgramSection;
  for (const TMachineKey& k : kKeys) {
    if (k.whole) m.*k.whole = ini.ReadInteger(s, k.key, m.*k.whole);
    if (k.real) m.*k.real = ini.ReadFloat(s, k.key, m.*k.real);
    if (k.flag) m.*k.flag = ini.ReadBool(s, k.key, m.*k.flag);
    if (k.text) m.*k.text = ini.ReadString(s, k.key, m.*k.text);
  }
  if (m.AccessCodeHash.empty()) m.AccessCodeHash = kDefaultAccessCodeHash;
  if (m.MachineFileCounter > kMaxCounter) m.MachineFileCounter = 0;
  if (m.MachineShapeCounter > kMaxCounter) m.MachineShapeCounter = 0;
  if (m.MachineType != 7 && m.MachineType != 9 && m.MachineType != 10) m.TwoWayCutting = true;
}

void WriteMachineIni(TIniFile& ini, const TMachineSettings& m) {
  const auto s = TIniFile::kProgramSection;
  for (const TMachineKey& k : kKeys) {
    if (k.whole) ini.WriteInteger(s, k.key, m.*k.whole);
    if (k.real) ini.WriteFloat(s, k.key, m.*k.real);
    if (k.flag) ini.WriteBool(s, k.key, m.*k.flag);
    if (k.text) ini.WriteString(s, k.key, m.*k.text);
  }
}

}  // namespace vetrix
