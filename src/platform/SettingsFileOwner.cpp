/*
 * Start keeps a copy of the file with the window's unchanged values written in and passes it to
 * KeepAsUntouched. Exit writes the values and saves.
 */
#include "platform/SettingsFileOwner.h"

namespace vetrix {

const TIniFile& TSettingsFileOwner::Start(TIniFile& file) {
  file_ = &file;
  untouched_ = file;
  write_(untouched_);
  file.KeepAsUntouched(untouched_);
  return untouched_;
}

bool TSettingsFileOwner::Exit(std::string* error, std::vector<std::string>* told) {
  if (!file_) return true;
  write_(*file_);
  return file_->Save(error, told);
}

}  // namespace vetrix
