#pragma once
// The MorningSun program (.NC): the sheet size, rapid moves, straight cuts and
// circular arcs with knife-up ("M03") and knife-down ("M10") lines, no feeds.
#include <memory>
#include <string>

#include "machine/PathProgram.h"

namespace vetrix {

std::unique_ptr<TPathWords> MakeMorningSunWords(const TMachineSettings& machine);

// "<stem><n>.NC" (A121.NC, A122.NC ...).
std::string MorningSunFileName(const std::string& stem, int n);

}  // namespace vetrix
