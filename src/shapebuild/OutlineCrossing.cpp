#include "shapebuild/OutlineCrossing.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {

struct TPiece {
  double x1, y1, x2, y2;
  int element;
  // The piece's place along a free curve, which may cross itself; -1 for a
  // piece of any other element (a line, an arc, a circle or an ellipse cannot):
  // pieces of one element count against each other only as pieces of a curve
  // that are not next to each other.
  int along = -1;
};

// Whether two pieces are compared: pieces of different elements always,
// pieces of one free curve when they do not follow each other.
bool Compared(const TPiece& a, const TPiece& b) {
  if (a.element != b.element) return true;
  return a.along >= 0 && b.along >= 0 && std::abs(a.along - b.along) > 1;
}

// Arcs are followed by chords that stay within this distance of the arc.
constexpr double kChordDepth = 0.001;
constexpr int kMaxChordsPerArc = 4096;
// Ends of a designed outline closer than this are joined.
constexpr double kJoin = 1e-3;
// Points an ellipse is followed by at most per turn.
constexpr int kEllipseChords = 720;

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

void AddArc(std::vector<TPiece>& out, const TCircle_Arc_Record& a, int element) {
  double from = a.StartDeg, to = a.EndDeg;
  if (to < from) std::swap(from, to);
  if (to - from > 360) to = from + 360;
  const double sweep = DegToRad(to - from);
  double step = a.Radius > kChordDepth ? 2 * std::acos(1 - kChordDepth / a.Radius) : sweep;
  int n = static_cast<int>(std::ceil(sweep / std::max(step, 1e-12)));
  n = std::clamp(n, 2, kMaxChordsPerArc);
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

enum class TMeet { None, Touch, Cross };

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
TMeet Meet(const std::vector<TPiece>& pieces, size_t ia, size_t ib, double join, TTips& tips) {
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
  // A proper crossing: each segment's ends on either side of the other.
  const double d1 = Cross(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1);
  const double d2 = Cross(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
  const double d3 = Cross(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
  const double d4 = Cross(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
  if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0))) return TMeet::None;
  if (!((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return TMeet::None;
  // Crossings at a joined end are the join itself.
  const bool joined = Near(a.x1, a.y1, b.x1, b.y1, join) || Near(a.x1, a.y1, b.x2, b.y2, join) ||
                      Near(a.x2, a.y2, b.x1, b.y1, join) || Near(a.x2, a.y2, b.x2, b.y2, join);
  if (joined) return TMeet::None;
  if (a.element != b.element && tips.TipPiece(ia, b.element) && tips.TipPiece(ib, a.element))
    return TMeet::None;
  return TMeet::Cross;
}

// Calls f(a, b, meet) for every two compared pieces that meet; f returns
// false to stop.
template <class F>
void ForEachMeeting(const std::vector<TPiece>& pieces, double join, F f) {
  TTips tips(pieces, join);
  std::vector<size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), size_t{0});
  auto left = [&](size_t i) { return std::min(pieces[i].x1, pieces[i].x2); };
  auto right = [&](size_t i) { return std::max(pieces[i].x1, pieces[i].x2); };
  // Boxes first: only pieces whose boxes overlap are compared.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
  for (size_t i = 0; i < order.size(); ++i) {
    const TPiece& a = pieces[order[i]];
    const double aTop = std::max(a.y1, a.y2) + join, aBottom = std::min(a.y1, a.y2) - join;
    for (size_t j = i + 1; j < order.size() && left(order[j]) <= right(order[i]) + join; ++j) {
      const TPiece& b = pieces[order[j]];
      if (!Compared(a, b)) continue;
      if (std::min(b.y1, b.y2) > aTop || std::max(b.y1, b.y2) < aBottom) continue;
      const TMeet m = Meet(pieces, order[i], order[j], join, tips);
      if (m != TMeet::None && !f(a, b, m)) return;
    }
  }
}

void AddEllipse(std::vector<TPiece>& out, const TEllipse_Record& e, int element) {
  const double sweep = e.FullTurn ? 360 : e.EndDeg - e.StartDeg;
  const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / 360 * kEllipseChords)), 2,
                           kEllipseChords);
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

 private:
  struct TEnd {
    double x, y;
    int element;
  };
  void Unite(int a, int b) { parent_[Root(a)] = Root(b); }
  std::vector<int> parent_;
  std::vector<TEnd> ends_;
};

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

}  // namespace

bool Outline_Crosses(const TBrimlight_Shape& o) {
  std::vector<TPiece> pieces;
  int element = 0;
  for (const TLine_Record& l : o.Lines) {
    if (!Near(l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y, kJoin))
      pieces.push_back({l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y, element});
    ++element;
  }
  for (const TCircle_Arc_Record& a : o.Arcs) AddArc(pieces, a, element++);
  bool crosses = false;
  ForEachMeeting(pieces, kJoin, [&](const TPiece&, const TPiece&, TMeet) {
    crosses = true;
    return false;
  });
  return crosses;
}

TOutlineMeeting Outline_Meeting(const TBrimlight_Shape& o, double join) {
  std::vector<TPiece> pieces;
  std::vector<std::pair<TXY, TXY>> ends;  // of each element; closed ones have none
  std::vector<bool> open;
  auto element = [&](bool hasEnds, TXY a, TXY b) {
    ends.push_back({a, b});
    open.push_back(hasEnds);
    return static_cast<int>(ends.size()) - 1;
  };
  for (const TLine_Record& l : o.Lines) {
    const TXY a{l.StartPoint.X, l.StartPoint.Y}, b{l.EndPoint.X, l.EndPoint.Y};
    const int k = element(true, a, b);
    if (!Near(a.X, a.Y, b.X, b.Y, kJoin)) pieces.push_back({a.X, a.Y, b.X, b.Y, k});
  }
  for (const TCircle_Arc_Record& a : o.Arcs) {
    const int k = element(true, {}, {});
    const size_t first = pieces.size();
    AddArc(pieces, a, k);
    ends[k] = {{pieces[first].x1, pieces[first].y1}, {pieces.back().x2, pieces.back().y2}};
  }
  for (const TCircle_Record& c : o.Circles) {
    TCircle_Arc_Record a;
    a.Centre = c.Centre;
    a.Radius = c.Radius;
    a.StartDeg = 0;
    a.EndDeg = 360;
    AddArc(pieces, a, element(false, {}, {}));
  }
  for (const TEllipse_Record& e : o.Ellipses) {
    const int k = element(!e.FullTurn, {}, {});
    const size_t first = pieces.size();
    AddEllipse(pieces, e, k);
    ends[k] = {{pieces[first].x1, pieces[first].y1}, {pieces.back().x2, pieces.back().y2}};
  }
  for (const TSpline_Record& sp : o.Splines) {
    const auto& p = sp.FitPoints.Points;
    if (p.size() < 2) continue;
    const int k = element(true, {p.front().X, p.front().Y}, {p.back().X, p.back().Y});
    int along = 0;
    for (size_t i = 1; i < p.size(); ++i)
      if (p[i].X != p[i - 1].X || p[i].Y != p[i - 1].Y)
        pieces.push_back({p[i - 1].X, p[i - 1].Y, p[i].X, p[i].Y, k, along++});
  }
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
  std::vector<bool> touching(outlines, false);
  ForEachMeeting(pieces, join, [&](const TPiece& a, const TPiece& b, TMeet m) {
    const int oa = outlineOf[a.element], ob = outlineOf[b.element];
    if (m == TMeet::Cross || oa == ob) {
      out.Crossing = true;
      return false;
    }
    touching[oa] = touching[ob] = true;
    return true;
  });
  if (out.Crossing) return out;
  // Which outline lies inside which: by a point of it away from the other.
  std::vector<std::vector<TPiece>> byOutline(outlines);
  for (const TPiece& p : pieces) byOutline[outlineOf[p.element]].push_back(p);
  struct TBox {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  };
  std::vector<TBox> box(outlines);
  for (const TPiece& p : pieces) {
    TBox& b = box[outlineOf[p.element]];
    b.x0 = std::min({b.x0, p.x1, p.x2});
    b.x1 = std::max({b.x1, p.x1, p.x2});
    b.y0 = std::min({b.y0, p.y1, p.y2});
    b.y1 = std::max({b.y1, p.y1, p.y2});
  }
  auto inside = [&](int a, int b) {
    const TBox &pa = box[a], &pb = box[b];
    if (pa.x0 < pb.x0 - join || pa.x1 > pb.x1 + join || pa.y0 < pb.y0 - join ||
        pa.y1 > pb.y1 + join)
      return false;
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
      if (!near) return Inside(x, y, byOutline[b]);
    }
    return false;
  };
  for (int a = 0; a < outlines; ++a) {
    if (byOutline[a].empty()) continue;
    bool hole = false;
    for (int b = 0; b < outlines && !hole; ++b)
      if (b != a && !byOutline[b].empty()) hole = inside(a, b);
    if (!hole)
      ++out.OuterOutlines;
    else if (touching[a])
      ++out.TouchingHoles;
  }
  return out;
}

}  // namespace vetrix
