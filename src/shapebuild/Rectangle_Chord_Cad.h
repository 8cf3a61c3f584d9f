#pragma once
// Builders of rectangles whose ends are arcs through two corners: the arched
// top (矩形圆弦, the top edge replaced by an arc from corner to corner) and the
// round ends (圆头矩形, both sides replaced by arcs). Each arc bulges out or
// cuts in; its radius is typed or half its chord ("半圆", written back into the
// radius field). Lines and arcs grown by the grinding allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

class TRectangle_Chord_Cad : public TArcContour_Cad {
 public:
  TRectangle_Chord_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::vector<TValueCheck> ValueChecks() override;
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) override;
};

class TRectangle_TwoArc_Cad : public TArcContour_Cad {
 public:
  TRectangle_TwoArc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::vector<TValueCheck> ValueChecks() override;
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) override;
};

}  // namespace vetrix
