#pragma once
// Builder of the rectangle whose top edge carries an arc between two of its
// points (矩形中弧): a hollow dipping into the glass (centre above the edge) or
// a bulge standing above it (centre below). Up to five lines and one arc, grown
// by the grinding allowance.
#include "shapebuild/Contour_Cad.h"
#include "shapebuild/OutlineArc.h"

namespace vetrix {

class TRectangle_Mid_Arc_Cad : public TArcContour_Cad {
 public:
  TRectangle_Mid_Arc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::vector<TValueCheck> ValueChecks() override;
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) override;
};

}  // namespace vetrix
