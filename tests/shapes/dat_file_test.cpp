#include <gtest/gtest.h>

#include <charconv>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "common/CommaLocale.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "platform/SaveMemo.h"
#include "platform/TextFile.h"
#include "shapes/Dat_File.h"

namespace vetrix {
namespace {

const TMachineSettings kMachine;
const double kPi = std::numbers::pi;

// Outlines are prepared here by hand: cut order, break flags and cut copies set
// as the outline preparation would leave them (upright set only; the file never
// reads the turned one).
TLine_Record& AddCutLine(TBrimlight_Shape& s, double x1, double y1, double x2, double y2,
                         int order, bool closes) {
  TLine_Record l;
  l.StartPoint = {0, x1, y1, 0};
  l.EndPoint = {0, x2, y2, 0};
  BrimlightShape_AddLine(s, l);
  TLine_Record& r = s.Lines.back();
  r.CutOrder = {order, 0};
  r.Break = {closes, true};
  double bx = s.ShiftX + s.BreakLeft, by = s.ShiftY + s.BreakBottom;
  r.CutPoints[kUpright] = {bx + x1, by + y1, bx + x2, by + y2};
  return r;
}

TCircle_Record& AddCutCircle(TBrimlight_Shape& s, double x, double y, double r, int order,
                             bool closes) {
  TCircle_Record c;
  c.Centre = {0, x, y, 0};
  c.Radius = r;
  c.Diameter = 2 * r;
  BrimlightShape_AddCircle(s, c);
  TCircle_Record& rec = s.Circles.back();
  rec.CutOrder = {order, 0};
  rec.Break = {closes, true};
  return rec;
}

// A rectangle of four lines; only the last one closes its contour.
TBrimlight_Shape Rectangle() {
  TBrimlight_Shape s;
  s.BreakLeft = s.BreakBottom = s.BreakRight = s.BreakTop = 10;
  s.MaterialLength = 120;
  s.MaterialWidth = 70;
  AddCutLine(s, 0, 0, 100, 0, 1, false);
  AddCutLine(s, 100, 0, 100, 50, 2, false);
  AddCutLine(s, 100, 50, 0, 50, 3, false);
  AddCutLine(s, 0, 50, 0, 0, 4, true);
  return s;
}

std::string WriteAndRead(TBrimlight_Shape& s, const std::filesystem::path& folder, int number) {
  TSaveMemo memo;
  std::string error;
  TFileSet files;
  EXPECT_TRUE(BrimlightShape_WriteDatFile(s, folder, number, memo, kMachine, files, &error)) << error;
  EXPECT_TRUE(files.Commit()) << files.Error();
  auto bytes = ReadFileBytes(folder / (std::to_string(number) + ".Dat"));
  return bytes ? *bytes : std::string();
}

TEST(DatFile, RectangleMatchesGolden) {
  test::TempFolder tmp;
  TBrimlight_Shape s = Rectangle();
  s.Turned = true;
  s.PosX = 500;
  s.PosY = 700;
  std::string bytes = WriteAndRead(s, tmp.path(), 3);
  EXPECT_EQ(test::CompareGolden("dat/rectangle.Dat", bytes), "");
  EXPECT_EQ(s.DatNo, 3);
  // The shape keeps the upright placement at the origin.
  EXPECT_FALSE(s.Turned);
  EXPECT_EQ(s.PosX, 0);
  EXPECT_EQ(s.PosY, 0);
  auto lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 1u + 1 + 30 + 4 + 1);
  EXPECT_EQ(lines[0], "120.000000 70.000000 ");
  EXPECT_EQ(lines[1], "1");
  EXPECT_EQ(lines[2], "1 4 1 0");
  for (int i = 3; i < 32; ++i) EXPECT_EQ(lines[i], "0 0 1 0");
  EXPECT_EQ(lines[32], "10.000000 10.000000 0 10.000000 110.000000 1000 ");
  EXPECT_EQ(lines.back(), "999999 999999 999999 999999 999999 999999");
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
}

// A circle, a skipped line that carries a break, an arc and a line closing the
// second contour, and a line left open at the end.
TBrimlight_Shape MixedOutline() {
  TBrimlight_Shape s;
  s.MaterialLength = 400.5;
  s.MaterialWidth = 300.25;
  AddCutCircle(s, 100, 100, 50, 1, true);
  TLine_Record& skipped = AddCutLine(s, 0, 0, 400.5, 0, 2, true);
  skipped.Skip = true;
  TCircle_Arc_Record a;
  a.Centre = {0, 250, 150, 0};
  a.Radius = 30;
  a.Diameter = 60;
  a.StartDeg = 0;
  a.EndDeg = 90;
  a.StartRad = 0;
  a.EndRad = kPi / 2;
  BrimlightShape_AddArc(s, a);
  TCircle_Arc_Record& arc = s.Arcs.back();
  arc.CutOrder = {3, 0};
  arc.Break = {false, false};
  arc.CutStartRad[kUpright] = kPi / 2;  // cut from its end back to its start
  arc.CutEndRad[kUpright] = 0;
  // From the arc's start (280, 150) back to its end (250, 180), cut backwards.
  AddCutLine(s, 250, 180, 280, 150, 4, true).CutPoints[kUpright] = {280, 150, 250, 180};
  AddCutLine(s, 10, 20, 110, 20, 5, false);
  AddCutLine(s, -5.0000004, -1e-7, 0.1234567, -2.5, 6, false);
  return s;
}

TEST(DatFile, MixedOutlineMatchesGolden) {
  TBrimlight_Shape s = MixedOutline();
  test::TempFolder tmp;
  std::string bytes = WriteAndRead(s, tmp.path(), 12);
  EXPECT_EQ(test::CompareGolden("dat/mixed.Dat", bytes), "");
  auto lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 1u + 1 + 30 + 5 + 1);
  EXPECT_EQ(lines[0], "400.500000 300.250000 ");
  EXPECT_EQ(lines[1], "2");
  EXPECT_EQ(lines[2], "1 1 1 0");
  EXPECT_EQ(lines[3], "2 3 1 0");
  EXPECT_EQ(lines[4], "0 0 1 0");
  EXPECT_EQ(lines[32],
            "100.0000000000 100.0000000000 50.0000000000 0.0000000000 6.2831853072 1000 ");
  EXPECT_EQ(lines[33],
            "250.0000000000 150.0000000000 30.0000000000 1.5707963268 0.0000000000 1000 ");
  EXPECT_EQ(lines[34], "150.000000 180.000000 0 280.000000 250.000000 1000 ");
  EXPECT_EQ(lines[35], "20.000000 20.000000 0 10.000000 110.000000 1000 ");
  // Values that round to zero carry no minus sign.
  EXPECT_EQ(lines[36], "0.000000 -2.500000 0 -5.000000 0.123457 1000 ");
}

// The locale the program runs under never changes a byte of a .Dat file.
TEST(DatFile, ACommaLocaleWritesTheSameBytes) {
  test::CommaLocale comma;
  VETRIX_REQUIRE_COMMA_LOCALE(comma);
  test::TempFolder tmp;
  TBrimlight_Shape mixed = MixedOutline();
  EXPECT_EQ(test::CompareGolden("dat/mixed.Dat", WriteAndRead(mixed, tmp.path(), 12)), "");
  TBrimlight_Shape rect = Rectangle();
  rect.Turned = true;
  rect.PosX = 500;
  rect.PosY = 700;
  EXPECT_EQ(test::CompareGolden("dat/rectangle.Dat", WriteAndRead(rect, tmp.path(), 3)), "");
}

TEST(DatFile, ShapeWithoutElements) {
  TBrimlight_Shape s;
  TSaveMemo memo;
  memo.Add("old line");
  ASSERT_TRUE(BrimlightShape_DatLines(s, memo, kMachine));
  ASSERT_EQ(memo.Count(), 33);
  EXPECT_EQ(memo.Get(0), "0.000000 0.000000 ");
  EXPECT_EQ(memo.Get(1), "0");
  EXPECT_EQ(memo.Get(2), "0 0 1 0");
  EXPECT_EQ(memo.Get(31), "0 0 1 0");
  EXPECT_EQ(memo.Get(32), "999999 999999 999999 999999 999999 999999");
}

// The table holds 30 contours: 30 circles fit, a 31st refuses the shape and
// leaves an existing file as it was.
TEST(DatFile, MoreThanThirtyContoursAreRefused) {
  test::TempFolder tmp;
  TBrimlight_Shape s;
  s.MaterialLength = 3000;
  s.MaterialWidth = 100;
  for (int k = 1; k <= 30; ++k) AddCutCircle(s, 50 + 100 * (k - 1), 50, 20, k, true);
  TSaveMemo memo;
  ASSERT_TRUE(BrimlightShape_DatLines(s, memo, kMachine));
  EXPECT_EQ(memo.Get(1), "30");
  EXPECT_EQ(memo.Get(31), "30 30 1 0");
  std::string written = WriteAndRead(s, tmp.path(), 1);
  ASSERT_FALSE(written.empty());

  AddCutCircle(s, 50, 50, 10, 31, true);
  std::string error;
  s.DatNo = 1;
  TFileSet files;
  EXPECT_FALSE(BrimlightShape_WriteDatFile(s, tmp.path(), 1, memo, kMachine, files, &error));
  EXPECT_EQ(error, kDatTooManyContours);
  EXPECT_EQ(memo.Count(), 0);
  EXPECT_EQ(s.DatNo, 1);
  EXPECT_EQ(*ReadFileBytes(tmp / "1.Dat"), written);
  EXPECT_FALSE(BrimlightShape_WriteDatFile(s, tmp.path(), 2, memo, kMachine, files, &error));
  EXPECT_FALSE(std::filesystem::exists(tmp / "2.Dat"));
}

TEST(DatFile, UnwritableFolderIsReported) {
  TBrimlight_Shape s = Rectangle();
  TSaveMemo memo;
  std::string error;
  TFileSet files;
  EXPECT_FALSE(
      BrimlightShape_WriteDatFile(s, "/nonexistent/folder", 1, memo, kMachine, files, &error));
  EXPECT_EQ(error, "文件没有保存：/nonexistent/folder/1.Dat\n文件夹不存在");
  EXPECT_EQ(s.DatNo, 0);
}

// "%.6f" as the C locale writes it, whatever locale the test runs under.
std::string Fixed6(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

// Free curves and ellipses write one line row per flattened segment in cutting
// direction; the row count of the contour table follows: a line, the curve, the
// half ellipse over the top and the line back down close one contour.
TEST(DatFile, CurvesWriteTheirSegments) {
  TBrimlight_Shape s;
  s.BreakLeft = s.BreakBottom = 5;
  s.MaterialLength = 200;
  s.MaterialWidth = 100;
  AddCutLine(s, 0, 0, 100, 0, 1, false);
  TSpline_Record sp;
  sp.FitPoints.Points = {{1, 100, 0, 0}, {2, 120, 20, 0}, {3, 100, 40, 0}};
  BrimlightShape_AddSpline(s, sp);
  s.Splines.back().CutOrder = {2, 0};
  s.Splines.back().Forward = {true, true};
  s.Splines.back().Break = {false, false};
  TEllipse_Record e;
  e.Centre = {0, 50, 40, 0};
  e.MajorAxis = 100;
  e.MinorAxis = 40;
  e.AxisRatio = 0.4;
  e.StartDeg = 0;
  e.EndDeg = 180;
  BrimlightShape_AddEllipse(s, e);
  TEllipse_Record& el = s.Ellipses.back();
  el.CutOrder = {3, 0};
  el.CutCentre[kUpright] = {55, 45};
  el.CutStartDeg[kUpright] = 0;
  el.CutEndDeg[kUpright] = 180;
  el.Break = {false, false};
  AddCutLine(s, 0, 40, 0, 0, 4, true);
  TSaveMemo memo;
  ASSERT_TRUE(BrimlightShape_DatLines(s, memo, kMachine));
  const auto& segs = s.Splines[0].CutSegments[kUpright].Lines;
  const auto& flat = s.Ellipses[0].FlatLines[kUpright].Lines;
  ASSERT_GT(segs.size(), 2u);
  ASSERT_GT(flat.size(), 2u);
  int rows = 1 + static_cast<int>(segs.size() + flat.size()) + 1;
  EXPECT_EQ(memo.Count(), 32 + rows + 1);
  EXPECT_EQ(memo.Get(1), "1");
  EXPECT_EQ(memo.Get(2), "1 " + std::to_string(rows) + " 1 0");
  const TLine_Record& first = segs.front();
  EXPECT_EQ(memo.Get(33), Fixed6(first.StartPoint.Y) + " " + Fixed6(first.EndPoint.Y) + " 0 " +
                              Fixed6(first.StartPoint.X) + " " + Fixed6(first.EndPoint.X) +
                              " 1000 ");
  // The curve starts where the line ended, at (105, 5) on the material.
  EXPECT_NEAR(first.StartPoint.X, 105, 1e-6);
  EXPECT_NEAR(first.StartPoint.Y, 5, 1e-6);
  // The ellipse runs from its cut start (105, 45) over the top to (5, 45).
  EXPECT_NEAR(flat.front().StartPoint.X, 105, 1e-3);
  EXPECT_NEAR(flat.back().EndPoint.X, 5, 1e-3);
  EXPECT_EQ(memo.Get(memo.Count() - 1), "999999 999999 999999 999999 999999 999999");
}

}  // namespace
}  // namespace vetrix
