/*
 * Checks the helpers that turn order and stock lists into a run's tables. Piece lists are merged,
 * turned and sorted; stock lists are turned, sorted and folded by kind through a node pool; and
 * the filled piece, page and stock tables are checked field by field. Small builders give nodes
 * equal entered and layout sides and link them in the order given. A second block covers label
 * sizes, customer counts, stock numbering and order-line look-ups.
 */
#include <gtest/gtest.h>

#include <vector>

#include "optimiser/Big_Peice.h"
#include "optimiser/Data_Define.h"
#include "optimiser/RunTables.h"
#include "optimiser/Solution.h"

namespace vetrix {
namespace {

TpeiceNode* Piece(double l, double w, int qty, bool rotate, const char* customer = "") {
  TpeiceNode* p = NewPeiceNode();
  p->LayoutLength = p->Length = l;
  p->LayoutWidth = p->Width = w;
  p->LayoutArea = l * w;
  p->Quantity = qty;
  p->Rotate = rotate;
  p->Custmer = customer;
  return p;
}

// Pushes back to front, since a push puts the node at the head, so the list reads in the vector's
// order.
TpeiceNode* List(std::vector<TpeiceNode*> nodes) {
  TpeiceNode* head = nullptr;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    TpeiceNode* n = *it;
    PushPeiceNode(head, n);
  }
  return head;
}

TEST(NormalizePeiceList, MergesAndTurnsTurnablePieces) {
  struct Case {
    const char* name;
    bool secondRotates;
    int lines;
    double headLength, headWidth;
    int headQty;
    const char* headCustomer;
  };
  // A fixed 400 x 600 line has the same area as 600 x 400 but is wider: it goes first.
  const Case cases[] = {{"both turnable merge", true, 1, 600, 400, 5, "A"},
                        {"second fixed stays apart", false, 2, 400, 600, 3, "B"}};
  // Both lines are 240000 in area. When both may turn, they fold into one 600 x 400 line of 2 + 3
  // = 5 pieces under customer A. When the second is fixed, two lines remain, headed by B's 3
  // pieces.
  for (const Case& c : cases) {
    TpeiceNode* head = List({Piece(600, 400, 2, true, "A"), Piece(400, 600, 3, c.secondRotates, "B")});
    head = NormalizePeiceList(head);
    EXPECT_EQ(PeiceNodeCount(head), c.lines) << c.name;
    EXPECT_EQ(head->LayoutLength, c.headLength) << c.name;
    EXPECT_EQ(head->LayoutWidth, c.headWidth) << c.name;
    EXPECT_EQ(head->Quantity, c.headQty) << c.name;
    EXPECT_EQ(head->Custmer, c.headCustomer) << c.name;  // a merged line keeps the first line's texts
    FreePeiceNodes(head);
  }
}

// The areas 10000, 100000, 90000 and 100000 come out largest first.
TEST(NormalizePeiceList, SortsByAreaThenWidth) {
  TpeiceNode* head = List({Piece(100, 100, 1, true), Piece(500, 200, 1, true), Piece(300, 300, 1, false),
                           Piece(400, 250, 1, true)});
  head = NormalizePeiceList(head);
  std::vector<std::pair<double, double>> got;
  for (TpeiceNode* p = head; p; p = p->Next) got.push_back({p->LayoutLength, p->LayoutWidth});
  // 400x250 and 500x200 have the same area: the wider one first.
  EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{400, 250}, {500, 200}, {300, 300}, {100, 100}}));
  FreePeiceNodes(head);
}

// Pushing takes the node from the caller and nulls its pointer, and joining appends at the tail,
// so the list reads c, a, b, c. Removing the head returns 1 and clears the new head's Prev, and
// reversing rebuilds the Prev links.
TEST(PieceLists, PushJoinRemoveAndMerge) {
  TpeiceNode* head = List({Piece(1, 1, 1, true, "a"), Piece(2, 2, 1, true, "b")});
  TpeiceNode* c = Piece(3, 3, 1, true, "c");
  TpeiceNode* c2 = ClonePeiceNode(c);
  PushPeiceNode(head, c);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(head->Custmer, "c");
  EXPECT_EQ(head->Next->Custmer, "a");
  JoinPeiceLists(head, c2);
  EXPECT_EQ(head->Next->Next->Next->Custmer, "c");
  TpeiceNode* h = head;
  EXPECT_EQ(RemovePeiceNode(head, h), 1);
  EXPECT_EQ(head->Custmer, "a");
  EXPECT_EQ(head->Prev, nullptr);
  head = ReversePeiceNodes(head);
  EXPECT_EQ(head->Custmer, "c");
  EXPECT_EQ(head->Next->Prev, head);
  FreePeiceNodes(head);

  // Merge by source index: sums PerSheet, kept nodes in reverse order of first appearance.
  TpeiceNode* m = List({Piece(1, 1, 1, true), Piece(1, 1, 1, true), Piece(1, 1, 1, true)});
  m->SourceIndex = 4; m->PerSheet = 2;
  m->Next->SourceIndex = 7; m->Next->PerSheet = 1;
  m->Next->Next->SourceIndex = 4; m->Next->Next->PerSheet = 3;
  // Sources 4, 7, 4 with PerSheet 2, 1, 3 leave two nodes: source 7 first, then source 4 with 2 +
  // 3 = 5.
  m = MergeEqualPeices(m);
  ASSERT_EQ(PeiceNodeCount(m), 2);
  EXPECT_EQ(m->SourceIndex, 7);
  EXPECT_EQ(m->Next->SourceIndex, 4);
  EXPECT_EQ(m->Next->PerSheet, 5);
  FreePeiceNodes(m);
}

// The longer of the sides 100 and 300 becomes the length. A side of 0 adds no node and returns the
// head unchanged, and a 200 x 200 size counts 40000 of offcut area.
TEST(PushSizeNode, OrdersSidesAndDropsEmpty) {
  TpeiceNode* h = PushSizeNode(nullptr, 100, 300, 150);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->LayoutLength, 300);
  EXPECT_EQ(h->LayoutWidth, 100);
  EXPECT_EQ(h->OffcutArea, 0);  // one side below the smallest offcut side
  EXPECT_EQ(PushSizeNode(h, 0, 50, 0), h);
  h = PushSizeNode(h, 200, 200, 150);
  EXPECT_EQ(h->OffcutArea, 40000);
  FreePeiceNodes(h);
}

// Each kind has equal sheet and usable sizes, no trims and thickness 5, so two kinds differ only
// in what a case changes.
struct StockFixture : ::testing::Test {
  TStockNodePool pool{100};
  TBigPeiceRecordNode* Kind(double l, double w, int qty, const char* type = "F", double price = 10) {
    TBigPeiceRecordNode* s = NewStockNode(pool);
    ClearStockNode(s);
    s->SheetLength = s->UsableLength = l;
    s->SheetWidth = s->UsableWidth = w;
    s->Area = s->UsableArea = l * w;
    s->Quantity = qty;
    s->Type = type;
    s->Price = price;
    s->ThickNess = 5;
    return s;
  }
  TBigPeiceRecordNode* Join(std::vector<TBigPeiceRecordNode*> nodes) {
    TBigPeiceRecordNode* head = nullptr;
    for (TBigPeiceRecordNode* n : nodes) JoinStockLists(head, n);
    return head;
  }
};

TEST_F(StockFixture, MergeStockKindsFoldsOnlyTrulyEqualKinds) {
  struct Case {
    const char* name;
    void (*change)(TBigPeiceRecordNode&);
    int kinds;
  };
  const Case cases[] = {
      {"equal kinds fold", [](TBigPeiceRecordNode&) {}, 1},
      {"turned equal kind folds", [](TBigPeiceRecordNode& b) { TurnStock(b); }, 1},
      {"other glass", [](TBigPeiceRecordNode& b) { b.Type = "G"; }, 2},
      {"other maker", [](TBigPeiceRecordNode& b) { b.Factory = "乙"; }, 2},
      {"other thickness", [](TBigPeiceRecordNode& b) { b.ThickNess = 6; }, 2},
      {"other price", [](TBigPeiceRecordNode& b) { b.Price = 12; }, 2},
      {"remainder store", [](TBigPeiceRecordNode& b) { b.FromRemainder = true; }, 2},
      {"other far trim", [](TBigPeiceRecordNode& b) { b.Tx2 = 5; }, 2},
      {"other break distance", [](TBigPeiceRecordNode& b) { b.BreakDistance = 20; }, 2},
  };
  // Kind a holds 2 sheets and b holds 3. A fold leaves one node of 5; any difference leaves both,
  // with a still at the head holding 2. Top is back at 0 after freeing the list, so a folded node
  // is returned to the pool inside the merge.
  for (const Case& c : cases) {
    TBigPeiceRecordNode* a = Kind(3000, 2000, 2);
    TBigPeiceRecordNode* b = Kind(3000, 2000, 3);
    c.change(*b);
    TBigPeiceRecordNode* head = MergeStockKinds(pool, Join({a, b}));
    EXPECT_EQ(StockNodeCount(head), c.kinds) << c.name;
    EXPECT_EQ(head->Quantity, c.kinds == 1 ? 5 : 2) << c.name;
    FreeStockNodes(pool, head);
    EXPECT_EQ(pool.Top(), 0) << c.name;
  }
}

// Both kinds hold 0 sheets. The second is dropped, while the 3000 x 2000 head is kept despite its
// own 0.
TEST_F(StockFixture, MergeStockKindsNeverRemovesTheHead) {
  TBigPeiceRecordNode* head = MergeStockKinds(pool, Join({Kind(3000, 2000, 0), Kind(2000, 1000, 0)}));
  EXPECT_EQ(StockNodeCount(head), 1);
  EXPECT_EQ(head->SheetLength, 3000);
  FreeStockNodes(pool, head);
}

// The 1000 x 2000 kind is turned to 2000 x 1000, and its Tx1 and Ty1 trade 5 and 7. The order is
// by area, largest first: 6000000, 2000000, 250000.
TEST_F(StockFixture, NormalizeTurnsAndSortsByArea) {
  TBigPeiceRecordNode* a = Kind(1000, 2000, 1);
  a->Tx1 = 5; a->Ty1 = 7;
  TBigPeiceRecordNode* head = NormalizeStockList(Join({Kind(500, 500, 1), a, Kind(3000, 2000, 1)}));
  EXPECT_EQ(head->Area, 6000000);
  EXPECT_EQ(head->Next->SheetLength, 2000);
  EXPECT_EQ(head->Next->SheetWidth, 1000);
  EXPECT_EQ(head->Next->Tx1, 7);
  EXPECT_EQ(head->Next->Ty1, 5);
  EXPECT_EQ(head->Next->Next->Area, 250000);
  FreeStockNodes(pool, head);
}

// Kind b is a turned and c is another glass, so the merge adds b's 4 into a's 2.
TEST_F(StockFixture, SameStockKindAndMergeEqualStockNodes) {
  TBigPeiceRecordNode* a = Kind(3000, 2000, 2);
  TBigPeiceRecordNode* b = Kind(2000, 3000, 4);
  TBigPeiceRecordNode* c = Kind(3000, 2000, 1, "G");
  EXPECT_TRUE(SameStockKind(*a, *b));
  EXPECT_FALSE(SameStockKind(*a, *c));
  TBigPeiceRecordNode* head = Join({a, b, c});
  MergeEqualStockNodes(head);
  EXPECT_EQ(a->Quantity, 6);
  EXPECT_EQ(b->Quantity, 0);
  EXPECT_EQ(b->SheetLength, 0);
  EXPECT_EQ(StockNodeCount(head), 3);  // nothing unlinked
  FreeStockNodes(pool, head);
}

// Capacity grows in steps of 100: the 101st node raises it from 100 to 200.
TEST_F(StockFixture, PoolGrowsInStepsAndNeverDropsBelowZero) {
  std::vector<TBigPeiceRecordNode*> taken;
  pool.Make(100);
  for (int i = 0; i < 100; ++i) taken.push_back(NewStockNode(pool));
  EXPECT_EQ(pool.Capacity(), 100);
  taken.push_back(NewStockNode(pool));
  EXPECT_EQ(pool.Capacity(), 200);
  EXPECT_EQ(pool.Top(), 101);
  for (TBigPeiceRecordNode*& n : taken) ReleaseStockNode(pool, n);
  EXPECT_EQ(pool.Top(), 0);
  // One more than was handed out: Top stays 0 and nothing is lost.
  auto* extra = new TBigPeiceRecordNode();
  ReleaseStockNode(pool, extra);
  EXPECT_EQ(pool.Top(), 0);
  EXPECT_EQ(pool.Capacity(), 201);

  // Copies and selection come from the pool and go back to it.
  TBigPeiceRecordNode* head = Join({Kind(10, 10, 1), Kind(20, 20, 1)});
  head->Selected = true;
  // Copying the two-node list takes two more nodes, so Top is 4. Selecting consumes the copy,
  // keeps its one selected node and gives the other back, so Top becomes 2 + 1.
  TBigPeiceRecordNode* copy = CopyStockNodes(pool, head);
  EXPECT_EQ(pool.Top(), 4);
  TBigPeiceRecordNode* sel = SelectedStockNodes(pool, copy);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(StockNodeCount(sel), 1);
  EXPECT_EQ(pool.Top(), StockNodeCount(head) + StockNodeCount(sel));
  FreeStockNodes(pool, sel);
  FreeStockNodes(pool, head);
  EXPECT_EQ(pool.Top(), 0);
}

// The sequence depends only on R.RandomCounter, so setting it to 0 replays it from the start, and
// it repeats every 1001 calls. For a limit of 7 both 0 and 7 appear, and a limit of 0 always gives
// 0.
TEST(PseudoRandom, GoldenSequenceWrapsAfterThousandCalls) {
  TRunState R;
  R.RandomCounter = 0;
  std::vector<int> got;
  for (int i = 0; i < 1010; ++i) got.push_back(PseudoRandom(R, 100));
  const std::vector<int> first = {58, 70, 100, 57, 9, 98, 1, 92, 1, 79, 43, 42, 35, 89, 54, 100};
  EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 16), first);
  const std::vector<int> around = {93, 2, 100, 54, 31, 100, 58, 70, 100, 57, 9, 98, 1, 92, 1};
  EXPECT_EQ(std::vector<int>(got.begin() + 995, got.end()), around);
  EXPECT_EQ(got[1001], got[0]);  // the 1002nd call repeats the first
  R.RandomCounter = 0;
  const std::vector<int> seven = {4, 2, 4, 7, 6, 3, 6, 6, 1, 3, 0, 3};
  for (int v : seven) EXPECT_EQ(PseudoRandom(R, 7), v);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(PseudoRandom(R, 0), 0);
}

// Two lines give RunLast 1, the last index. MinPeiceSide is the smallest side of any line, here
// 200, and the area is 3 x 240000 + 2 x 60000 = 840000. The page table enters the first line
// turned, so its GridL of 2 lands in GridW.
TEST(RunTables, FillTablesAndPageLookups) {
  TRunState R;
  TpeiceNode* head = List({Piece(600, 400, 3, true), Piece(300, 200, 2, false)});
  head->WarpLPlus = 1;
  head->GridL = 2;
  FillPeiceTable(R, head);
  EXPECT_EQ(R.RunLast, 1);
  EXPECT_EQ(R.MinPeiceSide, 200);
  EXPECT_EQ(R.RunPieceArea, 3 * 240000.0 + 2 * 60000.0);
  EXPECT_EQ(R.PeiceTable[0].WarpLPlus, 0);  // tolerances off
  FillPageTable(R, head);
  EXPECT_EQ(R.PagePeiceTable[0].LayoutLength, 400);  // entered turned
  EXPECT_EQ(R.PagePeiceTable[0].GridW, 2);
  EXPECT_TRUE(SamePeiceKind(R, 0, 0));
  EXPECT_FALSE(SamePeiceKind(R, 1, 0));
  TPeice outside;
  outside.SourceIndex = 5;
  outside.Custmer = "keep";
  RefreshPeiceFromPageTable(R, outside);
  EXPECT_EQ(outside.Custmer, "keep");
  FreePeiceNodes(head);

  TStockNodePool& pool = R.StockNodePool;
  TBigPeiceRecordNode* s = NewStockNode(pool);
  ClearStockNode(s);
  s->Price = 0;
  s->Quantity = 4;
  FillStockTable(R, s);
  FillPageStockTable(R, s);
  EXPECT_EQ(R.StockTable[0].Price, 0.0);  // the operator's price; the cost weighs it at 1
  EXPECT_EQ(RunPrice(R.StockTable[0].Price), 1.0);
  EXPECT_EQ(R.PageStockTable[0].Price, 0.0);
  // A stock kind's Left starts at its quantity, 4.
  EXPECT_EQ(R.StockTable[0].Left, 4);
  FreeStockNodes(pool, s);
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// Label order 1 keeps the sides as entered, 2 puts the longer side first and 3 puts the shorter
// first. GridL stays 1 only while the length is unchanged, and it is cleared to 0 when the sides
// swap.
TEST(ListHelpers, LabelSizesCustomerCountsAndStockNumbers) {
  TRunState R;
  struct Case {
    int order;
    double length, width;
    double wantLength, wantWidth;
  };
  const Case cases[] = {{1, 300, 500, 300, 500}, {2, 300, 500, 500, 300}, {2, 500, 300, 500, 300},
                        {3, 500, 300, 300, 500}, {3, 300, 500, 300, 500}};
  for (const Case& c : cases) {
    R.Settings.LabelSizeOrder = c.order;
    TpeiceNode* p = NewPeiceNode();
    p->Length = c.length;
    p->Width = c.width;
    p->GridL = 1;
    OrientLabelSizes(R, p);
    EXPECT_EQ(p->Length, c.wantLength) << c.order;
    EXPECT_EQ(p->Width, c.wantWidth) << c.order;
    EXPECT_EQ(p->GridL, c.length == c.wantLength ? 1 : 0) << c.order;
    FreePeiceNodes(p);
  }

  TCustmer_No_Node* list = nullptr;
  for (int per : {2, 3}) {
    TCustmer_No_Node* n = NewCustomerNode();
    n->PerSheet = per;
    AppendCustomerNode(list, n);
  }
  // Scaling by 4 sets each Total to PerSheet x 4, giving 8 and 12, and leaves PerSheet as it was.
  // Freeing the list nulls the caller's pointer.
  ResetCustomerTotals(list);
  ScaleCustomerCounts(list, 4);
  EXPECT_EQ(list->PerSheet, 2);
  EXPECT_EQ(list->Total, 8);
  EXPECT_EQ(list->Next->Total, 12);
  TCustmer_No_Node* copy = CopyCustomerNodes(list);
  EXPECT_NE(copy, list);
  EXPECT_EQ(CustomerNodeCount(copy), 2);
  FreeCustomerNodes(copy);
  FreeCustomerNodes(list);
  EXPECT_EQ(list, nullptr);

  TBigPeiceRecordNode* stock = nullptr;
  for (int used : {0, 2, 0, 1}) {
    TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
    ClearStockNode(n);
    n->Used = used;
    n->No = 99;
    JoinStockLists(stock, n);
  }
  // When only used nodes are numbered, the two used ones become 1 and 2 in list order and the
  // unused ones keep 99. Numbering all of them gives each node its position, so the fourth becomes
  // 4.
  NumberStockNodes(stock, true);
  EXPECT_EQ(stock->No, 99);
  EXPECT_EQ(stock->Next->No, 1);
  EXPECT_EQ(stock->Next->Next->Next->No, 2);
  NumberStockNodes(stock, false);
  EXPECT_EQ(stock->Next->Next->Next->No, 4);
  FreeStockNodes(R.StockNodePool, stock);

  // Order-line look-ups outside the displayed table leave the nodes alone.
  TpeiceNode* p = NewPeiceNode();
  p->SourceIndex = 3;
  p->PerSheet = 7;
  SetCountsPerSheetFromOrder(R, p);
  SetRemainingFromOrder(R, p);
  EXPECT_EQ(p->PerSheet, 7);
  FreePeiceNodes(p);
}

}  // namespace
}  // namespace vetrix
