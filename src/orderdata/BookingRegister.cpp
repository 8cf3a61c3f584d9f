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

std::int64_t IntOf(const TSqlValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

std::string TextOf(const TSqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "";
}

}  // namespace

std::string StockKindKey(const TBookedKind& k) {
  std::string key = k.FromRemainder ? "R " : "S ";
  key += Field(k.Type) + " " + Field(k.Factory);
  for (double v : {k.ThickNess, k.Length, k.Width, k.Tx1, k.Ty1, k.Tx2, k.Ty2}) key += " " + FloatToText(v);
  return key;
}

std::string ResultFingerprint(std::string_view order, const std::vector<TBookedKind>& kinds) {
  std::vector<std::string> lines;
  for (const TBookedKind& k : kinds) lines.push_back(StockKindKey(k) + " x" + std::to_string(k.Used));
  std::sort(lines.begin(), lines.end());
  std::string text = Field(order);
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

bool TBookingRegister::TableExists(bool& exists) {
  std::vector<std::vector<TSqlValue>> rows;
  if (!db_.Query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {BookingDef().Name},
                 rows)) {
    error_ = db_.LastError();
    return false;
  }
  exists = !rows.empty() && IntOf(rows[0][0]) > 0;
  return true;
}

bool TBookingRegister::StockBookings(const std::string& result, std::vector<TKindBooking>& out) {
  out.clear();
  bool exists = false;
  if (!TableExists(exists)) return false;
  if (!exists) return true;
  std::vector<std::vector<TSqlValue>> rows;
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
                                       double when) {
  for (const TKindBooking& k : kinds) {
    if (!db_.Run("INSERT INTO \"Booking\" (\"Result\", \"Order\", \"FullName\", \"Action\", \"Stock\", "
                 "\"Wanted\", \"Taken\", \"B_Date\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {result, order, workSheet, std::int64_t{kStockBooked}, k.Stock, std::int64_t{k.Wanted},
                  std::int64_t{k.Taken}, when})) {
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

bool TBookingRegister::OffcutsStored(const std::string& result, bool& stored) {
  return Count("SELECT count(*) FROM \"Booking\" WHERE \"Result\" = ? AND \"Action\" = ?", result,
               kOffcutsStored, stored);
}

bool TBookingRegister::AddOffcutsStored(const std::string& result, const std::string& order,
                                        const std::string& workSheet, int count, double when) {
  if (db_.Run("INSERT INTO \"Booking\" (\"Result\", \"Order\", \"FullName\", \"Action\", \"Stock\", "
              "\"Wanted\", \"Taken\", \"B_Date\") VALUES (?, ?, ?, ?, '', ?, ?, ?)",
              {result, order, workSheet, std::int64_t{kOffcutsStored}, std::int64_t{count}, std::int64_t{count},
               when}))
    return true;
  error_ = db_.LastError();
  return false;
}

}  // namespace vetrix
