/*
 * Asks openpyxl, run by /usr/bin/python3, what the first sheet of a workbook holds, in three text
 * forms a test can compare: each filled cell with its coordinate, each row's values joined by "|",
 * and a sum per column of number cells. Each function hands a Python script to Run, which passes
 * it with the file path as sys.argv[1], and gets back everything Python printed.
 */
#include "common/Openpyxl.h"

#include <sstream>

#include "common/PythonRun.h"

namespace vetrix::test {

namespace {

// The script stands in double quotes after -c and the path in single quotes after it, so the
// script may hold no double quote and the path no single quote.
std::string Run(const std::string& script, const std::filesystem::path& file) {
  return PythonOutput("-c \"" + script + "\" '" + file.string() + "'");
}

}  // namespace

std::string OpenpyxlCells(const std::filesystem::path& file) {
  return Run(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "for row in ws.iter_rows():\n"
      "  for c in row:\n"
      "    if c.value is not None: print(c.coordinate + '=' + repr(c.value))",
      file);
}

std::vector<std::string> OpenpyxlRows(const std::filesystem::path& file) {
  const std::string out = Run(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "for row in ws.iter_rows(values_only=True):\n"
      "  cells = ['' if v is None else str(v) for v in row]\n"
      "  while cells and cells[-1] == '': cells.pop()\n"
      "  print('|'.join(cells))",
      file);
  // Python's complaints come back too, merged into the output, so an unreadable file gives its
  // error text as rows.
  std::vector<std::string> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// firstRow is spliced into the script as min_row. Bools are skipped because Python counts them as
// ints. Each sum is rounded to six places, so 0.1 + 0.2 prints as 0.3; cells of 3 and 10 in column
// C give "C=13".
std::string OpenpyxlColumnSums(const std::filesystem::path& file, int firstRow) {
  return Run(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "sums = {}\n"
      "for row in ws.iter_rows(min_row=" + std::to_string(firstRow) + "):\n"
      "  for c in row:\n"
      "    v = c.value\n"
      "    if isinstance(v, (int, float)) and not isinstance(v, bool):\n"
      "      sums[c.column] = sums.get(c.column, 0) + v\n"
      "for col in sorted(sums):\n"
      "  print(openpyxl.utils.get_column_letter(col) + '=' + repr(round(sums[col], 6)))",
      file);
}

}  // namespace vetrix::test
