#include "optimiser/Cut_Best.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"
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
  // The operator's choices follow the rows (their prices and stores); the
  // search sees the kinds the rows make.
  const bool singleRow = StockNodeCount(Stocks) < 2;
  const bool pricesEqual = AllPricesEqual(Stocks);
  const bool remainder = AnyRemainderStock(Stocks);
  PoolTwinRows();
  if (resultSide_) resultSide_->ClearResults();
  GeneticSearch.Clear();
  Results = nullptr;
  FreePools();
  NewPools();
  GeneticSearch.CutDirection = R_.Settings.CutDirection;
  R_.SingleStockKind = StockNodeCount(Stocks) < 2;
  if (singleRow) FullOptimisation = false;
  GeneticSearch.KeepTen = FullOptimisation;
  if (singleRow || pricesEqual) R_.Settings.CostMode = false;
  if (remainder) R_.Settings.LimitedStock = true;
  R_.Settings.RemainderStockUsed = remainder;
  // With one kind the layout is made without the limit, as ever; its sheets
  // are still held to the stock's count.
  GeneticSearch.StockLimited = R_.Settings.LimitedStock;
  if (R_.SingleStockKind && !remainder) R_.Settings.LimitedStock = false;
  R_.StockExhausted = false;
  GeneticSearch.TimeLimit = TimeLimit;
  GeneticSearch.PieceCount = PieceCount;
  GeneticSearch.Run();
  RunTime = GeneticSearch.RunTime;
  BookPooledSheets();
  ShowResults();
}

void TCut_Best::PoolTwinRows() {
  R_.KindRows.clear();
  // The step-size grid invents its sheets; it has no rows to share out.
  if (R_.Settings.StepStockMode) return;
  std::vector<std::vector<TBPeice>> kinds;
  for (const TBigPeiceRecordNode* s = Stocks; s; s = s->Next) {
    auto at = std::find_if(kinds.begin(), kinds.end(),
                           [s](const std::vector<TBPeice>& rows) { return TwinStockRows(rows.front(), *s); });
    if (at == kinds.end()) kinds.push_back({*s});
    else at->push_back(*s);
  }
  // A row of no sheets beside twins that hold some gives nothing: it goes, as
  // such a row goes anywhere but at the head of the list, so that where it
  // stands never decides what sheets beyond the counts cost.
  bool dropped = false;
  for (std::vector<TBPeice>& rows : kinds) {
    if (rows.size() < 2 || std::none_of(rows.begin(), rows.end(), [](const TBPeice& r) { return r.Quantity > 0; }))
      continue;
    const std::size_t before = rows.size();
    std::erase_if(rows, [](const TBPeice& r) { return r.Quantity <= 0; });
    dropped = dropped || rows.size() != before;
  }
  if (!dropped &&
      std::none_of(kinds.begin(), kinds.end(), [](const std::vector<TBPeice>& rows) { return rows.size() > 1; }))
    return;
  TBigPeiceRecordNode* pooled = nullptr;
  for (std::vector<TBPeice>& rows : kinds) {
    std::stable_sort(rows.begin(), rows.end(), StockRowTakenBefore);
    // The kind carries the data of the row taken first and the sheets of all;
    // it is a remainder-store kind only when every row is.
    TBigPeiceRecordNode* n = NewStockNode(R_.StockNodePool);
    static_cast<TBPeice&>(*n) = rows.front();
    n->Prev = n->Next = nullptr;
    if (rows.size() > 1) {
      n->Quantity = 0;
      n->FromRemainder = true;
      for (const TBPeice& r : rows) {
        n->Quantity += std::max(r.Quantity, 0);
        n->FromRemainder = n->FromRemainder && r.FromRemainder;
      }
    }
    JoinStockLists(pooled, n);
  }
  FreeStockNodes(R_.StockNodePool, Stocks);
  Stocks = pooled;
  FillStockTable(R_, Stocks);
  R_.KindRows = std::move(kinds);
}

void TCut_Best::BookPooledSheets() {
  if (R_.KindRows.empty()) return;
  const std::vector<std::vector<TBPeice>> kinds = std::move(R_.KindRows);
  R_.KindRows.clear();
  // The rows in kind order, each kind's in the order its sheets are taken.
  std::vector<int> firstRow;
  TBigPeiceRecordNode* rows = nullptr;
  int count = 0;
  for (const std::vector<TBPeice>& k : kinds) {
    firstRow.push_back(count);
    for (const TBPeice& r : k) {
      TBigPeiceRecordNode* n = NewStockNode(R_.StockNodePool);
      static_cast<TBPeice&>(*n) = r;
      n->Prev = n->Next = nullptr;
      JoinStockLists(rows, n);
      ++count;
    }
  }
  auto kindOf = [&kinds](int kind) { return kind >= 0 && kind < static_cast<int>(kinds.size()); };
  for (TSolutionLink* s = GeneticSearch.Results; s; s = s->Next) {
    // Sheets of a kind are taken from its rows in turn; a group of identical
    // sheets that spans two rows becomes one group a row.
    std::vector<std::vector<long long>> left(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      long long total = 0;
      for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next)
        if (l->Sheet->Used && l->Sheet->StockKind == static_cast<int>(k)) total += l->Sheet->IdenticalSheets;
      left[k] = ShareSheetsOverRows(kinds[k], total);
    }
    for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
      TBigpeice& S = *l->Sheet;
      if (!kindOf(S.StockKind)) continue;
      const std::size_t k = static_cast<std::size_t>(S.StockKind);
      S.StockKind = firstRow[k];
      if (!S.Used) continue;
      std::vector<long long>& share = left[k];
      std::size_t i = 0;
      while (i + 1 < share.size() && share[i] <= 0) ++i;
      long long n = S.IdenticalSheets;
      while (n > share[i] && i + 1 < share.size()) {
        // This row holds fewer than the group: it takes what it has, the
        // rest of the group goes on to the next rows. `l` is the part of the
        // group not yet given a row (the group itself at first).
        const long long here = share[i];
        TBigpeiceLink* rest = Bigpeice_Clone(R_, l);
        l->Sheet->IdenticalSheets = static_cast<int>(here);
        l->Sheet->StockKind = firstRow[k] + static_cast<int>(i);
        share[i] = 0;
        n -= here;
        rest->Sheet->IdenticalSheets = static_cast<int>(n);
        rest->Prev = l;
        rest->Next = l->Next;
        if (l->Next) l->Next->Prev = rest;
        l->Next = rest;
        l = rest;
        ++i;
        while (i + 1 < share.size() && share[i] <= 0) ++i;
      }
      l->Sheet->StockKind = firstRow[k] + static_cast<int>(i);
      share[i] -= n;
    }
    // The kind the fill chose is the row now, for whatever reads it later.
    for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
      TBigpeice& S = *l->Sheet;
      if (S.Used) S.BestKind = S.StockKind;
    }
  }
  FreeStockNodes(R_.StockNodePool, Stocks);
  Stocks = rows;
  FillStockTable(R_, Stocks);
  R_.SingleStockKind = count < 2;
  // A kind the search ran out of is named once, by its first row: all its
  // rows are the same glass and sheet.
  std::vector<int> shortRows;
  for (const int k : R_.ShortKinds)
    if (kindOf(k)) shortRows.push_back(firstRow[static_cast<std::size_t>(k)]);
  R_.ShortKinds.clear();
  for (const int r : shortRows) NoteShortKind(R_, r);
  for (TSolutionLink* s = GeneticSearch.Results; s; s = s->Next) {
    for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next)
      if (l->Sheet->Used) Bigpeice_Compute(R_, *l->Sheet);
    FreeStockNodes(R_.StockNodePool, s->Solution.StockKinds);
    Solution_Evaluate(R_, s->Solution);
  }
}

namespace {

// Another kind of the run is the same glass and sheet in a lot with other
// trims: glass and size alone do not tell the operator which lot is meant.
bool HasLotWithOtherTrims(const TRunState& R, const TBPeice& k) {
  for (int i = 0; i <= R.StockLast; ++i)
    if (SameSheetOtherTrims(R.StockTable[static_cast<std::size_t>(i)], k)) return true;
  return false;
}

// Another kind of the run is the same glass and sheet in another thickness:
// glass and size alone do not tell the operator which is meant.
bool HasOtherThickness(const TRunState& R, const TBPeice& k) {
  for (int i = 0; i <= R.StockLast; ++i) {
    const TBPeice& o = R.StockTable[static_cast<std::size_t>(i)];
    if (o.Type == k.Type && o.SheetLength == k.SheetLength && o.SheetWidth == k.SheetWidth &&
        o.ThickNess != k.ThickNess)
      return true;
  }
  return false;
}

// Glass and size, with the thickness as the store's booking names it and the
// trims as the stock list shows them where they alone tell two kinds apart.
std::string KindName(const TRunState& R, const TBPeice& k) {
  std::string name = k.Type.empty() ? std::string() : k.Type + " ";
  if (HasOtherThickness(R, k)) name += FloatToText(k.ThickNess) + "mm ";
  name += FloatToText(k.SheetLength) + "x" + FloatToText(k.SheetWidth);
  if (HasLotWithOtherTrims(R, k)) name += "(" + TrimsText(k) + ")";
  if (k.FromRemainder) name += "(余料)";
  return name;
}

std::string KindNames(const TRunState& R, const std::vector<int>& kinds) {
  std::string names;
  for (const int k : kinds) {
    if (k < 0 || k > R.StockLast) continue;
    if (!names.empty()) names += "、";
    names += KindName(R, R.StockTable[static_cast<std::size_t>(k)]);
  }
  return names;
}

// Stock kinds that a solution lays out more often than the stock holds, in kind order.
std::vector<int> KindsOverCount(const TRunState& R, const TSolution& solution) {
  std::vector<int> over;
  const std::vector<long long> used = Solution_SheetsPerKind(R, solution);
  for (std::size_t k = 0; k < used.size(); ++k)
    if (used[k] > R.StockTable[k].Quantity) over.push_back(static_cast<int>(k));
  return over;
}

// However the piece lies on a sheet of the kind, it takes more than half the
// sheet's usable length and more than half its usable width. Two such pieces
// are never side by side nor one behind the other: no two share a sheet.
bool PieceNeedsSheetAlone(const TRunState& R, int run, int kind) {
  const TPeice& p = R.PeiceTable[static_cast<std::size_t>(run)];
  const TBPeice& k = R.StockTable[static_cast<std::size_t>(kind)];
  for (const bool turned : {false, true}) {
    if (turned && !p.Rotate) continue;
    const double along = turned ? p.LayoutWidth : p.LayoutLength;
    const double across = turned ? p.LayoutLength : p.LayoutWidth;
    if (along > k.UsableLength || across > k.UsableWidth) continue;
    if (along * 2 <= k.UsableLength || across * 2 <= k.UsableWidth) return false;
  }
  return true;
}

}  // namespace

bool StockCannotHoldOrder(const TRunState& R) {
  const int kinds = R.StockLast + 1;
  if (kinds <= 0 || R.RunLast < 0) return false;
  // The pieces grouped by the stock kinds they fit (either way round, as far
  // as they may turn), with the area of each group and its pieces that need
  // a sheet of their own on every kind they fit.
  std::vector<std::vector<char>> groups;
  std::vector<double> groupArea;
  std::vector<long long> groupAlone;
  double orderArea = 0;
  for (int p = 0; p <= R.RunLast; ++p) {
    std::vector<char> fits(static_cast<std::size_t>(kinds), 0);
    bool any = false, alone = true;
    for (int k = 0; k < kinds; ++k)
      if (PieceFitsKind(R, p, k, 2, true)) {
        fits[static_cast<std::size_t>(k)] = 1;
        any = true;
        alone = alone && PieceNeedsSheetAlone(R, p, k);
      }
    if (!any) continue;  // a piece no sheet takes has its own message
    const TPeice& piece = R.PeiceTable[static_cast<std::size_t>(p)];
    const double area = piece.LayoutLength * piece.LayoutWidth * piece.Quantity;
    const long long sheetsAlone = alone ? std::max(piece.Quantity, 0) : 0;
    orderArea += area;
    const auto at = std::find(groups.begin(), groups.end(), fits);
    if (at == groups.end()) {
      groups.push_back(std::move(fits));
      groupArea.push_back(area);
      groupAlone.push_back(sheetsAlone);
    } else {
      groupArea[static_cast<std::size_t>(at - groups.begin())] += area;
      groupAlone[static_cast<std::size_t>(at - groups.begin())] += sheetsAlone;
    }
  }
  auto holds = [&R](const std::vector<char>* among) {
    double area = 0;
    for (std::size_t k = 0; k < R.StockTable.size(); ++k) {
      const TBPeice& kind = R.StockTable[k];
      if ((!among || (*among)[k]) && kind.Quantity > 0)
        area += static_cast<double>(kind.Quantity) * kind.UsableLength * kind.UsableWidth;
    }
    return area;
  };
  auto sheetsHeld = [&R](const std::vector<char>& among) {
    long long sheets = 0;
    for (std::size_t k = 0; k < R.StockTable.size(); ++k)
      if (among[k]) sheets += std::max(R.StockTable[k].Quantity, 0);
    return sheets;
  };
  // The sheets' usable area bounds the area of the pieces they take; a
  // margin keeps a rounding of the sums from proving anything.
  auto exceeds = [](double pieces, double sheets) { return pieces > sheets * (1 + 1e-9) + 1e-6; };
  if (exceeds(orderArea, holds(nullptr))) return true;
  // The pieces that fit only the kinds of a group, and no others, must lie on
  // sheets of those kinds: by their area, and one sheet each for those that
  // share a sheet with none of the others.
  for (const std::vector<char>& g : groups) {
    double area = 0;
    long long alone = 0;
    for (std::size_t j = 0; j < groups.size(); ++j) {
      bool within = true;
      for (int k = 0; k < kinds && within; ++k)
        if (groups[j][static_cast<std::size_t>(k)] && !g[static_cast<std::size_t>(k)]) within = false;
      if (!within) continue;
      area += groupArea[j];
      alone += groupAlone[j];
    }
    if (exceeds(area, holds(&g)) || alone > sheetsHeld(g)) return true;
  }
  return false;
}

void TCut_Best::ShowResults() {
  Results = GeneticSearch.Results;
  NumberSolutions(Results);
  if (resultSide_) resultSide_->ShowResults(Results);
  const std::string text = RunMessage();
  if (!text.empty()) {
    if (services_) services_->MessageBox(kRunCheckTitle, text);
    if (EnableStartDialogExit) EnableStartDialogExit();
  }
}

std::string TCut_Best::RunMessage() const {
  auto withKinds = [this](const char* text, const char* kindsText, const std::vector<int>& kinds) {
    std::string message = text;
    const std::string names = KindNames(R_, kinds);
    if (!names.empty()) message += "\n" + std::string(kindsText) + names;
    return message;
  };
  const bool limited = GeneticSearch.StockLimited || !R_.ShortKinds.empty();
  // Under limited stock the kept solutions are within the stock, or none is.
  if (Results && (!limited || Solution_WithinStock(R_, Results->Solution))) return {};
  if (!Results && R_.NoFitPiece >= 0 && R_.NoFitPiece <= R_.RunLast) {
    const TPeice& p = R_.PeiceTable[static_cast<std::size_t>(R_.NoFitPiece)];
    return std::string(kNoFitText) + "\n" + kNoFitPieceText + "编号" + std::to_string(p.No) + " " +
           FloatToText(p.Length) + "x" + FloatToText(p.Width);
  }
  if (!Results && R_.TooManyLayouts) return kTooManyLayoutsText;
  if (!limited) return kNoLayoutText;
  // The kinds named are those the layout on show (the first kept) cuts more
  // often than held; without a layout, those the search ran out of.
  std::vector<int> kinds = Results ? KindsOverCount(R_, Results->Solution) : R_.ShortKinds;
  std::sort(kinds.begin(), kinds.end());
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  // The stock is called short only where the counts prove that it cannot
  // hold the order; then more time cannot help either. Otherwise a layout
  // within the stock may exist that the search did not find: the operator
  // is told so, not sent to buy sheets the racks may already hold.
  if (StockCannotHoldOrder(R_)) return withKinds(kStockShortText, kStockShortKindsText, kinds);
  const char* text = GeneticSearch.SearchEnd == TGA::TSearchEnd::Done      ? kStockNotFoundText
                     : GeneticSearch.SearchEnd == TGA::TSearchEnd::Stopped ? kStockSearchStoppedText
                                                                          : kStockSearchTimeUpText;
  // Without a layout on show no kind is cut over its count: the kinds the
  // search ran out of are not proven short either, so none is named.
  if (!Results) return text;
  return withKinds(text, kStockOverKindsText, kinds);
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

namespace {
// Steps that fit a side, and whether the smaller sheet's size needs a step of its own.
long GridSteps(double span, double step) { return static_cast<long>(std::floor(span / step + 1e-9)); }
bool OffGrid(double span, double step) { return std::fabs(span - GridSteps(span, step) * step) > 1e-6; }
}  // namespace

double TCut_Best::GridStep(double lengthA, double widthA, double lengthB, double widthB, double typed) {
  const double spanL = lengthA - lengthB, spanW = widthA - widthB;
  auto kinds = [&](double step) {
    const double perLength = static_cast<double>(GridSteps(spanW, step) + 1 + (OffGrid(spanW, step) ? 1 : 0));
    return static_cast<double>(GridSteps(spanL, step) + 1) * perLength + (OffGrid(spanL, step) ? 1 : 0);
  };
  // A step too fine for the cap is coarsened to a multiple of the typed one, so
  // that the grid still spans both sheets instead of stopping near the larger.
  // A grid has at least spanL x spanW / step^2 kinds and more than span / step
  // along either side: no finer step can fit, so the search starts there.
  const double finest = std::max(std::sqrt(spanL * spanW / kMaxStepKinds), std::max(spanL, spanW) / kMaxStepKinds);
  double k = std::max(1.0, std::floor(finest / typed));
  while (kinds(typed * k) > kMaxStepKinds) ++k;
  return typed * k;
}

TBigPeiceRecordNode* TCut_Best::ExpandStepSizes(TBigPeiceRecordNode* list) {
  const double typed = R_.Settings.StockStep;
  SortStockByArea(list);
  if (!(typed > 0) || StockNodeCount(list) < 2) return list;
  const TBigPeiceRecordNode* A = list;
  const TBigPeiceRecordNode* B = list->Next;
  // The grid lies between the two sheets; when the second is longer or wider
  // than the first, a grid would invent sheets larger than any in stock.
  if (B->SheetLength > A->SheetLength || B->SheetWidth > A->SheetWidth) return list;
  const double spanL = A->SheetLength - B->SheetLength, spanW = A->SheetWidth - B->SheetWidth;
  const double step = GridStep(A->SheetLength, A->SheetWidth, B->SheetLength, B->SheetWidth, typed);
  TBigPeiceRecordNode* result = nullptr;
  auto add = [&](double L, double W) {
    TBigPeiceRecordNode* n = CloneStockNode(R_.StockNodePool, A);
    n->SheetLength = L;
    n->SheetWidth = W;
    n->Area = L * W;
    n->UsableLength = L - n->Tx1 - n->Tx2;
    n->UsableWidth = W - n->Ty1 - n->Ty2;
    n->UsableArea = n->UsableLength * n->UsableWidth;
    n->BreakLength = n->UsableLength - BreakDistance;
    n->BreakWidth = n->UsableWidth - BreakDistance;
    n->Prev = n->Next = nullptr;
    JoinStockLists(result, n);
  };
  for (long i = 0; i <= GridSteps(spanL, step); ++i) {
    const double L = A->SheetLength - static_cast<double>(i) * step;
    for (long j = 0; j <= GridSteps(spanW, step); ++j) add(L, A->SheetWidth - static_cast<double>(j) * step);
    if (OffGrid(spanW, step)) add(L, B->SheetWidth);
  }
  if (OffGrid(spanL, step)) add(B->SheetLength, B->SheetWidth);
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
