#pragma once
// The builders of the free contours entered in string grids: lines, arcs, free
// curves and elliptic arcs, alone or together. Each reads its grids in a fixed
// order into one outline (Grid_Add... of GridRows.h), one element counter
// running over the numbered kinds; the elements are taken as entered, neither
// joined nor ordered. A member of the family is a row of grids and rules.
#include <span>

#include "shapebuild/Contour_Cad.h"

namespace vetrix {

// What a grid holds.
enum class TGridRead {
  Lines,        // line grid
  Arcs,         // arc grid; an end above 360 runs on through 0 degrees
  ArcsTo360,    // arc grid; a row ending above 360 is dropped
  EllipseArcs,  // elliptic-arc grid
  Curves,       // point grid of 25 free curves
};

// One grid read by a builder, in reading order.
struct TGridReadStep {
  const char* Grid;  // designer name
  TGridRead Read;
  int Rows;          // data rows
};

class TGridContour_Cad : public TContour_Cad {
 protected:
  TGridContour_Cad(std::string_view builderClass, std::span<const TGridReadStep> steps,
                   TShapeForm& form, TBuilderEnv& env, TDesignRules rules);

  bool ReadAndCheck(TOrderFields&) override { return true; }
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;
  // Elements typed row by row are judged as a drawing is: chained by their
  // ends, every kind looked at, each outline on its own and against the others.
  bool Crosses(const TBrimlight_Shape& outline) const override;

 private:
  std::span<const TGridReadStep> steps_;
};

// 自定义直线: the line grid; an empty grid goes on to the size message, shown without title.
class TLines_Cad : public TGridContour_Cad {
 public:
  TLines_Cad(TShapeForm& form, TBuilderEnv& env);
};

// 自定义圆弧: the arc grid; an empty grid goes on to the size message.
class TArcs_Cad : public TGridContour_Cad {
 public:
  TArcs_Cad(TShapeForm& form, TBuilderEnv& env);
};

// 自定义线、弧: arcs (StringGrid1), then lines (StringGrid2); nothing usable builds nothing, silently.
class TLines_Arcs_Cad : public TGridContour_Cad {
 public:
  TLines_Arcs_Cad(TShapeForm& form, TBuilderEnv& env);
};

// 自定义线、弧、曲线: arcs, lines, then free curves (StringGrid3).
class TLines_Arcs_Splines_Cad : public TGridContour_Cad {
 public:
  TLines_Arcs_Splines_Cad(TShapeForm& form, TBuilderEnv& env);
};

// 自定义椭圆弧: the elliptic-arc grid; an empty grid goes on to the size message.
class TEllipse_Arcs_Cad : public TGridContour_Cad {
 public:
  TEllipse_Arcs_Cad(TShapeForm& form, TBuilderEnv& env);
};

// 自定义线、弧、椭圆: arcs, lines, then elliptic arcs (StringGrid3, 100 rows).
class TLines_Arcs_Ellipses_Cad : public TGridContour_Cad {
 public:
  TLines_Arcs_Ellipses_Cad(TShapeForm& form, TBuilderEnv& env);
};

}  // namespace vetrix
