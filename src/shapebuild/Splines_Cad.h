#pragma once
// Builder of free curves (自由曲线): up to 25 curves through the points of the
// point grid, and the import of those points from a workbook's first sheet.
#include <string>
#include <vector>

#include "shapebuild/GridContour_Cad.h"

namespace vetrix {

class TXlsxSheet;
struct TXlsxLimits;

// Texts of the import.
inline constexpr std::string_view kTitleOpenWorkbook = "打开文件...";
inline constexpr std::string_view kWorkbookFilter = "Excel文件(*.xlsx;*.xls)|*.xlsx;*.XLSX;*.xls;*.XLS";
inline constexpr std::string_view kMsgNotWorkbook = "请选择EXCEL(.XLS)电子表格文件!";

// A cell of the point grid filled from a sheet.
struct TSheetCell {
  int Col, Row;
  std::string Text;
};

// The point grid's cells from a sheet: column c to grid column c (1 to
// `columns`), sheet rows to grid rows 1 to `rows`. A first row of texts only is
// a header and is passed over. Down each column, more than ten empty cells in a
// row end that column; every column starts its own count.
std::vector<TSheetCell> PointCellsFromSheet(const TXlsxSheet& sheet, int columns = 50,
                                            int rows = 100);

class TSplines_Cad : public TGridContour_Cad {
 public:
  TSplines_Cad(TShapeForm& form, TBuilderEnv& env);

  // Asks for a workbook and, when one is chosen, reads it into the point grid.
  void ImportExcel();
  // Reads the first sheet of the workbook into the point grid. The grid is
  // emptied and filled only after a good read; a file that cannot be read as a
  // workbook, or one beyond the reader's limits, is named and leaves the grid
  // as it was. True when read.
  bool ReadExcel(const std::string& fileName);
  bool ReadExcel(const std::string& fileName, const TXlsxLimits& limits);
};

}  // namespace vetrix
