/*
 * Builds the triangle shape from the dialog fields and checks it. Build reads the order fields,
 * the copy count (Edit21) and its spacing, and the layout direction. It then takes Kind 1 to 5
 * from the first checked of RadioButton1 to RadioButton5 and reads and checks that kind's
 * measures. For kind 2, SolveTriangle turns two isosceles measures into base and height.
 * Triangle_Solve then fills the derived sizes, after which a changed copy count is written back
 * and a shape that is empty or too thin is refused. Each refusal shows a message and returns
 * nullptr; DrawShape hands the built shape to Triangle_DrawOnCanvas.
 */
#include "shapebuild/Triangle_Cad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shapes/Geometry.h"
#include "shapebuild/Ganging.h"
#include "shapes/PolygonShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

namespace {
// Every caller passes an angle strictly between 0 and 90 degrees (half an apex below 180, or a
// base angle below 90), so the sine is not zero.
double Cot(double a) { return std::cos(a) / std::sin(a); }

constexpr const char* kMsgApexOver = "顶角不应超过或等于180度，请重新输入！";
constexpr const char* kMsgApexZero = "顶角不应为0，请重新输入！";
constexpr const char* kMsgBaseAngleOver = "底角不应超过或等于90度，请重新输入！";
constexpr const char* kMsgBaseAngleZero = "底角不应为0，请重新输入！";

// The least height of a triangle of these sides (the one over its longest side).
double LeastHeight(double base, double height, double left, double right) {
  const double longest = std::max({base, left, right});
  // Twice the area over the longest side. For example, base 4, height 3 and sides 3 and 5 give
  // 4*3/5 = 2.4. A longest side of 0 gives 0, which counts as thin.
  return longest > 0 ? base * height / longest : 0;
}

// A triangle whose least height is no more than the gap at which two elements
// of an outline meet is no glass: its long side lies on the other two.
// (A typed height of 0.05 comes back from the sides a little above or below.)
bool TooThinToCut(const Ttriangle& t) {
  // The small margin makes a least height equal to the gap count as thin even after rounding.
  constexpr double kThinnest = kJoinGap + 1e-9;
  // Both the single triangle and the total of the row must clear the gap; either one being thin
  // refuses the shape.
  return !(LeastHeight(t.SideA, t.Height, t.SideB, t.SideC) > kThinnest &&
           LeastHeight(t.TotalSideA, t.TotalHeight, t.TotalSideB, t.TotalSideC) > kThinnest);
}
}  // namespace

Ttriangle_Cad::Ttriangle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("Ttriangle_Cad", TShapeListKind::Triangles, form, env) {}

bool Ttriangle_Cad::SolveTriangle(double& base, double& height) {
  base = 0;
  height = 0;
  const bool b = Checked("CheckBox2"), h = Checked("CheckBox3"), apex = Checked("CheckBox4"),
             foot = Checked("CheckBox5"), leg = Checked("CheckBox6");
  // The booleans add as 0 or 1. With exactly two ticked, exactly one branch below matches; with
  // one or none, no branch matches.
  if (b + h + apex + foot + leg > 2) {
    Message("等腰三角形的条件不应超过2，请重新输入！");
    return false;
  }
  // The first failing check shows its message; nothing is solved then.
  auto fail = [&](const char* text) {
    Message(text);
    base = 0;
    height = 0;
    return false;
  };
  // The apex angle (degrees) below 180 and above 0; the base angle below 90.
  auto apexBad = [&](double deg) -> const char* {
    // nullptr means the angle is accepted.
    return deg >= 180 ? kMsgApexOver : deg <= 0 ? kMsgApexZero : nullptr;
  };
  auto baseAngleBad = [&](double deg) -> const char* {
    return deg >= 90 ? kMsgBaseAngleOver : deg <= 0 ? kMsgBaseAngleZero : nullptr;
  };
  if (b && h) {
    const double B = Float("Edit7"), H = Float("Edit8");
    if (B <= 0 || H <= 0) return fail("三角形的底长或高不应为0，请重新输入！");
    base = B;
    height = H;
  } else if (b && apex) {
    const double B = Float("Edit7"), t = Float("Edit9");
    if (B <= 0) return fail("三角形的底长不应为0，请重新输入！");
    if (const char* m = apexBad(t)) return fail(m);
    base = B;
    // Base 10 with apex 90 gives height cot(45°)*5 = 5.
    height = Cot(DegToRad(t) / 2) * B / 2;
  } else if (b && foot) {
    const double B = Float("Edit7"), a = Float("Edit10");
    if (B <= 0) return fail("三角形的底长不应为0，请重新输入！");
    if (const char* m = baseAngleBad(a)) return fail(m);
    base = B;
    // Base 10 with base angle 45 gives height tan(45°)*5 = 5.
    height = std::tan(DegToRad(a)) * B / 2;
  } else if (b && leg) {
    const double B = Float("Edit7"), l = Float("Edit11");
    if (B <= 0 || l <= 0) return fail("三角形的底长或腰长不应为0，请重新输入！");
    // A leg of at most half the base leaves no height. Base 10 with leg 5 would give a flat
    // triangle.
    if (2 * l <= B) return fail("三角形的腰长不应小于或等于底长的一半，请重新输入！");
    base = B;
    height = std::sqrt(l * l - B * B / 4);
  } else if (h && apex) {
    const double H = Float("Edit8"), t = Float("Edit9");
    if (H <= 0) return fail("三角形的底高不应为0，请重新输入！");
    if (const char* m = apexBad(t)) return fail(m);
    // Height 5 with apex 90 gives base 2*5*tan(45°) = 10.
    base = std::tan(DegToRad(t) / 2) * 2 * H;
    height = H;
  } else if (h && foot) {
    const double H = Float("Edit8"), a = Float("Edit10");
    if (H <= 0) return fail("三角形的底高不应为0，请重新输入！");
    if (const char* m = baseAngleBad(a)) return fail(m);
    // Height 5 with base angle 45 gives base 10.
    base = Cot(DegToRad(a)) * 2 * H;
    height = H;
  } else if (h && leg) {
    const double H = Float("Edit8"), l = Float("Edit11");
    if (H <= 0 || l <= 0) return fail("三角形的底高和腰长不应为0，请重新输入！");
    if (H >= l) return fail("底高不应大于或等于腰长，请重新输入！");
    // Height 3 with leg 5 gives base 2*4 = 8.
    base = 2 * std::sqrt(l * l - H * H);
    height = H;
  } else if (apex && foot) {
    // Two angles fix the shape but not its size.
    return fail("仅知顶角与底角不能确定三角形，请重新输入！");
  } else if (apex && leg) {
    const double l = Float("Edit11"), t = Float("Edit9");
    if (l <= 0) return fail("三角形的腰长不应为0，请重新输入！");
    if (const char* m = apexBad(t)) return fail(m);
    // Leg 5 with apex 90 gives base about 7.07 and height about 3.54.
    base = 2 * l * std::sin(DegToRad(t) / 2);
    height = l * std::cos(DegToRad(t) / 2);
  } else if (foot && leg) {
    const double l = Float("Edit11"), a = Float("Edit10");
    if (l <= 0) return fail("三角形的腰长不应为0，请重新输入！");
    if (const char* m = baseAngleBad(a)) return fail(m);
    // Leg 5 with base angle 60 gives base 5 and height about 4.33.
    base = 2 * l * std::cos(DegToRad(a));
    height = l * std::sin(DegToRad(a));
  }
  // Fewer than two measures: nothing to solve; the size check refuses it.
  return true;
}

std::unique_ptr<TBasicShape> Ttriangle_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  const int gang = GangCount("Edit21");
  auto t = std::make_unique<Ttriangle>();
  WriteOrderFields(*t, f);
  t->TypeName = "三角形";
  t->JoinCount = Cad_GangCount(gang);
  t->JoinSpacing = Float("Edit22");
  t->Horizontal = Checked("RadioButton6");
  t->Vertical = Checked("RadioButton7");

  bool ok = true;
  auto refuse = [&](const char* text) {
    Message(text);
    ok = false;
  };
  // When no kind is checked, the result is nullptr with no message.
  if (Checked("RadioButton1")) {
    t->Kind = 1;
    t->SideA = Float("Edit6");
    // refuse only records the failure, so the remaining reads still run before the check at ok.
    if (t->SideA <= 0) refuse("边长不能为0，请重新输入！");
  } else if (Checked("RadioButton2")) {
    t->Kind = 2;
    ok = SolveTriangle(t->SideA, t->Height);
  } else if (Checked("RadioButton3")) {
    t->Kind = 3;
    t->SideA = Float("Edit12");
    t->Height = Float("Edit14");
    if (t->SideA <= 0 || t->Height <= 0) refuse("长度或高度不能为0，请重新输入！");
  } else if (Checked("RadioButton4")) {
    t->Kind = 4;
    const double a = Float("Edit15"), l = Float("Edit16"), r = Float("Edit17");
    t->SideA = a;
    t->SideB = l;
    t->SideC = r;
    if (a <= 0 || l <= 0 || r <= 0)
      refuse("三角形的边长不能为0，请重新输入！");
    else if (l + r <= a || a + r <= l || a + l <= r)
      refuse("三角形的一边长不能大于或等于另外两边长之和，请重新输入！");
  } else if (Checked("RadioButton5")) {
    t->Kind = 5;
    t->SideA = Float("Edit18");
    t->Height = Float("Edit19");
    t->ApexOffset = Float("Edit20");
    if (t->SideA <= 0 || t->Height <= 0) refuse("底边长或底边高不能为0，请重新输入！");
  } else {
    return nullptr;
  }
  if (!ok) return nullptr;
  // The copy count is checked only after the measures, so a message about the measures comes
  // first.
  if (gang > kMaxGangCount) {
    Message(kMsgGangCountTooLarge);
    return nullptr;
  }

  Triangle_Solve(*t);
  // Right triangles pair up to a rectangle: the field shows the two copies cut.
  if (t->JoinCount != gang) WriteBackGangCount("Edit21", t->JoinCount, "直角三角形两个拼成一个矩形，");
  if (!(t->Length > 0 && t->Width > 0) || TooThinToCut(*t)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  // The area is that of the material rectangle, not of the triangle.
  t->Area = t->MaterialLength * t->MaterialWidth;
  double a = t->MaterialLength, b = t->MaterialWidth;
  t->Scale = Cad_ScaleFactor(a, b);
  return t;
}

void Ttriangle_Cad::DrawShape(TBasicShape& shape) {
  // The shape must be a Ttriangle, as Build makes.
  Triangle_DrawOnCanvas(static_cast<Ttriangle&>(shape));
}

}  // namespace vetrix
