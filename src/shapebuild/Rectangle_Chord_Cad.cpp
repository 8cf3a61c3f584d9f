#include "shapebuild/Rectangle_Chord_Cad.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/NumberText.h"
#include "platform/Services.h"
#include "shapebuild/OutlineArc.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {
// With "半圆" (RadioButton3) half the chord is written into the radius field
// (Edit8) before it is read, so that the dialog shows the radius used.
void ShowHalfCircle(TShapeForm& form, double chord) {
  if (form.Checked("RadioButton3")) form.SetText("Edit8", FloatToText(chord / 2));
}
constexpr std::string_view kRadiusName = "圆弧半径";
}  // namespace

// ------------------------------------------------------------------ arched top

TRectangle_Chord_Cad::TRectangle_Chord_Cad(TShapeForm& form, TBuilderEnv& env)
    : TArcContour_Cad("TRectangle_Chord_Cad", form, env) {}

std::vector<TValueCheck> TRectangle_Chord_Cad::ValueChecks() {
  const double L = Float("Edit6"), W = Float("Edit7");
  ShowHalfCircle(form_, L);
  const double R = Radius("Edit8", kRadiusName);
  const double depth = R - std::sqrt(std::max(0.0, R * R - L * L / 4));
  return {
      {L <= 1e-4, "矩形长应大于0,请重新输入！"},
      {W <= 1e-4, "矩形宽应大于0,请重新输入！"},
      {2 * R < L, "圆弧直径矩形长度,请重新输入！"},
      // A hollow top must leave glass under it.
      {Checked("RadioButton1") && depth >= W, "圆弧深度应小于矩形宽度,请重新输入！"},
  };
}

bool TRectangle_Chord_Cad::Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) {
  const double g = Grinding(), L = Float("Edit6"), W = Float("Edit7");
  ShowHalfCircle(form_, L);
  const double R = Radius("Edit8", kRadiusName);
  const bool up = Checked("RadioButton1");
  if (L <= 1e-4 || W <= 1e-4 || 2 * R < L) return false;
  const TXY P[4] = {{0, W}, {0, 0}, {L, 0}, {L, W}};
  const double s = std::sqrt(std::max(0.0, R * R - L * L / 4));
  const TXY centre{L / 2, up ? W + s : W - s};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TLineEq left = Offset_MoveEdge({P[0], P[1], M::Left, X::Vertical}, g);
  const TLineEq bottom = Offset_MoveEdge({P[1], P[2], M::Down, X::Horizontal}, g);
  const TLineEq right = Offset_MoveEdge({P[2], P[3], M::Right, X::Vertical}, g);
  TXY Q[4];
  Q[1] = Offset_Meet(left, bottom, P[1]);
  Q[2] = Offset_Meet(bottom, right, P[2]);
  // A hollow top runs under its centre from the left corner to the right one;
  // an arched top over its centre from the right corner to the left one.
  const TArcEnd atLeft{left, TCrossPick::Nearest, P[0]}, atRight{right, TCrossPick::Nearest, P[3]};
  const TMovedArc moved = up ? Offset_MoveArc({centre, R, false, P[0], P[3]}, atLeft, atRight, g)
                             : Offset_MoveArc({centre, R, true, P[3], P[0]}, atRight, atLeft, g);
  if (moved.Record.Radius <= kGeoTolerance) {
    arcFailed = true;
    return false;
  }
  Q[0] = up ? moved.Start : moved.End;
  Q[3] = up ? moved.End : moved.Start;
  TCircle_Arc_Record arc = moved.Record;
  Arc_SetAngles(arc, centre, moved.Start, moved.End);
  for (int i = 0; i < 3; ++i)
    if (!Offset_SamePoint(Q[i], Q[i + 1])) Outline_AddLine(outline, Q[i], Q[i + 1], counter);
  Offset_AddArc(outline, arc, counter);
  return true;
}

// ------------------------------------------------------------------ round ends

TRectangle_TwoArc_Cad::TRectangle_TwoArc_Cad(TShapeForm& form, TBuilderEnv& env)
    : TArcContour_Cad("TRectangle_TwoArc_Cad", form, env) {}

std::vector<TValueCheck> TRectangle_TwoArc_Cad::ValueChecks() {
  const double L = Float("Edit6"), H = Float("Edit7");
  ShowHalfCircle(form_, H);
  const double R = Radius("Edit8", kRadiusName);
  const double depth = R - std::sqrt(std::max(0.0, R * R - H * H / 4));
  return {
      {L <= 1e-4, "矩形长应大于0,请重新输入！"},
      {H <= 1e-4, "矩形宽应大于0,请重新输入！"},
      // The end arcs span the height: a smaller diameter cannot close them.
      {2 * R < H, "圆弧直径不应小于矩形高度,请重新输入！"},
      // Hollow ends must not meet inside the glass.
      {!Checked("RadioButton1") && 2 * depth >= L, "两端圆弧深度之和应小于矩形长度,请重新输入！"},
  };
}

bool TRectangle_TwoArc_Cad::Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) {
  const double g = Grinding(), L = Float("Edit6"), H = Float("Edit7");
  ShowHalfCircle(form_, H);
  const double R = Radius("Edit8", kRadiusName);
  const bool out = Checked("RadioButton1");
  if (L <= 1e-4 || H <= 1e-4 || 2 * R < H) return false;
  const double s = std::sqrt(std::max(0.0, R * R - H * H / 4));
  const TXY BL{0, 0}, BR{L, 0}, TR{L, H}, TL{0, H};
  const TXY leftCentre{out ? s : -s, H / 2}, rightCentre{out ? L - s : L + s, H / 2};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TLineEq bottom = Offset_MoveEdge({BL, BR, M::Down, X::Horizontal}, g);
  const TLineEq top = Offset_MoveEdge({TR, TL, M::Up, X::Horizontal}, g);
  auto end = [](const TLineEq& edge, TXY near, TCrossPick pick = TCrossPick::Nearest) {
    return TArcEnd{edge, pick, near};
  };
  // A hollow end meets the moved edges on the glass side of its circle: the
  // left one at the larger X, the right one at the smaller. Hollow half
  // circles leave the edges along them (tips of 0 degrees), and there the two
  // points lie equally far from the corner.
  const TCrossPick leftPick = TCrossPick::Second, rightPick = TCrossPick::First;
  // Counter-clockwise about their centres: bulging ends run round the outside
  // (the left one from its top to its bottom), hollow ends the other way.
  const TMovedArc leftArc =
      out ? Offset_MoveArc({leftCentre, R, true, TL, BL}, end(top, TL), end(bottom, BL), g)
          : Offset_MoveArc({leftCentre, R, false, BL, TL}, end(bottom, BL, leftPick),
                           end(top, TL, leftPick), g);
  const TMovedArc rightArc =
      out ? Offset_MoveArc({rightCentre, R, true, BR, TR}, end(bottom, BR), end(top, TR), g)
          : Offset_MoveArc({rightCentre, R, false, TR, BR}, end(top, TR, rightPick),
                           end(bottom, BR, rightPick), g);
  if (leftArc.Record.Radius <= kGeoTolerance || rightArc.Record.Radius <= kGeoTolerance) {
    arcFailed = true;
    return false;
  }
  const TXY qTL = out ? leftArc.Start : leftArc.End, qBL = out ? leftArc.End : leftArc.Start;
  const TXY qBR = out ? rightArc.Start : rightArc.End, qTR = out ? rightArc.End : rightArc.Start;
  // An inset that moves the ends past each other has eaten the straight edges:
  // the arcs no longer end on them.
  if (qBL.X > qBR.X + kGeoTolerance || qTL.X > qTR.X + kGeoTolerance) {
    arcFailed = true;
    return false;
  }
  TCircle_Arc_Record left = leftArc.Record, right = rightArc.Record;
  Arc_SetAngles(left, leftCentre, leftArc.Start, leftArc.End);
  Arc_SetAngles(right, rightCentre, rightArc.Start, rightArc.End);
  if (!Offset_SamePoint(qBL, qBR)) Outline_AddLine(outline, qBL, qBR, counter);
  if (!Offset_SamePoint(qTR, qTL)) Outline_AddLine(outline, qTR, qTL, counter);
  Offset_AddArc(outline, left, counter);
  Offset_AddArc(outline, right, counter);
  return true;
}

}  // namespace vetrix
