#pragma once
// Shared helpers of the table report pages (summary, size list, sheet usage):
// texts and lines laid out in page millimetres (origin at the lower left, Y up)
// and converted to drawing pixels as they are added.
#include <functional>
#include <string>
#include <vector>

#include "platform/Language.h"
#include "platform/PageSettings.h"
#include "shapes/Graph_Page.h"
#include "shapes/TextFlow.h"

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
  // Texts of one row, left to right: each stands at its x (mm) unless the
  // texts before it on the row reach there, then right after them. A text (or
  // a label with its value) that would pass the row's right end starts a new
  // line `lineStep` mm lower at `wrapX`; `y` follows it.
  void StartRow(double lineStep, double wrapX, double rightMm = 205);
  void RowText(const std::string& text, double x, double& y);
  void RowPair(const std::string& label, double labelX, const std::string& value, double valueX,
               double& y);
  // A text of a table cell in the current font, placed by FitCell.
  void CellIn(const std::string& text, double x, double y, double left, double right, double top,
              double bottom);
  // The row's end so far, mm (the right end of its last text).
  double RowEnd() const;
  // Height of a line of the current font, mm.
  double LineMm() const { return font_.Size * 25.4 / 72 + 0.3; }
  // Advance of a text in the current font, mm.
  double TextWidthMm(const std::string& text) const;
  // A line from (x1, y1) to (x2, y2) mm with the default pen.
  void Line(double x1, double y1, double x2, double y2);
  // Caption of an id in the current language column.
  std::string Caption(int id) { return c_.Language.LanguageText(c_.LanguageIndex, id); }
  // The same with a built-in Simplified Chinese text for a language file
  // written before the id was given out.
  std::string Caption(int id, const char* builtIn) {
    std::string t = Caption(id);
    return t.empty() ? std::string(builtIn) : t;
  }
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
  TTextFlow flow_{0};
  double lineStep_ = 0, wrapX_ = 0, rowEnd_ = 0;
};

// One line of a table cell's text: its top left corner (mm, Y up) and size.
struct TCellLine {
  std::string Text;
  double X = 0, Y = 0, Points = 0;
};
// Where a text of `points` goes in a table cell between the rules `left` and
// `right` (mm) of a row from `top` down to `bottom`, asked for at (x, y): at
// (x, y) when it fits there, moved left within the cell when it fits only
// further left; else at the largest smaller size at which it stands on one
// line in the cell, or wraps between its words onto lines from the row's top
// down; at the smallest size, broken between its characters, when nothing
// else fits.
std::vector<TCellLine> FitCell(const std::string& text, double points, double x, double y, double left,
                               double right, double top, double bottom);

// A value to 0.01 in general form.
std::string Hundredths(double v);
// A fraction as percent to 0.01 followed by " %".
std::string PercentText(double fraction);
// Length of a text in the plants' code page (a Chinese character counts two).
int GbkLength(const std::string& utf8);

}  // namespace vetrix
