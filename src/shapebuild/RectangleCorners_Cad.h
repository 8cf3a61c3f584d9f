#pragma once
// Base of the per-corner rectangle builders: a rectangle (Edit6 length, Edit7
// width) with four corners, each with its own width and height and a check box
// that switches it on. A corner counts only when it is checked and both its
// sizes are at least 0.0001; the corners of one side must fit that side, and
// corners that leave less of it than a table can cut use it up.
#include <array>

#include "shapebuild/Contour_Cad.h"

namespace vetrix {

// One corner's width (along X, from the corner) and height (along Y).
struct TCornerSize {
  double W = 0, H = 0;
};

// Designer names of one corner's width and height edits and its check box.
struct TCornerFields {
  const char* Width;
  const char* Height;
  const char* Check;
};

class TRectangleCorners_Cad : public TContour_Cad {
 protected:
  // The corner fields in the order top-left, top-right, bottom-left, bottom-right.
  TRectangleCorners_Cad(std::string_view builderClass, std::array<TCornerFields, 4> fields,
                        std::string_view sideMessage, TShapeForm& form, TBuilderEnv& env);

  bool ReadAndCheck(TOrderFields& order) override;
  // Reads the rectangle, the corners and the allowance again; false when a side's
  // corners do not fit it (the contour step then adds nothing).
  bool ReadContour();

  double L_ = 0, W_ = 0, G_ = 0;
  TCornerSize TL_, TR_, BL_, BR_;
  // The corners as typed, before corners that use a side up were evened out.
  TCornerSize TypedTL_, TypedTR_, TypedBL_, TypedBR_;

 private:
  TCornerSize ReadCorner(const TCornerFields& f) const;
  bool CornersFit() const;
  // Corners whose sizes use a side up to within the narrowest cut use it up.
  void UseUpSides();
  std::array<TCornerFields, 4> fields_;
  std::string_view sideMessage_;
};

}  // namespace vetrix
