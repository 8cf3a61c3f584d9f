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

// The glass grown by g (or taken in, g < 0) as the convex polygon every edge's
// line bounds once moved by g square to itself: edges given by a point and
// their direction round the glass (counter-clockwise). Where a negative g
// takes in an edge shorter than the inset of its corners, that edge is gone
// and its neighbours meet. Counter-clockwise from the lowest corner on the left.
std::vector<TXY> MovedConvex(const std::vector<std::pair<TXY, TXY>>& edges, double g, double L,
                             double W) {
  const double m = std::fabs(g) + 1;
  std::vector<TXY> poly = {{-m, -m}, {L + m, -m}, {L + m, W + m}, {-m, W + m}};
  for (const auto& [at, dir] : edges) {
    const double len = std::hypot(dir.X, dir.Y);
    const double nx = dir.Y / len, ny = -dir.X / len;  // outward, right of the way
    const double c = (at.X + g * nx) * nx + (at.Y + g * ny) * ny;
    auto out = [&](TXY p) { return p.X * nx + p.Y * ny - c; };
    std::vector<TXY> kept;
    for (size_t i = 0; i < poly.size(); ++i) {
      const TXY a = poly[i], b = poly[(i + 1) % poly.size()];
      const double da = out(a), db = out(b);
      if (da <= 0) kept.push_back(a);
      if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
        const double t = da / (da - db);
        kept.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
      }
    }
    poly = std::move(kept);
    if (poly.size() < 3) return {};
  }
  const auto lowest = std::min_element(poly.begin(), poly.end(), [](TXY a, TXY b) {
    return a.Y < b.Y - 1e-9 || (std::fabs(a.Y - b.Y) <= 1e-9 && a.X < b.X);
  });
  std::rotate(poly.begin(), lowest, poly.end());
  return poly;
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
  // A negative allowance takes every edge in: an edge shorter than the inset
  // of its two corners (a side used up by two chamfers, a hair of it left)
  // turns round in the loop above. That glass is still one convex piece, the
  // one the moved edges bound, with that edge gone.
  if (G_ < 0) {
    const TXY axis[8] = {{1, 0}, {}, {0, 1}, {}, {-1, 0}, {}, {0, -1}, {}};
    std::vector<std::pair<TXY, TXY>> kept;
    bool turned = false;
    for (int i = 0; i < 8; ++i) {
      const TXY a = P[i], b = P[(i + 1) % 8];
      TXY dir{b.X - a.X, b.Y - a.Y};
      if (Offset_SamePoint(a, b)) {
        if (i % 2 != 0) continue;  // a chamfer that is off
        dir = axis[i];             // a side used up keeps its line
      }
      kept.push_back({a, dir});
      const TXY q{Q[(i + 1) % 8].X - Q[i].X, Q[(i + 1) % 8].Y - Q[i].Y};
      if (q.X * dir.X + q.Y * dir.Y < -1e-9) turned = true;
    }
    if (turned) {
      const std::vector<TXY> inset = MovedConvex(kept, G_, L, W);
      if (inset.empty()) {
        Message(kTitleShapeCheck, kMsgZeroSize);
        return;
      }
      Offset_AddLoop(outline, inset, counter);
      return;
    }
  }
  Offset_AddLoop(outline, Q, counter);
}

}  // namespace vetrix
