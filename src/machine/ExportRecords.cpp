// How an export knows which programs in a folder are an order's, and what it
// does with each file it finds there. Each rule is followed by the functions
// that carry it out (after an arrow; Class::Step for a step of an export's
// placing or a journal's run) and the tests that hold it (suite.name;
// "Disks/" tests run on an exFAT and an ext4 stick image).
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
//   rename). Each kind's text stays as the records on disk hold it, and a
//   later version reads a record as this one wrote it.
//   → RecordText, ReadRecord, KeepEarlierPrograms, TJournalRun::BringTheRecordUpToDate, WriteOwnFile
//     MachineExportRecords.AKillLeavesNoHalfWrittenRecordAfterTheNextStart
//     MachineExportRecords.TheRecordAndTheNoteAreNeverWrittenIntoAFileTheyShare
//     MachineExportProtocol.EachKindIsWrittenAsTheRecordsOnDiskHoldIt
//     MachineExportKeptFiles.ARecordOfThisVersionKnowsItsSetInALaterOne
//   The stamp is read of the file itself, never through a link (lstat and
//   statx with AT_SYMLINK_NOFOLLOW): its disk is st_dev, its file number
//   st_ino, its time of change st_mtim (when its bytes were last written,
//   not st_ctim), its time of making stx_btime, kept only where statx sets
//   STATX_BTIME in stx_mask for the same stx_ino and device as lstat gave.
//   A disk numbers its files anew at each mount where statfs gives its
//   f_type as MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC or FUSE_SUPER_MAGIC:
//   there st_ino is the same file's only within one mount, and st_dev may
//   come back at the next. (Rule 3 below tells the very file by the stamp.)
//   → StampOf, SameFile, NumbersFilesAtEachMount
// - The folder's note (".vetrix-exports" in the export folder itself, at
//   ".vetrix-exports-2" while a folder or link stands at that name): the
//   folder's id, drawn at its first export, and per set the export that wrote
//   it and each program's name, size and check value. It goes wherever the
//   folder goes; the record is kept under the folder's id, not its path.
//   → NotePath, FolderNoteText, ReadFolderNote, WriteFolderNote, TExportPlacing::KnowTheFolder
//     Disks/MachineExportSticks.AnOrdersProgramsAreKnownWhereverTheStickGoes
//     MachineExportRecords.AFolderAtTheNotesNameHoldsUpNoExport
// - The journal ("<check>.journal", under the folder's id and, where the
//   stick can be told, the stick: a whole copy of a stick carries the same
//   id, and each stick's cut-off export waits for its own): written before
//   the first program is put in place: each program's temporary name, name,
//   what was written and what stood at the name when the export began; each
//   earlier program to remove; the programs found changed; the record and
//   the note as they will be; the stick the folder is on (device and path
//   within it) or, on a fixed disk, the folder itself. A later version
//   carries it out as this one wrote it.
//   → JournalText, JournalFileOf, TExportPlacing::NameWhatTheSetWrites, TExportPlacing::WriteTheJournal
//   → TJournalRun::RemoveTheJournal
//     MachineExportRecords.AnExportKilledAtAnyStepLeavesOneWholeSetAfterTheNextStart
//     MachineExportSticksJournals.AnExportIntoTheStickLeavesTheJournalOfItsWholeCopyWaiting
//     MachineExportKeptFiles.AJournalOfThisVersionIsCarriedOutByALaterOne
// A journal kept under the folder's id alone (as the version before kept
// it) is carried out all the same.
//   → JournalNamedRight
//     MachineExportSticksJournals.AJournalKeptUnderItsFoldersIdAloneIsCompletedAfterAnUpdate
// - The staging note ("<check>.staging"): written before the first temporary
//   file: the folder, the process, the folder's id, the export's mark (its
//   journal carries it), the stick the folder is on (as the journal keeps
//   it) and the files of temporary names already there. A folder the export
//   makes is noted by its stick once made, before the first temporary file.
//   Every export, of every format, takes its note away as it ends, done or
//   stopped.
//   → BeginExportInto, StagingNoteText, WriteStagingNote, GiveExportFolderItsNote
//     MachineExportRecords.TemporariesOfAnExportKilledBeforeItsJournalGoWhateverTheFolderDisksClock
//     MachineExportSticksJournalsFound.AnExportLeavesNoTemporaryOfOneKilledOnASpareCopiedWholeUnnamed
//     MachineExportRecords.AFileNamedLikeATemporaryThereBeforeTheExportStays
//     MachineExportProtocol.EveryExportEndsTheNoteThatItBegan
// A folder without a note gets one (its id) before the export's first
// temporary file, so that what an export cut off leaves is told from what
// another stick at the path holds where the stick cannot be told by its
// device; the note goes again with an export that
// stops before its journal, unless another process's temporary file stands
// there (an export begun under that note). Until the note is in place, the
// note's own temporary file names the folder's id.
//   → GiveExportFolderItsNote, TakeBackGivenNote
//     MachineExportRecords.AnExportStoppedInAFolderWithoutItsNoteLeavesItWithoutOne
//     MachineExportProtocol.EveryExportEndsTheNoteThatItBegan
//     MachineExportSticksNumberedAnew.AnotherOrderExportedUnderANewNoteLeavesNoEarlierProgramUnnamed
//     SimulatedDay.ExportFolders
// Records and journals are text anyone can edit: no name in them leads out
// of the folder, and one that is a link, a pipe or a folder is named, never
// followed.
//   → NameInFolder, JournalNamedRight, NotPlainFile, ReadPlainFile
//     MachineExportRecords.NoNameInARecordOrJournalLeadsOutsideTheFolder
//     MachineExportRecords.ARecordOrJournalThatIsALinkOrAPipeIsNamedNotFollowed
//
// HOW A FILE IS KNOWN AS AN EARLIER PROGRAM OF THE ORDER
// What stands at a name is told against what was written there by KinOf,
// which asks rules 2, 8, 5, 3 and 4 in that order, the first that answers
// deciding: other bytes (2); known by bytes alone (8); unnoted and not
// proven by the disk (5); the very file (3); vouched for by the note (4);
// else a copy of the same bytes.
//   → KinOf
// 1. Name and set: only a name the record lists for this set (kind and the
//    name exported under) can be one; other sets' programs and every other
//    file are never touched.
//    → TExportPlacing::FindTheEarlierSet, TExportPlacing::TakeOverTheEarlierSet
//     MachineExportRecords.AnExportRemovesOnlyWhatItsSetWroteThereBefore
//     MachineExportRecords.TwoKindsInOneFolderKeepEachOthersPrograms
// 2. Size and check value: what stands at the name is a plain file holding
//    exactly the bytes written; other bytes, a link or a folder is the
//    operator's.
//    → HoldsTheBytesWritten
//     MachineExportRecords.AProgramChangedSinceItWasWrittenStays
// 3. The very file: of those bytes, it is the file written where the disk
//    shows it (same disk and file number and time of making; on another disk,
//    the same time of change and of making). Another file of those bytes (copied
//    off and back, renewed by a sync tool, given the removed file's number)
//    is a copy.
//    → SameFile, StampOf
//     MachineExportRecords.ProgramsRenewedWithTheSameBytesAreRemovedOrNamed
//     MachineExportRecords.ACopyThatGetsTheRemovedProgramsFileNumberStaysAndIsNamed
//     MachineExportRecords.CopiesKeepingTheTimesOnAnotherDiskAtTheFoldersPathStayAndAreNamed
// 4. The note vouches: on a stick that numbers its files anew at each mount
//    and keeps no time of making, a file of the written bytes is the file
//    written where the note names it, with those bytes, under the export
//    the record knows.
//    → VouchedByTheNote, TExportPlacing::vouched
//     MachineExportSticksJournals.ALargerSetCutOffBesideTheOldSetPutBackGivesNoFalseReason
// 5. Unnoted: a program the note should name and does not (cut short,
//    edited, gone) is the file written only where the disk itself proves it,
//    never by a file number on a stick that numbers anew.
//    → UnnotedAndNotProvenByTheDisk, TExportPlacing::unnoted
//     MachineExportSticksNumberedAnew.AnUnnotedProgramHandedItsOldNumberAgainStaysAndIsNamed
//     MachineExportSticksNumberedAnew.AnotherOrderExportedUnderANewNoteLeavesNoEarlierProgramUnnamed
//    So too, on such a stick, a program of the record's set that stands
//    where the note names a later export of the set (another working folder's)
//    that does not name it: that export removed what its note named, so this
//    one came back since, or no note named it then (the note gone, then
//    given again under its old id by a journal completed late).
//    → TExportPlacing::unnoted
//     MachineExportSticksJournals.AFullDiskAfterTheNoteWentGivesNoFalseReason
// 6. Another export in the note: where the note names a later export of the
//    set than the record knows (another working folder or computer, a copy
//    of the stick), a file holding exactly the bytes the note names at one of
//    its names is an earlier program of the set as well.
//    → TExportPlacing::ForeignNoted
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
//    → TExportPlacing::FindTheSetNoRecordOfTheFolderKnows, SetStandingIn, VeryFileOnTheDiskWrittenTo
//    → KeepsAllOf, TExportPlacing::TakeOverTheEarlierSet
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
//    → SetStandingIn
//     MachineExportStickCopies.TheCopysEarlierProgramsAreNamedAfterItsNoteWent
//     MachineExportStickCopies.AStickAndItsCopyExportedIntoInTurnLeaveNothingUnnamed
//    So is a program of the set another record knows that stands here with
//    its bytes: which of two records that know as many comes first is their
//    randomly drawn names' order, and the one not taken left its programs
//    (Bottero's outlines, of no order's pattern) unnamed.
//     MachineExportRecords.TheSetFoundByWhatStandsTakesTheProgramsOfEveryRecordThatKnowsThem
//    Only a working folder's own records make a program its own: one an
//    export of it was to write, killed before its journal, is not (the
//    other working folder may have written those names and bytes).
//    → SetStandingIn
//     MachineExportSticksTwoWorkingFolders.AnExportKilledBeforeItsJournalMakesNoProgramItsWorkingFoldersOwn
// 8. A record of an earlier version of the program (no note, no stamps)
//    knows its programs by name, size and check value alone.
//    → KnownByItsBytesAlone, FileOf, TExportPlacing::ReadTheRecord
//     MachineExportRecords.ARecordOfAnEarlierVersionKnowsItsProgramsByTheirBytes
//
// WHAT HAPPENS TO EACH FILE FOUND
// - At a name the new set writes: replaced whole (temporary, then rename);
//   a link there stops the export before anything changes; a disk too full
//   leaves the earlier set as it was and says what is on it.
//   → TExportPlacing::TakeTheStagedFiles, TJournalRun::PutProgramsInPlace
//     MachineExportNames.ALinkAtAProgramsNameIsNeitherWrittenThroughNorReplaced
//     MachineExportSet.AFullDiskAtTheThirdFileLeavesTheEarlierSetAsItWas
//     MachineExportSticks.ANearlyFullStickNamesWhatIsReallyOnIt
// - An earlier program proven the file written (rules 1-4, 6, 8) that the new
//   set does not write: removed, and named (the first 20). A read-only one
//   stops the export before anything changes.
//   → TExportPlacing::TakeOverTheEarlierSet, TJournalRun::RemoveEarlierPrograms, EarlierFilesRemovedText
//     MachineExportRecords.AnExportRemovesOnlyWhatItsSetWroteThereBefore
//     MachineExportRecords.TheMessageNamesTheFirstTwentyRemovedFiles
// - Of the written bytes but not proven the file: kept, and named as kept
//   ("...不是输出时写的那个文件...") or as not in the note ("...说明文件
//   .vetrix-exports 没有记着..."), again at every export while it stands.
//   → TJournalRun::RemoveEarlierPrograms, EarlierProgramsKeptText, EarlierProgramsUnnotedText
//     MachineExportRecords.ProgramsRenewedWithTheSameBytesAreRemovedOrNamed
//     MachineExportSticksNumberedAnew.AnUnnotedProgramHandedItsOldNumberAgainStaysAndIsNamed
// - Of other bytes (edited, replaced): the operator's; kept, named as
//   changed (by the run that ends the journal), and it leaves the record; a
//   plain file there is named again at every later export of the set while
//   it stands, as one of the set's pattern nothing knows (below).
//   Not named where another working folder's later export wrote or kept it,
//   nor once it is gone; put back with exactly the bytes written, it is an
//   earlier program again.
//   → TExportPlacing::TakeOverTheEarlierSet, TJournalRun::NameWhatWasFoundChanged
//   → TJournalRun::ChangedPutBackIsEarlierAgain
//     MachineExportRecords.AProgramChangedSinceItWasWrittenStays
//     MachineExportRecords.AnotherWorkingFoldersLaterProgramIsNotToldAsChanged
//     MachineExportRecords.AProgramTheOtherWorkingFolderKeptAsACopyIsNotToldAsChanged
//     MachineExportRecords.AProgramTheOtherWorkingFolderWroteAndTheOperatorEditedIsToldAsChanged
//     MachineExportRecords.TheStartDoesNotTellAsChangedWhatTheOtherWorkingFolderWroteWhileTheJournalWaited
//     MachineExportSticksJournals.AnExportCutOffAfterItsJournalNamesTheProgramItFoundChangedOnce
//     MachineExportRecords.TheStartNamesTheEarlierProgramAKilledExportFoundChanged
// - A name the new set writes leaves every other set's record, and so does a
//   program gone from the folder.
//   → TExportPlacing::NoteTheNewSet
//     MachineExportRecords.ProgramsGoneFromTheFolderLeaveTheRecordAtTheNextExport
// - Temporary files: those of this working folder's exports (its staging
//   note or journal names the process) go; any other file of a temporary
//   name stays, and is named.
//   → ClearStaging, UnprovenTemporaries
//     MachineExportRecords.TemporariesOfAnExportKilledBeforeItsJournalWaitForTheirFolderToComeBack
//     MachineExportRecords.TemporariesNothingHereAccountsForStayAndAreNamed
//   An export makes each program's temporary file itself, where nothing
//   stands at its name: one standing there (another working folder's or
//   computer's export waiting for its journal, of this process or of one
//   gone here) is neither written over nor removed, and the program goes
//   under a free name of the same process (".<name>.<mark>.<n>.tmp<process id>"),
//   which its journal names and its process tells as this export's.
//   → OpenFreeTemp
//     MachineExportSticksTwoWorkingFolders.AnExportWritesNoTemporaryOverAnotherWorkingFoldersWaitingOne
//     MachineExportRecords.AnExportLeavesTheTemporariesAnotherProcesssJournalWaitsOnAsTheyAre
//     MachineExportRecords.AnExportStoppedInAFolderWithoutItsNoteLeavesItWithoutOne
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
//   its set has no pattern. An export whose folder goes away before its set
//   is in place names those it found before it changed anything.
//   → ProgramsNotProvenBeside, ProgramsNotProven, OfProgramNames
//     MachineExportRecords.TheOtherWorkingFoldersProgramsLeftWhenTheNoteWentAreNamedAtEveryExport
//     MachineExportRecords.AnExportWhoseFolderGoesAwayNamesTheProgramsOfItsPatternNoRecordKnows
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
//   → NamesIn, CaseFolded
//     Disks/MachineExportSticksLetterCase.AnOrderTypedInAnotherCaseLeavesExactlyItsNewSet
//     MachineExportSticksNumberedAnew.TheFolderTypedInAnotherCaseKeepsTheNewPrograms
// An earlier program the record and the folder's note name in two cases is
// one program: removed, or named, once. What stands at a name is read at the
// entry the folder lists in whatever case; a name no entry bears holds
// nothing, though the system may still lead it, for a while, to a file
// removed under the other case. In a folder where no entry bears a letter
// (cleared at the table), the disk cannot show how it takes case: there a
// name the listing lacks holds nothing.
//   → NamesIn, TNames::KinAt, TNames::Stands
//     MachineExportSticksLetterCaseFound.AnEarlierProgramOfAnOrderInTwoCasesIsNotToldAsACopy
//     MachineExportSticksLetterCaseFound.ANameNoEntryBearsIsNotReadAsTheFileRemovedUnderTheOtherCase
//
// STICKS AND COPIES
// - The folder is known by its note's id wherever it is mounted, and one
//   folder reached by a second path is the same folder.
//   → TExportPlacing::KnowTheFolder, CanonicalFolder
//     Disks/MachineExportSticks.AnOrdersProgramsAreKnownWhereverTheStickGoes
//     MachineExportRecords.AFolderReachedByASecondMountPathIsTheSameFolder
// - A journal is carried out on its own stick only (the device and the path
//   on it), whatever note the folder carries: a whole copy of the stick is
//   another folder, and the stick whose note was cleared, copied off and
//   back or reformatted is still its own. Another stick at the path takes
//   its own exports meanwhile.
//   → TJournalRun::FolderStandsAtItsPath, AnotherFolderAtThePath, JournalOfFolderHere, SameStickFolder
//     MachineExportStickCopies.ASpareCopiedWholeTakesNoExportCutOffOnTheOtherStick
//     MachineExportSticksJournals.AJournalEndsOnItsStickWhoseFolderLostItsNote
//     Disks/MachineExportStickSwaps.TheOtherStickAtThePathTakesItsExportsWhileOneWaits
//     Disks/MachineExportStickSwaps.AnOtherStickWithoutTheFolderTakesItsExportWhileOneWaits
//   Where the stick cannot be told by its device, the journal's temporaries
//   standing tell its folder, but not those of the same names and bytes that
//   an export of the same process cut off before its journal left in another
//   folder at the path.
//   → TemporaryOfJournalStands, JournalOfFolderHere
//     MachineExportRecords.AWaitingExportIsNotCarriedOutInAnotherFolderHoldingTemporariesOfItsNamesAndBytes
// - The temporaries of an export cut off before its journal go from their
//   own stick only, whatever note its folder carries by then (deleted, or
//   given anew by another export), and with them their staging note.
//   → RemoveExportTemporaries, ClearStaging
//     MachineExportSticksJournals.AnExportLeavesNoTemporaryOfOneCutOffBeforeItsJournalWhereTheNoteWent
//     MachineExportSticksJournalsFound.TheNoteOfAnExportCutOffBeforeItsJournalGoesWithItsTemporaries
//   Only those the export made go: their names carry its mark
//   (".<name>.<mark>.tmp<process id>"). Another export's of the same process
//   number (another working folder's, another computer's), its journal
//   waiting on them, stay as they are.
//   → TemporaryOfTheExport, BegunExportMark, OpenFreeTemp
//     MachineExportSticksTwoWorkingFolders.AStartRemovesNoTemporaryOfTheOtherWorkingFoldersWaitingJournal
//     SimulatedDay.ExportFolders
//
// EXPORTS CUT OFF (killed, pulled, the folder away)
// - A journal is completed at the next start or before the next export into
//   its folder, each step only where its ground still holds; what cannot be
//   done is named, and the journal waits while its folder is away.
//   → CompleteInterruptedExports, CompleteJournalsOfFolder, CompleteJournal, RunJournal, StillToDoText
//     MachineExportRecords.TheNextExportIntoTheFolderCompletesAnInterruptedOne
//     Disks/MachineExportSticks.AnExportCutOffAtAnyStepEndsWithTheNewSetWhenTheStickIsBack
//     MachineExportRecords.AFolderAwayDuringTheRemovalsKeepsWhatIsStillToRemove
//   An export whose folder goes away while it looks at the earlier set gives
//   up before anything changes: what it looked at after that seemed gone.
//   Gone while it removes, the removal at hand meets it, whatever the file.
//   → TExportPlacing::WriteTheJournal, TJournalRun::RemoveEarlierPrograms, TJournalRun::awayAt
//     MachineExportRecords.AFolderPulledWhileAnEarlierProgramNotProvenOursIsLookedAtKeepsWhatIsStillToRemove
//     MachineExportSticks.APullWhereNothingWasToBeRemovedListsNoEmptyHeading
//     MachineExportRecords.AKilledExportAndWhatTheOperatorDidThenLeaveHisFilesAndNameWhatIsNotInPlace
//   A message says which export it speaks of: the export whose own folder
//   goes away while it puts its programs in place says that this export is
//   not completed; a start or a later export completing it speaks of the
//   export cut off before.
//   → CompletionOf, TExportPlacing::CarryOutTheJournal
//     MachineExportRecords.AnExportWhoseFolderGoesAwayTellsItIsThisExportNotAnEarlierOne
// - A journal completed late writes its set into the note as the folder
//   holds it then: the sets other exports put there meanwhile stay known.
//   → TJournalRun::NoteNamesTheNewSet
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
//   → Overtaken, TJournalRun::LookAtTheFolder, TJournalRun::TakeAwayWhatTheExportSinceOvertook
//   → EarlierSetPutBack, TJournalRun::RemoveEarlierPrograms, TJournalRun::NameWhatWasFoundChanged
//     MachineExportSticksTwoWorkingFolders.TheSameSheetsExportedAfterACutElsewhereAreNoEarlierSetPutBack
//     MachineExportRecords.AnOutlineEditedWhileTheRemovalOfAnOvertakenExportWaitedIsNamedAtItsEnd
//     MachineExportSticksTwoWorkingFolders.AnExportCutOffElsewhereLeavesNothingUnnamedNorItsProgramsBesideTheLaterSet
//     MachineExportSticksTwoWorkingFolders.APulledExportElsewhereLeavesNothingUnnamedNorItsProgramsBesideTheLaterSet
//     MachineExportSticksTwoWorkingFolders.ALateJournalRemovesNoProgramOfTheExportThatOvertookIt
//     SimulatedDay.ExportFolders
//   On a stick the note may name such a program in the other letter case.
//   → NotedAsStanding
//     MachineExportLateJournals.AJournalCompletedLateRemovesNoProgramTheLaterNoteNamesInAnotherCase
//   Only what the note names as standing at a name is left to the export
//   since: anything else standing where the journal was to remove an earlier
//   program, or where it found one changed, that export may not have known
//   (the note gone before it; Bottero's outlines, of no order's pattern),
//   and the journal names it as kept or changed, as any journal does. Other
//   bytes there in another file than the one written are not told as his:
//   the export since, or the working folder's earlier one, may have written
//   them as well as the operator, and it is named as a file this program
//   cannot prove it wrote.
//   → TheExportSincesOwn, NotedAsStanding, MayBeTheExportSincesProgram
//     MachineExportRecords.AJournalCompletedAfterTheOtherWorkingFoldersExportNamesWhatThatExportLeft
//   A program of its own bytes it put in place before the cut that it
//   cannot show the very file (a stick numbers its files anew at each
//   mount), and that the note does not name, stays: it is named as a file
//   this program cannot prove it wrote, to be checked before cutting, never
//   as kept away from the later set.
//   → StandsUnprovenBesideTheExportSince
//     MachineExportSticksTwoWorkingFolders.AnOvertakenJournalNamesTheProgramsItLeavesStandingAsNotProven
//     SimulatedDay.ExportFolders
//   Stopped where the disk refuses to take a file away, it names no program
//   as to be put in place or as in place: what it still has to take away or
//   remove (the refused file among them) is named as still to remove
//   (OvertakenStillToDoText).
//   → OvertakenStillToDoText, TJournalRun::takeAway
//     MachineExportRecords.AnOvertakenJournalThatCannotTakeAFileAwayNamesItAsStillToRemove
//     SimulatedDay.ExportFolders
//   Where the note went before the journal is completed, nothing tells it
//   that another export went in since: a program that export wrote at one of
//   its names reads as a file saved there after the cut. It keeps it, puts
//   in place what it can, and names which names hold its programs, so that
//   a set of two exports is not left unnamed.
//     MachineExportRecords.AJournalCompletedBesideAFileItDidNotWriteNamesTheProgramsItPutInPlace
//   Files it did not write at two or more of its names, none of them there
//   when its export began, are a set written since, whoever wrote it (one
//   such file alone may be his save): none of its programs goes in beside
//   them, and it writes no note naming them as its own. Those files are
//   named as files this program cannot prove it wrote, its own programs as
//   not put beside them; never as files saved after the cut.
//   → AnotherSetAtItsNames, TJournalRun::LookAtTheFolder, StandsUnprovenBesideTheExportSince
//     MachineExportLateJournals.AJournalCompletedAfterAnotherExportAndTheNoteWentPutsNothingBesideItsSet
//     SimulatedDay.ExportFoldersNamedAfterTheOrder
// - The earlier set put back (a backup copied in) after a cut: it stays
//   whole, no new program stays beside it, and the reason is said only of
//   names that held a program before. A temporary of other bytes at the
//   name of the journal's own is another export's, not gone, and no sign of it.
//   → EarlierSetPutBack, TJournalRun::KeepTheEarlierSetPutBack
//     MachineExportSticksTwoWorkingFolders.AnotherExportsTemporaryAtTheNameOfOneCutOffIsNoEarlierSetPutBack
//     Disks/MachineExportSticks.TheOldSetPutBackAfterAKillGivesTheNewSetWhole
//     MachineExportSticksJournals.ALargerSetCutOffBesideTheOldSetPutBackGivesNoFalseReason
//     MachineExportSticksJournals.AnEarlierSetPutBackIsTheOrdersAtItsNextExport
//   An earlier program the journal was to remove that holds other bytes now
//   (edited while the removal waited) is no part of the set put back: it
//   stays as his and is named as changed.
//   → TJournalRun::KeepWhatWasPutBack
//     MachineExportRecords.AnEarlierProgramEditedWhileTheRemovalWaitedIsNamedWhereItsSetIsTakenAsPutBack
//     SimulatedDay.ExportFolders
//   Of the set put back, the folder's note then names only what it named
//   when the cut export began, or what the record knew there under that
//   note (rules 1-4, 6, 8); what neither vouched for (a file standing since
//   the note went, found by its bytes under rule 7 or known by no record)
//   is left out of it, and the record keeps it as not in the note (rule 5):
//   it stays, and is named so at every export while it stands.
//   → TExportPlacing::VouchForWhatStandsAtTheNewNames, TJournalRun::KnowTheEarlierSetPutBack
//     MachineExportStickCopies.AProgramStandingSinceTheNoteWentStaysAfterACopyAndACut
//     MachineExportStickCopies.WhatStoodAtANameOfTheCutExportSinceTheNoteWentStays
//   What stood at a name the cut export writes where neither the note nor
//   the record (of the folder's id, or found by its bytes) knew those bytes
//   at that name was no program of the set: the operator's file (one an
//   export left out as changed, or saved there). His bytes back at the name
//   are no earlier set put back: the file stays as his, told as kept at its
//   name, and the cut export's set is completed around it.
//   → TExportPlacing::VouchForWhatStandsAtTheNewNames, TJournalRun::KeepTheEarlierSetPutBack
//     MachineExportRecords.TheOperatorsFileAtAProgramsNameIsNoEarlierProgramPutBackAfterACut
// - The folder's note deleted while a journal waits: the journal ends, and
//   the next export leaves exactly its own set.
//   → JournalOfFolderHere, AnotherFolderAtThePath, TemporaryOfJournalStands, TJournalRun::NoteNamesTheNewSet
//     MachineExportRecords.AJournalWaitingWhenTheFoldersNoteIsDeletedLeavesNothingBesideTheNextSet
//     MachineExportSticksJournals.AJournalWhoseFoldersNoteWasDeletedIsCompletedThere
//     MachineExportSticksLetterCaseFound.AJournalWaitingWhenTheNoteWentRemovesAnOrderTypedInAnotherCase
//
// The journal's run and its completion are in ExportJournal.cpp, an
// export's placing in ExportPlacing.cpp.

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
std::optional<std::string> ReadPlainFile(const fs::path& path, struct stat* info) {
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

// What stands at the path (`st`, not followed) is a plain file holding
// exactly the bytes written; other bytes, a link or a folder is the operator's.
bool HoldsTheBytesWritten(const fs::path& path, const struct stat& st, const TWrittenFile& f) {
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != f.size) return false;
  const auto bytes = ReadPlainFile(path);
  return bytes && bytes->size() == f.size && FileCheck(*bytes) == f.check;
}

// A record of an earlier version keeps no stamp: its programs are known by
// name, size and check value alone.
bool KnownByItsBytesAlone(const TWrittenFile& f) { return !f.stamp; }

// One the folder's note should name and does not is the file written only
// where the disk itself says so: the same number on the same disk, or the
// same time of making. Equal times of change on another disk are a copy's
// too (cp -a), and so is the same number on a disk that numbers its files
// anew at each mount.
bool UnnotedAndNotProvenByTheDisk(const fs::path& path, const TWrittenFile& f, const TStamp& now) {
  return f.unnoted && !(f.stamp->born && now.born) && (f.stamp->dev != now.dev || NumbersFilesAtEachMount(path));
}

// A disk that keeps when each file was made tells a copy from the file
// written for good; one that does not (FAT, exFAT) numbers its files anew
// at each mount, and there the folder's note vouches for its programs.
bool VouchedByTheNote(const TWrittenFile& f, const TStamp& now) { return f.vouched && !(f.stamp->born && now.born); }

TKin KinOf(const fs::path& path, const TWrittenFile& f) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return TKin::None;
  if (!HoldsTheBytesWritten(path, st, f)) return TKin::Other;
  if (KnownByItsBytesAlone(f)) return TKin::Ours;
  const TStamp now = StampOf(path, st);
  if (UnnotedAndNotProvenByTheDisk(path, f, now)) return TKin::SameBytes;
  if (SameFile(*f.stamp, now)) return TKin::Ours;
  if (VouchedByTheNote(f, now)) return TKin::Ours;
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
// export wrote it): no file the operator changed. On a disk that ignores
// letter case the note may name it in the other case (that export's order
// typed so).
bool NotedAsStanding(const std::optional<TFolderNote>& note, const fs::path& folder, const std::string& name) {
  if (!note) return false;
  const auto standing = StandingFile(folder / name, name);
  if (!standing) return false;
  const TNames names = NamesIn(folder);
  for (const TSetRecord& s : note->sets)
    for (const TWrittenFile& n : s.files)
      if (names.Same(n.name, name) && n.size == standing->size && n.check == standing->check) return true;
  return false;
}

}  // namespace export_records
}  // namespace vetrix
