#include "shapebuild/RectangleOpenAngle_Cad.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "shapebuild/OffsetOutline.h"

namespace vetrix {

TRectangleOpenAngle_Cad::TRectangleOpenAngle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TRectangleCorners_Cad("TRectangleOpenAngle_Cad", kCornerDialogFields, kCornerSideMessage,
                            form, env) {}

namespace {
// The corners of the glass that is left when notches use up a side: the
// corners in their order with the points that coincide, the ones where the
// way turns straight back (a spur of no width down to the lost side) and the
// ones where it runs straight on left out, the walk begun at the lowest corner
// on the left. Empty when no glass with an inside is left.
std::vector<TXY> GlassCorners(const TXY (&n)[12]) {
  std::vector<TXY> p(std::begin(n), std::end(n));
  for (bool changed = true; changed && p.size() >= 3;) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const size_t k = p.size();
      const TXY a = p[(i + k - 1) % k], b = p[i], c = p[(i + 1) % k];
      const bool same = Offset_SamePoint(a, b);
      // Both edges along one axis: b lies on the straight run from a to c, or is a spur's tip.
      const bool straight = (std::fabs(b.X - a.X) <= 1e-4 && std::fabs(c.X - b.X) <= 1e-4) ||
                            (std::fabs(b.Y - a.Y) <= 1e-4 && std::fabs(c.Y - b.Y) <= 1e-4);
      if (same || straight) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        --i;
      }
    }
  }
  if (p.size() < 4) return {};
  const auto lowest = std::min_element(p.begin(), p.end(), [](TXY a, TXY b) {
    return a.Y < b.Y - 1e-4 || (std::fabs(a.Y - b.Y) <= 1e-4 && a.X < b.X);
  });
  std::rotate(p.begin(), lowest, p.end());
  return p;
}
}  // namespace

void TRectangleOpenAngle_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  if (!ReadContour()) return;
  const double L = L_, W = W_;
  const TXY N[12] = {{BL_.W, 0},          {L - BR_.W, 0},        {L - BR_.W, BR_.H},
                     {L, BR_.H},          {L, W - TR_.H},        {L - TR_.W, W - TR_.H},
                     {L - TR_.W, W},      {TL_.W, W},            {TL_.W, W - TL_.H},
                     {0, W - TL_.H},      {0, BL_.H},            {BL_.W, BL_.H}};
  // Notches whose sizes add up to a side use that side up: the glass ends at
  // their floors, and the outline is that of the glass left, each of its
  // edges moved out by the allowance, the glass on the left of the way.
  const bool sideUsedUp = Offset_SamePoint(N[0], N[1]) || Offset_SamePoint(N[3], N[4]) ||
                          Offset_SamePoint(N[6], N[7]) || Offset_SamePoint(N[9], N[10]);
  if (sideUsedUp) {
    const std::vector<TXY> P = GlassCorners(N);
    // Notches that use the whole rectangle up leave no glass to cut or order.
    if (P.empty()) {
      Message(kTitleShapeCheck, kMsgZeroSize);
      return;
    }
    const size_t k = P.size();
    std::vector<TLineEq> m(k);
    for (size_t i = 0; i < k; ++i) {
      const TXY a = P[i], b = P[(i + 1) % k];
      const bool across = std::fabs(b.Y - a.Y) <= 1e-4;
      const TEdgeMove move = across ? (b.X > a.X ? TEdgeMove::Down : TEdgeMove::Up)
                                    : (b.Y > a.Y ? TEdgeMove::Right : TEdgeMove::Left);
      m[i] = Offset_MoveEdge({a, b, move, across ? TEdgeAxis::Horizontal : TEdgeAxis::Vertical},
                             G_);
    }
    std::vector<TXY> Q(k);
    for (size_t i = 0; i < k; ++i) Q[i] = Offset_Meet(m[(i + k - 1) % k], m[i], P[i]);
    Offset_AddLoop(outline, Q, counter);
    return;
  }
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TOffsetEdge edges[12] = {
      {N[0], N[1], M::Down, X::Horizontal},     // bottom
      {N[1], N[2], M::Right, X::Vertical},      // bottom-right wall
      {N[2], N[3], M::Down, X::Horizontal},     // bottom-right floor
      {N[3], N[4], M::Right, X::Vertical},      // right
      {N[4], N[5], M::Up, X::Horizontal},       // top-right floor
      {N[5], N[6], M::Right, X::Vertical},      // top-right wall
      {N[6], N[7], M::Up, X::Horizontal},       // top
      {N[7], N[8], M::Left, X::Vertical},       // top-left wall
      {N[8], N[9], M::Up, X::Horizontal},       // top-left floor
      {N[9], N[10], M::Left, X::Vertical},      // left
      {N[10], N[11], M::Down, X::Horizontal},   // bottom-left floor
      {N[11], N[0], M::Left, X::Vertical},      // bottom-left wall
  };
  TLineEq m[12];
  for (int i = 0; i < 12; ++i) m[i] = Offset_MoveEdge(edges[i], G_);
  TXY Q[12];
  for (int i = 0; i < 12; ++i) Q[i] = N[i];
  // One notch: main edges a (before) and b (after), its wall and floor lines in
  // the order of the loop (e1, e2), its points i, j, k.
  auto notch = [&](int a, int e1, int e2, int b, int i, int j, int k) {
    const bool absent = Offset_SamePoint(N[i], N[j]) || Offset_SamePoint(N[j], N[k]) ||
                        Offset_SamePoint(N[i], N[k]);
    if (absent) {
      Q[i] = Q[j] = Q[k] = Offset_Meet(m[a], m[b], N[i]);
    } else {
      Q[i] = Offset_Meet(m[a], m[e1], N[i]);
      Q[j] = Offset_Meet(m[e1], m[e2], N[j]);
      Q[k] = Offset_Meet(m[e2], m[b], N[k]);
    }
  };
  notch(0, 1, 2, 3, 1, 2, 3);    // bottom-right
  notch(3, 4, 5, 6, 4, 5, 6);    // top-right
  notch(6, 7, 8, 9, 7, 8, 9);    // top-left
  notch(9, 10, 11, 0, 10, 11, 0);  // bottom-left
  Offset_AddLoop(outline, Q, counter);
}

}  // namespace vetrix
