#pragma once
// An independent reader of a Bottero program line: it knows nothing of the
// writer and lays out the nested cutting levels as a table would. Every word of
// level k cuts, along its axis (X, Z, Q along the sheet's length; Y, W, R along
// its width), a piece of the given size off the region that the last word of
// level k - 1 made, one after the other from that region's origin side; "V n"
// repeats the next word n times, each copy with the words nested under it. The
// header's x and y words trim the sheet at the origin. A region that no deeper
// word cuts is a part: a piece, or what is left over.
#include <string>
#include <vector>

namespace vetrix::test {

struct BotteroPart {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // on the sheet, mm
  int shape = 0;                           // the .Dat number of an "S" word, 0 for none
};

struct BotteroReplay {
  bool ok = true;
  std::string error;  // the first fault, with the word's offset in the line
  double length = 0, width = 0;  // the sheet (R words)
  double trimX = 0, trimY = 0;   // the trims cut at the origin
  std::vector<BotteroPart> parts;
};

// Reads one line ("[P...]"). A word cut beyond its region, a level that skips
// one, an unknown letter or a malformed number is a fault.
BotteroReplay ReplayBottero(const std::string& line);

}  // namespace vetrix::test
