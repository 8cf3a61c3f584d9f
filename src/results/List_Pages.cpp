#include "results/List_Pages.h"

#include "platform/NumberText.h"

namespace vetrix {

namespace {

// Rows of a usage page: the last ends above the page number, 35 mm up.
constexpr int kUsageRows = 21;
constexpr double kUsageBorders[] = {5, 18, 33, 54.5, 76, 93, 109, 118, 127, 136, 145, 161, 180, 200};

}  // namespace

void PaintSizeList(TPage_Graph& page, const TpeiceNode* first, const TpeiceNode* end,
                   const TSizeListOptions& options, TReportContext& context) {
  TReportWriter w(page, context);
  w.Step();
  const double W = context.Page.PageWidth - 5;
  const double H = context.Page.PageHeight;
  w.SetFont(15);
  w.Text(w.Caption(696), 82, H - 12);
  w.SetFont(11);
  w.Text(w.Caption(686), 180, H - 20);

  const double yt = H - 28;
  w.Line(5, yt, W, yt);
  w.Line(5, yt, 5, yt - 12);
  w.Line(W, yt, W, yt - 12);
  w.Line(5, yt - 12, W, yt - 12);
  const double hy = yt - 3;
  // Texts wider than their columns go on a second line under the one before.
  w.StartCells(2, w.LineMm());
  w.CellText(w.Caption(687), 6, hy);
  w.CellText(w.Caption(697), 21, hy);
  w.CellText("代码", 51, hy);
  w.CellText(w.Caption(698), 67, hy);
  w.CellText(w.Caption(699), 87, hy);
  w.CellText(w.Caption(700), 106, hy);
  w.CellText(w.Caption(701), 126, hy);
  w.CellText(w.Caption(702), 139, hy);
  w.CellText(w.Caption(703), 152, hy);
  w.CellText(w.Caption(704), 175, hy);
  const double inner[] = {18, 45, 65, 85, 105, 122, 138, 152, 164};
  for (double x : inner) w.Line(x, yt, x, yt - 12);

  int k = 1;
  for (const TpeiceNode* p = first; p && p != end; p = p->Next, ++k) {
    const double top = yt - 12 * k, bottom = yt - 12 * (k + 1);
    const double y = top - 3;
    w.StartCells(2, w.LineMm());
    w.CellText(std::to_string(p->No), 8, y);
    double bw = 30, bh = 50;
    MmToScreenPixels(bw, bh);
    if (GbkLength(p->Custmer) > 10)
      w.CellBox(p->Custmer, 18, y + 2, bw, bh, y + 2 - bottom);
    else
      w.CellBox(p->Custmer, 19, y, bw, bh, y - bottom);
    w.CellText(p->Code, 51, y);
    w.CellText(Hundredths(p->LayoutLength), 70, y);
    w.CellText(Hundredths(p->LayoutWidth), 90, y);
    w.CellText(std::to_string(p->Quantity), 110, y);
    if (options.ShowShapeText) w.CellText(p->Shape, 123, y);
    if (options.PrintGrinding) {
      w.CellText(p->GridL > 0 ? Hundredths(p->GridL) : std::string(), 142, y);
      w.CellText(p->GridW > 0 ? Hundredths(p->GridW) : std::string(), 155, y);
    }
    if (!p->Remark.empty()) w.CellText(p->Remark, 168, y);
    w.Line(5, top, W, top);
    for (double x : {5.0, 18.0, 45.0, 65.0, 85.0, 105.0, 122.0, 138.0, 152.0, 164.0, W})
      w.Line(x, top, x, bottom);
    w.Line(5, bottom, W, bottom);
  }
}

void PaintSheetUsage(TPage_Graph& page, const TBigpeiceLink*& current, TReportContext& context) {
  TReportWriter w(page, context);
  w.Step();
  w.SetFont(15);
  w.Text(w.Caption(705), 82, 292);
  w.SetFont(11);
  w.Text(w.Caption(686), 180, 290);
  const bool english = w.LanguageIndex() == 2;
  const double hy = 279;
  // Texts wider than their columns go on a second line under the one before.
  w.StartCells(2, w.LineMm());
  w.CellText(w.Caption(687), 7, hy);
  w.CellText(w.Caption(688), 21, hy);
  w.CellText(w.Caption(689), 39, hy);
  w.CellText(w.Caption(690), 61, hy);
  w.CellText(w.Caption(691), english ? 74.5 : 79.5, hy);
  w.CellText(w.Caption(710), 93, hy);
  w.CellText("TX1", 110, hy);
  w.CellText("TY1", 119, hy);
  w.CellText("TX2", 128, hy);
  w.CellText("TY2", 137, hy);
  w.CellText(w.Caption(693), english ? 150 : 145, hy);
  w.CellText(w.Caption(694), 165, hy);
  w.CellText(w.Caption(695), 185, hy);
  w.Line(5, 282, 200, 282);
  w.Line(5, 271, 200, 271);
  for (double x : kUsageBorders) w.Line(x, 282, x, 271);

  for (int k = 1; current && k <= kUsageRows; ++k, current = current->Next) {
    const TBigpeice& g = *current->Sheet;
    const double y = 279 - 11 * k;
    w.StartCells(2, w.LineMm());
    w.CellText(std::to_string(g.SheetNo), g.SheetNo > 9 ? 5 : 9, y);
    double bw = 15, bh = 30;
    MmToScreenPixels(bw, bh);
    // A type that takes two lines of its box starts higher.
    const bool twoLines = GbkLength(g.StockType) > 6 || w.TextWidthMm(g.StockType) > 15;
    const double typeY = twoLines ? y + 3 : y;
    w.CellBox(g.StockType, 19, typeY, bw, bh, typeY - (271 - 11 * k));
    w.CellText(Hundredths(g.SheetLength), 38, y);
    w.CellText(Hundredths(g.SheetWidth), 60, y);
    w.CellText(std::to_string(g.IdenticalSheets), 79, y);
    w.CellText(FloatToText(RoundTo(g.Utilisation * 100, 2)) + "%", 93, y);
    w.CellText(Hundredths(g.Tx1), 111, y);
    w.CellText(Hundredths(g.Ty1), 120, y);
    w.CellText(Hundredths(g.Tx2), 129, y);
    w.CellText(Hundredths(g.Ty2), 138, y);
    w.CellText(FloatToText(g.BreakDistance), 150, y);
    w.CellText(Hundredths(g.TotalSheetArea / 1e6), 162, y);
    const double money = g.Money / 1e6;
    w.CellText(Hundredths(money > 1e-4 ? money : 0), 183, y);
    const double top = 282 - 11 * k, bottom = 271 - 11 * k;
    w.Line(5, top, 200, top);
    w.Line(5, bottom, 200, bottom);
    for (double x : kUsageBorders) w.Line(x, top, x, bottom);
  }
}

}  // namespace vetrix
