/*
 * Builds a general quadrangle from the dialog, refusing values that cannot close it. Kinds 1 and 2
 * take four sides and one diagonal. Kind 3 takes bottom, left and right sides and both diagonals.
 * Every typed length must be positive, and each diagonal must form a triangle with the two sides
 * it closes. Only the first failing check is reported. The solved corners are then refused if the
 * outline crosses itself or has zero size, and the scale comes from the material sizes.
 */
#include "shapebuild/Quadrangle_Cad.h"

#include "shapebuild/OffsetOutline.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapes/Geometry.h"
#include "shapes/PolygonShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

namespace {
constexpr const char* kMsgZeroSide = "四边形的边长或对角线不能为0，请重新输入！";
constexpr const char* kMsgNoTriangle = "两边长与对角线不能组成三角形，请重新输入！";

// Only the quantity field name differs from the default rules.
TDesignRules QuadrangleRules() {
  TDesignRules r;
  r.Names.Quantity = "Edit24";
  return r;
}

// Whether the solved outline A, B, C, D crosses or touches itself.
bool Crosses(const TEchelon& q) {
  // The corners in walk order: bottom left, bottom right, top right, top left.
  const TXY corners[4] = {{q.LeftBottomX, q.LeftBottomY},
                          {q.RightBottomX, q.RightBottomY},
                          {q.RightTopX, q.RightTopY},
                          {q.LeftTopX, q.LeftTopY}};
  TBrimlight_Shape outline;
  int counter = 0;
  // A throwaway outline built only to test for crossing, so its element counter starts at zero.
  Offset_AddLoop(outline, corners, counter);
  return Outline_Crosses(outline);
}
}  // namespace

TQuadrangle_Cad::TQuadrangle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TQuadrangle_Cad", TShapeListKind::Quadrangles, form, env,
                     QuadrangleRules()) {}

std::unique_ptr<TBasicShape> TQuadrangle_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  auto q = std::make_unique<TEchelon>();
  WriteOrderFields(*q, f);
  q->TypeName = "普通四边形";

  // At most one message, the first check that fails.
  const char* refusal = nullptr;
  if (Checked("RadioButton1")) {
    q->BottomSide = Float("Edit6");
    q->LeftSide = Float("Edit7");
    q->RightSide = Float("Edit8");
    q->TopSide = Float("Edit9");
    const double B = q->BottomSide, L = q->LeftSide, R = q->RightSide, T = q->TopSide;
    double diagonal = 0;
    // If neither diagonal radio is checked, Kind keeps its default and diagonal stays 0, so the
    // zero check below refuses the input.
    if (Checked("RadioButton3")) {
      q->Kind = 1;
      diagonal = q->LeftDiagonal = Float("Edit10");
    } else if (Checked("RadioButton4")) {
      q->Kind = 2;
      diagonal = q->RightDiagonal = Float("Edit11");
    }
    // A diagonal closes two triangles, one on each side of it. For instance, sides 3 and 4 cannot
    // close with a diagonal of 8.
    if (!(B > 0 && L > 0 && R > 0 && T > 0 && diagonal > 0))
      refusal = kMsgZeroSide;
    else if (q->Kind == 1 && !(IsTriangle(L, T, diagonal) && IsTriangle(B, R, diagonal)))
      refusal = kMsgNoTriangle;
    else if (q->Kind == 2 && !(IsTriangle(L, B, diagonal) && IsTriangle(T, R, diagonal)))
      refusal = kMsgNoTriangle;
  } else if (Checked("RadioButton2")) {
    // The top side is not typed in this mode.
    q->Kind = 3;
    q->BottomSide = Float("Edit12");
    q->LeftSide = Float("Edit13");
    q->RightSide = Float("Edit14");
    q->LeftDiagonal = Float("Edit15");
    q->RightDiagonal = Float("Edit16");
    const double B = q->BottomSide, L = q->LeftSide, R = q->RightSide;
    const double LD = q->LeftDiagonal, RD = q->RightDiagonal;
    // Both diagonals must be positive because each one closes a triangle with the bottom and one
    // side.
    if (!(B > 0 && L > 0 && R > 0 && LD > 0 && RD > 0))
      refusal = kMsgZeroSide;
    else if (!IsTriangle(B, R, LD) || !IsTriangle(L, B, RD))
      refusal = kMsgNoTriangle;
  } else {
    return nullptr;
  }
  if (refusal) {
    Message(refusal);
    return nullptr;
  }

  // Places the corners from the typed lengths. Crosses reads these corner coordinates, so this
  // must run first.
  Quadrangle_Solve(*q);
  // Sides and diagonals that each make a triangle may still place the top
  // corners so that two sides cross: such a quadrangle has no inside to cut.
  if (Crosses(*q)) {
    Message(kTitleShapeCheck, kMsgOutlineCrossing);
    return nullptr;
  }
  // Zero material sizes are refused even when the outline does not cross.
  if (!(q->Length > 0 && q->Width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  // The scale is derived from the material length and width set by Quadrangle_Solve.
  double a = q->MaterialLength, b = q->MaterialWidth;
  q->Scale = Cad_ScaleFactor(a, b);
  return q;
}

void TQuadrangle_Cad::DrawShape(TBasicShape& shape) {
  Echelon_DrawPolygon(static_cast<TEchelon&>(shape));
}

}  // namespace vetrix
