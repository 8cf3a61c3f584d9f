/*
 * Works out where labels lie on a sheet and builds printable pages of text labels from a linked
 * list of pieces. Sheet checks the layout's sizes, offsets the first label by the printer border,
 * the input offsets and the margins, then counts how many columns and rows fit. Build calls Sheet
 * and returns no pages when it reports an error. Otherwise each piece's texts are wrapped once and
 * placed Quantity times, filling each page row by row before starting a new one. Positions are
 * worked out in mm and converted to screen pixels just before each text is added.
 */
#include "results/Label_Pages.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"
#include "results/Label_Cad.h"
#include "shapes/TextFlow.h"

namespace vetrix {

namespace {

constexpr const char* kBadSizes = "标签辅助设计中的纸张或标签尺寸不对，标签无法排版！";
constexpr const char* kNoRoom = "标签辅助设计中的纸张放不下一个标签，请检查页边距和标签大小！";

// How many labels of `size` with `gap` between them fit in `room`, at most `cap`.
int FitCount(double room, double size, double gap, int cap) {
  // The tolerance lets an exact fit count. For example, room 100, size 30, gap 5 gives floor(70 /
  // 35) + 1 = 3 labels, at 0, 35 and 70, the last ending exactly at 100.
  if (room + 1e-9 < size) return 0;
  const double n = std::floor((room - size) / (size + gap) + 1e-9) + 1;
  return static_cast<int>(std::min<double>(n, cap));
}

}  // namespace

TLabelSheet TLabel_Pages::Sheet(const TLabel_Cad& c, int reduceX, int reduceY, std::string& error,
                                const TPrintBorder& border) {
  error.clear();
  TLabelSheet s;
  s.PaperWidth = c.PaperWidth;
  s.PaperHeight = c.PaperHeight;
  // Labels begin where the printer can print: what lies nearer the paper's
  // edge is cut off.
  s.Left = border.Left + reduceX + c.LeftMargin;
  s.Top = border.Top + reduceY + c.TopMargin;
  s.PitchX = c.LabelWidth + c.LabelGapX;
  s.PitchY = c.LabelHeight + c.LabelGapY;
  // Derived values are checked too; a NaN fails every `<= 0` test below and would otherwise pass
  // as a valid size.
  const double values[] = {c.PaperWidth, c.PaperHeight, c.LabelWidth, c.LabelHeight, s.PitchX, s.PitchY,
                           s.Left, s.Top, c.RightMargin, c.BottomMargin, border.Right, border.Bottom};
  const bool finite = std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
  if (!finite || c.PaperWidth <= 0 || c.PaperHeight <= 0 || c.LabelWidth <= 0 || c.LabelHeight <= 0 ||
      s.PitchX <= 0 || s.PitchY <= 0) {
    error = kBadSizes;
    // On this error Columns and Rows stay 0.
    return s;
  }
  // A count of 0 or less means as many as fit, still limited to MaxPerSide.
  const int capX = c.MaxColumns > 0 ? std::min(c.MaxColumns, MaxPerSide) : MaxPerSide;
  const int capY = c.MaxRows > 0 ? std::min(c.MaxRows, MaxPerSide) : MaxPerSide;
  s.Columns = FitCount(c.PaperWidth - border.Right - c.RightMargin - s.Left, c.LabelWidth, c.LabelGapX, capX);
  s.Rows = FitCount(c.PaperHeight - border.Bottom - c.BottomMargin - s.Top, c.LabelHeight, c.LabelGapY, capY);
  // The sheet is returned even with this error; callers must check `error` before using it.
  if (s.Columns < 1 || s.Rows < 1) error = kNoRoom;
  return s;
}

std::vector<std::string> TLabel_Pages::LabelLines(const TpeiceNode& p, int sampleMode) {
  std::vector<std::string> lines{"序号" + std::to_string(p.No) + "客户" + p.Custmer,
                                 "长" + FloatToText(p.Length) + "宽" + FloatToText(p.Width)};
  // Any other sample mode gives only the first two lines.
  if (sampleMode == 0 || sampleMode == 2) lines.push_back("备注" + p.Remark);
  return lines;
}

TLabelPages TLabel_Pages::Build(const TLabel_Cad& layout, const TpeiceNode* list, int reduceX, int reduceY,
                                int sampleMode, int textBoxX, int textBoxY, const TPrintBorder& border) {
  TLabelPages out;
  const TLabelSheet s = Sheet(layout, reduceX, reduceY, out.Error, border);
  if (!out.Error.empty()) return out;
  out.PaperWidth = s.PaperWidth;
  out.PaperHeight = s.PaperHeight;
  TPageFont font;
  font.Name = DefaultFontName();
  // The sample label's font; a size that rounds to nothing still prints.
  font.Size = std::max(1.0, RoundHalfEven(layout.TextSize / 5.0));
  font.Color = PageBlack;
  // Points are converted to mm (25.4/72 mm each), so size 10 adds about 3.53 mm to the spacing.
  const double lineStep = layout.LineSpacing + font.Size * 25.4 / 72;
  int onPage = 0;
  TPage_Graph* page = nullptr;
  for (const TpeiceNode* p = list; p; p = p->Next) {
    // Such nodes add no labels and start no page.
    if (p->Quantity <= 0) continue;
    // A line wider than the label goes on over the next lines of the label,
    // broken where words allow (a word of Latin letters stays whole unless it
    // is wider than the label).
    std::vector<std::string> lines;
    for (const std::string& line : LabelLines(*p, sampleMode)) {
      double width = layout.LabelWidth, unused = 0;
      MmToScreenPixels(width, unused);
      for (std::string& part : WrapWords(line, font.Size, width)) lines.push_back(std::move(part));
    }
    for (int k = 0; k < p->Quantity; ++k) {
      // Pages are created only when needed, so a list with no positive quantities yields no pages.
      // PerPage is at least 1 here, because Sheet reports an error otherwise.
      if (!page || onPage == s.PerPage()) {
        out.Pages.push_back(std::make_unique<TPage_Graph>());
        page = out.Pages.back().get();
        page->PageKind = PageKindLabel;
        page->PageNo = static_cast<int>(out.Pages.size());
        onPage = 0;
      }
      // Labels fill a page row by row: with 3 columns, the fifth label (onPage 4) sits at column 1
      // of row 1.
      const double x0 = s.Left + (onPage % s.Columns) * s.PitchX;
      const double y0 = s.Top + (onPage / s.Columns) * s.PitchY;
      for (size_t i = 0; i < lines.size(); ++i) {
        double x = x0, y = y0 + static_cast<double>(i) * lineStep;
        MmToScreenPixels(x, y);
        page->AddText(lines[i], font, x, y, 0, textBoxX, textBoxY);
      }
      ++onPage;
    }
  }
  return out;
}

}  // namespace vetrix
