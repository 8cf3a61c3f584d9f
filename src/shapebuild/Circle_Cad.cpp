/*
 * Builds a TCircle from a radius, a diameter, or three rim points, after the order block is read.
 * The preview scale comes from the glass size. On the three-point path, Circle_Update runs first
 * and the scale is then redone from the material size.
 */
#include "shapebuild/Circle_Cad.h"

#include "shapes/Geometry.h"
#include "shapes/ShapePreview.h"
#include "shapes/RoundShapes.h"

namespace vetrix {

namespace {
// The order block sits at Edit6 to Edit8 in this dialog, and the preview takes the full viewport.
TDesignRules CircleRules() {
  TDesignRules r;
  r.Names = {"Edit6", "Edit7", "Edit8"};
  r.FullViewport = true;
  return r;
}
}  // namespace

TCircle_Cad::TCircle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TCircle_Cad", TShapeListKind::Circles, form, env, CircleRules()) {}

std::unique_ptr<TBasicShape> TCircle_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  double r = 0, d = 0;
  // With RadioButton3 checked but neither RadioButton1 nor RadioButton2, r and d stay 0 and the
  // check below refuses.
  if (Checked("RadioButton3")) {
    if (Checked("RadioButton1")) {
      r = Radius("Edit9", "半径");
      d = 2 * r;
    } else if (Checked("RadioButton2")) {
      d = Float("Edit10");
      r = d / 2;
    }
    if (!(r > 0 && d > 0)) {
      Message("半径或直径不能为0，请重新输入！");
      return nullptr;
    }
  } else if (Checked("RadioButton4")) {
    const double x1 = Float("Edit11"), y1 = Float("Edit12");
    const double x2 = Float("Edit13"), y2 = Float("Edit14");
    const double x3 = Float("Edit15"), y3 = Float("Edit16");
    const double s12 = PointDistance(x1, y1, x2, y2);
    const double s13 = PointDistance(x1, y1, x3, y3);
    const double s23 = PointDistance(x2, y2, x3, y3);
    // Collinear points form no triangle, so no circle passes through them.
    if (!IsTriangle(s23, s13, s12)) {
      Message("三点不能在同一条直线上，请重新输入！");
      return nullptr;
    }
    // Only the radius is set on this path; d stays 0, so the first scale below counts only the
    // margins.
    r = CircumRadius(s23, s13, s12);
  } else {
    return nullptr;
  }
  // The glass extent is the diameter plus both margins. For example, d 200 with left 5 and right 5
  // gives a = 210.
  double a = d + f.Left + f.Right, b = d + f.Bottom + f.Top;
  int scale = Cad_ScaleFactor(a, b);
  auto c = std::make_unique<TCircle>();
  WriteOrderFields(*c, f);
  c->Radius = r;
  c->Diameter = d;
  c->Scale = scale;
  Circle_Update(*c);
  // True exactly on the three-point path, because a checked RadioButton3 takes the first branch.
  if (Checked("RadioButton4") && !Checked("RadioButton3")) {
    // Through three points the diameter is known only now: the scale follows the
    // glass the order gets, so the labels show that size and not a rounded one.
    a = c->MaterialLength;
    b = c->MaterialWidth;
    c->Scale = Cad_ScaleFactor(a, b);
  }
  return c;
}

void TCircle_Cad::DrawShape(TBasicShape& shape) { Circle_DrawOnCanvas(static_cast<TCircle&>(shape)); }

}  // namespace vetrix
