#pragma once
// The database module: the connection to Data/Vetrix.sqlite and one dataset per
// table (stock store, remainder store, common sizes, the work sheet's pieces
// and stock sheets, the work-sheet register and the run figures), with the
// hooks that keep the row numbers, the filter lists of the store tabs, the
// sorted views and the order totals.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orderdata/InputWindowLink.h"
#include "platform/DataSet.h"
#include "platform/WorkFolder.h"

namespace vetrix {

class Services;
class TOperater;
struct TSession;

// Numbering state of one numbered table.
struct TRowNumbers {
  int Kept = 0;                // No of the row under the cursor before an insert or delete
  int Last = 0;                // No of the last row
  TBookmark UndoBookmark = 0;  // row to return to on undo
  int UndoColumn = 0;          // grid column to return to on undo
  // The row's values before the delete or cut that the undo takes back (of
  // a deleted row of the work sheet, whose delete stays pending, none).
  std::vector<TFieldValue> UndoValues;
  // The row's values as the cut left it: the undo of the cut takes back a row
  // nothing was typed into since (empty: not known).
  std::vector<TFieldValue> UndoLeft;
  bool UndoDeleted = false;    // the undo brings back a deleted row (else a cut one)
  // The rows a cut row was pasted over since the cut, oldest first, each with
  // its values before and after the paste: the undo of the cut takes back
  // each paste too, on a row nothing was typed into since.
  struct TPasted {
    TBookmark Row = 0;
    std::vector<TFieldValue> Before, After;
  };
  std::vector<TPasted> UndoPasted;
  int Batches = 0;             // append batches open on the table (TAppendBatch)
  int BatchLargest = 0;        // while a batch is open: the table's largest No
};

class TUse_Module {
 public:
  // Undo states of the grids (TSession::PeiceGridState).
  static constexpr int kGridUndoNothing = 0;
  static constexpr int kGridUndoDelete = 1;
  static constexpr int kGridUndoPaste = 2;

  // Works on the application's flags, settings, order totals, services and
  // language table; `window` may be null (no window: nothing shown).
  explicit TUse_Module(TSession& app, TInputWindowLink* window = nullptr);
  TUse_Module(const TUse_Module&) = delete;
  TUse_Module& operator=(const TUse_Module&) = delete;

  // Opens Data/Vetrix.sqlite in the working folder, creating the file with the
  // seven tables when it is missing, and opens every table; a database made
  // before the booking register gets its table (BookingDef). A file that is no
  // database, or a table that lacks columns, is reported and left untouched:
  // false.
  bool DataModuleCreate(const std::filesystem::path& workFolder);
  // When the database file cannot be opened: the same tables in a database in
  // memory, so that the work sheet typed can still be saved to its file.
  // FileName() stays the file that failed, for the messages that name it.
  bool CreateInMemory(const std::filesystem::path& workFolder);
  // True for the tables made by CreateInMemory: the stores and the register
  // are not the operator's and must not be offered.
  bool InMemory() const { return ADOConnection.InMemory(); }
  // Renumbers the stock store, the common sizes and the register when posted to.
  void DataModuleDestroy();
  // Opens every table that is closed (not the totals copy).
  bool OpenAllTables();
  // The database file's path (once created).
  const std::filesystem::path& FileName() const { return file_; }
  // The database file of a working folder.
  static std::filesystem::path DatabaseFile(const std::filesystem::path& workFolder) {
    return WorkFolderFile(workFolder, "Data/Vetrix.sqlite");
  }

  // Filter lists of the store tabs: "all", the distinct values, one empty item.
  void FillWareHouseCombos();
  void FillRemainCombos();
  void FillSmallPeiceCombos();
  // Filters from the lists' choices: the "all" text or an empty choice adds no
  // condition. Values are compared as data, never spliced into query text.
  // The rows shown are then numbered 1..n in their order, the hidden rows
  // after them, and the table is shown by number.
  void FilterWareHouse(std::string_view type, std::string_view thickness,
                       std::string_view factory);
  void FilterRemain(std::string_view type, std::string_view thickness, std::string_view factory);
  void FilterSmallPeice(std::string_view type, std::string_view thickness,
                        std::string_view customer);

  // Last numbers: sort by "No", keep the last row's No (0 when empty), first row.
  void ReadLastManagerNo();
  void ReadLastPeiceNo();
  void ReadLastMetalNo();

  // Sorted views: sort, then number the rows 1, 2, 3 ... in that order.
  void SortWareHouseByType();
  void SortWareHouseByThickness();
  void SortRemainByType();
  void SortRemainByThickness();
  void SortSmallPeiceByType();
  void SortSmallPeiceByThickness();
  void SortManagerByOrder();
  // Stores the pieces in customer order (then by number) and numbers them so.
  void SortPeiceByCustomer(TOperater& operater);

  // Area, pieces and weight of the selected pieces into the totals and the labels.
  void UpdateOrderTotals();
  // The glass thickness the weight counts: that of the first selected stock
  // sheet with sizes (the sheet a run takes it from), else of the first with
  // sizes, as the rows stand while they are typed; the one held without rows.
  double OrderThickness();
  // The same, whatever grid has the focus: after a delete or an undo, and
  // after a door that adds piece rows (shape dialogs, paste, common sizes).
  void RefreshOrderTotals();
  // Lets the run figures' grid follow its table again.
  void EnableResultControls();

  // Renumbering and recomputing passes run at program end (only when posted to).
  void RenumberWareHouse();
  void RenumberSmallPeice();
  void RenumberManager();
  // Recomputes Area and Money of the stock-store row under the cursor.
  void RecalcWareHouseRow();
  // Undo of the last delete / paste in a table.
  void UndoWareHouseDelete();
  void UndoRemainDelete();
  void UndoSmallPeiceDelete();
  void UndoPeiceDelete();
  void UndoMetalDelete();
  void UndoWareHousePaste();
  void UndoRemainPaste();
  void UndoSmallPeicePaste();
  void UndoPeicePaste();
  void UndoMetalPaste();
  // Before a cut of the current row of `t` (one of the five numbered tables):
  // the work sheet's tables send what is pending; the row's values, the row
  // and the grid's column are kept for the undo. False when pending changes
  // could not be written.
  bool BeforeCut(TDataSet& t);
  // After the cut of the current row of `t`: what the cut left in the row.
  void AfterCut(TDataSet& t);
  // Around a paste over the current row of `t`: while the undo of a cut is
  // at hand, the row and its values before and after, for that undo.
  void BeforePaste(TDataSet& t);
  void AfterPaste(TDataSet& t);

  TDatabase ADOConnection;
  TDataSet ADOWareHouseTable;
  TDataSet ADORemainTable;
  TDataSet ADOSmallTable;
  TDataSet ADOUsePeiceTable;  // batch
  TDataSet ADOMetalTable;     // batch
  TDataSet ADOManagerTable;
  TDataSet ADOResultTable;    // detail of the register by FullName
  std::unique_ptr<TDataSet> ADOCaclUsePeiceTable;  // clone of the pieces for the totals

  TRowNumbers WareHouseNumbers, RemainNumbers, SmallNumbers, PeiceNumbers, MetalNumbers;
  int ManagerAppendNo = 0;  // register append counter
  bool WareHousePosted = false, SmallPeicePosted = false, RemainPosted = false,
       ManagerPosted = false, ResultPosted = false;

  // "数据无法写入数据库" with the table's error; on a read-only database only the
  // first failure is told (the start-up message already said why).
  void ReportWriteFailure(const TDataSet& t);

  // Between these, write failures are gathered and the first is told when the
  // outermost scope ends: a save that every table refuses is one failure.
  void BeginWriteReport();
  void EndWriteReport();
  // Ends the scope as EndWriteReport does, but hands its first failure (the
  // database's words, empty when every write went through) to the caller,
  // who tells the operator in one message what became of the whole command.
  std::string TakeWriteReport();
  // True when a write failed since BeginWriteReport.
  bool WriteFailurePending() const { return !pendingWriteFailure_.empty(); }

  // Many rows about to be appended to one of the five numbered tables: its
  // largest number is looked up once here, and every appended row takes the
  // next one, so that appending n rows costs n steps, not n times the table.
  // Calls nest; EndAppendBatch of the outermost looks the last number up again.
  void BeginAppendBatch(TDataSet& t);
  void EndAppendBatch(TDataSet& t);

 private:
  // Opens the tables of a connected database; the end of both creations.
  bool OpenTables();
  bool readOnlyWriteReported_ = false;
  int writeReportDepth_ = 0;
  std::string pendingWriteFailure_;
  enum class Kind { WareHouse, Remain, Small, Peice, Metal };
  TDataSet& TableOf(Kind kind);
  TRowNumbers& NumbersOf(Kind kind);
  std::string GridOf(Kind kind, bool insert);

  void HookTable(Kind kind);
  bool BeforeInsert(Kind kind, TDataSet& t);
  void AfterInsert(Kind kind, TDataSet& t);
  bool BeforeDelete(Kind kind, TDataSet& t);
  void AfterDelete(Kind kind, TDataSet& t);
  void AfterPostPeice();
  // False when the row could not be brought back (and the operator was told why).
  bool UndoDelete(Kind kind);
  void UndoPaste(Kind kind);
  bool KindOf(const TDataSet& t, Kind& kind);
  static std::vector<TFieldValue> RowValues(const TDataSet& t);
  // Puts the row deleted or cut back as it was before, every other row and
  // what was typed since kept; "" when it did, else why it cannot.
  std::string RestoreRow(Kind kind);

  // Adds `delta` to No (and SortNo) of every row numbered from `from` on, other
  // than `skip`, across the whole table whatever its filter.
  void ShiftNumbers(TDataSet& t, int from, int delta, TBookmark skip);
  // The largest No of the table; of a store also what its database holds.
  int LargestNo(TDataSet& t);
  // "数据无法写入数据库" with `error`, once only on a read-only database.
  void ShowWriteFailure(const std::string& error);
  // ReportWriteFailure for a failure of the connection itself (a transaction
  // that could not begin or commit).
  void ReportConnectionFailure();
  void FillCombos(TDataSet& t, TRowNumbers& numbers, const char* types, const char* thicknesses,
                  const char* third, const char* thirdField);
  void FilterStore(TDataSet& t, std::string_view type, std::string_view thickness,
                   std::string_view third, const char* thirdField);
  int ReadLastNo(TDataSet& t);
  void SortAndNumber(TDataSet& t, std::string_view sort, bool keepSort);
  void RenumberPass(TDataSet& t, bool recompute, bool clearSelected);
  // Numbers the rows the filter shows 1..n in their order, then the hidden ones.
  void NumberShownRowsFirst(TDataSet& t);
  void MarkPosted(const TDataSet& t);
  std::string AllText() const;

  Services& services() const;

  TSession& app_;
  TInputWindowLink defaultWindow_;
  TInputWindowLink& window_;
  std::filesystem::path file_;
};

// An append batch for a scope (see TUse_Module::BeginAppendBatch).
class TAppendBatch {
 public:
  TAppendBatch(TUse_Module& module, TDataSet& table) : module_(module), table_(table) {
    module_.BeginAppendBatch(table_);
  }
  ~TAppendBatch() { module_.EndAppendBatch(table_); }
  TAppendBatch(const TAppendBatch&) = delete;
  TAppendBatch& operator=(const TAppendBatch&) = delete;

 private:
  TUse_Module& module_;
  TDataSet& table_;
};

}  // namespace vetrix
