#pragma once
// Whether the lines and arcs of a designed outline cross or overlap one another
// where they are not joined end to end: such an outline has no inside to cut.
// Two elements that leave their joined end in one direction (a knife-edge tip,
// a side and an arc tangent to it) meet only at that end.
#include <string_view>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

inline constexpr std::string_view kMsgOutlineCrossing = "图形的边线相互交叉，请重新输入！";

// True when two elements of the outline cross, overlap or touch away from
// their joined ends. Circles, ellipses and curves are not looked at.
bool Outline_Crosses(const TBrimlight_Shape& outline);

// How the outlines of a drawing lie: its elements chained into outlines by
// ends nearer than `join`, then judged as the outline above, every kind of
// element looked at.
struct TOutlineMeeting {
  bool Crossing = false;  // an outline crosses or touches itself, or two outlines cross
  int OuterOutlines = 0;  // outlines that lie inside no other
  int TouchingHoles = 0;  // outlines inside another that touch an outline
};
TOutlineMeeting Outline_Meeting(const TBrimlight_Shape& drawing, double join);

}  // namespace vetrix
