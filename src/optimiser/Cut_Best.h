#pragma once
// The run driver: takes the order's selected pieces and stock kinds, prepares
// the run tables and pools, decides the run modes, lets the genetic search
// produce ranked solutions and hands them to whoever shows results.
#include <functional>
#include <string>

#include "optimiser/GA.h"

namespace vetrix {

class Services;

// What the order side holds for a run once the start button has filled it.
struct TRunOrderData {
  std::string OrderName;         // order name
  std::string Note;              // order note
  double BreakDistance = 0;      // smallest break-apart distance, mm
  double Thickness = 0;          // glass thickness of the first selected stock kind
  std::string MachineName;       // chosen cutting machine
  double TimeLimit = 30.0 / 1440.0;  // time limit of the search, days
  std::string WorkSheetFile;     // path of the current work sheet
  double WorkDate = 0;           // production date (days)
  bool FullOptimisation = false; // keep the ten best solutions (开启全优化)
};

// The result side as the run driver sees it; the result controller implements it.
class TResultSide {
 public:
  virtual ~TResultSide() = default;
  // Drops the previous results and the copies of the run lists.
  virtual void ClearResults() = 0;
  // Takes the ranked solutions of a run (best first; owned by the search).
  virtual void ShowResults(TSolutionLink* results) = 0;
  // Loads the current result file again after a redisplay.
  virtual void ReloadResultFile() = 0;
};

class TCut_Best {
 public:
  TCut_Best(TRunState& run, Services* services);
  ~TCut_Best();
  TCut_Best(const TCut_Best&) = delete;
  TCut_Best& operator=(const TCut_Best&) = delete;

  // Registers the result side (may be null: the results stay in Results).
  void SetResultSide(TResultSide* side) { resultSide_ = side; }
  // Called after the missing-stock message: the start dialog enables its exit button.
  std::function<void()> EnableStartDialogExit;

  // One optimisation run on copies of the given lists.
  void Run(const TpeiceNode* pieces, const TBigPeiceRecordNode* stocks, const TRunOrderData& order,
           const TRunSettings& settings);
  // The body of a run on the copied lists.
  void Execute();
  // Rebuilds the run data without a search and reloads the current result file.
  void Redisplay(const TpeiceNode* pieces, const TBigPeiceRecordNode* stocks, const TRunOrderData& order,
                 const TRunSettings& settings);
  // Frees every run list, the results and the pools.
  void ClearAll();
  void PreparePieces();
  void PrepareSheets();
  // Rows of one glass and sheet held in several lots (prices, makers, the
  // remainder store) become one kind of the search with all their sheets;
  // RowStocks keeps the rows. Nothing changes where no two rows are alike so.
  void PoolTwinRows();
  // After the search: the sheets of each pooled kind go to its rows, cheapest
  // first, in every kept solution; the stock list and table are the rows again.
  void BookPooledSheets();
  // The step-size grid between the two largest kinds; the given list goes back to the pool.
  TBigPeiceRecordNode* ExpandStepSizes(TBigPeiceRecordNode* list);
  void ShowResults();
  // What the operator is told after a run; empty when all went well.
  std::string RunMessage() const;
  void NumberSolutions(TSolutionLink* list);
  static bool AllPricesEqual(const TBigPeiceRecordNode* list);
  static bool AnyRemainderStock(const TBigPeiceRecordNode* list);
  void FreePools();
  void NewPools();

  double PieceArea = 0;                    // sum of Quantity x LayoutArea over the piece table
  int PieceCount = 0;                      // sum of Quantity over the piece table
  std::string WorkSheetFile;               // path of the current work sheet
  std::string OrderName;                   // order name
  std::string Note;                        // order note
  double BreakDistance = 0;                // smallest break-apart distance
  double Thickness = 0;                    // glass thickness
  std::string MachineName;                 // cutting machine
  double WorkDate = 0;                     // production date
  TpeiceNode* Peices = nullptr;            // working copy of the selected pieces
  TpeiceNode* InputPeices = nullptr;       // untouched copy of the selected pieces
  TBigPeiceRecordNode* Stocks = nullptr;   // working copy of the stock kinds (step sizes expanded)
  TBigPeiceRecordNode* InputStocks = nullptr;  // untouched copy of the stock kinds
  double TimeLimit = 0;                    // days
  double RunTime = 0;                      // days the last search took
  bool FullOptimisation = false;           // keep ten solutions
  TSolutionLink* Results = nullptr;        // ranked solutions of the last run (owned by the search)
  TGA GeneticSearch;                       // the search

  // Most kinds the step-size grid makes.
  static constexpr int kMaxStepKinds = 200;
  // The step the size grid from a sheet of lengthA x widthA down to a smaller
  // one of lengthB x widthB uses for the `typed` step (above 0): the typed step
  // itself, or the smallest multiple of it that keeps the grid at
  // kMaxStepKinds sizes or fewer.
  static double GridStep(double lengthA, double widthA, double lengthB, double widthB, double typed);

 private:
  void TakeOrderData(const TRunOrderData& order, bool withDate);
  void CopyLists(const TpeiceNode* pieces, const TBigPeiceRecordNode* stocks);

  TRunState& R_;
  Services* services_;
  TResultSide* resultSide_ = nullptr;
};

// The stock counts cannot hold the run's order, whatever the layout: the
// order's area, or the area of the pieces that fit only some stock kinds,
// exceeds the usable area of all sheets of those kinds; or those pieces hold
// more that need a sheet each (more than half its usable length and width
// however they lie) than there are sheets of those kinds.
bool StockCannotHoldOrder(const TRunState& R);

// Message texts of a run.
inline constexpr const char* kRunCheckTitle = "优化结果检查";
inline constexpr const char* kStockShortText = "原片数量不够,请重新输入！";
// Second line of kStockShortText: the stock kinds that are short.
inline constexpr const char* kStockShortKindsText = "数量不够的原片：";
// The time limit, or the operator, ended the search before it found a layout
// within the stock counts, which the counts do not rule out; the layout shown
// (if any) is the best found. The second line names the kinds it cuts more
// often than the stock holds; without a layout shown there is none.
inline constexpr const char* kStockSearchTimeUpText =
    "优化时间已到,还没有找到不超过库存的排版,增加优化时间可能找到。";
inline constexpr const char* kStockSearchStoppedText =
    "优化已停止,还没有找到不超过库存的排版,优化更长时间可能找到。";
inline constexpr const char* kStockOverKindsText = "超出库存数量的原片：";
// The search ran to its end without a layout within the stock counts, which
// the counts do not rule out: no layout is known, and none is proven
// impossible. The second line names the kinds the layout shown overruns.
inline constexpr const char* kStockNotFoundText = "优化已完成,没有找到不超过库存的排版。";
// A piece fits no sheet of the run; the second line names it.
inline constexpr const char* kNoFitText = "没有得到优化结果：有玻璃放不进所选原片,请重新输入！";
inline constexpr const char* kNoFitPieceText = "放不进的玻璃：";
// A layout needs more than 1000 different sheet layouts.
inline constexpr const char* kTooManyLayoutsText = "没有得到优化结果：排版超过1000种,请重新输入！";
// No layout for another reason (the run stopped before one was found).
inline constexpr const char* kNoLayoutText = "没有得到优化结果,请重新输入！";

}  // namespace vetrix
