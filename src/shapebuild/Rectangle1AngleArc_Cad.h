#pragma once
// Builder of the rectangle with one top corner, left or right, replaced by an
// arc (矩形圆角) that bulges out (centre on the glass side) or cuts in (centre
// beyond the corner): four lines and the arc, grown by the grinding allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

class TRectangle1AngleArc_Cad : public TArcContour_Cad {
 public:
  TRectangle1AngleArc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::vector<TValueCheck> ValueChecks() override;
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) override;
};

}  // namespace vetrix
