// The run that carries out an export's journal, and its completion after a cut.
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
namespace export_records {

// The reason in a saver's message (WriteFailureText puts it on the line after the file).
std::string ReasonOf(const std::string& failure) {
  const size_t at = failure.find('\n');
  return at == std::string::npos ? failure : failure.substr(at + 1);
}

// What stands at a name a journal completed late (overtaken) was to remove
// is the export since's where that export's note names it there: its
// program, kept or written anew. Anything else there that export may not
// have known (the note gone before it, a name of no pattern of the set): the
// journal names it as kept or changed, as any journal does, and so does the
// one that found a program changed.
bool TheExportSincesOwn(bool overtaken, const std::optional<TFolderNote>& held, const fs::path& folder,
                        const std::string& name) {
  return overtaken && NotedAsStanding(held, folder, name);
}

// Overtaken, other bytes at a name the journal was to remove in another file
// than the one written: the export since, or one before it from the same
// working folder or computer, may have written it there as well as the
// operator. Nothing tells which, so it is not told as his but as a file this
// program cannot prove it wrote. The very file written holding other bytes
// was edited where it stood.
bool MayBeTheExportSincesProgram(bool overtaken, const fs::path& path, const TWrittenFile& f) {
  struct stat st {};
  if (!overtaken || ::lstat(path.c_str(), &st) != 0) return false;
  const TStamp now = StampOf(path, st);
  // A disk that numbers its files anew at each mount and keeps no time of
  // making cannot show it the very file.
  const bool shown = f.stamp && (!NumbersFilesAtEachMount(path) || (f.stamp->born && now.born));
  return !shown || !SameFile(*f.stamp, now);
}

// Another export of the journal's set went into its folder since the journal
// was written (another working folder's or computer's, or on a copy of the
// stick): the folder's note names the set under an export that is neither
// the journal's nor the one it replaces.
bool Overtaken(const TJournal& j, const std::optional<TFolderNote>& held, const TNames& names) {
  if (!j.was || !held) return false;
  const auto mine = FolderNoteOf(j.note);
  if (!mine || mine->sets.empty()) return false;
  const TSetRecord& ours = mine->sets.back();
  return std::any_of(held->sets.begin(), held->sets.end(), [&](const TSetRecord& s) {
    return names.SameSet(s, ours.kind, ours.key) && s.id != ours.id && s.id != *j.was;
  });
}

// No note showing it (the note gone), another export of the set since shows
// only in the folder: at two or more of the names the journal was to write stand
// files it did not write that were not there when its export began. One
// such name may be the operator's save, and the rest of the set still goes
// in beside it; several at once are taken as a set written since, whoever
// wrote it, and none of the journal's programs goes in beside them.
bool AnotherSetAtItsNames(const TJournal& j, const fs::path& folder, const TNames& names) {
  const auto since = std::count_if(j.places.begin(), j.places.end(), [&](const TPlace& p) {
    return names.KinAt(folder, p.name, p.written) == TKin::Other &&
           !StillAsBefore(names.At(folder, p.name), p.before);
  });
  return since >= 2;
}

// The earlier set put back after the export was cut off (a backup copied
// in): a program it had put in place holds the bytes that stood at its name
// when it began again, its temporary gone (a temporary of other bytes at its
// name is another export's, begun under the same process number on another
// computer or from another working folder, and shows nothing put back).
// Never so where the journal is overtaken: what stands at its names then is
// the later export's, which writes those very bytes where it exports the
// order's earlier sheets again.
bool EarlierSetPutBack(const TJournal& j, const fs::path& folder, const TNames& names, bool overtaken) {
  if (overtaken) return false;
  return std::any_of(j.places.begin(), j.places.end(), [&](const TPlace& p) {
    const TKin tmpKin = KinOf(folder / p.tmp, p.written), there = names.KinAt(folder, p.name, p.written);
    const TKin earlier = p.before && !p.beforeHis ? names.KinAt(folder, p.name, *p.before) : TKin::None;
    return tmpKin == TKin::None && there != TKin::Ours && there != TKin::SameBytes &&
           (earlier == TKin::Ours || earlier == TKin::SameBytes);
  });
}

// The folder's note written whole (a temporary renamed into place).
int WriteFolderNote(const fs::path& folder, const std::string& text, std::string* error) {
  const fs::path path = NotePath(folder, true);
  // The note at the spare name once the folder in the way is gone: one note, at its name.
  auto dropSpare = [&] {
    struct stat st {};
    const fs::path spare = folder / kExportFolderSpareNoteName;
    if (path != spare && ::lstat(spare.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(spare.c_str());
    return 0;
  };
  const auto now = ReadPlainFile(path);
  if (now && *now == text) return dropSpare();
  TFileSet file(TLinkRule::Refuse);
  if (file.Add(path, text) && file.Commit()) return dropSpare();
  if (error) *error = file.Error();
  return -1;
}

// The record and the journal are the program's own files: written whole under
// a temporary name and renamed into place, so that a file sharing one of them
// through a hard link (a snapshot backup of the working folder) keeps its text.
bool WriteOwnFile(const fs::path& path, const std::string& text, std::string* error) {
  TFileSet file(TLinkRule::Refuse);
  if (file.Add(path, text) && file.Commit()) return true;
  if (error) *error = file.Error();
  return false;
}

// One carrying out of a journal (RunJournal): its steps share the folder as
// the run found it, its note and how its disk tells names apart. A step that
// returns false has stopped the run there, the journal kept, and `run` says
// why.
struct TJournalRun {
  TJournalRun(const fs::path& recordFolder, TJournal& j, bool live)
      : recordFolder(recordFolder), folder(j.folder), j(j), live(live) {}
  TJournalRun(const TJournalRun&) = delete;
  TJournalRun& operator=(const TJournalRun&) = delete;

  bool FolderStandsAtItsPath();
  void LookAtTheFolder();
  void ChangedPutBackIsEarlierAgain();
  bool TakeAwayWhatTheExportSinceOvertook();
  bool KeepTheEarlierSetPutBack();
  bool PutProgramsInPlace();
  void KnowTheEarlierSetPutBack();
  bool NoteNamesTheNewSet();
  bool RemoveEarlierPrograms();
  void KeepWhatWasPutBack(const TWrittenFile& f, TKin kin);
  bool NameWhatWasFoundChanged();
  bool BringTheRecordUpToDate();
  bool RemoveTheJournal(const fs::path& journalFile);

  void setStamp(TPlace& p, const fs::path& target);
  bool dropTemporary(const fs::path& tmp);
  bool takeAway(const fs::path& path);
  bool awayAt(size_t from);

  const fs::path& recordFolder;
  const fs::path folder;
  TJournal& j;
  const bool live;
  TRun run;
  // The note as the folder holds it before this run writes its own: it names
  // the programs other exports wrote since the journal was.
  std::optional<TFolderNote> heldNote;
  TNames names;
  bool overtaken = false;
  // ... shown by the files at the journal's names alone, no note naming that
  // export: nothing tells who wrote them.
  bool seenInTheFolderOnly = false;
  bool restored = false;
  std::set<std::string> notPlaced;
  std::optional<TSetRecord> standing;
};

// Carries out a journal's steps, each of which may have been done already,
// and only where its ground still holds: a program goes where nothing stands
// or where what it was to replace still stands, a file goes only while it is
// still the one written. What does not hold stays and is named. Then the
// record is brought up to date and the journal removed. A folder that cannot
// be reached at any step stops it there, the journal kept: a removal that did
// not happen is never taken for done.
// `live`: the export's own run, where something that came at a program's name
// in the meantime stops it (the journal kept) rather than being settled.
TRun RunJournal(const fs::path& recordFolder, const fs::path& journalFile, TJournal j, bool live) {
  TJournalRun r(recordFolder, j, live);
  if (!r.FolderStandsAtItsPath()) return r.run;
  r.LookAtTheFolder();
  r.ChangedPutBackIsEarlierAgain();
  if (!r.TakeAwayWhatTheExportSinceOvertook() || !r.KeepTheEarlierSetPutBack() || !r.PutProgramsInPlace())
    return r.run;
  r.KnowTheEarlierSetPutBack();
  if (!r.NoteNamesTheNewSet() || !r.RemoveEarlierPrograms() || !r.NameWhatWasFoundChanged()) return r.run;
  if (r.BringTheRecordUpToDate()) r.RemoveTheJournal(journalFile);
  return r.run;
}

// The folder is reached, and it is the journal's: not another folder at its path.
bool TJournalRun::FolderStandsAtItsPath() {
  if (!FolderReachable(folder)) {
    run.folderAway = true;
    return false;
  }
  if (AnotherFolderAtThePath(recordFolder, j)) {
    run.folderAway = run.otherFolder = true;
    return false;
  }
  return true;
}

void TJournalRun::LookAtTheFolder() {
  heldNote = ReadFolderNote(folder);
  names = NamesIn(folder);
  // The set of the export since is the folder's now: completed late, this
  // journal puts none of its programs beside it, and takes away those it
  // put in place before it was cut off; what else stands there that export
  // removed or named.
  overtaken = !live && Overtaken(j, heldNote, names);
  seenInTheFolderOnly = !live && !overtaken && AnotherSetAtItsNames(j, folder, names);
  overtaken = overtaken || seenInTheFolderOnly;
  run.overtaken = overtaken;
}

// An earlier program found changed that holds exactly what was written
// again (the operator put it back) is no longer his change: it is an
// earlier program of the set like the others, and goes where the disk
// tells it the file written, else stays and is named as kept.
void TJournalRun::ChangedPutBackIsEarlierAgain() {
  std::erase_if(j.changed, [&](const TWrittenFile& f) {
    const TKin kin = names.KinAt(folder, f.name, f);
    if (kin != TKin::Ours && kin != TKin::SameBytes) return false;
    j.removals.push_back(f);
    return true;
  });
}

void TJournalRun::setStamp(TPlace& p, const fs::path& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) p.written.stamp = StampOf(target, st);
  for (TSetRecord& s : j.record.sets)
    for (TWrittenFile& f : s.files)
      if (f.name == p.name) f.stamp = p.written.stamp;
}

// A temporary file of the journal's that cannot be removed keeps the journal.
bool TJournalRun::dropTemporary(const fs::path& tmp) {
  if (::unlink(tmp.c_str()) == 0 || errno == ENOENT) return true;
  const int err = errno;
  if (!FolderReachable(folder)) {
    run.folderAway = true;
    return false;
  }
  run.error = std::string(kFileNotRemovedText) + tmp.string() + "\n" + FileErrorText(err);
  return false;
}

// ... and so does a program of its own put in place that cannot be taken away.
bool TJournalRun::takeAway(const fs::path& path) {
  const int err = RemoveFileStep(path);
  if (err == 0 || err == ENOENT) return true;
  if (!FolderReachable(folder)) {
    run.folderAway = true;
    return false;
  }
  run.error = std::string(kFileNotRemovedText) + path.string() + "\n" + FileErrorText(err);
  run.refusedRemoval = path.filename().string();
  return false;
}

// Overtaken, a program of the bytes the journal wrote stands at its name, but
// not as the very file it put there (shown on no disk that numbers its files
// anew at each mount), and the export since does not name it as its own: it
// may be the journal's, or a file of the same bytes another export or a copy
// brought. Nothing proves it this program's to take away, so it stays, and
// it is named as such, to be checked before cutting: never as a program kept
// away from the later set while it stands beside it. So too any other bytes
// at its name where only the folder shows the export since: nothing tells
// whose they are.
bool StandsUnprovenBesideTheExportSince(TKin there, bool notedBySince, bool seenInTheFolderOnly) {
  return (there == TKin::SameBytes && !notedBySince) || (there == TKin::Other && seenInTheFolderOnly);
}

// Overtaken: none of the journal's programs goes in beside the set of the
// export since, and those it put in place before the cut are taken away.
bool TJournalRun::TakeAwayWhatTheExportSinceOvertook() {
  if (overtaken)
    for (const TPlace& p : j.places) {
      const fs::path tmp = folder / p.tmp;
      if (const TKin k = KinOf(tmp, p.written); (k == TKin::Ours || k == TKin::SameBytes) && !dropTemporary(tmp))
        return false;
      const TKin there = names.KinAt(folder, p.name, p.written);
      const bool noted = NotedAsStanding(heldNote, folder, p.name);
      if (there == TKin::Ours && !noted && !takeAway(names.At(folder, p.name))) return false;
      if (StandsUnprovenBesideTheExportSince(there, noted, seenInTheFolderOnly))
        run.notProven.push_back(p.name);
      else
        run.notPlaced.push_back(p.name + "：" + (seenInTheFolderOnly ? kProgramBesideUnprovenText
                                                                      : kProgramOvertakenText));
      notPlaced.insert(p.name);
    }
  return true;
}

// The earlier set put back after the export was cut off (a backup copied
// in): a program already put in place holds the earlier bytes again, and
// its new bytes are gone with its temporary. The new set cannot be made
// whole, so the earlier set stays whole: nothing more is put in place nor
// removed, and the operator is told.
// A program gone from its name (deleted, or renamed as cut at the table) is
// no earlier program put back; nor is the operator's file back at a name
// where no program of the set stood (his bytes, saved or typed anew): it
// stays as his, told as kept at its name.
bool TJournalRun::KeepTheEarlierSetPutBack() {
  restored = !live && EarlierSetPutBack(j, folder, names, overtaken);
  if (restored) {
    for (const TPlace& p : j.places) {
      const fs::path tmp = folder / p.tmp;
      if (const TKin k = KinOf(tmp, p.written); (k == TKin::Ours || k == TKin::SameBytes) && !dropTemporary(tmp))
        return false;
      TWrittenFile written = p.written;
      written.vouched = true;  // put in place by this export, on whatever disk
      if (const TKin there = names.KinAt(folder, p.name, written); there == TKin::Ours || there == TKin::SameBytes) {
        // A program of the new set at a name of its own goes: its set will
        // not be whole beside the earlier one.
        if (there == TKin::Ours && !p.before) {
          if (!takeAway(folder / p.name)) return false;
          run.notPlaced.push_back(p.name + "：" + kProgramBesideRestoredText);
          notPlaced.insert(p.name);
          continue;
        }
        run.placed.insert(p.name);
        continue;
      }
      // Only a name that held an earlier program was put back; where none
      // stood, what stands now came after the export began.
      const char* why = p.before && !p.beforeHis       ? kProgramRestoredText
                        : names.Stands(folder, p.name) ? kProgramKeptText
                                                       : kProgramBesideRestoredText;
      run.notPlaced.push_back(p.name + "：" + why);
      notPlaced.insert(p.name);
    }
  }
  return true;
}

// Each program goes in where nothing stands or where what it replaces still
// stands as it was when the export began.
bool TJournalRun::PutProgramsInPlace() {
  for (TPlace& p : j.places) {
    if (restored || overtaken) break;
    // Read where the entry stands; the program goes in at its name as typed.
    const fs::path tmp = folder / p.tmp, target = names.At(folder, p.name), placeAt = folder / p.name;
    const TKin there = names.KinAt(folder, p.name, p.written), tmpKin = KinOf(tmp, p.written);
    const bool standing = names.Stands(folder, p.name);
    const bool tmpOurs = tmpKin == TKin::Ours || tmpKin == TKin::SameBytes;
    if (there == TKin::Ours) {  // put in place before
      // A temporary of the same bytes still standing: the file in place is
      // taken for the one written (a stick mounted again may give an earlier
      // program of the same bytes the number the temporary had), and the
      // temporary is of no more use.
      if (tmpOurs && !dropTemporary(tmp)) return false;
      run.placed.insert(p.name);
      continue;
    }
    if (there == TKin::SameBytes && !live) {
      // The new program, renewed since (copied off and back, a sync tool):
      // it is in place, and it is the file the record knows from now on.
      if (tmpOurs && !dropTemporary(tmp)) return false;
      setStamp(p, target);
      run.placed.insert(p.name);
      continue;
    }
    if (tmpOurs && (!standing || StillAsBefore(target, p.before))) {
      if (const int err = PlaceStagedFile(tmp, placeAt, TLinkRule::Refuse); err != 0) {
        if (!FolderReachable(folder)) {
          run.folderAway = true;
          return false;
        }
        struct stat st {};
        run.error = WriteFailureText(target, ::lstat(target.c_str(), &st) == 0, err);
        return false;
      }
      setStamp(p, placeAt);
      run.placed.insert(p.name);
      continue;
    }
    if (!FolderReachable(folder)) {
      run.folderAway = true;
      return false;
    }
    struct stat st {};
    if (standing) ::lstat(target.c_str(), &st);
    if (live) {
      run.error = WriteFailureText(target, standing, S_ISDIR(st.st_mode) ? FileErrorText(EISDIR) : kProgramKeptText);
      return false;
    }
    if (tmpOurs && !dropTemporary(tmp)) return false;
    run.notPlaced.push_back(p.name + "：" +
                            (standing && !(p.before && StillAsBefore(target, p.before)) ? kProgramKeptText
                                                                                         : kProgramGoneText));
    notPlaced.insert(p.name);
  }
  return true;
}

// The earlier set put back stands as the set's programs again, beside any
// new program still in place at a name of its own: the record and the
// folder's note know it so, so that the next export of the set takes its
// programs for the earlier ones it replaces or removes, as before this one.
// A program of the earlier set that no note named when the export began
// (one standing since the note went) is no more vouched for now: the note
// does not name it, and the record keeps it as a program the note does not
// name, kept and named at every export of the set while it stands.
void TJournalRun::KnowTheEarlierSetPutBack() {
  if (restored) {
    if (auto mine = FolderNoteOf(j.note); mine && !mine->sets.empty()) {
      standing = mine->sets.back();
      standing->files.clear();
      std::vector<TWrittenFile> noted;
      auto stands = [&](TWrittenFile f) {
        if (f.unnoted) {
          f.kept = true;
          f.vouched = false;
        } else {
          noted.push_back(f);
        }
        standing->files.push_back(f);
      };
      for (const TPlace& p : j.places) {
        if (run.placed.count(p.name)) {
          stands(p.written);
        } else if (p.before && !p.beforeHis && p.before->check != 0) {
          if (const TKin k = names.KinAt(folder, p.name, *p.before); k == TKin::Ours || k == TKin::SameBytes)
            stands(*p.before);
        }
      }
      for (const TWrittenFile& f : j.removals)
        if (const TKin k = names.KinAt(folder, f.name, f); k == TKin::Ours || k == TKin::SameBytes) stands(f);
      mine->sets.back().files = noted;
      j.note = FolderNoteText(*mine);
    }
  }
}

// The earlier files still to be removed when the folder went away.
bool TJournalRun::awayAt(size_t from) {
  run.folderAway = run.awayAtRemovals = true;
  for (size_t i = from; i < j.removals.size(); ++i) run.notRemoved.push_back(j.removals[i].name);
  return false;
}

// The folder's note names the new set once its programs are in place, so
// that it vouches for them wherever the folder goes next. (Overtaken, it
// names the set of the export since, as it does.)
bool TJournalRun::NoteNamesTheNewSet() {
  if (!j.folderId.empty() && !overtaken) {
    // The note as the folder holds it now takes this set: other exports may
    // have gone into the folder since this journal was written (another
    // working folder's, while this one waited to be completed), and the
    // folder's first export may find another working folder's note written
    // since, whose id it then takes.
    // So too a note given since to the journal's own folder on its own stick
    // (cleared, or reformatted, and exported into again).
    if (const auto now = ReadFolderNote(folder);
        now && (now->id == j.folderId || !j.noted || SameStickFolder(j, folder) == true)) {
      if (auto mine = FolderNoteOf(j.note); mine && !mine->sets.empty()) {
        const TSetRecord ours = mine->sets.back();
        TFolderNote merged = *now;
        std::erase_if(merged.sets, [&](const TSetRecord& s) { return names.SameSet(s, ours.kind, ours.key); });
        for (TSetRecord& s : merged.sets)
          std::erase_if(s.files, [&](const TWrittenFile& f) {
            return std::any_of(ours.files.begin(), ours.files.end(),
                               [&](const TWrittenFile& o) { return names.Same(o.name, f.name); });
          });
        std::erase_if(merged.sets, [](const TSetRecord& s) { return s.files.empty(); });
        merged.sets.push_back(ours);
        j.folderId = now->id;
        j.note = FolderNoteText(merged);
        j.record.folder = StickKey(j.folderId);
      }
    }
    std::string error;
    if (WriteFolderNote(folder, j.note, &error) != 0) {
      if (!FolderReachable(folder)) return awayAt(0);
      run.error = error;
      return false;
    }
  }
  return true;
}

// Of the earlier set put back, a program of the bytes written stays as put
// back; one of other bytes (edited while its removal waited) is his now and
// is named as changed, as any journal names it: nothing else would (Bottero's
// outlines are of no order's pattern).
void TJournalRun::KeepWhatWasPutBack(const TWrittenFile& f, TKin kin) {
  if (kin == TKin::Ours || kin == TKin::SameBytes) run.restored.push_back(f.name);
  else if (kin == TKin::Other) run.changed.push_back(f.name);
}

// Each earlier program goes only while it is still the file written; one of
// the same bytes but another file is named as kept, one of other bytes as
// changed.
bool TJournalRun::RemoveEarlierPrograms() {
  for (size_t i = 0; i < j.removals.size(); ++i) {
    const TWrittenFile& f = j.removals[i];
    const fs::path path = names.At(folder, f.name);
    const TKin kin = names.KinAt(folder, f.name, f);
    if (restored) {
      KeepWhatWasPutBack(f, kin);
      continue;
    }
    // Overtaken, a file the export since names in the folder's note is its
    // program (written anew with the same bytes, or kept), not this one's.
    if (kin != TKin::Ours || (overtaken && NotedAsStanding(heldNote, folder, f.name))) {
      if (!FolderReachable(folder)) return awayAt(i);
      if (TheExportSincesOwn(overtaken, heldNote, folder, f.name)) continue;
      // Of the same bytes but another file: it may be ours copied back, or
      // another working folder's export; it stays and is named. Other bytes
      // (edited, or something else saved at its name, while the removal
      // waited): his now, it stays and is named too, so that he knows why
      // it still stands beside the new set; where another export of the
      // set came since, as a file nothing proves whose.
      if (kin == TKin::SameBytes) (f.unnoted ? run.keptUnnoted : run.kept).push_back(f.name);
      else if (kin == TKin::Other)
        (MayBeTheExportSincesProgram(overtaken, path, f) ? run.notProven : run.changed).push_back(f.name);
      continue;
    }
    if (const int err = RemoveFileStep(path); err != 0) {
      if (!FolderReachable(folder)) return awayAt(i);
      if (err != ENOENT) {
        run.error = std::string(kFileNotRemovedText) + path.string() + "\n" + FileErrorText(err);
        run.refusedRemoval = f.name;
        return false;
      }
    } else {
      run.removed.push_back(f.name);
    }
  }
  return true;
}

// The earlier programs found changed are named as they stand now: one gone
// since, or another export's program the folder's note names, is no file
// of his to tell of.
bool TJournalRun::NameWhatWasFoundChanged() {
  for (const TWrittenFile& f : j.changed)
    if (names.KinAt(folder, f.name, f) == TKin::Other && !NotedAsStanding(heldNote, folder, f.name))
      run.changed.push_back(f.name);
  SyncFolder(folder);
  if (!FolderReachable(folder)) return awayAt(j.removals.size());
  return true;
}

// The record knows the set as the run leaves it; with no set left, it goes.
bool TJournalRun::BringTheRecordUpToDate() {
  // A program not in place is no file of the set, nor is an earlier one that
  // is removed, gone or the operator's now; an earlier one kept stays known.
  std::set<std::string> dropped(notPlaced.begin(), notPlaced.end());
  for (const TWrittenFile& f : j.removals) dropped.insert(f.name);
  for (const std::string& name : run.kept) dropped.erase(name);
  for (const std::string& name : run.keptUnnoted) dropped.erase(name);
  for (const std::string& name : run.restored) dropped.erase(name);
  for (TSetRecord& s : j.record.sets) {
    if (standing && names.SameSet(s, standing->kind, standing->key)) {
      s.files = standing->files;
      continue;
    }
    std::erase_if(s.files, [&](const TWrittenFile& f) { return dropped.count(f.name) > 0; });
  }
  // A program kept is named at every export of its set with the reason it was kept for.
  for (TSetRecord& s : j.record.sets)
    for (TWrittenFile& f : s.files)
      for (const auto* names : {&run.kept, &run.keptUnnoted})
        if (std::find(names->begin(), names->end(), f.name) != names->end()) {
          f.kept = true;
          f.unnoted = names == &run.keptUnnoted;
        }
  std::erase_if(j.record.sets, [](const TSetRecord& s) { return s.files.empty(); });
  const fs::path recordFile = RecordFile(recordFolder, j.record.folder);
  run.recordOnly = true;
  if (NotPlainFile(recordFile)) {
    run.error = WriteFailureText(recordFile, true, kExportRecordNotFileText);
    return false;
  }
  if (j.record.sets.empty()) {
    if (const int err = RemoveFileStep(recordFile); err != 0 && err != ENOENT) {
      run.error = WriteFailureText(recordFile, true, err);
      return false;
    }
  } else if (!WriteOwnFile(recordFile, RecordText(j.record), &run.error)) {
    return false;
  }
  run.recordOnly = false;
  return true;
}

bool TJournalRun::RemoveTheJournal(const fs::path& journalFile) {
  if (const int err = RemoveFileStep(journalFile); err != 0 && err != ENOENT) {
    run.error = std::string(kFileNotRemovedText) + journalFile.string() + "\n" + FileErrorText(err);
    return false;
  }
  SyncFolder(recordFolder);
  return true;
}

std::string NamesText(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < kNamesShown; ++i) text += "\n" + lines[i];
  if (lines.size() > kNamesShown) text += "\n...";
  return text;
}

// What an overtaken journal stopped part-way still has to do: it puts no
// program in place, so it names none as to be put in place or as in place;
// what it still has to take away (its own programs put in place before the
// cut, its earlier ones) is named as still to remove, the file whose removal
// the disk refused among them. What the note of the export since names as
// standing is that export's, and stays.
std::string OvertakenStillToDoText(const TJournal& j, const TRun& run) {
  const fs::path folder(j.folder);
  const bool reachable = FolderReachable(folder);
  const std::optional<TFolderNote> note = reachable ? ReadFolderNote(folder) : std::nullopt;
  std::vector<std::string> removals;
  auto add = [&](const std::string& name) {
    if (std::find(removals.begin(), removals.end(), name) == removals.end()) removals.push_back(name);
  };
  if (!run.refusedRemoval.empty()) add(run.refusedRemoval);
  auto stillOurs = [&](const std::string& name, const TWrittenFile& f) {
    return reachable && KinOf(folder / name, f) == TKin::Ours && !NotedAsStanding(note, folder, name);
  };
  for (const TPlace& p : j.places)
    if (stillOurs(p.name, p.written)) add(p.name);
  for (const TWrittenFile& f : j.removals)
    if (reachable ? stillOurs(f.name, f)
                  : std::find(run.removed.begin(), run.removed.end(), f.name) == run.removed.end())
      add(f.name);
  if (removals.empty()) return {};
  return std::string("\n") + kEarlierNotRemovedText + NamesText(removals);
}

// What a journal stopped part-way still has to do, for the operator: the
// programs not in place and the earlier ones not removed yet; empty when none.
std::string StillToDoText(const TJournal& j, const TRun& run) {
  if (run.overtaken) return OvertakenStillToDoText(j, run);
  const fs::path folder(j.folder);
  std::vector<std::string> places, removals;
  std::string text;
  if (!FolderReachable(folder)) {
    // Nothing can be looked at: what this run did is what is known.
    std::vector<std::string> placed;
    for (const TPlace& p : j.places) (run.placed.count(p.name) ? placed : places).push_back(p.name);
    for (const TWrittenFile& f : j.removals)
      if (std::find(run.removed.begin(), run.removed.end(), f.name) == run.removed.end()) removals.push_back(f.name);
    text += std::string("\n") + kExportFolderAwayText + NamesText(places);
    if (!placed.empty()) text += std::string("\n") + kProgramsInPlaceText + NamesText(placed);
    if (!removals.empty()) text += std::string("\n") + kEarlierNotRemovedText + NamesText(removals);
    return text;
  }
  // In place: found or put there by this run (a stick mounted again
  // numbers a program anew), or still the very file put there.
  std::vector<std::string> placed;
  for (const TPlace& p : j.places)
    (run.placed.count(p.name) || KinOf(folder / p.name, p.written) == TKin::Ours ? placed : places).push_back(p.name);
  // The file whose removal was refused is still there, whatever stands at
  // its name now (a file mounted over it reads as another).
  for (const TWrittenFile& f : j.removals)
    if (const TKin kin = KinOf(folder / f.name, f);
        f.name == run.refusedRemoval || kin == TKin::Ours || kin == TKin::SameBytes)
      removals.push_back(f.name);
  if (!places.empty()) text += std::string("\n") + kProgramsNotInPlaceText + NamesText(places);
  if (!placed.empty()) text += std::string("\n") + kProgramsInPlaceText + NamesText(placed);
  if (!removals.empty()) text += std::string("\n") + kEarlierNotRemovedText + NamesText(removals);
  return text;
}

// The programs a journal put in place where it could not put every one: a
// file it did not write stands at another name of its set (the operator's,
// or another export's program where the folder's note that would tell went
// before it), so the folder may hold a set of two exports; the operator is
// told which of the names hold this export's programs.
std::string InPlaceBesideText(const TJournal& j, const TRun& run) {
  std::vector<std::string> placed;
  for (const TPlace& p : j.places)
    if (run.placed.count(p.name)) placed.push_back(p.name);
  return placed.empty() ? std::string() : std::string("\n") + kProgramsInPlaceText + NamesText(placed);
}

// The operator's message of a journal carried out (or not) at a start or
// before an export, or (`thisExport`) by the export that wrote it: its
// heading says which export it speaks of.
TExportCompletion CompletionOf(const TJournal& j, const TRun& run, bool thisExport) {
  TExportCompletion c;
  const std::string notCompleted = thisExport ? kThisExportNotCompletedText : kExportNotCompletedText;
  if (run.awayAtRemovals) {
    c.message = notCompleted + j.folder + "\n";
    // Every program is in place only where none was left out before the folder went.
    if (run.notPlaced.empty())
      c.message += run.notRemoved.empty() ? std::string(kExportFolderAwayAfterPlacingText)
                                          : kExportFolderAwayAtRemovalsText + NamesText(run.notRemoved);
    else
      c.message += kProgramsNotInPlaceText + NamesText(run.notPlaced) +
                   (run.notRemoved.empty() ? "" : "\n" + (kEarlierNotRemovedText + NamesText(run.notRemoved)));
    return c;
  }
  if (run.otherFolder) {
    // Nothing of its own folder can be looked at, and the folder at the path
    // now was not touched: what its own folder holds is not known here.
    std::vector<std::string> names, earlier;
    for (const TPlace& p : j.places) names.push_back(p.name);
    for (const TWrittenFile& f : j.removals) earlier.push_back(f.name);
    c.message = notCompleted + j.folder + "\n" + kExportWaitsForItsFolderText + NamesText(names);
    if (!earlier.empty()) c.message += std::string("\n") + kEarlierMayRemainText + NamesText(earlier);
    return c;
  }
  if (run.folderAway) {
    // Before any removal: what this run put or found in place is in place,
    // the rest is not, and every earlier program is still to go.
    std::vector<std::string> names, placed;
    for (const TPlace& p : j.places) (run.placed.count(p.name) ? placed : names).push_back(p.name);
    c.message = notCompleted + j.folder + "\n" + kExportFolderAwayText + NamesText(names);
    if (!placed.empty()) c.message += std::string("\n") + kProgramsInPlaceText + NamesText(placed);
    std::vector<std::string> earlier;
    for (const TWrittenFile& f : j.removals) earlier.push_back(f.name);
    if (!earlier.empty()) c.message += std::string("\n") + kEarlierNotRemovedText + NamesText(earlier);
    return c;
  }
  if (!run.error.empty()) {
    c.message = notCompleted + j.folder + "\n" +
                (run.recordOnly ? std::string(kExportRecordNotWrittenText) + "\n" + run.error
                                : run.error + StillToDoText(j, run));
    return c;
  }
  c.finished = true;
  if (!run.notPlaced.empty()) {
    c.message = kExportCompletedExceptText + j.folder + NamesText(run.notPlaced);
    c.message += InPlaceBesideText(j, run);
  }
  if (!run.kept.empty())
    c.message += (c.message.empty() ? "" : "\n\n") + EarlierProgramsKeptText(j.folder, run.kept);
  if (!run.keptUnnoted.empty())
    c.message += (c.message.empty() ? "" : "\n\n") + EarlierProgramsUnnotedText(j.folder, run.keptUnnoted);
  if (!run.changed.empty())
    c.message += (c.message.empty() ? "" : "\n\n") + EarlierProgramsChangedText(j.folder, run.changed);
  if (!run.notProven.empty())
    c.message += (c.message.empty() ? "" : "\n\n") + ProgramsNotProvenText(j.folder, run.notProven);
  if (!run.restored.empty())
    c.message += (c.message.empty() ? "" : "\n") + std::string(kEarlierRestoredText) + NamesText(run.restored);
  return c;
}

// The plain files in the folder under a temporary-file name of that process
// (".<name>.tmp<pid>").
std::vector<std::string> TemporariesOf(const fs::path& folder, const std::string& pid) {
  std::vector<std::string> names;
  const std::string tail = ".tmp" + pid;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!TemporaryName(name) || name.size() <= tail.size() ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  return names;
}

// A temporary file of the process of the note that its export made: one
// whose name carries the export's mark (".<name>.<mark>.tmp<pid>", or
// ".<name>.<mark>.<n>.tmp<pid>"), or the folder's note's, which no journal
// waits on. Another export of the same process (another working folder's,
// or another computer's whose process has the same number) may have left
// its own, its journal waiting on them. A note without a mark (the version
// before) has only the process to tell them by.
bool TemporaryOfTheExport(const TStagingNote& note, const std::string& name) {
  if (note.mark.empty()) return true;
  for (const char* noteName : {kFolderNoteName, kExportFolderSpareNoteName})
    if (name == "." + std::string(noteName) + ".tmp" + note.pid) return true;
  const size_t at = name.rfind(".tmp");
  if (at == std::string::npos) return false;
  const std::string marked = "." + note.mark;
  std::string_view rest(name.data(), at);
  if (rest.size() > marked.size() && rest.ends_with(marked)) return true;
  // Under a free name.
  const size_t dot = rest.rfind('.');
  if (dot == std::string::npos || dot + 1 == rest.size() ||
      rest.find_first_not_of("0123456789", dot + 1) != std::string_view::npos)
    return false;
  rest = rest.substr(0, dot);
  return rest.size() > marked.size() && rest.ends_with(marked);
}

// Temporary files that an export begun in the folder (and not carried on to
// its journal) may have left: files of that process's temporary-file names
// that it made (TemporaryOfTheExport) and that were not there when it began
// (the note names those). Anything else stays, whatever its name. Told by
// name, not by time: the folder's disk may keep its own time (a stick's
// 2-second steps, a share's clock).
// Empty when they are gone (or the note is none of ours to act on); else the
// operator's message naming those that could not be removed, and why.
// Nothing: the folder at the note's path is not the one the export began in
// (another stick there, a whole copy of the stick included; where the device
// cannot be told, one whose own note names another folder): the note is
// kept for when that folder is back.
// `here`: the folder reached at another path than the note's (the stick
// mounted elsewhere since); then, where the stick cannot tell, nothing when
// none of the temporaries stand in it.
std::optional<std::string> RemoveExportTemporaries(const fs::path& staging, const fs::path* here) {
  const auto bytes = ReadPlainFile(staging);
  const auto note = bytes ? StagingNoteOf(*bytes) : std::nullopt;
  if (!note) return std::string();
  const fs::path folder = here ? *here : fs::path(note->folder);
  // Where the sticks can be told apart, the stick tells, whatever note the
  // folder carries now; elsewhere the folder's own id, where it carried its
  // note when the export began.
  const std::optional<bool> same = SameStickFolder(note->stick, note->within, note->itself, folder);
  if (same == false) return std::nullopt;
  const bool known = note->id.has_value();
  if (!same && known && !FolderOfId(folder, *note->id, note->pid)) return std::nullopt;
  const std::set<std::string>& there = note->there;
  std::vector<std::string> left;
  int why = 0;
  std::vector<std::string> temporaries = TemporariesOf(folder, note->pid);
  std::erase_if(temporaries, [&](const std::string& name) { return !TemporaryOfTheExport(*note, name); });
  // A folder without a note when the export began is told by its
  // temporaries alone: where none of them stands and the folder at the path
  // carries a note, that may be another stick, and the note is kept for when
  // its own is back. (One the export never reached keeps no note of it.)
  const bool none = std::all_of(temporaries.begin(), temporaries.end(),
                                [&](const std::string& name) { return there.count(name) > 0; });
  if (none && !same && (here || (!known && ReadFolderId(folder)))) return std::nullopt;
  for (const std::string& name : temporaries)
    if (!there.count(name) && ::unlink((folder / name).c_str()) != 0 && errno != ENOENT) {
      why = errno;
      left.push_back(name);
    }
  if (left.empty()) {
    if (note->given) TakeBackGivenNote(folder, *note->id, note->pid, note->there);
    return std::string();
  }
  return kExportTemporariesLeftText + folder.string() + "\n" + FileErrorText(why) + NamesText(left);
}

// A journal still to be carried out names temporary files of process `pid`
// in `folder`; with `onlyWhereItsFolderStands`, only a journal whose own
// folder is the one now at the path.
bool JournalNamesTemporariesOf(const fs::path& recordFolder, const std::string& folder, const std::string& pid,
                               bool onlyWhereItsFolderStands) {
  const std::string tail = ".tmp" + pid;
  std::error_code ec;
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".journal") continue;
    const auto bytes = ReadPlainFile(it->path());
    const auto journal = bytes ? JournalOf(*bytes) : std::nullopt;
    if (!journal || journal->folder != folder) continue;
    if (onlyWhereItsFolderStands && AnotherFolderAtThePath(recordFolder, *journal)) continue;
    for (const TPlace& p : journal->places)
      if (p.tmp.size() > tail.size() && p.tmp.compare(p.tmp.size() - tail.size(), tail.size(), tail) == 0)
        return true;
  }
  return false;
}

// A journal still to be carried out names temporary files of the export
// begun into `folder` by process `pid`: that export reached its journal.
bool JournalOfStagedExport(const fs::path& recordFolder, const std::string& folder, const std::string& pid) {
  return JournalNamesTemporariesOf(recordFolder, folder, pid, false);
}

// A journal still to be carried out names temporary files of process `pid`
// in the folder now at `folder`: they may stand there, and no other export's
// note of the same names removes them.
bool WaitingJournalHere(const fs::path& recordFolder, const std::string& folder, const std::string& pid) {
  return JournalNamesTemporariesOf(recordFolder, folder, pid, true);
}

// The process a temporary file's name carries runs on this computer now:
// its save may be under way (this process's own, or another working
// folder's export into the same folder).
bool ProcessRunning(const std::string& pid) {
  const auto n = Number(pid, 10);
  if (!n || *n == 0 || *n > static_cast<uint64_t>(std::numeric_limits<pid_t>::max())) return false;
  return ::kill(static_cast<pid_t>(*n), 0) == 0 || errno == EPERM;
}

// The plain files in the folder under a temporary-file name (".<name>.tmp<pid>":
// the programs' and the folder's note's) that this working folder cannot
// prove to be its own: no note of an export begun and no journal among its
// records is of the process the name carries, and no process of that number
// runs here. An export cut off on a copy of the stick, on another computer
// or in another working folder leaves such files; they are named, never
// removed on a guess. Sorted, by their names in the folder.
std::vector<std::string> UnprovenTemporaries(const fs::path& recordFolder, const fs::path& folder) {
  std::set<std::string> accounted;
  std::error_code ec;
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path ext = it->path().extension();
    if ((ext != ".staging" && ext != ".journal") || NotPlainFile(it->path())) continue;
    const auto bytes = ReadPlainFile(it->path());
    if (!bytes) continue;
    if (ext == ".staging") {
      // Its process, though the rest of the note may not read.
      const std::vector<std::string> lines = Lines(*bytes);
      if (lines.size() >= 3 && lines[0] == kStagingHeader)
        if (const std::vector<std::string> pid = Fields(lines[2]); pid.size() == 2 && pid[0] == "pid")
          accounted.insert(pid[1]);
    } else if (const auto journal = JournalOf(*bytes)) {
      for (const TPlace& p : journal->places) accounted.insert(p.tmp.substr(p.tmp.rfind(".tmp") + 4));
    }
  }
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!TemporaryName(name)) continue;
    const std::string pid = name.substr(name.rfind(".tmp") + 4);
    struct stat st {};
    if (accounted.count(pid) || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ProcessRunning(pid))
      continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// An export that was begun into the folder and did not reach its journal.
// Its temporary files are removed once the folder can be reached; the note
// stays until they are gone (a folder that takes no change, a read-only
// share), and meanwhile they are named. Empty, or that message.
// `workedIn`: set to the folder whose temporaries it looked at.
std::string ClearStaging(const fs::path& staging, std::string* workedIn) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(staging, ec)) ||
      fs::exists(fs::symlink_status(fs::path(staging).replace_extension(".journal"), ec)))
    return {};
  if (const auto bytes = ReadPlainFile(staging)) {
    const std::vector<std::string> lines = Lines(*bytes);
    if (lines.size() >= 3) {
      const std::vector<std::string> f = Fields(lines[1]), pid = Fields(lines[2]);
      if (f.size() == 2 && !FolderReachable(fs::path(f[1]))) return {};
      // A note with the export's mark is told from a journal of another
      // export of the same process by that mark; without one, by the
      // process's temporary names a journal of the folder carries.
      const auto note = StagingNoteOf(*bytes);
      if (note && !note->mark.empty()) {
        if (!StagedExportCutOff(staging.parent_path(), *note) ||
            WaitingJournalHere(staging.parent_path(), note->folder, note->pid))
          return {};
      } else if (f.size() == 2 && pid.size() == 2 && JournalOfStagedExport(staging.parent_path(), f[1], pid[1])) {
        return {};
      }
    }
  }
  const std::optional<std::string> left = RemoveExportTemporaries(staging);
  if (!left) return {};
  if (workedIn)
    if (const auto bytes = ReadPlainFile(staging))
      if (const auto note = StagingNoteOf(*bytes)) *workedIn = note->folder;
  if (!left->empty()) return *left;
  ::unlink(staging.c_str());
  return {};
}

// `workedIn`: set to the journal's folder where it was reached.
TExportCompletion CompleteJournal(const fs::path& recordFolder, const fs::path& journalFile,
                                  std::string* workedIn) {
  TExportCompletion c;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(journalFile, ec))) {
    c.finished = true;
    return c;
  }
  // A journal that is no file of its own is not followed nor waited on.
  if (NotPlainFile(journalFile)) {
    c.message = kExportJournalUnusableText + journalFile.string() + "\n" + kExportRecordNotFileText;
    return c;
  }
  const auto bytes = ReadPlainFile(journalFile);
  auto journal = bytes ? JournalOf(*bytes) : std::nullopt;
  if (!journal || !JournalNamedRight(recordFolder, journalFile, *journal)) {
    // Only a hand can make a journal unreadable, or name in it a file outside
    // its folder: nothing of it is carried out, and the operator is told.
    RemoveFileStep(journalFile);
    c.finished = true;
    c.message = kExportJournalUnusableText + journalFile.string();
    return c;
  }
  const TRun run = RunJournal(recordFolder, journalFile, *journal, false);
  if (workedIn && !run.folderAway) *workedIn = journal->folder;
  return CompletionOf(*journal, run);
}

// The export of the journal went into the folder now at `folder` (reached
// by whatever path; `id` the id its note names).
bool JournalOfFolderHere(const fs::path& recordFolder, const TJournal& j, const std::string& folder,
                         const std::optional<std::string>& id) {
  if (const auto same = SameStickFolder(j, folder)) return *same;
  // Before folders carried an id, a folder was known by its path alone.
  if (j.folderId.empty()) return j.folder == folder;
  if (id == j.folderId) return true;
  if (j.noted) {
    if (id) return false;
    TJournal here = j;
    here.folder = folder;
    return TemporaryOfJournalStands(recordFolder, here);
  }
  // A folder's first export, cut off before its note (as exports wrote it
  // before a folder got its id ahead of its journal): the folder is the one
  // where its files stand, while the path it was written to holds none of them.
  if (j.folder == folder) return !AnotherFolderAtThePath(recordFolder, j);
  if (ExportFolderReachable(j.folder) && !AnotherFolderAtThePath(recordFolder, j)) return false;
  TJournal here = j;
  here.folder = folder;
  return !AnotherFolderAtThePath(recordFolder, here);
}

// No folder stands at `folder`, and the folder above it is the root of a
// disk mounted there: a stick without the folder at the path, which is no
// journal's folder kept by its id. A stick pulled from under its mount point
// leaves the folder above unreachable, or a plain folder of the disk below.
bool FolderAbsentFromMountedDisk(const fs::path& folder) {
  struct stat st {}, up {}, above {};
  if (::lstat(folder.c_str(), &st) == 0 || errno != ENOENT) return false;
  const fs::path parent = folder.parent_path();
  if (parent.empty() || parent == parent.parent_path() || !ExportFolderReachable(parent)) return false;
  if (::stat(parent.c_str(), &up) != 0 || ::stat(parent.parent_path().c_str(), &above) != 0) return false;
  return up.st_dev != above.st_dev;
}

// Completes the interrupted exports into the folder at `folder`, wherever it
// was reached when they were written (a stick mounted elsewhere since).
// The journals of other folders wait for theirs, and hold up nothing here:
// another stick used at the folder's path meanwhile. Not finished: the
// export does not begin.
TExportCompletion CompleteJournalsOfFolder(const fs::path& recordFolder, const std::string& folder) {
  TExportCompletion c;
  c.finished = true;
  const bool reachable = ExportFolderReachable(folder);
  const auto id = reachable ? ReadFolderId(folder) : std::nullopt;
  // Another stick at the path that has no such folder yet takes this export;
  // journals known by their folder's id wait for their own stick.
  const bool absentHere = !reachable && FolderAbsentFromMountedDisk(folder);
  const fs::path atThePath = JournalFile(recordFolder, folder);
  std::vector<fs::path> journals;
  std::error_code ec;
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".journal") journals.push_back(it->path());
  std::sort(journals.begin(), journals.end());
  auto add = [&](const TExportCompletion& done) {
    if (!done.message.empty()) c.message += (c.message.empty() ? "" : "\n\n") + done.message;
    if (!done.finished) c.finished = false;
    return done.finished;
  };
  for (const fs::path& file : journals) {
    const auto bytes = NotPlainFile(file) ? std::nullopt : ReadPlainFile(file);
    auto journal = bytes ? JournalOf(*bytes) : std::nullopt;
    if (!journal || !JournalNamedRight(recordFolder, file, *journal)) {
      // One that cannot be used, kept under this folder's path: said here;
      // any other at the start.
      if (file == atThePath && !add(CompleteJournal(recordFolder, file))) return c;
      continue;
    }
    // A folder that cannot be reached: its journals say so, and the export
    // does not begin.
    if (!reachable ? journal->folder != folder || (absentHere && !journal->folderId.empty())
                   : !JournalOfFolderHere(recordFolder, *journal, folder, id))
      continue;
    journal->folder = folder;
    if (!add(CompletionOf(*journal, RunJournal(recordFolder, file, *journal, false)))) return c;
  }
  return c;
}

// A plain note of our own, never written through a link nor into a file
// that shares it (a hard link of a snapshot backup): written under a
// temporary name and renamed into place. A note cut short is only not used.
// Empty, or the operator's message.
std::string WriteStagingNote(const fs::path& staging, const std::string& text) {
  if (NotPlainFile(staging)) return WriteFailureText(staging, true, kExportRecordNotFileText);
  const fs::path tmp = TempFileOf(staging);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  int err = fd < 0 ? errno : 0;
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    err = ELOOP;
  } else if (fd >= 0 && ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    err = errno ? errno : EIO;
  }
  if (fd >= 0) ::close(fd);
  if (err == 0 && ::rename(tmp.c_str(), staging.c_str()) != 0) err = errno;
  if (err == 0) return {};
  if (fd >= 0) ::unlink(tmp.c_str());
  return err == ELOOP || err == ENXIO ? WriteFailureText(staging, true, kExportRecordNotFileText)
                                      : WriteFailureText(staging, false, err);
}

// The name is of the set's own pattern: the texts between its numbers in
// turn, each number as the set writes it (TExportSetName::numberWidth), with
// a decimal part or not, in whatever case the folder's disk takes for the same.
bool OfProgramNames(const TNames& names, const TExportSetName& set, const std::string& name) {
  const std::vector<std::string>& pieces = set.programNames;
  if (pieces.empty()) return false;
  const size_t width = static_cast<size_t>(std::max(set.numberWidth, 1));
  const auto folded = [&](const std::string& t) { return names.ignoresCase ? CaseFolded(t) : t; };
  const std::string n = folded(name);
  auto digitAt = [&](size_t i) { return i < n.size() && n[i] >= '0' && n[i] <= '9'; };
  size_t at = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string piece = folded(pieces[i]);
    if (n.compare(at, piece.size(), piece) != 0) return false;
    at += piece.size();
    if (i + 1 == pieces.size()) break;
    const size_t from = at;
    while (digitAt(at)) ++at;
    if (at - from < width || (at - from > width && n[from] == '0')) return false;
    if (at < n.size() && n[at] == '.' && digitAt(at + 1))
      for (++at; digitAt(at);) ++at;
  }
  return at == n.size();
}

// The plain files of the set's pattern in the folder beside its new set
// (`written`) that no record of this working folder and not the folder's
// note knows as another set's, and that the export has not named already
// with another reason (`named`): nothing tells whether this program wrote
// them, and any may be a program of the set a table would cut.
std::vector<std::string> ProgramsNotProven(const fs::path& folder, const TExportSetName& set,
                                           const std::set<std::string>& written,
                                           const std::vector<const TSetRecord*>& others,
                                           const std::vector<std::string>& named) {
  const TNames names = NamesIn(folder);
  auto among = [&](const auto& list, const std::string& name, auto nameOf) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return names.Same(nameOf(e), name); });
  };
  const auto itself = [](const std::string& n) { return n; };
  std::vector<std::string> found;
  for (const std::string& name : names.listed) {
    struct stat st {};
    if (!OfProgramNames(names, set, name) || ::lstat((folder / name).c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || among(written, name, itself) || among(named, name, itself))
      continue;
    if (std::any_of(others.begin(), others.end(), [&](const TSetRecord* s) {
          return among(s->files, name, [](const TWrittenFile& f) { return f.name; });
        }))
      continue;
    found.push_back(name);
  }
  return found;
}

// ... beside the set an export puts in place: every other set this working
// folder's record (`j`) or the folder's note as the export leaves it
// (`next`) knows keeps its programs, whatever their names, and what the
// export names with another reason (`named`) is not named again.
std::vector<std::string> ProgramsNotProvenBeside(const TJournal& j, const TFolderNote& next,
                                                 const TExportSetName& set, const TNames& names,
                                                 const std::set<std::string>& written,
                                                 const std::vector<std::string>& named) {
  std::vector<const TSetRecord*> others;
  for (const auto* sets : {&j.record.sets, &next.sets})
    for (const TSetRecord& s : *sets)
      if (!names.SameSet(s, set.kind, set.key)) others.push_back(&s);
  return ProgramsNotProven(j.folder, set, written, others, named);
}

}  // namespace export_records
}  // namespace vetrix
