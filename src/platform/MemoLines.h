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

}  // namespace vetrix
