#pragma once
// The input printout: the work sheet as it stands before a run (its header, the
// selected stock sheets and the selected pieces) laid out as printable pages,
// which the result view shows, prints and saves like result pages.
#include <functional>
#include <memory>

#include "shapes/Graph_Page.h"
#include "shapes/TextFlow.h"

namespace vetrix {

class TOperater;
class TPageSet;
struct TSession;

class TInputPrintout {
 public:
  // Receives each finished page; the callee takes it (the pointer is emptied).
  using PageSink = std::function<void(std::unique_ptr<TPage_Graph>&)>;

  // Reads the work sheet through `op` and the settings of `app`; every finished
  // page goes to `sink`.
  TInputPrintout(TSession& app, TOperater& op, PageSink sink);

  // Loads the header, the stock list and the piece list of the work sheet and
  // builds the pages. False (no page made) when no piece row is selected.
  bool Build();

  // The three builders, in this order; `y` is the running position in mm
  // measured up from the foot of the page, `page` the page being filled (the
  // tables replace it at page breaks).
  void PrintInputHeader(double& y, std::unique_ptr<TPage_Graph>& page);
  void PrintStockTable(double& y, std::unique_ptr<TPage_Graph>& page);
  void PrintPieceTable(double& y, std::unique_ptr<TPage_Graph>& page);

  // Height of a table row, mm.
  static constexpr double RowHeight = 7;
  // Every page carries its number this far above its foot (mm), text hanging
  // below that line.
  static constexpr double PageNumberLine = 35;
  // Lowest top line of a table row (mm above the foot of the page); a row whose
  // top would not lie above it starts a new page. Rows end above the page
  // number (by a millimetre), which would otherwise be printed into a row's
  // quantity cell.
  static constexpr double BreakLine = PageNumberLine + RowHeight + 1;
  // Top line of the first row on a continuation page, mm below the page top.
  static constexpr double ContinuationTop = 30;

 private:
  void Text(TPage_Graph& page, const std::string& text, double size, double x, double y);
  // Texts of the header's rows placed left to right.
  class TRowFlow;
  void Line(TPage_Graph& page, double x1, double y1, double x2, double y2);
  // A text in its own column of a table row whose top is `rowTop` (mm).
  void Cell(TPage_Graph& page, const double (&borders)[10], int column, const std::string& text,
            double size, double x, double rowTop);
  void RowGrid(TPage_Graph& page, double y, const double (&columns)[8]);
  // A new page when a row's top `y` is not above the break line.
  void BreakPage(double& y, std::unique_ptr<TPage_Graph>& page);
  // Hands the page over and starts the next one, `y` at its first row's top.
  void NewPage(double& y, std::unique_ptr<TPage_Graph>& page);
  std::string Caption(int id);

  TSession& app_;
  TOperater& op_;
  PageSink sink_;
};

class TInputPrintout::TRowFlow {
 public:
  // Rows start at `y` (mm), which follows them down.
  TRowFlow(TInputPrintout& out, TPage_Graph& page, double& y);
  // A text at `x` mm, `raise` mm above the row, right of the texts before it
  // when they reach `x`; on a new row when this one has no room for it (with
  // `withNext`, none for it and a raised "2" after it).
  void Put(const std::string& text, double size, double x, double raise = 0, bool withNext = false);
  // The next row, 8 mm lower.
  void NextRow();

 private:
  TInputPrintout& out_;
  TPage_Graph& page_;
  double& y_;
  TTextFlow flow_;
};

// "打印": builds the printout and shows its first page in the result view
// (closing the view returns to the input window). Nothing happens without a
// selected piece row.
void PrintInputData(TSession& app, TOperater& op, TPageSet& pages);

}  // namespace vetrix
