#pragma once
// What the stores were given and what they gave for a result: every stock
// booking (材料仓库减数) with the sheets it set out to take and took per stock
// kind, and every storing of the result's offcuts (余料入库). A result is known
// by what it is (a digest of its order and its layout, see
// TStock_Deduction::ResultIdentity), not by the path of a file, so a copy or a
// moved result file is the same booked result. Each row also holds the
// digest of the order's content (its pieces and stock as entered, see
// TStock_Deduction::ContentIdentity), so that any other result of the same
// cutting, whatever its layout, file, name, folder or program, is told what
// the earlier ones took. The rows sit in the database's table Booking beside
// the order name and the work sheet path they were booked under; every
// statement binds its values.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

class TDatabase;

// A stock kind a result uses, with the sheets it uses of it.
struct TBookedKind {
  bool FromRemainder = false;  // from the remainder store (else the stock store)
  std::string Type;            // glass type
  std::string Factory;         // maker
  double ThickNess = 0;        // mm
  double Length = 0, Width = 0;  // sheet size, mm
  double Tx1 = 0, Ty1 = 0, Tx2 = 0, Ty2 = 0;  // trims, mm
  int Used = 0;                // sheets of the kind the result uses
};

// The key of a stock kind in the register: its store, type, maker,
// thickness, size and trims (not its count).
std::string StockKindKey(const TBookedKind& kind);
// The kind a StockKindKey names (Used left 0); false for a text that is no key.
bool ParseStockKindKey(std::string_view key, TBookedKind& kind);

// One row the register holds for another result of a work sheet.
struct TEarlierBooking {
  std::string Result;  // the other result's identity
  double When = 0;     // when it was booked or stored (day count)
  std::string Stock;   // StockKindKey of a stock booking; empty for stored offcuts
  int Taken = 0;       // sheets taken, or offcuts stored
  std::string WorkSheet;  // the work sheet it was recorded under ("": none known)
  std::string Order;      // the order's name ("": none)
};

// What the register holds for one stock kind of a result.
struct TKindBooking {
  std::string Stock;  // StockKindKey
  int Wanted = 0;     // sheets the bookings set out to take
  int Taken = 0;      // sheets they took
};

class TBookingRegister {
 public:
  // What each row records.
  static constexpr int kStockBooked = 1;    // a stock booking of one kind
  static constexpr int kOffcutsStored = 2;  // the result's offcuts were stored

  explicit TBookingRegister(TDatabase& db) : db_(db) {}

  // The bookings of the result summed per stock kind, in key order; empty
  // when it was never booked. False (LastError) when the register cannot be
  // read; a database without the register's table holds no booking.
  bool StockBookings(const std::string& result, std::vector<TKindBooking>& out);
  // Records one booking: a row per kind (inside the caller's transaction).
  bool AddStockBooking(const std::string& result, const std::string& order, const std::string& workSheet,
                       const std::vector<TKindBooking>& kinds, double when, const std::string& content = "");
  // Whether any stock booking was recorded under the work sheet's path.
  bool WorkSheetBooked(const std::string& workSheet, bool& booked);
  // The rows of `action` recorded for other results than `result` under the
  // same work sheet path and order name, oldest first: what earlier runs of
  // that work sheet booked or stored.
  bool OtherRunsOfWorkSheet(const std::string& workSheet, const std::string& order, const std::string& result,
                            int action, std::vector<TEarlierBooking>& out);
  // The rows of `action` recorded for other results than `result` of the
  // same order content, oldest first, from whichever file, name, folder or
  // program they were booked; a row written without a content (by a version
  // before contents were recorded) counts when its work sheet path and order
  // name are these.
  bool OtherResultsOfContent(const std::string& content, const std::string& workSheet, const std::string& order,
                             const std::string& result, int action, std::vector<TEarlierBooking>& out);
  // The number of the newest row of `action` that the questions about
  // `result` and its content would name (0: none). Rows are only ever added,
  // so another number later means another program booked meanwhile.
  bool NewestRowFor(const std::string& content, const std::string& workSheet, const std::string& order,
                    const std::string& result, int action, std::int64_t& id);
  // Whether the result's offcuts were stored.
  bool OffcutsStored(const std::string& result, bool& stored);
  // Records that `count` offcuts of the result were stored.
  bool AddOffcutsStored(const std::string& result, const std::string& order, const std::string& workSheet,
                        int count, double when, const std::string& content = "");
  const std::string& LastError() const { return error_; }

 private:
  // False (LastError) when the table cannot be looked up; `exists` says whether it is there.
  bool TableExists(bool& exists);
  bool Count(std::string_view sql, const std::string& key, int action, bool& any);

  TDatabase& db_;
  std::string error_;
};

}  // namespace vetrix
