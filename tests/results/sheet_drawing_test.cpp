// Sheet layout drawing: header and piece-list texts, the two segment tests, the
// golden drawing of a real layout at 1 and 4 layouts per page, offcut corners
// and the numbering of blocks shared by several order lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/PageDump.h"
#include "results/ResultFixture.h"
#include "results/Sheet_Drawing.h"
#include "shapes/TextFlow.h"

#include <set>
#include <string>
#include <vector>

#include "results/PageSet.h"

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
    // At 12 a page at that page's own scale: the list has room above the sheet.
    TSheetDrawOptions o = SmallRackOptions(k.perPage);
    if (k.perPage == 12) o.CutGraphScale = (210 - 2 * 10 - 2 * 32) / 3.0 / 2440;
    DrawSheetLayout(*r.sheet->Sheet, page, 8, 100, o, c);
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
    // The scale drawn: a sheet that would reach its piece list is drawn smaller.
    const TRectangle_Cad& outline = page.Rectangles[0];
    const double scale =
        std::abs(outline.Corner2.X - outline.Corner1.X) * 25.4 / PagePixelsPerInch / g.SheetLength;
    EXPECT_LE(scale, o.CutGraphScale + 1e-9);
    double ex = 8 + (mx ? g.SheetLength - first.PlaceX2 : first.PlaceX1) * scale;
    double ey = 160 + (my ? g.SheetWidth - first.PlaceY2 : first.PlaceY1) * scale;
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
// The ink of a text in page drawing units.
TInkBox InkOf(const TText_Cad& t) { return PageTextInk(t.Text, t.Font.Size, t.X, t.Y, t.Angle > 1e-4); }

TInkBox BoxOf(const TRectangle_Cad& r) {
  return {std::min(r.Corner1.X, r.Corner2.X), std::min(r.Corner1.Y, r.Corner2.Y),
          std::max(r.Corner1.X, r.Corner2.X), std::max(r.Corner1.Y, r.Corner2.Y)};
}

// True when the segment runs through the inside of the ink.
bool Crosses(TPagePoint a, TPagePoint b, const TInkBox& ink) {
  const double left = ink.Left + 0.1, right = ink.Right - 0.1, bottom = ink.Bottom + 0.1, top = ink.Top - 0.1;
  if (a.X == b.X) return a.X > left && a.X < right && std::max(a.Y, b.Y) > bottom && std::min(a.Y, b.Y) < top;
  if (a.Y == b.Y) return a.Y > bottom && a.Y < top && std::max(a.X, b.X) > left && std::min(a.X, b.X) < right;
  return false;
}

// The faults of the texts on the sheet of a drawn layout: a piece number
// (a whole number of `numbers`) outside every piece, a text inside the sheet
// across one of its lines (outline, pieces' edges, cuts), a text too small.
std::vector<std::string> SheetTextFaults(const TPage_Graph& page, const std::set<std::string>& numbers) {
  std::vector<std::string> faults;
  TInkBox sheet{};
  std::vector<std::pair<TPagePoint, TPagePoint>> lines;
  std::vector<TInkBox> pieces;
  for (const TRectangle_Cad& r : page.Rectangles) {
    const TInkBox b = BoxOf(r);
    if (r.Highlight) sheet = b;
    else pieces.push_back(b);
    const TPagePoint c[] = {{b.Left, b.Bottom}, {b.Right, b.Bottom}, {b.Right, b.Top}, {b.Left, b.Top}};
    for (int i = 0; i < 4; ++i) lines.push_back({c[i], c[(i + 1) % 4]});
  }
  for (const TLine_Cad& l : page.Lines) lines.push_back({l.StartPoint, l.EndPoint});
  for (const TText_Cad& t : page.Texts) {
    const TInkBox ink = InkOf(t);
    const bool onSheet = ink.Right > sheet.Left && ink.Left < sheet.Right && ink.Top > sheet.Bottom &&
                         ink.Bottom < sheet.Top;
    if (numbers.count(t.Text)) {
      bool inPiece = false;
      // A text may touch its piece's edge (to a twentieth of a pixel).
      for (const TInkBox& p : pieces)
        inPiece = inPiece || InkWithin(ink, {p.Left - 0.05, p.Bottom - 0.05, p.Right + 0.05, p.Top + 0.05});
      if (!inPiece)
        faults.push_back("the number " + t.Text + " stands outside every piece (" + std::to_string(ink.Left) + "," +
                         std::to_string(ink.Bottom) + ")-(" + std::to_string(ink.Right) + "," + std::to_string(ink.Top) + ")");
    }
    if (!onSheet) continue;
    // A piece number reads down to 5 pt, every other text to 6.
    if (t.Font.Size < (numbers.count(t.Text) ? 5 : 6) - 1e-9) faults.push_back("'" + t.Text + "' too small");
    for (const auto& [a, b] : lines)
      if (Crosses(a, b, ink)) {
        faults.push_back("'" + t.Text + "' crosses a line");
        break;
      }
  }
  return faults;
}

// Forty small piece kinds on one sheet, one with a long customer name, at
// every number of layouts a page: each piece number stands within its piece
// (smaller where the piece is small), none is left out; no text on the sheet
// runs across one of its lines; a name without room is cut short with "…".
TEST(SheetDrawingBlocks, TextsStayWithinTheirPiecesAtEveryLayoutCount) {
  std::vector<testrun::PieceDef> defs;
  for (int i = 0; i < 40; ++i) defs.push_back({242.0 + 6 * i, 162.0 + 2 * (i % 5), 1});
  const std::string longName = "华东玻璃工程有限公司第二分公司";
  for (int perPage : {1, 2, 4, 6, 12}) {
    SCOPED_TRACE(perPage);
    SmallResult r(defs, {2440, 1830, 1, 10, "5F白玻"});
    TBigpeice& g = *r.sheet->Sheet;
    std::set<std::string> numbers;
    for (TBP_Line& s : g.BestStrips)
      for (TFill_Rectangle& rect : s.Rects) {
        if (!rect.Used) break;
        numbers.insert(std::to_string(rect.Peice.No));
        if (rect.Peice.No == 2) {
          FreeCustomerNodes(rect.Peice.Customers);
          rect.Peice.Custmer = longName;
        }
      }
    ASSERT_GE(numbers.size(), 30u);
    TPage_Graph page;
    TSheetDrawOptions o = SmallRackOptions(perPage);
    o.ShowRack = false;
    o.CutGraphScale = perPage == 12 ? (210 - 2 * 10 - 2 * 32) / 3.0 / 2440 : (210 - 2 * 13 - 30) / 2.0 / 2440;
    if (perPage <= 2) o.CutGraphScale *= 1.8;
    TSheetDrawContext c = r.Context();
    const TLayoutSlot slot = *LayoutSlot(perPage, 1);
    DrawSheetLayout(g, page, slot.X, slot.Y, o, c);
    const std::vector<std::string> faults = SheetTextFaults(page, numbers);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // One piece of each kind: each number once.
    for (const std::string& no : numbers) {
      int shown = 0;
      for (const TText_Cad& t : page.Texts) shown += t.Text == no;
      EXPECT_EQ(shown, 1) << "piece " << no;
    }
    for (const TText_Cad& t : page.Texts) {
      if (t.Text.find("华东") == 0 && t.Text != longName)
        EXPECT_EQ(t.Text.substr(t.Text.size() - std::string("…").size()), "…") << t.Text;
    }
  }
}

// Pieces too small for their number at its own size, drawn alone at 4 a
// page at three scales: a wide piece takes it upright as large as fits, a
// tall narrow one turned along it, and one with no room either way at 5 pt
// in the free room beside it, clear of its lines, with a dotted leader from
// its centre (across its lines a line could run through a digit); no
// number is left out.
TEST(SheetDrawingBlocks, EveryPieceCarriesItsNumberUprightTurnedOrAtItsCentre) {
  struct Case {
    const char* name;
    double length, width, scale;
    double angle;   // of the number: 0 upright, else turned
    double points;  // its size
    bool led;
  };
  const Case cases[] = {
      {"wide and low", 1500, 90, 0.04, 0, 6, false},
      {"tall and narrow", 90, 1100, 0.04, 4.7, 6, false},
      {"no room either way", 60, 60, 0.03, 0, 5, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SmallResult r({{k.length, k.width, 1, false}}, {2000, 1200, 1, 0, "5F白玻"}, 1, false);
    TBigpeice& g = *r.sheet->Sheet;
    // A four-figure number, as a large order's pieces carry.
    ASSERT_TRUE(g.BestStrips[0].Rects[0].Used);
    g.BestStrips[0].Rects[0].Peice.No = 1234;
    FreeCustomerNodes(g.BestStrips[0].Rects[0].Peice.Customers);
    TPage_Graph page;
    TSheetDrawOptions o = SmallRackOptions(4);
    o.ShowRack = o.ShowSizes = o.ShowCustomer = o.ShowOffcutSizes = false;
    o.CutGraphScale = k.scale;
    TSheetDrawContext c = r.Context();
    DrawSheetLayout(g, page, 8, 178, o, c);
    const TRectangle_Cad* piece = nullptr;
    for (const TRectangle_Cad& rect : page.Rectangles)
      if (!rect.Highlight) piece = &rect;
    ASSERT_NE(piece, nullptr);
    const TInkBox box = BoxOf(*piece);
    ASSERT_EQ(box.Top - box.Bottom > box.Right - box.Left, k.angle > 0) << "the piece lies as the case says";
    const TText_Cad* number = nullptr;
    for (const TText_Cad& t : page.Texts)
      if (t.Text == "1234") number = &t;
    ASSERT_NE(number, nullptr) << "the number is drawn";
    EXPECT_NEAR(number->Angle, k.angle, 1e-9);
    EXPECT_DOUBLE_EQ(number->Font.Size, k.points);
    const TInkBox ink = InkOf(*number);
    if (k.led) {
      EXPECT_FALSE(InksMeet(ink, box)) << "off its piece";
      int leaders = 0;
      for (const TLine_Cad& l : page.Lines)
        if (l.Pen.Style == TPagePenStyle::Dot) {
          ++leaders;
          EXPECT_NEAR(l.StartPoint.X, (box.Left + box.Right) / 2, 0.01);
          EXPECT_NEAR(l.StartPoint.Y, (box.Bottom + box.Top) / 2, 0.01);
          EXPECT_LE(std::abs(l.EndPoint.X - std::clamp(l.EndPoint.X, ink.Left, ink.Right)), 1) << "to the number";
          EXPECT_LE(std::abs(l.EndPoint.Y - std::clamp(l.EndPoint.Y, ink.Bottom, ink.Top)), 1) << "to the number";
        }
      EXPECT_EQ(leaders, 1);
    } else {
      EXPECT_TRUE(InkWithin(ink, box)) << "within its piece";
    }
  }
}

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

// At one a page, a sheet of many small piece kinds drawn large enough that
// its width along the right side would reach the long list beside it: the
// width stays outside the sheet, clear of the list, and no piece loses its
// number to it.
TEST(SheetDrawingPieceList, AtOneAPageTheWidthStaysBesideTheSheetClearOfALongList) {
  std::vector<testrun::PieceDef> defs;
  for (int i = 0; i < 22; ++i) defs.push_back({440.0 - std::round(i * 310.0 / 21), 130.0 + (i * 53) % 190, 2});
  SmallResult r(defs, {2440, 1830, 1, 10, "5F白玻"});
  TBigpeice& g = *r.sheet->Sheet;
  TPage_Graph page;
  TSheetDrawOptions o = SmallRackOptions(1);
  o.ShowRack = false;
  o.CutGraphScale = 0.06;  // the sheet's 2440 mm reach 146 mm: its width text would pass the list's left
  TSheetDrawContext c = r.Context();
  DrawSheetLayout(g, page, 8, 160, o, c);
  TInkBox sheet{};
  for (const TRectangle_Cad& rect : page.Rectangles)
    if (rect.Highlight) sheet = BoxOf(rect);
  const TText_Cad* width = nullptr;
  std::vector<TInkBox> list;
  for (const TText_Cad& t : page.Texts) {
    if (t.Text == "1830") width = &t;
    if (t.Text.find(")") != std::string::npos && t.Text.find("=") != std::string::npos) list.push_back(InkOf(t));
  }
  ASSERT_NE(width, nullptr);
  ASSERT_GE(list.size(), 12u);
  const TInkBox ink = InkOf(*width);
  EXPECT_GE(ink.Left, sheet.Right) << "the width stands right of the sheet";
  for (const TInkBox& e : list) EXPECT_FALSE(InksMeet(ink, e)) << "the width meets the list";
  // Every piece carries its number.
  for (const TBP_Line& strip : g.BestStrips)
    for (const TFill_Rectangle& rect : strip.Rects) {
      if (!rect.Used) break;
      int found = 0;
      for (const TText_Cad& t : page.Texts) found += t.Text == std::to_string(rect.Peice.No);
      EXPECT_GT(found, 0) << "piece " << rect.Peice.No;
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
