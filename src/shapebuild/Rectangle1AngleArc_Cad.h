#pragma once
// Builder of the rectangle with one top corner, left or right, replaced by an
// arc (矩形圆角) that bulges out (centre on the glass side) or cuts in (centre
// beyond the corner): four lines and the arc, grown by the grinding allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

class TRectangle1AngleArc_Cad : public TContour_Cad {
 public:
  TRectangle1AngleArc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool ReadAndCheck(TOrderFields& order) override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;

 private:
  // The outline's elements; false (nothing added) when the parameters fail the
  // checks or the allowance leaves the arc without its ends (arcFailed).
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed);
};

}  // namespace vetrix
