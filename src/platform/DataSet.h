#pragma once
// An in-memory dataset over one SQLite table: the whole table is read into a
// row buffer, walked with a cursor, edited row by row and written back with
// bound-parameter statements, either at every Post (optimistic) or in one
// transaction at UpdateBatch (batch optimistic). Clones share the buffer and
// so see each other's posted (also still pending) changes; each cursor has its
// own position, sort, filter and master link.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Database.h"

namespace vetrix {

// Storage kind of a field. Booleans are stored 0/1, date-times as day counts.
enum class TFieldType { AutoInc, Integer, Float, Text, Boolean, DateTime };

// One column of a table.
struct TFieldDef {
  TFieldDef(std::string name, TFieldType type = TFieldType::Text, int size = 0,
            std::string displayFormat = {})
      : Name(std::move(name)), Type(type), Size(size), DisplayFormat(std::move(displayFormat)) {}
  std::string Name;   // column name as the schema spells it (may hold '+', '-')
  TFieldType Type = TFieldType::Text;
  int Size = 0;       // text length of a text field
  std::string DisplayFormat;  // how grids show the number ("#.###"; "" plain)
  // A text of an order: every value set or read from the database is held as
  // OrderText() (platform/ValueRules.h) states.
  bool HoldsOrderText = false;
  // A number held to this many decimals, rounded as it is set or read; -1 as
  // given. The sizes of an order are held as its work sheet keeps them.
  int Decimals = -1;
  // A price per m²: every value set or read from the database is held as
  // HeldPrice() (platform/ValueRules.h) states, as the files keep a price, and
  // its text is the one the files write (RoundTripText).
  bool HoldsPrice = false;
};

// The fixed description of a table; the only source of identifiers in SQL.
struct TTableDef {
  std::string Name;
  std::vector<TFieldDef> Fields;
  // Index of a field (ASCII case-insensitive), -1 when there is none.
  int FieldIndex(std::string_view name) const;
};

// A field value: null, integer (also booleans), real (also date-times) or text.
using TFieldValue = TSqlValue;

// One condition of a structured filter: the field equals the value (a null
// value matches a null field). Text compares byte for byte, numbers as numbers.
struct TFilterCondition {
  std::string Field;
  TFieldValue Value;
};
// Conditions joined by AND; empty: every row.
using TFilter = std::vector<TFilterCondition>;

// Write-through (each Post one statement) or batch (changes pending until UpdateBatch).
enum class TLockType { Optimistic, BatchOptimistic };

enum class TDataSetState { Inactive, Browse, Edit, Insert };

// What an observer is told.
enum class TDataChange {
  Layout,  // rows, their order or values may all have changed: reread everything
  Row,     // a value of the current row changed while it is edited
  Cursor,  // the current row moved
  State,   // the dataset's state (browse, edit, insert, inactive) changed
};

// Identity of a row; survives sorting, filtering and CancelBatch. 0 is no row.
using TBookmark = std::uint64_t;

namespace detail {
struct TTableBuffer;
}

class TDataSet {
 public:
  using Observer = std::function<void(TDataChange)>;

  // A closed dataset over `def` (the definition must outlive the dataset).
  TDataSet(TDatabase& db, const TTableDef& def, TLockType lock = TLockType::Optimistic);
  ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // --- opening ---
  // Reads the whole table in rowid order. False with LastError().
  bool Open();
  // Drops the buffer (pending batch changes are lost; clones keep their copy).
  void Close();
  bool Active() const { return buffer_ != nullptr; }
  // A new cursor over the same buffer: no sort, filter, master or events; first row.
  std::unique_ptr<TDataSet> Clone();
  // Both are open on one buffer (one is a clone of the other, or both of a third).
  bool SharesBufferWith(const TDataSet& other) const { return buffer_ && buffer_ == other.buffer_; }
  const TTableDef& Def() const { return def_; }
  TLockType LockType() const { return lock_; }
  TDataSetState State() const { return state_; }
  const std::string& LastError() const { return error_; }

  // --- cursor ---
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves to a row of the view (0-based); false when out of range.
  bool MoveTo(int index);
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  // Rows visible through sort, filter and master link.
  int RecordCount() const;
  // 0-based index of the current row in the view; -1 when empty.
  int RecIndex() const;
  // Moves to the first visible row matching every condition; false (cursor
  // unchanged) when there is none or a field is unknown.
  bool Locate(const TFilter& conditions);

  // --- bookmarks ---
  TBookmark GetBookmark() const;
  // False (cursor unchanged) when the row is not visible any more.
  bool GotoBookmark(TBookmark bookmark);
  bool BookmarkValid(TBookmark bookmark) const;

  // --- editing ---
  // Puts the current row in edit state (an empty dataset inserts). Posts a
  // pending edit of this cursor first.
  bool Edit();
  // A new empty row in front of the current one (Append: after the last row).
  // BeforeInsert may refuse; AfterInsert runs with the new row current.
  bool Insert();
  bool Append();
  // Writes the edited or inserted row (to the file in write-through mode, to the
  // buffer as pending otherwise); AfterPost follows. True in browse state.
  bool Post();
  // Drops the edit; an unposted inserted row disappears.
  void Cancel();
  // Deletes the current row after BeforeDelete agreed; AfterDelete runs with the
  // row after it (or the new last row) current.
  bool Delete();
  // True when a field of the row in edit was changed.
  bool Modified() const { return modified_; }

  // --- batch ---
  // Sends every pending change of the buffer in one transaction.
  bool UpdateBatch();
  // Forgets every pending change: inserted rows go, changed and deleted rows
  // come back with their stored values, in place.
  void CancelBatch();
  // Number of rows with pending changes.
  int PendingCount() const;
  // Brings back one row whose delete is still pending, in its place and with
  // the values it had when deleted; every other pending change stays. False
  // when no such row is held (its delete was sent, or it is no row).
  bool RestoreDeleted(TBookmark bookmark);

  // --- fields of the current row (edit buffer while editing) ---
  int FieldIndex(std::string_view name) const { return def_.FieldIndex(name); }
  int FieldCount() const { return static_cast<int>(def_.Fields.size()); }
  bool IsNull(std::string_view field) const;
  TFieldValue Value(std::string_view field) const;
  // 0 / false / "" for null; text converts as a number where it can (else 0).
  double AsFloat(std::string_view field) const;
  int AsInteger(std::string_view field) const;
  bool AsBoolean(std::string_view field) const;
  // Numbers in their shortest text, booleans "True"/"False", null "".
  std::string AsString(std::string_view field) const;
  // Setters need edit or insert state; false otherwise, for an unknown or
  // auto-increment field, or text that is no value of the field's type.
  bool SetValue(std::string_view field, const TFieldValue& value);
  bool SetFloat(std::string_view field, double value);
  bool SetInteger(std::string_view field, std::int64_t value);
  bool SetBoolean(std::string_view field, bool value);
  // Empty text stores null; other text is converted to the field's type.
  bool SetString(std::string_view field, std::string_view text);
  bool SetNull(std::string_view field);

  // --- reading any visible row without moving (for grids) ---
  TFieldValue ValueAt(int index, int field) const;
  std::string TextAt(int index, int field) const;
  // Sum of a field over the visible rows (null counts 0).
  double Sum(std::string_view field) const;

  // --- order and selection ---
  // "No", "Type DESC,ThickNess,Factory"; empty: physical order. False (sort
  // unchanged) for an unknown field. The cursor stays on its row.
  bool SetSort(std::string_view sort);
  const std::string& Sort() const { return sortText_; }
  // Replaces the filter; applies while Filtered(). False for an unknown field.
  // Rows inserted or edited through this cursor stay visible until the filter
  // is set again, as the operator would otherwise lose the row he is typing.
  bool SetFilter(const TFilter& filter);
  const TFilter& Filter() const { return filter_; }
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  // Shows only rows whose detailField equals masterField of the master's current
  // row; nullptr unlinks. Follows the master's moves.
  bool SetMaster(TDataSet* master, std::string_view masterField, std::string_view detailField);

  // --- events (may call back into the dataset) ---
  std::function<bool(TDataSet&)> OnBeforeInsert;  // false refuses the insert
  std::function<void(TDataSet&)> OnAfterInsert;
  std::function<void(TDataSet&)> OnAfterPost;
  std::function<bool(TDataSet&)> OnBeforeDelete;  // false keeps the row
  std::function<void(TDataSet&)> OnAfterDelete;

  // --- change notification ---
  // Observers hear of every change; while controls are disabled they hear
  // nothing, and one Layout change follows the last EnableControls.
  // Writes 1, 2, 3 ... into the given integer fields of every row of the view,
  // in view order, as one change (one rebuild and one notification at the end,
  // whatever the number of rows). Rows that already hold their number are not
  // written. False, with LastError, at the first row the database refuses.
  bool NumberView(const std::vector<std::string_view>& fields);
  int AddObserver(Observer observer);
  void RemoveObserver(int id);
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disabled_ > 0; }

 private:
  friend struct detail::TTableBuffer;
  struct SortKey {
    int field;
    bool descending;
  };

  // What happened to one row, for views that follow it without a rebuild.
  enum class TRowChange {
    Appended,  // a row being inserted was added after the last row
    Posted,    // an inserted row was posted and shows like any other
    Edited,    // values of a row changed in place
  };

  void Sync() const;
  void Rebuild() const;
  void Changed();  // the buffer changed: every cursor rereads
  // One row changed: views that can place it are brought up to date at once
  // (appending and posting row after row stays linear), the others reread.
  void ChangedRow(TRowChange change, int row, const std::vector<char>& changedFields);
  bool PatchView(TRowChange change, int row, const std::vector<char>& changedFields) const;
  bool ViewLess(int a, int b) const;  // view order of two row indexes
  void Notify(TDataChange change);
  void SetState(TDataSetState state);
  bool RowMatches(int row, const TFilter& filter) const;
  bool MasterValue(TFieldValue& out) const;
  int CurrentRow() const;  // buffer index of the current row, -1 when none
  const TFieldValue* CurrentValues() const;
  bool CheckBrowse();      // posts a pending edit
  bool BeginInsert(bool append);
  bool WriteInsert(int row);
  bool WriteUpdate(int row, const std::vector<TFieldValue>& before);
  void MasterMoved();

  TDatabase& db_;
  const TTableDef& def_;
  TLockType lock_;
  std::shared_ptr<detail::TTableBuffer> buffer_;
  TDataSetState state_ = TDataSetState::Inactive;
  std::string error_;

  // View over the buffer: buffer indexes in display order, rebuilt lazily.
  mutable std::vector<int> view_;
  mutable std::uint64_t viewVersion_ = 0;
  mutable TFieldValue viewMasterValue_;
  mutable int pos_ = -1;
  mutable TBookmark current_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  int insertPos_ = 0;  // view position of a row being inserted

  std::vector<TFieldValue> editValues_;
  bool modified_ = false;

  std::string sortText_;
  std::vector<SortKey> sortKeys_;
  TFilter filter_;
  bool filtered_ = false;
  std::vector<TBookmark> pinned_;  // rows shown whatever the filter says

  TDataSet* master_ = nullptr;
  int masterField_ = -1;
  int detailField_ = -1;
  std::vector<TDataSet*> details_;

  std::vector<std::pair<int, Observer>> observers_;
  int nextObserverId_ = 1;
  int disabled_ = 0;
  bool pendingLayout_ = false;
};

// Disables a dataset's controls for a scope.
class TControlsGuard {
 public:
  explicit TControlsGuard(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
  ~TControlsGuard() { ds_.EnableControls(); }
  TControlsGuard(const TControlsGuard&) = delete;
  TControlsGuard& operator=(const TControlsGuard&) = delete;

 private:
  TDataSet& ds_;
};

// A batch edit: the destructor cancels the pending changes unless Commit()
// sent them.
class TBatchGuard {
 public:
  explicit TBatchGuard(TDataSet& ds) : ds_(ds) {}
  ~TBatchGuard() {
    if (!committed_) ds_.CancelBatch();
  }
  TBatchGuard(const TBatchGuard&) = delete;
  TBatchGuard& operator=(const TBatchGuard&) = delete;
  // UpdateBatch; false when it failed (the changes are then cancelled).
  bool Commit() { return committed_ = ds_.UpdateBatch(); }

 private:
  TDataSet& ds_;
  bool committed_ = false;
};

}  // namespace vetrix
