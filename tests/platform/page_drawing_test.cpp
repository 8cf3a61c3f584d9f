#include "platform/PageDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/PageSettings.h"
#include "platform/RecordingPageCanvas.h"

namespace vetrix {
namespace {

struct ArcCase {
  const char* name;
  TPagePoint start, middle, end;  // canvas frame, Y down
  double startAngle, sweep;
};

// Circle of radius 10 around (50, 50); on a Y-down canvas "up" is smaller Y.
const ArcCase kArcCases[] = {
    {"quarter counter-clockwise", {60, 50}, {57.0710678, 42.9289322}, {50, 40}, 0, 90},
    {"quarter clockwise", {60, 50}, {57.0710678, 57.0710678}, {50, 60}, 0, -90},
    {"three quarters", {60, 50}, {40, 50}, {50, 60}, 0, 270},
    {"whole circle", {60, 50}, {40, 50}, {60, 50}, 0, 360},
};

TEST(ArcThroughPoints, StartAndSweepFollowTheMiddlePoint) {
  for (const ArcCase& c : kArcCases) {
    SCOPED_TRACE(c.name);
    TArcGeometry g;
    if (std::string(c.name) == "whole circle") {
      // Start and end meet: three points do not fix a circle unless the middle is opposite.
      ASSERT_FALSE(ArcThroughPoints(c.start, c.middle, c.end, g));
      continue;
    }
    ASSERT_TRUE(ArcThroughPoints(c.start, c.middle, c.end, g));
    EXPECT_NEAR(g.Centre.X, 50, 1e-6);
    EXPECT_NEAR(g.Centre.Y, 50, 1e-6);
    EXPECT_NEAR(g.Radius, 10, 1e-6);
    EXPECT_NEAR(g.StartAngle, c.startAngle, 1e-5);
    EXPECT_NEAR(g.SweepAngle, c.sweep, 1e-5);
  }
}

TEST(PageDrawing, ArcOnThreePointsInALineBecomesALineRun) {
  TPageDrawing d;
  d.XYMode = TXYMode::Mode0;
  d.AddArc({0, 0}, {20, 0}, {10, 0}, TPagePen{});
  TRecordingPageCanvas canvas;
  d.Replay(canvas);
  EXPECT_EQ(canvas.Ops(), "begin polyline end");
}

TEST(PageDrawing, YUpDrawingsAreTurnedOverOnReplay) {
  TPageDrawing d;  // Mode1: Y up from the foot
  const int id = d.AddArc({60, 50}, {50, 60}, {57.0710678, 57.0710678}, TPagePen{});
  EXPECT_EQ(id, 1);
  EXPECT_EQ(d.FindShape(2), nullptr);
  EXPECT_EQ(d.FindShape(0), nullptr);
  TRecordingPageCanvas canvas;
  d.Replay(canvas);
  ASSERT_EQ(canvas.Of("arc").size(), 1u);
  // Counter-clockwise with Y up stays counter-clockwise as seen on the page.
  EXPECT_NEAR(canvas.Of("arc")[0].Sweep, 90, 1e-5);
  EXPECT_NEAR(canvas.calls[0].Height, 297 * 96 / 25.4, 1e-9);
  EXPECT_EQ(d.ControlHeight(), 1123);
  EXPECT_EQ(d.ControlWidth(), 794);
}

TEST(PageSettings, PanelCentresThePageOnTheDesktop) {
  TPageSettings s;
  s.ScreenColours = false;
  TPageDrawing view;
  InitPageGeometry(s, view, 1024);
  EXPECT_EQ(s.PageWidth, 210);
  EXPECT_EQ(s.PageHeight, 297);
  EXPECT_EQ(s.PageLeft, 111);  // round((1024 - 8 - 793.7) / 2)
  EXPECT_TRUE(s.ScreenColours);
}

TEST(PageSettings, PanelGeometryWithAndWithoutAPrinter) {
  struct Case {
    const char* name;
    double printerWidth, printerHeight;
    double ratio;
  };
  const Case cases[] = {
      {"A4 printer", 210, 297, 210.0 / 297.0},
      {"letter printer", 215.9, 279.4, 215.9 / 279.4},
      {"landscape printer", 297, 210, 297.0 / 210.0},
      // No printer installed: no page size to divide by, the pages are A4.
      {"no printer", 0, 0, 210.0 / 297.0},
      {"printer of no height", 210, 0, 210.0 / 297.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPageSettings s;
    TPageDrawing view;
    InitPanelGeometry(s, view, 1024, c.printerWidth, c.printerHeight);
    EXPECT_DOUBLE_EQ(s.PrinterPageRatio, c.ratio);
    EXPECT_TRUE(std::isfinite(s.PrinterPageRatio));
    EXPECT_EQ(s.PageLeft, 111);
    EXPECT_EQ(s.PageGap, 8);
    EXPECT_EQ(s.PageBottomMargin, 15);
    EXPECT_EQ(s.PageExtent, 312);
    EXPECT_TRUE(s.PageGeometryReady);
  }
}

}  // namespace
}  // namespace vetrix
