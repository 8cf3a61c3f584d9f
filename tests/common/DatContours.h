#pragma once
// An independent reader of the .Dat outline files: it knows nothing of the
// writer, reads the material size, the table of closed contours and the rows,
// and works out where each row starts and ends from its own fields (a line row
// "y1 y2 0 x1 x2 1000" from its two points, a round row "cx cy r a1 a2 1000"
// from its centre, radius and angles in radians). The judge then holds the
// table against the rows: every contour it lists runs row to row, each row
// starting where the one before ends, and comes back where it started; every
// row that the rows close into an outline with (the rows meeting end to start
// with as many arriving at each point as leaving it) is in a listed contour;
// and the rows in no listed contour make no loop (rows each starting where the
// one before ends, back to where the first starts), also where open runs start
// on the corners of a closed outline between its rows.
#include <string>
#include <utility>
#include <vector>

namespace vetrix::test {

struct DatRow {
  bool round = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // start and end in cutting direction
  double radius = 0;                      // of a round row
};

struct DatReading {
  bool ok = true;
  std::string error;  // the first fault, with its line number
  double length = 0, width = 0;
  int count = 0;                             // line 2
  std::vector<std::pair<int, int>> table;    // the 30 entries: first and last row
  std::vector<DatRow> rows;
};

// Reads a file as written (CR LF or LF line ends).
DatReading ReadDat(const std::string& text);

// "" when the table is sound; otherwise every fault, one a line.
std::string DatContourFaults(const DatReading& r, double tolerance = 0.06);

}  // namespace vetrix::test
