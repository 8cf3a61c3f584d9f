#pragma once
// The page canvas on QPainter: one drawing path for the screen, images, the
// printer and PDF files.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/PageCanvas.h"
#include "platform/PageDrawing.h"

class QPrinter;

namespace vetrix {

class QtPageCanvas : public TPageCanvas {
 public:
  // Draws with `painter`; page pixels are multiplied by `scale` and moved by
  // `offset` (device pixels). With `fillBackground` each page starts white.
  QtPageCanvas(QPainter& painter, double scale, QPointF offset = {}, bool fillBackground = true);

  void BeginPage(double width, double height) override;
  void EndPage() override;
  void Text(const std::string& text, const TPageFont& font, TPagePoint corner, double width,
            double height, double angle, const TPageTextStyle& style) override;
  void Line(TPagePoint from, TPagePoint to, const TPagePen& pen) override;
  void Polyline(const std::vector<TPagePoint>& points, const TPagePen& pen) override;
  void Polygon(const std::vector<TPagePoint>& points, const TPagePen& pen,
               const TPageBrush& brush) override;
  void Rectangle(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                 const TPageBrush& brush) override;
  void Ellipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
               const TPageBrush& brush) override;
  void Arc(TPagePoint corner1, TPagePoint corner2, double startAngle, double sweepAngle,
           const TPagePen& pen) override;

 private:
  void Use(const TPagePen& pen, const TPageBrush& brush);
  QPainter& p_;
  double scale_;
  QPointF offset_;
  bool fill_;
};

// Qt values of our page types.
QColor ToQColor(TPageColor c);
QPen ToQPen(const TPagePen& pen);
QBrush ToQBrush(const TPageBrush& brush);
// The font at `size` points drawn on a device of `deviceDpiY` whose page pixels
// are scaled by the painter; Chinese faces fall back to an installed CJK face.
QFont ToQFont(const TPageFont& font, int deviceDpiY);

// The drawing as an image, `scale` device pixels per page pixel, white page.
QImage RenderDrawingImage(const TPageDrawing& drawing, double scale = 1.0);

// Prints drawings, one printer page each, onto a printer that is already set up
// (file name, page range): full page, no border, page pixels scaled to the
// printer's resolution. False when the printer could not be started.
bool PrintDrawings(QPrinter& printer, const std::vector<const TPageDrawing*>& drawings);

// A widget that shows a page drawing at its zoom (the view control of the page
// panel): its size follows the drawing, its painting replays it.
class QtPageView : public QWidget {
 public:
  explicit QtPageView(QWidget* parent = nullptr);
  // The drawing shown; not owned, may be nullptr.
  void SetDrawing(const TPageDrawing* drawing);
  const TPageDrawing* Drawing() const { return drawing_; }
  // Takes the size and place of the drawing's zoom, Top and Left, and repaints.
  void SyncToDrawing();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TPageDrawing* drawing_ = nullptr;
};

}  // namespace vetrix
