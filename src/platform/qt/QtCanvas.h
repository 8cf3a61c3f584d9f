#pragma once
// The shape-preview canvas on QPainter: logical units mapped onto the device by
// the isotropic mapping, arcs counter-clockwise in logical coordinates (as y
// grows upwards in the previews, that is counter-clockwise on screen too).
#include <QPainter>

#include "platform/Canvas.h"

namespace vetrix {

class QtCanvas : public TCanvas {
 public:
  // Draws with `painter`, whose device is the clip rectangle.
  explicit QtCanvas(QPainter& painter);

  void SetPen(const TPen& pen) override;
  void SetBrush(const TBrush& brush) override;
  void SetIsotropicMapping(TCanvasPoint windowOrg, TCanvasPoint windowExt, TCanvasPoint viewportOrg,
                           TCanvasPoint viewportExt) override;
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
  enum class TArcClose { Open, Chord, Pie };
  void ArcFigure(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, TArcClose close);
  QPainter& p_;
  QPoint position_;
};

}  // namespace vetrix
