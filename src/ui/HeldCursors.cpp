/*
 * Notes each grid's table bookmark and current column, then moves the table back to that row and
 * the view to that column. The QPointer lets Restore skip a view destroyed in between.
 */
#include "ui/HeldCursors.h"

#include <QTableView>
#include <QWidget>

#include "platform/qt/DataSetModel.h"

namespace vetrix {

THeldCursors::THeldCursors(QWidget* window) {
  for (QTableView* view : window->findChildren<QTableView*>()) {
    auto* model = qobject_cast<TDataSetModel*>(view->model());
    // Grids without a dataset model, or whose table is closed or empty, are not noted, so Restore
    // leaves them alone.
    if (!model || !model->DataSet().Active() || model->DataSet().IsEmpty()) continue;
    cursors_.push_back({view, &model->DataSet(), model->DataSet().GetBookmark(), view->currentIndex().column()});
  }
}

void THeldCursors::Restore() {
  for (const TCursor& c : cursors_) {
    TDataSet& t = *c.table;
    if (!c.view || !t.Active() || t.State() != TDataSetState::Browse || !t.BookmarkValid(c.row)) continue;
    // The view follows the table's cursor, in the column it is in.
    if (t.GetBookmark() != c.row && !t.GotoBookmark(c.row)) continue;
    const QModelIndex at = c.view->currentIndex();
    // A column of -1 means no cell was current when noted; the view then keeps the column it has.
    if (c.column >= 0 && at.isValid() && at.column() != c.column)
      c.view->setCurrentIndex(c.view->model()->index(at.row(), c.column));
  }
}

}  // namespace vetrix
