#pragma once
// The drawing of one laid-out sheet group on a cut drawing page: a header with
// the group's number, sheet numbers, size, count and cut utilisation, the list
// of its pieces, the sheet outline with its side lengths, and the layout itself
// (blocks with sizes, numbers, customers and special-shape outlines, cut lines,
// trim marks and the sizes of usable offcuts). Also the two segment tests the
// machine writers share.
#include <string>

#include "shapes/MachineSettings.h"
#include "optimiser/Big_Peice.h"
#include "platform/Language.h"
#include "platform/PageSettings.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Graph_Page.h"

namespace vetrix {

// What the layout drawing reads of the result options and the statistics of the
// current solution (the result controller fills it from its snapshot).
struct TSheetDrawOptions {
  int LayoutsPerPage = 4;          // 1, 2, 4, 6 or 12 layouts on a page
  int OffcutCorner = 0;            // 0 offcuts top right; 1 top left; 2 bottom left; 3 bottom right
  bool ShowNumbers = true;         // 显示序号
  bool ShowCustomer = true;        // 显示客户
  bool ShowSizes = true;           // 显示尺寸
  bool ShowRack = false;           // 铁架号
  bool ShowOffcutSizes = true;     // 余料尺寸
  bool ShowSizeTotals = true;      // 尺寸合计
  bool OrderSizesShown = true;     // 订货尺寸 (else cut sizes)
  double DisplayRemainMinLength = 300;  // smallest offcut whose size is written
  double DisplayRemainMinWidth = 300;
  bool PrintGrinding = false;      // grinding allowances in the piece list
  bool PrintCode = false;          // piece codes in the piece list (4 per page)
  bool PrintOrderNo = false;       // order numbers in the blocks
  int PatternCount = 0;            // used sheet groups of the solution
  double CutGraphScale = 0.05;     // page mm per sheet mm
};

// Everything the drawing reads besides the group and the options.
struct TSheetDrawContext {
  TRunState& Run;                  // tables of the result on display
  TSpecialShapes& Shapes;          // the job's special shapes
  const TMachineSettings& Machine; // for placing outline entities
  const TPageSettings& Page;       // fonts, text boxes, screen colours
  TLanguageTable& Language;        // captions by id
  int LanguageIndex = 0;
};

// Height of the header above the layout origin by layouts per page.
double SheetHeaderRise(int layoutsPerPage);


// The header text: "(ordinal/patterns)[first-last]LxW=n<sheets> util%" with the
// two captions around it.
std::string SheetHeaderText(const TBigpeice& group, int patternCount, const std::string& caption719,
                            const std::string& caption672);

// One entry of the piece list: "no)[code]LxW=n" with grinding as "{l+g}".
std::string PieceListEntry(const TPeice& p, bool withCode, bool printGrinding);

// Draws sheet group `group` with its origin at (x0, y0) page millimetres. Stores
// the origin in the group (DrawValues[0], DrawValues[1]) and replaces the
// group's piece list by its merged list. Returns false when a piece number
// of the layout finds no place apart from the other texts at this scale (it
// is then printed where it reads least crowded), or stands across a line of
// the layout.
bool DrawSheetLayout(TBigpeice& group, TPage_Graph& page, double x0, double y0,
                     const TSheetDrawOptions& options, TSheetDrawContext& context);

}  // namespace vetrix
