// The hole-pattern builders (holes from the grid, four point-fixing holes):
// the break-off edges they compute around the holes and write back, the glass
// they report, the holes off the glass or without radius that they refuse, and
// the outline of circles that reaches the order.
#include <gtest/gtest.h>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/HolePattern_Cad.h"

namespace vetrix::test {
namespace {

// Grid drives THoles_Position_Cad from rows of StringGrid1; Four drives THole4_Position_Cad from
// the centre fields and checked boxes, with one radius in Edit10.
enum class Pattern { Grid, Four };

using Fields = std::vector<std::pair<const char*, const char*>>;

struct Case {
  const char* name;
  Pattern pattern;
  Fields fields;         // typed over the dialog's defaults; "Rn" = grid row n "x,y,r"
  const char* edges;     // Edit1 Edit4 Edit3 Edit2 (left bottom right top) after Design
  const char* glass;     // "Label6 x Label8"; "" when nothing was built
  int holes;             // circles in the outline
  const char* message;   // "title: text" of the one message, or ""
};
// Google Test prints a parameter through PrintTo, so a failing row shows only its case name
// instead of a dump of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HolePatternTest : public BuilderFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // Defaults go in first and the case's fields after them, so a case lists only what it changes;
  // the grid defaults are a 2000 x 1800 glass, grinding 10 and five holes.
  std::unique_ptr<THolePattern_Cad> Fill(const Case& c) {
    // Whatever the edge fields held before, the design writes them.
    form.Set({{"Edit1", "7"}, {"Edit2", "7"}, {"Edit3", "7"}, {"Edit4", "7"}, {"Edit13", "1"}});
    std::unique_ptr<THolePattern_Cad> cad;
    if (c.pattern == Pattern::Grid) {
      form.Set({{"Edit6", "2000"}, {"Edit7", "1800"}, {"Edit23", "10"}});
      const char* rows[] = {"1500,1500,100", "300,500,200", "700,900,100", "1200,400,100",
                            "1500,600,100"};
      // Only rows 1 to 5 are filled here, so a case's "R6" adds a sixth hole while "R2" overwrites
      // a default one.
      for (int i = 0; i < 5; ++i) SetRow(i + 1, rows[i]);
      cad = std::make_unique<THoles_Position_Cad>(form, env);
    } else {
      form.Set({{"Edit6", "2000"}, {"Edit7", "1500"}, {"Edit23", "0"}, {"Edit10", "20"},
                {"Edit8", "300"}, {"Edit9", "1200"}, {"Edit11", "1800"}, {"Edit12", "1200"},
                {"Edit14", "300"}, {"Edit15", "300"}, {"Edit16", "1800"}, {"Edit17", "300"}});
      // All four boxes start checked; naming a CheckBox in a case unchecks it, whatever value is
      // paired with it.
      form.checked = {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};
      cad = std::make_unique<THole4_Position_Cad>(form, env);
    }
    for (const auto& [k, v] : c.fields) {
      const std::string key = k;
      // "clear" empties the whole grid, and rows named later in the same case are then written
      // into the empty grid.
      if (key == "clear")
        form.ClearCells("StringGrid1");
      else if (key[0] == 'R')
        SetRow(std::stoi(key.substr(1)), v);
      else if (key.rfind("CheckBox", 0) == 0)
        form.checked.erase(key);
      else
        form.texts[key] = v;
    }
    return cad;
  }
  // Splits at the first two commas into columns 1 to 3, so "300,500," leaves the radius empty and
  // ",,50" leaves both centre cells empty.
  void SetRow(int row, const std::string& xyr) {
    const size_t a = xyr.find(','), b = xyr.find(',', a + 1);
    form.SetCell("StringGrid1", 1, row, xyr.substr(0, a));
    form.SetCell("StringGrid1", 2, row, xyr.substr(a + 1, b - a - 1));
    form.SetCell("StringGrid1", 3, row, xyr.substr(b + 1));
  }
  std::string Edges() {
    return form.Text("Edit1") + " " + form.Text("Edit4") + " " + form.Text("Edit3") + " " +
           form.Text("Edit2");
  }
  // More than one message collapses to "several messages", so a case expecting a single message
  // fails if anything extra was shown.
  std::string OneMessage() {
    const auto m = services.Messages();
    if (m.empty()) return "";
    if (m.size() > 1) return "several messages";
    return m[0].title + ": " + m[0].text;
  }
};

// Worked grid defaults: the holes reach x 100..1600 and y 300..1600, so with length 2000, width
// 1800 and grinding 10 the edges are 100+5, 300+5, 400+5 and 200+5, and the glass is 2010x1810.
TEST_P(HolePatternTest, DesignWritesTheEdgesAroundTheHolesOrRefuses) {
  const Case& c = GetParam();
  auto cad = Fill(c);
  const bool built = cad->Design();
  EXPECT_EQ(OneMessage(), c.message);
  EXPECT_EQ(Edges(), c.edges);
  // A case with an empty glass string expects a refusal, and after a refusal the builder must hold
  // no shape.
  ASSERT_EQ(built, *c.glass != 0);
  if (!built) {
    EXPECT_EQ(cad->HeldShape(), nullptr);
    return;
  }
  EXPECT_EQ(form.Text("Label6") + "x" + form.Text("Label8"), c.glass);
  const auto& define = static_cast<const TSelf_Define&>(*cad->HeldShape());
  EXPECT_EQ(define.TypeName, c.pattern == Pattern::Grid ? "多圆定位" : "点式定位");
  EXPECT_EQ(define.Grinding, 0);
  ASSERT_TRUE(define.Shape);
  // Every hole becomes a circle and the outline has no straight lines.
  EXPECT_EQ(define.Shape->Circles.size(), static_cast<size_t>(c.holes));
  EXPECT_TRUE(define.Shape->Lines.empty());
  // The glass is the holes' extent and the unrounded edges around it.
  EXPECT_NEAR(define.Shape->OutlineLength + define.TrimLeft + define.TrimRight,
              TextToFloat(form.Text("Label6")), 1e-6);
  // For the grid defaults this is outline 1500 plus trims 105 and 405, giving 2010.
  EXPECT_NEAR(define.Shape->OutlineWidth + define.TrimBottom + define.TrimTop,
              TextToFloat(form.Text("Label8")), 1e-6);
}

// The holes reach the order as one piece of the glass size, numbered in order.
TEST_P(HolePatternTest, HolesReachTheOrderAsOnePieceOfTheGlass) {
  const Case& c = GetParam();
  // Refused cases have nothing to add to the order, so they pass here without checks.
  if (!*c.glass) return;
  auto cad = Fill(c);
  cad->AddToOrder();
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  const TBrimlight_Shape& o = *app.SpecialShapes[0];
  ASSERT_EQ(o.Circles.size(), static_cast<size_t>(c.holes));
  for (size_t i = 0; i < o.Circles.size(); ++i) {
    // Circle ids run from 1 in order, and each circle sweeps a full 360 degrees.
    EXPECT_EQ(o.Circles[i].Id, static_cast<int>(i + 1));
    EXPECT_DOUBLE_EQ(o.Circles[i].SweepDeg, 360);
  }
  // The piece table's first row must carry the same glass size that Design put in the labels.
  TDataSet& t = module.ADOUsePeiceTable;
  t.First();
  EXPECT_EQ(t.AsString("Length") + "x" + t.AsString("Width"), c.glass);
}

constexpr const char* kOutside = "定位圆位置检查: 定位圆超出玻璃范围!";
using P = Pattern;

// Each case name becomes the test name's suffix, so names must stay unique.
// RowWithoutRadiusIsSkipped drops the 300,500,200 hole, so the left extent becomes 700-100 and the
// left edge is 605. BelowTheBottom puts a radius-20 hole at y 19, which reaches below zero.
INSTANTIATE_TEST_SUITE_P(
    Holes, HolePatternTest,
    ::testing::Values(
        Case{"GridDefaults", P::Grid, {}, "105 305 405 205", "2010x1810", 5, ""},
        Case{"FourDefaults", P::Four, {}, "280 280 180 280", "2000x1500", 4, ""},
        Case{"TouchesLeftEdge", P::Grid, {{"clear", ""}, {"R1", "100,500,100"}}, "5 405 1805 1205",
             "2010x1810", 1, ""},
        Case{"TouchesEveryEdge", P::Grid, {{"clear", ""}, {"R1", "900,900,900"}, {"Edit6", "1800"}},
             "5 5 5 5", "1810x1810", 1, ""},
        Case{"GrindingQuarterRoundsHalfToEven", P::Grid,
             {{"clear", ""}, {"R1", "100,500,100"}, {"Edit23", "0.25"}}, "0.12 400.12 1800.12 1200.12",
             "2000.25x1800.25", 1, ""},
        Case{"GrindingThreeQuarters", P::Grid,
             {{"clear", ""}, {"R1", "100,500,100"}, {"Edit23", "0.75"}}, "0.38 400.38 1800.38 1200.38",
             "2000.75x1800.75", 1, ""},
        Case{"RowWithoutRadiusIsSkipped", P::Grid, {{"R2", "300,500,"}}, "605 305 405 205",
             "2010x1810", 4, ""},
        Case{"BeyondTheWidth", P::Grid, {{"R1", "1500,1700.01,100"}}, "0 0 0 0", "", 0, kOutside},
        Case{"BeyondTheLength", P::Four, {{"Edit16", "1980.5"}}, "0 0 0 0", "", 0, kOutside},
        Case{"BelowTheBottom", P::Four, {{"Edit17", "19"}}, "0 0 0 0", "", 0, kOutside},
        Case{"RadiusWithoutCentreIsAtTheOrigin", P::Grid, {{"R6", ",,50"}}, "0 0 0 0", "", 0,
             kOutside},
        Case{"NoGlassLength", P::Four, {{"Edit6", ""}}, "0 0 0 0", "", 0, kOutside},
        Case{"EmptyGrid", P::Grid, {{"clear", ""}}, "0 0 0 0", "", 0, ""},
        Case{"EveryCornerOff", P::Four,
             {{"CheckBox2", ""}, {"CheckBox3", ""}, {"CheckBox4", ""}, {"CheckBox5", ""}}, "0 0 0 0",
             "", 0, ""},
        Case{"TwoCornersOn", P::Four, {{"CheckBox3", ""}, {"CheckBox4", ""}}, "280 280 180 280",
             "2000x1500", 2, ""},
        Case{"RadiusTooSmall", P::Four, {{"Edit10", "0.00005"}}, "0 0 0 0", "", 0,
             "定位圆半径检查: 定位圆半径应大于0!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vetrix::test
