#pragma once
// The N-numbered NC program: G-code blocks numbered from 100 with tool radius
// compensation and feeds taken from parameter registers; one ".NC" file per
// used sheet.
#include <memory>
#include <string>

#include "machine/PathProgram.h"

namespace vetrix {

// The words of the job's settings. SetFileName takes the file name; the
// header names the sheet by the running number after its last "-".
std::unique_ptr<TPathWords> MakeNcNumberedWords(const TMachineSettings& machine);

// "<stem>-<nnn>.NC"
std::string NcNumberedFileName(const std::string& stem, int n);

}  // namespace vetrix
