#include "platform/TextFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/TextCodec.h"

namespace vetrix {

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  // A folder opens as a stream too, with a size that is no size.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  data.resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(data.data(), size)) return std::nullopt;
  return data;
}

std::optional<std::string> ReadFileHead(const std::filesystem::path& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data(limit, '\0');
  in.read(data.data(), static_cast<std::streamsize>(limit));
  if (in.bad()) return std::nullopt;
  data.resize(static_cast<size_t>(in.gcount()));
  return data;
}

std::string FileErrorText(int err) {
  switch (err) {
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "磁盘配额已用完";
    case EACCES:
    case EPERM: return "没有写入这个文件夹的权限";
    case EROFS: return "磁盘是只读的";
    case ENOENT:
    case ENOTDIR: return "文件夹不存在";
    case EISDIR: return "同名的是一个文件夹，不是文件";
    case ENAMETOOLONG: return "文件名太长";
    case EFBIG: return "文件太大，磁盘放不下";
    case EIO: return "磁盘读写出错";
    case EBUSY:
    case ETXTBSY: return "文件正被其他程序使用";
    // A stick pulled, a share or its driver gone.
    case ENOTCONN:
    case ECONNABORTED:
    case ENODEV:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH: return kFolderUnreachableText;
    default: return "系统错误 " + std::to_string(err);
  }
}

namespace {

std::atomic<FileWriteCall> writeCall{nullptr};

// The file a save goes to: a symbolic link is followed to the file it names
// (relative links from the link's folder), so the link stays a link.
std::filesystem::path SaveTarget(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p;
    std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

// Temporary files of a save are ".<name>.tmp<process id>"; the prefix is the part
// before the id. A name the folder can just hold would not leave room for the
// rest: its temporary file keeps the start of the name and a check number of
// the whole, so that it stays the same for every save of that file.
std::string TempPrefix(const std::filesystem::path& target) {
  constexpr size_t kNameMax = 255, kRoom = 1 + 4 + 10;  // ".", ".tmp", the process id
  const std::string name = target.filename().string();
  if (name.size() + kRoom <= kNameMax) return "." + name + ".tmp";
  uint32_t check = 2166136261u;  // FNV-1a
  for (unsigned char c : name) check = (check ^ c) * 16777619u;
  char tail[10];
  std::snprintf(tail, sizeof tail, "~%08x", static_cast<unsigned>(check));
  return "." + name.substr(0, kNameMax - kRoom - 9) + tail + ".tmp";
}

// Removes temporary files of earlier saves of this target that no running
// process owns any more (a save that was killed leaves its temporary file).
void RemoveStaleTemps(const std::filesystem::path& folder, const std::filesystem::path& target) {
  const std::string prefix = TempPrefix(target);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const long id = std::stol(digits);
    const bool owned = id > 0 && id != ::getpid() && (::kill(static_cast<pid_t>(id), 0) == 0 ||
                                                      errno == EPERM);
    if (owned) continue;
    std::error_code rm;
    if (it->is_regular_file(rm) && !it->is_symlink(rm)) std::filesystem::remove(it->path(), rm);
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const FileWriteCall call = writeCall.load();
    ssize_t n = call != nullptr ? call(fd, bytes.data() + done, bytes.size() - done)
                                : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::atomic<FileStepCall> stepCall{nullptr};

void BeforeStep(const std::filesystem::path& file) {
  if (const FileStepCall call = stepCall.load()) call(file);
}

}  // namespace

void SetFileWriteCall(FileWriteCall call) { writeCall.store(call); }
void SetFileStepCall(FileStepCall call) { stepCall.store(call); }

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open((folder.empty() ? std::filesystem::path(".") : folder).c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

uint64_t FileCheck(std::string_view bytes) {
  uint64_t check = 14695981039346656037ull;
  for (unsigned char c : bytes) check = (check ^ c) * 1099511628211ull;
  return check;
}

int PlaceStagedFile(const std::filesystem::path& tmp, const std::filesystem::path& target, TLinkRule links) {
  BeforeStep(target);
  struct stat old {};
  if (links == TLinkRule::Follow && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      old.st_nlink > 1) {
    // Renaming would split a hard link: the other names would keep the old text.
    // The new text is safe in the temporary file; copy it into the file itself.
    if (const auto bytes = ReadFileBytes(tmp)) {
      const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      bool written = out >= 0 && WriteAll(out, *bytes) &&
                     ::ftruncate(out, static_cast<off_t>(bytes->size())) == 0 && ::fsync(out) == 0;
      if (out >= 0 && ::close(out) != 0) written = false;
      if (written) {
        ::unlink(tmp.c_str());
        return 0;
      }
    }
    // Could not write in place: the rename below still puts the new text there.
  }
  return std::rename(tmp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int RemoveFileStep(const std::filesystem::path& path) {
  BeforeStep(path);
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

std::filesystem::path TempFileOf(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  return folder / (TempPrefix(target) + std::to_string(::getpid()));
}

namespace {

// The temporary file of the target at the first of its names that nothing
// holds, made there exclusively (nothing standing at a name is written over
// or removed): TempFileOf's name, else ".<name>.<n>.tmp<process id>", which
// ends as every temporary name of this process does. 0 with `fd` open, or the
// system's error number (`fd` -1).
int OpenFreeTemp(const std::filesystem::path& target, std::filesystem::path& tmp, int& fd) {
  constexpr int kNames = 100;
  const std::string prefix = TempPrefix(target), pid = std::to_string(::getpid());
  const std::string stem = prefix.substr(0, prefix.size() - 4);  // without ".tmp"
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  for (int n = 0; n < kNames; ++n) {
    tmp = folder / (n == 0 ? prefix + pid : stem + "." + std::to_string(n) + ".tmp" + pid);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

void RemoveStaleTempFiles(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  RemoveStaleTemps(folder, target);
}

std::string WriteFailureText(const std::filesystem::path& file, bool earlierKept, std::string_view reason) {
  return std::string(earlierKept ? "文件没有保存，原有的文件保留不变：" : "文件没有保存：") + file.string() +
         "\n" + std::string(reason);
}

std::string WriteFailureText(const std::filesystem::path& file, bool earlierKept, int err) {
  return WriteFailureText(file, earlierKept, FileErrorText(err));
}

// One file of a save between its two steps: written whole under its temporary
// name, not yet under its own.
struct TFileSet::Staged {
  std::filesystem::path path;    // as the caller named it (for messages)
  std::filesystem::path target;  // where the bytes go (a link followed)
  std::filesystem::path tmp;
  bool exists = false;
  struct stat old {};
  uint64_t size = 0, check = 0;
};

TFileSet::TFileSet(TLinkRule links, TTempRule temps) : links_(links), temps_(temps) {}
TFileSet::~TFileSet() { Discard(); }

void TFileSet::Discard() {
  for (const Staged& f : staged_) ::unlink(f.tmp.c_str());
  staged_.clear();
  removals_.clear();
}

void TFileSet::RemoveOnCommit(const std::filesystem::path& path) {
  if (!failed_) removals_.push_back(path);
}

bool TFileSet::Fail(const std::string& text) {
  for (const Staged& f : staged_) givenUp_.push_back({f.path, f.exists});
  Discard();
  error_ = text;
  failed_ = true;
  return false;
}

bool TFileSet::Add(const std::filesystem::path& path, std::string_view bytes) {
  if (failed_) return false;
  Staged f;
  f.path = path;
  if (links_ == TLinkRule::Refuse) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return Fail(WriteFailureText(path, true, kFileIsLinkText));
    f.target = path;
  } else {
    f.target = SaveTarget(path);
  }
  // The same file twice in one set: the later text is the one written.
  for (auto it = staged_.begin(); it != staged_.end(); ++it)
    if (it->target == f.target) {
      ::unlink(it->tmp.c_str());
      staged_.erase(it);
      break;
    }
  f.exists = ::stat(f.target.c_str(), &f.old) == 0;
  auto notSaved = [&](int err) { return Fail(WriteFailureText(path, f.exists, err)); };
  if (f.exists) {
    if (!S_ISREG(f.old.st_mode)) return notSaved(EISDIR);
    // A disk mounted read-only says so itself; a file nobody may write is not
    // replaced behind the user's back.
    const bool refused = ::access(f.target.c_str(), W_OK) != 0;
    if (refused && errno != EACCES && errno != EPERM) return notSaved(errno);
    if (refused || (f.old.st_mode & 0222) == 0)
      return Fail(WriteFailureText(path, true, kFileReadOnlyText));
  }

  int fd = -1;
  if (temps_ == TTempRule::LeaveOthers) {
    const int err = OpenFreeTemp(f.target, f.tmp, fd);
    if (fd < 0) return notSaved(err);
  } else {
    RemoveStaleTempFiles(f.target);
    f.tmp = TempFileOf(f.target);
    // A temporary file of this process that an earlier save left at the name
    // and that the disk does not let go (mounted read-only since) makes the
    // open below fail as "exists": why it could not go is the reason to tell.
    const int kept = ::unlink(f.tmp.c_str()) != 0 && errno != ENOENT ? errno : 0;
    fd = ::open(f.tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int err = errno;
      return notSaved(err == EEXIST && kept != 0 ? kept : err);
    }
  }
  auto abandon = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(f.tmp.c_str());
    return notSaved(err);
  };
  if (f.exists) {
    // The new file keeps the old one's access rights (and owner, where allowed).
    if (::fchmod(fd, f.old.st_mode & 07777) != 0) return abandon(errno);
    if (::fchown(fd, f.old.st_uid, f.old.st_gid) != 0) {
      // Not the owner: the file becomes ours, which is what writing it makes it anyway.
    }
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) return abandon(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon(errno);
  f.size = bytes.size();
  f.check = FileCheck(bytes);
  staged_.push_back(std::move(f));
  return true;
}

std::vector<TStagedFile> TFileSet::Files() const {
  std::vector<TStagedFile> files;
  for (const Staged& f : staged_) files.push_back({f.path, f.target, f.tmp, f.size, f.check});
  return files;
}

std::vector<TStagedFile> TFileSet::Release() {
  std::vector<TStagedFile> files = Files();
  staged_.clear();
  removals_.clear();
  failed_ = true;
  return files;
}

bool TFileSet::Commit() {
  if (failed_) return false;
  std::vector<std::filesystem::path> folders;
  for (size_t i = 0; i < staged_.size(); ++i) {
    Staged& f = staged_[i];
    if (const int err = PlaceStagedFile(f.tmp, f.target, links_); err != 0) {
      // The files before this one are in place already; the rest stay as they were.
      const std::string text = WriteFailureText(f.path, f.exists, err);
      staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
      return Fail(text);
    }
    std::filesystem::path folder = f.target.parent_path();
    if (folder.empty()) folder = ".";
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // The earlier files the new set takes the place of go only now that every
  // new file is in place; a file the set has just written under that name stays.
  std::string notRemoved;
  for (const auto& path : removals_) {
    const bool replaced = std::any_of(staged_.begin(), staged_.end(), [&](const Staged& f) {
      return f.path == path || f.target == path;
    });
    if (replaced) continue;
    if (const int err = RemoveFileStep(path); err != 0) {
      if (err != ENOENT && notRemoved.empty())
        notRemoved = std::string(kFileNotRemovedText) + path.string() + "\n" + FileErrorText(err);
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  removals_.clear();
  staged_.clear();
  for (const auto& folder : folders) SyncFolder(folder);
  if (!notRemoved.empty()) {
    error_ = notRemoved;
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error) {
  TFileSet file;
  if (file.Add(path, bytes) && file.Commit()) return true;
  if (error) *error = file.Error();
  return false;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinLinesCrlf(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return SplitLines(DecodeFileText(*bytes));
}

std::optional<std::vector<std::string>> ReadSettingsLines(const std::filesystem::path& path,
                                                          const SettingsLineKnown& known) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return DecodeSettingsLines(*bytes, known);
}

std::string TextLinesBytes(const std::vector<std::string>& lines) {
  return Utf8ToGb18030(JoinLinesCrlf(lines));
}

bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                       std::string* error) {
  return WriteFileAtomic(path, TextLinesBytes(lines), error);
}

}  // namespace vetrix
