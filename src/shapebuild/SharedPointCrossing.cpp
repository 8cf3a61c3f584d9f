#include "shapebuild/OutlinePieces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace vetrix::outline {

namespace {

// Whether two passes through one point, each leaving it in two directions,
// cross there: the directions of one lie on both sides of the other's. Passes
// sharing a direction (a tip, a tangent, an overlap) do not cross here;
// directions less than `same` apart are one.
bool Interleave(double a1, double a2, double b1, double b2, double same = 1e-9) {
  const double kSame = same;
  const double span = Turn(a1, a2);
  auto side = [&](double b) {
    const double t = Turn(a1, b);
    if (t < kSame || std::fabs(t - span) < kSame || t > 2 * std::numbers::pi - kSame) return 0;
    return t < span ? 1 : -1;
  };
  const int s1 = side(b1), s2 = side(b2);
  return s1 != 0 && s2 != 0 && s1 != s2 && Turn(b1, b2) > kSame && Turn(b2, b1) > kSame;
}

// Where a pass lies along the elements it belongs to (millimetres from the
// element's start): passes close along one element are neighbours, whose
// directions, taken from points a little apart, say nothing of a crossing.
struct TAt {
  int element = -1;
  double s = 0;
};
struct TPass {
  double x, y;
  double a1, a2;  // a loose end has a1 only (a2 = NaN)
  TAt at[2];
  bool joint;  // a joint inside one element
  double reach = HUGE_VAL;  // the shortest of its pieces leaving the point
};
// Where a pass lies: a joint inside an element (by the piece before it),
// whose pass is made only where another lies near, or a pass made.
struct TSpot {
  double x, y;
  size_t index;  // the piece before the joint, or the pass
  bool joint;
};
// An end of an element: where it lies and the direction it leaves in.
struct TEnd {
  double x, y, d;
  TAt at;
  double reach;  // the length of the piece the direction is taken along
};

// More passes than this about one point (a star of lines drawn through it,
// not an outline) are not judged there: comparing them all would take
// the square of their count. A pass is crowded when a cell of the join
// distance's size next to its own (or its own) holds more than that; two
// passes nearer than the join distance meet unless both are crowded.
constexpr size_t kMaxPassesAtAPoint = 64;

// The direction from one point to another, in radians.
double Direction(double fx, double fy, double tx, double ty) {
  return std::atan2(ty - fy, tx - fx);
}

// Whether an element's passes are judged here: circles are judged by their
// geometry.
bool Judged(const std::vector<TElement>& els, size_t e) {
  return els[e].count > 0 && els[e].kind != TElement::Circle;
}

// The length of each element along its pieces, and of the element before
// each piece.
struct TLengths {
  std::vector<double> before;
  std::vector<double> length;
};
TLengths LengthsOf(const std::vector<TPiece>& pieces, const std::vector<TElement>& els) {
  std::vector<double> before(pieces.size(), 0);  // length of the element before each piece
  std::vector<double> length(els.size(), 0);
  for (size_t e = 0; e < els.size(); ++e) {
    double run = 0;
    for (size_t k = els[e].first; k < els[e].first + els[e].count; ++k) {
      before[k] = run;
      run += std::hypot(pieces[k].x2 - pieces[k].x1, pieces[k].y2 - pieces[k].y1);
    }
    length[e] = run;
  }
  return {std::move(before), std::move(length)};
}

// The joints inside the elements judged, each by the piece before it.
void AddJointSpots(const std::vector<TPiece>& pieces, const std::vector<TElement>& els,
                   std::vector<TSpot>& spots) {
  auto judged = [&](size_t e) { return Judged(els, e); };
  for (size_t e = 0; e < els.size(); ++e) {
    if (!judged(e)) continue;
    for (size_t k = els[e].first; k + 1 < els[e].first + els[e].count; ++k) {
      const TPiece &p = pieces[k], &q = pieces[k + 1];
      // Two runs leaving a corner a few degrees apart have steps of their
      // flattening within the join distance of each other; where they
      // truly cross, their pieces do.
      if (q.between) continue;
      spots.push_back({p.x2, p.y2, k, true});
    }
  }
}

// The passes where elements end: ends the `inOrder` lists join, paired, and
// every other end loose.
std::vector<TPass> PassesAtEnds(const std::vector<TPiece>& pieces, const std::vector<TElement>& els,
                                const std::vector<double>& length, double join,
                                const std::vector<std::vector<size_t>>& inOrder) {
  std::vector<TPass> passes;
  auto dir = Direction;
  auto judged = [&](size_t e) { return Judged(els, e); };
  auto endOf = [&](size_t e, int side) -> TEnd {
    const TPiece& p = pieces[side ? els[e].first + els[e].count - 1 : els[e].first];
    const TAt at{static_cast<int>(e), side ? length[e] : 0.0};
    const double reach = std::hypot(p.x2 - p.x1, p.y2 - p.y1);
    return side ? TEnd{p.x2, p.y2, dir(p.x2, p.y2, p.x1, p.y1), at, reach}
                : TEnd{p.x1, p.y1, dir(p.x1, p.y1, p.x2, p.y2), at, reach};
  };
  auto near = [&](const TEnd& a, const TEnd& b) { return std::hypot(a.x - b.x, a.y - b.y) < join; };
  std::vector<std::array<bool, 2>> used(els.size(), {false, false});
  auto pair = [&](size_t e, int se, size_t f, int sf) {
    const TEnd a = endOf(e, se), b = endOf(f, sf);
    passes.push_back({a.x, a.y, a.d, b.d, {a.at, b.at}, false, std::min(a.reach, b.reach)});
    used[e][se] = used[f][sf] = true;
  };
  for (const std::vector<size_t>& listed : inOrder) {
    std::vector<size_t> order;
    for (size_t e : listed)
      if (e < els.size() && judged(e)) order.push_back(e);
    // A run: elements one after the other in the drawing, each beginning where
    // the one before ended.
    long long prev = -1, first = -1;
    int exit = -1, entry = -1, count = 0;
    auto close = [&] {
      if (prev < 0) return;
      if (count >= 2 && entry >= 0 && exit >= 0 && !used[first][entry] && !used[prev][exit] &&
          near(endOf(first, entry), endOf(prev, exit)))
        pair(first, entry, prev, exit);
      else if (count == 1 && !used[prev][0] && !used[prev][1] && near(endOf(prev, 0), endOf(prev, 1)))
        pair(prev, 0, prev, 1);
    };
    for (size_t e : order) {
      bool linked = false;
      if (prev >= 0) {
        const int exits[2] = {exit >= 0 ? exit : 1, exit >= 0 ? exit : 0};
        for (int x : exits) {
          for (int j = 0; j < 2 && !linked; ++j)
            if (!used[prev][x] && !used[e][j] && near(endOf(prev, x), endOf(e, j))) {
              pair(prev, x, e, j);
              if (count == 1) entry = 1 - x;
              exit = 1 - j;
              linked = true;
            }
          if (linked) break;
        }
      }
      if (!linked) {
        close();
        first = static_cast<long long>(e);
        count = 0;
        entry = exit = -1;
      }
      prev = static_cast<long long>(e);
      ++count;
    }
    close();
  }
  for (size_t e = 0; e < els.size(); ++e)
    if (judged(e))
      for (int side = 0; side < 2; ++side)
        if (!used[e][side]) {
          const TEnd t = endOf(e, side);
          passes.push_back({t.x, t.y, t.d, std::nan(""), {t.at, {}}, false, t.reach});
        }
  return passes;
}

// Spots within the join distance of each other meet at one point: the spots
// gathered by that point (their root).
struct TMeetings {
  std::vector<size_t> parent;
  std::vector<char> met;  // passes another lies near
  bool shared = false;    // two passes met somewhere
  explicit TMeetings(size_t n) : parent(n), met(n, 0) {
    std::iota(parent.begin(), parent.end(), size_t{0});
  }
  size_t Root(size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void Unite(size_t i, size_t j) {
    parent[Root(i)] = Root(j);
    met[i] = met[j] = 1;
    shared = true;
  }
};

// The cell of the join distance's size a coordinate lies in.
long long Cell(double v, double join) {
  return static_cast<long long>(std::floor(std::clamp(v / join, -1e9, 1e9)));
}

// Spots that meet, found along their order in x (`byX`); a spot is crowded
// by the spots of the cells about its own.
void MeetAlongX(const std::vector<TSpot>& spots, double join, const std::vector<size_t>& byX,
                TMeetings& meetings) {
  const size_t n = spots.size();
  auto cell = [join](double v) { return Cell(v, join); };
  auto unite = [&](size_t i, size_t j) { meetings.Unite(i, j); };
  // Passes in a cell: those of its column lie in a row of byX (cells are
  // taken in x's order), from which those of its row are counted once.
  std::map<std::pair<long long, long long>, size_t> counted;
  auto inCell = [&](long long cx, long long cy) {
    auto [at, added] = counted.try_emplace({cx, cy}, 0);
    if (!added) return at->second;
    auto lo = std::partition_point(byX.begin(), byX.end(),
                                   [&](size_t i) { return cell(spots[i].x) < cx; });
    for (auto it = lo; it != byX.end() && cell(spots[*it].x) == cx; ++it)
      at->second += cell(spots[*it].y) == cy;
    return at->second;
  };
  std::unordered_map<size_t, bool> crowdedAt;
  auto crowded = [&](size_t i) {
    auto [it, added] = crowdedAt.try_emplace(i, false);
    if (added) {
      const long long cx = cell(spots[i].x), cy = cell(spots[i].y);
      for (long long dx = -1; dx <= 1 && !it->second; ++dx)
        for (long long dy = -1; dy <= 1 && !it->second; ++dy)
          it->second = inCell(cx + dx, cy + dy) > kMaxPassesAtAPoint;
    }
    return it->second;
  };
  for (size_t k = 0; k < n; ++k) {
    const TSpot& p = spots[byX[k]];
    for (size_t m = k + 1; m < n && spots[byX[m]].x - p.x < join; ++m) {
      const TSpot& q = spots[byX[m]];
      if (std::hypot(q.x - p.x, q.y - p.y) < join && !(crowded(byX[k]) && crowded(byX[m])))
        unite(byX[k], byX[m]);
    }
  }
}

// Spots that meet, found by the cells they lie in (columns of points along
// lines, too many in a row of x to compare each with the next).
void MeetByCells(const std::vector<TSpot>& spots, double join, TMeetings& meetings) {
  const size_t n = spots.size();
  auto cell = [join](double v) { return Cell(v, join); };
  auto unite = [&](size_t i, size_t j) { meetings.Unite(i, j); };
  auto key = [](long long x, long long y) { return x * 2000003LL + y; };
  std::unordered_map<long long, std::vector<size_t>> cells;
  for (size_t i = 0; i < n; ++i) cells[key(cell(spots[i].x), cell(spots[i].y))].push_back(i);
  for (size_t i = 0; i < n; ++i) {
    const long long cx = cell(spots[i].x), cy = cell(spots[i].y);
    bool crowded = false;
    for (long long dx = -1; dx <= 1 && !crowded; ++dx)
      for (long long dy = -1; dy <= 1 && !crowded; ++dy) {
        auto it = cells.find(key(cx + dx, cy + dy));
        crowded = it != cells.end() && it->second.size() > kMaxPassesAtAPoint;
      }
    if (crowded) continue;
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (size_t j : it->second)
          if (j != i && std::hypot(spots[j].x - spots[i].x, spots[j].y - spots[i].y) < join)
            unite(i, j);
      }
  }
}

// Which spots meet, by the shorter of two searches.
TMeetings MeetingSpots(const std::vector<TSpot>& spots, double join) {
  // Passes within the join distance of each other meet at one point.
  const size_t n = spots.size();
  TMeetings meetings(n);
  // The passes by their x: those nearer than the join distance to each other
  // lie within it in this order. A drawing of many arcs has a pass at every
  // joint of their chords, nearly all of them alone, and looking each up in
  // a table of cells would take longer than all the judging.
  std::vector<size_t> byX(n);
  std::iota(byX.begin(), byX.end(), size_t{0});
  std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) {
    return spots[a].x < spots[b].x || (spots[a].x == spots[b].x && a < b);
  });
  // Where passes lie so close in x that each would be compared with more
  // than this many others on average (columns of points along lines), they
  // are found by their cells instead.
  constexpr double kMaxComparedEach = 128;
  double compared = 0;
  for (size_t k = 0, m = 0; k < n; ++k) {
    while (m < n && spots[byX[m]].x - spots[byX[k]].x < join) ++m;
    compared += m > k ? static_cast<double>(m - k - 1) : 0.0;
  }
  if (compared <= kMaxComparedEach * static_cast<double>(n))
    MeetAlongX(spots, join, byX, meetings);
  else
    MeetByCells(spots, join, meetings);
  return meetings;
}

// Passes close along one element are neighbours, not two passes through a
// point; two joints of a line, an arc or an ellipse never cross each other.
bool Neighbours(const std::vector<TElement>& els, double join, const TPass& p, const TPass& q) {
  const double along = 4 * join;
  if (p.joint && q.joint && p.at[0].element == q.at[0].element &&
      els[p.at[0].element].kind != TElement::Curve)
    return true;
  for (const TAt& a : p.at)
    for (const TAt& b : q.at)
      if (a.element >= 0 && a.element == b.element && std::fabs(a.s - b.s) < along) return true;
  return false;
}

// Two sides leaving a point along one line (panes drawn with a side in
// common) part by the rounding of the drawing's coordinates once it is
// turned: directions whose sides' far ends lie that close to each other's
// line are one, up to the angle that is within it over a 10 mm side.
double SameWay(const TPass& p, const TPass& q) {
  constexpr double kOnLine = 0.002, kMostSame = kOnLine / 10;
  const double reach = std::min(p.reach, q.reach);
  return reach > 0 ? std::clamp(kOnLine / reach, 1e-9, kMostSame) : 1e-9;
}

// Whether the passes `at` (of `made`) that meet at one point cross there.
bool CrossesAtPoint(const std::vector<size_t>& at, const std::vector<TPass>& made,
                    const std::vector<TElement>& els, double join) {
  auto neighbours = [&](const TPass& p, const TPass& q) { return Neighbours(els, join, p, q); };
  auto sameWay = SameWay;
  // Passes chained close along a run of points (a curve typed 0.01 mm
  // apart) are many; beyond the bound they are not judged either.
  if (at.size() < 2 || at.size() > kMaxPassesAtAPoint) return false;
  std::vector<TPass> fixed, loose;
  for (size_t i : at) (std::isnan(made[i].a2) ? loose : fixed).push_back(made[i]);
  for (size_t i = 0; i < fixed.size(); ++i)
    for (size_t j = i + 1; j < fixed.size(); ++j)
      if (!neighbours(fixed[i], fixed[j]) &&
          Interleave(fixed[i].a1, fixed[i].a2, fixed[j].a1, fixed[j].a2, sameWay(fixed[i], fixed[j])))
        return true;
  // Loose ends are joined as they can be without crossing the passes there
  // (loose ends alone always can be); one is left over where their count is
  // odd (an open end). Many loose ends at one point are not judged.
  if (loose.size() < 2 || loose.size() > 8 || fixed.empty()) return false;
  std::vector<TPass> chosen = fixed;
  std::vector<bool> taken(loose.size(), false);
  const bool odd = loose.size() % 2 == 1;
  std::function<bool(bool)> fits = [&](bool leftOver) -> bool {
    size_t i = 0;
    while (i < loose.size() && taken[i]) ++i;
    if (i == loose.size()) return true;
    taken[i] = true;
    if (odd && !leftOver && fits(true)) return true;
    for (size_t j = i + 1; j < loose.size(); ++j) {
      if (taken[j]) continue;
      const TPass joined{loose[i].x, loose[i].y, loose[i].a1, loose[j].a1,
                         {loose[i].at[0], loose[j].at[0]}, false, std::min(loose[i].reach, loose[j].reach)};
      bool clear = true;
      for (const TPass& c : chosen)
        if (!neighbours(c, joined) && Interleave(c.a1, c.a2, joined.a1, joined.a2, sameWay(c, joined))) {
          clear = false;
          break;
        }
      if (!clear) continue;
      taken[j] = true;
      chosen.push_back(joined);
      const bool ok = fits(leftOver);
      chosen.pop_back();
      taken[j] = false;
      if (ok) return true;
    }
    taken[i] = false;
    return false;
  };
  return !fits(false);
}

}  // namespace

bool CrossesAtSharedPoints(const std::vector<TPiece>& pieces, const std::vector<TElement>& els,
                           double join, const std::vector<std::vector<size_t>>& inOrder) {
  const TLengths lengths = LengthsOf(pieces, els);
  const std::vector<double>& before = lengths.before;
  std::vector<TSpot> spots;
  spots.reserve(pieces.size() + 2 * els.size());
  AddJointSpots(pieces, els, spots);
  const std::vector<TPass> passes = PassesAtEnds(pieces, els, lengths.length, join, inOrder);
  for (size_t i = 0; i < passes.size(); ++i) spots.push_back({passes[i].x, passes[i].y, i, false});
  const size_t n = spots.size();
  TMeetings meetings = MeetingSpots(spots, join);
  if (!meetings.shared) return false;
  auto dir = Direction;
  const std::vector<char>& met = meetings.met;
  auto root = [&](size_t i) { return meetings.Root(i); };
  // A pass no other lies near is a point of its own: nothing to judge there.
  // The others are made (a joint's) and gathered by the point they meet at.
  std::vector<TPass> made;
  std::unordered_map<size_t, std::vector<size_t>> points;
  for (size_t i = 0; i < n; ++i) {
    if (!met[i]) continue;
    const TSpot& t = spots[i];
    if (t.joint) {
      const size_t k = t.index;
      const TPiece &p = pieces[k], &q = pieces[k + 1];
      made.push_back({t.x, t.y, dir(p.x2, p.y2, p.x1, p.y1), dir(q.x1, q.y1, q.x2, q.y2),
                      {{p.element, before[k + 1]}, {}}, true,
                      std::min(std::hypot(p.x2 - p.x1, p.y2 - p.y1), std::hypot(q.x2 - q.x1, q.y2 - q.y1))});
    } else {
      made.push_back(passes[t.index]);
    }
    points[root(i)].push_back(made.size() - 1);
  }
  for (auto& [r, at] : points)
    if (CrossesAtPoint(at, made, els, join)) return true;
  return false;
}

}  // namespace vetrix::outline
