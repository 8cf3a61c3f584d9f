#pragma once
// Small plane-geometry helpers of the shape solvers and the outline code. Lines
// are held as (A, B, C) of A x + B y + C = 0; the tolerance is 1e-4 throughout.

namespace vetrix {

struct TCircle_Record;

inline constexpr double kGeoTolerance = 1e-4;
// Ends of two elements nearer than this join: one contour for the cut chain,
// for the count of open contours in a drawing's report and for the check of
// how a drawing's outlines meet.
inline constexpr double kJoinGap = 0.05;

double DegToRad(double x);
double RadToDeg(double x);
// Angle (radians) opposite side a in the triangle with sides a, b, c; 0 when b or c is at most 1e-4.
double AngleFromSides(double a, double b, double c);
// Side opposite the angle (radians) between sides b and c.
double SideFromAngle(double angle, double b, double c);
// Each side strictly shorter than the sum of the other two.
bool IsTriangle(double a, double b, double c);
double PointDistance(double x1, double y1, double x2, double y2);
// Circumradius of the triangle with sides a, b, c (a real triangle required).
double CircumRadius(double a, double b, double c);

// Polar angle of the vector in radians, in [0, 2 pi); 0 for the zero vector.
double VectorAngle(double x, double y);
// Inclination of the line through the two points in degrees, in [0, 180).
double LineAngleDeg(double x1, double y1, double x2, double y2);
// The inclination turned by 90 degrees, kept in [0, 180).
double PerpendicularAngleDeg(double x1, double y1, double x2, double y2);
// Two directions (degrees) agree modulo 180 within maxCornerAngle.
bool SameDirection(double a, double b, double maxCornerAngle);

// Slope form y = k x + m of the line through two points; false (k = m = 0) when vertical.
bool Geo_LineSlope(double& k, double& m, double x1, double y1, double x2, double y2);
// (k, -1, m), or (1, 0, -x1) for a vertical line.
void Geo_LineCoefficients(double& A, double& B, double& C, double x1, double y1, double x2,
                          double y2);
// Inclination of the line in degrees.
double Geo_LineAngle(double A, double B, double C);
// Intersection of two lines: 0 none, 1 one point (x, y), 2 the lines coincide.
int Geo_LineIntersection(double& x, double& y, double A1, double B1, double C1, double A2,
                         double B2, double C2);
// Parallel lines at distance d; false (output = input line) when the line's
// direction does not allow the offset.
bool Geo_OffsetLineUp(double& A2, double& B2, double& C2, double A, double B, double C, double d);
bool Geo_OffsetLineDown(double& A2, double& B2, double& C2, double A, double B, double C,
                        double d);
bool Geo_OffsetLineAlongX(double& A2, double& B2, double& C2, double A, double B, double C,
                          double d);
bool Geo_OffsetLineAlongY(double& A2, double& B2, double& C2, double A, double B, double C,
                          double d);
// Direction from point 1 to point 2 in degrees, [0, 360); 0 for equal points.
double Geo_VectorAngleDeg(double x1, double y1, double x2, double y2);
// Intersection of a line with a circle entity: 0, 1 or 2 points.
int Geo_LineCircleIntersection(const TCircle_Record& circle, double& x1, double& y1, double A,
                               double B, double C, double& x2, double& y2);
// Extent of the circle entities 0 .. highIndex.
void Geo_RecordListExtent(const TCircle_Record* circles, int highIndex, double& minX,
                          double& maxX, double& maxY, double& minY);
// The extent of the arc of radius r about (cx, cy) running counter-clockwise
// from startDeg to endDeg (endDeg >= startDeg; a sweep of a turn or more is the
// whole circle): its two ends and every axis point it passes, so the box is
// exact however large the radius. Grows [minX, maxX] x [minY, maxY].
void Geo_ArcExtent(double cx, double cy, double r, double startDeg, double endDeg, double& minX,
                   double& maxX, double& minY, double& maxY);
// The extent of the ellipse arc x(t) = cx + a cos t cos rot - b sin t sin rot,
// y(t) = cy + a cos t sin rot + b sin t cos rot for t from startRad to endRad
// (endRad >= startRad; a sweep of a turn or more is the whole ellipse): its ends
// and the parameters where x or y turns, in closed form. Grows the box.
void Geo_EllipseArcExtent(double cx, double cy, double a, double b, double rotRad,
                          double startRad, double endRad, double& minX, double& maxX,
                          double& minY, double& maxY);
// Copy of a circle entity with its radius grown (or shrunk) by |d|.
void Geo_CopyRecordOffset(const TCircle_Record& source, bool grow, TCircle_Record& target,
                          double d);

}  // namespace vetrix
