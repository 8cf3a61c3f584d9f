#pragma once
// Small helpers shared by the record writers and readers of the line buffer:
// one field per line, read by an index that names the last line consumed.
#include <string>
#include <string_view>

#include "platform/NumberText.h"
#include "platform/SaveMemo.h"

namespace vetrix {

// The text as one record line: every line break (CR, LF or CR LF) becomes one
// blank, so a text can never split a record or forge the next one.
std::string SingleLineText(std::string_view text);

// Line forms of the record fields: whole numbers in decimal, numbers in the
// general form with the digits that read back as the same double, booleans -1
// and 0.
inline std::string IntLine(int n) { return std::to_string(n); }
inline std::string FloatLine(double x) { return RoundTripText(x); }
inline std::string BoolLine(bool b) { return b ? "-1" : "0"; }

// True when the buffer holds a line after `index`.
inline bool HasNextLine(const TSaveMemo& memo, int index) { return index + 1 < memo.Count(); }

// The line after `index`, advancing `index` onto it; past the end of the buffer an
// empty line, and `index` stays on the last line, so a cut-short file reads as
// empty fields and never outside the buffer.
const std::string& NextMemoLine(const TSaveMemo& memo, int& index);

// Where a list of records read from a file leaves its layout ("&&&&&&" before
// every record, "#######" after the list): a line more or less in a record (a
// text an editor split in two, a line deleted) moves every later field, so the
// line after the record is neither marker; or the file ends inside a record.
// A file that ends where a list would begin is no fault: what it holds is whole.
struct TRecordLayoutFault {
  int record = 0;       // the record after which the layout broke (0: before the first), from 1
  int line = 0;         // the file's line, from 1, that is no marker (or the last line)
  std::string found;    // that line's text
  bool ended = false;   // the file ends inside record `record`
  bool broken = false;  // set at the first such place
  bool listOpen = false;  // the file ends after record `record`, before the list's end
};
// Names the place in `fault` (when given) unless a place is named already.
void NameRecordLayoutFault(TRecordLayoutFault* fault, int record, int line, const std::string& found, bool ended);
// Names in `fault` (when given) a list the file ends in after its record
// `record`, where the next record or the list's end was to follow: the list
// was cut short.
void NameListCutShort(TRecordLayoutFault* fault, int record, int lines);
// "订单材料的第 2 条记录的行数不对（第 120 行应是“&&&&&&”或“#######”，却是“900300”），
// 可能在编辑器中多了或少了一行" for the list named `list`.
std::string RecordLayoutFaultText(const char* list, const TRecordLayoutFault& fault);

}  // namespace vetrix
