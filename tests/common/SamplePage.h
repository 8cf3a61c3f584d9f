#pragma once
// A page with one item of every kind at known places, shared by the canvas,
// printer and WMF tests.
#include "shapes/Graph_Page.h"

namespace vetrix::test {

// Millimetres on an A4 page (Y up from the foot) to page pixels.
TPoint_Cad PageMm(double x, double y);

// The sample page: texts (Chinese among them, one turned), a frame, a blue and a
// highlighted rectangle, a thick red line, a circle, a quarter arc, a filled
// whole ellipse, a half ellipse as segments and a free curve.
TPage_Graph MakeSamplePage();

// What the sample page holds once rendered.
inline constexpr int kSampleTexts = 4;         // three texts and the page number
inline constexpr int kSampleRectangles = 3;
inline constexpr int kSampleEllipses = 2;      // the circle and the whole ellipse
inline constexpr int kSampleArcs = 1;
inline constexpr int kSampleLines = 1 + 12 + 4;  // the line, half-ellipse and curve segments

}  // namespace vetrix::test
