// Sheet layout drawing: header and piece-list texts, the two segment tests, the
// golden drawing of a real layout at 1 and 4 layouts per page, offcut corners
// and the numbering of blocks shared by several order lines.
#include <gtest/gtest.h>

#include "common/PageDump.h"
#include "results/ResultFixture.h"
#include "results/Sheet_Drawing.h"
#include "shapes/TextFlow.h"

namespace vetrix {
namespace {

using testresult::SmallResult;
using testresult::SmallRackLayout;
using testresult::SmallRackOptions;

TEST(SheetDrawingTexts, HeaderAndPieceListEntries) {
  TBigpeice g;
  g.SheetNo = 2;
  g.FirstNo = 3;
  g.LastNo = 5;
  g.SheetLength = 3660;
  g.SheetWidth = 2440;
  g.IdenticalSheets = 3;
  g.NetUtilisation = 0.87654;  // the header shows the cut utilisation
  g.Utilisation = 0.9;
  EXPECT_EQ(SheetHeaderText(g, 9, "", ""), "(2/9)[3-5]3660x2440=3 87.65%");
  EXPECT_EQ(SheetHeaderText(g, 9, "方式", "片"), "方式(2/9)[3-5]3660x2440=3片 87.65%");
  g.LastNo = 3;
  EXPECT_EQ(SheetHeaderText(g, 9, "", ""), "(2/9)[3]3660x2440=3 87.65%");

  TPeice p;
  p.No = 3;
  p.Length = 1200;
  p.Width = 800;
  p.GridL = 2;
  p.LayoutLength = 1202;
  p.LayoutWidth = 800;
  p.Quantity = 4;
  p.Code = "A7";
  EXPECT_EQ(PieceListEntry(p, false, true), "3){1200+2}x800=4");
  EXPECT_EQ(PieceListEntry(p, true, false), "3)[A7]1202x800=4");
  p.Code.clear();
  EXPECT_EQ(PieceListEntry(p, true, false), "3)1202x800=4");
  p.LayoutLength = 1202.46;
  EXPECT_EQ(PieceListEntry(p, false, false), "3)1202.5x800=4");
}

TEST(SheetDrawingTests, OrientationAndBorderSegments) {
  EXPECT_FALSE(OrientationDiffers(100, 50, 80, 40));
  EXPECT_TRUE(OrientationDiffers(100, 50, 40, 80));
  EXPECT_TRUE(OrientationDiffers(50, 50, 80, 40));
  EXPECT_FALSE(OrientationDiffers(50, 50, 40, 80));
  TBigpeice g;
  g.SheetLength = 3660;
  g.SheetWidth = 2440;
  EXPECT_TRUE(SegmentOnSheetBorder(g, 0, 10, 0.00005, 2000));
  EXPECT_FALSE(SegmentOnSheetBorder(g, 0, 10, 5, 2000));
  EXPECT_TRUE(SegmentOnSheetBorder(g, 10, 2440, 3000, 2439.99995));
  EXPECT_TRUE(SegmentOnSheetBorder(g, 3660, 0, 3660, 2440));
  EXPECT_FALSE(SegmentOnSheetBorder(g, 0, 0, 3660, 2440));
  EXPECT_EQ(SheetHeaderRise(4), 99);
  EXPECT_EQ(SheetHeaderRise(6), 76);
  EXPECT_EQ(SheetHeaderRise(12), 60);
  EXPECT_EQ(SheetHeaderRise(1), 120);
}


TEST(SheetDrawingGolden, OneAndFourLayoutsPerPage) {
  for (int perPage : {1, 4}) {
    SCOPED_TRACE(perPage);
    SmallResult r = SmallRackLayout();
    TPage_Graph page;
    page.PageKind = PageKindCutGraph;
    TSheetDrawContext c = r.Context();
    DrawSheetLayout(*r.sheet->Sheet, page, 8, perPage == 1 ? 160 : 178, SmallRackOptions(perPage), c);
    EXPECT_EQ(r.sheet->Sheet->DrawValues[0], 8);
    const std::string name = "pages/cut_graph_" + std::to_string(perPage) + ".txt";
    const std::string diff = test::CompareGolden(name, test::DumpPage(page));
    EXPECT_TRUE(diff.empty()) << diff;
  }
}

TEST(SheetDrawingPieceList, ArrangementByLayoutsPerPage) {
  struct Case {
    int perPage;
    double font, secondX, secondY;  // the second entry relative to the header
  };
  // Under a 15-point header the list starts a line of that header lower (not 5 mm).
  const double underHeader = -(15 * 25.4 / 72 + 0.5);
  const Case cases[] = {{1, 12, 150, -5}, {2, 12, 150, -5}, {4, 12, 40, underHeader},
                        {6, 14, 40, underHeader}, {12, 10, 25, -5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.perPage);
    SmallResult r = SmallRackLayout();
    TPage_Graph page;
    TSheetDrawContext c = r.Context();
    DrawSheetLayout(*r.sheet->Sheet, page, 8, 100, SmallRackOptions(k.perPage), c);
    const TText_Cad& header = page.Texts[0];
    const TText_Cad& second = page.Texts[2];
    EXPECT_EQ(second.Font.Size, k.font);
    double dx = k.secondX, dy = k.secondY;
    MmToScreenPixels(dx, dy);
    EXPECT_NEAR(second.X - header.X, dx, 1e-5);
    EXPECT_NEAR(second.Y - header.Y, dy, 1e-5);
  }
}

int BlockRectangles(const TBigpeice& g) {
  int n = 0;
  for (const TBP_Line& s : g.BestStrips)
    for (const TFill_Rectangle& r : s.Rects) {
      if (!r.Used) break;
      ++n;
    }
  return n;
}

TEST(SheetDrawingOffcutCorner, EveryCornerShowsThePiecesMirrored) {
  // Corner 0 keeps the layout at the lower left; 1 mirrors it left to right,
  // 2 both ways, 3 bottom to top. Every corner draws the sheet and all blocks.
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    SmallResult r = SmallRackLayout();
    TPage_Graph page;
    TSheetDrawOptions o = SmallRackOptions(1);
    o.OffcutCorner = corner;
    TSheetDrawContext c = r.Context();
    const TBigpeice& g = *r.sheet->Sheet;
    DrawSheetLayout(*r.sheet->Sheet, page, 8, 160, o, c);
    ASSERT_EQ(static_cast<int>(page.Rectangles.size()), 1 + BlockRectangles(g));
    // The first block lies next to the trims: at the lower left unmirrored.
    const TPeice& first = g.BestStrips[0].Rects[0].Peice;
    const bool mx = corner == 1 || corner == 2, my = corner == 2 || corner == 3;
    double ex = 8 + (mx ? g.SheetLength - first.PlaceX2 : first.PlaceX1) * o.CutGraphScale;
    double ey = 160 + (my ? g.SheetWidth - first.PlaceY2 : first.PlaceY1) * o.CutGraphScale;
    MmToScreenPixels(ex, ey);
    const TRectangle_Cad& b = page.Rectangles[1];
    EXPECT_NEAR(std::min(b.Corner1.X, b.Corner2.X), ex, 1e-6);
    EXPECT_NEAR(std::min(b.Corner1.Y, b.Corner2.Y), ey, 1e-6);
  }
}

TEST(SheetDrawingBlocks, CustomerEntriesNumberTheCellsAndComeBack) {
  SmallResult r = SmallRackLayout();
  TBigpeice& g = *r.sheet->Sheet;
  // The largest block is shared by two order lines: n - 2 and 2 pieces a sheet.
  TFill_Rectangle* block = nullptr;
  int cells = 0;
  for (TBP_Line& s : g.BestStrips)
    for (TFill_Rectangle& rect : s.Rects) {
      int a = 0, b = 0;
      PlacedGrid(rect.Peice, a, b);
      if (rect.Used && a * b > cells) {
        block = &rect;
        cells = a * b;
      }
    }
  ASSERT_GE(cells, 3);
  const int firstCount = cells - 2;
  FreeCustomerNodes(block->Peice.Customers);
  TCustmer_No_Node* a = NewCustomerNode();
  a->No = 11; a->Custmer = "甲"; a->PerSheet = firstCount; a->Total = firstCount * g.IdenticalSheets;
  TCustmer_No_Node* b = NewCustomerNode();
  b->No = 12; b->Custmer = "乙"; b->PerSheet = 2; b->Total = 2 * g.IdenticalSheets;
  AppendCustomerNode(block->Peice.Customers, b);  // out of order: the drawing sorts them
  AppendCustomerNode(block->Peice.Customers, a);
  for (bool numbers : {true, false}) {
    SCOPED_TRACE(numbers);
    TPage_Graph page;
    TSheetDrawOptions o = SmallRackOptions(1);
    o.ShowNumbers = numbers;
    TSheetDrawContext c = r.Context();
    DrawSheetLayout(g, page, 8, 160, o, c);
    int n11 = 0, n12 = 0;
    for (const TText_Cad& t : page.Texts) {
      n11 += t.Text == "11";
      n12 += t.Text == "12";
    }
    EXPECT_EQ(n11, numbers ? firstCount : 0);
    EXPECT_EQ(n12, numbers ? 2 : 0);
    const TCustmer_No_Node* first = block->Peice.Customers;
    EXPECT_EQ(first->No, 11);
    EXPECT_EQ(first->PerSheet, firstCount);
    EXPECT_EQ(first->Next->PerSheet, 2);
    EXPECT_EQ(first->Total, firstCount * g.IdenticalSheets);
  }
}

// A customer that has no room in its block even at the smallest size is left
// out of the drawing (the piece list carries it); the block's number stays.
TEST(SheetDrawingBlocks, ACustomerWithNoRoomInItsBlockIsLeftOutItsNumberStays) {
  SmallResult r = SmallRackLayout();
  TBigpeice& g = *r.sheet->Sheet;
  const std::string longName = "华东玻璃工程有限公司第二分公司";
  std::vector<int> numbers;
  for (TBP_Line& s : g.BestStrips)
    for (TFill_Rectangle& rect : s.Rects) {
      if (!rect.Used) break;
      FreeCustomerNodes(rect.Peice.Customers);
      rect.Peice.Custmer = longName;
      numbers.push_back(rect.Peice.No);
    }
  ASSERT_FALSE(numbers.empty());
  TPage_Graph page;
  TSheetDrawOptions o = SmallRackOptions(12);
  o.CutGraphScale = 0.02;
  o.ShowRack = false;
  TSheetDrawContext c = r.Context();
  DrawSheetLayout(g, page, 8, 160, o, c);
  for (const TText_Cad& t : page.Texts) EXPECT_NE(t.Text, longName);
  for (int no : numbers) {
    int found = 0;
    for (const TText_Cad& t : page.Texts) found += t.Text == std::to_string(no);
    EXPECT_GT(found, 0) << no;
  }
}

// A piece list longer than the room between the header and the sheet: the
// drawing is drawn smaller within its slot, its side length under the list.
TEST(SheetDrawingPieceList, ALongListDrawsTheSheetSmallerUnderIt) {
  SmallResult r = SmallRackLayout();
  TPage_Graph page;
  TSheetDrawOptions o = SmallRackOptions(6);
  o.CutGraphScale = 0.06;  // the sheet's 1200 mm would reach 72 mm up
  TSheetDrawContext c = r.Context();
  DrawSheetLayout(*r.sheet->Sheet, page, 8, 100, o, c);
  double listFoot = 1e9;
  const TText_Cad* side = nullptr;
  for (const TText_Cad& t : page.Texts) {
    const TInkBox ink = PageTextInk(t.Text, t.Font.Size, t.X, t.Y, t.Angle > 1e-4);
    if (t.Text.find(")") != std::string::npos && t.Text.find("=") != std::string::npos)
      listFoot = std::min(listFoot, ink.Bottom);
    if (t.Text == "2000") side = &t;
  }
  ASSERT_NE(side, nullptr);
  ASSERT_LT(listFoot, 1e9);
  EXPECT_LT(PageTextInk(side->Text, side->Font.Size, side->X, side->Y, false).Top, listFoot);
  // The sheet outline's top lies under its side length.
  const TRectangle_Cad& outline = page.Rectangles[0];
  EXPECT_LT(std::max(outline.Corner1.Y, outline.Corner2.Y), side->Y);
}

}  // namespace
}  // namespace vetrix
