#pragma once
// Builder of the trapezoid: right-angled (top, bottom, height) or general
// (with the signed foot), optionally a row of copies laid alternately upright
// and upside down.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TEchelon_Cad : public TPrimitive_Cad {
 public:
  TEchelon_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
