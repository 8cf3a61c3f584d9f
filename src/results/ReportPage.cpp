#include "results/ReportPage.h"

#include <algorithm>
#include <cmath>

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

namespace {
double Px(double mm) {
  double y = 0;
  MmToScreenPixels(mm, y);
  return mm;
}
double Mm(double px) { return px * 25.4 / PagePixelsPerInch; }
// The smallest size a table cell's text is drawn at to stay in its row.
constexpr double kSmallestCellPoints = 6;
// Where the flow put a text asked for at `x` mm: `x` itself when it stayed.
double Placed(double px, double x) { return px == Px(x) ? x : Mm(px); }

}  // namespace

void TReportWriter::StartRow(double lineStep, double wrapX, double rightMm) {
  flow_ = TTextFlow(Px(rightMm));
  lineStep_ = lineStep;
  wrapX_ = wrapX;
  rowEnd_ = 0;
}

double TReportWriter::TextWidthMm(const std::string& text) const {
  return Mm(TextAdvanceEstimate(text, font_.Size));
}

double TReportWriter::RowEnd() const { return rowEnd_; }

void TReportWriter::RowText(const std::string& text, double x, double& y) {
  const double w = TextAdvanceEstimate(text, font_.Size);
  if (!flow_.Empty() && !flow_.Fits(Px(x), w)) {
    y -= lineStep_;
    flow_.WrapTo(Px(wrapX_), Px(x));
  }
  const double at = Placed(flow_.Place(Px(x), w), x);
  rowEnd_ = at + Mm(w);
  Text(text, at, y);
}

void TReportWriter::RowPair(const std::string& label, double labelX, const std::string& value,
                            double valueX, double& y) {
  const double lw = TextAdvanceEstimate(label, font_.Size);
  const double vw = TextAdvanceEstimate(value, font_.Size);
  const double labelAt = flow_.Next(Px(labelX));
  if (!flow_.Empty() && std::max(Px(valueX), labelAt + lw + kTextGap) + vw > flow_.Right()) {
    y -= lineStep_;
    flow_.WrapTo(Px(wrapX_), Px(labelX));
  }
  const double la = Placed(flow_.Place(Px(labelX), lw), labelX);
  Text(label, la, y);
  const double va = Placed(flow_.Place(Px(valueX), vw), valueX);
  rowEnd_ = va + Mm(vw);
  Text(value, va, y);
}

void TReportWriter::StartCells(int lines, double lineStep, double rightMm) {
  cells_.assign(static_cast<std::size_t>(std::max(lines, 1)), TTextFlow(Px(rightMm)));
  cellStep_ = lineStep;
}

void TReportWriter::CellText(const std::string& text, double x, double y) {
  if (cells_.empty()) StartCells(1, 0);
  const double w = TextAdvanceEstimate(text, font_.Size);
  const double asked = Px(x);
  std::size_t line = 0;
  bool clear = false;
  for (std::size_t k = 0; k < cells_.size() && !clear; ++k)
    if (cells_[k].Next(asked) == asked) line = k, clear = true;
  if (!clear)
    for (std::size_t k = 1; k < cells_.size(); ++k)
      if (cells_[k].Next(asked) < cells_[line].Next(asked)) line = k;
  const double at = Placed(cells_[line].Place(asked, w), x);
  Text(text, at, y - static_cast<double>(line) * cellStep_);
}

void TReportWriter::CellBox(const std::string& text, double x, double y, double boxWidth,
                            double boxHeight, double roomMm) {
  if (cells_.empty()) StartCells(1, 0);
  const double w = TextAdvanceEstimate(text, font_.Size);
  const double across = std::min(w, boxWidth);
  const auto lines = static_cast<std::size_t>(boxWidth > 0 ? std::ceil(w / boxWidth) : 1);
  for (std::size_t k = 0; k < cells_.size() && k < std::max<std::size_t>(lines, 1); ++k)
    cells_[k].Place(Px(x), across);
  // A long type or customer wrapped onto more lines than the row holds would
  // run over the next row: it is drawn smaller, line by line, within the row.
  const TBoxFit fit = FitInBox(text, font_.Size, kSmallestCellPoints, boxWidth, Px(roomMm));
  if (fit.Lines.empty()) {
    TextBox(text, x, y, boxWidth, boxHeight);
    return;
  }
  const TPageFont given = font_;
  font_.Size = fit.Points;
  const double step = Mm(kFittedLineEms * PointsToPagePixels(fit.Points));
  for (std::size_t k = 0; k < fit.Lines.size(); ++k)
    TextBox(fit.Lines[k], x, y - static_cast<double>(k) * step, boxWidth, boxHeight);
  font_ = given;
}

std::string Hundredths(double v) { return FloatToText(RoundTo(v, 2)); }

std::string PercentText(double fraction) { return FloatToText(RoundTo(fraction * 100, 2)) + " %"; }

int GbkLength(const std::string& utf8) { return static_cast<int>(Utf8ToGbk(utf8).size()); }

}  // namespace vetrix
