#pragma once
// An independent judge of outlines made of lines and arcs: the net shape is
// described straight from the parameters (segments and arcs), and the built
// outline is sampled and measured against it without the builder's arithmetic.
// It also checks that the outline, once normalised, is one closed chain whose
// extent is the one the outline reports.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "shapes/Brimlight_Shape.h"

namespace vetrix::test {

struct JPt {
  double x, y;
};

// One piece of a net outline: a segment a -> b, or an arc about c of radius r
// running counter-clockwise from `from` to `to` degrees (to > from).
struct JPiece {
  bool arc = false;
  JPt a{}, b{};
  JPt c{};
  double r = 0, from = 0, to = 0;
  bool reverse = false;  // the outline walks the arc from `to` back to `from`
};
inline JPiece JSeg(JPt a, JPt b) { return {false, a, b}; }
inline JPiece JArc(JPt c, double r, double from, double to, bool reverse = false) {
  JPiece p;
  p.arc = true;
  p.c = c;
  p.r = r;
  p.from = from;
  p.to = to;
  p.reverse = reverse;
  return p;
}

inline JPt JArcPoint(JPt c, double r, double deg) {
  const double t = deg * std::numbers::pi / 180;
  return {c.x + r * std::cos(t), c.y + r * std::sin(t)};
}

inline double JSegmentDistance(JPt p, JPt a, JPt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

inline double JPieceDistance(JPt p, const JPiece& k) {
  if (!k.arc) return JSegmentDistance(p, k.a, k.b);
  double deg = std::atan2(p.y - k.c.y, p.x - k.c.x) * 180 / std::numbers::pi;
  while (deg < k.from) deg += 360;
  while (deg >= k.from + 360) deg -= 360;
  if (deg <= k.to) return std::fabs(std::hypot(p.x - k.c.x, p.y - k.c.y) - k.r);
  const JPt s = JArcPoint(k.c, k.r, k.from), e = JArcPoint(k.c, k.r, k.to);
  return std::min(std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y));
}

inline double JNetDistance(JPt p, const std::vector<JPiece>& net) {
  double d = 1e300;
  for (const JPiece& k : net) d = std::min(d, JPieceDistance(p, k));
  return d;
}

// The net outline as a polygon (arcs in small steps) for the inside test; the
// pieces must follow each other round the shape.
inline std::vector<JPt> JPolygon(const std::vector<JPiece>& net) {
  std::vector<JPt> poly;
  for (const JPiece& k : net) {
    if (!k.arc) {
      poly.push_back(k.a);
      continue;
    }
    for (int i = 0; i < 720; ++i) {
      const double t = k.reverse ? 1 - i / 720.0 : i / 720.0;
      poly.push_back(JArcPoint(k.c, k.r, k.from + (k.to - k.from) * t));
    }
  }
  return poly;
}

inline bool JInside(JPt p, const std::vector<JPt>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

// The built elements as pieces (lines and arcs of the outline).
inline std::vector<JPiece> JPieces(const TBrimlight_Shape& o) {
  std::vector<JPiece> out;
  for (const TLine_Record& l : o.Lines)
    out.push_back(JSeg({l.StartPoint.X, l.StartPoint.Y}, {l.EndPoint.X, l.EndPoint.Y}));
  for (const TCircle_Arc_Record& a : o.Arcs)
    out.push_back(JArc({a.Centre.X, a.Centre.Y}, a.Radius, a.StartDeg, a.EndDeg));
  return out;
}

inline JPt JAt(const JPiece& k, double t) {
  if (k.arc) return JArcPoint(k.c, k.r, k.from + (k.to - k.from) * t);
  return {k.a.x + (k.b.x - k.a.x) * t, k.a.y + (k.b.y - k.a.y) * t};
}

// Every built element lies at |g| outside the net outline (a negative
// allowance grinds as its size does): no sample nearer, the middle at |g|
// (unless `caps`: an element that cuts off a sharp corner lies farther), and
// none inside the net outline. "" when it holds.
inline std::string JudgeOffset(const TBrimlight_Shape& o, const std::vector<JPiece>& net, double g,
                               bool caps = false, double tol = 2e-3) {
  std::ostringstream err;
  const std::vector<JPt> poly = JPolygon(net);
  const std::vector<JPiece> built = JPieces(o);
  for (size_t i = 0; i < built.size(); ++i) {
    for (int k = 0; k <= 20; ++k) {
      const JPt p = JAt(built[i], k / 20.0);
      const double d = JNetDistance(p, net);
      if (d < std::fabs(g) - tol) err << "element " << i << " sample " << k << " at " << d << "; ";
      if (g != 0 && k > 0 && k < 20 && JInside(p, poly)) err << "element " << i << " inside; ";
    }
    const double mid = JNetDistance(JAt(built[i], 0.5), net);
    if (!caps && std::fabs(mid - std::fabs(g)) > tol) err << "element " << i << " middle at " << mid << "; ";
  }
  return err.str();
}

// The outline, normalised, is one closed chain (each end meets the next start
// within 0.05, elements taken either way round) whose extent is the outline's
// own: lower-left at the origin and OutlineLength x OutlineWidth. "" when it holds.
inline std::string JudgeChainAndExtent(const TBrimlight_Shape& normalised) {
  std::ostringstream err;
  const std::vector<JPiece> el = JPieces(normalised);
  if (el.empty()) return "no elements";
  std::vector<bool> used(el.size(), false);
  used[0] = true;
  const JPt first = JAt(el[0], 0);
  JPt at = JAt(el[0], 1);
  for (size_t n = 1; n < el.size(); ++n) {
    bool found = false;
    for (size_t i = 0; i < el.size() && !found; ++i) {
      if (used[i]) continue;
      const JPt s = JAt(el[i], 0), e = JAt(el[i], 1);
      if (std::hypot(s.x - at.x, s.y - at.y) <= 0.05) {
        at = e;
        found = used[i] = true;
      } else if (std::hypot(e.x - at.x, e.y - at.y) <= 0.05) {
        at = s;
        found = used[i] = true;
      }
    }
    if (!found) {
      err << "chain breaks at (" << at.x << ", " << at.y << "); ";
      return err.str();
    }
  }
  if (std::hypot(first.x - at.x, first.y - at.y) > 0.05)
    err << "chain does not close: (" << at.x << ", " << at.y << ") to (" << first.x << ", "
        << first.y << "); ";
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const JPiece& k : el)
    for (int i = 0; i <= 3600; ++i) {
      const JPt p = JAt(k, i / 3600.0);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  if (std::fabs(minX) > 0.05 || std::fabs(minY) > 0.05)
    err << "lower-left at (" << minX << ", " << minY << "); ";
  if (std::fabs(maxX - minX - normalised.OutlineLength) > 0.05 ||
      std::fabs(maxY - minY - normalised.OutlineWidth) > 0.05)
    err << "extent " << maxX - minX << " x " << maxY - minY << ", reported "
        << normalised.OutlineLength << " x " << normalised.OutlineWidth << "; ";
  return err.str();
}

}  // namespace vetrix::test
