#include "shapebuild/HolePattern_Cad.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kMinRadius = 0.0001;
constexpr const char* kEdgeFields[] = {"Edit1", "Edit4", "Edit3", "Edit2"};  // left, bottom, right, top
}  // namespace

THolePattern_Cad::THolePattern_Cad(std::string_view builderClass, TShapeForm& form,
                                   TBuilderEnv& env)
    : TContour_Cad(builderClass, form, env) {}

bool THolePattern_Cad::Design() {
  // The edges are results: a failed design leaves none shown.
  for (const char* e : kEdgeFields) form_.SetText(e, "0");
  if (!TContour_Cad::Design()) return false;
  const double edges[] = {left_, bottom_, right_, top_};
  for (int i = 0; i < 4; ++i) form_.SetText(kEdgeFields[i], FloatToText(RoundTo(edges[i], 2)));
  return true;
}

bool THolePattern_Cad::ReadAndCheck(TOrderFields& order) {
  const double g = GrindingAllowance();
  const double length = Float("Edit6"), width = Float("Edit7");
  // The frame grinding is folded into the edges; the holes themselves are not ground.
  order.Grinding = 0;
  if (!CheckHoleFields()) return false;

  TBrimlight_Shape holes;
  int counter = 0;
  BuildContour(holes, counter);
  if (Outline_IsEmpty(holes)) return false;  // no hole: nothing to design, nothing said
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
  double minY = minX, maxY = -minX;
  for (const TCircle_Record& c : holes.Circles) {
    minX = std::min(minX, c.Centre.X - c.Radius);
    maxX = std::max(maxX, c.Centre.X + c.Radius);
    minY = std::min(minY, c.Centre.Y - c.Radius);
    maxY = std::max(maxY, c.Centre.Y + c.Radius);
  }
  // Every hole lies on the glass of the given size; one touching an edge does.
  // Compared with the size as typed, so no rounding of L + g - g refuses it.
  if (!(minX >= 0 && minY >= 0 && maxX <= length && maxY <= width)) {
    Message(kTitleHoleOutside, kMsgHoleOutside);
    return false;
  }
  left_ = g / 2 + minX;
  bottom_ = g / 2 + minY;
  right_ = (length + g) - maxX - g / 2;
  top_ = (width + g) - maxY - g / 2;
  order.Left = left_;
  order.Bottom = bottom_;
  order.Right = right_;
  order.Top = top_;
  return true;
}

void THolePattern_Cad::AddHole(TBrimlight_Shape& outline, int& counter, double x, double y,
                               double r) {
  TCircle_Record c;
  c.Id = ++counter;
  c.Radius = r;
  c.Diameter = 2 * r;
  c.Centre.X = x;
  c.Centre.Y = y;
  c.Centre.Z = 0;
  c.StartRad = 0;
  c.EndRad = c.SweepRad = c.AbsSweepRad = 2 * kPi;
  c.StartDeg = 0;
  c.EndDeg = c.SweepDeg = c.AbsSweepDeg = 360;
  BrimlightShape_AddCircle(outline, c);
}

THoles_Position_Cad::THoles_Position_Cad(TShapeForm& form, TBuilderEnv& env)
    : THolePattern_Cad("THoles_Position_Cad", form, env) {}

void THoles_Position_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  constexpr int kRows = 50;
  for (int row = 1; row <= kRows; ++row) {
    const std::string radius = form_.Cell("StringGrid1", 3, row);
    if (radius.empty()) continue;  // a row without radius is no hole
    const double r = TextToFloat(radius);
    if (!(r > kMinRadius)) continue;
    AddHole(outline, counter, TextToFloat(form_.Cell("StringGrid1", 1, row)),
            TextToFloat(form_.Cell("StringGrid1", 2, row)), r);
  }
}

THole4_Position_Cad::THole4_Position_Cad(TShapeForm& form, TBuilderEnv& env)
    : THolePattern_Cad("THole4_Position_Cad", form, env) {}

bool THole4_Position_Cad::CheckHoleFields() {
  if (Radius("Edit10", "圆孔半径") < kMinRadius) {
    Message(kTitleHoleRadius, kMsgHoleRadius);
    return false;
  }
  return true;
}

void THole4_Position_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  const double r = Radius("Edit10", "圆孔半径");
  if (r < kMinRadius) return;
  // Top left, top right, bottom left, bottom right.
  constexpr const char* kCorners[4][3] = {{"CheckBox2", "Edit8", "Edit9"},
                                          {"CheckBox3", "Edit11", "Edit12"},
                                          {"CheckBox4", "Edit14", "Edit15"},
                                          {"CheckBox5", "Edit16", "Edit17"}};
  for (const auto& c : kCorners)
    if (Checked(c[0])) AddHole(outline, counter, Float(c[1]), Float(c[2]), r);
}

}  // namespace vetrix
