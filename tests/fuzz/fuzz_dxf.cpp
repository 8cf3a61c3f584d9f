// DXF drawings of special shapes: read, normalised and placed as an opened drawing is.
//
// Every input is read, checked against the bounds, its outlines judged as the
// import judges them, and normalised; drawings whose free curves run longer in
// all than kFlattenedCurveLength are not placed (FuzzCurves.h). Every
// reproducer is placed within that length (the 325-point curve runs about 4 m).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCurves.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapes/Geometry.h"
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
  TDxfReport report;
  BrimlightShape_ReadDxfLines(s, memo, &report);
  if (!BrimlightShape_CheckBounds(s).empty()) return 0;
  // The import judges how the outlines meet before anything else: the elements
  // in any order, and where the outline passes one point twice, a polyline's
  // sides in the order they were drawn.
  Outline_Meeting(s, kJoinGap, false);
  Outline_CrossesAtAPoint(s, kJoinGap, report.PolylineSides);
  BrimlightShape_Normalize(s, machine);
  if (!(fuzz::CurveLength(s) <= fuzz::kFlattenedCurveLength)) return 0;
  BrimlightShape_PlaceAtOrigin(s, machine);
  return 0;
}
