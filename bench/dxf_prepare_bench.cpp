// Times the preparation for cutting of large drawn outlines, as a drawing read
// from DXF brings them: closed outlines of many LINEs (a 3000 x 2000 table top
// with rounded ends drawn as short chords; the same with every straight side cut
// into pieces that meet end to end, which the merge joins), and a free curve of
// 325 fit points (a 1500 x 800 oval). For each: preparation (merge, chaining,
// directions, joints) and the .Dat lines.
//
//   dxf_prepare_bench [--dump FILE] [--max N]
//
// Times are CPU seconds of the thread. --dump writes every prepared element (cut order, direction, break flag,
// coordinates, curve segments) and the .Dat lines, to compare two builds.
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dat_File.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePreparation.h"

using namespace vetrix;

namespace {
constexpr double kPi = std::numbers::pi;

// CPU seconds of this thread: the machine is shared, and its load moves the
// wall clock far more than the work.
double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void AddLine(TBrimlight_Shape& s, double x1, double y1, double x2, double y2) {
  TLine_Record l;
  l.StartPoint.X = x1;
  l.StartPoint.Y = y1;
  l.EndPoint.X = x2;
  l.EndPoint.Y = y2;
  BrimlightShape_AddLine(s, l);
}

// A 3000 x 2000 outline with half-round ends of radius 1000 drawn as `n` LINEs:
// the two long sides as `pieces` lines each, the rest as chords of the ends.
TBrimlight_Shape TableTop(int n, int pieces) {
  TBrimlight_Shape s;
  const int chords = (n - 2 * pieces) / 2;
  auto side = [&](double y, bool rightwards) {
    for (int k = 0; k < pieces; ++k) {
      const double a = 1000 + 1000.0 * k / pieces, b = 1000 + 1000.0 * (k + 1) / pieces;
      if (rightwards)
        AddLine(s, a, y, b, y);
      else
        AddLine(s, 3000 - a, y, 3000 - b, y);
    }
  };
  auto end = [&](double cx, double from) {
    for (int k = 0; k < chords; ++k) {
      const double a = from + kPi * k / chords, b = from + kPi * (k + 1) / chords;
      AddLine(s, cx + 1000 * std::cos(a), 1000 + 1000 * std::sin(a), cx + 1000 * std::cos(b),
              1000 + 1000 * std::sin(b));
    }
  };
  side(0, true);
  end(2000, -kPi / 2);
  side(2000, false);
  end(1000, kPi / 2);
  return s;
}

// An oval of 1500 x 800 as one free curve of `n` fit points, closed.
TBrimlight_Shape Oval(int n) {
  TBrimlight_Shape s;
  TSpline_Record sp;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * kPi * k / (n - 1);
    // A superellipse: flatter sides than an ellipse, as table tops are drawn.
    const double c = std::cos(t), si = std::sin(t);
    const double x = 750 * std::copysign(std::pow(std::fabs(c), 0.6), c);
    const double y = 400 * std::copysign(std::pow(std::fabs(si), 0.6), si);
    sp.FitPoints.Points.push_back({0, 750 + x, 400 + y, 0});
  }
  sp.FitPoints.Points.back() = sp.FitPoints.Points.front();
  BrimlightShape_AddSpline(s, sp);
  return s;
}

void Dump(FILE* f, const char* name, const TBrimlight_Shape& s, const TSaveMemo& dat) {
  std::fprintf(f, "shape %s\n", name);
  for (const auto& l : s.Lines)
    std::fprintf(f, "line %d %.17g %.17g %.17g %.17g %d %d %d %d %d %d\n", l.Id, l.StartPoint.X,
                 l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y, l.CutOrder[0], l.CutOrder[1],
                 l.Forward[0], l.Forward[1], l.Break[0], l.Break[1]);
  for (const auto& sp : s.Splines) {
    std::fprintf(f, "spline %d %d %d %d %d %zu %zu\n", sp.Id, sp.CutOrder[0], sp.CutOrder[1],
                 sp.Forward[0], sp.Forward[1], sp.FlatRun[0].Points.size(),
                 sp.CutSegments[0].Lines.size());
    for (const auto& p : sp.FlatRun[0].Points) std::fprintf(f, "%.17g %.17g\n", p.X, p.Y);
  }
  for (int i = 0; i < dat.Count(); ++i) std::fprintf(f, "%s\n", dat.Get(i).c_str());
}
}  // namespace

int main(int argc, char** argv) {
  FILE* dump = nullptr;
  int largest = 100000;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--dump") && i + 1 < argc) {
      dump = std::fopen(argv[++i], "w");
      if (!dump) return 1;
    } else if (!std::strcmp(argv[i], "--max") && i + 1 < argc) {
      largest = std::atoi(argv[++i]);
    }
  }
  TMachineSettings machine;
  machine.MachineType = 4;  // fine curve step 0.01
  machine.MaxCornerAngle = 10;

  struct TCase {
    std::string name;
    TBrimlight_Shape shape;
  };
  std::vector<TCase> cases;
  for (int n : {2500, 5000, 10000, 20000, 100000}) {
    if (n > largest) continue;
    cases.push_back({"chords_" + std::to_string(n), TableTop(n, 1)});
    cases.push_back({"pieces_" + std::to_string(n), TableTop(n, n / 4)});
  }
  cases.push_back({"curve_325", Oval(325)});
  std::printf("%-14s %9s %12s %12s %10s   (CPU seconds)\n", "outline", "elements",
              "prepare (s)", ".Dat (s)", "elements after");
  for (auto& c : cases) {
    TBrimlight_Shape& s = c.shape;
    const size_t before = s.Lines.size() + s.Splines.size();
    BrimlightShape_Normalize(s, machine);
    double t0 = CpuNow();
    BrimlightShape_PrepareContours(s, machine);
    const double prepare = CpuNow() - t0;
    TSaveMemo dat;
    t0 = CpuNow();
    BrimlightShape_DatLines(s, dat, machine);
    const double write = CpuNow() - t0;
    std::printf("%-14s %9zu %12.3f %12.3f %10zu\n", c.name.c_str(), before, prepare, write,
                s.Lines.size() + s.Splines.size());
    std::fflush(stdout);
    if (dump) Dump(dump, c.name.c_str(), s, dat);
  }
  if (dump) std::fclose(dump);
  return 0;
}
