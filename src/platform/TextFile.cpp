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

TFileSet::TFileSet(TLinkRule links) : links_(links) {}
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

  RemoveStaleTempFiles(f.target);
  f.tmp = TempFileOf(f.target);
  ::unlink(f.tmp.c_str());
  int fd = ::open(f.tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return notSaved(errno);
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

namespace {

// UTF-16 written without a byte-order mark, known by its bytes: every settings
// file holds ASCII (brackets, =, digits, line ends), which UTF-16 writes as a
// unit with one zero byte, on the same side all through the file. A file in an
// 8-bit encoding holds no such run of zero bytes (a stray NUL here and there is
// no UTF-16). nullopt, or whether the units are big-endian.
std::optional<bool> Utf16ByItsBytes(std::string_view bytes) {
  const size_t units = bytes.size() / 2;
  if (units == 0) return std::nullopt;
  size_t little = 0, big = 0, littleEnds = 0, bigEnds = 0;
  auto lineEnd = [](unsigned char c) { return c == '\n' || c == '\r'; };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    if (a == 0 && b == 0) return std::nullopt;  // no text holds NUL characters
    if (b == 0 && a < 0x80) ++little;
    if (a == 0 && b < 0x80) ++big;
    if (b == 0 && lineEnd(a)) ++littleEnds;
    if (a == 0 && lineEnd(b)) ++bigEnds;
  }
  const auto lineBytes = static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), [&](char c) {
    return lineEnd(static_cast<unsigned char>(c));
  }));
  // A Chinese character's unit may hold a zero byte too (一 is 4E 00): the
  // ASCII side is the one with far more of them. A file of long Chinese lines
  // holds little ASCII besides its line ends; those are UTF-16 units all
  // through it, where an 8-bit file would need a NUL beside each.
  auto holds = [&](size_t ascii, size_t other, size_t ends) {
    return ascii >= 3 * other && (ascii * 8 >= units || (ends >= 2 && ends * 2 >= lineBytes));
  };
  if (holds(little, big, littleEnds)) return false;
  if (holds(big, little, bigEnds)) return true;
  return std::nullopt;
}

// A two-byte GB18030 character that Chinese text as people type it holds: a
// hanzi of GB2312, or a mark of its rows of punctuation, signs (± ℃ ① → ■),
// full-width forms and box drawing.
bool Gb2312TextCell(unsigned lead, unsigned trail) {
  const bool row = trail >= 0xA1 && trail <= 0xFE;
  const bool common = (lead >= 0xB0 && lead <= 0xF7) || lead == 0xA1 || lead == 0xA2 || lead == 0xA3 || lead == 0xA9;
  return row && common;
}

// A line whose GB18030 reading is Chinese text as people type it: every
// character beyond ASCII a hanzi or punctuation mark of GB2312 (the set every
// Chinese input method types first) or a full-width form. UTF-8 bytes read as
// GB18030 come out as the rare characters GBK added (叶石 in UTF-8 reads 鍙剁煶).
bool Gb18030ReadsAsText(std::string_view bytes) {
  bool any = false;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (i + 1 >= bytes.size()) return false;
    if (!Gb2312TextCell(lead, static_cast<unsigned char>(bytes[i + 1]))) return false;
    any = true;
    i += 2;
  }
  return any;
}

// A line whose UTF-8 reading is Chinese text: every character beyond ASCII an
// ideograph, a CJK or general punctuation mark, a full-width form, ° · ×, or
// any other sign the GB18030 reading takes as text (± ℃ ① → ■: the same text
// counts alike in either encoding). GB18030 bytes read as UTF-8 come out as
// letters of other scripts (叶石 片 in GB18030 reads Ҷʯ Ƭ).
bool Utf8ReadsAsText(std::string_view bytes) {
  bool any = false;
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t n = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + n > bytes.size()) return false;
    char32_t cp = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    const bool text = (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3000 && cp <= 0x303F) ||
                      (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x2000 && cp <= 0x206F) || cp == 0xB0 ||
                      cp == 0xB7 || cp == 0xD7;
    if (!text) {
      const std::string gb = Utf8ToGb18030(bytes.substr(i, n));
      if (gb.size() != 2 || !Gb2312TextCell(static_cast<unsigned char>(gb[0]), static_cast<unsigned char>(gb[1])))
        return false;
    }
    any = true;
    i += n;
  }
  return any;
}

// The bytes at the end of the file's last line that begin a character and
// stop short of it (the file's last character cut off); 0 when there are none
// or the line is broken elsewhere.
size_t Utf8CutTail(std::string_view line) {
  for (size_t k = 1; k <= 3 && k <= line.size(); ++k) {
    const auto c = static_cast<unsigned char>(line[line.size() - k]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    return need > k && IsValidUtf8(line.substr(0, line.size() - k)) ? k : 0;
  }
  return 0;
}

size_t Gb18030CutTail(std::string_view line) {
  for (size_t k = 1; k <= 3 && k <= line.size(); ++k) {
    const std::string_view tail = line.substr(line.size() - k);
    auto at = [&](size_t i) { return static_cast<unsigned char>(tail[i]); };
    // A lead byte, then for a four-byte character a digit and another lead byte.
    const bool start = at(0) >= 0x81 && at(0) <= 0xFE && (k < 2 || (at(1) >= 0x30 && at(1) <= 0x39)) &&
                       (k < 3 || (at(2) >= 0x81 && at(2) <= 0xFE));
    if (start && IsValidGb18030(line.substr(0, line.size() - k))) return k;
  }
  return 0;
}

}  // namespace

TSettingsText DecodeSettingsFile(std::string_view bytes, const SettingsLineKnown& known) {
  TSettingsText out;
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  std::optional<bool> utf16;  // big-endian
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    utf16 = starts("\xFE\xFF");
    bytes.remove_prefix(2);
  } else {
    utf16 = Utf16ByItsBytes(bytes);
  }
  if (utf16) {
    out.encoding = *utf16 ? TSettingsEncoding::Utf16Be : TSettingsEncoding::Utf16Le;
    // `echo key=value >> file` onto Notepad's "Unicode" (little-endian) file
    // appends its line in the terminal's 8-bit encoding: after the last UTF-16
    // line end, bytes with no zero byte among them that end in a line end of
    // their own (a little-endian unit ending in 0A or 0D is no Chinese text).
    // Those lines are read as the 8-bit file they are.
    size_t text = 0;
    for (size_t i = bytes.size() & ~size_t{1}; i >= 2; i -= 2)
      if (bytes[i - 1] == '\0' && (bytes[i - 2] == '\n' || bytes[i - 2] == '\r')) {
        text = i;
        break;
      }
    const std::string_view appended = bytes.substr(text);
    const bool eightBit = !*utf16 && !appended.empty() && appended.find('\0') == std::string_view::npos &&
                          (appended.back() == '\n' || appended.back() == '\r') &&
                          appended.substr(0, 2) != "\xFF\xFE" && appended.substr(0, 2) != "\xFE\xFF";
    if (!eightBit) text = bytes.size();
    out.lines = SplitLines(Utf16ToUtf8(bytes.substr(0, text), *utf16));
    if (eightBit)
      for (std::string& line : DecodeSettingsFile(appended, known).lines) out.lines.push_back(std::move(line));
    return out;
  }
  const bool bom = starts("\xEF\xBB\xBF");
  if (bom) bytes.remove_prefix(3);
  // Neither encoding holds CR or LF inside a character, so the lines split the
  // same before decoding as after.
  const std::vector<std::string> raw = SplitLines(bytes);
  const bool lastLineOpen = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
  enum class Says { Nothing, Utf8, Gb18030 };
  struct Reading {
    bool utf8 = false, gb = false;  // well-formed in each (the file's cut-off last character aside)
    std::string utf8Text, gbText;   // the readings, when well-formed
    Says says = Says::Nothing;      // what the text says of a line both read
  };
  std::vector<Reading> readings(raw.size());
  size_t utf8Only = 0, gbOnly = 0, allUtf8 = 0, saysUtf8 = 0, saysGb = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    Reading& r = readings[i];
    const std::string_view line = raw[i];
    r.utf8 = IsValidUtf8(line);
    r.gb = IsValidGb18030(line);
    size_t utf8Cut = 0, gbCut = 0;
    if (lastLineOpen && i + 1 == raw.size()) {
      if (!r.utf8) r.utf8 = (utf8Cut = Utf8CutTail(line)) > 0;
      if (!r.gb) r.gb = (gbCut = Gb18030CutTail(line)) > 0;
    }
    const std::string_view utf8Part = line.substr(0, line.size() - utf8Cut);
    const std::string_view gbPart = line.substr(0, line.size() - gbCut);
    if (r.utf8) r.utf8Text = std::string(utf8Part) + (utf8Cut ? "\xEF\xBF\xBD" : "");
    if (r.gb) r.gbText = Gb18030ToUtf8(gbPart) + (gbCut ? "\xEF\xBF\xBD" : "");
    if (r.utf8) ++allUtf8;
    if (r.utf8 && !r.gb) ++utf8Only;
    if (r.gb && !r.utf8) ++gbOnly;
    if (!r.utf8 || !r.gb || r.gbText == r.utf8Text) continue;
    // A line both encodings read: what it names, else what its text looks like in each.
    const bool namesUtf8 = known && known(r.utf8Text), namesGb = known && known(r.gbText);
    const bool textUtf8 = Utf8ReadsAsText(utf8Part), textGb = Gb18030ReadsAsText(gbPart);
    if (namesUtf8 != namesGb) r.says = namesUtf8 ? Says::Utf8 : Says::Gb18030;
    else if (textUtf8 != textGb) r.says = textUtf8 ? Says::Utf8 : Says::Gb18030;
    if (r.says == Says::Utf8) ++saysUtf8;
    if (r.says == Says::Gb18030) ++saysGb;
  }
  // The file's encoding is the one its lines that both encodings read say; a
  // line only one encoding reads (appended by another editor or terminal)
  // tells nothing of the lines around it. Where those say nothing, a file
  // valid UTF-8 throughout is UTF-8, else the encoding more lines are valid in.
  bool utf8File;
  if (bom) utf8File = true;
  else if (saysUtf8 != saysGb) utf8File = saysUtf8 > saysGb;
  else if (allUtf8 == raw.size()) utf8File = true;
  else utf8File = utf8Only > gbOnly;
  out.encoding = bom ? TSettingsEncoding::Utf8Bom : utf8File ? TSettingsEncoding::Utf8 : TSettingsEncoding::Gb18030;
  out.lines.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    Reading& r = readings[i];
    bool asUtf8;
    if (r.utf8 != r.gb) asUtf8 = r.utf8;  // only one encoding reads it
    else if (r.says != Says::Nothing) asUtf8 = r.says == Says::Utf8;
    else asUtf8 = utf8File;  // both alike, or neither: the file's, broken bytes marked
    if (asUtf8) out.lines.push_back(r.utf8 ? std::move(r.utf8Text) : ValidUtf8(raw[i]));
    else out.lines.push_back(r.gb ? std::move(r.gbText) : Gb18030ToUtf8(raw[i]));
  }
  return out;
}

bool SettingsFileIsUtf16(std::string_view bytes) {
  return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" || Utf16ByItsBytes(bytes).has_value();
}

std::vector<std::string> DecodeSettingsLines(std::string_view bytes, const SettingsLineKnown& known) {
  return DecodeSettingsFile(bytes, known).lines;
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
