#include "shapebuild/Triangle90Arc_Cad.h"

#include <cmath>

#include "platform/Services.h"
#include "shapebuild/OutlineArc.h"

namespace vetrix {

TTriangle90Arc_Cad::TTriangle90Arc_Cad(TShapeForm& form, TBuilderEnv& env)
    : TArcContour_Cad("TTriangle90Arc_Cad", form, env) {}

std::vector<TValueCheck> TTriangle90Arc_Cad::ValueChecks() {
  const double L = Float("Edit6"), W = Float("Edit7"), r = Radius("Edit8", "圆弧半径");
  return {
      {L <= 1e-4, "三角长应大于0,请重新输入！"},
      {W <= 1e-4, "三角宽应大于0,请重新输入！"},
      {std::hypot(L, W) / 2 > r, "圆弧直径应大于两弧点间距离,请重新输入！"},
  };
}

bool TTriangle90Arc_Cad::Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) {
  const double g = Grinding(), L = Float("Edit6"), W = Float("Edit7"),
               r = Radius("Edit8", "圆弧半径");
  if (L <= 1e-4 || W <= 1e-4 || std::hypot(L, W) / 2 > r) return false;
  const bool right = Checked("RadioButton4");
  using M = TEdgeMove;
  using X = TEdgeAxis;
  // The arc runs from P2 (where the walk enters it) to P0; P1 is the right angle.
  TXY P[3];
  TLineEq first, second;  // the moved legs P0-P1 and P1-P2
  if (right) {
    P[0] = {0, W}, P[1] = {0, 0}, P[2] = {L, 0};
    first = Offset_MoveEdge({P[0], P[1], M::Left, X::Vertical}, g);
    second = Offset_MoveEdge({P[1], P[2], M::Down, X::Horizontal}, g);
  } else {
    P[0] = {0, 0}, P[1] = {L, 0}, P[2] = {L, W};
    first = Offset_MoveEdge({P[0], P[1], M::Down, X::Horizontal}, g);
    second = Offset_MoveEdge({P[1], P[2], M::Right, X::Vertical}, g);
  }
  TXY Q[3];
  Q[1] = Offset_Meet(first, second, P[1]);
  // Beyond the slanted side lies the rectangle's corner the triangle leaves out.
  const TCornerArc arc{P[2], P[0], right ? TXY{L, W} : TXY{0, W}, r, Checked("RadioButton1")};
  TCircle_Arc_Record record;
  if (!Arc_GrowCorner(arc, second, first, g, Q[2], Q[0], record)) {
    arcFailed = true;
    return false;
  }
  for (int i = 0; i < 2; ++i)
    if (!Offset_SamePoint(Q[i], Q[i + 1])) Outline_AddLine(outline, Q[i], Q[i + 1], counter);
  Offset_AddArc(outline, record, counter);
  return true;
}

}  // namespace vetrix
