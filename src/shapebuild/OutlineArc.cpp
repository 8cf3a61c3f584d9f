/*
 * Geometry helpers for arc-cornered outlines. They find arc centres and circle crossings and set
 * arc angles. Arc_GrowCorner builds the corner arc, has Offset_MoveArc grow it onto the moved
 * edges, then rewrites its angles with Arc_SetAngles.
 */
#include "shapebuild/OutlineArc.h"

#include <algorithm>
#include <cmath>

#include "shapes/Geometry.h"

namespace vetrix {

TXY Arc_CentreOnSide(TXY a, TXY b, double r, TXY side) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, c = std::hypot(dx, dy);
  const TXY m{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
  if (c <= 0) return m;
  // The centre lies on the chord's perpendicular bisector, j from its midpoint. For a=(0,0),
  // b=(2,0) and r=√2, c=2 and j=1, so the centre is (1,1) or (1,-1). A radius under half the chord
  // clamps j to 0, which gives the midpoint.
  const double j = std::sqrt(std::max(0.0, r * r - c * c / 4));
  TXY n{-dy / c, dx / c};
  // Flip the unit normal so that it points into the half-plane `side` names.
  if (n.X * side.X + n.Y * side.Y < 0) n = {-n.X, -n.Y};
  return {m.X + n.X * j, m.Y + n.Y * j};
}

bool Arc_CirclesCrossing(TXY c1, double r1, TXY c2, double r2, TXY near, TXY& at) {
  const double dx = c2.X - c1.X, dy = c2.Y - c1.Y, d = std::hypot(dx, dy);
  if (d < 1e-12 || d > r1 + r2 + kGeoTolerance || d < std::fabs(r1 - r2) - kGeoTolerance)
    return false;
  // Along the line of centres to the common chord, then along the chord.
  const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
  const TXY m{c1.X + dx * a / d, c1.Y + dy * a / d};
  const TXY p{m.X - dy * h / d, m.Y + dx * h / d}, q{m.X + dy * h / d, m.Y - dx * h / d};
  // On a tie, p is taken.
  at = std::hypot(p.X - near.X, p.Y - near.Y) <= std::hypot(q.X - near.X, q.Y - near.Y) ? p : q;
  return true;
}

void Arc_SetAngles(TCircle_Arc_Record& r, TXY centre, TXY from, TXY to, bool zeroEnd) {
  Offset_ArcAngles(centre, from, to, r.StartDeg, r.EndDeg);
  // Past 360 the range is moved back one turn, so that the end lies in (0, 360].
  if (r.EndDeg > 360 + kGeoTolerance || (zeroEnd && std::fabs(r.EndDeg - 360) <= kGeoTolerance)) {
    r.StartDeg -= 360;
    r.EndDeg -= 360;
  }
  r.SweepDeg = r.EndDeg - r.StartDeg;
  r.AbsSweepDeg = std::fabs(r.SweepDeg);
  r.StartRad = DegToRad(r.StartDeg);
  r.EndRad = DegToRad(r.EndDeg);
  r.SweepRad = DegToRad(r.SweepDeg);
  r.AbsSweepRad = DegToRad(r.AbsSweepDeg);
}

bool Arc_GrowCorner(const TCornerArc& c, const TLineEq& inEdge, const TLineEq& outEdge, double g,
                    TXY& qIn, TXY& qOut, TCircle_Arc_Record& record) {
  const TXY m{(c.In.X + c.Out.X) / 2, (c.In.Y + c.Out.Y) / 2};
  // This vector runs from the chord's midpoint toward the corner. Inward arcs take their centre
  // beyond the corner, and outward arcs take it on the glass side.
  const TXY beyond{c.Corner.X - m.X, c.Corner.Y - m.Y};
  const TXY centre =
      Arc_CentreOnSide(c.In, c.Out, c.Radius, c.Outward ? TXY{-beyond.X, -beyond.Y} : beyond);
  // Counter-clockwise about the centre: an outward arc from the entering point
  // to the leaving one, an inward arc the other way round.
  const TXY from = c.Outward ? c.In : c.Out, to = c.Outward ? c.Out : c.In;
  const TLineEq& fromEdge = c.Outward ? inEdge : outEdge;
  const TLineEq& toEdge = c.Outward ? outEdge : inEdge;
  const TMovedArc moved = Offset_MoveArc({centre, c.Radius, c.Outward, from, to},
                                         {fromEdge, TCrossPick::Nearest, from},
                                         {toEdge, TCrossPick::Nearest, to}, g);
  // Offset_MoveArc gives radius 0 when an end missed its edge or the circle vanished.
  if (moved.Record.Radius <= kGeoTolerance) return false;
  qIn = c.Outward ? moved.Start : moved.End;
  qOut = c.Outward ? moved.End : moved.Start;
  record = moved.Record;
  // The angles are set again from the moved ends, in the Arc_SetAngles range rather than the one
  // Offset_MoveArc gave.
  Arc_SetAngles(record, centre, moved.Start, moved.End, !c.Outward);
  return true;
}

bool Outline_RunsBack(TXY a, TXY b, TXY way) {
  const double n = std::hypot(way.X, way.Y);
  if (!(n > 0)) return false;
  // This is the edge's length projected onto the walk direction; only a backward run beyond the
  // tolerance counts.
  return ((b.X - a.X) * way.X + (b.Y - a.Y) * way.Y) / n < -kGeoTolerance;
}

void Outline_AddLine(TBrimlight_Shape& outline, TXY a, TXY b, int& counter) {
  ++counter;
  TLine_Record l;
  l.Id = counter;
  l.StartPoint = {counter, a.X, a.Y, 0};
  l.EndPoint = {counter, b.X, b.Y, 0};
  BrimlightShape_AddLine(outline, l);
}

}  // namespace vetrix
