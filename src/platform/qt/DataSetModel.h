#pragma once
// The data grids: a QTableView over a table model that reads a dataset. The
// dataset's cursor and the view's current row follow each other; a row edited
// in the grid stays in edit until the grid leaves the row, then it is posted.
// Column rules follow the field, wherever the operator drags the column.
#include <QAbstractTableModel>
#include <QPointer>
#include <span>

class QTableView;

namespace vetrix {

class TDataSet;

// One column of a data grid.
struct TGridColumn {
  const char* field;   // field of the table
  const char* title;   // built-in title (UTF-8)
  bool twoDecimals;    // display format "#.##" (otherwise the field's own format)
  bool readOnly;       // the operator cannot edit it
  bool checkBox;       // a boolean shown as a check box
  int width;           // design width in pixels
};

class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // A model of `columns` over `dataSet` (both must outlive the model).
  TDataSetModel(TDataSet& dataSet, std::span<const TGridColumn> columns, bool readOnly,
                QObject* parent = nullptr);
  ~TDataSetModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  TDataSet& DataSet() const { return ds_; }
  // The field index of a column, -1 for a field the table does not have.
  int FieldOf(int column) const { return fields_[column]; }
  // Replaces a column's title (the language appliers).
  void SetColumnTitle(int column, const QString& title);
  // Makes a column editable or read-only.
  void SetColumnReadOnly(int column, bool readOnly);
  // Model resets so far (one per layout change of the dataset).
  int ResetCount() const { return resets_; }

 signals:
  // The dataset's current row changed (also after a reset): the view follows.
  void cursorMoved(int row);

 private:
  void OnChange(int change);

  TDataSet& ds_;
  std::span<const TGridColumn> columns_;
  std::vector<int> fields_;
  std::vector<QString> titles_;
  std::vector<bool> readOnly_;
  bool gridReadOnly_;
  int observer_ = 0;
  int resets_ = 0;
};

// Puts the model on the view and keeps the view's current row and the dataset's
// cursor in step both ways; the view's column widths come from the columns.
void BindDataGrid(QTableView* view, TDataSetModel* model);

}  // namespace vetrix
