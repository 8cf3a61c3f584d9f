/*
 * Lays out report texts and lines in page millimetres and hands them to the page graph in screen
 * pixels. SetFont sets the font that the other calls use. StartRow, then RowText or RowPair, place
 * texts left to right through a pixel-based text flow and drop a line when the row's right end
 * would be passed. CellIn and FitCell shrink or wrap a text until it fits a table cell.
 */
#include "results/ReportPage.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"
#include "platform/TextCodec.h"

namespace vetrix {

void TReportWriter::SetFont(double size, bool grows, TPageColor color) {
  // Resetting first leaves no field of the previous font behind; e.g. size 9 with grows on a
  // screen size class of 1 gives 13 points.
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
  // Only the position is converted; the box sizes pass through as given.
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
  // MmToScreenPixels converts its arguments in place, so the copy `mm` now holds pixels; `y` is
  // converted and dropped.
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
  // A text that does not fit moves down only when the line already holds something, so the first
  // text of a line stays there even if it overruns.
  if (!flow_.Empty() && !flow_.Fits(Px(x), w)) {
    y -= lineStep_;
    flow_.WrapTo(Px(wrapX_), Px(x));
  }
  // Placed keeps the asked x exactly when the flow left the text there, avoiding a pixel-to-mm
  // round trip; otherwise it converts the flow's position back to mm.
  const double at = Placed(flow_.Place(Px(x), w), x);
  rowEnd_ = at + Mm(w);
  Text(text, at, y);
}

void TReportWriter::RowPair(const std::string& label, double labelX, const std::string& value,
                            double valueX, double& y) {
  const double lw = TextAdvanceEstimate(label, font_.Size);
  const double vw = TextAdvanceEstimate(value, font_.Size);
  const double labelAt = flow_.Next(Px(labelX));
  // Label and value wrap as one: the test uses where the value would end, at its own x or kTextGap
  // after the label, whichever is further right.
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

namespace {
// Room kept between a cell's text and its rules, mm.
constexpr double kCellPadMm = 0.6;
// Ink of a line's text below its top, ems.
constexpr double kCellInkEms = 1.3;

// True when every break between the lines falls between two words or next to
// an ideograph (never inside a Latin word or a number).
bool BreaksBetweenWords(const std::string& text, const std::vector<std::string>& lines) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    pos = text.find(lines[i], pos);
    if (pos == std::string::npos) return false;
    pos += lines[i].size();
    if (pos >= text.size()) return false;
    const auto before = static_cast<unsigned char>(text[pos - 1]);
    const auto after = static_cast<unsigned char>(text[pos]);
    // Bytes of 0x80 and above belong to multibyte UTF-8 characters, so a break beside one is
    // accepted; e.g. "ABCD" broken into "AB" and "CD" fails, "AB CD" passes on the space.
    if (after != ' ' && before < 0x80 && after < 0x80) return false;
  }
  return true;
}
}  // namespace

void TReportWriter::CellIn(const std::string& text, double x, double y, double left, double right,
                           double top, double bottom) {
  const TPageFont given = font_;
  for (const TCellLine& l : FitCell(text, given.Size, x, y, left, right, top, bottom)) {
    font_.Size = l.Points;
    Text(l.Text, l.X, l.Y);
  }
  // The fitted sizes change font_ line by line, so the caller's font is put back.
  font_ = given;
}

std::vector<TCellLine> FitCell(const std::string& text, double points, double x, double y, double left,
                               double right, double top, double bottom) {
  std::vector<TCellLine> out;
  if (text.empty()) return out;
  const double inner = right - left - 2 * kCellPadMm;
  const double high = top - kCellPadMm, low = bottom + kCellPadMm;
  std::vector<double> sizes{points};
  // Half-point steps below the given size down to kSmallestCellPoints: 9 gives 9, 8.5, 8 … 6, and
  // 9.2 gives 9.2, 9, 8.5 …; a size already below 6 is the only one tried.
  for (double p = std::ceil(points * 2) / 2 - 0.5; p >= kSmallestCellPoints - 1e-9; p -= 0.5)
    sizes.push_back(p);
  auto em = [](double p) { return Mm(PointsToPagePixels(p)); };
  auto lines = [&](const std::vector<std::string>& parts, double p) {
    const double step = kFittedLineEms * em(p);
    for (std::size_t k = 0; k < parts.size(); ++k)
      out.push_back({parts[k], left + kCellPadMm, high - static_cast<double>(k) * step, p});
  };
  // One line a little smaller reads better than a word broken over two.
  auto oneLine = [&](double p) {
    const double w = Mm(TextAdvanceEstimate(text, p));
    if (w > inner || high - low < kCellInkEms * em(p)) return false;
    // x is pulled left just enough for the text to end inside the padding, but never left of the
    // left padding; y is at most the row's top.
    out.push_back({text, std::clamp(x, left + kCellPadMm, right - kCellPadMm - w), std::min(y, high), p});
    return true;
  };
  // Sizes within two points of the given one, e.g. 9 down to 7, are tried on a single line before
  // any wrapping.
  for (double p : sizes)
    if (p >= points - 2 && oneLine(p)) return out;
  for (double p : sizes) {
    if (oneLine(p)) return out;
    const double ink = kCellInkEms * em(p);
    const std::vector<std::string> wrapped = WrapWords(text, p, Px(inner));
    const double tall = (static_cast<double>(wrapped.size()) - 1) * kFittedLineEms * em(p) + ink;
    // A wrap counts only when it really splits the text, the lines fit the row's height and no
    // break falls inside a word or number.
    if (wrapped.size() > 1 && tall <= high - low && BreaksBetweenWords(text, wrapped)) {
      lines(wrapped, p);
      return out;
    }
  }
  // As a last resort the text is broken between characters at the smallest size, however many
  // lines that takes.
  lines(WrapCharacters(text, kSmallestCellPoints, Px(inner)), kSmallestCellPoints);
  return out;
}

std::string Hundredths(double v) { return FloatToText(RoundTo(v, 2)); }

// E.g. 0.1234 gives "12.34 %".
std::string PercentText(double fraction) { return FloatToText(RoundTo(fraction * 100, 2)) + " %"; }

int GbkLength(const std::string& utf8) { return static_cast<int>(Utf8ToGbk(utf8).size()); }

}  // namespace vetrix
