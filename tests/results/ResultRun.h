#pragma once
// A result controller on a small order without windows: the run tables, the
// run driver's lists, fakes of the page panel, printer, result window and the
// order side's register, and sheets laid out by the real sheet fill.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/LayoutChecker.h"
#include "common/TempFolder.h"
#include "app/Application.h"
#include "optimiser/Cut_Best.h"
#include "optimiser/RunFixture.h"
#include "common/FakeServices.h"
#include "results/Graph_Control.h"

namespace vetrix::testresult {

// One order line (for the prepared list: one piece kind).
struct Line {
  double length, width;
  int quantity;
  std::string customer = "";
};

struct Stock {
  double length, width;
  int quantity = 100;
  double tx1 = 0, ty1 = 0, tx2 = 0, ty2 = 0;
  std::string type = "F";
  double price = 100;
  double thickness = 5;
};

class FakePageWindow : public TPageSetWindow {
 public:
  TPageDrawing& ViewControl() override { return view; }
  TPageDrawing& PrintControl() override { return print; }
  void SetViewVisible(bool) override {}
  void ViewChanged() override {}
  void SetNavigation(bool f, bool p, bool n, bool l) override { nav = {f, p, n, l}; }
  void SetZoomButtons(bool out, bool in) override { zoom = {out, in}; }
  void PrepareZoom() override {}
  int DesktopWidth() override { return 800; }
  double ScaleY() override { return 1; }
  void SetReturnFormCode(int) override {}

  TPageDrawing view, print;
  std::vector<bool> nav;
  std::pair<bool, bool> zoom{false, false};
};

class FakePrinter : public TPagePrinter {
 public:
  std::optional<TPrintChoice> PrintDialog(int, int, int, int) override { return std::nullopt; }
  bool BeginJob() override { return false; }
  void PrintPage(const TPageDrawing&) override {}
  void EndJob() override {}
};

class FakeLink : public TResultWindowLink {
 public:
  void MenuStatesChanged(const TResultMenuStates& s) override { menus = s; }
  void SetResultMode() override { ++resultMode; }
  void SetViewMode() override { ++viewMode; }
  void SetKeepOpen(bool keep) override { keepOpen = keep; }
  void FillProgress() override { ++views; }
  void ShowResultView() override {}
  void SetDoubleBuffering(bool on) override { doubleBuffering = on; }
  void RefreshPanel() override { ++refreshes; }
  void SetEndSound(const std::string& file) override { endSound = file; }

  TResultMenuStates menus;
  int resultMode = 0, viewMode = 0, views = 0, refreshes = 0;
  bool keepOpen = false, doubleBuffering = false;
  std::string endSound;
};

class FakeRegister : public TResultRegister {
 public:
  struct Row {
    std::string path;
    TResultStatistics figures;
    double optimiseTime, cuttingTime;
  };
  void RecordResult(const std::string& path, const TResultStatistics& figures, double optimiseTime,
                    double cuttingTime) override {
    rows.push_back({path, figures, optimiseTime, cuttingTime});
  }
  std::vector<Row> rows;
};

class ResultRun {
 public:
  ResultRun() {
    app.Init(folder.path(), &services);
    workSheet = (folder / "订单A.wst").string();
    control = std::make_unique<TGraph_Control>(app, pageWindow, printer, link);
    control->Register = &reg;
    control->RunDriver = [this] {
      return TRunHandOff{pieces, inputPieces, stocks, inputStocks, workSheet, "订单A", "备注", 46000.0, 0.0125};
    };
    control->SaveResultFile = [this](const std::string& path) { saved.push_back(path); };
  }
  ~ResultRun() {
    control.reset();
    Solution_Release(app.Run, solutions);
    FreePeiceNodes(pieces);
    FreePeiceNodes(inputPieces);
    FreeStockNodes(app.Run.StockNodePool, stocks);
    FreeStockNodes(app.Run.StockNodePool, inputStocks);
  }

  // The run's lists and tables: `run` the prepared piece kinds, `input` the
  // order lines as entered (the prepared kinds again when empty).
  void Order(const std::vector<Line>& run, const std::vector<Line>& input, const std::vector<Stock>& stock) {
    TRunState& R = app.Run;
    pieces = MakePieces(run);
    pieces = NormalizePeiceList(pieces);
    NumberPeiceSources(pieces);
    FillPeiceTable(R, pieces);
    inputPieces = input.empty() ? CopyPeiceNodes(pieces) : MakePieces(input);
    for (const Stock& s : stock) {
      TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
      ClearStockNode(n);
      n->SheetLength = s.length;
      n->SheetWidth = s.width;
      n->Tx1 = s.tx1;
      n->Ty1 = s.ty1;
      n->Tx2 = s.tx2;
      n->Ty2 = s.ty2;
      n->UsableLength = s.length - s.tx1 - s.tx2;
      n->UsableWidth = s.width - s.ty1 - s.ty2;
      n->Area = s.length * s.width;
      n->UsableArea = n->UsableLength * n->UsableWidth;
      n->Quantity = s.quantity;
      n->Type = s.type;
      n->Price = s.price;
      n->ThickNess = s.thickness;
      JoinStockLists(stocks, n);
    }
    inputStocks = CopyStockNodes(R.StockNodePool, stocks);
    stocks = NormalizeStockList(stocks);
    FillStockTable(R, stocks);
    ResetStockAvailability(R);
    R.Population.assign(1, TArrangeNo_Type{});
    for (int j = 0; j <= R.RunLast; ++j) R.Population[0].Genes.push_back({j + 1, j});
    R.SheetPool.Make(50);
  }

  // The search run on the run's lists as the run driver starts it, reporting
  // to the controller: order 订单A of this work sheet, a time limit of one
  // day, at `quality`; the stock counts limit the layout when `limitedStock`.
  void Search(int quality = 1, bool limitedStock = true) {
    cut = std::make_unique<TCut_Best>(app.Run, &services);
    control->ConnectRunDriver(*cut);
    TRunOrderData order;
    order.OrderName = "订单A";
    order.WorkSheetFile = workSheet;
    order.TimeLimit = 1.0;
    TRunSettings settings;
    settings.QualityLevel = quality;
    settings.LimitedStock = limitedStock;
    cut->Run(pieces, stocks, order, settings);
  }

  // Lays out every piece with the sheet fill and appends the solution to `solutions`.
  TSolutionLink* FillSolution(const std::string& machine = "切割机") {
    TRunState& R = app.Run;
    ResetRunPeiceCounts(R);
    TBigpeiceLink* sheets = nullptr;
    TBigpeiceLink* last = nullptr;
    for (int guard = 0; guard < 100; ++guard) {
      TBigpeiceLink* l = testrun::FillOne(R);
      if (!l->Sheet->Used) {
        Bigpeice_Release(R, l);
        break;
      }
      l->Prev = last;
      if (last) last->Next = l; else sheets = l;
      last = l;
    }
    return AddSolution(sheets, machine);
  }

  // Appends a solution of the given sheets (taken over) with the optimiser's figures.
  TSolutionLink* AddSolution(TBigpeiceLink* sheets, const std::string& machine = "切割机") {
    TSolutionLink* s = Solution_New(app.Run);
    s->Solution.Sheets = sheets;
    s->Solution.MachineName = machine;
    Solution_Evaluate(app.Run, s->Solution);
    TSolutionLink** tail = &solutions;
    TSolutionLink* prev = nullptr;
    while (*tail) {
      prev = *tail;
      tail = &(*tail)->Next;
    }
    s->Prev = prev;
    *tail = s;
    return s;
  }

  test::TempFolder folder;
  FakeServices services;
  TApplication app;
  FakePageWindow pageWindow;
  FakePrinter printer;
  FakeLink link;
  FakeRegister reg;
  std::unique_ptr<TCut_Best> cut;          // the run driver, when a test runs the search
  std::unique_ptr<TGraph_Control> control;
  TpeiceNode* pieces = nullptr;
  TpeiceNode* inputPieces = nullptr;
  TBigPeiceRecordNode* stocks = nullptr;
  TBigPeiceRecordNode* inputStocks = nullptr;
  TSolutionLink* solutions = nullptr;  // the run's ranked solutions (owned here)
  std::string workSheet;
  std::vector<std::string> saved;      // result files written

 private:
  static TpeiceNode* MakePieces(const std::vector<Line>& lines) {
    TpeiceNode* head = nullptr;
    int no = 1;
    for (const Line& p : lines) {
      TpeiceNode* n = NewPeiceNode();
      n->No = no++;
      n->LayoutLength = n->Length = p.length;
      n->LayoutWidth = n->Width = p.width;
      n->LayoutArea = n->NetArea = p.length * p.width;
      n->Quantity = p.quantity;
      n->Rotate = true;
      n->Custmer = p.customer;
      JoinPeiceLists(head, n);
    }
    return head;
  }
};

// What the sheets of the solution on show say of themselves, recomputed
// without the controller's figures.
struct Recount {
  std::map<int, int> piecesPerKind;   // run piece index -> pieces placed
  std::map<int, int> sheetsPerStock;  // stock table index -> sheets
  double pieceArea = 0, cutArea = 0, sheetArea = 0, money = 0;  // m2, money
  int sheets = 0, groups = 0;
};

inline Recount RecountSheets(const TRunState& R, const TBigpeiceLink* list) {
  Recount c;
  for (; list; list = list->Next) {
    const TBigpeice& S = *list->Sheet;
    if (!S.Used) continue;
    const TBPeice& kind = R.StockTable.at(static_cast<std::size_t>(S.StockKind));
    const check::Sheet sheet = check::FromRecord(S);
    c.groups += 1;
    c.sheets += sheet.copies;
    c.sheetsPerStock[S.StockKind] += sheet.copies;
    c.sheetArea += sheet.copies * kind.SheetLength * kind.SheetWidth / 1e6;
    c.money += sheet.copies * kind.SheetLength * kind.SheetWidth * kind.Price / 1e6;
    for (const check::Block& b : sheet.blocks) {
      const TPeice& p = R.PeiceTable.at(static_cast<std::size_t>(b.piece));
      c.piecesPerKind[b.piece] += b.count * sheet.copies;
      c.pieceArea += b.count * sheet.copies * b.pieceX * b.pieceY / 1e6;
      c.cutArea += b.count * sheet.copies * p.Length * p.Width / 1e6;
    }
  }
  return c;
}

// Every total of the solution on show against what its sheets say of themselves.
inline void ExpectTotalsMatchTheSheets(ResultRun& r) {
  const TGraph_Control& c = *r.control;
  const TRunState& R = r.app.Run;
  const testresult::Recount n = RecountSheets(R, c.CurrentSheets);
  int ordered = 0;
  for (int i = 0; i <= R.RunLast; ++i) {
    const int want = R.PeiceTable[static_cast<std::size_t>(i)].Quantity;
    ordered += want;
    EXPECT_EQ(n.piecesPerKind.count(i) ? n.piecesPerKind.at(i) : 0, want) << "piece kind " << i;
  }
  EXPECT_EQ(c.PieceCount, ordered);
  EXPECT_NEAR(c.PieceArea, n.pieceArea, 1e-9);
  EXPECT_NEAR(c.CutArea, n.cutArea, 1e-9);
  EXPECT_NEAR(c.SheetArea, n.sheetArea, 1e-9);
  EXPECT_NEAR(c.Money, n.money, 1e-6);
  EXPECT_EQ(c.SheetCount, n.sheets);
  EXPECT_EQ(c.PatternCount, n.groups);
  EXPECT_NEAR(c.Utilisation, n.pieceArea / n.sheetArea, 1e-12);
  EXPECT_NEAR(c.CutUtilisation, n.cutArea / n.sheetArea, 1e-12);
  EXPECT_NEAR(c.WasteArea, n.sheetArea - n.pieceArea, 1e-9);
  EXPECT_NEAR(c.SheetWeight, n.sheetArea * c.Thickness * 2.5, 1e-9);
  // Sheets per stock kind, as the stock list's use counts hold them.
  int counted = 0;
  for (const TBigPeiceRecordNode* e = c.RunStock; e; e = e->Next) counted += e->Used;
  EXPECT_EQ(counted, n.sheets);
  for (const auto& [kind, sheets] : n.sheetsPerStock) {
    const TBPeice& k = R.StockTable.at(static_cast<std::size_t>(kind));
    int used = 0;
    for (const TBigPeiceRecordNode* e = c.RunStock; e; e = e->Next)
      if (SameStockKind(*e, k)) used += e->Used;
    EXPECT_EQ(used, sheets) << "stock kind " << kind;
  }
  // Sheet numbers run without gaps over the used groups.
  int next = 1;
  for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next) {
    if (!g->Sheet->Used) continue;
    EXPECT_EQ(g->Sheet->FirstNo, next);
    next += g->Sheet->IdenticalSheets;
    EXPECT_EQ(g->Sheet->LastNo, next - 1);
  }
  EXPECT_FALSE(R.ResultUnstable);
  EXPECT_FALSE(c.CustomerCheckFailed);
}

}  // namespace vetrix::testresult
