// An export's set put in place, and what its messages say.
#include "machine/ExportRecords.h"
#include "machine/ExportRecordsParts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/TextFile.h"
#include "platform/WorkFolder.h"

namespace vetrix {

using namespace export_records;

bool ExportFolderReachable(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A disk's driver that is gone (a stick pulled from under a FUSE mount)
  // may leave what was looked at before in the system's cache: opening the
  // folder asks the disk itself.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

fs::path MachineExportRecordFolder(const fs::path& workFolder) {
  return WorkFolderFile(workFolder, "Data/MachineExports");
}

TExportCompletion BeginExportInto(const fs::path& recordFolder, const fs::path& folder) {
  const std::string canonical = CanonicalFolder(folder);
  const fs::path staging = StagingFile(recordFolder, canonical);
  TExportCompletion c = CompleteJournalsOfFolder(recordFolder, canonical);
  if (!c.finished) return c;
  // One program uses a working folder at a time: an export begun earlier and
  // not carried on to its journal is over. Its temporary files that cannot be
  // removed keep its note, and this export does not begin.
  if (std::string left = ClearStaging(staging); !left.empty()) {
    c.finished = false;
    c.message = std::move(left);
    return c;
  }
  // An export begun into this folder at another path (the stick mounted
  // elsewhere since), or at this path while another stick stood here, and
  // cut off before its journal: its temporaries that stand here go, and with
  // them the note of them, before this export writes files of the same names.
  // (This folder's own journals are done by now: a journal waiting for
  // another stick names none of the files here.)
  {
    std::vector<fs::path> others;
    std::error_code listed;
    for (fs::directory_iterator it(recordFolder, listed), end; !listed && it != end; it.increment(listed))
      if (it->path().extension() == ".staging" && it->path() != staging && !NotPlainFile(it->path()))
        others.push_back(it->path());
    for (const fs::path& other : others) {
      const auto bytes = ReadPlainFile(other);
      const auto note = bytes ? StagingNoteOf(*bytes) : std::nullopt;
      if (!note) continue;
      // A note without the export's mark cannot be told from that of an
      // export of this process that reached its journal.
      if (note->mark.empty() ? note->folder == canonical || JournalOfStagedExport(recordFolder, note->folder, note->pid)
                             : !StagedExportCutOff(recordFolder, *note))
        continue;
      const fs::path here(canonical);
      if (const auto left = RemoveExportTemporaries(other, &here)) {
        if (!left->empty()) {
          c.finished = false;
          c.message = *left;
          return c;
        }
        ::unlink(other.c_str());
      }
    }
  }
  // A note kept for a folder that is not here now (away, or another stick at
  // its path) is kept aside under a name of its own, not written over: its
  // temporary files go at a start once that folder is back.
  if (std::error_code there; fs::exists(fs::symlink_status(staging, there)) && !NotPlainFile(staging))
    ::rename(staging.c_str(), StagingFile(recordFolder, canonical + "\t" + FreshId()).c_str());
  // Noted before the first temporary file is made, so that a kill before the
  // journal leaves nothing behind after the next start.
  std::error_code ec;
  fs::create_directories(recordFolder, ec);
  TStagingNote begun;
  begun.folder = canonical;
  begun.pid = std::to_string(::getpid());
  // The folder's id, so that its temporaries are looked for in it alone
  // (another stick at the path holds none of them).
  begun.id = ReadFolderId(canonical);
  // The export's own mark, which its journal carries: a note whose mark no
  // journal carries is of an export cut off before its journal.
  begun.mark = FreshId();
  const TStickPlace place = StickPlaceOf(canonical);
  begun.stick = place.stick, begun.within = place.within;
  if (begun.stick.empty()) begun.itself = FolderItself(canonical);
  // Files of temporary names already there are none of this export's (nor,
  // the folder carrying no note yet, of an export begun under one it gives).
  std::error_code listed;
  for (fs::directory_iterator it(canonical, listed), end; !listed && it != end; it.increment(listed))
    if (const std::string name = it->path().filename().string(); TemporaryName(name)) begun.there.insert(name);
  if (std::string error = WriteStagingNote(staging, StagingNoteText(begun)); !error.empty()) {
    c.finished = false;
    c.message = std::move(error);
  }
  return c;
}

std::string GiveExportFolderItsNote(const fs::path& recordFolder, const fs::path& folder) {
  if (ReadFolderId(folder)) return {};
  // A note that does not read (spoilt by hand) is written over only by the
  // export that puts its set in place, as before: a note given now may be
  // taken back.
  for (const char* name : {kFolderNoteName, kExportFolderSpareNoteName}) {
    struct stat st {};
    if (::lstat((folder / name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return {};
  }
  const fs::path staging = StagingFile(recordFolder, CanonicalFolder(folder));
  const auto bytes = ReadPlainFile(staging);
  auto begun = bytes ? StagingNoteOf(*bytes) : std::nullopt;
  // Not this process's export, or the folder carried its note when it began
  // (gone since): the note is written with the journal.
  if (!begun || begun->pid != std::to_string(::getpid()) || begun->id) return {};
  // The id is noted before the folder carries it: a cut-off export whose
  // note the folder never got left nothing there.
  begun->id = FreshId();
  begun->given = true;
  // A folder this export made had no place to be kept by when it began:
  // without it, the temporaries a cut leaves are told from those on a whole
  // copy of the stick by the folder's note alone, which may go.
  if (begun->stick.empty() && begun->itself.empty()) {
    const TStickPlace place = StickPlaceOf(folder);
    begun->stick = place.stick, begun->within = place.within;
    if (begun->stick.empty()) begun->itself = FolderItself(folder);
  }
  if (std::string error = WriteStagingNote(staging, StagingNoteText(*begun)); !error.empty()) return error;
  if (std::string error; WriteFolderNote(folder, FolderNoteText(TFolderNote{*begun->id, {}}), &error) != 0)
    return FolderReachable(folder) ? error : WriteFailureText(folder, false, kFolderUnreachableText);
  return {};
}

std::string BegunExportMark(const fs::path& recordFolder, const fs::path& folder) {
  const auto bytes = ReadPlainFile(StagingFile(recordFolder, CanonicalFolder(folder)));
  const auto begun = bytes ? StagingNoteOf(*bytes) : std::nullopt;
  return begun && begun->pid == std::to_string(::getpid()) ? begun->mark : std::string();
}

void EndExportInto(const fs::path& recordFolder, const fs::path& folder, bool nothingWritten) {
  const fs::path staging = StagingFile(recordFolder, CanonicalFolder(folder));
  const auto bytes = ReadPlainFile(staging);
  if (!bytes) return;
  const std::vector<std::string> lines = Lines(*bytes);
  if (lines.size() < 3 || lines[2] != "pid\t" + std::to_string(::getpid())) return;
  // Temporaries of the export may stand in a folder that went away. Left
  // behind by an export that wrote nothing, the note would take the next
  // folder at the path for its own and the temporaries of this process
  // there (another export's, on another stick) for its own.
  if (const std::vector<std::string> f = Fields(lines[1]);
      !nothingWritten && f.size() == 2 && !FolderReachable(fs::path(f[1])))
    return;
  if (const auto begun = StagingNoteOf(*bytes); begun && begun->given)
    TakeBackGivenNote(folder, *begun->id, begun->pid, begun->there);
  ::unlink(staging.c_str());
}

std::string CompleteInterruptedExports(const fs::path& recordFolder) {
  std::vector<fs::path> journals, stagings, cutShort;
  std::error_code ec;
  const std::string ours = ".tmp" + std::to_string(::getpid());
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".journal") journals.push_back(it->path());
    if (it->path().extension() == ".staging") stagings.push_back(it->path());
    // A record, journal or note whose writing a kill cut short before it was
    // renamed into place: one program uses a working folder at a time, so
    // another process's is over, and it is no use to anyone.
    const std::string name = it->path().filename().string();
    if (TemporaryName(name) && it->path().extension() != ours) {
      const std::string kind = fs::path(name.substr(1, name.rfind(".tmp") - 1)).extension().string();
      if (kind == ".txt" || kind == ".journal" || kind == ".staging") cutShort.push_back(it->path());
    }
  }
  for (const fs::path& file : cutShort) ::unlink(file.c_str());
  std::sort(journals.begin(), journals.end());
  std::string messages;
  // The folders the start worked in, where temporaries nothing accounts for are named.
  std::set<std::string> workedIn;
  for (const fs::path& journal : journals) {
    std::string folder;
    const std::string message = CompleteJournal(recordFolder, journal, &folder).message;
    if (!message.empty()) messages += (messages.empty() ? "" : "\n\n") + message;
    if (!folder.empty()) workedIn.insert(folder);
  }
  for (const fs::path& staging : stagings) {
    std::string folder;
    const std::string message = ClearStaging(staging, &folder);
    if (!message.empty()) messages += (messages.empty() ? "" : "\n\n") + message;
    if (!folder.empty()) workedIn.insert(folder);
  }
  for (const std::string& folder : workedIn) {
    if (!FolderReachable(folder)) continue;
    if (const std::vector<std::string> names = UnprovenTemporaries(recordFolder, folder); !names.empty())
      messages += (messages.empty() ? "" : "\n\n") + UnprovenTemporariesText(folder, names);
  }
  return messages;
}

// A record's set with how many of its programs stand in the folder as the
// very file and with their bytes, and which those standing are.
struct TSetStanding {
  TSetRecord set;
  size_t veryHere = 0;
  std::vector<size_t> stand;  // in set.files
};

// Only the disk it was written to shows the very file: on another
// disk equal times of change are a copy's too, and two sticks written
// within one of their time steps give their programs the same times;
// a stick's file number is the same file's only together with its
// times (a device number comes back at a later mount).
bool VeryFileOnTheDiskWrittenTo(const fs::path& path, const TWrittenFile& f, TKin kin) {
  struct stat st {};
  return kin == TKin::Ours && f.stamp && ::lstat(path.c_str(), &st) == 0 &&
         f.stamp->dev == static_cast<uint64_t>(st.st_dev) &&
         (!NumbersFilesAtEachMount(path) ||
          (f.stamp->sec == st.st_mtim.tv_sec && f.stamp->nsec == st.st_mtim.tv_nsec));
}

// On a stick that numbers its files anew at each mount, a file copied back
// of the same time of change (copied keeping its times, or written within
// one of the stick's time steps; the stick refilled) may be handed, at a
// later mount, the very number the file written had: the record of an
// earlier export then shows a very file where the later one, which kept
// that file among its own as unproven, shows none. What the later export
// carried over from the earlier one tells which came last.
bool KeepsAllOf(const TSetStanding& later, const TSetStanding& earlier, const TNames& names) {
  auto sameStamp = [](const TWrittenFile& a, const TWrittenFile& b) {
    return a.stamp.has_value() == b.stamp.has_value() && (!a.stamp || StampText(*a.stamp) == StampText(*b.stamp));
  };
  if (later.stand.size() <= earlier.stand.size()) return false;
  return std::all_of(earlier.stand.begin(), earlier.stand.end(), [&](size_t ei) {
    const TWrittenFile& e = earlier.set.files[ei];
    return std::any_of(later.stand.begin(), later.stand.end(), [&](size_t li) {
      const TWrittenFile& l = later.set.files[li];
      return names.Same(l.name, e.name) && l.size == e.size && l.check == e.check && sameStamp(l, e);
    });
  });
}

// The set `set` as a record in `recordFolder` knows it: written by the export
// `exportId`, or where that is empty, of the record of which most programs,
// other than those named `written`, stand in `folder` as the very file
// written on the disk it was written to, else the one of which most stand
// with their bytes. (The folder's note deleted twice, an earlier record may
// know a program of the same bytes at a name a later export wrote anew: the
// later export's record knows the very files.) A record whose set keeps
// every program standing that another's knows, each as that one wrote it
// (the same name, bytes and stamp), and knows more standing, was written
// after it by an export that found them: the other is not taken.
// Where `exportId` is empty, every program of the set's earlier exports that
// any record keeps and that stands in `folder` with its bytes is of the set
// too (at a name no program of the record taken knows, or where that one's
// bytes do not stand): a whole copy of the stick, its note gone, holds the
// programs of an export that the exports into the stick it was copied from
// have replaced in their common record.
std::optional<TSetRecord> SetStandingIn(const fs::path& recordFolder, const std::string& folder,
                                        const TExportSetName& set, const std::set<std::string>& written,
                                        const std::string& exportId, const TNames& names) {
  std::vector<fs::path> records;
  std::error_code ec;
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".txt") records.push_back(it->path());
  std::sort(records.begin(), records.end());
  std::vector<TSetStanding> candidates;
  auto isWritten = [&](const std::string& name) {
    return std::any_of(written.begin(), written.end(), [&](const std::string& w) { return names.Same(w, name); });
  };
  auto standsWithItsBytes = [&](const TWrittenFile& f) {
    const TKin kin = names.KinAt(folder, f.name, f);
    return kin == TKin::Ours || kin == TKin::SameBytes;
  };
  std::vector<TWrittenFile> earlierStanding;
  for (const fs::path& file : records) {
    const auto bytes = ReadPlainFile(file);
    if (!bytes) continue;
    const std::vector<std::string> lines = Lines(*bytes);
    TFolderRecord r;
    if (lines.empty() || lines[0] != kRecordHeader || !ReadRecordLines(lines, 1, r) ||
        RecordFile(recordFolder, r.folder) != file)
      continue;
    for (const TSetRecord& s : r.sets) {
      if (!names.SameSet(s, set.kind, set.key)) continue;
      if (!exportId.empty()) {
        if (s.id == exportId) return s;
        continue;
      }
      for (const TEarlierProgram& e : s.earlier) {
        TWrittenFile f = e.file;
        f.vouched = f.unnoted = f.kept = false;
        if (!isWritten(f.name) && standsWithItsBytes(f)) earlierStanding.push_back(f);
      }
      // So is every program of the set another record knows: the records'
      // names are drawn at random, and of two that know as many programs
      // standing, the one taken must not leave the other's unnamed.
      for (TWrittenFile f : s.files) {
        f.vouched = f.unnoted = f.kept = false;
        if (!isWritten(f.name) && standsWithItsBytes(f)) earlierStanding.push_back(f);
      }
      // Where no record knows a very file standing (a stick mounted again
      // numbers its files anew), the record of which most programs stand
      // with their bytes: the folder's ids are drawn at random, so the order
      // of the records' names tells nothing of which export came last.
      size_t veryHere = 0;
      std::vector<size_t> stand;
      for (size_t i = 0; i < s.files.size(); ++i) {
        const TWrittenFile& f = s.files[i];
        if (isWritten(f.name)) continue;
        const fs::path path = fs::path(folder) / f.name;
        const TKin kin = KinOf(path, f);
        if (VeryFileOnTheDiskWrittenTo(path, f, kin)) ++veryHere;
        if (kin == TKin::Ours || kin == TKin::SameBytes) stand.push_back(i);
      }
      candidates.push_back({s, veryHere, std::move(stand)});
    }
  }
  std::optional<TSetRecord> sameBytes, very;
  size_t sameBytesStanding = 0, veryStanding = 0, veryWithBytes = 0;
  for (const TSetStanding& c : candidates) {
    if (std::any_of(candidates.begin(), candidates.end(),
                    [&](const TSetStanding& other) { return &other != &c && KeepsAllOf(other, c, names); }))
      continue;
    // A later export under a note given anew keeps in its own record the
    // programs it could not remove (no very files by then): of the records
    // of which as many very files stand, the one of which most programs
    // stand with their bytes knows them and that export's own.
    const size_t standing = c.stand.size();
    if (c.veryHere > veryStanding || (c.veryHere > 0 && c.veryHere == veryStanding && standing > veryWithBytes))
      very = c.set, veryStanding = c.veryHere, veryWithBytes = standing;
    if (standing > sameBytesStanding) sameBytes = c.set, sameBytesStanding = standing;
  }
  std::optional<TSetRecord> found = very ? very : sameBytes;
  if (found) found->earlier.clear();
  std::stable_sort(earlierStanding.begin(), earlierStanding.end(),
                   [](const TWrittenFile& a, const TWrittenFile& b) { return a.name < b.name; });
  for (const TWrittenFile& f : earlierStanding) {
    if (!found) found = TSetRecord{set.kind, set.key, {}, {}, {}};
    const auto at = std::find_if(found->files.begin(), found->files.end(),
                                 [&](const TWrittenFile& k) { return names.Same(k.name, f.name); });
    if (at == found->files.end()) found->files.push_back(f);
    else if (!standsWithItsBytes(*at)) *at = f;
  }
  return found;
}

// A set's record taken over by a new export (`files` the programs it
// writes): the programs it knew go among the set's earlier ones, as the
// export that wrote them (those removed from here too: a copy of the stick
// may hold them), but for those the new export writes again with the same
// bytes; only the last kEarlierExportsKept exports' are kept.
void KeepEarlierPrograms(TSetRecord& s, const std::vector<TWrittenFile>& files) {
  std::vector<TEarlierProgram> all;
  for (TWrittenFile f : s.files) {
    f.vouched = f.unnoted = f.kept = false;
    all.push_back({s.id, f});
  }
  all.insert(all.end(), s.earlier.begin(), s.earlier.end());
  auto same = [](const TWrittenFile& a, const TWrittenFile& b) {
    return a.name == b.name && a.size == b.size && a.check == b.check;
  };
  std::vector<TEarlierProgram> kept;
  std::vector<std::string> exports;
  for (const TEarlierProgram& e : all) {
    if (std::any_of(files.begin(), files.end(), [&](const TWrittenFile& f) { return same(f, e.file); }) ||
        std::any_of(kept.begin(), kept.end(), [&](const TEarlierProgram& k) { return same(k.file, e.file); }))
      continue;
    if (std::find(exports.begin(), exports.end(), e.by) == exports.end()) {
      if (exports.size() == kEarlierExportsKept) break;
      exports.push_back(e.by);
    }
    kept.push_back(e);
  }
  s.earlier = std::move(kept);
}

// One export's set put in place (PlaceExportSet): its steps share what the
// export found of the folder (its note, its record, how its disk tells names
// apart) and the journal they build. A step that returns false has given the
// export up, `outcome` saying why.
struct TExportPlacing {
  TExportPlacing(const fs::path& recordFolder, const fs::path& folder, const TExportSetName& set, TFileSet& files)
      : recordFolder(recordFolder), folder(folder), set(set), files(files) {}
  TExportPlacing(const TExportPlacing&) = delete;
  TExportPlacing& operator=(const TExportPlacing&) = delete;

  bool TakeTheStagedFiles();
  void KnowTheFolder();
  bool ReadTheRecord();
  bool NameWhatTheSetWrites();
  void FindTheEarlierSet();
  void FindTheSetNoRecordOfTheFolderKnows();
  void VouchForWhatStandsAtTheNewNames();
  bool ForeignNoted();
  bool TakeOverTheEarlierSet();
  void NoteTheNewSet();
  bool WriteTheJournal();
  TExportOutcome CarryOutTheJournal();

  bool giveUp(std::string error);
  bool isWritten(const std::string& name) const;
  bool vouched(const TWrittenFile& f) const;
  bool unnoted(const TWrittenFile& f) const;

  const fs::path& recordFolder;
  const fs::path& folder;
  const TExportSetName& set;
  TFileSet& files;
  TExportOutcome outcome;
  std::vector<TStagedFile> staged;
  TJournal j;
  std::string reached;
  // The note of this export's beginning, when it is this process's.
  std::optional<TStagingNote> begun;
  std::optional<TFolderNote> note;
  std::optional<std::string> noteId;
  bool given = false;
  fs::path journalFile, recordFile;
  TNames names;
  // The names the new set writes in the folder, and those of them that are
  // files of its own (not written through a link the operator put there).
  std::set<std::string> written;
  std::vector<TWrittenFile> own;
  // The set's record as this working folder knows it, or as found by what stands.
  std::vector<TSetRecord>::iterator earlier;
  // The earlier set as the folder's note names it: its programs are vouched
  // for where the note names the export the record knows, each with the
  // bytes the record knows.
  const TSetRecord* noted = nullptr;
  bool unknownFolder = false, neverShownHere = false;
  // Kept copies found holding other bytes where another export of the set
  // came since: named with the files of the set's pattern no record knows.
  std::vector<std::string> unproven;
  std::string exportId;
  TFolderNote next;
  // The files of the set's pattern no record or note knows, as they stood
  // before the export changed anything: should the folder go away before the
  // set is in place, they cannot be looked at again, and the export's
  // message still names them (the table may cut any of them with the set).
  std::vector<std::string> notProvenSeen;
};

TExportOutcome PlaceExportSet(const fs::path& recordFolder, const fs::path& folder, const TExportSetName& set,
                              TFileSet& files) {
  TExportPlacing x(recordFolder, folder, set, files);
  if (!x.TakeTheStagedFiles()) return x.outcome;
  x.KnowTheFolder();
  if (!x.ReadTheRecord() || !x.NameWhatTheSetWrites()) return x.outcome;
  x.FindTheEarlierSet();
  x.FindTheSetNoRecordOfTheFolderKnows();
  x.VouchForWhatStandsAtTheNewNames();
  if (!x.TakeOverTheEarlierSet()) return x.outcome;
  x.NoteTheNewSet();
  if (!x.WriteTheJournal()) return x.outcome;
  return x.CarryOutTheJournal();
}

bool TExportPlacing::TakeTheStagedFiles() {
  staged = files.Files();
  if (!files.Error().empty()) {
    outcome.error = files.Error();
    return false;
  }
  return true;
}

// Which folder this is: its note and id, its stick, its record and journal.
void TExportPlacing::KnowTheFolder() {
  j.folder = CanonicalFolder(folder);
  reached = CanonicalFolder(folder);
  if (const auto staged = ReadPlainFile(StagingFile(recordFolder, j.folder)))
    if (begun = StagingNoteOf(*staged); begun && begun->pid != std::to_string(::getpid())) begun.reset();
  // The folder is known by its own note wherever it is mounted; one without
  // a note gets one with this export. The note this export gave it before
  // its first temporary file is no note it carried.
  note = ReadFolderNote(folder);
  noteId = ReadFolderId(folder);
  given = begun && begun->given && noteId == begun->id;
  if (given) note.reset(), noteId.reset();
  j.folderId = noteId ? *noteId : given ? *begun->id : FreshId();
  j.noted = noteId.has_value();
  const TStickPlace place = StickPlaceOf(folder);
  j.stick = place.stick;
  j.within = place.within;
  if (j.stick.empty()) j.itself = FolderItself(folder);
  journalFile = JournalFileOf(recordFolder, j);
  recordFile = RecordFile(recordFolder, StickKey(j.folderId));
}

// The set is given up: its temporary files go before the operator is told.
bool TExportPlacing::giveUp(std::string error) {
  bool left = false;
  for (const TStagedFile& f : files.Release())
    if (::unlink(f.tmp.c_str()) != 0 && errno != ENOENT) left = true;
  // Temporaries in a folder that went away keep their note: they go once
  // the folder is back, at whatever path it is reached then.
  if (!left && FolderReachable(folder)) {
    if (given) TakeBackGivenNote(folder, j.folderId, begun->pid, begun->there);
    ::unlink(StagingFile(recordFolder, j.folder).c_str());
  }
  outcome.error = std::move(error);
  return false;
}

bool TExportPlacing::ReadTheRecord() {
  for (const fs::path& f : {recordFile, journalFile, RecordFile(recordFolder, j.folder)})
    if (NotPlainFile(f)) return giveUp(WriteFailureText(f, true, kExportRecordNotFileText));
  // What was written into the folder: the record of its id, else (a folder
  // first exported into before it carried a note) the record of its path.
  j.record = ReadRecord(recordFolder, StickKey(j.folderId));
  if (j.record.sets.empty()) j.record = ReadRecord(recordFolder, j.folder);
  j.record.folder = StickKey(j.folderId);
  return true;
}

bool TExportPlacing::NameWhatTheSetWrites() {
  // The temporaries of the set stand in the folder now: its disk shows how it tells names apart.
  names = NamesIn(j.folder);
  for (const TStagedFile& f : staged) {
    const std::string name = f.target.filename().string(), tmpName = f.tmp.filename().string();
    struct stat st {};
    if (CanonicalFolder(f.target.parent_path()) != reached || f.tmp.parent_path() != f.target.parent_path() ||
        !NameInFolder(name) || !TemporaryName(tmpName) || ::lstat(f.tmp.c_str(), &st) != 0)
      return giveUp(WriteFailureText(f.path, false, kExportOutsideFolderText));
    TPlace p{tmpName, name, {name, f.size, f.check, StampOf(f.tmp, st)},
             StandingFile(names.At(f.target.parent_path(), name), name)};
    j.places.push_back(p);
    written.insert(f.path.filename().string());
    if (f.path == f.target) own.push_back(p.written);
  }
  return true;
}

bool TExportPlacing::isWritten(const std::string& name) const {
  return std::any_of(written.begin(), written.end(), [&](const std::string& w) { return names.Same(w, name); });
}

void TExportPlacing::FindTheEarlierSet() {
  earlier = std::find_if(j.record.sets.begin(), j.record.sets.end(),
                         [&](const TSetRecord& s) { return names.SameSet(s, set.kind, set.key); });
  if (note)
    for (const TSetRecord& s : note->sets)
      if (names.SameSet(s, set.kind, set.key)) noted = &s;
}

bool TExportPlacing::vouched(const TWrittenFile& f) const {
  if (!noted || earlier == j.record.sets.end() || earlier->id.empty() || noted->id != earlier->id) return false;
  return std::any_of(noted->files.begin(), noted->files.end(), [&](const TWrittenFile& n) {
    return n.name == f.name && n.size == f.size && n.check == f.check;
  });
}

// The note should vouch for the program and cannot: it does not read whole
// (cut short, saved with lines it cannot read), or it names the export the
// record knows with other bytes at the program's name (a value changed by
// hand). Another working folder's later export of the set names another
// export there, and is no fault of the note.
//
// Where the note names another export of the set since, that export
// removed what the note it found named: a program of ours still standing
// that its note does not name came back since, or stood where no note named
// it when that export ran (the note gone, then given again, its id and
// all, by a journal completed late). On a disk that numbers its files anew
// nothing tells which, nor the file written from a copy: the note does not
// vouch for it, and it is never told as a copy.
bool TExportPlacing::unnoted(const TWrittenFile& f) const {
  if (f.kept) return f.unnoted;
  if (earlier == j.record.sets.end() || earlier->id.empty()) return false;
  if (!note || !noted) return true;
  const bool named = std::any_of(noted->files.begin(), noted->files.end(), [&](const TWrittenFile& n) {
    return n.name == f.name && n.size == f.size && n.check == f.check;
  });
  if (noted->id == earlier->id) return !named;
  return !named && NumbersFilesAtEachMount(j.folder);
}

// A folder this working folder knows no record of by its note's id: its
// id changed by hand, where the note names the set's export a record of
// another id knows (then the note vouches as ever); or its note gone
// (deleted, replaced by something else), where the set's programs as a
// record knows them still stand here with their bytes. Then nothing vouches
// for them: each goes only where the disk proves it the file written, else
// it stays and is named. (Another working folder's note names exports
// this one never wrote.) So too under a note that reads and names no
// export of the set, where the record of its id knows none either: the
// note came after the set's programs (given by an export cut off before
// its journal and kept for another export begun under it, or written anew
// once the old one was gone), whatever other sets were exported under it
// since; the programs written before it are known by no record under its id.
//
// A note that names an export of the set no record of this working folder
// knows was given by another working folder, the note this one gave lost
// before (deleted, then the other one's export wrote a new one): this
// one's programs written before stand beside the other's, named by neither
// note nor record. They are looked for by what was written, as under no
// note. But nothing shows the set so found was ever in this folder: it may
// be this working folder's on another stick, whose programs hold the bytes
// the other one wrote here. So only a program the disk proves the file
// written goes, and a file of other bytes at one of its names is never
// told as a program changed.
void TExportPlacing::FindTheSetNoRecordOfTheFolderKnows() {
  if (earlier == j.record.sets.end() && (noted || !noteId || note)) {
    std::optional<TSetRecord> found =
        SetStandingIn(recordFolder, j.folder, set, written, noted ? noted->id : std::string(), names);
    if (noted && !found) {
      found = SetStandingIn(recordFolder, j.folder, set, written, std::string(), names);
      neverShownHere = found.has_value();
    }
    if (found) {
      j.record.sets.push_back(*found);
      earlier = j.record.sets.end() - 1;
      unknownFolder = !noted || neverShownHere;
    }
  }
}

// What stands at a name the new set writes is vouched for only where the
// note names those bytes there, or the record knows them at that name as
// it would a program the new set does not write (rules 1-4, 6, 8): one
// standing since the note went (found by its bytes, or by no record at
// all) or put there since, is not. Should the cut export's earlier set
// come back (a backup put in, or the temporaries gone with the files
// copied off and back), such a file is kept as one the note does not
// name, never written into the note as one it vouches for.
void TExportPlacing::VouchForWhatStandsAtTheNewNames() {
  for (TPlace& p : j.places) {
    if (!p.before || p.before->check == 0) continue;
    auto sameAt = [&](const TWrittenFile& f) {
      return names.Same(f.name, p.name) && f.size == p.before->size && f.check == p.before->check;
    };
    bool known = noted && std::any_of(noted->files.begin(), noted->files.end(), sameAt);
    if (!known && earlier != j.record.sets.end() && !unknownFolder)
      known = std::any_of(earlier->files.begin(), earlier->files.end(),
                          [&](const TWrittenFile& f) { return sameAt(f) && !unnoted(f); });
    p.before->unnoted = !known;
    p.beforeHis = !known && (earlier == j.record.sets.end() ||
                             std::none_of(earlier->files.begin(), earlier->files.end(), sameAt));
  }
}

// The set's programs as the note names them where another export wrote them
// than the one this working folder's record knows: another working folder
// or computer, or a copy of the stick that went its own way (this stick's
// own older export, when the copy took a newer one). The note is the
// stick's own account of what this program wrote there, whichever working
// folder wrote it: a file at such a name that holds exactly the bytes the
// note names is an earlier program of the set and goes, as this working
// folder's own would; one of other bytes stays, the operator's. Each is
// taken as the very file standing now, so that a journal left waiting does
// not later take another export's new file of the same bytes for it where
// the disk can tell them apart.
bool TExportPlacing::ForeignNoted() {
  if (!noted || (earlier != j.record.sets.end() && earlier->id == noted->id)) return true;
  for (const TWrittenFile& n : noted->files) {
    if (isWritten(n.name)) continue;
    const fs::path path = names.At(j.folder, n.name);
    struct stat st {};
    if (!names.Borne(n.name) || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    TWrittenFile f{n.name, n.size, n.check, StampOf(path, st)};
    f.vouched = true;
    const TKin kin = KinOf(path, f);
    // Other bytes than the note names there: changed after that export
    // wrote it. It stays, and this export, whose set it now stands beside,
    // names it (a later export of the working folder that wrote it finds
    // this one's since and does not). One this working folder's record
    // knows at the name as its own program is no change of his.
    auto named = [&](const std::vector<TWrittenFile>& files) {
      return std::any_of(files.begin(), files.end(),
                         [&](const TWrittenFile& c) { return names.Same(c.name, n.name); });
    };
    if (kin == TKin::Other && FolderReachable(folder) && !NotedAsStanding(note, j.folder, n.name) &&
        !named(j.changed) && !named(j.removals)) {
      TWrittenFile c = f;
      c.vouched = false;
      j.changed.push_back(c);
    }
    if (kin != TKin::Ours) continue;
    if (ReadOnly(path)) {
      giveUp(WriteFailureText(folder / f.name, true, kFileReadOnlyText));
      return false;
    }
    // This working folder's own record may know a file of the same bytes
    // at the name, in whatever case the disk takes for it, that the disk
    // no longer tells as its own (the stick numbered anew, or a file
    // another export wrote since): the note vouches for it, and it is one
    // removal, under the name the note gives it.
    auto known = std::find_if(j.removals.begin(), j.removals.end(),
                              [&](const TWrittenFile& r) { return names.Same(r.name, n.name); });
    if (known != j.removals.end()) *known = f;
    else j.removals.push_back(f);
  }
  return true;
}

// The earlier set's programs go (where proven) or are named, and the record
// takes the set as this export writes it.
bool TExportPlacing::TakeOverTheEarlierSet() {
  // The note names a later export of the set than the one this working
  // folder's record knows: another working folder or computer exported it
  // since, and that export removed or kept what stood at this one's earlier
  // names it did not write (it names the copies it keeps at its own
  // exports). Other bytes at such a name are then no proof that the
  // operator changed the file, and it is not told as changed: it stays, and
  // leaves this record. A name that export wrote is in the note with its
  // bytes: other bytes there were changed after it was written, and are told.
  // A copy this working folder kept and named holds other bytes now: edited
  // since, or written over by the other working folder's export of the set
  // (the one the note names, or one before it). Nothing tells which: it is
  // named as a file this program cannot prove it wrote.
  const bool exportedSince =
      noted && earlier != j.record.sets.end() && !earlier->id.empty() && noted->id != earlier->id;
  auto writtenSince = [&](const std::string& name) {
    return std::any_of(noted->files.begin(), noted->files.end(), [&](const TWrittenFile& n) { return n.name == name; });
  };
  exportId = FreshId();
  if (earlier != j.record.sets.end()) {
    for (TWrittenFile f : earlier->files) {
      if (isWritten(f.name)) continue;
      f.vouched = !unknownFolder && vouched(f);
      f.unnoted = !f.vouched && (unknownFolder || unnoted(f));
      // Ours goes; of the same bytes but another file, it is named when the
      // journal is carried out; anything else is the operator's now: it
      // stays, is named once and leaves the record, so that he knows why it
      // still stands beside the new set.
      const TKin kin = names.KinAt(j.folder, f.name, f);
      if (kin == TKin::SameBytes) j.removals.push_back(f);
      if (kin == TKin::Other && !neverShownHere && FolderReachable(folder) &&
          !NotedAsStanding(note, j.folder, f.name)) {
        if (!exportedSince || writtenSince(f.name)) {
          TWrittenFile c = f;
          c.vouched = c.unnoted = c.kept = false;
          j.changed.push_back(c);
        } else if (f.kept) {
          unproven.push_back(f.name);
        }
      }
      if (kin != TKin::Ours) continue;
      if (ReadOnly(names.At(j.folder, f.name)))
        return giveUp(WriteFailureText(folder / f.name, true, kFileReadOnlyText));
      j.removals.push_back(f);
    }
    if (!ForeignNoted()) return false;
    // The earlier programs stay in the record until they are removed: one kept
    // is named again at every export of the set while it stands.
    KeepEarlierPrograms(*earlier, own);
    earlier->files = own;
    earlier->files.insert(earlier->files.end(), j.removals.begin(), j.removals.end());
    earlier->id = exportId;
    earlier->key = set.key;  // as typed now, where the disk takes another case for it
  } else {
    if (!ForeignNoted()) return false;
    j.record.sets.push_back({set.kind, set.key, own, exportId, {}});
    j.record.sets.back().files.insert(j.record.sets.back().files.end(), j.removals.begin(), j.removals.end());
  }
  return true;
}

// The folder's note as the export leaves it: this set by its new export,
// every other set as the note had it but for the names this one writes.
void TExportPlacing::NoteTheNewSet() {
  next = note ? *note : TFolderNote{j.folderId, {}};
  std::erase_if(next.sets, [&](const TSetRecord& s) { return names.SameSet(s, set.kind, set.key); });
  for (TSetRecord& s : next.sets) std::erase_if(s.files, [&](const TWrittenFile& f) { return isWritten(f.name); });
  std::erase_if(next.sets, [](const TSetRecord& s) { return s.files.empty(); });
  next.sets.push_back({set.kind, set.key, own, exportId, {}});
  j.note = FolderNoteText(next);
  // A name the new set writes is no other set's file any more, nor is one
  // that is gone from the folder (so the record does not grow without end).
  for (TSetRecord& s : j.record.sets) {
    if (names.SameSet(s, set.kind, set.key)) continue;
    std::erase_if(s.files, [&](const TWrittenFile& f) {
      struct stat st {};
      return isWritten(f.name) || ::lstat((fs::path(j.folder) / f.name).c_str(), &st) != 0;
    });
  }
  std::erase_if(j.record.sets, [](const TSetRecord& s) { return s.files.empty(); });
}

// Nothing is changed in the folder before the journal names what the export does.
bool TExportPlacing::WriteTheJournal() {
  // What the export found of the earlier set is what the folder holds only
  // where the folder was there while it looked: pulled meanwhile, every
  // program looked at after that seems gone, and the journal would leave it
  // beside the new set unremoved and unnamed. Nothing is changed yet.
  if (!FolderReachable(folder)) return giveUp(WriteFailureText(folder, false, kFolderUnreachableText));
  std::vector<std::string> toRemove;
  for (const TWrittenFile& f : j.removals) toRemove.push_back(f.name);
  notProvenSeen = ProgramsNotProvenBeside(j, next, set, names, written, toRemove);
  // A folder without a note gets its id before the journal names it, so
  // that the journal is carried out on this folder alone: another stick put
  // in at its path meanwhile may hold programs of the same bytes.
  if (!j.noted) {
    if (std::string error; WriteFolderNote(folder, FolderNoteText(TFolderNote{j.folderId, {}}), &error) != 0)
      return giveUp(FolderReachable(folder) ? error : WriteFailureText(folder, false, kFolderUnreachableText));
    j.noted = true;
  }
  if (begun) j.staged = begun->mark;
  j.was = noted ? noted->id : std::string();
  std::error_code ec;
  fs::create_directories(recordFolder, ec);
  if (std::string error; !WriteOwnFile(journalFile, JournalText(j), &error)) return giveUp(error);
  files.Release();
  // The journal names every temporary file from now on.
  ::unlink(StagingFile(recordFolder, j.folder).c_str());
  return true;
}

TExportOutcome TExportPlacing::CarryOutTheJournal() {
  const TRun run = RunJournal(recordFolder, journalFile, j, true);
  outcome.kept = run.kept;
  outcome.keptUnnoted = run.keptUnnoted;
  if (run.awayAtRemovals) {
    // Every program is in place; the earlier ones go when the folder is back.
    outcome.done = true;
    outcome.pending = true;
    outcome.notProven = notProvenSeen;
    outcome.removed = run.removed;
    std::sort(outcome.removed.begin(), outcome.removed.end());
    outcome.note = std::string(run.notRemoved.empty() ? kExportFolderAwayAfterPlacingText
                                                      : kExportFolderAwayAtRemovalsText) +
                   "\n" + j.folder + NamesText(run.notRemoved);
    return outcome;
  }
  if (run.folderAway) {
    // Gone since the files were written: the set is completed when it is back.
    outcome.error = CompletionOf(j, run, true).message;
    outcome.notProven = notProvenSeen;
    outcome.pending = true;
    return outcome;
  }
  outcome.removed = run.removed;
  std::sort(outcome.removed.begin(), outcome.removed.end());
  if (run.recordOnly && !run.error.empty()) {
    // Every program is in place and the earlier ones are gone: only the record
    // waits, and the journal that brings it up to date stays.
    outcome.done = true;
    outcome.note = std::string(kExportRecordNotWrittenText) + "\n" + recordFile.string() + "\n" + ReasonOf(run.error);
  } else {
    outcome.done = run.error.empty();
    outcome.pending = !outcome.done;
    outcome.error = outcome.done ? std::string() : run.error + StillToDoText(j, run);
    // Named by the run that ends the journal, once: a journal kept names them when it is completed.
    if (outcome.done) outcome.changed = run.changed;
  }
  // Looked for once the set is in place: the temporaries of this working
  // folder's exports are gone by then, or still named by their note or journal.
  if (outcome.done && FolderReachable(folder)) outcome.unprovenTemporaries = UnprovenTemporaries(recordFolder, folder);
  if (outcome.done && !outcome.pending && FolderReachable(folder)) {
    std::vector<std::string> named = outcome.kept;
    for (const auto* list : {&outcome.keptUnnoted, &outcome.changed})
      named.insert(named.end(), list->begin(), list->end());
    outcome.notProven = ProgramsNotProvenBeside(j, next, set, names, written, named);
    for (const std::string& name : unproven)
      if (names.Stands(j.folder, name) &&
          std::none_of(outcome.notProven.begin(), outcome.notProven.end(),
                       [&](const std::string& n) { return names.Same(n, name); }))
        outcome.notProven.push_back(name);
    std::sort(outcome.notProven.begin(), outcome.notProven.end());
  }
  return outcome;
}

std::string EarlierProgramsKeptText(const std::string& folder, const std::vector<std::string>& names) {
  return kEarlierProgramsKeptText + folder + NamesText(names);
}

std::string EarlierProgramsUnnotedText(const std::string& folder, const std::vector<std::string>& names) {
  return kEarlierProgramsUnnotedText + folder + NamesText(names);
}

std::string EarlierProgramsChangedText(const std::string& folder, const std::vector<std::string>& names) {
  return kEarlierProgramsChangedText + folder + NamesText(names);
}

std::string ProgramsNotProvenText(const std::string& folder, const std::vector<std::string>& names) {
  return kProgramsNotProvenText + folder + NamesText(names);
}

std::string UnprovenTemporariesText(const std::string& folder, const std::vector<std::string>& names) {
  return kUnprovenTemporariesText + folder + NamesText(names);
}

std::string EarlierFilesRemovedText(const std::vector<std::string>& names) {
  return "已删除先前输出、本次没有重写的 " + std::to_string(names.size()) + " 个文件：" + NamesText(names);
}

}  // namespace vetrix
