// A door glass with rounded corners and two holes whose straight sides the
// sheet's cuts make, so that every program leaves them out: what the Eagle
// records say continues, the contours the .Dat file lists and where the
// MorningSun knife goes down, each read back by an independent reader and
// judged against the door's geometry. On break-off edges every side is cut and
// the outline runs round unbroken.
//
//   +--------------------------+ 1300
//   |                          |
//   +-------------+            | 1000 + edges: strip cut
//   | (  door   ) |            |
//   | (   o o   ) |            |
//   | (         ) |            |
//   +-------------+------------+
//   0        600 + edges     900 + edges
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/DatContours.h"
#include "common/EagleRecords.h"
#include "common/GcodeReplay.h"
#include "common/StrokesOnGlass.h"
#include "machine/Eagle.h"
#include "machine/MachineSheets.h"
#include "machine/MorningSun.h"
#include "platform/SaveMemo.h"
#include "shapes/Dat_File.h"
#include "shapes/OutlinePreparation.h"

namespace vetrix {
namespace {

using test::Block;

struct DoorSheet {
  explicit DoorSheet(double edge, int machineType) {
    job.Machine.MachineType = machineType;
    shapes.push_back(test::Door(1, edge));
    job.Shapes = &shapes;
    BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
    const TBrimlight_Shape& d = *shapes[0];
    s.SheetNo = s.FirstNo = s.LastNo = 1;
    s.IdenticalSheets = 1;
    s.Used = true;
    s.SheetLength = s.ResultLength = d.MaterialLength + 300;
    s.SheetWidth = s.ResultWidth = d.MaterialWidth + 300;
    s.TopOffcut = true;
    s.BestStrips.resize(2);
    s.BestStrips[0].Depth = d.MaterialWidth;
    s.BestStrips[0].Rects = {
        Block(0, 0, d.MaterialLength, d.MaterialWidth, d.MaterialLength, d.MaterialWidth, 1),
        TFill_Rectangle{}};
    s.BestStrips[1].Rects = {TFill_Rectangle{}};
    test::AddPlacedShape(glass, d, 0, 0, false);
  }
  TSpecialShapes shapes;
  TMachineJob job;
  TBigpeice s;
  test::GlassLines glass;
};

struct EdgeCase {
  const char* name;
  double edge;
  int continued;   // Eagle elements marked continued
  int contours;    // .Dat contours listed
  int outerRows;   // rows of the door's outline in the .Dat file
};
const EdgeCase kEdges[] = {
    // The sides are left out: four corner arcs, each on its own; the holes.
    {"sides on the cuts", 0, 0, 2, 4},
    // Every side cut: the outline of eight elements runs round in one stroke.
    {"sides cut", 5, 7, 3, 8},
};

TEST(SkippedEdges, EagleContinuesOnlyIntoTheElementWrittenNext) {
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(c.name);
    DoorSheet d(c.edge, 5);
    std::string text;
    ASSERT_TRUE(Bigpeice_EagleProgram(d.s, d.job, text));
    const test::EagleReading r = test::ReadEagle(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(test::EagleContinuationFaults(r), "");
    int continued = 0;
    for (const test::EagleElement& e : r.elements) continued += e.continuation;
    EXPECT_EQ(continued, c.continued);
  }
}

TEST(SkippedEdges, DatTableListsEveryClosedContourAndNothingElse) {
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(c.name);
    DoorSheet d(c.edge, 1);
    TSaveMemo memo;
    ASSERT_TRUE(BrimlightShape_DatLines(*d.shapes[0], memo, d.job.Machine));
    std::string text;
    for (const std::string& line : memo.Lines()) text += line + "\r\n";
    const test::DatReading r = test::ReadDat(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(test::DatContourFaults(r), "");
    EXPECT_EQ(r.count, c.contours);
    EXPECT_EQ(r.rows.size(), static_cast<size_t>(c.outerRows + 2));
  }
}

// Small outlines whose curves the Bottero export flattens into rows shorter
// than a joint's gap: a row that ends near where it started goes round
// nothing, and the contour runs on to where the outline closes.
TEST(SkippedEdges, DatRowsShorterThanAJointsGapCloseNoContour) {
  test::ThreeShapesSheet three(1);
  TMachineSettings machine = three.job.Machine;
  machine.InterpMinDistance = 3.0;  // as the Bottero export writes
  BrimlightShapes_PrepareOutput(three.shapes, 2, machine);
  const int contours[] = {2, 1, 1};  // the slot and its hole, the oval, the curve's outline
  for (size_t k = 0; k < three.shapes.size(); ++k) {
    SCOPED_TRACE(k);
    TSaveMemo memo;
    ASSERT_TRUE(BrimlightShape_DatLines(*three.shapes[k], memo, machine));
    std::string text;
    for (const std::string& line : memo.Lines()) text += line + "\r\n";
    const test::DatReading r = test::ReadDat(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(test::DatContourFaults(r), "");
    EXPECT_EQ(r.count, contours[k]);
  }
}

TEST(SkippedEdges, MorningSunKnifeGoesDownOnlyOnTheGlass) {
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(c.name);
    DoorSheet d(c.edge, 11);
    StringSink out;
    Bigpeice_WritePathProgram(d.s, d.job, *MakeMorningSunWords(d.job.Machine), out);
    const test::GReplay r = test::ReplayGcode(out.text(), test::GDialect::MorningSun);
    ASSERT_TRUE(r.ok) << r.error;
    d.glass.xs.push_back(d.s.SheetLength);
    d.glass.ys.push_back(d.s.SheetWidth);
    EXPECT_EQ(test::StrokesOffGlass(r.strokes, d.glass), "") << out.text();
  }
}

}  // namespace
}  // namespace vetrix
