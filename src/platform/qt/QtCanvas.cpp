/*
 * Draws through a borrowed QPainter on behalf of the shape previews: pen, brush and an isotropic
 * window-to-viewport mapping are set on the painter, and each shape call then draws straight
 * through it with whatever pen and brush are current. MoveTo and LineTo share position_, so LineTo
 * always starts where the last MoveTo or LineTo ended. Arc, Chord and Pie all go through
 * ArcFigure, which turns the two ray points into a start angle and a positive sweep. FillClipRect
 * drops the mapping only for its own fill.
 */
#include "platform/qt/QtCanvas.h"

#include <QPainterPath>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vetrix {

namespace {

QColor ToColor(TColor c) { return QColor(c.R, c.G, c.B); }

// Normalises two opposite corners given in any order: (10, 5, 2, 8) becomes the box from (2, 5) to
// (10, 8).
QRectF Box(int x1, int y1, int x2, int y2) {
  return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

// Angle in degrees of the ray from the box centre through (x, y), counter-clockwise
// in logical coordinates (y taken as growing upwards).
double RayDegrees(const QRectF& box, int x, int y) {
  const QPointF c = box.center();
  // atan2 yields -180 to 180 degrees; for centre (5, 5) and point (5, 10) the result is 90.
  return std::atan2(y - c.y(), x - c.x()) * 180 / std::numbers::pi;
}

QPolygon ToPolygon(const std::vector<TCanvasPoint>& points) {
  QPolygon poly;
  poly.reserve(static_cast<int>(points.size()));
  for (const TCanvasPoint& p : points) poly << QPoint(p.X, p.Y);
  return poly;
}

}  // namespace

// Setting the default pen and brush here means drawing before any SetPen or SetBrush uses TPen{}
// and TBrush{}, not whatever the painter held.
QtCanvas::QtCanvas(QPainter& painter) : p_(painter) {
  p_.setRenderHint(QPainter::Antialiasing, false);
  SetPen({});
  SetBrush({});
}

void QtCanvas::SetPen(const TPen& pen) {
  QPen q(ToColor(pen.Color));
  // A pen of one unit or less is one device pixel wide whatever the mapping.
  if (pen.Width <= 1) {
    q.setCosmetic(true);
    q.setWidth(1);
  } else {
    q.setWidth(pen.Width);
  }
  p_.setPen(q);
}

void QtCanvas::SetBrush(const TBrush& brush) {
  p_.setBrush(brush.Style == TBrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(ToColor(brush.Color)));
}

void QtCanvas::SetIsotropicMapping(TCanvasPoint windowOrg, TCanvasPoint windowExt, TCanvasPoint viewportOrg,
                                   TCanvasPoint viewportExt) {
  // A zero window extent would divide by zero, so the current transform is left as it is.
  if (windowExt.X == 0 || windowExt.Y == 0) return;
  // One scale on both axes, the smaller of the two, each axis keeping its sign.
  const double sx = static_cast<double>(viewportExt.X) / windowExt.X;
  const double sy = static_cast<double>(viewportExt.Y) / windowExt.Y;
  const double s = std::min(std::fabs(sx), std::fabs(sy));
  // Example: window 100 x 100 into viewport 200 x -300 gives sx = 2, sy = -3, s = 2, so ax = 2 and
  // ay = -2: no distortion, y still flipped.
  const double ax = sx < 0 ? -s : s, ay = sy < 0 ? -s : s;
  // A window point maps to viewportOrg + (point - windowOrg) x a, so windowOrg lands exactly on
  // viewportOrg.
  p_.setTransform(QTransform(ax, 0, 0, ay, viewportOrg.X - windowOrg.X * ax, viewportOrg.Y - windowOrg.Y * ay));
}

void QtCanvas::ResetMapping() { p_.resetTransform(); }

void QtCanvas::FillClipRect(TColor color) {
  p_.save();
  // Resetting makes the fill cover device pixels rather than logical units; save and restore put
  // the mapping back afterwards.
  p_.resetTransform();
  const QRect all = p_.hasClipping() ? p_.clipBoundingRect().toAlignedRect()
                                     : QRect(0, 0, p_.device()->width(), p_.device()->height());
  p_.fillRect(all, ToColor(color));
  p_.restore();
}

void QtCanvas::MoveTo(TCanvasPoint p) { position_ = QPoint(p.X, p.Y); }

void QtCanvas::LineTo(TCanvasPoint p) {
  const QPoint to(p.X, p.Y);
  p_.drawLine(position_, to);
  position_ = to;
}

void QtCanvas::Ellipse(int x1, int y1, int x2, int y2) { p_.drawEllipse(Box(x1, y1, x2, y2)); }

void QtCanvas::ArcFigure(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, TArcClose close) {
  const QRectF box = Box(x1, y1, x2, y2);
  const double start = RayDegrees(box, x3, y3);
  // Example: start ray at 0 degrees, end ray at -90 gives sweep -90, raised to 270, so the arc
  // runs counter-clockwise the long way round.
  double sweep = RayDegrees(box, x4, y4) - start;
  while (sweep <= 0) sweep += 360;  // equal rays: the whole turn
  // Qt's arc angles run the other way round in these coordinates: negate them.
  QPainterPath path;
  if (close == TArcClose::Pie) {
    path.moveTo(box.center());
    // arcTo joins the centre to the arc's start with a line, and closing returns to the centre,
    // giving the two radii.
    path.arcTo(box, -start, -sweep);
    path.closeSubpath();
  } else {
    // arcMoveTo puts the current point on the arc's start without drawing, so Arc and Chord begin
    // on the ellipse itself.
    path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -sweep);
    if (close == TArcClose::Chord) path.closeSubpath();
  }
  // An open arc is never filled: the brush is cleared only for this path.
  if (close == TArcClose::Open) {
    p_.save();
    p_.setBrush(Qt::NoBrush);
    p_.drawPath(path);
    p_.restore();
  } else {
    p_.drawPath(path);
  }
}

void QtCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcFigure(x1, y1, x2, y2, x3, y3, x4, y4, TArcClose::Open);
}
void QtCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcFigure(x1, y1, x2, y2, x3, y3, x4, y4, TArcClose::Chord);
}
void QtCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcFigure(x1, y1, x2, y2, x3, y3, x4, y4, TArcClose::Pie);
}

void QtCanvas::Rectangle(int x1, int y1, int x2, int y2) { p_.drawRect(Box(x1, y1, x2, y2)); }

void QtCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  // drawRoundedRect takes corner radii, so the corner width and height are halved.
  p_.drawRoundedRect(Box(x1, y1, x2, y2), w / 2.0, h / 2.0);
}

void QtCanvas::Polygon(const std::vector<TCanvasPoint>& points) { p_.drawPolygon(ToPolygon(points)); }

void QtCanvas::Polyline(const std::vector<TCanvasPoint>& points) { p_.drawPolyline(ToPolygon(points)); }

}  // namespace vetrix
