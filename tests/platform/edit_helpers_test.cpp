/*
 * Checks the pure number-box helpers. EditKeyPress decides, for a box of a given NumberKind and
 * its whole text, whether a key is accepted, dropped silently or dropped with a beep. The EditSpin
 * functions turn a box's text into the text after one spin step. Grid_ClearCells empties a grid
 * through the TCellGrid interface. Each table row is run through its helper and compared, and the
 * row is printed when it fails.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/EditHelpers.h"

namespace vetrix {
namespace {

// Short aliases let several cases share a line. A silent drop (S) is for a key the kind takes but
// not at this place, such as a second point or a '-' after text. A beep (B) is for a key the kind
// never takes.
constexpr KeyDecision A = KeyDecision::Accept;
constexpr KeyDecision S = KeyDecision::DropSilent;
constexpr KeyDecision B = KeyDecision::DropBeep;

struct KeyCase {
  NumberKind kind;
  const char* text;  // the box's whole text
  char key;
  KeyDecision expected;
};

// Lets gtest print a failing case, with the kind shown as its integer value and the text and key
// quoted.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
  return os << "kind " << static_cast<int>(c.kind) << " text '" << c.text << "' key '" << c.key
            << "'";
}

TEST(EditKeyPress, AcceptedSilentAndBeepedKeys) {
  using K = NumberKind;
  const KeyCase cases[] = {
      // whole numbers
      {K::Integer, "", '7', A}, {K::Integer, "12", kBackspaceKey, A}, {K::Integer, "1", '.', B},
      {K::Integer, "", '-', B}, {K::Integer, "1", 'a', B}, {K::Integer, "", ' ', B},
      // decimals: one point, a second one silently refused, even when the text is all selected
      {K::Decimal, "", '.', A}, {K::Decimal, "12", '.', A}, {K::Decimal, "3.5", '.', S},
      {K::Decimal, "3.5", 'a', B}, {K::Decimal, "3.5", '9', A}, {K::Decimal, "", '-', B},
      {K::Decimal, "1", ',', B}, {K::Decimal, "1", kBackspaceKey, A},
      // signed whole numbers: '-' only into an empty box
      {K::SignedInteger, "", '-', A}, {K::SignedInteger, "5", '-', S},
      {K::SignedInteger, "5", '.', B}, {K::SignedInteger, "-", '3', A},
      // signed decimals
      {K::SignedDecimal, "", '-', A}, {K::SignedDecimal, "2", '-', S},
      {K::SignedDecimal, "-2.", '.', S}, {K::SignedDecimal, "-2", '.', A},
      {K::SignedDecimal, "", 'e', B}, {K::SignedDecimal, "", '+', B},
  };
  // Appending c prints the whole failing row, so a case can be found without an index.
  for (const auto& c : cases) EXPECT_EQ(EditKeyPress(c.kind, c.text, c.key), c.expected) << c;
}

TEST(EditSpin, StepsAndFloors) {
  struct Case {
    const char* what;
    std::string got;
    const char* expected;
  };
  // Every result is computed while the table is built. For example, EditSpinDown("0.1", 0.2) would
  // reach -0.1 but is floored at "0", and EditSpinUpInt keeps "2147483647" rather than overflow.
  const Case cases[] = {
      {"up from letters", EditSpinUp("abc", 1), "1"},
      {"up from empty", EditSpinUp("", 0.2), "0.2"},
      {"up 0.1 + 0.2 keeps a short text", EditSpinUp("0.1", 0.2), "0.3"},
      {"up 100", EditSpinUp("250", 100), "350"},
      {"down 0.5 by 1", EditSpinDown("0.5", 1), "0"},
      {"down 3 by 0.5", EditSpinDown("3", 0.5), "2.5"},
      {"down 0.1 by 0.2 never negative", EditSpinDown("0.1", 0.2), "0"},
      {"down leaves 0.00005 as 0", EditSpinDown("1.00005", 1), "0"},
      {"down leaves 0.0001", EditSpinDown("0.0002", 0.0001), "0.0001"},
      {"signed down from empty", EditSpinDownSigned("", 0.5), "-0.5"},
      {"signed down from 0", EditSpinDownSigned("0", 0.5), "-0.5"},
      {"int up", EditSpinUpInt("9", 1), "10"},
      {"int up from a decimal text", EditSpinUpInt("2.5", 1), "1"},
      {"int up at the top of the range", EditSpinUpInt("2147483647", 1), "2147483647"},
      {"int down 1", EditSpinDownInt("1", 1), "0"},
      {"int down 0", EditSpinDownInt("0", 1), "0"},
      {"int down negative text", EditSpinDownInt("-5", 1), "0"},
      {"int signed down", EditSpinDownIntSigned("0", 1), "-1"},
      {"int signed down at the bottom", EditSpinDownIntSigned("-2147483648", 1), "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Grid backed by a map keyed by (col, row), with every cell preset to "x" so that cleared cells
// differ from untouched ones.
class MapGrid : public TCellGrid {
 public:
  MapGrid(int cols, int rows) : cols_(cols), rows_(rows) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) cells[{c, r}] = "x";
  }
  int ColCount() const override { return cols_; }
  int RowCount() const override { return rows_; }
  void SetCell(int col, int row, const std::string& text) override { cells[{col, row}] = text; }
  std::map<std::pair<int, int>, std::string> cells;

 private:
  int cols_, rows_;
};

TEST(GridClearCells, KeepsTheHeaders) {
  MapGrid g(3, 4);
  Grid_ClearCells(g);
  // Row 0 and column 0 are headers and keep "x". In this 3 by 4 grid only the block from (1,1) to
  // (2,3), six cells, becomes empty.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ((g.cells[{c, r}]), (r == 0 || c == 0) ? "x" : "") << c << "," << r;
}

}  // namespace
}  // namespace vetrix
