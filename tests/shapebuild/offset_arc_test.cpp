// Arcs in grown outlines: a rectangle with one rounded corner, bulging or
// hollow, grown by the allowance as a builder of the rectangle family does it,
// and judged by an independent distance test against a dense net outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "shapebuild/OffsetOutline.h"
#include "shapes/Geometry.h"

namespace vetrix {
namespace {

//   y 600 +-----------------.  <- the top-right corner is a quarter circle of
//         |                  \    radius 200: bulging (centre 800,400) or
//         |                  |    hollow (centre 1000,600)
//       0 +------------------+
//         0                1000
struct ArcCase {
  const char* name;
  bool hollow;
  double g;
};
void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

constexpr double kL = 1000, kW = 600, kR = 200;

struct Pt {
  double x, y;
};

// The net outline, counter-clockwise, the arc as 4000 short chords.
std::vector<Pt> NetOutline(bool hollow) {
  std::vector<Pt> p{{0, 0}, {kL, 0}};
  const int n = 4000;
  for (int k = 0; k <= n; ++k) {
    const double t = std::numbers::pi / 2 * k / n;
    if (hollow)  // from (1000,400) to (800,600) around (1000,600), clockwise
      p.push_back({kL - kR * std::sin(t), kW - kR * std::cos(t)});
    else  // around (800,400), counter-clockwise
      p.push_back({kL - kR + kR * std::cos(t), kW - kR + kR * std::sin(t)});
  }
  p.push_back({0, kW});
  return p;
}
double SegmentDistance(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
double Distance(Pt p, const std::vector<Pt>& poly) {
  double d = 1e300;
  for (size_t i = 0; i < poly.size(); ++i)
    d = std::min(d, SegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
  return d;
}

// The grown outline as a builder makes it: bottom, right, the arc, top, left.
TBrimlight_Shape Grow(const ArcCase& c, int& counter) {
  const TXY p0{0, 0}, p1{kL, 0}, p2{kL, kW - kR}, p3{kL - kR, kW}, p4{0, kW};
  const TLineEq bottom = Offset_MoveEdge({p0, p1, TEdgeMove::Down, TEdgeAxis::Horizontal}, c.g);
  const TLineEq right = Offset_MoveEdge({p1, p2, TEdgeMove::Right, TEdgeAxis::Vertical}, c.g);
  const TLineEq top = Offset_MoveEdge({p3, p4, TEdgeMove::Up, TEdgeAxis::Horizontal}, c.g);
  const TLineEq left = Offset_MoveEdge({p4, p0, TEdgeMove::Left, TEdgeAxis::Vertical}, c.g);

  // Counter-clockwise round its centre a hollow runs from the top edge to the right one.
  const TOffsetArc arc = c.hollow ? TOffsetArc{{kL, kW}, kR, false, p3, p2}
                                  : TOffsetArc{{kL - kR, kW - kR}, kR, true, p2, p3};
  const TArcEnd startEnd{c.hollow ? top : right, TCrossPick::Nearest, {}};
  const TArcEnd endEnd{c.hollow ? right : top, TCrossPick::Nearest, {}};
  const TMovedArc moved = Offset_MoveArc(arc, startEnd, endEnd, c.g);
  const TXY toArc = c.hollow ? moved.End : moved.Start;    // where the right edge ends
  const TXY fromArc = c.hollow ? moved.Start : moved.End;  // where the top edge starts

  TBrimlight_Shape o;
  auto line = [&](TXY from, TXY to) {
    ++counter;
    TLine_Record l;
    l.Id = counter;
    l.StartPoint = {counter, from.X, from.Y, 0};
    l.EndPoint = {counter, to.X, to.Y, 0};
    BrimlightShape_AddLine(o, l);
  };
  const TXY q0 = Offset_Meet(left, bottom, p0), q1 = Offset_Meet(bottom, right, p1);
  const TXY q4 = Offset_Meet(top, left, p4);
  line(q0, q1);
  line(q1, toArc);
  Offset_AddArc(o, moved.Record, counter);
  line(fromArc, q4);
  line(q4, q0);
  return o;
}

class OffsetArcTest : public ::testing::TestWithParam<ArcCase> {};

TEST_P(OffsetArcTest, ArcKeepsItsCentreAndMeetsTheMovedEdges) {
  const ArcCase& c = GetParam();
  int counter = 0;
  const TBrimlight_Shape o = Grow(c, counter);
  ASSERT_EQ(o.Lines.size(), 4u);
  ASSERT_EQ(o.Arcs.size(), 1u);
  EXPECT_EQ(counter, 5);
  const TCircle_Arc_Record& a = o.Arcs[0];
  EXPECT_EQ(a.Id, 3);  // numbered in emission order: two lines, the arc, two lines
  EXPECT_NEAR(a.Radius, c.hollow ? kR - std::fabs(c.g) : kR + std::fabs(c.g), 1e-9);
  EXPECT_NEAR(a.Diameter, 2 * a.Radius, 1e-9);
  // The bulge meets its edges at tangents and keeps its quarter turn; the hollow
  // meets them at right angles, whose moved lines cut into the grown circle.
  if (!c.hollow) EXPECT_NEAR(a.EndDeg - a.StartDeg, 90, 1e-6);
  EXPECT_NEAR(a.SweepRad, DegToRad(a.SweepDeg), 1e-12);

  // The arc's ends are the ends of the straight elements beside it.
  const double cx = a.Centre.X, cy = a.Centre.Y, r = a.Radius;
  const Pt arcStart{cx + r * std::cos(a.StartRad), cy + r * std::sin(a.StartRad)};
  const Pt arcEnd{cx + r * std::cos(a.EndRad), cy + r * std::sin(a.EndRad)};
  const TLine_Record& before = o.Lines[1];  // runs up the right edge (bulge) ...
  const TLine_Record& after = o.Lines[2];   // ... or along the top (hollow)
  const Pt in = c.hollow ? arcEnd : arcStart, out = c.hollow ? arcStart : arcEnd;
  EXPECT_NEAR(before.EndPoint.X, in.x, 2e-3);
  EXPECT_NEAR(before.EndPoint.Y, in.y, 2e-3);
  EXPECT_NEAR(after.StartPoint.X, out.x, 2e-3);
  EXPECT_NEAR(after.StartPoint.Y, out.y, 2e-3);

  // Every element, sampled, lies no nearer to the net outline than the
  // allowance (farther only towards a sharp corner), and at the allowance in
  // its middle.
  const std::vector<Pt> net = NetOutline(c.hollow);
  const double g = std::fabs(c.g);
  auto judge = [&](auto at, const char* what) {
    for (int k = 0; k <= 10; ++k)
      EXPECT_GE(Distance(at(k / 10.0), net), g - 2e-3) << what << " at " << k;
    EXPECT_NEAR(Distance(at(0.5), net), g, 2e-3) << what << " middle";
  };
  for (const TLine_Record& l : o.Lines)
    judge([&](double f) {
      return Pt{l.StartPoint.X + (l.EndPoint.X - l.StartPoint.X) * f,
                l.StartPoint.Y + (l.EndPoint.Y - l.StartPoint.Y) * f};
    }, "line");
  judge([&](double f) {
    const double t = a.StartRad + (a.EndRad - a.StartRad) * f;
    return Pt{cx + r * std::cos(t), cy + r * std::sin(t)};
  }, "arc");
}

INSTANTIATE_TEST_SUITE_P(Corners, OffsetArcTest,
                         ::testing::Values(ArcCase{"Bulge", false, 2}, ArcCase{"Hollow", true, 2},
                                           ArcCase{"BulgeNoAllowance", false, 0},
                                           ArcCase{"HollowNoAllowance", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Angles run counter-clockwise from the start; an end at 0 or past it lies one
// turn on; a tangent edge that misses by rounding still gives its end; an edge
// that misses the circle leaves the arc out.
TEST(OffsetArc, AnglesTangentsAndMisses) {
  struct {
    TXY start, end;
    double s, e;
  } angles[] = {
      {{1, 0}, {0, 1}, 0, 90},
      {{0, 1}, {1, 0}, 90, 360},
      {{0, -1}, {0, 1}, 270, 450},
      {{-1, 0}, {-1, 0}, 180, 540},  // a whole turn
  };
  for (const auto& k : angles) {
    double s = 0, e = 0;
    Offset_ArcAngles({0, 0}, k.start, k.end, s, e);
    EXPECT_NEAR(s, k.s, 1e-9);
    EXPECT_NEAR(e, k.e, 1e-9);
  }

  TXY p;
  // y = 100.00000001 touches the circle of radius 100 only after rounding.
  EXPECT_TRUE(Offset_LineCircle({0, -1, 100.00000001}, {0, 0}, 100, TCrossPick::First, {}, p));
  EXPECT_NEAR(p.X, 0, 1e-3);
  EXPECT_NEAR(p.Y, 100, 1e-6);
  EXPECT_FALSE(Offset_LineCircle({0, -1, 101}, {0, 0}, 100, TCrossPick::First, {}, p));
  // First is the smaller X; on a vertical line the smaller Y.
  ASSERT_TRUE(Offset_LineCircle({0, -1, 0}, {0, 0}, 5, TCrossPick::First, {}, p));
  EXPECT_NEAR(p.X, -5, 1e-9);
  ASSERT_TRUE(Offset_LineCircle({1, 0, -3}, {0, 0}, 5, TCrossPick::Second, {}, p));
  EXPECT_NEAR(p.Y, 4, 1e-9);

  // A hollow shrinking to nothing, and an edge missing the circle: the ends fall
  // back, the arc is not emitted and takes no number.
  const TLineEq far{0, -1, 500};
  const TMovedArc gone = Offset_MoveArc({{0, 0}, 100, true, {100, 0}, {0, 100}},
                                        {far, TCrossPick::First, {7, 8}},
                                        {far, TCrossPick::First, {9, 10}}, 1);
  EXPECT_EQ(gone.Record.Radius, 0);
  EXPECT_EQ(gone.Start, (TXY{7, 8}));
  EXPECT_EQ(gone.End, (TXY{9, 10}));
  TBrimlight_Shape o;
  int counter = 4;
  EXPECT_FALSE(Offset_AddArc(o, gone.Record, counter));
  EXPECT_EQ(counter, 4);
  EXPECT_TRUE(o.Arcs.empty());
}

}  // namespace
}  // namespace vetrix
