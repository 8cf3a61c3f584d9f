/*
 * Builds a fixed test page from item structures placed at millimetre positions, which PageMm turns
 * into page pixels. The items are added through the page's Add methods in a set order: texts,
 * rectangles, a line, a circle, an arc, two ellipses and a curve. The sizes are chosen to agree
 * with the corners and centres given.
 */
#include "common/SamplePage.h"

#include <cmath>
#include <numbers>

namespace vetrix::test {

// MmToScreenPixels converts x and y in place; they are by-value copies, so the caller's numbers
// are untouched.
TPoint_Cad PageMm(double x, double y) {
  MmToScreenPixels(x, y);
  return {x, y};
}

TPage_Graph MakeSamplePage() {
  TPage_Graph page;
  TPageFont big;
  big.Size = 16;
  // PageMm is called twice for one point, once to take X and once Y. The 1000 by 1000 box is the
  // size DumpPage leaves out of its lines.
  page.AddText("玻璃切割优化 样本页", big, PageMm(20, 280).X, PageMm(20, 280).Y, 0, 1000, 1000);
  TPageFont small;
  small.Size = 10;
  small.Color = PageBlue;
  page.AddText("Glass 1200 x 800", small, PageMm(20, 20).X, PageMm(20, 20).Y, 0, 1000, 1000);
  // The only text given a nonzero angle (4.7), placed near the right edge at 195 mm.
  page.AddText("竖排", small, PageMm(195, 150).X, PageMm(195, 150).Y, 4.7, 1000, 1000);

  TRectangle_Cad frame;
  frame.Corner1 = PageMm(10, 10);
  frame.Corner2 = PageMm(200, 287);
  frame.Brush = PageHollowBrush;
  page.AddRectangle(frame);
  TRectangle_Cad blue;
  blue.Corner1 = PageMm(20, 200);
  blue.Corner2 = PageMm(90, 260);
  blue.Brush = {PageBlue, TPageBrushStyle::Solid};
  page.AddRectangle(blue);
  TRectangle_Cad marked;
  marked.Corner1 = PageMm(110, 200);
  marked.Corner2 = PageMm(190, 260);
  // No brush is set, so this rectangle keeps the default brush and differs from the plain ones
  // only by Highlight.
  marked.Highlight = true;
  page.AddRectangle(marked);

  TLine_Cad line;
  line.StartPoint = PageMm(20, 150);
  line.EndPoint = PageMm(190, 150);
  line.Pen = {PageRed, 3, TPagePenStyle::Solid};
  page.AddLine(line);

  TCircleCad circle;
  // Radius 20 agrees with the corners, 20 mm to each side of the centre (50, 100): x from 30 to
  // 70, y from 80 to 120.
  circle.Radius = 20;
  circle.Centre = PageMm(50, 100);
  circle.Corner1 = PageMm(30, 80);
  circle.Corner2 = PageMm(70, 120);
  circle.Pen = {PageBlack, 2, TPagePenStyle::Solid};
  circle.Brush = PageHollowBrush;
  page.AddCircle(circle);

  TArc_Cad arc;
  // d = 20 / √2 ≈ 14.14, so the mid point lies at 45° on the circle: d² + d² = 400 = 20².
  const double d = 20 / std::numbers::sqrt2;
  arc.Radius = 20;
  arc.Centre = PageMm(150, 100);
  arc.StartPoint = PageMm(170, 100);
  arc.MidPoint = PageMm(150 + d, 100 + d);
  arc.EndPoint = PageMm(150, 120);
  arc.StartAngle = 0;
  arc.EndAngle = 90;
  arc.Pen = {TPageColor{0, 128, 0}, 2, TPagePenStyle::Solid};
  page.AddArc(arc);

  TEllipseCad whole;
  whole.Full = whole.Unrotated = true;
  // The full axes 80 and 30 match the corners: x from 20 to 100 and y from 30 to 60 around the
  // centre (60, 45).
  whole.AxisX = 80;
  whole.AxisY = 30;
  whole.Centre = PageMm(60, 45);
  whole.Corner1 = PageMm(20, 30);
  whole.Corner2 = PageMm(100, 60);
  whole.EndAngle = 360;
  whole.Pen = {PageBlack, 1, TPagePenStyle::Solid};
  whole.Brush = {TPageColor{255, 255, 0}, TPageBrushStyle::Solid};
  page.AddEllipse(whole);

  TEllipseCad half;
  half.AxisX = 60;
  half.AxisY = 20;
  half.EndAngle = 180;
  half.Centre = PageMm(150, 45);
  half.Pen = {PageRed, 2, TPagePenStyle::Solid};
  // Twelve chords in steps of π/12 on half axes 30 and 10 about (150, 45). They run from (180, 45)
  // through (150, 55) at i = 6 to (120, 45). Each one starts where the last ended.
  TPoint_Cad prev = PageMm(180, 45);
  for (int i = 1; i <= 12; ++i) {
    const double t = std::numbers::pi * i / 12;
    const TPoint_Cad next = PageMm(150 + 30 * std::cos(t), 45 + 10 * std::sin(t));
    half.Segments.push_back({0, 0, prev, next});
    prev = next;
  }
  page.AddEllipse(half);

  TSPline_Cad curve;
  curve.Pen = {PageBlack, 1, TPagePenStyle::Solid};
  // Five points zigzag between y 170 and 180, and four segments join them in turn, each starting
  // at the previous end.
  const double xs[] = {120, 135, 150, 165, 180};
  const double ys[] = {170, 180, 170, 180, 170};
  for (int i = 0; i < 4; ++i)
    curve.Segments.push_back({0, 0, PageMm(xs[i], ys[i]), PageMm(xs[i + 1], ys[i + 1])});
  page.AddSpline(curve);
  return page;
}

}  // namespace vetrix::test
