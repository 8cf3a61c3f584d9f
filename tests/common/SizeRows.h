#pragma once
// The sizes of a piece, stock or store table as one line of text, for
// comparing what a door took with what a save gave back.
#include <string>

namespace vetrix {
class TDataSet;
}

namespace vetrix::test {

// "Length x Width x Quantity " of every row with a length, in number order
// (the table is left sorted by "No").
std::string SizeRows(TDataSet& table);

}  // namespace vetrix::test
