/*
 * Checks that a shape's lines and arcs form one simple closed ring; its other element kinds are
 * not looked at. Walk turns element i into points: lines first by index, then arcs.
 * JudgeSimpleOutline chains the elements end to start, checks that the ring closes, drops repeated
 * points, and then tests every pair of non-neighbouring pieces of the polygon for a crossing or an
 * overlap along one line. It returns "" or the first problem found.
 */
#include "common/SimpleOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace vetrix::test {

namespace {

struct P {
  double x, y;
};

// One element as a run of points from its start to its end.
std::vector<P> Walk(const TBrimlight_Shape& o, size_t i) {
  if (i < o.Lines.size()) {
    const TLine_Record& l = o.Lines[i];
    return {{l.StartPoint.X, l.StartPoint.Y}, {l.EndPoint.X, l.EndPoint.Y}};
  }
  const TCircle_Arc_Record& a = o.Arcs[i - o.Lines.size()];
  double from = a.StartDeg, to = a.EndDeg;
  if (to < from) std::swap(from, to);
  const int n = std::max(8, static_cast<int>(std::ceil((to - from) / 0.5)));
  std::vector<P> pts;
  for (int k = 0; k <= n; ++k) {
    const double t = (from + (to - from) * k / n) * std::numbers::pi / 180;
    pts.push_back({a.Centre.X + a.Radius * std::cos(t), a.Centre.Y + a.Radius * std::sin(t)});
  }
  return pts;
}

double Gap(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::string JudgeSimpleOutline(const TBrimlight_Shape& o) {
  std::ostringstream err;
  const size_t count = o.Lines.size() + o.Arcs.size();
  if (count == 0) return "no elements";
  // The ring: elements joined end to start (either way round) within 0.01.
  std::vector<P> ring = Walk(o, 0);
  std::vector<bool> used(count, false);
  used[0] = true;
  // Each round takes the first unused element that fits, so the ring grows by exactly one element
  // per round or the check fails.
  for (size_t n = 1; n < count; ++n) {
    bool found = false;
    for (size_t i = 0; i < count && !found; ++i) {
      if (used[i]) continue;
      std::vector<P> w = Walk(o, i);
      // If the candidate's end meets the ring, the candidate is reversed so that its start does;
      // then the start must lie within 0.01 of the ring's end.
      if (Gap(w.back(), ring.back()) <= 0.01) std::reverse(w.begin(), w.end());
      if (Gap(w.front(), ring.back()) > 0.01) continue;
      // The candidate's first point is skipped because it repeats the ring's last point.
      ring.insert(ring.end(), w.begin() + 1, w.end());
      used[i] = found = true;
    }
    if (!found) {
      err << "the elements do not join at (" << ring.back().x << ", " << ring.back().y << ")";
      return err.str();
    }
  }
  if (Gap(ring.front(), ring.back()) > 0.01) return "the ring does not close";
  // The last point repeats the first once the ring closes; dropping it leaves each corner once.
  ring.pop_back();
  // Drop points that repeat their predecessor (elements of no length).
  std::vector<P> pts;
  for (const P& p : ring)
    if (pts.empty() || Gap(p, pts.back()) > 1e-9) pts.push_back(p);
  const size_t n = pts.size();
  if (n < 3) return "the ring has fewer than three corners";
  for (size_t i = 0; i < n; ++i) {
    const P a = pts[i], b = pts[(i + 1) % n];
    for (size_t j = i + 1; j < n; ++j) {
      // Neighbours share a corner and nothing more.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      const P c = pts[j], d = pts[(j + 1) % n];
      const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
      // denom is the cross product of the two directions; it is near zero when the pieces are
      // parallel, measured against their lengths on the next line.
      const double denom = rx * sy - ry * sx;
      const double qx = c.x - a.x, qy = c.y - a.y;
      const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
      if (std::fabs(denom) <= 1e-12 * lr * ls) {
        // Parallel: an overlap when they lie on one line and their spans meet.
        if (std::fabs(qx * ry - qy * rx) > 1e-6 * lr) continue;
        // t0 and t1 place c and d along ab as fractions of its length. With ab from 0 to 1 and cd
        // from 0.5 to 2, t0 = 0.5 and t1 = 2, and the spans meet.
        const double t0 = (qx * rx + qy * ry) / (lr * lr);
        const double t1 = ((d.x - a.x) * rx + (d.y - a.y) * ry) / (lr * lr);
        if (std::max(t0, t1) > 1e-9 && std::min(t0, t1) < 1 - 1e-9) {
          err << "pieces " << i << " and " << j << " overlap near (" << a.x << ", " << a.y << ")";
          return err.str();
        }
        continue;
      }
      // t and u are the meeting point's fractions along ab and cd; the bounds are inclusive, so
      // touching at an end counts as crossing.
      const double t = (qx * sy - qy * sx) / denom, u = (qx * ry - qy * rx) / denom;
      if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
        err << "pieces " << i << " and " << j << " cross at (" << a.x + t * rx << ", "
            << a.y + t * ry << ")";
        return err.str();
      }
    }
  }
  return "";
}

}  // namespace vetrix::test
