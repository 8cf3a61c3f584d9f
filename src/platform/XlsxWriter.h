#pragma once
// A workbook of one worksheet written as an .xlsx file: cells are collected in
// memory and the file is written whole on Save (a temporary file in the target
// folder, then renamed over the target), so a failed write leaves no half file.
#include <map>
#include <string>
#include <utility>
#include <variant>

namespace vetrix {

class TXlsxBook {
 public:
  // A text or a number into the cell (row, column), both counted from 1.
  void Text(int row, int column, std::string text);
  void Number(int row, int column, double value);
  // Writes the workbook to `path` (UTF-8); false with a message when the file
  // cannot be written (the file is then left as it was).
  bool Save(const std::string& path, std::string* error) const;

  // The largest row and column a workbook holds; cells beyond are dropped.
  static constexpr int kMaxRow = 1'048'576;
  static constexpr int kMaxColumn = 16'384;

 private:
  std::map<std::pair<int, int>, std::variant<std::string, double>> cells_;
};

}  // namespace vetrix
