#include "shapebuild/RectangleCutAngle_Cad.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Limits.h"
#include "shapebuild/OffsetOutline.h"

namespace vetrix {

namespace {
// How wide the glass is that the chamfers leave, its corners given in their
// order round it: the least, over its edges, of the farthest corner from the
// edge's line (the rectangle with corners cut off is convex). 0 when fewer
// than three corners are left; -1 when a corner lies beyond an edge's line
// (chamfers that cross each other), which the crossing check names.
double GlassWidth(const TXY (&p)[8]) {
  std::vector<TXY> q;
  for (const TXY& x : p)
    if (q.empty() || !Offset_SamePoint(q.back(), x)) q.push_back(x);
  while (q.size() > 1 && Offset_SamePoint(q.back(), q.front())) q.pop_back();
  const size_t n = q.size();
  if (n < 3) return 0;
  double width = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < n; ++i) {
    const TXY a = q[i], b = q[(i + 1) % n];
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    double farthest = 0;
    for (const TXY& c : q) {
      const double d = ((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / length;
      if (d < -1e-6) return -1;
      farthest = std::max(farthest, d);
    }
    width = std::min(width, farthest);
  }
  return width;
}
}  // namespace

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
  // Chamfers on opposite corners can leave no glass, or a sliver between them
  // narrower than a table cuts: no glass to cut or order either.
  const double width = GlassWidth(P);
  if (width >= 0 && WithinNarrowestCut(width)) {
    Message(kTitleShapeCheck, kMsgZeroSize);
    return;
  }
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
