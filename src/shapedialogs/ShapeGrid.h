#pragma once
// The string grids of the free-contour dialogs: one header row (row 0) and one
// row-number column (column 0) around text cells addressed as Cells[col][row].
// A grid kind fixes the headers, the column widths and the Enter walk; every
// grid takes digits, backspace and one "." per cell and beeps at other keys.
#include <QTableWidget>
#include <span>
#include <string>

#include "platform/EditHelpers.h"

namespace vetrix {

class Services;

// How Enter moves the current cell.
enum class TGridWalk {
  Rows,   // to the right up to the last Enter column, then column 1 of the next row
  Pairs,  // X to its Y; Y to the X of the same curve one row down
};

// One kind of grid.
struct TGridKind {
  const char* Name;                       // "line", "arc", "point", "hole", "ellipse arc"
  int ColCount;                           // columns, the row-number column included
  std::span<const char* const> Headers;   // row 0 from column 0; empty: the curve headers
  int WidthFactor;                        // width of a value column at 800 pixels
  int LastEnterColumn;                    // Rows walk: the last column Enter moves along
  TGridWalk Walk;                         // Enter walk
  int KeepWidthFrom;                      // columns from here keep KeepWidth (0: none)
  int KeepWidth;                          // their design width
};

// The kinds of the free-contour dialogs.
extern const TGridKind kLineGrid;         // start X, start Y, end X, end Y
extern const TGridKind kArcGrid;          // centre X, centre Y, radius, start and end angle
extern const TGridKind kPointGrid;        // 25 curves as X, Y column pairs
extern const TGridKind kHoleGrid;         // centre X, centre Y, radius
extern const TGridKind kEllipseArcGrid;   // centre, two axes, start, end and rotation angle

// Row number text of row n: two blanks and n, one blank more below 10.
std::string GridRowNumber(int n);
// Header of column c (1 to 50) of the point grid: the word for a curve
// ("曲线" built in), X or Y, the curve number.
std::string PointGridHeader(int c, const std::string& curve = "曲线");

class TShapeGrid : public QTableWidget, public TCellGrid {
  Q_OBJECT
 public:
  TShapeGrid(const TGridKind& kind, int rowCount, Services* services, QWidget* parent = nullptr);

  const TGridKind& Kind() const { return kind_; }
  // Header row, row numbers and column widths for the screen's ScaleX; the
  // point grid's headers name a curve with `curve`.
  void InitGridHeaders(double scaleX, const std::string& curve = "曲线");
  // Every header cell fitted to its column (FitHeaderCell).
  void FitHeaderCells();
  // The text of a cell; "" outside the grid.
  std::string Cell(int col, int row) const;
  // TCellGrid.
  int ColCount() const override { return columnCount(); }
  int RowCount() const override { return rowCount(); }
  void SetCell(int col, int row, const std::string& text) override;
  // The text of the current cell, the open cell editor's while one is open.
  std::string CurrentText() const;
  // Moves the current cell one Enter step on.
  void EnterStep();
  // The key filter of the grid and its cell editor: true when the key was
  // handled here (dropped, or Enter walked on).
  bool FilterKey(QKeyEvent* key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const TGridKind& kind_;
  Services* services_;
};

}  // namespace vetrix
