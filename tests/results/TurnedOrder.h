#pragma once
// An order whose pieces the run or the sheet lays out turned: sizes entered
// with unequal grinding and tolerances on length and width, so that a side
// taken from one orientation and an allowance from the other shows.
#include <string>
#include <vector>

#include "results/ResultRun.h"

namespace vetrix::testresult {

struct EnteredLine {
  std::string customer;
  double length, width, gridL, gridW, warpL, warpW;
};

// Piece 3 of the plant's report (600 x 800, L3/W1.5), a square with unequal
// grinding (600 x 600, L10/W6) and piece C8 (300.75 x 600, L3/W1.5); the run
// stands the first and the last on their long side.
inline const std::vector<EnteredLine>& TurnedLines() {
  static const std::vector<EnteredLine> lines = {
      {"P3", 600, 800, 3, 1.5, 1, 2}, {"SQ", 600, 600, 10, 6, 0.5, 1.5}, {"C8", 300.75, 600, 3, 1.5, 2, 1}};
  return lines;
}

inline const EnteredLine* EnteredOf(const std::string& customer) {
  for (const EnteredLine& l : TurnedLines())
    if (l.customer == customer) return &l;
  return nullptr;
}

// Lays the lines out twice each on 1300 x 1000 sheets, shown in the result controller.
inline void TurnedOrder(ResultRun& r) {
  std::vector<Line> lines;
  for (const EnteredLine& l : TurnedLines()) lines.push_back({l.length, l.width, 2, l.customer});
  r.app.Run.Settings.ToleranceOn = true;
  r.Order(lines, lines, {{1300, 1000}});
  for (TpeiceNode* list : {r.pieces, r.inputPieces})
    for (TpeiceNode* p = list; p; p = p->Next) {
      const EnteredLine& l = *EnteredOf(p->Custmer);
      // The run's piece may stand turned; its allowances go with its sides.
      const bool entered = p->Length == l.length;
      p->GridL = entered ? l.gridL : l.gridW;
      p->GridW = entered ? l.gridW : l.gridL;
      p->WarpLPlus = p->WarpLMinus = entered ? l.warpL : l.warpW;
      p->WarpWPlus = p->WarpWMinus = entered ? l.warpW : l.warpL;
      p->LayoutLength = p->Length + p->GridL;
      p->LayoutWidth = p->Width + p->GridW;
      p->LayoutArea = p->LayoutLength * p->LayoutWidth;
    }
  FillPeiceTable(r.app.Run, r.pieces);
  r.FillSolution();
  r.control->ShowResults(r.solutions);
}

}  // namespace vetrix::testresult
