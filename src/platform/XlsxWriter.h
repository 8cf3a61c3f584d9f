#pragma once
// A workbook of one worksheet written as an .xlsx file: cells are collected in
// memory and the file is written whole on Save (as WriteFileAtomic writes a
// file), so a failed write leaves no half file.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vetrix {

// A text as a workbook stores it: a literal "_xHHHH_" is escaped as
// "_x005F_xHHHH_" (else a reader would take it for an escape), U+FFFE and
// U+FFFF, which XML cannot hold, as escapes, bytes that are not UTF-8 as U+FFFD.
// Control characters are left to the library, which escapes them, but a NUL,
// which no text holds (the library would end the text there), is left out.
std::string EncodeXlsxEscapes(std::string_view text);

// The reason given when the workbook could not be made in memory.
inline constexpr const char* kXlsxNoMemoryText = "内存不足";

class TXlsxBook {
 public:
  // A text or a number into the cell (row, column), both counted from 1.
  void Text(int row, int column, std::string text);
  void Number(int row, int column, double value);
  // Writes the workbook to `path` (UTF-8); false with the message of
  // WriteFailureText (the reason may be a text over 32,767 characters, with
  // its cell) when the file cannot be written (the file is then left as it was).
  bool Save(const std::string& path, std::string* error) const;

  // The largest row and column a workbook holds; cells beyond are dropped.
  static constexpr int kMaxRow = 1'048'576;
  static constexpr int kMaxColumn = 16'384;

 private:
  std::map<std::pair<int, int>, std::variant<std::string, double>> cells_;
};

}  // namespace vetrix
