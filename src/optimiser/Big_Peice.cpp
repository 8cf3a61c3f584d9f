/*
 * Keeps the sheet records of a layout. It frees, clears and deep-copies strips whose rectangles
 * own their customer lists, and takes sheet links from the run's pool and gives them back. It also
 * counts, numbers and sorts lists of sheets. A sheet owns its PeiceList and each rectangle's
 * Peice.Customers, so every copy goes through CopyStrips or Bigpeice_Assign, which replace the
 * shared pointers by fresh copies. Sorting moves sheets between links and leaves the links and
 * their order in place.
 */
#include "optimiser/Big_Peice.h"

#include "optimiser/NodeList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace vetrix {

// The owned lists are raw node chains; the remaining members free themselves.
TBigpeice::~TBigpeice() {
  FreePeiceNodes(PeiceList);
  FreeStrips(BestStrips);
}

// ---- geometry of a laid-out sheet --------------------------------------------

bool OrientationDiffers(double length1, double width1, double length2, double width2) {
  // Example: 100 x 50 against 40 x 80 gives true != false, so true; equal sides count as not
  // longer.
  return (length1 > width1) != (length2 > width2);
}

void PlacedGrid(const TPeice& p, int& across, int& along) {
  across = p.PlaceAcross;
  along = p.PlaceAlong;
}

namespace {
constexpr double kBorderTol = 1e-4;
}  // namespace

bool SegmentOnSheetBorder(const TBigpeice& group, double x1, double y1, double x2, double y2) {
  const double L = group.SheetLength, W = group.SheetWidth;
  // The four tests are x = 0, y = 0, x = L and y = W. Example: L = 3000, the segment (3000,
  // 0)-(3000, 1500) has both x within 1e-4 of L, so true.
  return (std::fabs(x1) <= kBorderTol && std::fabs(x2) <= kBorderTol) ||
         (std::fabs(y1) <= kBorderTol && std::fabs(y2) <= kBorderTol) ||
         (std::fabs(x1 - L) <= kBorderTol && std::fabs(x2 - L) <= kBorderTol) ||
         (std::fabs(y1 - W) <= kBorderTol && std::fabs(y2 - W) <= kBorderTol);
}

// ---- strip records ------------------------------------------------------------

void ClearFillRectangle(TFill_Rectangle& r) {
  // Block sizes and counts stay as they were; RunIndex -1 marks the slot as empty.
  r.Used = false;
  r.OrderPos = 0;
  r.RectText.clear();
  r.Peice.Mark = false;
  r.Peice.Customers = nullptr;
  r.Peice.Selected = false;
  r.Peice.ExtraFlag = false;
  r.Peice.Rotate = false;
  r.Peice.SegmentFlag = 0;
  r.Peice.RunIndex = -1;
}

void ClearRectangle(TBP_Makeup& makeup, int strip, int slot) {
  // An out-of-range strip or slot leaves the makeup unchanged.
  if (strip < 0 || strip >= static_cast<int>(makeup.size())) return;
  auto& rects = makeup[static_cast<std::size_t>(strip)].Rects;
  if (slot < 0 || slot >= static_cast<int>(rects.size())) return;
  ClearFillRectangle(rects[static_cast<std::size_t>(slot)]);
}

void FreeStrips(TBP_Makeup& makeup) {
  // Slots not in use are freed too, since clearing the vector would not free the raw lists.
  for (TBP_Line& line : makeup)
    for (TFill_Rectangle& r : line.Rects) FreeCustomerNodes(r.Peice.Customers);
  makeup.clear();
}

void CopyStrips(const TBP_Makeup& source, TBP_Makeup& target) {
  // Without this guard, freeing the target would free the source's lists before they are copied.
  if (&source == &target) return;
  FreeStrips(target);
  target.resize(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const TBP_Line& s = source[i];
    TBP_Line& t = target[i];
    t.Rects.resize(s.Rects.size());
    for (std::size_t j = 0; j < s.Rects.size(); ++j) {
      TFill_Rectangle& r = t.Rects[j];
      ClearFillRectangle(r);
      r.Used = s.Rects[j].Used;
      r.OrderPos = s.Rects[j].OrderPos;
      r.Peice = s.Rects[j].Peice;
      // Peice was copied member-wise, so its Customers pointer is replaced by a copy and target
      // and source never share a list.
      r.Peice.Customers = CopyCustomerNodes(s.Rects[j].Peice.Customers);
      r.RectText = s.Rects[j].RectText;
    }
    t.Area = s.Area;
    t.LeadAlong = s.LeadAlong;
    t.Depth = s.Depth;
    t.AxisCode = s.AxisCode;
  }
}

// ---- pool ---------------------------------------------------------------------

TBigpeiceLink* Bigpeice_NewFromPool(TRunState& R) { return R.SheetPool.Take(); }

// Frees the owned lists and empties the working vectors; the sheet's figures stay for the next
// user to overwrite.
void Bigpeice_Clear(TBigpeice& S) {
  FreePeiceNodes(S.PeiceList);
  S.BestStripRects.clear();
  S.Offcuts = TOffcutEntries{};
  S.BestOffcuts = TOffcutEntries{};
  FreeStrips(S.BestStrips);
  S.BotteroHistory.clear();
  S.Strips.clear();
}

void Bigpeice_Release(TRunState& R, TBigpeiceLink*& link) {
  if (!link) return;
  Bigpeice_Clear(*link->Sheet);
  // Only the link's own pointers are reset; its neighbours are not relinked.
  link->Prev = link->Next = nullptr;
  R.SheetPool.GiveBack(link);
  link = nullptr;
}

void Bigpeice_ReleaseList(TRunState& R, TBigpeiceLink*& head) {
  while (head) {
    // Next is read first, because Bigpeice_Release nulls both the link's Next and the head.
    TBigpeiceLink* next = head->Next;
    Bigpeice_Release(R, head);
    head = next;
  }
}

void Bigpeice_FreePool(TRunState& R) { R.SheetPool.Free(); }

// ---- copies -------------------------------------------------------------------

void Bigpeice_Assign(TBigpeiceLink* target, const TBigpeiceLink* source) {
  if (!target || !source || target == source) return;
  TBigpeice& t = *target->Sheet;
  const TBigpeice& s = *source->Sheet;
  // The target's lists are freed before the member-wise copy overwrites their pointers.
  FreePeiceNodes(t.PeiceList);
  FreeStrips(t.BestStrips);
  t = s;  // member-wise: the owned lists are shared until repaired below
  t.PeiceList = CopyPeiceNodes(s.PeiceList);
  // The copied BestStrips still point at the source's customer lists; each one is swapped for a
  // copy.
  for (TBP_Line& line : t.BestStrips)
    for (TFill_Rectangle& r : line.Rects) r.Peice.Customers = CopyCustomerNodes(r.Peice.Customers);
}

TBigpeiceLink* Bigpeice_Clone(TRunState& R, const TBigpeiceLink* link) {
  if (!link) return nullptr;
  // A pooled link may hold an old sheet; Bigpeice_Assign frees its lists before copying.
  TBigpeiceLink* c = Bigpeice_NewFromPool(R);
  Bigpeice_Assign(c, link);
  return c;
}

TBigpeiceLink* Bigpeice_CloneList(TRunState& R, const TBigpeiceLink* head) {
  // Each node of the copy is a clone taken from the pool.
  return NodeList_Copy(head, [&](const TBigpeiceLink* n) { return Bigpeice_Clone(R, n); });
}

// ---- lists --------------------------------------------------------------------

void Bigpeice_Push(TBigpeiceLink*& head, TBigpeiceLink*& link) { NodeList_Push(head, link); }

TBigpeiceLink* Bigpeice_ReverseList(TBigpeiceLink* head) { return NodeList_Reverse(head); }

int Bigpeice_ListLength(const TBigpeiceLink* head) { return NodeList_Count(head); }

int Bigpeice_UsedCount(const TBigpeiceLink* head) {
  int n = 0;
  for (; head; head = head->Next)
    if (head->Sheet->Used) ++n;
  return n;
}

// Only used sheets count. Example: used groups of 3 and 2 plus an unused group of 5 give 5.
int Bigpeice_SumCount(const TBigpeiceLink* head) {
  int n = 0;
  for (; head; head = head->Next)
    if (head->Sheet->Used) n += head->Sheet->IdenticalSheets;
  return n;
}

int Bigpeice_SumCountFromUsed(const TBigpeiceLink* head) { return Bigpeice_SumCount(head); }

int Bigpeice_SumTotal(const TBigpeiceLink* head) {
  int n = 0;
  for (; head; head = head->Next)
    if (head->Sheet->Used) n += head->Sheet->PeiceCount;
  return n;
}

// Only customer lists are freed; strips and rectangles stay.
void Bigpeice_ListClearSubLists(TBigpeiceLink* head) {
  for (; head; head = head->Next) {
    for (TBP_Line& line : head->Sheet->BestStrips)
      for (TFill_Rectangle& r : line.Rects) FreeCustomerNodes(r.Peice.Customers);
  }
}

void Bigpeice_NumberSheets(TBigpeiceLink* head, int first) {
  // Unused sheets get numbers too, so the numbers follow list positions.
  for (; head; head = head->Next) head->Sheet->SheetNo = first++;
}

namespace {
// Orders the sheets held by the links of a list, keeping the links in place.
// Stable: sheets that compare equal keep their order, so that a result read
// back from its file numbers its patterns as it did when it was written.
template <class Before>
void StableSortSheets(TBigpeiceLink* head, Before before) {
  std::vector<std::unique_ptr<TBigpeice>> sheets;
  // The links are left empty for a moment, then get back the sheets in sorted order.
  for (TBigpeiceLink* p = head; p; p = p->Next) sheets.push_back(std::move(p->Sheet));
  std::stable_sort(sheets.begin(), sheets.end(),
                   [&before](const std::unique_ptr<TBigpeice>& a, const std::unique_ptr<TBigpeice>& b) {
                     return before(*a, *b);
                   });
  std::size_t i = 0;
  for (TBigpeiceLink* p = head; p; p = p->Next) p->Sheet = std::move(sheets[i++]);
}
}  // namespace

TBigpeiceLink* Bigpeice_SortByCount(TBigpeiceLink* head) {
  StableSortSheets(head, [](const TBigpeice& a, const TBigpeice& b) {
    // The larger groups come first; ties keep their list order.
    return a.IdenticalSheets > b.IdenticalSheets;
  });
  return head;
}

// A null link sorts below any sheet. Higher utilisation ranks higher, and at equal utilisation the
// larger group does.
int Bigpeice_Compare(const TBigpeiceLink* a, const TBigpeiceLink* b) {
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  const double d = a->Sheet->Utilisation - b->Sheet->Utilisation;
  if (d > 0) return 1;
  if (d < 0) return -1;
  if (b->Sheet->IdenticalSheets < a->Sheet->IdenticalSheets) return 1;
  if (b->Sheet->IdenticalSheets > a->Sheet->IdenticalSheets) return -1;
  return 0;
}

int Bigpeice_BestStockKind(const TRunState& R, const TBigpeiceLink* head) {
  // Returns 0 with a single stock kind or an empty list.
  if (R.SingleStockKind || !head) return 0;
  int kind = head->Sheet->StockKind;
  const double ref = head->Sheet->Utilisation;
  for (const TBigpeiceLink* p = head; p; p = p->Next) {
    if (!p->Sheet->Used) continue;
    // ref stays the head's utilisation. Example: ref 0.8, then used kind 5 at 0.7 and kind 1 at
    // 0.6 give 5, then 1: the last sheet below ref wins.
    if (p->Sheet->Utilisation < ref) kind = p->Sheet->StockKind;
    else if (p->Sheet->Utilisation == ref && kind < p->Sheet->StockKind) kind = p->Sheet->StockKind;
  }
  return kind;
}

TBigpeiceLink* Bigpeice_SortByStockKind(TBigpeiceLink* head, int key) {
  // Used sheets first; the other kinds in ascending order, the key kind last;
  // within a kind the better utilisation, then the larger group, first.
  StableSortSheets(head, [key](const TBigpeice& a, const TBigpeice& b) {
    if (a.Used != b.Used) return a.Used;
    const bool aKey = a.StockKind == key, bKey = b.StockKind == key;
    if (aKey != bKey) return bKey;
    if (a.StockKind != b.StockKind) return a.StockKind < b.StockKind;
    if (a.Utilisation != b.Utilisation) return a.Utilisation > b.Utilisation;
    return a.IdenticalSheets > b.IdenticalSheets;
  });
  return head;
}

}  // namespace vetrix
