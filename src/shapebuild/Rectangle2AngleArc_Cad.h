#pragma once
// Builder of the rectangle whose two top corners are equal arcs (双圆角矩形),
// bulging out (centre on the glass side) or cut in (centre beyond the corner):
// up to four lines and two arcs, grown by the grinding allowance.
#include "shapebuild/Contour_Cad.h"
#include "shapebuild/OutlineArc.h"

namespace vetrix {

class TRectangle2AngleArc_Cad : public TArcContour_Cad {
 public:
  TRectangle2AngleArc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::vector<TValueCheck> ValueChecks() override;
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) override;
};

}  // namespace vetrix
