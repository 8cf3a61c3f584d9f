#pragma once
// Builder of the right triangle whose slanted side is an arc (三角圆弧): the
// right angle at the bottom left with the arc on the right, or mirrored; the
// arc bulges out or cuts in. Two lines and the arc, grown by the allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

class TTriangle90Arc_Cad : public TContour_Cad {
 public:
  TTriangle90Arc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool ReadAndCheck(TOrderFields& order) override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;

 private:
  // The outline's elements; false (nothing added) when the parameters fail the
  // checks or the allowance leaves the arc without its ends (arcFailed).
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed);
};

}  // namespace vetrix
