#pragma once
// Builder of the regular polygon: n equal sides on a circumradius or an
// inradius, its bottom side horizontal or turned by an angle.
#include "shapebuild/Primitive_Cad.h"

namespace vetrix {

// The most sides a polygon may have: one vertex per side is held and drawn, and
// far below this bound a polygon cut from glass is a circle.
inline constexpr int kMaxPolygonSides = 360;

class TSameSide_Cad : public TPrimitive_Cad {
 public:
  TSameSide_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  std::unique_ptr<TBasicShape> Build() override;
  void DrawShape(TBasicShape& shape) override;
};

}  // namespace vetrix
