// The way from an outline to the .Dat file of a cutting table: the shapes of a
// special-shape section (as work sheets and result files hold them) and a DXF
// drawing (as the import dialog reads it and adds it to the order) are prepared
// for cutting and written as .Dat lines. Every contour of the written table
// names at least one element row. The section the program writes for what it
// read reads back and writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzCurves.h"
#include "fuzz/FuzzSheet.h"
#include "platform/NumberText.h"
#include "platform/SaveMemo.h"
#include "platform/TextCodec.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dat_File.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/MachineSettings.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/Shape_Records.h"

namespace {

using namespace vetrix;

// The glass side below which the import dialog sees no glass.
constexpr double kMinGlass = 0.0001;

std::string MemoText(const TSaveMemo& memo) {
  std::string s;
  for (int i = 0; i < memo.Count(); ++i) s += memo.Get(i) + "\n";
  return s;
}

// Prepares the shapes for cutting and checks the .Dat lines of each: the
// material line, the count of contours, the 30-row table (first and last
// element row, "1 0"), the element rows and the end line. Shapes whose free
// curves run too long to flatten quickly are not prepared (FuzzCurves.h).
void CheckDatLines(TSpecialShapes& shapes, const TMachineSettings& machine) {
  if (shapes.empty()) return;
  double curves = 0;
  for (const auto& s : shapes)
    if (s) curves += fuzz::CurveLength(*s);
  if (!(curves <= fuzz::kFlattenedCurveLength)) return;
  BrimlightShapes_PrepareOutput(shapes, static_cast<int>(shapes.size()) - 1, machine);
  for (auto& s : shapes) {
    if (!s) continue;
    TSaveMemo memo;
    if (!BrimlightShape_DatLines(*s, memo, machine)) continue;  // too many contours: refused
    const int tableEnd = 2 + kDatContourRows;
    if (memo.Count() < tableEnd + 1) fuzz::Fail(".Dat: the table is cut short", MemoText(memo));
    const int elements = memo.Count() - tableEnd - 1;
    const int contours = TextToInt(memo.Get(1));
    if (contours < 0 || contours > kDatContourRows)
      fuzz::Fail(".Dat: the contour count is out of the table", MemoText(memo));
    for (int r = 0; r < contours; ++r) {
      const std::string& row = memo.Get(2 + r);
      const size_t blank = row.find(' ');
      const int first = TextToInt(row.substr(0, blank));
      const int last = TextToInt(row.substr(blank + 1, row.find(' ', blank + 1) - blank - 1));
      if (first < 1 || last < first || last > elements)
        fuzz::Fail(".Dat: contour row " + std::to_string(r + 1) + " \"" + row +
                       "\" names no element rows (" + std::to_string(elements) + " written)",
                   MemoText(memo));
    }
  }
}

void ShapeRecords(std::string_view text, const TMachineSettings& machine) {
  TSaveMemo memo;
  memo.SetText(DecodeFileText(text));
  TSpecialShapes shapes;
  int position = -1;
  std::string error;
  if (!BrimlightShapes_LoadFromMemo(shapes, memo, position, machine, &error)) return;
  TSaveMemo written;
  BrimlightShapes_SaveToMemo(shapes, written);
  if (std::getenv("VETRIX_FUZZ_WRITTEN") != nullptr) {
    const auto section = fuzz::RunFolder() / "section.txt";
    if (written.SaveToFile(section, nullptr)) fuzz::KeepWritten(section);
  }
  TSpecialShapes again;
  int at = -1;
  if (!BrimlightShapes_LoadFromMemo(again, written, at, machine, &error))
    fuzz::Fail("shape records: the section the program wrote is refused: " + error,
               MemoText(written));
  TSaveMemo rewritten;
  BrimlightShapes_SaveToMemo(again, rewritten);
  if (MemoText(written) != MemoText(rewritten))
    fuzz::Fail("shape records: the written section reads back to other shapes",
               MemoText(written), MemoText(rewritten));
  CheckDatLines(shapes, machine);
}

void DxfDrawing(const uint8_t* data, size_t size, const TMachineSettings& machine) {
  const auto file = fuzz::RunFolder() / "drawing.dxf";
  fuzz::WriteFile(file, data, size);
  TBrimlight_Shape d;
  d.SourceFile = file.string();
  // Margins as an operator types them in the import dialog: the glass then has
  // a size even where the drawing has none.
  d.BreakLeft = d.BreakBottom = d.BreakRight = d.BreakTop = 10;
  TSaveMemo memo;
  std::string fault;
  TDxfReport report;
  if (!BrimlightShape_ReadDxf(d, memo, &fault, &report)) return;
  BrimlightShape_Normalize(d, machine);
  if (d.MaterialLength < kMinGlass || d.MaterialWidth < kMinGlass) return;
  d.Quantity = 1;
  TSpecialShapes shapes;
  shapes.push_back(BrimlightShape_Clone(&d, machine));
  CheckDatLines(shapes, machine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TMachineSettings machine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Every input goes both ways: each reader refuses the other's text at once.
  ShapeRecords(text, machine);
  DxfDrawing(data, size, machine);
  return 0;
}
