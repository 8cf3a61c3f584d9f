/*
 * Checks shape constructor defaults, material-size rounding, combination member lists and their
 * node pools, and how a self-defined shape takes its size from its outline. The defaults test
 * binds each shape to a TBasicShape reference in a table and checks the shared fields in one loop,
 * then checks type-specific fields. The combination tests share a fixture that calls
 * ShapeLists_ForgetPools before and after each test, so the pool counters read in a test begin
 * from that state. ShapeList_Add returns a reference to the member it adds, which the tests then
 * edit in place.
 */
#include <gtest/gtest.h>

#include "app/Application.h"
#include "shapes/BasicShape.h"
#include "shapes/Combin_Shape.h"

namespace vetrix {
namespace {

// Common defaults: count, scale, outer/inner, vertical/horizontal.
struct Defaults {
  const char* name;
  // A reference into the locals of the test, so a table of these must not outlive those shapes.
  const TBasicShape& s;
  int count;
  double scale;
  bool outer, horizontal;
};

TEST(ShapeClasses, ConstructorDefaults) {
  TCircle circle;
  TEllipse ellipse;
  TCircle_Arc arc;
  TCircle_Pie pie;
  TCircle_Chord chord;
  TCircle_Loop loop;
  TEchelon echelon;
  TParallelogram para;
  TRound_Rectangle round;
  Ttriangle tri;
  TSame_Side poly;
  TSelf_Define self;
  TCombin_Shape comb;
  TLine line;
  TEllipse_Chord echord;
  // Besides the listed fields, the loop requires Inner and Vertical to be false and Kind and Id to
  // be 0 for every entry.
  const Defaults cases[] = {
      {"circle", circle, 1, 1.0, true, true},     {"ellipse", ellipse, 1, 1.0, true, true},
      {"arc", arc, 1, 1.0, true, true},           {"pie", pie, 1, 1.0, true, true},
      {"chord", chord, 1, 1.0, true, true},       {"loop", loop, 1, 1.0, true, true},
      {"echelon", echelon, 1, 1.0, true, true},   {"parallelogram", para, 1, 1.0, true, true},
      {"round rect", round, 1, 1.0, true, true},  {"triangle", tri, 1, 1.0, true, true},
      {"polygon", poly, 1, 1.0, true, true},      {"self", self, 1, 1.0, true, true},
      {"combination", comb, 1, 1.0, true, true},
      // The line and the ellipse segment clear only their own fields.
      {"line", line, 0, 0.0, false, false},       {"ellipse chord", echord, 0, 0.0, false, false},
  };
  for (const Defaults& c : cases) {
    EXPECT_EQ(c.s.Count, c.count) << c.name;
    EXPECT_EQ(c.s.Scale, c.scale) << c.name;
    EXPECT_EQ(c.s.Outer, c.outer) << c.name;
    EXPECT_EQ(c.s.Horizontal, c.horizontal) << c.name;
    EXPECT_FALSE(c.s.Inner) << c.name;
    EXPECT_FALSE(c.s.Vertical) << c.name;
    EXPECT_EQ(c.s.Kind, 0) << c.name;
    EXPECT_EQ(c.s.Id, 0) << c.name;
  }
  // Defaults that belong to single types: the parallelogram leans right with JoinCount 0, the
  // triangle starts with JoinCount 1, and the polygon starts with three sides aligned to its base.
  EXPECT_FALSE(pie.Rotated);
  EXPECT_EQ(para.JoinCount, 0);
  EXPECT_TRUE(para.LeanRight);
  EXPECT_FALSE(para.LeanLeft);
  EXPECT_FALSE(round.LeanRight);
  EXPECT_FALSE(echelon.BasesSwapped);
  EXPECT_EQ(tri.JoinCount, 1);
  EXPECT_EQ(poly.SideCount, 3);
  EXPECT_TRUE(poly.AlignBase);
  EXPECT_FALSE(self.Shape);
}

// The size is rounded to hundredths first and each trim is then added on both sides: 89.994 rounds
// to 89.99 and, with trims of 5, grows to 99.99. The exchange flag swaps length and width, so 100
// by 50 becomes 50 by 100 and, with trims of 1, 52 by 102.
TEST(ShapeClasses, MaterialSizeRoundsToHundredths) {
  struct Case {
    double length, width, trims;
    bool exchange;
    double wantLength, wantWidth, wantMatLength, wantMatWidth;
  };
  const Case cases[] = {
      {1234.567, 89.994, 0, false, 1234.57, 89.99, 1234.57, 89.99},
      {1234.567, 89.994, 5, false, 1234.57, 89.99, 1244.57, 99.99},
      {10.125, 20.135, 0, false, 10.12, 20.14, 10.12, 20.14},  // halves to even (binary)
      {100, 50, 1, true, 50, 100, 52, 102},
  };
  for (const Case& c : cases) {
    // TEchelon serves only as a concrete shape that carries the base fields.
    TEchelon s;
    s.Length = c.length;
    s.Width = c.width;
    s.TrimLeft = s.TrimRight = s.TrimBottom = s.TrimTop = c.trims;
    BasicShape_MaterialSize(s, c.exchange);
    EXPECT_DOUBLE_EQ(s.Length, c.wantLength) << c.length;
    EXPECT_DOUBLE_EQ(s.Width, c.wantWidth) << c.width;
    EXPECT_DOUBLE_EQ(s.MaterialLength, c.wantMatLength);
    EXPECT_DOUBLE_EQ(s.MaterialWidth, c.wantMatWidth);
  }
}

class CombinationTest : public ::testing::Test {
 protected:
  // The pools are shared through ShapeNodePools(), so counts left by other tests would otherwise
  // show up in ReleasedNodesAreReused.
  void SetUp() override { ShapeLists_ForgetPools(); }
  void TearDown() override { ShapeLists_ForgetPools(); }
};

TEST_F(CombinationTest, EmptyCombination) {
  TCombin_Shape c;
  EXPECT_EQ(Combin_MaxMemberId(c), 0);
  // The −1 starting values show that Combin_GetExtent writes 0 for an empty combination rather
  // than leaving its arguments untouched.
  double l = -1, w = -1;
  Combin_GetExtent(c, l, w);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(Combin_FindCircle(c, 1), nullptr);
  EXPECT_EQ(Combin_FindSelfDefine(c, 1), nullptr);
}

TEST_F(CombinationTest, LookupsTakeTheFirstOfEqualIdsAndMaxIdSpansLists) {
  TCombin_Shape c;
  // Two circles share id 2; the lookup must return the first one added. The largest id, 7, comes
  // from the loops list, so Combin_MaxMemberId searches every list.
  auto& first = ShapeList_Add(c.Circles, 2, std::make_unique<TCircle>());
  ShapeList_Add(c.Circles, 2, std::make_unique<TCircle>());
  ShapeList_Add(c.Loops, 7, std::make_unique<TCircle_Loop>());
  ShapeList_Add(c.Quadrangles, 3, std::make_unique<TEchelon>());
  EXPECT_EQ(Combin_FindCircle(c, 2), &first);
  EXPECT_NE(Combin_FindLoop(c, 7), nullptr);
  EXPECT_EQ(Combin_FindTrapezoid(c, 3), nullptr);  // quadrangles are a list of their own
  EXPECT_NE(Combin_FindQuadrangle(c, 3), nullptr);
  EXPECT_EQ(Combin_MaxMemberId(c), 7);
}

TEST_F(CombinationTest, ExtentAndTrimsOverMembers) {
  TCombin_Shape c;
  auto& a = ShapeList_Add(c.Triangles, 1, std::make_unique<Ttriangle>());
  a.MaterialLength = 300;
  a.MaterialWidth = 20;
  a.TrimLeft = 5;
  a.Outer = false;
  auto& b = ShapeList_Add(c.Pies, 2, std::make_unique<TCircle_Pie>());
  b.MaterialLength = 100;
  b.MaterialWidth = 80;
  b.TrimTop = 4;
  c.TrimTop = 2;
  c.TrimLeft = 1;
  double l = 0, w = 0;
  // The extent takes the largest material length (300, from the triangle) and the largest width
  // (80, from the pie) across members.
  Combin_GetExtent(c, l, w);
  EXPECT_EQ(l, 300);
  EXPECT_EQ(w, 80);
  Combin_Update(c);
  EXPECT_EQ(c.TrimLeft, 1);  // the inner member's trim does not count
  // TrimTop rises from the combination's own 2 to the pie's 4.
  EXPECT_EQ(c.TrimTop, 4);
}

TEST_F(CombinationTest, ReleasedNodesAreReused) {
  TCombin_Shape c;
  for (int i = 1; i <= 3; ++i) ShapeList_Add(c.Trapezoids, i, std::make_unique<TEchelon>());
  // A const reference to the shared pools, so it shows each later change.
  const TShapeNodePools& p = ShapeNodePools();
  int k = static_cast<int>(TShapeListKind::Trapezoids);
  EXPECT_EQ(p.Allocated[k], 3);
  Combin_ReleaseMembers(c);
  EXPECT_TRUE(c.Trapezoids.Nodes.empty());
  // Releasing moves all three nodes to the free list of the trapezoid kind and empties the member
  // list.
  EXPECT_EQ(p.FreeCount[k], 3);
  for (int i = 1; i <= 3; ++i) ShapeList_Add(c.Trapezoids, i, std::make_unique<TEchelon>());
  EXPECT_EQ(p.Allocated[k], 3);  // no new nodes
  EXPECT_EQ(p.FreeCount[k], 0);
  // Another kind has a pool of its own.
  ShapeList_Add(c.Quadrangles, 9, std::make_unique<TEchelon>());
  EXPECT_EQ(p.Allocated[static_cast<int>(TShapeListKind::Quadrangles)], 1);
  Combin_ReleaseMembers(c);
  // Disposing of the pools brings both counters for the kind back to zero.
  ShapeLists_DisposePools();
  EXPECT_EQ(p.Allocated[k], 0);
  EXPECT_EQ(p.FreeCount[k], 0);
}

TEST(SelfDefine, TakesTheOutlineSize) {
  TSelf_Define m;
  m.TypeName = "自定义";
  m.TrimLeft = 2;
  m.TrimTop = 3;
  m.Vertical = true;
  m.Shape = std::make_unique<TBrimlight_Shape>();
  TLine_Record l;
  l.StartPoint.X = 10;
  l.EndPoint.X = 110;
  l.EndPoint.Y = 40;
  BrimlightShape_AddLine(*m.Shape, l);
  // The line from (10, 0) to (110, 40) gives an outline 100 by 40. Vertical exchanges the two, so
  // Length becomes 40 and Width 100. Only the left and top trims are set, so the material size is
  // 40 + 2 by 100 + 3. The type name and the left trim are copied onto the outline as KindName and
  // BreakLeft.
  SelfDefine_Update(m, TMachineSettings{});
  EXPECT_EQ(m.Shape->KindName, "自定义");
  EXPECT_EQ(m.Shape->BreakLeft, 2);
  EXPECT_EQ(m.Length, 40);  // exchanged: turned
  EXPECT_EQ(m.Width, 100);
  EXPECT_EQ(m.MaterialLength, 42);
  EXPECT_EQ(m.MaterialWidth, 103);
}

}  // namespace
}  // namespace vetrix
