#pragma once
// Small numeric operations shared by the machine writers: the equivalent angle
// nearest to a reference, an arc length from a sweep, the feed ramp of short
// moves, the extents of an arc and the check that a written point lies on the
// sheet. Angles in degrees, lengths in millimetres.

namespace vetrix {

class TBrimlight_Shape;

// What an export found wrong while writing; cleared at the start of every export
// and reported after its last file.
struct TMachineOutFlags {
  bool MachineCodeError = false;  // a program word could not be formed
  bool SheetGuardError = false;   // a written point lies outside its sheet
};

// The value among angle + k x 180 and angle - k x 180 (k = 0 .. 100) nearest to
// reference; on a tie the candidate tried first stays (k rising, sum before difference).
double MachineOut_NearestAngle(double angle, double reference);
// The angle brought into [0, 360] (360 stays), in radians, times factor: with a
// radius as factor, the length of an arc of that sweep.
double MachineOut_ScaledAngle(double factor, double angle);

// The feed ramp: value x L / 1000 with L = length, or 2 x length below 2 mm;
// never above value and never below value / 3. One operation per setting.
double MachineOut_Ramp(double value, double length);
inline double MachineOut_RampAcceleration(double value, double length) { return MachineOut_Ramp(value, length); }
inline double MachineOut_RampSpeed(double value, double length) { return MachineOut_Ramp(value, length); }
inline double MachineOut_RampShapeAcceleration(double value, double length) { return MachineOut_Ramp(value, length); }
inline double MachineOut_RampShapeSpeed(double value, double length) { return MachineOut_Ramp(value, length); }

// Extents of the arc points from startDeg to endDeg (stepping by 0.017453292519943295
// in degrees, then the end point); a start above the end gives the end point alone.
struct TArcExtent {
  double MinX, MaxX, MinY, MaxY;
};
TArcExtent MachineOut_ArcExtent(double cx, double cy, double radius, double startDeg,
                                double endDeg);

// Sets SheetGuardError when (x, y) lies outside the sheet stored in the shape
// (SheetLength x SheetWidth); a point on an edge passes.
void MachineOut_CheckInSheet(const TBrimlight_Shape& shape, double x, double y,
                             TMachineOutFlags& flags);
// The same test against a given sheet size.
void MachineOut_CheckPoint(double sheetLength, double sheetWidth, double x, double y,
                           TMachineOutFlags& flags);
// Sets SheetGuardError when the extents leave the sheet.
void MachineOut_CheckExtent(double sheetLength, double sheetWidth, const TArcExtent& e,
                            TMachineOutFlags& flags);

}  // namespace vetrix
