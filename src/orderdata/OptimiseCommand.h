#pragma once
// The optimise command (优  化): the input window's state becomes the input of a
// run. The run settings and the order values are collected from the settings
// structs, the order side builds and checks the stock and piece lists in a
// fixed order, and the work sheet is saved; then the start dialog may open.
#include "optimiser/Cut_Best.h"
#include "optimiser/RunTables.h"

namespace vetrix {

struct TSession;
struct TDisplaySettings;
class TOperater;
class TWorkSheetCommands;

// What the optimise command hands to the start dialog.
struct TRunRequest {
  TRunSettings Settings;        // the run settings (quality level and print options come at start)
  TRunOrderData Order;          // the order values the run driver copies
  double TolerancePlus = 0;     // size tolerances in use, rounded to 0.01 (0 while off)
  double ToleranceMinus = 0;
};

// The time limit of a run in days from the minutes of the time-limit field;
// nothing usable (empty, 0, negative) gives 30 minutes.
double RunTimeLimitDays(double minutes);

// The order values a run copies, from the settings structs and the lists
// last built by `op` (break distance, thickness).
TRunOrderData RunOrderOf(const TSession& app, const TOperater& op);

// The four print options of the display page (磨边内容, 切割路线, 代码, 订单号).
void TakePrintOptions(const TDisplaySettings& d, TRunSettings& s);

// The command after the window has checked 材料利用率 and copied its controls
// into the settings structs. Each failing check has shown its message and
// focused its field: false, and the input window stays. True: `run` is filled
// and the start dialog opens.
bool PrepareOptimiseRun(TSession& app, TOperater& op, TWorkSheetCommands& commands,
                        TRunRequest& run);

// The built-in texts of the save reminder before a run.
inline constexpr const char* kRunSaveText = "订单还没有保存,请保存!";
inline constexpr const char* kRunSaveTitle = "数据优化，资料保存检查";

}  // namespace vetrix
