#include "shapebuild/Rectangle2AngleArc_Cad.h"

#include <cmath>

#include "platform/Services.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {
struct TParams {
  double L, W, w, h, r;
  bool outward;
  double g;
};
}  // namespace

TRectangle2AngleArc_Cad::TRectangle2AngleArc_Cad(TShapeForm& form, TBuilderEnv& env)
    : TArcContour_Cad("TRectangle2AngleArc_Cad", form, env) {}

std::vector<TValueCheck> TRectangle2AngleArc_Cad::ValueChecks() {
  const double L = Float("Edit6"), W = Float("Edit7"), w = Float("Edit8"), h = Float("Edit9"),
               r = Radius("Edit10", "圆弧半径");
  return {
      {L <= 1e-4, "矩形长应大于0,请重新输入！"},
      {W <= 1e-4, "矩形宽应大于0,请重新输入！"},
      {w <= 1e-4, "圆角宽应大于0,请重新输入！"},
      {h <= 1e-4, "圆角高应大于0,请重新输入！"},
      {std::hypot(w, h) / 2 > r, "圆弧直径应大于两弧点间距离,请重新输入！"},
      {2 * w > L, "圆角宽不大于矩形长,请重新输入！"},
      {h > W, "圆角高不大于矩形宽,请重新输入！"},
  };
}

bool TRectangle2AngleArc_Cad::Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) {
  const TParams p{Float("Edit6"), Float("Edit7"), Float("Edit8"),   Float("Edit9"),
                  Radius("Edit10", "圆弧半径"), Checked("RadioButton1"), Grinding()};
  const double L = p.L, W = p.W, w = p.w, h = p.h, g = p.g;
  if (L <= 1e-4 || W <= 1e-4 || 2 * w > L || h > W || w <= 1e-4 || h <= 1e-4 ||
      std::hypot(w, h) / 2 > p.r)
    return false;
  const TXY P[6] = {{0, W - h}, {0, 0}, {L, 0}, {L, W - h}, {L - w, W}, {w, W}};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TLineEq left = Offset_MoveEdge({P[0], P[1], M::Left, X::Vertical}, g);
  const TLineEq bottom = Offset_MoveEdge({P[1], P[2], M::Down, X::Horizontal}, g);
  const TLineEq right = Offset_MoveEdge({P[2], P[3], M::Right, X::Vertical}, g);
  const TLineEq top = Offset_MoveEdge({P[4], P[5], M::Up, X::Horizontal}, g);
  TXY Q[6];
  for (int i = 0; i < 6; ++i) Q[i] = P[i];
  Q[1] = Offset_Meet(left, bottom, P[1]);
  Q[2] = Offset_Meet(bottom, right, P[2]);

  // Each arc end moves to the crossing of its moved edge and the new circle
  // that lies nearer to it. (Which crossing that is depends on where the
  // centre lies: an outward arc may rise above the top edge or beyond the
  // side before it comes back to its end.)
  const bool out = p.outward;
  struct Corner {
    int in;  // the point where the walk enters the corner, on `inEdge`
    const TLineEq* inEdge;
    int exit;  // the point where it leaves, on `exitEdge`
    const TLineEq* exitEdge;
    TXY beyond;  // towards the rectangle's corner
  };
  Corner corners[2] = {
      {3, &right, 4, &top, {1, 1}},
      {5, &top, 0, &left, {-1, 1}},
  };
  // Counter-clockwise about the centre: an outward arc from the point where
  // the walk enters the corner to where it leaves, an inward arc the other way.
  TCircle_Arc_Record arcs[2];
  TXY centres[2];
  int from[2], to[2];
  auto grow = [&](int k) {
    const Corner& c = corners[k];
    const TXY side = out ? TXY{-c.beyond.X, -c.beyond.Y} : c.beyond;
    centres[k] = Arc_CentreOnSide(P[c.in], P[c.exit], p.r, side);
    from[k] = out ? c.in : c.exit;
    to[k] = out ? c.exit : c.in;
    const TLineEq& fromEdge = out ? *c.inEdge : *c.exitEdge;
    const TLineEq& toEdge = out ? *c.exitEdge : *c.inEdge;
    const TMovedArc moved =
        Offset_MoveArc({centres[k], p.r, out, P[from[k]], P[to[k]]},
                       {fromEdge, TCrossPick::Nearest, P[from[k]]},
                       {toEdge, TCrossPick::Nearest, P[to[k]]}, g);
    if (moved.Record.Radius <= kGeoTolerance) return false;
    Q[from[k]] = moved.Start;
    Q[to[k]] = moved.End;
    arcs[k] = moved.Record;
    return true;
  };
  // An arc that ends within an inward allowance of a bottom corner uses the
  // side below it up: it then ends on the moved bottom edge.
  bool grown = grow(0) && grow(1);
  if (grown && Outline_RunsBack(Q[2], Q[3], {0, 1})) {
    corners[0].inEdge = &bottom;
    grown = grow(0);
    Q[2] = Q[3];
  }
  if (grown && Outline_RunsBack(Q[0], Q[1], {0, -1})) {
    corners[1].exitEdge = &bottom;
    grown = grow(1);
    Q[1] = Q[0];
  }
  if (!grown || Outline_RunsBack(Q[1], Q[2], {1, 0})) {
    arcFailed = true;
    return false;
  }
  // Arcs that meet on the top edge (no straight top between them) and rise
  // above it there: their moved ends pass each other on the moved top edge,
  // and the outline turns where the two grown circles cross instead.
  if (Q[4].X < Q[5].X) {
    TXY meet;
    if (Arc_CirclesCrossing(centres[0], arcs[0].Radius, centres[1], arcs[1].Radius,
                            {(P[4].X + P[5].X) / 2, W + g}, meet))
      Q[4] = Q[5] = meet;
  }
  for (int k = 0; k < 2; ++k) Arc_SetAngles(arcs[k], centres[k], Q[from[k]], Q[to[k]], !out);
  const TXY lines[4][2] = {{Q[0], Q[1]}, {Q[1], Q[2]}, {Q[2], Q[3]}, {Q[4], Q[5]}};
  for (const auto& l : lines)
    if (!Offset_SamePoint(l[0], l[1])) Outline_AddLine(outline, l[0], l[1], counter);
  for (const TCircle_Arc_Record& a : arcs) Offset_AddArc(outline, a, counter);
  return true;
}

}  // namespace vetrix
