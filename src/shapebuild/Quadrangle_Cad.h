#pragma once
// Builder of the general quadrangle with a horizontal bottom side: four sides
// and one diagonal, or three sides and both diagonals. Its dialog's quantity
// field is Edit24.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TQuadrangle_Cad : public TPrimitive_Cad {
 public:
  TQuadrangle_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
