// The triangle, regular polygon, parallelogram, general quadrangle, rounded
// rectangle, segment, trapezoid, ring and sector builders with the worked values of their dialogs: ground size, glass
// labels, type name and every refusal; and for each shape built, the outline
// handed to the order is exactly as large as the size the builder reported.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/Chord_Cad.h"
#include "shapebuild/Echelon_Cad.h"
#include "shapebuild/Loop_Cad.h"
#include "shapebuild/Parallelogram_Cad.h"
#include "shapebuild/Pie_Cad.h"
#include "shapebuild/Quadrangle_Cad.h"
#include "shapebuild/Round_Rectangle_Cad.h"
#include "shapebuild/SameSide_Cad.h"
#include "shapebuild/Triangle_Cad.h"

namespace vetrix::test {
namespace {

// The nine builders under test. Each value picks its builder in MakeBuilder and its starting
// dialog in DefaultsOf, so a new shape needs a branch in both switches.
enum class Shape { Triangle, Polygon, Parallelogram, Quadrangle, RoundRectangle, Chord, Trapezoid, Ring, Sector };

using Fields = std::vector<std::pair<const char*, const char*>>;

// What each dialog shows after it opens.
struct Defaults {
  // Text fields as name and value pairs; a value of "" leaves the field empty, which several
  // refusal cases use.
  Fields fields;
  // Names of the radio buttons and check boxes that are checked. A name absent from the set counts
  // as unchecked.
  std::set<std::string> checked;
};
// Returns the texts and checked names each dialog starts with. Fill writes these before a case's
// own fields, so a case lists only the fields it changes, and every size in the tables is traced
// from these numbers. For example, the triangle's 500, 400 and 300 give the default "500x400".
Defaults DefaultsOf(Shape s) {
  switch (s) {
    case Shape::Triangle:
      return {{{"Edit13", "1"}, {"Edit21", "1"}, {"Edit22", "0"}, {"Edit18", "500"},
               {"Edit19", "400"}, {"Edit20", "300"}},
              {"RadioButton5", "RadioButton6"}};
    case Shape::Polygon:
      return {{{"Edit13", "1"}, {"Edit9", "5"}, {"Edit6", "1000"}}, {"RadioButton1", "RadioButton3"}};
    case Shape::Parallelogram:
      return {{{"Edit13", "1"}, {"Edit21", "1"}, {"Edit22", "0"}, {"Edit6", "1000"}, {"Edit7", "800"},
               {"Edit8", "200"}, {"Edit9", "1000"}, {"Edit10", "800"}, {"Edit11", "600"}},
              {"RadioButton1", "RadioButton6"}};
    case Shape::Quadrangle:
      return {{{"Edit24", "1"}, {"Edit6", "1000"}, {"Edit7", "1200"}, {"Edit8", "900"},
               {"Edit9", "800"}, {"Edit10", "1100"}},
              {"RadioButton1", "RadioButton3"}};
    case Shape::RoundRectangle:
      return {{{"Edit11", "1"}, {"Edit6", "1500"}, {"Edit7", "1000"}, {"Edit8", "100"}},
              {"RadioButton2"}};
    case Shape::Chord:
      return {{{"Edit13", "1"}, {"Edit6", "1000"}, {"Edit7", "300"}}, {"RadioButton1", "RadioButton5"}};
    case Shape::Trapezoid:
      return {{{"Edit13", "1"}, {"Edit21", "1"}, {"Edit22", "0"}, {"Edit6", "500"}, {"Edit7", "1000"},
               {"Edit8", "800"}, {"Edit9", "500"}, {"Edit10", "1000"}, {"Edit11", "800"},
               {"Edit12", "300"}},
              {"RadioButton1"}};
    case Shape::Ring:
      return {{{"Edit13", "1"}, {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "60"}}, {}};
    case Shape::Sector:
      return {{{"Edit13", "1"}, {"Edit21", "1"}, {"Edit22", "0"}, {"Edit6", "1000"}, {"Edit7", "30"},
               {"Edit8", "0"}},
              {"RadioButton1", "RadioButton3"}};
  }
  // Reached only for a value outside the enum; it gives no fields and no checked names.
  return {};
}

// A fresh builder bound to the fixture's form and environment. Each test makes its own, so no held
// shape carries over from an earlier case. Returns nullptr only for a value outside the enum.
std::unique_ptr<TShape_Cad> MakeBuilder(Shape s, TShapeForm& form, TBuilderEnv& env) {
  switch (s) {
    case Shape::Triangle: return std::make_unique<Ttriangle_Cad>(form, env);
    case Shape::Polygon: return std::make_unique<TSameSide_Cad>(form, env);
    case Shape::Parallelogram: return std::make_unique<TParallelogram_Cad>(form, env);
    case Shape::Quadrangle: return std::make_unique<TQuadrangle_Cad>(form, env);
    case Shape::RoundRectangle: return std::make_unique<TRound_Rectangle_Cad>(form, env);
    case Shape::Chord: return std::make_unique<TChord_Cad>(form, env);
    case Shape::Trapezoid: return std::make_unique<TEchelon_Cad>(form, env);
    case Shape::Ring: return std::make_unique<TLoop_Cad>(form, env);
    case Shape::Sector: return std::make_unique<TPie_Cad>(form, env);
  }
  return nullptr;
}

// One row of a parameter table. Empty strings switch a check off, so a row states only what it
// means to pin down.
struct Case {
  const char* name;
  Shape shape;
  // Written after the defaults, so a field named here replaces the default value.
  Fields fields;                  // typed over the dialog's defaults
  // Replaces the defaults wholesale rather than adding to them. A case that names any radio must
  // name every radio and box it needs: RowAcross lists RadioButton5 and RadioButton7, dropping the
  // default RadioButton6.
  std::set<std::string> checked;  // the radios and boxes; empty: the defaults
  // Compared with FloatToText(Length) + "x" + FloatToText(Width), with no spaces, such as
  // "500x400". Any non-empty value also means Design must succeed.
  const char* size;               // ground size "L x W"; "" when refused
  const char* label6;             // glass length and width labels ("" not checked)
  const char* label8;
  // "-" expects the label to stay empty, as for the rounded rectangle. "" skips the check.
  const char* label24;            // area label ("" not checked, "-" never written)
  const char* typeName;
  // "" means Design shows no message at all. Warnings on a successful build, such as a changed
  // gang count, are listed here too.
  const char* messages;           // every message shown, joined by " | "
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Runs every Case row through both tests below; the rows come from the INSTANTIATE_TEST_SUITE_P
// tables further down.
class StraightShapeCadTest : public BuilderFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // Edit1 to Edit4 start at 20, and in every case that checks labels the glass is the ground size
  // plus 40 each way (500 gives 540). Edit23 starts at 0, so only the Grinding cases set it. The
  // builder is made only after the form is filled.
  std::unique_ptr<TShape_Cad> Fill(const Case& c) {
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit23", "0"}});
    const Defaults d = DefaultsOf(c.shape);
    for (const auto& [k, v] : d.fields) form.texts[k] = v;
    for (const auto& [k, v] : c.fields) form.texts[k] = v;
    // An empty set means the case keeps the dialog's checked defaults.
    form.checked = c.checked.empty() ? d.checked : c.checked;
    return MakeBuilder(c.shape, form, env);
  }
  // Joins every message text with " | ", the first without a separator. Two messages "a" and "b"
  // become "a | b", as TwoSidesNoRadius expects.
  std::string AllMessages() const {
    std::string s;
    for (const auto& m : services.Messages()) s += (s.empty() ? "" : " | ") + m.text;
    return s;
  }
};

// Messages are compared before the outcome, so a warning shown on a successful build is checked as
// well as a refusal.
TEST_P(StraightShapeCadTest, DesignShowsTheWorkedGlassOrRefuses) {
  const Case& c = GetParam();
  auto cad = Fill(c);
  const bool built = cad->Design();
  EXPECT_EQ(AllMessages(), c.messages);
  // ASSERT stops the test when built disagrees with the case, so HeldShape is never dereferenced
  // after a refusal.
  ASSERT_EQ(built, *c.size != 0);
  // A refusal must leave no held shape, reset the glass length label to "0" and draw no polygon on
  // the canvas.
  if (!built) {
    EXPECT_EQ(cad->HeldShape(), nullptr);
    EXPECT_EQ(form.Text("Label6"), "0");
    EXPECT_TRUE(form.canvas.CallsNamed("Polygon").empty());
    return;
  }
  // The held shape exists here because Design returned true.
  const TBasicShape& s = *cad->HeldShape();
  EXPECT_EQ(FloatToText(s.Length) + "x" + FloatToText(s.Width), c.size);
  if (*c.label6) EXPECT_EQ(form.Text("Label6"), c.label6);
  if (*c.label8) EXPECT_EQ(form.Text("Label8"), c.label8);
  // "-" maps to the empty text because the label is expected never to be written.
  if (*c.label24) EXPECT_EQ(form.Text("Label24"), std::string(c.label24) == "-" ? "" : c.label24);
  if (*c.typeName) EXPECT_EQ(s.TypeName, c.typeName);
}

// The outline that reaches the order has the extent the builder reported, and
// the order row has the glass size the dialog showed.
TEST_P(StraightShapeCadTest, OutlineInTheOrderHasTheReportedSize) {
  // Checks that AddToOrder hands on the same size that Design reported and the dialog showed.
  const Case& c = GetParam();
  // Refused cases have nothing to add to the order.
  if (!*c.size) return;
  auto cad = Fill(c);
  ASSERT_TRUE(cad->Design());
  // Read before AddToOrder, because afterwards the builder holds no shape, as checked below.
  const double length = cad->HeldShape()->Length, width = cad->HeldShape()->Width;
  // The glass labels are parsed back from the dialog text, so the order row is compared with what
  // the operator saw.
  const double glassLength = TextToFloat(form.Text("Label6"));
  const double glassWidth = TextToFloat(form.Text("Label8"));
  cad->AddToOrder();
  // Exactly one outline goes to the order for one Design.
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  const TBrimlight_Shape& o = *app.SpecialShapes[0];
  // A tolerance of 0.01 matches the two decimals of the size text.
  EXPECT_NEAR(o.OutlineLength, length, 0.01);
  EXPECT_NEAR(o.OutlineWidth, width, 0.01);
  EXPECT_EQ(cad->HeldShape(), nullptr);
  // The first row of the piece table carries the glass size and the outline's kind name.
  TDataSet& t = module.ADOUsePeiceTable;
  t.First();
  EXPECT_NEAR(t.AsFloat("Length"), glassLength, 0.01);
  EXPECT_NEAR(t.AsFloat("Width"), glassWidth, 0.01);
  EXPECT_EQ(t.AsString("Shape"), o.KindName);
}

// Shared by the rounded rectangle's NoWidth and NoLength cases and by the triangle's IsoOneBox
// case, where a single isosceles condition is not enough.
constexpr const char* kZero = "长度或宽度不能为0，请重新输入！";
using S = Shape;

// Every isosceles pair on the triangle of base 600, height 400 (base angle
// atan(4/3), apex angle 2 atan(3/4), leg 500).
constexpr const char* kBaseAngle = "53.13010235415598";
// 180 − 2 × 53.13010235415598 = 73.73979529168804. Both angles are written to full precision so
// that each pairing rebuilds base 600 and height 400 and reads exactly "600x400".
constexpr const char* kApexAngle = "73.73979529168804";

// Glass areas are glass length times width in square metres to two decimals: 540 × 440 = 237600
// mm² gives 0.24, and 840 × 440 = 369600 mm² gives 0.37. A count above 1000 or below 1 is refused
// with a message naming the limit or the field.
INSTANTIATE_TEST_SUITE_P(
    Triangle, StraightShapeCadTest,
    ::testing::Values(
        Case{"Defaults", S::Triangle, {}, {}, "500x400", "540", "440", "0.24", "三角形", ""},
        Case{"TwoCopies", S::Triangle, {{"Edit21", "2"}}, {}, "800x400", "840", "440", "0.37", "", ""},
        Case{"ThreeCopies", S::Triangle, {{"Edit21", "3"}}, {}, "1000x400", "1040", "", "", "", ""},
        Case{"TwoCopiesGap10", S::Triangle, {{"Edit21", "2"}, {"Edit22", "10"}}, {}, "811.18x400",
             "", "", "", "", ""},
        Case{"RowAcross", S::Triangle, {}, {"RadioButton5", "RadioButton7"}, "400x500", "440", "540",
             "", "", ""},
        Case{"ThreeAcrossGap10", S::Triangle, {{"Edit21", "3"}, {"Edit22", "10"}},
             {"RadioButton5", "RadioButton7"}, "400x1023.68", "", "", "", "", ""},
        Case{"Grinding2", S::Triangle, {{"Edit23", "2"}}, {}, "507.24x405.79", "", "", "", "", ""},
        // 906.0254 rounded once; from outline points already rounded to 0.001
        // (906.025) it came out 906.02.
        Case{"Equilateral", S::Triangle, {{"Edit6", "1000"}}, {"RadioButton1", "RadioButton6"},
             "1000x866.03", "1040", "906.03", "", "", ""},
        // A right angle goes to the left end: the isosceles one stands on a leg
        // (707.11 both ways), and right-angled copies pair up to a rectangle.
        Case{"IsoscelesRightApex", S::Triangle, {{"Edit7", "1000"}, {"Edit8", "500"}},
             {"RadioButton2", "CheckBox2", "CheckBox3", "RadioButton6"}, "707.11x707.11", "", "", "",
             "", ""},
        Case{"IsoBaseApex", S::Triangle, {{"Edit7", "600"}, {"Edit9", kApexAngle}},
             {"RadioButton2", "CheckBox2", "CheckBox4"}, "600x400", "640", "440", "0.28", "", ""},
        Case{"IsoBaseBaseAngle", S::Triangle, {{"Edit7", "600"}, {"Edit10", kBaseAngle}},
             {"RadioButton2", "CheckBox2", "CheckBox5"}, "600x400", "", "", "", "", ""},
        Case{"IsoBaseLeg", S::Triangle, {{"Edit7", "600"}, {"Edit11", "500"}},
             {"RadioButton2", "CheckBox2", "CheckBox6"}, "600x400", "", "", "", "", ""},
        Case{"IsoHeightApex", S::Triangle, {{"Edit8", "400"}, {"Edit9", kApexAngle}},
             {"RadioButton2", "CheckBox3", "CheckBox4"}, "600x400", "", "", "", "", ""},
        Case{"IsoHeightBaseAngle", S::Triangle, {{"Edit8", "400"}, {"Edit10", kBaseAngle}},
             {"RadioButton2", "CheckBox3", "CheckBox5"}, "600x400", "", "", "", "", ""},
        Case{"IsoHeightLeg", S::Triangle, {{"Edit8", "400"}, {"Edit11", "500"}},
             {"RadioButton2", "CheckBox3", "CheckBox6"}, "600x400", "", "", "", "", ""},
        Case{"IsoApexLeg", S::Triangle, {{"Edit11", "500"}, {"Edit9", kApexAngle}},
             {"RadioButton2", "CheckBox4", "CheckBox6"}, "600x400", "", "", "", "", ""},
        Case{"IsoBaseAngleLeg", S::Triangle, {{"Edit11", "500"}, {"Edit10", kBaseAngle}},
             {"RadioButton2", "CheckBox5", "CheckBox6"}, "600x400", "", "", "", "", ""},
        Case{"RightAngledThreeCopies", S::Triangle,
             {{"Edit12", "800"}, {"Edit14", "600"}, {"Edit21", "3"}}, {"RadioButton3", "RadioButton6"},
             "800x600", "840", "640", "", "", "直角三角形两个拼成一个矩形，组拼数量已改为2。"},
        Case{"ThreeSidesRightAtRightEnd", S::Triangle,
             {{"Edit15", "400"}, {"Edit16", "500"}, {"Edit17", "300"}}, {"RadioButton4", "RadioButton6"},
             "400x300", "", "", "", "", ""},
        Case{"FootBeyondBase", S::Triangle, {{"Edit20", "700"}}, {}, "700x400", "", "", "", "", ""},
        Case{"NegativeFoot", S::Triangle, {{"Edit20", "-200"}}, {}, "700x400", "", "", "", "", ""},
        // The cleared gang count is named: never an empty row, nor one copy in silence.
        Case{"GangCountZero", S::Triangle, {{"Edit21", "0"}}, {}, "", "", "", "", "",
             "“Edit21”不能小于1，请重新输入！"},
        Case{"GangCountTooLarge", S::Triangle, {{"Edit21", "1001"}}, {}, "", "", "", "", "",
             "组拼数量不能大于1000，请重新输入！"},
        Case{"EquilateralZero", S::Triangle, {{"Edit6", "0"}}, {"RadioButton1"}, "", "", "", "", "",
             "边长不能为0，请重新输入！"},
        Case{"RightAngledZero", S::Triangle, {{"Edit12", "800"}, {"Edit14", "0"}}, {"RadioButton3"},
             "", "", "", "", "", "长度或高度不能为0，请重新输入！"},
        Case{"RightAngledText", S::Triangle, {{"Edit12", "800"}, {"Edit14", "x"}}, {"RadioButton3"},
             "", "", "", "", "", "“Edit14”不是有效的数值，请重新输入！"},
        Case{"ThreeSidesZero", S::Triangle, {{"Edit15", "400"}, {"Edit16", "0"}, {"Edit17", "300"}},
             {"RadioButton4"}, "", "", "", "", "", "三角形的边长不能为0，请重新输入！"},
        Case{"ThreeSidesTooLong", S::Triangle, {{"Edit15", "500"}, {"Edit16", "200"}, {"Edit17", "300"}},
             {"RadioButton4"}, "", "", "", "", "",
             "三角形的一边长不能大于或等于另外两边长之和，请重新输入！"},
        Case{"BaseHeightZero", S::Triangle, {{"Edit19", "0"}}, {}, "", "", "", "", "",
             "底边长或底边高不能为0，请重新输入！"},
        Case{"IsoThreeBoxes", S::Triangle, {{"Edit7", "1000"}, {"Edit8", "500"}, {"Edit9", "90"}},
             {"RadioButton2", "CheckBox2", "CheckBox3", "CheckBox4"}, "", "", "", "", "",
             "等腰三角形的条件不应超过2，请重新输入！"},
        Case{"IsoApexAndBaseAngle", S::Triangle, {{"Edit9", "90"}, {"Edit10", "45"}},
             {"RadioButton2", "CheckBox4", "CheckBox5"}, "", "", "", "", "",
             "仅知顶角与底角不能确定三角形，请重新输入！"},
        Case{"IsoApex180", S::Triangle, {{"Edit7", "1000"}, {"Edit9", "180"}},
             {"RadioButton2", "CheckBox2", "CheckBox4"}, "", "", "", "", "",
             "顶角不应超过或等于180度，请重新输入！"},
        Case{"IsoApex0", S::Triangle, {{"Edit11", "500"}, {"Edit9", "0"}},
             {"RadioButton2", "CheckBox4", "CheckBox6"}, "", "", "", "", "", "顶角不应为0，请重新输入！"},
        Case{"IsoBaseAngle90", S::Triangle, {{"Edit8", "400"}, {"Edit10", "90"}},
             {"RadioButton2", "CheckBox3", "CheckBox5"}, "", "", "", "", "",
             "底角不应超过或等于90度，请重新输入！"},
        Case{"IsoShortLeg", S::Triangle, {{"Edit7", "1000"}, {"Edit11", "500"}},
             {"RadioButton2", "CheckBox2", "CheckBox6"}, "", "", "", "", "",
             "三角形的腰长不应小于或等于底长的一半，请重新输入！"},
        Case{"IsoHeightNotBelowLeg", S::Triangle, {{"Edit8", "500"}, {"Edit11", "500"}},
             {"RadioButton2", "CheckBox3", "CheckBox6"}, "", "", "", "", "",
             "底高不应大于或等于腰长，请重新输入！"},
        Case{"IsoBaseZeroWithHeight", S::Triangle, {{"Edit7", "0"}, {"Edit8", "500"}},
             {"RadioButton2", "CheckBox2", "CheckBox3"}, "", "", "", "", "",
             "三角形的底长或高不应为0，请重新输入！"},
        Case{"IsoOneBox", S::Triangle, {{"Edit7", "1000"}}, {"RadioButton2", "CheckBox2"}, "", "",
             "", "", "", kZero},
        Case{"NoMethod", S::Triangle, {}, {"RadioButton6"}, "", "", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The default pentagon has circumradius 1000 with a vertex up: 2 × 1000 × sin72° = 1902.11 wide
// and 1000 × (1 + cos36°) = 1809.02 high. With an allowance of 10, each side moves out 10, so the
// radius grows by 10 / cos36° = 12.36, giving 1925.62 × 1831.38. A count of 2000000000 gets the
// field's range message, while 361 gets the side limit. TwoSidesNoRadius shows that the side-count
// refusal does not stop the radius check.
INSTANTIATE_TEST_SUITE_P(
    Polygon, StraightShapeCadTest,
    ::testing::Values(
        Case{"DefaultPentagon", S::Polygon, {}, {}, "1902.11x1809.02", "1942.11", "1849.02", "3.59",
             "五边形", ""},
        Case{"Triangle", S::Polygon, {{"Edit9", "3"}}, {}, "1732.05x1500", "", "", "", "三边形", ""},
        Case{"Square", S::Polygon, {{"Edit9", "4"}}, {}, "1414.21x1414.21", "", "", "", "", ""},
        Case{"HexagonByInradius", S::Polygon, {{"Edit9", "6"}, {"Edit7", "500"}},
             {"RadioButton2", "RadioButton3"}, "1154.7x1000", "", "", "", "六边形", ""},
        Case{"PentagonTurned0", S::Polygon, {{"Edit8", "0"}}, {"RadioButton1", "RadioButton4"},
             "1809.02x1902.11", "", "", "", "", ""},
        Case{"PentagonGrinding10", S::Polygon, {{"Edit23", "10"}}, {}, "1925.62x1831.38", "", "", "",
             "", ""},
        Case{"FortySides", S::Polygon, {{"Edit9", "40"}}, {}, "1993.83x1993.83", "", "", "", "边形", ""},
        Case{"MostSides", S::Polygon, {{"Edit9", "360"}}, {}, "1999.92x1999.92", "", "", "", "", ""},
        Case{"TooManySides", S::Polygon, {{"Edit9", "361"}}, {}, "", "", "", "", "",
             "正多边形的边数不能大于360，请重新输入！"},
        Case{"SidesBeyondACount", S::Polygon, {{"Edit9", "2000000000"}}, {}, "", "", "", "", "",
             "“Edit9”超出允许的范围（3 到 360），请重新输入！"},
        Case{"TwoSides", S::Polygon, {{"Edit9", "2"}}, {}, "", "", "", "", "",
             "正多边形的边数不能小于3，请重新输入！"},
        Case{"TwoSidesNoRadius", S::Polygon, {{"Edit9", "2"}, {"Edit6", "0"}}, {}, "", "", "", "", "",
             "正多边形的边数不能小于3，请重新输入！ | 外圆半径不能为0，请重新输入！"},
        Case{"NoInradius", S::Polygon, {{"Edit7", ""}}, {"RadioButton2", "RadioButton3"}, "", "", "",
             "", "", "内切半径不能为0，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// With RadioButton2, a base of 1000, a side of 800 and a height of 600 lean the side by sqrt(800²
// − 600²) = 529.15, giving 1529.15 × 600. Three default copies span 3 × 1000 + 200 plus two gaps.
// Each gap is 10 across the slanted sides, or 10 / cos(atan(200 / 800)) = 10.31 along the base,
// giving 3220.62. A foot of 0 makes a rectangle, so the count drops to 1 with a message.
INSTANTIATE_TEST_SUITE_P(
    Parallelogram, StraightShapeCadTest,
    ::testing::Values(
        Case{"Defaults", S::Parallelogram, {}, {}, "1200x800", "1240", "840", "1.04", "平行四边形", ""},
        Case{"SidesLeanRight", S::Parallelogram, {}, {"RadioButton2", "RadioButton6"}, "1529.15x600",
             "1569.15", "640", "1", "", ""},
        Case{"SidesLeanLeft", S::Parallelogram, {}, {"RadioButton2", "RadioButton5"}, "1529.15x600",
             "1569.15", "640", "", "", ""},
        Case{"SidesNoLean", S::Parallelogram, {}, {"RadioButton2"}, "1529.15x600", "", "", "", "", ""},
        Case{"ThreeCopiesGap10", S::Parallelogram, {{"Edit21", "3"}, {"Edit22", "10"}}, {},
             "3220.62x800", "", "", "", "", ""},
        Case{"FootZeroIsOneRectangle", S::Parallelogram,
             {{"Edit8", "0"}, {"Edit21", "3"}, {"Edit22", "10"}}, {}, "1000x800", "", "", "", "",
             "垂点长为0的平行四边形不能组拼，组拼数量已改为1。"},
        Case{"SideEqualsHeight", S::Parallelogram, {{"Edit11", "800"}}, {"RadioButton2", "RadioButton6"},
             "1000x800", "", "", "", "", ""},
        Case{"Grinding5", S::Parallelogram, {{"Edit23", "5"}}, {}, "1212.81x810", "", "", "", "", ""},
        Case{"Grinding5FootLeft", S::Parallelogram, {{"Edit23", "5"}, {"Edit8", "-200"}}, {},
             "1212.81x810", "", "", "", "", ""},
        Case{"Grinding5ThreeCopies", S::Parallelogram,
             {{"Edit23", "5"}, {"Edit21", "3"}, {"Edit22", "10"}}, {}, "3254.04x810", "", "", "", "",
             ""},
        Case{"GangCountZero", S::Parallelogram, {{"Edit21", "0"}}, {}, "", "", "", "", "",
             "“Edit21”不能小于1，请重新输入！"},
        Case{"HeightAboveSide", S::Parallelogram, {{"Edit11", "801"}}, {"RadioButton2", "RadioButton6"},
             "", "", "", "", "", "平行四边形的底边高不能大于侧边长，请重新输入！"},
        Case{"NoBase", S::Parallelogram, {{"Edit6", "0"}}, {}, "", "", "", "", "",
             "平行四边形的底边长或底边高不能为0，请重新输入！"},
        Case{"BaseText", S::Parallelogram, {{"Edit6", "abc"}}, {}, "", "", "", "", "",
             "“Edit6”不是有效的数值，请重新输入！"},
        Case{"NoSide", S::Parallelogram, {{"Edit10", "0"}}, {"RadioButton2", "RadioButton6"}, "", "",
             "", "", "", "平行四边形的底边长、侧边长或底边高不能为0，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// The square's diagonal 1414.2136 closes four sides of 1000 into 1000 × 1000, and an allowance of
// 5 adds 10 each way. Because 1573.99 is rounded, the three-sides-and-two-diagonals route lands
// 0.01 short of the default's 1018.73. Several zero fields give one message, not one per field.
INSTANTIATE_TEST_SUITE_P(
    Quadrangle, StraightShapeCadTest,
    ::testing::Values(
        Case{"Defaults", S::Quadrangle, {}, {}, "1018.73x1199.85", "1058.73", "1239.85", "1.31",
             "普通四边形", ""},
        Case{"RightDiagonal", S::Quadrangle, {{"Edit11", "1100"}}, {"RadioButton1", "RadioButton4"},
             "1385.02x1030.42", "1425.02", "1070.42", "1.53", "", ""},
        Case{"ThreeSidesTwoDiagonals", S::Quadrangle,
             {{"Edit12", "1000"}, {"Edit13", "1200"}, {"Edit14", "900"}, {"Edit15", "1100"},
              {"Edit16", "1573.99"}},
             {"RadioButton2", "RadioButton3"}, "1018.72x1199.85", "", "", "", "", ""},
        Case{"Square", S::Quadrangle,
             {{"Edit6", "1000"}, {"Edit7", "1000"}, {"Edit8", "1000"}, {"Edit9", "1000"},
              {"Edit10", "1414.2136"}},
             {}, "1000x1000", "", "", "", "", ""},
        Case{"SquareGrinding5", S::Quadrangle,
             {{"Edit6", "1000"}, {"Edit7", "1000"}, {"Edit8", "1000"}, {"Edit9", "1000"},
              {"Edit10", "1414.2136"}, {"Edit23", "5"}},
             {}, "1010x1010", "", "", "", "", ""},
        Case{"NoTriangleOnTheLeft", S::Quadrangle, {{"Edit7", "600"}, {"Edit9", "500"}}, {}, "", "",
             "", "", "", "两边长与对角线不能组成三角形，请重新输入！"},
        Case{"NoTriangleOnTheRightDiagonal", S::Quadrangle, {{"Edit11", "3000"}},
             {"RadioButton1", "RadioButton4"}, "", "", "", "", "",
             "两边长与对角线不能组成三角形，请重新输入！"},
        Case{"OneMessageForSeveralZeros", S::Quadrangle, {{"Edit6", "0"}, {"Edit9", "0"}}, {}, "", "",
             "", "", "", "四边形的边长或对角线不能为0，请重新输入！"},
        Case{"RightDiagonalZero", S::Quadrangle, {{"Edit11", "0"}}, {"RadioButton1", "RadioButton4"},
             "", "", "", "", "", "四边形的边长或对角线不能为0，请重新输入！"},
        Case{"ThreeSidesNoTriangle", S::Quadrangle,
             {{"Edit12", "1000"}, {"Edit13", "1200"}, {"Edit14", "900"}, {"Edit15", "1100"},
              {"Edit16", "2300"}},
             {"RadioButton2"}, "", "", "", "", "", "两边长与对角线不能组成三角形，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// The area label is never written for this builder, hence "-". A radius of 800 is above half the
// short side of 1000, so it is cut to 500 and the operator is warned, while the size stays 1500 ×
// 1000.
INSTANTIATE_TEST_SUITE_P(
    RoundRectangle, StraightShapeCadTest,
    ::testing::Values(
        Case{"Defaults", S::RoundRectangle, {}, {}, "1500x1000", "1540", "1040", "-", "正圆角矩形", ""},
        Case{"Grinding5", S::RoundRectangle, {{"Edit23", "5"}}, {}, "1510x1010", "1550", "1050", "-",
             "", ""},
        Case{"SquareCorners", S::RoundRectangle, {}, {"RadioButton1"}, "1500x1000", "", "", "",
             "无圆角矩形", ""},
        // Above half the width the corners round the short sides fully, no
        // more, and the operator is told.
        Case{"Radius800", S::RoundRectangle, {{"Edit8", "800"}}, {}, "1500x1000", "1540", "1040", "",
             "正圆角矩形", "“Edit8”800 超过矩形短边的一半，圆角按半径 500 设计。"},
        Case{"RadiusZero", S::RoundRectangle, {{"Edit8", "0"}}, {}, "1500x1000", "", "", "",
             "正圆角矩形", ""},
        Case{"FractionalSize", S::RoundRectangle, {{"Edit6", "1000.5"}}, {}, "1000.5x1000", "1040.5",
             "1040", "", "", ""},
        Case{"NoWidth", S::RoundRectangle, {{"Edit7", ""}}, {}, "", "", "", "", "", kZero},
        Case{"NoLength", S::RoundRectangle, {{"Edit6", "0"}}, {}, "", "", "", "", "", kZero}),
    [](const auto& info) { return std::string(info.param.name); });

// A radius of 600 and a chord of 1000 rise 600 − sqrt(600² − 500²) = 268.34. A rise of 800 on
// radius 500 passes the centre, so the width is the whole diameter of 1000. A chord equal to the
// diameter gives a half disc of 1000 × 500.
INSTANTIATE_TEST_SUITE_P(
    Segment, StraightShapeCadTest,
    ::testing::Values(
        Case{"ChordAndRise", S::Chord, {}, {}, "1000x300", "1040", "340", "0.35", "圆弦", ""},
        Case{"ChordAndRiseAcross", S::Chord, {}, {"RadioButton1", "RadioButton4"}, "300x1000", "340",
             "1040", "", "", ""},
        Case{"RadiusAndChord", S::Chord, {{"Edit8", "600"}, {"Edit9", "1000"}},
             {"RadioButton2", "RadioButton5"}, "1000x268.34", "", "", "", "", ""},
        Case{"RadiusAndRiseOverHalf", S::Chord, {{"Edit10", "500"}, {"Edit11", "800"}},
             {"RadioButton3", "RadioButton5"}, "1000x800", "", "", "", "", ""},
        Case{"FullDisc", S::Chord, {{"Edit10", "500"}, {"Edit11", "1000"}},
             {"RadioButton3", "RadioButton5"}, "1000x1000", "", "", "", "", ""},
        Case{"ChordEqualsDiameter", S::Chord, {{"Edit8", "500"}, {"Edit9", "1000"}},
             {"RadioButton2", "RadioButton5"}, "1000x500", "", "", "", "", ""},
        Case{"Grinding5", S::Chord, {{"Edit23", "5"}}, {}, "1016.53x310", "", "", "", "", ""},
        Case{"ChordOverDiameter", S::Chord, {{"Edit8", "400"}, {"Edit9", "1000"}},
             {"RadioButton2", "RadioButton5"}, "", "", "", "", "", "弦宽不能大于直径，请重新输入！"},
        Case{"RiseOverDiameter", S::Chord, {{"Edit10", "400"}, {"Edit11", "801"}},
             {"RadioButton3", "RadioButton5"}, "", "", "", "", "", "拱高不能大于直径，请重新输入！"},
        Case{"NoRise", S::Chord, {{"Edit7", "0"}}, {}, "", "", "", "", "", "弦长或拱高不能为0，请重新输入！"},
        Case{"NoRadiusWithChord", S::Chord, {{"Edit8", ""}, {"Edit9", "1000"}},
             {"RadioButton2", "RadioButton5"}, "", "", "", "", "", "半径或弦宽不能为0，请重新输入！"},
        Case{"NoRadiusWithRise", S::Chord, {{"Edit10", "0"}, {"Edit11", "100"}},
             {"RadioButton3", "RadioButton5"}, "", "", "", "", "", "半径或拱高不能为0，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// Edit6 is the top and Edit7 the bottom, as TopLonger swaps them. Three right-angled copies are
// cut to a pair spanning 1000 + 500 = 1500. A foot of 600 on the general trapezoid carries the top
// past the bottom's right end, widening the glass to 1100.
INSTANTIATE_TEST_SUITE_P(
    Trapezoid, StraightShapeCadTest,
    ::testing::Values(
        Case{"Right", S::Trapezoid, {}, {}, "1000x800", "1040", "840", "0.87", "直角梯形", ""},
        Case{"General", S::Trapezoid, {}, {"RadioButton2"}, "1000x800", "", "", "", "梯形", ""},
        Case{"GeneralFootLeft", S::Trapezoid, {{"Edit12", "-100"}}, {"RadioButton2"}, "1100x800", "",
             "", "", "", ""},
        Case{"TopLonger", S::Trapezoid, {{"Edit6", "1000"}, {"Edit7", "500"}}, {}, "1000x800", "", "",
             "", "", ""},
        Case{"RightThreeCopiesArePair", S::Trapezoid, {{"Edit21", "3"}}, {}, "1500x800", "", "", "",
             "", "直角梯形最多能组拼2个，组拼数量已改为2。"},
        Case{"GeneralTwoCopiesGap10", S::Trapezoid, {{"Edit21", "2"}, {"Edit22", "10"}},
             {"RadioButton2"}, "1810.31x800", "", "", "", "", ""},
        Case{"GeneralThreeCopiesGap10", S::Trapezoid, {{"Edit21", "3"}, {"Edit22", "10"}},
             {"RadioButton2"}, "2520.99x800", "", "", "", "", ""},
        Case{"RightLegOnTheRight", S::Trapezoid, {{"Edit12", "500"}}, {"RadioButton2"}, "1000x800", "",
             "", "", "直角梯形", ""},
        // A top reaching past the bottom's right end: the glass reaches it too.
        Case{"TopOverhangsRight", S::Trapezoid, {{"Edit12", "600"}}, {"RadioButton2"}, "1100x800", "",
             "", "", "", ""},
        Case{"TopOverhangsRightThreeCopies", S::Trapezoid,
             {{"Edit12", "600"}, {"Edit21", "3"}, {"Edit22", "10"}}, {"RadioButton2"}, "2622.58x800", "", "", "", "", ""},
        Case{"Grinding5", S::Trapezoid, {{"Edit23", "5"}}, {}, "1014.02x810", "", "", "", "", ""},
        Case{"GangCountZero", S::Trapezoid, {{"Edit21", "0"}}, {"RadioButton2"}, "", "", "", "", "",
             "“Edit21”不能小于1，请重新输入！"},
        Case{"NoHeight", S::Trapezoid, {{"Edit11", "0"}}, {"RadioButton2"}, "", "", "", "", "",
             "梯形的上底长、下底长或梯形高不能为0，请重新输入！"},
        Case{"NoTop", S::Trapezoid, {{"Edit6", "0"}}, {}, "", "", "", "", "",
             "梯形的上底长、下底长或梯形高不能为0，请重新输入！"},
        Case{"TopText", S::Trapezoid, {{"Edit6", "x"}}, {}, "", "", "", "", "",
             "“Edit6”不是有效的数值，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// An outer radius of 1000, an inner radius of 800 and an angle of 60° span a chord of 1000 and
// rise 1000 − 800 × cos30° = 307.18. At 270° the height is 1000 + 1000 × sin45° = 1707.11. An
// inner radius of 0 at 90° gives a quarter disc on its chord, 1414.21 × 1000.
INSTANTIATE_TEST_SUITE_P(
    Ring, StraightShapeCadTest,
    ::testing::Values(
        Case{"Sector60", S::Ring, {}, {}, "1000x307.18", "1040", "347.18", "0.36", "部分环", ""},
        Case{"FullRing", S::Ring, {{"Edit8", "360"}}, {}, "2000x2000", "", "", "", "部分环", ""},
        Case{"Half", S::Ring, {{"Edit8", "180"}}, {}, "2000x1000", "", "", "", "", ""},
        Case{"ThreeQuarters", S::Ring, {{"Edit8", "270"}}, {}, "2000x1707.11", "", "", "", "", ""},
        Case{"Grinding5", S::Ring, {{"Edit23", "5"}}, {}, "1015x319", "", "", "", "", ""},
        Case{"QuarterDisc", S::Ring, {{"Edit7", "0"}, {"Edit8", "90"}}, {}, "1414.21x1000", "", "", "",
             "", ""},
        Case{"NoOuter", S::Ring, {{"Edit6", "0"}}, {}, "", "", "", "", "", "外圆半径不能为0，请重新输入！"},
        Case{"InnerBelowZero", S::Ring, {{"Edit7", "-1"}}, {}, "", "", "", "", "",
             "内圆半径不能小于0，请重新输入！"},
        Case{"InnerEqualsOuter", S::Ring, {{"Edit7", "1000"}}, {}, "", "", "", "", "",
             "内圆半径不能大于或等于外圆半径，请重新输入！"},
        Case{"NoAngle", S::Ring, {{"Edit8", ""}}, {}, "", "", "", "", "", "圆心角不能为0，请重新输入！"},
        Case{"AngleOver360", S::Ring, {{"Edit8", "360.5"}}, {}, "", "", "", "", "",
             "圆心角不能大于360，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// A radius of 1000 at 30° lies 1000 along and 1000 × sin30° = 500 high. A chord of 1500 opens 2 ×
// asin(0.75) = 97.18°, so the width is 1000 × (1 − cos97.18°) = 1125. A fan of 90° sectors holds
// at most four, and at 180° or more a sector is built singly, each with a message saying the count
// was changed.
INSTANTIATE_TEST_SUITE_P(
    Sector, StraightShapeCadTest,
    ::testing::Values(
        Case{"Angle30", S::Sector, {}, {}, "1000x500", "1040", "540", "0.56", "扇形", ""},
        Case{"Angle90", S::Sector, {{"Edit7", "90"}}, {}, "1000x1000", "", "", "", "", ""},
        Case{"Angle120", S::Sector, {{"Edit7", "120"}}, {}, "1500x1000", "", "", "", "", ""},
        Case{"Angle180", S::Sector, {{"Edit7", "180"}}, {}, "2000x1000", "", "", "", "", ""},
        Case{"Angle270", S::Sector, {{"Edit7", "270"}}, {}, "2000x1707.11", "", "", "", "", ""},
        Case{"Angle359.9", S::Sector, {{"Edit7", "359.9"}}, {}, "2000x2000", "", "", "", "", ""},
        Case{"Chord1000", S::Sector, {{"Edit8", "1000"}}, {"RadioButton2", "RadioButton3"},
             "1000x866.03", "", "", "", "", ""},
        Case{"Chord1500", S::Sector, {{"Edit8", "1500"}}, {"RadioButton2", "RadioButton3"},
             "1125x1000", "", "", "", "", ""},
        Case{"ChordIsDiameter", S::Sector, {{"Edit8", "2000"}}, {"RadioButton2", "RadioButton3"},
             "2000x1000", "", "", "", "", ""},
        Case{"ThreeAlongGap10", S::Sector, {{"Edit21", "3"}, {"Edit22", "10"}}, {},
             "1074.24x1000", "", "", "", "", ""},
        Case{"ThreeAcrossGap10", S::Sector, {{"Edit21", "3"}, {"Edit22", "10"}},
             {"RadioButton1", "RadioButton4"}, "1000x1074.24", "", "", "", "", ""},
        Case{"TwoAlong", S::Sector, {{"Edit21", "2"}}, {}, "785.59x1000", "", "", "", "", ""},
        Case{"FourQuartersFan", S::Sector, {{"Edit7", "90"}, {"Edit21", "4"}},
             {"RadioButton1", "RadioButton5"}, "2000x2000", "", "", "", "", ""},
        Case{"FiveQuartersFanHoldsFour", S::Sector, {{"Edit7", "90"}, {"Edit21", "5"}},
             {"RadioButton1", "RadioButton5"}, "2000x2000", "", "", "", "",
             "旋转组拼最多能排下4个扇形，组拼数量已改为4。"},
        Case{"TwoQuartersFanGap20", S::Sector, {{"Edit7", "90"}, {"Edit21", "2"}, {"Edit22", "20"}},
             {"RadioButton1", "RadioButton5"}, "2020x1000", "", "", "", "", ""},
        Case{"Angle200IsSingle", S::Sector, {{"Edit7", "200"}, {"Edit21", "3"}}, {},
             "2000x1173.65", "", "", "", "", "圆心角大于或等于180度的扇形不能组拼，组拼数量已改为1。"},
        Case{"Grinding5", S::Sector, {{"Edit23", "5"}}, {}, "1024.32x512.16", "", "", "", "", ""},
        // One sector is laid along whatever direction was chosen.
        Case{"SingleAcrossLaidAlong", S::Sector, {}, {"RadioButton1", "RadioButton4"}, "1000x500", "",
             "", "", "", ""},
        Case{"SingleFanLaidAlong", S::Sector, {}, {"RadioButton1", "RadioButton5"}, "1000x500", "", "",
             "", "", ""},
        // The cleared count is named: never an empty row, nor one sector in silence.
        Case{"GangCountZero", S::Sector, {{"Edit21", "0"}}, {}, "", "", "", "", "",
             "“Edit21”不能小于1，请重新输入！"},
        Case{"GangCountTooLarge", S::Sector, {{"Edit21", "1001"}}, {}, "", "", "", "", "",
             "组拼数量不能大于1000，请重新输入！"},
        Case{"NoRadius", S::Sector, {{"Edit6", "0"}}, {}, "", "", "", "", "",
             "半径不能为0，请重新输入！"},
        Case{"RadiusText", S::Sector, {{"Edit6", "x"}}, {}, "", "", "", "", "",
             "“Edit6”不是有效的数值，请重新输入！"},
        Case{"NoAngle", S::Sector, {{"Edit7", "0"}}, {}, "", "", "", "", "",
             "圆心角不能为0，请重新输入！"},
        Case{"Angle360", S::Sector, {{"Edit7", "360"}}, {}, "", "", "", "", "",
             "圆心角不能大于或等于360，请重新输入！"},
        Case{"NoChord", S::Sector, {}, {"RadioButton2", "RadioButton3"}, "", "", "", "", "",
             "弦宽不能为0，请重新输入！"},
        Case{"ChordOverDiameter", S::Sector, {{"Edit8", "2001"}}, {"RadioButton2", "RadioButton3"},
             "", "", "", "", "", "弦宽不能大于直径，请重新输入！"},
        Case{"NoWay", S::Sector, {}, {"RadioButton3"}, "", "", "", "", "", ""}),
    [](const auto& info) {
      // gtest names may hold only letters, digits and underscores, so the '.' in "Angle359.9"
      // becomes '_'.
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == '.') ch = '_';
      return n;
    });

// A single sector shows the direction it is laid in: the builder checks "横向"
// in the dialog before it reads the direction; a row keeps the chosen one.
TEST_F(BuilderFixture, SectorCountOfOneChecksAlongInTheDialog) {
  // Radius 1000 and angle 30 with no gap; Edit21, the count, is set on each pass below.
  form.Set({{"Edit6", "1000"}, {"Edit7", "30"}, {"Edit13", "1"}, {"Edit22", "0"}});
  // Count 1 is compared with a row of 2 under the same fan choice, RadioButton1 with RadioButton5.
  for (const char* count : {"1", "2"}) {
    form.texts["Edit21"] = count;
    // Reset on each pass so that the check made by the first Design does not feed the second.
    form.checked = {"RadioButton1", "RadioButton5"};
    // radiosChecked records the radios the builder checks itself; clearing it keeps only this
    // pass's calls.
    form.radiosChecked.clear();
    // A fresh builder per pass, so the first pass's held shape cannot stand in for the second's.
    TPie_Cad cad(form, env);
    ASSERT_TRUE(cad.Design()) << count;
    const bool single = std::string(count) != "2";
    // One sector makes the builder check RadioButton3 itself before reading the direction. A row
    // of two checks nothing and keeps the fan.
    EXPECT_EQ(form.radiosChecked, single ? std::vector<std::string>{"RadioButton3"}
                                         : std::vector<std::string>{})
        << count;
    // The held shape of this builder is a TCircle_Pie. Rotated is true only for the row of two
    // laid as a fan.
    auto& p = static_cast<TCircle_Pie&>(*cad.HeldShape());
    EXPECT_EQ(p.Rotated, !single) << count;
  }
}

}  // namespace
}  // namespace vetrix::test
