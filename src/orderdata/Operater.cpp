#include "orderdata/Operater.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>

#include "orderdata/Session.h"
#include "optimiser/Cut_Best.h"
#include "orderdata/InputWindowLink.h"
#include "orderdata/OptimiseCommand.h"
#include "orderdata/Tables.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/Database.h"
#include "platform/Limits.h"
#include "platform/ValueRules.h"
#include "platform/Services.h"

namespace vetrix {

namespace {

double R2(double v) { return RoundTo(v, 2); }

// What an emptied piece row / sheet row holds no more.
constexpr const char* kPieceRowFields[] = {
    "Custmer", "Length", "Width", "Quantity", "Grid_L", "Grid_W", "WarpL+", "WarpW+",
    "WarpL-", "WarpW-", "ThickNess", "Type", "Area", "Money", "Price", "Shape", "ShapeID",
    "BX1", "BY1", "BX2", "BY2", "Xmove", "Ymove", "Remark", "OrderCode", "Code", "Hob",
    "ShapeCode", "ErpCode", "DxfPath"};
constexpr const char* kSheetRowFields[] = {"Length", "Width", "Quantity", "TX1", "TY1", "TX2",
                                           "TY2", "Price", "Type", "Factory", "ThickNess",
                                           "Position", "Area", "Money"};

// A row counts when Length, Width and Quantity hold values that are positive
// (the sizes after rounding to 0.01).
bool GivenRow(const TDataSet& t) {
  if (t.IsNull("Length") || t.IsNull("Width") || t.IsNull("Quantity")) return false;
  return R2(t.AsFloat("Length")) > 0 && R2(t.AsFloat("Width")) > 0 && t.AsFloat("Quantity") > 0;
}

void SetPositiveOrNull(TDataSet& t, std::string_view field, double value) {
  if (value > 0)
    t.SetFloat(field, value);
  else
    t.SetNull(field);
}

void SetNotNegativeOrNull(TDataSet& t, std::string_view field, double value) {
  if (value >= 0)
    t.SetFloat(field, value);
  else
    t.SetNull(field);
}

// Rows written between two progress steps of a long walk.
constexpr int kRowsPerProgressStep = 1000;

// Writes one row per given node from the first row on, appending a row after
// the last one (numbered by the insert hooks) whenever the walk runs past the
// end; then `spare` empties every row left over, unless the walk ended on a
// row it had just appended, which stays as the hooks made it: the number
// after the last one written. The appends are one batch, so a walk costs in
// proportion to its rows; a long walk reports its progress.
template <class Node>
void StoreWalk(TUse_Module& module, Services* services, TDataSet& t, const Node* list,
               const std::function<bool(const Node&)>& given,
               const std::function<void(TDataSet&, const Node&, int)>& write,
               const std::function<void(TDataSet&, int)>& spare) {
  TAppendBatch batch(module, t);
  int number = 0;
  bool justAppended = false;
  t.First();
  for (const Node* n = list; n != nullptr; n = n->Next) {
    if (!given(*n)) continue;
    if (t.IsEmpty()) t.Append();
    t.Edit();
    write(t, *n, ++number);
    t.Post();
    t.Next();
    justAppended = false;
    if (t.Eof()) {
      t.Append();
      justAppended = true;
    }
    if (services != nullptr && number % kRowsPerProgressStep == 0) services->ProgressStep();
  }
  if (justAppended) {
    t.Edit();
    t.SetInteger("No", number + 1);
    t.SetInteger("SortNo", number + 1);
    if (t.Modified()) t.Post();
    t.Cancel();
  }
  if (justAppended || t.IsEmpty()) return;
  for (;;) {
    t.Edit();
    spare(t, ++number);
    if (t.Modified()) t.Post();
    t.Cancel();
    t.Next();
    if (t.Eof()) break;
  }
}

}  // namespace

TOperater::TOperater(TSession& app, TUse_Module& module, TInputWindowLink* window)
    : app_(app), module_(module), window_(window) {}

TOperater::~TOperater() {
  FreeStockNodes(app_.Run.StockNodePool, StockList);
  FreeStockNodes(app_.Run.StockNodePool, RunStockList);
  FreePeiceNodes(PieceList);
  FreePeiceNodes(RunPieceList);
}

void TOperater::MakeStockNodePool() {
  FreeStockNodes(app_.Run.StockNodePool, StockList);
  FreeStockNodes(app_.Run.StockNodePool, RunStockList);
  app_.Run.StockNodePool.Make(100);
}

// ---------------------------------------------------------------- loading

void TOperater::LoadStockList() {
  TStockNodePool& pool = app_.Run.StockNodePool;
  BreakDistance = R2(app_.SheetHeader.BreakDistance);
  FreeStockNodes(pool, StockList);
  TDataSet& t = module_.ADOMetalTable;
  TBigPeiceRecordNode* list = nullptr;
  {
    TControlsGuard quiet(t);
    for (t.First(); !t.Eof(); t.Next()) {
      if (!GivenRow(t)) continue;
      TBigPeiceRecordNode* node = NewStockNode(pool);
      ClearStockNode(node);
      node->No = t.AsInteger("No");
      node->Type = t.AsString("Type");
      node->Quantity = t.AsInteger("Quantity");
      node->SheetLength = R2(t.AsFloat("Length"));
      node->SheetWidth = R2(t.AsFloat("Width"));
      node->Tx1 = R2(t.AsFloat("TX1"));
      node->Ty1 = R2(t.AsFloat("TY1"));
      node->Tx2 = R2(t.AsFloat("TX2"));
      node->Ty2 = R2(t.AsFloat("TY2"));
      node->BreakDistance = BreakDistance;
      node->ThickNess = R2(t.AsFloat("ThickNess"));
      // The sheet takes the price as the work sheet and the order file keep
      // it, so that the first save of a price is the one every later save of
      // its file writes.
      node->Price = HeldPrice(t.AsFloat("Price"));
      node->Selected = t.AsBoolean("Selected");
      node->FromRemainder = t.AsBoolean("M_Stay");
      node->Factory = t.AsString("Factory");
      node->Position = t.AsString("Position");
      node->UsableLength = node->SheetLength - node->Tx1 - node->Tx2;
      node->UsableWidth = node->SheetWidth - node->Ty1 - node->Ty2;
      node->BreakLength = node->UsableLength - BreakDistance;
      node->BreakWidth = node->UsableWidth - BreakDistance;
      node->UsableArea = node->UsableLength * node->UsableWidth;
      node->Area = node->SheetLength * node->SheetWidth;
      node->SheetValue = node->Area * node->Price / 1000000.0;
      SheetType = node->Type;
      PushStockNode(list, node);
    }
    t.First();
  }
  StockList = ReverseStockNodes(list);
  NumberStockNodes(StockList, app_.OptimiseSettings.StepStockMode);
  FreeStockNodes(pool, RunStockList);
  TBigPeiceRecordNode* copy = CopyStockNodes(pool, StockList);
  RunStockList = SelectedStockNodes(pool, copy);
  if (RunStockList != nullptr) {
    UsableLength = RunStockList->UsableLength;
    UsableWidth = RunStockList->UsableWidth;
    Thickness = RunStockList->ThickNess;
    SheetType = RunStockList->Type;
  }
  app_.OrderTotals.Thickness = Thickness;
}

void TOperater::ShowResults() {
  TCut_Best* run = app_.CutBest.get();
  if (!run) return;
  // Built afresh: after New or Open the lists of the last run belong to
  // another work sheet (or there are none yet).
  LoadStockList();
  LoadPieceList();
  TRunSettings settings = app_.Run.Settings;
  TakePrintOptions(app_.DisplaySettings, settings);
  run->Redisplay(RunPieceList, RunStockList, RunOrderOf(app_, *this), settings);
}

namespace {
// The sizes, grinding and tolerances of a piece row (rounded to 0.01) and the
// layout sizes and areas that follow from them.
void ReadPieceSizes(const TDataSet& t, TpeiceNode& node) {
  node.Length = R2(t.AsFloat("Length"));
  node.Width = R2(t.AsFloat("Width"));
  node.Quantity = t.AsInteger("Quantity");
  node.GridL = R2(t.AsFloat("Grid_L"));
  node.GridW = R2(t.AsFloat("Grid_W"));
  node.WarpLPlus = R2(t.AsFloat("WarpL+"));
  node.WarpWPlus = R2(t.AsFloat("WarpW+"));
  node.WarpLMinus = R2(t.AsFloat("WarpL-"));
  node.WarpWMinus = R2(t.AsFloat("WarpW-"));
  node.LayoutLength = node.Length + node.GridL;
  node.LayoutWidth = node.Width + node.GridW;
  node.NetArea = node.Length * node.Width;
  node.LayoutArea = node.LayoutLength * node.LayoutWidth;
  node.TotalArea = node.Quantity * node.LayoutArea;
}
// The customer, sizes, grinding and tolerances of a piece into a table row.
void WritePieceSizes(TDataSet& r, const TpeiceNode& n) {
  r.SetString("Custmer", n.Custmer);
  r.SetFloat("Length", n.Length);
  r.SetFloat("Width", n.Width);
  r.SetInteger("Quantity", n.Quantity);
  r.SetFloat("Grid_L", n.GridL);
  r.SetFloat("Grid_W", n.GridW);
  r.SetFloat("WarpL+", n.WarpLPlus);
  r.SetFloat("WarpW+", n.WarpWPlus);
  r.SetFloat("WarpL-", n.WarpLMinus);
  r.SetFloat("WarpW-", n.WarpWMinus);
}
}  // namespace

void TOperater::LoadPieceList() {
  TDataSet& t = module_.ADOUsePeiceTable;
  if (!t.Active()) module_.OpenAllTables();
  const int mode = app_.OptimiseSettings.RotationMode;
  TpeiceNode* list = nullptr;
  {
    TControlsGuard quiet(t);
    for (t.First(); !t.Eof(); t.Next()) {
      if (!GivenRow(t)) continue;
      TpeiceNode* node = NewPeiceNode();
      node->No = t.AsInteger("No");
      node->StockType = SheetType;
      node->Custmer = t.AsString("Custmer");
      node->Remark = t.AsString("Remark");
      ReadPieceSizes(t, *node);
      node->Thickness = Thickness;
      node->Shape = t.AsString("Shape");
      node->ShapeID = t.AsInteger("ShapeID");
      node->BX1 = R2(t.AsFloat("BX1"));
      node->BY1 = R2(t.AsFloat("BY1"));
      node->BX2 = R2(t.AsFloat("BX2"));
      node->BY2 = R2(t.AsFloat("BY2"));
      node->Xmove = R2(t.AsFloat("Xmove"));
      node->Ymove = R2(t.AsFloat("Ymove"));
      node->Code = t.AsString("Code");
      node->Hob = t.AsString("Hob");
      node->ShapeCode = t.AsString("ShapeCode");
      node->ErpCode = t.AsString("ErpCode");
      node->OrderCode = t.AsString("OrderCode");
      node->DxfPath = t.AsString("DxfPath");
      node->Selected = t.AsBoolean("Selected");
      node->Rotate = mode == 0 ? true : (mode == 1 ? false : t.AsBoolean("Rotate"));
      // a fresh order line: not placed, one piece per block, one block per sheet
      node->SheetNo = 0;
      node->SheetCount = node->Quantity;
      node->PerSheet = 1;
      node->Across = 1;
      node->Along = 1;
      PushPeiceNode(list, node);
    }
    t.First();
  }
  FreePeiceNodes(PieceList);
  PieceList = ReversePeiceNodes(list);
  FreePeiceNodes(RunPieceList);
  TpeiceNode* last = nullptr;
  int index = 0;
  for (const TpeiceNode* p = PieceList; p != nullptr; p = p->Next) {
    if (!p->Selected) continue;
    TpeiceNode* copy = ClonePeiceNode(p);
    copy->RunIndex = index++;
    copy->Prev = last;
    copy->Next = nullptr;
    if (last != nullptr)
      last->Next = copy;
    else
      RunPieceList = copy;
    last = copy;
  }
}

// ---------------------------------------------------------------- storing

void TOperater::StorePieceList(const TpeiceNode* list) {
  TDataSet& t = module_.ADOUsePeiceTable;
  TControlsGuard quiet(t);
  t.SetSort("");
  const double gridL = DefaultGrid_L, gridW = DefaultGrid_W;
  const double plus = WarpPlus, minus = WarpMinus;
  StoreWalk<TpeiceNode>(
      module_, app_.services, t, list,
      [](const TpeiceNode& n) { return StoredPiece(n); },
      [](TDataSet& r, const TpeiceNode& n, int number) {
        r.SetInteger("No", number);
        r.SetInteger("SortNo", number);
        r.SetBoolean("Selected", n.Selected);
        WritePieceSizes(r, n);
        r.SetString("Shape", n.Shape);
        r.SetInteger("ShapeID", n.ShapeID);
        r.SetString("Remark", n.Remark);
        r.SetString("Code", n.Code);
        r.SetString("Hob", n.Hob);
        r.SetBoolean("Rotate", n.Rotate);
        r.SetString("ShapeCode", n.ShapeCode);
        r.SetString("ErpCode", n.ErpCode);
        r.SetString("OrderCode", n.OrderCode);
        r.SetString("DxfPath", n.DxfPath);
        // every field of a reused row is written, so nothing of an earlier piece sticks
        r.SetFloat("BX1", n.BX1);
        r.SetFloat("BY1", n.BY1);
        r.SetFloat("BX2", n.BX2);
        r.SetFloat("BY2", n.BY2);
        r.SetFloat("Xmove", n.Xmove);
        r.SetFloat("Ymove", n.Ymove);
        // fields a piece does not carry: emptied, never left from the row's former piece
        for (const char* f : {"ThickNess", "Type", "Area", "Money", "Price"}) r.SetNull(f);
      },
      [=](TDataSet& r, int number) {
        r.SetInteger("No", number);
        r.SetInteger("SortNo", number);
        for (const char* f : kPieceRowFields) r.SetNull(f);
        r.SetBoolean("Selected", true);
        SetPositiveOrNull(r, "Grid_L", gridL);
        SetPositiveOrNull(r, "Grid_W", gridW);
        SetPositiveOrNull(r, "WarpL+", plus);
        SetPositiveOrNull(r, "WarpW+", plus);
        SetPositiveOrNull(r, "WarpL-", minus);
        SetPositiveOrNull(r, "WarpW-", minus);
      });
  module_.ReadLastPeiceNo();
}

void TOperater::StoreStockList(const TBigPeiceRecordNode* list) {
  TDataSet& t = module_.ADOMetalTable;
  TControlsGuard quiet(t);
  t.SetSort("");
  StoreWalk<TBigPeiceRecordNode>(
      module_, app_.services, t, list,
      [](const TBigPeiceRecordNode& n) { return StoredSheet(n); },
      [](TDataSet& r, const TBigPeiceRecordNode& n, int) {
        r.SetFloat("Length", n.SheetLength);
        r.SetFloat("Width", n.SheetWidth);
        r.SetInteger("Quantity", n.Quantity);
        r.SetBoolean("Selected", n.Selected);
        r.SetBoolean("M_Stay", n.FromRemainder);
        r.SetString("Type", n.Type);
        SetPositiveOrNull(r, "ThickNess", n.ThickNess);
        SetNotNegativeOrNull(r, "Price", n.Price);
        r.SetString("Factory", n.Factory);
        r.SetString("Position", n.Position);
        SetNotNegativeOrNull(r, "TX1", n.Tx1);
        SetNotNegativeOrNull(r, "TY1", n.Ty1);
        SetNotNegativeOrNull(r, "TX2", n.Tx2);
        SetNotNegativeOrNull(r, "TY2", n.Ty2);
        r.SetNull("Area");
        r.SetNull("Money");
      },
      [](TDataSet& r, int) {
        for (const char* f : kSheetRowFields) r.SetNull(f);
        r.SetBoolean("Selected", false);
        r.SetBoolean("M_Stay", false);
      });
  module_.ReadLastMetalNo();
}

namespace {

// Adds every later piece of equal shape and size (also turned) to the earlier
// one; the later one keeps quantity and sizes 0. With `sameSelection` only
// pieces whose selection agrees are merged.
void MergePieceNodes(TpeiceNode* list, bool sameSelection) {
  for (TpeiceNode* a = list; a != nullptr; a = a->Next) {
    if (a->Quantity <= 0) continue;
    for (TpeiceNode* b = a->Next; b != nullptr; b = b->Next) {
      if (b->Quantity <= 0) continue;
      if (a->Shape != b->Shape || a->ShapeID != b->ShapeID) continue;
      if (sameSelection && a->Selected != b->Selected) continue;
      bool same = (a->Length == b->Length && a->Width == b->Width) ||
                  (a->Length == b->Width && a->Width == b->Length);
      if (!same) continue;
      a->Quantity += b->Quantity;
      b->Quantity = 0;
      b->Length = b->Width = 0;
      b->LayoutLength = b->LayoutWidth = 0;
    }
  }
}

}  // namespace

TpeiceNode* TOperater::MergeEqualPieces(TpeiceNode* list) {
  MergePieceNodes(list, false);
  return list;
}

// Merged over every given row, not only the selected ones: writing back a list
// of the selected rows alone would overwrite the others.
void TOperater::GroupEqualSizes() {
  LoadPieceList();
  MergePieceNodes(PieceList, true);
  StorePieceList(PieceList);
  LoadPieceList();
}

// ---------------------------------------------------------------- defaults into the rows

namespace {

// Runs `change` on every piece row (controls off, from the first row), posting
// the rows it changed, and ends on the first row.
void EveryPieceRow(TDataSet& t, const std::function<void(TDataSet&)>& change) {
  TControlsGuard quiet(t);
  for (t.First(); !t.Eof(); t.Next()) {
    t.Edit();
    change(t);
    if (t.Modified())
      t.Post();
    else
      t.Cancel();
  }
  t.First();
}

}  // namespace

void TOperater::FillNewPieceRow(TDataSet& t) const {
  const bool plain = t.AsString("Shape").empty() && (t.IsNull("ShapeID") || t.AsInteger("ShapeID") <= 0);
  if (plain && t.IsNull("Grid_L") && t.IsNull("Grid_W")) {
    SetPositiveOrNull(t, "Grid_L", app_.SheetHeader.DefaultGridL);
    SetPositiveOrNull(t, "Grid_W", app_.SheetHeader.DefaultGridW);
  }
  const TOptimiseSettings& o = app_.OptimiseSettings;
  if (o.ToleranceOn && t.IsNull("WarpL+") && t.IsNull("WarpL-") && t.IsNull("WarpW+") && t.IsNull("WarpW-")) {
    SetPositiveOrNull(t, "WarpL+", o.TolerancePlus);
    SetPositiveOrNull(t, "WarpW+", o.TolerancePlus);
    SetPositiveOrNull(t, "WarpL-", o.ToleranceMinus);
    SetPositiveOrNull(t, "WarpW-", o.ToleranceMinus);
  }
}

void TOperater::ApplyDefaultGrinding() {
  DefaultGrid_L = app_.SheetHeader.DefaultGridL;
  DefaultGrid_W = app_.SheetHeader.DefaultGridW;
  app_.OrderImported = false;
  app_.PeiceTableReady = false;
  const double l = DefaultGrid_L, w = DefaultGrid_W;
  EveryPieceRow(module_.ADOUsePeiceTable, [l, w](TDataSet& t) {
    // special shapes keep their own grinding
    if (!t.AsString("Shape").empty()) return;
    if (!t.IsNull("ShapeID") && t.AsInteger("ShapeID") > 0) return;
    SetPositiveOrNull(t, "Grid_L", l);
    SetPositiveOrNull(t, "Grid_W", w);
  });
}

void TOperater::ApplyPlusTolerance() {
  WarpPlus = app_.OptimiseSettings.TolerancePlus;
  app_.OrderImported = false;
  const double v = WarpPlus;
  EveryPieceRow(module_.ADOUsePeiceTable, [v](TDataSet& t) {
    SetPositiveOrNull(t, "WarpL+", v);
    SetPositiveOrNull(t, "WarpW+", v);
  });
}

void TOperater::ApplyMinusTolerance() {
  WarpMinus = app_.OptimiseSettings.ToleranceMinus;
  app_.OrderImported = false;
  const double v = WarpMinus;
  EveryPieceRow(module_.ADOUsePeiceTable, [v](TDataSet& t) {
    SetPositiveOrNull(t, "WarpL-", v);
    SetPositiveOrNull(t, "WarpW-", v);
  });
}

void TOperater::ClearPieceTolerances() {
  app_.OrderImported = false;
  EveryPieceRow(module_.ADOUsePeiceTable, [](TDataSet& t) {
    for (const char* f : {"WarpL+", "WarpL-", "WarpW+", "WarpW-"}) t.SetNull(f);
  });
}

void TOperater::ApplyRotationMode() {
  const int mode = app_.OptimiseSettings.RotationMode;
  if (window_ != nullptr) window_->SetRotateColumnReadOnly(mode != 2);
  if (mode == 2) return;
  EveryPieceRow(module_.ADOUsePeiceTable,
                [mode](TDataSet& t) { t.SetBoolean("Rotate", mode != 1); });
}

void TOperater::RotationModeChanged() { ApplyRotationMode(); }

// ---------------------------------------------------------------- tables and register rows

void TOperater::EmptyPieceRows() {
  TDataSet& p = module_.ADOUsePeiceTable;
  TControlsGuard quiet(p);
  p.SetSort("");
  int number = 0;
  // An emptied row is a new row of the order: it takes a new row's defaults
  // and turns as a new row does, not as the piece it held was marked.
  const bool rotate = app_.OptimiseSettings.RotationMode != 1;
  for (p.First(); !p.Eof(); p.Next()) {
    p.Edit();
    for (const char* f : kPieceRowFields) p.SetNull(f);
    FillNewPieceRow(p);
    p.SetBoolean("Selected", true);
    p.SetBoolean("Rotate", rotate);
    p.SetInteger("No", ++number);
    p.SetInteger("SortNo", number);
    if (p.Modified()) p.Post();
    p.Cancel();
  }
  module_.PeiceNumbers.Last = number;
  p.SetSort("No");
  p.First();
}

void TOperater::ClearWorkSheetTables() {
  app_.OrderImported = false;
  module_.ADOWareHouseTable.SetFiltered(false);
  EmptyPieceRows();
  app_.OrderImported = true;
  app_.OrderTotals.Area = app_.OrderTotals.Weight = 0;
  app_.OrderTotals.PieceCount = 0;
  if (window_ != nullptr) window_->SetOrderTotals("0", "0", "0");
  TDataSet& m = module_.ADOMetalTable;
  {
    TControlsGuard quiet(m);
    m.SetSort("");
    int number = 0;
    for (m.First(); !m.Eof(); m.Next()) {
      m.Edit();
      for (const char* f : kSheetRowFields) m.SetNull(f);
      m.SetBoolean("Selected", false);
      m.SetBoolean("M_Stay", false);
      m.SetInteger("No", ++number);
      m.SetInteger("SortNo", number);
      if (m.Modified()) m.Post();
      m.Cancel();
    }
    module_.MetalNumbers.Last = number;
    if (m.IsEmpty()) m.Append();
    m.SetSort("No");
    m.First();
  }
  FreePeiceNodes(RunPieceList);
  for (TDataSet* store : {&module_.ADOWareHouseTable, &module_.ADORemainTable}) {
    TControlsGuard quiet(*store);
    TTransaction tx(module_.ADOConnection);
    for (store->First(); !store->Eof(); store->Next()) {
      store->Edit();
      store->SetBoolean("Selected", false);
      if (store->Modified()) store->Post();
      store->Cancel();
    }
    tx.Commit();
    store->First();
  }
}

void TOperater::RecordHistory(const std::string& fullName, const std::string& folder,
                              const std::string& fileName) {
  TDataSet& t = module_.ADOManagerTable;
  if (!t.Active()) module_.OpenAllTables();
  TControlsGuard quiet(t);
  bool found = t.Locate({{"FullName", fullName}});
  // The stock deduction marks the work sheet's own row; saving the sheet again
  // must not clear that mark, or the stock could be deducted twice.
  const bool ownRow = found;
  if (!found) found = t.Locate({{"FullName", TFieldValue{}}}) || t.Locate({{"FullName", std::string()}});
  if (found) {
    t.Edit();
  } else {
    t.Append();
    t.SetInteger("No", ++module_.ManagerAppendNo);
    t.SetInteger("SortNo", module_.ManagerAppendNo);
  }
  const double today = std::floor(app_.services->Now());
  t.SetString("FullName", fullName);
  t.SetString("Directory", folder);
  t.SetString("FileName", fileName);
  t.SetString("Order", app_.SheetHeader.SheetName);
  t.SetBoolean("Optima", app_.WorkSheet.ResultExists);
  t.SetBoolean("Product", false);
  t.SetBoolean("Warp", app_.OptimiseSettings.ToleranceOn);
  if (!ownRow || t.IsNull("M_Dec")) t.SetBoolean("M_Dec", false);
  t.SetBoolean("Code", false);
  const double production = TextToDate(app_.SheetHeader.ProductionDate);
  if (production != 0)
    t.SetFloat("P_Date", production);
  else
    t.SetNull("P_Date");
  t.SetFloat("O_Date", today);
  t.SetFloat("O_Time", today);
  t.SetString("C_Type", app_.OptimiseSettings.MachineName);
  if (!t.Post()) {
    module_.ReportWriteFailure(t);
    t.Cancel();
  }
  t.Close();
  t.Open();
  t.Last();
}

void TOperater::RecordResult(const std::string& path, const TResultFigures& figures) {
  if (!app_.RunSettingsTaken || path.empty()) return;
  TDataSet& manager = module_.ADOManagerTable;
  TDataSet& t = module_.ADOResultTable;
  if (!manager.Active() || !t.Active()) module_.OpenAllTables();
  manager.Locate({{"FullName", path}});
  TControlsGuard quiet(t);
  // Found over the whole table: the work sheet's row, else a row without a path.
  TBookmark row = 0;
  {
    auto all = t.Clone();
    if (all->Locate({{"FullName", path}}) || all->Locate({{"FullName", TFieldValue{}}}) ||
        all->Locate({{"FullName", std::string()}}))
      row = all->GetBookmark();
    if (row != 0) {
      all->Edit();
      WriteResultFigures(*all, path, figures);
      if (all->Modified() && !all->Post()) all->Cancel();
    }
  }
  if (row == 0) {
    auto all = t.Clone();
    all->Append();
    all->SetInteger("No", ++module_.ManagerAppendNo);
    all->SetInteger("SortNo", module_.ManagerAppendNo);
    WriteResultFigures(*all, path, figures);
    if (!all->Post()) all->Cancel();
  }
  module_.ResultPosted = true;
  t.Close();
  t.Open();
  t.First();
  app_.RunSettingsTaken = false;
}

// The register shows the figures of the summary page: areas and loss of the
// finished sizes, utilisation with and without grinding, the last sheet group's.
void TOperater::RecordResult(const std::string& path, const TResultStatistics& s,
                             double optimiseTime, double cuttingTime) {
  TResultFigures f;
  f.P_Area = s.CutArea;
  f.M_Area = s.SheetArea;
  f.Percent = s.Utilisation;
  f.S_Percent = s.CutUtilisation;
  f.L_Percent = s.LastCutUtilisation;
  f.Waste = s.CutWasteArea;
  f.M_Quantity = s.SheetCount;
  f.M_Money = s.Money;
  f.M_Weight = s.SheetWeight;
  f.O_Time = optimiseTime;
  f.C_Time = cuttingTime;
  f.P_Type = s.PieceKinds;
  f.P_Quantity = s.PieceCount;
  RecordResult(path, f);
}

void TOperater::WriteResultFigures(TDataSet& t, const std::string& path,
                                   const TResultFigures& f) {
  t.SetString("FullName", path);
  // The name keeps everything but its last extension: "a.b.wst" is "a.b".
  t.SetString("Directory", FolderOfPath(path));
  t.SetString("FileName", FileNameStem(path));
  auto figure = [&t](const char* field, double v) {
    if (v < 0)
      t.SetNull(field);
    else
      t.SetFloat(field, v);
  };
  figure("P_Area", f.P_Area);
  figure("M_Area", f.M_Area);
  figure("Percent", f.Percent);
  figure("S_Percent", f.S_Percent);
  figure("L_Percent", f.L_Percent);
  figure("Waste", f.Waste);
  figure("M_Quantity", f.M_Quantity);
  figure("M_Money", f.M_Money);
  figure("M_Weight", f.M_Weight);
  t.SetFloat("O_Time", f.O_Time);
  t.SetFloat("C_Time", f.C_Time);
  figure("P_Type", f.P_Type);
  figure("P_Quantity", f.P_Quantity);
}

// ---------------------------------------------------------------- store rows into the work sheet

namespace {

// Length, Width and Quantity positive (the quantity as a whole number).
bool CompleteSize(const TDataSet& t) {
  return t.AsFloat("Length") > 0 && t.AsFloat("Width") > 0 && t.AsInteger("Quantity") >= 1;
}

}  // namespace

void TOperater::UseSelectedRemains() {
  Services& services = *app_.services;
  TDataSet& remain = module_.ADORemainTable;
  TDataSet& metal = module_.ADOMetalTable;
  static constexpr const char* kTitle = "选用玻璃原材料";
  static constexpr const char* kCopied[] = {"Type", "Factory", "ThickNess", "Length", "Width",
                                            "Quantity", "TX1", "TY1", "TX2", "TY2",
                                            "Price", "Position"};
  TControlsGuard quietMetal(metal);
  // A remainder whose numbers no work sheet can keep (a price written by
  // another program) is not taken: named by its number.
  std::string beyondRules;
  for (remain.First(); !remain.Eof(); remain.Next()) {
    if (!remain.AsBoolean("Selected")) continue;
    if (!RowNumbersFollowRules(remain, remain.RecIndex(), kCopied)) {
      beyondRules += (beyondRules.empty() ? "" : "、") + std::to_string(remain.AsInteger("No"));
      continue;
    }
    const std::string type = remain.AsString("Type");
    const std::string thickness = remain.AsString("ThickNess");
    bool found = false;
    for (metal.First(); !metal.Eof(); metal.Next()) {
      const std::string rowType = metal.AsString("Type");
      const std::string rowThickness = metal.AsString("ThickNess");
      if ((!rowType.empty() && rowType != type &&
           !services.Question(kTitle, "选用材料类型不一致,继续进行？")) ||
          (!rowThickness.empty() && rowThickness != thickness &&
           !services.Question(kTitle, "选用材料厚度不一致,继续进行？"))) {
        metal.First();
        remain.First();
        return;
      }
      if (metal.IsNull("Length") && metal.IsNull("Width") && metal.IsNull("Quantity")) {
        found = true;
        break;
      }
    }
    if (!found) {
      metal.Last();
      metal.Append();
    }
    metal.Edit();
    for (const char* f : kCopied) metal.SetValue(f, remain.Value(f));
    metal.SetBoolean("Selected", true);
    metal.SetBoolean("M_Stay", true);
    metal.SetNull("Area");
    metal.SetNull("Money");
    if (!metal.Post()) metal.Cancel();
    metal.First();
  }
  remain.First();
  if (!beyondRules.empty())
    services.MessageBox(kTitle, "以下余料的数值不正确或超出范围" + ValueBoundsText() + "，没有选用：" + beyondRules);
}

void TOperater::ClearSmallPeiceSelection() {
  TDataSet& t = module_.ADOSmallTable;
  TControlsGuard quiet(t);
  TTransaction tx(module_.ADOConnection);
  for (t.First(); !t.Eof(); t.Next()) {
    t.Edit();
    t.SetBoolean("Selected", false);
    if (t.Modified()) t.Post();
    t.Cancel();
  }
  tx.Commit();
  t.First();
}

void TOperater::UseSelectedSmallPeices() {
  TDataSet& small = module_.ADOSmallTable;
  TDataSet& pieces = module_.ADOUsePeiceTable;
  std::vector<int> shapeDropped;
  {
    TControlsGuard quietSmall(small);
    TControlsGuard quietPieces(pieces);
    // Each size goes into a spare row of its own (else a new one): a row the
    // operator has begun, or parked with a count of 0, keeps what he typed.
    pieces.First();
    std::vector<char> typed = RowsTyped(pieces, true);
    for (small.First(); !small.Eof(); small.Next()) {
      if (!small.AsBoolean("Selected") || !CompleteSize(small)) continue;
      // A common size holds no outline: one that names a shape comes in as a
      // rectangle, and is told.
      if (small.AsString("Shape").find_first_not_of(" \t\r\n") != std::string::npos)
        shapeDropped.push_back(small.AsInteger("No"));
      pieces.First();
      while (!pieces.Eof() && typed[static_cast<std::size_t>(pieces.RecIndex())]) pieces.Next();
      if (pieces.Eof()) pieces.Append();
      // Taken now, as an appended row is: the next size goes on past it.
      typed.resize(std::max(typed.size(), static_cast<std::size_t>(pieces.RecIndex()) + 1));
      typed[static_cast<std::size_t>(pieces.RecIndex())] = 1;
      pieces.Edit();
      for (const char* f : {"Length", "Width", "Quantity", "Custmer", "Code", "Remark"})
        pieces.SetValue(f, small.Value(f));
      pieces.SetNull("Shape");
      // A plain piece: nothing of a special shape the row may have held stays.
      for (const char* f : {"ShapeID", "BX1", "BY1", "BX2", "BY2", "Xmove", "Ymove"})
        pieces.SetNull(f);
      // A row filled here is a new row of the order like a typed one: without
      // grinding of its own it takes the work sheet's default grinding (and,
      // with tolerances on, the tolerances).
      FillNewPieceRow(pieces);
      pieces.SetBoolean("Selected", true);
      if (!pieces.Post()) pieces.Cancel();
    }
    small.First();
    pieces.First();
  }
  module_.RefreshOrderTotals();
  if (!shapeDropped.empty())
    app_.services->MessageBox(kUseSmallPeiceTitle, ImportShapeDroppedText(kSmallPeiceListName, shapeDropped));
}

TpeiceNode* TOperater::LoadSmallPeiceList() {
  TDataSet& t = module_.ADOSmallTable;
  if (!t.Active()) module_.OpenAllTables();
  TpeiceNode* list = nullptr;
  {
    TControlsGuard quiet(t);
    for (t.First(); !t.Eof(); t.Next()) {
      if (!GivenRow(t)) continue;
      TpeiceNode* node = NewPeiceNode();
      node->No = t.AsInteger("No");
      node->Custmer = t.AsString("Custmer");
      node->Remark = t.AsString("Remark");
      node->Code = t.AsString("Code");
      node->Selected = t.AsBoolean("Selected");
      ReadPieceSizes(t, *node);
      node->Thickness = Thickness;
      node->ShapeID = -1;
      PushPeiceNode(list, node);
    }
    t.First();
  }
  return ReversePeiceNodes(list);
}

void TOperater::StoreSmallPeiceList(const TpeiceNode* list) {
  TDataSet& t = module_.ADOSmallTable;
  TControlsGuard quiet(t);
  t.SetSort("");
  const double gridL = DefaultGrid_L, gridW = DefaultGrid_W;
  const double plus = WarpPlus, minus = WarpMinus;
  TTransaction tx(module_.ADOConnection);
  StoreWalk<TpeiceNode>(
      module_, app_.services, t, list,
      [](const TpeiceNode& n) { return StoredPiece(n); },
      [](TDataSet& r, const TpeiceNode& n, int number) {
        r.SetInteger("No", number);
        r.SetInteger("SortNo", number);
        r.SetBoolean("Selected", false);
        WritePieceSizes(r, n);
        r.SetNull("Shape");
        r.SetString("Remark", n.Remark);
        r.SetString("Code", n.Code);
      },
      [=](TDataSet& r, int number) {
        r.SetInteger("No", number);
        r.SetInteger("SortNo", number);
        for (const char* f : {"Length", "Width", "Quantity", "Custmer", "Type", "ThickNess",
                              "Shape", "Remark", "Code"})
          r.SetNull(f);
        r.SetBoolean("Selected", false);
        SetPositiveOrNull(r, "Grid_L", gridL);
        SetPositiveOrNull(r, "Grid_W", gridW);
        SetPositiveOrNull(r, "WarpL+", plus);
        SetPositiveOrNull(r, "WarpW+", plus);
        SetPositiveOrNull(r, "WarpL-", minus);
        SetPositiveOrNull(r, "WarpW-", minus);
      });
  tx.Commit();
  t.SetSort("No");
  t.First();
}

void TOperater::MergeSmallPeiceRows() {
  if (!app_.services->Question("相同数据合并", "常用规格相同数据进行合并,继续进行？")) return;
  TpeiceNode* list = LoadSmallPeiceList();
  MergeEqualPieces(list);
  StoreSmallPeiceList(list);
  FreePeiceNodes(list);
}

// ---------------------------------------------------------------- checks before a run

namespace {

constexpr const char* kStockGrid = "MaterialDBGridEh";
constexpr const char* kPieceGrid = "PeiceDBGridEh";
constexpr const char* kStockCheckTitle = "原材料检查";

bool EmptyOrZero(const TDataSet& t, std::string_view field) {
  return t.IsNull(field) || t.AsString(field) == "0";
}

}  // namespace

// Leaves the table on the first row missing Length, Width or Quantity and
// focuses that field; without such a row only the grid gets the focus.
static void FocusFirstIncompleteRow(TDataSet& t, TInputWindowLink* window, const char* grid) {
  TControlsGuard quiet(t);
  for (t.First(); !t.Eof(); t.Next()) {
    for (const char* f : {"Length", "Width", "Quantity"}) {
      if (EmptyOrZero(t, f)) {
        if (window != nullptr) window->FocusGridField(grid, f);
        return;
      }
    }
  }
  if (window != nullptr) window->FocusGrid(grid);
}

namespace {
// The message that names a row whose count or size is beyond the bounds.
std::string OutOfBoundsText(const char* what, int row) {
  return "第 " + std::to_string(row) + " 行" + what + "的数值超出范围（尺寸 0 到 " +
         FloatToText(kMaxSizeMm) + " mm，数量 0 到 " + std::to_string(kMaxCount) + "）！";
}
}  // namespace

bool TOperater::CheckStockSheets() {
  Services& services = *app_.services;
  TDataSet& t = module_.ADOMetalTable;
  if (RunStockList == nullptr) {
    services.MessageBox(kStockCheckTitle, "原材料没有正确输入！");
    FocusFirstIncompleteRow(t, window_, kStockGrid);
    return false;
  }
  TControlsGuard quiet(t);
  for (const TBigPeiceRecordNode* n = RunStockList; n != nullptr; n = n->Next) {
    // Values beyond the program's bounds would overflow the run's counts.
    const char* field = !CountInBounds(n->Quantity) ? "Quantity"
                        : !SizeInBounds(n->SheetLength) ? "Length"
                        : !SizeInBounds(n->SheetWidth) ? "Width"
                                                        : nullptr;
    if (field == nullptr) continue;
    services.MessageBox(kStockCheckTitle, OutOfBoundsText("原材料", n->No));
    t.Locate({{"No", std::int64_t{n->No}}});
    if (window_ != nullptr) window_->FocusGridField(kStockGrid, field);
    return false;
  }
  for (const TBigPeiceRecordNode* n = RunStockList; n != nullptr; n = n->Next) {
    const double l = n->SheetLength, w = n->SheetWidth;
    const char* field = nullptr;
    double trim = 0;
    // A trim below zero would make the usable sheet larger than the sheet.
    if (n->Tx1 < 0 || n->Ty1 < 0 || n->Tx2 < 0 || n->Ty2 < 0) {
      field = n->Tx1 < 0 ? "TX1" : n->Ty1 < 0 ? "TY1" : n->Tx2 < 0 ? "TX2" : "TY2";
      trim = n->Tx1 < 0 ? n->Tx1 : n->Ty1 < 0 ? n->Ty1 : n->Tx2 < 0 ? n->Tx2 : n->Ty2;
    } else if (n->Tx1 >= l || n->Tx1 + n->Tx2 >= l) {
      field = "TX1";
      trim = n->Tx1;
    } else if (n->Ty1 >= w || n->Ty1 + n->Ty2 >= w) {
      field = "TY1";
      trim = n->Ty1;
    } else if (n->Tx2 >= l) {
      field = "TX2";
      trim = n->Tx2;
    } else if (n->Ty2 >= w) {
      field = "TY2";
      trim = n->Ty2;
    }
    if (field == nullptr) continue;
    services.MessageBox(kStockCheckTitle, "原材料飞边设定不正确！");
    t.Locate({{"Length", l}, {"Width", w}, {field, trim}});
    if (window_ != nullptr) window_->FocusGridField(kStockGrid, field);
    return false;
  }
  static constexpr const char* kFields[] = {"Length", "Width", "Quantity"};
  for (t.First(); !t.Eof(); t.Next()) {
    for (int i = 0; i < 3; ++i) {
      if (!EmptyOrZero(t, kFields[i])) continue;
      bool otherGiven = false;
      for (int j = 0; j < 3; ++j)
        if (j != i && t.AsFloat(kFields[j]) > 0) otherGiven = true;
      if (!otherGiven) continue;
      if (!services.Question(kStockCheckTitle, "原材料输入可能有误！是否继续？")) {
        if (window_ != nullptr) window_->FocusGridField(kStockGrid, kFields[i]);
        return false;
      }
    }
  }
  t.First();
  return true;
}

double TOperater::MinStockSide() const {
  double side = 0;
  bool first = true;
  for (const TBigPeiceRecordNode* n = RunStockList; n != nullptr; n = n->Next) {
    for (double v : {n->SheetLength, n->SheetWidth}) {
      if (first || v < side) side = v;
      first = false;
    }
  }
  return side;
}

bool TOperater::CheckGrinding() {
  DefaultGrid_L = app_.SheetHeader.DefaultGridL;
  DefaultGrid_W = app_.SheetHeader.DefaultGridW;
  const double side = MinStockSide();
  const char* control = DefaultGrid_L >= side || DefaultGrid_L < 0   ? "Edit2"
                        : DefaultGrid_W >= side || DefaultGrid_W < 0 ? "Edit23"
                                                                     : nullptr;
  if (control == nullptr) return true;
  app_.services->MessageBox("材料磨边检查", "材料磨边设定不正确！");
  if (window_ != nullptr) window_->FocusControl(control);
  return false;
}

bool TOperater::CheckBreakEdge() {
  BreakDistance = app_.SheetHeader.BreakDistance;
  if (BreakDistance >= 0 && BreakDistance < MinStockSide() / 2) return true;
  app_.services->MessageBox("材料掰边位检查", "材料掰边位设定不正确！");
  if (window_ != nullptr) window_->FocusControl("Edit4");
  return false;
}

// The run lays every piece out at its cut size, on a sheet it fills or with
// at least the break-apart distance left beside it; the tolerances travel with
// the piece to the machines and labels but make no piece smaller in the run.
// So the check asks the same: a piece that fits only through its tolerance
// would pass here and then find no sheet in the run.
bool TOperater::PieceFitsStock(const TPeice& piece) const {
  const double l = piece.LayoutLength, w = piece.LayoutWidth, b = BreakDistance;
  for (const TBigPeiceRecordNode* s = RunStockList; s != nullptr; s = s->Next) {
    const double ul = s->UsableLength, uw = s->UsableWidth;
    const bool a = l <= uw - b || l == uw;   // length across the sheet's width
    const bool c1 = w <= uw - b || w == uw;  // width across the sheet's width
    const bool c = l <= ul - b || l == ul;   // length along the sheet's length
    const bool d = w <= ul - b || w == ul;   // width along the sheet's length
    // A turned fit counts only for a piece that may be turned.
    if ((piece.Rotate && a && d) || (c1 && c)) return true;
  }
  return false;
}

bool TOperater::CheckOrderPieces() {
  Services& services = *app_.services;
  TDataSet& t = module_.ADOUsePeiceTable;
  if (RunPieceList == nullptr) {
    services.MessageBox(kStockCheckTitle, "没有优化材料数据！");
    FocusFirstIncompleteRow(t, window_, kPieceGrid);
    return false;
  }
  TControlsGuard quiet(t);
  for (const TpeiceNode* p = RunPieceList; p != nullptr; p = p->Next) {
    const char* column = nullptr;
    const bool tolerance = app_.OptimiseSettings.ToleranceOn;
    if (!CountInBounds(p->Quantity) || !SizeInBounds(p->Length) || !SizeInBounds(p->Width)) {
      services.MessageBox("订单材料检查", OutOfBoundsText("订单材料", p->No));
      column = !CountInBounds(p->Quantity) ? "Quantity" : !SizeInBounds(p->Length) ? "Length" : "Width";
    } else if (p->GridL < 0 || p->GridW < 0) {
      services.MessageBox("订单材料检查", "该材料磨边设定不正确！");
      column = p->GridL < 0 ? "Grid_L" : "Grid_W";
    } else if (tolerance && (p->WarpLPlus < 0 || p->WarpWPlus < 0 || p->WarpLMinus < 0 ||
                             p->WarpWMinus < 0)) {
      services.MessageBox("订单材料检查", "该材料公差设定不正确！");
      column = p->WarpLPlus < 0 ? "WarpL+" : p->WarpWPlus < 0 ? "WarpW+" : p->WarpLMinus < 0 ? "WarpL-" : "WarpW-";
    } else if (p->BX1 < 0 || p->BY1 < 0 || p->BX2 < 0 || p->BY2 < 0) {
      services.MessageBox("订单材料检查", "该材料掰边设定不正确！");
      column = p->BX1 < 0 ? "BX1" : p->BY1 < 0 ? "BY1" : p->BX2 < 0 ? "BX2" : "BY2";
    } else if (!PieceFitsStock(*p)) {
      // The message names the row the cursor goes to.
      services.MessageBox("订单材料检查", "第 " + std::to_string(p->No) + " 行：该材料尺寸超出原材料范围！");
      column = p->LayoutLength > p->LayoutWidth ? "Length" : "Width";
    } else if (p->GridL >= p->Length) {
      services.MessageBox("订单材料检查", "该材料磨边设定不正确！");
      column = "Grid_L";
    } else if (p->GridW >= p->Width) {
      services.MessageBox("订单材料检查", "该材料磨边设定不正确！");
      column = "Grid_W";
    } else {
      const char* title = "订单材料磨边检查";
      const char* text = "材料磨边输入可能有误！是否继续？";
      if (p->GridL >= 0.1 * p->Length && !services.Question(title, text))
        column = "Grid_L";
      else if (p->GridW >= 0.1 * p->Width && !services.Question(title, text))
        column = "Grid_W";
    }
    if (column == nullptr) continue;
    t.Locate({{"No", std::int64_t{p->No}}});
    if (window_ != nullptr) window_->FocusGridField(kPieceGrid, column);
    return false;
  }
  t.First();
  return true;
}

bool TOperater::CheckPieceRowsUsable() {
  TDataSet& t = module_.ADOUsePeiceTable;
  TControlsGuard quiet(t);
  for (t.First(); !t.Eof(); t.Next()) {
    if (!t.AsBoolean("Selected")) continue;
    const char* wrong = nullptr;
    bool any = false;
    for (const char* f : {"Length", "Width", "Quantity"}) {
      if (t.IsNull(f)) continue;
      any = true;
      const double v = std::string_view(f) == "Quantity" ? t.AsFloat(f) : R2(t.AsFloat(f));
      if (v <= 0 && wrong == nullptr) wrong = f;
    }
    if (!any) continue;
    if (wrong == nullptr)
      for (const char* f : {"Length", "Width", "Quantity"})
        if (t.IsNull(f) && wrong == nullptr) wrong = f;
    if (wrong == nullptr) continue;
    app_.services->MessageBox("订单材料检查", "第" + std::to_string(t.AsInteger("No")) +
                                                "行的长度、宽度或数量不正确（须大于0），不能优化！");
    if (window_ != nullptr) window_->FocusGridField(kPieceGrid, wrong);
    return false;
  }
  t.First();
  return true;
}

namespace {
// The rows the operator typed something into without completing them, by
// number: every other row is complete or a spare row (Tables.h RowsTyped).
std::vector<int> IncompleteRows(TDataSet& t, bool pieces) {
  std::vector<int> rows;
  TControlsGuard quiet(t);
  t.First();  // a row in edit is posted first: it is judged as it stands
  const std::vector<char> typed = RowsTyped(t, pieces);
  for (; !t.Eof(); t.Next())
    if (typed[static_cast<std::size_t>(t.RecIndex())] && !GivenRow(t)) rows.push_back(t.AsInteger("No"));
  t.First();
  return rows;
}
}  // namespace

std::vector<int> TOperater::IncompletePieceRows() {
  TDataSet& t = module_.ADOUsePeiceTable;
  if (!t.Active()) module_.OpenAllTables();
  return IncompleteRows(t, true);
}

std::vector<int> TOperater::IncompleteStockRows() { return IncompleteRows(module_.ADOMetalTable, false); }

void TOperater::FocusIncompleteRow() {
  struct TRows {
    TDataSet& t;
    bool pieces;
    const char* grid;
  };
  for (const TRows& r : {TRows{module_.ADOUsePeiceTable, true, "PeiceDBGridEh"},
                         TRows{module_.ADOMetalTable, false, "MaterialDBGridEh"}}) {
    if (!r.t.Active()) continue;
    const char* field = nullptr;
    {
      TControlsGuard quiet(r.t);
      r.t.First();
      const std::vector<char> typed = RowsTyped(r.t, r.pieces);
      for (; !r.t.Eof() && field == nullptr; r.t.Next()) {
        if (!typed[static_cast<std::size_t>(r.t.RecIndex())] || GivenRow(r.t)) continue;
        // The first of its three cells still empty, else the first not above 0.
        for (const char* f : {"Length", "Width", "Quantity"})
          if (field == nullptr && r.t.IsNull(f)) field = f;
        for (const char* f : {"Length", "Width", "Quantity"}) {
          const double v = std::string_view(f) == "Quantity" ? r.t.AsFloat(f) : R2(r.t.AsFloat(f));
          if (field == nullptr && !(v > 0)) field = f;
        }
        if (field != nullptr) break;
      }
      if (field == nullptr) r.t.First();
    }
    if (field == nullptr) continue;
    if (window_ != nullptr) window_->FocusGridField(r.grid, field);
    return;
  }
}

namespace {
// The first complete row with a number that breaks its value rule, as the
// message that names it; "" when there is none.
std::string RowBeyondBounds(TDataSet& t, const char* what) {
  TControlsGuard quiet(t);
  std::vector<std::pair<std::string, TValueKind>> numbers;
  for (const TFieldDef& f : t.Def().Fields)
    if (const TValueRule* r = FieldValueRule(f.Name)) numbers.emplace_back(f.Name, r->Kind);
  std::string text;
  for (t.First(); !t.Eof() && text.empty(); t.Next()) {
    if (!GivenRow(t)) continue;
    bool beyond = false;
    for (const auto& [field, kind] : numbers)
      beyond = beyond || (!t.IsNull(field) && CheckValue(kind, t.AsFloat(field)) != TValueFault::None);
    if (beyond) {
      text = OutOfBoundsText(what, t.AsInteger("No"));
    } else if (std::string trims = SheetRowTrimsFault(t, t.RecIndex()); !trims.empty()) {
      text = "第 " + std::to_string(t.AsInteger("No")) + " 行" + what + "的" + trims + "！";
    }
  }
  t.First();
  return text;
}
}  // namespace

std::string TOperater::RowBeyondBoundsText() {
  TDataSet& pieces = module_.ADOUsePeiceTable;
  if (!pieces.Active()) module_.OpenAllTables();
  std::string text = RowBeyondBounds(pieces, "订单材料");
  if (text.empty()) text = RowBeyondBounds(module_.ADOMetalTable, "原材料");
  return text;
}

bool TOperater::CheckSmartChoice() {
  if (!app_.OptimiseSettings.StepStockMode) return true;
  if (StockNodeCount(RunStockList) != 2) {
    app_.services->MessageBox("智能选料检查", "智能选料时只能输入最大、最小材料范围两种材料！");
    return false;
  }
  // Without a step there is no grid of sizes: the run would quietly use the two sheets alone.
  if (!(std::fabs(app_.OptimiseSettings.StockStep) > 0)) {
    app_.services->MessageBox("智能选料检查", "智能选料的步进间距必须大于0！");
    if (window_ != nullptr) window_->FocusControl("Edit13");
    return false;
  }
  // The grid holds a bounded number of sizes: a step too fine for it is run
  // coarser, and the operator hears of it, with the step used, before the run.
  const double typed = std::fabs(app_.OptimiseSettings.StockStep);
  const TBigPeiceRecordNode* larger = RunStockList;
  const TBigPeiceRecordNode* smaller = RunStockList->Next;
  if (smaller->Area > larger->Area) std::swap(larger, smaller);
  if (smaller->SheetLength > larger->SheetLength || smaller->SheetWidth > larger->SheetWidth) return true;
  const double used = TCut_Best::GridStep(larger->SheetLength, larger->SheetWidth, smaller->SheetLength,
                                          smaller->SheetWidth, typed);
  if (used == typed) return true;
  const std::string text = "步进间距 " + FloatToText(typed) + " mm 会在两种材料之间生成超过 " +
                           std::to_string(TCut_Best::kMaxStepKinds) + " 种材料尺寸，本次优化改用步进间距 " +
                           FloatToText(used) + " mm。继续优化？";
  if (app_.services->Question("智能选料检查", text)) return true;
  if (window_ != nullptr) window_->FocusControl("Edit13");
  return false;
}

}  // namespace vetrix
