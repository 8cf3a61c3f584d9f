#include <gtest/gtest.h>

#include <memory>

#include "optimiser/Big_Peice.h"
#include "optimiser/RunFixture.h"
#include "optimiser/StripMemo.h"

namespace vetrix {
namespace {

using testrun::ExpectSound;
using testrun::FillOne;
using testrun::PieceDef;
using testrun::Prepare;
using testrun::StockDef;

int PiecesPerSheet(const TBigpeice& S) {
  int n = 0;
  for (const auto& b : check::FromRecord(S).blocks) n += b.count;
  return n;
}

// Small golden layouts on one stock kind.
//
//   exact grid          trims               turned pieces        fixed pieces
//   +----+----+----+    +==============+    +---+---+---+-+      +----+----+---+
//   |250 |    |    |    |  500x300 x 4 |    |300|   |   | |      |400 |400 |   |
//   +----+----+----+    | 2 x 2 inside |    |x  |   |   | |      |x300|    |   |
//   |    |    |    |    | the trims    |    |400|   |   | |      +----+----+---+
//   +----+----+----+    +==============+    +---+---+---+-+      (no turning: 2 a sheet)
TEST(SheetFill, GoldenSingleSheetLayouts) {
  struct Case {
    const char* name;
    PieceDef piece;
    StockDef stock;
    int perSheet;
    int identical;
    double utilisation;
  };
  const Case cases[] = {
      {"exact grid", {250, 250, 16}, {1000, 500}, 8, 2, 1.0},
      {"trims", {500, 300, 4}, {1020, 620, 100, 10}, 4, 1, 600000.0 / (1020 * 620)},
      {"turned pieces", {400, 300, 3}, {1000, 400}, 3, 1, 0.9},
      {"fixed pieces", {400, 300, 4, false}, {1000, 400}, 2, 2, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunState R;
    Prepare(R, {c.piece}, {c.stock});
    TBigpeiceLink* l = FillOne(R);
    const TBigpeice& S = *l->Sheet;
    ASSERT_TRUE(S.Used);
    EXPECT_EQ(PiecesPerSheet(S), c.perSheet);
    EXPECT_EQ(S.IdenticalSheets, c.identical);
    EXPECT_NEAR(S.Utilisation, c.utilisation, 1e-12);
    EXPECT_EQ(R.PeiceTable[0].Placed, c.perSheet * c.identical);
    ExpectSound(R, S);
    Bigpeice_Release(R, l);
  }
}

TEST(SheetFill, BreakApartRuleDecidesWhetherAPieceCanLeadAStrip) {
  struct Case {
    double pieceLength;
    bool fits;
  };
  // Usable length 1000, break-apart distance 20, one orientation, not turned.
  const Case cases[] = {{990, false}, {1000, true}, {980, true}, {981, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieceLength);
    TRunState R;
    Prepare(R, {{c.pieceLength, 500, 1}}, {{1000, 500}}, 20);
    TBigpeiceLink* l = FillOne(R, 1, false);
    EXPECT_EQ(l->Sheet->Used, c.fits);
    if (l->Sheet->Used) ExpectSound(R, *l->Sheet, 20);
    Bigpeice_Release(R, l);
  }
}

TEST(SheetFill, MixedOrderLeavesOnlyTheCommittedBookings) {
  TRunState R;
  Prepare(R, {{700, 400, 3}, {500, 300, 5}, {300, 200, 9}, {250, 120, 7}, {180, 90, 11}},
          {{2440, 1830, 100, 10}}, 5);
  int placed = 0;
  TBigpeiceLink* sheets = nullptr;
  for (int guard = 0; guard < 20; ++guard) {
    TBigpeiceLink* l = FillOne(R);
    if (!l->Sheet->Used) {
      Bigpeice_Release(R, l);
      break;
    }
    ExpectSound(R, *l->Sheet, 5);
    placed += PiecesPerSheet(*l->Sheet) * l->Sheet->IdenticalSheets;
    Bigpeice_Push(sheets, l);
  }
  int booked = 0;
  for (const TPeice& p : R.PeiceTable) {
    EXPECT_EQ(p.Placed + p.Remaining, p.Quantity);
    EXPECT_EQ(p.Remaining, 0);
    booked += p.Placed;
  }
  EXPECT_EQ(booked, placed);
  EXPECT_EQ(booked, 35);
  std::vector<check::Sheet> all;
  for (TBigpeiceLink* l = sheets; l; l = l->Next) all.push_back(check::FromRecord(*l->Sheet));
  const auto counts = check::CountPieces(all);
  for (int i = 0; i <= R.RunLast; ++i) EXPECT_EQ(counts.at(i), R.PeiceTable[static_cast<std::size_t>(i)].Quantity);
  EXPECT_GT(R.Counters.Completions, 0);
  EXPECT_GT(R.Counters.Judged, R.Counters.Completions);
  Bigpeice_ReleaseList(R, sheets);
  EXPECT_EQ(R.SheetPool.Top(), 0);
}

// One strip of a sheet prepared by hand, for driving the strip remainder fill.
struct StripRun {
  TRunState R;
  TBigpeiceLink* link = nullptr;
  TBigpeice* S = nullptr;
  StripRun(std::vector<PieceDef> pieces, double usableLength) {
    Prepare(R, pieces, {{usableLength, 1000}});
    link = Bigpeice_NewFromPool(R);
    S = link->Sheet.get();
    testrun::SetSearchParameters(R, *S);
    S->Chromosome = 0;
    S->FrameUsableLength = usableLength;
    S->FrameUsableWidth = 1000;
    S->BreakDistance = 0;
    Bigpeice_PrepareHotData(R, *S);
  }
  ~StripRun() { Bigpeice_Release(R, link); }
  // Puts a one-piece lead of order position 0 into strip 0 and books it.
  void Lead() {
    S->Strips.assign(3, TWorkLine{});
    for (TWorkLine& line : S->Strips) line.Rects.assign(3, TWorkRect{});
    TWorkRect& L = S->Strips[0].Rects[0];
    const TPeice& p = R.PeiceTable[0];
    L = TWorkRect{true, 0, 0, false, 1, 1, 1, p.LayoutLength, p.LayoutWidth, 0};
    R.PeiceTable[0].Remaining -= 1;
    R.PeiceTable[0].Placed += 1;
    S->Strips[0].LeadAlong = 1;
    S->Strips[0].Depth = p.LayoutWidth;
    Bigpeice_PrepareHotData(R, *S);
  }
};

TEST(StripRemainder, PassRatiosFollowTheFloorAndTheFewPiecesFlag) {
  struct Case {
    const char* name;
    bool fewLeft;
    bool lastPassBelowTiny;
    int secondBlockPieces;
  };
  // Lead 300 x 200; the other piece 450 x 50 only fits once a pass lets a block
  // leave three quarters of the strip depth empty (ratio 0.2).
  const Case cases[] = {{"floor 0.72 stops after the 0.8 pass", false, false, 0},
                        {"few pieces: seven passes", true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StripRun run({{300, 200, 1}, {450, 50, 1}}, 1000);
    run.Lead();
    run.R.FewPeicesLeft = c.fewLeft;
    run.S->AcceptFloor = 0.72;
    Bigpeice_FillStripRemainder(run.R, *run.S, 0);
    if (c.lastPassBelowTiny) EXPECT_LT(run.S->AcceptRatio, 0.0001);
    else EXPECT_NEAR(run.S->AcceptRatio, 0.7, 1e-9);
    EXPECT_EQ(run.R.PeiceTable[1].Placed, c.secondBlockPieces);
    EXPECT_EQ(run.R.PeiceTable[0].Placed, 1);
  }
}

TEST(StripRemainder, AFullFirstPassIsNotSearchedAgain) {
  StripRun run({{500, 200, 2}}, 1000);
  run.Lead();
  Bigpeice_FillStripRemainder(run.R, *run.S, 0);
  EXPECT_NEAR(run.S->AcceptRatio, 0.9, 1e-12);
  EXPECT_EQ(run.S->Strips[0].Rects[0].Across, 2);  // the lead widened to the whole length
  EXPECT_EQ(run.R.PeiceTable[0].Placed, 2);
}

TEST(StripRemainder, EqualAreaPrefersTheShorterArrangement) {
  // Lead 200 x 100 (one left); the rest of the strip takes 300 x 100 (two) as
  // one block of 600 or two blocks: equal area, so the judged best keeps the
  // arrangement that uses the least length; all of it is booked once.
  StripRun run({{300, 100, 2}, {200, 100, 1}}, 1000);
  run.Lead();
  Bigpeice_FillStripRemainder(run.R, *run.S, 0);
  EXPECT_EQ(run.R.PeiceTable[0].Placed, 2);
  EXPECT_EQ(run.R.PeiceTable[1].Placed, 1);
  EXPECT_DOUBLE_EQ(run.S->BestStripArea, 80000);
  EXPECT_DOUBLE_EQ(run.S->BestStripRatio, 0.8);
}

TEST(StripRemainder, FitInStripRefusesShallowBlocksAndFitAlongKeepsTheBreakDistance) {
  StripRun run({{100, 50, 10}}, 1000);
  TRunState& R = run.R;
  TBigpeice* S = run.S;
  TWorkRect rect;
  struct InStrip {
    double ratio, depth, free;
    int along;
  };
  const InStrip inStrip[] = {
      {1.0, 120, 1000, 0},  // 2 pieces are 100 deep: 20 of 120 left empty at ratio 1.0
      {0.8, 120, 1000, 2},  // 96 <= 100: accepted
      {1.0, 100, 1000, 2},  // flush
      {1.0, 100, 90, 0},    // not one piece long
  };
  for (const InStrip& c : inStrip)
    EXPECT_EQ(Bigpeice_FitInStrip(R, *S, rect, 0, false, c.ratio, c.depth, c.free), c.along)
        << c.ratio << " " << c.depth << " " << c.free;
  struct Along {
    double breakDistance, free;
    int along, across;
  };
  const Along along[] = {
      {60, 350, 1, 2},   // 3 would leave 50 < 60: 2 leave 150
      {0, 350, 1, 3},    // no break-apart distance
      {0, 1000, 4, 2},   // 10 pieces in columns of 4: two full columns
      {60, 300, 1, 3},   // flush
      {0, 1000, 0, 0},   // no pieces along Y
  };
  for (const Along& c : along) {
    S->BreakDistance = c.breakDistance;
    EXPECT_EQ(Bigpeice_FitAlong(R, *S, rect, 0, c.along, c.free, false), c.across)
        << c.breakDistance << " " << c.free << " " << c.along;
  }
}

TEST(StripRemainder, ARememberedFillIsNotReusedWhenAPieceThatFitsCameBack) {
  // Lead 400 x 100 in a strip 1000 long; the 600 x 100 piece fills the rest
  // exactly. The first fill runs while that piece is booked elsewhere; once it
  // is back, the same strip must take it instead of the remembered answer.
  StripRun run({{400, 100, 1}, {600, 100, 1}}, 1000);
  run.Lead();
  auto setSecond = [&run](int remaining) {
    run.R.PeiceTable[1].Remaining = remaining;
    run.R.PieceHot[1].Remaining = remaining;
  };
  setSecond(0);
  Bigpeice_FillStripRemainder(run.R, *run.S, 0);
  EXPECT_FALSE(run.S->Strips[0].Rects[1].Used);
  setSecond(1);
  run.R.PeiceTable[1].Placed = 0;
  Bigpeice_FillStripRemainder(run.R, *run.S, 0);
  ASSERT_TRUE(run.S->Strips[0].Rects[1].Used);
  EXPECT_EQ(run.S->Strips[0].Rects[1].RunIndex, 1);
  EXPECT_EQ(run.R.PeiceTable[1].Placed, 1);
  EXPECT_DOUBLE_EQ(run.S->BestStripArea, 100000);
}

TEST(StripRemainder, FitAlongCountsPiecesAsTheRoundedQuotient) {
  // 9.1 is 7 x 1.3 rounded, yet 9.1 / 1.3 rounds to just below 7: the block
  // takes 6 pieces, as the quotient says, not the 7 the product suggests.
  StripRun run({{1.3, 1, 7}}, 1000);
  run.S->BreakDistance = 0;
  TWorkRect rect;
  struct Case {
    double free;
    int across;
  };
  const Case cases[] = {{9.1, 6}, {9.2, 7}, {1000, 7}, {1.3, 1}, {1.2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Bigpeice_FitAlong(run.R, *run.S, rect, 0, 1, c.free, false), c.across) << c.free;
    if (c.across > 0) {
      EXPECT_DOUBLE_EQ(rect.BlockLength, c.across * 1.3) << c.free;
    }
  }
}

TEST(SheetFillTieBreak, OffcutPreferenceOrientationAndLaterKind) {
  struct Case {
    const char* name;
    int preference;
    bool turned;
  };
  // A square sheet: both orientations give the same utilisation and leftovers.
  const Case cases[] = {{"-1 keeps the not turned fill", -1, false},
                        {"1 keeps the turned fill", 1, true},
                        {"0 keeps the first fill found", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunState R;
    R.Settings.OffcutPreference = c.preference;
    Prepare(R, {{1000, 500, 1}}, {{1000, 1000}});
    TBigpeiceLink* l = FillOne(R);
    EXPECT_EQ(l->Sheet->BestTurned, c.turned);
    ExpectSound(R, *l->Sheet);
    Bigpeice_Release(R, l);
  }
  // Two equal kinds that differ only in glass type: the later kind wins.
  TRunState R;
  Prepare(R, {{1000, 500, 1}}, {{1000, 1000, 5, 0, "A"}, {1000, 1000, 5, 0, "B"}});
  TBigpeiceLink* l = FillOne(R);
  EXPECT_EQ(l->Sheet->StockKind, 1);
  Bigpeice_Release(R, l);
}

TEST(SheetFillTieBreak, LargerLeftoversBeatTheLaterKind) {
  // Kind 0: 1000 x 600 leaves one 1000 x 300 rest; kind 1: 1500 x 400 at best a
  // 400 x 500 one. Equal utilisation (0.5): the larger leftover wins.
  for (bool swap : {false, true}) {
    TRunState R;
    StockDef a{1000, 600, 5, 0, "A"};
    StockDef b{1500, 400, 5, 0, "B"};
    Prepare(R, {{500, 300, 2}}, swap ? std::vector<StockDef>{b, a} : std::vector<StockDef>{a, b});
    TBigpeiceLink* l = FillOne(R);
    EXPECT_EQ(R.StockTable[static_cast<std::size_t>(l->Sheet->StockKind)].Type, "A") << swap;
    EXPECT_DOUBLE_EQ(l->Sheet->Utilisation, 0.5);
    EXPECT_DOUBLE_EQ(l->Sheet->BestOffcuts[0].UsableArea, 300000);
    ExpectSound(R, *l->Sheet);
    Bigpeice_Release(R, l);
  }
}

TEST(SheetFillStock, LimitedStockCapsTheCountAndRunsOutSoundly) {
  {
    // 6 pieces, 2 a sheet: 3 identical sheets, or 2 with only 2 sheets left.
    TRunState R;
    Prepare(R, {{500, 500, 6}}, {{1000, 500, 100}});
    TBigpeiceLink* l = FillOne(R);
    EXPECT_EQ(l->Sheet->IdenticalSheets, 3);
    Bigpeice_Release(R, l);
    TRunState Q;
    Q.Settings.LimitedStock = true;
    Prepare(Q, {{500, 500, 6}}, {{1000, 500, 2}});
    l = FillOne(Q);
    EXPECT_EQ(l->Sheet->IdenticalSheets, 2);
    EXPECT_EQ(Q.StockTable[0].Left, 0);
    EXPECT_EQ(Q.StockTable[0].Used, 2);
    EXPECT_FALSE(Q.StockExhausted);
    Bigpeice_Release(Q, l);
  }
  {
    // No sheet left of any kind: the stock is exhausted, reset and the sheet laid out.
    TRunState R;
    R.Settings.LimitedStock = true;
    Prepare(R, {{500, 500, 2}}, {{1000, 500, 4}, {800, 500, 4}});
    for (TBPeice& k : R.StockTable) k.Left = 0;
    TBigpeiceLink* l = FillOne(R);
    EXPECT_TRUE(R.StockExhausted);
    EXPECT_TRUE(l->Sheet->Used);
    EXPECT_EQ(R.StockTable[1].Left, 4);  // made available again with its full quantity
    ExpectSound(R, *l->Sheet);
    Bigpeice_Release(R, l);
  }
  {
    // The first kind still has sheets, the last has none: not exhausted, the first kind used.
    TRunState R;
    R.Settings.LimitedStock = true;
    Prepare(R, {{500, 500, 2}}, {{1000, 500, 3, 0, "A"}, {800, 500, 3, 0, "B"}});
    R.StockTable[1].Left = 0;
    const auto fillsBefore = R.Counters.SheetFills;
    TBigpeiceLink* l = FillOne(R);
    EXPECT_FALSE(R.StockExhausted);
    EXPECT_EQ(l->Sheet->StockKind, 0);
    EXPECT_EQ(R.StockTable[0].Left, 2);
    EXPECT_EQ(R.StockTable[1].Left, 0);
    EXPECT_EQ(R.Counters.SheetFills, fillsBefore + 1);
    Bigpeice_Release(R, l);
  }
  {
    // A limited kind with too few sheets for the best layout: the limit is dropped.
    TRunState R;
    R.Settings.LimitedStock = true;
    Prepare(R, {{500, 500, 2}}, {{1000, 500, 1}});
    R.StockTable[0].Left = 0;
    TBigpeiceLink* l = FillOne(R);
    EXPECT_TRUE(l->Sheet->Used);
    EXPECT_TRUE(R.StockExhausted);
    Bigpeice_Release(R, l);
  }
}

// A remainder kind whose sheets are used up is passed over by every later
// fill, also once limited stock ran out and the plain kinds count their full
// quantities again; the store's count goes down with every sheet cut from it.
// A sheet no kind can take notes why: the store ran out, or the piece fits no
// sheet at all.
TEST(SheetFillStock, AUsedUpRemainderKindStaysUsedUp) {
  struct Case {
    const char* name;
    bool limited, ranOut;   // the stock limit is on; it ran out before this sheet
    int remainderLeft;      // sheets left of the remainder kind (1000 x 500, holds 2)
    bool plain;             // an 800 x 500 plain kind (4 sheets, none left) is there too
    double pieceLength;     // of 2 pieces 500 wide (one a sheet on the plain kind, two on the remainder kind)
    int kindUsed;           // -1: nothing laid out
    int identical;
    int remainderLeftAfter;
    bool exhaustedAfter;
    int noFitPiece;
    std::vector<int> shortKinds;
  };
  const Case cases[] = {
      {"limited, both used up: the plain kind past its limit", true, false, 0, true, 500, 1, 2, 0, true, -1, {}},
      {"limit ran out before: the plain kind", false, true, 0, true, 500, 1, 2, 0, true, -1, {}},
      {"no limit: the remainder kind counts down", false, false, 2, false, 500, 0, 1, 1, false, -1, {}},
      {"remainder only, used up: the store is short", true, false, 0, false, 500, -1, 0, 0, false, -1, {0}},
      {"limit ran out, remainder only, used up", false, true, 0, false, 500, -1, 0, 0, true, -1, {0}},
      {"piece longer than every sheet", true, false, 2, true, 1200, -1, 0, 2, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunState R;
    R.Settings.LimitedStock = c.limited;
    std::vector<StockDef> stock = {{1000, 500, 2, 0, "R", 100, true}};
    if (c.plain) stock.push_back({800, 500, 4, 0, "P"});
    Prepare(R, {{c.pieceLength, 500, 2}}, stock);
    R.StockExhausted = c.ranOut;
    R.StockTable[0].Left = c.remainderLeft;
    if (c.plain) R.StockTable[1].Left = 0;
    TBigpeiceLink* l = FillOne(R);
    EXPECT_EQ(l->Sheet->Used, c.kindUsed >= 0);
    if (c.kindUsed >= 0) EXPECT_EQ(l->Sheet->StockKind, c.kindUsed);
    EXPECT_EQ(l->Sheet->IdenticalSheets, c.identical);
    EXPECT_EQ(R.StockTable[0].Left, c.remainderLeftAfter);
    EXPECT_EQ(R.StockExhausted, c.exhaustedAfter);
    EXPECT_EQ(R.NoFitPiece, c.noFitPiece);
    EXPECT_EQ(R.ShortKinds, c.shortKinds);
    Bigpeice_Release(R, l);
  }
}

// A sheet of the remainder store exists only as often as the store holds it:
// its count caps a layout also when the stock limit is off, whether the run
// never had one or it ran out earlier in the run.
TEST(SheetFillStock, ARemainderKindIsCappedByItsCountWithoutTheStockLimit) {
  struct Case {
    const char* name;
    bool remainder;
    bool limitRanOut;  // limited stock was on and ran out before this sheet
    int identical;
  };
  // 12 pieces, 2 a sheet, 2 sheets in store.
  const Case cases[] = {{"remainder, limit ran out", true, true, 2},
                        {"remainder, no limit", true, false, 2},
                        {"plain stock, limit ran out", false, true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunState R;
    Prepare(R, {{500, 500, 12}}, {{1000, 500, 2, 0, "F", 100, c.remainder}});
    R.StockExhausted = c.limitRanOut;
    TBigpeiceLink* l = FillOne(R);
    EXPECT_EQ(l->Sheet->IdenticalSheets, c.identical);
    EXPECT_EQ(R.PeiceTable[0].Placed, 2 * c.identical);
    EXPECT_FALSE(R.Settings.LimitedStock);
    ExpectSound(R, *l->Sheet);
    Bigpeice_Release(R, l);
  }
}

TEST(SheetFill, NothingLeftToPlaceLeavesTheSheetUnused) {
  TRunState R;
  Prepare(R, {{500, 500, 2}}, {{1000, 500}});
  R.PeiceTable[0].Remaining = 0;
  TBigpeiceLink* l = FillOne(R);
  EXPECT_FALSE(l->Sheet->Used);
  EXPECT_EQ(l->Sheet->IdenticalSheets, 0);
  Bigpeice_Release(R, l);
}

// Turned layout on a 1020 x 620 sheet with 10 mm trims: the strip runs along
// the sheet's width; the block 600 (X of the layout) x 500 lies on the sheet at
// (10,10)-(510,610).
TEST(FinishedSheet, PlacementInTheThreeFrames) {
  TRunState R;
  Prepare(R, {{600, 500, 1}}, {{1020, 620, 5, 10}});
  TBigpeiceLink* l = FillOne(R, 1, true);
  ASSERT_TRUE(l->Sheet->Used);
  const TPeice& p = l->Sheet->BestStrips[0].Rects[0].Peice;
  EXPECT_TRUE(l->Sheet->BestTurned);
  EXPECT_EQ(p.X1, 10); EXPECT_EQ(p.Y1, 10); EXPECT_EQ(p.X2, 610); EXPECT_EQ(p.Y2, 510);
  EXPECT_EQ(p.TurnX1, 10); EXPECT_EQ(p.TurnY1, 10); EXPECT_EQ(p.TurnX2, 510); EXPECT_EQ(p.TurnY2, 610);
  EXPECT_EQ(p.PlaceX1, 10); EXPECT_EQ(p.PlaceY1, 10); EXPECT_EQ(p.PlaceX2, 510); EXPECT_EQ(p.PlaceY2, 610);
  EXPECT_EQ(p.PlaceLength, 500);
  EXPECT_EQ(p.PlaceWidth, 600);
  EXPECT_EQ(l->Sheet->ResultLength, 620);
  ExpectSound(R, *l->Sheet);
  // Offcuts of the finished sheet in the result frame.
  TpeiceNode* offcuts = Bigpeice_OffcutList(R, *l->Sheet);
  EXPECT_EQ(PeiceListQuantity(offcuts), 2);
  FreePeiceNodes(offcuts);
  Bigpeice_Release(R, l);
}

// Every block's counts agree with its box in each frame: pieces across times
// the piece length spans the box along X, pieces along times the width spans
// it along Y. On a turned layout the turned and sheet sets count along the
// other axis than the layout frame.
TEST(FinishedSheet, BlockCountsFollowTheirFrame) {
  bool turnedBlockChecked = false;
  for (bool firstTurned : {false, true}) {
    TRunState R;
    Prepare(R, {{300, 120, 12}, {250, 200, 5}}, {{1020, 620, 5, 10}});
    TBigpeiceLink* l = FillOne(R, 1, firstTurned);
    ASSERT_TRUE(l->Sheet->Used);
    const TBigpeice& S = *l->Sheet;
    for (const TBP_Line& strip : S.BestStrips)
      for (const TFill_Rectangle& r : strip.Rects) {
        if (!r.Used) break;
        const TPeice& p = r.Peice;
        SCOPED_TRACE(std::to_string(p.Across) + "x" + std::to_string(p.Along));
        EXPECT_NEAR(p.Across * p.LayoutLength, p.X2 - p.X1, 1e-9);
        EXPECT_NEAR(p.Along * p.LayoutWidth, p.Y2 - p.Y1, 1e-9);
        EXPECT_NEAR(p.TurnAcross * p.TurnLength, p.TurnX2 - p.TurnX1, 1e-9);
        EXPECT_NEAR(p.TurnAlong * p.TurnWidth, p.TurnY2 - p.TurnY1, 1e-9);
        EXPECT_NEAR(p.PlaceAcross * p.PlaceLength, p.PlaceX2 - p.PlaceX1, 1e-9);
        EXPECT_NEAR(p.PlaceAlong * p.PlaceWidth, p.PlaceY2 - p.PlaceY1, 1e-9);
        if (S.BestTurned && p.Across != p.Along) turnedBlockChecked = true;
      }
    Bigpeice_Release(R, l);
  }
  EXPECT_TRUE(turnedBlockChecked) << "a turned layout with a block of unequal counts";
}

TEST(FinishedSheet, CustomerSplitOverOrderLines) {
  struct Case {
    const char* name;
    int lineA, lineB;
    int customers;
    int countA, countB;
  };
  const Case cases[] = {{"no line takes all: split 3 + 2", 3, 4, 2, 3, 2},
                        {"one line takes all five", 3, 6, 0, 0, 5},
                        {"smallest fitting line", 7, 6, 0, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunState R;
    Prepare(R, {{100, 100, 5}}, {{500, 100}});
    TBigpeiceLink* l = FillOne(R);
    ASSERT_EQ(PiecesPerSheet(*l->Sheet), 5);
    TpeiceNode* lines = nullptr;
    for (int q : {c.lineA, c.lineB}) {
      TpeiceNode* n = NewPeiceNode();
      n->LayoutLength = n->Length = n->LayoutWidth = n->Width = 100;
      n->Quantity = q;
      JoinPeiceLists(lines, n);
    }
    FillPageTable(R, lines);
    FreePeiceNodes(lines);
    ResetPeiceArrayCounts(R.PagePeiceTable, R.PageLast);
    Bigpeice_ResetPieceCounters(*l->Sheet);
    EXPECT_EQ(Bigpeice_CustomerList(R, *l->Sheet), 1);
    const TPeice& block = l->Sheet->BestStrips[0].Rects[0].Peice;
    EXPECT_EQ(CustomerNodeCount(block.Customers), c.customers);
    EXPECT_EQ(Bigpeice_PieceCountInSheet(*l->Sheet, 0), c.countA);
    EXPECT_EQ(Bigpeice_PieceCountInSheet(*l->Sheet, 1), c.countB);
    Bigpeice_Release(R, l);
  }
}

// The order lines changed after the run: the block's piece matches no line and
// its source number points past the end of the page table. Nothing is read or
// booked there; the sheet keeps its own count.
TEST(FinishedSheet, ABlockWithoutAnOrderLineIsPassedOver) {
  TRunState R;
  Prepare(R, {{100, 100, 5}}, {{500, 100}});
  TBigpeiceLink* l = FillOne(R);
  ASSERT_EQ(PiecesPerSheet(*l->Sheet), 5);
  TpeiceNode* line = NewPeiceNode();
  line->LayoutLength = line->Length = 300;
  line->LayoutWidth = line->Width = 200;
  line->Quantity = 4;
  FillPageTable(R, line);
  FreePeiceNodes(line);
  ResetPeiceArrayCounts(R.PagePeiceTable, R.PageLast);
  ASSERT_EQ(R.PageLast, 0);
  TPeice& block = l->Sheet->BestStrips[0].Rects[0].Peice;
  block.SourceIndex = 3;  // left from the order as it was
  Bigpeice_ResetPieceCounters(*l->Sheet);
  EXPECT_EQ(Bigpeice_CustomerList(R, *l->Sheet), l->Sheet->IdenticalSheets);
  EXPECT_EQ(CustomerNodeCount(block.Customers), 0);
  EXPECT_EQ(R.PagePeiceTable[0].Remaining, 4);
  EXPECT_EQ(R.PagePeiceTable[0].Placed, 0);
  TpeiceNode* merged = Bigpeice_MergedPieceList(R, *l->Sheet);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->Quantity, 5 * l->Sheet->IdenticalSheets);
  Bigpeice_Release(R, l);
}

TEST(FinishedSheet, SamePeiceSetComparesCountsPerLine) {
  auto list = [](std::vector<std::pair<int, int>> v) {
    TpeiceNode* h = nullptr;
    for (auto [src, per] : v) {
      TpeiceNode* n = NewPeiceNode();
      n->SourceIndex = src;
      n->PerSheet = per;
      JoinPeiceLists(h, n);
    }
    return h;
  };
  TpeiceNode* a = list({{1, 2}, {2, 3}});
  TpeiceNode* b = list({{2, 3}, {1, 2}});
  TpeiceNode* c = list({{2, 3}, {1, 1}});
  EXPECT_TRUE(SamePeiceSet(a, a));
  EXPECT_TRUE(SamePeiceSet(a, b));
  EXPECT_FALSE(SamePeiceSet(a, c));
  EXPECT_EQ(a->PerSheet, 2);
  FreePeiceNodes(a);
  FreePeiceNodes(b);
  FreePeiceNodes(c);
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// Orders of mixed sizes, some pieces fixed, with trims and a break-apart
// distance: every sheet is checked and the whole order is laid out once.
TEST(SheetFill, MixedOrdersPassTheIndependentCheck) {
  unsigned seed = 12345;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
  };
  for (int order = 0; order < 6; ++order) {
    SCOPED_TRACE(order);
    std::vector<PieceDef> pieces;
    const int kinds = next(3, 12);
    for (int k = 0; k < kinds; ++k)
      pieces.push_back({static_cast<double>(next(10, 160) * 10), static_cast<double>(next(10, 120) * 5), next(1, 9),
                        next(0, 3) != 0});
    const double breakDistance = order % 2 ? 20 : 0;
    TRunState R;
    R.Settings.MinOffcutSize = order % 3 ? 0 : 100;
    Prepare(R, pieces, {{3300, 2140, 100, 20}, {2440, 1830, 100, 10, "G"}}, breakDistance);
    std::vector<check::Sheet> sheets;
    TBigpeiceLink* kept = nullptr;
    for (int guard = 0; guard < 200; ++guard) {
      TBigpeiceLink* l = FillOne(R, order % 4 == 3 ? 1 : 2, order % 2 == 0);
      if (!l->Sheet->Used) {
        Bigpeice_Release(R, l);
        break;
      }
      ExpectSound(R, *l->Sheet, breakDistance);
      sheets.push_back(check::FromRecord(*l->Sheet));
      Bigpeice_Push(kept, l);
    }
    const auto counts = check::CountPieces(sheets);
    for (int i = 0; i <= R.RunLast; ++i) {
      EXPECT_EQ(counts.count(i) ? counts.at(i) : 0, R.PeiceTable[static_cast<std::size_t>(i)].Quantity) << i;
      EXPECT_EQ(R.PeiceTable[static_cast<std::size_t>(i)].Placed, R.PeiceTable[static_cast<std::size_t>(i)].Quantity);
    }
    Bigpeice_ReleaseList(R, kept);
  }
}

// The strip memos of a parallel search share the memory of one: a memo that
// forgets sooner must answer as a search would, so the sheets stay the same.
TEST(StripRemainder, AMemoThatForgetsAtEveryEntryLeavesTheSameSheets) {
  auto sheetsWithCap = [](std::size_t cap) {
    unsigned seed = 777;
    auto next = [&seed](int lo, int hi) {
      seed = seed * 1103515245u + 12345u;
      return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
    };
    std::vector<PieceDef> pieces;
    for (int k = 0; k < 30; ++k)
      pieces.push_back({static_cast<double>(next(10, 90) * 10), static_cast<double>(next(10, 70) * 5), next(1, 6)});
    TRunState R;
    R.StripMemo = std::make_unique<TStripMemo>();
    if (cap > 0) R.StripMemo->SetByteCap(cap);
    Prepare(R, pieces, {{2440, 1830, 100, 10}});
    std::vector<double> f;
    TBigpeiceLink* kept = nullptr;
    for (int guard = 0; guard < 100; ++guard) {
      TBigpeiceLink* l = FillOne(R);
      if (!l->Sheet->Used) {
        Bigpeice_Release(R, l);
        break;
      }
      const TBigpeice& S = *l->Sheet;
      f.insert(f.end(), {-1.0, static_cast<double>(S.IdenticalSheets), S.UsedArea, static_cast<double>(S.BestTurned)});
      for (const auto& b : check::FromRecord(S).blocks)
        f.insert(f.end(), {static_cast<double>(b.piece), b.x1, b.y1, b.x2, b.y2, static_cast<double>(b.count)});
      Bigpeice_Push(kept, l);
    }
    f.insert(f.end(), {static_cast<double>(R.Counters.Completions), static_cast<double>(R.Counters.Judged)});
    Bigpeice_ReleaseList(R, kept);
    return f;
  };
  const auto whole = sheetsWithCap(0);
  ASSERT_GT(whole.size(), 10u);
  EXPECT_EQ(sheetsWithCap(1), whole);
  EXPECT_EQ(sheetsWithCap(TStripMemo::kMaxBytes / 8), whole);
}

}  // namespace
}  // namespace vetrix
