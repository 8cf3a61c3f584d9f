#pragma once
// Builder of the elliptic glass from its two full axes, a rotation angle and
// the placement (横向 keeps the X axis along the glass length, 竖向 turns it).
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TEllipse_Cad : public TPrimitive_Cad {
 public:
  TEllipse_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
