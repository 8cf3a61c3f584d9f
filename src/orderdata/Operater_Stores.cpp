// Maintenance of the two store tables: clearing the selection, merging rows of
// the same sheet kind and computing every row's area and money again.
#include "orderdata/Operater.h"

#include <cstddef>
#include <vector>

#include "orderdata/Session.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "platform/Database.h"
#include "platform/Services.h"

namespace vetrix {

namespace {

constexpr const char* kMergeTitle = "相同数据合并";

// The number behind a field's text; a blank or unreadable text reads 0.
double FieldNumber(const TDataSet& t, std::string_view field) { return TextToFloat(t.AsString(field)); }

// Length, Width and Quantity are filled in and positive.
bool MergeableRow(const TDataSet& t) {
  for (const char* f : {"Length", "Width", "Quantity"})
    if (t.AsString(f).empty()) return false;
  return FieldNumber(t, "Length") > 0 && FieldNumber(t, "Width") > 0 && TextToInt(t.AsString("Quantity")) > 0;
}

void SetZeroOrMoreOrNull(TDataSet& t, std::string_view field, double value) {
  if (value >= 0)
    t.SetFloat(field, value);
  else
    t.SetNull(field);
}

// Posts the row when a field changed, else leaves it as it was.
void PostIfModified(TDataSet& t) {
  if (t.Modified()) {
    if (!t.Post()) t.Cancel();
  } else {
    t.Cancel();
  }
}

}  // namespace

void TOperater::ClearWareHouseSelection() { ClearStoreSelection(module_.ADOWareHouseTable); }
void TOperater::ClearRemainSelection() { ClearStoreSelection(module_.ADORemainTable); }

void TOperater::MergeWareHouseRows() {
  MergeStoreRows(module_.ADOWareHouseTable, false, "仓库相同数据进行合并,继续进行？");
}
void TOperater::MergeRemainRows() {
  MergeStoreRows(module_.ADORemainTable, true, "余料相同数据进行合并,继续进行？");
}

TBigPeiceRecordNode* TOperater::LoadWareHouseNodes() { return LoadStoreNodes(module_.ADOWareHouseTable, false); }
TBigPeiceRecordNode* TOperater::LoadRemainNodes() { return LoadStoreNodes(module_.ADORemainTable, true); }

void TOperater::StoreWareHouseNodes(const TBigPeiceRecordNode* list) {
  StoreStoreNodes(module_.ADOWareHouseTable, list);
}
void TOperater::StoreRemainNodes(const TBigPeiceRecordNode* list) { StoreStoreNodes(module_.ADORemainTable, list); }

void TOperater::RecalcWareHouseRows() { RecalcStoreRows(module_.ADOWareHouseTable); }
void TOperater::RecalcRemainRows() { RecalcStoreRows(module_.ADORemainTable); }

void TOperater::ClearStoreSelection(TDataSet& t) {
  if (!t.Active()) module_.OpenAllTables();
  TControlsGuard quiet(t);
  TTransaction tx(module_.ADOConnection);
  for (t.First(); !t.Eof(); t.Next()) {
    t.Edit();
    t.SetBoolean("Selected", false);
    PostIfModified(t);
  }
  tx.Commit();
  t.First();
}

void TOperater::MergeStoreRows(TDataSet& t, bool remainder, const char* question) {
  if (!app_.services->Question(kMergeTitle, question)) return;
  TBigPeiceRecordNode* list = LoadStoreNodes(t, remainder);
  MergeEqualStockNodes(list);
  StoreStoreNodes(t, list);
  FreeStockNodes(app_.Run.StockNodePool, list);
  RecalcStoreRows(t);
}

TBigPeiceRecordNode* TOperater::LoadStoreNodes(TDataSet& t, bool remainder) {
  if (!t.Active()) module_.OpenAllTables();
  TStockNodePool& pool = app_.Run.StockNodePool;
  TBigPeiceRecordNode* list = nullptr;
  {
    TControlsGuard quiet(t);
    for (t.First(); !t.Eof(); t.Next()) {
      if (!MergeableRow(t)) continue;
      TBigPeiceRecordNode* node = NewStockNode(pool);
      ClearStockNode(node);
      node->No = TextToInt(t.AsString("No"));
      node->Type = t.AsString("Type");
      node->SheetLength = FieldNumber(t, "Length");
      node->SheetWidth = FieldNumber(t, "Width");
      node->Quantity = TextToInt(t.AsString("Quantity"));
      node->Tx1 = FieldNumber(t, "TX1");
      node->Ty1 = FieldNumber(t, "TY1");
      node->Tx2 = FieldNumber(t, "TX2");
      node->Ty2 = FieldNumber(t, "TY2");
      node->ThickNess = FieldNumber(t, "ThickNess");
      // A price of 0 stays 0: a sheet entered without a price is not given one.
      node->Price = FieldNumber(t, "Price");
      node->Factory = t.AsString("Factory");
      node->Position = t.AsString("Position");
      node->Selected = t.AsBoolean("Selected");
      node->FromRemainder = remainder;
      node->BreakDistance = BreakDistance;
      node->Area = node->SheetLength * node->SheetWidth;
      node->UsableLength = node->SheetLength - node->Tx1 - node->Tx2;
      node->UsableWidth = node->SheetWidth - node->Ty1 - node->Ty2;
      node->UsableArea = node->UsableLength * node->UsableWidth;
      node->BreakLength = node->UsableLength - BreakDistance;
      node->BreakWidth = node->UsableWidth - BreakDistance;
      node->SheetValue = node->Area * node->Price / 1000000.0;
      PushStockNode(list, node);
    }
    t.First();
  }
  list = ReverseStockNodes(list);
  NumberStockNodes(list, false);
  return list;
}

void TOperater::StoreStoreNodes(TDataSet& t, const TBigPeiceRecordNode* list) {
  TControlsGuard quiet(t);
  TTransaction tx(module_.ADOConnection);
  // The rows in the order the page shows them (its sort and filter), taken
  // before the first write: a written row may move in a sorted view, and a
  // walk along the view would then meet it again and miss the row it passed.
  std::vector<TBookmark> rows;
  for (t.First(); !t.Eof(); t.Next()) rows.push_back(t.GetBookmark());
  std::size_t row = 0;
  for (const TBigPeiceRecordNode* n = list; n != nullptr && row < rows.size(); n = n->Next) {
    if (n->SheetLength <= 0 || n->SheetWidth <= 0 || n->Quantity <= 0) continue;
    if (!t.GotoBookmark(rows[row++])) continue;
    t.Edit();
    t.SetFloat("Length", n->SheetLength);
    t.SetFloat("Width", n->SheetWidth);
    t.SetInteger("Quantity", n->Quantity);
    t.SetBoolean("Selected", n->Selected);
    t.SetString("Type", n->Type);
    if (n->ThickNess > 0)
      t.SetFloat("ThickNess", n->ThickNess);
    else
      t.SetNull("ThickNess");
    SetZeroOrMoreOrNull(t, "Price", n->Price);
    t.SetString("Factory", n->Factory);
    t.SetString("Position", n->Position);
    SetZeroOrMoreOrNull(t, "TX1", n->Tx1);
    SetZeroOrMoreOrNull(t, "TY1", n->Ty1);
    SetZeroOrMoreOrNull(t, "TX2", n->Tx2);
    SetZeroOrMoreOrNull(t, "TY2", n->Ty2);
    PostIfModified(t);
  }
  // The rows left over keep their numbers and dates and lose their sheet.
  for (; row < rows.size(); ++row) {
    if (!t.GotoBookmark(rows[row])) continue;
    t.Edit();
    for (const char* f : {"Length", "Width", "Quantity", "TX1", "TY1", "TX2", "TY2", "Type", "Factory",
                          "Position", "ThickNess", "Price"})
      t.SetNull(f);
    t.SetBoolean("Selected", false);
    PostIfModified(t);
  }
  tx.Commit();
  t.First();
}

void TOperater::RecalcStoreRows(TDataSet& t) {
  TControlsGuard quiet(t);
  TTransaction tx(module_.ADOConnection);
  t.SetSort("");
  for (t.First(); !t.Eof(); t.Next()) {
    const double area =
        FieldNumber(t, "Length") * FieldNumber(t, "Width") * TextToInt(t.AsString("Quantity")) / 1000000.0;
    t.Edit();
    t.SetFloat("Area", area);
    t.SetFloat("Money", area * FieldNumber(t, "Price"));
    PostIfModified(t);
  }
  tx.Commit();
  t.SetSort("No");
  t.First();
}

}  // namespace vetrix
