#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dxf_Reader.h"

namespace vetrix {
namespace {

constexpr double kTol = 0.001;
const double kPi = std::numbers::pi;
const TMachineSettings kMachine;

// One block of expected.txt: the facts the generator printed about one fixture.
struct TExpected {
  std::string file;
  std::vector<std::vector<std::string>> facts;
};

std::vector<TExpected> ReadExpected() {
  std::ifstream in(std::string(VETRIX_TEST_DATA_DIR) + "/dxf/expected.txt");
  std::vector<TExpected> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    if (w[0] == "file") {
      out.push_back({w[1], {}});
    } else if (!out.empty()) {
      out.back().facts.push_back(w);
    }
  }
  return out;
}

std::vector<double> Numbers(const std::vector<std::string>& w, size_t from) {
  std::vector<double> v;
  for (size_t i = from; i < w.size(); ++i) v.push_back(std::stod(w[i]));
  return v;
}

bool Near(double a, double b) { return std::fabs(a - b) <= kTol; }

bool HasLine(const TBrimlight_Shape& s, double x1, double y1, double x2, double y2) {
  for (const auto& l : s.Lines)
    if (Near(l.StartPoint.X, x1) && Near(l.StartPoint.Y, y1) && Near(l.EndPoint.X, x2) &&
        Near(l.EndPoint.Y, y2))
      return true;
  return false;
}

void ExpectPoints(const std::vector<TPoint_Record>& pts, const std::vector<double>& xy,
                  const std::string& what) {
  ASSERT_EQ(pts.size() * 2, xy.size()) << what;
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].X, xy[2 * i], kTol) << what << " point " << i;
    EXPECT_NEAR(pts[i].Y, xy[2 * i + 1], kTol) << what << " point " << i;
  }
}

// Each fixture written by make_fixtures.py reads back as the generator described it.
TEST(DxfReader, FixturesMatchWhatTheGeneratorPrinted) {
  auto expected = ReadExpected();
  ASSERT_EQ(expected.size(), 4u);
  for (const TExpected& e : expected) {
    SCOPED_TRACE(e.file);
    TBrimlight_Shape s;
    s.SourceFile = std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + e.file;
    TSaveMemo memo;
    ASSERT_TRUE(BrimlightShape_ReadDxf(s, memo));
    EXPECT_GT(memo.Count(), 100);  // the drawing stays in the buffer
    EXPECT_TRUE(s.Polylines.empty());
    const TSpline_Record* spline = nullptr;
    size_t splineNo = 0;
    for (const auto& f : e.facts) {
      const std::string& k = f[0];
      std::vector<double> v;
      if (k == "lines") {
        EXPECT_EQ(s.Lines.size(), std::stoul(f[1]));
      } else if (k == "line") {
        v = Numbers(f, 1);
        EXPECT_TRUE(HasLine(s, v[0], v[1], v[2], v[3])) << "line " << v[0] << " " << v[1];
      } else if (k == "polyline") {
        v = Numbers(f, 2);
        size_t n = v.size() / 2;
        for (size_t i = 0; i < n; ++i) {
          size_t j = (i + 1) % n;
          EXPECT_TRUE(HasLine(s, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1]))
              << "polyline side " << i;
        }
      } else if (k == "circles") {
        EXPECT_EQ(s.Circles.size(), std::stoul(f[1]));
      } else if (k == "circle") {
        v = Numbers(f, 1);
        ASSERT_FALSE(s.Circles.empty());
        const auto& c = s.Circles[0];
        EXPECT_NEAR(c.Centre.X, v[0], kTol);
        EXPECT_NEAR(c.Centre.Y, v[1], kTol);
        EXPECT_NEAR(c.Radius, v[2], kTol);
        EXPECT_NEAR(c.Diameter, 2 * v[2], kTol);
      } else if (k == "arcs") {
        EXPECT_EQ(s.Arcs.size(), std::stoul(f[1]));
      } else if (k == "arc") {
        v = Numbers(f, 1);
        ASSERT_FALSE(s.Arcs.empty());
        const auto& a = s.Arcs[0];
        EXPECT_NEAR(a.Centre.X, v[0], kTol);
        EXPECT_NEAR(a.Centre.Y, v[1], kTol);
        EXPECT_NEAR(a.Radius, v[2], kTol);
        EXPECT_NEAR(a.StartDeg, v[3], kTol);
        EXPECT_NEAR(a.EndDeg, v[4], kTol);
        EXPECT_NEAR(a.StartRad, v[3] * kPi / 180, kTol);
      } else if (k == "ellipses") {
        EXPECT_EQ(s.Ellipses.size(), std::stoul(f[1]));
      } else if (k == "ellipse") {
        v = Numbers(f, 1);
        ASSERT_FALSE(s.Ellipses.empty());
        const auto& el = s.Ellipses[0];
        EXPECT_NEAR(el.Centre.X, v[0], kTol);
        EXPECT_NEAR(el.Centre.Y, v[1], kTol);
        EXPECT_NEAR(el.MajorEnd.X, v[2], kTol);
        EXPECT_NEAR(el.MajorEnd.Y, v[3], kTol);
        EXPECT_NEAR(el.AxisRatio, v[4], kTol);
        EXPECT_NEAR(el.StartRad, v[5], kTol);
        EXPECT_NEAR(el.EndRad, v[6], kTol);
        EXPECT_NEAR(el.MajorAxis, 2 * std::hypot(v[2], v[3]), kTol);
        EXPECT_NEAR(el.MinorAxis, el.MajorAxis * v[4], kTol);
      } else if (k == "splines") {
        EXPECT_EQ(s.Splines.size(), std::stoul(f[1]));
      } else if (k == "spline") {
        ASSERT_LT(splineNo, s.Splines.size());
        spline = &s.Splines[splineNo++];
        EXPECT_EQ(spline->FitPoints.Points.size(), std::stoul(f[2]));
        EXPECT_EQ(spline->FitPointCount, std::stoi(f[2]));
        EXPECT_EQ(spline->ControlPoints.Points.size(), std::stoul(f[4]));
        EXPECT_EQ(spline->ControlPointCount, std::stoi(f[4]));
      } else if (k == "fit") {
        ASSERT_NE(spline, nullptr);
        ExpectPoints(spline->FitPoints.Points, Numbers(f, 1), "fit");
      } else if (k == "control") {
        ASSERT_NE(spline, nullptr);
        ExpectPoints(spline->ControlPoints.Points, Numbers(f, 1), "control");
      } else if (k == "extent") {
        v = Numbers(f, 1);
        BrimlightShape_Extents(s, kMachine);
        EXPECT_NEAR(s.MinX, v[0], kTol);
        EXPECT_NEAR(s.MinY, v[1], kTol);
        EXPECT_NEAR(s.MaxX, v[2], kTol);
        EXPECT_NEAR(s.MaxY, v[3], kTol);
      } else {
        ADD_FAILURE() << "unknown fact " << k;
      }
    }
    // Ids in reading order, polyline lines last, all distinct.
    std::map<int, int> ids;
    for (const auto& l : s.Lines) ++ids[l.Id];
    for (const auto& c : s.Circles) ++ids[c.Id];
    for (const auto& a : s.Arcs) ++ids[a.Id];
    for (const auto& el : s.Ellipses) ++ids[el.Id];
    for (const auto& sp : s.Splines) ++ids[sp.Id];
    for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << "id " << id;
  }
}

TEST(DxfReader, CrlfAndLfFilesReadAlike) {
  auto read = [](const char* name) {
    TBrimlight_Shape s;
    s.SourceFile = std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + name;
    TSaveMemo memo;
    EXPECT_TRUE(BrimlightShape_ReadDxf(s, memo));
    return s;
  };
  TBrimlight_Shape a = read("r2000_all.dxf"), b = read("r2000_all_crlf.dxf");
  ASSERT_EQ(a.Lines.size(), b.Lines.size());
  for (size_t i = 0; i < a.Lines.size(); ++i) {
    EXPECT_EQ(a.Lines[i].StartPoint.X, b.Lines[i].StartPoint.X);
    EXPECT_EQ(a.Lines[i].EndPoint.Y, b.Lines[i].EndPoint.Y);
    EXPECT_EQ(a.Lines[i].Id, b.Lines[i].Id);
  }
  EXPECT_EQ(a.Splines.size(), b.Splines.size());
  EXPECT_EQ(a.NextEntityId, b.NextEntityId);
}

TEST(DxfReader, MissingFileReadsNothing) {
  TBrimlight_Shape s;
  s.SourceFile = "/nonexistent/folder/drawing.dxf";
  TSaveMemo memo;
  memo.Add("old");
  EXPECT_FALSE(BrimlightShape_ReadDxf(s, memo));
  EXPECT_EQ(BrimlightShape_MaxEntityId(s), 0);
}

// DXF text from code/value pairs.
std::string Dxf(const std::vector<std::pair<const char*, const char*>>& pairs) {
  std::string t;
  for (const auto& [code, value] : pairs) {
    t += code;
    t += '\n';
    t += value;
    t += '\n';
  }
  return t;
}

TBrimlight_Shape ReadText(const std::string& text) {
  TSaveMemo memo;
  memo.SetText(text);
  TBrimlight_Shape s;
  BrimlightShape_ReadDxfLines(s, memo);
  return s;
}

struct TCountCase {
  const char* name;
  std::string text;
  size_t lines, circles, arcs, ellipses, splines;
};

std::ostream& operator<<(std::ostream& os, const TCountCase& c) { return os << c.name; }

class DxfCounts : public ::testing::TestWithParam<TCountCase> {};

TEST_P(DxfCounts, ReadsTheEntitiesItShould) {
  const TCountCase& c = GetParam();
  TBrimlight_Shape s = ReadText(c.text);
  EXPECT_EQ(s.Lines.size(), c.lines);
  EXPECT_EQ(s.Circles.size(), c.circles);
  EXPECT_EQ(s.Arcs.size(), c.arcs);
  EXPECT_EQ(s.Ellipses.size(), c.ellipses);
  EXPECT_EQ(s.Splines.size(), c.splines);
}

const std::string kLine = Dxf({{"  0", "LINE"}, {"  8", "0"}, {" 10", "0"}, {" 20", "0"},
                               {" 30", "0"}, {" 11", "100"}, {" 21", "0"}, {" 31", "0"}});
const std::string kCircle =
    Dxf({{"  0", "CIRCLE"}, {" 10", "5"}, {" 20", "5"}, {" 30", "0"}, {" 40", "2"}});
const std::string kEnd = Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}});

INSTANTIATE_TEST_SUITE_P(
    Cases, DxfCounts,
    ::testing::Values(
        TCountCase{"plain_line", kLine + kEnd, 1, 0, 0, 0, 0},
        TCountCase{"codes_without_blank",
                   Dxf({{"0", "LINE"}, {"10", "0"}, {"20", "0"}, {"30", "0"}, {"11", "1"},
                        {"21", "0"}, {"31", "0"}}),
                   0, 0, 0, 0, 0},
        TCountCase{"two_groups_in_one_line_entity",
                   kLine + Dxf({{" 10", "1"}, {" 20", "1"}, {" 30", "0"}, {" 11", "2"},
                                {" 21", "2"}, {" 31", "0"}}),
                   2, 0, 0, 0, 0},
        TCountCase{"circle_with_thickness_before_centre",
                   Dxf({{"  0", "CIRCLE"}, {" 39", "2"}, {" 10", "5"}, {" 20", "5"}, {" 30", "0"},
                        {" 40", "2"}}),
                   0, 1, 0, 0, 0},
        TCountCase{"circle_with_code_between_z_and_radius",
                   Dxf({{"  0", "CIRCLE"}, {" 10", "5"}, {" 20", "5"}, {" 30", "0"},
                        {" 39", "2"}, {" 40", "2"}}),
                   0, 0, 0, 0, 0},
        // Entity names as values of other codes start nothing.
        TCountCase{"names_as_layer_and_text",
                   Dxf({{"  0", "LAYER"}, {"  2", "LINE"}, {"  0", "TEXT"}, {"  1", "ARC"},
                        {"  8", "CIRCLE"}, {" 10", "1"}, {" 20", "1"}, {" 30", "0"},
                        {" 40", "3"}}) + kCircle,
                   0, 1, 0, 0, 0},
        // A search never runs into the next entity: the arc without angles is
        // dropped and the line after it is still read.
        TCountCase{"arc_without_angles_keeps_next_entity",
                   Dxf({{"  0", "ARC"}, {" 10", "0"}, {" 20", "0"}, {" 30", "0"}, {" 40", "5"}}) +
                       kLine + Dxf({{"  0", "ARC"}, {" 10", "0"}, {" 20", "0"}, {" 30", "0"},
                                    {" 40", "5"}, {" 50", "0"}, {" 51", "90"}}),
                   1, 0, 1, 0, 0},
        TCountCase{"spline_by_fit_points_then_circle",
                   Dxf({{"  0", "SPLINE"}, {" 73", "0"}, {" 74", "2"}, {" 11", "0"}, {" 21", "0"},
                        {" 31", "0"}, {" 11", "10"}, {" 21", "5"}, {" 31", "0"}}) + kCircle,
                   0, 1, 0, 0, 1},
        TCountCase{"spline_without_points_is_dropped",
                   Dxf({{"  0", "SPLINE"}, {" 73", "0"}, {" 74", "0"}}) + kCircle, 0, 1, 0, 0, 0},
        TCountCase{"ellipse_without_ratio_is_dropped",
                   Dxf({{"  0", "ELLIPSE"}, {" 10", "0"}, {" 20", "0"}, {" 30", "0"},
                        {" 11", "5"}, {" 21", "0"}, {" 31", "0"}}) + kLine,
                   1, 0, 0, 0, 0},
        // Files cut short: the incomplete entity is dropped, nothing more.
        TCountCase{"cut_inside_line", "  0\nLINE\n 10\n0\n 20\n0\n 30\n0\n 11\n", 0, 0, 0, 0, 0},
        TCountCase{"cut_after_name", "  0\nCIRCLE", 0, 0, 0, 0, 0},
        TCountCase{"cut_inside_spline_point",
                   "  0\nSPLINE\n 73\n0\n 74\n1\n 11\n1\n 21\n", 0, 0, 0, 0, 0},
        TCountCase{"cut_inside_polyline_vertex",
                   "  0\nLWPOLYLINE\n 90\n2\n 70\n0\n 10\n0\n 20\n0\n 10\n", 0, 0, 0, 0, 0},
        TCountCase{"empty_file", "", 0, 0, 0, 0, 0}));

TEST(DxfReader, TextWhereNumbersBelongReadsAsZero) {
  TBrimlight_Shape s = ReadText(Dxf({{"  0", "CIRCLE"}, {" 10", "abc"}, {" 20", "5"},
                                     {" 30", ""}, {" 40", "1e400x"}}));
  ASSERT_EQ(s.Circles.size(), 1u);
  EXPECT_EQ(s.Circles[0].Centre.X, 0);
  EXPECT_EQ(s.Circles[0].Centre.Y, 5);
  EXPECT_EQ(s.Circles[0].Radius, 0);
}

TEST(DxfReader, ArcCrossingZeroStartsBelowZero) {
  TBrimlight_Shape s = ReadText(Dxf({{"  0", "ARC"}, {" 10", "1"}, {" 20", "2"}, {" 30", "0"},
                                     {" 40", "5"}, {"100", "AcDbArc"}, {" 50", "350"},
                                     {" 51", "10"}}));
  ASSERT_EQ(s.Arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(s.Arcs[0].StartDeg, -10);
  EXPECT_DOUBLE_EQ(s.Arcs[0].EndDeg, 10);
  EXPECT_DOUBLE_EQ(s.Arcs[0].SweepDeg, 20);
  EXPECT_NEAR(s.Arcs[0].StartRad, -10 * kPi / 180, 1e-12);
  EXPECT_DOUBLE_EQ(s.Arcs[0].Diameter, 10);
}

TEST(DxfReader, EllipseParametersAndAxisTurnedByHalfATurn) {
  TBrimlight_Shape s = ReadText(Dxf({{"  0", "ELLIPSE"}, {" 10", "0"}, {" 20", "0"}, {" 30", "0"},
                                     {" 11", "0"}, {" 21", "50"}, {" 31", "0"}, {"210", "0"},
                                     {" 40", "0.5"}, {" 41", "0"}, {" 42", "6.283185307179586"}}));
  ASSERT_EQ(s.Ellipses.size(), 1u);
  const auto& e = s.Ellipses[0];
  EXPECT_DOUBLE_EQ(e.MajorAxis, 100);
  EXPECT_DOUBLE_EQ(e.MinorAxis, 50);
  EXPECT_NEAR(e.StartRad, -kPi, 1e-9);
  EXPECT_NEAR(e.EndRad, kPi, 1e-9);
  EXPECT_TRUE(e.FullTurn);
  EXPECT_NEAR(e.RotationRad, -kPi / 2, 1e-9);
}

TEST(DxfReader, PolylineClosingFlagAndVertexList) {
  auto poly = [](const char* flags, bool bulge) {
    std::vector<std::pair<const char*, const char*>> p = {
        {"  0", "LWPOLYLINE"}, {" 90", "4"}, {" 70", flags}, {" 43", "0"},
        {" 10", "0"},          {" 20", "0"}};
    p.push_back({" 10", "10"});
    p.push_back({" 20", "0"});
    if (bulge) p.push_back({" 42", "0.5"});
    p.insert(p.end(), {{" 10", "10"}, {" 20", "10"}, {" 10", "0"}, {" 20", "10"}});
    return ReadText(Dxf(p) + kEnd);
  };
  struct Case {
    const char* flags;
    bool bulge;
    size_t lines;
  } cases[] = {{"1", false, 4}, {"0", false, 3}, {"129", false, 4}, {"128", false, 3},
               {"0", true, 1}};
  for (const Case& c : cases) {
    TBrimlight_Shape s = poly(c.flags, c.bulge);
    EXPECT_EQ(s.Lines.size(), c.lines) << "70 = " << c.flags << (c.bulge ? " with bulge" : "");
    EXPECT_TRUE(s.Polylines.empty());
  }
  TBrimlight_Shape s = poly("1", false);
  ASSERT_EQ(s.Lines.size(), 4u);
  EXPECT_EQ(s.Lines[3].StartPoint.X, 0);
  EXPECT_EQ(s.Lines[3].StartPoint.Y, 10);
  EXPECT_EQ(s.Lines[3].EndPoint.X, 0);
  EXPECT_EQ(s.Lines[3].EndPoint.Y, 0);
  // The polyline took id 1; its lines follow.
  EXPECT_EQ(s.Lines[0].Id, 2);
  EXPECT_EQ(s.NextEntityId, 5);
}

TEST(DxfReader, SplineKeepsBothPointListsAndStopsAListAtAMissingCode) {
  TBrimlight_Shape s = ReadText(
      Dxf({{"  0", "SPLINE"}, {" 73", "2"}, {" 74", "2"}, {" 40", "0"}, {" 10", "1"},
           {" 20", "2"}, {" 30", "3"}, {" 10", "4"}, {" 20", "5"}, {" 30", "6"}, {" 11", "7"},
           {" 21", "8"}, {" 31", "9"}, {" 11", "10"}, {" 21", "11"}, {" 41", "1"}}) +
      kEnd);
  ASSERT_EQ(s.Splines.size(), 1u);
  const auto& sp = s.Splines[0];
  ASSERT_EQ(sp.ControlPoints.Points.size(), 2u);
  EXPECT_EQ(sp.ControlPoints.Points[1].Z, 6);
  ASSERT_EQ(sp.FitPoints.Points.size(), 2u);
  EXPECT_EQ(sp.FitPoints.Points[0].X, 7);
  EXPECT_EQ(sp.FitPoints.Points[1].Y, 11);
  EXPECT_EQ(sp.FitPoints.Points[1].Z, 0);
  EXPECT_EQ(sp.FitPoints.Count, 0);
  EXPECT_EQ(sp.FitPoints.Points[0].Id, 0);
}

TEST(DxfReader, LineRoundsToThousandthsAndKeepsZ) {
  TBrimlight_Shape s = ReadText(Dxf({{"  0", "LINE"}, {" 10", "1.23456"}, {" 20", "-0.0004"},
                                     {" 30", "7.5"}, {" 11", "100"}, {" 21", "0"}, {" 31", "0"}}));
  ASSERT_EQ(s.Lines.size(), 1u);
  EXPECT_DOUBLE_EQ(s.Lines[0].StartPoint.X, 1.235);
  EXPECT_DOUBLE_EQ(s.Lines[0].StartPoint.Y, 0);
  EXPECT_DOUBLE_EQ(s.Lines[0].StartPoint.Z, 7.5);
  EXPECT_EQ(s.Lines[0].StartPoint.Id, 0);
  EXPECT_EQ(s.Lines[0].Id, 1);
}

}  // namespace
}  // namespace vetrix
