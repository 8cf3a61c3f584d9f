#pragma once
// Builder of the parallelogram with horizontal base and top: from base, height
// and signed foot, or from base, slanted side and height with its lean;
// optionally several copies side by side on one glass.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TParallelogram_Cad : public TPrimitive_Cad {
 public:
  TParallelogram_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
