#include "orderdata/Tables.h"

#include "platform/Limits.h"
#include "platform/ValueRules.h"

#include <variant>

namespace vetrix {

namespace {

using FT = TFieldType;

TFieldDef F(const char* name, FT type, const char* format = "") {
  return {name, type, type == FT::Text ? 255 : 0, format};
}
TFieldDef T50(const char* name) { return {name, FT::Text, 50, ""}; }

// The texts of the order and store rows hold what an order text may hold
// (platform/ValueRules.h), whichever door they come by; file paths are no
// order texts.
std::vector<TFieldDef> WithOrderTexts(std::vector<TFieldDef> fields) {
  for (TFieldDef& f : fields)
    if (f.Type == FT::Text && f.Name != "G_File" && f.Name != "FullName" && f.Name != "DxfPath")
      f.HoldsOrderText = true;
  return fields;
}

// The sizes of the order's own tables are held to 0.01 mm: the work sheet and
// the run keep them so, and a value any door brings in is held as it will be
// saved and opened again.
std::vector<TFieldDef> WithOrderSizes(std::vector<TFieldDef> fields) {
  for (TFieldDef& f : fields)
    if (const TValueRule* r = FieldValueRule(f.Name);
        r && (r->Kind == TValueKind::Size || r->Kind == TValueKind::SignedSize))
      f.Decimals = kSizeDecimals;
  return fields;
}

// A price, in every table that holds one, is held as the work sheet and the
// order file keep it (to 9 decimals, none at 0.0001 or less): a cell then
// shows what a save writes and what the saved file gives back, whichever door
// the price came in by.
std::vector<TFieldDef> WithHeldPrices(std::vector<TFieldDef> fields) {
  for (TFieldDef& f : fields)
    if (const TValueRule* r = FieldValueRule(f.Name); r && r->Kind == TValueKind::Price)
      f.HoldsPrice = true;
  return fields;
}

// The stock store fields; `fmt` lists the fields shown "#.###".
std::vector<TFieldDef> StoreFields(const std::vector<std::string>& fmt) {
  auto f = [&](const char* name, FT type) {
    TFieldDef d = F(name, type);
    for (const auto& n : fmt)
      if (n == name) d.DisplayFormat = "#.###";
    return d;
  };
  return WithHeldPrices(WithOrderTexts({
          f("ID", FT::AutoInc),     f("SortNo", FT::Integer), f("No", FT::Integer),
          f("Type", FT::Text),      f("ThickNess", FT::Float), f("Length", FT::Float),
          f("Width", FT::Float),    f("Quantity", FT::Integer), f("Area", FT::Float),
          f("TX1", FT::Float),      f("TX2", FT::Float),      f("TY1", FT::Float),
          f("TY2", FT::Float),      f("Price", FT::Float),    f("Position", FT::Text),
          f("Factory", FT::Text),   f("Money", FT::Float),    f("In_Date", FT::DateTime),
          f("In_Time", FT::DateTime), f("Selected", FT::Boolean)}));
}

// The common-size fields (without ID); `fmt` lists the fields shown "#.###".
std::vector<TFieldDef> SizeFields(const std::vector<std::string>& fmt) {
  auto f = [&](TFieldDef d) {
    for (const auto& n : fmt)
      if (n == d.Name) d.DisplayFormat = "#.###";
    return d;
  };
  return WithHeldPrices(WithOrderTexts({
          f(F("SortNo", FT::Integer)),  f(F("No", FT::Integer)),     f(F("Type", FT::Text)),
          f(F("ThickNess", FT::Float)), f(F("Length", FT::Float)),   f(F("Width", FT::Float)),
          f(F("Quantity", FT::Integer)), f(F("Area", FT::Float)),    f(F("Grid_L", FT::Float)),
          f(F("Grid_W", FT::Float)),    f(F("WarpL+", FT::Float)),   f(F("WarpL-", FT::Float)),
          f(F("WarpW+", FT::Float)),    f(F("WarpW-", FT::Float)),   f(F("Price", FT::Float)),
          f(F("Position", FT::Text)),   f(F("Factory", FT::Text)),   f(F("Money", FT::Float)),
          f(F("De_Date", FT::DateTime)), f(F("De_Time", FT::DateTime)),
          f(F("Selected", FT::Boolean)), f(F("Shape", FT::Text)),    f(F("G_File", FT::Text)),
          f(F("Custmer", FT::Text)),    f(T50("Remark")),            f(T50("Code")),
          f(F("Rotate", FT::Boolean))}));
}

}  // namespace

std::string SheetRowTrimsFault(const TDataSet& t, int index, std::string_view field, double value) {
  constexpr const char* kFields[] = {"Length", "Width", "TX1", "TX2", "TY1", "TY2"};
  double v[6] = {};
  for (int i = 0; i < 6; ++i) {
    const int f = t.FieldIndex(kFields[i]);
    if (f < 0) return "";
    if (!field.empty() && t.Def().Fields[f].Name == field) {
      v[i] = value;
      continue;
    }
    const TFieldValue x = t.ValueAt(index, f);
    if (const auto* d = std::get_if<double>(&x)) v[i] = *d;
    else if (const auto* n = std::get_if<std::int64_t>(&x)) v[i] = static_cast<double>(*n);
  }
  return SheetRowTrimsFault(v[0], v[1], v[2], v[3], v[4], v[5]);
}

std::string SheetRowTrimsFault(double length, double width, double tx1, double tx2, double ty1,
                               double ty2) {
  // A side without its size is judged once the size is typed: until then it
  // stands as wide as its trims.
  if (!HeldAboveZero(length)) length = HeldSize(tx1) + HeldSize(tx2);
  if (!HeldAboveZero(width)) width = HeldSize(ty1) + HeldSize(ty2);
  return SheetTrimsFault(length, width, tx1, tx2, ty1, ty2);
}

bool RowNumbersFollowRules(const TDataSet& t, int index, std::span<const char* const> fields) {
  for (const char* name : fields) {
    const TValueRule* rule = FieldValueRule(name);
    const int f = t.FieldIndex(name);
    if (rule == nullptr || f < 0) continue;
    const TFieldValue v = t.ValueAt(index, f);
    double d = 0;
    if (const auto* x = std::get_if<double>(&v)) d = *x;
    else if (const auto* n = std::get_if<std::int64_t>(&v)) d = static_cast<double>(*n);
    else if (std::holds_alternative<std::string>(v)) return false;  // no number of its field
    if (CheckValue(rule->Kind, d) != TValueFault::None) return false;
  }
  return true;
}

std::vector<char> RowsTyped(const TDataSet& t, bool pieces) {
  // A new piece row takes the customer, code, rack and remark of the row above
  // and the default grinding and tolerances; the rest is the operator's.
  static constexpr const char* kPieceTyped[] = {"Length", "Width", "Quantity", "OrderCode"};
  static constexpr const char* kPieceCarried[] = {"Custmer", "Code", "Hob", "Remark"};
  // A new sheet row holds nothing of its own: any value in it was put there.
  static constexpr const char* kSheetTyped[] = {"Length", "Width", "Quantity", "TX1",     "TY1",      "TX2",
                                                "TY2",    "Price", "Type",     "Factory", "ThickNess", "Position"};
  using TNames = std::span<const char* const>;
  std::vector<int> typed, carried;
  for (const char* f : pieces ? TNames(kPieceTyped) : TNames(kSheetTyped)) typed.push_back(t.FieldIndex(f));
  if (pieces)
    for (const char* f : kPieceCarried) carried.push_back(t.FieldIndex(f));
  const int n = t.Active() ? t.RecordCount() : 0;
  std::vector<char> rows(static_cast<std::size_t>(n), 0);
  std::vector<std::string> above(carried.size());
  for (int i = 0; i < n; ++i) {
    bool holds = false;
    for (int f : typed) holds = holds || (f >= 0 && !t.TextAt(i, f).empty());
    for (std::size_t k = 0; k < carried.size(); ++k) {
      std::string v = carried[k] >= 0 ? t.TextAt(i, carried[k]) : std::string();
      holds = holds || (!v.empty() && v != above[k]);
      above[k] = std::move(v);
    }
    rows[static_cast<std::size_t>(i)] = holds;
  }
  return rows;
}

const TTableDef& WareHouseDef() {
  static const TTableDef def{"WareHouse", StoreFields({"Area", "Money"})};
  return def;
}

const TTableDef& StayMaterialDef() {
  static const TTableDef def = [] {
    TTableDef d{"StayMaterial", StoreFields({"ThickNess", "Length", "Width", "Area", "TX1", "TX2",
                                             "TY1", "TY2", "Price", "Money"})};
    // Remainders are mostly below a square metre: their area shows its
    // leading zero (0.475, not .475).
    for (TFieldDef& f : d.Fields)
      if (f.Name == "Area") f.DisplayFormat = "0.###";
    return d;
  }();
  return def;
}

const TTableDef& MetalDef() {
  static const TTableDef def = [] {
    TTableDef d{"Metal", WithOrderSizes(StoreFields({"Area", "Money"}))};
    d.Fields.push_back(F("M_Stay", FT::Boolean));
    return d;
  }();
  return def;
}

const TTableDef& SmallPeiceDef() {
  static const TTableDef def{"SmallPeice", SizeFields({})};
  return def;
}

const TTableDef& UsePeiceDef() {
  static const TTableDef def = [] {
    TTableDef d{"UsePeice", SizeFields({"Length", "Width", "Grid_L", "Grid_W", "WarpL+", "WarpL-",
                                        "WarpW+", "WarpW-"})};
    d.Fields.insert(d.Fields.begin(), F("ID", FT::AutoInc));
    for (TFieldDef f : {F("ShapeID", FT::Integer), F("BX1", FT::Float), F("BX2", FT::Float),
                        F("BY1", FT::Float), F("BY2", FT::Float), F("Xmove", FT::Float),
                        F("Ymove", FT::Float), T50("Hob"), F("FullName", FT::Text),
                        T50("ShapeCode"), T50("ErpCode"), T50("OrderCode"), T50("DxfPath")})
      d.Fields.push_back(f);
    d.Fields = WithOrderSizes(WithOrderTexts(std::move(d.Fields)));
    return d;
  }();
  return def;
}

const TTableDef& ManagerDef() {
  static const TTableDef def{
      "Manager",
      {F("ID", FT::AutoInc), F("SortNo", FT::Integer), F("No", FT::Integer), F("Order", FT::Text),
       F("FileName", FT::Text), F("FullName", FT::Text), F("Directory", FT::Text),
       F("Optima", FT::Boolean), F("M_Dec", FT::Boolean), F("Code", FT::Boolean),
       F("Product", FT::Boolean), F("O_Date", FT::DateTime), F("O_Time", FT::DateTime),
       F("P_Date", FT::DateTime), F("P_Time", FT::DateTime), F("C_Type", FT::Text),
       F("M_Cycle", FT::Boolean), F("Insert_Peice", FT::Boolean), F("Warp", FT::Boolean),
       F("De_Date", FT::DateTime), F("De_Time", FT::DateTime), F("Selected", FT::Boolean)}};
  return def;
}

const TTableDef& ResultDef() {
  static const TTableDef def{
      "Result",
      {F("ID", FT::AutoInc), F("SortNo", FT::Integer), F("No", FT::Integer),
       F("P_Area", FT::Float, "#.##"), F("M_Area", FT::Float, "#.##"),
       F("Percent", FT::Float, "#.##"), F("S_Percent", FT::Float, "#.##"),
       F("L_Percent", FT::Float, "#.##"), F("Waste", FT::Float, "#.##"),
       F("M_Quantity", FT::Integer), F("M_Money", FT::Float, "#.##"),
       F("M_Weight", FT::Float, "#.##"), F("FileName", FT::Text), F("FullName", FT::Text),
       F("Directory", FT::Text), F("O_Time", FT::DateTime, "mm:ss"),
       F("C_Time", FT::DateTime, "mm:ss"), F("P_Quantity", FT::Integer),
       F("P_Type", FT::Integer), F("M_Type", FT::Integer)}};
  return def;
}

const TTableDef& BookingDef() {
  static const TTableDef def{
      "Booking",
      {F("ID", FT::AutoInc), F("Result", FT::Text), F("Order", FT::Text), F("FullName", FT::Text),
       F("Action", FT::Integer), F("Stock", FT::Text), F("Wanted", FT::Integer), F("Taken", FT::Integer),
       F("B_Date", FT::DateTime), F("Content", FT::Text)}};
  return def;
}

std::vector<const TTableDef*> AllTableDefs() {
  return {&WareHouseDef(), &StayMaterialDef(), &SmallPeiceDef(), &UsePeiceDef(),
          &MetalDef(),     &ManagerDef(),      &ResultDef()};
}

std::string CreateTableSql(const TTableDef& def) {
  std::string sql = "CREATE TABLE " + QuoteIdentifier(def.Name) + " (";
  bool first = true;
  for (const TFieldDef& f : def.Fields) {
    if (!first) sql += ", ";
    first = false;
    sql += QuoteIdentifier(f.Name);
    switch (f.Type) {
      case FT::AutoInc: sql += " INTEGER PRIMARY KEY AUTOINCREMENT"; break;
      case FT::Integer:
      case FT::Boolean: sql += " INTEGER"; break;
      case FT::Float:
      case FT::DateTime: sql += " REAL"; break;
      case FT::Text: sql += " TEXT"; break;
    }
  }
  sql += ")";
  return sql;
}

bool MissingColumns(TDatabase& db, const TTableDef& def, bool& exists,
                    std::vector<std::string>& missing) {
  missing.clear();
  std::vector<std::vector<TSqlValue>> rows;
  if (!db.Query("SELECT name FROM pragma_table_info(?)", {def.Name}, rows)) return false;
  exists = !rows.empty();
  if (!exists) return true;
  for (const TFieldDef& f : def.Fields) {
    bool found = false;
    for (const auto& r : rows) {
      auto* s = std::get_if<std::string>(&r[0]);
      if (s != nullptr && TTableDef{"", {TFieldDef(*s)}}.FieldIndex(f.Name) == 0) found = true;
    }
    if (!found) missing.push_back(f.Name);
  }
  return true;
}

}  // namespace vetrix
