/*
 * Keeps the page's shapes in a list, numbered by their position, and draws them onto any canvas on
 * request. Page size is held in millimetres and turned into 96 dpi page pixels. Each change to the
 * list raises the revision counter. Replay maps each stored point through ToCanvas, which flips Y
 * in Mode1. It turns each three-point arc into a box and angles with ArcThroughPoints, and falls
 * back to a polyline when the points lie on one line.
 */
#include "platform/PageDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vetrix {

namespace {
constexpr double kMmPerInch = 25.4;

// An angle brought into [0, 360).
double NormaliseDegrees(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  // For example, fmod(-1e-9, 360) plus 360 gives a value just under 360, which would otherwise be
  // taken as an almost full turn; it becomes 0 instead.
  if (a > 360.0 - 1e-6) a = 0;  // rounding just below a full turn
  return a;
}
}  // namespace

// Millimetres to page pixels: an A4 width of 210 mm gives 210 × 96 / 25.4 ≈ 793.7 pixels.
double TPageDrawing::WidthPixels() const { return PageWidth * PagePixelsPerInch / kMmPerInch; }
double TPageDrawing::HeightPixels() const { return PageHeight * PagePixelsPerInch / kMmPerInch; }
int TPageDrawing::ControlWidth() const {
  // At Zoom 1.5 the A4 width gives 1190.55, which rounds to 1191 whole pixels.
  return static_cast<int>(std::nearbyint(Zoom * WidthPixels()));
}
int TPageDrawing::ControlHeight() const {
  return static_cast<int>(std::nearbyint(Zoom * HeightPixels()));
}

void TPageDrawing::Clear() {
  shapes_.clear();
  ++revision_;
}

int TPageDrawing::Add(TDrawingShape shape) {
  // The id is the position in the list plus one, which lets FindShape index the list directly;
  // this holds because shapes are only ever removed all at once, by Clear.
  shape.Id = static_cast<int>(shapes_.size()) + 1;
  shapes_.push_back(std::move(shape));
  ++revision_;
  return shapes_.back().Id;
}

int TPageDrawing::AddText(const std::string& text, const TPageFont& font, TPagePoint corner,
                          double width, double height, double angle,
                          const TPageTextStyle& style) {
  TDrawingShape s;
  s.Kind = TDrawingShapeKind::Text;
  s.Points = {corner};
  s.Font = font;
  s.Text = text;
  s.BoxWidth = width;
  s.BoxHeight = height;
  s.Angle = angle;
  s.TextStyle = style;
  return Add(std::move(s));
}

int TPageDrawing::AddLine(TPagePoint from, TPagePoint to, const TPagePen& pen) {
  TDrawingShape s;
  s.Kind = TDrawingShapeKind::Line;
  s.Points = {from, to};
  s.Pen = pen;
  return Add(std::move(s));
}

int TPageDrawing::AddRectangle(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                               const TPageBrush& brush) {
  TDrawingShape s;
  s.Kind = TDrawingShapeKind::Rectangle;
  s.Points = {corner1, corner2};
  s.Pen = pen;
  s.Brush = brush;
  return Add(std::move(s));
}

int TPageDrawing::AddEllipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                             const TPageBrush& brush) {
  TDrawingShape s;
  s.Kind = TDrawingShapeKind::Ellipse;
  s.Points = {corner1, corner2};
  s.Pen = pen;
  s.Brush = brush;
  return Add(std::move(s));
}

int TPageDrawing::AddArc(TPagePoint start, TPagePoint end, TPagePoint middle,
                         const TPagePen& pen) {
  TDrawingShape s;
  s.Kind = TDrawingShapeKind::Arc;
  s.Points = {start, end, middle};
  s.Pen = pen;
  return Add(std::move(s));
}

TDrawingShape* TPageDrawing::FindShape(int id) {
  // Id 0, a negative id or one past the end gives nullptr. A later Add may reallocate the vector,
  // which leaves the returned pointer dangling.
  if (id < 1 || id > static_cast<int>(shapes_.size())) return nullptr;
  return &shapes_[static_cast<size_t>(id - 1)];
}

TPagePoint TPageDrawing::ToCanvas(TPagePoint p) const {
  // In Mode1, Y counts up from the foot: on an A4 page (about 1122.5 pixels high), y = 100 lands
  // at canvas y ≈ 1022.5.
  if (XYMode == TXYMode::Mode1) p.Y = HeightPixels() - p.Y;
  return p;
}

bool ArcThroughPoints(TPagePoint start, TPagePoint middle, TPagePoint end, TArcGeometry& arc) {
  // Work with Y up so that atan2 gives counter-clockwise angles as seen on the page.
  const double ax = start.X, ay = -start.Y;
  const double bx = middle.X, by = -middle.Y;
  const double cx = end.X, cy = -end.Y;
  // Twice the signed area of the triangle the three points make; it is zero when they lie on one
  // line.
  const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  const double scale = std::max({std::abs(ax - bx), std::abs(ay - by), std::abs(cx - bx),
                                 std::abs(cy - by), 1e-12});
  // The test is relative to the points' spread, so it does not depend on the size of the
  // coordinates; the 1e-12 floor keeps scale above zero when all three points coincide.
  if (std::abs(d) < 1e-9 * scale * scale) return false;
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
  const double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
  const double r = std::hypot(ax - ux, ay - uy);
  constexpr double deg = 180.0 / std::numbers::pi;
  const double a1 = std::atan2(ay - uy, ax - ux) * deg;
  const double am = std::atan2(by - uy, bx - ux) * deg;
  const double a3 = std::atan2(cy - uy, cx - ux) * deg;
  // Sweep goes counter-clockwise from start to end. With start at 0°, end at 90° and middle at
  // 180°, toMiddle (180) exceeds the sweep (90), so the sweep becomes -270 and runs clockwise
  // through the middle point.
  double sweep = NormaliseDegrees(a3 - a1);
  const double toMiddle = NormaliseDegrees(am - a1);
  if (sweep == 0) {
    sweep = 360;  // start and end meet: the whole circle
  } else if (toMiddle > sweep) {
    sweep -= 360;  // the middle point lies the other way round
  }
  // Y is negated back to the canvas frame.
  arc.Centre = {ux, -uy};
  arc.Radius = r;
  arc.Corner1 = {ux - r, -uy - r};
  arc.Corner2 = {ux + r, -uy + r};
  arc.StartAngle = NormaliseDegrees(a1);
  arc.SweepAngle = sweep;
  return true;
}

void TPageDrawing::Replay(TPageCanvas& canvas) const {
  canvas.BeginPage(WidthPixels(), HeightPixels());
  for (const TDrawingShape& s : shapes_) {
    switch (s.Kind) {
      case TDrawingShapeKind::Text:
        if (!s.Points.empty())
          canvas.Text(s.Text, s.Font, ToCanvas(s.Points[0]), s.BoxWidth, s.BoxHeight, s.Angle,
                      s.TextStyle);
        break;
      case TDrawingShapeKind::Line:
        if (s.Points.size() >= 2) canvas.Line(ToCanvas(s.Points[0]), ToCanvas(s.Points[1]), s.Pen);
        break;
      case TDrawingShapeKind::Rectangle:
        if (s.Points.size() >= 2)
          canvas.Rectangle(ToCanvas(s.Points[0]), ToCanvas(s.Points[1]), s.Pen, s.Brush);
        break;
      case TDrawingShapeKind::Ellipse:
        if (s.Points.size() >= 2)
          canvas.Ellipse(ToCanvas(s.Points[0]), ToCanvas(s.Points[1]), s.Pen, s.Brush);
        break;
      case TDrawingShapeKind::Arc: {
        if (s.Points.size() < 3) break;
        // The points are mapped to the canvas before the circle is fitted, so the angles and the
        // sweep sign are in the frame the canvas draws in.
        const TPagePoint a = ToCanvas(s.Points[0]), e = ToCanvas(s.Points[1]),
                         m = ToCanvas(s.Points[2]);
        TArcGeometry g;
        if (ArcThroughPoints(a, m, e, g))
          canvas.Arc(g.Corner1, g.Corner2, g.StartAngle, g.SweepAngle, s.Pen);
        else
          canvas.Polyline({a, m, e}, s.Pen);  // no circle through three points on a line
        break;
      }
    }
  }
  canvas.EndPage();
}

}  // namespace vetrix
