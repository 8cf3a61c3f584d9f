#pragma once
// The result window's machine program commands: for the machine type chosen,
// the save dialog with its title, filter and proposed name, the question before
// an existing file or folder is written over, and the hand-over of the used
// sheets of the solution on show to the machine writer. The machine settings
// an export needs for itself are taken into the export's own copy; only the
// file counter and the last folder chosen are kept.
#include <functional>
#include <string>

#include "machine/Cut_Machine.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

struct TSession;
class TGraph_Control;

inline constexpr const char* kOverwriteTitle = "同名文件覆盖确认";
inline constexpr const char* kOverwriteFileText = "文件已存在，是否覆盖？";
inline constexpr const char* kOverwriteFolderText = "文件夹已存在，是否覆盖？";
// Where the G-code dialog opens, whatever the last machine folder was.
inline constexpr const char* kFushanNotWrittenText =
    "富山(FUSHAN)机器码文件格式未定义,没有输出文件！";
inline constexpr const char* kGcodeInitialFolder = "C:\\Program Files\\DoredEvodev\\gcode";

class TMachine_Export;

// An export a machine format's row names (TMachineFormat::AllExport and
// RangeExport): writes every used sheet, or the sheets `first` to `last` when
// `range` is set.
using TMachineExportCommand = std::function<void(TMachine_Export&, bool range, int first, int last)>;

class TMachine_Export {
 public:
  TMachine_Export(TSession& app, TGraph_Control& control);

  // Makes `command` the export named `name`, replacing the one held before.
  static void RegisterExport(const std::string& name, TMachineExportCommand command);
  // Takes the export named `name` out.
  static void UnregisterExport(const std::string& name);
  // Whether an export is registered under `name`.
  static bool HasExport(const std::string& name);

  // The machine types whose export of all used sheets exists.
  static bool HasAllCommand(int machineType);
  // The machine types whose machine button exports (some export from their menu only).
  static bool HasButtonCommand(int machineType) {
    return MachineFormatOf(machineType).Button && HasAllCommand(machineType);
  }
  // The machine types whose sheet-range export exists.
  static bool HasRangeCommand(int machineType);

  // The machine button and the "全部" command: the export of the machine type.
  void CommandAll();
  // The range dialog's OK: the range export of the machine type.
  void CommandRange(int first, int last);
  // A submenu item bound to one export (TMachineFormat::MenuExport): that export
  // of every used sheet, whatever the machine type.
  void CommandNamed(const std::string& name) { Run(name, false, 0, 0); }

  void ExportBotteroAll();
  void ExportBotteroRange(int first, int last);
  void ExportChampionAll();
  void ExportChampionRange(int first, int last);
  void ExportIvacoAll();
  void ExportIvacoRange(int first, int last);
  void ExportEagleAll();
  void ExportEagleRange(int first, int last);
  void ExportNcAll();
  void ExportCatchAll();
  void ExportCatchVariant();
  void ExportNcNumbered();
  void ExportMorningSun();
  // The Fushan list file has no defined content: the operator is told so.
  void ExportFushan();
  void ExportGcodeFolder();
  void ExportNcComma();
  void ExportOwnRange(int first, int last);

  // The writer (its flags tell what the last export found).
  TCut_Machine CutMachine;

  // What every export uses, the built-in ones and a registered one alike.
  // The session (its machine settings) and the result on show.
  TSession& Session() { return app_; }
  TGraph_Control& Control() { return control_; }
  // The export's own settings: a copy of the saved ones with the job's shapes.
  TMachineJob Job() const;
  // Shows the save dialog; the chosen name with `extension` added to a name
  // typed without it (none for a folder), or empty when cancelled.
  std::string AskName(const char* title, const char* filter, const std::string& folder,
                      const std::string& name, const char* extension = "");
  // The last folder chosen becomes the machine folder.
  void RememberFolder(const std::string& chosen);
  // The question before writing over an existing file or folder; true to go on.
  bool ConfirmFile(const std::string& chosen);
  bool ConfirmFolder(const std::string& chosen);
  // The save dialog for a program folder named after the order, then the
  // question before writing into an existing one; empty when either is declined.
  std::string AskFolder(const char* title, const char* filter);

 private:
  // Whether the chosen machine type's "全部" (or, with `range`, "选择") command
  // is the export named `name`.
  bool Chosen(const char* name, bool range = false) const;
  // Runs the export named `name`; nothing when there is none.
  void Run(const std::string& name, bool range, int first, int last);
  void ExportChampion(bool range, int first, int last);
  void ExportIvaco(bool range, int first, int last);
  void ExportEagle(bool range, int first, int last);
  // The used sheet numbered `number`, or none.
  TBigpeiceLink* FindSheetByNumber(int number) const;

  TSession& app_;
  TGraph_Control& control_;
  mutable TSpecialShapes jobShapes_;  // the shapes of the export in hand (Job())
};

}  // namespace vetrix
