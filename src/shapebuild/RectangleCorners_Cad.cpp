#include "shapebuild/RectangleCorners_Cad.h"

#include <cmath>

#include "platform/Limits.h"
#include "platform/Services.h"

namespace vetrix {

TRectangleCorners_Cad::TRectangleCorners_Cad(std::string_view builderClass,
                                             std::array<TCornerFields, 4> fields,
                                             std::string_view sideMessage, TShapeForm& form,
                                             TBuilderEnv& env)
    : TContour_Cad(builderClass, form, env), fields_(fields), sideMessage_(sideMessage) {}

TCornerSize TRectangleCorners_Cad::ReadCorner(const TCornerFields& f) const {
  TCornerSize c{Float(f.Width), Float(f.Height)};
  if (c.W < 1e-4 || c.H < 1e-4 || !Checked(f.Check)) c = {};
  return c;
}

namespace {
// Two corners of one side (a corner that is off has the size 0) whose sizes
// along it add up to the side to within the narrowest strip a table cuts use
// the side up: the sliver of glass left between them, or the overlap of a
// hair, is no glass and no cut. Both share the difference; a corner alone
// takes all of it.
void UseUpSide(double& a, double& b, double side) {
  const double d = side - (a + b);
  if (d == 0 || !WithinNarrowestCut(d)) return;
  if (a > 0 && b > 0) {
    a += d / 2;
    b = side - a;
  } else if (a > 0) {
    a = side;
  } else if (b > 0) {
    b = side;
  }
}
}  // namespace

bool TRectangleCorners_Cad::CornersFit() const {
  // Corners over a side by no more than the narrowest cut were made to use it
  // up when read; a larger overlap does not fit.
  auto over = [](double a, double b, double side) {
    return a + b > side && !WithinNarrowestCut(a + b - side);
  };
  return !(over(TL_.W, TR_.W, L_) || over(BL_.W, BR_.W, L_) || over(TL_.H, BL_.H, W_) ||
           over(TR_.H, BR_.H, W_));
}

void TRectangleCorners_Cad::UseUpSides() {
  UseUpSide(TL_.W, TR_.W, L_);
  UseUpSide(BL_.W, BR_.W, L_);
  UseUpSide(BL_.H, TL_.H, W_);
  UseUpSide(BR_.H, TR_.H, W_);
}

bool TRectangleCorners_Cad::ReadContour() {
  G_ = GrindingAllowance();
  L_ = Float("Edit6");
  W_ = Float("Edit7");
  TL_ = ReadCorner(fields_[0]);
  TR_ = ReadCorner(fields_[1]);
  BL_ = ReadCorner(fields_[2]);
  BR_ = ReadCorner(fields_[3]);
  TypedTL_ = TL_, TypedTR_ = TR_, TypedBL_ = BL_, TypedBR_ = BR_;
  const bool fit = CornersFit();
  if (fit) UseUpSides();
  return fit;
}

bool TRectangleCorners_Cad::ReadAndCheck(TOrderFields&) {
  const bool fit = ReadContour();
  if (L_ <= 1e-4 || W_ <= 1e-4) {
    Message("矩形有效性检查", "矩形边长应大于0，请重新输入！");
    return false;
  }
  if (!fit) {
    Message("倒角矩形有效性检查", sideMessage_);
    return false;
  }
  return true;
}

}  // namespace vetrix
