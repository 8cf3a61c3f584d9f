#pragma once
// The two table reports after the cut drawings: the glass size list 玻璃规格清单
// (one row per order line, 20 a page) and the stock sheet usage table
// 玻璃原片使用表 (one row per sheet group, 23 a page).
#include "optimiser/Big_Peice.h"
#include "results/ReportPage.h"

namespace vetrix {

// Options of the size list.
struct TSizeListOptions {
  bool ShowShapeText = false;   // 异形内容: the special-shape text of each line
  bool PrintGrinding = false;   // 磨边内容: the grinding allowances
};

// One size list page with the order lines from `first` up to, not including,
// `end` (nullptr: to the end of the list).
void PaintSizeList(TPage_Graph& page, const TpeiceNode* first, const TpeiceNode* end,
                   const TSizeListOptions& options, TReportContext& context);

// One usage page from `current`; leaves in `current` the group where the next
// page starts, nullptr when every group is listed.
void PaintSheetUsage(TPage_Graph& page, const TBigpeiceLink*& current, TReportContext& context);

}  // namespace vetrix
