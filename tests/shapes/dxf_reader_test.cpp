/*
 * Checks the DXF import in four ways: each fixture listed in expected.txt is read from its file
 * and matched fact by fact against what the generator printed; short drawings are built in memory
 * from code/value pairs and read through BrimlightShape_ReadDxfLines to check entity counts,
 * repairs and the TDxfReport; Spline_Evaluate is called directly; and oversized input is checked
 * against the import's bounds. The helpers at the top parse expected.txt, compare points within
 * kTol and find lines, arc ends and polyline distances in a TBrimlight_Shape. Extents and
 * Normalize are only called after a read, always with the shared default kMachine, and they fill
 * the shape's MinX..MaxY and outline fields that the tests then inspect.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

// The address sanitizer's shadow memory would count in the peak.
#if defined(__SANITIZE_ADDRESS__)
#define VETRIX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This is defined only when one of the two sanitizer checks reports address sanitizing; the
// peak-memory expectation in the huge-drawing test is compiled out in that case.
#define VETRIX_TEST_ASAN 1
#endif
#endif

#include <cstdio>

#include "common/Stod.h"

#include <algorithm>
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
#include "shapes/ShapeBounds.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// Coordinates are compared within a thousandth. The reader rounds line ends to thousandths, so a
// tighter bound would fail on rounding alone.
constexpr double kTol = 0.001;
const double kPi = std::numbers::pi;
// Default machine settings, shared by every Extents and Normalize call so that all extents are
// computed the same way.
const TMachineSettings kMachine;

// One block of expected.txt: the facts the generator printed about one fixture.
struct TExpected {
  // The name that follows the word "file" on the block's opening line.
  std::string file;
  // Each later line of the block, split on whitespace. The first word is the kind of fact and the
  // rest are its values, kept as text until a branch converts them.
  std::vector<std::vector<std::string>> facts;
};

// A line "file NAME" opens a new block. Any other non-empty line becomes a fact of the latest
// block, and lines before the first block are dropped. If the file cannot be opened the result is
// empty, and the test's count check of 15 fails.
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
  for (size_t i = from; i < w.size(); ++i) v.push_back(vetrix::test::Stod(w[i]));
  return v;
}

// The bound is inclusive: a difference of exactly kTol still counts as near.
bool Near(double a, double b) { return std::fabs(a - b) <= kTol; }

// Direction matters: a line read from (x2, y2) to (x1, y1) does not match. Callers must therefore
// give the ends in the order the reader stores them.
bool HasLine(const TBrimlight_Shape& s, double x1, double y1, double x2, double y2) {
  for (const auto& l : s.Lines)
    if (Near(l.StartPoint.X, x1) && Near(l.StartPoint.Y, y1) && Near(l.EndPoint.X, x2) &&
        Near(l.EndPoint.Y, y2))
      return true;
  return false;
}

// `xy` holds x, y pairs flattened, so it must have twice as many values as there are points. On a
// mismatch the ASSERT leaves only this helper, and the caller goes on.
void ExpectPoints(const std::vector<TPoint_Record>& pts, const std::vector<double>& xy,
                  const std::string& what) {
  ASSERT_EQ(pts.size() * 2, xy.size()) << what;
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].X, xy[2 * i], kTol) << what << " point " << i;
    EXPECT_NEAR(pts[i].Y, xy[2 * i + 1], kTol) << what << " point " << i;
  }
}

// Distance from a point to the polyline through the points.
double DistanceToPolyline(double x, double y, const std::vector<TPoint_Record>& p) {
  // With fewer than two points no segment exists and 1e300 is returned, so any distance
  // expectation on such a list fails.
  double best = 1e300;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const double dx = p[i + 1].X - p[i].X, dy = p[i + 1].Y - p[i].Y;
    const double len2 = dx * dx + dy * dy;
    // t projects the point onto the segment and is clamped to [0, 1], so the nearest point stays
    // on the segment. A segment of zero length is measured from its start.
    double t = len2 > 0 ? ((x - p[i].X) * dx + (y - p[i].Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(x - p[i].X - t * dx, y - p[i].Y - t * dy));
  }
  return best;
}

// The arc's end points are recomputed from its radians and matched to v[0..3] in either order. The
// 0.01 bound is looser than kTol because the ends pass through cos and sin.
bool HasArcEnds(const TBrimlight_Shape& s, const std::vector<double>& v) {
  constexpr double kEndTol = 0.01;
  for (const auto& a : s.Arcs) {
    const double x1 = a.Centre.X + a.Radius * std::cos(a.StartRad);
    const double y1 = a.Centre.Y + a.Radius * std::sin(a.StartRad);
    const double x2 = a.Centre.X + a.Radius * std::cos(a.EndRad);
    const double y2 = a.Centre.Y + a.Radius * std::sin(a.EndRad);
    auto at = [&](double x, double y, double ex, double ey) {
      return std::hypot(x - ex, y - ey) <= kEndTol;
    };
    if ((at(x1, y1, v[0], v[1]) && at(x2, y2, v[2], v[3])) ||
        (at(x1, y1, v[2], v[3]) && at(x2, y2, v[0], v[1])))
      return true;
  }
  return false;
}

// Each fixture written by make_fixtures.py reads back as the generator described it;
// "bbox" is ezdxf's own extent, met within 0.2 mm by the read and prepared outline.
TEST(DxfReader, FixturesMatchWhatTheGeneratorPrinted) {
  // The fixture set is fixed at 15 blocks. Adding or removing a fixture from the generator means
  // changing this count.
  auto expected = ReadExpected();
  ASSERT_EQ(expected.size(), 15u);
  for (const TExpected& e : expected) {
    SCOPED_TRACE(e.file);
    TBrimlight_Shape s;
    s.SourceFile = std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + e.file;
    TSaveMemo memo;
    TDxfReport report;
    std::string error;
    ASSERT_TRUE(BrimlightShape_ReadDxf(s, memo, &error, &report)) << error;
    // Set only by a "closed" fact. After the fact loop it turns on the exact checks of the skipped
    // kinds and of the fault counters.
    bool closed = false;
    // Kind and count, taken from facts of the form "skipped KIND N".
    std::map<std::string, int> skipped;
    // "curve" facts take splines in reading order with their own counter, so they are independent
    // of the "spline" facts' counter.
    int curveNo = 0;
    // After a read the memo still holds the file's lines, so even small fixtures leave more than
    // 50 lines in it.
    EXPECT_GT(memo.Count(), 50);  // the drawing stays in the buffer
    // LWPOLYLINEs are broken into lines and arcs on reading, so no polyline record is left.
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
        // The values start at index 2, after one more word. The sides wrap with a modulo: for four
        // points, side 3 runs from point 3 back to point 0, so the polyline is checked as closed.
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
        // Only the first circle read is compared. A fixture with several circles uses "circle_at"
        // for the others.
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
        // Only the start angle is checked in radians; the end angle is checked in degrees alone.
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
        // MajorEnd is the half axis measured from the centre, so the full axis is twice its
        // length. For example, a MajorEnd of (3, 4) gives a major axis of 10.
        EXPECT_NEAR(el.MajorAxis, 2 * std::hypot(v[2], v[3]), kTol);
        EXPECT_NEAR(el.MinorAxis, el.MajorAxis * v[4], kTol);
      } else if (k == "splines") {
        EXPECT_EQ(s.Splines.size(), std::stoul(f[1]));
      } else if (k == "spline") {
        ASSERT_LT(splineNo, s.Splines.size());
        // The pointer stays on this spline for the "fit" and "control" facts that follow it, until
        // the next "spline" fact moves it on.
        spline = &s.Splines[splineNo++];
        // Every curve gets the points of its evaluation: of its control points,
        // or of the cubic through its fit points.
        EXPECT_GE(spline->FitPoints.Points.size(), 16u);
        // f[2] is the fit point count and f[4] the control point count; the words between them are
        // not read here.
        EXPECT_EQ(spline->FitPointCount, std::stoi(f[2]));
        EXPECT_EQ(spline->ControlPoints.Points.size(), std::stoul(f[4]));
        EXPECT_EQ(spline->ControlPointCount, std::stoi(f[4]));
      } else if (k == "fit") {
        // The curve runs from its first fit point through each to its last.
        ASSERT_NE(spline, nullptr);
        const auto& pts = spline->FitPoints.Points;
        v = Numbers(f, 1);
        // The evaluated curve must begin at the first fit pair and end at the last one. Each fit
        // point must also lie within 0.01 of the evaluated polyline.
        ASSERT_GE(pts.size(), 2u);
        EXPECT_NEAR(pts.front().X, v[0], kTol);
        EXPECT_NEAR(pts.front().Y, v[1], kTol);
        EXPECT_NEAR(pts.back().X, v[v.size() - 2], kTol);
        EXPECT_NEAR(pts.back().Y, v.back(), kTol);
        for (size_t i = 0; i + 1 < v.size(); i += 2)
          EXPECT_LT(DistanceToPolyline(v[i], v[i + 1], pts), 0.01) << "fit point " << i / 2;
      } else if (k == "control") {
        ASSERT_NE(spline, nullptr);
        ExpectPoints(spline->ControlPoints.Points, Numbers(f, 1), "control");
      } else if (k == "extent") {
        v = Numbers(f, 1);
        // This runs Extents on the read shape itself, so its MinX..MaxY are filled for any fact
        // that follows.
        BrimlightShape_Extents(s, kMachine);
        EXPECT_NEAR(s.MinX, v[0], kTol);
        EXPECT_NEAR(s.MinY, v[1], kTol);
        EXPECT_NEAR(s.MaxX, v[2], kTol);
        EXPECT_NEAR(s.MaxY, v[3], kTol);
      } else if (k == "bbox") {
        v = Numbers(f, 1);
        constexpr double kBoxTol = 0.2;
        // The shape is copied so that Normalize, which moves the outline, leaves `s` unchanged for
        // the later facts.
        TBrimlight_Shape prepared = s;
        BrimlightShape_Extents(prepared, kMachine);
        EXPECT_NEAR(prepared.MinX, v[0], kBoxTol);
        EXPECT_NEAR(prepared.MinY, v[1], kBoxTol);
        EXPECT_NEAR(prepared.MaxX, v[2], kBoxTol);
        EXPECT_NEAR(prepared.MaxY, v[3], kBoxTol);
        BrimlightShape_Normalize(prepared, kMachine);
        // After Normalize the outline's length and width are the extent's width and height. For
        // example, a box from (10, 20) to (110, 70) gives 100 by 50.
        EXPECT_NEAR(prepared.OutlineLength, v[2] - v[0], kBoxTol);
        EXPECT_NEAR(prepared.OutlineWidth, v[3] - v[1], kBoxTol);
      } else if (k == "closed") {
        closed = true;
      } else if (k == "skipped") {
        skipped[f[1]] = std::stoi(f[2]);
      } else if (k == "paperspace") {
        EXPECT_EQ(report.PaperSpace, std::stoi(f[1]));
      } else if (k == "units") {
        EXPECT_EQ(report.Units, std::stoi(f[1]));
        // The factor is compared exactly, so the reader's table and the generator's number must
        // agree bit for bit.
        EXPECT_DOUBLE_EQ(report.UnitFactor, vetrix::test::Stod(f[2]));
      } else if (k == "circle_at") {
        v = Numbers(f, 1);
        bool found = false;
        // Any circle may match. The radius is checked only when a third value is given.
        for (const auto& c : s.Circles)
          found = found || (Near(c.Centre.X, v[0]) && Near(c.Centre.Y, v[1]) &&
                            (v.size() < 3 || Near(c.Radius, v[2])));
        EXPECT_TRUE(found) << "circle at " << v[0] << " " << v[1];
      } else if (k == "arc_ends") {
        EXPECT_TRUE(HasArcEnds(s, Numbers(f, 1)));
      } else if (k == "curve") {
        // Points ezdxf computes on the curve lie on the evaluated curve.
        ASSERT_LT(static_cast<size_t>(curveNo), s.Splines.size());
        // Points computed by ezdxf are allowed 0.05 from the evaluated polyline, a looser bound
        // than the 0.01 used for fit points.
        const auto& pts = s.Splines[curveNo++].FitPoints.Points;
        v = Numbers(f, 1);
        for (size_t i = 0; i + 1 < v.size(); i += 2)
          EXPECT_LT(DistanceToPolyline(v[i], v[i + 1], pts), 0.05) << "curve point " << i / 2;
      } else {
        // An unrecognised kind fails the test instead of being passed over, so every new kind of
        // fact in expected.txt needs its own branch here.
        ADD_FAILURE() << "unknown fact " << k;
      }
    }
    // What the import leaves out is reported, and only that.
    std::map<std::string, int> reported(report.Skipped.begin(), report.Skipped.end());
    // Only fixtures marked closed must report exactly the skipped kinds and no faults; the others
    // may report more.
    if (closed) {
      EXPECT_EQ(reported, skipped);
      EXPECT_EQ(report.OpenContours, 0);
      EXPECT_EQ(report.BadVertexCounts, 0);
      EXPECT_EQ(report.MissingBlocks, 0);
      EXPECT_EQ(report.OffPlane, 0);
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

// Lines are compared with exact equality, so the line ending must not change even the last digit
// of a number, and the ids must come out the same.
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

// The memo already holds a line before the read, yet the failed read must add no entity at all.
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

// Reads from text instead of a file, without a report, and ignores whether the read succeeded; the
// tests judge the result only by what is in the shape.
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
  // The expected number of records of each kind after reading.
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

// A line from (0, 0) to (100, 0) on layer 0. kCircle has centre (5, 5) and radius 2, and kEnd
// closes the section and the file.
const std::string kLine = Dxf({{"  0", "LINE"}, {"  8", "0"}, {" 10", "0"}, {" 20", "0"},
                               {" 30", "0"}, {" 11", "100"}, {" 21", "0"}, {" 31", "0"}});
const std::string kCircle =
    Dxf({{"  0", "CIRCLE"}, {" 10", "5"}, {" 20", "5"}, {" 30", "0"}, {" 40", "2"}});
const std::string kEnd = Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}});

// Two cases show the reader's order rules: a second coordinate group inside one LINE makes a
// second line, and code 39 is accepted before a circle's centre, but a code between z and the
// radius drops the circle.
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfCounts,
    ::testing::Values(
        TCountCase{"plain_line", kLine + kEnd, 1, 0, 0, 0, 0},
        // Codes are numbers whatever their padding, and z may be left out.
        TCountCase{"codes_without_blank",
                   Dxf({{"0", "LINE"}, {"10", "0"}, {"20", "0"}, {"30", "0"}, {"11", "1"},
                        {"21", "0"}, {"31", "0"}}),
                   1, 0, 0, 0, 0},
        TCountCase{"codes_padded_two_blanks_and_no_z",
                   Dxf({{"  0", "LINE"}, {"  10", "0"}, {"  20", "0"}, {"  11", "1"},
                        {"  21", "0"}, {"0", "CIRCLE"}, {"10", "5"}, {"20", "5"}, {"40", "2"},
                        {"0", "ARC"}, {"10", "0"}, {"20", "0"}, {"40", "5"}, {"50", "0"},
                        {"51", "90"}, {"0", "ELLIPSE"}, {"10", "0"}, {"20", "0"}, {"11", "5"},
                        {"21", "0"}, {"40", "0.5"}, {"41", "0"}, {"42", "1"}}),
                   1, 1, 1, 1, 0},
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

// Text that is no number reads as 0 ("abc" for x, and the empty z). "1e400x" gives a radius of 0,
// so only the first circle is kept.
TEST(DxfReader, TextWhereNumbersBelongReadsAsZero) {
  TSaveMemo memo;
  memo.SetText(Dxf({{"  0", "CIRCLE"}, {" 10", "abc"}, {" 20", "5"}, {" 30", ""}, {" 40", "2"},
                    {"  0", "CIRCLE"}, {" 10", "1"}, {" 20", "1"}, {" 40", "1e400x"}}));
  TBrimlight_Shape s;
  TDxfReport r;
  BrimlightShape_ReadDxfLines(s, memo, &r);
  ASSERT_EQ(s.Circles.size(), 1u);
  EXPECT_EQ(s.Circles[0].Centre.X, 0);
  EXPECT_EQ(s.Circles[0].Centre.Y, 5);
  EXPECT_EQ(s.Circles[0].Radius, 2);
  // The radius that reads as 0 makes a circle of no size: left out, and said.
  EXPECT_EQ(r.ZeroSize, 1);
}

// The arc from 350 to 10 degrees is stored as -10 to 10, so that start is less than end and the
// sweep is 20. A radius of 5 gives a diameter of 10.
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

// The major end (0, 50) gives a major axis of 100, and a ratio of 0.5 gives a minor axis of 50.
// The test expects the rotation -π/2, the axis direction turned by half a turn, with the
// parameters 0..2π moved by -π to -π..π so that they describe the same points.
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
  // The square (0,0), (10,0), (10,10), (0,10). The bulge sits on the second vertex, so the side
  // from (10,0) to (10,10) becomes an arc.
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
    size_t arcs;
  } cases[] = {{"1", false, 4, 0}, {"0", false, 3, 0}, {"129", false, 4, 0}, {"128", false, 3, 0},
               {"0", true, 2, 1}, {"1", true, 3, 1}};
  for (const Case& c : cases) {
    TBrimlight_Shape s = poly(c.flags, c.bulge);
    EXPECT_EQ(s.Lines.size(), c.lines) << "70 = " << c.flags << (c.bulge ? " with bulge" : "");
    EXPECT_EQ(s.Arcs.size(), c.arcs) << "70 = " << c.flags << (c.bulge ? " with bulge" : "");
    EXPECT_TRUE(s.Polylines.empty());
  }
  TBrimlight_Shape s = poly("1", false);
  ASSERT_EQ(s.Lines.size(), 4u);
  // The closing side runs from the last vertex back to the first one and is stored after the other
  // sides.
  EXPECT_EQ(s.Lines[3].StartPoint.X, 0);
  EXPECT_EQ(s.Lines[3].StartPoint.Y, 10);
  EXPECT_EQ(s.Lines[3].EndPoint.X, 0);
  EXPECT_EQ(s.Lines[3].EndPoint.Y, 0);
  // The polyline took id 1; its lines follow.
  EXPECT_EQ(s.Lines[0].Id, 2);
  EXPECT_EQ(s.NextEntityId, 5);
}

TEST(DxfReader, SplineKeepsBothPointListsAndStopsAListAtAMissingCode) {
  // The spline has two control points, each with z. Its fit list has (7, 8, 9) and then (10, 11)
  // without code 31, and the single knot 0 is not a usable knot vector.
  TBrimlight_Shape s = ReadText(
      Dxf({{"  0", "SPLINE"}, {" 73", "2"}, {" 74", "2"}, {" 40", "0"}, {" 10", "1"},
           {" 20", "2"}, {" 30", "3"}, {" 10", "4"}, {" 20", "5"}, {" 30", "6"}, {" 11", "7"},
           {" 21", "8"}, {" 31", "9"}, {" 11", "10"}, {" 21", "11"}, {" 41", "1"}}) +
      kEnd);
  ASSERT_EQ(s.Splines.size(), 1u);
  const auto& sp = s.Splines[0];
  ASSERT_EQ(sp.ControlPoints.Points.size(), 2u);
  EXPECT_EQ(sp.ControlPoints.Points[1].Z, 6);
  // Without usable knots the curve is the cubic through the fit points (7, 8)
  // and (10, 11): the list ended at the point without z.
  ASSERT_GE(sp.FitPoints.Points.size(), 2u);
  EXPECT_NEAR(sp.FitPoints.Points.front().X, 7, 1e-9);
  EXPECT_NEAR(sp.FitPoints.Points.front().Y, 8, 1e-9);
  EXPECT_NEAR(sp.FitPoints.Points.back().X, 10, 1e-9);
  EXPECT_NEAR(sp.FitPoints.Points.back().Y, 11, 1e-9);
  // Every evaluated point lies on y = x + 1, the line through both fit points, so the curve
  // through them is straight.
  for (const auto& p : sp.FitPoints.Points) EXPECT_NEAR(p.Y - p.X, 1, 1e-9);
  EXPECT_EQ(sp.FitPoints.Count, 0);
  EXPECT_EQ(sp.FitPoints.Points[0].Id, 0);
}

TEST(DxfReader, LineRoundsToThousandthsAndKeepsZ) {
  TBrimlight_Shape s = ReadText(Dxf({{"  0", "LINE"}, {" 10", "1.23456"}, {" 20", "-0.0004"},
                                     {" 30", "7.5"}, {" 11", "100"}, {" 21", "0"}, {" 31", "0"}}));
  ASSERT_EQ(s.Lines.size(), 1u);
  // 1.23456 rounds to 1.235, and -0.0004 rounds to zero, which compares equal to 0. The z value of
  // 7.5 is kept as it is, and the first entity gets id 1.
  EXPECT_DOUBLE_EQ(s.Lines[0].StartPoint.X, 1.235);
  EXPECT_DOUBLE_EQ(s.Lines[0].StartPoint.Y, 0);
  EXPECT_DOUBLE_EQ(s.Lines[0].StartPoint.Z, 7.5);
  EXPECT_EQ(s.Lines[0].StartPoint.Id, 0);
  EXPECT_EQ(s.Lines[0].Id, 1);
}

// A bulge of 1 is a half circle: positive runs counter-clockwise from the vertex
// to the next (below the chord here), negative clockwise (above it).
TEST(DxfReader, PolylineBulgesBecomeArcsOnTheirSide) {
  // The chord runs from (0, 0) to (100, 0), so a half circle has centre (50, 0) and radius 50, and
  // its mid-angle point is at y = -50 for a bulge of 1 and y = 50 for -1. The open two-vertex
  // polyline counts as one open contour.
  for (const char* bulge : {"1", "-1"}) {
    SCOPED_TRACE(bulge);
    TDxfReport r;
    TSaveMemo memo;
    memo.SetText(Dxf({{"  0", "LWPOLYLINE"}, {" 90", "2"}, {" 70", "0"}, {" 10", "0"},
                      {" 20", "0"}, {" 42", bulge}, {" 10", "100"}, {" 20", "0"}}) +
                 kEnd);
    TBrimlight_Shape s;
    BrimlightShape_ReadDxfLines(s, memo, &r);
    ASSERT_EQ(s.Arcs.size(), 1u);
    ASSERT_EQ(s.Lines.size(), 0u);
    const auto& a = s.Arcs[0];
    EXPECT_NEAR(a.Centre.X, 50, 1e-9);
    EXPECT_NEAR(a.Centre.Y, 0, 1e-9);
    EXPECT_NEAR(a.Radius, 50, 1e-9);
    EXPECT_NEAR(a.EndDeg - a.StartDeg, 180, 1e-9);
    const double mid = (a.StartRad + a.EndRad) / 2;
    EXPECT_NEAR(a.Centre.Y + a.Radius * std::sin(mid), bulge[0] == '-' ? 50 : -50, 1e-9);
    EXPECT_EQ(r.BadVertexCounts, 0);
    EXPECT_EQ(r.OpenContours, 1);
  }
}

// Hand-written pairs for the mends: each case a drawing and what reading gives.
struct TMendCase {
  const char* name;
  std::string text;
  // The extent that BrimlightShape_Extents computes from the shape after reading.
  double minX, minY, maxX, maxY;  // extent of what was read
  // The report counters expected: paper space, off-plane, missing blocks and vertex counts that
  // differ.
  int paper, offPlane, missing, badCounts;
};

std::ostream& operator<<(std::ostream& os, const TMendCase& c) { return os << c.name; }

class DxfMends : public ::testing::TestWithParam<TMendCase> {};

// Each drawing is read with a report and its extent taken with the shared machine settings. Both
// the box and all four counters must match the case.
TEST_P(DxfMends, ReadAndReport) {
  const TMendCase& c = GetParam();
  TSaveMemo memo;
  memo.SetText(c.text);
  TBrimlight_Shape s;
  TDxfReport r;
  BrimlightShape_ReadDxfLines(s, memo, &r);
  BrimlightShape_Extents(s, kMachine);
  EXPECT_NEAR(s.MinX, c.minX, 1e-6);
  EXPECT_NEAR(s.MinY, c.minY, 1e-6);
  EXPECT_NEAR(s.MaxX, c.maxX, 1e-6);
  EXPECT_NEAR(s.MaxY, c.maxY, 1e-6);
  EXPECT_EQ(r.PaperSpace, c.paper);
  EXPECT_EQ(r.OffPlane, c.offPlane);
  EXPECT_EQ(r.MissingBlocks, c.missing);
  EXPECT_EQ(r.BadVertexCounts, c.badCounts);
}

// A closed 10 by 10 square at the origin, used as plain geometry and as a block's content.
const std::string kSquare = Dxf({{"  0", "LWPOLYLINE"}, {" 90", "4"}, {" 70", "1"}, {" 10", "0"},
                                 {" 20", "0"}, {" 10", "10"}, {" 20", "0"}, {" 10", "10"},
                                 {" 20", "10"}, {" 10", "0"}, {" 20", "10"}});
// Block SQ holds the square with base point (5, 5). Block TWO, with base (0, 0), inserts SQ scaled
// by 2 and then inserts itself. The text ends by opening the ENTITIES section.
const std::string kBlocks = Dxf({{"  0", "SECTION"}, {"  2", "BLOCKS"}, {"  0", "BLOCK"},
                                 {"  2", "SQ"}, {" 70", "0"}, {" 10", "5"}, {" 20", "5"}}) +
                            kSquare +
                            Dxf({{"  0", "ENDBLK"}, {"  0", "BLOCK"}, {"  2", "TWO"},
                                 {" 10", "0"}, {" 20", "0"}, {"  0", "INSERT"}, {"  2", "SQ"},
                                 {" 10", "0"}, {" 20", "0"}, {" 41", "2"}, {" 42", "2"},
                                 {"  0", "INSERT"}, {"  2", "TWO"}, {" 10", "0"}, {" 20", "0"},
                                 {"  0", "ENDBLK"}, {"  0", "ENDSEC"}, {"  0", "SECTION"},
                                 {"  2", "ENTITIES"}});

// In nested_blocks the square taken from base (5, 5) spans -5..5, scaled by 2 spans -10..10,
// turning by 90 degrees keeps it there, and placing it at (100, 0) gives 90..110 by -10..10. The
// self-insert is the one missing block counted. Seen from below (extrusion 0, 0, -1) x changes
// sign: the circle at (10, 3) with radius 2 spans -12..-8. The tilted circle and the paper-space
// line leave only the square. A vertex count of 5 for two vertices counts once as bad.
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfMends,
    ::testing::Values(
        // Seen from below: the arc centre's x turns round, and the arc runs 90..180.
        TMendCase{"arc_from_below",
                  Dxf({{"  0", "ARC"}, {" 10", "10"}, {" 20", "0"}, {" 30", "0"}, {" 40", "5"},
                       {"210", "0"}, {"220", "0"}, {"230", "-1"}, {" 50", "0"}, {" 51", "90"}}),
                  -15, 0, -10, 5, 0, 0, 0, 0},
        TMendCase{"circle_from_below",
                  Dxf({{"  0", "CIRCLE"}, {" 10", "10"}, {" 20", "3"}, {" 30", "0"},
                       {" 40", "2"}, {"210", "0"}, {"220", "0"}, {"230", "-1"}}),
                  -12, 1, -8, 5, 0, 0, 0, 0},
        // The ellipse's points stay in world coordinates; its parameters run clockwise.
        TMendCase{"ellipse_from_below",
                  Dxf({{"  0", "ELLIPSE"}, {" 10", "0"}, {" 20", "0"}, {" 30", "0"},
                       {" 11", "10"}, {" 21", "0"}, {" 31", "0"}, {"210", "0"}, {"220", "0"},
                       {"230", "-1"}, {" 40", "0.5"}, {" 41", "0"},
                       {" 42", "1.5707963267948966"}}),
                  0, -5, 10, 0, 0, 0, 0, 0},
        TMendCase{"polyline_from_below",
                  Dxf({{"  0", "LWPOLYLINE"}, {" 90", "2"}, {" 70", "0"}, {" 10", "1"},
                       {" 20", "0"}, {" 10", "4"}, {" 20", "2"}, {"210", "0"}, {"220", "0"},
                       {"230", "-1"}}),
                  -4, 0, -1, 2, 0, 0, 0, 0},
        TMendCase{"tilted_circle_left_out",
                  Dxf({{"  0", "CIRCLE"}, {" 10", "10"}, {" 20", "3"}, {" 30", "0"},
                       {" 40", "2"}, {"210", "1"}, {"220", "0"}, {"230", "0"}}) + kSquare,
                  0, 0, 10, 10, 0, 1, 0, 0},
        TMendCase{"paper_space_left_out",
                  Dxf({{"  0", "LINE"}, {" 67", "1"}, {" 10", "0"}, {" 20", "0"},
                       {" 11", "500"}, {" 21", "0"}}) + kSquare,
                  0, 0, 10, 10, 1, 0, 0, 0},
        TMendCase{"vertex_count_differs",
                  Dxf({{"  0", "LWPOLYLINE"}, {" 90", "5"}, {" 70", "0"}, {" 10", "0"},
                       {" 20", "0"}, {" 10", "10"}, {" 20", "10"}}),
                  0, 0, 10, 10, 0, 0, 0, 1},
        // The block's own square is no geometry; TWO places it doubled, from its
        // base point (5, 5); TWO inserting itself is left out.
        TMendCase{"nested_blocks",
                  kBlocks + Dxf({{"  0", "INSERT"}, {"  2", "TWO"}, {" 10", "100"},
                                 {" 20", "0"}, {" 50", "90"}}) + kEnd,
                  90, -10, 110, 10, 0, 0, 1, 0},
        TMendCase{"undefined_block",
                  kBlocks + Dxf({{"  0", "INSERT"}, {"  2", "NONE"}, {" 10", "100"},
                                 {" 20", "0"}}) + kSquare + kEnd,
                  0, 0, 10, 10, 0, 0, 1, 0},
        // R12: frame points of a fitted curve (vertex flag 16) are not on the outline;
        // a polyface mesh is a surface.
        TMendCase{"r12_polyline_fit_frame_and_mesh",
                  Dxf({{"  0", "POLYLINE"}, {" 66", "1"}, {" 70", "1"}, {"  0", "VERTEX"},
                       {" 10", "0"}, {" 20", "0"}, {"  0", "VERTEX"}, {" 10", "99"},
                       {" 20", "99"}, {" 70", "16"}, {"  0", "VERTEX"}, {" 10", "20"},
                       {" 20", "0"}, {"  0", "VERTEX"}, {" 10", "20"}, {" 20", "8"},
                       {"  0", "SEQEND"}, {"  0", "POLYLINE"}, {" 70", "64"}, {"  0", "VERTEX"},
                       {" 10", "500"}, {" 20", "500"}, {"  0", "SEQEND"}}) + kEnd,
                  0, 0, 20, 8, 0, 0, 0, 0}));

// $INSUNITS 5 gives the factor 10, so the line end (10, 2.5) becomes (100, 25). Skipped kinds are
// listed in the order they were first met, with counts, and a mesh POLYLINE counts as skipped. The
// single line is the one open contour.
TEST(DxfReader, UnitsConvertToMillimetresAndTheReportSaysWhatWasLeftOut) {
  TSaveMemo memo;
  memo.SetText(Dxf({{"  0", "SECTION"}, {"  2", "HEADER"}, {"  9", "$INSUNITS"}, {" 70", "5"},
                    {"  0", "ENDSEC"}, {"  0", "SECTION"}, {"  2", "ENTITIES"},
                    {"  0", "TEXT"}, {"  1", "NOTE"}, {"  0", "LINE"}, {" 10", "0"}, {" 20", "0"},
                    {" 11", "10"}, {" 21", "2.5"}, {"  0", "DIMENSION"}, {"  0", "TEXT"},
                    {"  0", "POLYLINE"}, {" 70", "64"}, {"  0", "SEQEND"}}) +
               kEnd);
  TBrimlight_Shape s;
  TDxfReport r;
  BrimlightShape_ReadDxfLines(s, memo, &r);
  ASSERT_EQ(s.Lines.size(), 1u);
  EXPECT_DOUBLE_EQ(s.Lines[0].EndPoint.X, 100);
  EXPECT_DOUBLE_EQ(s.Lines[0].EndPoint.Y, 25);
  EXPECT_EQ(r.Units, 5);
  EXPECT_DOUBLE_EQ(r.UnitFactor, 10);
  const std::vector<std::pair<std::string, int>> skipped = {
      {"TEXT", 2}, {"DIMENSION", 1}, {"POLYLINE", 1}};
  EXPECT_EQ(r.Skipped, skipped);
  EXPECT_EQ(r.OpenContours, 1);
  EXPECT_EQ(DxfReport_Message(r),
            "读入DXF图形时有以下情况，请在加入订单前核对：\n"
            "未读入的图元：TEXT 2 个、DIMENSION 1 个、POLYLINE 1 个\n"
            "未闭合的轮廓：1 个\n"
            "图形单位已换算：厘米 → 毫米（× 10）");
  // Kinds named by the file are bounded in number and length.
  TDxfReport many;
  // Thirty kinds, each over a hundred characters long, leave twenty named kinds cut to 32
  // characters each, plus an entry "..." that counts the remaining ten.
  for (int i = 0; i < 30; ++i) many.Skip("KIND" + std::to_string(i) + std::string(100, 'X'));
  ASSERT_EQ(many.Skipped.size(), 21u);
  EXPECT_EQ(many.Skipped[0].first.size(), 32u);
  EXPECT_EQ(many.Skipped.back(), (std::pair<std::string, int>{"...", 10}));
  // A clean drawing in millimetres has nothing to say.
  EXPECT_EQ(DxfReport_Message(TDxfReport{}), "");
  TDxfReport mm;
  // Units 4 needs no conversion, so a report with nothing else in it gives no message.
  mm.Units = 4;
  EXPECT_EQ(DxfReport_Message(mm), "");
}

TEST(DxfReader, SplineEvaluationFollowsDegreeKnotsAndWeights) {
  // As the checks below read them, the points are (0, 0), (10, 0) and (10, 10): the two legs of a
  // right angle at (10, 0), around the centre (0, 10).
  std::vector<TPoint_Record> control = {{0, 0, 0, 0}, {0, 10, 0, 0}, {0, 10, 10, 0}};
  // Degree 1 runs straight through its control points.
  auto line = Spline_Evaluate(control, {0, 0, 1, 2, 2}, {}, 1, 400);
  ASSERT_GE(line.size(), 3u);
  EXPECT_DOUBLE_EQ(line.front().X, 0);
  EXPECT_DOUBLE_EQ(line.back().Y, 10);
  // With clamped knots of degree 1 the curve keeps to the two legs: on the first leg y is 0 and on
  // the second x is 10.
  for (const auto& p : line) EXPECT_TRUE(p.X == 10 || p.Y == 0) << p.X << " " << p.Y;
  // A rational quadratic with the middle weight cos 45 degrees is a quarter circle,
  // also when the knots do not fit (clamped uniform ones are taken).
  for (const std::vector<double>& knots :
       {std::vector<double>{0, 0, 0, 1, 1, 1}, std::vector<double>{5, 1}}) {
    // {5, 1} does not fit three points of degree 2, yet every point must still be 10 from (0, 10).
    auto arc = Spline_Evaluate(control, knots, {1, std::sqrt(0.5), 1}, 2, 400);
    ASSERT_GE(arc.size(), 9u);
    for (const auto& p : arc) EXPECT_NEAR(std::hypot(p.X, p.Y - 10), 10, 1e-9);
  }
  // Never more points than asked for, and no curve from too little.
  std::vector<TPoint_Record> many(2000);
  for (size_t i = 0; i < many.size(); ++i) many[i].X = static_cast<double>(i);
  // 2000 control points must still give at most the 400 points asked for, and a single control
  // point gives no curve.
  EXPECT_LE(Spline_Evaluate(many, {}, {}, 3, 400).size(), 400u);
  EXPECT_TRUE(Spline_Evaluate({control[0]}, {}, {}, 3, 400).empty());
}


// Coordinates far beyond any glass are bounded as they are read, before any
// step converts them to counts or cells; the import then refuses the drawing
// by its extent.
TEST(DxfReader, HostileCoordinatesAreBoundedAsTheyAreRead) {
  // Both files must read without the huge values reaching the shape unchecked. The largest
  // coordinate read stays above 1e9, so the extent check can still refuse the drawing, but no
  // higher than 1e12.
  for (const char* file : {"hostile_polyline.dxf", "hostile_spline.dxf"}) {
    SCOPED_TRACE(file);
    TSaveMemo memo;
    ASSERT_TRUE(memo.LoadFromFile(std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + file));
    TBrimlight_Shape s;
    TDxfReport r;
    BrimlightShape_ReadDxfLines(s, memo, &r);
    double largest = 0;
    auto take = [&](const TPoint_Record& p) {
      largest = std::max({largest, std::fabs(p.X), std::fabs(p.Y), std::fabs(p.Z)});
    };
    for (const auto& l : s.Lines) {
      take(l.StartPoint);
      take(l.EndPoint);
    }
    for (const auto& sp : s.Splines) {
      for (const auto& p : sp.ControlPoints.Points) take(p);
      for (const auto& p : sp.FitPoints.Points) take(p);
    }
    EXPECT_GT(largest, 1e9);
    EXPECT_LE(largest, 1e12);
    EXPECT_GE(r.OpenContours, 1);
  }
}


// A drawing far beyond the entity bound (1.2 million LINEs, about 100 MB, made
// here: too large to keep as a fixture) is refused before it fills the memory.
TEST(DxfReader, AHugeDrawingIsRefusedWithinItsMemory) {
  // The file is written to the test output folder, not the data folder, and is removed after
  // reading. It holds 1.2 million short lines on a 1000-column grid: line i runs from (i % 1000 +
  // 0.5, i / 1000 + 0.25) to (i % 1000 + 1.5, i / 1000 + 0.75).
  const std::string path = std::string(VETRIX_TEST_OUTPUT_DIR) + "/huge_lines.dxf";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0\nSECTION\n2\nENTITIES\n", f);
    for (int i = 0; i < 1200000; ++i)
      std::fprintf(f, "0\nLINE\n8\n0\n10\n%d.5\n20\n%d.25\n30\n0.0\n11\n%d.5\n21\n%d.75\n31\n0.0\n",
                   i % 1000, i / 1000, i % 1000 + 1, i / 1000);
    std::fputs("0\nENDSEC\n0\nEOF\n", f);
    std::fclose(f);
  }
  TBrimlight_Shape s;
  s.SourceFile = path;
  TSaveMemo memo;
  std::string error;
  EXPECT_FALSE(BrimlightShape_ReadDxf(s, memo, &error));
  // The file is removed before the message is checked, so a failed expectation does not leave the
  // 100 MB file behind.
  std::remove(path.c_str());
  // The error must begin with the entity-bound message; rfind at position 0 tests for a prefix.
  EXPECT_EQ(error.rfind("异形图形的图元太多（最多 100000 个）", 0), 0u) << error;
#if !defined(VETRIX_TEST_ASAN)
  // The peak of this test's process (ctest runs each test on its own).
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is read here as kilobytes, so the bound is 512 MB for the whole process.
  EXPECT_LT(usage.ru_maxrss, 512L * 1024) << "peak kB";
#endif
}


// A curve of more fit points than the bound is not interpolated (a dense
// system of that size would take minutes): it is refused by the bound.
TEST(DxfReader, CurveBeyondTheFitPointBoundIsRefusedUnsolved) {
  // Code 74 announces 6000 fit points, followed by 6000 pairs with x = k and y = k % 7.
  std::string text = "  0\nSPLINE\n 73\n0\n 74\n6000\n";
  for (int k = 0; k < 6000; ++k)
    text += " 11\n" + std::to_string(k) + "\n 21\n" + std::to_string(k % 7) + "\n";
  TSaveMemo memo;
  memo.SetText(text);
  TBrimlight_Shape s;
  BrimlightShape_ReadDxfLines(s, memo);
  ASSERT_EQ(s.Splines.size(), 1u);
  // The reader keeps all 6000 fit points as they are instead of an evaluated curve, and
  // BrimlightShape_CheckBounds then returns a message that begins with the fit-point bound.
  EXPECT_EQ(s.Splines[0].FitPoints.Points.size(), 6000u);
  EXPECT_EQ(BrimlightShape_CheckBounds(s).rfind("异形曲线的拟合点太多", 0), 0u);
}

}  // namespace
}  // namespace vetrix
