/*
 * Builds pentagon outlines with a base, two vertical sides and two slopes meeting at an apex. A
 * shared routine places the five corners, moves each edge by the grinding allowance and joins the
 * moved lines of neighbouring edges into the loop. The rectangle with a gable derives its pentagon
 * from length, width, apex position and gable height. The right-angled pentagon takes its five
 * values straight from the dialog. Each ReadAndCheck shows the first failing value's message and
 * returns false.
 */
#include "shapebuild/RectangleTriangle_Cad.h"

#include "platform/Services.h"
#include "shapebuild/OffsetOutline.h"

namespace vetrix {

void Pentagon_AddOutline(TBrimlight_Shape& outline, const TPentagon& p, double g, int& counter) {
  // Counter-clockwise from the origin, so the glass lies on the left of every edge: base, right
  // side, the two slopes through the apex, then the left side.
  const TXY P[5] = {{0, 0}, {p.B, 0}, {p.B, p.Hr}, {p.A, p.H}, {0, p.Hl}};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  // The sides stay vertical even when one has no height, so their moved
  // lines are still defined.
  const TOffsetEdge edges[5] = {
      {P[0], P[1], M::Down, X::Horizontal},  // base
      {P[1], P[2], M::Right, X::Vertical},   // right side
      {P[2], P[3], M::Up},                   // right slope
      {P[3], P[4], M::Up},                   // left slope
      {P[4], P[0], M::Left, X::Vertical},    // left side
  };
  TLineEq m[5];
  for (int i = 0; i < 5; ++i) m[i] = Offset_MoveEdge(edges[i], g);
  TXY Q[5];
  // Corner i is where the moved line of the edge ending there, (i + 4) % 5, meets the one starting
  // there. For example, corner 0 joins the moved left side and the moved base, with P[i] as the
  // nearby point.
  for (int i = 0; i < 5; ++i) Q[i] = Offset_Meet(m[(i + 4) % 5], m[i], P[i]);
  Offset_AddLoop(outline, Q, counter);
}

// ------------------------------------------------------------------ rectangle with a gable

TRectangleTriangle_Cad::TRectangleTriangle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TContour_Cad("TRectangleTriangle_Cad", form, env) {}

TPentagon TRectangleTriangle_Cad::Read() const {
  const double L = Float("Edit6"), W = Float("Edit7");
  // The base is the length and both vertical sides take the width W. The apex stands at Edit8
  // along the base, Edit9 above the rectangle's top.
  return {L, W, W, Float("Edit8"), W + Float("Edit9")};
}

bool TRectangleTriangle_Cad::ReadAndCheck(TOrderFields&) {
  const double L = Float("Edit6"), W = Float("Edit7"), a = Float("Edit8"), h = Float("Edit9");
  const char* title = "三角形有效性检查";
  if (L <= 1e-4 || W <= 1e-4) {
    Message("矩形有效性检查", "矩形边长应大于0，请重新输入！");
    return false;
  }
  if (h <= 1e-4) {
    Message(title, "三角形高度应大于0，请重新输入！");
    return false;
  }
  if (a <= 1e-4) {
    Message(title, "三角形垂点位置应大于0，请重新输入！");
    return false;
  }
  // The apex position must lie strictly inside (0, L): with L = 1000, a = 1000 is refused as well.
  if (a >= L) {
    Message(title, "三角形垂点位置不应大于矩形长度，请重新输入！");
    return false;
  }
  return true;
}

void TRectangleTriangle_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  Pentagon_AddOutline(outline, Read(), GrindingAllowance(), counter);
}

// ------------------------------------------------------------------ right-angled pentagon

TAngle90_5Side_Cad::TAngle90_5Side_Cad(TShapeForm& form, TBuilderEnv& env)
    : TContour_Cad("TAngle90_5Side_Cad", form, env) {}

TPentagon TAngle90_5Side_Cad::Read() const {
  return {Float("Edit6"), Float("Edit7"), Float("Edit8"), Float("Edit9"), Float("Edit10")};
}

bool TAngle90_5Side_Cad::ReadAndCheck(TOrderFields&) {
  const TPentagon p = Read();
  const char* title = "顶点有效性检查";
  if (p.B <= 1e-4) {
    Message("底边长有效性检查", "底边长应大于0，请重新输入！");
    return false;
  }
  if (p.H <= 1e-4) {
    Message(title, "顶点高度应大于0，请重新输入！");
    return false;
  }
  if (p.A <= 1e-4) {
    Message(title, "顶点垂点位置应大于0，请重新输入！");
    return false;
  }
  if (p.A >= p.B) {
    Message(title, "顶点垂点位置不应大于底边长度，请重新输入！");
    return false;
  }
  return true;
}

void TAngle90_5Side_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  const TPentagon p = Read();
  // The same tests as ReadAndCheck, so bad values add no elements to the outline.
  if (p.B <= 1e-4 || p.H <= 1e-4 || p.A <= 1e-4 || p.A >= p.B) return;
  Pentagon_AddOutline(outline, p, GrindingAllowance(), counter);
}

}  // namespace vetrix
