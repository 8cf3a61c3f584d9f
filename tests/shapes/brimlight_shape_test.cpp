/*
 * Exercises TBrimlight_Shape, the outline record built from lines, arcs, circles, ellipses,
 * splines and polylines. The BrimlightShape_Add functions round and reset what they store and
 * number entities in the order they are added. Normalize moves the outline to the origin and adds
 * the break edges to reach the material size, Clone renumbers the entities by kind, and the Draw
 * functions write to a TRecordingCanvas whose Calls are compared string for string. Shapes are
 * built locally from the Line, Arc and Circle helpers with the default kMachine settings; only
 * ApplicationHoldsTheSpecialShapes touches the application's shared list, and it frees that list
 * before it returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/Application.h"
#include "platform/RecordingCanvas.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {
namespace {

// Builds a line record from its two end points and leaves every other field at its default.
TLine_Record Line(double x1, double y1, double x2, double y2) {
  TLine_Record l;
  l.StartPoint.X = x1;
  l.StartPoint.Y = y1;
  l.EndPoint.X = x2;
  l.EndPoint.Y = y2;
  return l;
}

// Fills degrees and radians together, and the diameter as twice the radius, so the record reads
// the same whichever fields the code under test uses.
TCircle_Arc_Record Arc(double cx, double cy, double r, double startDeg, double endDeg) {
  TCircle_Arc_Record a;
  a.Centre.X = cx;
  a.Centre.Y = cy;
  a.Radius = r;
  a.Diameter = 2 * r;
  a.StartDeg = startDeg;
  a.EndDeg = endDeg;
  a.StartRad = startDeg * std::numbers::pi / 180;
  a.EndRad = endDeg * std::numbers::pi / 180;
  return a;
}

TCircle_Record Circle(double cx, double cy, double r) {
  TCircle_Record c;
  c.Centre.X = cx;
  c.Centre.Y = cy;
  c.Radius = r;
  c.Diameter = 2 * r;
  return c;
}

// Default-constructed machine settings, shared by every test that normalises, clones or draws.
const TMachineSettings kMachine;

// The cases pin rounding to thousandths on both sides of a half: 0.0005 gives 0 while 0.0015 gives
// 0.002, and -1.23449 gives -1.234.
TEST(BrimlightShape, AddLineRoundsToThousandthsAndResetsCutData) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{12.3456, 12.346}, {7.0004, 7.0}, {0.0005, 0.0}, {0.0015, 0.002},
                        {-1.23449, -1.234}};
  for (const Case& c : cases) {
    TBrimlight_Shape s;
    // The start is (in, in), so the rounded value must appear in the upright placement's X1 and in
    // the turned placement's Y1 alike.
    TLine_Record l = Line(c.in, c.in, 1, 1);
    // These cut fields are all set to non-default values so that the checks below prove AddLine
    // resets them.
    l.Rank = 7;
    l.Skip = true;
    l.CutOrder = {3, 4};
    l.StartPoint.Z = 2.5;
    l.Forward = {true, false};
    BrimlightShape_AddLine(s, l);
    const TLine_Record& r = s.Lines.back();
    EXPECT_DOUBLE_EQ(r.StartPoint.X, c.out) << c.in;
    EXPECT_DOUBLE_EQ(r.Placed[kUpright].X1, c.out);
    EXPECT_DOUBLE_EQ(r.Placed[kTurned].Y1, c.out);
    EXPECT_EQ(r.Id, 1);
    EXPECT_EQ(r.Rank, 0);
    EXPECT_FALSE(r.Skip);
    EXPECT_EQ(r.CutOrder[0], 0);
    EXPECT_TRUE(r.Break[0] && r.Break[1]);
    EXPECT_EQ(r.StartPoint.Z, 2.5);                     // z kept
    EXPECT_TRUE(r.Forward[0] && !r.Forward[1]);         // kept as given
  }
}

// A start above the end is swapped (270, 90 becomes 90 to 270, a sweep of 180); an end more than a
// turn past the start is cut back to one turn (10, 400 becomes 10 to 370); equal angles give a
// sweep of zero.
TEST(BrimlightShape, AddArcOrdersAndClampsAngles) {
  struct Case {
    double start, end, wantStart, wantEnd, wantSweep;
  };
  const Case cases[] = {
      {270, 90, 90, 270, 180}, {10, 400, 10, 370, 360}, {0, 90, 0, 90, 90}, {30, 30, 30, 30, 0}};
  for (const Case& c : cases) {
    TBrimlight_Shape s;
    BrimlightShape_AddArc(s, Arc(0, 0, 10, c.start, c.end));
    const auto& a = s.Arcs[0];
    EXPECT_DOUBLE_EQ(a.StartDeg, c.wantStart) << c.start << "," << c.end;
    EXPECT_DOUBLE_EQ(a.EndDeg, c.wantEnd);
    EXPECT_DOUBLE_EQ(a.SweepDeg, c.wantSweep);
    EXPECT_NEAR(a.SweepRad, c.wantSweep * std::numbers::pi / 180, 1e-12);
    EXPECT_NEAR(a.StartRad, c.wantStart * std::numbers::pi / 180, 1e-12);
    // Every added arc gets rank 1000.
    EXPECT_EQ(a.Rank, 1000);
  }
}

TEST(BrimlightShape, IdsRiseAcrossKindsAndLookupsFindThem) {
  TBrimlight_Shape s;
  BrimlightShape_AddCircle(s, Circle(0, 0, 5));
  BrimlightShape_AddLine(s, Line(0, 0, 1, 0));
  BrimlightShape_AddArc(s, Arc(0, 0, 5, 0, 90));
  TEllipse_Record e;
  BrimlightShape_AddEllipse(s, e);
  BrimlightShape_AddSpline(s, TSpline_Record{});
  BrimlightShape_AddPolyline(s, TLWPOLYLINE_Record{});
  EXPECT_EQ(BrimlightShape_MaxEntityId(s), 6);
  EXPECT_EQ(BrimlightShape_CircleIndexById(s, 1), 0);
  EXPECT_EQ(BrimlightShape_LineIndexById(s, 2), 0);
  EXPECT_EQ(BrimlightShape_ArcIndexById(s, 3), 0);
  EXPECT_EQ(BrimlightShape_EllipseIndexById(s, 4), 0);
  EXPECT_EQ(BrimlightShape_SplineIndexById(s, 5), 0);
  // Id 1 belongs to the circle, so a search among the lines returns -1.
  EXPECT_EQ(BrimlightShape_LineIndexById(s, 1), -1);
  // An added circle is given a whole turn, from 0 to 360.
  EXPECT_EQ(s.Circles[0].StartDeg, 0);
  EXPECT_EQ(s.Circles[0].EndDeg, 360);
  EXPECT_EQ(BrimlightShape_MaxEntityId(TBrimlight_Shape{}), 0);
}

// The lines span x -50..150 and y 20..70, so Normalize shifts them by (50, -20) to give a 200 x 50
// outline of 0.01 m². The break edges then add 10 + 10 and 20 + 20, for 220 x 90 and 220 × 90 /
// 1,000,000 = 0.0198 m².
TEST(BrimlightShape, NormalizeMovesToOriginAndAddsBreakEdges) {
  TBrimlight_Shape s;
  s.BreakLeft = 10;
  s.BreakBottom = 20;
  s.BreakRight = 10;
  s.BreakTop = 20;
  BrimlightShape_AddLine(s, Line(-50, 20, 150, 20));
  BrimlightShape_AddLine(s, Line(150, 20, 150, 70));
  BrimlightShape_AddLine(s, Line(150, 70, -50, 70));
  BrimlightShape_Normalize(s, kMachine);
  EXPECT_DOUBLE_EQ(s.MinX, 0);
  EXPECT_DOUBLE_EQ(s.MinY, 0);
  EXPECT_DOUBLE_EQ(s.MaxX, 200);
  EXPECT_DOUBLE_EQ(s.MaxY, 50);
  EXPECT_DOUBLE_EQ(s.Lines[0].StartPoint.X, 0);
  EXPECT_DOUBLE_EQ(s.Lines[2].EndPoint.Y, 50);
  EXPECT_DOUBLE_EQ(s.OutlineLength, 200);
  EXPECT_DOUBLE_EQ(s.OutlineWidth, 50);
  EXPECT_DOUBLE_EQ(s.OutlineArea, 0.01);
  EXPECT_DOUBLE_EQ(s.MaterialLength, 220);
  EXPECT_DOUBLE_EQ(s.MaterialWidth, 90);
  EXPECT_DOUBLE_EQ(s.MaterialArea, 0.0198);
}

// With no entities the outline is zero and the material is the break edges alone: 3 + 4 = 7 long
// and 5 + 6 = 11 wide; MinX keeps its infinite starting value.
TEST(BrimlightShape, EmptyOutlineNormalisesToItsBreakEdges) {
  TBrimlight_Shape s;
  s.BreakLeft = 3;
  s.BreakRight = 4;
  s.BreakBottom = 5;
  s.BreakTop = 6;
  BrimlightShape_Normalize(s, kMachine);
  EXPECT_EQ(s.OutlineLength, 0);
  EXPECT_EQ(s.OutlineWidth, 0);
  EXPECT_EQ(s.OutlineArea, 0);
  EXPECT_DOUBLE_EQ(s.MaterialLength, 7);
  EXPECT_DOUBLE_EQ(s.MaterialWidth, 11);
  EXPECT_TRUE(std::isinf(s.MinX));
}

TEST(BrimlightShape, ExtentsOfCirclesArcsAndEllipses) {
  // A quarter arc of radius 10 about (0, 0) spans (0..10, 0..10); a whole
  // axis-aligned ellipse uses its four axis ends; a rotated one is sampled.
  TBrimlight_Shape s;
  BrimlightShape_AddArc(s, Arc(0, 0, 10, 0, 90));
  BrimlightShape_Extents(s, kMachine);
  EXPECT_DOUBLE_EQ(s.MinX, 0);
  EXPECT_DOUBLE_EQ(s.MaxX, 10);
  EXPECT_DOUBLE_EQ(s.MinY, 0);
  EXPECT_DOUBLE_EQ(s.MaxY, 10);

  TBrimlight_Shape c;
  // A circle of radius 2 about (5, 6) spans x 3..7 and y 4..8.
  BrimlightShape_AddCircle(c, Circle(5, 6, 2));
  BrimlightShape_Extents(c, kMachine);
  EXPECT_DOUBLE_EQ(c.MinX, 3);
  EXPECT_DOUBLE_EQ(c.MaxY, 8);

  TBrimlight_Shape e;
  TEllipse_Record r;
  r.Centre.X = 100;
  r.Centre.Y = 50;
  r.MajorAxis = 100;
  r.MinorAxis = 40;
  r.StartDeg = 0;
  r.EndDeg = 360;
  // MajorAxis and MinorAxis are whole lengths, so the halves 50 and 20 about (100, 50) give x
  // 50..150 and y 30..70.
  BrimlightShape_AddEllipse(e, r);
  BrimlightShape_Extents(e, kMachine);
  EXPECT_DOUBLE_EQ(e.MinX, 50);
  EXPECT_DOUBLE_EQ(e.MaxX, 150);
  EXPECT_DOUBLE_EQ(e.MinY, 30);
  EXPECT_DOUBLE_EQ(e.MaxY, 70);
  // Rotated by 30 degrees; reference extent from ezdxf's ConstructionEllipse
  // (centre (100, 50), major axis 50 at 30 degrees, ratio 0.4) sampled finely.
  e.Ellipses[0].RotationDeg = 30;
  // Both the degree and radian fields are set, as in the Arc helper.
  e.Ellipses[0].RotationRad = std::numbers::pi / 6;
  BrimlightShape_Extents(e, kMachine);
  // For half axes a = 50 and b = 20 turned 30 degrees, the half width is sqrt(a²cos²30 + b²sin²30)
  // = sqrt(1975) ≈ 44.441 and the half height is sqrt(a²sin²30 + b²cos²30) = sqrt(925) ≈ 30.414,
  // giving 144.441 and 50 - 30.414 = 19.586.
  EXPECT_NEAR(e.MaxX, 144.44097, 0.01);
  EXPECT_NEAR(e.MinY, 19.58619, 0.01);
}

// The entities are added out of kind order, so the ids seen on the clone come from its renumbering
// and not from the order of adding.
TEST(BrimlightShape, CloneNumbersCirclesFirstThenLinesArcsEllipsesSplines) {
  TBrimlight_Shape s;
  s.KindName = "圆";
  s.OutputNo = 4;
  s.ProgramLineNo = 77;
  s.BreakLeft = 2;
  BrimlightShape_AddLine(s, Line(0, 0, 10, 0));
  TSpline_Record sp;
  sp.FitPoints.Points = {{1, 0, 0, 0}, {2, 5, 5, 0}};
  BrimlightShape_AddSpline(s, sp);
  BrimlightShape_AddArc(s, Arc(0, 0, 5, 0, 90));
  BrimlightShape_AddCircle(s, Circle(5, 5, 5));
  TEllipse_Record e;
  e.MajorAxis = 10;
  e.MinorAxis = 5;
  e.EndDeg = 360;
  BrimlightShape_AddEllipse(s, e);
  BrimlightShape_AddPolyline(s, TLWPOLYLINE_Record{});
  auto c = BrimlightShape_Clone(&s, kMachine);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Circles[0].Id, 1);
  EXPECT_EQ(c->Lines[0].Id, 2);
  EXPECT_EQ(c->Arcs[0].Id, 3);
  EXPECT_EQ(c->Ellipses[0].Id, 4);
  EXPECT_EQ(c->Splines[0].Id, 5);
  // The clone carries no polylines, whether the source has them or not.
  EXPECT_TRUE(c->Polylines.empty());
  EXPECT_EQ(c->Splines[0].FitPoints.Points.size(), 2u);
  // The clone resets OutputNo to 0 and ProgramLineNo to -1 but keeps KindName, and it is
  // normalised, so its material length is the outline length plus BreakLeft 2.
  EXPECT_EQ(c->OutputNo, 0);
  EXPECT_EQ(c->ProgramLineNo, -1);
  EXPECT_EQ(c->KindName, "圆");
  EXPECT_DOUBLE_EQ(c->MaterialLength, c->OutlineLength + 2);
  EXPECT_FALSE(BrimlightShape_Clone(nullptr, kMachine));
}

TEST(BrimlightShape, SpecialShapesLookup) {
  TSpecialShapes list;
  EXPECT_EQ(FindBrimlightShape(list, 1), nullptr);
  // Id 3 is entered twice, so the search must return the first match.
  for (int id : {3, 5, 3}) {
    auto s = std::make_unique<TBrimlight_Shape>();
    s->Id = id;
    list.push_back(std::move(s));
  }
  EXPECT_EQ(FindBrimlightShape(list, 3), list[0].get());
  EXPECT_EQ(FindBrimlightShape(list, 5), list[1].get());
  EXPECT_EQ(FindBrimlightShape(list, 4), nullptr);
  // FreeAll leaves the list empty.
  BrimlightShapes_FreeAll(list);
  EXPECT_TRUE(list.empty());
}

// The line (0,0)-(10,0) and the circle about (10,10) of radius 5 already start at the origin. x is
// drawn as (x + BreakLeft) × Scale + DrawOffsetX and y as y × Scale + DrawOffsetY, so (0,0) gives
// 7,7 and (10,0) gives 27,7. The circle's box x 5..15 and y 5..15 gives 17..37 on both axes.
TEST(BrimlightShape, DrawsOnTheCanvasWithScaleAndOffsets) {
  TRecordingCanvas canvas;
  TBrimlight_Shape s;
  s.Canvas = &canvas;
  s.Scale = 2;
  s.DrawOffsetX = 5;
  s.DrawOffsetY = 7;
  s.BreakLeft = 1;
  BrimlightShape_AddLine(s, Line(0, 0, 10, 0));
  BrimlightShape_AddCircle(s, Circle(10, 10, 5));
  BrimlightShape_Normalize(s, kMachine);
  BrimlightShape_DrawLine(s, 0, kMachine);
  BrimlightShape_DrawLine(s, 1, kMachine);  // no such line: nothing
  BrimlightShape_DrawCircle(s, 0, kMachine);
  std::vector<std::string> want = {"MoveTo 7,7", "LineTo 27,7", "Brush clear",
                                   "Ellipse 17,17,37,37"};
  EXPECT_EQ(canvas.Calls, want);
}

// App().SpecialShapes is shared by the whole program, so the test frees it before returning to
// leave it empty for later tests.
TEST(BrimlightShape, ApplicationHoldsTheSpecialShapes) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->Id = 9;
  App().SpecialShapes.push_back(std::move(s));
  EXPECT_NE(FindBrimlightShape(App().SpecialShapes, 9), nullptr);
  BrimlightShapes_FreeAll(App().SpecialShapes);
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// After Normalize the arc about (10,10) of radius 10 and the polyline (0,0),(20,0),(20,10) share
// the origin. BreakLeft is set only afterwards and still shifts every x by 1, so the arc's box
// 0..20 becomes 1..21, its start (20,10) becomes 21,10 and its end (10,20) becomes 11,20.
TEST(BrimlightShapeDraw, ArcPolylineEllipseAndSpline) {
  TRecordingCanvas canvas;
  TBrimlight_Shape s;
  s.Canvas = &canvas;
  BrimlightShape_AddArc(s, Arc(10, 10, 10, 0, 90));
  TLWPOLYLINE_Record p;
  p.Vertices = {{1, 0, 0, 0}, {2, 20, 0, 0}, {3, 20, 10, 0}};
  p.Closed = true;
  BrimlightShape_AddPolyline(s, p);
  p.Closed = false;
  BrimlightShape_AddPolyline(s, p);
  BrimlightShape_AddPolyline(s, TLWPOLYLINE_Record{});  // no vertices: not drawn
  BrimlightShape_Normalize(s, kMachine);
  s.BreakLeft = 1;
  BrimlightShape_DrawArc(s, 0, kMachine);
  // A closed polyline is drawn as a polygon, an open one as a polyline, and one without vertices
  // is not drawn.
  BrimlightShape_DrawPolyline(s, 0);
  BrimlightShape_DrawPolyline(s, 1);
  BrimlightShape_DrawPolyline(s, 2);
  s.Turned = true;
  // Turned, each point is drawn as (y, x + BreakLeft): (20,0) becomes 0,21.
  BrimlightShape_DrawPolyline(s, 1);  // u and v exchanged
  std::vector<std::string> want = {"Arc 1,0,21,20,21,10,11,20", "Polygon 1,0;21,0;21,10",
                                   "Polyline 1,0;21,0;21,10", "Polyline 0,1;0,21;10,21"};
  EXPECT_EQ(canvas.Calls, want);

  // A whole axis-aligned ellipse is one canvas ellipse; a partial one is drawn
  // in short segments.
  TRecordingCanvas c2;
  TBrimlight_Shape e;
  e.Canvas = &c2;
  TEllipse_Record r;
  r.Centre.X = 50;
  r.Centre.Y = 20;
  r.MajorAxis = 100;
  r.MinorAxis = 40;
  r.EndDeg = 360;
  // The ellipse about (50,20) with whole axes 100 and 40 spans 0..100 by 0..40, which is already
  // at the origin.
  BrimlightShape_AddEllipse(e, r);
  r.EndDeg = 90;
  BrimlightShape_AddEllipse(e, r);
  BrimlightShape_Normalize(e, kMachine);
  BrimlightShape_DrawEllipse(e, 0, kMachine);
  ASSERT_EQ(c2.CallsNamed("Ellipse").size(), 1u);
  EXPECT_EQ(c2.CallsNamed("Ellipse")[0], "Ellipse 0,0,100,40");
  BrimlightShape_DrawEllipse(e, 1, kMachine);
  EXPECT_EQ(c2.CallsNamed("MoveTo").size(), 1u);
  // The quarter runs from parameter 0, at (100, 20), to a quarter turn, at (50, 40).
  EXPECT_EQ(c2.CallsNamed("MoveTo")[0], "MoveTo 100,20");
  EXPECT_EQ(c2.CallsNamed("LineTo").size(), 250u);  // quarter turn in 2 pi / 1000 steps
  EXPECT_EQ(c2.CallsNamed("LineTo").back(), "LineTo 50,40");

  TRecordingCanvas c3;
  TBrimlight_Shape sp;
  sp.Canvas = &c3;
  TSpline_Record curve;
  curve.FitPoints.Points = {{1, 0, 0, 0}, {2, 10, 5, 0}, {3, 20, 8, 0}};
  BrimlightShape_AddSpline(sp, curve);
  // The spline without fit points is index 1; drawing it records nothing.
  BrimlightShape_AddSpline(sp, TSpline_Record{});
  BrimlightShape_Normalize(sp, kMachine);
  BrimlightShape_DrawSpline(sp, 1, kMachine);
  EXPECT_TRUE(c3.Calls.empty());
  BrimlightShape_DrawSpline(sp, 0, kMachine);
  EXPECT_GT(c3.CallsNamed("LineTo").size(), 100u);
  EXPECT_EQ(c3.Calls.front(), "MoveTo 0,0");
  EXPECT_EQ(c3.Calls.back(), "LineTo 20,8");
  // ClearCanvas fills the canvas in white.
  BrimlightShape_ClearCanvas(sp);
  EXPECT_EQ(c3.Calls.back(), "FillClipRect 255,255,255");
}

}  // namespace
}  // namespace vetrix
