#include "machine/PathProgram.h"

#include <cmath>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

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
    words_.Header(out_);
    StraightCuts(path.Segments);
    if (job_.Shapes)
      for (const TPeice& cell : path.Shapes) Shape(cell, path.Segments);
    words_.Footer(out_);
  }

 private:
  void CheckSheetPoint(double x, double y) {
    MachineOut_CheckPoint(sheet_.SheetLength, sheet_.SheetWidth, x, y, job_.Flags);
  }

  void StraightCuts(const TCutSegments& segments) {
    double direction = 0;
    bool first = true;
    for (const TCutSegment& s : segments) {
      const double d = LineAngleDeg(s.X1, s.Y1, s.X2, s.Y2);
      const bool continues = Near(s.X1, s.Y1, x_, y_) &&
                             SameDirection(direction, d, job_.Machine.MaxCornerAngle);
      if (!continues) {
        if (!first) words_.ToolUp(out_);
        words_.Move(out_, s.X1, s.Y1);
      }
      words_.ToolDown(out_, first);
      words_.Cut(out_, s.X2, s.Y2);
      CheckSheetPoint(s.X1, s.Y1);
      CheckSheetPoint(s.X2, s.Y2);
      x_ = s.X2;
      y_ = s.Y2;
      direction = d;
      first = false;
    }
  }

  void Shape(const TPeice& cell, const TCutSegments& segments) {
    TBrimlight_Shape* s = FindBrimlightShape(*job_.Shapes, cell.ShapeID);
    if (!s) return;
    s->Turned = OrientationDiffers(s->MaterialLength, s->MaterialWidth, cell.PlaceLength,
                                   cell.PlaceWidth);
    s->PosX = cell.X1;
    s->PosY = cell.Y1;
    s->SheetLength = sheet_.SheetLength;
    s->SheetWidth = sheet_.SheetWidth;
    BrimlightShape_SkipLinesOnCuts(*s, segments);
    shape_ = s;
    o_ = s->Orientation();
    bool lift = true;
    const int last = BrimlightShape_MaxCutOrder(*s);
    for (int n = 1; n <= last; ++n) {
      if (int i = BrimlightShape_CircleByCutOrder(*s, n); i >= 0)
        lift = CircleElement(i, lift);
      else if ((i = BrimlightShape_LineByCutOrder(*s, n)) >= 0)
        lift = LineElement(i, lift);
      else if ((i = BrimlightShape_ArcByCutOrder(*s, n)) >= 0)
        lift = ArcElement(i, lift);
      else if ((i = BrimlightShape_SplineByCutOrder(*s, n)) >= 0)
        lift = SplineElement(i, lift);
      else if ((i = BrimlightShape_EllipseByCutOrder(*s, n)) >= 0)
        lift = EllipseElement(i, lift);
    }
  }

  // Brings the knife to the start of an element. The knife travels when the
  // element starts a contour, and also whenever it stands anywhere else than
  // at the element's start: cutting on from there would cut glass that the
  // layout does not cut.
  void Arrive(double x, double y, bool lift) {
    const bool there = Near(x, y, x_, y_);
    if (there && !(lift && words_.TravelOnEveryLift())) return;
    words_.ToolUp(out_);
    words_.Move(out_, x, y);
    words_.ToolDown(out_, false);
    x_ = x;
    y_ = y;
  }

  void CutTo(double x, double y) {
    words_.Cut(out_, x, y);
    MachineOut_CheckInSheet(*shape_, x, y, job_.Flags);
    x_ = x;
    y_ = y;
  }

  bool LineElement(int i, bool lift) {
    TLine_Record& l = shape_->Lines[static_cast<std::size_t>(i)];
    // A line on a straight cut or on the material edge is cut already.
    if (l.Skip) return false;
    BrimlightShape_LineMachineCoords(*shape_, i);
    const TLineCoords& p = l.SheetCutPoints[o_];
    Arrive(p.X1, p.Y1, lift);
    MachineOut_CheckInSheet(*shape_, p.X1, p.Y1, job_.Flags);
    CutTo(p.X2, p.Y2);
    return l.Break[o_];
  }

  bool ArcElement(int i, bool lift) {
    BrimlightShape_ArcMachineCoords(*shape_, i);
    const TCircle_Arc_Record& a = shape_->Arcs[static_cast<std::size_t>(i)];
    const TXY& c = a.PlacedCentre[o_];
    const TXY& st = a.SheetCutStart[o_];
    const TXY& en = a.SheetCutEnd[o_];
    const double sweep = a.CutSweepDeg[o_];
    Arrive(st.X, st.Y, lift);
    MachineOut_CheckInSheet(*shape_, st.X, st.Y, job_.Flags);
    words_.Arc(out_, st.X, st.Y, c.X, c.Y, en.X, en.Y, sweep);
    MachineOut_CheckInSheet(*shape_, en.X, en.Y, job_.Flags);
    // The extents of the arc as cut, from its start angle over its sweep.
    const double start = RadToDeg(std::atan2(st.Y - c.Y, st.X - c.X));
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
    Arrive(sx, sy, lift);
    MachineOut_CheckInSheet(*shape_, sx, sy, job_.Flags);
    words_.Circle(out_, sx, sy, m.X, m.Y);
    MachineOut_CheckExtent(shape_->SheetLength, shape_->SheetWidth,
                           TArcExtent{m.X - c.Radius, m.X + c.Radius, m.Y - c.Radius,
                                      m.Y + c.Radius},
                           job_.Flags);
    x_ = sx;
    y_ = sy;
    return c.Break[o_];
  }

  // The straight pieces of a flattened curve; a piece that does not start where
  // the knife stands (a gap in the run) is reached by a travel.
  void Pieces(const std::vector<TLine_Record>& pieces, bool lift) {
    bool started = false;
    for (const TLine_Record& p : pieces) {
      if (std::fabs(p.EndPoint.X - p.StartPoint.X) <= kSamePoint &&
          std::fabs(p.EndPoint.Y - p.StartPoint.Y) <= kSamePoint)
        continue;
      Arrive(p.StartPoint.X, p.StartPoint.Y, !started && lift);
      if (!started) MachineOut_CheckInSheet(*shape_, p.StartPoint.X, p.StartPoint.Y, job_.Flags);
      started = true;
      CutTo(p.EndPoint.X, p.EndPoint.Y);
    }
  }

  bool SplineElement(int i, bool lift) {
    BrimlightShape_PlaceSpline(*shape_, i, job_.Machine);
    const TSpline_Record& sp = shape_->Splines[static_cast<std::size_t>(i)];
    Pieces(sp.CutSegments[o_].Lines, lift);
    return sp.Break[o_];
  }

  bool EllipseElement(int i, bool lift) {
    BrimlightShape_EllipseMachineCoords(*shape_, i, job_.Machine);
    Pieces(shape_->Ellipses[static_cast<std::size_t>(i)].FlatLines[o_].Lines, lift);
    // The element after an ellipse always starts with a lift.
    return true;
  }

  const TBigpeice& sheet_;
  TMachineJob& job_;
  TPathWords& words_;
  TextSink& out_;
  double x_ = 0, y_ = 0;  // where the knife stands
  TBrimlight_Shape* shape_ = nullptr;
  int o_ = kUpright;
};

}  // namespace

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
  TPathWalk(sheet, job, words, out).Run();
}

}  // namespace vetrix
