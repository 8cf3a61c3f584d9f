#pragma once
// A run of several sheets laid out by the sheet fill, with what makes printed
// pages crowded: a long customer name, grinding allowances on every piece, a
// special-shape outline, long figures on the summary and a stock table that
// goes on over a second summary page; and the page set's source that paints
// its pages in a chosen language and at a chosen screen's page settings.
#include <memory>
#include <string>
#include <vector>

#include "optimiser/RunFixture.h"
#include "common/FakeServices.h"
#include "results/List_Pages.h"
#include "results/PageSet.h"
#include "results/ResultFixture.h"
#include "results/ResultRun.h"
#include "results/Summary_Pages.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix::test {

struct PrintedRun {
  std::unique_ptr<TRunState> run = std::make_unique<TRunState>();
  TRunState& R = *run;
  TSpecialShapes shapes;
  TMachineSettings machine;
  TLanguageTable language;
  TStockNodePool pool{100};
  TBigpeiceLink* sheets = nullptr;
  TpeiceNode* order = nullptr;
  TBigPeiceRecordNode* stock = nullptr;
  std::vector<TBigpeiceLink*> groups;

  // `manyKinds`: 25 piece kinds of one piece each, too large to share a sheet:
  // 25 order lines and 25 sheet groups, so that the size list and the sheet
  // usage fill their pages. `kindsOnOneSheet`: that many small piece kinds of
  // one piece each, all laid out on one sheet, so that its piece list is long.
  explicit PrintedRun(bool manyKinds = false, int kindsOnOneSheet = 0) {
    std::vector<testrun::PieceDef> pieces{{600, 400, 14}, {1502, 902, 2}, {602, 452, 5},
                                          {900, 300, 5},  {1500, 700, 3}, {500, 350, 9}};
    if (manyKinds) {
      pieces.clear();
      for (int i = 0; i < 25; ++i) pieces.push_back({1402.0 + 10 * i, 1102, 1, false});
    }
    if (kindsOnOneSheet > 0) {
      pieces.clear();
      for (int i = 0; i < kindsOnOneSheet; ++i) pieces.push_back({242.0 + 6 * i, 162.0 + 2 * (i % 5), 1});
    }
    Build(pieces, 900, 300);
  }
  // The given order; the lines of `ellipseLength` x `ellipseWidth` are ellipses.
  // With `racks` line n stands on rack "A<n mod 9 + 1>".
  PrintedRun(const std::vector<testrun::PieceDef>& pieces, double ellipseLength, double ellipseWidth,
             bool racks = false) {
    Build(pieces, ellipseLength, ellipseWidth, racks);
  }
  // The order lines as entered, each its own number and rack ("F5"), so that
  // lines of one size share the blocks laid out for that size, each line
  // numbering a run of their cells.
  struct AsEntered {};
  PrintedRun(AsEntered, const std::vector<testrun::PieceDef>& lines) { Build(lines, 0, 0, true, true); }
  ~PrintedRun() {
    Bigpeice_ReleaseList(R, sheets);
    FreePeiceNodes(order);
    FreeStockNodes(pool, stock);
  }

 private:
  void Build(const std::vector<testrun::PieceDef>& pieces, double ellipseLength, double ellipseWidth,
             bool racks = false, bool asEntered = false) {
    testresult::LoadLanguage(language);
    testrun::Prepare(R, pieces, {{2440, 1830, 100, 10, "5F白玻"}});
    const int lines = asEntered ? static_cast<int>(pieces.size()) : R.RunLast + 1;
    for (int i = 0; i < lines; ++i) {
      TpeiceNode* n = NewPeiceNode();
      if (asEntered) {
        const testrun::PieceDef& d = pieces[static_cast<std::size_t>(i)];
        n->No = i + 1;
        n->LayoutLength = n->Length = d.length;
        n->LayoutWidth = n->Width = d.width;
        n->LayoutArea = n->NetArea = d.length * d.width;
        n->Quantity = d.quantity;
        n->Rotate = d.rotate;
      } else {
        static_cast<TPeice&>(*n) = R.PeiceTable[static_cast<std::size_t>(i)];
      }
      n->Custmer = i == 1 ? "华东玻璃工程有限公司第二分公司" : "客户" + std::to_string(n->No);
      n->Remark = i == 2 ? "加急钢化" : "";
      n->Code = "C" + std::to_string(n->No);
      n->OrderCode = "DD20261201-" + std::to_string(4000 + n->No);
      if (racks) n->Hob = asEntered ? std::string(1, "ABCDEFGHJ"[n->No % 9]) + std::to_string(n->No % 7 + 1)
                                    : "A" + std::to_string(n->No % 9 + 1);
      n->Remaining = n->Quantity;
      n->Placed = 0;
      JoinPeiceLists(order, n);
    }
    FillPageTable(R, order);
    // Every piece is ground by 2 mm on each side: the finished size is 2 less.
    auto grind = [](TPeice& p) {
      p.GridL = p.GridW = 2;
      p.Length = p.LayoutLength - 2;
      p.Width = p.LayoutWidth - 2;
    };
    for (auto& p : R.PeiceTable) grind(p);
    for (auto& p : R.PagePeiceTable) grind(p);
    for (TpeiceNode* n = order; n; n = n->Next) grind(*n);
    testresult::MarkEllipseLines(R, order, machine, shapes, ellipseLength, ellipseWidth);
    const int used = testresult::LayOutGroups(R, 40, groups, sheets);
    // The stock table: the kind used, and many more kinds with long names and
    // sizes, so that the table goes on over a continuation page.
    TBigPeiceRecordNode* last = nullptr;
    for (int k = 0; k < 40; ++k) {
      TBigPeiceRecordNode* s = NewStockNode(pool);
      ClearStockNode(s);
      static_cast<TBPeice&>(*s) = R.StockTable[0];
      if (k == 0) {
        s->Used = used;
      } else {
        s->Type = "12mm超白钢化镀膜玻璃" + std::to_string(k);
        s->SheetLength = 3300.25 + k;
        s->SheetWidth = 2140.75;
        s->Quantity = 10000 + k;
        s->Used = 1000 + k;
        s->Tx1 = s->Ty1 = s->Tx2 = s->Ty2 = 12.75;
        s->ThickNess = 12.5;
        s->BreakDistance = 1250.5;
      }
      s->UsedArea = s->Used * s->SheetLength * s->SheetWidth / 1e6;
      s->UsedMoney = s->UsedArea * 123.45;
      if (last) last->Next = s; else stock = s;
      last = s;
    }
  }
};

class PrintedRunSource : public TPageSetSource {
 public:
  PrintedRunSource(PrintedRun& run, TSheetDrawOptions options, TPageSettings& page, int language)
      : run_(run), options_(options), page_(page), languageIndex_(language) {
    figures_.OrderName = "华东玻璃工程有限公司二零二六年十二月订单";
    figures_.Description = "样板工程幕墙玻璃第三批次加急订单";
    figures_.PatternCount = static_cast<int>(run.groups.size());
    for (TBigpeiceLink* l = run.sheets; l; l = l->Next) {
      const TBigpeice& g = *l->Sheet;
      figures_.SheetCount += g.IdenticalSheets;
    }
    figures_.CutArea = 12345.67;
    figures_.SheetArea = 13580.25;
    figures_.CutUtilisation = 0.9566;
    figures_.CutWasteArea = 1234.58;
    figures_.CutUtilisationBeforeLast = 0.9612;
    figures_.CutAreaBeforeLast = 11023.45;
    figures_.LastCutUtilisation = 0.8123;
    figures_.LastCutArea = 1322.22;
    figures_.CutWasteBeforeLast = 1102.35;
    figures_.LastCutWaste = 132.23;
    figures_.PieceKinds = run.R.RunLast + 1;
    figures_.PieceCount = 12345;
    figures_.Thickness = 12;
    figures_.PieceWeight = 370370.1;
    figures_.Money = 1234567.89;
    figures_.SheetWeight = 69558.3;
    figures_.CuttingTime = 1.0 / 24 / 60 / 60 * 11;
    figures_.OptimiseTime = 1.0 / 24 / 60 / 60 * 11;
    figures_.ProductionDate = 46000;
    figures_.Grinding = 2;
    figures_.CurrentLevel = 4;
    figures_.MachineName = "BOTTERO 548 LAM";
    figures_.RunStock = run.stock;
    options_.PatternCount = figures_.PatternCount;
  }
  void StepProgress() override {}
  void PrepareSpecialShapes() override {}
  int SheetGroupCount() override { return static_cast<int>(run_.groups.size()); }
  int OrderLineCount() override { return PeiceNodeCount(run_.order); }
  int PaintFirstSumPage(TPage_Graph& page) override {
    TReportContext c = Context();
    return Index(PaintSummaryPage(page, figures_, c));
  }
  int PaintSumContinuation(TPage_Graph& page, int from) override {
    TReportContext c = Context();
    TBigPeiceRecordNode* e = run_.stock;
    for (int i = 0; i < from && e; ++i) e = e->Next;
    return Index(PaintSummaryContinued(page, figures_, e, c));
  }
  bool DrawSheetLayout(TPage_Graph& page, int group, TLayoutSlot slot) override {
    TSheetDrawContext c{run_.R, run_.shapes, run_.machine, page_, run_.language, languageIndex_};
    TSheetDrawOptions o = options_;
    // A layout drawn as at another count (one on a page of its own), at the
    // result window's scale at that count.
    if (slot.LayoutsPerPage > 0 && o.LayoutsPerPage != slot.LayoutsPerPage) {
      o.LayoutsPerPage = slot.LayoutsPerPage;
      o.CutGraphScale = slot.LayoutsPerPage == 12 ? (210 - 2 * 10 - 2 * 32) / 3.0 / 2440
                                                  : (210 - 2 * 13 - 30) / 2.0 / 2440;
      if (slot.LayoutsPerPage <= 2) o.CutGraphScale *= 1.8;
    }
    drawn.emplace_back(&page, group);
    return vetrix::DrawSheetLayout(*run_.groups[static_cast<std::size_t>(group)]->Sheet, page, slot.X, slot.Y, o,
                                   c);
  }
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
    PaintSheetUsage(page, g, c);
    if (!g) return -1;
    int i = 0;
    for (const TBigpeiceLink* h = run_.sheets; h != g; h = h->Next) ++i;
    return i;
  }
  void EnterResultView() override {}

  TSummaryFigures figures_;
  // Every layout drawn, on which page: a layout taken off a page to go on a
  // page of its own is drawn again there.
  std::vector<std::pair<const TPage_Graph*, int>> drawn;

 private:
  TReportContext Context() { return TReportContext{page_, run_.language, languageIndex_, {}}; }
  int Index(const TBigPeiceRecordNode* e) const {
    if (!e) return -1;
    int i = 0;
    for (const TBigPeiceRecordNode* s = run_.stock; s != e; s = s->Next) ++i;
    return i;
  }
  PrintedRun& run_;
  TSheetDrawOptions options_;
  TPageSettings& page_;
  int languageIndex_;
};

}  // namespace vetrix::test
