#pragma once
// The point-path formats: the words of the G-code program (.g) and of the
// comma-separated NC list, and the names of their files.
#include <filesystem>
#include <memory>
#include <string>

#include "machine/PathProgram.h"

namespace vetrix {

// G-code words; the knife words follow SegmentedSimultaneous, the direction of
// full circles CutDirection (true: clockwise).
std::unique_ptr<TPathWords> MakeGcodeWords(bool segmentedSimultaneous, bool circleClockwise);
// Comma-separated records "x,y,angle,flag".
std::unique_ptr<TPathWords> MakeNcCommaWords();

// A coordinate of the G-code program: rounded to 4 decimals, shortest form.
std::string GcodeNumber(double v);
// A number of the comma-separated list: rounded to 2 decimals, shortest form.
std::string NcCommaNumber(double v);

// "<stem>_<k>_<identical sheets>_<length>_<width>.g"
std::string GcodeFileName(const std::string& stem, int k, const TBigpeice& sheet);
// "<order>-<nnn>.NC", the running number with at least three digits.
std::string NcCommaFileName(const std::string& orderName, int n);

// Outside text reduced to one safe file-name component: path separators, drive
// colons, wildcard and control characters become "_", leading and trailing
// blanks and dots go; an empty result becomes "_".
std::string SafeFileComponent(const std::string& text);

// The folder an export writes into, named as the folder itself: the
// separators a typed or pasted name may end in go ("F.Files/" is the folder
// F.Files, whose name is "F.Files"), and a name that ends in "." or ".."
// becomes the folder it leads to. Every door that takes an export folder
// (the dialog's answer, the writers) reads the name through this.
std::filesystem::path ExportFolderPath(const std::string& utf8);

}  // namespace vetrix
