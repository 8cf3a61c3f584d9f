/*
 * Builds the ring-sector piece from the dialog. It reads the order fields, both radii and the
 * central angle, and refuses bad values with a message. It then solves the loop's sizes, refuses a
 * result with no length or width, and sets the area and the preview scale from the material size.
 * Drawing passes the built shape to the loop's canvas routine.
 */
#include "shapebuild/Loop_Cad.h"

#include "shapes/RoundShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

TLoop_Cad::TLoop_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TLoop_Cad", TShapeListKind::Loops, form, env) {}

std::unique_ptr<TBasicShape> TLoop_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  auto l = std::make_unique<TCircle_Loop>();
  WriteOrderFields(*l, f);
  l->TypeName = "圆环";
  l->Radius = Radius("Edit6", "外圆半径");
  l->InnerRadius = Radius("Edit7", "内圆半径");
  l->LoopAngle = Float("Edit8");

  const char* refusal = nullptr;
  // Only the first failing check is shown, so the order of these checks sets which message the
  // operator sees; the !(x > 0) form also refuses a NaN.
  if (!(l->Radius > 0))
    refusal = "外圆半径不能为0，请重新输入！";
  else if (l->InnerRadius < 0)
    refusal = "内圆半径不能小于0，请重新输入！";
  else if (l->Radius <= l->InnerRadius)
    refusal = "内圆半径不能大于或等于外圆半径，请重新输入！";
  else if (!(l->LoopAngle > 0))
    refusal = "圆心角不能为0，请重新输入！";
  else if (l->LoopAngle > 360)
    refusal = "圆心角不能大于360，请重新输入！";
  if (refusal) {
    Message(refusal);
    return nullptr;
  }

  CircleLoop_Solve(*l);
  if (!(l->Length > 0 && l->Width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  // The area is the material rectangle's, not the ring's own.
  l->Area = l->MaterialLength * l->MaterialWidth;
  double a = l->MaterialLength, b = l->MaterialWidth;
  l->Scale = Cad_ScaleFactor(a, b);
  return l;
}

void TLoop_Cad::DrawShape(TBasicShape& shape) {
  CircleLoop_DrawOnCanvas(static_cast<TCircle_Loop&>(shape));
}

}  // namespace vetrix
