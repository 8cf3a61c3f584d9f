#include "results/InputPrintout.h"

#include <string>

#include "optimiser/Data_Define.h"
#include "orderdata/Operater.h"
#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "results/PageSet.h"

namespace vetrix {

namespace {

// A value rounded to 0.01 in its shortest form.
std::string R2Text(double v) { return FloatToText(RoundTo(v, 2)); }
// A trim or grinding value: empty unless above 0.
std::string PositiveText(double v) { return v > 0 ? R2Text(v) : std::string(); }

constexpr double kLeft = 5;
constexpr double kRight = 200;
constexpr double kStockColumns[8] = {21, 50, 72, 95, 118, 138, 158, 178};
constexpr double kPieceColumns[8] = {18, 50, 68, 85, 105, 135, 148, 160};

}  // namespace

TInputPrintout::TInputPrintout(TSession& app, TOperater& op, PageSink sink)
    : app_(app), op_(op), sink_(std::move(sink)) {}

std::string TInputPrintout::Caption(int id) { return app_.Text(id); }

void TInputPrintout::Text(TPage_Graph& page, const std::string& text, double size, double x,
                          double y) {
  TPageFont font;
  font.Name = DefaultFontName();
  font.Size = size;
  font.Color = PageBlack;
  MmToScreenPixels(x, y);
  page.AddText(text, font, x, y, 0, app_.PageSettings.PageTextBoxX,
               app_.PageSettings.PageTextBoxY);
}

void TInputPrintout::Line(TPage_Graph& page, double x1, double y1, double x2, double y2) {
  TLine_Cad line;
  MmToScreenPixels(x1, y1);
  MmToScreenPixels(x2, y2);
  line.StartPoint = {x1, y1};
  line.EndPoint = {x2, y2};
  line.Pen = TPagePen{};
  page.AddLine(line);
}

void TInputPrintout::RowGrid(TPage_Graph& page, double y, const double (&columns)[8]) {
  Line(page, kLeft, y, kRight, y);
  Line(page, kLeft, y, kLeft, y - RowHeight);
  Line(page, kRight, y, kRight, y - RowHeight);
  for (double x : columns) Line(page, x, y, x, y - RowHeight);
  Line(page, kLeft, y - RowHeight, kRight, y - RowHeight);
}

void TInputPrintout::BreakPage(double& y, std::unique_ptr<TPage_Graph>& page) {
  if (y > BreakLine) return;
  NewPage(y, page);
}

void TInputPrintout::NewPage(double& y, std::unique_ptr<TPage_Graph>& page) {
  sink_(page);
  page = std::make_unique<TPage_Graph>();
  y = app_.PageSettings.PageHeight - ContinuationTop;
}

bool TInputPrintout::Build() {
  // The header as the input window shows it.
  const TSheetHeader& h = app_.SheetHeader;
  op_.WorkSheetName = h.SheetName;
  op_.Note = h.SheetNote;
  op_.DefaultGrid_L = h.DefaultGridL;
  op_.DefaultGrid_W = h.DefaultGridW;
  op_.BreakDistance = h.BreakDistance;
  op_.WorkDate = TextToDate(h.ProductionDate);
  op_.WarpPlus = app_.OptimiseSettings.TolerancePlus;
  op_.WarpMinus = app_.OptimiseSettings.ToleranceMinus;
  op_.LoadStockList();
  op_.LoadPieceList();
  if (op_.RunPieceList == nullptr) return false;
  // The printed totals are those of the rows as they stand now, whether or not
  // the grids' switch for running totals is on.
  if (app_.Use_Module) {
    const bool imported = app_.OrderImported;
    app_.OrderImported = true;
    app_.PeiceTableReady = true;
    app_.Use_Module->UpdateOrderTotals();
    app_.OrderImported = imported;
  }

  double y = static_cast<int>(app_.PageSettings.PageHeight) - 7;
  auto page = std::make_unique<TPage_Graph>();
  PrintInputHeader(y, page);
  PrintStockTable(y, page);
  PrintPieceTable(y, page);
  sink_(page);
  return true;
}

void TInputPrintout::PrintInputHeader(double& y, std::unique_ptr<TPage_Graph>& page) {
  TPage_Graph& p = *page;
  const double y0 = y;
  const TOrderTotals& t = app_.OrderTotals;
  Text(p, "岚晶" + Caption(722), 20, 65, y0);
  Text(p, Caption(723) + (op_.WorkDate != 0 ? DateToText(op_.WorkDate) : std::string()), 16, 145,
       y0 - 8);
  Text(p, Caption(724) + op_.WorkSheetName, 16, 5, y0 - 16);
  Text(p, Caption(725) + op_.Note, 16, 67, y0 - 16);
  Text(p, Caption(726) + R2Text(op_.DefaultGrid_L), 16, 119, y0 - 16);
  Text(p, Caption(727) + R2Text(op_.Thickness), 16, 147, y0 - 16);
  Text(p, Caption(728) + R2Text(op_.BreakDistance), 16, 172, y0 - 16);
  Text(p, Caption(729) + R2Text(t.Area), 16, 5, y0 - 24);
  Text(p, "m", 16, 61, y0 - 24);
  Text(p, "2", 12, 65, y0 - 22);
  Text(p, Caption(730) + std::to_string(t.PieceCount), 15, 68, y0 - 24);
  Text(p, Caption(731), 15, 108, y0 - 24);
  Text(p, Caption(732) + R2Text(op_.WarpPlus), 15, 119, y0 - 24);
  Text(p, Caption(733) + R2Text(op_.WarpMinus), 15, 147, y0 - 24);
  y = y0 - 24;
}

void TInputPrintout::PrintStockTable(double& y, std::unique_ptr<TPage_Graph>& page) {
  if (op_.RunStockList == nullptr) return;
  const bool large = app_.PageSettings.ScreenSizeClass > 0;
  y -= 7;
  Text(*page, Caption(734), 15, 85, y);
  Text(*page, Caption(735), large ? 12 : 8, 183, y - 2);
  y -= 9;
  static constexpr struct {
    int id;
    double x;
  } kCaptions[] = {{736, 9},   {737, 28},  {738, 54},  {739, 76}, {740, 98},
                   {741, 122}, {742, 142}, {743, 162}, {744, 183}};
  for (const auto& c : kCaptions) Text(*page, Caption(c.id), 12, c.x, y);
  y += 2;
  RowGrid(*page, y, kStockColumns);
  for (const TBigPeiceRecordNode* s = op_.RunStockList; s != nullptr; s = s->Next) {
    // A long stock list goes on over pages as the piece table does.
    y -= RowHeight;
    BreakPage(y, page);
    y -= 2;
    TPage_Graph& p = *page;
    Text(p, std::to_string(s->No), 12, 15, y);
    Text(p, s->Type, 12, 28, y);
    Text(p, R2Text(s->SheetLength), 12, 55, y);
    Text(p, R2Text(s->SheetWidth), 12, 78, y);
    Text(p, std::to_string(s->Quantity), 12, 101, y);
    Text(p, PositiveText(s->Tx1), 12, 123, y);
    Text(p, PositiveText(s->Tx2), 12, 143, y);
    Text(p, PositiveText(s->Ty1), 12, 162, y);
    Text(p, PositiveText(s->Ty2), 12, 182, y);
    y += 2;
    RowGrid(p, y, kStockColumns);
  }
}

void TInputPrintout::PrintPieceTable(double& y, std::unique_ptr<TPage_Graph>& page) {
  if (op_.RunPieceList == nullptr) return;
  const double bigger = app_.PageSettings.ScreenSizeClass > 0 ? 4 : 0;
  y -= 10;
  // The title, the captions and the first row stay on one page: when the first
  // row would go to the next page, the table starts there. Left behind, the
  // title would stand alone under the last stock rows, over the page number.
  if (y - 10 + 2 - RowHeight <= BreakLine) NewPage(y, page);
  Text(*page, Caption(745), 15 + bigger, 85, y);
  Text(*page, Caption(735), 11 + bigger, 183, y - 1);
  y -= 10;
  static constexpr struct {
    int id;
    double x;
  } kCaptions[] = {{736, 8},  {746, 27},  {747, 51},  {748, 68.5}, {740, 86},
                   {749, 116}, {750, 135}, {751, 148}, {752, 171}};
  for (const auto& c : kCaptions) Text(*page, Caption(c.id), 12, c.x, y);
  y += 2;
  RowGrid(*page, y, kPieceColumns);
  const TDisplaySettings& d = app_.DisplaySettings;
  for (const TpeiceNode* n = op_.RunPieceList; n != nullptr; n = n->Next) {
    y -= RowHeight;
    BreakPage(y, page);
    y -= 2;
    TPage_Graph& p = *page;
    Text(p, std::to_string(n->No), 12, 9, y);
    Text(p, n->Custmer, 12, 23, y);
    Text(p, R2Text(n->Length), 12, 54, y);
    Text(p, R2Text(n->Width), 12, 73, y);
    Text(p, std::to_string(n->Quantity), 12, 92, y);
    if (d.PrintShapeData) Text(p, n->Shape, 12, 115, y);
    if (d.PrintGrinding) {
      Text(p, PositiveText(n->GridL), 12, 140, y);
      Text(p, PositiveText(n->GridW), 12, 153, y);
    }
    if (!n->Remark.empty()) Text(p, n->Remark, 12, 170, y);
    y += 2;
    RowGrid(p, y, kPieceColumns);
  }
}

void PrintInputData(TSession& app, TOperater& op, TPageSet& pages) {
  // The printout follows the pages already there; its first page is shown.
  const int first = pages.PageCount();
  TInputPrintout printout(app, op, [&pages](std::unique_ptr<TPage_Graph>& page) {
    pages.AddPreviewPage(page);
  });
  if (!printout.Build()) return;
  pages.ShowFirstPage(0, first);
}

}  // namespace vetrix
