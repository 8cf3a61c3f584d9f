#pragma once
// How far a special shape read back from a file lies from the one that was
// written: every point its outline is cut along (line ends, points along arcs,
// circles and elliptic arcs, fit points of curves) and its glass size, compared
// element by element. Written for the round trips of work sheets and result
// files, where a shape must come back where it was.
#include <string>

#include "shapes/Brimlight_Shape.h"

namespace vetrix::test {

// "" when `back` has the elements of `design` (kind by kind, in order) and every
// point of its outline and its glass length and width lie within `tolerance`
// mm of the design's; otherwise what lies farthest, naming the shape and element.
std::string ShapeDrift(const TBrimlight_Shape& design, const TBrimlight_Shape& back,
                       double tolerance);

// The same for two lists of shapes, pairwise; a different count is a drift too.
std::string ShapesDrift(const TSpecialShapes& design, const TSpecialShapes& back,
                        double tolerance);

}  // namespace vetrix::test
