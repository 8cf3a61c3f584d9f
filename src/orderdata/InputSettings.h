#pragma once
// What the operator sets in the input window, as plain values. The window copies
// its controls into these structs (and back when a file or the settings fill
// them); the work-sheet, run and result code reads the structs, never a control.
#include <string>

namespace vetrix {

// The work sheet's header on the order page.
struct TSheetHeader {
  std::string SheetName;        // work sheet name ("工作单")
  std::string SheetNote;        // note ("注释")
  std::string ProductionDate;   // production date as typed ("生产日期")
  double DefaultGridL = 0;      // default length grinding of the pieces, mm
  double DefaultGridW = 0;      // default width grinding of the pieces, mm
  double BreakDistance = 0;     // smallest break-apart distance, mm
  int QualityLevel = 2;         // 1 快速, 2 标准, 3 更好, 4 最好
};

// The optimisation page.
struct TOptimiseSettings {
  bool ToleranceOn = false;     // size tolerances apply to the pieces
  double TolerancePlus = 0;     // plus tolerance, mm
  double ToleranceMinus = 0;    // minus tolerance, mm
  int MachineIndex = 0;         // item of the machine list
  std::string MachineName;      // text of the machine list
  int CutDirection = 0;         // 0 both ways, 1 short side, 2 long side (none checked: -1)
  int CutPriority = 0;          // 0 largest offcut, 1 short side first, 2 long side first (-1 none)
  int RotationMode = 0;         // 0 all pieces rotate, 1 none rotate, 2 set per piece
  bool RankByMoney = false;     // rank solutions by material money, else by utilisation
  bool StockLimited = false;    // sheets used may not exceed the stock counts
  bool FullOptimisation = false;  // the full optimisation is switched on
  double TimeLimitMinutes = 0;  // time limit of a run, minutes
  double MinOffcutSize = 0;     // top cut-off distance, mm
  bool StepStockMode = false;   // stepped stock sizes are chosen
  double StockStep = 0;         // step of the stepped stock sizes, mm
  double EdgeDistance = 0;      // knife-down safety distance from the sheet border, mm
};

// The display and print page.
struct TDisplaySettings {
  bool OffcutAtTop = true;      // offcuts placed at the top (else at the bottom)
  bool OffcutAtLeft = false;    // offcuts placed at the left (else at the right)
  int LayoutsPerPage = 4;       // cut drawings per page: 1, 2, 4, 6 or 12
  bool ContinuousDisplay = false;  // pages shown one after the other (else single pages)
  bool BlackWhitePrint = true;  // print in black and white (else in colour)
  bool OrderSizes = true;       // drawings show order sizes (else cut sizes)
  bool PageSummary = true;      // build the summary page
  bool PageCutDrawings = true;  // build the cut drawings
  bool PageSheetUsage = true;   // build the sheet usage list
  bool PageSizeList = true;     // build the size list
  bool PageLabels = true;       // build the label pages
  bool PrintGrinding = true;    // grinding data in the size texts
  bool PrintTolerance = true;   // tolerance data in the size texts
  bool PrintShapeData = true;   // special-shape data in the size list
  bool PrintCutRoute = false;   // draw the cut route
  bool ShowNumbers = true;      // drawings show piece numbers
  bool ShowCustomers = true;    // drawings show customers
  bool ShowSizes = true;        // drawings show sizes
  bool ShowOffcutSizes = true;  // drawings show offcut sizes
  bool ShowSizeTotals = true;   // drawings show size totals
  bool ShowHob = false;         // drawings show iron-rack numbers
  bool PrintCode = false;       // drawings show piece codes
  bool PrintOrderNo = false;    // drawings show order numbers
  bool EndSound = true;         // a sound at the end of a run
  int LabelCountMode = 0;       // labels per piece type: 0 as many as pieces, 1 one each, 2 a set number
  int LabelsPerType = 3;        // the set number of labels per type
  int LabelSizeOrder = 2;       // 1 as typed, 2 long side first, 3 short side first
  bool LabelsByDrawing = false; // labels in drawing order (else in number order)
  double LabelMarginX = 0;      // label sheet: horizontal margin ("横边距"), mm
  double LabelMarginY = 0;      // vertical margin ("竖边距"), mm
  double LabelGapX = 0;         // horizontal gap ("横间距"), mm
  double LabelGapY = 0;         // vertical gap ("竖间距"), mm
  double LabelOffsetX = 0;      // horizontal offset ("横偏移"), mm
  double LabelOffsetY = 0;      // vertical offset ("竖偏移"), mm
  double LabelLength = 0;       // label length ("标签长"), mm
  double LabelWidth = 0;        // label width ("标签宽"), mm
  int LabelRows = 0;            // labels per column ("标签行")
  int LabelColumns = 0;         // labels per row ("标签列")
};

// The web pages of the Help menu, the About box and the order page's labels,
// from Vetrix.ini (never written back). Only http and https addresses are kept;
// an empty one leaves the command that opens it disabled.
struct TWebPages {
  std::string MakerPage;     // the maker's site ("公司网址")
  std::string ContactPage;   // the maker's contact page ("联系网址")
  std::string ResellerPage;  // the reseller's page of this edition ("经销商网址")
};

}  // namespace vetrix
