#pragma once
// The Eagle program: one text line per physical sheet of fixed-width records
// describing geometry only (the table plans its own moves): a sheet record,
// one record per straight cut, one per contour element of each special shape,
// and the fit points of free curves; beside the programs an index file with
// their number.
#include <string>

#include "machine/PathProgram.h"

namespace vetrix {

inline constexpr int kEagleSheetRecordWidth = 130;
inline constexpr int kEagleRecordWidth = 125;

// The content of the program of one sheet group (every physical sheet of the
// group gets the same). False when a number did not fit its field.
bool Bigpeice_EagleProgram(const TBigpeice& sheet, TMachineJob& job, std::string& text);

// "<stem>-<nnn>.Cp!", the counter with at least three digits.
std::string EagleFileName(const std::string& stem, int n);

}  // namespace vetrix
