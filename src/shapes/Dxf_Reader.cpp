#include "shapes/Dxf_Reader.h"
#include "shapes/Dxf_Common.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Convert.h"
#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/SegmentMerge.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {
namespace dxf_read {

// Entities of a shape as the bound counts them, a polyline by its vertices.
size_t ShapeEntities(const TBrimlight_Shape& s, size_t polylineVertices) {
  return s.Lines.size() + s.Circles.size() + s.Arcs.size() + s.Ellipses.size() +
         s.Splines.size() + polylineVertices;
}

// Structure around the entities and their own parts: never "left out".
bool IsStructure(const std::string& name) {
  for (const char* n : {"SECTION", "ENDSEC", "EOF", "BLOCK", "ENDBLK", "VERTEX", "SEQEND"})
    if (name == n) return true;
  return false;
}

void ReadRange(TBrimlight_Shape& s, TReadContext& ctx, int from, int to, bool topLevel,
               int depth, std::vector<std::vector<int>>& inOrder,
               const std::string& insertLayer) {
  const TSaveMemo& m = ctx.memo;
  TDxfReport& report = ctx.report;
  // Outside any section (a bare entity list) everything is geometry.
  std::string section = topLevel ? "" : "ENTITIES";
  size_t vertices = 0;  // of the polylines read here so far
  for (const auto& p : s.Polylines) vertices += std::max<size_t>(1, p.Vertices.size());
  // An entity name counts only as the value of a group code 0; the same word as a
  // layer, block or text value starts nothing.
  for (int i = std::max(from, 1); i < to && i < m.Count(); ++i) {
    // Entities are counted as they are read (a polyline by its sides): past the
    // bound the drawing is refused, and reading on would only fill the memory.
    if (ShapeEntities(s, vertices) > static_cast<size_t>(kMaxShapeEntities)) return;
    if (!IsCodeZero(m.Get(i - 1))) continue;
    const std::string& name = m.Get(i);
    // A code line after a value "0" is no name: names begin with a letter, or
    // with a digit and a letter (3DFACE, 3DSOLID).
    auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (name.empty() ||
        !(letter(name[0]) || (name[0] >= '0' && name[0] <= '9' && name.size() > 1 && letter(name[1]))))
      continue;
    if (topLevel && name == "SECTION") {
      std::string v;
      section = EntityValue(m, i, 2, v) ? std::string(Trimmed(v)) : "";
      continue;
    }
    if (topLevel && name == "ENDSEC") {
      section = "?";
      continue;
    }
    // Block definitions are geometry only where an INSERT places them.
    if (section != "" && section != "ENTITIES") continue;
    if (IsStructure(name)) continue;
    if (InPaperSpace(m, i)) {
      ++report.PaperSpace;
      continue;
    }
    // An entity drawn invisible (a construction line) is no glass.
    if (std::string v; EntityValue(m, i, 60, v) && TextToInt(v) == 1) {
      ++report.Invisible;
      continue;
    }
    // What CAD programs neither show nor plot is no glass. A block placed on a
    // layer that is off or never plotted still draws what lies on layers of
    // its own; on a frozen layer, nothing of it.
    std::string layer;
    const TLayerShow show = EntityLayer(ctx, i, insertLayer, layer);
    const bool insert = name == "INSERT";
    if (show == TLayerShow::Frozen || (show == TLayerShow::Off && !insert)) {
      report.Hide(layer);
      continue;
    }
    if (show == TLayerShow::NotPlotted && !insert) {
      report.NotPlotted(layer);
      continue;
    }
    const bool planar = name == "CIRCLE" || name == "ARC" || name == "ELLIPSE" ||
                        name == "LWPOLYLINE" || name == "POLYLINE" || name == "INSERT";
    if (planar && EntityFacing(m, i) == TFacing::Tilted) {
      ++report.OffPlane;
      continue;
    }
    bool read = true;
    if (name == "LINE")
      read = BrimlightShape_ReadDxfLine(s, m, i);
    else if (name == "CIRCLE")
      read = BrimlightShape_ReadDxfCircle(s, m, i);
    else if (name == "ARC")
      read = BrimlightShape_ReadDxfArc(s, m, i);
    else if (name == "ELLIPSE")
      read = BrimlightShape_ReadDxfEllipse(s, m, i);
    else if (name == "LWPOLYLINE" || name == "POLYLINE") {
      read = name == "LWPOLYLINE" ? BrimlightShape_ReadDxfPolyline(s, m, i, &report)
                                  : BrimlightShape_ReadDxfPolyline2d(s, m, i);
      if (read) vertices += std::max<size_t>(1, s.Polylines.back().Vertices.size());
    }
    else if (name == "SPLINE") {
      bool broken = false, brokenWeights = false;
      read = BrimlightShape_ReadDxfSpline(s, m, i, &broken, ctx.unitMm, &brokenWeights);
      if (broken) ++report.BrokenSplines;
      if (brokenWeights) ++report.BrokenWeights;
    }
    else if (insert) {
      ReadInsert(s, ctx, i, depth, inOrder, layer, show);
      continue;
    } else
      read = false;
    if (!read) report.Skip(name);
  }
}

}  // namespace dxf_read

using namespace dxf_read;

void BrimlightShape_ReadDxfLines(TBrimlight_Shape& s, const TSaveMemo& memo, TDxfReport* report,
                                 bool asMillimetres) {
  TDxfReport local;
  TDxfReport& r = report ? *report : local;
  s.NextEntityId = 0;
  TReadContext ctx{memo, r, {}, {}, {}, {}, {}, DrawingUnits(memo)};
  if (const TUnit* u = FindUnit(ctx.drawingUnits); u && !asMillimetres) ctx.unitMm = u->Millimetres;
  IndexLayers(ctx);
  IndexBlocks(ctx);
  r.PolylineSides.clear();
  ReadRange(s, ctx, 1, memo.Count(), true, 0, r.PolylineSides);
  BrimlightShape_PolylinesToLines(s, &r.PolylineSides);
  r.Units = DrawingUnits(memo);
  const TUnit* unit = FindUnit(r.Units);
  r.UnitFactor = unit ? unit->Millimetres : 1;
  r.AsMillimetres = asMillimetres && r.UnitFactor != 1;
  if (r.AsMillimetres) r.UnitFactor = 1;
  if (r.UnitFactor != 1) ScaleShape(s, r.UnitFactor);
  r.ZeroSize = DropZeroSize(s);
  r.Duplicates = DropDuplicates(s);
  r.Overruns = TrimOverruns(s);
  // A circle smaller than the join distance is most likely a point marked in
  // the drawing, not a hole: it is read as one, and named.
  r.TinyCircles = static_cast<int>(std::count_if(
      s.Circles.begin(), s.Circles.end(),
      [](const TCircle_Record& c) { return std::fabs(c.Radius) < kJoinGap; }));
  // Lines drawn twice or overlapping are merged before cutting: their ends are
  // judged as the merged lines have them.
  TBrimlight_Shape merged;
  merged.Lines = s.Lines;
  merged.Arcs = s.Arcs;
  merged.Ellipses = s.Ellipses;
  merged.Splines = s.Splines;
  BrimlightShape_MergeLines(merged);
  r.OpenContours = CountOpenContours(merged);
}

bool BrimlightShape_ReadDxf(TBrimlight_Shape& s, TSaveMemo& memo, std::string* error,
                            TDxfReport* report, bool asMillimetres) {
  if (!BrimlightShape_LoadDxf(memo, s.SourceFile, error)) return false;
  TDxfReport local;
  TDxfReport& r = report ? *report : local;
  BrimlightShape_ReadDxfLines(s, memo, &r, asMillimetres);
  std::string fault = BrimlightShape_CheckBounds(s);
  if (fault.empty() && r.BrokenSplines > 0) {
    // Knots that do not fit leave the curve undefined: any curve made of such
    // control points would be a guess, cut as if it were the drawing.
    if (error)
      *error = "DXF图形已损坏：样条曲线（SPLINE）的节点数与阶数和控制点数不符（" +
               std::to_string(r.BrokenSplines) + " 条），无法确定曲线，请在CAD程序中修复后重新导入：" +
               s.SourceFile;
    return false;
  }
  if (fault.empty() && r.BrokenWeights > 0) {
    // A weight read as 1 in place of a missing or non-positive one moves the
    // curve by as much as the control polygon allows, without a word.
    if (error)
      *error = "DXF图形已损坏：样条曲线（SPLINE）的权值数与控制点数不符或权值不大于0（" +
               std::to_string(r.BrokenWeights) + " 条），无法确定曲线，请在CAD程序中修复后重新导入：" +
               s.SourceFile;
    return false;
  }
  if (fault.empty()) return true;
  // A size refused after a unit conversion names the unit that made it.
  const std::string unit = DxfReport_UnitNote(r);
  if (error) *error = unit.empty() ? fault : fault + "\n" + unit;
  return false;
}

}  // namespace vetrix
