// A finished sheet: the commit of the chosen layout for its identical sheets,
// the placement of every block in the layout frame, transposed and on the
// stock sheet's own frame, the matching of blocks to order lines and
// customers, and the piece and offcut lists of a sheet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "optimiser/Big_Peice.h"

namespace vetrix {

namespace {

// True when i indexes a row of the order-line (page) table that lies within both PageLast and the
// table's real size.
bool PageIndexValid(const TRunState& R, int i) {
  return i >= 0 && i <= R.PageLast && i < static_cast<int>(R.PagePeiceTable.size());
}

// A strip counts as in use only when it exists, has at least one rectangle and its first rectangle
// is used. Loops built on this stop at the first strip that fails, so strips after an unused one
// are never visited.
bool BestStripInUse(const TBigpeice& S, std::size_t i) {
  return i < S.BestStrips.size() && !S.BestStrips[i].Rects.empty() && S.BestStrips[i].Rects[0].Used;
}

// Calls f(strip, rect) for every rectangle in use of every strip in use.
template <class F>
void ForEachUsedRect(TBigpeice& S, F f) {
  // Rectangles in use are taken as a leading run: the first unused rectangle ends its strip, and
  // the first unused strip ends the walk.
  for (std::size_t i = 0; BestStripInUse(S, i); ++i)
    for (TFill_Rectangle& r : S.BestStrips[i].Rects) {
      if (!r.Used) break;
      f(S.BestStrips[i], r);
    }
}
// Read-only twin of the walker above, for callers that hold the sheet as const.
template <class F>
void ForEachUsedRect(const TBigpeice& S, F f) {
  for (std::size_t i = 0; BestStripInUse(S, i); ++i)
    for (const TFill_Rectangle& r : S.BestStrips[i].Rects) {
      if (!r.Used) break;
      f(S.BestStrips[i], r);
    }
}

// Lays out the chosen layout in three passes: block sizes from the run table, then corner
// positions strip by strip from the trim corner, then the transposed copy and the Place set.
// TakeStockData must have run first, because the second pass starts at ResultTrimX1/ResultTrimY1.
void Bigpeice_Positions(TRunState& R, TBigpeice& S) {
  ForEachUsedRect(S, [&R](TBP_Line&, TFill_Rectangle& r) {
    TPeice& p = r.Peice;
    // A block whose run index is outside the table keeps the sizes it already has.
    if (p.RunIndex < 0 || p.RunIndex >= static_cast<int>(R.PeiceTable.size())) return;
    const TPeice& e = R.PeiceTable[static_cast<std::size_t>(p.RunIndex)];
    // Mark turns the piece in its block. Example: table piece 400 x 300 with Mark, Across 3, Along
    // 2: LayoutLength 300, LayoutWidth 400, BlockLength 900, BlockWidth 800.
    p.LayoutLength = p.Mark ? e.LayoutWidth : e.LayoutLength;
    p.LayoutWidth = p.Mark ? e.LayoutLength : e.LayoutWidth;
    p.BlockLength = p.Across * p.LayoutLength;
    p.BlockWidth = p.Along * p.LayoutWidth;
  });
  // The first strip starts at the trim corner of the result frame.
  double leadX = S.ResultTrimX1;
  double leadY = S.ResultTrimY1;
  for (std::size_t i = 0; BestStripInUse(S, i); ++i) {
    double x = leadX;
    double y = leadY;
    for (TFill_Rectangle& r : S.BestStrips[i].Rects) {
      if (!r.Used) break;
      TPeice& p = r.Peice;
      p.X1 = x;
      p.Y1 = y;
      p.X2 = p.X1 + p.BlockLength;
      p.Y2 = p.Y1 + p.BlockWidth;
      // Blocks in a strip follow each other along x with no gap. Example: trim corner (10,10),
      // blocks 500 and 300 long, lead block 200 wide: x runs 10..510 and 510..810, y runs 10..210.
      x = p.X2;
    }
    // Rects[0] exists because BestStripInUse checked it. The next strip starts under this strip's
    // lead block, at its X1 and Y2, so in the example above the next strip starts at (10,210).
    const TPeice& lead = S.BestStrips[i].Rects[0].Peice;
    leadX = lead.X1;
    leadY = lead.Y2;
  }
  // Third pass: each block gets its sizes in the turned frame, and the Place set takes whichever
  // frame the layout was chosen in.
  ForEachUsedRect(S, [&S](TBP_Line&, TFill_Rectangle& r) {
    TPeice& p = r.Peice;
    p.TurnX1 = p.X1;
    p.TurnY1 = p.Y1;
    p.TurnX2 = p.X2;
    p.TurnY2 = p.Y2;
    Bigpeice_TransposeCorners(p.TurnX1, p.TurnY1, p.TurnX2, p.TurnY2);
    // The turned set lies along the other axis: its pieces across are the
    // layout's pieces along, as its lengths are the layout's widths.
    p.TurnAcross = p.Along;
    p.TurnAlong = p.Across;
    p.TurnLength = p.LayoutWidth;
    p.TurnWidth = p.LayoutLength;
    // Net sizes are swapped like the layout sizes.
    p.TurnNetLength = p.Width;
    p.TurnNetWidth = p.Length;
    p.TurnBlockLength = p.BlockWidth;
    p.TurnBlockWidth = p.BlockLength;
    // When BestTurned is set, the Place set holds the turned corners and sizes; otherwise it holds
    // the layout's own.
    if (S.BestTurned) {
      p.PlaceX1 = p.TurnX1; p.PlaceY1 = p.TurnY1; p.PlaceX2 = p.TurnX2; p.PlaceY2 = p.TurnY2;
      p.PlaceAcross = p.TurnAcross; p.PlaceAlong = p.TurnAlong;
      p.PlaceLength = p.TurnLength; p.PlaceWidth = p.TurnWidth;
      p.PlaceNetLength = p.TurnNetLength; p.PlaceNetWidth = p.TurnNetWidth;
      p.PlaceBlockLength = p.TurnBlockLength; p.PlaceBlockWidth = p.TurnBlockWidth;
    } else {
      p.PlaceX1 = p.X1; p.PlaceY1 = p.Y1; p.PlaceX2 = p.X2; p.PlaceY2 = p.Y2;
      p.PlaceAcross = p.Across; p.PlaceAlong = p.Along;
      p.PlaceLength = p.LayoutLength; p.PlaceWidth = p.LayoutWidth;
      p.PlaceNetLength = p.Length; p.PlaceNetWidth = p.Width;
      p.PlaceBlockLength = p.BlockLength; p.PlaceBlockWidth = p.BlockWidth;
    }
  });
}

// Decides whether the band above the last strip stays a separate top offcut. When it does not,
// that strip is deepened to the sheet's far edge.
void Bigpeice_LastStripOffcut(TRunState& R, TBigpeice& S) {
  std::size_t last = 0;
  bool any = false;
  for (std::size_t i = 0; BestStripInUse(S, i); ++i) {
    last = i;
    any = true;
  }
  // A sheet with no strip in use leaves its whole area as a top offcut.
  if (!any) {
    S.TopOffcut = true;
    return;
  }
  const TPeice& lead = S.BestStrips[last].Rects[0].Peice;
  const double m = R.Settings.MinOffcutSize;
  // The band runs the full ResultLength, from the last lead block's Y2 to ResultWidth, and is
  // tested with FitsEitherWay against MinOffcutSize on both sides.
  S.TopOffcut = FitsEitherWay(m, m, S.ResultLength, S.ResultWidth - lead.Y2);
  // Example: ResultWidth 3210, lead Y1 3000, Y2 3150, minimum offcut 200. The 60-wide band fails
  // the test, so the strip's Depth becomes 210 and the band is counted with the strip.
  if (!S.TopOffcut) S.BestStrips[last].Depth = S.ResultWidth - lead.Y1;
}

}  // namespace

// ---- commit -----------------------------------------------------------------------

TpeiceNode* Bigpeice_FillPieces(const TBigpeice& S) {
  // Builds one list node per rectangle in use, with PerSheet set to the rectangle's Quantity.
  TpeiceNode* list = nullptr;
  ForEachUsedRect(S, [&list](const TBP_Line&, const TFill_Rectangle& r) {
    TpeiceNode* n = NewPeiceNode();
    // Copies only the TPeice part of the node.
    static_cast<TPeice&>(*n) = r.Peice;
    // Cleared so the node holds no pointer to the rectangle's customer list.
    n->Customers = nullptr;
    n->PerSheet = r.Peice.Quantity;
    PushPeiceNode(list, n);
  });
  return list;
}

// Moves each node's Quantity from Remaining to Placed in the run table. Nodes whose run index is
// outside the table are skipped.
void Bigpeice_BookQuantities(TRunState& R, const TpeiceNode* list) {
  for (; list; list = list->Next) {
    if (list->RunIndex < 0 || list->RunIndex >= static_cast<int>(R.PeiceTable.size())) continue;
    TPeice& e = R.PeiceTable[static_cast<std::size_t>(list->RunIndex)];
    e.Placed += list->Quantity;
    e.Remaining -= list->Quantity;
  }
}

// Decides how many identical sheets the chosen layout is cut on and books their pieces in the run
// table. IdenticalSheets is zeroed first, so an empty layout leaves it at 0.
void Bigpeice_CommitFill(TRunState& R, TBigpeice& S) {
  S.IdenticalSheets = 0;
  TpeiceNode* L = Bigpeice_FillPieces(S);
  if (!L) return;
  // Merged by run index before dividing, so blocks of one run piece are counted against its
  // Remaining together.
  L = MergePeicesByRunIndex(L);
  // Sentinel for the case where no node has a positive PerSheet.
  int a = 999999999;
  for (const TpeiceNode* p = L; p; p = p->Next) {
    if (p->PerSheet <= 0) continue;
    // Whole sheets the remaining demand fills. Example: Remaining 10 with 3 per sheet gives 3, and
    // Remaining 7 with 2 per sheet gives 3, so a is 3.
    const int k = R.PeiceTable[static_cast<std::size_t>(p->RunIndex)].Remaining / p->PerSheet;
    a = std::min(a, k);
  }
  int n = a;
  TBPeice& kind = R.StockTable[static_cast<std::size_t>(S.StockKind)];
  // A sheet from the remainder store exists only as often as the store holds
  // it: its count caps the layout whether or not stock is limited, also after
  // limited stock ran out and the run went on without the limit.
  if (R.Settings.LimitedStock || kind.FromRemainder) n = std::min(a, kind.Left);
  // Asked for the cheapest plan, sheets cut alike from a glass held in rows
  // at several prices stop where the cheaper rows run out: the sheets after
  // them cost more, and another sheet may hold their layout for less.
  if (R.Settings.CostMode && !R.StockExhausted) {
    // Caps n only when the count at the next price is positive and smaller than n.
    const long long atPrice = SheetsLeftAtNextPrice(R, S.StockKind);
    if (atPrice > 0 && atPrice < n) n = static_cast<int>(atPrice);
  }
  // Limited stock has left no sheet of this kind. The limit is dropped for the rest of the run and
  // the sheet count falls back to what the demand allows.
  if (R.Settings.LimitedStock && n < 1 && !kind.FromRemainder) {
    n = a;
    R.Settings.LimitedStock = false;
    R.StockExhausted = true;
    LiftStockLimit(R);
  }
  // Nothing is booked when n is below 1.
  if (n >= 1) {
    ScalePeiceCounts(L, n);
    Bigpeice_BookQuantities(R, L);
    // FewPeicesLeft is set once the remaining piece area drops below half of RunPieceArea.
    if (R.RunPieceArea * 0.5 > RemainingPeiceArea(R.PeiceTable, R.RunLast)) R.FewPeicesLeft = true;
  }
  FreePeiceNodes(L);
  // Negative counts are stored as 0.
  S.IdenticalSheets = n > 0 ? n : 0;
}

// ---- finished sheet -----------------------------------------------------------------

void Bigpeice_TakeStockData(TRunState& R, TBigpeice& S) {
  // Copies the stock kind's data into the sheet and builds the Result frame. An invalid kind
  // leaves S as it was.
  if (S.StockKind < 0 || S.StockKind >= static_cast<int>(R.StockTable.size())) return;
  const TBPeice& k = R.StockTable[static_cast<std::size_t>(S.StockKind)];
  S.StockType = k.Type;
  S.SheetLength = k.SheetLength;
  S.SheetWidth = k.SheetWidth;
  S.UsableLength = k.UsableLength;
  S.UsableWidth = k.UsableWidth;
  S.SheetArea = k.Area;
  S.UsableArea = k.UsableArea;
  S.Thickness = k.ThickNess;
  S.BreakDistance = k.BreakDistance;
  S.Price = k.Price;
  S.Tx1 = k.Tx1;
  S.Ty1 = k.Ty1;
  S.Tx2 = k.Tx2;
  S.Ty2 = k.Ty2;
  S.Turned = S.BestTurned;
  if (!S.BestTurned) {
    S.ResultLength = S.SheetLength;
    S.ResultWidth = S.SheetWidth;
    S.ResultUsableLength = S.UsableLength;
    S.ResultUsableWidth = S.UsableWidth;
    S.ResultTrimX1 = S.Tx1;
    S.ResultTrimY1 = S.Ty1;
    S.ResultTrimX2 = S.Tx2;
    S.ResultTrimY2 = S.Ty2;
  } else {
    // Turned, the layout sees the sheet with its axes swapped. Example: a 6000 x 3210 sheet gives
    // ResultLength 3210 and ResultWidth 6000, and the x trims take the y trims' places.
    S.ResultLength = S.SheetWidth;
    S.ResultWidth = S.SheetLength;
    S.ResultUsableLength = S.UsableWidth;
    S.ResultUsableWidth = S.UsableLength;
    S.ResultTrimX1 = S.Ty1;
    S.ResultTrimY1 = S.Tx1;
    S.ResultTrimX2 = S.Ty2;
    S.ResultTrimY2 = S.Tx2;
  }
  // The Frame set is a copy of the Result set taken at this point.
  S.FrameLength = S.ResultLength;
  S.FrameWidth = S.ResultWidth;
  S.FrameUsableLength = S.ResultUsableLength;
  S.FrameUsableWidth = S.ResultUsableWidth;
  S.FrameTrimX1 = S.ResultTrimX1;
  S.FrameTrimY1 = S.ResultTrimY1;
  S.FrameTrimX2 = S.ResultTrimX2;
  S.FrameTrimY2 = S.ResultTrimY2;
}

// Finishes a sheet group in the order its steps need. Stock data comes before positions, which
// read the trim corner, and positions come before the last-strip offcut test, which reads Y1 and
// Y2.
void Bigpeice_Compute(TRunState& R, TBigpeice& S) {
  Bigpeice_TakeStockData(R, S);
  ForEachUsedRect(S, [&R](TBP_Line&, TFill_Rectangle& r) { RefreshBlockFromRunTable(R, r.Peice); });
  Bigpeice_Positions(R, S);
  const int n = S.IdenticalSheets;
  ForEachUsedRect(S, [n](TBP_Line&, TFill_Rectangle& r) {
    // A block matched to several order lines keeps its counts per customer, and its own Quantity
    // is left untouched here.
    if (r.Peice.Customers) {
      for (TCustmer_No_Node* c = r.Peice.Customers; c; c = c->Next) c->Total = n * c->PerSheet;
    } else {
      r.Peice.Quantity = r.Peice.PerSheet * n;
    }
  });
  double net = 0;
  double used = 0;
  int count = 0;
  // NetArea and UsedArea are per sheet, while count adds each Quantity, which is a total over the
  // group for blocks without customers.
  ForEachUsedRect(S, [&](TBP_Line&, TFill_Rectangle& r) {
    net += r.Peice.PerSheet * r.Peice.NetArea;
    used += r.Peice.PerSheet * r.Peice.LayoutArea;
    count += r.Peice.Quantity;
  });
  S.NetArea = net;
  S.UsedArea = used;
  S.PeiceCount = count;
  Bigpeice_LastStripOffcut(R, S);
  // Group totals are per-sheet areas times the number of identical sheets.
  S.TotalNetArea = n * S.NetArea;
  S.TotalUsedArea = n * S.UsedArea;
}

// Drops each block's match to order lines and customers and restores its counts from Across x
// Along. Quantity is set for the whole group.
void Bigpeice_ResetPieceCounters(TBigpeice& S) {
  const int n = S.IdenticalSheets;
  ForEachUsedRect(S, [n](TBP_Line&, TFill_Rectangle& r) {
    TPeice& p = r.Peice;
    p.No = 0;
    p.SourceIndex = -1;
    p.Custmer.clear();
    FreeCustomerNodes(p.Customers);
    p.Shape.clear();
    p.ShapeID = 0;
    p.PerSheet = p.Across * p.Along;
    p.Quantity = p.PerSheet * n;
  });
}

// Whether this layout, in its chosen orientation, fits the usable size of another stock kind. Each
// strip's leftover length must be zero or at least BreakDistance, and the strips must stack within
// the usable width.
bool Bigpeice_CutFitsKind(const TRunState& R, const TBigpeice& S, int kind) {
  // Kinds are bounded by StockLast, not by the table's size.
  if (kind < 0 || kind > R.StockLast) return false;
  const TBPeice& k = R.StockTable[static_cast<std::size_t>(kind)];
  const double usableLength = S.BestTurned ? k.UsableWidth : k.UsableLength;
  const double usableWidth = S.BestTurned ? k.UsableLength : k.UsableWidth;
  constexpr double eps = 1e-6;
  double depth = 0;
  bool fits = true;
  for (std::size_t i = 0; BestStripInUse(S, i) && fits; ++i) {
    // Sizes as the placement lays them: the pieces' own, as the run table holds them.
    double length = 0, deepest = 0;
    for (const TFill_Rectangle& r : S.BestStrips[i].Rects) {
      if (!r.Used) break;
      const TPeice& p = r.Peice;
      // A block with a run index outside the run table makes the layout count as not fitting.
      if (p.RunIndex < 0 || p.RunIndex > R.RunLast) return false;
      const TPeice& e = R.PeiceTable[static_cast<std::size_t>(p.RunIndex)];
      length += p.Across * (p.Mark ? e.LayoutWidth : e.LayoutLength);
      deepest = std::max(deepest, p.Along * (p.Mark ? e.LayoutLength : e.LayoutWidth));
    }
    const double rest = usableLength - length;
    // Example: usable length 3000 and BreakDistance 150. A 2900 strip leaves 100 and fails; a 2850
    // strip leaves 150 and passes; a 3000 strip leaves 0 and passes.
    fits = rest > -eps && (rest < eps || rest > k.BreakDistance - eps) && depth + deepest < usableWidth + eps;
    const TPeice& lead = S.BestStrips[i].Rects[0].Peice;
    const TPeice& e = R.PeiceTable[static_cast<std::size_t>(lead.RunIndex)];
    // Depth grows by the lead block only, as strips are stacked in Bigpeice_Positions. The lead's
    // run index was already checked in the loop above.
    depth += lead.Along * (lead.Mark ? e.LayoutLength : e.LayoutWidth);
  }
  return fits;
}

namespace {

// The lots a sheet group can stand on: the sheets it has on each kind, and
// the kinds of its glass and size whose trims its cut fits.
struct TLotGroup {
  // The group's entry in the sheet list; its Sheet is what gets rebooked.
  TBigpeiceLink* link;
  // Sheets of the group booked on each kind, indexed by kind; the counts always add up to the
  // group's IdenticalSheets.
  std::vector<long long> on;
  // 1 for the group's home kind and for each alternative kind its cut fits.
  std::vector<char> fits;
};

// Kinds of one glass and size differ in their trims: ordered by them, the
// chains are sought alike however the stock rows are listed.
bool LotTakenBefore(const TRunState& R, int a, int b) {
  // Orders kinds by their four trims as a tuple, then by index, so the order is strict and total.
  const TBPeice& x = R.StockTable[static_cast<std::size_t>(a)];
  const TBPeice& y = R.StockTable[static_cast<std::size_t>(b)];
  if (std::tie(x.Tx1, x.Ty1, x.Tx2, x.Ty2) != std::tie(y.Tx1, y.Ty1, y.Tx2, y.Ty2))
    return std::tie(x.Tx1, x.Ty1, x.Tx2, x.Ty2) < std::tie(y.Tx1, y.Ty1, y.Tx2, y.Ty2);
  return a < b;
}

// One step of a chain, kept at the kind it reaches: sheets of group `group`
// come there from kind `from`.
struct TLotStep {
  // Kind the step leaves from; -1 while the kind has not been reached.
  int from = -1;
  // Index into the groups vector of the group whose sheets make the step.
  int group = -1;
};

// The shortest chain of moves, kinds in trims order and groups in list order,
// from the over-count kind `start` to a kind with sheets left; the kind it
// ends at, or -1 when every kind it reaches is used up.
int FindLotChain(const std::vector<TLotGroup>& groups, const std::vector<std::vector<int>>& others,
                 const std::vector<long long>& room, int start, std::vector<TLotStep>& step) {
  // Breadth-first search over kinds. A step from a to b needs a group with sheets on a whose cut
  // fits b, and b must be one of a's alternative kinds.
  step.assign(room.size(), TLotStep{});
  std::vector<char> seen(room.size(), 0);
  std::vector<int> queue{start};
  seen[static_cast<std::size_t>(start)] = 1;
  for (std::size_t at = 0; at < queue.size(); ++at) {
    const int a = queue[at];
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // Only a group that still has sheets on a can carry one on from it.
      if (groups[g].on[static_cast<std::size_t>(a)] <= 0) continue;
      for (const int b : others[static_cast<std::size_t>(a)]) {
        const std::size_t bi = static_cast<std::size_t>(b);
        if (seen[bi] || !groups[g].fits[bi]) continue;
        seen[bi] = 1;
        step[bi] = {a, static_cast<int>(g)};
        // The search stops at the first kind reached that has room, and step then leads back from
        // it to start.
        if (room[bi] > 0) return b;
        queue.push_back(b);
      }
    }
  }
  return -1;
}

// The groups' sheets booked as `groups` holds them: a group keeps its kind
// where sheets stay on it, and each other kind it takes becomes a group of
// its own beside it.
void ApplyLotGroups(TRunState& R, const std::vector<TLotGroup>& groups, const std::vector<int>& keyOrder) {
  // Turns the per-kind counts back into the sheet list. A group whose home count is unchanged
  // moved nothing.
  for (const TLotGroup& g : groups) {
    TBigpeice& S = *g.link->Sheet;
    const std::size_t home = static_cast<std::size_t>(S.StockKind);
    if (g.on[home] == S.IdenticalSheets) continue;
    // When no sheets stay at home, the group's own sheet takes the first other kind in trims
    // order.
    bool first = g.on[home] <= 0;
    if (!first) S.IdenticalSheets = static_cast<int>(g.on[home]);
    for (const int k : keyOrder) {
      const long long n = g.on[static_cast<std::size_t>(k)];
      if (n <= 0 || static_cast<std::size_t>(k) == home) continue;
      if (first) {
        S.IdenticalSheets = static_cast<int>(n);
        S.StockKind = S.BestKind = k;
        first = false;
        continue;
      }
      // Each further kind gets a clone placed right after the group's link, so clones made later
      // stand before those made earlier. The loop walks the vector, so these insertions do not
      // disturb it.
      TBigpeiceLink* moved = Bigpeice_Clone(R, g.link);
      moved->Sheet->IdenticalSheets = static_cast<int>(n);
      moved->Sheet->StockKind = moved->Sheet->BestKind = k;
      moved->Prev = g.link;
      moved->Next = g.link->Next;
      if (g.link->Next) g.link->Next->Prev = moved;
      g.link->Next = moved;
    }
  }
}

// Where moving a sheet to another lot of its glass does not do, sheets are
// moved in chains: one to a lot that is used up, one of that lot's sheets on
// to a further lot, until a lot with sheets left is reached. Such chains
// (augmenting paths of the sheets' matching to lots) book the layout within
// the stock whenever any booking of its sheets on lots their cuts fit does.
void BookOverrunAlongChains(TRunState& R, TBigpeiceLink* head, std::vector<std::vector<int>> others,
                            std::vector<long long> used) {
  // others is taken by value and sorted here in trims order, so the caller's copy is not
  // reordered.
  const int kinds = R.StockLast + 1;
  std::vector<int> keyOrder(static_cast<std::size_t>(kinds));
  for (int k = 0; k < kinds; ++k) keyOrder[static_cast<std::size_t>(k)] = k;
  auto before = [&R](int a, int b) { return LotTakenBefore(R, a, b); };
  std::sort(keyOrder.begin(), keyOrder.end(), before);
  for (std::vector<int>& o : others) std::sort(o.begin(), o.end(), before);
  std::vector<long long> room(static_cast<std::size_t>(kinds));
  for (int k = 0; k < kinds; ++k)
    room[static_cast<std::size_t>(k)] =
        std::max(R.StockTable[static_cast<std::size_t>(k)].Quantity, 0) - used[static_cast<std::size_t>(k)];
  std::vector<TLotGroup> groups;
  for (TBigpeiceLink* l = head; l; l = l->Next) {
    const TBigpeice& S = *l->Sheet;
    if (!S.Used || S.StockKind < 0 || S.StockKind >= kinds) continue;
    const std::size_t home = static_cast<std::size_t>(S.StockKind);
    // Groups whose home kind has no alternative kind cannot move and are left out.
    if (others[home].empty()) continue;
    TLotGroup g{l, std::vector<long long>(static_cast<std::size_t>(kinds), 0),
                std::vector<char>(static_cast<std::size_t>(kinds), 0)};
    g.on[home] = S.IdenticalSheets;
    g.fits[home] = 1;
    for (const int b : others[home]) g.fits[static_cast<std::size_t>(b)] = Bigpeice_CutFitsKind(R, S, b);
    groups.push_back(std::move(g));
  }
  std::vector<char> stuck(static_cast<std::size_t>(kinds), 0);
  std::vector<TLotStep> step;
  // Each pass takes the first overrun kind in trims order that is not stuck, pushes sheets along
  // one chain, and starts the scan again.
  for (bool moved = true; moved;) {
    moved = false;
    for (const int s : keyOrder) {
      const std::size_t si = static_cast<std::size_t>(s);
      if (room[si] >= 0 || stuck[si]) continue;
      const int end = FindLotChain(groups, others, room, s, step);
      if (end < 0) {
        // Every kind this one reaches is used up, and no later chain passes through them.
        stuck[si] = 1;
        continue;
      }
      // Example: kind A over by 2, kind B full, kind C with 3 left, G1 on A fits B, G2 on B fits
      // C. The chain is A to B by G1, then B to C by G2, and n is the smallest of 2, 3, G1's
      // sheets on A and G2's sheets on B.
      long long n = std::min(-room[si], room[static_cast<std::size_t>(end)]);
      for (int b = end; b != s; b = step[static_cast<std::size_t>(b)].from) {
        const TLotStep& e = step[static_cast<std::size_t>(b)];
        n = std::min(n, groups[static_cast<std::size_t>(e.group)].on[static_cast<std::size_t>(e.from)]);
      }
      // Each step moves n sheets of its group forward. Middle kinds gain and lose n, so only the
      // two ends change room.
      for (int b = end; b != s; b = step[static_cast<std::size_t>(b)].from) {
        const TLotStep& e = step[static_cast<std::size_t>(b)];
        TLotGroup& g = groups[static_cast<std::size_t>(e.group)];
        g.on[static_cast<std::size_t>(e.from)] -= n;
        g.on[static_cast<std::size_t>(b)] += n;
      }
      // n is at least 1, because every step's group had sheets on its from kind when the search
      // reached it. Total overrun therefore falls with each pass, and the loop ends.
      room[si] += n;
      room[static_cast<std::size_t>(end)] -= n;
      moved = true;
      break;
    }
  }
  ApplyLotGroups(R, groups, keyOrder);
}

}  // namespace

// Moves sheets off stock kinds booked beyond their Quantity onto kinds of the same sheet with
// other trims, where the cut fits. A greedy pass comes first, and chains of moves follow if an
// overrun is left.
void Bigpeice_BookOverrunOnOtherTrims(TRunState& R, TBigpeiceLink* head) {
  const int kinds = R.StockLast + 1;
  std::vector<std::vector<int>> others(static_cast<std::size_t>(std::max(kinds, 0)));
  bool any = false;
  // Pairs are those SameSheetOtherTrims accepts; each kind's list comes out in index order.
  for (int a = 0; a < kinds; ++a)
    for (int b = 0; b < kinds; ++b)
      if (a != b && SameSheetOtherTrims(R.StockTable[static_cast<std::size_t>(a)],
                                        R.StockTable[static_cast<std::size_t>(b)])) {
        others[static_cast<std::size_t>(a)].push_back(b);
        any = true;
      }
  // Without alternative kinds nothing can move.
  if (!any) return;
  std::vector<long long> used(static_cast<std::size_t>(kinds), 0);
  auto valid = [kinds](int k) { return k >= 0 && k < kinds; };
  for (const TBigpeiceLink* l = head; l; l = l->Next)
    if (l->Sheet->Used && valid(l->Sheet->StockKind))
      used[static_cast<std::size_t>(l->Sheet->StockKind)] += l->Sheet->IdenticalSheets;
  auto room = [&R, &used](int k) {
    return std::max(R.StockTable[static_cast<std::size_t>(k)].Quantity, 0) - used[static_cast<std::size_t>(k)];
  };
  for (TBigpeiceLink* l = head; l; l = l->Next) {
    TBigpeice& S = *l->Sheet;
    if (!S.Used || !valid(S.StockKind)) continue;
    const int from = S.StockKind;
    for (const int to : others[static_cast<std::size_t>(from)]) {
      const long long over = -room(from);
      if (over <= 0) break;
      // Moves no more than the overrun, the target's room and the group's own size.
      const long long n = std::min({over, room(to), static_cast<long long>(S.IdenticalSheets)});
      if (n <= 0 || !Bigpeice_CutFitsKind(R, S, to)) continue;
      if (n < S.IdenticalSheets) {
        // Part of the group moves: it becomes a group of its own beside the rest.
        TBigpeiceLink* moved = Bigpeice_Clone(R, l);
        S.IdenticalSheets -= static_cast<int>(n);
        moved->Sheet->IdenticalSheets = static_cast<int>(n);
        moved->Sheet->StockKind = moved->Sheet->BestKind = to;
        moved->Prev = l;
        moved->Next = l->Next;
        if (l->Next) l->Next->Prev = moved;
        l->Next = moved;
        used[static_cast<std::size_t>(from)] -= n;
        used[static_cast<std::size_t>(to)] += n;
        // The overrun is worked out again from the updated counts.
        continue;  // the rest of the group may go to a further kind
      }
      // The whole group fits the target's room and changes kind.
      S.StockKind = S.BestKind = to;
      used[static_cast<std::size_t>(from)] -= n;
      used[static_cast<std::size_t>(to)] += n;
      break;
    }
  }
  // Only an overrun that survives the greedy pass starts the chain search.
  for (int k = 0; k < kinds; ++k)
    if (room(k) < 0) return BookOverrunAlongChains(R, head, others, std::move(used));
}

// Frees customer lists in every rectangle of every strip, whether in use or not.
void Bigpeice_ClearCustomerLists(TBigpeice& S) {
  for (TBP_Line& line : S.BestStrips)
    for (TFill_Rectangle& r : line.Rects) FreeCustomerNodes(r.Peice.Customers);
}

// Counts pieces tied to order line k. Blocks without customers add their Quantity; blocks with
// customers add the PerSheet of each customer on line k.
int Bigpeice_PieceCountInSheet(const TBigpeice& S, int k) {
  int n = 0;
  ForEachUsedRect(S, [&n, k](const TBP_Line&, const TFill_Rectangle& r) {
    if (!r.Peice.Customers) {
      if (r.Peice.SourceIndex == k) n += r.Peice.Quantity;
    } else {
      for (const TCustmer_No_Node* c = r.Peice.Customers; c; c = c->Next)
        if (c->SourceIndex == k) n += c->PerSheet;
    }
  });
  return n;
}

// Builds a customer node from p's order-line fields, with n pieces per sheet and n x
// IdenticalSheets in total, and returns the list head to be stored back.
TCustmer_No_Node* Bigpeice_AddCustomer(const TBigpeice& S, TCustmer_No_Node* list, const TPeice& p, int n) {
  TCustmer_No_Node* c = NewCustomerNode();
  c->No = p.No;
  c->RunIndex = p.RunIndex;
  c->SourceIndex = p.SourceIndex;
  c->Custmer = p.Custmer;
  c->Code = p.Code;
  c->OrderCode = p.OrderCode;
  c->Hob = p.Hob;
  c->PerSheet = n;
  c->Total = n * S.IdenticalSheets;
  AppendCustomerNode(list, c);
  return list;
}

// First order line of the run piece's kind with pieces still remaining, or -1.
int FindSourcePeice(const TRunState& R, int r) {
  for (int i = 0; i <= R.PageLast && i < static_cast<int>(R.PagePeiceTable.size()); ++i)
    if (R.PagePeiceTable[static_cast<std::size_t>(i)].Remaining > 0 && SamePeiceKind(R, i, r)) return i;
  return -1;
}

// The matching order line whose Remaining covers n with the least to spare; ties go to the lower
// index. Example: Remaining 10, 4, 6 and n = 5 picks the line with 6.
int FindSourcePeiceFit(const TRunState& R, int r, int n) {
  int best = -1;
  for (int i = 0; i <= R.PageLast && i < static_cast<int>(R.PagePeiceTable.size()); ++i) {
    const int rem = R.PagePeiceTable[static_cast<std::size_t>(i)].Remaining;
    if (rem < n || !SamePeiceKind(R, i, r)) continue;
    if (best < 0 || rem < R.PagePeiceTable[static_cast<std::size_t>(best)].Remaining) best = i;
  }
  return best;
}

// Moves n from Remaining to Placed; an invalid index books nothing.
void BookPagePeice(TRunState& R, int i, int n) {
  if (!PageIndexValid(R, i)) return;
  R.PagePeiceTable[static_cast<std::size_t>(i)].Remaining -= n;
  R.PagePeiceTable[static_cast<std::size_t>(i)].Placed += n;
}

// Smallest number of whole further sheets the order lines can still fill, or the 999999999
// sentinel when no node counts.
int MinSheetsFromPage(const TRunState& R, const TpeiceNode* list) {
  int m = 999999999;
  for (; list; list = list->Next) {
    // A block without an order line has nothing to count against; it is passed over.
    if (!PageIndexValid(R, list->SourceIndex) || list->PerSheet <= 0) continue;
    const int k = R.PagePeiceTable[static_cast<std::size_t>(list->SourceIndex)].Remaining / list->PerSheet;
    m = std::min(m, k);
  }
  return m;
}

// Tries to keep the sheet's existing match to order lines for all its identical sheets. It books
// that match only when every line can supply it; otherwise it returns false and changes nothing.
bool Bigpeice_KeepCustomerList(TRunState& R, TBigpeice& S) {
  const std::int64_t n = S.IdenticalSheets;
  if (n <= 0) return false;
  // What the group takes from each order line, checked in full before
  // anything is booked.
  std::vector<std::int64_t> need(R.PagePeiceTable.size(), 0);
  bool valid = true;
  ForEachUsedRect(S, [&](const TBP_Line&, const TFill_Rectangle& r) {
    const TPeice& p = r.Peice;
    // Products are taken in 64 bits, so a large group cannot overflow them.
    const std::int64_t perSheet = std::int64_t{p.Across} * p.Along;
    // After the first failure, the remaining blocks are passed over.
    if (!valid) return;
    if (p.Customers) {
      std::int64_t served = 0;
      for (const TCustmer_No_Node* c = p.Customers; c && valid; c = c->Next) {
        // A customer's share must be positive, fit within what the block's earlier customers leave
        // of Across x Along, and be of the block's kind.
        valid = c->PerSheet > 0 && c->PerSheet <= perSheet - served && SamePeiceKind(R, c->SourceIndex, p.RunIndex);
        if (!valid) break;
        served += c->PerSheet;
        need[static_cast<std::size_t>(c->SourceIndex)] += c->PerSheet * n;
      }
    } else if (p.SourceIndex >= 0) {
      valid = SamePeiceKind(R, p.SourceIndex, p.RunIndex);
      if (valid) need[static_cast<std::size_t>(p.SourceIndex)] += perSheet * n;
    } else {
      // A block without an order line is accepted only when its SourceIndex is exactly -1.
      valid = p.SourceIndex == -1;
    }
  });
  for (std::size_t i = 0; i < need.size() && valid; ++i)
    valid = need[i] == 0 || (PageIndexValid(R, static_cast<int>(i)) && need[i] <= R.PagePeiceTable[i].Remaining);
  if (!valid) return false;
  ForEachUsedRect(S, [&R](TBP_Line&, TFill_Rectangle& r) {
    TPeice& p = r.Peice;
    // A block with customers is matched through them, so its own SourceIndex becomes -1.
    const int source = p.Customers ? -1 : p.SourceIndex;
    // The customer list is held aside while p is refreshed and put back afterwards, with its links
    // unchanged.
    TCustmer_No_Node* customers = std::exchange(p.Customers, nullptr);
    p.No = 0;
    p.Custmer.clear();
    p.Shape.clear();
    p.ShapeID = 0;
    p.PerSheet = p.Across * p.Along;
    p.SourceIndex = source;
    RefreshPeiceFromPageTable(R, p);
    // Each customer shows its order line as it stands now, as a new match would.
    for (TCustmer_No_Node* c = customers; c; c = c->Next) {
      TPeice line;
      line.RunIndex = p.RunIndex;
      line.SourceIndex = c->SourceIndex;
      RefreshPeiceFromPageTable(R, line);
      c->No = line.No;
      c->RunIndex = line.RunIndex;
      c->Custmer = line.Custmer;
      c->Code = line.Code;
      c->OrderCode = line.OrderCode;
      c->Hob = line.Hob;
    }
    p.Customers = customers;
  });
  for (std::size_t i = 0; i < need.size(); ++i)
    if (need[i] > 0) BookPagePeice(R, static_cast<int>(i), static_cast<int>(need[i]));
  const int count = S.IdenticalSheets;
  ForEachUsedRect(S, [count](TBP_Line&, TFill_Rectangle& r) {
    TPeice& p = r.Peice;
    p.Quantity = p.PerSheet * count;
    for (TCustmer_No_Node* c = p.Customers; c; c = c->Next) c->Total = c->PerSheet * count;
  });
  // CustomersDone is set only on this path, after booking.
  S.CustomersDone = true;
  return true;
}

// Matches blocks to order lines for the first sheet and books it, then books as many more sheets
// alike as the lines allow. It returns the number of sheets covered.
int Bigpeice_CustomerList(TRunState& R, TBigpeice& S) {
  ForEachUsedRect(S, [&R, &S](TBP_Line&, TFill_Rectangle& r) {
    TPeice& p = r.Peice;
    const int i = FindSourcePeiceFit(R, p.RunIndex, p.PerSheet);
    // The fit is tried first, so a block stays with a single order line whenever one can cover it.
    if (i >= 0) {
      p.SourceIndex = i;
      RefreshPeiceFromPageTable(R, p);
      BookPagePeice(R, i, p.PerSheet);
      return;
    }
    // Otherwise the block is split over lines in table order. When the lines run out, part of the
    // block is left without any line.
    int c = p.PerSheet;
    while (c > 0) {
      const int k = FindSourcePeice(R, p.RunIndex);
      if (k < 0) break;
      TPeice line;
      line.RunIndex = p.RunIndex;
      line.SourceIndex = k;
      RefreshPeiceFromPageTable(R, line);
      const int b = std::min(R.PagePeiceTable[static_cast<std::size_t>(k)].Remaining, c);
      p.Customers = Bigpeice_AddCustomer(S, p.Customers, line, b);
      BookPagePeice(R, k, b);
      c -= b;
    }
  });
  TpeiceNode* L = MergeEqualPeices(Bigpeice_PieceList(S));
  // Remaining already reflects the first sheet's booking at this point.
  int m = MinSheetsFromPage(R, L);
  // Example: with 5 identical sheets, lines room for 2 more gives m = 2 and a return of 3, while
  // room for 10 more is capped at m = 4 for a return of 5.
  if (S.IdenticalSheets < m + 1) m = S.IdenticalSheets - 1;
  if (m < 0) m = 0;
  ScalePeiceCounts(L, m);
  BookPagePeices(R, L);
  FreePeiceNodes(L);
  S.CustomersDone = true;
  return m + 1;
}

// One node per customer, carrying that customer's line and counts, or one node for a block without
// customers; nodes never hold customer lists.
TpeiceNode* Bigpeice_PieceList(const TBigpeice& S) {
  TpeiceNode* list = nullptr;
  ForEachUsedRect(S, [&list](const TBP_Line&, const TFill_Rectangle& r) {
    if (r.Peice.Customers) {
      for (const TCustmer_No_Node* c = r.Peice.Customers; c; c = c->Next) {
        TpeiceNode* n = NewPeiceNode();
        static_cast<TPeice&>(*n) = r.Peice;
        n->Customers = nullptr;
        n->SourceIndex = c->SourceIndex;
        n->PerSheet = c->PerSheet;
        n->Quantity = c->Total;
        PushPeiceNode(list, n);
      }
    } else {
      TpeiceNode* n = NewPeiceNode();
      static_cast<TPeice&>(*n) = r.Peice;
      n->Customers = nullptr;
      PushPeiceNode(list, n);
    }
  });
  return list;
}

// Replaces the sheet's own PeiceList, which S owns, with merged nodes scaled to the whole group,
// marks cleared and numbering from 0.
TpeiceNode* Bigpeice_MergedPieceList(TRunState& R, TBigpeice& S) {
  FreePeiceNodes(S.PeiceList);
  S.PeiceList = MergeEqualPeices(Bigpeice_PieceList(S));
  ScalePeiceCounts(S.PeiceList, S.IdenticalSheets);
  SetPeiceMarks(S.PeiceList, false);
  SetPeiceSequence(S.PeiceList, 0);
  RefreshPeicesFromPageTable(R, S.PeiceList);
  return S.PeiceList;
}

TpeiceNode* Bigpeice_PieceListForExport(TRunState& R, TBigpeice& S) {
  Bigpeice_MergedPieceList(R, S);
  SortPeicesByNumber(S.PeiceList);
  SetPeiceSheetNumber(S.PeiceList, S.SheetNo);
  TpeiceNode* result = nullptr;
  // One copy per identical sheet, each scaled to a single sheet. Example: 3 identical sheets give
  // three copies joined in turn.
  for (int k = 0; k < S.IdenticalSheets; ++k) {
    TpeiceNode* copy = CopyPeiceNodes(S.PeiceList);
    ScalePeiceCounts(copy, 1);
    // The sheet's own kind: a result file of a run that shared one glass over
    // several rows may hold the search's kind in BestKind, not the row.
    SetPeiceStockData(R, copy, S.StockKind);
    JoinPeiceLists(result, copy);
  }
  return result;
}

// Joins the export lists of every group in the sheet list; each call also rebuilds that sheet's
// PeiceList.
TpeiceNode* Bigpeice_ListPieceList(TRunState& R, TBigpeiceLink* head) {
  TpeiceNode* result = nullptr;
  for (; head; head = head->Next) JoinPeiceLists(result, Bigpeice_PieceListForExport(R, *head->Sheet));
  return result;
}

// Lists the offcuts of a sheet strip by strip: the gap beside each block within the strip depth,
// the rest of each strip after its last block, and the top band when it stays separate.
TpeiceNode* Bigpeice_OffcutList(const TRunState& R, const TBigpeice& S) {
  if (!S.Used) return nullptr;
  const double m = R.Settings.MinOffcutSize;
  TpeiceNode* list = nullptr;
  for (std::size_t i = 0; BestStripInUse(S, i); ++i) {
    const TBP_Line& line = S.BestStrips[i];
    const bool last = !BestStripInUse(S, i + 1);
    for (std::size_t j = 0; j < line.Rects.size(); ++j) {
      const TFill_Rectangle& r = line.Rects[j];
      if (!r.Used) break;
      const TPeice& p = r.Peice;
      // Example: Depth 300 and a block from Y1 0 to Y2 250 leave a 50-wide gap along the block.
      const double beside = p.Y1 + line.Depth - p.Y2;
      if (!last || S.TopOffcut) {
        list = PushSizeNode(list, beside, p.X2 - p.X1, m);
      } else {
        // When the top band was taken into the last strip, the gap is listed once per piece
        // across, each as long as one piece.
        for (int k = 0; k < p.Across; ++k) list = PushSizeNode(list, beside, p.LayoutLength, m);
      }
      if (j + 1 == line.Rects.size() || !line.Rects[j + 1].Used)
        list = PushSizeNode(list, line.Depth, S.ResultLength - p.X2, m);
    }
    // The top band spans the usable length above the last strip's lead block.
    if (last && S.TopOffcut)
      list = PushSizeNode(list, S.ResultWidth - line.Rects[0].Peice.Y2, S.ResultUsableLength, m);
  }
  return list;
}

// Swaps x and y in both corners. When the corners then come out reversed, as they do for input
// given high corner first, the corners are swapped so the first one is the low corner.
void Bigpeice_TransposeCorners(double& x1, double& y1, double& x2, double& y2) {
  std::swap(x1, y1);
  std::swap(x2, y2);
  if (x1 > x2 || y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
}

bool SamePeiceSet(const TpeiceNode* a, const TpeiceNode* b) {
  TpeiceNode* A = CopyPeiceNodes(a);
  TpeiceNode* B = CopyPeiceNodes(b);
  for (TpeiceNode* x = B; x; x = x->Next)
    for (TpeiceNode* y = A; y; y = y->Next)
      if (x->SourceIndex == y->SourceIndex) {
        const int d = std::min(x->PerSheet, y->PerSheet);
        x->PerSheet -= d;
        y->PerSheet -= d;
      }
  bool same = true;
  for (TpeiceNode* x = A; x; x = x->Next) same = same && x->PerSheet == 0;
  for (TpeiceNode* x = B; x; x = x->Next) same = same && x->PerSheet == 0;
  FreePeiceNodes(A);
  FreePeiceNodes(B);
  return same;
}

}  // namespace vetrix
