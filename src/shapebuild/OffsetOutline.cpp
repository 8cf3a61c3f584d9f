#include "shapebuild/OffsetOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shapes/Geometry.h"

namespace vetrix {

namespace {
// A sloping edge that stands within a hair of upright (a gable's apex just
// inside its side) cannot be moved up or down by its intercept: the edge is
// moved by g square to itself instead, to the side up or down names (for an
// edge exactly upright, the side right of its way, where a loop run
// counter-clockwise has no glass).
TLineEq MoveSteepEdge(const TOffsetEdge& e, const TLineEq& line, double g) {
  const double dx = e.To.X - e.From.X, dy = e.To.Y - e.From.Y, len = std::hypot(dx, dy);
  if (!(len > 0)) return line;
  double nx = dy / len, ny = -dx / len;  // right of the way
  const bool up = e.Move == TEdgeMove::Up;
  if (ny != 0 && (ny > 0) != up) nx = -nx, ny = -ny;
  const double px = e.From.X + g * nx, py = e.From.Y + g * ny;
  return {line.A, line.B, -(line.A * px + line.B * py)};
}
}  // namespace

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
  bool done = true;
  switch (e.Move) {
    case TEdgeMove::Down:
      // Down by g is up by -g: a negative allowance moves this edge in as well.
      done = Geo_OffsetLineUp(moved.A, moved.B, moved.C, line.A, line.B, line.C, -g);
      break;
    case TEdgeMove::Up:
      done = Geo_OffsetLineUp(moved.A, moved.B, moved.C, line.A, line.B, line.C, g);
      break;
    case TEdgeMove::Left:
      Geo_OffsetLineAlongX(moved.A, moved.B, moved.C, line.A, line.B, line.C, g);
      break;
    case TEdgeMove::Right:
      Geo_OffsetLineAlongY(moved.A, moved.B, moved.C, line.A, line.B, line.C, g);
      break;
  }
  if (!done && g != 0) moved = MoveSteepEdge(e, line, g);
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
  // Points that are one point (two corners met from two sides, each with its
  // own rounding) become the first of them, so that every line starts exactly
  // where the one before it ends and the loop stays closed when its ends are
  // rounded.
  std::vector<TXY> p;
  for (const TXY& x : q)
    if (p.empty() || !Offset_SamePoint(p.back(), x)) p.push_back(x);
  while (p.size() > 1 && Offset_SamePoint(p.back(), p.front())) p.pop_back();
  const size_t n = p.size() > 1 ? p.size() : 0;
  for (size_t i = 0; i < n; ++i) {
    const TXY a = p[i], b = p[(i + 1) % n];
    ++counter;
    TLine_Record l;
    l.Id = counter;
    l.StartPoint = {counter, a.X, a.Y, 0};
    l.EndPoint = {counter, b.X, b.Y, 0};
    BrimlightShape_AddLine(o, l);
  }
}

void Offset_ArcAngles(TXY c, TXY start, TXY end, double& startDeg, double& endDeg) {
  startDeg = Geo_VectorAngleDeg(c.X, c.Y, start.X, start.Y);
  endDeg = Geo_VectorAngleDeg(c.X, c.Y, end.X, end.Y);
  if (startDeg >= 360 - kGeoTolerance) startDeg = 0;
  // Counter-clockwise from the start: an end at or behind it lies one turn on.
  if (endDeg <= startDeg + kGeoTolerance) endDeg += 360;
}

bool Offset_LineCircle(const TLineEq& line, TXY c, double r, TCrossPick pick, TXY nearTo,
                       TXY& point) {
  const double n = std::hypot(line.A, line.B);
  if (n < 1e-12 || r <= 0) return false;
  // Foot of the centre on the line and the half chord along the line.
  const double d = (line.A * c.X + line.B * c.Y + line.C) / n;
  if (std::fabs(d) > r + kGeoTolerance) return false;
  const TXY foot{c.X - line.A / n * d, c.Y - line.B / n * d};
  const double h = std::sqrt(std::max(0.0, r * r - d * d));
  TXY dir{-line.B / n, line.A / n};
  // First is the smaller X, on a vertical line the smaller Y.
  if (dir.X < -1e-12 || (std::fabs(dir.X) <= 1e-12 && dir.Y < 0)) dir = {-dir.X, -dir.Y};
  const TXY first{foot.X - dir.X * h, foot.Y - dir.Y * h};
  const TXY second{foot.X + dir.X * h, foot.Y + dir.Y * h};
  switch (pick) {
    case TCrossPick::First: point = first; break;
    case TCrossPick::Second: point = second; break;
    case TCrossPick::Nearest:
      point = std::hypot(first.X - nearTo.X, first.Y - nearTo.Y) <=
                      std::hypot(second.X - nearTo.X, second.Y - nearTo.Y)
                  ? first
                  : second;
      break;
  }
  return true;
}

TMovedArc Offset_MoveArc(const TOffsetArc& arc, const TArcEnd& start,
                                  const TArcEnd& end, double g) {
  TCircle_Record circle;
  circle.Centre = {0, arc.Centre.X, arc.Centre.Y, 0};
  circle.Radius = arc.Radius;
  circle.Diameter = 2 * arc.Radius;
  // The radius follows the allowance with its sign: a negative one shrinks an
  // outward arc and grows a hollow, as it moves every edge in.
  TCircle_Record moved = circle;
  moved.Radius = arc.Radius + (arc.GlassInside ? g : -g);
  moved.Diameter = 2 * moved.Radius;

  TXY a, b;
  const bool hitStart =
      Offset_LineCircle(start.Edge, arc.Centre, moved.Radius, start.Pick, arc.Start, a);
  const bool hitEnd = Offset_LineCircle(end.Edge, arc.Centre, moved.Radius, end.Pick, arc.End, b);
  if (!hitStart) a = start.Fallback;
  if (!hitEnd) b = end.Fallback;
  const bool hit = hitStart && hitEnd && moved.Radius > kGeoTolerance;

  TMovedArc out{{}, a, b};
  TCircle_Arc_Record& r = out.Record;
  r.Radius = hit ? moved.Radius : 0;
  r.Diameter = 2 * r.Radius;
  r.Centre = {0, arc.Centre.X, arc.Centre.Y, 0};
  Offset_ArcAngles(arc.Centre, a, b, r.StartDeg, r.EndDeg);
  r.SweepDeg = r.EndDeg - r.StartDeg;
  r.AbsSweepDeg = std::fabs(r.SweepDeg);
  r.StartRad = DegToRad(r.StartDeg);
  r.EndRad = DegToRad(r.EndDeg);
  r.SweepRad = DegToRad(r.SweepDeg);
  r.AbsSweepRad = DegToRad(r.AbsSweepDeg);
  return out;
}

bool Offset_AddArc(TBrimlight_Shape& o, TCircle_Arc_Record arc, int& counter) {
  if (arc.Radius <= kGeoTolerance || arc.EndDeg - arc.StartDeg <= kGeoTolerance) return false;
  arc.Id = ++counter;
  BrimlightShape_AddArc(o, arc);
  return true;
}

}  // namespace vetrix
