// A simulated plant day at the stores: two programs on one shared store run an
// order, show its other solution, save and 另存为 the result, save the work
// sheet under another name, copy result files, open them, book the stock
// (材料仓库减数) and store the offcuts (余料入库), alone and both at the same
// moment, and are killed in the middle of a booking. After every step the
// store must equal its first counts minus what the register says was taken
// (its row of the glass in another thickness untouched), and a cutting is
// booked (or its offcuts stored) a second time only when the operator was
// asked about the first and said yes. Now and then a third
// program runs a limited-stock order on lots of one glass with other trims,
// beside other glasses and thicknesses, by utilisation or in cost mode: no
// kept solution cuts a row past its count unless the stock is said to be
// short, that is said only where the layout's sheets cannot be booked within
// the rows, and the rows of one lot give their sheets cheaper first.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "common/SimulatedDay.h"
#include "common/TempFolder.h"
#include "orderdata/BookingRegister.h"
#include "orderdata/Tables.h"
#include "orderdata/Use_Module.h"
#include "platform/Database.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "results/Result_File.h"
#include "results/ResultRun.h"
#include "results/Stock_Deduction.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

constexpr int kFirstSheets = 100000;  // the stock store's row at the start
// The store also holds the glass and sheet in another thickness (6 mm) at the
// same price, listed first; no order here offers it, so no booking takes it.
constexpr int kOtherThicknessSheets = 500;

// What the operator answers: the general question of a booking always yes;
// any question about an earlier booking or storing yes only when `again`.
// `during` runs once, inside the first question (the other program acting
// while this one's question is open).
class OperatorAnswers : public FakeServices {
 public:
  bool Question(std::string_view title, std::string_view text,
                TDefaultAnswer byDefault = TDefaultAnswer::Yes) override {
    FakeServices::Question(title, text, byDefault);
    const bool general = text == kDeductQuestion;
    // What the register held when the question was put: what it can name.
    const std::int64_t seen = !general && rows ? rows() : -1;
    if (!general || !duringAtAnEarlierOne) Hook();
    if (general) return true;
    asked.push_back(std::string(text));
    bool answer = again;
    if (!script.empty()) {
      answer = script.front();
      script.pop_front();
    }
    if (answer) rowsAtYes = seen;
    return answer;
  }
  int QuestionYesNoCancel(std::string_view title, std::string_view text,
                          TDefaultAnswer byDefault = TDefaultAnswer::Yes) override {
    FakeServices::QuestionYesNoCancel(title, text, byDefault);
    Hook();
    asked.push_back(std::string(text));
    return again ? 0 : -1;  // "no": ask about the whole; cancel
  }
  void Hook() {
    if (!during) return;
    auto f = std::move(during);
    during = nullptr;
    f();
  }
  bool again = false;
  std::vector<std::string> asked;  // every question but the general one
  std::deque<bool> script;         // answers to those questions before `again` holds
  std::function<void()> during;
  bool duringAtAnEarlierOne = false;  // `during` waits for a question about an earlier booking
  std::function<std::int64_t()> rows;  // the register's rows of the command's kind
  std::int64_t rowsAtYes = -1;         // the rows there when the last question answered yes was put
};

// Orders of the same name: A, B with other pieces (other content), A again
// with its pieces not to be turned (the input window's turning setting
// changed: another layout of the same cutting), and A with its rows the other
// way round and its sheets at another price and count in the work sheet.
// And A with its first row entered as two rows of half the count, and A with
// its sheets in two rows of one kind (two deliveries at other prices).
// One row of the order's stock of the sheet 1000 x 700 (the glass the store holds).
struct SheetRow {
  double price;
  int count;
  bool remainder = false;  // a sheet from the remainder store
};
// And A laid out by the search on its sheet held in three rows (three lots at
// other prices), and C: A's pieces with one lot of the sheet in the remainder
// store (another stock kind as entered: another cutting), and D: pieces cut
// alike on more sheets than the two cheaper of three lots hold; their rows
// are listed in an order the day draws.
struct OrderContent {
  std::vector<testresult::Line> lines;
  bool turn = true;  // the pieces may be turned
  int cutting = 0;   // the cutting it is: A (0), B (1), C (2) or D (3)
  int sheets = 100;  // the stock row's count and price
  double price = 100;
  std::vector<testresult::Line> entered = {};  // the rows as entered, when not `lines`
  bool twoDeliveries = false;  // a second stock row of the same kind
  std::vector<SheetRow> rows = {};  // rows of one sheet laid out by the search, when any
};
const OrderContent kOrders[] = {
    {{{400, 300, 24}, {700, 500, 2}}},
    {{{400, 300, 20}, {700, 500, 2}}, true, 1},
    {{{400, 300, 24}, {700, 500, 2}}, false, 0},
    {{{700, 500, 2}, {400, 300, 24}}, true, 0, 40, 125},
    {{{400, 300, 24}, {700, 500, 2}}, true, 0, 100, 100, {{400, 300, 12}, {700, 500, 2}, {400, 300, 12}}},
    {{{400, 300, 24}, {700, 500, 2}}, true, 0, 3, 100, {}, true},
    {{{400, 300, 24}, {700, 500, 2}}, true, 0, 0, 0, {}, false, {{100, 4}, {90, 3}, {120, 100}}},
    {{{400, 300, 24}, {700, 500, 2}}, true, 2, 0, 0, {}, false, {{100, 100}, {90, 2}, {50, 1, true}}},
    {{{480, 340, 36}}, true, 3, 0, 0, {}, false, {{100, 2}, {90, 1}, {120, 100}}},
};
const char* const kContentNotes[] = {"", "", " (pieces not turned)",
                                     " (rows the other way round, sheets at another price and count)",
                                     " (its first row entered as two rows)",
                                     " (its sheets in two rows of one kind at other prices)",
                                     " (laid out by the search on three lots of its sheet: 4 at 100, 3 at 90, 100 at 120)",
                                     " (laid out by the search on 100 sheets at 100, 2 at 90 and 1 at 50 from the "
                                     "remainder store)",
                                     " (36 pieces, four a sheet cut alike, laid out by the search on three lots of "
                                     "its sheet: 2 at 100, 1 at 90, 100 at 120)"};
constexpr int kContents = static_cast<int>(std::size(kOrders));
const char* const kOrderNames[] = {"订单A", "订单A(返单)"};
const char* const kSheetNames[] = {"订单A.wst", "订单A_改.wst", "备份/订单A.wst"};

enum class Kind {
  Run,          // run the work sheet (content, name) on a day
  ShowOther,    // show the other solution
  SaveResult,   // 保存 the result
  SaveResultAs, // 另存为 the result in the same folder
  CopyResult,   // copy a result file in the file manager
  Open,         // 打开 a result file
  Book,         // 材料仓库减数
  Store,        // 余料入库
  BookRace,     // both programs book at once
  StoreRace,    // both programs store the offcuts at once
  KillBook,     // the program dies in the middle of a booking
  KillStore,    // ... of storing the offcuts
  Restart,      // the program is closed and started again
};

struct Action {
  Kind kind = Kind::Run;
  int program = 0;  // 0 or 1
  int content = 0;  // for Run: which order
  int sheet = 0;    // for Run: which work sheet name
  int file = 0;     // for Open / CopyResult: which result file (modulo those there)
  bool again = false;  // the operator's answer about an earlier booking
  int kill = 0;     // for kills: where it dies
  int name = 0;     // for Run: the order's name (kOrderNames)
  int rowOrder = 0; // for Run: the order its sheet rows are listed in (a permutation's number)
  // Besides the action, a third program at the cutting office runs a
  // limited-stock order on lots drawn from this seed (-1: none). It is drawn
  // aside from the day's own draws, so the days drawn before keep their steps.
  std::int64_t lots = -1;
};

// ---------------------------------------------------------------------------
// The lot run: one glass (F, 5 mm) of sheets 4200 x 1600 held in three lots
// whose trims differ (0, 20, 40), now and then a fourth (10), the clean lot
// in two rows at other prices, beside the same sheet in another thickness
// (in the trims of one of the lots) and another glass, at drawn prices. The
// pieces are drawn as a layout of them is cut: sheets of each row filled
// with strips of drawn pieces within its trims, and each row holds the
// sheets that layout cuts of it, so a layout within the stock exists and no
// row has a sheet to spare.

struct LotRow {
  std::string type;
  double thickness, trim;
  int count;
  double price;
};
struct LotRun {
  std::vector<LotRow> rows;  // as listed
  std::vector<testresult::Line> pieces;
  bool costMode = false;
};

// Strips across a sheet of one lot: a drawn width while it fits, pieces of
// drawn lengths along it while they fit, then the largest that still do.
void FillLotSheet(std::mt19937_64& rng, double trim, const std::vector<double>& lengths,
                  const std::vector<double>& widths, std::map<std::pair<double, double>, int>& pieces) {
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto largest = [](const std::vector<double>& sizes, double room) {
    double best = 0;
    for (const double c : sizes)
      if (c <= room) best = std::max(best, c);
    return best;
  };
  const double usableLength = 4200 - 2 * trim, usableWidth = 1600 - 2 * trim;
  for (double y = 0;;) {
    double w = widths[pick(widths.size())];
    if (y + w > usableWidth) w = largest(widths, usableWidth - y);
    if (w == 0) return;
    for (double x = 0;;) {
      double l = lengths[pick(lengths.size())];
      if (x + l > usableLength) l = largest(lengths, usableLength - x);
      if (l == 0) break;
      ++pieces[{l, w}];
      x += l;
    }
    y += w;
  }
}

LotRun DrawLotRun(std::int64_t seed) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(seed));
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
  const double prices[] = {80, 90, 100, 120};
  std::vector<double> lengths, widths;
  for (int i = 0; i < 4; ++i) lengths.push_back((100 + pick(111)) * 10.0);
  for (int i = 0; i < 3; ++i) widths.push_back((40 + pick(111)) * 10.0);
  const double trims[3] = {0, 20, 40};
  int on[3] = {0, 0, 0};
  std::map<std::pair<double, double>, int> pieces;
  // Half the time a row's sheets are all cut alike: groups of sheets.
  auto cut = [&](double trim, int sheets) {
    if (pick(2) == 0 && sheets > 0) {
      std::map<std::pair<double, double>, int> one;
      FillLotSheet(rng, trim, lengths, widths, one);
      for (const auto& [size, count] : one) pieces[size] += count * sheets;
      return;
    }
    for (int n = 0; n < sheets; ++n) FillLotSheet(rng, trim, lengths, widths, pieces);
  };
  for (int lot = 0; lot < 3; ++lot) {
    on[lot] = pick(5);
    cut(trims[lot], on[lot]);
  }
  if (pieces.empty()) {
    FillLotSheet(rng, 0, lengths, widths, pieces);
    on[0] = 1;
  }
  LotRun l;
  const int dearer = on[0] > 0 ? pick(on[0] + 1) : 0;  // the clean lot's sheets in its second row
  l.rows = {{"F", 5, 0, on[0] - dearer, prices[pick(4)]}, {"F", 5, 20, on[1], prices[pick(4)]},
            {"F", 5, 40, on[2], prices[pick(4)]},         {"F", 5, 0, dearer, prices[pick(4)]},
            {"F", 6, 0, pick(3) / 2, prices[pick(4)]},    {"G", 5, 0, pick(3) / 2, prices[pick(4)]}};
  for (int i = static_cast<int>(l.rows.size()) - 1; i > 0; --i)
    std::swap(l.rows[static_cast<std::size_t>(i)], l.rows[static_cast<std::size_t>(pick(i + 1))]);
  l.costMode = pick(2) == 0;
  // Drawn after all the above, which stays as it was drawn before: the other
  // thickness takes the trims of one of the lots and holds sheets the layout
  // cuts, and half the time a fourth lot of the glass is listed at a drawn
  // place.
  for (LotRow& row : l.rows)
    if (row.thickness != 5) {
      row.trim = trims[pick(3)];
      cut(row.trim, row.count);
    }
  if (pick(2) == 0) {
    const LotRow fourth{"F", 5, 10, pick(4), prices[pick(4)]};
    cut(fourth.trim, fourth.count);
    l.rows.insert(l.rows.begin() + pick(static_cast<int>(l.rows.size()) + 1), fourth);
  }
  // Drawn last, so that a run without them draws as before: the other glass
  // too holds sheets the layout cuts, where it holds any.
  for (const LotRow& row : l.rows)
    if (row.type != "F" && row.count > 0) cut(row.trim, row.count);
  for (const auto& [size, count] : pieces) l.pieces.push_back({size.first, size.second, count});
  return l;
}

std::string LotRunText(std::int64_t seed) {
  const LotRun l = DrawLotRun(seed);
  std::string t = "; a third program runs, " + std::string(l.costMode ? "in cost mode" : "by utilisation") +
                  " under limited stock,";
  for (const testresult::Line& p : l.pieces)
    t += " " + std::to_string(p.quantity) + " x " + FloatToText(p.length) + "x" + FloatToText(p.width);
  t += " on rows";
  for (const LotRow& r : l.rows)
    t += " " + r.type + FloatToText(r.thickness) + "mm/trim " + FloatToText(r.trim) + " " + std::to_string(r.count) +
         "@" + FloatToText(r.price);
  return t;
}

// Rows of one glass and thickness in one sheet size, whatever their trims.
bool SameGlassAndSheet(const TBPeice& a, const TBPeice& b) {
  return a.Type == b.Type && a.ThickNess == b.ThickNess && a.SheetLength == b.SheetLength &&
         a.SheetWidth == b.SheetWidth;
}
// Rows of one glass, thickness, sheet and trims.
bool SameLot(const TBPeice& a, const TBPeice& b) {
  return a.Type == b.Type && a.ThickNess == b.ThickNess && a.SheetLength == b.SheetLength &&
         a.SheetWidth == b.SheetWidth && a.Tx1 == b.Tx1 && a.Ty1 == b.Ty1 && a.Tx2 == b.Tx2 && a.Ty2 == b.Ty2;
}

// Whether the groups of sheets of a layout can be booked within the rows'
// counts, each sheet on its own row or another row of its glass and size
// whose trims its cut fits: a matching of sheets to rows, found by
// augmenting paths.
bool BookableWithinStock(const TRunState& R, const TBigpeiceLink* sheets) {
  std::vector<std::vector<int>> fits;  // per sheet, the rows it may stand on
  for (const TBigpeiceLink* l = sheets; l; l = l->Next) {
    const TBigpeice& S = *l->Sheet;
    if (!S.Used || S.StockKind < 0 || S.StockKind > R.StockLast) continue;
    const TBPeice& home = R.StockTable[static_cast<std::size_t>(S.StockKind)];
    std::vector<int> rows;
    for (int k = 0; k <= R.StockLast; ++k) {
      const TBPeice& row = R.StockTable[static_cast<std::size_t>(k)];
      if (k == S.StockKind || SameLot(home, row) || (SameGlassAndSheet(home, row) && Bigpeice_CutFitsKind(R, S, k)))
        rows.push_back(k);
    }
    for (int n = 0; n < S.IdenticalSheets; ++n) fits.push_back(rows);
  }
  std::vector<int> left(static_cast<std::size_t>(R.StockLast + 1));
  for (std::size_t k = 0; k < left.size(); ++k) left[k] = std::max(R.StockTable[k].Quantity, 0);
  std::vector<std::vector<int>> onRow(left.size());
  std::function<bool(std::size_t, std::vector<char>&)> place = [&](std::size_t sheet, std::vector<char>& seen) {
    for (const int k : fits[sheet]) {
      const std::size_t ki = static_cast<std::size_t>(k);
      if (seen[ki]) continue;
      seen[ki] = 1;
      if (static_cast<int>(onRow[ki].size()) < left[ki]) {
        onRow[ki].push_back(static_cast<int>(sheet));
        return true;
      }
      // The row is full: one of its sheets makes room by moving on.
      for (int& other : onRow[ki]) {
        const int moved = other;
        other = static_cast<int>(sheet);
        if (place(static_cast<std::size_t>(moved), seen)) return true;
        other = moved;
      }
    }
    return false;
  };
  for (std::size_t sheet = 0; sheet < fits.size(); ++sheet) {
    std::vector<char> seen(left.size(), 0);
    if (!place(sheet, seen)) return false;
  }
  return true;
}

// The content's sheet rows in the order of permutation `a.rowOrder`.
std::vector<SheetRow> ListedRows(const Action& a) {
  std::vector<SheetRow> rows = kOrders[a.content].rows;
  std::vector<int> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  for (int i = 0; i < a.rowOrder; ++i) std::next_permutation(order.begin(), order.end());
  std::vector<SheetRow> listed;
  for (const int i : order) listed.push_back(rows[static_cast<std::size_t>(i)]);
  return listed;
}

std::string RowOrderText(const Action& a) {
  std::string t = ", rows listed";
  for (const SheetRow& r : ListedRows(a)) t += " " + std::to_string(r.count) + "@" + FloatToText(r.price);
  return t;
}

std::string DescribeStep(const Action& a);
std::string Describe(const Action& a) { return DescribeStep(a) + (a.lots >= 0 ? LotRunText(a.lots) : ""); }

std::string DescribeStep(const Action& a) {
  const std::string p = "program " + std::to_string(a.program + 1) + ": ";
  const std::string yes = a.again ? " (answers yes about earlier ones)" : " (answers no about earlier ones)";
  switch (a.kind) {
    case Kind::Run:
      return p + "runs order content " + std::string(1, static_cast<char>('A' + kOrders[a.content].cutting)) +
             kContentNotes[a.content] + (kOrders[a.content].rows.empty() ? "" : RowOrderText(a)) + " named " +
             kOrderNames[a.name] + " saved as " + kSheetNames[a.sheet] + " the next day";
    case Kind::ShowOther: return p + "shows the other solution";
    case Kind::SaveResult: return p + "保存 the result";
    case Kind::SaveResultAs: return p + "另存为 the result in the same folder";
    case Kind::CopyResult: return "a result file (" + std::to_string(a.file) + ") copied in the same folder";
    case Kind::Open: return p + "打开 result file " + std::to_string(a.file);
    case Kind::Book: return p + "材料仓库减数" + yes;
    case Kind::Store: return p + "余料入库" + yes;
    case Kind::BookRace:
      return "program " + std::to_string(2 - a.program) + " 材料仓库减数 while program " +
             std::to_string(a.program + 1) + " is asked " +
             (a.again ? "about an earlier booking (then yes)" : "to book");
    case Kind::StoreRace: return "both programs 余料入库 at the same moment (program " +
                                 std::to_string(a.program + 1) + " first)";
    case Kind::KillBook:
      return p + "killed in the middle of 材料仓库减数 (" + (a.kill ? "before the register" : "at the store") + ")";
    case Kind::KillStore:
      return p + "killed in the middle of 余料入库 (" + (a.kill ? "before the register" : "at the store") + ")";
    case Kind::Restart: return p + "closed and started again";
  }
  return "?";
}

Action Draw(std::mt19937_64& rng, const std::vector<Action>&) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
  static const Kind kinds[] = {Kind::Run,  Kind::Run,       Kind::ShowOther, Kind::SaveResult, Kind::SaveResultAs,
                               Kind::CopyResult, Kind::Open, Kind::Open,    Kind::Book,       Kind::Book,
                               Kind::Store, Kind::Store,    Kind::BookRace, Kind::StoreRace,  Kind::KillBook,
                               Kind::KillStore, Kind::Restart};
  Action a;
  a.kind = kinds[pick(static_cast<int>(std::size(kinds)))];
  a.program = pick(2);
  a.content = pick(4) == 0 ? 1 : (pick(3) == 0 ? 2 + pick(kContents - 2) : 0);
  a.sheet = pick(3);
  a.file = pick(8);
  a.again = pick(3) == 0;
  a.kill = pick(2);
  a.name = pick(3) == 0 ? 1 : 0;
  a.rowOrder = pick(6);
  // A copy of the day's source: what it draws leaves the day's next steps as they were.
  std::mt19937_64 aside = rng;
  aside.discard(7);
  if (aside() % 12 == 0) a.lots = static_cast<std::int64_t>(aside() >> 1);
  return a;
}

// One program: its own work folder, services and connection to the shared
// store, and the result window's controller.
struct Program {
  explicit Program(const std::filesystem::path& store) {
    run = std::make_unique<ResultRun>();
    run->app.services = &answers;
    run->control->ResultFileIO->Connect();
    run->app.Use_Module = std::make_unique<TUse_Module>(run->app);
    ok = run->app.Use_Module->DataModuleCreate(store);
  }
  std::unique_ptr<ResultRun> run;
  OperatorAnswers answers;
  bool ok = false;
  int content = -1;  // the order content on show (-1: none)
  bool shown = false;
  bool bySearch = false;  // what is on show was laid out by the search
};

// The world of one sequence.
class World {
 public:
  World() {
    std::filesystem::create_directories(folder.path() / "备份");
    programs[0] = std::make_unique<Program>(folder.path());
    programs[1] = std::make_unique<Program>(folder.path());
    TDatabase& db = programs[0]->run->app.Use_Module->ADOConnection;
    for (const auto& [no, thickness, sheets] :
         {std::tuple{1, 6.0, kOtherThicknessSheets}, std::tuple{2, 5.0, kFirstSheets}})
      db.Run("INSERT INTO \"WareHouse\" (\"No\", \"Type\", \"Factory\", \"ThickNess\", \"Length\", \"Width\", "
             "\"TX1\", \"TY1\", \"TX2\", \"TY2\", \"Quantity\", \"Price\") VALUES (?, 'F', '', ?, 1000, 700, 0, 0, "
             "0, 0, ?, 100)",
             {std::int64_t{no}, thickness, std::int64_t{sheets}});
    programs[0]->run->app.Use_Module->ADOWareHouseTable.Open();
  }

  std::optional<std::string> Play(const Action& a) {
    Program& p = *programs[a.program];
    switch (a.kind) {
      case Kind::Run: return RunOrder(a);
      case Kind::ShowOther:
        if (p.shown) p.run->control->NextSolution();
        if (p.shown && !p.run->control->CurrentSolution) p.run->control->FirstSolution();
        if (p.shown && p.bySearch) return PagesAgree(p);
        return std::nullopt;
      case Kind::SaveResult:
        if (p.shown) {
          p.run->control->ResultFileIO->Save();
          const std::string& to = p.run->control->ResultFileIO->ShownFile();
          if (!to.empty()) Keep(to, p.content, p.bySearch);
        }
        return std::nullopt;
      case Kind::SaveResultAs: {
        if (!p.shown) return std::nullopt;
        const std::filesystem::path to = folder.path() / ("另存" + std::to_string(++names) + ".ort");
        p.answers.fileAnswers = {to.string()};
        p.run->control->ResultFileIO->SaveAs();
        p.answers.fileAnswers.clear();
        if (std::filesystem::exists(to)) Keep(to.string(), p.content, p.bySearch);
        return std::nullopt;
      }
      case Kind::CopyResult: {
        if (files.empty()) return std::nullopt;
        auto it = std::next(files.begin(), a.file % static_cast<int>(files.size()));
        const std::filesystem::path to = folder.path() / ("副本" + std::to_string(++names) + ".ort");
        std::filesystem::copy_file(it->first, to);
        Keep(to.string(), it->second, searchFiles.count(it->first) > 0);
        return std::nullopt;
      }
      case Kind::Open: {
        if (files.empty()) return std::nullopt;
        auto it = std::next(files.begin(), a.file % static_cast<int>(files.size()));
        if (p.run->control->ResultFileIO->LoadResultFile(it->first)) {
          p.content = it->second;
          p.shown = true;
          p.bySearch = searchFiles.count(it->first) > 0;
          if (p.bySearch) return PagesAgree(p);
        }
        return std::nullopt;
      }
      case Kind::Book:
      case Kind::Store: return Command(a, a.kind == Kind::Book);
      case Kind::BookRace:
      case Kind::StoreRace: return Race(a, a.kind == Kind::BookRace);
      case Kind::KillBook:
      case Kind::KillStore: return Kill(a, a.kind == Kind::KillBook);
      case Kind::Restart:
        programs[a.program].reset();
        programs[a.program] = std::make_unique<Program>(folder.path());
        return std::nullopt;
    }
    return std::nullopt;
  }

  // What must always hold, read from the database file as another program sees it.
  std::optional<std::string> Check() {
    TDatabase db;
    if (!db.Open(TUse_Module::DatabaseFile(folder.path()), false)) return "the store cannot be opened";
    auto sum = [&](const char* sql, std::int64_t& out) {
      std::vector<std::vector<TSqlValue>> rows;
      if (!db.Query(sql, {}, rows) || rows.empty()) return false;
      const TSqlValue& v = rows[0][0];
      out = std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v)
            : std::holds_alternative<double>(v)     ? static_cast<std::int64_t>(std::get<double>(v))
                                                    : 0;
      return true;
    };
    std::int64_t stock = 0, otherThickness = 0, offcuts = 0, taken = 0, stored = 0;
    if (!sum("SELECT sum(\"Quantity\") FROM \"WareHouse\" WHERE \"ThickNess\" = 5", stock) ||
        !sum("SELECT sum(\"Quantity\") FROM \"WareHouse\" WHERE \"ThickNess\" <> 5", otherThickness) ||
        !sum("SELECT sum(\"Quantity\") FROM \"StayMaterial\"", offcuts) ||
        !sum("SELECT sum(\"Taken\") FROM \"Booking\" WHERE \"Action\" = 1", taken) ||
        !sum("SELECT sum(\"Taken\") FROM \"Booking\" WHERE \"Action\" = 2", stored))
      return "the store cannot be read";
    if (stock != kFirstSheets - taken)
      return "the stock store holds " + std::to_string(stock) + " sheets, its first " + std::to_string(kFirstSheets) +
             " less the " + std::to_string(taken) + " the register says were taken is " +
             std::to_string(kFirstSheets - taken);
    if (otherThickness != kOtherThicknessSheets)
      return "the store's row of the glass in 6 mm holds " + std::to_string(otherThickness) + " sheets, not its " +
             std::to_string(kOtherThicknessSheets) + ": sheets of 5 mm were booked on it";
    if (offcuts != stored)
      return "the remainder store holds " + std::to_string(offcuts) + " offcuts, the register says " +
             std::to_string(stored) + " were stored";
    for (const auto& [content, n] : bookings)
      if (n > 1 + confirmedBookings[content])
        return "order content " + std::string(1, static_cast<char>('A' + content)) + " booked " + std::to_string(n) +
               " times, a second booking confirmed by the operator " +
               std::to_string(confirmedBookings[content]) + " times";
    for (const auto& [content, n] : storings)
      if (n > 1 + confirmedStorings[content])
        return "the offcuts of order content " + std::string(1, static_cast<char>('A' + content)) + " stored " +
               std::to_string(n) + " times, a second storing confirmed by the operator " +
               std::to_string(confirmedStorings[content]) + " times";
    // A booking or storing names the work sheet its result belongs to, or
    // none: never a work sheet that is not there (named after a result file).
    // Checked after the counts: a store changed twice unasked is the graver
    // fault of a day that shows both.
    std::vector<std::vector<TSqlValue>> named;
    if (!db.Query("SELECT DISTINCT \"FullName\" FROM \"Booking\"", {}, named)) return "the register cannot be read";
    for (const auto& row : named) {
      const std::string sheet = std::holds_alternative<std::string>(row.at(0)) ? std::get<std::string>(row.at(0)) : "";
      if (!sheet.empty() && !std::filesystem::exists(std::filesystem::path(std::u8string(sheet.begin(), sheet.end()))))
        return "the register names the work sheet " + sheet + ", which is not there";
    }
    return std::nullopt;
  }

  std::optional<std::string> RunOrder(const Action& a) {
    programs[a.program].reset();  // a run replaces what the result window shows
    programs[a.program] = std::make_unique<Program>(folder.path());
    Program& p = *programs[a.program];
    ResultRun& r = *p.run;
    ++day;
    p.answers.clock = 46000 + day;
    r.workSheet = (folder.path() / kSheetNames[a.sheet]).string();
    const std::string sheetPath = r.workSheet;
    const std::string name = kOrderNames[a.name];
    r.control->RunDriver = [&r, sheetPath, name] {
      return TRunHandOff{r.pieces, r.inputPieces, r.stocks, r.inputStocks, sheetPath, name, "", 46000.0, 0.01};
    };
    // The work sheet is saved before the run, as the save reminder does.
    WriteFileAtomic(sheetPath, name + "\r\n");
    const OrderContent& order = kOrders[a.content];
    if (!order.rows.empty()) return RunBySearch(a, p, sheetPath, name);
    std::vector<testresult::Stock> stock = {{1000, 700, order.sheets, 0, 0, 0, 0, "F", order.price, 5}};
    if (order.twoDeliveries) stock.push_back({1000, 700, 100, 0, 0, 0, 0, "F", 90, 5});
    r.Order(order.lines, order.entered, stock);
    if (!order.turn) {
      // As the input window hands over its rows when turning is switched off.
      for (TpeiceNode* list : {r.pieces, r.inputPieces})
        for (TpeiceNode* q = list; q; q = q->Next) q->Rotate = false;
      for (TPeice& q : r.app.Run.PeiceTable) q.Rotate = false;
    }
    r.FillSolution();
    // The other solution: the same pieces laid in the other order.
    std::reverse(r.app.Run.Population[0].Genes.begin(), r.app.Run.Population[0].Genes.end());
    r.FillSolution();
    r.control->StoreRemainMinLength = 150;
    r.control->StoreRemainMinWidth = 90;
    r.control->ShowResults(r.solutions);
    p.content = order.cutting;
    p.shown = r.control->CurrentSolution != nullptr;
    p.bySearch = false;
    if (std::filesystem::exists(r.control->ResultFile)) Keep(r.control->ResultFile, order.cutting, false);
    return std::nullopt;
  }

  void Keep(const std::string& file, int content, bool bySearch) {
    files[file] = content;
    if (bySearch) searchFiles.insert(file);
    else searchFiles.erase(file);
  }

  // The order's sheet held in several rows, laid out by the search as a run
  // from the window does; the result window shows its solutions.
  std::optional<std::string> RunBySearch(const Action& a, Program& p, const std::string& sheetPath,
                                         const std::string& name) {
    ResultRun& r = *p.run;
    const OrderContent& order = kOrders[a.content];
    const std::vector<SheetRow> rows = ListedRows(a);
    std::vector<testresult::Stock> stock;
    for (const SheetRow& row : rows) stock.push_back({1000, 700, row.count, 0, 0, 0, 0, "F", row.price, 5});
    r.Order(order.lines, order.entered, stock);
    for (TBigPeiceRecordNode* list : {r.stocks, r.inputStocks})
      for (TBigPeiceRecordNode* n = list; n; n = n->Next)
        for (const SheetRow& row : rows)
          if (n->Price == row.price) n->FromRemainder = row.remainder;
    r.cut = std::make_unique<TCut_Best>(r.app.Run, &p.answers);
    r.control->ConnectRunDriver(*r.cut);
    TRunOrderData run;
    run.OrderName = name;
    run.WorkSheetFile = sheetPath;
    run.WorkDate = 46000.0;
    run.TimeLimit = 1.0;
    run.FullOptimisation = true;
    TRunSettings settings;
    settings.QualityLevel = 1;
    r.control->StoreRemainMinLength = 150;
    r.control->StoreRemainMinWidth = 90;
    r.cut->Run(r.pieces, r.stocks, run, settings);
    p.content = order.cutting;
    p.shown = r.control->CurrentSolution != nullptr;
    p.bySearch = true;
    if (!p.shown) return "the search laid out no solution";
    if (std::filesystem::exists(r.control->ResultFile)) Keep(r.control->ResultFile, order.cutting, true);
    return PagesAgree(p);
  }

  // The solution on show takes each row's sheets within its count, cheaper
  // rows (then the remainder store's) first, and the summary's table books
  // them under those rows at their prices, adding up to the page's money.
  static std::optional<std::string> PagesAgree(Program& p) {
    TGraph_Control& c = *p.run->control;
    if (!c.CurrentSolution) return std::nullopt;
    std::map<int, int> sheets;
    for (const TBigpeiceLink* l = c.CurrentSolution->Solution.Sheets; l; l = l->Next)
      if (l->Sheet->Used) sheets[l->Sheet->StockKind] += l->Sheet->IdenticalSheets;
    std::vector<const TBigPeiceRecordNode*> rows;
    double money = 0;
    int index = 0;
    for (const TBigPeiceRecordNode* e = c.RunStock; e; e = e->Next, ++index) {
      const int n = sheets.count(index) ? sheets[index] : 0;
      if (e->Used != n)
        return "the summary books " + std::to_string(e->Used) + " sheets at " + FloatToText(e->Price) +
               " where the layout cuts " + std::to_string(n);
      money += e->UsedMoney;
      rows.push_back(e);
    }
    if (std::fabs(money - c.Money) > 1e-6)
      return "the summary's rows come to " + FloatToText(money) + ", its total says " + FloatToText(c.Money);
    std::stable_sort(rows.begin(), rows.end(), [](const TBigPeiceRecordNode* x, const TBigPeiceRecordNode* y) {
      return x->Price != y->Price ? x->Price < y->Price : x->FromRemainder && !y->FromRemainder;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i]->Used > rows[i]->Quantity)
        return "the row at " + FloatToText(rows[i]->Price) + " is cut " + std::to_string(rows[i]->Used) +
               " times, it holds " + std::to_string(rows[i]->Quantity);
      for (std::size_t j = i + 1; j < rows.size() && rows[i]->Used < rows[i]->Quantity; ++j)
        if (rows[j]->Used > 0)
          return "the row at " + FloatToText(rows[j]->Price) + " is cut while the one at " +
                 FloatToText(rows[i]->Price) + " has sheets left";
    }
    return std::nullopt;
  }

  std::int64_t Rows(int action) {
    TDatabase db;
    db.Open(TUse_Module::DatabaseFile(folder.path()), false);
    std::vector<std::vector<TSqlValue>> rows;
    db.Query("SELECT count(*) FROM \"Booking\" WHERE \"Action\" = ?", {std::int64_t{action}}, rows);
    return rows.empty() ? 0 : std::get<std::int64_t>(rows[0][0]);
  }

  // One command of one program; its new register rows are counted for the content on show.
  // A booking (storing) counts as confirmed when the operator said yes to a
  // question put while every earlier row of the register was already there.
  // Rows written by a command run inside this one's question count for that one.
  void Do(Program& p, bool book, bool again, bool count = true) {
    p.answers.again = again;
    p.answers.asked.clear();
    p.answers.rowsAtYes = -1;
    const int action = book ? TBookingRegister::kStockBooked : TBookingRegister::kOffcutsStored;
    const std::int64_t before = count ? Rows(action) : 0;
    const std::int64_t nestedBefore = counted;
    if (count) p.answers.rows = [this, action] { return Rows(action); };
    if (book)
      p.run->control->StockBooking->DeductCommand();
    else
      p.run->control->StockBooking->StoreRemainders();
    p.answers.rows = nullptr;
    if (!count) return;
    const std::int64_t now = Rows(action);
    const std::int64_t added = now - before - (counted - nestedBefore);
    if (added <= 0) return;
    counted += added;
    (book ? bookings : storings)[p.content] += 1;
    if (p.answers.rowsAtYes >= 0 && p.answers.rowsAtYes == now - added)
      (book ? confirmedBookings : confirmedStorings)[p.content] += 1;
  }

  std::optional<std::string> Command(const Action& a, bool book) {
    Program& p = *programs[a.program];
    if (!p.shown) return std::nullopt;
    const std::int64_t before = Taken();
    const std::int64_t rows = Rows(TBookingRegister::kStockBooked);
    Do(p, book, a.again);
    // A booking takes from the stock store what the pages book under its
    // rows (the store holds plenty of the sheet; the remainder store none).
    if (book && p.bySearch && Rows(TBookingRegister::kStockBooked) > rows) {
      std::int64_t plain = 0;
      for (const TBigPeiceRecordNode* e = p.run->control->RunStock; e; e = e->Next)
        if (!e->FromRemainder) plain += e->Used;
      if (Taken() - before != plain)
        return "the booking took " + std::to_string(Taken() - before) + " sheets, the pages book " +
               std::to_string(plain) + " from the stock store";
    }
    return std::nullopt;
  }

  std::int64_t Taken() {
    TDatabase db;
    db.Open(TUse_Module::DatabaseFile(folder.path()), false);
    std::vector<std::vector<TSqlValue>> rows;
    db.Query("SELECT total(\"Taken\") FROM \"Booking\" WHERE \"Action\" = 1", {}, rows);
    if (rows.empty()) return 0;
    const TSqlValue& v = rows[0][0];
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v)
           : std::holds_alternative<double>(v)     ? static_cast<std::int64_t>(std::get<double>(v))
                                                   : 0;
  }

  // The first program's question is open while the second books, then it is answered.
  std::optional<std::string> Race(const Action& a, bool book) {
    Program& first = *programs[a.program];
    Program& second = *programs[1 - a.program];
    // A race of two cuttings of other content is two bookings that may both stand.
    if (!first.shown || !second.shown || first.content != second.content) return std::nullopt;
    const int action = book ? TBookingRegister::kStockBooked : TBookingRegister::kOffcutsStored;
    const std::int64_t before = Rows(action);
    if (book) {
      // The second books while the first one's question is open: its first
      // question, or (`again`) its first question about an earlier booking,
      // which the first answers yes (and no to any later one) and the second
      // answers yes.
      first.answers.duringAtAnEarlierOne = a.again;
      if (a.again) first.answers.script = {true};
      first.answers.during = [&] { Do(second, true, a.again); };
      Do(first, true, false);
      first.answers.script.clear();
      first.answers.duringAtAnEarlierOne = false;
    } else {
      // Storing asks nothing the first time: the two programs store on two
      // threads let go together, as two computers on one shared store.
      std::atomic<int> ready{0};
      auto go = [&](Program& p) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        Do(p, false, false, false);
      };
      std::thread other([&] { go(second); });
      go(first);
      other.join();
    }
    first.answers.during = nullptr;
    if (!book) storings[first.content] += static_cast<int>(Rows(action) - before);
    return std::nullopt;
  }

  // A write of the command refused by the database, as a program killed at
  // that point leaves its transaction uncommitted.
  std::optional<std::string> Kill(const Action& a, bool book) {
    Program& p = *programs[a.program];
    if (!p.shown) return std::nullopt;
    TDatabase& db = p.run->app.Use_Module->ADOConnection;
    const std::string table = a.kill ? "Booking" : (book ? "WareHouse" : "StayMaterial");
    for (const char* when : {"INSERT", "UPDATE"})
      db.Exec(std::string("CREATE TEMP TRIGGER killed_") + when + " BEFORE " + when + " ON main.\"" + table +
              "\" BEGIN SELECT RAISE(ABORT, 'killed'); END");
    Do(p, book, a.again);
    db.Exec("DROP TRIGGER IF EXISTS temp.killed_INSERT");
    db.Exec("DROP TRIGGER IF EXISTS temp.killed_UPDATE");
    // The program is gone: started again, with nothing on show.
    programs[a.program].reset();
    programs[a.program] = std::make_unique<Program>(folder.path());
    return std::nullopt;
  }

  test::TempFolder folder;
  std::unique_ptr<Program> programs[2];
  std::map<std::string, int> files;  // result files and the order content they hold
  std::set<std::string> searchFiles;  // those of them laid out by the search
  std::map<int, int> bookings, confirmedBookings, storings, confirmedStorings;
  std::int64_t counted = 0;  // register rows counted for a command so far
  int day = 0, names = 0;
};

// The rows of one lot give their sheets cheaper first, whatever order they
// are listed in.
std::optional<std::string> TwinRowsCheaperFirst(const TBigPeiceRecordNode* stock) {
  std::vector<const TBigPeiceRecordNode*> rows;
  for (const TBigPeiceRecordNode* e = stock; e; e = e->Next) rows.push_back(e);
  for (const TBigPeiceRecordNode* x : rows)
    for (const TBigPeiceRecordNode* y : rows)
      if (SameLot(*x, *y) && x->Price < y->Price && x->Used < x->Quantity && y->Used > 0)
        return "the row of " + x->Type + " " + FloatToText(x->ThickNess) + "mm at " + FloatToText(x->Price) +
               " has sheets left while its twin at " + FloatToText(y->Price) + " is cut " + std::to_string(y->Used) +
               " times";
  return std::nullopt;
}

std::optional<std::string> PlayLotRun(const LotRun& l) {
  ResultRun r;
  FakeServices answers;
  r.app.services = &answers;
  std::vector<testresult::Stock> stock;
  for (const LotRow& row : l.rows)
    stock.push_back({4200, 1600, row.count, row.trim, row.trim, row.trim, row.trim, row.type, row.price, row.thickness});
  r.Order(l.pieces, {}, stock);
  r.cut = std::make_unique<TCut_Best>(r.app.Run, &answers);
  r.control->ConnectRunDriver(*r.cut);
  TRunOrderData run;
  run.OrderName = "订单L";
  run.WorkDate = 46000.0;
  run.TimeLimit = 1.0;
  run.FullOptimisation = true;
  TRunSettings settings;
  settings.QualityLevel = 2;
  settings.LimitedStock = true;
  settings.CostMode = l.costMode;
  r.cut->Run(r.pieces, r.stocks, run, settings);
  if (!r.cut->Results) return "the lot run laid out nothing";
  bool saidShort = false;
  for (const auto& m : answers.Messages())
    saidShort = saidShort || m.text.find("不够") != std::string::npos ||
                m.text.find("没有找到不超过库存") != std::string::npos;
  const TRunState& R = r.app.Run;
  // The best layout's sheets are booked within the stock wherever they can
  // be, and the stock is said to be short only where they cannot.
  const bool bookable = BookableWithinStock(R, r.cut->Results->Solution.Sheets);
  if (saidShort && bookable)
    return "the lot run says the stock is short though its layout's sheets can be booked within it: " +
           answers.LastMessage();
  if (saidShort) return std::nullopt;
  int rank = 0;
  for (const TSolutionLink* s = r.cut->Results; s; s = s->Next, ++rank) {
    const std::vector<long long> used = Solution_SheetsPerKind(R, s->Solution);
    for (std::size_t k = 0; k < used.size() && k <= static_cast<std::size_t>(R.StockLast); ++k)
      if (used[k] > R.StockTable[k].Quantity)
        return "the lot run's solution " + std::to_string(rank + 1) + " cuts " + std::to_string(used[k]) +
               " sheets of the row of " + R.StockTable[k].Type + " " + FloatToText(R.StockTable[k].ThickNess) +
               "mm trimmed " + FloatToText(R.StockTable[k].Tx1) + " at " + FloatToText(R.StockTable[k].Price) +
               ", it holds " + std::to_string(R.StockTable[k].Quantity) + ", and nothing is said";
  }
  return TwinRowsCheaperFirst(r.control->RunStock);
}

std::optional<sim::Failure> Play(const std::vector<Action>& seq, bool verbose) {
  World w;
  if (!w.programs[0]->ok || !w.programs[1]->ok) return sim::Failure{-1, "the store cannot be made"};
  if (auto f = w.Check()) return sim::Failure{-1, *f};
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (verbose) std::printf("  %zu. %s\n", i + 1, Describe(seq[i]).c_str());
    if (auto f = w.Play(seq[i])) return sim::Failure{static_cast<int>(i), *f};
    if (auto f = w.Check()) return sim::Failure{static_cast<int>(i), *f};
    if (seq[i].lots >= 0)
      if (auto f = PlayLotRun(DrawLotRun(seq[i].lots))) return sim::Failure{static_cast<int>(i), *f};
  }
  return std::nullopt;
}


// ---------------------------------------------------------------------------
// Sequences the simulated day found, and the same for the offcuts.

// The register's rows of `action`, oldest first, as the questions name them.
std::vector<TEarlierBooking> RegisterRows(World& w, int action, std::vector<std::string>* workSheets = nullptr) {
  TDatabase db;
  EXPECT_TRUE(db.Open(TUse_Module::DatabaseFile(w.folder.path()), false));
  std::vector<std::vector<TSqlValue>> rows;
  EXPECT_TRUE(db.Query("SELECT \"Result\", \"B_Date\", \"Stock\", \"Taken\", \"FullName\", \"Order\" FROM \"Booking\" "
                       "WHERE \"Action\" = ? ORDER BY \"ID\"",
                       {std::int64_t{action}}, rows));
  std::vector<TEarlierBooking> out;
  for (const auto& r : rows) {
    auto text = [&r](size_t i) { return std::holds_alternative<std::string>(r.at(i)) ? std::get<std::string>(r.at(i)) : ""; };
    out.push_back({std::get<std::string>(r.at(0)), std::get<double>(r.at(1)), std::get<std::string>(r.at(2)),
                   static_cast<int>(std::get<std::int64_t>(r.at(3))), text(4), text(5)});
    if (workSheets) workSheets->push_back(std::holds_alternative<std::string>(r.at(4)) ? std::get<std::string>(r.at(4)) : "");
  }
  return out;
}

Action Step(Kind kind, int program = 0, int content = 0, int sheet = 0, int file = 0) {
  Action a;
  a.kind = kind;
  a.program = program;
  a.content = content;
  a.sheet = sheet;
  a.file = file;
  return a;
}

// What the operator does between the first booking (or storing) of order
// content A from 订单A.wst and the second command; the second is declined
// when asked and then confirmed, and the store follows.
struct SecondCase {
  const char* id;    // the test name's suffix
  const char* name;
  std::vector<Action> between;  // after the first command, by program 1
  bool asked;                   // the second command asks about the first
  std::string workSheet;        // the work sheet the second booking is recorded under ("": none known)
  friend std::ostream& operator<<(std::ostream& os, const SecondCase& c) { return os << c.name; }
};

class SecondCommand : public ::testing::TestWithParam<std::tuple<SecondCase, bool>> {};

TEST_P(SecondCommand, AsksAboutTheSameCuttingWhateverFileOrNameAndNeverAboutOtherContent) {
  const auto& [c, book] = GetParam();
  World w;
  ASSERT_TRUE(w.programs[0]->ok && w.programs[1]->ok);
  const int action = book ? TBookingRegister::kStockBooked : TBookingRegister::kOffcutsStored;
  w.Play(Step(Kind::Run));  // 订单A.wst, content A, day 1
  w.Do(*w.programs[0], book, false);
  const std::vector<TEarlierBooking> first = RegisterRows(w, action);
  ASSERT_EQ(first.size(), 1u);
  for (const Action& a : c.between) w.Play(a);
  Program& p = *w.programs[0];
  ASSERT_TRUE(p.shown);
  ASSERT_NE(p.run->control->StockBooking->ResultIdentity(), first[0].Result) << "another result of the order";
  const std::string sheet = p.run->control->StockBooking->BookingWorkSheet();
  const std::string question = book ? DeductOtherRunQuestion(first, sheet) : RemaindersOtherRunQuestion(first, sheet);

  // Declined: the store keeps what it holds.
  w.Do(p, book, false);
  EXPECT_EQ(p.answers.asked, c.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
  EXPECT_EQ(RegisterRows(w, action).size(), c.asked ? 1u : 2u);
  EXPECT_EQ(w.Check(), std::nullopt);
  if (!c.asked) return;
  // Confirmed: booked once more, under the work sheet the result belongs to.
  w.Do(p, book, true);
  EXPECT_EQ(p.answers.asked, std::vector<std::string>{question});
  std::vector<std::string> sheets;
  EXPECT_EQ(RegisterRows(w, action, &sheets).size(), 2u);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[1], c.workSheet.empty() ? "" : (w.folder.path() / c.workSheet).string());
  EXPECT_EQ(w.Check(), std::nullopt);
}

const SecondCase kSecondCases[] = {
    {"SavedAsInTheSameProgram", "a second run saved with 另存为 and opened in the same program",
     {Step(Kind::Run), Step(Kind::SaveResultAs), Step(Kind::Open, 0, 0, 0, 0)},
     true,
     "订单A.wst"},
    {"SavedAsAfterARestart", "a second run saved with 另存为 and opened after a restart",
     {Step(Kind::Run), Step(Kind::SaveResultAs), Step(Kind::Restart), Step(Kind::Open, 0, 0, 0, 0)},
     true,
     ""},
    {"CopiedAfterARestart", "a second run's result file copied and opened after a restart",
     {Step(Kind::Run), Step(Kind::CopyResult, 0, 0, 0, 0), Step(Kind::Restart), Step(Kind::Open, 0, 0, 0, 0)},
     true,
     ""},
    {"SheetRenamedNextDay", "the work sheet saved under another name and run the next day", {Step(Kind::Run, 0, 0, 1)}, true,
     "订单A_改.wst"},
    {"SheetInAnotherFolderNextDay", "the work sheet saved in another folder and run the next day", {Step(Kind::Run, 0, 0, 2)}, true,
     "备份/订单A.wst"},
    {"TurningChangedNextDay", "the work sheet run the next day with its pieces not to be turned",
     {Step(Kind::Run, 0, 2, 0)}, true, "订单A.wst"},
    {"RowSplitNextDay", "the work sheet run the next day with a row entered as two rows of half the count",
     {Step(Kind::Run, 0, 4, 0)}, true, "订单A.wst"},
    {"SheetKindTwiceNextDay", "the work sheet run the next day with its sheets in two rows of one kind",
     {Step(Kind::Run, 0, 5, 0)}, true, "订单A.wst"},
    {"OtherContentSameSheet", "another order of the same name and other content in the same work sheet", {Step(Kind::Run, 0, 1, 0)}, false,
     ""},
};

INSTANTIATE_TEST_SUITE_P(StoreBookings, SecondCommand,
                         ::testing::Combine(::testing::ValuesIn(kSecondCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param) ? "Booking_" : "Offcuts_") +
                                  std::get<0>(info.param).id;
                         });

// Two programs on one shared store, each showing the same result, book it
// (and store its offcuts) on two threads let go at once, round after round:
// the store changes once a round, and the program that comes second is asked
// whether to book (store) again, and declines.
TEST(StoreBookings, TwoProgramsBookingOrStoringOneResultAtOnceChangeTheStoreOnce) {
  for (const bool book : {true, false}) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(std::string(book ? "booking" : "storing") + ", round " + std::to_string(round));
      World w;
      ASSERT_TRUE(w.programs[0]->ok && w.programs[1]->ok);
      w.Play(Step(Kind::Run));
      w.Play(Step(Kind::Open, 1, 0, 0, 0));
      ASSERT_TRUE(w.programs[1]->shown);
      std::atomic<int> ready{0};
      auto go = [&](Program& p) {
        p.answers.again = false;
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        if (book)
          p.run->control->StockBooking->DeductCommand();
        else
          p.run->control->StockBooking->StoreRemainders();
      };
      auto other = std::async(std::launch::async, [&] { go(*w.programs[1]); });
      go(*w.programs[0]);
      ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready)
          << "the second program did not finish within a minute";
      const int action = book ? TBookingRegister::kStockBooked : TBookingRegister::kOffcutsStored;
      EXPECT_EQ(RegisterRows(w, action).size(), 1u);
      EXPECT_EQ(w.Check(), std::nullopt);
      const std::string again = book ? kDeductAgainQuestion : kRemaindersAgainQuestion;
      const std::vector<std::string> asked[] = {w.programs[0]->answers.asked, w.programs[1]->answers.asked};
      EXPECT_EQ(std::count(std::begin(asked), std::end(asked), std::vector<std::string>{again}), 1)
          << "one program books, the other is asked";
      EXPECT_EQ(std::count(std::begin(asked), std::end(asked), std::vector<std::string>{}), 1);
    }
  }
}

// A result of order A was booked; the next day's result of the same order
// is on show in both programs. The first asks whether to book it though the
// other result was; while that question is open, the second program books
// this very result. Answered yes, the first is asked again, now that this
// result itself was booked, and declines: the store changed once.
TEST(StoreBookings, ABookingMadeWhileTheQuestionWasOpenIsAskedAboutBeforeTheStoreChanges) {
  World w;
  ASSERT_TRUE(w.programs[0]->ok && w.programs[1]->ok);
  w.Play(Step(Kind::Run));
  w.Do(*w.programs[0], true, false);
  const std::vector<TEarlierBooking> earlier = RegisterRows(w, TBookingRegister::kStockBooked);
  ASSERT_EQ(earlier.size(), 1u);
  w.Play(Step(Kind::Run));
  w.Play(Step(Kind::Open, 1, 0, 0, 0));
  Program& first = *w.programs[0];
  Program& second = *w.programs[1];
  ASSERT_EQ(first.run->control->StockBooking->ResultIdentity(), second.run->control->StockBooking->ResultIdentity());
  first.answers.script = {true, false};
  first.answers.duringAtAnEarlierOne = true;
  first.answers.during = [&] { w.Do(second, true, true, false); };
  w.Do(first, true, false, false);
  const std::string firstSheet = first.run->control->StockBooking->BookingWorkSheet();
  const std::string secondSheet = second.run->control->StockBooking->BookingWorkSheet();
  EXPECT_EQ(second.answers.asked, std::vector<std::string>{DeductOtherRunQuestion(earlier, secondSheet)});
  EXPECT_EQ(first.answers.asked,
            (std::vector<std::string>{DeductOtherRunQuestion(earlier, firstSheet), kDeductAgainQuestion}));
  EXPECT_EQ(RegisterRows(w, TBookingRegister::kStockBooked).size(), 2u);
  EXPECT_EQ(w.Check(), std::nullopt);
}

// The days the suite replays (seed, first day, last day).
const std::vector<sim::Replay> kReplayedDays = {
    // A saved result or a work sheet saved under another name booked again,
    // a split row or a second row of one stock hiding a booking (seeds 1 and
    // 3); rows taken dearest first (413710972); a booking taking sheets from
    // the store's row of the glass in another thickness (1, day 0).
    {1, 0, 99}, {3, 0, 99}, {413710972, 0, 49}, {2, 0, 49}, {724489735, 0, 49},
    // A lot run in cost mode whose glass is held in two rows at other prices,
    // the dearer listed first.
    {2, 79, 79},
    // Lot runs whose layout fits the lots only once sheets are booked along
    // a chain of lots of other trims (25/42, 11/25), and only once part of a
    // group moves on to another lot (25/42, 4/17).
    {25, 42, 42}, {11, 25, 25}, {4, 17, 17},
    // A lot run whose middle lot is held beside a cheaper row of the other
    // thickness in its trims: taken as one stock with it, the lot is no lot
    // of the glass any more and the sheets over the widest-trimmed lot's
    // count cannot move onto it.
    {142, 71, 71},
};

TEST(SimulatedDay, StoreAndBookings) {
  sim::Simulator<Action> s{"SimulatedDay.StoreAndBookings", Draw, Describe, Play};
  const sim::RunResult result = sim::RunAll(s, sim::ReadBudgets(kReplayedDays, 30));
  std::printf("SimulatedDay.StoreAndBookings: %d days, %d steps played\n", result.daysPlayed, result.stepsPlayed);
  ASSERT_FALSE(result.report) << *result.report;
}

}  // namespace
}  // namespace vetrix
