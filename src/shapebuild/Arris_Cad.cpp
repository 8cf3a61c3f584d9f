#include "shapebuild/Arris_Cad.h"

#include <cmath>

#include "platform/Services.h"
#include "shapebuild/OffsetOutline.h"
#include "shapes/Geometry.h"

namespace vetrix {

TArris_Cad::TArris_Cad(TShapeForm& form, TBuilderEnv& env)
    : TContour_Cad("TArris_Cad", form, env) {}

bool TArris_Cad::ReadAndCheck(TOrderFields& /*order*/) {
  const double d1 = Float("Edit6"), d2 = Float("Edit7");
  if (d1 <= 1e-4 || d2 <= 1e-4) {
    Message("棱形有效性检查", "对角线应大于0，请重新输入！");
    return false;
  }
  return true;
}

void TArris_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  const double d1 = Float("Edit6"), d2 = Float("Edit7"), g = GrindingAllowance();
  // Left, top, right, bottom.
  TXY P[4] = {{-d1 / 2, 0}, {0, d2 / 2}, {d1 / 2, 0}, {0, -d2 / 2}};
  // The shape is symmetric, so moving the corners along the diagonals moves
  // every side out by g measured perpendicular to it.
  const double theta = DegToRad(LineAngleDeg(P[0].X, P[0].Y, P[1].X, P[1].Y));
  const double sx = g / std::sin(theta), sy = g / std::cos(theta);
  P[0].X -= sx;
  P[1].Y += sy;
  P[2].X += sx;
  P[3].Y -= sy;
  Offset_AddLoop(outline, P, counter);
}

}  // namespace vetrix
