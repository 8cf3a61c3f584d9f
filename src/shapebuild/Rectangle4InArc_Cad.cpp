#include "shapebuild/Rectangle4InArc_Cad.h"

#include <algorithm>
#include <cmath>

#include "platform/Limits.h"
#include "platform/Services.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {
constexpr std::array<TCornerFields, 4> kFields{{
    {"Edit8", "Edit9", "CheckBox2"},
    {"Edit11", "Edit12", "CheckBox3"},
    {"Edit15", "Edit16", "CheckBox4"},
    {"Edit18", "Edit19", "CheckBox5"},
}};
}  // namespace

TRectangle4InArc_Cad::TRectangle4InArc_Cad(TShapeForm& form, TBuilderEnv& env)
    : TRectangleCorners_Cad("TRectangle4InArc_Cad", kFields,
                            "开圆角在一边的总长不能超过矩形的长度、宽度，请重新输入！", form, env) {}

bool TRectangle4InArc_Cad::ReadAndCheck(TOrderFields& order) {
  if (!TRectangleCorners_Cad::ReadAndCheck(order)) return false;
  // An allowance as large as a corner's radius leaves that arc nothing to cut.
  TBrimlight_Shape trial;
  int counter = 0;
  bool arcFailed = false;
  Contour(trial, counter, arcFailed);
  if (arcFailed) {
    Message(kTitleShapeCheck, kMsgArcGrinding);
    return false;
  }
  // The arcs bulge into the glass, which lies within the rectangle grown by
  // the allowance: an arc that reaches beyond it (a radius near half a long
  // chord) runs out through a side, crossing it.
  const TBrimlightExtent e = BrimlightShape_ExactExtent(trial, env_.machine);
  const double reach = std::fabs(G_) + kNarrowestCutMm;
  if (e.MinX < -reach || e.MinY < -reach || e.MaxX > L_ + reach || e.MaxY > W_ + reach) {
    Message(kTitleShapeCheck, kMsgOutlineCrossing);
    return false;
  }
  return true;
}

void TRectangle4InArc_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  bool arcFailed = false;
  Contour(outline, counter, arcFailed);
}

bool TRectangle4InArc_Cad::Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) {
  if (!ReadContour()) return false;
  const double L = L_, W = W_, g = G_;
  // A corner is cut only when its arc can span its two points as typed. Where
  // the corner was evened out to use a side up, its chord may have grown by a
  // hair past the radius: the arc then takes the radius that spans it.
  auto cut = [](TCornerSize& k, TCornerSize typed, double& r) {
    if (std::hypot(typed.W, typed.H) / 2 > r) k = {};
    r = std::max(r, std::hypot(k.W, k.H) / 2);
    return k.W > 0;
  };
  TCornerSize TL = TL_, TR = TR_, BL = BL_, BR = BR_;
  double radius[4] = {Radius("Edit20", "右下角角径"), Radius("Edit14", "右上角角径"),
                      Radius("Edit10", "左上角角径"), Radius("Edit17", "左下角角径")};
  const bool on[4] = {cut(BR, TypedBR_, radius[0]), cut(TR, TypedTR_, radius[1]),
                      cut(TL, TypedTL_, radius[2]), cut(BL, TypedBL_, radius[3])};
  const TXY P[8] = {{BL.W, 0},     {L - BR.W, 0}, {L, BR.H},     {L, W - TR.H},
                    {L - TR.W, W}, {TL.W, W},     {0, W - TL.H}, {0, BL.H}};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TLineEq m[4] = {
      Offset_MoveEdge({P[0], P[1], M::Down, X::Horizontal}, g),  // bottom
      Offset_MoveEdge({P[2], P[3], M::Right, X::Vertical}, g),   // right
      Offset_MoveEdge({P[4], P[5], M::Up, X::Horizontal}, g),    // top
      Offset_MoveEdge({P[6], P[7], M::Left, X::Vertical}, g),    // left
  };
  // The corners BR, TR, TL, BL: the point where the walk enters the corner and
  // the edge it lies on, the point where it leaves and its edge, which crossing
  // of each moved edge lies nearer that edge's middle, and the side of the
  // rectangle's corner.
  struct Corner {
    int in, inEdge;
    TCrossPick inPick;
    int out, outEdge;
    TCrossPick outPick;
    TXY side;
  };
  using C = TCrossPick;
  const Corner corners[4] = {
      {1, 0, C::First, 2, 1, C::Second, {1, -1}},   // bottom right
      {3, 1, C::First, 4, 2, C::First, {1, 1}},     // top right
      {5, 2, C::Second, 6, 3, C::First, {-1, 1}},   // top left
      {7, 3, C::Second, 0, 0, C::Second, {-1, -1}}, // bottom left
  };
  TXY Q[8];
  for (int i = 0; i < 8; ++i) Q[i] = P[i];
  TCircle_Arc_Record arcs[4];
  for (int k = 0; k < 4; ++k) {
    const Corner& c = corners[k];
    if (!on[k]) {
      Q[c.in] = Q[c.out] = Offset_Meet(m[c.inEdge], m[c.outEdge], P[c.in]);
      continue;
    }
    // Counter-clockwise about the centre from the point where the walk leaves
    // the corner to the point where it enters: the arc bulges into the glass.
    const TOffsetArc arc{Arc_CentreOnSide(P[c.in], P[c.out], radius[k], c.side), radius[k],
                         false, P[c.out], P[c.in]};
    const TMovedArc moved = Offset_MoveArc(arc, {m[c.outEdge], c.outPick, P[c.out]},
                                           {m[c.inEdge], c.inPick, P[c.in]}, g);
    if (moved.Record.Radius <= kGeoTolerance) {
      arcFailed = true;
      return false;
    }
    Q[c.out] = moved.Start;
    Q[c.in] = moved.End;
    arcs[k] = moved.Record;
    Arc_SetAngles(arcs[k], arc.Centre, Q[c.out], Q[c.in]);
  }
  const TXY lines[4][2] = {{Q[0], Q[1]}, {Q[2], Q[3]}, {Q[4], Q[5]}, {Q[6], Q[7]}};
  for (const auto& l : lines)
    if (!Offset_SamePoint(l[0], l[1])) Outline_AddLine(outline, l[0], l[1], counter);
  for (int k = 0; k < 4; ++k)
    if (on[k]) Offset_AddArc(outline, arcs[k], counter);
  return true;
}

}  // namespace vetrix
