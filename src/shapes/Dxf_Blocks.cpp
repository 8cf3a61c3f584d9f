// Blocks and layers: the block definitions by name, INSERTs placing them
// (turned, scaled, mirrored, in arrays), and the layers that are off or frozen.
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

namespace {

// Blocks inside blocks are placed up to this depth; deeper ones (or a block that
// inserts itself) are left out.
constexpr int kMaxBlockDepth = 16;

// x' = A x + b y + Tx, y' = C x + D y + Ty.
struct TAffine {
  double A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;

  TXY Map(double x, double y) const { return {A * x + B * y + Tx, C * x + D * y + Ty}; }
  TXY MapVector(double x, double y) const { return {A * x + B * y, C * x + D * y}; }
  double Det() const { return A * D - B * C; }
  // Maps circles onto circles (turn, uniform scale, perhaps a mirror).
  bool Similar() const {
    const double c1 = A * A + C * C, c2 = B * B + D * D;
    return std::fabs(c1 - c2) <= 1e-9 * std::max(c1, c2) &&
           std::fabs(A * B + C * D) <= 1e-9 * std::max(c1, c2);
  }
  // this after `first`.
  TAffine After(const TAffine& f) const {
    return {A * f.A + B * f.C, A * f.B + B * f.D, C * f.A + D * f.C, C * f.B + D * f.D,
            A * f.Tx + B * f.Ty + Tx, C * f.Tx + D * f.Ty + Ty};
  }
};

TPoint_Record MapPoint(const TAffine& t, const TPoint_Record& p) {
  TXY q = t.Map(p.X, p.Y);
  TPoint_Record r = p;
  r.X = q.X;
  r.Y = q.Y;
  return r;
}

double AngleDeg(const TXY& v) { return RadToDeg(std::atan2(v.Y, v.X)); }

// Adds the image of the elliptic arc C + U cos t + V sin t, t from p0 to p1
// counter-clockwise, under t: an ellipse with its principal axes.
void AddMappedEllipse(TBrimlight_Shape& s, const TAffine& t, const TPoint_Record& centre,
                      TXY u, TXY v, double p0, double p1) {
  const TPoint_Record c = MapPoint(t, centre);
  u = t.MapVector(u.X, u.Y);
  v = t.MapVector(v.X, v.Y);
  if (u.X * v.Y - u.Y * v.X < 0) {
    // A mirror turns the run: the same points run counter-clockwise backwards.
    v = {-v.X, -v.Y};
    const double q0 = -p1, q1 = -p0;
    p0 = q0;
    p1 = q1;
  }
  const double uu = u.X * u.X + u.Y * u.Y, vv = v.X * v.X + v.Y * v.Y, uv = u.X * v.X + u.Y * v.Y;
  const double phi = 0.5 * std::atan2(2 * uv, uu - vv);
  TXY m1{u.X * std::cos(phi) + v.X * std::sin(phi), u.Y * std::cos(phi) + v.Y * std::sin(phi)};
  TXY m2{-u.X * std::sin(phi) + v.X * std::cos(phi), -u.Y * std::sin(phi) + v.Y * std::cos(phi)};
  double a = std::hypot(m1.X, m1.Y), b = std::hypot(m2.X, m2.Y);
  double shift = phi;
  if (b > a) {
    std::swap(m1, m2);
    m2 = {-m2.X, -m2.Y};
    std::swap(a, b);
    shift += kPi / 2;
  }
  if (!(a > 0)) return;
  TPoint_Record major;
  major.X = m1.X;
  major.Y = m1.Y;
  const bool full = std::fabs(p1 - p0 - 2 * kPi) < 1e-9;
  double q0 = p0 - shift, q1 = p1 - shift;
  if (full) {
    q0 = 0;
    q1 = 2 * kPi;
  } else {
    q0 = std::remainder(q0, 2 * kPi);
    if (q0 < 0) q0 += 2 * kPi;
    q1 = q0 + (p1 - p0);
  }
  AddDxfEllipse(s, c, major, b / a, q0, q1);
}

// Appends the entities of `from` to `to`, each mapped by t; false when the entity
// bound was reached.
// `ids` gets each appended element's new id by its id in `from`.
bool AppendMapped(TBrimlight_Shape& to, const TBrimlight_Shape& from, const TAffine& t,
                  std::unordered_map<int, int>& ids) {
  auto room = [&to] {
    return to.Lines.size() + to.Circles.size() + to.Arcs.size() + to.Ellipses.size() +
               to.Splines.size() + to.Polylines.size() <
           static_cast<size_t>(kMaxShapeEntities);
  };
  const bool similar = t.Similar();
  const double scale = std::sqrt(std::fabs(t.Det()));
  const bool mirror = t.Det() < 0;
  for (const auto& l : from.Lines) {
    if (!room()) return false;
    TLine_Record n;
    n.StartPoint = MapPoint(t, l.StartPoint);
    n.EndPoint = MapPoint(t, l.EndPoint);
    BrimlightShape_AddLine(to, n);
    ids[l.Id] = to.NextEntityId;
  }
  for (const auto& c : from.Circles) {
    if (!room()) return false;
    if (similar) {
      TCircle_Record n;
      n.Centre = MapPoint(t, c.Centre);
      n.Radius = c.Radius * scale;
      n.Diameter = 2 * n.Radius;
      BrimlightShape_AddCircle(to, n);
    } else {
      AddMappedEllipse(to, t, c.Centre, {c.Radius, 0}, {0, c.Radius}, 0, 2 * kPi);
    }
  }
  for (const auto& a : from.Arcs) {
    if (!room()) return false;
    const int last = to.NextEntityId;
    if (similar) {
      const double sweep = a.EndDeg - a.StartDeg;
      double start = AngleDeg(t.MapVector(std::cos(a.StartRad), std::sin(a.StartRad)));
      if (mirror) start = AngleDeg(t.MapVector(std::cos(a.EndRad), std::sin(a.EndRad)));
      AddDxfArc(to, MapPoint(t, a.Centre), a.Radius * scale, start, start + sweep);
    } else {
      AddMappedEllipse(to, t, a.Centre, {a.Radius, 0}, {0, a.Radius}, a.StartRad, a.EndRad);
    }
    if (to.NextEntityId != last) ids[a.Id] = to.NextEntityId;
  }
  for (const auto& e : from.Ellipses) {
    if (!room()) return false;
    double p0 = 0, p1 = 0;
    EllipseParameters(e, p0, p1);
    const double r = e.AxisRatio;
    AddMappedEllipse(to, t, e.Centre, {e.MajorEnd.X, e.MajorEnd.Y},
                     {-e.MajorEnd.Y * r, e.MajorEnd.X * r}, p0, p1);
  }
  for (const auto& sp : from.Splines) {
    if (!room()) return false;
    TSpline_Record n = sp;
    for (auto& p : n.ControlPoints.Points) p = MapPoint(t, p);
    for (auto& p : n.FitPoints.Points) p = MapPoint(t, p);
    BrimlightShape_AddSpline(to, std::move(n));
  }
  return true;
}


}  // namespace

// Layer names are one name whatever the case of their letters.
std::string LayerKey(std::string_view name) {
  std::string k(Trimmed(name));
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

// The layers of the layer table that are off (a negative colour) or frozen
// (flag 1): what lies on them is not shown, and is no glass.
void IndexLayers(TReadContext& ctx) {
  const TSaveMemo& m = ctx.memo;
  bool inTables = false;
  for (int i = 1; i < m.Count(); ++i) {
    if (!IsCodeZero(m.Get(i - 1))) continue;
    const std::string& name = m.Get(i);
    if (name == "SECTION") {
      std::string v;
      inTables = EntityValue(m, i, 2, v) && Trimmed(v) == "TABLES";
      continue;
    }
    if (name == "ENDSEC") {
      if (inTables) return;
      continue;
    }
    if (inTables && name == "BLOCK_RECORD") {
      std::string block;
      int units = 0;
      ForEachPair(m, i, [&](int c, const std::string& v) {
        if (c == 2) block = std::string(Trimmed(v));
        if (c == 70) units = TextToInt(v);
        return true;
      });
      if (!block.empty()) ctx.blockUnits[block] = units;
      continue;
    }
    if (!inTables || name != "LAYER") continue;
    std::string layer;
    int flags = 0, colour = 7, plotted = 1;
    bool named = false;
    ForEachPair(m, i, [&](int c, const std::string& v) {
      if (c == 2) {
        layer = v;
        named = true;
      }
      if (c == 70) flags = TextToInt(v);
      if (c == 62) colour = TextToInt(v);
      if (c == 290) plotted = TextToInt(v);
      return true;
    });
    if (!named) continue;
    if ((flags & 1) != 0) ctx.frozenLayers.insert(LayerKey(layer));
    if (colour < 0) ctx.offLayers.insert(LayerKey(layer));
    if (plotted == 0) ctx.unplottedLayers.insert(LayerKey(layer));
  }
}

TLayerShow EntityLayer(const TReadContext& ctx, int pos, const std::string& insertLayer,
                       std::string& layer) {
  if (!EntityValue(ctx.memo, pos, 8, layer)) layer = "0";
  layer = std::string(Trimmed(layer));
  std::string key = LayerKey(layer);
  if (key == "0" && !insertLayer.empty()) {
    layer = insertLayer;
    key = LayerKey(layer);
  }
  if (ctx.frozenLayers.count(key)) return TLayerShow::Frozen;
  if (ctx.offLayers.count(key)) return TLayerShow::Off;
  // CAD programs keep dimensions' definition points on Defpoints and never
  // plot it, whatever its settings: drafters put frames and construction
  // lines there, never glass.
  if (key == "DEFPOINTS") return TLayerShow::NotPlotted;
  // A layer set not to plot is drawn on screen and left off the paper.
  if (ctx.unplottedLayers.count(key)) return TLayerShow::NotPlotted;
  return TLayerShow::Shown;
}

// The blocks of the BLOCKS section by name.
void IndexBlocks(TReadContext& ctx) {
  const TSaveMemo& m = ctx.memo;
  bool inBlocks = false;
  TBlockDef* open = nullptr;
  for (int i = 1; i < m.Count(); ++i) {
    if (!IsCodeZero(m.Get(i - 1))) continue;
    const std::string& name = m.Get(i);
    if (name == "SECTION") {
      std::string v;
      inBlocks = EntityValue(m, i, 2, v) && Trimmed(v) == "BLOCKS";
      continue;
    }
    if (name == "ENDSEC") {
      inBlocks = false;
      open = nullptr;
      continue;
    }
    if (!inBlocks) continue;
    if (name == "BLOCK") {
      std::string blockName;
      double bx = 0, by = 0;
      int last = ForEachPair(m, i, [&](int c, const std::string& v) {
        if (c == 2) blockName = std::string(Trimmed(v));
        if (c == 10) bx = DxfFloat(v);
        if (c == 20) by = DxfFloat(v);
        return true;
      });
      TBlockDef& b = ctx.blocks[blockName];
      b.First = last + 1;
      b.Last = last + 1;
      b.BaseX = bx;
      b.BaseY = by;
      open = &b;
    } else if (name == "ENDBLK") {
      if (open) open->Last = i;
      open = nullptr;
    }
  }
}

// A block placed by an INSERT (also a rectangular array of it).
bool ReadInsert(TBrimlight_Shape& s, TReadContext& ctx, int& position, int depth,
                std::vector<std::vector<int>>& inOrder, const std::string& layer,
                TLayerShow show) {
  const TSaveMemo& m = ctx.memo;
  // Seen from below (extrusion 0, 0, -1) the placed block lies mirrored in x.
  const bool mirrored = EntityFacing(m, position) == TFacing::Down;
  std::string name;
  double x = 0, y = 0, sx = 1, sy = 1, rot = 0, dx = 0, dy = 0;
  int cols = 1, rows = 1;
  position = ForEachPair(m, position, [&](int c, const std::string& v) {
    switch (c) {
      case 2: name = std::string(Trimmed(v)); break;
      case 10: x = DxfFloat(v); break;
      case 20: y = DxfFloat(v); break;
      case 41: sx = DxfFloat(v); break;
      case 42: sy = DxfFloat(v); break;
      case 50: rot = DxfFloat(v); break;
      case 70: cols = TextToInt(v); break;
      case 71: rows = TextToInt(v); break;
      case 44: dx = DxfFloat(v); break;
      case 45: dy = DxfFloat(v); break;
      default: break;
    }
    return true;
  });
  auto it = ctx.blocks.find(name);
  if (it == ctx.blocks.end() || depth >= kMaxBlockDepth || it->second.Reading) {
    ++ctx.report.MissingBlocks;
    return false;
  }
  TBlockDef& b = it->second;
  // A block drawn in another unit than the drawing is placed by its numbers as
  // they stand (a plant's drawing may rely on that), and named.
  if (auto u = ctx.blockUnits.find(name); u != ctx.blockUnits.end() && u->second != 0) {
    const TUnit* unit = FindUnit(u->second);
    const TUnit* drawn = FindUnit(ctx.drawingUnits == 0 ? 4 : ctx.drawingUnits);
    auto& named = ctx.report.BlockUnits;
    const bool listed = std::any_of(named.begin(), named.end(),
                                    [&](const auto& n) { return n.first == name; });
    if (unit && drawn && unit->Millimetres != drawn->Millimetres && !listed && named.size() < 20)
      named.push_back({name.size() > 32 ? name.substr(0, 32) : name, u->second});
  }
  const int way = show == TLayerShow::Off ? 1 : show == TLayerShow::NotPlotted ? 2 : 0;
  if (!b.Read[way]) {
    b.Reading = true;
    auto inner = std::make_unique<TBrimlight_Shape>();
    ReadRange(*inner, ctx, b.First, b.Last, false, depth + 1, b.InOrder[way], layer);
    BrimlightShape_PolylinesToLines(*inner, &b.InOrder[way]);
    b.Reading = false;
    b.Read[way] = std::move(inner);
  }
  const TBrimlight_Shape& read = *b.Read[way];
  const std::vector<std::vector<int>>& sides = b.InOrder[way];
  cols = std::clamp(cols, 1, 1000);
  rows = std::clamp(rows, 1, 1000);
  const double r = DegToRad(rot), cr = std::cos(r), sr = std::sin(r);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      // Block point p: insertion + turn(scale(p - base) + array step).
      const double ox = col * dx, oy = row * dy;
      TAffine t{cr * sx, -sr * sy, sr * sx, cr * sy, 0, 0};
      const TXY step = TAffine{cr, -sr, sr, cr, 0, 0}.Map(ox, oy);
      const TXY base = t.MapVector(b.BaseX, b.BaseY);
      t.Tx = x + step.X - base.X;
      t.Ty = y + step.Y - base.Y;
      if (mirrored) t = TAffine{-1, 0, 0, 1, 0, 0}.After(t);
      std::unordered_map<int, int> ids;
      const bool whole = AppendMapped(s, read, t, ids);
      // The placed polylines' sides follow each other as in the block.
      for (const std::vector<int>& list : sides) {
        std::vector<int>& placed = inOrder.emplace_back();
        for (int id : list)
          if (auto it = ids.find(id); it != ids.end()) placed.push_back(it->second);
      }
      if (!whole) {
        ++ctx.report.MissingBlocks;
        return true;
      }
    }
  return true;
}

}  // namespace dxf_read

}  // namespace vetrix
