/*
 * Builds a TEllipse from its two axes and a rotation. The preview scale is taken from the rotated
 * ellipse's bounding box plus the order margins, before Ellipse_Update fills the rest.
 */
#include "shapebuild/Ellipse_Cad.h"

#include "shapes/EllipseGeometry.h"
#include "shapes/ShapePreview.h"
#include "shapes/RoundShapes.h"

namespace vetrix {

namespace {
// Applies RequirePositiveGlass as the only rule beyond the defaults.
TDesignRules EllipseRules() {
  TDesignRules r;
  r.RequirePositiveGlass = true;
  return r;
}
}  // namespace

TEllipse_Cad::TEllipse_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TEllipse_Cad", TShapeListKind::Ellipses, form, env, EllipseRules()) {}

std::unique_ptr<TBasicShape> TEllipse_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  const double a = Float("Edit6"), b = Float("Edit7"), angle = Float("Edit8");
  if (!(a > 0 && b > 0)) {
    Message("横径或竖径不能为0，请重新输入！");
    return nullptr;
  }
  double ex = 0, ey = 0;
  // ex and ey receive the width and height of the box around the turned ellipse, so the scale
  // covers the rotated shape.
  Ellipse_RotatedExtent(ex, ey, a, b, angle);
  double sx = ex + f.Left + f.Right, sy = ey + f.Bottom + f.Top;
  const int scale = Cad_ScaleFactor(sx, sy);
  auto e = std::make_unique<TEllipse>();
  WriteOrderFields(*e, f);
  e->XAxis = a;
  e->YAxis = b;
  e->Rotation = angle;
  e->Scale = scale;
  // The two lay directions are read from RadioButton1 and RadioButton2.
  e->Horizontal = Checked("RadioButton1");
  e->Vertical = Checked("RadioButton2");
  Ellipse_Update(*e);
  return e;
}

void TEllipse_Cad::DrawShape(TBasicShape& shape) {
  Ellipse_DrawOnCanvas(static_cast<TEllipse&>(shape));
}

}  // namespace vetrix
