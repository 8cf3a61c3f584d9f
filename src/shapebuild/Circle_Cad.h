#pragma once
// Builder of the round glass: by radius, by diameter or through three points on
// the rim. Its dialog numbers the order block differently (customer Edit6,
// quantity Edit7, grinding Edit8) and its preview labels show the pixel sizes.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TCircle_Cad : public TPrimitive_Cad {
 public:
  TCircle_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
