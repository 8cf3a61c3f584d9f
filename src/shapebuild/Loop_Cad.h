#pragma once
// Builder of the ring sector: outer and inner radius and the central angle (a
// full ring at 360 degrees, a plain sector with no inner radius).
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TLoop_Cad : public TPrimitive_Cad {
 public:
  TLoop_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
