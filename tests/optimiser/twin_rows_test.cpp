#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "RunDriver.h"
#include "common/LayoutChecker.h"
#include "optimiser/Cut_Best.h"
#include "platform/NumberText.h"

// One glass held in several rows of the order's stock: the same sheet bought
// in lots at other prices, or one lot in the remainder store. Every order
// comes with a layout made by hand that the checker accepts and that needs
// the rows of a size together; the run must find a layout within the rows'
// counts, take the cheaper rows first, and come to the same sheets and money
// whatever order the rows are listed in.

namespace vetrix {
namespace {

using testrun::Piece;
using testrun::Stock;

// A row as the tests name it: size, price and store, which tell it apart.
using RowKey = std::tuple<double, double, double, bool>;
RowKey KeyOf(const Stock& s) { return {s.length, s.width, s.price, s.remainder}; }
RowKey KeyOf(const TBPeice& k) { return {k.SheetLength, k.SheetWidth, k.Price, k.FromRemainder}; }
std::string Name(const RowKey& k) {
  return FloatToText(std::get<0>(k)) + "x" + FloatToText(std::get<1>(k)) + " at " + FloatToText(std::get<2>(k)) +
         (std::get<3>(k) ? " (remainder store)" : "");
}

check::Sheet HandSheet(double length, double width, int kind) {
  check::Sheet s;
  s.length = length;
  s.width = width;
  s.kind = kind;
  return s;
}

// An order laid out first by hand: pieces stacked in strips of one kind each
// onto sheets of two sizes, then the sheets of each size split over rows.
struct TwinOrder {
  std::vector<Piece> pieces;
  std::vector<Stock> rows;
  std::vector<check::Sheet> hand;  // kinds are row indices
};

struct Size {
  double length, width;
};
constexpr Size kLarge{6000, 3210}, kSmall{2440, 1830};

// `split(size, sheets)`: the rows (count, price, remainder) the witness's
// sheets of a size are held in, in listed order; their counts add up to the
// sheets the witness uses.
struct RowShare {
  int count;
  double price;
  bool remainder = false;
};
template <class Split>
TwinOrder MakeTwinOrder(unsigned seed, Split split, bool eitherSize = false) {
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
  };
  TwinOrder m;
  std::vector<check::Sheet> sheets[2];
  const Size sizes[2] = {kLarge, kSmall};
  for (int z = 0; z < 2; ++z) {
    const Size& s = sizes[z];
    const int kinds = next(2, 3);
    check::Sheet sheet = HandSheet(s.length, s.width, z);
    double depth = 0;
    int strip = 0;
    // Enough strips for at least three sheets of the large size, two of the small.
    for (int k = 0; k < kinds || sheets[z].size() < static_cast<std::size_t>(z == 0 ? 2 : 1); ++k) {
      // With `eitherSize` the large sheets' pieces fit the small sheets too.
      const double length = z == 0 ? (eitherSize ? next(100, 240) : next(150, 300)) * 10 : next(60, 120) * 10;
      const double width = z == 0 ? (eitherSize ? next(40, 150) : next(60, 160)) * 10 : next(40, 90) * 10;
      const int across = static_cast<int>(s.length / length);
      const int quantity = next(across, 4 * across);
      m.pieces.push_back({length, width, quantity});
      const int piece = static_cast<int>(m.pieces.size()) - 1;
      for (int left = quantity; left > 0;) {
        const int n = std::min(across, left);
        if (depth + width > s.width) {
          sheets[z].push_back(sheet);
          sheet = HandSheet(s.length, s.width, z);
          depth = 0;
          strip = 0;
        }
        sheet.blocks.push_back({strip++, piece, 0, depth, n * length, depth + width, length, width, n});
        depth += width;
        left -= n;
      }
    }
    sheets[z].push_back(sheet);
  }
  // The rows of each size, and the witness's sheets given to them in turn.
  for (int z = 0; z < 2; ++z) {
    const std::vector<RowShare> shares = split(z, static_cast<int>(sheets[z].size()));
    std::size_t at = 0;
    for (const RowShare& r : shares) {
      const int row = static_cast<int>(m.rows.size());
      m.rows.push_back({sizes[z].length, sizes[z].width, r.count, r.price, "F", r.remainder});
      for (int i = 0; i < r.count && at < sheets[z].size(); ++i, ++at) {
        m.hand.push_back(sheets[z][at]);
        m.hand.back().kind = row;
      }
    }
  }
  return m;
}

// The large sheets in two rows (one sheet at 76.75, the others at 95), the
// small ones in two (one at 60, the others at 120.41).
TwinOrder TwoRowsEach(unsigned seed) {
  return MakeTwinOrder(seed, [](int z, int sheets) {
    return z == 0 ? std::vector<RowShare>{{1, 76.75}, {sheets - 1, 95}}
                  : std::vector<RowShare>{{1, 60}, {sheets - 1, 120.41}};
  });
}
// Two rows of each size as above, the pieces of the large sheets fitting the
// small ones too: the search chooses the size of every sheet.
TwinOrder TwoRowsEachEitherSize(unsigned seed) {
  return MakeTwinOrder(
      seed,
      [](int z, int sheets) {
        return z == 0 ? std::vector<RowShare>{{1, 76.75}, {sheets - 1, 95}}
                      : std::vector<RowShare>{{1, 60}, {sheets - 1, 120.41}};
      },
      true);
}
// The large sheets in three rows, one of them a sheet of the remainder store.
TwinOrder ThreeRowsOneInTheStore(unsigned seed) {
  return MakeTwinOrder(seed, [](int z, int sheets) {
    return z == 0 ? std::vector<RowShare>{{1, 95}, {sheets - 2, 76.75}, {1, 50, true}}
                  : std::vector<RowShare>{{sheets, 60}};
  });
}

void ExpectWitnessSound(const TwinOrder& m) {
  std::vector<check::Piece> kinds;
  for (const Piece& p : m.pieces) kinds.push_back({p.length, p.width, true});
  for (const check::Sheet& s : m.hand)
    for (const std::string& f : check::CheckSheet(s, kinds, 0)) ADD_FAILURE() << "hand layout: " << f;
  const auto counts = check::CountPieces(m.hand);
  for (std::size_t i = 0; i < m.pieces.size(); ++i)
    EXPECT_EQ(counts.count(static_cast<int>(i)) ? counts.at(static_cast<int>(i)) : 0, m.pieces[i].quantity);
  std::map<int, int> held;
  for (std::size_t k = 0; k < m.rows.size(); ++k) held[static_cast<int>(k)] = m.rows[k].quantity;
  for (const std::string& f : check::CheckStockCounts(m.hand, held)) ADD_FAILURE() << "hand layout: " << f;
}

// What a run came to: sheets of every row, and the layout sheet by sheet
// (row, copies, area used), as the rows are named whatever their order.
struct Outcome {
  std::map<RowKey, int> used;
  std::vector<std::tuple<RowKey, int, double>> sheets;
  double cost = 0;
  bool operator==(const Outcome&) const = default;
};

// Runs the order on the rows in the given order and checks every kept
// solution (the best alone, or the ten of full optimisation): sound sheets,
// the whole order, no row cut past its count while a row of the same sheet
// has sheets left (and none at all with the limit on), dearer rows only once
// the cheaper ones are used up. What the best solution came to is returned.
struct RunMode {
  bool costMode = false;
  int level = 2;
  bool full = false;
};
Outcome RunAndCheck(const TwinOrder& m, const std::vector<std::size_t>& order, bool limited, int threads,
                    RunMode mode = {}) {
  std::vector<Stock> rows;
  for (std::size_t i : order) rows.push_back(m.rows[i]);
  testrun::Driver d(m.pieces, rows);
  d.settings.LimitedStock = limited;
  d.settings.CostMode = mode.costMode;
  d.settings.QualityLevel = mode.level;
  d.order.FullOptimisation = mode.full;
  d.cut.GeneticSearch.Threads = threads;
  d.Run();
  if (limited) EXPECT_TRUE(d.svc.Messages().empty()) << d.svc.LastMessage();
  if (!d.cut.Results) {
    ADD_FAILURE() << "no layout";
    return {};
  }
  d.ExpectSoundResults();
  // The run's table names the rows as listed, each once.
  std::map<RowKey, int> held;
  for (const Stock& s : rows) held[KeyOf(s)] += s.quantity;
  EXPECT_EQ(d.R.StockTable.size(), rows.size());
  for (const TBPeice& k : d.R.StockTable) EXPECT_EQ(held[KeyOf(k)], k.Quantity) << Name(KeyOf(k));
  Outcome best;
  int number = 0;
  for (const TSolutionLink* s = d.cut.Results; s; s = s->Next, ++number) {
    SCOPED_TRACE("kept solution " + std::to_string(number));
    Outcome out;
    for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
      if (!l->Sheet->Used) continue;
      EXPECT_GE(l->Sheet->StockKind, 0);
      EXPECT_LT(l->Sheet->StockKind, static_cast<int>(d.R.StockTable.size()));
      const TBPeice& row = d.R.StockTable.at(static_cast<std::size_t>(l->Sheet->StockKind));
      EXPECT_EQ(l->Sheet->Price, row.Price) << "the sheet carries its row's price";
      out.sheets.emplace_back(KeyOf(row), l->Sheet->IdenticalSheets, l->Sheet->UsedArea);
      out.used[KeyOf(row)] += l->Sheet->IdenticalSheets;
    }
    std::sort(out.sheets.begin(), out.sheets.end());
    double money = 0;
    for (const auto& [key, n] : out.used) {
      EXPECT_TRUE(held.count(key)) << Name(key) << " is no row of the stock";
      money += n * std::get<0>(key) * std::get<1>(key) * std::get<2>(key) / 1e6;
    }
    EXPECT_NEAR(s->Solution.Cost, money, 1e-6) << "the solution's money is that of the rows its sheets are taken from";
    out.cost = s->Solution.Cost;
    // Rows of one sheet size, cheapest (then the remainder store's) first.
    std::map<std::pair<double, double>, std::vector<RowKey>> twins;
    for (const auto& [key, n] : held) twins[{std::get<0>(key), std::get<1>(key)}].push_back(key);
    for (auto& [size, keys] : twins) {
      std::sort(keys.begin(), keys.end(), [](const RowKey& a, const RowKey& b) {
        return std::get<2>(a) != std::get<2>(b) ? std::get<2>(a) < std::get<2>(b) : std::get<3>(a);
      });
      // Sheets beyond every row's count (the limit off) are cut from the
      // cheapest row that is not in the remainder store, once all are used up.
      const auto plain = std::find_if(keys.begin(), keys.end(), [](const RowKey& k) { return !std::get<3>(k); });
      bool fullSoFar = true;
      for (const RowKey& k : keys) {
        const int n = out.used.count(k) ? out.used.at(k) : 0;
        if (!fullSoFar) EXPECT_EQ(n, 0) << Name(k) << " is used while a cheaper row of its size has sheets left";
        if (n > held[k]) {
          EXPECT_FALSE(limited) << Name(k) << " is cut " << n << " times, it holds " << held[k];
          EXPECT_TRUE(plain != keys.end() && k == *plain) << Name(k) << " is cut past its count " << held[k];
          for (const RowKey& o : keys)
            EXPECT_GE(out.used.count(o) ? out.used.at(o) : 0, held[o])
                << Name(k) << " is cut past its count while " << Name(o) << " has sheets left";
        }
        fullSoFar = fullSoFar && n >= held[k];
      }
    }
    if (number == 0) best = out;
  }
  return best;
}

// Orders of n rows, the rows as listed first and reversed last: every order
// of up to three rows; of more, each turn of the list and of the reversed
// list, so that every row stands in every place and before and after each of
// the others (every order of four or five rows would take minutes under the
// sanitizers).
std::vector<std::vector<std::size_t>> RowOrders(std::size_t n) {
  std::vector<std::size_t> p(n);
  std::iota(p.begin(), p.end(), 0);
  std::vector<std::vector<std::size_t>> all;
  if (n <= 3) {
    do all.push_back(p);
    while (std::next_permutation(p.begin(), p.end()));
    return all;
  }
  for (const bool reversed : {false, true}) {
    std::vector<std::size_t> q = p;
    if (reversed) std::reverse(q.begin(), q.end());
    for (std::size_t i = 0; i < n; ++i) {
      all.push_back(q);
      std::rotate(q.begin(), q.begin() + 1, q.end());
    }
  }
  std::swap(all[n], all.back());
  return all;
}

// A layout within the rows exists (the witness) and is found in each order
// of the rows, with the limit on and off, with the same sheets and money:
// each order laid out by the prepared piece order (level 1), the search of
// level 2 on one thread and on four with the rows as listed and reversed.
TEST(TwinRows, AnOrderThatFitsTheRowsTogetherIsLaidOutWithinThemCheapestFirstInEveryRowOrder) {
  struct Family {
    const char* name;
    TwinOrder (*make)(unsigned);
    unsigned seed;
  };
  const Family families[] = {{"two rows of each size", TwoRowsEach, 3},
                             {"two rows of each size, pieces that fit either size", TwoRowsEachEitherSize, 5},
                             {"three rows of the large size, one in the remainder store", ThreeRowsOneInTheStore, 7}};
  for (const Family& f : families) {
    const TwinOrder m = f.make(f.seed);
    SCOPED_TRACE(std::string(f.name) + ", seed " + std::to_string(f.seed));
    ExpectWitnessSound(m);
    for (const bool limited : {true, false}) {
      SCOPED_TRACE(limited ? "limited stock" : "stock not limited");
      const std::vector<std::vector<std::size_t>> orders = RowOrders(m.rows.size());
      const Outcome first = RunAndCheck(m, orders.front(), limited, 1, {false, 1});
      for (std::size_t i = 1; i < orders.size(); ++i) {
        SCOPED_TRACE("level 1, row order " + std::to_string(i));
        EXPECT_EQ(RunAndCheck(m, orders[i], limited, 1, {false, 1}), first);
      }
      const Outcome searched = RunAndCheck(m, orders.front(), limited, 1);
      for (const int threads : {1, 4}) {
        SCOPED_TRACE("level 2, rows the other way round, threads " + std::to_string(threads));
        EXPECT_EQ(RunAndCheck(m, orders.back(), limited, threads), searched);
      }
    }
  }
}

// One glass from two suppliers at 1250 and 1000 a square metre (and two lots
// whose prices differ in the ninth decimal): whichever row stands last, the
// sheets come from the cheaper, in the ordinary mode and in cost mode, until
// its count runs out.
TEST(TwinRows, OfEqualRowsTheCheaperIsTakenFirstWhereverItStands) {
  const std::vector<Piece> order = {{1600, 1000, 6}, {1100, 700, 9}, {800, 500, 5}};
  struct Case {
    double cheap, dear;
    int cheapHeld;
  };
  const Case cases[] = {{1000, 1250, 100}, {1000, 1250, 2}, {100.000000001, 100.000000002, 100},
                        {100.000000001, 100.000000002, 1}};
  for (const Case& c : cases)
    for (const bool cheapLast : {false, true})
      for (const bool limited : {false, true})
        for (const bool costMode : {false, true})
          for (const int threads : {1, 4}) {
            SCOPED_TRACE("cheaper " + FloatToText(c.cheap) + " holds " + std::to_string(c.cheapHeld) +
                         (cheapLast ? ", listed last" : ", listed first") + (limited ? ", limited" : "") +
                         (costMode ? ", cost mode" : "") + ", threads " + std::to_string(threads));
            TwinOrder m;
            m.pieces = order;
            m.rows = {{3300, 2140, c.cheapHeld, c.cheap}, {3300, 2140, 100, c.dear}};
            RunAndCheck(m, cheapLast ? std::vector<std::size_t>{1, 0} : std::vector<std::size_t>{0, 1}, limited,
                        threads, {costMode});
          }
}

// Every sheet of a size cut alike: the large sheets three times with one
// grid of a piece, the small ones twice with another; each size held in two
// rows, one sheet at the lower price and the rest at the higher. Laid out with
// the rows apart, the three large sheets came to one row holding two while
// its twin stayed unused, and the run ended finding no layout within the stock.
TwinOrder IdenticalSheetsOverTwinRows(Size a, int aAcross, int aDeep, Size b, int bAcross, int bDeep) {
  TwinOrder m;
  m.pieces = {{a.length, a.width, 3 * aAcross * aDeep}, {b.length, b.width, 2 * bAcross * bDeep}};
  m.rows = {{kLarge.length, kLarge.width, 1, 76.75}, {kLarge.length, kLarge.width, 2, 95},
            {kSmall.length, kSmall.width, 1, 60}, {kSmall.length, kSmall.width, 1, 120.41}};
  auto grid = [](Size sheet, int kind, int piece, Size p, int across, int deep) {
    check::Sheet s = HandSheet(sheet.length, sheet.width, kind);
    for (int r = 0; r < deep; ++r)
      s.blocks.push_back({r, piece, 0, r * p.width, across * p.length, (r + 1) * p.width, p.length, p.width, across});
    return s;
  };
  for (const int row : {0, 1, 1}) m.hand.push_back(grid(kLarge, row, 0, a, aAcross, aDeep));
  for (const int row : {2, 3}) m.hand.push_back(grid(kSmall, row, 1, b, bAcross, bDeep));
  return m;
}

TEST(TwinRows, SheetsCutAlikeSplitOverTwinRowsAreLaidOutWithinThemInEveryRowOrder) {
  struct Case {
    Size a;
    int aAcross, aDeep;
    Size b;
    int bAcross, bDeep;
  };
  const Case cases[] = {{{2000, 1320}, 3, 2, {1220, 770}, 2, 2}, {{1790, 1590}, 3, 2, {2410, 890}, 1, 2}};
  for (const Case& c : cases) {
    const TwinOrder m = IdenticalSheetsOverTwinRows(c.a, c.aAcross, c.aDeep, c.b, c.bAcross, c.bDeep);
    SCOPED_TRACE("pieces " + FloatToText(c.a.length) + "x" + FloatToText(c.a.width) + " and " +
                 FloatToText(c.b.length) + "x" + FloatToText(c.b.width));
    ExpectWitnessSound(m);
    for (const bool limited : {true, false}) {
      SCOPED_TRACE(limited ? "limited stock" : "stock not limited");
      const std::vector<std::vector<std::size_t>> orders = RowOrders(m.rows.size());
      const Outcome first = RunAndCheck(m, orders.front(), limited, 1);
      // The witness's sheets: three large and two small, the cheaper rows full.
      EXPECT_EQ(first.used, (std::map<RowKey, int>{{KeyOf(m.rows[0]), 1},
                                                   {KeyOf(m.rows[1]), 2},
                                                   {KeyOf(m.rows[2]), 1},
                                                   {KeyOf(m.rows[3]), 1}}));
      for (std::size_t i = 0; i < orders.size(); ++i)
        for (const int threads : {1, 4}) {
          if (i == 0 && threads == 1) continue;
          SCOPED_TRACE("row order " + std::to_string(i) + ", threads " + std::to_string(threads));
          EXPECT_EQ(RunAndCheck(m, orders[i], limited, threads), first);
        }
    }
  }
}

// Sheets cut alike whose group runs over three rows of a glass (a sheet at
// 1000, a sheet at 1150, the rest at 1250): the group is split into one group
// a row, each holding its own share, never a sheet more than the layout cut.
TEST(TwinRows, SheetsCutAlikeOverThreeRowsAreSplitOnceARow) {
  TwinOrder m;
  m.pieces = {{1600, 1000, 16}};
  m.rows = {{3300, 2140, 1, 1000}, {3300, 2140, 1, 1150}, {3300, 2140, 100, 1250}};
  for (const bool limited : {true, false})
    for (const RunMode mode : {RunMode{false, 1}, RunMode{false, 2}}) {
      SCOPED_TRACE(std::string(limited ? "limited stock" : "stock not limited") + ", level " +
                   std::to_string(mode.level));
      const std::vector<std::vector<std::size_t>> orders = RowOrders(m.rows.size());
      const Outcome first = RunAndCheck(m, orders.front(), limited, 1, mode);
      EXPECT_EQ(first.used, (std::map<RowKey, int>{
                                {KeyOf(m.rows[0]), 1}, {KeyOf(m.rows[1]), 1}, {KeyOf(m.rows[2]), 2}}));
      for (std::size_t i = 1; i < orders.size(); ++i) {
        SCOPED_TRACE("row order " + std::to_string(i));
        EXPECT_EQ(RunAndCheck(m, orders[i], limited, 1, mode), first);
      }
    }
}

// Asked for the cheapest plan (材料总金额) or for the ten best (全优化), the
// run still takes one glass in several rows as one stock: every kept
// solution within the rows, the cheaper rows first, the best the same in
// either order of the rows.
TEST(TwinRows, CostModeAndFullOptimisationTakeTheRowsOfAGlassAsOneStock) {
  struct Family {
    const char* name;
    TwinOrder m;
  };
  const Family families[] = {
      {"two rows of each size", TwoRowsEach(3)},
      {"three rows of the large size, one in the remainder store", ThreeRowsOneInTheStore(7)},
      {"sheets cut alike", IdenticalSheetsOverTwinRows({2000, 1320}, 3, 2, {1220, 770}, 2, 2)}};
  const RunMode modes[] = {{true, 2, false}, {false, 2, true}, {true, 2, true}};
  for (const Family& f : families)
    for (const RunMode& mode : modes)
      for (const bool limited : {true, false}) {
        SCOPED_TRACE(std::string(f.name) + (mode.costMode ? ", cost mode" : "") +
                     (mode.full ? ", full optimisation" : "") + (limited ? ", limited stock" : ""));
        const std::vector<std::vector<std::size_t>> orders = RowOrders(f.m.rows.size());
        const Outcome first = RunAndCheck(f.m, orders.front(), limited, 1, mode);
        EXPECT_EQ(RunAndCheck(f.m, orders.back(), limited, 4, mode), first);
      }
}

// One glass and sheet in two lots, the second with damaged edges typed as
// wider trims all round: rows of their own to the search. Every sheet of the
// witness is cut within the wider trims, so it could stand on either row;
// the stock holds exactly the sheets the witness cuts.
constexpr Size kLot{4200, 1600};
TwinOrder TrimmedLots(unsigned seed, double wide) {
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
  };
  TwinOrder m;
  const int sheets = next(3, 5);
  const int clean = next(1, sheets - 1);
  m.rows = {{kLot.length, kLot.width, clean, 100, "白玻", false, 0},
            {kLot.length, kLot.width, sheets - clean, 100, "白玻", false, wide}};
  // Four lengths and three widths of piece, strips of one width across the sheet.
  std::vector<double> lengths, widths;
  const int nl = 4, nw = 3;
  for (int i = 0; i < nl; ++i) lengths.push_back(next(100, 210) * 10.0);
  for (int i = 0; i < nw; ++i) widths.push_back(next(40, 150) * 10.0);
  std::map<std::pair<double, double>, int> kindOf;
  const double usableLength = kLot.length - 2 * wide, usableWidth = kLot.width - 2 * wide;
  for (int n = 0; n < sheets; ++n) {
    const int row = n < clean ? 0 : 1;
    const double at = m.rows[static_cast<std::size_t>(row)].trim;
    check::Sheet sheet = HandSheet(kLot.length, kLot.width, row);
    sheet.tx1 = sheet.ty1 = sheet.tx2 = sheet.ty2 = at;
    int strip = 0;
    for (double y = 0;; ++strip) {
      // A random width while it fits, then the widest that still does.
      double w = widths[static_cast<std::size_t>(next(0, nw - 1))];
      if (y + w > usableWidth) {
        w = 0;
        for (double c : widths) if (y + c <= usableWidth) w = std::max(w, c);
        if (w == 0) break;
      }
      for (double x = 0;;) {
        double l = lengths[static_cast<std::size_t>(next(0, nl - 1))];
        if (x + l > usableLength) {
          l = 0;
          for (double c : lengths) if (x + c <= usableLength) l = std::max(l, c);
          if (l == 0) break;
        }
        const auto [it, added] = kindOf.insert({{l, w}, static_cast<int>(m.pieces.size())});
        if (added) m.pieces.push_back({l, w, 0});
        m.pieces[static_cast<std::size_t>(it->second)].quantity += 1;
        sheet.blocks.push_back({strip, it->second, at + x, at + y, at + x + l, at + y + w, l, w, 1});
        x += l;
      }
      y += w;
    }
    m.hand.push_back(sheet);
  }
  return m;
}

// The sheet moved onto another row of its glass and size: its cut where that
// row's trims put it, as the checker sees it.
check::Sheet OnRow(check::Sheet s, const TBPeice& row) {
  const double dx = row.Tx1 - s.tx1, dy = row.Ty1 - s.ty1;
  for (check::Block& b : s.blocks) {
    b.x1 += dx;
    b.x2 += dx;
    b.y1 += dy;
    b.y2 += dy;
  }
  s.tx1 = row.Tx1;
  s.ty1 = row.Ty1;
  s.tx2 = row.Tx2;
  s.ty2 = row.Ty2;
  return s;
}

// Two lots of one glass and size that differ only in their trims, the stock
// tight: a sheet cut past its row's count whose cut fits the other row
// within that row's trims, while that row has sheets left, is booked there.
// Each order is laid out within the two rows in either order of the rows, on
// one thread and on four; were it not, no sheet past its row's count on the
// layout shown may be one the other row could take (seeds 5 and 8 piled every
// sheet onto one row, the other unused).
TEST(TwinRows, ASheetPastItsRowsCountGoesToTheOtherLotOfItsGlassWhereItsCutFitsThatLotsTrims) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    const TwinOrder m = TrimmedLots(seed, 30);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectWitnessSound(m);
    for (const std::vector<std::size_t>& order : RowOrders(m.rows.size()))
      for (const int threads : {1, 4}) {
        if (threads > 1 && order.front() != 0) continue;
        SCOPED_TRACE(std::string(order.front() == 0 ? "clean lot listed first" : "trimmed lot listed first") +
                     ", threads " + std::to_string(threads));
        std::vector<Stock> rows;
        for (std::size_t i : order) rows.push_back(m.rows[i]);
        testrun::Driver d(m.pieces, rows);
        d.settings.LimitedStock = true;
        d.settings.QualityLevel = 2;
        d.cut.GeneticSearch.Threads = threads;
        d.Run();
        ASSERT_NE(d.cut.Results, nullptr);
        d.ExpectSoundResults();
        EXPECT_FALSE(StockCannotHoldOrder(d.R));
        EXPECT_TRUE(d.svc.Messages().empty()) << d.svc.LastMessage();
        std::vector<check::Sheet> sheets;
        for (TBigpeiceLink* l = d.cut.Results->Solution.Sheets; l; l = l->Next)
          if (l->Sheet->Used) sheets.push_back(check::FromRecord(*l->Sheet));
        const std::map<int, int> held = check::StockHeldOf(d.R, true);
        for (const std::string& f : check::CheckStockCounts(sheets, held)) ADD_FAILURE() << f;
        std::map<int, int> used = check::CountSheets(sheets);
        for (const check::Sheet& s : sheets) {
          if (used[s.kind] <= held.at(s.kind)) continue;
          for (const auto& [other, count] : held)
            if (other != s.kind && used[other] < count)
              EXPECT_FALSE(check::CheckSheet(OnRow(s, d.R.StockTable.at(static_cast<std::size_t>(other))),
                                             check::PiecesOf(d.R), d.cut.BreakDistance)
                               .empty())
                  << "a sheet of row " << s.kind << ", cut " << used[s.kind] << " times of " << held.at(s.kind)
                  << ", fits row " << other << ", " << used[other] << " of " << count << " used";
        }
      }
  }
}

// One glass and sheet in three lots typed with trims of 0, 20 and 40 all
// round, and a witness of one piece a sheet: each piece on the lot the
// witness gives it, laid at that lot's trims. A piece longer than the
// usable length of the wider-trimmed lots fits only the narrower ones.
struct NestedLotOrder {
  const char* name;
  std::vector<int> held;  // sheets of the lots of trims 0, 20, 40
  struct Sheet {
    double length, width;
    int lot;
  };
  std::vector<Sheet> sheets;
};
TwinOrder NestedLots(const NestedLotOrder& o) {
  TwinOrder m;
  const double trims[3] = {0, 20, 40};
  for (int r = 0; r < 3; ++r)
    m.rows.push_back({kLot.length, kLot.width, o.held[static_cast<std::size_t>(r)], 100, "白玻", false, trims[r]});
  std::map<std::pair<double, double>, int> kindOf;
  for (const NestedLotOrder::Sheet& h : o.sheets) {
    const auto [it, added] = kindOf.insert({{h.length, h.width}, static_cast<int>(m.pieces.size())});
    if (added) m.pieces.push_back({h.length, h.width, 0});
    m.pieces[static_cast<std::size_t>(it->second)].quantity += 1;
    check::Sheet sheet = HandSheet(kLot.length, kLot.width, h.lot);
    const double at = trims[h.lot];
    sheet.tx1 = sheet.ty1 = sheet.tx2 = sheet.ty2 = at;
    sheet.blocks.push_back({0, it->second, at, at, at + h.length, at + h.width, h.length, h.width, 1});
    m.hand.push_back(sheet);
  }
  return m;
}

// Three lots of one glass and size that differ only in their trims, the
// stock tight, and the layout of a run as a search may show it: a piece that
// fits only the clean lot and a narrower one that fits the clean and the
// middle lots on the clean lot, and a piece that fits every lot on the
// middle one. No
// sheet can go on its own to a lot with sheets left; the layout is within
// the stock once the middle lot's sheet goes to the widest-trimmed lot and
// the narrow piece's sheet from the clean lot to the middle one, and that is
// the booking, in every order of the rows and whether the run had one thread
// or four. Once with one sheet of each, once with groups of two alike.
TEST(TwinRows, SheetsPastTheirLotsCountAreBookedAlongAChainOfLotsTheirCutsFit) {
  for (const int copies : {1, 2}) {
    SCOPED_TRACE(std::to_string(copies) + " of each sheet");
    NestedLotOrder o{"", {copies, copies, copies}, {}};
    for (int c = 0; c < copies; ++c)
      o.sheets.insert(o.sheets.end(), {{4180, 1500, 0}, {4150, 850, 1}, {4100, 1400, 2}});
    const TwinOrder m = NestedLots(o);
    ExpectWitnessSound(m);
    for (const std::vector<std::size_t>& order : RowOrders(m.rows.size()))
      for (const int threads : {1, 4}) {
        std::string listed;
        for (std::size_t i : order) listed += std::to_string(i);
        SCOPED_TRACE("rows listed " + listed + ", threads " + std::to_string(threads));
        std::vector<Stock> rows;
        for (std::size_t i : order) rows.push_back(m.rows[i]);
        testrun::Driver d(m.pieces, rows);
        d.settings.LimitedStock = true;
        d.cut.GeneticSearch.Threads = threads;
        d.Run();
        ASSERT_NE(d.cut.Results, nullptr);
        auto lotOf = [&d](double trim) {
          for (int k = 0; k <= d.R.StockLast; ++k)
            if (d.R.StockTable[static_cast<std::size_t>(k)].Tx1 == trim) return k;
          return -1;
        };
        // The piece a sheet holds, told by its width.
        auto pieceWidth = [](const TBigpeice& S) {
          const check::Block b = check::FromRecord(S).blocks.at(0);
          return std::min(b.x2 - b.x1, b.y2 - b.y1);
        };
        const std::map<double, double> shownOn = {{1500, 0}, {850, 0}, {1400, 20}};
        const std::map<double, double> bookedOn = {{1500, 0}, {850, 20}, {1400, 40}};
        TBigpeiceLink* sheets = d.cut.Results->Solution.Sheets;
        for (TBigpeiceLink* l = sheets; l; l = l->Next) {
          Bigpeice_Compute(d.R, *l->Sheet);
          l->Sheet->StockKind = l->Sheet->BestKind = lotOf(shownOn.at(pieceWidth(*l->Sheet)));
        }
        Bigpeice_BookOverrunOnOtherTrims(d.R, sheets);
        std::vector<check::Sheet> laid;
        for (TBigpeiceLink* l = sheets; l; l = l->Next) {
          Bigpeice_Compute(d.R, *l->Sheet);
          laid.push_back(check::FromRecord(*l->Sheet));
          for (const std::string& f : check::CheckSheet(laid.back(), check::PiecesOf(d.R), d.cut.BreakDistance))
            ADD_FAILURE() << f;
          const double width = pieceWidth(*l->Sheet);
          EXPECT_EQ(l->Sheet->StockKind, lotOf(bookedOn.at(width))) << "the piece " << width << " wide";
        }
        const auto counts = check::CountPieces(laid);
        for (int i = 0; i <= d.R.RunLast; ++i)
          EXPECT_EQ(counts.count(i) ? counts.at(i) : 0, d.R.PeiceTable[static_cast<std::size_t>(i)].Quantity);
        for (const std::string& f : check::CheckStockCounts(laid, check::StockHeldOf(d.R, true))) ADD_FAILURE() << f;
      }
  }
}

// The lots differ at once in trims, price and store, and the clean lot is
// held in two rows at other prices: the trimmed lot, cheaper and in the
// remainder store, still takes the sheets whose cut fits its trims, in every
// order of the three rows and on one thread and on four.
TEST(TwinRows, LotsDifferingInTrimsPriceAndStoreAtOnceAreFoundWithinTheStock) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    TwinOrder m = TrimmedLots(seed, 30);
    SCOPED_TRACE("seed " + std::to_string(seed));
    if (m.rows[0].quantity < 2) continue;
    // The clean lot split over two rows, the dearer holding one sheet.
    Stock dear = m.rows[0];
    dear.quantity = 1;
    dear.price = 120;
    m.rows[0].quantity -= 1;
    m.rows[1].price = 80;
    m.rows[1].remainder = true;
    m.rows.push_back(dear);
    int cleanLeft = m.rows[0].quantity;
    for (check::Sheet& h : m.hand)
      if (h.kind == 0 && cleanLeft-- <= 0) h.kind = 2;
    ExpectWitnessSound(m);
    const std::vector<std::vector<std::size_t>> orders = RowOrders(m.rows.size());
    for (std::size_t o = 0; o < orders.size(); ++o)
      for (const int threads : {1, 4}) {
        if (threads > 1 && o % 2 != 0) continue;
        std::string listed;
        for (std::size_t i : orders[o]) listed += std::to_string(i);
        SCOPED_TRACE("rows listed " + listed + ", threads " + std::to_string(threads));
        std::vector<Stock> rows;
        for (std::size_t i : orders[o]) rows.push_back(m.rows[i]);
        testrun::Driver d(m.pieces, rows);
        d.settings.LimitedStock = true;
        d.settings.QualityLevel = 2;
        d.cut.GeneticSearch.Threads = threads;
        d.Run();
        ASSERT_NE(d.cut.Results, nullptr);
        d.ExpectSoundResults();
        EXPECT_TRUE(d.svc.Messages().empty()) << d.svc.LastMessage();
        std::vector<check::Sheet> sheets;
        for (TBigpeiceLink* l = d.cut.Results->Solution.Sheets; l; l = l->Next)
          if (l->Sheet->Used) sheets.push_back(check::FromRecord(*l->Sheet));
        for (const std::string& f : check::CheckStockCounts(sheets, check::StockHeldOf(d.R, true))) ADD_FAILURE() << f;
      }
  }
}

// Rows that differ in their trims or size are kinds of their own. Asked for
// the cheapest plan, the run lays the order on the cheaper row where the
// layout fits it as well, wherever the rows stand; a glass in two rows costs
// the dearer row's price once the cheaper row is used up, with the limit on
// or off, also for sheets cut alike that would run on past the cheaper row.
TEST(TwinRows, CostModeTakesTheCheaperOfTwoNearlyEqualSheetsWhereTheLayoutFitsIt) {
  // Four pieces of 1600 x 1000 a sheet, whichever sheet: four sheets.
  const std::vector<Piece> order = {{1600, 1000, 12}, {1000, 700, 4}};
  Stock trimmed{3300, 2140, 100, 1000};
  trimmed.trim = 10;
  Stock trimmedAt1100 = trimmed;
  trimmedAt1100.price = 1100;
  const Stock dear{3300, 2140, 100, 1250};
  struct Case {
    const char* name;
    std::vector<Stock> rows;
    bool limitedOnly;
    std::map<double, int> sheetsAt;  // by price
  };
  const Case cases[] = {
      {"cheaper with edge trims", {trimmed, dear}, false, {{1000, 4}}},
      {"cheaper 10 mm shorter", {{3290, 2140, 100, 1000}, dear}, false, {{1000, 4}}},
      {"with edge trims at 1100 beside one glass at 1000 (two sheets) and 1250",
       {{3300, 2140, 2, 1000}, dear, trimmedAt1100},
       false,
       {{1000, 2}, {1100, 2}}},
      {"with edge trims at 1100 beside one glass at 1000, 1150 (a sheet each) and 1250",
       {{3300, 2140, 1, 1000}, {3300, 2140, 1, 1150}, dear, trimmedAt1100},
       false,
       {{1000, 1}, {1100, 3}}}};
  for (const Case& c : cases)
    for (const std::vector<std::size_t>& order_ : RowOrders(c.rows.size()))
      for (const bool limited : {false, true}) {
        if (c.limitedOnly && !limited) continue;
        std::vector<Stock> rows;
        std::string listed;
        for (std::size_t i : order_) {
          rows.push_back(c.rows[i]);
          listed += " " + FloatToText(c.rows[i].price);
        }
        SCOPED_TRACE(std::string(c.name) + ", rows at" + listed + (limited ? ", limited" : ""));
        testrun::Driver d(order, rows);
        d.settings.CostMode = true;
        d.settings.LimitedStock = limited;
        d.Run();
        ASSERT_NE(d.cut.Results, nullptr);
        d.ExpectSoundResults();
        std::map<double, int> sheetsAt;
        for (TBigpeiceLink* l = d.cut.Results->Solution.Sheets; l; l = l->Next)
          if (l->Sheet->Used)
            sheetsAt[d.R.StockTable.at(static_cast<std::size_t>(l->Sheet->StockKind)).Price] +=
                l->Sheet->IdenticalSheets;
        EXPECT_EQ(sheetsAt, c.sheetsAt);
      }
}

// The cheaper row of a glass holds no sheets: it gives none, wherever it
// stands, and the sheets beyond the counts (the limit off) are paid as the
// row that holds them asks, the same in every order of the rows.
TEST(TwinRows, ACheaperRowOfNoSheetsGivesNoneWhereverItStands) {
  const std::vector<Piece> order = {{1600, 1000, 6}, {1100, 700, 9}, {800, 500, 5}};
  const std::vector<Stock> stock = {{3300, 2140, 0, 1000}, {3300, 2140, 2, 1250}, {2440, 1830, 100, 1100}};
  for (const bool limited : {false, true})
    for (const bool costMode : {false, true}) {
      SCOPED_TRACE(std::string(limited ? "limited" : "not limited") + (costMode ? ", cost mode" : ""));
      std::vector<std::tuple<double, int, double>> first;
      for (const std::vector<std::size_t>& rowOrder : RowOrders(stock.size())) {
        std::vector<Stock> rows;
        for (std::size_t i : rowOrder) rows.push_back(stock[i]);
        testrun::Driver d(order, rows);
        d.settings.LimitedStock = limited;
        d.settings.CostMode = costMode;
        d.Run();
        ASSERT_NE(d.cut.Results, nullptr);
        d.ExpectSoundResults();
        if (limited) EXPECT_TRUE(d.svc.Messages().empty()) << d.svc.LastMessage();
        // Sheets by price and size, and the money.
        std::map<std::pair<double, double>, int> used;
        for (TBigpeiceLink* l = d.cut.Results->Solution.Sheets; l; l = l->Next)
          if (l->Sheet->Used) {
            const TBPeice& k = d.R.StockTable.at(static_cast<std::size_t>(l->Sheet->StockKind));
            used[{k.Price, k.SheetLength}] += l->Sheet->IdenticalSheets;
          }
        EXPECT_EQ(used.count({1000, 3300}), 0u) << "a sheet is taken from the row that holds none";
        std::vector<std::tuple<double, int, double>> outcome;
        for (const auto& [key, n] : used) outcome.emplace_back(key.first, n, key.second);
        outcome.emplace_back(-1, 0, d.cut.Results->Solution.Cost);
        if (first.empty()) first = outcome;
        else EXPECT_EQ(outcome, first);
      }
    }
}

}  // namespace
}  // namespace vetrix
