// Settings files (Vetrix.ini, Machine.ini, Lable.ini): parsed, read through and written back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/MachineIni.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vetrix;
  TIniFile ini;
  ini.LoadFromText(DecodeFileText(std::string_view(reinterpret_cast<const char*>(data), size)));
  TMachineSettings machine;
  ReadMachineIni(ini, machine);
  WriteMachineIni(ini, machine);
  TIniFile again;
  again.LoadFromText(ini.ToText());
  return 0;
}
