/*
 * Paints the results summary report. The first page shows a block of order and cutting figures
 * followed by the start of the stock table; each later page shows the table header again and
 * continues the rows. Both painters return the stock entry where the next page must begin, or null
 * when every listed entry is drawn, so the caller keeps calling PaintSummaryContinued with the
 * returned entry until it gets null. Stock entries are numbered once, on the first page, before
 * any row prints its number.
 */
#include "results/Summary_Pages.h"

#include <cmath>

#include "platform/Convert.h"
#include "platform/NumberText.h"

namespace vetrix {

// Caption id of the last pattern's waste area.
constexpr int kLastWasteCaption = 784;

namespace {

constexpr const char* kTitle = "岚晶玻璃优化排版软件1.0";
constexpr int kTitleCaption = 839;
// The 14 x positions (mm) of the table's vertical rules, giving 13 columns. Column i lies between
// kBorders[i] and kBorders[i + 1], so a column index must stay within 0 to 12.
constexpr double kBorders[] = {5, 18, 33, 55, 77, 98, 109, 118, 127, 136, 145, 161, 180, 200};
constexpr double kFooter = 15;  // a page ends once a row's text lies below this
// Rows end above this line (mm): the page number stands 35 mm up, hanging below.
constexpr double kRowsFoot = 37;

// Keeps only the first five characters of the time text made from a value in days.
std::string HoursMinutes(double days) { return TimeToText(days).substr(0, 5); }

// A text in its own column of the stock table, between its row's rules.
void Cell(TReportWriter& w, int column, const std::string& text, double x, double y, double top,
          double rowHeight) {
  // The text is placed at x, y but kept between the column's two rules and between the row's top
  // and top - rowHeight.
  w.CellIn(text, x, y, kBorders[column], kBorders[column + 1], top, top - rowHeight);
}

// The table title, header texts and header grid; returns the header text y.
double TableHeader(TReportWriter& w, double titleY, double titleSize, double unitY, double yh,
                   double rowHeight) {
  w.SetFont(titleSize);
  w.Text(w.Caption(685), 82, titleY);
  w.SetFont(11);
  w.Text(w.Caption(686), 180, unitY);
  const bool english = w.LanguageIndex() == 2;
  // The grid's top is the header text line plus 3, rounded half-even. For example, a header at 263
  // with 14 mm rows gives a top of 266 and a bottom of 252.
  const double top = RoundHalfEven(yh + 3);
  const double bottom = top - rowHeight;
  auto cell = [&](int column, const std::string& text, double x) {
    Cell(w, column, text, x, yh, top, rowHeight);
  };
  cell(0, w.Caption(687), 7);
  cell(1, w.Caption(688), 21);
  cell(2, w.Caption(689), 39);
  cell(3, w.Caption(690), 61);
  cell(4, w.Caption(691), english ? 77.5 : 82.5);
  cell(5, w.Caption(773), english ? 100 : 98);
  cell(6, "TX1", 110);
  cell(7, "TY1", 119);
  cell(8, "TX2", 128);
  cell(9, "TY2", 137);
  cell(10, w.Caption(693), english ? 151 : 145);
  cell(11, w.Caption(694), 165);
  cell(12, w.Caption(695), 185);
  w.Line(5, top, 200, top);
  w.Line(5, bottom, 200, bottom);
  for (double x : kBorders) w.Line(x, top, x, bottom);
  // The header y is returned unchanged. TableRows lowers y by one row before drawing, so the first
  // row sits directly under the header.
  return yh;
}

// In step stock mode, entries that used no sheet are left out, and remainder entries are left out
// when they used none. Every other entry is listed, even when its use count is 0.
bool Listed(const TBigPeiceRecordNode* e, bool stepStockMode) {
  if (stepStockMode && e->Used < 1) return false;
  if (e->FromRemainder && e->Used < 1) return false;
  return true;
}

// Rows from `entry` on; returns where the next page starts.
TBigPeiceRecordNode* TableRows(TReportWriter& w, const TSummaryFigures& f, TBigPeiceRecordNode* entry,
                               double y, double rowHeight) {
  while (entry) {
    if (!Listed(entry, f.StepStockMode)) {
      entry = entry->Next;
      continue;
    }
    // A row goes onto this page only when its grid stays above the page number.
    if (y - rowHeight + 3 - rowHeight < kRowsFoot) return entry;
    // Example with 11 mm rows: from y = 60 the row's bottom lands at 41, which is not below 37, so
    // it fits. From y = 50 the bottom would be 31, so this entry starts the next page.
    y -= rowHeight;
    const double top = y + 3, bottom = top - rowHeight;
    auto cell = [&](int column, const std::string& text, double x) {
      Cell(w, column, text, x, y, top, rowHeight);
    };
    cell(0, std::to_string(entry->No), 9);
    cell(1, entry->Type, 19);
    cell(2, Hundredths(entry->SheetLength), 38);
    cell(3, Hundredths(entry->SheetWidth), 60);
    cell(4, std::to_string(entry->Quantity) + "/" + std::to_string(entry->Used), 80);
    cell(5, Hundredths(entry->ThickNess), 102);
    cell(6, Hundredths(entry->Tx1), 111);
    cell(7, Hundredths(entry->Ty1), 120);
    cell(8, Hundredths(entry->Tx2), 129);
    cell(9, Hundredths(entry->Ty2), 138);
    cell(10, FloatToText(entry->BreakDistance), 150);
    cell(11, Hundredths(entry->UsedArea), 162);
    // Amounts of 1e-4 or less print as 0. Larger amounts are rounded half-even.
    const double money = entry->UsedMoney > 1e-4 ? RoundHalfEven(entry->UsedMoney) : 0;
    cell(12, FloatToText(money), 183);
    for (double x : kBorders) w.Line(x, top, x, bottom);
    w.Line(5, bottom, 200, bottom);
    y = RoundHalfEven(y);
    entry = entry->Next;
    // Once y drops below the footer, the following entry opens the next page. Null is returned
    // only when the list runs out.
    if (y < kFooter) return entry;
  }
  return nullptr;
}

}  // namespace

// x is always set to 31. y moves 30 mm down only for an unstable result, which shifts the table
// below it. The red text is drawn only when the customer check also failed.
void DrawCustomerWarning(TReportWriter& w, const TSummaryFigures& f, double& x, double& y) {
  x = 31;
  if (!f.ResultUnstable) return;
  y -= 30;
  if (f.CustomerCheckFailed) {
    w.SetFont(18, false, PageRed);
    w.Text(f.CustomerCheckText, 31, y);
  }
}

TBigPeiceRecordNode* PaintSummaryPage(TPage_Graph& page, const TSummaryFigures& f,
                                      TReportContext& context) {
  TReportWriter w(page, context);
  w.Step();
  w.SetFont(18);
  // The title is drawn directly on the page, at the screen-pixel height of 292 mm, with a font 4
  // larger when ScreenSizeClass is above 0.
  page.AddText(w.Caption(kTitleCaption, kTitle), TPageFont{context.Page.FontName,
                                  18.0 + (context.Page.ScreenSizeClass > 0 ? 4 : 0)},
               250, [] {
                 double x = 0, y = 292;
                 MmToScreenPixels(x, y);
                 return y;
               }(),
               0, 1000, 1500);
  w.SetFont(15);
  // The figure rows begin 12 mm under the title line and step 9 mm down each.
  double y = 292 - 12;
  // A caption newer than an installed language file shows its built-in text.
  auto caption = [&w](int id) {
    std::string t = w.Caption(id);
    if (t.empty() && id == kLastWasteCaption) t = "最后方式损耗面积：";
    return t;
  };
  // One row of figures: caption and value, a second caption and value, a unit.
  // Each text keeps its column unless the one before it reaches there.
  auto row = [&](int id1, const std::string& v1, int id2, const std::string& v2, double unitX = 0,
                 const std::string& unit = {}) {
    w.StartRow(7, 5);
    // A negative id means no caption. The first value then stands alone at 65, and only when it is
    // not empty. The second pair is drawn only for a non-negative id, and the unit only when it is
    // given.
    if (id1 >= 0) w.RowPair(caption(id1), 5, v1, 65, y);
    else if (!v1.empty()) w.RowText(v1, 65, y);
    if (id2 >= 0) w.RowPair(caption(id2), 90, v2, 155, y);
    if (!unit.empty()) w.RowText(unit, unitX, y);
  };
  row(659, f.OrderName, -1, "");
  y -= 9;
  row(660, f.Description, -1, "");
  y -= 9;
  row(661, Hundredths(f.CutArea), -1, "", 90, w.Caption(662));
  y -= 9;
  row(663, Hundredths(f.SheetArea), -1, "", 90, w.Caption(662));
  y -= 9;
  row(783, PercentText(f.CutUtilisation), 664, Hundredths(f.CutWasteArea));
  y -= 9;
  row(665, PercentText(f.CutUtilisationBeforeLast), 666, Hundredths(f.CutAreaBeforeLast));
  y -= 9;
  row(667, PercentText(f.LastCutUtilisation), 668, Hundredths(f.LastCutArea));
  y -= 9;
  row(669, Hundredths(f.CutWasteBeforeLast), kLastWasteCaption, Hundredths(f.LastCutWaste));
  y -= 9;
  row(670, std::to_string(f.PieceKinds), 671, std::to_string(f.PieceCount), 190, w.Caption(672));
  y -= 9;
  row(673, FloatToText(f.Thickness), 674, Hundredths(f.PieceWeight), 190, "Kg");
  y -= 9;
  row(675, std::to_string(f.PatternCount), 676, std::to_string(f.SheetCount));
  y -= 9;
  row(677, Hundredths(f.Money > 1e-4 ? f.Money : 0), 678, Hundredths(f.SheetWeight), 190, "Kg");
  y -= 9;
  row(679, f.MachineName, 680, HoursMinutes(f.CuttingTime));
  y -= 9;
  row(681, TimeToText(f.OptimiseTime), 682, DateToText(f.ProductionDate));
  y -= 9;
  row(683, Hundredths(f.Grinding), 684, QualityLevelName(f.CurrentLevel, context.LanguageIndex));

  double x = 0;
  DrawCustomerWarning(w, f, x, y);
  w.SetFont(15);
  // The table title sits 27 mm below the figures, the unit 2 mm lower and the header texts 14 mm
  // lower, with 11 mm rows.
  y -= 27;
  const double yh = TableHeader(w, y, 15, y - 2, y - 14, 11);
  // Numbering must come before the rows, since each row prints its entry's No.
  NumberStockNodes(f.RunStock, f.StepStockMode);
  return TableRows(w, f, f.RunStock, yh, 11);
}

TBigPeiceRecordNode* PaintSummaryContinued(TPage_Graph& page, const TSummaryFigures& f,
                                           TBigPeiceRecordNode* entry, TReportContext& context) {
  TReportWriter w(page, context);
  w.Step();
  // Later pages place the table at fixed heights, with a larger title and 14 mm rows.
  const double yh = TableHeader(w, 280, 18, 278, 263, 14);
  return TableRows(w, f, entry, yh, 14);
}

}  // namespace vetrix
