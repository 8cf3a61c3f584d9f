/*
 * Checks the plane-geometry helpers, ellipse sampling and setup, and the cut-order lookups on a
 * shape against worked values. Each test builds its inputs by hand, calls one family of functions
 * and compares with tolerances; no test shares state with another. Lines are passed as A x + B y +
 * C = 0, and the coefficient cases show oblique lines normalised to B = -1, so C is the y
 * intercept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes/Brimlight_Shape.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"

namespace vetrix {
namespace {

constexpr double kPi = std::numbers::pi;

// AngleFromSides returns the angle opposite its first side: 5 against 3 and 4 gives pi/2. A zero
// side, or one as small as 0.00005, gives 0. IsTriangle is strict, so 1, 2, 3 fails.
TEST(Geometry, LawOfCosinesAndTriangles) {
  EXPECT_NEAR(AngleFromSides(5, 3, 4), kPi / 2, 1e-12);
  EXPECT_EQ(AngleFromSides(1, 0, 1), 0);
  EXPECT_EQ(AngleFromSides(1, 1, 0.00005), 0);
  EXPECT_NEAR(AngleFromSides(1, 1, 1), kPi / 3, 1e-12);
  EXPECT_NEAR(SideFromAngle(kPi / 2, 3, 4), 5, 1e-12);
  EXPECT_NEAR(SideFromAngle(kPi / 3, 2, 2), 2, 1e-12);
  EXPECT_FALSE(IsTriangle(1, 2, 3));
  EXPECT_TRUE(IsTriangle(2, 2, 3));
  EXPECT_FALSE(IsTriangle(5, 1, 1));
  EXPECT_DOUBLE_EQ(CircumRadius(3, 4, 5), 2.5);
  EXPECT_DOUBLE_EQ(PointDistance(1, 1, 4, 5), 5);
  EXPECT_NEAR(DegToRad(180), kPi, 1e-15);
  EXPECT_NEAR(RadToDeg(kPi / 2), 90, 1e-12);
}

// Results must lie in [0, 2pi); the origin gives 0, and a point a hair below the negative x axis
// still lands near pi rather than wrapping.
TEST(Geometry, VectorAngleOnQuadrantBoundaries) {
  struct Case {
    double x, y, rad;
  };
  const Case cases[] = {{1, 0, 0},          {1, 1, kPi / 4},     {0, 1, kPi / 2},
                        {-1, 0, kPi},       {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
                        {0, 0, 0},          {-1, -1e-12, kPi}};
  for (const Case& c : cases) {
    double a = VectorAngle(c.x, c.y);
    EXPECT_NEAR(a, c.rad, 1e-9) << c.x << "," << c.y;
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 2 * kPi);
  }
}

// LineAngleDeg folds a direction into [0, 180), so (-1, -1) gives 45, while Geo_VectorAngleDeg
// keeps the full turn and (0, -1) gives 270. PerpendicularAngleDeg subtracts 90 from a line at 135
// to give 45.
TEST(Geometry, LineAngleDegOnQuadrantBoundaries) {
  struct Case {
    double x2, y2, deg;
  };
  const Case cases[] = {{1, 0, 0},    {-1, 0, 0},   {0, 1, 90},   {0, -1, 90}, {1, 1, 45},
                        {-1, 1, 135}, {-1, -1, 45}, {1, -1, 135}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(LineAngleDeg(0, 0, c.x2, c.y2), c.deg, 1e-9) << c.x2 << "," << c.y2;
    EXPECT_NEAR(Geo_VectorAngleDeg(0, 0, 0, -1), 270, 1e-9);
  }
  EXPECT_NEAR(Geo_VectorAngleDeg(0, 0, -1, 0), 180, 1e-9);
  EXPECT_EQ(Geo_VectorAngleDeg(2, 2, 2, 2), 0);
  EXPECT_NEAR(PerpendicularAngleDeg(0, 0, 1, 0), 90, 1e-9);
  EXPECT_NEAR(PerpendicularAngleDeg(0, 0, -1, 1), 45, 1e-9);
}

// Angles are reduced modulo 180 but their difference is not wrapped around the fold, so 0.5 and
// 179.5 count as 179 apart and pass only with tolerance 360.
TEST(Geometry, SameDirectionModulo180) {
  EXPECT_FALSE(SameDirection(0.5, 179.5, 10));
  EXPECT_TRUE(SameDirection(0.5, 179.5, 360));
  EXPECT_TRUE(SameDirection(10, 190, 0));     // folded across 180
  EXPECT_TRUE(SameDirection(-90, 90, 0));
  EXPECT_FALSE(SameDirection(0, 90, 10));
  EXPECT_TRUE(SameDirection(45, 50, 10));
}

TEST(Geometry, LineCoefficientsAndAngle) {
  double A, B, C;
  // Two points on x = 0 give A = 1, B = 0, C = 0; a vertical line is not put in the B = -1 form.
  Geo_LineCoefficients(A, B, C, 0, 0, 0, 5);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 0);
  EXPECT_EQ(C, 0);
  Geo_LineCoefficients(A, B, C, 0, 1, 2, 5);  // y = 2x + 1
  EXPECT_NEAR(A, 2, 1e-12);
  EXPECT_EQ(B, -1);
  EXPECT_NEAR(C, 1, 1e-12);
  double k, m;
  // A vertical line has no slope: the call returns false and leaves k at 0.
  EXPECT_FALSE(Geo_LineSlope(k, m, 3, 0, 3, 9));
  EXPECT_EQ(k, 0);
  // Vertical gives 90, horizontal 0, and A = B = 0 also gives 0.
  EXPECT_EQ(Geo_LineAngle(1, 0, -3), 90);
  EXPECT_EQ(Geo_LineAngle(0, -1, 4), 0);
  EXPECT_EQ(Geo_LineAngle(0, 0, 4), 0);
  EXPECT_NEAR(Geo_LineAngle(-1, -1, 4), 135, 1e-9);  // y = -x + 4
  EXPECT_NEAR(Geo_LineAngle(-1, -1, 0), 135, 1e-9);  // the same through the origin
  // y = 2x + 1 passes through (0, 1) and (1, 3), so both routes must agree.
  EXPECT_NEAR(Geo_LineAngle(2, -1, 1), LineAngleDeg(0, 1, 1, 3), 1e-9);
}

TEST(Geometry, LineIntersection) {
  struct Case {
    const char* name;
    double a1, b1, c1, a2, b2, c2;
    int result;
    double x, y;
  };
  // Each row holds two lines as A, B, C, the expected return and the point: 1 for one crossing, 2
  // for the same line, 0 for parallel lines apart or any line with A = B = 0.
  const Case cases[] = {
      {"vertical and diagonal", 1, 0, -2, 1, -1, 0, 1, 2, 2},
      {"diagonal and vertical", 1, -1, 0, 1, 0, -2, 1, 2, 2},
      {"crossing", 1, -1, 0, -1, -1, 4, 1, 2, 2},
      {"two verticals apart", 1, 0, -2, 1, 0, -3, 0, 0, 0},
      {"two verticals same", 1, 0, -2, 2, 0, -4, 2, 2, 0},
      {"parallel oblique apart", 1, -1, 0, 1, -1, 1, 0, 0, 0},
      {"same oblique", 1, -1, 2, 1, -1, 2, 2, 0, 0},
      {"horizontal apart", 0, -1, 3, 0, -1, 5, 0, 0, 0},
      {"horizontal same", 0, -1, 3, 0, -2, 6, 2, 0, 0},
      {"horizontal and vertical", 0, -1, 3, 1, 0, -4, 1, 4, 3},
      {"both degenerate", 0, 0, 1, 0, 0, 2, 0, 0, 0},
      {"one degenerate", 0, 0, 1, 1, -1, 0, 0, 0, 0},
      {"degenerate and vertical", 1, 0, -2, 0, 0, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Outputs start at -9 so a case that leaves them unset fails the point check.
    double x = -9, y = -9;
    int r = Geo_LineIntersection(x, y, c.a1, c.b1, c.c1, c.a2, c.b2, c.c2);
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << c.name;
    EXPECT_NEAR(x, c.x, 1e-9) << c.name;
    EXPECT_NEAR(y, c.y, 1e-9) << c.name;
  }
}

// For y = -sqrt(3) x + 10, cos(120) is -0.5, so an offset of 5 moves the intercept by 5 / 0.5 =
// 10: up, along x and along y all give C = 20, and down gives 0.
TEST(Geometry, OffsetLines) {
  double A, B, C;
  // A line at 120 degrees through the origin: y = -sqrt(3) x.
  double a = -std::sqrt(3.0), b = -1, c = 0;
  // Its angle through the intercepts is not settled for lines through the origin;
  // take one a little off it: y = -sqrt(3) x + 10.
  c = 10;
  ASSERT_NEAR(Geo_LineAngle(a, b, c), 120, 1e-9);
  ASSERT_TRUE(Geo_OffsetLineUp(A, B, C, a, b, c, 5));
  EXPECT_NEAR(C, 10 + 10, 1e-9);  // d / |cos(120)| = 10: up is up for a falling line too
  EXPECT_NEAR(A, a, 1e-12);
  EXPECT_EQ(B, -1);
  ASSERT_TRUE(Geo_OffsetLineAlongX(A, B, C, a, b, c, 5));
  EXPECT_NEAR(C, 20, 1e-9);  // moves up
  ASSERT_TRUE(Geo_OffsetLineDown(A, B, C, a, b, c, 5));
  EXPECT_NEAR(C, 0, 1e-9);
  ASSERT_TRUE(Geo_OffsetLineAlongY(A, B, C, a, b, c, 5));
  EXPECT_NEAR(C, 20, 1e-9);
  // A horizontal line y = 3 moves by d.
  ASSERT_TRUE(Geo_OffsetLineUp(A, B, C, 0, -1, 3, 2));
  EXPECT_NEAR(C, 5, 1e-12);
  // A vertical line cannot move up or down; it moves along x.
  EXPECT_FALSE(Geo_OffsetLineUp(A, B, C, 1, 0, -3, 2));
  EXPECT_EQ(A, 1);
  EXPECT_EQ(C, -3);
  EXPECT_FALSE(Geo_OffsetLineDown(A, B, C, 1, 0, -3, 2));
  ASSERT_TRUE(Geo_OffsetLineAlongX(A, B, C, 1, 0, -3, 2));
  EXPECT_NEAR(-C / A, 1, 1e-12);  // x = 3 - 2
  ASSERT_TRUE(Geo_OffsetLineAlongY(A, B, C, 1, 0, -3, 2));
  EXPECT_NEAR(-C / A, 5, 1e-12);
}

// The return is the number of crossings. For y = 3 the points come out with x1 below x2, for x = 3
// with y1 below y2; a tangent sets both points to the touch point, and a line with A = B = 0 gives
// 0.
TEST(Geometry, LineCircleIntersection) {
  TCircle_Record circle;
  circle.Centre.X = 0;
  circle.Centre.Y = 0;
  circle.Radius = 5;
  double x1, y1, x2, y2;
  EXPECT_EQ(Geo_LineCircleIntersection(circle, x1, y1, 0, -1, 3, x2, y2), 2);  // y = 3
  EXPECT_NEAR(x1, -4, 1e-9);
  EXPECT_NEAR(x2, 4, 1e-9);
  EXPECT_NEAR(y1, 3, 1e-9);
  EXPECT_EQ(Geo_LineCircleIntersection(circle, x1, y1, 0, -1, 6, x2, y2), 0);
  EXPECT_EQ(Geo_LineCircleIntersection(circle, x1, y1, 1, 0, -5, x2, y2), 1);  // touches
  EXPECT_EQ(x1, 5);
  EXPECT_EQ(x2, 5);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(y2, 0);
  EXPECT_EQ(Geo_LineCircleIntersection(circle, x1, y1, 1, 0, -3, x2, y2), 2);  // x = 3
  EXPECT_NEAR(y1, -4, 1e-9);
  EXPECT_NEAR(y2, 4, 1e-9);
  EXPECT_EQ(Geo_LineCircleIntersection(circle, x1, y1, 1, 0, -7, x2, y2), 0);
  EXPECT_EQ(Geo_LineCircleIntersection(circle, x1, y1, 0, 0, 1, x2, y2), 0);
}

TEST(Geometry, CircleRecordsExtentAndOffsetCopy) {
  TCircle_Record c[2];
  c[0].Centre.X = 10;
  c[0].Radius = 2;
  c[1].Centre.Y = -5;
  c[1].Radius = 1;
  c[1].Id = 8;
  double minX, maxX, maxY, minY;
  // The count here acts as the last index: the extent covers both records, x from -1 (circle 1) to
  // 12 (circle 0) and y from -6 to 2.
  Geo_RecordListExtent(c, 1, minX, maxX, maxY, minY);
  EXPECT_EQ(minX, -1);
  EXPECT_EQ(maxX, 12);
  EXPECT_EQ(maxY, 2);
  EXPECT_EQ(minY, -6);
  TCircle_Record t;
  // With the flag false the offset is added to the radius, 1 - 0.5 = 0.5; with it true it is
  // subtracted, giving 1.5. Diameter follows the radius and Id is copied.
  Geo_CopyRecordOffset(c[1], false, t, -0.5);
  EXPECT_EQ(t.Radius, 0.5);
  EXPECT_EQ(t.Diameter, 1);
  EXPECT_EQ(t.Id, 8);
  Geo_CopyRecordOffset(c[1], true, t, -0.5);
  EXPECT_EQ(t.Radius, 1.5);
}

// Reference points from ezdxf's ConstructionEllipse: centre (100, 50), major axis
// 50 long at 30 degrees, ratio 0.4, at the given parameters.
TEST(Ellipse, PointsAgainstReference) {
  struct Case {
    double t, x, y;
  };
  const Case cases[] = {{0, 143.30127, 75.0},
                        {45, 123.547554, 79.925118},
                        {100, 82.632736, 62.716166},
                        {250, 94.58702, 25.173543}};
  for (const Case& c : cases) {
    double x, y;
    // Axes are given as full lengths, 100 and 40, and the result is relative to the centre: at t =
    // 0 it is 50 cos 30 = 43.30 and 50 sin 30 = 25.
    Ellipse_PointAtAngle(x, y, 100, 40, 30, c.t);
    EXPECT_NEAR(100 + x, c.x, 1e-5) << c.t;
    EXPECT_NEAR(50 + y, c.y, 1e-5) << c.t;
  }
}

TEST(Ellipse, RotatedExtent) {
  struct Case {
    double major, minor, rotation, w, h;
  };
  // The 30-degree reference comes from ezdxf sampled finely.
  const Case cases[] = {{100, 50, 0, 100, 50},
                        {100, 50, 90, 50, 100},
                        {100, 50, 30, 90.13878, 66.14378}};
  for (const Case& c : cases) {
    double w, h;
    // Width and height are the full bounding box: at 30 degrees w = 2 sqrt(50^2 cos^2 30 + 25^2
    // sin^2 30) = 90.139.
    Ellipse_RotatedExtent(w, h, c.major, c.minor, c.rotation);
    EXPECT_NEAR(w, c.w, 0.02) << c.rotation;
    EXPECT_NEAR(h, c.h, 0.02) << c.rotation;
  }
}

// Samples an unrotated arc at the origin and turns each point back into its parameter in degrees,
// rounded to four places so steps compare exactly; it also checks that Count matches and Ids run
// from 1.
std::vector<double> SampleAngles(int machineType, double major, double minor, double start,
                                 double end) {
  TPoint_Array_Record pts;
  EllipseArc_Sample(machineType, pts, major, minor, 0, 0, 0, start, end);
  std::vector<double> out;
  for (const auto& p : pts.Points) {
    // Recover the parameter of an unrotated ellipse.
    double t = std::atan2(p.Y / (minor / 2), p.X / (major / 2)) * 180 / kPi;
    out.push_back(std::round(t * 1e4) / 1e4);
  }
  EXPECT_EQ(pts.Count, static_cast<int>(pts.Points.size()));
  for (size_t i = 0; i < pts.Points.size(); ++i) EXPECT_EQ(pts.Points[i].Id, int(i) + 1);
  return out;
}

TEST(Ellipse, SampleSteps) {
  // Steps run from the start by 0.1 degree for machine type 0 and the end is appended when off the
  // grid, so 0.25 down to 0 gives 0.25, 0.15, 0.05, 0; equal ends give no points.
  EXPECT_TRUE(SampleAngles(0, 100, 50, 10, 10).empty());
  EXPECT_EQ(SampleAngles(0, 100, 50, 0, 0.25), (std::vector<double>{0, 0.1, 0.2, 0.25}));
  EXPECT_EQ(SampleAngles(0, 100, 50, 0.25, 0), (std::vector<double>{0.25, 0.15, 0.05, 0}));
  EXPECT_EQ(SampleAngles(0, 100, 50, 0, 0.2), (std::vector<double>{0, 0.1, 0.2}));
  // For type 9 the step depends on the ellipse size: 2 / 0.5 + 1 = 5 points, 2 / 1 + 1 = 3.
  EXPECT_EQ(SampleAngles(9, 2500, 1200, 0, 2).size(), 5u);  // every 0.5 degree
  EXPECT_EQ(SampleAngles(9, 2500, 900, 0, 2).size(), 3u);   // every degree
  EXPECT_EQ(SampleAngles(4, 2500, 1200, 0, 2).size(), 21u);  // every 0.1 degree
}

TEST(Ellipse, SampledPointsAreRoundedToMillionths) {
  TPoint_Array_Record pts;
  // A sweep of 0.05 degree, under one step, gives just the two ends, and rounding to six places
  // makes the start match the reference exactly.
  EllipseArc_Sample(0, pts, 100, 40, 100, 50, 30, 45, 45.05);
  ASSERT_EQ(pts.Points.size(), 2u);
  EXPECT_DOUBLE_EQ(pts.Points[0].X, 123.547554);
  EXPECT_DOUBLE_EQ(pts.Points[0].Y, 79.925118);
}

TEST(Ellipse, ArcSetup) {
  TEllipse_Record e;
  e.MajorEnd.X = -30;
  e.MajorEnd.Y = 40;
  e.AxisRatio = 0.5;
  e.StartRad = 0;
  e.EndRad = 400 * kPi / 180;
  // MajorEnd (-30, 40) is 50 long, so the major axis is 100 and the minor 0.5 of it. The rotation
  // is the vector angle less pi, and a 400-degree sweep is capped at 360 with FullTurn set.
  EllipseArc_Setup(e);
  EXPECT_DOUBLE_EQ(e.MajorAxis, 100);
  EXPECT_DOUBLE_EQ(e.MinorAxis, 50);
  EXPECT_NEAR(e.RotationRad, VectorAngle(-30, 40) - kPi, 1e-12);
  EXPECT_DOUBLE_EQ(e.SweepDeg, 360);
  EXPECT_TRUE(e.FullTurn);
  EXPECT_FALSE(e.AxisAligned);
  EXPECT_FALSE(e.Clockwise);
}

TEST(Ellipse, FourCentreApproximation) {
  std::array<TXY, 8> o{};
  // The first four outputs are the arc centres and the next ones the joins between arcs; for 200
  // by 100 the small arcs have radius 34.55 and the large 180.90.
  Ellipse_ArcApproximation(o, 200, 100);
  EXPECT_NEAR(o[0].X, -65.45, 0.01);  // C1
  EXPECT_NEAR(o[0].Y, 0, 1e-9);
  EXPECT_NEAR(o[1].Y, -130.90, 0.01);  // C2
  EXPECT_NEAR(o[2].X, 65.45, 0.01);
  EXPECT_NEAR(o[3].Y, 130.90, 0.01);
  EXPECT_NEAR(o[4].X, -80.90, 0.01);  // J1
  EXPECT_NEAR(o[4].Y, 30.90, 0.01);
  EXPECT_NEAR(o[5].Y, -30.90, 0.01);
  EXPECT_NEAR(o[6].X, 80.90, 0.01);
  // J1 lies on the small circle about C1 and on the big circle about C2, which
  // passes through the minor-axis end.
  EXPECT_NEAR(PointDistance(o[0].X, o[0].Y, o[4].X, o[4].Y), 34.55, 0.01);
  double r2 = PointDistance(o[1].X, o[1].Y, o[4].X, o[4].Y);
  EXPECT_NEAR(r2, 180.90, 0.01);
  EXPECT_NEAR(PointDistance(o[1].X, o[1].Y, 0, 50), r2, 1e-6);
  // A flat ellipse has no approximation: the outputs stay.
  std::array<TXY, 8> untouched{};
  untouched[0] = {7, 7};
  // Zero axes leave every output as it was.
  Ellipse_ArcApproximation(untouched, 0, 0);
  EXPECT_EQ(untouched[0].X, 7);
}

// The first cut order of a pair applies in the normal orientation and the second once Turned is
// set. Lookups return an index, or -1 when none matches; CutOrderById gives 0 for an unknown id.
// AllNumbered is false while any element, here the circle and later an added polyline, has no cut
// order.
TEST(OutlineLookups, ByCutOrderInTheCurrentOrientation) {
  TBrimlight_Shape s;
  s.Lines.resize(2);
  s.Arcs.resize(1);
  s.Circles.resize(1);
  s.Lines[0].Id = 1;
  s.Lines[0].CutOrder = {2, 1};
  s.Lines[1].Id = 2;
  s.Lines[1].CutOrder = {1, 3};
  s.Arcs[0].Id = 3;
  s.Arcs[0].CutOrder = {3, 2};
  s.Circles[0].Id = 4;
  EXPECT_FALSE(BrimlightShape_AllNumbered(s));
  s.Circles[0].CutOrder = {4, 4};
  EXPECT_TRUE(BrimlightShape_AllNumbered(s));
  EXPECT_EQ(BrimlightShape_MaxCutOrder(s), 4);
  EXPECT_EQ(BrimlightShape_LineByCutOrder(s, 1), 1);
  EXPECT_EQ(BrimlightShape_ArcByCutOrder(s, 3), 0);
  EXPECT_EQ(BrimlightShape_SplineByCutOrder(s, 1), -1);
  EXPECT_EQ(BrimlightShape_CutOrderById(s, 3), 3);
  EXPECT_EQ(BrimlightShape_CutOrderById(s, 99), 0);
  s.Turned = true;
  EXPECT_EQ(BrimlightShape_LineByCutOrder(s, 1), 0);
  EXPECT_EQ(BrimlightShape_ArcByCutOrder(s, 2), 0);
  EXPECT_EQ(BrimlightShape_CutOrderById(s, 2), 3);
  s.Polylines.resize(1);
  EXPECT_FALSE(BrimlightShape_AllNumbered(s));
  EXPECT_EQ(BrimlightShape_MaxCutOrder(TBrimlight_Shape{}), 0);
}

TEST(OutlineLookups, ArcAngles) {
  TBrimlight_Shape s;
  s.Arcs.resize(2);
  s.Arcs[0].StartDeg = 30;
  s.Arcs[0].EndDeg = 120;
  s.Arcs[1].StartDeg = 120;
  s.Arcs[1].EndDeg = 30;
  // Sweep is End minus Start, so 120 to 30 gives -90, marks the arc clockwise and stores 90 in the
  // absolute sweeps, in degrees and radians.
  BrimlightShape_ArcAngles(s);
  EXPECT_EQ(s.Arcs[0].SweepDeg, 90);
  EXPECT_FALSE(s.Arcs[0].Clockwise);
  EXPECT_EQ(s.Arcs[1].SweepDeg, -90);
  EXPECT_EQ(s.Arcs[1].AbsSweepDeg, 90);
  EXPECT_TRUE(s.Arcs[1].Clockwise);
  EXPECT_NEAR(s.Arcs[1].AbsSweepRad, kPi / 2, 1e-12);
}

}  // namespace
}  // namespace vetrix
