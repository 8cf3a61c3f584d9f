#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/RowClipboard.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "platform/ValueRules.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

class RowClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
  }
  static void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // "field=text" of the listed fields of the current row.
  static std::string Row(const TDataSet& t, std::initializer_list<const char*> fields) {
    std::string s;
    for (const char* f : fields) s += std::string(s.empty() ? "" : " ") + f + "=" + t.AsString(f);
    return s;
  }

  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
};

// A warehouse row pasted into the order's stock sheets: sizes, count, price,
// trims, thickness, factory and position; a 0 empties the field; the number
// stays that of the target row; money and area of the store row stay out.
TEST_F(RowClipboardTest, StoreRowIntoTheStockSheets) {
  AddRow(m.ADOWareHouseTable, {{"Selected", std::int64_t{1}}, {"Type", "白玻"}, {"Length", 3300.0},
                               {"Width", 2140.0}, {"Quantity", std::int64_t{20}}, {"Price", 45.5},
                               {"TX1", 10.0}, {"TY1", 0.0}, {"ThickNess", 5.0},
                               {"Factory", "信义"}, {"Position", "A1"}, {"Area", 141.24},
                               {"Money", 6426.42}});
  AddRow(m.ADOMetalTable, {{"Length", 1.0}});
  AddRow(m.ADOMetalTable, {{"Length", 2.0}, {"Type", "old"}, {"TY1", 7.0}});
  TRowClipboard clip;
  EXPECT_FALSE(clip.HoldsRow());
  clip.CopyRow(TRowTable::WareHouse, m.ADOWareHouseTable);
  ASSERT_TRUE(clip.HoldsRow());
  EXPECT_TRUE(UsesStockClipboard(TRowTable::WareHouse) && UsesStockClipboard(TRowTable::Metal));
  ASSERT_EQ(clip.PasteRow(TRowTable::Metal, m.ADOMetalTable), TRowClipboard::TPaste::Pasted);
  TDataSet& t = m.ADOMetalTable;
  EXPECT_EQ(Row(t, {"No", "Selected", "Type", "Length", "Width", "Quantity", "Price", "TX1", "TY1",
                    "ThickNess", "Factory", "Position", "Area", "Money"}),
            "No=2 Selected=True Type=白玻 Length=3300 Width=2140 Quantity=20 Price=45.5 TX1=10 "
            "TY1= ThickNess=5 Factory=信义 Position=A1 Area= Money=");
  // The clipboard stays: the same row pastes again elsewhere.
  t.First();
  ASSERT_EQ(clip.PasteRow(TRowTable::Metal, t), TRowClipboard::TPaste::Pasted);
  EXPECT_EQ(Row(t, {"No", "Length"}), "No=1 Length=3300");
}

// What each table's paste writes, and which copied numbers it drops.
TEST_F(RowClipboardTest, PieceRowsBetweenOrderAndCommonSizes) {
  AddRow(m.ADOSmallTable, {{"Custmer", "李"}, {"Type", "白玻"}, {"Length", 800.0},
                           {"Width", 600.0}, {"Quantity", std::int64_t{3}}, {"WarpL-", -2.0},
                           {"Grid_W", 2.0}, {"ThickNess", 5.0}, {"Code", "C9"}});
  AddRow(m.ADOUsePeiceTable, {{"Custmer", "张"}, {"Length", 1.0}, {"Width", 1.0},
                              {"Quantity", std::int64_t{1}}, {"Code", "old"}, {"Hob", "7"},
                              {"Remark", "x"}, {"OrderCode", "D1"}});
  TRowClipboard clip;
  clip.CopyRow(TRowTable::SmallPeice, m.ADOSmallTable);
  ASSERT_EQ(clip.PasteRow(TRowTable::UsePeice, m.ADOUsePeiceTable), TRowClipboard::TPaste::Pasted);
  // Code, Hob and Remark are written but not copied from a common size: emptied.
  // A negative tolerance is written into a piece row (its rule is "not 0").
  EXPECT_EQ(Row(m.ADOUsePeiceTable, {"No", "Custmer", "Length", "Width", "Quantity", "WarpL-",
                                     "Grid_W", "ThickNess", "Code", "Hob", "Remark", "OrderCode"}),
            "No=1 Custmer=李 Length=800 Width=600 Quantity=3 WarpL-=-2 Grid_W=2 ThickNess=5 "
            "Code= Hob= Remark= OrderCode=D1");
  // Back into the common sizes: a negative number is emptied there.
  clip.CopyRow(TRowTable::UsePeice, m.ADOUsePeiceTable);
  ASSERT_EQ(clip.PasteRow(TRowTable::SmallPeice, m.ADOSmallTable), TRowClipboard::TPaste::Pasted);
  EXPECT_EQ(Row(m.ADOSmallTable, {"Custmer", "Length", "WarpL-", "Grid_W"}),
            "Custmer=李 Length=800 WarpL-= Grid_W=2");
}

// A copied row that breaks a rule every other door applies, as the target
// table's paste would write it, is named and not written: a number beyond its
// bounds or below 0, a size held as 0, trims that take more than the sheet (a
// store row kept from before those rules). A number the table's paste empties
// (0, or below 0 in the common sizes) is no fault.
TEST_F(RowClipboardTest, ARowNoOtherDoorTakesIsNamedAndNotPasted) {
  struct Case {
    const char* name;
    TRowTable from;
    Fields row;
    TRowTable into;
    const char* fault;  // "" when the row goes in
  };
  const Fields sheet = {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{20}}};
  auto with = [](Fields f, std::initializer_list<std::pair<const char*, TFieldValue>> more) {
    for (const auto& field : more) {
      std::erase_if(f, [&](const auto& e) { return std::string_view(e.first) == field.first; });
      f.push_back(field);
    }
    return f;
  };
  const std::string bounds = "的数值不正确或超出范围" + ValueBoundsText() + "，没有粘贴！";
  const std::string trimsY = "的修边之和超过了原片的尺寸（宽度 2140，修边 0 + 3000），没有粘贴！";
  const Case cases[] = {
      {"trims beyond the width", TRowTable::WareHouse, with(sheet, {{"TY2", 3000.0}}), TRowTable::Metal,
       "复制的材料仓库第 1 行"},
      {"the same into the store", TRowTable::StayMaterial, with(sheet, {{"TY2", 3000.0}}),
       TRowTable::WareHouse, "复制的余料仓库第 1 行"},
      {"trims that just fit", TRowTable::WareHouse, with(sheet, {{"TY1", 140.0}, {"TY2", 2000.0}}),
       TRowTable::Metal, ""},
      {"a length held as 0", TRowTable::WareHouse, with(sheet, {{"Length", 0.001}}), TRowTable::Metal,
       "复制的材料仓库第 1 行"},
      {"a length beyond the bounds", TRowTable::WareHouse, with(sheet, {{"Length", 2e5}}),
       TRowTable::StayMaterial, "复制的材料仓库第 1 行"},
      {"a count below 0", TRowTable::StayMaterial, with(sheet, {{"Quantity", std::int64_t{-5}}}),
       TRowTable::Metal, "复制的余料仓库第 1 行"},
      {"a negative grinding into the order", TRowTable::SmallPeice, with(sheet, {{"Grid_L", -2.0}}),
       TRowTable::UsePeice, "复制的常用尺寸第 1 行"},
      {"a negative grinding into the common sizes", TRowTable::SmallPeice,
       with(sheet, {{"Grid_L", -2.0}}), TRowTable::SmallPeice, ""},
      {"a thickness beyond the bounds", TRowTable::UsePeice, with(sheet, {{"ThickNess", 2e5}}),
       TRowTable::SmallPeice, "复制的订单材料第 1 行"},
  };
  auto table = [&](TRowTable t) -> TDataSet& {
    switch (t) {
      case TRowTable::UsePeice: return m.ADOUsePeiceTable;
      case TRowTable::Metal: return m.ADOMetalTable;
      case TRowTable::WareHouse: return m.ADOWareHouseTable;
      case TRowTable::StayMaterial: return m.ADORemainTable;
      case TRowTable::SmallPeice: break;
    }
    return m.ADOSmallTable;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TRowTable t : {TRowTable::UsePeice, TRowTable::Metal, TRowTable::WareHouse,
                        TRowTable::StayMaterial, TRowTable::SmallPeice}) {
      TDataSet& d = table(t);
      while (!d.IsEmpty()) {
        services.questionAnswers = {true};
        ASSERT_TRUE(d.Delete());
      }
    }
    AddRow(table(c.from), c.row);
    AddRow(table(c.into), {{"Length", 1000.0}, {"Width", 500.0}, {"Quantity", std::int64_t{1}}});
    TDataSet& into = table(c.into);
    into.Last();
    TRowClipboard clip;
    table(c.from).First();
    clip.CopyRow(c.from, table(c.from));
    const std::string fault = clip.PasteFault(c.into);
    const bool refused = *c.fault != 0;
    if (refused) {
      const bool trims = c.row.back().first == std::string_view("TY2");
      EXPECT_EQ(fault, c.fault + (trims ? trimsY : bounds));
      EXPECT_EQ(clip.PasteRow(c.into, into), TRowClipboard::TPaste::Refused);
      EXPECT_EQ(Row(into, {"Length", "Width", "Quantity"}), "Length=1000 Width=500 Quantity=1");
    } else {
      EXPECT_EQ(fault, "");
      EXPECT_EQ(clip.PasteRow(c.into, into), TRowClipboard::TPaste::Pasted);
      EXPECT_EQ(Row(into, {"Length", "Width", "Quantity"}), "Length=3300 Width=2140 Quantity=20");
    }
  }
}

// A cut empties the table's fields and keeps the row, its number and the rest;
// a piece row stays selected, any other row is unselected.
TEST_F(RowClipboardTest, CutEmptiesTheRowInPlace) {
  AddRow(m.ADOUsePeiceTable, {{"Custmer", "张"}, {"Length", 900.0}, {"Width", 500.0},
                              {"Quantity", std::int64_t{2}}, {"Selected", std::int64_t{0}},
                              {"Code", "C1"}, {"Hob", "3"}, {"Remark", "r"}, {"OrderCode", "D1"}});
  TRowClipboard clip;
  ASSERT_TRUE(clip.CutRow(TRowTable::UsePeice, m.ADOUsePeiceTable));
  EXPECT_EQ(Row(m.ADOUsePeiceTable, {"No", "Selected", "Custmer", "Length", "Quantity", "Code",
                                     "Hob", "Remark", "OrderCode"}),
            "No=1 Selected=True Custmer= Length= Quantity= Code=C1 Hob=3 Remark=r OrderCode=D1");
  EXPECT_EQ(std::get<double>(clip.Value("Length")), 900.0);
  AddRow(m.ADORemainTable, {{"Selected", std::int64_t{1}}, {"Type", "白玻"}, {"Length", 300.0},
                            {"Area", 0.5}});
  ASSERT_TRUE(clip.CutRow(TRowTable::StayMaterial, m.ADORemainTable));
  EXPECT_EQ(Row(m.ADORemainTable, {"No", "Selected", "Type", "Length", "Area"}),
            "No=1 Selected=False Type= Length= Area=");
}

// Undo of a cut and of a delete in the stores, whose changes are written at
// once, and of a cut stock sheet of the work sheet.
TEST_F(RowClipboardTest, UndoBringsCutAndDeletedRowsBack) {
  TDataSet& s = m.ADOSmallTable;
  for (const char* c : {"a", "b", "c"}) AddRow(s, {{"Custmer", c}, {"Length", 100.0}});
  auto rows = [](TDataSet& t) {
    std::string out;
    for (int i = 0; i < t.RecordCount(); ++i)
      out += t.TextAt(i, t.FieldIndex("No")) + ":" + t.TextAt(i, t.FieldIndex("Custmer")) + " ";
    return out;
  };
  s.SetSort("No");
  ASSERT_TRUE(s.Locate({{"Custmer", "b"}}));
  TRowClipboard clip;
  ASSERT_TRUE(m.BeforeCut(s));
  ASSERT_TRUE(clip.CutRow(TRowTable::SmallPeice, s));
  EXPECT_EQ(rows(s), "1:a 2: 3:c ");
  m.UndoSmallPeicePaste();
  EXPECT_EQ(rows(s), "1:a 2:b 3:c ");
  EXPECT_EQ(s.AsString("Custmer"), "b");
  EXPECT_DOUBLE_EQ(s.AsFloat("Length"), 100);

  services.questionAnswers = {true};
  ASSERT_TRUE(s.Locate({{"Custmer", "b"}}));
  ASSERT_TRUE(s.Delete());
  EXPECT_EQ(rows(s), "1:a 2:c ");
  m.UndoSmallPeiceDelete();
  EXPECT_EQ(rows(s), "1:a 2:b 3:c ");
  EXPECT_EQ(s.AsString("Custmer"), "b");
  // Written to the database, not only shown: a fresh read has the row again.
  s.Close();
  ASSERT_TRUE(s.Open());
  s.SetSort("No");
  EXPECT_EQ(rows(s), "1:a 2:b 3:c ");

  TDataSet& t = m.ADOMetalTable;
  AddRow(t, {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{5}}});
  ASSERT_TRUE(m.BeforeCut(t));
  ASSERT_TRUE(clip.CutRow(TRowTable::Metal, t));
  EXPECT_TRUE(t.IsNull("Length"));
  m.UndoMetalPaste();
  EXPECT_DOUBLE_EQ(t.AsFloat("Length"), 3300);
  EXPECT_EQ(t.AsInteger("Quantity"), 5);
}

// A deleted piece row and its undo change the work sheet and its totals.
TEST_F(RowClipboardTest, DeleteAndUndoOfAPieceRowMarkTheSheetAndMoveTheTotals) {
  TDataSet& p = m.ADOUsePeiceTable;
  AddRow(p, {{"Length", 1000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{1}}});
  AddRow(p, {{"Length", 1000.0}, {"Width", 500.0}, {"Quantity", std::int64_t{2}}});
  AddRow(p, {{"Length", 100.0}, {"Width", 100.0}, {"Quantity", std::int64_t{4}}});
  app.OrderImported = true;
  m.UpdateOrderTotals();
  EXPECT_EQ(app.OrderTotals.PieceCount, 7);
  app.WorkSheet.Modified = false;
  app.OrderImported = false;  // no order grid has the focus
  services.questionAnswers = {true};
  p.First();
  p.Next();
  ASSERT_TRUE(p.Delete());
  EXPECT_TRUE(app.WorkSheet.Modified);
  EXPECT_EQ(app.OrderTotals.PieceCount, 5);
  EXPECT_DOUBLE_EQ(app.OrderTotals.Area, 1.04);
  app.WorkSheet.Modified = false;
  m.UndoPeiceDelete();
  EXPECT_TRUE(app.WorkSheet.Modified);
  EXPECT_EQ(app.OrderTotals.PieceCount, 7);
  // Deleting the last row counts as well.
  app.WorkSheet.Modified = false;
  p.Last();
  ASSERT_TRUE(p.Delete());
  EXPECT_TRUE(app.WorkSheet.Modified);
  EXPECT_EQ(app.OrderTotals.PieceCount, 3);
}

}  // namespace
}  // namespace vetrix
