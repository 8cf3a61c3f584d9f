/*
 * Replays page drawings through QPainter for widgets, images and printers. A QtPageCanvas wraps a
 * borrowed painter: BeginPage saves its state and applies offset then scale, so page-pixel
 * coordinates land on device pixels, and EndPage restores that state, so the two calls must pair.
 * Each shape call sets its own pen, and its brush where it fills, from the page types through
 * ToQPen, ToQBrush and ToQFont. RenderDrawingImage, PrintDrawings and QtPageView each build a
 * canvas on their own painter and hand it to the drawing's Replay.
 */
#include "platform/qt/QtPageCanvas.h"

#include <QPrinter>
#include <QStringList>
#include <cmath>

namespace vetrix {

namespace {

QPointF Q(TPagePoint p) { return {p.X, p.Y}; }

// normalized swaps corners as needed, so width and height are non-negative whichever corner comes
// first.
QRectF Box(TPagePoint a, TPagePoint b) { return QRectF(Q(a), Q(b)).normalized(); }

Qt::PenStyle QtPenStyle(TPagePenStyle s) {
  switch (s) {
    case TPagePenStyle::Solid: return Qt::SolidLine;
    case TPagePenStyle::Dash: return Qt::DashLine;
    case TPagePenStyle::Dot: return Qt::DotLine;
    case TPagePenStyle::DashDot: return Qt::DashDotLine;
    case TPagePenStyle::DashDotDot: return Qt::DashDotDotLine;
    case TPagePenStyle::Clear: return Qt::NoPen;
  }
  // Reached only for a value outside the enum, which falls back to a solid line.
  return Qt::SolidLine;
}

}  // namespace

QColor ToQColor(TPageColor c) { return QColor(c.R, c.G, c.B); }

QPen ToQPen(const TPagePen& pen) {
  QPen q(ToQColor(pen.Color));
  // Widths under one page pixel become one page pixel, which the painter's scale then widens like
  // any other width.
  q.setWidthF(pen.Width < 1 ? 1.0 : pen.Width);
  q.setStyle(QtPenStyle(pen.Style));
  // Flat caps stop a line exactly at its end points; miter joins keep rectangle corners square.
  q.setCapStyle(Qt::FlatCap);
  q.setJoinStyle(Qt::MiterJoin);
  return q;
}

QBrush ToQBrush(const TPageBrush& brush) {
  if (brush.Style == TPageBrushStyle::Clear) return Qt::NoBrush;
  return QBrush(ToQColor(brush.Color));
}

QFont ToQFont(const TPageFont& font, int deviceDpiY) {
  QFont f;
  // WenQuanYi before the Noto faces: the PDF writer maps a glyph back to the
  // lowest character that uses it, and the Noto faces share their ideographs'
  // glyphs with the Kangxi radicals, so a printed 户 would read back as a radical.
  f.setFamilies(QStringList{QString::fromStdString(font.Name), QStringLiteral("WenQuanYi Zen Hei"),
                            QStringLiteral("Noto Serif CJK SC"),
                            QStringLiteral("Noto Sans CJK SC")});
  // Text height in page pixels is size x 96 / 72; the painter's scale does the rest.
  const int dpi = deviceDpiY > 0 ? deviceDpiY : 96;
  // Example at 300 dpi: size 10 is set as 10 x PagePixelsPerInch / 300 points, which Qt turns back
  // into 10 x PagePixelsPerInch / 72 device units whatever the device; zero or negative sizes are
  // held at 0.1.
  f.setPointSizeF(std::max(0.1, font.Size * PagePixelsPerInch / dpi));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  // Page texts are Latin, digits and ideographs, none of which needs shaping.
  // Shaped runs can pick glyph variants (the CJK faces do so for digits after
  // letters) that the PDF writer cannot map back to characters, so printed
  // order numbers lost their digits to text search and copying.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

QtPageCanvas::QtPageCanvas(QPainter& painter, double scale, QPointF offset, bool fillBackground)
    : p_(painter), scale_(scale), offset_(offset), fill_(fillBackground) {}

void QtPageCanvas::BeginPage(double width, double height) {
  // This save pairs with the restore in EndPage. Translating before scaling keeps the offset in
  // device pixels while later coordinates are page pixels.
  p_.save();
  p_.translate(offset_);
  p_.scale(scale_, scale_);
  p_.setRenderHint(QPainter::Antialiasing, true);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  // With fill_ false, as when printing, the paper is left as it is.
  if (fill_) p_.fillRect(QRectF(0, 0, width, height), Qt::white);
}

void QtPageCanvas::EndPage() { p_.restore(); }

void QtPageCanvas::Use(const TPagePen& pen, const TPageBrush& brush) {
  p_.setPen(ToQPen(pen));
  p_.setBrush(ToQBrush(brush));
}

void QtPageCanvas::Text(const std::string& text, const TPageFont& font, TPagePoint corner,
                        double width, double height, double angle,
                        const TPageTextStyle& style) {
  // Font, pen and rotation stay local to this text, so later shapes are unaffected.
  p_.save();
  p_.setFont(ToQFont(font, p_.device() ? p_.device()->logicalDpiY() : 96));
  p_.setPen(ToQColor(font.Color));
  // The corner becomes the origin, so the rotation turns the text box about its top-left corner.
  p_.translate(Q(corner));
  if (angle != 0) p_.rotate(-angle);  // Qt turns clockwise on a Y-down device
  int flags = 0;
  switch (style.HAlign) {
    case TTextHAlign::Left: flags |= Qt::AlignLeft; break;
    case TTextHAlign::Centre: flags |= Qt::AlignHCenter; break;
    case TTextHAlign::Right: flags |= Qt::AlignRight; break;
  }
  switch (style.VAlign) {
    case TTextVAlign::Top: flags |= Qt::AlignTop; break;
    case TTextVAlign::Centre: flags |= Qt::AlignVCenter; break;
    case TTextVAlign::Bottom: flags |= Qt::AlignBottom; break;
  }
  if (style.WordWrap) flags |= Qt::TextWordWrap;
  // The text is laid out inside the width x height box, placed within it by the alignment flags.
  p_.drawText(QRectF(0, 0, width, height), flags, QString::fromStdString(text));
  p_.restore();
}

void QtPageCanvas::Line(TPagePoint from, TPagePoint to, const TPagePen& pen) {
  p_.setPen(ToQPen(pen));
  p_.drawLine(Q(from), Q(to));
}

void QtPageCanvas::Polyline(const std::vector<TPagePoint>& points, const TPagePen& pen) {
  // Fewer than two points draws nothing; the same holds for Polygon.
  if (points.size() < 2) return;
  QPolygonF poly;
  for (const TPagePoint& pt : points) poly << Q(pt);
  p_.setPen(ToQPen(pen));
  p_.drawPolyline(poly);
}

void QtPageCanvas::Polygon(const std::vector<TPagePoint>& points, const TPagePen& pen,
                           const TPageBrush& brush) {
  if (points.size() < 2) return;
  QPolygonF poly;
  for (const TPagePoint& pt : points) poly << Q(pt);
  Use(pen, brush);
  p_.drawPolygon(poly);
}

void QtPageCanvas::Rectangle(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                             const TPageBrush& brush) {
  Use(pen, brush);
  p_.drawRect(Box(corner1, corner2));
}

void QtPageCanvas::Ellipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                           const TPageBrush& brush) {
  Use(pen, brush);
  p_.drawEllipse(Box(corner1, corner2));
}

void QtPageCanvas::Arc(TPagePoint corner1, TPagePoint corner2, double startAngle,
                       double sweepAngle, const TPagePen& pen) {
  p_.setPen(ToQPen(pen));
  p_.setBrush(Qt::NoBrush);
  // drawArc takes sixteenths of a degree: 90.5 becomes 1448.
  p_.drawArc(Box(corner1, corner2), static_cast<int>(std::lround(startAngle * 16)),
             static_cast<int>(std::lround(sweepAngle * 16)));
}

QImage RenderDrawingImage(const TPageDrawing& drawing, double scale) {
  // Rounding up keeps a partial pixel: 100.4 page pixels at scale 2 gives 201.
  const int w = static_cast<int>(std::ceil(drawing.WidthPixels() * scale));
  const int h = static_cast<int>(std::ceil(drawing.HeightPixels() * scale));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // The image records its resolution: PagePixelsPerInch x scale dots per inch, divided by 0.0254
  // metres per inch.
  image.setDotsPerMeterX(static_cast<int>(std::lround(PagePixelsPerInch * scale / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(PagePixelsPerInch * scale / 0.0254)));
  image.fill(Qt::white);
  QPainter painter(&image);
  QtPageCanvas canvas(painter, scale);
  drawing.Replay(canvas);
  // Painting is finished before the image is returned.
  painter.end();
  return image;
}

bool PrintDrawings(QPrinter& printer, const std::vector<const TPageDrawing*>& drawings) {
  // Nothing to print counts as success without starting the printer.
  if (drawings.empty()) return true;
  // Full page puts the origin at the paper's corner rather than the printable area's.
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const double scale = printer.resolution() / PagePixelsPerInch;
  bool first = true;
  for (const TPageDrawing* d : drawings) {
    if (!d) continue;
    // A new page comes before every drawing but the first; if it fails the painter is ended and
    // false returned.
    if (!first && !printer.newPage()) {
      painter.end();
      return false;
    }
    first = false;
    QtPageCanvas canvas(painter, scale, {}, false);
    d->Replay(canvas);
  }
  return painter.end();
}

QtPageView::QtPageView(QWidget* parent) : QWidget(parent) {
  // paintEvent covers the whole widget with white itself, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void QtPageView::SetDrawing(const TPageDrawing* drawing) {
  drawing_ = drawing;
  SyncToDrawing();
}

void QtPageView::SyncToDrawing() {
  if (drawing_) setGeometry(drawing_->Left, drawing_->Top, drawing_->ControlWidth(),
                            drawing_->ControlHeight());
  update();
}

void QtPageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!drawing_) return;
  // The drawing's Zoom is the scale from page pixels to widget pixels.
  QtPageCanvas canvas(painter, drawing_->Zoom);
  drawing_->Replay(canvas);
}

}  // namespace vetrix
