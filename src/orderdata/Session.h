#pragma once
// The operator's working session: the settings, flags, language table, run
// tables and database module that the order data and the result subsystems
// share. The application object is one; the order and result classes take it
// by reference, so they never reach up to the application object itself.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "optimiser/RunTables.h"
#include "orderdata/InputSettings.h"
#include "orderdata/OrderTotals.h"
#include "orderdata/Use_Module.h"
#include "orderdata/WorkSheetCommands.h"
#include "platform/Language.h"
#include "platform/PageSettings.h"
#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/MachineSettings.h"

namespace vetrix {

class Services;
class TCut_Best;

struct TSession {
  TSession();
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  Services* services = nullptr;       // the operator's side (message boxes, clock, ...)
  std::filesystem::path workFolder;   // settings, language.ini, Data/
  int LanguageIndex = 0;              // language column in use: 0, 1 or 2
  TLanguageTable Language;            // the language table of language.ini
  TSaveMemo SaveMemo;                 // the shared line buffer of text files

  // --- Special-shape geometry ---
  TSpecialShapes SpecialShapes;       // outlines of the job's special shapes, owned here
  TMachineSettings Machine;           // machine settings the outline geometry reads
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
  TWebPages WebPages;                  // the web pages the Help menu opens
  // --- end of window flow and settings ---
  std::string LabelFile;          // the custom label template file ("标签文件名")
  // --- Order and stock data ---
  TOrderTotals OrderTotals;                 // the order figures under the piece grid
  std::unique_ptr<TUse_Module> Use_Module;  // the database module, made at start-up
  // --- end of order and stock data ---

  // Text of an id in the current language column.
  std::string Text(int id) { return Language.LanguageText(LanguageIndex, id); }

  // The language.ini beside the program. The start-up messages come before the
  // working folder's table can be read, or from a folder whose language.ini
  // was copied by an older version and lacks them.
  TLanguageTable ProgramTexts;
  // A start-up message in the current language column: the working folder's
  // text of `id` once its table is read, else the program's own, else
  // `chinese`. Nothing is loaded for it, so no other message comes first.
  std::string MessageText(int id, std::string_view chinese);
};

// Text ids of the start-up messages.
inline constexpr int kFolderTitleTextId = 901;        // 工作文件夹
inline constexpr int kFolderInUseTextId = 902;        // the folder is used by another program
inline constexpr int kOneProgramTextId = 903;         // one program a folder at a time
inline constexpr int kFolderReadOnlyTextId = 904;     // the settings will not be saved
inline constexpr int kDatabaseTitleTextId = 905;      // 数据库错误
inline constexpr int kDatabaseReadOnlyTextId = 906;   // viewed, but not saved
inline constexpr int kDatabaseCannotOpenTextId = 907; // 数据库文件无法打开：
inline constexpr int kDatabaseInUseTextId = 908;      // locked by another program

}  // namespace vetrix
