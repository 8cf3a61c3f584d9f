#pragma once
// The IVACO program (.gla): one text line per sheet of fixed-width records, a
// 256-character header with the sheet size and 112-character records of
// rapid moves, cuts and arcs in relative coordinates, closed by an end record.
#include <memory>
#include <string>

#include "machine/PathProgram.h"

namespace vetrix {

std::unique_ptr<TPathWords> MakeIvacoWords();

// "<stem>-<nnn>.gla", the counter with at least three digits.
std::string IvacoFileName(const std::string& stem, int n);
// True when angle / 90 lies within 1e-4 of an odd whole number.
bool IsOddRightAngle(double angle);

inline constexpr int kGlaHeaderWidth = 256;
inline constexpr int kGlaRecordWidth = 112;

}  // namespace vetrix
