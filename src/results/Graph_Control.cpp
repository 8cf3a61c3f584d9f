#include "results/Graph_Control.h"

#include <algorithm>
#include <cmath>

#include "optimiser/List_Records.h"
#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "platform/Services.h"
#include "platform/WorkFolder.h"
#include "results/Label_Cad.h"
#include "results/Machine_Export.h"
#include "results/Result_File.h"
#include "results/Result_Excel.h"
#include "results/Result_Xml.h"
#include "results/Stock_Deduction.h"
#include "results/List_Pages.h"
#include "results/Summary_Pages.h"
#include "shapes/OutlinePreparation.h"

namespace vetrix {

namespace {

// round(v) with halves to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

// The margins of a cut drawing page and the gap between its layouts, as
// parts of the page's width: at 12 a page, and at any other count.
constexpr double kMargin12 = 0.05, kGap12 = 0.15, kMargin = 0.06, kGap = 1.0 / 7.0;

bool ValidLayoutsPerPage(int n) { return n == 1 || n == 2 || n == 4 || n == 6 || n == 12; }

// The whole number an edit box shows for `v`; 0 when it is not whole, as the
// integer conversion of the box's text gives.
int WholeOrZero(double v) {
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<int>(v);
}

}  // namespace

TGraph_Control::TGraph_Control(TSession& app, TPageSetWindow& pageWindow, TPagePrinter& printer,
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
  ResultXml = std::make_unique<TResult_Xml>(app, *this);
  StockBooking->ExportRemainderXml = [this] { ResultXml->ExportRemainderXml(); };
  ResultExcel = std::make_unique<TResult_Excel>(app, *this);
  StockBooking->ExportRemainderXls = [this] { ResultExcel->ExportRemainderXls(); };
  MachineExport = std::make_unique<TMachine_Export>(app, *this);
  PageSet.LabelPages = [this](const TPrintBorder& border) { return BuildLabelPages(border); };
}

TLabelPages TGraph_Control::BuildLabelPages(const TPrintBorder& border) {
  if (CurrentSolution == nullptr) return {};
  TLabel_Cad layout;
  layout.ReadDialog(TLabel_Cad::LoadSettings(TLabel_Cad::LayoutFile(app_.workFolder)));
  layout.ComputeLayout();
  TpeiceNode* list = ResultExcel->LabelList();
  TLabelPages pages =
      TLabel_Pages::Build(layout, list, app_.Run.Settings.LabelOffsetA, app_.Run.Settings.LabelOffsetB,
                          LabelSampleMode, app_.PageSettings.PageTextBoxX, app_.PageSettings.PageTextBoxY,
                          border);
  FreePeiceNodes(list);
  return pages;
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
  // A result file's piece lists bring their customer lists with them (the
  // run's copies have none).
  FreePeiceNodesWithCustomers(RunPieces);
  FreePeiceNodesWithCustomers(OrderPieces);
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
  RegroupEverySolution();
  BuildPages();
  // The result file of a run always replaces the previous one.
  if (SaveResultFile) SaveResultFile(ResultFile);
  app_.WorkSheet.ResultExists = true;
}

void TGraph_Control::TakeRunSettings() {
  TRunState& R = app_.Run;
  const TRunHandOff run = RunDriver ? RunDriver() : TRunHandOff{};
  FreePeiceNodesWithCustomers(RunPieces);
  FreePeiceNodesWithCustomers(OrderPieces);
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
  // A run's result has the level it was asked for; a result read from its
  // file takes the level stored there.
  QualityLevel = R.Settings.QualityLevel;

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
  SetPageGeometryOfCount();
  app_.PageSettings.PageHighlightColor = TPageColor{170, 220, 255};
  MenusChanged();
}

void TGraph_Control::SetPageGeometryOfCount() {
  if (LayoutsPerPage == 12) SetPageGeometry(kMargin12, kGap12);
  else SetPageGeometry(kMargin, kGap);
}

void TGraph_Control::SetPageGeometry(double marginFactor, double gapFactor) {
  const double width = app_.PageSettings.PageWidth;
  CutPageMarginX = RoundEven(width * marginFactor);
  CutPageGapX = RoundEven(width * gapFactor);
}

void TGraph_Control::ShowFromInput() {
  window_.SetKeepOpen(true);
  app_.StartupPending = false;
  SetPageGeometry(kMargin, kGap);
  TakeRunSettings();
  EnterResultView();
  window_.SetViewMode();
}

void TGraph_Control::ReloadResultFile() {
  window_.SetKeepOpen(true);
  app_.StartupPending = false;
  SetPageGeometry(kMargin, kGap);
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

void TGraph_Control::RegroupEverySolution() {
  TSolutionLink* const shown = CurrentSolution;
  TRunState& R = app_.Run;
  for (TSolutionLink* s = Solutions; s; s = s->Next) {
    if (s == shown) continue;  // BuildPages regroups it
    CurrentSolution = s;
    FillPageTable(R, OrderPieces);
    FillPageStockTable(R, OrderStock);
    CurrentSheets = s->Solution.Sheets;
    CountSheetUse(CurrentSheets);
    SheetStatistics(CurrentSheets);
  }
  CurrentSolution = shown;
  CurrentSheets = shown ? shown->Solution.Sheets : nullptr;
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
  // The layouts are drawn as a run shown at this count draws them.
  SetPageGeometryOfCount();
  SetPerPageMenuStates();
  MenusChanged();
  // Without a result there is nothing to lay out again: the pages shown (the
  // work sheet's printout) stay, and the print commands still print them.
  RebuildPages();
}

void TGraph_Control::SetContinuous(bool on) {
  if (on == Continuous) return;
  Continuous = on;
  RebuildPages();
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
  const auto p = WorkFolderFile(app_.workFolder, std::filesystem::path(u8"Data/优化结束.wav")).u8string();
  return std::string(p.begin(), p.end());
}

void TGraph_Control::PlayEndSound() {
  if (EndSound) window_.SetEndSound(EndSoundFile());
}

// ---------------------------------------------------------------------------
// The page set's source

void TGraph_Control::StepProgress() { app_.services->ProgressStep(); }

void TGraph_Control::PrepareSpecialShapes() {
  // The cut chain merges lines, numbers the elements anew and sets their
  // direction: it works on copies, so that a run leaves the work sheet's
  // shapes as they were opened or designed.
  PreparedShapes.clear();
  for (const auto& s : app_.SpecialShapes) PreparedShapes.push_back(BrimlightShape_Clone(s.get(), app_.Machine));
  if (PreparedShapes.empty()) return;
  BrimlightShapes_PrepareOutput(PreparedShapes, static_cast<int>(PreparedShapes.size()) - 1, app_.Machine);
}

int TGraph_Control::SheetGroupCount() { return Bigpeice_ListLength(CurrentSheets); }

int TGraph_Control::OrderLineCount() { return PeiceNodeCount(OrderPieces); }

TSheetDrawOptions TGraph_Control::SheetDrawOptions() const {
  const TRunSettings& run = app_.Run.Settings;
  TSheetDrawOptions o;
  o.LayoutsPerPage = LayoutsPerPage;
  o.OffcutCorner = OffcutCorner;
  o.ShowNumbers = ShowNumbers;
  o.ShowCustomer = ShowCustomer;
  o.ShowSizes = ShowSizes;
  o.ShowRack = ShowRack;
  o.ShowOffcutSizes = ShowOffcutSizes;
  o.ShowSizeTotals = ShowSizeTotals;
  o.OrderSizesShown = OrderSizesShown;
  o.DisplayRemainMinLength = DisplayRemainMinLength;
  o.DisplayRemainMinWidth = DisplayRemainMinWidth;
  o.PrintGrinding = run.PrintGrinding;
  o.PrintCode = run.PrintCode;
  o.PrintOrderNo = run.PrintOrderNo;
  o.PatternCount = PatternCount;
  o.CutGraphScale = CutGraphScale;
  return o;
}

TSummaryFigures TGraph_Control::SummaryFigures() {
  TSummaryFigures f;
  f.OrderName = OrderName;
  f.Description = Description;
  f.CutArea = CutArea;
  f.SheetArea = SheetArea;
  f.CutUtilisation = CutUtilisation;
  f.CutWasteArea = CutWasteArea;
  f.CutUtilisationBeforeLast = CutUtilisationBeforeLast;
  f.CutAreaBeforeLast = CutAreaBeforeLast;
  f.LastCutUtilisation = LastCutUtilisation;
  f.LastCutArea = LastCutArea;
  f.CutWasteBeforeLast = CutWasteBeforeLast;
  f.LastCutWaste = LastCutWaste;
  f.PieceKinds = PieceKinds;
  f.PieceCount = PieceCount;
  f.Thickness = Thickness;
  f.PieceWeight = PieceWeight;
  f.PatternCount = PatternCount;
  f.SheetCount = SheetCount;
  f.Money = Money;
  f.SheetWeight = SheetWeight;
  f.CuttingTime = CuttingTime;
  f.OptimiseTime = OptimiseTime;
  f.ProductionDate = ProductionDate;
  f.Grinding = Grinding;
  f.CustomerCheckFailed = CustomerCheckFailed;
  f.CustomerCheckText = CustomerCheckText;
  f.ResultUnstable = app_.Run.ResultUnstable;
  // The result's own level, not the level of the current settings: a result
  // reopened after a run at another level still shows the level it was made at.
  f.CurrentLevel = std::clamp(QualityLevel, 1, 4);
  f.MachineName = MachineName;
  f.StepStockMode = app_.Run.Settings.StepStockMode;
  f.RunStock = RunStock;
  return f;
}

TReportContext TGraph_Control::ReportContext() {
  return TReportContext{app_.PageSettings, app_.Language, app_.LanguageIndex,
                        [this] { StepProgress(); }};
}

// The page set names the summary's continuation by the stock entry's position
// in RunStock (-1: the table is complete).
namespace {

int StockIndex(const TBigPeiceRecordNode* list, const TBigPeiceRecordNode* entry) {
  if (!entry) return -1;
  int i = 0;
  for (const TBigPeiceRecordNode* e = list; e; e = e->Next, ++i)
    if (e == entry) return i;
  return -1;
}

template <class Node>
Node* NthNode(Node* list, int n) {
  if (n < 0) return nullptr;
  while (list && n-- > 0) list = list->Next;
  return list;
}

}  // namespace

int TGraph_Control::PaintFirstSumPage(TPage_Graph& page) {
  const TSummaryFigures figures = SummaryFigures();
  TReportContext context = ReportContext();
  return StockIndex(RunStock, PaintSummaryPage(page, figures, context));
}

int TGraph_Control::PaintSumContinuation(TPage_Graph& page, int from) {
  TBigPeiceRecordNode* entry = NthNode(RunStock, from);
  if (!entry) return -1;
  const TSummaryFigures figures = SummaryFigures();
  TReportContext context = ReportContext();
  return StockIndex(RunStock, PaintSummaryContinued(page, figures, entry, context));
}

bool TGraph_Control::DrawSheetLayout(TPage_Graph& page, int group, TLayoutSlot slot) {
  TBigpeiceLink* g = NthNode(CurrentSheets, group);
  if (!g || !g->Sheet) return true;
  TSheetDrawOptions options = SheetDrawOptions();
  // A layout given a page of its own is drawn as one a page draws it.
  if (slot.LayoutsPerPage > 0 && slot.LayoutsPerPage != options.LayoutsPerPage) {
    const double width = app_.PageSettings.PageWidth;
    const bool twelve = slot.LayoutsPerPage == 12;
    options.LayoutsPerPage = slot.LayoutsPerPage;
    options.CutGraphScale =
        ComputeLayoutScale(CurrentSheets, slot.LayoutsPerPage, RoundEven(width * (twelve ? kMargin12 : kMargin)),
                           RoundEven(width * (twelve ? kGap12 : kGap)));
  }
  TSheetDrawContext context{app_.Run,          PreparedShapes, app_.Machine,
                            app_.PageSettings, app_.Language,  app_.LanguageIndex};
  return vetrix::DrawSheetLayout(*g->Sheet, page, slot.X, slot.Y, options, context);
}

void TGraph_Control::PaintSizeList(TPage_Graph& page, int first, int next) {
  const TpeiceNode* from = NthNode(static_cast<const TpeiceNode*>(OrderPieces), first);
  const TpeiceNode* end = next >= 0 ? NthNode(static_cast<const TpeiceNode*>(OrderPieces), next) : nullptr;
  TSizeListOptions options;
  // The shape column follows the input window when the page is built; the
  // grinding columns follow the print options taken at the start of the run.
  options.ShowShapeText = app_.DisplaySettings.PrintShapeData;
  options.PrintGrinding = app_.Run.Settings.PrintGrinding;
  TReportContext context = ReportContext();
  vetrix::PaintSizeList(page, from, end, options, context);
}

int TGraph_Control::PaintUsageList(TPage_Graph& page, int first) {
  const TBigpeiceLink* current = NthNode(static_cast<const TBigpeiceLink*>(CurrentSheets), first);
  TReportContext context = ReportContext();
  PaintSheetUsage(page, current, context);
  if (!current) return -1;
  int i = 0;
  for (const TBigpeiceLink* g = CurrentSheets; g && g != current; g = g->Next) ++i;
  return i;
}

}  // namespace vetrix
