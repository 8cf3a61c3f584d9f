#include "shapebuild/OffsetOutline.h"

#include <cmath>

#include "shapes/Geometry.h"

namespace vetrix {

TLineEq Offset_MoveEdge(const TOffsetEdge& e, double g) {
  TLineEq line;
  switch (e.Axis) {
    case TEdgeAxis::Horizontal: line = {0, -1, e.From.Y}; break;
    case TEdgeAxis::Vertical: line = {1, 0, -e.From.X}; break;
    case TEdgeAxis::Free:
      Geo_LineCoefficients(line.A, line.B, line.C, e.From.X, e.From.Y, e.To.X, e.To.Y);
      break;
  }
  TLineEq moved = line;
  switch (e.Move) {
    case TEdgeMove::Down:
      Geo_OffsetLineDown(moved.A, moved.B, moved.C, line.A, line.B, line.C, g);
      break;
    case TEdgeMove::Up: Geo_OffsetLineUp(moved.A, moved.B, moved.C, line.A, line.B, line.C, g); break;
    case TEdgeMove::Left:
      Geo_OffsetLineAlongX(moved.A, moved.B, moved.C, line.A, line.B, line.C, g);
      break;
    case TEdgeMove::Right:
      Geo_OffsetLineAlongY(moved.A, moved.B, moved.C, line.A, line.B, line.C, g);
      break;
  }
  return moved;
}

TXY Offset_Meet(const TLineEq& a, const TLineEq& b, TXY corner) {
  double x = 0, y = 0;
  if (Geo_LineIntersection(x, y, a.A, a.B, a.C, b.A, b.B, b.C) == 1) return {x, y};
  // No single crossing: the corner's foot on the first line.
  const double n = a.A * a.A + a.B * a.B;
  if (n < 1e-12) return corner;
  const double d = (a.A * corner.X + a.B * corner.Y + a.C) / n;
  return {corner.X - a.A * d, corner.Y - a.B * d};
}

bool Offset_CornerPresent(TXY a, TXY b) {
  return std::fabs(a.X - b.X) > 1e-4 && std::fabs(a.Y - b.Y) > 1e-4;
}

bool Offset_SamePoint(TXY a, TXY b) {
  return std::fabs(a.X - b.X) <= 1e-4 && std::fabs(a.Y - b.Y) <= 1e-4;
}

void Offset_AddLoop(TBrimlight_Shape& o, std::span<const TXY> q, int& counter) {
  const size_t n = q.size();
  for (size_t i = 0; i < n; ++i) {
    const TXY a = q[i], b = q[(i + 1) % n];
    if (Offset_SamePoint(a, b)) continue;
    ++counter;
    TLine_Record l;
    l.Id = counter;
    l.StartPoint = {counter, a.X, a.Y, 0};
    l.EndPoint = {counter, b.X, b.Y, 0};
    BrimlightShape_AddLine(o, l);
  }
}

}  // namespace vetrix
