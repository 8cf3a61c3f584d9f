/*
 * Records each TPageCanvas call as a Call appended to calls, with its operation name and the
 * geometry, pen, brush, font and text it was given. Fields a call does not use keep their
 * defaults. Ops joins the names in order so a test can compare a call sequence as one string. Of
 * returns copies of the calls of one name.
 */
#include "platform/RecordingPageCanvas.h"

namespace vetrix {

void TRecordingPageCanvas::BeginPage(double width, double height) {
  Call c;
  c.Op = "begin";
  c.Width = width;
  c.Height = height;
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::EndPage() {
  Call c;
  c.Op = "end";
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::Text(const std::string& text, const TPageFont& font,
                                TPagePoint corner, double width, double height, double angle,
                                const TPageTextStyle& style) {
  Call c;
  c.Op = "text";
  // Only the corner is kept as a point. Width and height are the text box, not a second corner.
  c.Points = {corner};
  c.Font = font;
  c.Text = text;
  c.Width = width;
  c.Height = height;
  c.Angle = angle;
  c.Style = style;
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::Line(TPagePoint from, TPagePoint to, const TPagePen& pen) {
  Call c;
  c.Op = "line";
  c.Points = {from, to};
  c.Pen = pen;
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::Polyline(const std::vector<TPagePoint>& points, const TPagePen& pen) {
  Call c;
  c.Op = "polyline";
  c.Points = points;
  c.Pen = pen;
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::Polygon(const std::vector<TPagePoint>& points, const TPagePen& pen,
                                   const TPageBrush& brush) {
  Call c;
  c.Op = "polygon";
  c.Points = points;
  c.Pen = pen;
  c.Brush = brush;
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::Rectangle(TPagePoint corner1, TPagePoint corner2,
                                     const TPagePen& pen, const TPageBrush& brush) {
  Call c;
  c.Op = "rectangle";
  c.Points = {corner1, corner2};
  c.Pen = pen;
  c.Brush = brush;
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::Ellipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                                   const TPageBrush& brush) {
  Call c;
  c.Op = "ellipse";
  c.Points = {corner1, corner2};
  c.Pen = pen;
  c.Brush = brush;
  calls.push_back(std::move(c));
}

void TRecordingPageCanvas::Arc(TPagePoint corner1, TPagePoint corner2, double startAngle,
                               double sweepAngle, const TPagePen& pen) {
  Call c;
  c.Op = "arc";
  c.Points = {corner1, corner2};
  // An arc reuses Angle for its start angle and keeps the sweep in Sweep, so a test reads an arc's
  // start from Angle.
  c.Angle = startAngle;
  c.Sweep = sweepAngle;
  c.Pen = pen;
  calls.push_back(std::move(c));
}

std::string TRecordingPageCanvas::Ops() const {
  std::string s;
  for (const Call& c : calls) {
    // Puts a blank only between names, never at either end. With no calls Ops returns an empty
    // string.
    if (!s.empty()) s += ' ';
    s += c.Op;
  }
  return s;
}

std::vector<TRecordingPageCanvas::Call> TRecordingPageCanvas::Of(const std::string& op) const {
  std::vector<Call> out;
  // The name must match exactly. Calls come out as copies, in recorded order.
  for (const Call& c : calls)
    if (c.Op == op) out.push_back(c);
  return out;
}

}  // namespace vetrix
