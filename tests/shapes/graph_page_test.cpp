/*
 * Checks how a page of drawing items becomes shapes in a page drawing, and then calls on a canvas.
 * It covers item numbering across the per-kind lists, the page-number text placed on every render,
 * the rules for text boxes and angles, the order in which kinds are replayed, highlight fills,
 * label pages and page scale. Test points are written in millimetres and turned into screen pixels
 * by MmToScreenPixels, so expected positions are millimetres times kPx. A render test attaches a
 * TPageDrawing through DrawControl before calling Render. Replaying that drawing onto a
 * TRecordingPageCanvas gives the call list that Ops and Of inspect.
 */
#include "shapes/Graph_Page.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/RecordingPageCanvas.h"

namespace vetrix {
namespace {

// 96 pixels per inch over 25.4 mm per inch, about 3.7795 pixels for each millimetre.
constexpr double kPx = 96.0 / 25.4;  // pixels per millimetre

// MmToScreenPixels converts its two arguments in place, so the by-value copies are converted and
// then returned as a point.
TPoint_Cad Mm(double x, double y) {
  MmToScreenPixels(x, y);
  return {x, y};
}

TLine_Cad LineItem(double x1, double y1, double x2, double y2) {
  TLine_Cad l;
  l.StartPoint = Mm(x1, y1);
  l.EndPoint = Mm(x2, y2);
  return l;
}

TEST(MmToScreenPixels, NinetySixPixelsPerInchRoundedToMicro) {
  double x = 25.4, y = 210;
  MmToScreenPixels(x, y);
  EXPECT_DOUBLE_EQ(x, 96);
  // 210 mm times 96 / 25.4 is 793.7007874..., which the conversion keeps to six decimals as
  // 793.700787.
  EXPECT_DOUBLE_EQ(y, 793.700787);
}

// ItemNo comes from one counter shared by every list, in the order items are added. The two texts
// take 1 and 2, so the line gets 3 and the curve 8, and ItemCounter holds the last number given.
TEST(PageGraph, ItemsAreNumberedAcrossAllLists) {
  TPage_Graph page;
  page.AddText("a", TPageFont{}, 0, 0, 0, 1000, 1000);
  page.AddText("b", TPageFont{}, 0, 0, 0, 1000, 1000);
  page.AddLine(LineItem(0, 0, 10, 10));
  page.AddRectangle(TRectangle_Cad{});
  page.AddCircle(TCircleCad{});
  page.AddArc(TArc_Cad{});
  page.AddEllipse(TEllipseCad{});
  page.AddSpline(TSPline_Cad{});
  EXPECT_EQ(page.Texts[1].ItemNo, 2);
  EXPECT_EQ(page.Lines[0].ItemNo, 3);
  EXPECT_EQ(page.Rectangles[0].ItemNo, 4);
  EXPECT_EQ(page.Circles[0].ItemNo, 5);
  EXPECT_EQ(page.Arcs[0].ItemNo, 6);
  EXPECT_EQ(page.Ellipses[0].ItemNo, 7);
  EXPECT_EQ(page.Curves[0].ItemNo, 8);
  EXPECT_EQ(page.ItemCounter, 8);
}

// On a page with no items, Render adds one text, "<n>". It sits at 95 mm across (the middle of 210
// is 105, less 10) and 35 mm up, in 12 point on the default screen size class.
TEST(PageGraph, NewPageShowsOnlyItsNumberTenMillimetresLeftOfTheMiddle) {
  TPageSettings settings;
  TPageDrawing drawing;
  TPage_Graph page;
  page.DrawControl = &drawing;
  page.Render(7, settings);
  EXPECT_EQ(page.PageNoText, "<7>");
  ASSERT_EQ(drawing.Shapes().size(), 1u);
  const TDrawingShape& s = drawing.Shapes()[0];
  EXPECT_EQ(s.Kind, TDrawingShapeKind::Text);
  EXPECT_EQ(s.Text, "<7>");
  EXPECT_NEAR(s.Points[0].X, 95 * kPx, 1e-5);
  EXPECT_NEAR(s.Points[0].Y, 35 * kPx, 1e-5);
  EXPECT_EQ(s.Font.Size, 12);
  EXPECT_EQ(drawing.XYMode, TXYMode::Mode1);
  // The page-number item added to Texts records the id of the shape drawn for it.
  EXPECT_EQ(page.Texts[0].ShapeId, s.Id);

  // On the canvas (Y down) the number hangs from 35 mm above the foot.
  TRecordingPageCanvas canvas;
  drawing.Replay(canvas);
  EXPECT_EQ(canvas.Ops(), "begin text end");
  // calls[0] is the begin call, so calls[1] is the text. With Y counted downward, 35 mm above the
  // foot is 297 - 35 = 262 mm from the top.
  EXPECT_NEAR(canvas.calls[1].Points[0].Y, (297 - 35) * kPx, 1e-5);

  // Rendering again into the same drawing replaces its shapes, so Shapes()[0] is still the page
  // number, now 16 point for size class 1.
  settings.ScreenSizeClass = 1;
  page.Render(7, settings);
  EXPECT_EQ(drawing.Shapes()[0].Font.Size, 16);
}

// The page number is kept as the last item in Texts and is replaced, not appended, on each render.
// After renders 3 and 4 only the title and "<4>" remain, and the drawing holds just their two
// shapes.
TEST(PageGraph, EveryRenderReplacesThePageNumber) {
  TPageSettings settings;
  TPageDrawing drawing;
  TPage_Graph page;
  page.AddText("title", TPageFont{}, 10, 10, 0, 1000, 1000);
  page.DrawControl = &drawing;
  page.Render(3, settings);
  page.Render(4, settings);
  ASSERT_EQ(page.Texts.size(), 2u);
  EXPECT_EQ(page.Texts[1].Text, "<4>");
  int numbers = 0;
  for (const TDrawingShape& s : drawing.Shapes())
    if (s.Text.front() == '<') ++numbers;
  EXPECT_EQ(numbers, 1);
  EXPECT_EQ(drawing.Shapes().size(), 2u);  // the drawing was cleared before the second render
}

// Without a DrawControl, Render still sets PageNoText and the page-number item, but makes no
// shapes, so the line's ShapeId stays 0.
TEST(PageGraph, WithoutDrawingControlOnlyThePageNumberIsPlaced) {
  TPage_Graph page;
  page.AddLine(LineItem(0, 0, 10, 10));
  page.Render(2, TPageSettings{});
  EXPECT_EQ(page.PageNoText, "<2>");
  ASSERT_NE(page.PageNumberItem(), nullptr);
  EXPECT_EQ(page.Lines[0].ShapeId, 0);
}

// A 5 by 0 box on a straight text comes out as 1000 by 1000. A turned text gets a 100 by 100 box
// at its anchor, and a straight text with its own 120 by 40 box keeps that box.
TEST(PageGraph, TextBoxRules) {
  TPageDrawing drawing;
  TPage_Graph page;
  page.AddText("small box", TPageFont{}, 200, 300, 0, 5, 0);
  page.AddText("turned", TPageFont{}, 200, 300, 30, 1000, 1000);
  page.AddText("own box", TPageFont{}, 200, 300, 0, 120, 40);
  page.DrawControl = &drawing;
  page.Render(1, TPageSettings{});
  const auto& s = drawing.Shapes();  // texts in list order, then the page number
  EXPECT_EQ(s[0].BoxWidth, 1000);
  EXPECT_EQ(s[0].BoxHeight, 1000);
  EXPECT_EQ(s[1].BoxWidth, 100);
  EXPECT_EQ(s[1].BoxHeight, 100);
  EXPECT_EQ(s[1].Points[0].X, 200);  // turned about its anchor
  // The shape angle is in degrees and counted the other way round. 30 radians is 1718.87 degrees,
  // which fmod brings to 278.87, so the shape angle is 81.13.
  EXPECT_NEAR(s[1].Angle, 360 - std::fmod(30 * 180 / 3.14159265358979, 360), 1e-9);
  EXPECT_EQ(s[2].BoxWidth, 120);
  EXPECT_EQ(s[2].BoxHeight, 40);
  EXPECT_TRUE(s[0].TextStyle.WordWrap);
}

// A text set along a vertical edge (4.7) reads upward from its anchor: the
// canvas turns it about a quarter turn counter-clockwise, about the anchor.
TEST(PageGraph, VerticalTextReadsUpwardFromItsAnchor) {
  TPageDrawing drawing;
  TPage_Graph page;
  page.AddText("1220", TPageFont{}, 300, 400, 4.7, 1000, 1000);
  page.DrawControl = &drawing;
  page.Render(1, TPageSettings{});
  const TDrawingShape& t = drawing.Shapes()[0];
  // 4.7 radians is 269.29 degrees, so the shape angle is 360 - 269.29 = 90.71, within 1 of 90.
  EXPECT_NEAR(t.Angle, 90, 1);
  EXPECT_EQ(t.Points[0].X, 300);
  EXPECT_EQ(t.Points[0].Y, 400);
}

// Items are drawn by kind whatever the order of adding: rectangles, texts,
// lines, circles, arcs, ellipses, curves.
TEST(PageGraph, RenderOrderThroughARecordingCanvas) {
  TPage_Graph page;
  TSPline_Cad curve;
  curve.Segments.push_back({0, 0, Mm(0, 0), Mm(5, 5)});
  curve.Segments.push_back({0, 0, Mm(5, 5), Mm(10, 0)});
  page.AddSpline(curve);
  TEllipseCad half;  // a part ellipse is drawn as its segments
  half.Segments.push_back({0, 0, Mm(20, 20), Mm(25, 25)});
  page.AddEllipse(half);
  TEllipseCad whole;
  whole.Full = whole.Unrotated = true;
  whole.Corner1 = Mm(30, 30);
  whole.Corner2 = Mm(50, 40);
  page.AddEllipse(whole);
  TArc_Cad arc;
  arc.StartPoint = Mm(70, 60);
  arc.MidPoint = Mm(60 + 7.0710678, 60 + 7.0710678);
  arc.EndPoint = Mm(60, 70);
  page.AddArc(arc);
  TCircleCad circle;
  circle.Corner1 = Mm(80, 80);
  circle.Corner2 = Mm(90, 90);
  page.AddCircle(circle);
  page.AddLine(LineItem(0, 100, 100, 100));
  page.AddText("文字", TPageFont{}, 10, 200, 0, 1000, 1000);
  TRectangle_Cad rect;
  rect.Corner1 = Mm(10, 10);
  rect.Corner2 = Mm(200, 287);
  page.AddRectangle(rect);

  TPageDrawing drawing;
  page.DrawControl = &drawing;
  // Shapes are added in the order items are added, and the recorded calls show the draw order the
  // page imposes.
  page.Render(1, TPageSettings{});
  TRecordingPageCanvas canvas;
  drawing.Replay(canvas);
  // Texts come last, over every fill (a white-filled outline would hide them).
  EXPECT_EQ(canvas.Ops(),
            "begin rectangle line ellipse arc line ellipse line line text text end");
  // In the call list the circle replays as an ellipse call, the part ellipse as one line, and the
  // curve's two segments as two lines. calls[9] is the item text and calls[10] is the page number.
  EXPECT_EQ(canvas.calls[9].Text, "文字");
  EXPECT_EQ(canvas.calls[10].Text, "<1>");
  // The arc runs counter-clockwise a quarter turn from 0 degrees.
  const auto arcs = canvas.Of("arc");
  ASSERT_EQ(arcs.size(), 1u);
  // The arc's centre is (60, 60) with radius 10. It starts at (70, 60), which is 0 degrees, passes
  // the 45-degree diagonal and ends at (60, 70), which is 90 degrees.
  EXPECT_NEAR(arcs[0].Angle, 0, 1e-4);
  EXPECT_NEAR(arcs[0].Sweep, 90, 1e-4);
  // Every item knows the shape made for it.
  EXPECT_EQ(page.Rectangles[0].ShapeId, 1);
  EXPECT_EQ(page.Arcs[0].ShapeId, 4);
  // A curve gives each of its segments its own shape id, stored on the segment rather than on the
  // curve.
  EXPECT_EQ(page.Curves[0].Segments[1].ShapeId, 8);
}

// The rectangle has a hollow brush and the circle keeps its default brush; both are highlighted.
// With screen colours, both get the solid highlight colour. When printing, the rectangle's fill
// becomes white while the circle keeps the highlight colour. Shapes 1 and 2 are the rectangle and
// the circle.
TEST(PageGraph, HighlightFillFollowsTheScreenColours) {
  TPage_Graph page;
  TRectangle_Cad rect;
  rect.Highlight = true;
  rect.Brush = PageHollowBrush;
  page.AddRectangle(rect);
  TCircleCad circle;
  circle.Highlight = true;
  page.AddCircle(circle);
  TPageDrawing drawing;
  page.DrawControl = &drawing;
  TPageSettings settings;
  settings.ScreenColours = true;
  page.Render(1, settings);
  EXPECT_EQ(drawing.FindShape(1)->Brush.Color, (TPageColor{170, 220, 255}));
  EXPECT_EQ(drawing.FindShape(1)->Brush.Style, TPageBrushStyle::Solid);
  settings.ScreenColours = false;  // printing
  page.Render(1, settings);
  EXPECT_EQ(drawing.FindShape(1)->Brush.Color, PageWhite);
  EXPECT_EQ(drawing.FindShape(2)->Brush.Color, (TPageColor{170, 220, 255}));
}

// A label page uses Mode0, draws no page number, and counts Y from the top. So the line at 10 mm
// stays 10 mm down on the canvas, instead of 297 - 10.
TEST(PageGraph, LabelPagesCountYFromTheTop) {
  TPage_Graph page;
  page.PageKind = PageKindLabel;
  page.AddLine(LineItem(0, 10, 100, 10));
  TPageDrawing drawing;
  page.DrawControl = &drawing;
  page.Render(1, TPageSettings{});
  EXPECT_EQ(drawing.XYMode, TXYMode::Mode0);
  TRecordingPageCanvas canvas;
  drawing.Replay(canvas);
  EXPECT_TRUE(canvas.Of("text").empty());  // a label sheet carries no page number
  EXPECT_NEAR(canvas.Of("line")[0].Points[0].Y, 10 * kPx, 1e-5);
}

// PageScale multiplies every coordinate, so the end (100, 50) mm is drawn at (50, 25) mm.
TEST(PageGraph, PageScaleMultipliesCoordinates) {
  TPage_Graph page;
  page.PageScale = 0.5;
  page.AddLine(LineItem(0, 0, 100, 50));
  TPageDrawing drawing;
  page.DrawControl = &drawing;
  page.Render(1, TPageSettings{});
  const TDrawingShape* line = drawing.FindShape(page.Lines[0].ShapeId);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->Points[1].X, 50 * kPx, 1e-5);
  EXPECT_NEAR(line->Points[1].Y, 25 * kPx, 1e-5);
}

}  // namespace
}  // namespace vetrix
