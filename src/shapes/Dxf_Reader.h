#pragma once
// Reading a DXF drawing into an entity outline: LINE, CIRCLE, ARC, ELLIPSE,
// LWPOLYLINE and SPLINE, every coordinate taken as millimetres. The text is
// scanned as pairs of a group-code line and a value line; an entity starts at
// the value of a group code 0 and ends before the next group code 0.
#include <string>

#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Reads the file named by the shape's SourceFile into the line buffer and the
// shape's entity arrays, polylines turned into lines. False when the file
// cannot be read (nothing is added then), or, with the message in `error`, when
// the drawing is beyond the bounds of BrimlightShape_CheckBounds.
bool BrimlightShape_ReadDxf(TBrimlight_Shape& s, TSaveMemo& memo, std::string* error = nullptr);
// Reads the entities of DXF text already in the line buffer.
void BrimlightShape_ReadDxfLines(TBrimlight_Shape& s, const TSaveMemo& memo);

// Entity readers: `position` is the line holding the entity's name; each reads its
// entity (LINE, CIRCLE and ARC also further coordinate groups that follow directly),
// adds it and leaves `position` on the last line it consumed, never past the group
// code 0 of the next entity. True when something was added.
bool BrimlightShape_ReadDxfLine(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfCircle(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfArc(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfEllipse(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfPolyline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfSpline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);

// Replaces every polyline by its lines (closing line included) and empties Polylines.
void BrimlightShape_PolylinesToLines(TBrimlight_Shape& s);

}  // namespace vetrix
