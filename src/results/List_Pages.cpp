/*
 * Draws two table report pages in millimetres measured up from the page bottom: a size list with
 * one row per order line, and a stock sheet usage table with one row per sheet group. Each
 * function writes a title and a header row of captions, then one ruled row per node. Each text is
 * clipped to its column, between two border x positions and the row's top and bottom rules. The
 * size list takes whatever node span the caller gives it. The usage table stops after kUsageRows
 * rows and moves the caller's cursor forward, so the next page carries on from there.
 */
#include "results/List_Pages.h"

#include "platform/NumberText.h"

namespace vetrix {

namespace {

// Rows of a usage page: the last ends above the page number, 35 mm up.
constexpr int kUsageRows = 21;
// Caption id of the size list's code column.
constexpr int kCodeCaption = 840;
// Column rules of the usage table: 14 edges make 13 columns, and column i lies between edges i and
// i+1, so a cell's column index must stay below 13.
constexpr double kUsageBorders[] = {5, 18, 33, 54.5, 76, 93, 109, 118, 127, 136, 145, 161, 180, 200};

}  // namespace

// The header row spans yt to yt-12, and row k spans yt-12k to yt-12(k+1); with H = 297, yt is 269
// and row 1 runs from 257 down to 245.
void PaintSizeList(TPage_Graph& page, const TpeiceNode* first, const TpeiceNode* end,
                   const TSizeListOptions& options, TReportContext& context) {
  TReportWriter w(page, context);
  w.Step();
  // The right edge sits 5 mm inside the page width, matching the 5 mm left margin.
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
  // 11 edges give columns 0 to 9, and the last edge is W so the remark column reaches the right
  // rule.
  const double borders[] = {5.0, 18.0, 45.0, 65.0, 85.0, 105.0, 122.0, 138.0, 152.0, 164.0, W};
  // Every text stands in its own column, between its row's rules.
  auto cell = [&](int column, const std::string& text, double x, double y, double top) {
    w.CellIn(text, x, y, borders[column], borders[column + 1], top, top - 12);
  };
  cell(0, w.Caption(687), 6, hy, yt);
  cell(1, w.Caption(697), 21, hy, yt);
  cell(2, w.Caption(kCodeCaption, "代码"), 51, hy, yt);
  cell(3, w.Caption(698), 67, hy, yt);
  cell(4, w.Caption(699), 87, hy, yt);
  cell(5, w.Caption(700), 106, hy, yt);
  cell(6, w.Caption(701), 126, hy, yt);
  cell(7, w.Caption(702), 139, hy, yt);
  cell(8, w.Caption(703), 152, hy, yt);
  cell(9, w.Caption(704), 175, hy, yt);
  const double inner[] = {18, 45, 65, 85, 105, 122, 138, 152, 164};
  for (double x : inner) w.Line(x, yt, x, yt - 12);

  // k starts at 1 because the header occupies row 0.
  int k = 1;
  // Stops at `end` or at a null link, so a null `end` lists to the end of the chain; there is no
  // row limit here, so the caller must choose `end` so the rows fit.
  for (const TpeiceNode* p = first; p && p != end; p = p->Next, ++k) {
    const double top = yt - 12 * k, bottom = yt - 12 * (k + 1);
    const double y = top - 3;
    cell(0, std::to_string(p->No), 8, y, top);
    cell(1, p->Custmer, 19, y, top);
    cell(2, p->Code, 51, y, top);
    cell(3, Hundredths(p->LayoutLength), 70, y, top);
    cell(4, Hundredths(p->LayoutWidth), 90, y, top);
    cell(5, std::to_string(p->Quantity), 110, y, top);
    if (options.ShowShapeText) cell(6, p->Shape, 123, y, top);
    if (options.PrintGrinding) {
      // A zero or negative allowance leaves the cell empty rather than printing a value.
      cell(7, p->GridL > 0 ? Hundredths(p->GridL) : std::string(), 142, y, top);
      cell(8, p->GridW > 0 ? Hundredths(p->GridW) : std::string(), 155, y, top);
    }
    if (!p->Remark.empty()) cell(9, p->Remark, 168, y, top);
    // Each row draws its own top rule, which lies on the previous row's bottom rule.
    w.Line(5, top, W, top);
    for (double x : borders) w.Line(x, top, x, bottom);
    w.Line(5, bottom, W, bottom);
  }
}

// `current` is taken by reference; after the loop it holds the first group not drawn, or null.
void PaintSheetUsage(TPage_Graph& page, const TBigpeiceLink*& current, TReportContext& context) {
  TReportWriter w(page, context);
  w.Step();
  w.SetFont(15);
  w.Text(w.Caption(705), 82, 292);
  w.SetFont(11);
  w.Text(w.Caption(686), 180, 290);
  const bool english = w.LanguageIndex() == 2;
  const double hy = 279;
  // Every text stands in its own column, between its row's rules.
  auto cell = [&](int column, const std::string& text, double x, double y, double top) {
    w.CellIn(text, x, y, kUsageBorders[column], kUsageBorders[column + 1], top, top - 11);
  };
  cell(0, w.Caption(687), 7, hy, 282);
  cell(1, w.Caption(688), 21, hy, 282);
  cell(2, w.Caption(689), 39, hy, 282);
  cell(3, w.Caption(690), 61, hy, 282);
  cell(4, w.Caption(691), english ? 74.5 : 79.5, hy, 282);
  cell(5, w.Caption(710), 93, hy, 282);
  cell(6, "TX1", 110, hy, 282);
  cell(7, "TY1", 119, hy, 282);
  cell(8, "TX2", 128, hy, 282);
  cell(9, "TY2", 137, hy, 282);
  cell(10, w.Caption(693), english ? 150 : 145, hy, 282);
  cell(11, w.Caption(694), 165, hy, 282);
  cell(12, w.Caption(695), 185, hy, 282);
  w.Line(5, 282, 200, 282);
  w.Line(5, 271, 200, 271);
  for (double x : kUsageBorders) w.Line(x, 282, x, 271);

  // At most 21 rows: row 21 spans 51 down to 40, the last row above the page number.
  for (int k = 1; current && k <= kUsageRows; ++k, current = current->Next) {
    const TBigpeice& g = *current->Sheet;
    const double y = 279 - 11 * k;
    const double top = 282 - 11 * k, bottom = 271 - 11 * k;
    // Numbers above 9 start at x = 5 instead of 9, leaving room for the second digit.
    cell(0, std::to_string(g.SheetNo), g.SheetNo > 9 ? 5 : 9, y, top);
    cell(1, g.StockType, 19, y, top);
    cell(2, Hundredths(g.SheetLength), 38, y, top);
    cell(3, Hundredths(g.SheetWidth), 60, y, top);
    cell(4, std::to_string(g.IdenticalSheets), 79, y, top);
    // Utilisation is a fraction: 0.8734 becomes 87.34 and is printed as "87.34%".
    cell(5, FloatToText(RoundTo(g.Utilisation * 100, 2)) + "%", 93, y, top);
    cell(6, Hundredths(g.Tx1), 111, y, top);
    cell(7, Hundredths(g.Ty1), 120, y, top);
    cell(8, Hundredths(g.Tx2), 129, y, top);
    cell(9, Hundredths(g.Ty2), 138, y, top);
    cell(10, FloatToText(g.BreakDistance), 150, y, top);
    // The total area is divided by 1e6 before formatting, so 6,000,000 becomes 6.
    cell(11, Hundredths(g.TotalSheetArea / 1e6), 162, y, top);
    const double money = g.Money / 1e6;
    // After scaling, values at or below 1e-4, negatives included, print as 0.
    cell(12, Hundredths(money > 1e-4 ? money : 0), 183, y, top);
    w.Line(5, top, 200, top);
    w.Line(5, bottom, 200, bottom);
    for (double x : kUsageBorders) w.Line(x, top, x, bottom);
  }
}

}  // namespace vetrix
