/*
 * Holds a database table in memory. Open reads every row into a buffer that Clone shares with
 * further cursors. Each cursor keeps its own view, a list of row indices after filtering, master
 * matching and sorting. The view is rebuilt lazily when the buffer's version moves, or patched in
 * place by ChangedRow for a single row. Edits collect in editValues_ until Post. Under the
 * Optimistic lock a posted row is written at once. Under any other lock the row is marked with a
 * status, and UpdateBatch writes all marked rows in one transaction, while CancelBatch reverts
 * them. Observers and detail cursors hear of changes through Notify.
 */
#include "platform/DataSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/NumberText.h"
#include "platform/ValueRules.h"

namespace vetrix {

namespace detail {

// Deleted rows stay in the buffer, hidden from every view, until UpdateBatch drops them or
// CancelBatch or RestoreDeleted brings them back.
enum class TRowStatus { Unchanged, Inserted, Modified, Deleted };

// A row's key serves as the bookmark. Row indices shift when rows are inserted or erased, but the
// key does not.
struct TRow {
  std::int64_t rowid = 0;           // 0 while the row is not in the file
  TBookmark key = 0;                // identity within the buffer
  std::vector<TFieldValue> values;  // current values
  std::vector<TFieldValue> original;  // stored values of a changed or deleted row
  TRowStatus status = TRowStatus::Unchanged;
  // While this is set, the row is hidden from every other cursor's view and skipped by UpdateBatch
  // and PendingCount.
  TDataSet* inserting = nullptr;    // the cursor inserting this row, until it posts
};

// Shared through shared_ptr by a cursor and its clones, so a change made through one cursor
// reaches all of them.
struct TTableBuffer {
  std::vector<TRow> rows;             // physical order
  TBookmark nextKey = 1;
  // Each cursor compares this with its own viewVersion_ to decide whether its view is stale.
  std::uint64_t version = 1;          // bumped by every change
  std::vector<TDataSet*> cursors;     // every open cursor over the buffer

  // Row index of a key, -1 when there is none. The index of keys is kept up to
  // date by appends and rebuilt after any other change of the row order, so
  // that appending and posting row after row stays linear.
  int Find(TBookmark key) const {
    // The index is built lazily on the first lookup after Reshaped, so a run of erases costs a
    // single rebuild.
    if (!whereValid) {
      where.clear();
      where.reserve(rows.size());
      for (int i = 0; i < static_cast<int>(rows.size()); ++i) where.emplace(rows[i].key, i);
      whereValid = true;
    }
    auto it = where.find(key);
    return it == where.end() ? -1 : it->second;
  }
  void Push(TRow row) {
    rows.push_back(std::move(row));
    // When the index is already stale, the new row is left out of it; the next Find picks it up in
    // the rebuild.
    if (whereValid) where.emplace(rows.back().key, static_cast<int>(rows.size()) - 1);
  }
  // Rows were inserted in the middle or erased: the index is rebuilt when next asked.
  void Reshaped() { whereValid = false; }

 private:
  // Mutable so that the const Find can rebuild the index.
  mutable std::unordered_map<TBookmark, int> where;
  mutable bool whereValid = false;
};

}  // namespace detail

using detail::TRowStatus;

namespace {

// std::monostate is the null of a field value.
bool IsNullValue(const TFieldValue& v) { return std::holds_alternative<std::monostate>(v); }

// Only ASCII letters fold, so non-ASCII bytes, such as UTF-8 Chinese names, must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Only blanks and tabs are trimmed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A null, or a text that is no number, counts as 0.
double NumberOf(const TFieldValue& v) {
  if (auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) {
    double d = 0;
    if (TryTextToFloat(*s, d)) return d;
  }
  return 0;
}

// Converts a value to the storage kind of a field; false when it is no value
// of that kind (text "abc" for a number field).
bool Normalize(const TFieldDef& f, const TFieldValue& in, TFieldValue& out) {
  // A null passes through for every field type.
  if (IsNullValue(in)) {
    out = std::monostate{};
    return true;
  }
  switch (f.Type) {
    case TFieldType::AutoInc:
    case TFieldType::Integer: {
      if (auto* n = std::get_if<std::int64_t>(&in)) {
        out = *n;
        return true;
      }
      double d = 0;
      if (auto* p = std::get_if<double>(&in)) {
        d = *p;
      } else {
        // A value that is neither null, integer nor double is taken as text here.
        const std::string& s = std::get<std::string>(in);
        int i = 0;
        // An integer text is taken exactly. Any other number text is parsed as a float and goes
        // through TryRoundToInt64, and the conversion fails when that refuses it.
        if (TryTextToInt(s, i)) {
          out = std::int64_t{i};
          return true;
        }
        if (!TryTextToFloat(s, d)) return false;
      }
      std::int64_t r = 0;
      if (!TryRoundToInt64(d, r)) return false;
      out = r;
      return true;
    }
    case TFieldType::Boolean: {
      // "true" and "false" match in any ASCII case. Another text must be a number, where non-zero
      // gives 1, so "abc" is refused. Any non-text value is 1 when non-zero.
      if (auto* s = std::get_if<std::string>(&in)) {
        if (SameNameIgnoringCase(*s, "true")) {
          out = std::int64_t{1};
          return true;
        }
        if (SameNameIgnoringCase(*s, "false")) {
          out = std::int64_t{0};
          return true;
        }
        double d = 0;
        if (!TryTextToFloat(*s, d)) return false;
        out = std::int64_t{d != 0 ? 1 : 0};
        return true;
      }
      out = std::int64_t{NumberOf(in) != 0 ? 1 : 0};
      return true;
    }
    case TFieldType::Float:
    case TFieldType::DateTime: {
      double d = 0;
      if (auto* s = std::get_if<std::string>(&in)) {
        if (!TryTextToFloat(*s, d)) return false;
      } else {
        d = NumberOf(in);
      }
      // Only finite values are rounded. HoldsPrice takes precedence over Decimals, and a negative
      // Decimals means no rounding.
      if ((f.HoldsPrice || f.Decimals >= 0) && std::isfinite(d)) {
        d = f.HoldsPrice ? HeldPrice(d) : RoundTo(d, f.Decimals);
        // -0.0 compares equal to 0, so assigning 0 replaces a negative zero with a positive one.
        if (d == 0) d = 0;  // no negative zero
      }
      out = d;
      return true;
    }
    case TFieldType::Text: {
      if (auto* s = std::get_if<std::string>(&in)) {
        // A text field turns numbers into their text, so 12 is stored as "12".
        out = f.HoldsOrderText ? OrderText(*s) : *s;
      } else if (auto* n = std::get_if<std::int64_t>(&in)) {
        out = std::to_string(*n);
      } else {
        out = FloatToText(std::get<double>(in));
      }
      return true;
    }
  }
  return false;
}

std::string TextOf(const TFieldDef& f, const TFieldValue& v) {
  if (IsNullValue(v)) return {};
  // A Boolean is held as the integer 0 or 1 but shown as "True" or "False".
  if (f.Type == TFieldType::Boolean) return NumberOf(v) != 0 ? "True" : "False";
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  // A price shows every digit it is held and saved with (1000000.123456789 has
  // sixteen), so that a cell opened and left as it shows keeps the price.
  if (f.HoldsPrice) return RoundTripText(std::get<double>(v));
  return FloatToText(std::get<double>(v));
}

// Nulls first, then numbers as numbers and texts byte for byte.
int CompareValues(const TFieldValue& a, const TFieldValue& b) {
  bool an = IsNullValue(a), bn = IsNullValue(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  auto* as = std::get_if<std::string>(&a);
  auto* bs = std::get_if<std::string>(&b);
  if (as && bs) {
    int c = as->compare(*bs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  auto* ai = std::get_if<std::int64_t>(&a);
  auto* bi = std::get_if<std::int64_t>(&b);
  if (ai && bi) return *ai < *bi ? -1 : (*ai > *bi ? 1 : 0);
  // Mixed kinds are compared as numbers, with a text read by NumberOf. Text "10" against integer 9
  // gives 1, and text "abc" counts as 0.
  double x = NumberOf(a), y = NumberOf(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

// An exact match takes precedence, so of two names that differ only in case, the one spelled as
// asked is found.
int TTableDef::FieldIndex(std::string_view name) const {
  for (int i = 0; i < static_cast<int>(Fields.size()); ++i)
    if (Fields[i].Name == name) return i;
  for (int i = 0; i < static_cast<int>(Fields.size()); ++i)
    if (SameNameIgnoringCase(Fields[i].Name, name)) return i;
  return -1;
}

// Nothing is read until Open; until then the cursor is inactive and has no buffer.
TDataSet::TDataSet(TDatabase& db, const TTableDef& def, TLockType lock)
    : db_(db), def_(def), lock_(lock) {}

// The links to the master and to the details are undone on both sides, so no cursor keeps a
// pointer to this one.
TDataSet::~TDataSet() {
  Close();
  if (master_ != nullptr) std::erase(master_->details_, this);
  for (TDataSet* d : details_) d->master_ = nullptr;
}

// ---------------------------------------------------------------- opening

bool TDataSet::Open() {
  // Close drops the previous buffer first, and with it any pending insert. The new buffer is not
  // shared with clones of the old one.
  Close();
  std::string sql = "SELECT rowid";
  for (const TFieldDef& f : def_.Fields) sql += ", " + QuoteIdentifier(f.Name);
  sql += " FROM " + QuoteIdentifier(def_.Name) + " ORDER BY rowid";
  std::vector<std::vector<TSqlValue>> rows;
  if (!db_.Query(sql, {}, rows)) {
    error_ = db_.LastError();
    return false;
  }
  auto buffer = std::make_shared<detail::TTableBuffer>();
  buffer->rows.reserve(rows.size());
  for (auto& r : rows) {
    detail::TRow row;
    // A rowid that does not come back as an integer is stored as 0.
    row.rowid = std::holds_alternative<std::int64_t>(r[0]) ? std::get<std::int64_t>(r[0]) : 0;
    row.key = buffer->nextKey++;
    row.values.resize(def_.Fields.size());
    for (size_t i = 0; i < def_.Fields.size(); ++i) {
      // A stored value that does not fit its field's kind is kept as it was read, for example the
      // text "abc" in a number column.
      if (!Normalize(def_.Fields[i], r[i + 1], row.values[i])) row.values[i] = r[i + 1];
    }
    buffer->rows.push_back(std::move(row));
  }
  buffer_ = std::move(buffer);
  buffer_->cursors.push_back(this);
  // A buffer's version starts at 1 and only grows, so a viewVersion_ of 0 forces the first Sync to
  // rebuild.
  viewVersion_ = 0;
  current_ = 0;
  pos_ = 0;
  SetState(TDataSetState::Browse);
  First();
  Notify(TDataChange::Layout);
  return true;
}

void TDataSet::Close() {
  if (!buffer_) return;
  // A pending insert row lives in the shared buffer and must be removed; a pending edit lives only
  // in editValues_.
  if (state_ == TDataSetState::Insert) {
    int row = buffer_->Find(current_);
    if (row >= 0) buffer_->rows.erase(buffer_->rows.begin() + row);
    buffer_->Reshaped();
  }
  editValues_.clear();
  modified_ = false;
  std::erase(buffer_->cursors, this);
  // The buffer is moved out before the version bump so that this cursor is out of it. The other
  // cursors still hold the buffer and rebuild without the removed row.
  auto old = std::move(buffer_);
  buffer_.reset();
  old->version++;
  for (TDataSet* c : std::vector<TDataSet*>(old->cursors)) c->Notify(TDataChange::Layout);
  view_.clear();
  pos_ = -1;
  current_ = 0;
  eof_ = bof_ = true;
  SetState(TDataSetState::Inactive);
  Notify(TDataChange::Layout);
}

// The clone shares the rows but starts with no sort, filter, master or observers of its own. A
// clone of an inactive cursor is inactive.
std::unique_ptr<TDataSet> TDataSet::Clone() {
  auto c = std::make_unique<TDataSet>(db_, def_, lock_);
  if (!buffer_) return c;
  c->buffer_ = buffer_;
  buffer_->cursors.push_back(c.get());
  // The state is set directly because nothing can be observing the new cursor yet.
  c->state_ = TDataSetState::Browse;
  c->First();
  return c;
}

// ---------------------------------------------------------------- view

void TDataSet::Sync() const {
  if (!buffer_) return;
  // The view is stale when the buffer has changed since the view was last built.
  bool rebuild = viewVersion_ != buffer_->version;
  if (master_ != nullptr) {
    TFieldValue mv;
    bool ok = MasterValue(mv);
    // A made-up text stands for having no master row, so losing or regaining the master row counts
    // as a change of master value.
    if (!ok) mv = std::string("\x01no master row");
    if (mv != viewMasterValue_) {
      viewMasterValue_ = mv;
      rebuild = true;
      // A new master value sends the detail back to its first row.
      current_ = 0;
      pos_ = 0;
    }
  }
  if (rebuild) Rebuild();
}

bool TDataSet::MasterValue(TFieldValue& out) const {
  if (master_ == nullptr || !master_->Active()) return false;
  int i = master_->RecIndex();
  if (i < 0) return false;
  out = master_->ValueAt(i, masterField_);
  return true;
}

// The steps run in this order: skip deleted rows, set aside this cursor's own insert row and hide
// other cursors' insert rows, apply the filter, match the master value, then stable-sort, which
// keeps physical order among equal keys.
void TDataSet::Rebuild() const {
  const auto& rows = buffer_->rows;
  view_.clear();
  int inserting = -1;
  TFieldValue mv;
  bool masterOk = master_ == nullptr || MasterValue(mv);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const detail::TRow& r = rows[i];
    if (r.status == TRowStatus::Deleted) continue;
    if (r.inserting != nullptr) {
      if (r.inserting == this) inserting = i;
      continue;
    }
    // Pinned rows, those inserted or edited while the filter was on, stay visible even when they
    // no longer match, until the filter or filtering is reset.
    if (filtered_ && !RowMatches(i, filter_) &&
        std::find(pinned_.begin(), pinned_.end(), r.key) == pinned_.end())
      continue;
    if (master_ != nullptr) {
      if (!masterOk) continue;
      TFieldValue want;
      // The master value is converted to the detail field's kind. A null master value, or one that
      // cannot be converted, selects no rows.
      if (!Normalize(def_.Fields[detailField_], mv, want) || r.values[detailField_] != want ||
          IsNullValue(want))
        continue;
    }
    view_.push_back(i);
  }
  if (!sortKeys_.empty()) {
    std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
      for (const SortKey& k : sortKeys_) {
        int c = CompareValues(rows[a].values[k.field], rows[b].values[k.field]);
        if (c != 0) return k.descending ? c > 0 : c < 0;
      }
      return false;
    });
  }
  if (inserting >= 0) {
    // The row being inserted goes where it was asked for, not where the sort would put it.
    int at = std::clamp(insertPos_, 0, static_cast<int>(view_.size()));
    view_.insert(view_.begin() + at, inserting);
  }
  int found = -1;
  // The cursor follows its row by key. If that row is gone, the old position is clamped, so pos_ 7
  // in a view of 5 becomes 4.
  if (current_ != 0) {
    for (int i = 0; i < static_cast<int>(view_.size()); ++i)
      if (rows[view_[i]].key == current_) found = i;
  }
  if (found >= 0) {
    pos_ = found;
  } else if (view_.empty()) {
    pos_ = -1;
  } else {
    pos_ = std::clamp(pos_, 0, static_cast<int>(view_.size()) - 1);
  }
  current_ = pos_ >= 0 ? rows[view_[pos_]].key : 0;
  viewVersion_ = buffer_->version;
}

// Every cursor's view becomes stale and is rebuilt on its next Sync.
void TDataSet::Changed() {
  if (!buffer_) return;
  buffer_->version++;
  for (TDataSet* c : std::vector<TDataSet*>(buffer_->cursors)) c->Notify(TDataChange::Layout);
}

// Only cursors whose view matched the version before this change can be patched. A patch that
// returns false leaves viewVersion_ behind, so that view rebuilds on its next Sync.
void TDataSet::ChangedRow(TRowChange change, int row, const std::vector<char>& changedFields) {
  if (!buffer_) return;
  const std::uint64_t old = buffer_->version++;
  const std::vector<TDataSet*> cursors = buffer_->cursors;
  // Every view is brought up to date before anyone hears of the change, as an
  // observer may read any cursor.
  for (TDataSet* c : cursors)
    if (c->viewVersion_ == old && c->PatchView(change, row, changedFields))
      c->viewVersion_ = buffer_->version;
  for (TDataSet* c : cursors) c->Notify(TDataChange::Layout);
}

// Ties go by row index, which reproduces the stable sort of physical order that Rebuild gives.
bool TDataSet::ViewLess(int a, int b) const {
  const auto& rows = buffer_->rows;
  for (const SortKey& k : sortKeys_) {
    int c = CompareValues(rows[a].values[k.field], rows[b].values[k.field]);
    if (c != 0) return k.descending ? c > 0 : c < 0;
  }
  return a < b;
}

// Returning false asks for a full rebuild instead of a patch.
bool TDataSet::PatchView(TRowChange change, int row, const std::vector<char>& changedFields) const {
  // A detail view follows its master's row as well: it is always rebuilt.
  if (master_ != nullptr) return false;
  const auto& rows = buffer_->rows;
  const detail::TRow& r = rows[row];
  const bool pinned = std::find(pinned_.begin(), pinned_.end(), r.key) != pinned_.end();
  if (change == TRowChange::Edited) {
    // The row keeps its place unless a value that orders or selects it changed.
    for (const SortKey& k : sortKeys_)
      if (changedFields[k.field]) return false;
    if (filtered_ && !pinned) {
      for (const TFilterCondition& c : filter_) {
        const int f = def_.FieldIndex(c.Field);
        // A changed filter field can show or hide the row. An unknown filter field is left to a
        // rebuild as well.
        if (f < 0 || changedFields[f]) return false;
      }
    }
    return true;
  }
  const int size = static_cast<int>(view_.size());
  if (change == TRowChange::Appended) {
    // A row being inserted shows only in its own cursor's view, where it was asked for.
    if (r.inserting != this) return true;
    // For example, with a view of 3 rows and insertPos_ 3, the row goes to the end and becomes
    // current at position 3.
    const int at = std::clamp(insertPos_, 0, size);
    view_.insert(view_.begin() + at, row);
    pos_ = at;
    current_ = r.key;
    return true;
  }
  // Where the current row stands in the view; it must be where pos_ says.
  int cur = -1;
  if (current_ != 0) {
    // When pos_ does not point at the current key, the view has drifted and only a rebuild can
    // repair it.
    if (pos_ < 0 || pos_ >= size || rows[view_[pos_]].key != current_) return false;
    cur = pos_;
  }
  // Posted: a row inserted through some cursor is now an ordinary row. The
  // view, less any row of its own being inserted, is ordered by the sort
  // keys and then by row index; the row goes where a rebuild would put it.
  if (state_ == TDataSetState::Insert) return false;
  if (cur >= 0 && view_[cur] == row) {
    view_.erase(view_.begin() + cur);
    cur = -1;
  } else if (std::find(view_.begin(), view_.end(), row) != view_.end()) {
    return false;
  }
  const bool shown = !filtered_ || pinned || RowMatches(row, filter_);
  if (shown) {
    // This relies on the view being sorted by ViewLess: with rows 2 and 5 in view and equal keys,
    // row 3 lands between them.
    auto at = std::lower_bound(view_.begin(), view_.end(), row,
                               [this](int a, int b) { return ViewLess(a, b); });
    const int k = static_cast<int>(at - view_.begin());
    view_.insert(at, row);
    // If the posted row was current, the cursor follows it; a row inserted at or before the cursor
    // shifts it down by one.
    if (r.key == current_) cur = k;
    else if (cur >= k) ++cur;
  }
  if (cur >= 0) {
    pos_ = cur;
  } else if (view_.empty()) {
    pos_ = -1;
  } else {
    pos_ = std::clamp(pos_, 0, static_cast<int>(view_.size()) - 1);
  }
  current_ = pos_ >= 0 ? rows[view_[pos_]].key : 0;
  return true;
}

// Detail cursors hear of layout and cursor moves even while controls are disabled. Observers do
// not, and every change made meanwhile, of any kind, is later announced as a single Layout.
void TDataSet::Notify(TDataChange change) {
  if (change == TDataChange::Layout || change == TDataChange::Cursor) {
    for (TDataSet* d : std::vector<TDataSet*>(details_)) d->MasterMoved();
  }
  if (disabled_ > 0) {
    pendingLayout_ = true;
    return;
  }
  // Observers are called on a copy, as one may add or remove observers while running.
  auto observers = observers_;
  for (auto& o : observers) o.second(change);
}

// The detail's view is rebuilt on its next Sync, when it compares master values; passing this on
// as Layout also reaches the detail's own details.
void TDataSet::MasterMoved() { Notify(TDataChange::Layout); }

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  Notify(TDataChange::State);
}

// All conditions must hold, so an empty filter matches every row. An unknown field, or a value
// that cannot be converted to the field's kind, matches nothing.
bool TDataSet::RowMatches(int row, const TFilter& filter) const {
  const auto& values = buffer_->rows[row].values;
  for (const TFilterCondition& c : filter) {
    int f = def_.FieldIndex(c.Field);
    if (f < 0) return false;
    TFieldValue want;
    if (!Normalize(def_.Fields[f], c.Value, want)) return false;
    if (values[f] != want) return false;
  }
  return true;
}

// This is the physical index into the buffer, not the position in the view.
int TDataSet::CurrentRow() const {
  Sync();
  if (!buffer_ || pos_ < 0 || pos_ >= static_cast<int>(view_.size())) return -1;
  return view_[pos_];
}

const TFieldValue* TDataSet::CurrentValues() const {
  // While editing or inserting, the fields read from the edit buffer, not from the stored row.
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return editValues_.data();
  int row = CurrentRow();
  return row < 0 ? nullptr : buffer_->rows[row].values.data();
}

// ---------------------------------------------------------------- cursor

void TDataSet::First() {
  // CheckBrowse first posts or cancels any pending edit, so moving ends it.
  if (!buffer_ || !CheckBrowse()) return;
  Sync();
  int old = pos_;
  pos_ = view_.empty() ? -1 : 0;
  current_ = pos_ >= 0 ? buffer_->rows[view_[0]].key : 0;
  bof_ = true;
  eof_ = view_.empty();
  // Only a real change of position is announced.
  if (old != pos_) Notify(TDataChange::Cursor);
}

void TDataSet::Last() {
  if (!buffer_ || !CheckBrowse()) return;
  Sync();
  int old = pos_;
  pos_ = static_cast<int>(view_.size()) - 1;
  current_ = pos_ >= 0 ? buffer_->rows[view_[pos_]].key : 0;
  eof_ = true;
  bof_ = view_.empty();
  if (old != pos_) Notify(TDataChange::Cursor);
}

void TDataSet::Next() {
  if (!buffer_ || !CheckBrowse()) return;
  Sync();
  if (pos_ + 1 < static_cast<int>(view_.size())) {
    ++pos_;
    current_ = buffer_->rows[view_[pos_]].key;
    eof_ = bof_ = false;
    Notify(TDataChange::Cursor);
  } else {
    // At the last row the cursor stays put and only eof_ is raised.
    eof_ = true;
  }
}

void TDataSet::Prior() {
  if (!buffer_ || !CheckBrowse()) return;
  Sync();
  if (pos_ > 0) {
    --pos_;
    current_ = buffer_->rows[view_[pos_]].key;
    eof_ = bof_ = false;
    Notify(TDataChange::Cursor);
  } else {
    bof_ = true;
  }
}

// The index is checked both before and after CheckBrowse, because posting or cancelling can change
// the view; cancelling an insert removes a row.
bool TDataSet::MoveTo(int index) {
  if (!buffer_) return false;
  Sync();
  if (index < 0 || index >= static_cast<int>(view_.size())) return false;
  // Asking for the current row keeps an open edit open.
  if (index == pos_) return true;
  if (!CheckBrowse()) return false;
  Sync();
  if (index >= static_cast<int>(view_.size())) return false;
  pos_ = index;
  current_ = buffer_->rows[view_[pos_]].key;
  eof_ = bof_ = false;
  Notify(TDataChange::Cursor);
  return true;
}

bool TDataSet::Eof() const {
  Sync();
  return eof_ || view_.empty();
}

bool TDataSet::Bof() const {
  Sync();
  return bof_ || view_.empty();
}

int TDataSet::RecordCount() const {
  Sync();
  return static_cast<int>(view_.size());
}

int TDataSet::RecIndex() const {
  Sync();
  return pos_;
}

// Finds the first matching row in view order. An unknown field fails before any pending edit is
// posted.
bool TDataSet::Locate(const TFilter& conditions) {
  if (!buffer_) return false;
  for (const auto& c : conditions)
    if (def_.FieldIndex(c.Field) < 0) return false;
  if (!CheckBrowse()) return false;
  Sync();
  for (int i = 0; i < static_cast<int>(view_.size()); ++i) {
    if (RowMatches(view_[i], conditions)) {
      bool moved = i != pos_;
      pos_ = i;
      current_ = buffer_->rows[view_[i]].key;
      eof_ = bof_ = false;
      if (moved) Notify(TDataChange::Cursor);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- bookmarks

TBookmark TDataSet::GetBookmark() const {
  Sync();
  // 0 when there is no current row.
  return current_;
}

// A bookmark is valid only while its row is visible in this cursor's view, so a filtered-out row's
// bookmark is refused.
bool TDataSet::BookmarkValid(TBookmark bookmark) const {
  if (!buffer_ || bookmark == 0) return false;
  Sync();
  for (int i : view_)
    if (buffer_->rows[i].key == bookmark) return true;
  return false;
}

bool TDataSet::GotoBookmark(TBookmark bookmark) {
  if (!BookmarkValid(bookmark)) return false;
  if (!CheckBrowse()) return false;
  Sync();
  for (int i = 0; i < static_cast<int>(view_.size()); ++i) {
    if (buffer_->rows[view_[i]].key == bookmark) {
      bool moved = i != pos_;
      pos_ = i;
      current_ = bookmark;
      eof_ = bof_ = false;
      if (moved) Notify(TDataChange::Cursor);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- editing

bool TDataSet::CheckBrowse() {
  if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return true;
  if (modified_) return Post();
  Cancel();
  return true;
}

bool TDataSet::Edit() {
  if (!buffer_) return false;
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return true;
  int row = CurrentRow();
  // With no current row, editing starts an insert.
  if (row < 0) return Insert();
  editValues_ = buffer_->rows[row].values;
  modified_ = false;
  SetState(TDataSetState::Edit);
  return true;
}

bool TDataSet::Insert() { return BeginInsert(false); }
bool TDataSet::Append() { return BeginInsert(true); }

bool TDataSet::BeginInsert(bool append) {
  if (!buffer_ || !CheckBrowse()) return false;
  // The hook can veto the insert. It may also close the cursor, hence the buffer is checked again.
  if (OnBeforeInsert && !OnBeforeInsert(*this)) return false;
  if (!buffer_) return false;
  Sync();
  detail::TRow row;
  row.key = buffer_->nextKey++;
  row.status = TRowStatus::Inserted;
  row.inserting = this;
  row.values.resize(def_.Fields.size());
  int at = CurrentRow();
  // Append, or no current row, puts the row at the end of the buffer. Otherwise it goes in
  // physically before the current row and takes the current row's view position.
  const bool atEnd = append || at < 0;
  if (atEnd) {
    buffer_->Push(row);
    insertPos_ = static_cast<int>(view_.size());
  } else {
    // A middle insert shifts the row indices, so the key index must be rebuilt and no view can be
    // patched, hence Changed below.
    buffer_->rows.insert(buffer_->rows.begin() + at, row);
    buffer_->Reshaped();
    insertPos_ = pos_;
  }
  editValues_ = row.values;
  modified_ = false;
  if (master_ != nullptr) {
    TFieldValue mv;
    // A detail's new row gets the master value in its link field so that it belongs to the master
    // row. If the conversion fails, the field stays null.
    if (MasterValue(mv)) Normalize(def_.Fields[detailField_], mv, editValues_[detailField_]);
  }
  current_ = row.key;
  // Pinned so that the new row stays visible even when its values do not match the filter.
  if (filtered_) pinned_.push_back(row.key);
  eof_ = bof_ = false;
  SetState(TDataSetState::Insert);
  if (atEnd)
    ChangedRow(TRowChange::Appended, static_cast<int>(buffer_->rows.size()) - 1, {});
  else
    Changed();
  Sync();
  if (OnAfterInsert) OnAfterInsert(*this);
  return true;
}

// AutoInc fields are left to the database; a table with only such fields is written with DEFAULT
// VALUES.
bool TDataSet::WriteInsert(int row) {
  const auto& values = buffer_->rows[row].values;
  std::string cols, marks;
  std::vector<TSqlValue> params;
  for (size_t i = 0; i < def_.Fields.size(); ++i) {
    if (def_.Fields[i].Type == TFieldType::AutoInc) continue;
    if (!cols.empty()) {
      cols += ", ";
      marks += ", ";
    }
    cols += QuoteIdentifier(def_.Fields[i].Name);
    marks += "?";
    params.push_back(values[i]);
  }
  std::string sql = "INSERT INTO " + QuoteIdentifier(def_.Name);
  sql += cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + marks + ")";
  if (!db_.Run(sql, params)) {
    error_ = db_.LastError();
    return false;
  }
  return true;
}

// Only fields whose value differs from `before` are written, and nothing at all when none differs.
// A field beyond the end of `before` counts as changed.
bool TDataSet::WriteUpdate(int row, const std::vector<TFieldValue>& before) {
  const detail::TRow& r = buffer_->rows[row];
  std::string sets;
  std::vector<TSqlValue> params;
  for (size_t i = 0; i < def_.Fields.size(); ++i) {
    if (def_.Fields[i].Type == TFieldType::AutoInc) continue;
    if (i < before.size() && before[i] == r.values[i]) continue;
    if (!sets.empty()) sets += ", ";
    sets += QuoteIdentifier(def_.Fields[i].Name) + " = ?";
    params.push_back(r.values[i]);
  }
  if (sets.empty()) return true;
  // The rowid is the last parameter, matching the final "?" of the WHERE clause.
  params.push_back(r.rowid);
  if (!db_.Run("UPDATE " + QuoteIdentifier(def_.Name) + " SET " + sets + " WHERE rowid = ?",
               params)) {
    error_ = db_.LastError();
    return false;
  }
  return true;
}

// Writes 1, 2, 3 into the given fields in view order, skipping rows that already hold their
// number. The first failed write restores that row and stops, while rows already numbered keep
// their numbers.
bool TDataSet::NumberView(const std::vector<std::string_view>& fields) {
  if (!buffer_ || state_ != TDataSetState::Browse) return false;
  Sync();
  std::vector<int> columns;
  for (std::string_view f : fields) {
    int c = def_.FieldIndex(f);
    if (c < 0) return false;
    columns.push_back(c);
  }
  const std::vector<int> order = view_;
  bool ok = true;
  for (size_t k = 0; k < order.size() && ok; ++k) {
    detail::TRow& r = buffer_->rows[order[k]];
    const TFieldValue number = static_cast<std::int64_t>(k + 1);
    bool same = true;
    for (int c : columns) same = same && r.values[c] == number;
    if (same) continue;
    std::vector<TFieldValue> before = r.values;
    for (int c : columns) r.values[c] = number;
    // Under the Optimistic lock an unchanged row is written at once. Under any other lock it is
    // marked Modified, keeping its stored values for the batch; a row that is already marked only
    // changes its values.
    if (lock_ == TLockType::Optimistic && r.status == TRowStatus::Unchanged) {
      if (!WriteUpdate(order[k], before)) {
        r.values = std::move(before);
        ok = false;
      }
    } else if (r.status == TRowStatus::Unchanged) {
      r.original = std::move(before);
      r.status = TRowStatus::Modified;
    }
  }
  Changed();
  Sync();
  return ok;
}

bool TDataSet::Post() {
  if (!buffer_) return false;
  if (state_ == TDataSetState::Browse) return true;
  int row = buffer_->Find(current_);
  // If the row is gone or deleted, the edit is dropped and the cursor returns to browsing.
  if (row < 0 || buffer_->rows[row].status == TRowStatus::Deleted) {
    // Another cursor deleted the row meanwhile: the edit has nowhere to go.
    error_ = "这一行已被删除，修改没有保存";
    editValues_.clear();
    modified_ = false;
    SetState(TDataSetState::Browse);
    Notify(TDataChange::Layout);
    return false;
  }
  detail::TRow& r = buffer_->rows[row];
  const bool edited = state_ == TDataSetState::Edit;
  std::vector<char> changedFields;  // per field: the edit changed it
  if (edited) {
    // An edit that changed nothing writes nothing and sends no row change.
    if (!modified_) {
      SetState(TDataSetState::Browse);
      return true;
    }
    std::vector<TFieldValue> before = r.values;
    changedFields.resize(before.size());
    // PatchView uses these flags to decide whether the row keeps its place.
    for (size_t i = 0; i < before.size(); ++i) changedFields[i] = before[i] != editValues_[i];
    r.values = editValues_;
    // The edited row is pinned so that it stays visible under the filter even when it no longer
    // matches.
    if (filtered_) pinned_.push_back(r.key);
    if (lock_ == TLockType::Optimistic && r.status == TRowStatus::Unchanged) {
      // On a failed write the row gets its old values back. The cursor stays in Edit with its edit
      // buffer, ready for another Post or a Cancel.
      if (!WriteUpdate(row, before)) {
        r.values = std::move(before);
        return false;
      }
    } else if (r.status == TRowStatus::Unchanged) {
      r.original = std::move(before);
      r.status = TRowStatus::Modified;
    }
  } else {
    r.values = editValues_;
    // Under the Optimistic lock the new row is written at once and takes the database's rowid,
    // which also fills any AutoInc field. Otherwise it stays Inserted for UpdateBatch.
    if (lock_ == TLockType::Optimistic) {
      if (!WriteInsert(row)) {
        // The stored row returns to nulls, while the edit buffer keeps the entries and the cursor
        // stays in Insert.
        r.values.assign(def_.Fields.size(), TFieldValue{});
        return false;
      }
      r.rowid = db_.LastInsertRowId();
      for (size_t i = 0; i < def_.Fields.size(); ++i)
        if (def_.Fields[i].Type == TFieldType::AutoInc) r.values[i] = r.rowid;
      r.status = TRowStatus::Unchanged;
    }
    // From here on the row shows in every cursor's view.
    r.inserting = nullptr;
  }
  editValues_.clear();
  modified_ = false;
  SetState(TDataSetState::Browse);
  ChangedRow(edited ? TRowChange::Edited : TRowChange::Posted, row, changedFields);
  Sync();
  if (OnAfterPost) OnAfterPost(*this);
  return true;
}

// Cancelling an edit only drops the edit buffer. Cancelling an insert removes the row and goes
// back to insertPos_, so a row inserted before view position 2 leaves the cursor on position 2.
void TDataSet::Cancel() {
  if (!buffer_) return;
  if (state_ == TDataSetState::Edit) {
    editValues_.clear();
    modified_ = false;
    SetState(TDataSetState::Browse);
    Notify(TDataChange::Layout);
    return;
  }
  if (state_ != TDataSetState::Insert) return;
  int row = buffer_->Find(current_);
  if (row >= 0) buffer_->rows.erase(buffer_->rows.begin() + row);
  buffer_->Reshaped();
  editValues_.clear();
  modified_ = false;
  current_ = 0;
  pos_ = insertPos_;
  SetState(TDataSetState::Browse);
  Changed();
  Sync();
}

bool TDataSet::Delete() {
  if (!buffer_) return false;
  // Deleting a row that is being inserted only cancels the insert.
  if (state_ == TDataSetState::Insert) {
    Cancel();
    return true;
  }
  if (state_ == TDataSetState::Edit) Cancel();
  if (CurrentRow() < 0) return false;
  if (OnBeforeDelete && !OnBeforeDelete(*this)) return false;
  // The hook may have moved the cursor or sent the batch, so any edit is ended first and then the
  // row is looked up again below.
  if (!buffer_ || !CheckBrowse()) return false;
  // The hook may have moved the cursor or sent the batch; delete what is current now.
  Sync();
  int row = CurrentRow();
  if (row < 0) return false;
  detail::TRow& r = buffer_->rows[row];
  // A row still Inserted was never written, so it is just dropped. Under the Optimistic lock a
  // stored row is deleted from the database first and then dropped.
  if (lock_ == TLockType::Optimistic || r.status == TRowStatus::Inserted) {
    if (r.rowid > 0 && r.status != TRowStatus::Inserted) {
      if (!db_.Run("DELETE FROM " + QuoteIdentifier(def_.Name) + " WHERE rowid = ?",
                   {r.rowid})) {
        error_ = db_.LastError();
        return false;
      }
    }
    buffer_->rows.erase(buffer_->rows.begin() + row);
    buffer_->Reshaped();
  } else {
    // A Modified row already keeps its stored values in original, which must not be overwritten.
    if (r.status == TRowStatus::Unchanged) r.original = r.values;
    r.status = TRowStatus::Deleted;
  }
  // With no current key, Sync keeps the clamped position, so the cursor lands on the next row, or
  // on the last one when the deleted row was last.
  current_ = 0;
  eof_ = bof_ = false;
  Changed();
  Sync();
  if (OnAfterDelete) OnAfterDelete(*this);
  return true;
}

// ---------------------------------------------------------------- batch

bool TDataSet::UpdateBatch() {
  // All pending rows go in one transaction. On the first failure this returns before any status is
  // touched, so the batch can be sent again.
  if (!buffer_ || !CheckBrowse()) return false;
  std::vector<std::pair<int, std::int64_t>> newRowids;
  {
    TTransaction tx(db_);
    if (!tx.Active()) {
      error_ = db_.LastError();
      return false;
    }
    auto& rows = buffer_->rows;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      const detail::TRow& r = rows[i];
      // Rows still being inserted by some cursor are left for a later batch.
      if (r.inserting != nullptr) continue;
      bool ok = true;
      switch (r.status) {
        case TRowStatus::Unchanged: break;
        case TRowStatus::Deleted:
          // A deleted row without a rowid was never stored, so it needs no statement.
          if (r.rowid > 0)
            ok = db_.Run("DELETE FROM " + QuoteIdentifier(def_.Name) + " WHERE rowid = ?",
                         {r.rowid});
          if (!ok) error_ = db_.LastError();
          break;
        case TRowStatus::Inserted:
          ok = WriteInsert(i);
          // New rowids are applied only after the commit, so a failed commit leaves the buffer as
          // it was.
          if (ok) newRowids.emplace_back(i, db_.LastInsertRowId());
          break;
        case TRowStatus::Modified: ok = WriteUpdate(i, r.original); break;
      }
      if (!ok) return false;
    }
    if (!tx.Commit()) {
      error_ = db_.LastError();
      return false;
    }
  }
  auto& rows = buffer_->rows;
  for (auto [i, id] : newRowids) {
    rows[i].rowid = id;
    for (size_t f = 0; f < def_.Fields.size(); ++f)
      if (def_.Fields[f].Type == TFieldType::AutoInc) rows[i].values[f] = id;
  }
  // Deleted rows are now gone from the database, so they leave the buffer and the key index is
  // rebuilt.
  std::erase_if(rows, [](const detail::TRow& r) {
    return r.status == TRowStatus::Deleted && r.inserting == nullptr;
  });
  buffer_->Reshaped();
  for (auto& r : rows) {
    if (r.inserting != nullptr) continue;
    r.status = TRowStatus::Unchanged;
    r.original.clear();
  }
  Changed();
  return true;
}

void TDataSet::CancelBatch() {
  if (!buffer_) return;
  // A pending edit or insert is cancelled first.
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) Cancel();
  auto& rows = buffer_->rows;
  std::erase_if(rows, [](const detail::TRow& r) {
    return r.status == TRowStatus::Inserted && r.inserting == nullptr;
  });
  buffer_->Reshaped();
  for (auto& r : rows) {
    // Modified and deleted rows get their stored values back.
    if (r.status == TRowStatus::Modified || r.status == TRowStatus::Deleted) {
      r.values = std::move(r.original);
      r.original.clear();
      r.status = TRowStatus::Unchanged;
    }
  }
  Changed();
}

// Works by bookmark because a deleted row is in no view.
bool TDataSet::RestoreDeleted(TBookmark bookmark) {
  if (!buffer_ || !CheckBrowse()) return false;
  const int row = buffer_->Find(bookmark);
  if (row < 0) return false;
  detail::TRow& r = buffer_->rows[row];
  if (r.status != TRowStatus::Deleted || r.inserting != nullptr) return false;
  // A row deleted keeps the values it showed; a change made to it before the
  // delete is still pending after it comes back.
  if (r.values == r.original) {
    r.status = TRowStatus::Unchanged;
    r.original.clear();
  } else {
    r.status = TRowStatus::Modified;
  }
  Changed();
  return true;
}

// Counts the rows that UpdateBatch would write.
int TDataSet::PendingCount() const {
  if (!buffer_) return 0;
  int n = 0;
  for (const auto& r : buffer_->rows)
    if (r.inserting == nullptr && r.status != TRowStatus::Unchanged) ++n;
  return n;
}

// ---------------------------------------------------------------- fields

bool TDataSet::IsNull(std::string_view field) const { return IsNullValue(Value(field)); }

// An unknown field, or no current row, gives null.
TFieldValue TDataSet::Value(std::string_view field) const {
  int f = def_.FieldIndex(field);
  const TFieldValue* values = f < 0 ? nullptr : CurrentValues();
  return values == nullptr ? TFieldValue{} : values[f];
}

double TDataSet::AsFloat(std::string_view field) const { return NumberOf(Value(field)); }

int TDataSet::AsInteger(std::string_view field) const {
  TFieldValue v = Value(field);
  std::int64_t r = 0;
  // A double that TryRoundToInt64 refuses gives 0; a value beyond int, such as 3e9, becomes
  // 2147483647.
  if (auto* n = std::get_if<std::int64_t>(&v))
    r = *n;
  else if (!TryRoundToInt64(NumberOf(v), r))
    return 0;
  // Beyond the range of int the value saturates, so that a bound check still
  // sees a huge number instead of a wrapped, maybe negative one.
  return static_cast<int>(std::clamp<std::int64_t>(r, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

bool TDataSet::AsBoolean(std::string_view field) const {
  TFieldValue v = Value(field);
  // A text is true when it is "true" in any ASCII case or a non-zero number.
  if (auto* s = std::get_if<std::string>(&v)) return SameNameIgnoringCase(*s, "true") || NumberOf(v) != 0;
  return NumberOf(v) != 0;
}

std::string TDataSet::AsString(std::string_view field) const {
  int f = def_.FieldIndex(field);
  if (f < 0) return {};
  return TextOf(def_.Fields[f], Value(field));
}

// Only in Edit or Insert, and never for AutoInc fields. A value equal to the one held changes
// nothing and leaves modified_ unset.
bool TDataSet::SetValue(std::string_view field, const TFieldValue& value) {
  if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return false;
  int f = def_.FieldIndex(field);
  if (f < 0 || def_.Fields[f].Type == TFieldType::AutoInc) return false;
  TFieldValue v;
  if (!Normalize(def_.Fields[f], value, v)) return false;
  if (editValues_[f] != v) {
    editValues_[f] = std::move(v);
    modified_ = true;
    Notify(TDataChange::Row);
  }
  return true;
}

bool TDataSet::SetFloat(std::string_view field, double value) { return SetValue(field, value); }
bool TDataSet::SetInteger(std::string_view field, std::int64_t value) {
  return SetValue(field, value);
}
bool TDataSet::SetBoolean(std::string_view field, bool value) {
  return SetValue(field, std::int64_t{value ? 1 : 0});
}
bool TDataSet::SetString(std::string_view field, std::string_view text) {
  // An empty text, or a blank one in a non-text field, stores null; a text field keeps blanks as
  // given.
  if (text.empty()) return SetNull(field);
  int f = def_.FieldIndex(field);
  if (f >= 0 && def_.Fields[f].Type != TFieldType::Text && Trim(text).empty())
    return SetNull(field);
  return SetValue(field, std::string(text));
}
bool TDataSet::SetNull(std::string_view field) { return SetValue(field, std::monostate{}); }

TFieldValue TDataSet::ValueAt(int index, int field) const {
  Sync();
  if (!buffer_ || index < 0 || index >= static_cast<int>(view_.size()) || field < 0 ||
      field >= FieldCount())
    return {};
  // The current row, while edited, shows the edit buffer.
  if ((state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) && index == pos_)
    return editValues_[field];
  return buffer_->rows[view_[index]].values[field];
}

std::string TDataSet::TextAt(int index, int field) const {
  if (field < 0 || field >= FieldCount()) return {};
  return TextOf(def_.Fields[field], ValueAt(index, field));
}

// Sums over the view, including the values of a pending edit.
double TDataSet::Sum(std::string_view field) const {
  int f = def_.FieldIndex(field);
  if (f < 0) return 0;
  double s = 0;
  int n = RecordCount();
  for (int i = 0; i < n; ++i) s += NumberOf(ValueAt(i, f));
  return s;
}

// ---------------------------------------------------------------- order and selection

bool TDataSet::SetSort(std::string_view sort) {
  std::vector<SortKey> keys;
  std::string_view rest = sort;
  while (!Trim(rest).empty()) {
    size_t comma = rest.find(',');
    std::string_view part = Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    bool desc = false;
    // Only a last word of asc or desc is taken off; otherwise the whole part is the field name, so
    // names with blanks still work.
    size_t sp = part.rfind(' ');
    if (sp != std::string_view::npos) {
      std::string_view word = part.substr(sp + 1);
      if (SameNameIgnoringCase(word, "desc") || SameNameIgnoringCase(word, "asc")) {
        desc = SameNameIgnoringCase(word, "desc");
        part = Trim(part.substr(0, sp));
      }
    }
    int f = def_.FieldIndex(part);
    if (f < 0) return false;
    keys.push_back({f, desc});
  }
  if (!CheckBrowse()) return false;
  Sync();
  sortKeys_ = std::move(keys);
  sortText_ = std::string(sort);
  // Setting viewVersion_ to 0 forces the next Sync to rebuild with the new order.
  viewVersion_ = 0;
  Notify(TDataChange::Layout);
  return true;
}

// Unknown fields fail before any pending edit is ended. Pinned rows are released, and the cursor
// goes back to the first row only while filtering is on.
bool TDataSet::SetFilter(const TFilter& filter) {
  for (const auto& c : filter)
    if (def_.FieldIndex(c.Field) < 0) return false;
  if (!CheckBrowse()) return false;
  filter_ = filter;
  pinned_.clear();
  viewVersion_ = 0;
  if (filtered_) First();
  Notify(TDataChange::Layout);
  return true;
}

void TDataSet::SetFiltered(bool on) {
  if (!CheckBrowse()) return;
  filtered_ = on;
  pinned_.clear();
  viewVersion_ = 0;
  First();
  Notify(TDataChange::Layout);
}

// A null master unlinks the detail; a cursor cannot be its own master.
bool TDataSet::SetMaster(TDataSet* master, std::string_view masterField,
                         std::string_view detailField) {
  int mf = -1, df = -1;
  if (master != nullptr) {
    mf = master->FieldIndex(masterField);
    df = FieldIndex(detailField);
    if (mf < 0 || df < 0 || master == this) return false;
  }
  if (!CheckBrowse()) return false;
  if (master_ != nullptr) std::erase(master_->details_, this);
  master_ = master;
  masterField_ = mf;
  detailField_ = df;
  if (master_ != nullptr) master_->details_.push_back(this);
  // A value no real master value matches makes the next Sync see a changed master value and start
  // over at the first row.
  viewMasterValue_ = std::string("\x01unset");
  viewVersion_ = 0;
  current_ = 0;
  pos_ = 0;
  Notify(TDataChange::Layout);
  return true;
}

// ---------------------------------------------------------------- notification

int TDataSet::AddObserver(Observer observer) {
  // The returned id is what RemoveObserver takes.
  int id = nextObserverId_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void TDataSet::RemoveObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

// Calls nest: controls come back only after as many EnableControls calls, and extra EnableControls
// calls are ignored. A single Layout is then sent if anything was held back.
void TDataSet::DisableControls() { ++disabled_; }

void TDataSet::EnableControls() {
  if (disabled_ == 0) return;
  if (--disabled_ == 0 && pendingLayout_) {
    pendingLayout_ = false;
    Notify(TDataChange::Layout);
  }
}

}  // namespace vetrix
