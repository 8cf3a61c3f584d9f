/*
 * Builds and maintains the run's lookup tables, and holds the run's stop, clock and random-number
 * state. The Fill functions copy the run's piece and stock lists into PeiceTable and StockTable,
 * and the displayed result's lists into the Page tables. They also reset counts and set each
 * table's Last index. The other functions read those tables by index: they refresh list nodes from
 * table entries, book placed pieces, share sheets over a kind's stock rows, and prepare the label
 * list. All of them range-check indexes against both the Last field and the vector size, and skip
 * anything out of range.
 */
#include "optimiser/RunTables.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "optimiser/Solution.h"
#include "optimiser/StripMemo.h"
#include "platform/NumberText.h"
#include "platform/Services.h"

namespace vetrix {

TRunState::TRunState() = default;
TRunState::~TRunState() = default;

// A worker counts its step in the shared counter and only reads the owner's stop flag. The owning
// thread asks the services for the step, and goes on when there are no services, as in tests.
bool TRunState::StepProgress() {
  if (StopFlag) {
    StepCount->fetch_add(1, std::memory_order_relaxed);
    return !StopFlag->load(std::memory_order_relaxed);
  }
  return services ? services->ProgressStep() : true;
}

// StopAsked stays raised once set. A stop before any solution is kept only marks the request; the
// layout is not cut off until a solution exists.
void TRunState::NoteStepAnswer(bool goOn) {
  if (!goOn) StopAsked = true;
  if (SolutionKept && StopAsked) LayoutStopped = true;
}

// FillWork is reset first so the next look comes after another kFillWorkPerLook units of work. A
// worker never reads the clock.
void TRunState::FillLook() {
  FillWork = 0;
  if (StopFlag) {
    // A worker leaves the clock and the operator to the owning thread.
    NoteStepAnswer(!StopFlag->load(std::memory_order_relaxed));
    return;
  }
  const double now = services ? services->RunClock() : SystemNow();
  // kFillStepDays is 0.2 s expressed in days. Looks that come sooner than that return without a
  // progress step.
  if (now - LastFillStep < kFillStepDays) return;
  LastFillStep = now;
  NoteStepAnswer(StepProgress());
  // The time limit stops the layout only when a solution is already kept. A negative limit
  // disables it.
  if (SolutionKept && RunTimeLimit >= 0 && now - RunStartTime > RunTimeLimit) {
    TimeUp = true;
    LayoutStopped = true;
  }
}

// A worker stops on either the owner's stop flag or the shared time-up flag. The owning thread's
// StopAsked and TimeUp are sticky, so once either is true the clock is not read again.
bool TRunState::SearchTimeUp() {
  if (StopFlag) return StopFlag->load(std::memory_order_relaxed) || (TimeUpFlag && TimeUpFlag->load());
  if (StopAsked || TimeUp) return true;
  if (RunTimeLimit < 0) return false;
  const double now = services ? services->RunClock() : SystemNow();
  if (now - RunStartTime > RunTimeLimit) TimeUp = true;
  return TimeUp;
}

// Deterministic: the result depends only on the counter and n. The counter runs 1..1001 and then
// restarts, so the sequence repeats every 1001 calls. |sin| ≤ 1 keeps x within 0..n for n ≥ 0.
// Example with n = 10 and counter 1: cos(1) ≈ 0.540, sin(5.40) ≈ -0.771, and |−7.71| rounds to 8.
int PseudoRandom(TRunState& R, int n) {
  R.RandomCounter += 1;
  long double x = std::cos(static_cast<long double>(R.RandomCounter));
  x = std::sin(x * n);
  x = std::fabs(x * n);
  const int result = static_cast<int>(std::llrint(static_cast<double>(x)));  // halves to even
  if (R.RandomCounter > 1000) R.RandomCounter = 0;
  return result;
}

// A null head returns before the clear, so the previous table is kept. This also guarantees entry
// 0 exists for MinPeiceSide.
void FillPeiceTable(TRunState& R, const TpeiceNode* head) {
  if (!head) return;
  R.PeiceTable.clear();
  int i = 0;
  for (const TpeiceNode* p = head; p; p = p->Next, ++i) {
    // Each entry starts the run with nothing placed. Its RunIndex is its list position, which is
    // how blocks find their entry again.
    TPeice e = *p;
    e.Customers = nullptr;
    e.RunIndex = i;
    e.Placed = 0;
    e.Remaining = e.Quantity;
    // With tolerances off, all four warp values are zeroed so that later comparisons and layouts
    // ignore them.
    if (!R.Settings.ToleranceOn) e.WarpLPlus = e.WarpWPlus = e.WarpLMinus = e.WarpWMinus = 0;
    R.PeiceTable.push_back(std::move(e));
  }
  R.RunLast = static_cast<int>(R.PeiceTable.size()) - 1;
  R.MinPeiceSide = R.PeiceTable[0].LayoutLength;
  R.RunPieceArea = 0;
  // MinPeiceSide is the smallest of both laid-out sides over all kinds, for example 300 for kinds
  // of 500x300 and 400x350.
  for (const TPeice& e : R.PeiceTable) {
    if (e.LayoutLength < R.MinPeiceSide) R.MinPeiceSide = e.LayoutLength;
    if (e.LayoutWidth < R.MinPeiceSide) R.MinPeiceSide = e.LayoutWidth;
    R.RunPieceArea += e.Quantity * e.LayoutArea;
  }
}

// Unlike FillPeiceTable, a null head still clears the table and leaves StockLast at -1.
void FillStockTable(TRunState& R, const TBigPeiceRecordNode* head) {
  R.StockTable.clear();
  int i = 0;
  for (const TBigPeiceRecordNode* s = head; s; s = s->Next, ++i) {
    TBPeice e = *s;
    e.RunIndex = e.SourceIndex = i;
    // The break-apart distance is taken off the usable sizes; for example, usable length 3300 with
    // distance 20 gives BreakLength 3280.
    e.BreakLength = e.UsableLength - e.BreakDistance;
    e.BreakWidth = e.UsableWidth - e.BreakDistance;
    e.Used = 0;
    e.Left = e.Quantity;
    e.Selected = true;
    R.StockTable.push_back(std::move(e));
  }
  R.StockLast = static_cast<int>(R.StockTable.size()) - 1;
}

// Equal sides count as not turned.
bool PageEntryTurned(const TPeice& entered) { return entered.LayoutLength > entered.LayoutWidth; }

// Each node's SourceIndex picks both its page entry and the order line at that position in
// `entered`. The line is found by walking from the head each time. Sizes come from the page entry,
// so its zeroed tolerances carry over, and they are swapped back when the entered line was turned.
void OrientAsEntered(const TRunState& R, const TpeiceNode* entered, TpeiceNode* head) {
  for (; head; head = head->Next) {
    const int i = head->SourceIndex;
    if (i < 0 || i > R.PageLast || i >= static_cast<int>(R.PagePeiceTable.size())) continue;
    const TpeiceNode* line = entered;
    for (int k = 0; line && k < i; ++k) line = line->Next;
    if (!line) continue;
    const TPeice& e = R.PagePeiceTable[i];
    const bool turn = PageEntryTurned(*line);
    head->Length = turn ? e.Width : e.Length;
    head->Width = turn ? e.Length : e.Width;
    head->LayoutLength = turn ? e.LayoutWidth : e.LayoutLength;
    head->LayoutWidth = turn ? e.LayoutLength : e.LayoutWidth;
    head->GridL = turn ? e.GridW : e.GridL;
    head->GridW = turn ? e.GridL : e.GridW;
    head->WarpLPlus = turn ? e.WarpWPlus : e.WarpLPlus;
    head->WarpWPlus = turn ? e.WarpLPlus : e.WarpWPlus;
    head->WarpLMinus = turn ? e.WarpWMinus : e.WarpLMinus;
    head->WarpWMinus = turn ? e.WarpLMinus : e.WarpWMinus;
  }
}

// Entries are stored turned when the entered line's laid-out length exceeds its width. SourceIndex
// and RunIndex both hold the list position, which OrientAsEntered and LabelPeiceList rely on.
void FillPageTable(TRunState& R, const TpeiceNode* head) {
  R.PagePeiceTable.clear();
  int i = 0;
  for (const TpeiceNode* p = head; p; p = p->Next, ++i) {
    TPeice e = *p;
    e.Customers = nullptr;
    e.SourceIndex = e.RunIndex = i;
    if (PageEntryTurned(*p)) TurnPeice(e);
    if (!R.Settings.ToleranceOn) e.WarpLPlus = e.WarpWPlus = e.WarpLMinus = e.WarpWMinus = 0;
    R.PagePeiceTable.push_back(std::move(e));
  }
  R.PageLast = static_cast<int>(R.PagePeiceTable.size()) - 1;
}

// Only the break sizes are derived; indexes and counts stay as they came in the list.
void FillPageStockTable(TRunState& R, const TBigPeiceRecordNode* head) {
  R.PageStockTable.clear();
  for (const TBigPeiceRecordNode* s = head; s; s = s->Next) {
    TBPeice e = *s;
    e.BreakLength = e.UsableLength - e.BreakDistance;
    e.BreakWidth = e.UsableWidth - e.BreakDistance;
    R.PageStockTable.push_back(std::move(e));
  }
}

int PeiceTableQuantity(const std::vector<TPeice>& table, int last) {
  int n = 0;
  for (int i = 0; i <= last && i < static_cast<int>(table.size()); ++i) n += table[i].Quantity;
  return n;
}

double PeiceTableArea(const std::vector<TPeice>& table, int last) {
  double s = 0;
  for (int i = 0; i <= last && i < static_cast<int>(table.size()); ++i) s += table[i].Quantity * table[i].LayoutArea;
  return s;
}

// Placed goes back to 0 and Remaining back to Quantity for entries 0..last.
void ResetPeiceArrayCounts(std::vector<TPeice>& table, int last) {
  for (int i = 0; i <= last && i < static_cast<int>(table.size()); ++i) {
    table[i].Placed = 0;
    table[i].Remaining = table[i].Quantity;
  }
}

void ResetStockAvailability(TRunState& R) {
  for (TBPeice& s : R.StockTable) {
    s.Used = 0;
    s.Left = s.Quantity;
    s.Selected = true;
  }
}

// Remainder-store kinds are marked selectable again but keep their Used and Left.
void LiftStockLimit(TRunState& R) {
  for (TBPeice& s : R.StockTable) {
    s.Selected = true;
    if (s.FromRemainder) continue;
    s.Used = 0;
    s.Left = s.Quantity;
  }
}

bool AnyRemainderKind(const TRunState& R) {
  return std::any_of(R.StockTable.begin(), R.StockTable.end(), [](const TBPeice& s) { return s.FromRemainder; });
}

// Binary search keeps ShortKinds ascending, and a kind that is already present is not inserted
// again.
void NoteShortKind(TRunState& R, int kind) {
  auto at = std::lower_bound(R.ShortKinds.begin(), R.ShortKinds.end(), kind);
  if (at == R.ShortKinds.end() || *at != kind) R.ShortKinds.insert(at, kind);
}

void MarkAllStockAvailable(TRunState& R) {
  for (TBPeice& s : R.StockTable) s.Selected = true;
}

bool TwinStockRows(const TBPeice& a, const TBPeice& b) {
  return a.Type == b.Type && a.ThickNess == b.ThickNess && a.SheetLength == b.SheetLength &&
         a.SheetWidth == b.SheetWidth && a.UsableLength == b.UsableLength && a.UsableWidth == b.UsableWidth &&
         a.Area == b.Area && a.UsableArea == b.UsableArea && a.Tx1 == b.Tx1 && a.Ty1 == b.Ty1 &&
         a.Tx2 == b.Tx2 && a.Ty2 == b.Ty2 && a.BreakDistance == b.BreakDistance;
}

// The trim comparison needs at least one trim to differ, so two twin rows never match here.
bool SameSheetOtherTrims(const TBPeice& a, const TBPeice& b) {
  return a.Type == b.Type && a.ThickNess == b.ThickNess && a.SheetLength == b.SheetLength &&
         a.SheetWidth == b.SheetWidth && a.BreakDistance == b.BreakDistance &&
         (a.Tx1 != b.Tx1 || a.Ty1 != b.Ty1 || a.Tx2 != b.Tx2 || a.Ty2 != b.Ty2);
}

std::string TrimsText(const TBPeice& k) {
  return "修边X1 " + FloatToText(k.Tx1) + " 修边Y1 " + FloatToText(k.Ty1) + " 修边X2 " + FloatToText(k.Tx2) +
         " 修边Y2 " + FloatToText(k.Ty2);
}

// A strict lexicographic order, so it can serve as a sort comparator. At equal price a
// remainder-store row (true) comes before a plain one.
bool StockRowTakenBefore(const TBPeice& a, const TBPeice& b) {
  if (a.Price != b.Price) return a.Price < b.Price;
  if (a.FromRemainder != b.FromRemainder) return a.FromRemainder;
  if (a.Quantity != b.Quantity) return a.Quantity < b.Quantity;
  if (a.Factory != b.Factory) return a.Factory < b.Factory;
  if (a.Position != b.Position) return a.Position < b.Position;
  if (a.PalCode != b.PalCode) return a.PalCode < b.PalCode;
  if (a.Description != b.Description) return a.Description < b.Description;
  if (a.Extra1 != b.Extra1) return a.Extra1 < b.Extra1;
  return a.Extra2 < b.Extra2;
}

// A row with a negative Quantity counts as 0, and a sheet count of 0 or less yields all zeros.
// Example: quantities 5 (remainder) and 3 with 10 sheets give 5 and 3, and the 2 over go to row 1,
// the first plain row, giving 5 and 5.
std::vector<long long> ShareSheetsOverRows(const std::vector<TBPeice>& rows, long long sheets) {
  std::vector<long long> taken(rows.size(), 0);
  if (rows.empty()) return taken;
  for (std::size_t i = 0; i < rows.size() && sheets > 0; ++i) {
    const long long take = std::min<long long>(sheets, std::max(rows[i].Quantity, 0));
    taken[i] = take;
    sheets -= take;
  }
  if (sheets > 0) {
    std::size_t over = 0;
    while (over < rows.size() && rows[over].FromRemainder) ++over;
    taken[over < rows.size() ? over : 0] += sheets;
  }
  return taken;
}

// Sheets already used are shared over the kind's rows, then the remaining counts are summed over
// the run of equal-price rows that starts at the first unfilled row.
long long SheetsLeftAtNextPrice(const TRunState& R, int kind) {
  if (kind < 0 || kind >= static_cast<int>(R.KindRows.size()) || kind >= static_cast<int>(R.StockTable.size()))
    return -1;
  const std::vector<TBPeice>& rows = R.KindRows[static_cast<std::size_t>(kind)];
  if (rows.size() < 2) return -1;
  const std::vector<long long> taken =
      ShareSheetsOverRows(rows, std::max(R.StockTable[static_cast<std::size_t>(kind)].Used, 0));
  // Rows of one price stand together in taking order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Example: prices 10, 10, 12 with quantities 4, 3, 5 and Used 5 give taken 4, 1, 0. Row 1 is
    // the first unfilled row; it leaves 2, and the sum stops at the price-12 row, so the result is
    // 2.
    if (taken[i] >= std::max(rows[i].Quantity, 0)) continue;
    long long left = 0;
    for (std::size_t j = i; j < rows.size() && rows[j].Price == rows[i].Price; ++j)
      left += std::max<long long>(std::max(rows[j].Quantity, 0) - taken[j], 0);
    return left;
  }
  return -1;
}

// `a` indexes the page table and `b` the run table. Shape and Rotate must match exactly, and the
// sizes, grids and tolerances must match either as they lie or with length and width exchanged.
bool SamePeiceKind(const TRunState& R, int a, int b) {
  if (a < 0 || a > R.PageLast || a >= static_cast<int>(R.PagePeiceTable.size())) return false;
  if (b < 0 || b >= static_cast<int>(R.PeiceTable.size())) return false;
  const TPeice& p = R.PagePeiceTable[a];
  const TPeice& q = R.PeiceTable[b];
  if (p.ShapeID != q.ShapeID || p.Rotate != q.Rotate) return false;
  const bool asItLies = p.LayoutLength == q.LayoutLength && p.LayoutWidth == q.LayoutWidth &&
                        p.Length == q.Length && p.Width == q.Width && p.GridL == q.GridL &&
                        p.GridW == q.GridW && p.WarpLPlus == q.WarpLPlus && p.WarpWPlus == q.WarpWPlus &&
                        p.WarpLMinus == q.WarpLMinus && p.WarpWMinus == q.WarpWMinus;
  const bool turned = p.LayoutLength == q.LayoutWidth && p.LayoutWidth == q.LayoutLength &&
                      p.Length == q.Width && p.Width == q.Length && p.GridL == q.GridW &&
                      p.GridW == q.GridL && p.WarpLPlus == q.WarpWPlus && p.WarpWPlus == q.WarpLPlus &&
                      p.WarpLMinus == q.WarpWMinus && p.WarpWMinus == q.WarpLMinus;
  return asItLies || turned;
}

// Copies only identifying, text and shape data from the page entry picked by SourceIndex. The
// sizes and counts of `p` are not changed.
void RefreshPeiceFromPageTable(const TRunState& R, TPeice& p) {
  if (p.SourceIndex < 0 || p.SourceIndex > R.PageLast ||
      p.SourceIndex >= static_cast<int>(R.PagePeiceTable.size()))
    return;
  const TPeice& e = R.PagePeiceTable[p.SourceIndex];
  p.No = e.No;
  p.StockType = e.StockType;
  p.Custmer = e.Custmer;
  p.StockFactory = e.StockFactory;
  p.Remark = e.Remark;
  p.ExtraText = e.ExtraText;
  p.Shape = e.Shape;
  p.Code = e.Code;
  p.Hob = e.Hob;
  p.ShapeID = e.ShapeID;
  p.BX1 = e.BX1; p.BY1 = e.BY1; p.BX2 = e.BX2; p.BY2 = e.BY2;
  p.Xmove = e.Xmove; p.Ymove = e.Ymove;
  p.DxfPath = e.DxfPath;
  p.ShapeCode = e.ShapeCode;
  p.ErpCode = e.ErpCode;
  p.StockCode = e.StockCode;
  p.OrderCode = e.OrderCode;
}

void RefreshPeicesFromPageTable(const TRunState& R, TpeiceNode* head) {
  for (; head; head = head->Next) RefreshPeiceFromPageTable(R, *head);
}

// Mark means the block is turned against its run entry, so the entry's length and width are
// exchanged. The derived values follow from them; for example, Across 2 and laid-out length 500
// give BlockLength 1000.
void RefreshBlockFromRunTable(const TRunState& R, TPeice& p) {
  if (p.RunIndex < 0 || p.RunIndex >= static_cast<int>(R.PeiceTable.size())) return;
  const TPeice& e = R.PeiceTable[p.RunIndex];
  p.Thickness = e.Thickness;
  p.LayoutLength = p.Mark ? e.LayoutWidth : e.LayoutLength;
  p.LayoutWidth = p.Mark ? e.LayoutLength : e.LayoutWidth;
  p.Length = p.Mark ? e.Width : e.Length;
  p.Width = p.Mark ? e.Length : e.Width;
  p.LayoutArea = p.LayoutLength * p.LayoutWidth;
  p.NetArea = p.Length * p.Width;
  p.PerSheet = p.Across * p.Along;
  p.BlockLength = p.Across * p.LayoutLength;
  p.BlockWidth = p.Along * p.LayoutWidth;
  p.BlockArea = p.BlockLength * p.BlockWidth;
  p.TotalArea = p.Quantity * p.LayoutArea;
  p.AreaFactor = e.AreaFactor;
  p.FactorAmount = p.TotalArea * p.AreaFactor;
  p.OffcutArea = OffcutUsableArea(p.BlockWidth, p.BlockLength, R.Settings.MinOffcutSize);
  p.GridL = e.GridL;
  p.GridW = e.GridW;
  p.WarpLPlus = e.WarpLPlus; p.WarpWPlus = e.WarpWPlus;
  p.WarpLMinus = e.WarpLMinus; p.WarpWMinus = e.WarpWMinus;
  p.Shape = e.Shape;
  p.ShapeID = e.ShapeID;
  p.BX1 = e.BX1; p.BY1 = e.BY1; p.BX2 = e.BX2; p.BY2 = e.BY2;
  p.Xmove = e.Xmove; p.Ymove = e.Ymove;
  p.DxfPath = e.DxfPath;
  p.ShapeCode = e.ShapeCode;
  p.ErpCode = e.ErpCode;
  p.StockCode = e.StockCode;
  p.OrderCode = e.OrderCode;
}

// Each node books its Quantity against its page entry, so two nodes with one SourceIndex book
// twice.
void BookPagePeices(TRunState& R, const TpeiceNode* head) {
  for (; head; head = head->Next) {
    const int i = head->SourceIndex;
    if (i < 0 || i > R.PageLast || i >= static_cast<int>(R.PagePeiceTable.size())) continue;
    R.PagePeiceTable[i].Remaining -= head->Quantity;
    R.PagePeiceTable[i].Placed += head->Quantity;
  }
}

// The returned list is new and belongs to the caller. SourceIndex is set to the node's position
// before the refresh, which is valid because the page table was filled from this same list in this
// order.
TpeiceNode* LabelPeiceList(TRunState& R, const TpeiceNode* head) {
  TpeiceNode* list = CopyPeiceNodes(head);
  const TRunSettings& S = R.Settings;
  // The page table is built from this list in its order: entry i is node i.
  int index = 0;
  for (TpeiceNode* p = list; p; p = p->Next, ++index) {
    p->SourceIndex = index;
    RefreshPeiceFromPageTable(R, *p);
    p->SheetNo = 0;
    if (p->SourceIndex >= 0 && p->SourceIndex <= R.PageLast &&
        p->SourceIndex < static_cast<int>(R.PagePeiceTable.size())) {
      const int q = R.PagePeiceTable[p->SourceIndex].Quantity;
      p->PerSheet = p->Remaining = q;
      // A LabelCountPerKind of 0 or less, or labels by quantity, keeps the order quantity as the
      // label count.
      p->Quantity = !S.LabelByQuantity && S.LabelCountPerKind > 0 ? S.LabelCountPerKind : q;
    }
    p->Placed = 0;
    // With no stock kinds, the stock fields keep what the copied node had.
    if (!R.StockTable.empty()) {
      const TBPeice& k = R.StockTable[0];
      p->StockFactory = k.Factory;
      p->StockType = p->StockCode = k.Type;
      p->Thickness = k.ThickNess;
    }
  }
  return list;
}

void ResetRunPeiceCounts(TRunState& R) { ResetPeiceArrayCounts(R.PeiceTable, R.RunLast); }

double RemainingPeiceArea(const std::vector<TPeice>& table, int last) {
  double s = 0;
  for (int i = 0; i <= last && i < static_cast<int>(table.size()); ++i) s += table[i].Remaining * table[i].LayoutArea;
  return s;
}

// StockCode is set from the kind's Type, the same as StockType.
void SetPeiceStockData(const TRunState& R, TpeiceNode* head, int kind) {
  if (kind < 0 || kind >= static_cast<int>(R.StockTable.size())) return;
  const TBPeice& k = R.StockTable[kind];
  for (; head; head = head->Next) {
    head->StockFactory = k.Factory;
    head->StockType = k.Type;
    head->Thickness = k.ThickNess;
    head->StockCode = k.Type;
  }
}

namespace {
// Returns null for an index outside both PageLast and the table size, so callers skip such nodes.
const TPeice* PageEntry(const TRunState& R, int i) {
  if (i < 0 || i > R.PageLast || i >= static_cast<int>(R.PagePeiceTable.size())) return nullptr;
  return &R.PagePeiceTable[i];
}
}  // namespace

void SetCountsPerSheetFromOrder(const TRunState& R, TpeiceNode* head) {
  for (; head; head = head->Next)
    if (const TPeice* e = PageEntry(R, head->SourceIndex)) head->PerSheet = e->Quantity;
}

void SetRemainingFromOrder(const TRunState& R, TpeiceNode* head) {
  for (; head; head = head->Next)
    if (const TPeice* e = PageEntry(R, head->SourceIndex)) head->Remaining = e->Quantity;
}

// Order 2 swaps when the length is shorter, and order 3 when it is longer. Equal sides and other
// orders stay as they are. Laid-out sizes are not exchanged.
void OrientLabelSizes(const TRunState& R, TpeiceNode* head) {
  const int order = R.Settings.LabelSizeOrder;
  for (; head; head = head->Next) {
    if ((order == 2 && head->Length < head->Width) || (order == 3 && head->Length > head->Width)) {
      std::swap(head->Length, head->Width);
      std::swap(head->GridL, head->GridW);
      std::swap(head->WarpLPlus, head->WarpWPlus);
      std::swap(head->WarpLMinus, head->WarpWMinus);
      std::swap(head->AuxLength, head->AuxWidth);
    }
  }
}

}  // namespace vetrix
