/*
 * Writes one sheet of the entity-list program to a text sink. It writes a header line "#sheet
 * no#length#width#identical sheets#thickness#", then the sheet's straight cuts between "Frame Line
 * Begin" and "Frame Line End" remarks, then each special shape of the job between its own Begin
 * and End remarks, one record per contour element in cut order. Every record starts with a running
 * number that counts from 1 within the sheet and then holds its values, each closed by '*'. As the
 * elements are written, their points and extents are checked against the sheet, and the results
 * are set in the job's flags.
 */
#include "machine/EntityList.h"

#include <cmath>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

std::string Fixed(double v, int decimals) {
  // Suppose -0.004 is written with 2 decimals: it becomes "-0.00", and the leading '-' is then
  // dropped to give "0.00". A value such as "-0.50" keeps its sign because it contains a '5'.
  std::string s = FixedPointText(RoundTo(v, decimals), decimals);
  // A value that rounds to zero is written without its sign.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}
std::string Mm(double v) { return Fixed(v, 2) + "*"; }
std::string Deg(double v) { return Fixed(v, 3) + "*"; }
// Gives "*<n>*<entity>*"; each value that follows brings its own closing '*'.
std::string Head(int n, const char* entity) {
  return "*" + std::to_string(n) + "*" + entity + "*";
}

class TEntityListSheet {
 public:
  TEntityListSheet(const TBigpeice& sheet, TMachineJob& job, TextSink& out)
      : sheet_(sheet), job_(job), out_(out) {}

  void Write() {
    // This zeroes the setting on the shared job itself, so it stays zero for every sheet written
    // with this job after this one.
    job_.Machine.CircleCutInAngle = 0;
    const TCutPath path = Bigpeice_PrepareCutPath(sheet_, CutPathSettingsOf(job_));
    out_.line("#" + std::to_string(sheet_.SheetNo) + "#" + Fixed(sheet_.SheetLength, 2) + "#" +
              Fixed(sheet_.SheetWidth, 2) + "#" + std::to_string(sheet_.IdenticalSheets) + "#" +
              Fixed(sheet_.Thickness, 2) + "#");
    out_.line(NcTextRemark(++n_, "Frame Line Begin"));
    for (const TCutSegment& s : path.Segments) out_.line(NcTextLine(++n_, s.X1, s.Y1, s.X2, s.Y2));
    out_.line(NcTextRemark(++n_, "Frame Line End"));
    // Without shapes in the job, the sheet ends after the frame lines.
    if (!job_.Shapes) return;
    int shapeNo = 0;
    for (const TPeice& cell : path.Shapes) {
      TBrimlight_Shape* s = FindBrimlightShape(*job_.Shapes, cell.ShapeID);
      // A cell whose shape is not found writes nothing and takes no shape number, so the "Shape-k"
      // names stay consecutive.
      if (!s) continue;
      BrimlightShape_PlaceInCell(*s, cell, sheet_, path.Segments);
      Shape(*s, ++shapeNo);
    }
  }

 private:
  void Shape(TBrimlight_Shape& s, int shapeNo) {
    const int o = s.Orientation();
    const std::string name = "Shape-" + std::to_string(shapeNo);
    out_.line(NcTextRemark(++n_, name + " Begin"));
    const int last = BrimlightShape_MaxCutOrder(s);
    // At each cut order, the first kind that has an element there is written, in the order circle,
    // line, arc, spline, ellipse. A skipped element writes no record and uses up no record number.
    for (int k = 1; k <= last; ++k) {
      if (int i = BrimlightShape_CircleByCutOrder(s, k); i >= 0) {
        const TCircle_Record& c = s.Circles[static_cast<std::size_t>(i)];
        if (c.Skip) continue;
        BrimlightShape_CircleMachineCoords(s, i, job_.Machine);
        const TXY& m = c.PlacedCentre[o];
        out_.line(NcTextCircle(++n_, m.X, m.Y, c.Radius));
        MachineOut_CheckExtent(s.SheetLength, s.SheetWidth,
                               TArcExtent{m.X - c.Radius, m.X + c.Radius, m.Y - c.Radius,
                                          m.Y + c.Radius},
                               job_.Flags);
      } else if ((i = BrimlightShape_LineByCutOrder(s, k)) >= 0) {
        TLine_Record& l = s.Lines[static_cast<std::size_t>(i)];
        // A line on a straight cut or on the material edge is cut already.
        if (l.Skip) continue;
        BrimlightShape_LineMachineCoords(s, i);
        const TLineCoords& p = l.SheetCutPoints[o];
        out_.line(NcTextLine(++n_, p.X1, p.Y1, p.X2, p.Y2));
        MachineOut_CheckInSheet(s, p.X1, p.Y1, job_.Flags);
        MachineOut_CheckInSheet(s, p.X2, p.Y2, job_.Flags);
      } else if ((i = BrimlightShape_ArcByCutOrder(s, k)) >= 0) {
        const TCircle_Arc_Record& a = s.Arcs[static_cast<std::size_t>(i)];
        if (a.Skip) continue;
        BrimlightShape_ArcMachineCoords(s, i);
        // The check below uses the same rounded centre, radius and angles that the record is
        // written with.
        const TXY m{RoundTo(a.PlacedCentre[o].X, 6), RoundTo(a.PlacedCentre[o].Y, 6)};
        const double radius = RoundTo(a.Radius, 6);
        const double start = RoundTo(a.CutStartDeg[o], 6), end = RoundTo(a.CutEndDeg[o], 6);
        out_.line(NcTextArc(++n_, m.X, m.Y, radius, start, end));
        // The extent runs from the smaller angle across the absolute sweep. For example, start 90
        // and end 30 give the span 30 to 90 degrees.
        const double from = std::fmin(start, end);
        MachineOut_CheckExtent(s.SheetLength, s.SheetWidth,
                               MachineOut_ArcExtent(m.X, m.Y, radius, from, from + std::fabs(end - start)),
                               job_.Flags);
      } else if ((i = BrimlightShape_SplineByCutOrder(s, k)) >= 0) {
        const TSpline_Record& sp = s.Splines[static_cast<std::size_t>(i)];
        if (sp.Skip) continue;
        BrimlightShape_PlaceSpline(s, i, job_.Machine);
        out_.line(NcTextSpline(++n_, sp.PlacedFitPoints[o].Points));
      } else if ((i = BrimlightShape_EllipseByCutOrder(s, k)) >= 0) {
        const TEllipse_Record& e = s.Ellipses[static_cast<std::size_t>(i)];
        if (e.Skip) continue;
        BrimlightShape_EllipseMachineCoords(s, i, job_.Machine);
        const TXY& m = e.SheetCutCentre[o];
        out_.line(NcTextEllipse(++n_, m.X, m.Y, e.MajorAxis, e.MinorAxis, e.CutStartDeg[o],
                                e.CutEndDeg[o], e.CutRotationDeg[o]));
      }
    }
    out_.line(NcTextRemark(++n_, name + " End"));
  }

  const TBigpeice& sheet_;
  TMachineJob& job_;
  TextSink& out_;
  // Record number of the sheet; each Bigpeice_WriteNcSheet call starts a new object, so numbering
  // starts at 1 again.
  int n_ = 0;
};

}  // namespace

std::string NcTextRemark(int n, const std::string& text) { return Head(n, "REM") + text + "*"; }

// NcTextLine(3, 0, 0, 100, 0) gives "*3*LINE*0.00*0.00*100.00*0.00*".
std::string NcTextLine(int n, double x1, double y1, double x2, double y2) {
  return Head(n, "LINE") + Mm(x1) + Mm(y1) + Mm(x2) + Mm(y2);
}

std::string NcTextCircle(int n, double cx, double cy, double radius) {
  return Head(n, "CIRCLE") + Mm(cx) + Mm(cy) + Mm(radius);
}

// Lengths are written with 2 decimals and angles with 3, each closed by '*'.
std::string NcTextArc(int n, double cx, double cy, double radius, double startDeg, double endDeg) {
  return Head(n, "ARC") + Mm(cx) + Mm(cy) + Mm(radius) + Deg(startDeg) + Deg(endDeg);
}

std::string NcTextEllipse(int n, double cx, double cy, double majorAxis, double minorAxis,
                          double startDeg, double endDeg, double rotationDeg) {
  return Head(n, "ELLIPSE") + Mm(cx) + Mm(cy) + Mm(majorAxis) + Mm(minorAxis) + Deg(startDeg) +
         Deg(endDeg) + Deg(rotationDeg);
}

// The points follow the head as X then Y pairs; an empty list gives the head alone.
std::string NcTextSpline(int n, const std::vector<TPoint_Record>& points) {
  std::string s = Head(n, "SPLINE");
  for (const TPoint_Record& p : points) s += Mm(p.X) + Mm(p.Y);
  return s;
}

// Formats the whole sheet in one pass through a temporary TEntityListSheet.
void Bigpeice_WriteNcSheet(const TBigpeice& sheet, TMachineJob& job, TextSink& out) {
  TEntityListSheet(sheet, job, out).Write();
}

}  // namespace vetrix
