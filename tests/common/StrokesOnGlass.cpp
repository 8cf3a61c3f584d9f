/*
 * Builds, from a shape's own records, the lines a placed shape may be cut along, then checks knife
 * strokes point by point against them. AddPlacedShape maps each record onto the sheet through
 * Place and appends cell edges, line pieces, rings, ovals and fit-point runs to one GlassLines,
 * which may collect several shapes. StrokesOffGlass samples each stroke and asks OnGlass whether
 * any collected line lies near enough.
 */
#include "common/StrokesOnGlass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace vetrix::test {
namespace {

constexpr double kPi = std::numbers::pi;
// A free curve runs near the run through its fit points: within this share
// of the longest stretch between two of them.
constexpr double kCurveShare = 0.25;
// A whole ellipse may be cut as an oval of four circular arcs, which strays
// from it by up to a few hundredths of its half axis.
constexpr double kOvalShare = 0.03;

struct Place {
  const TBrimlight_Shape& s;
  double x, y;
  bool turned;
  // Shifts the point by the inner shift and break-off edges, then moves it by the corner (x, y),
  // or turns it a quarter turn so (u, v) lands at (x + MaterialWidth - v, y + u); e.g. u=10, v=0
  // with width 100 lands at (x+100, y+10).
  void operator()(double px, double py, double& ox, double& oy) const {
    const double u = s.ShiftX + s.BreakLeft + px, v = s.ShiftY + s.BreakBottom + py;
    if (turned) {
      ox = x + s.MaterialWidth - v;
      oy = y + u;
    } else {
      ox = x + u;
      oy = y + v;
    }
  }
};

double PieceDistance(const GlassLines::Piece& p, double x, double y) {
  const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, l2 = dx * dx + dy * dy;
  // The projection parameter is clamped to the segment, so beyond either end the distance is to
  // that end; a piece of zero length measures to its first point.
  double t = l2 > 0 ? ((x - p.x1) * dx + (y - p.y1) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x1 + t * dx - x, p.y1 + t * dy - y);
}

bool OnGlass(const GlassLines& g, double x, double y, double tolerance) {
  for (double v : g.xs)
    if (std::fabs(x - v) <= tolerance) return true;
  for (double v : g.ys)
    if (std::fabs(y - v) <= tolerance) return true;
  for (const GlassLines::Ring& r : g.rings)
    if (std::fabs(std::hypot(x - r.cx, y - r.cy) - r.r) <= tolerance) return true;
  for (const GlassLines::Oval& o : g.ovals) {
    // The distance along the ray from the centre: near the ellipse it is the
    // distance to it, farther off no less.
    const double dx = x - o.cx, dy = y - o.cy;
    const double u = dx * std::cos(o.rotation) + dy * std::sin(o.rotation);
    const double v = -dx * std::sin(o.rotation) + dy * std::cos(o.rotation);
    // f is 1 on the ellipse; scaling (u, v) by 1/f reaches it along the ray, so |1 - 1/f| times
    // the distance from the centre is that ray distance; at the centre (f = 0) nothing matches.
    const double f = std::hypot(u / o.a, v / o.b);
    if (f > 0 && std::fabs(1 - 1 / f) * std::hypot(u, v) <= tolerance + kOvalShare * std::max(o.a, o.b))
      return true;
  }
  for (const GlassLines::Piece& p : g.pieces)
    if (PieceDistance(p, x, y) <= tolerance + p.reach) return true;
  return false;
}

}  // namespace

void AddPlacedShape(GlassLines& g, const TBrimlight_Shape& s, double x, double y, bool turned) {
  const Place at{s, x, y, turned};
  // Turned, the cell's extents swap: it spans MaterialWidth along x and MaterialLength along y.
  const double across = turned ? s.MaterialWidth : s.MaterialLength;
  const double along = turned ? s.MaterialLength : s.MaterialWidth;
  for (double v : {x, x + across}) g.xs.push_back(v);
  for (double v : {y, y + along}) g.ys.push_back(v);
  auto piece = [&](double ax, double ay, double bx, double by, double reach) {
    GlassLines::Piece p{0, 0, 0, 0, reach};
    at(ax, ay, p.x1, p.y1);
    at(bx, by, p.x2, p.y2);
    g.pieces.push_back(p);
  };
  auto ring = [&](double cx, double cy, double r) {
    GlassLines::Ring c{0, 0, r};
    at(cx, cy, c.cx, c.cy);
    g.rings.push_back(c);
  };
  for (const TLine_Record& l : s.Lines)
    piece(l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y, 0);
  for (const TCircle_Record& c : s.Circles) ring(c.Centre.X, c.Centre.Y, c.Radius);
  for (const TCircle_Arc_Record& a : s.Arcs) ring(a.Centre.X, a.Centre.Y, a.Radius);
  for (const TEllipse_Record& e : s.Ellipses) {
    // The axes are halved into half axes, and a turned shape adds a quarter turn to the rotation.
    GlassLines::Oval o{0, 0, e.MajorAxis / 2, e.MinorAxis / 2, e.RotationRad + (turned ? kPi / 2 : 0)};
    at(e.Centre.X, e.Centre.Y, o.cx, o.cy);
    g.ovals.push_back(o);
  }
  for (const TSpline_Record& sp : s.Splines) {
    const auto& f = sp.FitPoints.Points;
    // Every piece of one spline gets the same reach, a quarter of its longest fit-point gap; a
    // spline with fewer than two fit points adds nothing.
    double longest = 0;
    for (std::size_t k = 1; k < f.size(); ++k)
      longest = std::max(longest, std::hypot(f[k].X - f[k - 1].X, f[k].Y - f[k - 1].Y));
    for (std::size_t k = 1; k < f.size(); ++k)
      piece(f[k - 1].X, f[k - 1].Y, f[k].X, f[k].Y, kCurveShare * longest);
  }
}

std::string StrokesOffGlass(const std::vector<GStroke>& strokes, const GlassLines& g,
                            double tolerance) {
  std::string faults;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    const GStroke& s = strokes[i];
    // About one sample every 2 mm, at least 2 steps; e.g. length 7 gives 4 steps and 5 samples.
    const int steps = std::max(2, static_cast<int>(std::ceil(s.length / 2)));
    const double r = std::hypot(s.x1 - s.cx, s.y1 - s.cy), a0 = std::atan2(s.y1 - s.cy, s.x1 - s.cx);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const double x = s.arc ? s.cx + r * std::cos(a0 + s.sweep * t) : s.x1 + t * (s.x2 - s.x1);
      const double y = s.arc ? s.cy + r * std::sin(a0 + s.sweep * t) : s.y1 + t * (s.y2 - s.y1);
      if (OnGlass(g, x, y, tolerance)) continue;
      char text[200];
      std::snprintf(text, sizeof text,
                    "stroke %zu from (%.3f, %.3f) to (%.3f, %.3f) leaves the glass's lines at (%.3f, %.3f)\n",
                    i + 1, s.x1, s.y1, s.x2, s.y2, x, y);
      faults += text;
      // Only the first sample off the lines is reported, so each stroke gives at most one line.
      break;
    }
  }
  return faults;
}

}  // namespace vetrix::test
