// Sorting and renumbering a store table of many rows (the store pages' sort
// commands). Prints the time of one sort of N rows; N from the first argument
// (default 20000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"

int main(int argc, char** argv) {
  using namespace vetrix;
  const int rows = argc > 1 ? std::atoi(argv[1]) : 20000;
  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  app.services = &services;
  app.workFolder = tmp.path();
  TUse_Module m{app};
  if (!m.DataModuleCreate(tmp.path())) return 1;
  TDataSet& t = m.ADOWareHouseTable;
  {
    TTransaction tx(m.ADOConnection);
    for (int i = 0; i < rows; ++i) {
      t.Append();
      t.SetString("Type", "T" + std::to_string((i * 7919) % 97));
      t.SetFloat("ThickNess", (i * 31) % 12);
      t.SetString("Factory", "F" + std::to_string(i % 13));
      t.Post();
    }
    tx.Commit();
  }
  const auto start = std::chrono::steady_clock::now();
  m.SortWareHouseByType();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("SortAndNumber of %d rows: %.2f s (last number %d)\n", rows, s,
              m.WareHouseNumbers.Last);
  return 0;
}
