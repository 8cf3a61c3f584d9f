#pragma once
// The order figures of the current work sheet that the totals under the piece
// grid show.

#include <cstdint>

namespace vetrix {

struct TOrderTotals {
  double Area = 0;       // m² of the selected pieces, rounded to 0.01
  double Weight = 0;     // Area x Thickness x 2.5, rounded to 0.01
  std::int64_t PieceCount = 0;  // pieces of the selected rows
  int RowCount = 0;      // selected rows that count
  double Thickness = 0;  // thickness of the work sheet (first selected stock sheet or the file's)
};

}  // namespace vetrix
