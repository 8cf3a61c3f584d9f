#include "results/ReportPage.h"

#include "platform/NumberText.h"
#include "platform/TextCodec.h"

namespace vetrix {

void TReportWriter::SetFont(double size, bool grows, TPageColor color) {
  font_ = TPageFont{};
  font_.Name = c_.Page.FontName;
  font_.Size = size + (grows && c_.Page.ScreenSizeClass > 0 ? 4 : 0);
  font_.Color = color;
}

void TReportWriter::Text(const std::string& text, double x, double y) {
  TextBox(text, x, y, c_.Page.PageTextBoxX, c_.Page.PageTextBoxY);
}

void TReportWriter::TextBox(const std::string& text, double x, double y, double boxWidth,
                            double boxHeight) {
  MmToScreenPixels(x, y);
  page_.AddText(text, font_, x, y, 0, boxWidth, boxHeight);
}

void TReportWriter::Line(double x1, double y1, double x2, double y2) {
  TLine_Cad l;
  MmToScreenPixels(x1, y1);
  MmToScreenPixels(x2, y2);
  l.StartPoint = {x1, y1};
  l.EndPoint = {x2, y2};
  page_.AddLine(l);
}

std::string Hundredths(double v) { return FloatToText(RoundTo(v, 2)); }

std::string PercentText(double fraction) { return FloatToText(RoundTo(fraction * 100, 2)) + " %"; }

int GbkLength(const std::string& utf8) { return static_cast<int>(Utf8ToGbk(utf8).size()); }

}  // namespace vetrix
