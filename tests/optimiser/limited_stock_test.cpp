#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RunDriver.h"
#include "common/LayoutChecker.h"
#include "optimiser/Cut_Best.h"
#include "common/FakeServices.h"
#include "platform/NumberText.h"

// Orders on limited stock and on remainder-store sheets. Every feasible order
// comes with a layout made by hand that the checker accepts, so the stock can
// hold it; the optimiser must then lay it out whole without calling for more
// sheets of a kind than the stock holds. The infeasible ones must be told the
// reason that lets the operator mend the order.

namespace vetrix {
namespace {

using testrun::Piece;
struct Stock {
  std::string type;
  double length, width;
  int quantity;
  bool remainder = false;
  double trim = 0;
  double thickness = 0;
};

// The run driver of the run tests over stock rows of this file's form.
struct Driver : testrun::Driver {
  Driver(const std::vector<Piece>& ps, const std::vector<Stock>& ss) : testrun::Driver(ps, Rows(ss)) {}
  static std::vector<testrun::Stock> Rows(const std::vector<Stock>& ss) {
    std::vector<testrun::Stock> rows;
    for (const Stock& s : ss) rows.push_back({s.length, s.width, s.quantity, 100, s.type, s.remainder, s.trim, s.thickness});
    return rows;
  }

  // Every sheet of every kept solution is sound, every solution lays out the
  // whole order, and no stock kind is cut more often than held: remainder kinds
  // always, plain kinds too when `withinStock`.
  void ExpectSoundResults(bool withinStock) {
    ASSERT_NE(cut.Results, nullptr);
    for (const TSolutionLink* s = cut.Results; s; s = s->Next) {
      std::vector<check::Sheet> sheets;
      for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
        Bigpeice_Compute(R, *l->Sheet);
        sheets.push_back(check::FromRecord(*l->Sheet));
        for (const std::string& f : check::CheckSheet(sheets.back(), check::PiecesOf(R), cut.BreakDistance))
          ADD_FAILURE() << "solution " << s->Solution.Number << ": " << f;
      }
      const auto counts = check::CountPieces(sheets);
      for (int i = 0; i <= R.RunLast; ++i)
        EXPECT_EQ(counts.count(i) ? counts.at(i) : 0, R.PeiceTable[static_cast<std::size_t>(i)].Quantity)
            << "solution " << s->Solution.Number << ", piece " << i;
      for (const std::string& f : check::CheckStockCounts(sheets, check::StockHeldOf(R, withinStock)))
        ADD_FAILURE() << "solution " << s->Solution.Number << ": " << f;
    }
  }
  // Kind, copies and used area of every sheet of every kept solution.
  std::vector<double> Layouts() const {
    std::vector<double> f;
    for (const TSolutionLink* s = cut.Results; s; s = s->Next)
      for (const TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next)
        f.insert(f.end(), {static_cast<double>(l->Sheet->StockKind), static_cast<double>(l->Sheet->IdenticalSheets),
                           l->Sheet->UsedArea});
    return f;
  }
};

// A layout made by hand, in the order's and the stock list's own indices.
struct HandLayout {
  std::vector<check::Sheet> sheets;
};

check::Sheet HandSheet(const Stock& s, int kind, std::vector<check::Block> blocks) {
  check::Sheet sheet;
  sheet.length = s.length;
  sheet.width = s.width;
  sheet.tx1 = sheet.ty1 = sheet.tx2 = sheet.ty2 = s.trim;
  sheet.kind = kind;
  sheet.blocks = std::move(blocks);
  return sheet;
}

// The hand-made layout proves that the stock holds the order.
void ExpectHandLayoutSound(const std::vector<Piece>& pieces, const std::vector<Stock>& stocks, const HandLayout& hand) {
  std::vector<check::Piece> kinds;
  for (const Piece& p : pieces) kinds.push_back({p.length, p.width, true});
  for (const check::Sheet& s : hand.sheets)
    for (const std::string& f : check::CheckSheet(s, kinds, 0)) ADD_FAILURE() << "hand layout: " << f;
  const auto counts = check::CountPieces(hand.sheets);
  for (std::size_t i = 0; i < pieces.size(); ++i)
    EXPECT_EQ(counts.count(static_cast<int>(i)) ? counts.at(static_cast<int>(i)) : 0, pieces[i].quantity)
        << "hand layout, piece " << i;
  std::map<int, int> held;
  for (std::size_t k = 0; k < stocks.size(); ++k) held[static_cast<int>(k)] = stocks[k].quantity;
  for (const std::string& f : check::CheckStockCounts(hand.sheets, held)) ADD_FAILURE() << "hand layout: " << f;
}

std::string StockShort(const std::string& kinds) {
  return std::string(kStockShortText) + "\n" + kStockShortKindsText + kinds;
}
std::string NoFit(const std::string& piece) { return std::string(kNoFitText) + "\n" + kNoFitPieceText + piece; }

TEST(LimitedStock, FeasibleOrdersAreLaidOutWholeWithinTheStock) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Stock> stocks;
    bool limited;  // 不超过库存 (remainder kinds limit in any case)
    HandLayout hand;
  };
  // Long pieces that fit only the largest kind; the ordinary pieces fill
  // that kind best, and there are just enough of it for them as well.
  const std::vector<Stock> longStock = {{"K", 3660, 2440, 2}, {"S", 3300, 2140, 10}, {"T", 2440, 1830, 10}};
  const std::vector<Piece> longPieces = {{1800, 1200, 8}, {3400, 300, 2}};
  // Remainder kinds held once and twice beside one plain sheet.
  const std::vector<Stock> storeStock = {
      {"R", 2440, 1830, 1, true}, {"Q", 3300, 2140, 2, true}, {"P", 3660, 2440, 1}};
  const std::vector<Piece> storePieces = {{1200, 900, 18}};
  const Case cases[] = {
      {"long pieces fit only the largest kind", longPieces, longStock, true,
       {{HandSheet(longStock[0], 0,
                   {{0, 1, 0, 0, 3400, 600, 3400, 300, 2}, {1, 0, 0, 600, 3600, 1800, 1800, 1200, 2}}),
         HandSheet(longStock[0], 0,
                   {{0, 0, 0, 0, 3600, 1200, 1800, 1200, 2}, {1, 0, 0, 1200, 3600, 2400, 1800, 1200, 2}}),
         HandSheet(longStock[1], 1, {{0, 0, 0, 0, 2400, 1800, 1200, 1800, 2}})}}},
      {"remainder kinds held once and twice with a plain sheet", storePieces, storeStock, false,
       {{HandSheet(storeStock[0], 0, {{0, 0, 0, 0, 2400, 1800, 1200, 900, 4}}),
         HandSheet(storeStock[1], 1, {{0, 0, 0, 0, 2400, 1800, 1200, 900, 4}}),
         HandSheet(storeStock[1], 1, {{0, 0, 0, 0, 2400, 1800, 1200, 900, 4}}),
         HandSheet(storeStock[2], 2,
                   {{0, 0, 0, 0, 3600, 1200, 900, 1200, 4}, {1, 0, 0, 1200, 1800, 2400, 900, 1200, 2}})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectHandLayoutSound(c.pieces, c.stocks, c.hand);
    // Level 1 lays out the prepared order alone (largest pieces first); level
    // 3 the search's orders, on one thread and on three.
    std::vector<double> oneThread;
    for (const auto& [level, threads] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{3, 3}}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", threads " + std::to_string(threads));
      Driver d(c.pieces, c.stocks);
      d.settings.LimitedStock = c.limited;
      d.settings.QualityLevel = level;
      d.order.FullOptimisation = true;
      d.cut.GeneticSearch.Threads = threads;
      d.Run();
      EXPECT_EQ(d.svc.Messages().size(), 0u) << d.svc.LastMessage();
      d.ExpectSoundResults(true);
      if (level == 3 && threads == 1) oneThread = d.Layouts();
      else if (level == 3) EXPECT_EQ(d.Layouts(), oneThread);
    }
  }
}

// Plant-like orders: one to three kinds of long pieces (3310 to 3600 mm) that
// only the 3660 x 2440 kind takes, among ordinary pieces that every kind takes.
// The order is made from a layout built first: the long pieces stacked in
// strips on the large sheets, the ordinary ones in strips on the smallest
// kind. The stock holds exactly the large sheets that layout uses (and plenty
// of the others), so the order is feasible however tight the large kind is.
struct MadeOrder {
  std::vector<Piece> pieces;
  std::vector<Stock> stocks;
  HandLayout hand;
};

MadeOrder MakeLongPieceOrder(unsigned seed) {
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
  };
  MadeOrder m;
  m.stocks = {{"K", 3660, 2440, 0}, {"S", 3300, 2140, 60}, {"T", 2440, 1830, 60}};
  const int longKinds = next(1, 3);
  for (int i = 0; i < longKinds; ++i)
    m.pieces.push_back({static_cast<double>(next(331, 360) * 10), static_cast<double>(next(20, 60) * 10), next(1, 3)});
  const int ordinaryKinds = next(4, 8);
  for (int i = 0; i < ordinaryKinds; ++i)
    m.pieces.push_back({static_cast<double>(next(60, 180) * 10), static_cast<double>(next(40, 120) * 10), next(1, 6)});
  // Strips of one piece kind each, stacked on sheets of a kind.
  auto stack = [&m](int kind, std::size_t from, std::size_t to) {
    const Stock& st = m.stocks[static_cast<std::size_t>(kind)];
    check::Sheet sheet = HandSheet(st, kind, {});
    double depth = 0;
    int strip = 0;
    for (std::size_t i = from; i < to; ++i) {
      const Piece& p = m.pieces[i];
      const int across = static_cast<int>(st.length / p.length);
      for (int left = p.quantity; left > 0;) {
        const int n = std::min(across, left);
        if (depth + p.width > st.width) {
          m.hand.sheets.push_back(sheet);
          sheet = HandSheet(st, kind, {});
          depth = 0;
          strip = 0;
        }
        sheet.blocks.push_back(
            {strip++, static_cast<int>(i), 0, depth, n * p.length, depth + p.width, p.length, p.width, n});
        depth += p.width;
        left -= n;
      }
    }
    if (!sheet.blocks.empty()) m.hand.sheets.push_back(sheet);
  };
  stack(0, 0, static_cast<std::size_t>(longKinds));
  m.stocks[0].quantity = static_cast<int>(m.hand.sheets.size());
  stack(2, static_cast<std::size_t>(longKinds), m.pieces.size());
  return m;
}

TEST(LimitedStock, LongPiecesThatFitOneKindAmongOrdinaryOnes) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const MadeOrder m = MakeLongPieceOrder(seed);
    ExpectHandLayoutSound(m.pieces, m.stocks, m.hand);
    for (const int level : {1, 3}) {
      SCOPED_TRACE("level " + std::to_string(level));
      Driver d(m.pieces, m.stocks);
      d.settings.LimitedStock = true;
      d.settings.QualityLevel = level;
      d.Run();
      EXPECT_EQ(d.svc.Messages().size(), 0u) << d.svc.LastMessage();
      d.ExpectSoundResults(true);
    }
  }
}

TEST(LimitedStock, OrdersTheStockCannotHoldGetTheReason) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Stock> stocks;
    bool limited;
    bool laidOut;         // a layout comes back (past the limit of the plain kinds named short)
    std::string message;
  };
  const Case cases[] = {
      // Two long pieces need a sheet each of the only kind that takes them.
      {"long pieces need more of their kind than there is",
       {{3500, 2000, 2}, {500, 400, 4}}, {{"K", 3660, 2440, 1}, {"S", 3300, 2140, 10}}, true, true,
       StockShort("K 3660x2440")},
      // The store's sheet is used once; the plain kind runs out and is named.
      {"remainder sheet and plain stock too few",
       {{1200, 900, 20}}, {{"R", 2440, 1830, 1, true}, {"P", 3300, 2140, 1}}, true, true,
       StockShort("P 3300x2140")},
      // Remainder sheets only: no layout may call for more of them than the store holds.
      {"remainder store holds too few",
       {{1200, 900, 40}}, {{"R", 2440, 1830, 3, true}}, true, false, StockShort("R 2440x1830(余料)")},
      {"two remainder kinds hold too few",
       {{1200, 900, 40}}, {{"R", 2440, 1830, 1, true}, {"Q", 3300, 2140, 2, true}}, true, false,
       StockShort("Q 3300x2140(余料)、R 2440x1830(余料)")},
      // With one kind the layout is made without the limit, and then held to it.
      {"one kind held too few", {{1200, 900, 20}}, {{"P", 2440, 1830, 2}}, true, true, StockShort("P 2440x1830")},
      // More stock cannot help a piece no sheet can take.
      {"piece larger than every sheet, limited stock",
       {{1000, 800, 8}, {3500, 2500, 1}}, {{"A", 2440, 1830, 70}, {"B", 3300, 2140, 70}}, true, false,
       NoFit("编号2 3500x2500")},
      {"piece larger than every sheet, stock not limited",
       {{1000, 800, 8}, {3500, 2500, 1}}, {{"A", 2440, 1830, 70}, {"B", 3300, 2140, 70}}, false, false,
       NoFit("编号2 3500x2500")},
      {"trims leave no room, limited stock",
       {{2400, 1790, 1}, {600, 500, 3}}, {{"A", 2440, 1830, 50, false, 30}, {"B", 2400, 1800, 50, false, 10}}, true,
       false, NoFit("编号1 2400x1790")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> oneThread;
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(threads);
      Driver d(c.pieces, c.stocks);
      d.settings.LimitedStock = c.limited;
      d.settings.QualityLevel = 3;
      d.order.FullOptimisation = true;
      d.cut.GeneticSearch.Threads = threads;
      d.Run();
      ASSERT_EQ(d.svc.Messages().size(), 1u);
      EXPECT_EQ(d.svc.Messages()[0].title, kRunCheckTitle);
      EXPECT_EQ(d.svc.Messages()[0].text, c.message);
      if (c.laidOut) {
        d.ExpectSoundResults(false);
      } else {
        EXPECT_EQ(d.cut.Results, nullptr);
      }
      if (threads == 1) oneThread = d.Layouts();
      else EXPECT_EQ(d.Layouts(), oneThread);
    }
  }
}

// Sheets of two or three plant kinds cut by hand into strips across the sheet
// and pieces along each strip, with little waste: the order is those pieces,
// and the stock holds exactly the sheets cut, plus `spare` of each kind. The
// order is feasible, with little room to spare.
MadeOrder MakeCutOrder(unsigned seed, int spare) {
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
  };
  const std::vector<Stock> plant = {{"K", 3660, 2440, 0}, {"S", 3300, 2140, 0}, {"W", 3000, 2600, 0},
                                    {"T", 2440, 1830, 0}, {"M", 2750, 1830, 0}, {"L", 3210, 2250, 0}};
  MadeOrder m;
  const int kinds = next(2, 3);
  while (static_cast<int>(m.stocks.size()) < kinds) {
    const Stock& k = plant[static_cast<std::size_t>(next(0, static_cast<int>(plant.size()) - 1))];
    if (std::none_of(m.stocks.begin(), m.stocks.end(), [&k](const Stock& s) { return s.type == k.type; }))
      m.stocks.push_back(k);
  }
  std::map<std::pair<double, double>, int> kindOf;
  for (int kind = 0; kind < kinds; ++kind) {
    Stock& st = m.stocks[static_cast<std::size_t>(kind)];
    const int sheets = next(0, 3);
    for (int n = 0; n < sheets; ++n) {
      check::Sheet sheet = HandSheet(st, kind, {});
      int strip = 0;
      for (double y = 0; st.width - y >= 400; ++strip) {
        const double w = next(0, 5) == 0 ? st.width - y : std::min(next(40, 140) * 10.0, st.width - y);
        for (double x = 0; st.length - x >= 500;) {
          const double l = std::min(next(50, 200) * 10.0, st.length - x);
          const auto [at, added] = kindOf.insert({{l, w}, static_cast<int>(m.pieces.size())});
          if (added) m.pieces.push_back({l, w, 0});
          m.pieces[static_cast<std::size_t>(at->second)].quantity += 1;
          sheet.blocks.push_back({strip, at->second, x, y, x + l, y + w, l, w, 1});
          x += l;
        }
        y += w;
      }
      m.hand.sheets.push_back(sheet);
    }
    st.quantity = sheets + spare;
  }
  return m.pieces.empty() ? MakeCutOrder(seed + 1u, spare) : m;
}

// Tight orders (MakeCutOrder, no spare sheet) whose search, run to its end at
// level 2, finds no layout within the stock.
const unsigned kNotFoundSeeds[] = {9, 13};

// For each kept solution, in rank order: it cuts no kind more often than held.
std::vector<bool> WithinStock(Driver& d) {
  std::vector<bool> within;
  for (const TSolutionLink* s = d.cut.Results; s; s = s->Next) {
    std::vector<check::Sheet> sheets;
    for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
      Bigpeice_Compute(d.R, *l->Sheet);
      sheets.push_back(check::FromRecord(*l->Sheet));
    }
    within.push_back(check::CheckStockCounts(sheets, check::StockHeldOf(d.R, true)).empty());
  }
  return within;
}

// The ways a run is cut short: the clock past the limit at its first look
// (each look a minute later, the limit half a minute), a count of layouts
// standing in for the clock, the operator's stop at the first progress step.
struct Cut {
  const char* name;
  int layouts;  // LayoutLimit; 0: the clock
  bool stop;    // the operator stops
};
const Cut kCuts[] = {{"clock past the limit at once", 0, false}, {"three layouts", 3, false},
                     {"operator stops at once", 0, true}, {"one layout", 1, false}, {"two layouts", 2, false}};

void CutShort(Driver& d, const Cut& cut) {
  if (cut.stop) {
    d.svc.stopAfterSteps = 1;
  } else if (cut.layouts > 0) {
    d.cut.GeneticSearch.LayoutLimit = cut.layouts;
  } else {
    d.svc.clockStepPerCall = 1.0 / 1440;
    d.order.TimeLimit = 0.5 / 1440;
  }
}

// Feasible orders with so little room that many layouts of the search run
// out of a kind and go on past its count. Run to the end, every kept solution
// keeps to the stock, with full optimisation (ten kept) or not, at 1, 2 and 4
// threads, with the same layouts. Cut short, the kept solutions either all
// keep to the stock, without a message, or none found so far does, and the
// run says that its time ran out (or that it was stopped), never that the
// stock is short: the counts do not rule these orders out.
TEST(LimitedStock, EveryKeptSolutionOfAFeasibleOrderKeepsToTheStockAtEveryThreadCount) {
  struct Row {
    unsigned seed;
    int spare;
  };
  const Row rows[] = {{5, 0},  {14, 0}, {17, 0}, {28, 0}, {38, 0}, {47, 0},
                      {49, 0}, {51, 0}, {74, 0}, {1, 1},  {21, 1}};
  int cutOver = 0;  // cut runs whose layouts did not keep to the stock yet
  for (const Row& row : rows) {
    SCOPED_TRACE("seed " + std::to_string(row.seed) + ", spare " + std::to_string(row.spare));
    const MadeOrder m = MakeCutOrder(row.seed, row.spare);
    ExpectHandLayoutSound(m.pieces, m.stocks, m.hand);
    for (const bool full : {false, true}) {
      std::vector<double> oneThread;
      for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(std::string(full ? "full optimisation" : "one solution") + ", threads " +
                     std::to_string(threads));
        auto run = [&](const Cut* cut) {
          auto d = std::make_unique<Driver>(m.pieces, m.stocks);
          d->settings.LimitedStock = true;
          d->settings.QualityLevel = 2;
          d->order.FullOptimisation = full;
          d->cut.GeneticSearch.Threads = threads;
          if (cut) CutShort(*d, *cut);
          d->Run();
          return d;
        };
        const auto whole = run(nullptr);
        EXPECT_EQ(whole->svc.Messages().size(), 0u) << whole->svc.LastMessage();
        whole->ExpectSoundResults(true);
        EXPECT_FALSE(StockCannotHoldOrder(whole->R));
        if (threads == 1) oneThread = whole->Layouts();
        else EXPECT_EQ(whole->Layouts(), oneThread);
        for (const Cut& cut : {kCuts[0], kCuts[1], kCuts[2]}) {
          SCOPED_TRACE(cut.name);
          const auto d = run(&cut);
          EXPECT_NE(d->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::Done);
          d->ExpectSoundResults(false);
          const std::vector<bool> within = WithinStock(*d);
          ASSERT_FALSE(within.empty());
          EXPECT_EQ(std::count(within.begin(), within.end(), within[0]), static_cast<long>(within.size()));
          if (within[0]) {
            EXPECT_EQ(d->svc.Messages().size(), 0u) << d->svc.LastMessage();
            continue;
          }
          cutOver += 1;
          ASSERT_EQ(d->svc.Messages().size(), 1u);
          const std::string text = d->svc.Messages()[0].text;
          EXPECT_EQ(text.find(kStockShortText), std::string::npos) << text;
          const std::string expected = std::string(cut.stop ? kStockSearchStoppedText : kStockSearchTimeUpText) +
                                       "\n" + kStockOverKindsText;
          EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
        }
      }
    }
  }
  // The table keeps cut runs that had found only layouts over the stock.
  EXPECT_GT(cutOver, 0);
}

// Orders the stock cannot hold by area (the rows above with half their
// stock): however the run ends, by itself, by the clock, by a count of
// layouts or by the operator, and at any thread count, it shows the best
// layout it found and says that the stock is short, naming the kinds.
TEST(LimitedStock, OrdersShortByAreaGetTheSameAnswerAtEveryThreadCountHoweverTheRunEnds) {
  // Besides, forty pieces of distinct sizes, whose layouts take long enough
  // for a cut to find several of them in progress.
  MadeOrder many;
  unsigned state = 12345;
  auto next = [&state](int lo, int hi) {
    state = state * 1103515245u + 12345u;
    return lo + static_cast<int>((state >> 16) % static_cast<unsigned>(hi - lo + 1));
  };
  for (int i = 0; i < 40; ++i)
    many.pieces.push_back({static_cast<double>(next(80, 700)), static_cast<double>(next(60, 500)), 1});
  many.stocks = {{"A", 1000, 1000, 1}, {"B", 1200, 800, 1}};
  for (const unsigned seed : {14u, 47u, 51u, 0u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MadeOrder m = seed ? MakeCutOrder(seed, 0) : many;
    if (seed)
      for (Stock& s : m.stocks) s.quantity /= 2;
    for (const int threads : {1, 2, 4}) {
      for (const Cut* cut :
           {static_cast<const Cut*>(nullptr), &kCuts[0], &kCuts[1], &kCuts[2], &kCuts[3], &kCuts[4]}) {
        SCOPED_TRACE("threads " + std::to_string(threads) + ", " + (cut ? cut->name : "to the end"));
        Driver d(m.pieces, m.stocks);
        d.settings.LimitedStock = true;
        d.settings.QualityLevel = 2;
        d.order.FullOptimisation = true;
        d.cut.GeneticSearch.Threads = threads;
        if (cut) CutShort(d, *cut);
        d.Run();
        EXPECT_TRUE(StockCannotHoldOrder(d.R));
        d.ExpectSoundResults(false);
        ASSERT_EQ(d.svc.Messages().size(), 1u);
        const std::string text = d.svc.Messages()[0].text;
        const std::string expected = std::string(kStockShortText) + "\n" + kStockShortKindsText;
        EXPECT_GT(text.size(), expected.size()) << text;
        EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
      }
    }
  }
}


// What rules an order out: its area beyond the usable area of all sheets, or
// the area of the pieces that fit only some kinds beyond what those kinds
// hold. Where neither does, a run cut short does not call the stock short,
// even where the order cannot in fact be laid out (the third row: twenty
// pieces, sixteen places).
TEST(LimitedStock, TheCountsRuleAnOrderOutByAreaOrByThePiecesThatFitFewKinds) {
  struct Row {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Stock> stocks;
    bool ruledOut;
    const char* cutShort;  // what a run cut at once says; null: nothing (it found a layout within the stock)
  };
  const Row rows[] = {
      {"area beyond all sheets", {{1200, 900, 20}}, {{"P", 2440, 1830, 2}, {"S", 3300, 2140, 1}}, true,
       kStockShortText},
      {"area beyond all sheets less their trims", {{1200, 900, 8}},
       {{"P", 2440, 1830, 1, false, 100}, {"S", 2440, 1830, 1, false, 0}}, true, kStockShortText},
      {"area within the sheets", {{1200, 900, 20}}, {{"P", 2440, 1830, 2}, {"S", 3300, 2140, 2}}, false,
       kStockSearchTimeUpText},
      {"long pieces beyond their one kind", {{3500, 2000, 2}, {500, 400, 4}},
       {{"K", 3660, 2440, 1}, {"S", 3300, 2140, 10}}, true, kStockShortText},
      {"long pieces turned beyond their one kind", {{2000, 3500, 2}, {500, 400, 4}},
       {{"K", 3660, 2440, 1}, {"S", 3300, 2140, 10}}, true, kStockShortText},
      {"long pieces within their one kind", {{3500, 2000, 2}, {500, 400, 4}},
       {{"K", 3660, 2440, 2}, {"S", 3300, 2140, 10}}, false, nullptr},
      {"wide pieces beyond the two kinds that take them", {{2300, 2100, 4}, {600, 500, 10}},
       {{"K", 3660, 2440, 1}, {"W", 3000, 2600, 1}, {"S", 3300, 2000, 10}}, true, kStockShortText},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Driver d(row.pieces, row.stocks);
    d.settings.LimitedStock = true;
    d.cut.GeneticSearch.Threads = 1;
    CutShort(d, kCuts[0]);
    d.Run();
    EXPECT_EQ(StockCannotHoldOrder(d.R), row.ruledOut);
    if (!row.cutShort) {
      EXPECT_EQ(d.svc.Messages().size(), 0u) << d.svc.LastMessage();
      continue;
    }
    ASSERT_EQ(d.svc.Messages().size(), 1u);
    const std::string text = d.svc.Messages()[0].text;
    EXPECT_EQ(text.substr(0, std::string(row.cutShort).size()), row.cutShort) << text;
  }
}

// No layout is possible (the only store sheet that takes the large pieces is
// there once, and each layout is tried twice, the second time with the
// large pieces alone). Once the time is up no further layout starts: neither
// the second try, nor the order's layout with the tolerances, nor, on several
// threads, a layout no worker had taken yet. The layouts in progress finish,
// as they might have been the first solution.
TEST(LimitedStock, NoLayoutStartsOnceTheTimeIsUpWhenNoneIsPossible) {
  const std::vector<Piece> pieces = {{3000, 2000, 2}, {1000, 800, 10}};
  const std::vector<Stock> stocks = {{"R", 2440, 1830, 1, true}, {"Q", 3300, 2140, 1, true}};
  auto run = [&](int threads, int level, bool tolerances, const Cut* cut) {
    auto d = std::make_unique<Driver>(pieces, stocks);
    d->settings.QualityLevel = level;
    d->settings.ToleranceOn = tolerances;
    d->cut.GeneticSearch.Threads = threads;
    if (cut) CutShort(*d, *cut);
    d->Run();
    EXPECT_EQ(d->cut.Results, nullptr);
    EXPECT_EQ(d->svc.LastMessage(), StockShort("Q 3300x2140(余料)"));
    return d;
  };
  // One layout with its second try, run to the end.
  const auto one = run(1, 1, false, nullptr);
  const auto layoutFills = one->R.Counters.SheetFills;
  ASSERT_GT(layoutFills, 0);
  const auto whole = run(4, 4, true, nullptr);
  ASSERT_GT(whole->R.Counters.SheetFills, 8 * layoutFills);
  // One thread, the clock past the limit at its first look: the first try of
  // the first layout, and nothing after it.
  const auto timed = run(1, 4, true, &kCuts[0]);
  EXPECT_LT(timed->R.Counters.SheetFills, layoutFills);
  EXPECT_EQ(timed->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::TimeLimit);
  // Several threads, the limit passed once one layout is done: at most the
  // layouts that were in progress then.
  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    const auto d = run(threads, 4, true, &kCuts[3]);
    EXPECT_LE(d->R.Counters.SheetFills, threads * layoutFills);
    EXPECT_EQ(d->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::TimeLimit);
  }
}

// The kinds the layout on show (the first kept solution) cuts more often than
// the stock holds, as a run's message names them; counted by the checker.
std::string KindsShownLayoutOverruns(Driver& d) {
  std::string names;
  if (!d.cut.Results) return names;
  std::vector<check::Sheet> sheets;
  for (TBigpeiceLink* l = d.cut.Results->Solution.Sheets; l; l = l->Next) {
    Bigpeice_Compute(d.R, *l->Sheet);
    sheets.push_back(check::FromRecord(*l->Sheet));
  }
  const std::map<int, int> held = check::StockHeldOf(d.R, true);
  for (const auto& [kind, used] : check::CountSheets(sheets)) {
    if (!held.count(kind) || used <= held.at(kind)) continue;
    const TBPeice& k = d.R.StockTable[static_cast<std::size_t>(kind)];
    if (!names.empty()) names += "、";
    names += k.Type + " " + FloatToText(k.SheetLength) + "x" + FloatToText(k.SheetWidth) +
             (k.FromRemainder ? "(余料)" : "");
  }
  return names;
}

// Tight feasible orders, each with a layout cut by hand that the checker
// passes, run to their end with full optimisation and without: where the
// search finds no layout within the stock, the run says that none was found
// and names the kinds the layout on show overruns. The stock is never called
// short, as the racks hold the order.
TEST(LimitedStock, AFeasibleOrderIsNeverToldThatTheStockIsShort) {
  int notFound = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const MadeOrder m = MakeCutOrder(seed, 0);
    ExpectHandLayoutSound(m.pieces, m.stocks, m.hand);
    for (const bool full : {false, true}) {
      SCOPED_TRACE(full ? "full optimisation" : "one solution");
      Driver d(m.pieces, m.stocks);
      d.settings.LimitedStock = true;
      d.settings.QualityLevel = 2;
      d.order.FullOptimisation = full;
      d.cut.GeneticSearch.Threads = 1;
      d.Run();
      ASSERT_EQ(d.cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::Done);
      EXPECT_FALSE(StockCannotHoldOrder(d.R));
      if (d.svc.Messages().empty()) continue;
      ++notFound;
      ASSERT_EQ(d.svc.Messages().size(), 1u);
      const std::string over = KindsShownLayoutOverruns(d);
      ASSERT_FALSE(over.empty());
      EXPECT_EQ(d.svc.Messages()[0].text, std::string(kStockNotFoundText) + "\n" + kStockOverKindsText + over);
    }
  }
  // The table holds orders whose search found no layout within the stock.
  EXPECT_GT(notFound, 0);
}

// Orders the counts rule out: short by one sheet, by area over two kinds,
// by the area of the pieces that fit one kind only, and by pieces that can
// share no sheet (each more than half the usable length and width of the
// one kind they fit; their area would go into the three sheets held). Run
// to the end or cut by the clock, with full optimisation and without, they
// are told that the stock is short, naming the kinds the layout on show
// overruns, and never that more time may find a layout.
TEST(LimitedStock, AnOrderTheCountsRuleOutIsToldTheStockIsShortHoweverItsRunEnds) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Stock> stocks;
  };
  const Case cases[] = {
      {"short by one sheet", {{1220, 915, 16}}, {{"P", 2440, 1830, 3}}},
      {"short by area over two kinds", {{1200, 900, 20}, {700, 500, 6}}, {{"P", 2440, 1830, 2}, {"S", 3300, 2140, 1}}},
      {"long pieces beyond the one kind that takes them", {{3500, 2000, 2}, {500, 400, 4}},
       {{"K", 3660, 2440, 1}, {"S", 3300, 2140, 10}}},
      {"pieces that cannot share a sheet", {{3510, 2880, 4}}, {{"W", 6000, 3210, 3}}},
      {"pieces that cannot share a sheet, among others", {{3510, 2880, 4}, {800, 600, 6}},
       {{"W", 6000, 3210, 3}, {"S", 3300, 2140, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool full : {false, true}) {
      for (const Cut* cut : {static_cast<const Cut*>(nullptr), &kCuts[0]}) {
        SCOPED_TRACE(std::string(full ? "full optimisation, " : "one solution, ") + (cut ? cut->name : "to the end"));
        Driver d(c.pieces, c.stocks);
        d.settings.LimitedStock = true;
        d.settings.QualityLevel = 2;
        d.order.FullOptimisation = full;
        d.cut.GeneticSearch.Threads = 1;
        if (cut) CutShort(d, *cut);
        d.Run();
        EXPECT_TRUE(StockCannotHoldOrder(d.R));
        ASSERT_EQ(d.svc.Messages().size(), 1u);
        const std::string text = d.svc.Messages()[0].text;
        ASSERT_NE(d.cut.Results, nullptr) << text;
        d.ExpectSoundResults(false);
        EXPECT_EQ(text, StockShort(KindsShownLayoutOverruns(d)));
      }
    }
  }
}

// Orders on remainder sheets that hold too few, though the counts do not prove
// it (the pieces' area fits, and two of them share a sheet, but never three):
// no layout comes back, and the message says that none was found within the
// stock, naming no kind as cut over its count, as no layout cuts one, nor as
// short, as the counts do not show it.
TEST(LimitedStock, WithoutALayoutShownNoKindIsNamedUnlessTheCountsProveItShort) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Stock> stocks;
  };
  const Case cases[] = {
      {"three pieces, one remainder sheet", {{1000, 700, 3}}, {{"R", 1800, 1200, 1, true}}},
      {"five pieces, two remainder sheets", {{1000, 700, 5}}, {{"R", 1800, 1200, 2, true}}},
  };
  struct End {
    const Cut* cut;
    const char* text;
  };
  const End ends[] = {{nullptr, kStockNotFoundText},
                      {&kCuts[0], kStockSearchTimeUpText},
                      {&kCuts[2], kStockSearchStoppedText}};
  for (const Case& c : cases) {
    for (const End& end : ends) {
      for (const bool limited : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", " + (end.cut ? end.cut->name : "to the end") +
                     (limited ? ", limited stock" : ", stock not limited"));
        Driver d(c.pieces, c.stocks);
        d.settings.LimitedStock = limited;
        d.settings.QualityLevel = 2;
        d.cut.GeneticSearch.Threads = 1;
        if (end.cut) CutShort(d, *end.cut);
        d.Run();
        EXPECT_FALSE(StockCannotHoldOrder(d.R));
        EXPECT_EQ(d.cut.Results, nullptr);
        ASSERT_EQ(d.svc.Messages().size(), 1u);
        EXPECT_EQ(d.svc.Messages()[0].text, end.text);
      }
    }
  }
}


// A kind named in the run's one message: each case is run under limited stock
// at level 2 on one thread, its results are sound and its message is `text`.
struct NamedKindCase {
  const char* name;
  std::vector<Piece> pieces;
  std::vector<Stock> stocks;
  std::string text;
};
// Two pieces that cannot share a sheet: the counts prove one sheet short.
const std::vector<Piece> kTwoAlone = {{3000, 1970, 2}};
// On two sheets: the strip shares a sheet with neither tall piece, but the
// counts do not show it.
const std::vector<Piece> kTallAndStrip = {{3000, 1970, 2}, {3000, 40, 1}};

void ExpectTheKindNamed(const std::vector<NamedKindCase>& cases) {
  for (const NamedKindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Driver d(c.pieces, c.stocks);
    d.settings.LimitedStock = true;
    d.settings.QualityLevel = 2;
    d.cut.GeneticSearch.Threads = 1;
    d.Run();
    ASSERT_NE(d.cut.Results, nullptr);
    d.ExpectSoundResults(false);
    ASSERT_EQ(d.svc.Messages().size(), 1u);
    EXPECT_EQ(d.svc.Messages()[0].text, c.text);
  }
}

// The racks hold one glass and size in two lots that differ in their trims
// (the second typed with wider trims for damaged edges). The pieces fit only
// the clean lot, so it is the one short, or the one the layout on show cuts
// past its count: the message names that lot by its trims, as the stock list
// shows them. A kind with no other lot of its glass and size is named as
// before, by glass and size alone.
TEST(LimitedStock, AKindShortOrOverItsCountIsNamedByItsTrimsBesideAnotherLotOfItsGlassAndSize) {
  const std::string clean = "白玻 3000x2000(修边X1 0 修边Y1 0 修边X2 0 修边Y2 0)";
  const std::string over = std::string(kStockNotFoundText) + "\n" + kStockOverKindsText;
  ExpectTheKindNamed({
      {"short, beside a trimmed lot", kTwoAlone,
       {{"白玻", 3000, 2000, 1}, {"白玻", 3000, 2000, 5, false, 30}}, StockShort(clean)},
      {"short, the trimmed lot listed first", kTwoAlone,
       {{"白玻", 3000, 2000, 5, false, 30}, {"白玻", 3000, 2000, 1}}, StockShort(clean)},
      {"over its count, beside a trimmed lot", kTallAndStrip,
       {{"白玻", 3000, 2000, 2}, {"白玻", 3000, 2000, 5, false, 30}}, over + clean},
      {"short, beside another glass with trims", kTwoAlone,
       {{"白玻", 3000, 2000, 1}, {"绿玻", 3000, 2000, 5, false, 30}}, StockShort("白玻 3000x2000")},
      {"short, beside a trimmed lot of another size", kTwoAlone,
       {{"白玻", 3000, 2000, 1}, {"白玻", 3300, 1800, 5, false, 30}}, StockShort("白玻 3000x2000")},
      {"over its count, alone", kTallAndStrip, {{"白玻", 3000, 2000, 2}}, over + "白玻 3000x2000"},
  });
}

// The racks hold one glass and size in two thicknesses, the other one in a
// lot the pieces do not fit (trimmed for damaged edges). The kind short, or
// cut past its count, is named with its thickness as the store's booking
// names it, so the operator can tell which is meant; with its trims too where
// another lot of its glass, thickness and size differs in them. Beside
// another glass the name stays glass and size.
TEST(LimitedStock, AKindShortOrOverItsCountIsNamedByItsThicknessBesideAnotherThicknessOfItsGlassAndSize) {
  const std::string over = std::string(kStockNotFoundText) + "\n" + kStockOverKindsText;
  ExpectTheKindNamed({
      {"short, beside a trimmed lot of another thickness", kTwoAlone,
       {{"白玻", 3000, 2000, 1, false, 0, 5}, {"白玻", 3000, 2000, 5, false, 30, 6}},
       StockShort("白玻 5mm 3000x2000")},
      {"short, the other thickness listed first", kTwoAlone,
       {{"白玻", 3000, 2000, 5, false, 30, 6}, {"白玻", 3000, 2000, 1, false, 0, 5}},
       StockShort("白玻 5mm 3000x2000")},
      {"over its count, beside a trimmed lot of another thickness", kTallAndStrip,
       {{"白玻", 3000, 2000, 2, false, 0, 5.5}, {"白玻", 3000, 2000, 5, false, 30, 6}},
       over + "白玻 5.5mm 3000x2000"},
      {"short, beside a trimmed lot of its thickness and the other thickness", kTwoAlone,
       {{"白玻", 3000, 2000, 1, false, 0, 5},
        {"白玻", 3000, 2000, 5, false, 30, 5},
        {"白玻", 3000, 2000, 5, false, 30, 6}},
       StockShort("白玻 5mm 3000x2000(修边X1 0 修边Y1 0 修边X2 0 修边Y2 0)")},
      {"short, beside another glass of another thickness", kTwoAlone,
       {{"白玻", 3000, 2000, 1, false, 0, 5}, {"绿玻", 3000, 2000, 5, false, 30, 6}},
       StockShort("白玻 3000x2000")},
  });
}

// The operator's 停止 answered at a progress step of the search (one comes
// after every sheet and after every layout). At the step after its last
// layout nothing was left to do: the run says that the search ended, as a
// run left alone does. At the step before, the last layout's last sheet, the
// layout is dropped where a layout is kept already, and the run says it was
// stopped; where none is kept yet the layout runs to its end, and the search
// with it. The time limit passed at the last layout or one sooner is told
// alike. Orders with no layout to show and with a layout over the stock on
// show; one order laid out (level 1), the search, the search with the size
// tolerances (each order laid out twice) and with ten solutions kept.
TEST(LimitedStock, AStopAfterTheLastLayoutIsToldAsTheEndOfTheSearch) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Stock> stocks;
    bool layoutShown;
  };
  std::vector<Case> cases = {
      {"three pieces, one remainder sheet", {{1000, 700, 3}}, {{"R", 1800, 1200, 1, true}}, false},
  };
  for (const unsigned seed : kNotFoundSeeds) {
    const MadeOrder m = MakeCutOrder(seed, 0);
    cases.push_back({"a tight order, no layout within the stock found", m.pieces, m.stocks, true});
  }
  struct Mode {
    int level;
    bool tolerances, full;
  };
  const Mode modes[] = {{1, false, false}, {2, false, false}, {2, true, false}, {2, false, true}};
  for (const Case& c : cases)
    for (const Mode& mode : modes) {
      SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(mode.level) +
                   (mode.tolerances ? ", tolerances" : "") + (mode.full ? ", full optimisation" : ""));
      auto run = [&](int stopAt, int layoutLimit = 0) {
        auto d = std::make_unique<Driver>(c.pieces, c.stocks);
        d->cut.GeneticSearch.LayoutLimit = layoutLimit;
        d->settings.LimitedStock = true;
        d->settings.QualityLevel = mode.level;
        d->settings.ToleranceOn = mode.tolerances;
        d->order.FullOptimisation = mode.full;
        d->cut.GeneticSearch.Threads = 1;
        d->svc.stopAfterSteps = stopAt;
        d->Run();
        return d;
      };
      const auto whole = run(-1);
      ASSERT_EQ(whole->svc.Messages().size(), 1u);
      const std::string ended = whole->svc.Messages()[0].text;
      ASSERT_EQ(ended.rfind(kStockNotFoundText, 0), 0u) << ended;
      EXPECT_EQ(whole->cut.Results != nullptr, c.layoutShown);
      const int steps = whole->svc.progressSteps;
      ASSERT_GT(steps, 1);
      const auto atTheEnd = run(steps);
      EXPECT_EQ(atTheEnd->svc.progressSteps, steps);
      EXPECT_EQ(atTheEnd->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::Done);
      ASSERT_EQ(atTheEnd->svc.Messages().size(), 1u);
      EXPECT_EQ(atTheEnd->svc.Messages()[0].text, ended);
      // The time limit (a count of layouts standing in for the clock) passed
      // at the search's last layout ends nothing either; one layout sooner,
      // the last is left out and more time might find a layout.
      const int layouts = whole->cut.GeneticSearch.LayoutsDone();
      ASSERT_GE(layouts, 1);
      const auto timedAtTheEnd = run(-1, layouts);
      EXPECT_EQ(timedAtTheEnd->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::Done);
      ASSERT_EQ(timedAtTheEnd->svc.Messages().size(), 1u);
      EXPECT_EQ(timedAtTheEnd->svc.Messages()[0].text, ended);
      if (layouts > 1) {
        const auto timedBefore = run(-1, layouts - 1);
        EXPECT_EQ(timedBefore->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::TimeLimit);
        ASSERT_EQ(timedBefore->svc.Messages().size(), 1u);
        EXPECT_EQ(timedBefore->svc.Messages()[0].text.rfind(kStockSearchTimeUpText, 0), 0u)
            << timedBefore->svc.Messages()[0].text;
      }
      const auto before = run(steps - 1);
      const bool dropped = c.layoutShown && mode.level > 1;
      EXPECT_EQ(before->cut.GeneticSearch.SearchEnd, dropped ? TGA::TSearchEnd::Stopped : TGA::TSearchEnd::Done);
      ASSERT_EQ(before->svc.Messages().size(), 1u);
      if (dropped)
        EXPECT_EQ(before->svc.Messages()[0].text.rfind(kStockSearchStoppedText, 0), 0u)
            << before->svc.Messages()[0].text;
      else
        EXPECT_EQ(before->svc.Messages()[0].text, ended);
    }
}
// 停止 pressed at every progress step of a search that finds no layout within
// the stock, a layout over the stock on show: the run says the search ended
// only where the stop came after its last step, and says it was stopped at
// any step before (a layout stopped half-way, the last one included, is
// dropped).
TEST(LimitedStock, AStopAtAnyStepSaysTheSearchEndedOnlyWhereEveryLayoutRan) {
  for (const unsigned seed : kNotFoundSeeds) {
    const MadeOrder m = MakeCutOrder(seed, 0);
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto run = [&](int stopAt) {
      auto d = std::make_unique<Driver>(m.pieces, m.stocks);
      d->settings.LimitedStock = true;
      d->settings.QualityLevel = 2;
      d->cut.GeneticSearch.Threads = 1;
      d->svc.stopAfterSteps = stopAt;
      d->Run();
      return d;
    };
    const auto whole = run(-1);
    const int steps = whole->svc.progressSteps;
    const int layouts = whole->cut.GeneticSearch.LayoutsDone();
    ASSERT_EQ(whole->svc.Messages().size(), 1u);
    const std::string ended = whole->svc.Messages()[0].text;
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
      SCOPED_TRACE("stopped at step " + std::to_string(stopAt) + " of " + std::to_string(steps));
      const auto d = run(stopAt);
      ASSERT_EQ(d->svc.Messages().size(), 1u);
      const std::string said = d->svc.Messages()[0].text;
      if (stopAt < steps || d->cut.GeneticSearch.LayoutsDone() < layouts) {
        EXPECT_EQ(d->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::Stopped);
        EXPECT_EQ(said.rfind(kStockSearchStoppedText, 0), 0u) << said;
      } else {
        EXPECT_EQ(d->cut.GeneticSearch.SearchEnd, TGA::TSearchEnd::Done);
        EXPECT_EQ(said, ended);
      }
    }
  }
}
}  // namespace
}  // namespace vetrix
