#include "shapebuild/Rectangle_Mid_Arc_Cad.h"

#include <cmath>

#include "platform/Services.h"
#include "shapes/Geometry.h"

namespace vetrix {

TRectangle_Mid_Arc_Cad::TRectangle_Mid_Arc_Cad(TShapeForm& form, TBuilderEnv& env)
    : TArcContour_Cad("TRectangle_Mid_Arc_Cad", form, env) {}

std::vector<TValueCheck> TRectangle_Mid_Arc_Cad::ValueChecks() {
  const double L = Float("Edit6"), W = Float("Edit7"), xl = Float("Edit8"), xr = Float("Edit9"),
               R = Radius("Edit10", "圆弧半径");
  const bool up = Checked("RadioButton1");
  const double c = (xr - xl) / 2;
  const double depth = R - std::sqrt(std::max(0.0, R * R - c * c));
  return {
      {L <= 1e-4, "矩形长应大于0,请重新输入！"},
      {W <= 1e-4, "矩形宽应大于0,请重新输入！"},
      {xl <= 1e-4, "左弧端点位置应大于0,请重新输入！"},
      {xr <= 1e-4, "右弧端点位置应大于0,请重新输入！"},
      {2 * R < xr - xl, "圆弧直径不应小于弧端点距离,请重新输入！"},
      {xr <= xl, "弧右点的位置应大于弧左点的位置,请重新输入！"},
      // The arc has to lie on the top edge, and a hollow must leave glass under it.
      {xr > L, "右弧端点位置不应大于矩形长度,请重新输入！"},
      {up && depth >= W, "圆弧深度应小于矩形宽度,请重新输入！"},
  };
}

namespace {
// The way each straight edge runs in the walk round the glass: top left part,
// left, bottom, right, top right part.
constexpr TXY kWays[5] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
}  // namespace

bool TRectangle_Mid_Arc_Cad::Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) {
  const double g = Grinding(), L = Float("Edit6"), W = Float("Edit7"), xl = Float("Edit8"),
               xr = Float("Edit9"), R = Radius("Edit10", "圆弧半径");
  const bool up = Checked("RadioButton1");
  if (L <= 1e-4 || W <= 1e-4 || xl < 0 || xr > L || xr <= xl || 2 * R < xr - xl) return false;
  const TXY P[6] = {{xl, W}, {0, W}, {0, 0}, {L, 0}, {L, W}, {xr, W}};
  const double c = (xr - xl) / 2, s = std::sqrt(std::max(0.0, R * R - c * c));
  const TXY centre{(xl + xr) / 2, up ? W + s : W - s};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TLineEq topLeft = Offset_MoveEdge({P[0], P[1], M::Up, X::Horizontal}, g);
  const TLineEq left = Offset_MoveEdge({P[1], P[2], M::Left, X::Vertical}, g);
  const TLineEq bottom = Offset_MoveEdge({P[2], P[3], M::Down, X::Horizontal}, g);
  const TLineEq right = Offset_MoveEdge({P[3], P[4], M::Right, X::Vertical}, g);
  const TLineEq topRight = Offset_MoveEdge({P[4], P[5], M::Up, X::Horizontal}, g);
  TXY Q[6];
  Q[1] = Offset_Meet(topLeft, left, P[1]);
  Q[2] = Offset_Meet(left, bottom, P[2]);
  Q[3] = Offset_Meet(bottom, right, P[3]);
  Q[4] = Offset_Meet(right, topRight, P[4]);
  // A bulge that ends at the right corner leaves the top edge's right part
  // without length: the arc then meets the moved right edge itself.
  const bool bulgeAtCorner = !up && Offset_SamePoint(P[4], P[5]);
  TArcEnd leftEnd{topLeft, TCrossPick::First, P[0]};
  TArcEnd rightEnd{bulgeAtCorner ? right : topRight, TCrossPick::Second, P[5]};
  // A hollow (the glass outside its circle) runs under its centre from its
  // left end to its right end, also when the moved edge passes above the
  // centre and the arc spans more than half the circle; a bulge runs over its
  // centre from the right end to the left end.
  auto move = [&] {
    return up ? Offset_MoveArc({centre, R, false, P[0], P[5]}, leftEnd, rightEnd, g)
              : Offset_MoveArc({centre, R, true, P[5], P[0]}, rightEnd, leftEnd, g);
  };
  TMovedArc moved = move();
  // An arc that ends within the allowance of a top corner uses the top edge
  // there up: it then ends on the moved side below that corner.
  const TXY qLeft = up ? moved.Start : moved.End, qRight = up ? moved.End : moved.Start;
  const bool leftUsedUp = Outline_RunsBack(qLeft, Q[1], {-1, 0});
  const bool rightUsedUp = !bulgeAtCorner && Outline_RunsBack(Q[4], qRight, {-1, 0});
  if (leftUsedUp) leftEnd = {left, TCrossPick::Nearest, P[0]};
  if (rightUsedUp) rightEnd = {right, TCrossPick::Nearest, P[5]};
  if (leftUsedUp || rightUsedUp) moved = move();
  if (moved.Record.Radius <= kGeoTolerance) {
    arcFailed = true;
    return false;
  }
  Q[0] = up ? moved.Start : moved.End;
  Q[5] = up ? moved.End : moved.Start;
  if (bulgeAtCorner || rightUsedUp) Q[4] = Q[5];
  if (leftUsedUp) Q[1] = Q[0];
  for (int i = 0; i < 5; ++i)
    if (Outline_RunsBack(Q[i], Q[i + 1], kWays[i])) {
      arcFailed = true;
      return false;
    }
  TCircle_Arc_Record arc = moved.Record;
  Arc_SetAngles(arc, centre, moved.Start, moved.End);
  for (int i = 0; i < 5; ++i)
    if (!Offset_SamePoint(Q[i], Q[i + 1])) Outline_AddLine(outline, Q[i], Q[i + 1], counter);
  Offset_AddArc(outline, arc, counter);
  return true;
}

}  // namespace vetrix
