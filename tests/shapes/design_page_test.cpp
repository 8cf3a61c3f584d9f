// The design page and the description sheets on hand-made members: page scale
// and frame, member order, header, totals rule, how far each sheet moves the
// running position, the point rows of the kinds and the special-shape text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/NumberText.h"
#include "shapes/DesignPage.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"
#include "shapes/SheetWriter.h"

namespace vetrix {
namespace {

const TMachineSettings kMachine;

struct Sheet {
  TPageSettings settings;
  TDesignPageContext ctx{settings, kMachine};
  TPage_Graph page;
  double y = 1000;

  // Texts of the page in the order added.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& x : page.Texts) t.push_back(x.Text);
    return t;
  }
  const TText_Cad* Find(const std::string& text) const {
    for (const auto& x : page.Texts)
      if (x.Text == text) return &x;
    return nullptr;
  }
  // The text added right after `label`.
  std::string After(const std::string& label) const {
    for (size_t i = 0; i + 1 < page.Texts.size(); ++i)
      if (page.Texts[i].Text == label) return page.Texts[i + 1].Text;
    return "<none>";
  }
  int CountStartingWith(const std::string& prefix) const {
    int n = 0;
    for (const auto& x : page.Texts) n += x.Text.rfind(prefix, 0) == 0;
    return n;
  }
};

double Px(double mm) { return SheetMmToPixels(mm); }
// Body grid column in page pixels.
double Col(double offset) { return 30 + offset; }

TEST(DesignPage, ScaleFrameAndNoPageWithoutExtent) {
  Sheet s;
  {
    // 1000 x 200: the drawing takes the page width less 20 mm (scale 0.19),
    // 10 mm from each side, its top 25 mm under the page top.
    TCombin_Shape c;
    auto e = std::make_unique<TEchelon>();
    e->MaterialLength = 1000;
    e->MaterialWidth = 200;
    ShapeList_Add(c.Trapezoids, 1, std::move(e));
    auto page = Combin_BuildDesignPage(c, s.ctx);
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(c.Scale, 0.19, 1e-12);
    ASSERT_EQ(page->Rectangles.size(), 1u);
    EXPECT_NEAR(page->Rectangles[0].Corner1.X, Px(10), 1e-5);
    EXPECT_NEAR(page->Rectangles[0].Corner2.X, Px(200), 1e-5);
    EXPECT_NEAR(page->Rectangles[0].Corner2.Y, Px(272), 1e-5);
    EXPECT_NEAR(page->Rectangles[0].Corner1.Y, Px(272 - 38), 1e-5);
    EXPECT_EQ(page->Texts[0].Text, "岚晶玻璃异形辅助设计");
    EXPECT_EQ(page->Texts[0].Font.Size, 18);
    Combin_ReleaseMembers(c);
  }
  {
    // A tall shape takes half the page height.
    TCombin_Shape c;
    auto e = std::make_unique<TEchelon>();
    e->MaterialLength = 300;
    e->MaterialWidth = 1000;
    ShapeList_Add(c.Trapezoids, 1, std::move(e));
    ASSERT_NE(Combin_BuildDesignPage(c, s.ctx), nullptr);
    EXPECT_NEAR(c.Scale, 148.5 / 1000, 1e-12);
    Combin_ReleaseMembers(c);
  }
  {
    TCombin_Shape c;
    auto e = std::make_unique<TEchelon>();
    e->MaterialLength = 1000;
    e->MaterialWidth = 0;
    ShapeList_Add(c.Trapezoids, 1, std::move(e));
    EXPECT_EQ(Combin_BuildDesignPage(c, s.ctx), nullptr);
    Combin_ReleaseMembers(c);
  }
  TCombin_Shape empty;
  EXPECT_EQ(Combin_BuildDesignPage(empty, s.ctx), nullptr);
  empty.SheetY = 123;
  Combin_WriteSheets(empty, s.page, s.ctx);
  EXPECT_EQ(empty.SheetY, 123);
  EXPECT_TRUE(s.page.Texts.empty());
}

TEST(DesignPage, MembersInIdOrderFirstListWins) {
  Sheet s;
  TCombin_Shape c;
  auto circle = std::make_unique<TCircle>();
  circle->Id = 3;
  circle->TypeName = "圆";
  ShapeList_Add(c.Circles, 3, std::move(circle));
  auto trapezoid = std::make_unique<TEchelon>();
  trapezoid->Id = 1;
  trapezoid->TypeName = "梯形";
  trapezoid->JoinCount = 0;
  ShapeList_Add(c.Trapezoids, 1, std::move(trapezoid));
  // Id 3 again in a later list: neither drawn nor described.
  auto triangle = std::make_unique<Ttriangle>();
  triangle->Id = 3;
  triangle->TypeName = "三角形";
  ShapeList_Add(c.Triangles, 3, std::move(triangle));

  c.SheetY = 1000;
  Combin_DrawOnPage(c, s.page, s.ctx);
  EXPECT_EQ(s.page.Circles.size(), 1u);
  EXPECT_TRUE(s.page.Lines.empty());  // the trapezoid has no copies, the triangle is not drawn
  Combin_WriteSheets(c, s.page, s.ctx);
  std::vector<std::string> kinds;
  for (size_t i = 0; i + 1 < s.page.Texts.size(); ++i)
    if (s.page.Texts[i].Text == "异形种类:") kinds.push_back(s.page.Texts[i + 1].Text);
  EXPECT_EQ(kinds, (std::vector<std::string>{"梯形", "圆"}));
  // The circle's sheet starts under the trapezoid's closing line.
  ASSERT_EQ(s.page.Lines.size(), 2u);
  const double firstClose = s.page.Lines[0].StartPoint.Y;
  for (const auto& t : s.page.Texts)
    if (t.Text == "圆 心 X:") EXPECT_LT(t.Y, firstClose);
  EXPECT_EQ(RoundHalfEven(c.SheetY), s.page.Lines[1].StartPoint.Y);
  Combin_ReleaseMembers(c);
}

TEST(DescriptionSheet, HeaderRowsAndBodyGrid) {
  Sheet s;
  TEchelon q;
  q.Id = 7;
  q.TypeName = "普通四边形";
  q.Customer = "";
  q.Count = 4;
  q.MaterialLength = 1234.5;
  q.MaterialWidth = 800;
  q.TrimLeft = 20;
  q.TrimTop = 15;
  q.TrimRight = 10;
  q.TrimBottom = 5;
  q.BottomSide = 1234.567;
  Quadrangle_WriteSheet(q, s.y, s.page, s.ctx);

  EXPECT_EQ(s.After("序号:"), "7");
  EXPECT_EQ(s.After("客户名称:"), "");  // an empty customer is still a text item
  EXPECT_EQ(s.After("数量:"), "4");
  EXPECT_EQ(s.After("材料长度:"), "1234.5");  // not rounded in the header
  EXPECT_EQ(s.After("掰边左:") + s.After("掰边上:") + s.After("掰边右:") + s.After("掰边下:"), "2015105");
  EXPECT_EQ(s.After("底 边 长:"), "1234.57");

  const TText_Cad* row1 = s.Find("序号:");
  const TText_Cad* row2 = s.Find("材料长度:");
  const TText_Cad* body = s.Find("材料面积:");
  ASSERT_TRUE(row1 && row2 && body);
  EXPECT_NEAR(row1->Y, 1000 - 50, 1e-9);  // the quadrangle's start gap
  EXPECT_NEAR(row1->X, Px(10), 1e-6);
  EXPECT_NEAR(row1->Y - row2->Y, Px(5), 1e-9);
  EXPECT_EQ(row1->Font.Size, 14);
  EXPECT_EQ(body->Y, RoundHalfEven(row2->Y - 30));
  EXPECT_EQ(body->X, Col(0));
  EXPECT_EQ(s.Find("底 边 长:")->X, Col(0));
  EXPECT_EQ(s.After("左 底 角:"), "0");
  EXPECT_EQ(body->Font.Size, 12);
  EXPECT_EQ(s.Find("右上角(0,0)")->X, Col(520));

  // Texts at the larger screen class: body font 16 (the header stays 14); the
  // columns stay where the page puts them, whatever the screen.
  Sheet big;
  big.settings.ScreenSizeClass = 1;
  Quadrangle_WriteSheet(q, big.y, big.page, big.ctx);
  EXPECT_EQ(big.Find("材料面积:")->Font.Size, 16);
  EXPECT_EQ(big.Find("序号:")->Font.Size, 14);
  EXPECT_EQ(big.Find("左 垂 点:")->X, Col(0));
  // The circle keeps its 14-point millimetre rows on every screen.
  Sheet bigCircle;
  bigCircle.settings.ScreenSizeClass = 1;
  TCircle circle;
  Circle_WriteSheet(circle, bigCircle.y, bigCircle.page, bigCircle.ctx);
  EXPECT_EQ(bigCircle.Find("直 径 长:")->Font.Size, 14);
  EXPECT_NEAR(bigCircle.Find("直 径 长:")->X, Px(145), 1e-6);
}

TEST(DescriptionSheet, TotalsRowsOnlyWithAGrindingAllowance) {
  struct Case {
    double grinding;
    int totals;  // texts starting with "总" on the trapezoid sheet
    const char* shown;
  } cases[] = {{0, 0, "0"}, {0.00005, 0, "5E-5"}, {-0.00005, 0, "-5E-5"}, {-2, 9, "-2"},
               {0.0001, 9, "0.0001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grinding);
    Sheet s;
    TEchelon e;
    e.Grinding = c.grinding;
    e.JoinCount = 0;
    Echelon_WriteSheet(e, s.y, s.page, s.ctx);
    EXPECT_EQ(s.CountStartingWith("总"), c.totals);
    EXPECT_EQ(s.After("异形磨边:"), c.shown);
    // Gap, header, the rows and the closing line; no steps for rows left out.
    const int rows = 4 + (c.totals ? 2 : 0);
    EXPECT_NEAR(1000 - s.y, 30 + Px(5) + rows * 30 + 30, 1e-9);
    ASSERT_EQ(s.page.Lines.size(), 1u);
    EXPECT_EQ(s.page.Lines[0].StartPoint.Y, RoundHalfEven(s.y));
  }
}

// How far each sheet moves the running position, with its point rows.
TEST(DescriptionSheet, EveryWriterEndsAtItsClosingLine) {
  auto triangle = [](int copies) {
    return [copies](Sheet& s) {
      Ttriangle t;
      t.JoinCount = copies;
      Triangle_WriteSheet(t, s.y, s.page, s.ctx);
    };
  };
  auto polygon = [](int sides) {
    return [sides](Sheet& s) {
      TSame_Side p;
      p.SideCount = sides;
      SameSide_WriteSheet(p, s.y, s.page, s.ctx);
    };
  };
  struct Case {
    const char* name;
    std::function<void(Sheet&)> write;
    double drop;
  } cases[] = {
      {"triangle, one copy", triangle(1), 10 + Px(5) + 4 * 30 + 2 * 30 + 30},
      {"triangle, three copies", triangle(3), 10 + Px(5) + 4 * 30 + 6 * 30 + 30},
      {"triangle, no copies", triangle(0), 10 + Px(5) + 4 * 30 + 30},
      {"circle", [](Sheet& s) { TCircle c; Circle_WriteSheet(c, s.y, s.page, s.ctx); },
       Px(5) + Px(5) + Px(5) + Px(5) + 30},
      {"polygon, 4 sides", polygon(4), 50 + Px(5) + 2 * 30 + 2 * 30 + 30},
      {"polygon, 9 sides", polygon(9), 50 + Px(5) + 2 * 30 + 4 * 30 + 30},
      {"polygon, no sides", polygon(0), 50 + Px(5) + 2 * 30 + 2 * 30 + 30},
      {"parallelogram", [](Sheet& s) { TParallelogram p; p.JoinCount = 1;
         Parallelogram_WriteSheet(p, s.y, s.page, s.ctx); }, 30 + Px(5) + 4 * 30 + 2 * 30 + 30},
      {"ellipse", [](Sheet& s) { TEllipse e; Ellipse_WriteSheet(e, s.y, s.page, s.ctx); },
       50 + Px(5) + 2 * 30 + 2 * 30 + 30},
      {"rectangle, plain corners", [](Sheet& s) { TRound_Rectangle r;
         RoundRectangle_WriteSheet(r, s.y, s.page, s.ctx); }, 30 + Px(5) + 2 * 30 + 30},
      {"rectangle, round corners", [](Sheet& s) { TRound_Rectangle r; r.Kind = 1;
         RoundRectangle_WriteSheet(r, s.y, s.page, s.ctx); }, 30 + Px(5) + 5 * 30 + 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    c.write(s);
    EXPECT_NEAR(1000 - s.y, c.drop, 1e-9);
    ASSERT_FALSE(s.page.Lines.empty());
    EXPECT_EQ(s.page.Lines.back().StartPoint.Y, RoundHalfEven(s.y));
    for (const auto& t : s.page.Texts) EXPECT_GT(t.Y, s.y) << t.Text;
  }
}

TEST(DescriptionSheet, PointRowsOfTheKinds) {
  {
    // A hexagon: four vertices to a row.
    Sheet s;
    TSame_Side p;
    p.SideCount = 6;
    p.CircumRadius = p.TotalCircumRadius = 100;
    SameSide_Solve(p);
    SameSide_WriteSheet(p, s.y, s.page, s.ctx);
    std::vector<std::pair<double, double>> at;
    for (const auto& t : s.page.Texts)
      if (t.Text.rfind("顶点-", 0) == 0) at.push_back({t.X, t.Y});
    ASSERT_EQ(at.size(), 6u);
    const double offsets[] = {10, 175, 340, 505, 10, 175};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(at[i].first, Col(offsets[i])) << i;
    EXPECT_EQ(at[0].second, at[3].second);
    EXPECT_EQ(at[3].second - at[4].second, 30);
    EXPECT_EQ(s.page.Texts.back().Text.rfind("顶点-6(", 0), 0u);
  }
  {
    // An upright ellipse: the across axis is the y axis.
    Sheet s;
    TEllipse e;
    e.Horizontal = false;
    e.XAxis = e.TotalXAxis = 400;
    e.YAxis = e.TotalYAxis = 1000;
    e.TotalCentreX = 500;
    e.TotalCentreY = 200;
    e.TrimLeft = e.TrimBottom = 20;
    Ellipse_WriteSheet(e, s.y, s.page, s.ctx);
    EXPECT_EQ(s.After("横 径 长:"), "1000");
    EXPECT_EQ(s.After("竖 径 长:"), "400");
    EXPECT_NE(s.Find("左顶点(20,220)"), nullptr);
    EXPECT_NE(s.Find("右顶点(1020,220)"), nullptr);
    EXPECT_NE(s.Find("顶上点(520,420)"), nullptr);
  }
  {
    // A chord laid upright names its points from the top.
    Sheet s;
    TCircle_Chord c;
    c.Horizontal = false;
    c.Vertical = true;
    c.CentreX = 11;
    c.CentreY = 22;
    CircleChord_WriteSheet(c, s.y, s.page, s.ctx);
    EXPECT_EQ(s.After("圆 心 X:"), "22");
    EXPECT_EQ(s.After("圆 心 Y:"), "11");
    std::vector<std::string> labels;
    for (const auto& t : s.Texts())
      if (t.find("顶点(") != std::string::npos) labels.push_back(t.substr(0, t.find('(')));
    EXPECT_EQ(labels, (std::vector<std::string>{"上顶点", "下顶点", "右顶点"}));
  }
  {
    // A 30-degree sector in two copies; its rotation text is not rounded.
    Sheet s;
    TCircle_Pie p;
    p.Radius = 1000;
    p.PieAngleDeg = 30;
    p.PieStartDeg = 12.3456;
    p.JoinCount = 2;
    Pie_WriteSheet(p, s.y, s.page, s.ctx);
    EXPECT_NE(s.Find("圆 心 角:30"), nullptr);
    EXPECT_NE(s.Find("旋转角度:12.3456"), nullptr);
    EXPECT_EQ(s.CountStartingWith("扇形圆心和起始点的开介坐标—"), 2);
    EXPECT_NE(s.Find("扇形圆心和起始点的开介坐标—2"), nullptr);
  }
  {
    // An annular sector: a full ring has only its centre; 270 degrees takes the
    // outer arc's ends for the bottom points.
    for (double degrees : {360.0, 270.0}) {
      Sheet s;
      TCircle_Loop l;
      l.Radius = 1000;
      l.InnerRadius = 800;
      l.LoopAngle = degrees;
      CircleLoop_Solve(l);
      CircleLoop_WriteSheet(l, s.y, s.page, s.ctx);
      EXPECT_EQ(s.CountStartingWith("右旋角:"), degrees < 360 ? 1 : 0);
      EXPECT_EQ(s.CountStartingWith("左底点("), degrees < 360 ? 1 : 0);
      if (degrees < 360) {
        EXPECT_EQ(s.Texts().at(s.Texts().size() - 4),
                  SheetPoint("左底点(", l.OuterArcEnds[0], l.OuterArcEnds[1]));
      }
    }
  }
  {
    // Rectangles: the corner items follow the kind.
    const char* labels[] = {"圆角半径:", "圆角半径:", "圆 角 长:"};
    for (int kind = 0; kind < 3; ++kind) {
      Sheet s;
      TRound_Rectangle r;
      r.Kind = kind;
      r.RectLength = 1000;
      r.RectWidth = 500;
      RoundRectangle_WriteSheet(r, s.y, s.page, s.ctx);
      EXPECT_NE(s.Find(labels[kind]), nullptr) << kind;
      EXPECT_EQ(s.CountStartingWith("相连"), kind > 0 ? 8 : 0) << kind;
    }
  }
}

// A special-shape member whose outline was placed by its page drawing.
TEST(DescriptionSheet, SpecialShapeTextListsTheElementsInKindOrder) {
  TSelf_Define d;
  d.Area = 2500000;
  d.Grinding = 0;
  d.Shape = std::make_unique<TBrimlight_Shape>();
  TBrimlight_Shape& o = *d.Shape;
  auto line = [&o](double x1, double y1, double x2, double y2) {
    TLine_Record l;
    l.Placed[kUpright] = {x1, y1, x2, y2};
    o.Lines.push_back(l);
  };
  line(10, 20, 110, 20);
  line(12.3456, 100, -0.0004, 20);
  TCircle_Record c;
  c.PlacedCentre[kUpright] = {50, 60};
  c.Radius = 5;
  o.Circles.push_back(c);
  TCircle_Arc_Record a;
  a.Radius = 30;
  a.PlacedStartDeg[kUpright] = 0;
  a.PlacedEndDeg[kUpright] = 90;
  a.PlacedStart[kUpright] = {40, 10};
  a.PlacedEnd[kUpright] = {10, 40};
  o.Arcs.push_back(a);
  TSpline_Record curve;
  for (int k = 1; k <= 3; ++k) {
    TPoint_Record p;
    p.X = k;
    p.Y = 2 * k;
    curve.PlacedFitPoints[kUpright].Points.push_back(p);
  }
  o.Splines.push_back(curve);
  o.Splines.push_back(TSpline_Record{});  // no placed fit points: its title line only

  Sheet s;
  s.y = 2000;
  SelfDefine_WriteSheet(d, s.y, s.page, s.ctx);
  const std::vector<std::string> t = s.Texts();
  const std::vector<std::string> body(t.end() - 11, t.end());
  EXPECT_EQ(body, (std::vector<std::string>{
                      "材料面积:", "2.5", "异形磨边:", "0", "1)直线:(10,20)至(110,20)",
                      "2)直线:(12.346,100)至(0,20)", "3)圆-圆心(50,60)半径5",
                      "4)圆弧:半径30起始角0结束角90起始点(40,10)结束点(10,40)", "5)自由曲线",
                      "  1>(1,2)2>(2,4)3>(3,6)", "6)自由曲线"}));
  // Whatever y was, the area row lies at 390 and the lines follow 30 apart.
  EXPECT_EQ(s.Find("材料面积:")->Y, 390);
  EXPECT_EQ(s.Find("1)直线:(10,20)至(110,20)")->Y, 360);
  EXPECT_EQ(s.Find("6)自由曲线")->Y, 360 - 6 * 30);
  EXPECT_EQ(s.y, 360 - 6 * 30 - 60);

  // Points and polylines only: the area row, then the closing line 60 below it.
  TSelf_Define bare;
  bare.Shape = std::make_unique<TBrimlight_Shape>();
  Sheet b;
  SelfDefine_WriteSheet(bare, b.y, b.page, b.ctx);
  EXPECT_EQ(b.page.Lines.back().StartPoint.Y, 390 - 60);
}

}  // namespace
}  // namespace vetrix
