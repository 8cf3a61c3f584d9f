#pragma once
// An independent reader of the IVACO programs (.gla): it knows only the fixed
// widths (a header of 256 characters, records of 112), adds up the relative
// moves to where the knife stands, and gives the strokes it cuts for the
// judges of tests/common.
#include <string>
#include <vector>

#include "common/GcodeReplay.h"

namespace vetrix::test {

struct GlaRecord {
  std::string code;
  bool hasXY = false, hasArc = false;
  double dx = 0, dy = 0, ci = 0, cj = 0, ax = 0, ay = 0;
  double x = 0, y = 0;  // absolute end, summed
};

struct GlaFile {
  bool ok = true;
  std::string error;
  double length = 0, width = 0;
  std::vector<GlaRecord> records;
};

// Reads a program as written (one line ended by CR LF); the first fault in `error`.
GlaFile ReadGla(const std::string& bytes);

// The strokes of the cutting records: " 01 " straight, " 02 " and " 03 "
// circular arcs (clockwise and counter-clockwise, a whole circle where the
// record ends where it starts). An elliptic record (its half axes differ) is
// not a circle's stroke and is left out.
std::vector<GStroke> GlaStrokes(const GlaFile& f);

}  // namespace vetrix::test
