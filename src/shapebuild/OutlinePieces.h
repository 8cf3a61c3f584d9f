#pragma once
// The pieces a drawing's elements are followed by (lines, chords of arcs,
// steps of free curves) and the elements themselves, shared by the judges of
// how outlines meet; and the judge of passes through one point.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "shapes/Brimlight_Shape.h"

namespace vetrix::outline {

// A straight piece of an element, from (x1, y1) to (x2, y2).
struct TPiece {
  double x1, y1, x2, y2;
  int element;
  // The piece's place along a free curve, which may cross itself; -1 for a
  // piece of any other element (a line, an arc, a circle or an ellipse cannot):
  // pieces of one element count against each other only as pieces of a curve
  // that are not next to each other.
  int along = -1;
  // A piece of a circle: circles are judged by their exact geometry, not by
  // their chords (a circle tangent to an edge touches it wherever its chords fall).
  bool round = false;
  // A piece of a free curve's run that does not begin at one of the curve's
  // typed points: the joint before it is a step of the flattening, where no
  // other element's end or pass is meant to lie.
  bool between = false;
};

// What an element of a drawing is, for the judgements that look at the
// element as a whole rather than at its pieces.
struct TElement {
  enum TKind { Line, Arc, Circle, Ellipse, Curve } kind = Line;
  int id = 0;                // the drawing's order of its elements
  size_t first = 0, count = 0;  // its pieces, which lie in a row
  const TCircle_Arc_Record* arc = nullptr;
  const TCircle_Record* circle = nullptr;
  const TEllipse_Record* ellipse = nullptr;
};

// Directions around a point, in radians, from `from` counter-clockwise to `to`.
inline double Turn(double from, double to) {
  double d = std::fmod(to - from, 2 * std::numbers::pi);
  if (d < 0) d += 2 * std::numbers::pi;
  return d;
}

// Whether the outline, where it passes one point twice or more, crosses itself
// there: the passes' directions interleave around the point (an X through a
// shared vertex, two triangles joined tip to tip across), where a knife tip or
// a touching corner does not. A pass is where one piece of an element ends and
// the next begins, or where one element ends and the next begins: the next
// along one of the `inOrder` lists of elements (grid rows, a polyline's sides;
// ends closing a run of them), where the order is known. Ends the order does
// not pair (separate entities of a drawing, whose order in the file says
// nothing of which ends join) are paired as they can be without crossing.
bool CrossesAtSharedPoints(const std::vector<TPiece>& pieces, const std::vector<TElement>& els,
                           double join, const std::vector<std::vector<size_t>>& inOrder);

}  // namespace vetrix::outline
