#include "machine/ExportRecords.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/TextFile.h"

namespace vetrix {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordHeader = "vetrix machine exports 1";
constexpr const char* kJournalHeader = "vetrix machine export journal 1";
constexpr size_t kNamesShown = 20;

struct TWrittenFile {
  std::string name;  // in the export's folder
  uint64_t size = 0;
  uint64_t check = 0;
};

struct TSetRecord {
  std::string kind, key;
  std::vector<TWrittenFile> files;
};

// Every set written into one folder.
struct TFolderRecord {
  std::string folder;
  std::vector<TSetRecord> sets;
};

// The steps of putting one export in place, with the record as it is after them.
struct TJournal {
  std::string folder;
  std::vector<std::pair<std::string, std::string>> places;  // temporary file, target
  std::vector<TWrittenFile> removals;
  TFolderRecord record;
};

// Fields are separated by tabs and lines by line feeds; a name may hold neither.
std::string Escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(Unescaped(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

std::optional<uint64_t> Number(const std::string& s, int base) {
  if (s.empty() || s.size() > 20) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
    if (d >= base) return std::nullopt;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return v;
}

std::string FileLine(const char* tag, const TWrittenFile& f) {
  return std::string(tag) + "\t" + std::to_string(f.size) + "\t" + Hex(f.check) + "\t" + Escaped(f.name) + "\n";
}

std::optional<TWrittenFile> FileOf(const std::vector<std::string>& fields) {
  if (fields.size() != 4) return std::nullopt;
  const auto size = Number(fields[1], 10), check = Number(fields[2], 16);
  if (!size || !check || fields[3].empty()) return std::nullopt;
  return TWrittenFile{fields[3], *size, *check};
}

std::string RecordText(const TFolderRecord& r) {
  std::string text = std::string(kRecordHeader) + "\nfolder\t" + Escaped(r.folder) + "\n";
  for (const TSetRecord& s : r.sets) {
    text += "set\t" + Escaped(s.kind) + "\t" + Escaped(s.key) + "\n";
    for (const TWrittenFile& f : s.files) text += FileLine("file", f);
  }
  return text;
}

// The lines of a record after its header; false when they are no record.
bool ReadRecordLines(const std::vector<std::string>& lines, size_t from, TFolderRecord& r) {
  for (size_t i = from; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f[0] == "folder" && f.size() == 2) {
      r.folder = f[1];
    } else if (f[0] == "set" && f.size() == 3) {
      r.sets.push_back({f[1], f[2], {}});
    } else if (f[0] == "file" && !r.sets.empty()) {
      const auto file = FileOf(f);
      if (!file) return false;
      r.sets.back().files.push_back(*file);
    } else {
      return false;
    }
  }
  return true;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string JournalText(const TJournal& j) {
  std::string text = std::string(kJournalHeader) + "\nfolder\t" + Escaped(j.folder) + "\n";
  for (const auto& [tmp, target] : j.places) text += "place\t" + Escaped(tmp) + "\t" + Escaped(target) + "\n";
  for (const TWrittenFile& f : j.removals) text += FileLine("remove", f);
  return text + "record\n" + RecordText(j.record);
}

std::optional<TJournal> ReadJournal(const fs::path& path) {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  const std::vector<std::string> lines = Lines(*bytes);
  if (lines.empty() || lines[0] != kJournalHeader) return std::nullopt;
  TJournal j;
  size_t i = 1;
  for (; i < lines.size() && lines[i] != "record"; ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f[0] == "folder" && f.size() == 2) {
      j.folder = f[1];
    } else if (f[0] == "place" && f.size() == 3) {
      j.places.emplace_back(f[1], f[2]);
    } else if (f[0] == "remove") {
      const auto file = FileOf(f);
      if (!file) return std::nullopt;
      j.removals.push_back(*file);
    } else {
      return std::nullopt;
    }
  }
  if (j.folder.empty() || i + 1 >= lines.size() || lines[i + 1] != kRecordHeader ||
      !ReadRecordLines(lines, i + 2, j.record) || j.record.folder != j.folder)
    return std::nullopt;
  return j;
}

// The one name of a folder however it is reached (relative, through links).
std::string CanonicalFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
  fs::path canonical = fs::weakly_canonical(p, ec);
  return (ec ? p.lexically_normal() : canonical).string();
}

// The records and the journal of a folder are named by a check of its name.
fs::path RecordFile(const fs::path& recordFolder, const std::string& folder) {
  return recordFolder / (Hex(FileCheck(folder)) + ".txt");
}

fs::path JournalFile(const fs::path& recordFolder, const std::string& folder) {
  return recordFolder / (Hex(FileCheck(folder)) + ".journal");
}

// The folder's record; none (nothing known) when it is missing or unreadable.
TFolderRecord ReadRecord(const fs::path& recordFolder, const std::string& folder) {
  TFolderRecord r;
  r.folder = folder;
  const auto bytes = ReadFileBytes(RecordFile(recordFolder, folder));
  if (!bytes) return r;
  const std::vector<std::string> lines = Lines(*bytes);
  TFolderRecord read;
  if (lines.empty() || lines[0] != kRecordHeader || !ReadRecordLines(lines, 1, read) || read.folder != folder)
    return r;
  return read;
}

// The file still holds what the record says was written: a file of its own
// (no link, no folder) with those bytes.
bool StillAsWritten(const fs::path& path, const TWrittenFile& f) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != f.size)
    return false;
  const auto bytes = ReadFileBytes(path);
  return bytes && bytes->size() == f.size && FileCheck(*bytes) == f.check;
}

bool ReadOnly(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const bool refused = ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
  return refused || (st.st_mode & 0222) == 0;
}

// Carries out a journal's steps, each of which may have been done already, then
// brings the record up to date and removes the journal. Empty when all is done.
std::string RunJournal(const fs::path& recordFolder, const fs::path& journalFile, const TJournal& j,
                       std::vector<std::string>* removed) {
  const fs::path folder(j.folder);
  std::vector<fs::path> folders{folder};
  for (const auto& [tmp, target] : j.places) {
    struct stat st {};
    // A temporary file already gone was put in place before.
    if (::lstat(tmp.c_str(), &st) != 0) continue;
    if (const int err = PlaceStagedFile(tmp, target, TLinkRule::Refuse); err != 0) {
      struct stat there {};
      return WriteFailureText(target, ::stat(target.c_str(), &there) == 0, err);
    }
    const fs::path parent = fs::path(target).parent_path();
    if (std::find(folders.begin(), folders.end(), parent) == folders.end()) folders.push_back(parent);
  }
  for (const TWrittenFile& f : j.removals) {
    const fs::path path = folder / f.name;
    if (!StillAsWritten(path, f)) continue;
    if (const int err = RemoveFileStep(path); err != 0) {
      if (err != ENOENT) return std::string(kFileNotRemovedText) + path.string() + "\n" + FileErrorText(err);
    } else if (removed) {
      removed->push_back(f.name);
    }
  }
  for (const fs::path& f : folders) SyncFolder(f);
  std::string error;
  const fs::path recordFile = RecordFile(recordFolder, j.folder);
  if (j.record.sets.empty()) {
    if (const int err = RemoveFileStep(recordFile); err != 0 && err != ENOENT)
      return WriteFailureText(recordFile, true, err);
  } else if (!WriteFileAtomic(recordFile, RecordText(j.record), &error)) {
    return error;
  }
  if (const int err = RemoveFileStep(journalFile); err != 0 && err != ENOENT)
    return std::string(kFileNotRemovedText) + journalFile.string() + "\n" + FileErrorText(err);
  SyncFolder(recordFolder);
  return {};
}

std::string CompleteJournal(const fs::path& recordFolder, const fs::path& journalFile) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(journalFile, ec))) return {};
  const auto journal = ReadJournal(journalFile);
  if (!journal) {
    // Only a hand can make a journal unreadable; nothing of it can be carried out.
    RemoveFileStep(journalFile);
    return {};
  }
  const std::string error = RunJournal(recordFolder, journalFile, *journal, nullptr);
  return error.empty() ? error : kExportNotCompletedText + journal->folder + "\n" + error;
}

}  // namespace

fs::path MachineExportRecordFolder(const fs::path& workFolder) {
  return workFolder / "Data" / "MachineExports";
}

std::string CompleteInterruptedExport(const fs::path& recordFolder, const fs::path& folder) {
  return CompleteJournal(recordFolder, JournalFile(recordFolder, CanonicalFolder(folder)));
}

std::string CompleteInterruptedExports(const fs::path& recordFolder) {
  std::vector<fs::path> journals;
  std::error_code ec;
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".journal") journals.push_back(it->path());
  std::sort(journals.begin(), journals.end());
  std::string messages;
  for (const fs::path& journal : journals) {
    const std::string error = CompleteJournal(recordFolder, journal);
    if (!error.empty()) messages += (messages.empty() ? "" : "\n") + error;
  }
  return messages;
}

TExportOutcome PlaceExportSet(const fs::path& recordFolder, const fs::path& folder, const TExportSetName& set,
                              TFileSet& files) {
  TExportOutcome outcome;
  const std::vector<TStagedFile> staged = files.Files();
  if (!files.Error().empty()) {
    outcome.error = files.Error();
    return outcome;
  }
  TJournal j;
  j.folder = CanonicalFolder(folder);
  j.record = ReadRecord(recordFolder, j.folder);

  // The names the new set writes in the folder, and those of them that are
  // files of its own (not written through a link the operator put there).
  std::set<std::string> written;
  std::vector<TWrittenFile> own;
  for (const TStagedFile& f : staged) {
    j.places.emplace_back(f.tmp.string(), f.target.string());
    if (f.path.parent_path() != folder) continue;
    const std::string name = f.path.filename().string();
    written.insert(name);
    if (f.path == f.target) own.push_back({name, f.size, f.check});
  }

  auto earlier = std::find_if(j.record.sets.begin(), j.record.sets.end(), [&](const TSetRecord& s) {
    return s.kind == set.kind && s.key == set.key;
  });
  if (earlier != j.record.sets.end()) {
    for (const TWrittenFile& f : earlier->files) {
      if (written.count(f.name) || !StillAsWritten(folder / f.name, f)) continue;
      if (ReadOnly(folder / f.name)) {
        outcome.error = WriteFailureText(folder / f.name, true, kFileReadOnlyText);
        return outcome;
      }
      j.removals.push_back(f);
    }
    earlier->files = own;
  } else {
    j.record.sets.push_back({set.kind, set.key, own});
  }
  // A name the new set writes is no other set's file any more, nor is one
  // that is gone from the folder (so the record does not grow without end).
  for (TSetRecord& s : j.record.sets) {
    if (s.kind == set.kind && s.key == set.key) continue;
    std::erase_if(s.files, [&](const TWrittenFile& f) {
      struct stat st {};
      return written.count(f.name) > 0 || ::lstat((folder / f.name).c_str(), &st) != 0;
    });
  }
  std::erase_if(j.record.sets, [](const TSetRecord& s) { return s.files.empty(); });

  const fs::path journalFile = JournalFile(recordFolder, j.folder);
  std::error_code ec;
  fs::create_directories(recordFolder, ec);
  if (!WriteFileAtomic(journalFile, JournalText(j), &outcome.error)) return outcome;
  files.Release();
  outcome.error = RunJournal(recordFolder, journalFile, j, &outcome.removed);
  outcome.done = outcome.error.empty();
  outcome.pending = !outcome.done;
  std::sort(outcome.removed.begin(), outcome.removed.end());
  return outcome;
}

std::string EarlierFilesRemovedText(const std::vector<std::string>& names) {
  std::string text = "已删除先前输出、本次没有重写的 " + std::to_string(names.size()) + " 个文件：";
  for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += "\n" + names[i];
  if (names.size() > kNamesShown) text += "\n...";
  return text;
}

}  // namespace vetrix
