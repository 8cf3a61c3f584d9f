/*
 * Implements the canvas drawing calls on an RGB32 QImage. Each drawing call builds a short-lived
 * Painter that applies the current mapping, pen and brush, and the painter ends when the call
 * returns. Only the picture, pen, brush, mapping and pen position persist between calls. Arcs,
 * chords and pies have their box and angles worked out in device pixels first and are then painted
 * without the mapping.
 */
#include "platform/qt/ImageCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vetrix {

namespace {
QColor ToColor(TColor c) { return QColor(c.R, c.G, c.B); }

// A painter on the picture with the canvas's mapping, pen and brush. Pens of
// width 1 or less are hairlines whatever the scale.
class Painter {
 public:
  Painter(QImage& image, const QTransform& map, const TPen& pen, const TBrush& brush)
      : p_(&image) {
    p_.setTransform(map);
    QPen qpen(ToColor(pen.Color));
    // A width of 1 or less becomes a one-pixel cosmetic pen whatever the mapping's scale; wider
    // pens scale with the mapping.
    if (pen.Width <= 1) {
      qpen.setCosmetic(true);
      qpen.setWidth(1);
    } else {
      qpen.setWidthF(pen.Width);
    }
    p_.setPen(qpen);
    // Any style other than Clear fills solid in the brush colour.
    p_.setBrush(brush.Style == TBrushStyle::Clear ? QBrush(Qt::NoBrush)
                                                  : QBrush(ToColor(brush.Color)));
  }
  QPainter* operator->() { return &p_; }

 private:
  QPainter p_;
};

QRectF Box(int x1, int y1, int x2, int y2) {
  // The corners are put in order, so either corner may come first: (10,5,2,8) gives the box from
  // (2,5) to (10,8).
  return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}
}  // namespace

TImageCanvas::TImageCanvas(QSize size) { Resize(size); }

void TImageCanvas::Resize(QSize size) {
  // A zero or negative size becomes at least 1 pixel. An unchanged size keeps the current drawing.
  size = size.expandedTo({1, 1});
  if (!image_.isNull() && image_.size() == size) return;
  image_ = QImage(size, QImage::Format_RGB32);
  image_.fill(Qt::white);
}

void TImageCanvas::SetPen(const TPen& pen) { pen_ = pen; }
void TImageCanvas::SetBrush(const TBrush& brush) { brush_ = brush; }

void TImageCanvas::SetIsotropicMapping(TCanvasPoint wo, TCanvasPoint we, TCanvasPoint vo,
                                       TCanvasPoint ve) {
  // A zero window extent would divide by zero, so the identity mapping is used instead.
  if (we.X == 0 || we.Y == 0) {
    ResetMapping();
    return;
  }
  // One scale for both axes, the smaller one; each axis keeps its direction.
  const double sx = static_cast<double>(ve.X) / we.X, sy = static_cast<double>(ve.Y) / we.Y;
  // Example: window extent (100,100) and viewport extent (400,-200) give sx=4 and sy=-2, so s=2,
  // fx=2 and fy=-2. The offsets then map the window origin onto the viewport origin.
  const double s = std::min(std::abs(sx), std::abs(sy));
  const double fx = sx < 0 ? -s : s, fy = sy < 0 ? -s : s;
  map_ = QTransform(fx, 0, 0, fy, vo.X - wo.X * fx, vo.Y - wo.Y * fy);
}

void TImageCanvas::ResetMapping() { map_ = QTransform(); }

void TImageCanvas::FillClipRect(TColor color) { image_.fill(ToColor(color)); }

void TImageCanvas::MoveTo(TCanvasPoint p) { pos_ = p; }

void TImageCanvas::LineTo(TCanvasPoint p) {
  // Draws from the stored pen position and then moves that position to p; MoveTo moves it without
  // drawing.
  Painter(image_, map_, pen_, brush_)->drawLine(QPointF(pos_.X, pos_.Y), QPointF(p.X, p.Y));
  pos_ = p;
}

void TImageCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Painter(image_, map_, pen_, brush_)->drawEllipse(Box(x1, y1, x2, y2));
}

void TImageCanvas::ArcFigure(ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3,
                             int x4, int y4) {
  const QRectF box = Box(x1, y1, x2, y2);
  const QPointF c = box.center();
  // Angles of the two rays as they are seen on the picture, measured on the
  // device. A mapping that turns Y upward shows the logical counter-clockwise
  // direction (with Y up) as counter-clockwise on the picture too, so the
  // figure always runs counter-clockwise on the device from ray 3 to ray 4.
  const QPointF d3 = map_.map(QPointF(x3, y3)) - map_.map(c);
  const QPointF d4 = map_.map(QPointF(x4, y4)) - map_.map(c);
  // The negated y turns device y-down into angles counter-clockwise from three o'clock, in
  // degrees, which is the convention QPainter's arc calls use.
  const double a3 = std::atan2(-d3.y(), d3.x()) * 180 / std::numbers::pi;
  const double a4 = std::atan2(-d4.y(), d4.x()) * 180 / std::numbers::pi;
  // The sweep is brought into (0, 360]: a3=350 and a4=10 give -340, which becomes 20. Equal rays
  // give a full 360.
  double sweep = a4 - a3;
  while (sweep <= 0) sweep += 360;
  while (sweep > 360) sweep -= 360;
  // The box and angles are already in device pixels, so painting through map_ would map them
  // twice.
  Painter p(image_, QTransform(), pen_, brush_);
  const QRectF dbox = map_.mapRect(box);
  // QPainter takes sixteenths of a degree, so 90 degrees becomes 1440.
  const int start = static_cast<int>(std::lround(a3 * 16)), span = static_cast<int>(std::lround(sweep * 16));
  switch (kind) {
    case ArcKind::Arc: p->drawArc(dbox, start, span); break;
    case ArcKind::Chord: p->drawChord(dbox, start, span); break;
    case ArcKind::Pie: p->drawPie(dbox, start, span); break;
  }
}

void TImageCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcFigure(ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TImageCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcFigure(ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TImageCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcFigure(ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TImageCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Painter(image_, map_, pen_, brush_)->drawRect(Box(x1, y1, x2, y2));
}

void TImageCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  // QPainter's radii are half of the corner ellipse's width and height.
  Painter(image_, map_, pen_, brush_)->drawRoundedRect(Box(x1, y1, x2, y2), w / 2.0, h / 2.0);
}

void TImageCanvas::Polygon(const std::vector<TCanvasPoint>& points) {
  QPolygonF poly;
  for (const auto& p : points) poly << QPointF(p.X, p.Y);
  // drawPolygon closes the shape and fills it with the brush. drawPolyline below leaves the shape
  // open and unfilled.
  Painter(image_, map_, pen_, brush_)->drawPolygon(poly);
}

void TImageCanvas::Polyline(const std::vector<TCanvasPoint>& points) {
  QPolygonF poly;
  for (const auto& p : points) poly << QPointF(p.X, p.Y);
  Painter(image_, map_, pen_, brush_)->drawPolyline(poly);
}

}  // namespace vetrix
