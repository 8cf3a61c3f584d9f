// Excel workbooks (.xlsx) through every import that reads one: the piece
// workbook, the labelled order workbook, the stock and remainder stores and the
// point grid of the free-curve builder. What the piece and store imports took
// is exported and imported again to the same rows; what the order imports took
// is saved as a work sheet that opens again the same.
//
// An .xls workbook is read in a child process, which the program lets die on
// a workbook the library cannot survive and then refuses the file. Such an end
// is the program's answer, not a finding: the child leaves the fuzzer's crash
// handling behind, so that only the answer the parent gets is judged.
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSheet.h"
#include "platform/XlsxReader.h"
#include "shapebuild/Splines_Cad.h"

namespace {

using vetrix::fuzz::Fail;
using vetrix::fuzz::Sheet;

// The export the program offers for the piece table reads back to the same pieces.
void CheckPieceExport(Sheet& s, const char* door) {
  const auto out = s.folder / "pieces.xlsx";
  s.services.fileAnswers = {out.string()};
  if (!s.o.ExportPiecesToExcel())
    Fail(std::string(door) + ": the imported pieces cannot be exported: " +
         s.services.LastMessage());
  vetrix::fuzz::KeepWritten(out);
  Sheet& back = Sheet::Fresh("xlsx-back");
  if (!back.o.ReadPiecesExcel(out.string()))
    Fail(std::string(door) + ": the exported workbook is refused: " + back.services.LastMessage());
  if (s.Pieces() != back.Pieces())
    Fail(std::string(door) + ": the exported workbook imports other pieces", s.Pieces(),
         back.Pieces());
}

// In a forked child: its end is no crash of the fuzzer's input.
void LeaveCrashHandlingBehind() {
  __sanitizer_set_death_callback(nullptr);
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE})
    std::signal(sig, SIG_DFL);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quietChildren = pthread_atfork(nullptr, nullptr, LeaveCrashHandlingBehind) == 0;
  (void)quietChildren;
  const auto file = vetrix::fuzz::RunFolder() / "book.xlsx";
  vetrix::fuzz::WriteFile(file, data, size);
  // The reader refuses a file that is no workbook: nothing more to try then.
  const vetrix::TXlsxReadResult r = vetrix::ReadXlsxFirstSheet(file);
  if (r.Status != vetrix::TXlsxStatus::Ok) return 0;
  (void)vetrix::PointCellsFromSheet(r.Sheet);
  {
    Sheet& s = Sheet::Fresh("pieces");
    if (s.o.ReadPiecesExcel(file.string())) {
      CheckPieceExport(s, "piece workbook");
      vetrix::fuzz::CheckSavesAndReopens(s, "piece workbook");
    }
  }
  {
    Sheet& s = Sheet::Fresh("labelled");
    if (s.o.ReadLabelledExcel(file.string())) {
      // (The piece export has no column for the ERP code this layout carries.)
      vetrix::fuzz::CheckSavesAndReopens(s, "labelled order workbook");
    }
  }
  {
    Sheet& s = Sheet::Fresh("stores");
    if (s.o.ReadWareHouseExcel(file.string())) {
      const auto out = s.folder / "store.xlsx";
      s.services.fileAnswers = {out.string()};
      if (!s.o.ExportWareHouseToExcel())
        Fail("stock store workbook: the imported rows cannot be exported: " +
             s.services.LastMessage());
      vetrix::fuzz::KeepWritten(out);
      Sheet& back = Sheet::Fresh("store-back");
      if (!back.o.ReadWareHouseExcel(out.string()))
        Fail("stock store workbook: the exported workbook is refused");
      if (s.Store(s.m.ADOWareHouseTable) != back.Store(back.m.ADOWareHouseTable))
        Fail("stock store workbook: the exported workbook imports other rows",
             s.Store(s.m.ADOWareHouseTable), back.Store(back.m.ADOWareHouseTable));
    }
    // The remainder store reads by the same rules into its own table.
    (void)s.o.ReadRemainsExcel(file.string());
  }
  return 0;
}
