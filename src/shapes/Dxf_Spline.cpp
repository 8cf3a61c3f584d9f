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
#include <queue>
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
#include "shapes/SplineFlatten.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {
namespace dxf_read {

namespace {

// Points an evaluated control-point curve gets spread over its spans, and at
// most with the points added where it bends. A curve that needs more points
// than one free curve holds (the fit-point bound) is read as several free
// curves, each going on from the last point of the one before.
constexpr int kMaxCurvePoints = 400;
constexpr int kMaxRefinedCurvePoints = 20 * kMaxSplineFitPoints;
// How far a curve may bend away from the line between two of its evaluated
// points before a point is added between them: the run cut through the points
// then keeps within the joining tolerance of the curve.
constexpr double kCurveDeviation = kJoinGap / 5;

// A B-spline ready to evaluate: its knots as given when they fit its degree
// and control points (clamped and uniform otherwise), its weights (1 where
// none or no usable one is given).
struct TBSpline {
  TBSpline(const std::vector<TPoint_Record>& c, const std::vector<double>& knotsIn,
           const std::vector<double>& weightsIn, int degree)
      : control(c), n(static_cast<int>(c.size())) {
    p = std::clamp(degree, 1, std::max(1, n - 1));
    knots = knotsIn;
    bool knotsOk = static_cast<int>(knots.size()) == n + p + 1;
    for (size_t i = 1; knotsOk && i < knots.size(); ++i)
      if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) knotsOk = false;
    if (knotsOk && !(knots[n] > knots[p])) knotsOk = false;
    if (!knotsOk) {
      knots.assign(n + p + 1, 0);
      for (int i = 0; i <= n + p; ++i) knots[i] = std::clamp(i - p, 0, n - p);
    }
    w.assign(n, 1.0);
    if (static_cast<int>(weightsIn.size()) == n)
      for (int i = 0; i < n; ++i)
        if (weightsIn[i] > 0 && std::isfinite(weightsIn[i])) w[i] = weightsIn[i];
  }
  // The point at parameter t (de Boor in homogeneous coordinates).
  TPoint_Record At(double t) const {
    int span = p;
    while (span < n - 1 && !(t < knots[span + 1])) ++span;
    double hx[16], hy[16], hz[16], hw[16];
    std::vector<double> bx, by, bz, bw;
    double *x = hx, *y = hy, *z = hz, *h = hw;
    if (p + 1 > 16) {
      bx.resize(p + 1), by.resize(p + 1), bz.resize(p + 1), bw.resize(p + 1);
      x = bx.data(), y = by.data(), z = bz.data(), h = bw.data();
    }
    for (int j = 0; j <= p; ++j) {
      const int i = span - p + j;
      x[j] = control[i].X * w[i];
      y[j] = control[i].Y * w[i];
      z[j] = control[i].Z * w[i];
      h[j] = w[i];
    }
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const int i = span - p + j;
        const double den = knots[i + p - r + 1] - knots[i];
        const double a = den > 0 ? (t - knots[i]) / den : 0;
        x[j] = (1 - a) * x[j - 1] + a * x[j];
        y[j] = (1 - a) * y[j - 1] + a * y[j];
        z[j] = (1 - a) * z[j - 1] + a * z[j];
        h[j] = (1 - a) * h[j - 1] + a * h[j];
      }
    TPoint_Record q;
    q.X = x[p] / h[p];
    q.Y = y[p] / h[p];
    q.Z = z[p] / h[p];
    return q;
  }
  const std::vector<TPoint_Record>& control;
  int n = 0, p = 1;
  std::vector<double> knots, w;
};

// How close the run a curve is cut along keeps to the curve its drawing
// defines: well within the joining tolerance, whatever machine step follows.
constexpr double kRunDeviation = kJoinGap / 2.5;
// Rounds of added points, and the points a curve may grow to while they are added.
constexpr int kRunRounds = 12;
constexpr size_t kMaxFollowedPoints = 2 * static_cast<size_t>(kMaxRefinedCurvePoints);

// Distance of a point from the segment a-b.
double SegmentDistance(const TPoint_Record& q, const TPoint_Record& a, const TPoint_Record& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((q.X - a.X) * dx + (q.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(q.X - (a.X + t * dx), q.Y - (a.Y + t * dy));
}

// The evaluated points of a curve (with their parameters) made into the free
// curves it is cut along, each within kRunDeviation of the curve: the curve is
// the drawing's B-spline, while the cut follows the cubics the flattening lays
// through the points, which swing past the curve where it bends sharply
// between two of them (control points drawn by hand, knots taken again). Where
// inner knots meet as often as the degree the curve may turn a corner: it is
// parted there, each part a curve of its own, so that no cubic is laid across
// the corner; a part longer than one free curve holds is parted again, each
// part beginning on the last point of the one before. Between two points whose
// run strays, the curve's point halfway between them is added, until the run
// keeps close everywhere (or the bound of points is reached).
// `unitMm` is the millimetres of a drawing unit: the run is judged in millimetres.
std::vector<std::vector<TPoint_Record>> FollowedParts(const TBSpline& curve,
                                                     std::vector<TPoint_Record> points,
                                                     std::vector<double> params, double unitMm) {
  // Corners: parameters inside the range where `p` or more knots meet.
  std::vector<double> corners;
  if (!params.empty()) {
    const std::vector<double>& k = curve.knots;
    for (size_t i = 0; i < k.size();) {
      size_t j = i;
      while (j < k.size() && k[j] == k[i]) ++j;
      if (static_cast<int>(j - i) >= curve.p && k[i] > params.front() && k[i] < params.back())
        corners.push_back(k[i]);
      i = j;
    }
  }
  // Every corner is a point of the curve.
  for (double c : corners) {
    auto it = std::lower_bound(params.begin(), params.end(), c);
    if (it != params.end() && *it == c) continue;
    const size_t at = static_cast<size_t>(it - params.begin());
    params.insert(params.begin() + static_cast<std::ptrdiff_t>(at), c);
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), curve.At(c));
  }
  auto parts = [&] {
    // Index ranges [from, to] of the parts.
    std::vector<std::pair<size_t, size_t>> out;
    size_t from = 0, corner = 0;
    const size_t piece = static_cast<size_t>(kMaxSplineFitPoints) - 1;
    while (from + 1 < points.size()) {
      size_t to = std::min(points.size() - 1, from + piece);
      while (corner < corners.size() && params[from] >= corners[corner]) ++corner;
      if (corner < corners.size()) {
        const size_t c = static_cast<size_t>(
            std::lower_bound(params.begin(), params.end(), corners[corner]) - params.begin());
        if (c > from && c < to) to = c;
      }
      out.push_back({from, to});
      from = to;
    }
    return out;
  };
  auto mm = [unitMm](TPoint_Record q) {
    q.X *= unitMm;
    q.Y *= unitMm;
    return q;
  };
  // A curve beyond any glass is refused by its extent: not followed closer.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const TPoint_Record& q : points) {
    x0 = std::min(x0, q.X * unitMm), x1 = std::max(x1, q.X * unitMm);
    y0 = std::min(y0, q.Y * unitMm), y1 = std::max(y1, q.Y * unitMm);
  }
  const bool withinGlass = x1 - x0 <= kMaxShapeSizeMm && y1 - y0 <= kMaxShapeSizeMm;
  if (withinGlass && params.size() == points.size() && points.size() >= 2) {
    for (int round = 0; round < kRunRounds; ++round) {
      std::vector<size_t> stray;  // stretches (by their first point) whose run strays
      for (const auto& range : parts()) {
        const size_t from = range.first, to = range.second;
        TPointRun fit;
        for (size_t i = from; i <= to; ++i) fit.push_back(mm(points[i]));
        TPointRun run;
        Spline_Flatten(fit, run, 0.1);
        if (run.size() < 2) continue;
        // Each stretch of the run begins with its point itself.
        const size_t n = fit.size();
        std::vector<std::vector<TPoint_Record>> exact(n - 1);
        auto exactOf = [&](size_t k) -> const std::vector<TPoint_Record>& {
          auto& e = exact[k];
          if (e.empty()) {
            constexpr int kSteps = 8;
            const double a = params[from + k], b = params[from + k + 1];
            e.push_back(fit[k]);
            for (int j = 1; j < kSteps; ++j) e.push_back(mm(curve.At(a + (b - a) * j / kSteps)));
            e.push_back(fit[k + 1]);
          }
          return e;
        };
        std::vector<std::vector<TPoint_Record>> ranRun(n - 1);
        size_t k = 0;
        for (const TPoint_Record& q : run) {
          if (!(q.X == fit[k].X && q.Y == fit[k].Y))
            for (size_t m = k + 1; m < n; ++m)
              if (q.X == fit[m].X && q.Y == fit[m].Y) {
                k = m;
                break;
              }
          if (k > 0 && k < n && q.X == fit[k].X && q.Y == fit[k].Y) ranRun[k - 1].push_back(q);
          if (k + 1 >= n) break;
          ranRun[k].push_back(q);
        }
        for (size_t s = 0; s + 1 < n; ++s) {
          const auto& e = exactOf(s);
          const auto& r = ranRun[s];
          double worst = r.size() < 2 ? 1e300 : 0;
          for (const TPoint_Record& q : r) {
            double d = 1e300;
            for (size_t j = 1; j < e.size(); ++j) d = std::min(d, SegmentDistance(q, e[j - 1], e[j]));
            worst = std::max(worst, d);
          }
          for (size_t j = 1; j + 1 < e.size() && r.size() >= 2; ++j) {
            double d = 1e300;
            for (size_t i = 1; i < r.size(); ++i) d = std::min(d, SegmentDistance(e[j], r[i - 1], r[i]));
            worst = std::max(worst, d);
          }
          if (worst > kRunDeviation) stray.push_back(from + s);
        }
      }
      if (stray.empty() || points.size() + stray.size() > kMaxFollowedPoints) break;
      std::sort(stray.begin(), stray.end());
      stray.erase(std::unique(stray.begin(), stray.end()), stray.end());
      std::vector<TPoint_Record> morePoints;
      std::vector<double> moreParams;
      morePoints.reserve(points.size() + stray.size());
      moreParams.reserve(points.size() + stray.size());
      size_t next = 0;
      for (size_t i = 0; i < points.size(); ++i) {
        morePoints.push_back(points[i]);
        moreParams.push_back(params[i]);
        if (next < stray.size() && stray[next] == i) {
          ++next;
          if (i + 1 < points.size()) {
            const double mid = (params[i] + params[i + 1]) / 2;
            if (mid > params[i] && mid < params[i + 1]) {
              morePoints.push_back(curve.At(mid));
              moreParams.push_back(mid);
            }
          }
        }
      }
      points = std::move(morePoints);
      params = std::move(moreParams);
    }
  }
  std::vector<std::vector<TPoint_Record>> out;
  if (params.size() != points.size()) {
    out.push_back(std::move(points));
    return out;
  }
  for (const auto& [from, to] : parts())
    out.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(from),
                     points.begin() + static_cast<std::ptrdiff_t>(to) + 1);
  return out;
}

// A B-spline of degree 1 is straight between its control points: its sides are
// added as lines, corners kept. Control point j runs to j + 1 where the span of
// knots between them has a length (equal knots there break the curve).
bool AddStraightSpline(TBrimlight_Shape& s, const std::vector<TPoint_Record>& control,
                       const std::vector<double>& knots, bool knotsFit) {
  bool added = false;
  for (size_t j = 0; j + 1 < control.size(); ++j) {
    if (knotsFit && !(knots[j + 2] > knots[j + 1])) continue;
    const TPoint_Record& a = control[j];
    const TPoint_Record& b = control[j + 1];
    if (a.X == b.X && a.Y == b.Y) continue;
    // Past the entity bound the drawing is refused: no need to add more.
    if (s.Lines.size() > static_cast<size_t>(kMaxShapeEntities)) break;
    TLine_Record l;
    l.StartPoint = {0, a.X, a.Y, a.Z};
    l.EndPoint = {0, b.X, b.Y, b.Z};
    BrimlightShape_AddLine(s, l);
    added = true;
  }
  return added;
}

// Solves the cyclic tridiagonal system sub[i] x[i-1] + diag[i] x[i] + super[i] x[i+1]
// = rhs[i] (indices around the ring) of a diagonally dominant matrix, by the
// Sherman-Morrison form of the plain elimination. False when it breaks down.
bool SolveCyclic(const std::vector<double>& sub, const std::vector<double>& diag,
                 const std::vector<double>& super, const std::vector<TXY>& rhs,
                 std::vector<TXY>& x) {
  const size_t n = diag.size();
  if (n < 3) return false;
  const double gamma = -diag[0];
  const double alpha = super[n - 1], beta = sub[0];  // the two corners
  std::vector<double> b = diag;
  b[0] -= gamma;
  b[n - 1] -= alpha * beta / gamma;
  // Plain elimination of the tridiagonal part for two right-hand sides.
  auto solve = [&](const std::vector<TXY>& r, std::vector<TXY>& out) {
    std::vector<double> c(n);
    out.assign(n, TXY{});
    double den = b[0];
    if (!(std::fabs(den) > 0)) return false;
    out[0] = {r[0].X / den, r[0].Y / den};
    for (size_t i = 1; i < n; ++i) {
      c[i] = super[i - 1] / den;
      den = b[i] - sub[i] * c[i];
      if (!(std::fabs(den) > 0)) return false;
      out[i] = {(r[i].X - sub[i] * out[i - 1].X) / den, (r[i].Y - sub[i] * out[i - 1].Y) / den};
    }
    for (size_t i = n - 1; i-- > 0;) {
      out[i].X -= c[i + 1] * out[i + 1].X;
      out[i].Y -= c[i + 1] * out[i + 1].Y;
    }
    return true;
  };
  std::vector<TXY> u(n, TXY{}), z;
  u[0] = {gamma, gamma};
  u[n - 1] = {alpha, alpha};
  if (!solve(rhs, x) || !solve(u, z)) return false;
  const double fx = (x[0].X + beta * x[n - 1].X / gamma) / (1 + z[0].X + beta * z[n - 1].X / gamma);
  const double fy = (x[0].Y + beta * x[n - 1].Y / gamma) / (1 + z[0].Y + beta * z[n - 1].Y / gamma);
  for (size_t i = 0; i < n; ++i) {
    x[i].X -= fx * z[i].X;
    x[i].Y -= fy * z[i].Y;
  }
  for (const TXY& v : x)
    if (!std::isfinite(v.X) || !std::isfinite(v.Y)) return false;
  return true;
}

// The closed cubic through fit points whose last point is the first again: the
// C2 cubic spline around the ring, parameters by chord length. Its tangent at
// the first point closes it smoothly; the curve is the cubic through the points
// with that tangent at both ends.
bool InterpolateClosed(std::vector<TPoint_Record> fit, std::vector<TPoint_Record>& control,
                       std::vector<double>& knots) {
  // The ring without repeated points (the closing point included).
  std::vector<TPoint_Record> q;
  for (const auto& p : fit)
    if (q.empty() || p.X != q.back().X || p.Y != q.back().Y) q.push_back(p);
  while (q.size() > 1 && q.back().X == q.front().X && q.back().Y == q.front().Y) q.pop_back();
  const size_t n = q.size();
  if (n < 3) return false;
  std::vector<double> h(n);  // chord i from point i to i + 1
  double length = 0;
  for (size_t i = 0; i < n; ++i) {
    const TPoint_Record& a = q[i];
    const TPoint_Record& b = q[(i + 1) % n];
    h[i] = std::hypot(b.X - a.X, b.Y - a.Y);
    if (!(h[i] > 0) || !std::isfinite(h[i])) return false;
    length += h[i];
  }
  // Derivatives m (per unit of chord length) at the points, from the
  // continuity of the second derivative at each of them.
  std::vector<double> sub(n), diag(n), super(n);
  std::vector<TXY> rhs(n), m;
  for (size_t i = 0; i < n; ++i) {
    const double hl = h[(i + n - 1) % n], hr = h[i];
    const TPoint_Record& prev = q[(i + n - 1) % n];
    const TPoint_Record& next = q[(i + 1) % n];
    sub[i] = hr;
    diag[i] = 2 * (hl + hr);
    super[i] = hl;
    rhs[i] = {3 * (hr / hl * (q[i].X - prev.X) + hl / hr * (next.X - q[i].X)),
              3 * (hr / hl * (q[i].Y - prev.Y) + hl / hr * (next.Y - q[i].Y))};
  }
  if (!SolveCyclic(sub, diag, super, rhs, m)) return false;
  q.push_back(q.front());
  // The derivative by the curve's own parameter, which runs 0 to 1.
  const TXY d{m[0].X * length, m[0].Y * length};
  return Spline_InterpolateWithDerivatives(q, d, d, control, knots);
}

// A B-spline of its own: control points, knots and weights.
struct TSplinePiece {
  std::vector<TPoint_Record> control;
  std::vector<double> knots, weights;
};

// The curves a B-spline of degree p is made of: where an inner knot is taken
// p + 1 times or more, the curve before it ends on one control point and the
// one after it begins on the next, which may lie elsewhere (a curve drawn in
// two pieces, or broken). Each is a clamped B-spline of its own, so that no
// line is laid across the gap and each piece ends where its curve ends. The
// knots must fit (n + p + 1 of them, never decreasing); one piece when no
// knot is taken so often.
std::vector<TSplinePiece> PartedAtBreaks(const std::vector<TPoint_Record>& control,
                                         const std::vector<double>& knots,
                                         const std::vector<double>& weights, int p) {
  const size_t n = control.size();
  const bool weighted = weights.size() == n;
  std::vector<TSplinePiece> out;
  size_t from = 0;  // the first control point (and knot) of the piece under way
  auto cut = [&](size_t to, size_t knotsTo) {
    TSplinePiece piece;
    piece.control.assign(control.begin() + static_cast<std::ptrdiff_t>(from),
                         control.begin() + static_cast<std::ptrdiff_t>(to));
    piece.knots.assign(knots.begin() + static_cast<std::ptrdiff_t>(from),
                       knots.begin() + static_cast<std::ptrdiff_t>(knotsTo));
    if (weighted)
      piece.weights.assign(weights.begin() + static_cast<std::ptrdiff_t>(from),
                           weights.begin() + static_cast<std::ptrdiff_t>(to));
    out.push_back(std::move(piece));
  };
  const size_t degree = static_cast<size_t>(p);
  for (size_t j = degree + 1; j < n;) {
    size_t m = 1;
    while (j + m < knots.size() && knots[j + m] == knots[j]) ++m;
    // Only knots strictly inside the curve's range part it.
    if (m >= degree + 1 && knots[j] > knots[degree] && knots[j] < knots[n]) {
      // Control points from..j-1 with knots from..j+p end on the knot; the
      // next piece begins with the knot's last p + 1 copies.
      cut(j, j + degree + 1);
      from = j + m - (degree + 1);
    }
    j += m;
  }
  cut(n, knots.size());
  return out;
}

}  // namespace


}  // namespace dxf_read

using namespace dxf_read;

bool BrimlightShape_ReadDxfSpline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position,
                                  bool* brokenKnots, double unitMm, bool* brokenWeights) {
  TSpline_Record sp;
  int degree = 3, flags = 0;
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
      case 70: flags = TextToInt(v); break;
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
  std::vector<double> params;
  bool asRead = false;
  const bool byControl = knotsFit || (n >= 2 && fit.size() < 2);
  if (byControl && !knotsFit && brokenKnots) *brokenKnots = true;
  if (byControl && !weights.empty() && brokenWeights &&
      (weights.size() != control.size() ||
       !std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0 && std::isfinite(w); })))
    *brokenWeights = true;
  if (byControl && p == 1) return AddStraightSpline(s, control, knots, knotsFit);
  // The B-spline the curve is, by its control points or through its fit points.
  std::vector<TPoint_Record> ctrl;
  std::vector<double> kn, wt;
  int deg = 3;
  if (byControl) {
    ctrl = control;
    kn = knots;
    wt = weights;
    deg = degree;
    curve = Spline_Evaluate(control, knots, weights, degree, kMaxCurvePoints,
                            kMaxRefinedCurvePoints, &params);
  } else if (fit.size() > static_cast<size_t>(kMaxSplineFitPoints)) {
    // Beyond the bound the drawing is refused; the points stay as read.
    curve = fit;
    asRead = true;
  } else if (fit.size() >= 2) {
    const bool given = hasTangent[0] && hasTangent[1];
    // A closed curve (flag 1) of fit points alone runs back to its first point,
    // smoothly there unless the file gives its end tangents.
    const bool closed = (flags & 1) != 0;
    bool made = false;
    if (closed && !given) {
      made = InterpolateClosed(fit, ctrl, kn);
    } else {
      std::vector<TPoint_Record> points = fit;
      if (closed && (fit.back().X != fit.front().X || fit.back().Y != fit.front().Y))
        points.push_back(fit.front());
      made = Spline_Interpolate(points, given ? &tangent[0] : nullptr,
                                given ? &tangent[1] : nullptr, ctrl, kn);
    }
    if (made) curve = Spline_Evaluate(ctrl, kn, {}, 3, kMaxCurvePoints, kMaxRefinedCurvePoints, &params);
  }
  if (curve.size() < 2) return false;
  if (asRead) {
    fit = std::move(curve);
    BrimlightShape_AddSpline(s, std::move(sp));
    return true;
  }
  // The free curves it is cut along, the control points kept with the first.
  bool first = true;
  auto follow = [&](const TBSpline& exact, std::vector<TPoint_Record> points,
                    std::vector<double> at) {
    for (std::vector<TPoint_Record>& run :
         FollowedParts(exact, std::move(points), std::move(at),
                       unitMm > 0 && std::isfinite(unitMm) ? unitMm : 1)) {
      TSpline_Record part = sp;
      if (!first) part.ControlPoints.Points.clear();
      first = false;
      part.FitPoints.Points = std::move(run);
      BrimlightShape_AddSpline(s, std::move(part));
    }
  };
  if (byControl && knotsFit) {
    // A curve in pieces is followed piece by piece.
    const std::vector<TSplinePiece> pieces = PartedAtBreaks(control, knots, weights, p);
    if (pieces.size() > 1) {
      for (const TSplinePiece& piece : pieces) {
        std::vector<double> at;
        std::vector<TPoint_Record> points =
            Spline_Evaluate(piece.control, piece.knots, piece.weights, degree, kMaxCurvePoints,
                            kMaxRefinedCurvePoints, &at);
        if (points.size() < 2) return false;
        follow(TBSpline(piece.control, piece.knots, piece.weights, degree), std::move(points),
               std::move(at));
      }
      return true;
    }
  }
  follow(TBSpline(ctrl, kn, wt, deg), std::move(curve), std::move(params));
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
  return Spline_InterpolateWithDerivatives(fit, ends[0], ends[1], control, knots);
}

bool Spline_InterpolateWithDerivatives(const std::vector<TPoint_Record>& fit,
                                       const TXY& startDerivative, const TXY& endDerivative,
                                       std::vector<TPoint_Record>& control,
                                       std::vector<double>& knots) {
  const int count = static_cast<int>(fit.size());
  if (count < 2) return false;
  const int n = count - 1;  // last fit point
  std::vector<double> t(count, 0);
  for (int k = 1; k < count; ++k)
    t[k] = t[k - 1] + std::hypot(fit[k].X - fit[k - 1].X, fit[k].Y - fit[k - 1].Y);
  const double length = t[n];
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (double& v : t) v /= length;
  t[n] = 1;
  const TXY ends[2] = {startDerivative, endDerivative};
  for (const TXY& e : ends)
    if (!std::isfinite(e.X) || !std::isfinite(e.Y)) return false;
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
                                           int maxPoints, int refineTo,
                                           std::vector<double>* parameters) {
  if (parameters) parameters->clear();
  const int n = static_cast<int>(control.size());
  if (n < 2 || maxPoints < 2) return {};
  const TBSpline curve(control, knotsIn, weightsIn, degree);
  const int p = curve.p;
  const std::vector<double>& knots = curve.knots;
  auto at = [&curve](double t) { return curve.At(t); };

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
  // Where the curve bends away from the line between two of its points by more
  // than kCurveDeviation, a point halfway along is added, the farthest first,
  // up to `refineTo` points: a curve of many short spans, sampled once a span,
  // is followed closely where it bends most, within the joining tolerance.
  {
    out.erase(std::unique(out.begin(), out.end(),
                          [](const auto& x, const auto& y) { return x.first == y.first; }),
              out.end());
    auto bend = [&](const std::pair<double, TPoint_Record>& a,
                    const std::pair<double, TPoint_Record>& b, std::pair<double, TPoint_Record>& mid) {
      mid.first = (a.first + b.first) / 2;
      mid.second = at(mid.first);
      const double dx = b.second.X - a.second.X, dy = b.second.Y - a.second.Y;
      const double l = std::hypot(dx, dy);
      const double mx = mid.second.X - a.second.X, my = mid.second.Y - a.second.Y;
      return l > 0 ? std::fabs(dx * my - dy * mx) / l : std::hypot(mx, my);
    };
    struct Gap {
      double deviation;
      double from;  // parameter of the gap's first point
      std::pair<double, TPoint_Record> mid;
      bool operator<(const Gap& o) const {
        return deviation < o.deviation || (deviation == o.deviation && from > o.from);
      }
    };
    std::priority_queue<Gap> gaps;
    std::map<double, TPoint_Record> byT(out.begin(), out.end());
    auto consider = [&](const std::pair<double, TPoint_Record>& a,
                        const std::pair<double, TPoint_Record>& b) {
      Gap g;
      g.from = a.first;
      g.deviation = bend(a, b, g.mid);
      if (g.deviation > kCurveDeviation && g.mid.first > a.first && g.mid.first < b.first)
        gaps.push(g);
    };
    for (size_t i = 1; i < out.size(); ++i) consider(out[i - 1], out[i]);
    while (!gaps.empty() && static_cast<int>(byT.size()) < refineTo) {
      const Gap g = gaps.top();
      gaps.pop();
      auto a = byT.find(g.from);
      auto b = std::next(a);
      byT.insert(g.mid);
      consider(*a, g.mid);
      consider(g.mid, *b);
    }
    out.assign(byT.begin(), byT.end());
  }
  std::vector<TPoint_Record> points;
  points.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0 && out[i].first == out[i - 1].first) continue;
    if (!std::isfinite(out[i].second.X) || !std::isfinite(out[i].second.Y)) {
      if (parameters) parameters->clear();
      return {};
    }
    points.push_back(out[i].second);
    if (parameters) parameters->push_back(out[i].first);
  }
  return points;
}

}  // namespace vetrix
