#pragma once
// Builder of the rectangle with square corners or four round corners of one
// radius. Its dialog's quantity field is Edit11; its preview labels show the
// pixel sizes and it shows no area.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TRound_Rectangle_Cad : public TPrimitive_Cad {
 public:
  TRound_Rectangle_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
