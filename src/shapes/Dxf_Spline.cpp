// Free curves: the SPLINE entity, the cubic through fit points and the
// evaluation of a B-spline from its control points, knots and weights.
#include "shapes/Dxf_Reader.h"
#include "shapes/Dxf_Common.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Convert.h"
#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/SegmentMerge.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {
namespace dxf_read {

namespace {

// Points an evaluated control-point curve gets at most (the fit-point bound of a curve).
constexpr int kMaxCurvePoints = 400;

}  // namespace


}  // namespace dxf_read

using namespace dxf_read;

bool BrimlightShape_ReadDxfSpline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TSpline_Record sp;
  int degree = 3;
  std::vector<double> knots, weights;
  // State of the two point lists: the code expected next inside a point (0 none),
  // and whether the list has ended at a missing y code.
  int expectControl = 0, expectFit = 0;
  bool controlEnded = false, fitEnded = false;
  auto& control = sp.ControlPoints.Points;
  auto& fit = sp.FitPoints.Points;
  TXY tangent[2];
  bool hasTangent[2] = {false, false};
  bool truncated = false;
  position = ForEachPair(memo, position, [&](int c, const std::string& v) {
    if (expectControl == 20 && c != 20) controlEnded = true;
    if (expectFit == 21 && c != 21) fitEnded = true;
    if (expectControl && c != expectControl) expectControl = 0;
    if (expectFit && c != expectFit) expectFit = 0;
    const double x = DxfFloat(v);
    switch (c) {
      case 71: degree = TextToInt(v); break;
      case 12: tangent[0].X = x; hasTangent[0] = true; break;
      case 22: tangent[0].Y = x; break;
      case 13: tangent[1].X = x; hasTangent[1] = true; break;
      case 23: tangent[1].Y = x; break;
      case 73: sp.ControlPointCount = TextToInt(v); break;
      case 74: sp.FitPointCount = TextToInt(v); break;
      case 40: knots.push_back(x); break;
      case 41: weights.push_back(x); break;
      case 10:
        if (!controlEnded) {
          control.push_back({0, x, 0, 0});
          expectControl = 20;
        }
        break;
      case 20:
        if (expectControl == 20) {
          control.back().Y = x;
          expectControl = 30;
        }
        break;
      case 30:
        if (expectControl == 30) control.back().Z = x;
        expectControl = 0;
        break;
      case 11:
        if (!fitEnded) {
          fit.push_back({0, x, 0, 0});
          expectFit = 21;
        }
        break;
      case 21:
        if (expectFit == 21) {
          fit.back().Y = x;
          expectFit = 31;
        }
        break;
      case 31:
        if (expectFit == 31) fit.back().Z = x;
        expectFit = 0;
        break;
      default: break;
    }
    return true;
  }, &truncated);
  if (truncated) return false;
  // The curve is what its control points and knots make, whenever the file has
  // them (CAD programs write them beside the fit points); a curve of fit points
  // alone is the cubic through them. Its evaluated points define it from here on.
  const int n = static_cast<int>(control.size());
  const int p = std::clamp(degree, 1, std::max(1, n - 1));
  bool knotsFit = n >= 2 && static_cast<int>(knots.size()) == n + p + 1;
  for (size_t i = 1; knotsFit && i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) knotsFit = false;
  if (knotsFit && !(knots[n] > knots[p])) knotsFit = false;
  std::vector<TPoint_Record> curve;
  if (knotsFit || (n >= 2 && fit.size() < 2)) {
    curve = Spline_Evaluate(control, knots, weights, degree, kMaxCurvePoints);
  } else if (fit.size() > static_cast<size_t>(kMaxSplineFitPoints)) {
    // Beyond the bound the drawing is refused; the points stay as read.
    curve = fit;
  } else if (fit.size() >= 2) {
    std::vector<TPoint_Record> ctrl;
    std::vector<double> kn;
    const bool given = hasTangent[0] && hasTangent[1];
    if (Spline_Interpolate(fit, given ? &tangent[0] : nullptr, given ? &tangent[1] : nullptr,
                           ctrl, kn))
      curve = Spline_Evaluate(ctrl, kn, {}, 3, kMaxCurvePoints);
  }
  if (curve.size() < 2) return false;
  fit = std::move(curve);
  BrimlightShape_AddSpline(s, std::move(sp));
  return true;
}

bool Spline_Interpolate(const std::vector<TPoint_Record>& fit, const TXY* startTangent,
                        const TXY* endTangent, std::vector<TPoint_Record>& control,
                        std::vector<double>& knots) {
  const int count = static_cast<int>(fit.size());
  if (count < 2) return false;
  const int n = count - 1;  // last fit point
  // Parameters by chord length.
  std::vector<double> t(count, 0);
  for (int k = 1; k < count; ++k)
    t[k] = t[k - 1] + std::hypot(fit[k].X - fit[k - 1].X, fit[k].Y - fit[k - 1].Y);
  const double length = t[n];
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (double& v : t) v /= length;
  t[n] = 1;
  // End tangents: as the file gives them, else from the first and last five
  // points (each the blend of the chords on either side, weighted by how much
  // the chords beyond them turn); as long as the chords together.
  auto chord = [&](int k) {  // chord k from point k to k + 1, extended past the ends
    auto d = [&](int a) { return TXY{fit[a + 1].X - fit[a].X, fit[a + 1].Y - fit[a].Y}; };
    auto lin = [](TXY a, TXY b) { return TXY{2 * a.X - b.X, 2 * a.Y - b.Y}; };
    if (n == 1) return d(0);
    if (k >= 0 && k < n) return d(k);
    const TXY q0 = lin(d(0), d(1)), qn = lin(d(n - 1), d(n - 2));
    if (k == -1) return q0;
    if (k == -2) return lin(q0, d(0));
    if (k == n) return qn;
    return lin(qn, d(n - 1));  // k == n + 1
  };
  auto cross = [](TXY a, TXY b) { return std::fabs(a.X * b.Y - a.Y * b.X); };
  auto estimate = [&](int k) {  // at fit point k (0 or n)
    const TXY a = chord(k - 2), b = chord(k - 1), c = chord(k), d = chord(k + 1);
    const double v1 = cross(a, b), v2 = cross(c, d);
    const double alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
    return TXY{(1 - alpha) * b.X + alpha * c.X, (1 - alpha) * b.Y + alpha * c.Y};
  };
  TXY ends[2] = {startTangent ? *startTangent : estimate(0), endTangent ? *endTangent : estimate(n)};
  for (TXY& e : ends) {
    const double len = std::hypot(e.X, e.Y);
    if (!(len > 0) || !std::isfinite(len)) return false;
    e = {e.X / len * length, e.Y / len * length};
  }
  // Knots: four at each end and the inner parameters; n + 3 control points.
  const int m = n + 3;
  knots.assign(4, 0.0);
  for (int k = 1; k < n; ++k) knots.push_back(t[k]);
  knots.insert(knots.end(), 4, 1.0);
  // Rows: the curve at each parameter, and its derivative at the two ends.
  auto basis = [&](double u, std::vector<double>& row) {
    row.assign(m, 0.0);
    if (u >= knots[m]) {
      row[m - 1] = 1;
      return;
    }
    int span = 3;
    while (span < m - 1 && !(u < knots[span + 1])) ++span;
    double N[4] = {1, 0, 0, 0}, left[4] = {}, right[4] = {};
    for (int j = 1; j <= 3; ++j) {
      left[j] = u - knots[span + 1 - j];
      right[j] = knots[span + j] - u;
      double saved = 0;
      for (int r = 0; r < j; ++r) {
        const double den = right[r + 1] + left[j - r];
        const double temp = den != 0 ? N[r] / den : 0;
        N[r] = saved + right[r + 1] * temp;
        saved = left[j - r] * temp;
      }
      N[j] = saved;
    }
    for (int j = 0; j <= 3; ++j) row[span - 3 + j] = N[j];
  };
  std::vector<std::vector<double>> a(m);
  std::vector<TXY> rhs(m);
  int r = 0;
  for (int k = 0; k <= n; ++k) {
    basis(t[k], a[r]);
    rhs[r++] = {fit[k].X, fit[k].Y};
    if (k == 0) {
      a[r].assign(m, 0.0);
      a[r][0] = -1;
      a[r][1] = 1;
      const double f = knots[4] / 3;
      rhs[r++] = {ends[0].X * f, ends[0].Y * f};
    }
    if (k == n - 1) {
      a[r].assign(m, 0.0);
      a[r][m - 2] = -1;
      a[r][m - 1] = 1;
      const double f = (1 - knots[knots.size() - 5]) / 3;
      rhs[r++] = {ends[1].X * f, ends[1].Y * f};
    }
  }
  // Gaussian elimination with the largest pivot.
  for (int col = 0; col < m; ++col) {
    int best = col;
    for (int i = col + 1; i < m; ++i)
      if (std::fabs(a[i][col]) > std::fabs(a[best][col])) best = i;
    if (!(std::fabs(a[best][col]) > 1e-300)) return false;
    std::swap(a[best], a[col]);
    std::swap(rhs[best], rhs[col]);
    for (int i = col + 1; i < m; ++i) {
      const double f = a[i][col] / a[col][col];
      if (f == 0) continue;
      for (int j = col; j < m; ++j) a[i][j] -= f * a[col][j];
      rhs[i].X -= f * rhs[col].X;
      rhs[i].Y -= f * rhs[col].Y;
    }
  }
  control.assign(m, TPoint_Record{});
  for (int i = m - 1; i >= 0; --i) {
    double x = rhs[i].X, y = rhs[i].Y;
    for (int j = i + 1; j < m; ++j) {
      x -= a[i][j] * control[j].X;
      y -= a[i][j] * control[j].Y;
    }
    control[i].X = x / a[i][i];
    control[i].Y = y / a[i][i];
    if (!std::isfinite(control[i].X) || !std::isfinite(control[i].Y)) return false;
  }
  return true;
}

std::vector<TPoint_Record> Spline_Evaluate(const std::vector<TPoint_Record>& control,
                                           const std::vector<double>& knotsIn,
                                           const std::vector<double>& weightsIn, int degree,
                                           int maxPoints) {
  const int n = static_cast<int>(control.size());
  if (n < 2 || maxPoints < 2) return {};
  const int p = std::clamp(degree, 1, n - 1);
  std::vector<double> knots = knotsIn;
  bool knotsOk = static_cast<int>(knots.size()) == n + p + 1;
  for (size_t i = 1; knotsOk && i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) knotsOk = false;
  if (knotsOk && !(knots[n] > knots[p])) knotsOk = false;
  if (!knotsOk) {
    // A curve without usable knots: clamped and uniform.
    knots.assign(n + p + 1, 0);
    for (int i = 0; i <= n + p; ++i) knots[i] = std::clamp(i - p, 0, n - p);
  }
  std::vector<double> w(n, 1.0);
  if (static_cast<int>(weightsIn.size()) == n)
    for (int i = 0; i < n; ++i)
      if (weightsIn[i] > 0 && std::isfinite(weightsIn[i])) w[i] = weightsIn[i];

  auto at = [&](double t) {
    // de Boor in homogeneous coordinates.
    int span = p;
    while (span < n - 1 && !(t < knots[span + 1])) ++span;
    std::vector<double> hx(p + 1), hy(p + 1), hz(p + 1), hw(p + 1);
    for (int j = 0; j <= p; ++j) {
      const int i = span - p + j;
      hx[j] = control[i].X * w[i];
      hy[j] = control[i].Y * w[i];
      hz[j] = control[i].Z * w[i];
      hw[j] = w[i];
    }
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const int i = span - p + j;
        const double den = knots[i + p - r + 1] - knots[i];
        const double a = den > 0 ? (t - knots[i]) / den : 0;
        hx[j] = (1 - a) * hx[j - 1] + a * hx[j];
        hy[j] = (1 - a) * hy[j - 1] + a * hy[j];
        hz[j] = (1 - a) * hz[j - 1] + a * hz[j];
        hw[j] = (1 - a) * hw[j - 1] + a * hw[j];
      }
    TPoint_Record q;
    q.X = hx[p] / hw[p];
    q.Y = hy[p] / hw[p];
    q.Z = hz[p] / hw[p];
    return q;
  };

  // Points spread over the spans of the curve by parameter, denser where the
  // control polygon is longer.
  std::vector<std::pair<double, double>> spans;
  for (int i = p; i < n; ++i)
    if (knots[i + 1] > knots[i]) spans.push_back({knots[i], knots[i + 1]});
  if (spans.empty()) return {};
  double polygon = 0;
  for (int i = 1; i < n; ++i)
    polygon += std::hypot(control[i].X - control[i - 1].X, control[i].Y - control[i - 1].Y);
  std::vector<std::pair<double, TPoint_Record>> out;  // by parameter
  if (static_cast<int>(spans.size()) >= maxPoints) {
    // More spans than points: evenly over the whole range.
    const double a = spans.front().first, b = spans.back().second;
    for (int k = 0; k < maxPoints; ++k) {
      const double t = a + (b - a) * k / (maxPoints - 1);
      out.push_back({t, at(t)});
    }
    spans.clear();
  }
  const int spanCount = std::max(1, static_cast<int>(spans.size()));
  // Room is kept for the points where the curve turns in x or y, so that its
  // extent is that of the curve, not of the points around its extremes.
  const int reserve = std::min(4 * spanCount, maxPoints / 4);
  // The wish (a point every 2 units of the control polygon) is bounded before it
  // becomes a count: a polygon of 1e12 units would overflow it.
  const int cap = std::max(1, (maxPoints - 1 - reserve) / spanCount);
  const double wish = std::ceil(polygon / 2.0 / spanCount);
  int perSpan = !(wish < cap) ? cap : std::max(8, static_cast<int>(wish));
  perSpan = std::max(1, std::min(perSpan, cap));
  if (!spans.empty()) out.push_back({spans.front().first, at(spans.front().first)});
  for (const auto& [a, b] : spans)
    for (int k = 1; k <= perSpan; ++k) {
      const double t = a + (b - a) * k / perSpan;
      out.push_back({t, at(t)});
    }
  // The extremes in x and in y inside each span: where probes turn, the turning
  // point is narrowed down to the last bit of the parameter.
  std::vector<std::pair<double, TPoint_Record>> extremes;
  constexpr int kProbes = 16;
  for (const auto& [a, b] : spans) {
    double t[kProbes + 1];
    TPoint_Record q[kProbes + 1];
    for (int k = 0; k <= kProbes; ++k) {
      t[k] = a + (b - a) * k / kProbes;
      q[k] = at(t[k]);
    }
    for (int axis = 0; axis < 2; ++axis) {
      auto f = [axis](const TPoint_Record& r) { return axis == 0 ? r.X : r.Y; };
      for (int k = 1; k < kProbes; ++k) {
        const double d1 = f(q[k]) - f(q[k - 1]), d2 = f(q[k + 1]) - f(q[k]);
        const bool top = d1 > 0 && d2 <= 0, bottom = d1 < 0 && d2 >= 0;
        if (!top && !bottom) continue;
        double lo = t[k - 1], hi = t[k + 1];
        for (int it = 0; it < 100 && hi - lo > 1e-15 * (1 + std::fabs(lo)); ++it) {
          const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
          const double f1 = f(at(m1)), f2 = f(at(m2));
          if (top ? f1 < f2 : f1 > f2)
            lo = m1;
          else
            hi = m2;
        }
        const double tm = (lo + hi) / 2;
        extremes.push_back({tm, at(tm)});
      }
    }
  }
  for (const auto& e : extremes) {
    if (static_cast<int>(out.size()) >= maxPoints) break;
    out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<TPoint_Record> points;
  points.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0 && out[i].first == out[i - 1].first) continue;
    if (!std::isfinite(out[i].second.X) || !std::isfinite(out[i].second.Y)) return {};
    points.push_back(out[i].second);
  }
  return points;
}

}  // namespace vetrix
