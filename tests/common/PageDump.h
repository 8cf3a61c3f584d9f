#pragma once
// A stable text form of a page's items for golden files: one line per item in
// the order of their numbers, kind first, positions in page millimetres (Y up
// from the foot) to 0.01, then sizes, styles and texts.
#include <string>

#include "shapes/Graph_Page.h"

namespace vetrix::test {

std::string DumpPage(const TPage_Graph& page);

// Compares `text` with tests/data/<name>; with VETRIX_UPDATE_GOLDEN set the file
// is written instead. Returns an empty string when they agree, else a message
// naming the first differing line.
std::string CompareGolden(const std::string& name, const std::string& text);

}  // namespace vetrix::test
