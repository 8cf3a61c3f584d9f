#pragma once
// A canvas that only records what is drawn on it, one line of text per call
// ("LineTo 10,20", "Ellipse 0,0,100,100"), for tests of drawing code.
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace vetrix {

class TRecordingCanvas : public TCanvas {
 public:
  // Every call so far, in order.
  std::vector<std::string> Calls;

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

  // Only the calls whose name (the text before the first blank) is `op`.
  std::vector<std::string> CallsNamed(const std::string& op) const;

 private:
  void Add(const char* op, std::initializer_list<int> values);
};

}  // namespace vetrix
