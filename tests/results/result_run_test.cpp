// From the order to the shown result without windows: the run driver lays out
// the order at quality level 2 and hands its ranked solutions to the result
// controller, whose totals must agree with the sheets of every kept solution.
#include <gtest/gtest.h>

#include "results/ResultRun.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

struct OrderLine {
  double length, width;
  int quantity;
  const char* customer;
};

TEST(ResultRun, EveryKeptSolutionOfALevel2RunCountsWhatItsSheetsHold) {
  ResultRun r;
  TRunState& R = r.app.Run;
  // Equal sizes on several lines: the result side splits sheets among them.
  const OrderLine lines[] = {{400, 300, 4, "甲"}, {400, 300, 2, "乙"}, {300, 200, 8, "甲"}, {500, 100, 5, "乙"},
                             {200, 200, 3, "丙"}, {200, 200, 4, "丁"}, {600, 250, 3, "丙"}, {250, 100, 9, "丁"}};
  int no = 1;
  for (const OrderLine& l : lines) {
    TpeiceNode* n = NewPeiceNode();
    n->No = no++;
    n->LayoutLength = n->Length = l.length;
    n->LayoutWidth = n->Width = l.width;
    n->LayoutArea = n->NetArea = l.length * l.width;
    n->Quantity = l.quantity;
    n->Rotate = true;
    n->Custmer = l.customer;
    JoinPeiceLists(r.pieces, n);
  }
  // Few sheets of the cheaper kinds: the kept solutions differ in their stock kinds.
  struct StockLine {
    double length, width, trim, price;
    int quantity;
    const char* type;
  };
  for (const StockLine& s : {StockLine{1200, 1000, 0, 100, 2, "A"}, StockLine{1200, 1000, 0, 120, 3, "B"},
                             StockLine{1500, 1000, 0, 150, 100, "C"}, StockLine{1000, 800, 0, 80, 2, "D"}}) {
    TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
    ClearStockNode(n);
    n->SheetLength = s.length;
    n->SheetWidth = s.width;
    n->Tx1 = n->Ty1 = n->Tx2 = n->Ty2 = s.trim;
    n->UsableLength = s.length - 2 * s.trim;
    n->UsableWidth = s.width - 2 * s.trim;
    n->Area = s.length * s.width;
    n->UsableArea = n->UsableLength * n->UsableWidth;
    n->Quantity = s.quantity;
    n->Price = s.price;
    n->Type = s.type;
    n->ThickNess = 5;
    JoinStockLists(r.stocks, n);
  }

  r.cut = std::make_unique<TCut_Best>(R, &r.services);
  r.control->ConnectRunDriver(*r.cut);
  TRunOrderData order;
  order.OrderName = "订单A";
  order.WorkSheetFile = r.workSheet;
  order.TimeLimit = 1.0;  // the fake clock stands still: the levels end the run
  order.FullOptimisation = true;
  TRunSettings settings;
  settings.QualityLevel = 2;
  settings.LimitedStock = true;
  r.app.DisplaySettings.EndSound = true;
  r.cut->Run(r.pieces, r.stocks, order, settings);

  TGraph_Control& c = *r.control;
  ASSERT_NE(c.Solutions, nullptr);
  ASSERT_GE(c.SolutionCount, 2) << "full optimisation keeps several solutions";
  EXPECT_EQ(c.SolutionCount, Solution_Count(r.cut->Results));
  EXPECT_EQ(c.OrderName, "订单A");
  EXPECT_EQ(c.PieceKinds, 8);
  EXPECT_EQ(c.ResultFile, (r.folder / "订单A.ort").string());
  EXPECT_EQ(r.saved.size(), 1u);
  EXPECT_EQ(r.reg.rows.size(), 1u);
  EXPECT_FALSE(r.link.endSound.empty());
  EXPECT_TRUE(r.link.menus.C2);

  for (int n = 1; n <= c.SolutionCount; ++n) {
    SCOPED_TRACE("solution " + std::to_string(n));
    ASSERT_EQ(c.CurrentNumber, n);
    testresult::ExpectTotalsMatchTheSheets(r);
    EXPECT_GT(c.Utilisation, 0);
    EXPECT_LE(c.Utilisation, 1);
    EXPECT_NEAR(c.PieceArea, PeiceListArea(r.pieces), 1e-9);
    for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next) {
      const auto faults = check::CheckSheet(check::FromRecord(*g->Sheet), check::PiecesOf(R), 0);
      for (const std::string& f : faults) ADD_FAILURE() << f;
    }
    c.NextSolution();
  }
  // The run's own list is left as the run driver made it.
  EXPECT_EQ(Solution_Count(r.cut->Results), c.SolutionCount);

  // A new run clears the shown results first.
  r.cut->Run(r.pieces, r.stocks, order, settings);
  EXPECT_EQ(c.CurrentNumber, 1);
  EXPECT_EQ(r.reg.rows.size(), 2u);
  testresult::ExpectTotalsMatchTheSheets(r);
}

}  // namespace
}  // namespace vetrix
