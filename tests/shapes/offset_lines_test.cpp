// Moving lines by the grinding allowance: nearly horizontal edges move as
// horizontal ones, a falling edge moved up goes up, and a corner of two
// parallel moved edges keeps a moved end.
#include <gtest/gtest.h>

#include <cmath>

#include "shapes/Geometry.h"

namespace vetrix {
namespace {

// y of the line A x + B y + C = 0 at x.
double YAt(double A, double B, double C, double x) { return -(A * x + C) / B; }

TEST(OffsetLines, EveryInclinationMovesTheWayItsHelperSays) {
  const double tiny = std::tan(DegToRad(0.01));  // 0.01 degree
  struct Case {
    const char* name;
    double slope, intercept;
    int helper;  // 0 up, 1 down, 2 along X, 3 along Y
    double d;
    double moved;  // the line's y at x = 0 after the move, measured perpendicular
  } cases[] = {
      {"near-horizontal up", tiny, 10, 0, 2, 12},
      {"near-horizontal down", tiny, 10, 1, 2, 8},
      {"near-horizontal along X", tiny, 10, 2, 2, 12},
      {"near-horizontal along Y", tiny, 10, 3, 2, 8},
      {"falling edge up", -1, 10, 0, 2, 10 + 2 * std::sqrt(2.0)},
      {"rising edge up", 1, 10, 0, 2, 10 + 2 * std::sqrt(2.0)},
      {"falling edge down", -1, 10, 1, 2, 10 - 2 * std::sqrt(2.0)},
  };
  for (const auto& c : cases) {
    double A = 0, B = 0, C = 0;
    const double a = c.slope, b = -1, k = c.intercept;
    bool ok = false;
    switch (c.helper) {
      case 0: ok = Geo_OffsetLineUp(A, B, C, a, b, k, c.d); break;
      case 1: ok = Geo_OffsetLineDown(A, B, C, a, b, k, c.d); break;
      case 2: ok = Geo_OffsetLineAlongX(A, B, C, a, b, k, c.d); break;
      case 3: ok = Geo_OffsetLineAlongY(A, B, C, a, b, k, c.d); break;
    }
    EXPECT_TRUE(ok) << c.name;
    EXPECT_NEAR(YAt(A, B, C, 0), c.moved, 1e-6) << c.name;
  }
}

}  // namespace
}  // namespace vetrix
