// A real run handed to the result controller: its page set holds the summary,
// the cut drawings, the size list and the sheet usage pages painted from the
// controller's snapshot and statistics; every page is rendered to PNG.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>

#include "platform/qt/QtPageCanvas.h"
#include "results/ResultFixture.h"
#include "results/ResultRun.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

bool HasText(const TPage_Graph& page, const std::string& text) {
  return std::any_of(page.Texts.begin(), page.Texts.end(),
                     [&](const TText_Cad& t) { return t.Text == text; });
}

bool HasTextContaining(const TPage_Graph& page, const std::string& part) {
  return std::any_of(page.Texts.begin(), page.Texts.end(),
                     [&](const TText_Cad& t) { return t.Text.find(part) != std::string::npos; });
}

std::vector<const TPage_Graph*> PagesOfKind(const TPageSet& set, std::string_view kind) {
  std::vector<const TPage_Graph*> pages;
  for (const auto& p : set.Pages)
    if (p->PageKind == kind) pages.push_back(p.get());
  return pages;
}

TEST(ResultControllerPages, ALevel1RunShowsEveryPageKindFromTheControllersFigures) {
  ResultRun r;
  TRunState& R = r.app.Run;
  testresult::LoadLanguage(r.app.Language);
  // 22 order lines: the size list goes on to a second page.
  for (int i = 0; i < 22; ++i) {
    TpeiceNode* n = NewPeiceNode();
    n->No = i + 1;
    n->LayoutLength = n->Length = 300 + 20 * (i % 7);
    n->LayoutWidth = n->Width = 200 + 10 * (i % 5);
    n->LayoutArea = n->NetArea = n->Length * n->Width;
    n->Quantity = 2 + i % 3;
    n->Rotate = true;
    n->Custmer = "客户" + std::to_string(i % 4 + 1);
    n->Code = "K" + std::to_string(i + 1);
    JoinPeiceLists(r.pieces, n);
  }
  TBigPeiceRecordNode* s = NewStockNode(R.StockNodePool);
  ClearStockNode(s);
  s->SheetLength = 1830;
  s->SheetWidth = 1220;
  s->UsableLength = 1830;
  s->UsableWidth = 1220;
  s->Area = s->UsableArea = 1830.0 * 1220.0;
  s->Quantity = 100;
  s->Price = 60;
  s->Type = "5F白玻";
  s->ThickNess = 5;
  JoinStockLists(r.stocks, s);

  r.cut = std::make_unique<TCut_Best>(R, &r.services);
  r.control->ConnectRunDriver(*r.cut);
  TRunOrderData order;
  order.OrderName = "订单A";
  order.Note = "样例";
  order.WorkSheetFile = r.workSheet;
  order.TimeLimit = 1.0;
  TRunSettings settings;
  settings.QualityLevel = 1;
  settings.PrintCode = true;
  r.app.DisplaySettings.LayoutsPerPage = 4;
  r.cut->Run(r.pieces, r.stocks, order, settings);

  TGraph_Control& c = *r.control;
  ASSERT_NE(c.CurrentSheets, nullptr);
  const TPageSet& set = c.PageSet;
  const int groups = c.SheetGroupCount();
  ASSERT_GE(groups, 2);

  // Summary: one page (a single stock kind) with the order and its figures.
  const auto sum = PagesOfKind(set, PageKindSum);
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_TRUE(HasText(*sum[0], "订单A"));
  EXPECT_TRUE(HasText(*sum[0], "样例"));
  EXPECT_TRUE(HasText(*sum[0], r.app.Text(685)));  // 玻璃原片规格表
  EXPECT_TRUE(HasText(*sum[0], "5F白玻"));
  EXPECT_TRUE(HasText(*sum[0], std::to_string(c.SheetCount)));
  EXPECT_TRUE(HasText(*sum[0], PercentText(c.CutUtilisation)));

  // Cut drawings: four groups a page, each with its header and its pieces'
  // codes (4 per page shows them while the print option is on).
  const auto cuts = PagesOfKind(set, PageKindCutGraph);
  EXPECT_EQ(static_cast<int>(cuts.size()), (groups + 3) / 4);
  int k = 0;
  for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next, ++k) {
    const TPage_Graph& page = *cuts[static_cast<std::size_t>(k / 4)];
    EXPECT_TRUE(HasText(page, SheetHeaderText(*g->Sheet, c.PatternCount, r.app.Text(719), r.app.Text(672))))
        << "group " << k + 1;
  }
  EXPECT_TRUE(HasTextContaining(*cuts[0], "[K"));

  // Size list: 18 lines a page.
  const auto sizes = PagesOfKind(set, PageKindSizeList);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_TRUE(HasText(*sizes[0], "客户1"));
  EXPECT_TRUE(HasText(*sizes[1], "22"));
  EXPECT_FALSE(HasText(*sizes[0], "22"));

  // Sheet usage: one page for fewer than 23 groups, one row per group.
  const auto usage = PagesOfKind(set, PageKindPatterns);
  ASSERT_EQ(usage.size(), 1u);
  EXPECT_TRUE(HasText(*usage[0], "1830"));

  // The order of the kinds in the page set.
  ASSERT_EQ(set.PageCount(), static_cast<int>(sum.size() + cuts.size() + sizes.size() + usage.size()));
  EXPECT_EQ(set.Pages.front()->PageKind, PageKindSum);
  EXPECT_EQ(set.Pages.back()->PageKind, PageKindPatterns);

  QDir().mkpath(VETRIX_TEST_OUTPUT_DIR);
  for (int i = 0; i < set.PageCount(); ++i) {
    TPage_Graph& page = *set.Pages[static_cast<std::size_t>(i)];
    TPageDrawing drawing;
    page.DrawControl = &drawing;
    page.Render(i + 1, r.app.PageSettings);
    page.DrawControl = nullptr;
    const QImage image = RenderDrawingImage(drawing, 1.5);
    ASSERT_FALSE(image.isNull());
    const QString name = QString("%1/controller_page%2_%3.png")
                             .arg(VETRIX_TEST_OUTPUT_DIR)
                             .arg(i + 1)
                             .arg(QString::fromStdString(page.PageKind));
    EXPECT_TRUE(image.save(name, "PNG")) << name.toStdString();
  }
}

}  // namespace
}  // namespace vetrix
