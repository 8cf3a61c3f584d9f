#include "platform/MemoLines.h"

namespace vetrix {

std::string SingleLineText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else if (c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

const std::string& NextMemoLine(const TSaveMemo& memo, int& index) {
  static const std::string empty;
  if (index < -1) index = -1;
  if (!HasNextLine(memo, index)) return empty;
  ++index;
  return memo.Get(index);
}

}  // namespace vetrix
