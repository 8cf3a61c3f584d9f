/*
 * Records each TCanvas call as one text line in Calls: the operation name, a blank, then its
 * integer arguments separated by commas, so tests compare drawing as strings. Most calls go
 * through Add. Polygon and Polyline format their point lists themselves, and CallsNamed filters
 * the record by name.
 */
#include "platform/RecordingCanvas.h"

namespace vetrix {

// A blank goes before the first value and commas go between the rest: Add("MoveTo", {10, 20})
// gives "MoveTo 10,20". With no values only the name remains.
void TRecordingCanvas::Add(const char* op, std::initializer_list<int> values) {
  std::string line = op;
  bool first = true;
  for (int v : values) {
    line += first ? ' ' : ',';
    line += std::to_string(v);
    first = false;
  }
  Calls.push_back(std::move(line));
}

void TRecordingCanvas::SetPen(const TPen& pen) {
  Add("Pen", {pen.Color.R, pen.Color.G, pen.Color.B, pen.Width});
}
void TRecordingCanvas::SetBrush(const TBrush& brush) {
  // A clear brush is recorded without a colour as "Brush clear", apart from "Brush r,g,b".
  if (brush.Style == TBrushStyle::Clear)
    Calls.push_back("Brush clear");
  else
    Add("Brush", {brush.Color.R, brush.Color.G, brush.Color.B});
}
void TRecordingCanvas::SetIsotropicMapping(TCanvasPoint wo, TCanvasPoint we, TCanvasPoint vo,
                                           TCanvasPoint ve) {
  Add("Isotropic", {wo.X, wo.Y, we.X, we.Y, vo.X, vo.Y, ve.X, ve.Y});
}
void TRecordingCanvas::ResetMapping() { Calls.push_back("ResetMapping"); }
void TRecordingCanvas::FillClipRect(TColor c) { Add("FillClipRect", {c.R, c.G, c.B}); }
void TRecordingCanvas::MoveTo(TCanvasPoint p) { Add("MoveTo", {p.X, p.Y}); }
void TRecordingCanvas::LineTo(TCanvasPoint p) { Add("LineTo", {p.X, p.Y}); }
void TRecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) { Add("Ellipse", {x1, y1, x2, y2}); }
void TRecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Add("Arc", {x1, y1, x2, y2, x3, y3, x4, y4});
}
void TRecordingCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Add("Chord", {x1, y1, x2, y2, x3, y3, x4, y4});
}
void TRecordingCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Add("Pie", {x1, y1, x2, y2, x3, y3, x4, y4});
}
void TRecordingCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Add("Rectangle", {x1, y1, x2, y2});
}
void TRecordingCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  Add("RoundRect", {x1, y1, x2, y2, w, h});
}
void TRecordingCanvas::Polygon(const std::vector<TCanvasPoint>& points) {
  std::string line = "Polygon";
  // Points are separated by semicolons and a point's coordinates by a comma: {(1,2),(3,4)} gives
  // "Polygon 1,2;3,4". An empty list gives the bare name.
  for (size_t i = 0; i < points.size(); ++i)
    line += (i ? ";" : " ") + std::to_string(points[i].X) + "," + std::to_string(points[i].Y);
  Calls.push_back(std::move(line));
}
void TRecordingCanvas::Polyline(const std::vector<TCanvasPoint>& points) {
  std::string line = "Polyline";
  for (size_t i = 0; i < points.size(); ++i)
    line += (i ? ";" : " ") + std::to_string(points[i].X) + "," + std::to_string(points[i].Y);
  Calls.push_back(std::move(line));
}

std::vector<std::string> TRecordingCanvas::CallsNamed(const std::string& op) const {
  std::vector<std::string> out;
  for (const auto& c : Calls)
    if (c.compare(0, c.find(' '), op) == 0) out.push_back(c);
  return out;
}

}  // namespace vetrix
