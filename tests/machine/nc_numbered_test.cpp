// N-numbered NC programs: the worked example line by line, a golden program of
// the slot sheet, every program read by the G-code reader, and the words that
// follow the settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/GcodeReplay.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/NcNumbered.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "machine/MachineSheets.h"

namespace vetrix {
namespace {

using test::Block;
using test::Line;

// The same slot shape as shape 7 of the MorningSun tests: break edges of 5 and a hole of radius 20
// at (60, 50).
std::unique_ptr<TBrimlight_Shape> Slot(int id) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  test::AddSlotContour(*s);
  test::AddHole(*s, 60, 50, 20);
  BrimlightShape_Normalize(*s, TMachineSettings{});
  s->Id = id;
  return s;
}

TEST(NcNumbered, WorkedExample) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  TBigpeiceLink sheet;
  TBigpeice& s = *sheet.Sheet;
  s.Used = true;
  // IdenticalSheets appears as Q1 in the program header.
  s.IdenticalSheets = 1;
  s.SheetLength = s.ResultLength = 2440;
  s.SheetWidth = s.ResultWidth = 1830;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 1000;
  s.BestStrips[0].Rects = {Block(0, 0, 2440, 1000, 2440, 1000), TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  TMachineJob job;
  job.Machine.MachineType = 12;
  // An edge distance of 10 keeps the cut 10 mm off both ends of the sheet: from X10 to X2430.
  job.EdgeDistance = 10;
  ASSERT_TRUE(writer.ExportNcNumbered((tmp.path() / "A12").string(), "A12", &sheet, job));
  // The header names the program %001 from the file number and gives the sheet size with its
  // count. M50 rides on the cutting block and M51 follows it. Unlike the MorningSun form, numbers
  // are written without decimals.
  EXPECT_EQ(ReadFileBytes(tmp.path() / "A12" / "A12-001.NC").value_or(""),
            "%001 (X2440 Y1830 Q1)\r\nN100 G17\r\nN102 G90\r\nN104 $RAD=R921\r\nN105 G141 Z=R922\r\n"
            "N106 G137\r\nN107 G41\r\nN108 FR920\r\nN109 G00 X10 Y1000 \r\n"
            "N110 G01 X2430 Y1000 M50\r\nN111 M51\r\nN112 G40\r\nN113 G140\r\n"
            "N114 G90 G00 X0 Y0 Z0\r\nN115 M52\r\nN116 M53\r\nM30\r\n");
  // The number is padded to three digits and grows wider past 999.
  EXPECT_EQ(NcNumberedFileName("A12", 3), "A12-003.NC");
  EXPECT_EQ(NcNumberedFileName("A12", 1000), "A12-1000.NC");
  const test::GReplay r =
      test::ReplayGcode(ReadFileBytes(tmp.path() / "A12" / "A12-001.NC").value_or(""));
  ASSERT_TRUE(r.ok) << r.error;
  // The single cut runs from 10 to 2430, so 2440 - 2 * 10 = 2420.
  EXPECT_NEAR(r.cutLength, 2420, 1e-9);
}

TEST(NcNumbered, GoldenSlotSheetAndSettings) {
  TSpecialShapes shapes;
  shapes.push_back(Slot(7));
  TMachineJob job;
  job.Machine.MachineType = 12;
  job.Shapes = &shapes;
  BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
  TBigpeice s;
  s.Used = true;
  // Two identical sheets, shown as Q2 in the header checked below.
  s.IdenticalSheets = 2;
  s.SheetLength = s.ResultLength = 1000;
  s.SheetWidth = s.ResultWidth = 600;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 300;
  s.BestStrips[0].Rects = {Block(0, 0, 400, 300, 400, 300), Block(400, 0, 610, 110, 210, 110, 7),
                           TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  // Each call replaces job.Machine and writes with fresh words, so one sheet can be compared under
  // different settings. The file name A12-003.NC gives the header %003.
  auto program = [&](const TMachineSettings& m) {
    job.Machine = m;
    auto words = MakeNcNumberedWords(m);
    words->SetFileName("A12-003.NC");
    StringSink out;
    Bigpeice_WritePathProgram(s, job, *words, out);
    return out.text();
  };
  TMachineSettings m;
  m.MachineType = 12;
  const std::string text = program(m);
  EXPECT_EQ(test::CompareGolden("machine/slot_sheet_numbered.NC", text), "");
  const test::GReplay r = test::ReplayGcode(text);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(test::StrokesOutsideSheet(r, 1000, 600), "");
  EXPECT_EQ(text.substr(0, 19), "%003 (X1000 Y600 Q2");
  // The first contour move is followed, one number on, by the feed block.
  EXPECT_NE(text.find(" \nN"), std::string::npos);
  // Clearing these two settings switches compensation to G42 and writes the hole's turn as G02
  // instead of G03.
  m.ToolLeftCompensation = false;
  m.ArcNormalDirection = false;
  const std::string other = program(m);
  EXPECT_NE(other.find("N107 G42\n"), std::string::npos);
  EXPECT_NE(other.find("G02 X485 Y55 I-20 J0"), std::string::npos);  // the hole, mirrored word
  // The hole centre is (465, 55): cell x 400 + break 5 + 60, and y 0 + 5 + 50. The turn starts 20
  // to its right, at X485, so I-20 points back to the centre.
  EXPECT_NE(text.find("G03 X485 Y55 I-20 J0"), std::string::npos);
}

}  // namespace
}  // namespace vetrix
