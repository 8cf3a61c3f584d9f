#pragma once
// Solvers of the parametric shapes bounded by circular or elliptic arcs: circle,
// ellipse, circle segment, sector (single, in a row or round a centre) and
// annular sector with its two arcs and two sides.
#include "shapes/BasicShape.h"

namespace vetrix {

void Circle_Update(TCircle& c);
void Ellipse_Update(TEllipse& e);
void CircleChord_Solve(TCircle_Chord& c);
// The four outline points Corner1 .. Corner4 in the material frame.
void CircleChord_Points(TCircle_Chord& c);
void Pie_Solve(TCircle_Pie& p);
// Centre and start angle of copy i (from 1) in the material frame; its arc ends
// into ArcStartX .. ArcEndY.
void Pie_Points(TCircle_Pie& p, int i, double& centreX, double& centreY, double& startAngle);
void CircleLoop_Solve(TCircle_Loop& l);
void CircleLoop_UpdateParts(TCircle_Loop& l);
void Arc_Solve(TCircle_Arc& a);
void Arc_UpdatePoints(TCircle_Arc& a);
void Line_Update(TLine& l);

}  // namespace vetrix
