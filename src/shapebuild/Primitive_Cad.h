#pragma once
// Base of the builders that make one parametric shape (circle, ellipse, ...):
// AddToOrder puts the held shape into a combination as member 1 of its list and
// hands the combination's outline to the order.
#include "shapebuild/Shape_Cad.h"
#include "shapes/Combin_Shape.h"

namespace vetrix {

class TPrimitive_Cad : public TShape_Cad {
 public:
  // The frame's Design, then the outline the order would take: an outline the
  // work sheet could not hold refuses the design, and the glass labels show
  // the sizes of the order row.
  bool Design() override;
  void AddToOrder() override;
  void Report() override;

 protected:
  TPrimitive_Cad(std::string_view builderClass, TShapeListKind list, TShapeForm& form,
                 TBuilderEnv& env, TDesignRules rules = {});

 private:
  TShapeListKind list_;  // the combination's member list of the shape
};

}  // namespace vetrix
