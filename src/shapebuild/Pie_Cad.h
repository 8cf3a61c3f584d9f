#pragma once
// Builder of the circular sector: radius and either the central angle or the
// chord width, optionally several sectors ganged in a row or fanned round one
// centre.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

class TPie_Cad : public TPrimitive_Cad {
 public:
  TPie_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;

 private:
  // The gang's glass is more than its copies' glass each ordered alone.
  static bool GangTakesMoreGlass(const TCircle_Pie& gang, const TOrderFields& f);
};

}  // namespace vetrix
