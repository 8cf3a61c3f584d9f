#include "shapebuild/RectangleCorners_Cad.h"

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

bool TRectangleCorners_Cad::CornersFit() const {
  // Corners that use a side up fit it: their sizes as typed (400.1 and 600.2
  // on a side of 1000.3) may add up a rounding above it, and corner points no
  // more than 0.0001 apart are one point.
  constexpr double kOnePoint = 1e-4;
  auto over = [](double a, double b, double side) { return a + b > side + kOnePoint; };
  return !(over(TL_.W, TR_.W, L_) || over(BL_.W, BR_.W, L_) || over(TL_.H, BL_.H, W_) ||
           over(TR_.H, BR_.H, W_));
}

bool TRectangleCorners_Cad::ReadContour() {
  G_ = Float("Edit23");
  L_ = Float("Edit6");
  W_ = Float("Edit7");
  TL_ = ReadCorner(fields_[0]);
  TR_ = ReadCorner(fields_[1]);
  BL_ = ReadCorner(fields_[2]);
  BR_ = ReadCorner(fields_[3]);
  return CornersFit();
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
