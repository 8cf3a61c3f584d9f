// The special-shape section of work sheets and result files, read and placed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shapes/MachineSettings.h"
#include "platform/SaveMemo.h"
#include "platform/TextCodec.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/Shape_Records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vetrix;
  TSaveMemo memo;
  // The raw input bytes are decoded as file text before the memo receives them.
  memo.SetText(DecodeFileText(std::string_view(reinterpret_cast<const char*>(data), size)));
  TMachineSettings machine;
  TSpecialShapes shapes;
  int position = -1;
  std::string error;
  // A section the loader refuses ends this input; no shape is placed.
  if (!BrimlightShapes_LoadFromMemo(shapes, memo, position, machine, &error)) return 0;
  // Null entries in the loaded list are skipped; each other shape is placed with the default
  // machine settings.
  for (auto& s : shapes)
    if (s) BrimlightShape_PlaceAtOrigin(*s, machine);
  return 0;
}
