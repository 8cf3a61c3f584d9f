#include "results/List_Pages.h"

#include "platform/NumberText.h"

namespace vetrix {

namespace {

constexpr int kUsageRows = 23;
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
  w.Text(w.Caption(687), 6, hy);
  w.Text(w.Caption(697), 21, hy);
  w.Text("代码", 51, hy);
  w.Text(w.Caption(698), 67, hy);
  w.Text(w.Caption(699), 87, hy);
  w.Text(w.Caption(700), 106, hy);
  w.Text(w.Caption(701), 126, hy);
  w.Text(w.Caption(702), 139, hy);
  w.Text(w.Caption(703), 152, hy);
  w.Text(w.Caption(704), 175, hy);
  const double inner[] = {18, 45, 65, 85, 105, 122, 138, 152, 164};
  for (double x : inner) w.Line(x, yt, x, yt - 12);

  int k = 1;
  for (const TpeiceNode* p = first; p && p != end; p = p->Next, ++k) {
    const double top = yt - 12 * k, bottom = yt - 12 * (k + 1);
    const double y = top - 3;
    w.Text(std::to_string(p->No), 8, y);
    double bw = 30, bh = 50;
    MmToScreenPixels(bw, bh);
    if (GbkLength(p->Custmer) > 10)
      w.TextBox(p->Custmer, 18, y + 2, bw, bh);
    else
      w.TextBox(p->Custmer, 19, y, bw, bh);
    w.Text(p->Code, 51, y);
    w.Text(Hundredths(p->LayoutLength), 70, y);
    w.Text(Hundredths(p->LayoutWidth), 90, y);
    w.Text(std::to_string(p->Quantity), 110, y);
    if (options.ShowShapeText) w.Text(p->Shape, 123, y);
    if (options.PrintGrinding) {
      w.Text(p->GridL > 0 ? Hundredths(p->GridL) : std::string(), 142, y);
      w.Text(p->GridW > 0 ? Hundredths(p->GridW) : std::string(), 155, y);
    }
    if (!p->Remark.empty()) w.Text(p->Remark, 168, y);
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
  w.Text(w.Caption(687), 7, hy);
  w.Text(w.Caption(688), 21, hy);
  w.Text(w.Caption(689), 39, hy);
  w.Text(w.Caption(690), 61, hy);
  w.Text(w.Caption(691), english ? 74.5 : 79.5, hy);
  w.Text(w.Caption(710), 93, hy);
  w.Text("TX1", 110, hy);
  w.Text("TY1", 119, hy);
  w.Text("TX2", 128, hy);
  w.Text("TY2", 137, hy);
  w.Text(w.Caption(693), english ? 150 : 145, hy);
  w.Text(w.Caption(694), 165, hy);
  w.Text(w.Caption(695), 185, hy);
  w.Line(5, 282, 200, 282);
  w.Line(5, 271, 200, 271);
  for (double x : kUsageBorders) w.Line(x, 282, x, 271);

  for (int k = 1; current && k <= kUsageRows; ++k, current = current->Next) {
    const TBigpeice& g = *current->Sheet;
    const double y = 279 - 11 * k;
    w.Text(std::to_string(g.SheetNo), g.SheetNo > 9 ? 5 : 9, y);
    double bw = 15, bh = 30;
    MmToScreenPixels(bw, bh);
    w.TextBox(g.StockType, 19, GbkLength(g.StockType) > 6 ? y + 3 : y, bw, bh);
    w.Text(Hundredths(g.SheetLength), 38, y);
    w.Text(Hundredths(g.SheetWidth), 60, y);
    w.Text(std::to_string(g.IdenticalSheets), 79, y);
    w.Text(FloatToText(RoundTo(g.Utilisation * 100, 2)) + "%", 93, y);
    w.Text(Hundredths(g.Tx1), 111, y);
    w.Text(Hundredths(g.Ty1), 120, y);
    w.Text(Hundredths(g.Tx2), 129, y);
    w.Text(Hundredths(g.Ty2), 138, y);
    w.Text(FloatToText(g.BreakDistance), 150, y);
    w.Text(Hundredths(g.TotalSheetArea / 1e6), 162, y);
    const double money = g.Money / 1e6;
    w.Text(Hundredths(money > 1e-4 ? money : 0), 183, y);
    const double top = 282 - 11 * k, bottom = 271 - 11 * k;
    w.Line(5, top, 200, top);
    w.Line(5, bottom, 200, bottom);
    for (double x : kUsageBorders) w.Line(x, top, x, bottom);
  }
}

}  // namespace vetrix
