#include "shapebuild/OutlineCrossing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shapes/Geometry.h"

namespace vetrix {

namespace {

struct TPiece {
  double x1, y1, x2, y2;
  int element;  // pieces of one element never count against each other
};

// Arcs are followed by chords that stay within this distance of the arc.
constexpr double kChordDepth = 0.001;
constexpr int kMaxChordsPerArc = 4096;
// Ends closer than this are joined.
constexpr double kJoin = 1e-3;

void AddArc(std::vector<TPiece>& out, const TCircle_Arc_Record& a, int element) {
  double from = a.StartDeg, to = a.EndDeg;
  if (to < from) std::swap(from, to);
  if (to - from > 360) to = from + 360;
  const double sweep = DegToRad(to - from);
  double step = a.Radius > kChordDepth ? 2 * std::acos(1 - kChordDepth / a.Radius) : sweep;
  int n = static_cast<int>(std::ceil(sweep / std::max(step, 1e-12)));
  n = std::clamp(n, 2, kMaxChordsPerArc);
  auto at = [&](int k, double& x, double& y) {
    const double t = DegToRad(from) + sweep * k / n;
    x = a.Centre.X + a.Radius * std::cos(t);
    y = a.Centre.Y + a.Radius * std::sin(t);
  };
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

double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool Near(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) <= kJoin; }

// Distance of p from the segment a-b, and whether its foot lies strictly inside.
double InnerDistance(double px, double py, const TPiece& s, bool& inside) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len2 = dx * dx + dy * dy;
  inside = false;
  if (len2 <= 0) return std::hypot(px - s.x1, py - s.y1);
  const double t = ((px - s.x1) * dx + (py - s.y1) * dy) / len2;
  const double len = std::sqrt(len2);
  inside = t * len > kJoin && (1 - t) * len > kJoin;
  const double tc = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (s.x1 + tc * dx), py - (s.y1 + tc * dy));
}

bool Meet(const TPiece& a, const TPiece& b) {
  // An end of one lying on the other away from its ends: touching or overlapping.
  const double ends[4][2] = {{a.x1, a.y1}, {a.x2, a.y2}, {b.x1, b.y1}, {b.x2, b.y2}};
  for (int k = 0; k < 4; ++k) {
    bool inside = false;
    const TPiece& other = k < 2 ? b : a;
    if (InnerDistance(ends[k][0], ends[k][1], other, inside) <= kJoin * 0.1 && inside) return true;
  }
  // A proper crossing: each segment's ends on either side of the other.
  const double d1 = Cross(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1);
  const double d2 = Cross(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
  const double d3 = Cross(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
  const double d4 = Cross(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
  if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0))) return false;
  if (!((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return false;
  // Crossings at a joined end are the join itself.
  const bool joined = Near(a.x1, a.y1, b.x1, b.y1) || Near(a.x1, a.y1, b.x2, b.y2) ||
                      Near(a.x2, a.y2, b.x1, b.y1) || Near(a.x2, a.y2, b.x2, b.y2);
  return !joined;
}

}  // namespace

bool Outline_Crosses(const TBrimlight_Shape& o) {
  std::vector<TPiece> pieces;
  int element = 0;
  for (const TLine_Record& l : o.Lines) {
    if (!Near(l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y))
      pieces.push_back({l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y, element});
    ++element;
  }
  for (const TCircle_Arc_Record& a : o.Arcs) AddArc(pieces, a, element++);
  // Boxes first: only pieces whose boxes overlap are compared.
  std::vector<size_t> order(pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto left = [&](size_t i) { return std::min(pieces[i].x1, pieces[i].x2); };
  auto right = [&](size_t i) { return std::max(pieces[i].x1, pieces[i].x2); };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
  for (size_t i = 0; i < order.size(); ++i) {
    const TPiece& a = pieces[order[i]];
    const double aTop = std::max(a.y1, a.y2) + kJoin, aBottom = std::min(a.y1, a.y2) - kJoin;
    for (size_t j = i + 1; j < order.size() && left(order[j]) <= right(order[i]) + kJoin; ++j) {
      const TPiece& b = pieces[order[j]];
      if (a.element == b.element) continue;
      if (std::min(b.y1, b.y2) > aTop || std::max(b.y1, b.y2) < aBottom) continue;
      if (Meet(a, b)) return true;
    }
  }
  return false;
}

}  // namespace vetrix
