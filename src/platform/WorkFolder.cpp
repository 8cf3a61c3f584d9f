/*
 * Finds, fills and claims the working folder. WorkFolderFile resolves a relative name part by
 * part: an exact entry first, else the single entry differing only in ASCII letter case. Several
 * such entries stop the search at that part. WorkFolderNameClashes reports each clashing part
 * once. PrepareWorkFolder creates the folder and copies in seed files that no case variant already
 * covers, writing the hand-edited settings files in the system encoding. FolderTakesNewFiles
 * probes with a throwaway file, and TWorkFolderLock holds a non-blocking exclusive flock on the
 * lock file while it lives.
 */
#include "platform/WorkFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <system_error>

#include "platform/SettingsText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {

namespace {

// The files of the working folder people edit by hand.
bool IsSettingsFileName(const std::filesystem::path& rel) {
  // Only names at the top of the folder count, and the match is case-sensitive on the seed's own
  // name.
  if (rel.has_parent_path()) return false;
  const std::string name = rel.filename().string();
  return name == "language.ini" || name == "Machine.ini" || name == "Vetrix.ini" || name == "Lable.ini";
}

bool SameButCase(std::string_view a, std::string_view b) {
  // Only ASCII letters are folded; any other byte, such as part of a UTF-8 character, must match
  // exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `dir` that the name `part` is (see WorkFolderFile); `clash`
// gets the entries that differ from a missing `part` in case only when there
// are several.
std::filesystem::path EntryOf(const std::filesystem::path& dir, const std::filesystem::path& part,
                              std::vector<std::filesystem::path>& clash) {
  const std::filesystem::path exact = dir / part;
  std::error_code ec;
  // symlink_status makes a dangling link count as present, so it is taken as the exact entry
  // rather than searched around.
  if (std::filesystem::symlink_status(exact, ec).type() != std::filesystem::file_type::not_found && !ec) return exact;
  std::vector<std::filesystem::path> alike;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (SameButCase(it->path().filename().string(), part.string())) alike.push_back(it->path());
  // One look-alike is taken; none or several fall back to the exact name, and several are sorted
  // so the message lists them in a stable order. A listing that fails leaves no look-alikes.
  if (alike.size() == 1) return alike.front();
  std::sort(alike.begin(), alike.end());
  if (alike.size() > 1) clash = std::move(alike);
  return exact;
}

// WorkFolderFile, with `clashName` the program's name of the part the clash is on.
std::filesystem::path FindInFolder(const std::filesystem::path& folder, const std::filesystem::path& name,
                                   std::vector<std::filesystem::path>& clash, std::filesystem::path* clashName) {
  // Once a part clashes there is no folder to search, so the remaining parts are appended as
  // written. For "Data/Vetrix.sqlite" with DATA and data but no Data, the result is
  // folder/Data/Vetrix.sqlite and the clash is on folder/Data.
  std::filesystem::path at = folder;
  bool found = true;
  for (const std::filesystem::path& part : name) {
    if (!found) {
      at /= part;
      continue;
    }
    at = EntryOf(at, part, clash);
    if (!clash.empty()) {
      if (clashName) *clashName = at;
      found = false;
    }
  }
  return at;
}

}  // namespace

std::filesystem::path WorkFolderFile(const std::filesystem::path& folder, const std::filesystem::path& name,
                                     std::vector<std::filesystem::path>* clash) {
  std::vector<std::filesystem::path> alike;
  std::filesystem::path file = FindInFolder(folder, name, alike, nullptr);
  if (clash) *clash = std::move(alike);
  return file;
}

std::vector<std::string> WorkFolderNameClashes(const std::filesystem::path& folder,
                                               const std::vector<std::filesystem::path>& names) {
  std::vector<std::string> lines;
  // The set is keyed by the clashing part, so files under the same clashing folder give one line
  // between them.
  std::set<std::filesystem::path> said;  // a folder's clash is said once for all its files
  for (const std::filesystem::path& name : names) {
    std::vector<std::filesystem::path> alike;
    std::filesystem::path programs;
    FindInFolder(folder, name, alike, &programs);
    if (alike.empty() || !said.insert(programs).second) continue;
    std::string listed;
    for (const std::filesystem::path& p : alike)
      listed += (listed.empty() ? "" : "、") + std::filesystem::relative(p, folder).string();
    lines.push_back("工作文件夹里的 " + listed + " 名字只差字母大小写，不知道哪一个是程序的 " +
                    std::filesystem::relative(programs, folder).string() + "：哪一个都没有读，程序读写的是 " +
                    programs.string());
  }
  return lines;
}

std::filesystem::path DefaultWorkFolder() {
  // A non-empty VETRIX_HOME wins; with no usable HOME the base is the current directory.
  if (const char* home = std::getenv("VETRIX_HOME"); home && *home) return home;
  const char* user = std::getenv("HOME");
  std::filesystem::path base = (user && *user) ? user : ".";
  return base / ".local" / "share" / "vetrix";
}

bool PrepareWorkFolder(const std::filesystem::path& folder,
                       const std::filesystem::path& seedFolder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories reports no error when a file already holds the name, so is_directory
  // catches that case, reported as ENOTDIR.
  if (ec || !std::filesystem::is_directory(folder)) {
    if (error) *error = "工作文件夹无法建立：" + folder.string() + "\n" + FileErrorText(ec ? ec.value() : ENOTDIR);
    return false;
  }
  // No seed folder means nothing to copy, and that still counts as success.
  if (seedFolder.empty() || !std::filesystem::is_directory(seedFolder, ec)) return true;
  for (auto it = std::filesystem::recursive_directory_iterator(seedFolder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    auto rel = std::filesystem::relative(it->path(), seedFolder, ec);
    if (ec) break;
    // A file the folder holds in another letter case is the file.
    auto target = WorkFolderFile(folder, rel);
    if (it->is_directory()) {
      std::filesystem::create_directories(target, ec);
    } else if (!std::filesystem::exists(target)) {
      if (IsSettingsFileName(rel)) {
        // The settings files are the ones people open in a text editor: they
        // come in the system's encoding, so that its editors read them right.
        std::string why;
        const auto bytes = ReadFileBytes(it->path());
        // An unreadable seed file becomes an I/O error reported below. A failed write returns
        // WriteFileAtomic's own message instead.
        if (!bytes) ec = std::make_error_code(std::errc::io_error);
        else if (!WriteFileAtomic(target,
                                  SystemSettingsEncoding() == TSettingsEncoding::Gb18030 ? *bytes : DecodeFileText(*bytes),
                                  &why)) {
          if (error) *error = why;
          return false;
        }
      } else {
        std::filesystem::copy_file(it->path(), target, ec);
      }
    }
    if (ec) {
      if (error) *error = "文件无法放入工作文件夹：" + target.string() + "\n" + FileErrorText(ec.value());
      return false;
    }
  }
  return true;
}

bool FolderTakesNewFiles(const std::filesystem::path& folder) {
  // The process id keeps two programs' probes apart; removing a leftover first keeps O_EXCL from
  // failing on a file an earlier run left.
  const std::filesystem::path probe = folder / (".write-test." + std::to_string(::getpid()));
  ::unlink(probe.c_str());
  // O_EXCL makes success mean a new file really was created, which is what a save by replacement
  // needs.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

TWorkFolderLock::TWorkFolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  // O_CREAT lets the first run make the lock file.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file left in a folder that is read-only now still carries the
  // lock: a lock needs no right to write.
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  int rc;
  do {
    // LOCK_NB returns at once instead of waiting; the call is repeated only when a signal
    // interrupts it.
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = TState::Held;
    return;
  }
  // EWOULDBLOCK means another holder; any other failure leaves no lock. The descriptor is kept
  // open only in the Held state, and closing it in the destructor releases the lock.
  state_ = errno == EWOULDBLOCK ? TState::Taken : TState::Unlocked;
  ::close(fd_);
  fd_ = -1;
}

TWorkFolderLock::~TWorkFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vetrix
