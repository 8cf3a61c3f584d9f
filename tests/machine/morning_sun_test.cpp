// MorningSun programs: the worked example, a golden program of the slot sheet
// read by the G-code reader in the table's dialect, and the cases of the format.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/GcodeReplay.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/MorningSun.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "machine/MachineSheets.h"

namespace vetrix {
namespace {

using test::Block;
using test::Line;

// Builds shape 7 for the golden sheet: break edges of 5, the test slot contour and a hole of
// radius 20 at (60, 50), normalized with default machine settings.
std::unique_ptr<TBrimlight_Shape> Slot(int id) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  test::AddSlotContour(*s);
  test::AddHole(*s, 60, 50, 20);
  BrimlightShape_Normalize(*s, TMachineSettings{});
  s->Id = id;
  return s;
}

// Two chained sheets, so one export writes two numbered files: the first with one strip cut, the
// second with nothing to cut.
TEST(MorningSun, WorkedExampleAndEmptySheet) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  // The export walks the chain from a through Next, so b becomes the second file.
  TBigpeiceLink a, b;
  a.Next = &b;
  TBigpeice& s = *a.Sheet;
  s.Used = true;
  s.SheetLength = s.ResultLength = 2440;
  s.SheetWidth = s.ResultWidth = 1830;
  s.TopOffcut = true;
  // Strip 0 holds a full-length 2440 x 1000 piece with a depth of 1000, which gives the one
  // straight cut at Y1000; strip 1 holds only a fill.
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 1000;
  s.BestStrips[0].Rects = {Block(0, 0, 2440, 1000, 2440, 1000), TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  // Sheet b is used but has no strips, so its program has only the header, the return home and the
  // end words.
  b.Sheet->Used = true;
  b.Sheet->SheetLength = 2440;
  b.Sheet->SheetWidth = 1830;
  TMachineJob job;
  job.Machine.MachineType = 11;
  // Files go into the folder A12, named by order name plus sheet number: A121.NC and A122.NC, the
  // form checked by MorningSunFileName below.
  ASSERT_TRUE(writer.ExportMorningSun((tmp.path() / "A12").string(), "A12", &a, job));
  const std::string one = ReadFileBytes(tmp.path() / "A12" / "A121.NC").value_or("");
  // G50 carries the sheet size and G00 goes home. The travel reaches the strip edge (0, 1000), M10
  // lowers the knife, G01 cuts the full length and M03 lifts it before the return and M30. The
  // file ends lines with CRLF, while the StringSink text of the other tests uses \n alone.
  EXPECT_EQ(one, "G50 X2440 Y1830\r\nG00 X0 Y0 Z0\r\nG00 X0.000 Y1000.000 \r\nM10\r\n"
                 "G01 X2440.000 Y1000.000 \r\nM03\r\nG00 X0 Y0 Z0\r\nM30\r\n");
  EXPECT_EQ(ReadFileBytes(tmp.path() / "A12" / "A122.NC").value_or(""),
            "G50 X2440 Y1830\r\nG00 X0 Y0 Z0\r\nM03\r\nG00 X0 Y0 Z0\r\nM30\r\n");
  const test::GReplay r = test::ReplayGcode(one, test::GDialect::MorningSun);
  ASSERT_TRUE(r.ok) << r.error;
  // No edge distance is set, so the single G01 runs from X0 to X2440: 2440 mm of cut.
  EXPECT_NEAR(r.cutLength, 2440, 1e-9);
  // Unlinks the stack object b from a before both are destroyed.
  a.Next = nullptr;
}

TEST(MorningSun, GoldenSlotSheet) {
  TSpecialShapes shapes;
  shapes.push_back(Slot(7));
  TMachineJob job;
  job.Machine.MachineType = 11;
  job.Shapes = &shapes;
  // The shapes are prepared for machine type 11 before any program reads them through job.Shapes.
  BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
  TBigpeice s;
  s.Used = true;
  s.SheetLength = s.ResultLength = 1000;
  s.SheetWidth = s.ResultWidth = 600;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 300;
  // The second cell spans x 400 to 610 and y 0 to 110, 210 x 110 for the slot's material, and its
  // last argument 7 ties it to Slot(7).
  s.BestStrips[0].Rects = {Block(0, 0, 400, 300, 400, 300), Block(400, 0, 610, 110, 210, 110, 7),
                           TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  StringSink out;
  Bigpeice_WritePathProgram(s, job, *MakeMorningSunWords(job.Machine), out);
  EXPECT_EQ(test::CompareGolden("machine/slot_sheet_morning_sun.NC", out.text()), "");
  const test::GReplay r = test::ReplayGcode(out.text(), test::GDialect::MorningSun);
  ASSERT_TRUE(r.ok) << r.error;
  // An empty result means every replayed stroke stays inside the 1000 x 600 sheet.
  EXPECT_EQ(test::StrokesOutsideSheet(r, 1000, 600), "");
  // The hole: one G03 turn with offsets from its start.
  EXPECT_NE(out.text().find("G03 X485.000 Y55.000 I-20.000 J0.000 \n"), std::string::npos);
  EXPECT_EQ(MorningSunFileName("A12", 1), "A121.NC");
}

// A "D": the right half of an ellipse 200 x 100 closed by its straight side. The
// side goes on where the half ellipse ends, so the knife stays down between them.
TEST(MorningSun, TheElementAfterAnEllipseGoesOnWithoutALift) {
  auto d = test::Outline(5);
  TEllipse_Record e;
  // Centre (0, 50), major axis 200 along X and minor 100, swept 180 degrees from -90 to 90: the
  // curve runs from (0, 0) through (100, 50) to (0, 100), where the line back to (0, 0) starts.
  e.Centre.Y = 50;
  e.MajorEnd.X = 100;
  e.MajorAxis = 200;
  e.MinorAxis = 100;
  // The degree, radian and absolute fields are all set, and they agree: 100 / 200 = 0.5, and a
  // sweep of 180 degrees is pi.
  e.AxisRatio = 0.5;
  e.StartDeg = -90;
  e.EndDeg = 90;
  e.StartRad = DegToRad(-90);
  e.EndRad = DegToRad(90);
  e.SweepDeg = e.AbsSweepDeg = 180;
  e.SweepRad = e.AbsSweepRad = DegToRad(180);
  e.AxisAligned = true;
  BrimlightShape_AddEllipse(*d, e);
  BrimlightShape_AddLine(*d, Line(0, 100, 0, 0));
  TMachineJob job;
  job.Machine.MachineType = 11;
  BrimlightShape_Normalize(*d, job.Machine);
  d->Id = 5;
  TSpecialShapes shapes;
  shapes.push_back(std::move(d));
  BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
  job.Shapes = &shapes;
  TBigpeice s;
  s.Used = true;
  s.SheetLength = s.ResultLength = 1000;
  s.SheetWidth = s.ResultWidth = 600;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  const TBrimlight_Shape& shape = *shapes[0];
  // The strip depth and the cell come from the prepared shape's material, so the cell holds the
  // shape exactly.
  s.BestStrips[0].Depth = shape.MaterialWidth;
  s.BestStrips[0].Rects = {Block(0, 0, shape.MaterialLength, shape.MaterialWidth,
                                 shape.MaterialLength, shape.MaterialWidth, 5),
                           TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  StringSink out;
  Bigpeice_WritePathProgram(s, job, *MakeMorningSunWords(job.Machine), out);
  const int o = shape.Orientation();
  // These preparation results are asserted first, so a failure here points at preparation and not
  // at the writer.
  ASSERT_EQ(shape.Ellipses[0].CutOrder[o], 1);
  ASSERT_FALSE(shape.Ellipses[0].Break[o]);
  const test::GReplay r = test::ReplayGcode(out.text(), test::GDialect::MorningSun);
  ASSERT_TRUE(r.ok) << r.error;
  // The contour is one run: after the travel to its start the knife is not
  // lifted before the end of the program.
  const std::string& text = out.text();
  // The contour starts at shape point (0, 0), placed at (5, 5) on the sheet. The knife is lowered
  // there with M10.
  const auto start = text.find("G00 X5.000 Y5.000 \nM10\n");
  ASSERT_NE(start, std::string::npos) << text;
  // The first lift after the contour's start is the final one, just before the return home and
  // M30.
  EXPECT_EQ(text.find("M03", start), text.rfind("M03\nG00 X0 Y0 Z0\nM30"));
  // The last cutting move closes the D at its start, right before that lift.
  EXPECT_EQ(text.rfind("G01 X5.000 Y5.000 \nM03\nG00 X0 Y0 Z0"), text.rfind("G01"));
}

}  // namespace
}  // namespace vetrix
