/*
 * Walks one laid-out sheet as a knife path and hands every move to a TPathWords table, which
 * writes the format's text. Run prepares the sheet's cut path and writes the header and the
 * straight cuts. When the job has shapes, it then writes each placed shape element by element in
 * cut order, and it ends with the footer. Across all calls the walk keeps where the knife stands
 * (x_, y_) and the direction of the last contour move (lastAngle_). Every element goes through
 * Arrive, which decides on a travel, and every point reached is checked against the sheet, setting
 * job_.Flags. Each element function returns whether the contour breaks after it, and that becomes
 * the next element's lift.
 */
#include "machine/PathProgram.h"

#include <array>
#include <cmath>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

// The two axes are compared one by one, not as a distance: points within 1e-4 on both X and Y
// count as the same point.
constexpr double kSamePoint = 1e-4;

bool Near(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kSamePoint && std::fabs(ay - by) <= kSamePoint;
}

// The walk over one sheet: where the knife stands and what it has written.
class TPathWalk {
 public:
  TPathWalk(const TBigpeice& sheet, TMachineJob& job, TPathWords& words, TextSink& out)
      : sheet_(sheet), job_(job), words_(words), out_(out) {}

  void Run() {
    const TCutPath path = Bigpeice_PrepareCutPath(sheet_, CutPathSettingsOf(job_));
    words_.Header(out_, sheet_);
    StraightCuts(path.Segments);
    words_.StraightCutsEnd(out_);
    // With no shapes in the job, only the straight cuts are written between the header and the
    // footer.
    if (job_.Shapes)
      for (const TPeice& cell : path.Shapes) Shape(cell, path.Segments);
    words_.Footer(out_);
  }

 private:
  void CheckSheetPoint(double x, double y) {
    MachineOut_CheckPoint(sheet_.SheetLength, sheet_.SheetWidth, x, y, job_.Flags);
  }
  // This reads shape_, so it may only be called after Shape has set it.
  void CheckShapePoint(double x, double y) { MachineOut_CheckInSheet(*shape_, x, y, job_.Flags); }

  // The From fields take the knife's current position; cut callers overwrite them with the
  // element's own start.
  TPathMove MoveTo(double x, double y, double angle) const {
    TPathMove m;
    m.FromX = x_;
    m.FromY = y_;
    m.X = x;
    m.Y = y;
    m.Angle = angle;
    m.LastAngle = lastAngle_;
    return m;
  }

  void StraightCuts(const TCutSegments& segments) {
    // Starting from the format's continuity point and direction, a first cut that begins there in
    // that direction is written with no travel before it.
    double cx = words_.FirstContinuityX(), cy = words_.FirstContinuityY();
    double direction = words_.FirstContinuityAngle();
    bool first = true;
    for (const TCutSegment& s : segments) {
      const double d = LineAngleDeg(s.X1, s.Y1, s.X2, s.Y2);
      // The knife cuts on only when the start lies at the last end by ContinuesAt and
      // SameDirection accepts the turn against MaxCornerAngle. A sharp turn at the very same point
      // still gets a travel.
      const bool continues = words_.ContinuesAt(s.X1 - cx, s.Y1 - cy) &&
                             SameDirection(direction, d, job_.Machine.MaxCornerAngle);
      if (!continues) {
        TPathMove m = MoveTo(s.X1, s.Y1, d);
        // First is true only for the sheet's first segment. The formats use it to leave out the
        // lift before the first travel.
        m.First = first;
        words_.StraightTravel(out_, m);
        x_ = s.X1;
        y_ = s.Y1;
      }
      // The cut's own length, not the distance from where the knife stands.
      TPathMove m = MoveTo(s.X2, s.Y2, d);
      m.FromX = s.X1;
      m.FromY = s.Y1;
      m.First = first;
      words_.StraightCut(out_, m);
      CheckSheetPoint(s.X1, s.Y1);
      CheckSheetPoint(s.X2, s.Y2);
      // The cut's end becomes both the knife position and the continuity point for the next
      // segment.
      x_ = cx = s.X2;
      y_ = cy = s.Y2;
      direction = d;
      first = false;
    }
  }

  void Shape(const TPeice& cell, const TCutSegments& segments) {
    TBrimlight_Shape* s = FindBrimlightShape(*job_.Shapes, cell.ShapeID);
    // A cell whose shape id is not found is skipped, with no ShapeBegin or ShapeEnd.
    if (!s) return;
    BrimlightShape_PlaceInCell(*s, cell, sheet_, segments);
    shape_ = s;
    o_ = s->Orientation();
    words_.ShapeBegin(out_, s->Id);
    lastAngle_ = 0;
    // lift starts true, so a shape's first element starts a contour.
    bool lift = true;
    const int last = BrimlightShape_MaxCutOrder(*s);
    // Each cut order from 1 to last is looked up as a circle, a line, an arc, a spline and an
    // ellipse, in that order, and the first match is taken. An order that matches nothing leaves
    // lift as it was.
    for (int n = 1; n <= last; ++n) {
      int i = BrimlightShape_CircleByCutOrder(*s, n);
      if (i >= 0) {
        words_.ElementBegin(out_, true);
        lift = CircleElement(i, lift);
      } else if ((i = BrimlightShape_LineByCutOrder(*s, n)) >= 0) {
        words_.ElementBegin(out_, false);
        lift = LineElement(i, lift);
      } else if ((i = BrimlightShape_ArcByCutOrder(*s, n)) >= 0) {
        words_.ElementBegin(out_, false);
        lift = ArcElement(i, lift);
      } else if ((i = BrimlightShape_SplineByCutOrder(*s, n)) >= 0) {
        words_.ElementBegin(out_, false);
        lift = SplineElement(i, lift);
      } else if ((i = BrimlightShape_EllipseByCutOrder(*s, n)) >= 0) {
        words_.ElementBegin(out_, false);
        lift = EllipseElement(i, lift);
      }
    }
    words_.ShapeEnd(out_, s->Id);
  }

  // Brings the knife to the start of an element and returns the direction the
  // element starts in: its own after a travel, the running one when the knife
  // cuts on. The knife travels when the element starts a contour, and whenever
  // it stands anywhere else than at the element's start: cutting on from there
  // would cut glass that the layout does not cut.
  double Arrive(double x, double y, double startDirection, bool lift) {
    const bool there = Near(x, y, x_, y_);
    // With the knife at (10, 20) and a start at (10, 20.00005), there is true. Without a lift, or
    // when the format does not travel on every lift, the element cuts on in the running direction
    // and nothing is written here.
    if (there && !(lift && words_.TravelOnEveryLift())) return lastAngle_;
    words_.ShapeTravel(out_, MoveTo(x, y, startDirection));
    CheckShapePoint(x, y);
    x_ = x;
    y_ = y;
    return startDirection;
  }

  bool LineElement(int i, bool lift) {
    TLine_Record& l = shape_->Lines[static_cast<std::size_t>(i)];
    // A line on a straight cut or on the material edge is cut already.
    if (l.Skip) return false;
    BrimlightShape_LineMachineCoords(*shape_, i);
    const TLineCoords& p = l.SheetCutPoints[o_];
    const double c = Arrive(p.X1, p.Y1, RoundTo(LineAngleDeg(p.X1, p.Y1, p.X2, p.Y2), 6), lift);
    CheckShapePoint(p.X1, p.Y1);
    // A line that cuts on keeps the running direction and not its own inclination, because Arrive
    // returned lastAngle_.
    lastAngle_ = c;
    TPathMove m = MoveTo(p.X2, p.Y2, c);
    m.FromX = p.X1;
    m.FromY = p.Y1;
    words_.ShapeCut(out_, m);
    CheckShapePoint(p.X2, p.Y2);
    x_ = p.X2;
    y_ = p.Y2;
    return l.Break[o_];
  }

  bool ArcElement(int i, bool lift) {
    BrimlightShape_ArcMachineCoords(*shape_, i);
    const TCircle_Arc_Record& a = shape_->Arcs[static_cast<std::size_t>(i)];
    const TXY& c = a.PlacedCentre[o_];
    // The start and end are rounded to 6 decimals; the centre is used as placed.
    const TXY st{RoundTo(a.SheetCutStart[o_].X, 6), RoundTo(a.SheetCutStart[o_].Y, 6)};
    const TXY en{RoundTo(a.SheetCutEnd[o_].X, 6), RoundTo(a.SheetCutEnd[o_].Y, 6)};
    const double sweep = RoundTo(a.CutSweepDeg[o_], 6);
    TPathArc arc;
    arc.StartAngle = Arrive(st.X, st.Y, RoundTo(a.CutStartTangent[o_], 6), lift);
    CheckShapePoint(st.X, st.Y);
    arc.StartX = st.X;
    arc.StartY = st.Y;
    arc.CentreX = c.X;
    arc.CentreY = c.Y;
    arc.X = en.X;
    arc.Y = en.Y;
    arc.Radius = a.Radius;
    arc.Sweep = sweep;
    // For a start of 90 and a sweep of -90, the end direction is 0.
    arc.EndAngle = RoundTo(arc.StartAngle + sweep, 6);
    words_.Arc(out_, arc);
    lastAngle_ = arc.EndAngle;
    CheckShapePoint(en.X, en.Y);
    // The extents of the arc as cut, from its start angle over its sweep.
    const double start = RadToDeg(std::atan2(st.Y - c.Y, st.X - c.X));
    // A clockwise sweep is turned into an ascending range: a start of 90 with a sweep of -90
    // checks 0 to 90.
    const double from = sweep < 0 ? start + sweep : start;
    MachineOut_CheckExtent(shape_->SheetLength, shape_->SheetWidth,
                           MachineOut_ArcExtent(c.X, c.Y, a.Radius, from, from + std::fabs(sweep)),
                           job_.Flags);
    x_ = en.X;
    y_ = en.Y;
    return a.Break[o_];
  }

  bool CircleElement(int i, bool lift) {
    BrimlightShape_CircleMachineCoords(*shape_, i, job_.Machine);
    const TCircle_Record& c = shape_->Circles[static_cast<std::size_t>(i)];
    const TXY& m = c.PlacedCentre[o_];
    const double sx = RoundTo(c.PlacedStart[o_].X, 6), sy = RoundTo(c.PlacedStart[o_].Y, 6);
    TPathArc arc;
    arc.StartAngle = Arrive(sx, sy, RoundTo(c.StartTangent, 6), lift);
    CheckShapePoint(sx, sy);
    arc.StartX = arc.X = sx;
    arc.StartY = arc.Y = sy;
    arc.CentreX = m.X;
    arc.CentreY = m.Y;
    arc.Radius = c.Radius;
    arc.Sweep = 360;
    arc.EndAngle = RoundTo(arc.StartAngle + 360, 6);
    words_.Circle(out_, arc);
    lastAngle_ = arc.EndAngle;
    // A full circle's extent is its bounding box, the centre plus or minus the radius on each
    // axis.
    MachineOut_CheckExtent(shape_->SheetLength, shape_->SheetWidth,
                           TArcExtent{m.X - c.Radius, m.X + c.Radius, m.Y - c.Radius,
                                      m.Y + c.Radius},
                           job_.Flags);
    // A circle ends where it began.
    x_ = sx;
    y_ = sy;
    return c.Break[o_];
  }

  // The straight pieces of a flattened curve; a piece that does not start where
  // the knife stands (a gap in the run) is reached by a travel. The direction
  // of each piece is its inclination brought next to the running reference.
  void Pieces(const std::vector<TLine_Record>& pieces, double startDirection, bool lift,
              bool referenceFromLift, bool ellipse) {
    // CurveBegin and CurveEnd are written even when every piece is empty and nothing else is.
    words_.CurveBegin(out_, ellipse);
    double reference = 0;
    bool started = false;
    for (const TLine_Record& p : pieces) {
      const double sx = p.StartPoint.X, sy = p.StartPoint.Y;
      const double ex = p.EndPoint.X, ey = p.EndPoint.Y;
      const bool empty = std::fabs(ex - sx) <= kSamePoint && std::fabs(ey - sy) <= kSamePoint;
      if (!started) {
        // Empty pieces before the first real one are dropped before arrival, so the travel goes to
        // the first piece that has length.
        if (empty) continue;
        // travels must be worked out before Arrive, which moves x_ onto the start.
        const bool travels = !Near(sx, sy, x_, y_) || (lift && words_.TravelOnEveryLift());
        const double c = Arrive(sx, sy, startDirection, lift);
        // Splines (referenceFromLift true) always take the arrival direction. A flattened ellipse
        // that cuts on starts from reference 0.
        reference = travels || referenceFromLift ? c : 0;
        CheckShapePoint(sx, sy);
        started = true;
      }
      const double c = MachineOut_NearestAngle(LineAngleDeg(sx, sy, ex, ey), reference);
      // Right after arrival the knife stands at sx, sy, so only a later gap in the run adds a
      // PieceTravel.
      if (std::fabs(sx - x_) > words_.PieceGap() || std::fabs(sy - y_) > words_.PieceGap()) {
        words_.PieceTravel(out_, MoveTo(sx, sy, c));
        CheckShapePoint(sx, sy);
        x_ = sx;
        y_ = sy;
      }
      // An empty piece inside the run writes no cut, but its end still moves the knife and is
      // checked.
      if (!empty) {
        TPathMove m = MoveTo(ex, ey, c);
        m.FromX = sx;
        m.FromY = sy;
        words_.PieceCut(out_, m);
        // Each cut piece becomes the reference for the next, so directions follow on from piece to
        // piece.
        lastAngle_ = reference = c;
      }
      x_ = ex;
      y_ = ey;
      CheckShapePoint(ex, ey);
    }
    words_.CurveEnd(out_, ellipse);
  }

  bool SplineElement(int i, bool lift) {
    BrimlightShape_PlaceSpline(*shape_, i, job_.Machine);
    const TSpline_Record& sp = shape_->Splines[static_cast<std::size_t>(i)];
    Pieces(sp.CutSegments[o_].Lines, sp.CutSegmentStartDirection[o_], lift, true, false);
    return sp.Break[o_];
  }

  bool EllipseElement(int i, bool lift) {
    BrimlightShape_EllipseMachineCoords(*shape_, i, job_.Machine);
    const TEllipse_Record& e = shape_->Ellipses[static_cast<std::size_t>(i)];
    // The lift is not passed on here; FourArcs hands the knife position in From, and the format
    // writes its own travel.
    if (words_.FourArcEllipses() && e.FullTurn && e.AxisAligned) return FourArcs(e);
    if (words_.EllipticArcs() && e.AxisAligned) {
      TPathEllipse el;
      el.StartX = e.SheetCutStart[o_].X;
      el.StartY = e.SheetCutStart[o_].Y;
      // The direction Arrive returns is not used, and lastAngle_ keeps its value after an elliptic
      // arc.
      Arrive(el.StartX, el.StartY, e.CutStartTangent[o_], lift);
      CheckShapePoint(el.StartX, el.StartY);
      el.CentreX = e.SheetCutCentre[o_].X;
      el.CentreY = e.SheetCutCentre[o_].Y;
      el.X = e.SheetCutEnd[o_].X;
      el.Y = e.SheetCutEnd[o_].Y;
      el.MajorAxis = e.MajorAxis;
      el.MinorAxis = e.MinorAxis;
      el.RotationDeg = e.CutRotationDeg[o_];
      el.Sweep = e.CutSweepDeg[o_];
      words_.EllipticArc(out_, el);
      CheckShapePoint(el.X, el.Y);
      x_ = el.X;
      y_ = el.Y;
      return e.Break[o_];
    }
    Pieces(e.FlatLines[o_].Lines, e.CutStartTangent[o_], lift, false, true);
    // A flattened ellipse makes the next element start with a lift, unless the format follows the
    // ellipse's break.
    return words_.EllipseHandsOnItsBreak() ? e.Break[o_] : true;
  }

  // The four arcs of a whole ellipse about its four centres (left, below,
  // right, above), counter-clockwise from the upper left junction: the left
  // arc down to the lower left junction, the bottom arc (centre above) to the
  // lower right one, the right arc up, the top arc (centre below) back.
  bool FourArcs(const TEllipse_Record& e) {
    const std::array<TXY, 8>& p = e.ArcApproximation[o_];
    TPathFourArcs f;
    f.FromX = x_;
    f.FromY = y_;
    f.StartX = p[4].X;
    f.StartY = p[4].Y;
    // Arc k runs from junction p[4+k] to p[4+(k+1)%4] about centre p[centre[k]]; for k = 3 it
    // wraps back to p[4] and closes the ellipse.
    const int centre[4] = {0, 3, 2, 1};
    for (int k = 0; k < 4; ++k) {
      const TXY& c = p[static_cast<std::size_t>(centre[k])];
      const TXY& a = p[static_cast<std::size_t>(4 + k)];
      const TXY& b = p[static_cast<std::size_t>(4 + (k + 1) % 4)];
      f.Arcs[k] = {c.X, c.Y, a.X, a.Y, b.X, b.Y};
    }
    CheckShapePoint(f.StartX, f.StartY);
    lastAngle_ = words_.FourArcEllipse(out_, f);
    for (const TPathFourArcs::Piece& a : f.Arcs) CheckShapePoint(a.X, a.Y);
    // The closed ellipse leaves the knife at its start.
    x_ = f.StartX;
    y_ = f.StartY;
    return e.Break[o_];
  }

  const TBigpeice& sheet_;
  TMachineJob& job_;
  TPathWords& words_;
  TextSink& out_;
  double x_ = 0, y_ = 0;  // where the knife stands
  double lastAngle_ = 0;  // direction of the last contour move
  TBrimlight_Shape* shape_ = nullptr;
  // Picks the per-orientation entry of each element's coordinate arrays; Shape sets it from the
  // placed shape.
  int o_ = kUpright;
};

}  // namespace

void BrimlightShape_PlaceInCell(TBrimlight_Shape& s, const TPeice& cell, const TBigpeice& sheet,
                                const TCutSegments& segments) {
  s.Turned = OrientationDiffers(s.MaterialLength, s.MaterialWidth, cell.PlaceLength,
                                cell.PlaceWidth);
  s.PosX = cell.X1;
  s.PosY = cell.Y1;
  s.SheetLength = sheet.SheetLength;
  s.SheetWidth = sheet.SheetWidth;
  BrimlightShape_SkipLinesOnCuts(s, segments);
}

// Only these four job values reach the cut path preparation.
TCutPathSettings CutPathSettingsOf(const TMachineJob& job) {
  TCutPathSettings s;
  s.MachineType = job.Machine.MachineType;
  s.TwoWayCutting = job.Machine.TwoWayCutting;
  s.EdgeDistance = job.EdgeDistance;
  s.OffcutCorner = job.OffcutCorner;
  return s;
}

void Bigpeice_WritePathProgram(const TBigpeice& sheet, TMachineJob& job, TPathWords& words,
                               TextSink& out) {
  // A fresh walk for each sheet, so the knife position and directions never carry over from one
  // sheet to the next.
  TPathWalk(sheet, job, words, out).Run();
}

}  // namespace vetrix
