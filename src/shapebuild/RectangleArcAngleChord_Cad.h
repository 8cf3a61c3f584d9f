#pragma once
// Builder of the arched rectangle with rounded bottom corners (圆角矩形圆弦):
// the top edge is an arc from corner to corner (standing up or dipping in, its
// radius typed or half the length with "半圆"), the two bottom corners are
// quarter circles of one radius. Lines and arcs grown by the allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

class TRectangleArcAngleChord_Cad : public TArcContour_Cad {
 public:
  TRectangleArcAngleChord_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::vector<TValueCheck> ValueChecks() override;
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) override;
};

}  // namespace vetrix
