#pragma once
// The drawing canvas (platform/Canvas.h) on a picture: QPainter on a QImage,
// with the isotropic mapping of logical units onto pixels.
#include <QImage>
#include <QTransform>

#include "platform/Canvas.h"

namespace vetrix {

class TImageCanvas : public TCanvas {
 public:
  // A white picture of the size.
  explicit TImageCanvas(QSize size = {1, 1});
  // Gives a new white picture when the size changes; keeps the picture otherwise.
  void Resize(QSize size);
  const QImage& Image() const { return image_; }

  void SetPen(const TPen& pen) override;
  void SetBrush(const TBrush& brush) override;
  void SetIsotropicMapping(TCanvasPoint windowOrg, TCanvasPoint windowExt,
                           TCanvasPoint viewportOrg, TCanvasPoint viewportExt) override;
  void ResetMapping() override;
  void FillClipRect(TColor color) override;
  void MoveTo(TCanvasPoint p) override;
  void LineTo(TCanvasPoint p) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void RoundRect(int x1, int y1, int x2, int y2, int w, int h) override;
  void Polygon(const std::vector<TCanvasPoint>& points) override;
  void Polyline(const std::vector<TCanvasPoint>& points) override;

 private:
  enum class ArcKind { Arc, Chord, Pie };
  void ArcFigure(ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  QImage image_;
  TPen pen_;
  TBrush brush_;
  QTransform map_;       // logical units to pixels
  TCanvasPoint pos_;     // pen position in logical units
};

}  // namespace vetrix
