#pragma once
// Ellipse geometry shared by the ellipse members and the outline entities: points
// at a parameter angle of a rotated ellipse, the derived fields of an elliptic-arc
// entity, sampling for cutting, the extent of a rotated ellipse and the
// four-centre arc approximation. Angles in degrees unless named ...Rad.
#include <array>
#include <vector>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Point of the ellipse (full axes major, minor; rotation and angle in degrees),
// relative to its centre.
void Ellipse_PointAtAngle(double& x, double& y, double major, double minor, double rotation,
                          double angle);
// Derived fields of an elliptic-arc entity after reading it.
void EllipseArc_Setup(TEllipse_Record& e);
// The arc from start to end angle sampled into points (empty for a zero sweep).
void EllipseArc_Sample(int machineType, TPoint_Array_Record& points, double major, double minor,
                       double centreX, double centreY, double rotation, double startAngle,
                       double endAngle);
// Width and height of the whole rotated ellipse (rotation in degrees), exactly.
void Ellipse_RotatedExtent(double& width, double& height, double major, double minor,
                           double rotation);
// The closed ring of points of the ellipse (full axes along x and y before the
// turn by `rotation` degrees, centre at the origin) with every point of it
// moved by g square to it (outward; a negative g inward), counter-clockwise
// from the end of the first axis. Its straight pieces keep within `sag` mm of
// that curve and inside it. Taken in by more than the ellipse bends at the
// ends of an axis, the curve crosses itself there; the ring keeps to the part
// of it within its own quarter, as the glass taken in ends there. Empty when
// nothing is left of the ellipse (g at most minus half an axis).
std::vector<TXY> Ellipse_OffsetRing(double xAxis, double yAxis, double rotation, double g,
                                    double sag);
// Four-centre approximation of an axis-aligned ellipse centred at the origin
// (d1 >= d2, full axes): centres C1..C4 then junctions J1..J4. Left untouched
// when no approximation exists.
void Ellipse_ArcApproximation(std::array<TXY, 8>& out, double d1, double d2);
// The turned placement of one point: (MaterialWidth - y, x).
void BrimlightShape_TurnPoint(const TBrimlight_Shape& s, double& x, double& y);

}  // namespace vetrix
