// 选用: selected store sheets into the work sheet's stock-sheet rows.
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/UseSelectedStock.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

// Fixture with a data module and an operator over it. The operator receives the questions asked
// while store rows are copied into the work sheet's sheet rows.
class UseSelectedStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
  }
  // Every value goes in as text through SetString, which turns "1" into a true flag and "5" into a
  // thickness.
  static void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, text] : fields) ASSERT_TRUE(t.SetString(name, text)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // "Type/ThickNess/Length x Width x Quantity sel" of every sheet row in table order.
  std::string Sheets() {
    TDataSet& t = m.ADOMetalTable;
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      if (!s.empty()) s += ' ';
      s += t.AsString("Type") + "/" + t.AsString("ThickNess") + "/" + t.AsString("Length") + "x" +
           t.AsString("Width") + "x" + t.AsString("Quantity") + (t.AsBoolean("Selected") ? "+" : "-");
    }
    return s;
  }
  // Three store rows, of which the second is not selected, so only 白玻 and 绿玻 may be copied.
  void Store() {
    AddRow(m.ADOWareHouseTable, {{"Type", "白玻"}, {"ThickNess", "5"}, {"Length", "2440"}, {"Width", "1830"},
                                 {"Quantity", "8"}, {"TX1", "10"}, {"Selected", "1"}});
    AddRow(m.ADOWareHouseTable, {{"Type", "灰玻"}, {"ThickNess", "8"}, {"Length", "3300"}, {"Width", "2140"},
                                 {"Quantity", "2"}, {"Selected", "0"}});
    AddRow(m.ADOWareHouseTable, {{"Type", "绿玻"}, {"ThickNess", "6"}, {"Length", "3660"}, {"Width", "2440"},
                                 {"Quantity", "4"}, {"Selected", "1"}});
  }

  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
};

TEST_F(UseSelectedStockTest, SelectedRowsFillEmptyRowsThenAppendAskingForEveryOtherKind) {
  Store();
  AddRow(m.ADOMetalTable, {{"Type", "白玻"}, {"ThickNess", "5"}, {"Length", "2000"}, {"Width", "1000"},
                           {"Quantity", "1"}, {"Selected", "0"}});
  AddRow(m.ADOMetalTable, {});
  // The empty sheet row is filled with the first selected store row, and 绿玻 is appended after it.
  // The unselected 2000×1000 row is left as it was.
  ASSERT_TRUE(UseSelectedStock(app, m, &o));
  EXPECT_EQ(Sheets(), "白玻/5/2000x1000x1- 白玻/5/2440x1830x8+ 绿玻/6/3660x2440x4+");
  // The green sheet passes two white 5 mm rows: a type and a thickness question each.
  ASSERT_EQ(services.records.size(), 4u);
  EXPECT_EQ(services.records[0].text, kTypeDiffersText);
  EXPECT_EQ(services.records[1].text, kThicknessDiffersText);
  EXPECT_EQ(services.records[0].title, kUseStockTitle);
  // The operator's thickness ends at 6, that of the last sheet taken, and the appended row is not
  // marked M_Stay.
  EXPECT_DOUBLE_EQ(o.Thickness, 6);
  m.ADOMetalTable.Last();
  EXPECT_FALSE(m.ADOMetalTable.AsBoolean("M_Stay"));
}

TEST_F(UseSelectedStockTest, CancelStopsAtOnceAndKeepsWhatWasCopied) {
  Store();
  services.questionAnswers = {false};
  // The first question is answered no. The copy stops, returns false and keeps the 白玻 row it had
  // already written.
  EXPECT_FALSE(UseSelectedStock(app, m, &o));
  EXPECT_EQ(Sheets(), "白玻/5/2440x1830x8+");
  EXPECT_EQ(services.records.size(), 1u);
}

}  // namespace
}  // namespace vetrix
