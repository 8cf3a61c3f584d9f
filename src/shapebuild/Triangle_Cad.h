#pragma once
// Builder of the triangle: equilateral, isosceles from any two of its five
// measures, right-angled, from three sides, or from base, height and foot;
// optionally a row of copies laid alternately upright and upside down.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class Ttriangle_Cad : public TPrimitive_Cad {
 public:
  Ttriangle_Cad(TShapeForm& form, TBuilderEnv& env);

  // The isosceles way: base and height from the two ticked measures. False
  // after its message (base and height then 0).
  bool SolveTriangle(double& base, double& height);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
