/*
 * Builds a regular polygon from the dialog. It reads the side count, the alignment and the start
 * angle, then checks the count and the chosen radius. SameSide_Solve fills the sizes before area
 * and scale are set, and DrawShape draws the result in the preview.
 */
#include "shapebuild/SameSide_Cad.h"

#include "shapes/PolygonShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

TSameSide_Cad::TSameSide_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TSameSide_Cad", TShapeListKind::Polygons, form, env) {}

std::unique_ptr<TBasicShape> TSameSide_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  const int n = Int("Edit9", 3, kMaxPolygonSides);
  auto p = std::make_unique<TSame_Side>();
  WriteOrderFields(*p, f);
  p->SideCount = n;
  p->AlignBase = Checked("RadioButton3");
  // The start angle counts only when the base is not aligned and RadioButton4 is checked;
  // otherwise it is 0.
  p->StartAngle = !p->AlignBase && Checked("RadioButton4") ? Float("Edit8") : 0;

  // Every check speaks: a wrong count and a wrong radius give two messages.
  bool ok = true;
  if (n < 3) {
    Message("正多边形的边数不能小于3，请重新输入！");
    ok = false;
  } else if (n > kMaxPolygonSides) {
    Message("正多边形的边数不能大于360，请重新输入！");
    ok = false;
  }
  if (Checked("RadioButton1")) {
    p->Kind = 1;
    p->CircumRadius = Radius("Edit6", "外圆半径");
    if (!(p->CircumRadius > 0)) {
      Message("外圆半径不能为0，请重新输入！");
      ok = false;
    }
  } else if (Checked("RadioButton2")) {
    p->Kind = 2;
    p->InRadius = Radius("Edit7", "内切半径");
    if (!(p->InRadius > 0)) {
      Message("内切半径不能为0，请重新输入！");
      ok = false;
    }
  } else {
    // Neither radius option is checked: the build fails with no message from here.
    ok = false;
  }
  if (!ok) return nullptr;

  SameSide_Solve(*p);
  // This is checked after solving, since Length and Width come from SameSide_Solve.
  if (!(p->Length > 0 && p->Width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  p->Area = p->MaterialLength * p->MaterialWidth;
  double a = p->MaterialLength, b = p->MaterialWidth;
  p->Scale = Cad_ScaleFactor(a, b);
  return p;
}

void TSameSide_Cad::DrawShape(TBasicShape& shape) {
  SameSide_DrawOnCanvas(static_cast<TSame_Side&>(shape));
}

}  // namespace vetrix
