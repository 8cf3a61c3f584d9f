#pragma once
// Builder of the right triangle whose slanted side is an arc (三角圆弧): the
// right angle at the bottom left with the arc on the right, or mirrored; the
// arc bulges out or cuts in. Two lines and the arc, grown by the allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

class TTriangle90Arc_Cad : public TArcContour_Cad {
 public:
  TTriangle90Arc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::vector<TValueCheck> ValueChecks() override;
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) override;
};

}  // namespace vetrix
