/*
 * Keeps the optimiser's candidate solutions in doubly linked lists of pooled links, measures and
 * prices them, and ranks them. Solution_Evaluate reorders a solution's sheets and fills its
 * totals. Solution_Compare reads those totals together with a lazily built list of distinct stock
 * kinds. Solution_InsertSorted and Solution_SortList order lists by that ranking, with the best
 * solution first after the final reversal. Each solution owns its sheet list and kind nodes:
 * Solution_Assign and Solution_CopyList clone sheets, and every release path hands both back to
 * their pools before the link itself.
 */
#include "optimiser/Solution.h"

namespace vetrix {

namespace {

// Gives the solution's sheets and stock-kind nodes back to their pools.
void ReleaseContents(TRunState& R, TSolution& S) {
  Bigpeice_ReleaseList(R, S.Sheets);
  FreeStockNodes(R.StockNodePool, S.StockKinds);
}

// Linear search of the kind list; Solution_BuildKindList relies on it so that each stock kind gets
// one node however many sheets share it.
bool SameKindSet(const TBigPeiceRecordNode* a, int kind) {
  for (; a; a = a->Next)
    if (a->RunIndex == kind) return true;
  return false;
}

}  // namespace

// Unused sheets and sheets whose kind lies outside the stock table are skipped. A layout with
// IdenticalSheets 3 adds 3 to its kind.
std::vector<long long> Solution_SheetsPerKind(const TRunState& R, const TSolution& S) {
  std::vector<long long> used(R.StockTable.size(), 0);
  for (const TBigpeiceLink* l = S.Sheets; l; l = l->Next)
    if (l->Sheet->Used && l->Sheet->StockKind >= 0 && l->Sheet->StockKind < static_cast<int>(used.size()))
      used[static_cast<std::size_t>(l->Sheet->StockKind)] += l->Sheet->IdenticalSheets;
  return used;
}

// Compares kind by kind against Quantity: 5 sheets of a kind whose Quantity is 4 give false.
bool Solution_WithinStock(const TRunState& R, const TSolution& S) {
  const std::vector<long long> used = Solution_SheetsPerKind(R, S);
  for (std::size_t k = 0; k < used.size(); ++k)
    if (used[k] > R.StockTable[k].Quantity) return false;
  return true;
}

TSolutionLink* Solution_New(TRunState& R) { return R.SolutionPool.Take(); }

// Clears the link's neighbours but does not unhook it from a list. Callers must have detached it
// first, as Solution_Remove does, or be releasing the whole list. The caller's pointer is then set
// to null.
void Solution_ReleaseOne(TRunState& R, TSolutionLink*& link) {
  if (!link) return;
  ReleaseContents(R, link->Solution);
  link->Prev = link->Next = nullptr;
  R.SolutionPool.GiveBack(link);
  link = nullptr;
}

// Next is read first because Solution_ReleaseOne clears it.
void Solution_Release(TRunState& R, TSolutionLink*& head) {
  while (head) {
    TSolutionLink* next = head->Next;
    Solution_ReleaseOne(R, head);
    head = next;
  }
}

// Returns 1 after unlinking and releasing the link, and 0 when head or link is null. Head moves on
// when the first link is removed.
int Solution_Remove(TRunState& R, TSolutionLink*& head, TSolutionLink*& link) {
  if (!head || !link) return 0;
  if (link->Prev) link->Prev->Next = link->Next; else head = link->Next;
  if (link->Next) link->Next->Prev = link->Prev;
  if (head) head->Prev = nullptr;
  Solution_ReleaseOne(R, link);
  return 1;
}

int Solution_Count(const TSolutionLink* head) {
  int n = 0;
  for (; head; head = head->Next) ++n;
  return n;
}

double RunPrice(double price) { return price <= 0.0001 ? 1.0 : price; }

// All totals restart from zero, and the sheet list is replaced by the order
// Bigpeice_SortByStockKind gives, so LastSheetRatio follows that order. Only used sheets count
// toward the totals.
void Solution_Evaluate(TRunState& R, TSolution& S) {
  S.PieceArea = S.SheetArea = S.Cost = 0;
  S.PatternCount = S.SheetTotal = 0;
  S.Sheets = Bigpeice_SortByStockKind(S.Sheets, Bigpeice_BestStockKind(R, S.Sheets));
  // A kind standing for several rows is paid row by row, in the order its
  // sheets are taken from them.
  const bool pooled = !R.KindRows.empty();
  // Used sheets of a kind with more than one row only add their count here; their cost is added in
  // the second pass.
  std::vector<long long> pooledSheets(pooled ? R.KindRows.size() : 0, 0);
  for (TBigpeiceLink* l = S.Sheets; l; l = l->Next) {
    const TBigpeice& sh = *l->Sheet;
    const bool validKind = sh.StockKind >= 0 && sh.StockKind < static_cast<int>(R.StockTable.size());
    const double kindArea = validKind ? R.StockTable[static_cast<std::size_t>(sh.StockKind)].Area : 0.0;
    const double kindPrice =
        validKind ? RunPrice(R.StockTable[static_cast<std::size_t>(sh.StockKind)].Price) : 0.0;
    if (sh.Used) {
      const int n = sh.IdenticalSheets;
      S.PatternCount += 1;
      S.SheetTotal += n;
      const double stockArea = n * kindArea;
      S.SheetArea += stockArea;
      S.PieceArea += n * sh.UsedArea;
      const std::size_t k = static_cast<std::size_t>(sh.StockKind);
      // Otherwise the cost is area times price: 3 sheets of a kind with Area 6000000 and price 2
      // add 36000000, which becomes 36 after the final division.
      if (validKind && k < pooledSheets.size() && R.KindRows[k].size() > 1) pooledSheets[k] += n;
      else S.Cost += stockArea * kindPrice;
    }
    // Set for every sheet followed by nothing or by an unused sheet, so the last such sheet in
    // list order decides. With no sheets the old value stays.
    if (!l->Next || !l->Next->Sheet->Used) S.LastSheetRatio = kindArea > 0 ? sh.UsedArea / kindArea : 0.0;
  }
  for (std::size_t k = 0; k < pooledSheets.size(); ++k) {
    if (pooledSheets[k] == 0) continue;
    const std::vector<TBPeice>& rows = R.KindRows[k];
    // ShareSheetsOverRows returns one count per row, indexed like rows, and each row is priced
    // with its own area and price.
    const std::vector<long long> taken = ShareSheetsOverRows(rows, pooledSheets[k]);
    for (std::size_t i = 0; i < rows.size(); ++i)
      S.Cost += static_cast<double>(taken[i]) * rows[i].Area * RunPrice(rows[i].Price);
  }
  // Zero sheet area gives zero utilisation instead of a division by zero.
  S.Utilisation = S.SheetArea > 0 ? S.PieceArea / S.SheetArea : 0.0;
  S.Cost = S.Cost / 1000000.0;
}

void Solution_TakeFigures(TSolution& to, const TSolution& from) {
  to.PieceArea = from.PieceArea;
  to.SheetArea = from.SheetArea;
  to.Cost = from.Cost;
  to.PatternCount = from.PatternCount;
  to.SheetTotal = from.SheetTotal;
  // Solution_Evaluate sets the last sheet's ratio only when there is a sheet.
  if (from.Sheets) to.LastSheetRatio = from.LastSheetRatio;
  to.Utilisation = from.Utilisation;
}

// Rebuilds from scratch after freeing the old nodes. The loop does not test Used, so kinds of
// unused sheets are listed too.
void Solution_BuildKindList(TRunState& R, TSolution& S) {
  FreeStockNodes(R.StockNodePool, S.StockKinds);
  for (const TBigpeiceLink* l = S.Sheets; l; l = l->Next) {
    if (SameKindSet(S.StockKinds, l->Sheet->StockKind)) continue;
    TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
    ClearStockNode(n);
    n->RunIndex = l->Sheet->StockKind;
    PushStockNode(S.StockKinds, n);
  }
}

// Returns 1 when a ranks above b, -1 when below, and 0 when nothing separates them. The keys, in
// turn, are: lower cost (only in cost mode with several stock kinds), higher utilisation, lower
// LastSheetRatio, fewer distinct stock kinds, fewer patterns, and finally the sheets compared
// pairwise from the last one back. Example: utilisations 0.82 and 0.80 return 1 before the
// last-sheet ratio is looked at.
int Solution_Compare(TRunState& R, TSolutionLink* a, TSolutionLink* b) {
  TSolution& A = a->Solution;
  TSolution& B = b->Solution;
  if (R.Settings.CostMode && !R.SingleStockKind) {
    if (A.Cost < B.Cost) return 1;
    if (A.Cost > B.Cost) return -1;
  }
  const double du = A.Utilisation - B.Utilisation;
  if (du > 0) return 1;
  if (du < 0) return -1;
  const double dl = A.LastSheetRatio - B.LastSheetRatio;
  if (dl < 0) return 1;
  if (dl > 0) return -1;
  if (!R.SingleStockKind) {
    // Kind lists are built on demand, which is why the solutions and the run state are not const
    // here.
    if (!A.StockKinds) Solution_BuildKindList(R, A);
    if (!B.StockKinds) Solution_BuildKindList(R, B);
    const int ka = StockNodeCount(A.StockKinds);
    const int kb = StockNodeCount(B.StockKinds);
    if (ka < kb) return 1;
    if (ka > kb) return -1;
  }
  if (A.PatternCount < B.PatternCount) return 1;
  if (A.PatternCount > B.PatternCount) return -1;
  const TBigpeiceLink* x = A.Sheets;
  const TBigpeiceLink* y = B.Sheets;
  while (x && x->Next) x = x->Next;
  while (y && y->Next) y = y->Next;
  int c = Bigpeice_Compare(x, y);
  // Steps back in pairs while the sheets compare equal; once either list reaches its first sheet,
  // the last comparison stands.
  while (c == 0 && x && y && x->Prev && y->Prev) {
    x = x->Prev;
    y = y->Prev;
    c = Bigpeice_Compare(x, y);
  }
  return c;
}

// Expects head ordered worst first and places link before the first element it does not beat, so a
// new solution goes ahead of older equal ones.
TSolutionLink* Solution_InsertSorted(TRunState& R, TSolutionLink* head, TSolutionLink* link) {
  if (!link) return head;
  link->Prev = link->Next = nullptr;
  if (!head) return link;
  TSolutionLink* e = head;
  TSolutionLink* last = nullptr;
  while (e) {
    if (Solution_Compare(R, link, e) <= 0) {
      link->Next = e;
      link->Prev = e->Prev;
      if (e->Prev) e->Prev->Next = link; else head = link;
      e->Prev = link;
      return head;
    }
    last = e;
    e = e->Next;
  }
  last->Next = link;
  link->Prev = last;
  return head;
}

// Builds a worst-first list by repeated insertion, which takes a quadratic number of comparisons,
// then reverses it so the best solution leads.
TSolutionLink* Solution_SortList(TRunState& R, TSolutionLink* head) {
  TSolutionLink* sorted = nullptr;
  while (head) {
    TSolutionLink* next = head->Next;
    sorted = Solution_InsertSorted(R, sorted, head);
    head = next;
  }
  return Solution_ReverseList(sorted);
}

// Swapping each node's Next and Prev reverses the list in place; the new head's Prev is cleared at
// the end.
TSolutionLink* Solution_ReverseList(TSolutionLink* head) {
  TSolutionLink* result = nullptr;
  while (head) {
    TSolutionLink* next = head->Next;
    head->Next = result;
    head->Prev = next;
    result = head;
    head = next;
  }
  if (result) result->Prev = nullptr;
  return result;
}

// The target's own sheets and kind nodes go back to their pools before the copy. The copy takes
// every field of the source solution, then gets its own cloned sheets and an empty kind list,
// which Solution_Compare rebuilds when needed. The link pointers are untouched.
void Solution_Assign(TRunState& R, TSolutionLink* target, const TSolutionLink* source) {
  if (!target || !source || target == source) return;
  ReleaseContents(R, target->Solution);
  TSolution& t = target->Solution;
  const TSolution& s = source->Solution;
  t = s;
  t.StockKinds = nullptr;
  t.Sheets = Bigpeice_CloneList(R, s.Sheets);
}

// Each copy is a fresh pooled link with cloned sheets, chained in the source order.
TSolutionLink* Solution_CopyList(TRunState& R, const TSolutionLink* head) {
  TSolutionLink* first = nullptr;
  TSolutionLink* last = nullptr;
  for (; head; head = head->Next) {
    TSolutionLink* c = Solution_New(R);
    Solution_Assign(R, c, head);
    c->Prev = last;
    if (last) last->Next = c; else first = c;
    last = c;
  }
  return first;
}

void Solution_FreeSheets(TSolutionLink* head) {
  for (; head; head = head->Next) Bigpeice_ListClearSubLists(head->Solution.Sheets);
}

void Solution_FreePool(TRunState& R) { R.SolutionPool.Free(); }

}  // namespace vetrix
