// The preparation of outlines runs on indexes (merge of collinear lines, the
// chain's search for the next element, lookups by id and cut order, the best
// turn of every fit point of a free curve, the monotonic runs and the samples
// of one interval). These tests hold it to the plain walks it replaced,
// written here as they were, on outlines made to meet every
// rule of the walks: duplicates, pieces inside others, overlapping and touching
// pieces, nearly vertical and horizontal lines, points, ties in the chain's
// search, curves with vertical chords and repeated points. The results must be
// the same to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Limits.h"
#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dat_File.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SegmentMerge.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {
namespace {

const double kPi = std::numbers::pi;

// ------------------------------------------------------------ the plain walks

bool PlainSameLine(const TSegmentNode& n, const TSegmentNode& m) {
  double a1, b1, c1, a2, b2, c2;
  Geo_LineCoefficients(a1, b1, c1, n.X1, n.Y1, n.X2, n.Y2);
  Geo_LineCoefficients(a2, b2, c2, m.X1, m.Y1, m.X2, m.Y2);
  return std::fabs(a1 - a2) < 1e-4 && std::fabs(b1 - b2) < 1e-4 && std::fabs(c1 - c2) < 1e-4;
}

TSegmentList PlainMergePass(const TSegmentList& list) {
  TSegmentList result;
  for (const TSegmentNode& n : list) {
    if (SegmentListCovers(result, n)) continue;
    bool replaced = false;
    for (auto& r : result)
      if (SegmentLiesOn(n, r)) {
        r = n;
        replaced = true;
        break;
      }
    if (!replaced) result.insert(result.begin(), n);
  }
  return result;
}

// Returns a reference to the start coordinate on the chosen axis, Y when y is true and X
// otherwise, so PlainRule can widen a node in place.
double& Lo(TSegmentNode& n, bool y) { return y ? n.Y1 : n.X1; }
double& Hi(TSegmentNode& n, bool y) { return y ? n.Y2 : n.X2; }

// Merges m into n along one axis and returns true when m is absorbed. Without touching, m must
// start strictly inside n and reach at least n's end, or end strictly inside n and start at or
// before n's start. With touching, the ends must be exactly equal. Example on X: n 0..10 and m
// 5..15 give n 0..15. With carry the whole end point of m is copied, so slanted lines keep both
// coordinates; otherwise only the axis value moves. An m lying strictly inside n meets neither
// condition and is left.
bool PlainRule(TSegmentNode& n, TSegmentNode m, bool y, bool carry, bool touching) {
  double &nlo = Lo(n, y), &nhi = Hi(n, y);
  const double mlo = Lo(m, y), mhi = Hi(m, y);
  if (!touching) {
    if (nlo < mlo && mlo < nhi && mhi >= nhi) {
      if (carry) {
        n.X2 = m.X2;
        n.Y2 = m.Y2;
      } else {
        nhi = mhi;
      }
      return true;
    }
    if (nlo < mhi && mhi < nhi && mlo <= nlo) {
      if (carry) {
        n.X1 = m.X1;
        n.Y1 = m.Y1;
      } else {
        nlo = mlo;
      }
      return true;
    }
    return false;
  }
  // Exact floating equality, so only ends that agree to the bit are joined here.
  if (nhi == mlo) {
    if (carry) {
      n.X2 = m.X2;
      n.Y2 = m.Y2;
    } else {
      nhi = mhi;
    }
    return true;
  }
  if (nlo == mhi) {
    if (carry) {
      n.X1 = m.X1;
      n.Y1 = m.Y1;
    } else {
      nlo = mlo;
    }
    return true;
  }
  return false;
}

// Normalizes the list, then compares each node i with every later node j. A node that n absorbs is
// erased, and n keeps growing within the same sweep. The result depends on list order, so the
// indexed passes must keep the same order.
void PlainDoubleScan(TSegmentList& list, bool touching) {
  NormalizeSegments(list);
  for (size_t i = 0; i < list.size(); ++i) {
    size_t j = i + 1;
    while (j < list.size()) {
      // n is taken afresh on each step. m is a copy, because list[j] may be erased right after
      // PlainRule reads it.
      TSegmentNode& n = list[i];
      const TSegmentNode m = list[j];
      bool taken = false;
      // Horizontal and vertical pieces need exactly equal Y or X. Nearly level pieces fall through
      // to PlainSameLine and are compared on X with carried end points.
      if (n.Y1 == n.Y2 && m.Y1 == m.Y2 && n.Y1 == m.Y1)
        taken = PlainRule(n, m, false, false, touching);
      else if (n.X1 == n.X2 && m.X1 == m.X2 && n.X1 == m.X1)
        taken = PlainRule(n, m, true, false, touching);
      else if (PlainSameLine(n, m))
        taken = PlainRule(n, m, false, true, touching);
      // After an erase j stays put, so the node that moved into slot j is tried next. Slots before
      // j that were passed over are not revisited, even if n has grown since.
      if (taken)
        list.erase(list.begin() + static_cast<long>(j));
      else
        ++j;
    }
  }
}

// Runs batches of ten merge passes until a batch leaves the node count unchanged, then the overlap
// scan, then the touching scan. The lines are rewritten only when the count changed, so an outline
// where nothing merged keeps its records.
void PlainMergeLines(TBrimlight_Shape& s) {
  if (s.Lines.empty()) return;
  TSegmentList list = BrimlightShape_LinesToNodes(s);
  NormalizeSegments(list);
  size_t n = list.size();
  for (;;) {
    // The loop ends on an unchanged count after a batch, even though the front insertions may
    // still be reordering the list.
    for (int k = 0; k < 10; ++k) list = PlainMergePass(list);
    if (list.size() == n) break;
    n = list.size();
  }
  PlainDoubleScan(list, false);
  PlainDoubleScan(list, true);
  if (list.size() == s.Lines.size()) return;
  BrimlightShape_NodesToLines(s, list);
}

// Sets Turned to orientation o for the count and restores it afterwards. Over cut positions 1 to
// the maximum, it counts those that hold an arc and those arcs that are reversed. Example: with 3
// arcs, 1 reversed gives 1 >= 1.5, false, and 2 reversed gives true. With no arcs, 0 >= 0 returns
// true.
bool PlainMostArcsReversed(TBrimlight_Shape& s, int o) {
  const bool turned = s.Turned;
  s.Turned = o == kTurned;
  int n = BrimlightShape_MaxCutOrder(s), arcs = 0, reversed = 0;
  for (int c = 1; c <= n; ++c) {
    int i = BrimlightShape_ArcByCutOrder(s, c);
    if (i < 0) continue;
    ++arcs;
    if (BrimlightShape_ArcReversed(s, o, i)) ++reversed;
  }
  s.Turned = turned;
  return reversed >= arcs / 2.0;
}

// Reverses the cut order of orientation o. A numbered position c becomes n - c + 1, so with n = 5,
// position 1 becomes 5, 2 becomes 4 and 3 stays. Forward flips for every kind except circles.
// Elements with an order below 1 are left alone. Cut copies are then refreshed for every id from 1
// to the highest.
void PlainToggle(TBrimlight_Shape& s, int o, const TMachineSettings& machine) {
  const bool turned = s.Turned;
  s.Turned = o == kTurned;
  int n = BrimlightShape_MaxCutOrder(s);
  auto flip = [n, o](auto& v, bool hasForward) {
    for (auto& e : v) {
      if (e.CutOrder[o] < 1) continue;
      e.CutOrder[o] = n - e.CutOrder[o] + 1;
      if (hasForward) e.Forward[o] = !e.Forward[o];
    }
  };
  flip(s.Lines, true);
  flip(s.Circles, false);
  flip(s.Arcs, true);
  flip(s.Ellipses, true);
  flip(s.Splines, true);
  int last = BrimlightShape_MaxEntityId(s);
  for (int id = 1; id <= last; ++id) BrimlightShape_RefreshCutCopies(s, id, machine);
  s.Turned = turned;
}

// Moves the shape to the origin for the search, clears the cut order and sets the kind ranks. For
// each orientation it chains from the element FindNextElement picks at (0, 0) with previous id -1.
// It then follows the end point and end direction of the last chained element until every element
// is numbered. Afterwards it toggles each orientation whose arc majority disagrees with
// ContourCutDirection, and restores the position and Turned.
void PlainBuildCutChain(TBrimlight_Shape& s, const TMachineSettings& machine) {
  const bool turned = s.Turned;
  const double px = s.PosX, py = s.PosY;
  s.PosX = s.PosY = 0;
  BrimlightShape_ClearCutOrder(s);
  BrimlightShape_SetKindRanks(s);
  for (int o : {kUpright, kTurned}) {
    s.Turned = o == kTurned;
    int n = 1;
    bool forward = true;
    int id = BrimlightShape_FindNextElement(s, -1, 0, 0, 0, forward, machine);
    BrimlightShape_ChainElement(s, id, n, forward, machine);
    while (!BrimlightShape_AllNumbered(s)) {
      int p = BrimlightShape_CutOrderById(s, id);
      // If the last id got no cut position, the loop ends rather than asking ElementEnds for a
      // position below 1.
      if (p < 1) break;
      TElementEnds ends = BrimlightShape_ElementEnds(s, p);
      int current = id;
      id = BrimlightShape_FindNextElement(s, current, ends.End.X, ends.End.Y, ends.EndDirection,
                                          forward, machine);
      ++n;
      BrimlightShape_ChainElement(s, id, n, forward, machine);
    }
  }
  for (int o : {kUpright, kTurned})
    if (PlainMostArcsReversed(s, o) != machine.ContourCutDirection) PlainToggle(s, o, machine);
  s.PosX = px;
  s.PosY = py;
  s.Turned = turned;
}

// For each orientation, positions c and c + 1 join when the end of one lies within 0.05 of the
// start of the next and their directions agree within MaxCornerAngle. The flag is the opposite of
// joins, and the last position is always flagged. The early return checks the cut order under the
// current Turned only.
void PlainSetJointFlags(TBrimlight_Shape& s, const TMachineSettings& machine) {
  if (BrimlightShape_MaxCutOrder(s) < 1) return;
  const bool turned = s.Turned;
  for (int o : {kUpright, kTurned}) {
    s.Turned = o == kTurned;
    int n = BrimlightShape_MaxCutOrder(s);
    for (int c = 1; c < n; ++c) {
      TElementEnds a = BrimlightShape_ElementEnds(s, c);
      TElementEnds b = BrimlightShape_ElementEnds(s, c + 1);
      double d = PointDistance(a.End.X, a.End.Y, b.Start.X, b.Start.Y);
      bool joins = d < 0.05 && SameDirection(a.EndDirection, b.StartDirection, machine.MaxCornerAngle);
      BrimlightShape_SetJointFlag(s, c, !joins, o);
    }
    BrimlightShape_SetJointFlag(s, n, true, o);
  }
  s.Turned = turned;
}

// Merging comes first because it rewrites the line list that renumbering and placing then work on.
// Joint flags read the cut positions the chain sets, and skip flags are cleared before the edge
// lines are marked.
void PlainPrepare(TBrimlight_Shape& s, const TMachineSettings& machine) {
  PlainMergeLines(s);
  BrimlightShape_RenumberEntities(s);
  BrimlightShape_PlaceAtOrigin(s, machine);
  PlainBuildCutChain(s, machine);
  PlainSetJointFlags(s, machine);
  BrimlightShape_ClearSkipFlags(s);
  BrimlightShape_SkipLinesOnMaterialEdges(s);
}

// The monotonic run as it turned the whole curve about the point.
TPointRun PlainMonotonicRun(const TPointRun& p, int i, double theta) {
  // Rotates a copy of the whole curve about point i and tags each point with its original index.
  // It then extends from i backward while x does not decrease and forward while x does not
  // decrease. Example: rotated x 0, 2, 1, 3, 5 with i = 3 gives first = 2 and last = 4. An
  // out-of-range i, or a run that cannot pass i, gives an empty result.
  int n = static_cast<int>(p.size());
  if (i < 0 || i >= n) return {};
  TPointRun r = p;
  double cx = p[i].X, cy = p[i].Y;
  for (int j = 0; j < n; ++j) {
    Spline_RotatePoint(r[j].X, r[j].Y, cx, cy, theta);
    r[j].Id = j;
  }
  int first = i;
  while (first > 0 && r[first - 1].X <= r[first].X) --first;
  int last = i;
  while (last + 1 < n && r[last + 1].X >= r[last].X) ++last;
  if (last <= i) return {};
  return TPointRun(r.begin() + first, r.begin() + last + 1);
}

// The samples of one interval from the coefficients of the whole run.
TPointRun PlainSampleInterval(const TPointRun& r, int f, double step) {
  // Needs at least three points, an increasing run, a nonzero step and f below the last index.
  // Coefficients come from the whole run. x is x0 + j * s rather than a running sum, so no error
  // builds up. Example: x0 = 2, x1 = 2.25, s = 0.1 sample 2, 2.1 and 2.2. The first sample copies
  // the point's own Y exactly, the others evaluate the cubic about k.X, and ids count from 1.
  TPointRun out;
  int last = static_cast<int>(r.size()) - 1;
  if (f < 0 || f >= last || r.size() < 3 || !Spline_IsIncreasing(r)) return out;
  double s = std::fabs(step);
  if (s == 0) return out;
  TSpline_Coefficient_Array c = Spline_Coefficients(r);
  double x0 = r[f].X, x1 = r[f + 1].X;
  for (long j = 0;; ++j) {
    double x = x0 + static_cast<double>(j) * s;
    if (!(x < x1)) break;
    TPoint_Record p;
    p.Id = static_cast<int>(out.size()) + 1;
    p.X = x;
    const TSpline_Coefficient& k = c[f];
    const double v = x - k.X;
    p.Y = j == 0 ? r[f].Y : k.C0 + k.C1 * v + k.C2 * v * v + k.C3 * v * v * v;
    out.push_back(p);
  }
  return out;
}

// A non-finite chord length leaves the run empty. The step is raised to at least the chord length
// divided by kMaxFlatPoints, which bounds the number of samples. Each fit point with a rotation
// inside 0 to 360 adds the samples of its own interval, turned back by -theta.
void PlainFlatten(const TPointRun& points, TPointRun& run, double step) {
  run.clear();
  int n = static_cast<int>(points.size());
  double chords = 0;
  for (int i = 1; i < n; ++i)
    chords += PointDistance(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
  if (!std::isfinite(chords)) return;
  step = std::max(std::fabs(step), chords / kMaxFlatPoints);
  for (int i = 0; i < n; ++i) {
    double theta = Spline_BestRotation(points, points[i]);
    if (theta < 0 || theta > 360) continue;
    TPointRun r = PlainMonotonicRun(points, i, theta);
    if (r.empty()) continue;
    int f = Spline_RunIndex(r, points[i]);
    TPointRun samples = PlainSampleInterval(r, f, step);
    Spline_RotateRun(samples, points[i].X, points[i].Y, -theta);
    Spline_AppendRun(run, samples);
  }
  // Samples stop short of each interval's right end, so the curve's last point comes from the run
  // about the second-to-last fit point.
  if (n >= 2) {
    int k = n - 2;
    double theta = Spline_BestRotation(points, points[k]);
    if (theta >= 0 && theta <= 360) {
      TPointRun r = PlainMonotonicRun(points, k, theta);
      if (!r.empty()) {
        TPointRun e = Spline_EndPoint(r);
        Spline_RotateRun(e, points[k].X, points[k].Y, -theta);
        Spline_AppendRun(run, e);
      }
    }
  }
  // Ids are renumbered from 1 because each appended run numbers its own samples from 1.
  for (size_t i = 0; i < run.size(); ++i) run[i].Id = static_cast<int>(i) + 1;
}

// ------------------------------------------------------------ outlines to try

std::string Print(const char* fmt, double v) {
  // 64 bytes hold any %.17g rendering of a double.
  char b[64];
  std::snprintf(b, sizeof b, fmt, v);
  return b;
}

// Everything the preparation sets that a writer reads, to the last bit.
std::string Fingerprint(TBrimlight_Shape& s, const TMachineSettings& machine) {
  std::string f;
  auto num = [&f](double v) { f += Print("%.17g ", v); };
  auto pair = [&](const auto& p) {
    num(p[0]);
    num(p[1]);
  };
  for (const auto& l : s.Lines) {
    f += "L" + std::to_string(l.Id) + " ";
    for (double v : {l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y}) num(v);
    pair(l.CutOrder);
    pair(l.Forward);
    pair(l.Break);
    for (const auto& c : l.SheetCutPoints)
      for (double v : {c.X1, c.Y1, c.X2, c.Y2}) num(v);
    num(l.Skip);
    f += "\n";
  }
  for (const auto& c : s.Circles) {
    f += "C" + std::to_string(c.Id) + " ";
    pair(c.CutOrder);
    f += "\n";
  }
  for (const auto& a : s.Arcs) {
    f += "A" + std::to_string(a.Id) + " ";
    pair(a.CutOrder);
    pair(a.Forward);
    pair(a.Break);
    pair(a.CutStartRad);
    pair(a.CutEndRad);
    f += "\n";
  }
  for (const auto& e : s.Ellipses) {
    f += "E" + std::to_string(e.Id) + " ";
    pair(e.CutOrder);
    pair(e.Forward);
    pair(e.Break);
    f += "\n";
  }
  for (const auto& p : s.Splines) {
    f += "S" + std::to_string(p.Id) + " ";
    pair(p.CutOrder);
    pair(p.Forward);
    pair(p.Break);
    for (const auto& q : p.CutRun[0].Points) {
      num(q.X);
      num(q.Y);
    }
    f += "\n";
  }
  TSaveMemo dat;
  if (BrimlightShape_DatLines(s, dat, machine))
    for (int i = 0; i < dat.Count(); ++i) f += dat.Get(i) + "\n";
  return f;
}

// Fields other than the two end points keep their defaults.
void Line(TBrimlight_Shape& s, double x1, double y1, double x2, double y2) {
  TLine_Record l;
  l.StartPoint.X = x1;
  l.StartPoint.Y = y1;
  l.EndPoint.X = x2;
  l.EndPoint.Y = y2;
  BrimlightShape_AddLine(s, l);
}

// An outline of straight pieces on a few lines (so that many of them relate),
// some round elements, and perhaps a curve.
TBrimlight_Shape Soup(std::mt19937& rng, int lines, bool round) {
  std::uniform_real_distribution<double> u(0, 1);
  // Gives multiples of 0.25 from 0 to max / 4, so grid(400) lands on 0 to 100. Grid values make
  // ends meet exactly and ties likely.
  auto grid = [&](double max) { return std::round(u(rng) * max) / 4; };  // quarters
  TBrimlight_Shape s;
  // A few base lines: horizontal, vertical, nearly vertical, slanted.
  struct TBase {
    double x0, y0, dx, dy;
  };
  // The 0.0004 and 0.01 slopes give nearly vertical and nearly horizontal lines that miss the
  // exact X or Y checks.
  std::vector<TBase> bases = {{0, 0, 1, 0},        {0, 100, 1, 0},    {0, 0, 0, 1},
                              {100, 0, 0, 1},      {50, 0, 0.0004, 1}, {0, 0, 1, 1},
                              {0, 37.5, 1, 0.5},   {20, 0, 0.01, 1},  {0, 20, 1, 0.0004}};
  for (int k = 0; k < lines; ++k) {
    const TBase& b = bases[rng() % bases.size()];
    // One time in seven t2 equals t1, which gives a zero-length piece, a point.
    const double t1 = grid(400), t2 = rng() % 7 == 0 ? t1 : grid(400);
    const double x1 = b.x0 + b.dx * t1, y1 = b.y0 + b.dy * t1;
    const double x2 = b.x0 + b.dx * t2, y2 = b.y0 + b.dy * t2;
    if (rng() % 2)
      Line(s, x1, y1, x2, y2);
    else
      Line(s, x2, y2, x1, y1);
    if (rng() % 5 == 0) Line(s, x1, y1, x2, y2);  // drawn twice
  }
  if (round) {
    for (int k = 0; k < 4; ++k) {
      TCircle_Record c;
      c.Centre.X = grid(200);
      c.Centre.Y = grid(200);
      c.Radius = 1 + grid(40);
      c.Diameter = 2 * c.Radius;
      BrimlightShape_AddCircle(s, c);
      // The first circle is added twice, so two elements sit at the same place.
      if (k == 0) BrimlightShape_AddCircle(s, c);  // ties in the search
      TCircle_Arc_Record a;
      a.Centre = c.Centre;
      a.Radius = c.Radius + 5;
      // Start angles fall between -90 and 90 degrees, and the spans run from 10 to 260 degrees.
      a.StartDeg = grid(720) - 90;
      a.EndDeg = a.StartDeg + 10 + grid(1000);
      a.StartRad = DegToRad(a.StartDeg);
      a.EndRad = DegToRad(a.EndDeg);
      BrimlightShape_AddArc(s, a);
    }
    TEllipse_Record e;
    e.Centre.X = 60;
    e.Centre.Y = 40;
    e.MajorEnd.X = 30;
    e.MajorEnd.Y = 10;
    e.AxisRatio = 0.5;
    e.StartRad = -kPi;
    e.EndRad = 0;
    BrimlightShape_AddEllipse(s, e);
    TSpline_Record sp;
    for (int k = 0; k < 12; ++k)
      sp.FitPoints.Points.push_back({0, 10.0 * k, 30 + 10 * std::sin(k * 0.7), 0});
    BrimlightShape_AddSpline(s, sp);
  }
  return s;
}

// Odd kinds select type 4 and even kinds type 1. Every third kind allows a 10 degree corner
// instead of 1. Even kinds set ContourCutDirection. The combinations repeat every six rounds.
TMachineSettings Machine(int kind) {
  TMachineSettings m;
  m.MachineType = kind % 2 ? 4 : 1;
  m.MaxCornerAngle = kind % 3 == 0 ? 10 : 1;
  m.ContourCutDirection = kind % 2 == 0;
  return m;
}

// Line counts cycle from 5 to 64. a and b carry over from the join pass into the finish pass, so
// the last comparison also checks inputs that are already equal.
TEST(OutlinePrepareSame, PassesGiveThePlainListsInThePlainOrder) {
  std::mt19937 rng(20261213);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TBrimlight_Shape s = Soup(rng, 5 + round % 60, false);
    TSegmentList list = BrimlightShape_LinesToNodes(s);
    NormalizeSegments(list);
    EXPECT_EQ(LineNodes_MergePass(list), PlainMergePass(list));
    TSegmentList a = list, b = list;
    LineNodes_JoinPass(a);
    PlainDoubleScan(b, false);
    EXPECT_EQ(a, b);
    LineNodes_FinishPass(a);
    PlainDoubleScan(b, true);
    EXPECT_EQ(a, b);
  }
}

// Both copies start from the same normalized outline. Every third round has lines only. ASSERT
// stops at the first differing round.
TEST(OutlinePrepareSame, PreparedOutlinesAreThePlainOnes) {
  std::mt19937 rng(55);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    const TMachineSettings machine = Machine(round);
    TBrimlight_Shape s = Soup(rng, 4 + round % 40, round % 3 != 2);
    BrimlightShape_Normalize(s, machine);
    TBrimlight_Shape plain = s;
    BrimlightShape_PrepareContours(s, machine);
    PlainPrepare(plain, machine);
    ASSERT_EQ(Fingerprint(s, machine), Fingerprint(plain, machine));
  }
}

TEST(OutlinePrepareSame, CurvesFlattenAsThePlainSearchFlattensThem) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    TPointRun p;
    // Points lie on a 100 by 60 ellipse with noise, rounded to thousandths. Every fourth round x
    // has no noise.
    const int n = 3 + round % 40;
    for (int k = 0; k < n; ++k) {
      const double t = 2 * kPi * k / n;
      double x = 100 * std::cos(t) + (round % 4 == 0 ? 0 : 5 * u(rng));
      double y = 60 * std::sin(t) + 5 * u(rng);
      // k % 3 == 1 implies k >= 1, so p.back() exists. The same holds for n / 2 with n >= 3.
      if (round % 5 == 1 && k % 3 == 1) x = p.back().X;  // vertical chords
      if (round % 5 == 2 && k % 4 == 2) y = p.back().Y;  // horizontal chords
      if (round % 7 == 3 && k == n / 2) {
        x = p.back().X;  // a repeated point
        y = p.back().Y;
      }
      p.push_back({0, std::round(x * 1000) / 1000, std::round(y * 1000) / 1000, 0});
    }
    // Odd rounds close the curve by repeating the first point at the end.
    if (round % 2) p.push_back(p.front());  // closed
    TPointRun a, b;
    Spline_Flatten(p, a, 0.1);
    PlainFlatten(p, b, 0.1);
    // A local run that strays from its points or loops across itself gives
    // way to the spline through the points.
    Spline_KeepOrSmooth(p, b, 0.1);
    // Spline_Flatten is compared with the plain flattening followed by Spline_KeepOrSmooth, and
    // must match coordinate for coordinate.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].X, b[i].X) << i;
      ASSERT_EQ(a[i].Y, b[i].Y) << i;
    }
  }
}

// The distance between two runs, measured against every segment.
double PlainRunDistance(const TPointRun& a, const TPointRun& b) {
  auto farthest = [](const TPointRun& from, const TPointRun& to) {
    double far = 0;
    for (const auto& q : from) {
      double best = INFINITY;
      // A one-point target has no segments, so the loop below does not run and the plain point
      // distance is used.
      if (to.size() == 1) best = PointDistance(q.X, q.Y, to[0].X, to[0].Y);
      for (size_t i = 0; i + 1 < to.size(); ++i) {
        const auto& s = to[i];
        const auto& e = to[i + 1];
        const double dx = e.X - s.X, dy = e.Y - s.Y, l2 = dx * dx + dy * dy;
        const double t =
            l2 > 0 ? std::clamp(((q.X - s.X) * dx + (q.Y - s.Y) * dy) / l2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(q.X - s.X - t * dx, q.Y - s.Y - t * dy));
      }
      far = std::max(far, best);
    }
    return far;
  };
  if (a.empty() || b.empty()) return 0;
  return std::max(farthest(a, b), farthest(b, a));
}

// Runs as opening a work sheet compares them (a run cut before and now:
// circles, waves, lines straight along an axis, runs far apart, repeated
// points, a run of one point) give the distance every segment gives.
TEST(OutlinePrepareSame, RunsAreAsFarApartAsEverySegmentSays) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    auto run = [&](int n, double shift) {
      TPointRun r;
      const int kind = round % 5;
      for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * k / n;
        double x = 0, y = 0;
        if (kind == 0) x = 800 * std::cos(t), y = 800 * std::sin(t);  // a circle
        if (kind == 1) x = 3.0 * k, y = 200 * std::sin(t * 3);         // a wave
        if (kind == 2) x = 2.5 * k, y = 40;                            // along x
        if (kind == 3) x = 17, y = -1.5 * k;                           // along y
        if (kind == 4) x = 300 * u(rng), y = 300 * u(rng);             // scattered
        r.push_back({0, x + shift * u(rng), y + shift * u(rng), 0});
        if (round % 7 == 0 && k % 9 == 4) r.push_back(r.back());  // a repeated point
      }
      return r;
    };
    // a holds 1 to 300 points, so round 0 and round 300 try a run of one point. b holds 2 to 501
    // points.
    const TPointRun a = run(1 + round % 300, round % 3 == 0 ? 0.0 : 4.0);
    TPointRun b = run(2 + (round * 7) % 500, round % 4 == 0 ? 60.0 : 0.5);
    if (round % 11 == 5)
      for (auto& q : b) q.X += 5000;  // far apart
    // Both argument orders are checked against the plain walk, to the bit.
    ASSERT_EQ(Spline_RunDistance(a, b), PlainRunDistance(a, b));
    ASSERT_EQ(Spline_RunDistance(b, a), PlainRunDistance(b, a));
  }
}

}  // namespace
}  // namespace vetrix
