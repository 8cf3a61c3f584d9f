#pragma once
// The process-wide state of the program: what the original kept in global
// singletons lives here, created once at start-up and reached through App().
// Each subsystem adds its members as it is built.
#include <filesystem>
#include <memory>

#include "shapes/MachineSettings.h"
#include "platform/Language.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Combin_Shape.h"
#include "platform/PageSettings.h"
#include "optimiser/RunTables.h"
#include "orderdata/InputSettings.h"
#include "orderdata/OptimiseCommand.h"
#include "orderdata/Operater.h"
#include "orderdata/OrderTotals.h"
#include "orderdata/Shape_Operater.h"
#include "orderdata/Use_Module.h"
#include "orderdata/WorkSheetCommands.h"
#include "platform/IniFile.h"
#include "platform/SaveMemo.h"

namespace vetrix {

class Services;
class TCut_Best;
class TGraph_Control;

struct TApplication {
  TApplication();
  ~TApplication();
  Services* services = nullptr;       // the operator's side (message boxes, clock, ...)
  std::filesystem::path workFolder;   // settings, language.ini, Data/
  int LanguageIndex = 0;              // language column in use: 0, 1 or 2
  TLanguageTable Language;            // the language table of language.ini
  TSaveMemo SaveMemo;                 // the shared line buffer of text files

  // --- Special-shape geometry ---
  TSpecialShapes SpecialShapes;       // outlines of the job's special shapes, owned here
  TMachineSettings Machine;           // machine settings the outline geometry reads
  TShapeNodePools ShapeNodePools;     // node pools of the shape member lists
  // --- end special-shape geometry ---
  // --- Pages ---------------------------------------------------------------
  TPageSettings PageSettings;         // page size, colours and text boxes of every page
  // -------------------------------------------------------------------------
  // ---- layout optimiser -------------------------------------------------
  TRunState Run;                      // run tables, run settings, flags, pools
  std::unique_ptr<TCut_Best> CutBest; // the run driver, made when the data module starts
  // ---- end layout optimiser ---------------------------------------------
  // --- Window flow and the operator's settings (input and result windows) ---
  bool StartupPending = false;    // from the result window's creation until the first work sheet is ready
  bool NoDeleteConfirm = false;   // rows are deleted without the question (set at shut-down)
  bool OrderImported = false;     // the order totals follow the posts to the piece table
  bool PeiceTableReady = false;   // the next order-total computation copies the piece table first
  int PeiceGridState = 0;         // undo state of the grids: 0 nothing, 1 row deleted, 2 row cut
  bool PageOptionLock = false;    // lets 1个每页 enable the cut route again (nothing sets it)
  bool RunSettingsTaken = false;  // a run took its settings from the input window
  int RunCount = 0;               // runs since start-up
  TWorkSheetState WorkSheet;      // flags and file names of the work sheet being edited
  TSheetHeader SheetHeader;       // the work sheet's header as the input window shows it
  TOptimiseSettings OptimiseSettings;  // the optimisation page
  TDisplaySettings DisplaySettings;    // the display and print page
  TIniFile VetrixIni;             // Vetrix.ini: read when the input window is made, written at its end
  TIniFile MachineIni;            // Machine.ini: likewise
  // --- end of window flow and settings ---
  // --- Optimise command, settings files and the start dialog ---
  TRunRequest RunRequest;         // what 优  化 collected for the start dialog
  std::string LabelFile;          // the custom label template file ("标签文件名")
  // --- end of optimise command ---
  // --- Order and stock data ---
  TOrderTotals OrderTotals;                 // the order figures under the piece grid
  std::unique_ptr<TUse_Module> Use_Module;  // the database module, made at start-up
  std::unique_ptr<TOperater> OperaterObj;   // the work sheet worker, made with the module
  std::unique_ptr<TShape_Operater> ShapeOperaterObj;  // registers finished shapes, made with the module
  // --- end of order and stock data ---
  // --- Results (declared last: the controller goes before the run driver and the pools) ---
  std::unique_ptr<TGraph_Control> GraphControl;  // the result controller, made with the result window
  // --- end of results ---

  // Points the state at a working folder and a services implementation.
  void Init(std::filesystem::path folder, Services* svc);
  // Text of an id in the current language column.
  std::string Text(int id) { return Language.LanguageText(LanguageIndex, id); }
};

// The one application object.
TApplication& App();

}  // namespace vetrix
