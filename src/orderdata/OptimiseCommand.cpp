#include "orderdata/OptimiseCommand.h"

#include <cmath>

#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "orderdata/Operater.h"
#include "orderdata/WorkSheetCommands.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/ValueRules.h"

namespace vetrix {

namespace {

constexpr double kFallbackMinutes = 30;

// Offcut preference of the sheet fill from the cut-priority choice
// (0 最大边料优先, 1 短边切断优先, 2 the long-side button; none: 0).
int OffcutPreferenceOf(int cutPriority) {
  switch (cutPriority) {
    case 1: return 1;
    case 2: return -1;
    default: return 0;
  }
}

// Cut direction of the search from the cut-direction choice
// (0 长短双向切断, 1 短边方向切断, 2 长边方向切断; none: 0).
int CutDirectionOf(int choice) {
  switch (choice) {
    case 1: return 1;
    case 2: return -1;
    default: return 0;
  }
}

}  // namespace

double RunTimeLimitDays(double minutes) {
  const double days = minutes / 1440.0;
  return days > 0 ? days : kFallbackMinutes / 1440.0;
}

TRunOrderData RunOrderOf(const TSession& app, const TOperater& op) {
  const TSheetHeader& h = app.SheetHeader;
  const TOptimiseSettings& o = app.OptimiseSettings;
  TRunOrderData order;
  order.OrderName = h.SheetName;
  order.Note = h.SheetNote;
  order.TimeLimit = RunTimeLimitDays(o.TimeLimitMinutes);
  order.MachineName = o.MachineName;
  order.FullOptimisation = o.FullOptimisation;
  order.BreakDistance = op.BreakDistance;
  order.Thickness = op.Thickness;
  order.WorkSheetFile = app.WorkSheet.FilePath;
  // Dated as the work sheet saved for the run is: today when the box holds no date.
  if (!ReadDate(h.ProductionDate, order.WorkDate)) order.WorkDate = std::floor(app.services->Now());
  return order;
}

void TakePrintOptions(const TDisplaySettings& d, TRunSettings& s) {
  s.PrintGrinding = d.PrintGrinding;
  s.PrintCutRoute = d.PrintCutRoute;
  s.PrintCode = d.PrintCode;
  s.PrintOrderNo = d.PrintOrderNo;
}

bool PrepareOptimiseRun(TSession& app, TOperater& op, TWorkSheetCommands& commands,
                        TRunRequest& run) {
  const TSheetHeader& h = app.SheetHeader;
  const TOptimiseSettings& o = app.OptimiseSettings;
  const TDisplaySettings& d = app.DisplaySettings;
  TRunSettings& s = run.Settings;
  TRunOrderData& order = run.Order;

  order.OrderName = h.SheetName;
  order.Note = h.SheetNote;
  order.TimeLimit = RunTimeLimitDays(o.TimeLimitMinutes);
  order.MachineName = o.MachineName;
  order.FullOptimisation = o.FullOptimisation;
  s.CostMode = o.RankByMoney;
  s.OffcutPreference = OffcutPreferenceOf(o.CutPriority);
  s.CutDirection = CutDirectionOf(o.CutDirection);
  run.TolerancePlus = o.ToleranceOn ? RoundTo(o.TolerancePlus, 2) : 0;
  run.ToleranceMinus = o.ToleranceOn ? RoundTo(o.ToleranceMinus, 2) : 0;

  // Tolerances below zero would lay pieces larger than they are.
  if (o.ToleranceOn && (o.TolerancePlus < 0 || o.ToleranceMinus < 0)) {
    app.services->MessageBox("订单材料检查", "公差设定不正确！");
    return false;
  }
  op.LoadStockList();
  if (!op.CheckStockSheets() || !op.CheckGrinding() || !op.CheckBreakEdge()) return false;
  if (!op.CheckPieceRowsUsable()) return false;
  op.LoadPieceList();
  s.ToleranceOn = o.ToleranceOn;
  if (!op.CheckOrderPieces()) return false;

  // The work sheet is saved before every run. It counts as saved only after a
  // successful write; a cancelled save dialog lets the run go on unsaved.
  if (app.WorkSheet.Saved) {
    commands.SaveWorkSheet(app.WorkSheet.FilePath);
  } else {
    std::string text = app.Text(767);
    std::string title = app.Text(769);
    app.services->MessageBox(title.empty() ? kRunSaveTitle : title, text.empty() ? kRunSaveText : text);
    commands.SaveAs();
  }

  s.LabelSizeOrder = d.LabelSizeOrder >= 1 && d.LabelSizeOrder <= 3 ? d.LabelSizeOrder : 2;
  s.LimitedStock = o.StockLimited;
  s.MinOffcutSize = o.MinOffcutSize;
  s.StepStockMode = o.StepStockMode;
  if (s.StepStockMode) s.StockStep = std::fabs(o.StockStep);
  if (!op.CheckSmartChoice()) return false;

  // The saved work sheet's path and the lists' break distance and thickness.
  order = RunOrderOf(app, op);
  return true;
}

}  // namespace vetrix
