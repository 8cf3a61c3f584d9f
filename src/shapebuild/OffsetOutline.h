#pragma once
// Outlines of the rectangle family grown by the grinding allowance: every
// straight edge is moved outward parallel to itself, neighbouring moved edges
// are intersected again for the new corners, and the corners are emitted as a
// closed loop of line elements, leaving out pairs of no length.
#include <span>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Which way an edge moves for a positive allowance.
enum class TEdgeMove {
  Down,   // glass above the edge: moved down by the allowance's size
  Up,     // glass below: moved up
  Left,   // vertical edge with the glass to its right: moved left
  Right,  // glass to its left: moved right (a sloping edge perpendicular to itself)
};

// What an edge is as a line. An axis-parallel edge keeps its direction also
// when its two points coincide (two corners meeting exactly).
enum class TEdgeAxis { Free, Horizontal, Vertical };

// One straight edge of the shape, from one corner point to the next.
struct TOffsetEdge {
  TXY From, To;
  TEdgeMove Move;
  TEdgeAxis Axis = TEdgeAxis::Free;
};

// A line A x + B y + C = 0.
struct TLineEq {
  double A = 0, B = 0, C = 0;
};

// The edge as a line, moved by the allowance g.
TLineEq Offset_MoveEdge(const TOffsetEdge& edge, double g);
// Where two moved edges meet. Lines that do not cross in one point (parallel)
// give `corner` carried onto the first line, so the corner keeps a moved end.
TXY Offset_Meet(const TLineEq& a, const TLineEq& b, TXY corner);
// True when the two points differ by more than 0.0001 in X and in Y.
bool Offset_CornerPresent(TXY a, TXY b);
// True when the two points differ by at most 0.0001 in X and in Y.
bool Offset_SamePoint(TXY a, TXY b);
// Adds the closed loop q[0] -> q[1] -> ... -> q[0] as line elements; a pair
// whose ends are the same point is left out. Numbers continue `counter`.
void Offset_AddLoop(TBrimlight_Shape& outline, std::span<const TXY> q, int& counter);

}  // namespace vetrix
