#pragma once
// Whether the lines and arcs of a designed outline cross or overlap one another
// where they are not joined end to end: such an outline has no inside to cut.
// Two elements that leave their joined end in one direction (a knife-edge tip,
// a side and an arc tangent to it) meet only at that end.
#include <string>
#include <string_view>
#include <vector>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

inline constexpr std::string_view kMsgOutlineCrossing = "图形的边线相互交叉，请重新输入！";
// A free curve whose cut run strays far from its points; the two points close it in.
inline constexpr std::string_view kMsgCurveStrays =
    "自由曲线在点({1},{2})与点({3},{4})之间远离所输入的点，请在两点之间加点或重新输入！";

// Free curves are judged here as the machine cuts them: by the run of short
// segments their points are flattened into, not by the lines between the
// points typed.
//
// Where a curve's run strays from the straight line between two of its typed
// points, a and the point after it, by more than half that line's length
// (farther than a half circle over it would bulge): the index of a, or -1 when
// the run keeps near its points everywhere. Curves typed along a smooth line
// stay well inside that (arcs and circles through three to twelve points,
// ovals moved 8 %, noisy points: under 0.31 of the line); beyond it the run
// is a loop or a spike no one typed. A curve flattened into no run at all
// (nothing of it would be cut) strays everywhere: the first stretch between
// two equal points, or the first stretch, is named.
int Curve_StrayStretch(const std::vector<TPoint_Record>& points);
// The message naming the first stretch of a curve of the outline that strays
// so, or "" when every curve keeps near its points.
std::string Outline_StrayCurveMessage(const TBrimlight_Shape& outline);

// True when two elements of the outline cross, overlap or touch away from
// their joined ends. Circles, ellipses and curves are not looked at.
bool Outline_Crosses(const TBrimlight_Shape& outline);

// True when two straight sides of a drawing cross each other farther than
// `slip` from every end of both: two panes drawn into each other. Judged on
// the drawing as drawn, where such a crossing stays one although a third
// pane's corner lies on it; sides crossing nearer their ends (a pane drawn a
// little over its neighbour) are left to the outline judged as a whole.
bool Outline_SidesCrossOver(const TBrimlight_Shape& drawing, double join, double slip);

// How the outlines of a drawing lie: its elements chained into outlines by
// ends nearer than `join`, then judged as the outline above, every kind of
// element looked at, circles by their exact geometry. Where the outline passes
// one point twice, the passes cross when their directions interleave around
// it; with `asDrawn` the elements' order (their ids) tells which ends follow
// each other, otherwise ends are paired as they can be without crossing.
// Loops that meet only at a point where their ends meet (two panes touching
// at a corner, a hole touching its pane at a vertex) are counted apart, as
// the panes and holes they are.
struct TOutlineMeeting {
  bool Crossing = false;  // an outline crosses, overlaps or touches itself, or two outlines cross
  int OuterOutlines = 0;  // outlines that lie inside no other
  int TouchingHoles = 0;  // outlines inside another that touch an outline
  int Islands = 0;        // outlines inside a hole (inside two others, four, ...)
  int Stubs = 0;          // joined elements crossing a little way from their ends
  int SharedEdgePanes = 0;  // further panes an outline's sides enclose (panes sharing an edge)
};
// Where an outline's sides enclose several areas, `asRead` (the drawing before
// lines drawn twice were merged, when given) tells which of them are glass: an
// area is glass when a ray from it crosses the drawing's elements an odd
// number of times, so that a side two panes share, drawn with each, counts
// twice, and a square that panes in a ring close in is no pane. A drawing
// that does not say so (a common side drawn once) counts every area as a pane.
TOutlineMeeting Outline_Meeting(const TBrimlight_Shape& drawing, double join, bool asDrawn = true,
                                const TBrimlight_Shape* asRead = nullptr);

// Whether passes of the drawing through one point cross there. Ends of the
// elements listed in `inOrder` (by id: the sides of one polyline, in the order
// drawn) are paired in that order; every other end is paired as it can be
// without crossing, as separate entities of a drawing say nothing, by their
// order in the file, of which of their ends join.
bool Outline_CrossesAtAPoint(const TBrimlight_Shape& drawing, double join,
                             const std::vector<std::vector<int>>& inOrder);

}  // namespace vetrix
