/*
 * Turns the result window's export commands into machine program files. A process-wide table maps
 * export names to commands, and the machine type's format row names which entry CommandAll and
 * CommandRange run. Entries can be added, replaced or removed at run time. A typical export asks
 * for a file or folder through the save dialog, may confirm an overwrite, remembers the folder,
 * and hands the current sheet chain and a Job() snapshot to the CutMachine writer. Range exports
 * renumber sheets from the first chosen sheet while writing and renumber the whole chain
 * afterwards.
 */
#include "results/Machine_Export.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "machine/ExportRecords.h"
#include "machine/PathFormats.h"
#include "orderdata/Session.h"
#include "platform/Services.h"
#include "results/Graph_Control.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

namespace {

// Builds the path from a u8string so the bytes are read as UTF-8 rather than in the platform's
// narrow encoding.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Keeps every outline's placement across an export: the writers lay each
// outline on its cells, and that is the sheet's business, not the order's.
std::vector<std::unique_ptr<TShapePlacementKeeper>> KeepPlacements(TSpecialShapes& shapes) {
  // Null shapes are skipped; the keepers last as long as the caller holds the returned vector.
  std::vector<std::unique_ptr<TShapePlacementKeeper>> keep;
  for (auto& s : shapes)
    if (s) keep.push_back(std::make_unique<TShapePlacementKeeper>(*s));
  return keep;
}

using M = TMachine_Export;
using TNamedExport = std::pair<std::string, TMachineExportCommand>;

// The exports the machine formats' rows name, each by the name the rows use.
std::vector<TNamedExport> BuiltInExports() {
  // Single-writer entries such as Fushan or Nc ignore the range flag and sheet numbers; Own always
  // calls ExportOwnRange.
  return {
      {"Own", [](M& m, bool, int first, int last) { m.ExportOwnRange(first, last); }},
      {"Bottero", [](M& m, bool range, int first, int last) {
         range ? m.ExportBotteroRange(first, last) : m.ExportBotteroAll();
       }},
      {"Fushan", [](M& m, bool, int, int) { m.ExportFushan(); }},
      {"Ivaco", [](M& m, bool range, int first, int last) {
         range ? m.ExportIvacoRange(first, last) : m.ExportIvacoAll();
       }},
      {"Champion", [](M& m, bool range, int first, int last) {
         range ? m.ExportChampionRange(first, last) : m.ExportChampionAll();
       }},
      {"Eagle", [](M& m, bool range, int first, int last) {
         range ? m.ExportEagleRange(first, last) : m.ExportEagleAll();
       }},
      {"Nc", [](M& m, bool, int, int) { m.ExportNcAll(); }},
      {"Catch", [](M& m, bool, int, int) { m.ExportCatchAll(); }},
      {"Gcode", [](M& m, bool, int, int) { m.ExportGcodeFolder(); }},
      {"CatchVariant", [](M& m, bool, int, int) { m.ExportCatchVariant(); }},
      {"MorningSun", [](M& m, bool, int, int) { m.ExportMorningSun(); }},
      {"NcNumbered", [](M& m, bool, int, int) { m.ExportNcNumbered(); }},
      {"NcComma", [](M& m, bool, int, int) { m.ExportNcComma(); }},
  };
}

std::vector<TNamedExport>& Exports() {
  // A function-local static, built on first use and shared by every TMachine_Export, so
  // registrations outlive any one instance.
  static std::vector<TNamedExport> exports = BuiltInExports();
  return exports;
}

// A linear search by exact name that returns end() when the name is absent; RegisterExport never
// adds a duplicate name, so the first match is the only one.
std::vector<TNamedExport>::iterator ExportNamed(const std::string& name) {
  auto& exports = Exports();
  return std::find_if(exports.begin(), exports.end(), [&name](const TNamedExport& e) { return e.first == name; });
}

}  // namespace

TMachine_Export::TMachine_Export(TSession& app, TGraph_Control& control)
    : CutMachine(*app.services), app_(app), control_(control) {}

void TMachine_Export::RegisterExport(const std::string& name, TMachineExportCommand command) {
  // An existing name is replaced in place and keeps its position; a new name is appended at the
  // end.
  const auto e = ExportNamed(name);
  if (e == Exports().end())
    Exports().emplace_back(name, std::move(command));
  else
    e->second = std::move(command);
}

void TMachine_Export::UnregisterExport(const std::string& name) {
  const auto e = ExportNamed(name);
  // Removing a name that is absent does nothing.
  if (e != Exports().end()) Exports().erase(e);
}

bool TMachine_Export::HasExport(const std::string& name) {
  // An empty name never matches, so a format row with no export reports false without a search.
  return !name.empty() && ExportNamed(name) != Exports().end();
}

bool TMachine_Export::HasAllCommand(int machineType) {
  return HasExport(MachineFormatOf(machineType).AllExport);
}

bool TMachine_Export::HasRangeCommand(int machineType) {
  return HasExport(MachineFormatOf(machineType).RangeExport);
}

// True only when the current machine type's row names `name` in the slot that `range` selects.
bool TMachine_Export::Chosen(const char* name, bool range) const {
  const TMachineFormat& format = MachineFormatOf(app_.Machine.MachineType);
  return (range ? format.RangeExport : format.AllExport) == name;
}

void TMachine_Export::Run(const std::string& name, bool range, int first, int last) {
  const auto e = ExportNamed(name);
  if (e == Exports().end()) return;
  // A copy: the export may register or take out exports itself.
  const TMachineExportCommand command = e->second;
  command(*this, range, first, last);
}

void TMachine_Export::CommandAll() {
  // `keep` lives until this function returns, so the keepers span the whole export that Run
  // performs.
  const auto keep = KeepPlacements(app_.SpecialShapes);
  Run(MachineFormatOf(app_.Machine.MachineType).AllExport, false, 0, 0);
}

void TMachine_Export::CommandRange(int first, int last) {
  const auto keep = KeepPlacements(app_.SpecialShapes);
  Run(MachineFormatOf(app_.Machine.MachineType).RangeExport, true, first, last);
}

// Each call clears and refills jobShapes_, and job.Shapes points into this object; so every
// returned job shares the latest clones, and the pointer is only valid while this exporter lives.
TMachineJob TMachine_Export::Job() const {
  TMachineJob job;
  job.Machine = app_.Machine;
  job.EdgeDistance = app_.OptimiseSettings.EdgeDistance;
  job.OffcutCorner = control_.OffcutCorner;
  // The writers chain and place the outlines: copies, so that an export
  // leaves the work sheet's shapes as they were opened or designed.
  jobShapes_.clear();
  for (const auto& s : app_.SpecialShapes) jobShapes_.push_back(BrimlightShape_Clone(s.get(), app_.Machine));
  job.Shapes = &jobShapes_;
  // What the exports wrote is kept with the working folder's data.
  if (!app_.workFolder.empty()) job.RecordFolder = MachineExportRecordFolder(app_.workFolder);
  return job;
}

std::string TMachine_Export::AskName(const char* title, const char* filter,
                                     const std::string& folder, const std::string& name,
                                     const char* extension) {
  FileDialogRequest r;
  r.title = title;
  r.filter = filter;
  r.filterIndex = 1;
  r.initialFolder = folder;
  r.fileName = name;
  r.defaultExt = extension;
  // A cancelled dialog yields an empty string, which every caller checks first.
  return AskSaveFileName(*app_.services, r).value_or(std::string());
}

void TMachine_Export::RememberFolder(const std::string& chosen) {
  // Takes the folder that contains the choice and ends it with '/': "D:/cut/B7.bot" becomes
  // "D:/cut/".
  std::filesystem::path folder = PathOf(chosen).parent_path();
  const std::u8string s = folder.u8string();
  std::string text(s.begin(), s.end());
  if (!text.empty() && text.back() != '/') text += '/';
  app_.Machine.MachineFolder = text;
}

bool TMachine_Export::ConfirmFile(const std::string& chosen) {
  std::error_code ec;
  // With the error_code overload, a failed check counts as "not existing", so writing goes ahead
  // without a question.
  if (!std::filesystem::exists(PathOf(chosen), ec)) return true;
  return app_.services->Question(kOverwriteTitle, kOverwriteFileText);
}

bool TMachine_Export::ConfirmFolder(const std::string& chosen) {
  std::error_code ec;
  // Only an existing directory raises the question; a plain file with that name passes.
  if (!std::filesystem::is_directory(PathOf(chosen), ec)) return true;
  return app_.services->Question(kOverwriteTitle, kOverwriteFolderText);
}

TBigpeiceLink* TMachine_Export::FindSheetByNumber(int number) const {
  // Walks the current chain; unused sheets are skipped even when their number matches, and the
  // first match wins.
  for (TBigpeiceLink* g = control_.CurrentSheets; g; g = g->Next)
    if (g->Sheet->Used && g->Sheet->SheetNo == number) return g;
  return nullptr;
}

void TMachine_Export::ExportBotteroAll() {
  if (!Chosen("Bottero")) return;
  // The name uses the counter before it is incremented: a counter of 7 proposes B7 and leaves 8,
  // whereas Champion increments first and would propose O8.
  const std::string name = "B" + std::to_string(app_.Machine.MachineFileCounter);
  ++app_.Machine.MachineFileCounter;
  const std::string chosen = AskName("输出保特罗(Bottero)机器码...", "保特罗(Bottero)文件 (*.bot)|*.bot",
                                     app_.Machine.MachineFolder, name, "bot");
  if (chosen.empty()) return;
  if (!ConfirmFile(chosen)) return;
  RememberFolder(chosen);
  CutMachine.ExportBottero(chosen, control_.CurrentSheets, Job(), app_.Machine.MachineShapeCounter);
}

void TMachine_Export::ExportBotteroRange(int first, int last) {
  if (!Chosen("Bottero", true)) return;
  const std::string name = "B" + std::to_string(app_.Machine.MachineFileCounter);
  ++app_.Machine.MachineFileCounter;
  const std::string chosen = AskName("输出保德罗(Bottero)机器码...", "保德罗(Bottero)文件 (*.Bot)|*.bot",
                                     app_.Machine.MachineFolder, name, "bot");
  if (chosen.empty()) return;
  RememberFolder(chosen);
  if (!ConfirmFile(chosen)) return;
  // The physical sheets of the range are numbered from 1 while it is written.
  if (TBigpeiceLink* from = FindSheetByNumber(first)) control_.NumberSheets(from);
  CutMachine.ExportBottero(chosen, control_.CurrentSheets, Job(), app_.Machine.MachineShapeCounter,
                           true, first, last);
  control_.NumberSheets(control_.CurrentSheets);
}

void TMachine_Export::ExportChampionAll() { ExportChampion(false, 0, 0); }

void TMachine_Export::ExportChampionRange(int first, int last) { ExportChampion(true, first, last); }

void TMachine_Export::ExportChampion(bool range, int first, int last) {
  if (!Chosen("Champion", range)) return;
  ++app_.Machine.MachineFileCounter;
  const std::string name = "O" + std::to_string(app_.Machine.MachineFileCounter);
  const std::string chosen =
      AskName("输出卓大机器码...", "卓大文件 (*.Sia)|*.Sia", app_.Machine.MachineFolder, name, "Sia");
  if (chosen.empty()) return;
  RememberFolder(chosen);
  // The physical sheets of a range are numbered from 1 while it is written.
  if (range)
    if (TBigpeiceLink* from = FindSheetByNumber(first)) control_.NumberSheets(from);
  // The chosen name itself is not written: the question is about the
  // numbered files that are ("O1" gives O1_1.Sia, O1_2.Sia, ...).
  bool anyExists = false;
  std::error_code ec;
  // Runs after the renumbering so the listed names match the numbers the writer will use.
  for (const std::string& f : TCut_Machine::ChampionFiles(chosen, control_.CurrentSheets, range, first, last))
    anyExists = anyExists || std::filesystem::exists(PathOf(f), ec);
  if (!anyExists || app_.services->Question(kOverwriteTitle, kOverwriteFileText))
    CutMachine.ExportChampion(chosen, control_.CurrentSheets, Job(), range, first, last);
  if (range) control_.NumberSheets(control_.CurrentSheets);
}

void TMachine_Export::ExportIvacoAll() { ExportIvaco(false, 0, 0); }

std::string TMachine_Export::AskFolder(const char* title, const char* filter) {
  FileDialogRequest r;
  r.title = title;
  r.filter = filter;
  r.filterIndex = 1;
  r.initialFolder = app_.Machine.MachineFolder;
  // The proposed folder name is the order name passed through SafeFileComponent.
  r.fileName = SafeFileComponent(control_.OrderName);
  r.folder = true;
  const std::optional<std::string> answer = AskSaveFileName(*app_.services, r);
  if (!answer) return {};
  // "F.Files/" is the folder F.Files: the one the next dialog opens beside.
  const std::u8string folder = ExportFolderPath(*answer).u8string();
  const std::string chosen(folder.begin(), folder.end());
  // An empty path leaves nothing to export into.
  if (chosen.empty()) return {};
  RememberFolder(chosen);
  // The folder is remembered even when the overwrite is declined, because RememberFolder runs
  // before the question.
  return ConfirmFolder(chosen) ? chosen : std::string();
}

void TMachine_Export::ExportIvacoRange(int first, int last) { ExportIvaco(true, first, last); }

void TMachine_Export::ExportIvaco(bool range, int first, int last) {
  if (!Chosen("Ivaco", range)) return;
  const std::string chosen = AskFolder("输出意维高(IVACO)机器码...", "意维高(IVACO)文件目录 (*.Files)|*.Files");
  if (chosen.empty()) return;
  // The all-sheets path returns without any renumbering.
  if (!range) {
    CutMachine.ExportIvaco(chosen, control_.OrderName, control_.CurrentSheets, Job());
    return;
  }
  if (TBigpeiceLink* from = FindSheetByNumber(first)) control_.NumberSheets(from);
  CutMachine.ExportIvaco(chosen, control_.OrderName, control_.CurrentSheets, Job(), true, first,
                         last);
  control_.NumberSheets(control_.CurrentSheets);
}

void TMachine_Export::ExportEagleAll() { ExportEagle(false, 0, 0); }

void TMachine_Export::ExportEagleRange(int first, int last) { ExportEagle(true, first, last); }

void TMachine_Export::ExportEagle(bool range, int first, int last) {
  const std::string chosen = AskFolder("输出易高(EAGLE)机器码...", "易高(易高)文件目录 (*.FilesX)|*.FilesX");
  if (chosen.empty()) return;
  CutMachine.ExportEagle(chosen, control_.OrderName, control_.CurrentSheets, Job(), range, first,
                         last);
}

void TMachine_Export::ExportNcAll() {
  if (!Chosen("Nc")) return;
  ++app_.Machine.MachineFileCounter;
  const std::string name = "S" + std::to_string(app_.Machine.MachineFileCounter);
  const std::string chosen =
      AskName("输出切割机器码...", "机器码文件 (*.NC)|*.NC", app_.Machine.MachineFolder, name, "NC");
  if (chosen.empty()) return;
  RememberFolder(chosen);
  if (!ConfirmFile(chosen)) return;
  CutMachine.ExportNc(chosen, control_.CurrentSheets, Job());
}

void TMachine_Export::ExportCatchAll() {
  const std::string chosen = AskFolder("输出凯奇(CATCH)机器码...", "凯奇(CATCH)文件目录 (*.CAT)|*.CAT");
  if (chosen.empty()) return;
  CutMachine.ExportCatch(chosen, control_.OrderName, control_.CurrentSheets, Job());
}

void TMachine_Export::ExportCatchVariant() {
  const std::string chosen = AskFolder("输出凯奇(CATCH)机器码...", "凯奇(CATCH)文件目录 (*.CAT)|*.CAT");
  if (chosen.empty()) return;
  CutMachine.ExportCatchVariant(chosen, control_.OrderName, control_.CurrentSheets, Job());
}

void TMachine_Export::ExportNcNumbered() {
  const std::string chosen = AskFolder("输出机器码...", "机器码文件目录 (*.NC)|*.NC");
  if (chosen.empty()) return;
  CutMachine.ExportNcNumbered(chosen, control_.OrderName, control_.CurrentSheets, Job());
}

void TMachine_Export::ExportMorningSun() {
  const std::string chosen = AskFolder("输出朝阳(MorningSUN)机器码...", "朝阳(MorningSUN)文件目录 (*.NC)|*.NC");
  if (chosen.empty()) return;
  CutMachine.ExportMorningSun(chosen, control_.OrderName, control_.CurrentSheets, Job());
}

void TMachine_Export::ExportFushan() {
  // Only shows a message: no file is written and no counter changes.
  app_.services->MessageBox(kMachineCheckTitle, kFushanNotWrittenText);
}

void TMachine_Export::ExportGcodeFolder() {
  if (!Chosen("Gcode")) return;
  // This dialog starts at a fixed folder instead of MachineFolder, and no overwrite question
  // follows.
  const std::string chosen = AskName("输出机器码...", "机器码文件目录 (*.Files)|*.Files",
                                     kGcodeInitialFolder, SafeFileComponent(control_.OrderName));
  if (chosen.empty()) return;
  RememberFolder(chosen);
  CutMachine.ExportGcode(chosen, control_.CurrentSheets, Job());
}

void TMachine_Export::ExportNcComma() {
  const std::string chosen = AskFolder("输出机器码...", "文件目录 (*.NC)|*.NC");
  if (chosen.empty()) return;
  CutMachine.ExportNcComma(chosen, control_.OrderName, control_.CurrentSheets, Job());
}

void TMachine_Export::ExportOwnRange(int /*first*/, int /*last*/) {
  // Like Bottero, the counter is used before being incremented: 7 proposes D7 and leaves 8.
  const std::string name = "D" + std::to_string(app_.Machine.MachineFileCounter);
  ++app_.Machine.MachineFileCounter;
  const std::string chosen = AskName("输出岚晶机器码...", "岚晶玻璃优化排版结果 (*.ort)|*.ort",
                                     app_.Machine.MachineFolder, name, "ort");
  if (chosen.empty()) return;
  RememberFolder(chosen);
  if (!ConfirmFile(chosen)) return;
  // The writer receives only the thickness; neither the sheet chain nor Job() is passed.
  CutMachine.ExportOwn(chosen, control_.Thickness);
}

}  // namespace vetrix
