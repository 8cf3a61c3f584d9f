/*
 * Tests Combin_ToBrimlightShape, which turns a TCombin_Shape holding one solved member into a
 * TBrimlight_Shape outline of lines, arcs, circles and ellipses. Each member is added with
 * ShapeList_Add under id 1 and solved with its kind's own function before the conversion, and the
 * conversion also copies the member's fields, such as its type name and sizes, back into the
 * combination. The fixture tests check single kinds one at a time. The table-driven test builds a
 * set of cases for every kind built in Kinds(), under two grindings and two orientations, and
 * checks that vertices lie inside the extent, that element ends meet, and that the normalised
 * outline has the member's size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "shapes/CombinToOutline.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"

namespace vetrix {
namespace {

constexpr double kPi = std::numbers::pi;
const TMachineSettings kMachine;

class CombinToOutline : public ::testing::Test {
 protected:
  // Each test's members are released first and the shared pools disposed after them, the same
  // order the table test keeps.
  void TearDown() override {
    Combin_ReleaseMembers(c);
    ShapeLists_DisposePools();
  }
  TCombin_Shape c;
};

TEST_F(CombinToOutline, EmptyCombinationGivesNothing) {
  // With no member there is no outline at all, unlike a member with no copies, which gives an
  // empty outline.
  EXPECT_EQ(Combin_ToBrimlightShape(c), nullptr);
}

TEST_F(CombinToOutline, CircleBecomesOneCircle) {
  // The circle is placed with its centre at (50, 50), so it touches both axes; the trims become
  // break edges and do not shift it, giving a material of 100 + 5 by 100 + 3.
  auto& k = ShapeList_Add(c.Circles, 1, std::make_unique<TCircle>());
  k.Radius = 50;
  k.TrimLeft = 5;
  k.TrimTop = 3;
  k.Customer = "甲";
  Circle_Update(k);
  auto s = Combin_ToBrimlightShape(c);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->Circles.size(), 1u);
  EXPECT_EQ(s->Circles[0].Centre.X, 50);
  EXPECT_EQ(s->Circles[0].Centre.Y, 50);
  EXPECT_EQ(s->Circles[0].Radius, 50);
  EXPECT_EQ(s->Circles[0].Diameter, 100);
  EXPECT_EQ(s->KindName, "圆");
  EXPECT_EQ(s->CustomerName, "甲");
  EXPECT_EQ(c.TypeName, "圆");  // the combination carries the member's fields
  BrimlightShape_Normalize(*s, kMachine);
  EXPECT_DOUBLE_EQ(s->OutlineLength, 100);
  EXPECT_DOUBLE_EQ(s->OutlineWidth, 100);
  EXPECT_DOUBLE_EQ(s->MaterialLength, 105);
  EXPECT_DOUBLE_EQ(s->MaterialWidth, 103);
}

// Three copies with four sides each give 12 lines. Each copy's bottom line has id 1, 5 or 9, and
// its start point carries the same id as the line.
TEST_F(CombinToOutline, JoinedTrapezoidsGiveFourLinesPerCopy) {
  auto& e = ShapeList_Add(c.Trapezoids, 1, std::make_unique<TEchelon>());
  e.LowerBase = 200;
  e.UpperBase = 100;
  e.LeftFoot = 50;
  e.Height = 80;
  e.JoinCount = 3;
  e.JoinSpacing = 10;
  Echelon_Solve(e);
  auto s = Combin_ToBrimlightShape(c);
  ASSERT_EQ(s->Lines.size(), 12u);
  for (int copy = 0; copy < 3; ++copy) {
    const TLine_Record& bottom = s->Lines[copy * 4];
    const TLine_Record& top = s->Lines[copy * 4 + 2];
    EXPECT_EQ(bottom.StartPoint.Y, bottom.EndPoint.Y);
    EXPECT_EQ(top.StartPoint.Y, top.EndPoint.Y);
    EXPECT_EQ(bottom.Id, copy * 4 + 1);
    EXPECT_EQ(bottom.StartPoint.Id, bottom.Id);
  }
  // Copy 1 stands on its long base; copy 2 is turned half a turn, its short base below.
  EXPECT_NEAR(s->Lines[0].EndPoint.X - s->Lines[0].StartPoint.X, 200, 1e-9);
  // The second copy's bottom lies at y 0 and spans the 100 base, and its top at y 80 runs right to
  // left over the 200 base.
  EXPECT_EQ(s->Lines[4].StartPoint.Y, 0);
  EXPECT_NEAR(s->Lines[4].EndPoint.X - s->Lines[4].StartPoint.X, 100, 1e-9);
  EXPECT_EQ(s->Lines[6].StartPoint.Y, 80);
  EXPECT_NEAR(s->Lines[6].StartPoint.X - s->Lines[6].EndPoint.X, 200, 1e-9);
}

TEST_F(CombinToOutline, NoCopiesGiveNoEntities) {
  auto& p = ShapeList_Add(c.Parallelograms, 1, std::make_unique<TParallelogram>());
  // JoinCount 0 still gives an outline, but one with no entities and a highest id of 0.
  p.JoinCount = 0;
  auto s = Combin_ToBrimlightShape(c);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->Lines.empty());
  EXPECT_EQ(BrimlightShape_MaxEntityId(*s), 0);
}

TEST_F(CombinToOutline, HexagonRunsBackwardsAndCloses) {
  auto& p = ShapeList_Add(c.Polygons, 1, std::make_unique<TSame_Side>());
  p.SideCount = 6;
  p.Kind = 1;
  p.CircumRadius = 100;
  SameSide_Solve(p);
  auto s = Combin_ToBrimlightShape(c);
  // Line k runs from vertex 5 - k to vertex 4 - k, so the outline goes round the vertices
  // backwards and the sixth line, from vertex 0 to vertex 5, closes it.
  ASSERT_EQ(s->Lines.size(), 6u);
  double x[6], y[6];
  for (int k = 0; k < 6; ++k) SameSide_Vertices(p, k, x[k], y[k]);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(s->Lines[k].StartPoint.X, x[5 - k], 1e-3);
    EXPECT_NEAR(s->Lines[k].EndPoint.X, x[4 - k], 1e-3);
  }
  EXPECT_NEAR(s->Lines[5].StartPoint.X, x[0], 1e-3);
  EXPECT_NEAR(s->Lines[5].EndPoint.Y, y[5], 1e-3);
}

TEST_F(CombinToOutline, RoundCornersGiveFourLinesThenFourArcs) {
  auto& r = ShapeList_Add(c.RoundRectangles, 1, std::make_unique<TRound_Rectangle>());
  // Kind 1 rounds the corners with circular arcs: four lines with ids 1 to 4, then four arcs with
  // ids 5 to 8, running from -90 up to 270 degrees.
  r.Kind = 1;
  r.RectLength = 200;
  r.RectWidth = 100;
  r.CornerRadius = 20;
  RoundRectangle_Update(r);
  auto s = Combin_ToBrimlightShape(c);
  ASSERT_EQ(s->Lines.size(), 4u);
  ASSERT_EQ(s->Arcs.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s->Lines[k].Id, k + 1);
    EXPECT_EQ(s->Arcs[k].Id, k + 5);
    EXPECT_EQ(s->Arcs[k].Radius, 20);
  }
  EXPECT_DOUBLE_EQ(s->Arcs[0].StartDeg, -90);
  EXPECT_DOUBLE_EQ(s->Arcs[3].EndDeg, 270);
}

TEST_F(CombinToOutline, EllipticCornersBecomeQuarterEllipses) {
  auto& r = ShapeList_Add(c.RoundRectangles, 1, std::make_unique<TRound_Rectangle>());
  // Kind 2 uses quarter ellipses. The corner sizes 30 and 20 become whole axes of 60 and 40, and
  // the extent must still come out at 200 x 100.
  r.Kind = 2;
  r.RectLength = 200;
  r.RectWidth = 100;
  r.CornerLength = 30;
  r.CornerWidth = 20;
  RoundRectangle_Update(r);
  auto s = Combin_ToBrimlightShape(c);
  ASSERT_EQ(s->Ellipses.size(), 4u);
  EXPECT_EQ(s->Ellipses[0].MajorAxis, 60);
  EXPECT_EQ(s->Ellipses[0].MinorAxis, 40);
  EXPECT_FALSE(s->Ellipses[0].FullTurn);
  BrimlightShape_Normalize(*s, kMachine);
  EXPECT_NEAR(s->OutlineLength, 200, 0.01);
  EXPECT_NEAR(s->OutlineWidth, 100, 0.01);
}

TEST_F(CombinToOutline, FullRingBecomesTwoCircles) {
  auto& l = ShapeList_Add(c.Loops, 1, std::make_unique<TCircle_Loop>());
  l.Radius = 100;
  l.InnerRadius = 40;
  // A loop angle of 360 gives two concentric circles, outer then inner, and no lines.
  l.LoopAngle = 360;
  CircleLoop_Solve(l);
  auto s = Combin_ToBrimlightShape(c);
  EXPECT_TRUE(s->Lines.empty());
  ASSERT_EQ(s->Circles.size(), 2u);
  EXPECT_EQ(s->Circles[0].Radius, 100);
  EXPECT_EQ(s->Circles[1].Radius, 40);
  EXPECT_EQ(s->Circles[0].Centre.X, s->Circles[1].Centre.X);
}

// Two copies give two radius lines each, ids 1 to 4, so the arcs follow with ids 5 and 6.
TEST_F(CombinToOutline, TwoSectorsGiveFourLinesThenTwoArcs) {
  auto& p = ShapeList_Add(c.Pies, 1, std::make_unique<TCircle_Pie>());
  p.Kind = 1;
  p.Radius = 100;
  p.PieAngleDeg = 60;
  p.JoinCount = 2;
  p.JoinSpacing = 5;
  Pie_Solve(p);
  auto s = Combin_ToBrimlightShape(c);
  ASSERT_EQ(s->Lines.size(), 4u);
  ASSERT_EQ(s->Arcs.size(), 2u);
  EXPECT_EQ(s->Arcs[0].Id, 5);
  EXPECT_EQ(s->Arcs[1].Id, 6);
}

// ---------------------------------------------------------------- every kind

struct KindCase {
  // Names the case in the failure trace.
  std::string name;
  std::function<void(TCombin_Shape&)> build;  // adds and solves member 1
};

// End points of the outline's lines and arcs.
std::vector<TXY> Ends(const TBrimlight_Shape& s) {
  std::vector<TXY> out;
  for (const auto& l : s.Lines) {
    out.push_back({l.StartPoint.X, l.StartPoint.Y});
    out.push_back({l.EndPoint.X, l.EndPoint.Y});
  }
  for (const auto& a : s.Arcs) {
    // The arc ends are taken from the radian fields, so StartRad and EndRad must agree with the
    // arc's degrees.
    out.push_back({a.Centre.X + a.Radius * std::cos(a.StartRad),
                   a.Centre.Y + a.Radius * std::sin(a.StartRad)});
    out.push_back({a.Centre.X + a.Radius * std::cos(a.EndRad),
                   a.Centre.Y + a.Radius * std::sin(a.EndRad)});
  }
  for (const auto& e : s.Ellipses) {
    if (e.FullTurn) continue;
    for (double t : {e.StartRad, e.EndRad}) {
      // The axes are whole lengths, so their halves are used with the parameter's cosine and sine.
      double a = e.MajorAxis / 2, b = e.MinorAxis / 2;
      out.push_back({e.Centre.X + a * std::cos(t), e.Centre.Y + b * std::sin(t)});
    }
  }
  return out;
}

// The member's vertices in the material frame, where the kind has them.
std::vector<TXY> Vertices(TCombin_Shape& c) {
  std::vector<TXY> v;
  auto quad = [&v](const TQuadrangle& q) {
    v.push_back({q.LeftBottomX, q.LeftBottomY});
    v.push_back({q.RightBottomX, q.RightBottomY});
    v.push_back({q.RightTopX, q.RightTopY});
    v.push_back({q.LeftTopX, q.LeftTopY});
  };
  if (auto* t = Combin_FindTriangle(c, 1))
    for (int i = 1; i <= t->JoinCount; ++i) {
      Triangle_PlaceVertices(*t, i);
      v.push_back({t->BaseStartX, t->BaseStartY});
      v.push_back({t->BaseEndX, t->BaseEndY});
      v.push_back({t->ApexX, t->ApexY});
    }
  if (auto* e = Combin_FindTrapezoid(c, 1))
    for (int i = 1; i <= e->JoinCount; ++i) {
      Echelon_PlaceJoinedCopy(*e, i);
      quad(*e);
    }
  if (auto* p = Combin_FindParallelogram(c, 1))
    for (int i = 1; i <= p->JoinCount; ++i) {
      Parallelogram_PlaceJoinedCopy(*p, i);
      quad(*p);
    }
  if (auto* q = Combin_FindQuadrangle(c, 1)) quad(*q);
  if (auto* p = Combin_FindPolygon(c, 1))
    for (int k = 0; k < p->SideCount; ++k) {
      TXY x;
      SameSide_Vertices(*p, k, x.X, x.Y);
      v.push_back(x);
    }
  return v;
}

// Each pass over grinding and orientation adds 74 cases: 15 triangles, 16 trapezoids, 4
// parallelograms, 3 quadrangles, 6 round rectangles, 4 polygons, 1 circle, 2 ellipses, 2 chords,
// 15 sectors, 2 rings of sectors and 4 annular sectors. That makes 296 cases over the four passes.
std::vector<KindCase> Kinds() {
  std::vector<KindCase> k;
  for (double g : {0.0, 2.0})
    for (bool vertical : {false, true}) {
      // For example " g2 turned", or " g0" for the plain pass, so every case name is unique within
      // its pass.
      std::string tag = std::string(" g") + (g > 0 ? "2" : "0") + (vertical ? " turned" : "");
      for (int kind = 1; kind <= 5; ++kind)
        for (int n : {1, 2, 3}) {
          k.push_back({"triangle kind " + std::to_string(kind) + " x" + std::to_string(n) + tag,
                       [=](TCombin_Shape& c) {
                         auto& t = ShapeList_Add(c.Triangles, 1, std::make_unique<Ttriangle>());
                         t.Kind = kind;
                         t.SideA = 120;
                         t.SideB = 90;
                         t.SideC = 70;
                         t.Height = 60;
                         t.ApexOffset = 30;
                         t.JoinCount = n;
                         t.JoinSpacing = 8;
                         t.Grinding = g;
                         t.Vertical = vertical;
                         t.TrimLeft = 3;
                         t.TrimBottom = 4;
                         t.TrimRight = 5;
                         t.TrimTop = 6;
                         Triangle_Solve(t);
                       }});
        }
      for (double foot : {30.0, -20.0, 0.0, 40.0})
        for (int n : {1, 2, 3, 4}) {
          k.push_back({"trapezoid foot " + std::to_string(foot) + " x" + std::to_string(n) + tag,
                       [=](TCombin_Shape& c) {
                         auto& e = ShapeList_Add(c.Trapezoids, 1, std::make_unique<TEchelon>());
                         e.LowerBase = 200;
                         e.UpperBase = 160;
                         e.Height = 80;
                         e.LeftFoot = foot;
                         e.JoinCount = n;
                         e.JoinSpacing = 10;
                         e.Grinding = g;
                         e.Vertical = vertical;
                         e.TrimLeft = 3;
                         e.TrimBottom = 4;
                         Echelon_Solve(e);
                       }});
        }
      for (double offset : {30.0, -30.0})
        for (int n : {1, 3}) {
          k.push_back({"parallelogram " + std::to_string(offset) + " x" + std::to_string(n) + tag,
                       [=](TCombin_Shape& c) {
                         auto& p = ShapeList_Add(c.Parallelograms, 1,
                                                 std::make_unique<TParallelogram>());
                         p.Kind = 1;
                         p.Base = 150;
                         p.BaseHeight = 60;
                         p.Offset = offset;
                         p.JoinCount = n;
                         p.JoinSpacing = 10;
                         p.Grinding = g;
                         p.Vertical = vertical;
                         p.TrimLeft = 3;
                         p.TrimBottom = 4;
                         Parallelogram_Solve(p);
                       }});
        }
      for (int kind = 1; kind <= 3; ++kind)
        k.push_back({"quadrangle kind " + std::to_string(kind) + tag, [=](TCombin_Shape& c) {
                       auto& q = ShapeList_Add(c.Quadrangles, 1, std::make_unique<TEchelon>());
                       // A quadrangle (0,0) (200,0) (170,90) (20,80).
                       q.Kind = kind;
                       // The six lengths come from the vertices above: the right diagonal runs
                       // from (200,0) to (20,80), giving hypot(180, 80). Kind 3 is given no top
                       // side, and all other lengths are set alike for every kind.
                       q.BottomSide = 200;
                       q.LeftSide = std::hypot(20, 80);
                       q.RightSide = std::hypot(30, 90);
                       q.TopSide = kind == 3 ? 0 : std::hypot(150, 10);
                       q.LeftDiagonal = std::hypot(170, 90);
                       q.RightDiagonal = std::hypot(180, 80);
                       q.Grinding = g;
                       q.Vertical = vertical;
                       q.TrimLeft = 3;
                       q.TrimBottom = 4;
                       Quadrangle_Solve(q);
                     }});
      // A radius above half the width is clamped to it.
      for (int kind = 0; kind <= 2; ++kind)
        for (double radius : {25.0, 100.0})
          k.push_back({"round rectangle kind " + std::to_string(kind) + " r" + std::to_string(radius) + tag,
                       [=](TCombin_Shape& c) {
                         auto& r = ShapeList_Add(c.RoundRectangles, 1,
                                                 std::make_unique<TRound_Rectangle>());
                         r.Kind = kind;
                         r.RectLength = 300;
                         r.RectWidth = 150;
                         // With RectWidth 150 the radius 100 is above the half width 75, while 25
                         // is below it.
                         r.CornerRadius = radius;
                         r.CornerLength = 40;
                         r.CornerWidth = 20;
                         r.Grinding = g;
                         r.Vertical = vertical;
                         r.TrimLeft = 3;
                         r.TrimBottom = 4;
                         RoundRectangle_Update(r);
                       }});
      for (int n : {3, 5, 6, 8})
        k.push_back({"polygon " + std::to_string(n) + tag, [=](TCombin_Shape& c) {
                       auto& p = ShapeList_Add(c.Polygons, 1, std::make_unique<TSame_Side>());
                       // The polygon, circle and ring-of-sectors builders set no orientation, so
                       // their turned cases build the same shape as the upright ones under another
                       // name.
                       p.Kind = 1;
                       p.SideCount = n;
                       p.CircumRadius = 100;
                       p.Grinding = g;
                       p.TrimLeft = 3;
                       p.TrimBottom = 4;
                       SameSide_Solve(p);
                     }});
      k.push_back({"circle" + tag, [=](TCombin_Shape& c) {
                     auto& x = ShapeList_Add(c.Circles, 1, std::make_unique<TCircle>());
                     x.Radius = 75;
                     x.Grinding = g;
                     Circle_Update(x);
                   }});
      for (double rot : {0.0, 30.0})
        k.push_back({"ellipse rot " + std::to_string(rot) + tag, [=](TCombin_Shape& c) {
                       auto& x = ShapeList_Add(c.Ellipses, 1, std::make_unique<TEllipse>());
                       x.XAxis = 200;
                       x.YAxis = 80;
                       x.Rotation = rot;
                       x.Grinding = g;
                       // Both orientation flags are set from the one loop value, so they always
                       // disagree.
                       x.Horizontal = !vertical;
                       x.Vertical = vertical;
                       Ellipse_Update(x);
                     }});
      for (double h : {30.0, 150.0})
        k.push_back({"chord h" + std::to_string(h) + tag, [=](TCombin_Shape& c) {
                       auto& x = ShapeList_Add(c.Chords, 1, std::make_unique<TCircle_Chord>());
                       x.Kind = 3;
                       x.Radius = 100;
                       // A height of 150 above the radius of 100 makes the segment larger than
                       // half the circle; 30 makes it smaller.
                       x.ArchHeight = h;
                       x.Grinding = g;
                       // Laid across, as the dialog's orientation buttons set it:
                       // sizes exchanged and chord points mirrored together.
                       x.Horizontal = !vertical;
                       x.Vertical = vertical;
                       x.TrimLeft = 3;
                       x.TrimBottom = 7;
                       CircleChord_Solve(x);
                     }});
      for (double angle : {60.0, 90.0, 120.0, 180.0, 250.0})
        for (int n : {1, 2, 3}) {
          k.push_back({"sector " + std::to_string(angle) + " x" + std::to_string(n) + tag,
                       [=](TCombin_Shape& c) {
                         auto& x = ShapeList_Add(c.Pies, 1, std::make_unique<TCircle_Pie>());
                         x.Kind = 1;
                         x.Radius = 100;
                         x.PieAngleDeg = angle;
                         x.JoinCount = n;
                         x.JoinSpacing = 10;
                         x.Grinding = g;
                         x.Horizontal = !vertical;
                         x.Vertical = vertical;
                         Pie_Solve(x);
                       }});
        }
      for (double angle : {60.0, 90.0})
        k.push_back({"ring of sectors " + std::to_string(angle) + tag, [=](TCombin_Shape& c) {
                       auto& x = ShapeList_Add(c.Pies, 1, std::make_unique<TCircle_Pie>());
                       x.Kind = 1;
                       x.Radius = 100;
                       x.PieAngleDeg = angle;
                       x.JoinCount = 4;
                       x.JoinSpacing = 10;
                       // Four sectors turned as a ring; angles 60 and 90 are tried.
                       x.Rotated = true;
                       x.Grinding = g;
                       Pie_Solve(x);
                     }});
      for (double angle : {90.0, 180.0, 270.0, 360.0})
        k.push_back({"annular sector " + std::to_string(angle) + tag, [=](TCombin_Shape& c) {
                       auto& x = ShapeList_Add(c.Loops, 1, std::make_unique<TCircle_Loop>());
                       x.Radius = 100;
                       x.InnerRadius = 60;
                       x.LoopAngle = angle;
                       x.Grinding = g;
                       x.Horizontal = !vertical;
                       x.Vertical = vertical;
                       x.TrimLeft = 3;
                       x.TrimBottom = 4;
                       CircleLoop_Solve(x);
                     }});
    }
  return k;
}

// Any failure is traced to the case's name, and each case builds a fresh combination.
TEST(CombinToOutlineKinds, VerticesInsideExtentMatchesAndEndsJoin) {
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    TCombin_Shape c;
    k.build(c);
    auto s = Combin_ToBrimlightShape(c);
    ASSERT_TRUE(s);
    // c now carries the member's sizes.
    for (const TXY& v : Vertices(c)) {
      // Vertices may lie a hair below the trim corner (1e-6) and up to 0.01 beyond the far edge.
      EXPECT_GE(v.X, c.TrimLeft - 1e-6);
      EXPECT_LE(v.X, c.TrimLeft + c.Length + 0.01);
      EXPECT_GE(v.Y, c.TrimBottom - 1e-6);
      EXPECT_LE(v.Y, c.TrimBottom + c.Width + 0.01);
    }
    // Each end must lie within 0.05 of an end of some other element, so a gap anywhere in the
    // outline fails.
    std::vector<TXY> ends = Ends(*s);
    for (size_t i = 0; i < ends.size(); ++i) {
      // best starts far off, so an end with no other element to meet fails the check.
      double best = 1e18;
      for (size_t j = 0; j < ends.size(); ++j) {
        if (j / 2 == i / 2) continue;  // the other end of the same element
        best = std::fmin(best, std::hypot(ends[i].X - ends[j].X, ends[i].Y - ends[j].Y));
      }
      EXPECT_LE(best, 0.05) << "end " << i;
    }
    // A turned ellipse is not taken for an upright one by what reads the
    // outline as made (the machine's arc approximation of a whole ellipse).
    for (const TEllipse_Record& e : s->Ellipses)
      EXPECT_EQ(e.AxisAligned, std::fabs(e.RotationDeg) < 1e-4) << e.RotationDeg;
    BrimlightShape_Normalize(*s, kMachine);
    // The normalised outline must equal the sizes the conversion copied into the combination.
    EXPECT_NEAR(s->OutlineLength, c.Length, 0.01);
    EXPECT_NEAR(s->OutlineWidth, c.Width, 0.01);
    // Members are released case by case, while the pools are disposed once, after every case has
    // run.
    Combin_ReleaseMembers(c);
  }
  ShapeLists_DisposePools();
}

}  // namespace
}  // namespace vetrix
