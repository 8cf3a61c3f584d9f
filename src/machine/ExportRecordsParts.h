#pragma once
// The export records' own parts, shared by the files that keep them: the
// records, notes, journals and stamps (ExportRecords.cpp), the journal's run
// and its completion (ExportJournal.cpp), an export's placing
// (ExportPlacing.cpp). Nothing else includes it.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "machine/ExportRecords.h"

namespace vetrix::export_records {

namespace fs = std::filesystem;

constexpr const char* kRecordHeader = "vetrix machine exports 1";

constexpr const char* kJournalHeader = "vetrix machine export journal 3";

// Journals of before the folder's own note; read the same.
constexpr const char* kJournalHeader2 = "vetrix machine export journal 2";

constexpr const char* kStagingHeader = "vetrix machine export staging 1";

constexpr size_t kNamesShown = 20;

// What tells the very file written from another one of the same bytes (written
// by another working folder, copied off and back, renewed by a sync tool): its
// file number on the disk it was written to and the time it was made there
// (a disk gives a removed file's number to the next new one, a copy saved
// back at the name may get it; a disk put in at the folder's path may be
// numbered as the one taken out), and its time of change. A file touched or
// rewritten in place keeps its number and its making; a removable disk mounted
// again may number its files anew, so there the times tell it.
struct TStamp {
  int64_t sec = 0, nsec = 0;
  uint64_t dev = 0, ino = 0;
  // When the file was made, where the disk keeps it (and records written
  // before it was kept know it not).
  bool born = false;
  int64_t bornSec = 0, bornNsec = 0;
};

TStamp StampOf(const fs::path& path, const struct stat& st);

// The same file on the disk (its number, or where it moved to another disk
// its time of change), made at the same time where the disk keeps that.
bool SameFile(const TStamp& a, const TStamp& b);

std::string StampText(const TStamp& s);

struct TWrittenFile {
  std::string name;  // in the export's folder
  uint64_t size = 0;
  uint64_t check = 0;
  // The file itself; records written before files were told apart so know only their bytes.
  std::optional<TStamp> stamp;
  // The folder's own note names it as written by the export the record
  // knows: where the disk cannot tell one file from another for good (a
  // stick that numbers its files anew at each mount and keeps no time of
  // making), a file at its name holding its bytes is taken for it.
  bool vouched = false;
  // The folder's note should name it and does not (cut short, edited by
  // hand, gone): it cannot be proven the file written, for that reason.
  bool unnoted = false;
  // Kept at an earlier export as it could not be proven the file written
  // (and why): no note names it since, and that is no edit of the note.
  bool kept = false;
};

// A program of one of a set's earlier exports into the folder, and that export.
struct TEarlierProgram {
  std::string by;
  TWrittenFile file;
};

// How many of a set's exports before the last one the record keeps the programs of.
constexpr size_t kEarlierExportsKept = 8;

struct TSetRecord {
  std::string kind, key;
  std::vector<TWrittenFile> files;
  // The export that wrote them, as the folder's own note names it (empty in
  // records written before the note was kept).
  std::string id;
  // The programs of the set's exports before that one (the last
  // kEarlierExportsKept), newest first. Gone from this stick, they may still
  // stand on a whole copy of it, which carries the same id and so the same
  // record; once that copy's note is gone, nothing else knows them there.
  // Records written before they were kept have none.
  std::vector<TEarlierProgram> earlier;
};

// Every set written into one folder.
struct TFolderRecord {
  std::string folder;
  std::vector<TSetRecord> sets;
};

// One file to put in place: its temporary file and name in the folder, the
// file written (the temporary file, which becomes the program), and what stood
// at its name when the export began (what the operator agreed to replace).
struct TPlace {
  std::string tmp, name;
  TWrittenFile written;
  // (Marked unnoted where neither the note nor the record vouches for it
  // there: should the earlier set be put back after a cut, it is kept as a
  // program the note does not name.)
  std::optional<TWrittenFile> before;
  // What stood there was no program of the set: neither the folder's note
  // nor the record knew those bytes at the name (the operator's own file,
  // left out of the set as changed, or saved there). Those bytes back at the
  // name after a cut are his file, never the earlier set put back.
  bool beforeHis = false;
};

// The steps of putting one export in place, with the record as it is after them.
struct TJournal {
  std::string folder;
  std::vector<TPlace> places;
  std::vector<TWrittenFile> removals;
  // Earlier programs of the set that held other bytes than were written when
  // the export began (edited, replaced, a link or a folder put there): the
  // operator's, they left the record and stay. Whichever run carries the
  // journal to its end names those that still hold other bytes then, so that
  // an export cut off before its message leaves none of them unnamed.
  std::vector<TWrittenFile> changed;
  TFolderRecord record;
  // The folder's own note as the export leaves it (written once its programs
  // are in place), the folder's id in it, and whether the folder held a note
  // of that id when the export began (then a folder at the path without it
  // is another one).
  std::string note, folderId;
  bool noted = false;
  // The export of the set the folder's note named when the journal was
  // written (empty: none), which this one replaces: a note naming another
  // one at the journal's completion tells of an export of the set since.
  // Journals written before it was kept cannot tell.
  std::optional<std::string> was;
  // The mark of the export's note of its temporary files (written before the
  // journal): that note is this journal's, not one of an export cut off before
  // its journal that wrote files of the same names.
  std::string staged;
  // The stick the folder was on and its path there (TStickPlace), where the
  // device could be told: the journal is carried out on that stick alone,
  // whatever note the folder carries then (a copy of the stick carries the
  // same note; a folder cleared or a stick reformatted has lost it).
  std::string stick, within;
  // Where the device cannot be told: the folder itself on a disk that keeps
  // its files' numbers (FolderItself), which no other folder at the path is.
  std::string itself;
};

// The folder's own note of the exports in it, kept in the folder itself so
// that it goes where the folder goes: a stick taken to the table and back,
// mounted at another path, or another stick at the same path. It names the
// folder (an id drawn when the first export went in) and, per set, the export
// that wrote it and each program's name, size and check. It is no program
// of any table: its name has a leading dot and no table's ending, and a
// table reads only the files its own set names.
constexpr const char* kFolderNoteName = kExportFolderNoteName;

constexpr const char* kFolderNoteHeader = "vetrix export folder 1";

struct TFolderNote {
  std::string id;
  std::vector<TSetRecord> sets;  // files without stamps
};

std::vector<std::string> Fields(std::string_view line);

std::optional<uint64_t> Number(const std::string& s, int base);

bool NameInFolder(const std::string& name);

bool TemporaryName(const std::string& name);

std::string FileLine(const char* tag, const TWrittenFile& f);

std::string RecordText(const TFolderRecord& r);

bool ReadRecordLines(const std::vector<std::string>& lines, size_t from, TFolderRecord& r);

std::vector<std::string> Lines(const std::string& bytes);

std::string StickKey(const std::string& id);

std::string FolderNoteText(const TFolderNote& n);

std::optional<TFolderNote> FolderNoteOf(const std::string& bytes);

std::string FreshId();

std::optional<std::string> ReadPlainFile(const fs::path& path, struct stat* info = nullptr);

bool NotPlainFile(const fs::path& path);

std::string JournalText(const TJournal& j);

std::optional<TJournal> JournalOf(const std::string& bytes);

std::string CanonicalFolder(const fs::path& folder);

fs::path RecordFile(const fs::path& recordFolder, const std::string& folder);

fs::path JournalFile(const fs::path& recordFolder, const std::string& folder);

fs::path JournalFileOf(const fs::path& recordFolder, const TJournal& j);

bool JournalNamedRight(const fs::path& recordFolder, const fs::path& file, const TJournal& j);

fs::path StagingFile(const fs::path& recordFolder, const std::string& folder);

// The note of an export begun into a folder, written before its first
// temporary file: the folder's path, the process, the folder's id where it
// carried its note then (or the one the export gave it), the export's own
// mark, and the files of temporary names that were there already: none of
// the export's, nor of another process's export begun under a note this one
// gave the folder.
struct TStagingNote {
  std::string folder, pid;
  std::optional<std::string> id;
  std::string mark;
  // The folder carried no note when the export began: the export gave it
  // its note of `id` before its first temporary file, so that the files it
  // leaves are told from those of an export into another folder at the path.
  bool given = false;
  // Where the folder is (TStickPlace; FolderItself where the device cannot
  // be told), as a journal keeps it: the folder whose note went since (the
  // table's controller, a copy without dot files, a reformat) is still the
  // one whose temporaries these are, and a whole copy of the stick is not.
  std::string stick, within, itself;
  std::set<std::string> there;
};

std::string StagingNoteText(const TStagingNote& n);

std::optional<TStagingNote> StagingNoteOf(const std::string& bytes);

TFolderRecord ReadRecord(const fs::path& recordFolder, const std::string& folder);

// What stands at a written file's name.
enum class TKin {
  None,       // nothing (or the folder cannot be reached)
  Ours,       // the file written: those bytes and, where it is known, the same file on the disk
  SameBytes,  // another plain file holding exactly those bytes (copied off and back, renewed)
  Other,      // other bytes, a link, a folder
};

bool NumbersFilesAtEachMount(const fs::path& path);

std::string CaseFolded(std::string_view s);

// How the folder's disk tells names apart. On a disk that ignores letter
// case, names that differ only in case are one file: an order typed in
// another case writes the very files of its earlier set there, so it is the
// same set, and a program of another case is the same program.
struct TNames {
  bool ignoresCase = false;
  std::set<std::string> listed;  // the folder's entries, as they are listed
  // Where what stands at `name` is read: on a disk that ignores case, at the
  // entry that bears the name in whatever case, as listed. The system may
  // still lead the name as typed to a file gone since (an entry of the other
  // case replaced or removed), for a while after it was looked up: there a
  // name no entry bears in any case holds nothing.
  fs::path At(const fs::path& folder, const std::string& name) const {
    if (ignoresCase && !listed.count(name))
      for (const std::string& entry : listed)
        if (Same(entry, name)) return folder / entry;
    return folder / name;
  }
  // The folder was listed and no entry bears a letter (cleared at the table,
  // say): how the disk takes case cannot be told, and a name the listing
  // lacks holds nothing on either kind of disk.
  bool noLetters = false;
  bool Borne(const std::string& name) const {
    if (noLetters) return listed.count(name) > 0;
    return !ignoresCase || listed.count(name) ||
           std::any_of(listed.begin(), listed.end(), [&](const std::string& e) { return Same(e, name); });
  }
  TKin KinAt(const fs::path& folder, const std::string& name, const TWrittenFile& f) const;
  bool Stands(const fs::path& folder, const std::string& name) const;
  bool Same(std::string_view a, std::string_view b) const {
    return a == b || (ignoresCase && CaseFolded(a) == CaseFolded(b));
  }
  bool SameSet(const TSetRecord& s, const std::string& kind, const std::string& key) const {
    return s.kind == kind && Same(s.key, key);
  }
};

TNames NamesIn(const fs::path& folder);

TKin KinOf(const fs::path& path, const TWrittenFile& f);

std::optional<TWrittenFile> StandingFile(const fs::path& path, const std::string& name);

bool StillAsBefore(const fs::path& path, const std::optional<TWrittenFile>& before);

bool ReadOnly(const fs::path& path);

bool FolderReachable(const fs::path& folder);

fs::path NotePath(const fs::path& folder, bool toWrite);

std::optional<TFolderNote> ReadFolderNote(const fs::path& folder);

std::optional<std::string> ReadFolderId(const fs::path& folder);

bool FolderOfId(const fs::path& folder, const std::string& id, const std::string& pid);

void TakeBackGivenNote(const fs::path& folder, const std::string& id, const std::string& pid,
                       const std::set<std::string>& there);

bool StagedExportCutOff(const fs::path& recordFolder, const TStagingNote& n);

bool TemporaryOfJournalStands(const fs::path& recordFolder, const TJournal& j);

// Where a folder is, told by what a copy of its files onto another disk does
// not carry over and a reformat keeps: the device its disk is on (a USB
// stick by its maker's numbers and serial, a disk image on a loop device by
// the image file) and the folder's path within that disk. Empty `stick`
// where the device cannot be told so (a disk of the computer, a share, a
// stick without a serial, a folder that cannot be reached).
struct TStickPlace {
  std::string stick, within;
};

TStickPlace StickPlaceOf(const fs::path& folder);

std::string FolderItself(const fs::path& folder);

std::optional<bool> SameStickFolder(const std::string& stick, const std::string& within, const std::string& itself,
                                    const fs::path& folder);

std::optional<bool> SameStickFolder(const TJournal& j, const fs::path& folder);

bool AnotherFolderAtThePath(const fs::path& recordFolder, const TJournal& j);

bool NotedAsStanding(const std::optional<TFolderNote>& note, const fs::path& folder, const std::string& name);

std::string ReasonOf(const std::string& failure);

// How carrying out a journal ended.
struct TRun {
  bool folderAway = false;              // the folder could not be reached: the journal kept
  bool otherFolder = false;             // ... another folder stands at its path: the journal kept
  bool awayAtRemovals = false;          // ... after every program was in place
  std::string error;                    // a step failed; the journal kept
  bool recordOnly = false;              // ... and that step was the record
  std::vector<std::string> notPlaced;   // "name：why" of the programs not in place
  std::vector<std::string> removed;     // the earlier files removed
  std::vector<std::string> kept;        // earlier programs of the same bytes that are other files now
  std::vector<std::string> keptUnnoted; // ... or that the folder's note no longer names
  std::vector<std::string> changed;     // earlier programs edited or replaced since: the operator's
  std::vector<std::string> notProven;   // ... or replaced since the set was exported again: whose, nothing tells
  std::vector<std::string> notRemoved;  // the earlier files still to be removed when the folder went away
  std::string refusedRemoval;           // the earlier file whose removal the disk refused (error set)
  std::set<std::string> placed;         // the programs found or put in place
  std::vector<std::string> restored;    // earlier programs kept where the earlier set was put back
  bool overtaken = false;               // another export of the set went in since the journal was written
};

int WriteFolderNote(const fs::path& folder, const std::string& text, std::string* error);

bool WriteOwnFile(const fs::path& path, const std::string& text, std::string* error);

TRun RunJournal(const fs::path& recordFolder, const fs::path& journalFile, TJournal j, bool live);

std::string NamesText(const std::vector<std::string>& lines);

std::string StillToDoText(const TJournal& j, const TRun& run);

TExportCompletion CompletionOf(const TJournal& j, const TRun& run, bool thisExport = false);

std::optional<std::string> RemoveExportTemporaries(const fs::path& staging, const fs::path* here = nullptr);

bool JournalOfStagedExport(const fs::path& recordFolder, const std::string& folder, const std::string& pid);

std::vector<std::string> UnprovenTemporaries(const fs::path& recordFolder, const fs::path& folder);

std::string ClearStaging(const fs::path& staging, std::string* workedIn = nullptr);

TExportCompletion CompleteJournal(const fs::path& recordFolder, const fs::path& journalFile,
                                  std::string* workedIn = nullptr);

TExportCompletion CompleteJournalsOfFolder(const fs::path& recordFolder, const std::string& folder);

std::string WriteStagingNote(const fs::path& staging, const std::string& text);

std::vector<std::string> ProgramsNotProvenBeside(const TJournal& j, const TFolderNote& next,
                                                 const TExportSetName& set, const TNames& names,
                                                 const std::set<std::string>& written,
                                                 const std::vector<std::string>& named);

}  // namespace vetrix::export_records
