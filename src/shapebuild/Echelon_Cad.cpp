/*
 * Builds a TEchelon from the dialog. The kind button picks either the right trapezoid's three
 * fields or the general trapezoid's four. Sizes and gang count are checked before Echelon_Solve,
 * and a gang count the solve changes is written back to Edit21 with its reason.
 */
#include "shapebuild/Echelon_Cad.h"

#include "shapebuild/Ganging.h"
#include "shapes/PolygonShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

TEchelon_Cad::TEchelon_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TEchelon_Cad", TShapeListKind::Trapezoids, form, env) {}

std::unique_ptr<TBasicShape> TEchelon_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  // Kept so that it can be compared with the JoinCount that Echelon_Solve leaves.
  const int gang = GangCount("Edit21");
  auto e = std::make_unique<TEchelon>();
  WriteOrderFields(*e, f);
  e->TypeName = "梯形";
  e->JoinCount = Cad_GangCount(gang);
  e->JoinSpacing = Float("Edit22");
  e->Horizontal = true;
  e->Vertical = false;

  // Null-initialised so that only the general kind, which fills fields[3], reads LeftFoot.
  const char* fields[4] = {};
  if (Checked("RadioButton1")) {
    e->Kind = 1;
    e->TypeName = "直角梯形";
    fields[0] = "Edit6", fields[1] = "Edit7", fields[2] = "Edit8";
  } else if (Checked("RadioButton2")) {
    e->Kind = 0;
    fields[0] = "Edit9", fields[1] = "Edit10", fields[2] = "Edit11", fields[3] = "Edit12";
  } else {
    return nullptr;
  }
  e->UpperBase = Float(fields[0]);
  e->LowerBase = Float(fields[1]);
  e->Height = Float(fields[2]);
  if (fields[3]) e->LeftFoot = Float(fields[3]);
  if (e->UpperBase <= 0 || e->Height <= 0 || e->LowerBase <= 0) {
    Message("梯形的上底长、下底长或梯形高不能为0，请重新输入！");
    return nullptr;
  }
  // Checked only after the sizes, so a zero size is reported first.
  if (gang > kMaxGangCount) {
    Message(kMsgGangCountTooLarge);
    return nullptr;
  }

  Echelon_Solve(*e);
  // A right trapezoid gangs two; with equal bases it is a rectangle and stands alone.
  if (e->JoinCount != gang)
    WriteBackGangCount("Edit21", e->JoinCount,
                       e->JoinCount > 1 ? "直角梯形最多能组拼2个，" : "上底与下底相等的直角梯形不能组拼，");
  if (!(e->Length > 0 && e->Width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  // The preview scale follows the material size that Echelon_Solve computed.
  double a = e->MaterialLength, b = e->MaterialWidth;
  e->Scale = Cad_ScaleFactor(a, b);
  return e;
}

void TEchelon_Cad::DrawShape(TBasicShape& shape) {
  Echelon_DrawOnCanvas(static_cast<TEchelon&>(shape));
}

}  // namespace vetrix
