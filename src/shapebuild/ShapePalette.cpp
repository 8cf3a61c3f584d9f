/*
 * Draws the pictures on the shape palette's buttons and lays out their grid, captions and font
 * sizes. PaletteDrawPicture sets a red pen and a clear brush. It then looks for the button in a
 * fixed table of strokes, scaled from 800 × 600 units. Failing that, it builds a parametric shape
 * sized in fractions of the button and draws it through that shape's own solve and draw functions.
 * Buttons are numbered from 1, ten to a row.
 */
#include "shapebuild/ShapePalette.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "shapes/BasicShape.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

namespace {

// This is the pen colour of every palette picture, drawn strokes and parametric shapes alike.
constexpr TColor kRed{255, 0, 0};

// Rounds to the nearest integer. It serves the Bézier points and the palette sizes.
int Half(double v) { return static_cast<int>(std::nearbyint(v)); }

// One figure of a drawn picture, in pixels of an 800 × 600 screen, y down.
enum class TStrokeKind {
  Ellipse,  // box corners x1, y1, x2, y2
  Arc,      // box corners, start point, end point; counter-clockwise on the screen
  Lines,    // open polyline through the points
  Closed,   // polyline back to its first point
  Bezier,   // two cubic segments through seven control points
};

// V holds the figure's coordinates flat: x at even indices, y at odd ones. DrawStrokes reads fixed
// indices by kind without checking the size. So an Ellipse needs 4 values, an Arc 8 and a Bezier
// 14, and Lines and Closed need an even count.
struct TStroke {
  TStrokeKind Kind;
  std::vector<int> V;
};

using K = TStrokeKind;

// The figures of one button's picture.
struct TDrawn {
  // This is the button number as PaletteCaption shows it; the lookup takes the first entry with
  // that number.
  int Button;
  std::vector<TStroke> Strokes;
};

// These are seven control points as fourteen values. The fourth point (20, 29) ends the first
// cubic and starts the second, and buttons 31 and 42 share it.
const std::vector<int> kCurve{5, 5, 15, 22, 8, 27, 20, 29, 30, 35, 40, 58, 60, 32};

// The drawn pictures; the others are parametric shapes (ObjectPicture).
const std::vector<TStroke>* DrawnPicture(int n) {
  // The table is built once, on the first call; it is searched in order on every call.
  static const std::vector<TDrawn> kPictures = {
      {2, {{K::Ellipse, {8, 6, 62, 60}}}},
      {3, {{K::Ellipse, {6, 9, 64, 57}}}},
      {5, {{K::Arc, {5, 20, 35, 50, 20, 20, 20, 50}},
       {K::Arc, {35, 20, 65, 50, 50, 50, 50, 20}},
       {K::Lines, {20, 20, 50, 20}},
       {K::Lines, {20, 50, 50, 50}}}},
      {6, {{K::Arc, {50, 20, 80, 50, 65, 20, 65, 50}},
       {K::Arc, {-10, 20, 20, 50, 5, 50, 5, 20}},
       {K::Lines, {65, 20, 5, 20}},
       {K::Lines, {65, 50, 5, 50}}}},
      {11, {{K::Lines, {10, 10, 20, 60, 40, 10, 60, 60}}}},
      {17, {{K::Closed, {5, 30, 35, 10, 65, 30, 35, 50}}}},
      {21, {{K::Arc, {5, 20, 35, 50, 35, 35, 5, 35}}, {K::Arc, {35, 20, 65, 50, 35, 35, 65, 35}}}},
      {24, {{K::Closed, {10, 30, 50, 10, 60, 30, 60, 55, 10, 55}}}},
      {25, {{K::Arc, {5, 15, 65, 75, 65, 45, 5, 45}}, {K::Lines, {65, 45, 5, 45}}}},
      {26, {{K::Arc, {-35, 5, 65, 105, 65, 55, 15, 5}},
       {K::Lines, {15, 55, 65, 55}},
       {K::Lines, {15, 55, 15, 5}}}},
      {27, {{K::Closed, {10, 10, 50, 10, 60, 20, 60, 55, 10, 55}}}},
      {28, {{K::Closed, {20, 10, 50, 10, 60, 20, 60, 55, 10, 55, 10, 20}}}},
      {29, {{K::Closed, {20, 10, 50, 10, 60, 20, 60, 45, 50, 55, 10, 55, 10, 20}}}},
      {30, {{K::Closed, {20, 10, 50, 10, 60, 20, 60, 45, 50, 55, 20, 55, 10, 45, 10, 20}}}},
      {31, {{K::Bezier, kCurve}}},
      {32, {{K::Arc, {5, 5, 65, 65, 65, 35, 5, 35}}, {K::Lines, {65, 35, 65, 60, 5, 60, 5, 35}}}},
      {33, {{K::Arc, {5, -25, 65, 35, 5, 5, 65, 5}}, {K::Lines, {5, 5, 5, 60, 65, 60, 65, 5}}}},
      {34, {{K::Arc, {5, 5, 65, 65, 65, 35, 35, 5}}, {K::Lines, {35, 5, 5, 5, 5, 60, 65, 60, 65, 35}}}},
      {35, {{K::Arc, {35, -25, 95, 35, 35, 5, 65, 35}},
       {K::Lines, {35, 5, 5, 5, 5, 60, 65, 60, 65, 35}}}},
      {36, {{K::Arc, {35, 5, 65, 35, 65, 20, 50, 5}},
       {K::Arc, {5, 5, 35, 35, 20, 5, 5, 20}},
       {K::Lines, {50, 5, 20, 5}},
       {K::Lines, {5, 20, 5, 60, 65, 60, 65, 20}}}},
      {37, {{K::Arc, {45, -15, 85, 25, 45, 5, 65, 25}},
       {K::Arc, {-15, -15, 25, 25, 5, 25, 25, 5}},
       {K::Lines, {45, 5, 25, 5}},
       {K::Lines, {5, 25, 5, 60}},
       {K::Lines, {65, 25, 65, 60}},
       {K::Lines, {65, 60, 5, 60}}}},
      {38, {{K::Arc, {5, 0, 65, 60, 65, 30, 5, 30}},
       {K::Arc, {5, 40, 25, 60, 5, 50, 15, 60}},
       {K::Arc, {45, 40, 65, 60, 55, 60, 65, 50}},
       {K::Lines, {65, 30, 65, 50}},
       {K::Lines, {5, 30, 5, 50}},
       {K::Lines, {15, 60, 55, 60}}}},
      {39, {{K::Arc, {-15, 40, 25, 80, 25, 60, 5, 40}},
       {K::Arc, {45, 40, 85, 80, 65, 40, 45, 60}},
       {K::Arc, {45, -15, 85, 25, 45, 5, 65, 25}},
       {K::Arc, {-15, -15, 25, 25, 5, 25, 25, 5}},
       {K::Lines, {25, 60, 45, 60}},
       {K::Lines, {5, 40, 5, 25}},
       {K::Lines, {65, 40, 65, 25}},
       {K::Lines, {25, 5, 45, 5}}}},
      {40, {{K::Closed, {20, 10, 50, 10, 50, 20, 60, 20, 60, 45, 50, 45, 50, 55, 20, 55, 20, 45, 10,
                    45, 10, 20, 20, 20}}}},
      {41, {{K::Arc, {5, 20, 35, 50, 35, 35, 5, 35}},
       {K::Lines, {5, 35, 5, 55}},
       {K::Arc, {35, 20, 65, 50, 35, 35, 65, 35}},
       {K::Lines, {65, 35, 65, 15}}}},
      {42, {{K::Bezier, kCurve},
       {K::Arc, {5, 15, 65, 75, 65, 45, 5, 45}},
       {K::Lines, {60, 5, 10, 60}}}},
      {43, {{K::Ellipse, {10, 10, 20, 20}},
       {K::Ellipse, {50, 10, 60, 20}},
       {K::Ellipse, {10, 45, 20, 55}},
       {K::Ellipse, {50, 45, 60, 55}},
       {K::Ellipse, {30, 30, 40, 40}}}},
      {44, {{K::Ellipse, {10, 10, 20, 20}},
       {K::Ellipse, {50, 10, 60, 20}},
       {K::Ellipse, {10, 45, 20, 55}},
       {K::Ellipse, {50, 45, 60, 55}}}},
      {45, {{K::Ellipse, {15, 5, 55, 85}}}},
      {46, {{K::Ellipse, {15, 5, 55, 85}},
       {K::Arc, {5, -25, 65, 35, 5, 5, 65, 5}},
       {K::Lines, {5, 50, 65, 50}}}},
      {47, {{K::Arc, {-45, 5, 65, 115, 65, 60, 10, 5}}, {K::Lines, {10, 5, 10, 60, 65, 60}}}},
      {48, {{K::Arc, {10, -50, 120, 60, 10, 5, 65, 60}}, {K::Lines, {10, 5, 10, 60, 65, 60}}}},
      {49, {{K::Lines, {5, 5, 20, 5}},
       {K::Lines, {50, 5, 65, 5, 65, 60, 5, 60, 5, 5}},
       {K::Arc, {20, -10, 50, 20, 20, 5, 50, 5}}}},
      {50, {{K::Closed, {5, 30, 50, 5, 65, 45, 65, 60, 5, 60}}}},
  };
  for (const TDrawn& d : kPictures)
    if (d.Button == n) return &d.Strokes;
  // A button with no drawn picture falls through to ObjectPicture.
  return nullptr;
}

// A cubic Bézier segment flattened into the polyline (the start point is already in).
void AddCubic(std::vector<TCanvasPoint>& out, const double* p) {
  // Each segment adds 24 points. The start point is already in the list, so the two segments of a
  // curve give 1 + 24 + 24 = 49 points.
  constexpr int kSteps = 24;
  for (int i = 1; i <= kSteps; ++i) {
    // t runs from 1/24 up to exactly 1. At t = 1 the weights become 0, 0, 0, 1, so the last point
    // is the fourth control point p[6], p[7].
    const double t = static_cast<double>(i) / kSteps, u = 1 - t;
    // These are the cubic Bernstein weights; for each t they sum to 1.
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({Half(a * p[0] + b * p[2] + c * p[4] + d * p[6]),
                   Half(a * p[1] + b * p[3] + c * p[5] + d * p[7])});
  }
}

// Every coordinate is scaled before use: even indices by sx and odd ones by sy. Ellipse boxes and
// arc points therefore stretch per axis. With sx = 1.28, an x of 65 gives 83.2 and then 83.
void DrawStrokes(TCanvas& c, const std::vector<TStroke>& strokes, double sx, double sy) {
  for (const TStroke& s : strokes) {
    std::vector<int> v(s.V.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = ScalePixel(s.V[i], i % 2 == 0 ? sx : sy);
    std::vector<TCanvasPoint> points;
    // Points are paired for every kind, but only Lines and Closed draw them.
    for (size_t i = 0; i + 1 < v.size(); i += 2) points.push_back({v[i], v[i + 1]});
    switch (s.Kind) {
      case K::Ellipse:
        c.Ellipse(v[0], v[1], v[2], v[3]);
        break;
      case K::Arc:
        // The canvas turns counter-clockwise with y taken as up; with y down that
        // is clockwise on the screen, so the arc is drawn from its end to its start.
        c.Arc(v[0], v[1], v[2], v[3], v[6], v[7], v[4], v[5]);
        break;
      case K::Closed:
        // Repeating the first point closes the outline, since the canvas call only draws an open
        // polyline.
        points.push_back(points.front());
        c.Polyline(points);
        break;
      case K::Lines:
        c.Polyline(points);
        break;
      case K::Bezier: {
        double p[14];
        // The Bézier is computed from the already scaled integer coordinates.
        for (int i = 0; i < 14; ++i) p[i] = v[i];
        std::vector<TCanvasPoint> curve{{v[0], v[1]}};
        AddCubic(curve, p);
        // The second segment starts at p + 6, the point where the first one ended, so the curve
        // has no gap.
        AddCubic(curve, p + 6);
        c.Polyline(curve);
        break;
      }
    }
  }
}

// Draws a parametric shape: one logical unit per pixel, y up from the button's
// top-left corner, scale 1, no trims and no grinding.
template <class Shape>
void DrawShape(TCanvas& c, int w, int h, Shape& s, double originX, double originY,
               void (*solve)(Shape&), void (*draw)(Shape&)) {
  // The picture's mapping is set per shape, and ResetMapping at the end restores the canvas for
  // the next shape or button.
  SetPreviewMapping(c, w, h, w, h);
  s.OriginX = originX;
  s.OriginY = originY;
  s.Scale = 1.0;
  // A null solve leaves the fields as set; every call shown passes one.
  if (solve) solve(s);
  // The canvas is attached just before drawing, because the draw function paints through s.Canvas.
  s.Canvas = &c;
  draw(s);
  c.ResetMapping();
}

// The pictures of the parametric shapes, by button; false when n has none.
bool ObjectPicture(TCanvas& c, int n, int w, int h) {
  // Sizes and origins are fractions of the button's client width and height. A negative OriginY
  // puts the shape below the top edge, since y grows upward from there.
  switch (n) {
    case 4: {
      TRound_Rectangle r;
      r.Kind = 1;
      r.RectLength = 0.8 * w;
      r.RectWidth = 0.7 * h;
      // The corner radius is 0.3 of the rectangle's width. With h = 65 the width is 45.5 and the
      // radius 13.65.
      r.CornerRadius = 0.3 * 0.7 * h;
      DrawShape(c, w, h, r, 0.1 * w, -0.84 * h, &RoundRectangle_Update, &RoundRectangle_DrawOnCanvas);
      return true;
    }
    case 7:
    case 8: {
      TParallelogram p;
      // Button 8 draws two narrower joined pieces and button 7 a single wider one; Kind differs as
      // well.
      const bool row = n == 8;
      p.Kind = row ? 0 : 1;
      p.Base = (row ? 0.3 : 0.7) * w;
      p.BaseHeight = 0.7 * h;
      p.Offset = 0.2 * h;
      p.JoinCount = row ? 2 : 1;
      p.JoinSpacing = row ? 0.1 * w : 0;
      DrawShape(c, w, h, p, (row ? 0.06 : 0.05) * w, -0.84 * h, &Parallelogram_Solve,
                &Parallelogram_DrawOnCanvas);
      return true;
    }
    case 9:
    case 10: {
      TEchelon e;
      // Button 10 draws two joined, narrower pieces of Kind 1; button 9 draws one wider piece with
      // a left foot.
      const bool row = n == 10;
      e.Kind = row ? 1 : 0;
      e.Horizontal = true;
      e.Vertical = false;
      e.UpperBase = (row ? 0.3 : 0.7) * w;
      e.LowerBase = (row ? 0.5 : 0.85) * w;
      e.Height = 0.8 * h;
      e.LeftFoot = row ? 0 : 0.1 * w;
      e.JoinCount = row ? 2 : 1;
      e.JoinSpacing = row ? 0.07 * w : 0;
      DrawShape(c, w, h, e, (row ? 0.06 : 0.07) * w, -0.9 * h, &Echelon_Solve, &Echelon_DrawOnCanvas);
      return true;
    }
    case 12:
    case 13:
    case 23: {
      TCircle_Pie p;
      p.Kind = 1;
      double ox = 0.1 * w, oy = -0.9 * h;
      // The three pie buttons differ in radius, angle, number of joined pieces and origin; 12 uses
      // the origin set above.
      if (n == 12) {
        p.Radius = 0.84 * w;
        p.PieAngleDeg = 60;
        p.JoinCount = 1;
      } else if (n == 13) {
        p.Rotated = true;
        p.Horizontal = false;
        p.Radius = 0.4 * w;
        p.PieAngleDeg = 120;
        p.JoinCount = 3;
        p.JoinSpacing = 5;
        ox = 0.06 * w;
        oy = -0.95 * h;
      } else {
        p.Radius = 0.8 * w;
        p.PieAngleDeg = 30;
        p.JoinCount = 3;
        p.JoinSpacing = 3;
        ox = 0.05 * w;
        oy = -0.95 * h;
      }
      DrawShape(c, w, h, p, ox, oy, &Pie_Solve, &Pie_DrawOnCanvas);
      return true;
    }
    case 14:
    case 15: {
      Ttriangle t;
      const bool row = n == 15;
      t.Kind = 2;
      t.SideA = (row ? 0.5 : 0.7) * w;
      t.Height = 0.9 * h;
      t.JoinCount = row ? 2 : 1;
      t.JoinSpacing = row ? 0.1 * w : 0;
      DrawShape(c, w, h, t, (row ? 0.06 : 0.15) * w, -0.94 * h, &Triangle_Solve, &Triangle_DrawOnCanvas);
      return true;
    }
    // The two circles are drawn one after the other on the same canvas, each with its own origin
    // and mapping pass.
    case 16: {
      TCircle outer, inner;
      outer.Radius = 0.45 * h;
      inner.Radius = 0.25 * h;
      DrawShape(c, w, h, outer, 0.08 * w, -0.95 * h, &Circle_Update, &Circle_DrawOnCanvas);
      DrawShape(c, w, h, inner, 0.28 * w, -0.75 * h, &Circle_Update, &Circle_DrawOnCanvas);
      return true;
    }
    case 18: {
      TCircle_Loop l;
      l.Radius = 1.2 * h;
      l.InnerRadius = 0.6 * h;
      l.LoopAngle = 48;
      // Its y comes from the client width, as the picture was laid out.
      DrawShape(c, w, h, l, 0.05 * w, -0.7 * w, &CircleLoop_Solve, &CircleLoop_DrawOnCanvas);
      return true;
    }
    case 19: {
      TEchelon q;
      q.Kind = 1;
      q.Horizontal = true;
      q.Vertical = false;
      q.BottomSide = 0.8 * w;
      q.LeftSide = 0.8 * h;
      q.RightSide = 0.6 * w;
      q.TopSide = 0.7 * w;
      q.LeftDiagonal = 0.8 * w;
      // These are the same steps DrawShape takes, spelled out with Quadrangle_Solve and
      // Echelon_DrawPolygon.
      SetPreviewMapping(c, w, h, w, h);
      q.OriginX = 0.05 * w;
      q.OriginY = -0.9 * h;
      q.Scale = 1.0;
      Quadrangle_Solve(q);
      q.Canvas = &c;
      Echelon_DrawPolygon(q);
      c.ResetMapping();
      return true;
    }
    case 20: {
      // No origin, scale or solve is used here: the ellipse is placed directly by its centre.
      TEllipse_Chord e;
      e.CentreX = 0.5 * w;
      e.CentreY = -0.6 * h;
      e.XAxis = w;
      e.YAxis = 0.9 * h;
      // The chord lies a tenth of the Y axis above the centre. With h = 65 that is -39 + 5.85 =
      // -33.15.
      e.ChordLevel = -0.6 * h + 0.1 * 0.9 * h;
      e.ChordTurn = 0;
      SetPreviewMapping(c, w, h, w, h);
      e.Canvas = &c;
      EllipseChord_DrawOnCanvas(e);
      c.ResetMapping();
      return true;
    }
    case 22: {
      TSame_Side p;
      p.SideCount = 6;
      p.AlignBase = true;
      p.CircumRadius = 0.48 * h;
      DrawShape(c, w, h, p, 0.04 * w, -0.91 * h, &SameSide_Solve, &SameSide_DrawOnCanvas);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// n counts from 1. n = 23 gives row 2 and column 2, so its left edge is 2 × ColumnPitch +
// LeftMargin.
TPixelBox TPaletteGeometry::Button(int n) const {
  const int row = (n - 1) / 10, column = (n - 1) % 10;
  return {column * ColumnPitch + LeftMargin, row * RowPitch + TopMargin, ButtonWidth, ButtonHeight};
}

// The sizes follow from the rounded button width. For a 1024-wide desktop the width is 89.6,
// rounded to 90, and f = 90 / 70. That gives a height of 84, a column pitch of 100 and a row pitch
// of 93.
TPaletteGeometry PaletteGeometry(int desktopWidth) {
  TPaletteGeometry g;
  g.ButtonWidth = Half(desktopWidth / 800.0 * 70);
  const double f = g.ButtonWidth / 70.0;
  g.ButtonHeight = Half(f * 65);
  g.ColumnPitch = Half(f * 78);
  g.RowPitch = Half(f * 72);
  return g;
}

// Button 1 has a caption of its own. The others are padded to three digits, so 7 gives "007";
// snprintf truncates to the eight-byte buffer.
std::string PaletteCaption(int n) {
  if (n == 1) return "DXF 001";
  char text[8];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

// Buttons 19 and 39 take smaller fonts; every other button uses 12 points.
int PaletteFontPoints(int n) {
  if (n == 19) return 11;
  if (n == 39) return 8;
  return 12;
}

void PaletteDrawPicture(TCanvas& canvas, int n, double scaleX, double scaleY, int width, int height) {
  // Pen and brush are set here, before either kind of picture is drawn.
  canvas.SetPen({kRed, 2});
  canvas.SetBrush({kWhite, TBrushStyle::Clear});
  // Table pictures scale by scaleX and scaleY; parametric ones size themselves from width and
  // height instead.
  if (const auto* strokes = DrawnPicture(n)) {
    DrawStrokes(canvas, *strokes, scaleX, scaleY);
    return;
  }
  // A button that has neither kind of picture is left undrawn; the return value is not used.
  ObjectPicture(canvas, n, width, height);
}

}  // namespace vetrix
