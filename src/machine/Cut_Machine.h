#pragma once
// The machine writer: one export of the used sheets of a solution into the
// program files of a cutting table. Every export takes the one course of
// ExportProtocol.h: the target folder made when missing, the special-shape
// outlines prepared, the error flags cleared, each used sheet written into
// its own file through a sink, then the messages of the two checks. The files
// of one export are one set: after any failure none of them is in place and
// every earlier file of those names is as it was. With a record folder in the
// job, the set takes the place of the same set's earlier files in that folder
// (ExportRecords.h): those it does not write again go, nothing else does. No
// program is written through a link: a link at a program's name stops the
// export, naming it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "machine/Bottero.h"
#include "machine/ExportProtocol.h"
#include "machine/ExportRecords.h"
#include "machine/PathProgram.h"
#include "optimiser/Big_Peice.h"

namespace vetrix {

class FileSink;
class Services;
class TFileSet;

inline constexpr const char* kMachineCheckTitle = "机器码输出检查";
inline constexpr const char* kMachineCodeErrorText = "机器码出错,请联系供应商！";
inline constexpr const char* kSheetGuardErrorText = "原片保护机器码出错,请联系供应商！";
inline constexpr const char* kMachineSettingsOutOfBoundsText = "切割机参数超出范围，机器码没有输出：";
inline constexpr const char* kFileOutputTitle = "文件输出";
inline constexpr const char* kFileOutputErrorText = "文件输出出错！";
// After a program of a set of several that could not be written: none of
// the set is written, and the folder is as it was.
inline constexpr const char* kExportSetNotWrittenText = "这次输出的程序一个也没有写入，文件夹里的程序都没有改动。";
// ... and the earlier programs at the set's names, which stay (followed by each).
inline constexpr const char* kEarlierProgramsStayText = "下面的名字上仍是先前的程序：";
// What follows the message of a program of a set that could not be written
// where programs of the set were written before it: none of the set is
// written, and the earlier programs at the names written before (`earlier`)
// stay as they were.
std::string ExportSetNotWrittenText(const std::vector<std::string>& earlier);
// Why an export's folder could not be made where a file has its name.
inline constexpr const char* kFolderIsFileText = "同名的是一个文件，不是文件夹";
inline constexpr const char* kBotteroErrorAllText = "保德罗机器码产生出错,请设定好优化设置!";
inline constexpr const char* kBotteroErrorRangeText = "保德罗机器码产生出错,请联系岚晶软件!";
// A range export whose range holds no used sheet writes nothing (followed by the range).
inline constexpr const char* kNoSheetInRangeText = "选择的图号范围内没有原片，没有输出机器码：";

class TCut_Machine {
 public:
  explicit TCut_Machine(Services& services) : services_(services) {}

  // G-code: one file "<stem>_<k>_<n>_<L>_<W>.g" per used sheet, in the folder
  // of `chosenName` (made when missing), stem = its file name without
  // extension. The job's interpolation distance is 0.5 for this export.
  // False when a folder or file could not be written (the operator was told).
  bool ExportGcode(const std::string& chosenName, const TBigpeiceLink* sheets, TMachineJob job);
  // Comma-separated NC: the folder `folderName` (made when missing) receives
  // "<order>-<nnn>.NC" per used sheet.
  bool ExportNcComma(const std::string& folderName, const std::string& orderName,
                     const TBigpeiceLink* sheets, TMachineJob job);
  // Bottero: the .Dat outline file of every special shape of the job beside the
  // program, numbered on from `shapeCounter` (which keeps the last number
  // given; a number whose name is taken in the folder is passed over), then
  // one line per used sheet (with `range`, only the sheets whose number lies
  // in [first, last]; a range without one writes nothing and says so). A
  // sheet whose line cannot be formed stops the export with a message: no
  // program and no .Dat file is written, and `shapeCounter` is as it was.
  bool ExportBottero(const std::string& fileName, TBigpeiceLink* sheets, TMachineJob job,
                     int& shapeCounter, bool range = false, int first = 0, int last = 0);
  // Champion: one file "<stem>_<n>.Sia" per used sheet (with `range`, the
  // sheets numbered within [first, last]) in the folder of `fileName`.
  bool ExportChampion(const std::string& fileName, const TBigpeiceLink* sheets, TMachineJob job,
                      bool range = false, int first = 0, int last = 0);
  // The files ExportChampion writes for the same arguments, in order.
  static std::vector<std::string> ChampionFiles(const std::string& fileName, const TBigpeiceLink* sheets,
                                                bool range = false, int first = 0, int last = 0);
  // IVACO: the folder `folderName` (made when missing) receives
  // "<order>-<nnn>.gla" per used sheet (with `range`, the sheets numbered
  // within [first, last]). The job's interpolation distance is 2.0.
  bool ExportIvaco(const std::string& folderName, const std::string& orderName,
                   const TBigpeiceLink* sheets, TMachineJob job, bool range = false, int first = 0,
                   int last = 0);
  // Eagle: the folder `folderName` (made when missing) receives one program
  // "<stem>-<nnn>.Cp!" per physical sheet (stem: the folder's name up to its
  // first point; for a range, the order name) and the index "<order>.Cp~".
  bool ExportEagle(const std::string& folderName, const std::string& orderName,
                   const TBigpeiceLink* sheets, TMachineJob job, bool range = false, int first = 0,
                   int last = 0);
  // N-numbered NC: the folder `folderName` (made when missing) receives
  // "<order>-<nnn>.NC" per used sheet.
  bool ExportNcNumbered(const std::string& folderName, const std::string& orderName,
                        const TBigpeiceLink* sheets, TMachineJob job);
  // MorningSun: the folder `folderName` (made when missing) receives
  // "<order><n>.NC" per used sheet.
  bool ExportMorningSun(const std::string& folderName, const std::string& orderName,
                        const TBigpeiceLink* sheets, TMachineJob job);
  // Entity list: every used sheet into the one file `fileName`, closed by
  // "!!!". Writes only for machine type 6.
  bool ExportNc(const std::string& fileName, const TBigpeiceLink* sheets, TMachineJob job);
  // CATCH, first form: the folder `folderName` (made when missing) receives
  // "<order><n>" (no extension) per used sheet, straight cuts and shapes.
  bool ExportCatch(const std::string& folderName, const std::string& orderName,
                   const TBigpeiceLink* sheets, TMachineJob job);
  // CATCH, second form: the same files with the straight cuts only, those
  // along X first.
  bool ExportCatchVariant(const std::string& folderName, const std::string& orderName,
                          const TBigpeiceLink* sheets, TMachineJob job);
  // The program's own machine file: "*<thickness 0.00>*" and "!!!".
  bool ExportOwn(const std::string& fileName, double thickness);

  // The flags of the last export.
  TMachineOutFlags Flags;

  // Builds the Bottero line of one sheet. A builder that cannot form a line
  // sets MachineCodeError; the layouts the optimiser makes never do, so a test
  // puts its own builder here to try the export's stop.
  std::function<void(TBigpeice&, const TSpecialShapes&, TMachineOutFlags&, int)> BotteroLine =
      [](TBigpeice& s, const TSpecialShapes& shapes, TMachineOutFlags& flags, int offcutCorner) {
        Bigpeice_BotteroCode(s, shapes, flags, offcutCorner);
      };

 private:
  // True when a used sheet's number lies in [first, last]; else false after
  // the message that the range writes nothing.
  bool RangeHasSheets(const TBigpeiceLink* sheets, int first, int last);
  // The one course of every export (ExportProtocol.h): the export noted as
  // begun, Begin, `write`, the set put in place, Report. Stopped on the way
  // (the operator told), it leaves nothing of its own in place, and Flags
  // are this export's from Begin on.
  bool RunExport(TMachineJob& job, const TExportPlan& plan, const TExportWriter& write);
  // The course's first steps; false (after the message) when a machine
  // setting is outside its bounds or the folder cannot be made.
  bool Begin(const std::filesystem::path& folder, TMachineJob& job);
  // Adds a file written through a sink to the export's set of files; false
  // (after the message) when it cannot be written.
  bool Stage(FileSink& file, TFileSet& files);
  // Writes one sheet's program into the export's set of files; false (after
  // the message) when the program cannot be formed or the file cannot be written.
  bool WriteFile(TFileSet& files, const std::filesystem::path& path, const TBigpeice& sheet,
                 TMachineJob& job, TPathWords& words);
  // Writes the program of each sheet `choice` takes through `words` into the
  // folder's file `nameOf(sheet, k)`, k counting the sheets written from 1;
  // the words are told each file's name. False as WriteFile.
  bool WriteSheets(TFileSet& files, const std::filesystem::path& folder, const TBigpeiceLink* sheets,
                   TSheetChoice choice, TMachineJob& job, TPathWords& words,
                   const std::function<std::string(const TBigpeice&, int)>& nameOf);
  // Bottero's files: the outlines of the job's shapes, numbered on from
  // `shapeCounter`, and the program of one line per sheet taken.
  bool WriteBotteroFiles(TFileSet& files, const std::filesystem::path& file, TBigpeiceLink* sheets,
                         TMachineJob& job, int& shapeCounter, TSheetChoice choice);
  // Eagle's files: the index of the programs, then a program per physical sheet.
  bool WriteEagleFiles(TFileSet& files, const std::filesystem::path& folder, const std::string& orderName,
                       const std::string& stem, const TBigpeiceLink* sheets, TMachineJob& job,
                       TSheetChoice choice);
  // Puts the export's files in place as the set `set` of the folder, removing
  // the set's earlier files that it does not write again (named to the
  // operator); with no set or no record folder, as they are. False (after
  // the message) when they cannot be put in place.
  bool Place(TFileSet& files, const TMachineJob& job, const std::filesystem::path& folder,
             const std::optional<TExportSetName>& set);
  // The message of a file that could not be written, with the file and why.
  void FileFailed(const std::string& error);
  // A program not written (staged): said as FileFailed, or that the folder
  // cannot be reached where it went away. Where programs of the set were
  // written before it, the message says that none of the set is (they went
  // with it) and names the earlier programs at their names, which stay.
  void StagingFailed(const TFileSet& files);
  // The course's last step: the messages of the checks.
  void Report(const TMachineJob& job, const std::string& prefix = "");

  Services& services_;
  // The last Place failed after its journal was written: the set is completed later.
  bool placePending_ = false;
  std::filesystem::path exportFolder_;  // the folder of the export under way
};

}  // namespace vetrix
