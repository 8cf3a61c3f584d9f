#pragma once
// The drawing surface of the shape previews and outline drawings: a small set of
// window-canvas primitives in integer device units, with no toolkit types. The Qt
// side paints it with QPainter; tests use the recording canvas.
#include <cstdint>
#include <vector>

namespace vetrix {

// An RGB colour.
struct TColor {
  std::uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};
inline constexpr TColor kBlack{0, 0, 0};
inline constexpr TColor kWhite{255, 255, 255};

// A point in logical canvas units.
struct TCanvasPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TCanvasPoint&, const TCanvasPoint&) = default;
};

// Pen of lines and outlines.
struct TPen {
  TColor Color = kBlack;  // line colour
  int Width = 1;          // line width in logical units
};

// Fill of closed figures: solid, or clear (outline only).
enum class TBrushStyle { Solid, Clear };
struct TBrush {
  TColor Color = kWhite;                  // fill colour when solid
  TBrushStyle Style = TBrushStyle::Solid;  // solid or clear
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  // Pen and brush for the following figures.
  virtual void SetPen(const TPen& pen) = 0;
  virtual void SetBrush(const TBrush& brush) = 0;
  // Isotropic mapping: the logical window (origin, extent) maps onto the device
  // viewport (origin, extent) with the same scale on both axes.
  virtual void SetIsotropicMapping(TCanvasPoint windowOrg, TCanvasPoint windowExt,
                                   TCanvasPoint viewportOrg, TCanvasPoint viewportExt) = 0;
  // Back to one logical unit per device pixel.
  virtual void ResetMapping() = 0;
  // Fills the whole clip rectangle with a colour.
  virtual void FillClipRect(TColor color) = 0;
  // Pen position and a line from it to the given point (which becomes the position).
  virtual void MoveTo(TCanvasPoint p) = 0;
  virtual void LineTo(TCanvasPoint p) = 0;
  // Ellipse inscribed in the box (x1, y1)-(x2, y2).
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // Elliptic arc of the box (x1, y1)-(x2, y2), counter-clockwise from the ray
  // through (x3, y3) to the ray through (x4, y4); Chord closes it with a line,
  // Pie with two radii.
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  virtual void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  // Rectangle and rectangle with corners rounded by an ellipse of w x h.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void RoundRect(int x1, int y1, int x2, int y2, int w, int h) = 0;
  // Closed polygon and open polyline through the points.
  virtual void Polygon(const std::vector<TCanvasPoint>& points) = 0;
  virtual void Polyline(const std::vector<TCanvasPoint>& points) = 0;
};

}  // namespace vetrix
