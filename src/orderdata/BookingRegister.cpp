/*
 * Reads and writes the Booking table of the database behind db_: stock taken per result, offcuts
 * stored for a result, and earlier bookings of the same work sheet or order content. Each query
 * first asks sqlite_master whether the table exists. A missing table means nothing was booked, so
 * queries return true with empty or false outputs. Any failing statement copies db_.LastError()
 * into error_ and returns false. StockKindKey turns a stock kind into a text key, and
 * ParseStockKindKey reads it back.
 */
#include "orderdata/BookingRegister.h"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "orderdata/Tables.h"
#include "platform/Database.h"
#include "platform/NumberText.h"

namespace vetrix {

namespace {

// A text in a key, prefixed by its length in bytes: no text, whatever it
// holds, can run into the next field.
std::string Field(std::string_view s) { return std::to_string(s.size()) + ":" + std::string(s); }

// Whole numbers come back as they are, reals are truncated toward zero (2.9 gives 2), and null or
// text gives 0.
std::int64_t IntOf(const TSqlValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

// Any value that is not text reads as an empty string.
std::string TextOf(const TSqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "";
}

}  // namespace

// The key is S or R, a space, the length-prefixed type and factory, then seven numbers, each after
// one space. Type Float from factory North starts the key with S 5:Float 5:North.
std::string StockKindKey(const TBookedKind& k) {
  std::string key = k.FromRemainder ? "R " : "S ";
  key += Field(k.Type) + " " + Field(k.Factory);
  for (double v : {k.ThickNess, k.Length, k.Width, k.Tx1, k.Ty1, k.Tx2, k.Ty2}) key += " " + FloatToText(v);
  return key;
}

namespace {

// Reads a Field at `at`, moving past it.
bool ReadField(std::string_view key, std::size_t& at, std::string& out) {
  const std::size_t colon = key.find(':', at);
  // A missing colon or an empty length fails, and allowing at most nine length digits keeps the
  // length from overflowing.
  if (colon == std::string_view::npos || colon == at || colon - at > 9) return false;
  std::size_t length = 0;
  for (std::size_t i = at; i < colon; ++i) {
    if (key[i] < '0' || key[i] > '9') return false;
    length = length * 10 + static_cast<std::size_t>(key[i] - '0');
  }
  // Rejects a length that runs past the end of the key. For 5:Float at position 0, the colon is at
  // 1, the text is Float, and at moves to 7.
  if (key.size() - (colon + 1) < length) return false;
  out.assign(key.substr(colon + 1, length));
  at = colon + 1 + length;
  return true;
}

}  // namespace

bool ParseStockKindKey(std::string_view key, TBookedKind& kind) {
  if (key.size() < 2 || (key[0] != 'S' && key[0] != 'R') || key[1] != ' ') return false;
  // Starts from a default kind; on false, fields read before the failure stay filled.
  kind = TBookedKind{};
  kind.FromRemainder = key[0] == 'R';
  std::size_t at = 2;
  // The length prefixes let type and factory hold spaces or colons without confusing the split.
  if (!ReadField(key, at, kind.Type) || at >= key.size() || key[at++] != ' ' ||
      !ReadField(key, at, kind.Factory))
    return false;
  for (double* v : {&kind.ThickNess, &kind.Length, &kind.Width, &kind.Tx1, &kind.Ty1, &kind.Tx2, &kind.Ty2}) {
    if (at >= key.size() || key[at++] != ' ') return false;
    // find gives npos for the last number, so the minimum stops the slice at the end of the key.
    const std::size_t end = std::min(key.find(' ', at), key.size());
    if (!TryTextToFloat(key.substr(at, end - at), *v)) return false;
    at = end;
  }
  // Any text after the seventh number makes the key invalid.
  return at == key.size();
}

bool TBookingRegister::TableExists(bool& exists) {
  std::vector<std::vector<TSqlValue>> rows;
  // The table name is bound as a parameter, not spliced into the statement.
  if (!db_.Query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {BookingDef().Name},
                 rows)) {
    error_ = db_.LastError();
    return false;
  }
  // A count above zero means the table is there.
  exists = !rows.empty() && IntOf(rows[0][0]) > 0;
  return true;
}

bool TBookingRegister::StockBookings(const std::string& result, std::vector<TKindBooking>& out) {
  out.clear();
  bool exists = false;
  if (!TableExists(exists)) return false;
  if (!exists) return true;
  std::vector<std::vector<TSqlValue>> rows;
  // Sums Wanted and Taken of the result's stock bookings per stock key, ordered by key; the sums
  // are narrowed to int.
  if (!db_.Query("SELECT \"Stock\", sum(\"Wanted\"), sum(\"Taken\") FROM \"Booking\" "
                 "WHERE \"Result\" = ? AND \"Action\" = ? GROUP BY \"Stock\" ORDER BY \"Stock\"",
                 {result, std::int64_t{kStockBooked}}, rows)) {
    error_ = db_.LastError();
    return false;
  }
  for (const auto& r : rows)
    out.push_back({TextOf(r.at(0)), static_cast<int>(IntOf(r.at(1))), static_cast<int>(IntOf(r.at(2)))});
  return true;
}

bool TBookingRegister::AddStockBooking(const std::string& result, const std::string& order,
                                       const std::string& workSheet, const std::vector<TKindBooking>& kinds,
                                       double when, const std::string& content) {
  // Writes one row per kind, each with the same result, order, work sheet, time and content. The
  // loop stops at the first failed insert. An empty kinds list writes nothing and succeeds.
  for (const TKindBooking& k : kinds) {
    if (!db_.Run("INSERT INTO \"Booking\" (\"Result\", \"Order\", \"FullName\", \"Action\", \"Stock\", "
                 "\"Wanted\", \"Taken\", \"B_Date\", \"Content\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {result, order, workSheet, std::int64_t{kStockBooked}, k.Stock, std::int64_t{k.Wanted},
                  std::int64_t{k.Taken}, when, content})) {
      error_ = db_.LastError();
      return false;
    }
  }
  return true;
}

bool TBookingRegister::Count(std::string_view sql, const std::string& key, int action, bool& any) {
  any = false;
  bool exists = false;
  if (!TableExists(exists)) return false;
  if (!exists) return true;
  std::vector<std::vector<TSqlValue>> rows;
  // The statement must bind the key first and the action second.
  if (!db_.Query(sql, {key, std::int64_t{action}}, rows)) {
    error_ = db_.LastError();
    return false;
  }
  any = !rows.empty() && IntOf(rows[0][0]) > 0;
  return true;
}

bool TBookingRegister::WorkSheetBooked(const std::string& workSheet, bool& booked) {
  return Count("SELECT count(*) FROM \"Booking\" WHERE \"FullName\" = ? AND \"Action\" = ?", workSheet,
               kStockBooked, booked);
}

namespace {

// The rows a query of Result, B_Date, Stock, Taken, FullName and Order gives,
// as earlier bookings.
void ReadEarlier(const std::vector<std::vector<TSqlValue>>& rows, std::vector<TEarlierBooking>& out) {
  for (const auto& r : rows) {
    double when = 0;
    // B_Date may come back as a real or as a whole number; both become a double, and anything else
    // becomes 0.
    if (const auto* d = std::get_if<double>(&r.at(1))) when = *d;
    else when = static_cast<double>(IntOf(r.at(1)));
    // The column order is fixed by the queries that call this.
    out.push_back({TextOf(r.at(0)), when, TextOf(r.at(2)), static_cast<int>(IntOf(r.at(3))), TextOf(r.at(4)),
                   TextOf(r.at(5))});
  }
}

// The rows of the same order content as the bound content, or (written
// before contents were recorded) of the same work sheet path and order name.
constexpr const char* kSameContent =
    "(\"Content\" = ? OR (coalesce(\"Content\", '') = '' AND \"FullName\" = ? AND \"Order\" = ?))";

}  // namespace

bool TBookingRegister::OtherRunsOfWorkSheet(const std::string& workSheet, const std::string& order,
                                            const std::string& result, int action,
                                            std::vector<TEarlierBooking>& out) {
  out.clear();
  bool exists = false;
  if (!TableExists(exists)) return false;
  // An empty work sheet path matches nothing, so no query is run.
  if (!exists || workSheet.empty()) return true;
  std::vector<std::vector<TSqlValue>> rows;
  // Returns only rows of other results that took sheets, oldest first, with ID breaking ties in
  // time.
  if (!db_.Query("SELECT \"Result\", \"B_Date\", \"Stock\", \"Taken\", \"FullName\", \"Order\" FROM \"Booking\" "
                 "WHERE \"FullName\" = ? AND \"Order\" = ? AND \"Result\" <> ? AND \"Action\" = ? "
                 "AND \"Taken\" > 0 ORDER BY \"B_Date\", \"ID\"",
                 {workSheet, order, result, std::int64_t{action}}, rows)) {
    error_ = db_.LastError();
    return false;
  }
  ReadEarlier(rows, out);
  return true;
}

bool TBookingRegister::OtherResultsOfContent(const std::string& content, const std::string& workSheet,
                                             const std::string& order, const std::string& result, int action,
                                             std::vector<TEarlierBooking>& out) {
  out.clear();
  bool exists = false;
  if (!TableExists(exists)) return false;
  if (!exists) return true;
  // A row without a content and without a work sheet path is no earlier run of anything known.
  const std::string path = workSheet.empty() ? std::string("\n") : workSheet;
  std::vector<std::vector<TSqlValue>> rows;
  if (!db_.Query(std::string("SELECT \"Result\", \"B_Date\", \"Stock\", \"Taken\", \"FullName\", \"Order\" "
                             "FROM \"Booking\" WHERE ") +
                     kSameContent + " AND \"Result\" <> ? AND \"Action\" = ? AND \"Taken\" > 0 "
                     "ORDER BY \"B_Date\", \"ID\"",
                 {content.empty() ? path : content, path, order, result, std::int64_t{action}}, rows)) {
    error_ = db_.LastError();
    return false;
  }
  ReadEarlier(rows, out);
  return true;
}

bool TBookingRegister::NewestRowFor(const std::string& content, const std::string& workSheet,
                                    const std::string& order, const std::string& result, int action,
                                    std::int64_t& id) {
  id = 0;
  bool exists = false;
  if (!TableExists(exists)) return false;
  if (!exists) return true;
  const std::string path = workSheet.empty() ? std::string("\n") : workSheet;
  std::vector<std::vector<TSqlValue>> rows;
  // Finds the highest ID among rows with this action that belong to the result itself or to the
  // same content; coalesce makes no match give 0.
  if (!db_.Query(std::string("SELECT coalesce(max(\"ID\"), 0) FROM \"Booking\" WHERE \"Action\" = ? AND "
                             "(\"Result\" = ? OR ") +
                     kSameContent + ")",
                 {std::int64_t{action}, result, content.empty() ? path : content, path, order}, rows)) {
    error_ = db_.LastError();
    return false;
  }
  id = rows.empty() ? 0 : IntOf(rows[0][0]);
  return true;
}

bool TBookingRegister::OffcutsStored(const std::string& result, bool& stored) {
  return Count("SELECT count(*) FROM \"Booking\" WHERE \"Result\" = ? AND \"Action\" = ?", result,
               kOffcutsStored, stored);
}

bool TBookingRegister::AddOffcutsStored(const std::string& result, const std::string& order,
                                        const std::string& workSheet, int count, double when,
                                        const std::string& content) {
  // Offcut rows carry an empty stock key and hold the count in both Wanted and Taken.
  if (db_.Run("INSERT INTO \"Booking\" (\"Result\", \"Order\", \"FullName\", \"Action\", \"Stock\", "
              "\"Wanted\", \"Taken\", \"B_Date\", \"Content\") VALUES (?, ?, ?, ?, '', ?, ?, ?, ?)",
              {result, order, workSheet, std::int64_t{kOffcutsStored}, std::int64_t{count}, std::int64_t{count},
               when, content}))
    return true;
  error_ = db_.LastError();
  return false;
}

}  // namespace vetrix
