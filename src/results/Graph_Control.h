#pragma once
// The result controller: takes the ranked solutions of a run, keeps its own
// copies of the run's lists and solutions, regroups and counts the solution on
// show, owns the page set that shows it, snapshots the display and print
// options of the input window and serves the result window's commands
// (switching solutions, layouts per page, continuous display).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "optimiser/Cut_Best.h"
#include "optimiser/Solution.h"
#include "orderdata/ResultRegister.h"
#include "results/PageSet.h"
#include "results/ReportPage.h"
#include "results/ResultWindowLink.h"
#include "results/Sheet_Drawing.h"
#include "results/Summary_Pages.h"

namespace vetrix {

struct TSession;
class TResult_File;
class TResult_Xml;
class TResult_Excel;
class TStock_Deduction;
class TMachine_Export;

// True when a sheet group of `sheets` sheets keeps every count within the
// bounds: the sheets, and the pieces, each block's and each customer's over
// them (a block's count is its pieces per sheet times the group's sheets).
bool SheetGroupCountsInBounds(const TBigpeice& S, std::int64_t sheets);

// What the controller copies from the run driver when a run's results arrive.
// The lists stay the run driver's; the controller keeps deep copies.
struct TRunHandOff {
  const TpeiceNode* Pieces = nullptr;               // prepared piece list
  const TpeiceNode* InputPieces = nullptr;          // piece list as entered
  const TBigPeiceRecordNode* Stocks = nullptr;      // prepared stock list
  const TBigPeiceRecordNode* InputStocks = nullptr; // stock list as entered
  std::string WorkSheetFile;   // path of the run's work sheet
  std::string OrderName;       // order name
  std::string Note;            // order note
  double WorkDate = 0;         // production date (day count)
  double RunTime = 0;          // computing time of the run (days)
};

class TGraph_Control : public TResultStatistics, public TPageSetSource, public TResultSide {
 public:
  // The application gives the run tables, the settings structs, the flags and
  // the services (which must be set). The windows are the page panel, the
  // printer and the result window; all outlive the controller.
  TGraph_Control(TSession& app, TPageSetWindow& pageWindow, TPagePrinter& printer,
                 TResultWindowLink& window);
  ~TGraph_Control() override;
  TGraph_Control(const TGraph_Control&) = delete;
  TGraph_Control& operator=(const TGraph_Control&) = delete;

  // Where the run driver's lists and figures are read; set at start-up.
  std::function<TRunHandOff()> RunDriver;
  // Reads the run's lists and figures from `cutBest` and takes its results
  // (until the controller is destroyed).
  void ConnectRunDriver(TCut_Best& cutBest);
  // The order side's register of run figures; may stay null.
  TResultRegister* Register = nullptr;
  // Writes / reads the result file: set by ResultFileIO when the controller is
  // made (tests may put their own in).
  std::function<void(const std::string& path)> SaveResultFile;
  std::function<void(const std::string& path)> LoadResultFile;

  // ---- the result and its run ----
  std::string ResultFile;      // the work sheet path with the extension ".ort"
  std::string BaseName;        // file name of the work sheet without folder and extension
  std::string WorkSheetFile;   // path of the run's work sheet
  std::string DialogFolder;    // folder of ResultFile with a trailing separator
  double ProductionDate = 0;   // production date of the work sheet (day count)
  int QualityLevel = 2;        // quality level the shown result was asked for (as in its file)
  std::string OrderName;       // order name of the run
  std::string Description;     // note of the work sheet
  std::string MachineName;     // machine choice; then the machine text of the solution on show
  TBigpeiceLink* CurrentSheets = nullptr;  // sheet groups of the solution on show (its own list)
  double Thickness = 0;        // glass thickness, mm
  double Grinding = 0;         // length grinding allowance of the input window, mm
  double BreakDistance = 0;    // smallest break-off distance of the input window, mm
  TpeiceNode* RunPieces = nullptr;            // copy of the run's prepared piece list
  TpeiceNode* OrderPieces = nullptr;          // copy of the piece list as entered
  TBigPeiceRecordNode* RunStock = nullptr;    // copy of the prepared stock list
  TBigPeiceRecordNode* OrderStock = nullptr;  // copy of the stock list as entered
  TSolutionLink* Solutions = nullptr;         // ranked copies of the solutions, best first
  // Copies of the order's shapes with their cut chains, as the pages draw
  // them; the order's own shapes stay as designed, as the work sheet saves them.
  TSpecialShapes PreparedShapes;
  TSolutionLink* CurrentSolution = nullptr;   // the node of Solutions on show
  bool SingleSolution = false;  // Solutions holds exactly one solution
  int CurrentNumber = 0;        // number of the solution on show
  int SolutionCount = 0;        // number of solutions
  int FirstNumber = 1;          // number of the first solution
  double OptimiseTime = 0;      // computing time of the run (days)
  double CuttingTime = 0;       // total cutting time (days); zero after a run
  double ResultDate = 0;        // when the result was shown (day count)

  // ---- options snapshot ----
  bool ShowNumbers = false;      // layouts show piece numbers
  bool ShowCustomer = false;     // layouts show customers
  bool ShowSizes = false;        // layouts show sizes
  bool ShowRack = false;         // layouts show rack numbers
  bool ShowOffcutSizes = true;   // layouts show offcut sizes
  bool ShowSizeTotals = false;   // layouts show size totals
  bool Continuous = false;       // continuous display (else single pages)
  bool DrawingOrder = false;     // labels in drawing order
  int OffcutCorner = 0;          // 0 top right, 1 top left, 2 bottom left, 3 bottom right
  double DisplayRemainMinLength = 300, DisplayRemainMinWidth = 300;  // smallest offcut labelled
  double StoreRemainMinLength = 300, StoreRemainMinWidth = 300;      // smallest offcut stored
  std::string RemainPosition;    // storage position of stored remainders
  bool CustomerCheckFailed = false;  // the per-customer count check failed
  std::string CustomerCheckText;     // its warning text
  bool SumChosen = false, SizeListChosen = false, UsageListChosen = false;
  bool CutGraphChosen = false, LabelsChosen = false;
  bool EndSound = false;         // a sound when the result is shown
  int SortStockKind = 0;         // stock kind of the best used group while groups are regrouped

  // ---- result settings that the pages and exports read ----
  int LayoutsPerPage = 4;        // 1, 2, 4, 6 or 12 layouts on a cut drawing page
  double CutPageMarginX = 0;     // left and right margin of a cut drawing page
  double CutPageGapX = 0;        // gap between the layouts of a page
  double CutGraphScale = 0;      // drawing scale of the layouts
  bool ColourPagesAllowed = true;  // pages drawn with colour highlights (at most 100 groups)
  bool OrderSizesShown = false;  // layouts show order sizes (else cut sizes)
  int LabelSampleMode = 0;       // label sample mode
  double PageBottomMargin = 0;   // round(PageHeight x 0.05)
  double PageExtent = 0;         // PageHeight + PageBottomMargin
  double PageHeightCopy = 0;     // PageHeight when the result view opened
  bool ResultViewFlag = false;   // cleared when the result view opens
  int RunErrorCode = 0;          // last error of the run's self-checks (nothing shows it)
  std::string RunErrorText;
  // The used sheets' money at the run's prices (unpriced sheets at 1), which
  // the run's own cost is checked against; the pages show Money.
  double RunCost = 0;

  TResultMenuStates Menus;       // the result window's menu states
  TPageSet PageSet;              // the pages of the solution on show

  // ---- the result file and the stock booking ----
  std::unique_ptr<TResult_File> ResultFileIO;      // the .ort file: save, save as, open
  std::unique_ptr<TStock_Deduction> StockBooking;  // stock deduction and remainder storage
  std::unique_ptr<TResult_Xml> ResultXml;          // the result, layout and remainder XML exports
  std::unique_ptr<TResult_Excel> ResultExcel;      // the remainder and label data workbooks
  std::unique_ptr<TMachine_Export> MachineExport;  // the machine program commands
  // Frees the pages, repaints the panel, clears the unstable mark and builds
  // the pages of the solution on show again (after a display minimum changed).
  void RebuildPages();
  // The label sheets of the solution on show on the layout of Lable.ini
  // (打印标签); none without a solution.
  TLabelPages BuildLabelPages(const TPrintBorder& border = {});
  // ---- end of the result file and the stock booking ----

  // ---- from the run and the input window ----
  // Takes the ranked solutions of a run; an empty list does nothing.
  void ShowResults(TSolutionLink* list) override;
  // Frees the list copies, the solutions and the pages.
  void ClearResults() override;
  // The snapshot of the run's lists and of the input window's options.
  void TakeRunSettings();
  // The input window's command that shows the stored results.
  void ShowFromInput();
  // After the run driver rebuilt its lists without a run: loads ResultFile again.
  void ReloadResultFile() override;

  // ---- solutions ----
  void NumberSolutions();
  void FirstSolution();
  void PriorSolution();
  void NextSolution();
  void LastSolution();
  // Statistics, page set, first page, result view, register row, end sound.
  void BuildPages();
  // Regroups the sheets of every solution as showing it does, the one on show
  // staying on show: what a save writes does not depend on which solutions
  // the operator looked at.
  void RegroupEverySolution();

  // ---- display modes ----
  void SetPagesPerScreen(int n);
  void SetContinuous(bool on);
  void SetBottomMargin();
  void EnterResultView() override;
  void PlayEndSound();
  // The end sound's file: Data/优化结束.wav in the working folder.
  std::string EndSoundFile() const;

  // ---- statistics and checks ----
  void ComputeStatistics();
  void CountSheetUse(TBigpeiceLink* list);
  void SheetStatistics(TBigpeiceLink* list);
  void PrepareSheets(TBigpeiceLink* list);
  void MergeSheetGroups();
  TBigpeiceLink* MergeIdenticalPatterns(TBigpeiceLink* list);
  TBigpeiceLink* FindSamePattern(TBigpeiceLink* g);
  void NumberSheets(TBigpeiceLink* list);
  bool CheckCustomerCounts();
  static double SumUsedSheetArea(const TBigpeiceLink* list);
  static double SumUsedPieceArea(const TBigpeiceLink* list);
  static double UsedArea(const TBigpeiceLink* list);
  static double LastSheetValue(const TBigpeiceLink* list);
  static double FirstThickness(const TBigPeiceRecordNode* list);
  double ComputeLayoutScale(const TBigpeiceLink* list) const;
  // At `perPage` layouts a page with the page's margin and the gap between layouts (page mm).
  double ComputeLayoutScale(const TBigpeiceLink* list, int perPage, double margin, double gap) const;
  void SetDoubleBuffering(const TSolution& solution);
  // Records a run error code and text; shows nothing.
  void SetRunError(int code, const std::string& text);
  // Pool consistency after a rebuild: every pooled sheet and solution the
  // controller holds must be counted as handed out. Records an error when not.
  bool CheckPools();

  // ---- TPageSetSource ----
  void StepProgress() override;
  void PrepareSpecialShapes() override;
  int SheetGroupCount() override;
  int OrderLineCount() override;
  int PaintFirstSumPage(TPage_Graph& page) override;
  int PaintSumContinuation(TPage_Graph& page, int from) override;
  bool DrawSheetLayout(TPage_Graph& page, int group, TLayoutSlot slot) override;
  void PaintSizeList(TPage_Graph& page, int first, int next) override;
  int PaintUsageList(TPage_Graph& page, int first) override;

  // What the painters read, filled from the options snapshot, the run's print
  // options and the statistics of the solution on show.
  TSheetDrawOptions SheetDrawOptions() const;
  TSummaryFigures SummaryFigures();
  TReportContext ReportContext();

 private:
  void SetPageGeometry(double marginFactor, double gapFactor);
  // The margins and gaps of a cut drawing page at the current layouts a page.
  void SetPageGeometryOfCount();
  void SetPerPageMenuStates();
  void SetContinuousMenuStates();
  void MenusChanged();
  // Frees the pages, repaints the panel, clears the unstable mark and shows `node`.
  void SwitchTo(TSolutionLink* node);
  void RecordResult();
  void AddStockUse(int kind, int count);

  TSession& app_;
  TCut_Best* cutBest_ = nullptr;
  TPageSetWindow& pageWindow_;
  TResultWindowLink& window_;
};

// Text of the per-customer check's warning.
inline constexpr const char* kCustomerCheckText = "原始客户定位出错,或者使用 尺寸归类!";
// Run error texts of the cross-checks.
inline constexpr const char* kResultUnstableText = "结果不稳定";
inline constexpr const char* kMoneyMismatchText = "金额不对应";

}  // namespace vetrix
