#pragma once
// Outlines of the rectangle family grown by the grinding allowance: every
// straight edge is moved outward parallel to itself, neighbouring moved edges
// are intersected again for the new corners, and the corners are emitted as a
// closed loop of line elements, leaving out pairs of no length. An arc keeps its
// centre, changes its radius by the allowance and ends where the neighbouring
// moved edges meet the new circle.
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
// Adds the closed loop q[0] -> q[1] -> ... -> q[0] as line elements; points
// that are the same point as the one before them are that point, so no line of
// no length is added and every line starts where the one before ends. Numbers
// continue `counter`.
void Offset_AddLoop(TBrimlight_Shape& outline, std::span<const TXY> q, int& counter);

// Which crossing of a moved edge with the offset circle an arc end takes.
enum class TCrossPick {
  First,    // the one with the smaller X (on a vertical edge the smaller Y)
  Second,   // the other one
  Nearest,  // the one nearer to the shape's own end point
};

// One end of an arc: the moved neighbouring edge it lies on, which crossing it
// takes and where it falls back to when the edge misses the circle.
struct TArcEnd {
  TLineEq Edge;
  TCrossPick Pick = TCrossPick::Nearest;
  TXY Fallback;
};

// One arc of the shape, counter-clockwise from Start to End around Centre.
struct TOffsetArc {
  TXY Centre;
  double Radius = 0;
  bool GlassInside = true;  // the arc bulges outward (grows); false: a hollow (shrinks)
  TXY Start, End;           // the shape's own end points
};

// Counter-clockwise angles (degrees) from the centre to the two ends: the start
// in [0, 360), the end above it by up to one turn (an end at or just past 0
// becomes 360 and more).
void Offset_ArcAngles(TXY centre, TXY start, TXY end, double& startDeg, double& endDeg);
// Where a line meets a circle; false when it misses. A line that touches the
// circle within 0.0001 counts as touching it (rounding never drops a tangent end).
bool Offset_LineCircle(const TLineEq& line, TXY centre, double radius, TCrossPick pick,
                       TXY nearTo, TXY& point);
// The offset arc: its record and its two end points, which the neighbouring
// straight elements run to and from.
struct TMovedArc {
  TCircle_Arc_Record Record;
  TXY Start, End;
};
// The arc grown by the allowance g (its radius by g, outward in the glass's
// sense; a negative g moves it inward), its ends on the moved edges. An end whose edge misses the circle
// takes its fallback point, and the radius becomes 0 (not emitted).
TMovedArc Offset_MoveArc(const TOffsetArc& arc, const TArcEnd& start,
                                  const TArcEnd& end, double g);
// Adds the arc when its radius and its sweep exceed 0.0001; true when added.
// Its number continues `counter`.
bool Offset_AddArc(TBrimlight_Shape& outline, TCircle_Arc_Record arc, int& counter);

}  // namespace vetrix
