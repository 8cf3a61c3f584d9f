/*
 * Presents a TDataSet as a Qt table model. Each grid column is mapped once, at construction, to a
 * dataset field index, with its own title and read-only flag. Dataset notifications arrive through
 * an observer and become model resets, row updates, header updates or the cursorMoved signal.
 * BindDataGrid links a QTableView both ways: the view follows cursorMoved, and a row picked in the
 * view moves the dataset cursor on a later event-loop turn. TGridSync keeps each side from echoing
 * the other's move back.
 */
#include "platform/qt/DataSetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include "platform/DataSet.h"
#include "platform/DisplayFormat.h"

namespace vetrix {

// columns_ is a span, so the column array must outlive the model, as must the dataset, which is
// held by reference; the observer is removed in the destructor.
TDataSetModel::TDataSetModel(TDataSet& dataSet, std::span<const TGridColumn> columns,
                             bool readOnly, QObject* parent)
    : QAbstractTableModel(parent), ds_(dataSet), columns_(columns), gridReadOnly_(readOnly) {
  for (const auto& c : columns_) {
    fields_.push_back(ds_.FieldIndex(c.field));
    titles_.push_back(QString::fromUtf8(c.title));
    readOnly_.push_back(c.readOnly);
  }
  observer_ = ds_.AddObserver([this](TDataChange change) { OnChange(static_cast<int>(change)); });
}

TDataSetModel::~TDataSetModel() { ds_.RemoveObserver(observer_); }

void TDataSetModel::OnChange(int change) {
  switch (static_cast<TDataChange>(change)) {
    // After a reset the view has lost its current index, so cursorMoved brings a bound view back
    // to the cursor's row.
    case TDataChange::Layout:
      beginResetModel();
      endResetModel();
      ++resets_;
      emit cursorMoved(ds_.RecIndex());
      break;
    case TDataChange::Row: {
      const int row = ds_.RecIndex();
      // Only the cursor's row is refreshed; a row out of range, such as -1 on an empty dataset,
      // sends nothing.
      if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      break;
    }
    case TDataChange::Cursor: emit cursorMoved(ds_.RecIndex()); break;
    // A state change alters only the row indicator in headerData. max(0, …) keeps the range valid
    // when there are no rows.
    case TDataChange::State: emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1)); break;
  }
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
  // An inactive dataset shows no rows, and any valid parent has none, since the table is flat.
  return parent.isValid() || !ds_.Active() ? 0 : ds_.RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int field = fields_[index.column()];
  // A column whose field index is negative shows an empty cell.
  if (field < 0) return {};
  const auto& col = columns_[index.column()];
  const auto& def = ds_.Def().Fields[field];
  const int row = index.row();
  // The row in edit shows its edit buffer.
  const bool current = row == ds_.RecIndex() && ds_.State() != TDataSetState::Browse;
  const TFieldValue value = current ? ds_.Value(def.Name) : ds_.ValueAt(row, field);
  // A check-box column answers only CheckStateRole. A nonzero integer or double is checked; any
  // other value, null included, is unchecked.
  if (col.checkBox) {
    if (role != Qt::CheckStateRole) return {};
    bool on = false;
    if (const auto* i = std::get_if<std::int64_t>(&value)) on = *i != 0;
    if (const auto* d = std::get_if<double>(&value)) on = *d != 0;
    return on ? Qt::Checked : Qt::Unchecked;
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  if (std::holds_alternative<std::monostate>(value)) return QString();
  // A numeric date-time is formatted with the field's DisplayFormat; any other value falls back to
  // the dataset's own text. EditRole skips this and gets the plain text below.
  if (role == Qt::DisplayRole && def.Type == TFieldType::DateTime) {
    double v = 0;
    if (const auto* d = std::get_if<double>(&value)) v = *d;
    else if (const auto* i = std::get_if<std::int64_t>(&value)) v = static_cast<double>(*i);
    else return QString::fromStdString(current ? ds_.AsString(def.Name) : ds_.TextAt(row, field));
    return QString::fromStdString(FormatDateTime(def.DisplayFormat, v));
  }
  const bool number = def.Type == TFieldType::Float || def.Type == TFieldType::Integer;
  if (role == Qt::DisplayRole && number) {
    // twoDecimals replaces the field's format; with no format at all, the number is shown as the
    // dataset's text.
    const std::string format = col.twoDecimals ? std::string("#.##") : def.DisplayFormat;
    if (!format.empty()) {
      double v = 0;
      if (const auto* i = std::get_if<std::int64_t>(&value)) v = static_cast<double>(*i);
      if (const auto* d = std::get_if<double>(&value)) v = *d;
      return QString::fromStdString(FormatFloat(format, v));
    }
  }
  const std::string text = current ? ds_.AsString(def.Name) : ds_.TextAt(row, field);
  return QString::fromStdString(text);
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // flags already refuses read-only, AutoInc and unmapped columns, so a column that passes has a
  // field to look up.
  if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  const int field = fields_[index.column()];
  const std::string name = ds_.Def().Fields[field].Name;
  // Writing to another row first moves the cursor there and then enters Edit. Either step failing
  // refuses the value.
  if (index.row() != ds_.RecIndex() && !ds_.MoveTo(index.row())) return false;
  if (ds_.State() == TDataSetState::Browse && !ds_.Edit()) return false;
  if (columns_[index.column()].checkBox) {
    if (role != Qt::CheckStateRole) return false;
    return ds_.SetBoolean(name, value.toInt() == Qt::Checked);
  }
  if (role != Qt::EditRole) return false;
  return ds_.SetString(name, value.toString().toStdString());
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int field = fields_[index.column()];
  // AutoInc fields are never editable, whatever the column says.
  if (gridReadOnly_ || readOnly_[index.column()] || field < 0 ||
      ds_.Def().Fields[field].Type == TFieldType::AutoInc)
    return f;
  return f | (columns_[index.column()].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // A horizontal section past the last column gets an empty QVariant.
  if (orientation == Qt::Horizontal) return section < columnCount() ? titles_[section] : QVariant();
  // The row indicator: the current row is marked, "*" while it is inserted, "I" while edited.
  if (section != ds_.RecIndex()) return QString();
  switch (ds_.State()) {
    case TDataSetState::Insert: return QStringLiteral("*");
    case TDataSetState::Edit: return QStringLiteral("I");
    default: return QStringLiteral("▶");
  }
}

void TDataSetModel::SetColumnTitle(int column, const QString& title) {
  titles_[column] = title;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void TDataSetModel::SetColumnReadOnly(int column, bool readOnly) {
  readOnly_[column] = readOnly;
  // The flags of that column changed, so the view is told to query its cells again; an empty model
  // still gets row 0.
  emit dataChanged(index(0, column), index(std::max(0, rowCount() - 1), column));
}

namespace {
// Set while the view is moved to the cursor's row, so that the move is not sent
// back to the dataset.
struct TGridSync : QObject {
  using QObject::QObject;
  bool busy = false;
  int column = 0;  // the view's column, kept across model resets
};
}  // namespace

void BindDataGrid(QTableView* view, TDataSetModel* model) {
  view->setModel(model);
  // Parented to the view, so it is deleted with the view, as are the connections that use the view
  // as context.
  auto* sync = new TGridSync(view);
  auto follow = [view, model, sync](int row) {
    if (sync->busy) return;
    sync->busy = true;
    // After a reset the view has no current index, so the column remembered at the last current
    // change is used.
    const int column = view->currentIndex().isValid() ? view->currentIndex().column() : sync->column;
    if (row >= 0 && row < model->rowCount())
      view->setCurrentIndex(model->index(row, column));
    sync->busy = false;
  };
  QObject::connect(model, &TDataSetModel::cursorMoved, view, follow);
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                   [sync](const QModelIndex& current, const QModelIndex&) {
                     if (current.isValid()) sync->column = current.column();
                   });
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                   [model, sync](const QModelIndex& current, const QModelIndex&) {
                     if (sync->busy || !current.isValid()) return;
                     // Moving the cursor posts the row left; a post may relayout the
                     // model, which must not happen inside the selection's own signal.
                     const int row = current.row();
                     // Deferred to the event loop with the model as context, so it is dropped if
                     // the model goes first. The RecIndex check skips a move when the cursor is
                     // already on that row.
                     QTimer::singleShot(0, model, [model, row] {
                       if (model->DataSet().RecIndex() != row) model->DataSet().MoveTo(row);
                     });
                   });
  // A reset gives the view a new selection model only when the model changes; the
  // connection above stays. After a reset the view returns to the cursor's row.
  follow(model->DataSet().RecIndex());
}

}  // namespace vetrix
