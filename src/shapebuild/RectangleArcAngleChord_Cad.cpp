#include "shapebuild/RectangleArcAngleChord_Cad.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"
#include "platform/Services.h"
#include "shapebuild/OutlineArc.h"
#include "shapes/Geometry.h"

namespace vetrix {

TRectangleArcAngleChord_Cad::TRectangleArcAngleChord_Cad(TShapeForm& form, TBuilderEnv& env)
    : TArcContour_Cad("TRectangleArcAngleChord_Cad", form, env) {}

namespace {
// With "半圆" half the length is written into the top arc's radius field
// (Edit8) before it is read, so that the dialog shows the radius used.
void ShowHalfCircle(TShapeForm& form, double L) {
  if (form.Checked("RadioButton3")) form.SetText("Edit8", FloatToText(L / 2));
}
}  // namespace

std::vector<TValueCheck> TRectangleArcAngleChord_Cad::ValueChecks() {
  const double L = Float("Edit6"), W = Float("Edit7");
  ShowHalfCircle(form_, L);
  const double R = Radius("Edit8", "圆弧半径"), rc = Radius("Edit9", "圆角半径");
  const double depth = R - std::sqrt(std::max(0.0, R * R - L * L / 4));
  return {
      {L <= 1e-4, "矩形长应大于0,请重新输入！"},
      {W <= 1e-4, "矩形宽应大于0,请重新输入！"},
      {2 * R < L, "圆弦直径不小于矩形长度,请重新输入！"},
      {rc <= 1e-4, "圆角半径应大于0,请重新输入！"},
      {2 * rc > L, "两圆角半径应小于矩形长度,请重新输入！"},
      {W < rc, "圆角半径应小于矩形宽度,请重新输入！"},
      // A top that dips into the glass must leave glass under it.
      {!Checked("RadioButton1") && depth >= W, "圆弧深度应小于矩形宽度,请重新输入！"},
  };
}

bool TRectangleArcAngleChord_Cad::Contour(TBrimlight_Shape& outline, int& counter,
                                          bool& arcFailed) {
  const double g = Grinding(), L = Float("Edit6"), W = Float("Edit7");
  ShowHalfCircle(form_, L);
  const double R = Radius("Edit8", "圆弧半径"), rc = Radius("Edit9", "圆角半径");
  const bool up = Checked("RadioButton1");
  if (L <= 1e-4 || W <= 1e-4 || 2 * R < L || rc <= 1e-4 || 2 * rc > L || W < rc) return false;
  const TXY topLeft{0, W}, topRight{L, W};
  const double J = std::sqrt(std::max(0.0, R * R - L * L / 4));
  const TXY centre{L / 2, up ? W - J : W + J};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TLineEq left = Offset_MoveEdge({topLeft, {0, rc}, M::Left, X::Vertical}, g);
  const TLineEq right = Offset_MoveEdge({{L, rc}, topRight, M::Right, X::Vertical}, g);
  // An arched top runs over its centre from the right corner to the left one,
  // a dipping top under its centre from the left corner to the right one. A
  // dipping top meets the moved sides below its centre, where the glass is: a
  // dipping half circle leaves the sides along them (tips of 0 degrees), and
  // there its two crossings with a side lie equally far from the corner.
  const TCrossPick pick = up ? TCrossPick::Nearest : TCrossPick::First;
  const TArcEnd atLeft{left, pick, topLeft};
  const TArcEnd atRight{right, pick, topRight};
  const TMovedArc moved =
      up ? Offset_MoveArc({centre, R, true, topRight, topLeft}, atRight, atLeft, g)
         : Offset_MoveArc({centre, R, false, topLeft, topRight}, atLeft, atRight, g);
  if (moved.Record.Radius <= kGeoTolerance) {
    arcFailed = true;
    return false;
  }
  TCircle_Arc_Record top = moved.Record;
  Arc_SetAngles(top, centre, moved.Start, moved.End);
  const TXY q0 = up ? moved.End : moved.Start, q5 = up ? moved.Start : moved.End;
  // The bottom corners are quarter circles about their own centres, grown by
  // the allowance with the edges that meet them.
  // A negative allowance moves them in with the edges.
  const double a = g, r = rc + a;
  if (r <= kGeoTolerance) {
    arcFailed = true;
    return false;
  }
  auto corner = [r](TXY c, double from) {
    TCircle_Arc_Record k;
    k.Radius = r;
    k.Diameter = 2 * r;
    k.Centre = {0, c.X, c.Y, 0};
    k.StartDeg = from;
    k.EndDeg = from + 90;
    k.SweepDeg = k.AbsSweepDeg = 90;
    k.StartRad = DegToRad(k.StartDeg);
    k.EndRad = DegToRad(k.EndDeg);
    k.SweepRad = k.AbsSweepRad = DegToRad(90);
    return k;
  };
  const TXY q1{-a, rc}, q2{rc, -a}, q3{L - rc, -a}, q4{L + a, rc};
  // An inset that moves the top's ends below the corners has eaten the sides:
  // the top no longer ends on them.
  if (q0.Y < q1.Y - kGeoTolerance || q5.Y < q4.Y - kGeoTolerance) {
    arcFailed = true;
    return false;
  }
  const TXY lines[3][2] = {{q0, q1}, {q2, q3}, {q4, q5}};
  for (const auto& l : lines)
    if (!Offset_SamePoint(l[0], l[1])) Outline_AddLine(outline, l[0], l[1], counter);
  Offset_AddArc(outline, top, counter);
  Offset_AddArc(outline, corner({rc, rc}, 180), counter);
  Offset_AddArc(outline, corner({L - rc, rc}, 270), counter);
  return true;
}

}  // namespace vetrix
