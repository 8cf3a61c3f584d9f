/*
 * Reads the first sheet of a workbook into the point grid StringGrid1 of the curve builder.
 * ImportExcel gets a file name from the platform's open dialog and passes it to ReadExcel. The
 * one-argument ReadExcel uses default reader limits and forwards to the limited overload. That
 * overload stops with a message on any status other than Ok; otherwise it empties the grid and
 * writes every cell that PointCellsFromSheet returns. Grid row r comes from sheet row r, or from
 * sheet row r + 1 when row 1 is a header.
 */
#include "shapebuild/Splines_Cad.h"

#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/XlsxReader.h"

namespace vetrix {

namespace {
constexpr const char* kGrid = "StringGrid1";
constexpr TGridReadStep kCurves[] = {{kGrid, TGridRead::Curves, 100}};
// A column ends on its eleventh blank in a row; ten blanks in a row are passed over and leave
// those grid cells empty.
constexpr int kMaxEmptyRun = 10;

// A first row that holds texts and no number names the columns.
bool IsHeaderRow(const TXlsxSheet& sheet, int columns) {
  bool text = false;
  for (int c = 1; c <= columns; ++c) {
    const std::string t = sheet.Text(1, c);
    if (t.empty()) continue;
    double v = 0;
    // A single number anywhere in row 1 makes it data, whatever texts stand beside it.
    if (TryTextToFloat(t, v)) return false;
    text = true;
  }
  // A row 1 that is wholly blank is not a header, so reading starts at sheet row 1.
  return text;
}
}  // namespace

std::vector<TSheetCell> PointCellsFromSheet(const TXlsxSheet& sheet, int columns, int rows) {
  std::vector<TSheetCell> cells;
  // With a header, sheet rows 2 to 101 fill grid rows 1 to 100 under the default of 100 rows.
  const int first = IsHeaderRow(sheet, columns) ? 2 : 1;
  for (int c = 1; c <= columns; ++c) {
    int empty = 0;
    for (int r = 1; r <= rows; ++r) {
      std::string t = sheet.Text(first + r - 1, c);
      if (t.empty()) {
        if (++empty > kMaxEmptyRun) break;
        continue;
      }
      // The count restarts after each filled cell, so only unbroken runs of blanks end a column.
      empty = 0;
      cells.push_back({c, r, std::move(t)});
    }
  }
  return cells;
}

TSplines_Cad::TSplines_Cad(TShapeForm& form, TBuilderEnv& env)
    : TGridContour_Cad("TSplines_Cad", kCurves, form, env, {}) {}

void TSplines_Cad::ImportExcel() {
  FileDialogRequest request;
  request.title = kTitleOpenWorkbook;
  request.filter = kWorkbookFilter;
  request.filterIndex = 1;
  request.defaultExt = "xlsx";
  const std::optional<std::string> file = env_.services.OpenFileName(request);
  // A cancelled dialog or an empty name changes nothing.
  if (!file || file->empty()) return;
  ReadExcel(*file);
}

bool TSplines_Cad::ReadExcel(const std::string& fileName) {
  return ReadExcel(fileName, TXlsxLimits{});
}

bool TSplines_Cad::ReadExcel(const std::string& fileName, const TXlsxLimits& limits) {
  const TXlsxReadResult r = ReadXlsxFirstSheet(
      std::filesystem::path(std::u8string(fileName.begin(), fileName.end())), limits);
  if (r.Status != TXlsxStatus::Ok) {
    Message(kMsgNotWorkbook);
    return false;
  }
  // Clearing first removes cells from an earlier import that the new sheet does not overwrite.
  form_.ClearCells(kGrid);
  for (const TSheetCell& c : PointCellsFromSheet(r.Sheet)) form_.SetCell(kGrid, c.Col, c.Row, c.Text);
  return true;
}

}  // namespace vetrix
