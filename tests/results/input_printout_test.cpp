// The input printout's pages, judged from their items: where rows stand, how
// pages break, that every piece and sheet is printed once and no row crosses
// a page edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "results/InputPrintout.h"
#include "shapes/TextFlow.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

double Mm(double px) { return px * 25.4 / PagePixelsPerInch; }
bool Near(double a, double b) { return std::abs(a - b) < 1e-3; }

// Texts standing at x (mm) on a page, by their y (mm).
std::vector<const TText_Cad*> TextsAt(const TPage_Graph& p, double x) {
  std::vector<const TText_Cad*> out;
  for (const TText_Cad& t : p.Texts)
    if (Near(Mm(t.X), x)) out.push_back(&t);
  return out;
}
const TText_Cad* TextAt(const TPage_Graph& p, double x, double y) {
  for (const TText_Cad& t : p.Texts)
    if (Near(Mm(t.X), x) && Near(Mm(t.Y), y)) return &t;
  return nullptr;
}

class InputPrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    app.Language.LoadLines({"*724*工作单*工作单:*工作单:*Sheet:*",
                            "*736*No*No*No*No*",
                            "*745*清单*玻璃规格清单*玻璃規格清單*List*",
                            "*734*原料*原 材 料 尺 寸*原 材 料 尺 寸*Stock*",
                            "*749*Shape*Shape*Shape*Shape*"});
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    o.MakeStockNodePool();
    app.SheetHeader.SheetName = "A-17";
    app.SheetHeader.ProductionDate = "2026-12-01";
  }
  static void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  void AddPiece(int no, double length, double width, int quantity, const Fields& more = {}) {
    Fields f{{"No", std::int64_t{no}},       {"Length", length},
             {"Width", width},               {"Quantity", std::int64_t{quantity}},
             {"Custmer", "客户" + std::to_string(no)}, {"Selected", std::int64_t{1}}};
    f.insert(f.end(), more.begin(), more.end());
    AddRow(m.ADOUsePeiceTable, f);
  }
  void AddSheet(int no, double length, double width, const Fields& more = {}) {
    Fields f{{"No", std::int64_t{no}}, {"Type", std::string("白玻")}, {"ThickNess", 5.0},
             {"Length", length},       {"Width", width},               {"Quantity", std::int64_t{3}},
             {"Selected", std::int64_t{1}}};
    f.insert(f.end(), more.begin(), more.end());
    AddRow(m.ADOMetalTable, f);
  }
  bool Build() {
    pages.clear();
    TInputPrintout printout(app, o, [this](std::unique_ptr<TPage_Graph>& p) {
      pages.push_back(std::move(p));
    });
    return printout.Build();
  }

  // Checks the row grids on every page: each row lies whole on its page, no
  // two rows overlap, and none reaches down to the page number, whose text
  // would otherwise stand in a row's cells.
  void ExpectRowsInsidePages() {
    const double top = app.PageSettings.PageHeight;
    for (size_t i = 0; i < pages.size(); ++i) {
      const size_t items = pages[i]->Texts.size();
      pages[i]->Render(static_cast<int>(i) + 1, app.PageSettings);
      ASSERT_EQ(pages[i]->Texts.size(), items + 1) << "the page number is placed";
      const TText_Cad number = pages[i]->Texts.back();
      ASSERT_EQ(number.Text, "<" + std::to_string(i + 1) + ">");
      const double numberTop = Mm(number.Y);
      std::vector<double> rowTops;
      for (const TLine_Cad& l : pages[i]->Lines) {
        const double y1 = Mm(l.StartPoint.Y), y2 = Mm(l.EndPoint.Y);
        EXPECT_LE(std::max(y1, y2), top) << "page " << i + 1;
        EXPECT_GT(std::min(y1, y2), numberTop) << "page " << i + 1;
        // A row's vertical lines run from its top line down one row height.
        if (!Near(l.StartPoint.X, l.EndPoint.X)) continue;
        EXPECT_NEAR(y1 - y2, TInputPrintout::RowHeight, 1e-3) << "page " << i + 1;
        if (Near(Mm(l.StartPoint.X), 5)) rowTops.push_back(y1);
      }
      std::sort(rowTops.begin(), rowTops.end());
      for (size_t k = 1; k < rowTops.size(); ++k)
        EXPECT_GE(rowTops[k] - rowTops[k - 1], TInputPrintout::RowHeight - 1e-3)
            << "rows overlap on page " << i + 1;
      for (size_t k = 0; k < items; ++k) {
        const TText_Cad& t = pages[i]->Texts[k];
        EXPECT_LE(Mm(t.Y), top) << t.Text;
        // The text's own height (points to mm) hangs below its y.
        EXPECT_GT(Mm(t.Y) - t.Font.Size * 25.4 / 72, numberTop) << t.Text;
      }
    }
  }

  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app, nullptr};
  TOperater o{app, m, nullptr};
  std::vector<std::unique_ptr<TPage_Graph>> pages;
};

TEST_F(InputPrintoutTest, NoSelectedPieceMakesNoPage) {
  AddSheet(1, 3300, 2140);
  AddPiece(1, 500, 400, 2, {{"Selected", std::int64_t{0}}});
  EXPECT_FALSE(Build());
  EXPECT_TRUE(pages.empty());
}

TEST_F(InputPrintoutTest, ThreeHundredPiecesEachPrintedOnceAndNoRowCut) {
  AddSheet(1, 3300, 2140);
  for (int i = 1; i <= 300; ++i) AddPiece(i, 300 + i, 200 + i, 1 + i % 3);
  ASSERT_TRUE(Build());
  ASSERT_GT(pages.size(), 5u);
  const double h = app.PageSettings.PageHeight;
  std::map<std::string, int> printed;
  for (size_t i = 0; i < pages.size(); ++i) {
    for (const TText_Cad* t : TextsAt(*pages[i], 9))
      if (t->Text != "No") ++printed[t->Text];  // the stock table's caption stands there too
    if (i == 0) continue;
    // Continuation pages: rows only, the first row's top line 30 mm below the
    // page top and its texts 32 mm below it.
    EXPECT_EQ(TextAt(*pages[i], 8, h - 32), nullptr) << "no caption on page " << i + 1;
    ASSERT_NE(TextAt(*pages[i], 9, h - 32), nullptr) << "page " << i + 1;
    double highest = 0;
    for (const TLine_Cad& l : pages[i]->Lines) highest = std::max(highest, Mm(l.StartPoint.Y));
    EXPECT_NEAR(highest, h - 30, 1e-3);
  }
  ASSERT_EQ(printed.size(), 300u);
  for (int i = 1; i <= 300; ++i) EXPECT_EQ(printed[std::to_string(i)], 1) << "piece " << i;
  ExpectRowsInsidePages();
}

TEST_F(InputPrintoutTest, ALongStockListBreaksPagesAsThePieceTableDoes) {
  for (int i = 1; i <= 70; ++i) AddSheet(i, 2000 + i, 1500);
  AddPiece(1, 500, 400, 1);
  ASSERT_TRUE(Build());
  ASSERT_GE(pages.size(), 3u);
  std::map<std::string, int> sheets;
  for (const auto& p : pages)
    for (const TText_Cad* t : TextsAt(*p, 15)) ++sheets[t->Text];
  ASSERT_EQ(sheets.size(), 70u);
  for (const auto& [no, n] : sheets) EXPECT_EQ(n, 1) << "sheet " << no;
  ExpectRowsInsidePages();
  // The piece table follows on the last page.
  const auto pieceRows = TextsAt(*pages.back(), 9);
  ASSERT_EQ(pieceRows.size(), 1u);
  EXPECT_EQ(pieceRows[0]->Text, "1");
}

// Wherever the stock table ends, the piece table's title, captions and first
// row stand together on one page, above the page number.
TEST_F(InputPrintoutTest, ThePieceTableStartsWithItsTitleCaptionsAndFirstRow) {
  AddPiece(1, 500, 400, 1);
  AddPiece(2, 600, 400, 1);
  int sheets = 0;
  for (int total : {20, 26, 27, 28, 29, 30, 31}) {
    SCOPED_TRACE(total);
    for (; sheets < total; ++sheets) AddSheet(sheets + 1, 2000 + sheets, 1500);
    ASSERT_TRUE(Build());
    const TPage_Graph* start = nullptr;
    for (const auto& p : pages)
      for (const TText_Cad& t : p->Texts)
        if (t.Text == "玻璃规格清单") start = p.get();
    ASSERT_NE(start, nullptr);
    const auto titles = TextsAt(*start, 85);
    const auto captions = TextsAt(*start, 8);
    auto rows = TextsAt(*start, 9);
    std::erase_if(rows, [](const TText_Cad* t) { return t->Text == "No"; });  // stock caption
    ASSERT_FALSE(captions.empty());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0]->Text, "1");
    EXPECT_NEAR(Mm(captions.back()->Y), Mm(titles.back()->Y) - 10, 1e-3);
    EXPECT_NEAR(Mm(rows[0]->Y), Mm(captions.back()->Y) - 7, 1e-3);
    ExpectRowsInsidePages();
  }
}

TEST_F(InputPrintoutTest, HeaderAndPieceTableWithoutStock) {
  AddPiece(1, 1500, 1500.456, 2, {{"Grid_L", 0.0}, {"Grid_W", 5.0}, {"Remark", std::string("钢化")},
                                 {"Shape", std::string("圆")}});
  ASSERT_TRUE(Build());
  ASSERT_EQ(pages.size(), 1u);
  const TPage_Graph& p = *pages[0];
  const double y0 = static_cast<int>(app.PageSettings.PageHeight) - 7;
  ASSERT_NE(TextAt(p, 5, y0 - 16), nullptr);
  EXPECT_EQ(TextAt(p, 5, y0 - 16)->Text, "工作单:A-17");
  EXPECT_EQ(TextAt(p, 5, y0 - 16)->Font.Size, 16);
  // The piece table's title 10 mm below the header's last row.
  ASSERT_NE(TextAt(p, 85, y0 - 34), nullptr);
  EXPECT_EQ(TextAt(p, 85, y0 - 34)->Text, "玻璃规格清单");
  EXPECT_EQ(TextAt(p, 85, y0 - 34)->Font.Size, 15);
  // Captions 10 mm lower, the row's texts 7 mm below them.
  ASSERT_NE(TextAt(p, 8, y0 - 44), nullptr);
  const double row = y0 - 51;
  struct Cell {
    double x;
    const char* text;
  };
  for (const Cell& c : {Cell{9, "1"}, Cell{23, "客户1"}, Cell{54, "1500"}, Cell{92, "2"},
                        Cell{115, "圆"}, Cell{140, ""}, Cell{153, "5"}, Cell{170, "钢化"}}) {
    const TText_Cad* t = TextAt(p, c.x, row);
    ASSERT_NE(t, nullptr) << c.x;
    EXPECT_EQ(t->Text, c.text) << c.x;
  }
  // A width too wide for its column at the row's size is drawn smaller and
  // moved left, within its column's rules (68 and 85 mm).
  int widths = 0;
  for (const TText_Cad& t : p.Texts)
    if (t.Text == "1500.46") {
      ++widths;
      EXPECT_GT(Mm(t.X), 68);
      EXPECT_LT(Mm(t.X) + TextAdvanceEstimate(t.Text, t.Font.Size) * 25.4 / 96, 85);
      EXPECT_LT(t.Font.Size, 12);
    }
  EXPECT_EQ(widths, 1);
}

TEST_F(InputPrintoutTest, OptionalColumnsAndLargeScreenFonts) {
  AddSheet(1, 3300, 2140, {{"TX1", 0.0}, {"TX2", 12.5}});
  AddPiece(1, 800, 600, 1, {{"Grid_L", 7.5}, {"Shape", std::string("圆")}});
  app.DisplaySettings.PrintShapeData = false;
  app.DisplaySettings.PrintGrinding = false;
  app.PageSettings.ScreenSizeClass = 1;
  ASSERT_TRUE(Build());
  const TPage_Graph& p = *pages[0];
  const double y0 = static_cast<int>(app.PageSettings.PageHeight) - 7;
  // Stock table: title, captions, one row with an empty trim and 12.5.
  const double stockRow = y0 - 47;
  ASSERT_NE(TextAt(p, 123, stockRow), nullptr);
  EXPECT_EQ(TextAt(p, 123, stockRow)->Text, "");
  EXPECT_EQ(TextAt(p, 143, stockRow)->Text, "12.5");
  EXPECT_EQ(TextAt(p, 85, y0 - 31)->Font.Size, 15);      // stock title unchanged
  EXPECT_EQ(TextAt(p, 183, y0 - 33)->Font.Size, 12);     // its 单位:mm: 12 on a small screen
  const auto titles = TextsAt(p, 85);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1]->Font.Size, 19);                    // piece title 15 + 4
  // Shape and grinding cells are not printed, their captions and grid are.
  for (const TText_Cad& t : p.Texts) {
    EXPECT_NE(t.Text, "圆");
    EXPECT_NE(t.Text, "7.5");
  }
  EXPECT_NE(std::find_if(p.Texts.begin(), p.Texts.end(),
                         [](const TText_Cad& t) { return t.Text == "Shape"; }),
            p.Texts.end());
}

}  // namespace
}  // namespace vetrix
