/*
 * Takes outline elements from shape coordinates to sheet coordinates for both orientations of
 * their piece at once, and fills the angles, tangents and flattened points that the writers and
 * the chaining read. Each MachineCoords call reads the element's own geometry and, for lines, arcs
 * and ellipses, the cut copies (CutPoints, CutStart, CutEnd, CutCentre) made by the refresh step
 * of outline preparation, adding PosX and PosY to them to get the sheet copies. The circle cut-in
 * angle and direction go through the machine format, so a format without circle settings starts
 * its circles at 0 degrees.
 */
#include "shapes/OutlinePlacement.h"

#include <cmath>

#include "platform/NumberText.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/MachineFormats.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

TXY BrimlightShape_PlaceUpright(const TBrimlight_Shape& s, double x, double y) {
  // Upright: shifted by the piece position, its own offset and the break margins, with no
  // rotation.
  return {s.PosX + s.ShiftX + s.BreakLeft + x, s.PosY + s.ShiftY + s.BreakBottom + y};
}

TXY BrimlightShape_PlaceTurned(const TBrimlight_Shape& s, double x, double y) {
  // Turned: the offset point (u, v) goes a quarter turn counter-clockwise to (-v, u) and moves
  // right by MaterialWidth. With Pos at 0 and MaterialWidth 500, (100, 0) lands at (500, 100).
  double u = s.ShiftX + s.BreakLeft + x, v = s.ShiftY + s.BreakBottom + y;
  return {s.PosX + s.MaterialWidth - v, s.PosY + u};
}

double EffectiveCircleCutInAngle(const TMachineSettings& machine) {
  return MachineFormatOf(machine.MachineType).CircleSettings ? machine.CircleCutInAngle : 0;
}

bool EffectiveCircleCutDirection(const TMachineSettings& machine) {
  return MachineFormatOf(machine.MachineType).CircleSettings && machine.CircleCutDirection;
}

namespace {
TXY Plus(TXY p, const TBrimlight_Shape& s) { return {p.X + s.PosX, p.Y + s.PosY}; }
}  // namespace

void BrimlightShape_LineMachineCoords(TBrimlight_Shape& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.Lines.size())) return;
  TLine_Record& l = s.Lines[index];
  TXY a = BrimlightShape_PlaceUpright(s, l.StartPoint.X, l.StartPoint.Y);
  TXY b = BrimlightShape_PlaceUpright(s, l.EndPoint.X, l.EndPoint.Y);
  TXY c = BrimlightShape_PlaceTurned(s, l.StartPoint.X, l.StartPoint.Y);
  TXY d = BrimlightShape_PlaceTurned(s, l.EndPoint.X, l.EndPoint.Y);
  l.Placed[kUpright] = {a.X, a.Y, b.X, b.Y};
  l.Placed[kTurned] = {c.X, c.Y, d.X, d.Y};
  l.Direction[kUpright] = LineAngleDeg(a.X, a.Y, b.X, b.Y);
  l.Direction[kTurned] = LineAngleDeg(c.X, c.Y, d.X, d.Y);
  for (int o = 0; o < 2; ++o) {
    const TLineCoords& cp = l.CutPoints[o];
    // CutPoints are relative to the piece origin, so the sheet copy adds only PosX and PosY and no
    // offsets or margins.
    l.SheetCutPoints[o] = {cp.X1 + s.PosX, cp.Y1 + s.PosY, cp.X2 + s.PosX, cp.Y2 + s.PosY};
  }
}

void BrimlightShape_CircleMachineCoords(TBrimlight_Shape& s, int index,
                                        const TMachineSettings& machine) {
  if (index < 0 || index >= static_cast<int>(s.Circles.size())) return;
  TCircle_Record& c = s.Circles[index];
  c.PlacedCentre[kUpright] = BrimlightShape_PlaceUpright(s, c.Centre.X, c.Centre.Y);
  c.PlacedCentre[kTurned] = BrimlightShape_PlaceTurned(s, c.Centre.X, c.Centre.Y);
  // A circle is a full turn from the cut-in angle: StartDeg 30 gives EndDeg 390 and a sweep of
  // 360.
  c.StartDeg = EffectiveCircleCutInAngle(machine);
  c.EndDeg = c.StartDeg + 360;
  c.SweepDeg = c.EndDeg - c.StartDeg;
  c.AbsSweepDeg = std::fabs(c.SweepDeg);
  c.StartRad = DegToRad(c.StartDeg);
  c.EndRad = DegToRad(c.EndDeg);
  c.SweepRad = DegToRad(c.SweepDeg);
  c.AbsSweepRad = DegToRad(c.AbsSweepDeg);
  // The start offset is not turned with the piece: both orientations start the knife at the same
  // angle around their own placed centre.
  double ox = c.Radius * std::cos(c.StartRad), oy = c.Radius * std::sin(c.StartRad);
  for (int o = 0; o < 2; ++o) {
    c.PlacedStart[o] = {c.PlacedCentre[o].X + ox, c.PlacedCentre[o].Y + oy};
    c.PlacedEnd[o] = c.PlacedStart[o];
  }
  const TXY& pc = c.PlacedCentre[kUpright];
  const TXY& ps = c.PlacedStart[kUpright];
  // The start tangent comes from the upright position only and serves both orientations.
  c.StartTangent = PerpendicularAngleDeg(pc.X, pc.Y, ps.X, ps.Y);
  c.StartTangentCopy = c.StartTangent;
}

void BrimlightShape_ArcMachineCoords(TBrimlight_Shape& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.Arcs.size())) return;
  TCircle_Arc_Record& a = s.Arcs[index];
  double cx = a.Centre.X, cy = a.Centre.Y, r = a.Radius;
  // Reads StartRad and EndRad, so BrimlightShape_ArcAngles must have filled them first; m is the
  // parameter halfway along, e.g. 0 and π/2 give π/4.
  double a1 = a.StartRad, a2 = a.EndRad, m = a1 + (a2 - a1) / 2;
  TXY st{cx + r * std::cos(a1), cy + r * std::sin(a1)};
  TXY en{cx + r * std::cos(a2), cy + r * std::sin(a2)};
  TXY mi{cx + r * std::cos(m), cy + r * std::sin(m)};
  a.PlacedCentre = {BrimlightShape_PlaceUpright(s, cx, cy), BrimlightShape_PlaceTurned(s, cx, cy)};
  a.PlacedStart = {BrimlightShape_PlaceUpright(s, st.X, st.Y),
                   BrimlightShape_PlaceTurned(s, st.X, st.Y)};
  a.PlacedEnd = {BrimlightShape_PlaceUpright(s, en.X, en.Y),
                 BrimlightShape_PlaceTurned(s, en.X, en.Y)};
  a.PlacedMiddle = {BrimlightShape_PlaceUpright(s, mi.X, mi.Y),
                    BrimlightShape_PlaceTurned(s, mi.X, mi.Y)};
  for (int o = 0; o < 2; ++o) {
    const TXY& pc = a.PlacedCentre[o];
    a.StartTangent[o] = PerpendicularAngleDeg(pc.X, pc.Y, a.PlacedStart[o].X, a.PlacedStart[o].Y);
    a.EndTangent[o] = PerpendicularAngleDeg(pc.X, pc.Y, a.PlacedEnd[o].X, a.PlacedEnd[o].Y);
  }
  double sd = RadToDeg(a.StartRad), ed = RadToDeg(a.EndRad);
  // The turned piece lies a quarter turn counter-clockwise, so its arc angles are the upright ones
  // plus 90: an arc from 0 to 90 upright runs from 90 to 180 turned.
  a.PlacedStartDeg = {sd, sd + 90};
  a.PlacedEndDeg = {ed, ed + 90};
  for (int o = 0; o < 2; ++o) {
    a.PlacedSweepDeg[o] = a.PlacedEndDeg[o] - a.PlacedStartDeg[o];
    a.PlacedStartRad[o] = DegToRad(a.PlacedStartDeg[o]);
    a.PlacedEndRad[o] = DegToRad(a.PlacedEndDeg[o]);
    a.PlacedSweepRad[o] = DegToRad(a.PlacedSweepDeg[o]);
    a.SheetCutStart[o] = Plus(a.CutStart[o], s);
    a.SheetCutEnd[o] = Plus(a.CutEnd[o], s);
    const TXY& pc = a.PlacedCentre[o];
    // Cut tangents are measured from the placed centre to the sheet copies of the cut ends, so
    // they follow the direction chosen for cutting.
    a.CutStartTangent[o] =
        PerpendicularAngleDeg(pc.X, pc.Y, a.SheetCutStart[o].X, a.SheetCutStart[o].Y);
    a.CutEndTangent[o] = PerpendicularAngleDeg(pc.X, pc.Y, a.SheetCutEnd[o].X, a.SheetCutEnd[o].Y);
  }
}

double EllipseTangentDeg(double angle, double rotation, double axisA, double axisB) {
  auto point = [&](double t) {
    double x = 0, y = 0;
    Ellipse_PointAtAngle(x, y, axisA, axisB, rotation, t);
    return TXY{RoundTo(x, 6), RoundTo(y, 6)};
  };
  // The tangent is estimated from two chords 0.1 to either side of the point, each point rounded
  // to 6 places.
  TXY p0 = point(angle), pp = point(angle + 0.1), pm = point(angle - 0.1);
  double o = LineAngleDeg(p0.X, p0.Y, pp.X, pp.Y);
  double w = LineAngleDeg(p0.X, p0.Y, pm.X, pm.Y);
  // The forward and backward chords point roughly opposite ways. Above a 1 degree gap, each is
  // brought under 180 so both name the same line: 30 and 210 become 30 and 30, and the average is
  // 30.
  if (std::fabs(o - w) > 1) {
    if (o > 179) o -= 180;
    if (w > 179) w -= 180;
  }
  return (o + w) / 2;
}

void BrimlightShape_EllipseMachineCoords(TBrimlight_Shape& s, int index,
                                         const TMachineSettings& machine) {
  if (index < 0 || index >= static_cast<int>(s.Ellipses.size())) return;
  TEllipse_Record& e = s.Ellipses[index];
  double cx = e.Centre.X, cy = e.Centre.Y;
  e.PlacedCentre = {BrimlightShape_PlaceUpright(s, cx, cy), BrimlightShape_PlaceTurned(s, cx, cy)};
  double sx = 0, sy = 0, ex = 0, ey = 0;
  Ellipse_PointAtAngle(sx, sy, e.MajorAxis, e.MinorAxis, e.RotationDeg, e.StartDeg);
  Ellipse_PointAtAngle(ex, ey, e.MajorAxis, e.MinorAxis, e.RotationDeg, e.EndDeg);
  e.PlacedStart = {BrimlightShape_PlaceUpright(s, cx + sx, cy + sy),
                   BrimlightShape_PlaceTurned(s, cx + sx, cy + sy)};
  e.PlacedEnd = {BrimlightShape_PlaceUpright(s, cx + ex, cy + ey),
                 BrimlightShape_PlaceTurned(s, cx + ex, cy + ey)};
  // Turning the piece turns the ellipse's axes by 90, while its parameter angles stay as they are.
  e.PlacedRotationDeg = {e.RotationDeg, e.RotationDeg + 90};
  for (int o = 0; o < 2; ++o) {
    e.PlacedStartDeg[o] = e.StartDeg;
    e.PlacedEndDeg[o] = e.EndDeg;
    e.PlacedSweepDeg[o] = e.EndDeg - e.StartDeg;
    e.PlacedRotationRad[o] = DegToRad(e.PlacedRotationDeg[o]);
    e.PlacedStartRad[o] = DegToRad(e.PlacedStartDeg[o]);
    e.PlacedEndRad[o] = DegToRad(e.PlacedEndDeg[o]);
    e.PlacedSweepRad[o] = DegToRad(e.PlacedSweepDeg[o]);
    e.StartTangent[o] =
        EllipseTangentDeg(e.StartDeg, e.PlacedRotationDeg[o], e.MajorAxis, e.MinorAxis);
    e.EndTangent[o] = EllipseTangentDeg(e.EndDeg, e.PlacedRotationDeg[o], e.MajorAxis, e.MinorAxis);
    e.SheetCutCentre[o] = Plus(e.CutCentre[o], s);
    e.SheetCutStart[o] = Plus(e.CutStart[o], s);
    e.SheetCutEnd[o] = Plus(e.CutEnd[o], s);
  }
  // Only a full ellipse with axes along X and Y gets the eight-point arc approximation, and the
  // larger axis is passed first whichever one is called major.
  if (e.FullTurn && e.AxisAligned) {
    std::array<TXY, 8> approx{};
    Ellipse_ArcApproximation(approx, std::fmax(e.MajorAxis, e.MinorAxis),
                             std::fmin(e.MajorAxis, e.MinorAxis));
    for (int k = 0; k < 8; ++k) {
      e.ArcApproximation[kUpright][k] =
          BrimlightShape_PlaceUpright(s, cx + approx[k].X, cy + approx[k].Y);
      e.ArcApproximation[kTurned][k] =
          BrimlightShape_PlaceTurned(s, cx + approx[k].X, cy + approx[k].Y);
    }
  }
  for (int o = 0; o < 2; ++o) {
    e.FlatPoints[o] = {};
    e.FlatLines[o] = {};
    e.FlatArcs[o] = {};
    // Sampling depends on the machine format and starts from the sheet copy of the cut centre and
    // the cut angles, so the points follow the cut direction.
    EllipseArc_Sample(machine.MachineType, e.FlatPoints[o], e.MajorAxis, e.MinorAxis,
                      e.SheetCutCentre[o].X, e.SheetCutCentre[o].Y, e.PlacedRotationDeg[o],
                      e.CutStartDeg[o], e.CutEndDeg[o]);
    // The line array is built from a copy, so whatever Polyline_ToLineArray does to its point list
    // cannot reach FlatPoints.
    TPoint_Array_Record run = e.FlatPoints[o];
    Polyline_ToLineArray(run, e.FlatLines[o], machine);
  }
}

}  // namespace vetrix
