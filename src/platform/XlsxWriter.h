#pragma once
// A workbook of one worksheet written as an .xlsx file: cells are collected in
// memory and the file is written whole on Save (a temporary file in the target
// folder, then renamed over the target), so a failed write leaves no half file.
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

// The message of a workbook that could not be written; the reason Save gives
// follows it on the next lines (the file, then why).
inline constexpr const char* kXlsxNotWrittenText = "Excel文件没有写入，原有的文件保留不变：";
inline constexpr const char* kXlsxNoMemoryText = "内存不足";

class TXlsxBook {
 public:
  // A text or a number into the cell (row, column), both counted from 1.
  void Text(int row, int column, std::string text);
  void Number(int row, int column, double value);
  // Writes the workbook to `path` (UTF-8); false with the path and the reason
  // (the folder, a text over 32,767 characters with its cell, the file held
  // open) when the file cannot be written (the file is then left as it was).
  bool Save(const std::string& path, std::string* error) const;

  // The largest row and column a workbook holds; cells beyond are dropped.
  static constexpr int kMaxRow = 1'048'576;
  static constexpr int kMaxColumn = 16'384;

 private:
  std::map<std::pair<int, int>, std::variant<std::string, double>> cells_;
};

}  // namespace vetrix
