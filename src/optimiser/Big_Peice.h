#pragma once
// One laid-out stock sheet (TBigpeice): its stock kind, the number of identical
// sheets cut with the same layout, the layout as strips of filled rectangles,
// its figures, and the working state of the staged sheet fill that runs on it.
// Sheets come from the run's sheet pool and go back to it; a solution holds its
// sheets in a doubly linked list of TBigpeiceLink nodes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "optimiser/Data_Define.h"
#include "optimiser/RunTables.h"

namespace vetrix {

// One of the four most useful leftover rectangles of a fill.
struct TOffcutEntry {
  double Length = 0;      // the longer side
  double Width = 0;       // the shorter side
  double Area = 0;        // Length x Width
  double AreaCopy = 0;    // the same value again
  double UsableArea = 0;  // usable area (0 when a side is below the smallest offcut side)
};
using TOffcutEntries = std::array<TOffcutEntry, 4>;

// One entry of the axis history of the Bottero sheet writer (carried and copied only).
struct TBotteroHistory {
  int Level = 0;       // 1 to 6
  std::string Axis;    // axis letter
  int Value = 0;
};

// A rectangle of a committed layout: a block of equal pieces.
struct TFill_Rectangle {
  bool Used = false;     // in use
  int OrderPos = 0;      // position in the piece order that supplied the piece
  TPeice Peice;          // the block; Peice.Customers is owned by the rectangle
  std::string RectText;  // a text carried with the rectangle
};

// One strip of a committed layout, rectangles in X order.
struct TBP_Line {
  double Area = 0;          // summed BlockArea of the rectangles in use
  int LeadAlong = 0;        // Along of the lead before the strip remainder was filled
  double Depth = 0;         // Y extent of the strip
  std::string AxisCode;     // written by the Bottero writer
  std::vector<TFill_Rectangle> Rects;
};
// The strips of a layout; index 0 lies next to the Y trim. Copy only with CopyStrips.
using TBP_Makeup = std::vector<TBP_Line>;

// A rectangle of the fill's working strips: only what the search sets.
struct TWorkRect {
  bool Used = false;       // in use
  int OrderPos = 0;        // position in the piece order
  int RunIndex = -1;       // piece table entry; -1 for an empty rectangle
  bool Mark = false;       // block turned: X size is the piece's LayoutWidth
  int Across = 0;          // pieces along X
  int Along = 0;           // pieces along Y
  int Quantity = 0;        // Across x Along
  double BlockLength = 0;  // X extent
  double BlockWidth = 0;   // Y extent
  double BlockArea = 0;    // BlockLength x BlockWidth
};
// A strip of the fill's working strips.
struct TWorkLine {
  double Area = 0;
  int LeadAlong = 0;
  double Depth = 0;
  std::vector<TWorkRect> Rects;
};

// A piece kind in one direction, as a pass of the strip remainder search
// over a strip of fixed depth sees it.
struct TStripFit {
  double XSize = 0;      // X extent of one piece
  double YSize = 0;      // Y extent of one piece
  int AlongInDepth = 0;  // pieces that stand in the strip's depth, counts left aside
  bool Exact = false;    // the table may stand for the division (quotients in int range)
};

// One laid-out sheet.
struct TBigpeice {
  TBigpeice() = default;
  ~TBigpeice();
  TBigpeice(const TBigpeice&) = delete;

  int StockKind = 0;             // StockTable index of the sheet's kind; during a fill the kind tried
  int IdenticalSheets = 0;       // identical sheets cut with this layout
  TOffcutEntries Offcuts{};      // four best leftovers of the candidate being judged
  TOffcutEntries BestOffcuts{};  // the same of the best fill kept
  TpeiceNode* PeiceList = nullptr;  // merged piece list of the sheet (owned)
  std::string StockType;         // Type of the stock kind
  double SheetLength = 0, SheetWidth = 0;    // sheet size, not turned
  double UsableLength = 0, UsableWidth = 0;  // usable size, not turned
  double SheetArea = 0;          // full sheet area
  double UsableArea = 0;         // usable area
  double UsedArea = 0;           // summed block area of one sheet
  double Utilisation = 0;        // UsedArea / SheetArea
  double NetArea = 0;            // summed finished area of one sheet
  double NetUtilisation = 0;     // NetArea / SheetArea (result side)
  int PeiceCount = 0;            // pieces on the sheet(s)
  double TotalSheetArea = 0;     // IdenticalSheets x SheetArea
  double TotalNetArea = 0;       // IdenticalSheets x NetArea
  double TotalUsedArea = 0;      // IdenticalSheets x UsedArea
  double Tx1 = 0, Ty1 = 0, Tx2 = 0, Ty2 = 0;  // trims, not turned
  int BestKind = 0;              // kind of the best fill kept
  double BestRate = 0;           // its utilisation; -1 at the start of a fill
  double BestArea = 0;           // its UsedArea
  TBP_Makeup BestStrips;         // its strips; after the fill the sheet's layout
  bool BestTurned = false;       // its orientation
  int OrientationCount = 2;      // orientations tried per kind (1 or 2)
  double Thickness = 0;          // glass thickness
  double BreakDistance = 0;      // smallest break-apart distance
  bool Turned = true;            // orientation tried; after the fill the layout's
  bool Used = false;             // carries a committed layout
  int SheetNo = 0;               // running number in its list
  int FirstNo = 0, LastNo = 0;   // numbers of the first and last identical sheet
  double Price = 0;              // price of the kind
  double KeptValue = 0;          // kept by the result file
  double Money = 0;              // TotalSheetArea x Price
  int WriterCount = 0;           // machine writers' working number
  bool ToleranceOn = false;      // the solution may use size tolerances
  bool CustomersDone = false;    // the customer lists have been built
  int BotteroFlag = 0;           // Bottero writer's flag
  std::string BotteroText;       // Bottero program text
  int LastOrderPos = 0;          // last position of the piece order
  int WindowEnd = 0;             // window size on entry, last window position afterwards
  double Threshold = 0;          // smallest depth ratio a candidate must reach to be completed
  int StripBudget = 0;           // backtracking steps of the strip search
  int InnerBudget = 0;           // arrangements judged per strip fill
  double KindBestArea = 0;       // largest UsedArea accepted for the kind tried
  std::vector<TWorkLine> Strips; // working strips of the fill
  int OrderPos = 0;              // current position in the piece order
  int Chromosome = 0;            // Population row laid out
  int DrawScratch = 0;           // page drawing's working number
  std::array<double, 8> DrawValues{};  // page drawing's working values
  std::vector<TBotteroHistory> BotteroHistory;  // Bottero writer's axis history
  int BotteroMark = 0;           // Bottero writer's working byte
  int WriterNumber = 0;          // machine writers' working number
  double FrameLength = 0, FrameWidth = 0;              // sheet size in the layout frame
  double FrameUsableLength = 0, FrameUsableWidth = 0;  // usable size in the layout frame
  double FrameTrimX1 = 0, FrameTrimY1 = 0, FrameTrimX2 = 0, FrameTrimY2 = 0;  // trims in the layout frame
  double StripsDepth = 0;        // summed depth of the strips in use
  double DepthRatio = 0;         // StripsDepth / FrameWidth
  double StripDepth = 0;         // depth of the strip being filled
  double AcceptRatio = 0;        // acceptance ratio of the strip remainder fill
  double StripLength = 0;        // X length taken in the strip being filled
  double StripLengthRatio = 0;   // StripLength / FrameUsableLength
  double BestStripRatio = 0;     // StripLengthRatio of the strip's best arrangement
  double BestStripArea = 0;      // area of that arrangement
  std::vector<TWorkRect> BestStripRects;  // that arrangement
  int StripIterations = 0;       // arrangements judged in the current strip fill
  std::size_t StripSlots = 0;    // rectangle slots the current strip fill reached
  bool StripBudgetHit = false;   // StripIterations went past InnerBudget
  double AcceptFloor = 0;        // 0.8 x BestRate
  double ResultLength = 0, ResultWidth = 0, ResultUsableLength = 0, ResultUsableWidth = 0;
  double ResultTrimX1 = 0, ResultTrimY1 = 0, ResultTrimX2 = 0, ResultTrimY2 = 0;
  bool TopOffcut = false;        // the leftover beyond the last strip counts as an offcut
  std::vector<std::array<double, 2>> LeftoverScratch;  // leftovers of the offcut comparison, reused
  std::vector<int> OrderPieces;  // piece table entry of every order position of Chromosome
  // Strip remainder fill, current pass: for every order position from the
  // lead's on, the shortest X size it may fit with (infinite: none) and the next
  // position with a shorter one.
  std::vector<double> PassMinLength;
  std::vector<int> PassNextShorter;
  const TStripFit* PassFits = nullptr;  // per piece table entry and direction (2k, 2k+1) in the current pass
  double DepthNeed = 0;              // StripDepth x AcceptRatio of the current pass
  // Running sums of BlockLength and BlockArea over the strip's rectangles in
  // use, up to each one, as the strip remainder search last judged them.
  std::vector<double> StripSumLength, StripSumArea;

 private:
  // Member-wise copy; Bigpeice_Assign repairs the owned lists afterwards.
  TBigpeice& operator=(const TBigpeice&) = default;
  friend void Bigpeice_Assign(TBigpeiceLink* target, const TBigpeiceLink* source);
};

// List and pool node of a sheet; a link and its sheet stay together.
struct TBigpeiceLink {
  std::unique_ptr<TBigpeice> Sheet = std::make_unique<TBigpeice>();
  TBigpeiceLink* Prev = nullptr;
  TBigpeiceLink* Next = nullptr;
};

// ---- strip records ------------------------------------------------------------
void ClearRectangle(TBP_Makeup& makeup, int strip, int slot);
void ClearFillRectangle(TFill_Rectangle& r);
// The target emptied (its customer lists freed) and given deep copies of the source.
void CopyStrips(const TBP_Makeup& source, TBP_Makeup& target);
// Frees the customer lists of every rectangle slot and empties the makeup.
void FreeStrips(TBP_Makeup& makeup);

// ---- pool ---------------------------------------------------------------------
TBigpeiceLink* Bigpeice_NewFromPool(TRunState& R);
void Bigpeice_Release(TRunState& R, TBigpeiceLink*& link);
void Bigpeice_ReleaseList(TRunState& R, TBigpeiceLink*& head);
void Bigpeice_FreePool(TRunState& R);
void Bigpeice_Clear(TBigpeice& sheet);

// ---- geometry of a laid-out sheet --------------------------------------------
// Both ends of the segment lie on one border of the group's sheet (within 1e-4).
bool SegmentOnSheetBorder(const TBigpeice& group, double x1, double y1, double x2, double y2);

// Pieces of a placed block along the sheet's X and Y (its sheet-frame counts).
void PlacedGrid(const TPeice& p, int& across, int& along);

// Exactly one of length1 > width1 and length2 > width2 holds: a piece of the
// first size lies turned in a cell of the second.
bool OrientationDiffers(double length1, double width1, double length2, double width2);

// ---- copies -------------------------------------------------------------------
void Bigpeice_Assign(TBigpeiceLink* target, const TBigpeiceLink* source);
TBigpeiceLink* Bigpeice_Clone(TRunState& R, const TBigpeiceLink* link);
TBigpeiceLink* Bigpeice_CloneList(TRunState& R, const TBigpeiceLink* head);

// ---- lists --------------------------------------------------------------------
void Bigpeice_Push(TBigpeiceLink*& head, TBigpeiceLink*& link);
TBigpeiceLink* Bigpeice_ReverseList(TBigpeiceLink* head);
int Bigpeice_ListLength(const TBigpeiceLink* head);
int Bigpeice_UsedCount(const TBigpeiceLink* head);
int Bigpeice_SumCount(const TBigpeiceLink* head);
int Bigpeice_SumCountFromUsed(const TBigpeiceLink* head);
int Bigpeice_SumTotal(const TBigpeiceLink* head);
void Bigpeice_ListClearSubLists(TBigpeiceLink* head);
void Bigpeice_NumberSheets(TBigpeiceLink* head, int first);
TBigpeiceLink* Bigpeice_SortByCount(TBigpeiceLink* head);
int Bigpeice_Compare(const TBigpeiceLink* a, const TBigpeiceLink* b);
int Bigpeice_BestStockKind(const TRunState& R, const TBigpeiceLink* head);
TBigpeiceLink* Bigpeice_SortByStockKind(TBigpeiceLink* head, int key);

// ---- sheet fill ---------------------------------------------------------------
// The fill books pieces in R.PieceHot only; Bigpeice_FillSheet and
// Bigpeice_FillStripRemainder carry the counts over to PeiceTable as they end.
// Lays out one sheet from the piece order of Population[row], starting at position.
void Bigpeice_FillSheet(TRunState& R, TBigpeice& S, int row, int position);
// Whether a piece (run index) can lead a strip on an empty sheet of the stock
// kind in one of the orientations a layout tries (orientations 1 or 2, the first
// one turned or not).
bool PieceFitsKind(const TRunState& R, int run, int kind, int orientations, bool firstTurned);
// The fill placed nothing although the piece leading the sheet waits: notes why
// in the run state (a remainder kind it fits has run out, or it fits no sheet).
void NoteUnplaceableLead(TRunState& R, const TBigpeice& S, int run);
int Bigpeice_AdvanceOrder(TRunState& R, TBigpeice& S, int n);
void Bigpeice_FillKind(TRunState& R, TBigpeice& S);
void Bigpeice_SearchStrips(TRunState& R, TBigpeice& S);
void Bigpeice_EvaluateCandidate(TRunState& R, TBigpeice& S);
bool Bigpeice_BetterThan(TRunState& R, TBigpeice& S);
int Bigpeice_CompareOffcuts(TRunState& R, TBigpeice& S);
void Bigpeice_ComputeOffcuts(TRunState& R, TBigpeice& S);
// Strip remainder fill of working strip i.
void Bigpeice_FillStripRemainder(TRunState& R, TBigpeice& S, int i);
void Bigpeice_SearchInStrip(TRunState& R, TBigpeice& S, int i);
int Bigpeice_FitInStrip(TRunState& R, TBigpeice& S, TWorkRect& rect, int p, bool m, double r, double d, double x);
int Bigpeice_FitAlong(TRunState& R, TBigpeice& S, TWorkRect& rect, int p, int a, double x, bool m);
// The piece table entry of order position p of the sheet's chromosome.
int Bigpeice_PieceAt(const TRunState& R, const TBigpeice& S, int p);
// Copies the order of Chromosome and the piece sizes and counts into the
// contiguous arrays the fill reads; the fill does this at its start.
void Bigpeice_PrepareHotData(TRunState& R, TBigpeice& S);

// ---- finished sheets ----------------------------------------------------------
void Bigpeice_CommitFill(TRunState& R, TBigpeice& S);
TpeiceNode* Bigpeice_FillPieces(const TBigpeice& S);
void Bigpeice_BookQuantities(TRunState& R, const TpeiceNode* list);
void Bigpeice_Compute(TRunState& R, TBigpeice& S);
void Bigpeice_TakeStockData(TRunState& R, TBigpeice& S);
void Bigpeice_ResetPieceCounters(TBigpeice& S);
// The sheet's cut, laid from the trims of stock kind `kind` (of the sheet's
// size) on as it lies on its own: every strip within that kind's usable
// length, leaving nothing or at least the break-apart distance at its end,
// and the strips within its usable width.
bool Bigpeice_CutFitsKind(const TRunState& R, const TBigpeice& S, int kind);
// A layout (the sheets from `head` on) that cuts a kind more often than it
// holds books those sheets, as far as their cut fits, on kinds of the same
// glass and sheet with other trims that have sheets left; a group of
// identical sheets is split where only some of it moves. Where that leaves a
// kind over its count, sheets move in chains of such kinds (augmenting paths)
// until the layout is within the counts, or no chain reaches a kind with
// sheets left. Nothing changes where the run has no two such kinds.
void Bigpeice_BookOverrunOnOtherTrims(TRunState& R, TBigpeiceLink* head);
// Books the order lines a group's blocks already name (a block's own line or
// its customer list, as a result file keeps them) for all its identical
// sheets, and resets the other counters as Bigpeice_ResetPieceCounters does.
// A block that names no line stays without one. False, with nothing booked or
// changed, when a named line is not of the block's piece or has too few
// pieces left: the group is then matched afresh.
bool Bigpeice_KeepCustomerList(TRunState& R, TBigpeice& S);
int Bigpeice_CustomerList(TRunState& R, TBigpeice& S);
void Bigpeice_ClearCustomerLists(TBigpeice& S);
int Bigpeice_PieceCountInSheet(const TBigpeice& S, int k);
TCustmer_No_Node* Bigpeice_AddCustomer(const TBigpeice& S, TCustmer_No_Node* list, const TPeice& p, int n);
TpeiceNode* Bigpeice_PieceList(const TBigpeice& S);
TpeiceNode* Bigpeice_MergedPieceList(TRunState& R, TBigpeice& S);
TpeiceNode* Bigpeice_PieceListForExport(TRunState& R, TBigpeice& S);
TpeiceNode* Bigpeice_ListPieceList(TRunState& R, TBigpeiceLink* head);
TpeiceNode* Bigpeice_OffcutList(const TRunState& R, const TBigpeice& S);
void Bigpeice_TransposeCorners(double& x1, double& y1, double& x2, double& y2);
bool SamePeiceSet(const TpeiceNode* a, const TpeiceNode* b);
int FindSourcePeice(const TRunState& R, int r);
int FindSourcePeiceFit(const TRunState& R, int r, int n);
void BookPagePeice(TRunState& R, int i, int n);
int MinSheetsFromPage(const TRunState& R, const TpeiceNode* list);

}  // namespace vetrix
