#pragma once
// Number edit boxes: which typed keys a box takes, and what its up/down buttons
// write back. Plain functions on the box's text; the Qt side (platform/qt/NumberEdit)
// asks them and carries out the answer.
#include <string>
#include <string_view>

namespace vetrix {

// What happens to a typed key.
enum class KeyDecision {
  Accept,      // the key goes into the box
  DropSilent,  // the key is dropped without a sound
  DropBeep,    // the key is dropped with the warning beep
};

// The backspace key as the filters see it.
inline constexpr char kBackspaceKey = '\b';

// Digits and backspace.
KeyDecision EditKeyPressInteger(std::string_view text, char key);
// Digits, backspace and one '.'; a second '.' is dropped silently.
KeyDecision EditKeyPressDecimal(std::string_view text, char key);
// Digits, backspace and '-' into an empty box; '-' elsewhere is dropped silently.
KeyDecision EditKeyPressSignedInteger(std::string_view text, char key);
// Digits, backspace, one '.' and '-' into an empty box; the other two silently.
KeyDecision EditKeyPressSignedDecimal(std::string_view text, char key);

// Angles and feet that may lie either way: digits, backspace, one '.' (a second
// silently) and '-' at any place, as often as it is typed.
KeyDecision EditKeyPressAnySignDecimal(std::string_view text, char key);
// The same with one '-' at any place; a second '-' is dropped silently.
KeyDecision EditKeyPressOneSignDecimal(std::string_view text, char key);

// The kinds of number box, one per filter.
enum class NumberKind {
  Integer,
  Decimal,
  SignedInteger,
  SignedDecimal,
  AnySignDecimal,  // EditKeyPressAnySignDecimal
  OneSignDecimal,  // EditKeyPressOneSignDecimal
};
// The filter of a kind of box.
KeyDecision EditKeyPress(NumberKind kind, std::string_view text, char key);

// Whether the keys of the box could have typed the text, one character after the
// other: the rule a pasted or dropped text is held to.
bool EditTextTypeable(NumberKind kind, std::string_view text);

// Steppers: the new text of a box holding `text` after a press of up or down.
// Unreadable text counts as 0.
std::string EditSpinUp(std::string_view text, double step);
// A result below 0.0001 becomes 0.
std::string EditSpinDown(std::string_view text, double step);
// No lower bound.
std::string EditSpinDownSigned(std::string_view text, double step);
// Whole numbers; the result stays within the 32-bit range.
std::string EditSpinUpInt(std::string_view text, int step);
// Whole numbers; 0 and below become 0.
std::string EditSpinDownInt(std::string_view text, int step);
// Whole numbers, no lower bound.
std::string EditSpinDownIntSigned(std::string_view text, int step);

// A grid of text cells with a header row 0 and a header column 0.
class TCellGrid {
 public:
  virtual ~TCellGrid() = default;
  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
};

// Empties every cell below the header row and right of the header column.
void Grid_ClearCells(TCellGrid& grid);

}  // namespace vetrix
