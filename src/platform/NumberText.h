#pragma once
// Locale-independent number texts: '.' is the decimal separator whatever the
// system says, and rounding sends halves to the even neighbour.
#include <cstdint>
#include <string>
#include <string_view>

namespace vetrix {

// The general form with up to 15 significant digits and no trailing zeros:
// 0, -3, 0.5, 1500, 0.0001; below 0.0001 and from 1E15 on in exponent form (9E-5, 1E15).
// Negative zero is written as 0.
std::string FloatToText(double value);

// The same form with as many significant digits as reading the text back needs
// to give the very same double: FloatToText's text where its 15 digits do
// (which is for nearly every value), else the shortest text that does (16 or
// 17 digits). What the files write, so that a file saved, opened and saved
// again is the same file.
std::string RoundTripText(double value);

// Fixed form with exactly `decimals` decimals (0..100) and '.', as printf's "%.*f"
// writes it in the C locale: 12.5 with 3 decimals is "12.500"; "-0.000" keeps its sign.
std::string FixedPointText(double value, int decimals);

// Whole number rounded half to even (the floating-point unit's rounding).
double RoundHalfEven(double value);

// Rounds half to even through a 64-bit integer; false (and `out` untouched) when
// the value lies outside the 64-bit range or is not finite.
bool TryRoundToInt64(double value, std::int64_t& out);

// Round(x * 10^decimals) / 10^decimals, halves to even; a value whose scaled form
// leaves the 64-bit range is returned as it is.
double RoundTo(double value, int decimals);

// A decimal number: blanks around, optional sign, digits with '.', optional
// exponent. No rounding. False for anything else (empty text, inf, nan, hex).
bool TryTextToFloat(std::string_view text, double& out);

// A 32-bit signed decimal integer, blanks around allowed. False otherwise.
bool TryTextToInt(std::string_view text, int& out);

}  // namespace vetrix
