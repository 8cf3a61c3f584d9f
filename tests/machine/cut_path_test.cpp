// Cut path of laid-out sheets: a hand-computed sheet, the split check on real
// layouts (the cuts stay on the sheet, never cross a piece and separate every
// piece from every other), edge distance, one-way cutting, lifts and the
// special-shape cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "machine/CutPath.h"
#include "optimiser/RunFixture.h"
#include "results/Sheet_Drawing.h"
#include "machine/MachineSheets.h"

namespace vetrix {

void PrintTo(const TCutSegment& s, std::ostream* os) {
  *os << "(" << s.X1 << "," << s.Y1 << ")-(" << s.X2 << "," << s.Y2 << ") a=" << s.SegmentAngle
      << (s.SegmentFlag ? " lift" : "");
}

namespace {

using test::Block;

//  600 +-----------+------------------+
//      |     C     |                  |
//  550 +-----------+                  |
//  300 +-----+-----+-------+----------+
//      |  A  |     B       |          |
//  150 +-----+     +-------+ 200      |
//      |  A  |             |          |
//    0 +-----+-------------+----------+
//      0    340   500     700       1000
// A: two pieces 340 x 150; B: 360 x 200 (strip depth 300); C: 500 x 250, last
// strip without offcut above it.
void MakeSheet(TBigpeice& s) {
  s.SheetLength = s.ResultLength = s.ResultUsableLength = 1000;
  s.SheetWidth = s.ResultWidth = 600;
  s.BestTurned = false;
  s.TopOffcut = false;
  s.BestStrips.resize(3);
  s.BestStrips[0].Depth = 300;
  s.BestStrips[0].Rects = {Block(0, 0, 340, 300, 340, 150), Block(340, 0, 700, 200, 360, 200),
                           TFill_Rectangle{}};
  s.BestStrips[1].Depth = 300;
  s.BestStrips[1].Rects = {Block(0, 300, 500, 550, 500, 250), TFill_Rectangle{}};
  s.BestStrips[2].Rects = {TFill_Rectangle{}};
}

TCutSegment S(double x1, double y1, double x2, double y2, double angle) {
  TCutSegment s;
  s.X1 = x1; s.Y1 = y1; s.X2 = x2; s.Y2 = y2; s.SegmentAngle = angle; s.SegmentFlag = true;
  return s;
}

// Nearest-next from (0, 0), strokes taken from either end: (0,150) is nearest;
// from (340,150) the top of B starts 50 away; from (700,200) the end (700,300)
// of its right edge; from (700,0) the start (340,0) at 360 beats (500,300) at
// 360.6; then (500,300), the end (500,550) of C's top, and the strip boundary.
TEST(CutPath, HandComputedSheet) {
  TBigpeice sheet;
  MakeSheet(sheet);
  const TCutPath path = Bigpeice_PrepareCutPath(sheet, TCutPathSettings{});
  const TCutSegments want = {
      S(0, 150, 340, 150, 0),   S(340, 200, 700, 200, 0),  S(700, 300, 700, 0, 90),
      S(340, 0, 340, 300, 90),  S(500, 300, 500, 600, 90), S(500, 550, 0, 550, 0),
      S(0, 300, 1000, 300, 0),
  };
  EXPECT_EQ(path.Segments, want);
  EXPECT_TRUE(path.Shapes.empty());
}

TEST(CutPath, EdgeDistanceOneWayAndLifts) {
  TBigpeice sheet;
  MakeSheet(sheet);
  TCutPathSettings set;
  set.EdgeDistance = 5;
  TCutPath path = Bigpeice_PrepareCutPath(sheet, set);
  EXPECT_EQ(path.Segments[2].Y2, 5);      // (700, 0) kept 5 mm off the border
  EXPECT_EQ(path.Segments[4].Y2, 595);    // (500, 600)
  EXPECT_EQ(path.Segments[6].X1, 5);      // the strip boundary (0, 300)-(1000, 300)
  EXPECT_EQ(path.Segments[6].X2, 995);

  set = TCutPathSettings{};
  set.MachineType = 7;
  set.TwoWayCutting = false;
  path = Bigpeice_PrepareCutPath(sheet, set);
  ASSERT_EQ(path.Segments.size(), 7u);
  for (const TCutSegment& s : path.Segments) EXPECT_TRUE(s.X1 <= s.X2 && s.Y1 <= s.Y2);

  // Continuing strokes in one direction keep the knife down; a turn lifts it.
  TCutSegments list = {S(0, 0, 10, 0, 0), S(10, 0, 20, 0, 0), S(20, 0, 20, 10, 90)};
  LineNodes_MarkBreaks(list);
  EXPECT_FALSE(list[0].SegmentFlag);
  EXPECT_TRUE(list[1].SegmentFlag);
  EXPECT_TRUE(list[2].SegmentFlag);
}

TEST(CutPath, SplitByAxisPutsHorizontalStrokesFirstAndDropsObliqueOnes) {
  const TCutSegments in = {S(500, 300, 500, 0, 90), S(900, 200, 100, 200, 0), S(0, 0, 10, 10, 45),
                           S(0, 100, 800, 100, 0), S(200, 600, 200, 300, 90)};
  const TCutSegments out = Bigpeice_SplitSegmentsByAxis(in, false);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], S(0, 100, 800, 100, 0));
  EXPECT_EQ(out[1], S(100, 200, 900, 200, 0));
  EXPECT_EQ(out[2], S(200, 300, 200, 600, 90));
  EXPECT_EQ(out[3], S(500, 0, 500, 300, 90));
}

TEST(CutPath, OneRectangleFillingTheSheetNeedsNoCut) {
  TBigpeice sheet;
  sheet.SheetLength = sheet.ResultLength = 1000;
  sheet.SheetWidth = sheet.ResultWidth = 600;
  sheet.BestStrips.resize(1);
  sheet.BestStrips[0].Depth = 600;
  sheet.BestStrips[0].Rects = {Block(0, 0, 1000, 600, 1000, 600)};
  EXPECT_TRUE(Bigpeice_PrepareCutPath(sheet, TCutPathSettings{}).Segments.empty());
}

TEST(CutPath, ShapeCellsInNearestOrderOnlyForMachines) {
  TBigpeice sheet;
  MakeSheet(sheet);
  sheet.BestStrips[0].Rects[0] = Block(0, 0, 340, 300, 340, 150, 7);
  TCutPathSettings set;
  const TCutPath path = Bigpeice_PrepareCutPath(sheet, set);
  // From the start of the last stroke (0, 300): the upper cell first.
  ASSERT_EQ(path.Shapes.size(), 2u);
  EXPECT_EQ(path.Shapes[0].X1, 0);
  EXPECT_EQ(path.Shapes[0].Y1, 150);
  EXPECT_EQ(path.Shapes[0].Y2, 300);
  EXPECT_EQ(path.Shapes[0].PlaceLength, 340);
  EXPECT_EQ(path.Shapes[1].Y1, 0);
  set.MachineType = 0;
  EXPECT_TRUE(Bigpeice_PrepareCutPath(sheet, set).Shapes.empty());
}

// The split check: elementary cells between all cut and piece coordinates are
// joined across every edge that no cut covers; each piece must fill cells of
// one region, and no two pieces may share a region.
struct SplitCheck {
  std::vector<double> xs, ys;
  std::vector<int> parent;
  int nx = 0, ny = 0;
  int Find(int a) { return parent[a] == a ? a : parent[a] = Find(parent[a]); }
  int Cell(int i, int j) const { return j * nx + i; }
  static int Index(const std::vector<double>& v, double x) {
    return static_cast<int>(std::upper_bound(v.begin(), v.end(), x + 1e-6) - v.begin()) - 1;
  }
};

bool Covered(const TCutSegments& cuts, bool vertical, double at, double from, double to) {
  for (const TCutSegment& s : cuts) {
    if (vertical && std::fabs(s.X1 - at) < 1e-6 && std::fabs(s.X2 - at) < 1e-6 &&
        std::min(s.Y1, s.Y2) <= from + 1e-6 && std::max(s.Y1, s.Y2) >= to - 1e-6)
      return true;
    if (!vertical && std::fabs(s.Y1 - at) < 1e-6 && std::fabs(s.Y2 - at) < 1e-6 &&
        std::min(s.X1, s.X2) <= from + 1e-6 && std::max(s.X1, s.X2) >= to - 1e-6)
      return true;
  }
  return false;
}

struct PieceBox { double x1, y1, x2, y2; };

void ExpectCutsSplitThePieces(const TBigpeice& sheet, const TCutSegments& cuts) {
  std::vector<PieceBox> pieces;
  for (std::size_t i = 0; i < sheet.BestStrips.size(); ++i) {
    const TBP_Line& strip = sheet.BestStrips[i];
    if (strip.Rects.empty() || !strip.Rects[0].Used) break;
    for (const TFill_Rectangle& r : strip.Rects) {
      if (!r.Used) break;
      int a = 0, b = 0;
      PlacedGrid(r.Peice, a, b);
      for (int c = 0; c < a; ++c)
        for (int k = 0; k < b; ++k) {
          const double x = r.Peice.PlaceX1 + c * r.Peice.PlaceLength;
          const double y = r.Peice.PlaceY1 + k * r.Peice.PlaceWidth;
          pieces.push_back({x, y, x + r.Peice.PlaceLength, y + r.Peice.PlaceWidth});
        }
    }
  }
  ASSERT_FALSE(pieces.empty());
  const double L = sheet.SheetLength, W = sheet.SheetWidth;
  SplitCheck g;
  std::set<double> xs{0, L}, ys{0, W};
  for (const TCutSegment& s : cuts) {
    EXPECT_TRUE(s.X1 >= 0 && s.X1 <= L && s.X2 >= 0 && s.X2 <= L && s.Y1 >= 0 && s.Y1 <= W &&
                s.Y2 >= 0 && s.Y2 <= W)
        << "cut off the sheet";
    EXPECT_TRUE(s.X1 == s.X2 || s.Y1 == s.Y2) << "oblique cut";
    xs.insert({s.X1, s.X2});
    ys.insert({s.Y1, s.Y2});
    // No cut runs through the inside of a piece.
    for (const PieceBox& p : pieces) {
      const bool crosses =
          s.X1 == s.X2 ? (s.X1 > p.x1 + 1e-6 && s.X1 < p.x2 - 1e-6 &&
                          std::max(s.Y1, s.Y2) > p.y1 + 1e-6 && std::min(s.Y1, s.Y2) < p.y2 - 1e-6)
                       : (s.Y1 > p.y1 + 1e-6 && s.Y1 < p.y2 - 1e-6 &&
                          std::max(s.X1, s.X2) > p.x1 + 1e-6 && std::min(s.X1, s.X2) < p.x2 - 1e-6);
      EXPECT_FALSE(crosses) << "cut " << s.X1 << "," << s.Y1 << "-" << s.X2 << "," << s.Y2
                            << " crosses a piece";
    }
    // Every cut runs along the side of a piece: it parts a piece from another
    // piece, an offcut or the sheet edge, never two pieces of waste.
    bool alongAPiece = false;
    for (const PieceBox& p : pieces) {
      if (s.X1 == s.X2)
        alongAPiece |= (std::fabs(s.X1 - p.x1) < 1e-6 || std::fabs(s.X1 - p.x2) < 1e-6) &&
                       std::min(std::max(s.Y1, s.Y2), p.y2) - std::max(std::min(s.Y1, s.Y2), p.y1) > 1e-6;
      else
        alongAPiece |= (std::fabs(s.Y1 - p.y1) < 1e-6 || std::fabs(s.Y1 - p.y2) < 1e-6) &&
                       std::min(std::max(s.X1, s.X2), p.x2) - std::max(std::min(s.X1, s.X2), p.x1) > 1e-6;
    }
    EXPECT_TRUE(alongAPiece) << "cut " << s.X1 << "," << s.Y1 << "-" << s.X2 << "," << s.Y2
                             << " touches no piece";
  }
  for (const PieceBox& p : pieces) {
    xs.insert({p.x1, p.x2});
    ys.insert({p.y1, p.y2});
  }
  g.xs.assign(xs.begin(), xs.end());
  g.ys.assign(ys.begin(), ys.end());
  g.nx = static_cast<int>(g.xs.size()) - 1;
  g.ny = static_cast<int>(g.ys.size()) - 1;
  g.parent.resize(static_cast<std::size_t>(g.nx * g.ny));
  std::iota(g.parent.begin(), g.parent.end(), 0);
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      if (i + 1 < g.nx && !Covered(cuts, true, g.xs[i + 1], g.ys[j], g.ys[j + 1]))
        g.parent[g.Find(g.Cell(i, j))] = g.Find(g.Cell(i + 1, j));
      if (j + 1 < g.ny && !Covered(cuts, false, g.ys[j + 1], g.xs[i], g.xs[i + 1]))
        g.parent[g.Find(g.Cell(i, j))] = g.Find(g.Cell(i, j + 1));
    }
  std::set<int> regions;
  for (const PieceBox& p : pieces) {
    const int i = SplitCheck::Index(g.xs, (p.x1 + p.x2) / 2);
    const int j = SplitCheck::Index(g.ys, (p.y1 + p.y2) / 2);
    const int root = g.Find(g.Cell(i, j));
    EXPECT_TRUE(regions.insert(root).second)
        << "piece at " << p.x1 << "," << p.y1 << " is not cut free of another piece";
  }
}

TEST(CutPath, CutsSplitEveryPieceOfRealLayouts) {
  using testrun::PieceDef;
  using testrun::StockDef;
  struct Case {
    const char* name;
    std::vector<PieceDef> pieces;
    StockDef stock;
    bool firstTurned;
  };
  const Case cases[] = {
      {"exact grid", {{250, 250, 16}}, {1000, 500}, true},
      {"trims", {{500, 300, 4}}, {1020, 620, 100, 10}, true},
      {"mixed", {{600, 400, 6}, {500, 350, 2}, {900, 300, 1}}, {2000, 1200, 1, 10}, true},
      {"mixed upright", {{600, 400, 6}, {500, 350, 2}, {900, 300, 1}}, {2000, 1200, 1, 10}, false},
      {"many kinds", {{700, 500, 3}, {450, 300, 5}, {1200, 260, 2}, {333, 222, 7}},
       {3210, 2250, 1, 15}, true},
  };
  for (const Case& c : cases) {
    for (int orientations : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " orientations " + std::to_string(orientations));
      TRunState R;
      testrun::Prepare(R, c.pieces, {c.stock});
      TBigpeiceLink* l = testrun::FillOne(R, orientations, c.firstTurned);
      ASSERT_TRUE(l->Sheet->Used);
      const TCutPath path = Bigpeice_PrepareCutPath(*l->Sheet, TCutPathSettings{});
      ExpectCutsSplitThePieces(*l->Sheet, path.Segments);
      Bigpeice_Release(R, l);
    }
  }
}

}  // namespace
}  // namespace vetrix
