// DXF drawings of special shapes: read, normalised and placed as an opened drawing is.
//
// Every input is read, checked against the bounds, its outlines judged as the
// import judges them, and normalised. Placing
// flattens each free curve into points 0.1 mm apart (up to 200,000 a curve),
// which for a curve metres long takes a second under the sanitizers and would
// leave the fuzzer a few runs a second: drawings whose curves run longer in
// all than kPlacedCurveLength are read, checked and normalised but not placed.
// Every reproducer is placed within that length (the 325-point curve runs about
// 4 m); long curves are placed by the comparison tests against ezdxf.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shapebuild/OutlineCrossing.h"
#include "shapes/Geometry.h"
#include "shapes/MachineSettings.h"
#include "platform/SaveMemo.h"
#include "platform/TextCodec.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/ShapeBounds.h"

namespace {

// Millimetres of free curve (along its fit points) a placed drawing holds at most.
constexpr double kPlacedCurveLength = 5000;

double CurveLength(const vetrix::TBrimlight_Shape& s) {
  double length = 0;
  for (const auto& sp : s.Splines) {
    const auto& p = sp.FitPoints.Points;
    for (size_t i = 1; i < p.size(); ++i) length += std::hypot(p[i].X - p[i - 1].X, p[i].Y - p[i - 1].Y);
  }
  return length;
}

}  // namespace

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
  if (!(CurveLength(s) <= kPlacedCurveLength)) return 0;
  BrimlightShape_PlaceAtOrigin(s, machine);
  return 0;
}
