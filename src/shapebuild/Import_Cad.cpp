#include "shapebuild/Import_Cad.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <numeric>
#include <set>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "orderdata/Shape_Operater.h"
#include "platform/NumberText.h"
#include "platform/SaveMemo.h"
#include "platform/Services.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SegmentMerge.h"

namespace vetrix {

namespace {
constexpr TColor kRed{255, 0, 0};
// Glass sides below this are no glass.
constexpr double kMinGlass = 0.0001;
// Panes drawn over each other by less than this (mm) are a slip of the
// drawing; farther, they are drawn so.
constexpr double kSlip = 1.0;

std::string Rounded(double v) { return FloatToText(RoundTo(v, 2)); }

// The highest id the shape has handed out or holds: new parts take ids above it.
int HighestEntityId(const TBrimlight_Shape& s) {
  int next = s.NextEntityId;
  for (const TLine_Record& l : s.Lines) next = std::max(next, l.Id);
  for (const TCircle_Arc_Record& a : s.Arcs) next = std::max(next, a.Id);
  for (const TCircle_Record& c : s.Circles) next = std::max(next, c.Id);
  for (const TEllipse_Record& e : s.Ellipses) next = std::max(next, e.Id);
  for (const TSpline_Record& sp : s.Splines) next = std::max(next, sp.Id);
  return next;
}

// Where a line of a drawing runs along a longer one from one of its ends (two
// panes drawn with part of a side in common from a corner they share), the
// merge keeps the longer line and drops the one on it: the other end of the
// dropped line (a corner of the pane it bounded) stays a corner of the
// outline, the kept line parted there, so that the side meeting there joins
// it end to end rather than touching its middle. A corner the kept line is
// parted at is one such line runs from as well (two panes stacked beside a
// taller one, the upper one's side running on from the lower one's corner).
void PartAtOverlapEnds(const std::vector<TLine_Record>& drawn, TBrimlight_Shape& merged) {
  if (drawn.empty() || merged.Lines.empty()) return;
  constexpr double kOnLine = 0.002;  // coordinates are kept to 0.001
  constexpr double kAngleBin = 1e-3, kOffsetBin = 1.0;
  struct TKey {
    long long a, c;
  };
  auto lineOf = [](const TPoint_Record& p, const TPoint_Record& q, double& angle, double& offset) {
    angle = std::atan2(q.Y - p.Y, q.X - p.X);
    if (angle < 0) angle += std::numbers::pi;
    if (angle >= std::numbers::pi) angle -= std::numbers::pi;
    offset = -std::sin(angle) * p.X + std::cos(angle) * p.Y;
  };
  auto keyOf = [](double angle, double offset) {
    return TKey{static_cast<long long>(std::floor(angle / kAngleBin)),
                static_cast<long long>(std::floor(std::clamp(offset / kOffsetBin, -1e15, 1e15)))};
  };
  auto hash = [](long long a, long long c) { return a * 1000003LL + c; };
  std::unordered_map<long long, std::vector<size_t>> byLine;
  for (size_t i = 0; i < merged.Lines.size(); ++i) {
    const TLine_Record& m = merged.Lines[i];
    double angle = 0, offset = 0;
    lineOf(m.StartPoint, m.EndPoint, angle, offset);
    const TKey k = keyOf(angle, offset);
    byLine[hash(k.a, k.c)].push_back(i);
  }
  // The drawn lines on each kept line, by the shares of its length their ends lie at.
  std::vector<std::vector<std::pair<double, double>>> on(merged.Lines.size());
  auto at = [](const TLine_Record& m, const TPoint_Record& p, double& share, double& off) {
    const double dx = m.EndPoint.X - m.StartPoint.X, dy = m.EndPoint.Y - m.StartPoint.Y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    share = ((p.X - m.StartPoint.X) * dx + (p.Y - m.StartPoint.Y) * dy) / (len * len);
    off = std::fabs((p.X - m.StartPoint.X) * dy - (p.Y - m.StartPoint.Y) * dx) / len;
    return true;
  };
  for (const TLine_Record& l : drawn) {
    double angle = 0, offset = 0;
    if (l.StartPoint.X == l.EndPoint.X && l.StartPoint.Y == l.EndPoint.Y) continue;
    lineOf(l.StartPoint, l.EndPoint, angle, offset);
    const TKey k = keyOf(angle, offset);
    auto look = [&](long long ka, long long kc) {
      auto it = byLine.find(hash(ka, kc));
      if (it == byLine.end()) return;
      for (size_t i : it->second) {
        const TLine_Record& m = merged.Lines[i];
        double s0 = 0, o0 = 0, s1 = 0, o1 = 0;
        if (!at(m, l.StartPoint, s0, o0) || !at(m, l.EndPoint, s1, o1)) continue;
        if (o0 > kOnLine || o1 > kOnLine) continue;
        const double len = std::hypot(m.EndPoint.X - m.StartPoint.X, m.EndPoint.Y - m.StartPoint.Y);
        const double margin = kJoinGap / len;
        if (std::min(s0, s1) < -margin || std::max(s0, s1) > 1 + margin) continue;
        on[i].push_back({s0, s1});
      }
    };
    // A line at an angle just under pi lies in the bins just above 0, its
    // offset turned about.
    const long long last = static_cast<long long>(std::floor(std::numbers::pi / kAngleBin));
    for (long long da = -1; da <= 1; ++da)
      for (long long dc = -1; dc <= 1; ++dc) {
        const long long ka = k.a + da, kc = k.c + dc;
        if (ka < 0)
          look(ka + last + 1, -kc - 1);
        else if (ka > last)
          look(ka - last - 1, -kc - 1);
        else
          look(ka, kc);
        if (k.a == 0 && da == 0) look(last, -kc - 1);
        if (k.a == last && da == 0) look(0, -kc - 1);
      }
  }
  // The points each kept line is parted at, as shares of its length. Only a
  // line running along the kept one from one of its corners (a side in common
  // from a common corner) parts it: a line lying in the middle of another (a
  // hole's side on its pane's edge) meets it at no corner.
  std::vector<std::vector<double>> parts(merged.Lines.size());
  for (size_t i = 0; i < merged.Lines.size(); ++i) {
    const TLine_Record& m = merged.Lines[i];
    const double margin =
        kJoinGap / std::hypot(m.EndPoint.X - m.StartPoint.X, m.EndPoint.Y - m.StartPoint.Y);
    if (on[i].empty() || !(margin > 0) || !std::isfinite(margin)) continue;
    // Corners found so far, and the lines on the kept one by the bins of
    // their ends, so that each new corner looks only at lines ending near it.
    std::set<double> corners{0, 1};
    auto isCorner = [&](double sh) {
      const auto above = corners.lower_bound(sh);
      return (above != corners.end() && *above - sh <= margin) ||
             (above != corners.begin() && sh - *std::prev(above) <= margin);
    };
    auto bin = [&](double sh) {
      return static_cast<long long>(std::floor(std::clamp(sh / margin, -1e15, 1e15)));
    };
    std::unordered_map<long long, std::vector<size_t>> byEnd;
    for (size_t k = 0; k < on[i].size(); ++k)
      for (double sh : {on[i][k].first, on[i][k].second}) byEnd[bin(sh)].push_back(k);
    std::vector<char> taken(on[i].size(), 0);
    std::vector<double> next{0, 1};
    while (!next.empty()) {
      const double c = next.back();
      next.pop_back();
      for (long long b = bin(c) - 1; b <= bin(c) + 1; ++b) {
        const auto it = byEnd.find(b);
        if (it == byEnd.end()) continue;
        for (const size_t k : it->second) {
          const auto [s0, s1] = on[i][k];
          if (taken[k] || (std::fabs(s0 - c) > margin && std::fabs(s1 - c) > margin)) continue;
          taken[k] = 1;
          for (double sh : {s0, s1})
            if (!isCorner(sh)) {
              corners.insert(sh);
              parts[i].push_back(sh);
              next.push_back(sh);
            }
        }
      }
    }
  }
  std::vector<TLine_Record> lines;
  int next = HighestEntityId(merged);
  for (size_t i = 0; i < merged.Lines.size(); ++i) {
    const TLine_Record& m = merged.Lines[i];
    std::vector<double>& cut = parts[i];
    if (cut.empty()) {
      lines.push_back(m);
      continue;
    }
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end(),
                          [&](double a, double b) {
                            return (b - a) * std::hypot(m.EndPoint.X - m.StartPoint.X,
                                                        m.EndPoint.Y - m.StartPoint.Y) <
                                   kJoinGap;
                          }),
              cut.end());
    TPoint_Record from = m.StartPoint;
    for (size_t k = 0; k <= cut.size(); ++k) {
      TLine_Record piece = m;
      piece.StartPoint = from;
      if (k < cut.size()) {
        piece.EndPoint.X = RoundMilli(m.StartPoint.X + cut[k] * (m.EndPoint.X - m.StartPoint.X));
        piece.EndPoint.Y = RoundMilli(m.StartPoint.Y + cut[k] * (m.EndPoint.Y - m.StartPoint.Y));
      }
      if (k > 0) piece.Id = ++next;
      lines.push_back(piece);
      from = piece.EndPoint;
    }
  }
  merged.Lines = std::move(lines);
  merged.NextEntityId = next;
}

// A shape holding the drawing's elements alone, to be judged apart from it.
TBrimlight_Shape ElementsOf(const TBrimlight_Shape& d) {
  TBrimlight_Shape e;
  e.Lines = d.Lines;
  e.Arcs = d.Arcs;
  e.Circles = d.Circles;
  e.Ellipses = d.Ellipses;
  e.Splines = d.Splines;
  e.NextEntityId = d.NextEntityId;
  return e;
}

// Where a pane's arc runs along part of a longer arc of its neighbour (a
// fanlight: ring segments on the arc of the half disc beneath them), the
// longer arc is parted at the shorter one's ends, so that the part they
// share is the same arc drawn twice, as where two panes share a whole arc.
// Arcs whose ids are in `whole` (sides of polylines, whose order says how
// the outline runs through their points) are left whole.
void PartArcsAtOverlapEnds(TBrimlight_Shape& merged, const std::set<int>& whole = {}) {
  constexpr double kSameCircle = 0.002;  // coordinates are kept to 0.001
  std::vector<TCircle_Arc_Record> arcs;
  int next = HighestEntityId(merged);
  for (size_t i = 0; i < merged.Arcs.size(); ++i) {
    const TCircle_Arc_Record& a = merged.Arcs[i];
    const double margin = a.Radius > 0 ? RadToDeg(kJoinGap / a.Radius) : 360;
    std::vector<double> cut;  // degrees
    for (size_t j = 0; j < merged.Arcs.size() && a.EndDeg > a.StartDeg && !whole.count(a.Id); ++j) {
      const TCircle_Arc_Record& b = merged.Arcs[j];
      if (j == i || !(b.EndDeg > b.StartDeg) || std::fabs(a.Radius - b.Radius) > kSameCircle ||
          std::hypot(a.Centre.X - b.Centre.X, a.Centre.Y - b.Centre.Y) > kSameCircle)
        continue;
      const double turn = 360 * std::round(((a.StartDeg + a.EndDeg) - (b.StartDeg + b.EndDeg)) / 720);
      const double lo = b.StartDeg + turn, hi = b.EndDeg + turn;
      if (std::min(a.EndDeg, hi) - std::max(a.StartDeg, lo) <= margin) continue;
      for (const double end : {lo, hi})
        if (end > a.StartDeg + margin && end < a.EndDeg - margin) cut.push_back(end);
    }
    std::sort(cut.begin(), cut.end());
    double from = a.StartDeg;
    for (const double at : cut) {
      if (at - from < margin) continue;
      TCircle_Arc_Record piece = a;
      piece.StartDeg = from;
      piece.EndDeg = at;
      if (from != a.StartDeg) piece.Id = ++next;
      arcs.push_back(piece);
      from = at;
    }
    TCircle_Arc_Record last = a;
    last.StartDeg = from;
    if (from != a.StartDeg) last.Id = ++next;
    arcs.push_back(last);
  }
  merged.Arcs = std::move(arcs);
  merged.NextEntityId = next;
}

// Where two panes share a curved side, each pane's outline draws it: the same
// arc twice, once each way round, between two corners where other sides go
// on. The cut has it once, as it has a line drawn twice; the drawing as read
// keeps both, for telling glass from gaps. An arc drawn out and back from one
// corner (a spur of no width) is left as drawn.
void DropArcsDrawnTwice(TBrimlight_Shape& merged) {
  constexpr double kSameCircle = 0.001;  // coordinates are kept to 0.001
  auto endsOf = [](const TCircle_Arc_Record& a, TXY& p, TXY& q) {
    p = {a.Centre.X + a.Radius * std::cos(DegToRad(a.StartDeg)),
         a.Centre.Y + a.Radius * std::sin(DegToRad(a.StartDeg))};
    q = {a.Centre.X + a.Radius * std::cos(DegToRad(a.EndDeg)),
         a.Centre.Y + a.Radius * std::sin(DegToRad(a.EndDeg))};
  };
  auto near = [](const TXY& a, const TXY& b) { return std::hypot(a.X - b.X, a.Y - b.Y) < kJoinGap; };
  // Whether an element other than arcs `i` and `j` ends at p.
  auto corner = [&](const TXY& p, size_t i, size_t j) {
    for (const TLine_Record& l : merged.Lines)
      if (near(p, {l.StartPoint.X, l.StartPoint.Y}) || near(p, {l.EndPoint.X, l.EndPoint.Y}))
        return true;
    for (size_t k = 0; k < merged.Arcs.size(); ++k) {
      if (k == i || k == j) continue;
      TXY q0, q1;
      endsOf(merged.Arcs[k], q0, q1);
      if (near(p, q0) || near(p, q1)) return true;
    }
    return false;
  };
  std::vector<TCircle_Arc_Record> kept;
  std::vector<size_t> keptAt;  // their places among the drawing's arcs
  for (size_t i = 0; i < merged.Arcs.size(); ++i) {
    const TCircle_Arc_Record& a = merged.Arcs[i];
    TXY a0, a1;
    endsOf(a, a0, a1);
    // The arc's middle tells an arc from the rest of its circle between the same ends.
    const double mid = DegToRad((a.StartDeg + a.EndDeg) / 2);
    const TXY am{a.Centre.X + a.Radius * std::cos(mid), a.Centre.Y + a.Radius * std::sin(mid)};
    bool again = false;
    for (size_t k = 0; k < kept.size() && !again; ++k) {
      const TCircle_Arc_Record& b = kept[k];
      if (std::fabs(a.Radius - b.Radius) > kSameCircle ||
          std::hypot(a.Centre.X - b.Centre.X, a.Centre.Y - b.Centre.Y) > kSameCircle)
        continue;
      TXY b0, b1;
      endsOf(b, b0, b1);
      const double bmid = DegToRad((b.StartDeg + b.EndDeg) / 2);
      const TXY bm{b.Centre.X + b.Radius * std::cos(bmid), b.Centre.Y + b.Radius * std::sin(bmid)};
      again = ((near(a0, b0) && near(a1, b1)) || (near(a0, b1) && near(a1, b0))) && near(am, bm) &&
              corner(a0, i, keptAt[k]) && corner(a1, i, keptAt[k]);
    }
    if (again) continue;
    kept.push_back(a);
    keptAt.push_back(i);
  }
  merged.Arcs = std::move(kept);
}
// Where a side ends on the middle of another (a drawing whose common sides
// are drawn once: a line across a square, the lines of a ring of panes from
// the inner corners to the outer sides), that other side is parted there, so
// that the panes on either side of it meet at a corner. Only a loose end is
// taken, one that an odd number of the drawing's ends meet at as read: where
// two sides of one outline meet on another's middle (a hole or a pane touching
// it with a corner, a hole whose side lies on its pane's edge), that outline
// only touches the other, as it is named.
void PartWhereSidesEnd(const TBrimlight_Shape& asRead, TBrimlight_Shape& merged) {
  auto arcEnds = [](const TCircle_Arc_Record& a) {
    return std::pair<TXY, TXY>{
        {a.Centre.X + a.Radius * std::cos(DegToRad(a.StartDeg)),
         a.Centre.Y + a.Radius * std::sin(DegToRad(a.StartDeg))},
        {a.Centre.X + a.Radius * std::cos(DegToRad(a.EndDeg)),
         a.Centre.Y + a.Radius * std::sin(DegToRad(a.EndDeg))}};
  };
  auto endsOf = [&](const TBrimlight_Shape& s) {
    std::vector<TXY> ends;
    for (const TLine_Record& l : s.Lines) {
      ends.push_back({l.StartPoint.X, l.StartPoint.Y});
      ends.push_back({l.EndPoint.X, l.EndPoint.Y});
    }
    for (const TCircle_Arc_Record& a : s.Arcs) {
      const auto [p, q] = arcEnds(a);
      ends.push_back(p);
      ends.push_back(q);
    }
    return ends;
  };
  // Ends by cells of the join distance.
  auto cell = [](double v) {
    return static_cast<long long>(std::floor(std::clamp(v / kJoinGap, -1e12, 1e12)));
  };
  auto key = [](long long x, long long y) { return x * 2000003LL + y; };
  using TCells = std::unordered_map<long long, std::vector<size_t>>;
  auto index = [&](const std::vector<TXY>& ends) {
    TCells cells;
    for (size_t i = 0; i < ends.size(); ++i) cells[key(cell(ends[i].X), cell(ends[i].Y))].push_back(i);
    return cells;
  };
  auto countNear = [&](const std::vector<TXY>& ends, const TCells& cells, const TXY& p) {
    int n = 0;
    const long long cx = cell(p.X), cy = cell(p.Y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        if (auto it = cells.find(key(cx + dx, cy + dy)); it != cells.end())
          for (size_t j : it->second)
            n += std::hypot(ends[j].X - p.X, ends[j].Y - p.Y) < kJoinGap;
    return n;
  };
  const std::vector<TXY> ends = endsOf(merged), drawn = endsOf(asRead);
  const TCells cells = index(ends), drawnCells = index(drawn);
  // The chains the sides make, joined end to end (ends 2k and 2k + 1 are one
  // side's). Where sides meet on another's middle, they part it as a loose
  // end does when their chain is no outline of its own (it has a loose end:
  // two lines from the middle of a pane's bottom to its left and right
  // sides) or when the side they meet is of their chain (two lines from the
  // middle of a pane's bottom to its top corners). An outline of its own
  // meeting another's side only touches it.
  std::vector<size_t> chain(ends.size());
  std::iota(chain.begin(), chain.end(), size_t{0});
  auto root = [&](size_t i) {
    while (chain[i] != i) i = chain[i] = chain[chain[i]];
    return i;
  };
  for (size_t i = 0; i + 1 < ends.size(); i += 2) chain[root(i)] = root(i + 1);
  for (size_t i = 0; i < ends.size(); ++i) {
    const long long cx = cell(ends[i].X), cy = cell(ends[i].Y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        if (auto it = cells.find(key(cx + dx, cy + dy)); it != cells.end())
          for (size_t j : it->second)
            if (std::hypot(ends[j].X - ends[i].X, ends[j].Y - ends[i].Y) < kJoinGap)
              chain[root(i)] = root(j);
  }
  std::vector<int> near(ends.size());
  std::vector<char> open(ends.size(), 0);
  for (size_t i = 0; i < ends.size(); ++i) {
    near[i] = countNear(ends, cells, ends[i]);
    if (near[i] == 1) open[root(i)] = 1;
  }
  struct TLoose {
    TXY p;
    size_t chain;
    bool any;  // parts any side, not only those of its chain
  };
  std::vector<TLoose> loose;
  for (size_t i = 0; i < ends.size(); ++i) {
    const TXY& p = ends[i];
    if (near[i] == 1 && countNear(drawn, drawnCells, p) % 2 == 1)
      loose.push_back({p, root(i), true});
    else if (near[i] > 1)
      loose.push_back({p, root(i), open[root(i)] != 0});
  }
  // Drawings of open lines by the hundred thousand are judged as they stand:
  // every loose end against every side would take too long. Where the ends
  // that meet others are too many as well, only the loose ones are taken.
  constexpr double kMaxWork = 5e7;
  const double sides = static_cast<double>(merged.Lines.size() + merged.Arcs.size());
  if (static_cast<double>(loose.size()) * sides > kMaxWork)
    std::erase_if(loose, [](const TLoose& l) { return !l.any; });
  if (loose.empty() || static_cast<double>(loose.size()) * sides > kMaxWork) return;
  int next = HighestEntityId(merged);
  const size_t linesRead = merged.Lines.size();  // the arcs' ends follow theirs
  std::vector<TLine_Record> lines;
  for (size_t li = 0; li < merged.Lines.size(); ++li) {
    const TLine_Record& m = merged.Lines[li];
    const double dx = m.EndPoint.X - m.StartPoint.X, dy = m.EndPoint.Y - m.StartPoint.Y;
    const double len = std::hypot(dx, dy);
    std::vector<double> cut;  // along the line, mm from its start
    if (len > 2 * kJoinGap)
      for (const auto& [p, of, any] : loose) {
        if (!any && of != root(2 * li)) continue;
        const double along = ((p.X - m.StartPoint.X) * dx + (p.Y - m.StartPoint.Y) * dy) / len;
        const double off = std::fabs((p.X - m.StartPoint.X) * dy - (p.Y - m.StartPoint.Y) * dx) / len;
        if (off < kJoinGap && along > kJoinGap && along < len - kJoinGap) cut.push_back(along);
      }
    if (cut.empty()) {
      lines.push_back(m);
      continue;
    }
    std::sort(cut.begin(), cut.end());
    TPoint_Record from = m.StartPoint;
    double last = 0;
    for (size_t k = 0; k <= cut.size(); ++k) {
      if (k < cut.size() && cut[k] - last < kJoinGap) continue;
      TLine_Record piece = m;
      piece.StartPoint = from;
      if (k < cut.size()) {
        piece.EndPoint.X = RoundMilli(m.StartPoint.X + cut[k] / len * dx);
        piece.EndPoint.Y = RoundMilli(m.StartPoint.Y + cut[k] / len * dy);
        last = cut[k];
      }
      if (from.X != m.StartPoint.X || from.Y != m.StartPoint.Y) piece.Id = ++next;
      lines.push_back(piece);
      from = piece.EndPoint;
    }
  }
  merged.Lines = std::move(lines);
  std::vector<TCircle_Arc_Record> arcs;
  for (size_t ai = 0; ai < merged.Arcs.size(); ++ai) {
    const TCircle_Arc_Record& a = merged.Arcs[ai];
    double from = std::min(a.StartDeg, a.EndDeg), to = std::max(a.StartDeg, a.EndDeg);
    if (to - from > 360) to = from + 360;
    std::vector<double> cut;  // degrees from `from`
    const double margin = a.Radius > 0 ? kJoinGap / a.Radius * 180 / std::numbers::pi : 360;
    for (const auto& [p, of, any] : loose) {
      if (!any && of != root(2 * (linesRead + ai))) continue;
      const double r = std::hypot(p.X - a.Centre.X, p.Y - a.Centre.Y);
      if (std::fabs(r - a.Radius) >= kJoinGap) continue;
      double t = std::atan2(p.Y - a.Centre.Y, p.X - a.Centre.X) * 180 / std::numbers::pi - from;
      t = std::fmod(t, 360.0);
      if (t < 0) t += 360;
      if (t > margin && t < to - from - margin) cut.push_back(t);
    }
    if (cut.empty()) {
      arcs.push_back(a);
      continue;
    }
    std::sort(cut.begin(), cut.end());
    double start = from, last = 0;
    bool first = true;
    for (size_t k = 0; k <= cut.size(); ++k) {
      if (k < cut.size() && cut[k] - last < margin) continue;
      TCircle_Arc_Record piece = a;
      piece.StartDeg = start;
      piece.EndDeg = k < cut.size() ? from + cut[k] : to;
      if (!first) piece.Id = ++next;
      first = false;
      arcs.push_back(piece);
      if (k < cut.size()) last = cut[k];
      start = piece.EndDeg;
    }
  }
  merged.Arcs = std::move(arcs);
  merged.NextEntityId = next;
}
// Two sides running along each other that the merge does not join (a turned
// drawing, its corners kept to 0.001 off the line) are each parted at the
// other's end: the part both cover is cut once.
void DropLinesPartedTwice(TBrimlight_Shape& merged) {
  constexpr double kSame = 0.004;  // coordinates are kept to 0.001
  std::vector<TLine_Record>& lines = merged.Lines;
  auto low = [&](size_t i) { return std::min(lines[i].StartPoint.X, lines[i].EndPoint.X); };
  std::vector<size_t> order(lines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return low(a) < low(b); });
  auto same = [](const TPoint_Record& a, const TPoint_Record& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y) <= kSame;
  };
  std::vector<char> twice(lines.size(), 0);
  bool any = false;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    if (twice[i]) continue;
    for (size_t m = k + 1; m < order.size() && low(order[m]) - low(i) <= kSame; ++m) {
      const size_t j = order[m];
      const TLine_Record &a = lines[i], &b = lines[j];
      if ((same(a.StartPoint, b.StartPoint) && same(a.EndPoint, b.EndPoint)) ||
          (same(a.StartPoint, b.EndPoint) && same(a.EndPoint, b.StartPoint)))
        twice[j] = 1, any = true;
    }
  }
  if (!any) return;
  std::vector<TLine_Record> once;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!twice[i]) once.push_back(lines[i]);
  lines = std::move(once);
}
}  // namespace

TImport_Cad::TImport_Cad(TShapeForm& form, TBuilderEnv& env) : TShape_Cad("TImport_Cad", form, env) {}

// Where a pane is drawn a little over its neighbour (a lower pane's side a
// fraction of a millimetre inside a taller one), the two sides run along each
// other less than a millimetre apart and the lower pane's top and bottom cross
// the neighbour's side by that much. Such a slip is no glass: the side drawn
// over the neighbour is moved onto the neighbour's side (its corners, and the
// sides meeting there with them), so that the panes share it as drawn on one
// line. Only straight sides are moved, and only onto straight sides: a side
// that lies over the other pane and is no longer than the side it is moved
// onto, of a pane that is not wholly within the other (a hole). Panes with
// arcs among their sides (an arched pane) take part as the others do; an arc
// ending at a corner that is moved keeps its bulge between its ends as moved.
// A closed polyline is one loop of its own, also where it shares a corner
// with another (panes stacked beside a taller one); loose lines make loops
// with the loose lines they meet.
void MoveSlipsOntoNeighbours(std::vector<TLine_Record>& lines, std::vector<TCircle_Arc_Record>& arcs,
                             const std::vector<std::vector<int>>& polylineSides) {
  constexpr double kOnLine = 0.002;  // coordinates are kept to 0.001
  constexpr size_t kMaxSides = 4000;  // side against side: larger drawings stay as drawn
  const size_t n = lines.size();
  if (n + arcs.size() < 6 || n + arcs.size() > kMaxSides) return;
  // The polyline each line and arc is a side of (-1: loose); arcs of no
  // polyline are no pane's sides here. Elements n, n + 1, ... are the
  // polylines' arcs.
  std::vector<long> polyline(n, -1);
  std::vector<size_t> arcAt;  // the arc of element n + k
  {
    std::unordered_map<int, size_t> lineById, arcById;
    for (size_t i = 0; i < n; ++i) lineById.emplace(lines[i].Id, i);
    for (size_t i = 0; i < arcs.size(); ++i) arcById.emplace(arcs[i].Id, i);
    for (size_t p = 0; p < polylineSides.size(); ++p)
      for (const int id : polylineSides[p]) {
        if (const auto at = lineById.find(id); at != lineById.end()) {
          polyline[at->second] = static_cast<long>(p);
        } else if (const auto arc = arcById.find(id); arc != arcById.end()) {
          polyline.push_back(static_cast<long>(p));
          arcAt.push_back(arc->second);
        }
      }
  }
  const size_t elements = polyline.size();
  // The ends of each element; an arc's are worked out from its centre, so
  // they meet its neighbours' within the join distance rather than exactly.
  std::vector<std::pair<TPoint_Record, TPoint_Record>> ends(elements);
  for (size_t i = 0; i < n; ++i) ends[i] = {lines[i].StartPoint, lines[i].EndPoint};
  for (size_t k = 0; k < arcAt.size(); ++k) {
    const TCircle_Arc_Record& a = arcs[arcAt[k]];
    TPoint_Record p, q;
    p.X = a.Centre.X + a.Radius * std::cos(DegToRad(a.StartDeg));
    p.Y = a.Centre.Y + a.Radius * std::sin(DegToRad(a.StartDeg));
    q.X = a.Centre.X + a.Radius * std::cos(DegToRad(a.EndDeg));
    q.Y = a.Centre.Y + a.Radius * std::sin(DegToRad(a.EndDeg));
    ends[n + k] = {p, q};
  }
  // The loops the elements make: joined end to end, each end meeting one other.
  std::vector<size_t> loop(elements);
  std::iota(loop.begin(), loop.end(), size_t{0});
  auto root = [&](size_t i) {
    while (loop[i] != i) i = loop[i] = loop[loop[i]];
    return i;
  };
  // Corners of one loop meet exactly (as kept): a corner of the neighbour
  // may lie as near as the slip.
  auto meets = [](const TPoint_Record& a, const TPoint_Record& b, double within) {
    return std::hypot(a.X - b.X, a.Y - b.Y) <= within;
  };
  std::vector<int> endsMet(2 * elements, 0);
  for (size_t i = 0; i < elements; ++i)
    for (size_t j = i + 1; j < elements; ++j) {
      if (polyline[i] != polyline[j]) continue;
      const double within = j >= n ? kJoinGap : kOnLine;
      const TPoint_Record* ae[] = {&ends[i].first, &ends[i].second};
      const TPoint_Record* be[] = {&ends[j].first, &ends[j].second};
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q)
          if (meets(*ae[p], *be[q], within)) {
            ++endsMet[2 * i + p];
            ++endsMet[2 * j + q];
            loop[root(i)] = root(j);
          }
    }
  std::vector<char> simple(elements, 1);  // every end of the loop's elements meets exactly one other
  for (size_t i = 0; i < elements; ++i)
    if (endsMet[2 * i] != 1 || endsMet[2 * i + 1] != 1) simple[root(i)] = 0;
  // The arcs' chords, within a hundredth of a millimetre of them.
  std::vector<std::vector<std::pair<TPoint_Record, TPoint_Record>>> chords(arcAt.size());
  auto follow = [&](size_t k) {
    const TCircle_Arc_Record& a = arcs[arcAt[k]];
    const double start = DegToRad(a.StartDeg);
    const double sweep = std::min(DegToRad(a.EndDeg - a.StartDeg), 2 * std::numbers::pi);
    const double step = a.Radius > 0.01 ? 2 * std::acos(1 - 0.01 / a.Radius) : sweep;
    const int count = std::clamp(static_cast<int>(std::ceil(sweep / step)), 1, 4096);
    auto at = [&](int c) {
      TPoint_Record p = a.Centre;
      p.X = a.Centre.X + a.Radius * std::cos(start + sweep * c / count);
      p.Y = a.Centre.Y + a.Radius * std::sin(start + sweep * c / count);
      return p;
    };
    chords[k].clear();
    for (int c = 1; c <= count; ++c) chords[k].push_back({at(c - 1), at(c)});
  };
  for (size_t k = 0; k < arcAt.size(); ++k) follow(k);
  // Whether p lies inside the loop `of` (its sides, by the crossing count).
  auto inside = [&](const TPoint_Record& p, size_t of) {
    bool in = false;
    auto count = [&](const TPoint_Record& a, const TPoint_Record& b) {
      if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) in = !in;
    };
    for (size_t k = 0; k < n; ++k)
      if (root(k) == of) count(lines[k].StartPoint, lines[k].EndPoint);
    for (size_t k = 0; k < arcAt.size(); ++k)
      if (root(n + k) == of)
        for (const auto& [a, b] : chords[k]) count(a, b);
    return in;
  };
  // An arc of a pane whose corner is moved keeps its sweep (the bulge it was
  // drawn with) between its ends as moved.
  auto moveArcEnd = [&](size_t k, const TPoint_Record& from, const TPoint_Record& to) {
    TCircle_Arc_Record& a = arcs[arcAt[k]];
    TPoint_Record p = ends[n + k].first, q = ends[n + k].second;
    if (!meets(p, from, kJoinGap) && !meets(q, from, kJoinGap)) return;
    if (meets(p, from, kJoinGap)) p = to;
    if (meets(q, from, kJoinGap)) q = to;
    const double sweep = DegToRad(a.EndDeg - a.StartDeg);
    const double chord = std::hypot(q.X - p.X, q.Y - p.Y);
    if (!(chord > kJoinGap) || !(sweep > 0) || sweep >= 2 * std::numbers::pi) return;
    const double r = chord / (2 * std::sin(sweep / 2)), h = r * std::cos(sweep / 2);
    // Counter-clockwise from p to q: the centre lies to the left of p -> q.
    a.Centre.X = (p.X + q.X) / 2 - (q.Y - p.Y) / chord * h;
    a.Centre.Y = (p.Y + q.Y) / 2 + (q.X - p.X) / chord * h;
    a.Radius = r;
    a.Diameter = 2 * r;
    const double old = a.StartDeg, width = a.EndDeg - a.StartDeg;
    a.StartDeg = RadToDeg(std::atan2(p.Y - a.Centre.Y, p.X - a.Centre.X));
    a.StartDeg += 360 * std::round((old - a.StartDeg) / 360);
    a.EndDeg = a.StartDeg + width;
    a.StartRad = DegToRad(a.StartDeg);
    a.EndRad = DegToRad(a.EndDeg);
    ends[n + k] = {p, q};
    follow(k);
  };
  for (size_t i = 0; i < n; ++i) {
    const size_t own = root(i);
    if (!simple[own]) continue;
    for (size_t j = 0; j < n; ++j) {
      const size_t other = root(j);
      if (other == own || !simple[other]) continue;
      TLine_Record& side = lines[i];
      const TLine_Record& t = lines[j];
      const double dx = t.EndPoint.X - t.StartPoint.X, dy = t.EndPoint.Y - t.StartPoint.Y;
      const double len = std::hypot(dx, dy);
      const double ownLen = std::hypot(side.EndPoint.X - side.StartPoint.X, side.EndPoint.Y - side.StartPoint.Y);
      if (!(len > kSlip) || ownLen > len + kOnLine) continue;
      double share[2], off[2];
      const TPoint_Record* e[] = {&side.StartPoint, &side.EndPoint};
      for (int k = 0; k < 2; ++k) {
        share[k] = ((e[k]->X - t.StartPoint.X) * dx + (e[k]->Y - t.StartPoint.Y) * dy) / (len * len);
        off[k] = std::fabs((e[k]->X - t.StartPoint.X) * dy - (e[k]->Y - t.StartPoint.Y) * dx) / len;
      }
      const double margin = kJoinGap / len;
      if (off[0] >= kSlip || off[1] >= kSlip || std::max(off[0], off[1]) <= kOnLine) continue;
      if (std::min(share[0], share[1]) < -margin || std::max(share[0], share[1]) > 1 + margin) continue;
      TPoint_Record mid = side.StartPoint;
      mid.X = (side.StartPoint.X + side.EndPoint.X) / 2;
      mid.Y = (side.StartPoint.Y + side.EndPoint.Y) / 2;
      if (!inside(mid, other)) continue;
      // A loop lying wholly within the other is a hole in it, however near its
      // side: drawn so, not over a neighbour.
      bool within = true;
      for (size_t k = 0; k < n && within; ++k)
        if (root(k) == own && !inside(lines[k].StartPoint, other)) within = false;
      if (within) continue;
      // The side's corners onto the neighbour's side, with every end of its loop there.
      TPoint_Record from[2] = {side.StartPoint, side.EndPoint}, to[2];
      for (int k = 0; k < 2; ++k) {
        to[k] = from[k];
        to[k].X = RoundMilli(t.StartPoint.X + share[k] * dx);
        to[k].Y = RoundMilli(t.StartPoint.Y + share[k] * dy);
      }
      for (size_t k = 0; k < n; ++k) {
        if (root(k) != own) continue;
        for (TPoint_Record* p : {&lines[k].StartPoint, &lines[k].EndPoint})
          for (int c = 0; c < 2; ++c)
            if (meets(*p, from[c], kOnLine)) {
              p->X = to[c].X;
              p->Y = to[c].Y;
            }
      }
      for (size_t k = 0; k < arcAt.size(); ++k)
        if (root(n + k) == own)
          for (int c = 0; c < 2; ++c) moveArcEnd(k, from[c], to[c]);
    }
  }
}

namespace {
// Where a pane's curved side runs inside a neighbour (two nearly concentric
// arcs a fraction of a millimetre over each other), the glass of the two
// overlaps in a sliver no cut can part: the drawing is refused as crossing,
// as is a pane drawn into an arc. An arc whose middle lies inside another pane,
// farther than the join distance from its sides, overlaps it, unless its own
// pane lies wholly within that one (a hole or an island). Panes are the
// closed polylines and the loops that loose lines and arcs make, each end
// meeting one other; larger drawings are left to the other rules.
// The lines and arcs of a drawing as the panes they make: each element as
// points along it (a line its ends, an arc within 0.01 mm; lines first, then
// arcs), joined into loops (a polyline's sides, or loose elements end to end),
// each loop listed by its first element.
struct TPaneLoops {
  std::vector<std::vector<TXY>> run;
  std::vector<size_t> of;                    // the loop of each element
  std::vector<std::vector<size_t>> members;  // the elements of each loop
  std::vector<char> simple;                  // each end of the loop meets one other
};

TPaneLoops PaneLoops(const TBrimlight_Shape& d, const std::vector<std::vector<int>>& polylineSides) {
  const size_t n = d.Lines.size(), elements = n + d.Arcs.size();
  TPaneLoops p;
  std::vector<long> polyline(elements, -1);
  {
    std::unordered_map<int, size_t> byId;
    for (size_t i = 0; i < n; ++i) byId.emplace(d.Lines[i].Id, i);
    for (size_t k = 0; k < d.Arcs.size(); ++k) byId.emplace(d.Arcs[k].Id, n + k);
    for (size_t k = 0; k < polylineSides.size(); ++k)
      for (const int id : polylineSides[k])
        if (const auto at = byId.find(id); at != byId.end()) polyline[at->second] = static_cast<long>(k);
  }
  p.run.resize(elements);
  for (size_t i = 0; i < n; ++i)
    p.run[i] = {{d.Lines[i].StartPoint.X, d.Lines[i].StartPoint.Y}, {d.Lines[i].EndPoint.X, d.Lines[i].EndPoint.Y}};
  for (size_t k = 0; k < d.Arcs.size(); ++k) {
    const TCircle_Arc_Record& a = d.Arcs[k];
    const double start = DegToRad(a.StartDeg);
    const double sweep = std::min(DegToRad(a.EndDeg - a.StartDeg), 2 * std::numbers::pi);
    const double step = a.Radius > 0.01 ? 2 * std::acos(1 - 0.01 / a.Radius) : sweep;
    const int count = std::clamp(static_cast<int>(std::ceil(sweep / step)), 1, 4096);
    for (int c = 0; c <= count; ++c)
      p.run[n + k].push_back({a.Centre.X + a.Radius * std::cos(start + sweep * c / count),
                              a.Centre.Y + a.Radius * std::sin(start + sweep * c / count)});
  }
  std::vector<size_t> loop(elements);
  std::iota(loop.begin(), loop.end(), size_t{0});
  auto root = [&](size_t i) {
    while (loop[i] != i) i = loop[i] = loop[loop[i]];
    return i;
  };
  auto meets = [](const TXY& a, const TXY& b) { return std::hypot(a.X - b.X, a.Y - b.Y) < kJoinGap; };
  std::vector<int> endsMet(2 * elements, 0);
  for (size_t i = 0; i < elements; ++i)
    for (size_t j = i + 1; j < elements; ++j) {
      if (polyline[i] != polyline[j]) continue;
      const TXY* ae[] = {&p.run[i].front(), &p.run[i].back()};
      const TXY* be[] = {&p.run[j].front(), &p.run[j].back()};
      for (int e = 0; e < 2; ++e)
        for (int f = 0; f < 2; ++f)
          if (meets(*ae[e], *be[f])) {
            ++endsMet[2 * i + e];
            ++endsMet[2 * j + f];
            loop[root(i)] = root(j);
          }
    }
  p.of.resize(elements);
  p.members.resize(elements);
  p.simple.assign(elements, 1);
  for (size_t i = 0; i < elements; ++i) {
    p.of[i] = root(i);
    p.members[p.of[i]].push_back(i);
    if (endsMet[2 * i] != 1 || endsMet[2 * i + 1] != 1) p.simple[p.of[i]] = 0;
  }
  return p;
}

// Where a pane's curved side runs inside a neighbour (two nearly concentric
// arcs a fraction of a millimetre over each other), the glass of the two
// overlaps in a sliver no cut can part: the drawing is refused as crossing,
// as is a pane drawn into an arc. An arc whose middle lies inside another pane,
// farther than the join distance from its sides, overlaps it, unless its own
// pane lies wholly within that one (a hole or an island). Panes are the
// closed polylines and the loops that loose lines and arcs make, each end
// meeting one other; larger drawings are left to the other rules.
bool CurvedSideOverANeighbour(const TBrimlight_Shape& d, const std::vector<std::vector<int>>& polylineSides) {
  constexpr size_t kMaxSides = 4000;  // side against pane: larger drawings stay as they are judged
  const size_t n = d.Lines.size(), elements = n + d.Arcs.size();
  if (d.Arcs.empty() || elements > kMaxSides) return false;
  const TPaneLoops loops = PaneLoops(d, polylineSides);
  const std::vector<std::vector<TXY>>& run = loops.run;
  const std::vector<std::vector<size_t>>& members = loops.members;
  double points = 0;
  for (const std::vector<TXY>& r : run) points += static_cast<double>(r.size());
  constexpr double kMaxWork = 5e7;  // each arc against every pane's points
  if (points * static_cast<double>(d.Arcs.size()) > kMaxWork) return false;
  // Whether p lies inside loop `of` (by the crossing count), and its distance from the loop's sides.
  auto inside = [&](const TXY& p, size_t of, double& distance) {
    bool in = false;
    distance = HUGE_VAL;
    for (const size_t e : members[of]) {
      for (size_t c = 1; c < run[e].size(); ++c) {
        const TXY &a = run[e][c - 1], &b = run[e][c];
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) in = !in;
        const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
        distance = std::min(distance, std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy)));
      }
    }
    return in;
  };
  for (size_t k = 0; k < d.Arcs.size(); ++k) {
    const size_t own = loops.of[n + k];
    if (!loops.simple[own]) continue;
    const std::vector<TXY>& arc = run[n + k];
    const TXY middle = arc[arc.size() / 2];
    for (size_t other = 0; other < elements; ++other) {
      if (loops.of[other] != other || other == own || !loops.simple[other]) continue;
      double depth = 0;
      if (!inside(middle, other, depth) || depth <= kJoinGap) continue;
      bool within = true;
      for (const size_t e : members[own]) {
        double off = 0;
        if (!inside(run[e].front(), other, off) && off > kJoinGap) {
          within = false;
          break;
        }
      }
      if (!within) return true;
    }
  }
  return false;
}

// Closed polylines alone, each a pane or a hole (or as many panes as it
// passes a corner twice), enclose no more panes than they are: more areas are
// slivers between sides that cross each other (two curves drawn as short
// segments a fraction of a millimetre over each other).
bool PolylinesCrossIntoSlivers(const TBrimlight_Shape& d, const std::vector<std::vector<int>>& polylineSides,
                               int panes) {
  if (!d.Circles.empty() || !d.Ellipses.empty() || !d.Splines.empty()) return false;
  std::unordered_map<int, std::pair<TXY, TXY>> endsById;
  for (const TLine_Record& l : d.Lines)
    endsById[l.Id] = {{l.StartPoint.X, l.StartPoint.Y}, {l.EndPoint.X, l.EndPoint.Y}};
  for (const TCircle_Arc_Record& a : d.Arcs)
    endsById[a.Id] = {{a.Centre.X + a.Radius * std::cos(DegToRad(a.StartDeg)),
                       a.Centre.Y + a.Radius * std::sin(DegToRad(a.StartDeg))},
                      {a.Centre.X + a.Radius * std::cos(DegToRad(a.EndDeg)),
                       a.Centre.Y + a.Radius * std::sin(DegToRad(a.EndDeg))}};
  size_t sides = 0;
  int loops = 0;
  for (const std::vector<int>& p : polylineSides) {
    // Each corner is two sides' end; a corner passed twice is four.
    // Corners by cells of the join distance.
    std::unordered_map<long long, std::vector<TXY>> corners;
    size_t ends = 0, distinct = 0;
    auto cell = [](double v) {
      return static_cast<long long>(std::floor(std::clamp(v / kJoinGap, -1e12, 1e12)));
    };
    for (const int id : p) {
      const auto at = endsById.find(id);
      if (at == endsById.end()) continue;
      ++sides;
      for (const TXY& e : {at->second.first, at->second.second}) {
        ++ends;
        bool seen = false;
        for (long long dx = -1; dx <= 1 && !seen; ++dx)
          for (long long dy = -1; dy <= 1 && !seen; ++dy)
            if (const auto c = corners.find((cell(e.X) + dx) * 2000003LL + cell(e.Y) + dy); c != corners.end())
              for (const TXY& q : c->second) seen = seen || std::hypot(q.X - e.X, q.Y - e.Y) < kJoinGap;
        if (seen) continue;
        corners[cell(e.X) * 2000003LL + cell(e.Y)].push_back(e);
        ++distinct;
      }
    }
    loops += 1 + static_cast<int>(std::max(ends / 2, distinct) - distinct);
  }
  if (sides != d.Lines.size() + d.Arcs.size()) return false;  // loose lines or arcs drawn too
  return panes > loops;
}
}  // namespace

void TImport_Cad::OpenFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), ec)) {
    env_.services.MessageBox(kTitleOpenFile, kMsgFileMissing);
    return;
  }
  drawing_.reset();
  std::string note;
  drawing_ = Build(path, note);
  if (drawing_) Draw(*drawing_);
  // What was left out, read with the drawing in front of the operator.
  if (!note.empty()) env_.services.MessageBox(kTitleReadDxf, note);
}

std::unique_ptr<TBrimlight_Shape> TImport_Cad::Build(const std::string& path, std::string& note) {
  const TPixelBox box = env_.preview;
  form_.PlaceImage(box.Left, box.Top, box.Width, box.Height);
  {
    TCanvas& canvas = form_.ImageCanvas();
    canvas.ResetMapping();
    canvas.SetBrush({kWhite, TBrushStyle::Solid});
    canvas.FillClipRect(kWhite);
  }
  for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) form_.SetText(e, "0");
  form_.SetText("Edit25", "");
  form_.SetText("Edit13", "1");
  form_.SetText("Edit23", "0");
  form_.SetText("Edit8", "0");
  form_.SetText("Edit9", "0");

  auto d = std::make_unique<TBrimlight_Shape>();
  d->KindName = path;
  d->CustomerName = form_.Text("Edit25");
  d->Quantity = Int("Edit13", 1);
  d->Grinding = GrindingAllowance();
  d->BreakLeft = Float("Edit1");
  d->BreakBottom = Float("Edit4");
  d->BreakRight = Float("Edit3");
  d->BreakTop = Float("Edit2");
  d->ShiftX = Float("Edit8");
  d->ShiftY = Float("Edit9");
  d->SourceFile = path;

  TSaveMemo memo;
  TDxfReport report;
  std::string fault;
  if (!BrimlightShape_ReadDxf(*d, memo, &fault, &report)) {
    note = fault.empty() ? "文件无法读取：" + path : fault;
    // A drawing in millimetres that declares a larger unit (metres, as many
    // programs set for new drawings) is too large only by that unit: the
    // operator says how to read it.
    if (report.UnitFactor <= 1) return nullptr;
    auto asDrawn = std::make_unique<TBrimlight_Shape>();
    asDrawn->KindName = d->KindName;
    asDrawn->CustomerName = d->CustomerName;
    asDrawn->Quantity = d->Quantity;
    asDrawn->Grinding = d->Grinding;
    asDrawn->BreakLeft = d->BreakLeft;
    asDrawn->BreakBottom = d->BreakBottom;
    asDrawn->BreakRight = d->BreakRight;
    asDrawn->BreakTop = d->BreakTop;
    asDrawn->ShiftX = d->ShiftX;
    asDrawn->ShiftY = d->ShiftY;
    asDrawn->SourceFile = d->SourceFile;
    TDxfReport plain;
    std::string plainFault;
    if (!BrimlightShape_ReadDxf(*asDrawn, memo, &plainFault, &plain, true)) return nullptr;
    if (!env_.services.Question(kTitleReadDxf, fault + "\n" + std::string(kMsgAskMillimetres)))
      return nullptr;
    d = std::move(asDrawn);
    report = plain;
  }
  // One rule for every door an outline comes by: a drawing whose outlines cross
  // is refused as a designed one is; several pieces, a touching hole, an
  // island in a hole and lines run past their corners are named.
  {
    // Lines drawn twice or overlapping as the cut has them; lines that meet
    // end to start keep their meeting point, where the outline may touch
    // itself at a corner.
    MoveSlipsOntoNeighbours(d->Lines, d->Arcs, report.PolylineSides);
    TBrimlight_Shape merged = ElementsOf(*d);
    BrimlightShape_MergeLines(merged, false);
    PartAtOverlapEnds(d->Lines, merged);
    PartArcsAtOverlapEnds(merged);
    DropArcsDrawnTwice(merged);
    PartWhereSidesEnd(*d, merged);
    DropLinesPartedTwice(merged);
    // The merge reorders the lines: where the outline passes a point twice,
    // the order the drawing gives (a polyline's sides, a curve's points) is
    // judged on the drawing as read. Separate lines and arcs give none: the
    // order they stand in the file says nothing of which of their ends join.
    const TOutlineMeeting meeting = Outline_Meeting(merged, kJoinGap, false, d.get());
    // Passes through a point are judged on the drawing as drawn, save that
    // a loose arc along which another pane's arc runs is parted where that
    // one ends: the half disc's arc under a fanlight's segments does not
    // pass through their corners, the segments' sides end there.
    TBrimlight_Shape parted = ElementsOf(*d);
    {
      std::set<int> sides;
      for (const std::vector<int>& p : report.PolylineSides) sides.insert(p.begin(), p.end());
      PartArcsAtOverlapEnds(parted, sides);
    }
    if (meeting.Crossing || Outline_CrossesAtAPoint(parted, kJoinGap, report.PolylineSides) ||
        Outline_SidesCrossOver(*d, kJoinGap, kSlip) || CurvedSideOverANeighbour(*d, report.PolylineSides) ||
        PolylinesCrossIntoSlivers(*d, report.PolylineSides, meeting.OuterOutlines + meeting.SharedEdgePanes)) {
      note = std::string(kMsgOutlineCrossing);
      return nullptr;
    }
    // Panes drawn with a side in common are as many panes.
    report.OuterOutlines = meeting.OuterOutlines + meeting.SharedEdgePanes;
    report.TouchingHoles = meeting.TouchingHoles;
    report.Islands = meeting.Islands;
    report.Stubs = meeting.Stubs;
  }
  note = DxfReport_Message(report);
  BrimlightShape_Normalize(*d, env_.machine);
  if (d->MaterialLength < kMinGlass || d->MaterialWidth < kMinGlass) {
    // Nothing that cuts glass: said, never a white preview without a word.
    note = std::string(kMsgNoGlass) + path + (note.empty() ? "" : "\n" + note);
    return nullptr;
  }
  const double longest = std::max(d->MaterialLength, d->MaterialWidth);
  scale_ = longest > 0 ? box.Width / longest : 1.0;
  ShowGlass(*d, true);
  return d;
}

void TImport_Cad::ShowGlass(TBrimlight_Shape& d, bool drawingFields) {
  form_.SetText("Label10", Rounded(d.MaterialLength));
  form_.SetText("Label14", Rounded(d.MaterialWidth));
  form_.SetText("Label24", Rounded(d.MaterialArea));
  if (drawingFields) {
    form_.SetText("Edit6", Rounded(d.OutlineLength));
    form_.SetText("Edit7", Rounded(d.OutlineWidth));
  }
  const TPixelBox box = env_.preview;
  int w = box.Width, h = box.Height;
  const double lpx = RoundHalfEven(d.MaterialLength * scale_);
  const double wpx = RoundHalfEven(d.MaterialWidth * scale_);
  if (wpx < lpx)
    h = static_cast<int>(std::ceil(h - (lpx - wpx) / lpx * h));
  else if (wpx > 0)
    w = static_cast<int>(std::ceil(w - (wpx - lpx) / wpx * w));
  // The picture is one pixel larger each way than the drawing's viewport.
  const TPixelBox placed = Cad_CenterImage(w + 1, h + 1, box);
  form_.PlaceImage(placed.Left, placed.Top, placed.Width, placed.Height);
  TCanvas& canvas = form_.ImageCanvas();
  canvas.SetIsotropicMapping({0, 0},
                             {std::max(1, static_cast<int>(lpx)), std::max(1, static_cast<int>(wpx))},
                             {0, h}, {w, -h});
  canvas.SetPen({kRed, 1});
}

void TImport_Cad::Draw(TBrimlight_Shape& d) {
  TCanvas& canvas = form_.ImageCanvas();
  d.Canvas = &canvas;
  d.Scale = scale_;
  d.Turned = false;
  d.PosX = d.PosY = 0;
  d.DrawOffsetX = d.DrawOffsetY = 0;
  BrimlightShape_ClearCanvas(d);
  BrimlightShape_DrawOnCanvas(d, env_.machine);
  // The picture belongs to the dialog; the drawing keeps no pointer into it.
  d.Canvas = nullptr;
}

bool TImport_Cad::Design() {
  if (!drawing_) return false;
  TBrimlight_Shape& d = *drawing_;
  const double length = Float("Edit6"), width = Float("Edit7");
  const double left = Float("Edit1"), bottom = Float("Edit4");
  const double right = Float("Edit3"), top = Float("Edit2");
  const double glassLength = length + left + right, glassWidth = width + bottom + top;
  // Fields cleared to zero leave no glass to scale the preview by: the drawing
  // and its preview stay as they were.
  if (!(glassLength >= kMinGlass && glassWidth >= kMinGlass)) {
    Message(kTitleShapeCheck, kMsgZeroSize);
    return false;
  }
  // The outline moved by the shifts stays inside the glass ordered: from
  // minus the left (bottom) edge to the right (top) one.
  {
    const double shiftX = Float("Edit8"), shiftY = Float("Edit9");
    const struct {
      const char* field;
      double shift, low, high;
    } shifts[] = {{"图形X移动", shiftX, -left, right}, {"图形Y移动", shiftY, -bottom, top}};
    for (const auto& sh : shifts) {
      if (sh.shift >= sh.low - kMinGlass && sh.shift <= sh.high + kMinGlass) continue;
      std::string text(kMsgShiftBeyondEdges);
      const std::string values[4] = {sh.field, FloatToText(sh.shift), FloatToText(sh.low + 0.0),
                                     FloatToText(sh.high)};
      for (int i = 0; i < 4; ++i) {
        const std::string mark = "{" + std::to_string(i + 1) + "}";
        text.replace(text.find(mark), mark.size(), values[i]);
      }
      Message(kTitleShapeCheck, text);
      return false;
    }
  }
  d.CustomerName = form_.Text("Edit25");
  d.Quantity = Int("Edit13", 1);
  d.Grinding = GrindingAllowance();
  d.BreakLeft = left;
  d.BreakBottom = bottom;
  d.BreakRight = right;
  d.BreakTop = top;
  d.ShiftX = Float("Edit8");
  d.ShiftY = Float("Edit9");
  d.OutlineLength = length;
  d.OutlineWidth = width;
  d.MaterialLength = glassLength;
  d.MaterialWidth = glassWidth;
  d.MaterialArea = glassLength * glassWidth / 1000000;
  scale_ = env_.preview.Width / std::max(glassLength, glassWidth);
  const TPixelBox box = env_.preview;
  form_.PlaceImage(box.Left, box.Top, box.Width, box.Height);
  form_.ImageCanvas().ResetMapping();
  ShowGlass(d, false);
  Draw(d);
  return true;
}

void TImport_Cad::AddToOrder() {
  // A drawing whose sizes leave no glass is not added, nor one ordered zero times.
  if (drawing_ && !Design()) return;
  if (drawing_ && drawing_->Quantity < 1) {
    env_.services.MessageBox(kTitleBadShape, kMsgBadShape);
    return;
  }
  if (!env_.services.Question(kTitleAddToOrder, kMsgAddToOrder)) return;
  if (!drawing_) {
    env_.services.MessageBox(kTitleBadShape, kMsgNotReady);
    return;
  }
  BrimlightShape_Normalize(*drawing_, env_.machine);
  // The order gets its own copy: the held drawing can be added again.
  std::unique_ptr<TBrimlight_Shape> copy = BrimlightShape_Clone(drawing_.get(), env_.machine);
  copy->Canvas = nullptr;
  if (env_.shapeOperater) env_.shapeOperater->AddShape(copy);
}

}  // namespace vetrix
