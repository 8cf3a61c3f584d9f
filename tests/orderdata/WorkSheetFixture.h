#pragma once
// A work sheet over its own database as the program keeps it, and a small
// order to save and open: shared by the work sheet file tests and the days
// that edit its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix::test {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// One work sheet worker over its own database, as the program has it.
struct Sheet {
  explicit Sheet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    app.services = &services;
    app.workFolder = folder;
    ok = m.DataModuleCreate(folder);
    o.MakeStockNodePool();
    services.clock = 46368.6;  // 2026-12-12, in the afternoon
    app.SheetHeader.ProductionDate = "2026-12-10";
  }
  void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // "Length x Width x Quantity customer" of every given piece row in number order.
  std::string Pieces() {
    TDataSet& t = m.ADOUsePeiceTable;
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.IsNull("Length")) continue;
      s += t.AsString("No") + ":" + t.AsString("Length") + "x" + t.AsString("Width") + "x" +
           t.AsString("Quantity") + t.AsString("Custmer") + " ";
    }
    return s;
  }

  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  bool ok = false;
};

// A small order: two stock kinds (one from the remainder store, unselected),
// three pieces of two customers with Chinese texts, one special shape.
inline void FillOrder(Sheet& s) {
  TSheetHeader& h = s.app.SheetHeader;
  h.SheetName = "华东门窗0615";
  h.SheetNote = "钢化 5mm 白玻";
  h.DefaultGridL = 2;
  h.DefaultGridW = 1.5;
  h.BreakDistance = 12.5;
  TOptimiseSettings& o = s.app.OptimiseSettings;
  o.MachineName = "BOTTERO";
  o.ToleranceOn = true;
  o.TolerancePlus = 0.5;
  o.ToleranceMinus = 0;
  o.StepStockMode = true;
  o.StockStep = -50;
  o.RotationMode = 2;
  s.AddRow(s.m.ADOMetalTable, {{"Selected", std::int64_t{1}}, {"Length", 3300.0},
                               {"Width", 2140.0}, {"Quantity", std::int64_t{20}},
                               {"ThickNess", 5.0}, {"Price", 45.5}, {"TX1", 10.0},
                               {"TY1", 10.0}, {"TX2", 10.0}, {"TY2", 10.0},
                               {"Type", std::string("白玻")}, {"Position", std::string("A1")},
                               {"Factory", std::string("信义")}});
  s.AddRow(s.m.ADOMetalTable, {{"Selected", std::int64_t{0}}, {"Length", 2440.0},
                               {"Width", 1830.0}, {"Quantity", std::int64_t{2}},
                               {"ThickNess", 5.0}, {"M_Stay", std::int64_t{1}},
                               {"Type", std::string("白玻")}});
  s.AddRow(s.m.ADOUsePeiceTable,
           {{"Custmer", std::string("华东门窗")}, {"Length", 1200.0}, {"Width", 800.0},
            {"Quantity", std::int64_t{12}}, {"Grid_L", 2.0}, {"Grid_W", 1.5},
            {"WarpL+", 0.5}, {"WarpW+", 0.5}, {"OrderCode", std::string("D0615")},
            {"Code", std::string("C1")}, {"Hob", std::string("3")}, {"Rotate", std::int64_t{1}},
            {"Remark", std::string("客厅")}});
  s.AddRow(s.m.ADOUsePeiceTable,
           {{"Custmer", std::string("李先生")}, {"Length", 1500.25}, {"Width", 600.0},
            {"Quantity", std::int64_t{4}}, {"Rotate", std::int64_t{0}},
            {"Remark", std::string("阳台")}, {"Selected", std::int64_t{0}}});
  s.AddRow(s.m.ADOUsePeiceTable,
           {{"Custmer", std::string("华东门窗")}, {"Length", 520.0}, {"Width", 320.0},
            {"Quantity", std::int64_t{1}}, {"Shape", std::string("圆")},
            {"ShapeID", std::int64_t{1}}, {"BX1", 10.0}, {"BY1", 10.0}, {"BX2", 10.0},
            {"BY2", 10.0}, {"Rotate", std::int64_t{1}}});
  auto shape = std::make_unique<TBrimlight_Shape>();
  shape->Id = 1;
  shape->KindName = "圆";
  shape->CustomerName = "华东门窗";
  shape->Quantity = 1;
  shape->BreakLeft = shape->BreakBottom = shape->BreakRight = shape->BreakTop = 10;
  TCircle_Record c;
  c.Centre = {0, 250, 150, 0};
  c.Radius = 150;
  c.Diameter = 300;
  TLine_Record l;
  l.StartPoint = {0, 100, 0, 0};
  l.EndPoint = {0, 400, 0, 0};
  BrimlightShape_AddCircle(*shape, c);
  BrimlightShape_AddLine(*shape, l);
  BrimlightShape_Normalize(*shape, s.app.Machine);
  s.app.SpecialShapes.push_back(std::move(shape));
}

}  // namespace vetrix::test
