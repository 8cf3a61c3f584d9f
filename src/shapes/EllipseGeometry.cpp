#include "shapes/EllipseGeometry.h"

#include <cmath>
#include <numbers>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"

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
  if (machineType == 9) step = (major > 2000 && minor > 1000) ? 0.5 : 1.0;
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
