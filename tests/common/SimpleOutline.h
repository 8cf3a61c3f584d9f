#pragma once
// An independent judge of an outline's simplicity: its lines and arcs, walked
// end to end, make one closed ring that never crosses or runs back over itself.
// It samples arcs from their records with its own trigonometry and tests every
// pair of ring pieces with its own parametric crossing test, sharing no code
// with the builders or the outline checks of the program.
#include <string>

#include "shapes/Brimlight_Shape.h"

namespace vetrix::test {

// "" when the lines and arcs of the outline form one closed ring without
// crossings or overlaps; otherwise what is wrong and where.
std::string JudgeSimpleOutline(const TBrimlight_Shape& outline);

}  // namespace vetrix::test
