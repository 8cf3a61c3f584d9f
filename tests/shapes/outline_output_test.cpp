/*
 * Exercises the preparation of a cutting outline. Free curves are flattened into point runs, and
 * elements are placed in machine coordinates both upright and turned. Overlapping collinear lines
 * are merged, and elements are chained into numbered cut orders with break flags. The helpers
 * build line, arc and point records, a mixed outline, and a full-text dump of every field of a
 * shape. Preparation is expected to give the same outline when it is run again on its own result.
 * Most tests call AddX, then Normalize, then PrepareContours or a placement call, in that order.
 */
#include <gtest/gtest.h>

#include "platform/Limits.h"

#include <cmath>
#include <numbers>
#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/Limits.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SegmentMerge.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {
namespace {

// Used for the expected arc middle at 45 degrees.
constexpr double kPi = std::numbers::pi;

// Only the two end points are set; every other field keeps its default.
TLine_Record Line(double x1, double y1, double x2, double y2) {
  TLine_Record l;
  l.StartPoint.X = x1;
  l.StartPoint.Y = y1;
  l.EndPoint.X = x2;
  l.EndPoint.Y = y2;
  return l;
}

// The radian angles are derived from the degree angles with DegToRad, so both forms in the record
// agree.
TCircle_Arc_Record Arc(double cx, double cy, double r, double startDeg, double endDeg) {
  TCircle_Arc_Record a;
  a.Centre.X = cx;
  a.Centre.Y = cy;
  a.Radius = r;
  a.StartDeg = startDeg;
  a.EndDeg = endDeg;
  a.StartRad = DegToRad(startDeg);
  a.EndRad = DegToRad(endDeg);
  return a;
}

// Each point gets Id 0 and Z 0, in the record's Id, X, Y, Z order.
TPointRun Pts(std::initializer_list<std::pair<double, double>> pts) {
  TPointRun r;
  for (auto [x, y] : pts) r.push_back({0, x, y, 0});
  return r;
}

// ---------------------------------------------------------------- free curves

TEST(SplineFlatten, TwoFitPointsGiveNothing) {
  // With only two fit points the flattened run stays empty.
  TPointRun out;
  Spline_Flatten(Pts({{0, 0}, {10, 5}}), out, 0.1);
  EXPECT_TRUE(out.empty());
}

// A curve metres long at the fine step would be millions of points: the step
// grows so that the run stays under the cap, and the curve still ends right.
TEST(SplineFlatten, ALongCurveStaysUnderThePointCap) {
  TPointRun out;
  // At a step of 0.01, a curve 20000 long would give about two million samples. The result must
  // stay within kMaxFlatPoints plus three, yet still hold over 1000 points and end on the last fit
  // point.
  Spline_Flatten(Pts({{0, 0}, {10000, 10}, {20000, 0}}), out, 0.01);
  EXPECT_LE(out.size(), static_cast<size_t>(kMaxFlatPoints) + 3);
  EXPECT_GT(out.size(), 1000u);
  ASSERT_FALSE(out.empty());
  EXPECT_NEAR(out.back().X, 20000, 1e-6);
  EXPECT_NEAR(out.back().Y, 0, 1e-6);
}

// The flattened run must start and end on the first and last fit points, and pass within 1e-6 of
// each fit point on the way.
TEST(SplineFlatten, RisingCurveHoldsEveryFitPointAndItsSamples) {
  TPointRun fit = Pts({{0, 0}, {10, 5}, {20, 8}, {30, 9}});
  TPointRun out;
  Spline_Flatten(fit, out, 0.1);
  ASSERT_FALSE(out.empty());
  EXPECT_NEAR(out.front().X, 0, 1e-9);
  EXPECT_NEAR(out.front().Y, 0, 1e-9);
  EXPECT_NEAR(out.back().X, 30, 1e-6);
  EXPECT_NEAR(out.back().Y, 9, 1e-6);
  for (const auto& f : fit) {
    bool found = false;
    for (const auto& p : out) found = found || (std::hypot(p.X - f.X, p.Y - f.Y) < 1e-6);
    EXPECT_TRUE(found) << f.X;
  }
  // Samples are 0.1 apart along the rotated x axis: never more than a few tenths
  // apart on the curve, and about as many as the curve is long over the step.
  double length = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    double d = std::hypot(out[i].X - out[i - 1].X, out[i].Y - out[i - 1].Y);
    EXPECT_LT(d, 0.3);
    length += d;
  }
  // The chords between the fit points sum to about 11.18 + 10.44 + 10.05 = 31.67. The smooth curve
  // is a little longer, so 33 ± 1.5 is expected; 30 units of x at a 0.1 step gives at least 300
  // samples.
  EXPECT_NEAR(length, 33, 1.5);
  EXPECT_GT(out.size(), 300u);
  // Output points are numbered from 1 in order, so the last Id equals the count.
  EXPECT_EQ(out.back().Id, static_cast<int>(out.size()));
}

// The run along x needs no turn, and the run up the y axis is turned by 270 onto the x axis. A
// point that is not a fit point, or a single fit point, gives 0.
TEST(SplineFlatten, RotationSearchPrefersTheLongestRun) {
  TPointRun fit = Pts({{0, 0}, {10, 0}, {20, 0}});
  EXPECT_EQ(Spline_BestRotation(fit, fit[0]), 0);
  TPointRun up = Pts({{0, 0}, {0, 10}, {0, 20}});
  EXPECT_EQ(Spline_BestRotation(up, up[0]), 270);  // turned onto the x axis
  EXPECT_EQ(Spline_BestRotation(fit, TPoint_Record{0, 5, 5, 0}), 0);  // not a fit point
  EXPECT_EQ(Spline_BestRotation(Pts({{1, 1}}), TPoint_Record{0, 1, 1, 0}), 0);
}

TEST(SplineFlatten, MonotonicRunAndIndex) {
  TPointRun p = Pts({{0, 0}, {1, 1}, {2, 0}, {1.5, -1}, {3, 0}});
  // The run that rises in x through p[1] holds the first three points, because x drops from 2 to
  // 1.5 after the third.
  TPointRun r = Spline_MonotonicRun(p, 1, 0);
  ASSERT_EQ(r.size(), 3u);  // 0 .. 2: x falls after the third point
  EXPECT_EQ(Spline_RunIndex(r, p[1]), 1);
  EXPECT_TRUE(Spline_MonotonicRun(p, 2, 0).empty());  // nothing rises after it
  // A point missing from the run gives index -1.
  EXPECT_EQ(Spline_RunIndex(Pts({{1, 1}}), p[1]), -1);
}

// The fit points lie on y = 2x + 1, so each of the three interval rows has slope 2 and no
// curvature.
TEST(SplineFlatten, AkimaReproducesAStraightLine) {
  TPointRun r = Pts({{0, 1}, {1, 3}, {2, 5}, {4, 9}});
  TSpline_Coefficient_Array c = Spline_Coefficients(r);
  ASSERT_EQ(c.size(), 3u);
  for (const auto& row : c) {
    EXPECT_NEAR(row.C1, 2, 1e-12);
    EXPECT_NEAR(row.C2, 0, 1e-12);
    EXPECT_NEAR(row.C3, 0, 1e-12);
  }
  TPointRun s = Spline_SampleInterval(r, 2, 0.5);
  // Interval 2 runs from x = 2 to x = 4. Sampling it at 0.5 gives 2, 2.5, 3 and 3.5, and at 3.5
  // the line gives y = 8.
  ASSERT_EQ(s.size(), 4u);  // 2, 2.5, 3, 3.5: the next fit point is not sampled
  EXPECT_NEAR(s[3].Y, 8, 1e-12);
  // Interval 3 lies past the last fit point, so it gives no samples. The end point is the last fit
  // point, y = 9.
  EXPECT_TRUE(Spline_SampleInterval(r, 3, 0.5).empty());
  EXPECT_NEAR(Spline_EndPoint(r)[0].Y, 9, 1e-12);
}

// Each case gives the number of points left after the collinear clean-up. The first and last
// points must always survive, as the checks below require.
TEST(SplineFlatten, CleanUp) {
  struct Case {
    const char* name;
    TPointRun in;
    size_t want;
  };
  Case cases[] = {
      {"collinear", Pts({{0, 0}, {1, 0}, {2, 0}}), 2},
      {"turns back on its line", Pts({{0, 0}, {2, 0}, {1, 0}}), 2},
      {"corner", Pts({{0, 0}, {1, 0}, {1, 1}}), 3},
      {"long straight", Pts({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 5}}), 3},
  };
  for (Case& c : cases) {
    TPointRun r = c.in;
    Polyline_DropCollinearPoints(r);
    EXPECT_EQ(r.size(), c.want) << c.name;
    EXPECT_EQ(r.front().X, c.in.front().X) << c.name;
    EXPECT_EQ(r.back().X, c.in.back().X) << c.name;
  }
  TPointRun close = Pts({{0, 0}, {0.2, 0}, {0.4, 1}, {1, 1}, {1.3, 1.2}});
  // With a minimum distance of 0.5, (0.2, 0) is dropped as too close to the start. (1, 1) is 0.6
  // from (0.4, 1) but only 0.36 from the kept last point (1.3, 1.2), so it goes too, leaving three
  // points.
  Polyline_DropClosePoints(close, 0.5);
  // (0.2, 0) is too close to the start; the last point stays and its close
  // predecessor goes.
  ASSERT_EQ(close.size(), 3u);
  EXPECT_EQ(close[1].X, 0.4);
  EXPECT_EQ(close[2].X, 1.3);
}

// The lambda places the same five-point curve for a given machine type and returns the placed
// record.
TEST(SplineFlatten, StepAndDistanceCleanUpFollowTheMachine) {
  auto place = [](int machineType) {
    TBrimlight_Shape s;
    TSpline_Record sp;
    sp.FitPoints.Points = Pts({{0, 0}, {10, 6}, {20, 8}, {30, 7}, {40, 3}});
    sp.Forward = {true, true};
    BrimlightShape_AddSpline(s, sp);
    BrimlightShape_Normalize(s, TMachineSettings{});
    TMachineSettings m;
    m.MachineType = machineType;
    BrimlightShape_PlaceSpline(s, 0, m);
    return s.Splines[0];
  };
  TSpline_Record fine = place(4), coarse = place(9);
  // Machine type 4 gives more than five times as many flat points as type 9. Every one of type 4's
  // cut lines is at least 0.5 long, while type 9 keeps some shorter ones.
  EXPECT_GT(fine.FlatRun[kUpright].Points.size(), 5 * coarse.FlatRun[kUpright].Points.size());
  for (const auto& l : fine.CutSegments[kUpright].Lines)
    EXPECT_GE(std::hypot(l.EndPoint.X - l.StartPoint.X, l.EndPoint.Y - l.StartPoint.Y), 0.5 - 1e-9);
  bool shortOne = false;
  for (const auto& l : coarse.CutSegments[kUpright].Lines)
    shortOne = shortOne || std::hypot(l.EndPoint.X - l.StartPoint.X, l.EndPoint.Y - l.StartPoint.Y) < 0.5;
  EXPECT_TRUE(shortOne);
  // The first cut line of the coarse placement is numbered 1 and has Rank 1000.
  EXPECT_EQ(coarse.CutSegments[kUpright].Lines[0].Id, 1);
  EXPECT_EQ(coarse.CutSegments[kUpright].Lines[0].Rank, 1000);
}

// Margins are 10 on the left and 5 at the bottom, at position (1000, 500). Upright placement adds
// the margins and the position. Turned placement maps (x, y) to (PosX + MaterialWidth -
// BreakBottom - y, PosY + BreakLeft + x).
TEST(SplineFlatten, PlacedAndTurnedRuns) {
  TBrimlight_Shape s;
  s.BreakLeft = 10;
  s.BreakBottom = 5;
  TSpline_Record sp;
  sp.FitPoints.Points = Pts({{0, 0}, {10, 6}, {20, 8}, {30, 7}});
  sp.Forward = {true, false};
  BrimlightShape_AddSpline(s, sp);
  BrimlightShape_Normalize(s, TMachineSettings{});
  s.PosX = 1000;
  s.PosY = 500;
  BrimlightShape_PlaceSpline(s, 0, TMachineSettings{});
  const auto& p = s.Splines[0];
  EXPECT_NEAR(p.FlatRunFirst[kUpright].X, 1010, 1e-9);
  EXPECT_NEAR(p.FlatRunFirst[kUpright].Y, 505, 1e-9);
  // The first flat point (0, 0) turned gives X = 1000 + MaterialWidth - 5 and Y = 500 + 10 = 510,
  // using whatever width Normalize set.
  EXPECT_NEAR(p.FlatRunFirst[kTurned].X, 1000 + s.MaterialWidth - 5, 1e-9);
  EXPECT_NEAR(p.FlatRunFirst[kTurned].Y, 510, 1e-9);
  EXPECT_NEAR(p.PlacedFitPoints[kUpright].Points[3].X, 1040, 1e-9);
  // The turned run is cut backwards.
  EXPECT_NEAR(p.CutRunFirst[kTurned].X, p.FlatRunLast[kTurned].X, 1e-9);
  EXPECT_NEAR(p.CutFitPoints[kTurned].Points[0].Y, p.PlacedFitPoints[kTurned].Points[3].Y, 1e-9);
  EXPECT_NEAR(p.CutRunFirst[kUpright].X, p.FlatRunFirst[kUpright].X, 1e-9);
}

// ---------------------------------------------------------------- placed coordinates

TEST(Placement, LineUprightAndTurned) {
  TBrimlight_Shape s;
  s.BreakLeft = 10;
  s.BreakBottom = 5;
  s.MaterialWidth = 60;
  s.PosX = 1000;
  s.PosY = 500;
  BrimlightShape_AddLine(s, Line(0, 0, 100, 0));
  // Placing reads only the source points and the shape's position, so a second call gives
  // identical results.
  for (int pass = 0; pass < 2; ++pass) {  // the same result when placed twice
    BrimlightShape_LineMachineCoords(s, 0);
    const auto& l = s.Lines[0];
    EXPECT_DOUBLE_EQ(l.Placed[kUpright].X1, 1010);
    EXPECT_DOUBLE_EQ(l.Placed[kUpright].Y1, 505);
    EXPECT_DOUBLE_EQ(l.Placed[kUpright].X2, 1110);
    EXPECT_DOUBLE_EQ(l.Placed[kUpright].Y2, 505);
    EXPECT_DOUBLE_EQ(l.Direction[kUpright], 0);
    EXPECT_DOUBLE_EQ(l.Placed[kTurned].X1, 1055);
    EXPECT_DOUBLE_EQ(l.Placed[kTurned].Y1, 510);
    EXPECT_DOUBLE_EQ(l.Placed[kTurned].X2, 1055);
    EXPECT_DOUBLE_EQ(l.Placed[kTurned].Y2, 610);
    EXPECT_DOUBLE_EQ(l.Direction[kTurned], 90);
  }
  s.PosX = 0;
  BrimlightShape_LineMachineCoords(s, 0);
  EXPECT_DOUBLE_EQ(s.Lines[0].Placed[kUpright].X1, 10);
  EXPECT_DOUBLE_EQ(s.Lines[0].Direction[kTurned], 90);
}

// A full circle of radius 50 at (100, 100) with a 30-degree cut-in angle. For machine type 2, the
// start lies 50·cos 30 = 43.30127 across and 50·sin 30 = 25 up from the centre. For types 9 and
// 10001, the angle is not applied and the start is 50 straight across.
TEST(Placement, CircleCutInAngleOnlyForItsMachine) {
  struct Case {
    int machineType;
    double dx, dy;
  };
  for (Case c : {Case{2, 43.30127, 25}, Case{9, 50, 0}, Case{10001, 50, 0}}) {
    TBrimlight_Shape s;
    TCircle_Record k;
    k.Centre.X = 100;
    k.Centre.Y = 100;
    k.Radius = 50;
    BrimlightShape_AddCircle(s, k);
    s.MaterialWidth = 300;
    TMachineSettings m;
    m.MachineType = c.machineType;
    m.CircleCutInAngle = 30;
    m.CircleCutDirection = true;
    BrimlightShape_CircleMachineCoords(s, 0, m);
    const auto& r = s.Circles[0];
    EXPECT_NEAR(r.PlacedStart[kUpright].X - r.PlacedCentre[kUpright].X, c.dx, 1e-5);
    EXPECT_NEAR(r.PlacedStart[kUpright].Y - r.PlacedCentre[kUpright].Y, c.dy, 1e-5);
    EXPECT_NEAR(r.PlacedStart[kTurned].X - r.PlacedCentre[kTurned].X, c.dx, 1e-5);
    EXPECT_EQ(r.PlacedEnd[kUpright], r.PlacedStart[kUpright]);
    EXPECT_DOUBLE_EQ(r.SweepDeg, 360);
    // The operator's settings are never overwritten; the values in force are local.
    EXPECT_EQ(m.CircleCutInAngle, 30);
    EXPECT_TRUE(m.CircleCutDirection);
    // The cut direction in force comes from EffectiveCircleCutDirection, and of these types only
    // type 2 keeps the setting true.
    EXPECT_EQ(EffectiveCircleCutDirection(m), c.machineType == 2);
  }
}

// An arc from 0 to 90 degrees about (50, 50) with radius 20, on material 100 wide. The turned
// angles are the upright ones plus 90, and the sweep stays 90 in both orientations.
TEST(Placement, ArcAnglesTurnWithThePiece) {
  TBrimlight_Shape s;
  BrimlightShape_AddArc(s, Arc(50, 50, 20, 0, 90));
  s.MaterialWidth = 100;
  BrimlightShape_ArcMachineCoords(s, 0);
  const auto& a = s.Arcs[0];
  EXPECT_DOUBLE_EQ(a.PlacedStartDeg[kUpright], 0);
  EXPECT_DOUBLE_EQ(a.PlacedEndDeg[kUpright], 90);
  EXPECT_DOUBLE_EQ(a.PlacedStartDeg[kTurned], 90);
  EXPECT_DOUBLE_EQ(a.PlacedEndDeg[kTurned], 180);
  EXPECT_DOUBLE_EQ(a.PlacedSweepDeg[kUpright], 90);
  EXPECT_DOUBLE_EQ(a.PlacedSweepDeg[kTurned], 90);
  // The turned start point is the upright start turned by 90 degrees.
  EXPECT_NEAR(a.PlacedStart[kUpright].X, 70, 1e-9);
  // The upright start (70, 50) turned gives X = 100 - 50 = 50 and Y = 70, as no margins are set.
  EXPECT_NEAR(a.PlacedStart[kTurned].X, 100 - 50, 1e-9);
  EXPECT_NEAR(a.PlacedStart[kTurned].Y, 70, 1e-9);
  EXPECT_NEAR(a.PlacedMiddle[kUpright].X, 50 + 20 * std::cos(kPi / 4), 1e-9);
  // Moving the placement moves points, not angles.
  TCircle_Arc_Record before = a;
  s.PosX = 300;
  s.PosY = 40;
  BrimlightShape_ArcMachineCoords(s, 0);
  // A new position shifts every placed point by (300, 40), but leaves the tangent angles alone.
  EXPECT_NEAR(s.Arcs[0].PlacedEnd[kTurned].X, before.PlacedEnd[kTurned].X + 300, 1e-9);
  EXPECT_NEAR(s.Arcs[0].PlacedEnd[kTurned].Y, before.PlacedEnd[kTurned].Y + 40, 1e-9);
  EXPECT_DOUBLE_EQ(s.Arcs[0].StartTangent[kTurned], before.StartTangent[kTurned]);
  // One past the last arc: nothing changes.
  before = s.Arcs[0];
  s.PosX = 999;
  // Index 1 is past the only arc, so the call must leave the arc untouched even though PosX
  // changed.
  BrimlightShape_ArcMachineCoords(s, 1);
  EXPECT_EQ(s.Arcs[0].PlacedStart[kUpright], before.PlacedStart[kUpright]);
}

TEST(Placement, EllipseTangentAndApproximation) {
  // For an axis-aligned ellipse 200 by 100, the tangent is 90 degrees at parameter 0 and 0 degrees
  // at 90. A 30-degree rotation adds 30, and the looser tolerance allows for the chord used to
  // estimate it.
  EXPECT_NEAR(EllipseTangentDeg(0, 0, 200, 100), 90, 1e-6);
  EXPECT_NEAR(EllipseTangentDeg(90, 0, 200, 100), 0, 1e-6);
  EXPECT_NEAR(EllipseTangentDeg(0, 30, 200, 100), 120, 1e-3);  // a chord of 0.2 degrees
  TBrimlight_Shape s;
  TEllipse_Record e;
  e.Centre.X = 100;
  e.Centre.Y = 50;
  e.MajorAxis = 200;
  e.MinorAxis = 100;
  e.EndDeg = 360;
  BrimlightShape_AddEllipse(s, e);
  // A full, axis-aligned ellipse is given an arc approximation by Normalize. Two of its placed
  // points are checked against fixed values.
  BrimlightShape_Normalize(s, TMachineSettings{});
  const auto& r = s.Ellipses[0];
  ASSERT_TRUE(r.FullTurn && r.AxisAligned);
  EXPECT_NEAR(r.ArcApproximation[kUpright][0].X, 100 - 65.45, 0.01);  // C1 placed
  EXPECT_NEAR(r.ArcApproximation[kUpright][4].Y, 50 + 30.90, 0.01);   // J1 placed
}

// ---------------------------------------------------------------- collinear merge

TSegmentList Segs(std::initializer_list<std::array<double, 4>> s) {
  // Builds a segment list from (x1, y1, x2, y2) rows, leaving every other node field default.
  TSegmentList l;
  for (auto& a : s) {
    TSegmentNode n;
    n.X1 = a[0];
    n.Y1 = a[1];
    n.X2 = a[2];
    n.Y2 = a[3];
    l.push_back(n);
  }
  return l;
}

TEST(SegmentMerge, SegmentLiesOn) {
  // Against a nearly vertical base from (3, 0) to (3.03, 100), a vertical segment at x = 3 counts
  // as lying on it, while one at x = 3.01 does not.
  TSegmentNode b = Segs({{3, 0, 3.03, 100}})[0];
  EXPECT_TRUE(SegmentLiesOn(b, Segs({{3, 20, 3, 50}})[0]));
  EXPECT_FALSE(SegmentLiesOn(b, Segs({{3.01, 20, 3.01, 50}})[0]));
  TSegmentNode h = Segs({{20, 5, 0, 5}})[0];
  // A horizontal segment covering the base reversed lies on it, but one running 0.5 past its end
  // does not.
  EXPECT_TRUE(SegmentLiesOn(h, Segs({{0, 5, 20, 5}})[0]));
  EXPECT_FALSE(SegmentLiesOn(h, Segs({{0, 5, 20.5, 5}})[0]));
  TSegmentNode o = Segs({{0, 0, 100, 50}})[0];
  // On an oblique base, a reversed inner piece lies on it, while the same piece shifted up by
  // 0.001 does not.
  EXPECT_TRUE(SegmentLiesOn(o, Segs({{80, 40, 20, 10}})[0]));
  EXPECT_FALSE(SegmentLiesOn(o, Segs({{20, 10.001, 80, 40.001}})[0]));
}

// Runs the merge of an outline on the given lines and returns its lines.
std::vector<std::array<double, 4>> Merged(std::initializer_list<std::array<double, 4>> lines) {
  TBrimlight_Shape s;
  for (auto& a : lines) BrimlightShape_AddLine(s, Line(a[0], a[1], a[2], a[3]));
  BrimlightShape_MergeLines(s);
  std::vector<std::array<double, 4>> out;
  for (const auto& l : s.Lines)
    out.push_back({l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y});
  return out;
}

TEST(SegmentMerge, TableOfMerges) {
  using V = std::vector<std::array<double, 4>>;
  EXPECT_EQ(Merged({{0, 0, 20, 0}, {0, 0, 20, 0}}), (V{{0, 0, 20, 0}}));
  EXPECT_EQ(Merged({{5, 0, 10, 0}, {0, 0, 20, 0}}), (V{{0, 0, 20, 0}}));
  EXPECT_EQ(Merged({{0, 0, 10, 0}, {5, 0, 20, 0}}), (V{{0, 0, 20, 0}}));
  EXPECT_EQ(Merged({{0, 0, 10, 0}, {10, 0, 20, 0}}), (V{{0, 0, 20, 0}}));
  EXPECT_EQ(Merged({{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 30, 0}}), (V{{0, 0, 30, 0}}));
  EXPECT_EQ(Merged({{0, 10, 0, 0}, {0, 5, 0, 30}}), (V{{0, 0, 0, 30}}));
  EXPECT_EQ(Merged({{0, 0, 10, 5}, {10, 5, 20, 10}}), (V{{0, 0, 20, 10}}));
  EXPECT_EQ(Merged({{0, 0, 10, 5}, {0, 0.001, 10, 5.001}}).size(), 2u);
  // Distinct lines stay as they are: a merge that finds nothing to merge must
  // not reorder them, or every new preparation would give another outline.
  EXPECT_EQ(Merged({{0, 0, 10, 0}, {0, 0, 0, 10}, {5, 5, 9, 9}}),
            (V{{0, 0, 10, 0}, {0, 0, 0, 10}, {5, 5, 9, 9}}));
  // Once something merges, the survivors come out in the merge passes' order.
  EXPECT_EQ(Merged({{0, 0, 10, 0}, {10, 0, 20, 0}, {0, 0, 0, 10}, {5, 5, 9, 9}}),
            (V{{5, 5, 9, 9}, {0, 0, 0, 10}, {0, 0, 20, 0}}));
  // An empty outline merges to nothing.
  EXPECT_TRUE(Merged({}).empty());
}

// The bottom edge comes in two pieces, so preparation leaves four lines. A second preparation must
// keep their ids and end points exactly.
TEST(SegmentMerge, PreparingTwiceGivesTheSameOutline) {
  TBrimlight_Shape s;
  for (auto a : std::vector<std::array<double, 4>>{
           {0, 0, 100, 0}, {100, 0, 200, 0}, {200, 0, 200, 80}, {200, 80, 0, 80}, {0, 80, 0, 0}})
    BrimlightShape_AddLine(s, Line(a[0], a[1], a[2], a[3]));
  BrimlightShape_PrepareContours(s, TMachineSettings{});
  auto lines = [&] {
    std::vector<std::array<double, 5>> out;
    for (const auto& l : s.Lines)
      out.push_back({double(l.Id), l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y});
    return out;
  };
  const auto once = lines();
  ASSERT_EQ(once.size(), 4u);
  BrimlightShape_PrepareContours(s, TMachineSettings{});
  EXPECT_EQ(lines(), once);
}

TEST(SegmentMerge, JoinAndFinishPassesAlone) {
  TSegmentList l = Segs({{0, 0, 10, 0}, {10, 0, 20, 0}});
  LineNodes_JoinPass(l);
  // The join pass alone leaves two pieces that meet end to start; the finish pass joins them into
  // one ending at x = 20.
  EXPECT_EQ(l.size(), 2u);  // meeting end to start is left to the finish pass
  LineNodes_FinishPass(l);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].X2, 20);
}

TEST(SegmentMerge, SplitPolygonEdgesMergeBack) {
  // Every edge is split at random points of its 1-mm grid steps, so that the
  // pieces meet exactly (outline coordinates are kept to 0.001).
  std::mt19937 rng(7);
  const int poly[5][2] = {{0, 0}, {300, 0}, {360, 120}, {150, 200}, {-40, 90}};
  for (int round = 0; round < 20; ++round) {
    TBrimlight_Shape s;
    size_t pieces = 0;
    for (int e = 0; e < 5; ++e) {
      const int* a = poly[e];
      const int* b = poly[(e + 1) % 5];
      int dx = b[0] - a[0], dy = b[1] - a[1];
      // Split points are whole multiples of the edge divided by the gcd of its steps, so
      // neighbouring pieces share exact end points. Each edge here has a gcd of at least 10, so
      // pick has a valid range.
      int g = std::gcd(std::abs(dx), std::abs(dy));
      std::uniform_int_distribution<int> pick(1, g - 1);
      // Both ends plus three random grid steps; sorting and unique drop repeats, so an edge gets
      // two to four pieces.
      std::vector<int> ks = {0, g, pick(rng), pick(rng), pick(rng)};
      std::sort(ks.begin(), ks.end());
      ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
      for (size_t k = 0; k + 1 < ks.size(); ++k) {
        double x1 = a[0] + dx * ks[k] / double(g), y1 = a[1] + dy * ks[k] / double(g);
        double x2 = a[0] + dx * ks[k + 1] / double(g), y2 = a[1] + dy * ks[k + 1] / double(g);
        // Half of the pieces are stored backwards, some twice.
        if (rng() % 2) BrimlightShape_AddLine(s, Line(x2, y2, x1, y1));
        else BrimlightShape_AddLine(s, Line(x1, y1, x2, y2));
        if (rng() % 4 == 0) BrimlightShape_AddLine(s, Line(x1, y1, x2, y2));
        ++pieces;
      }
    }
    ASSERT_GT(pieces, 10u);
    BrimlightShape_MergeLines(s);
    // However the pieces were split, reversed or doubled, merging must give back exactly the five
    // polygon edges, each in one direction or the other.
    ASSERT_EQ(s.Lines.size(), 5u) << "round " << round;
    for (const auto& l : s.Lines) {
      bool isEdge = false;
      for (int e = 0; e < 5; ++e) {
        const int* a = poly[e];
        const int* b = poly[(e + 1) % 5];
        bool same = l.StartPoint.X == a[0] && l.StartPoint.Y == a[1] && l.EndPoint.X == b[0] &&
                    l.EndPoint.Y == b[1];
        bool back = l.StartPoint.X == b[0] && l.StartPoint.Y == b[1] && l.EndPoint.X == a[0] &&
                    l.EndPoint.Y == a[1];
        isEdge = isEdge || same || back;
      }
      EXPECT_TRUE(isEdge) << l.StartPoint.X << "," << l.StartPoint.Y;
    }
  }
}

TEST(SegmentMerge, CutPathMarks) {
  TSegmentList l = Segs({{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 20, 10}});
  // Segment angles are set before the break marks.
  LineNodes_SetAngles(l);
  LineNodes_MarkBreaks(l);
  EXPECT_FALSE(l[0].SegmentFlag);
  // After MarkBreaks, the first segment is unflagged while the second and third are flagged. The
  // third, vertical segment has angle 90.
  EXPECT_TRUE(l[1].SegmentFlag);
  EXPECT_TRUE(l[2].SegmentFlag);
  EXPECT_EQ(l[2].SegmentAngle, 90);
}

// ---------------------------------------------------------------- chaining

TMachineSettings Strict(bool ccw = true) {
  // With a corner limit of 1 degree, any real corner ends a stroke. The ccw flag sets the contour
  // cut direction.
  TMachineSettings m;
  m.MaxCornerAngle = 1;  // a corner breaks the stroke
  m.ContourCutDirection = ccw;
  return m;
}

// The lines by cut order in the current orientation: (start x, start y) in cut direction.
std::vector<TXY> CutStarts(TBrimlight_Shape& s) {
  // Collects the start point of each element in cut order, from 1 up to the highest order, in the
  // current orientation.
  std::vector<TXY> out;
  for (int c = 1; c <= BrimlightShape_MaxCutOrder(s); ++c) out.push_back(BrimlightShape_ElementEnds(s, c).Start);
  return out;
}

//  (0,50) +------+ (100,50)
//         |      |          the upright chain starts at (0,0) and runs
//  (0,0)  +------+ (100,0)  counter-clockwise: bottom, right, top, left
TEST(Chain, RectangleRunsCounterClockwise) {
  // Both cut directions start at (0, 0). True runs bottom, right, top, left; false runs left, top,
  // right, bottom.
  for (bool ccw : {true, false}) {
    TBrimlight_Shape s;
    BrimlightShape_AddLine(s, Line(0, 0, 100, 0));
    BrimlightShape_AddLine(s, Line(100, 0, 100, 50));
    BrimlightShape_AddLine(s, Line(100, 50, 0, 50));
    BrimlightShape_AddLine(s, Line(0, 50, 0, 0));
    BrimlightShape_Normalize(s, TMachineSettings{});
    BrimlightShape_PrepareContours(s, Strict(ccw));
    std::vector<TXY> starts = CutStarts(s);
    ASSERT_EQ(starts.size(), 4u);
    std::vector<TXY> want = ccw ? std::vector<TXY>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}
                                : std::vector<TXY>{{0, 0}, {0, 50}, {100, 50}, {100, 0}};
    EXPECT_EQ(starts, want) << ccw;
    // Every corner turns by 90 degrees, past the 1-degree limit, so every line ends with a break.
    for (const auto& l : s.Lines) EXPECT_TRUE(l.Break[kUpright]);
    // Every line lies on the material rectangle: nothing is cut.
    for (const auto& l : s.Lines) EXPECT_TRUE(l.Skip);
  }
}

TEST(Chain, GapOfFourHundredthsJoinsFiveHundredthsBreaks) {
  struct Case {
    double gap;
    bool brk;
  };
  // A gap of 0.04 between the lines keeps them in one stroke, while 0.05 breaks it. The second
  // line is the last, so it always breaks.
  for (Case c : {Case{0.04, false}, Case{0.05, true}}) {
    TBrimlight_Shape s;
    BrimlightShape_AddLine(s, Line(0, 0, 10, 0));
    BrimlightShape_AddLine(s, Line(10 + c.gap, 0, 20, 0));
    s.BreakBottom = 5;
    BrimlightShape_Normalize(s, TMachineSettings{});
    BrimlightShape_PrepareContours(s, Strict());
    int first = BrimlightShape_LineByCutOrder(s, 1);
    int second = BrimlightShape_LineByCutOrder(s, 2);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(s.Lines[first].Break[kUpright], c.brk) << c.gap;
    EXPECT_TRUE(s.Lines[second].Break[kUpright]);
  }
}

TEST(Chain, RightAngleBreaksEvenAtDistanceZero) {
  TBrimlight_Shape s;
  BrimlightShape_AddLine(s, Line(0, 0, 10, 0));
  BrimlightShape_AddLine(s, Line(10, 0, 10, 10));
  BrimlightShape_Normalize(s, TMachineSettings{});
  BrimlightShape_PrepareContours(s, Strict());
  for (const auto& l : s.Lines) EXPECT_TRUE(l.Break[kUpright]);
  // With the default corner tolerance every direction counts as the same.
  BrimlightShape_PrepareContours(s, TMachineSettings{});
  int first = BrimlightShape_LineByCutOrder(s, 1);
  EXPECT_FALSE(s.Lines[first].Break[kUpright]);
}

// A mixed outline: a slot of two lines and two half circles, a hole, an
// elliptic arc and a free curve.
TBrimlight_Shape Mixed() {
  // Seven elements: a slot made of two lines and two half circles of radius 50, a hole of radius
  // 10 at its centre, a half ellipse 80 by 40, and a four-point curve. The margins are 10 on every
  // side.
  TBrimlight_Shape s;
  BrimlightShape_AddLine(s, Line(50, 0, 150, 0));
  BrimlightShape_AddArc(s, Arc(150, 50, 50, -90, 90));
  BrimlightShape_AddLine(s, Line(150, 100, 50, 100));
  BrimlightShape_AddArc(s, Arc(50, 50, 50, 90, 270));
  TCircle_Record c;
  c.Centre.X = 100;
  c.Centre.Y = 50;
  c.Radius = 10;
  BrimlightShape_AddCircle(s, c);
  TEllipse_Record e;
  e.Centre.X = 300;
  e.Centre.Y = 50;
  e.MajorAxis = 80;
  e.MinorAxis = 40;
  e.StartDeg = 0;
  e.EndDeg = 180;
  BrimlightShape_AddEllipse(s, e);
  TSpline_Record sp;
  sp.FitPoints.Points = Pts({{400, 0}, {420, 20}, {440, 25}, {460, 20}});
  BrimlightShape_AddSpline(s, sp);
  s.BreakLeft = s.BreakBottom = s.BreakRight = s.BreakTop = 10;
  BrimlightShape_Normalize(s, TMachineSettings{});
  return s;
}

// Every field of an outline, doubles bit for bit, so that two preparations can
// be compared as a whole.
class TDump {
 public:
  std::string Text() const { return out_.str(); }
  TDump& operator()(double v) {
    out_ << std::hexfloat << v << ' ';
    return *this;
  }
  TDump& operator()(int v) {
    out_ << v << ' ';
    return *this;
  }
  TDump& operator()(bool v) { return (*this)(int(v)); }
  TDump& operator()(const std::string& v) {
    out_ << '"' << v << "\" ";
    return *this;
  }
  TDump& operator()(const TXY& p) { return (*this)(p.X)(p.Y); }
  TDump& operator()(const TLineCoords& c) { return (*this)(c.X1)(c.Y1)(c.X2)(c.Y2); }
  TDump& operator()(const TPoint_Record& p) { return (*this)(p.Id)(p.X)(p.Y)(p.Z); }
  TDump& operator()(const TPoint_Array_Record& a) {
    (*this)(a.Count)(int(a.Points.size()));
    for (const auto& p : a.Points) (*this)(p);
    return *this;
  }
  TDump& operator()(const TLine_Record& l) {
    out_ << "\nL ";
    return (*this)(l.Id)(l.StartPoint)(l.EndPoint)(l.Skip)(l.Placed)(l.Break)(l.CutOrder)(l.Rank)(
        l.Direction)(l.Forward)(l.CutPoints)(l.SheetCutPoints)(l.OnMaterialEdge);
  }
  TDump& operator()(const TLine_Array_Record& a) {
    (*this)(a.Count)(int(a.Lines.size()));
    for (const auto& l : a.Lines) (*this)(l);
    return *this;
  }
  TDump& operator()(const TCircle_Arc_Record& a) {
    out_ << "\nA ";
    return (*this)(a.Id)(a.Rank)(a.Radius)(a.Diameter)(a.Centre)(a.StartRad)(a.EndRad)(a.SweepRad)(
        a.AbsSweepRad)(a.StartDeg)(a.EndDeg)(a.SweepDeg)(a.AbsSweepDeg)(a.Clockwise)(a.Skip)(
        a.PlacedCentre)(a.PlacedStart)(a.PlacedEnd)(a.PlacedMiddle)(a.StartTangent)(a.EndTangent)(
        a.PlacedStartRad)(a.PlacedEndRad)(a.PlacedSweepRad)(a.PlacedStartDeg)(a.PlacedEndDeg)(
        a.PlacedSweepDeg)(a.Break)(a.CutOrder)(a.CutCentre)(a.CutStartTangent)(a.CutEndTangent)(
        a.Forward)(a.CutStart)(a.CutEnd)(a.SheetCutStart)(a.SheetCutEnd)(a.CutStartRad)(
        a.CutEndRad)(a.CutSweepRad)(a.CutStartDeg)(a.CutEndDeg)(a.CutSweepDeg);
  }
  TDump& operator()(const TCircle_Arc_Array_Record& a) {
    (*this)(a.Count)(int(a.Arcs.size()));
    for (const auto& e : a.Arcs) (*this)(e);
    return *this;
  }
  TDump& operator()(const TCircle_Record& c) {
    out_ << "\nC ";
    return (*this)(c.Id)(c.Rank)(c.Radius)(c.Diameter)(c.Centre)(c.Skip)(c.Break)(c.CutOrder)(
        c.Forward)(c.StartRad)(c.EndRad)(c.SweepRad)(c.AbsSweepRad)(c.StartDeg)(c.EndDeg)(
        c.SweepDeg)(c.AbsSweepDeg)(c.PlacedCentre)(c.PlacedStart)(c.PlacedEnd)(c.StartTangent)(
        c.StartTangentCopy);
  }
  TDump& operator()(const TEllipse_Record& e) {
    out_ << "\nE ";
    return (*this)(e.Id)(e.Rank)(e.Centre)(e.MajorEnd)(e.MajorAxis)(e.MinorAxis)(e.AxisRatio)(
        e.StartRad)(e.EndRad)(e.RotationRad)(e.SweepRad)(e.AbsSweepRad)(e.StartDeg)(e.EndDeg)(
        e.RotationDeg)(e.SweepDeg)(e.AbsSweepDeg)(e.FullTurn)(e.AxisAligned)(e.Clockwise)(e.Skip)(
        e.PlacedCentre)(e.PlacedStart)(e.PlacedEnd)(e.StartTangent)(e.EndTangent)(
        e.PlacedRotationDeg)(e.PlacedStartDeg)(e.PlacedEndDeg)(e.PlacedSweepDeg)(
        e.PlacedRotationRad)(e.PlacedStartRad)(e.PlacedEndRad)(e.PlacedSweepRad)(e.FlatPoints)(
        e.FlatLines)(e.FlatArcs)(e.Break)(e.CutOrder)(e.CutCentre)(e.CutStart)(e.CutEnd)(
        e.CutStartTangent)(e.CutEndTangent)(e.CutStartDeg)(e.CutEndDeg)(e.CutSweepDeg)(
        e.CutRotationDeg)(e.CutStartRad)(e.CutEndRad)(e.CutSweepRad)(e.CutRotationRad)(
        e.SheetCutCentre)(e.SheetCutStart)(e.SheetCutEnd)(e.Forward)(e.ArcApproximation);
  }
  TDump& operator()(const TLWPOLYLINE_Record& p) {
    out_ << "\nP ";
    (*this)(p.Id)(p.CutOrder)(p.Rank)(p.VertexCount)(p.Closed)(p.Skip);
    for (const auto& v : p.Vertices) (*this)(v);
    return *this;
  }
  TDump& operator()(const TSpline_Record& p) {
    out_ << "\nS ";
    return (*this)(p.Id)(p.Rank)(p.ControlPointCount)(p.FitPointCount)(p.ControlPoints)(
        p.FitPoints)(p.Skip)(p.PlacedFitPoints)(p.FlatRun)(p.FlatRunFirst)(p.FlatRunLast)(
        p.FlatRunStartDirection)(p.FlatRunEndDirection)(p.Break)(p.CutOrder)(p.CutRunFirst)(
        p.CutRunLast)(p.CutSegmentStartDirection)(p.CutSegmentEndDirection)(p.CutFitPoints)(
        p.CutRun)(p.CutSegments)(p.Forward);
  }
  // Fixed arrays, such as the per-orientation pairs, are written element by element with no size
  // prefix.
  template <class T, size_t N>
  TDump& operator()(const std::array<T, N>& a) {
    for (const auto& v : a) (*this)(v);
    return *this;
  }
  template <class T>
  TDump& operator()(const std::vector<T>& v) {
    out_ << "\n#" << v.size() << ' ';
    for (const auto& e : v) (*this)(e);
    return *this;
  }
  TDump& operator()(const TBrimlight_Shape& s) {
    (*this)(s.Id)(s.OutputNo)(s.ProgramLineNo)(s.SourceFile)(s.KindName)(s.CustomerName)(
        s.ExtraText)(s.Quantity)(s.Turned)(s.Grinding)(s.BreakLeft)(s.BreakBottom)(s.BreakRight)(
        s.BreakTop)(s.PosX)(s.PosAux1)(s.PosAux2)(s.PosY)(s.Reserved)(s.Scale)(s.ShiftX)(s.ShiftY)(
        s.MaterialLength)(s.MaterialWidth)(s.MaterialArea)(s.OutlineLength)(s.OutlineWidth)(
        s.OutlineArea)(s.MinX)(s.MaxX)(s.MaxY)(s.MinY)(s.SheetLength)(s.SheetWidth)(s.ReservedInts)(
        s.ReservedReals)(s.DrawOffsetX)(s.DrawOffsetY)(s.DatNo)(s.NextEntityId);
    return (*this)(s.Points)(s.Lines)(s.Circles)(s.Arcs)(s.Ellipses)(s.Polylines)(s.Splines);
  }

 private:
  std::ostringstream out_;
};

// Gives the whole text of one shape, used to compare two states of the same outline.
std::string Dump(const TBrimlight_Shape& s) { return TDump{}(s).Text(); }

// Preparation runs again on every page build and export: a second run must
// leave every field of the outline exactly as the first left it.
TEST(Prepare, PreparingTwiceChangesNothing) {
  // Runs all eight combinations of turned or upright, both cut directions, and a corner limit of 1
  // or 360 degrees.
  for (bool turned : {false, true})
    for (bool ccw : {true, false})
      for (double corner : {1.0, 360.0}) {
        TBrimlight_Shape s = Mixed();
        // A polygon edge in two pieces and a lone diagonal, beside the slot.
        BrimlightShape_AddLine(s, Line(0, 150, 40, 150));
        BrimlightShape_AddLine(s, Line(40, 150, 90, 150));
        BrimlightShape_AddLine(s, Line(90, 150, 120, 190));
        BrimlightShape_Normalize(s, TMachineSettings{});
        s.Turned = turned;
        TMachineSettings m = Strict(ccw);
        m.MaxCornerAngle = corner;
        BrimlightShape_PrepareContours(s, m);
        const std::string once = Dump(s);
        // The two slot lines, the split edge merged into one, and the diagonal make four lines.
        ASSERT_EQ(s.Lines.size(), 4u);  // the split edge came together
        BrimlightShape_PrepareContours(s, m);
        EXPECT_EQ(Dump(s), once) << "turned " << turned << " ccw " << ccw << " corner " << corner;
        TSpecialShapes list;
        list.push_back(std::make_unique<TBrimlight_Shape>(s));
        // Preparing the output for a list holding a copy, at index 0, must also leave the dump
        // unchanged.
        BrimlightShapes_PrepareOutput(list, 0, m);
        EXPECT_EQ(Dump(*list[0]), once) << "turned " << turned << " ccw " << ccw;
      }
}

TEST(Chain, CutOrdersHaveNoGapsInBothOrientations) {
  for (bool ccw : {true, false}) {
    TBrimlight_Shape s = Mixed();
    s.PosX = 777;
    s.Turned = true;
    BrimlightShape_PrepareContours(s, Strict(ccw));
    // Preparation works on both orientations, yet leaves the shape's position and Turned flag as
    // they were.
    EXPECT_EQ(s.PosX, 777);
    EXPECT_TRUE(s.Turned);
    for (int o : {kUpright, kTurned}) {
      // MaxCutOrder, AllNumbered and ElementEnds read the orientation chosen by Turned, so it is
      // switched to o before they are used.
      s.Turned = o == kTurned;
      std::multiset<int> orders;
      for (const auto& e : s.Lines) orders.insert(e.CutOrder[o]);
      for (const auto& e : s.Arcs) orders.insert(e.CutOrder[o]);
      for (const auto& e : s.Circles) orders.insert(e.CutOrder[o]);
      for (const auto& e : s.Ellipses) orders.insert(e.CutOrder[o]);
      for (const auto& e : s.Splines) orders.insert(e.CutOrder[o]);
      std::multiset<int> want;
      // Two lines, two arcs, a circle, an ellipse and a curve must take orders 1 to 7 once each.
      for (int k = 1; k <= 7; ++k) want.insert(k);
      EXPECT_EQ(orders, want) << "orientation " << o << " ccw " << ccw;
      EXPECT_EQ(BrimlightShape_MaxCutOrder(s), 7);
      EXPECT_TRUE(BrimlightShape_AllNumbered(s));
      // As a writer does: every element placed at the current position first.
      for (int i = 0; i < int(s.Lines.size()); ++i) BrimlightShape_LineMachineCoords(s, i);
      for (int i = 0; i < int(s.Arcs.size()); ++i) BrimlightShape_ArcMachineCoords(s, i);
      for (int i = 0; i < int(s.Circles.size()); ++i)
        BrimlightShape_CircleMachineCoords(s, i, Strict());
      for (int i = 0; i < int(s.Ellipses.size()); ++i)
        BrimlightShape_EllipseMachineCoords(s, i, Strict());
      for (int i = 0; i < int(s.Splines.size()); ++i) BrimlightShape_PlaceSpline(s, i, Strict());
      // Break flags tell exactly whether the next element continues this one.
      for (int c = 1; c <= 7; ++c) {
        TElementEnds a = BrimlightShape_ElementEnds(s, c);
        bool joins = false;
        if (c < 7) {
          TElementEnds b = BrimlightShape_ElementEnds(s, c + 1);
          // The next element joins when its start is less than 0.05 from this element's end and
          // its direction agrees within 1 degree. The last element never joins.
          joins = PointDistance(a.End.X, a.End.Y, b.Start.X, b.Start.Y) < 0.05 &&
                  SameDirection(a.EndDirection, b.StartDirection, 1);
        }
        // Only lines and arcs carry a break flag here; for any other kind brk stays true.
        bool brk = true;
        if (int i = BrimlightShape_LineByCutOrder(s, c); i >= 0) brk = s.Lines[i].Break[o];
        if (int i = BrimlightShape_ArcByCutOrder(s, c); i >= 0) brk = s.Arcs[i].Break[o];
        EXPECT_EQ(brk, !joins) << c;
      }
    }
  }
}

// Each quarter arc starts where the previous one ends, so the four form one chain.
TEST(Chain, ArcsDecideTheDirection) {
  // A circle in four quarter arcs. The setting true keeps a chain whose arcs
  // mostly run clockwise and turns one whose arcs mostly run counter-clockwise;
  // false does the opposite.
  for (bool setting : {true, false}) {
    TBrimlight_Shape s;
    for (int q = 0; q < 4; ++q) BrimlightShape_AddArc(s, Arc(100, 100, 50, q * 90, q * 90 + 90));
    BrimlightShape_Normalize(s, TMachineSettings{});
    BrimlightShape_PrepareContours(s, Strict(setting));
    for (const auto& a : s.Arcs) {
      EXPECT_EQ(a.CutSweepDeg[kUpright] < 0, setting) << setting;
      EXPECT_EQ(a.CutSweepDeg[kTurned] < 0, setting) << setting;
      // The arcs were added counter-clockwise, so with true the chain is turned and every cut
      // sweep becomes negative in both orientations.
      EXPECT_EQ(a.Clockwise, setting);
    }
  }
}

TEST(Chain, MostArcsReversedCountsHalfOrMore) {
  // Three arcs cut clockwise and one counter-clockwise.
  TBrimlight_Shape s;
  // The arcs are built by hand, so only the fields the count reads are set.
  s.Arcs.resize(4);
  for (int k = 0; k < 4; ++k) {
    s.Arcs[k].CutOrder = {k + 1, k + 1};
    s.Arcs[k].Radius = 10;
    s.Arcs[k].CutSweepDeg = {k < 3 ? -90.0 : 90.0, 90.0};
  }
  // Upright, three of the four sweeps are negative; turned, none are. An empty shape, with zero
  // arcs out of zero, counts as mostly reversed.
  EXPECT_TRUE(BrimlightShape_MostArcsReversed(s, kUpright));
  EXPECT_FALSE(BrimlightShape_MostArcsReversed(s, kTurned));
  EXPECT_TRUE(BrimlightShape_MostArcsReversed(*std::make_unique<TBrimlight_Shape>(), kUpright));
}

TEST(Chain, ToggleReversesCutOrdersExactly) {
  TBrimlight_Shape s = Mixed();
  BrimlightShape_PrepareContours(s, Strict());
  // Finds the id of the element cut first upright, whichever kind it is.
  int id1 = -1;
  for (const auto& l : s.Lines)
    if (l.CutOrder[kUpright] == 1) id1 = l.Id;
  for (const auto& a : s.Arcs)
    if (a.CutOrder[kUpright] == 1) id1 = a.Id;
  for (const auto& c : s.Circles)
    if (c.CutOrder[kUpright] == 1) id1 = c.Id;
  ASSERT_GT(id1, 0);
  BrimlightShape_ToggleDirection(s, kUpright, Strict());
  s.Turned = false;
  // Toggling the upright direction reverses the order, so the element that was first among the
  // seven becomes seventh.
  EXPECT_EQ(BrimlightShape_CutOrderById(s, id1), 7);
}

TEST(Chain, NothingHappensForUnknownIdsOrPositions) {
  TBrimlight_Shape s = Mixed();
  BrimlightShape_PrepareContours(s, Strict());
  TBrimlight_Shape before = s;
  // Element id 999 and joint positions 99 and 0 match nothing, so none of these calls changes a
  // cut order or a break flag.
  BrimlightShape_ChainElement(s, 999, 1, true, Strict());
  BrimlightShape_SetJointFlag(s, 99, false, kUpright);
  BrimlightShape_SetJointFlag(s, 0, false, kUpright);
  for (size_t i = 0; i < s.Lines.size(); ++i) {
    EXPECT_EQ(s.Lines[i].CutOrder, before.Lines[i].CutOrder);
    EXPECT_EQ(s.Lines[i].Break, before.Lines[i].Break);
  }
  // An order beyond the last gives ends filled with -1e18.
  TElementEnds none = BrimlightShape_ElementEnds(s, 99);
  EXPECT_EQ(none.Start.X, -1e18);
  EXPECT_EQ(none.EndDirection, -1e18);
}

// ---------------------------------------------------------------- preparation

TEST(Prepare, RenumbersCirclesEllipsesThenLines) {
  TBrimlight_Shape s;
  for (int k = 0; k < 3; ++k) BrimlightShape_AddLine(s, Line(k * 20, 0, k * 20 + 10, 5));
  TCircle_Record c;
  c.Radius = 5;
  c.Centre.X = 100;
  BrimlightShape_AddCircle(s, c);
  c.Centre.X = 200;
  BrimlightShape_AddCircle(s, c);
  TEllipse_Record e;
  e.Centre.X = 300;
  e.MajorAxis = 20;
  e.MinorAxis = 10;
  e.EndDeg = 360;
  BrimlightShape_AddEllipse(s, e);
  BrimlightShape_Normalize(s, TMachineSettings{});
  TSpecialShapes list;
  list.push_back(std::make_unique<TBrimlight_Shape>(s));
  BrimlightShapes_PrepareOutput(list, 0, TMachineSettings{});
  const TBrimlight_Shape& p = *list[0];
  EXPECT_EQ(p.Circles[0].Id, 1);
  EXPECT_EQ(p.Circles[1].Id, 2);
  EXPECT_EQ(p.Ellipses[0].Id, 3);
  ASSERT_EQ(p.Lines.size(), 3u);
  EXPECT_EQ(p.Lines[0].Id, 4);
  EXPECT_EQ(p.Lines[2].Id, 6);
  // A job index of -1 leaves the list untouched.
  BrimlightShapes_PrepareOutput(list, -1, TMachineSettings{});  // an empty job: nothing
  TBrimlight_Shape points;
  points.Points.resize(2);
  // A shape with only points gets no cut orders, so the highest order is 0.
  BrimlightShape_PrepareContours(points, TMachineSettings{});
  EXPECT_EQ(BrimlightShape_MaxCutOrder(points), 0);
}

TEST(Prepare, LinesOnTheMaterialEdge) {
  struct Case {
    const char* name;
    std::array<double, 4> line;
    bool skip;
  };
  // The outline spans (0,0)-(100,50) through a diagonal; margins 0, so the
  // material rectangle is the outline's box.
  const Case cases[] = {
      {"part of the bottom edge", {10, 0, 60, 0}, true},
      {"whole left edge", {0, 0, 0, 50}, true},
      {"0.001 beside the top edge", {10, 49.999, 60, 49.999}, false},
      {"inside", {10, 10, 60, 10}, false},
  };
  // The diagonal fixes the material box at (0, 0)-(100, 50). Each case's line is skipped only when
  // it lies along that box, and 0.001 inside is already too far.
  for (const Case& c : cases) {
    TBrimlight_Shape s;
    BrimlightShape_AddLine(s, Line(0, 0, 100, 50));
    BrimlightShape_AddLine(s, Line(c.line[0], c.line[1], c.line[2], c.line[3]));
    BrimlightShape_Normalize(s, TMachineSettings{});
    BrimlightShape_PrepareContours(s, TMachineSettings{});
    bool skipped = false;
    for (const auto& l : s.Lines)
      if (l.StartPoint.X != 0 || l.EndPoint.X != 100) skipped = l.Skip;
    EXPECT_EQ(skipped, c.skip) << c.name;
  }
  // A line longer than the edge it lies along cannot be on the rectangle: the
  // rectangle grows with it. With a right margin the top edge moves away.
  TBrimlight_Shape s;
  BrimlightShape_AddLine(s, Line(0, 0, 100, 0));
  s.BreakRight = 5;
  BrimlightShape_AddLine(s, Line(0, 0, 0, 50));
  BrimlightShape_Normalize(s, TMachineSettings{});
  BrimlightShape_PrepareContours(s, TMachineSettings{});
  for (const auto& l : s.Lines) EXPECT_TRUE(l.Skip);  // bottom and left edges
}

TEST(Prepare, SheetCutMarksAreDroppedForTheNextPlacement) {
  TBrimlight_Shape s;
  BrimlightShape_AddLine(s, Line(0, 0, 100, 0));    // on the material edge
  BrimlightShape_AddLine(s, Line(20, 20, 80, 20));  // inside
  BrimlightShape_AddLine(s, Line(0, 0, 50, 40));
  BrimlightShape_Normalize(s, TMachineSettings{});
  BrimlightShape_PrepareContours(s, TMachineSettings{});
  // Finds the horizontal line at height y, falling back to the first line when none matches.
  auto lineAt = [&s](double y) -> TLine_Record& {
    for (auto& l : s.Lines)
      if (l.StartPoint.Y == y && l.EndPoint.Y == y) return l;
    return s.Lines[0];
  };
  ASSERT_TRUE(lineAt(0).Skip);
  ASSERT_FALSE(lineAt(20).Skip);
  // First copy at (1000, 500): a sheet cut runs along y = 520 over the inner line.
  TSegmentList cuts;
  TSegmentNode cut;
  cut.X1 = 0;
  cut.Y1 = 520;
  cut.X2 = 3000;
  cut.Y2 = 520;
  cuts.push_back(cut);
  s.SheetLength = 3000;
  s.SheetWidth = 2000;
  s.PosX = 1000;
  s.PosY = 500;
  // Placed at (1000, 500), the inner line at y = 20 lies on the sheet cut at 520, so it is
  // skipped.
  BrimlightShape_SkipLinesOnCuts(s, cuts);
  EXPECT_TRUE(lineAt(20).Skip);
  // Second copy elsewhere: the inner line is cut again, the edge line stays skipped.
  s.PosY = 900;
  // At PosY 900 the inner line is off the cut again and is cut once more. The edge line stays
  // skipped from preparation.
  BrimlightShape_SkipLinesOnCuts(s, cuts);
  EXPECT_FALSE(lineAt(20).Skip);
  EXPECT_TRUE(lineAt(0).Skip);
  // A copy lying on the sheet's lower edge.
  s.PosX = 0;
  s.PosY = 0;
  // With no cuts at all, a copy at the sheet's corner keeps the edge line skipped and the inner
  // line cut.
  BrimlightShape_SkipLinesOnCuts(s, {});
  EXPECT_TRUE(lineAt(0).Skip);
  EXPECT_FALSE(lineAt(20).Skip);
}

}  // namespace
}  // namespace vetrix
