/*
 * Drives the result controller's statistics through ResultRun: each test builds an order with
 * Order, lays it out with FillSolution (or hand-built groups) and hands the solution list to
 * ShowResults, then compares the controller's totals, last-group figures and error marks against
 * the sheets. Beyond the totals, the tests cover splitting identical-sheet groups by order line,
 * merging equal patterns, counting stock use against the run's stock list, guards against dividing
 * by zero, the 100-group display threshold and the layout scale. TakeRunSettings comes before
 * CountSheetUse and ComputeLayoutScale, which read the settings it takes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "results/ResultRun.h"

namespace vetrix {
namespace {

using testresult::Line;
using testresult::RecountSheets;
using testresult::ResultRun;
using testresult::Stock;
using testresult::ExpectTotalsMatchTheSheets;

// Walks the group list from its head along Next and collects each group's IdenticalSheets, so {3,
// 2} means two groups of 3 and 2 identical sheets; an empty list gives an empty vector.
std::vector<int> GroupCounts(const TBigpeiceLink* list) {
  std::vector<int> v;
  for (; list; list = list->Next) v.push_back(list->Sheet->IdenticalSheets);
  return v;
}

// 25 pieces of 100 x 100 fit 5 to a 500 x 100 sheet, giving one group of 5 sheets. Sheet area is 5
// x 500 x 100 / 1e6 = 0.25 m², money is 0.25 x 80 = 20, and the piece weight is 0.25 m² x
// thickness 6 x 2.5.
TEST(ResultStatistics, OneGroupGivesTheTotalsForTheLastAndBeforeLastFigures) {
  ResultRun r;
  r.Order({{100, 100, 25}}, {}, {{500, 100, 100, 0, 0, 0, 0, "F", 80, 6}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  const TGraph_Control& c = *r.control;
  ExpectTotalsMatchTheSheets(r);
  EXPECT_EQ(c.PatternCount, 1);
  EXPECT_EQ(c.SheetCount, 5);
  EXPECT_DOUBLE_EQ(c.SheetArea, 0.25);
  EXPECT_DOUBLE_EQ(c.Money, 20);
  EXPECT_EQ(c.Thickness, 6);
  EXPECT_DOUBLE_EQ(c.PieceWeight, 0.25 * 6 * 2.5);
  EXPECT_EQ(c.PieceKinds, 1);
  EXPECT_EQ(c.StockType, "F");
  EXPECT_EQ(c.UtilisationBeforeLast, c.Utilisation);
  EXPECT_EQ(c.LastUtilisation, c.Utilisation);
  EXPECT_EQ(c.PieceAreaBeforeLast, c.PieceArea);
  EXPECT_EQ(c.LastPieceArea, c.PieceArea);
  EXPECT_EQ(c.CutAreaBeforeLast, c.CutArea);
  EXPECT_EQ(c.LastCutArea, c.CutArea);
  EXPECT_EQ(c.WasteBeforeLast, c.WasteArea);
  EXPECT_EQ(c.LastCutWaste, c.CutWasteArea);
  // With a single group the last group holds every sheet, so nothing lies before it.
  EXPECT_EQ(c.SheetAreaBeforeLast, 0);
  EXPECT_DOUBLE_EQ(c.LastSheetArea, c.SheetArea);
  EXPECT_EQ(c.LastSheetCount, 5);
  // Price per use is the stock price over the last group's utilisation.
  EXPECT_DOUBLE_EQ(c.LastPricePerUse, 80 / c.LastUtilisation);
  // The optimiser's own figures agree: no run error.
  EXPECT_EQ(c.RunErrorCode, 0) << c.RunErrorText;
  EXPECT_TRUE(r.control->CheckPools());
  EXPECT_TRUE(r.link.doubleBuffering);
  EXPECT_TRUE(c.ColourPagesAllowed);
}

// At 5 pieces a sheet, order lines of 15 and 10 need 3 and 2 sheets, so the single group of 5 is
// split in two.
TEST(ResultStatistics, FiveSheetsWhoseOrderLinesServeThreeAndTwoAreSplit) {
  // 25 equal pieces in one group of 5 sheets; order lines of 15 and 10.
  ResultRun r;
  r.Order({{100, 100, 25}}, {{100, 100, 15, "甲"}, {100, 100, 10, "乙"}}, {{500, 100}});
  r.FillSolution();
  ASSERT_EQ(GroupCounts(r.solutions->Solution.Sheets), (std::vector<int>{5}));
  r.control->ShowResults(r.solutions);
  const TGraph_Control& c = *r.control;
  EXPECT_EQ(GroupCounts(c.CurrentSheets), (std::vector<int>{3, 2}));
  EXPECT_EQ(c.PatternCount, 2);
  EXPECT_EQ(c.PieceKinds, 2);
  ExpectTotalsMatchTheSheets(r);
  EXPECT_EQ(c.LastSheetCount, 2);
  // 3 sheets of 0.05 m² come before the last group, which has 2 sheets, or 0.1 m².
  EXPECT_DOUBLE_EQ(c.SheetAreaBeforeLast, 0.15);
  EXPECT_DOUBLE_EQ(c.LastSheetArea, 0.1);
  // The optimiser counted one pattern: recorded, not shown.
  EXPECT_EQ(c.RunErrorCode, -1);
  EXPECT_EQ(c.RunErrorText, "结果不稳定");
  // Showing the solution again regroups the regrouped list to the same result.
  r.control->SetPagesPerScreen(2);
  EXPECT_EQ(GroupCounts(c.CurrentSheets), (std::vector<int>{3, 2}));
  ExpectTotalsMatchTheSheets(r);
}

TEST(ResultStatistics, ASheetSharedByOrderLinesKeepsItsPieceCountAfterTheSplit) {
  // Two sheets of 5; order lines 3, 3 and 4: the first sheet serves 3 + 2, the
  // second 1 + 4, so the first group's shared block must count one sheet only.
  ResultRun r;
  r.Order({{100, 100, 10}}, {{100, 100, 3, "甲"}, {100, 100, 3, "乙"}, {100, 100, 4, "丙"}}, {{500, 100}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  const TGraph_Control& c = *r.control;
  // Each of the two sheets serves a different mix of order lines, so each becomes its own group of
  // one.
  EXPECT_EQ(GroupCounts(c.CurrentSheets), (std::vector<int>{1, 1}));
  EXPECT_EQ(Bigpeice_SumTotal(c.CurrentSheets), 10);
  ExpectTotalsMatchTheSheets(r);
  // For each order line k, the pieces of kind k placed over all shown groups must equal that
  // line's quantity in the page piece table.
  for (int k = 0; k < 3; ++k) {
    int placed = 0;
    for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next)
      placed += Bigpeice_PieceCountInSheet(*g->Sheet, k);
    EXPECT_EQ(placed, r.app.Run.PagePeiceTable[static_cast<std::size_t>(k)].Quantity) << k;
  }
}

TEST(ResultStatistics, PiecesPlacedOtherThanOrderedFailTheCustomerCheck) {
  struct Case {
    const char* name;
    int ordered;  // the order line as entered; 25 pieces are laid out
  };
  // The order line asks for one piece more or one less than the 25 laid out, so the customer check
  // cannot account for every piece.
  for (const Case& k : {Case{"more ordered than placed", 26}, Case{"fewer ordered than placed", 24}}) {
    SCOPED_TRACE(k.name);
    ResultRun r;
    r.Order({{100, 100, 25}}, {{100, 100, k.ordered}}, {{500, 100}});
    r.FillSolution();
    r.control->ShowResults(r.solutions);
    EXPECT_TRUE(r.app.Run.ResultUnstable);
    EXPECT_TRUE(r.control->CustomerCheckFailed);
    EXPECT_EQ(r.control->CustomerCheckText, "原始客户定位出错,或者使用 尺寸归类!");
    // A display change clears the mark and the check finds the fault again.
    r.control->SetContinuous(!r.control->Continuous);
    EXPECT_TRUE(r.app.Run.ResultUnstable);
  }
}

TEST(ResultStatistics, EqualPatternsMergeIntoTheEarlierGroup) {
  // Groups: A (2 sheets), B (1 sheet), A again (1 sheet) on the same stock kind.
  ResultRun r;
  r.Order({{250, 100, 8}, {100, 100, 5}}, {}, {{500, 100}});
  TSolutionLink* s = r.FillSolution();
  TBigpeiceLink* list = s->Solution.Sheets;
  ASSERT_EQ(Bigpeice_ListLength(list), 2);
  TRunState& R = r.app.Run;
  // Give every block its order line, as the customer assignment would.
  auto assign = [](TBigpeiceLink* l) {
    for (TBP_Line& line : l->Sheet->BestStrips)
      for (TFill_Rectangle& rect : line.Rects) rect.Peice.SourceIndex = rect.Peice.RunIndex;
  };
  TBigpeiceLink* a = list;
  TBigpeiceLink* b = list->Next;
  // The clone repeats group A's pattern after B, so merging has an equal but non-adjacent group to
  // fold in.
  TBigpeiceLink* again = Bigpeice_Clone(R, a);
  a->Sheet->IdenticalSheets = 2;
  again->Sheet->IdenticalSheets = 1;
  b->Next = again;
  again->Prev = b;
  // Each block's SourceIndex is set from its RunIndex, so equal patterns also carry equal order
  // lines.
  for (TBigpeiceLink* l = list; l; l = l->Next) assign(l);
  const TBigpeice* aSheet = a->Sheet.get();
  const TBigpeice* bSheet = b->Sheet.get();
  // Merging releases the absorbed group back to the sheet pool, so the pool top drops by one.
  const int top = R.SheetPool.Top();
  list = r.control->MergeIdenticalPatterns(list);
  ASSERT_EQ(Bigpeice_ListLength(list), 2);
  EXPECT_EQ(list->Sheet.get(), aSheet);
  // A's 2 sheets plus the clone's 1 make 3, kept on A's own sheet object.
  EXPECT_EQ(list->Sheet->IdenticalSheets, 3);
  EXPECT_EQ(list->Next->Sheet.get(), bSheet);
  EXPECT_EQ(list->Next->Next, nullptr);
  EXPECT_EQ(R.SheetPool.Top(), top - 1);
}

TEST(ResultStatistics, UseCountReachesAStockEntryStoredTurned) {
  ResultRun r;
  // The stock table holds 520 x 110 with trims 10/5; the prepared list keeps a
  // thicker sheet first and then the same kind turned.
  r.Order({{100, 100, 25}}, {}, {{520, 110, 100, 10, 5, 10, 5}});
  r.FillSolution();
  r.control->TakeRunSettings();
  TRunState& R = r.app.Run;
  // Empties RunStock so that only the three entries joined below can receive the count.
  FreeStockNodes(R.StockNodePool, r.control->RunStock);
  auto entry = [&R](double l, double w, double tx1, double ty1, double tx2, double ty2, double thick) {
    TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
    ClearStockNode(n);
    n->Type = "F";
    n->SheetLength = l;
    n->SheetWidth = w;
    n->Tx1 = tx1;
    n->Ty1 = ty1;
    n->Tx2 = tx2;
    n->Ty2 = ty2;
    n->Area = l * w;
    n->ThickNess = thick;
    n->Price = 100;
    return n;
  };
  // The first entry matches the stock size but is 8 thick against the sheets' 5. The second is the
  // 520 x 110 kind turned, with its trims swapped to match. The third is turned in size only, its
  // trims left as in the table.
  TBigPeiceRecordNode* thicker = entry(520, 110, 10, 5, 10, 5, 8);
  TBigPeiceRecordNode* turned = entry(110, 520, 5, 10, 5, 10, 5);
  TBigPeiceRecordNode* wrongTrims = entry(110, 520, 10, 5, 10, 5, 5);
  JoinStockLists(r.control->RunStock, wrongTrims);
  JoinStockLists(r.control->RunStock, thicker);
  JoinStockLists(r.control->RunStock, turned);
  r.control->CountSheetUse(r.solutions->Solution.Sheets);
  EXPECT_EQ(wrongTrims->Used, 0);
  EXPECT_EQ(thicker->Used, 0);
  EXPECT_EQ(turned->Used, 5);
  // Only the turned entry is credited: 5 sheets x 520 x 110 / 1e6 = 0.286 m².
  EXPECT_DOUBLE_EQ(turned->UsedArea, 5 * 520 * 110 / 1e6);
  EXPECT_DOUBLE_EQ(turned->UsedMoney, turned->UsedArea * 100);
}

// Two lots of one glass from one maker at two prices, both entries stored
// turned: the sheets cut from the lot at 80 are counted under that lot, not
// under the first entry alike but for its price.
TEST(ResultStatistics, UseCountReachesTheLotOfTheSheetsPriceAmongEntriesAlikeButForIt) {
  // The listing order is run both ways, so the match must come from the price and not from
  // whichever entry is met first.
  for (const bool dearFirst : {true, false}) {
    SCOPED_TRACE(dearFirst ? "the dearer lot listed first" : "the cheaper lot listed first");
    ResultRun r;
    r.Order({{100, 100, 25}}, {}, {{520, 110, 100, 10, 5, 10, 5, "F", 80}});
    r.FillSolution();
    r.control->TakeRunSettings();
    TRunState& R = r.app.Run;
    FreeStockNodes(R.StockNodePool, r.control->RunStock);
    auto entry = [&R](double price) {
      TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
      ClearStockNode(n);
      n->Type = "F";
      n->SheetLength = 110;
      n->SheetWidth = 520;
      n->Tx1 = 5;
      n->Ty1 = 10;
      n->Tx2 = 5;
      n->Ty2 = 10;
      n->Area = 520 * 110;
      n->ThickNess = 5;
      n->Price = price;
      return n;
    };
    TBigPeiceRecordNode* dear = entry(100);
    TBigPeiceRecordNode* cheap = entry(80);
    JoinStockLists(r.control->RunStock, dearFirst ? dear : cheap);
    JoinStockLists(r.control->RunStock, dearFirst ? cheap : dear);
    r.control->CountSheetUse(r.solutions->Solution.Sheets);
    EXPECT_EQ(cheap->Used, 5);
    EXPECT_EQ(dear->Used, 0);
    // The cheaper lot's money is 0.286 m² x 80.
    EXPECT_DOUBLE_EQ(cheap->UsedMoney, 5 * 520 * 110 / 1e6 * 80);
  }
}

// The only sheet is marked unused, so sheet area is zero and every ratio must come out as 0 rather
// than as a division result.
TEST(ResultStatistics, NoUsedSheetGivesZeroUtilisationWithoutDividing) {
  ResultRun r;
  r.Order({{100, 100, 1}}, {}, {{500, 100}});
  TBigpeiceLink* unused = Bigpeice_NewFromPool(r.app.Run);
  unused->Sheet->Used = false;
  r.AddSolution(unused);
  r.control->ShowResults(r.solutions);
  const TGraph_Control& c = *r.control;
  EXPECT_EQ(c.SheetArea, 0);
  EXPECT_EQ(c.Utilisation, 0);
  EXPECT_EQ(c.CutUtilisation, 0);
  EXPECT_EQ(c.UtilisationBeforeLast, 0);
  EXPECT_EQ(c.LastPricePerUse, 0);
  EXPECT_EQ(c.LastCutPricePerUse, 0);
  EXPECT_FALSE(std::isnan(c.WasteArea));
  EXPECT_EQ(c.PatternCount, 0);
  // The piece was never laid out.
  EXPECT_TRUE(r.app.Run.ResultUnstable);
}

TEST(ResultStatistics, DoubleBufferingAndColourPagesUpTo100Groups) {
  ResultRun r;
  r.Order({{100, 100, 1}}, {}, {{500, 100}});
  // 100 groups is the last count that keeps double buffering and colour pages; 101 turns both off.
  for (int groups : {100, 101}) {
    TSolution s;
    for (int i = 0; i < groups; ++i) {
      TBigpeiceLink* l = Bigpeice_NewFromPool(r.app.Run);
      Bigpeice_Push(s.Sheets, l);
    }
    r.control->SetDoubleBuffering(s);
    EXPECT_EQ(r.link.doubleBuffering, groups <= 100) << groups;
    EXPECT_EQ(r.control->ColourPagesAllowed, groups <= 100) << groups;
    Bigpeice_ReleaseList(r.app.Run, s.Sheets);
  }
}

TEST(ResultStatistics, LayoutScaleFollowsTheLargestStockSideAndTheLayoutsPerPage) {
  ResultRun r;
  r.Order({{100, 100, 4}}, {}, {{2000, 1000}});
  r.FillSolution();
  r.app.PageSettings.PageWidth = 210;
  struct Case {
    int layouts;
    double scale;
  };
  // Margins 13 / 30, with 12 per page 10 / 32.
  for (const Case& k : {Case{4, (210 - 26 - 30) / 2.0 / 2000}, Case{2, (210 - 26 - 30) / 2.0 / 2000 * 1.8},
                        Case{12, (210 - 20 - 64) / 3.0 / 2000}}) {
    r.app.DisplaySettings.LayoutsPerPage = k.layouts;
    r.control->TakeRunSettings();
    EXPECT_DOUBLE_EQ(r.control->ComputeLayoutScale(r.solutions->Solution.Sheets), k.scale) << k.layouts;
  }
  // An empty list has no stock side to scale, which yields 0.
  EXPECT_EQ(r.control->ComputeLayoutScale(nullptr), 0);
}

TEST(ResultStatistics, MixedOrderOnTwoStockKinds) {
  ResultRun r;
  // The 500 x 300 size is split between two customers, so five sizes make six order lines and six
  // piece kinds.
  r.Order({{700, 400, 3}, {500, 300, 5}, {300, 200, 9}, {250, 120, 7}, {180, 90, 11}},
          {{700, 400, 3, "甲"}, {500, 300, 2, "甲"}, {500, 300, 3, "乙"}, {300, 200, 9, "乙"},
           {250, 120, 7, "丙"}, {180, 90, 11, "丙"}},
          {{2440, 1830, 100, 10, 10, 10, 10, "F", 90}, {1830, 1220, 100, 5, 5, 5, 5, "F", 120}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  ExpectTotalsMatchTheSheets(r);
  EXPECT_EQ(r.control->PieceKinds, 6);
}

}  // namespace
}  // namespace vetrix
