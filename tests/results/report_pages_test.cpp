// Summary, size list and sheet usage pages: golden item dumps of a small run,
// the page breaks of the stock table (a row goes to the next page when it would
// leave the page), the size list block of 18 lines and the usage table at 21
// groups a page.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/PageDump.h"
#include "optimiser/RunFixture.h"
#include "results/List_Pages.h"
#include "results/ResultFixture.h"
#include "results/Summary_Pages.h"
#include "shapes/TextFlow.h"

namespace vetrix {
namespace {

struct Fixture {
  TPageSettings page;
  TLanguageTable language;
  TStockNodePool pool{100};
  int steps = 0;
  TReportContext Context() {
    return TReportContext{page, language, 0, [this] { ++steps; }};
  }
  Fixture() { testresult::LoadLanguage(language); }
};

// Stock kinds 1..n: 3660 x 2440, every third from the remainder store and
// unused, the others used once.
TBigPeiceRecordNode* StockList(TStockNodePool& pool, int n) {
  TBigPeiceRecordNode* head = nullptr;
  for (int i = 1; i <= n; ++i) {
    TBigPeiceRecordNode* s = NewStockNode(pool);
    ClearStockNode(s);
    s->Type = i == 2 ? "5mm超白浮法玻璃" : "5F";
    s->SheetLength = 3660;
    s->SheetWidth = 2440;
    s->ThickNess = 5;
    s->Quantity = 10 + i;
    s->Used = i % 3 == 0 ? 0 : 1;
    s->FromRemainder = i % 3 == 0;
    s->Tx1 = s->Ty1 = 10;
    s->BreakDistance = 2.5;
    s->UsedArea = s->Used * 8.9304;
    s->UsedMoney = s->Used * 1234.567;
    JoinStockLists(head, s);
  }
  return head;
}

TSummaryFigures Figures(TBigPeiceRecordNode* stock) {
  TSummaryFigures f;
  f.OrderName = "样例工作单";
  f.Description = "小批量";
  f.CutArea = 14.56789;
  f.SheetArea = 17.8608;
  f.CutUtilisation = 14.56789 / 17.8608;
  f.CutWasteArea = 17.8608 - 14.56789;
  f.CutUtilisationBeforeLast = 0.9123;
  f.CutAreaBeforeLast = 8.147;
  f.LastCutUtilisation = 0.7189;
  f.LastCutArea = 6.42;
  f.CutWasteBeforeLast = 0.78;
  f.LastCutWaste = 2.51;
  f.PieceKinds = 3;
  f.PieceCount = 27;
  f.Thickness = 5;
  f.PieceWeight = 182.1;
  f.PatternCount = 2;
  f.SheetCount = 2;
  f.Money = 1234.567;
  f.SheetWeight = 223.26;
  f.CuttingTime = 0;
  f.OptimiseTime = (3 * 60 + 27) / 86400.0;
  f.ProductionDate = 46000;
  f.Grinding = 2.125;
  f.CurrentLevel = 2;
  f.MachineName = "BOTTERO";
  f.RunStock = stock;
  return f;
}

int CountText(const TPage_Graph& page, const std::string& text) {
  int n = 0;
  for (const TText_Cad& t : page.Texts) n += t.Text == text;
  return n;
}

TEST(SummaryPages, GoldenFirstPageOfASmallRun) {
  Fixture fx;
  TBigPeiceRecordNode* stock = StockList(fx.pool, 3);
  TSummaryFigures f = Figures(stock);
  TPage_Graph page;
  page.PageKind = PageKindSum;
  TReportContext c = fx.Context();
  EXPECT_EQ(PaintSummaryPage(page, f, c), nullptr);
  EXPECT_EQ(fx.steps, 1);
  // Money 1234.567 in row 12, 1235 in the table; grinding 2.125 -> 2.12; the
  // remainder kind 3 is not listed.
  EXPECT_EQ(CountText(page, "1234.57"), 1);
  EXPECT_EQ(CountText(page, "1235"), 2);
  EXPECT_EQ(CountText(page, "2.12"), 1);
  EXPECT_EQ(CountText(page, "13/0"), 0);
  const std::string diff = test::CompareGolden("pages/summary_page.txt", test::DumpPage(page));
  EXPECT_TRUE(diff.empty()) << diff;
  FreeStockNodes(fx.pool, stock);
}

TEST(SummaryPages, RowsThatWouldLeaveThePageGoToTheNext) {
  struct Case {
    const char* name;
    bool warning;
    int listedOnFirst;
  };
  // 14 kinds, 10 of them listed (kinds 3, 6, 9, 12 are unused remainders);
  // the rows of the first page end above the page number.
  const Case cases[] = {{"no warning", false, 6}, {"warning", true, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fixture fx;
    TBigPeiceRecordNode* stock = StockList(fx.pool, 14);
    TSummaryFigures f = Figures(stock);
    f.ResultUnstable = k.warning;
    f.CustomerCheckFailed = k.warning;
    f.CustomerCheckText = "客户数量检查不通过";
    TPage_Graph first;
    TReportContext c = fx.Context();
    TBigPeiceRecordNode* next = PaintSummaryPage(first, f, c);
    ASSERT_NE(next, nullptr);
    int rows = 0;
    double lowest = 1e9;
    for (const TLine_Cad& l : first.Lines) lowest = std::min(lowest, l.EndPoint.Y);
    for (int no = 1; no <= 14; ++no) rows += CountText(first, std::to_string(no)) > 0;
    EXPECT_GE(lowest, 35 * PagePixelsPerInch / 25.4) << "a row reaches down to the page number";
    EXPECT_EQ(CountText(first, "客户数量检查不通过"), k.warning ? 1 : 0);
    // Every kind on the page is a listed one; the rest follow on continuation pages.
    int listed = 0;
    for (const TText_Cad& t : first.Texts) listed += t.Text.find('/') != std::string::npos && t.Text != "单位:mm";
    EXPECT_EQ(listed, k.listedOnFirst);
    int total = listed;
    while (next) {
      TPage_Graph more;
      next = PaintSummaryContinued(more, f, next, c);
      for (const TText_Cad& t : more.Texts)
        total += t.Text.find('/') != std::string::npos && t.Text != "单位:mm";
    }
    EXPECT_EQ(total, 10);
    FreeStockNodes(fx.pool, stock);
    (void)rows;
  }
}

TEST(SummaryPages, ContinuationHoldsFifteenRowsAndSkipsUnusedKinds) {
  Fixture fx;
  TBigPeiceRecordNode* stock = StockList(fx.pool, 40);
  TSummaryFigures f = Figures(stock);
  f.StepStockMode = true;
  TPage_Graph first;
  TReportContext c = fx.Context();
  TBigPeiceRecordNode* next = PaintSummaryPage(first, f, c);
  ASSERT_NE(next, nullptr);
  TPage_Graph more;
  next = PaintSummaryContinued(more, f, next, c);
  int rows = 0;
  for (const TText_Cad& t : more.Texts) rows += t.Text.find("/1") != std::string::npos;
  // Fifteen rows of 14 mm end above the page number.
  EXPECT_EQ(rows, 15);
  const std::string diff = test::CompareGolden("pages/summary_continued.txt", test::DumpPage(more));
  EXPECT_TRUE(diff.empty()) << diff;
  FreeStockNodes(fx.pool, stock);
}

TpeiceNode* OrderLines(int n) {
  TpeiceNode* head = nullptr;
  for (int i = 1; i <= n; ++i) {
    TpeiceNode* p = NewPeiceNode();
    p->No = i;
    p->Custmer = i == 2 ? "华东玻璃工程有限公司" : (i % 4 == 0 ? "" : "客户" + std::to_string(i));
    p->Code = i % 5 == 0 ? "" : "K" + std::to_string(i);
    p->LayoutLength = 1000 + i * 10.125;
    p->LayoutWidth = 500 + i;
    p->Quantity = i;
    p->Shape = i == 3 ? "圆" : "";
    p->GridL = i % 2 ? 2 : 0;
    p->GridW = 0;
    p->Remark = i == 1 ? "加急" : "";
    JoinPeiceLists(head, p);
  }
  return head;
}

TEST(SizeList, GoldenPagesAcrossThePageBreak) {
  Fixture fx;
  TpeiceNode* lines = OrderLines(25);
  TpeiceNode* split = lines;
  for (int i = 0; i < 18; ++i) split = split->Next;
  TSizeListOptions o;
  o.ShowShapeText = true;
  o.PrintGrinding = true;
  TReportContext c = fx.Context();
  TPage_Graph first, second;
  first.PageKind = second.PageKind = PageKindSizeList;
  PaintSizeList(first, lines, split, o, c);
  PaintSizeList(second, split, nullptr, o, c);
  EXPECT_EQ(fx.steps, 2);
  // The 18th row of the first page ends 41 mm above the foot, above the page number.
  double lowest = 1e9;
  for (const TLine_Cad& l : first.Lines) lowest = std::min(lowest, std::min(l.StartPoint.Y, l.EndPoint.Y));
  double foot = 0, y41 = 41;
  MmToScreenPixels(foot, y41);
  EXPECT_NEAR(lowest, y41, 1e-6);
  EXPECT_EQ(CountText(first, "代码"), 1);
  const std::string diff =
      test::CompareGolden("pages/size_list.txt", test::DumpPage(first) + test::DumpPage(second));
  EXPECT_TRUE(diff.empty()) << diff;
  FreePeiceNodes(lines);
}

// A table cell's text stays between its column's rules and its row's lines:
// as asked when it fits, moved left, drawn a little smaller, wrapped between
// words, or at the smallest size broken between characters.
TEST(ReportPages, CellTextStaysInsideItsCell) {
  struct Case {
    const char* text;
    double x, left, right;    // mm; the row is 11 mm high, the text asked 3 mm under its top
    std::size_t lines;
    double points;            // of the first line
    double atX;               // where the first line starts; < 0: anywhere in the cell
  };
  const Case cases[] = {
      {"TX1", 110, 109, 118, 1, 11, 110},              // fits as asked
      {"123.75", 116, 109, 125, 1, 11, -1},            // moved left to stay in
      {"12.75", 111, 109, 118, 1, 7.5, -1},            // no word to break: smaller
      {"Utilisation", 93, 93, 109, 1, 8.5, 93.6},      // one line smaller, off the rule
      {"Break Area", 145, 145, 161, 2, 11, 145.6},     // two words over two lines
      {"12mm超白钢化镀膜玻璃", 19, 18, 33, 3, 0, 18.6},   // wrapped between ideographs
      {"WWWWWWWWWWWWWWWWWWWWWWWW", 19, 18, 33, 4, 6, 18.6},  // a run too long for anything else
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const double top = 282, bottom = 271;
    const std::vector<TCellLine> lines = FitCell(k.text, 11, k.x, top - 3, k.left, k.right, top, bottom);
    ASSERT_EQ(lines.size(), k.lines);
    if (k.points > 0) EXPECT_EQ(lines[0].Points, k.points);
    else EXPECT_LT(lines[0].Points, 11);
    if (k.atX >= 0) EXPECT_NEAR(lines[0].X, k.atX, 1e-9);
    std::string joined;
    for (const TCellLine& l : lines) {
      joined += l.Text;
      const double width = TextAdvanceEstimate(l.Text, l.Points) * 25.4 / 96;
      const double ink = 1.3 * l.Points * 25.4 / 72;
      EXPECT_GT(l.X, k.left);
      EXPECT_LT(l.X + width, k.right);
      EXPECT_LE(l.Y, top);
      EXPECT_GT(l.Y - ink, bottom);
    }
    std::string wanted = k.text;
    wanted.erase(std::remove(wanted.begin(), wanted.end(), ' '), wanted.end());
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    EXPECT_EQ(joined, wanted);
  }
}

// The summary's title and the size list's code column speak the chosen
// language; a language file written before their ids keeps them Chinese.
TEST(ReportPages, TitleAndCodeColumnFollowTheLanguage) {
  struct Case {
    int language;
    bool olderFile;
    const char* title;
    const char* code;
  };
  const Case cases[] = {
      {0, false, "岚晶玻璃优化排版软件1.0", "代码"},
      {1, false, "嵐晶玻璃優化排版軟件1.0", "代碼"},
      {2, false, "Lanjing Glass Optimiser 1.0", "Code"},
      {2, true, "岚晶玻璃优化排版软件1.0", "代码"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.language) + (k.olderFile ? " older file" : ""));
    Fixture fx;
    if (k.olderFile) {
      fx.language = TLanguageTable{};
      fx.language.LoadLines({"*687*TGraph_Control.ColNo*序号*序號*No.*"});
    }
    TBigPeiceRecordNode* stock = StockList(fx.pool, 3);
    TSummaryFigures f = Figures(stock);
    TReportContext c{fx.page, fx.language, k.language, {}};
    TPage_Graph summary, list;
    PaintSummaryPage(summary, f, c);
    TpeiceNode* lines = OrderLines(2);
    PaintSizeList(list, lines, nullptr, TSizeListOptions{}, c);
    EXPECT_EQ(CountText(summary, k.title), 1);
    EXPECT_EQ(CountText(list, k.code), 1);
    FreePeiceNodes(lines);
    FreeStockNodes(fx.pool, stock);
  }
}

TEST(SheetUsage, GoldenPagesAcrossTwentyOneGroups) {
  Fixture fx;
  TRunState R;
  TBigpeiceLink* head = nullptr;
  R.SheetPool.Make(30);
  for (int i = 24; i >= 1; --i) {
    TBigpeiceLink* l = Bigpeice_NewFromPool(R);
    TBigpeice& g = *l->Sheet;
    g.SheetNo = i;
    g.StockType = i == 10 ? "5mm超白浮法玻璃" : "5F";
    g.SheetLength = 3660;
    g.SheetWidth = 2440;
    g.IdenticalSheets = i % 3 + 1;
    g.Utilisation = 0.8 + i / 1000.0;  // piece area / stock area is the column shown
    g.NetUtilisation = 0.7;
    g.Tx1 = g.Ty1 = 10;
    g.BreakDistance = 2.5;
    g.TotalSheetArea = g.IdenticalSheets * 3660.0 * 2440.0;
    g.Money = g.TotalSheetArea * 100;
    Bigpeice_Push(head, l);
  }
  TReportContext c = fx.Context();
  const TBigpeiceLink* current = head;
  TPage_Graph first, second;
  first.PageKind = second.PageKind = PageKindPatterns;
  PaintSheetUsage(first, current, c);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Sheet->SheetNo, 22);  // 21 rows a page, the last above the page number
  PaintSheetUsage(second, current, c);
  EXPECT_EQ(current, nullptr);
  const std::string diff =
      test::CompareGolden("pages/sheet_usage.txt", test::DumpPage(first) + test::DumpPage(second));
  EXPECT_TRUE(diff.empty()) << diff;
  Bigpeice_ReleaseList(R, head);
}

}  // namespace
}  // namespace vetrix
