#pragma once
// What the order-side fuzz targets share: a work sheet worker over a database
// of its own (a new one for every input, so that one input never changes what
// the next one finds), the tables' rows as text for comparing, and the check
// that what an import took saves as a work sheet and opens again the same.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "platform/FakeServices.h"

namespace vetrix::fuzz {

// Stops the run with the finding; libFuzzer keeps the input that led here.
[[noreturn]] inline void Fail(std::string_view what, const std::string& a = {},
                              const std::string& b = {}) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!a.empty() || !b.empty())
    std::fprintf(stderr, "--- first:\n%s\n--- second:\n%s\n", a.c_str(), b.c_str());
  std::abort();
}

// The folder every input of a run works in (removed at exit).
inline const std::filesystem::path& RunFolder() {
  static test::TempFolder* folder = new test::TempFolder;
  return folder->path();
}

// Seeds from files the program writes: with VETRIX_FUZZ_WRITTEN naming a
// folder, every file a target has the program write is copied there (as
// <stem>-<n><extension>), to be kept under tests/fuzz/seeds/<target>/.
inline void KeepWritten(const std::filesystem::path& file) {
  static int n = 0;
  const char* folder = std::getenv("VETRIX_FUZZ_WRITTEN");
  if (folder == nullptr || *folder == '\0') return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto name = file.stem().string() + "-" + std::to_string(++n) + file.extension().string();
  std::filesystem::copy_file(file, std::filesystem::path(folder) / name,
                             std::filesystem::copy_options::overwrite_existing, ec);
}

inline void WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// One work sheet worker over a new database in RunFolder()/<name>.
struct Sheet {
  explicit Sheet(const std::string& name) : folder(RunFolder() / name) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    app.services = &services;
    app.workFolder = folder;
    app.WorkSheet.WorkFolder = folder.string();
    if (!m.DataModuleCreate(folder)) Fail("the database of a fuzz sheet cannot be made");
    o.MakeStockNodePool();
    app.SheetHeader.ProductionDate = "2026-12-10";
  }

  // The rows that count (length, width and quantity positive, sizes to 0.01),
  // in number order, as "field=value" texts.
  static std::string Rows(TDataSet& t, std::initializer_list<const char*> fields) {
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.IsNull("Length") || t.IsNull("Width") || t.IsNull("Quantity")) continue;
      if (!(RoundTo(t.AsFloat("Length"), 2) > 0 && RoundTo(t.AsFloat("Width"), 2) > 0 && t.AsFloat("Quantity") > 0))
        continue;
      for (const char* f : fields) s += std::string(f) + "=" + t.AsString(f) + " ";
      s += "|\n";
    }
    return s;
  }
  // The piece rows: every field an order file, a workbook or the paste fills.
  std::string Pieces() {
    return Rows(m.ADOUsePeiceTable,
                {"Selected", "Custmer", "Length", "Width", "Quantity", "Shape", "Code", "ErpCode",
                 "Hob", "Rotate", "Remark", "Grid_L", "Grid_W", "WarpL+", "WarpL-", "WarpW+",
                 "WarpW-", "OrderCode"});
  }
  std::string Stock() {
    return Rows(m.ADOMetalTable, {"Selected", "Type", "Length", "Width", "Quantity", "Price",
                                  "TX1", "TX2", "TY1", "TY2", "ThickNess", "Factory", "Position",
                                  "M_Stay"});
  }
  std::string Store(TDataSet& t) {
    return Rows(t, {"Type", "Length", "Width", "Quantity", "Price", "TX1", "TX2", "TY1", "TY2",
                    "ThickNess", "Factory", "Position", "Area", "Money"});
  }
  std::string Header() {
    return "name=" + o.WorkSheetName + " note=" + o.Note + " sheet=" + app.SheetHeader.SheetName +
           " sheetnote=" + app.SheetHeader.SheetNote;
  }
  std::string Order() { return Header() + "\n" + Stock() + Pieces(); }

  ~Sheet() {
    std::error_code ec;
    m.ADOConnection.Close();
    std::filesystem::remove_all(folder, ec);
  }

  std::filesystem::path folder;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
};

// What an import took is saved as a work sheet; the save succeeds, and the file
// opens in another worker with the same rows and header.
inline void CheckSavesAndReopens(Sheet& s, const char* door) {
  const auto path = s.folder / "order.wst";
  std::string error;
  if (!s.o.SaveWorkSheet(path.string(), &error))
    Fail(std::string(door) + ": what the import took cannot be saved: " + error, s.Order());
  KeepWritten(path);
  Sheet again("reopen");
  if (!again.o.OpenWorkSheet(path.string(), &error))
    Fail(std::string(door) + ": the saved work sheet does not open again: " + error, s.Order());
  const std::string before = s.Stock() + s.Pieces(), after = again.Stock() + again.Pieces();
  if (before != after) Fail(std::string(door) + ": the reopened work sheet differs", before, after);
}

}  // namespace vetrix::fuzz
