// DXF drawings of special shapes: read, normalised and placed as an opened drawing is.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shapes/MachineSettings.h"
#include "platform/SaveMemo.h"
#include "platform/TextCodec.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/ShapeBounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vetrix;
  TSaveMemo memo;
  memo.SetText(DecodeFileText(std::string_view(reinterpret_cast<const char*>(data), size)));
  TMachineSettings machine;
  TBrimlight_Shape s;
  BrimlightShape_ReadDxfLines(s, memo);
  if (!BrimlightShape_CheckBounds(s).empty()) return 0;
  BrimlightShape_Normalize(s, machine);
  BrimlightShape_PlaceAtOrigin(s, machine);
  return 0;
}
