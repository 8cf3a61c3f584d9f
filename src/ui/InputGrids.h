#pragma once
// The columns of the input window's data grids: which field each column shows,
// its title, display format, and whether it is read-only or a check box. The
// grid adapter over the dataset and the text appliers use the same tables.
#include <span>

#include "platform/qt/DataSetModel.h"

class QTableView;

namespace vetrix {

// One data grid: its designer name, table and columns.
struct TGridLayout {
  const char* grid;    // objectName of the QTableView
  const char* table;   // database table shown
  bool readOnly;       // the whole grid is read-only
  std::span<const TGridColumn> columns;
};

// The nine grids of the input window.
std::span<const TGridLayout> InputDataGrids();

// Gives a grid an empty model with its column titles and widths (a grid whose
// table is not open).
void ApplyGridColumns(QTableView* view, const TGridLayout& layout);
// Sets the design widths of a grid's columns.
void ApplyColumnWidths(QTableView* view, const TGridLayout& layout);

}  // namespace vetrix
