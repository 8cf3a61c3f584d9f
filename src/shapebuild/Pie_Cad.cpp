#include "shapebuild/Pie_Cad.h"

#include <string>

#include "shapebuild/Ganging.h"
#include "shapes/RoundShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

namespace {

// Told where sectors ganged on one glass take more than ordering each alone.
constexpr const char* kMsgGangTakesMoreGlass = "组拼后的材料面积大于各个扇形单独下料的材料面积之和。";

}  // namespace

// Sectors of about a quarter turn and more leave wide corners between
// neighbours, so a row or fan of them can take more glass than its copies
// each ordered alone.
bool TPie_Cad::GangTakesMoreGlass(const TCircle_Pie& gang, const TOrderFields& f) {
  if (gang.JoinCount <= 1) return false;
  TCircle_Pie one;
  WriteOrderFields(one, f);
  one.Radius = gang.Radius;
  one.Kind = gang.Kind;
  one.PieAngleDeg = gang.PieAngleDeg;
  one.ChordWidth = gang.ChordWidth;
  one.JoinCount = 1;
  Pie_Solve(one);
  const double alone = gang.JoinCount * one.MaterialLength * one.MaterialWidth;
  return gang.MaterialLength * gang.MaterialWidth > alone * (1 + 1e-9);
}

TPie_Cad::TPie_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TPie_Cad", TShapeListKind::Pies, form, env) {}

std::unique_ptr<TBasicShape> TPie_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  const int gang = GangCount("Edit21");
  const double spacing = Float("Edit22");
  const double radius = Radius("Edit6", "半径");
  auto p = std::make_unique<TCircle_Pie>();
  WriteOrderFields(*p, f);
  p->TypeName = "扇形";
  p->JoinCount = Cad_GangCount(gang);
  p->JoinSpacing = spacing;
  // A single sector has no direction: the dialog shows the one it is laid in.
  const bool single = gang <= 1;
  if (single) form_.CheckRadio("RadioButton3");
  p->Horizontal = single || Checked("RadioButton3");
  p->Vertical = !single && !p->Horizontal && Checked("RadioButton4");
  p->Rotated = !single && !p->Horizontal && !p->Vertical && Checked("RadioButton5");
  p->Radius = radius;

  if (!(radius > 0)) {
    Message("半径不能为0，请重新输入！");
    return nullptr;
  }
  if (Checked("RadioButton1")) {
    p->Kind = 1;
    p->PieAngleDeg = Float("Edit7");
    if (!(p->PieAngleDeg > 0)) {
      Message("圆心角不能为0，请重新输入！");
      return nullptr;
    }
    if (p->PieAngleDeg >= 360) {
      Message("圆心角不能大于或等于360，请重新输入！");
      return nullptr;
    }
  } else if (Checked("RadioButton2")) {
    p->Kind = 2;
    p->ChordWidth = Float("Edit8");
    if (!(p->ChordWidth > 0)) {
      Message("弦宽不能为0，请重新输入！");
      return nullptr;
    }
    if (p->ChordWidth > 2 * radius) {
      Message("弦宽不能大于直径，请重新输入！");
      return nullptr;
    }
  } else {
    return nullptr;
  }
  if (gang > kMaxGangCount) {
    Message(kMsgGangCountTooLarge);
    return nullptr;
  }

  Pie_Solve(*p);
  // The field shows the copies cut: a sector of half a turn or more is cut
  // alone, and a fan holds only as many as go round its centre. The shape is
  // then built from the count written back, as a new design would build it.
  if (p->JoinCount != gang) {
    // Below half a turn a fan holds two or more.
    WriteBackGangCount("Edit21", p->JoinCount,
                       p->JoinCount > 1 ? "旋转组拼最多能排下" + std::to_string(p->JoinCount) + "个扇形，"
                                        : std::string("圆心角大于或等于180度的扇形不能组拼，"));
    return Build();
  }
  if (!(p->Length > 0 && p->Width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  if (GangTakesMoreGlass(*p, f)) Message(kMsgGangTakesMoreGlass);
  p->Area = p->MaterialLength * p->MaterialWidth;
  double a = p->MaterialLength, b = p->MaterialWidth;
  p->Scale = Cad_ScaleFactor(a, b);
  return p;
}

void TPie_Cad::DrawShape(TBasicShape& shape) { Pie_DrawOnCanvas(static_cast<TCircle_Pie&>(shape)); }

}  // namespace vetrix
