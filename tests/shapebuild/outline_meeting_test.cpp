// How the outlines of a drawing meet, for elements the import's drawings leave
// out: circles and ellipses crossing or lying inside a pane, and a pane whose
// corners have gaps below the join distance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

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
                     true, 0, 0}),
    [](const ::testing::TestParamInfo<TMeetingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vetrix
