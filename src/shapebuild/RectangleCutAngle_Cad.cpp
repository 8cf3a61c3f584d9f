#include "shapebuild/RectangleCutAngle_Cad.h"

#include "shapebuild/OffsetOutline.h"

namespace vetrix {

TRectangleCutAngle_Cad::TRectangleCutAngle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TRectangleCorners_Cad("TRectangleCutAngle_Cad", kCornerDialogFields, kCornerSideMessage,
                            form, env) {}

void TRectangleCutAngle_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  if (!ReadContour()) return;
  const double L = L_, W = W_;
  // Counter-clockwise from the left end of the bottom edge; a corner that is
  // off makes its two points coincide.
  const TXY P[8] = {{BL_.W, 0},     {L - BR_.W, 0}, {L, BR_.H},     {L, W - TR_.H},
                    {L - TR_.W, W}, {TL_.W, W},     {0, W - TL_.H}, {0, BL_.H}};
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TOffsetEdge edges[8] = {
      {P[0], P[1], M::Down, X::Horizontal},  // bottom
      {P[1], P[2], M::Right},                // bottom-right chamfer
      {P[2], P[3], M::Right, X::Vertical},   // right
      {P[3], P[4], M::Right},                // top-right chamfer
      {P[4], P[5], M::Up, X::Horizontal},    // top
      {P[5], P[6], M::Up},                   // top-left chamfer
      {P[6], P[7], M::Left, X::Vertical},    // left
      {P[7], P[0], M::Down},                 // bottom-left chamfer
  };
  TLineEq m[8];
  for (int i = 0; i < 8; ++i) m[i] = Offset_MoveEdge(edges[i], G_);
  TXY Q[8];
  for (int i = 0; i < 8; ++i) Q[i] = P[i];
  // One corner: its chamfer line c between the main edges a and b, its points i and j.
  auto corner = [&](int a, int c, int b, int i, int j) {
    if (Offset_CornerPresent(P[i], P[j])) {
      Q[i] = Offset_Meet(m[a], m[c], P[i]);
      Q[j] = Offset_Meet(m[c], m[b], P[j]);
    } else {
      Q[i] = Q[j] = Offset_Meet(m[a], m[b], P[i]);
    }
  };
  corner(0, 1, 2, 1, 2);  // bottom-right
  corner(2, 3, 4, 3, 4);  // top-right
  corner(4, 5, 6, 5, 6);  // top-left
  corner(6, 7, 0, 7, 0);  // bottom-left
  Offset_AddLoop(outline, Q, counter);
}

}  // namespace vetrix
