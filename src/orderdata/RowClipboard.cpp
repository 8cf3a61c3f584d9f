/*
 * Copies, cuts and pastes one row between tables through a clipboard of name/value pairs. Each
 * table kind maps to a TRowFields set of field-name lists, which decides what a copy takes, what a
 * paste writes, what a cut empties and which numbers must be above 0. CopyRow fills the clipboard.
 * PasteFault checks the copied numbers against the value rules and, for sheet tables, the trims.
 * PasteRow runs PasteFault first and writes nothing when it names a fault. CutRow is a copy
 * followed by emptying the cut fields of the same row.
 */
#include "orderdata/RowClipboard.h"

#include <cmath>
#include <optional>
#include <span>

#include "orderdata/Tables.h"
#include "platform/ValueRules.h"

namespace vetrix {

namespace {

// Which copied numbers a paste writes; the others empty the field.
enum class TNumberRule { NotZero, Positive };

// Field lists are matched by exact name; a listed field that the dataset lacks is skipped by every
// command.
struct TRowFields {
  std::span<const char* const> copy;   // what a copy takes
  // "No" is in every copy list but in no paste list, so a paste keeps the target row's own number.
  std::span<const char* const> paste;  // what a paste writes (No never)
  std::span<const char* const> cut;    // what a cut empties
  std::span<const char* const> positive;  // numbers written only when above 0 (else the rule)
  // NotZero empties only a copied 0; Positive empties 0 and negatives for every number field of
  // the table.
  TNumberRule rule;
  // The value CutRow writes into Selected: true only for the order pieces.
  bool selectedAfterCut;
};

constexpr const char* kPeiceCopy[] = {
    "Selected", "No",     "Length", "Width",  "Quantity", "Custmer", "Shape",  "Type",
    "Factory",  "Position", "Code", "Hob",    "Remark",   "Grid_L",  "Grid_W", "WarpL+",
    "WarpW+",   "WarpL-", "WarpW-", "Price",  "ThickNess", "Money",  "Area"};
constexpr const char* kPeicePaste[] = {
    "Selected", "Length", "Width",  "Quantity",  "Custmer", "Shape", "Code",
    "Hob",      "Remark", "Grid_L", "Grid_W",    "WarpL+",  "WarpW+", "WarpL-",
    "WarpW-",   "ThickNess", "Money", "Area",    "Factory", "Position"};
constexpr const char* kPeiceCut[] = {"Custmer", "Length", "Width",  "Quantity", "Grid_L",
                                     "Grid_W",  "WarpL+", "WarpW+", "WarpL-",   "WarpW-"};
// These piece numbers are emptied on paste unless above 0, although the piece table's rule is
// NotZero: a copied Money of -3 is emptied, while a Length of -3 is written.
constexpr const char* kPeicePositive[] = {"ThickNess", "Money", "Area"};

constexpr const char* kMetalCopy[] = {"Selected", "No",  "Type", "Length", "Width",
                                      "Quantity", "Price", "TX1", "TX2",   "TY1",
                                      "TY2",      "ThickNess", "Factory", "Position"};
constexpr const char* kMetalPaste[] = {"Selected", "Type", "Length", "Width", "Quantity",
                                       "Price",    "TX1",  "TX2",    "TY1",   "TY2",
                                       "ThickNess", "Factory", "Position"};
constexpr const char* kMetalCut[] = {"Type", "Length", "Width", "Quantity", "Price",   "TX1",
                                     "TX2",  "TY1",    "TY2",   "ThickNess", "Factory", "Position"};

constexpr const char* kStoreCopy[] = {"Selected", "No",       "Type",    "Length", "Width",
                                      "Quantity", "Price",    "TX1",     "TX2",    "TY1",
                                      "TY2",      "ThickNess", "Factory", "Position", "Money",
                                      "Area"};
constexpr const char* kStorePaste[] = {"Selected", "Type",    "Length",   "Width", "Quantity",
                                       "Price",    "TX1",     "TX2",      "TY1",   "TY2",
                                       "ThickNess", "Factory", "Position", "Money", "Area"};
constexpr const char* kStoreCut[] = {"Type", "Length",    "Width",   "Quantity", "Price",
                                     "TX1",  "TX2",       "TY1",     "TY2",      "ThickNess",
                                     "Factory", "Position", "Area", "Money"};

constexpr const char* kSmallCopy[] = {
    "Selected", "No",     "Type",   "Custmer", "Length",   "Width",  "Quantity",
    "Price",    "Grid_L", "Grid_W", "WarpL+",  "WarpL-",   "WarpW+", "WarpW-",
    "ThickNess", "Money", "Area",   "Factory", "Position", "Shape"};
constexpr const char* kSmallPaste[] = {
    "Selected", "Type",   "Custmer", "Length", "Width", "Quantity", "Price",
    "Grid_L",   "Grid_W", "WarpL+",  "WarpL-", "WarpW+", "WarpW-",  "ThickNess",
    "Money",    "Area",   "Factory", "Position", "Shape"};
constexpr const char* kSmallCut[] = {
    "Type",   "Custmer", "Length", "Width",   "Quantity", "Price",    "Grid_L",
    "Grid_W", "WarpL+",  "WarpL-", "WarpW+",  "WarpW-",   "ThickNess", "Money",
    "Area",   "Factory", "Position", "Shape"};

// The stock store and the remainder store share one field set; SmallPeice, and any value outside
// the switch, falls through to the common-size set.
const TRowFields& FieldsOf(TRowTable table) {
  static const TRowFields kPeice{kPeiceCopy, kPeicePaste, kPeiceCut, kPeicePositive,
                                 TNumberRule::NotZero, true};
  static const TRowFields kMetal{kMetalCopy, kMetalPaste, kMetalCut, {}, TNumberRule::NotZero,
                                 false};
  static const TRowFields kStore{kStoreCopy, kStorePaste, kStoreCut, {}, TNumberRule::NotZero,
                                 false};
  static const TRowFields kSmall{kSmallCopy, kSmallPaste, kSmallCut, {}, TNumberRule::Positive,
                                 false};
  switch (table) {
    case TRowTable::UsePeice: return kPeice;
    case TRowTable::Metal: return kMetal;
    case TRowTable::WareHouse:
    case TRowTable::StayMaterial: return kStore;
    case TRowTable::SmallPeice: break;
  }
  return kSmall;
}

bool Listed(std::span<const char* const> list, std::string_view field) {
  for (const char* f : list)
    if (field == f) return true;
  return false;
}

bool IsNumber(TFieldType type) { return type == TFieldType::Float || type == TFieldType::Integer; }

// Strings and empty values count as 0, so a copied text pasted into a flag field writes false.
double NumberOf(const TFieldValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return 0;
}

// The number a paste writes into `field` for the copied value `d` by the
// table's rule; nullopt empties the field.
std::optional<double> WrittenNumber(const TRowFields& rows, std::string_view field, const TFieldValue& v) {
  // A field the copy did not take comes back as monostate and is emptied rather than written as 0.
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  const double d = NumberOf(v);
  const bool positiveOnly = rows.rule == TNumberRule::Positive || Listed(rows.positive, field);
  // Example: under the Positive rule, d = -2 gives nullopt; under NotZero, d = -2 is written as
  // -2.
  if (positiveOnly ? d <= 0 : d == 0) return std::nullopt;
  return d;
}

// The table's name as the window's pages and messages call it.
const char* TableName(TRowTable table) {
  switch (table) {
    case TRowTable::UsePeice: return "订单材料";
    case TRowTable::Metal: return "原材料";
    case TRowTable::WareHouse: return "材料仓库";
    case TRowTable::StayMaterial: return "余料仓库";
    case TRowTable::SmallPeice: break;
  }
  return "常用尺寸";
}

// Writes a value into a field of the row in edit; a whole-number field takes
// it rounded.
void WriteNumber(TDataSet& t, const TFieldDef& def, double v) {
  // llround rounds halves away from zero, so 2.5 is stored as 3 and -2.5 as -3.
  if (def.Type == TFieldType::Integer)
    t.SetInteger(def.Name, static_cast<std::int64_t>(std::llround(v)));
  else
    t.SetFloat(def.Name, v);
}

}  // namespace

bool UsesStockClipboard(TRowTable table) {
  // True for Metal, WareHouse and StayMaterial, the three sheet tables.
  return table != TRowTable::UsePeice && table != TRowTable::SmallPeice;
}

void TRowClipboard::Clear() {
  values_.clear();
  holds_ = false;
}

void TRowClipboard::CopyRow(TRowTable table, const TDataSet& t) {
  // Clearing first means an inactive or empty dataset leaves the clipboard empty rather than
  // holding the previous row.
  Clear();
  if (!t.Active() || t.IsEmpty()) return;
  source_ = table;
  // The number only labels the fault messages; a table without a No field records 0.
  sourceNo_ = t.FieldIndex("No") >= 0 ? t.AsInteger("No") : 0;
  for (const char* field : FieldsOf(table).copy) {
    const int index = t.FieldIndex(field);
    if (index < 0) continue;
    const TFieldDef& def = t.Def().Fields[index];
    TFieldValue v;
    // Flags and No are stored as int64, and other numbers as double (a null cell as 0.0).
    // PasteFault relies on this split to check only the measured numbers.
    if (def.Type == TFieldType::Boolean)
      v = std::int64_t{t.AsBoolean(field) ? 1 : 0};
    else if (def.Name == "No")
      v = std::int64_t{t.AsInteger(field)};
    else if (IsNumber(def.Type))
      v = t.IsNull(field) ? 0.0 : t.AsFloat(field);
    else
      v = t.AsString(field);
    values_.emplace_back(def.Name, std::move(v));
  }
  holds_ = true;
}

TFieldValue TRowClipboard::Value(std::string_view field) const {
  for (const auto& [name, v] : values_)
    if (name == field) return v;
  return {};
}

std::string TRowClipboard::PasteFault(TRowTable table) const {
  if (!holds_) return "";
  const TRowFields& rows = FieldsOf(table);
  // The message names the source table and row recorded at copy time, not the target table.
  const std::string row = std::string("复制的") + TableName(source_) + "第 " + std::to_string(sourceNo_) + " 行";
  // The sheet's sizes and trims as the paste writes them (0 for an emptied field).
  double sheet[6] = {};
  constexpr const char* kSheetFields[] = {"Length", "Width", "TX1", "TX2", "TY1", "TY2"};
  for (const char* field : rows.paste) {
    const TFieldValue v = Value(field);
    // Numbers are copied as values; flags and texts have no number rule.
    if (!std::holds_alternative<double>(v)) continue;
    const std::optional<double> written = WrittenNumber(rows, field, v);
    if (!written) continue;
    // Only values the paste would write are checked, and the first field that fails returns the
    // message.
    if (const TValueRule* rule = FieldValueRule(field);
        rule && CheckFieldValue(*rule, *written) != TValueFault::None)
      return row + "的数值不正确或超出范围" + ValueBoundsText() + "，没有粘贴！";
    for (int i = 0; i < 6; ++i)
      if (std::string_view(field) == kSheetFields[i]) sheet[i] = *written;
  }
  // The trim check runs only for sheet tables; a piece target skips it even though Length and
  // Width were collected.
  if (UsesStockClipboard(table))
    if (std::string trims = SheetRowTrimsFault(sheet[0], sheet[1], sheet[2], sheet[3], sheet[4], sheet[5]);
        !trims.empty())
      return row + "的" + trims + "，没有粘贴！";
  return "";
}

TRowClipboard::TPaste TRowClipboard::PasteRow(TRowTable table, TDataSet& t) const {
  // With nothing to paste, or no current row, it reports Pasted without touching the dataset.
  if (!holds_ || !t.Active() || t.IsEmpty()) return TPaste::Pasted;
  // The fault check comes before Edit, so a refused row is never put in edit and no field changes.
  if (!PasteFault(table).empty()) return TPaste::Refused;
  const TRowFields& rows = FieldsOf(table);
  if (!t.Edit()) return TPaste::NotWritten;
  for (const char* field : rows.paste) {
    const int index = t.FieldIndex(field);
    if (index < 0) continue;
    const TFieldDef& def = t.Def().Fields[index];
    const TFieldValue v = Value(field);
    if (def.Type == TFieldType::Boolean) {
      // A field absent from the copy reads as 0 here, so the flag is cleared.
      t.SetBoolean(field, NumberOf(v) != 0);
    } else if (IsNumber(def.Type)) {
      if (const std::optional<double> d = WrittenNumber(rows, field, v))
        WriteNumber(t, def, *d);
      else
        t.SetNull(field);
    } else {
      // A value that is not text, including an absent field, writes an empty string.
      const auto* s = std::get_if<std::string>(&v);
      t.SetString(field, s ? *s : std::string());
    }
  }
  // An unchanged row is cancelled rather than posted and is still reported as Pasted.
  if (!t.Modified()) {
    t.Cancel();
    return TPaste::Pasted;
  }
  if (t.Post()) return TPaste::Pasted;
  // Cancelling after a failed post drops the edits, so the row keeps its previous values.
  t.Cancel();
  return TPaste::NotWritten;
}

bool TRowClipboard::CutRow(TRowTable table, TDataSet& t) {
  CopyRow(table, t);
  // Nothing copied means there is nothing to cut, which counts as success.
  if (!holds_) return true;
  const TRowFields& rows = FieldsOf(table);
  if (!t.Edit()) return false;
  for (const char* field : rows.cut)
    if (t.FieldIndex(field) >= 0) t.SetNull(field);
  // Selected is set to the table's value even though it is not in the cut list, so a cut piece row
  // ends up selected and a cut sheet row deselected.
  t.SetBoolean("Selected", rows.selectedAfterCut);
  if (!t.Modified()) {
    t.Cancel();
    return true;
  }
  if (t.Post()) return true;
  t.Cancel();
  return false;
}

}  // namespace vetrix
