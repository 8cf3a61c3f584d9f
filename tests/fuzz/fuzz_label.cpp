// The label files: the label layout of Lable.ini (read, written back and read
// again to the same texts, then drawn as the design button's sample) and the
// label template (an XML file of layout values and label elements).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSheet.h"
#include "platform/IniFile.h"
#include "orderdata/InputSettings.h"
#include "results/Label_Cad.h"
#include "results/Label_Data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vetrix;
  const auto& folder = fuzz::RunFolder();
  const auto ini = folder / "Lable.ini";
  fuzz::WriteFile(ini, data, size);
  std::vector<std::string> notes;
  const TLabelLayoutTexts texts = TLabel_Cad::LoadSettings(ini, &notes);
  // Written into a copy of the file (its other keys are kept), then read again.
  const auto copy = folder / "Lable-copy.ini";
  fuzz::WriteFile(copy, data, size);
  std::string error;
  if (TLabel_Cad::SaveSettings(copy, texts, &error)) {
    fuzz::KeepWritten(copy);
    if (!(TLabel_Cad::LoadSettings(copy) == texts))
      fuzz::Fail("Lable.ini: the layout written reads back to other texts");
  } else {
    // A file of several encodings whose rewrite would read otherwise is left
    // as it is: named so when it was read, and untouched by the refused save.
    const std::string readNote = SettingsFileNotWrittenBackText(kLayoutFileName, false);
    if (error != SettingsFileNotWrittenBackText(copy.filename().string(), true) ||
        std::find(notes.begin(), notes.end(), readNote) == notes.end())
      fuzz::Fail("Lable.ini: the layout read cannot be written: " + error);
    if (fuzz::ReadFile(copy) != std::string(reinterpret_cast<const char*>(data), size))
      fuzz::Fail("Lable.ini: a save refused changed the file");
  }
  TLabel_Cad layout;
  (void)layout.Design(texts, 1.5, 2.5, 0);
  (void)layout.Design(texts, 0, 0, 1);

  FakeServices services;
  TLabel_Data label;
  if (label.LoadFromFile(ini, services)) {
    TDisplaySettings display;
    label.ShowLayout(display);
  }
  return 0;
}
