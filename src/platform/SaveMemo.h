#pragma once
// The line buffer through which every text file is built or parsed: lines are
// added or read by index, and the whole buffer is loaded or saved in one piece.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

class TSaveMemo {
 public:
  // Removes every line.
  void Clear() { lines_.clear(); }
  // Appends one line (UTF-8, without line break).
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // The line at a 0-based index; an index outside the buffer yields an empty line.
  const std::string& Get(int index) const;
  // Number of lines.
  int Count() const { return static_cast<int>(lines_.size()); }
  // Kept for the callers that bracket a long build; the buffer has no view to suspend.
  void BeginUpdate() { ++updating_; }
  void EndUpdate() {
    if (updating_ > 0) --updating_;
  }
  // Replaces the buffer with the lines of a text (CR, LF or CR LF breaks).
  void SetText(std::string_view text);
  // Replaces the buffer with a file's lines (UTF-8 after a BOM, else GB18030); false when unreadable.
  bool LoadFromFile(const std::filesystem::path& path);
  // Writes every line followed by CR LF, GB18030-encoded, whole; false with a message on failure.
  bool SaveToFile(const std::filesystem::path& path, std::string* error = nullptr) const;
  // The lines themselves.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  int updating_ = 0;
};

}  // namespace vetrix
