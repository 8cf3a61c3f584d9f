// Appending many rows to the order: an order of N pieces is put into the
// tables and written as a work sheet and an own-format XML file; the sheet is
// then opened at a fresh start (every row appended) and once more (every row
// written again), and the XML file imported at a fresh start; last, a stock
// store workbook of N rows is imported into the stock store. Prints the CPU
// seconds of each step, and the wall seconds of the store import (whose rows
// are written to the database file as they come).
// N from the arguments (default 1000 10000 20000 100000).
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "optimiser/Data_Define.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "platform/XlsxWriter.h"

namespace {

using namespace vetrix;

// CPU seconds of the process since `since` (a std::clock reading): the machine
// is shared, and its load moves wall seconds far more than these.
double Seconds(std::clock_t since) {
  return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

// N pieces of a few hundred different sizes and customers, and one stock sheet.
void MakeOrder(TOperater& o, TStockNodePool& pool, int pieces) {
  TpeiceNode* list = nullptr;
  for (int i = 0; i < pieces; ++i) {
    TpeiceNode* p = NewPeiceNode();
    p->Custmer = "客户" + std::to_string(i % 37);
    p->Length = 300 + (i * 7919) % 1500;
    p->Width = 200 + (i * 104729) % 900;
    p->Quantity = 1 + i % 5;
    p->Selected = true;
    p->Rotate = true;
    p->LayoutLength = p->Length;
    p->LayoutWidth = p->Width;
    PushPeiceNode(list, p);
  }
  FreePeiceNodes(o.PieceList);
  o.PieceList = ReversePeiceNodes(list);
  TBigPeiceRecordNode* s = NewStockNode(pool);
  ClearStockNode(s);
  s->SheetLength = 3300;
  s->SheetWidth = 2140;
  s->Quantity = 1000;
  s->Selected = true;
  FreeStockNodes(pool, o.StockList);
  o.StockList = s;
}

// The program's order side over its own working folder, as at start-up.
struct Program {
  Program() {
    app.services = &services;
    app.workFolder = tmp.path();
    ok = m.DataModuleCreate(tmp.path());
    o.MakeStockNodePool();
  }
  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  bool ok = false;
};

int Run(int pieces, const std::filesystem::path& folder) {
  const std::string sheet = (folder / "bench.wst").string();
  const std::string xml = (folder / "bench.xml").string();
  std::string error;
  double fill = 0;
  {
    Program p;
    if (!p.ok) return 1;
    MakeOrder(p.o, p.app.Run.StockNodePool, pieces);
    const auto start = std::clock();
    p.o.ShowWorkSheet();
    fill = Seconds(start);
    if (!p.o.SaveWorkSheet(sheet, &error) || !p.o.WriteXml(xml, &error)) {
      std::fprintf(stderr, "write failed: %s\n", error.c_str());
      return 1;
    }
  }
  double open = 0, reopen = 0, import = 0;
  int rows = 0;
  {
    // Opening into the empty order of a fresh start: every row is appended;
    // then once more over the same rows: every row is written again.
    Program p;
    auto start = std::clock();
    if (!p.o.OpenWorkSheet(sheet, &error)) return 1;
    open = Seconds(start);
    start = std::clock();
    if (!p.o.OpenWorkSheet(sheet, &error)) return 1;
    reopen = Seconds(start);
  }
  {
    Program p;
    const auto start = std::clock();
    if (!p.o.ReadXml(xml)) return 1;
    import = Seconds(start);
    rows = p.m.ADOUsePeiceTable.RecordCount();
  }
  double store = 0, storeWall = 0;
  int storeRows = 0;
  {
    const std::filesystem::path book = folder / "store.xlsx";
    TXlsxBook b;
    for (int i = 0; i < pieces; ++i) {
      b.Number(i + 2, 1, 1000 + i % 2000);
      b.Number(i + 2, 2, 800 + i % 1000);
      b.Number(i + 2, 3, 1 + i % 7);
      b.Text(i + 2, 4, "白玻");
      b.Number(i + 2, 5, 5);
    }
    if (!b.Save(book.string(), &error)) {
      std::fprintf(stderr, "write failed: %s\n", error.c_str());
      return 1;
    }
    Program p;
    const auto start = std::clock();
    const auto wall = std::chrono::steady_clock::now();
    if (!p.o.ReadWareHouseExcel(book.string())) return 1;
    store = Seconds(start);
    storeWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    storeRows = p.m.ADOWareHouseTable.RecordCount();
  }
  std::printf("%7d pieces: filled %.2f s, opened %.2f s, opened again %.2f s, "
              "XML import %.2f s (%d rows), store import %.2f s, %.2f s wall (%d rows)\n",
              pieces, fill, open, reopen, import, rows, store, storeWall, storeRows);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000, 20000, 100000};
  test::TempFolder files;
  for (int n : sizes)
    if (int rc = Run(n, files.path())) return rc;
  return 0;
}
