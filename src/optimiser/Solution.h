#pragma once
// A candidate solution: the sheets one piece order produced, with its totals,
// and the ranking the search keeps its best solutions by. Solutions come from
// the run's solution pool; giving one back gives its sheets and stock-kind
// nodes back to their pools.
#include <array>
#include <string>
#include <vector>

#include "optimiser/Big_Peice.h"

namespace vetrix {

struct TSolution {
  int Number = 0;                        // rank, 1 for the best
  std::array<std::string, 2> ResultTexts;  // filled and used by the result side
  double ResultValue = 0;                // filled and used by the result side
  std::string MachineName;               // cutting machine of the run
  double Thickness = 0;                  // glass thickness of the run
  std::array<double, 2> ResultValues{};  // filled and used by the result side
  TBigpeiceLink* Sheets = nullptr;       // the laid-out sheets (owned)
  TBigPeiceRecordNode* StockKinds = nullptr;  // distinct stock kinds of the sheets, RunIndex only (owned)
  double PieceArea = 0;                  // area of all placed pieces
  double SheetArea = 0;                  // area of all sheets used
  int PatternCount = 0;                  // used sheet layouts
  int SheetTotal = 0;                    // sheets, identical ones counted one by one
  double Utilisation = 0;                // PieceArea / SheetArea
  std::array<double, 2> CarriedA{};      // carried for the result file
  double Cost = 0;                       // money of all sheets used
  std::array<double, 4> CarriedB{};      // carried for the result file
  double LastSheetRatio = 0;             // piece area of the last used sheet / its stock Area
  std::array<double, 5> CarriedC{};      // carried for the result file
  int CarriedCount = 0;                  // carried for the result file
  double CarriedTime = 0;                // carried for the result file (date-time)
};

// List and pool node of a solution; a link and its solution never part.
struct TSolutionLink {
  TSolution Solution;
  TSolutionLink* Prev = nullptr;
  TSolutionLink* Next = nullptr;
};

TSolutionLink* Solution_New(TRunState& R);
void Solution_Release(TRunState& R, TSolutionLink*& head);
void Solution_ReleaseOne(TRunState& R, TSolutionLink*& link);
int Solution_Remove(TRunState& R, TSolutionLink*& head, TSolutionLink*& link);
int Solution_Count(const TSolutionLink* head);
// What a run weighs a square metre of a sheet kind at: its price, or 1 for a
// kind without a price, so that the cost still counts the glass. The kinds
// keep the operator's price, which is all that the result pages show.
double RunPrice(double price);
void Solution_Evaluate(TRunState& R, TSolution& S);
// The figures Solution_Evaluate sets, copied from a solution evaluated
// elsewhere (its sheets stay where they are).
void Solution_TakeFigures(TSolution& to, const TSolution& from);
void Solution_BuildKindList(TRunState& R, TSolution& S);
// Sheets the solution cuts of each stock kind of the run (identical sheets counted one by one).
std::vector<long long> Solution_SheetsPerKind(const TRunState& R, const TSolution& S);
// The solution cuts no stock kind more often than the stock holds it.
bool Solution_WithinStock(const TRunState& R, const TSolution& S);
int Solution_Compare(TRunState& R, TSolutionLink* a, TSolutionLink* b);
TSolutionLink* Solution_InsertSorted(TRunState& R, TSolutionLink* head, TSolutionLink* link);
TSolutionLink* Solution_SortList(TRunState& R, TSolutionLink* head);
TSolutionLink* Solution_ReverseList(TSolutionLink* head);
TSolutionLink* Solution_CopyList(TRunState& R, const TSolutionLink* head);
void Solution_Assign(TRunState& R, TSolutionLink* target, const TSolutionLink* source);
void Solution_FreeSheets(TSolutionLink* head);
void Solution_FreePool(TRunState& R);

}  // namespace vetrix
