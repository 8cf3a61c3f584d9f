/*
 * Tests the shape preview code against a recording canvas, which logs each drawing call as a line
 * holding a name and its numbers. The Numbers helper parses those numbers back so the tests can
 * check placement, scale, counts of copies and sides, and that bad or missing input draws nothing.
 * Most tests fill in a shape record, run its Update or Solve step, set Scale and Canvas, and only
 * then call its draw function.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <memory>

#include "platform/RecordingCanvas.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {
namespace {

// The numbers of a recorded call ("Pie 1,2,3" -> {1, 2, 3}).
std::vector<int> Numbers(const std::string& call) {
  std::vector<int> v;
  // With no space in the call, find returns npos, and npos + 1 wraps to 0, so the whole string is
  // parsed.
  std::string rest = call.substr(call.find(' ') + 1);
  // Commas and semicolons become spaces so the stream reads every number: "1,2;3" becomes "1 2 3".
  for (char& ch : rest)
    if (ch == ',' || ch == ';') ch = ' ';
  std::istringstream in(rest);
  // Reading stops at the first token that is not an integer, so any text after the numbers is
  // dropped.
  for (int n; in >> n;) v.push_back(n);
  return v;
}

TEST(ShapePreview, MappingsAndClearing) {
  TRecordingCanvas dc;
  SetPreviewMapping(dc, 120, 80, 120, 80);
  SetPreviewMappingAt(dc, 300, 200, 150, 100);
  TCircle c;
  c.Canvas = &dc;
  Shape_ClearCanvas(c);
  // The log shows the y extent negated (80 becomes -80) and the second mapping's origin at y 100,
  // its given height; clearing then fills the clip area white.
  EXPECT_EQ(dc.Calls, (std::vector<std::string>{"Isotropic 0,0,120,80,0,0,120,-80",
                                                 "Isotropic 0,0,300,200,0,100,150,-100",
                                                 "Brush 255,255,255", "FillClipRect 255,255,255"}));
}

TEST(ShapePreview, ScaleAndTrimPlaceTheShapeFromTheBoxEdge) {
  TRecordingCanvas dc;
  TRound_Rectangle r;
  r.Kind = 0;
  r.RectLength = 200;
  r.RectWidth = 100;
  r.TrimLeft = 10;
  r.TrimBottom = 10;
  RoundRectangle_Update(r);
  r.Scale = 10;
  r.Canvas = &dc;
  RoundRectangle_DrawOnCanvas(r);
  ASSERT_EQ(dc.CallsNamed("Rectangle").size(), 1u);
  const std::vector<int> box = Numbers(dc.CallsNamed("Rectangle")[0]);
  EXPECT_EQ(box[0], 100);  // 10 mm of trim at scale 10
  EXPECT_EQ(box[1], 100);
  // At scale 10 the 200 by 100 rectangle spans 2000 by 1000 units.
  EXPECT_EQ(box[2] - box[0], 2000);
  EXPECT_EQ(box[3] - box[1], 1000);
  // The first call sets a clear brush, so the rectangle is drawn as an outline only.
  EXPECT_EQ(dc.Calls.front(), "Brush clear");
  // Corners drawn round: the corner ellipse is twice the radius at the scale.
  TRecordingCanvas round;
  r.Kind = 1;
  r.CornerRadius = 20;
  RoundRectangle_Update(r);
  r.Scale = 10;
  r.Canvas = &round;
  RoundRectangle_DrawOnCanvas(r);
  ASSERT_EQ(round.CallsNamed("RoundRect").size(), 1u);
  const std::vector<int> rr = Numbers(round.CallsNamed("RoundRect")[0]);
  EXPECT_EQ(rr[4], 400);
  EXPECT_EQ(rr[5], 400);
  TRecordingCanvas none;
  // Kind 7 is not a kind the draw function handles, so nothing at all is logged.
  r.Kind = 7;
  r.Canvas = &none;
  RoundRectangle_DrawOnCanvas(r);
  EXPECT_TRUE(none.Calls.empty());
}

TEST(ShapePreview, SectorCopiesOpenInTurnAndNoCopyDrawsNothing) {
  TCircle_Pie p;
  p.Kind = 1;
  p.Radius = 100;
  p.PieAngleDeg = 60;
  p.JoinCount = 3;
  Pie_Solve(p);
  ASSERT_EQ(p.JoinCount, 3);
  TRecordingCanvas dc;
  p.Scale = 1;
  p.Canvas = &dc;
  Pie_DrawOnCanvas(p);
  const auto pies = dc.CallsNamed("Pie");
  ASSERT_EQ(pies.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::vector<int> v = Numbers(pies[i]);
    // A Pie call logs its box (x1, y1, x2, y2) and then two arc end points, so the box's middle y
    // is the centre.
    const double centreY = (v[1] + v[3]) / 2.0;
    const double arcY = (v[5] + v[7]) / 2.0;  // the middle of the two arc ends
    SCOPED_TRACE(pies[i]);
    // Copies alternate in direction, so only the middle one of three opens the other way.
    if (i == 1)
      EXPECT_LT(arcY, centreY);  // copy 2 opens downwards
    else
      EXPECT_GT(arcY, centreY);  // copies 1 and 3 open upwards
  }
  TRecordingCanvas empty;
  // With no copies the loop draws nothing, not even a brush change.
  p.JoinCount = 0;
  p.Canvas = &empty;
  Pie_DrawOnCanvas(p);
  EXPECT_TRUE(empty.Calls.empty());
}

TEST(ShapePreview, AFullRingHasTwoArcsAndNoSides) {
  struct Case {
    double angle;
    size_t lines;
  };
  // A full 360-degree ring needs no side lines, while a 90-degree part closes with two straight
  // sides.
  for (const Case& k : {Case{360, 0}, Case{90, 2}}) {
    SCOPED_TRACE(k.angle);
    TCircle_Loop l;
    l.Radius = 100;
    l.InnerRadius = 40;
    l.LoopAngle = k.angle;
    CircleLoop_Solve(l);
    TRecordingCanvas dc;
    l.Scale = 1;
    l.Canvas = &dc;
    CircleLoop_DrawOnCanvas(l);
    const auto arcs = dc.CallsNamed("Arc");
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(dc.CallsNamed("LineTo").size(), k.lines);
    // Outer arc first: its box is the larger.
    const std::vector<int> outer = Numbers(arcs[0]), inner = Numbers(arcs[1]);
    // At scale 1 the outer box is 200 wide and the inner one 80.
    EXPECT_GT(outer[2] - outer[0], inner[2] - inner[0]);
  }
}

TEST(ShapePreview, ATurnedEllipseKeepsTheCentreOfTheUnturnedOne) {
  TRecordingCanvas flat, turned;
  TEllipse e;
  e.XAxis = 1000;
  e.YAxis = 500;
  e.TrimLeft = 20;
  Ellipse_Update(e);
  e.Scale = 1;
  e.Canvas = &flat;
  Ellipse_DrawOnCanvas(e);
  ASSERT_EQ(flat.CallsNamed("Ellipse").size(), 1u);
  const std::vector<int> box = Numbers(flat.CallsNamed("Ellipse")[0]);
  TEllipse t;
  t.XAxis = 1000;
  t.YAxis = 500;
  t.TrimLeft = 20;
  t.Rotation = 30;
  Ellipse_Update(t);
  t.Scale = 1;
  t.Canvas = &turned;
  Ellipse_DrawOnCanvas(t);
  // A turned ellipse is not drawn with an Ellipse call but as 720 line segments.
  EXPECT_TRUE(turned.CallsNamed("Ellipse").empty());
  const auto lines = turned.CallsNamed("LineTo");
  ASSERT_EQ(lines.size(), 720u);
  // Start the bounds at plus and minus 2^30 so the first point sets them.
  int minX = 1 << 30, maxX = -minX, minY = minX, maxY = -minX;
  for (const std::string& s : lines) {
    const std::vector<int> v = Numbers(s);
    minX = std::min(minX, v[0]);
    maxX = std::max(maxX, v[0]);
    minY = std::min(minY, v[1]);
    maxY = std::max(maxY, v[1]);
  }
  // Rounding each segment end to whole units allows up to 1.5 units of drift between the two
  // centres.
  EXPECT_NEAR((minX + maxX) / 2.0, (box[0] + box[2]) / 2.0, 1.5);
  EXPECT_NEAR((minY + maxY) / 2.0, (box[1] + box[3]) / 2.0, 1.5);
}

TEST(ShapePreview, PolygonsPerKindAndTooFewSidesDrawNothing) {
  // Two sides cannot form a polygon, so nothing is drawn.
  TSame_Side two;
  two.SideCount = 2;
  TRecordingCanvas none;
  two.Canvas = &none;
  SameSide_DrawOnCanvas(two);
  EXPECT_TRUE(none.Calls.empty());

  TSame_Side square;
  square.SideCount = 4;
  square.Kind = 1;
  square.CircumRadius = 100;
  SameSide_Solve(square);
  TRecordingCanvas dc;
  square.Scale = 1;
  square.Canvas = &dc;
  SameSide_DrawOnCanvas(square);
  ASSERT_EQ(dc.CallsNamed("Polygon").size(), 1u);
  // A square's single polygon has four vertices, which is eight numbers.
  EXPECT_EQ(Numbers(dc.CallsNamed("Polygon")[0]).size(), 8u);

  Ttriangle tri;
  tri.Kind = 1;
  tri.SideA = 300;
  tri.SideB = 250;
  tri.SideC = 200;
  tri.JoinCount = 2;
  Triangle_Solve(tri);
  TRecordingCanvas tdc;
  tri.Scale = 1;
  tri.Canvas = &tdc;
  Triangle_DrawOnCanvas(tri);
  // Each join copy of the triangle is its own polygon.
  EXPECT_EQ(tdc.CallsNamed("Polygon").size(), static_cast<size_t>(tri.JoinCount));

  // Nothing happens without a canvas.
  TCircle c;
  // These shapes have no canvas; the test passes as long as the calls return without drawing.
  Circle_DrawOnCanvas(c);
  TEchelon q;
  Echelon_DrawPolygon(q);
}

TEST(ShapePreview, ASelfDefinedMemberDrawsItsOutlineAtItsOriginAndScale) {
  TSelf_Define m;
  TRecordingCanvas dc;
  m.Canvas = &dc;
  // m.Shape is still empty here, so there is no outline to draw.
  SelfDefine_DrawOnCanvas(m, TMachineSettings{});  // no outline yet: nothing
  EXPECT_TRUE(dc.Calls.empty());
  m.Shape = std::make_unique<TBrimlight_Shape>();
  TLine_Record l;
  l.StartPoint = {0, 0, 0, 0};
  l.EndPoint = {0, 600, 0, 0};
  BrimlightShape_AddLine(*m.Shape, l);
  m.Scale = 0.5;
  m.OriginX = 30;
  m.OriginY = -11;
  SelfDefine_DrawOnCanvas(m, TMachineSettings{});
  // The offset is the origin times the scale: 30 × 0.5 = 15.
  EXPECT_EQ(m.Shape->DrawOffsetX, 15);
  EXPECT_EQ(m.Shape->DrawOffsetY, -6);  // -5.5 to the even neighbour
  EXPECT_EQ(m.Shape->Scale, 0.5);
  EXPECT_EQ(m.Shape->Canvas, &dc);
  // The line's end at x 600 scales to 300, and the offset of 15 moves it to 315.
  EXPECT_EQ(dc.Calls, (std::vector<std::string>{"MoveTo 15,-6", "LineTo 315,-6"}));
}

}  // namespace
}  // namespace vetrix
