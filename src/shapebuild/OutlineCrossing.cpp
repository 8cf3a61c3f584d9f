#include "shapebuild/OutlineCrossing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <numeric>
#include <set>
#include <unordered_map>
#include <vector>

#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/SplineFlatten.h"
#include "platform/NumberText.h"
#include "shapebuild/OutlinePieces.h"

namespace vetrix {

namespace {

using outline::CrossesAtSharedPoints;
using outline::TElement;
using outline::TPiece;
using outline::Turn;

// Whether two pieces are compared: pieces of different elements always,
// pieces of one free curve when they do not follow each other.
bool Compared(const TPiece& a, const TPiece& b) {
  if (a.round || b.round) return false;
  if (a.element != b.element) return true;
  return a.along >= 0 && b.along >= 0 && std::abs(a.along - b.along) > 1;
}

// Arcs are followed by chords that stay within this distance of the arc.
constexpr double kChordDepth = 0.001;
constexpr int kMaxChordsPerArc = 4096;
// Ends of a designed outline closer than this are joined.
constexpr double kJoin = 1e-3;
// Points per turn at which an ellipse is sampled before its nearest and
// farthest points from a circle's centre are sought closer.
constexpr int kEllipseChords = 720;
// The step free curves are flattened with for most machines (the finer step
// of the others follows the same cubics).
constexpr double kCurveStep = 0.1;
constexpr double kMaxCurvePieces = 1e6;

// The n chords between the points at(0) .. at(n) of a curve.
template <class F>
void AddChords(std::vector<TPiece>& out, int n, int element, F at) {
  double px = 0, py = 0;
  at(0, px, py);
  for (int k = 1; k <= n; ++k) {
    double x = 0, y = 0;
    at(k, x, y);
    out.push_back({px, py, x, y, element});
    px = x;
    py = y;
  }
}

// The chords an arc is followed by.
int ArcChords(const TCircle_Arc_Record& a) {
  double from = a.StartDeg, to = a.EndDeg;
  if (to < from) std::swap(from, to);
  if (to - from > 360) to = from + 360;
  const double sweep = DegToRad(to - from);
  double step = a.Radius > kChordDepth ? 2 * std::acos(1 - kChordDepth / a.Radius) : sweep;
  int n = static_cast<int>(std::ceil(sweep / std::max(step, 1e-12)));
  return std::clamp(n, 2, kMaxChordsPerArc);
}

void AddArc(std::vector<TPiece>& out, const TCircle_Arc_Record& a, int element) {
  double from = a.StartDeg, to = a.EndDeg;
  if (to < from) std::swap(from, to);
  if (to - from > 360) to = from + 360;
  const double sweep = DegToRad(to - from);
  const int n = ArcChords(a);
  AddChords(out, n, element, [&](int k, double& x, double& y) {
    const double t = DegToRad(from) + sweep * k / n;
    x = a.Centre.X + a.Radius * std::cos(t);
    y = a.Centre.Y + a.Radius * std::sin(t);
  });
}

double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool Near(double ax, double ay, double bx, double by, double join) {
  return std::hypot(ax - bx, ay - by) <= join;
}

// Distance of p from the segment a-b, and whether its foot lies farther than
// `join` from both its ends.
double InnerDistance(double px, double py, const TPiece& s, bool& inside, double join) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len2 = dx * dx + dy * dy;
  inside = false;
  if (len2 <= 0) return std::hypot(px - s.x1, py - s.y1);
  const double t = ((px - s.x1) * dx + (py - s.y1) * dy) / len2;
  const double len = std::sqrt(len2);
  inside = t * len > join && (1 - t) * len > join;
  const double tc = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (s.x1 + tc * dx), py - (s.y1 + tc * dy));
}

// Stub: two joined pieces that cross a little way from their joined ends (a
// line drawn past its corner).
enum class TMeet { None, Touch, Cross, Stub };

// Points of two elements nearer than this touch.
double TouchDistance(double join) { return join * 0.1; }

// Where two elements leave a joined end in one direction (a knife-edge tip: a
// side and an arc tangent to it, or two arcs tangent to each other), their
// chords stay within the touch distance of each other for a while after the
// join without ever meeting. Such a tip is part of the join: the stretch of
// each element from the joined end up to where it first leaves the other
// element is its tip, and a touch or crossing between the tips of two joined
// elements is no meeting. Two elements that run together all the way overlap
// and have no tip.
class TTips {
  // A tip is left within this many chords; elements that stay together longer
  // run along each other.
  static constexpr size_t kMaxTipPoints = 64;

 public:
  TTips(const std::vector<TPiece>& pieces, double join) : pieces_(pieces), join_(join) {
    for (size_t i = 0; i < pieces.size(); ++i) {
      const int e = pieces[i].element;
      if (e >= static_cast<int>(first_.size())) {
        first_.resize(e + 1, 0);
        count_.resize(e + 1, 0);
      }
      if (count_[e]++ == 0) first_[e] = i;
    }
  }

  // Whether the end `end` (0 or 1) of piece p, which lies on the other
  // element, is a point within the tip of p's element towards it.
  bool TipPoint(size_t p, int end, int other) {
    const int e = pieces_[p].element;
    const size_t at = p - first_[e] + end, n = count_[e];
    if (at == 0 || at == n) return false;  // an element's own end touching is a meeting
    return Within(e, 0, other, at) || Within(e, 1, other, n - at);
  }
  // Whether the end `end` (0 or 1) of piece p is an end of its element.
  bool ElementEnd(size_t p, int end) const {
    const int e = pieces_[p].element;
    return end ? p == first_[e] + count_[e] - 1 : p == first_[e];
  }
  // Whether piece p lies within its element's tip towards the other element.
  bool TipPiece(size_t p, int other) {
    const int e = pieces_[p].element;
    const size_t at = p - first_[e], n = count_[e];
    return Within(e, 0, other, at) || Within(e, 1, other, n - at - 1);
  }

 private:
  // Whether the point `k` points from the start (side 0) or the end (side 1)
  // of element e lies within its tip towards `other`.
  bool Within(int e, int side, int other, size_t k) {
    if (e == other || other >= static_cast<int>(count_.size()) || count_[other] == 0) return false;
    const long long key = (static_cast<long long>(e) * 2 + side) * static_cast<long long>(count_.size()) + other;
    auto it = runs_.find(key);
    if (it == runs_.end()) it = runs_.emplace(key, Run(e, side, other)).first;
    return it->second >= 0 && k <= static_cast<size_t>(it->second);
  }
  TXY Point(int e, size_t at) const {
    const TPiece& p = pieces_[first_[e] + std::min(at, count_[e] - 1)];
    return at < count_[e] ? TXY{p.x1, p.y1} : TXY{p.x2, p.y2};
  }
  // Points of e, from its side's end, that lie within the touch distance of
  // `other` in a row; -1 when that end is not joined to an end of `other`, or
  // when all of e does or more than kMaxTipPoints do (the two overlap).
  long long Run(int e, int side, int other) const {
    const size_t n = count_[e];
    const TXY end = Point(e, side ? n : 0);
    const TXY o0 = Point(other, 0), o1 = Point(other, count_[other]);
    if (!Near(end.X, end.Y, o0.X, o0.Y, join_) && !Near(end.X, end.Y, o1.X, o1.Y, join_))
      return -1;
    for (size_t k = 1; k <= std::min(n, kMaxTipPoints); ++k) {
      const TXY q = Point(e, side ? n - k : k);
      double nearest = 1e300;
      for (size_t j = first_[other]; j < first_[other] + count_[other]; ++j) {
        bool inside = false;
        nearest = std::min(nearest, InnerDistance(q.X, q.Y, pieces_[j], inside, 0));
      }
      if (nearest > TouchDistance(join_)) return static_cast<long long>(k) - 1;
    }
    return -1;
  }

  const std::vector<TPiece>& pieces_;
  double join_;
  std::vector<size_t> first_, count_;  // pieces of each element, which lie in a row
  std::unordered_map<long long, long long> runs_;
};

// Whether the element of piece p runs on through its point `end` (0 or 1),
// which lies on piece `on`, from one side of that piece to the other: a curve
// whose chord ends on a line crosses it there.
bool PassesThrough(const std::vector<TPiece>& pieces, size_t p, int end, const TPiece& on) {
  const size_t next = end ? p + 1 : p - 1;
  if ((end == 0 && p == 0) || next >= pieces.size()) return false;
  const TPiece &a = pieces[p], &b = pieces[next];
  if (b.element != a.element || (a.along >= 0) != (b.along >= 0)) return false;
  const double ax = end ? a.x1 : a.x2, ay = end ? a.y1 : a.y2;
  const double bx = end ? b.x2 : b.x1, by = end ? b.y2 : b.y1;
  const double sa = Cross(on.x1, on.y1, on.x2, on.y2, ax, ay);
  const double sb = Cross(on.x1, on.y1, on.x2, on.y2, bx, by);
  return (sa > 0 && sb < 0) || (sa < 0 && sb > 0);
}

// How pieces a and b meet: an end of one on the other away from its ends
// (touching or overlapping), a proper crossing away from joined ends, or not
// at all.
TMeet Meet(const std::vector<TPiece>& pieces, size_t ia, size_t ib, double join, TTips& tips,
           bool overlaps) {
  const TPiece &a = pieces[ia], &b = pieces[ib];
  const double ends[4][2] = {{a.x1, a.y1}, {a.x2, a.y2}, {b.x1, b.y1}, {b.x2, b.y2}};
  for (int k = 0; k < 4; ++k) {
    bool inside = false;
    const TPiece& other = k < 2 ? b : a;
    if (InnerDistance(ends[k][0], ends[k][1], other, inside, join) <= TouchDistance(join) &&
        inside) {
      const size_t own = k < 2 ? ia : ib, on = k < 2 ? ib : ia;
      if (!(tips.TipPoint(own, k % 2, other.element) &&
            tips.TipPiece(on, pieces[own].element)))
        return PassesThrough(pieces, own, k % 2, other) ? TMeet::Cross : TMeet::Touch;
    }
  }
  // Two pieces along one straight line for a stretch: the outline runs over
  // itself there (a side or an arc run back over itself), whether or not
  // their ends fall on each other.
  if (overlaps && a.element != b.element) {
    const double la = std::hypot(a.x2 - a.x1, a.y2 - a.y1);
    const double lb = std::hypot(b.x2 - b.x1, b.y2 - b.y1);
    constexpr double kOnLine = 1e-6;
    if (la > 0 && lb > 0 && std::fabs(Cross(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1)) <= kOnLine * la &&
        std::fabs(Cross(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2)) <= kOnLine * la &&
        std::fabs(Cross(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1)) <= kOnLine * lb &&
        std::fabs(Cross(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2)) <= kOnLine * lb) {
      const double ux = (a.x2 - a.x1) / la, uy = (a.y2 - a.y1) / la;
      const double t1 = (b.x1 - a.x1) * ux + (b.y1 - a.y1) * uy;
      const double t2 = (b.x2 - a.x1) * ux + (b.y2 - a.y1) * uy;
      const double shared = std::min(la, std::max(t1, t2)) - std::max(0.0, std::min(t1, t2));
      if (shared > join) {
        if (tips.TipPiece(ia, b.element) && tips.TipPiece(ib, a.element)) return TMeet::None;
        return TMeet::Touch;
      }
    }
  }
  // A proper crossing: each segment's ends on either side of the other.
  const double d1 = Cross(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1);
  const double d2 = Cross(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
  const double d3 = Cross(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
  const double d4 = Cross(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
  if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0))) return TMeet::None;
  if (!((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return TMeet::None;
  // Crossings at a joined end are the join itself: where two elements' ends
  // meet, not where two curves pass near points of each other's.
  bool joined = false;
  for (int i = 0; i < 2 && !joined; ++i)
    for (int j = 0; j < 2 && !joined; ++j)
      joined = tips.ElementEnd(ia, i) && tips.ElementEnd(ib, j) &&
               Near(i ? a.x2 : a.x1, i ? a.y2 : a.y1, j ? b.x2 : b.x1, j ? b.y2 : b.y1, join);
  if (joined) {
    // Where joined elements cross a little way from their ends, one runs past
    // the other (a line drawn beyond its corner): the glass keeps that stub.
    if (a.element == b.element) return TMeet::None;
    const double t = d3 / (d3 - d4);
    const double x = a.x1 + t * (a.x2 - a.x1), y = a.y1 + t * (a.y2 - a.y1);
    auto fromEnds = [x, y](const TPiece& p) {
      return std::min(std::hypot(x - p.x1, y - p.y1), std::hypot(x - p.x2, y - p.y2));
    };
    const double stub = TouchDistance(join);
    return fromEnds(a) > stub && fromEnds(b) > stub ? TMeet::Stub : TMeet::None;
  }
  if (a.element != b.element && tips.TipPiece(ia, b.element) && tips.TipPiece(ib, a.element))
    return TMeet::None;
  return TMeet::Cross;
}

// Calls f(a, b, meet) for every two compared pieces that meet; f returns
// false to stop.
template <class F>
void ForEachMeeting(const std::vector<TPiece>& pieces, double join, bool overlaps, F f) {
  TTips tips(pieces, join);
  std::vector<size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), size_t{0});
  auto left = [&](size_t i) { return std::min(pieces[i].x1, pieces[i].x2); };
  auto right = [&](size_t i) { return std::max(pieces[i].x1, pieces[i].x2); };
  // Boxes first: only pieces whose boxes overlap are compared. The boxes lie
  // in a row in the order they are walked: pieces of panes above each other
  // share their x, and each is passed over by many.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
  struct TBox {
    double left, right, bottom, top;
  };
  std::vector<TBox> boxes(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const TPiece& p = pieces[order[i]];
    boxes[i] = {left(order[i]), right(order[i]), std::min(p.y1, p.y2), std::max(p.y1, p.y2)};
  }
  for (size_t i = 0; i < order.size(); ++i) {
    const TPiece& a = pieces[order[i]];
    const double aTop = boxes[i].top + join, aBottom = boxes[i].bottom - join;
    const double reach = boxes[i].right + join;
    for (size_t j = i + 1; j < order.size() && boxes[j].left <= reach; ++j) {
      if (boxes[j].bottom > aTop || boxes[j].top < aBottom) continue;
      const TPiece& b = pieces[order[j]];
      if (!Compared(a, b)) continue;
      const TMeet m = Meet(pieces, order[i], order[j], join, tips, overlaps);
      if (m != TMeet::None && !f(a, b, m)) return;
    }
  }
}

// An ellipse is followed by chords within the depth arcs are: a fixed count
// per turn leaves chords a hundredth of a millimetre inside a large ellipse,
// and a hole crossing a side by that much would pass. A chord of parameter
// step dt lies within a b dt^2 / (8 s) of its ellipse (s the speed, at least
// b), so a step of sqrt(8 depth / a) keeps every chord within the depth.
void AddEllipse(std::vector<TPiece>& out, const TEllipse_Record& e, int element) {
  const double sweep = e.FullTurn ? 360 : e.EndDeg - e.StartDeg;
  const double a = std::max(std::fabs(e.MajorAxis), std::fabs(e.MinorAxis)) / 2;
  const double step = a > 0 ? std::sqrt(8 * kChordDepth / a) : 2 * std::numbers::pi;
  const double chords = std::ceil(DegToRad(std::fabs(sweep)) / step);
  const int n = chords >= 2 ? (chords <= kMaxChordsPerArc ? static_cast<int>(chords) : kMaxChordsPerArc)
                            : 2;
  AddChords(out, n, element, [&](int k, double& x, double& y) {
    Ellipse_PointAtAngle(x, y, e.MajorAxis, e.MinorAxis, e.RotationDeg,
                         e.StartDeg + sweep * k / n);
    x += e.Centre.X;
    y += e.Centre.Y;
  });
}

// Elements joined end to end, by a table of cells of the join distance.
class TJoins {
 public:
  explicit TJoins(int elements) : parent_(static_cast<size_t>(elements)) {
    std::iota(parent_.begin(), parent_.end(), 0);
  }
  void AddEnd(double x, double y, int element) { ends_.push_back({x, y, element}); }
  // Joins every two elements with ends nearer than `join`.
  void Join(double join) {
    std::unordered_map<long long, std::vector<int>> cells;
    auto cell = [join](double v) {
      return static_cast<long long>(std::floor(std::clamp(v / join, -1e9, 1e9)));
    };
    auto key = [](long long x, long long y) { return x * 2000003LL + y; };
    for (int i = 0; i < static_cast<int>(ends_.size()); ++i)
      cells[key(cell(ends_[i].x), cell(ends_[i].y))].push_back(i);
    for (const TEnd& e : ends_) {
      const long long cx = cell(e.x), cy = cell(e.y);
      for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
          auto it = cells.find(key(cx + dx, cy + dy));
          if (it == cells.end()) continue;
          for (int j : it->second)
            if (std::hypot(ends_[j].x - e.x, ends_[j].y - e.y) < join) Unite(e.element, ends_[j].element);
        }
    }
  }
  int Root(int i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Unite(int a, int b) { parent_[Root(a)] = Root(b); }

 private:
  struct TEnd {
    double x, y;
    int element;
  };
  std::vector<int> parent_;
  std::vector<TEnd> ends_;
};

// The loops a drawing's elements make, for counting panes and holes. Where
// more than two ends meet at one point (two panes touching at a corner, a
// hole touching its pane at a vertex), the elements are not one outline: a
// run of elements that leaves the point and comes back to it without passing
// another such point is a loop of its own. Runs that pass between two such
// points (a pane bridging the mouth of a U, panes in a ring each touching the
// next) are joined round the glass at each point: each loop then bounds glass
// that holds together, as panes that touch only at points are apart. Returns
// the loop of each element; `shared` gets, for each loop, whether it meets
// another loop at such a point.
// The ends of the open elements, 2 k and 2 k + 1 for element k, joined into
// points.
TJoins JoinedEnds(const std::vector<std::pair<TXY, TXY>>& ends, const std::vector<bool>& open,
                  double join) {
  const int elements = static_cast<int>(ends.size());
  TJoins points(2 * elements);
  for (int k = 0; k < elements; ++k)
    if (open[k]) {
      points.AddEnd(ends[k].first.X, ends[k].first.Y, 2 * k);
      points.AddEnd(ends[k].second.X, ends[k].second.Y, 2 * k + 1);
    }
  points.Join(join);
  return points;
}

// Whether a point lies in glass, told by a ray to the right crossing the
// pieces that span its height: the pieces are kept by horizontal bands, so
// that a drawing of many such points and many pieces is judged in time.
// Past kMaxLooks pieces looked at in all, the points left stay one outline
// each.
class TGlassRays {
 public:
  static constexpr double kMaxLooks = 2e8;
  explicit TGlassRays(const std::vector<TPiece>& pieces) : pieces_(pieces) {
    for (const TPiece& p : pieces)
      y0_ = std::min({y0_, p.y1, p.y2}), y1_ = std::max({y1_, p.y1, p.y2});
    const double root = std::sqrt(static_cast<double>(pieces.size()));
    bandCount_ = std::clamp(static_cast<long long>(root), 1LL, 4096LL);
    bandHeight_ = y1_ > y0_ ? (y1_ - y0_) / static_cast<double>(bandCount_) : 1;
  }
  // Whether (x, y) lies in glass, the pieces of the runs `closed` left out.
  bool At(double x, double y, const std::vector<int>& closed, TJoins& runs) {
    const std::vector<TPiece>& pieces = pieces_;
    if (bands_.empty()) {
      bands_.resize(static_cast<size_t>(bandCount_));
      for (size_t i = 0; i < pieces.size(); ++i) {
        const long long lo = BandOf(std::min(pieces[i].y1, pieces[i].y2));
        const long long hi = BandOf(std::max(pieces[i].y1, pieces[i].y2));
        if (hi - lo > kMaxBandsSpanned)
          tall_.push_back(i);
        else
          for (long long b = lo; b <= hi; ++b) bands_[static_cast<size_t>(b)].push_back(i);
      }
    }
    bool in = false;
    auto cross = [&](size_t i) {
      const TPiece& p = pieces[i];
      if ((p.y1 > y) == (p.y2 > y)) return;
      if (std::find(closed.begin(), closed.end(), runs.Root(p.element)) != closed.end()) return;
      if (p.x1 + (y - p.y1) / (p.y2 - p.y1) * (p.x2 - p.x1) > x) in = !in;
    };
    const std::vector<size_t>& band = bands_[static_cast<size_t>(BandOf(y))];
    looks += static_cast<double>(band.size() + tall_.size());
    for (size_t i : band) cross(i);
    for (size_t i : tall_) cross(i);
    return in;
  }
  double looks = 0;  // pieces looked at so far

 private:
  static constexpr long long kMaxBandsSpanned = 64;
  long long BandOf(double y) const {
    return std::clamp(static_cast<long long>(std::floor((y - y0_) / bandHeight_)), 0LL, bandCount_ - 1);
  }
  const std::vector<TPiece>& pieces_;
  double y0_ = 1e300, y1_ = -1e300;
  long long bandCount_ = 1;
  double bandHeight_ = 1;
  std::vector<std::vector<size_t>> bands_;
  std::vector<size_t> tall_;  // pieces spanning many bands, looked at for every ray
};

std::vector<int> LoopsOf(const std::vector<std::pair<TXY, TXY>>& ends, const std::vector<bool>& open,
                         const std::vector<TPiece>& pieces, double join, int& loops,
                         std::vector<bool>& shared) {
  const int elements = static_cast<int>(ends.size());
  TJoins points = JoinedEnds(ends, open, join);
  std::vector<int> endsAt(2 * elements, 0);
  for (int k = 0; k < elements; ++k)
    if (open[k]) ++endsAt[points.Root(2 * k)], ++endsAt[points.Root(2 * k + 1)];
  auto shares = [&](int end) { return endsAt[points.Root(end)] > 2; };
  // Runs: elements joined at points where two ends meet.
  TJoins runs(elements);
  std::vector<int> pointEnds;  // ends at shared points
  for (int end = 0; end < 2 * elements; ++end) {
    if (!open[end / 2]) continue;
    if (shares(end)) {
      pointEnds.push_back(end);
      continue;
    }
    const int root = points.Root(end);
    if (root != end && endsAt[root] == 2) runs.Unite(end / 2, root / 2);
  }
  // A run whose only two ends lie at one shared point, and none loose, is a loop there.
  std::unordered_map<int, std::vector<int>> runEnds;  // shared points of each run's ends
  std::unordered_map<int, int> looseEnds;
  for (int end = 0; end < 2 * elements; ++end)
    if (open[end / 2] && endsAt[points.Root(end)] == 1) ++looseEnds[runs.Root(end / 2)];
  for (int end : pointEnds) runEnds[runs.Root(end / 2)].push_back(points.Root(end));
  auto closedAt = [&](int run, int point) {
    const auto& at = runEnds[run];
    return looseEnds[run] == 0 && at.size() == 2 && at[0] == point && at[1] == point;
  };
  TJoins outlines = runs;
  std::unordered_map<int, std::vector<int>> through;  // by shared point: the ends of runs passing it
  std::unordered_map<int, std::vector<int>> closedRuns;  // by shared point: the runs closed there
  for (int end : pointEnds) {
    const int run = runs.Root(end / 2), point = points.Root(end);
    if (closedAt(run, point))
      closedRuns[point].push_back(run);
    else
      through[point].push_back(end);
  }
  // Each element's first and last piece: the directions its ends leave in.
  std::vector<size_t> firstPiece(elements, pieces.size()), lastPiece(elements, 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const int k = pieces[i].element;
    firstPiece[k] = std::min(firstPiece[k], i);
    lastPiece[k] = std::max(lastPiece[k], i);
  }
  TGlassRays rays(pieces);
  constexpr double kMaxLooks = TGlassRays::kMaxLooks;
  const double& looks = rays.looks;
  auto glassAt = [&](double x, double y, const std::vector<int>& closed) {
    return rays.At(x, y, closed, runs);
  };
  for (const auto& entry : through) {
    const int point = entry.first;
    const std::vector<int>& at = entry.second;
    auto uniteAll = [&] {
      for (int end : at) outlines.Unite(end / 2, at.front() / 2);
    };
    if (at.size() < 4 || at.size() % 2 != 0 || looks > kMaxLooks) {
      uniteAll();
      continue;
    }
    // The ends in turn round the point; between two neighbours lies glass or
    // not, in turn. Glass is told by the pieces around it (the loops closed
    // at this point left out, as they lie inside one gap between the ends).
    struct TLeaving {
      int end;
      double angle, length;
    };
    std::vector<TLeaving> leaving;
    double px = 0, py = 0;
    for (int end : at) {
      const int k = end / 2;
      if (firstPiece[k] >= pieces.size()) break;
      const TPiece& p = pieces[end % 2 == 0 ? firstPiece[k] : lastPiece[k]];
      const double x = end % 2 == 0 ? p.x1 : p.x2, y = end % 2 == 0 ? p.y1 : p.y2;
      const double tx = end % 2 == 0 ? p.x2 : p.x1, ty = end % 2 == 0 ? p.y2 : p.y1;
      px = x, py = y;
      leaving.push_back({end, std::atan2(ty - y, tx - x), std::hypot(tx - x, ty - y)});
    }
    if (leaving.size() != at.size()) {
      uniteAll();
      continue;
    }
    std::sort(leaving.begin(), leaving.end(),
              [](const TLeaving& a, const TLeaving& b) { return a.angle < b.angle; });
    // Close to the point, so that no hole or pane near it is taken for the gap.
    double reach = 100 * join;
    for (const TLeaving& l : leaving) reach = std::min(reach, l.length / 2);
    const std::vector<int>& closed = closedRuns[point];
    const size_t n = leaving.size();
    auto glassAfter = [&](size_t i) {
      const double from = leaving[i].angle, to = leaving[(i + 1) % n].angle;
      double gap = to - from;
      if (gap <= 0) gap += 2 * std::numbers::pi;
      const double mid = from + gap / 2;
      return glassAt(px + reach * std::cos(mid), py + reach * std::sin(mid), closed);
    };
    const bool first = glassAfter(0);
    // Glass and gaps must take turns; otherwise the point is left one outline.
    if (reach <= join || first == glassAfter(1)) {
      uniteAll();
      continue;
    }
    for (size_t i = first ? 0 : 1; i < n; i += 2)
      outlines.Unite(leaving[i].end / 2, leaving[(i + 1) % n].end / 2);
  }
  std::vector<int> loopOf(elements, -1), byRoot(elements, -1);
  loops = 0;
  for (int k = 0; k < elements; ++k) {
    const int root = outlines.Root(k);
    if (byRoot[root] < 0) byRoot[root] = loops++;
    loopOf[k] = byRoot[root];
  }
  shared.assign(loops, false);
  std::unordered_map<int, std::vector<int>> loopsAt;  // by shared point
  for (int end : pointEnds) loopsAt[points.Root(end)].push_back(loopOf[end / 2]);
  for (const auto& point : loopsAt) {
    const std::vector<int>& at = point.second;
    if (std::any_of(at.begin(), at.end(), [&at](int l) { return l != at.front(); }))
      for (int l : at) shared[l] = true;
  }
  return loopOf;
}

// The nearest and farthest distance of an element's points from a point.
struct TReach {
  double lo = 1e300, hi = -1;
  void Add(double d) {
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
};

void AddSegmentReach(TReach& r, double px, double py, const TPiece& s) {
  bool inside = false;
  r.Add(InnerDistance(px, py, s, inside, 0));
  r.Add(std::hypot(px - s.x1, py - s.y1));
  r.Add(std::hypot(px - s.x2, py - s.y2));
}

TReach ArcReach(double px, double py, const TCircle_Arc_Record& a) {
  double from = a.StartDeg, to = a.EndDeg;
  if (to < from) std::swap(from, to);
  if (to - from > 360) to = from + 360;
  const double f = DegToRad(from), sweep = DegToRad(to - from);
  TReach r;
  auto at = [&](double t) {
    r.Add(std::hypot(a.Centre.X + a.Radius * std::cos(t) - px, a.Centre.Y + a.Radius * std::sin(t) - py));
  };
  at(f);
  at(f + sweep);
  // The points of its circle nearest to and farthest from the point, where the arc holds them.
  const double towards = std::atan2(py - a.Centre.Y, px - a.Centre.X);
  for (double t : {towards, towards + std::numbers::pi})
    if (Turn(f, t) <= sweep) at(t);
  return r;
}

TReach EllipseReach(double px, double py, const TEllipse_Record& e) {
  const double sweep = e.FullTurn ? 360 : e.EndDeg - e.StartDeg;
  const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / 360 * kEllipseChords)), 2,
                           kEllipseChords);
  auto dist = [&](double k) {
    double x = 0, y = 0;
    Ellipse_PointAtAngle(x, y, e.MajorAxis, e.MinorAxis, e.RotationDeg, e.StartDeg + sweep * k / n);
    return std::hypot(x + e.Centre.X - px, y + e.Centre.Y - py);
  };
  int kLo = 0, kHi = 0;
  double dLo = 1e300, dHi = -1;
  for (int k = 0; k <= n; ++k) {
    const double d = dist(k);
    if (d < dLo) dLo = d, kLo = k;
    if (d > dHi) dHi = d, kHi = k;
  }
  // Between the samples the nearest and farthest points are sought closer.
  auto refine = [&](int k, double sign) {
    double a = std::max(0, k - 1), b = std::min(n, k + 1);
    for (int i = 0; i < 60; ++i) {
      const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
      if (sign * dist(m1) < sign * dist(m2))
        b = m2;
      else
        a = m1;
    }
    return dist((a + b) / 2);
  };
  TReach r;
  r.Add(dLo);
  r.Add(dHi);
  r.Add(refine(kLo, 1));
  r.Add(refine(kHi, -1));
  return r;
}

// How a circle meets another element, by their exact geometry: crossing where
// the element has points inside the circle and outside it, each farther than
// the touch distance from it; touching where it comes within that distance
// without crossing (a circle tangent to an edge, wherever its chords fall).
TMeet CircleMeets(const TCircle_Record& c, const TElement& other, const std::vector<TPiece>& pieces,
                  double join) {
  const double px = c.Centre.X, py = c.Centre.Y;
  TReach r;
  switch (other.kind) {
    case TElement::Circle: {
      const double d = std::hypot(other.circle->Centre.X - px, other.circle->Centre.Y - py);
      r.Add(std::fabs(d - other.circle->Radius));
      r.Add(d + other.circle->Radius);
      break;
    }
    case TElement::Arc: r = ArcReach(px, py, *other.arc); break;
    case TElement::Ellipse: r = EllipseReach(px, py, *other.ellipse); break;
    default:
      for (size_t k = other.first; k < other.first + other.count; ++k)
        AddSegmentReach(r, px, py, pieces[k]);
  }
  if (r.hi < 0) return TMeet::None;
  const double tol = TouchDistance(join);
  if (r.lo < c.Radius - tol && r.hi > c.Radius + tol) return TMeet::Cross;
  if (r.lo <= c.Radius + tol && r.hi >= c.Radius - tol) return TMeet::Touch;
  return TMeet::None;
}

// Whether two arcs lie on one circle over a stretch longer than the join
// distance: the outline runs back over itself there (a spur of no width).
bool ArcsOverlap(const TCircle_Arc_Record& a, const TCircle_Arc_Record& b, double join) {
  const double tol = TouchDistance(join);
  if (std::fabs(a.Radius - b.Radius) + std::hypot(a.Centre.X - b.Centre.X, a.Centre.Y - b.Centre.Y) >
      tol)
    return false;
  auto span = [](const TCircle_Arc_Record& r, double& from, double& sweep) {
    double f = r.StartDeg, t = r.EndDeg;
    if (t < f) std::swap(f, t);
    if (t - f > 360) t = f + 360;
    from = DegToRad(f);
    sweep = DegToRad(t - f);
  };
  double fa = 0, sa = 0, fb = 0, sb = 0;
  span(a, fa, sa);
  span(b, fb, sb);
  // The shared turn, b's start taken one turn either way.
  double shared = 0;
  const double start = fa + Turn(fa, fb);  // b's start at or after a's
  for (double s : {start - 2 * std::numbers::pi, start}) {
    const double lo = std::max(fa, s), hi = std::min(fa + sa, s + sb);
    shared = std::max(shared, hi - lo);
  }
  return shared * a.Radius > join;
}

// Crossings of a ray from (x, y) to the right with the pieces: odd when the
// point lies inside the outline they make.
bool Inside(double x, double y, const std::vector<TPiece>& pieces) {
  bool in = false;
  for (const TPiece& p : pieces) {
    if ((p.y1 > y) == (p.y2 > y)) continue;
    const double cx = p.x1 + (y - p.y1) / (p.y2 - p.y1) * (p.x2 - p.x1);
    if (cx > x) in = !in;
  }
  return in;
}

// Whether the point lies in an area closed by pieces that enclose several
// areas side by side (panes drawn with a side in common): parity would count
// each common side crossed, so the point is inside where no ray along the axes
// leaves without crossing a piece.
bool InsideSharing(double x, double y, const std::vector<TPiece>& pieces) {
  bool right = false, left = false, up = false, down = false;
  for (const TPiece& p : pieces) {
    if ((p.y1 > y) != (p.y2 > y)) {
      const double cx = p.x1 + (y - p.y1) / (p.y2 - p.y1) * (p.x2 - p.x1);
      (cx > x ? right : left) = true;
    }
    if ((p.x1 > x) != (p.x2 > x)) {
      const double cy = p.y1 + (x - p.x1) / (p.x2 - p.x1) * (p.y2 - p.y1);
      (cy > y ? up : down) = true;
    }
  }
  return right && left && up && down;
}

}  // namespace

namespace {

// The pieces of the outline's lines, element k for line k; lines shorter than
// `join` have none.
std::vector<TPiece> LinePieces(const TBrimlight_Shape& o, double join) {
  std::vector<TPiece> pieces;
  int element = 0;
  for (const TLine_Record& l : o.Lines) {
    if (!Near(l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y, join))
      pieces.push_back({l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y, element});
    ++element;
  }
  return pieces;
}

}  // namespace

bool Outline_Crosses(const TBrimlight_Shape& o) {
  std::vector<TPiece> pieces = LinePieces(o, kJoin);
  int element = static_cast<int>(o.Lines.size());
  for (const TCircle_Arc_Record& a : o.Arcs) AddArc(pieces, a, element++);
  bool crosses = false;
  ForEachMeeting(pieces, kJoin, false, [&](const TPiece&, const TPiece&, TMeet m) {
    if (m == TMeet::Stub) return true;  // a designed outline's joins are exact
    crosses = true;
    return false;
  });
  return crosses;
}

bool Outline_SidesCrossOver(const TBrimlight_Shape& o, double join, double slip) {
  const std::vector<TPiece> pieces = LinePieces(o, join);
  bool crosses = false;
  ForEachMeeting(pieces, join, false, [&](const TPiece& a, const TPiece& b, TMeet m) {
    if (m != TMeet::Cross) return true;
    const double d3 = Cross(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
    const double d4 = Cross(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
    const double t = d3 / (d3 - d4);
    const double x = a.x1 + t * (a.x2 - a.x1), y = a.y1 + t * (a.y2 - a.y1);
    auto fromEnds = [x, y](const TPiece& p) {
      return std::min(std::hypot(x - p.x1, y - p.y1), std::hypot(x - p.x2, y - p.y2));
    };
    crosses = fromEnds(a) > slip && fromEnds(b) > slip;
    return !crosses;
  });
  return crosses;
}

namespace {

// The pieces of every element of a drawing, and the elements.
struct TDrawingPieces {
  std::vector<TPiece> pieces;
  std::vector<TElement> elements;
  std::vector<std::pair<TXY, TXY>> ends;  // of each element; closed ones have none
  std::vector<bool> open;
};

TDrawingPieces PiecesOf(const TBrimlight_Shape& o) {
  TDrawingPieces d;
  auto& pieces = d.pieces;
  // Room for the lines' and arcs' pieces at once: a drawing of many arcs has
  // hundreds of thousands, and a list grown piece by piece copies them over
  // and over.
  {
    size_t n = o.Lines.size();
    for (const TCircle_Arc_Record& a : o.Arcs) n += static_cast<size_t>(ArcChords(a));
    pieces.reserve(n);
  }
  auto element = [&](TElement e, bool hasEnds, TXY a, TXY b) {
    d.ends.push_back({a, b});
    d.open.push_back(hasEnds);
    e.first = pieces.size();
    d.elements.push_back(e);
    return static_cast<int>(d.ends.size()) - 1;
  };
  auto done = [&](int k) { d.elements[k].count = pieces.size() - d.elements[k].first; };
  for (const TLine_Record& l : o.Lines) {
    const TXY a{l.StartPoint.X, l.StartPoint.Y}, b{l.EndPoint.X, l.EndPoint.Y};
    const int k = element({TElement::Line, l.Id}, true, a, b);
    if (!Near(a.X, a.Y, b.X, b.Y, kJoin)) pieces.push_back({a.X, a.Y, b.X, b.Y, k});
    done(k);
  }
  for (const TCircle_Arc_Record& a : o.Arcs) {
    TElement e{TElement::Arc, a.Id};
    e.arc = &a;
    const int k = element(e, true, {}, {});
    const size_t first = pieces.size();
    AddArc(pieces, a, k);
    d.ends[k] = {{pieces[first].x1, pieces[first].y1}, {pieces.back().x2, pieces.back().y2}};
    done(k);
  }
  for (const TCircle_Record& c : o.Circles) {
    TCircle_Arc_Record a;
    a.Centre = c.Centre;
    a.Radius = c.Radius;
    a.StartDeg = 0;
    a.EndDeg = 360;
    TElement e{TElement::Circle, c.Id};
    e.circle = &c;
    const int k = element(e, false, {}, {});
    const size_t first = pieces.size();
    AddArc(pieces, a, k);
    for (size_t i = first; i < pieces.size(); ++i) pieces[i].round = true;
    done(k);
  }
  for (const TEllipse_Record& el : o.Ellipses) {
    TElement e{TElement::Ellipse, el.Id};
    e.ellipse = &el;
    const int k = element(e, !el.FullTurn, {}, {});
    const size_t first = pieces.size();
    AddEllipse(pieces, el, k);
    d.ends[k] = {{pieces[first].x1, pieces[first].y1}, {pieces.back().x2, pieces.back().y2}};
    done(k);
  }
  // The curves of a drawing many metres long are followed by a coarser step,
  // so that judging them never holds more than kMaxCurvePieces pieces.
  double chords = 0;
  for (const TSpline_Record& sp : o.Splines)
    for (size_t i = 1; i < sp.FitPoints.Points.size(); ++i)
      chords += std::hypot(sp.FitPoints.Points[i].X - sp.FitPoints.Points[i - 1].X,
                           sp.FitPoints.Points[i].Y - sp.FitPoints.Points[i - 1].Y);
  const double step =
      std::isfinite(chords) ? std::max(kCurveStep, chords / kMaxCurvePieces) : kCurveStep;
  for (const TSpline_Record& sp : o.Splines) {
    const auto& fit = sp.FitPoints.Points;
    if (fit.size() < 2) continue;
    // The run the curve is drawn and cut along; a curve that gives none is
    // judged by the lines between its points.
    TPointRun run;
    Spline_Flatten(fit, run, step);
    const auto& p = run.size() >= 2 ? run : fit;
    const int k = element({TElement::Curve, sp.Id}, true, {p.front().X, p.front().Y},
                          {p.back().X, p.back().Y});
    std::set<std::pair<double, double>> typed;
    for (const TPoint_Record& f : fit) typed.insert({f.X, f.Y});
    // A step of the run shorter than the touch distance (the last sample of
    // an interval falling a rounding short of its end) has no direction of
    // its own: its ends are one point, and the run's end stays its end, so
    // that the piece reaching it is the one the curve's join is judged by.
    std::vector<size_t> kept{0};
    for (size_t i = 1; i < p.size(); ++i) {
      const TPoint_Record& last = p[kept.back()];
      if (!Near(p[i].X, p[i].Y, last.X, last.Y, TouchDistance(kJoin)))
        kept.push_back(i);
      else if (i + 1 == p.size() && kept.size() > 1)
        kept.back() = i;
    }
    int along = 0;
    for (size_t j = 1; j < kept.size(); ++j) {
      const TPoint_Record &a = p[kept[j - 1]], &b = p[kept[j]];
      TPiece piece{a.X, a.Y, b.X, b.Y, k, along++};
      piece.between = !typed.contains({a.X, a.Y});
      pieces.push_back(piece);
    }
    done(k);
  }
  return d;
}

}  // namespace

namespace {

// Every element of the drawing in the order of its ids: one list.
std::vector<std::vector<size_t>> AllInIdOrder(const std::vector<TElement>& els) {
  std::vector<size_t> order(els.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return els[a].id < els[b].id; });
  return {order};
}

}  // namespace

bool Outline_CrossesAtAPoint(const TBrimlight_Shape& o, double join,
                             const std::vector<std::vector<int>>& inOrder) {
  const TDrawingPieces d = PiecesOf(o);
  std::unordered_map<int, size_t> byId;
  for (size_t e = 0; e < d.elements.size(); ++e) byId.emplace(d.elements[e].id, e);
  std::vector<std::vector<size_t>> lists;
  for (const std::vector<int>& ids : inOrder) {
    std::vector<size_t>& list = lists.emplace_back();
    for (int id : ids)
      if (auto it = byId.find(id); it != byId.end()) list.push_back(it->second);
  }
  return CrossesAtSharedPoints(d.pieces, d.elements, join, lists);
}

namespace {

// The areas of one outline whose sides enclose several (panes drawn with a
// side in common) that are glass by the even-odd rule over `read`, the pieces
// of the drawing as read: its faces are walked round, each kept on the left of
// its sides, and a point just inside each is judged. -1 when the faces cannot
// be told apart that way: the walk does not find `areas` of them, or an area
// along the outside comes out empty, as where a common side is drawn once.
// An area no wider than `join` (two panes drawn a hair apart or a hair over
// each other, their corners joined) is the gap between two sides, no glass;
// so is one along the outside no wider than kSlipWidth that the rule finds
// empty (the strip two panes drawn a little over each other both cover).
// `empty` gets the sides of each area that is no glass (the square a ring of
// panes closes in).
// Panes are cut no narrower than this: a narrower area between the sides of
// two panes is a slip of the drawing.
constexpr double kSlipWidth = 1.0;

int GlassAreas(const std::vector<TPiece>& pieces, const std::vector<TElement>& els,
               const std::vector<int>& members, TJoins& corners, int areas,
               const std::vector<TPiece>& read, double join,
               std::vector<std::vector<TPiece>>& empty) {
  // Half-edges 2 i and 2 i + 1: member i along its pieces and back.
  const size_t n = members.size();
  std::vector<int> from(2 * n), to(2 * n);
  std::vector<double> angle(2 * n);
  // Each corner's place: the first end met there. Sides leave a corner in
  // the direction from that place, so that two sides leaving ends a hair
  // apart in one direction (panes drawn a hair apart) keep their order
  // across it rather than tying.
  std::unordered_map<int, TXY> at;
  for (size_t i = 0; i < n; ++i) {
    const TElement& e = els[static_cast<size_t>(members[i])];
    const TPiece& a = pieces[e.first];
    const TPiece& b = pieces[e.first + e.count - 1];
    from[2 * i] = to[2 * i + 1] = corners.Root(2 * members[i]);
    to[2 * i] = from[2 * i + 1] = corners.Root(2 * members[i] + 1);
    const TXY& p = at.try_emplace(from[2 * i], TXY{a.x1, a.y1}).first->second;
    const TXY& q = at.try_emplace(to[2 * i], TXY{b.x2, b.y2}).first->second;
    angle[2 * i] = std::atan2(a.y2 - p.Y, a.x2 - p.X);
    angle[2 * i + 1] = std::atan2(b.y1 - q.Y, b.x1 - q.X);
  }
  // The half-edges leaving each corner, anticlockwise.
  std::unordered_map<int, std::vector<size_t>> leaving;
  for (size_t h = 0; h < 2 * n; ++h) leaving[from[h]].push_back(h);
  std::vector<size_t> place(2 * n);
  for (auto& [corner, list] : leaving) {
    std::sort(list.begin(), list.end(), [&](size_t a, size_t b) { return angle[a] < angle[b]; });
    for (size_t i = 0; i < list.size(); ++i) place[list[i]] = i;
  }
  // The next half-edge round the face on the left: at the corner reached,
  // the one leaving next clockwise from the way back.
  auto next = [&](size_t h) {
    const std::vector<size_t>& list = leaving[to[h]];
    return list[(place[h ^ 1] + list.size() - 1) % list.size()];
  };
  auto points = [&](size_t h, std::vector<TXY>& out) {
    const TElement& e = els[static_cast<size_t>(members[h / 2])];
    for (size_t k = 0; k < e.count; ++k) {
      const TPiece& p = pieces[h % 2 == 0 ? e.first + k : e.first + e.count - 1 - k];
      out.push_back(h % 2 == 0 ? TXY{p.x1, p.y1} : TXY{p.x2, p.y2});
    }
  };
  std::vector<int> faceOf(2 * n, -1);
  std::vector<std::vector<size_t>> faces;
  std::vector<double> faceArea, faceWidth;
  for (size_t start = 0; start < 2 * n; ++start) {
    if (faceOf[start] >= 0) continue;
    const int face = static_cast<int>(faces.size());
    faces.emplace_back();
    size_t h = start;
    do {
      if (faceOf[h] >= 0 || faces.back().size() > 2 * n) return -1;
      faceOf[h] = face;
      faces.back().push_back(h);
      h = next(h);
    } while (h != start);
    std::vector<TXY> ring;
    for (size_t e : faces.back()) points(e, ring);
    double area = 0, perimeter = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
      const TXY &a = ring[i], &b = ring[(i + 1) % ring.size()];
      area += a.X * b.Y - b.X * a.Y;
      perimeter += std::hypot(b.X - a.X, b.Y - a.Y);
    }
    faceArea.push_back(area / 2);
    // Twice the area over the way round: the width of a long thin area.
    faceWidth.push_back(perimeter > 0 ? std::fabs(area) / perimeter : 0);
  }
  // The outside is the one face walked clockwise; the others are the areas.
  std::vector<bool> sliver(faces.size());
  int bounded = 0, slivers = 0;
  for (size_t f = 0; f < faces.size(); ++f) {
    sliver[f] = faceWidth[f] <= join;
    bounded += faceArea[f] > 0 && !sliver[f];
    slivers += sliver[f];
  }
  if (bounded + slivers != areas || static_cast<int>(faces.size()) != areas + 1) return -1;
  int glass = 0;
  for (size_t f = 0; f < faces.size(); ++f) {
    if (!(faceArea[f] > 0) || sliver[f]) continue;
    std::vector<TXY> ring;
    for (size_t e : faces[f]) points(e, ring);
    std::vector<TPiece> sides;
    for (size_t i = 0; i < ring.size(); ++i)
      sides.push_back({ring[i].X, ring[i].Y, ring[(i + 1) % ring.size()].X,
                       ring[(i + 1) % ring.size()].Y, 0});
    // A point just left of the middle of its longest side, inside the area.
    size_t longest = 0;
    for (size_t i = 1; i < sides.size(); ++i)
      if (std::hypot(sides[i].x2 - sides[i].x1, sides[i].y2 - sides[i].y1) >
          std::hypot(sides[longest].x2 - sides[longest].x1, sides[longest].y2 - sides[longest].y1))
        longest = i;
    const TPiece& s = sides[longest];
    const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    if (!(length > 0)) return -1;
    bool found = false;
    double x = 0, y = 0;
    for (double step = std::min(1.0, length / 4); step > 1e-4 && !found; step /= 4) {
      x = (s.x1 + s.x2) / 2 - (s.y2 - s.y1) / length * step;
      y = (s.y1 + s.y2) / 2 + (s.x2 - s.x1) / length * step;
      found = Inside(x, y, sides);
    }
    if (!found) return -1;
    const bool isGlass = Inside(x, y, read);
    // An area along the outside is glass, or the rule says nothing here;
    // but a strip narrower than any pane that the rule finds empty is the
    // slip of a drawing whose panes overlap a little, not a third pane.
    bool outside = false;
    for (size_t e : faces[f]) outside = outside || !(faceArea[static_cast<size_t>(faceOf[e ^ 1])] > 0);
    if (outside && !isGlass && faceWidth[f] > kSlipWidth) return -1;
    glass += isGlass;
    if (!isGlass) empty.push_back(std::move(sides));
  }
  return glass;
}

// The areas each loop encloses where it encloses more than one (`areas`),
// those of them that are no glass (`emptyAreas`), and the further panes so made.
void CountSharedEdgePanes(const TDrawingPieces& d, const std::vector<bool>& hasEnds,
                          const std::vector<int>& loopOf, int loops, double join,
                          const TBrimlight_Shape* asRead, std::vector<int>& areas,
                          std::vector<std::vector<std::vector<TPiece>>>& emptyAreas,
                          TOutlineMeeting& out) {
  const std::vector<TPiece>& pieces = d.pieces;
  const auto& ends = d.ends;
  const auto& els = d.elements;
  const int elements = static_cast<int>(ends.size());
  // An outline whose elements enclose more than one area (two panes drawn
  // with a side in common, the common side read once): by Euler's formula,
  // its sides less its corners plus one.
  TJoins corners = JoinedEnds(ends, hasEnds, join);
  std::vector<int> sides(loops, 0);
  std::vector<std::set<int>> points(loops);
  areas.assign(loops, 1);
  for (int k = 0; k < elements; ++k) {
    if (!hasEnds[k] || loopOf[k] < 0) continue;
    const int a = corners.Root(2 * k), b = corners.Root(2 * k + 1);
    if (a == b) continue;  // an element closed on itself encloses its own area
    ++sides[loopOf[k]];
    points[loopOf[k]].insert(a);
    points[loopOf[k]].insert(b);
  }
  std::vector<TPiece> read;
  emptyAreas.resize(static_cast<size_t>(loops));
  for (int l = 0; l < loops; ++l) {
    areas[l] = sides[l] - static_cast<int>(points[l].size()) + 1;
    if (areas[l] <= 1) continue;
    int glass = -1;
    // Each area is judged by a ray over the whole drawing: a drawing of
    // many areas (a mesh of lines) keeps the count its sides give.
    constexpr double kMaxRayWork = 5e7;
    if (asRead && read.empty()) read = PiecesOf(*asRead).pieces;
    if (asRead && static_cast<double>(areas[l]) * static_cast<double>(read.size()) <= kMaxRayWork) {
      std::vector<int> members;
      for (int k = 0; k < elements; ++k)
        if (hasEnds[k] && loopOf[k] == l && corners.Root(2 * k) != corners.Root(2 * k + 1))
          members.push_back(k);
      glass = GlassAreas(pieces, els, members, corners, areas[l], read, join, emptyAreas[l]);
      if (glass < 0) emptyAreas[l].clear();
    }
    out.SharedEdgePanes += (glass >= 0 ? glass : areas[l]) - 1;
  }
}

// Arcs of one circle running over each other, each pair told to `met`;
// false when `met` stops the judging.
template <class TMet>
bool ArcsOfOneCircleMet(const std::vector<TElement>& els, double join, TMet& met) {
  const int elements = static_cast<int>(els.size());
  std::vector<int> arcs;
  for (int k = 0; k < elements; ++k)
    if (els[k].kind == TElement::Arc) arcs.push_back(k);
  std::sort(arcs.begin(), arcs.end(),
            [&](int a, int b) { return els[a].arc->Radius < els[b].arc->Radius; });
  for (size_t i = 0; i < arcs.size(); ++i)
    for (size_t j = i + 1; j < arcs.size() &&
                           els[arcs[j]].arc->Radius - els[arcs[i]].arc->Radius <= TouchDistance(join);
         ++j)
      if (ArcsOverlap(*els[arcs[i]].arc, *els[arcs[j]].arc, join) &&
          !met(arcs[i], arcs[j], TMeet::Touch))
        return false;
  return true;
}

// Circles against every other element, by their geometry, each meeting told
// to `met`; false when `met` stops the judging.
template <class TMet>
bool CirclesMet(const std::vector<TPiece>& pieces, const std::vector<TElement>& els, double join,
                TMet& met) {
  const int elements = static_cast<int>(els.size());
  struct TBox {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  };
  std::vector<TBox> boxes(elements);
  for (const TPiece& p : pieces) {
    TBox& b = boxes[p.element];
    b.x0 = std::min({b.x0, p.x1, p.x2});
    b.x1 = std::max({b.x1, p.x1, p.x2});
    b.y0 = std::min({b.y0, p.y1, p.y2});
    b.y1 = std::max({b.y1, p.y1, p.y2});
  }
  for (int c = 0; c < elements; ++c) {
    if (els[c].kind != TElement::Circle) continue;
    const TCircle_Record& circle = *els[c].circle;
    // Chords lie inside their curves: boxes are widened by more than any sag.
    const double reach = circle.Radius + 1;
    for (int e = 0; e < elements; ++e) {
      if (e == c || (els[e].kind == TElement::Circle && e < c)) continue;
      const TBox& b = boxes[e];
      if (b.x0 - 1 > circle.Centre.X + reach || b.x1 + 1 < circle.Centre.X - reach ||
          b.y0 - 1 > circle.Centre.Y + reach || b.y1 + 1 < circle.Centre.Y - reach)
        continue;
      if (!met(c, e, CircleMeets(circle, els[e], pieces, join))) return false;
    }
  }
  return true;
}

// How the loops lie in each other: the outer outlines, the holes that touch
// an outline and the islands.
void CountNesting(const std::vector<TPiece>& pieces, const std::vector<int>& loopOf, int loops,
                  const std::vector<int>& areas,
                  const std::vector<std::vector<std::vector<TPiece>>>& emptyAreas,
                  const std::vector<bool>& touching, double join, TOutlineMeeting& out) {
  // Which outline lies inside which: by a point of it away from the other.
  std::vector<std::vector<TPiece>> byOutline(loops);
  for (const TPiece& p : pieces) byOutline[loopOf[p.element]].push_back(p);
  struct TBox {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  };
  std::vector<TBox> box(loops);
  for (const TPiece& p : pieces) {
    TBox& b = box[loopOf[p.element]];
    b.x0 = std::min({b.x0, p.x1, p.x2});
    b.x1 = std::max({b.x1, p.x1, p.x2});
    b.y0 = std::min({b.y0, p.y1, p.y2});
    b.y1 = std::max({b.y1, p.y1, p.y2});
  }
  // How many outlines of b lie around a: 1 inside b, 2 inside an area b
  // closes in that is no glass (inside b and its hole), else 0.
  auto inside = [&](int a, int b) {
    const TBox &pa = box[a], &pb = box[b];
    if (pa.x0 < pb.x0 - join || pa.x1 > pb.x1 + join || pa.y0 < pb.y0 - join ||
        pa.y1 > pb.y1 + join)
      return 0;
    // The middle of a piece of a that lies off b's pieces (a touching outline
    // shares points with b).
    const auto& own = byOutline[a];
    const size_t step = std::max<size_t>(1, own.size() / 8);
    for (size_t i = 0; i < own.size(); i += step) {
      const double x = (own[i].x1 + own[i].x2) / 2, y = (own[i].y1 + own[i].y2) / 2;
      bool near = false;
      for (const TPiece& q : byOutline[b]) {
        bool in = false;
        if (InnerDistance(x, y, q, in, 0) <= join) {
          near = true;
          break;
        }
      }
      if (near) continue;
      if (!(b < static_cast<int>(areas.size()) && areas[b] > 1)) return Inside(x, y, byOutline[b]) ? 1 : 0;
      if (!InsideSharing(x, y, byOutline[b])) return 0;
      // Inside an area of b that is no glass, it lies in b's hole as well.
      for (const std::vector<TPiece>& gap : emptyAreas[static_cast<size_t>(b)])
        if (Inside(x, y, gap)) return 2;
      return 1;
    }
    return 0;
  };
  for (int a = 0; a < loops; ++a) {
    if (byOutline[a].empty()) continue;
    // Outlines around it: none for a pane, one for a hole, two for an island
    // inside a hole (glass again), and so on.
    int around = 0;
    for (int b = 0; b < loops; ++b)
      if (b != a && !byOutline[b].empty()) around += inside(a, b);
    if (around == 0)
      ++out.OuterOutlines;
    else if (around % 2 == 0)
      ++out.Islands;
    else if (touching[a])
      ++out.TouchingHoles;
  }
}

}  // namespace

TOutlineMeeting Outline_Meeting(const TBrimlight_Shape& o, double join, bool asDrawn,
                                const TBrimlight_Shape* asRead) {
  const TDrawingPieces d = PiecesOf(o);
  const std::vector<TPiece>& pieces = d.pieces;
  const auto& ends = d.ends;
  const auto& open = d.open;
  const auto& els = d.elements;
  // Elements into outlines.
  const int elements = static_cast<int>(ends.size());
  TJoins joins(elements);
  for (int k = 0; k < elements; ++k)
    if (open[k]) {
      joins.AddEnd(ends[k].first.X, ends[k].first.Y, k);
      joins.AddEnd(ends[k].second.X, ends[k].second.Y, k);
    }
  joins.Join(join);
  std::vector<int> outlineOf(elements, -1);
  int outlines = 0;
  for (int k = 0; k < elements; ++k) {
    const int root = joins.Root(k);
    if (outlineOf[root] < 0) outlineOf[root] = outlines++;
    outlineOf[k] = outlineOf[root];
  }
  TOutlineMeeting out;
  // An outline that touches itself crosses; loops of one outline that share
  // only a point are counted as the panes and holes they are.
  int loops = 0;
  std::vector<bool> touching;
  // An element of no length (a line drawn as a point) ends nowhere: it would
  // make a plain corner a point shared by three or four ends.
  std::vector<bool> hasEnds(open);
  for (int k = 0; k < elements; ++k) hasEnds[k] = open[k] && els[k].count > 0;
  const std::vector<int> loopOf = LoopsOf(ends, hasEnds, pieces, join, loops, touching);
  // The areas each outline encloses, and those of them that are no glass.
  std::vector<int> areas;
  std::vector<std::vector<std::vector<TPiece>>> emptyAreas;
  CountSharedEdgePanes(d, hasEnds, loopOf, loops, join, asRead, areas, emptyAreas, out);
  // Whether judging goes on after two elements met so.
  auto met = [&](int ea, int eb, TMeet m) {
    if (m == TMeet::None) return true;
    if (m == TMeet::Stub) {
      ++out.Stubs;
      return true;
    }
    const int oa = outlineOf[ea], ob = outlineOf[eb];
    if (m == TMeet::Cross || oa == ob) {
      out.Crossing = true;
      return false;
    }
    touching[loopOf[ea]] = touching[loopOf[eb]] = true;
    return true;
  };
  ForEachMeeting(pieces, join, true, [&](const TPiece& a, const TPiece& b, TMeet m) {
    return met(a.element, b.element, m);
  });
  if (out.Crossing) return out;
  // Arcs of one circle running over each other.
  if (!ArcsOfOneCircleMet(els, join, met)) return out;
  // Circles against every other element, by their geometry.
  if (!CirclesMet(pieces, els, join, met)) return out;
  // Passes of the outline through one point.
  if (CrossesAtSharedPoints(pieces, els, join,
                            asDrawn ? AllInIdOrder(els) : std::vector<std::vector<size_t>>{})) {
    out.Crossing = true;
    return out;
  }
  CountNesting(pieces, loopOf, loops, areas, emptyAreas, touching, join, out);
  return out;
}

int Curve_StrayStretch(const std::vector<TPoint_Record>& fit) {
  if (fit.size() < 2) return -1;
  TPointRun run;
  Spline_Flatten(fit, run, kCurveStep);
  const size_t n = fit.size();
  // Points that give no run at all (one typed twice in a row, or a way that
  // turns straight back on itself) leave the whole curve uncut: named at the
  // first point typed again, or else at the first stretch.
  if (run.size() < 2) {
    for (size_t k = 0; k + 1 < n; ++k)
      if (fit[k].X == fit[k + 1].X && fit[k].Y == fit[k + 1].Y) return static_cast<int>(k);
    return 0;
  }
  return Spline_StrayStretch(fit, run);
}

std::string Outline_StrayCurveMessage(const TBrimlight_Shape& o) {
  for (const TSpline_Record& sp : o.Splines) {
    const auto& fit = sp.FitPoints.Points;
    const int k = Curve_StrayStretch(fit);
    if (k < 0) continue;
    std::string text(kMsgCurveStrays);
    const std::string values[4] = {FloatToText(fit[k].X), FloatToText(fit[k].Y),
                                   FloatToText(fit[k + 1].X), FloatToText(fit[k + 1].Y)};
    for (int i = 0; i < 4; ++i) {
      const std::string mark = "{" + std::to_string(i + 1) + "}";
      text.replace(text.find(mark), mark.size(), values[i]);
    }
    return text;
  }
  return {};
}

}  // namespace vetrix
