// The booking register: a result is known by its identity (never by a file's
// path), its bookings are summed per stock kind, other runs of a work sheet
// are found by its path and order name, a
// database made before the register gets its table when it opens and keeps
// everything it held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/BookingRegister.h"
#include "orderdata/Tables.h"
#include "orderdata/Use_Module.h"
#include "platform/Database.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

TBookedKind Kind(const char* type, const char* factory, int used) {
  return {false, type, factory, 6, 3660, 2440, 10, 10, 10, 10, used};
}

// Stock kinds that look alike have keys of their own, and every key reads
// back as the kind it was made of (the re-run question names the kinds an
// earlier result took from their keys).
TEST(BookingRegister, AStockKindKeyNamesItsKindAndNoOther) {
  const TBookedKind a = Kind("白玻", "甲", 5);
  const std::string key = StockKindKey(a);
  struct Case {
    const char* name;
    TBookedKind kind;
  };
  auto changed = [&](auto change) {
    TBookedKind k = a;
    change(k);
    return k;
  };
  const Case others[] = {
      {"another maker", changed([](TBookedKind& k) { k.Factory = "丙"; })},
      {"other trims", changed([](TBookedKind& k) { k.Tx2 = 0; })},
      {"turned", changed([](TBookedKind& k) { std::swap(k.Length, k.Width); })},
      {"another thickness", changed([](TBookedKind& k) { k.ThickNess = 5.5; })},
      {"from the remainder store", changed([](TBookedKind& k) { k.FromRemainder = true; })},
      // Texts that run into each other when joined are still two texts.
      {"type and maker joined differently", changed([](TBookedKind& k) {
         k.Type = "白玻 2:甲";
         k.Factory = "";
       })},
      {"no maker", changed([](TBookedKind& k) { k.Factory = ""; })},
  };
  EXPECT_EQ(StockKindKey(changed([](TBookedKind& k) { k.Used = 9; })), key) << "the count is no part of the kind";
  for (const Case& c : others) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(StockKindKey(c.kind), key);
    TBookedKind back;
    ASSERT_TRUE(ParseStockKindKey(StockKindKey(c.kind), back));
    EXPECT_EQ(std::tie(back.FromRemainder, back.Type, back.Factory, back.ThickNess, back.Length, back.Width,
                       back.Tx1, back.Ty1, back.Tx2, back.Ty2),
              std::tie(c.kind.FromRemainder, c.kind.Type, c.kind.Factory, c.kind.ThickNess, c.kind.Length,
                       c.kind.Width, c.kind.Tx1, c.kind.Ty1, c.kind.Tx2, c.kind.Ty2));
  }
  TBookedKind back;
  for (const char* bad : {"", "S ", "X 2:白玻 0: 6 1 1 0 0 0 0", "S 9:白玻 0: 6 1 1 0 0 0 0", "S 6:白玻 0: 6 1 1 0"})
    EXPECT_FALSE(ParseStockKindKey(bad, back)) << bad;
}

class BookingRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
  }
  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
};

// Bookings are summed per kind of one result; others' bookings, another
// path's and the offcut marks are kept apart. Texts go to the database as
// values, quotes and all.
TEST_F(BookingRegisterTest, BookingsOfAResultAreSummedPerKindAndKeptApart) {
  TBookingRegister reg(m.ADOConnection);
  const std::string order = "订单'A\"; DROP TABLE \"WareHouse\"; --";
  const std::vector<TBookedKind> kinds = {Kind("白玻", "甲", 5), Kind("绿玻", "乙", 2)};
  const std::string result = "sha256:a", other = "sha256:b";
  const std::string white = StockKindKey(kinds[0]), green = StockKindKey(kinds[1]);
  const std::string path = (tmp / "订单'A.wst").string();

  std::vector<TKindBooking> got;
  ASSERT_TRUE(reg.StockBookings(result, got));
  EXPECT_TRUE(got.empty());
  bool any = true;
  ASSERT_TRUE(reg.WorkSheetBooked(path, any));
  EXPECT_FALSE(any);

  // A first booking took 3 of 5 and 2 of 2; a second the 2 missing; another
  // result was booked under the same path.
  ASSERT_TRUE(reg.AddStockBooking(result, order, path, {{white, 5, 3}, {green, 2, 2}}, 46000.5));
  ASSERT_TRUE(reg.AddStockBooking(result, order, (tmp / "归档" / "订单'A.wst").string(), {{white, 0, 2}}, 46001));
  ASSERT_TRUE(reg.AddStockBooking(other, "订单B", path, {{white, 5, 5}}, 46002));
  ASSERT_TRUE(reg.StockBookings(result, got));
  ASSERT_EQ(got.size(), 2u);
  std::sort(got.begin(), got.end(), [](const TKindBooking& x, const TKindBooking& y) { return x.Stock < y.Stock; });
  const bool whiteFirst = white < green;
  const TKindBooking& w = got[whiteFirst ? 0 : 1];
  const TKindBooking& g = got[whiteFirst ? 1 : 0];
  EXPECT_EQ(w.Stock, white);
  EXPECT_EQ(w.Wanted, 5);
  EXPECT_EQ(w.Taken, 5);
  EXPECT_EQ(g.Stock, green);
  EXPECT_EQ(g.Wanted, 2);
  EXPECT_EQ(g.Taken, 2);
  ASSERT_TRUE(reg.WorkSheetBooked(path, any));
  EXPECT_TRUE(any);
  ASSERT_TRUE(reg.WorkSheetBooked((tmp / "订单B.wst").string(), any));
  EXPECT_FALSE(any);

  // Offcut marks are their own: a booked result's offcuts are not stored yet.
  ASSERT_TRUE(reg.OffcutsStored(result, any));
  EXPECT_FALSE(any);
  ASSERT_TRUE(reg.AddOffcutsStored(result, order, path, 7, 46003));
  ASSERT_TRUE(reg.OffcutsStored(result, any));
  EXPECT_TRUE(any);
  ASSERT_TRUE(reg.OffcutsStored(other, any));
  EXPECT_FALSE(any);
  ASSERT_TRUE(reg.StockBookings(result, got));
  EXPECT_EQ(got.size(), 2u);  // the offcut mark adds no stock kind

  // What the file holds, read by a connection of its own.
  TDatabase db;
  ASSERT_TRUE(db.Open(m.FileName(), false));
  std::vector<std::vector<TSqlValue>> rows;
  ASSERT_TRUE(db.Query("SELECT count(*), (SELECT count(*) FROM \"WareHouse\") FROM \"Booking\" WHERE \"Order\" = ?",
                       {order}, rows));
  EXPECT_EQ(rows.at(0), (std::vector<TSqlValue>{std::int64_t{4}, std::int64_t{0}}));

  // Another run of the work sheet finds what the earlier results under its
  // path and order name took (a kind of which nothing was taken says
  // nothing), oldest first; another order under that path is not its run.
  ASSERT_TRUE(reg.AddStockBooking("sha256:c", order, path, {{white, 4, 4}, {green, 2, 0}}, 46004));
  auto runs = [&](const std::string& of, int action) {
    std::vector<TEarlierBooking> out;
    EXPECT_TRUE(reg.OtherRunsOfWorkSheet(path, order, of, action, out));
    std::vector<std::tuple<std::string, double, std::string, int>> flat;
    for (const TEarlierBooking& b : out) flat.emplace_back(b.Result, b.When, b.Stock, b.Taken);
    return flat;
  };
  using Row = std::tuple<std::string, double, std::string, int>;
  EXPECT_EQ(runs("sha256:c", TBookingRegister::kStockBooked),
            (std::vector<Row>{{result, 46000.5, white, 3}, {result, 46000.5, green, 2}}));
  EXPECT_EQ(runs(result, TBookingRegister::kStockBooked), (std::vector<Row>{{"sha256:c", 46004, white, 4}}));
  EXPECT_EQ(runs("sha256:c", TBookingRegister::kOffcutsStored), (std::vector<Row>{{result, 46003, "", 7}}));
  EXPECT_TRUE(runs(result, TBookingRegister::kOffcutsStored).empty());
}

// A database made before the register: its seven tables and their rows, a
// work sheet marked deducted. It opens without a word, gains the register's
// table, keeps every row, and opens again as it was.
TEST(BookingRegister, ADatabaseMadeBeforeTheRegisterGainsItsTableAndKeepsItsRows) {
  test::TempFolder tmp;
  std::filesystem::create_directories(tmp / "Data");
  const std::filesystem::path file = TUse_Module::DatabaseFile(tmp.path());
  {
    TDatabase db;
    ASSERT_TRUE(db.Open(file, true));
    for (const TTableDef* def : AllTableDefs()) ASSERT_TRUE(db.Exec(CreateTableSql(*def))) << def->Name;
    ASSERT_TRUE(db.Run("INSERT INTO \"WareHouse\" (\"No\", \"Type\", \"Length\", \"Width\", \"Quantity\") "
                       "VALUES (1, '白玻', 3660, 2440, 12)",
                       {}));
    ASSERT_TRUE(db.Run("INSERT INTO \"Manager\" (\"No\", \"FullName\", \"M_Dec\") VALUES (1, ?, 1)",
                       {(tmp / "订单A.wst").string()}));
  }
  FakeServices services;
  TApplication app;
  app.services = &services;
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "first open" : "opened again");
    TUse_Module m(app);
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    EXPECT_TRUE(services.Messages().empty()) << services.LastMessage();
    EXPECT_EQ(m.ADOWareHouseTable.RecordCount(), 1);
    EXPECT_EQ(m.ADOWareHouseTable.AsInteger("Quantity"), 12);
    ASSERT_EQ(m.ADOManagerTable.RecordCount(), 1);
    EXPECT_TRUE(m.ADOManagerTable.AsBoolean("M_Dec"));
    bool exists = false;
    std::vector<std::string> missing;
    ASSERT_TRUE(MissingColumns(m.ADOConnection, BookingDef(), exists, missing));
    EXPECT_TRUE(exists);
    EXPECT_TRUE(missing.empty());
    TBookingRegister reg(m.ADOConnection);
    const std::string result = "sha256:a";
    std::vector<TKindBooking> got;
    ASSERT_TRUE(reg.StockBookings(result, got));
    EXPECT_EQ(got.size(), static_cast<size_t>(open));  // the booking of the first open is there on the second
    if (open == 0) ASSERT_TRUE(reg.AddStockBooking(result, "订单A", "", {{"k", 2, 2}}, 46000));
  }
}

// A database of an earlier version in `folder`: the seven tables, and (with
// `withRegister`) a register written before it recorded contents, holding
// one booking of result "sha256:old" of 订单A under `workSheet`.
void EarlierDatabase(const std::filesystem::path& folder, bool withRegister, const std::string& workSheet) {
  TDatabase db;
  ASSERT_TRUE(db.Open(TUse_Module::DatabaseFile(folder), true));
  for (const TTableDef* def : AllTableDefs()) ASSERT_TRUE(db.Exec(CreateTableSql(*def))) << def->Name;
  if (!withRegister) return;
  ASSERT_TRUE(db.Exec("CREATE TABLE \"Booking\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Result\" TEXT, "
                      "\"Order\" TEXT, \"FullName\" TEXT, \"Action\" INTEGER, \"Stock\" TEXT, "
                      "\"Wanted\" INTEGER, \"Taken\" INTEGER, \"B_Date\" REAL)"));
  ASSERT_TRUE(db.Run("INSERT INTO \"Booking\" (\"Result\", \"Order\", \"FullName\", \"Action\", \"Stock\", "
                     "\"Wanted\", \"Taken\", \"B_Date\") VALUES ('sha256:old', '订单A', ?, 1, 'k', 3, 3, 46000)",
                     {workSheet}));
}

// A register written before it recorded the order's content: it opens
// without a word, gains the column and keeps its rows. Its rows are earlier
// runs of a content by their work sheet path and order name; rows written
// now are found by their content from any path or name.
TEST(BookingRegister, ARegisterWithoutContentsGainsTheColumnAndItsRowsStillCount) {
  test::TempFolder tmp;
  std::filesystem::create_directories(tmp / "Data");
  const std::string path = (tmp / "订单A.wst").string(), other = (tmp / "订单A_改.wst").string();
  ASSERT_NO_FATAL_FAILURE(EarlierDatabase(tmp.path(), true, path));
  FakeServices services;
  TApplication app;
  app.services = &services;
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "first open" : "opened again");
    TUse_Module m(app);
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    EXPECT_TRUE(services.Messages().empty()) << services.LastMessage();
    bool exists = false;
    std::vector<std::string> missing;
    ASSERT_TRUE(MissingColumns(m.ADOConnection, BookingDef(), exists, missing));
    EXPECT_TRUE(missing.empty());
    TBookingRegister reg(m.ADOConnection);
    std::vector<TKindBooking> kinds;
    ASSERT_TRUE(reg.StockBookings("sha256:old", kinds));
    EXPECT_EQ(kinds.size(), 1u);
    struct Case {
      const char* name;
      std::string path, order;
      std::vector<std::string> found;  // the results of the earlier rows found
    };
    const std::vector<std::string> old = {"sha256:old"}, both = {"sha256:old", "sha256:new"},
                                    fresh = {"sha256:new"};
    const Case cases[] = {
        {"the old row's path and order", path, "订单A", open == 0 ? old : both},
        {"another path", other, "订单A", open == 0 ? std::vector<std::string>{} : fresh},
        {"another order name", path, "订单B", open == 0 ? std::vector<std::string>{} : fresh},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<TEarlierBooking> rows;
      ASSERT_TRUE(reg.OtherResultsOfContent("sha256:content", c.path, c.order, "sha256:this", 1, rows));
      std::vector<std::string> found;
      for (const TEarlierBooking& b : rows) found.push_back(b.Result);
      EXPECT_EQ(found, c.found);
    }
    if (open == 0)
      ASSERT_TRUE(reg.AddStockBooking("sha256:new", "订单A", path, {{"k", 3, 3}}, 46001, "sha256:content"));
  }
}

// Two programs started at the same moment on one shared database of an
// earlier version (before the register, or a register without contents):
// each checks the tables before the other adds what is missing. Both open
// without a word, the table gains what it lacks once, every row kept.
TEST(BookingRegister, TwoProgramsStartingAtOnceOnAnEarlierDatabaseBothOpenIt) {
  struct Case {
    const char* name;
    bool withRegister;  // a register without contents, else none at all
  };
  for (const Case& c : {Case{"a database made before the register", false},
                        Case{"a register without contents", true}}) {
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      test::TempFolder tmp;
      std::filesystem::create_directories(tmp / "Data");
      ASSERT_NO_FATAL_FAILURE(EarlierDatabase(tmp.path(), c.withRegister, "a.wst"));
      FakeServices services[2];
      TApplication apps[2];
      std::unique_ptr<TUse_Module> modules[2];
      for (int i = 0; i < 2; ++i) {
        apps[i].services = &services[i];
        modules[i] = std::make_unique<TUse_Module>(apps[i]);
      }
      std::atomic<int> ready{0};
      bool opened[2] = {false, false};
      auto start = [&](int i) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        opened[i] = modules[i]->DataModuleCreate(tmp.path());
      };
      std::thread other(start, 1);
      start(0);
      other.join();
      for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(opened[i]) << "program " << i + 1 << ": " << services[i].LastMessage();
        EXPECT_TRUE(services[i].Messages().empty()) << "program " << i + 1 << ": " << services[i].LastMessage();
      }
      TBookingRegister reg(modules[0]->ADOConnection);
      std::vector<TKindBooking> kinds;
      ASSERT_TRUE(reg.StockBookings("sha256:old", kinds));
      EXPECT_EQ(kinds.size(), c.withRegister ? 1u : 0u);
      bool exists = false;
      std::vector<std::string> missing;
      ASSERT_TRUE(MissingColumns(modules[0]->ADOConnection, BookingDef(), exists, missing));
      EXPECT_TRUE(exists);
      EXPECT_TRUE(missing.empty());
    }
  }
}

// The same database on a folder that may only be read (as a user without
// special rights): it opens as it did before the register, says it is read
// only, and holds no booking; nothing is added to it.
TEST(BookingRegister, ADatabaseMadeBeforeTheRegisterOpensReadOnlyWithoutIt) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  fs::create_directories(tmp / "Data");
  const fs::path file = TUse_Module::DatabaseFile(tmp.path());
  {
    TDatabase db;
    ASSERT_TRUE(db.Open(file, true));
    for (const TTableDef* def : AllTableDefs()) ASSERT_TRUE(db.Exec(CreateTableSql(*def))) << def->Name;
  }
  const auto before = fs::file_size(file);
  const std::vector<fs::path> paths = {file, tmp / "Data", tmp.path()};
  for (const fs::path& p : paths) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(p, fs::perms::others_read | (p == file ? fs::perms::none : fs::perms::others_exec),
                    fs::perm_options::add);
  }
  // Root writes wherever it likes: the check runs as nobody.
  const bool dropped = ::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  if (::geteuid() == 0) {
    for (const fs::path& p : paths) fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "cannot act as a user without special rights";
  }
  {
    FakeServices services;
    TApplication app;
    app.services = &services;
    TUse_Module m(app);
    const bool opened = m.DataModuleCreate(tmp.path());
    std::vector<TKindBooking> got;
    bool exists = true, bookingsRead = false;
    std::vector<std::string> missing;
    if (opened) {
      TBookingRegister reg(m.ADOConnection);
      bookingsRead = reg.StockBookings("sha256:a", got);
      MissingColumns(m.ADOConnection, BookingDef(), exists, missing);
    }
    if (dropped) {
      (void)::seteuid(0);
      (void)::setegid(0);
    }
    for (const fs::path& p : paths) fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(opened) << services.LastMessage();
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.LastMessage().rfind("数据库文件是只读的", 0), 0u) << services.LastMessage();
    EXPECT_TRUE(m.ADOConnection.ReadOnly());
    EXPECT_TRUE(bookingsRead);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(exists);
  }
  EXPECT_EQ(fs::file_size(file), before);
}

}  // namespace
}  // namespace vetrix
