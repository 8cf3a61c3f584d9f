#pragma once
// The working folder: where the settings files, language.ini, the database and
// the help files live. $VETRIX_HOME, else ~/.local/share/vetrix.
#include <filesystem>
#include <string>

namespace vetrix {

// The working folder's path (not created).
std::filesystem::path DefaultWorkFolder();

// Creates the folder when missing and copies in every file of `seedFolder`
// that it does not have yet (existing files are never overwritten). The
// settings files among them (language.ini) are written in the system's
// encoding (SystemSettingsEncoding), every other file byte for byte.
// False with a message when the folder cannot be made or a file not copied.
bool PrepareWorkFolder(const std::filesystem::path& folder,
                       const std::filesystem::path& seedFolder, std::string* error = nullptr);

// True when new files can be made in the folder (settings are written to a
// new file that then replaces the old one, so this is what a save needs).
bool FolderTakesNewFiles(const std::filesystem::path& folder);

// The claim of one running program on a working folder: an exclusive lock on
// the folder's lock file, held while the object lives. The system drops it
// when the program ends, however it ends, so a crash leaves no stale claim.
class TWorkFolderLock {
 public:
  enum class TState {
    Held,      // this program holds the folder
    Taken,     // another program holds it
    Unlocked,  // the lock file could not be made (a read-only folder): nobody can hold it
  };
  // The lock file's name in the working folder.
  static constexpr const char* kFileName = "Vetrix.lock";

  explicit TWorkFolderLock(const std::filesystem::path& folder);
  ~TWorkFolderLock();
  TWorkFolderLock(const TWorkFolderLock&) = delete;
  TWorkFolderLock& operator=(const TWorkFolderLock&) = delete;

  TState State() const { return state_; }

 private:
  int fd_ = -1;
  TState state_ = TState::Unlocked;
};

}  // namespace vetrix
