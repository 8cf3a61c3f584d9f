#pragma once
// Free curves are flattened into points 0.1 mm apart (up to 200,000 a curve)
// wherever an outline is placed or prepared for cutting: for a curve metres
// long that takes seconds under the sanitizers, and a mutation that stretches
// a long curve tenfold comes near the time a unit may take. The targets read,
// check and normalise such drawings but do not flatten them; long curves are
// flattened by the comparison tests against ezdxf and by the replay of the
// slow seeds (tests/fuzz/slow_seeds.txt).
#include <cmath>
#include <cstddef>

#include "shapes/Brimlight_Shape.h"

namespace vetrix::fuzz {

// Millimetres of free curve (along its fit points) a flattened drawing holds at most.
constexpr double kFlattenedCurveLength = 5000;

inline double CurveLength(const TBrimlight_Shape& s) {
  double length = 0;
  for (const auto& sp : s.Splines) {
    const auto& p = sp.FitPoints.Points;
    for (size_t i = 1; i < p.size(); ++i) length += std::hypot(p[i].X - p[i - 1].X, p[i].Y - p[i - 1].Y);
  }
  return length;
}

}  // namespace vetrix::fuzz
