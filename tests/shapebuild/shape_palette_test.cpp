// The shape library palette: button sizes and pitches from the desktop width,
// the grid of ten by five, captions and fonts.
#include <gtest/gtest.h>

#include "shapebuild/ShapePalette.h"

namespace vetrix {
namespace {

struct GeometryCase {
  int desktop;
  int width, height, columnPitch, rowPitch;
  TPixelBox last;  // button 50
  friend void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.desktop; }
};

class PaletteGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(PaletteGeometryTest, SizesPitchesAndTheLastButton) {
  const GeometryCase& c = GetParam();
  const TPaletteGeometry g = PaletteGeometry(c.desktop);
  EXPECT_EQ(g.ButtonWidth, c.width);
  EXPECT_EQ(g.ButtonHeight, c.height);
  EXPECT_EQ(g.ColumnPitch, c.columnPitch);
  EXPECT_EQ(g.RowPitch, c.rowPitch);
  EXPECT_EQ(g.Button(1), (TPixelBox{8, 8, c.width, c.height}));
  EXPECT_EQ(g.Button(50), c.last);
  // Button 11 starts the second row, button 10 ends the first.
  EXPECT_EQ(g.Button(11).Top, 8 + c.rowPitch);
  EXPECT_EQ(g.Button(11).Left, 8);
  EXPECT_EQ(g.Button(10).Left, 8 + 9 * c.columnPitch);
  EXPECT_EQ(g.Button(10).Top, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, PaletteGeometryTest,
    ::testing::Values(GeometryCase{800, 70, 65, 78, 72, {710, 296, 70, 65}},
                      GeometryCase{1024, 90, 84, 100, 93, {908, 380, 90, 84}},
                      GeometryCase{1280, 112, 104, 125, 115, {1133, 468, 112, 104}},
                      GeometryCase{1920, 168, 156, 187, 173, {1691, 700, 168, 156}},
                      // Two screens side by side: the buttons grow with the whole desktop.
                      GeometryCase{3840, 336, 312, 374, 346, {3374, 1392, 336, 312}}));

TEST(PaletteGeometry, TheGridOfAn800PixelDesktopSpansTheDesignBox) {
  const TPaletteGeometry g = PaletteGeometry(800);
  const TPixelBox last = g.Button(50);
  EXPECT_EQ(last.Left + last.Width, 780);
  EXPECT_EQ(last.Top + last.Height, 361);
}

TEST(PaletteButtons, CaptionsAndFonts) {
  const struct {
    int n;
    const char* caption;
    int points;
  } cases[] = {{1, "DXF 001", 12}, {2, "002", 12}, {8, "008", 12}, {19, "019", 11},
               {39, "039", 8},     {40, "040", 12}, {50, "050", 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(PaletteCaption(c.n), c.caption) << c.n;
    EXPECT_EQ(PaletteFontPoints(c.n), c.points) << c.n;
  }
}

}  // namespace
}  // namespace vetrix
