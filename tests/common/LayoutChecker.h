#pragma once
// An independent check of laid-out sheets. It reads only the finished records
// (the placement of every block on the stock sheet's own frame, the stock
// sizes and trims, the piece sizes and rotation flags) and knows nothing of how
// the layout was made. Shared by the tests and the optimiser benchmark.
#include <map>
#include <string>
#include <vector>

namespace vetrix {
struct TBigpeice;
struct TRunState;
}  // namespace vetrix

namespace vetrix::check {

// One piece kind in layout sizes (finished size plus grinding).
struct Piece {
  double length = 0;       // LayoutLength
  double width = 0;        // LayoutWidth
  bool mayRotate = true;   // may be turned by 90 degrees
};

// One placed block of equal pieces on the sheet's own frame (length along X).
struct Block {
  int strip = 0;           // strip the block belongs to
  int piece = -1;          // piece kind
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // corners on the sheet
  double pieceX = 0;       // size of one piece along the sheet's X
  double pieceY = 0;       // size of one piece along the sheet's Y
  int count = 0;           // pieces the block claims per sheet
};

struct Sheet {
  double length = 0, width = 0;                // full sheet size
  double tx1 = 0, ty1 = 0, tx2 = 0, ty2 = 0;   // trims at the ends of X and of Y
  bool stripsAlongY = false;                   // strips run along the sheet's Y (layout turned)
  int copies = 1;                              // identical sheets cut with this layout
  int kind = -1;                               // stock kind the sheet is cut from
  std::vector<Block> blocks;
};

// Faults of one sheet; empty when the layout is sound. breakDistance: the
// smallest leftover allowed at the end of a strip (0 or at least this).
std::vector<std::string> CheckSheet(const Sheet& sheet, const std::vector<Piece>& pieces, double breakDistance);

// Pieces laid out per kind over all sheets (copies counted).
std::map<int, int> CountPieces(const std::vector<Sheet>& sheets);

// Sheets cut per stock kind over all sheets (copies counted).
std::map<int, int> CountSheets(const std::vector<Sheet>& sheets);

// Faults where the sheets of a stock kind outnumber what the stock holds of
// it; held: sheets per kind, a kind not listed is not limited.
std::vector<std::string> CheckStockCounts(const std::vector<Sheet>& sheets, const std::map<int, int>& held);

// The check's view of a finished sheet record (after its figures and placement are computed).
Sheet FromRecord(const vetrix::TBigpeice& sheet);
// The piece kinds of a run's piece table.
std::vector<Piece> PiecesOf(const vetrix::TRunState& run);
// Sheets per stock kind of a run's stock table: every kind when `limited`,
// else only the remainder-store kinds (whose sheets exist only as often as
// the store holds them).
std::map<int, int> StockHeldOf(const vetrix::TRunState& run, bool limited);

}  // namespace vetrix::check
