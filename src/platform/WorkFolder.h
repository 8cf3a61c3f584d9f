#pragma once
// The working folder: where the settings files, language.ini, the database and
// the help files live. $VETRIX_HOME, else ~/.local/share/vetrix.
#include <filesystem>
#include <string>

namespace vetrix {

// The working folder's path (not created).
std::filesystem::path DefaultWorkFolder();

// Creates the folder when missing and copies in every file of `seedFolder`
// that it does not have yet (existing files are never overwritten).
// False with a message when the folder cannot be made.
bool PrepareWorkFolder(const std::filesystem::path& folder,
                       const std::filesystem::path& seedFolder, std::string* error = nullptr);

}  // namespace vetrix
