/*
 * Runs the merge and clear-selection commands of the worker against both store tables, warehouse
 * and remainders, through one parameterised fixture. Each StoreCase gives a table as a pointer to
 * a TUse_Module member, the two TOperater commands as member-function pointers, and the question
 * that the merge asks. Rows are added with Add, a command is run, and Rows renders the table
 * sorted by No, so the expected strings show merged quantities, area, money and emptied rows.
 * FakeServices records the questions and gives the answers queued in questionAnswers. A last plain
 * test checks that a new work sheet unselects both stores.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/Database.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// One store table and its two maintenance commands.
struct StoreCase {
  const char* name;
  // Pointers to members let one test body reach either table and call either command; T() and
  // Merge() apply them to the fixture's m and o.
  TDataSet TUse_Module::*table;
  void (TOperater::*merge)();
  void (TOperater::*clear)();
  const char* question;
};
// gtest uses this PrintTo to show a parameter, so failures name the store instead of dumping raw
// bytes.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const StoreCase kStores[] = {
    {"WareHouse", &TUse_Module::ADOWareHouseTable, &TOperater::MergeWareHouseRows,
     &TOperater::ClearWareHouseSelection, "仓库相同数据进行合并,继续进行？"},
    {"StayMaterial", &TUse_Module::ADORemainTable, &TOperater::MergeRemainRows,
     &TOperater::ClearRemainSelection, "余料相同数据进行合并,继续进行？"},
};

// A sheet row: type, thickness, length, width, quantity, trims TX1 TY1 TX2 TY2, price, position.
struct Sheet {
  std::string type;
  double thick, length, width;
  std::int64_t count;
  double tx1, ty1, tx2, ty2, price;
  std::string position;
  // Defaults to empty so the eleven-value initialisers leave it out; Add writes Factory only when
  // it is set.
  std::string factory = {};
};

class StoreMaintenanceTest : public ::testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    o.MakeStockNodePool();
  }
  TDataSet& T() { return m.*(GetParam().table); }
  // Each field goes in through SetValue between Edit and Post; because an ASSERT in a void helper
  // returns only from the helper, a failure here leaves the test running with a partial row.
  void Add(const Fields& fields) {
    TDataSet& t = T();
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  void Add(const Sheet& s, bool selected = false) {
    Add({{"Type", s.type}, {"ThickNess", s.thick}, {"Length", s.length}, {"Width", s.width},
         {"Quantity", s.count}, {"TX1", s.tx1}, {"TY1", s.ty1}, {"TX2", s.tx2}, {"TY2", s.ty2},
         {"Price", s.price}, {"Position", s.position}, {"Selected", selected}});
    // Factory is written in a second edit after the row has been posted.
    if (!s.factory.empty()) {
      ASSERT_TRUE(T().Edit());
      ASSERT_TRUE(T().SetString("Factory", s.factory));
      ASSERT_TRUE(T().Post()) << T().LastError();
    }
  }
  void Merge() { (o.*(GetParam().merge))(); }
  // "No:type/thick LxWxQ tx1,ty1,tx2,ty2 price position area money" per row in number order.
  std::string Rows() {
    TDataSet& t = T();
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      s += t.AsString("No") + ":" + t.AsString("Type") + "/" + t.AsString("ThickNess") + " " +
           t.AsString("Length") + "x" + t.AsString("Width") + "x" + t.AsString("Quantity") + " " +
           t.AsString("TX1") + "," + t.AsString("TY1") + "," + t.AsString("TX2") + "," + t.AsString("TY2") +
           " " + t.AsString("Price") + " " + t.AsString("Position") + " " + t.AsString("Area") + " " +
           t.AsString("Money") + "\n";
    }
    return s;
  }

  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
};

TEST_P(StoreMaintenanceTest, EqualRowsMergeIntoTheFirstAndTheRestIsEmptied) {
  Add({"浮法", 5, 2440, 1830, 3, 10, 0, 10, 0, 50, "A1"});
  Add({"浮法", 5, 2440, 1830, 4, 10, 0, 10, 0, 60, "B2"});
  Merge();
  // After the merge the current record is the first row.
  EXPECT_EQ(T().RecIndex(), 0);
  // No answer is queued, and the fake's reply still lets the merge go on, as the rows below show.
  ASSERT_EQ(services.records.size(), 1u);  // the question, nothing after
  EXPECT_EQ(services.records[0].title, "相同数据合并");
  EXPECT_EQ(services.records[0].text, GetParam().question);
  // 2.44 x 1.83 x 7 m² at 50; the emptied row keeps its number and shows 0.
  EXPECT_EQ(Rows(),
            "1:浮法/5 2440x1830x7 10,0,10,0 50 A1 31.2564 1562.82\n"
            "2:/ xx ,,,   0 0\n");
  EXPECT_EQ(T().RecordCount(), 2);
}

// Kinds compare type with letter case, thickness, sizes and trims; a row turned through 90
// degrees, with its trims swapped to match, is the same kind.
TEST_P(StoreMaintenanceTest, KindsFollowTypeThicknessSizesAndTrimsAlsoTurned) {
  Add({"Low-E", 6, 2440, 1830, 1, 10, 5, 20, 0, 80, "P"});
  Add({"low-e", 6, 2440, 1830, 1, 10, 5, 20, 0, 80, "P"});  // letter case: another kind
  Add({"Low-E", 6, 1830, 2440, 2, 5, 10, 0, 20, 80, "Q"});  // the first one turned
  Add({"Low-E", 8, 2440, 1830, 1, 10, 5, 20, 0, 80, "R"});  // another thickness
  Add({"Low-E", 6, 2440, 1830, 1, 10, 5, 0, 20, 80, "S"});  // other trims
  Merge();
  // P and Q merge into row 1 with quantity 1 + 2 = 3, area 4.4652 × 3 = 13.3956 and money × 80 =
  // 1071.648; the survivors move up in order and the freed last row is emptied.
  EXPECT_EQ(Rows(),
            "1:Low-E/6 2440x1830x3 10,5,20,0 80 P 13.3956 1071.648\n"
            "2:low-e/6 2440x1830x1 10,5,20,0 80 P 4.4652 357.216\n"
            "3:Low-E/8 2440x1830x1 10,5,20,0 80 R 4.4652 357.216\n"
            "4:Low-E/6 2440x1830x1 10,5,0,20 80 S 4.4652 357.216\n"
            "5:/ xx ,,,   0 0\n");
}

// A maker's sheets are booked against that maker's rows, so a merge that
// folded them into another maker's row would leave one store count too high
// and the other too low.
TEST_P(StoreMaintenanceTest, RowsOfTwoMakersStayApart) {
  struct Row {
    const char* factory;
    double length, width;
    std::int64_t count;
  };
  const Row rows[] = {{"甲", 2440, 1830, 1},  {"乙", 2440, 1830, 10}, {"甲", 2440, 1830, 2},
                      {"乙", 1830, 2440, 3},  // 乙's first row turned
                      {"", 2440, 1830, 4},    {"", 2440, 1830, 5}};
  for (const Row& r : rows) Add({"浮法", 5, r.length, r.width, r.count, 0, 0, 0, 0, 50, "", r.factory});
  Merge();
  T().SetSort("No");
  std::string got;
  for (T().First(); !T().Eof(); T().Next())
    got += T().AsString("Factory") + ":" + T().AsString("Length") + "x" + T().AsString("Width") + "x" +
           T().AsString("Quantity") + "\n";
  // 甲 gives 1 + 2 = 3, 乙 gives 10 + 3 with its turned row, and the rows with no maker give 4 + 5 =
  // 9; the three emptied rows come last.
  EXPECT_EQ(got,
            "甲:2440x1830x3\n"
            "乙:2440x1830x13\n"
            ":2440x1830x9\n"
            ":xx\n:xx\n:xx\n");
}

TEST_P(StoreMaintenanceTest, IncompleteRowsDropOutAndOddValuesComeBackSound) {
  Add({"白玻", 5, 2000, 1000, 2, 0, 0, 0, 0, 30, "A"});
  Add({{"Type", std::string("白玻")}, {"Length", 3000.0}, {"Width", 2000.0}});  // no quantity
  Add({"白玻", 5, 2000, 1000, 3, 0, 0, 0, 0, 40, "B"});
  Add({"灰玻", 0, 1000, 500, 2, -5, 0, 0, 0, 0, "C"});  // no thickness, negative trim, no price
  Merge();
  // The blank row is overwritten by the next survivor; a price of 0 stays 0.
  EXPECT_EQ(Rows(),
            "1:白玻/5 2000x1000x5 0,0,0,0 30 A 10 300\n"
            "2:灰玻/ 1000x500x2 ,0,0,0 0 C 1 0\n"
            "3:/ xx ,,,   0 0\n"
            "4:/ xx ,,,   0 0\n");
}

TEST_P(StoreMaintenanceTest, CancelOrAnEmptyTableChangesNothing) {
  EXPECT_EQ(Rows(), "");
  // With no rows the question is still asked, as the one record shows.
  Merge();  // empty table: the question, then nothing
  EXPECT_EQ(Rows(), "");
  EXPECT_EQ(services.records.size(), 1u);
  Add({"浮法", 5, 2440, 1830, 3, 0, 0, 0, 0, 50, "A"});
  Add({"浮法", 5, 2440, 1830, 4, 0, 0, 0, 0, 50, "B"});
  const std::string before = Rows();
  // The queued false cancels the merge; the question is the second record, and the rows stay as
  // they were.
  services.questionAnswers.push_back(false);
  Merge();
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(services.records.size(), 2u);
}

TEST_P(StoreMaintenanceTest, ClearSelectionUnselectsEveryRowAndEndsOnTheFirst) {
  {
    // The 500 inserts run in one transaction that is committed before either command runs; every
    // third row, from the first, is left unselected.
    TTransaction tx(m.ADOConnection);
    for (int i = 0; i < 500; ++i) Add({"浮法", 5, 1000.0 + i, 500, 1, 0, 0, 0, 0, 1, ""}, i % 3 != 0);
    tx.Commit();
  }
  T().Last();
  (o.*(GetParam().clear))();
  int selected = 0;
  for (T().First(); !T().Eof(); T().Next()) selected += T().AsBoolean("Selected");
  EXPECT_EQ(selected, 0);
  T().First();
  (o.*(GetParam().clear))();
  // Clearing from the first row leaves the cursor there and deletes no row.
  EXPECT_EQ(T().RecIndex(), 0);
  EXPECT_EQ(T().RecordCount(), 500);
}

// The store's name becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Stores, StoreMaintenanceTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreMaintenance, ANewWorkSheetLeavesNoStoreRowSelected) {
  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  app.services = &services;
  app.workFolder = tmp.path();
  TUse_Module m{app};
  ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
  TOperater o{app, m};
  o.MakeStockNodePool();
  for (TDataSet* t : {&m.ADOWareHouseTable, &m.ADORemainTable}) {
    t->Last();
    ASSERT_TRUE(t->Append());
    ASSERT_TRUE(t->Edit());
    ASSERT_TRUE(t->SetFloat("Length", 2000)) << t->LastError();
    ASSERT_TRUE(t->SetBoolean("Selected", true));
    ASSERT_TRUE(t->Post());
  }
  // NewWorkSheet clears Selected in both stores, and the rows themselves stay, as the Length of
  // 2000 shows.
  o.NewWorkSheet();
  for (TDataSet* t : {&m.ADOWareHouseTable, &m.ADORemainTable}) {
    t->First();
    EXPECT_FALSE(t->AsBoolean("Selected")) << t->Def().Name;
    EXPECT_EQ(t->AsString("Length"), "2000");
  }
}

}  // namespace
}  // namespace vetrix
