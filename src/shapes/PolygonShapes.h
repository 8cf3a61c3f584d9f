#pragma once
// Solvers of the straight-sided parametric shapes: from the given parameters
// (the variant in Kind) they complete sides, angles and heights, grow the shape by
// its grinding, lay out the row of joined copies and set the sizes. Vertex
// routines give the corners of each copy in the material frame. The solvers do
// not check their input; the shape builders refuse impossible values first.
#include "shapes/BasicShape.h"

namespace vetrix {

void Triangle_Solve(Ttriangle& t);
// Vertices of copy i (from 1) into BaseStartX .. BaseEndY.
void Triangle_PlaceVertices(Ttriangle& t, int i);
void Quadrangle_Solve(TEchelon& q);
void Echelon_Solve(TEchelon& e);
// Corners of copy i (from 1) of a joined row of trapezoids into the vertex fields.
void Echelon_PlaceJoinedCopy(TEchelon& e, int i);
void Parallelogram_Solve(TParallelogram& p);
void Parallelogram_PlaceJoinedCopy(TParallelogram& p, int i);
void RoundRectangle_Update(TRound_Rectangle& r);
// The i-th (1..8) point where a side meets a corner into JointX, JointY.
void RoundRectangle_JointPoint(TRound_Rectangle& r, int i);
void SameSide_Solve(TSame_Side& p);
// Vertex i (from 0) of the ground polygon in the material frame.
void SameSide_Vertices(const TSame_Side& p, int i, double& x, double& y);

}  // namespace vetrix
