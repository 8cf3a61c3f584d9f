/*
 * Checks how rows are copied into the piece and stock tables. The shape register places a new
 * shape in a spare piece row. The worker copies selected remainders into the stock table, asking a
 * question for each clash of type, and copies selected common sizes into free piece rows, which it
 * can also merge and unselect. The fixture sets services and folder before creating the module and
 * adds rows through AddRow. Rows renders a table sorted by No, and Questions counts the fake's
 * question records, so a test can tell how often the user was asked.
 */
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/Shape_Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

class StoreRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    o.MakeStockNodePool();
  }
  static void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // "No:Length x Width x Quantity customer/Grid_L" of every row in number order.
  static std::string Rows(TDataSet& t, const char* extra) {
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
      s += t.AsString("No") + ":" + t.AsString("Length") + "x" + t.AsString("Width") + "x" +
           t.AsString("Quantity") + t.AsString("Custmer") + "/" + t.AsString(extra) + " ";
    return s;
  }
  // Only records of kind question are counted; plain messages are left out.
  int Questions() const {
    int n = 0;
    for (const auto& r : services.records) n += r.kind == "question";
    return n;
  }

  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  TShape_Operater shapes{app, m};
};

// A row begun (its width still 0) keeps what was typed: the shape takes the
// spare row after it, which holds only what a new row is given.
TEST_F(StoreRowsTest, AShapeTakesTheNextIdAndTheFirstSparePieceRow) {
  AddRow(m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 100.0}, {"Quantity", std::int64_t{1}}});
  AddRow(m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 0.0}, {"Quantity", std::int64_t{1}},
                              {"Custmer", std::string("old")}});
  AddRow(m.ADOUsePeiceTable, {{"Custmer", std::string("old")}, {"Grid_L", 0.0}});
  auto shape = [](double length, double width) {
    auto s = std::make_unique<TBrimlight_Shape>();
    s->KindName = "圆";
    s->CustomerName = "华东";
    s->Quantity = 2;
    s->MaterialLength = length;
    s->MaterialWidth = width;
    s->BreakLeft = 5;
    s->BreakTop = 7;
    s->ShiftX = 1.5;
    s->Reserved[0] = 2;  // grinding of the length
    return s;
  };
  auto first = shape(320, 310);
  shapes.AddShape(first);
  EXPECT_EQ(first, nullptr);
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->Id, 1);
  TDataSet& t = m.ADOUsePeiceTable;
  // Row 3 had no length, width or quantity and is overwritten, customer included; row 2 keeps its
  // typed length and quantity. Its Grid_L of 2 comes from Reserved[0].
  EXPECT_EQ(Rows(t, "Grid_L"), "1:100x100x1/ 2:100x0x1old/ 3:320x310x2华东/2 ");
  t.Locate({{"No", std::int64_t{3}}});
  EXPECT_EQ(t.AsString("Shape"), "圆");
  EXPECT_EQ(t.AsInteger("ShapeID"), 1);
  // BreakLeft goes to BX1, BreakTop to BY2 and ShiftX to Xmove.
  EXPECT_EQ(t.AsFloat("BX1"), 5);
  EXPECT_EQ(t.AsFloat("BY2"), 7);
  EXPECT_EQ(t.AsFloat("Xmove"), 1.5);
  // Every row filled: a new row after the last; ids grow from the largest present.
  app.SpecialShapes[0]->Id = 5;
  auto second = shape(200, 100);
  shapes.AddShape(second);
  EXPECT_EQ(app.SpecialShapes[1]->Id, 6);
  // Row 3 still carries ShapeID 1: changing Id in memory does not touch the row.
  EXPECT_EQ(Rows(t, "ShapeID"), "1:100x100x1/ 2:100x0x1old/ 3:320x310x2华东/1 4:200x100x2华东/6 ");
}

TEST_F(StoreRowsTest, RemaindersBecomeStockRowsAskingAboutOtherKinds) {
  TDataSet& remain = m.ADORemainTable;
  TDataSet& metal = m.ADOMetalTable;
  AddRow(remain, {{"Selected", std::int64_t{1}}, {"Type", std::string("白玻")}, {"ThickNess", 5.0},
                  {"Length", 1200.0}, {"Width", 800.0}, {"Quantity", std::int64_t{3}},
                  {"Factory", std::string("信义")}});
  AddRow(remain, {{"Selected", std::int64_t{0}}, {"Type", std::string("白玻")}, {"Length", 900.0},
                  {"Width", 900.0}, {"Quantity", std::int64_t{1}}});
  AddRow(remain, {{"Selected", std::int64_t{0}}, {"Type", std::string("茶玻")}, {"ThickNess", 5.0},
                  {"Length", 1000.0}, {"Width", 600.0}, {"Quantity", std::int64_t{1}}});
  // Into an empty stock table: no question.
  o.UseSelectedRemains();
  // The stock table had no rows to differ in type, so only the selected remainder is copied and
  // nothing is asked.
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(Rows(metal, "Type"), "1:1200x800x3/白玻 ");

  // Filled rows of another type ask once each; Yes goes on, the copy lands in a new row.
  metal.Locate({{"No", std::int64_t{1}}});
  metal.Edit();
  metal.SetString("Type", "灰玻");
  metal.Post();
  AddRow(metal, {{"Length", 2000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{1}},
                 {"Type", std::string("灰玻")}});
  remain.Last();
  remain.Edit();
  remain.SetBoolean("Selected", true);
  remain.Post();
  o.UseSelectedRemains();
  // Two selected remainders are copied: 白玻 is asked about against the two 灰玻 rows, and 茶玻 against
  // those and the new 白玻 row, giving 2 + 3 = 5.
  EXPECT_EQ(Questions(), 5);
  EXPECT_EQ(services.records.front().text, "选用材料类型不一致,继续进行？");
  EXPECT_EQ(services.records.front().title, "选用玻璃原材料");
  EXPECT_EQ(Rows(metal, "Type"),
            "1:1200x800x3/灰玻 2:2000x1000x1/灰玻 3:1200x800x3/白玻 4:1000x600x1/茶玻 ");
  metal.Locate({{"No", std::int64_t{3}}});
  // A copied row is marked M_Stay and Selected and keeps the remainder's Factory.
  EXPECT_TRUE(metal.AsBoolean("M_Stay"));
  EXPECT_TRUE(metal.AsBoolean("Selected"));
  EXPECT_EQ(metal.AsString("Factory"), "信义");
  // Cancel ends the copying; the remainder store is not changed.
  services.Clear();
  services.questionAnswers = {false};
  o.UseSelectedRemains();
  // The first false stops the copying after one question; neither table gains or loses a row.
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(metal.RecordCount(), 4);
  EXPECT_EQ(remain.RecordCount(), 3);
}

TEST_F(StoreRowsTest, CommonSizesFillFreeRowsAndMergeAmongThemselves) {
  TDataSet& small = m.ADOSmallTable;
  TDataSet& pieces = m.ADOUsePeiceTable;
  AddRow(small, {{"Selected", std::int64_t{1}}, {"Length", 1000.0}, {"Width", 500.0},
                 {"Quantity", std::int64_t{2}}, {"Custmer", std::string("A")}, {"Grid_L", 3.0}});
  AddRow(small, {{"Selected", std::int64_t{0}}, {"Length", 700.0}, {"Width", 300.0},
                 {"Quantity", std::int64_t{1}}});
  AddRow(small, {{"Selected", std::int64_t{1}}, {"Length", 500.0}, {"Width", 1000.0},
                 {"Quantity", std::int64_t{3}}, {"Custmer", std::string("B")},
                 {"Shape", std::string("圆")}});
  AddRow(pieces, {{"Length", 100.0}, {"Width", 100.0}, {"Quantity", std::int64_t{1}}});
  AddRow(pieces, {{"Grid_L", 2.0}, {"ShapeID", std::int64_t{4}}});
  AddRow(pieces, {{"Grid_L", 2.5}});
  o.UseSelectedSmallPeices();
  // The rows keep their own grinding; nothing of a former shape stays.
  EXPECT_EQ(Rows(pieces, "Grid_L"), "1:100x100x1/ 2:1000x500x2A/2 3:500x1000x3B/2.5 ");
  pieces.Locate({{"No", std::int64_t{2}}});
  EXPECT_TRUE(pieces.IsNull("ShapeID"));
  pieces.Locate({{"No", std::int64_t{3}}});
  EXPECT_EQ(pieces.AsString("Shape"), "");
  // The common size that named a shape came in a rectangle, and is named.
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, "选用常用尺寸");
  // The message names row 3 of the common sizes, the one that named a shape.
  EXPECT_EQ(services.LastMessage(), "常用尺寸有 1 行的异形没有导入,按矩形导入：3");

  services.questionAnswers = {false};
  o.MergeSmallPeiceRows();
  // The cancelled merge changes nothing; Selected renders as True or False.
  EXPECT_EQ(Rows(small, "Selected"),
            "1:1000x500x2A/True 2:700x300x1/False 3:500x1000x3B/True ");
  services.questionAnswers = {true};
  o.MergeSmallPeiceRows();
  // 1000x500 and the turned 500x1000 merge into row 1 with quantity 2 + 3 = 5, keeping row 1's
  // Grid_L of 3; row 3 is emptied.
  EXPECT_EQ(Rows(small, "Grid_L"), "1:1000x500x5A/3 2:700x300x1/0 3:xx/ ");
  small.First();
  EXPECT_FALSE(small.AsBoolean("Selected"));
  EXPECT_EQ(small.AsString("Shape"), "");

  small.Locate({{"No", std::int64_t{2}}});
  small.Edit();
  small.SetBoolean("Selected", true);
  small.Post();
  o.ClearSmallPeiceSelection();
  // A sum of 0 over Selected means no row stays selected.
  EXPECT_EQ(small.Sum("Selected"), 0);
}

}  // namespace
}  // namespace vetrix
