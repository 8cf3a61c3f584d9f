/*
 * Keeps TSaveMemo's lines in lines_ and leaves line splitting and file encoding to SplitLines,
 * ReadTextLines and WriteTextLines.
 */
#include "platform/SaveMemo.h"

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {

const std::string& TSaveMemo::Get(int index) const {
  // The static empty string gives an index outside the buffer a reference that stays valid.
  static const std::string empty;
  if (index < 0 || index >= Count()) return empty;
  return lines_[static_cast<size_t>(index)];
}

void TSaveMemo::SetText(std::string_view text) { lines_ = SplitLines(text); }

bool TSaveMemo::LoadFromFile(const std::filesystem::path& path) {
  auto lines = ReadTextLines(path);
  // A failed read leaves the old lines in place.
  if (!lines) return false;
  lines_ = std::move(*lines);
  return true;
}

bool TSaveMemo::SaveToFile(const std::filesystem::path& path, std::string* error) const {
  return WriteTextLines(path, lines_, error);
}

}  // namespace vetrix
