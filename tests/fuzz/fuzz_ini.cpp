// Settings files as the program reads them: Machine.ini (the machine
// parameters), Vetrix.ini (the input window's settings) and Lable.ini (the
// label layout). Each is read from its bytes as the program reads them (the
// encoding decided for the whole file), written back and read again from the
// bytes written to the same values.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "fuzz/FuzzSheet.h"
#include "machine/MachineIni.h"
#include "orderdata/SettingsFile.h"
#include "platform/IniFile.h"
#include "results/Label_Cad.h"

namespace {

using namespace vetrix;

// The input window's controls as plain values, by designer name.
class TControls : public TSettingsControls {
 public:
  bool Checked(std::string_view c) const override {
    auto it = checked_.find(std::string(c));
    return it != checked_.end() && it->second;
  }
  void SetChecked(std::string_view c, bool on) override { checked_[std::string(c)] = on; }
  std::string Text(std::string_view c) const override {
    auto it = texts_.find(std::string(c));
    return it == texts_.end() ? std::string() : it->second;
  }
  void SetText(std::string_view c, std::string_view t) override { texts_[std::string(c)] = t; }
  bool Same(const TControls& o) const { return checked_ == o.checked_ && texts_ == o.texts_; }

  std::map<std::string, bool> checked_;
  std::map<std::string, std::string> texts_;
};

// Vetrix.ini read into the controls, written back, read into fresh controls.
void CheckSettings(std::string_view bytes) {
  static TApplication* app = [] {
    auto* a = new TApplication;
    a->Init(fuzz::RunFolder() / "app", new FakeServices);
    return a;
  }();
  TIniFile ini({}, SettingsFileKeys(), SettingsFileValueReads);
  ini.LoadFromBytes(bytes);
  TControls first;
  LoadSettings(ini, first, *app);
  SaveSettings(ini, first, *app);
  // Read back as the next start reads it, from the bytes the exit writes; a
  // spoilt file, and one whose rewrite would read otherwise, is not written.
  if (!ini.SpoiledLines().empty() || !ini.WritesBackAlike()) return;
  TIniFile again({}, SettingsFileKeys(), SettingsFileValueReads);
  again.LoadFromBytes(ini.FileBytes());
  TControls second = first;
  LoadSettings(again, second, *app);
  if (!first.Same(second)) fuzz::Fail("Vetrix.ini: the settings written read back to others");
}

// Machine.ini read, written back and read again to the same parameters.
void CheckMachine(std::string_view bytes) {
  TIniFile ini({}, MachineIniKeys(), MachineIniValueReads);
  ini.LoadFromBytes(bytes);
  TMachineSettings machine;
  ReadMachineIni(ini, machine);
  WriteMachineIni(ini, machine);
  // A spoilt file, and one the exit cannot write so that it reads back
  // alike, are left as they are (and named): the next start reads the bytes
  // read now.
  if (!ini.SpoiledLines().empty() || !ini.WritesBackAlike()) return;
  const std::string written = ini.ToText();
  // Read back as the next start reads it: from the bytes the exit writes (a
  // line named for a key its bytes hold, which its reading does not show, is
  // named again only there).
  TIniFile again({}, MachineIniKeys(), MachineIniValueReads);
  again.LoadFromBytes(ini.FileBytes());
  TMachineSettings back;
  ReadMachineIni(again, back);
  WriteMachineIni(again, back);
  if (again.ToText() != written) fuzz::Fail("Machine.ini: the parameters written read back to others");
  // The bytes of the exit, read at the next start and written again, are the
  // same bytes.
  const std::string bytesWritten = ini.FileBytes();
  TIniFile third({}, MachineIniKeys(), MachineIniValueReads);
  third.LoadFromBytes(bytesWritten);
  TMachineSettings read;
  ReadMachineIni(third, read);
  WriteMachineIni(third, read);
  if (third.FileBytes() != bytesWritten) fuzz::Fail("Machine.ini: a second exit writes other bytes than the first");
}

// Lable.ini: the label layout read, written into a copy and read again.
void CheckLabelLayout(const uint8_t* data, size_t size) {
  const auto ini = fuzz::RunFolder() / "Lable.ini";
  fuzz::WriteFile(ini, data, size);
  const TLabelLayoutTexts texts = TLabel_Cad::LoadSettings(ini);
  std::string error;
  if (!TLabel_Cad::SaveSettings(ini, texts, &error)) {
    // Only a file whose rewrite would read back otherwise is left, as it was.
    if (error != SettingsFileNotWrittenBackText("Lable.ini", true))
      fuzz::Fail("Lable.ini: the layout read cannot be written: " + error);
    if (fuzz::ReadFile(ini) != std::string(reinterpret_cast<const char*>(data), size))
      fuzz::Fail("Lable.ini: a file left as it is was changed");
    return;
  }
  if (!(TLabel_Cad::LoadSettings(ini) == texts))
    fuzz::Fail("Lable.ini: the layout written reads back to other texts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckMachine(bytes);
  CheckSettings(bytes);
  CheckLabelLayout(data, size);
  return 0;
}
