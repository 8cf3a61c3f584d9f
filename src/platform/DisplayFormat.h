#pragma once
// Numbers as the data grids show them under a display format such as "#.##":
// '0' is a digit always shown, '#' a digit shown only when it is significant.
#include <string>
#include <string_view>

namespace vetrix {

// The value under `pattern` ("#.##": 12.345 -> "12.35", 0.5 -> ".5", 3 -> "3",
// 0 -> ""; "0.00": 0.5 -> "0.50"). Halves go to the even neighbour. An empty
// pattern gives the shortest text.
std::string FormatFloat(std::string_view pattern, double value);

// A date-time value (days since 1899-12-30) as the grids show it. "mm:ss" is a
// duration: whole minutes (not wrapped at the hour) and seconds. Otherwise the
// date "yyyy-mm-dd" when the day is not 0, the time "hh:nn:ss" when there is a
// time of day, both joined by a blank when both are there.
std::string FormatDateTime(std::string_view pattern, double days);

}  // namespace vetrix
