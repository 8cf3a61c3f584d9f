#pragma once
// What the order-side fuzz targets share: work sheet workers over databases of
// their own, the tables' rows as text for comparing, and the check that what an
// import took saves as a work sheet and opens again the same. A worker is made
// once per run and emptied before every input (a new database per input costs
// more than the import itself under the sanitizers): a new work sheet, empty
// stores, the header and settings as made.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "common/FakeServices.h"

namespace vetrix::fuzz {

// Stops the run with the finding; libFuzzer keeps the input that led here.
[[noreturn]] inline void Fail(std::string_view what, const std::string& a = {},
                              const std::string& b = {}) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!a.empty() || !b.empty())
    std::fprintf(stderr, "--- first:\n%s\n--- second:\n%s\n", a.c_str(), b.c_str());
  std::abort();
}

// The run's folder is removed once this process has ended, however it ends:
// a finding leaves through libFuzzer's own exits (_Exit after a crash, a
// timeout or an out-of-memory, the sanitizers' death paths) that run no
// destructor or atexit handler, and a run may be killed. A small shell
// started before the folder is made reads the folder's name and then waits on
// a pipe whose write end only this process holds: the pipe ends when the
// process is gone, whatever the way, and the shell removes the folder.
// Returns the pipe's write end, -1 when no shell could be started.
inline int StartFolderRemover() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  const char* script = "exec >/dev/null 2>&1; IFS= read -r dir || exit 0; cat; [ -n \"$dir\" ] && rm -rf -- \"$dir\"";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only what is safe after a fork in a process with threads, then the shell.
    ::close(ends[1]);
    if (::dup2(ends[0], 0) < 0) ::_exit(1);
    ::setsid();
    ::execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
    ::_exit(1);
  }
  ::close(ends[0]);
  if (pid < 0) {
    ::close(ends[1]);
    return -1;
  }
  return ends[1];
}

// Names the folder to the shell of StartFolderRemover(). The write end then
// stays open, unseen, for the life of the process (and is closed in every
// program it starts).
inline void RemoveWhenTheRunEnds(int remover, const std::filesystem::path& folder) {
  const std::string line = folder.string() + "\n";
  if (remover >= 0 && ::write(remover, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    ::close(remover);
}

// A folder of the run's own in the temporary folder, named to the remover
// before it is made, so that a run killed at any moment (even while it makes
// its first folders) leaves nothing behind; every temporary folder the run
// makes after this lies inside it.
inline void KeepTheRunsFoldersInOne() {
  static const bool done = [] {
    const int remover = StartFolderRemover();
    std::error_code ec;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path(ec) / ("vetrix-fuzz-" + std::to_string(::getpid()));
    RemoveWhenTheRunEnds(remover, dir);
    std::filesystem::create_directories(dir, ec);
    if (!ec) ::setenv("TMPDIR", dir.c_str(), 1);
    return true;
  }();
  (void)done;
}

// The folder every input of a run works in (removed when the run ends).
inline const std::filesystem::path& RunFolder() {
  static const test::TempFolder* folder = [] {
    KeepTheRunsFoldersInOne();
    return new test::TempFolder;  // kept: the folder outlives every input
  }();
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

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    // Rotation set per piece: every piece's own flag is kept and written.
    app.OptimiseSettings.RotationMode = 2;
  }

  // A field's text; an empty number field is 0, as every reader and the
  // optimiser take it (a work sheet writes it so). Texts compare byte for byte.
  static std::string Value(const TDataSet& t, std::string_view field) {
    static constexpr std::string_view kNumbers[] = {
        "Grid_L", "Grid_W", "WarpL+", "WarpL-", "WarpW+", "WarpW-", "Price", "TX1", "TX2",
        "TY1", "TY2", "ThickNess", "Area", "Money"};
    for (std::string_view n : kNumbers)
      if (n == field && t.IsNull(field)) return "0";
    return t.AsString(field);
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
      for (const char* f : fields) s += std::string(f) + "=" + Value(t, f) + " ";
      s += "|\n";
    }
    return s;
  }
  // The piece rows: every field an order file, a workbook or the paste fills
  // (the order code only where the format carries it: not in the own XML).
  std::string Pieces(bool orderCode = true) {
    if (!orderCode)
      return Rows(m.ADOUsePeiceTable,
                  {"Selected", "Custmer", "Length", "Width", "Quantity", "Shape", "Code",
                   "ErpCode", "Hob", "Rotate", "Remark", "Grid_L", "Grid_W", "WarpL+", "WarpL-",
                   "WarpW+", "WarpW-"});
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
  std::string Order(bool orderCode = true) {
    return Header() + "\n" + Stock() + Pieces(orderCode);
  }

  // The worker named `name`, emptied for the next input (also when just made,
  // so that every input starts from the same tables).
  static Sheet& Fresh(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Sheet>>* sheets =
        new std::map<std::string, std::unique_ptr<Sheet>>;
    std::unique_ptr<Sheet>& s = (*sheets)[name];
    if (!s) s = std::make_unique<Sheet>(name);
    s->Reset();
    return *s;
  }

  void Reset() {
    services.records.clear();
    services.fileRequests.clear();
    services.fileAnswers.clear();
    services.questionAnswers.clear();
    services.clipboard.clear();
    app.SheetHeader = TSheetHeader{};
    app.SheetHeader.ProductionDate = "2026-12-10";
    app.OptimiseSettings.RotationMode = 2;
    // Every row goes, so that an input of many rows never slows the next one.
    for (TDataSet* t :
         {&m.ADOUsePeiceTable, &m.ADOMetalTable, &m.ADOWareHouseTable, &m.ADORemainTable}) {
      t->SetFiltered(false);
      while (!t->IsEmpty()) {
        t->First();
        if (!t->Delete()) Fail("a row of a fuzz sheet cannot be deleted");
      }
    }
    o.NewWorkSheet();
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename() != "Data") std::filesystem::remove_all(e.path());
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
  Sheet& again = Sheet::Fresh("reopen");
  if (!again.o.OpenWorkSheet(path.string(), &error))
    Fail(std::string(door) + ": the saved work sheet does not open again: " + error, s.Order());
  const std::string before = s.Header() + "\n" + s.Stock() + s.Pieces(),
                    after = again.Header() + "\n" + again.Stock() + again.Pieces();
  if (before != after) Fail(std::string(door) + ": the reopened work sheet differs", before, after);
}

}  // namespace vetrix::fuzz
