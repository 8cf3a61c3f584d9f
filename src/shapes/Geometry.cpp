/*
 * Plane geometry helpers: angle conversions, triangle sides and angles by the law of cosines,
 * direction angles of vectors and lines, lines held as A x + B y + C = 0 with slope conversion,
 * intersection and parallel offsets, line–circle intersection, and bounding boxes of circle
 * records, circular arcs and elliptic arcs. Geo_LineCoefficients builds a line from two points.
 * Geo_LineAngle, the offset functions and the intersection routines then read it. A vertical line
 * is carried as A = 1, B = 0, C = -x, and most branches split on |B| below kTol. No function keeps
 * state between calls.
 */
#include "shapes/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

namespace {
constexpr double kPi = std::numbers::pi;
// The single threshold for every near-zero and near-equal test in this file.
constexpr double kTol = kGeoTolerance;

// e is not 0 and e / 90 lies within 1e-4 of a whole number.
bool NonZeroMultipleOf(double e, double step) {
  if (e == 0) return false;
  double q = e / step;
  // Only the fraction left by trunc is tested. For a small d > 0 below kTol, q = 2 + d passes,
  // while q = 2 - d leaves a fraction near 1 and fails.
  return std::fabs(q - std::trunc(q)) < kTol;
}
// An inclination above 0 and below about 0.018 degree: such an edge is moved
// as the horizontal edge it nearly is.
bool NearlyHorizontal(double e) { return NonZeroMultipleOf(e, 180); }
// A vertical line (within 0.009 degree of 90).
bool NearlyVertical(double e) { return NonZeroMultipleOf(e, 90) && !NearlyHorizontal(e); }
}  // namespace

double DegToRad(double x) { return x / 180 * kPi; }
double RadToDeg(double x) { return x / kPi * 180; }

// Angle in radians opposite side a, between sides b and c. Example: a = 5, b = 4, c = 3 gives v =
// 0 and pi / 2. It returns 0 when b or c is near zero.
double AngleFromSides(double a, double b, double c) {
  if (std::fabs(b) <= kTol || std::fabs(c) <= kTol) return 0;
  double v = (c * c + b * b - a * a) / c / b / 2;
  // Rounding can carry a flat triangle a hair outside [-1, 1].
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  return std::acos(v);
}

// The inverse of AngleFromSides. The angle is in radians, and a slightly negative square from
// rounding is taken as 0.
double SideFromAngle(double angle, double b, double c) {
  double v = c * c + b * b - 2 * b * c * std::cos(angle);
  return std::sqrt(v < 0 ? 0 : v);
}

// The inequalities are strict, so a flat triple such as 1, 2, 3 is not a triangle.
bool IsTriangle(double a, double b, double c) { return a < b + c && b < a + c && c < a + b; }

double PointDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// a b c / (4 area), with the area from Heron's formula. Example: sides 1, 1, 1 give s = 1.5, area
// 0.433 and radius 0.577.
double CircumRadius(double a, double b, double c) {
  double s = (a + b + c) / 2;
  return a * b * c / 4 / std::sqrt(s * (s - a) * (s - b) * (s - c));
}

// Counter-clockwise angle from +x in [0, 2 pi). acos covers the upper half, and y < 0 mirrors it:
// (0, -1) gives pi / 2, then 3 pi / 2. A tiny negative y on the +x axis would give 2 pi, which is
// folded to 0.
double VectorAngle(double x, double y) {
  double len = std::sqrt(x * x + y * y);
  if (len == 0) return 0;
  double v = x / len;
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  double a = std::acos(v);
  if (y < 0) a = 2 * kPi - a;
  if (a >= 2 * kPi) a = 0;
  return a;
}

// Undirected angle in [0, 180] degrees. acos of |dx| gives [0, 90], and opposite signs of dx and
// dy flip it to 180 - e. So (1, -1) gives 135, while (-1, -1) stays 45.
double LineAngleDeg(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return 0;
  double v = std::fabs(dx) / len;
  if (v > 1) v = 1;
  double e = std::acos(v);
  if (dx != 0 && dy != 0 && ((dx < 0) != (dy < 0))) e = kPi - e;
  return RadToDeg(e);
}

double PerpendicularAngleDeg(double x1, double y1, double x2, double y2) {
  double a = LineAngleDeg(x1, y1, x2, y2);
  return a >= 90 ? a - 90 : a + 90;
}

// Both angles are folded into [0, 180) and compared without wrapping, so 1 and 179 count as 178
// apart.
bool SameDirection(double a, double b, double maxCornerAngle) {
  auto fold = [](double v) {
    while (v < 0) v += 360;
    while (v >= 360) v -= 360;
    if (v >= 180) v -= 180;
    return v;
  };
  return maxCornerAngle >= std::fabs(fold(b) - fold(a));
}

// Returns false with k = m = 0 for a vertical line. Example: (0, 1) to (2, 5) gives e = 63.43, k =
// 2 and m = 1.
bool Geo_LineSlope(double& k, double& m, double x1, double y1, double x2, double y2) {
  double e = LineAngleDeg(x1, y1, x2, y2);
  if (std::fabs(e - 90) < kTol || std::fabs(e - 270) < kTol) {
    k = 0;
    m = 0;
    return false;
  }
  k = std::tan(DegToRad(e));
  m = y1 - x1 * k;
  return true;
}

// y = k x + m is stored as k x - y + m = 0. A vertical line becomes x - x1 = 0.
void Geo_LineCoefficients(double& A, double& B, double& C, double x1, double y1, double x2,
                          double y2) {
  double k = 0, m = 0;
  if (Geo_LineSlope(k, m, x1, y1, x2, y2)) {
    A = k;
    B = -1;
    C = m;
  } else {
    A = 1;
    B = 0;
    C = -x1;
  }
}

// The line runs along (1, -A / B). Near-zero A answers 0 and near-zero B answers 90 before that
// division.
double Geo_LineAngle(double A, double B, double C) {
  if (std::fabs(A) < kTol) return 0;  // horizontal, or no line at all
  if (std::fabs(B) < kTol) return 90;
  // The direction of the line through its two axis intercepts; taken from the
  // slope, which gives the same angle and also serves lines through the origin,
  // whose intercepts coincide.
  (void)C;
  return LineAngleDeg(0, 0, 1, -A / B);
}

// Returns 0 for no crossing, 1 for a single point in x, y, and 2 for the same line; only two
// coinciding verticals also set x.
int Geo_LineIntersection(double& x, double& y, double A1, double B1, double C1, double A2,
                         double B2, double C2) {
  x = 0;
  y = 0;
  bool deg1 = std::fabs(A1) < kTol && std::fabs(B1) < kTol;
  bool deg2 = std::fabs(A2) < kTol && std::fabs(B2) < kTol;
  // A line without coefficients is no line: nothing to intersect.
  if (deg1 || deg2) return 0;
  bool vert1 = std::fabs(B1) < kTol, vert2 = std::fabs(B2) < kTol;
  if (vert1 && vert2) {
    double i1 = -C1 / A1, i2 = -C2 / A2;
    if (std::fabs(i1 - i2) < kTol) {
      x = i1;
      return 2;
    }
    return 0;
  }
  if (vert1 || vert2) {
    double A = vert1 ? A1 : A2, C = vert1 ? C1 : C2;
    double Ao = vert1 ? A2 : A1, Bo = vert1 ? B2 : B1, Co = vert1 ? C2 : C1;
    x = -C / A;
    y = -(Ao / Bo) * x - Co / Bo;
    return 1;
  }
  double k1 = -A1 / B1, k2 = -A2 / B2;
  if (std::fabs(k1 - k2) < kTol) {
    // Parallel: the same line when they cross the x axis at the same point.
    // Horizontal lines never cross it; they are compared where they cross the y axis.
    if (std::fabs(A1) < kTol || std::fabs(A2) < kTol)
      return std::fabs(-C1 / B1 - -C2 / B2) < kTol ? 2 : 0;
    return std::fabs(-C1 / A1 - -C2 / A2) < kTol ? 2 : 0;
  }
  // Solving the first line for y and substituting into the second gives x (A2 - A1 B2 / B1) = B2
  // C1 / B1 - C2.
  x = (B2 * C1 / B1 - C2) / (A2 - A1 * B2 / B1);
  y = -(A1 / B1) * x - C1 / B1;
  return 1;
}

namespace {
// The parallel line in slope form with the given intercept.
void SlopeForm(double& A2, double& B2, double& C2, double A, double B, double cNew) {
  // The result is y = (-A / B) x + cNew. The slope is kept, and cNew replaces the original
  // intercept -C / B.
  A2 = -A / B;
  B2 = -1;
  C2 = cNew;
}
}  // namespace

bool Geo_OffsetLineUp(double& A2, double& B2, double& C2, double A, double B, double C, double d) {
  A2 = A;
  B2 = B;
  C2 = C;
  double e = Geo_LineAngle(A, B, C);
  if (NearlyVertical(e) || std::fabs(B) < kTol) return false;
  if (NearlyHorizontal(e)) e = 0;
  // Raising the intercept by d / |cos e| moves the line by d at right angles. Example: at 45
  // degrees, d = 1 raises it by 1.414. A negative d here moves it down, while Geo_OffsetLineDown
  // always subtracts |d|.
  SlopeForm(A2, B2, C2, A, B, -C / B + d / std::fabs(std::cos(DegToRad(e))));
  return true;
}

bool Geo_OffsetLineDown(double& A2, double& B2, double& C2, double A, double B, double C,
                        double d) {
  A2 = A;
  B2 = B;
  C2 = C;
  double e = Geo_LineAngle(A, B, C);
  if (NearlyVertical(e) || std::fabs(B) < kTol) return false;
  if (NearlyHorizontal(e)) e = 0;
  SlopeForm(A2, B2, C2, A, B, -C / B - std::fabs(d / std::cos(DegToRad(e))));
  return true;
}

bool Geo_OffsetLineAlongX(double& A2, double& B2, double& C2, double A, double B, double C,
                          double d) {
  A2 = A;
  B2 = B;
  C2 = C;
  double e = Geo_LineAngle(A, B, C);
  if (NearlyHorizontal(e)) e = 0;
  if (std::fabs(B) < kTol) {
    if (std::fabs(A) < kTol) return false;
    A2 = 1;
    B2 = B;
    // The vertical line x = -C / A becomes x = -C / A - d, scaled to A2 = 1. Geo_OffsetLineAlongY
    // gives x = -C / A + d instead.
    C2 = C / A + d;
    return true;
  }
  double c = std::cos(DegToRad(e));
  // The intercept moves by d / cos e, and the sign is chosen by whether the line rises (e < 90) or
  // falls.
  SlopeForm(A2, B2, C2, A, B, e < 90 ? -C / B + d / c : -C / B - d / c);
  return true;
}

bool Geo_OffsetLineAlongY(double& A2, double& B2, double& C2, double A, double B, double C,
                          double d) {
  A2 = A;
  B2 = B;
  C2 = C;
  double e = Geo_LineAngle(A, B, C);
  if (NearlyHorizontal(e)) e = 0;
  if (std::fabs(B) < kTol) {
    if (std::fabs(A) < kTol) return false;
    A2 = 1;
    B2 = B;
    C2 = C / A - d;
    return true;
  }
  SlopeForm(A2, B2, C2, A, B, -C / B - d / std::cos(DegToRad(e)));
  return true;
}

// Directed angle in degrees in [0, 360), the degree form of VectorAngle taken between two points.
double Geo_VectorAngleDeg(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return 0;
  double v = dx / len;
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  double a = RadToDeg(std::acos(v));
  if (dy < 0) a = 360 - a;
  if (a >= 360) a = 0;
  return a;
}

int Geo_LineCircleIntersection(const TCircle_Record& circle, double& x1, double& y1, double A,
                               double B, double C, double& x2, double& y2) {
  x1 = y1 = x2 = y2 = 0;
  double cx = circle.Centre.X, cy = circle.Centre.Y, r = circle.Radius;
  if (std::fabs(A) < kTol && std::fabs(B) < kTol) return 0;
  // y = -(A / B) x - C / B is substituted into the circle. With o = cy + C / B this gives v x^2 +
  // u x + w = 0. Since v > 0, x1 <= x2, and a tangent still returns 2 with equal points.
  if (std::fabs(B) >= kTol) {
    double t = C / B;
    double o = cy + t;
    double v = A * A / (B * B) + 1;
    double u = 2 * A * o / B - 2 * cx;
    double w = cx * cx + o * o - r * r;
    double disc = u * u - 4 * v * w;
    if (disc < 0) return 0;
    double sq = std::sqrt(disc);
    x1 = (-u - sq) / (2 * v);
    x2 = (-u + sq) / (2 * v);
    y1 = -(A / B) * x1 - t;
    y2 = -(A / B) * x2 - t;
    return 2;
  }
  double x = -C / A;
  double dd = std::fabs(cx - x);
  // For a vertical line, tangency is reported only on exact equality of r and the distance.
  if (r == dd) {
    x1 = x2 = x;
    y1 = y2 = cy;
    return 1;
  }
  if (r > dd) {
    double h = std::sqrt(r * r - dd * dd);
    x1 = x2 = x;
    y1 = cy - h;
    y2 = cy + h;
    return 2;
  }
  return 0;
}

void Geo_RecordListExtent(const TCircle_Record* circles, int highIndex, double& minX,
                          double& maxX, double& maxY, double& minY) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  minX = inf;
  maxX = -inf;
  maxY = -inf;
  minY = inf;
  // highIndex is inclusive. A negative highIndex leaves the infinite starting bounds.
  for (int i = 0; i <= highIndex; ++i) {
    const TCircle_Record& c = circles[i];
    minX = std::fmin(minX, c.Centre.X - c.Radius);
    maxX = std::fmax(maxX, c.Centre.X + c.Radius);
    minY = std::fmin(minY, c.Centre.Y - c.Radius);
    maxY = std::fmax(maxY, c.Centre.Y + c.Radius);
  }
}

namespace {
// Whether the angle t (any turn) lies on the sweep [from, to] (to >= from).
bool OnSweep(double t, double from, double to, double turn) {
  if (to - from >= turn) return true;
  // fmod keeps the sign of t - from, so a negative remainder is moved into [0, turn). Example: t =
  // -90, from 0, to 270 gives k = 270, which is on the sweep.
  double k = std::fmod(t - from, turn);
  if (k < 0) k += turn;
  return k <= to - from;
}
void Grow(double x, double y, double& minX, double& maxX, double& minY, double& maxY) {
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
}
}  // namespace

void Geo_ArcExtent(double cx, double cy, double r, double startDeg, double endDeg, double& minX,
                   double& maxX, double& minY, double& maxY) {
  auto at = [&](double deg) {
    const double t = DegToRad(deg);
    Grow(cx + r * std::cos(t), cy + r * std::sin(t), minX, maxX, minY, maxY);
  };
  // Only widens the bounds passed in, so the caller must start them empty or from earlier shapes.
  // The arc must run with endDeg >= startDeg.
  at(startDeg);
  at(endDeg);
  // The axis points exactly: cos and sin of the quarter turns are 0 and 1.
  const double axis[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int k = 0; k < 4; ++k)
    if (OnSweep(90.0 * k, startDeg, endDeg, 360))
      Grow(cx + r * axis[k][0], cy + r * axis[k][1], minX, maxX, minY, maxY);
}

void Geo_EllipseArcExtent(double cx, double cy, double a, double b, double rotRad,
                          double startRad, double endRad, double& minX, double& maxX,
                          double& minY, double& maxY) {
  const double c = std::cos(rotRad), s = std::sin(rotRad);
  auto at = [&](double t) {
    const double u = a * std::cos(t), v = b * std::sin(t);
    Grow(cx + u * c - v * s, cy + u * s + v * c, minX, maxX, minY, maxY);
  };
  at(startRad);
  at(endRad);
  // dx/dt = 0 and dy/dt = 0, each twice a turn.
  const double tx = std::atan2(-b * s, a * c), ty = std::atan2(b * c, a * s);
  for (double t : {tx, tx + kPi, ty, ty + kPi})
    if (OnSweep(t, startRad, endRad, 2 * kPi)) at(t);
}

void Geo_CopyRecordOffset(const TCircle_Record& source, bool grow, TCircle_Record& target,
                          double d) {
  target = source;
  // grow alone picks the direction, because the sign of d is dropped. Radius 10 with d = -2 and
  // grow gives 12.
  target.Radius = source.Radius + (grow ? std::fabs(d) : -std::fabs(d));
  target.Diameter = 2 * target.Radius;
}

}  // namespace vetrix
