// The free contours read from string grids: lines, arcs, elliptic arcs and free
// curves, the row rules and angle warnings, the numbering over several grids,
// what an empty grid gives, the import of curve points from a workbook, and an
// independent check that a closed contour entered in the grids joins up.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>

#include "platform/XlsxReader.h"
#include "shapes/Geometry.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/GridContour_Cad.h"
#include "shapebuild/GridRows.h"
#include "shapebuild/Splines_Cad.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

class GridContourTest : public BuilderFixture {
 protected:
  void SetUp() override {
    BuilderFixture::SetUp();
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"},
              {"Edit13", "1"}, {"Edit23", "0"}});
  }
  // Writes cells of one row from column 1 on ("" leaves a cell empty).
  void Row(const char* grid, int row, std::initializer_list<const char*> values) {
    int col = 1;
    for (const char* v : values) {
      if (*v) form.cells[std::string(grid) + ":" + std::to_string(col) + ":" + std::to_string(row)] = v;
      ++col;
    }
  }
  // The built outline of the held shape.
  template <class Cad>
  TBrimlight_Shape* Design(Cad& cad) {
    if (!cad.Design()) return nullptr;
    return static_cast<TSelf_Define*>(cad.HeldShape())->Shape.get();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> t;
    for (const auto& m : services.Messages()) t.push_back(m.title + "|" + m.text);
    return t;
  }
};

constexpr const char* kInvalid = "起始角、结束角有效性检查|起始角、结束角无效!";
constexpr const char* kOrder = "起始角、结束角有效性检查|起始角不应大于结束角,否则无效!";
constexpr const char* kRadius =
    "数据有效性检查|第1行“半径”超出允许的范围（0 到 100000），请重新输入！";

TEST_F(GridContourTest, LineRowsBecomeNumberedLinesAndTheGlassIsMeasured) {
  Row("StringGrid1", 1, {"0", "0", "1000", "1000"});
  Row("StringGrid1", 3, {"50", "50", "0", "1000"});  // an empty row between is passed over
  Row("StringGrid1", 4, {"5", "5", "", "7"});         // three cells: skipped whatever they hold
  Row("StringGrid1", 5, {"100", "100", "100", "100.00005"});  // no length
  TLines_Cad cad(form, env);
  TBrimlight_Shape* o = Design(cad);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->Lines.size(), 2u);
  EXPECT_EQ(o->Lines[0].Id, 1);
  EXPECT_EQ(o->Lines[1].Id, 2);
  EXPECT_EQ(o->Lines[1].StartPoint.Id, 2);
  EXPECT_EQ(o->Lines[1].EndPoint.Y, 1000);
  EXPECT_EQ(form.Text("Label6"), "1040");
  EXPECT_EQ(form.Text("Label8"), "1040");
  EXPECT_EQ(static_cast<TSelf_Define*>(cad.HeldShape())->TypeName, "自定义直线");
  EXPECT_TRUE(services.Messages().empty());
}

// One arc row in each builder that reads arcs: the warnings it gives and
// whether it becomes an arc. TArcs_Cad runs an arc on through 0 degrees; the
// combined builders drop a row that ends above 360 without a word.
TEST_F(GridContourTest, ArcRowsWarnAboutTheirAnglesAndKeepTheUsableOnes) {
  struct Case {
    std::initializer_list<const char*> row;
    std::vector<std::string> warnings;
    double sweepAlone;     // sweep in TArcs_Cad, 0 for none
    bool inCombined;       // taken by TLines_Arcs_Cad
  } cases[] = {
      {{"0", "0", "1000", "0", "290"}, {}, 290, true},
      {{"100", "100", "500", "180", "270"}, {}, 90, true},
      {{"0", "0", "500", "200", "100"}, {kOrder}, 0, false},
      {{"0", "0", "500", "400", "450"}, {kInvalid}, 0, false},
      {{"0", "0", "500", "30", "30"}, {}, 0, false},
      {{"0", "0", "0", "400", "450"}, {kInvalid}, 0, false},  // a radius of 0 still warns
      {{"0", "0", "", "400", "450"}, {}, 0, false},           // no radius: not read at all
      {{"0", "0", "500", "-10", "-20"}, {kInvalid, kOrder}, 0, false},
      {{"0", "0", "500", "300", "420"}, {}, 120, false},
      {{"0", "0", "500", "10", "400"}, {}, 360, false},  // a whole circle from 10 to 370
      // The radius bound of every builder: at it the arc is taken, beyond it the row is named.
      {{"0", "0", "100000", "80", "100"}, {}, 20, true},
      {{"0", "0", "100000.01", "80", "100"}, {kRadius}, 0, false},
      {{"0", "0", "2000000", "-10", "100"}, {kRadius}, 0, false},
  };
  for (const auto& c : cases) {
    for (bool combined : {false, true}) {
      SCOPED_TRACE(std::string(*(c.row.begin() + 3)) + " to " + *(c.row.begin() + 4) +
                   (combined ? " combined" : " alone"));
      services.Clear();
      form.cells.clear();
      Row("StringGrid1", 1, c.row);
      Row("StringGrid1", 2, {"0", "0", "10", "0", "90"});  // read on after a warned row
      auto o = std::make_unique<TBrimlight_Shape>();
      int counter = 0;
      Grid_AddArcs({form, "StringGrid1", 50}, combined, services, *o, counter);
      EXPECT_EQ(Texts(), c.warnings);
      const bool taken = combined ? c.inCombined : c.sweepAlone > 0;
      ASSERT_EQ(o->Arcs.size(), taken ? 2u : 1u);
      EXPECT_EQ(counter, static_cast<int>(o->Arcs.size()));
      if (!taken) continue;
      const TCircle_Arc_Record& a = o->Arcs[0];
      EXPECT_EQ(a.Id, 1);
      EXPECT_NEAR(a.SweepDeg, c.sweepAlone, 1e-9);
      EXPECT_NEAR(a.SweepRad, DegToRad(c.sweepAlone), 1e-12);
      EXPECT_EQ(a.Diameter, 2 * a.Radius);
    }
  }
}

TEST_F(GridContourTest, EllipseRowsTakeAxesAnglesAndRotationAsEntered) {
  struct Case {
    std::initializer_list<const char*> row;
    std::vector<std::string> warnings;
    bool taken;
  } cases[] = {
      {{"0", "0", "1000", "800", "270", "450", ""}, {}, true},
      {{"0", "0", "1000", "800", "400", "500", ""}, {kInvalid}, false},
      {{"0", "0", "1000", "800", "200", "100", ""}, {kOrder}, false},
      {{"0", "0", "1000", "800", "-10", "-20", ""}, {kInvalid, kOrder}, false},
      {{"0", "0", "1000", "", "0", "180", ""}, {}, false},  // an axis cell empty: not read
      {{"0", "0", "1000", "0", "0", "180", ""}, {}, false},
  };
  for (const auto& c : cases) {
    services.Clear();
    form.cells.clear();
    Row("StringGrid1", 1, c.row);
    auto o = std::make_unique<TBrimlight_Shape>();
    int counter = 0;
    Grid_AddEllipseArcs({form, "StringGrid1", 50}, services, *o, counter);
    EXPECT_EQ(Texts(), c.warnings) << *(c.row.begin() + 4);
    EXPECT_EQ(o->Ellipses.size(), c.taken ? 1u : 0u) << *(c.row.begin() + 4);
  }
  // The record of a turned whole ellipse.
  form.cells.clear();
  Row("StringGrid1", 1, {"10", "20", "1000", "800", "0", "360", "0.00005"});
  Row("StringGrid1", 2, {"0", "0", "1000", "800", "0", "180", "30"});
  auto o = std::make_unique<TBrimlight_Shape>();
  int counter = 5;
  Grid_AddEllipseArcs({form, "StringGrid1", 50}, services, *o, counter);
  ASSERT_EQ(o->Ellipses.size(), 2u);
  const TEllipse_Record& e = o->Ellipses[0];
  EXPECT_EQ(e.Id, 1);  // the outline's entity number; the counter goes on from 5
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(e.Centre.X, 10);
  EXPECT_EQ(e.MajorAxis, 1000);
  EXPECT_EQ(e.MinorAxis, 800);
  EXPECT_EQ(e.MajorEnd.X, 1000);
  EXPECT_EQ(e.MajorEnd.Y, 800);
  EXPECT_DOUBLE_EQ(e.AxisRatio, 0.8);
  EXPECT_TRUE(e.FullTurn);
  EXPECT_TRUE(e.AxisAligned);
  EXPECT_FALSE(o->Ellipses[1].FullTurn);
  EXPECT_FALSE(o->Ellipses[1].AxisAligned);
  EXPECT_NEAR(o->Ellipses[1].RotationRad, std::numbers::pi / 6, 1e-12);
}

TEST_F(GridContourTest, CurvesNeedThreePointsAndMayHaveGaps) {
  // The dialog's default curve.
  const char* pts[][2] = {{"0", "300"}, {"100", "400"}, {"300", "500"}, {"400", "400"},
                          {"500", "300"}, {"400", "200"}, {"300", "100"}};
  for (int i = 0; i < 7; ++i) Row("StringGrid1", i + 1, {pts[i][0], pts[i][1]});
  {
    TSplines_Cad cad(form, env);
    TBrimlight_Shape* o = Design(cad);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->Splines.size(), 1u);
    ASSERT_EQ(o->Splines[0].FitPoints.Points.size(), 7u);
    const auto& p = o->Splines[0].FitPoints.Points;  // in row order (the outline may be moved)
    EXPECT_EQ(p[2].X - p[0].X, 300);
    EXPECT_EQ(p[2].Y - p[0].Y, 200);
    EXPECT_EQ(p[6].Y - p[0].Y, -200);
    EXPECT_TRUE(o->Splines[0].ControlPoints.Points.empty());
    EXPECT_TRUE(services.Messages().empty());
  }
  // Curve 1 in rows 1, 2 and 5 with a half-filled row 3; curve 2 with two points.
  form.cells.clear();
  Row("StringGrid1", 1, {"0", "0", "5", "5"});
  Row("StringGrid1", 2, {"100", "50", "6", "9"});
  Row("StringGrid1", 3, {"150", ""});
  Row("StringGrid1", 5, {"200", "0"});
  {
    TSplines_Cad cad(form, env);
    TBrimlight_Shape* o = Design(cad);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->Splines.size(), 1u);
    EXPECT_EQ(o->Splines[0].FitPoints.Points.size(), 3u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"自由曲线有效性检查|构成自由曲线最少是3个点,否则无效!"}));
  }
  // Only two points in all: the message, then nothing and no size message.
  services.Clear();
  form.cells.clear();
  Row("StringGrid1", 1, {"0", "0"});
  Row("StringGrid1", 2, {"10", "10"});
  {
    TSplines_Cad cad(form, env);
    EXPECT_EQ(Design(cad), nullptr);
    EXPECT_EQ(services.Messages().size(), 1u);
  }
  // Three points on one level: the size message.
  services.Clear();
  Row("StringGrid1", 3, {"20", "0"});
  Row("StringGrid1", 2, {"10", "0"});
  {
    TSplines_Cad cad(form, env);
    EXPECT_EQ(Design(cad), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"异形有效性检查|长度或宽度不能为0，请重新输入！"}));
  }
}

// Several grids share one counter: arcs first, then lines, then elliptic arcs;
// curves take no number. (The first line runs along the X axis to the start of
// the large arc and the second curve lies above the first: a crossing outline
// would be refused.)
TEST_F(GridContourTest, CombinedGridsNumberArcsThenLinesThenEllipseArcs) {
  Row("StringGrid1", 1, {"0", "0", "1000", "0", "290"});
  Row("StringGrid1", 2, {"100", "100", "500", "180", "270"});
  Row("StringGrid2", 1, {"0", "0", "1000", "0"});
  Row("StringGrid2", 2, {"50", "50", "0", "1000"});
  Row("StringGrid2", 4, {"0", "0", "0", "500"});
  {
    TLines_Arcs_Cad cad(form, env);
    TBrimlight_Shape* o = Design(cad);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->Arcs.size(), 2u);
    ASSERT_EQ(o->Lines.size(), 3u);
    EXPECT_EQ(o->Arcs[1].Id, 2);
    EXPECT_EQ(o->Lines[0].Id, 3);
    EXPECT_EQ(o->Lines[2].StartPoint.Id, 5);
  }
  form.cells.erase("StringGrid2:1:4");  // row 4 of the lines goes
  for (auto k : {"StringGrid2:2:4", "StringGrid2:3:4", "StringGrid2:4:4", "StringGrid2:1:2",
                 "StringGrid2:2:2", "StringGrid2:3:2", "StringGrid2:4:2"})
    form.cells.erase(k);
  Row("StringGrid3", 1, {"0", "0", "1000", "800", "0", "180"});
  {
    TLines_Arcs_Ellipses_Cad cad(form, env);
    TBrimlight_Shape* o = Design(cad);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->Ellipses.size(), 1u);
    EXPECT_EQ(o->Ellipses[0].Id, 4);
    EXPECT_EQ(static_cast<TSelf_Define*>(cad.HeldShape())->TypeName, "自定义线、弧、椭圆");
  }
  // Free curves after arcs and lines; a curve's short sibling is named.
  const char* c1[][3] = {{"0", "0", "500"},
                         {"100", "100", "600"},
                         {"200", "150", "650"},
                         {"300", "180", "680"},
                         {"400", "200", "700"}};
  form.cells.clear();
  Row("StringGrid1", 1, {"0", "0", "1000", "0", "290"});
  Row("StringGrid2", 1, {"0", "0", "1000", "0"});
  for (int i = 0; i < 5; ++i) Row("StringGrid3", i + 1, {c1[i][0], c1[i][1], c1[i][0], c1[i][2]});
  Row("StringGrid3", 1, {"", "", "", "", "1", "1"});
  {
    TLines_Arcs_Splines_Cad cad(form, env);
    TBrimlight_Shape* o = Design(cad);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Arcs.size(), 1u);
    EXPECT_EQ(o->Lines.size(), 1u);
    EXPECT_EQ(o->Splines.size(), 2u);
    EXPECT_EQ(o->Lines[0].StartPoint.Id, 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"自由曲线有效性检查|构成自由曲线最少是3个点,否则无效!"}));
  }
}

// Free curves are judged as they are cut: by the run of short segments their
// points are flattened into, not by the straight lines between the points.
// A pane whose top is a curve, closed by lines with a tip up from its bottom
// to (300, tip): over an arch through (200, 550) and (400, 550) the run stands
// at 568.75 there, under a sag through (200, 250) and (400, 250) at 231.25.
// Closed curves through 16 points of a 1.7 x 2.2 m oval moved up to 8 %: the
// local interpolation of one hooks back across itself where it closes, that of
// another runs out in a 2.7 m spike across itself; both are cut along the
// spline through their points instead, and taken, as the others are. An open
// zigzag's local run bulges 571 mm off the 424 mm line between its first two
// points: the spline through its points is taken instead.
TEST_F(GridContourTest, FreeCurvesAreJudgedByTheRunTheyAreCutAlong) {
  using Points = std::vector<std::pair<const char*, const char*>>;
  const Points arch = {{"0", "400"}, {"200", "550"}, {"400", "550"}, {"600", "400"}};
  const Points sag = {{"0", "400"}, {"200", "250"}, {"400", "250"}, {"600", "400"}};
  const Points ovalHooked = {
      {"1762.8", "1100"}, {"1584.7", "1553.8"}, {"1497.9", "1875.6"}, {"1189.9", "2153.6"},
      {"850", "2170.7"},  {"522.6", "2089.3"},  {"223.2", "1815.8"},  {"61.4", "1488.8"},
      {"27.7", "1100"},   {"3.7", "706.9"},     {"237.4", "375.3"},   {"529.9", "83.1"},
      {"850", "-10"},     {"1199", "57.7"},     {"1488.8", "284.2"},  {"1665.4", "652.2"},
      {"1762.8", "1100"}};
  const Points ovalSpiked = {
      {"1744.5", "1100"}, {"1690.7", "1542.5"}, {"1407.9", "1815.8"}, {"1158.5", "2122.5"},
      {"850", "2202.1"},  {"538.1", "2036"},    {"225.8", "1871.6"},  {"17.6", "1513.3"},
      {"67.4", "1100"},   {"122.9", "694.4"},   {"271.8", "308.6"},   {"543", "131.3"},
      {"850", "40.9"},    {"1158.9", "33.3"},   {"1411.7", "368.3"},  {"1657.9", "682.4"},
      {"1744.5", "1100"}};
  const Points ovalWhole1 = {
      {"1662.9", "1100"}, {"1695.4", "1518"}, {"1432.6", "1848.4"}, {"1153.8", "2103.2"},
      {"850", "2204.9"},  {"505.5", "2088.8"}, {"259.3", "1899.5"}, {"43.1", "1534"},
      {"20.9", "1100"},   {"94.5", "662.2"},   {"272.5", "278.5"},  {"541.7", "36.5"},
      {"850", "9"},       {"1169.3", "106.9"}, {"1421.6", "371.9"}, {"1633.1", "671.4"},
      {"1662.9", "1100"}};
  const Points ovalWhole2 = {
      {"1685", "1100"}, {"1573.8", "1504.9"}, {"1475.3", "1932.3"}, {"1184.4", "2116"},
      {"850", "2211.4"}, {"534.9", "2113.2"}, {"266.7", "1820.3"}, {"56", "1553.7"},
      {"17.2", "1100"},  {"112.2", "706.5"},  {"236.2", "349.5"},  {"536.6", "20.3"},
      {"850", "36.8"},   {"1177.7", "48.6"},  {"1452.8", "293.1"}, {"1579.9", "673.2"},
      {"1685", "1100"}};
  const Points ovalWhole3 = {
      {"1751.6", "1100"}, {"1593.8", "1509.6"}, {"1441.1", "1919.6"}, {"1200.6", "2186.4"},
      {"850", "2132.7"},  {"514.2", "2093.9"},  {"212.4", "1873.1"},  {"71.2", "1502.2"},
      {"-34.3", "1100"},  {"81.2", "660.7"},    {"274.4", "344"},     {"547.1", "30.4"},
      {"850", "-20.9"},   {"1162.4", "53.7"},   {"1406.5", "354"},    {"1633.8", "648.8"},
      {"1751.6", "1100"}};
  const Points zigzag = {{"0", "400"},   {"300", "700"}, {"320", "450"},
                         {"600", "700"}, {"620", "450"}, {"1000", "400"}};
  // A circle through four points, closed on its first point or a hair beside
  // it (as points worked out elsewhere are): the run's last step falls a
  // rounding short of its end, and the ends are joined all the same.
  auto circle = [](const char* lastX) {
    return Points{{"100", "0"}, {"200", "100"}, {"100", "200"}, {"0", "100"}, {lastX, "0"}};
  };
  const Points closedOnItsStart = circle("100"), closedBeside = circle("100.0001"),
               closedFurtherBeside = circle("100.0005");
  // A point typed twice in a row: the curve is flattened into no run, and
  // nothing of it would be cut.
  const Points typedTwice = {{"0", "400"}, {"300", "550"}, {"300", "550"}, {"600", "400"}};
  const std::string crossing = "异形有效性检查|图形的边线相互交叉，请重新输入！";
  struct Case {
    const char* name;
    const Points& curve;
    const char* tip;  // the pane below the curve with its tip; nullptr: the curve alone
    std::string message;  // "" when the glass is taken
  } cases[] = {
      {"tip clear of the arch's run, across its typed line", arch, "560", ""},
      {"tip through the arch's run", arch, "575", crossing},
      {"tip through the sag's run, under its typed line", sag, "240", crossing},
      {"tip clear of the sag's run", sag, "225", ""},
      {"closed run hooking back across itself", ovalHooked, nullptr, ""},
      {"closed run with a spike across itself", ovalSpiked, nullptr, ""},
      {"oval whole 1", ovalWhole1, nullptr, ""},
      {"oval whole 2", ovalWhole2, nullptr, ""},
      {"oval whole 3", ovalWhole3, nullptr, ""},
      {"circle closed on its first point", closedOnItsStart, nullptr, ""},
      {"circle closed 0.0001 beside its first point", closedBeside, nullptr, ""},
      {"circle closed 0.0005 beside its first point", closedFurtherBeside, nullptr, ""},
      {"a point typed twice in a row", typedTwice, nullptr,
       "自由曲线有效性检查|自由曲线在点(300,550)与点(300,550)之间远离所输入的点，"
       "请在两点之间加点或重新输入！"},
      {"zigzag", zigzag, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.cells.clear();
    services.Clear();
    for (size_t i = 0; i < c.curve.size(); ++i)
      Row("StringGrid3", static_cast<int>(i) + 1, {c.curve[i].first, c.curve[i].second});
    if (c.tip) {
      const std::string& endX = c.curve.back().first;
      const std::initializer_list<const char*> rows[] = {
          {endX.c_str(), "400", endX.c_str(), "0"}, {endX.c_str(), "0", "320", "0"},
          {"320", "0", "300", c.tip}, {"300", c.tip, "280", "0"}, {"280", "0", "0", "0"},
          {"0", "0", "0", "400"}};
      int row = 1;
      for (const auto& r : rows) Row("StringGrid2", row++, r);
    }
    TLines_Arcs_Splines_Cad cad(form, env);
    const bool taken = Design(cad) != nullptr;
    EXPECT_EQ(taken, c.message.empty());
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(texts.empty() ? "" : texts.front(), c.message);
  }
}

// Empty grids: some builders say nothing, the others give the size message,
// one of them without title.
TEST_F(GridContourTest, EmptyGridsGiveTheBuildersOwnAnswer) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TShape_Cad>()> make;
    std::vector<std::string> messages;
  } cases[] = {
      {"lines", [&] { return std::make_unique<TLines_Cad>(form, env); }, {"|长度或宽度不能为0，请重新输入！"}},
      {"arcs", [&] { return std::make_unique<TArcs_Cad>(form, env); },
       {"异形有效性检查|长度或宽度不能为0，请重新输入！"}},
      {"ellipse arcs", [&] { return std::make_unique<TEllipse_Arcs_Cad>(form, env); },
       {"异形有效性检查|长度或宽度不能为0，请重新输入！"}},
      {"curves", [&] { return std::make_unique<TSplines_Cad>(form, env); }, {}},
      {"lines and arcs", [&] { return std::make_unique<TLines_Arcs_Cad>(form, env); }, {}},
      {"with curves", [&] { return std::make_unique<TLines_Arcs_Splines_Cad>(form, env); }, {}},
      {"with ellipse arcs", [&] { return std::make_unique<TLines_Arcs_Ellipses_Cad>(form, env); },
       {}},
  };
  for (const auto& c : cases) {
    services.Clear();
    auto cad = c.make();
    EXPECT_FALSE(cad->Design()) << c.name;
    EXPECT_EQ(Texts(), c.messages) << c.name;
    EXPECT_EQ(form.Text("Label6"), "0") << c.name;
  }
  // A single vertical line has no width.
  services.Clear();
  Row("StringGrid2", 1, {"10", "0", "10", "500"});
  TLines_Arcs_Splines_Cad cad(form, env);
  EXPECT_FALSE(cad.Design());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"异形有效性检查|长度或宽度不能为0，请重新输入！"}));
}

// --- closed contours, judged from the stored records ------------------------

struct End {
  double x, y;
};
// Both ends of every element, computed here from the records alone.
std::vector<std::pair<End, End>> Ends(const TBrimlight_Shape& o) {
  std::vector<std::pair<End, End>> e;
  for (const auto& l : o.Lines) e.push_back({{l.StartPoint.X, l.StartPoint.Y}, {l.EndPoint.X, l.EndPoint.Y}});
  for (const auto& a : o.Arcs) {
    auto at = [&](double deg) {
      const double t = deg * std::numbers::pi / 180;
      return End{a.Centre.X + a.Radius * std::cos(t), a.Centre.Y + a.Radius * std::sin(t)};
    };
    e.push_back({at(a.StartDeg), at(a.EndDeg)});
  }
  for (const auto& el : o.Ellipses) {
    // Parameter angle t on the axes, then the ellipse turned about its centre.
    auto at = [&](double deg) {
      const double t = deg * std::numbers::pi / 180, r = el.RotationDeg * std::numbers::pi / 180;
      const double u = el.MajorAxis / 2 * std::cos(t), v = el.MinorAxis / 2 * std::sin(t);
      return End{el.Centre.X + u * std::cos(r) - v * std::sin(r),
                 el.Centre.Y + u * std::sin(r) + v * std::cos(r)};
    };
    e.push_back({at(el.StartDeg), at(el.EndDeg)});
  }
  return e;
}
// Every end meets exactly one end of another element within 0.05, and the
// elements form one loop.
void ExpectClosed(const TBrimlight_Shape& o) {
  const auto e = Ends(o);
  const size_t n = e.size();
  ASSERT_GE(n, 2u);
  auto near = [](End a, End b) { return std::hypot(a.x - b.x, a.y - b.y) <= 0.05; };
  std::vector<bool> seen(n, false);
  size_t at = 0, steps = 0;
  End tail = e[0].second;
  seen[0] = true;
  while (++steps < n) {
    size_t next = n;
    for (size_t j = 0; j < n; ++j)
      if (!seen[j] && (near(tail, e[j].first) || near(tail, e[j].second))) next = j;
    ASSERT_LT(next, n) << "no element goes on from element " << at;
    tail = near(tail, e[next].first) ? e[next].second : e[next].first;
    seen[next] = true;
    at = next;
  }
  EXPECT_TRUE(near(tail, e[0].first)) << "the last end does not meet the first start";
}

TEST_F(GridContourTest, ClosedContoursEnteredInTheGridsJoinUp) {
  // A slot: two half circles (the right one in two arcs) and two lines.
  Row("StringGrid1", 1, {"0", "0", "100", "90", "270"});
  Row("StringGrid1", 2, {"500", "0", "100", "270", "360"});
  Row("StringGrid1", 3, {"500", "0", "100", "0", "90"});
  Row("StringGrid2", 1, {"0", "-100", "500", "-100"});
  Row("StringGrid2", 2, {"500", "100", "0", "100"});
  {
    TLines_Arcs_Cad cad(form, env);
    TBrimlight_Shape* o = Design(cad);
    ASSERT_NE(o, nullptr);
    ExpectClosed(*o);
    EXPECT_EQ(form.Text("Label6"), "740");
  }
  // Half an ellipse closed by its chord, turned by 30 degrees.
  form.cells.clear();
  const double r = std::numbers::pi / 6;
  const std::string x = std::to_string(500 * std::cos(r)), y = std::to_string(500 * std::sin(r));
  Row("StringGrid2", 1, {x.c_str(), y.c_str(), ("-" + x).c_str(), ("-" + y).c_str()});
  Row("StringGrid3", 1, {"0", "0", "1000", "600", "0", "180", "30"});
  {
    TLines_Arcs_Ellipses_Cad cad(form, env);
    TBrimlight_Shape* o = Design(cad);
    ASSERT_NE(o, nullptr);
    ExpectClosed(*o);
  }
  // A whole ellipse in two halves.
  form.cells.clear();
  Row("StringGrid1", 1, {"0", "0", "1000", "800", "0", "180", "30"});
  Row("StringGrid1", 2, {"0", "0", "1000", "800", "180", "360", "30"});
  TEllipse_Arcs_Cad cad(form, env);
  TBrimlight_Shape* o = Design(cad);
  ASSERT_NE(o, nullptr);
  ExpectClosed(*o);
}

// --- the import of curve points ----------------------------------------------

std::string Fixture(const char* name) {
  return (std::filesystem::path(VETRIX_TEST_DATA_DIR) / "xlsx" / name).string();
}

// points.xlsx (written by openpyxl): a header row of texts in shared strings,
// curve 1 in A2:B21, curve 2 in C2:D9, a lone point E14:F14 below eleven empty
// cells, curve 4 in G5:H7 below three.
TEST_F(GridContourTest, ImportFillsThePointGridFromTheFirstSheet) {
  form.cells["StringGrid1:9:1"] = "old";
  services.fileAnswers.push_back(Fixture("points.xlsx"));
  TSplines_Cad cad(form, env);
  cad.ImportExcel();
  ASSERT_EQ(services.fileRequests.size(), 1u);
  EXPECT_EQ(services.fileRequests[0].title, "打开文件...");
  EXPECT_TRUE(services.Messages().empty());
  EXPECT_EQ(form.Cell("StringGrid1", 9, 1), "");  // emptied before it is filled
  struct Cell {
    int col, row;
    const char* text;
  } cells[] = {{1, 1, "0"},     {2, 1, "300"},  {1, 20, "950"}, {2, 20, "350"},
               {2, 2, "312.5"}, {1, 21, ""},    {3, 1, "1000"}, {4, 8, "49"},
               {3, 9, ""},      {5, 13, ""},    {6, 13, ""},    {7, 4, "2000"},
               {8, 6, "-2"},    {7, 3, ""}};
  for (const auto& c : cells) EXPECT_EQ(form.Cell("StringGrid1", c.col, c.row), c.text) << c.col << "," << c.row;
  // The import gives the curves; the lone point is not there.
  TBrimlight_Shape* o = Design(cad);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->Splines.size(), 3u);
  EXPECT_EQ(o->Splines[0].FitPoints.Points.size(), 20u);
  EXPECT_EQ(o->Splines[1].FitPoints.Points.size(), 8u);
  EXPECT_EQ(o->Splines[2].FitPoints.Points.size(), 3u);
}

TEST_F(GridContourTest, ImportOfABadFileNamesItAndKeepsTheGrid) {
  test::TempFolder tmp2;
  const std::string notWorkbook = (tmp2 / "points.xlsx").string();
  std::ofstream(notWorkbook) << "X\tY\n1\t2\n";
  for (const std::string& file : {notWorkbook, Fixture("truncated.xlsx"), Fixture("entity.xlsx"),
                                  (tmp2 / "missing.xlsx").string()}) {
    services.Clear();
    form.cells = {{"StringGrid1:1:1", "7"}, {"StringGrid1:2:1", "8"}};
    services.fileAnswers.push_back(file);
    TSplines_Cad cad(form, env);
    cad.ImportExcel();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"|请选择EXCEL(.XLS)电子表格文件!"})) << file;
    EXPECT_EQ(form.cells.size(), 2u) << file;
    EXPECT_EQ(form.Cell("StringGrid1", 1, 1), "7") << file;
  }
  // A workbook beyond the reader's limits: the same message, the grid kept.
  services.Clear();
  {
    TSplines_Cad cad(form, env);
    TXlsxLimits small;
    small.MaxFileBytes = 1000;
    EXPECT_FALSE(cad.ReadExcel(Fixture("points.xlsx"), small));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"|请选择EXCEL(.XLS)电子表格文件!"}));
    EXPECT_EQ(form.cells.size(), 2u);
  }
  // Cancelling the file dialog changes nothing either.
  services.Clear();
  TSplines_Cad cad(form, env);
  cad.ImportExcel();
  EXPECT_TRUE(services.Messages().empty());
  EXPECT_EQ(form.cells.size(), 2u);
}

// The sheet rules on their own: a header only when the first row holds texts
// and no number; every column counts its own empty cells.
TEST(PointCellsFromSheet, HeaderRowAndEmptyRunsPerColumn) {
  TXlsxSheet s;
  s.Set(1, 1, "1");
  s.Set(1, 2, "Y");
  s.Set(13, 1, "5");  // eleven empty cells before it: column A ends at row 12
  s.Set(2, 3, "9");
  auto cells = PointCellsFromSheet(s);
  ASSERT_EQ(cells.size(), 3u);  // a number in row 1: no header
  EXPECT_EQ(cells[0].Text, "1");
  EXPECT_EQ(cells[1].Text, "Y");
  EXPECT_EQ(cells[2].Col, 3);
  EXPECT_EQ(cells[2].Row, 2);
  TXlsxSheet h;
  h.Set(1, 1, "X");
  h.Set(2, 1, "3");
  h.Set(102, 1, "4");  // data row 101: beyond the grid
  cells = PointCellsFromSheet(h);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].Row, 1);
}

}  // namespace
}  // namespace vetrix::test
