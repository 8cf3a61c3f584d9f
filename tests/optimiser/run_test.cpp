#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RunDriver.h"
#include "common/LayoutChecker.h"
#include "optimiser/Cut_Best.h"
#include "common/FakeServices.h"
#include "shapes/Combin_Shape.h"

namespace vetrix {
namespace {

using testrun::Driver;
using testrun::Piece;
using testrun::Stock;

// An order whose sheets fill quickly.
const std::vector<Piece> kQuick = {{400, 300, 6}, {300, 200, 8}, {500, 100, 5}, {200, 200, 7}, {600, 250, 3},
                                   {350, 150, 4}, {250, 100, 9}, {450, 350, 2, false}};
const std::vector<Piece> kMixed = {{700, 400, 3}, {500, 300, 5}, {300, 200, 9}, {250, 120, 7},
                                   {180, 90, 11}, {640, 210, 4}, {410, 330, 2}, {820, 150, 3, false}};

// ---- ranking ------------------------------------------------------------------------

struct RankFixture : ::testing::Test {
  TRunState R;
  std::vector<TSolutionLink*> made;
  void SetUp() override {
    R.SheetPool.Make(50);
    R.SolutionPool.Make(15);
    R.StockTable.resize(3);
    for (TBPeice& k : R.StockTable) {
      k.Area = 1000000;
      k.Price = 1;
    }
  }
  void TearDown() override {
    for (TSolutionLink*& s : made) Solution_ReleaseOne(R, s);
  }
  // A solution whose sheets have the given kinds and utilisations.
  TSolutionLink* Make(double util, double cost, double last, int patterns, std::vector<int> kinds,
                      double sheetUtil = 0.5) {
    TSolutionLink* s = Solution_New(R);
    for (int k : kinds) {
      TBigpeiceLink* l = Bigpeice_NewFromPool(R);
      l->Sheet->StockKind = k;
      l->Sheet->Used = true;
      l->Sheet->IdenticalSheets = 1;
      l->Sheet->Utilisation = sheetUtil;
      Bigpeice_Push(s->Solution.Sheets, l);
    }
    s->Solution.Utilisation = util;
    s->Solution.Cost = cost;
    s->Solution.LastSheetRatio = last;
    s->Solution.PatternCount = patterns;
    made.push_back(s);
    return s;
  }
};

TEST_F(RankFixture, CompareCriteriaInOrder) {
  struct Case {
    const char* name;
    bool costMode, single;
    double ua, ca, la; int pa; std::vector<int> ka; double sa;
    double ub, cb, lb; int pb; std::vector<int> kb; double sb;
    int expect;
  };
  const Case cases[] = {
      {"higher utilisation", false, false, 0.8, 9, 0.5, 1, {0}, 0.5, 0.7, 1, 0.5, 1, {0}, 0.5, 1},
      {"cost first in cost mode", true, false, 0.7, 1, 0.5, 1, {0}, 0.5, 0.8, 2, 0.5, 1, {0}, 0.5, 1},
      {"cost ignored with one kind", true, true, 0.7, 1, 0.5, 1, {0}, 0.5, 0.8, 2, 0.5, 1, {0}, 0.5, -1},
      {"less full last sheet", false, false, 0.8, 1, 0.3, 1, {0}, 0.5, 0.8, 1, 0.4, 1, {0}, 0.5, 1},
      {"fewer stock kinds", false, false, 0.8, 1, 0.3, 2, {0, 0}, 0.5, 0.8, 1, 0.3, 2, {0, 1}, 0.5, 1},
      {"kinds ignored with one kind", false, true, 0.8, 1, 0.3, 2, {0, 0}, 0.5, 0.8, 1, 0.3, 1, {0, 1}, 0.5, -1},
      {"fewer patterns", false, false, 0.8, 1, 0.3, 1, {0}, 0.5, 0.8, 1, 0.3, 2, {1}, 0.5, 1},
      {"last sheets decide", false, false, 0.8, 1, 0.3, 1, {0}, 0.6, 0.8, 1, 0.3, 1, {1}, 0.5, 1},
      {"equal in everything", false, false, 0.8, 1, 0.3, 1, {0}, 0.5, 0.8, 1, 0.3, 1, {2}, 0.5, 0},
  };
  for (const Case& c : cases) {
    R.Settings.CostMode = c.costMode;
    R.SingleStockKind = c.single;
    TSolutionLink* a = Make(c.ua, c.ca, c.la, c.pa, c.ka, c.sa);
    TSolutionLink* b = Make(c.ub, c.cb, c.lb, c.pb, c.kb, c.sb);
    EXPECT_EQ(Solution_Compare(R, a, b), c.expect) << c.name;
    EXPECT_EQ(Solution_Compare(R, b, a), -c.expect) << c.name;
  }
}

TEST_F(RankFixture, InsertSortedPutsAnEqualSolutionFirstAndSortListRanksBestFirst) {
  TSolutionLink* a = Make(0.7, 0, 0.5, 1, {0});
  TSolutionLink* b = Make(0.9, 0, 0.5, 1, {0});
  TSolutionLink* c = Make(0.7, 0, 0.5, 1, {0});
  made.clear();
  TSolutionLink* list = nullptr;
  list = Solution_InsertSorted(R, list, a);
  list = Solution_InsertSorted(R, list, b);
  list = Solution_InsertSorted(R, list, c);
  EXPECT_EQ(list, c);  // equal to a: in front of it
  EXPECT_EQ(list->Next, a);
  EXPECT_EQ(list->Next->Next, b);  // worst first
  list = Solution_SortList(R, list);
  EXPECT_EQ(list, b);
  EXPECT_EQ(Solution_Count(list), 3);
  TSolutionLink* single = Solution_SortList(R, nullptr);
  EXPECT_EQ(single, nullptr);
  Solution_Release(R, list);
  EXPECT_EQ(R.SolutionPool.Top(), 0);
  EXPECT_EQ(R.SheetPool.Top(), 0);
}

TEST_F(RankFixture, KeptListHoldsTenDistinctKindSetsAndABetterNewSetReplacesTheWorst) {
  R.StockTable.resize(12);
  TGA ga(R);
  ga.KeepTen = true;
  ga.KeepCount = 10;
  std::vector<int> kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 10; ++i) ga.KeepBest(Make(0.50 + 0.01 * i, 0, 0.5, 1, {kinds[static_cast<std::size_t>(i)]}));
  made.clear();
  EXPECT_EQ(ga.KeptCount, 10);
  // Same set as a kept one but worse: given back.
  ga.KeepBest(Make(0.55, 0, 0.5, 1, {9}));
  made.clear();
  EXPECT_EQ(ga.KeptCount, 10);
  EXPECT_DOUBLE_EQ(ga.Kept->Solution.Utilisation, 0.50);
  // A new set, better than the worst kept one: it replaces the worst.
  ga.KeepBest(Make(0.505, 0, 0.5, 1, {10}));
  made.clear();
  EXPECT_EQ(ga.KeptCount, 10);
  EXPECT_DOUBLE_EQ(ga.Kept->Solution.Utilisation, 0.505);
  std::set<int> sets;
  for (TSolutionLink* s = ga.Kept; s; s = s->Next) sets.insert(s->Solution.StockKinds->RunIndex);
  EXPECT_EQ(sets.size(), 10u);
  EXPECT_EQ(sets.count(0), 0u);
  // A better solution with a kept set replaces that one.
  ga.KeepBest(Make(0.99, 0, 0.5, 1, {3}));
  made.clear();
  EXPECT_EQ(ga.KeptCount, 10);
  TSolutionLink* best = ga.Kept;
  while (best->Next) best = best->Next;
  EXPECT_DOUBLE_EQ(best->Solution.Utilisation, 0.99);
  ga.Clear();
  EXPECT_EQ(R.SolutionPool.Top(), 0);
  EXPECT_EQ(R.SheetPool.Top(), 0);
}

// ---- runs ---------------------------------------------------------------------------

TEST(Run, TotalsPoolInvariantAndSoundSheets) {
  Driver d(kMixed, {{2440, 1830, 100, 100, "F", false, 10}});
  d.order.BreakDistance = 5;
  d.Run();
  ASSERT_NE(d.cut.Results, nullptr);
  const TSolution& best = d.cut.Results->Solution;
  EXPECT_EQ(best.Number, 1);
  double pieces = 0;
  int total = 0;
  for (const TBigpeiceLink* l = best.Sheets; l; l = l->Next) {
    pieces += l->Sheet->IdenticalSheets * l->Sheet->UsedArea;
    total += l->Sheet->IdenticalSheets;
  }
  EXPECT_DOUBLE_EQ(best.PieceArea, pieces);
  EXPECT_DOUBLE_EQ(best.PieceArea, d.cut.PieceArea);
  EXPECT_EQ(best.SheetTotal, total);
  EXPECT_DOUBLE_EQ(best.SheetArea, total * 2440.0 * 1830.0);
  EXPECT_DOUBLE_EQ(best.Utilisation, best.PieceArea / best.SheetArea);
  EXPECT_DOUBLE_EQ(best.Cost, best.SheetArea * 100 / 1e6);
  EXPECT_EQ(d.R.SheetPool.Top(), d.SheetsHeld());
  EXPECT_EQ(d.R.SolutionPool.Top(), Solution_Count(d.cut.Results));
  EXPECT_EQ(d.R.StockNodePool.Top(), d.StockNodesHeld());
  d.ExpectSoundResults();
  EXPECT_TRUE(d.svc.Messages().empty());
}

TEST(Run, StartEmptiesTheShapeNodePools) {
  ShapeLists_ForgetPools();
  TCombin_Shape c;
  for (int i = 1; i <= 4; ++i) ShapeList_Add(c.Chords, i, std::make_unique<TCircle_Chord>());
  ShapeList_Add(c.Circles, 5, std::make_unique<TCircle>());
  Combin_ReleaseMembers(c);
  const TShapeNodePools& p = ShapeNodePools();
  ASSERT_EQ(p.FreeCount[static_cast<int>(TShapeListKind::Chords)], 4);
  Driver d({{500, 300, 2}}, {{2440, 1830}});
  d.Run();
  for (int k = 0; k < kShapeListKinds; ++k) {
    EXPECT_EQ(p.FreeCount[k], 0) << k;
    EXPECT_EQ(p.Allocated[k], 0) << k;
  }
  ShapeLists_ForgetPools();
}

TEST(Run, LayoutsPerQualityLevelThroughTheProgressHook) {
  struct Case {
    int level;
    int layouts;
  };
  const Case cases[] = {{1, 1}, {2, 16}, {3, 32}, {4, 64}};
  for (const Case& c : cases) {
    Driver d(kQuick, {{1200, 1000}});
    d.settings.QualityLevel = c.level;
    d.settings.CutDirection = 1;
    d.cut.GeneticSearch.Threads = 1;  // the steps of one thread, sheet by sheet
    d.Run();
    EXPECT_EQ(d.R.Counters.Layouts, c.layouts) << c.level;
    // One step per sheet laid out and one per candidate solution.
    EXPECT_EQ(d.svc.progressSteps, d.R.Counters.SheetFills + d.R.Counters.Layouts) << c.level;
    EXPECT_EQ(d.R.CurrentLevel, c.level + 1);
    d.ExpectSoundResults();
  }
  // With the tolerances on every order is laid out twice.
  Driver d(kMixed, {{2440, 1830}});
  d.settings.QualityLevel = 1;
  d.settings.ToleranceOn = true;
  d.Run();
  EXPECT_EQ(d.R.Counters.Layouts, 2);
}

TEST(Run, SameInputGivesTheSameResult) {
  auto fingerprint = [](Driver& d) {
    std::vector<double> f;
    for (const TSolutionLink* s = d.cut.Results; s; s = s->Next) {
      f.push_back(s->Solution.Utilisation);
      for (const TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
        f.push_back(l->Sheet->StockKind);
        f.push_back(l->Sheet->IdenticalSheets);
        f.push_back(l->Sheet->UsedArea);
        f.push_back(l->Sheet->BestTurned);
      }
    }
    return f;
  };
  Driver a(kQuick, {{1200, 1000, 100, 90, "F"}, {1500, 1000, 100, 100, "G"}});
  Driver b(kQuick, {{1200, 1000, 100, 90, "F"}, {1500, 1000, 100, 100, "G"}});
  a.settings.QualityLevel = b.settings.QualityLevel = 3;
  a.order.FullOptimisation = b.order.FullOptimisation = true;
  a.Run();
  b.Run();
  EXPECT_FALSE(fingerprint(a).empty());
  EXPECT_EQ(fingerprint(a), fingerprint(b));
  // The same driver run again gives the same result too.
  const auto first = fingerprint(a);
  a.Run();
  EXPECT_EQ(fingerprint(a), first);
  EXPECT_EQ(a.R.SheetPool.Top(), a.SheetsHeld());
  a.ExpectSoundResults();
}

TEST(Run, TimeLimitOnTheServicesClock) {
  Driver d(kQuick, {{1200, 1000}});
  d.settings.QualityLevel = 4;
  d.settings.CutDirection = 1;
  d.cut.GeneticSearch.Threads = 1;  // the clock looks of one thread
  d.svc.clockStepPerCall = 1.0 / 1440;  // every look at the clock is one minute later
  d.order.TimeLimit = 3.5 / 1440;
  d.Run();
  // The fourth order overran the limit: its layout, in progress when the fill
  // looked at the clock past the limit, stops half-way and is dropped.
  EXPECT_EQ(d.R.Counters.Layouts, 3);
  EXPECT_TRUE(d.R.RunTimedOut);
  EXPECT_NE(d.cut.Results, nullptr);
  d.ExpectSoundResults();
  // The operator stopping the run from the progress dialog ends it the same way.
  Driver e(kQuick, {{1200, 1000}});
  e.settings.QualityLevel = 4;
  e.cut.GeneticSearch.Threads = 1;
  e.svc.stopAfterSteps = 1;
  e.Run();
  EXPECT_TRUE(e.R.RunTimedOut);
  EXPECT_NE(e.cut.Results, nullptr);
  e.ExpectSoundResults();
}

// Many distinct sizes: one layout takes many thousands of judged arrangements.
std::vector<Piece> ManySizes(int n) {
  std::vector<Piece> out;
  unsigned seed = 12345;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
  };
  for (int i = 0; i < n; ++i) out.push_back({static_cast<double>(next(80, 700)), static_cast<double>(next(60, 500)), 1});
  return out;
}

TEST(Run, LayoutInProgressStopsOnceTheLimitHasPassedAndASolutionIsKept) {
  // With the tolerances on, every order is laid out twice before the search
  // looks at its limit between orders; the second layout is the one in progress.
  auto makeDriver = [] {
    auto d = std::make_unique<Driver>(ManySizes(40), std::vector<Stock>{{1000, 1000}});
    d->settings.QualityLevel = 4;
    d->settings.CutDirection = 1;
    d->settings.ToleranceOn = true;
    d->svc.clockStepPerCall = 1.0 / 1440;  // every look at the clock is one minute later
    d->cut.GeneticSearch.Threads = 1;      // the progress steps and clock looks of one thread
    return d;
  };
  auto full = makeDriver();
  full->order.TimeLimit = 1.0;  // never reached in the first order's two layouts
  full->settings.QualityLevel = 1;
  full->Run();
  ASSERT_EQ(full->R.Counters.Layouts, 2);
  const auto oneLayoutFills = full->R.Counters.SheetFills / 2;
  // The progress display keeps moving inside a layout, not only between sheets.
  EXPECT_GT(full->svc.progressSteps, full->R.Counters.SheetFills + full->R.Counters.Layouts);

  // Time limit: the first layout is finished although the limit passes during
  // it (no solution is kept yet); the second stops and is dropped.
  auto timed = makeDriver();
  timed->order.TimeLimit = 0.5 / 1440;
  timed->Run();
  EXPECT_EQ(timed->R.Counters.Layouts, 1);
  EXPECT_LT(timed->R.Counters.SheetFills, 2 * oneLayoutFills);
  EXPECT_TRUE(timed->R.RunTimedOut);
  ASSERT_NE(timed->cut.Results, nullptr);
  EXPECT_EQ(timed->cut.Results->Next, nullptr);
  timed->ExpectSoundResults();

  // The operator's stop during the second layout ends the run the same way.
  const int stepsOfFirstLayout = [&] {
    auto probe = makeDriver();
    probe->settings.QualityLevel = 1;
    probe->settings.ToleranceOn = false;
    probe->Run();
    return probe->svc.progressSteps;
  }();
  auto stopped = makeDriver();
  stopped->svc.stopAfterSteps = stepsOfFirstLayout + 2;
  stopped->Run();
  EXPECT_EQ(stopped->R.Counters.Layouts, 1);
  EXPECT_TRUE(stopped->R.RunTimedOut);
  ASSERT_NE(stopped->cut.Results, nullptr);
  stopped->ExpectSoundResults();

  // A stop asked before any solution is kept lets the first layout finish.
  auto early = makeDriver();
  early->svc.stopAfterSteps = 1;
  early->Run();
  EXPECT_EQ(early->R.Counters.Layouts, 1);
  ASSERT_NE(early->cut.Results, nullptr);
  early->ExpectSoundResults();
}

// ---- several threads ------------------------------------------------------------

// Everything a run leaves for the result side and the caller: every kept
// solution in rank order with its figures, every sheet's kind, count,
// orientation and blocks, the work counters and the stock flags.
std::vector<double> WholeRun(Driver& d) {
  std::vector<double> f;
  for (const TSolutionLink* s = d.cut.Results; s; s = s->Next) {
    const TSolution& sol = s->Solution;
    f.insert(f.end(), {-1.0, sol.Utilisation, sol.PieceArea, sol.SheetArea, sol.Cost, sol.LastSheetRatio,
                       static_cast<double>(sol.PatternCount), static_cast<double>(sol.SheetTotal)});
    for (const TBigpeiceLink* l = sol.Sheets; l; l = l->Next) {
      const TBigpeice& S = *l->Sheet;
      f.insert(f.end(), {-2.0, static_cast<double>(S.Used), static_cast<double>(S.StockKind),
                         static_cast<double>(S.IdenticalSheets), S.UsedArea, static_cast<double>(S.BestTurned)});
      for (const TBP_Line& line : S.BestStrips)
        for (const TFill_Rectangle& r : line.Rects)
          if (r.Used)
            f.insert(f.end(), {static_cast<double>(r.Peice.RunIndex), static_cast<double>(r.Peice.Mark),
                               static_cast<double>(r.Peice.Across), static_cast<double>(r.Peice.Along),
                               r.Peice.BlockLength, r.Peice.BlockWidth});
    }
  }
  const TRunCounters& c = d.R.Counters;
  f.insert(f.end(), {-3.0, static_cast<double>(c.Layouts), static_cast<double>(c.SheetFills),
                     static_cast<double>(c.Completions), static_cast<double>(c.Judged),
                     static_cast<double>(d.R.StockExhausted), static_cast<double>(d.R.Settings.LimitedStock)});
  return f;
}

TEST(ParallelRun, SameSolutionsRankingAndLayoutsAtEveryThreadCount) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Stock> stocks;
    std::function<void(Driver&)> set;
    bool stockRunsOut = false;
  };
  const Case cases[] = {
      {"ten kept, three kinds", kQuick,
       {{1200, 1000, 100, 100, "F"}, {1500, 1000, 100, 120, "G"}, {1000, 800, 100, 80, "H"}},
       [](Driver& d) {
         d.settings.QualityLevel = 3;
         d.order.FullOptimisation = true;
       }},
      {"tolerances, one cut direction", kQuick, {{1200, 1000, 100, 90, "F"}, {1500, 1000, 100, 100, "G"}},
       [](Driver& d) {
         d.settings.QualityLevel = 3;
         d.settings.ToleranceOn = true;
         d.settings.CutDirection = -1;
         d.order.FullOptimisation = true;
       }},
      // The first layout uses up the limited stock: the layouts after it in the
      // generation run from the flags it left.
      {"limited stock running out", kMixed, {{1500, 1000, 1, 100, "A"}, {1200, 900, 1, 90, "B"}},
       [](Driver& d) {
         d.settings.QualityLevel = 3;
         d.settings.LimitedStock = true;
       },
       true},
      {"one kept, cost ranking", kQuick, {{1200, 1000, 100, 90, "F"}, {1500, 1000, 100, 150, "G"}},
       [](Driver& d) {
         d.settings.QualityLevel = 3;
         d.settings.CostMode = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver one(c.pieces, c.stocks);
    c.set(one);
    one.cut.GeneticSearch.Threads = 1;
    one.Run();
    ASSERT_NE(one.cut.Results, nullptr);
    EXPECT_EQ(one.cut.GeneticSearch.ThreadsUsed, 1);
    EXPECT_EQ(one.R.StockExhausted, c.stockRunsOut);
    if (one.order.FullOptimisation) {
      EXPECT_GT(Solution_Count(one.cut.Results), 1);
    }
    const auto expected = WholeRun(one);
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      Driver many(c.pieces, c.stocks);
      c.set(many);
      many.cut.GeneticSearch.Threads = threads;
      many.Run();
      EXPECT_EQ(many.cut.GeneticSearch.ThreadsUsed, threads);
      EXPECT_EQ(WholeRun(many), expected);
      // The kept solutions live in the run's own pools, as on one thread.
      EXPECT_EQ(many.R.SheetPool.Top(), many.SheetsHeld());
      EXPECT_EQ(many.R.SolutionPool.Top(), Solution_Count(many.cut.Results));
      EXPECT_EQ(many.R.StockNodePool.Top(), many.StockNodesHeld());
      EXPECT_EQ(many.svc.LastMessage(), one.svc.LastMessage());
      many.ExpectSoundResults();
    }
  }
}

TEST(ParallelRun, StopAndTimeLimitKeepTheFinishedLayouts) {
  auto makeDriver = [] {
    auto d = std::make_unique<Driver>(ManySizes(40), std::vector<Stock>{{1000, 1000}});
    d->settings.QualityLevel = 4;
    d->cut.GeneticSearch.Threads = 4;
    return d;
  };
  auto full = makeDriver();
  full->Run();
  const auto fullFills = full->R.Counters.SheetFills;
  ASSERT_GT(full->R.Counters.Layouts, 8);
  EXPECT_FALSE(full->R.RunTimedOut);

  // The operator stops at the first progress step the owning thread makes: the
  // first layout to finish is kept, the layouts in progress then stop.
  auto stopped = makeDriver();
  stopped->svc.stopAfterSteps = 1;
  stopped->Run();
  // The time limit passes at once (every look at the clock is a minute later).
  auto timed = makeDriver();
  timed->svc.clockStepPerCall = 1.0 / 1440;
  timed->order.TimeLimit = 0.5 / 1440;
  timed->Run();
  for (Driver* d : {stopped.get(), timed.get()}) {
    EXPECT_TRUE(d->R.RunTimedOut);
    ASSERT_NE(d->cut.Results, nullptr);
    EXPECT_GE(d->R.Counters.Layouts, 1);
    EXPECT_LT(d->R.Counters.Layouts, full->R.Counters.Layouts);
    EXPECT_LT(d->R.Counters.SheetFills, fullFills);
    EXPECT_EQ(d->R.SheetPool.Top(), d->SheetsHeld());
    EXPECT_EQ(d->R.SolutionPool.Top(), Solution_Count(d->cut.Results));
    d->ExpectSoundResults();
  }
  // The progress display moved while the workers laid out.
  EXPECT_GT(full->svc.progressSteps, 0);
}

TEST(Run, FullOptimisationKeepsDistinctStockKindSets) {
  Driver d(kQuick, {{1200, 1000, 2, 100, "A"}, {1200, 1000, 3, 120, "B"}, {1500, 1000, 100, 150, "C"},
                    {1000, 800, 2, 80, "D"}});
  d.order.FullOptimisation = true;
  d.settings.LimitedStock = true;
  d.settings.QualityLevel = 2;
  d.Run();
  ASSERT_NE(d.cut.Results, nullptr);
  std::set<std::set<int>> sets;
  int n = 0;
  for (const TSolutionLink* s = d.cut.Results; s; s = s->Next, ++n) {
    std::set<int> kinds;
    for (const TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) kinds.insert(l->Sheet->StockKind);
    sets.insert(kinds);
    if (s->Next) {
      EXPECT_GE(Solution_Compare(d.R, const_cast<TSolutionLink*>(s), s->Next), 0);
    }
  }
  EXPECT_LE(n, 10);
  EXPECT_GE(n, 1);
  EXPECT_EQ(static_cast<int>(sets.size()), n);
  EXPECT_EQ(d.R.StockNodePool.Top(), d.StockNodesHeld());
  d.ExpectSoundResults();
}

TEST(Run, ModeRules) {
  {
    Driver d(kMixed, {{2440, 1830}});
    d.order.FullOptimisation = true;
    d.settings.CostMode = true;
    d.settings.LimitedStock = true;
    d.settings.QualityLevel = 1;
    d.Run();
    EXPECT_TRUE(d.R.SingleStockKind);
    EXPECT_FALSE(d.cut.FullOptimisation);
    EXPECT_FALSE(d.R.Settings.CostMode);
    EXPECT_FALSE(d.R.Settings.LimitedStock);
  }
  {
    Driver d(kMixed, {{2440, 1830, 100, 100, "A"}, {3300, 2140, 100, 100, "B"}});
    d.settings.CostMode = true;
    d.settings.QualityLevel = 1;
    d.Run();
    EXPECT_FALSE(d.R.SingleStockKind);
    EXPECT_FALSE(d.R.Settings.CostMode);  // equal prices
  }
  {
    Driver d(kMixed, {{2440, 1830, 100, 100, "A", true}});
    d.settings.QualityLevel = 1;
    d.Run();
    EXPECT_TRUE(d.R.Settings.RemainderStockUsed);
    EXPECT_TRUE(d.R.Settings.LimitedStock || d.R.StockExhausted);  // a remainder sheet always limits
  }
  {
    // Not enough stock: the operator is told, the layout still comes back.
    Driver d(kMixed, {{1500, 1000, 1, 100, "A"}, {1200, 900, 1, 90, "B"}});
    d.settings.LimitedStock = true;
    d.settings.QualityLevel = 1;
    bool exitEnabled = false;
    d.cut.EnableStartDialogExit = [&exitEnabled] { exitEnabled = true; };
    d.Run();
    EXPECT_TRUE(d.R.StockExhausted);
    ASSERT_EQ(d.svc.Messages().size(), 1u);
    EXPECT_EQ(d.svc.Messages()[0].title, kRunCheckTitle);
    // The kept layout needs more of B than the stock holds; A's one sheet suffices.
    EXPECT_EQ(d.svc.Messages()[0].text, std::string(kStockShortText) + "\n" + kStockShortKindsText + "B 1200x900");
    EXPECT_TRUE(exitEnabled);
  }
  {
    // A piece without a size is left out instead of breaking the fill.
    Driver d({{0, 300, 2}, {400, 300, 2}}, {{1200, 1000}});
    d.settings.QualityLevel = 1;
    d.Run();
    EXPECT_EQ(d.R.RunLast, 0);
    ASSERT_NE(d.cut.Results, nullptr);
    d.ExpectSoundResults();
  }
  {
    // A piece that fits no sheet: no solution, and the operator is told.
    Driver d({{3000, 2000, 1}}, {{2440, 1830}});
    d.settings.QualityLevel = 1;
    d.Run();
    EXPECT_EQ(d.cut.Results, nullptr);
    ASSERT_EQ(d.svc.Messages().size(), 1u);
    EXPECT_EQ(d.svc.Messages()[0].text, std::string(kNoFitText) + "\n" + kNoFitPieceText + "编号1 3000x2000");
  }
  {
    // An order that needs more than 1000 sheet layouts: no solution, the
    // operator is told, and every sheet went back to the pool.
    std::vector<Piece> many;
    for (int i = 0; i < 1001; ++i) many.push_back({600 + i * 0.25, 900, 1, false});
    Driver d(many, {{1000, 1000}});
    d.settings.QualityLevel = 1;
    d.Run();
    EXPECT_EQ(d.cut.Results, nullptr);
    EXPECT_EQ(d.R.SheetPool.Top(), 0);
    ASSERT_EQ(d.svc.Messages().size(), 1u);
    EXPECT_EQ(d.svc.Messages()[0].text, kTooManyLayoutsText);
  }
}

// One size of sheet in two rows at two prices (two makers or lots), asked
// for the cheapest plan: the sheets come from the cheaper row, wherever it is
// listed, and under limited stock the dearer row takes only what the cheaper
// one cannot hold. Every sheet is sound, the order whole, the counts kept.
TEST(Run, CostModeTakesTheCheaperOfEqualSheetsFirstWhereverItsRowStands) {
  const std::vector<Piece> order = {{1200, 900, 12}, {800, 600, 10}, {600, 400, 7}};
  struct Case {
    bool cheapFirst;
    bool limited;
    int cheapHeld;
    int threads;
    std::string Name() const {
      return std::string(cheapFirst ? "cheaper row first" : "cheaper row last") +
             (limited ? ", limited stock, cheaper holds " + std::to_string(cheapHeld) : ", stock not limited") +
             ", " + std::to_string(threads) + " thread(s)";
    }
  };
  std::vector<Case> cases;
  for (const bool cheapFirst : {true, false})
    for (const int threads : {1, 4}) {
      cases.push_back({cheapFirst, false, 100, threads});
      cases.push_back({cheapFirst, true, 100, threads});
      cases.push_back({cheapFirst, true, 3, threads});
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name());
    const Stock cheap{2440, 1830, c.cheapHeld, 80, "F"}, dear{2440, 1830, 100, 100, "F"};
    Driver d(order, c.cheapFirst ? std::vector<Stock>{cheap, dear} : std::vector<Stock>{dear, cheap});
    d.settings.CostMode = true;
    d.settings.LimitedStock = c.limited;
    d.settings.QualityLevel = 2;
    d.cut.GeneticSearch.Threads = c.threads;
    d.Run();
    ASSERT_TRUE(d.R.Settings.CostMode);
    ASSERT_NE(d.cut.Results, nullptr);
    ASSERT_EQ(d.R.StockTable.size(), 2u);
    const int cheapKind = d.R.StockTable[0].Price < d.R.StockTable[1].Price ? 0 : 1;
    ASSERT_EQ(d.R.StockTable[static_cast<std::size_t>(cheapKind)].Price, 80);
    std::vector<check::Sheet> sheets;
    for (TBigpeiceLink* l = d.cut.Results->Solution.Sheets; l; l = l->Next) {
      Bigpeice_Compute(d.R, *l->Sheet);
      sheets.push_back(check::FromRecord(*l->Sheet));
      for (const std::string& f : check::CheckSheet(sheets.back(), check::PiecesOf(d.R), d.cut.BreakDistance))
        ADD_FAILURE() << f;
    }
    const auto pieces = check::CountPieces(sheets);
    for (int i = 0; i <= d.R.RunLast; ++i)
      EXPECT_EQ(pieces.count(i) ? pieces.at(i) : 0, d.R.PeiceTable[static_cast<std::size_t>(i)].Quantity);
    for (const std::string& f : check::CheckStockCounts(sheets, check::StockHeldOf(d.R, c.limited)))
      ADD_FAILURE() << f;
    auto used = check::CountSheets(sheets);
    const int total = used[0] + used[1];
    ASSERT_GT(total, c.cheapHeld == 3 ? 3 : 0);
    EXPECT_EQ(used[cheapKind], std::min(total, c.limited ? c.cheapHeld : total));
    EXPECT_EQ(used[1 - cheapKind], total - used[cheapKind]);
  }
}

TEST(Run, StepSizeGrid) {
  struct Case {
    const char* name;
    Stock a, b;
    double step;
    std::vector<std::pair<double, double>> kinds;
  };
  const Case cases[] = {
      {"step 500", {3000, 2000, 7, 55}, {2000, 1500, 3, 40}, 500,
       {{3000, 2000}, {3000, 1500}, {2500, 2000}, {2500, 1500}, {2000, 2000}, {2000, 1500}}},
      {"step 400", {3000, 2000, 7, 55}, {2000, 1500, 3, 40}, 400,
       {{3000, 2000}, {3000, 1600}, {3000, 1500}, {2600, 2000}, {2600, 1600}, {2600, 1500}, {2200, 2000},
        {2200, 1600}, {2200, 1500}, {2000, 1500}}},
      {"step 0 refused", {3000, 2000, 7, 55}, {2000, 1500, 3, 40}, 0, {{3000, 2000}, {2000, 1500}}},
      {"negative step refused", {3000, 2000, 7, 55}, {2000, 1500, 3, 40}, -100, {{3000, 2000}, {2000, 1500}}},
      {"second sheet longer: no grid", {3000, 1000, 7, 55}, {2000, 1400, 3, 40}, 500, {{3000, 1000}, {2000, 1400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver d({{100, 100, 1}}, {c.a, c.b});
    d.settings.StockStep = c.step;
    d.R.Settings.StockStep = c.step;
    TBigPeiceRecordNode* list = CopyStockNodes(d.R.StockNodePool, d.stocks);
    list = d.cut.ExpandStepSizes(list);
    std::vector<std::pair<double, double>> got;
    for (TBigPeiceRecordNode* k = list; k; k = k->Next) got.push_back({k->SheetLength, k->SheetWidth});
    EXPECT_EQ(got, c.kinds);
    if (c.step > 0 && got.size() > 2) {
      for (TBigPeiceRecordNode* k = list; k; k = k->Next) {
        EXPECT_EQ(k->Quantity, 7);
        EXPECT_EQ(k->Price, 55);
        EXPECT_DOUBLE_EQ(k->Area, k->SheetLength * k->SheetWidth);
      }
    }
    FreeStockNodes(d.R.StockNodePool, list);
  }
  // A step too fine for the cap is coarsened to a multiple of it: the grid keeps
  // under the cap, still runs from one real sheet to the other and spans the range.
  struct Fine {
    Stock a, b;
    double step;
  };
  const Fine fine[] = {
      {{3000, 2000}, {2000, 1500}, 10},
      {{3000, 2000}, {1000, 500}, 0.01},
      {{3000, 2000}, {3000, 1000}, 1},  // one length: the widths alone are counted
  };
  // The sides' sizes from the larger sheet down: equal gaps, a multiple of the
  // typed step, then at most one shorter gap to the smaller sheet.
  auto expectEvenSteps = [](std::vector<double> sizes, double typed) {
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    if (sizes.size() < 3) return;
    const double gap = sizes[0] - sizes[1];
    EXPECT_NEAR(gap / typed, std::round(gap / typed), 1e-6) << gap;
    for (std::size_t i = 1; i + 1 < sizes.size(); ++i) {
      const double g = sizes[i] - sizes[i + 1];
      if (i + 2 < sizes.size()) EXPECT_NEAR(g, gap, 1e-6) << sizes[i];
      else EXPECT_LE(g, gap + 1e-6) << sizes[i];
    }
  };
  for (const Fine& c : fine) {
    SCOPED_TRACE(c.step);
    Driver d({{100, 100, 1}}, {c.a, c.b});
    d.R.Settings.StockStep = c.step;
    TBigPeiceRecordNode* list = d.cut.ExpandStepSizes(CopyStockNodes(d.R.StockNodePool, d.stocks));
    std::vector<std::pair<double, double>> got;
    std::vector<double> lengths, widths;
    for (TBigPeiceRecordNode* k = list; k; k = k->Next) {
      got.push_back({k->SheetLength, k->SheetWidth});
      lengths.push_back(k->SheetLength);
      widths.push_back(k->SheetWidth);
      EXPECT_TRUE(k->SheetLength <= c.a.length && k->SheetLength >= c.b.length && k->SheetWidth <= c.a.width &&
                  k->SheetWidth >= c.b.width)
          << k->SheetLength << " x " << k->SheetWidth;
    }
    ASSERT_FALSE(got.empty());
    EXPECT_LE(got.size(), static_cast<std::size_t>(TCut_Best::kMaxStepKinds));
    EXPECT_GT(got.size(), static_cast<std::size_t>(TCut_Best::kMaxStepKinds) / 2);  // not coarser than needed
    EXPECT_EQ(got.front(), std::make_pair(c.a.length, c.a.width));
    EXPECT_EQ(got.back(), std::make_pair(c.b.length, c.b.width));
    expectEvenSteps(lengths, c.step);
    expectEvenSteps(widths, c.step);
    FreeStockNodes(d.R.StockNodePool, list);
  }
  // A run in step mode lays the order out on the grid.
  Driver e(kQuick, {{3000, 2000}, {2000, 1500}});
  e.settings.StepStockMode = true;
  e.settings.StockStep = 500;
  e.settings.QualityLevel = 1;
  e.Run();
  EXPECT_EQ(StockNodeCount(e.cut.Stocks), 6);
  EXPECT_EQ(StockNodeCount(e.cut.InputStocks), 2);
  EXPECT_FALSE(e.R.Settings.LimitedStock);
  ASSERT_NE(e.cut.Results, nullptr);
  e.ExpectSoundResults();
  // Sheets from the remainder store on the grid: though stock does not limit
  // a run on step sizes, a sheet the store holds once is cut once per layout;
  // the twelve equal pieces are all laid out on such sheets.
  Driver f({{1000, 1000, 12}}, {{3000, 2000, 1, 100, "F", true}, {2000, 1500, 1, 100, "F", true}});
  f.settings.StepStockMode = true;
  f.settings.StockStep = 500;
  f.settings.QualityLevel = 1;
  f.Run();
  EXPECT_FALSE(f.R.Settings.LimitedStock);
  EXPECT_FALSE(f.R.Settings.RemainderStockUsed);
  ASSERT_NE(f.cut.Results, nullptr);
  const TBigpeiceLink* sheets = f.cut.Results->Solution.Sheets;
  ASSERT_NE(sheets, nullptr);
  for (const TBigpeiceLink* l = sheets; l; l = l->Next) EXPECT_EQ(l->Sheet->IdenticalSheets, 1);
  EXPECT_NE(sheets->Next, nullptr);
  EXPECT_TRUE(f.svc.Messages().empty());
  f.ExpectSoundResults();
}

TEST(Run, RedisplayNeverSearches) {
  struct Reloads : TResultSide {
    int cleared = 0, shown = 0, reloaded = 0;
    void ClearResults() override { ++cleared; }
    void ShowResults(TSolutionLink*) override { ++shown; }
    void ReloadResultFile() override { ++reloaded; }
  } side;
  Driver d(kQuick, {{3000, 2000}, {2000, 1500}});
  d.cut.SetResultSide(&side);
  d.settings.StepStockMode = true;
  d.settings.StockStep = 500;
  d.cut.Redisplay(d.pieces, d.stocks, d.order, d.settings);
  EXPECT_EQ(d.R.Counters.Layouts, 0);
  EXPECT_EQ(side.reloaded, 1);
  EXPECT_EQ(side.shown, 0);
  EXPECT_EQ(StockNodeCount(d.cut.Stocks), 2);
  d.settings.StepStockMode = false;
  d.settings.QualityLevel = 1;
  d.Run();
  EXPECT_EQ(side.shown, 1);
  d.cut.SetResultSide(nullptr);
}

}  // namespace
}  // namespace vetrix
