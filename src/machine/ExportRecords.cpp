// How an export knows which programs in a folder are an order's, and what it
// does with each file it finds there. Each rule is followed by the tests that
// hold it (suite.name; "Disks/" tests run on an exFAT and an ext4 stick image).
//
// THE RECORDS
// - The record (in the working folder's Data/MachineExports, "<check of the
//   folder's key>.txt"): per folder, per set (export kind and the name
//   exported under), the export that wrote it and every program it wrote:
//   name, size, check value of its bytes, and its stamp (disk, file number,
//   time of change, time of making where the disk keeps one). A program kept
//   at an export is marked so, with why. Per set too, the programs of its
//   last eight exports before that one (a whole copy of the stick may still
//   hold them; records written before have none). Written whole (temporary,
//   rename).
//     MachineExportRecords.AKillLeavesNoHalfWrittenRecordAfterTheNextStart
//     MachineExportRecords.TheRecordAndTheNoteAreNeverWrittenIntoAFileTheyShare
// - The folder's note (".vetrix-exports" in the export folder itself, at
//   ".vetrix-exports-2" while a folder or link stands at that name): the
//   folder's id, drawn at its first export, and per set the export that wrote
//   it and each program's name, size and check value. It goes wherever the
//   folder goes; the record is kept under the folder's id, not its path.
//     Disks/MachineExportSticks.AnOrdersProgramsAreKnownWhereverTheStickGoes
//     MachineExportRecords.AFolderAtTheNotesNameHoldsUpNoExport
// - The journal ("<check>.journal", under the folder's id and, where the
//   stick can be told, the stick: a whole copy of a stick carries the same
//   id, and each stick's cut-off export waits for its own): written before
//   the first program is put in place: each program's temporary name, name,
//   what was written and what stood at the name when the export began; each
//   earlier program to remove; the programs found changed; the record and
//   the note as they will be; the stick the folder is on (device and path
//   within it) or, on a fixed disk, the folder itself.
//     MachineExportRecords.AnExportKilledAtAnyStepLeavesOneWholeSetAfterTheNextStart
//     MachineExportSticksJournals.AnExportIntoTheStickLeavesTheJournalOfItsWholeCopyWaiting
// A journal kept under the folder's id alone (as the version before kept
// it) is carried out all the same.
//     MachineExportSticksJournals.AJournalKeptUnderItsFoldersIdAloneIsCompletedAfterAnUpdate
// - The staging note ("<check>.staging"): written before the first temporary
//   file: the folder, the process, the folder's id, the export's mark (its
//   journal carries it), the stick the folder is on (as the journal keeps
//   it) and the files of temporary names already there. A folder the export
//   makes is noted by its stick once made, before the first temporary file.
//     MachineExportRecords.TemporariesOfAnExportKilledBeforeItsJournalGoWhateverTheFolderDisksClock
//     MachineExportSticksJournalsFound.AnExportLeavesNoTemporaryOfOneKilledOnASpareCopiedWholeUnnamed
//     MachineExportRecords.AFileNamedLikeATemporaryThereBeforeTheExportStays
// A folder without a note gets one (its id) before the export's first
// temporary file, so that what an export cut off leaves is told from what
// another stick at the path holds where the stick cannot be told by its
// device; the note goes again with an export that
// stops before its journal, unless another process's temporary file stands
// there (an export begun under that note). Until the note is in place, the
// note's own temporary file names the folder's id.
//     MachineExportRecords.AnExportStoppedInAFolderWithoutItsNoteLeavesItWithoutOne
//     MachineExportSticksNumberedAnew.AnotherOrderExportedUnderANewNoteLeavesNoEarlierProgramUnnamed
//     SimulatedDay.ExportFolders
// Records and journals are text anyone can edit: no name in them leads out
// of the folder, and one that is a link, a pipe or a folder is named, never
// followed.
//     MachineExportRecords.NoNameInARecordOrJournalLeadsOutsideTheFolder
//     MachineExportRecords.ARecordOrJournalThatIsALinkOrAPipeIsNamedNotFollowed
//
// HOW A FILE IS KNOWN AS AN EARLIER PROGRAM OF THE ORDER
// 1. Name and set: only a name the record lists for this set (kind and the
//    name exported under) can be one; other sets' programs and every other
//    file are never touched.
//     MachineExportRecords.AnExportRemovesOnlyWhatItsSetWroteThereBefore
//     MachineExportRecords.TwoKindsInOneFolderKeepEachOthersPrograms
// 2. Size and check value: what stands at the name is a plain file holding
//    exactly the bytes written; other bytes, a link or a folder is the
//    operator's.
//     MachineExportRecords.AProgramChangedSinceItWasWrittenStays
// 3. The very file: of those bytes, it is the file written where the disk
//    shows it (same disk and file number and time of making; on another disk,
//    the same time of change and of making). Another file of those bytes (copied
//    off and back, renewed by a sync tool, given the removed file's number)
//    is a copy.
//     MachineExportRecords.ProgramsRenewedWithTheSameBytesAreRemovedOrNamed
//     MachineExportRecords.ACopyThatGetsTheRemovedProgramsFileNumberStaysAndIsNamed
//     MachineExportRecords.CopiesKeepingTheTimesOnAnotherDiskAtTheFoldersPathStayAndAreNamed
// 4. The note vouches: on a stick that numbers its files anew at each mount
//    and keeps no time of making, a file of the written bytes is the file
//    written where the note names it, with those bytes, under the export
//    the record knows.
//     MachineExportSticksJournals.ALargerSetCutOffBesideTheOldSetPutBackGivesNoFalseReason
// 5. Unnoted: a program the note should name and does not (cut short,
//    edited, gone) is the file written only where the disk itself proves it,
//    never by a file number on a stick that numbers anew.
//     MachineExportSticksNumberedAnew.AnUnnotedProgramHandedItsOldNumberAgainStaysAndIsNamed
//     MachineExportSticksNumberedAnew.AnotherOrderExportedUnderANewNoteLeavesNoEarlierProgramUnnamed
//    So too, on such a stick, a program of the record's set that stands
//    where the note names a later export of the set (another working folder's)
//    that does not name it: that export removed what its note named, so this
//    one came back since, or no note named it then (the note gone, then
//    given again under its old id by a journal completed late).
//     MachineExportSticksJournals.AFullDiskAfterTheNoteWentGivesNoFalseReason
// 6. Another export in the note: where the note names a later export of the
//    set than the record knows (another working folder or computer, a copy
//    of the stick), a file holding exactly the bytes the note names at one of
//    its names is an earlier program of the set as well.
//     MachineExportRecords.AnotherWorkingFoldersProgramsOfTheSameBytesAreTheOrdersEarlierSet
//     MachineExportSticksTwoWorkingFolders.AnOrderSharedBetweenWorkingFoldersOrCopiedSticksLeavesNothingUnnamed
//     MachineExportRecords.AProgramEditedBeforeTheOtherWorkingFoldersExportIsToldAsChanged
// 7. No record under the folder's id knows the set (the note deleted, given
//    anew, or another working folder's): the record of which most programs
//    stand as the very file on the disk they were written to (of those, the
//    one of which most stand with their bytes), else the one of which most
//    programs stand with their bytes; then nothing vouches, and a program
//    goes only where the disk proves it the file written. A record whose set
//    keeps every program standing that another record's set knows, each as
//    that one wrote it (name, bytes and stamp), and more, was written after
//    it by an export that found them, and is taken before it: on a stick
//    mounted again a copy of the same time of change may get back the number
//    of the file written, and show the older record a very file.
//     MachineExportSticksNumberedAnew.TheRecordThatKeepsAnotherRecordsProgramsKnowsTheEarlierSet
//     MachineExportRecords.AFolderWhoseNoteWasDeletedTwiceLeavesNoEarlierProgram
//     MachineExportSticksNumberedAnew.AnOrderExportedEachTimeAfterItsNoteWentLeavesNothingUnnamed
//     MachineExportSticksNumberedAnew.AnOrderExportedAfterTheNoteWentTwiceLeavesNothingUnnamed
//     MachineExportRecords.AFolderWhoseNoteWasGivenAnewLosesNoneOfTheEarlierPrograms
//     MachineExportSticksNumberedAnew.TheRecordOfWhichMostProgramsStandKnowsTheEarlierSet
//     MachineExportSticksNumberedAnew.AnotherOrderExportedUnderANewNoteLeavesNoEarlierProgramUnnamed
//     MachineExportSticksNumberedAnew.TheOtherWorkingFoldersExportUnderANewNoteLeavesNoEarlierProgramUnnamed
//     MachineExportRecords.TheOtherWorkingFoldersExportUnderANewNoteLeavesNoEarlierProgramUnnamed
//    A stick and its whole copy carry one id, so one record: what an export
//    into the one replaced there may still stand on the other. So, of every
//    record, a program of the set's earlier exports that stands here with
//    its bytes (at a name the record taken does not know, or where its
//    program's bytes do not stand) is the set's too, and, as nothing vouches,
//    goes only where the disk proves it the file written, else stays and is
//    named.
//     MachineExportStickCopies.TheCopysEarlierProgramsAreNamedAfterItsNoteWent
//     MachineExportStickCopies.AStickAndItsCopyExportedIntoInTurnLeaveNothingUnnamed
//    Only a working folder's own records make a program its own: one an
//    export of it was to write, killed before its journal, is not (the
//    other working folder may have written those names and bytes).
//     MachineExportSticksTwoWorkingFolders.AnExportKilledBeforeItsJournalMakesNoProgramItsWorkingFoldersOwn
// 8. A record of an earlier version of the program (no note, no stamps)
//    knows its programs by name, size and check value alone.
//     MachineExportRecords.ARecordOfAnEarlierVersionKnowsItsProgramsByTheirBytes
//
// WHAT HAPPENS TO EACH FILE FOUND
// - At a name the new set writes: replaced whole (temporary, then rename);
//   a link there stops the export before anything changes; a disk too full
//   leaves the earlier set as it was and says what is on it.
//     MachineExportNames.ALinkAtAProgramsNameIsNeitherWrittenThroughNorReplaced
//     MachineExportSet.AFullDiskAtTheThirdFileLeavesTheEarlierSetAsItWas
//     MachineExportSticks.ANearlyFullStickNamesWhatIsReallyOnIt
// - An earlier program proven the file written (rules 1-4, 6) that the new
//   set does not write: removed, and named (the first 20). A read-only one
//   stops the export before anything changes.
//     MachineExportRecords.AnExportRemovesOnlyWhatItsSetWroteThereBefore
//     MachineExportRecords.TheMessageNamesTheFirstTwentyRemovedFiles
// - Of the written bytes but not proven the file: kept, and named as kept
//   ("...不是输出时写的那个文件...") or as not in the note ("...说明文件
//   .vetrix-exports 没有记着..."), again at every export while it stands.
//     MachineExportRecords.ProgramsRenewedWithTheSameBytesAreRemovedOrNamed
//     MachineExportSticksNumberedAnew.AnUnnotedProgramHandedItsOldNumberAgainStaysAndIsNamed
// - Of other bytes (edited, replaced): the operator's; kept, named as
//   changed (by the run that ends the journal), and it leaves the record; a
//   plain file there is named again at every later export of the set while
//   it stands, as one of the set's pattern nothing knows (below).
//   Not named where another working folder's later export wrote or kept it,
//   nor once it is gone; put back with exactly the bytes written, it is an
//   earlier program again.
//     MachineExportRecords.AProgramChangedSinceItWasWrittenStays
//     MachineExportRecords.AnotherWorkingFoldersLaterProgramIsNotToldAsChanged
//     MachineExportRecords.AProgramTheOtherWorkingFolderKeptAsACopyIsNotToldAsChanged
//     MachineExportRecords.AProgramTheOtherWorkingFolderWroteAndTheOperatorEditedIsToldAsChanged
//     MachineExportRecords.TheStartDoesNotTellAsChangedWhatTheOtherWorkingFolderWroteWhileTheJournalWaited
//     MachineExportSticksJournals.AnExportCutOffAfterItsJournalNamesTheProgramItFoundChangedOnce
//     MachineExportRecords.TheStartNamesTheEarlierProgramAKilledExportFoundChanged
// - A name the new set writes leaves every other set's record, and so does a
//   program gone from the folder.
//     MachineExportRecords.ProgramsGoneFromTheFolderLeaveTheRecordAtTheNextExport
// - Temporary files: those of this working folder's exports (its staging
//   note or journal names the process) go; any other file of a temporary
//   name stays, and is named.
//     MachineExportRecords.TemporariesOfAnExportKilledBeforeItsJournalWaitForTheirFolderToComeBack
//     MachineExportRecords.TemporariesNothingHereAccountsForStayAndAreNamed
// - A plain file at a name of the set's own pattern ("<order>-<nnn>.gla",
//   "<stem>_<n>.Sia", "<folder>-<nnn>.Cp!", ...) beside the new set that no
//   record of this working folder and not the folder's note knows (another
//   computer's or working folder's, its note gone; left by their cut-off
//   export; brought back on a copy of the stick older than the record's
//   memory; edited at the table; saved there by hand): any may be a program
//   of the order, and nothing tells whether this program wrote it. It stays,
//   and every export of the set names it while it stands. Another set's
//   program the record or the note knows is that set's, and is not named.
//   Bottero's outlines are numbered by a running counter, no order's own:
//   its set has no pattern.
//     MachineExportRecords.TheOtherWorkingFoldersProgramsLeftWhenTheNoteWentAreNamedAtEveryExport
//     MachineExportSticksTwoWorkingFolders.TheOtherWorkingFoldersProgramsLeftWhenTheNoteWentAreNamedAtEveryExport
//     MachineExportRecords.ASpareOlderThanTheRecordsMemoryLeavesNoProgramUnnamed
//     MachineExportStickCopies.ASpareOlderThanTheRecordsMemoryLeavesNoProgramUnnamed
//     MachineExportRecords.AProgramEditedAtTheTableIsNamedAtEveryExportWhileItStands
//     MachineExportSticksJournals.AProgramEditedAtTheTableIsNamedAtEveryExportWhileItStands
//     SimulatedDay.ExportFolders
//     MachineExportRecords.AProgramChangedSinceItWasWrittenStays
//     MachineExportRecords.AnExportRemovesOnlyWhatItsSetWroteThereBefore
// - Everything else: left as it is, unnamed.
//     MachineExportRecords.AnExportRemovesOnlyWhatItsSetWroteThereBefore
//
// DISKS THAT IGNORE LETTER CASE (FAT, exFAT)
// Names that differ only in case are one file: an order typed in another
// case is the same set, its programs the same programs; an earlier program
// whose name the new set takes in another case is not removed.
//     Disks/MachineExportSticksLetterCase.AnOrderTypedInAnotherCaseLeavesExactlyItsNewSet
//     MachineExportSticksNumberedAnew.TheFolderTypedInAnotherCaseKeepsTheNewPrograms
// An earlier program the record and the folder's note name in two cases is
// one program: removed, or named, once. What stands at a name is read at the
// entry the folder lists in whatever case; a name no entry bears holds
// nothing, though the system may still lead it, for a while, to a file
// removed under the other case. In a folder where no entry bears a letter
// (cleared at the table), the disk cannot show how it takes case: there a
// name the listing lacks holds nothing.
//     MachineExportSticksLetterCaseFound.AnEarlierProgramOfAnOrderInTwoCasesIsNotToldAsACopy
//     MachineExportSticksLetterCaseFound.ANameNoEntryBearsIsNotReadAsTheFileRemovedUnderTheOtherCase
//
// STICKS AND COPIES
// - The folder is known by its note's id wherever it is mounted, and one
//   folder reached by a second path is the same folder.
//     Disks/MachineExportSticks.AnOrdersProgramsAreKnownWhereverTheStickGoes
//     MachineExportRecords.AFolderReachedByASecondMountPathIsTheSameFolder
// - A journal is carried out on its own stick only (the device and the path
//   on it), whatever note the folder carries: a whole copy of the stick is
//   another folder, and the stick whose note was cleared, copied off and
//   back or reformatted is still its own. Another stick at the path takes
//   its own exports meanwhile.
//     MachineExportStickCopies.ASpareCopiedWholeTakesNoExportCutOffOnTheOtherStick
//     MachineExportSticksJournals.AJournalEndsOnItsStickWhoseFolderLostItsNote
//     Disks/MachineExportStickSwaps.TheOtherStickAtThePathTakesItsExportsWhileOneWaits
//     Disks/MachineExportStickSwaps.AnOtherStickWithoutTheFolderTakesItsExportWhileOneWaits
//   Where the stick cannot be told by its device, the journal's temporaries
//   standing tell its folder, but not those of the same names and bytes that
//   an export of the same process cut off before its journal left in another
//   folder at the path.
//     MachineExportRecords.AWaitingExportIsNotCarriedOutInAnotherFolderHoldingTemporariesOfItsNamesAndBytes
// - The temporaries of an export cut off before its journal go from their
//   own stick only, whatever note its folder carries by then (deleted, or
//   given anew by another export), and with them their staging note.
//     MachineExportSticksJournals.AnExportLeavesNoTemporaryOfOneCutOffBeforeItsJournalWhereTheNoteWent
//     MachineExportSticksJournalsFound.TheNoteOfAnExportCutOffBeforeItsJournalGoesWithItsTemporaries
//
// EXPORTS CUT OFF (killed, pulled, the folder away)
// - A journal is completed at the next start or before the next export into
//   its folder, each step only where its ground still holds; what cannot be
//   done is named, and the journal waits while its folder is away.
//     MachineExportRecords.TheNextExportIntoTheFolderCompletesAnInterruptedOne
//     Disks/MachineExportSticks.AnExportCutOffAtAnyStepEndsWithTheNewSetWhenTheStickIsBack
//     MachineExportRecords.AFolderAwayDuringTheRemovalsKeepsWhatIsStillToRemove
//   An export whose folder goes away while it looks at the earlier set gives
//   up before anything changes: what it looked at after that seemed gone.
//   Gone while it removes, the removal at hand meets it, whatever the file.
//     MachineExportRecords.AFolderPulledWhileAnEarlierProgramNotProvenOursIsLookedAtKeepsWhatIsStillToRemove
//     MachineExportSticks.APullWhereNothingWasToBeRemovedListsNoEmptyHeading
//     MachineExportRecords.AKilledExportAndWhatTheOperatorDidThenLeaveHisFilesAndNameWhatIsNotInPlace
//   A message says which export it speaks of: the export whose own folder
//   goes away while it puts its programs in place says that this export is
//   not completed; a start or a later export completing it speaks of the
//   export cut off before.
//     MachineExportRecords.AnExportWhoseFolderGoesAwayTellsItIsThisExportNotAnEarlierOne
// - A journal completed late writes its set into the note as the folder
//   holds it then: the sets other exports put there meanwhile stay known.
//     MachineExportSticksTwoWorkingFolders.AnExportCompletedLateKeepsTheOtherWorkingFoldersProgramsKnown
//   Where the note names the journal's set under an export that is neither
//   its own nor the one it replaces (the journal keeps which), another export
//   of the set went in since: the journal puts no program of its own beside
//   that export's set, takes away those it put in place before the cut (the
//   very files it wrote that no note names), names them, removes its
//   earlier programs that are still the very files and that the note does
//   not name (one the export since wrote anew with the same bytes, or kept,
//   is that export's), and leaves the note and everything else as the
//   export since left them. The exports of the set meanwhile and after name
//   what of its pattern stands beside their set. Nor does it take the bytes
//   that stood at its names before it began, standing there again, for the
//   earlier set put back: the export since writes them where it exports the
//   same sheets again. An earlier program it was to remove that holds other
//   bytes now, and that the note does not name (edited while the removal
//   waited), it names as changed: the exports of the set name only what is
//   of their pattern, and Bottero's outlines are of none.
//     MachineExportSticksTwoWorkingFolders.TheSameSheetsExportedAfterACutElsewhereAreNoEarlierSetPutBack
//     MachineExportRecords.AnOutlineEditedWhileTheRemovalOfAnOvertakenExportWaitedIsNamedAtItsEnd
//     MachineExportSticksTwoWorkingFolders.AnExportCutOffElsewhereLeavesNothingUnnamedNorItsProgramsBesideTheLaterSet
//     MachineExportSticksTwoWorkingFolders.APulledExportElsewhereLeavesNothingUnnamedNorItsProgramsBesideTheLaterSet
//     MachineExportSticksTwoWorkingFolders.ALateJournalRemovesNoProgramOfTheExportThatOvertookIt
//     SimulatedDay.ExportFolders
//   Only what the note names as standing at a name is left to the export
//   since: anything else standing where the journal was to remove an earlier
//   program, or where it found one changed, that export may not have known
//   (the note gone before it; Bottero's outlines, of no order's pattern),
//   and the journal names it as kept or changed, as any journal does.
//     MachineExportRecords.AJournalCompletedAfterTheOtherWorkingFoldersExportNamesWhatThatExportLeft
// - The earlier set put back (a backup copied in) after a cut: it stays
//   whole, no new program stays beside it, and the reason is said only of
//   names that held a program before.
//     Disks/MachineExportSticks.TheOldSetPutBackAfterAKillGivesTheNewSetWhole
//     MachineExportSticksJournals.ALargerSetCutOffBesideTheOldSetPutBackGivesNoFalseReason
//     MachineExportSticksJournals.AnEarlierSetPutBackIsTheOrdersAtItsNextExport
//   Of the set put back, the folder's note then names only what it named
//   when the cut export began, or what the record knew there under that
//   note (rules 1-4, 6, 8); what neither vouched for (a file standing since
//   the note went, found by its bytes under rule 7 or known by no record)
//   is left out of it, and the record keeps it as not in the note (rule 5):
//   it stays, and is named so at every export while it stands.
//     MachineExportStickCopies.AProgramStandingSinceTheNoteWentStaysAfterACopyAndACut
//     MachineExportStickCopies.WhatStoodAtANameOfTheCutExportSinceTheNoteWentStays
//   What stood at a name the cut export writes where neither the note nor
//   the record (of the folder's id, or found by its bytes) knew those bytes
//   at that name was no program of the set: the operator's file (one an
//   export left out as changed, or saved there). His bytes back at the name
//   are no earlier set put back: the file stays as his, told as kept at its
//   name, and the cut export's set is completed around it.
//     MachineExportRecords.TheOperatorsFileAtAProgramsNameIsNoEarlierProgramPutBackAfterACut
// - The folder's note deleted while a journal waits: the journal ends, and
//   the next export leaves exactly its own set.
//     MachineExportRecords.AJournalWaitingWhenTheFoldersNoteIsDeletedLeavesNothingBesideTheNextSet
//     MachineExportSticksJournals.AJournalWhoseFoldersNoteWasDeletedIsCompletedThere
//     MachineExportSticksLetterCaseFound.AJournalWaitingWhenTheNoteWentRemovesAnOrderTypedInAnotherCase

#include "machine/ExportRecords.h"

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

namespace {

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

// The stamp of the file `st` describes, found at `path` (not followed).
TStamp StampOf(const fs::path& path, const struct stat& st) {
  TStamp s{static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec),
           static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) == 0 &&
      (sx.stx_mask & STATX_BTIME) && sx.stx_ino == st.st_ino &&
      ::makedev(sx.stx_dev_major, sx.stx_dev_minor) == st.st_dev) {
    s.born = true;
    s.bornSec = sx.stx_btime.tv_sec;
    s.bornNsec = sx.stx_btime.tv_nsec;
  }
  return s;
}

bool SameFile(const TStamp& a, const TStamp& b) {
  // A copy keeps the time of change where it is asked to (cp -a), never the making.
  const bool sameMaking = !a.born || !b.born || (a.bornSec == b.bornSec && a.bornNsec == b.bornNsec);
  if (a.dev != b.dev) return a.sec == b.sec && a.nsec == b.nsec && sameMaking;
  return a.ino == b.ino && sameMaking;
}

std::string StampText(const TStamp& s) {
  char text[160];
  std::snprintf(text, sizeof text, "%" PRId64 ".%" PRId64 ",%" PRIu64 ",%" PRIu64, s.sec, s.nsec, s.dev, s.ino);
  std::string out = text;
  if (s.born) {
    std::snprintf(text, sizeof text, ",%" PRId64 ".%" PRId64, s.bornSec, s.bornNsec);
    out += text;
  }
  return out;
}

std::optional<TStamp> StampFrom(const std::string& text) {
  TStamp s;
  int used = -1;
  if (std::sscanf(text.c_str(), "%" SCNd64 ".%" SCNd64 ",%" SCNu64 ",%" SCNu64 "%n", &s.sec, &s.nsec, &s.dev,
                  &s.ino, &used) != 4 || used < 0)
    return std::nullopt;
  if (used == static_cast<int>(text.size())) return s;
  int more = -1;
  if (std::sscanf(text.c_str() + used, ",%" SCNd64 ".%" SCNd64 "%n", &s.bornSec, &s.bornNsec, &more) != 2 ||
      used + more != static_cast<int>(text.size()))
    return std::nullopt;
  s.born = true;
  return s;
}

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

// A name of a file directly in the export folder: records and journals are
// text anyone can edit, and none of their names may lead elsewhere.
bool NameInFolder(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A temporary file's name as the savers make it: ".<name>.tmp<process id>".
bool TemporaryName(const std::string& name) {
  const size_t at = name.rfind(".tmp");
  return NameInFolder(name) && name[0] == '.' && at != std::string::npos && at + 4 < name.size() &&
         name.find_first_not_of("0123456789", at + 4) == std::string::npos;
}

// size, check, stamp ("" when not known), name.
std::string FileFields(const TWrittenFile& f) {
  return std::to_string(f.size) + "\t" + Hex(f.check) + "\t" + (f.stamp ? StampText(*f.stamp) : "") + "\t" +
         Escaped(f.name);
}

std::string FileLine(const char* tag, const TWrittenFile& f) { return std::string(tag) + "\t" + FileFields(f) + "\n"; }

// The file of fields[at...]: size, check, (stamp,) name; records of before
// have no stamp.
std::optional<TWrittenFile> FileOf(const std::vector<std::string>& fields, size_t at, bool withStamp) {
  if (fields.size() != at + (withStamp ? 4 : 3)) return std::nullopt;
  const auto size = Number(fields[at], 10), check = Number(fields[at + 1], 16);
  const std::string& name = fields[at + (withStamp ? 3 : 2)];
  if (!size || !check || !NameInFolder(name)) return std::nullopt;
  TWrittenFile f{name, *size, *check, std::nullopt};
  if (withStamp && !fields[at + 2].empty()) {
    f.stamp = StampFrom(fields[at + 2]);
    if (!f.stamp) return std::nullopt;
  }
  return f;
}

std::string RecordText(const TFolderRecord& r) {
  std::string text = std::string(kRecordHeader) + "\nfolder\t" + Escaped(r.folder) + "\n";
  for (const TSetRecord& s : r.sets) {
    text += "set\t" + Escaped(s.kind) + "\t" + Escaped(s.key) + (s.id.empty() ? "" : "\t" + Escaped(s.id)) + "\n";
    for (const TWrittenFile& f : s.files)
      text += FileLine(!f.kept ? "file" : f.unnoted ? "kept-unnoted" : "kept", f);
    for (const TEarlierProgram& e : s.earlier) text += "earlier\t" + Escaped(e.by) + "\t" + FileFields(e.file) + "\n";
  }
  return text;
}

// The lines of a record after its header; false when they are no record.
bool ReadRecordLines(const std::vector<std::string>& lines, size_t from, TFolderRecord& r) {
  for (size_t i = from; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f[0] == "folder" && f.size() == 2) {
      r.folder = f[1];
    } else if (f[0] == "set" && (f.size() == 3 || f.size() == 4)) {
      r.sets.push_back({f[1], f[2], {}, f.size() == 4 ? f[3] : std::string(), {}});
    } else if ((f[0] == "file" || f[0] == "kept" || f[0] == "kept-unnoted") && !r.sets.empty()) {
      auto file = FileOf(f, 1, f.size() == 5);
      if (!file) return false;
      file->kept = f[0] != "file";
      file->unnoted = f[0] == "kept-unnoted";
      r.sets.back().files.push_back(*file);
    } else if (f[0] == "earlier" && f.size() == 6 && !r.sets.empty()) {
      const auto file = FileOf(f, 2, true);
      if (!file) return false;
      r.sets.back().earlier.push_back({f[1], *file});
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

// The name the records know a folder by that carries its own note: its id,
// wherever it is mounted.
std::string StickKey(const std::string& id) { return "folder " + id; }

std::string FolderNoteText(const TFolderNote& n) {
  std::string text = std::string(kFolderNoteHeader) + "\nid\t" + Escaped(n.id) + "\n";
  for (const TSetRecord& s : n.sets) {
    text += "set\t" + Escaped(s.kind) + "\t" + Escaped(s.key) + "\t" + Escaped(s.id) + "\n";
    for (const TWrittenFile& f : s.files)
      text += "file\t" + std::to_string(f.size) + "\t" + Hex(f.check) + "\t" + Escaped(f.name) + "\n";
  }
  return text;
}

// The note's lines as an editor may have saved them: a byte order mark
// before them and a carriage return ending each are no part of them.
std::vector<std::string> NoteLines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<std::string> lines = Lines(std::string(bytes));
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

// The folder's id in a note whose opening reads, whatever follows it (a
// note cut short or edited by hand still names its folder).
std::optional<std::string> FolderIdOf(const std::vector<std::string>& lines) {
  if (lines.size() < 2 || lines[0] != kFolderNoteHeader) return std::nullopt;
  const std::vector<std::string> idLine = Fields(lines[1]);
  if (idLine.size() != 2 || idLine[0] != "id" || idLine[1].empty()) return std::nullopt;
  return idLine[1];
}

// Anyone can copy or edit the note: none of its sets is taken unless all of it reads.
std::optional<TFolderNote> FolderNoteOf(const std::string& bytes) {
  const std::vector<std::string> lines = NoteLines(bytes);
  const auto id = FolderIdOf(lines);
  if (!id) return std::nullopt;
  TFolderNote n;
  n.id = *id;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f[0] == "set" && f.size() == 4 && !f[3].empty()) {
      n.sets.push_back({f[1], f[2], {}, f[3], {}});
    } else if (f[0] == "file" && !n.sets.empty()) {
      const auto file = FileOf(f, 1, false);
      if (!file) return std::nullopt;
      n.sets.back().files.push_back(*file);
    } else {
      return std::nullopt;
    }
  }
  return n;
}

// A fresh id: 128 bits from the system's random source.
std::string FreshId() {
  unsigned char bytes[16] = {};
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  bool got = false;
  if (fd >= 0) {
    got = ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
    ::close(fd);
  }
  if (!got) {
    // No random source: the clock and the process, which no other export shares.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t a = static_cast<uint64_t>(now.tv_sec) * 1000000000ULL + static_cast<uint64_t>(now.tv_nsec);
    const uint64_t b = static_cast<uint64_t>(::getpid()) ^ reinterpret_cast<uintptr_t>(&now);
    std::memcpy(bytes, &a, 8);
    std::memcpy(bytes + 8, &b, 8);
  }
  std::string id;
  for (unsigned char c : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    id += two;
  }
  return id;
}

// The bytes of a file of its own, read without following a link and without
// waiting on a pipe: anything but a plain file gives nothing.
std::optional<std::string> ReadPlainFile(const fs::path& path, struct stat* info = nullptr) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string data;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        bytes = std::move(data);
        break;
      }
      data.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (bytes && info) *info = st;
  return bytes;
}

// Something stands at the path that is not a plain file (a link, a pipe, a folder).
bool NotPlainFile(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string PlaceLine(const TPlace& p) {
  const char* kind = !p.before            ? "place\t"
                     : p.beforeHis          ? "place-his\t"
                     : p.before->unnoted    ? "place-unnoted\t"
                                            : "place\t";
  return kind + Escaped(p.tmp) + "\t" + FileFields(p.written) + "\t" +
         (p.before ? FileFields(*p.before) : std::string("-\t-\t-\t-")) + "\n";
}

std::string JournalText(const TJournal& j) {
  std::string text = std::string(kJournalHeader) + "\nfolder\t" + Escaped(j.folder) + "\n";
  if (!j.staged.empty()) text += "staged\t" + Escaped(j.staged) + "\n";
  if (!j.stick.empty()) text += "stick\t" + Escaped(j.stick) + "\t" + Escaped(j.within) + "\n";
  if (!j.itself.empty()) text += "itself\t" + Escaped(j.itself) + "\n";
  for (const TPlace& p : j.places) text += PlaceLine(p);
  for (const TWrittenFile& f : j.removals)
    text += FileLine(f.vouched ? "remove-vouched" : f.unnoted ? "remove-unnoted" : "remove", f);
  for (const TWrittenFile& f : j.changed) text += FileLine("changed", f);
  if (!j.folderId.empty())
    text += "note\t" + Escaped(j.folderId) + "\t" + (j.noted ? "1" : "0") + "\t" + Escaped(j.note) + "\n";
  if (j.was) text += "was\t" + Escaped(*j.was) + "\n";
  return text + "record\n" + RecordText(j.record);
}

std::optional<TJournal> JournalOf(const std::string& bytes) {
  const std::vector<std::string> lines = Lines(bytes);
  if (lines.empty() || (lines[0] != kJournalHeader && lines[0] != kJournalHeader2)) return std::nullopt;
  TJournal j;
  size_t i = 1;
  for (; i < lines.size() && lines[i] != "record"; ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f[0] == "folder" && f.size() == 2) {
      j.folder = f[1];
    } else if (f[0] == "staged" && f.size() == 2 && !f[1].empty()) {
      j.staged = f[1];
    } else if (f[0] == "stick" && f.size() == 3 && !f[1].empty()) {
      j.stick = f[1];
      j.within = f[2];
    } else if (f[0] == "itself" && f.size() == 2 && !f[1].empty()) {
      j.itself = f[1];
    } else if ((f[0] == "place" || f[0] == "place-unnoted" || f[0] == "place-his") && f.size() == 10) {
      TPlace p;
      p.tmp = f[1];
      const auto written = FileOf({f.begin() + 2, f.begin() + 6}, 0, true);
      if (!written || !written->stamp || !TemporaryName(p.tmp)) return std::nullopt;
      p.written = *written;
      p.name = written->name;
      if (f[6] != "-") {
        p.before = FileOf({f.begin() + 6, f.end()}, 0, true);
        if (!p.before || !p.before->stamp || p.before->name != p.name) return std::nullopt;
        p.before->unnoted = f[0] == "place-unnoted" || f[0] == "place-his";
        p.beforeHis = f[0] == "place-his";
      }
      j.places.push_back(p);
    } else if (f[0] == "remove" || f[0] == "remove-vouched" || f[0] == "remove-unnoted") {
      auto file = FileOf(f, 1, true);
      if (!file) return std::nullopt;
      file->vouched = f[0] == "remove-vouched";
      file->unnoted = f[0] == "remove-unnoted";
      j.removals.push_back(*file);
    } else if (f[0] == "changed") {
      // Journals written before exports kept these carry none.
      const auto file = FileOf(f, 1, true);
      if (!file) return std::nullopt;
      j.changed.push_back(*file);
    } else if (f[0] == "note" && f.size() == 4 && !f[1].empty() && (f[2] == "0" || f[2] == "1")) {
      const auto note = FolderNoteOf(f[3]);
      if (!note || note->id != f[1]) return std::nullopt;
      j.folderId = f[1];
      j.noted = f[2] == "1";
      j.note = f[3];
    } else if (f[0] == "was" && f.size() == 2) {
      j.was = f[1];
    } else {
      return std::nullopt;
    }
  }
  if (!fs::path(j.folder).is_absolute() || i + 1 >= lines.size() || lines[i + 1] != kRecordHeader ||
      !ReadRecordLines(lines, i + 2, j.record) ||
      j.record.folder != (j.folderId.empty() ? j.folder : StickKey(j.folderId)))
    return std::nullopt;
  return j;
}

// The one name of a folder however it is reached (relative, through links).
std::string CanonicalFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
  fs::path canonical = ec ? p.lexically_normal() : fs::weakly_canonical(p, ec);
  if (ec) canonical = p.lexically_normal();
  // A folder that is not there (a stick pulled) keeps a separator at its end
  // ("F/." gives "F/"): it is the same folder as when it is there.
  while (!canonical.has_filename() && canonical.has_relative_path()) canonical = canonical.parent_path();
  return canonical.string();
}

// The records and the journal of a folder are named by a check of its name.
fs::path RecordFile(const fs::path& recordFolder, const std::string& folder) {
  return recordFolder / (Hex(FileCheck(folder)) + ".txt");
}

fs::path JournalFile(const fs::path& recordFolder, const std::string& folder) {
  return recordFolder / (Hex(FileCheck(folder)) + ".journal");
}

// A journal is kept under its folder's id and, where it can be told, its
// stick: two sticks used in turn at one path each have their own, and one
// that waits for its stick holds up no export into the other, nor is it
// written over by an export into a whole copy of its stick (which carries
// the same id). One of a folder known by its path alone is kept under the path.
fs::path JournalFileOf(const fs::path& recordFolder, const TJournal& j) {
  if (j.folderId.empty()) return JournalFile(recordFolder, j.folder);
  if (j.stick.empty()) return JournalFile(recordFolder, StickKey(j.folderId));
  return JournalFile(recordFolder, StickKey(j.folderId) + "\t" + j.stick + "\t" + j.within);
}

// The journal stands at a name it is kept under: its folder's id (and
// stick), or its folder's path or id alone (where journals were kept before).
bool JournalNamedRight(const fs::path& recordFolder, const fs::path& file, const TJournal& j) {
  return file == JournalFile(recordFolder, j.folder) || file == JournalFileOf(recordFolder, j) ||
         (!j.folderId.empty() && file == JournalFile(recordFolder, StickKey(j.folderId)));
}

fs::path StagingFile(const fs::path& recordFolder, const std::string& folder) {
  return recordFolder / (Hex(FileCheck(folder)) + ".staging");
}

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

std::string StagingNoteText(const TStagingNote& n) {
  std::string text = std::string(kStagingHeader) + "\nfolder\t" + Escaped(n.folder) + "\npid\t" + n.pid + "\n";
  if (n.id) text += "id\t" + Escaped(*n.id) + "\n";
  if (!n.mark.empty()) text += "export\t" + Escaped(n.mark) + "\n";
  if (n.given) text += "given\t1\n";
  if (!n.stick.empty()) text += "stick\t" + Escaped(n.stick) + "\t" + Escaped(n.within) + "\n";
  if (!n.itself.empty()) text += "itself\t" + Escaped(n.itself) + "\n";
  for (const std::string& name : n.there) text += "there\t" + Escaped(name) + "\n";
  return text;
}

std::optional<TStagingNote> StagingNoteOf(const std::string& bytes) {
  const std::vector<std::string> lines = Lines(bytes);
  if (lines.size() < 3 || lines[0] != kStagingHeader) return std::nullopt;
  const std::vector<std::string> folderLine = Fields(lines[1]), pidLine = Fields(lines[2]);
  if (folderLine.size() != 2 || folderLine[0] != "folder" || pidLine.size() != 2 || pidLine[0] != "pid" ||
      !Number(pidLine[1], 10) || !fs::path(folderLine[1]).is_absolute())
    return std::nullopt;
  TStagingNote n{folderLine[1], pidLine[1], std::nullopt, {}, false, {}, {}, {}, {}};
  size_t i = 3;
  for (const char* key : {"id", "export", "given"}) {
    if (i >= lines.size() || lines[i].rfind(std::string(key) + "\t", 0) != 0) continue;
    const std::vector<std::string> f = Fields(lines[i++]);
    if (f.size() != 2) return std::nullopt;
    if (f[0] == "id") n.id = f[1];
    else if (f[0] == "export") n.mark = f[1];
    else if (f[1] != "1" || !n.id) return std::nullopt;
    else n.given = true;
  }
  // Notes written before the folder's place was kept carry neither line.
  if (i < lines.size() && lines[i].rfind("stick\t", 0) == 0) {
    const std::vector<std::string> f = Fields(lines[i++]);
    if (f.size() != 3 || f[1].empty()) return std::nullopt;
    n.stick = f[1], n.within = f[2];
  }
  if (i < lines.size() && lines[i].rfind("itself\t", 0) == 0) {
    const std::vector<std::string> f = Fields(lines[i++]);
    if (f.size() != 2 || f[1].empty()) return std::nullopt;
    n.itself = f[1];
  }
  for (; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f.size() != 2 || f[0] != "there") return std::nullopt;
    n.there.insert(f[1]);
  }
  return n;
}

// The folder's record; none (nothing known) when it is missing or unreadable.
TFolderRecord ReadRecord(const fs::path& recordFolder, const std::string& folder) {
  TFolderRecord r;
  r.folder = folder;
  const auto bytes = ReadPlainFile(RecordFile(recordFolder, folder));
  if (!bytes) return r;
  const std::vector<std::string> lines = Lines(*bytes);
  TFolderRecord read;
  if (lines.empty() || lines[0] != kRecordHeader || !ReadRecordLines(lines, 1, read) || read.folder != folder)
    return r;
  return read;
}

// What stands at a written file's name.
enum class TKin {
  None,       // nothing (or the folder cannot be reached)
  Ours,       // the file written: those bytes and, where it is known, the same file on the disk
  SameBytes,  // another plain file holding exactly those bytes (copied off and back, renewed)
  Other,      // other bytes, a link, a folder
};

// The disk of `path` hands out its file numbers anew at each mount (FAT and
// exFAT, in the kernel's drivers or through FUSE, which numbers files as it
// is asked for them): a number there is the same file's only within one
// mount, and the same device number may come back at the next one.
bool NumbersFilesAtEachMount(const fs::path& path) {
  struct statfs fsInfo {};
  if (::statfs(path.c_str(), &fsInfo) != 0) return false;
  constexpr unsigned long kFat = 0x4d44, kExFat = 0x2011BAB0, kFuse = 0x65735546;
  const auto type = static_cast<unsigned long>(fsInfo.f_type);
  return type == kFat || type == kExFat || type == kFuse;
}

// A name with its letters in one case, as a disk that ignores case (FAT,
// exFAT, whose table of cases covers these scripts) compares names: Latin,
// Greek, Cyrillic and full-width letters; every other byte as it is.
std::string CaseFolded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n == 1 || i + n > s.size()) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    uint32_t u = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    uint32_t up = u;
    if ((u >= 0xE0 && u <= 0xFE && u != 0xF7) || (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) ||
        (u >= 0x430 && u <= 0x44F))
      up = u - 0x20;
    else if (u >= 0x450 && u <= 0x45F)
      up = u - 0x50;
    else if (u >= 0xFF41 && u <= 0xFF5A)
      up = u - 0x20;
    if (up == u) {
      out.append(s.substr(i, n));
    } else if (up < 0x800) {
      out += static_cast<char>(0xC0 | (up >> 6));
      out += static_cast<char>(0x80 | (up & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (up >> 12));
      out += static_cast<char>(0x80 | ((up >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (up & 0x3F));
    }
    i += n;
  }
  return out;
}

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

// The disk shows it: an entry of the folder with letters in it is reached by
// its name in the other case, which no entry bears.
TNames NamesIn(const fs::path& folder) {
  std::set<std::string> listed;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    listed.insert(it->path().filename().string());
  const bool whole = !ec;
  for (const std::string& name : listed) {
    std::string other = name;
    bool letters = false;
    for (char& c : other)
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        c = static_cast<char>(c ^ 0x20);
        letters = true;
      }
    if (!letters) continue;
    struct stat st {};
    return TNames{!listed.count(other) && ::lstat((folder / other).c_str(), &st) == 0, std::move(listed)};
  }
  TNames names{false, std::move(listed)};
  names.noLetters = whole;
  return names;
}

TKin KinOf(const fs::path& path, const TWrittenFile& f) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return TKin::None;
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != f.size) return TKin::Other;
  const auto bytes = ReadPlainFile(path);
  if (!bytes || bytes->size() != f.size || FileCheck(*bytes) != f.check) return TKin::Other;
  if (!f.stamp) return TKin::Ours;
  const TStamp now = StampOf(path, st);
  // One the folder's note should name and does not is the file written only
  // where the disk itself says so: the same number on the same disk, or the
  // same time of making. Equal times of change on another disk are a copy's
  // too (cp -a), and so is the same number on a disk that numbers its files
  // anew at each mount.
  if (f.unnoted && !(f.stamp->born && now.born) && (f.stamp->dev != now.dev || NumbersFilesAtEachMount(path)))
    return TKin::SameBytes;
  if (SameFile(*f.stamp, now)) return TKin::Ours;
  // A disk that keeps when each file was made tells a copy from the file
  // written for good; one that does not (FAT, exFAT) numbers its files anew
  // at each mount, and there the folder's note vouches for its programs.
  if (f.vouched && !(f.stamp->born && now.born)) return TKin::Ours;
  return TKin::SameBytes;
}


// What stands at a path as a written file's description; nothing when nothing
// stands there. A link or a folder is described by itself, never followed.
std::optional<TWrittenFile> StandingFile(const fs::path& path, const std::string& name) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  TWrittenFile f{name, static_cast<uint64_t>(st.st_size), 0, StampOf(path, st)};
  if (S_ISREG(st.st_mode))
    if (const auto bytes = ReadPlainFile(path)) f.check = FileCheck(*bytes);
  return f;
}

TKin TNames::KinAt(const fs::path& folder, const std::string& name, const TWrittenFile& f) const {
  return Borne(name) ? KinOf(At(folder, name), f) : TKin::None;
}
bool TNames::Stands(const fs::path& folder, const std::string& name) const {
  struct stat st {};
  return Borne(name) && ::lstat(At(folder, name).c_str(), &st) == 0;
}

// Nothing stands at the path, or what stood there when the export began still does.
bool StillAsBefore(const fs::path& path, const std::optional<TWrittenFile>& before) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (!before) return false;
  // The bytes the operator agreed to replace, whichever file holds them now
  // (a stick mounted again numbers it anew; a backup put back).
  return KinOf(path, *before) != TKin::Other;
}

bool ReadOnly(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const bool refused = ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
  return refused || (st.st_mode & 0222) == 0;
}

bool FolderReachable(const fs::path& folder) { return ExportFolderReachable(folder); }

// Where the folder's note is kept: at its name, unless something other than
// a plain file stands there (a folder, a link, which is never followed); then
// at the spare name. Read from the spare name too while nothing stands at its
// name (what was in the way removed since): the note is moved back at the
// next export.
fs::path NotePath(const fs::path& folder, bool toWrite) {
  struct stat st {};
  const fs::path note = folder / kFolderNoteName, spare = folder / kExportFolderSpareNoteName;
  if (::lstat(note.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? note : spare;
  return !toWrite && ::lstat(spare.c_str(), &st) == 0 ? spare : note;
}

// The folder's own note, when it holds one that reads whole.
std::optional<TFolderNote> ReadFolderNote(const fs::path& folder) {
  const auto bytes = ReadPlainFile(NotePath(folder, false));
  return bytes ? FolderNoteOf(*bytes) : std::nullopt;
}

// The folder's id as its note names it, though the rest of the note may not read.
std::optional<std::string> ReadFolderId(const fs::path& folder) {
  const auto bytes = ReadPlainFile(NotePath(folder, false));
  return bytes ? FolderIdOf(NoteLines(*bytes)) : std::nullopt;
}

// The folder is the one of `id`: its note names it, or, where it carries
// no note that reads, the note an export of process `pid` was putting in
// place when it was cut off does (that note's temporary file holds the id).
bool FolderOfId(const fs::path& folder, const std::string& id, const std::string& pid) {
  if (const auto now = ReadFolderId(folder)) return *now == id;
  for (const char* note : {kFolderNoteName, kExportFolderSpareNoteName}) {
    const auto bytes = ReadPlainFile(folder / ("." + std::string(note) + ".tmp" + pid));
    if (bytes && FolderIdOf(NoteLines(*bytes)) == id) return true;
  }
  return false;
}

// The note an export of process `pid` gave the folder (it carried none)
// goes with the export when it stops before its journal, while it is still
// as given: the folder is then as it was before. Unless a temporary file of
// another process stands in the folder: another export (another working
// folder's) may have begun under that note, taken it for the folder's own
// and noted its id to find its temporaries by; taken back, and another id
// given later, its temporaries would stay in the folder for good. The
// folder then keeps the note, as any export into it would have left one.
// Temporaries that stood there before the export (`there`: left by a process
// long gone, or the operator's) tell nothing of the note.
void TakeBackGivenNote(const fs::path& folder, const std::string& id, const std::string& pid,
                       const std::set<std::string>& there) {
  const std::string ours = ".tmp" + pid;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (TemporaryName(name) && !there.count(name) &&
        name.compare(name.rfind(".tmp"), std::string::npos, ours) != 0)
      return;
  }
  const fs::path path = NotePath(folder, false);
  if (const auto bytes = ReadPlainFile(path); bytes && *bytes == FolderNoteText(TFolderNote{id, {}}))
    ::unlink(path.c_str());
}

// The export of a note in the record folder went no further than its
// temporary files: no journal carries its mark (or, for a note without one,
// names a temporary file of its process in its folder).
bool StagedExportCutOff(const fs::path& recordFolder, const TStagingNote& n) {
  const std::string tail = ".tmp" + n.pid;
  std::error_code ec;
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".journal" || NotPlainFile(it->path())) continue;
    const auto bytes = ReadPlainFile(it->path());
    const auto journal = bytes ? JournalOf(*bytes) : std::nullopt;
    if (!journal) continue;
    if (!n.mark.empty()) {
      if (journal->staged == n.mark) return false;
      continue;
    }
    if (journal->folder != n.folder) continue;
    for (const TPlace& p : journal->places)
      if (p.tmp.size() > tail.size() && p.tmp.compare(p.tmp.size() - tail.size(), tail.size(), tail) == 0)
        return false;
  }
  return true;
}

// The file `name` in the folder is a temporary file of an export cut off
// before its journal, as that export's note in the record folder names it.
// One program writes the same temporary names into whichever folder it
// exports to, and the same order may give the same bytes: such a file tells
// nothing of the folder a journal was written for.
bool TemporaryOfACutOffExport(const fs::path& recordFolder, const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".staging" || NotPlainFile(it->path())) continue;
    const auto bytes = ReadPlainFile(it->path());
    const auto note = bytes ? StagingNoteOf(*bytes) : std::nullopt;
    if (!note || note->there.count(name)) continue;
    const std::string tail = ".tmp" + note->pid;
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
    if (note->id && !FolderOfId(folder, *note->id, note->pid)) continue;
    if (StagedExportCutOff(recordFolder, *note)) return true;
  }
  return false;
}

// A temporary file the journal's export wrote stands in its folder. Its name
// carries the writing process's number: no other folder holds it with its
// bytes unless copied from this one, or unless the same process wrote it
// there in an export cut off before its journal.
bool TemporaryOfJournalStands(const fs::path& recordFolder, const TJournal& j) {
  for (const TPlace& p : j.places)
    if (const TKin kin = KinOf(fs::path(j.folder) / p.tmp, p.written);
        (kin == TKin::Ours || kin == TKin::SameBytes) && !TemporaryOfACutOffExport(recordFolder, j.folder, p.tmp))
      return true;
  return false;
}

// Where a folder is, told by what a copy of its files onto another disk does
// not carry over and a reformat keeps: the device its disk is on (a USB
// stick by its maker's numbers and serial, a disk image on a loop device by
// the image file) and the folder's path within that disk. Empty `stick`
// where the device cannot be told so (a disk of the computer, a share, a
// stick without a serial, a folder that cannot be reached).
struct TStickPlace {
  std::string stick, within;
};

std::string FirstLineOf(const fs::path& file) {
  const auto bytes = ReadPlainFile(file);
  if (!bytes) return {};
  return bytes->substr(0, bytes->find('\n'));
}

// A mount table's field, its blanks and such written as "\ooo".
std::string MountField(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

TStickPlace StickPlaceOf(const fs::path& folder) {
  TStickPlace place;
  const std::string path = CanonicalFolder(folder);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return place;
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  // The mount of the folder's disk nearest to it, and the disk's device.
  const auto table = ReadPlainFile("/proc/self/mountinfo");
  if (!table) return place;
  std::string mountedAt, root, source;
  for (const std::string& line : Lines(*table)) {
    std::vector<std::string> f;
    for (size_t at = 0; at < line.size();) {
      const size_t blank = line.find(' ', at);
      f.push_back(line.substr(at, blank == std::string::npos ? blank : blank - at));
      at = blank == std::string::npos ? line.size() : blank + 1;
    }
    const auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || f[2] != device || dash == f.end() || dash + 2 >= f.end()) continue;
    const std::string at = MountField(f[4]);
    const bool under = path == at || at == "/" || path.rfind(at + "/", 0) == 0;
    if (!under || at.size() < mountedAt.size()) continue;
    mountedAt = at, root = MountField(f[3]), source = MountField(*(dash + 2));
  }
  if (mountedAt.empty()) return place;
  std::string sys = "/sys/dev/block/" + device;
  struct stat dev {};
  if (::access(sys.c_str(), F_OK) != 0) {
    if (source.rfind("/dev/", 0) != 0 || ::stat(source.c_str(), &dev) != 0 || !S_ISBLK(dev.st_mode)) return place;
    sys = "/sys/dev/block/" + std::to_string(major(dev.st_rdev)) + ":" + std::to_string(minor(dev.st_rdev));
  }
  std::error_code ec;
  fs::path at = fs::canonical(sys, ec);
  if (ec) return place;
  // A partition is of the disk above it.
  if (fs::exists(at / "partition", ec)) at = at.parent_path();
  if (const std::string image = FirstLineOf(at / "loop" / "backing_file"); !image.empty()) {
    place.stick = "image " + image;
  } else {
    for (fs::path up = at; up.has_relative_path() && up != up.parent_path(); up = up.parent_path()) {
      const std::string serial = FirstLineOf(up / "serial");
      if (serial.empty() || !fs::exists(up / "idVendor", ec)) continue;
      place.stick = "usb " + FirstLineOf(up / "idVendor") + ":" + FirstLineOf(up / "idProduct") + ":" + serial;
      break;
    }
  }
  if (place.stick.empty()) return place;
  const std::string inside = path.size() > mountedAt.size() && mountedAt != "/" ? path.substr(mountedAt.size())
                             : mountedAt == "/"                                ? path
                                                                               : std::string();
  place.within = (root == "/" ? std::string() : root) + inside;
  return place;
}

// The folder as the file it is on a disk that keeps its files' numbers
// (its disk, number and time of making): a folder removed and made anew at
// the path is another. Empty on a disk that numbers its files anew at each
// mount (FAT, exFAT), and where it cannot be reached.
std::string FolderItself(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || NumbersFilesAtEachMount(folder)) return {};
  const TStamp s = StampOf(folder, st);
  char text[96];
  std::snprintf(text, sizeof text, "%" PRIu64 ",%" PRIu64 ",%" PRId64 ".%" PRId64, s.dev, s.ino,
                s.born ? s.bornSec : 0, s.born ? s.bornNsec : 0);
  return text;
}

// The folder kept as `stick`, `within` and `itself` (by a journal or a note
// of an export begun) and the folder at `folder` are one, or on two sticks:
// true, false, or nothing where it cannot be told (either device unknown,
// or another folder of the same stick).
std::optional<bool> SameStickFolder(const std::string& stick, const std::string& within, const std::string& itself,
                                    const fs::path& folder) {
  if (!itself.empty() && FolderItself(folder) == itself) return true;
  if (stick.empty()) return std::nullopt;
  const TStickPlace here = StickPlaceOf(folder);
  if (here.stick.empty()) return std::nullopt;
  if (here.stick != stick) return false;
  if (here.within == within) return true;
  return std::nullopt;
}
std::optional<bool> SameStickFolder(const TJournal& j, const fs::path& folder) {
  return SameStickFolder(j.stick, j.within, j.itself, folder);
}

// The folder at the journal's path is not the one it was written for:
// another stick mounted there, whose note names another folder, or none
// where the folder held one and none of the export's temporaries stand.
// Where the sticks can be told apart, the stick tells: another one is
// another folder whatever its note (a whole copy of the stick), and the
// journal's own folder on its own stick is its folder whatever became of
// its note (cleared by the table's controller, copied off and back without
// it, the stick reformatted).
bool AnotherFolderAtThePath(const fs::path& recordFolder, const TJournal& j) {
  if (const auto same = SameStickFolder(j, j.folder)) return !*same;
  if (j.folderId.empty()) return false;
  const auto id = ReadFolderId(j.folder);
  if (id == j.folderId) return false;
  // A folder whose note was deleted (or its id spoilt) by hand since is the
  // journal's where the export's temporaries stand; the journal writes the
  // note anew.
  if (j.noted) return id.has_value() || !TemporaryOfJournalStands(recordFolder, j);
  // (A note another working folder wrote since the folder's first export
  // names the folder too: its files tell.)
  // The export was the folder's first: it is the folder where one of its
  // files stands (its temporaries are written before the journal).
  const fs::path folder(j.folder);
  for (const TPlace& p : j.places)
    for (const fs::path& file : {folder / p.tmp, folder / p.name})
      if (const TKin kin = KinOf(file, p.written); (kin == TKin::Ours || kin == TKin::SameBytes) &&
                                                   !(file == folder / p.tmp &&
                                                     TemporaryOfACutOffExport(recordFolder, folder, p.tmp)))
        return false;
  return !j.places.empty();
}

// What stands at the name in the folder is a program the folder's note names
// with exactly those bytes (another working folder's or computer's later
// export wrote it): no file the operator changed.
bool NotedAsStanding(const std::optional<TFolderNote>& note, const fs::path& folder, const std::string& name) {
  if (!note) return false;
  const auto standing = StandingFile(folder / name, name);
  if (!standing) return false;
  for (const TSetRecord& s : note->sets)
    for (const TWrittenFile& n : s.files)
      if (n.name == name && n.size == standing->size && n.check == standing->check) return true;
  return false;
}

// The reason in a saver's message (WriteFailureText puts it on the line after the file).
std::string ReasonOf(const std::string& failure) {
  const size_t at = failure.find('\n');
  return at == std::string::npos ? failure : failure.substr(at + 1);
}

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
  std::vector<std::string> notRemoved;  // the earlier files still to be removed when the folder went away
  std::string refusedRemoval;           // the earlier file whose removal the disk refused (error set)
  std::set<std::string> placed;         // the programs found or put in place
  std::vector<std::string> restored;    // earlier programs kept where the earlier set was put back
};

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

// The earlier set put back after the export was cut off (a backup copied
// in): a program it had put in place holds the bytes that stood at its name
// when it began again, its temporary gone. Never so where the journal is
// overtaken: what stands at its names then is the later export's, which
// writes those very bytes where it exports the order's earlier sheets again.
bool EarlierSetPutBack(const TJournal& j, const fs::path& folder, const TNames& names, bool overtaken) {
  if (overtaken) return false;
  return std::any_of(j.places.begin(), j.places.end(), [&](const TPlace& p) {
    const TKin tmpKin = KinOf(folder / p.tmp, p.written), there = names.KinAt(folder, p.name, p.written);
    const TKin earlier = p.before && !p.beforeHis ? names.KinAt(folder, p.name, *p.before) : TKin::None;
    return tmpKin != TKin::Ours && tmpKin != TKin::SameBytes && there != TKin::Ours && there != TKin::SameBytes &&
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
  return false;
}

// Overtaken: none of the journal's programs goes in beside the set of the
// export since, and those it put in place before the cut are taken away.
bool TJournalRun::TakeAwayWhatTheExportSinceOvertook() {
  if (overtaken)
    for (const TPlace& p : j.places) {
      const fs::path tmp = folder / p.tmp;
      if (const TKin k = KinOf(tmp, p.written); (k == TKin::Ours || k == TKin::SameBytes) && !dropTemporary(tmp))
        return false;
      if (names.KinAt(folder, p.name, p.written) == TKin::Ours && !NotedAsStanding(heldNote, folder, p.name) &&
          !takeAway(names.At(folder, p.name)))
        return false;
      run.notPlaced.push_back(p.name + "：" + kProgramOvertakenText);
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

// Each earlier program goes only while it is still the file written; one of
// the same bytes but another file is named as kept, one of other bytes as
// changed.
bool TJournalRun::RemoveEarlierPrograms() {
  for (size_t i = 0; i < j.removals.size(); ++i) {
    const TWrittenFile& f = j.removals[i];
    const fs::path path = names.At(folder, f.name);
    const TKin kin = names.KinAt(folder, f.name, f);
    if (restored) {
      if (kin == TKin::Ours || kin == TKin::SameBytes) run.restored.push_back(f.name);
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
      // it still stands beside the new set.
      if (kin == TKin::SameBytes) (f.unnoted ? run.keptUnnoted : run.kept).push_back(f.name);
      else if (kin == TKin::Other) run.changed.push_back(f.name);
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

// What a journal stopped part-way still has to do, for the operator: the
// programs not in place and the earlier ones not removed yet; empty when none.
std::string StillToDoText(const TJournal& j, const TRun& run) {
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

// The operator's message of a journal carried out (or not) at a start or
// before an export, or (`thisExport`) by the export that wrote it: its
// heading says which export it speaks of.
TExportCompletion CompletionOf(const TJournal& j, const TRun& run, bool thisExport = false) {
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
  if (!run.notPlaced.empty())
    c.message = kExportCompletedExceptText + j.folder + NamesText(run.notPlaced);
  if (!run.kept.empty())
    c.message += (c.message.empty() ? "" : "\n\n") + EarlierProgramsKeptText(j.folder, run.kept);
  if (!run.keptUnnoted.empty())
    c.message += (c.message.empty() ? "" : "\n\n") + EarlierProgramsUnnotedText(j.folder, run.keptUnnoted);
  if (!run.changed.empty())
    c.message += (c.message.empty() ? "" : "\n\n") + EarlierProgramsChangedText(j.folder, run.changed);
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

// Temporary files that an export begun in the folder (and not carried on to
// its journal) may have left: files of that process's temporary-file names
// that were not there when it began (the note names those). Anything else
// stays, whatever its name. Told by name, not by time: the folder's disk may
// keep its own time (a stick's 2-second steps, a share's clock).
// Empty when they are gone (or the note is none of ours to act on); else the
// operator's message naming those that could not be removed, and why.
// Nothing: the folder at the note's path is not the one the export began in
// (another stick there, a whole copy of the stick included; where the device
// cannot be told, one whose own note names another folder): the note is
// kept for when that folder is back.
// `here`: the folder reached at another path than the note's (the stick
// mounted elsewhere since); then, where the stick cannot tell, nothing when
// none of the temporaries stand in it.
std::optional<std::string> RemoveExportTemporaries(const fs::path& staging, const fs::path* here = nullptr) {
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
  const std::vector<std::string> temporaries = TemporariesOf(folder, note->pid);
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
std::string ClearStaging(const fs::path& staging, std::string* workedIn = nullptr) {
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
                                  std::string* workedIn = nullptr) {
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

// ... beside the set an export just put in place: every other set this
// working folder's record (`j`) or the folder's note as the export left it
// (`next`) knows keeps its programs, whatever their names, and what the
// export named already (kept, not in the note, changed) is not named again.
std::vector<std::string> ProgramsNotProvenBeside(const TJournal& j, const TFolderNote& next,
                                                 const TExportSetName& set, const TNames& names,
                                                 const std::set<std::string>& written, const TExportOutcome& outcome) {
  std::vector<const TSetRecord*> others;
  for (const auto* sets : {&j.record.sets, &next.sets})
    for (const TSetRecord& s : *sets)
      if (!names.SameSet(s, set.kind, set.key)) others.push_back(&s);
  std::vector<std::string> named = outcome.kept;
  for (const auto* list : {&outcome.keptUnnoted, &outcome.changed})
    named.insert(named.end(), list->begin(), list->end());
  return ProgramsNotProven(j.folder, set, written, others, named);
}

}  // namespace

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
  // Each record's set with how many of its programs stand as the very file
  // and with their bytes, and which those standing are.
  struct TCandidate {
    TSetRecord set;
    size_t veryHere = 0;
    std::vector<size_t> stand;  // in set.files
  };
  std::vector<TCandidate> candidates;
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
        // Only the disk it was written to shows the very file: on another
        // disk equal times of change are a copy's too, and two sticks written
        // within one of their time steps give their programs the same times;
        // a stick's file number is the same file's only together with its
        // times (a device number comes back at a later mount).
        struct stat st {};
        if (kin == TKin::Ours && f.stamp && ::lstat(path.c_str(), &st) == 0 &&
            f.stamp->dev == static_cast<uint64_t>(st.st_dev) &&
            (!NumbersFilesAtEachMount(path) ||
             (f.stamp->sec == st.st_mtim.tv_sec && f.stamp->nsec == st.st_mtim.tv_nsec)))
          ++veryHere;
        if (kin == TKin::Ours || kin == TKin::SameBytes) stand.push_back(i);
      }
      candidates.push_back({s, veryHere, std::move(stand)});
    }
  }
  // On a stick that numbers its files anew at each mount, a file copied back
  // of the same time of change (copied keeping its times, or written within
  // one of the stick's time steps; the stick refilled) may be handed, at a
  // later mount, the very number the file written had: the record of an
  // earlier export then shows a very file where the later one, which kept
  // that file among its own as unproven, shows none. What the later export
  // carried over from the earlier one tells which came last.
  auto sameStamp = [](const TWrittenFile& a, const TWrittenFile& b) {
    return a.stamp.has_value() == b.stamp.has_value() && (!a.stamp || StampText(*a.stamp) == StampText(*b.stamp));
  };
  auto keepsAllOf = [&](const TCandidate& later, const TCandidate& earlier) {
    if (later.stand.size() <= earlier.stand.size()) return false;
    return std::all_of(earlier.stand.begin(), earlier.stand.end(), [&](size_t ei) {
      const TWrittenFile& e = earlier.set.files[ei];
      return std::any_of(later.stand.begin(), later.stand.end(), [&](size_t li) {
        const TWrittenFile& l = later.set.files[li];
        return names.Same(l.name, e.name) && l.size == e.size && l.check == e.check && sameStamp(l, e);
      });
    });
  };
  std::optional<TSetRecord> sameBytes, very;
  size_t sameBytesStanding = 0, veryStanding = 0, veryWithBytes = 0;
  for (const TCandidate& c : candidates) {
    if (std::any_of(candidates.begin(), candidates.end(),
                    [&](const TCandidate& other) { return &other != &c && keepsAllOf(other, c); }))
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
  std::string exportId;
  TFolderNote next;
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
  // So is a copy this working folder kept and named: its record knows the
  // bytes the copy held, and a file of other bytes there now was edited or
  // put there since.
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
      if (kin == TKin::Other && !neverShownHere && (!exportedSince || writtenSince(f.name) || f.kept) &&
          FolderReachable(folder) &&
          !NotedAsStanding(note, j.folder, f.name)) {
        TWrittenFile c = f;
        c.vouched = c.unnoted = c.kept = false;
        j.changed.push_back(c);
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
  if (outcome.done && !outcome.pending && FolderReachable(folder))
    outcome.notProven = ProgramsNotProvenBeside(j, next, set, names, written, outcome);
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
