/*
 * Decides, for each kind of number box, whether a typed key goes in, judged by the box text before
 * it, and computes what the spin buttons write back. EditKeyPress dispatches to one filter per
 * kind. The signed decimal filters handle '-' and pass every other key to EditKeyPressDecimal.
 * EditTextTypeable replays a pasted text through that same filter. The steppers read the text,
 * apply the step and write the number back.
 */
#include "platform/EditHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/Convert.h"

namespace vetrix {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool HasChar(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

std::string IntText(std::int64_t v) {
  // The callers form the sum in 64 bits, so INT_MAX plus a step cannot overflow before this clamp
  // returns it to the 32-bit range.
  v = std::clamp<std::int64_t>(v, INT_MIN, INT_MAX);
  return std::to_string(v);
}
}  // namespace

KeyDecision EditKeyPressInteger(std::string_view, char key) {
  if (IsDigit(key) || key == kBackspaceKey) return KeyDecision::Accept;
  return KeyDecision::DropBeep;
}

KeyDecision EditKeyPressDecimal(std::string_view text, char key) {
  if (IsDigit(key) || key == kBackspaceKey) return KeyDecision::Accept;
  if (key == '.') return HasChar(text, '.') ? KeyDecision::DropSilent : KeyDecision::Accept;
  return KeyDecision::DropBeep;
}

KeyDecision EditKeyPressSignedInteger(std::string_view text, char key) {
  if (IsDigit(key) || key == kBackspaceKey) return KeyDecision::Accept;
  if (key == '-') return text.empty() ? KeyDecision::Accept : KeyDecision::DropSilent;
  return KeyDecision::DropBeep;
}

KeyDecision EditKeyPressSignedDecimal(std::string_view text, char key) {
  if (key == '-') return text.empty() ? KeyDecision::Accept : KeyDecision::DropSilent;
  return EditKeyPressDecimal(text, key);
}

KeyDecision EditKeyPressAnySignDecimal(std::string_view text, char key) {
  if (key == '-') return KeyDecision::Accept;
  return EditKeyPressDecimal(text, key);
}

KeyDecision EditKeyPressOneSignDecimal(std::string_view text, char key) {
  if (key == '-') return HasChar(text, '-') ? KeyDecision::DropSilent : KeyDecision::Accept;
  return EditKeyPressDecimal(text, key);
}

KeyDecision EditKeyPress(NumberKind kind, std::string_view text, char key) {
  switch (kind) {
    case NumberKind::AnySignDecimal: return EditKeyPressAnySignDecimal(text, key);
    case NumberKind::OneSignDecimal: return EditKeyPressOneSignDecimal(text, key);
    case NumberKind::Integer: return EditKeyPressInteger(text, key);
    case NumberKind::Decimal: return EditKeyPressDecimal(text, key);
    case NumberKind::SignedInteger: return EditKeyPressSignedInteger(text, key);
    case NumberKind::SignedDecimal: return EditKeyPressSignedDecimal(text, key);
  }
  // Reached only for a value outside the listed kinds.
  return KeyDecision::DropBeep;
}

bool EditTextTypeable(NumberKind kind, std::string_view text) {
  // Each character is judged against the text before it. For SignedDecimal, "-1.5" passes, but
  // "1-2" fails at '-' on "1". A backspace character in the text fails outright, and an empty text
  // passes.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == kBackspaceKey ||
        EditKeyPress(kind, text.substr(0, i), text[i]) != KeyDecision::Accept)
      return false;
  return true;
}

std::string EditSpinUp(std::string_view text, double step) {
  return FloatToText(TextToFloat(text) + step);
}

std::string EditSpinDown(std::string_view text, double step) {
  double v = TextToFloat(text) - step;
  // Catches negative results and tiny leftovers alike; for example, "0.3" stepped down by 0.5
  // gives 0.
  if (v < 1e-4) v = 0;
  return FloatToText(v);
}

std::string EditSpinDownSigned(std::string_view text, double step) {
  return FloatToText(TextToFloat(text) - step);
}

std::string EditSpinUpInt(std::string_view text, int step) {
  return IntText(static_cast<std::int64_t>(TextToInt(text)) + step);
}

std::string EditSpinDownInt(std::string_view text, int step) {
  std::int64_t v = static_cast<std::int64_t>(TextToInt(text)) - step;
  if (v < 1) v = 0;  // whole numbers below 1e-4: 0 and every negative result
  return IntText(v);
}

std::string EditSpinDownIntSigned(std::string_view text, int step) {
  return IntText(static_cast<std::int64_t>(TextToInt(text)) - step);
}

void Grid_ClearCells(TCellGrid& grid) {
  // Starts at 1 to leave the header row and column alone, so a grid of one row or one column is
  // left unchanged.
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 1; col < grid.ColCount(); ++col) grid.SetCell(col, row, "");
}

}  // namespace vetrix
