#pragma once
// The order side's register of run figures and the totals it is given: the
// result controller computes the totals of the solution on show and hands them
// to the register, which the work sheet worker implements.
#include <string>

namespace vetrix {

// The totals of the solution on show. Areas in square metres, money in the
// currency of the prices, weights in kg, utilisations as fractions.
struct TResultStatistics {
  double SheetArea = 0;       // stock area of the used sheets
  double CutArea = 0;         // finished area of the pieces
  double PieceArea = 0;       // laid-out area of the pieces (finished size plus grinding)
  int PieceKinds = 0;         // order lines as entered
  int PieceCount = 0;         // pieces of the run
  double PieceWeight = 0;     // PieceArea x Thickness x 2.5
  int PatternCount = 0;       // used sheet groups
  int SheetCount = 0;         // used sheets
  std::string StockType;      // type text of the first stock sheet as entered
  double Utilisation = 0;     // PieceArea / SheetArea
  double WasteArea = 0;       // SheetArea - PieceArea
  double CutUtilisation = 0;  // CutArea / SheetArea
  double CutWasteArea = 0;    // SheetArea - CutArea
  double Money = 0;           // money of the used sheets at the operator's prices
  double SheetWeight = 0;     // SheetArea x Thickness x 2.5
  // The groups before the last used one, and the last used group.
  double PieceAreaBeforeLast = 0;
  double SheetAreaBeforeLast = 0;
  double CutAreaBeforeLast = 0;
  double UtilisationBeforeLast = 0;
  double WasteBeforeLast = 0;
  double CutUtilisationBeforeLast = 0;
  double CutWasteBeforeLast = 0;
  double LastUtilisation = 0;     // utilisation of one sheet of the last group
  double LastPricePerUse = 0;     // price of its stock kind / LastUtilisation
  double LastPieceArea = 0;
  double LastSheetArea = 0;
  double LastWaste = 0;
  int LastSheetCount = 0;
  double LastCutUtilisation = 0;
  double LastCutPricePerUse = 0;
  double LastCutArea = 0;
  double LastCutWaste = 0;
};

// The order side's register of run figures (the worker of the work sheets
// implements it). Called once per run, when its first result is built, with the
// work sheet's path and the figures of the result shown.
class TResultRegister {
 public:
  virtual ~TResultRegister() = default;
  // Writes the Result row of the work sheet `path`. `optimiseTime` and
  // `cuttingTime` are day fractions.
  virtual void RecordResult(const std::string& path, const TResultStatistics& figures,
                            double optimiseTime, double cuttingTime) = 0;
};

}  // namespace vetrix
