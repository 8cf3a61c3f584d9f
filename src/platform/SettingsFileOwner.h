#pragma once
// The one owner of a settings file's start and exit, which every window that
// writes a settings file back goes through. An editor's save or a shell's
// append while the program runs must stand: the exit writes only the values
// the operator changed in the program onto the file as it is on disk then.
// Which values those are is known only against what the program would write
// had nothing changed, taken at the start; the owner takes it, so that no
// window can forget it and write its own values over the disk's.
#include <functional>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace vetrix {

class TSettingsFileOwner {
 public:
  // Puts every value of the program's section the window holds into a
  // settings file, as its exit writes them.
  using Write = std::function<void(TIniFile&)>;
  explicit TSettingsFileOwner(Write write) : write_(std::move(write)) {}

  // The start, once `file` is read and the window shows its values: what
  // the window would write, unchanged, into the file as read. Returns the
  // file so written: whether it writes back alike is what the start tells.
  // `file` must outlive the owner or the next Start.
  const TIniFile& Start(TIniFile& file);
  bool Started() const { return file_ != nullptr; }
  // The exit: the window's values into the file, saved (TIniFile::Save:
  // onto the disk's file where an editor saved it since the start). False
  // with `error` when it could not be written; `told` gets what the operator
  // must hear of it. Without a start there is no file to write: true.
  bool Exit(std::string* error = nullptr, std::vector<std::string>* told = nullptr);

 private:
  Write write_;
  TIniFile* file_ = nullptr;
  TIniFile untouched_;
};

}  // namespace vetrix
