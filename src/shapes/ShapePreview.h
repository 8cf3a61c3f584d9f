#pragma once
// Live previews of the parametric shapes: each kind is stroked straight onto a
// canvas in logical units, every shape millimetre v becoming
// round(Scale x (origin + v)) (halves to even) unless a kind says otherwise.
// The shape's Canvas is the target (nothing is drawn without one); closed
// curves are drawn with a clear brush, polygons with the canvas's brush.
#include "platform/Canvas.h"
#include "shapes/BasicShape.h"
#include "shapes/MachineSettings.h"

namespace vetrix {

// Isotropic mapping, window and viewport origins (0, 0), window extent (wx, wy),
// viewport extent (vx, -vy): y grows upwards from the top-left corner.
void SetPreviewMapping(TCanvas& dc, int wx, int wy, int vx, int vy);
// The same with the viewport origin at (0, vy): y grows upwards from the
// bottom-left corner of a box vy high.
void SetPreviewMappingAt(TCanvas& dc, int wx, int wy, int vx, int vy);
// White over the canvas's whole clip rectangle.
void Shape_ClearCanvas(TBasicShape& s);

void Circle_DrawOnCanvas(TCircle& c);
// Axis-aligned: an ellipse; turned (|Rotation| >= 1e-4): segments every half degree.
void Ellipse_DrawOnCanvas(TEllipse& e);
// The chord of the segment's box at ChordLevel, in shape units as they stand.
void EllipseChord_DrawOnCanvas(TEllipse_Chord& e);
void CircleChord_DrawOnCanvas(TCircle_Chord& c);
// Every copy of the row (none when JoinCount < 1).
void Pie_DrawOnCanvas(TCircle_Pie& p);
// Outer arc, side B, inner arc, side A; a full ring has no sides.
void CircleLoop_DrawOnCanvas(TCircle_Loop& l);
void Arc_DrawOnCanvas(TCircle_Arc& a);
void Line_DrawOnCanvas(TLine& l);
// Kind 0 square corners, 1 round corners, 2 elliptic corners; other kinds nothing.
void RoundRectangle_DrawOnCanvas(TRound_Rectangle& r);
void Triangle_DrawOnCanvas(Ttriangle& t);
void Echelon_DrawOnCanvas(TEchelon& e);
// The closed polygon of the four vertex fields (a general quadrangle, or the
// copy last placed).
void Echelon_DrawPolygon(TQuadrangle& q);
void Parallelogram_DrawOnCanvas(TParallelogram& p);
// Nothing for two sides or fewer.
void SameSide_DrawOnCanvas(TSame_Side& p);
// The member's outline at the member's origin, scale and canvas.
void SelfDefine_DrawOnCanvas(TSelf_Define& m, const TMachineSettings& machine);

}  // namespace vetrix
