#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "common/Golden.h"
#include "common/ShapeDrift.h"
#include "common/TempFolder.h"
#include "optimiser/List_Records.h"
#include "platform/SaveMemo.h"
#include "platform/TextFile.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/Shape_Records.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

const TMachineSettings kMachine;
const double kPi = std::numbers::pi;

TLine_Record Line(double x1, double y1, double x2, double y2) {
  TLine_Record l;
  l.StartPoint = {0, x1, y1, 0};
  l.EndPoint = {0, x2, y2, 0};
  return l;
}

TCircle_Record Circle(double x, double y, double r) {
  TCircle_Record c;
  c.Centre = {0, x, y, 0};
  c.Radius = r;
  c.Diameter = 2 * r;
  return c;
}

// Two shapes of every entity kind, laid out so that they come back unchanged:
// the rectangle holds everything, so normalising moves nothing.
TSpecialShapes SampleShapes() {
  TSpecialShapes shapes;
  auto a = std::make_unique<TBrimlight_Shape>();
  a->Id = 1;
  a->KindName = "圆";
  a->CustomerName = "张三玻璃店";
  a->Quantity = 2;
  a->Grinding = 1.5;
  a->BreakLeft = a->BreakBottom = a->BreakRight = a->BreakTop = 10;
  a->PosAux1 = 7.25;
  a->Reserved[2] = 3;
  BrimlightShape_AddLine(*a, Line(0, 0, 300, 0));
  BrimlightShape_AddLine(*a, Line(300, 0, 300, 200));
  BrimlightShape_AddLine(*a, Line(300, 200, 0, 200));
  TLine_Record left = Line(0, 200, 0, 0);
  left.StartPoint.Z = 2.5;
  left.EndPoint.Id = 9;
  BrimlightShape_AddLine(*a, left);
  BrimlightShape_AddCircle(*a, Circle(120.00004, 80, 50));
  BrimlightShape_AddCircle(*a, Circle(40.12346, 150, 5));
  TCircle_Arc_Record arc;
  arc.Centre = {0, 250, 60, 0};
  arc.Radius = 20;
  arc.Diameter = 40;
  arc.StartDeg = -30;
  arc.EndDeg = 90;
  arc.StartRad = -kPi / 6;
  arc.EndRad = kPi / 2;
  BrimlightShape_AddArc(*a, arc);
  TEllipse_Record e;
  e.Centre = {0, 200, 100, 0};
  e.MajorEnd = {0, -40, 0, 0};
  e.AxisRatio = 0.5;
  e.StartRad = 0;
  e.EndRad = kPi;
  EllipseArc_Setup(e);
  BrimlightShape_AddEllipse(*a, e);
  TSpline_Record sp;
  sp.FitPoints.Points = {{1, 10, 10, 0}, {2, 20, 30, 0}, {3, 30, 10, 0}};
  sp.ControlPoints.Points = {{1, 5, 5, 0}};  // never written
  BrimlightShape_AddSpline(*a, sp);
  BrimlightShape_Normalize(*a, kMachine);
  shapes.push_back(std::move(a));

  auto b = std::make_unique<TBrimlight_Shape>();
  b->Id = 2;
  b->SourceFile = "C:\\图形\\异形1.dxf";
  b->KindName = b->SourceFile;
  b->CustomerName = "李四门窗";
  b->ExtraText = "备注\r\n第二行";
  b->Quantity = 5;
  b->Turned = true;
  b->ShiftX = 0.5;
  b->Scale = 0.125;
  BrimlightShape_AddLine(*b, Line(0, 0, 100.5, 0));
  BrimlightShape_AddLine(*b, Line(100.5, 0, 50.25, 80.125));
  BrimlightShape_AddLine(*b, Line(50.25, 80.125, 0, 0));
  BrimlightShape_Normalize(*b, kMachine);
  shapes.push_back(std::move(b));
  return shapes;
}

std::string FileBytes(const TSaveMemo& memo, const std::filesystem::path& path) {
  std::string error;
  EXPECT_TRUE(memo.SaveToFile(path, &error)) << error;
  auto bytes = ReadFileBytes(path);
  return bytes ? *bytes : std::string();
}

TEST(ShapeRecords, SectionMatchesGolden) {
  TSpecialShapes shapes = SampleShapes();
  TSaveMemo memo;
  BrimlightShapes_SaveToMemo(shapes, memo);
  // Shape 1: marker, 7 header lines, 28 reals, 9 entity blocks (the spline has 3
  // fit-point lines), end.
  EXPECT_EQ(memo.Get(0), "&&&&&&");
  EXPECT_EQ(memo.Get(3), "圆");
  EXPECT_EQ(memo.Get(7), "0");
  EXPECT_EQ(memo.Get(8), "1.5");
  EXPECT_EQ(memo.Get(36), "&&&&&&");
  EXPECT_EQ(memo.Get(37), "*LINE*1*0*0*0*0*0*300*0*0*");
  EXPECT_EQ(memo.Get(43), "*LINE*4*0*0*200*2.5*9*0*0*0*");
  EXPECT_EQ(memo.Get(45), "*CIRCLE*5*120.00004*80*0*50*100*");
  EXPECT_EQ(memo.Get(47), "*CIRCLE*6*40.12346*150*0*5*10*");
  EXPECT_EQ(memo.Get(49), "*CIRCLEARC*7*250*60*0*20*40*-30*90*0*");
  EXPECT_EQ(memo.Get(51),
            "*ELLIPSE*8*200*100*0*-40*0*0*80*40*0.5*0*3.141592653589793*0*0*180*0*0*-1*");
  EXPECT_EQ(memo.Get(53), "*SPLINE*9*2*");  // the rule its run is chosen by
  EXPECT_EQ(memo.Get(54), "*SPLINEDATA*10*10*0*");
  EXPECT_EQ(memo.Get(56), "*SPLINEDATA*30*10*0*");
  EXPECT_EQ(memo.Get(57), "#######");
  EXPECT_EQ(memo.Get(63), "备注 第二行");
  EXPECT_EQ(memo.Get(memo.Count() - 1), "#######");
  test::TempFolder tmp;
  EXPECT_EQ(test::CompareGolden("records/shapes.txt", FileBytes(memo, tmp / "s.txt")), "");
}

TEST(ShapeRecords, RoundTripIsByteIdentical) {
  std::string golden = test::ReadDataFile("records/shapes.txt");
  ASSERT_FALSE(golden.empty());
  TSaveMemo in;
  ASSERT_TRUE(in.LoadFromFile(std::string(VETRIX_TEST_DATA_DIR) + "/records/shapes.txt"));
  in.Add("next section");
  TSpecialShapes shapes;
  shapes.push_back(std::make_unique<TBrimlight_Shape>());  // replaced by the load
  int position = -1;
  BrimlightShapes_LoadFromMemo(shapes, in, position, kMachine);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(position, in.Count() - 2);
  const TBrimlight_Shape& a = *shapes[0];
  EXPECT_EQ(a.CustomerName, "张三玻璃店");
  EXPECT_EQ(a.Lines.size(), 4u);
  EXPECT_EQ(a.Lines[3].StartPoint.Z, 2.5);
  EXPECT_EQ(a.Lines[3].EndPoint.Id, 9);
  ASSERT_EQ(a.Splines.size(), 1u);
  EXPECT_EQ(a.Splines[0].FitPoints.Points.size(), 3u);
  EXPECT_TRUE(a.Splines[0].ControlPoints.Points.empty());
  EXPECT_EQ(a.Splines[0].FitPoints.Points[2].Id, 3);
  EXPECT_EQ(a.NextEntityId, 9);
  EXPECT_TRUE(shapes[1]->Turned);
  EXPECT_EQ(shapes[1]->ExtraText, "备注 第二行");
  TSaveMemo out;
  BrimlightShapes_SaveToMemo(shapes, out);
  test::TempFolder tmp;
  EXPECT_EQ(FileBytes(out, tmp / "again.txt"), golden);
}

// A result file is read, its outlines prepared for the pages and written again;
// opening the written file and doing the same must give the same bytes.
TEST(ShapeRecords, PreparedOutlinesAreWrittenBackUnchanged) {
  auto cycle = [](const TSaveMemo& in) {
    TSpecialShapes shapes;
    int position = -1;
    BrimlightShapes_LoadFromMemo(shapes, in, position, kMachine);
    BrimlightShapes_PrepareOutput(shapes, static_cast<int>(shapes.size()) - 1, kMachine);
    TSaveMemo out;
    BrimlightShapes_SaveToMemo(shapes, out);
    return out;
  };
  TSaveMemo in;
  ASSERT_TRUE(in.LoadFromFile(std::string(VETRIX_TEST_DATA_DIR) + "/records/shapes.txt"));
  TSaveMemo once = cycle(in);
  ASSERT_GT(once.Count(), 2);
  TSaveMemo twice = cycle(once);
  ASSERT_EQ(twice.Count(), once.Count());
  for (int i = 0; i < once.Count(); ++i) EXPECT_EQ(twice.Get(i), once.Get(i)) << "line " << i;
}

TEST(ShapeRecords, EmptyListIsOneLine) {
  TSpecialShapes shapes;
  TSaveMemo memo;
  memo.Add("before");
  BrimlightShapes_SaveToMemo(shapes, memo);
  ASSERT_EQ(memo.Count(), 2);
  EXPECT_EQ(memo.Get(1), "#######");
  shapes = SampleShapes();
  int position = 0;
  BrimlightShapes_LoadFromMemo(shapes, memo, position, kMachine);
  EXPECT_TRUE(shapes.empty());
  EXPECT_EQ(position, 1);
}

TEST(ShapeRecords, EntitiesGoByIdAndComeBackRenumbered) {
  TBrimlight_Shape s;
  TCircle_Record c = Circle(10, 10, 5);
  BrimlightShape_AddCircle(s, c);
  BrimlightShape_AddLine(s, Line(0, 0, 20, 0));
  s.Circles[0].Id = 5;
  s.Lines[0].Id = 2;
  TLWPOLYLINE_Record pl;
  pl.Vertices = {{0, 0, 0, 0}, {1, 1, 0, 0}};
  BrimlightShape_AddPolyline(s, pl);  // id 3, never written
  TSaveMemo memo;
  BrimlightShape_SaveEntities(s, memo);
  ASSERT_EQ(memo.Count(), 5);
  EXPECT_EQ(memo.Get(1), "*LINE*2*0*0*0*0*0*20*0*0*");
  EXPECT_EQ(memo.Get(3), "*CIRCLE*5*10*10*0*5*10*");
  EXPECT_EQ(memo.Get(4), "#######");
  TBrimlight_Shape back;
  int position = -1;
  BrimlightShape_LoadEntities(back, memo, position);
  EXPECT_EQ(position, 4);
  ASSERT_EQ(back.Lines.size(), 1u);
  ASSERT_EQ(back.Circles.size(), 1u);
  EXPECT_EQ(back.Lines[0].Id, 1);
  EXPECT_EQ(back.Circles[0].Id, 2);

  TBrimlight_Shape onlyPolylines;
  BrimlightShape_AddPolyline(onlyPolylines, pl);
  TSaveMemo m2;
  BrimlightShape_SaveEntities(onlyPolylines, m2);
  ASSERT_EQ(m2.Count(), 1);
  EXPECT_EQ(m2.Get(0), "#######");
}

// Lines of one shape block whose entity lines are the given ones.
TSaveMemo ShapeBlock(const std::vector<std::string>& entityLines) {
  TSaveMemo memo;
  memo.Add("&&&&&&");
  for (const char* h : {"4", "", "kind", "客户", "", "1", "0"}) memo.Add(h);
  for (int i = 0; i < 28; ++i) memo.Add(i == 15 ? "1" : "0");
  for (const auto& l : entityLines) memo.Add(l);
  return memo;
}

TEST(ShapeRecords, LoaderReadsOddAndDamagedLinesSafely) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    size_t circles, lines_, splines, fitPoints;
    bool kept = true;  // false: the shape is left out whole
  } cases[] = {
      {"six_values_make_two_fit_points",
       {"&&&&&&", "*SPLINE*1*", "*SPLINEDATA*1*2*3*4*5*6*", "#######", "#######"}, 0, 0, 1, 2},
      {"lower_case_fit_point_marker",
       {"&&&&&&", "*SPLINE*1*", "*splinedata*1*2*3*", "#######", "#######"}, 0, 0, 1, 1},
      {"entity_line_without_star_is_passed_over",
       {"&&&&&&", "CIRCLE*1*0*0*0*5*10*", "&&&&&&", "*CIRCLE*2*0*0*0*5*10*", "#######",
        "#######"},
       1, 0, 0, 0},
      {"unknown_kind_is_skipped",
       {"&&&&&&", "*POINT*1*2*3*", "&&&&&&", "*LINE*1*0*0*0*0*0*5*5*0*", "#######", "#######"},
       0, 1, 0, 0},
      // A number that does not read is no 0: the shape is left out (and named by
      // the work sheet's reader), never loaded with a made-up size.
      {"text_where_numbers_belong",
       {"&&&&&&", "*CIRCLE*x*abc*0*0*y*", "#######", "#######"}, 0, 0, 0, 0, false},
      {"missing_closing_star", {"&&&&&&", "*CIRCLE*1*0*0*0*5*10", "#######"}, 1, 0, 0, 0},
      {"cut_after_marker", {"&&&&&&"}, 0, 0, 0, 0},
      {"cut_inside_spline", {"&&&&&&", "*SPLINE*1*", "*SPLINEDATA*1*2*"}, 0, 0, 1, 1},
      {"cut_inside_header", {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSaveMemo memo = ShapeBlock(c.lines);
    if (c.lines.empty()) {  // keep only part of the header
      TSaveMemo cut;
      for (int i = 0; i < 5; ++i) cut.Add(memo.Get(i));
      memo = cut;
    }
    TSpecialShapes shapes;
    int position = -1;
    BrimlightShapes_LoadFromMemo(shapes, memo, position, kMachine);
    EXPECT_LE(position, memo.Count() - 1);
    if (!c.kept) {
      EXPECT_TRUE(shapes.empty());
      continue;
    }
    ASSERT_EQ(shapes.size(), 1u);
    const TBrimlight_Shape& s = *shapes[0];
    EXPECT_EQ(s.Circles.size(), c.circles);
    EXPECT_EQ(s.Lines.size(), c.lines_);
    ASSERT_EQ(s.Splines.size(), c.splines);
    if (c.splines) {
      EXPECT_EQ(s.Splines[0].FitPoints.Points.size(), c.fitPoints);
      EXPECT_EQ(s.Splines[0].FitPoints.Points.back().Z, 0);
    }
  }
  // The two fit points of one line.
  TSaveMemo memo = ShapeBlock({"&&&&&&", "*SPLINE*1*", "*SPLINEDATA*1*2*3*4*5*6*", "#######",
                               "#######"});
  TSpecialShapes shapes;
  int position = -1;
  BrimlightShapes_LoadFromMemo(shapes, memo, position, kMachine);
  ASSERT_EQ(shapes.size(), 1u);
  const auto& pts = shapes[0]->Splines[0].FitPoints.Points;
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[1].Id, 2);
  EXPECT_EQ(pts[1].X - pts[0].X, 3);  // (1, 2) and (4, 5), moved together by normalising
  EXPECT_EQ(pts[1].Y - pts[0].Y, 3);
  EXPECT_EQ(position, memo.Count() - 1);
}

TEST(ShapeRecords, LoadedSizesComeFromTheGeometry) {
  TSaveMemo memo = ShapeBlock({"&&&&&&", "*LINE*1*0*5*5*0*0*45*5*0*", "#######", "#######"});
  // The saved outline length (line 1 + 7 + 19) says 999.
  TSaveMemo edited;
  for (int i = 0; i < memo.Count(); ++i) edited.Add(i == 1 + 7 + 19 ? "999" : memo.Get(i));
  TSpecialShapes shapes;
  int position = -1;
  BrimlightShapes_LoadFromMemo(shapes, edited, position, kMachine);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->OutlineLength, 40);
  EXPECT_EQ(shapes[0]->Lines[0].StartPoint.X, 0);  // moved to the origin
}

// Reals keep up to 15 significant digits, '.' whatever the locale: what the
// outline needs to come back where it was.
// Every real is written with the digits that read back as the same double:
// fifteen where they do (the form of every earlier file), else the shortest
// text that does (16 or 17 digits).
TEST(ShapeRecords, RealsAreWrittenToReadBackAsTheSameDouble) {
  {
    TBrimlight_Shape s;
    BrimlightShape_AddCircle(s, Circle(120, 80, 50));
    s.Circles[0].Id = 3;
    TSaveMemo memo;
    BrimlightShape_SaveEntities(s, memo);
    EXPECT_EQ(memo.Get(1), "*CIRCLE*3*120*80*0*50*100*");
  }
  struct Case {
    double x;
    const char* text;
  } cases[] = {{120.00004, "120.00004"},     {0.12346, "0.12346"},
               {-2.71828, "-2.71828"},       {1e-5, "1E-5"},
               {0.521999999999998, "0.521999999999998"},
               {1.0 / 3, "0.3333333333333333"}, {1999999.123456789, "1999999.123456789"},
               {0.1 + 0.2, "0.30000000000000004"}, {-1e-7 / 3, "-3.3333333333333334E-8"}};
  for (const Case& c : cases) {
    TBrimlight_Shape s;
    BrimlightShape_AddCircle(s, Circle(c.x, 0, 1));
    TSaveMemo memo;
    BrimlightShape_SaveEntities(s, memo);
    EXPECT_EQ(memo.Get(1), std::string("*CIRCLE*1*") + c.text + "*0*0*1*2*") << c.x;
    TBrimlight_Shape back;
    int position = -1;
    BrimlightShape_LoadEntities(back, memo, position);
    ASSERT_EQ(back.Circles.size(), 1u);
    EXPECT_EQ(back.Circles[0].Centre.X, c.x) << c.text;
  }
}

// Closed outlines whose elements meet only as long as every value comes back:
// a flat segment (chord 16,945.7, rise 6.55), a rectangle whose top is an arc
// of radius 2,000,000, and a long thin ellipse turned by 33.3333 degrees.
TSpecialShapes FarReachingShapes() {
  TSpecialShapes shapes;
  auto segment = [](double chord, double rise, double height) {
    auto s = std::make_unique<TBrimlight_Shape>();
    const double r = chord * chord / (8 * rise) + rise / 2;
    TCircle_Arc_Record a;
    a.Centre = {0, chord / 2, height + rise - r, 0};
    a.Radius = r;
    a.Diameter = 2 * r;
    const double half = std::asin(chord / 2 / r) * 180 / kPi;
    a.StartDeg = 90 - half;
    a.EndDeg = 90 + half;
    a.StartRad = a.StartDeg * kPi / 180;
    a.EndRad = a.EndDeg * kPi / 180;
    if (height > 0) {
      BrimlightShape_AddLine(*s, Line(0, height, 0, 0));
      BrimlightShape_AddLine(*s, Line(0, 0, chord, 0));
      BrimlightShape_AddLine(*s, Line(chord, 0, chord, height));
    } else {
      BrimlightShape_AddLine(*s, Line(0, 0, chord, 0));
    }
    BrimlightShape_AddArc(*s, a);
    s->BreakLeft = s->BreakRight = s->BreakBottom = s->BreakTop = 20;
    BrimlightShape_Normalize(*s, kMachine);
    return s;
  };
  shapes.push_back(segment(16945.7, 6.55, 0));
  shapes.push_back(segment(6000, 6000.0 * 6000 / 8 / 2000000, 800));
  auto e = std::make_unique<TBrimlight_Shape>();
  TEllipse_Record el;
  const double turn = 33.3333 * kPi / 180;
  el.Centre = {0, 0, 0, 0};
  el.MajorEnd = {0, 9000 * std::cos(turn), 9000 * std::sin(turn), 0};
  el.AxisRatio = 500.0 / 18000;
  el.StartRad = 0;
  el.EndRad = 2 * kPi;
  EllipseArc_Setup(el);
  BrimlightShape_AddEllipse(*e, el);
  BrimlightShape_Normalize(*e, kMachine);
  shapes.push_back(std::move(e));
  for (size_t i = 0; i < shapes.size(); ++i) shapes[i]->Id = static_cast<int>(i) + 1;
  return shapes;
}

// An outline whose lowest point lies on a half-thousandth is placed once: the
// move to the origin leaves it at about -0.0005, and opening the file again
// does not move it on to +0.0005 and back (the glass size of a 自定义椭圆弧
// cycled 27.993, 27.992, 27.994 that way). Saved, opened and saved twice,
// every file is the first byte for byte.
TEST(ShapeRecords, AnOutlineOnAHalfThousandthIsPlacedOnceAndSavesTheSame) {
  for (int k = 0; k < 60; ++k) {
    SCOPED_TRACE(k);
    TSpecialShapes shapes;
    auto s = std::make_unique<TBrimlight_Shape>();
    s->Id = 1;
    s->Grinding = -0.5;
    TEllipse_Record el;
    el.Centre = {0, 13.9965 + 1.001 * k, 7.0005 + 0.5 * k, 0};
    el.MajorEnd = {0, 13.9965, 0, 0};
    el.AxisRatio = 0.5 + 0.003 * k;
    el.StartRad = kPi / 2 + 0.01 * (k % 7);
    el.EndRad = 3 * kPi / 2 + 0.2;
    EllipseArc_Setup(el);
    BrimlightShape_AddEllipse(*s, el);
    TLine_Record l;
    l.StartPoint = {0, 13.9965 + 1.001 * k + std::cos(el.EndRad) * 13.9965,
                    7.0005 + 0.5 * k + std::sin(el.EndRad) * 13.9965 * el.AxisRatio, 0};
    l.EndPoint = {0, el.Centre.X, el.Centre.Y + 13.9965 * el.AxisRatio, 0};
    BrimlightShape_AddLine(*s, l);
    BrimlightShape_Normalize(*s, kMachine);
    shapes.push_back(std::move(s));
    std::vector<std::vector<std::string>> saves;
    for (int round = 0; round < 3; ++round) {
      TSaveMemo memo;
      BrimlightShapes_SaveToMemo(shapes, memo);
      saves.push_back(memo.Lines());
      TSpecialShapes back;
      int position = -1;
      ASSERT_TRUE(BrimlightShapes_LoadFromMemo(back, memo, position, kMachine));
      ASSERT_EQ(back.size(), 1u);
      EXPECT_EQ(back[0]->Grinding, -0.5);
      const TBrimlightExtent x = BrimlightShape_ExactExtent(*back[0], kMachine);
      EXPECT_LE(std::fabs(x.MinX), 0.0005 + 1e-6);
      EXPECT_LE(std::fabs(x.MinY), 0.0005 + 1e-6);
      shapes = std::move(back);
    }
    EXPECT_EQ(saves[1], saves[0]);
    EXPECT_EQ(saves[2], saves[0]);
  }
}

TEST(ShapeRecords, OutlinesComeBackWhereTheyWere) {
  const TSpecialShapes design = FarReachingShapes();
  // The segment is closed as designed: the arc's ends are the line's.
  const TCircle_Arc_Record& arc = design[0]->Arcs[0];
  const TLine_Record& chord = design[0]->Lines[0];
  EXPECT_NEAR(arc.Centre.X + arc.Radius * std::cos(arc.StartRad), chord.EndPoint.X, 0.001);
  EXPECT_NEAR(arc.Centre.X + arc.Radius * std::cos(arc.EndRad), chord.StartPoint.X, 0.001);
  TSaveMemo memo;
  BrimlightShapes_SaveToMemo(design, memo);
  TSpecialShapes back;
  int position = -1;
  std::string error;
  ASSERT_TRUE(BrimlightShapes_LoadFromMemo(back, memo, position, kMachine, &error)) << error;
  EXPECT_EQ(test::ShapesDrift(design, back, 0.001), "");
  // Written again, the section is the same: the shapes stay where they came back.
  TSaveMemo again;
  BrimlightShapes_SaveToMemo(back, again);
  ASSERT_EQ(again.Count(), memo.Count());
  for (int i = 0; i < memo.Count(); ++i) EXPECT_EQ(again.Get(i), memo.Get(i)) << "line " << i;
}

// A section written with four decimals, as files were before, opens to the
// values it holds, as it always has.
TEST(ShapeRecords, AFileWrittenWithFourDecimalsOpensAsBefore) {
  TSaveMemo in;
  ASSERT_TRUE(
      in.LoadFromFile(std::string(VETRIX_TEST_DATA_DIR) + "/records/shapes_four_decimals.txt"));
  TSpecialShapes shapes;
  int position = -1;
  std::string error;
  ASSERT_TRUE(BrimlightShapes_LoadFromMemo(shapes, in, position, kMachine, &error)) << error;
  ASSERT_EQ(shapes.size(), 2u);
  const TBrimlight_Shape& a = *shapes[0];
  ASSERT_EQ(a.Circles.size(), 2u);
  EXPECT_EQ(a.Circles[1].Centre.X, 40.1235);
  ASSERT_EQ(a.Ellipses.size(), 1u);
  EXPECT_EQ(a.Ellipses[0].EndDeg, 180);
  EXPECT_EQ(shapes[1]->Lines[1].EndPoint.Y, 80.125);
  // The outline is the one of the new file of the same shapes to the old file's decimals.
  TSaveMemo current;
  ASSERT_TRUE(current.LoadFromFile(std::string(VETRIX_TEST_DATA_DIR) + "/records/shapes.txt"));
  TSpecialShapes now;
  position = -1;
  ASSERT_TRUE(BrimlightShapes_LoadFromMemo(now, current, position, kMachine, &error)) << error;
  EXPECT_EQ(test::ShapesDrift(now, shapes, 0.0001), "");
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// The sections of a work sheet one after the other in one buffer: each reader
// leaves the shared index on its section's last line for the next one.
TEST(ShapeRecords, SectionsShareOneLineIndex) {
  TStockNodePool pool(4);
  TBigPeiceRecordNode* stock = NewStockNode(pool);
  ClearStockNode(stock);
  stock->Type = "白玻";
  TpeiceNode* peices = NewPeiceNode();
  peices->Custmer = "张三玻璃店";
  TSpecialShapes shapes = SampleShapes();
  TSaveMemo memo;
  memo.Add("header");
  WriteStockListText(memo, stock);
  WritePeiceListText(memo, peices);
  BrimlightShapes_SaveToMemo(shapes, memo);
  memo.Add("trailer");
  FreeStockNodes(pool, stock);
  FreePeiceNodesWithCustomers(peices);

  int index = 0;
  TBigPeiceRecordNode* s2 = ReadStockListText(memo, index, pool);
  EXPECT_EQ(memo.Get(index), "#######");
  TpeiceNode* p2 = ReadPeiceListText(memo, index);
  EXPECT_EQ(memo.Get(index), "#######");
  TSpecialShapes loaded;
  BrimlightShapes_LoadFromMemo(loaded, memo, index, kMachine);
  EXPECT_EQ(memo.Get(index + 1), "trailer");
  ASSERT_EQ(StockNodeCount(s2), 1);
  ASSERT_EQ(PeiceNodeCount(p2), 1);
  EXPECT_EQ(s2->Type, "白玻");
  EXPECT_EQ(p2->Custmer, "张三玻璃店");
  EXPECT_EQ(loaded.size(), 2u);
  FreeStockNodes(pool, s2);
  FreePeiceNodesWithCustomers(p2);
}

}  // namespace
}  // namespace vetrix
