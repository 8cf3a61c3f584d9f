// The entity readers (lines, circles, arcs, ellipses, polylines) and the
// pieces of an entity they share: its pairs, its facing, its paper space flag.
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
#include <numeric>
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

namespace {

// The arc of a polyline segment with a bulge.
void AddBulgeArc(TBrimlight_Shape& s, const TPoint_Record& p1, const TPoint_Record& p2,
                 double bulge) {
  const double chord = std::hypot(p2.X - p1.X, p2.Y - p1.Y);
  const double mx = (p1.X + p2.X) / 2, my = (p1.Y + p2.Y) / 2;
  // Left normal of the chord; the centre lies on it at (chord / 2)(1 - b^2) / (2b).
  const double nx = -(p2.Y - p1.Y) / chord, ny = (p2.X - p1.X) / chord;
  const double off = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
  TPoint_Record c;
  c.X = mx + nx * off;
  c.Y = my + ny * off;
  c.Z = p1.Z;
  const double radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  const double a1 = RadToDeg(std::atan2(p1.Y - c.Y, p1.X - c.X));
  const double a2 = RadToDeg(std::atan2(p2.Y - c.Y, p2.X - c.X));
  // A positive bulge runs counter-clockwise from p1 to p2, a negative one from p2 to p1.
  double start = bulge > 0 ? a1 : a2, end = bulge > 0 ? a2 : a1;
  if (end < start) end += 360;
  AddDxfArc(s, c, radius, start, end);
}

}  // namespace

// The value of the first pair of a code in the entity at `pos`; false when none.
bool EntityValue(const TSaveMemo& m, int pos, int code, std::string& value) {
  bool found = false;
  ForEachPair(m, pos, [&](int c, const std::string& v) {
    if (c != code) return true;
    value = v;
    found = true;
    return false;
  });
  return found;
}

TFacing EntityFacing(const TSaveMemo& m, int pos) {
  double n[3] = {0, 0, 1};
  ForEachPair(m, pos, [&](int c, const std::string& v) {
    if (c >= 210 && c <= 230 && (c - 210) % 10 == 0) n[(c - 210) / 10] = DxfFloat(v);
    return true;
  });
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(len > 0) || !std::isfinite(len)) return TFacing::Up;
  if (std::fabs(n[0]) / len > 1e-6 || std::fabs(n[1]) / len > 1e-6) return TFacing::Tilted;
  return n[2] > 0 ? TFacing::Up : TFacing::Down;
}

bool InPaperSpace(const TSaveMemo& m, int pos) {
  std::string v;
  return EntityValue(m, pos, 67, v) && TextToInt(v) == 1;
}

// Adds an arc running counter-clockwise from `start` to `end` degrees.
void AddDxfArc(TBrimlight_Shape& s, const TPoint_Record& centre, double radius, double start,
               double end) {
  TCircle_Arc_Record a;
  a.Centre = centre;
  a.Centre.Id = 0;
  a.Radius = radius;
  a.Diameter = 2 * radius;
  // An arc crossing 0 degrees starts below 0.
  if (end < start) start -= 360;
  a.StartDeg = start;
  a.StartRad = DegToRad(start);
  a.EndDeg = end;
  a.EndRad = DegToRad(end);
  BrimlightShape_AddArc(s, a);
}

// Adds an ellipse as a drawing defines it: centre, end of the major axis
// relative to the centre, axis ratio and parameters running counter-clockwise.
void AddDxfEllipse(TBrimlight_Shape& s, const TPoint_Record& centre, const TPoint_Record& major,
                   double ratio, double p0, double p1) {
  TEllipse_Record e;
  e.Centre = centre;
  e.Centre.Id = 0;
  e.MajorEnd = major;
  e.MajorEnd.Id = 0;
  e.AxisRatio = ratio;
  // An arc passing parameter 0 ends a turn further on.
  if (p1 < p0) p1 += 2 * kPi;
  // Turning both the parameters and the axis angle by half a turn describes the
  // same points as the drawing.
  e.StartRad = p0 - kPi;
  e.EndRad = p1 - kPi;
  EllipseArc_Setup(e);
  BrimlightShape_AddEllipse(s, e);
}

// The ellipse record back in the drawing's terms (major end, parameters).
void EllipseParameters(const TEllipse_Record& e, double& p0, double& p1) {
  p0 = e.StartRad + kPi;
  p1 = e.EndRad + kPi;
}

// A point of an ellipse record at drawing parameter p.
TXY EllipsePoint(const TEllipse_Record& e, double p) {
  const double mx = e.MajorEnd.X, my = e.MajorEnd.Y, r = e.AxisRatio;
  return {e.Centre.X + mx * std::cos(p) - my * r * std::sin(p),
          e.Centre.Y + my * std::cos(p) + mx * r * std::sin(p)};
}

}  // namespace dxf_read

using namespace dxf_read;

bool BrimlightShape_ReadDxfLine(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  bool added = false;
  for (;;) {
    double v[6] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({20, 30, 11, 21, 31}, v + 1) != TStep::Ok) return added;
    TLine_Record l;
    l.StartPoint = {0, v[0], v[1], v[2]};
    l.EndPoint = {0, v[3], v[4], v[5]};
    BrimlightShape_AddLine(s, l);
    added = true;
    if (!k.Directly(10)) return added;
  }
}

bool BrimlightShape_ReadDxfCircle(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  // A circle seen from below (extrusion 0, 0, -1) lies mirrored in x.
  const double mx = EntityFacing(memo, position) == TFacing::Down ? -1 : 1;
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  bool added = false;
  for (;;) {
    double v[4] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({20, 30, 40}, v + 1) != TStep::Ok) return added;
    TCircle_Record c;
    c.Centre = {0, mx * v[0], v[1], v[2]};
    c.Radius = v[3];
    c.Diameter = 2 * c.Radius;
    BrimlightShape_AddCircle(s, c);
    added = true;
    if (!k.Directly(10)) return added;
  }
}

bool BrimlightShape_ReadDxfArc(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  bool added = false;
  for (;;) {
    double v[4] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({20, 30, 40}, v + 1) != TStep::Ok) return added;
    double start = 0, end = 0;
    if (!k.SkipTo(50) || !k.Value(start)) return added;
    if (k.Direct(51, end) != TStep::Ok) return added;
    TPoint_Record c{0, v[0], v[1], v[2]};
    if (mirrored) {
      // Seen from below, x turns round and the arc runs the other way.
      c.X = -c.X;
      const double s0 = 180 - end, e0 = 180 - start;
      start = s0;
      end = e0;
    }
    AddDxfArc(s, c, v[3], start, end);
    added = true;
    if (!k.Directly(10)) return added;
  }
}

bool BrimlightShape_ReadDxfEllipse(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  double v[6] = {};
  if (!k.Value(v[0])) return false;
  if (k.DirectGroup({20, 30, 11, 21, 31}, v + 1) != TStep::Ok) return false;
  double ratio = 0, p[2] = {};
  if (!k.SkipTo(40) || !k.Value(ratio)) return false;
  if (k.DirectGroup({41, 42}, p) != TStep::Ok) return false;
  if (mirrored) {
    // Seen from below, the parameters run clockwise: the same points counter-clockwise.
    const double p0 = -p[1], p1 = -p[0];
    p[0] = p0;
    p[1] = p1;
  }
  AddDxfEllipse(s, {0, v[0], v[1], v[2]}, {0, v[3], v[4], v[5]}, ratio, p[0], p[1]);
  return true;
}

bool BrimlightShape_ReadDxfPolyline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position,
                                    TDxfReport* report) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  // The flags (70) may be left out: 0 then, an open polyline.
  int flags = 0;
  if (std::string v; EntityValue(memo, position, 70, v)) flags = TextToInt(v);
  TDxfCursor k(memo, position);
  TLWPOLYLINE_Record pl;
  if (!k.SkipTo(90) || !k.Value(pl.VertexCount)) return false;
  // Bit 1 closes the polyline; other bits (such as 128, line-type generation) do not open it.
  pl.Closed = (flags & 1) != 0;
  if (!k.SkipTo(10)) return false;
  while (k.On(10)) {
    TPoint_Record v;
    if (!k.Value(v.X)) return false;
    pl.Vertices.push_back(v);
    pl.Bulges.push_back(0);
    TStep step = k.Direct(20, pl.Vertices.back().Y);
    if (step == TStep::NoLines) return false;
    if (step == TStep::Missing) break;
    // Widths (40, 41), the bulge (42) and the vertex id (91) belong to the vertex.
    for (;;) {
      double value = 0;
      if (k.Directly(42)) {
        if (!k.Value(value)) return false;
        pl.Bulges.back() = value;
      } else if (k.Directly(40) || k.Directly(41) || k.Directly(91)) {
        if (!k.Value(value)) return false;
      } else {
        break;
      }
    }
    if (!k.Directly(10)) break;
  }
  if (report && pl.VertexCount != static_cast<int>(pl.Vertices.size())) ++report->BadVertexCounts;
  if (mirrored) {
    for (auto& v : pl.Vertices) v.X = -v.X;
    for (double& b : pl.Bulges) b = -b;
  }
  BrimlightShape_AddPolyline(s, pl);
  return true;
}

bool BrimlightShape_ReadDxfPolyline2d(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  int flags = 0;
  position = ForEachPair(memo, position, [&](int c, const std::string& v) {
    if (c == 70) flags = TextToInt(v);
    return true;
  });
  // Meshes (16) and polyface meshes (64) are surfaces, not outlines.
  const bool surface = (flags & (16 | 64)) != 0;
  TLWPOLYLINE_Record pl;
  pl.Closed = (flags & 1) != 0;
  // The VERTEX entities up to SEQEND.
  for (int i = position + 2; i < memo.Count(); i = position + 2) {
    if (!IsCodeZero(memo.Get(i - 1)) || memo.Get(i) != "VERTEX") {
      if (i < memo.Count() && IsCodeZero(memo.Get(i - 1)) && memo.Get(i) == "SEQEND") position = i;
      break;
    }
    TPoint_Record p;
    double bulge = 0;
    int vflags = 0;
    bool truncated = false;
    position = ForEachPair(memo, i, [&](int c, const std::string& v) {
      switch (c) {
        case 10: p.X = DxfFloat(v); break;
        case 20: p.Y = DxfFloat(v); break;
        case 30: p.Z = DxfFloat(v); break;
        case 42: bulge = DxfFloat(v); break;
        case 70: vflags = TextToInt(v); break;
        default: break;
      }
      return true;
    }, &truncated);
    if (truncated) return false;
    // The frame points of a curve-fitted polyline are not on the curve.
    if (vflags & 16) continue;
    pl.Vertices.push_back(p);
    pl.Bulges.push_back(bulge);
  }
  if (surface || pl.Vertices.empty()) return false;
  pl.VertexCount = static_cast<int>(pl.Vertices.size());
  if (mirrored) {
    for (auto& v : pl.Vertices) v.X = -v.X;
    for (double& b : pl.Bulges) b = -b;
  }
  BrimlightShape_AddPolyline(s, pl);
  return true;
}

void BrimlightShape_PolylinesToLines(TBrimlight_Shape& s, std::vector<std::vector<int>>* inOrder) {
  std::vector<TLWPOLYLINE_Record> polylines = std::move(s.Polylines);
  s.Polylines.clear();
  for (const auto& p : polylines) {
    const int before = s.NextEntityId;
    const auto& v = p.Vertices;
    auto segment = [&](size_t from, size_t to) {
      const double bulge = from < p.Bulges.size() ? p.Bulges[from] : 0;
      const bool apart = v[from].X != v[to].X || v[from].Y != v[to].Y;
      // A bulge whose arc leaves the chord by less than the outline's 0.001 mm
      // is a straight side (its radius would run to kilometres).
      const double chord = std::hypot(v[to].X - v[from].X, v[to].Y - v[from].Y);
      if (bulge != 0 && std::isfinite(bulge) && apart && std::fabs(bulge) * chord / 2 >= 0.0005) {
        AddBulgeArc(s, v[from], v[to], bulge);
        return;
      }
      TLine_Record l;
      l.StartPoint = v[from];
      l.EndPoint = v[to];
      BrimlightShape_AddLine(s, l);
    };
    for (size_t i = 0; i + 1 < v.size(); ++i) segment(i, i + 1);
    if (p.Closed && v.size() >= 2) segment(v.size() - 1, 0);
    // Each side is added with the next id.
    if (inOrder && s.NextEntityId > before) {
      std::vector<int>& sides = inOrder->emplace_back(s.NextEntityId - before);
      std::iota(sides.begin(), sides.end(), before + 1);
    }
  }
}

}  // namespace vetrix
