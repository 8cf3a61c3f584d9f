/*
 * Builds a parallelogram from the dialog in one of two entry modes and returns null on any
 * refusal. Kind 1 takes base, base height and offset. Kind 2 takes base, slanted side, height and
 * a lean direction. After the typed values and the gang count pass their checks,
 * Parallelogram_Solve derives the sizes, then area and scale follow from the material sizes.
 */
#include "shapebuild/Parallelogram_Cad.h"

#include "shapebuild/Ganging.h"
#include "shapes/PolygonShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

TParallelogram_Cad::TParallelogram_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TParallelogram_Cad", TShapeListKind::Parallelograms, form, env) {}

// Returns null without a message when neither mode radio is checked.
std::unique_ptr<TBasicShape> TParallelogram_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  const int gang = GangCount("Edit21");
  auto p = std::make_unique<TParallelogram>();
  WriteOrderFields(*p, f);
  p->TypeName = "平行四边形";
  p->JoinCount = Cad_GangCount(gang);
  p->JoinSpacing = Float("Edit22");

  bool ok = true;
  if (Checked("RadioButton1")) {
    p->Kind = 1;
    p->Base = Float("Edit6");
    p->BaseHeight = Float("Edit7");
    p->Offset = Float("Edit8");
    // Written as !(x > 0) so zero, negative and NaN values all fail the check.
    if (!(p->Base > 0 && p->BaseHeight > 0)) {
      Message("平行四边形的底边长或底边高不能为0，请重新输入！");
      ok = false;
    }
  } else if (Checked("RadioButton2")) {
    p->Kind = 2;
    p->Base = Float("Edit9");
    p->Side = Float("Edit10");
    p->BaseHeight = Float("Edit11");
    p->LeanLeft = Checked("RadioButton5");
    p->LeanRight = Checked("RadioButton6");
    if (!(p->Base > 0 && p->BaseHeight > 0 && p->Side > 0)) {
      Message("平行四边形的底边长、侧边长或底边高不能为0，请重新输入！");
      ok = false;
    } else if (p->BaseHeight > p->Side) {
      Message("平行四边形的底边高不能大于侧边长，请重新输入！");
      ok = false;
    }
  } else {
    return nullptr;
  }
  if (!ok) return nullptr;
  // Checks the count as typed, not JoinCount, which came through Cad_GangCount.
  if (gang > kMaxGangCount) {
    Message(kMsgGangCountTooLarge);
    return nullptr;
  }

  Parallelogram_Solve(*p);
  // Without a foot it is a rectangle and stands alone.
  if (p->JoinCount != gang) WriteBackGangCount("Edit21", p->JoinCount, "垂点长为0的平行四边形不能组拼，");
  // Length and Width are only known after Parallelogram_Solve, so this check follows it.
  if (!(p->Length > 0 && p->Width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  // Area uses the material sizes, not Length and Width.
  p->Area = p->MaterialLength * p->MaterialWidth;
  double a = p->MaterialLength, b = p->MaterialWidth;
  p->Scale = Cad_ScaleFactor(a, b);
  return p;
}

void TParallelogram_Cad::DrawShape(TBasicShape& shape) {
  Parallelogram_DrawOnCanvas(static_cast<TParallelogram&>(shape));
}

}  // namespace vetrix
