// A DXF curve given by many control points (as CAD programs write a curve
// drawn through many points) is cut within the joining tolerance of the curve
// its control points and knots define, as ezdxf evaluates it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/CurveJudge.h"
#include "platform/Limits.h"
#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/Geometry.h"
#include "shapes/SplineFlatten.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

// Waves across a 2000 x 640 pane and longer: 201 control points; 200 of
// degree 4 and 480 of a wave of 75 mm every 2.4 m, which need more points
// than one free curve holds (a single curve of the bound's points was cut 0.1
// and 0.3 mm off). Tops drawn by hand: 60 to 200 control points off a line by
// up to 40 mm, some inner knots taken two or three times (a corner), which
// the run through the curve's points swung past by up to half a millimetre. A
// knot taken four times in a cubic, where the curve's two parts meet in a peak.
TEST(DxfSplineAccuracy, ACurveOfManyControlPointsIsCutWithinTheJoiningTolerance) {
  // Every run, judged by ezdxf at the end in one go.
  std::vector<std::pair<std::string, std::vector<XY>>> runs;
  std::vector<std::string> names;
  for (const char* name :
       {"long_spline_201.dxf", "long_spline_200_degree4.dxf", "tight_wave_480.dxf",
        "noisy_spline_1.dxf", "noisy_spline_2.dxf", "noisy_spline_3.dxf", "noisy_spline_4.dxf",
        "spline_knot_four_times_joined.dxf"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + name;
    TBrimlight_Shape s;
    s.SourceFile = file;
    TSaveMemo memo;
    std::string error;
    TDxfReport report;
    ASSERT_TRUE(BrimlightShape_ReadDxf(s, memo, &error, &report)) << error;
    ASSERT_GE(s.Splines.size(), 1u);
    EXPECT_EQ(report.OpenContours, 0);
    // The coarse step of most tables and the fine one of the others.
    for (int machineType : {0, 3}) {
      SCOPED_TRACE(machineType);
      TMachineSettings machine;
      machine.MachineType = machineType;
      // The curve is cut along its pieces one after the other.
      std::vector<XY> run;
      for (size_t k = 0; k < s.Splines.size(); ++k) {
        BrimlightShape_PlaceSpline(s, static_cast<int>(k), machine);
        const auto& points = s.Splines[k].FlatRun[kUpright].Points;
        ASSERT_LE(s.Splines[k].FitPoints.Points.size(), static_cast<size_t>(kMaxSplineFitPoints));
        if (k > 0) {
          ASSERT_FALSE(points.empty());
          EXPECT_LT(std::hypot(points.front().X - run.back().first,
                               points.front().Y - run.back().second),
                    1e-6)
              << k;
        }
        for (const TPoint_Record& p : points) run.push_back({p.X, p.Y});
      }
      ASSERT_GT(run.size(), 1000u);
      runs.push_back({file, std::move(run)});
      names.push_back(std::string(name) + " machine type " + std::to_string(machineType));
    }
  }
  const std::vector<double> off = DxfSplineRunDistances(runs);
  for (size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_GE(off[k], 0) << "ezdxf could not judge the run";
    EXPECT_LE(off[k], kJoinGap);
    std::printf("%s: the run lies within %.4f mm of the curve\n", names[k].c_str(), off[k]);
  }
}

}  // namespace
}  // namespace vetrix::test
