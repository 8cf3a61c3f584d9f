/*
 * Checks that special shapes survive a save and reopen of a work sheet. Each test builds outlines,
 * adds them to a Desk whose worker and shape register share one database, saves the sheet to a
 * file, and opens it in a second Desk over another folder. It then compares the piece rows and the
 * outline records. A Desk is built and its ok checked before NewWorkSheet, and shapes are added
 * only after that. The tests pin down how ids are numbered, how an oversize shape and a shape
 * without a row are left out on opening, and that a stored triangle keeps its point order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Shape_Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {
namespace {

// A work sheet worker and the shape register over one database.
struct Desk {
  // The folder is created before DataModuleCreate is given it, and services and workFolder are set
  // on app first so that messages reach the fakes; ok keeps the result of DataModuleCreate, and
  // every test asserts it before using the Desk.
  explicit Desk(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    app.services = &services;
    app.workFolder = folder;
    ok = m.DataModuleCreate(folder);
    o.MakeStockNodePool();
  }
  // "ShapeID:Shape LxWxQ" of every piece row that carries a shape, in number order.
  std::string ShapeRows() {
    TDataSet& t = m.ADOUsePeiceTable;
    // Sorting by No makes the string follow row numbers rather than the data set's current order;
    // rows with a null ShapeID are skipped, so plain pieces never appear.
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
      if (!t.IsNull("ShapeID"))
        s += t.AsString("ShapeID") + ":" + t.AsString("Shape") + " " + t.AsString("Length") + "x" +
             t.AsString("Width") + "x" + t.AsString("Quantity") + " ";
    return s;
  }
  // Members are initialised in declaration order, so services and app must stay above m, and m
  // above o and shapes, which are built from references to them.
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  TShape_Operater shapes{app, m};
  bool ok = false;
};

// A door-top outline: a half circle on a straight bottom line.
std::unique_ptr<TBrimlight_Shape> Outline(const TMachineSettings& machine) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->KindName = "拱形";
  s->CustomerName = "华东";
  s->Quantity = 2;
  // Centre is {0, X, Y, 0}: the half circle of radius 300 about (300, 0) runs from 0 to 180
  // degrees above the line from (0, 0) to (600, 0), so the outline is 600 across and 300 high, the
  // 600x300 of the piece rows.
  TCircle_Arc_Record a;
  a.Centre = {0, 300, 0, 0};
  a.Radius = 300;
  a.StartRad = 0;
  a.EndRad = 3.141592653589793;
  a.StartDeg = 0;
  a.EndDeg = 180;
  TLine_Record l;
  l.StartPoint = {0, 0, 0, 0};
  l.EndPoint = {0, 600, 0, 0};
  BrimlightShape_AddArc(*s, a);
  BrimlightShape_AddLine(*s, l);
  BrimlightShape_Normalize(*s, machine);
  return s;
}

TEST(ShapeRoundTrip, AShapeAddedTwiceHasTwoIdsTwoRowsAndKeepsItsOutlineInTheWorkSheet) {
  test::TempFolder tmp;
  Desk d(tmp / "a");
  ASSERT_TRUE(d.ok);
  d.o.NewWorkSheet();
  for (int i = 0; i < 2; ++i) {
    auto s = Outline(d.app.Machine);
    // AddShape takes the pointer by reference and the test expects it null afterwards, so the
    // register keeps the shape in app.SpecialShapes.
    d.shapes.AddShape(s);
    EXPECT_EQ(s, nullptr);
  }
  ASSERT_EQ(d.app.SpecialShapes.size(), 2u);
  EXPECT_EQ(d.app.SpecialShapes[0]->Id, 1);
  EXPECT_EQ(d.app.SpecialShapes[1]->Id, 2);
  // The same outline added twice still gets ids 1 and 2 and two rows, each with its quantity of 2.
  EXPECT_EQ(d.ShapeRows(), "1:拱形 600x300x2 2:拱形 600x300x2 ");

  const auto file = tmp / "拱形.wst";
  std::string error;
  ASSERT_TRUE(d.o.SaveWorkSheet(file.string(), &error)) << error;
  // A second Desk in folder b reads the sheet into a database that never held these shapes, so
  // every row and outline it shows came from the file.
  Desk e(tmp / "b");
  ASSERT_TRUE(e.ok);
  ASSERT_TRUE(e.o.OpenWorkSheet(file.string(), &error)) << error;
  EXPECT_EQ(e.ShapeRows(), d.ShapeRows());
  ASSERT_EQ(e.app.SpecialShapes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TBrimlight_Shape& before = *d.app.SpecialShapes[i];
    const TBrimlight_Shape& after = *e.app.SpecialShapes[i];
    EXPECT_EQ(after.Id, static_cast<int>(i) + 1);
    EXPECT_EQ(after.KindName, "拱形");
    ASSERT_EQ(after.Arcs.size(), 1u);
    ASSERT_EQ(after.Lines.size(), 1u);
    // The outline values are doubles that pass through the file, so they are compared within 1e-9
    // rather than exactly.
    EXPECT_NEAR(after.Arcs[0].Radius, before.Arcs[0].Radius, 1e-9);
    EXPECT_NEAR(after.Arcs[0].Centre.X, before.Arcs[0].Centre.X, 1e-9);
    EXPECT_NEAR(after.Lines[0].EndPoint.X, before.Lines[0].EndPoint.X, 1e-9);
  }
  // A third shape after the reopening takes the next id.
  auto third = Outline(e.app.Machine);
  // Ids continue after those read back from the file, so the third shape gets 3.
  e.shapes.AddShape(third);
  EXPECT_EQ(e.app.SpecialShapes.back()->Id, 3);
}

// A ring of outer radius 12000: 24000 across, beyond what a special shape may be.
std::unique_ptr<TBrimlight_Shape> BigRing(const TMachineSettings& machine) {
  // Two circles of radius 12000 and 11000 about (12000, 12000); the outer diameter of 24000 gives
  // the 24000x24000 row, above the 20000 mm bound named in the message on opening.
  auto s = std::make_unique<TBrimlight_Shape>();
  s->KindName = "圆环";
  s->Quantity = 1;
  for (double r : {12000.0, 11000.0}) {
    TCircle_Record c;
    c.Centre = {0, 12000, 12000, 0};
    c.Radius = r;
    c.Diameter = 2 * r;
    BrimlightShape_AddCircle(*s, c);
  }
  BrimlightShape_Normalize(*s, machine);
  return s;
}

TEST(ShapeRoundTrip, AShapeBeyondTheBoundLeavesOnlyItselfAndItsRowOutOfTheOpenedSheet) {
  test::TempFolder tmp;
  Desk d(tmp / "a");
  ASSERT_TRUE(d.ok);
  d.o.NewWorkSheet();
  auto good = Outline(d.app.Machine);
  auto big = BigRing(d.app.Machine);
  auto orphan = BigRing(d.app.Machine);
  d.shapes.AddShape(good);
  d.shapes.AddShape(big);
  d.shapes.AddShape(orphan);
  // The third shape's row is deleted; its outline stays in the shape list.
  TDataSet& t = d.m.ADOUsePeiceTable;
  t.SetSort("No");
  // After sorting by No, Last lands on the row of the shape added last, whose ShapeID is asserted
  // to be 3 before it is deleted.
  t.Last();
  ASSERT_EQ(t.AsInteger("ShapeID"), 3);
  ASSERT_TRUE(t.Delete());
  ASSERT_EQ(d.ShapeRows(), "1:拱形 600x300x2 2:圆环 24000x24000x1 ");
  const auto file = tmp / "大圆环.wst";
  std::string error;
  ASSERT_TRUE(d.o.SaveWorkSheet(file.string(), &error)) << error;

  Desk e(tmp / "b");
  ASSERT_TRUE(e.ok);
  ASSERT_TRUE(e.o.OpenWorkSheet(file.string(), &error)) << error;
  // Only the arc outline comes back: the ring with its row is rejected, and the ring without a row
  // is not opened either.
  EXPECT_EQ(e.ShapeRows(), "1:拱形 600x300x2 ");
  ASSERT_EQ(e.app.SpecialShapes.size(), 1u);
  EXPECT_EQ(e.app.SpecialShapes[0]->KindName, "拱形");
  const std::string said = e.services.LastMessage();
  EXPECT_NE(said.find("异形图形超出允许的尺寸（最大 20000 mm）或含有无效的数值：圆环"),
            std::string::npos)
      << said;
  // The message names the rejected shape's kind and its place, the second record of the order
  // materials.
  EXPECT_NE(said.find("订单材料第 2 条记录"), std::string::npos) << said;
}

// A triangle outline as the builder stored it before its right angle moved to
// the left end: isosceles, base 1000, height 500, laid on its long side.
TEST(ShapeRoundTrip, AStoredTriangleOutlineOpensAsItWasSaved) {
  test::TempFolder tmp;
  Desk d(tmp / "a");
  ASSERT_TRUE(d.ok);
  d.o.NewWorkSheet();
  auto s = std::make_unique<TBrimlight_Shape>();
  s->KindName = "三角形";
  s->Quantity = 1;
  s->BreakLeft = s->BreakRight = s->BreakBottom = s->BreakTop = 20;
  // Line i runs from point i to point i + 1 mod 3, which closes the triangle (0, 0), (1000, 0),
  // (500, 500).
  const double p[3][2] = {{0, 0}, {1000, 0}, {500, 500}};
  for (int i = 0; i < 3; ++i) {
    TLine_Record l;
    l.StartPoint = {0, p[i][0], p[i][1], 0};
    l.EndPoint = {0, p[(i + 1) % 3][0], p[(i + 1) % 3][1], 0};
    BrimlightShape_AddLine(*s, l);
  }
  BrimlightShape_Normalize(*s, d.app.Machine);
  d.shapes.AddShape(s);
  const auto file = tmp / "三角形.wst";
  std::string error;
  ASSERT_TRUE(d.o.SaveWorkSheet(file.string(), &error)) << error;
  Desk e(tmp / "b");
  ASSERT_TRUE(e.ok);
  ASSERT_TRUE(e.o.OpenWorkSheet(file.string(), &error)) << error;
  // The row adds the breaks of 20 on each side to the outline: 1000 + 20 + 20 = 1040 and 500 + 20
  // + 20 = 540.
  EXPECT_EQ(e.ShapeRows(), "1:三角形 1040x540x1 ");
  ASSERT_EQ(e.app.SpecialShapes.size(), 1u);
  const TBrimlight_Shape& o = *e.app.SpecialShapes[0];
  EXPECT_EQ(o.OutlineLength, 1000);
  EXPECT_EQ(o.OutlineWidth, 500);
  ASSERT_EQ(o.Lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The start points come back in the order the lines were added, so opening does not lay the
    // triangle out again.
    EXPECT_EQ(o.Lines[i].StartPoint.X, p[i][0]);
    EXPECT_EQ(o.Lines[i].StartPoint.Y, p[i][1]);
  }
}

}  // namespace
}  // namespace vetrix
