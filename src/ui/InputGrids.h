#pragma once
// The columns of the input window's data grids: which field each column shows,
// its title, display format, and whether it is read-only or a check box. The
// grid adapter over the dataset and the text appliers use the same tables.
#include <span>

class QTableView;

namespace vetrix {

// One column of a data grid.
struct TGridColumn {
  const char* field;   // field of the table
  const char* title;   // built-in title (UTF-8)
  bool twoDecimals;    // display format "#.##"
  bool readOnly;       // the operator cannot edit it
  bool checkBox;       // a boolean shown as a check box
  int width;           // design width in pixels
};

// One data grid: its designer name, table and columns.
struct TGridLayout {
  const char* grid;    // objectName of the QTableView
  const char* table;   // database table shown
  bool readOnly;       // the whole grid is read-only
  std::span<const TGridColumn> columns;
};

// The nine grids of the input window.
std::span<const TGridLayout> InputDataGrids();

// Gives a grid an empty model with its column titles and widths, until the
// dataset adapter takes over.
void ApplyGridColumns(QTableView* view, const TGridLayout& layout);

}  // namespace vetrix
