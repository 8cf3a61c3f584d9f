/*
 * Copies each selected store row into the work sheet's stock-sheet table. Rows that break the
 * value rules or whose trims exceed the sheet are skipped and named together in one message at the
 * end. For each copied row, the stock-sheet table is scanned from its top for the first empty row,
 * or a new one is appended. Any differing type or thickness met on the way asks a question first.
 */
#include "orderdata/UseSelectedStock.h"

#include "orderdata/Session.h"
#include "orderdata/Operater.h"
#include "orderdata/Tables.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/Services.h"
#include "platform/ValueRules.h"

namespace vetrix {

namespace {

// The fields copied from a store row, as text.
constexpr const char* kCopied[] = {"Type", "Factory", "ThickNess", "Length", "Width", "Quantity",
                                   "TX1",  "TY1",     "TX2",       "TY2",    "Price", "Position"};

// A row counts as empty only when all three sizes are null; a row holding just a type or thickness
// is still filled.
bool EmptySheetRow(const TDataSet& t) {
  return t.IsNull("Length") && t.IsNull("Width") && t.IsNull("Quantity");
}

}  // namespace

bool UseSelectedStock(TSession& app, TUse_Module& module, TOperater* op) {
  Services& services = *app.services;
  TDataSet& store = module.ADOWareHouseTable;
  TDataSet& sheets = module.ADOMetalTable;
  // Store rows whose trims take more than the sheet (kept from before the
  // rule), or whose numbers no work sheet can keep (a price written by
  // another program), are not taken into the work sheet: named by their numbers.
  std::string refused, beyondRules;
  auto name = [&store](std::string& list) {
    // Numbers are joined by the list comma, e.g. rows 3 and 7 give "3、7".
    list += (list.empty() ? "" : "、") + std::to_string(store.AsInteger("No"));
  };
  for (store.First(); !store.Eof(); store.Next()) {
    if (!store.AsBoolean("Selected")) continue;
    if (!RowNumbersFollowRules(store, store.RecIndex(), kCopied)) {
      name(beyondRules);
      continue;
    }
    if (!SheetRowTrimsFault(store, store.RecIndex()).empty()) {
      name(refused);
      continue;
    }
    const std::string type = store.AsString("Type");
    const bool storeThickness = !store.IsNull("ThickNess");
    const double thickness = store.AsFloat("ThickNess");
    sheets.First();
    // Every earlier row with a differing type or thickness asks again, so one Cancel ends the
    // command with both cursors left on the first row.
    for (;;) {
      if (sheets.Eof()) {
        if (!sheets.Append()) return false;
        break;
      }
      const std::string rowType = sheets.AsString("Type");
      if (!rowType.empty() && rowType != type &&
          !services.Question(kUseStockTitle, kTypeDiffersText)) {
        sheets.First();
        return false;
      }
      if (!sheets.IsNull("ThickNess") &&
          (!storeThickness || sheets.AsFloat("ThickNess") != thickness) &&
          !services.Question(kUseStockTitle, kThicknessDiffersText)) {
        sheets.First();
        return false;
      }
      if (EmptySheetRow(sheets)) break;
      sheets.Next();
    }
    sheets.Edit();
    // A null store field nulls the target too, so a reused row keeps none of its own type or
    // thickness.
    for (const char* f : kCopied) {
      if (store.IsNull(f))
        sheets.SetNull(f);
      else
        sheets.SetString(f, store.AsString(f));
    }
    sheets.SetBoolean("Selected", true);
    sheets.SetBoolean("M_Stay", false);
    // An unchanged row is cancelled rather than posted.
    if (sheets.Modified()) sheets.Post();
    else sheets.Cancel();
    if (op) op->Thickness = sheets.AsFloat("ThickNess");
    // The next selected row scans from the top again.
    sheets.First();
  }
  store.First();
  std::string says;
  if (!beyondRules.empty())
    says = "以下库存材料的数值不正确或超出范围" + ValueBoundsText() + "，没有选用：" + beyondRules;
  if (!refused.empty())
    says += (says.empty() ? "" : "\n") + std::string("以下库存材料的修边之和超过了原片的尺寸，没有选用：") + refused;
  if (!says.empty()) services.MessageBox(kUseStockTitle, says);
  return true;
}

}  // namespace vetrix
