/*
 * Builds the free-contour outlines from the dialog's string grids. Each builder hands the base
 * class a fixed table of steps (grid name, read kind, data rows) and its design rules.
 * BuildContour walks that table in order, and every step feeds one shared outline and one element
 * counter. Because of this, elements of later grids are numbered after those of earlier ones. The
 * crossing check is left to Outline_Meeting with the join gap.
 */
#include "shapebuild/GridContour_Cad.h"

#include "shapebuild/GridRows.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {
// Curve n takes columns 2n - 1 and 2n, so 25 curves span columns 1 to 50 of the point grid.
constexpr int kCurves = 25;

constexpr TGridReadStep kLines[] = {{"StringGrid1", TGridRead::Lines, 50}};
constexpr TGridReadStep kArcs[] = {{"StringGrid1", TGridRead::Arcs, 50}};
// Arcs are read before lines, so with 3 usable arcs the first usable line is element 4.
constexpr TGridReadStep kLinesArcs[] = {{"StringGrid1", TGridRead::ArcsTo360, 50},
                                        {"StringGrid2", TGridRead::Lines, 50}};
constexpr TGridReadStep kLinesArcsSplines[] = {{"StringGrid1", TGridRead::ArcsTo360, 50},
                                               {"StringGrid2", TGridRead::Lines, 50},
                                               {"StringGrid3", TGridRead::Curves, 100}};
constexpr TGridReadStep kEllipseArcs[] = {{"StringGrid1", TGridRead::EllipseArcs, 50}};
constexpr TGridReadStep kLinesArcsEllipses[] = {{"StringGrid1", TGridRead::ArcsTo360, 50},
                                                {"StringGrid2", TGridRead::Lines, 50},
                                                {"StringGrid3", TGridRead::EllipseArcs, 100}};

// The builders whose single grid may come back empty go on to the size message; only the lines
// builder asks for the plain one.
TDesignRules EmptyGoesOn(bool plainMessage = false) {
  TDesignRules r;
  r.EmptyOutlineGoesOn = true;
  r.PlainZeroSizeMessage = plainMessage;
  return r;
}
}  // namespace

TGridContour_Cad::TGridContour_Cad(std::string_view builderClass,
                                   std::span<const TGridReadStep> steps, TShapeForm& form,
                                   TBuilderEnv& env, TDesignRules rules)
    : TContour_Cad(builderClass, form, env, rules), steps_(steps) {}

// The step tables are namespace-scope constants, so steps_ refers to them for the builder's whole
// life.
void TGridContour_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  for (const TGridReadStep& s : steps_) {
    const TGridRows grid{form_, s.Grid, s.Rows};
    switch (s.Read) {
      case TGridRead::Lines: Grid_AddLines(grid, outline, counter); break;
      case TGridRead::Arcs: Grid_AddArcs(grid, false, env_.services, outline, counter); break;
      case TGridRead::ArcsTo360: Grid_AddArcs(grid, true, env_.services, outline, counter); break;
      case TGridRead::EllipseArcs: Grid_AddEllipseArcs(grid, env_.services, outline, counter); break;
      // Curves are added without the counter, so they take no element numbers and leave the
      // numbering of the other kinds unchanged.
      case TGridRead::Curves: Grid_AddCurves(grid, kCurves, env_.services, outline); break;
    }
  }
}

bool TGridContour_Cad::Crosses(const TBrimlight_Shape& outline) const {
  return Outline_Meeting(outline, kJoinGap).Crossing;
}

TLines_Cad::TLines_Cad(TShapeForm& form, TBuilderEnv& env)
    : TGridContour_Cad("TLines_Cad", kLines, form, env, EmptyGoesOn(true)) {}

TArcs_Cad::TArcs_Cad(TShapeForm& form, TBuilderEnv& env)
    : TGridContour_Cad("TArcs_Cad", kArcs, form, env, EmptyGoesOn()) {}

TLines_Arcs_Cad::TLines_Arcs_Cad(TShapeForm& form, TBuilderEnv& env)
    : TGridContour_Cad("TLines_Arcs_Cad", kLinesArcs, form, env, {}) {}

TLines_Arcs_Splines_Cad::TLines_Arcs_Splines_Cad(TShapeForm& form, TBuilderEnv& env)
    : TGridContour_Cad("TLines_Arcs_Splines_Cad", kLinesArcsSplines, form, env, {}) {}

TEllipse_Arcs_Cad::TEllipse_Arcs_Cad(TShapeForm& form, TBuilderEnv& env)
    : TGridContour_Cad("TEllipse_Arcs_Cad", kEllipseArcs, form, env, EmptyGoesOn()) {}

TLines_Arcs_Ellipses_Cad::TLines_Arcs_Ellipses_Cad(TShapeForm& form, TBuilderEnv& env)
    : TGridContour_Cad("TLines_Arcs_Ellipses_Cad", kLinesArcsEllipses, form, env, {}) {}

}  // namespace vetrix
