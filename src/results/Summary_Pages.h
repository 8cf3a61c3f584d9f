#pragma once
// The summary report: a first page with the figures of the current solution, an
// optional warning of the per-customer check and the start of the stock sheet
// table 玻璃原片规格表; continuation pages while the table goes on.
#include <string>

#include "optimiser/Data_Define.h"
#include "results/ReportPage.h"

namespace vetrix {

// The figures the summary shows; the result controller fills them from its
// statistics of the current solution.
struct TSummaryFigures {
  std::string OrderName;             // work sheet name
  std::string Description;           // its note
  double CutArea = 0;                // m2
  double SheetArea = 0;              // m2
  double CutUtilisation = 0;         // fraction
  double CutWasteArea = 0;           // m2
  double CutUtilisationBeforeLast = 0;
  double CutAreaBeforeLast = 0;
  double LastCutUtilisation = 0;
  double LastCutArea = 0;
  double CutWasteBeforeLast = 0;
  double LastCutWaste = 0;
  int PieceKinds = 0;
  int PieceCount = 0;
  double Thickness = 0;              // mm
  double PieceWeight = 0;            // kg
  int PatternCount = 0;              // used sheet groups
  int SheetCount = 0;                // sheets
  double Money = 0;
  double SheetWeight = 0;            // kg
  double CuttingTime = 0;            // day fraction
  double OptimiseTime = 0;           // day fraction
  double ProductionDate = 0;         // day count
  double Grinding = 0;               // mm
  bool CustomerCheckFailed = false;
  std::string CustomerCheckText;
  bool ResultUnstable = false;
  int CurrentLevel = 2;              // quality level of the run, 1 to 4
  std::string MachineName;           // machine text of the result
  bool StepStockMode = false;        // stepped stock sizes: unused kinds are not listed
  TBigPeiceRecordNode* RunStock = nullptr;  // the run's stock kinds with their use
};

// Paints the first summary page; returns the stock entry where the table goes
// on, nullptr when it is complete. Numbers the stock entries first.
TBigPeiceRecordNode* PaintSummaryPage(TPage_Graph& page, const TSummaryFigures& figures,
                                      TReportContext& context);
// Paints one continuation page from `entry`; returns the next entry or nullptr.
TBigPeiceRecordNode* PaintSummaryContinued(TPage_Graph& page, const TSummaryFigures& figures,
                                           TBigPeiceRecordNode* entry, TReportContext& context);
// The warning line: moves y down by 30 mm when the result is unstable and
// writes the per-customer check text when it failed.
void DrawCustomerWarning(TReportWriter& w, const TSummaryFigures& figures, double& x, double& y);

}  // namespace vetrix
