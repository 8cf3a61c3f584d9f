// Every kind of result page of a real run, built through the page set with the
// painters behind its source interface and rendered to PNG files in the test
// output folder: summary, cut drawings at 1 and 4 layouts per page (one with a
// special-shape outline), size list and sheet usage.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <numbers>

#include "common/FakeServices.h"
#include "results/qt/QtPagePrinter.h"
#include "platform/qt/QtPageCanvas.h"
#include "results/List_Pages.h"
#include "results/PageSet.h"
#include "results/ResultFixture.h"
#include "results/ResultRun.h"
#include "results/Summary_Pages.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using testresult::LoadLanguage;

// The order number of an order line: letters, then digits.
std::string OrderCode(int no) { return "DD20261201-" + std::to_string(4000 + no); }

// A run of several sheets: the fill repeated until the order is laid out.
struct RealRun {
  // R is bound to *run in its initialiser; members are built in declaration order, so run must
  // stay declared above R or R would bind to an object not yet made.
  std::unique_ptr<TRunState> run = std::make_unique<TRunState>();
  TRunState& R = *run;
  TSpecialShapes shapes;
  TMachineSettings machine;
  TPageSettings page;
  TLanguageTable language;
  TStockNodePool pool{100};
  TBigpeiceLink* sheets = nullptr;
  TpeiceNode* order = nullptr;
  TBigPeiceRecordNode* stock = nullptr;
  // One link per laid-out group, filled by LayOutGroups; RunSource indexes it by group number, and
  // its size becomes the pattern count.
  std::vector<TBigpeiceLink*> groups;

  RealRun() {
    LoadLanguage(language);
    // Four piece kinds and one stock kind are loaded into R's tables before any order node exists.
    testrun::Prepare(R, {{600, 400, 14}, {500, 350, 9}, {900, 300, 5}, {1500, 700, 3}},
                     {{2440, 1830, 40, 10, "5F白玻"}});
    // RunLast is the index of the last piece kind, so the bound is inclusive; RunSource reports
    // RunLast + 1 kinds.
    for (int i = 0; i <= R.RunLast; ++i) {
      TpeiceNode* n = NewPeiceNode();
      // Copies only the TPeice part of the table entry into the node; customer, code and order
      // code are then set on top.
      static_cast<TPeice&>(*n) = R.PeiceTable[static_cast<std::size_t>(i)];
      n->Custmer = i == 1 ? "华东玻璃工程有限公司" : "客户" + std::to_string(n->No);
      n->Code = "C" + std::to_string(n->No);
      n->OrderCode = OrderCode(n->No);
      // The order code is written back to the table entry so that the table and the order list
      // carry the same number; the PDF test searches for it.
      R.PeiceTable[static_cast<std::size_t>(i)].OrderCode = n->OrderCode;
      // Every line starts unplaced, with all of its quantity remaining, before the layout runs.
      n->Remaining = n->Quantity;
      n->Placed = 0;
      JoinPeiceLists(order, n);
    }
    FillPageTable(R, order);
    // Some lines get a special shape here; the render test expects ellipses on the cut drawings.
    testresult::MarkEllipseLines(R, order, machine, shapes);
    // Returns the number of sheets used, which becomes the stock node's Used count; groups and
    // sheets are filled as outputs.
    const int used = testresult::LayOutGroups(R, 20, groups, sheets);
    TBigPeiceRecordNode* s = NewStockNode(pool);
    ClearStockNode(s);
    static_cast<TBPeice&>(*s) = R.StockTable[0];
    s->Used = used;
    // Scaled by 1e6 like the group areas RunSource sums, then multiplied by the unit price for the
    // money figure.
    s->UsedArea = s->Used * s->Area / 1e6;
    s->UsedMoney = s->UsedArea * s->Price;
    stock = s;
  }
  // Runs before the members are destroyed, so R and pool are still alive when the sheets and nodes
  // go back to them.
  ~RealRun() {
    Bigpeice_ReleaseList(R, sheets);
    FreePeiceNodes(order);
    FreeStockNodes(pool, stock);
  }
};

// TPageSet calls these overrides to fill its pages; painters hand back list nodes, and the source
// turns them into list positions, with -1 meaning nothing is left.
class RunSource : public TPageSetSource {
 public:
  RunSource(RealRun& run, TSheetDrawOptions options) : run_(run), options_(options) {
    figures_.OrderName = "样例工作单";
    figures_.Description = "渲染测试";
    figures_.PatternCount = static_cast<int>(run.groups.size());
    // SheetCount adds each group's identical sheets; for example, groups of 3 and 1 sheets give 4.
    for (TBigpeiceLink* l = run.sheets; l; l = l->Next) {
      const TBigpeice& g = *l->Sheet;
      figures_.SheetCount += g.IdenticalSheets;
      figures_.SheetArea += g.TotalSheetArea / 1e6;
      figures_.CutArea += g.TotalUsedArea / 1e6;
    }
    // Divides by the summed sheet area; a run with no groups would divide by zero here.
    figures_.CutUtilisation = figures_.CutArea / figures_.SheetArea;
    figures_.CutWasteArea = figures_.SheetArea - figures_.CutArea;
    figures_.PieceKinds = run.R.RunLast + 1;
    figures_.Thickness = 5;
    figures_.CurrentLevel = 2;
    figures_.PieceCount = PeiceListQuantity(run.order);
    figures_.ProductionDate = 46000;
    figures_.MachineName = "BOTTERO";
    figures_.RunStock = run.stock;
    // Copied so the sheet headers on the drawings quote the same pattern count as the summary.
    options_.PatternCount = figures_.PatternCount;
  }
  void StepProgress() override {}
  void PrepareSpecialShapes() override {}
  int SheetGroupCount() override { return static_cast<int>(run_.groups.size()); }
  int OrderLineCount() override { return PeiceNodeCount(run_.order); }
  // PaintSummaryPage returns the first stock node that did not fit, or null once all kinds are
  // shown.
  int PaintFirstSumPage(TPage_Graph& page) override {
    TReportContext c = Context();
    return Index(PaintSummaryPage(page, figures_, c));
  }
  int PaintSumContinuation(TPage_Graph& page, int from) override {
    TReportContext c = Context();
    TBigPeiceRecordNode* e = run_.stock;
    // Walks to position from; it stops early if the stock list is shorter.
    for (int i = 0; i < from && e; ++i) e = e->Next;
    return Index(PaintSummaryContinued(page, figures_, e, c));
  }
  bool DrawSheetLayout(TPage_Graph& page, int group, TLayoutSlot slot) override {
    TSheetDrawContext c{run_.R, run_.shapes, run_.machine, run_.page, run_.language, 0};
    return vetrix::DrawSheetLayout(*run_.groups[static_cast<std::size_t>(group)]->Sheet, page, slot.X,
                            slot.Y, options_, c);
  }
  // first and next are order-line positions; a negative next leaves b null, so painting runs to
  // the end of the list.
  void PaintSizeList(TPage_Graph& page, int first, int next) override {
    TReportContext c = Context();
    const TpeiceNode* a = run_.order;
    for (int i = 0; i < first && a; ++i) a = a->Next;
    const TpeiceNode* b = nullptr;
    if (next >= 0) {
      b = run_.order;
      for (int i = 0; i < next && b; ++i) b = b->Next;
    }
    vetrix::PaintSizeList(page, a, b, TSizeListOptions{true, true}, c);
  }
  int PaintUsageList(TPage_Graph& page, int first) override {
    TReportContext c = Context();
    const TBigpeiceLink* g = run_.sheets;
    for (int i = 0; i < first && g; ++i) g = g->Next;
    // g is moved forward to the first group that did not fit on the page, as the sheet usage
    // golden test shows.
    PaintSheetUsage(page, g, c);
    if (!g) return -1;
    int i = 0;
    for (const TBigpeiceLink* h = run_.sheets; h != g; h = h->Next) ++i;
    return i;
  }
  void EnterResultView() override {}

 private:
  // Language index 0 and no progress callback.
  TReportContext Context() { return TReportContext{run_.page, run_.language, 0, {}}; }
  // e must lie in run_.stock's list, or the loop runs past its end.
  int Index(const TBigPeiceRecordNode* e) const {
    if (!e) return -1;
    int i = 0;
    for (const TBigPeiceRecordNode* s = run_.stock; s != e; s = s->Next) ++i;
    return i;
  }
  RealRun& run_;
  TSheetDrawOptions options_;
  TSummaryFigures figures_;
};

TEST(ResultPagesRender, EveryPageKindOfARealRun) {
  RealRun run;
  ASSERT_GE(run.groups.size(), 2u);
  QDir().mkpath(VETRIX_TEST_OUTPUT_DIR);
  for (int perPage : {1, 4}) {
    SCOPED_TRACE(perPage);
    TSheetDrawOptions options;
    options.LayoutsPerPage = perPage;
    options.CutGraphScale = perPage == 1 ? 0.06 : 0.038;
    options.DisplayRemainMinLength = options.DisplayRemainMinWidth = 200;
    RunSource source(run, options);
    testresult::FakePageWindow controls;
    testresult::FakePrinter printer;
    FakeServices services;
    TPageSet set(source, controls, printer, services, run.page);
    // All four kinds are chosen, so at least one page of each is expected.
    set.SumChosen = set.CutGraphChosen = set.SizeListChosen = set.UsageListChosen = true;
    set.LayoutsPerPage = perPage;
    set.BuildPageSet();
    ASSERT_GE(set.PageCount(), 4);
    int shapes = 0;
    for (int i = 0; i < set.PageCount(); ++i) {
      TPage_Graph& page = *set.Pages[static_cast<std::size_t>(i)];
      shapes += static_cast<int>(page.Ellipses.size());
      TPageDrawing drawing;
      // DrawControl points at the local drawing only during Render and is cleared afterwards, so
      // the page keeps no pointer to it once it is gone.
      page.DrawControl = &drawing;
      page.Render(i + 1, run.page);
      page.DrawControl = nullptr;
      const QImage image = RenderDrawingImage(drawing, 1.5);
      ASSERT_FALSE(image.isNull());
      // Layouts per page, page number and kind go into the name, so the two passes write separate
      // files.
      const QString name = QString("%1/result_%2per_page%3_%4.png")
                               .arg(VETRIX_TEST_OUTPUT_DIR)
                               .arg(perPage)
                               .arg(i + 1)
                               .arg(QString::fromStdString(page.PageKind));
      EXPECT_TRUE(image.save(name, "PNG")) << name.toStdString();
    }
    EXPECT_GT(shapes, 0) << "the special shape is drawn on the cut drawings";
  }
}

// The cut drawings with order numbers printed to a PDF: every order number
// reads back from the file with its digits.
TEST(ResultPagesRender, PrintedOrderNumbersAreSearchableText) {
  // The text is read back through pdftotext; without it, the test is skipped.
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  RealRun run;
  TSheetDrawOptions options;
  options.LayoutsPerPage = 1;
  options.CutGraphScale = 0.06;
  options.PrintOrderNo = true;
  RunSource source(run, options);
  testresult::FakePageWindow controls;
  // The real printer, unlike the fake one, produces an actual file.
  QtPagePrinter printer;
  FakeServices services;
  TPageSet set(source, controls, printer, services, run.page);
  set.CutGraphChosen = true;
  set.LayoutsPerPage = 1;
  set.BuildPageSet();
  // With one layout per page, each group takes its own page, so two or more groups give two or
  // more pages.
  ASSERT_GE(set.PageCount(), 2);
  const std::filesystem::path pdf =
      std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "result_order_numbers.pdf";
  // An old file is removed first, so the exists check proves that this run wrote it.
  std::filesystem::remove(pdf);
  printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  // Every page into the file named (打印 would ask for the file first).
  set.PrintRange(1, set.PageCount());
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::string text;
  // With "-", pdftotext writes to standard output; if popen fails, text stays empty and every
  // search below fails.
  if (FILE* f = popen(("pdftotext '" + pdf.string() + "' -").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    pclose(f);
  }
  for (const TpeiceNode* n = run.order; n; n = n->Next)
    EXPECT_NE(text.find(OrderCode(n->No)), std::string::npos) << OrderCode(n->No) << "\n" << text;
}

}  // namespace
}  // namespace vetrix
