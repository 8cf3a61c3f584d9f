#pragma once
// Shared helpers of the table report pages (summary, size list, sheet usage):
// texts and lines laid out in page millimetres (origin at the lower left, Y up)
// and converted to drawing pixels as they are added.
#include <functional>
#include <string>

#include "platform/Language.h"
#include "platform/PageSettings.h"
#include "shapes/Graph_Page.h"

namespace vetrix {

// What every report painter reads besides its figures.
struct TReportContext {
  const TPageSettings& Page;            // font name, text boxes, screen size class
  TLanguageTable& Language;             // captions by id
  int LanguageIndex = 0;                // language column
  std::function<void()> StepProgress;   // one step of the start dialog's bar; may be empty
};

class TReportWriter {
 public:
  TReportWriter(TPage_Graph& page, TReportContext& context) : page_(page), c_(context) {}

  // Selects the font: size in points, +4 when `grows` and the screen is large.
  void SetFont(double size, bool grows = true, TPageColor color = PageBlack);
  // A text at (x, y) mm with the normal box.
  void Text(const std::string& text, double x, double y);
  // A text with its own box in drawing units.
  void TextBox(const std::string& text, double x, double y, double boxWidth, double boxHeight);
  // A line from (x1, y1) to (x2, y2) mm with the default pen.
  void Line(double x1, double y1, double x2, double y2);
  // Caption of an id in the current language column.
  std::string Caption(int id) { return c_.Language.LanguageText(c_.LanguageIndex, id); }
  int LanguageIndex() const { return c_.LanguageIndex; }
  void Step() {
    if (c_.StepProgress) c_.StepProgress();
  }
  TPage_Graph& Page() { return page_; }
  const TPageSettings& Settings() const { return c_.Page; }

 private:
  TPage_Graph& page_;
  TReportContext& c_;
  TPageFont font_;
};

// A value to 0.01 in general form.
std::string Hundredths(double v);
// A fraction as percent to 0.01 followed by " %".
std::string PercentText(double fraction);
// Length of a text in the plants' code page (a Chinese character counts two).
int GbkLength(const std::string& utf8);

}  // namespace vetrix
