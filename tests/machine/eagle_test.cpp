// Eagle programs: a reader that knows only the fixed widths (a sheet record of
// 130 characters, element records of 125) parses every file; golden program;
// one file per physical sheet and the index; free-curve point records with
// their end mark; closed ellipses and elliptic arcs.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/EagleRecords.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/Eagle.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "machine/MachineSheets.h"

namespace vetrix {
namespace {

using test::Block;
using test::Line;

struct EagleRecord {
  int no = 0;
  std::string code;
  std::vector<std::string> values;  // positions 3 to 10, trimmed ("" when blank)
  std::string owner;                // position 11, trimmed
  std::string continuation;         // position 13, trimmed
};

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a);
}

// Parses a program by its widths; records the first fault.
std::vector<EagleRecord> ReadEagle(const std::string& bytes, std::string& error) {
  std::vector<EagleRecord> out;
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") error = "no CR LF";
  const std::string line = bytes.substr(0, bytes.size() - 2);
  if (line.size() < 130 || (line.size() - 130) % 125 != 0) {
    error = "length " + std::to_string(line.size());
    return out;
  }
  if (line.substr(0, 10) != "    YGQG-1") error = "sheet record";
  if (line.substr(40, 90) != std::string(90, ' ')) error = "sheet record blanks";
  for (std::size_t p = 130; p < line.size(); p += 125) {
    const std::string r = line.substr(p, 125);
    EagleRecord e;
    if (r.substr(0, 5).find_first_not_of(' ') == std::string::npos) error = "no element number";
    e.no = std::stoi(r.substr(0, 5));
    e.code = Trim(r.substr(5, 10));
    for (int k = 0; k < 8; ++k) e.values.push_back(Trim(r.substr(15 + 10 * k, 10)));
    e.owner = Trim(r.substr(95, 10));
    if (Trim(r.substr(105, 10)) != "") error = "position 12 not blank";
    e.continuation = Trim(r.substr(115, 10));
    out.push_back(e);
  }
  return out;
}

TEllipse_Record Ellipse(double cx, double cy, double a, double b, double from, double to) {
  TEllipse_Record e;
  e.Centre.X = cx;
  e.Centre.Y = cy;
  e.MajorEnd.X = a / 2;
  e.MajorAxis = a;
  e.MinorAxis = b;
  e.AxisRatio = b / a;
  e.StartDeg = from;
  e.EndDeg = to;
  e.StartRad = DegToRad(from);
  e.EndRad = DegToRad(to);
  e.SweepDeg = e.AbsSweepDeg = to - from;
  e.FullTurn = to - from == 360;
  e.AxisAligned = true;
  return e;
}

// A slot (lines and a half circle) with a round hole, an oval hole, and a free
// curve closed by two lines.
std::unique_ptr<TBrimlight_Shape> Mixed(int id, int fitPoints) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  test::AddSlotContour(*s);
  test::AddHole(*s, 40, 50, 15);
  BrimlightShape_AddEllipse(*s, Ellipse(100, 50, 40, 20, 0, 360));
  if (fitPoints > 0) {
    TSpline_Record sp;
    const double pts[][2] = {{60, 20}, {70, 30}, {80, 33}, {90, 40}, {100, 42}};
    for (int k = 0; k < fitPoints; ++k) sp.FitPoints.Points.push_back({0, pts[k][0], pts[k][1], 0});
    BrimlightShape_AddSpline(*s, sp);
  }
  BrimlightShape_Normalize(*s, TMachineSettings{});
  s->Id = id;
  return s;
}

void MakeSheet(TBigpeice& s, double materialX, double materialY) {
  s.Used = true;
  s.SheetNo = 1;
  s.IdenticalSheets = 2;
  s.Thickness = 5;
  s.SheetLength = s.ResultLength = 1000;
  s.SheetWidth = s.ResultWidth = 600;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 300;
  s.BestStrips[0].Rects = {Block(0, 0, 400, 300, 400, 300),
                           Block(400, 0, 400 + materialX, materialY, materialX, materialY, 9),
                           TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
}

TEST(Eagle, GoldenProgramFilesAndIndex) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  TSpecialShapes shapes;
  shapes.push_back(Mixed(9, 4));
  TMachineJob job;
  job.Machine.MachineType = 5;
  job.Machine.CircleCutInAngle = 30;
  job.Shapes = &shapes;
  TBigpeiceLink sheet;
  MakeSheet(*sheet.Sheet, shapes[0]->MaterialLength, shapes[0]->MaterialWidth);
  const std::filesystem::path folder = tmp.path() / "J12.FilesX";
  ASSERT_TRUE(writer.ExportEagle(folder.string(), "A12", &sheet, job));
  const std::string one = ReadFileBytes(folder / "J12-001.Cp!").value_or("");
  EXPECT_EQ(ReadFileBytes(folder / "J12-002.Cp!").value_or(""), one);
  EXPECT_FALSE(std::filesystem::exists(folder / "J12-003.Cp!"));
  EXPECT_EQ(ReadFileBytes(folder / "A12.Cp~").value_or(""), "2\r\n");
  EXPECT_EQ(test::CompareGolden("machine/mixed_shape.Cp!", one), "");
  // Read back independently: the free curve runs the way it is cut, into the
  // element that continues it.
  const test::EagleReading read = test::ReadEagle(one);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(test::EagleContinuationFaults(read), "");
  std::string error;
  const auto records = ReadEagle(one, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(one.substr(0, 40), "    YGQG-1    1000.0     600.0       5.0");
  std::map<std::string, int> codes;
  int straight = 0;
  for (const EagleRecord& r : records) {
    ++codes[r.code];
    if (r.owner == "ProngDLine") {
      EXPECT_EQ(r.no, straight++);
      EXPECT_EQ(r.continuation, "0");
    }
  }
  EXPECT_EQ(codes["5500"], 1);
  EXPECT_EQ(codes["5501"], 1);
  EXPECT_EQ(codes["7700"], 1);
  EXPECT_EQ(codes["9900"], 1);
  // Four fit points fill one record; the end mark opens a second one.
  EXPECT_EQ(codes["9990"], 2);
  const EagleRecord& last = records.back();
  EXPECT_EQ(last.values[0], "999999.000");
  EXPECT_EQ(last.values[1], "999999.000");
  EXPECT_EQ(last.values[2], "");
  EXPECT_TRUE(services.Messages().empty());
}

TEST(Eagle, CurvesEllipticArcsAndEmptySheets) {
  // Three fit points: the end mark fills the fourth pair of the one record.
  TSpecialShapes shapes;
  shapes.push_back(Mixed(9, 3));
  shapes[0]->Ellipses[0] = Ellipse(100, 50, 40, 20, 0, 180);
  shapes[0]->Ellipses[0].Id = 99;
  TMachineJob job;
  job.Machine.MachineType = 5;
  job.Shapes = &shapes;
  BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
  TBigpeice sheet;
  MakeSheet(sheet, shapes[0]->MaterialLength, shapes[0]->MaterialWidth);
  std::string text, error;
  ASSERT_TRUE(Bigpeice_EagleProgram(sheet, job, text));
  const auto records = ReadEagle(text + "\r\n", error);
  ASSERT_EQ(error, "");
  int points = 0;
  for (const EagleRecord& r : records) {
    if (r.code == "9990") {
      ++points;
      EXPECT_EQ(r.values[6], "999999.000");
    }
    EXPECT_NE(r.code, "7700");
  }
  EXPECT_EQ(points, 1);

  // A sheet without cuts and shapes: the sheet record alone.
  TBigpeice empty;
  empty.Used = true;
  empty.SheetLength = 1000;
  empty.SheetWidth = 600;
  ASSERT_TRUE(Bigpeice_EagleProgram(empty, job, text));
  EXPECT_EQ(text.size(), 130u);
  EXPECT_EQ(EagleFileName("J12", 7), "J12-007.Cp!");
}

TEST(Eagle, RangeExportIsNamedAfterTheOrder) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  TBigpeiceLink a, b;
  a.Next = &b;
  MakeSheet(*a.Sheet, 100, 100);
  MakeSheet(*b.Sheet, 100, 100);
  b.Sheet->SheetNo = 2;
  b.Sheet->IdenticalSheets = 3;
  TMachineJob job;
  const std::filesystem::path folder = tmp.path() / "J12.FilesX";
  ASSERT_TRUE(writer.ExportEagle(folder.string(), "A12", &a, job, true, 2, 2));
  EXPECT_EQ(ReadFileBytes(folder / "A12.Cp~").value_or(""), "3\r\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "A12-003.Cp!"));
  EXPECT_FALSE(std::filesystem::exists(folder / "A12-004.Cp!"));
  a.Next = nullptr;
}

}  // namespace
}  // namespace vetrix
