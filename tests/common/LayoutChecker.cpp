/*
 * Checks laid-out sheets against the rules of a staged guillotine layout and counts pieces and
 * stock sheets over a set of sheets. All checks work on the plain Sheet, Block and Piece values.
 * FromRecord, PiecesOf and StockHeldOf build those values from the optimiser's TBigpeice and
 * TRunState records. CheckSheet collects every fault it finds instead of stopping at the first.
 */
#include "common/LayoutChecker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "optimiser/Big_Peice.h"

namespace vetrix::check {

namespace {

// Tolerance, in sheet units, for every position and size comparison.
constexpr double kEps = 1e-6;

std::string Describe(const Block& b) {
  std::ostringstream o;
  o << "block of piece " << b.piece << " in strip " << b.strip << " at (" << b.x1 << "," << b.y1 << ")-(" << b.x2
    << "," << b.y2 << ")";
  return o.str();
}

int WholeCount(double extent, double size) {
  if (size <= 0) return -1;
  const double n = extent / size;
  const double r = std::round(n);
  return std::fabs(n - r) < 1e-6 ? static_cast<int>(r) : -1;
}

}  // namespace

std::vector<std::string> CheckSheet(const Sheet& s, const std::vector<Piece>& pieces, double breakDistance) {
  std::vector<std::string> faults;
  auto fault = [&faults](const std::string& text) { faults.push_back(text); };
  // The usable frame is the sheet less its trims: a length of 3000 with tx1 = 10 and tx2 = 15
  // leaves x from 10 to 2985.
  const double ux1 = s.tx1, uy1 = s.ty1, ux2 = s.length - s.tx2, uy2 = s.width - s.ty2;
  if (s.copies < 1) fault("sheet serves fewer than one copy");
  if (s.blocks.empty()) fault("sheet holds no block");

  for (const Block& b : s.blocks) {
    if (b.x1 < ux1 - kEps || b.y1 < uy1 - kEps || b.x2 > ux2 + kEps || b.y2 > uy2 + kEps)
      fault(Describe(b) + " lies outside the usable frame");
    if (b.x2 <= b.x1 || b.y2 <= b.y1) fault(Describe(b) + " is empty");
    // A block with no valid piece index skips its size checks, since pieces[b.piece] would be out
    // of range.
    if (b.piece < 0 || b.piece >= static_cast<int>(pieces.size())) {
      fault(Describe(b) + " names no piece kind");
      continue;
    }
    const Piece& p = pieces[static_cast<std::size_t>(b.piece)];
    const bool asItLies = std::fabs(b.pieceX - p.length) < kEps && std::fabs(b.pieceY - p.width) < kEps;
    const bool turned = std::fabs(b.pieceX - p.width) < kEps && std::fabs(b.pieceY - p.length) < kEps;
    if (!asItLies && !turned) fault(Describe(b) + " has pieces of another size");
    // A square piece always matches as it lies, so only a turned non-square piece with mayRotate
    // false is a fault.
    if (!asItLies && turned && !p.mayRotate && p.length != p.width) fault(Describe(b) + " turns a piece that may not rotate");
    const int nx = WholeCount(b.x2 - b.x1, b.pieceX);
    const int ny = WholeCount(b.y2 - b.y1, b.pieceY);
    // A 1000 x 600 block of 500 x 300 pieces is a 2 x 2 grid and must claim 4.
    if (nx < 1 || ny < 1) fault(Describe(b) + " is no whole grid of pieces");
    else if (nx * ny != b.count) fault(Describe(b) + " claims another number of pieces than it holds");
  }

  for (std::size_t i = 0; i < s.blocks.size(); ++i)
    for (std::size_t j = i + 1; j < s.blocks.size(); ++j) {
      const Block& a = s.blocks[i];
      const Block& b = s.blocks[j];
      // Blocks that only touch along an edge, within kEps, count as apart.
      const bool apart = a.x2 <= b.x1 + kEps || b.x2 <= a.x1 + kEps || a.y2 <= b.y1 + kEps || b.y2 <= a.y1 + kEps;
      if (!apart) fault(Describe(a) + " overlaps " + Describe(b));
    }

  // Staged guillotine: every strip is a band across the whole usable sheet;
  // bands do not overlap, and the blocks of a strip follow each other along it.
  // u runs along the strips, v across them.
  struct Span { double u1, v1, u2, v2; };
  // Swapping the axes when stripsAlongY lets one pass check both orientations.
  auto span = [&s](const Block& b) {
    return s.stripsAlongY ? Span{b.y1, b.x1, b.y2, b.x2} : Span{b.x1, b.y1, b.x2, b.y2};
  };
  const double uStart = s.stripsAlongY ? uy1 : ux1;
  const double uEnd = s.stripsAlongY ? uy2 : ux2;
  // Blocks are grouped by strip index. Each strip's band across the sheet spans the lowest v1 to
  // the highest v2 of its blocks.
  std::map<int, std::vector<Span>> strips;
  for (const Block& b : s.blocks) strips[b.strip].push_back(span(b));
  std::vector<std::pair<double, double>> bands;
  for (auto& [index, spans] : strips) {
    double v1 = spans[0].v1, v2 = spans[0].v2;
    for (const Span& sp : spans) {
      v1 = std::min(v1, sp.v1);
      v2 = std::max(v2, sp.v2);
    }
    bands.push_back({v1, v2});
    // Sorting by the start along the strip lets each block be compared only with its neighbour for
    // gaps and overlaps.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.u1 < b.u1; });
    // Every leftover along the strip, in front of, between and after its blocks,
    // is 0 or at least the break-apart distance.
    const auto strip = index;  // a structured binding: captured through a copy
    auto gapFault = [&](double gap, const char* where) {
      // With a breakDistance of 20, a gap of 5 is a fault, while gaps of 0 or 25 are not.
      if (gap > kEps && gap < breakDistance - kEps)
        fault("strip " + std::to_string(strip) + " leaves " + std::to_string(gap) + " " + where +
              ", less than the break-apart distance");
    };
    gapFault(spans[0].u1 - uStart, "in front of its first block");
    for (std::size_t k = 1; k < spans.size(); ++k) {
      if (spans[k].u1 < spans[k - 1].u2 - kEps) fault("strip " + std::to_string(index) + " has blocks that overlap along it");
      else gapFault(spans[k].u1 - spans[k - 1].u2, "between two blocks");
    }
    gapFault(uEnd - spans.back().u2, "at its end");
  }
  // After sorting by lower edge, each band is compared with the one before it.
  std::sort(bands.begin(), bands.end());
  for (std::size_t k = 1; k < bands.size(); ++k)
    if (bands[k].first < bands[k - 1].second - kEps) fault("two strips overlap across the sheet");
  return faults;
}

std::map<int, int> CountPieces(const std::vector<Sheet>& sheets) {
  std::map<int, int> counts;
  for (const Sheet& s : sheets)
    for (const Block& b : s.blocks) counts[b.piece] += b.count * s.copies;
  return counts;
}

std::map<int, int> CountSheets(const std::vector<Sheet>& sheets) {
  std::map<int, int> counts;
  for (const Sheet& s : sheets) counts[s.kind] += s.copies;
  return counts;
}

std::vector<std::string> CheckStockCounts(const std::vector<Sheet>& sheets, const std::map<int, int>& held) {
  std::vector<std::string> faults;
  // A kind absent from `held` is unlimited and never reported.
  for (const auto& [kind, count] : CountSheets(sheets)) {
    const auto h = held.find(kind);
    if (h != held.end() && count > h->second)
      faults.push_back("stock kind " + std::to_string(kind) + " is cut " + std::to_string(count) +
                       " times, the stock holds " + std::to_string(h->second));
  }
  return faults;
}

// Strips are read in order up to the first whose first rectangle is unused, and each strip's
// rectangles up to the first unused one. The block's strip is its position in BestStrips.
Sheet FromRecord(const vetrix::TBigpeice& r) {
  Sheet s;
  s.kind = r.StockKind;
  s.length = r.SheetLength;
  s.width = r.SheetWidth;
  s.tx1 = r.Tx1;
  s.ty1 = r.Ty1;
  s.tx2 = r.Tx2;
  s.ty2 = r.Ty2;
  s.stripsAlongY = r.BestTurned;
  s.copies = r.IdenticalSheets;
  for (std::size_t i = 0; i < r.BestStrips.size(); ++i) {
    const auto& line = r.BestStrips[i];
    if (line.Rects.empty() || !line.Rects[0].Used) break;
    for (const auto& rect : line.Rects) {
      if (!rect.Used) break;
      const auto& p = rect.Peice;
      Block b;
      b.strip = static_cast<int>(i);
      b.piece = p.RunIndex;
      b.x1 = p.PlaceX1;
      b.y1 = p.PlaceY1;
      b.x2 = p.PlaceX2;
      b.y2 = p.PlaceY2;
      b.pieceX = p.PlaceLength;
      b.pieceY = p.PlaceWidth;
      b.count = p.PerSheet;
      s.blocks.push_back(b);
    }
  }
  return s;
}

std::vector<Piece> PiecesOf(const vetrix::TRunState& run) {
  std::vector<Piece> pieces;
  // Fields are filled in order: length, width, mayRotate.
  for (const auto& p : run.PeiceTable) pieces.push_back({p.LayoutLength, p.LayoutWidth, p.Rotate});
  return pieces;
}

std::map<int, int> StockHeldOf(const vetrix::TRunState& run, bool limited) {
  std::map<int, int> held;
  for (std::size_t k = 0; k < run.StockTable.size(); ++k)
    if (limited || run.StockTable[k].FromRemainder) held[static_cast<int>(k)] = run.StockTable[k].Quantity;
  return held;
}

}  // namespace vetrix::check
