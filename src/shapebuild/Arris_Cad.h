#pragma once
// Builder of the rhombus (棱形) given by its two diagonals, centred on the
// origin: four line elements, each side moved out by the grinding allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

class TArris_Cad : public TContour_Cad {
 public:
  TArris_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool ReadAndCheck(TOrderFields& order) override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;
};

}  // namespace vetrix
