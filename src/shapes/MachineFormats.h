#pragma once
// The machine formats: one row per machine type code (the number kept in
// Vetrix.ini as "选用切割机器"), holding everything the program decides by that
// code: the format's name, the machine list's item, the export commands of the
// result window and where its menu shows them, the parameter window, the
// answer to the access code, the cutting rules and what the input window fixes
// for it. Every reader asks this table; a new format is a new row, which
// RegisterMachineFormat adds. The table sits with the machine settings because
// outline preparation reads the format's curve rules as well as the writers,
// the menus and the windows above it.
#include <array>
#include <string>
#include <vector>

namespace vetrix {

// The codes named where a place needs one code, not a rule of the table.
inline constexpr int kMachineOwn = 0;          // the program's own result file
inline constexpr int kMachineBottero = 1;      // the code a Bottero program is written under
inline constexpr int kMachineNc = 6;           // the generic NC list
inline constexpr int kEditionBottero = 10001;  // the start value of every session

// What the parameter window answers to the access code typed in it.
enum class TMachineAccess {
  Message,      // only says "机器密码不正确！", whatever the code
  LockOnWrong,  // a wrong code locks the protected fields again with a message
  QuietOnWrong  // a wrong code leaves the window as it is, without a word
};

// What the input window fixes or opens for the format (SetupFormForMachine).
struct TMachineInputSetup {
  bool Known = false;        // the format has a set-up at all (else nothing below applies)
  bool Parameters = false;   // 切割机器参数 (Button28) works
  bool EdgeDistance = false;  // 下刀安全距离 can be entered
  bool TopCut = false;       // 顶部切断距离 can be entered
  bool FixedCut = false;     // cut direction and priority fixed to both ways, largest offcut
  bool RightOffcut = false;  // offcuts fixed to the right, the about entry off
  bool EdgeZero = false;     // the knife-down distance starts at 0
  bool Picture = false;      // the order page's picture is shown
  bool KeptEdgeDistance = false;  // the knife-down distance is kept open but not shown
  bool NoShapeLibrary = false;    // the shape library's buttons are off and hidden
  bool NoCutRoute = false;   // 切割路线 is cleared and cannot be chosen
};

// One machine format (one code).
struct TMachineFormat {
  int Code = -1;             // the machine type code
  std::string Name;          // the format's name ("Bottero"); empty: no format
  int ListItem = -1;         // item of the input window's machine list; -1 none
  // The machine list's caption of the format in each language of the program
  // (Simplified, Traditional, English); empty: none in that language.
  std::array<std::string, 3> ListNames;
  std::string AllExport;     // export of every used sheet (the "全部" command); empty none
  std::string RangeExport;   // export of a sheet range (the "选择" command); empty none
  bool Button = false;       // the machine button (ToolButton5) runs the "全部" export
  std::string Submenu;       // the result window's submenu of the format; empty none
  std::string MenuCaption;   // its caption where the window has no submenu of that name
  std::string AllItem;       // its "全部" item
  std::string RangeItem;     // its "选择" item; empty none
  std::string MenuExport;    // the export the "全部" item runs under any type; empty:
                             // the "全部" command of the type chosen
  bool AboutOff = false;     // the About entry (A3) is disabled in the result window
  std::string ParaForm;      // objectName of the parameter window; empty none
  TMachineAccess Access = TMachineAccess::Message;  // answer to the access code
  bool OneWayAllowed = false;  // two-way cutting may be switched off
  bool OneWayOrient = false;   // with two-way cutting off the cuts run one way
  bool CircleSettings = false;  // circles keep their cut-in angle and direction
  bool FineCurveStep = false;   // curves flattened by the fine step with clean-up
  bool CoarseEllipse = false;   // ellipses sampled by the coarse steps
  bool BestCaption = false;     // the best level's caption is language text 772
  bool NoWebLabels = false;     // the order page's web-address labels are hidden
  TMachineInputSetup Input;     // what the input window fixes for it
};

// The row of `code`; a row without a name, export or rules for an unknown code.
const TMachineFormat& MachineFormatOf(int code);
// Every row, the built-in ones first.
const std::vector<TMachineFormat>& MachineFormats();
// Adds `format` as the row of its code, replacing the row held before.
void RegisterMachineFormat(const TMachineFormat& format);
// Takes the row of `code` out (a registered format that is gone again).
void UnregisterMachineFormat(int code);

// The machine list's item of a machine type: the code itself for 0 to 7, 1 for
// 10001, 5 for 10005, 0 for 11111; -1 (no item) for any other code.
int MachineListItem(int machineType);
// The machine type chosen by the machine list's item: the code of the first row
// holding that item (for the built-in rows the item is the code); an item no
// row holds is taken as the code.
int MachineTypeOfListItem(int item);
// The machine list's captions in language `languageIndex`, one per item from
// item 0 (empty) to the last item a row holds; an item no row holds, or a
// language outside the three, has an empty caption.
std::vector<std::string> MachineListCaptions(int languageIndex);
// Whether the cut path of the machine type lays out the shape cells (every
// code above the program's own file).
bool MachineBuildsShapeCells(int machineType);

}  // namespace vetrix
