// What a reading made of a drawing: units converted, elements of no size or
// drawn twice dropped, open contours counted, and the operator's text of it.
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

// Millimetres per unit of $INSUNITS, by code.
constexpr TUnit kUnits[] = {
    {1, 25.4, "英寸"},         {2, 304.8, "英尺"},         {3, 1609344, "英里"},
    {4, 1, "毫米"},            {5, 10, "厘米"},            {6, 1000, "米"},
    {7, 1000000, "千米"},      {8, 25.4e-6, "微英寸"},     {9, 0.0254, "密耳"},
    {10, 914.4, "码"},         {11, 1e-7, "埃"},           {12, 1e-6, "纳米"},
    {13, 1e-3, "微米"},        {14, 100, "分米"},          {15, 10000, "十米"},
    {16, 100000, "百米"},      {21, 1200000.0 / 3937, "美国测量英尺"},
};

const TUnit* FindUnit(int code) {
  for (const TUnit& u : kUnits)
    if (u.Code == code) return &u;
  return nullptr;
}

// $INSUNITS of the header; 0 when the drawing names none.
int DrawingUnits(const TSaveMemo& m) {
  for (int i = 1; i + 2 < m.Count(); ++i) {
    if (Trimmed(m.Get(i)) != "$INSUNITS" || CodeOf(m.Get(i - 1)) != 9) continue;
    if (CodeOf(m.Get(i + 1)) == 70) return TextToInt(m.Get(i + 2));
    return 0;
  }
  return 0;
}

void ScaleShape(TBrimlight_Shape& s, double k) {
  auto pt = [k](TPoint_Record& p) {
    p.X *= k;
    p.Y *= k;
    p.Z *= k;
  };
  for (auto& l : s.Lines) {
    pt(l.StartPoint);
    pt(l.EndPoint);
    l.StartPoint.X = RoundMilli(l.StartPoint.X);
    l.StartPoint.Y = RoundMilli(l.StartPoint.Y);
    l.EndPoint.X = RoundMilli(l.EndPoint.X);
    l.EndPoint.Y = RoundMilli(l.EndPoint.Y);
    TLineCoords c{l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y};
    l.Placed = {c, c};
  }
  for (auto& c : s.Circles) {
    pt(c.Centre);
    c.Radius *= k;
    c.Diameter *= k;
  }
  for (auto& a : s.Arcs) {
    pt(a.Centre);
    a.Radius *= k;
    a.Diameter *= k;
  }
  for (auto& e : s.Ellipses) {
    pt(e.Centre);
    pt(e.MajorEnd);
    EllipseArc_Setup(e);
  }
  for (auto& sp : s.Splines) {
    for (auto& p : sp.ControlPoints.Points) pt(p);
    for (auto& p : sp.FitPoints.Points) pt(p);
  }
}

// Removes the round elements that have no size: a circle or arc of radius 0, an
// ellipse without length or width (a block inserted with a scale of 0 leaves
// them). They cut nothing, and a contour of them would have no element rows.
// Returns how many were removed.
int DropZeroSize(TBrimlight_Shape& s) {
  constexpr double kNoSize = 0.0005;  // below the 0.001 mm the outline keeps
  const size_t before = s.Circles.size() + s.Arcs.size() + s.Ellipses.size();
  std::erase_if(s.Circles, [](const TCircle_Record& c) { return std::fabs(c.Radius) < kNoSize; });
  std::erase_if(s.Arcs, [](const TCircle_Arc_Record& a) { return std::fabs(a.Radius) < kNoSize; });
  std::erase_if(s.Ellipses, [](const TEllipse_Record& e) {
    return std::fabs(e.MajorAxis) < kNoSize || std::fabs(e.MinorAxis) < kNoSize;
  });
  return static_cast<int>(before - s.Circles.size() - s.Arcs.size() - s.Ellipses.size());
}

// Removes closed elements drawn more than once in exactly the same place (a
// hole would be cut twice): circles, whole ellipses and closed curves. Returns
// how many were removed.
int DropDuplicates(TBrimlight_Shape& s) {
  int dropped = 0;
  {
    std::set<std::tuple<double, double, double>> seen;
    std::erase_if(s.Circles, [&](const TCircle_Record& c) {
      const bool again = !seen.insert({c.Centre.X + 0.0, c.Centre.Y + 0.0, c.Radius + 0.0}).second;
      dropped += again;
      return again;
    });
  }
  {
    std::set<std::vector<double>> seen;
    std::erase_if(s.Ellipses, [&](const TEllipse_Record& e) {
      if (!e.FullTurn) return false;
      const bool again = !seen.insert({e.Centre.X + 0.0, e.Centre.Y + 0.0, e.MajorEnd.X + 0.0,
                                       e.MajorEnd.Y + 0.0, e.AxisRatio + 0.0}).second;
      dropped += again;
      return again;
    });
  }
  {
    std::set<std::vector<double>> seen;
    std::erase_if(s.Splines, [&](const TSpline_Record& sp) {
      const auto& p = sp.FitPoints.Points;
      if (p.size() < 3 || p.front().X != p.back().X || p.front().Y != p.back().Y) return false;
      std::vector<double> key;
      for (const auto& q : p) {
        key.push_back(q.X + 0.0);
        key.push_back(q.Y + 0.0);
      }
      const bool again = !seen.insert(key).second;
      dropped += again;
      return again;
    });
  }
  return dropped;
}

namespace {
// Whether the arc meets the stretch from p along the unit direction u, up to
// `length` mm from p.
bool ArcMeetsStretch(const TCircle_Arc_Record& a, const TXY& p, const TXY& u, double length) {
  const double fx = p.X - a.Centre.X, fy = p.Y - a.Centre.Y;
  const double b = u.X * fx + u.Y * fy, c = fx * fx + fy * fy - a.Radius * a.Radius;
  const double disc = b * b - c;
  if (disc < 0) return false;
  for (const double t : {-b - std::sqrt(disc), -b + std::sqrt(disc)}) {
    if (t < -kJoinGap || t > length) continue;
    double at = RadToDeg(std::atan2(fy + t * u.Y, fx + t * u.X)) - a.StartDeg;
    at -= 360 * std::floor(at / 360);
    if (at <= a.EndDeg - a.StartDeg) return true;
  }
  return false;
}
}  // namespace

// A line drawn past the corner it makes with another (the ends of LINEs left
// untrimmed, as CAD users draw them) runs on beyond the glass: the end that
// meets no other end is cut back to where the line crosses the other, or to
// where the other's end lies on it, when that is no farther than
// kMaxOverrunMm. The stretch cut off must touch nothing else. Ends within the
// join distance of another end are a join, named as a stub where they cross.
// Returns how many ends were cut back.
int TrimOverruns(TBrimlight_Shape& s) {
  constexpr double kMaxOverrunMm = 10.0;
  constexpr double kOnPoint = 0.001;  // coordinates are kept to 0.001
  std::vector<TLine_Record>& lines = s.Lines;
  std::vector<TXY> ends;  // ends 2k and 2k + 1 are line k's, the arcs' after them
  for (const TLine_Record& l : lines) {
    ends.push_back({l.StartPoint.X, l.StartPoint.Y});
    ends.push_back({l.EndPoint.X, l.EndPoint.Y});
  }
  for (const TCircle_Arc_Record& a : s.Arcs) {
    ends.push_back({a.Centre.X + a.Radius * std::cos(DegToRad(a.StartDeg)),
                    a.Centre.Y + a.Radius * std::sin(DegToRad(a.StartDeg))});
    ends.push_back({a.Centre.X + a.Radius * std::cos(DegToRad(a.EndDeg)),
                    a.Centre.Y + a.Radius * std::sin(DegToRad(a.EndDeg))});
  }
  auto cell = [](double v) {
    return static_cast<long long>(std::floor(std::clamp(v / kJoinGap, -1e12, 1e12)));
  };
  auto key = [](long long x, long long y) { return x * 2000003LL + y; };
  std::unordered_map<long long, std::vector<size_t>> cells;
  for (size_t i = 0; i < ends.size(); ++i) cells[key(cell(ends[i].X), cell(ends[i].Y))].push_back(i);
  // An end meeting the end of the next side lying on its own line (that side
  // ends on it, short of the end) runs past that corner, however little.
  auto onOwnLine = [&](size_t i, const TXY& o) {
    const TXY p = ends[i], q = ends[i ^ 1];
    const double len = std::hypot(q.X - p.X, q.Y - p.Y);
    if (!(len > 0)) return false;
    const double along = ((o.X - p.X) * (q.X - p.X) + (o.Y - p.Y) * (q.Y - p.Y)) / len;
    const double off = std::fabs((o.X - p.X) * (q.Y - p.Y) - (o.Y - p.Y) * (q.X - p.X)) / len;
    return off <= 2 * kOnPoint && along >= kOnPoint;
  };
  auto meetsAnother = [&](size_t i) {
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        if (auto it = cells.find(key(cell(ends[i].X) + dx, cell(ends[i].Y) + dy)); it != cells.end())
          for (size_t j : it->second)
            if (j != i && std::hypot(ends[j].X - ends[i].X, ends[j].Y - ends[i].Y) < kJoinGap &&
                !onOwnLine(i, ends[j]))
              return true;
    return false;
  };
  std::vector<size_t> loose;
  for (size_t i = 0; i < 2 * lines.size(); ++i)
    if (!meetsAnother(i)) loose.push_back(i);
  // Drawings of open lines by the hundred thousand stay as drawn.
  constexpr double kMaxWork = 5e7;
  if (loose.empty() || static_cast<double>(loose.size()) * static_cast<double>(lines.size()) > kMaxWork)
    return 0;
  struct TCut {
    size_t end;
    TXY at;
  };
  std::vector<TCut> cuts;
  for (const size_t e : loose) {
    const TXY p = ends[e], q = ends[e ^ 1];  // the loose end and the line's other end
    const double len = std::hypot(q.X - p.X, q.Y - p.Y);
    if (!(len > 2 * kJoinGap)) continue;
    const double ux = (q.X - p.X) / len, uy = (q.Y - p.Y) / len;
    double best = kMaxOverrunMm + kJoinGap / 2;  // mm from the loose end
    bool onSide = false;  // the end lies on another side: it meets that side there
    for (size_t m = 0; m < lines.size() && !onSide; ++m) {
      if (m == e / 2) continue;
      const TXY a{lines[m].StartPoint.X, lines[m].StartPoint.Y}, b{lines[m].EndPoint.X, lines[m].EndPoint.Y};
      const double dx = b.X - a.X, dy = b.Y - a.Y;
      const double den = ux * dy - uy * dx;
      const double mlen = std::hypot(dx, dy);
      if (!(mlen > 0) || std::fabs(den) < 1e-9 * mlen) continue;  // along the line: no corner
      // p + t u = a + k (b - a)
      const double t = ((a.X - p.X) * dy - (a.Y - p.Y) * dx) / den;
      const double k = ((a.X - p.X) * uy - (a.Y - p.Y) * ux) / den;
      if (k * mlen < -kJoinGap || (1 - k) * mlen < -kJoinGap) continue;
      onSide = std::fabs(t) <= 2 * kOnPoint && k * mlen > kOnPoint && (1 - k) * mlen > kOnPoint;
      if (t > kOnPoint && t < len - kJoinGap && t < best) best = t;
    }
    if (onSide || !(best <= kMaxOverrunMm + kJoinGap / 4)) continue;
    // Nor does an arc meet the line at its end or beyond the corner.
    if (std::any_of(s.Arcs.begin(), s.Arcs.end(), [&](const TCircle_Arc_Record& a) {
          return ArcMeetsStretch(a, p, {ux, uy}, best - kOnPoint);
        }))
      continue;
    const TXY at{RoundMilli(p.X + best * ux), RoundMilli(p.Y + best * uy)};
    // The stretch cut off touches no other element's end.
    bool alone = true;
    for (size_t j = 0; j < ends.size() && alone; ++j) {
      if (j / 2 == e / 2 && j < 2 * lines.size()) continue;
      const double along = (ends[j].X - p.X) * ux + (ends[j].Y - p.Y) * uy;
      const double off = std::fabs((ends[j].X - p.X) * uy - (ends[j].Y - p.Y) * ux);
      alone = !(off < kJoinGap && along > -kJoinGap && along < best - kJoinGap);
    }
    if (alone) cuts.push_back({e, at});
  }
  for (const TCut& c : cuts) {
    TPoint_Record& p = c.end % 2 ? lines[c.end / 2].EndPoint : lines[c.end / 2].StartPoint;
    p.X = c.at.X;
    p.Y = c.at.Y;
  }
  return static_cast<int>(cuts.size());
}

// Ends of the open elements that meet no other end and lie on no line of
// another element (outlines sharing an edge, or part of one, join there).
int CountOpenContours(const TBrimlight_Shape& s) {
  std::vector<TXY> ends;
  for (const auto& l : s.Lines) {
    ends.push_back({l.StartPoint.X, l.StartPoint.Y});
    ends.push_back({l.EndPoint.X, l.EndPoint.Y});
  }
  const size_t lineEnds = ends.size();  // ends 2k and 2k + 1 are line k's
  std::vector<size_t> arcOfEnd;  // the arc of each end after the lines' ends
  for (size_t k = 0; k < s.Arcs.size(); ++k) {
    const auto& a = s.Arcs[k];
    if (a.EndDeg - a.StartDeg >= 360 - 1e-9) continue;
    arcOfEnd.insert(arcOfEnd.end(), 2, k);
    ends.push_back({a.Centre.X + a.Radius * std::cos(a.StartRad),
                    a.Centre.Y + a.Radius * std::sin(a.StartRad)});
    ends.push_back({a.Centre.X + a.Radius * std::cos(a.EndRad),
                    a.Centre.Y + a.Radius * std::sin(a.EndRad)});
  }
  for (const auto& e : s.Ellipses) {
    if (e.FullTurn) continue;
    double p0 = 0, p1 = 0;
    EllipseParameters(e, p0, p1);
    ends.push_back(EllipsePoint(e, p0));
    ends.push_back(EllipsePoint(e, p1));
  }
  for (const auto& sp : s.Splines) {
    const auto& p = sp.FitPoints.Points;
    if (p.size() < 2) continue;
    ends.push_back({p.front().X, p.front().Y});
    ends.push_back({p.back().X, p.back().Y});
  }
  // Ends in cells of the join distance's size; an end meets another in its own or a
  // neighbouring cell.
  // Ends beyond any glass (block scales can carry them there) meet nothing;
  // the drawing is refused by its extent anyway.
  constexpr double kFar = 1e12;
  auto far = [](const TXY& p) { return !(std::fabs(p.X) <= kFar && std::fabs(p.Y) <= kFar); };
  auto cell = [](double v) { return static_cast<long long>(std::floor(v / kJoinGap)); };
  std::unordered_map<unsigned long long, std::vector<int>> grid;
  auto key = [](long long x, long long y) {
    return static_cast<unsigned long long>(x) * 1000003ULL + static_cast<unsigned long long>(y);
  };
  for (int i = 0; i < static_cast<int>(ends.size()); ++i)
    if (!far(ends[i])) grid[key(cell(ends[i].X), cell(ends[i].Y))].push_back(i);
  int loose = 0;
  std::vector<int> unmet;
  for (int i = 0; i < static_cast<int>(ends.size()); ++i) {
    if (far(ends[i])) {
      ++loose;
      continue;
    }
    const long long cx = cell(ends[i].X), cy = cell(ends[i].Y);
    bool met = false;
    for (long long dx = -1; dx <= 1 && !met; ++dx)
      for (long long dy = -1; dy <= 1 && !met; ++dy) {
        auto it = grid.find(key(cx + dx, cy + dy));
        if (it == grid.end()) continue;
        for (int j : it->second)
          if (j != i && std::hypot(ends[j].X - ends[i].X, ends[j].Y - ends[i].Y) < kJoinGap) {
            met = true;
            break;
          }
      }
    if (!met) unmet.push_back(i);
  }
  // An end on another element's line or arc closes its outline there: a T
  // where an edge is shared. Judged while the work stays small (a hostile
  // drawing of many loose ends keeps the count of ends alone).
  constexpr double kMaxChecks = 5e7;
  const bool checkLines =
      static_cast<double>(unmet.size()) * static_cast<double>(s.Lines.size() + s.Arcs.size()) <=
      kMaxChecks;
  auto onArc = [&](int i) {
    for (size_t k = 0; k < s.Arcs.size(); ++k) {
      const size_t own = static_cast<size_t>(i) - lineEnds;
      if (static_cast<size_t>(i) >= lineEnds && own < arcOfEnd.size() && arcOfEnd[own] == k) continue;
      const TCircle_Arc_Record& a = s.Arcs[k];
      const double dx = ends[i].X - a.Centre.X, dy = ends[i].Y - a.Centre.Y;
      if (!(std::fabs(std::hypot(dx, dy) - a.Radius) < kJoinGap)) continue;
      double from = std::min(a.StartDeg, a.EndDeg), to = std::max(a.StartDeg, a.EndDeg);
      if (to - from >= 360) return true;
      double t = std::fmod(std::atan2(dy, dx) * 180 / std::numbers::pi - from, 360.0);
      if (t < 0) t += 360;
      if (t <= to - from) return true;
    }
    return false;
  };
  for (int i : unmet) {
    bool onLine = false;
    for (size_t k = 0; checkLines && k < s.Lines.size() && !onLine; ++k) {
      if (static_cast<size_t>(i) < lineEnds && static_cast<size_t>(i) / 2 == k) continue;
      const TLine_Record& l = s.Lines[k];
      const double ax = l.StartPoint.X, ay = l.StartPoint.Y;
      const double dx = l.EndPoint.X - ax, dy = l.EndPoint.Y - ay, l2 = dx * dx + dy * dy;
      if (!(l2 > 0)) continue;
      const double t =
          std::clamp(((ends[i].X - ax) * dx + (ends[i].Y - ay) * dy) / l2, 0.0, 1.0);
      onLine = std::hypot(ends[i].X - ax - t * dx, ends[i].Y - ay - t * dy) < kJoinGap;
    }
    if (!onLine && !(checkLines && onArc(i))) ++loose;
  }
  return (loose + 1) / 2;
}

}  // namespace dxf_read

using namespace dxf_read;

namespace {

// Counts one entity under a name from the file in a list of names: a damaged
// file must not make the message endless, so names are cut short and further
// ones counted together under "...".
void CountByName(std::vector<std::pair<std::string, int>>& list, const std::string& named) {
  constexpr size_t kMaxNames = 20, kMaxName = 32;
  std::string name = named.size() > kMaxName ? named.substr(0, kMaxName) : named;
  for (auto& [k, n] : list)
    if (k == name) {
      ++n;
      return;
    }
  if (list.size() >= kMaxNames) {
    if (list.back().first == "...") {
      ++list.back().second;
      return;
    }
    name = "...";
  }
  list.push_back({name, 1});
}

std::string NamedCounts(const std::vector<std::pair<std::string, int>>& list) {
  std::string text;
  for (const auto& [k, n] : list) text += (text.empty() ? "" : "、") + k + " " + std::to_string(n) + " 个";
  return text;
}

}  // namespace

void TDxfReport::Hide(const std::string& layer) { CountByName(Hidden, layer); }

void TDxfReport::NotPlotted(const std::string& layer) { CountByName(Unplotted, layer); }

void TDxfReport::Skip(const std::string& kind) { CountByName(Skipped, kind); }

std::string DxfReport_Message(const TDxfReport& r) {
  std::string lines;
  auto line = [&lines](const std::string& text) { lines += "\n" + text; };
  if (!r.Skipped.empty()) line("未读入的图元：" + NamedCounts(r.Skipped));
  if (!r.Hidden.empty()) line("关闭或冻结的图层上的图元未读入：" + NamedCounts(r.Hidden));
  if (!r.Unplotted.empty()) line("不打印的图层上的图元未读入：" + NamedCounts(r.Unplotted));
  if (r.PaperSpace) line("图纸空间的图元未读入：" + std::to_string(r.PaperSpace) + " 个");
  if (r.OffPlane) line("不在图形平面上的图元未读入：" + std::to_string(r.OffPlane) + " 个");
  if (r.MissingBlocks)
    line("无法展开的图块引用：" + std::to_string(r.MissingBlocks) + " 个");
  if (r.BadVertexCounts)
    line("顶点数与文件所记不符的多段线：" + std::to_string(r.BadVertexCounts) + " 条");
  if (r.Duplicates) line("重复画出的封闭图元只读入一次：" + std::to_string(r.Duplicates) + " 个");
  if (r.ZeroSize) line("大小为零的图元未读入：" + std::to_string(r.ZeroSize) + " 个");
  if (r.Invisible) line("不可见的图元未读入：" + std::to_string(r.Invisible) + " 个");
  if (r.TinyCircles)
    line("半径小于 " + FloatToText(kJoinGap) + " mm 的圆（按孔读入）：" +
         std::to_string(r.TinyCircles) + " 个");
  if (!r.BlockUnits.empty()) {
    std::string blocks;
    for (const auto& [name, code] : r.BlockUnits)
      blocks += (blocks.empty() ? "" : "、") + name + "（" + FindUnit(code)->Name + "）";
    line("单位与图形不同的图块，未换算：" + blocks);
  }
  if (r.OpenContours) line("未闭合的轮廓：" + std::to_string(r.OpenContours) + " 个");
  if (r.OuterOutlines > 1)
    line("互不包含的外轮廓（按一块玻璃读入）：" + std::to_string(r.OuterOutlines) + " 个");
  if (r.TouchingHoles) line("与轮廓相接的孔：" + std::to_string(r.TouchingHoles) + " 个");
  if (r.Islands) line("孔中的轮廓（按玻璃读入）：" + std::to_string(r.Islands) + " 个");
  if (r.Stubs) line("越过交点的线头（留在轮廓上）：" + std::to_string(r.Stubs) + " 处");
  if (r.Overruns) line("越过交点的线头（已剪到交点）：" + std::to_string(r.Overruns) + " 处");
  if (const TUnit* u = FindUnit(r.Units); u && r.Units != 4 && r.AsMillimetres)
    line(DxfReport_UnitNote(r));
  else if (const TUnit* u = FindUnit(r.Units); u && r.Units != 4)
    line(std::string("图形单位已换算：") + u->Name + " → 毫米（× " + FloatToText(r.UnitFactor) +
         "）");
  else if (r.Units != 0 && r.Units != 4 && !u)
    line("图形单位（$INSUNITS = " + std::to_string(r.Units) + "）无法换算，按毫米读入");
  if (lines.empty()) return "";
  return "读入DXF图形时有以下情况，请在加入订单前核对：" + lines;
}

std::string DxfReport_UnitNote(const TDxfReport& r) {
  const TUnit* u = FindUnit(r.Units);
  if (!u || r.Units == 4) return "";
  const std::string declared = std::string(u->Name) + "（$INSUNITS = " + std::to_string(r.Units) + "）";
  if (r.AsMillimetres) return "图形声明的单位是" + declared + "，按毫米读入";
  return "图形声明的单位是" + declared + "，数值已乘以 " + FloatToText(u->Millimetres) +
         " 换算为毫米";
}

}  // namespace vetrix
