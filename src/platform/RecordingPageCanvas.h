#pragma once
// A canvas that only records what it is asked to draw, for tests: the order of
// the calls, their geometry and their pens, brushes and fonts.
#include <string>
#include <vector>

#include "platform/PageCanvas.h"

namespace vetrix {

class TRecordingPageCanvas : public TPageCanvas {
 public:
  // One call.
  struct Call {
    std::string Op;                  // "begin", "end", "text", "line", "polyline", "polygon",
                                     // "rectangle", "ellipse", "arc"
    std::vector<TPagePoint> Points;  // corners, ends or vertices, as given
    TPagePen Pen;
    TPageBrush Brush;
    TPageFont Font;
    std::string Text;
    double Width = 0;                // page or text box size
    double Height = 0;
    double Angle = 0;                // text rotation or arc start
    double Sweep = 0;                // arc sweep
    TPageTextStyle Style;
  };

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

  // The operation names in call order, blank-separated ("begin rectangle text ... end").
  std::string Ops() const;
  // The calls with that operation name.
  std::vector<Call> Of(const std::string& op) const;

  std::vector<Call> calls;           // every call, in order
};

}  // namespace vetrix
