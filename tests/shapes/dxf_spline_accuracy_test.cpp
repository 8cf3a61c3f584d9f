// A DXF curve given by many control points (as CAD programs write a curve
// drawn through many points) is cut within the joining tolerance of the curve
// its control points and knots define, as ezdxf evaluates it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/CurveJudge.h"
#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/Geometry.h"
#include "shapes/SplineFlatten.h"

namespace vetrix::test {
namespace {

TEST(DxfSplineAccuracy, ACurveOf201ControlPointsIsCutWithinTheJoiningTolerance) {
  const std::string file = std::string(VETRIX_TEST_DATA_DIR) + "/dxf/long_spline_201.dxf";
  TBrimlight_Shape s;
  s.SourceFile = file;
  TSaveMemo memo;
  std::string error;
  ASSERT_TRUE(BrimlightShape_ReadDxf(s, memo, &error)) << error;
  ASSERT_EQ(s.Splines.size(), 1u);
  // The coarse step of most tables and the fine one of the others.
  for (int machineType : {0, 3}) {
    SCOPED_TRACE(machineType);
    TMachineSettings machine;
    machine.MachineType = machineType;
    BrimlightShape_PlaceSpline(s, 0, machine);
    std::vector<XY> run;
    for (const TPoint_Record& p : s.Splines[0].FlatRun[kUpright].Points) run.push_back({p.X, p.Y});
    ASSERT_GT(run.size(), 1000u);
    const double off = DxfSplineRunDistance(file, run);
    ASSERT_GE(off, 0) << "ezdxf could not judge the run";
    EXPECT_LE(off, kJoinGap);
    std::printf("the run lies within %.4f mm of the curve\n", off);
  }
}

}  // namespace
}  // namespace vetrix::test
