// Outlines drawn on pages: placement by position, turn, scale and drawing
// offset; pens for screen and printing; whole and partial ellipses; polylines
// are not drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <map>
#include <utility>

#include "shapes/Brimlight_Shape.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"
#include "shapes/Shape_OnPage.h"

namespace vetrix {
namespace {

const TMachineSettings kMachine;

// The point is converted in place, so expected values go through the same conversion as the
// drawing and do not depend on the screen factor.
TPoint_Cad PageMm(double x, double y) {
  MmToScreenPixels(x, y);
  return {x, y};
}

void ExpectAt(const TPoint_Cad& p, double xmm, double ymm) {
  const TPoint_Cad want = PageMm(xmm, ymm);
  EXPECT_NEAR(p.X, want.X, 1e-5);
  EXPECT_NEAR(p.Y, want.Y, 1e-5);
}

// A 100 x 50 rectangle outline with a circle of radius 10 at (30, 25).
TBrimlight_Shape Plate() {
  // The four lines close the rectangle in order. The circle record carries both radius and
  // diameter, and the outline is normalized with the shared machine settings before use.
  TBrimlight_Shape s;
  auto line = [&s](double x1, double y1, double x2, double y2) {
    TLine_Record l;
    l.StartPoint.X = x1;
    l.StartPoint.Y = y1;
    l.EndPoint.X = x2;
    l.EndPoint.Y = y2;
    BrimlightShape_AddLine(s, l);
  };
  line(0, 0, 100, 0);
  line(100, 0, 100, 50);
  line(100, 50, 0, 50);
  line(0, 50, 0, 0);
  TCircle_Record c;
  c.Centre.X = 30;
  c.Centre.Y = 25;
  c.Radius = 10;
  c.Diameter = 20;
  BrimlightShape_AddCircle(s, c);
  BrimlightShape_Normalize(s, kMachine);
  return s;
}

TEST(ShapeOnPage, PlacedScaledAndTurned) {
  TBrimlight_Shape s = Plate();
  s.PosX = 200;
  s.PosY = 100;
  s.Scale = 0.1;
  s.DrawOffsetX = 8;
  s.DrawOffsetY = 160;
  TPage_Graph page;
  BrimlightShape_DrawOnPage(s, page, kMachine);
  ASSERT_EQ(page.Lines.size(), 4u);
  ASSERT_EQ(page.Circles.size(), 1u);
  // Upright: the bottom edge from (200, 100) to (300, 100) on the sheet.
  ExpectAt(page.Lines[0].StartPoint, 8 + 20, 160 + 10);
  ExpectAt(page.Lines[0].EndPoint, 8 + 30, 160 + 10);
  EXPECT_EQ(page.Lines[0].Pen.Color, PageRed);
  // The circle's box is scaled with the layout: radius 10 -> 1 mm.
  ExpectAt(page.Circles[0].Corner1, 8 + 22, 160 + 11.5);
  ExpectAt(page.Circles[0].Corner2, 8 + 24, 160 + 13.5);
  EXPECT_EQ(page.Circles[0].Radius, 10);

  // Turned: (x, y) -> (PosX + MaterialWidth - y, PosY + x); printing pens are black.
  s.Turned = true;
  TPage_Graph turned;
  BrimlightShape_DrawOnPage(s, turned, kMachine, TShapeDrawStyle{false});
  // The first line starts at (0, 0), which maps to (200 + 50 − 0, 100 + 0) = (250, 100); its end
  // at (100, 0) maps to (250, 200).
  ExpectAt(turned.Lines[0].StartPoint, 8 + 0.1 * (200 + 50), 160 + 10);
  ExpectAt(turned.Lines[0].EndPoint, 8 + 0.1 * (200 + 50), 160 + 20);
  EXPECT_EQ(turned.Lines[0].Pen.Color, PageBlack);
  // The printing style makes lines black, but the circle's pen stays red.
  EXPECT_EQ(turned.Circles[0].Pen.Color, PageRed);
}

TEST(ShapeOnPage, EllipsesArcsAndPolylines) {
  TBrimlight_Shape s;
  TEllipse_Record whole;
  whole.Centre.X = 50;
  whole.Centre.Y = 20;
  whole.MajorAxis = 100;
  whole.MinorAxis = 40;
  whole.StartDeg = 0;
  whole.EndDeg = 360;
  BrimlightShape_AddEllipse(s, whole);
  TEllipse_Record half = whole;
  half.EndDeg = 180;
  BrimlightShape_AddEllipse(s, half);
  TCircle_Arc_Record arc;
  arc.Centre.X = 50;
  arc.Centre.Y = 20;
  arc.Radius = 10;
  arc.StartDeg = 0;
  arc.EndDeg = 90;
  arc.StartRad = 0;
  arc.EndRad = std::numbers::pi / 2;
  BrimlightShape_AddArc(s, arc);
  TLWPOLYLINE_Record poly;
  poly.Vertices.resize(3);
  BrimlightShape_AddPolyline(s, poly);
  BrimlightShape_Normalize(s, kMachine);
  TPage_Graph page;
  BrimlightShape_DrawOnPage(s, page, kMachine);
  // The whole ellipse is drawn as a full, unrotated figure with no segments; the half ellipse is
  // not full and comes out as about 500 segments, give or take 2.
  ASSERT_EQ(page.Ellipses.size(), 2u);
  EXPECT_TRUE(page.Ellipses[0].Full && page.Ellipses[0].Unrotated);
  EXPECT_TRUE(page.Ellipses[0].Segments.empty());
  EXPECT_FALSE(page.Ellipses[1].Full);
  EXPECT_NEAR(static_cast<double>(page.Ellipses[1].Segments.size()), 500, 2);
  ASSERT_EQ(page.Arcs.size(), 1u);
  // Arc from its start (radius to the right of the centre) over 45 degrees to the top.
  const TArc_Cad& a = page.Arcs[0];
  // From 0 to 90 degrees, y grows from start to middle to end, and x falls from the start to the
  // middle.
  EXPECT_LT(a.StartPoint.Y, a.MidPoint.Y);
  EXPECT_LT(a.MidPoint.Y, a.EndPoint.Y);
  EXPECT_GT(a.StartPoint.X, a.MidPoint.X);
  EXPECT_EQ(page.Lines.size(), 0u);  // the polyline adds nothing
  // Items are numbered in drawing order: lines, circles, arcs, ellipses, curves.
  EXPECT_LT(a.ItemNo, page.Ellipses[0].ItemNo);

  TBrimlight_Shape onlyPolylines;
  BrimlightShape_AddPolyline(onlyPolylines, poly);
  TPage_Graph empty;
  // This shape is never normalized, and drawing only polylines numbers no item at all.
  BrimlightShape_DrawOnPage(onlyPolylines, empty, kMachine);
  EXPECT_EQ(empty.ItemCounter, 0);
}

TEST(ShapeOnPage, SheetMapPoint) {
  int x = 100, y = 200;
  // y maps to 297 − (297 − y) × sy, so y 0 with sy 1.0 below stays 0, and x is simply scaled and
  // rounded.
  Sheet_MapPoint(x, y, 1.28, 1.28, 297);
  EXPECT_EQ(x, 128);
  EXPECT_EQ(y, 173);  // 297 - 97 x 1.28 = 172.84
  x = 5, y = 0;
  Sheet_MapPoint(x, y, 1.5, 1.0, 297);
  EXPECT_EQ(x, 8);    // 7.5: halves go to the even neighbour
  EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

TEST(MemberOnPage, CircleEllipseQuadrangleAndSelfDefined) {
  TCircle c;
  c.Scale = 0.5;
  c.OriginX = 10;
  c.OriginY = 20;
  c.TotalCentreX = 50;
  c.TotalCentreY = 40;
  c.TotalRadius = 25;
  TPage_Graph page;
  // The origin is added before scaling: centre 50 minus radius 25 plus origin 10 gives 35, and 40
  // − 25 + 20 also gives 35, both halved to 17.5; the far corner is 85 on each axis.
  Circle_DrawOnPage(c, page);
  ASSERT_EQ(page.Circles.size(), 1u);
  ExpectAt(page.Circles[0].Corner1, 0.5 * 35, 0.5 * 35);
  ExpectAt(page.Circles[0].Corner2, 0.5 * 85, 0.5 * 85);

  TEllipse e;
  e.Scale = 1;
  e.TotalCentreX = 100;
  e.TotalCentreY = 50;
  e.TotalXAxis = 200;
  e.TotalYAxis = 100;
  e.TrimLeft = 5;
  e.Horizontal = false;  // axes exchanged
  Ellipse_DrawOnPage(e, page);
  ASSERT_EQ(page.Ellipses.size(), 1u);
  // With the axes exchanged the half widths are 50 across and 100 up, and the left trim of 5
  // shifts the box to the right.
  ExpectAt(page.Ellipses[0].Corner1, 100 - 50 + 5, 50 - 100 + e.TrimBottom);
  EXPECT_TRUE(page.Ellipses[0].Full && page.Ellipses[0].Unrotated);

  TRectangle q;
  q.Scale = 0.1;
  q.LeftBottomX = 0;
  q.LeftBottomY = 0;
  q.RightBottomX = 1000;
  q.RightBottomY = 0;
  q.RightTopX = 1000;
  q.RightTopY = 200;
  q.LeftTopX = 0;
  q.LeftTopY = 200;
  q.OriginX = 10;
  Quadrangle_DrawOnPage(q, page, TShapeDrawStyle{false});
  ASSERT_EQ(page.Lines.size(), 4u);
  // The origin is added before scaling by 0.1: (0 + 10) × 0.1 gives 1, and the second line ends at
  // (1010 × 0.1, 200 × 0.1) = (101, 20).
  ExpectAt(page.Lines[0].StartPoint, 1, 0);
  ExpectAt(page.Lines[1].EndPoint, 101, 20);
  EXPECT_EQ(page.Lines[0].Pen.Color, PageBlack);

  TSelf_Define d;
  d.Shape = std::make_unique<TBrimlight_Shape>(Plate());
  d.Scale = 0.5;
  d.OriginX = 21;
  SelfDefine_DrawOnPage(d, page, kMachine);
  EXPECT_EQ(d.Shape->DrawOffsetX, 10);  // round(10.5) to even
  // The page still holds the quadrangle's four lines, so the plate's four lines bring it to eight.
  EXPECT_EQ(page.Lines.size(), 8u);
}

// Every end of a line or an arc meets another end: the items close round the
// member (each copy on its own).
void ExpectClosed(const TPage_Graph& page) {
  // Ends are keyed by coordinates rounded to hundredths. An even count passes, so a point where
  // four ends meet also passes; circles and ellipses are not counted.
  std::map<std::pair<long, long>, int> ends;
  auto add = [&ends](const TPoint_Cad& p) { ++ends[{std::lround(p.X * 100), std::lround(p.Y * 100)}]; };
  for (const TLine_Cad& l : page.Lines) {
    add(l.StartPoint);
    add(l.EndPoint);
  }
  for (const TArc_Cad& a : page.Arcs) {
    add(a.StartPoint);
    add(a.EndPoint);
  }
  for (const auto& [point, n] : ends) EXPECT_EQ(n % 2, 0) << "open end at " << point.first << "," << point.second;
}

// The three points of every arc lie on its circle (radius in page mm at scale 1).
void ExpectArcsRound(const TPage_Graph& page) {
  for (const TArc_Cad& a : page.Arcs) {
    // Converting a length by the difference of two converted points cancels any offset in the
    // conversion.
    const double r = PageMm(a.Radius, 0).X - PageMm(0, 0).X;
    for (const TPoint_Cad& p : {a.StartPoint, a.MidPoint, a.EndPoint})
      EXPECT_NEAR(std::hypot(p.X - a.Centre.X, p.Y - a.Centre.Y), r, 4.0);  // whole-mm rounding
  }
}

TEST(MemberOnPage, JoinedPolygonCopiesEachClosed) {
  {
    TEchelon e;
    e.Kind = 0;
    e.UpperBase = 600;
    e.LowerBase = 1000;
    e.Height = 400;
    e.LeftFoot = 200;
    e.JoinCount = 3;
    e.Scale = 1;
    Echelon_Solve(e);
    TPage_Graph page;
    Echelon_DrawOnPage(e, page);
    // Three copies with four sides each give 12 lines, and no line may have zero length.
    EXPECT_EQ(page.Lines.size(), 12u);
    ExpectClosed(page);
    for (const TLine_Cad& l : page.Lines) EXPECT_FALSE(l.StartPoint == l.EndPoint);
  }
  {
    TParallelogram p;
    p.Kind = 1;
    p.Base = 800;
    p.BaseHeight = 300;
    p.Offset = 200;
    p.JoinCount = 2;
    p.Scale = 1;
    Parallelogram_Solve(p);
    TPage_Graph page;
    Parallelogram_DrawOnPage(p, page, TShapeDrawStyle{false});
    ASSERT_EQ(page.Lines.size(), 8u);
    ExpectClosed(page);
    EXPECT_EQ(page.Lines[0].Pen.Color, PageBlack);
    // The second copy follows the first along the row.
    EXPECT_GT(page.Lines[4].StartPoint.X, page.Lines[0].StartPoint.X);
  }
  {
    Ttriangle t;
    t.Kind = 1;
    t.SideA = 1000;
    t.Height = 500;
    t.ApexOffset = 500;
    t.JoinCount = 2;
    t.Scale = 1;
    Triangle_Solve(t);
    TPage_Graph page;
    Triangle_DrawOnPage(t, page);
    EXPECT_EQ(page.Lines.size(), 3u * static_cast<std::size_t>(t.JoinCount));
    ExpectClosed(page);
    EXPECT_EQ(page.Lines[0].Pen.Color, PageRed);
    for (const TLine_Cad& l : page.Lines) EXPECT_FALSE(l.StartPoint == l.EndPoint);
  }
  {
    TSame_Side p;
    p.SideCount = 6;
    p.Kind = 1;
    p.CircumRadius = 200;
    p.Scale = 1;
    SameSide_Solve(p);
    TPage_Graph page;
    SameSide_DrawOnPage(p, page);
    // A hexagon gives one line per side; with two sides nothing is drawn.
    EXPECT_EQ(page.Lines.size(), 6u);
    ExpectClosed(page);
    TSame_Side two;
    two.SideCount = 2;
    TPage_Graph none;
    SameSide_DrawOnPage(two, none);
    EXPECT_TRUE(none.Lines.empty());
  }
}

TEST(MemberOnPage, RoundedRectangleByKind) {
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    TRound_Rectangle r;
    r.Kind = kind;
    r.RectLength = 1000;
    r.RectWidth = 600;
    r.CornerRadius = 100;
    r.CornerLength = 150;
    r.CornerWidth = 80;
    r.TrimLeft = 10;
    r.TrimBottom = 20;
    r.RectOffsetX = 5;
    r.RectOffsetY = 7;
    r.Scale = 1;
    RoundRectangle_Update(r);
    TPage_Graph page;
    RoundRectangle_DrawOnPage(r, page);
    ASSERT_EQ(page.Lines.size(), 4u);
    // Every kind gives four straight sides, but only kind 1 joins them with corner arcs.
    EXPECT_EQ(page.Arcs.size(), kind == 1 ? 4u : 0u);
    if (kind == 0) {
      EXPECT_EQ(r.RectOffsetY, 0);
      // Kind 0 resets RectOffsetY to zero, so the rectangle starts at the left trim plus
      // RectOffsetX, (10 + 5, 20), and its second side ends 1000 by 600 further on at (1015, 620).
      ExpectAt(page.Lines[0].StartPoint, 15, 20);
      ExpectAt(page.Lines[1].EndPoint, 1015, 620);
    } else {
      // The sides stop where the corners start.
      ExpectAt(page.Lines[0].StartPoint, 10 + r.TotalCornerLength, 20);
    }
    if (kind == 1) {
      ExpectClosed(page);
      ExpectArcsRound(page);
    }
  }
}

TEST(MemberOnPage, ChordPieAndAnnularSector) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    TCircle_Chord c;
    c.Kind = 2;
    c.Radius = 100;
    c.ChordLength = 160;
    c.Horizontal = !vertical;
    c.Vertical = vertical;
    c.Scale = 1;
    CircleChord_Solve(c);
    TPage_Graph page;
    CircleChord_DrawOnPage(c, page);
    ASSERT_EQ(page.Lines.size(), 1u);
    ASSERT_EQ(page.Arcs.size(), 1u);
    ExpectClosed(page);
    ExpectArcsRound(page);
    // The arc runs over the crown, not round the other side of the circle.
    ExpectAt(page.Arcs[0].MidPoint, std::round(c.Corner2X), std::round(c.Corner2Y));
  }

  TCircle_Pie p;
  p.Kind = 1;
  p.Radius = 100;
  p.PieAngleDeg = 60;
  p.JoinCount = 3;
  p.Scale = 1;
  Pie_Solve(p);
  TPage_Graph pies;
  Pie_DrawOnPage(p, pies);
  EXPECT_EQ(pies.Lines.size(), 6u);
  EXPECT_EQ(pies.Arcs.size(), 3u);
  ExpectClosed(pies);
  ExpectArcsRound(pies);
  for (std::size_t k = 0; k < pies.Arcs.size(); ++k) {
    EXPECT_EQ(pies.Lines[2 * k].StartPoint, pies.Arcs[k].Centre);
    EXPECT_NEAR(pies.Arcs[k].EndAngle - pies.Arcs[k].StartAngle, 60, 1e-9);
  }

  TCircle_Loop l;
  l.Radius = 200;
  l.InnerRadius = 100;
  l.LoopAngle = 120;
  l.Scale = 1;
  CircleLoop_Solve(l);
  TPage_Graph loop;
  CircleLoop_DrawOnPage(l, loop);
  ASSERT_EQ(loop.Arcs.size(), 2u);
  EXPECT_EQ(loop.Lines.size(), 2u);
  ExpectClosed(loop);
  ExpectArcsRound(loop);

  TCircle_Loop ring;
  ring.Radius = 200;
  ring.InnerRadius = 100;
  ring.LoopAngle = 360;
  ring.Scale = 1;
  CircleLoop_Solve(ring);
  TPage_Graph full;
  CircleLoop_DrawOnPage(ring, full);
  // A full 360-degree loop is drawn as two concentric circles with no lines or arcs.
  EXPECT_TRUE(full.Lines.empty());
  EXPECT_TRUE(full.Arcs.empty());
  ASSERT_EQ(full.Circles.size(), 2u);
  EXPECT_EQ(full.Circles[0].Centre, full.Circles[1].Centre);
}

}  // namespace
}  // namespace vetrix
