#pragma once
// An independent reader of the Eagle programs: it knows nothing of the writer,
// cuts the one line into its fixed-width records (a sheet record of 130
// characters, then records of 125) and works out where each element of a shape
// starts and ends from its own fields: a line from its two points, a circle
// from its centre and radius (cut from angle 0), an arc from its centre,
// radius, start angle and sweep, an ellipse from its centre, axes, rotation,
// start angle and sweep (a closed one from parameter 0), a free curve from the
// first and last of its fit points. The judge then holds every continuation
// flag against that geometry: an element marked as continued must be followed,
// in its own shape, by an element that starts where it ends.
#include <string>
#include <vector>

namespace vetrix::test {

struct EagleElement {
  int number = 0;            // field 1
  std::string code;          // "1100", "5500", "5501", "7700", "7701", "9900"
  std::vector<std::string> values;  // fields 3 to 10, blanks trimmed ("" for a blank field)
  std::string owner;         // "ProngDLine" or the shape's sequence number
  int continuation = 0;      // field 13
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // where the element starts and ends
};

struct EagleReading {
  bool ok = true;
  std::string error;         // the first fault, with the record's place
  double length = 0, width = 0, thickness = 0;
  std::vector<EagleElement> elements;  // in written order (straight cuts first)
};

// Reads a program as written (one line, CR LF at its end or not).
EagleReading ReadEagle(const std::string& text);

// "" when every element whose continuation is 1 is followed by an element of
// its own shape that starts within `tolerance` mm of its end, and no straight
// cut is marked continued; otherwise every such fault, one a line.
std::string EagleContinuationFaults(const EagleReading& r, double tolerance = 0.06);

}  // namespace vetrix::test
