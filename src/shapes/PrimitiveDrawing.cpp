/*
 * Draws previews of the ground circle and ellipse on the shape's canvas. Each point is offset by
 * the shape's origin, multiplied by Scale and turned into whole pixels. A shape without a canvas
 * draws nothing.
 */
#include "shapes/PrimitiveDrawing.h"

#include <cmath>
#include <vector>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {
// Rounds half to even through RoundHalfEven, so 2.5 becomes 2 and 3.5 becomes 4.
int Round(double v) { return static_cast<int>(RoundHalfEven(v)); }
}  // namespace

void Circle_DrawOnCanvas(TCircle& c) {
  if (!c.Canvas) return;
  const double R = c.TotalRadius, s = c.Scale;
  const double cx = c.OriginX + c.TotalCentreX, cy = c.OriginY + c.TotalCentreY;
  c.Canvas->SetBrush({kWhite, TBrushStyle::Clear});
  // The ellipse call takes the bounding square of the ground circle, so a radius of 10 around (50,
  // 50) at scale 2 gives 80, 80, 120, 120.
  c.Canvas->Ellipse(Round((cx - R) * s), Round((cy - R) * s), Round((cx + R) * s),
                    Round((cy + R) * s));
}

void Ellipse_DrawOnCanvas(TEllipse& e) {
  if (!e.Canvas) return;
  const double s = e.Scale;
  // The ellipse stands in the middle of its extent, inside the break-off edges.
  const double cx = e.OriginX + e.TrimLeft + e.Length / 2;
  const double cy = e.OriginY + e.TrimBottom + e.Width / 2;
  const double a = e.TotalXAxis / 2, b = e.TotalYAxis / 2;
  if (std::abs(e.Rotation) < 0.0001) {
    // A turned placement exchanges the half axes, so the long axis runs along y.
    const double ax = e.Vertical ? b : a, ay = e.Vertical ? a : b;
    e.Canvas->SetBrush({kWhite, TBrushStyle::Clear});
    e.Canvas->Ellipse(Round((cx - ax) * s), Round((cy - ay) * s), Round((cx + ax) * s),
                      Round((cy + ay) * s));
    return;
  }
  const double turn = DegToRad(e.Rotation);
  std::vector<TCanvasPoint> points;
  points.reserve(721);
  // Takes 721 samples, one every half degree from 0 to 360, so the last sample repeats the first
  // and the outline closes.
  for (int i = 0; i <= 720; ++i) {
    const double t = DegToRad(i / 2.0);
    const double px = a * std::cos(t), py = b * std::sin(t);
    double x = px * std::cos(turn) - py * std::sin(turn);
    double y = px * std::sin(turn) + py * std::cos(turn);
    if (e.Vertical) {  // turned placement: a quarter turn
      const double k = x;
      x = -y;
      y = k;
    }
    // Uses ceil here, not Round, so the sampled outline can sit up to a pixel away from the
    // unrotated ellipse call.
    points.push_back({static_cast<int>(std::ceil((cx + x) * s)),
                      static_cast<int>(std::ceil((cy + y) * s))});
  }
  e.Canvas->MoveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) e.Canvas->LineTo(points[i]);
}

}  // namespace vetrix
