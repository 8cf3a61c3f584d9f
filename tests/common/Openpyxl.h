#pragma once
// What openpyxl (Debian's /usr/bin/python3) reads from an .xlsx file: an
// outside judge of the workbooks the program writes.
#include <filesystem>
#include <string>
#include <vector>

namespace vetrix::test {

// The filled cells of the first sheet, one "A1='text'" or "J3=1.92" line each
// (numbers as Python prints them); openpyxl's complaint when it cannot read the file.
std::string OpenpyxlCells(const std::filesystem::path& file);
// The rows of the first sheet, each as its cell texts joined by "|" (empty for
// a blank cell, trailing blanks left out).
std::vector<std::string> OpenpyxlRows(const std::filesystem::path& file);

// What a spreadsheet's SUM gives over each column of the first sheet from
// `firstRow` down, one "C=13" line per column holding a number cell: text
// cells count nothing, as they do in SUM (a column of texts alone is left out).
std::string OpenpyxlColumnSums(const std::filesystem::path& file, int firstRow);

}  // namespace vetrix::test
