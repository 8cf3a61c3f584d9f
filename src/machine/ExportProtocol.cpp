#include "machine/ExportProtocol.h"

#include <cerrno>
#include <system_error>

#include "machine/Cut_Machine.h"
#include "machine/MachineIni.h"
#include "platform/Services.h"
#include "platform/Sink.h"
#include "platform/TextFile.h"
#include "shapes/OutlinePreparation.h"

namespace vetrix {

namespace {

// An export begun into a folder: when it stops before its set is put in
// place, its temporary files go with the set (made after this), and the note
// that it began goes after them, so that a later start does not take another
// program's files of this process number for its temporaries.
class TExportBegun {
 public:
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

}  // namespace

std::filesystem::path PathOfUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

bool TSheetChoice::Takes(const TBigpeice& sheet) const {
  return sheet.Used && !(range && (sheet.SheetNo < first || sheet.SheetNo > last));
}

bool TCut_Machine::RunExport(TMachineJob& job, const TExportPlan& plan, const TExportWriter& write) {
  placePending_ = false;
  // Made before the files, so that it goes after them.
  const TExportBegun begun(job, plan.folder);
  if (!Begin(plan.folder, job)) return false;
  // Another working folder's export cut off before its programs were put in
  // place leaves them under the temporary names of its process, which may be
  // this one's: they wait for its journal. (An export that keeps records
  // clears its own through its notes; one without has only the savers' way.)
  TFileSet files(TLinkRule::Refuse, job.RecordFolder.empty() ? TTempRule::ClearStale : TTempRule::LeaveOthers);
  if (!write(files) || !Place(files, job, plan.folder, plan.set)) {
    Flags = job.Flags;
    return false;
  }
  Report(job, plan.reportPrefix);
  return true;
}

bool TCut_Machine::Begin(const std::filesystem::path& folder, TMachineJob& job) {
  // A feed or size the table cannot take never reaches a program (a negative
  // feed, or one too large to be written as a number).
  const std::vector<std::string> outside = MachineSettingsOutOfBounds(job.Machine);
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
    const bool there = !folder.empty() && std::filesystem::is_directory(folder, ec);
    const TExportCompletion earlier = BeginExportInto(job.RecordFolder, folder);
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
          break;
        }
        if (p == p.parent_path()) break;
      }
      FileFailed(WriteFailureText(folder, false, FileErrorText(ec ? ec.value() : ENOENT)));
      return false;
    }
  }
  if (!job.RecordFolder.empty()) {
    if (std::string error = GiveExportFolderItsNote(job.RecordFolder, folder); !error.empty()) {
      FileFailed(error);
      return false;
    }
  }
  exportFolder_ = folder;
  if (job.Shapes && !job.Shapes->empty())
    BrimlightShapes_PrepareOutput(*job.Shapes, static_cast<int>(job.Shapes->size()) - 1,
                                  job.Machine);
  job.Flags = {};
  return true;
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
  if (!files.GivenUp().empty()) {
    std::vector<std::string> earlier;
    for (const TFileSet::TGivenUp& f : files.GivenUp())
      if (f.existed) earlier.push_back(Utf8OfPath(f.path.filename()));
    text += ExportSetNotWrittenText(earlier);
  }
  FileFailed(text);
}

std::string ExportSetNotWrittenText(const std::vector<std::string>& earlier) {
  std::string text = std::string("\n") + kExportSetNotWrittenText;
  if (!earlier.empty()) text += std::string("\n") + kEarlierProgramsStayText;
  for (const std::string& name : earlier) text += "\n" + name;
  return text;
}

bool TCut_Machine::Stage(FileSink& file, TFileSet& files) {
  if (file.commit(files)) return true;
  StagingFailed(files);
  return false;
}

bool TCut_Machine::Place(TFileSet& files, const TMachineJob& job, const std::filesystem::path& folder,
                         const std::optional<TExportSetName>& set) {
  placePending_ = false;
  if (job.RecordFolder.empty() || !set) {
    if (files.Commit()) return true;
    StagingFailed(files);
    return false;
  }
  const TExportOutcome outcome = PlaceExportSet(job.RecordFolder, folder, *set, files);
  placePending_ = outcome.pending;
  if (!outcome.done) {
    FileFailed(outcome.error);
    return false;
  }
  const std::string where = Utf8OfPath(folder);
  if (!outcome.removed.empty())
    services_.MessageBox(kFileOutputTitle, EarlierFilesRemovedText(outcome.removed));
  if (!outcome.kept.empty())
    services_.MessageBox(kFileOutputTitle, EarlierProgramsKeptText(where, outcome.kept));
  if (!outcome.keptUnnoted.empty())
    services_.MessageBox(kFileOutputTitle, EarlierProgramsUnnotedText(where, outcome.keptUnnoted));
  if (!outcome.changed.empty())
    services_.MessageBox(kFileOutputTitle, EarlierProgramsChangedText(where, outcome.changed));
  if (!outcome.notProven.empty())
    services_.MessageBox(kFileOutputTitle, ProgramsNotProvenText(where, outcome.notProven));
  if (!outcome.note.empty()) services_.MessageBox(kFileOutputTitle, outcome.note);
  if (!outcome.unprovenTemporaries.empty())
    services_.MessageBox(kFileOutputTitle, UnprovenTemporariesText(where, outcome.unprovenTemporaries));
  return true;
}

bool TCut_Machine::WriteFile(TFileSet& files, const std::filesystem::path& path, const TBigpeice& sheet,
                             TMachineJob& job, TPathWords& words) {
  FileSink file(path);
  Bigpeice_WritePathProgram(sheet, job, words, file);
  // A number too wide for its field would shift every field after it: the
  // export stops before the file is written.
  if (!words.Fits()) {
    job.Flags.MachineCodeError = true;
    services_.MessageBox(kMachineCheckTitle, kMachineCodeErrorText);
    return false;
  }
  return Stage(file, files);
}

bool TCut_Machine::WriteSheets(TFileSet& files, const std::filesystem::path& folder, const TBigpeiceLink* sheets,
                               TSheetChoice choice, TMachineJob& job, TPathWords& words,
                               const std::function<std::string(const TBigpeice&, int)>& nameOf) {
  int k = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    const TBigpeice& sheet = *s->Sheet;
    if (!choice.Takes(sheet)) continue;
    const std::string name = nameOf(sheet, ++k);
    words.SetFileName(name);
    if (!WriteFile(files, folder / PathOfUtf8(name), sheet, job, words)) return false;
  }
  return true;
}

void TCut_Machine::Report(const TMachineJob& job, const std::string& prefix) {
  Flags = job.Flags;
  if (job.Flags.MachineCodeError)
    services_.MessageBox(kMachineCheckTitle, prefix + kMachineCodeErrorText);
  if (job.Flags.SheetGuardError)
    services_.MessageBox(kMachineCheckTitle, prefix + kSheetGuardErrorText);
}

}  // namespace vetrix
