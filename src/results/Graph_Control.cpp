#include "results/Graph_Control.h"

#include <cmath>

#include "optimiser/Application.h"
#include "optimiser/Convert.h"
#include "platform/Services.h"
#include "results/Result_File.h"
#include "results/Stock_Deduction.h"

namespace vetrix {

namespace {

// round(v) with halves to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

bool ValidLayoutsPerPage(int n) { return n == 1 || n == 2 || n == 4 || n == 6 || n == 12; }

// The whole number an edit box shows for `v`; 0 when it is not whole, as the
// integer conversion of the box's text gives.
int WholeOrZero(double v) {
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<int>(v);
}

}  // namespace

TGraph_Control::TGraph_Control(TApplication& app, TPageSetWindow& pageWindow, TPagePrinter& printer,
                               TResultWindowLink& window)
    : PageSet(*this, pageWindow, printer, *app.services, app.PageSettings),
      app_(app),
      pageWindow_(pageWindow),
      window_(window) {
  app_.PageSettings.PageTextBoxX = 1000;
  app_.PageSettings.PageTextBoxY = 1000;
  ResultFileIO = std::make_unique<TResult_File>(app, *this, window);
  ResultFileIO->Connect();
  StockBooking = std::make_unique<TStock_Deduction>(app, *this);
}

TGraph_Control::~TGraph_Control() {
  if (cutBest_) cutBest_->SetResultSide(nullptr);
  ClearResults();
}

void TGraph_Control::ConnectRunDriver(TCut_Best& cutBest) {
  cutBest_ = &cutBest;
  RunDriver = [&cutBest] {
    return TRunHandOff{cutBest.Peices,       cutBest.InputPeices, cutBest.Stocks,
                       cutBest.InputStocks,  cutBest.WorkSheetFile, cutBest.OrderName,
                       cutBest.Note,         cutBest.WorkDate,    cutBest.RunTime};
  };
  cutBest.SetResultSide(this);
}

// ---------------------------------------------------------------------------
// From the run and the input window

void TGraph_Control::ClearResults() {
  TRunState& R = app_.Run;
  FreePeiceNodes(RunPieces);
  FreePeiceNodes(OrderPieces);
  FreeStockNodes(R.StockNodePool, RunStock);
  FreeStockNodes(R.StockNodePool, OrderStock);
  Solution_Release(R, Solutions);
  CurrentSolution = nullptr;
  CurrentSheets = nullptr;
  PageSet.ClearPages();
}

void TGraph_Control::ShowResults(TSolutionLink* list) {
  if (!list) return;
  TakeRunSettings();
  SetBottomMargin();
  Solution_Release(app_.Run, Solutions);
  CurrentSolution = nullptr;
  CurrentSheets = nullptr;
  Solutions = Solution_CopyList(app_.Run, list);
  CurrentSolution = Solutions;
  NumberSolutions();
  CurrentNumber = CurrentSolution->Solution.Number;
  Menus.F1 = Menus.P2 = false;
  Menus.N17 = Menus.L2 = FirstNumber != SolutionCount;
  MenusChanged();
  window_.SetResultMode();
  OptimiseTime = RunDriver ? RunDriver().RunTime : 0.0;
  CuttingTime = 0;  // no cutting time is estimated after a run
  ResultDate = app_.services->Now();
  BuildPages();
  // The result file of a run always replaces the previous one.
  if (SaveResultFile) SaveResultFile(ResultFile);
  app_.WorkSheet.ResultExists = true;
}

void TGraph_Control::TakeRunSettings() {
  TRunState& R = app_.Run;
  const TRunHandOff run = RunDriver ? RunDriver() : TRunHandOff{};
  FreePeiceNodes(RunPieces);
  FreePeiceNodes(OrderPieces);
  FreeStockNodes(R.StockNodePool, RunStock);
  FreeStockNodes(R.StockNodePool, OrderStock);
  RunPieces = CopyPeiceNodes(run.Pieces);
  OrderPieces = CopyPeiceNodes(run.InputPieces);
  RunStock = CopyStockNodes(R.StockNodePool, run.Stocks);
  OrderStock = CopyStockNodes(R.StockNodePool, run.InputStocks);

  WorkSheetFile = run.WorkSheetFile;
  ResultFile = WorkSheetFile.empty() ? std::string() : ChangeFileExtension(WorkSheetFile, ".ort");
  BaseName = FileNameStem(WorkSheetFile);
  DialogFolder = FolderOfPath(ResultFile);
  OrderName = run.OrderName;
  Description = run.Note;
  ProductionDate = run.WorkDate;

  const TSheetHeader& header = app_.SheetHeader;
  const TDisplaySettings& d = app_.DisplaySettings;
  Grinding = header.DefaultGridL;
  BreakDistance = header.BreakDistance;
  MachineName = app_.OptimiseSettings.MachineName;

  SumChosen = d.PageSummary;
  CutGraphChosen = d.PageCutDrawings;
  SizeListChosen = d.PageSizeList;
  LabelsChosen = d.PageLabels;
  UsageListChosen = d.PageSheetUsage;
  EndSound = d.EndSound;
  R.Settings.PrintCutRoute = d.PrintCutRoute;

  // Labels: 0 by quantity, 1 one per kind, 2 the set number; other values keep the last choice.
  R.Settings.LabelByQuantity = d.LabelCountMode == 0;
  if (d.LabelCountMode == 1) R.Settings.LabelCountPerKind = 1;
  else if (d.LabelCountMode == 2) R.Settings.LabelCountPerKind = d.LabelsPerType;
  else if (d.LabelCountMode == 0) R.Settings.LabelCountPerKind = 0;
  R.Settings.LabelSizeOrder = (d.LabelSizeOrder >= 1 && d.LabelSizeOrder <= 3) ? d.LabelSizeOrder : 2;

  ShowNumbers = d.ShowNumbers;
  ShowCustomer = d.ShowCustomers;
  ShowSizes = d.ShowSizes;
  ShowOffcutSizes = d.ShowOffcutSizes;
  ShowSizeTotals = d.ShowSizeTotals;
  ShowRack = d.ShowHob;
  OrderSizesShown = d.OrderSizes;
  Continuous = d.ContinuousDisplay;
  DrawingOrder = d.LabelsByDrawing;

  if (d.OffcutAtTop && d.OffcutAtLeft) OffcutCorner = 1;
  else if (!d.OffcutAtTop && d.OffcutAtLeft) OffcutCorner = 2;
  else if (!d.OffcutAtTop && !d.OffcutAtLeft) OffcutCorner = 3;
  else OffcutCorner = 0;

  R.Settings.LabelOffsetA = WholeOrZero(d.LabelOffsetX);
  R.Settings.LabelOffsetB = WholeOrZero(d.LabelOffsetY);

  app_.RunSettingsTaken = true;

  LayoutsPerPage = ValidLayoutsPerPage(d.LayoutsPerPage) ? d.LayoutsPerPage : 4;
  SetPerPageMenuStates();
  if (LayoutsPerPage == 12) SetPageGeometry(0.05, 0.15);
  else SetPageGeometry(0.06, 1.0 / 7.0);
  app_.PageSettings.PageHighlightColor = TPageColor{170, 220, 255};
  MenusChanged();
}

void TGraph_Control::SetPageGeometry(double marginFactor, double gapFactor) {
  const double width = app_.PageSettings.PageWidth;
  CutPageMarginX = RoundEven(width * marginFactor);
  CutPageGapX = RoundEven(width * gapFactor);
}

void TGraph_Control::ShowFromInput() {
  window_.SetKeepOpen(true);
  app_.StartupPending = false;
  SetPageGeometry(0.06, 1.0 / 7.0);
  TakeRunSettings();
  EnterResultView();
  window_.SetViewMode();
}

void TGraph_Control::ReloadResultFile() {
  window_.SetKeepOpen(true);
  app_.StartupPending = false;
  SetPageGeometry(0.06, 1.0 / 7.0);
  TakeRunSettings();
  window_.SetResultMode();
  if (LoadResultFile) LoadResultFile(ResultFile);
}

// ---------------------------------------------------------------------------
// Solutions

void TGraph_Control::NumberSolutions() {
  int n = 0;
  for (TSolutionLink* s = Solutions; s; s = s->Next) s->Solution.Number = ++n;
  SolutionCount = n;
  FirstNumber = 1;
  SingleSolution = SolutionCount == FirstNumber;
  Menus.C2 = SolutionCount > 1;
  MenusChanged();
}

void TGraph_Control::SwitchTo(TSolutionLink* node) {
  PageSet.ClearPages();
  window_.RefreshPanel();
  CurrentSolution = node;
  app_.Run.ResultUnstable = false;
  BuildPages();
}

void TGraph_Control::RebuildPages() {
  if (CurrentSolution) SwitchTo(CurrentSolution);
}

void TGraph_Control::FirstSolution() {
  if (!Solutions) return;
  Menus.F1 = Menus.P2 = false;
  Menus.N17 = Menus.L2 = FirstNumber != SolutionCount;
  MenusChanged();
  if (CurrentNumber == FirstNumber) return;
  CurrentNumber = FirstNumber;
  SwitchTo(Solutions);
}

void TGraph_Control::LastSolution() {
  if (!Solutions) return;
  Menus.N17 = Menus.L2 = false;
  Menus.F1 = Menus.P2 = FirstNumber != SolutionCount;
  MenusChanged();
  if (CurrentNumber == SolutionCount) return;
  CurrentNumber = SolutionCount;
  TSolutionLink* last = Solutions;
  while (last->Next) last = last->Next;
  SwitchTo(last);
}

void TGraph_Control::NextSolution() {
  if (!Solutions) return;
  CurrentNumber = std::min(CurrentNumber + 1, SolutionCount);
  TSolutionLink* node = Solutions;
  while (node && node->Solution.Number != CurrentNumber) node = node->Next;
  if (!node) {
    LastSolution();
    return;
  }
  if (CurrentNumber == SolutionCount) Menus.N17 = Menus.L2 = false;
  if (FirstNumber != SolutionCount) Menus.F1 = Menus.P2 = true;
  MenusChanged();
  if (!CurrentSolution || node->Solution.Number != CurrentSolution->Solution.Number) SwitchTo(node);
}

void TGraph_Control::PriorSolution() {
  if (!Solutions) return;
  CurrentNumber = std::max(CurrentNumber - 1, FirstNumber);
  TSolutionLink* node = Solutions;
  while (node && node->Solution.Number != CurrentNumber) node = node->Next;
  if (!node) {
    FirstSolution();
    return;
  }
  if (CurrentNumber == FirstNumber) Menus.F1 = Menus.P2 = false;
  if (SolutionCount > 1) Menus.N17 = Menus.L2 = true;
  MenusChanged();
  if (!CurrentSolution || node->Solution.Number != CurrentSolution->Solution.Number) SwitchTo(node);
}

void TGraph_Control::BuildPages() {
  if (!CurrentSolution) return;
  TRunState& R = app_.Run;
  FillPageTable(R, OrderPieces);
  FillPageStockTable(R, OrderStock);
  CurrentSheets = CurrentSolution->Solution.Sheets;
  CountSheetUse(CurrentSheets);
  StockType = OrderStock ? OrderStock->Type : std::string();
  ComputeStatistics();
  CheckPools();
  PageSet.SumChosen = SumChosen;
  PageSet.CutGraphChosen = CutGraphChosen;
  PageSet.SizeListChosen = SizeListChosen;
  PageSet.UsageListChosen = UsageListChosen;
  PageSet.LayoutsPerPage = LayoutsPerPage;
  PageSet.ColourPagesAllowed = ColourPagesAllowed;
  PageSet.BlackWhitePrint = app_.DisplaySettings.BlackWhitePrint;
  PageSet.BuildPageSet();
  PageSet.PageIndex = 0;
  PageSet.ShowPage(0);
  EnterResultView();
  RecordResult();
  PlayEndSound();
}

void TGraph_Control::RecordResult() {
  // The register keeps the figures of the run's first result only: the flag is
  // set by the snapshot of a run and cleared once they are written.
  if (!app_.RunSettingsTaken || WorkSheetFile.empty()) return;
  if (Register) Register->RecordResult(WorkSheetFile, *this, OptimiseTime, CuttingTime);
  app_.RunSettingsTaken = false;
}

// ---------------------------------------------------------------------------
// Display modes

void TGraph_Control::SetPagesPerScreen(int n) {
  if (n == LayoutsPerPage || !ValidLayoutsPerPage(n)) return;
  LayoutsPerPage = n;
  SetPerPageMenuStates();
  MenusChanged();
  SwitchTo(CurrentSolution);
}

void TGraph_Control::SetContinuous(bool on) {
  if (on == Continuous) return;
  Continuous = on;
  SwitchTo(CurrentSolution);
}

void TGraph_Control::SetBottomMargin() {
  const double height = app_.PageSettings.PageHeight;
  PageBottomMargin = RoundEven(height * 0.05);
  PageExtent = height + PageBottomMargin;
}

void TGraph_Control::SetPerPageMenuStates() {
  // Only the current choice is disabled, so that every other layout count,
  // 4 per page included, can be chosen from any of them.
  const TPerPageMenuStates s = PerPageMenuStates(LayoutsPerPage);
  Menus.N110 = s.N110;
  Menus.N23 = s.N23;
  Menus.N41 = s.N41;
  Menus.N61 = s.N61;
  Menus.N121 = s.N121;
}

void TGraph_Control::SetContinuousMenuStates() {
  Menus.N25 = !Continuous;
  Menus.N26 = Continuous;
  Menus.PageButtonsVisible = true;
}

void TGraph_Control::MenusChanged() { window_.MenuStatesChanged(Menus); }

void TGraph_Control::EnterResultView() {
  window_.FillProgress();
  PageHeightCopy = app_.PageSettings.PageHeight;
  window_.ShowResultView();
  window_.SetKeepOpen(true);
  app_.StartupPending = false;
  ResultViewFlag = false;
  // Zoom out enabled, zoom in disabled.
  pageWindow_.SetZoomButtons(true, false);
  // Printing needs pages; the items of one kind follow the report choices as
  // the input window shows them now.
  const bool pages = PageSet.PageCount() > 0;
  Menus.S2 = Menus.ToolButton12 = Menus.P1 = Menus.C1 = pages;
  const TDisplaySettings& d = app_.DisplaySettings;
  Menus.S3 = d.PageSummary;
  Menus.S4 = d.PageCutDrawings;
  Menus.M1 = d.PageSheetUsage;
  Menus.M2 = d.PageSizeList;
  Menus.N11 = d.PageLabels;
  SetContinuousMenuStates();
  pageWindow_.SetNavigation(true, true, true, true);
  SetPerPageMenuStates();
  MenusChanged();
}

std::string TGraph_Control::EndSoundFile() const {
  const auto p = (app_.workFolder / "Data" / std::filesystem::path(u8"优化结束.wav")).u8string();
  return std::string(p.begin(), p.end());
}

void TGraph_Control::PlayEndSound() {
  if (EndSound) window_.SetEndSound(EndSoundFile());
}

// ---------------------------------------------------------------------------
// The page set's source

void TGraph_Control::StepProgress() { app_.services->ProgressStep(); }

// The outlines of special shapes are prepared by the shape geometry once it
// offers that step; until then the layouts draw without it.
void TGraph_Control::PrepareSpecialShapes() {}

int TGraph_Control::SheetGroupCount() { return Bigpeice_ListLength(CurrentSheets); }

int TGraph_Control::OrderLineCount() { return PeiceNodeCount(OrderPieces); }

// The page painters are added with the report pages; until then the pages stay empty.
int TGraph_Control::PaintFirstSumPage(TPage_Graph&) {
  StepProgress();
  return -1;
}

int TGraph_Control::PaintSumContinuation(TPage_Graph&, int) {
  StepProgress();
  return -1;
}

void TGraph_Control::DrawSheetLayout(TPage_Graph&, int, TLayoutSlot) {}

void TGraph_Control::PaintSizeList(TPage_Graph&, int, int) { StepProgress(); }

int TGraph_Control::PaintUsageList(TPage_Graph&, int) {
  StepProgress();
  return -1;
}

}  // namespace vetrix
