// Point-path machine programs (G-code and comma-separated NC): the shared
// numeric operations, the words of each format, golden programs of a sheet with
// straight cuts and a special shape of lines, an arc and a circle, the file
// names of an export, and every G-code program replayed by an independent
// reader: the knife stays on the sheet, cuts as much as the layout asks, and
// the straight cuts separate every piece.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "common/Stod.h"
#include "common/GcodeReplay.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/MachineOut.h"
#include "machine/PathFormats.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "machine/MachineSheets.h"

namespace vetrix {
namespace {

using test::Block;
using test::Line;

constexpr double kPi = std::numbers::pi;

// ---- shared operations -------------------------------------------------------

TEST(MachineOut, NearestAngleScaledAngleAndRamp) {
  EXPECT_EQ(MachineOut_NearestAngle(10, 350), 370);
  EXPECT_EQ(MachineOut_NearestAngle(10, 100), 10);  // 190 is as near; the earlier stays
  EXPECT_EQ(MachineOut_NearestAngle(-30, -200), -210);
  EXPECT_DOUBLE_EQ(MachineOut_ScaledAngle(100, -90), 100 * 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(MachineOut_ScaledAngle(100, 720), 100 * 2 * kPi);
  EXPECT_DOUBLE_EQ(MachineOut_ScaledAngle(1, 360), 2 * kPi);
  struct Case {
    double length, want;
  } cases[] = {{500, 1000}, {3000, 2000}, {1000, 2000}, {1, 2000.0 / 3}, {0, 2000.0 / 3}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(MachineOut_RampAcceleration(2000, c.length), c.want) << c.length;
    EXPECT_DOUBLE_EQ(MachineOut_RampShapeSpeed(2000, c.length), c.want) << c.length;
  }
}

TEST(MachineOut, ArcExtentAndSheetCheck) {
  TArcExtent e = MachineOut_ArcExtent(0, 0, 10, 0, 90);
  EXPECT_NEAR(e.MinX, 0, 1e-9);
  EXPECT_NEAR(e.MaxX, 10, 1e-9);
  EXPECT_NEAR(e.MinY, 0, 1e-9);
  EXPECT_NEAR(e.MaxY, 10, 1e-9);
  e = MachineOut_ArcExtent(0, 0, 10, 90, 0);  // start above end: the end point alone
  EXPECT_NEAR(e.MinX, 10, 1e-9);
  EXPECT_NEAR(e.MaxX, 10, 1e-9);
  EXPECT_NEAR(e.MaxY, 0, 1e-9);

  TBrimlight_Shape s;
  s.SheetLength = 3000;
  s.SheetWidth = 2000;
  struct Case {
    double x, y;
    bool flagged;
  } cases[] = {{3000, 2000, false}, {0, 0, false}, {-0.001, 10, true},
               {3000.001, 10, true}, {10, 2000.5, true}, {10, -1, true}};
  for (const Case& c : cases) {
    TMachineOutFlags f;
    MachineOut_CheckInSheet(s, c.x, c.y, f);
    EXPECT_EQ(f.SheetGuardError, c.flagged) << c.x << "," << c.y;
  }
}

// ---- a sheet with straight cuts and one special shape --------------------------

//  600 +------------------------------------------+
//      |              offcut                      |
//  410 +---------+                                |
//      | slot  o |                                |
//  300 +---------+---------+--------+-------------+
//      |         |  B   |  B   |                  |
//      |   A     +------+------+ 200              |
//      |         |                                |
//    0 +---------+------+------+------------------+
//      0        400    550    700              1000
// A: 400 x 300; B: two pieces 150 x 200 (strip depth 300); the slot shape's
// material 210 x 110 in the second strip, with an offcut above it.
void MakeSheet(TBigpeice& s, int shapeId) {
  s.SheetLength = s.ResultLength = s.ResultUsableLength = 1000;
  s.SheetWidth = s.ResultWidth = 600;
  s.IdenticalSheets = 2;
  s.Used = true;
  s.BestTurned = false;
  s.TopOffcut = true;
  s.BestStrips.resize(3);
  s.BestStrips[0].Depth = 300;
  s.BestStrips[0].Rects = {Block(0, 0, 400, 300, 400, 300), Block(400, 0, 700, 200, 150, 200),
                           TFill_Rectangle{}};
  s.BestStrips[1].Depth = 110;
  s.BestStrips[1].Rects = {Block(0, 300, 210, 410, 210, 110, shapeId), TFill_Rectangle{}};
  s.BestStrips[2].Rects = {TFill_Rectangle{}};
}

// The pieces of the sheet above, for the separation check.
std::vector<test::GPiece> SheetPieces() {
  return {{0, 0, 400, 300}, {400, 0, 550, 200}, {550, 0, 700, 200}, {0, 300, 210, 410}};
}

// A slot 200 x 100 (a straight end, a round end of radius 50) with a hole of
// radius 20, break-off edges of 5: material 210 x 110.
std::unique_ptr<TBrimlight_Shape> SlotShape(int id, const TMachineSettings& m) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  test::AddSlotContour(*s);
  test::AddHole(*s, 60, 50, 20);
  BrimlightShape_Normalize(*s, m);
  s->Id = id;
  return s;
}
// What the slot cuts: three lines, a half circle and the hole.
const double kSlotLength = 150 + 150 + 100 + kPi * 50 + 2 * kPi * 20;

struct Job {
  explicit Job(int machineType = 9) {
    job.Machine.MachineType = machineType;
    shapes.push_back(SlotShape(7, job.Machine));
    job.Shapes = &shapes;
    BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
    MakeSheet(sheet, 7);
  }
  std::string Program(TPathWords& words) {
    StringSink out;
    Bigpeice_WritePathProgram(sheet, job, words, out);
    return out.text();
  }
  std::string Gcode() { return Program(*MakeGcodeWords(job.Machine.SegmentedSimultaneous, job.Machine.ContourCutDirection)); }
  std::string Comma() { return Program(*MakeNcCommaWords()); }
  TSpecialShapes shapes;
  TMachineJob job;
  TBigpeice sheet;
};

double StraightLength(const TBigpeice& sheet, const TMachineJob& job) {
  double sum = 0;
  for (const TCutSegment& s : Bigpeice_PrepareCutPath(sheet, CutPathSettingsOf(job)).Segments)
    sum += PointDistance(s.X1, s.Y1, s.X2, s.Y2);
  return sum;
}

TEST(PathProgram, GoldenGcodeAndCommaSeparatedNc) {
  Job j;
  const std::string g = j.Gcode();
  EXPECT_EQ(test::CompareGolden("machine/sheet_with_slot.g", g), "");
  EXPECT_FALSE(j.job.Flags.SheetGuardError);
  Job c(13);
  EXPECT_EQ(test::CompareGolden("machine/sheet_with_slot.NC", c.Comma()), "");
  EXPECT_FALSE(c.job.Flags.SheetGuardError);
}

// The program cuts the layout, stays on the sheet and parts every piece.
TEST(PathProgram, ReplayedGcodeCutsTheLayout) {
  for (int corner = 0; corner < 4; ++corner)
    for (double edge : {0.0, 5.0}) {
      SCOPED_TRACE("corner " + std::to_string(corner) + " edge " + std::to_string(edge));
      Job j;
      j.job.OffcutCorner = corner;
      j.job.EdgeDistance = edge;
      const test::GReplay r = test::ReplayGcode(j.Gcode());
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(test::StrokesOutsideSheet(r, 1000, 600), "");
      EXPECT_NEAR(r.cutLength, StraightLength(j.sheet, j.job) + kSlotLength, 1e-2);
      std::vector<test::GPiece> pieces = SheetPieces();
      for (test::GPiece& p : pieces) {
        if (corner == 1 || corner == 2) p = {1000 - p.x2, p.y1, 1000 - p.x1, p.y2};
        if (corner == 2 || corner == 3) p = {p.x1, 600 - p.y2, p.x2, 600 - p.y1};
      }
      // The straight cuts come first, one stroke each; the shape's contour follows.
      const std::size_t straight =
          Bigpeice_PrepareCutPath(j.sheet, CutPathSettingsOf(j.job)).Segments.size();
      ASSERT_GE(r.strokes.size(), straight);
      const std::vector<test::GStroke> cuts(r.strokes.begin(), r.strokes.begin() + straight);
      EXPECT_EQ(test::SeparationFaults(cuts, pieces, 1000, 600, edge), "");
    }
}

TEST(PathProgram, ReplayReaderRefusesBrokenPrograms) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"cut with the knife up", "G17\nG01 X10 Y0\n"},
      {"travel with the knife down", "M13\nG00 X10 Y0 \n"},
      {"arc end off its circle", "M13\nG02 X10 Y1 I5 J0 \n"},
      {"comma as decimal sign", "M13\nG01 X10,5 Y0\n"},
      {"exponent number", "M13\nG01 X1E-05 Y0\n"},
      {"unknown word", "G55\n"},
  };
  for (const Case& c : cases) EXPECT_FALSE(test::ReplayGcode(c.text).ok) << c.name;
  const test::GReplay r = test::ReplayGcode("M03\nM13\nG03 X20 Y0 I10 J0 \nM14\nG00 X0 Y0 \n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(r.cutLength, 10 * kPi, 1e-9);
}

TEST(PathProgram, GcodeWords) {
  // Knife words by SegmentedSimultaneous; circles by the cut direction.
  Job seg;
  seg.job.Machine.SegmentedSimultaneous = true;
  const std::string s = seg.Gcode();
  for (const char* w : {"M03\n", "M13\n", "M14\n", "M04\n"})
    EXPECT_EQ(s.find(w), std::string::npos) << w;
  EXPECT_NE(s.find("M09\n"), std::string::npos);
  EXPECT_TRUE(test::ReplayGcode(s).ok);
  for (bool clockwise : {true, false}) {
    Job j;
    j.job.Machine.ContourCutDirection = clockwise;
    const std::string g = j.Gcode();
    // The hole: centre (65, 355) on the sheet, knife down at angle 0.
    EXPECT_NE(g.find(std::string(clockwise ? "G02" : "G03") + " X85 Y355 I-20 J0 \n"),
              std::string::npos);
  }
  EXPECT_EQ(GcodeNumber(12.34567), "12.3457");
  EXPECT_EQ(GcodeNumber(1200.0), "1200");
  EXPECT_EQ(GcodeNumber(-0.00001), "0");
  EXPECT_EQ(NcCommaNumber(35.504), "35.5");
  EXPECT_EQ(NcCommaNumber(0.125), "0.12");  // halves to even
}

// Straight cuts: a cut that starts where the last ended, in the same direction,
// is cut on without a travel; any other is reached by a travel.
TEST(PathProgram, StraightCutContinuation) {
  TBigpeice sheet;
  sheet.SheetLength = sheet.ResultLength = 3210;
  sheet.SheetWidth = sheet.ResultWidth = 2250;
  sheet.Used = true;
  sheet.TopOffcut = true;
  sheet.BestStrips.resize(2);
  sheet.BestStrips[0].Depth = 800;
  sheet.BestStrips[0].Rects = {Block(0, 0, 3210, 800, 3210, 800), TFill_Rectangle{}};
  sheet.BestStrips[1].Rects = {TFill_Rectangle{}};
  TMachineJob job;
  job.EdgeDistance = 10;
  StringSink out;
  Bigpeice_WritePathProgram(sheet, job, *MakeNcCommaWords(), out);
  EXPECT_EQ(out.text(), "10,800,0,0\n3200,800,0,1\n");
  StringSink g;
  Bigpeice_WritePathProgram(sheet, job, *MakeGcodeWords(false, true), g);
  EXPECT_EQ(g.text(), "G17\nG92 X0 Y0\nG90\nG20\nG00 X10 Y800 \nM03\nM13\nG01 X3200 Y800\n"
                      "M14\nM04\nG90G00X0Y0Z0\nM23\nM24\nM2\n");
}

// The knife never cuts from where it stands to an element that starts elsewhere.
TEST(PathProgram, KnifeTravelsToEveryElementItDoesNotStandAt) {
  for (int type : {9, 13}) {
    Job j(type);
    // The slot's straight end is skipped (as a line on a sheet cut would be):
    // the arc after it must not be cut on from the line before it.
    TBrimlight_Shape& s = *j.shapes[0];
    for (TLine_Record& l : s.Lines)
      if (std::fabs(l.StartPoint.X - l.EndPoint.X) < 1e-9 && l.StartPoint.X < 10)
        l.OnMaterialEdge = true;
    const std::string text = type == 9 ? j.Gcode() : j.Comma();
    if (type == 9) {
      const test::GReplay r = test::ReplayGcode(text);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_NEAR(r.cutLength, StraightLength(j.sheet, j.job) + kSlotLength - 100, 1e-2);
    } else {
      // Replay the records: a cut record must start where the knife stands on the layout.
      double x = 0, y = 0, cut = 0;
      std::istringstream in(text);
      std::string line;
      while (std::getline(in, line)) {
        // "x,y,a,flag", read without the C locale.
        std::size_t at = 0, used = 0;
        double f[4];
        for (double& v : f) {
          ASSERT_LT(at, line.size()) << line;
          v = vetrix::test::Stod(std::string_view(line).substr(at), &used);
          at += used + 1;
        }
        const double nx = f[0], ny = f[1], a = f[2];
        const int flag = static_cast<int>(f[3]);
        if (flag == 1 && a == 0) cut += std::hypot(nx - x, ny - y);
        x = nx;
        y = ny;
      }
      EXPECT_NEAR(cut, StraightLength(j.sheet, j.job) + 150 + 150, 1e-2);
    }
  }
}

TEST(PathProgram, CommaNcArcsCirclesAndCurves) {
  Job j(13);
  const std::string text = j.Comma();
  EXPECT_NE(text.find(",-360,1\n"), std::string::npos);   // the hole, whatever the direction
  j.job.Machine.ContourCutDirection = false;
  EXPECT_NE(j.Comma().find(",-360,1\n"), std::string::npos);
  // The arc of the slot: its sweep negated.
  const TCircle_Arc_Record& arc = j.shapes[0]->Arcs[0];
  EXPECT_NE(text.find("," + NcCommaNumber(-arc.CutSweepDeg[kUpright]) + ",1\n"), std::string::npos);
  EXPECT_EQ(std::fabs(arc.CutSweepDeg[kUpright]), 180);

  // A shape of one free curve is written as its flattened pieces.
  TSpecialShapes curve;
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  TSpline_Record sp;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {50.0, 40.0}, {100.0, 60.0}, {200.0, 100.0}})
    sp.FitPoints.Points.push_back({0, x, y, 0});
  BrimlightShape_AddSpline(*s, sp);
  BrimlightShape_Normalize(*s, j.job.Machine);
  s->Id = 7;
  curve.push_back(std::move(s));
  j.job.Shapes = &curve;
  BrimlightShapes_PrepareOutput(curve, 0, j.job.Machine);
  StringSink withCurve;
  Bigpeice_WritePathProgram(j.sheet, j.job, *MakeNcCommaWords(), withCurve);
  StringSink withoutShapes;
  TMachineJob none = j.job;
  none.Shapes = nullptr;
  Bigpeice_WritePathProgram(j.sheet, none, *MakeNcCommaWords(), withoutShapes);
  EXPECT_GT(withCurve.text().size(), withoutShapes.text().size() + 20 * 10);
}

// ---- exports -------------------------------------------------------------------

struct SheetList {
  SheetList() {
    for (auto [l, w, n] : {std::tuple{3210.0, 2250.0, 2}, {2440.0, 1830.5, 1}}) {
      auto* link = new TBigpeiceLink;
      TBigpeice& s = *link->Sheet;
      s.SheetLength = s.ResultLength = l;
      s.SheetWidth = s.ResultWidth = w;
      s.IdenticalSheets = n;
      s.Used = true;
      s.TopOffcut = true;
      s.BestStrips.resize(2);
      s.BestStrips[0].Depth = 600;
      s.BestStrips[0].Rects = {Block(0, 0, 800, 600, 800, 600), TFill_Rectangle{}};
      s.BestStrips[1].Rects = {TFill_Rectangle{}};
      if (tail) {
        tail->Next = link;
        link->Prev = tail;
      } else {
        head = link;
      }
      tail = link;
    }
  }
  ~SheetList() {
    while (head) {
      TBigpeiceLink* n = head->Next;
      delete head;
      head = n;
    }
  }
  TBigpeiceLink* head = nullptr;
  TBigpeiceLink* tail = nullptr;
};

TEST(CutMachine, GcodeFileNamesAndCommaNcFileNames) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  SheetList list;
  TMachineJob job;
  job.Machine.InterpMinDistance = 3;
  ASSERT_TRUE(writer.ExportGcode((tmp.path() / "cut" / "Order7").string(), list.head, job));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "cut" / "Order7_1_2_3210_2250.g"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "cut" / "Order7_2_1_2440_1830.5.g"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "cut" / "Order7"));
  EXPECT_TRUE(services.Messages().empty());
  auto bytes = ReadFileBytes(tmp.path() / "cut" / "Order7_1_2_3210_2250.g");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(0, 5), "G17\r\n");
  const test::GReplay r = test::ReplayGcode(*bytes);
  EXPECT_TRUE(r.ok) << r.error;

  ASSERT_TRUE(writer.ExportNcComma((tmp.path() / "A20").string(), "A20", list.head, job));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "A20" / "A20-001.NC"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "A20" / "A20-002.NC"));
  EXPECT_EQ(NcCommaFileName("A20", 12), "A20-012.NC");
  EXPECT_EQ(NcCommaFileName("A20", 1000), "A20-1000.NC");
  // An order name never leads out of the chosen folder.
  ASSERT_TRUE(writer.ExportNcComma((tmp.path() / "B").string(), "../../x/..", list.head, job));
  for (const auto& e : std::filesystem::directory_iterator(tmp.path() / "B"))
    EXPECT_EQ(e.path().filename().string().substr(0, 7), "_.._x_-") << e.path();
  struct Case {
    const char* in;
    const char* out;
  } names[] = {{"订单/甲", "订单_甲"}, {"..", "_"}, {"", "_"}, {" a:b* ", "a_b_"}, {"C:\\x", "C__x"}};
  for (const Case& c : names) EXPECT_EQ(SafeFileComponent(c.in), c.out) << c.in;
}

TEST(CutMachine, FailuresAndChecksAreReported) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  SheetList list;
  // A folder that cannot be made: a file stands in its place.
  ASSERT_TRUE(WriteFileAtomic(tmp.path() / "blocked", "x"));
  EXPECT_FALSE(writer.ExportNcComma((tmp.path() / "blocked").string(), "A", list.head, TMachineJob{}));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
  EXPECT_EQ(services.Messages()[0].text, std::string(kFileOutputErrorText) + "\n文件没有保存：" +
                                             (tmp.path() / "blocked").string() + "\n" +
                                             kFolderIsFileText);
  // A shape too large for its cell leaves the sheet: every file is still
  // written, and the check is reported once at the end.
  services.Clear();
  Job j;
  // A shape cell that reaches over the sheet's far end.
  list.head->Sheet->BestStrips[0].Rects[1] = Block(3100, 0, 3310, 110, 210, 110, 7);
  list.head->Sheet->BestStrips[0].Rects.push_back(TFill_Rectangle{});
  TMachineJob job = j.job;
  job.Shapes = &j.shapes;
  ASSERT_TRUE(writer.ExportGcode((tmp.path() / "g" / "P").string(), list.head, job));
  EXPECT_TRUE(writer.Flags.SheetGuardError);
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, kMachineCheckTitle);
  EXPECT_EQ(services.Messages()[0].text, kSheetGuardErrorText);
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "g" / "P_2_1_2440_1830.5.g"));
}

TEST(CutMachine, OwnMachineFile) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  ASSERT_TRUE(writer.ExportOwn((tmp.path() / "D7.ort").string(), 5));
  EXPECT_EQ(ReadFileBytes(tmp.path() / "D7.ort").value_or(""), "*5.00*\r\n!!!\r\n");
  ASSERT_TRUE(writer.ExportOwn((tmp.path() / "D8.ort").string(), 5.125));
  EXPECT_EQ(ReadFileBytes(tmp.path() / "D8.ort").value_or(""), "*5.12*\r\n!!!\r\n");
}

}  // namespace
}  // namespace vetrix
