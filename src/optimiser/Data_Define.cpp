/*
 * Builds, copies, frees, sorts and merges the piece, customer and stock lists. Piece and customer
 * nodes are made with new and freed with delete, while stock nodes are taken from and given back
 * to a TStockNodePool, so every stock list must be freed through a pool. Sorting never relinks
 * nodes: it swaps only the record part, so Prev and Next stay put and a pointer held to a node
 * afterwards sees another record. Merging folds each duplicate into the first matching node, then
 * deletes, removes or zeroes the duplicate. The normalising passes turn each record so its length
 * is the larger side, then order the list largest first.
 */
#include "optimiser/Data_Define.h"

#include "optimiser/NodeList.h"

#include <utility>

namespace vetrix {

namespace {

// Only the TBPeice base is swapped, so the two nodes keep their places in the list and only their
// data trades places.
void SwapStockContents(TBigPeiceRecordNode* a, TBigPeiceRecordNode* b) {
  std::swap(static_cast<TBPeice&>(*a), static_cast<TBPeice&>(*b));
}

// The node behind which a later node is larger by area (wider first on equal areas).
bool LargerPeice(const TPeice& b, const TPeice& a) {
  // Area decides first, width breaks ties. For example, 1000x500 (500000) beats 800x600 (480000);
  // 1000x400 against 800x500 ties at 400000, so the wider 800x500 counts as larger.
  return b.LayoutArea > a.LayoutArea || (b.LayoutArea == a.LayoutArea && b.LayoutWidth > a.LayoutWidth);
}

// Detaches each node and looks through the nodes kept so far for one with the same key. On a
// match, only PerSheet is added and the duplicate is deleted, so its other fields are lost. The
// old head may be deleted, so callers must use the returned list. The lookup is linear, so n nodes
// cost about n squared key comparisons.
template <class Node, class KeyFn>
TpeiceNode* MergeByKey(TpeiceNode* head, KeyFn key) {
  TpeiceNode* kept = nullptr;
  TpeiceNode* p = head;
  while (p) {
    TpeiceNode* next = p->Next;
    // The links are cleared so the node is pushed as a lone node rather than with its old
    // neighbours.
    p->Prev = p->Next = nullptr;
    TpeiceNode* k = kept;
    while (k && key(*k) != key(*p)) k = k->Next;
    if (k) {
      k->PerSheet += p->PerSheet;
      delete p;
    } else {
      PushPeiceNode(kept, p);
    }
    p = next;
  }
  return kept;
}

}  // namespace

// ---- piece lists ------------------------------------------------------------

TpeiceNode* NewPeiceNode() { return new TpeiceNode(); }

void ClearPeiceNode(TpeiceNode* node) {
  if (!node) return;
  // Assigning only the base resets every record field but keeps Prev and Next, so the node stays
  // where it is in its list.
  static_cast<TPeice&>(*node) = TPeice();
}

TpeiceNode* ClonePeiceNode(const TpeiceNode* node) {
  if (!node) return nullptr;
  auto* copy = new TpeiceNode();
  // The whole record is copied here, including the Customers pointer, which the next step clears.
  // The copy's links stay null from construction.
  static_cast<TPeice&>(*copy) = static_cast<const TPeice&>(*node);
  // A customer list belongs to the placed block that built it; copies never share it.
  copy->Customers = nullptr;
  return copy;
}

void DisposePeiceNode(TpeiceNode*& node) {
  delete node;
  node = nullptr;
}

void FreePeiceNodes(TpeiceNode*& head) {
  while (head) {
    TpeiceNode* next = head->Next;
    delete head;
    head = next;
  }
}

TpeiceNode* CopyPeiceNodes(const TpeiceNode* head) {
  return NodeList_Copy(head, [](const TpeiceNode* n) { return ClonePeiceNode(n); });
}

void PushPeiceNode(TpeiceNode*& head, TpeiceNode*& node) { NodeList_Push(head, node); }

void JoinPeiceLists(TpeiceNode*& head, TpeiceNode* node) { NodeList_Join(head, node); }

TpeiceNode* ReversePeiceNodes(TpeiceNode* head) { return NodeList_Reverse(head); }

// Returns 0 and does nothing when head or node is null. Otherwise it unlinks the node, moves head
// on if the node was the first, deletes it and nulls the caller's pointer. A caller walking the
// list must read Next before calling.
int RemovePeiceNode(TpeiceNode*& head, TpeiceNode*& node) {
  if (!head || !node) return 0;
  if (node->Prev) node->Prev->Next = node->Next; else head = node->Next;
  if (node->Next) node->Next->Prev = node->Prev;
  if (head) head->Prev = nullptr;
  delete node;
  node = nullptr;
  return 1;
}

int PeiceNodeCount(const TpeiceNode* head) { return NodeList_Count(head); }

double PeiceListArea(const TpeiceNode* head) {
  double s = 0;
  // Dividing by 1e6 gives square metres. For example, 3 pieces with LayoutArea 500000 add 1.5.
  for (; head; head = head->Next) s += head->Quantity * head->LayoutArea / 1000000.0;
  return s;
}

int PeiceListQuantity(const TpeiceNode* head) {
  int n = 0;
  for (; head; head = head->Next) n += head->Quantity;
  return n;
}

void SetPeiceQuantities(TpeiceNode* head, int n) { for (; head; head = head->Next) head->Quantity = n; }
void SetPeiceMarks(TpeiceNode* head, bool b) { for (; head; head = head->Next) head->Mark = b; }
void SetPeiceSequence(TpeiceNode* head, int n) { for (; head; head = head->Next) head->No = n; }
void SetPeiceSheetNumber(TpeiceNode* head, int n) { for (; head; head = head->Next) head->SheetNo = n; }

void NumberPeiceSources(TpeiceNode* head) {
  int i = 1;
  for (; head; head = head->Next) head->SourceIndex = i++;
}

// Rebuilds the counts from the count per sheet and resets the run's progress. For example,
// PerSheet 4 and n 3 give Quantity 12, Placed 0 and Remaining 12.
void ScalePeiceCounts(TpeiceNode* head, int n) {
  for (; head; head = head->Next) {
    head->SheetCount = n;
    head->Quantity = n * head->PerSheet;
    head->Placed = 0;
    head->Remaining = head->Quantity;
  }
}

void SwapPeiceContents(TpeiceNode* a, TpeiceNode* b) {
  std::swap(static_cast<TPeice&>(*a), static_cast<TPeice&>(*b));
}

// An exchange sort that swaps contents, so it takes about n squared comparisons and leaves the
// links untouched.
void SortPeicesByNumber(TpeiceNode* head) {
  for (TpeiceNode* q = head; q; q = q->Next)
    for (TpeiceNode* r = q->Next; r; r = r->Next)
      if (r->No < q->No) SwapPeiceContents(q, r);
}

TpeiceNode* MergeEqualPeices(TpeiceNode* head) {
  return MergeByKey<TpeiceNode>(head, [](const TPeice& p) { return p.SourceIndex; });
}

TpeiceNode* MergePeicesByRunIndex(TpeiceNode* head) {
  return MergeByKey<TpeiceNode>(head, [](const TPeice& p) { return p.RunIndex; });
}

void TurnPeice(TPeice& p) {
  std::swap(p.LayoutLength, p.LayoutWidth);
  std::swap(p.Length, p.Width);
  std::swap(p.GridL, p.GridW);
  std::swap(p.WarpLPlus, p.WarpWPlus);
  std::swap(p.WarpLMinus, p.WarpWMinus);
}

// Pieces that may rotate are first turned so LayoutLength is at least LayoutWidth; pieces that may
// not rotate keep the way they lie. Nodes then merge only when size, ShapeID and Rotate all match.
TpeiceNode* NormalizePeiceList(TpeiceNode* head) {
  for (TpeiceNode* p = head; p; p = p->Next)
    if (p->Rotate && p->LayoutLength < p->LayoutWidth) TurnPeice(*p);
  for (TpeiceNode* a = head; a; a = a->Next) {
    TpeiceNode* b = a->Next;
    while (b) {
      TpeiceNode* next = b->Next;
      if (a->LayoutLength == b->LayoutLength && a->LayoutWidth == b->LayoutWidth &&
          a->ShapeID == b->ShapeID && a->Rotate == b->Rotate) {
        // Only Quantity and the two areas are recomputed; PerSheet and Remaining stay as the kept
        // node had them. For example, 2 plus 3 pieces of 1000x500 give Quantity 5 and TotalArea
        // 2500000.
        a->Quantity += b->Quantity;
        a->LayoutArea = a->LayoutLength * a->LayoutWidth;
        a->TotalArea = a->Quantity * a->LayoutArea;
        // next was saved before this call, and b always lies after a, so the scan goes on and head
        // never changes here.
        RemovePeiceNode(head, b);
      } else if (LargerPeice(*b, *a)) {
        SwapPeiceContents(a, b);
      }
      b = next;
    }
  }
  // A second full exchange sort over the merged list makes sure it ends largest first by
  // LargerPeice.
  for (TpeiceNode* q = head; q; q = q->Next)
    for (TpeiceNode* r = q->Next; r; r = r->Next)
      if (LargerPeice(*r, *q)) SwapPeiceContents(q, r);
  return head;
}

// A sloped or horizontal segment is turned end for end so that X1 is below X2, with both ends
// moving together. For example, (500,100)-(200,300) becomes (200,300)-(500,100). A vertical
// segment only gets Y1 at most Y2.
void NormalizeSegments(TpeiceNode* head) {
  for (; head; head = head->Next) {
    if (head->X1 != head->X2) {
      if (head->X1 > head->X2) {
        std::swap(head->X1, head->X2);
        if (head->Y1 != head->Y2) std::swap(head->Y1, head->Y2);
      }
    } else if (head->Y1 > head->Y2) {
      std::swap(head->Y1, head->Y2);
    }
  }
}

// For example, with minOffcutSize 100, a 300x80 offcut gives 0 and a 300x120 offcut gives 36000.
double OffcutUsableArea(double a, double b, double minOffcutSize) {
  return (a >= minOffcutSize && b >= minOffcutSize) ? a * b : 0.0;
}

TpeiceNode* PushSizeNode(TpeiceNode* head, double a, double b, double minOffcutSize) {
  // A zero, negative or NaN side adds no node and head comes back unchanged. Otherwise a=200,
  // b=600 gives a node of 600x200.
  if (!(a > 0 && b > 0)) return head;
  TpeiceNode* n = NewPeiceNode();
  n->LayoutLength = a > b ? a : b;
  n->LayoutWidth = a > b ? b : a;
  n->OffcutArea = OffcutUsableArea(a, b, minOffcutSize);
  n->Quantity = 1;
  PushPeiceNode(head, n);
  return head;
}

double PeiceListCutArea(const TpeiceNode* head) {
  double s = 0;
  for (; head; head = head->Next) s += head->Quantity * head->NetArea;
  return s;
}

void ClearPeiceShapes(TpeiceNode* head) {
  for (; head; head = head->Next) {
    head->Shape.clear();
    head->ShapeID = 0;
  }
}

// Both the type text and its second copy get the same text.
void SetPeiceStockCode(TpeiceNode* head, const std::string& text) {
  for (; head; head = head->Next) {
    head->StockType = text;
    head->StockCode = text;
  }
}

void SetSegmentFlags(TpeiceNode* head, int b) { for (; head; head = head->Next) head->SegmentFlag = b; }

// Leaves x and y at the start of the last node, or at 0,0 when the list is empty.
void LastSegmentStart(const TpeiceNode* head, double& x, double& y) {
  x = y = 0;
  for (; head; head = head->Next) {
    x = head->X1;
    y = head->Y1;
  }
}

// ---- customer lists ---------------------------------------------------------

TCustmer_No_Node* NewCustomerNode() { return new TCustmer_No_Node(); }

// Walks to the tail, so each append costs the list's length. A null node is ignored. The appended
// node's own Next is kept, so a whole chain can be appended this way.
void AppendCustomerNode(TCustmer_No_Node*& head, TCustmer_No_Node* node) {
  if (!node) return;
  if (!head) {
    head = node;
    return;
  }
  TCustmer_No_Node* last = head;
  while (last->Next) last = last->Next;
  last->Next = node;
}

// Swaps only the TCustmer_No base, so the Next links stay put.
void SortCustomerNodes(TCustmer_No_Node* head) {
  for (TCustmer_No_Node* q = head; q; q = q->Next)
    for (TCustmer_No_Node* r = q->Next; r; r = r->Next)
      if (r->No < q->No) std::swap(static_cast<TCustmer_No&>(*q), static_cast<TCustmer_No&>(*r));
}

void FreeCustomerNodes(TCustmer_No_Node*& head) {
  while (head) {
    TCustmer_No_Node* next = head->Next;
    delete head;
    head = next;
  }
}

// Copies the list in order and returns null for an empty list.
TCustmer_No_Node* CopyCustomerNodes(const TCustmer_No_Node* head) {
  TCustmer_No_Node* first = nullptr;
  TCustmer_No_Node* last = nullptr;
  for (; head; head = head->Next) {
    auto* c = new TCustmer_No_Node();
    static_cast<TCustmer_No&>(*c) = static_cast<const TCustmer_No&>(*head);
    if (last) last->Next = c; else first = c;
    last = c;
  }
  return first;
}

int CustomerNodeCount(const TCustmer_No_Node* head) {
  int n = 0;
  for (; head; head = head->Next) ++n;
  return n;
}

void ResetCustomerTotals(TCustmer_No_Node* head) { for (; head; head = head->Next) head->Total = head->PerSheet; }

// For example, Total 2 and n 3 give PerSheet 2 and Total 6. A second call without
// ResetCustomerTotals in between would scale again, to PerSheet 6 and Total 18.
void ScaleCustomerCounts(TCustmer_No_Node* head, int n) {
  for (; head; head = head->Next) {
    head->PerSheet = head->Total;
    head->Total = n * head->Total;
  }
}

// ---- stock lists ------------------------------------------------------------

TBigPeiceRecordNode* NewStockNode(TStockNodePool& pool) { return pool.Take(); }

void ClearStockNode(TBigPeiceRecordNode* node) {
  if (node) static_cast<TBPeice&>(*node) = TBPeice();
}

// Every node goes back to the given pool, and head ends null.
void FreeStockNodes(TStockNodePool& pool, TBigPeiceRecordNode*& head) {
  while (head) {
    TBigPeiceRecordNode* next = head->Next;
    pool.GiveBack(head);
    head = next;
  }
}

void ReleaseStockNode(TStockNodePool& pool, TBigPeiceRecordNode*& node) {
  pool.GiveBack(node);
  node = nullptr;
}

// Unlinks the node like RemovePeiceNode but gives it back to the pool instead of deleting it.
int RemoveStockNode(TStockNodePool& pool, TBigPeiceRecordNode*& head, TBigPeiceRecordNode*& node) {
  if (!head || !node) return 0;
  if (node->Prev) node->Prev->Next = node->Next; else head = node->Next;
  if (node->Next) node->Next->Prev = node->Prev;
  if (head) head->Prev = nullptr;
  ReleaseStockNode(pool, node);
  return 1;
}

TBigPeiceRecordNode* CloneStockNode(TStockNodePool& pool, const TBigPeiceRecordNode* node) {
  if (!node) return nullptr;
  TBigPeiceRecordNode* c = pool.Take();
  static_cast<TBPeice&>(*c) = static_cast<const TBPeice&>(*node);
  return c;
}

TBigPeiceRecordNode* CopyStockNodes(TStockNodePool& pool, const TBigPeiceRecordNode* head) {
  return NodeList_Copy(head, [&](const TBigPeiceRecordNode* n) { return CloneStockNode(pool, n); });
}

void PushStockNode(TBigPeiceRecordNode*& head, TBigPeiceRecordNode*& node) { NodeList_Push(head, node); }

void JoinStockLists(TBigPeiceRecordNode*& head, TBigPeiceRecordNode* node) { NodeList_Join(head, node); }

TBigPeiceRecordNode* ReverseStockNodes(TBigPeiceRecordNode* head) { return NodeList_Reverse(head); }

int StockNodeCount(const TBigPeiceRecordNode* head) { return NodeList_Count(head); }

// Only kinds with Used above 0 count, and Area is the full sheet, not the usable part. For
// example, 2 sheets of 3210x2250 give 14.445.
double StockListUsedArea(const TBigPeiceRecordNode* head) {
  double s = 0;
  for (; head; head = head->Next)
    if (head->Used > 0) s += head->Used * head->Area;
  return s / 1000000.0;
}

void SortStockByArea(TBigPeiceRecordNode* head) {
  for (TBigPeiceRecordNode* q = head; q; q = q->Next)
    for (TBigPeiceRecordNode* r = q->Next; r; r = r->Next)
      if (r->Area > q->Area) SwapStockContents(q, r);
}

// Kinds match as they lie or turned by 90 degrees, with the trims turned along with the sizes. For
// example, 3300x2140 with Tx1=10 and Ty1=20 matches 2140x3300 with Tx1=20 and Ty1=10. Maker and
// price are not compared here.
bool SameStockKind(const TBPeice& a, const TBPeice& b) {
  if (a.Type != b.Type || a.ThickNess != b.ThickNess) return false;
  if (a.Area != b.Area || a.UsableArea != b.UsableArea) return false;
  const bool asItLies = a.SheetLength == b.SheetLength && a.SheetWidth == b.SheetWidth && a.Tx1 == b.Tx1 &&
                        a.Ty1 == b.Ty1 && a.Tx2 == b.Tx2 && a.Ty2 == b.Ty2;
  const bool turned = a.SheetLength == b.SheetWidth && a.SheetWidth == b.SheetLength && a.Tx1 == b.Ty1 &&
                      a.Ty1 == b.Tx1 && a.Tx2 == b.Ty2 && a.Ty2 == b.Tx2;
  return asItLies || turned;
}

void MergeEqualStockNodes(TBigPeiceRecordNode* head) {
  for (TBigPeiceRecordNode* a = head; a; a = a->Next) {
    // Rows already emptied by an earlier merge are skipped. They stay in the list with Quantity 0
    // and zeroed sizes.
    if (a->Quantity <= 0) continue;
    for (TBigPeiceRecordNode* b = a->Next; b; b = b->Next) {
      // Sheets of another maker stay on their own row: the stock booking takes
      // a maker's sheets from that maker's rows only.
      if (b->Quantity <= 0 || !SameStockKind(*a, *b) || a->Factory != b->Factory) continue;
      a->Quantity += b->Quantity;
      b->Quantity = 0;
      b->SheetLength = b->SheetWidth = b->UsableLength = b->UsableWidth = 0;
    }
  }
}

void TurnStock(TBPeice& s) {
  std::swap(s.UsableLength, s.UsableWidth);
  std::swap(s.SheetLength, s.SheetWidth);
  std::swap(s.Tx1, s.Ty1);
  std::swap(s.Tx2, s.Ty2);
}

// Kinds are turned so the usable length is the larger side, then ordered by full sheet Area,
// largest first.
TBigPeiceRecordNode* NormalizeStockList(TBigPeiceRecordNode* head) {
  for (TBigPeiceRecordNode* p = head; p; p = p->Next)
    if (p->UsableLength < p->UsableWidth) TurnStock(*p);
  SortStockByArea(head);
  return head;
}

// Compares the usable sizes after turning. Each match is added into the first row and the
// duplicate is blanked, and afterwards every row with Quantity 0 or below is removed, including
// rows that were already empty.
TBigPeiceRecordNode* MergeStockKinds(TStockNodePool& pool, TBigPeiceRecordNode* head) {
  for (TBigPeiceRecordNode* p = head; p; p = p->Next)
    if (p->UsableLength < p->UsableWidth) TurnStock(*p);
  for (TBigPeiceRecordNode* a = head; a; a = a->Next) {
    for (TBigPeiceRecordNode* b = a->Next; b; b = b->Next) {
      // Sheets of another glass, maker, price, store or trim set are another
      // kind: the stock booking takes a kind's sheets from the rows of its maker.
      const bool same = a->UsableLength == b->UsableLength && a->UsableWidth == b->UsableWidth &&
                        a->BreakDistance == b->BreakDistance && a->Tx1 == b->Tx1 && a->Ty1 == b->Ty1 &&
                        a->Tx2 == b->Tx2 && a->Ty2 == b->Ty2 && a->Type == b->Type &&
                        a->Factory == b->Factory && a->ThickNess == b->ThickNess &&
                        a->Price == b->Price && a->FromRemainder == b->FromRemainder;
      if (!same) continue;
      a->Quantity += b->Quantity;
      b->Quantity = 0;
      b->Type.clear();
      b->Position.clear();
      b->Factory.clear();
      b->Selected = false;
      b->Area = b->UsableArea = b->SheetLength = b->SheetWidth = b->UsableLength = b->UsableWidth = 0;
      b->ThickNess = b->BreakDistance = b->Tx1 = b->Ty1 = b->Tx2 = b->Ty2 = b->Price = 0;
    }
  }
  // The scan starts after head, so the first row stays even when its Quantity is 0, and head never
  // moves.
  if (head) {
    TBigPeiceRecordNode* p = head->Next;
    while (p) {
      TBigPeiceRecordNode* next = p->Next;
      if (p->Quantity <= 0) RemoveStockNode(pool, head, p);
      p = next;
    }
  }
  return head;
}

// With stepSizes, kinds with Used 0 keep whatever No they had before.
void NumberStockNodes(TBigPeiceRecordNode* head, bool stepSizes) {
  int n = 1;
  for (; head; head = head->Next)
    if (!stepSizes || head->Used > 0) head->No = n++;
}

// Pooled copies of the selected kinds are linked in their original order. The whole input list
// then goes back to the pool, leaving the caller's head null.
TBigPeiceRecordNode* SelectedStockNodes(TStockNodePool& pool, TBigPeiceRecordNode*& head) {
  TBigPeiceRecordNode* first = nullptr;
  TBigPeiceRecordNode* last = nullptr;
  for (TBigPeiceRecordNode* p = head; p; p = p->Next) {
    if (!p->Selected) continue;
    TBigPeiceRecordNode* c = CloneStockNode(pool, p);
    c->Prev = last;
    if (last) last->Next = c; else first = c;
    last = c;
  }
  FreeStockNodes(pool, head);
  return first;
}

// ---- other helpers ----------------------------------------------------------

bool FitsEitherWay(double a, double b, double c, double d) {
  // Checks a x b against c x d as it lies and turned. For example, 2000x1000 in 1500x2500 fails as
  // it lies but fits turned.
  return (a <= c && b <= d) || (b <= c && a <= d);
}
void SwapDouble(double& a, double& b) { std::swap(a, b); }
void SwapInteger(int& a, int& b) { std::swap(a, b); }
std::string DefaultFontName() { return "宋体"; }

}  // namespace vetrix
