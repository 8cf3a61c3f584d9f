#include "results/InputPrintout.h"

#include <string>

#include "optimiser/Data_Define.h"
#include "orderdata/Operater.h"
#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "results/PageSet.h"
#include "results/ReportPage.h"
#include "shapes/TextFlow.h"

namespace vetrix {

namespace {

// A value rounded to 0.01 in its shortest form.
std::string R2Text(double v) { return FloatToText(RoundTo(v, 2)); }
// A trim or grinding value: empty unless above 0.
std::string PositiveText(double v) { return v > 0 ? R2Text(v) : std::string(); }

constexpr double kLeft = 5;
double MmPixels(double mm) {
  double y = 0;
  MmToScreenPixels(mm, y);
  return mm;
}
constexpr double kRight = 200;
constexpr double kStockColumns[8] = {21, 50, 72, 95, 118, 138, 158, 178};
constexpr double kPieceColumns[8] = {18, 50, 68, 85, 105, 135, 148, 160};
// The rules of a table's columns from the left frame to the right one.
constexpr double kStockBorders[10] = {kLeft, 21, 50, 72, 95, 118, 138, 158, 178, kRight};
constexpr double kPieceBorders[10] = {kLeft, 18, 50, 68, 85, 105, 135, 148, 160, kRight};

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

void TInputPrintout::Cell(TPage_Graph& page, const double (&borders)[10], int column,
                          const std::string& text, double size, double x, double rowTop) {
  // An empty cell keeps its (empty) text, as every cell of a row has one.
  if (text.empty()) return Text(page, text, size, x, rowTop - 2);
  for (const TCellLine& l : FitCell(text, size, x, rowTop - 2, borders[column], borders[column + 1], rowTop,
                                    rowTop - RowHeight))
    Text(page, l.Text, l.Points, l.X, l.Y);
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
  // The two rows of figures: each text at its column unless the one before it
  // reaches there, then right after it; a row that runs out of page goes on
  // 8 mm lower, and what follows moves down with it.
  double row = y0 - 16;
  TRowFlow flow(*this, p, row);
  flow.Put(Caption(724) + op_.WorkSheetName, 16, 5);
  flow.Put(Caption(725) + op_.Note, 16, 67);
  flow.Put(Caption(726) + R2Text(op_.DefaultGrid_L), 16, 119);
  flow.Put(Caption(727) + R2Text(op_.Thickness), 16, 147);
  flow.Put(Caption(728) + R2Text(op_.BreakDistance), 16, 172);
  flow.NextRow();
  flow.Put(Caption(729) + R2Text(t.Area), 16, 5);
  // m² as "m" and a raised "2", kept together.
  flow.Put("m", 16, 61, 0, true);
  flow.Put("2", 12, 65, 2);
  flow.Put(Caption(730) + std::to_string(t.PieceCount), 15, 68);
  flow.Put(Caption(731), 15, 108);
  flow.Put(Caption(732) + R2Text(op_.WarpPlus), 15, 119);
  flow.Put(Caption(733) + R2Text(op_.WarpMinus), 15, 147);
  y = row;
}

TInputPrintout::TRowFlow::TRowFlow(TInputPrintout& out, TPage_Graph& page, double& y)
    : out_(out), page_(page), y_(y), flow_(MmPixels(kRight + 5)) {}

void TInputPrintout::TRowFlow::NextRow() {
  y_ -= 8;
  flow_.NewLine();
}

void TInputPrintout::TRowFlow::Put(const std::string& text, double size, double x, double raise,
                                   bool withNext) {
  double w = TextAdvanceEstimate(text, size);
  if (withNext) w += kTextGap + TextAdvanceEstimate("2", 12);
  if (!flow_.Empty() && !flow_.Fits(MmPixels(x), w)) {
    y_ -= 8;
    flow_.WrapTo(MmPixels(kLeft), MmPixels(x));
  }
  const double asked = MmPixels(x);
  const double at = flow_.Place(asked, TextAdvanceEstimate(text, size));
  out_.Text(page_, text, size, at == asked ? x : at * 25.4 / PagePixelsPerInch, y_ + raise);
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
  y += 2;
  for (int k = 0; k < 9; ++k) Cell(*page, kStockBorders, k, Caption(kCaptions[k].id), 12, kCaptions[k].x, y);
  RowGrid(*page, y, kStockColumns);
  for (const TBigPeiceRecordNode* s = op_.RunStockList; s != nullptr; s = s->Next) {
    // A long stock list goes on over pages as the piece table does.
    y -= RowHeight;
    BreakPage(y, page);
    TPage_Graph& p = *page;
    auto cell = [&](int column, const std::string& text, double x) {
      Cell(p, kStockBorders, column, text, 12, x, y);
    };
    cell(0, std::to_string(s->No), 15);
    cell(1, s->Type, 28);
    cell(2, R2Text(s->SheetLength), 55);
    cell(3, R2Text(s->SheetWidth), 78);
    cell(4, std::to_string(s->Quantity), 101);
    cell(5, PositiveText(s->Tx1), 123);
    cell(6, PositiveText(s->Tx2), 143);
    cell(7, PositiveText(s->Ty1), 162);
    cell(8, PositiveText(s->Ty2), 182);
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
  y += 2;
  for (int k = 0; k < 9; ++k) Cell(*page, kPieceBorders, k, Caption(kCaptions[k].id), 12, kCaptions[k].x, y);
  RowGrid(*page, y, kPieceColumns);
  const TDisplaySettings& d = app_.DisplaySettings;
  for (const TpeiceNode* n = op_.RunPieceList; n != nullptr; n = n->Next) {
    y -= RowHeight;
    BreakPage(y, page);
    TPage_Graph& p = *page;
    auto cell = [&](int column, const std::string& text, double x) {
      Cell(p, kPieceBorders, column, text, 12, x, y);
    };
    cell(0, std::to_string(n->No), 9);
    cell(1, n->Custmer, 23);
    cell(2, R2Text(n->Length), 54);
    cell(3, R2Text(n->Width), 73);
    cell(4, std::to_string(n->Quantity), 92);
    if (d.PrintShapeData) cell(5, n->Shape, 115);
    if (d.PrintGrinding) {
      cell(6, PositiveText(n->GridL), 140);
      cell(7, PositiveText(n->GridW), 153);
    }
    if (!n->Remark.empty()) cell(8, n->Remark, 170);
    RowGrid(p, y, kPieceColumns);
  }
}

void PrintInputData(TSession& app, TOperater& op, TPageSet& pages) {
  // The printout is shown and printed on its own: pages of a result or of an
  // earlier printout would be printed with it. Showing the result again
  // builds its pages afresh.
  pages.ClearPages();
  TInputPrintout printout(app, op, [&pages](std::unique_ptr<TPage_Graph>& page) {
    pages.AddPreviewPage(page);
  });
  if (!printout.Build()) return;
  pages.ShowFirstPage(0);
}

}  // namespace vetrix
