// Runs the optimiser on benchmark instances in the CSV form of the bench-data
// folder (items: ID,WIDTH,HEIGHT[,...]; bins: ID,WIDTH,HEIGHT, first row used as
// an unlimited stock sheet), checks every sheet of the best solution with the
// independent layout checker and prints its figures.
//
//   optimise_bench --items FILE_items.csv --bins FILE_bins.csv [--level 1..4]
//                  [--minutes M] [--rotate 0|1] [--trim MM] [--break MM]
//                  [--dump FILE] [--compare FILE] [--threads N]
//   optimise_bench --dir DIR [--level N] [...]   every instance of a folder
//
// --threads N lays the orders of a generation out on N worker threads (1: on
// the calling thread; default: VETRIX_THREADS or every core the process may
// use); the layouts are the same for every N.
//
// --dump writes every kept solution in rank order (sheets, strips, blocks with
// full precision) and the work counters of the search; --compare reads such a
// dump and says whether this run's layouts are identical to it (exit status 3
// when they differ). Lines starting with '#' are figures that may differ
// between two builds making the same layouts and are not compared.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/LayoutChecker.h"
#include "optimiser/Cut_Best.h"
#include "platform/Cores.h"
#include "common/FakeServices.h"
#include "platform/Limits.h"

namespace fs = std::filesystem;
using namespace vetrix;

namespace {

struct Options {
  std::string items, bins, dir, dump, compare;
  int level = 2;
  double minutes = 1;
  bool rotate = true;
  double trim = 0;
  double breakDistance = 0;
  int threads = 0;  // 0: the optimiser's default
};

// The real clock; no windows, progress always goes on.
class BenchServices : public FakeServices {
 public:
  double Now() override { return SystemNow(); }
  bool ProgressStep() override { return true; }
};

struct Item {
  int id;
  double w, h;
};

// One data line of a CSV file: its line number and its cells.
struct CsvRow {
  int line = 0;
  std::vector<std::string> cells;
};

std::vector<CsvRow> ReadCsv(const std::string& path) {
  std::vector<CsvRow> rows;
  std::ifstream in(path);
  std::string line;
  bool header = true;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (header) {
      header = false;
      continue;
    }
    CsvRow row{number, {}};
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) row.cells.push_back(cell);
    rows.push_back(std::move(row));
  }
  return rows;
}

// A size cell: a whole number text within the program's size bounds and above
// zero. Anything else (NaN, inf, a word, a negative size) refuses the instance
// with the file and line: such a size would reach integer conversions and the
// search as garbage.
bool ReadSize(const std::string& path, const CsvRow& row, std::size_t column, double& out) {
  const std::string cell = column < row.cells.size() ? row.cells[column] : std::string();
  const char* begin = cell.c_str();
  char* end = nullptr;
  out = std::strtod(begin, &end);
  while (end != begin && (*end == ' ' || *end == '\t')) ++end;
  if (end != begin && *end == '\0' && out > 0 && SizeInBounds(out)) return true;
  std::fprintf(stderr, "%s line %d: the size \"%s\" is not a number from 0 to %g: instance refused\n",
               path.c_str(), row.line, cell.c_str(), kMaxSizeMm);
  return false;
}

struct Outcome {
  int sheets = 0, patterns = 0, lowerBound = 0;
  double utilisation = 0, seconds = 0;
  long long layouts = 0;
  int threads = 1;  // worker threads the run used
  long long sheetFills = 0, completions = 0, judged = 0;  // work counters of the sheet fill
  bool valid = false;
  int compared = -1;  // --compare: 1 identical, 0 different, -1 not compared
};

// 1 when the dump in path holds the same lines as text (lines starting with '#'
// left out), else 0 with the first difference on stderr.
int CompareDump(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 0;
  }
  auto lines = [](std::istream& s) {
    std::vector<std::string> v;
    std::string line;
    while (std::getline(s, line))
      if (line.empty() || line[0] != '#') v.push_back(line);
    return v;
  };
  std::istringstream now(text);
  const auto a = lines(in);
  const auto b = lines(now);
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const std::string x = i < a.size() ? a[i] : "(end)";
    const std::string y = i < b.size() ? b[i] : "(end)";
    if (x != y) {
      std::fprintf(stderr, "first difference at line %zu:\n  dump: %s\n  now:  %s\n", i + 1, x.c_str(), y.c_str());
      return 0;
    }
  }
  return 1;
}

Outcome RunInstance(const Options& o, const std::string& itemsPath, const std::string& binsPath) {
  Outcome out;
  std::vector<Item> items;
  for (const auto& r : ReadCsv(itemsPath)) {
    if (r.cells.size() < 3) continue;
    Item it{std::atoi(r.cells[0].c_str()), 0, 0};
    if (!ReadSize(itemsPath, r, 1, it.w) || !ReadSize(itemsPath, r, 2, it.h)) return out;
    items.push_back(it);
  }
  const auto bins = ReadCsv(binsPath);
  if (items.empty() || bins.empty() || bins[0].cells.size() < 3) {
    std::fprintf(stderr, "cannot read %s / %s\n", itemsPath.c_str(), binsPath.c_str());
    return out;
  }
  double binL = 0, binW = 0;
  if (!ReadSize(binsPath, bins[0], 1, binL) || !ReadSize(binsPath, bins[0], 2, binW)) return out;

  TRunState R;
  BenchServices svc;
  R.StockNodePool.Make(100);
  TCut_Best cut(R, &svc);
  cut.GeneticSearch.Threads = o.threads;
  TpeiceNode* pieces = nullptr;
  double itemArea = 0;
  for (const Item& it : items) {
    TpeiceNode* n = NewPeiceNode();
    n->No = it.id;
    n->LayoutLength = n->Length = it.w;
    n->LayoutWidth = n->Width = it.h;
    n->LayoutArea = n->NetArea = it.w * it.h;
    n->Quantity = 1;
    n->Rotate = o.rotate;
    itemArea += it.w * it.h;
    JoinPeiceLists(pieces, n);
  }
  TBigPeiceRecordNode* stock = NewStockNode(R.StockNodePool);
  ClearStockNode(stock);
  stock->SheetLength = binL;
  stock->SheetWidth = binW;
  stock->Tx1 = stock->Ty1 = stock->Tx2 = stock->Ty2 = o.trim;
  stock->UsableLength = binL - 2 * o.trim;
  stock->UsableWidth = binW - 2 * o.trim;
  stock->Area = binL * binW;
  stock->UsableArea = stock->UsableLength * stock->UsableWidth;
  stock->Quantity = 1000000;
  stock->Price = 1;
  stock->Selected = true;

  TRunOrderData order;
  order.BreakDistance = o.breakDistance;
  order.TimeLimit = o.minutes / 1440.0;
  TRunSettings settings;
  settings.QualityLevel = o.level;
  settings.CutDirection = 0;

  const auto t0 = std::chrono::steady_clock::now();
  cut.Run(pieces, stock, order, settings);
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out.layouts = R.Counters.Layouts;
  out.threads = cut.GeneticSearch.ThreadsUsed;
  out.sheetFills = R.Counters.SheetFills;
  out.completions = R.Counters.Completions;
  out.judged = R.Counters.Judged;
  out.lowerBound = static_cast<int>(std::ceil(itemArea / (binL * binW) - 1e-9));

  const TSolutionLink* best = cut.Results;
  if (best) {
    out.sheets = best->Solution.SheetTotal;
    out.patterns = best->Solution.PatternCount;
    out.utilisation = best->Solution.Utilisation;
    // Every kept solution passes the independent layout checker.
    bool valid = true;
    const auto kinds = check::PiecesOf(R);
    for (const TSolutionLink* s = best; s; s = s->Next) {
      std::vector<check::Sheet> sheets;
      for (TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
        if (!l->Sheet->Used) continue;
        Bigpeice_Compute(R, *l->Sheet);
        sheets.push_back(check::FromRecord(*l->Sheet));
        for (const std::string& f : check::CheckSheet(sheets.back(), kinds, o.breakDistance)) {
          std::fprintf(stderr, "  fault: %s\n", f.c_str());
          valid = false;
        }
      }
      const auto counts = check::CountPieces(sheets);
      for (int i = 0; i <= R.RunLast; ++i) {
        const int want = R.PeiceTable[static_cast<std::size_t>(i)].Quantity;
        const int got = counts.count(i) ? counts.at(i) : 0;
        if (want != got) {
          std::fprintf(stderr, "  fault: piece kind %d laid out %d times, ordered %d\n", i, got, want);
          valid = false;
        }
      }
      int physical = 0;
      for (const auto& sh : sheets) physical += sh.copies;
      if (physical != s->Solution.SheetTotal) valid = false;
    }
    out.valid = valid;

    if (!o.dump.empty() || !o.compare.empty()) {
      std::ostringstream f;
      f.precision(17);
      f << "C," << out.layouts << "," << out.sheetFills << "," << out.completions << "\n";
      f << "# judged=" << out.judged << "\n";
      // Item ids per piece kind, handed out as the pieces are listed.
      std::vector<std::deque<const Item*>> ids(R.PeiceTable.size());
      for (const Item& it : items)
        for (std::size_t k = 0; k < R.PeiceTable.size(); ++k) {
          const TPeice& p = R.PeiceTable[k];
          const bool same = (p.LayoutLength == it.w && p.LayoutWidth == it.h) ||
                            (p.Rotate && p.LayoutLength == it.h && p.LayoutWidth == it.w);
          if (same) {
            ids[k].push_back(&it);
            break;
          }
        }
      int sheetNo = 0;
      for (TBigpeiceLink* l = best->Solution.Sheets; l; l = l->Next) {
        const TBigpeice& S = *l->Sheet;
        if (!S.Used) continue;
        for (int c = 0; c < S.IdenticalSheets; ++c, ++sheetNo) {
          f << sheetNo << ",S," << S.SheetLength << "," << S.SheetWidth << "\n";
          for (const TBP_Line& line : S.BestStrips) {
            if (line.Rects.empty() || !line.Rects[0].Used) break;
            for (const TFill_Rectangle& r : line.Rects) {
              if (!r.Used) break;
              const TPeice& p = r.Peice;
              const int nx = static_cast<int>(std::lround((p.PlaceX2 - p.PlaceX1) / p.PlaceLength));
              const int ny = static_cast<int>(std::lround((p.PlaceY2 - p.PlaceY1) / p.PlaceWidth));
              for (int i = 0; i < nx; ++i)
                for (int j = 0; j < ny; ++j) {
                  auto& q = ids[static_cast<std::size_t>(p.RunIndex)];
                  const Item* it = q.empty() ? nullptr : q.front();
                  if (!q.empty()) q.pop_front();
                  const bool turned = it && !(it->w == p.PlaceLength && it->h == p.PlaceWidth);
                  f << sheetNo << ",P," << p.PlaceX1 + i * p.PlaceLength << "," << p.PlaceY1 + j * p.PlaceWidth << ","
                    << p.PlaceLength << "," << p.PlaceWidth << "," << (turned ? 1 : 0) << ","
                    << (it ? it->id : -1) << "\n";
                }
            }
          }
        }
      }
      // Every kept solution in rank order, block by block as the search left it.
      int rank = 0;
      for (const TSolutionLink* s = best; s; s = s->Next, ++rank) {
        const TSolution& sol = s->Solution;
        f << "K," << rank << "," << sol.SheetTotal << "," << sol.PatternCount << "," << sol.Utilisation << ","
          << sol.PieceArea << "," << sol.SheetArea << "\n";
        int pattern = 0;
        for (const TBigpeiceLink* l = sol.Sheets; l; l = l->Next, ++pattern) {
          const TBigpeice& S = *l->Sheet;
          f << "KS," << rank << "," << pattern << "," << S.Used << "," << S.StockKind << "," << S.IdenticalSheets << ","
            << S.BestTurned << "," << S.UsedArea << "\n";
          for (std::size_t i = 0; i < S.BestStrips.size(); ++i) {
            const TBP_Line& line = S.BestStrips[i];
            for (std::size_t j = 0; j < line.Rects.size(); ++j) {
              const TFill_Rectangle& r = line.Rects[j];
              if (!r.Used) continue;
              const TPeice& p = r.Peice;
              f << "KB," << rank << "," << pattern << "," << i << "," << j << "," << p.RunIndex << "," << p.Mark << ","
                << p.Across << "," << p.Along << "," << p.BlockLength << "," << p.BlockWidth << "\n";
            }
          }
        }
      }
      if (!o.dump.empty()) std::ofstream(o.dump, std::ios::binary) << f.str();
      if (!o.compare.empty()) out.compared = CompareDump(o.compare, f.str());
    }
  }
  FreePeiceNodes(pieces);
  FreeStockNodes(R.StockNodePool, stock);
  return out;
}

void Print(const std::string& prefix, const Outcome& r) {
  std::printf("%ssheets=%d patterns=%d utilisation=%.4f lower_bound=%d layouts=%lld seconds=%.2f valid=%s\n",
              prefix.c_str(), r.sheets, r.patterns, r.utilisation, r.lowerBound, r.layouts, r.seconds,
              r.valid ? "yes" : "no");
}

// Best-known sheet counts of a folder ("folder/name,count"), keyed by instance name.
std::map<std::string, int> BestKnown(const fs::path& dir) {
  std::map<std::string, int> best;
  const fs::path file = dir / "best_known_3stage_rotation.csv";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto comma = line.rfind(',');
    if (comma == std::string::npos) continue;
    std::string name = line.substr(0, comma);
    const auto slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    best[name] = std::atoi(line.c_str() + comma + 1);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    const std::string v = argv[i + 1];
    if (k == "--items") o.items = v;
    else if (k == "--bins") o.bins = v;
    else if (k == "--dir") o.dir = v;
    else if (k == "--dump") o.dump = v;
    else if (k == "--compare") o.compare = v;
    else if (k == "--level") o.level = std::atoi(v.c_str());
    else if (k == "--minutes") o.minutes = std::atof(v.c_str());
    else if (k == "--rotate") o.rotate = std::atoi(v.c_str()) != 0;
    else if (k == "--trim") o.trim = std::atof(v.c_str());
    else if (k == "--break") o.breakDistance = std::atof(v.c_str());
    else if (k == "--threads") {
      o.threads = ParseThreadCount(v.c_str());
      if (o.threads < 1) {
        std::fprintf(stderr, "--threads needs a whole number from 1 to %d\n", kMaxWorkerThreads);
        return 2;
      }
    }
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  if (!o.dir.empty()) {
    std::vector<fs::path> itemFiles;
    for (const auto& e : fs::directory_iterator(o.dir)) {
      const std::string name = e.path().filename().string();
      if (name.size() > 10 && name.compare(name.size() - 10, 10, "_items.csv") == 0) itemFiles.push_back(e.path());
    }
    std::sort(itemFiles.begin(), itemFiles.end());
    const auto best = BestKnown(o.dir);
    Outcome total;
    total.valid = true;
    int bestTotal = 0;
    bool allBest = !best.empty();
    double utilSum = 0;
    for (const fs::path& items : itemFiles) {
      std::string stem = items.filename().string();
      stem = stem.substr(0, stem.size() - 10);
      const fs::path bins = items.parent_path() / (stem + "_bins.csv");
      Options one = o;
      one.dump.clear();
      one.compare.clear();
      const Outcome r = RunInstance(one, items.string(), bins.string());
      std::string prefix = stem + " ";
      if (best.count(stem)) {
        bestTotal += best.at(stem);
        prefix += "best_known=" + std::to_string(best.at(stem)) + " ";
      } else {
        allBest = false;
      }
      Print(prefix, r);
      std::fflush(stdout);
      total.sheets += r.sheets;
      total.patterns += r.patterns;
      total.lowerBound += r.lowerBound;
      total.layouts += r.layouts;
      total.seconds += r.seconds;
      total.valid = total.valid && r.valid;
      utilSum += r.utilisation;
    }
    total.utilisation = itemFiles.empty() ? 0 : utilSum / static_cast<double>(itemFiles.size());
    std::printf("instances=%zu", itemFiles.size());
    if (allBest) std::printf(" best_known=%d", bestTotal);
    std::printf(" (utilisation is the mean)\n");
    Print("", total);
    return total.valid ? 0 : 1;
  }
  if (o.items.empty() || o.bins.empty()) {
    std::fprintf(stderr, "usage: optimise_bench --items FILE --bins FILE [--level N] [--minutes M] [--rotate 0|1] "
                         "[--trim MM] [--break MM] [--dump FILE] [--compare FILE] [--threads N] | --dir DIR ...\n");
    return 2;
  }
  const Outcome r = RunInstance(o, o.items, o.bins);
  std::printf("sheet_fills=%lld completions=%lld judged=%lld threads=%d\n", r.sheetFills, r.completions, r.judged,
              r.threads);
  Print("", r);
  if (r.compared >= 0) std::printf("identical=%s\n", r.compared ? "yes" : "no");
  if (!r.valid) return 1;
  return r.compared == 0 ? 3 : 0;
}
