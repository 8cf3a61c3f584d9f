#pragma once
// Builders of the five-sided shapes with a square base: the rectangle with a
// gable on its top edge (矩形三角) and the pentagon with two right angles at
// the base and sides of their own heights (直角5边). Five line elements, every
// edge moved out by the grinding allowance.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

// The pentagon's corners counter-clockwise from the bottom left:
// (0, 0), (B, 0), (B, Hr), (a, H), (0, Hl).
struct TPentagon {
  double B = 0, Hl = 0, Hr = 0, A = 0, H = 0;
};
// The outline of the pentagon grown by g, appended as up to five lines.
void Pentagon_AddOutline(TBrimlight_Shape& outline, const TPentagon& p, double g, int& counter);

class TRectangleTriangle_Cad : public TContour_Cad {
 public:
  TRectangleTriangle_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool ReadAndCheck(TOrderFields& order) override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;

 private:
  TPentagon Read() const;
};

class TAngle90_5Side_Cad : public TContour_Cad {
 public:
  TAngle90_5Side_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool ReadAndCheck(TOrderFields& order) override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;

 private:
  TPentagon Read() const;
};

}  // namespace vetrix
