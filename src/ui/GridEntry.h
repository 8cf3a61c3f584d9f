#pragma once
// Fast entry in the input window's data grids: Enter walks through a row and,
// at its end, on to the next row or to a new one with values carried over; Tab
// walks every column of the row and on to the next row the same way;
// number cells take only what makes a number (one '.', signs where a column
// allows them); Down on a filled last row appends a row. The rules of each grid
// are a row of a table; positions count in the grid's current column order.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QTableView;
class QWidget;

namespace vetrix {

class Services;
class TDataSet;

// The fast-entry rules of one grid.
struct TGridEntryRule {
  const char* grid;          // objectName of the grid
  int rowEnd;                // Enter from this position on goes to the next row
  int firstEntry;            // position selected in the row moved to
  int dotExempt[2];          // positions where '.' is always accepted (-1: none)
  int plusAt[2];             // positions that accept '+' (-1: none)
  int minusAt[2];            // positions that accept '-' (-1: none; kEveryColumn first: all)
  const char* carry[4];      // fields of the row left carried into the next row (nullptr ends)
  int skipFrom[2];           // positions from which Enter skips one column (-1: none)
};

// '-' accepted in every column (the overview's piece grid: negative tolerances).
inline constexpr int kEveryColumn = -2;

// The seven editable grids of the input window, in no particular order.
const TGridEntryRule* GridEntryRule(const char* grid);

// Takes the text of every cell still being typed in the grids of `window` into
// its row, as Enter would, and closes the cell's editor; then posts every row
// still in edit with a changed value (cells confirmed with Tab or a click in
// a row the cursor has not left), as leaving the row would: a way out that
// does not pass through the cell or the row keeps what the operator sees. A
// value the cell refuses is refused as Enter refuses it (saying why), and its
// editor stays open with the text typed, for the operator to mend.
struct TCellEdits {
  std::vector<TDataSet*> changed;   // tables whose cell took a value other than the one it held
  std::vector<TDataSet*> unposted;  // tables whose row in edit could not be written
  bool refused = false;             // a cell refused its text
};
TCellEdits CommitCellEdits(QWidget* window);
// Whether a cell of the grids of `window` is still open with a text it refused.
bool RefusedCellOpen(QWidget* window);

class TGridEntry : public QObject {
  Q_OBJECT
 public:
  // Puts the rules on `view` (which must show a dataset); owned by the view.
  TGridEntry(QTableView* view, const TGridEntryRule& rule, Services* services);

  // Before the row is left by Enter (the stock store recomputes its figures).
  std::function<void(TDataSet&)> BeforeLeaveRow;
  // Fills a new row (the piece grids' defaults): the row moved to by Enter
  // after the carried fields, the rows the grid appends itself (the first
  // row typed into an empty grid, Down from the last row) and a row inserted
  // (FillCreatedRow); the row is in edit.
  std::function<void(TDataSet&)> FillNewRow;
  // The table's last row number as the data module keeps it.
  std::function<int()> LastNo;
  // Why a value typed into `field` of row `index` is refused by a rule of the
  // row beyond the field's own ("" to take it); the refusal is shown with
  // kValueCheckTitle and the cell keeps what it held.
  std::function<std::string(const TDataSet&, int index, std::string_view field, double value)>
      CellFault;

  // Enter at the current cell: one column on, or on to the next row.
  void Enter();
  // Tab at the current cell: the next column (`back`: the one before), from the
  // last column on to the next row as Enter goes.
  void TabCell(bool back);
  // The next row (a new one after the table's last), carried values filled in.
  void NextRow();
  // FillNewRow on the row just created under the cursor (appended by the grid
  // or inserted by the Edit menu), posted when it changed anything.
  void FillCreatedRow();

  // A range of cells (rows of cell texts, as a spreadsheet copies them)
  // pasted into the current cell goes over the cells from there on: a row's
  // cells into the columns to its right, the rows into the rows below, rows
  // appended where the grid ends. Why the range cannot go in, a line per
  // row a cell of which refuses its value as that cell refuses it typed
  // ("" when every cell takes its value).
  std::string RangeFault(const std::vector<std::vector<std::string>>& range) const;
  // Writes the range as the cells take it typed, each row posted as leaving
  // it posts it; the cursor stays where the range begins.
  void PasteRange(const std::vector<std::vector<std::string>>& range);
  // The range of a clipboard text (rows of TAB-separated cells, as a
  // spreadsheet copies them); false, saying why, when it cannot go in from
  // the current cell: too many rows, or a cell refuses its value.
  bool RangeTaken(const std::string& text, std::vector<std::vector<std::string>>& range) const;
  // A clipboard text pasted on the current cell without its editor open:
  // one value into the cell, a range over the cells from there on, as
  // pasted into the open cell; or refused, saying why.
  void PasteText(const QString& text);
  // What a paste key on a cell not opened pastes, when the window decides
  // (its own row copy may be what the operator copied last); unset, the
  // clipboard's text.
  std::function<void()> Paste;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Position() const;          // visual position of the current column
  int LogicalAt(int position) const;
  TDataSet* DataSet() const;
  void SyncCursor() const;       // the dataset's cursor onto the view's current row
  // The column the first row of an empty grid starts in: the one clicked, if
  // it takes typing, else the rule's first entry.
  int FirstRowColumn();
  // The shown columns from the visual position `position` on, in their order.
  std::vector<int> ColumnsFrom(int position) const;

  QTableView* view_;
  // Kept from the start: events reach the filter while the view is being
  // destroyed, when it can no longer be asked for its viewport.
  QObject* viewport_;
  const TGridEntryRule& rule_;
  Services* services_;
  bool leaving_ = false;  // Ctrl+Tab is passing the focus on to the next control
  int clickedColumn_ = -1;  // the column clicked in the empty grid's first row (-1: none)
};

}  // namespace vetrix
