// The circle and ellipse builders with the worked values of their dialogs: glass
// labels, preview scale and mapping, messages, and what reaches the order.
#include <gtest/gtest.h>

#include "shapebuild/BuilderFixture.h"
#include "shapebuild/Circle_Cad.h"
#include "shapebuild/Ellipse_Cad.h"

namespace vetrix::test {
namespace {

// One row of the parameterised circle table; the label and mapping fields are only read when
// message is empty, since a failing Design returns before they are checked.
struct CircleCase {
  const char* name;
  const char* mode;  // "radius", "diameter", "points", "none" (radius group, no radio)
  std::vector<std::pair<const char*, const char*>> fields;
  const char* label6;  // "" when the message is expected
  const char* label8;
  const char* label24;
  const char* mapping;  // the isotropic mapping call, "" to skip
  const char* message;  // expected message, "" for none
};
// gtest calls this PrintTo to name a parameter in its failure output, so a failing row shows its
// name.
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

class CircleCadTest : public BuilderFixture, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleCadTest, DesignShowsTheGlassOrTheMessage) {
  const CircleCase& c = GetParam();
  // The four edges of 20 add 40 to the glass on each side. For example, a radius of 500 gives a
  // diameter of 1000 and labels of 1040. Edit7 and Edit8 supply the defaults the rows may
  // override.
  form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit7", "1"},
            {"Edit8", "0"}});
  // Row fields are written after the defaults, so GrindingSignDropped's Edit8 of -2 replaces the
  // 0.
  for (const auto& [k, v] : c.fields) form.texts[k] = v;
  const std::string mode = c.mode;
  // "points" checks only RadioButton4. Every other mode checks RadioButton3, and "none" adds
  // neither RadioButton1 nor RadioButton2, which yields the zero radius message rather than
  // silence.
  if (mode == "points") {
    form.checked = {"RadioButton4"};
  } else {
    form.checked = {"RadioButton3"};
    if (mode == "radius") form.checked.insert("RadioButton1");
    if (mode == "diameter") form.checked.insert("RadioButton2");
  }
  TCircle_Cad cad(form, env);
  const bool built = cad.Design();
  // A design counts as built exactly when the row expects no message. The next line then requires
  // that no message was shown on success.
  EXPECT_EQ(built, std::string(c.message).empty());
  EXPECT_EQ(services.LastMessage(), c.message);
  if (!built) {
    EXPECT_EQ(form.Text("Label6"), "0");
    EXPECT_EQ(cad.HeldShape(), nullptr);
    return;
  }
  EXPECT_EQ(form.Text("Label6"), c.label6);
  EXPECT_EQ(form.Text("Label8"), c.label8);
  EXPECT_EQ(form.Text("Label24"), c.label24);
  // An empty mapping string skips the check, as in GrindingSignDropped.
  if (*c.mapping) {
    EXPECT_EQ(form.canvas.CallsNamed("Isotropic").at(0), c.mapping);
  }
  // The circle preview is a single Ellipse call on the canvas.
  EXPECT_EQ(form.canvas.CallsNamed("Ellipse").size(), 1u);
  ASSERT_NE(cad.HeldShape(), nullptr);
  EXPECT_EQ(cad.HeldShape()->TypeName, "圆");
}

// Label24 is Label6 times Label8 in square metres, to two places: 1040 × 1040 gives 1.0816, shown
// as 1.08. The mapping extent is the glass times the scale factor: 1040.5 needs 10, giving 10405.
// The points (0,0), (1000,0) and (0,1000) give a diameter of 1414.21, so the glass is 1454.21 and
// the extent 145421.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, CircleCadTest,
    ::testing::Values(
        CircleCase{"Radius500", "radius", {{"Edit9", "500"}}, "1040", "1040", "1.08",
                   "Isotropic 0,0,1040,1040,0,199,200,-200", ""},
        CircleCase{"Diameter1000_5", "diameter", {{"Edit10", "1000.5"}}, "1040.5", "1040.5", "1.08",
                   "Isotropic 0,0,10405,10405,0,199,200,-200", ""},
        CircleCase{"ThreePoints", "points",
                   {{"Edit11", "0"}, {"Edit12", "0"}, {"Edit13", "1000"}, {"Edit14", "0"},
                    {"Edit15", "0"}, {"Edit16", "1000"}},
                   "1454.21", "1454.21", "2.11", "Isotropic 0,0,145421,145421,0,199,200,-200", ""},
        CircleCase{"GrindingSignDropped", "radius", {{"Edit9", "500"}, {"Edit8", "-2"}}, "1044",
                   "1044", "1.09", "", ""},
        CircleCase{"RadiusText", "radius", {{"Edit9", "abc"}}, "", "", "", "",
                   "“Edit9”不是有效的数值，请重新输入！"},
        CircleCase{"NoRadioInGroup", "none", {{"Edit9", "500"}}, "", "", "", "",
                   "半径或直径不能为0，请重新输入！"},
        CircleCase{"Collinear", "points",
                   {{"Edit11", "0"}, {"Edit12", "0"}, {"Edit13", "100"}, {"Edit14", "100"},
                    {"Edit15", "200"}, {"Edit16", "200"}},
                   "", "", "", "", "三点不能在同一条直线上，请重新输入！"},
        CircleCase{"TwoEqualPoints", "points",
                   {{"Edit11", "5"}, {"Edit12", "5"}, {"Edit13", "5"}, {"Edit14", "5"},
                    {"Edit15", "0"}, {"Edit16", "300"}},
                   "", "", "", "", "三点不能在同一条直线上，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// Through three points the glass labels and the order row show one size.
TEST_F(BuilderFixture, ThreePointCircleLabelsTheSizeTheOrderGets) {
  // These are the ThreePoints values again, but run through AddToOrder, so the order table must
  // agree with the labels.
  form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit7", "1"},
            {"Edit11", "0"}, {"Edit12", "0"}, {"Edit13", "1000"}, {"Edit14", "0"}, {"Edit15", "0"},
            {"Edit16", "1000"}});
  form.checked = {"RadioButton4"};
  TCircle_Cad cad(form, env);
  cad.AddToOrder();
  EXPECT_EQ(form.Text("Label6"), "1454.21");
  EXPECT_EQ(form.Text("Label8"), "1454.21");
  // Only the first row of the order table is read, and it is compared within 0.01 of the label.
  TDataSet& t = module.ADOUsePeiceTable;
  t.First();
  EXPECT_NEAR(t.AsFloat("Length"), 1454.21, 0.01);
  EXPECT_NEAR(t.AsFloat("Width"), 1454.21, 0.01);
}

// With no radio checked at all, Design fails and records nothing. Compare NoRadioInGroup, where
// RadioButton3 alone brings the zero radius message.
TEST_F(BuilderFixture, CircleWithNeitherModeBuildsNothingSilently) {
  form.Set({{"Edit9", "500"}});
  TCircle_Cad cad(form, env);
  EXPECT_FALSE(cad.Design());
  EXPECT_TRUE(services.records.empty());
}

// The axes, angle and placement of one ellipse row, with the expected labels and the type name the
// held shape gets.
struct EllipseCase {
  const char* name;
  const char* x;
  const char* y;
  const char* angle;
  bool turned;
  const char* label6;
  const char* label8;
  const char* label24;
  const char* typeName;
};
void PrintTo(const EllipseCase& c, std::ostream* os) { *os << c.name; }

class EllipseCadTest : public BuilderFixture, public ::testing::WithParamInterface<EllipseCase> {};

TEST_P(EllipseCadTest, DesignShowsTheGlass) {
  const EllipseCase& c = GetParam();
  form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit13", "1"},
            {"Edit23", "0"}, {"Edit6", c.x}, {"Edit7", c.y}, {"Edit8", c.angle}});
  // RadioButton2 swaps the axes. The Turned row shows 1000 × 800 as 840 × 1040.
  form.checked = {c.turned ? "RadioButton2" : "RadioButton1"};
  TEllipse_Cad cad(form, env);
  ASSERT_TRUE(cad.Design());
  EXPECT_EQ(form.Text("Label6"), c.label6);
  EXPECT_EQ(form.Text("Label8"), c.label8);
  EXPECT_EQ(form.Text("Label24"), c.label24);
  // Equal axes make the held shape a 圆 rather than a 椭圆.
  EXPECT_EQ(cad.HeldShape()->TypeName, c.typeName);
  // The drawing stays inside the glass: every recorded point within the window.
  const auto lines = form.canvas.CallsNamed("LineTo");
  // The test only checks that LineTo calls appear exactly when the angle text is not "0".
  EXPECT_EQ(lines.empty(), std::string(c.angle) == "0");
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, EllipseCadTest,
    ::testing::Values(EllipseCase{"Upright", "1000", "800", "0", false, "1040", "840", "0.87", "椭圆"},
                      EllipseCase{"Turned", "1000", "800", "0", true, "840", "1040", "0.87", "椭圆"},
                      EllipseCase{"EqualAxes", "1000", "1000", "0", false, "1040", "1040", "1.08",
                                  "圆"},
                      EllipseCase{"QuarterTurn", "1000", "800", "90", false, "840", "1040", "0.87",
                                  "椭圆"}),
    [](const auto& info) { return std::string(info.param.name); });

// The turned placement reaches the order: the outline is as long and wide as
// the glass the dialog showed, for a plain and for a rotated ellipse.
TEST_F(BuilderFixture, TurnedEllipseReachesTheOrderTurned) {
  // Edit13 is the quantity here, shown as x2 in the order row.
  form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit13", "2"},
            {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "0"}});
  form.checked = {"RadioButton2"};
  TEllipse_Cad cad(form, env);
  cad.AddToOrder();
  form.texts["Edit8"] = "30";
  // The second order uses a 30 degree turn. With half axes 400 and 500, the width is
  // 2·sqrt(400²cos²30 + 500²sin²30) + 40 = 894.4, and the height 2·sqrt(400²sin²30 + 500²cos²30) +
  // 40 = 993.94.
  cad.AddToOrder();
  ASSERT_EQ(app.SpecialShapes.size(), 2u);
  EXPECT_EQ(form.Text("Label6"), "894.4");  // sampled every degree, to 0.01
  EXPECT_EQ(ShapeRows(), "椭圆:840x1040x2/1 椭圆:894.4x993.94x2/2 ");
}

TEST_F(BuilderFixture, EllipseWithoutAnAxisShowsTheAxesMessage) {
  form.Set({{"Edit6", "0"}, {"Edit7", "800"}});
  form.checked = {"RadioButton1"};
  TEllipse_Cad cad(form, env);
  EXPECT_FALSE(cad.Design());
  EXPECT_EQ(services.LastMessage(), "横径或竖径不能为0，请重新输入！");
  // The axes message comes with an empty title.
  EXPECT_EQ(services.Messages().at(0).title, "");
}

// The frame's preview: the image narrows along the glass's shorter side and is
// centred in the preview box 100, 112, 200, 200.
TEST_F(BuilderFixture, PreviewImageNarrowsAlongTheShorterSideAndIsCentred) {
  struct Case {
    const char* x;
    const char* y;
    TPixelBox image;
    const char* mapping;
  } cases[] = {
      // Glass 1000.5 x 800: scale 10, Lpx 10005, height Ceil(200 - 2005 / 10005 * 200) = 160.
      {"960.5", "760", {100, 132, 200, 160}, "Isotropic 0,0,10005,8000,0,159,199,-159"},
      // Glass 800 x 1000.5: the width narrows the same way.
      {"760", "960.5", {120, 112, 160, 200}, "Isotropic 0,0,8000,10005,0,199,159,-199"},
      // Glass 1200 x 1200: nothing to narrow.
      {"1160", "1160", {100, 112, 200, 200}, "Isotropic 0,0,1200,1200,0,199,199,-199"},
  };
  // Each case builds a new builder over the same form. form.Set overwrites the axes, so no state
  // carries over beyond the form itself.
  for (const auto& c : cases) {
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit13", "1"},
              {"Edit6", c.x}, {"Edit7", c.y}, {"Edit8", "0"}});
    form.checked = {"RadioButton1"};
    TEllipse_Cad cad(form, env);
    ASSERT_TRUE(cad.Design()) << c.x;
    EXPECT_EQ(form.image, c.image) << c.x;
    EXPECT_EQ(form.canvas.CallsNamed("Isotropic").at(0), c.mapping) << c.x;
  }
}

// Cad_ScaleFactor returns the factor and also multiplies both arguments by it in place, which the
// second check confirms.
TEST(CadScaleFactor, TheLeastPowerOfTenMakingBothWhole) {
  struct Case {
    double a, b;
    int k;
  } cases[] = {{1040, 840, 1}, {1000.5, 800, 10}, {800, 0.125, 1000}, {1.25, 3.5, 100},
               {0.1234567, 2, 1000000}, {1e300, 0.5, 10}};
  // The case 0.1234567 stops at 1000000 even though seven digits follow the point, so the factor
  // does not grow past that. The case 1e300 with 0.5 shows that the large value does not stop the
  // factor of 10.
  for (const auto& c : cases) {
    double a = c.a, b = c.b;
    EXPECT_EQ(Cad_ScaleFactor(a, b), c.k) << c.a << " " << c.b;
    EXPECT_DOUBLE_EQ(a, c.a * c.k);
  }
  // The box leaves 40 rows spare, which split evenly: 112 + 20 = 132.
  EXPECT_EQ(Cad_CenterImage(200, 160, {100, 112, 200, 200}), (TPixelBox{100, 132, 200, 160}));
  // A half pixel goes to the even neighbour: 112 + 1.5 = 113.5 -> 114, 100 + 0.5 -> 100.
  EXPECT_EQ(Cad_CenterImage(199, 197, {100, 112, 200, 200}), (TPixelBox{100, 114, 199, 197}));
}

}  // namespace
}  // namespace vetrix::test
