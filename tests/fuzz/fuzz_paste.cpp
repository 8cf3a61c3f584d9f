// The clipboard paste of piece rows (tab-separated lines, as a spreadsheet
// copies them). What the paste took is exported as a piece workbook and
// imported again to the same rows, and saved as a work sheet that opens again
// the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vetrix::fuzz::Fail;
  using vetrix::fuzz::Sheet;
  Sheet& s = Sheet::Fresh("paste");
  s.services.clipboard.assign(reinterpret_cast<const char*>(data), size);
  if (!s.o.PastePieces()) return 0;
  const auto out = s.folder / "pasted.xlsx";
  s.services.fileAnswers = {out.string()};
  if (!s.o.ExportPiecesToExcel())
    Fail("paste: the pasted pieces cannot be exported: " + s.services.LastMessage());
  vetrix::fuzz::KeepWritten(out);
  Sheet& back = Sheet::Fresh("paste-back");
  if (!back.o.ReadPiecesExcel(out.string()))
    Fail("paste: the exported workbook is refused: " + back.services.LastMessage());
  if (s.Pieces() != back.Pieces())
    Fail("paste: the exported workbook imports other pieces", s.Pieces(), back.Pieces());
  vetrix::fuzz::CheckSavesAndReopens(s, "paste");
  return 0;
}
