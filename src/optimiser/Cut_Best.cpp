#include "optimiser/Cut_Best.h"

#include <cmath>

#include "platform/Services.h"
#include "shapes/Combin_Shape.h"

namespace vetrix {

TCut_Best::TCut_Best(TRunState& run, Services* services) : GeneticSearch(run), R_(run), services_(services) {
  // The run reports through this driver's services; the run state may still
  // hold those of an earlier driver that are gone.
  if (services) R_.services = services;
}

TCut_Best::~TCut_Best() {
  resultSide_ = nullptr;  // the result side may be gone already
  ClearAll();
}

void TCut_Best::TakeOrderData(const TRunOrderData& order, bool withDate) {
  OrderName = order.OrderName;
  Note = order.Note;
  Thickness = order.Thickness;
  MachineName = order.MachineName;
  TimeLimit = order.TimeLimit;
  WorkSheetFile = order.WorkSheetFile;
  if (withDate) {
    BreakDistance = order.BreakDistance;
    WorkDate = order.WorkDate;
  }
}

void TCut_Best::CopyLists(const TpeiceNode* pieces, const TBigPeiceRecordNode* stocks) {
  FreePeiceNodes(Peices);
  FreePeiceNodes(InputPeices);
  Peices = CopyPeiceNodes(pieces);
  InputPeices = CopyPeiceNodes(pieces);
  FreeStockNodes(R_.StockNodePool, Stocks);
  FreeStockNodes(R_.StockNodePool, InputStocks);
  Stocks = CopyStockNodes(R_.StockNodePool, stocks);
  InputStocks = CopyStockNodes(R_.StockNodePool, stocks);
}

void TCut_Best::Run(const TpeiceNode* pieces, const TBigPeiceRecordNode* stocks, const TRunOrderData& order,
                    const TRunSettings& settings) {
  R_.Settings = settings;  // the print options come with the settings
  TakeOrderData(order, true);
  CopyLists(pieces, stocks);
  // The sheet fill relies on every kind carrying the order's break-apart distance.
  for (TBigPeiceRecordNode* s = Stocks; s; s = s->Next) s->BreakDistance = BreakDistance;
  if (R_.Settings.StepStockMode) Stocks = ExpandStepSizes(Stocks);
  R_.ResultUnstable = false;
  FullOptimisation = order.FullOptimisation;
  Execute();
}

void TCut_Best::PreparePieces() {
  // A piece without a positive size cannot be laid out; the fill divides by its sides.
  for (TpeiceNode* p = Peices; p;) {
    TpeiceNode* next = p->Next;
    if (!(p->LayoutLength > 0 && p->LayoutWidth > 0)) RemovePeiceNode(Peices, p);
    p = next;
  }
  Peices = NormalizePeiceList(Peices);
  NumberPeiceSources(Peices);
  if (Peices) {
    FillPeiceTable(R_, Peices);
  } else {
    R_.PeiceTable.clear();
    R_.RunLast = -1;
    R_.RunPieceArea = 0;
  }
  PieceArea = PeiceTableArea(R_.PeiceTable, R_.RunLast);
  PieceCount = PeiceTableQuantity(R_.PeiceTable, R_.RunLast);
}

void TCut_Best::PrepareSheets() {
  Stocks = NormalizeStockList(Stocks);
  Stocks = MergeStockKinds(R_.StockNodePool, Stocks);
  FillStockTable(R_, Stocks);
}

void TCut_Best::Execute() {
  PreparePieces();
  PrepareSheets();
  if (resultSide_) resultSide_->ClearResults();
  GeneticSearch.Clear();
  Results = nullptr;
  FreePools();
  NewPools();
  GeneticSearch.CutDirection = R_.Settings.CutDirection;
  R_.SingleStockKind = StockNodeCount(Stocks) < 2;
  if (R_.SingleStockKind) FullOptimisation = false;
  GeneticSearch.KeepTen = FullOptimisation;
  if (R_.SingleStockKind || AllPricesEqual(Stocks)) R_.Settings.CostMode = false;
  const bool remainder = AnyRemainderStock(Stocks);
  if (remainder) R_.Settings.LimitedStock = true;
  R_.Settings.RemainderStockUsed = remainder;
  if (R_.SingleStockKind && !remainder) R_.Settings.LimitedStock = false;
  R_.StockExhausted = false;
  GeneticSearch.TimeLimit = TimeLimit;
  GeneticSearch.PieceCount = PieceCount;
  GeneticSearch.Run();
  RunTime = GeneticSearch.RunTime;
  ShowResults();
}

void TCut_Best::ShowResults() {
  Results = GeneticSearch.Results;
  NumberSolutions(Results);
  if (resultSide_) resultSide_->ShowResults(Results);
  const bool stockShort = R_.StockExhausted || (!Results && R_.Settings.LimitedStock);
  if (stockShort) {
    if (services_) services_->MessageBox(kRunCheckTitle, kStockShortText);
    if (EnableStartDialogExit) EnableStartDialogExit();
  } else if (!Results) {
    // A run that found no layout at all says so instead of showing an empty result.
    if (services_) services_->MessageBox(kRunCheckTitle, kNoLayoutText);
    if (EnableStartDialogExit) EnableStartDialogExit();
  }
}

void TCut_Best::NumberSolutions(TSolutionLink* list) {
  int n = 1;
  for (; list; list = list->Next) {
    list->Solution.Number = n++;
    list->Solution.Thickness = Thickness;
    list->Solution.MachineName = MachineName;
  }
}

bool TCut_Best::AllPricesEqual(const TBigPeiceRecordNode* list) {
  for (const TBigPeiceRecordNode* s = list; s; s = s->Next)
    if (s->Price != list->Price) return false;
  return true;
}

bool TCut_Best::AnyRemainderStock(const TBigPeiceRecordNode* list) {
  for (; list; list = list->Next)
    if (list->FromRemainder) return true;
  return false;
}

TBigPeiceRecordNode* TCut_Best::ExpandStepSizes(TBigPeiceRecordNode* list) {
  const double step = R_.Settings.StockStep;
  SortStockByArea(list);
  if (!(step > 0) || StockNodeCount(list) < 2) return list;
  const TBigPeiceRecordNode* A = list;
  const TBigPeiceRecordNode* B = list->Next;
  // The grid lies between the two sheets; when the second is longer or wider
  // than the first, a grid would invent sheets larger than any in stock.
  if (B->SheetLength > A->SheetLength || B->SheetWidth > A->SheetWidth) return list;
  TBigPeiceRecordNode* result = nullptr;
  int made = 0;
  auto add = [&](double L, double W) {
    if (made >= kMaxStepKinds) return;
    TBigPeiceRecordNode* k = CloneStockNode(R_.StockNodePool, A);
    k->SheetLength = L;
    k->SheetWidth = W;
    k->Area = L * W;
    k->UsableLength = L - k->Tx1 - k->Tx2;
    k->UsableWidth = W - k->Ty1 - k->Ty2;
    k->UsableArea = k->UsableLength * k->UsableWidth;
    k->BreakLength = k->UsableLength - BreakDistance;
    k->BreakWidth = k->UsableWidth - BreakDistance;
    k->Prev = k->Next = nullptr;
    JoinStockLists(result, k);
    ++made;
  };
  auto whole = [](double q) { return q == std::trunc(q); };
  for (double L = A->SheetLength; L >= B->SheetLength && made < kMaxStepKinds; L -= step) {
    for (double W = A->SheetWidth; W >= B->SheetWidth && made < kMaxStepKinds; W -= step) add(L, W);
    if (!whole((A->SheetWidth - B->SheetWidth) / step)) add(L, B->SheetWidth);
  }
  if (!whole((A->SheetLength - B->SheetLength) / step)) add(B->SheetLength, B->SheetWidth);
  if (!result) return list;
  FreeStockNodes(R_.StockNodePool, list);
  return result;
}

void TCut_Best::Redisplay(const TpeiceNode* pieces, const TBigPeiceRecordNode* stocks, const TRunOrderData& order,
                          const TRunSettings& settings) {
  R_.Settings = settings;
  TakeOrderData(order, false);
  // The reopened result is dated as its work sheet.
  WorkDate = order.WorkDate;
  R_.ResultUnstable = false;
  CopyLists(pieces, stocks);
  PreparePieces();
  PrepareSheets();
  if (resultSide_) resultSide_->ClearResults();
  GeneticSearch.Clear();
  Results = nullptr;
  FreePools();
  NewPools();
  if (resultSide_) resultSide_->ReloadResultFile();
}

void TCut_Best::ClearAll() {
  FreePeiceNodes(Peices);
  FreePeiceNodes(InputPeices);
  FreeStockNodes(R_.StockNodePool, Stocks);
  FreeStockNodes(R_.StockNodePool, InputStocks);
  if (resultSide_) resultSide_->ClearResults();
  GeneticSearch.Clear();
  Results = nullptr;
  FreePools();
}

void TCut_Best::FreePools() {
  Bigpeice_FreePool(R_);
  Solution_FreePool(R_);
  ShapeLists_DisposePools();
}

void TCut_Best::NewPools() {
  R_.SheetPool.Make(50);
  R_.SolutionPool.Make(15);
}

}  // namespace vetrix
