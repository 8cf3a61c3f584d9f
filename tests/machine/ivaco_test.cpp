// IVACO programs (.gla): a reader that knows only the fixed widths (a header of
// 256 characters, records of 112) parses every file; the summed relative
// moves return to the layout's positions; golden program; file names; the
// empty sheet; full circles; a number too wide stops the export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/Golden.h"
#include "common/IvacoReplay.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/Ivaco.h"
#include "optimiser/RunFixture.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "machine/MachineSheets.h"

namespace vetrix {
namespace {

using test::Block;
using test::GlaFile;
using test::GlaRecord;
using test::Line;
using test::ReadGla;

// ---- fixtures ---------------------------------------------------------------

std::unique_ptr<TBrimlight_Shape> SlotWithOval(int id, const TMachineSettings& m) {
  // Holds a slot contour with two full turns: a circle of radius 15 at (40,50) and an axis-aligned
  // ellipse at (110,50) with axes 40 and 20, which the golden test expects back as half-axes 20
  // and 10.
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  test::AddSlotContour(*s);
  test::AddHole(*s, 40, 50, 15);
  TEllipse_Record e;
  e.Centre.X = 110;
  e.Centre.Y = 50;
  e.MajorEnd.X = 20;
  e.MajorAxis = 40;
  e.MinorAxis = 20;
  e.AxisRatio = 0.5;
  e.EndDeg = 360;
  e.EndRad = DegToRad(360);
  e.SweepDeg = e.AbsSweepDeg = 360;
  e.FullTurn = true;
  e.AxisAligned = true;
  BrimlightShape_AddEllipse(*s, e);
  // Normalizing comes after every contour is added, and the Id is set afterwards.
  BrimlightShape_Normalize(*s, m);
  s->Id = id;
  return s;
}

// A 1000 by 600 sheet with a top offcut and one 300-deep strip: a 400×300 block, then the shape's
// block from (400,0) to (610,110), whose last argument 4 matches the shape's Id.
struct Job {
  Job() {
    // Type 3 is the list item captioned IVACO.
    job.Machine.MachineType = 3;
    shapes.push_back(SlotWithOval(4, job.Machine));
    // job.Shapes points into this same object, so the job copied into Export stays valid only
    // while this Job lives.
    job.Shapes = &shapes;
    BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
    TBigpeice& s = *sheets.Sheet;
    s.Used = true;
    s.SheetLength = s.ResultLength = 1000;
    s.SheetWidth = s.ResultWidth = 600;
    s.TopOffcut = true;
    s.BestStrips.resize(2);
    s.BestStrips[0].Depth = 300;
    s.BestStrips[0].Rects = {Block(0, 0, 400, 300, 400, 300), Block(400, 0, 610, 110, 210, 110, 4),
                             TFill_Rectangle{}};
    s.BestStrips[1].Rects = {TFill_Rectangle{}};
  }
  TSpecialShapes shapes;
  TMachineJob job;
  TBigpeiceLink sheets;
};

// Reads back the first program, A12-001.gla; a missing file gives an empty string, which ReadGla
// then rejects instead of the test crashing.
std::string Export(const std::filesystem::path& folder, const TBigpeiceLink* list, TMachineJob job,
                   FakeServices& services) {
  TCut_Machine writer(services);
  EXPECT_TRUE(writer.ExportIvaco(folder.string(), "A12", list, job));
  return ReadFileBytes(folder / "A12-001.gla").value_or("");
}

TEST(Ivaco, GoldenProgramReadByItsWidths) {
  test::TempFolder tmp;
  FakeServices services;
  Job j;
  const std::string bytes = Export(tmp.path() / "out", &j.sheets, j.job, services);
  // CompareGolden returns an empty string when the bytes match the stored program.
  EXPECT_EQ(test::CompareGolden("machine/slot_with_oval.gla", bytes), "");
  const GlaFile f = ReadGla(bytes);
  ASSERT_TRUE(f.ok) << f.error;
  EXPECT_EQ(f.length, 1000);
  EXPECT_EQ(f.width, 600);
  int circles = 0, ellipses = 0;
  for (const GlaRecord& r : f.records) {
    // An arc whose relative move is zero ends where it starts, so it is a full turn; equal
    // half-axes mark the circle, unequal ones the ellipse.
    if (r.hasArc && std::fabs(r.dx) < 1e-9 && std::fabs(r.dy) < 1e-9) {
      if (r.ax == r.ay) {
        ++circles;
        EXPECT_EQ(r.code, " 03 ");
        EXPECT_EQ(r.ax, 15);
      } else {
        ++ellipses;
        EXPECT_EQ(r.ax, 20);  // half the major axis, along X
        EXPECT_EQ(r.ay, 10);
      }
    }
  }
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(ellipses, 1);
  // A clean export shows the user no message.
  EXPECT_TRUE(services.Messages().empty());
}

// The summed relative moves reach every cut's end exactly where the layout has
// it, on real layouts with and without an edge distance.
TEST(Ivaco, RelativeMovesReturnToTheLayout) {
  using testrun::PieceDef;
  using testrun::StockDef;
  struct Case {
    const char* name;
    std::vector<PieceDef> pieces;
    StockDef stock;
  } cases[] = {
      {"mixed", {{600.3, 400.7, 6}, {500, 350.25, 2}, {900, 300, 1}}, {2000, 1200, 1, 10}},
      {"many kinds", {{700, 500, 3}, {450.1, 300, 5}, {1200, 260, 2}, {333.3, 222.2, 7}},
       {3210, 2250, 1, 15}},
  };
  for (const Case& c : cases)
    for (double edge : {0.0, 0.03, 7.0}) {
      SCOPED_TRACE(std::string(c.name) + " edge " + std::to_string(edge));
      TRunState R;
      testrun::Prepare(R, c.pieces, {c.stock});
      TBigpeiceLink* l = testrun::FillOne(R, 2, true);
      ASSERT_TRUE(l->Sheet->Used);
      TMachineJob job;
      job.Machine.MachineType = 3;
      job.EdgeDistance = edge;
      test::TempFolder tmp;
      FakeServices services;
      const GlaFile f = ReadGla(Export(tmp.path(), l, job, services));
      ASSERT_TRUE(f.ok) << f.error;
      // The reference cuts come from the same settings the export used, so record k must end where
      // segment k ends.
      const TCutSegments cuts = Bigpeice_PrepareCutPath(*l->Sheet, CutPathSettingsOf(job)).Segments;
      std::size_t k = 0;
      for (const GlaRecord& r : f.records) {
        // Only straight cuts, code " 01 ", are matched against the segments, in file order; the
        // reader gives their summed positions in x and y.
        if (r.code != " 01 ") continue;
        ASSERT_LT(k, cuts.size());
        EXPECT_NEAR(r.x, cuts[k].X2, 5e-4) << k;
        EXPECT_NEAR(r.y, cuts[k].Y2, 5e-4) << k;
        ++k;
      }
      // Equal counts show that no cut was dropped or added.
      EXPECT_EQ(k, cuts.size());
      Bigpeice_Release(R, l);
    }
}

TEST(Ivaco, EdgeCases) {
  test::TempFolder tmp;
  FakeServices services;
  // A sheet without cuts and shapes: the header and the end record.
  TBigpeiceLink empty;
  empty.Sheet->Used = true;
  empty.Sheet->SheetLength = 1000;
  empty.Sheet->SheetWidth = 600;
  TMachineJob job;
  // Type 8 also writes an IVACO program.
  job.Machine.MachineType = 8;
  const std::string bytes = Export(tmp.path() / "e", &empty, job, services);
  // Only the 256-character header and one 112-character record, the end record " 24 ", then two
  // more bytes.
  EXPECT_EQ(bytes.size(), 256u + 112u + 2u);
  EXPECT_EQ(bytes.substr(256, 4), " 24 ");
  EXPECT_EQ(IvacoFileName("A12", 1), "A12-001.gla");
  // At 1000 the number takes four digits instead of wrapping.
  EXPECT_EQ(IvacoFileName("A12", 1000), "A12-1000.gla");
  EXPECT_TRUE(IsOddRightAngle(90));
  // A negative angle counts, and so does one a hundred-thousandth off a right angle.
  EXPECT_TRUE(IsOddRightAngle(-270.00001));
  EXPECT_FALSE(IsOddRightAngle(180));
  EXPECT_FALSE(IsOddRightAngle(45));

  // A sheet too large for the 15-character fields stops the export unwritten.
  empty.Sheet->SheetLength = 1e12;
  // Clearing first makes the single message counted below the one from this export.
  services.Clear();
  TCut_Machine writer(services);
  EXPECT_FALSE(writer.ExportIvaco((tmp.path() / "wide").string(), "A12", &empty, job));
  // The failed export leaves no partial file behind.
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "wide" / "A12-001.gla"));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].text, kMachineCodeErrorText);
}

}  // namespace
}  // namespace vetrix
