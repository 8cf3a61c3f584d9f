#pragma once
// Base of the builders that fill an outline with lines, arcs, circles, ellipses
// and curves: Build wraps the outline in a TSelf_Define; AddToOrder hands the
// outline over and keeps the empty define until the next Design.
#include <vector>

#include "shapebuild/Shape_Cad.h"

namespace vetrix {

class TContour_Cad : public TShape_Cad {
 public:
  void AddToOrder() override;
  void Report() override;

 protected:
  TContour_Cad(std::string_view builderClass, TShapeForm& form, TBuilderEnv& env,
               TDesignRules rules = {});

  // Reads and checks the builder's own fields (after the order block); false
  // after its message. May change what is recorded of the order block.
  virtual bool ReadAndCheck(TOrderFields& order) = 0;
  // Appends the shape's elements to the outline; `counter` counts them.
  virtual void BuildContour(TBrimlight_Shape& outline, int& counter) = 0;
  // Whether the outline's edges cross, touch or overlap away from their joined
  // ends: such an outline is refused. The builders of one closed shape judge
  // its lines and arcs.
  virtual bool Crosses(const TBrimlight_Shape& outline) const;

  std::unique_ptr<TBasicShape> Build() final;
  void DrawShape(TBasicShape& shape) final;
};

// One check of a builder's typed values: the message when it fails.
struct TValueCheck {
  bool Fails;
  const char* Text;
};

// Base of the contour builders with arcs grown by the grinding allowance. The
// typed values are checked in order and the first that fails is told under
// "数据有效性检查"; then the contour is run once, so that an allowance that
// leaves an arc without its ends is refused before anything is built.
class TArcContour_Cad : public TContour_Cad {
 protected:
  using TContour_Cad::TContour_Cad;

  // The checks of the typed values, in the order they are told.
  virtual std::vector<TValueCheck> ValueChecks() = 0;
  // The outline's elements; false (nothing added) when the parameters fail the
  // checks or the allowance leaves an arc without its ends (arcFailed).
  virtual bool Contour(TBrimlight_Shape& outline, int& counter, bool& arcFailed) = 0;

  bool ReadAndCheck(TOrderFields& order) final;
  void BuildContour(TBrimlight_Shape& outline, int& counter) final;
  // The grinding allowance the contour is grown by (0 while the glass itself
  // is tried).
  double Grinding() const { return netOnly_ ? 0 : GrindingAllowance(); }

 private:
  bool netOnly_ = false;
};

// True when the outline holds no circle, line, arc, ellipse or curve.
bool Outline_IsEmpty(const TBrimlight_Shape& outline);

}  // namespace vetrix
