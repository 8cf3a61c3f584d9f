/*
 * Unit tests for the shape solvers. Each test fills the input fields of one shape record, calls
 * its solve or update function, and checks the derived sizes, angles and corner coordinates
 * against numbers worked out by hand. Some tests then call a placement function, which reads the
 * solved totals, to lay one copy of a joined row into the material box. The closing tests check
 * the rule every solver shares: sizes rounded to 0.01, trims added, and the area in the unit of
 * the kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"

namespace vetrix {
namespace {

// Angles come back in radians, so they are compared with fractions of kPi.
constexpr double kPi = std::numbers::pi;

// ------------------------------------------------------------------ triangles

TEST(Triangle, EquilateralSingleCopy) {
  // Only SideA is set, and Kind 1 builds the other two sides equal to it: the height is 100·√3/2 =
  // 86.6025…, and Width holds it rounded to 86.60.
  Ttriangle t;
  t.Kind = 1;
  t.SideA = 100;
  Triangle_Solve(t);
  EXPECT_NEAR(t.AngleA, kPi / 3, 1e-9);
  EXPECT_NEAR(t.AngleB, kPi / 3, 1e-9);
  EXPECT_NEAR(t.AngleC, kPi / 3, 1e-9);
  EXPECT_NEAR(t.Height, 86.6025, 1e-4);
  EXPECT_DOUBLE_EQ(t.Length, 100);
  EXPECT_DOUBLE_EQ(t.Width, 86.6);
  EXPECT_DOUBLE_EQ(t.MaterialLength, 100);
  EXPECT_EQ(t.Area, 0);  // left to the builder
}

// Each of the three kinds builds a right triangle with its right angle somewhere else, and each is
// expected to turn it to the left end of the base.
TEST(Triangle, RightAngleStandsAtTheLeftEndAndPairsUp) {
  // Legs 30 and 40: the right angle is at the left end already.
  Ttriangle t;
  t.Kind = 3;
  t.SideA = 30;
  t.Height = 40;
  t.JoinCount = 3;
  Triangle_Solve(t);
  EXPECT_NEAR(t.AngleA, kPi / 2, 1e-9);
  EXPECT_NEAR(t.SideA, 30, 1e-9);
  EXPECT_NEAR(t.Height, 40, 1e-9);
  EXPECT_EQ(t.JoinCount, 2);  // two copies close to the rectangle
  EXPECT_DOUBLE_EQ(t.Length, 30);
  EXPECT_DOUBLE_EQ(t.Width, 40);
  // Base 40, left side 50, right side 30: the right angle at the right end
  // moves to the left end.
  Ttriangle r;
  r.Kind = 4;
  r.SideA = 40;
  r.SideB = 50;
  r.SideC = 30;
  Triangle_Solve(r);
  EXPECT_NEAR(r.AngleA, kPi / 2, 1e-9);
  EXPECT_DOUBLE_EQ(r.Length, 40);
  EXPECT_DOUBLE_EQ(r.Width, 30);
  // Isosceles 100 x 50: the right angle at the apex moves to the left end.
  Ttriangle i;
  i.Kind = 2;
  i.SideA = 100;
  i.Height = 50;
  Triangle_Solve(i);
  EXPECT_NEAR(i.AngleA, kPi / 2, 1e-9);
  // The legs are √(50² + 50²) = 70.7107, rounded to 70.71, and they become the base and height of
  // the turned triangle.
  EXPECT_DOUBLE_EQ(i.Length, 70.71);
  EXPECT_DOUBLE_EQ(i.Width, 70.71);
}

// An apex 120 along a base of 100 lies 20 beyond the base's end: the solver reports that as an
// offset and overhang of −20, and the box grows to 100 + 20 = 120.
TEST(Triangle, ApexBeyondTheBaseOverhangs) {
  Ttriangle t;
  t.Kind = 5;
  t.SideA = 100;
  t.Height = 50;
  t.ApexOffset = 120;
  Triangle_Solve(t);
  EXPECT_NEAR(t.ApexOffset, -20, 1e-9);
  EXPECT_NEAR(t.Overhang, -20, 1e-9);
  EXPECT_NEAR(t.Length, 120, 1e-9);
  Triangle_PlaceVertices(t, 1);
  EXPECT_NEAR(t.ApexX, 0, 1e-9);  // the overhang is shifted into the box
  EXPECT_NEAR(t.BaseStartX, 20, 1e-9);
}

// The row of three copies spans two bases, 200, because each copy starts half a base (50) after
// the one before.
TEST(Triangle, JoinedRowAlternates) {
  // Three isosceles copies, base 100, height 40, spacing 0: ASCII of the row
  //   /\‾‾/\      copies 1 and 3 stand on their base, copy 2 hangs between them.
  //  /__\/__\.
  Ttriangle t;
  t.Kind = 2;
  t.SideA = 100;
  t.Height = 40;
  t.JoinCount = 3;
  Triangle_Solve(t);
  EXPECT_NEAR(t.Length, 200, 1e-9);
  struct V {
    double sx, sy, ex, ey, ax, ay;
  };
  // Each entry is base start x and y, base end x and y, then apex x and y. Copy 2 is flipped: its
  // base lies on the top line (y 40) and its apex touches the bottom at x 100.
  const V want[] = {{0, 0, 100, 0, 50, 40}, {50, 40, 150, 40, 100, 0}, {100, 0, 200, 0, 150, 40}};
  for (int i = 1; i <= 3; ++i) {
    Triangle_PlaceVertices(t, i);
    const V& w = want[i - 1];
    EXPECT_NEAR(t.BaseStartX, w.sx, 1e-9) << i;
    EXPECT_NEAR(t.BaseStartY, w.sy, 1e-9) << i;
    EXPECT_NEAR(t.BaseEndX, w.ex, 1e-9) << i;
    EXPECT_NEAR(t.ApexX, w.ax, 1e-9) << i;
    EXPECT_NEAR(t.ApexY, w.ay, 1e-9) << i;
  }
}

// ------------------------------------------------------------------ quadrangles

TEST(Quadrangle, SquareFromSidesAndDiagonal) {
  // Kinds 1 to 3 are fed the same 100 square in different ways, and kind 1 is also run vertical.
  // Every run is expected to give the same result. For kind 3 TopSide starts at 0, so it must come
  // out as 100 from the other sides and diagonals.
  struct Case {
    int kind;
    bool vertical;
  };
  for (Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{1, true}}) {
    TEchelon q;
    q.Kind = c.kind;
    q.Vertical = c.vertical;
    q.BottomSide = q.LeftSide = q.RightSide = 100;
    q.TopSide = c.kind == 3 ? 0 : 100;
    q.LeftDiagonal = q.RightDiagonal = 100 * std::sqrt(2.0);
    // The trims shift the corners and add to the material: left 5 gives MaterialLength 105, and
    // the corners run from (5, 7) to (105, 107).
    q.TrimLeft = 5;
    q.TrimBottom = 7;
    Quadrangle_Solve(q);
    EXPECT_NEAR(q.TopSide, 100, 1e-6) << c.kind;
    EXPECT_NEAR(q.BottomLeftAngle, kPi / 2, 1e-9) << c.kind;
    EXPECT_DOUBLE_EQ(q.Length, 100) << c.kind;
    EXPECT_DOUBLE_EQ(q.Width, 100) << c.kind;
    EXPECT_DOUBLE_EQ(q.MaterialLength, 105) << c.kind;
    EXPECT_NEAR(q.LeftBottomX, 5, 1e-9) << c.kind;
    EXPECT_NEAR(q.LeftBottomY, 7, 1e-9) << c.kind;
    EXPECT_NEAR(q.RightTopX, 105, 1e-9) << c.kind;
    EXPECT_NEAR(q.RightTopY, 107, 1e-9) << c.kind;
    // The area is the trimmed box, 105 × 107 mm², divided by 10⁶ into square metres: 0.011235.
    EXPECT_NEAR(q.Area, 105 * 107 / 1e6, 1e-12) << c.kind;
  }
}

// Kind 4 is not a solved kind, so the solver leaves the outputs it would derive at zero.
TEST(Quadrangle, UnknownKindStaysUnsolved) {
  TEchelon q;
  q.Kind = 4;
  q.BottomSide = 100;
  Quadrangle_Solve(q);
  EXPECT_EQ(q.Length, 0);
  EXPECT_EQ(q.TotalBottomSide, 0);
}

// ------------------------------------------------------------------ trapezoids

TEST(Trapezoid, RightTrapezoidLimitsItsRow) {
  struct Case {
    double upper, lower;
    int join, wantJoin;
  };
  const Case cases[] = {{60, 100, 5, 2}, {100, 100, 5, 1}, {60, 100, 1, 1}, {60, 100, 0, 1}};
  for (const Case& c : cases) {
    TEchelon e;
    e.Kind = 0;
    e.UpperBase = c.upper;
    e.LowerBase = c.lower;
    e.Height = 40;
    e.LeftFoot = 0;
    e.JoinCount = c.join;
    Echelon_Solve(e);
    EXPECT_EQ(e.TypeName, "直角梯形");
    EXPECT_EQ(e.JoinCount, c.wantJoin) << c.join;
  }
}

// With lower 10, upper 6 and left foot 4, the top ends flush with the right end of the base, so
// the right side is vertical. The solver is expected to rewrite this as kind 1, with no left foot
// and a right foot of −4. That makes it equal to shape b, which is given as kind 1 directly.
TEST(Trapezoid, VerticalRightSideIsMirroredToTheLeft) {
  TEchelon a;
  a.LowerBase = 10;
  a.UpperBase = 6;
  a.LeftFoot = 4;
  a.Height = 4;
  Echelon_Solve(a);
  TEchelon b;
  b.Kind = 1;
  b.LowerBase = 10;
  b.UpperBase = 6;
  b.Height = 4;
  Echelon_Solve(b);
  EXPECT_EQ(a.Kind, 1);
  EXPECT_EQ(a.LeftFoot, 0);
  EXPECT_NEAR(a.RightFoot, -4, 1e-12);
  EXPECT_NEAR(a.TotalUpperBase, 6, 1e-12);
  EXPECT_EQ(a.TypeName, "直角梯形");
  EXPECT_DOUBLE_EQ(a.Length, b.Length);
  EXPECT_NEAR(a.LeftDiagonal, b.LeftDiagonal, 1e-12);
  EXPECT_NEAR(a.RightDiagonal, b.RightDiagonal, 1e-12);
  EXPECT_NEAR(a.TotalUpperBase, b.TotalUpperBase, 1e-12);
}

// Feet of 2 on both sides make it symmetric. Each diagonal runs from a bottom corner to the far
// top corner, 8 across and 4 up: √(64 + 16) = 8.944.
TEST(Trapezoid, SymmetricDiagonalsAndArea) {
  TEchelon e;
  e.LowerBase = 10;
  e.UpperBase = 6;
  e.LeftFoot = 2;
  e.Height = 4;
  Echelon_Solve(e);
  EXPECT_NEAR(e.LeftDiagonal, 8.94, 0.005);
  EXPECT_NEAR(e.RightDiagonal, 8.94, 0.005);
  // This is the box, 10 × 4, and not the trapezoid's own 32 mm².
  EXPECT_DOUBLE_EQ(e.Area, 10 * 4 / 1e6);  // square metres
}

// A top longer than the bottom is turned over: the bases are exchanged, so LowerBase reads 100,
// and BasesSwapped records that this happened.
TEST(Trapezoid, UpperBaseLongerIsSwapped) {
  TEchelon e;
  e.LowerBase = 60;
  e.UpperBase = 100;
  e.LeftFoot = -20;
  e.Height = 40;
  Echelon_Solve(e);
  EXPECT_TRUE(e.BasesSwapped);
  EXPECT_EQ(e.LowerBase, 100);
}

// Joined copies of a ground trapezoid T = 100, B = 200, H = 80, v = 50, u = -50,
// sL = sR = 10 (no trims, no flags):
//     ____      ____________      ____
//    /    \    \            /    /    \.
//   /______\    \__________/    /______\.
TEST(Trapezoid, JoinedCopies) {
  struct Corners {
    double lbx, lby, rbx, rby, ltx, lty, rtx, rty;
  };
  auto run = [](double v, double u, int i) {
    TEchelon e;
    e.TotalUpperBase = 100;
    e.TotalLowerBase = 200;
    e.TotalHeight = 80;
    e.TotalLeftFoot = v;
    e.TotalRightFoot = u;
    e.JoinStepLeft = e.JoinStepRight = 10;
    Echelon_PlaceJoinedCopy(e, i);
    return Corners{e.LeftBottomX, e.LeftBottomY, e.RightBottomX, e.RightBottomY,
                   e.LeftTopX,    e.LeftTopY,    e.RightTopX,    e.RightTopY};
  };
  // Copy 2 is flipped and starts one step of 10 after copy 1's bottom end. Its short side (100)
  // lies at the bottom, 210 to 310, and its long side at the top, 160 to 360. Copy 3 starts 10
  // after that bottom end, at 320.
  const Corners want[] = {{0, 0, 200, 0, 50, 80, 150, 80},
                          {210, 0, 310, 0, 160, 80, 360, 80},
                          {320, 0, 520, 0, 370, 80, 470, 80}};
  for (int i = 1; i <= 3; ++i) {
    Corners c = run(50, -50, i);
    const Corners& w = want[i - 1];
    EXPECT_DOUBLE_EQ(c.lbx, w.lbx) << i;
    EXPECT_DOUBLE_EQ(c.lby, w.lby) << i;
    EXPECT_DOUBLE_EQ(c.rbx, w.rbx) << i;
    EXPECT_DOUBLE_EQ(c.ltx, w.ltx) << i;
    EXPECT_DOUBLE_EQ(c.lty, w.lty) << i;
    EXPECT_DOUBLE_EQ(c.rtx, w.rtx) << i;
  }
  // A left foot of −20 puts the top's left end before the bottom's. The copy is shifted right so
  // the top starts at 0 and the bottom starts at 20.
  Corners c = run(-20, -120, 1);
  EXPECT_DOUBLE_EQ(c.lbx, 20);
  EXPECT_DOUBLE_EQ(c.ltx, 0);
}

// ------------------------------------------------------------------ parallelograms

TEST(Parallelogram, LeaningLeftMatchesItsVertices) {
  // Side 50 over height 40 leans √(50² − 40²) = 30 sideways. Leaning left makes the offset −30 and
  // the bottom-left angle obtuse, and the box becomes 100 + 30 = 130 long.
  TParallelogram p;
  p.Kind = 2;
  p.Base = 100;
  p.Side = 50;
  p.BaseHeight = 40;
  p.LeanLeft = true;
  p.LeanRight = false;
  p.JoinCount = 1;
  Parallelogram_Solve(p);
  EXPECT_NEAR(p.Offset, -30, 1e-9);
  EXPECT_GT(p.BottomLeftAngle, kPi / 2);
  EXPECT_DOUBLE_EQ(p.Length, 130);
  Parallelogram_PlaceJoinedCopy(p, 1);
  EXPECT_NEAR(p.LeftTopX, 0, 1e-9);
  EXPECT_NEAR(p.LeftBottomX, 30, 1e-9);
  // The diagonals measured between the placed corners must equal the solved ones, which ties the
  // solve and the placement together.
  double ld = std::hypot(p.RightTopX - p.LeftBottomX, p.RightTopY - p.LeftBottomY);
  double rd = std::hypot(p.LeftTopX - p.RightBottomX, p.LeftTopY - p.RightBottomY);
  EXPECT_NEAR(ld, p.LeftDiagonal, 1e-9);
  EXPECT_NEAR(rd, p.RightDiagonal, 1e-9);
}

// With no offset the shape is a rectangle, so the three requested copies are cut to one.
TEST(Parallelogram, UprightOffsetIsARectangleOfOneCopy) {
  TParallelogram p;
  p.Kind = 1;
  p.Base = 100;
  p.BaseHeight = 40;
  p.Offset = 0;
  p.JoinCount = 3;
  Parallelogram_Solve(p);
  EXPECT_EQ(p.JoinCount, 1);
  EXPECT_DOUBLE_EQ(p.Length, 100);
}

// ------------------------------------------------------------------ rounded rectangles

TEST(RoundRectangle, CornersClampAndAreaIsSquareMillimetres) {
  // Radius 120 does not fit a width of 100, so it is clamped to 50, half the width. Length 200
  // plus TrimLeft 10 gives 210.
  TRound_Rectangle r;
  r.Kind = 1;
  r.RectLength = 200;
  r.RectWidth = 100;
  r.CornerRadius = 120;
  r.TrimLeft = 10;
  RoundRectangle_Update(r);
  EXPECT_EQ(r.TypeName, "正圆角矩形");
  // A round corner takes the radius that fits the width, on both sides.
  EXPECT_EQ(r.CornerRadius, 50);
  EXPECT_EQ(r.TotalCornerRadius, 50);
  EXPECT_EQ(r.CornerWidth, 50);
  EXPECT_EQ(r.CornerLength, 50);
  EXPECT_DOUBLE_EQ(r.MaterialLength, 210);
  // This kind keeps its area in mm²: 210 × 100, with no division by 10⁶.
  EXPECT_DOUBLE_EQ(r.Area, 210 * 100);
  // Names are indexed by Kind 0 to 2. Kind 0 reports no corner radius even though CornerRadius is
  // 2.
  const char* names[] = {"无圆角矩形", "正圆角矩形", "椭圆角矩形"};
  for (int k = 0; k < 3; ++k) {
    TRound_Rectangle q;
    q.Kind = k;
    q.RectLength = q.RectWidth = 10;
    q.CornerRadius = 2;
    RoundRectangle_Update(q);
    EXPECT_EQ(q.TypeName, names[k]);
    if (k == 0) {
      EXPECT_EQ(q.TotalCornerRadius, 0);
    }
  }
  // Joint point 3 lies on the right edge of the trimmed box, at half its width (210, 50). Point 9
  // is outside the points set, so JointX goes back to 0.
  RoundRectangle_JointPoint(r, 3);
  EXPECT_DOUBLE_EQ(r.JointX, 210);
  EXPECT_DOUBLE_EQ(r.JointY, 50);
  RoundRectangle_JointPoint(r, 9);
  EXPECT_EQ(r.JointX, 0);
}

// ------------------------------------------------------------------ regular polygons

TEST(RegularPolygon, SquareAndTriangleBoxes) {
  // Four sides on circumradius 100 give sides of 100·√2 = 141.42. A start angle of −π/4 puts
  // vertex 0 on the bottom line, so the square stands on a side.
  TSame_Side sq;
  sq.SideCount = 4;
  sq.Kind = 1;
  sq.CircumRadius = 100;
  SameSide_Solve(sq);
  EXPECT_NEAR(sq.StartAngle, -kPi / 4, 1e-12);
  EXPECT_EQ(sq.TypeName, "四边形");
  EXPECT_NEAR(sq.Length, 141.42, 1e-9);
  EXPECT_NEAR(sq.Width, 141.42, 1e-9);
  double x, y;
  SameSide_Vertices(sq, 0, x, y);
  EXPECT_NEAR(y, 0, 1e-9);  // standing on a side
  // Kind 2 starts from the inradius: R = r / cos(π/3) = 100. The triangle's height is R + r = 1.5
  // R, and that is its Width.
  TSame_Side tri;
  tri.SideCount = 3;
  tri.Kind = 2;
  tri.InRadius = 50;
  SameSide_Solve(tri);
  EXPECT_NEAR(tri.CircumRadius, 100, 1e-9);
  EXPECT_NEAR(tri.Length, std::round(tri.TotalSideLength * 100) / 100, 1e-9);
  EXPECT_NEAR(tri.Width, std::round(1.5 * tri.TotalCircumRadius * 100) / 100, 1e-9);
  // Fewer than three sides yields (0, 0) for any vertex.
  TSame_Side few;
  few.SideCount = 2;
  SameSide_Vertices(few, 1, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// ------------------------------------------------------------------ round shapes

TEST(Circle, GroundRadiusAndArea) {
  struct Case {
    bool inner;
    double totalRadius, length, area;
  };
  // Grinding 2 enlarges an outer circle to 52 and shrinks an inner one to 48. The area is the
  // square box in m²: 104² / 10⁶ = 0.010816.
  for (Case c : {Case{false, 52, 104, 0.010816}, Case{true, 48, 96, 0.009216}}) {
    TCircle k;
    k.Radius = 50;
    k.Grinding = 2;
    k.Inner = c.inner;
    k.Outer = !c.inner;
    Circle_Update(k);
    EXPECT_EQ(k.TypeName, "圆");
    EXPECT_DOUBLE_EQ(k.TotalRadius, c.totalRadius);
    EXPECT_DOUBLE_EQ(k.Length, c.length);
    EXPECT_DOUBLE_EQ(k.Width, c.length);
    EXPECT_NEAR(k.Area, c.area, 1e-12);
  }
}

TEST(Ellipse, SizesTurnWithTheRotation) {
  struct Case {
    double rotation, length, width;
  };
  // Rotation is in degrees: 90 swaps the box's length and width. AxisRatio is 50 / 100.
  for (Case c : {Case{0, 100, 50}, Case{90, 50, 100}}) {
    TEllipse e;
    e.XAxis = 100;
    e.YAxis = 50;
    e.Rotation = c.rotation;
    Ellipse_Update(e);
    EXPECT_EQ(e.TypeName, "椭圆");
    EXPECT_NEAR(e.Length, c.length, 0.01);
    EXPECT_NEAR(e.Width, c.width, 0.01);
    EXPECT_DOUBLE_EQ(e.AxisRatio, 0.5);
    EXPECT_DOUBLE_EQ(e.MajorEndX, -50);
  }
}

// From chord c and arch h, R = (c²/4 + h²) / (2h) = (2500 + 2500) / 100 = 50. The arch is a half
// circle, so the box is 2R by R.
TEST(Chord, HalfCircleIsLarge) {
  TCircle_Chord c;
  c.Kind = 1;
  c.ChordLength = 100;
  c.ArchHeight = 50;
  CircleChord_Solve(c);
  EXPECT_DOUBLE_EQ(c.Radius, 50);
  EXPECT_NEAR(c.ChordAngle, kPi, 1e-12);
  EXPECT_DOUBLE_EQ(c.Length, 100);  // 2 R
  EXPECT_DOUBLE_EQ(c.Width, 50);
}

// Kind 2 derives the arch from R and the chord: 100 − √(100² − 80²) = 40. Kind 3 derives the chord
// from R and the arch: 2·√(40 · 160) = 160. Turning the chord upright swaps the box sides but
// leaves the centre where it was.
TEST(Chord, VariantsAgreeAndNotHorizontalExchanges) {
  TCircle_Chord a;
  a.Kind = 2;
  a.Radius = 100;
  a.ChordLength = 160;
  CircleChord_Solve(a);
  EXPECT_NEAR(a.ArchHeight, 40, 1e-9);
  TCircle_Chord b;
  b.Kind = 3;
  b.Radius = 100;
  b.ArchHeight = 40;
  CircleChord_Solve(b);
  EXPECT_NEAR(b.ChordLength, 160, 1e-9);
  EXPECT_DOUBLE_EQ(a.Length, 160);
  EXPECT_DOUBLE_EQ(a.Width, 40);
  TCircle_Chord v = b;
  v.Kind = 1;
  v.Horizontal = false;
  CircleChord_Solve(v);
  EXPECT_DOUBLE_EQ(v.Length, 40);
  EXPECT_DOUBLE_EQ(v.Width, 160);
  EXPECT_DOUBLE_EQ(v.TotalCentreX, b.TotalCentreX);
  EXPECT_DOUBLE_EQ(v.TotalCentreY, b.TotalCentreY);
}

// A 90° sector starts at angle 0 and fills an R × R box.
TEST(Sector, SingleQuarterAndLargeSector) {
  TCircle_Pie q;
  q.Kind = 1;
  q.Radius = 100;
  q.PieAngleDeg = 90;
  q.JoinCount = 1;
  Pie_Solve(q);
  EXPECT_EQ(q.PieStart, 0);
  EXPECT_DOUBLE_EQ(q.Length, q.TotalRadius);
  EXPECT_DOUBLE_EQ(q.Width, q.TotalRadius);

  // A sector over 180° is reached across its full diameter, so the chord is 200. Its join count of
  // 3 is cut to 1.
  TCircle_Pie l;
  l.Kind = 1;
  l.Radius = 100;
  l.PieAngleDeg = 200;
  l.JoinCount = 3;
  Pie_Solve(l);
  EXPECT_EQ(l.JoinCount, 1);
  EXPECT_DOUBLE_EQ(l.TotalChord, 200);
  EXPECT_DOUBLE_EQ(l.Length, 200);

  // Kind 2 derives the angle from the chord: 2·asin(50 / 100) = 60°.
  TCircle_Pie k2;
  k2.Kind = 2;
  k2.Radius = 100;
  k2.ChordWidth = 100;
  k2.JoinCount = 1;
  Pie_Solve(k2);
  EXPECT_NEAR(k2.PieAngleDeg, 60, 1e-9);
}

// In the fanned layout eight 70° sectors with spacing 10 are cut to five. A single copy cannot
// fan, so Rotated is cleared and the copy lies horizontal.
TEST(Sector, RingLayoutLimitsTheCount) {
  TCircle_Pie p;
  p.Kind = 1;
  p.Radius = 100;
  p.PieAngleDeg = 70;
  p.JoinCount = 8;
  p.JoinSpacing = 10;
  p.Rotated = true;
  Pie_Solve(p);
  EXPECT_EQ(p.JoinCount, 5);
  EXPECT_TRUE(p.Rotated);
  TCircle_Pie single = p;
  single.JoinCount = 1;
  single.Rotated = true;
  single.PieAngleDeg = 70;
  Pie_Solve(single);
  EXPECT_FALSE(single.Rotated);
  EXPECT_TRUE(single.Horizontal);
}

// A sector is ground around its finished piece whatever the sign of its
// grinding: "-2" grows its arc and moves its sides out as "2" does, single, in
// a row and fanned.
TEST(Sector, ANegativeGrindingGrowsItAsThePositiveOne) {
  // Each combination of one or three copies, in a row or fanned, is solved with grinding −2 and
  // +2.
  for (const bool fan : {false, true})
    for (const int count : {1, 3}) {
      SCOPED_TRACE(std::to_string(count) + (fan ? " fanned" : " in a row"));
      auto solved = [&](double g) {
        TCircle_Pie p;
        p.Kind = 1;
        p.Radius = 1000;
        p.PieAngleDeg = 60;
        p.JoinCount = count;
        p.Rotated = fan;
        p.Horizontal = !fan;
        p.Grinding = g;
        Pie_Solve(p);
        return p;
      };
      const TCircle_Pie down = solved(-2), up = solved(2);
      EXPECT_DOUBLE_EQ(down.TotalRadius, up.TotalRadius);
      // Moving both straight sides out by 2 moves the tip out along the bisector by 2 / sin(30°) =
      // 4, so the radius is 1000 + 2 + 4 = 1006. Grinding is stored as its size, 2.
      EXPECT_DOUBLE_EQ(down.TotalRadius, 1000 + 2 + 2 / std::sin(kPi / 6));
      EXPECT_DOUBLE_EQ(down.Length, up.Length);
      EXPECT_DOUBLE_EQ(down.Width, up.Width);
      EXPECT_DOUBLE_EQ(down.Grinding, 2);
    }
}

// A full turn is converted to 2π radians and gets only the plain grinding: outer 102, inner 48,
// box 204 square.
TEST(AnnularSector, FullRingHasNoExtraGrinding) {
  TCircle_Loop l;
  l.Radius = 100;
  l.InnerRadius = 50;
  l.LoopAngle = 360;
  l.Grinding = 2;
  CircleLoop_Solve(l);
  EXPECT_EQ(l.TypeName, "部分环");
  EXPECT_DOUBLE_EQ(l.LoopAngle, 2 * kPi);
  EXPECT_DOUBLE_EQ(l.TotalRadius, 102);
  EXPECT_DOUBLE_EQ(l.TotalInnerRadius, 48);
  EXPECT_DOUBLE_EQ(l.Length, 204);
  EXPECT_DOUBLE_EQ(l.Width, 204);
}

// Both straight sides run from radius 60 to radius 100, so each is 40 long.
TEST(AnnularSector, PartsJoinTheArcs) {
  TCircle_Loop l;
  l.Radius = 100;
  l.InnerRadius = 60;
  l.LoopAngle = 90;
  CircleLoop_Solve(l);
  CircleLoop_UpdateParts(l);
  EXPECT_NEAR(l.SideB.LineLength, 40, 1e-9);
  EXPECT_NEAR(l.SideA.LineLength, 40, 1e-9);
  EXPECT_DOUBLE_EQ(l.OuterArcEnds[0], l.OuterArc.ArcEndX);
  EXPECT_NEAR(l.OuterArc.ArcStartY, 0 + l.TotalCentreY + 100 * std::sin(kPi / 4), 1e-9);
  EXPECT_NEAR(l.InnerArc.ArcStartY, 0, 1e-9);  // the inner ends sit on the box bottom
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// With grinding the ground parallelogram keeps the net side direction: its top
// edge is shifted by the ground offset, and the copy spans the solved length.
TEST(Parallelogram, GroundCornersKeepTheSideDirection) {
  // The top edge must keep the net slope of 60 / 30 = 2, and the copy's span must match the solved
  // Length to within rounding.
  TParallelogram p;
  p.Kind = 1;
  p.Base = 150;
  p.BaseHeight = 60;
  p.Offset = 30;
  p.JoinCount = 1;
  p.Grinding = 2;
  Parallelogram_Solve(p);
  Parallelogram_PlaceJoinedCopy(p, 1);
  double netSlope = 60 / 30.0;
  double groundSlope = (p.LeftTopY - p.LeftBottomY) / (p.LeftTopX - p.LeftBottomX);
  EXPECT_NEAR(groundSlope, netSlope, 1e-12);
  EXPECT_NEAR(p.RightTopX - p.LeftBottomX, p.Length, 0.01);
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// Every solver ends with the material size rule: Length, Width and the material
// sizes rounded to 0.01, the trims added, the area in the unit of the kind.
TEST(MaterialSizes, EveryKind) {
  // Each case names the shape and says whether its Area is kept in m², in mm², or left at 0.
  enum Unit { SquareMetres, SquareMillimetres, None };
  struct Case {
    const char* name;
    TBasicShape* shape;
    Unit unit;
  };
  // The odd trim values make rounding of the material sizes show.
  auto trims = [](TBasicShape& s) {
    s.TrimLeft = 1.234;
    s.TrimRight = 2.345;
    s.TrimBottom = 3.456;
    s.TrimTop = 4.567;
  };
  TCircle circle;
  circle.Radius = 33.333;
  TEllipse ellipse;
  ellipse.XAxis = 123.456;
  ellipse.YAxis = 45.678;
  ellipse.Rotation = 17;
  TEchelon trapezoid;
  trapezoid.LowerBase = 123.456;
  trapezoid.UpperBase = 78.9;
  trapezoid.LeftFoot = 11.11;
  trapezoid.Height = 55.555;
  trapezoid.JoinCount = 2;
  TEchelon quad;
  quad.Kind = 2;
  quad.BottomSide = 100;
  quad.LeftSide = quad.RightSide = quad.TopSide = 100;
  quad.RightDiagonal = 141.4213;
  TParallelogram para;
  para.Kind = 1;
  para.Base = 77.777;
  para.BaseHeight = 33.333;
  para.Offset = 12.345;
  para.JoinCount = 2;
  TRound_Rectangle rect;
  rect.Kind = 1;
  rect.RectLength = 210.005;
  rect.RectWidth = 99.995;
  rect.CornerRadius = 10;
  Ttriangle tri;
  tri.Kind = 4;
  tri.SideA = 100.001;
  tri.SideB = 70.07;
  tri.SideC = 60.06;
  TCircle_Chord chord;
  chord.Kind = 1;
  chord.ChordLength = 150.15;
  chord.ArchHeight = 30.03;
  TSame_Side poly;
  poly.Kind = 1;
  poly.SideCount = 7;
  poly.CircumRadius = 66.666;
  TCircle_Pie pie;
  pie.Kind = 1;
  pie.Radius = 88.888;
  pie.PieAngleDeg = 75;
  pie.JoinCount = 3;
  pie.JoinSpacing = 4;
  TCircle_Loop loop;
  loop.Radius = 99.99;
  loop.InnerRadius = 44.44;
  loop.LoopAngle = 120;
  Case cases[] = {{"circle", &circle, SquareMetres},      {"ellipse", &ellipse, SquareMetres},
                  {"trapezoid", &trapezoid, SquareMetres}, {"quadrangle", &quad, SquareMetres},
                  {"parallelogram", &para, None},          {"round rectangle", &rect, SquareMillimetres},
                  {"triangle", &tri, None},                {"chord", &chord, None},
                  {"polygon", &poly, None},                {"sector", &pie, None},
                  {"annular sector", &loop, None}};
  // Trims and grinding are set on every shape before any solver runs, so each solve sees them.
  for (Case& c : cases) {
    trims(*c.shape);
    c.shape->Grinding = 1.5;
  }
  Circle_Update(circle);
  Ellipse_Update(ellipse);
  Echelon_Solve(trapezoid);
  Quadrangle_Solve(quad);
  Parallelogram_Solve(para);
  RoundRectangle_Update(rect);
  Triangle_Solve(tri);
  CircleChord_Solve(chord);
  SameSide_Solve(poly);
  Pie_Solve(pie);
  CircleLoop_Solve(loop);
  for (const Case& c : cases) {
    const TBasicShape& s = *c.shape;
    SCOPED_TRACE(c.name);
    EXPECT_GT(s.Length, 0);
    EXPECT_GT(s.Width, 0);
    EXPECT_DOUBLE_EQ(s.Length, std::round(s.Length * 100) / 100);
    EXPECT_DOUBLE_EQ(s.Width, std::round(s.Width * 100) / 100);
    // Length and MaterialLength are each rounded to 0.01, so their gap can differ from the summed
    // trims by up to 0.01.
    EXPECT_NEAR(s.MaterialLength, s.Length + 1.234 + 2.345, 0.0101);  // both sides rounded
    EXPECT_NEAR(s.MaterialWidth, s.Width + 3.456 + 4.567, 0.0101);
    EXPECT_DOUBLE_EQ(s.MaterialLength, std::round(s.MaterialLength * 100) / 100);
    double product = s.MaterialLength * s.MaterialWidth;
    switch (c.unit) {
      case SquareMetres: EXPECT_DOUBLE_EQ(s.Area, product / 1000000); break;
      case SquareMillimetres: EXPECT_DOUBLE_EQ(s.Area, product); break;
      case None: EXPECT_EQ(s.Area, 0); break;
    }
  }
}

}  // namespace
}  // namespace vetrix
