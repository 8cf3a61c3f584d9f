#pragma once
// What the arc-cornered rectangles add to the grown outlines of OffsetOutline:
// the centre of an arc through two points, the crossing of two grown circles,
// single line elements, the angle range these builders give their arcs, an arc
// that replaces a corner grown by the allowance, and
// the message when the allowance leaves an arc without its ends.
#include <string_view>

#include "shapebuild/OffsetOutline.h"

namespace vetrix {

// Said when the grinding allowance leaves an arc without its circle or a moved
// edge without a crossing with it: such an outline would not close.
inline constexpr std::string_view kMsgArcGrinding = "磨边量过大，圆弧无法生成，请重新输入！";

// Centre of the arc of radius r through a and b that lies on the side of the
// chord that `side` points to. r must be at least half the chord.
TXY Arc_CentreOnSide(TXY a, TXY b, double r, TXY side);
// The crossing of two circles nearer to `near`; false when they do not cross.
bool Arc_CirclesCrossing(TXY c1, double r1, TXY c2, double r2, TXY near, TXY& at);
// The record's angles counter-clockwise about `centre` from `from` to `to`,
// turned back by a whole turn when the end passes 360: the end lies in
// (0, 360] and the start may be negative. With `zeroEnd` an end at 360 is
// written as 0 (the corner arcs that cut in). Sweep and radians follow.
void Arc_SetAngles(TCircle_Arc_Record& arc, TXY centre, TXY from, TXY to, bool zeroEnd = false);
// One arc that replaces a corner: the point where the walk round the glass
// enters it, the point where it leaves, the corner itself, the radius and
// whether the arc bulges out of the glass (centre on the glass side) or cuts
// in (centre beyond the corner).
struct TCornerArc {
  TXY In, Out, Corner;
  double Radius = 0;
  bool Outward = false;
};
// The arc grown by g: its circle grows (outward) or shrinks by |g|, and its
// ends move to the crossings of the moved edges they lie on that are nearest
// to them. False when the allowance leaves the arc without its circle or an
// end. qIn and qOut take the moved ends; the record its radius, centre and
// angles (counter-clockwise, in the range of Arc_SetAngles).
bool Arc_GrowCorner(const TCornerArc& arc, const TLineEq& inEdge, const TLineEq& outEdge, double g,
                    TXY& qIn, TXY& qOut, TCircle_Arc_Record& record);
// True when the moved edge from a to b runs back against `way`, the direction
// the edge runs in the glass's walk, by more than 0.0001: the allowance has
// used the edge up (an arc end moved past the corner at its other end), and
// the neighbours of the edge meet without it.
bool Outline_RunsBack(TXY a, TXY b, TXY way);
// Appends the line a -> b as a line element numbered from the counter.
void Outline_AddLine(TBrimlight_Shape& outline, TXY a, TXY b, int& counter);

}  // namespace vetrix
