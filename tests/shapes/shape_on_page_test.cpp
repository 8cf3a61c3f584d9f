// Outlines drawn on pages: placement by position, turn, scale and drawing
// offset; pens for screen and printing; whole and partial ellipses; polylines
// are not drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes/Brimlight_Shape.h"
#include "shapes/Shape_OnPage.h"

namespace vetrix {
namespace {

const TMachineSettings kMachine;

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
  ExpectAt(turned.Lines[0].StartPoint, 8 + 0.1 * (200 + 50), 160 + 10);
  ExpectAt(turned.Lines[0].EndPoint, 8 + 0.1 * (200 + 50), 160 + 20);
  EXPECT_EQ(turned.Lines[0].Pen.Color, PageBlack);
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
  ASSERT_EQ(page.Ellipses.size(), 2u);
  EXPECT_TRUE(page.Ellipses[0].Full && page.Ellipses[0].Unrotated);
  EXPECT_TRUE(page.Ellipses[0].Segments.empty());
  EXPECT_FALSE(page.Ellipses[1].Full);
  EXPECT_NEAR(static_cast<double>(page.Ellipses[1].Segments.size()), 500, 2);
  ASSERT_EQ(page.Arcs.size(), 1u);
  // Arc from its start (radius to the right of the centre) over 45 degrees to the top.
  const TArc_Cad& a = page.Arcs[0];
  EXPECT_LT(a.StartPoint.Y, a.MidPoint.Y);
  EXPECT_LT(a.MidPoint.Y, a.EndPoint.Y);
  EXPECT_GT(a.StartPoint.X, a.MidPoint.X);
  EXPECT_EQ(page.Lines.size(), 0u);  // the polyline adds nothing
  // Items are numbered in drawing order: lines, circles, arcs, ellipses, curves.
  EXPECT_LT(a.ItemNo, page.Ellipses[0].ItemNo);

  TBrimlight_Shape onlyPolylines;
  BrimlightShape_AddPolyline(onlyPolylines, poly);
  TPage_Graph empty;
  BrimlightShape_DrawOnPage(onlyPolylines, empty, kMachine);
  EXPECT_EQ(empty.ItemCounter, 0);
}

TEST(ShapeOnPage, SheetMapPoint) {
  int x = 100, y = 200;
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
  ExpectAt(page.Lines[0].StartPoint, 1, 0);
  ExpectAt(page.Lines[1].EndPoint, 101, 20);
  EXPECT_EQ(page.Lines[0].Pen.Color, PageBlack);

  TSelf_Define d;
  d.Shape = std::make_unique<TBrimlight_Shape>(Plate());
  d.Scale = 0.5;
  d.OriginX = 21;
  SelfDefine_DrawOnPage(d, page, kMachine);
  EXPECT_EQ(d.Shape->DrawOffsetX, 10);  // round(10.5) to even
  EXPECT_EQ(page.Lines.size(), 8u);
}

}  // namespace
}  // namespace vetrix
