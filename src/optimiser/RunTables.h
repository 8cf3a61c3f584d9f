#pragma once
// The data of one optimisation run: the piece and stock tables the search
// indexes into, the tables of the result on display, the run settings, the
// flags the parts of a run raise for each other, the object pools and the
// deterministic pseudo-random generator. One instance lives in the application
// object; tests make their own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "optimiser/Data_Define.h"
#include "optimiser/ObjectPool.h"

namespace vetrix {

class Services;
struct TBigpeiceLink;
struct TSolutionLink;

// Settings of a run, copied from the input window's controls before a run.
struct TRunSettings {
  int QualityLevel = 2;          // 1 快速, 2 标准, 3 更好, 4 最好
  bool CostMode = false;         // rank by material money first (材料总金额) instead of utilisation
  bool LimitedStock = false;     // stock quantities limit the layout (不超过库存)
  bool RemainderStockUsed = false;  // a stock kind of the run comes from the remainder store
  bool ToleranceOn = false;      // size tolerances take part (产品允许误差)
  bool StepStockMode = false;    // stock sizes are a grid between the two largest kinds (智能选择材料)
  double StockStep = 0;          // step of that grid in mm (absolute value of the field)
  int OffcutPreference = 0;      // tie-break of the sheet fill: 0/-1 最大边料优先, 1 短边切断优先
  int CutDirection = 0;          // 0 长短双向切断, -1 长边方向切断, 1 短边方向切断
  double MinOffcutSize = 0;      // smallest useful offcut side in mm
  int LabelSizeOrder = 2;        // 1 输入格式, 2 长前短后, 3 短前长后
  bool LabelByQuantity = false;  // labels by real quantity (按实际数量)
  int LabelCountPerKind = 1;     // labels per piece kind: 1 每类型各一, n 设定类型数, 0 by quantity
  int LabelOffsetA = 0;          // first field of the label distance group (标签距离)
  int LabelOffsetB = 0;          // second field of the label distance group
  bool PrintGrinding = false;    // print option 磨边内容
  bool PrintCutRoute = false;    // print option 切割路线
  bool PrintCode = false;        // print option 代码
  bool PrintOrderNo = false;     // print option 订单号
};

// One gene of a piece order.
struct TGene {
  int Seq = 0;     // position + 1, never changed
  int Piece = -1;  // index into the piece table; -1 while children are built
};

// One piece order of the genetic search.
struct TArrangeNo_Type {
  int Index = 0;             // its row
  double Fitness = 0;        // best utilisation of its solutions
  bool Alive = false;        // takes part in the current step
  std::vector<TGene> Genes;  // the order
};

// What the sheet fill reads of a piece kind in its inner loops, kept
// contiguous; Remaining follows the piece table's booking.
struct TPieceHot {
  double LayoutLength = 0;  // laid-out length
  double LayoutWidth = 0;   // laid-out width
  int Remaining = 0;        // pieces still to lay out
  bool Rotate = true;       // may be turned
};

// Counters a benchmark can print.
struct TRunCounters {
  std::int64_t SheetFills = 0;    // sheet fills run
  std::int64_t Completions = 0;   // candidate strip sequences completed and scored
  std::int64_t Judged = 0;        // strip arrangements judged
  std::int64_t Layouts = 0;       // complete layouts (candidate solutions) built
};

class TStripMemo;

struct TRunState {
  TRunState();
  ~TRunState();
  TRunState(const TRunState&) = delete;
  TRunState& operator=(const TRunState&) = delete;

  TRunSettings Settings;                  // settings of the running search
  std::vector<TPeice> PeiceTable;         // the run's pieces
  std::vector<TPeice> PagePeiceTable;     // the pieces of the result on display
  std::vector<TBPeice> StockTable;        // the run's stock kinds
  std::vector<TBPeice> PageStockTable;    // the stock kinds of the result on display
  // While the search runs on kinds that stand for several rows of the order's
  // stock (one glass and sheet held in several lots): the rows of each kind of
  // StockTable, in the order their sheets are taken. Empty when every kind is
  // one row.
  std::vector<std::vector<TBPeice>> KindRows;
  std::vector<TArrangeNo_Type> Population;  // piece orders of the running search
  std::vector<TPieceHot> PieceHot;        // hot copy of PeiceTable for the sheet fill
  int RunLast = -1;                       // last index of PeiceTable
  int PageLast = -1;                      // last index of PagePeiceTable
  int StockLast = -1;                     // last index of StockTable
  double RunPieceArea = 0;                // sum of Quantity x LayoutArea over PeiceTable
  double MinPeiceSide = 0;                // smallest layout side in PeiceTable

  int CurrentLevel = 1;                   // level of the running search pass
  bool SingleStockKind = false;           // fewer than two stock kinds
  bool RunTimedOut = false;               // the time limit has passed (or level 1 is done)
  bool FewPeicesLeft = false;             // few pieces in the order, or less than half the area left
  bool StockExhausted = false;            // limited stock ran out
  // Why layouts of the run ended without a solution, for the operator's message.
  int NoFitPiece = -1;                    // a piece (run index) that fits no sheet of the run; -1 none
  bool TooManyLayouts = false;            // a layout needed more than 1000 sheet layouts
  std::vector<int> ShortKinds;            // stock kinds (ascending) whose sheets ran out where a layout needed them
  bool ResultUnstable = false;            // the result's self-check found a mismatch
  int RandomCounter = 0;                  // state of PseudoRandom

  TObjectPool<TBigpeiceLink> SheetPool{10};         // laid-out sheets
  TObjectPool<TSolutionLink> SolutionPool{10};      // candidate solutions
  TObjectPool<TBigPeiceRecordNode> StockNodePool{100};  // stock list nodes

  Services* services = nullptr;           // progress step and clock; may be null in tests
  TRunCounters Counters;                  // work done, for benchmarks
  std::unique_ptr<TStripMemo> StripMemo;  // strip remainder fills of the sheet being laid out

  // Stopping a layout in progress: the search sets the first two fields, the
  // sheet fill reports its work through FillTick and unwinds once LayoutStopped.
  double RunStartTime = 0;     // services clock when the search started (days)
  double RunTimeLimit = -1;    // time limit of the search (days); negative: none
  bool SolutionKept = false;   // the search keeps at least one solution
  bool StopAsked = false;      // a progress step was answered with stop
  bool LayoutStopped = false;  // the layout in progress stops; its partial result is dropped
  bool TimeUp = false;         // the search found its time limit passed
  // The search left out work it would have done had it gone on (a layout, a
  // way of laying out an order, a layout's second try, a generation or a
  // level): a stop or the time limit cut it short, rather than coming after
  // its last layout.
  bool WorkLeftOut = false;
  int FillWork = 0;            // fill work since the clock was last read
  double LastFillStep = 0;     // services clock of the fill's last progress step

  // A worker's state in a search that lays out several piece orders at once:
  // the thread that owns the run raises StopFlag to stop the layouts in
  // progress (it does so only once a solution exists), and the worker counts
  // its progress steps in StepCount instead of reaching the services. Both
  // null in the owning thread's state.
  const std::atomic<bool>* StopFlag = nullptr;
  std::atomic<int>* StepCount = nullptr;
  // Raised by the owning thread (or a worker) once the time limit has passed
  // or the operator asked to stop, whether or not a solution exists yet.
  const std::atomic<bool>* TimeUpFlag = nullptr;

  // One step of the start dialog's progress; true when the run may go on.
  bool StepProgress();
  // Work done by the sheet fill (a judged arrangement counts one). Every so
  // often it reads the clock; at most every kFillStepDays it reports a progress
  // step, and there the layout in progress stops when a solution is kept and
  // the time limit has passed or the operator asked to stop.
  void FillTick(int work) {
    FillWork += work;
    if (FillWork >= kFillWorkPerLook) FillLook();
  }
  // FillTick's look at the clock once enough work has been done.
  void FillLook();
  // The search should start no further work: its time limit has passed or the
  // operator asked to stop (a worker: the owning thread said so).
  bool SearchTimeUp();
  // Reads a progress step's answer: once a solution is kept, stop means the layout in progress stops.
  void NoteStepAnswer(bool goOn);

  static constexpr int kFillWorkPerLook = 65536;           // fill work between looks at the clock
  static constexpr double kFillStepDays = 0.2 / 86400.0;   // at most this long between progress steps
};

// An integer in 0..n from the deterministic generator (see RandomCounter).
int PseudoRandom(TRunState& R, int n);

void FillPeiceTable(TRunState& R, const TpeiceNode* head);
void FillStockTable(TRunState& R, const TBigPeiceRecordNode* head);
// The page table holds each order line with its longer laid-out side across
// (an entry is turned from the line as entered when its laid-out length
// exceeds its width); sizes, allowances and tolerances turn together.
void FillPageTable(TRunState& R, const TpeiceNode* head);
bool PageEntryTurned(const TPeice& entered);
// Sizes, laid-out sizes, grinding allowances and tolerances of each piece of
// `head` as its order line was entered (`entered`: the order lines the page
// table was built from, node i for entry i), whether the run or the layout
// turned it; the tolerance rule of the page table applies.
void OrientAsEntered(const TRunState& R, const TpeiceNode* entered, TpeiceNode* head);
void FillPageStockTable(TRunState& R, const TBigPeiceRecordNode* head);
int PeiceTableQuantity(const std::vector<TPeice>& table, int last);
double PeiceTableArea(const std::vector<TPeice>& table, int last);
void ResetPeiceArrayCounts(std::vector<TPeice>& table, int last);
// Used 0, Left := Quantity, available again, for every stock kind of the run.
void ResetStockAvailability(TRunState& R);
// Limited stock ran out and the layout goes on without the limit: every plain
// kind counts its full Quantity again. A remainder-store sheet is one piece of
// glass in the rack, so its kinds keep what they have left.
void LiftStockLimit(TRunState& R);
bool AnyRemainderKind(const TRunState& R);
// Adds a stock kind to ShortKinds (kept ascending, each once).
void NoteShortKind(TRunState& R, int kind);
void MarkAllStockAvailable(TRunState& R);

// Two rows of the order's stock hold the same glass in the same sheet, as a
// layout uses it (type, thickness, sizes, trims as laid; the break-apart
// distance): they differ at most in price, maker, store position or store.
bool TwinStockRows(const TBPeice& a, const TBPeice& b);
// Two kinds of the run are the same glass in the same sheet (type,
// thickness, sizes, the break-apart distance) with other trims: lots of one
// glass, one of them with edges to cut away.
bool SameSheetOtherTrims(const TBPeice& a, const TBPeice& b);
// "修边X1 30 修边Y1 30 修边X2 30 修边Y2 30": the trims as the stock list's
// columns show them, to tell a lot from others of its glass and size.
std::string TrimsText(const TBPeice& k);
// The order twin rows give their sheets in: the cheaper first; at one price
// the remainder store's, then the row of fewer sheets, then by maker, store
// position and codes, so that the order of the rows as listed never matters.
bool StockRowTakenBefore(const TBPeice& a, const TBPeice& b);
// How `sheets` sheets of one glass are taken from its rows (in taking order):
// each row up to its count, then whatever is beyond all counts from the first
// row that is not from the remainder store (the first row when all are).
std::vector<long long> ShareSheetsOverRows(const std::vector<TBPeice>& rows, long long sheets);
// Of a kind that stands for several rows (KindRows), the sheets its rows at
// the price of its next sheet still hold, after the kind's Used sheets; -1
// for a kind of one row, and once every row's count is used up.
long long SheetsLeftAtNextPrice(const TRunState& R, int kind);
bool SamePeiceKind(const TRunState& R, int pageIndex, int runIndex);
void RefreshPeiceFromPageTable(const TRunState& R, TPeice& p);
void RefreshPeicesFromPageTable(const TRunState& R, TpeiceNode* head);
void RefreshBlockFromRunTable(const TRunState& R, TPeice& p);
void BookPagePeices(TRunState& R, const TpeiceNode* head);
// The piece list of the label export in piece-number order (a new list) from
// the list the page table was built from (node i refreshed from entry i): each
// kind once with its label count (the order quantity, or the count per kind
// when labels are not by quantity), sheet number 0, stamped with the first
// stock kind. Sizes stay as entered; OrientLabelSizes puts them in label order.
TpeiceNode* LabelPeiceList(TRunState& R, const TpeiceNode* head);

void ResetRunPeiceCounts(TRunState& R);
double RemainingPeiceArea(const std::vector<TPeice>& table, int last);
void SetPeiceStockData(const TRunState& R, TpeiceNode* head, int kind);
void SetCountsPerSheetFromOrder(const TRunState& R, TpeiceNode* head);
void SetRemainingFromOrder(const TRunState& R, TpeiceNode* head);
// Length and width in the label size order (2 long side first, 3 short side
// first, else as entered); exchanged sizes take their grinding allowances and
// tolerances with them.
void OrientLabelSizes(const TRunState& R, TpeiceNode* head);

}  // namespace vetrix
