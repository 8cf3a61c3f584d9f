#pragma once
// The records every part of the program uses for the pieces and stock sheets of
// an order, and the linked lists built from them. Piece and customer nodes are
// allocated one by one; stock nodes come from a pool so that the search can copy
// and drop stock-kind lists without allocating.
#include <string>
#include <vector>

#include "optimiser/ObjectPool.h"

namespace vetrix {

// One customer's share of a placed piece.
struct TCustmer_No {
  int No = 0;               // piece number of the order line
  std::string Custmer;      // customer name
  std::string Hob;          // rack number
  std::string Code;         // piece code
  std::string OrderCode;    // order code
  int RunIndex = 0;         // entry in the run's piece table
  int SourceIndex = 0;      // entry in the displayed result's piece table
  int PerSheet = 0;         // pieces of this customer on one sheet
  int Total = 0;            // PerSheet x number of identical sheets
};

// Singly linked customer list node, owned by the piece whose Customers holds it.
struct TCustmer_No_Node : TCustmer_No {
  TCustmer_No_Node* Next = nullptr;
};

// One order line of equal pieces, one placed block of such pieces, or one
// straight cut segment.
struct TPeice {
  int No = 0;                 // piece number of the order line
  int RunIndex = 0;           // entry in the run's piece table
  int SourceIndex = 0;        // ties the piece back to its order line / displayed piece table
  int SheetNo = 0;            // sheet the piece lies on (0 until placed)
  std::string StockType;      // type text of the stock sheet
  std::string Custmer;        // customer name
  std::string StockFactory;   // maker of the stock sheet
  std::string Remark;         // remark
  double Thickness = 0;       // glass thickness
  double LayoutLength = 0;    // laid-out length: finished length plus GridL
  double LayoutWidth = 0;     // laid-out width: finished width plus GridW
  double LayoutArea = 0;      // LayoutLength x LayoutWidth
  int Quantity = 0;           // number of pieces
  int Placed = 0;             // pieces laid out in the current run
  int Remaining = 0;          // pieces still to lay out
  double Length = 0;          // finished length
  double Width = 0;           // finished width
  double NetArea = 0;         // Length x Width
  bool Mark = false;          // work mark; in a placed block: the block is turned
  int Across = 0;             // pieces side by side in a block (1 for an order line)
  int Along = 0;              // pieces one behind the other in a block (1 for an order line)
  int PerSheet = 0;           // pieces of this line on one sheet
  int SheetCount = 0;         // identical sheets the line is counted for
  double BlockLength = 0;     // Across x LayoutLength
  double BlockWidth = 0;      // Along x LayoutWidth
  double BlockArea = 0;       // BlockLength x BlockWidth
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // segment ends, or block corners in the layout frame
  // The block transposed (corner 1 the lower one).
  double TurnX1 = 0, TurnY1 = 0, TurnX2 = 0, TurnY2 = 0;
  int TurnAcross = 0, TurnAlong = 0;
  double TurnLength = 0, TurnWidth = 0, TurnNetLength = 0, TurnNetWidth = 0;
  double TurnBlockLength = 0, TurnBlockWidth = 0;
  // The block on the stock sheet's own frame (its length along X).
  double PlaceX1 = 0, PlaceY1 = 0, PlaceX2 = 0, PlaceY2 = 0;
  int PlaceAcross = 0, PlaceAlong = 0;
  double PlaceLength = 0, PlaceWidth = 0, PlaceNetLength = 0, PlaceNetWidth = 0;
  double PlaceBlockLength = 0, PlaceBlockWidth = 0;
  double TotalArea = 0;       // Quantity x LayoutArea
  double AreaFactor = 0;      // factor per area unit
  double FactorAmount = 0;    // TotalArea x AreaFactor
  double OffcutArea = 0;      // usable area of an offcut rectangle
  TCustmer_No_Node* Customers = nullptr;  // customers sharing a placed block (not owned by copies of the record)
  bool Selected = false;      // the order line takes part in the run
  bool ExtraFlag = false;     // a further flag carried with the piece
  bool Rotate = true;         // the piece may be turned by 90 degrees
  std::string ExtraText;      // a further text carried with the piece
  std::string Hob;            // rack number
  std::string Code;           // piece code
  std::string Shape;          // special-shape text; empty for a rectangle
  int ShapeID = 0;            // id of the special shape (0 for a rectangle)
  std::string DxfPath;        // outline file of an imported shape
  std::string ShapeCode;      // shape code
  double BX1 = 0, BY1 = 0, BX2 = 0, BY2 = 0;  // carried unchanged
  double Xmove = 0, Ymove = 0;                // carried unchanged
  int SegmentFlag = 0;        // flag of a cut segment
  long double SegmentAngle = 0;  // direction of a cut segment in degrees
  std::string ErpCode;        // ERP code
  std::string StockCode;      // type text of the stock sheet, second copy
  std::string OrderCode;      // order code
  double GridL = 0, GridW = 0;  // grinding allowance on length and width
  double WarpLPlus = 0, WarpWPlus = 0, WarpLMinus = 0, WarpWMinus = 0;  // size tolerances
  double AuxLength = 0, AuxWidth = 0;  // second size pair of the label export
};

// A piece with its list links; lists are doubly linked, head has Prev == nullptr.
struct TpeiceNode : TPeice {
  TpeiceNode* Prev = nullptr;
  TpeiceNode* Next = nullptr;
};

// One kind of stock sheet.
struct TBPeice {
  int No = 0;                 // stock number
  int RunIndex = 0;           // index of the kind in the stock table
  int SourceIndex = 0;        // the same index, second copy
  std::string Type;           // glass type
  double Extra1 = 0;          // carried with the kind, not used by the optimiser
  int Quantity = 0;           // sheets in stock
  int Used = 0;               // sheets used by a layout
  int Left = 0;               // sheets still available in a run with limited stock
  double Area = 0;            // SheetLength x SheetWidth
  double SheetValue = 0;      // money of one sheet: Area x Price / 1e6
  double UsableArea = 0;      // UsableLength x UsableWidth
  double SheetLength = 0, SheetWidth = 0;    // sheet size
  double UsableLength = 0, UsableWidth = 0;  // sheet size less the trims
  double BreakLength = 0, BreakWidth = 0;    // usable sizes less BreakDistance
  double ThickNess = 0;       // glass thickness
  double BreakDistance = 0;   // smallest break-apart distance of the order
  double Tx1 = 0, Ty1 = 0, Tx2 = 0, Ty2 = 0;  // edge trims (Tx at the ends of the length)
  double Price = 0;           // price per square metre
  double Extra2 = 0;          // carried with the kind
  std::string Position;       // store position
  std::string Factory;        // maker
  std::string PalCode;        // sheet code of the partner order system
  std::string Description;    // sheet description of the partner order system
  bool Selected = false;      // takes part in the run; in the stock table: still available
  bool FromRemainder = false; // taken from the remainder store
  double UsedArea = 0;        // Used x UsableArea / 1e6, filled by the result side
  double UsedMoney = 0;       // UsedArea x Price
};

// A stock kind with its list links; nodes come from and go back to the stock node pool.
struct TBigPeiceRecordNode : TBPeice {
  TBigPeiceRecordNode* Prev = nullptr;
  TBigPeiceRecordNode* Next = nullptr;
};

using TStockNodePool = TObjectPool<TBigPeiceRecordNode>;

// ---- piece lists ------------------------------------------------------------
TpeiceNode* NewPeiceNode();
void ClearPeiceNode(TpeiceNode* node);
TpeiceNode* ClonePeiceNode(const TpeiceNode* node);  // copy without links; customers not copied
void DisposePeiceNode(TpeiceNode*& node);
void FreePeiceNodes(TpeiceNode*& head);
TpeiceNode* CopyPeiceNodes(const TpeiceNode* head);
void PushPeiceNode(TpeiceNode*& head, TpeiceNode*& node);
void JoinPeiceLists(TpeiceNode*& head, TpeiceNode* node);
TpeiceNode* ReversePeiceNodes(TpeiceNode* head);
int RemovePeiceNode(TpeiceNode*& head, TpeiceNode*& node);
int PeiceNodeCount(const TpeiceNode* head);
double PeiceListArea(const TpeiceNode* head);      // square metres
int PeiceListQuantity(const TpeiceNode* head);
void SetPeiceQuantities(TpeiceNode* head, int n);
void SetPeiceMarks(TpeiceNode* head, bool b);
void SetPeiceSequence(TpeiceNode* head, int n);
void SetPeiceSheetNumber(TpeiceNode* head, int n);
void NumberPeiceSources(TpeiceNode* head);         // SourceIndex := 1, 2, 3 ...
void ScalePeiceCounts(TpeiceNode* head, int n);
void SortPeicesByNumber(TpeiceNode* head);
TpeiceNode* MergeEqualPeices(TpeiceNode* head);    // by SourceIndex
TpeiceNode* MergePeicesByRunIndex(TpeiceNode* head);
TpeiceNode* NormalizePeiceList(TpeiceNode* head);
void TurnPeice(TPeice& p);
void NormalizeSegments(TpeiceNode* head);
// Puts an offcut a x b (larger side first) in front when both sides are positive.
TpeiceNode* PushSizeNode(TpeiceNode* head, double a, double b, double minOffcutSize);
// a x b when both sides reach the smallest useful offcut side, else 0.
double OffcutUsableArea(double a, double b, double minOffcutSize);
// Exchanges record contents of two nodes, leaving the links in place.
void SwapPeiceContents(TpeiceNode* a, TpeiceNode* b);

// Small list helpers of the piece lists.
double PeiceListCutArea(const TpeiceNode* head);   // sum of Quantity x NetArea
void ClearPeiceShapes(TpeiceNode* head);
void SetPeiceStockCode(TpeiceNode* head, const std::string& text);
void SetSegmentFlags(TpeiceNode* head, int b);
void LastSegmentStart(const TpeiceNode* head, double& x, double& y);

// ---- customer lists ---------------------------------------------------------
TCustmer_No_Node* NewCustomerNode();
void AppendCustomerNode(TCustmer_No_Node*& head, TCustmer_No_Node* node);
void SortCustomerNodes(TCustmer_No_Node* head);
void FreeCustomerNodes(TCustmer_No_Node*& head);
TCustmer_No_Node* CopyCustomerNodes(const TCustmer_No_Node* head);
int CustomerNodeCount(const TCustmer_No_Node* head);
void ResetCustomerTotals(TCustmer_No_Node* head);             // Total := PerSheet
void ScaleCustomerCounts(TCustmer_No_Node* head, int n);      // PerSheet := Total; Total *= n

// ---- stock lists (nodes from the pool) --------------------------------------
TBigPeiceRecordNode* NewStockNode(TStockNodePool& pool);
void ClearStockNode(TBigPeiceRecordNode* node);
void FreeStockNodes(TStockNodePool& pool, TBigPeiceRecordNode*& head);
void ReleaseStockNode(TStockNodePool& pool, TBigPeiceRecordNode*& node);
int RemoveStockNode(TStockNodePool& pool, TBigPeiceRecordNode*& head, TBigPeiceRecordNode*& node);
TBigPeiceRecordNode* CloneStockNode(TStockNodePool& pool, const TBigPeiceRecordNode* node);
TBigPeiceRecordNode* CopyStockNodes(TStockNodePool& pool, const TBigPeiceRecordNode* head);
void PushStockNode(TBigPeiceRecordNode*& head, TBigPeiceRecordNode*& node);
void JoinStockLists(TBigPeiceRecordNode*& head, TBigPeiceRecordNode* node);
TBigPeiceRecordNode* ReverseStockNodes(TBigPeiceRecordNode* head);
int StockNodeCount(const TBigPeiceRecordNode* head);
double StockListUsedArea(const TBigPeiceRecordNode* head);   // square metres
void SortStockByArea(TBigPeiceRecordNode* head);
bool SameStockKind(const TBPeice& a, const TBPeice& b);
void MergeEqualStockNodes(TBigPeiceRecordNode* head);
void TurnStock(TBPeice& s);
TBigPeiceRecordNode* NormalizeStockList(TBigPeiceRecordNode* head);
TBigPeiceRecordNode* MergeStockKinds(TStockNodePool& pool, TBigPeiceRecordNode* head);
// No := 1, 2, 3 ...; with stepSizes only the kinds with Used > 0 are numbered.
void NumberStockNodes(TBigPeiceRecordNode* head, bool stepSizes);
// Pooled copies of the selected kinds; the given list goes back to the pool.
TBigPeiceRecordNode* SelectedStockNodes(TStockNodePool& pool, TBigPeiceRecordNode*& head);

// ---- other shared helpers ---------------------------------------------------
bool FitsEitherWay(double a, double b, double c, double d);
void SwapDouble(double& a, double& b);
void SwapInteger(int& a, int& b);
// Font name of every page text.
std::string DefaultFontName();

}  // namespace vetrix
