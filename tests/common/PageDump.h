#pragma once
// A stable text form of a page's items for golden files: one line per item in
// the order of their numbers, kind first, positions in page millimetres (Y up
// from the foot) to 0.01, then sizes, styles and texts.
#include <string>

#include "common/Golden.h"

#include "shapes/Graph_Page.h"

namespace vetrix::test {

std::string DumpPage(const TPage_Graph& page);


}  // namespace vetrix::test
