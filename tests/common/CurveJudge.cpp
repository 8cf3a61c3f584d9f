/*
 * Measures how far runs of points lie from curves whose exact form is known. Circles, arcs,
 * ellipses and sine waves are measured in C++. DXF splines go to ezdxf and ring validity goes to
 * shapely, through short Python scripts. DistanceToCurve picks a nearest-point method for each
 * kind, and CurveSamples walks the same curve. CurveRunDistance combines both directions into one
 * worst distance. The Python judges write their inputs as files in a temporary folder. They then
 * read one output line per input, in the same order.
 */
#include "common/CurveJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

#include "common/PythonRun.h"
#include "common/TempFolder.h"

namespace vetrix::test {

namespace {
constexpr double kPi = std::numbers::pi;

// Takes x and y relative to the centre, with the axes a and b lying along x and y. Eight starts at
// multiples of pi/4 keep Newton from settling only on a far stationary point. A run stops when the
// second derivative is not positive or the step drops below 1e-13. Each step is clamped to half a
// radian.
double EllipseDistance(double a, double b, double x, double y) {
  // Nearest point by Newton's method on the angle, from a few starts.
  double best = HUGE_VAL;
  for (int s = 0; s < 8; ++s) {
    double t = s * kPi / 4;
    for (int i = 0; i < 40; ++i) {
      const double c = std::cos(t), sn = std::sin(t);
      const double ex = a * c - x, ey = b * sn - y;
      // f = d/dt (|e|^2 / 2), f' its derivative.
      const double f = ex * (-a * sn) + ey * (b * c);
      const double df = a * a * sn * sn + ex * (-a * c) + b * b * c * c + ey * (-b * sn);
      if (df <= 0) break;
      const double dt = f / df;
      t -= std::clamp(dt, -0.5, 0.5);
      if (std::fabs(dt) < 1e-13) break;
    }
    best = std::min(best, std::hypot(a * std::cos(t) - x, b * std::sin(t) - y));
  }
  return best;
}

// Takes the point in sheet coordinates, unlike the other kinds, because f already adds cy.
double SineDistance(const DescribedCurve& c, double x, double y) {
  const double k = 2 * kPi / c.b;
  auto f = [&](double u) { return c.cy + c.a * std::sin(k * u); };
  double best = HUGE_VAL;
  // The nearest point lies within |y - f(x)| of x along the axis: searched
  // on a grid there, then refined.
  const double reach = std::fabs(y - f(x)) + 1e-9;
  // For a point 1 above f(x), reach is 1 and the 201 grid points are 0.01 apart.
  const int n = 200;
  double bu = x;
  for (int i = 0; i <= n; ++i) {
    const double u = std::clamp(x - reach + 2 * reach * i / n, c.x0, c.x1);
    const double d = std::hypot(u - x, f(u) - y);
    if (d < best) best = d, bu = u;
  }
  double h = 2 * reach / n;
  // Sixty halvings of the step, each trying one step on either side of the best point, kept within
  // x0 to x1.
  for (int it = 0; it < 60; ++it) {
    for (double u : {bu - h, bu + h}) {
      u = std::clamp(u, c.x0, c.x1);
      const double d = std::hypot(u - x, f(u) - y);
      if (d < best) best = d, bu = u;
    }
    h /= 2;
  }
  return best;
}
}  // namespace

double DistanceToCurve(const DescribedCurve& c, XY p) {
  const double x = p.first - c.cx, y = p.second - c.cy;
  switch (c.kind) {
    case DescribedCurve::Circle: {
      if (c.from == 0 && c.to == 0) return std::fabs(std::hypot(x, y) - c.a);
      // The angle past `from`, brought to be non-negative. With from 0 and to pi/2, a point at
      // angle pi gives t = pi, beyond the span. It is then measured to the nearer arc end.
      double t = std::atan2(y, x) - c.from;
      while (t < 0) t += 2 * kPi;
      const double span = c.to - c.from;
      if (t <= span) return std::fabs(std::hypot(x, y) - c.a);
      auto at = [&](double ang) {
        return std::hypot(x - c.a * std::cos(ang), y - c.a * std::sin(ang));
      };
      return std::min(at(c.from), at(c.to));
    }
    case DescribedCurve::Ellipse:
      return EllipseDistance(c.a, c.b, x, y);
    case DescribedCurve::Sine:
      return SineDistance(c, p.first, p.second);
  }
  return HUGE_VAL;
}

std::vector<XY> CurveSamples(const DescribedCurve& c, int count) {
  std::vector<XY> out;
  for (int i = 0; i < count; ++i) {
    // s runs from 0 to 1 inclusive, so a whole circle or ellipse repeats its first point at the
    // end.
    const double s = static_cast<double>(i) / (count - 1);
    switch (c.kind) {
      case DescribedCurve::Circle: {
        const bool whole = c.from == 0 && c.to == 0;
        const double t = whole ? 2 * kPi * s : c.from + (c.to - c.from) * s;
        out.push_back({c.cx + c.a * std::cos(t), c.cy + c.a * std::sin(t)});
        break;
      }
      case DescribedCurve::Ellipse: {
        const double t = 2 * kPi * s;
        out.push_back({c.cx + c.a * std::cos(t), c.cy + c.b * std::sin(t)});
        break;
      }
      case DescribedCurve::Sine: {
        const double x = c.x0 + (c.x1 - c.x0) * s;
        out.push_back({x, c.cy + c.a * std::sin(2 * kPi * x / c.b)});
        break;
      }
    }
  }
  return out;
}

// An empty run gives HUGE_VAL. Each run point is measured against the exact curve. Then each of
// 720 curve samples is projected onto the run's segments, with the parameter clamped to 0 to 1 so
// that segment ends count as points.
double CurveRunDistance(const DescribedCurve& c, const std::vector<XY>& run) {
  if (run.empty()) return HUGE_VAL;
  double worst = 0;
  for (const XY& p : run) worst = std::max(worst, DistanceToCurve(c, p));
  // The curve's samples to the run's segments.
  for (const XY& q : CurveSamples(c, 720)) {
    double best = HUGE_VAL;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
      const double ax = run[i].first, ay = run[i].second;
      const double dx = run[i + 1].first - ax, dy = run[i + 1].second - ay;
      const double l2 = dx * dx + dy * dy;
      // A repeated point makes l2 = 0, so that segment is measured from its start.
      double t = l2 > 0 ? ((q.first - ax) * dx + (q.second - ay) * dy) / l2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(q.first - ax - t * dx, q.second - ay - t * dy));
    }
    // A one-point run has no segments, so best is still HUGE_VAL until it takes the distance to
    // that point.
    if (run.size() == 1) best = std::hypot(q.first - run[0].first, q.second - run[0].second);
    worst = std::max(worst, best);
  }
  return worst;
}

std::string RunPython(const std::string& script, const std::vector<std::string>& args) {
  TempFolder tmp;
  const auto scriptFile = tmp / "judge.py";
  std::ofstream(scriptFile) << script;
  std::string arguments = "'" + scriptFile.string() + "'";
  // Each argument is placed between single quotes as it stands.
  for (const std::string& a : args) arguments += " '" + a + "'";
  return PythonOutput(arguments);
}

std::vector<double> DxfSplineRunDistances(
    const std::vector<std::pair<std::string, std::vector<XY>>>& runs) {
  // -1 stays for any run that python printed no line for.
  std::vector<double> out(runs.size(), -1);
  if (runs.empty()) return out;
  TempFolder tmp;
  const auto list = tmp / "runs.txt";
  {
    std::ofstream names(list);
    for (size_t k = 0; k < runs.size(); ++k) {
      // Native doubles in x, y order, as numpy's fromfile with dtype float reads them back.
      const auto file = tmp / ("run" + std::to_string(k) + ".txt");
      // As doubles, x and y by turns, in this machine's byte order.
      std::ofstream o(file, std::ios::binary);
      for (const XY& p : runs[k].second) {
        o.write(reinterpret_cast<const char*>(&p.first), sizeof p.first);
        o.write(reinterpret_cast<const char*>(&p.second), sizeof p.second);
      }
      // The DXF path and the run file, separated by a tab, as the script splits them.
      names << runs[k].first << '\t' << file.string() << '\n';
    }
  }
  // The script evaluates each DXF's first SPLINE once, at 60000 points. For each run it takes the
  // worse of two distances: run to curve, and every 50th curve point to run. far() tries only
  // segments near each point in x, in chunks of 50000 points. Any exception prints -1.
  const std::string script =
      "import sys\n"
      "import numpy as np\n"
      "import ezdxf\n"
      "def far(points, line):\n"
      "    # each point to the segments of the line that begin or end among the\n"
      "    # 81 points of the line nearest it along x (taken once each where the\n"
      "    # line runs on in x)\n"
      "    order = np.argsort(line[:, 0], kind='stable')\n"
      "    xs = line[order, 0]\n"
      "    lx, ly = line[:, 0], line[:, 1]\n"
      "    dx, dy = np.diff(lx), np.diff(ly)\n"
      "    l2 = dx * dx + dy * dy\n"
      "    inv = np.where(l2 > 0, 1 / np.where(l2 > 0, l2, 1), 0)\n"
      "    monotonic = bool(np.all(order == np.arange(len(order))))\n"
      "    worst = 0.0\n"
      "    for s in range(0, len(points), 50000):\n"
      "        px, py = points[s:s + 50000, 0], points[s:s + 50000, 1]\n"
      "        at = np.searchsorted(xs, px)\n"
      "        best = np.full(len(px), np.inf)\n"
      "        def tried():\n"
      "            if monotonic:\n"
      "                # the same segments, each once: at - 41 to at + 40\n"
      "                for off in range(-41, 41):\n"
      "                    yield np.clip(at + off, 0, len(line) - 2)\n"
      "                return\n"
      "            for off in range(-40, 41):\n"
      "                k = order[np.clip(at + off, 0, len(xs) - 1)]\n"
      "                yield np.clip(k - 1, 0, len(line) - 2)\n"
      "                yield np.clip(k, 0, len(line) - 2)\n"
      "        for j in tried():\n"
      "            ex, ey = px - lx[j], py - ly[j]\n"
      "            t = np.clip((ex * dx[j] + ey * dy[j]) * inv[j], 0, 1)\n"
      "            best = np.minimum(best, np.hypot(ex - dx[j] * t, ey - dy[j] * t))\n"
      "        worst = max(worst, best.max())\n"
      "    return worst\n"
      "curves = {}\n"
      "for line in open(sys.argv[1], encoding='utf-8'):\n"
      "    dxf, runfile = line.rstrip('\\n').split('\\t')\n"
      "    try:\n"
      "        if dxf not in curves:\n"
      "            doc = ezdxf.readfile(dxf)\n"
      "            sp = next(e for e in doc.modelspace() if e.dxftype() == 'SPLINE')\n"
      "            curves[dxf] = np.array([(p.x, p.y) for p in sp.construction_tool().approximate(60000)])\n"
      "        exact = curves[dxf]\n"
      "        run = np.fromfile(runfile, dtype=float).reshape(-1, 2)\n"
      "        print(max(far(run, exact), far(exact[::50], run)))\n"
      "    except Exception:\n"
      "        print(-1)\n";
  const std::string text = RunPython(script, {list.string()});
  std::istringstream in(text);
  std::string line;
  // Line k answers run k, and an unparsable line gives -1.
  for (size_t k = 0; k < runs.size() && std::getline(in, line); ++k) {
    try {
      out[k] = std::stod(line);
    } catch (...) {
      out[k] = -1;
    }
  }
  return out;
}

std::vector<std::string> ShapelyRingFaults(const std::vector<std::vector<XY>>& rings) {
  std::vector<std::string> faults(rings.size());
  if (rings.empty()) return faults;
  TempFolder tmp;
  const auto file = tmp / "rings.txt";
  {
    std::ofstream out(file);
    // 17 significant digits let each double round-trip through the text.
    out.precision(17);
    for (const auto& r : rings) {
      for (const XY& p : r) out << p.first << ' ' << p.second << ' ';
      out << '\n';
    }
  }
  // Prints one line per ring. The line is empty for a valid polygon with positive area, and
  // otherwise holds shapely's reason or "no area". A ring of fewer than three points, an empty one
  // included, gets its own message.
  const std::string script =
      "import sys\n"
      "from shapely.geometry import Polygon\n"
      "from shapely.validation import explain_validity\n"
      "for line in open(sys.argv[1]):\n"
      "    v = [float(t) for t in line.split()]\n"
      "    pts = list(zip(v[0::2], v[1::2]))\n"
      "    if len(pts) < 3:\n"
      "        print('fewer than three points'); continue\n"
      "    p = Polygon(pts)\n"
      "    print('' if p.is_valid and p.area > 0 else (explain_validity(p) or 'no area'))\n";
  const std::string text = RunPython(script, {file.string()});
  std::istringstream in(text);
  std::string line;
  for (size_t i = 0; i < rings.size(); ++i) {
    // Once python's output runs out, each remaining ring gets the whole output as its fault.
    if (!std::getline(in, line)) {
      faults[i] = "shapely gave no answer: " + text;
      continue;
    }
    faults[i] = line;
  }
  return faults;
}

}  // namespace vetrix::test
