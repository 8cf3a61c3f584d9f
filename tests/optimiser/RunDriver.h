#pragma once
// A run driver over its own run state, with input lists as the order side
// makes them: the order and the stock given as plain rows, the whole run
// started as the window starts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/LayoutChecker.h"
#include "optimiser/Cut_Best.h"
#include "common/FakeServices.h"

namespace vetrix::testrun {

struct Piece {
  double length, width;
  int quantity;
  bool rotate = true;
};
struct Stock {
  double length, width;
  int quantity = 100;
  double price = 100;
  std::string type = "F";
  bool remainder = false;
  double trim = 0;
  double thickness = 0;
};

struct Driver {
  TRunState R;
  FakeServices svc;
  TCut_Best cut{R, &svc};
  TpeiceNode* pieces = nullptr;
  TBigPeiceRecordNode* stocks = nullptr;
  TRunOrderData order;
  TRunSettings settings;

  Driver(const std::vector<Piece>& ps, const std::vector<Stock>& ss) {
    R.StockNodePool.Make(100);
    int no = 1;
    for (const Piece& p : ps) {
      TpeiceNode* n = NewPeiceNode();
      n->No = no++;
      n->LayoutLength = n->Length = p.length;
      n->LayoutWidth = n->Width = p.width;
      n->LayoutArea = n->NetArea = p.length * p.width;
      n->Quantity = p.quantity;
      n->Rotate = p.rotate;
      JoinPeiceLists(pieces, n);
    }
    for (const Stock& s : ss) {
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
      n->FromRemainder = s.remainder;
      n->ThickNess = s.thickness;
      JoinStockLists(stocks, n);
    }
    order.TimeLimit = 1.0;  // a day: the fake clock never runs out unless told
    settings.QualityLevel = 2;
  }
  ~Driver() {
    cut.ClearAll();
    FreePeiceNodes(pieces);
    FreeStockNodes(R.StockNodePool, stocks);
  }
  void Run() { cut.Run(pieces, stocks, order, settings); }

  // Stock nodes held by every stock list the run knows of.
  int StockNodesHeld() const {
    int n = StockNodeCount(stocks) + StockNodeCount(cut.Stocks) + StockNodeCount(cut.InputStocks);
    for (const TSolutionLink* s = cut.Results; s; s = s->Next) n += StockNodeCount(s->Solution.StockKinds);
    return n;
  }
  int SheetsHeld() const {
    int n = 0;
    for (const TSolutionLink* s = cut.Results; s; s = s->Next) n += Bigpeice_ListLength(s->Solution.Sheets);
    return n;
  }
  // Every sheet of every kept solution checked; the best solution lays out the whole order.
  void ExpectSoundResults() {
    for (const TSolutionLink* s = cut.Results; s; s = s->Next) {
      std::vector<check::Sheet> sheets;
      for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
        Bigpeice_Compute(R, *l->Sheet);
        sheets.push_back(check::FromRecord(*l->Sheet));
        for (const std::string& f : check::CheckSheet(sheets.back(), check::PiecesOf(R), cut.BreakDistance))
          ADD_FAILURE() << f;
      }
      const auto counts = check::CountPieces(sheets);
      for (int i = 0; i <= R.RunLast; ++i)
        EXPECT_EQ(counts.count(i) ? counts.at(i) : 0, R.PeiceTable[static_cast<std::size_t>(i)].Quantity);
    }
  }
};

}  // namespace vetrix::testrun
