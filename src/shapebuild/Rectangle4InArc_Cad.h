#pragma once
// Builder of the rectangle whose corners can each be cut away by a concave arc
// (圆角矩形): each chosen corner has its width along the length edge, its
// height along the width edge and the arc's radius; the arc's centre lies
// beyond the corner, outside the glass. Up to four lines and four arcs, grown
// by the grinding allowance.
#include "shapebuild/OutlineArc.h"
#include "shapebuild/RectangleCorners_Cad.h"

namespace vetrix {

class TRectangle4InArc_Cad : public TRectangleCorners_Cad {
 public:
  TRectangle4InArc_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool ReadAndCheck(TOrderFields& order) override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;

 private:
  // The outline's elements; false (nothing added) when the rectangle does not
  // hold its corners or the allowance leaves an arc without its ends.
  bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed);
};

}  // namespace vetrix
