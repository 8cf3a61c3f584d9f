#pragma once
// Builder of the circular segment (圆弦): by chord and rise, radius and chord,
// or radius and rise; laid with its chord along the glass length or across.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TChord_Cad : public TPrimitive_Cad {
 public:
  TChord_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
