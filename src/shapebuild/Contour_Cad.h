#pragma once
// Base of the builders that fill an outline with lines, arcs, circles, ellipses
// and curves: Build wraps the outline in a TSelf_Define; AddToOrder hands the
// outline over and keeps the empty define until the next Design.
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

  std::unique_ptr<TBasicShape> Build() final;
  void DrawShape(TBasicShape& shape) final;
};

// True when the outline holds no circle, line, arc, ellipse or curve.
bool Outline_IsEmpty(const TBrimlight_Shape& outline);

}  // namespace vetrix
