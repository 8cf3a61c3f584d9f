#include "shapes/SplineFlatten.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Limits.h"
#include "shapes/Geometry.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

namespace {
// Passes of a run nearer than this meet: the distance at which the outline
// checks take two elements to touch.
constexpr double kRunTouch = 0.005;

bool FineStepMachine(int type) { return MachineFormatOf(type).FineCurveStep; }

double CubicAt(const TSpline_Coefficient& c, double x) {
  double u = x - c.X;
  return c.C0 + c.C1 * u + c.C2 * u * u + c.C3 * u * u * u;
}

void Renumber(TPointRun& run) {
  for (size_t i = 0; i < run.size(); ++i) run[i].Id = static_cast<int>(i) + 1;
}
}  // namespace

void Spline_RotatePoint(double& x, double& y, double cx, double cy, double theta) {
  double d = PointDistance(cx, cy, x, y);
  double phi = Geo_VectorAngleDeg(cx, cy, x, y);
  double a = DegToRad(phi + theta);
  x = cx + d * std::cos(a);
  y = cy + d * std::sin(a);
}

void Spline_RotateRun(TPointRun& run, double cx, double cy, double theta) {
  for (auto& p : run) Spline_RotatePoint(p.X, p.Y, cx, cy, theta);
  Renumber(run);
}

void Spline_AppendRun(TPointRun& out, const TPointRun& run) {
  out.insert(out.end(), run.begin(), run.end());
}

bool Spline_IsIncreasing(const TPointRun& r) {
  if (r.empty()) return false;
  for (size_t i = 1; i < r.size(); ++i)
    if (!(r[i].X > r[i - 1].X)) return false;
  return true;
}

double Spline_RunExtent(const TPointRun& r) { return r.empty() ? 0 : r.back().X - r.front().X; }

int Spline_PointIndex(const TPointRun& p, const TPoint_Record& c) {
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i].X == c.X && p[i].Y == c.Y) return static_cast<int>(i);
  return -1;
}

TPointRun Spline_MonotonicRun(const TPointRun& p, int i, double theta) {
  int n = static_cast<int>(p.size());
  if (i < 0 || i >= n) return {};
  // Only the points the run reaches, and the one that ends it on either side,
  // are turned (each as turning the whole curve would turn it).
  const double cx = p[i].X, cy = p[i].Y;
  auto turned = [&](int j) {
    TPoint_Record q = p[j];
    Spline_RotatePoint(q.X, q.Y, cx, cy, theta);
    q.Id = j;
    return q;
  };
  const TPoint_Record centre = turned(i);
  TPointRun after;  // from i + 1 on, while the points do not fall
  for (int j = i + 1; j < n; ++j) {
    const TPoint_Record q = turned(j);
    if (!(q.X >= (after.empty() ? centre : after.back()).X)) break;
    after.push_back(q);
  }
  if (after.empty()) return {};  // nothing rises after i
  TPointRun run;  // from i - 1 backwards first, while the points do not fall
  for (int j = i - 1; j >= 0; --j) {
    const TPoint_Record q = turned(j);
    if (!(q.X <= (run.empty() ? centre : run.back()).X)) break;
    run.push_back(q);
  }
  std::reverse(run.begin(), run.end());
  run.reserve(run.size() + 1 + after.size());
  run.push_back(centre);
  run.insert(run.end(), after.begin(), after.end());
  return run;
}

double Spline_BestRotation(const TPointRun& p, const TPoint_Record& c) {
  if (p.size() < 2) return 0;
  int idx = Spline_PointIndex(p, c);
  if (idx < 0) return 0;
  double best = -365;
  size_t bestCount = 0;
  double bestExtent = 0;
  for (int theta = 0; theta <= 360; ++theta) {
    TPointRun r = Spline_MonotonicRun(p, idx, theta);
    size_t count = r.size();
    double extent = Spline_RunExtent(r);
    if ((count > bestCount || (count == bestCount && extent > bestExtent)) &&
        Spline_IsIncreasing(r)) {
      best = theta;
      bestCount = count;
      bestExtent = extent;
    }
  }
  return best;
}

namespace {
// Spline_BestRotation for every point of a curve at once. The rotation keeps
// distances, so whether one point lies further along the turned x axis than the
// one before depends, beyond the rounding, only on the chord between them: each
// chord is judged once per turn for all points. Only chords that stand so nearly
// across the axis that the rounding may decide are judged through
// Spline_RotatePoint about the point in question, as the single search does;
// the extent of each run comes from its two end points turned the same way. The
// turns chosen are those of Spline_BestRotation (-365 where it gives 0 for want
// of a curve is given as 0 too). `runs`, where given, receives for each point
// the first and last point of its run at the chosen turn ({-1, -1} where not
// known).
std::vector<double> BestRotations(const TPointRun& p,
                                  std::vector<std::pair<int, int>>* runs = nullptr) {
  const int n = static_cast<int>(p.size());
  std::vector<double> best(n, 0);
  if (runs) runs->assign(static_cast<size_t>(n), {-1, -1});
  if (n < 2) return best;
  double lo = HUGE_VAL, hi = -HUGE_VAL, largest = 0;
  for (const auto& q : p) {
    lo = std::min({lo, q.X, q.Y});
    hi = std::max({hi, q.X, q.Y});
    largest = std::max({largest, std::fabs(q.X), std::fabs(q.Y)});
  }
  if (!std::isfinite(hi - lo) || !std::isfinite(largest)) {
    for (int i = 0; i < n; ++i) best[i] = Spline_BestRotation(p, p[i]);
    return best;
  }
  // Far above what the turning of a point can be off by (the angle of a point
  // about the centre comes from an arc cosine, good to about 1.5e-8 rad).
  const double eps = 1e-7 * (2 * (hi - lo) + 1) + 1e-9 * largest;
  std::vector<size_t> bestCount(n, 0);
  std::vector<double> bestExtent(n, 0), choice(n, -365);
  std::vector<signed char> cls(n - 1);
  std::vector<int> blockStart(n), blockEnd(n), flats(n);
  auto turnedX = [&](int j, int centre, double theta) {
    double x = p[j].X, y = p[j].Y;
    Spline_RotatePoint(x, y, p[centre].X, p[centre].Y, theta);
    return x;
  };
  for (int t = 0; t <= 360; ++t) {
    const double theta = t;
    const double a = DegToRad(theta), ca = std::cos(a), sa = std::sin(a);
    // Chord classes: 1 rises, -1 falls, 2 joins two equal points (turned alike,
    // so it neither rises nor falls), 0 too near across the axis to say.
    bool unsure = false;
    for (int k = 0; k + 1 < n; ++k) {
      const double d = (p[k + 1].X - p[k].X) * ca - (p[k + 1].Y - p[k].Y) * sa;
      if (p[k + 1].X == p[k].X && p[k + 1].Y == p[k].Y)
        cls[k] = 2;
      else
        cls[k] = d > eps ? 1 : (d < -eps ? -1 : 0);
      if (cls[k] == 0) unsure = true;
    }
    // Points a run of chords judged not falling reaches back and forth to, and
    // the chords between equal points before each point.
    blockStart[0] = 0;
    for (int j = 1; j < n; ++j) blockStart[j] = cls[j - 1] >= 1 ? blockStart[j - 1] : j;
    blockEnd[n - 1] = n - 1;
    for (int j = n - 2; j >= 0; --j) blockEnd[j] = cls[j] >= 1 ? blockEnd[j + 1] : j;
    flats[0] = 0;
    for (int k = 0; k + 1 < n; ++k) flats[k + 1] = flats[k] + (cls[k] == 2 ? 1 : 0);
    for (int i = 0; i < n; ++i) {
      // Chord k (from point k) does not fall along the axis, as turned about i.
      auto rises = [&](int k) {
        if (cls[k] != 0) return cls[k] >= 1;
        return turnedX(k + 1, i, theta) >= turnedX(k, i, theta);
      };
      auto strictly = [&](int k) {
        if (cls[k] != 0) return cls[k] == 1;
        return turnedX(k + 1, i, theta) > turnedX(k, i, theta);
      };
      if (i + 1 >= n || !rises(i)) continue;
      int first = i, last = i;
      bool increasing = true;
      if (!unsure) {
        first = blockStart[i];
        last = blockEnd[i];
        increasing = flats[last] == flats[first];
      } else {
        for (;;) {
          first = blockStart[first];
          if (first == 0 || !rises(first - 1)) break;
          --first;
        }
        for (;;) {
          last = blockEnd[last];
          if (last + 1 >= n || !rises(last)) break;
          ++last;
        }
        for (int k = first; k < last && increasing; ++k)
          if (cls[k] != 1) increasing = strictly(k);
      }
      if (!increasing) continue;
      const size_t count = static_cast<size_t>(last - first + 1);
      const double extent = turnedX(last, i, theta) - turnedX(first, i, theta);
      if (count > bestCount[i] || (count == bestCount[i] && extent > bestExtent[i])) {
        choice[i] = theta;
        bestCount[i] = count;
        bestExtent[i] = extent;
        if (runs) (*runs)[i] = {first, last};
      }
    }
  }
  return choice;
}
}  // namespace

int Spline_RunIndex(const TPointRun& r, const TPoint_Record& point) {
  if (r.size() < 2) return -1;
  for (size_t i = 0; i < r.size(); ++i)
    if (std::fabs(r[i].X - point.X) < 1e-4 && std::fabs(r[i].Y - point.Y) < 1e-4)
      return static_cast<int>(i);
  return -1;
}

namespace {
// The slope m_j of the run's interval j for j = -2 .. N (N points), the ends
// extended as Spline_Coefficients extends them.
double RunSlope(const TPointRun& r, int j) {
  const int N = static_cast<int>(r.size());
  if (j == -1) return 2 * RunSlope(r, 0) - RunSlope(r, 1);
  if (j == -2) return 2 * RunSlope(r, -1) - RunSlope(r, 0);
  if (j == N - 1) return 2 * RunSlope(r, N - 2) - RunSlope(r, N - 3);
  if (j == N) return 2 * RunSlope(r, N - 1) - RunSlope(r, N - 2);
  const double dx = r[j + 1].X - r[j].X;
  return (r[j + 1].Y - r[j].Y) / dx;
}

// The tangent t_k of the run at its point k (k = 0 .. N - 1).
double RunTangent(const TPointRun& r, int k) {
  auto M = [&](int j) { return RunSlope(r, j); };
  if (k == 0) {
    double w1 = std::fabs(M(1) - M(0)), w2 = std::fabs(M(-1) - M(-2));
    return w1 < 1e-4 ? M(0) : (w1 * M(-1) + w2 * M(0)) / (w1 + w2);
  }
  double w1 = std::fabs(M(k + 1) - M(k)), w2 = std::fabs(M(k - 1) - M(k - 2));
  if (w1 < 1e-4 && w2 < 1e-4) return (M(k - 1) + M(k)) / 2;
  return (w1 * M(k - 1) + w2 * M(k)) / (w1 + w2);
}

// Row k of Spline_Coefficients(r) (the curve is local: a row depends on the
// points k - 2 .. k + 3 only), computed alone with the same operations.
TSpline_Coefficient CoefficientRow(const TPointRun& r, int k) {
  TSpline_Coefficient c;
  c.AngleDeg = LineAngleDeg(r[k].X, r[k].Y, r[k + 1].X, r[k + 1].Y);
  const double m = RunSlope(r, k), t0 = RunTangent(r, k), t1 = RunTangent(r, k + 1);
  double h = r[k + 1].X - r[k].X;
  c.Slope = m;
  c.C0 = r[k].Y;
  c.C1 = t0;
  c.C2 = (3 * m - 2 * t0 - t1) / h;
  c.C3 = (t0 + t1 - 2 * m) / (h * h);
  c.X = r[k].X;
  c.Y = r[k].Y;
  return c;
}
}  // namespace

TSpline_Coefficient_Array Spline_Coefficients(const TPointRun& r) {
  int N = static_cast<int>(r.size());
  TSpline_Coefficient_Array rows;
  if (N < 3) return rows;
  // m[j + 2] holds the slope m_j for j = -2 .. N.
  std::vector<double> m(N + 3, 0.0);
  auto M = [&](int j) -> double& { return m[j + 2]; };
  rows.resize(N - 1);
  for (int j = 0; j <= N - 2; ++j) {
    double dx = r[j + 1].X - r[j].X;
    M(j) = (r[j + 1].Y - r[j].Y) / dx;
    rows[j].AngleDeg = LineAngleDeg(r[j].X, r[j].Y, r[j + 1].X, r[j + 1].Y);
  }
  M(-1) = 2 * M(0) - M(1);
  M(-2) = 2 * M(-1) - M(0);
  M(N - 1) = 2 * M(N - 2) - M(N - 3);
  M(N) = 2 * M(N - 1) - M(N - 2);
  std::vector<double> t(N, 0.0);
  {
    double w1 = std::fabs(M(1) - M(0)), w2 = std::fabs(M(-1) - M(-2));
    t[0] = w1 < 1e-4 ? M(0) : (w1 * M(-1) + w2 * M(0)) / (w1 + w2);
  }
  for (int k = 1; k <= N - 1; ++k) {
    double w1 = std::fabs(M(k + 1) - M(k)), w2 = std::fabs(M(k - 1) - M(k - 2));
    if (w1 < 1e-4 && w2 < 1e-4)
      t[k] = (M(k - 1) + M(k)) / 2;
    else
      t[k] = (w1 * M(k - 1) + w2 * M(k)) / (w1 + w2);
  }
  for (int k = 0; k <= N - 2; ++k) {
    double h = r[k + 1].X - r[k].X;
    TSpline_Coefficient& c = rows[k];
    c.Slope = M(k);
    c.C0 = r[k].Y;
    c.C1 = t[k];
    c.C2 = (3 * M(k) - 2 * t[k] - t[k + 1]) / h;
    c.C3 = (t[k] + t[k + 1] - 2 * M(k)) / (h * h);
    c.X = r[k].X;
    c.Y = r[k].Y;
  }
  return rows;
}

namespace {
// Spline_SampleInterval of a run known to rise throughout; reads only the
// points CoefficientRow reads.
TPointRun SampleRisingInterval(const TPointRun& r, int f, double step) {
  TPointRun out;
  double s = std::fabs(step);
  if (s == 0) return out;
  // Only the row of the interval sampled is needed.
  const TSpline_Coefficient c = CoefficientRow(r, f);
  double x0 = r[f].X, x1 = r[f + 1].X;
  for (long j = 0;; ++j) {
    double x = x0 + static_cast<double>(j) * s;
    if (!(x < x1)) break;
    TPoint_Record p;
    p.Id = static_cast<int>(out.size()) + 1;
    p.X = x;
    p.Y = j == 0 ? r[f].Y : CubicAt(c, x);
    out.push_back(p);
  }
  return out;
}
}  // namespace

TPointRun Spline_SampleInterval(const TPointRun& r, int f, double step) {
  int last = static_cast<int>(r.size()) - 1;
  if (f < 0 || f >= last || r.size() < 3 || !Spline_IsIncreasing(r)) return {};
  return SampleRisingInterval(r, f, step);
}

namespace {
// The samples of Spline_SampleInterval(Spline_MonotonicRun(p, i, theta), f,
// step), the run known to reach from point `first` to point `last` and to rise
// throughout: only the points the interval's row reads are turned, not the
// whole run (a long flat curve has runs of hundreds of points about each).
TPointRun SampleKnownRun(const TPointRun& p, int i, double theta, int first, int last,
                         double step) {
  const int N = last - first + 1;
  if (N < 3) return {};
  const double cx = p[i].X, cy = p[i].Y;
  auto turned = [&](int m) {
    TPoint_Record q = p[first + m];
    Spline_RotatePoint(q.X, q.Y, cx, cy, theta);
    q.Id = first + m;
    return q;
  };
  // Spline_RunIndex: the first point of the run within 1e-4 of point i on
  // either axis. Turning keeps the distance to i, so a point farther than
  // 2e-4 from it cannot come within; point i itself stays where it is.
  int f = i - first;
  for (int m = 0; m < i - first; ++m) {
    const TPoint_Record& q = p[first + m];
    if (!(PointDistance(cx, cy, q.X, q.Y) <= 2e-4)) continue;
    const TPoint_Record t = turned(m);
    if (std::fabs(t.X - cx) < 1e-4 && std::fabs(t.Y - cy) < 1e-4) {
      f = m;
      break;
    }
  }
  if (f >= N - 1) return {};
  TPointRun r(static_cast<size_t>(N));
  auto need = [&](int lo, int hi) {
    for (int m = std::max(lo, 0); m <= std::min(hi, N - 1); ++m) r[m] = turned(m);
  };
  need(0, 2);
  need(f - 2, f + 3);
  need(N - 3, N - 1);
  return SampleRisingInterval(r, f, step);
}
}  // namespace

TPointRun Spline_EndPoint(const TPointRun& r) {
  if (r.size() < 3 || !Spline_IsIncreasing(r)) return {};
  TSpline_Coefficient_Array c = Spline_Coefficients(r);
  TPoint_Record p;
  p.Id = 1;
  p.X = r.back().X;
  p.Y = CubicAt(c.back(), p.X);
  return {p};
}

namespace {
// The typed points of a curve by where they lie (0 and -0 alike), each place
// with its points in order: a run of many thousand points over a curve of
// thousands of typed points finds them without looking at each in turn.
class TypedPoints {
 public:
  explicit TypedPoints(const TPointRun& points) : points_(points) {
    for (size_t m = 0; m < points.size(); ++m) at_[Place(points[m])].push_back(m);
  }
  // The first typed point after `k` that lies at `q`; the count of points
  // where none does.
  size_t NextAt(const TPoint_Record& q, size_t k) const {
    const auto here = at_.find(Place(q));
    if (here != at_.end())
      for (auto m = std::upper_bound(here->second.begin(), here->second.end(), k); m != here->second.end(); ++m)
        if (points_[*m].X == q.X && points_[*m].Y == q.Y) return *m;
    return points_.size();
  }

 private:
  static std::uint64_t Place(const TPoint_Record& p) {
    const double x = p.X + 0.0, y = p.Y + 0.0;
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    return a * 0x9E3779B97F4A7C15ULL ^ b;
  }
  const TPointRun& points_;
  std::unordered_map<std::uint64_t, std::vector<size_t>> at_;
};
}  // namespace

int Spline_StrayStretch(const TPointRun& fit, const TPointRun& run) {
  const size_t n = fit.size();
  if (n < 2) return -1;
  auto same = [](const TPoint_Record& a, const TPoint_Record& b) {
    return a.X == b.X && a.Y == b.Y;
  };
  const TypedPoints typedAt(fit);
  size_t k = 0;
  for (const TPoint_Record& q : run) {
    if (!same(q, fit[k]))
      if (const size_t m = typedAt.NextAt(q, k); m < n) k = m;
    if (k + 1 >= n) break;
    const TPoint_Record &a = fit[k], &b = fit[k + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    if (!(len2 > 0)) continue;
    const double t = std::clamp(((q.X - a.X) * dx + (q.Y - a.Y) * dy) / len2, 0.0, 1.0);
    const double off = std::hypot(q.X - (a.X + t * dx), q.Y - (a.Y + t * dy));
    if (off > 0.5 * std::sqrt(len2)) return static_cast<int>(k);
  }
  return -1;
}

bool Spline_RunCrossesItself(const TPointRun& run) {
  struct Seg {
    double x0, y0, x1, y1, lo, hi;
    size_t at;  // position among the segments
  };
  // Steps shorter than the touch distance (an interval's last sample a
  // rounding short of its end) have no direction of their own: passed over,
  // the run's last point staying its end.
  std::vector<TPoint_Record> kept;
  for (const TPoint_Record& q : run) {
    if (!kept.empty() && PointDistance(kept.back().X, kept.back().Y, q.X, q.Y) <= kRunTouch) {
      if (&q == &run.back() && kept.size() > 1) kept.back() = q;
      continue;
    }
    kept.push_back(q);
  }
  std::vector<Seg> segs;
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    const TPoint_Record &a = kept[i], &b = kept[i + 1];
    segs.push_back({a.X, a.Y, b.X, b.Y, std::min(a.X, b.X), std::max(a.X, b.X), segs.size()});
  }
  const size_t count = segs.size();
  if (count < 3) return false;
  const bool closed = PointDistance(kept.front().X, kept.front().Y, kept.back().X,
                                    kept.back().Y) <= kRunTouch;
  auto side = [](double ax, double ay, double bx, double by, double px, double py) {
    const double c = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
  };
  auto pointToSeg = [](double px, double py, const Seg& s) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(px - s.x0 - t * dx, py - s.y0 - t * dy);
  };
  std::vector<Seg> byX = segs;
  std::sort(byX.begin(), byX.end(), [](const Seg& a, const Seg& b) { return a.lo < b.lo; });
  for (size_t i = 0; i < byX.size(); ++i) {
    const Seg& s = byX[i];
    const double sLoY = std::min(s.y0, s.y1) - kRunTouch, sHiY = std::max(s.y0, s.y1) + kRunTouch;
    for (size_t j = i + 1; j < byX.size() && byX[j].lo <= s.hi + kRunTouch; ++j) {
      const Seg& t = byX[j];
      const size_t gap = s.at > t.at ? s.at - t.at : t.at - s.at;
      // Neighbours meet at their shared point, and so do a closed run's last
      // and first segments.
      if (gap <= 1 || (closed && gap == count - 1)) continue;
      if (std::max(t.y0, t.y1) < sLoY || std::min(t.y0, t.y1) > sHiY) continue;
      const int d1 = side(s.x0, s.y0, s.x1, s.y1, t.x0, t.y0);
      const int d2 = side(s.x0, s.y0, s.x1, s.y1, t.x1, t.y1);
      const int d3 = side(t.x0, t.y0, t.x1, t.y1, s.x0, s.y0);
      const int d4 = side(t.x0, t.y0, t.x1, t.y1, s.x1, s.y1);
      if (d1 * d2 < 0 && d3 * d4 < 0) return true;
      // Passes nearer than the touch distance meet as well (a run doubling
      // back over itself).
      const double near = std::min({pointToSeg(t.x0, t.y0, s), pointToSeg(t.x1, t.y1, s),
                                    pointToSeg(s.x0, s.y0, t), pointToSeg(s.x1, s.y1, t)});
      if (near <= kRunTouch) return true;
    }
  }
  return false;
}

namespace {
// Ends nearer than this close a curve.
constexpr double kClosedCurve = 1e-3;

// Solves the tridiagonal system a[i] x[i-1] + b[i] x[i] + c[i] x[i+1] = r[i]
// (a[0] and c[m-1] unused); false when a pivot vanishes.
bool SolveTridiagonal(const std::vector<double>& a, std::vector<double> b,
                      const std::vector<double>& c, std::vector<double> r,
                      std::vector<double>& x) {
  const size_t m = b.size();
  for (size_t i = 1; i < m; ++i) {
    if (b[i - 1] == 0) return false;
    const double w = a[i] / b[i - 1];
    b[i] -= w * c[i - 1];
    r[i] -= w * r[i - 1];
  }
  if (b[m - 1] == 0) return false;
  x.assign(m, 0);
  x[m - 1] = r[m - 1] / b[m - 1];
  for (size_t i = m - 1; i-- > 0;) x[i] = (r[i] - c[i] * x[i + 1]) / b[i];
  return true;
}

// The same with the corners a[0] (row 0, last column) and c[m-1] (last row,
// column 0) of a closed curve's system, by the Sherman-Morrison formula.
bool SolveCyclic(const std::vector<double>& a, const std::vector<double>& b,
                 const std::vector<double>& c, const std::vector<double>& r,
                 std::vector<double>& x) {
  const size_t m = b.size();
  const double alpha = c[m - 1], beta = a[0], gamma = -b[0];
  std::vector<double> bb = b;
  bb[0] = b[0] - gamma;
  bb[m - 1] = b[m - 1] - alpha * beta / gamma;
  std::vector<double> u(m, 0), z;
  u[0] = gamma;
  u[m - 1] = alpha;
  if (!SolveTridiagonal(a, bb, c, r, x) || !SolveTridiagonal(a, bb, c, u, z)) return false;
  const double den = 1 + z[0] + beta * z[m - 1] / gamma;
  if (den == 0) return false;
  const double fact = (x[0] + beta * x[m - 1] / gamma) / den;
  for (size_t i = 0; i < m; ++i) x[i] -= fact * z[i];
  return true;
}
}  // namespace

TPointRun Spline_SmoothRun(const TPointRun& points, double step) {
  const size_t n = points.size();
  if (n < 3) return {};
  const bool closed = PointDistance(points.front().X, points.front().Y, points.back().X,
                                    points.back().Y) <= kClosedCurve;
  // The knots: every point, or for a closed curve every point but the last,
  // the curve turning back to the first.
  const size_t m = closed ? n - 1 : n;
  if (closed && m < 3) return {};
  auto knot = [&](size_t i) -> const TPoint_Record& { return points[i % m]; };
  const size_t intervals = closed ? m : m - 1;
  std::vector<double> h(intervals);
  for (size_t i = 0; i < intervals; ++i) {
    h[i] = PointDistance(knot(i).X, knot(i).Y, knot(i + 1).X, knot(i + 1).Y);
    if (!(h[i] > 0) || !std::isfinite(h[i])) return {};
  }
  // Second derivatives along the chord-length parameter, for x and for y.
  std::vector<double> mx, my;
  for (int axis = 0; axis < 2; ++axis) {
    auto v = [&](size_t i) { return axis == 0 ? knot(i).X : knot(i).Y; };
    std::vector<double>& M = axis == 0 ? mx : my;
    if (closed) {
      std::vector<double> a(m), b(m), c(m), r(m);
      for (size_t i = 0; i < m; ++i) {
        const double hp = h[(i + m - 1) % m], hi = h[i];
        a[i] = hp / 6;
        b[i] = (hp + hi) / 3;
        c[i] = hi / 6;
        r[i] = (v(i + 1) - v(i)) / hi - (v(i) - v(i + m - 1)) / hp;
      }
      if (!SolveCyclic(a, b, c, r, M)) return {};
    } else {
      // Natural ends: no bending at the first and the last point.
      std::vector<double> a(m, 0), b(m, 1), c(m, 0), r(m, 0);
      for (size_t i = 1; i + 1 < m; ++i) {
        a[i] = h[i - 1] / 6;
        b[i] = (h[i - 1] + h[i]) / 3;
        c[i] = h[i] / 6;
        r[i] = (v(i + 1) - v(i)) / h[i] - (v(i) - v(i - 1)) / h[i - 1];
      }
      if (!SolveTridiagonal(a, b, c, r, M)) return {};
    }
  }
  auto at = [&](size_t i, double u) {
    const size_t j = (i + 1) % m;
    const double A = (h[i] - u) / h[i], B = u / h[i], f = h[i] * h[i] / 6;
    const TPoint_Record &p = knot(i), &q = knot(i + 1);
    return TXY{A * p.X + B * q.X + ((A * A * A - A) * mx[i % m] + (B * B * B - B) * mx[j]) * f,
               A * p.Y + B * q.Y + ((A * A * A - A) * my[i % m] + (B * B * B - B) * my[j]) * f};
  };
  // The length of each interval along the curve, from a few points of it; a
  // long curve is sampled more coarsely, within kMaxFlatPoints points.
  constexpr int kProbe = 16;
  std::vector<double> length(intervals, 0);
  double total = 0;
  for (size_t i = 0; i < intervals; ++i) {
    TXY last = at(i, 0);
    for (int k = 1; k <= kProbe; ++k) {
      const TXY p = at(i, h[i] * k / kProbe);
      length[i] += PointDistance(last.X, last.Y, p.X, p.Y);
      last = p;
    }
    total += length[i];
  }
  if (!std::isfinite(total)) return {};
  step = std::max({std::fabs(step), total / (kMaxFlatPoints - 1.0), 1e-9});
  TPointRun run;
  for (size_t i = 0; i < intervals; ++i) {
    const long count = std::max(1L, static_cast<long>(std::ceil(length[i] / step)));
    TPoint_Record start = points[i];
    run.push_back(start);
    for (long k = 1; k < count; ++k) {
      const TXY p = at(i, h[i] * static_cast<double>(k) / static_cast<double>(count));
      TPoint_Record q;
      q.X = p.X;
      q.Y = p.Y;
      run.push_back(q);
    }
  }
  run.push_back(points.back());
  Renumber(run);
  return run;
}

void Spline_Flatten(const TPointRun& points, TPointRun& run, double step) {
  Spline_FlattenByRule(points, run, step, kSplineCutRule);
}

namespace {
// The last few curves flattened on this thread: a shape is flattened again and
// again as it is read, measured, placed and chained, each time from the same
// points. A curve is found again only when its points, step and rule are the
// same to the bit.
struct FlattenMemo {
  TPointRun points, run;
  double step = 0;
  int rule = 0;
};
bool SameBits(const TPointRun& a, const TPointRun& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Id != b[i].Id || std::memcmp(&a[i].X, &b[i].X, sizeof(double)) != 0 ||
        std::memcmp(&a[i].Y, &b[i].Y, sizeof(double)) != 0 ||
        std::memcmp(&a[i].Z, &b[i].Z, sizeof(double)) != 0)
      return false;
  return true;
}
void FlattenAnew(const TPointRun& points, TPointRun& run, double step, int rule);
}  // namespace

void Spline_FlattenByRule(const TPointRun& points, TPointRun& run, double step, int rule) {
  constexpr size_t kKept = 2;
  thread_local std::vector<FlattenMemo> memo;
  for (size_t k = 0; k < memo.size(); ++k)
    if (memo[k].rule == rule && std::memcmp(&memo[k].step, &step, sizeof step) == 0 &&
        SameBits(memo[k].points, points)) {
      run = memo[k].run;
      std::rotate(memo.begin(), memo.begin() + static_cast<long>(k), memo.begin() + static_cast<long>(k) + 1);
      return;
    }
  FlattenAnew(points, run, step, rule);
  if (memo.size() == kKept) memo.pop_back();
  memo.insert(memo.begin(), FlattenMemo{points, run, step, rule});
}

namespace {
void FlattenAnew(const TPointRun& points, TPointRun& run, double step, int rule) {
  Spline_LocalRun(points, run, step);
  if (rule == kSplineRuleLocal) return;
  // The step of the spline as the flattening takes it for this curve.
  double chords = 0;
  for (size_t i = 1; i < points.size(); ++i)
    chords += PointDistance(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
  if (!std::isfinite(chords)) return;
  step = std::max(std::fabs(step), chords / kMaxFlatPoints);
  Spline_KeepOrSmooth(points, run, step,
                      rule == kSplineRuleNearTenth ? kEarlierNearShare : kShareByClosing);
}
}  // namespace

double Spline_MachineStep(const TMachineSettings& machine) {
  return FineStepMachine(machine.MachineType) ? 0.01 : 0.1;
}

void Spline_LocalRun(const TPointRun& points, TPointRun& run, double step) {
  run.clear();
  int n = static_cast<int>(points.size());
  // A long curve is flattened with a coarser step, so that its run never holds
  // more than kMaxFlatPoints points: no interval is longer than its chord.
  double chords = 0;
  for (int i = 1; i < n; ++i)
    chords += PointDistance(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
  if (!std::isfinite(chords)) return;
  step = std::max(std::fabs(step), chords / kMaxFlatPoints);
  // The best turn about each point, found for all points at once; a point found
  // again further on turns as its first appearance does.
  std::vector<std::pair<int, int>> runs;
  const std::vector<double> turns = BestRotations(points, &runs);
  auto bestTurn = [&](int i) {
    const int idx = Spline_PointIndex(points, points[i]);
    return idx < 0 ? 0.0 : turns[idx];
  };
  for (int i = 0; i < n; ++i) {
    const int idx = Spline_PointIndex(points, points[i]);
    const double theta = idx < 0 ? 0.0 : turns[idx];
    if (theta < 0 || theta > 360) continue;
    TPointRun samples;
    // The run found with the turn is the run about this point only where the
    // point is its own first appearance.
    if (idx == i && runs[i].first >= 0) {
      samples = SampleKnownRun(points, i, theta, runs[i].first, runs[i].second, step);
    } else {
      TPointRun r = Spline_MonotonicRun(points, i, theta);
      if (r.empty()) continue;
      int f = Spline_RunIndex(r, points[i]);
      samples = Spline_SampleInterval(r, f, step);
    }
    Spline_RotateRun(samples, points[i].X, points[i].Y, -theta);
    Spline_AppendRun(run, samples);
  }
  if (n >= 2) {
    int k = n - 2;
    double theta = bestTurn(k);
    if (theta >= 0 && theta <= 360) {
      TPointRun r = Spline_MonotonicRun(points, k, theta);
      if (!r.empty()) {
        TPointRun e = Spline_EndPoint(r);
        Spline_RotateRun(e, points[k].X, points[k].Y, -theta);
        Spline_AppendRun(run, e);
      }
    }
  }
  Renumber(run);
}

int Spline_FarStretch(const TPointRun& points, const TPointRun& run, const TPointRun& smooth,
                      double share) {
  const size_t n = points.size();
  if (n < 2 || run.size() < 2 || smooth.size() < 2) return -1;
  auto same = [](const TPoint_Record& a, const TPoint_Record& b) {
    return a.X == b.X && a.Y == b.Y;
  };
  const TypedPoints typedAt(points);
  // Where each stretch begins in a run: at its typed point itself, a stretch
  // the run leaves out passed over.
  auto starts = [&](const TPointRun& r) {
    std::vector<size_t> at(n, r.size());
    size_t k = 0;
    for (size_t i = 0; i < r.size(); ++i) {
      if (same(r[i], points[k]) && at[k] == r.size()) {
        at[k] = i;
        continue;
      }
      if (const size_t m = typedAt.NextAt(r[i], k); m < n) {
        k = m;
        at[k] = i;
      }
    }
    return at;
  };
  const std::vector<size_t> runAt = starts(run), smoothAt = starts(smooth);
  // The end of stretch k in a run: where the next stretch it has begins.
  auto endOf = [&](const std::vector<size_t>& at, size_t k, size_t size) {
    for (size_t m = k + 1; m < n; ++m)
      if (at[m] < size) return at[m];
    return size - 1;
  };
  auto toSegment = [](const TPoint_Record& q, const TPoint_Record& a, const TPoint_Record& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((q.X - a.X) * dx + (q.Y - a.Y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(q.X - a.X - t * dx, q.Y - a.Y - t * dy);
  };
  for (size_t k = 0; k + 1 < n; ++k) {
    if (runAt[k] >= run.size() || smoothAt[k] >= smooth.size()) continue;
    const double reach = share * PointDistance(points[k].X, points[k].Y, points[k + 1].X,
                                                    points[k + 1].Y);
    const size_t r0 = runAt[k], r1 = endOf(runAt, k, run.size());
    const size_t s0 = smoothAt[k], s1 = endOf(smoothAt, k, smooth.size());
    if (r1 <= r0 || s1 <= s0) continue;
    // Two smooth curves part and meet again smoothly: a few dozen points of
    // the run find how far apart they come. A point is near enough once any
    // segment lies within reach; the search starts at the segment that held
    // the point before and widens both ways, as the next one is mostly near it.
    const size_t every = std::max<size_t>(1, (r1 - r0) / 64);
    size_t hint = s0;
    for (size_t i = r0; i <= r1; i += every) {
      bool near = false;
      for (size_t w = 0; !near && (hint + w < s1 || hint >= s0 + w); ++w) {
        if (hint + w < s1 && toSegment(run[i], smooth[hint + w], smooth[hint + w + 1]) <= reach) {
          near = true;
          hint += w;
        } else if (w > 0 && hint >= s0 + w &&
                   toSegment(run[i], smooth[hint - w], smooth[hint - w + 1]) <= reach) {
          near = true;
          hint -= w;
        }
      }
      if (!near) return static_cast<int>(k);
    }
  }
  return -1;
}

void Spline_KeepOrSmooth(const TPointRun& points, TPointRun& run, double step, double share) {
  if (run.size() < 2) return;
  if (share == kShareByClosing) {
    // An open curve (an arch, a wave) keeps its local run within a tenth of a
    // stretch, as before: its glass holds the run wherever it goes. A closed
    // one is held nearer, so that points round a circle cut it round.
    const bool closed = points.size() > 2 &&
                        PointDistance(points.front().X, points.front().Y, points.back().X,
                                      points.back().Y) <= kClosedCurve;
    share = closed ? kNearShare : kEarlierNearShare;
  }
  const bool loops = Spline_StrayStretch(points, run) >= 0 || Spline_RunCrossesItself(run);
  TPointRun smooth = Spline_SmoothRun(points, step);
  if (smooth.size() < 2) return;
  if (loops || Spline_FarStretch(points, run, smooth, share) >= 0) run = std::move(smooth);
}

namespace {
// The farthest point of `a` from the segments of `b`. The segments are kept in
// a grid of square cells (each in every cell its box touches); a point looks
// at the cells ring by ring round its own and stops once the next ring lies
// farther than the nearest segment found. Every segment that could be nearer
// is measured, so the answer is the exact one a look at every segment gives.
double FarthestFrom(const TPointRun& a, const TPointRun& b) {
  if (a.empty() || b.empty()) return 0;
  if (b.size() == 1) {
    double d = 0;
    for (const auto& p : a) d = std::max(d, PointDistance(p.X, p.Y, b[0].X, b[0].Y));
    return d;
  }
  auto toSegment = [](const TPoint_Record& q, const TPoint_Record& s, const TPoint_Record& e) {
    const double dx = e.X - s.X, dy = e.Y - s.Y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((q.X - s.X) * dx + (q.Y - s.Y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(q.X - s.X - t * dx, q.Y - s.Y - t * dy);
  };
  auto nearest = [&](const TPoint_Record& p) {
    double best = INFINITY;
    for (size_t i = 0; i + 1 < b.size(); ++i) best = std::min(best, toSegment(p, b[i], b[i + 1]));
    return best;
  };
  // Coordinates no grid can index (not finite, or beyond any glass by far)
  // are measured against every segment.
  auto indexable = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e9; };
  for (const auto& q : b)
    if (!indexable(q.X) || !indexable(q.Y)) {
      double far = 0;
      for (const auto& p : a) far = std::max(far, nearest(p));
      return far;
    }
  const size_t segs = b.size() - 1;
  double x0 = b[0].X, y0 = b[0].Y, x1 = x0, y1 = y0;
  for (const auto& q : b) {
    x0 = std::min(x0, q.X), x1 = std::max(x1, q.X);
    y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
  }
  // Square cells, about one segment a cell, at most 4096 along a side.
  const double w = x1 - x0, h = y1 - y0;
  double side = std::sqrt(w * h / static_cast<double>(segs));
  side = std::max({side, std::max(w, h) / static_cast<double>(4 * segs), std::max(w, h) / 4095.0, 1e-6});
  const long nx = static_cast<long>(w / side) + 1, ny = static_cast<long>(h / side) + 1;
  auto cx = [&](double x) { return static_cast<long>(std::floor((x - x0) / side)); };
  auto cy = [&](double y) { return static_cast<long>(std::floor((y - y0) / side)); };
  auto clampX = [&](long i) { return std::clamp(i, 0L, nx - 1); };
  auto clampY = [&](long j) { return std::clamp(j, 0L, ny - 1); };
  std::vector<std::vector<size_t>> grid(static_cast<size_t>(nx * ny));
  for (size_t i = 0; i < segs; ++i) {
    const long i0 = clampX(cx(std::min(b[i].X, b[i + 1].X))), i1 = clampX(cx(std::max(b[i].X, b[i + 1].X)));
    const long j0 = clampY(cy(std::min(b[i].Y, b[i + 1].Y))), j1 = clampY(cy(std::max(b[i].Y, b[i + 1].Y)));
    for (long j = j0; j <= j1; ++j)
      for (long k = i0; k <= i1; ++k) grid[static_cast<size_t>(j * nx + k)].push_back(i);
  }
  std::vector<size_t> seen(segs, 0);
  size_t stamp = 0;
  double far = 0;
  for (const auto& p : a) {
    if (!indexable(p.X) || !indexable(p.Y)) {
      far = std::max(far, nearest(p));
      continue;
    }
    ++stamp;
    double best = INFINITY;
    const long pi = cx(p.X), pj = cy(p.Y);
    // Rings nearer than the grid hold no cell; the last ring holds its far corner.
    const long first = std::max({0L, -pi, pi - (nx - 1), -pj, pj - (ny - 1)});
    const long last = std::max({std::labs(pi), std::labs(pi - (nx - 1)), std::labs(pj),
                                std::labs(pj - (ny - 1))});
    for (long r = first; r <= last; ++r) {
      auto look = [&](long k, long j) {
        if (k < 0 || k >= nx || j < 0 || j >= ny) return;
        for (size_t i : grid[static_cast<size_t>(j * nx + k)]) {
          if (seen[i] == stamp) continue;
          seen[i] = stamp;
          best = std::min(best, toSegment(p, b[i], b[i + 1]));
        }
      };
      if (r == 0) {
        look(pi, pj);
      } else {
        // Only the ring's cells inside the grid.
        const long k0 = std::max(pi - r, 0L), k1 = std::min(pi + r, nx - 1);
        const long j0 = std::max(pj - r + 1, 0L), j1 = std::min(pj + r - 1, ny - 1);
        for (long k = k0; k <= k1; ++k) look(k, pj - r), look(k, pj + r);
        for (long j = j0; j <= j1; ++j) look(pi - r, j), look(pi + r, j);
      }
      // A point nearer than the farthest found cannot change the answer. A
      // segment not looked at yet lies only in cells of later rings, at least
      // r whole cells from the point's own cell; one ring more is looked at so
      // that rounding at the grid's edge never hides one.
      if (best <= far || best <= static_cast<double>(r - 1) * side) break;
    }
    far = std::max(far, best);
  }
  return far;
}
}  // namespace

double Spline_RunDistance(const TPointRun& a, const TPointRun& b) {
  return std::max(FarthestFrom(a, b), FarthestFrom(b, a));
}

void Spline_TurnRun(const TBrimlight_Shape& s, const TPointRun& run, TPointRun& out) {
  TPointRun turned = run;
  for (auto& p : turned) {
    double x = p.X;
    p.X = s.MaterialWidth - p.Y;
    p.Y = x;
  }
  out = std::move(turned);
}

void Spline_CopyRun(const TPointRun& run, bool inOrder, TPointRun& out) {
  TPointRun copy(run);
  if (!inOrder) std::reverse(copy.begin(), copy.end());
  out = std::move(copy);
}

void Polyline_DropCollinearPoints(TPointRun& run) {
  if (run.size() < 3) return;
  // Kept points form a stack whose top two are p_i and p_(i+1) of the walk.
  TPointRun kept;
  kept.reserve(run.size());
  kept.push_back(run[0]);
  kept.push_back(run[1]);
  for (size_t j = 2; j < run.size(); ++j) {
    const TPoint_Record& a = kept[kept.size() - 2];
    const TPoint_Record& b = kept.back();
    const TPoint_Record& q = run[j];
    if (std::fabs(LineAngleDeg(a.X, a.Y, b.X, b.Y) - LineAngleDeg(b.X, b.Y, q.X, q.Y)) < 1e-4)
      kept.back() = q;
    else
      kept.push_back(q);
  }
  run = std::move(kept);
}

void Polyline_DropClosePoints(TPointRun& run, double minDistance) {
  if (run.size() < 2) return;
  TPointRun kept;
  kept.reserve(run.size());
  kept.push_back(run[0]);
  for (size_t j = 1; j < run.size(); ++j) {
    const TPoint_Record& q = run[j];
    bool lastPoint = j + 1 == run.size();
    if (PointDistance(kept.back().X, kept.back().Y, q.X, q.Y) < minDistance) {
      if (lastPoint) {
        kept.back() = q;  // the last point always stays
      }
      continue;
    }
    kept.push_back(q);
  }
  run = std::move(kept);
}

void Polyline_ToLineArray(TPoint_Array_Record& run, TLine_Array_Record& out,
                          const TMachineSettings& machine) {
  Polyline_DropCollinearPoints(run.Points);
  if (FineStepMachine(machine.MachineType))
    Polyline_DropClosePoints(run.Points, machine.InterpMinDistance);
  out.Count = 0;
  out.Lines.clear();
  // A flattened curve makes up to the bound of its points in segments: sized
  // once, not moved along as it grows.
  if (run.Points.size() > 1) out.Lines.reserve(run.Points.size() - 1);
  for (size_t i = 0; i + 1 < run.Points.size(); ++i) {
    const TPoint_Record& a = run.Points[i];
    const TPoint_Record& b = run.Points[i + 1];
    TLine_Record l;
    l.Id = static_cast<int>(i) + 1;
    l.Rank = 1000;
    l.StartPoint.X = a.X;
    l.StartPoint.Y = a.Y;
    l.EndPoint.X = b.X;
    l.EndPoint.Y = b.Y;
    TLineCoords c{a.X, a.Y, b.X, b.Y};
    l.Placed = {c, c};
    double dir = LineAngleDeg(a.X, a.Y, b.X, b.Y);
    l.Direction = {dir, dir};
    out.Lines.push_back(l);
  }
  out.Count = static_cast<int>(out.Lines.size());
}

void BrimlightShape_PlaceSpline(TBrimlight_Shape& s, int index, const TMachineSettings& machine) {
  if (index < 0 || index >= static_cast<int>(s.Splines.size())) return;
  TSpline_Record& sp = s.Splines[index];
  double bx = s.ShiftX + s.BreakLeft, by = s.ShiftY + s.BreakBottom;
  const TPointRun& fit = sp.FitPoints.Points;
  // 1. Fit points on the sheet.
  for (int o = 0; o < 2; ++o) sp.PlacedFitPoints[o].Points.clear();
  TPointRun local;
  local.reserve(fit.size());
  for (const TPoint_Record& p : fit) {
    double u = bx + p.X, v = by + p.Y;
    TPoint_Record up = p, tu = p;
    up.X = s.PosX + u;
    up.Y = s.PosY + v;
    tu.X = s.PosX + s.MaterialWidth - v;
    tu.Y = s.PosY + u;
    sp.PlacedFitPoints[kUpright].Points.push_back(up);
    sp.PlacedFitPoints[kTurned].Points.push_back(tu);
    TPoint_Record l = p;
    l.X = u;
    l.Y = v;
    local.push_back(l);
  }
  // 3.-4. The flattened run, upright and turned, on the sheet.
  double step = Spline_MachineStep(machine);
  Spline_Flatten(local, sp.FlatRun[kUpright].Points, step);
  Spline_TurnRun(s, sp.FlatRun[kUpright].Points, sp.FlatRun[kTurned].Points);
  for (int o = 0; o < 2; ++o) {
    for (auto& p : sp.FlatRun[o].Points) {
      p.X += s.PosX;
      p.Y += s.PosY;
    }
    sp.PlacedFitPoints[o].Count = 0;
    sp.FlatRun[o].Count = 0;
  }
  // 5. Ends and directions of the runs.
  for (int o = 0; o < 2; ++o) {
    const TPointRun& r = sp.FlatRun[o].Points;
    sp.FlatRunFirst[o] = r.empty() ? TXY{} : TXY{r.front().X, r.front().Y};
    sp.FlatRunLast[o] = r.empty() ? TXY{} : TXY{r.back().X, r.back().Y};
    if (r.size() >= 2) {
      sp.FlatRunStartDirection[o] = LineAngleDeg(r[0].X, r[0].Y, r[1].X, r[1].Y);
      size_t n = r.size();
      sp.FlatRunEndDirection[o] = LineAngleDeg(r[n - 2].X, r[n - 2].Y, r[n - 1].X, r[n - 1].Y);
    } else {
      sp.FlatRunStartDirection[o] = 0;
      sp.FlatRunEndDirection[o] = 0;
    }
  }
  // 6.-8. Runs and segments in cutting direction.
  for (int o = 0; o < 2; ++o) {
    Spline_CopyRun(sp.PlacedFitPoints[o].Points, sp.Forward[o], sp.CutFitPoints[o].Points);
    Spline_CopyRun(sp.FlatRun[o].Points, sp.Forward[o], sp.CutRun[o].Points);
    Polyline_ToLineArray(sp.CutRun[o], sp.CutSegments[o], machine);
    const auto& segs = sp.CutSegments[o].Lines;
    sp.CutSegmentStartDirection[o] = segs.empty() ? 0 : segs.front().Direction[kUpright];
    sp.CutSegmentEndDirection[o] = segs.empty() ? 0 : segs.back().Direction[kUpright];
    const TPointRun& r = sp.CutRun[o].Points;
    sp.CutRunFirst[o] = r.empty() ? TXY{} : TXY{r.front().X, r.front().Y};
    sp.CutRunLast[o] = r.empty() ? TXY{} : TXY{r.back().X, r.back().Y};
  }
}

}  // namespace vetrix
