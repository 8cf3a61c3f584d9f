#pragma once
// Merging of collinear straight segments: duplicates, overlapping pieces, pieces
// lying inside a longer one and pieces meeting end to start become maximal
// segments. Serves the line elements of outlines and the straight cut paths of
// laid-out sheets. Exact comparisons rely on coordinates rounded to 0.001.
#include <vector>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// One straight segment of a list, with the marks of a cut path.
struct TSegmentNode {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // end points, mm
  bool SegmentFlag = false;               // the tool lifts after this segment
  double SegmentAngle = 0;                // direction in degrees
  bool operator==(const TSegmentNode&) const = default;
};

// A segment list; index 0 is the head.
using TSegmentList = std::vector<TSegmentNode>;

// Puts every segment into normal form: an oblique or horizontal segment runs from
// its smaller x, a vertical one from its smaller y.
void NormalizeSegments(TSegmentList& list);
// Segment A lies on segment B (B straight within 0.05; A exactly on its line).
bool SegmentLiesOn(TSegmentNode b, TSegmentNode a);
// A lies on at least one segment of the list.
bool SegmentListCovers(const TSegmentList& list, const TSegmentNode& a);
// One containment pass; the kept nodes come out in reverse order.
TSegmentList LineNodes_MergePass(const TSegmentList& list);
// Joins overlapping segments in place.
void LineNodes_JoinPass(TSegmentList& list);
// Joins segments that meet end to start.
void LineNodes_FinishPass(TSegmentList& list);
// Direction of every segment.
void LineNodes_SetAngles(TSegmentList& list);
// Break mark of every segment: set unless the next one continues it.
void LineNodes_MarkBreaks(TSegmentList& list);

// Merges the line elements of an outline into maximal segments (new ids).
// Without `endToStart`, lines drawn twice or overlapping become one but lines
// that only meet end to start stay apart (their meeting point stays a vertex).
void BrimlightShape_MergeLines(TBrimlight_Shape& s, bool endToStart = true);
// Merges arcs of one circle, or of circles nearer than the join distance,
// that cover part of each other (two panes sharing a curved side, each
// drawing it, the copies up to a few hundredths apart) into the one arc
// covering both, so that the stretch is cut once. Arcs that only meet end to
// end stay apart; nothing merged leaves the arcs as they were.
void BrimlightShape_MergeArcs(TBrimlight_Shape& s);
// Drops the lines that run along another nearer than the join distance (two
// panes sharing a side, each drawing it: a turned drawing's corners kept to
// 0.001 off one line, or the copies drawn a hundredth or two apart) and cuts
// back those that run along part of one, so that the stretch is cut once; the
// merge above joins only lines on exactly one line. Nothing found leaves the
// lines as they were.
void BrimlightShape_DropLinesAlongOthers(TBrimlight_Shape& s);
TSegmentList BrimlightShape_LinesToNodes(const TBrimlight_Shape& s);
void BrimlightShape_NodesToLines(TBrimlight_Shape& s, const TSegmentList& list);

}  // namespace vetrix
