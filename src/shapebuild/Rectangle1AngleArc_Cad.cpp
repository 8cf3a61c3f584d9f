#include "shapebuild/Rectangle1AngleArc_Cad.h"

#include <algorithm>
#include <cmath>

#include "platform/Services.h"
#include "shapebuild/OutlineArc.h"

namespace vetrix {

TRectangle1AngleArc_Cad::TRectangle1AngleArc_Cad(TShapeForm& form, TBuilderEnv& env)
    : TArcContour_Cad("TRectangle1AngleArc_Cad", form, env) {}

std::vector<TValueCheck> TRectangle1AngleArc_Cad::ValueChecks() {
  const double L = Float("Edit6"), W = Float("Edit7"), w = Float("Edit8"), h = Float("Edit9"),
               r = Radius("Edit10", "圆弧半径");
  return {
      {L <= 1e-4, "矩形长应大于0,请重新输入！"},
      {W <= 1e-4, "矩形宽应大于0,请重新输入！"},
      {w <= 1e-4, "圆角宽应大于0,请重新输入！"},
      {h <= 1e-4, "圆角高应大于0,请重新输入！"},
      {std::hypot(w, h) / 2 > r, "圆弧直径应大于两弧点间距离,请重新输入！"},
      {w >= L, "圆角宽不大于矩形长,请重新输入！"},
      {h >= W, "圆角高不大于矩形宽,请重新输入！"},
  };
}

bool TRectangle1AngleArc_Cad::Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) {
  const double g = Grinding(), L = Float("Edit6"), W = Float("Edit7"), w = Float("Edit8"),
               h = Float("Edit9"), r = Radius("Edit10", "圆弧半径");
  if (L <= 1e-4 || W <= 1e-4 || std::hypot(w, h) / 2 > r || w <= 1e-4 || h <= 1e-4 || w >= L ||
      h >= W)
    return false;
  const bool right = Checked("RadioButton4");
  using M = TEdgeMove;
  using X = TEdgeAxis;
  // Counter-clockwise from the arc's end on the edge the walk leaves it by;
  // P4 is its other end. The edges are the four sides between them.
  TXY P[5];
  TOffsetEdge edges[4];
  if (right) {
    const TXY p[5] = {{L - w, W}, {0, W}, {0, 0}, {L, 0}, {L, W - h}};
    const TOffsetEdge e[4] = {{p[0], p[1], M::Up, X::Horizontal},
                              {p[1], p[2], M::Left, X::Vertical},
                              {p[2], p[3], M::Down, X::Horizontal},
                              {p[3], p[4], M::Right, X::Vertical}};
    std::copy(p, p + 5, P);
    std::copy(e, e + 4, edges);
  } else {
    const TXY p[5] = {{0, W - h}, {0, 0}, {L, 0}, {L, W}, {w, W}};
    const TOffsetEdge e[4] = {{p[0], p[1], M::Left, X::Vertical},
                              {p[1], p[2], M::Down, X::Horizontal},
                              {p[2], p[3], M::Right, X::Vertical},
                              {p[3], p[4], M::Up, X::Horizontal}};
    std::copy(p, p + 5, P);
    std::copy(e, e + 4, edges);
  }
  TLineEq m[4];
  for (int i = 0; i < 4; ++i) m[i] = Offset_MoveEdge(edges[i], g);
  TXY Q[5];
  for (int i = 1; i < 4; ++i) Q[i] = Offset_Meet(m[i - 1], m[i], P[i]);
  const TCornerArc arc{P[4], P[0], right ? TXY{L, W} : TXY{0, W}, r, Checked("RadioButton1")};
  // The way each edge runs in the walk round the glass.
  TXY way[4];
  for (int i = 0; i < 4; ++i) {
    switch (edges[i].Move) {
      case M::Down: way[i] = {1, 0}; break;
      case M::Up: way[i] = {-1, 0}; break;
      case M::Left: way[i] = {0, -1}; break;
      case M::Right: way[i] = {0, 1}; break;
    }
  }
  // The arc ends on the edges next to it; an inward allowance can use such an
  // edge up (the arc ends within the grinding of the corner beyond it), and the
  // arc then ends on the edge after that corner.
  int in = 3, out = 0;
  TCircle_Arc_Record record;
  for (;;) {
    if (!Arc_GrowCorner(arc, m[in], m[out], g, Q[4], Q[0], record)) {
      arcFailed = true;
      return false;
    }
    for (int i = in + 1; i < 4; ++i) Q[i] = Q[4];
    for (int i = 1; i < out + 1; ++i) Q[i] = Q[0];
    if (in > out + 1 && Outline_RunsBack(Q[in], Q[4], way[in])) {
      --in;
    } else if (out + 1 < in && Outline_RunsBack(Q[0], Q[out + 1], way[out])) {
      ++out;
    } else {
      break;
    }
  }
  for (int i = 0; i < 4; ++i)
    if (Outline_RunsBack(Q[i], Q[i + 1], way[i])) {
      arcFailed = true;
      return false;
    }
  for (int i = 0; i < 4; ++i)
    if (!Offset_SamePoint(Q[i], Q[i + 1])) Outline_AddLine(outline, Q[i], Q[i + 1], counter);
  Offset_AddArc(outline, record, counter);
  return true;
}

}  // namespace vetrix
