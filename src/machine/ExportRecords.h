#pragma once
// What the machine exports wrote into which folder. The record is kept in the
// working folder, never beside the programs, where a table could take a list
// for a program. An export of a set into a folder that holds the same set's
// earlier files removes only those the record names, that still hold what was
// written and that the new set does not write: every other file stays,
// whatever its name. A set is one export kind and the name it is exported
// under (the order, or the chosen file name; nothing where the folder itself
// is the set).
//
// The files of an export are put in place through a journal kept beside the
// records, written before the first file is put in place and removed after
// the record is brought up to date: a program killed part-way has its set
// completed at the next start or before the next export into that folder, so
// a table never finds the new files of a set beside the old ones.
//
// How a file in the folder is known as a program of an order, and what an
// export does with each file it finds there, is stated rule by rule at the
// top of ExportRecords.cpp, each rule with the tests that hold it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vetrix {

class TFileSet;

// The export folder's own note of the sets in it (which export wrote which
// programs, and the folder's id), kept beside the programs so that it goes
// wherever the folder goes; no table reads it.
inline constexpr const char* kExportFolderNoteName = ".vetrix-exports";
// Where a folder or a link stands at the note's name (made by hand; it is
// left as it is, a link never followed), the note is kept at this name
// instead, so that exports into the folder go on knowing their programs
// wherever it goes.
inline constexpr const char* kExportFolderSpareNoteName = ".vetrix-exports-2";

// The folder can be reached now: it is there and its disk answers.
bool ExportFolderReachable(const std::filesystem::path& folder);

// The folder of the records in a working folder.
std::filesystem::path MachineExportRecordFolder(const std::filesystem::path& workFolder);

// One set of programs in a folder.
struct TExportSetName {
  std::string kind;  // the export kind ("IVACO", "CATCH", ...)
  std::string key;   // the name exported under; empty: the folder's set
  // The names the set's programs take, as the text between their numbers
  // (a number: digits, with a decimal part or not): {"A-", ".gla"} is
  // "A-001.gla", "A-002.gla", ... Empty: the set's names follow no pattern
  // of its own (outlines numbered by a running counter).
  std::vector<std::string> programNames;
  // How many digits a number there has at least, led by zeros up to that
  // ("001": 3); longer, it leads with no zero.
  int numberWidth = 1;
};

// How putting a set in place ended.
struct TExportOutcome {
  bool done = false;
  std::string error;                 // the operator's message when not done
  // Not done, but the set is on its way: its journal is written and it will be
  // completed at the next start or export into the folder.
  bool pending = false;
  std::vector<std::string> removed;  // names of the earlier files removed, sorted
  // Done, with something the operator must know besides: the programs are in
  // place, the record of them is not written yet, or the earlier ones are not
  // all removed yet (the folder went away).
  std::string note;
  // Earlier programs of the set that hold what was written but are other
  // files now (copied off and back, renewed by a sync tool, written by another
  // working folder): they stay, and the operator is told (EarlierProgramsKeptText).
  std::vector<std::string> kept;
  // Earlier programs of the same bytes that the folder's note should vouch
  // for and does not (cut short, edited by hand, gone): they stay, and the
  // operator is told (EarlierProgramsUnnotedText).
  std::vector<std::string> keptUnnoted;
  // Earlier programs of the set whose name now holds other bytes than were
  // written (edited, replaced, a link or a folder put there): the operator's,
  // they stay and he is told so once (EarlierProgramsChangedText), by the
  // export that carries its journal to the end, else by the journal's
  // completion; a plain file there is named at every later export while it
  // stands (notProven).
  std::vector<std::string> changed;
  // Temporary files in the folder, of the names this program gives them,
  // that nothing of this working folder accounts for (written on a copy of
  // the stick, by another computer or working folder): they stay, and the
  // operator is told (UnprovenTemporariesText).
  std::vector<std::string> unprovenTemporaries;
  // Files at names of the set's own pattern (TExportSetName::programNames)
  // beside the new set that neither the records of this working folder nor
  // the folder's note know (written by another computer or working folder,
  // left by an export cut off there, brought back on a copy of the stick,
  // edited at the table): any may be a program of the set, which this
  // program cannot prove it wrote. They stay, and the operator is told at
  // every export of the set while they stand (ProgramsNotProvenText), also
  // by one whose folder went away before its set was in place (as they stood
  // when it began). So is a copy this working folder kept that holds other
  // bytes once another working folder exported the set: its export may have
  // written them.
  std::vector<std::string> notProven;
};

// How completing an interrupted export ended.
struct TExportCompletion {
  // Nothing is left to do (the operator may still be told what is not in place).
  bool finished = false;
  std::string message;  // for the operator; empty when all went as written
};

// Before an export into `folder`: completes the export into it that was
// interrupted, if there is one, removes the temporary files an export that
// never reached its journal left there, and notes that an export begins (so
// that its temporary files are found if it is cut off before its journal).
// Not finished: the export does not begin.
TExportCompletion BeginExportInto(const std::filesystem::path& recordFolder, const std::filesystem::path& folder);
// After the folder of an export begun is made, before its first temporary
// file: a folder that carries no note of its own gets one (its id) now, so
// that the files an export cut off leaves are told from those of an export
// into another folder at the same path (another stick). Empty, or the
// operator's message (the export does not go on).
std::string GiveExportFolderItsNote(const std::filesystem::path& recordFolder, const std::filesystem::path& folder);
// The mark of this process's export begun into `folder`, which the names of
// its temporary files carry (empty: none begun).
std::string BegunExportMark(const std::filesystem::path& recordFolder, const std::filesystem::path& folder);
// After an export into `folder` that stopped before its set was put in place
// (refused, or its programs not formed), its temporary files gone: the note
// that it began goes too, when it is this process's. `nothingWritten`: it
// stopped before it wrote anything into the folder (the folder went away
// while an earlier export into it was completed), so the note goes even
// though the folder cannot be reached now.
void EndExportInto(const std::filesystem::path& recordFolder, const std::filesystem::path& folder,
                   bool nothingWritten = false);
// Completes every interrupted export (at start). Empty, or the messages of
// those that could not be completed or left programs out of place.
std::string CompleteInterruptedExports(const std::filesystem::path& recordFolder);

// Puts the written files of a set in place in `folder` and removes the set's
// earlier files that the new set does not write. A read-only earlier file stops
// it before anything changes (the set given up), as a read-only file of the
// same name does.
TExportOutcome PlaceExportSet(const std::filesystem::path& recordFolder, const std::filesystem::path& folder,
                              const TExportSetName& set, TFileSet& files);

// The operator's message of the earlier files an export removed: how many,
// and the first 20 by name.
std::string EarlierFilesRemovedText(const std::vector<std::string>& names);
// The operator's message of the earlier programs kept (TExportOutcome::kept):
// the folder, and the first 20 by name.
std::string EarlierProgramsKeptText(const std::string& folder, const std::vector<std::string>& names);
// ... and of those kept as the folder's note no longer names them (TExportOutcome::keptUnnoted).
std::string EarlierProgramsUnnotedText(const std::string& folder, const std::vector<std::string>& names);
// ... and of those whose name holds other bytes than were written (TExportOutcome::changed).
std::string EarlierProgramsChangedText(const std::string& folder, const std::vector<std::string>& names);
// ... and of the files of the set's pattern no record or note knows (TExportOutcome::notProven).
std::string ProgramsNotProvenText(const std::string& folder, const std::vector<std::string>& names);
// ... and of the temporary files left as they cannot be proven this working
// folder's (TExportOutcome::unprovenTemporaries): the folder, and the first 20 by name.
std::string UnprovenTemporariesText(const std::string& folder, const std::vector<std::string>& names);

// Why an interrupted export into a folder could not be completed (followed by the folder).
inline constexpr const char* kExportNotCompletedText = "上次中断的机器码输出没有完成：";
// ... and why the export under way could not be completed, its folder gone
// while its programs were put in place (followed by the folder).
inline constexpr const char* kThisExportNotCompletedText = "这次机器码输出没有完成：";
// The folder of an interrupted export cannot be reached (followed by its programs).
inline constexpr const char* kExportFolderAwayText =
    "输出文件夹现在无法访问，下面的程序没有就位；文件夹回来后，下次启动或再输出到这个文件夹时完成：";
// Another folder stands at the path of an interrupted export (another stick
// put in there, or the folder's note .vetrix-exports is not the one it
// carried): the export waits for its own folder, and the folder at the path
// is not touched (followed by the programs of the export).
inline constexpr const char* kExportWaitsForItsFolderText =
    "这个路径上现在的文件夹不是这次输出写入的那个（换了另一个U盘，或文件夹里的说明文件 .vetrix-exports 不是输出时的），"
    "这个文件夹没有改动；输出等它自己的文件夹回来，下次启动或再输出到那个文件夹时完成。下面的新程序在那个文件夹里可能还没有就位：";
// ... and the earlier programs that may still be in its own folder (followed by each).
inline constexpr const char* kEarlierMayRemainText = "下面先前的程序在那个文件夹里可能还没有删除：";
// The new programs are in place, but the folder went away while the earlier
// ones were removed (followed by the earlier programs that may still be there).
inline constexpr const char* kExportFolderAwayAtRemovalsText =
    "新程序都已就位，但删除先前的程序时输出文件夹无法访问；下面先前的程序可能还在，文件夹回来后，下次启动或再输出到这个文件夹时删除：";
// ... or the folder went away after the new programs were in place with no
// earlier program left to remove (none to remove, or all removed): the
// export is ended when the folder is back.
inline constexpr const char* kExportFolderAwayAfterPlacingText =
    "新程序都已就位，没有先前的程序还要删除，但随后输出文件夹无法访问；文件夹回来后，下次启动或再输出到这个文件夹时结束这次输出。";
// An interrupted export stopped part-way: the programs of its set not in place
// yet, and the earlier programs not removed yet (each followed by the names).
inline constexpr const char* kProgramsNotInPlaceText =
    "下面的新程序还没有就位，原因解决后，下次启动或再输出到这个文件夹时完成：";
inline constexpr const char* kEarlierNotRemovedText = "下面先前的程序还没有删除：";
// ... and those of its programs that are in place (followed by the names).
inline constexpr const char* kProgramsInPlaceText = "下面的新程序已经就位：";
// Earlier programs that hold what was written but are other files now (followed by the folder, then each).
inline constexpr const char* kEarlierProgramsKeptText =
    "下面先前输出的程序没有删除：内容与输出时相同，但已不是输出时写的那个文件（复制、同步或另一个工作文件夹写过），"
    "无法确定是本程序的，保留不变，切割前请核对：";
// Earlier programs of the same bytes that the folder's note (.vetrix-exports)
// does not name as written: the note edited or gone, or the programs copied
// into a folder that never had one (followed by the folder, then each).
inline constexpr const char* kEarlierProgramsUnnotedText =
    "下面先前输出的程序没有删除：内容与输出时相同，但输出文件夹里的说明文件 .vetrix-exports 没有记着它们是本程序写的"
    "（说明文件被改动、删除或换过，或程序是复制到这里的），保留不变，切割前请核对：";
// Earlier programs an interrupted export was still to remove that hold other
// bytes than were written (edited, or another file saved at the name, since):
// the operator's, left as they are (followed by the folder, then each).
inline constexpr const char* kEarlierProgramsChangedText =
    "下面先前输出的程序没有删除：这个名字上的文件在输出后被修改或替换过，已不是本程序写的内容，"
    "保留不变，切割前请核对：";
// Files at names of the set's own pattern that no record or note of this
// working folder knows (followed by the folder, then each).
inline constexpr const char* kProgramsNotProvenText =
    "下面的文件名字与这次输出的程序格式相同，可能是同一订单先前输出的程序（另一台电脑或另一个工作文件夹写的、"
    "U盘副本上带来的，或在切割台上改过的），本程序无法确认是否由它写出，保留不变，切割前请核对：";
// Temporary files an interrupted export left that cannot be removed yet
// (followed by the folder, why, and each file).
inline constexpr const char* kExportTemporariesLeftText =
    "输出中断时留下的临时文件现在无法删除，保留到下次启动或再输出到这个文件夹时删除：";
// Temporary files of the names the exports give them that no export this
// working folder began or has to complete accounts for: left by an export
// cut off elsewhere (on a copy of the stick, by another computer or working
// folder), so they are not removed on a guess (followed by the folder, then each).
inline constexpr const char* kUnprovenTemporariesText =
    "下面的文件是机器码输出中断时留下的临时文件，无法确定是本程序在这里写的（可能写在这个U盘的副本上，"
    "或由另一台电脑、另一个工作文件夹写入），所以没有删除。它们不是给切割台的程序；"
    "没有别的电脑或工作文件夹还要完成那次输出时，可以删除：";
// An interrupted export completed, but not every program is in place (followed
// by the folder, then each program and why).
inline constexpr const char* kExportCompletedExceptText = "上次中断的机器码输出已完成，但有程序没有就位：";
// Why a program is not in place: what stands at its name came after the export
// began (the operator's file, or the earlier program changed), and stays.
inline constexpr const char* kProgramKeptText = "这个名字上的文件是输出中断后保存或修改的，保留不变，新程序没有写入";
// ... or the earlier program was put back (a backup copied in) after the new
// one was put in place, whose bytes are gone with the interrupted export.
inline constexpr const char* kProgramRestoredText = "这个名字上是输出前的程序（中断后从备份放回），新程序已无法写入，保留不变";
// ... and of a program of the new set at a name where nothing stood before
// the export: it is not (or no longer) in place, so that the earlier set put
// back is not mixed with the new one.
inline constexpr const char* kProgramBesideRestoredText =
    "输出前这个名字上没有程序；先前的程序已放回，这个新程序不放在它们旁边，以免新旧程序混在一起";
// The earlier programs that stay with it, the earlier set whole (followed by each).
inline constexpr const char* kEarlierRestoredText = "先前的程序已从备份放回，保留不删除，切割前请核对：";
// ... or the set was exported into the folder again since the export was
// cut off (by another working folder or computer, or on a copy of the
// stick): the program is not put beside that export's programs, nor left there.
inline constexpr const char* kProgramOvertakenText =
    "这个文件夹里后来又输出过这一组程序（另一个工作文件夹、另一台电脑或U盘的副本），"
    "这个程序不放在那次的程序旁边，以免新旧程序混在一起";
// ... or, the folder's note gone, files this program did not write stand at
// several of the set's names, none there when the export began: whoever wrote
// them, the program is not put beside them.
inline constexpr const char* kProgramBesideUnprovenText =
    "这一组的其他名字上有本程序没有写过的文件（见下面的列表），这个程序不放在它们旁边，以免新旧程序混在一起";
// ... or the new program was put in place and is gone or changed since.
inline constexpr const char* kProgramGoneText = "新程序在输出中断后被删除或改动了，没有放回";
// The programs are in place, the record of what was written is not (followed
// by the record file and why).
inline constexpr const char* kExportRecordNotWrittenText =
    "机器码程序都已就位，但输出记录没有写入，下次启动或再输出到这个文件夹时补写：";
// A record or journal that is a link, a pipe or a folder.
inline constexpr const char* kExportRecordNotFileText = "不是普通文件（链接、管道或文件夹），不会读取或写入";
// A journal that cannot be carried out (followed by the file).
inline constexpr const char* kExportJournalUnusableText = "机器码输出的中断记录无法使用，没有执行：";
// A file of a set that would go outside the export's folder.
inline constexpr const char* kExportOutsideFolderText = "文件会写到输出文件夹以外";

}  // namespace vetrix
