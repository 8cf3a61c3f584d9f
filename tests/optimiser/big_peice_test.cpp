/*
 * Checks the sheet list helpers on a run state's sheet pool. A fixture takes sheets from the pool
 * with only a stock kind, a count of identical sheets and a utilisation set, and links them in the
 * order given. Each test then sorts, compares, clones or releases them, and most end by checking
 * that the pool's Top is back at 0, so a helper that drops or duplicates a sheet shows up there.
 * Strip copying and rectangle clearing are checked on plain strip vectors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "optimiser/Big_Peice.h"

namespace vetrix {
namespace {

struct SheetListFixture : ::testing::Test {
  TRunState R;
  void SetUp() override { R.SheetPool.Make(50); }
  // Sets only the fields the list helpers compare, and leaves every other field as the pool hands
  // it out.
  TBigpeiceLink* Sheet(int kind, int count, double utilisation, bool used = true) {
    TBigpeiceLink* l = Bigpeice_NewFromPool(R);
    l->Sheet->StockKind = kind;
    l->Sheet->IdenticalSheets = count;
    l->Sheet->Utilisation = utilisation;
    l->Sheet->Used = used;
    return l;
  }
  TBigpeiceLink* List(std::vector<TBigpeiceLink*> links) {
    TBigpeiceLink* head = nullptr;
    // Walks the vector backwards because each push puts the link at the head: {a, b, c} is pushed
    // as c, b, a and then reads a, b, c.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
      TBigpeiceLink* l = *it;
      Bigpeice_Push(head, l);
    }
    return head;
  }
};

// The sort keeps the links in place and moves the sheets between them. Counts 1, 3, 2 on a, b, c
// end as 3, 2, 1 on the same links, so after sorting a held link pointer names a different sheet.
TEST_F(SheetListFixture, SortByCountKeepsLinksAndExchangesSheets) {
  TBigpeiceLink* a = Sheet(0, 1, 0.5);
  TBigpeiceLink* b = Sheet(0, 3, 0.5);
  TBigpeiceLink* c = Sheet(0, 2, 0.5);
  TBigpeiceLink* head = Bigpeice_SortByCount(List({a, b, c}));
  EXPECT_EQ(head, a);
  EXPECT_EQ(a->Next, b);
  EXPECT_EQ(b->Next, c);
  EXPECT_EQ(a->Sheet->IdenticalSheets, 3);
  EXPECT_EQ(b->Sheet->IdenticalSheets, 2);
  EXPECT_EQ(c->Sheet->IdenticalSheets, 1);
  Bigpeice_ReleaseList(R, head);
  EXPECT_EQ(R.SheetPool.Top(), 0);
}

// Kinds 0, 2, 1 with key 0 come back as 1, 2, 0: the other kinds ascending, then the key kind
// last.
TEST_F(SheetListFixture, SortByStockKindPutsTheKeyLast) {
  TBigpeiceLink* head = Bigpeice_SortByStockKind(List({Sheet(0, 1, 0.5), Sheet(2, 1, 0.5), Sheet(1, 1, 0.5)}), 0);
  std::vector<int> kinds;
  for (TBigpeiceLink* l = head; l; l = l->Next) kinds.push_back(l->Sheet->StockKind);
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 0}));
  Bigpeice_ReleaseList(R, head);
}

// A result read back from its file is regrouped by count, then ordered by kind
// and utilisation again: patterns that tie keep the order they were stored in,
// so sheet 1 of a printed copy is sheet 1 on screen.
TEST_F(SheetListFixture, TiesKeepTheirOrderThroughTheRegrouping) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> sheets;  // count, utilisation, in stored order
  } cases[] = {
      {"two tied patterns before a larger group", {{1, 0.9907}, {1, 0.9907}, {2, 0.8}}},
      {"three tied among others", {{3, 0.95}, {1, 0.9}, {1, 0.9}, {1, 0.9}, {2, 0.7}}},
      {"all tied", {{1, 0.5}, {1, 0.5}, {1, 0.5}, {1, 0.5}}},
  };
  // In every case the stored order runs by falling utilisation. The count sort may move the
  // sheets, and the kind sort keyed on the best kind must bring them back, ties included, so that
  // SheetNo reads 1 to n.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TBigpeiceLink*> links;
    for (const auto& [count, utilisation] : c.sheets) links.push_back(Sheet(0, count, utilisation));
    for (std::size_t i = 0; i < links.size(); ++i) links[i]->Sheet->SheetNo = static_cast<int>(i) + 1;
    TBigpeiceLink* head = Bigpeice_SortByCount(List(links));
    head = Bigpeice_SortByStockKind(head, Bigpeice_BestStockKind(R, head));
    std::vector<int> order;
    for (TBigpeiceLink* l = head; l; l = l->Next) order.push_back(l->Sheet->SheetNo);
    std::vector<int> stored(links.size());
    for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<int>(i) + 1;
    EXPECT_EQ(order, stored);
    Bigpeice_ReleaseList(R, head);
  }
}

TEST_F(SheetListFixture, CompareAndBestStockKind) {
  TBigpeiceLink* a = Sheet(0, 2, 0.8);
  TBigpeiceLink* b = Sheet(3, 2, 0.8);
  EXPECT_EQ(Bigpeice_Compare(a, b), 0);  // the stock kind plays no part
  b->Sheet->IdenticalSheets = 1;
  EXPECT_EQ(Bigpeice_Compare(a, b), 1);
  b->Sheet->Utilisation = 0.9;
  EXPECT_EQ(Bigpeice_Compare(a, b), -1);
  EXPECT_EQ(Bigpeice_Compare(nullptr, b), -1);
  TBigpeiceLink* one = Sheet(4, 1, 0.7);
  EXPECT_EQ(Bigpeice_BestStockKind(R, one), 4);
  TBigpeiceLink* head = List({a, b});
  EXPECT_EQ(Bigpeice_BestStockKind(R, head), 0);  // the fuller later sheet does not move the key
  b->Sheet->Utilisation = 0.8;
  EXPECT_EQ(Bigpeice_BestStockKind(R, head), 3);  // equal: the later kind
  b->Sheet->Utilisation = 0.5;
  EXPECT_EQ(Bigpeice_BestStockKind(R, head), 3);  // less full: its kind
  R.SingleStockKind = true;
  EXPECT_EQ(Bigpeice_BestStockKind(R, head), 0);
  Bigpeice_ReleaseList(R, head);
  Bigpeice_Release(R, one);
}

TEST_F(SheetListFixture, CloneIsIndependentDownToCustomerLists) {
  TBigpeiceLink* a = Sheet(1, 2, 0.6);
  TBigpeice& s = *a->Sheet;
  s.BestStrips.resize(1);
  s.BestStrips[0].Depth = 400;
  s.BestStrips[0].Rects.resize(2);
  s.BestStrips[0].Rects[0].Used = true;
  s.BestStrips[0].Rects[0].Peice.Across = 3;
  TCustmer_No_Node* c = NewCustomerNode();
  c->Custmer = "first";
  c->PerSheet = 2;
  AppendCustomerNode(s.BestStrips[0].Rects[0].Peice.Customers, c);
  TpeiceNode* p = NewPeiceNode();
  PushPeiceNode(s.PeiceList, p);

  TBigpeiceLink* b = Bigpeice_Clone(R, a);
  TBigpeice& t = *b->Sheet;
  ASSERT_EQ(t.BestStrips.size(), 1u);
  EXPECT_EQ(t.BestStrips[0].Rects[0].Peice.Across, 3);
  EXPECT_EQ(t.StockKind, 1);
  TCustmer_No_Node* tc = t.BestStrips[0].Rects[0].Peice.Customers;
  ASSERT_NE(tc, nullptr);
  EXPECT_NE(tc, c);
  EXPECT_EQ(tc->Custmer, "first");
  EXPECT_NE(t.PeiceList, s.PeiceList);
  t.BestStrips[0].Rects[0].Peice.Across = 9;
  tc->Custmer = "changed";
  EXPECT_EQ(s.BestStrips[0].Rects[0].Peice.Across, 3);
  EXPECT_EQ(c->Custmer, "first");

  // The clone draws its own sheet from the pool, so two sheets are out until both are released.
  EXPECT_EQ(R.SheetPool.Top(), 2);
  Bigpeice_Release(R, a);
  Bigpeice_Release(R, b);
  EXPECT_EQ(R.SheetPool.Top(), 0);
}

// SetUp made 50 slots, so the 51st take grows capacity to 60. After FreePool the capacity is 0,
// yet a later take still returns a link and Top counts it.
TEST_F(SheetListFixture, PoolGrowsByTenAndFreeingLeavesTopAtZero) {
  std::vector<TBigpeiceLink*> taken;
  for (int i = 0; i < 50; ++i) taken.push_back(Bigpeice_NewFromPool(R));
  EXPECT_EQ(R.SheetPool.Capacity(), 50);
  taken.push_back(Bigpeice_NewFromPool(R));
  EXPECT_EQ(R.SheetPool.Capacity(), 60);
  for (TBigpeiceLink*& l : taken) Bigpeice_Release(R, l);
  EXPECT_EQ(R.SheetPool.Top(), 0);
  Bigpeice_FreePool(R);
  EXPECT_EQ(R.SheetPool.Top(), 0);
  EXPECT_EQ(R.SheetPool.Capacity(), 0);
  // A sheet taken before the pool is made again is still a sound object.
  TBigpeiceLink* l = Bigpeice_NewFromPool(R);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(R.SheetPool.Top(), 1);
  Bigpeice_Release(R, l);
}

// CopyStrips resizes the target to the source, 5 strips becoming 2, and an empty source empties
// it. ClearRectangle marks a slot unused with RunIndex -1 and ignores indices outside the strips.
TEST(CopyStrips, CopiesShapeAndEmptiesTarget) {
  TBP_Makeup src(2);
  src[0].Rects.resize(3);
  src[1].Rects.resize(4);
  src[1].Rects[3].Used = true;
  src[1].Rects[3].OrderPos = 7;
  src[1].LeadAlong = 2;
  TBP_Makeup dst(5);
  CopyStrips(src, dst);
  ASSERT_EQ(dst.size(), 2u);
  EXPECT_EQ(dst[1].Rects.size(), 4u);
  EXPECT_TRUE(dst[1].Rects[3].Used);
  EXPECT_EQ(dst[1].Rects[3].OrderPos, 7);
  EXPECT_EQ(dst[1].LeadAlong, 2);
  CopyStrips(TBP_Makeup{}, dst);
  EXPECT_TRUE(dst.empty());
  ClearRectangle(src, 1, 3);
  EXPECT_FALSE(src[1].Rects[3].Used);
  EXPECT_EQ(src[1].Rects[3].Peice.RunIndex, -1);
  ClearRectangle(src, 9, 9);  // outside: nothing
}

}  // namespace
}  // namespace vetrix
