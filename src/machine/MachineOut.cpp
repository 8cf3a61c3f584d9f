/*
 * Plain numeric helpers that keep no state between calls beyond the flags a caller passes in:
 * angle equivalents and arc lengths, the feed ramp of short moves, sampled arc extents, and sheet
 * checks. The checks only ever set SheetGuardError, so one flags object gathers every fault of an
 * export.
 */
#include "machine/MachineOut.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

double MachineOut_NearestAngle(double angle, double reference) {
  // The far start lets any candidate win, and with strict < a tie keeps the earlier one. Angle 10
  // against reference 350 gives 370.
  double best = 999999999999.0;
  double bestDistance = std::fabs(best - reference);
  for (int k = 0; k <= 100; ++k) {
    for (double candidate : {angle + k * 180.0, angle - k * 180.0}) {
      const double d = std::fabs(candidate - reference);
      if (d < bestDistance) {
        bestDistance = d;
        best = candidate;
      }
    }
  }
  return best;
}

// 800 loses two turns at once to 80; -400 gains one turn to -40, then the loop gives 320; 360
// itself stays.
double MachineOut_ScaledAngle(double factor, double angle) {
  // Whole turns are taken off at once, so a huge angle cannot loop for long.
  if (angle > 360) angle -= 360 * std::ceil((angle - 360) / 360);
  while (angle > 360) angle -= 360;
  if (angle < 0) angle += 360 * std::floor(-angle / 360);
  while (angle < 0) angle += 360;
  return angle * std::numbers::pi / 180 * factor;
}

double MachineOut_Ramp(double value, double length) {
  // Value 3000 over 500 mm gives 1500. Over 1 mm, L is 2 and 6 rises to the floor of 1000. At 1000
  // mm or more the full value is used.
  const double l = length >= 2 ? length : 2 * length;
  double r = value * l / 1000;
  if (r > value) r = value;
  if (r < value / 3) r = value / 3;
  return r;
}

TArcExtent MachineOut_ArcExtent(double cx, double cy, double radius, double startDeg,
                                double endDeg) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Starting at the infinities lets the first point taken set all four extents. Because the end is
  // taken regardless, a sweep too wide or not finite still yields the end point.
  TArcExtent e{kInf, -kInf, kInf, -kInf};
  auto take = [&](double a) {
    const double r = a * std::numbers::pi / 180;
    const double x = cx + radius * std::cos(r), y = cy + radius * std::sin(r);
    if (x < e.MinX) e.MinX = x;
    if (x > e.MaxX) e.MaxX = x;
    if (y < e.MinY) e.MinY = y;
    if (y > e.MaxY) e.MaxY = y;
  };
  // The step is one radian's worth of a degree, counted in degrees: fine enough
  // for the extents, and bounded so that a wild sweep cannot stall the export.
  constexpr double kStep = 0.017453292519943295;
  if (std::isfinite(startDeg) && std::isfinite(endDeg) && (endDeg - startDeg) / kStep < 5e6)
    for (double a = startDeg; a <= endDeg; a += kStep) take(a);
  take(endDeg);
  return e;
}

void MachineOut_CheckPoint(double sheetLength, double sheetWidth, double x, double y,
                           TMachineOutFlags& flags) {
  if (x < 0 || x > sheetLength || y < 0 || y > sheetWidth) flags.SheetGuardError = true;
}

void MachineOut_CheckInSheet(const TBrimlight_Shape& shape, double x, double y,
                             TMachineOutFlags& flags) {
  MachineOut_CheckPoint(shape.SheetLength, shape.SheetWidth, x, y, flags);
}

void MachineOut_CheckExtent(double sheetLength, double sheetWidth, const TArcExtent& e,
                            TMachineOutFlags& flags) {
  if (e.MinX < 0 || e.MaxX > sheetLength || e.MinY < 0 || e.MaxY > sheetWidth)
    flags.SheetGuardError = true;
}

}  // namespace vetrix
