// The statistics of the solution on show: its sheet groups split where their
// identical sheets serve different order lines, merged where two groups carry
// the same layout, numbered, counted, and the totals cross-checked against the
// optimiser's own figures and the order.
#include <algorithm>
#include <cmath>

#include "orderdata/Session.h"
#include "platform/Limits.h"
#include "optimiser/Solution.h"
#include "results/Graph_Control.h"

namespace vetrix {

namespace {

constexpr double kTolerance = 0.0001;
constexpr int kMaxColourGroups = 100;  // more sheet groups: no double buffering, no colour pages
constexpr int kPoolErrorCode = -2;
constexpr const char* kPoolErrorText = "对象池出错";

bool StripInUse(const TBigpeice& S, std::size_t i) {
  return i < S.BestStrips.size() && !S.BestStrips[i].Rects.empty() && S.BestStrips[i].Rects[0].Used;
}

// A block shared by several order lines keeps its count in the customer
// entries; its own Quantity must follow the group's count too, or the piece
// count of a group whose count changed in a split or merge stays that of the
// old count.
void SyncSharedBlocks(TBigpeice& S) {
  int count = 0;
  for (std::size_t i = 0; StripInUse(S, i); ++i)
    for (TFill_Rectangle& r : S.BestStrips[i].Rects) {
      if (!r.Used) break;
      if (r.Peice.Customers) r.Peice.Quantity = r.Peice.PerSheet * S.IdenticalSheets;
      count += r.Peice.Quantity;
    }
  S.PeiceCount = count;
}

const TBPeice* KindOf(const TRunState& R, int kind) {
  if (kind < 0 || kind >= static_cast<int>(R.StockTable.size())) return nullptr;
  return &R.StockTable[static_cast<std::size_t>(kind)];
}

bool IsLastUsed(const TBigpeiceLink* g) {
  return g->Sheet->Used && (!g->Next || !g->Next->Sheet->Used);
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

}  // namespace

// ---------------------------------------------------------------------------
// Stock use

void TGraph_Control::CountSheetUse(TBigpeiceLink* list) {
  for (TBigPeiceRecordNode* e = RunStock; e; e = e->Next) e->Used = 0;
  for (const TBigpeiceLink* g = list; g; g = g->Next) AddStockUse(g->Sheet->StockKind, g->Sheet->IdenticalSheets);
  for (TBigPeiceRecordNode* e = RunStock; e; e = e->Next) {
    e->UsedArea = e->Used * e->Area / 1000000.0;
    e->UsedMoney = e->UsedArea * e->Price;
  }
}

void TGraph_Control::AddStockUse(int kind, int count) {
  const TBPeice* k = KindOf(app_.Run, kind);
  if (!k) return;
  // The sheet's kind is its row of the stock list: rows alike but for their
  // price are told apart by where they stand.
  TBigPeiceRecordNode* row = RunStock;
  for (int i = 0; row && i < kind; ++i) row = row->Next;
  if (row && TwinStockRows(*row, *k) && row->Price == k->Price && row->Factory == k->Factory &&
      row->FromRemainder == k->FromRemainder) {
    row->Used += count;
    return;
  }
  for (TBigPeiceRecordNode* e = RunStock; e; e = e->Next) {
    if (e->Type != k->Type || e->ThickNess != k->ThickNess || e->BreakDistance != k->BreakDistance) continue;
    // The run keeps kinds of another maker or store apart; so does the count, which
    // the stock booking takes from the rows of that maker and store. One glass
    // bought in lots at two prices is two rows: the sheets go to the lot of
    // their price, not to the first lot alike.
    if (e->Factory != k->Factory || e->FromRemainder != k->FromRemainder || e->Price != k->Price) continue;
    const bool asItLies = e->SheetLength == k->SheetLength && e->SheetWidth == k->SheetWidth &&
                          e->Tx1 == k->Tx1 && e->Ty1 == k->Ty1 && e->Tx2 == k->Tx2 && e->Ty2 == k->Ty2;
    const bool turned = e->SheetLength == k->SheetWidth && e->SheetWidth == k->SheetLength &&
                        e->Tx1 == k->Ty1 && e->Ty1 == k->Tx1 && e->Tx2 == k->Ty2 && e->Ty2 == k->Tx2;
    if (asItLies || turned) {
      e->Used += count;
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Regrouping

void TGraph_Control::PrepareSheets(TBigpeiceLink* list) {
  for (TBigpeiceLink* g = list; g; g = g->Next) {
    TBigpeice& S = *g->Sheet;
    Bigpeice_Compute(app_.Run, S);
    SyncSharedBlocks(S);
    S.NetUtilisation = Ratio(S.NetArea, S.SheetArea);
  }
}

void TGraph_Control::MergeSheetGroups() {
  TRunState& R = app_.Run;
  TSolution& sol = CurrentSolution->Solution;
  ResetPeiceArrayCounts(R.PagePeiceTable, R.PageLast);
  // The key kind is that of a used sheet: a record no sheet was cut from says
  // nothing of the layout, and wherever a file put it, the key stays the same.
  const TBigpeiceLink* firstUsed = sol.Sheets;
  while (firstUsed && !firstUsed->Sheet->Used) firstUsed = firstUsed->Next;
  SortStockKind = Bigpeice_BestStockKind(R, firstUsed);
  sol.Sheets = Bigpeice_SortByCount(sol.Sheets);
  // A group that was matched before (shown already, or opened from a file)
  // keeps its order lines while they still hold its pieces: matching afresh in
  // this order, which the last regrouping sorted otherwise, could hand its
  // customers to another group's blocks. Those groups book first, so that a
  // group matched afresh cannot take their lines.
  int n = 0;
  for (TBigpeiceLink* g = sol.Sheets; g; g = g->Next) {
    TBigpeice& S = *g->Sheet;
    S.SheetNo = ++n;
    S.CustomersDone = S.CustomersDone && Bigpeice_KeepCustomerList(R, S);
    if (!S.CustomersDone) Bigpeice_ResetPieceCounters(S);
  }
  for (TBigpeiceLink* g = sol.Sheets; g; g = g->Next) {
    TBigpeice& S = *g->Sheet;
    if (S.CustomersDone) continue;
    const int b = Bigpeice_CustomerList(R, S);
    const int c = S.IdenticalSheets;
    if (b >= c) continue;
    // The sheets beyond the first b take other order lines: a copy of the
    // group serves them and is matched next.
    TBigpeiceLink* rest = Bigpeice_Clone(R, g);
    rest->Sheet->IdenticalSheets = c - b;
    Bigpeice_Compute(R, *rest->Sheet);
    Bigpeice_ResetPieceCounters(*rest->Sheet);
    rest->Sheet->CustomersDone = false;
    S.IdenticalSheets = b;
    rest->Prev = g;
    rest->Next = g->Next;
    if (g->Next) g->Next->Prev = rest;
    g->Next = rest;
    Bigpeice_NumberSheets(rest, S.SheetNo + 1);
  }
  Bigpeice_NumberSheets(sol.Sheets, 1);
  sol.Sheets = MergeIdenticalPatterns(sol.Sheets);
  sol.Sheets = Bigpeice_SortByStockKind(sol.Sheets, SortStockKind);
  CurrentSheets = sol.Sheets;
  CheckCustomerCounts();
}

TBigpeiceLink* TGraph_Control::FindSamePattern(TBigpeiceLink* g) {
  TpeiceNode* mine = MergeEqualPeices(Bigpeice_PieceList(*g->Sheet));
  TBigpeiceLink* found = nullptr;
  for (TBigpeiceLink* f = g->Prev; f && !found; f = f->Prev) {
    if (f->Sheet->StockKind != g->Sheet->StockKind) continue;
    TpeiceNode* theirs = MergeEqualPeices(Bigpeice_PieceList(*f->Sheet));
    if (SamePeiceSet(mine, theirs)) found = f;
    FreePeiceNodes(theirs);
  }
  FreePeiceNodes(mine);
  return found;
}

bool SheetGroupCountsInBounds(const TBigpeice& S, std::int64_t sheets) {
  if (!CountInBounds(sheets)) return false;
  std::int64_t pieces = 0;  // of one sheet
  for (std::size_t i = 0; StripInUse(S, i); ++i)
    for (const TFill_Rectangle& r : S.BestStrips[i].Rects) {
      if (!r.Used) break;
      const std::int64_t perSheet = std::int64_t{r.Peice.Across} * r.Peice.Along;
      if (!CountInBounds(perSheet)) return false;
      pieces += perSheet;
      if (!CountInBounds(pieces) || !CountInBounds(pieces * sheets)) return false;
      for (const TCustmer_No_Node* c = r.Peice.Customers; c; c = c->Next)
        if (!CountInBounds(c->PerSheet) || !CountInBounds(c->PerSheet * sheets)) return false;
    }
  return true;
}

TBigpeiceLink* TGraph_Control::MergeIdenticalPatterns(TBigpeiceLink* list) {
  TBigpeiceLink* g = list;
  while (g && g->Next) g = g->Next;
  while (g) {
    TBigpeiceLink* prev = g->Prev;
    TBigpeiceLink* f = FindSamePattern(g);
    // Groups cut alike whose counts together would pass the bounds stay
    // apart: one group of them would be saved as a result that cannot open.
    if (f && !SheetGroupCountsInBounds(*f->Sheet, std::int64_t{f->Sheet->IdenticalSheets} +
                                                       g->Sheet->IdenticalSheets))
      f = nullptr;
    if (f) {
      f->Sheet->IdenticalSheets += g->Sheet->IdenticalSheets;
      if (g->Prev) g->Prev->Next = g->Next;
      if (g->Next) g->Next->Prev = g->Prev;
      Bigpeice_Release(app_.Run, g);
    }
    g = prev;
  }
  PrepareSheets(list);
  return list;
}

void TGraph_Control::NumberSheets(TBigpeiceLink* list) {
  int total = 0;
  for (TBigpeiceLink* g = list; g; g = g->Next) {
    TBigpeice& S = *g->Sheet;
    if (!S.Used) continue;
    S.FirstNo = total + 1;
    total += S.IdenticalSheets;
    S.LastNo = total;
  }
}

bool TGraph_Control::CheckCustomerCounts() {
  TRunState& R = app_.Run;
  CustomerCheckFailed = false;
  CustomerCheckText.clear();
  ResetPeiceArrayCounts(R.PagePeiceTable, R.PageLast);
  bool ok = true;
  for (int k = 0; k <= R.PageLast && k < static_cast<int>(R.PagePeiceTable.size()); ++k) {
    int placed = 0;
    for (const TBigpeiceLink* g = CurrentSheets; g; g = g->Next)
      if (g->Sheet->Used && g->Sheet->CustomersDone) placed += Bigpeice_PieceCountInSheet(*g->Sheet, k);
    if (placed != R.PagePeiceTable[static_cast<std::size_t>(k)].Quantity) ok = false;
  }
  // Pieces that no order line took (more laid out than ordered) are counted
  // by no line above; they fail the check as well.
  for (const TBigpeiceLink* g = CurrentSheets; g && ok; g = g->Next) {
    const TBigpeice& S = *g->Sheet;
    if (!S.Used || !S.CustomersDone) continue;
    for (std::size_t i = 0; StripInUse(S, i) && ok; ++i)
      for (const TFill_Rectangle& r : S.BestStrips[i].Rects) {
        if (!r.Used) break;
        int served = 0;
        if (!r.Peice.Customers) {
          const int k = r.Peice.SourceIndex;
          served = k >= 0 && k <= R.PageLast ? r.Peice.PerSheet : 0;
        }
        for (const TCustmer_No_Node* c = r.Peice.Customers; c; c = c->Next) served += c->PerSheet;
        if (served != r.Peice.PerSheet) ok = false;
      }
  }
  if (!ok) {
    R.ResultUnstable = true;
    CustomerCheckFailed = true;
    CustomerCheckText = kCustomerCheckText;
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Totals

void TGraph_Control::SheetStatistics(TBigpeiceLink* list) {
  TRunState& R = app_.Run;
  PrepareSheets(list);
  MergeSheetGroups();
  list = CurrentSheets;
  NumberSheets(list);
  Money = RunCost = 0;
  double pieces = 0, sheets = 0, cut = 0;
  int number = 0;
  for (TBigpeiceLink* g = list; g; g = g->Next) {
    TBigpeice& S = *g->Sheet;
    if (!S.Used) continue;
    S.SheetNo = ++number;
    const TBPeice* kind = KindOf(R, S.StockKind);
    S.SheetArea = kind ? kind->Area : 0.0;
    // Its share of the sheet follows the sheet's area as it now stands: taken
    // from the area a file gave, a sheet whose kind is gone kept a share its
    // saved file then no longer gave.
    S.NetUtilisation = Ratio(S.NetArea, S.SheetArea);
    S.TotalSheetArea = S.IdenticalSheets * S.SheetArea;
    S.Money = S.TotalSheetArea * S.Price;
    if (IsLastUsed(g)) {
      PieceAreaBeforeLast = pieces / 1000000.0;
      SheetAreaBeforeLast = sheets / 1000000.0;
      CutAreaBeforeLast = cut / 1000000.0;
      UtilisationBeforeLast = Ratio(PieceAreaBeforeLast, SheetAreaBeforeLast);
      WasteBeforeLast = SheetAreaBeforeLast - PieceAreaBeforeLast;
      CutUtilisationBeforeLast = Ratio(CutAreaBeforeLast, SheetAreaBeforeLast);
      CutWasteBeforeLast = SheetAreaBeforeLast - CutAreaBeforeLast;
      LastUtilisation = S.Utilisation;
      LastPricePerUse = Ratio(S.Price, LastUtilisation);
      LastPieceArea = S.IdenticalSheets * S.UsedArea / 1000000.0;
      LastSheetArea = S.TotalSheetArea / 1000000.0;
      LastWaste = LastSheetArea - LastPieceArea;
      LastSheetCount = S.IdenticalSheets;
      LastCutUtilisation = S.NetUtilisation;
      LastCutPricePerUse = Ratio(S.Price, LastCutUtilisation);
      LastCutArea = S.IdenticalSheets * S.NetArea / 1000000.0;
      LastCutWaste = LastSheetArea - LastCutArea;
    }
    pieces += S.IdenticalSheets * S.UsedArea;
    sheets += S.TotalSheetArea;
    Money += S.Money;
    RunCost += S.TotalSheetArea * RunPrice(S.Price);
    cut += S.IdenticalSheets * S.NetArea;
  }
  Money /= 1000000.0;
  RunCost /= 1000000.0;
  // The records no sheet was cut from follow the used ones and are numbered on
  // after them in the order they are shown and saved, never by where they stood
  // before the sort: a result opened again numbers them as it did before.
  for (TBigpeiceLink* g = list; g; g = g->Next)
    if (!g->Sheet->Used) g->Sheet->SheetNo = ++number;
}

void TGraph_Control::ComputeStatistics() {
  TRunState& R = app_.Run;
  // Figures of a previous solution must not survive where this one has none.
  TResultStatistics& stats = *this;
  const std::string stockType = StockType;
  stats = TResultStatistics{};
  StockType = stockType;
  SheetStatistics(CurrentSheets);
  TBigpeiceLink* list = CurrentSheets;
  const TSolution& sol = CurrentSolution->Solution;

  PieceArea = PeiceListArea(RunPieces);
  if (std::fabs(PieceArea - SumUsedPieceArea(list)) > kTolerance) R.ResultUnstable = true;
  CutArea = PeiceListCutArea(RunPieces) / 1000000.0;
  if (std::fabs(CutArea - UsedArea(list)) > kTolerance) R.ResultUnstable = true;
  CutGraphScale = ComputeLayoutScale(list);
  PieceKinds = PeiceNodeCount(OrderPieces);
  PieceCount = PeiceListQuantity(RunPieces);
  if (PieceCount != Bigpeice_SumTotal(list)) R.ResultUnstable = true;
  Thickness = FirstThickness(RunStock);
  PieceWeight = PieceArea * Thickness * 2.5;
  PatternCount = Bigpeice_UsedCount(list);
  SheetCount = Bigpeice_SumCount(list);
  SheetArea = SumUsedSheetArea(list);
  LastUtilisation = LastSheetValue(list);

  // The optimiser's own figures of the solution; a mismatch is only recorded.
  const bool unstable = sol.PatternCount != PatternCount || Bigpeice_SumCount(sol.Sheets) != SheetCount ||
                        sol.SheetTotal != SheetCount ||
                        std::fabs(SheetArea - StockListUsedArea(RunStock)) > kTolerance ||
                        std::fabs(sol.SheetArea / 1000000.0 - SheetArea) > kTolerance ||
                        std::fabs(LastUtilisation - sol.LastSheetRatio) > kTolerance;
  if (unstable) SetRunError(-1, kResultUnstableText);
  if (std::fabs(RunCost - sol.Cost) > kTolerance) SetRunError(-1, kMoneyMismatchText);

  SheetWeight = SheetArea * Thickness * 2.5;
  MachineName = sol.MachineName;
  Utilisation = Ratio(PieceArea, SheetArea);
  WasteArea = SheetArea - PieceArea;
  CutUtilisation = Ratio(CutArea, SheetArea);
  CutWasteArea = SheetArea - CutArea;

  if (PatternCount <= 1) {
    UtilisationBeforeLast = LastUtilisation = Utilisation;
    PieceAreaBeforeLast = LastPieceArea = PieceArea;
    CutAreaBeforeLast = LastCutArea = CutArea;
    WasteBeforeLast = LastWaste = WasteArea;
    CutUtilisationBeforeLast = LastCutUtilisation = CutUtilisation;
    CutWasteBeforeLast = LastCutWaste = CutWasteArea;
  }
  SetDoubleBuffering(sol);
}

double TGraph_Control::SumUsedSheetArea(const TBigpeiceLink* list) {
  double s = 0;
  for (; list; list = list->Next)
    if (list->Sheet->Used) s += list->Sheet->TotalSheetArea;
  return s / 1000000.0;
}

double TGraph_Control::SumUsedPieceArea(const TBigpeiceLink* list) {
  double s = 0;
  for (; list; list = list->Next)
    if (list->Sheet->Used) s += list->Sheet->IdenticalSheets * list->Sheet->UsedArea;
  return s / 1000000.0;
}

double TGraph_Control::UsedArea(const TBigpeiceLink* list) {
  double s = 0;
  for (; list; list = list->Next)
    if (list->Sheet->Used) s += list->Sheet->IdenticalSheets * list->Sheet->NetArea;
  return s / 1000000.0;
}

double TGraph_Control::LastSheetValue(const TBigpeiceLink* list) {
  const TBigpeiceLink* last = list;
  while (last && last->Next) last = last->Next;
  for (; last; last = last->Prev)
    if (last->Sheet->Used) return last->Sheet->Utilisation;
  return 0;
}

double TGraph_Control::FirstThickness(const TBigPeiceRecordNode* list) {
  for (; list; list = list->Next)
    if (list->ThickNess > 0) return list->ThickNess;
  return 0;
}

double TGraph_Control::ComputeLayoutScale(const TBigpeiceLink* list) const {
  return ComputeLayoutScale(list, LayoutsPerPage, CutPageMarginX, CutPageGapX);
}

double TGraph_Control::ComputeLayoutScale(const TBigpeiceLink* list, int perPage, double margin, double gap) const {
  double largest = 0;
  for (; list; list = list->Next)
    if (const TBPeice* k = KindOf(app_.Run, list->Sheet->StockKind))
      largest = std::max({largest, k->SheetLength, k->SheetWidth});
  if (largest <= 0) return 0;
  const double width = app_.PageSettings.PageWidth;
  double scale = perPage == 12 ? (width - 2 * margin - 2 * gap) / 3 / largest : (width - 2 * margin - gap) / 2 / largest;
  if (perPage <= 2) scale *= 1.8;
  return scale;
}

void TGraph_Control::SetDoubleBuffering(const TSolution& solution) {
  const bool few = Bigpeice_ListLength(solution.Sheets) <= kMaxColourGroups;
  window_.SetDoubleBuffering(few);
  ColourPagesAllowed = few;
}

void TGraph_Control::SetRunError(int code, const std::string& text) {
  RunErrorCode = code;
  RunErrorText = text;
}

bool TGraph_Control::CheckPools() {
  const TRunState& R = app_.Run;
  int solutions = 0, sheets = 0;
  for (const TSolutionLink* s = Solutions; s; s = s->Next) {
    ++solutions;
    sheets += Bigpeice_ListLength(s->Solution.Sheets);
  }
  if (solutions <= R.SolutionPool.Top() && sheets <= R.SheetPool.Top()) return true;
  SetRunError(kPoolErrorCode, kPoolErrorText);
  return false;
}

}  // namespace vetrix
