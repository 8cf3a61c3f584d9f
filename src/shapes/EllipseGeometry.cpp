#include "shapes/EllipseGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

void Ellipse_PointAtAngle(double& x, double& y, double major, double minor, double rotation,
                          double angle) {
  double t = DegToRad(angle), rho = DegToRad(rotation);
  double u = std::cos(t) * major / 2, v = std::sin(t) * minor / 2;
  double r = std::sqrt(u * u + v * v);
  double phi = VectorAngle(u, v);
  x = r * std::cos(phi + rho);
  y = r * std::sin(phi + rho);
}

void EllipseArc_Setup(TEllipse_Record& e) {
  e.MajorAxis = 2 * std::sqrt(e.MajorEnd.X * e.MajorEnd.X + e.MajorEnd.Y * e.MajorEnd.Y);
  e.MinorAxis = e.MajorAxis * e.AxisRatio;
  e.RotationRad = VectorAngle(e.MajorEnd.X, e.MajorEnd.Y) - std::numbers::pi;
  e.StartDeg = RadToDeg(e.StartRad);
  e.EndDeg = RadToDeg(e.EndRad);
  e.RotationDeg = RadToDeg(e.RotationRad);
  e.SweepDeg = e.EndDeg - e.StartDeg;
  if (e.SweepDeg > 360) e.SweepDeg = 360;
  if (e.SweepDeg < -360) e.SweepDeg = -360;
  e.AbsSweepDeg = std::fabs(e.SweepDeg);
  e.SweepRad = DegToRad(e.SweepDeg);
  e.AbsSweepRad = DegToRad(e.AbsSweepDeg);
  e.Clockwise = !(e.EndDeg > e.StartDeg);
  e.AxisAligned = std::fabs(e.RotationDeg) < 1e-4;
  e.FullTurn = std::fabs(e.AbsSweepDeg - 360) <= 1e-4;
}

void EllipseArc_Sample(int machineType, TPoint_Array_Record& points, double major, double minor,
                       double centreX, double centreY, double rotation, double startAngle,
                       double endAngle) {
  points.Count = 0;
  points.Points.clear();
  if (std::fabs(endAngle - startAngle) < 1e-4) return;
  double step = 0.1;
  if (MachineFormatOf(machineType).CoarseEllipse) step = (major > 2000 && minor > 1000) ? 0.5 : 1.0;
  bool up = endAngle > startAngle;
  double dir = up ? step : -step;
  double last = startAngle;
  auto add = [&](double t) {
    double x = 0, y = 0;
    Ellipse_PointAtAngle(x, y, major, minor, rotation, t);
    TPoint_Record p;
    p.Id = static_cast<int>(points.Points.size()) + 1;
    p.X = RoundTo(centreX + x, 6);
    p.Y = RoundTo(centreY + y, 6);
    points.Points.push_back(p);
  };
  for (long k = 0;; ++k) {
    double t = startAngle + static_cast<double>(k) * dir;
    if (up ? t > endAngle : t < endAngle) break;
    add(t);
    last = t;
  }
  if (up ? endAngle - last > 1e-4 : last - endAngle > 1e-4) add(endAngle);
  points.Count = static_cast<int>(points.Points.size());
}

std::vector<TXY> Ellipse_OffsetRing(double xAxis, double yAxis, double rotation, double g,
                                    double sag) {
  const double a = xAxis / 2, b = yAxis / 2;
  if (!(a > 0 && b > 0) || -g >= std::min(a, b)) return {};
  // The quarter from the end of the x axis (t = 0) to the end of the y axis:
  // p(t) = (a cos t, b sin t), its outward normal along (b cos t, a sin t).
  auto at = [&](double t) {
    const double c = std::cos(t), s = std::sin(t), n = std::hypot(b * c, a * s);
    return TXY{a * c + g * b * c / n, b * s + g * a * s / n};
  };
  std::vector<TXY> quarter;
  const double half = std::numbers::pi / 2;
  for (double t = 0;;) {
    quarter.push_back(at(t));
    if (t >= half) break;
    // The normal turns by a b / q per unit of t where the ellipse bends with
    // the radius q^1.5 / (a b), q = a^2 sin^2 t + b^2 cos^2 t; a chord of the
    // moved curve over a turn dphi lies within |radius + g| dphi^2 / 8 of it.
    const double s = std::sin(t), c = std::cos(t), q = a * a * s * s + b * b * c * c;
    const double bend = std::fabs(std::pow(q, 1.5) / (a * b) + g);
    const double dphi = std::min(std::sqrt(8 * sag / std::max(bend, 1e-9)), 0.02);
    t = std::min(half, t + dphi * q / (a * b));
  }
  // Where the moved curve leaves the quarter (y < 0 near the x axis, x < 0
  // near the y axis), it ends on the axis it crosses.
  auto cross = [](TXY p, TXY q, bool onX) {
    const double u = onX ? p.Y / (p.Y - q.Y) : p.X / (p.X - q.X);
    return onX ? TXY{p.X + u * (q.X - p.X), 0} : TXY{0, p.Y + u * (q.Y - p.Y)};
  };
  size_t first = 0, last = quarter.size() - 1;
  while (first < last && quarter[first].Y < 0) ++first;
  while (last > first && quarter[last].X < 0) --last;
  std::vector<TXY> q1;
  q1.push_back(first > 0 ? cross(quarter[first - 1], quarter[first], true) : quarter[0]);
  for (size_t i = first > 0 ? first : 1; i <= last; ++i) q1.push_back(quarter[i]);
  if (last + 1 < quarter.size()) q1.push_back(cross(quarter[last], quarter[last + 1], false));
  q1.front().Y = 0;
  q1.back().X = 0;
  // The other quarters are its mirror images; each axis point once.
  std::vector<TXY> ring;
  for (size_t i = 0; i < q1.size(); ++i) ring.push_back(q1[i]);
  for (size_t i = q1.size() - 1; i-- > 0;) ring.push_back({-q1[i].X, q1[i].Y});
  for (size_t i = 1; i < q1.size(); ++i) ring.push_back({-q1[i].X, -q1[i].Y});
  for (size_t i = q1.size() - 1; i-- > 1;) ring.push_back({q1[i].X, -q1[i].Y});
  const double r = DegToRad(rotation), c = std::cos(r), s = std::sin(r);
  for (TXY& p : ring) p = {p.X * c - p.Y * s, p.X * s + p.Y * c};
  return ring;
}

void Ellipse_RotatedExtent(double& width, double& height, double major, double minor,
                           double rotation) {
  // The turned ellipse reaches a cos t cos r - b sin t sin r at most
  // sqrt(a^2 cos^2 r + b^2 sin^2 r) from its centre, and likewise in y.
  const double a = major / 2, b = minor / 2, r = DegToRad(rotation);
  const double c = std::cos(r), s = std::sin(r);
  width = 2 * std::sqrt(a * a * c * c + b * b * s * s);
  height = 2 * std::sqrt(a * a * s * s + b * b * c * c);
}

void Ellipse_ArcApproximation(std::array<TXY, 8>& out, double d1, double d2) {
  double A = d1 / 2, B = d2 / 2;
  double a = 0, b = 0, c = 0;
  Geo_LineCoefficients(a, b, c, -A, 0, 0, B);
  double E = DegToRad(Geo_LineAngle(a, b, c));
  double diff = std::fabs(A - B);
  TXY p3{-std::fabs(std::cos(E)) * diff, B - std::fabs(std::sin(E)) * diff};
  double k = 0, m = 0;
  if (!Geo_LineSlope(k, m, -A, 0, 0, B)) return;
  if (k == 0) return;  // a flat ellipse has no perpendicular bisector to cut
  double O = -1 / k;
  TXY M{(-A + p3.X) / 2, (0 + p3.Y) / 2};
  double Q = M.Y - O * M.X;
  TXY c1{-Q / O, 0}, c2{0, Q}, c3{Q / O, 0}, c4{0, -Q};
  TCircle_Record circle;
  circle.Centre.X = c1.X;
  circle.Centre.Y = 0;
  circle.Radius = std::fabs(c1.X + A);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Geo_LineCircleIntersection(circle, x1, y1, O, -1, Q, x2, y2);
  TXY j = x1 <= x2 ? TXY{x1, y1} : TXY{x2, y2};
  out = {c1, c2, c3, c4, TXY{j.X, j.Y}, TXY{j.X, -j.Y}, TXY{-j.X, -j.Y}, TXY{-j.X, j.Y}};
}

void BrimlightShape_TurnPoint(const TBrimlight_Shape& s, double& x, double& y) {
  double nx = s.MaterialWidth - y;
  y = x;
  x = nx;
}

}  // namespace vetrix
