#pragma once
// The working folder: where the settings files, language.ini, the database and
// the help files live. $VETRIX_HOME, else ~/.local/share/vetrix.
#include <filesystem>
#include <string>
#include <vector>

namespace vetrix {

// The working folder's path (not created).
std::filesystem::path DefaultWorkFolder();

// A file or folder the program looks for in the working folder, `name` a
// path inside it ("Vetrix.ini", "Data/Vetrix.sqlite"), as it stands there.
// A folder brought over from Windows, where one file answers to every letter
// case, may hold VETRIX.INI or machine.ini: each part of the path is the entry
// of its exact name where that exists, else the one entry whose name differs
// from it in ASCII letter case only, so that the program reads that file and
// writes back to it, never making a second one beside it. Where there is none,
// the exact name (where a new file is made). Where several entries differ
// from a missing part in case only, none of them is taken: the exact name is
// returned and `clash` (when given) gets the entries' paths.
std::filesystem::path WorkFolderFile(const std::filesystem::path& folder, const std::filesystem::path& name,
                                     std::vector<std::filesystem::path>* clash = nullptr);

// The start's lines for the files of `names` (as WorkFolderFile takes them)
// that the folder holds under several names differing in case only and none
// of them the program's: which ones, that none is read and which name the
// program reads and writes instead.
std::vector<std::string> WorkFolderNameClashes(const std::filesystem::path& folder,
                                               const std::vector<std::filesystem::path>& names);

// Creates the folder when missing and copies in every file of `seedFolder`
// that it does not have yet, in any letter case (existing files are never
// overwritten, nor given a twin named in another case). The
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
