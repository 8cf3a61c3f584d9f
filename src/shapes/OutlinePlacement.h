#pragma once
// Placed coordinates of outline elements: one element taken to the sheet for the
// upright and the turned position of its piece at once, with its directions,
// angles and the placed form of its cut copy.
#include "shapes/MachineSettings.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Upright and turned sheet position of a shape point.
TXY BrimlightShape_PlaceUpright(const TBrimlight_Shape& s, double x, double y);
TXY BrimlightShape_PlaceTurned(const TBrimlight_Shape& s, double x, double y);

// The circle cut-in angle in force for a machine: the operator's setting where
// the format keeps the circle settings (Fushan), else 0. The setting itself is
// never changed.
double EffectiveCircleCutInAngle(const TMachineSettings& machine);
// The circle cut direction in force: the operator's setting where the format
// keeps the circle settings, else false.
bool EffectiveCircleCutDirection(const TMachineSettings& machine);

void BrimlightShape_LineMachineCoords(TBrimlight_Shape& s, int index);
void BrimlightShape_CircleMachineCoords(TBrimlight_Shape& s, int index,
                                        const TMachineSettings& machine);
// An index outside the arc array does nothing.
void BrimlightShape_ArcMachineCoords(TBrimlight_Shape& s, int index);
void BrimlightShape_EllipseMachineCoords(TBrimlight_Shape& s, int index,
                                         const TMachineSettings& machine);
// Tangent direction (degrees, modulo 180) of an ellipse at a parameter angle.
double EllipseTangentDeg(double angle, double rotation, double axisA, double axisB);

}  // namespace vetrix
