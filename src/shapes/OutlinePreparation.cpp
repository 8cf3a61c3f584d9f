/*
 * Turns a shape's raw outline into cutting chains. Duplicate lines and arcs are merged, ids are
 * renumbered, every element gets a cut order and a direction in both orientations, joints are
 * marked, and lines on the piece's or sheet's edges are flagged as not cut. Chaining works with
 * the piece moved to the origin and starts from (0,0). At each step it takes the element whose
 * free end lies nearest the last cut end, preferring ends that carry on in the same direction.
 * When ids are unique, a k-d tree of free ends makes the same choices quickly; otherwise a plain
 * search over the whole outline runs. After the chain, each orientation's direction is set by
 * comparing the majority sense of its arcs with the machine setting, and joint flags record where
 * the knife runs on into the next element.
 */
#include "shapes/OutlinePreparation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

// Copies only the end points into a segment node for the segment tests.
TSegmentNode Segment(const TLineCoords& c) {
  TSegmentNode n;
  n.X1 = c.X1;
  n.Y1 = c.Y1;
  n.X2 = c.X2;
  n.Y2 = c.Y2;
  return n;
}

// Keeps the shape's Turned flag across a block that switches orientations.
class TTurnedGuard {
 public:
  // Saves Turned on construction and writes it back on destruction, so an early return still
  // restores it.
  explicit TTurnedGuard(TBrimlight_Shape& s) : s_(s), turned_(s.Turned) {}
  ~TTurnedGuard() { s_.Turned = turned_; }

 private:
  TBrimlight_Shape& s_;
  bool turned_;
};

// Keeps PosX and PosY across a block that works at the origin.
class TPlacementGuard {
 public:
  // Moves the shape to the origin for the guard's life, so placed coordinates computed inside are
  // relative to the piece rather than the sheet.
  explicit TPlacementGuard(TBrimlight_Shape& s) : s_(s), x_(s.PosX), y_(s.PosY) {
    s.PosX = 0;
    s.PosY = 0;
  }
  ~TPlacementGuard() {
    s_.PosX = x_;
    s_.PosY = y_;
  }

 private:
  TBrimlight_Shape& s_;
  double x_, y_;
};

// Recomputes the placed coordinates of every kind except polylines and points, at the shape's
// current placement.
void RecomputeAll(TBrimlight_Shape& s, const TMachineSettings& machine) {
  for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i) BrimlightShape_LineMachineCoords(s, i);
  for (int i = 0; i < static_cast<int>(s.Circles.size()); ++i)
    BrimlightShape_CircleMachineCoords(s, i, machine);
  for (int i = 0; i < static_cast<int>(s.Arcs.size()); ++i) BrimlightShape_ArcMachineCoords(s, i);
  for (int i = 0; i < static_cast<int>(s.Ellipses.size()); ++i)
    BrimlightShape_EllipseMachineCoords(s, i, machine);
  for (int i = 0; i < static_cast<int>(s.Splines.size()); ++i)
    BrimlightShape_PlaceSpline(s, i, machine);
}
}  // namespace

// ---------------------------------------------------------------- preparation

void BrimlightShapes_PrepareOutput(TSpecialShapes& shapes, int highIndex,
                                   const TMachineSettings& machine) {
  // highIndex is inclusive and is also clipped to the list size; null entries are passed over.
  for (int i = 0; i <= highIndex && i < static_cast<int>(shapes.size()); ++i)
    if (shapes[i]) BrimlightShape_PrepareContours(*shapes[i], machine);
}

void BrimlightShape_PrepareContours(TBrimlight_Shape& s, const TMachineSettings& machine) {
  // Renumbering after the merges gives the remaining elements consecutive ids from 1, which the
  // fast chaining needs. Skip flags are cleared only after chaining, so the edge test below starts
  // fresh.
  BrimlightShape_MergeLines(s);
  // A side two panes of a drawing share, drawn with each, is cut once also
  // where the drawing was turned and its two copies lie a thousandth apart.
  if (!s.SourceFile.empty()) BrimlightShape_DropLinesAlongOthers(s);
  BrimlightShape_MergeArcs(s);
  BrimlightShape_RenumberEntities(s);
  BrimlightShape_ChainContours(s, machine);
  BrimlightShape_ClearSkipFlags(s);
  // Edge lines are tested at the real PosX and PosY, which the chaining's guards have restored by
  // now.
  BrimlightShape_SkipLinesOnMaterialEdges(s);
}

void BrimlightShape_RenumberEntities(TBrimlight_Shape& s) {
  // Ids run from 1 across the kinds in this order: two circles, one ellipse and three lines get 1
  // and 2, then 3, then 4 to 6.
  int id = 0;
  for (auto& e : s.Circles) e.Id = ++id;
  for (auto& e : s.Ellipses) e.Id = ++id;
  for (auto& e : s.Lines) e.Id = ++id;
  for (auto& e : s.Arcs) e.Id = ++id;
  for (auto& e : s.Polylines) e.Id = ++id;
  for (auto& e : s.Splines) e.Id = ++id;
  for (auto& e : s.Points) e.Id = ++id;
}

void BrimlightShape_ClearSkipFlags(TBrimlight_Shape& s) {
  for (auto& e : s.Lines) {
    e.Skip = false;
    // OnMaterialEdge is cleared together with Skip, so a later SkipLinesOnCuts does not bring back
    // an old edge mark.
    e.OnMaterialEdge = false;
  }
  for (auto& e : s.Circles) e.Skip = false;
  for (auto& e : s.Arcs) e.Skip = false;
  for (auto& e : s.Ellipses) e.Skip = false;
  for (auto& e : s.Polylines) e.Skip = false;
  for (auto& e : s.Splines) e.Skip = false;
}

void BrimlightShape_SkipLinesOnMaterialEdges(TBrimlight_Shape& s) {
  int o = s.Orientation();
  // The piece rectangle swaps length and width when turned: 800 by 500 upright covers 500 by 800
  // turned.
  double w = o == kUpright ? s.MaterialLength : s.MaterialWidth;
  double h = o == kUpright ? s.MaterialWidth : s.MaterialLength;
  double x0 = s.PosX, y0 = s.PosY;
  const TSegmentNode edges[4] = {{x0, y0, x0 + w, y0},
                                 {x0, y0, x0, y0 + h},
                                 {x0 + w, y0, x0 + w, y0 + h},
                                 {x0, y0 + h, x0 + w, y0 + h}};
  for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i) {
    // Each line is placed afresh at the current position before the test, so the origin-based
    // coordinates left by chaining are not compared.
    BrimlightShape_LineMachineCoords(s, i);
    TSegmentNode line = Segment(s.Lines[i].Placed[o]);
    for (const TSegmentNode& e : edges)
      if (SegmentLiesOn(e, line)) {
        s.Lines[i].Skip = true;
        // OnMaterialEdge remembers this mark, so SkipLinesOnCuts can restore it after clearing the
        // marks of a single placement.
        s.Lines[i].OnMaterialEdge = true;
        break;
      }
  }
}

void BrimlightShape_SkipLinesOnCuts(TBrimlight_Shape& s, const TSegmentList& segments) {
  // The shape may lie on the sheet more than once: marks of the previous
  // placement must not leave a later copy uncut.
  for (auto& l : s.Lines) l.Skip = l.OnMaterialEdge;
  // Lines covered by a segment of the list are not cut again; the sheet edges are tested next.
  BrimlightShape_SkipLinesOnSegments(s, segments);
  BrimlightShape_SkipLinesOnSheetEdges(s);
}

void BrimlightShape_SkipLinesOnSegments(TBrimlight_Shape& s, const TSegmentList& segments) {
  int o = s.Orientation();
  for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i) {
    BrimlightShape_LineMachineCoords(s, i);
    if (SegmentListCovers(segments, Segment(s.Lines[i].Placed[o]))) s.Lines[i].Skip = true;
  }
}

void BrimlightShape_SkipLinesOnSheetEdges(TBrimlight_Shape& s) {
  int o = s.Orientation();
  double L = s.SheetLength, W = s.SheetWidth;
  // Sheet edges start at the sheet origin, whatever the piece position. They set Skip without
  // OnMaterialEdge, so the next SkipLinesOnCuts clears them.
  const TSegmentNode edges[4] = {{0, 0, L, 0}, {0, 0, 0, W}, {L, 0, L, W}, {0, W, L, W}};
  for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i) {
    BrimlightShape_LineMachineCoords(s, i);
    TSegmentNode line = Segment(s.Lines[i].Placed[o]);
    for (const TSegmentNode& e : edges)
      if (SegmentLiesOn(e, line)) {
        s.Lines[i].Skip = true;
        break;
      }
  }
}

void BrimlightShape_DrawOnCanvas(TBrimlight_Shape& s, const TMachineSettings& machine) {
  // Draws every kind except points, which have no drawer here.
  for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i) BrimlightShape_DrawLine(s, i, machine);
  for (int i = 0; i < static_cast<int>(s.Circles.size()); ++i)
    BrimlightShape_DrawCircle(s, i, machine);
  for (int i = 0; i < static_cast<int>(s.Arcs.size()); ++i) BrimlightShape_DrawArc(s, i, machine);
  for (int i = 0; i < static_cast<int>(s.Ellipses.size()); ++i)
    BrimlightShape_DrawEllipse(s, i, machine);
  for (int i = 0; i < static_cast<int>(s.Polylines.size()); ++i) BrimlightShape_DrawPolyline(s, i);
  for (int i = 0; i < static_cast<int>(s.Splines.size()); ++i)
    BrimlightShape_DrawSpline(s, i, machine);
}

// ---------------------------------------------------------------- element ends

namespace {
// Ends in stored direction of one element, orientation o.
TElementEnds StoredEnds(const TCircle_Record& c, int o) {
  // A circle starts and ends at one point with one tangent, so only its start is ever offered as a
  // free end.
  return {c.PlacedStart[o], c.PlacedStart[o], c.StartTangent, c.StartTangent};
}
TElementEnds StoredEnds(const TLine_Record& l, int o) {
  // A line carries one direction for both of its ends.
  return {{l.Placed[o].X1, l.Placed[o].Y1}, {l.Placed[o].X2, l.Placed[o].Y2}, l.Direction[o],
          l.Direction[o]};
}
TElementEnds StoredEnds(const TCircle_Arc_Record& a, int o) {
  return {a.PlacedStart[o], a.PlacedEnd[o], a.StartTangent[o], a.EndTangent[o]};
}
TElementEnds StoredEnds(const TSpline_Record& p, int o) {
  return {p.FlatRunFirst[o], p.FlatRunLast[o], p.FlatRunStartDirection[o],
          p.FlatRunEndDirection[o]};
}
TElementEnds StoredEnds(const TEllipse_Record& q, int o) {
  return {q.PlacedStart[o], q.PlacedEnd[o], q.StartTangent[o], q.EndTangent[o]};
}
}  // namespace

// Ends in stored direction, found by id; kinds are tried circle, line, arc, free curve, ellipse,
// and an unknown id gives default-constructed ends.
TElementEnds BrimlightShape_ElementEndsByKey(const TBrimlight_Shape& s, int id) {
  int o = s.Orientation();
  if (int i = BrimlightShape_CircleIndexById(s, id); i >= 0) return StoredEnds(s.Circles[i], o);
  if (int i = BrimlightShape_LineIndexById(s, id); i >= 0) return StoredEnds(s.Lines[i], o);
  if (int i = BrimlightShape_ArcIndexById(s, id); i >= 0) return StoredEnds(s.Arcs[i], o);
  if (int i = BrimlightShape_SplineIndexById(s, id); i >= 0) return StoredEnds(s.Splines[i], o);
  if (int i = BrimlightShape_EllipseIndexById(s, id); i >= 0) return StoredEnds(s.Ellipses[i], o);
  return {};
}

// Ends in cut direction, from the sheet cut copies that follow Forward; if no element holds the
// position, e stays default-constructed.
TElementEnds BrimlightShape_ElementEnds(const TBrimlight_Shape& s, int position) {
  int o = s.Orientation();
  TElementEnds e;
  if (int i = BrimlightShape_CircleByCutOrder(s, position); i >= 0) {
    const auto& c = s.Circles[i];
    e = {c.PlacedStart[o], c.PlacedEnd[o], c.StartTangent, c.StartTangent};
  } else if (int i = BrimlightShape_LineByCutOrder(s, position); i >= 0) {
    const auto& l = s.Lines[i];
    const TLineCoords& c = l.SheetCutPoints[o];
    e = {{c.X1, c.Y1}, {c.X2, c.Y2}, l.Direction[o], l.Direction[o]};
  } else if (int i = BrimlightShape_ArcByCutOrder(s, position); i >= 0) {
    const auto& a = s.Arcs[i];
    e = {a.SheetCutStart[o], a.SheetCutEnd[o], a.CutStartTangent[o], a.CutEndTangent[o]};
  } else if (int i = BrimlightShape_SplineByCutOrder(s, position); i >= 0) {
    const auto& p = s.Splines[i];
    e = {p.CutRunFirst[o], p.CutRunLast[o], p.CutSegmentStartDirection[o],
         p.CutSegmentEndDirection[o]};
  } else if (int i = BrimlightShape_EllipseByCutOrder(s, position); i >= 0) {
    const auto& q = s.Ellipses[i];
    e = {q.SheetCutStart[o], q.SheetCutEnd[o], q.CutStartTangent[o], q.CutEndTangent[o]};
  }
  return e;
}

// ---------------------------------------------------------------- chaining

void BrimlightShape_ChainContours(TBrimlight_Shape& s, const TMachineSettings& machine) {
  // Placing comes first because the chain reads the origin-based placed ends, and the joint flags
  // read the cut copies that the chain refreshed.
  BrimlightShape_PlaceAtOrigin(s, machine);
  BrimlightShape_BuildCutChain(s, machine);
  BrimlightShape_SetJointFlags(s, machine);
}

// Recomputes at the origin and marks every line, arc, ellipse and free curve as breaking; circles
// keep their flags here.
void BrimlightShape_PlaceAtOrigin(TBrimlight_Shape& s, const TMachineSettings& machine) {
  TPlacementGuard atOrigin(s);
  RecomputeAll(s, machine);
  for (auto& e : s.Lines) e.Break = {true, true};
  for (auto& e : s.Arcs) e.Break = {true, true};
  for (auto& e : s.Ellipses) e.Break = {true, true};
  for (auto& e : s.Splines) e.Break = {true, true};
}

void BrimlightShape_ClearCutOrder(TBrimlight_Shape& s) {
  // Cut order 0 means not yet chained; the searches skip only elements at 1 or above.
  for (auto& e : s.Lines) e.CutOrder = {0, 0};
  for (auto& e : s.Circles) e.CutOrder = {0, 0};
  for (auto& e : s.Arcs) e.CutOrder = {0, 0};
  for (auto& e : s.Ellipses) e.CutOrder = {0, 0};
  for (auto& e : s.Splines) e.CutOrder = {0, 0};
  for (auto& e : s.Polylines) e.CutOrder = 0;
}

// Ranks settle ties at equal distance, and the lower rank wins, so a circle is preferred over an
// arc and any curve over a line.
void BrimlightShape_SetKindRanks(TBrimlight_Shape& s) {
  for (auto& e : s.Circles) e.Rank = 0;
  for (auto& e : s.Arcs) e.Rank = 1;
  for (auto& e : s.Ellipses) e.Rank = 2;
  for (auto& e : s.Splines) e.Rank = 3;
  for (auto& e : s.Polylines) e.Rank = 4;
  for (auto& e : s.Lines) e.Rank = 5;
}

int BrimlightShape_FindNextElement(const TBrimlight_Shape& s, int currentId, double x, double y,
                                   double direction, bool& forward,
                                   const TMachineSettings& machine) {
  int o = s.Orientation();
  int nextId = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  int bestRank = 1000;
  bool bestSame = false, taken = false;
  // If nothing is found, forward stays true and -1 is returned.
  forward = true;
  auto take = [&](int id, double d, bool same, int rank, bool isStart) {
    nextId = id;
    bestDistance = d;
    bestSame = same;
    bestRank = rank;
    forward = isStart;
    taken = true;
  };
  auto tryCircle = [&](int id, int rank, TXY p, double dir) {
    double d = PointDistance(x, y, p.X, p.Y);
    bool same = SameDirection(direction, dir, machine.MaxCornerAngle);
    // A circle is offered only by its start. At equal distance it wins on lower rank alone, and
    // the same-direction preference counts only when the end lies within 1e-4 of the point.
    if (d < bestDistance || (d < 1e-4 && d == bestDistance && same && !bestSame) || !taken ||
        (rank < bestRank && d == bestDistance))
      take(id, d, same, rank, true);
  };
  auto tryOther = [&](int id, int rank, TXY p, double dir, bool isStart) {
    double d = PointDistance(x, y, p.X, p.Y);
    bool same = SameDirection(direction, dir, machine.MaxCornerAngle);
    // For other kinds the nearest end wins. At equal distance an end that carries on the current
    // direction beats one that does not, and lower rank decides only between ends equal in that
    // respect. Taking the end point sets forward false: a line (5,0)-(0,0) reached at (0,0) is cut
    // from (0,0) to (5,0).
    if (d < bestDistance || (same && !bestSame && d == bestDistance) || !taken ||
        (same == bestSame && d == bestDistance && rank < bestRank))
      take(id, d, same, rank, isStart);
  };
  auto scan = [&](const auto& v, bool circle) {
    for (const auto& e : v) {
      // Skips the element just cut and any element already chained.
      if (e.Id == currentId || e.CutOrder[o] >= 1) continue;
      // The ends by id; ids are unique after the renumbering, so the element
      // in hand is the one the id finds.
      TElementEnds ends = StoredEnds(e, o);
      if (circle) {
        tryCircle(e.Id, e.Rank, ends.Start, ends.StartDirection);
      } else {
        tryOther(e.Id, e.Rank, ends.Start, ends.StartDirection, true);
        tryOther(e.Id, e.Rank, ends.End, ends.EndDirection, false);
      }
    }
  };
  // This scan order settles exact ties that every rule leaves even: circles, ellipses, lines,
  // arcs, free curves, and the start before the end.
  scan(s.Circles, true);
  scan(s.Ellipses, false);
  scan(s.Lines, false);
  scan(s.Arcs, false);
  scan(s.Splines, false);
  return nextId;
}

void BrimlightShape_ChainElement(TBrimlight_Shape& s, int id, int position, bool forward,
                                 const TMachineSettings& machine) {
  int o = s.Orientation();
  if (int i = BrimlightShape_CircleIndexById(s, id); i >= 0) {
    // Circles have no direction flag, only a cut order.
    s.Circles[i].CutOrder[o] = position;
  } else if (int i = BrimlightShape_LineIndexById(s, id); i >= 0) {
    s.Lines[i].CutOrder[o] = position;
    s.Lines[i].Forward[o] = forward;
  } else if (int i = BrimlightShape_ArcIndexById(s, id); i >= 0) {
    s.Arcs[i].CutOrder[o] = position;
    s.Arcs[i].Forward[o] = forward;
  } else if (int i = BrimlightShape_SplineIndexById(s, id); i >= 0) {
    s.Splines[i].CutOrder[o] = position;
    s.Splines[i].Forward[o] = forward;
  } else if (int i = BrimlightShape_EllipseIndexById(s, id); i >= 0) {
    s.Ellipses[i].CutOrder[o] = position;
    s.Ellipses[i].Forward[o] = forward;
  } else {
    // An id that names no element, such as -1 from a search that found nothing, changes nothing.
    return;
  }
  // The cut copies must follow the new Forward before the next search reads this element's cut
  // end.
  BrimlightShape_RefreshCutCopies(s, id, machine);
}

namespace {
void RefreshLine(TBrimlight_Shape& s, int i) {
  TLine_Record& l = s.Lines[i];
  // Both orientations are refreshed, whichever one is being chained.
  for (int o : {kTurned, kUpright}) {
    const TLineCoords& p = l.Placed[o];
    l.Direction[o] = LineAngleDeg(p.X1, p.Y1, p.X2, p.Y2);
    // A backward line gets a cut copy running from its end to its start, while Direction stays
    // that of the placed line.
    l.CutPoints[o] = l.Forward[o] ? p : TLineCoords{p.X2, p.Y2, p.X1, p.Y1};
  }
  // Rebuilds the sheet copy of the cut points from the copies just made.
  BrimlightShape_LineMachineCoords(s, i);
}

void RefreshArc(TBrimlight_Shape& s, int i) {
  TCircle_Arc_Record& a = s.Arcs[i];
  for (int o : {kTurned, kUpright}) {
    const TXY& c = a.PlacedCentre[o];
    a.CutCentre[o] = c;
    a.CutStart[o] = a.PlacedStart[o];
    a.CutEnd[o] = a.PlacedEnd[o];
    a.CutStartTangent[o] = PerpendicularAngleDeg(c.X, c.Y, a.CutStart[o].X, a.CutStart[o].Y);
    a.CutEndTangent[o] = PerpendicularAngleDeg(c.X, c.Y, a.CutEnd[o].X, a.CutEnd[o].Y);
    a.CutStartDeg[o] = a.PlacedStartDeg[o];
    a.CutEndDeg[o] = a.PlacedEndDeg[o];
    // Reversing swaps the ends, their tangents and their angles, so the sweep changes sign: 0 to
    // 90 becomes 90 to 0, a sweep of -90.
    if (!a.Forward[o]) {
      std::swap(a.CutStart[o], a.CutEnd[o]);
      std::swap(a.CutStartTangent[o], a.CutEndTangent[o]);
      std::swap(a.CutStartDeg[o], a.CutEndDeg[o]);
    }
    a.CutSweepDeg[o] = a.CutEndDeg[o] - a.CutStartDeg[o];
    // Clockwise is one flag for both orientations; the upright pass runs last, so its sweep sets
    // the value that remains.
    a.Clockwise = a.CutSweepDeg[o] <= 0;
    a.CutStartRad[o] = DegToRad(a.CutStartDeg[o]);
    a.CutEndRad[o] = DegToRad(a.CutEndDeg[o]);
    a.CutSweepRad[o] = DegToRad(a.CutSweepDeg[o]);
  }
  // Placed coordinates and sheet copies are rebuilt from the cut ends just made.
  BrimlightShape_ArcMachineCoords(s, i);
}

void RefreshEllipse(TBrimlight_Shape& s, int i, const TMachineSettings& machine) {
  TEllipse_Record& e = s.Ellipses[i];
  for (int o : {kTurned, kUpright}) {
    e.CutCentre[o] = e.PlacedCentre[o];
    e.CutStart[o] = e.PlacedStart[o];
    e.CutEnd[o] = e.PlacedEnd[o];
    e.CutStartTangent[o] = e.StartTangent[o];
    e.CutEndTangent[o] = e.EndTangent[o];
    e.CutStartDeg[o] = e.PlacedStartDeg[o];
    e.CutEndDeg[o] = e.PlacedEndDeg[o];
    e.CutRotationDeg[o] = e.PlacedRotationDeg[o];
    if (!e.Forward[o]) {
      std::swap(e.CutStart[o], e.CutEnd[o]);
      std::swap(e.CutStartTangent[o], e.CutEndTangent[o]);
      std::swap(e.CutStartDeg[o], e.CutEndDeg[o]);
    }
    e.CutSweepDeg[o] = e.CutEndDeg[o] - e.CutStartDeg[o];
    e.Clockwise = e.CutSweepDeg[o] <= 0;
    e.CutStartRad[o] = DegToRad(e.CutStartDeg[o]);
    e.CutEndRad[o] = DegToRad(e.CutEndDeg[o]);
    e.CutSweepRad[o] = DegToRad(e.CutSweepDeg[o]);
    e.CutRotationRad[o] = DegToRad(e.CutRotationDeg[o]);
  }
  // As for arcs: the placed and flattened data are rebuilt from the new cut copies.
  BrimlightShape_EllipseMachineCoords(s, i, machine);
}
}  // namespace

// Circles have no cut copy, so their ids fall through; kinds are tried line, arc, ellipse, free
// curve.
void BrimlightShape_RefreshCutCopies(TBrimlight_Shape& s, int id, const TMachineSettings& machine) {
  if (int i = BrimlightShape_LineIndexById(s, id); i >= 0)
    RefreshLine(s, i);
  else if (int i = BrimlightShape_ArcIndexById(s, id); i >= 0)
    RefreshArc(s, i);
  else if (int i = BrimlightShape_EllipseIndexById(s, id); i >= 0)
    RefreshEllipse(s, i, machine);
  else if (int i = BrimlightShape_SplineIndexById(s, id); i >= 0)
    BrimlightShape_PlaceSpline(s, i, machine);
}

// ---------------------------------------------------------------- fast chaining
//
// The chain, the choice of direction and the joint flags as written above look
// elements up by id and by cut order and search every element for the next one:
// each step walks the whole outline, so an outline of many elements took minutes.
// When every element has its own positive id (as after the renumbering) the same
// steps run on tables made once, and the next element is found through a tree of
// the free ends; the choices are the same, ties included.

namespace {
// The kind codes follow the scan order of FindNextElement, which the tree reproduces.
enum TKind { kKindCircle, kKindEllipse, kKindLine, kKindArc, kKindSpline };

// Names an element by kind and index, so no lookup by id is needed.
struct TRef {
  int Kind = -1, Index = -1;
  bool Valid() const { return Kind >= 0; }
};

template <class F>
void ForEachElement(const TBrimlight_Shape& s, F f) {
  // Visits the chainable kinds in the order circles, ellipses, lines, arcs, free curves; polylines
  // and points are not visited.
  for (int i = 0; i < static_cast<int>(s.Circles.size()); ++i) f(TRef{kKindCircle, i}, s.Circles[i].Id);
  for (int i = 0; i < static_cast<int>(s.Ellipses.size()); ++i) f(TRef{kKindEllipse, i}, s.Ellipses[i].Id);
  for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i) f(TRef{kKindLine, i}, s.Lines[i].Id);
  for (int i = 0; i < static_cast<int>(s.Arcs.size()); ++i) f(TRef{kKindArc, i}, s.Arcs[i].Id);
  for (int i = 0; i < static_cast<int>(s.Splines.size()); ++i) f(TRef{kKindSpline, i}, s.Splines[i].Id);
}

// Every chained element has its own id above 0: lookups by id and by cut order
// then find exactly one element, whatever order they search the kinds in.
bool IdsUnique(const TBrimlight_Shape& s) {
  std::unordered_set<int> seen;
  bool unique = true;
  ForEachElement(s, [&](TRef, int id) {
    // An id of 0 or below, or any repeated id, sends every caller to the plain search.
    if (id <= 0 || !seen.insert(id).second) unique = false;
  });
  return unique;
}

// Returns a reference so callers can read the order or set it; every kind other than the four
// named falls to free curves.
int& CutOrderOf(TBrimlight_Shape& s, TRef r, int o) {
  switch (r.Kind) {
    case kKindCircle: return s.Circles[r.Index].CutOrder[o];
    case kKindEllipse: return s.Ellipses[r.Index].CutOrder[o];
    case kKindLine: return s.Lines[r.Index].CutOrder[o];
    case kKindArc: return s.Arcs[r.Index].CutOrder[o];
    default: return s.Splines[r.Index].CutOrder[o];
  }
}

TElementEnds StoredEndsOf(const TBrimlight_Shape& s, TRef r, int o) {
  switch (r.Kind) {
    case kKindCircle: return StoredEnds(s.Circles[r.Index], o);
    case kKindEllipse: return StoredEnds(s.Ellipses[r.Index], o);
    case kKindLine: return StoredEnds(s.Lines[r.Index], o);
    case kKindArc: return StoredEnds(s.Arcs[r.Index], o);
    default: return StoredEnds(s.Splines[r.Index], o);
  }
}

// The ends in cut direction, as BrimlightShape_ElementEnds gives them.
TElementEnds CutEndsOf(const TBrimlight_Shape& s, TRef r, int o) {
  switch (r.Kind) {
    case kKindCircle: {
      const auto& c = s.Circles[r.Index];
      return {c.PlacedStart[o], c.PlacedEnd[o], c.StartTangent, c.StartTangent};
    }
    case kKindLine: {
      const auto& l = s.Lines[r.Index];
      const TLineCoords& c = l.SheetCutPoints[o];
      return {{c.X1, c.Y1}, {c.X2, c.Y2}, l.Direction[o], l.Direction[o]};
    }
    case kKindArc: {
      const auto& a = s.Arcs[r.Index];
      return {a.SheetCutStart[o], a.SheetCutEnd[o], a.CutStartTangent[o], a.CutEndTangent[o]};
    }
    case kKindSpline: {
      const auto& p = s.Splines[r.Index];
      return {p.CutRunFirst[o], p.CutRunLast[o], p.CutSegmentStartDirection[o],
              p.CutSegmentEndDirection[o]};
    }
    default: {
      const auto& q = s.Ellipses[r.Index];
      return {q.SheetCutStart[o], q.SheetCutEnd[o], q.CutStartTangent[o], q.CutEndTangent[o]};
    }
  }
}

void SetBreak(TBrimlight_Shape& s, TRef r, int o, bool value) {
  switch (r.Kind) {
    case kKindCircle: s.Circles[r.Index].Break[o] = value; break;
    case kKindEllipse: s.Ellipses[r.Index].Break[o] = value; break;
    case kKindLine: s.Lines[r.Index].Break[o] = value; break;
    case kKindArc: s.Arcs[r.Index].Break[o] = value; break;
    default: s.Splines[r.Index].Break[o] = value; break;
  }
}

// ChainElement for a known element.
void ChainRef(TBrimlight_Shape& s, TRef r, int position, bool forward,
              const TMachineSettings& machine) {
  const int o = s.Orientation();
  switch (r.Kind) {
    case kKindCircle: s.Circles[r.Index].CutOrder[o] = position; return;
    case kKindLine:
      s.Lines[r.Index].CutOrder[o] = position;
      s.Lines[r.Index].Forward[o] = forward;
      RefreshLine(s, r.Index);
      return;
    case kKindArc:
      s.Arcs[r.Index].CutOrder[o] = position;
      s.Arcs[r.Index].Forward[o] = forward;
      RefreshArc(s, r.Index);
      return;
    case kKindSpline:
      s.Splines[r.Index].CutOrder[o] = position;
      s.Splines[r.Index].Forward[o] = forward;
      BrimlightShape_PlaceSpline(s, r.Index, machine);
      return;
    default:
      s.Ellipses[r.Index].CutOrder[o] = position;
      s.Ellipses[r.Index].Forward[o] = forward;
      RefreshEllipse(s, r.Index, machine);
      return;
  }
}

// The free ends of the elements (a circle has one), in a k-d tree that counts the
// free ends below each node. Next() gives the element FindNextElement would:
// the nearest end wins, and among ends at exactly that distance the same rules
// decide in the same scan order (kinds, index, start before end).
class TFreeEnds {
 public:
  // Ends are stored in element scan order, each start before its end, so sorting by end index
  // gives FindNextElement's scan order.
  TFreeEnds(const TBrimlight_Shape& s, int o) {
    ForEachElement(s, [&](TRef r, int id) {
      const TElementEnds e = StoredEndsOf(s, r, o);
      const int rank = r.Kind == kKindCircle ? s.Circles[r.Index].Rank
                       : r.Kind == kKindEllipse ? s.Ellipses[r.Index].Rank
                       : r.Kind == kKindLine    ? s.Lines[r.Index].Rank
                       : r.Kind == kKindArc     ? s.Arcs[r.Index].Rank
                                                : s.Splines[r.Index].Rank;
      const int element = static_cast<int>(elements_.size());
      elements_.push_back({r, id, static_cast<int>(ends_.size())});
      // A circle adds only its start; FirstEnd plus one end, or two, gives Remove the element's
      // range.
      ends_.push_back({e.Start, e.StartDirection, element, rank, true, r.Kind == kKindCircle});
      if (r.Kind != kKindCircle) ends_.push_back({e.End, e.EndDirection, element, rank, false, false});
    });
    finite_ = true;
    for (const auto& e : ends_)
      if (!std::isfinite(e.P.X) || !std::isfinite(e.P.Y)) finite_ = false;
    order_.resize(ends_.size());
    for (size_t i = 0; i < ends_.size(); ++i) order_[i] = static_cast<int>(i);
    leafOf_.assign(ends_.size(), -1);
    // An empty outline builds no node, and Next then finds nothing.
    if (!ends_.empty()) Build(0, static_cast<int>(ends_.size()), 0, -1);
  }
  // False when an end is not a finite point: the plain search decides then.
  bool Usable() const { return finite_; }
  TRef RefOf(int element) const { return elements_[element].Ref; }
  int Count() const { return static_cast<int>(elements_.size()); }

  // Clears each end of the element once and lowers the free count of its leaf and every ancestor,
  // so Search can prune emptied branches; removing an element twice changes nothing.
  void Remove(int element) {
    const int first = elements_[element].FirstEnd;
    const int last = first + (ends_[first].Circle ? 1 : 2);
    for (int e = first; e < last; ++e) {
      if (!ends_[e].Free) continue;
      ends_[e].Free = false;
      for (int n = leafOf_[e]; n >= 0; n = nodes_[n].Parent) --nodes_[n].Free;
    }
  }

  // The element to cut next from (x, y) reached in `direction`; -1 when none.
  int Next(double x, double y, double direction, bool& forward, double maxCornerAngle) {
    forward = true;
    ties_.clear();
    best_ = std::numeric_limits<double>::infinity();
    // Collects every free end at exactly the smallest distance into ties_.
    if (!nodes_.empty() && nodes_[0].Free > 0) Search(0, x, y);
    if (ties_.empty()) return -1;
    // Sorting by end index puts the ties in FindNextElement's scan order, so its rules meet them
    // in the same sequence.
    std::sort(ties_.begin(), ties_.end());
    // The rules of FindNextElement over the ends at the nearest distance.
    int next = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    int bestRank = 1000;
    bool bestSame = false, taken = false;
    for (int e : ties_) {
      const TEnd& end = ends_[e];
      const double d = PointDistance(x, y, end.P.X, end.P.Y);
      const bool same = SameDirection(direction, end.Direction, maxCornerAngle);
      bool take;
      if (end.Circle)
        take = d < bestDistance || (d < 1e-4 && d == bestDistance && same && !bestSame) ||
               !taken || (end.Rank < bestRank && d == bestDistance);
      else
        take = d < bestDistance || (same && !bestSame && d == bestDistance) || !taken ||
               (same == bestSame && d == bestDistance && end.Rank < bestRank);
      if (take) {
        next = end.Element;
        bestDistance = d;
        bestSame = same;
        bestRank = end.Rank;
        // forward true means the element is cut from its start, false from its end.
        forward = end.Start;
        taken = true;
      }
    }
    return next;
  }

 private:
  struct TEnd {
    TXY P;
    double Direction;
    int Element, Rank;
    bool Start, Circle;
    bool Free = true;
  };
  struct TElement {
    TRef Ref;
    int Id, FirstEnd;
  };
  struct TNode {
    double MinX, MinY, MaxX, MaxY;
    int From, To;          // ends order_[From, To)
    int Left = -1, Right = -1, Parent = -1;
    int Free = 0;
  };
  // A node of eight ends or fewer is a leaf whose ends are scanned directly.
  static constexpr int kLeaf = 8;

  int Build(int from, int to, int depth, int parent) {
    const int id = static_cast<int>(nodes_.size());
    // The slot is reserved before the children exist and is filled by index afterwards, because
    // push_back in the recursive calls can move the vector.
    nodes_.push_back({});
    TNode node;
    node.From = from;
    node.To = to;
    node.Parent = parent;
    // Every end is free when the tree is built.
    node.Free = to - from;
    node.MinX = node.MinY = std::numeric_limits<double>::infinity();
    node.MaxX = node.MaxY = -std::numeric_limits<double>::infinity();
    for (int k = from; k < to; ++k) {
      const TXY& p = ends_[order_[k]].P;
      node.MinX = std::min(node.MinX, p.X);
      node.MaxX = std::max(node.MaxX, p.X);
      node.MinY = std::min(node.MinY, p.Y);
      node.MaxY = std::max(node.MaxY, p.Y);
    }
    if (to - from <= kLeaf) {
      for (int k = from; k < to; ++k) leafOf_[order_[k]] = id;
      nodes_[id] = node;
      return id;
    }
    // Splits across the wider side of the box at the median end, found by nth_element: 20 ends
    // split into 10 and 10, and each half is split again until it holds eight or fewer.
    const bool byX = node.MaxX - node.MinX >= node.MaxY - node.MinY;
    const int mid = (from + to) / 2;
    std::nth_element(order_.begin() + from, order_.begin() + mid, order_.begin() + to,
                     [&](int a, int b) {
                       return byX ? ends_[a].P.X < ends_[b].P.X : ends_[a].P.Y < ends_[b].P.Y;
                     });
    nodes_[id] = node;
    const int left = Build(from, mid, depth + 1, id);
    const int right = Build(mid, to, depth + 1, id);
    nodes_[id].Left = left;
    nodes_[id].Right = right;
    return id;
  }

  // A distance never above that of any end inside the node's box.
  static double BoxDistance(const TNode& n, double x, double y) {
    // Zero on an axis where the point lies within the box's range, so a point inside the box gets
    // 0.
    const double dx = x < n.MinX ? n.MinX - x : (x > n.MaxX ? x - n.MaxX : 0);
    const double dy = y < n.MinY ? n.MinY - y : (y > n.MaxY ? y - n.MaxY : 0);
    return std::sqrt(dx * dx + dy * dy);
  }

  void Search(int id, double x, double y) {
    const TNode& n = nodes_[id];
    // Prunes a node that has no free end or whose box lies beyond the best distance so far; a box
    // at exactly best_ is still searched, so every tie is found.
    if (n.Free <= 0 || BoxDistance(n, x, y) > best_) return;
    if (n.Left < 0) {
      for (int k = n.From; k < n.To; ++k) {
        const int e = order_[k];
        if (!ends_[e].Free) continue;
        const double d = PointDistance(x, y, ends_[e].P.X, ends_[e].P.Y);
        // A strictly nearer end replaces the ties, and an end at the same distance joins them.
        if (d < best_) {
          best_ = d;
          ties_.clear();
          ties_.push_back(e);
        } else if (d == best_) {
          ties_.push_back(e);
        }
      }
      return;
    }
    const double dl = BoxDistance(nodes_[n.Left], x, y), dr = BoxDistance(nodes_[n.Right], x, y);
    // The nearer child is searched first, so best_ shrinks early and more of the other child is
    // pruned.
    const int a = dl <= dr ? n.Left : n.Right, b = dl <= dr ? n.Right : n.Left;
    Search(a, x, y);
    Search(b, x, y);
  }

  std::vector<TEnd> ends_;
  std::vector<TElement> elements_;
  std::vector<TNode> nodes_;
  std::vector<int> order_, leafOf_, ties_;
  double best_ = 0;
  bool finite_ = true;
};

// BuildCutChain's walk for one orientation with the tree; false (nothing
// changed) when the tree cannot serve the outline.
bool ChainWithTree(TBrimlight_Shape& s, int o, const TMachineSettings& machine) {
  TFreeEnds free(s, o);
  if (!free.Usable()) return false;
  // With a polyline still unnumbered, the loop runs past the last element until a search finds no
  // free end.
  bool polylinesOpen = false;
  for (const auto& p : s.Polylines)
    if (p.CutOrder < 1) polylinesOpen = true;
  // open counts the elements still to be chained.
  int open = free.Count();
  int n = 1;
  bool forward = true;
  // The chain starts at the origin in direction 0, as the plain search does.
  int element = free.Next(0, 0, 0, forward, machine.MaxCornerAngle);
  auto chain = [&](int e) {
    if (e < 0) return;
    // ChainRef refreshes the cut copies before CutEndsOf reads the end that the next search starts
    // from.
    ChainRef(s, free.RefOf(e), n, forward, machine);
    free.Remove(e);
    --open;
  };
  chain(element);
  while (open > 0 || polylinesOpen) {
    if (element < 0) break;
    // The next search starts where the last element's cut ends, in its end direction.
    const TElementEnds ends = CutEndsOf(s, free.RefOf(element), o);
    element = free.Next(ends.End.X, ends.End.Y, ends.EndDirection, forward,
                        machine.MaxCornerAngle);
    ++n;
    chain(element);
  }
  return true;
}

// The elements by cut order (1 .. highest) in orientation o; gaps stay invalid.
// Empty when two elements share a cut order (the lookups' kind order decides then).
std::vector<TRef> ByCutOrderTable(TBrimlight_Shape& s, int o, int& highest) {
  highest = 0;
  ForEachElement(s, [&](TRef r, int) { highest = std::max(highest, CutOrderOf(s, r, o)); });
  // Index 0 stays unused, so cut order k sits at index k; elements with an order below 1 are left
  // out.
  std::vector<TRef> table(static_cast<size_t>(highest) + 1);
  bool shared = false;
  ForEachElement(s, [&](TRef r, int) {
    const int k = CutOrderOf(s, r, o);
    if (k < 1) return;
    // Two elements with one cut order make the table unusable, because the lookups would then
    // choose by kind order.
    if (table[k].Valid()) shared = true;
    table[k] = r;
  });
  if (shared) table.clear();
  return table;
}
}  // namespace

void BrimlightShape_BuildCutChain(TBrimlight_Shape& s, const TMachineSettings& machine) {
  // Both guards last to the end of the function, so the chain and the direction choice run at the
  // origin, and Turned comes back as it was.
  TTurnedGuard keepTurned(s);
  TPlacementGuard atOrigin(s);
  BrimlightShape_ClearCutOrder(s);
  BrimlightShape_SetKindRanks(s);
  const bool unique = IdsUnique(s);
  // Each orientation is chained on its own; setting Turned makes the lookups read and write that
  // orientation's cut orders.
  for (int o : {kUpright, kTurned}) {
    s.Turned = o == kTurned;
    // A false return has changed nothing, and the plain search below chains the outline instead.
    if (unique && ChainWithTree(s, o, machine)) continue;
    int n = 1;
    bool forward = true;
    // Plain search: -1 as the current id excludes nothing, and the chain starts at the origin in
    // direction 0.
    int id = BrimlightShape_FindNextElement(s, -1, 0, 0, 0, forward, machine);
    BrimlightShape_ChainElement(s, id, n, forward, machine);
    while (!BrimlightShape_AllNumbered(s)) {
      int p = BrimlightShape_CutOrderById(s, id);
      // Stops when the last search found nothing, because ChainElement then numbered no element.
      if (p < 1) break;
      TElementEnds ends = BrimlightShape_ElementEnds(s, p);
      int current = id;
      id = BrimlightShape_FindNextElement(s, current, ends.End.X, ends.End.Y, ends.EndDirection,
                                          forward, machine);
      ++n;
      BrimlightShape_ChainElement(s, id, n, forward, machine);
    }
  }
  BrimlightShape_ChooseCutDirection(s, machine);
}

bool BrimlightShape_ArcReversed(TBrimlight_Shape& s, int orientation, int arcIndex) {
  if (arcIndex < 0 || arcIndex >= static_cast<int>(s.Arcs.size())) return false;
  // A skipped arc counts as reversed.
  if (s.Arcs[arcIndex].Skip) return true;
  BrimlightShape_ArcMachineCoords(s, arcIndex);
  // Rounding to 6 places keeps a sweep of -1e-9 from counting as reversed; a negative cut sweep is
  // a clockwise cut.
  return RoundTo(s.Arcs[arcIndex].CutSweepDeg[orientation], 6) < 0;
}

bool BrimlightShape_MostArcsReversed(TBrimlight_Shape& s, int orientation) {
  TTurnedGuard keepTurned(s);
  s.Turned = orientation == kTurned;
  int arcs = 0, reversed = 0;
  int highest = 0;
  // The direct count is used only when each cut order belongs to one element; otherwise arcs are
  // reached through the kind-order lookup.
  if (IdsUnique(s) && !ByCutOrderTable(s, orientation, highest).empty()) {
    // One element per cut order: every chained arc once, in any order.
    for (int i = 0; i < static_cast<int>(s.Arcs.size()); ++i) {
      if (s.Arcs[i].CutOrder[orientation] < 1) continue;
      ++arcs;
      if (BrimlightShape_ArcReversed(s, orientation, i)) ++reversed;
    }
    // Half or more counts: 2 arcs with 1 reversed give true, 3 with 1 reversed give false, and no
    // arcs give true.
    return reversed >= arcs / 2.0;
  }
  int n = BrimlightShape_MaxCutOrder(s);
  for (int c = 1; c <= n; ++c) {
    int i = BrimlightShape_ArcByCutOrder(s, c);
    if (i < 0) continue;
    ++arcs;
    if (BrimlightShape_ArcReversed(s, orientation, i)) ++reversed;
  }
  return reversed >= arcs / 2.0;
}

void BrimlightShape_ToggleDirection(TBrimlight_Shape& s, int orientation,
                                    const TMachineSettings& machine) {
  TTurnedGuard keepTurned(s);
  s.Turned = orientation == kTurned;
  int o = orientation;
  int n = BrimlightShape_MaxCutOrder(s);
  auto flip = [n, o](auto& v, bool hasForward) {
    for (auto& e : v) {
      if (e.CutOrder[o] < 1) continue;
      // Reverses the chain: with 5 elements, orders 1, 2 and 3 become 5, 4 and 3, while unchained
      // elements stay at 0.
      e.CutOrder[o] = n - e.CutOrder[o] + 1;
      if (hasForward) e.Forward[o] = !e.Forward[o];
    }
  };
  flip(s.Lines, true);
  flip(s.Circles, false);
  flip(s.Arcs, true);
  flip(s.Ellipses, true);
  flip(s.Splines, true);
  // Every element's cut copy follows its new direction (ids beyond the highest
  // cut order belong to polylines or points, which have none).
  if (IdsUnique(s)) {
    for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i) RefreshLine(s, i);
    for (int i = 0; i < static_cast<int>(s.Arcs.size()); ++i) RefreshArc(s, i);
    for (int i = 0; i < static_cast<int>(s.Ellipses.size()); ++i) RefreshEllipse(s, i, machine);
    for (int i = 0; i < static_cast<int>(s.Splines.size()); ++i)
      BrimlightShape_PlaceSpline(s, i, machine);
    return;
  }
  // Without unique ids, every id up to the highest is refreshed through the id lookups.
  int last = BrimlightShape_MaxEntityId(s);
  for (int id = 1; id <= last; ++id) BrimlightShape_RefreshCutCopies(s, id, machine);
}

void BrimlightShape_ChooseCutDirection(TBrimlight_Shape& s, const TMachineSettings& machine) {
  for (int o : {kUpright, kTurned}) {
    bool r = BrimlightShape_MostArcsReversed(s, o);
    // Toggles when the majority sense differs from the setting. With ContourCutDirection true, a
    // chain whose arcs mostly run counter-clockwise is reversed. A chain without arcs counts as
    // reversed, so it is toggled only when the setting is false.
    if (r != machine.ContourCutDirection) {
      // Reversed arcs with counter-clockwise cutting wanted, or the other way round.
      BrimlightShape_ToggleDirection(s, o, machine);
    }
  }
}

void BrimlightShape_SetJointFlag(TBrimlight_Shape& s, int position, bool value, int orientation) {
  // A position of 0 or below names no element; kinds are tried circle, line, arc, free curve,
  // ellipse.
  if (position < 1) return;
  if (int i = BrimlightShape_CircleByCutOrder(s, position); i >= 0)
    s.Circles[i].Break[orientation] = value;
  else if (int i = BrimlightShape_LineByCutOrder(s, position); i >= 0)
    s.Lines[i].Break[orientation] = value;
  else if (int i = BrimlightShape_ArcByCutOrder(s, position); i >= 0)
    s.Arcs[i].Break[orientation] = value;
  else if (int i = BrimlightShape_SplineByCutOrder(s, position); i >= 0)
    s.Splines[i].Break[orientation] = value;
  else if (int i = BrimlightShape_EllipseByCutOrder(s, position); i >= 0)
    s.Ellipses[i].Break[orientation] = value;
}

void BrimlightShape_SetJointFlags(TBrimlight_Shape& s, const TMachineSettings& machine) {
  // With nothing chained there is nothing to flag.
  if (BrimlightShape_MaxCutOrder(s) < 1) return;
  TTurnedGuard keepTurned(s);
  const bool unique = IdsUnique(s);
  for (int o : {kUpright, kTurned}) {
    s.Turned = o == kTurned;
    int highest = 0;
    const std::vector<TRef> at = unique ? ByCutOrderTable(s, o, highest) : std::vector<TRef>{};
    if (!at.empty()) {
      const int n = highest;
      auto ends = [&](int c) { return at[c].Valid() ? CutEndsOf(s, at[c], o) : TElementEnds{}; };
      for (int c = 1; c < n; ++c) {
        TElementEnds a = ends(c);
        TElementEnds b = ends(c + 1);
        // An element joins the next when its cut end and the next one's cut start lie within
        // kJoinGap and their directions agree within MaxCornerAngle; Break is the opposite. An end
        // at (10,0) heading 0 and a start at (10,0) heading 0 join, so Break is false.
        double d = PointDistance(a.End.X, a.End.Y, b.Start.X, b.Start.Y);
        bool joins = d < kJoinGap &&
                     SameDirection(a.EndDirection, b.StartDirection, machine.MaxCornerAngle);
        // A gap in the cut orders has no element to flag, and the element before a gap is compared
        // with default-constructed ends.
        if (at[c].Valid()) SetBreak(s, at[c], o, !joins);
      }
      // The last element always breaks, since nothing follows it.
      if (at[n].Valid()) SetBreak(s, at[n], o, true);
      continue;
    }
    // Falls back to the kind-order lookups when cut orders repeat or ids are not unique.
    int n = BrimlightShape_MaxCutOrder(s);
    for (int c = 1; c < n; ++c) {
      TElementEnds a = BrimlightShape_ElementEnds(s, c);
      TElementEnds b = BrimlightShape_ElementEnds(s, c + 1);
      double d = PointDistance(a.End.X, a.End.Y, b.Start.X, b.Start.Y);
      bool joins = d < kJoinGap &&
                   SameDirection(a.EndDirection, b.StartDirection, machine.MaxCornerAngle);
      BrimlightShape_SetJointFlag(s, c, !joins, o);
    }
    BrimlightShape_SetJointFlag(s, n, true, o);
  }
}

}  // namespace vetrix
