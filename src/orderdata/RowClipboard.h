#pragma once
// The input window's two row clipboards and the row commands on them: copy,
// cut and paste of one row of the order's pieces or stock sheets, the stock or
// remainder store or the common sizes. One clipboard serves the three sheet
// tables, the other the two piece tables, so a row moves between them. Each
// table's fields and number rules are one row of a table in the source.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/DataSet.h"

namespace vetrix {

// The tables a row command can work on.
enum class TRowTable { UsePeice, Metal, WareHouse, StayMaterial, SmallPeice };

// One copied row: the fields a copy takes, numbers as values (0 for an empty
// cell), texts as they are, Selected as 0/1.
class TRowClipboard {
 public:
  // True when a row was copied or cut into it.
  bool HoldsRow() const { return holds_; }
  // Forgets the row.
  void Clear();
  // Fills the clipboard from the current row of `t`, a table of kind `table`.
  void CopyRow(TRowTable table, const TDataSet& t);
  // Why the copied row cannot go into a row of `table`, as the table's paste
  // would write it: a number its value rule refuses at every other door
  // (platform/ValueRules.h), or trims that take more than the sheet. Such a
  // row could not be saved and opened again. "复制的材料仓库第 3 行的修边之和…，
  // 没有粘贴！"; "" when it can go in, or when the clipboard is empty.
  std::string PasteFault(TRowTable table) const;
  // Writes the clipboard into the current row of `t` as the table's paste
  // takes it; posts when anything changed. Refused (nothing written) when
  // PasteFault names the row; NotWritten when the post failed (the row is
  // left as it was). Nothing happens with an empty clipboard.
  enum class TPaste { Pasted, Refused, NotWritten };
  TPaste PasteRow(TRowTable table, TDataSet& t) const;
  // Copies the current row, then empties its fields (the row keeps its number
  // and place); false when the post failed.
  bool CutRow(TRowTable table, TDataSet& t);
  // The value copied for a field; null when the copy did not take it.
  TFieldValue Value(std::string_view field) const;

 private:
  std::vector<std::pair<std::string, TFieldValue>> values_;
  bool holds_ = false;
  TRowTable source_ = TRowTable::UsePeice;  // the table copied from, and the row's number
  std::int64_t sourceNo_ = 0;
};

// The clipboard a table shares (false: the piece clipboard).
bool UsesStockClipboard(TRowTable table);

}  // namespace vetrix
