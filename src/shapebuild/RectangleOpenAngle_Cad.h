#pragma once
// Builder of the rectangle with a rectangular notch cut out of each chosen
// corner (矩形开角): up to twelve line elements, the rectangle grown and every
// notch shrunk by the grinding allowance.
#include "shapebuild/RectangleCutAngle_Cad.h"

namespace vetrix {

class TRectangleOpenAngle_Cad : public TRectangleCorners_Cad {
 public:
  TRectangleOpenAngle_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;
};

}  // namespace vetrix
