// Booking a result against the stores: the sheets of the solution on show come
// off the matching stock and remainder rows, what cannot be covered is
// reported, a booked work sheet asks before it is booked again, and the
// offcuts go to the remainder store as rows of their own stock kind.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <tuple>

#include "optimiser/Big_Peice.h"
#include "orderdata/BookingRegister.h"
#include "orderdata/Tables.h"
#include "orderdata/Use_Module.h"
#include "platform/Database.h"
#include "results/ResultRun.h"
#include "results/Stock_Deduction.h"

namespace vetrix {
namespace {

using testresult::ResultRun;
using Fields = std::vector<std::pair<const char*, TFieldValue>>;

void AddRow(TDataSet& t, const Fields& fields) {
  t.Last();
  ASSERT_TRUE(t.Append());
  if (t.State() == TDataSetState::Browse) {
    ASSERT_TRUE(t.Edit());
  }
  for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
  ASSERT_TRUE(t.Post()) << t.LastError();
}

// A store row of a sheet kind: type, factory, thickness, length, width, trims, count, price.
Fields Sheet(const char* type, const char* factory, double thick, double length, double width, double tx1,
             double ty1, double tx2, double ty2, int quantity, double price = 100) {
  return {{"Type", std::string(type)}, {"Factory", std::string(factory)}, {"ThickNess", thick},
          {"Length", length},          {"Width", width},                  {"TX1", tx1},
          {"TY1", ty1},                {"TX2", tx2},                      {"TY2", ty2},
          {"Quantity", std::int64_t{quantity}}, {"Price", price}};
}

TStock_Deduction& booking(ResultRun& r) { return *r.control->StockBooking; }

// Five pieces of 400 x 90 for the run, each its own order line.
void AddFivePieces(ResultRun& r) {
  for (int no = 1; no <= 5; ++no) {
    TpeiceNode* n = NewPeiceNode();
    n->No = no;
    n->LayoutLength = n->Length = 400;
    n->LayoutWidth = n->Width = 90;
    n->LayoutArea = n->NetArea = 400 * 90;
    n->Quantity = 1;
    JoinPeiceLists(r.pieces, n);
  }
}

// A row of `count` sheets of 500 x 100 F of 6 mm from `maker` at `price` for
// the run's stock.
void AddStockRow(ResultRun& r, const char* maker, double price, int count) {
  TBigPeiceRecordNode* n = NewStockNode(r.app.Run.StockNodePool);
  ClearStockNode(n);
  n->SheetLength = n->UsableLength = 500;
  n->SheetWidth = n->UsableWidth = 100;
  n->Area = n->UsableArea = 500 * 100;
  n->Quantity = count;
  n->Price = price;
  n->Type = "F";
  n->Factory = maker;
  n->ThickNess = 6;
  JoinStockLists(r.stocks, n);
}

// Quantity of every row in number order ("-" for an empty one).
std::vector<std::string> Quantities(TDataSet& t) {
  auto c = t.Clone();
  c->SetSort("No");
  std::vector<std::string> q;
  for (c->First(); !c->Eof(); c->Next()) q.push_back(c->IsNull("Quantity") ? "-" : c->AsString("Quantity"));
  return q;
}

// A database that refuses the writes of a booking, and the words it is told
// in: one that may only be read, and one whose `table` takes no new row (the
// rows written before it went through).
struct Refusal {
  std::string name, refuse, error;
};
std::vector<Refusal> Refusals(const char* table) {
  return {{"read only", "PRAGMA query_only = 1", "数据库文件是只读的（错误码 8）"},
          {std::string("no new row in ") + table,
           std::string("CREATE TEMP TRIGGER refuse AFTER INSERT ON main.\"") + table +
               "\" BEGIN SELECT RAISE(ABORT, 'no'); END",
           "数据不符合数据库表的规定（错误码 1811）"}};
}

class StockDeductionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r.app.Language.LoadLines({"*770*TDataInput.AllText*全部*全部*All*"});
    r.app.Use_Module = std::make_unique<TUse_Module>(r.app);
    ASSERT_TRUE(r.app.Use_Module->DataModuleCreate(r.folder.path()));
    m = r.app.Use_Module.get();
  }
  // 25 pieces of 100 x 100 on sheets of 520 x 110 trimmed by 10 and 5: five
  // sheets of one kind, by maker 甲, thickness 6.
  void FiveSheets(bool fromRemainder = false) {
    r.Order({{100, 100, 25}}, {}, {{520, 110, 100, 10, 5, 10, 5, "F", 80, 6}});
    for (TBigPeiceRecordNode* s = r.stocks; s; s = s->Next) {
      s->Factory = "甲";
      s->FromRemainder = fromRemainder;
    }
    Restock();
    r.FillSolution();
    r.control->ShowResults(r.solutions);
    ASSERT_EQ(r.control->SheetCount, 5);
    ASSERT_EQ(r.control->RunStock->Used, 5);
  }
  // 24 pieces of 400 x 300 and 2 of 700 x 500 on sheets of 1000 x 700 of one
  // kind, offcuts from 150 x 90 up stored.
  void OneKindWithOffcuts() {
    r.Order({{400, 300, 24}, {700, 500, 2}}, {}, {{1000, 700, 100, 0, 0, 0, 0, "F", 80, 6}});
    r.FillSolution();
    r.control->ShowResults(r.solutions);
    r.control->StoreRemainMinLength = 150;
    r.control->StoreRemainMinWidth = 90;
  }
  // The run's stock table again from the list, after a test gave the kinds their maker or store.
  void Restock() {
    FillStockTable(r.app.Run, r.stocks);
    ResetStockAvailability(r.app.Run);
  }
  TStock_Deduction& booking() { return *r.control->StockBooking; }

  ResultRun r;
  TUse_Module* m = nullptr;
};

TEST_F(StockDeductionTest, UseCountFiveTakesThreeThenTwoOfFourAndMatchesTurnedRows) {
  TDataSet& w = m->ADOWareHouseTable;
  AddRow(w, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 3));      // as it lies
  AddRow(w, Sheet("F", "甲", 6, 110, 520, 10, 5, 10, 5, 9));      // turned, trims not exchanged: no match
  AddRow(w, Sheet("F", "甲", 6, 110, 520, 5, 10, 5, 10, 4));      // stored turned with its trims
  AddRow(w, Sheet("G", "甲", 6, 520, 110, 10, 5, 10, 5, 7));      // other type
  AddRow(w, Sheet("F", "乙", 6, 520, 110, 10, 5, 10, 5, 7));      // other maker
  AddRow(w, Sheet("F", "甲", 5, 520, 110, 10, 5, 10, 5, 7));      // other thickness
  AddRow(w, Sheet("F", "甲", 6, 0, 110, 10, 5, 10, 5, 7));        // no length: never matched
  AddRow(w, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 8));      // not needed any more
  TDataSet& s = m->ADORemainTable;
  AddRow(s, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 6));
  // The operator's filter of the stock tab does not hide rows from the deduction.
  ASSERT_TRUE(w.SetFilter({{"Type", std::string("G")}}));
  w.SetFiltered(true);
  FiveSheets();

  EXPECT_TRUE(booking().DeductCommand());
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"0", "9", "2", "7", "7", "7", "7", "8"}));
  EXPECT_EQ(Quantities(s), (std::vector<std::string>{"6"}));  // kinds from the stock store only
  EXPECT_TRUE(booking().Shortfalls.empty());
  EXPECT_TRUE(r.services.Messages().empty());
  // The totals of a changed row follow its count; a row at 0 has none.
  auto c = w.Clone();
  c->SetSort("No");
  c->First();
  EXPECT_TRUE(c->IsNull("Area"));
  EXPECT_TRUE(c->IsNull("Money"));
  c->Next();
  c->Next();
  EXPECT_DOUBLE_EQ(c->AsFloat("Area"), 110 * 520 * 2 / 1e6);
  EXPECT_DOUBLE_EQ(c->AsFloat("Money"), 110 * 520 * 2 / 1e6 * 100);
}

TEST_F(StockDeductionTest, SheetsTheStoreCannotCoverAreReported) {
  TDataSet& s = m->ADORemainTable;
  AddRow(s, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 2));
  AddRow(m->ADOWareHouseTable, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 50));
  FiveSheets(/*fromRemainder=*/true);
  EXPECT_TRUE(booking().DeductCommand());
  EXPECT_EQ(Quantities(s), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Quantities(m->ADOWareHouseTable), (std::vector<std::string>{"50"}));  // remainder kinds only
  ASSERT_EQ(booking().Shortfalls.size(), 1u);
  EXPECT_TRUE(booking().Shortfalls[0].FromRemainder);
  EXPECT_EQ(booking().Shortfalls[0].Missing, 3);
  ASSERT_EQ(r.services.Messages().size(), 1u);
  EXPECT_EQ(r.services.Messages()[0].title, "方案采用材料库减数");
  EXPECT_EQ(r.services.Messages()[0].text, "以下材料库存数量不够,未能全部减数：\n余料仓库 F 甲 6mm 520x110: 3");
}

// A short kind is named with its trims where the store holds another lot of
// its glass and size with other trims, so the operator can tell which lot is
// short; without such a lot the line stays as it always read.
struct OtherLotCase {
  const char* name;
  Fields otherRow;  // beside a row of 2 sheets of the kind booked
  const char* lotNamed;  // what follows the glass and size in the line
};
class ShortKindNameTest : public StockDeductionTest, public ::testing::WithParamInterface<OtherLotCase> {};

TEST_P(ShortKindNameTest, NamesTheTrimsOnlyWhereAnotherLotOfTheGlassAndSizeHasOtherTrims) {
  TDataSet& w = m->ADOWareHouseTable;
  AddRow(w, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 2));
  AddRow(w, GetParam().otherRow);
  FiveSheets();
  EXPECT_TRUE(booking().DeductCommand());
  ASSERT_EQ(r.services.Messages().size(), 1u);
  EXPECT_EQ(r.services.Messages()[0].text,
            std::string("以下材料库存数量不够,未能全部减数：\n材料仓库 F 甲 6mm 520x110") + GetParam().lotNamed + ": 3");
}

const char* const kTrimsNamed = "(修边X1 10 修边Y1 5 修边X2 10 修边Y2 5)";
INSTANTIATE_TEST_SUITE_P(
    StockDeduction, ShortKindNameTest,
    ::testing::Values(OtherLotCase{"OtherTrims", Sheet("F", "甲", 6, 520, 110, 0, 0, 0, 0, 0), kTrimsNamed},
                      OtherLotCase{"OtherTrimsStoredTurned", Sheet("F", "甲", 6, 110, 520, 0, 0, 0, 0, 0), kTrimsNamed},
                      OtherLotCase{"OtherMaker", Sheet("F", "乙", 6, 520, 110, 0, 0, 0, 0, 0), ""},
                      OtherLotCase{"OtherThickness", Sheet("F", "甲", 8, 520, 110, 0, 0, 0, 0, 0), ""},
                      OtherLotCase{"OtherSize", Sheet("F", "甲", 6, 520, 120, 0, 0, 0, 0, 0), ""}),
    [](const ::testing::TestParamInfo<OtherLotCase>& info) { return std::string(info.param.name); });

TEST_F(StockDeductionTest, ABookedWorkSheetIsBookedAgainOnlyWhenTheOperatorConfirms) {
  TDataSet& w = m->ADOWareHouseTable;
  AddRow(w, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 20));
  AddRow(m->ADOManagerTable, {{"FullName", r.workSheet}, {"M_Dec", false}, {"Order", std::string("订单A")}});
  FiveSheets();
  TStock_Deduction& b = booking();

  // Cancel on the first question: nothing happens.
  r.services.questionAnswers = {false};
  EXPECT_FALSE(b.DeductCommand());
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"20"}));
  EXPECT_FALSE(b.AlreadyDeducted(r.workSheet));

  r.services.Clear();
  EXPECT_TRUE(b.DeductCommand());
  EXPECT_EQ(r.services.records.size(), 1u);  // one question
  EXPECT_EQ(r.services.records[0].text, "从材料库中减去此方案使用的材料数量,继续进行？");
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"15"}));
  EXPECT_TRUE(b.AlreadyDeducted(r.workSheet));
  EXPECT_EQ(m->ADOManagerTable.RecordCount(), 1);

  // Again: a second question; Cancel keeps the store.
  r.services.Clear();
  r.services.questionAnswers = {true, false};
  EXPECT_FALSE(b.DeductCommand());
  ASSERT_EQ(r.services.records.size(), 2u);
  EXPECT_EQ(r.services.records[1].text, "此工作单的优化结果已经从材料库中减过数,再减一次？");
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"15"}));

  // Confirmed: booked once more.
  r.services.questionAnswers = {true, true};
  EXPECT_TRUE(b.DeductCommand());
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"10"}));

  // The mark is kept in the database file.
  TDatabase db;
  ASSERT_TRUE(db.Open(m->FileName(), false));
  std::vector<std::vector<TSqlValue>> rows;
  ASSERT_TRUE(db.Query("SELECT \"M_Dec\" FROM \"Manager\" WHERE \"FullName\" = ?", {r.workSheet}, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(rows[0][0]), 1);
}

// A database that refuses a write of the booking (one that may only be read;
// a register row it will not take after the store rows went through): the
// operator is told once, and neither store nor the register changes.
TEST_F(StockDeductionTest, ABookingTheDatabaseRefusesIsToldOnceAndChangesNothing) {
  const std::vector<Refusal> cases = Refusals("Manager");
  TDataSet& w = m->ADOWareHouseTable;
  for (int i = 0; i < 4; ++i) AddRow(w, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 2));
  FiveSheets();
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m->ADOConnection.Exec(c.refuse)) << m->ADOConnection.LastError();
    r.services.Clear();
    EXPECT_FALSE(booking().DeductCommand());
    ASSERT_EQ(r.services.Messages().size(), 1u);
    EXPECT_EQ(r.services.LastMessage(), std::string(kDeductNotStoredText) + c.error);
    EXPECT_EQ(Quantities(w), (std::vector<std::string>{"2", "2", "2", "2"}));
    EXPECT_EQ(m->ADOManagerTable.RecordCount(), 0);
    TDatabase db;
    ASSERT_TRUE(db.Open(m->FileName(), false));
    std::vector<std::vector<TSqlValue>> rows;
    ASSERT_TRUE(db.Query("SELECT sum(\"Quantity\"), (SELECT count(*) FROM \"Manager\") FROM \"WareHouse\"", {},
                         rows));
    EXPECT_EQ(rows.at(0), (std::vector<TSqlValue>{std::int64_t{8}, std::int64_t{0}}));
    ASSERT_TRUE(m->ADOConnection.Exec("PRAGMA query_only = 0"));
    ASSERT_TRUE(m->ADOConnection.Exec("DROP TRIGGER IF EXISTS temp.refuse"));
  }
  // Once the database takes writes again, the booking goes through.
  r.services.Clear();
  EXPECT_TRUE(booking().DeductCommand());
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"0", "0", "1", "2"}));
  EXPECT_TRUE(r.services.Messages().empty());
}

TEST_F(StockDeductionTest, AWorkSheetWithoutRegisterRowGetsOneMarkedDeducted) {
  AddRow(m->ADOWareHouseTable, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 2));
  FiveSheets();
  EXPECT_TRUE(booking().DeductCommand());
  ASSERT_EQ(m->ADOManagerTable.RecordCount(), 1);
  auto c = m->ADOManagerTable.Clone();
  c->First();
  EXPECT_EQ(c->AsString("FullName"), r.workSheet);
  EXPECT_EQ(c->AsString("FileName"), "订单A");
  EXPECT_TRUE(c->AsBoolean("M_Dec"));
  ASSERT_EQ(booking().Shortfalls.size(), 1u);  // two of five booked
  EXPECT_EQ(booking().Shortfalls[0].Missing, 3);
}

// Whether the register row was marked deducted, read from the database file.
std::vector<std::int64_t> MarksInFile(const TUse_Module& m) {
  TDatabase db;
  EXPECT_TRUE(db.Open(m.FileName(), false));
  std::vector<std::vector<TSqlValue>> rows;
  EXPECT_TRUE(db.Query("SELECT coalesce(\"M_Dec\", 0) FROM \"Manager\"", {}, rows));
  std::vector<std::int64_t> marks;
  for (const auto& row : rows) marks.push_back(std::get<std::int64_t>(row.at(0)));
  return marks;
}

// A booking that takes nothing off the store leaves the work sheet unmarked,
// so that the next booking is not met by "booked before"; the sheets it could
// not book are named with the reason: a store that holds no sheet at all, a
// store whose rows differ from the used sheet (here by maker, or by trims), or
// matching rows that hold too few. Five sheets of F 甲 6 mm 520x110 are used.
TEST_F(StockDeductionTest, ABookingThatChangesNoRowLeavesTheWorkSheetUnmarkedAndSaysWhy) {
  const std::string line = "\n材料仓库 F 甲 6mm 520x110: ";
  struct Case {
    const char* name;
    std::vector<Fields> rows;
    bool closed;  // the store table was never opened
    std::vector<std::string> left;
    std::string message;
    std::vector<std::int64_t> marks;
  };
  const Case cases[] = {
      {"other maker only",
       {Sheet("F", "乙", 6, 520, 110, 10, 5, 10, 5, 100), Sheet("F", "丙", 6, 520, 110, 10, 5, 10, 5, 60),
        Sheet("F", "乙", 6, 110, 520, 5, 10, 5, 10, 40)},
       false,
       {"100", "60", "40"},
       std::string(kDeductNoRowText) + line + "5\n" + kDeductNothingText,
       {0}},
      {"other trims only",
       {Sheet("F", "甲", 6, 520, 110, 0, 0, 0, 0, 100)},
       false,
       {"100"},
       std::string(kDeductNoRowText) + line + "5\n" + kDeductNothingText,
       {0}},
      {"empty store, never opened", {}, true, {}, std::string(kDeductEmptyStoreText) + line + "5\n" + kDeductNothingText,
       {0}},
      {"matching row holds none",
       {Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 0), Sheet("F", "乙", 6, 520, 110, 10, 5, 10, 5, 9)},
       false,
       {"0", "9"},
       std::string(kDeductShortText) + line + "5\n" + kDeductNothingText,
       {0}},
      {"matching row holds two",
       {Sheet("F", "乙", 6, 520, 110, 10, 5, 10, 5, 9), Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 2)},
       false,
       {"9", "0"},
       std::string(kDeductShortText) + line + "3",
       {1}},
  };
  FiveSheets();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDataSet& w = m->ADOWareHouseTable;
    ASSERT_TRUE(m->ADOConnection.Exec("DELETE FROM \"WareHouse\""));
    ASSERT_TRUE(m->ADOConnection.Exec("DELETE FROM \"Manager\""));
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(m->ADOManagerTable.Open());
    for (const Fields& f : c.rows) AddRow(w, f);
    // The register knows the work sheet, not yet deducted.
    AddRow(m->ADOManagerTable, {{"FullName", r.workSheet}, {"M_Dec", false}});
    if (c.closed) w.Close();
    r.services.Clear();
    EXPECT_TRUE(booking().DeductCommand());
    EXPECT_EQ(Quantities(w), c.left);
    ASSERT_EQ(r.services.Messages().size(), 1u);
    EXPECT_EQ(r.services.LastMessage(), c.message);
    EXPECT_EQ(booking().AlreadyDeducted(r.workSheet), c.marks == std::vector<std::int64_t>{1});
    EXPECT_EQ(MarksInFile(*m), c.marks);
    // Booked again: the "booked before" question comes only after a booking
    // that changed the store (here one that took 2 of 5: it offers the 3
    // still missing).
    r.services.Clear();
    r.services.questionAnswers = {true, false};
    r.services.yesNoCancelAnswers = {-1};
    booking().DeductCommand();
    std::vector<std::string> bookedBefore;
    for (const auto& rec : r.services.records)
      if (rec.text.rfind("此工作单的优化结果已经从材料库中减过数", 0) == 0) bookedBefore.push_back(rec.text);
    EXPECT_EQ(bookedBefore, c.marks == std::vector<std::int64_t>{1} ? std::vector<std::string>{DeductMissingQuestion(3)}
                                                                   : std::vector<std::string>{});
    r.services.questionAnswers.clear();
    r.services.yesNoCancelAnswers.clear();
  }
}

TEST_F(StockDeductionTest, ABookingWithoutTheDatabaseSaysSo) {
  FiveSheets();
  r.app.Use_Module.reset();
  EXPECT_FALSE(booking().DeductCommand());
  EXPECT_EQ(r.services.LastMessage(), kDeductNoDatabaseText);
}

// The sheets each stock-store row holds in the database file, in number order.
std::vector<std::int64_t> StockInFile(const TUse_Module& m) {
  TDatabase db;
  EXPECT_TRUE(db.Open(m.FileName(), false));
  std::vector<std::vector<TSqlValue>> rows;
  EXPECT_TRUE(db.Query("SELECT coalesce(\"Quantity\", 0) FROM \"WareHouse\" ORDER BY \"No\"", {}, rows));
  std::vector<std::int64_t> q;
  for (const auto& row : rows) q.push_back(std::get<std::int64_t>(row.at(0)));
  return q;
}

// The texts the last command asked, in order.
std::vector<std::string> Asked(const FakeServices& s) {
  std::vector<std::string> asked;
  for (const auto& rec : s.records)
    if (rec.kind != "message") asked.push_back(rec.text);
  return asked;
}

// The store held 3 of the 5 sheets: the booking took 3 and named the 2
// missing. Once stock arrived, booking the result again offers the 2 alone;
// all 5 again only when that is declined and the whole is asked for in so
// many words. A row of another maker is never touched.
TEST_F(StockDeductionTest, APartialBookingBookedAgainTakesOnlyWhatIsStillMissing) {
  TDataSet& w = m->ADOWareHouseTable;
  AddRow(w, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 3));
  AddRow(w, Sheet("F", "乙", 6, 520, 110, 10, 5, 10, 5, 9));
  FiveSheets();
  TStock_Deduction& b = booking();
  const std::string kDeductAsked = kDeductQuestion;

  EXPECT_TRUE(b.DeductCommand());
  EXPECT_EQ(StockInFile(*m), (std::vector<std::int64_t>{0, 9}));
  EXPECT_EQ(r.services.LastMessage(), std::string(kDeductShortText) + "\n材料仓库 F 甲 6mm 520x110: 2");

  // Ten sheets arrive on the first row.
  ASSERT_TRUE(w.Locate({{"Factory", std::string("甲")}}));
  ASSERT_TRUE(w.Edit());
  ASSERT_TRUE(w.SetInteger("Quantity", 10));
  ASSERT_TRUE(w.Post()) << w.LastError();

  struct Step {
    const char* name;
    std::vector<int> yesNoCancel;
    std::deque<bool> answers;
    std::vector<std::string> asked;
    bool booked;
    std::vector<std::int64_t> left;
  };
  const std::string missing = DeductMissingQuestion(2), whole = DeductWholeAgainQuestion(5);
  const Step steps[] = {
      {"cancel at the offer", {-1}, {true}, {kDeductAsked, missing}, false, {10, 9}},
      {"no, then cancel at the whole", {0}, {true, false}, {kDeductAsked, missing, whole}, false, {10, 9}},
      {"yes: the 2 missing", {1}, {true}, {kDeductAsked, missing}, true, {8, 9}},
      {"booked whole now, cancel", {}, {true, false}, {kDeductAsked, kDeductAgainQuestion}, false, {8, 9}},
      {"booked whole now, all 5 again", {}, {true, true}, {kDeductAsked, kDeductAgainQuestion}, true, {3, 9}},
      // The whole taken twice is what was asked for: nothing is missing.
      {"and once more, cancel", {}, {true, false}, {kDeductAsked, kDeductAgainQuestion}, false, {3, 9}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    r.services.Clear();
    r.services.yesNoCancelAnswers.assign(st.yesNoCancel.begin(), st.yesNoCancel.end());
    r.services.questionAnswers = st.answers;
    EXPECT_EQ(b.DeductCommand(), st.booked);
    EXPECT_EQ(Asked(r.services), st.asked);
    EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
    EXPECT_EQ(StockInFile(*m), st.left);
    EXPECT_EQ(Quantities(w), (std::vector<std::string>{std::to_string(st.left[0]), "9"}));
  }
  // What the register holds for the result: 10 sheets set out for, 10 taken.
  TBookingRegister reg(m->ADOConnection);
  std::vector<TKindBooking> kinds;
  ASSERT_TRUE(reg.StockBookings(b.ResultIdentity(), kinds));
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(kinds[0].Wanted, 10);
  EXPECT_EQ(kinds[0].Taken, 10);
}

// A booked result is known by what it is, not by the path of its work sheet:
// a copy beside it and one moved to another folder are asked about; another
// order that happens to use the same sheets, booked under the same path, is
// not; a work sheet marked by a booking that left no record of its result is
// asked about by its path, as before.
TEST_F(StockDeductionTest, ABookedResultIsKnownWhereverItIsOpenedFrom) {
  AddRow(m->ADOWareHouseTable, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 20));
  AddRow(m->ADOManagerTable, {{"FullName", (r.folder / "旧单.wst").string()}, {"M_Dec", true}});
  FiveSheets();
  TGraph_Control& c = *r.control;
  EXPECT_TRUE(booking().DeductCommand());
  ASSERT_EQ(StockInFile(*m), (std::vector<std::int64_t>{15}));
  struct Case {
    const char* name;
    std::filesystem::path workSheet;
    const char* order;
    bool asked;
  };
  const Case cases[] = {
      {"a copy beside it", r.folder / "订单A_旧.wst", "订单A", true},
      {"a copy moved to another folder", r.folder / "归档" / "订单A.wst", "订单A", true},
      // Other orders are other pieces (their customer) on the same sheets.
      {"another order of the same sheets under the booked path", r.workSheet, "订单B", false},
      {"a work sheet marked before results were recorded", r.folder / "旧单.wst", "旧单", true},
  };
  std::int64_t left = 15;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.WorkSheetFile = k.workSheet.string();
    c.OrderName = k.order;
    c.OrderPieces->Custmer = k.order == std::string("订单A") ? "" : k.order;
    r.services.Clear();
    r.services.questionAnswers = {true, false};  // cancel a "booked before" question
    EXPECT_EQ(booking().DeductCommand(), !k.asked);
    EXPECT_EQ(Asked(r.services).size(), k.asked ? 2u : 1u);
    if (k.asked) EXPECT_EQ(Asked(r.services).back(), kDeductAgainQuestion);
    if (!k.asked) left -= 5;
    EXPECT_EQ(StockInFile(*m), (std::vector<std::int64_t>{left}));
  }
}

// ---------------------------------------------------------------------------
// Remainders

// Every stored remainder, keyed by type, maker, thickness, length and width.
using RemainderKey = std::tuple<std::string, std::string, double, double, double>;
std::map<RemainderKey, int> StoredRemainders(TDataSet& t) {
  std::map<RemainderKey, int> rows;
  auto c = t.Clone();
  for (c->First(); !c->Eof(); c->Next())
    rows[{c->AsString("Type"), c->AsString("Factory"), c->AsFloat("ThickNess"), c->AsFloat("Length"),
          c->AsFloat("Width")}] += c->AsInteger("Quantity");
  return rows;
}

TEST_F(StockDeductionTest, OffcutsAreStoredPerStockKindWithTheirGroupsCounts) {
  // Two stock kinds of different glass: every remainder takes the type, maker,
  // thickness and price of the sheet it was cut from.
  r.Order({{400, 300, 24}, {700, 500, 2}},
          {}, {{1000, 700, 100, 0, 0, 0, 0, "F", 80, 6}, {800, 800, 100, 0, 0, 0, 0, "G", 120, 8}});
  int k = 0;
  for (TBigPeiceRecordNode* s = r.stocks; s; s = s->Next) s->Factory = k++ == 0 ? "甲" : "乙";
  Restock();
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  TGraph_Control& c = *r.control;
  c.StoreRemainMinLength = 150;
  c.StoreRemainMinWidth = 90;
  c.RemainPosition = "A区";

  // What the sheets leave, worked out group by group.
  std::map<RemainderKey, int> expected;
  TRunState& R = r.app.Run;
  int groups = 0;
  for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next) {
    const TBigpeice& S = *g->Sheet;
    if (!S.Used) continue;
    ++groups;
    const TBigPeiceRecordNode* kind = c.RunStock;
    for (int i = 0; i < S.StockKind; ++i) kind = kind->Next;
    TpeiceNode* offcuts = Bigpeice_OffcutList(R, S);
    for (const TpeiceNode* o = offcuts; o; o = o->Next)
      if (FitsEitherWay(150, 90, o->LayoutLength, o->LayoutWidth))
        expected[{kind->Type, kind->Factory, kind->ThickNess, o->LayoutLength, o->LayoutWidth}] += S.IdenticalSheets;
    FreePeiceNodes(offcuts);
  }
  ASSERT_GE(groups, 2);
  bool repeated = false;  // a group of several identical sheets stores its offcuts that often
  for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next) repeated = repeated || g->Sheet->IdenticalSheets > 1;
  ASSERT_TRUE(repeated);
  ASSERT_FALSE(expected.empty());
  bool kindsDiffer = false;
  for (const auto& [key, n] : expected) kindsDiffer = kindsDiffer || std::get<0>(key) == "G";
  ASSERT_TRUE(kindsDiffer) << "both stock kinds leave offcuts";

  TDataSet& s = m->ADORemainTable;
  booking().StoreRemainders();
  EXPECT_EQ(StoredRemainders(s), expected);
  auto row = s.Clone();
  for (row->First(); !row->Eof(); row->Next()) {
    EXPECT_EQ(row->AsString("Position"), "A区");
    EXPECT_FALSE(row->AsBoolean("Selected"));
    EXPECT_TRUE(row->IsNull("TX1"));
    EXPECT_DOUBLE_EQ(row->AsFloat("Price"), row->AsString("Type") == "F" ? 80 : 120);
    EXPECT_DOUBLE_EQ(row->AsFloat("Money"), row->AsFloat("Area") * row->AsFloat("Price"));
    EXPECT_GT(row->AsInteger("No"), 0);
  }
  // Storing the same solution again doubles the counts, in the same rows.
  const int rows = s.RecordCount();
  booking().StoreRemainders();
  std::map<RemainderKey, int> twice;
  for (const auto& [key, n] : expected) twice[key] = 2 * n;
  EXPECT_EQ(StoredRemainders(s), twice);
  EXPECT_EQ(s.RecordCount(), rows);
  // No pooled node is left behind.
  EXPECT_TRUE(c.CheckPools());
}

// Storing the remainders into a database that refuses a write (one that may
// only be read; a new row refused after the rows already held were counted
// up): the operator is told once, and the store is as it was, in the window
// and in the file. Once the database takes writes again, they are stored.
TEST_F(StockDeductionTest, RemaindersTheDatabaseRefusesAreToldOnceAndChangeNothing) {
  OneKindWithOffcuts();
  TDataSet& s = m->ADORemainTable;
  booking().StoreRemainders();
  ASSERT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
  const std::map<RemainderKey, int> once = StoredRemainders(s);
  ASSERT_GE(once.size(), 2u) << "rows to count up and a row to add";
  // The first kind is taken out of the store: storing again counts the others
  // up and adds it anew.
  ASSERT_TRUE(m->ADOConnection.Exec("DELETE FROM \"StayMaterial\" WHERE \"No\" = 1"));
  ASSERT_TRUE(s.Open());
  const std::map<RemainderKey, int> before = StoredRemainders(s);
  ASSERT_EQ(before.size(), once.size() - 1);
  const std::vector<Refusal> cases = Refusals("StayMaterial");
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m->ADOConnection.Exec(c.refuse)) << m->ADOConnection.LastError();
    r.services.Clear();
    booking().StoreRemainders();
    ASSERT_EQ(r.services.Messages().size(), 1u);
    EXPECT_EQ(r.services.Messages()[0].title, "余料入库");
    EXPECT_EQ(r.services.LastMessage(), std::string("数据无法写入数据库,余料仓库没有改动：") + c.error);
    EXPECT_EQ(StoredRemainders(s), before);
    TDatabase db;
    ASSERT_TRUE(db.Open(m->FileName(), false));
    std::vector<std::vector<TSqlValue>> rows;
    ASSERT_TRUE(db.Query("SELECT count(*), sum(\"Quantity\") FROM \"StayMaterial\"", {}, rows));
    int count = 0;
    for (const auto& [key, n] : before) count += n;
    EXPECT_EQ(rows.at(0), (std::vector<TSqlValue>{std::int64_t(before.size()), std::int64_t{count}}));
    ASSERT_TRUE(m->ADOConnection.Exec("PRAGMA query_only = 0"));
    ASSERT_TRUE(m->ADOConnection.Exec("DROP TRIGGER IF EXISTS temp.refuse"));
  }
  r.services.Clear();
  booking().StoreRemainders();
  EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
  std::map<RemainderKey, int> again = before;
  for (const auto& [key, n] : once) again[key] += n;
  EXPECT_EQ(StoredRemainders(s), again);
}

// The offcuts of a result stored once are stored again only when the
// operator confirms, whatever file the result was opened from; another
// order's offcuts are stored without a question.
TEST_F(StockDeductionTest, OffcutsStoredBeforeAreStoredAgainOnlyWhenConfirmed) {
  r.Order({{400, 300, 24}, {700, 500, 2}}, {}, {{1000, 700, 100, 0, 0, 0, 0, "F", 80, 6}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  TGraph_Control& c = *r.control;
  c.StoreRemainMinLength = 150;
  c.StoreRemainMinWidth = 90;
  TDataSet& s = m->ADORemainTable;
  // The sheets of the remainder store in the database file.
  auto inFile = [this] {
    TDatabase db;
    EXPECT_TRUE(db.Open(m->FileName(), false));
    std::vector<std::vector<TSqlValue>> rows;
    EXPECT_TRUE(db.Query("SELECT coalesce(sum(\"Quantity\"), 0) FROM \"StayMaterial\"", {}, rows));
    return std::get<std::int64_t>(rows.at(0).at(0));
  };
  booking().StoreRemainders();
  EXPECT_TRUE(r.services.records.empty()) << r.services.records[0].text;
  const std::map<RemainderKey, int> once = StoredRemainders(s);
  std::int64_t n = 0;
  for (const auto& [key, q] : once) n += q;
  ASSERT_GT(n, 0);
  EXPECT_EQ(inFile(), n);

  struct Step {
    const char* name;
    std::filesystem::path workSheet;
    const char* order;
    bool confirm;
    bool asked;
    int times;  // the offcuts stored this often since the start
  };
  const Step steps[] = {
      {"again, cancelled", r.workSheet, "订单A", false, true, 1},
      {"from a copy in another folder, cancelled", r.folder / "归档" / "订单A.wst", "订单A", false, true, 1},
      {"from the copy, confirmed", r.folder / "归档" / "订单A.wst", "订单A", true, true, 2},
      // Another order: other pieces (another customer) on the same sheets.
      {"another order of the same sheets", r.workSheet, "订单B", false, false, 3},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    c.WorkSheetFile = st.workSheet.string();
    c.OrderName = st.order;
    c.OrderPieces->Custmer = st.order == std::string("订单A") ? "" : st.order;
    r.services.Clear();
    r.services.questionAnswers = {st.confirm};
    booking().StoreRemainders();
    EXPECT_EQ(Asked(r.services), st.asked ? std::vector<std::string>{kRemaindersAgainQuestion}
                                          : std::vector<std::string>{});
    EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
    std::map<RemainderKey, int> expected;
    for (const auto& [key, q] : once) expected[key] = q * st.times;
    EXPECT_EQ(StoredRemainders(s), expected);
    EXPECT_EQ(inFile(), n * st.times);
  }
}

// Equal sheets of two makers through the run itself: one of 甲 and ten of 乙,
// five used. The run keeps the makers apart, so the booking takes each maker's
// sheets from its own rows without a shortfall, and each used sheet's offcut
// is stored with the maker it came from.
TEST_F(StockDeductionTest, SheetsOfTwoMakersAreBookedAgainstTheirOwnRows) {
  AddFivePieces(r);
  for (const auto& [maker, count] : {std::pair{"甲", 1}, std::pair{"乙", 10}}) AddStockRow(r, maker, 100, count);
  TDataSet& w = m->ADOWareHouseTable;
  AddRow(w, Sheet("F", "甲", 6, 500, 100, 0, 0, 0, 0, 1));
  AddRow(w, Sheet("F", "乙", 6, 500, 100, 0, 0, 0, 0, 10));

  r.Search();
  TGraph_Control& c = *r.control;
  ASSERT_NE(c.Solutions, nullptr);
  ASSERT_EQ(c.SheetCount, 5);

  EXPECT_TRUE(booking().DeductCommand());
  EXPECT_TRUE(booking().Shortfalls.empty());
  EXPECT_TRUE(r.services.Messages().empty());
  const std::vector<std::string> left = Quantities(w);
  ASSERT_EQ(left.size(), 2u);
  const int usedA = 1 - std::stoi(left[0]), usedB = 10 - std::stoi(left[1]);
  EXPECT_GE(usedA, 0);
  EXPECT_EQ(usedA + usedB, 5);

  // Every used sheet leaves the same offcuts, all above a 10 x 5 minimum: each
  // maker gets them as often as its sheets were used.
  c.StoreRemainMinLength = 10;
  c.StoreRemainMinWidth = 5;
  booking().StoreRemainders();
  std::map<std::string, int> perMaker;
  for (const auto& [key, n] : StoredRemainders(m->ADORemainTable)) perMaker[std::get<1>(key)] += n;
  const int perSheet = (perMaker["甲"] + perMaker["乙"]) / 5;
  ASSERT_GT(perSheet, 0);
  EXPECT_EQ(perMaker["甲"], usedA * perSheet);
  EXPECT_EQ(perMaker["乙"], usedB * perSheet);
}

// One glass of one maker held in two lots at two prices, in the store and in
// the order's stock alike. Laid out by the search, the cheaper lot's sheets
// are used first; the summary's table books each row's sheets at its price
// and the booking takes them off the store row of that lot, whichever row
// is listed first in the order and in the store.
TEST(StockDeductionTwinRows, EachLotIsBookedAtItsPriceAgainstItsOwnStoreRow) {
  for (const bool cheapFirst : {true, false}) {
    SCOPED_TRACE(cheapFirst ? "the cheaper lot listed first" : "the cheaper lot listed last");
    ResultRun r;
    r.app.Language.LoadLines({"*770*TDataInput.AllText*全部*全部*All*"});
    r.app.Use_Module = std::make_unique<TUse_Module>(r.app);
    ASSERT_TRUE(r.app.Use_Module->DataModuleCreate(r.folder.path()));
    TUse_Module* m = r.app.Use_Module.get();
    AddFivePieces(r);
    const std::pair<double, int> dear{100, 10}, cheap{80, 2};
    TDataSet& w = m->ADOWareHouseTable;
    for (const auto& [price, count] : cheapFirst ? std::vector{cheap, dear} : std::vector{dear, cheap}) {
      AddStockRow(r, "甲", price, count);
      AddRow(w, Sheet("F", "甲", 6, 500, 100, 0, 0, 0, 0, count, price));
    }
    r.Search(1, /*limitedStock=*/false);
    TGraph_Control& c = *r.control;
    ASSERT_NE(c.Solutions, nullptr);
    ASSERT_EQ(c.SheetCount, 5);

    // The summary's table: two rows, the cheaper lot's two sheets and three of the dearer.
    std::map<double, int> used;
    double money = 0;
    for (const TBigPeiceRecordNode* e = c.RunStock; e; e = e->Next) {
      used[e->Price] += e->Used;
      money += e->UsedMoney;
    }
    EXPECT_EQ(used, (std::map<double, int>{{80, 2}, {100, 3}}));
    EXPECT_NEAR(money, c.Money, 1e-9);
    EXPECT_NEAR(c.Money, 0.05 * (2 * 80 + 3 * 100), 1e-9);

    EXPECT_TRUE(booking(r).DeductCommand());
    EXPECT_TRUE(booking(r).Shortfalls.empty());
    EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
    EXPECT_EQ(Quantities(w), cheapFirst ? (std::vector<std::string>{"0", "7"}) : (std::vector<std::string>{"7", "0"}));
  }
}

TEST_F(StockDeductionTest, RemaindersReachTheMinimumsEitherWayRoundLargerSideFirst) {
  FiveSheets();
  TGraph_Control& c = *r.control;
  struct Case {
    double length, width, minL, minW;
    bool stored;
  };
  const Case cases[] = {
      {400, 250, 300, 300, false},  // too narrow for a square minimum
      {400, 250, 400, 200, true},   // fits the minimum as it lies
      {400, 250, 200, 400, true},   // fits it turned
      {300, 300, 300, 300, true},   // exactly the minimum
      {299.9, 500, 300, 300, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.length) + "x" + std::to_string(k.width));
    c.StoreRemainMinLength = k.minL;
    c.StoreRemainMinWidth = k.minW;
    TpeiceNode* offcut = NewPeiceNode();
    offcut->LayoutLength = k.width;  // given narrow side first: stored larger side first
    offcut->LayoutWidth = k.length;
    offcut->Quantity = 3;
    TBigPeiceRecordNode* rem = booking().CollectRemainders(offcut);
    ASSERT_EQ(rem != nullptr, k.stored);
    if (rem) {
      EXPECT_EQ(rem->SheetLength, std::max(k.length, k.width));
      EXPECT_EQ(rem->SheetWidth, std::min(k.length, k.width));
      EXPECT_EQ(rem->Quantity, 3);
    }
    FreeStockNodes(r.app.Run.StockNodePool, rem);
    FreePeiceNodes(offcut);
  }
  // The list runs from the last offcut to the first and is numbered in list order.
  c.StoreRemainMinLength = c.StoreRemainMinWidth = 1;
  TpeiceNode* offcuts = nullptr;
  for (double l : {10.0, 20.0, 30.0}) {
    TpeiceNode* o = NewPeiceNode();
    o->LayoutLength = l;
    o->LayoutWidth = 5;
    o->Quantity = 1;
    JoinPeiceLists(offcuts, o);
  }
  TBigPeiceRecordNode* rem = booking().CollectRemainders(offcuts);
  booking().RemainderDefaults(rem);
  ASSERT_EQ(StockNodeCount(rem), 3);
  EXPECT_EQ(rem->SheetLength, 30);
  EXPECT_EQ(rem->No, 1);
  EXPECT_EQ(rem->Next->Next->SheetLength, 10);
  EXPECT_EQ(rem->Next->Next->No, 3);
  EXPECT_EQ(rem->Factory, "甲");
  FreeStockNodes(r.app.Run.StockNodePool, rem);
  FreePeiceNodes(offcuts);
}

// ---------------------------------------------------------------------------
// What another program did to the stores meanwhile

// Another program writes the store's file after this one read it (a second
// connection, as a program on another computer books from the same shared
// store).
void OtherProgramRuns(const TUse_Module& m, const std::string& sql) {
  TDatabase other;
  ASSERT_TRUE(other.Open(m.FileName(), false));
  ASSERT_TRUE(other.Exec(sql)) << other.LastError();
}

// The row held 20 sheets when the store was read; another program took 4 of
// them, then this one books its 5: the row holds 11, in the file and in the
// window, and a second booking takes its 5 from those 11.
TEST_F(StockDeductionTest, ABookingTakesFromWhatTheStoreHoldsWhenItBooks) {
  TDataSet& w = m->ADOWareHouseTable;
  AddRow(w, Sheet("F", "甲", 6, 520, 110, 10, 5, 10, 5, 20));
  FiveSheets();
  OtherProgramRuns(*m, "UPDATE \"WareHouse\" SET \"Quantity\" = \"Quantity\" - 4");
  ASSERT_EQ(Quantities(w), (std::vector<std::string>{"20"})) << "the window still shows what it read";
  r.services.questionAnswers = {true};
  EXPECT_TRUE(booking().DeductCommand());
  EXPECT_EQ(StockInFile(*m), (std::vector<std::int64_t>{11}));
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"11"}));
  OtherProgramRuns(*m, "UPDATE \"WareHouse\" SET \"Quantity\" = \"Quantity\" - 1");
  r.services.questionAnswers = {true, true};  // booked before: all again
  EXPECT_TRUE(booking().DeductCommand());
  EXPECT_EQ(StockInFile(*m), (std::vector<std::int64_t>{5}));
  EXPECT_EQ(Quantities(w), (std::vector<std::string>{"5"}));
  EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
}

// The offcuts stored once; another program then adds 3 to every remainder
// row. Stored again, every row holds twice the offcuts and the other
// program's 3.
TEST_F(StockDeductionTest, StoredOffcutsAddToWhatTheStoreHoldsWhenTheyAreStored) {
  OneKindWithOffcuts();
  TDataSet& s = m->ADORemainTable;
  booking().StoreRemainders();
  const std::map<RemainderKey, int> once = StoredRemainders(s);
  ASSERT_FALSE(once.empty());
  OtherProgramRuns(*m, "UPDATE \"StayMaterial\" SET \"Quantity\" = \"Quantity\" + 3");
  r.services.questionAnswers = {true};  // stored before: again
  booking().StoreRemainders();
  EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
  std::map<RemainderKey, int> expected;
  for (const auto& [key, n] : once) expected[key] = 2 * n + 3;
  EXPECT_EQ(StoredRemainders(s), expected);
  TDataSet fromFile(m->ADOConnection, StayMaterialDef());
  ASSERT_TRUE(fromFile.Open());
  EXPECT_EQ(StoredRemainders(fromFile), expected);
}

}  // namespace
}  // namespace vetrix
