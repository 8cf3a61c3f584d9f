// Times the preparation of special-shape outlines for cutting: an outline of
// 1,000 elements (800 lines of a wavy contour, 100 round holes, 100 arcs) and a
// free curve of 50 fit points about 1 m long flattened at the fine step 0.01.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "shapes/Brimlight_Shape.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SplineFlatten.h"

using namespace vetrix;

namespace {
// Wall seconds since a steady-clock reading; unlike the system clock, it cannot jump while a step
// is being timed.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TBrimlight_Shape BigOutline() {
  constexpr double kPi = std::numbers::pi;
  TBrimlight_Shape s;
  const int n = 800;
  // Vertex k of the contour: even k lie at radius 1000 and odd k at 1015, so the 800 lines zigzag
  // 15 mm in and out around a circle.
  auto at = [&](int k) {
    double a = 2 * kPi * k / n, r = 1000 + (k % 2 ? 15 : 0);
    return std::pair{r * std::cos(a), r * std::sin(a)};
  };
  for (int k = 0; k < n; ++k) {
    auto [x1, y1] = at(k);
    auto [x2, y2] = at((k + 1) % n);
    TLine_Record l;
    l.StartPoint.X = x1;
    l.StartPoint.Y = y1;
    l.EndPoint.X = x2;
    l.EndPoint.Y = y2;
    BrimlightShape_AddLine(s, l);
  }
  for (int k = 0; k < 100; ++k) {
    TCircle_Record c;
    // A 10 x 10 grid of holes: k % 10 gives the column and k / 10 the row, with centres from -700
    // to 560 in steps of 140 (k = 23 is at -280, -420).
    c.Centre.X = -700 + 140 * (k % 10);
    c.Centre.Y = -700 + 140 * (k / 10);
    c.Radius = 20;
    c.Diameter = 40;
    BrimlightShape_AddCircle(s, c);
    TCircle_Arc_Record a;
    // Each half-arc sits 60 mm right of its hole, so its radius of 15 keeps it clear of the hole's
    // radius of 20.
    a.Centre.X = c.Centre.X + 60;
    a.Centre.Y = c.Centre.Y;
    a.Radius = 15;
    a.StartDeg = 0;
    a.EndDeg = 180;
    a.StartRad = 0;
    a.EndRad = kPi;
    BrimlightShape_AddArc(s, a);
  }
  return s;
}

TBrimlight_Shape Curve() {
  TBrimlight_Shape s;
  TSpline_Record sp;
  // Fit points run evenly from x = 0 to 900, with y = 80 sin(x / 90).
  for (int k = 0; k < 50; ++k) {
    double x = 900.0 * k / 49;
    sp.FitPoints.Points.push_back({k + 1, x, 80 * std::sin(x / 90), 0});
  }
  BrimlightShape_AddSpline(s, sp);
  return s;
}
}  // namespace

int main() {
  TMachineSettings machine;
  machine.MachineType = 4;  // fine curve step 0.01 and distance clean-up
  machine.MaxCornerAngle = 10;

  TBrimlight_Shape big = BigOutline();
  // Normalising outside the timed span leaves only the preparation in tBig.
  BrimlightShape_Normalize(big, machine);
  auto t0 = std::chrono::steady_clock::now();
  BrimlightShape_PrepareContours(big, machine);
  double tBig = Seconds(t0);
  std::printf("outline of %zu elements prepared: %.3f s (cut orders %d)\n",
              big.Lines.size() + big.Circles.size() + big.Arcs.size(), tBig,
              BrimlightShape_MaxCutOrder(big));

  TBrimlight_Shape curve = Curve();
  BrimlightShape_Normalize(curve, machine);
  // The printed length is the polyline through the fit points, not the length of the flattened
  // curve.
  double length = 0;
  const auto& fit = curve.Splines[0].FitPoints.Points;
  for (size_t k = 1; k < fit.size(); ++k)
    length += std::hypot(fit[k].X - fit[k - 1].X, fit[k].Y - fit[k - 1].Y);
  t0 = std::chrono::steady_clock::now();
  BrimlightShape_PlaceSpline(curve, 0, machine);
  double tFlat = Seconds(t0);
  std::printf("free curve (%zu fit points, %.0f mm along them) flattened at step 0.01: %.3f s, "
              "%zu run points, %d segments after clean-up\n",
              fit.size(), length, tFlat, curve.Splines[0].FlatRun[kUpright].Points.size(),
              curve.Splines[0].CutSegments[kUpright].Count);
  t0 = std::chrono::steady_clock::now();
  BrimlightShape_PrepareContours(curve, machine);
  std::printf("free curve outline prepared (both orientations): %.3f s\n", Seconds(t0));
  return 0;
}
