#pragma once
// Builds the run tables of a small optimisation by hand, the way the run driver
// prepares them, so that the sheet fill can be driven directly.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/LayoutChecker.h"
#include "optimiser/Big_Peice.h"

namespace vetrix::testrun {

struct PieceDef {
  double length, width;
  int quantity;
  bool rotate = true;
};

struct StockDef {
  double length, width;
  int quantity = 100;
  double trim = 0;  // the same trim on all four edges
  std::string type = "F";
  double price = 100;
  bool remainder = false;
};

// Fills R's piece and stock tables and one piece order (the prepared order).
inline void Prepare(TRunState& R, const std::vector<PieceDef>& pieces, const std::vector<StockDef>& stocks,
                    double breakDistance = 0) {
  TpeiceNode* head = nullptr;
  int no = 1;
  for (const PieceDef& p : pieces) {
    TpeiceNode* n = NewPeiceNode();
    n->No = no++;
    n->LayoutLength = n->Length = p.length;
    n->LayoutWidth = n->Width = p.width;
    n->LayoutArea = n->NetArea = p.length * p.width;
    n->Quantity = p.quantity;
    n->Rotate = p.rotate;
    JoinPeiceLists(head, n);
  }
  head = NormalizePeiceList(head);
  NumberPeiceSources(head);
  FillPeiceTable(R, head);
  FreePeiceNodes(head);

  TBigPeiceRecordNode* stock = nullptr;
  for (const StockDef& s : stocks) {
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
    n->Type = s.type;
    n->Price = s.price;
    n->FromRemainder = s.remainder;
    n->BreakDistance = breakDistance;
    JoinStockLists(stock, n);
  }
  stock = NormalizeStockList(stock);
  stock = MergeStockKinds(R.StockNodePool, stock);
  FillStockTable(R, stock);
  FreeStockNodes(R.StockNodePool, stock);
  ResetStockAvailability(R);

  R.Population.assign(1, TArrangeNo_Type{});
  for (int j = 0; j <= R.RunLast; ++j) R.Population[0].Genes.push_back({j + 1, j});
  R.SheetPool.Make(50);
}

// Gives a sheet the search parameters the genetic search would.
inline void SetSearchParameters(TRunState& R, TBigpeice& S, int orientations = 2, bool firstTurned = true) {
  S.LastOrderPos = R.RunLast;
  S.WindowEnd = std::min(R.RunLast + 1, 10);
  S.OrientationCount = orientations;
  S.Turned = firstTurned;
  S.ToleranceOn = false;
  S.Threshold = 0.0001;
  S.StripBudget = 1000;
  S.InnerBudget = 1000;
}

// Runs the independent checker on a finished sheet and reports every fault.
inline void ExpectSound(const TRunState& R, const TBigpeice& S, double breakDistance = 0) {
  const auto faults = check::CheckSheet(check::FromRecord(S), check::PiecesOf(R), breakDistance);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// Fills one sheet from position 0 and computes its finished figures. Every
// sheet filled this way is checked: its layout is sound and the fill booked in
// the piece table exactly the pieces the sheet holds, copies counted.
inline TBigpeiceLink* FillOne(TRunState& R, int orientations = 2, bool firstTurned = true, int position = 0) {
  std::vector<int> placedBefore;
  for (const TPeice& p : R.PeiceTable) placedBefore.push_back(p.Placed);
  TBigpeiceLink* l = Bigpeice_NewFromPool(R);
  SetSearchParameters(R, *l->Sheet, orientations, firstTurned);
  Bigpeice_FillSheet(R, *l->Sheet, 0, position);
  std::map<int, int> placed;
  if (l->Sheet->Used) {
    Bigpeice_Compute(R, *l->Sheet);
    ExpectSound(R, *l->Sheet, R.StockTable.empty() ? 0 : R.StockTable[0].BreakDistance);
    placed = check::CountPieces({check::FromRecord(*l->Sheet)});
  }
  for (std::size_t i = 0; i < R.PeiceTable.size(); ++i) {
    const int booked = R.PeiceTable[i].Placed - placedBefore[i];
    const int held = placed.count(static_cast<int>(i)) ? placed.at(static_cast<int>(i)) : 0;
    EXPECT_EQ(booked, held) << "piece " << i << ": booked and laid out differ";
  }
  return l;
}

}  // namespace vetrix::testrun
