#pragma once
// The formula cells of the first worksheet of an .xls workbook (Excel 5 to 2003),
// read from the cell records themselves: the library that reads the other
// cells passes formulas by, but every formula record holds the result the
// spreadsheet program calculated when it saved the file. Read from the bytes
// of the compound file, under the same bounds as the rest of the workbook.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

struct TXlsFormulaCell {
  int Row = 0;     // from 1
  int Column = 0;  // from 1; column 1 is A
  // The result as the reader's text: a number in the shortest form, a date
  // (the cell's format shows one) as its date text, "TRUE"/"FALSE", an error
  // code; "" for an empty text.
  std::string Text;
  bool Date = false;      // a number shown as a date or a time
  // A result this reader cannot give (Text is ""): a text result of an Excel
  // 5/95 workbook, whose code page is not read, or one whose record is missing.
  bool NoResult = false;
};

// The formula cells of the workbook's first sheet; false with `error` when
// the compound file or its workbook stream is damaged (or encrypted).
bool ReadXlsFormulaCells(std::string_view file, std::size_t maxCells, std::vector<TXlsFormulaCell>& cells,
                         std::string& error);

}  // namespace vetrix
