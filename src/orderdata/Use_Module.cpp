#include "orderdata/Use_Module.h"

#include <optional>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "orderdata/Session.h"
#include "orderdata/Operater.h"
#include "orderdata/Tables.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace vetrix {

namespace {

constexpr const char* kDatabaseTitle = "数据库错误";
constexpr int kAllTextId = 770;

bool Given(const TDataSet& t, std::string_view field) { return !t.IsNull(field); }

// Area (m²) and money of a stock row; empty values count 0.
void StoreFigures(const TDataSet& t, double& area, double& money) {
  area = t.AsFloat("Length") * t.AsFloat("Width") * t.AsFloat("Quantity") / 1000000.0;
  money = area * t.AsFloat("Price");
}

// A figure is stored only when positive.
void SetPositiveOrNull(TDataSet& t, std::string_view field, double value) {
  if (value > 0)
    t.SetFloat(field, value);
  else
    t.SetNull(field);
}

}  // namespace

TUse_Module::TUse_Module(TSession& app, TInputWindowLink* window)
    : ADOWareHouseTable(ADOConnection, WareHouseDef()),
      ADORemainTable(ADOConnection, StayMaterialDef()),
      ADOSmallTable(ADOConnection, SmallPeiceDef()),
      ADOUsePeiceTable(ADOConnection, UsePeiceDef(), TLockType::BatchOptimistic),
      ADOMetalTable(ADOConnection, MetalDef(), TLockType::BatchOptimistic),
      ADOManagerTable(ADOConnection, ManagerDef()),
      ADOResultTable(ADOConnection, ResultDef()),
      app_(app),
      window_(window != nullptr ? *window : defaultWindow_) {
  for (Kind k : {Kind::WareHouse, Kind::Remain, Kind::Small, Kind::Peice, Kind::Metal})
    HookTable(k);
  ADOManagerTable.OnAfterPost = [this](TDataSet&) { ManagerPosted = true; };
  ADOManagerTable.OnAfterDelete = [this](TDataSet&) { ManagerPosted = true; };
  ADOResultTable.OnAfterPost = [this](TDataSet&) { ResultPosted = true; };
  ADOResultTable.OnAfterDelete = [this](TDataSet&) { ResultPosted = true; };
}

// ---------------------------------------------------------------- tables

TDataSet& TUse_Module::TableOf(Kind kind) {
  switch (kind) {
    case Kind::WareHouse: return ADOWareHouseTable;
    case Kind::Remain: return ADORemainTable;
    case Kind::Small: return ADOSmallTable;
    case Kind::Peice: return ADOUsePeiceTable;
    case Kind::Metal: break;
  }
  return ADOMetalTable;
}

TRowNumbers& TUse_Module::NumbersOf(Kind kind) {
  switch (kind) {
    case Kind::WareHouse: return WareHouseNumbers;
    case Kind::Remain: return RemainNumbers;
    case Kind::Small: return SmallNumbers;
    case Kind::Peice: return PeiceNumbers;
    case Kind::Metal: break;
  }
  return MetalNumbers;
}

// The grid whose column cursor a hook saves and restores. The work sheet's
// tables have a second grid on the overview tab.
std::string TUse_Module::GridOf(Kind kind, bool insert) {
  constexpr int kOverviewPage = 2;
  switch (kind) {
    case Kind::WareHouse: return "WareHouseDBGridEh";
    case Kind::Remain: return "RemainDBGridEh";
    case Kind::Small: return "SmallDBGridEh";
    case Kind::Peice:
      if (insert) return "PeiceDBGridEh";
      return window_.ActivePage() == kOverviewPage ? "DBGridEh2" : "PeiceDBGridEh";
    case Kind::Metal: break;
  }
  return window_.ActivePage() == kOverviewPage ? "DBGridEh1" : "MaterialDBGridEh";
}

void TUse_Module::MarkPosted(const TDataSet& t) {
  if (&t.Def() == &WareHouseDef()) WareHousePosted = true;
  if (&t.Def() == &StayMaterialDef()) RemainPosted = true;
  if (&t.Def() == &SmallPeiceDef()) SmallPeicePosted = true;
  if (&t.Def() == &ManagerDef()) ManagerPosted = true;
  if (&t.Def() == &ResultDef()) ResultPosted = true;
}

void TUse_Module::ReportWriteFailure(const TDataSet& t) {
  if (writeReportDepth_ > 0) {
    if (pendingWriteFailure_.empty()) pendingWriteFailure_ = t.LastError();
    return;
  }
  ShowWriteFailure(t.LastError());
}

void TUse_Module::ReportConnectionFailure() {
  if (writeReportDepth_ > 0) {
    if (pendingWriteFailure_.empty()) pendingWriteFailure_ = ADOConnection.LastError();
    return;
  }
  ShowWriteFailure(ADOConnection.LastError());
}

void TUse_Module::ShowWriteFailure(const std::string& error) {
  // A read-only database was announced at start; every save would fail again
  // in each table, so the failure is told once.
  if (ADOConnection.ReadOnly()) {
    if (readOnlyWriteReported_) return;
    readOnlyWriteReported_ = true;
  }
  services().MessageBox(kDatabaseTitle, "数据无法写入数据库：" + error);
}

void TUse_Module::BeginWriteReport() {
  if (writeReportDepth_++ == 0) pendingWriteFailure_.clear();
}

void TUse_Module::EndWriteReport() {
  if (writeReportDepth_ == 0 || --writeReportDepth_ > 0) return;
  if (pendingWriteFailure_.empty()) return;
  const std::string error = std::move(pendingWriteFailure_);
  pendingWriteFailure_.clear();
  ShowWriteFailure(error);
}

std::string TUse_Module::TakeWriteReport() {
  if (writeReportDepth_ == 0 || --writeReportDepth_ > 0) return "";
  std::string error = std::move(pendingWriteFailure_);
  pendingWriteFailure_.clear();
  return error;
}

std::string TUse_Module::AllText() const { return app_.Text(kAllTextId); }

Services& TUse_Module::services() const { return *app_.services; }

bool TUse_Module::DataModuleCreate(const std::filesystem::path& workFolder) {
  app_.OrderImported = false;
  std::filesystem::path folder = WorkFolderFile(workFolder, "Data");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  file_ = DatabaseFile(workFolder);
  bool existed = std::filesystem::exists(file_, ec);
  // The messages of the start-up speak the language the windows will show.
  const std::string title = app_.MessageText(kDatabaseTitleTextId, kDatabaseTitle);
  if (!ADOConnection.Open(file_, !existed)) {
    std::string reason = ADOConnection.LastError();
    if (ADOConnection.LastErrorIsInUse() && app_.LanguageIndex != 0)
      reason = app_.MessageText(kDatabaseInUseTextId, reason) + " (SQLite " +
               std::to_string(ADOConnection.LastErrorCode()) + ")";
    // The file stands on a line of its own: a message box that wraps the
    // sentence would otherwise break its path after the first "/".
    services().MessageBox(title, app_.MessageText(kDatabaseCannotOpenTextId, "数据库文件无法打开：") + "\n" +
                                     file_.string() + "\n" + reason);
    return false;
  }
  readOnlyWriteReported_ = false;
  if (ADOConnection.ReadOnly())
    services().MessageBox(title, app_.MessageText(kDatabaseReadOnlyTextId,
                                                  "数据库文件是只读的，可以查看，但修改不能保存：") +
                                     "\n" + file_.string());
  std::vector<const TTableDef*> missingTables;
  bool addContent = false;  // a register made before it recorded order contents
  std::string problems;
  std::vector<const TTableDef*> defs = AllTableDefs();
  defs.push_back(&BookingDef());
  for (const TTableDef* def : defs) {
    bool exists = false;
    std::vector<std::string> missing;
    if (!MissingColumns(ADOConnection, *def, exists, missing)) {
      services().MessageBox(kDatabaseTitle, "数据库文件无法打开：" + file_.string() + "\n" +
                                               ADOConnection.LastError());
      ADOConnection.Close();
      return false;
    }
    if (!exists) {
      // The booking register came after the seven tables: a database made
      // before it gets it now. One that may only be read opens without it
      // (it books nothing anyway) and holds no booking.
      if (def != &BookingDef() || !ADOConnection.ReadOnly()) missingTables.push_back(def);
    } else if (def == &BookingDef() && missing == std::vector<std::string>{"Content"}) {
      // The register is the program's own: it gets the column, every row
      // kept (rows without a content are matched by their work sheet path).
      // One that may only be read books nothing anyway.
      addContent = !ADOConnection.ReadOnly();
    } else if (!missing.empty()) {
      problems += "\n" + def->Name + ":";
      for (const auto& m : missing) problems += " " + m;
    }
  }
  if (!problems.empty()) {
    // Never repaired in place: the operator's data stays as it is.
    services().MessageBox(kDatabaseTitle, "数据库文件的表缺少字段，文件未作改动：" +
                                             file_.string() + problems);
    ADOConnection.Close();
    return false;
  }
  if (!missingTables.empty() || addContent) {
    // Another program started on the same database at the same moment may
    // add them first: they are added under the write lock, each only when
    // it is still missing there.
    TTransaction tx(ADOConnection, TTransaction::TLock::Write);
    bool ok = tx.Active();
    for (const TTableDef* def : missingTables) {
      bool exists = false;
      std::vector<std::string> missing;
      ok = ok && MissingColumns(ADOConnection, *def, exists, missing);
      if (ok && !exists) ok = ADOConnection.Exec(CreateTableSql(*def));
    }
    if (addContent) {
      bool exists = false;
      std::vector<std::string> missing;
      ok = ok && MissingColumns(ADOConnection, BookingDef(), exists, missing);
      if (ok && !missing.empty()) ok = ADOConnection.Exec("ALTER TABLE \"Booking\" ADD COLUMN \"Content\" TEXT");
    }
    if (!ok || !tx.Commit()) {
      services().MessageBox(kDatabaseTitle, "数据库文件无法打开：" + file_.string() + "\n" +
                                               ADOConnection.LastError());
      return false;
    }
  }
  return OpenTables();
}

bool TUse_Module::CreateInMemory(const std::filesystem::path& workFolder) {
  app_.OrderImported = false;
  file_ = DatabaseFile(workFolder);
  if (!ADOConnection.OpenInMemory()) return false;
  bool ok = false;
  {
    TTransaction tx(ADOConnection);
    ok = tx.Active();
    for (const TTableDef* def : AllTableDefs()) ok = ok && ADOConnection.Exec(CreateTableSql(*def));
    ok = ok && ADOConnection.Exec(CreateTableSql(BookingDef()));
    ok = ok && tx.Commit();
  }
  if (!ok) {
    ADOConnection.Close();
    return false;
  }
  return OpenTables();
}

bool TUse_Module::OpenTables() {
  ADOResultTable.SetMaster(&ADOManagerTable, "FullName", "FullName");
  ADOResultTable.SetSort("FullName");
  if (!OpenAllTables()) return false;
  ADOCaclUsePeiceTable = ADOUsePeiceTable.Clone();
  app_.PeiceTableReady = true;
  app_.OrderImported = false;
  WareHousePosted = SmallPeicePosted = RemainPosted = ManagerPosted = ResultPosted = false;
  return true;
}

void TUse_Module::DataModuleDestroy() {
  app_.OrderImported = false;
  RenumberWareHouse();
  RenumberSmallPeice();
  RenumberManager();
}

bool TUse_Module::OpenAllTables() {
  if (!ADOConnection.Connected()) return false;
  for (TDataSet* t : {&ADOWareHouseTable, &ADORemainTable, &ADOSmallTable, &ADOUsePeiceTable,
                      &ADOMetalTable, &ADOManagerTable, &ADOResultTable}) {
    if (t->Active()) continue;
    if (!t->Open()) {
      services().MessageBox(kDatabaseTitle, "数据库文件无法打开：" + file_.string() + "\n" +
                                               t->LastError());
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- numbering hooks

void TUse_Module::HookTable(Kind kind) {
  TDataSet& t = TableOf(kind);
  t.OnBeforeInsert = [this, kind](TDataSet& d) { return BeforeInsert(kind, d); };
  t.OnAfterInsert = [this, kind](TDataSet& d) { AfterInsert(kind, d); };
  t.OnBeforeDelete = [this, kind](TDataSet& d) { return BeforeDelete(kind, d); };
  t.OnAfterDelete = [this, kind](TDataSet& d) { AfterDelete(kind, d); };
  switch (kind) {
    case Kind::WareHouse: t.OnAfterPost = [this](TDataSet&) { WareHousePosted = true; }; break;
    case Kind::Remain: t.OnAfterPost = [this](TDataSet&) { RemainPosted = true; }; break;
    case Kind::Small: t.OnAfterPost = [this](TDataSet&) { SmallPeicePosted = true; }; break;
    case Kind::Peice: t.OnAfterPost = [this](TDataSet&) { AfterPostPeice(); }; break;
    case Kind::Metal:
      // A stock sheet typed or changed is a change of the work sheet, as a piece is.
      t.OnAfterPost = [this](TDataSet&) {
        if (app_.StartupPending || app_.NoDeleteConfirm) return;
        app_.WorkSheet.Modified = true;
        // The weight follows the thickness of the stock sheets.
        UpdateOrderTotals();
      };
      break;
  }
}

int TUse_Module::LargestNo(TDataSet& t) {
  auto c = t.Clone();
  int largest = 0;
  for (c->First(); !c->Eof(); c->Next()) largest = std::max(largest, c->AsInteger("No"));
  // A store's rows are written as they are posted, so the database holds them
  // all, also those another connection added since the table was read.
  if (t.LockType() != TLockType::BatchOptimistic) {
    std::vector<std::vector<TSqlValue>> rows;
    if (ADOConnection.Query("SELECT max(" + QuoteIdentifier("No") + ") FROM " + QuoteIdentifier(t.Def().Name), {},
                            rows) &&
        !rows.empty() && !rows[0].empty()) {
      if (const auto* n = std::get_if<std::int64_t>(&rows[0][0])) largest = std::max<std::int64_t>(largest, *n);
      if (const auto* d = std::get_if<double>(&rows[0][0])) largest = std::max(largest, static_cast<int>(*d));
    }
  }
  return largest;
}

void TUse_Module::ShiftNumbers(TDataSet& t, int from, int delta, TBookmark skip) {
  auto c = t.Clone();
  TTransaction tx(ADOConnection);
  for (c->First(); !c->Eof(); c->Next()) {
    if (c->GetBookmark() == skip || c->IsNull("No")) continue;
    int no = c->AsInteger("No");
    if (no < from) continue;
    c->Edit();
    c->SetInteger("No", no + delta);
    c->SetInteger("SortNo", no + delta);
    if (!c->Post()) {
      ReportWriteFailure(*c);
      c->Cancel();
      break;
    }
  }
  // Each statement that succeeded is mirrored in the buffer: keep them all.
  tx.Commit();
  MarkPosted(t);
}

bool TUse_Module::BeforeInsert(Kind kind, TDataSet& t) {
  NumbersOf(kind).Kept = t.IsEmpty() ? 0 : t.AsInteger("No");
  return true;
}

// An appended row gets the number after the largest; a row inserted in front
// of row k gets k, and the rows from the old k on move up by one.
void TUse_Module::AfterInsert(Kind kind, TDataSet& t) {
  TRowNumbers& n = NumbersOf(kind);
  t.SetNull("Quantity");
  if (kind == Kind::Peice) {
    t.SetBoolean("Selected", true);
    t.SetBoolean("Rotate", app_.OptimiseSettings.RotationMode != 1);
  } else if (kind == Kind::Metal) {
    t.SetBoolean("Selected", false);
  }
  // A store row is written as it is posted: its number is read from the
  // database and the row written in one write transaction, so that no other
  // connection numbers a row of its own between the two. An import holds such
  // a transaction for all its rows already.
  std::optional<TTransaction> tx;
  if (t.LockType() != TLockType::BatchOptimistic && !ADOConnection.InTransaction()) {
    tx.emplace(ADOConnection, TTransaction::TLock::Write);
    if (!tx->Active()) {
      ReportConnectionFailure();
      t.Cancel();
      return;
    }
  }
  bool appended = t.RecIndex() == t.RecordCount() - 1;
  int number = n.Kept;
  if (appended || number <= 0) {
    number = (n.Batches > 0 ? n.BatchLargest : LargestNo(t)) + 1;
    appended = true;
  }
  t.SetInteger("No", number);
  t.SetInteger("SortNo", number);
  if (!t.Post()) {
    ReportWriteFailure(t);
    t.Cancel();
    return;
  }
  if (!appended) {
    std::string grid = GridOf(kind, true);
    TBookmark self = t.GetBookmark();
    int column = window_.GridColumn(grid);
    TControlsGuard quiet(t);
    ShiftNumbers(t, number, +1, self);
    t.SetSort("No");
    t.GotoBookmark(self);
    window_.SetGridColumn(grid, column);
  }
  if (n.Batches > 0) {
    n.BatchLargest = appended ? std::max(n.BatchLargest, number) : LargestNo(t);
    n.Last = n.BatchLargest;
  } else {
    n.Last = LargestNo(t);
  }
  if (tx && !tx->Commit()) ReportConnectionFailure();
}

void TUse_Module::BeginAppendBatch(TDataSet& t) {
  Kind kind;
  if (!KindOf(t, kind)) return;
  TRowNumbers& n = NumbersOf(kind);
  if (n.Batches++ == 0) n.BatchLargest = LargestNo(t);
}

void TUse_Module::EndAppendBatch(TDataSet& t) {
  Kind kind;
  if (!KindOf(t, kind)) return;
  TRowNumbers& n = NumbersOf(kind);
  if (n.Batches > 0 && --n.Batches == 0) n.Last = LargestNo(t);
}

bool TUse_Module::BeforeDelete(Kind kind, TDataSet& t) {
  bool sheetTable = kind == Kind::Peice || kind == Kind::Metal;
  if (sheetTable && app_.NoDeleteConfirm) return true;
  if (!app_.NoDeleteConfirm && !services().Question("数据删除确认", "删除此行数据,继续进行？"))
    return false;
  // The delete and the renumbering after it stay pending alone, so that the
  // undo can cancel exactly them.
  if (sheetTable && t.PendingCount() > 0 && !t.UpdateBatch()) {
    ReportWriteFailure(t);
    return false;
  }
  TRowNumbers& n = NumbersOf(kind);
  n.Kept = t.AsInteger("No");
  if (Given(t, "Length") && Given(t, "Width") && Given(t, "Quantity")) app_.OrderImported = true;
  n.UndoBookmark = t.GetBookmark();
  n.UndoColumn = window_.GridColumn(GridOf(kind, false));
  n.UndoValues = sheetTable ? std::vector<TFieldValue>{} : RowValues(t);
  n.UndoLeft.clear();
  n.UndoPasted.clear();
  n.UndoDeleted = true;
  return true;
}

void TUse_Module::AfterDelete(Kind kind, TDataSet& t) {
  bool sheetTable = kind == Kind::Peice || kind == Kind::Metal;
  if (sheetTable && app_.NoDeleteConfirm) return;
  MarkPosted(t);
  // A deleted row of the work sheet is a change, and the totals lose it at once.
  if (sheetTable) app_.WorkSheet.Modified = true;
  if (kind == Kind::Peice) RefreshOrderTotals();
  TRowNumbers& n = NumbersOf(kind);
  // The last row went when nothing is numbered after it any more; asked of the
  // table itself, so a stale last number cannot skip a renumbering.
  const int largest = LargestNo(t);
  if (n.Kept > largest) {
    n.Last = largest;
    return;
  }
  std::string grid = GridOf(kind, false);
  {
    TBookmark restore = t.GetBookmark();
    int column = window_.GridColumn(grid);
    TControlsGuard quiet(t);
    if (n.Kept > 0) ShiftNumbers(t, n.Kept + 1, -1, 0);
    n.Last = LargestNo(t);
    t.GotoBookmark(restore);
    window_.SetGridColumn(grid, column);
  }
  if (sheetTable) window_.FocusGrid(grid);
  if (kind == Kind::WareHouse || kind == Kind::Remain) app_.PeiceTableReady = true;
  window_.EnableUndo(true);
  app_.PeiceGridState = kGridUndoDelete;
}

void TUse_Module::AfterPostPeice() {
  if (app_.StartupPending || app_.NoDeleteConfirm) return;
  UpdateOrderTotals();
  app_.WorkSheet.Modified = true;
}

// ---------------------------------------------------------------- undo

namespace {
constexpr const char* kUndoTitle = "复原";
}  // namespace

bool TUse_Module::UndoDelete(Kind kind) {
  TDataSet& t = TableOf(kind);
  TRowNumbers& n = NumbersOf(kind);
  const bool sheetTable = kind == Kind::Peice || kind == Kind::Metal;
  std::string grid = GridOf(kind, false);
  const std::string refused = RestoreRow(kind);
  if (!refused.empty()) services().MessageBox(kUndoTitle, refused);
  t.GotoBookmark(n.UndoBookmark);
  window_.FocusGrid(grid);
  window_.SetGridColumn(grid, n.UndoColumn);
  n.UndoBookmark = 0;
  n.UndoValues.clear();
  n.UndoLeft.clear();
  n.UndoPasted.clear();
  n.Last = LargestNo(t);
  if (kind == Kind::WareHouse || kind == Kind::Remain) {
    app_.OrderImported = true;
    app_.PeiceTableReady = true;
  }
  if (sheetTable) {
    app_.PeiceGridState = kGridUndoNothing;
    if (refused.empty()) app_.WorkSheet.Modified = true;
  }
  if (kind == Kind::Peice) RefreshOrderTotals();
  return refused.empty();
}

std::vector<TFieldValue> TUse_Module::RowValues(const TDataSet& t) {
  std::vector<TFieldValue> values;
  for (const TFieldDef& f : t.Def().Fields) values.push_back(t.Value(f.Name));
  return values;
}

void TUse_Module::AfterCut(TDataSet& t) {
  Kind kind;
  if (KindOf(t, kind)) NumbersOf(kind).UndoLeft = RowValues(t);
}

void TUse_Module::BeforePaste(TDataSet& t) {
  Kind kind;
  if (!KindOf(t, kind) || app_.PeiceGridState != kGridUndoPaste) return;
  TRowNumbers& n = NumbersOf(kind);
  if (n.UndoDeleted || n.UndoBookmark == 0) return;
  n.UndoPasted.push_back({t.GetBookmark(), RowValues(t), {}});
}

void TUse_Module::AfterPaste(TDataSet& t) {
  Kind kind;
  if (!KindOf(t, kind)) return;
  TRowNumbers& n = NumbersOf(kind);
  if (n.UndoPasted.empty() || !n.UndoPasted.back().After.empty()) return;
  n.UndoPasted.back().Row = t.GetBookmark();
  n.UndoPasted.back().After = RowValues(t);
}

std::string TUse_Module::RestoreRow(Kind kind) {
  TDataSet& t = TableOf(kind);
  TRowNumbers& n = NumbersOf(kind);
  const bool sheetTable = kind == Kind::Peice || kind == Kind::Metal;
  const auto& fields = t.Def().Fields;
  // A row's identity and its place, which rows inserted or deleted since may
  // have moved, are never written back.
  auto placed = [&](std::size_t i) {
    return fields[i].Type == TFieldType::AutoInc || fields[i].Name == "No" || fields[i].Name == "SortNo";
  };
  auto writeValues = [&](TDataSet& d, const std::vector<TFieldValue>& values, bool all) {
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
      if (fields[i].Type != TFieldType::AutoInc && (all || !placed(i))) d.SetValue(fields[i].Name, values[i]);
  };
  auto write = [&](TDataSet& d, bool all) { writeValues(d, n.UndoValues, all); };
  // Whether the current row of `t` holds `values` in every field but its place.
  auto holds = [&](const std::vector<TFieldValue>& values) {
    const std::vector<TFieldValue> now = RowValues(t);
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
      if (!placed(i) && now[i] != values[i]) return false;
    return true;
  };
  if (!n.UndoDeleted) {
    // The cut row pasted since is taken back first, latest paste first, from
    // each row that still holds what the paste put there; else the row would
    // be there twice once the cut row comes back.
    for (auto p = n.UndoPasted.rbegin(); p != n.UndoPasted.rend(); ++p) {
      if (!t.GotoBookmark(p->Row) || !holds(p->After) || !t.Edit()) continue;
      writeValues(t, p->Before, false);
      if (!t.Post()) {
        ReportWriteFailure(t);
        t.Cancel();
      }
      MarkPosted(t);
    }
    // A cut row is still there, emptied: its values go back in, unless the
    // operator has typed into it since.
    if (!t.GotoBookmark(n.UndoBookmark)) return "剪切的行已不在表中，没有复原。";
    if (!n.UndoLeft.empty() && !holds(n.UndoLeft)) return "剪切的行已输入了新的数据，没有复原。";
    if (n.UndoValues.empty() || !t.Edit()) return "";
    write(t, false);
    if (!t.Post()) {
      ReportWriteFailure(t);
      t.Cancel();
    }
    MarkPosted(t);
    return "";
  }
  if (sheetTable) {
    // The delete of a work sheet's row is still pending: the row comes back
    // in its place under its number, the rows from that number on move down
    // again, and what was typed into the others since stays.
    if (!t.RestoreDeleted(n.UndoBookmark)) return "删除的行已写入数据库，没有复原。";
    TControlsGuard quiet(t);
    if (t.GotoBookmark(n.UndoBookmark) && t.AsInteger("No") > 0)
      ShiftNumbers(t, t.AsInteger("No"), +1, n.UndoBookmark);
    return "";
  }
  // A deleted store row comes back under its number; the rows after it move down again.
  const int noField = t.FieldIndex("No");
  if (noField < 0 || n.UndoValues.size() <= static_cast<std::size_t>(noField)) return "";
  int no = 0;
  if (const auto* v = std::get_if<std::int64_t>(&n.UndoValues[noField])) no = static_cast<int>(*v);
  TControlsGuard quiet(t);
  if (no > 0) ShiftNumbers(t, no, +1, 0);
  auto c = t.Clone();  // a clone runs no hooks: the row is not numbered again
  if (!c->Append()) return "";
  write(*c, true);
  if (!c->Post()) {
    ReportWriteFailure(*c);
    c->Cancel();
    return "";
  }
  n.UndoBookmark = c->GetBookmark();
  MarkPosted(t);
  return "";
}

bool TUse_Module::KindOf(const TDataSet& t, Kind& kind) {
  for (Kind k : {Kind::WareHouse, Kind::Remain, Kind::Small, Kind::Peice, Kind::Metal}) {
    if (&TableOf(k) != &t) continue;
    kind = k;
    return true;
  }
  return false;
}

bool TUse_Module::BeforeCut(TDataSet& t) {
  Kind kind;
  if (!KindOf(t, kind) || !t.Active() || t.IsEmpty()) return false;
  const bool sheetTable = kind == Kind::Peice || kind == Kind::Metal;
  if (t.State() != TDataSetState::Browse && !t.Post()) {
    ReportWriteFailure(t);
    return false;
  }
  if (sheetTable && t.PendingCount() > 0 && !t.UpdateBatch()) {
    ReportWriteFailure(t);
    return false;
  }
  TRowNumbers& n = NumbersOf(kind);
  n.UndoBookmark = t.GetBookmark();
  n.UndoColumn = window_.GridColumn(GridOf(kind, false));
  n.UndoValues = RowValues(t);
  n.UndoLeft.clear();
  n.UndoPasted.clear();
  n.UndoDeleted = false;
  return true;
}

void TUse_Module::RefreshOrderTotals() {
  const bool following = app_.OrderImported;
  app_.OrderImported = true;
  UpdateOrderTotals();
  app_.OrderImported = following;
}

void TUse_Module::UndoPaste(Kind kind) {
  // A cut row that did not come back keeps its values on the clipboard, to
  // be pasted where the operator wants them.
  if (!UndoDelete(kind)) {
    app_.PeiceGridState = kGridUndoNothing;
    return;
  }
  if (kind == Kind::WareHouse || kind == Kind::Remain || kind == Kind::Metal)
    window_.ClearCopiedStockRows();
  else
    window_.ClearCopiedPieceRows();
  window_.EnablePaste(false);
  app_.PeiceGridState = kGridUndoNothing;
}

void TUse_Module::UndoWareHouseDelete() { UndoDelete(Kind::WareHouse); }
void TUse_Module::UndoRemainDelete() { UndoDelete(Kind::Remain); }
void TUse_Module::UndoSmallPeiceDelete() { UndoDelete(Kind::Small); }
void TUse_Module::UndoPeiceDelete() { UndoDelete(Kind::Peice); }
void TUse_Module::UndoMetalDelete() { UndoDelete(Kind::Metal); }
void TUse_Module::UndoWareHousePaste() { UndoPaste(Kind::WareHouse); }
void TUse_Module::UndoRemainPaste() { UndoPaste(Kind::Remain); }
void TUse_Module::UndoSmallPeicePaste() { UndoPaste(Kind::Small); }
void TUse_Module::UndoPeicePaste() { UndoPaste(Kind::Peice); }
void TUse_Module::UndoMetalPaste() { UndoPaste(Kind::Metal); }

// ---------------------------------------------------------------- passes at the end

void TUse_Module::RenumberPass(TDataSet& t, bool recompute, bool clearSelected) {
  t.Close();
  if (!t.Open()) return;
  TControlsGuard quiet(t);
  auto c = t.Clone();
  c->SetSort("No");
  std::vector<TBookmark> order;
  for (c->First(); !c->Eof(); c->Next()) order.push_back(c->GetBookmark());
  c->SetSort("");
  TTransaction tx(ADOConnection);
  int number = 0;
  for (TBookmark b : order) {
    ++number;
    if (!c->GotoBookmark(b)) continue;
    c->Edit();
    c->SetInteger("SortNo", number);
    c->SetInteger("No", number);
    if (recompute) {
      double area = 0, money = 0;
      StoreFigures(*c, area, money);
      SetPositiveOrNull(*c, "Area", area);
      SetPositiveOrNull(*c, "Money", money);
    }
    if (clearSelected) c->SetBoolean("Selected", false);
    if (c->Modified()) {
      if (!c->Post()) {
        ReportWriteFailure(*c);
        c->Cancel();
        break;
      }
    } else {
      c->Cancel();
    }
  }
  tx.Commit();
  t.SetSort("");
  t.First();
}

void TUse_Module::RenumberWareHouse() {
  if (WareHousePosted) RenumberPass(ADOWareHouseTable, true, false);
}

void TUse_Module::RenumberSmallPeice() {
  if (SmallPeicePosted) RenumberPass(ADOSmallTable, true, true);
}

void TUse_Module::RenumberManager() {
  if (ManagerPosted) RenumberPass(ADOManagerTable, false, false);
}

void TUse_Module::RecalcWareHouseRow() {
  TDataSet& t = ADOWareHouseTable;
  if (t.IsEmpty() || !Given(t, "Length") || !Given(t, "Width") || !Given(t, "Quantity")) return;
  if (t.AsFloat("Length") <= 0 || t.AsFloat("Width") <= 0 || t.AsFloat("Quantity") <= 0) return;
  double area = 0, money = 0;
  StoreFigures(t, area, money);
  if (std::fabs(t.AsFloat("Money") - money) <= 0.0001 &&
      std::fabs(t.AsFloat("Area") - area) <= 0.0001)
    return;
  t.Edit();
  SetPositiveOrNull(t, "Money", money);
  SetPositiveOrNull(t, "Area", area);
  if (!t.Post()) {
    ReportWriteFailure(t);
    return;
  }
  app_.OrderImported = false;
  app_.PeiceTableReady = false;
}

// ---------------------------------------------------------------- filter lists and filters

void TUse_Module::FillCombos(TDataSet& t, TRowNumbers& numbers, const char* types,
                             const char* thicknesses, const char* third,
                             const char* thirdField) {
  std::vector<double> thick;
  std::vector<std::string> type, other;
  {
    // Every row counts, whatever filter the table shows.
    auto c = t.Clone();
    for (c->First(); !c->Eof(); c->Next()) {
      if (Given(*c, "ThickNess")) thick.push_back(c->AsFloat("ThickNess"));
      std::string s = c->AsString("Type");
      if (!s.empty()) type.push_back(s);
      s = c->AsString(thirdField);
      if (!s.empty()) other.push_back(s);
    }
  }
  std::sort(thick.begin(), thick.end());
  thick.erase(std::unique(thick.begin(), thick.end()), thick.end());
  for (auto* list : {&type, &other}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
    // Chinese names are listed as the plants' Windows lists them: by their GBK
    // bytes, which follow the pinyin of the common characters (安, 李, 王, 张),
    // not by their Unicode numbers.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(list->size());
    for (std::string& v : *list) keyed.emplace_back(Utf8ToGb18030(v), std::move(v));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) (*list)[i] = std::move(keyed[i].second);
  }
  auto items = [&](const std::vector<std::string>& values) {
    std::vector<std::string> out{AllText()};
    out.insert(out.end(), values.begin(), values.end());
    out.emplace_back();
    return out;
  };
  std::vector<std::string> thickText;
  for (double d : thick) thickText.push_back(FloatToText(d));
  window_.SetFilterList(types, items(type));
  window_.SetFilterList(thicknesses, items(thickText));
  window_.SetFilterList(third, items(other));
  t.SetSort("No");
  numbers.Last = LargestNo(t);
  t.First();
}

void TUse_Module::FillWareHouseCombos() {
  FillCombos(ADOWareHouseTable, WareHouseNumbers, "ComboBox1", "ComboBox2", "ComboBox3",
             "Factory");
  app_.OrderImported = false;
  app_.PeiceTableReady = true;
}

void TUse_Module::FillRemainCombos() {
  FillCombos(ADORemainTable, RemainNumbers, "ComboBox4", "ComboBox5", "ComboBox6", "Factory");
  app_.OrderImported = false;
}

void TUse_Module::FillSmallPeiceCombos() {
  FillCombos(ADOSmallTable, SmallNumbers, "ComboBox7", "ComboBox8", "ComboBox9", "Custmer");
}

void TUse_Module::FilterStore(TDataSet& t, std::string_view type, std::string_view thickness,
                              std::string_view third, const char* thirdField) {
  std::string all = AllText();
  auto chosen = [&](std::string_view v) { return !v.empty() && v != all; };
  TFilter filter;
  if (chosen(type)) filter.push_back({"Type", std::string(type)});
  if (chosen(thickness)) filter.push_back({"ThickNess", std::string(thickness)});
  if (chosen(third)) filter.push_back({thirdField, std::string(third)});
  t.SetFilter(filter);
  t.SetFiltered(!filter.empty());
  NumberShownRowsFirst(t);
}

void TUse_Module::NumberShownRowsFirst(TDataSet& t) {
  if (!t.Active()) return;
  TControlsGuard quiet(t);
  // The rows shown, in the order they are shown, then the hidden ones in the
  // order of their old numbers: the shown rows read 1..n and no number is
  // left to two rows.
  std::vector<TBookmark> order;
  for (t.First(); !t.Eof(); t.Next()) order.push_back(t.GetBookmark());
  std::vector<TBookmark> shown = order;
  std::sort(shown.begin(), shown.end());
  auto c = t.Clone();
  c->SetSort("No");
  for (c->First(); !c->Eof(); c->Next()) {
    const TBookmark b = c->GetBookmark();
    if (!std::binary_search(shown.begin(), shown.end(), b)) order.push_back(b);
  }
  c->SetSort("");
  TTransaction tx(ADOConnection);
  int number = 0;
  for (TBookmark b : order) {
    ++number;
    if (!c->GotoBookmark(b)) continue;
    if (!c->IsNull("No") && !c->IsNull("SortNo") && c->AsInteger("No") == number &&
        c->AsInteger("SortNo") == number)
      continue;
    c->Edit();
    c->SetInteger("SortNo", number);
    c->SetInteger("No", number);
    if (!c->Post()) {
      ReportWriteFailure(*c);
      c->Cancel();
      break;
    }
  }
  tx.Commit();
  c.reset();
  MarkPosted(t);
  t.SetSort("No");
  t.First();
}

void TUse_Module::FilterWareHouse(std::string_view type, std::string_view thickness,
                                  std::string_view factory) {
  FilterStore(ADOWareHouseTable, type, thickness, factory, "Factory");
}

void TUse_Module::FilterRemain(std::string_view type, std::string_view thickness,
                               std::string_view factory) {
  FilterStore(ADORemainTable, type, thickness, factory, "Factory");
}

void TUse_Module::FilterSmallPeice(std::string_view type, std::string_view thickness,
                                   std::string_view customer) {
  FilterStore(ADOSmallTable, type, thickness, customer, "Custmer");
}

// ---------------------------------------------------------------- last numbers and views

int TUse_Module::ReadLastNo(TDataSet& t) {
  t.SetSort("No");
  int last = LargestNo(t);
  t.First();
  return last;
}

void TUse_Module::ReadLastManagerNo() { ManagerAppendNo = ReadLastNo(ADOManagerTable); }
void TUse_Module::ReadLastPeiceNo() { PeiceNumbers.Last = ReadLastNo(ADOUsePeiceTable); }
void TUse_Module::ReadLastMetalNo() { MetalNumbers.Last = ReadLastNo(ADOMetalTable); }

void TUse_Module::SortAndNumber(TDataSet& t, std::string_view sort, bool keepSort) {
  // A row in edit is written first: posted after the numbering, it would put
  // its old number back beside the new ones and its values could land under
  // the number another row now has.
  if (t.State() != TDataSetState::Browse && !t.Post()) {
    ReportWriteFailure(t);
    return;
  }
  TControlsGuard quiet(t);
  {
    // Numbered over every row, so rows hidden by a filter keep distinct numbers.
    // One pass over the sorted rows: a post per row would rebuild the sorted
    // view once per row, and a store of thousands of rows would take minutes.
    auto c = t.Clone();
    c->SetSort(sort);
    TTransaction tx(ADOConnection);
    if (!c->NumberView({"No", "SortNo"})) ReportWriteFailure(*c);
    tx.Commit();
    MarkPosted(t);
  }
  t.SetSort(keepSort ? sort : std::string_view("No"));
  t.First();
}

void TUse_Module::SortWareHouseByType() {
  SortAndNumber(ADOWareHouseTable, "Type DESC,ThickNess,Factory", true);
  WareHouseNumbers.Last = LargestNo(ADOWareHouseTable);
}
void TUse_Module::SortWareHouseByThickness() {
  SortAndNumber(ADOWareHouseTable, "ThickNess DESC,Type,Factory", true);
  WareHouseNumbers.Last = LargestNo(ADOWareHouseTable);
}
void TUse_Module::SortRemainByType() {
  SortAndNumber(ADORemainTable, "Type DESC,ThickNess,Factory", true);
  RemainNumbers.Last = LargestNo(ADORemainTable);
}
void TUse_Module::SortRemainByThickness() {
  SortAndNumber(ADORemainTable, "ThickNess DESC,Type,Factory", true);
  RemainNumbers.Last = LargestNo(ADORemainTable);
}
void TUse_Module::SortSmallPeiceByType() {
  SortAndNumber(ADOSmallTable, "Type DESC,ThickNess,Custmer", true);
  SmallNumbers.Last = LargestNo(ADOSmallTable);
}
void TUse_Module::SortSmallPeiceByThickness() {
  SortAndNumber(ADOSmallTable, "ThickNess DESC,Type,Custmer", true);
  SmallNumbers.Last = LargestNo(ADOSmallTable);
}
void TUse_Module::SortManagerByOrder() {
  SortAndNumber(ADOManagerTable, "Order DESC,O_Date,O_Time", false);
  ManagerAppendNo = std::max(ManagerAppendNo, LargestNo(ADOManagerTable));
}

void TUse_Module::SortPeiceByCustomer(TOperater& operater) {
  TDataSet& t = ADOUsePeiceTable;
  TControlsGuard quiet(t);
  t.SetSort("Custmer,No");
  t.First();
  operater.LoadPieceList();
  t.SetSort("");
  operater.StorePieceList(operater.PieceList);
  t.SetSort("No");
  t.First();
}

// ---------------------------------------------------------------- totals

void TUse_Module::UpdateOrderTotals() {
  if (app_.StartupPending || !app_.OrderImported) return;
  // The totals' copy is made anew only when it no longer reads the piece
  // table's buffer (the table was opened again): a copy on the buffer sees
  // every change already, and dropping it would tell the grids to reset, which
  // closes a cell being edited.
  if (!ADOCaclUsePeiceTable || !ADOCaclUsePeiceTable->SharesBufferWith(ADOUsePeiceTable))
    ADOCaclUsePeiceTable = ADOUsePeiceTable.Clone();
  double area = 0;
  std::int64_t pieces = 0;  // a sum of counts: 64 bits, never wrapped
  int rows = 0;
  auto add = [&](const TDataSet& r) {
    if (!Given(r, "Selected") || !r.AsBoolean("Selected")) return;
    if (!Given(r, "Length") || !Given(r, "Width") || !Given(r, "Quantity")) return;
    double length = r.AsFloat("Length"), width = r.AsFloat("Width");
    double quantity = r.AsFloat("Quantity");
    if (length <= 0 || width <= 0 || quantity <= 0) return;
    area += length * width * quantity;
    pieces += quantity < 9e18 ? static_cast<std::int64_t>(quantity) : std::int64_t{0};
    ++rows;
  };
  // A row being edited counts with the cells committed so far, not as it was
  // last posted.
  const TDataSet& live = ADOUsePeiceTable;
  const bool editing = live.State() == TDataSetState::Edit || live.State() == TDataSetState::Insert;
  const TBookmark edited = editing ? live.GetBookmark() : 0;
  TDataSet& c = *ADOCaclUsePeiceTable;
  {
    TControlsGuard quiet(c);
    for (c.First(); !c.Eof(); c.Next())
      if (!editing || c.GetBookmark() != edited) add(c);
  }
  if (editing) add(live);
  app_.OrderTotals.Area = RoundTo(area / 1000000.0, 2);
  app_.OrderTotals.Thickness = OrderThickness();
  app_.OrderTotals.Weight = RoundTo(app_.OrderTotals.Area * app_.OrderTotals.Thickness * 2.5, 2);
  app_.OrderTotals.PieceCount = pieces;
  app_.OrderTotals.RowCount = rows;
  window_.SetOrderTotals(FloatToText(app_.OrderTotals.Area), std::to_string(pieces),
                         FloatToText(app_.OrderTotals.Weight));
}

double TUse_Module::OrderThickness() {
  const TDataSet& t = ADOMetalTable;
  if (!t.Active()) return app_.OrderTotals.Thickness;
  // Read in place, the cursor and the grid untouched: a row being typed counts
  // with the cells committed so far.
  const bool editing = t.State() == TDataSetState::Edit || t.State() == TDataSetState::Insert;
  const int edited = editing ? t.RecIndex() : -1;
  auto number = [](const TFieldValue& v, bool& given) {
    given = !std::holds_alternative<std::monostate>(v);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return 0.0;
  };
  auto field = [&](int row, const char* name, bool& given) {
    return number(row == edited ? t.Value(name) : t.ValueAt(row, t.FieldIndex(name)), given);
  };
  double first = -1, firstSelected = -1;
  for (int row = 0; row < t.RecordCount(); ++row) {
    bool given = true, g = false;
    for (const char* size : {"Length", "Width", "Quantity"}) {
      const double v = field(row, size, g);
      given = given && g && v > 0;
    }
    if (!given) continue;
    const double thickness = field(row, "ThickNess", g);
    if (first < 0) first = thickness;
    if (firstSelected < 0 && field(row, "Selected", g) != 0) firstSelected = thickness;
  }
  if (firstSelected >= 0) return firstSelected;
  return first >= 0 ? first : app_.OrderTotals.Thickness;
}

void TUse_Module::EnableResultControls() {
  while (ADOResultTable.ControlsDisabled()) ADOResultTable.EnableControls();
}

}  // namespace vetrix
