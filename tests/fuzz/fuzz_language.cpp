// The language file: its lines loaded into the text table and every text looked up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Language.h"
#include "platform/SettingsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vetrix;
  TLanguageTable table;
  table.LoadLines(DecodeSettingsLines(std::string_view(reinterpret_cast<const char*>(data), size)));
  for (int column = -1; column < 4; ++column)
    for (int id = -1; id < table.Count() + 1; ++id) (void)table.Lookup(column, id);
  (void)table.Notes();
  return 0;
}
