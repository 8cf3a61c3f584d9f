#pragma once
// The drawing control of a page: a retained list of shapes (texts, lines,
// rectangles, ellipses, arcs through three points) made when a page is rendered,
// each with the id it was given, in the coordinates of the page (page pixels at
// 96 dpi, Y up from the foot or down from the top). The screen view, the printer,
// the PDF and image output and the WMF writer all replay this one list.
#include <string>
#include <vector>

#include "platform/PageCanvas.h"

namespace vetrix {

// Direction of the Y axis of a drawing.
enum class TXYMode : unsigned char {
  Mode0,  // Y points down from the top of the page
  Mode1,  // Y points up from the foot of the page
};

enum class TDrawingShapeKind : unsigned char { Text, Line, Rectangle, Ellipse, Arc };

// One shape of a drawing.
struct TDrawingShape {
  int Id = 0;                              // 1, 2, ... in the order of adding
  TDrawingShapeKind Kind = TDrawingShapeKind::Line;
  // Text: the box corner; line: its ends; rectangle and ellipse: two opposite
  // corners of the box; arc: start, end and a point between them on the arc.
  std::vector<TPagePoint> Points;
  TPagePen Pen;
  TPageBrush Brush;                        // rectangles and ellipses
  TPageFont Font;                          // texts
  std::string Text;                        // texts (UTF-8, may hold line breaks)
  double BoxWidth = 0;                     // texts: box size in page pixels
  double BoxHeight = 0;
  double Angle = 0;                        // texts: rotation in degrees, counter-clockwise
  TPageTextStyle TextStyle;                // texts
};

class TPageDrawing {
 public:
  double PageWidth = 210;                  // page size in millimetres
  double PageHeight = 297;
  TXYMode XYMode = TXYMode::Mode1;         // how the shapes' Y is read
  double Zoom = 1.0;                       // view scale; 1.0 shows page pixels as screen pixels
  int Top = 0;                             // where the view places the control
  int Left = 0;

  // Page size in page pixels (fractional).
  double WidthPixels() const;
  double HeightPixels() const;
  // Size of the control at its zoom, whole pixels.
  int ControlWidth() const;
  int ControlHeight() const;

  // Deletes every shape; ids start again at 1.
  void Clear();
  int AddText(const std::string& text, const TPageFont& font, TPagePoint corner, double width,
              double height, double angle, const TPageTextStyle& style);
  int AddLine(TPagePoint from, TPagePoint to, const TPagePen& pen);
  int AddRectangle(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                   const TPageBrush& brush);
  int AddEllipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                 const TPageBrush& brush);
  // An arc through three points: from `start` over `middle` to `end`.
  int AddArc(TPagePoint start, TPagePoint end, TPagePoint middle, const TPagePen& pen);

  // The shape with that id; nullptr when there is none.
  TDrawingShape* FindShape(int id);
  const std::vector<TDrawingShape>& Shapes() const { return shapes_; }
  // Counts every change, so that views know when to repaint.
  unsigned Revision() const { return revision_; }
  // Marks the end of a batch of changes (a view repaints once).
  void Refresh() { ++revision_; }

  // Draws the whole page onto a canvas, in the canvas frame (Y down from the top).
  void Replay(TPageCanvas& canvas) const;
  // The canvas position of a point of this drawing.
  TPagePoint ToCanvas(TPagePoint p) const;

 private:
  int Add(TDrawingShape shape);
  std::vector<TDrawingShape> shapes_;
  unsigned revision_ = 0;
};

// The circle through three points, as the canvas wants an arc: box corners,
// start angle and signed sweep (degrees, counter-clockwise as seen with Y down),
// from `start` over `middle` to `end`. False when the points lie on one line.
struct TArcGeometry {
  TPagePoint Corner1, Corner2;
  double StartAngle = 0;
  double SweepAngle = 0;
  TPagePoint Centre;
  double Radius = 0;
};
bool ArcThroughPoints(TPagePoint start, TPagePoint middle, TPagePoint end, TArcGeometry& arc);

}  // namespace vetrix
