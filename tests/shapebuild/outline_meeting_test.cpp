// How the outlines of a drawing meet, for elements the import's drawings leave
// out: circles and ellipses crossing or lying inside a pane, and a pane whose
// corners have gaps below the join distance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "shapebuild/OutlineCrossing.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"

namespace vetrix {
namespace {

// A 600 x 400 pane of four lines, each `gap` short of the next corner.
void AddPane(TBrimlight_Shape& s, double gap = 0) {
  const double c[4][2] = {{0, 0}, {600, 0}, {600, 400}, {0, 400}};
  for (int i = 0; i < 4; ++i) {
    const double* a = c[i];
    const double* b = c[(i + 1) % 4];
    const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
    TLine_Record l;
    l.StartPoint = {0, a[0], a[1], 0};
    l.EndPoint = {0, b[0] - gap * (b[0] - a[0]) / len, b[1] - gap * (b[1] - a[1]) / len, 0};
    BrimlightShape_AddLine(s, l);
  }
}

void AddCircle(TBrimlight_Shape& s, double x, double y, double r) {
  TCircle_Record c;
  c.Centre = {0, x, y, 0};
  c.Radius = r;
  c.Diameter = 2 * r;
  BrimlightShape_AddCircle(s, c);
}

void AddEllipse(TBrimlight_Shape& s, double x, double y, double a, double ratio) {
  TEllipse_Record e;
  e.Centre = {0, x, y, 0};
  e.MajorEnd = {0, a * 0.6, a * 0.8, 0};  // the major axis turned
  e.AxisRatio = ratio;
  e.StartRad = 0;
  e.EndRad = 2 * std::numbers::pi;
  EllipseArc_Setup(e);
  BrimlightShape_AddEllipse(s, e);
}

void AddLine(TBrimlight_Shape& s, double x1, double y1, double x2, double y2) {
  TLine_Record l;
  l.StartPoint = {0, x1, y1, 0};
  l.EndPoint = {0, x2, y2, 0};
  BrimlightShape_AddLine(s, l);
}

// The arc of the circle about (x, y) from `from` to `to` degrees, counter-clockwise.
void AddArc(TBrimlight_Shape& s, double x, double y, double r, double from, double to) {
  TCircle_Arc_Record a;
  a.Centre = {0, x, y, 0};
  a.Radius = r;
  a.Diameter = 2 * r;
  a.StartDeg = from;
  a.EndDeg = to;
  a.StartRad = DegToRad(from);
  a.EndRad = DegToRad(to);
  a.SweepDeg = a.AbsSweepDeg = to - from;
  a.SweepRad = a.AbsSweepRad = DegToRad(to - from);
  BrimlightShape_AddArc(s, a);
}

// A hole in the pane: the side (200, 100) to (300, 100), a quarter arc about
// (300, 150) that leaves (300, 100) back along the side (a tip of 0 degrees),
// and the line back to (200, 100).
void AddKnifeTipHole(TBrimlight_Shape& s) {
  AddLine(s, 200, 100, 300, 100);
  AddArc(s, 300, 150, 50, 180, 270);
  AddLine(s, 250, 150, 200, 100);
}


// A closed run of lines through the points, as rows of a grid or the sides of
// a polyline.
void AddRing(TBrimlight_Shape& s, std::vector<std::pair<double, double>> p) {
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    AddLine(s, a.first, a.second, b.first, b.second);
  }
}

// The arc from (x1, y1) to (x2, y2) bulging `sag` to the left of that way
// (to the right where negative).
void AddArcBetween(TBrimlight_Shape& s, double x1, double y1, double x2, double y2, double sag) {
  const double len = std::hypot(x2 - x1, y2 - y1), h = std::fabs(sag);
  const double r = (len * len / 4 + h * h) / (2 * h);
  double nx = -(y2 - y1) / len, ny = (x2 - x1) / len;  // left of the way
  if (sag < 0) nx = -nx, ny = -ny;
  const double cx = (x1 + x2) / 2 - nx * (r - h), cy = (y1 + y2) / 2 - ny * (r - h);
  double a1 = RadToDeg(std::atan2(y1 - cy, x1 - cx)), a2 = RadToDeg(std::atan2(y2 - cy, x2 - cx));
  // Counter-clockwise from the end on the arc's right.
  if (sag > 0) std::swap(a1, a2);
  while (a2 <= a1) a2 += 360;
  AddArc(s, cx, cy, r, a1, a2);
}

// A free curve through the points.
void AddCurve(TBrimlight_Shape& s, std::vector<std::pair<double, double>> p) {
  TSpline_Record c;
  for (const auto& [x, y] : p) c.FitPoints.Points.push_back({0, x, y, 0});
  BrimlightShape_AddSpline(s, std::move(c));
}

// A closed free curve about (x, y) of radius 2, its points 0.02 mm apart.
void AddDenseCurve(TBrimlight_Shape& s, double x, double y) {
  std::vector<std::pair<double, double>> p;
  for (int k = 0; k <= 628; ++k)
    p.push_back({x + 2 * std::cos(k * 2 * std::numbers::pi / 628), y + 2 * std::sin(k * 2 * std::numbers::pi / 628)});
  p.back() = p.front();
  AddCurve(s, p);
}

// A U-shaped pane, and a pane bridging its mouth at its two inner corners.
const std::vector<std::pair<double, double>> kU = {{0, 0},     {300, 0},   {300, 200}, {200, 200},
                                                   {200, 100}, {100, 100}, {100, 200}, {0, 200}};
const std::vector<std::pair<double, double>> kBridge = {{100, 200}, {200, 200}, {200, 300}, {100, 300}};

// Two triangles on the point (300, 200), as one outline: drawn across it they
// make an X through a vertex (the passes' directions interleave), drawn back
// the way they came they touch there tip to tip.
const std::vector<std::pair<double, double>> kAcross = {{0, 0},    {300, 200}, {600, 350},
                                                        {600, 50}, {300, 200}, {0, 400}};
const std::vector<std::pair<double, double>> kTipToTip = {{0, 0},     {300, 200}, {600, 50},
                                                          {600, 350}, {300, 200}, {0, 400}};
// The same with every side an arc bulging `sag`.
void AddArcRing(TBrimlight_Shape& s, const std::vector<std::pair<double, double>>& p, double sag) {
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    AddArcBetween(s, a.first, a.second, b.first, b.second, sag);
  }
}

struct TMeetingCase {
  std::string name;
  std::function<void(TBrimlight_Shape&)> draw;
  bool crossing;
  int outer, touching;
};

std::ostream& operator<<(std::ostream& os, const TMeetingCase& c) { return os << c.name; }

class OutlineMeetingTest : public ::testing::TestWithParam<TMeetingCase> {};

TEST_P(OutlineMeetingTest, JudgesHowTheOutlinesLie) {
  const TMeetingCase& c = GetParam();
  TBrimlight_Shape s;
  c.draw(s);
  const TOutlineMeeting m = Outline_Meeting(s, kJoinGap);
  EXPECT_EQ(m.Crossing, c.crossing);
  if (c.crossing) return;
  EXPECT_EQ(m.OuterOutlines, c.outer);
  EXPECT_EQ(m.TouchingHoles, c.touching);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, OutlineMeetingTest,
    ::testing::Values(
        TMeetingCase{"CircleAcrossTheEdge",
                     [](TBrimlight_Shape& s) { AddPane(s), AddCircle(s, 590, 200, 50); }, true, 0, 0},
        // Its chords meet at points on the edge (at 90 and 270 degrees).
        TMeetingCase{"CircleCentredOnTheEdge",
                     [](TBrimlight_Shape& s) { AddPane(s), AddCircle(s, 600, 200, 49); }, true, 0, 0},
        TMeetingCase{"EllipseAcrossTheEdge",
                     [](TBrimlight_Shape& s) { AddPane(s), AddEllipse(s, 300, 360, 100, 0.5); },
                     true, 0, 0},
        TMeetingCase{"TwoHolesCrossing",
                     [](TBrimlight_Shape& s) {
                       AddPane(s), AddCircle(s, 200, 200, 60), AddCircle(s, 260, 200, 60);
                     },
                     true, 0, 0},
        TMeetingCase{"EllipseAndCircleInside",
                     [](TBrimlight_Shape& s) {
                       AddPane(s), AddEllipse(s, 200, 200, 100, 0.5), AddCircle(s, 450, 200, 60);
                     },
                     false, 1, 0},
        TMeetingCase{"CircleTouchingTheEdgeInside",
                     [](TBrimlight_Shape& s) { AddPane(s), AddCircle(s, 300, 340, 60); }, false, 1,
                     1},
        TMeetingCase{"GapsBelowTheJoinDistance",
                     [](TBrimlight_Shape& s) { AddPane(s, 0.03), AddCircle(s, 300, 200, 60); }, false,
                     1, 0},
        TMeetingCase{"TwoPanesApart",
                     [](TBrimlight_Shape& s) { AddPane(s), AddCircle(s, 900, 200, 60); }, false, 2,
                     0},
        // Elements that leave their joined end in one direction meet only there.
        TMeetingCase{"KnifeTipOfASideAndAnArc",
                     [](TBrimlight_Shape& s) { AddPane(s), AddKnifeTipHole(s); }, false, 1, 0},
        TMeetingCase{"KnifeTipOfTwoArcs",
                     [](TBrimlight_Shape& s) {
                       // Both tangent to y = 100 at (200, 100), the smaller inside the larger.
                       AddPane(s), AddArc(s, 200, 150, 50, 270, 360),
                           AddArc(s, 200, 200, 100, 270, 360), AddLine(s, 250, 150, 300, 200);
                     },
                     false, 1, 0},
        TMeetingCase{"KnifeTipOfAFlatArc",
                     [](TBrimlight_Shape& s) {
                       // R 100000 tangent to the side at (500, 100), sweeping 300 mm back.
                       const double sweep = RadToDeg(300.0 / 100000);
                       AddPane(s), AddLine(s, 100, 100, 500, 100),
                           AddArc(s, 500, 100100, 100000, 270 - sweep, 270);
                       const double x = 500 - 100000 * std::sin(DegToRad(sweep));
                       const double y = 100100 - 100000 * std::cos(DegToRad(sweep));
                       AddLine(s, x, y, 100, 100);
                     },
                     false, 1, 0},
        // The same hole with a fuller arc, which dips under the side and
        // crosses it at (287.5, 100).
        TMeetingCase{"ArcLeavingTheTipUnderTheSide",
                     [](TBrimlight_Shape& s) {
                       AddPane(s), AddLine(s, 200, 100, 300, 100),
                           AddArc(s, 293.75, 143.75, std::hypot(6.25, 43.75),
                                  RadToDeg(std::atan2(6.25, -43.75)),
                                  360 + RadToDeg(std::atan2(-43.75, 6.25))),
                           AddLine(s, 250, 150, 200, 100);
                     },
                     true, 0, 0},
        // A side that turns back along the one before it overlaps it: no tip.
        TMeetingCase{"SideDoublingBack",
                     [](TBrimlight_Shape& s) {
                       AddPane(s), AddLine(s, 200, 100, 300, 100), AddLine(s, 300, 100, 250, 100),
                           AddLine(s, 250, 100, 250, 200), AddLine(s, 250, 200, 200, 100);
                     },
                     true, 0, 0},
        // Passes of the outline through one point: crossing where their
        // directions interleave around it, valid where they touch.
        TMeetingCase{"LinesAcrossASharedVertex", [](TBrimlight_Shape& s) { AddRing(s, kAcross); },
                     true, 0, 0},
        // Touching there, the triangles are two panes.
        TMeetingCase{"LinesTipToTip", [](TBrimlight_Shape& s) { AddRing(s, kTipToTip); }, false,
                     2, 0},
        // Two panes touching at a corner: not crossing there, and two panes
        // as they would be apart; three at one corner are three.
        TMeetingCase{"PanesTouchingAtACorner",
                     [](TBrimlight_Shape& s) {
                       AddPane(s), AddRing(s, {{600, 400}, {900, 400}, {900, 700}, {600, 700}});
                     },
                     false, 2, 0},
        TMeetingCase{"ThreePanesTouchingAtACorner",
                     [](TBrimlight_Shape& s) {
                       AddPane(s), AddRing(s, {{600, 400}, {900, 400}, {900, 700}, {600, 700}}),
                           AddRing(s, {{600, 400}, {800, 200}, {900, 300}});
                     },
                     false, 3, 0},
        // Panes touching at two points or more are still apart: a pane
        // bridging the mouth of a U-shaped one at its two inner corners, and
        // three triangles each touching the next round the gap they leave;
        // also with the U drawn after the bridge.
        TMeetingCase{"PaneBridgingTheMouthOfAU",
                     [](TBrimlight_Shape& s) {
                       AddRing(s, kU);
                       AddRing(s, kBridge);
                     },
                     false, 2, 0},
        TMeetingCase{"UDrawnAfterThePaneBridgingItsMouth",
                     [](TBrimlight_Shape& s) {
                       AddRing(s, kBridge);
                       AddRing(s, kU);
                     },
                     false, 2, 0},
        // A hole in the bridging pane near the corners it touches at.
        TMeetingCase{"PaneWithAHoleBridgingTheMouthOfAU",
                     [](TBrimlight_Shape& s) {
                       AddRing(s, kU);
                       AddRing(s, kBridge);
                       AddCircle(s, 135, 235, 15), AddCircle(s, 165, 235, 10);
                     },
                     false, 2, 0},
        TMeetingCase{"RingOfThreeTrianglesTouchingAtCorners",
                     [](TBrimlight_Shape& s) {
                       const double h = 100 * std::sqrt(3.0);
                       AddRing(s, {{0, 0}, {100, 0}, {50, h / 2}});
                       AddRing(s, {{100, 0}, {200, 0}, {150, h / 2}});
                       AddRing(s, {{50, h / 2}, {150, h / 2}, {100, h}});
                     },
                     false, 3, 0},
        // One closed run round a pane and, from a point of its bottom side,
        // round a triangle hole back to that point: a hole touching its pane.
        TMeetingCase{"HoleTouchingItsPaneAtAVertex",
                     [](TBrimlight_Shape& s) {
                       AddRing(s, {{0, 0}, {300, 0}, {250, 100}, {350, 100}, {300, 0}, {600, 0},
                                   {600, 400}, {0, 400}});
                     },
                     false, 1, 1},
        // A line of no length drawn on a hole's corner is no third pass there.
        TMeetingCase{"HoleWithAPointOnItsCorner",
                     [](TBrimlight_Shape& s) {
                       AddPane(s), AddRing(s, {{100, 100}, {200, 100}, {200, 200}}),
                           AddLine(s, 200, 100, 200, 100);
                     },
                     false, 1, 0},
        TMeetingCase{"ArcsAcrossASharedVertex",
                     [](TBrimlight_Shape& s) { AddArcRing(s, kAcross, 10); }, true, 0, 0},
        TMeetingCase{"ArcsTipToTip", [](TBrimlight_Shape& s) { AddArcRing(s, kTipToTip, 10); },
                     false, 2, 0},
        // Four sides, the two slanted ones crossing at (300, 200) 0.03 mm off
        // each other's vertex (within the join distance).
        TMeetingCase{"LinesAcrossNearAVertex",
                     [](TBrimlight_Shape& s) {
                       AddRing(s, {{0, 0}, {300, 200}, {600, 350}, {600, 50}, {300.03, 200},
                                   {0, 400}});
                     },
                     true, 0, 0},
        // Two free curves through (300, 200), a typed point of each, closed by
        // two sides: across there, or each turning back (touching).
        TMeetingCase{"CurvesAcrossAtATypedPoint",
                     [](TBrimlight_Shape& s) {
                       AddCurve(s, {{0, 0}, {150, 140}, {300, 200}, {450, 290}, {600, 400}});
                       AddLine(s, 600, 400, 600, 0);
                       AddCurve(s, {{600, 0}, {450, 80}, {300, 200}, {150, 300}, {0, 410}});
                       AddLine(s, 0, 410, 0, 0);
                     },
                     true, 0, 0},
        TMeetingCase{"CurvesAcrossBetweenTypedPoints",
                     [](TBrimlight_Shape& s) {
                       AddCurve(s, {{0, 0}, {150, 140}, {300, 200}, {450, 290}, {600, 400}});
                       AddLine(s, 600, 400, 600, 0);
                       AddCurve(s, {{600, 0}, {450, 80}, {150, 300}, {0, 410}});
                       AddLine(s, 0, 410, 0, 0);
                     },
                     true, 0, 0},
        // Each turning back at the point, as typed only touching there; but
        // not level there: the curves as cut pass through it aslant and cross
        // again 3 mm on.
        TMeetingCase{"CurvesCrossingJustPastATypedPoint",
                     [](TBrimlight_Shape& s) {
                       AddCurve(s, {{0, 0}, {150, 140}, {300, 200}, {450, 120}, {600, 0}});
                       AddLine(s, 600, 0, 600, 400);
                       AddCurve(s, {{600, 400}, {450, 290}, {300, 200}, {150, 300}, {0, 410}});
                       AddLine(s, 0, 410, 0, 0);
                     },
                     true, 0, 0},
        // One closed curve through (300, 200) twice, crossing itself there (a
        // figure eight), and a line's end on a typed point of a curve that
        // runs on across it.
        TMeetingCase{"CurveAcrossItselfAtATypedPoint",
                     [](TBrimlight_Shape& s) {
                       AddCurve(s, {{300, 200}, {450, 300}, {600, 200}, {450, 100}, {300, 200},
                                    {150, 300}, {0, 200}, {150, 100}, {300, 200}});
                     },
                     true, 0, 0},
        // A closed curve typed 0.02 mm apart (a hole of radius 2) is no
        // crossing; the same curve across the pane's edge is one.
        TMeetingCase{"DenseCurve", [](TBrimlight_Shape& s) { AddPane(s), AddDenseCurve(s, 300, 200); },
                     false, 1, 0},
        TMeetingCase{"DenseCurveAcrossTheEdge",
                     [](TBrimlight_Shape& s) { AddPane(s), AddDenseCurve(s, 599, 200); }, true, 0, 0},
        TMeetingCase{"LinesThroughATypedPointOfACurve",
                     [](TBrimlight_Shape& s) {
                       AddCurve(s, {{0, 0}, {150, 140}, {300, 200}, {450, 290}, {600, 400}});
                       AddLine(s, 600, 400, 600, 0);
                       AddLine(s, 600, 0, 300, 200);
                       AddLine(s, 300, 200, 0, 410);
                       AddLine(s, 0, 410, 0, 0);
                     },
                     true, 0, 0}),
    [](const ::testing::TestParamInfo<TMeetingCase>& info) { return info.param.name; });


// An arc that runs back over an arc of its own circle is a spur of no width,
// an overlap as a side run back over another is, however its chords fall:
// from a tip of a triangle hole, arcs of random radius (0.5 to 100,000 mm)
// out and back part of the way or all of it.
TEST(OutlineMeetingSpurs, AnArcRunBackOverItsOwnCircleOverlaps) {
  std::mt19937 rng(85);
  std::uniform_real_distribution<double> unit(0, 1);
  int judged = 0;
  for (int i = 0; i < 200; ++i) {
    const double r = std::pow(10, -0.3 + 5.3 * unit(rng));
    const double sweep = 1 + 120 * unit(rng);
    const double back = i % 4 == 0 ? sweep : sweep * (0.05 + 0.9 * unit(rng));
    const double from = 360 * unit(rng);
    SCOPED_TRACE("r " + std::to_string(r) + " sweep " + std::to_string(sweep) + " back " +
                 std::to_string(back) + " from " + std::to_string(from));
    TBrimlight_Shape s;
    // The arc leaves the triangle's corner at the angle `from` about its centre.
    const double cx = 300 - r * std::cos(DegToRad(from)), cy = 200 - r * std::sin(DegToRad(from));
    AddLine(s, 250, 150, 300, 200);
    AddLine(s, 300, 200, 250, 250);
    AddLine(s, 250, 250, 250, 150);
    AddArc(s, cx, cy, r, from, from + sweep);         // out ...
    AddArc(s, cx, cy, r, from + sweep - back, from + sweep);  // ... and back
    EXPECT_TRUE(Outline_Meeting(s, kJoinGap).Crossing);
    ++judged;
  }
  EXPECT_EQ(judged, 200);
  // Control: two arcs of one circle meeting end to start (a circle drawn in
  // two halves) do not overlap.
  TBrimlight_Shape s;
  AddArc(s, 300, 200, 100, 0, 180);
  AddArc(s, 300, 200, 100, 180, 360);
  EXPECT_FALSE(Outline_Meeting(s, kJoinGap).Crossing);
}

// A circle exactly tangent to the outline touches it wherever its chords fall:
// inside a pane of two sides, a slanted side and an arch it is a touching hole,
// outside it a second pane; never a crossing. A circle cutting 0.1 mm into the
// outline crosses it.
TEST(OutlineMeetingTangents, ACircleTangentToTheOutlineTouchesItInEveryPosition) {
  // (0, 0) - (600, 0) - (600, 300), the arch R 500 about (300, -100) to
  // (0, 300), back down to (0, 0) slanted to (60, 150) on the way.
  auto pane = [](TBrimlight_Shape& s) {
    AddLine(s, 0, 0, 600, 0);
    AddLine(s, 600, 0, 600, 300);
    AddArc(s, 300, -100, 500, RadToDeg(std::atan2(400, 300)), RadToDeg(std::atan2(400, -300)));
    AddLine(s, 0, 300, 60, 150);
    AddLine(s, 60, 150, 0, 0);
  };
  struct TTouch {
    double x, y, nx, ny;  // a point of the outline and its normal pointing inside
  };
  std::vector<TTouch> at;
  for (double x : {150.0, 233.3, 377.7, 450.1}) at.push_back({x, 0, 0, 1});
  for (double y : {80.0, 151.9, 220.5}) at.push_back({600, y, -1, 0});
  for (double deg : {60.0, 71.3, 90.0, 104.9, 118.0}) {
    const double t = DegToRad(deg);
    at.push_back({300 + 500 * std::cos(t), -100 + 500 * std::sin(t), -std::cos(t), -std::sin(t)});
  }
  const double slant = std::hypot(60, 150);
  for (double k : {0.5, 0.6, 0.7})
    at.push_back({60 * k, 150 * k, 150 / slant, -60 / slant});
  int inside = 0, outside = 0;
  for (const TTouch& p : at)
    for (double r : {7.5, 33.3, 41.7}) {
      for (int side : {1, -1}) {
        SCOPED_TRACE("at " + std::to_string(p.x) + ", " + std::to_string(p.y) + " r " +
                     std::to_string(r) + (side > 0 ? " inside" : " outside"));
        for (double into : {0.0, 0.1}) {
          TBrimlight_Shape s;
          pane(s);
          const double d = r - into;
          AddCircle(s, p.x + side * p.nx * d, p.y + side * p.ny * d, r);
          const TOutlineMeeting m = Outline_Meeting(s, kJoinGap);
          if (into > 0) {
            EXPECT_TRUE(m.Crossing);
            continue;
          }
          ASSERT_FALSE(m.Crossing);
          EXPECT_EQ(m.OuterOutlines, side > 0 ? 1 : 2);
          EXPECT_EQ(m.TouchingHoles, side > 0 ? 1 : 0);
        }
        (side > 0 ? inside : outside)++;
      }
    }
  EXPECT_EQ(inside, 45);
  EXPECT_EQ(outside, 45);
}

// An elliptic hole is judged to the depth lines and arcs are, wherever its
// points fall: a hole of half axes 2000 and 500, its major axis turned from
// 45 to 135 degrees in steps of 3.75, whose highest point lies 0.01 mm above
// the top side of a 3000 x 4200 pane crosses it; on the side it is a
// touching hole; 0.01 mm below, a hole that meets nothing.
TEST(OutlineMeetingTangents, AnEllipseIsJudgedToTheDepthOfLinesAndArcs) {
  const double a = 2000, b = 500;
  int judged = 0;
  for (int step = 0; step < 24; ++step) {
    const double deg = 45 + 3.75 * step + 0.3, turn = DegToRad(deg);
    const double half = std::hypot(a * std::sin(turn), b * std::cos(turn));
    for (double above : {0.01, 0.0, -0.01}) {
      SCOPED_TRACE("turn " + std::to_string(deg) + " above " + std::to_string(above));
      TBrimlight_Shape s;
      AddRing(s, {{0, 0}, {3000, 0}, {3000, 4200}, {0, 4200}});
      TEllipse_Record e;
      e.Centre = {0, 1500, 4200 + above - half, 0};
      e.MajorEnd = {0, a * std::cos(turn), a * std::sin(turn), 0};
      e.AxisRatio = b / a;
      e.StartRad = 0;
      e.EndRad = 2 * std::numbers::pi;
      EllipseArc_Setup(e);
      BrimlightShape_AddEllipse(s, e);
      const TOutlineMeeting m = Outline_Meeting(s, kJoinGap);
      EXPECT_EQ(m.Crossing, above > 0);
      if (above > 0) continue;
      EXPECT_EQ(m.OuterOutlines, 1);
      EXPECT_EQ(m.TouchingHoles, above == 0 ? 1 : 0);
      ++judged;
    }
  }
  EXPECT_EQ(judged, 48);
}

// A hole inside a hole is glass again (an island); two lines drawn past the
// corner they meet at leave a stub; neither is a crossing.
TEST(OutlineMeetingParts, IslandsAndStubsAreCounted) {
  TBrimlight_Shape s;
  AddPane(s);
  AddRing(s, {{100, 100}, {500, 100}, {500, 300}, {100, 300}});
  AddRing(s, {{200, 150}, {400, 150}, {400, 250}, {200, 250}});
  AddRing(s, {{250, 180}, {350, 180}, {350, 220}, {250, 220}});
  TOutlineMeeting m = Outline_Meeting(s, kJoinGap);
  ASSERT_FALSE(m.Crossing);
  EXPECT_EQ(m.OuterOutlines, 1);
  // The ring in the hole lies in two others: an island; the one in it, in
  // three, is a hole of the island.
  EXPECT_EQ(m.Islands, 1);
  EXPECT_EQ(m.Stubs, 0);

  TBrimlight_Shape o;
  const double x = 0.02;
  AddLine(o, -x, 0, 600 + x, 0);
  AddLine(o, 600, -x, 600, 400 + x);
  AddLine(o, 600 + x, 400, -x, 400);
  AddLine(o, 0, 400 + x, 0, -x);
  m = Outline_Meeting(o, kJoinGap);
  ASSERT_FALSE(m.Crossing);
  EXPECT_EQ(m.OuterOutlines, 1);
  EXPECT_EQ(m.Stubs, 4);
  EXPECT_EQ(Outline_Meeting(s, kJoinGap).Stubs, 0);
}

}  // namespace
}  // namespace vetrix
