/*
 * Writes the laid-out sheets of a job as machine programs, with one method per format. Most
 * exports follow one order: a sheet-range check where a range is given, a TExportBegun guard, then
 * Begin. Begin checks the settings, completes an earlier export, makes and notes the folder and
 * prepares the shape outlines. A TFileSet then stages each program, written by WriteFile or by the
 * format's own writer, and Place puts the set in place before Report tells the job's flags.
 * exportFolder_ and placePending_ carry state from Begin and Place to later steps, and Flags
 * receives the job's flags for the caller.
 */
#include "machine/Cut_Machine.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "machine/Bottero.h"
#include "machine/Catch.h"
#include "machine/Champion.h"
#include "machine/Eagle.h"
#include "machine/EntityList.h"
#include "machine/ExportRecords.h"
#include "machine/Ivaco.h"
#include "machine/MachineIni.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "platform/Convert.h"
#include "machine/PathFormats.h"
#include "platform/SaveMemo.h"
#include "shapes/Dat_File.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Sink.h"
#include "platform/TextFile.h"
#include "shapes/OutlinePreparation.h"

namespace vetrix {

namespace {

// The bytes are taken as UTF-8 through u8string, so the conversion does not depend on the narrow
// locale; Utf8Of does the reverse.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// An export begun into a folder: when it stops before its set is put in
// place, its temporary files go with the set (declared after this), and the
// note that it began goes after them, so that a later start does not take
// another program's files of this process number for its temporaries.
class TExportBegun {
 public:
  // With an empty record folder there is no export record, and the destructor does nothing.
  TExportBegun(const TMachineJob& job, const std::filesystem::path& folder)
      : records_(job.RecordFolder), folder_(folder) {}
  ~TExportBegun() {
    if (!records_.empty()) EndExportInto(records_, folder_);
  }
  TExportBegun(const TExportBegun&) = delete;
  TExportBegun& operator=(const TExportBegun&) = delete;

 private:
  std::filesystem::path records_, folder_;
};

// Something stands at the name: a file, a folder, a link (one that leads nowhere too).
bool NameTaken(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link is still found; a name whose status
  // cannot be read counts as free.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The set of an order's programs: named "<order><before><number><after>",
// the number of `width` digits at least.
TExportSetName OrderSet(const char* kind, const std::string& orderName, const char* before, const char* after,
                        int width) {
  // For an order A12 that SafeFileComponent leaves unchanged, with before "-", after ".NC" and
  // width 3, the names take the form A12-<number>.NC, with at least three digits.
  const std::string order = SafeFileComponent(orderName);
  return {kind, order, {order + before, after}, width};
}

// "0.00" form of a value already rounded to hundredths.
std::string TwoDecimals(double v) {
  // A small negative value such as -0.001 rounds to a negative zero, which would otherwise print
  // with a sign.
  std::string s = FixedPointText(RoundTo(v, 2), 2);
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

bool TCut_Machine::Begin(const std::filesystem::path& folder, TMachineJob& job) {
  // A feed or size the table cannot take never reaches a program (a negative
  // feed, or one too large to be written as a number).
  const std::vector<std::string> outside = MachineSettingsOutOfBounds(job.Machine);
  // Each bound that is broken is listed on its own line under the common text.
  if (!outside.empty()) {
    std::string text = kMachineSettingsOutOfBoundsText;
    for (const std::string& line : outside) text += "\n" + line;
    services_.MessageBox(kMachineCheckTitle, text);
    return false;
  }
  // An export into this folder that a killed program left part-way is
  // completed first, so that this one starts from a whole set; before the
  // folder is made, so that a folder away (a stick pulled) is not taken for
  // an empty one.
  std::error_code ec;
  if (!job.RecordFolder.empty()) {
    // This is read before the earlier export is completed, so that a folder that was there before
    // and is gone afterwards can be told apart from one that never existed.
    const bool there = !folder.empty() && std::filesystem::is_directory(folder, ec);
    const TExportCompletion earlier = BeginExportInto(job.RecordFolder, folder);
    // An earlier export that cannot be completed stops this one; the message of a completion that
    // did finish is only shown.
    if (!earlier.finished) {
      FileFailed(earlier.message);
      return false;
    }
    if (!earlier.message.empty()) services_.MessageBox(kFileOutputTitle, earlier.message);
    // Gone while the earlier export was completed (a stick pulled): no new
    // folder is made where it belongs.
    if (there && !ExportFolderReachable(folder)) {
      EndExportInto(job.RecordFolder, folder, true);
      FileFailed(WriteFailureText(folder, false, kFolderUnreachableText));
      return false;
    }
  }
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    // The error from the creation is kept in ec for the message, but the check that follows
    // decides the outcome.
    std::filesystem::create_directories(folder, ec);
    std::error_code now;
    if (!std::filesystem::is_directory(folder, now)) {
      // The operator is told which folder and why, as for any file not written.
      // A file where the folder or one of the folders above it must be is
      // named itself: that is what he has to move.
      for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code there;
        if (std::filesystem::exists(std::filesystem::symlink_status(p, there))) {
          if (!std::filesystem::is_directory(p, there)) {
            FileFailed(WriteFailureText(p, false, kFolderIsFileText));
            return false;
          }
          // The nearest existing ancestor is a folder, so the creation error itself is reported.
          break;
        }
        // At the root a path is its own parent, so the walk ends there.
        if (p == p.parent_path()) break;
      }
      // When no error code is left, not found is reported.
      FileFailed(WriteFailureText(folder, false, FileErrorText(ec ? ec.value() : ENOENT)));
      return false;
    }
  }
  if (!job.RecordFolder.empty()) {
    // The note goes in only once the folder exists.
    if (std::string error = GiveExportFolderItsNote(job.RecordFolder, folder); !error.empty()) {
      FileFailed(error);
      return false;
    }
  }
  exportFolder_ = folder;
  // Outlines are prepared for shapes 0 to size - 1, and this is skipped when there are none.
  if (job.Shapes && !job.Shapes->empty())
    BrimlightShapes_PrepareOutput(*job.Shapes, static_cast<int>(job.Shapes->size()) - 1,
                                  job.Machine);
  // The flags are cleared so that the errors of an earlier export are not reported for this one.
  job.Flags = {};
  return true;
}

bool TCut_Machine::RangeHasSheets(const TBigpeiceLink* sheets, int first, int last) {
  // A single used sheet numbered within first..last, inclusive, is enough; otherwise the range is
  // named in the message.
  for (const TBigpeiceLink* s = sheets; s; s = s->Next)
    if (s->Sheet->Used && s->Sheet->SheetNo >= first && s->Sheet->SheetNo <= last) return true;
  services_.MessageBox(kMachineCheckTitle, kNoSheetInRangeText + std::to_string(first) + " - " +
                                               std::to_string(last));
  return false;
}

void TCut_Machine::FileFailed(const std::string& error) {
  services_.MessageBox(kFileOutputTitle, std::string(kFileOutputErrorText) + "\n" + error);
}

void TCut_Machine::StagingFailed(const TFileSet& files) {
  // A folder that went away while the programs were written (a stick
  // pulled) is said to be gone, whatever the disk answered for the file.
  if (!exportFolder_.empty() && !ExportFolderReachable(exportFolder_)) {
    FileFailed(WriteFailureText(exportFolder_, false, kFolderUnreachableText));
    return;
  }
  std::string text = files.Error();
  // Only files that already stood in the folder are listed as earlier programs that stay.
  if (!files.GivenUp().empty()) {
    std::vector<std::string> earlier;
    for (const TFileSet::TGivenUp& f : files.GivenUp())
      if (f.existed) earlier.push_back(Utf8Of(f.path.filename()));
    text += ExportSetNotWrittenText(earlier);
  }
  FileFailed(text);
}

std::string ExportSetNotWrittenText(const std::vector<std::string>& earlier) {
  std::string text = std::string("\n") + kExportSetNotWrittenText;
  // The heading of the earlier list appears only when the list has an entry.
  if (!earlier.empty()) text += std::string("\n") + kEarlierProgramsStayText;
  for (const std::string& name : earlier) text += "\n" + name;
  return text;
}

bool TCut_Machine::Place(TFileSet& files, const TMachineJob& job, const std::filesystem::path& folder,
                         const TExportSetName& set) {
  // It is cleared first, so that it stays false on every path unless PlaceExportSet reports that
  // the set will still be put in place.
  placePending_ = false;
  // Without a record folder, the staged files are committed directly.
  if (job.RecordFolder.empty()) {
    if (files.Commit()) return true;
    StagingFailed(files);
    return false;
  }
  const TExportOutcome outcome = PlaceExportSet(job.RecordFolder, folder, set, files);
  placePending_ = outcome.pending;
  if (!outcome.done) {
    // (Its folder gone part-way: what of the set's pattern stood beside it,
    // told before the failure, which is the export's last word.)
    if (!outcome.notProven.empty())
      services_.MessageBox(kFileOutputTitle, ProgramsNotProvenText(Utf8Of(folder), outcome.notProven));
    FileFailed(outcome.error);
    return false;
  }
  // Once the set is placed, each kind of note in the outcome gets its own message, in this order.
  if (!outcome.removed.empty())
    services_.MessageBox(kFileOutputTitle, EarlierFilesRemovedText(outcome.removed));
  if (!outcome.kept.empty())
    services_.MessageBox(kFileOutputTitle, EarlierProgramsKeptText(Utf8Of(folder), outcome.kept));
  if (!outcome.keptUnnoted.empty())
    services_.MessageBox(kFileOutputTitle, EarlierProgramsUnnotedText(Utf8Of(folder), outcome.keptUnnoted));
  if (!outcome.changed.empty())
    services_.MessageBox(kFileOutputTitle, EarlierProgramsChangedText(Utf8Of(folder), outcome.changed));
  if (!outcome.notProven.empty())
    services_.MessageBox(kFileOutputTitle, ProgramsNotProvenText(Utf8Of(folder), outcome.notProven));
  if (!outcome.note.empty()) services_.MessageBox(kFileOutputTitle, outcome.note);
  if (!outcome.unprovenTemporaries.empty())
    services_.MessageBox(kFileOutputTitle, UnprovenTemporariesText(Utf8Of(folder), outcome.unprovenTemporaries));
  return true;
}

bool TCut_Machine::WriteFile(TFileSet& files, const std::filesystem::path& path, const TBigpeice& sheet,
                             TMachineJob& job, TPathWords& words) {
  FileSink file(path);
  // The whole program is written to the sink before its number widths are checked.
  Bigpeice_WritePathProgram(sheet, job, words, file);
  // A number too wide for its field would shift every field after it: the
  // export stops before the file is written.
  if (!words.Fits()) {
    // The flag is copied to Flags so that the caller sees why the export stopped; the sink is left
    // uncommitted.
    job.Flags.MachineCodeError = true;
    Flags = job.Flags;
    services_.MessageBox(kMachineCheckTitle, kMachineCodeErrorText);
    return false;
  }
  if (file.commit(files)) return true;
  StagingFailed(files);
  return false;
}

void TCut_Machine::Report(const TMachineJob& job, const std::string& prefix) {
  // Each error flag gives its own message, prefixed with the tag the caller passes.
  Flags = job.Flags;
  if (job.Flags.MachineCodeError)
    services_.MessageBox(kMachineCheckTitle, prefix + kMachineCodeErrorText);
  if (job.Flags.SheetGuardError)
    services_.MessageBox(kMachineCheckTitle, prefix + kSheetGuardErrorText);
}

namespace {
bool ChampionSheet(const TBigpeice& sheet, bool range, int first, int last) {
  // A sheet is taken when it is used and either no range is set or its number lies in first..last,
  // inclusive.
  return sheet.Used && !(range && (sheet.SheetNo < first || sheet.SheetNo > last));
}
}  // namespace

std::vector<std::string> TCut_Machine::ChampionFiles(const std::string& fileName, const TBigpeiceLink* sheets,
                                                     bool range, int first, int last) {
  const std::filesystem::path chosen = PathOf(fileName);
  const std::string stem = SafeFileComponent(FileNameStem(Utf8Of(chosen.filename())));
  std::vector<std::string> files;
  // n counts only the selected sheets, as ExportChampion does, so the first selected sheet gets
  // file 1 whatever its sheet number.
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next)
    if (ChampionSheet(*s->Sheet, range, first, last))
      files.push_back(Utf8Of(chosen.parent_path() / PathOf(ChampionFileName(stem, ++n))));
  return files;
}

bool TCut_Machine::ExportChampion(const std::string& fileName, const TBigpeiceLink* sheets,
                                  TMachineJob job, bool range, int first, int last) {
  const std::filesystem::path chosen = PathOf(fileName);
  const std::filesystem::path folder = chosen.parent_path();
  const std::string stem = SafeFileComponent(FileNameStem(Utf8Of(chosen.filename())));
  // The range is checked before the guard and Begin, so an empty range touches no folder.
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  auto words = MakeChampionWords(job.Machine);
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    const TBigpeice& sheet = *s->Sheet;
    if (!ChampionSheet(sheet, range, first, last)) continue;
    const std::string name = ChampionFileName(stem, ++n);
    // Each program is told its own file name before it is written.
    words->SetFileName(name);
    if (!WriteFile(files, folder / PathOf(name), sheet, job, *words)) return false;
  }
  // The set's pattern is <stem>_<number>.Sia, which matches the names ChampionFileName gives.
  if (!Place(files, job, folder, {"Champion", stem, {stem + "_", ".Sia"}, 1})) return false;
  Report(job, "Osia");
  return true;
}

bool TCut_Machine::ExportGcode(const std::string& chosenName, const TBigpeiceLink* sheets,
                               TMachineJob job) {
  const std::filesystem::path chosen = PathOf(chosenName);
  const std::filesystem::path folder = chosen.parent_path();
  const std::string stem = SafeFileComponent(Utf8Of(chosen.stem()));
  // The job is a copy, so this setting holds only for this export.
  job.Machine.InterpMinDistance = 0.5;
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  auto words = MakeGcodeWords(job.Machine.SegmentedSimultaneous, job.Machine.ContourCutDirection);
  // k counts the used sheets and gives each G-code file its number.
  int k = 0;
  for (const TBigpeiceLink* n = sheets; n; n = n->Next) {
    if (!n->Sheet->Used) continue;
    ++k;
    if (!WriteFile(files, folder / PathOf(GcodeFileName(stem, k, *n->Sheet)), *n->Sheet, job, *words))
      return false;
  }
  if (!Place(files, job, folder, {"G-code", stem, {stem + "_", "_", "_", "_", ".g"}, 1})) return false;
  Report(job);
  return true;
}

bool TCut_Machine::ExportNcComma(const std::string& folderName, const std::string& orderName,
                                 const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  auto words = MakeNcCommaWords();
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    if (!s->Sheet->Used) continue;
    ++n;
    if (!WriteFile(files, folder / PathOf(NcCommaFileName(orderName, n)), *s->Sheet, job, *words))
      return false;
  }
  if (!Place(files, job, folder, OrderSet("comma NC", orderName, "-", ".NC", 3))) return false;
  Report(job);
  return true;
}

bool TCut_Machine::ExportBottero(const std::string& fileName, TBigpeiceLink* sheets,
                                 TMachineJob job, int& shapeCounter, bool range, int first,
                                 int last) {
  // The machine type and interpolation distance are forced on the job copy.
  job.Machine.MachineType = kMachineBottero;
  job.Machine.InterpMinDistance = 3.0;
  const std::filesystem::path file = PathOf(fileName);
  const std::filesystem::path folder = file.parent_path();
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  // The outlines and the program are one set: none of them is in place unless
  // all are, and the numbers given to the outlines are given back otherwise.
  TFileSet files(TLinkRule::Refuse);
  // This is the counter value before any outline is numbered; giveBack restores it on every
  // failure.
  const int firstCounter = shapeCounter;
  auto giveBack = [&] {
    shapeCounter = firstCounter;
    return false;
  };
  if (job.Shapes) {
    TSaveMemo memo;
    for (auto& shape : *job.Shapes) {
      // A number whose outline name is taken in the folder (another order's
      // outline, a file or link of the operator's) is passed over: what
      // stands there is another job's and stays as it is.
      do {
        // Numbers are taken on until an outline name is free, so the counter can jump past taken
        // ones.
        ++shapeCounter;
      } while (NameTaken(folder / PathOf(DatFileName(shapeCounter))));
      std::string error;
      if (!BrimlightShape_WriteDatFile(*shape, folder, shapeCounter, memo, job.Machine, files, &error)) {
        // Too many contours is shown as it stands, a staging failure is reported through the file
        // set, and any other error is shown as a file error.
        if (error == kDatTooManyContours)
          services_.MessageBox(kFileOutputTitle, error);
        else if (!files.Error().empty())
          StagingFailed(files);
        else
          FileFailed(error);
        return giveBack();
      }
    }
  }
  // An empty shape list is passed to BotteroLine when the job has none.
  static const TSpecialShapes kNoShapes;
  // All sheets go into a single program file.
  FileSink out(file);
  for (TBigpeiceLink* n = sheets; n; n = n->Next) {
    TBigpeice& sheet = *n->Sheet;
    if (!sheet.Used || (range && (sheet.SheetNo < first || sheet.SheetNo > last))) continue;
    sheet.BotteroFlag = 1;
    BotteroLine(sheet, job.Shapes ? *job.Shapes : kNoShapes, job.Flags, job.OffcutCorner);
    // The first sheet that gives a code error stops the loop, and its line is not written.
    if (job.Flags.MachineCodeError) break;
    out.line(sheet.BotteroText);
  }
  Flags = job.Flags;
  if (job.Flags.MachineCodeError) {
    // The message tells whether the range or all sheets were being exported.
    services_.MessageBox(kMachineCheckTitle, range ? kBotteroErrorRangeText : kBotteroErrorAllText);
    return giveBack();
  }
  if (!out.commit(files)) {
    StagingFailed(files);
    return giveBack();
  }
  // Outlines are numbered on by a running counter, no order's own: the set's
  // names follow no pattern of their own.
  if (!Place(files, job, folder, {"Bottero", Utf8Of(file.filename()), {}, 1})) {
    // Outlines that will still be put in place keep their numbers.
    return placePending_ ? false : giveBack();
  }
  return true;
}

bool TCut_Machine::ExportIvaco(const std::string& folderName, const std::string& orderName,
                               const TBigpeiceLink* sheets, TMachineJob job, bool range, int first,
                               int last) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  // This is set on the job copy, for this export only.
  job.Machine.InterpMinDistance = 2.0;
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  auto words = MakeIvacoWords();
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    const TBigpeice& sheet = *s->Sheet;
    if (!sheet.Used || (range && (sheet.SheetNo < first || sheet.SheetNo > last))) continue;
    if (!WriteFile(files, folder / PathOf(IvacoFileName(orderName, ++n)), sheet, job, *words))
      return false;
  }
  if (!Place(files, job, folder, OrderSet("IVACO", orderName, "-", ".gla", 3))) return false;
  Report(job);
  return true;
}

bool TCut_Machine::ExportEagle(const std::string& folderName, const std::string& orderName,
                               const TBigpeiceLink* sheets, TMachineJob job, bool range, int first,
                               int last) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  // With a range the order name is the stem; otherwise the stem comes from the folder's own name.
  const std::string stem = range ? orderName : FileNameStem(Utf8Of(folder.filename()));
  auto inRange = [&](const TBigpeice& s) {
    return s.Used && (!range || (s.SheetNo >= first && s.SheetNo <= last));
  };
  // The index counts every identical copy: two sheets with 3 and 2 copies give 5.
  int count = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next)
    if (inRange(*s->Sheet)) count += s->Sheet->IdenticalSheets;
  TFileSet files(TLinkRule::Refuse);
  // The index is staged first, in the same set as the programs.
  FileSink index(folder / PathOf(SafeFileComponent(orderName) + ".Cp~"));
  index.line(std::to_string(count));
  if (!index.commit(files)) {
    StagingFailed(files);
    return false;
  }
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    const TBigpeice& sheet = *s->Sheet;
    if (!inRange(sheet)) continue;
    std::string text;
    // The program text is built once per sheet and written to each of its copies.
    if (!Bigpeice_EagleProgram(sheet, job, text)) {
      job.Flags.MachineCodeError = true;
      Flags = job.Flags;
      services_.MessageBox(kMachineCheckTitle, kMachineCodeErrorText);
      return false;
    }
    // Each copy is its own file, numbered on in sequence: with 3 and 2 copies, the files run from
    // 1 to 5.
    for (int copy = 0; copy < sheet.IdenticalSheets; ++copy) {
      FileSink file(folder / PathOf(EagleFileName(stem, ++n)));
      file.line(text);
      if (!file.commit(files)) {
        StagingFailed(files);
        return false;
      }
    }
  }
  if (!Place(files, job, folder, {"Eagle", "", {SafeFileComponent(stem) + "-", ".Cp!"}, 3})) return false;
  Report(job);
  return true;
}

bool TCut_Machine::ExportNcNumbered(const std::string& folderName, const std::string& orderName,
                                    const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  auto words = MakeNcNumberedWords(job.Machine);
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    if (!s->Sheet->Used) continue;
    const std::string name = NcNumberedFileName(orderName, ++n);
    words->SetFileName(name);
    if (!WriteFile(files, folder / PathOf(name), *s->Sheet, job, *words)) return false;
  }
  if (!Place(files, job, folder, OrderSet("N-numbered NC", orderName, "-", ".NC", 3))) return false;
  Report(job);
  return true;
}

bool TCut_Machine::ExportMorningSun(const std::string& folderName, const std::string& orderName,
                                    const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  auto words = MakeMorningSunWords(job.Machine);
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    if (!s->Sheet->Used) continue;
    if (!WriteFile(files, folder / PathOf(MorningSunFileName(orderName, ++n)), *s->Sheet, job, *words))
      return false;
  }
  if (!Place(files, job, folder, OrderSet("MorningSun", orderName, "", ".NC", 1))) return false;
  Report(job);
  return true;
}

bool TCut_Machine::ExportNc(const std::string& fileName, const TBigpeiceLink* sheets,
                            TMachineJob job) {
  // Only the NC machine type is written; any other type returns false without a message.
  if (job.Machine.MachineType != kMachineNc) return false;
  const std::filesystem::path file = PathOf(fileName);
  // There is no export guard, record or set placement here, and the single file is committed at
  // once.
  if (!Begin(file.parent_path(), job)) return false;
  FileSink out(file);
  for (const TBigpeiceLink* s = sheets; s; s = s->Next)
    if (s->Sheet->Used) Bigpeice_WriteNcSheet(*s->Sheet, job, out);
  out.line("!!!");
  TFileSet files(TLinkRule::Refuse);
  // The sink is staged into the set and the set is committed; a failure at either step is reported
  // the same way.
  if (!out.commit(files) || !files.Commit()) {
    StagingFailed(files);
    return false;
  }
  Report(job);
  return true;
}

bool TCut_Machine::ExportCatch(const std::string& folderName, const std::string& orderName,
                               const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  auto words = MakeCatchWords(job.Machine);
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    if (!s->Sheet->Used) continue;
    if (!WriteFile(files, folder / PathOf(CatchFileName(orderName, ++n)), *s->Sheet, job, *words))
      return false;
  }
  if (!Place(files, job, folder, OrderSet("CATCH", orderName, "", "", 1))) return false;
  Report(job);
  return true;
}

bool TCut_Machine::ExportCatchVariant(const std::string& folderName, const std::string& orderName,
                                      const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  // This form writes no shapes: their outlines are not prepared.
  job.Shapes = nullptr;
  const TExportBegun begun(job, folder);
  if (!Begin(folder, job)) return false;
  TFileSet files(TLinkRule::Refuse);
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    if (!s->Sheet->Used) continue;
    FileSink file(folder / PathOf(CatchFileName(orderName, ++n)));
    Bigpeice_WriteCatchVariantSheet(*s->Sheet, job, file);
    if (!file.commit(files)) {
      // Flags are copied even on failure, so that the caller sees what the sheets that were
      // written set.
      Flags = job.Flags;
      StagingFailed(files);
      return false;
    }
  }
  if (!Place(files, job, folder, OrderSet("CATCH", orderName, "", "", 1))) {
    Flags = job.Flags;
    return false;
  }
  Report(job);
  return true;
}

bool TCut_Machine::ExportOwn(const std::string& fileName, double thickness) {
  FileSink file(PathOf(fileName));
  // A thickness of 4 gives *4.00*; the file holds no sheets, only this line and the end mark.
  file.line("*" + TwoDecimals(thickness) + "*");
  file.line("!!!");
  TFileSet files(TLinkRule::Refuse);
  if (file.commit(files) && files.Commit()) return true;
  StagingFailed(files);
  return false;
}

}  // namespace vetrix
