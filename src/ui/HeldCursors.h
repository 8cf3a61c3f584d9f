#pragma once
// The cursors of a window's grids held over a command that does not act on
// their rows: a command that reads every row (a print, an export) walks the
// tables' cursors, and the row being corrected must stay the current one,
// in the column it was in, for the next value typed to go there.
#include <QPointer>
#include <vector>

#include "platform/DataSet.h"

class QTableView;
class QWidget;

namespace vetrix {

class THeldCursors {
 public:
  // Notes the current row and column of every grid of `window`.
  explicit THeldCursors(QWidget* window);
  // Puts every grid back on the row and column noted, where the row is still there.
  void Restore();

 private:
  struct TCursor {
    QPointer<QTableView> view;
    TDataSet* table;
    TBookmark row;
    int column;
  };
  std::vector<TCursor> cursors_;
};

}  // namespace vetrix
