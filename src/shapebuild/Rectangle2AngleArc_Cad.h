#pragma once
// Builder of the rectangle whose two top corners are equal arcs (双圆角矩形),
// bulging out (centre on the glass side) or cut in (centre beyond the corner):
// up to four lines and two arcs, grown by the grinding allowance.
#include "shapebuild/Contour_Cad.h"
#include "shapebuild/OutlineArc.h"

namespace vetrix {

class TRectangle2AngleArc_Cad : public TContour_Cad {
 public:
  TRectangle2AngleArc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool ReadAndCheck(TOrderFields& order) override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;

 private:
  // The outline's elements; false (nothing added) when the parameters fail the
  // checks or the allowance leaves an arc without its ends (arcFailed).
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed);
};

}  // namespace vetrix
