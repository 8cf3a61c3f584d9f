#include "machine/Eagle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "machine/PathFormats.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

constexpr double kEndMark = 999999;

// The centre and radius an arc record is written with. The angles are written
// to a thousandth of a degree, which on an arc of many metres moves its ends
// by tenths of a millimetre, away from the elements it joins: there the arc is
// written through its own ends with the angles as written (its bow changes by
// far less than a thousandth of a millimetre a metre).
struct TArcCentre {
  double X, Y, Radius;
};
TArcCentre ArcThroughItsEnds(const TXY& centre, double radius, const TXY& from, const TXY& to,
                             double startDeg, double sweepDeg) {
  constexpr double kOff = 0.005;  // mm an end may stand off before the arc is written through its ends
  const double a = DegToRad(RoundTo(startDeg, 3)), w = DegToRad(RoundTo(sweepDeg, 3));
  const double cx = RoundTo(centre.X, 3), cy = RoundTo(centre.Y, 3), r = RoundTo(radius, 3);
  const double off = std::max(std::hypot(cx + r * std::cos(a) - from.X, cy + r * std::sin(a) - from.Y),
                              std::hypot(cx + r * std::cos(a + w) - to.X, cy + r * std::sin(a + w) - to.Y));
  const double half = std::fabs(std::sin(w / 2));
  if (!(off > kOff) || half < 1e-9) return {centre.X, centre.Y, radius};
  const double through = std::hypot(to.X - from.X, to.Y - from.Y) / (2 * half);
  return {from.X - through * std::cos(a), from.Y - through * std::sin(a), through};
}

class TEagleProgram {
 public:
  TEagleProgram(const TBigpeice& sheet, TMachineJob& job) : sheet_(sheet), job_(job) {}

  bool Build(std::string& text) {
    job_.Machine.CircleCutInAngle = 0;
    const TCutPath path = Bigpeice_PrepareCutPath(sheet_, CutPathSettingsOf(job_));
    text_ = "    YGQG-1" + Tenth(sheet_.SheetLength) + Tenth(sheet_.SheetWidth) +
            Tenth(sheet_.Thickness) + Blanks(10) + Blanks(80);
    int n = 0;
    for (const TCutSegment& s : path.Segments) {
      Record(n++, "1100", {Num(s.X1), Num(s.Y1), Num(s.X2), Num(s.Y2)}, "ProngDLine", false);
      Check(s.X1, s.Y1);
      Check(s.X2, s.Y2);
    }
    if (job_.Shapes)
      for (const TPeice& cell : path.Shapes) {
        TBrimlight_Shape* s = FindBrimlightShape(*job_.Shapes, cell.ShapeID);
        if (!s) continue;
        BrimlightShape_PlaceInCell(*s, cell, sheet_, path.Segments);
        Shape(*s, sequence_++);
      }
    text = text_ + points_;
    return fits_;
  }

 private:
  std::string Int(long long v, int width) {
    std::string t = std::to_string(v);
    if (static_cast<int>(t.size()) > width) {
      fits_ = false;
      return t.substr(0, static_cast<std::size_t>(width));
    }
    return Blanks(width - static_cast<int>(t.size())) + t;
  }
  std::string Num(double v) { return FixedFloatText(10, 3, RoundTo(v, 3), fits_); }
  std::string Tenth(double v) { return FixedFloatText(10, 1, RoundTo(v, 2), fits_); }
  static std::string Blank() { return Blanks(10); }

  void Record(long long no, const char* code, std::vector<std::string> values,
              const std::string& owner, bool continues) {
    values.resize(8, Blank());
    std::string r = Int(no, 5) + Blanks(6) + code;
    for (const std::string& v : values) r += v;
    r += owner.size() == 10 ? owner : Int(std::stoll(owner), 10);
    r += Blank() + Int(continues ? 1 : 0, 10);
    text_ += r;
  }

  void Check(double x, double y) {
    MachineOut_CheckPoint(sheet_.SheetLength, sheet_.SheetWidth, x, y, job_.Flags);
  }

  void Shape(TBrimlight_Shape& s, int sequence) {
    const int o = s.Orientation();
    const std::string owner = std::to_string(sequence);
    int element = -1;
    const int last = BrimlightShape_MaxCutOrder(s);
    for (int k = 1; k <= last; ++k) {
      // The table takes the next record as starting at this one's end: only
      // where the contour runs on unbroken into an element that is written.
      // Where the next is left out (a side the straight cuts make), the next
      // record starts elsewhere, across the glass.
      auto continues = [&](bool breaks) { return !breaks && BrimlightShape_CutsAt(s, k + 1); };
      if (int i = BrimlightShape_CircleByCutOrder(s, k); i >= 0) {
        BrimlightShape_CircleMachineCoords(s, i, job_.Machine);
        const TCircle_Record& c = s.Circles[static_cast<std::size_t>(i)];
        const TXY& m = c.PlacedCentre[o];
        Record(++element, "5500", {Num(m.X), Num(m.Y), Num(c.Radius)}, owner, continues(c.Break[o]));
        MachineOut_CheckExtent(s.SheetLength, s.SheetWidth,
                               TArcExtent{m.X - c.Radius, m.X + c.Radius, m.Y - c.Radius,
                                          m.Y + c.Radius},
                               job_.Flags);
      } else if ((i = BrimlightShape_LineByCutOrder(s, k)) >= 0) {
        TLine_Record& l = s.Lines[static_cast<std::size_t>(i)];
        if (l.Skip) continue;
        BrimlightShape_LineMachineCoords(s, i);
        const TLineCoords& p = l.SheetCutPoints[o];
        Record(++element, "1100", {Num(p.X1), Num(p.Y1), Num(p.X2), Num(p.Y2)}, owner, continues(l.Break[o]));
        MachineOut_CheckInSheet(s, p.X1, p.Y1, job_.Flags);
        MachineOut_CheckInSheet(s, p.X2, p.Y2, job_.Flags);
      } else if ((i = BrimlightShape_ArcByCutOrder(s, k)) >= 0) {
        BrimlightShape_ArcMachineCoords(s, i);
        const TCircle_Arc_Record& a = s.Arcs[static_cast<std::size_t>(i)];
        const TXY& m = a.PlacedCentre[o];
        const double start = RoundTo(a.CutStartDeg[o], 6), sweep = RoundTo(a.CutSweepDeg[o], 6);
        const TArcCentre centre = ArcThroughItsEnds(m, a.Radius, a.SheetCutStart[o], a.SheetCutEnd[o], start, sweep);
        Record(++element, "5501",
               {Num(centre.X), Num(centre.Y), Num(centre.Radius), Blank(), Num(start), Num(sweep)}, owner,
               continues(a.Break[o]));
        MachineOut_CheckInSheet(s, RoundTo(a.SheetCutStart[o].X, 6), RoundTo(a.SheetCutStart[o].Y, 6), job_.Flags);
        MachineOut_CheckInSheet(s, RoundTo(a.SheetCutEnd[o].X, 6), RoundTo(a.SheetCutEnd[o].Y, 6), job_.Flags);
        const double from = sweep < 0 ? start + sweep : start;
        MachineOut_CheckExtent(s.SheetLength, s.SheetWidth,
                               MachineOut_ArcExtent(m.X, m.Y, a.Radius, from, from + std::fabs(sweep)),
                               job_.Flags);
      } else if ((i = BrimlightShape_SplineByCutOrder(s, k)) >= 0) {
        BrimlightShape_PlaceSpline(s, i, job_.Machine);
        const TSpline_Record& sp = s.Splines[static_cast<std::size_t>(i)];
        ++curve_;
        Record(++element, "9900", {Int(0, 10), Int(0, 10), Int(curve_, 10)}, owner, continues(sp.Break[o]));
        // The table runs the curve from its first point to its last: the
        // points in cutting direction, so that it ends where the next element
        // of the contour starts.
        Points(sp.CutFitPoints[o].Points);
      } else if ((i = BrimlightShape_EllipseByCutOrder(s, k)) >= 0) {
        BrimlightShape_EllipseMachineCoords(s, i, job_.Machine);
        const TEllipse_Record& e = s.Ellipses[static_cast<std::size_t>(i)];
        const TXY& m = e.SheetCutCentre[o];
        const std::string rotation = Num(e.CutRotationDeg[o]);
        if (e.FullTurn)
          Record(++element, "7700", {Num(m.X), Num(m.Y), Num(e.MajorAxis), Num(e.MinorAxis), Blank(),
                                     Blank(), rotation},
                 owner, continues(e.Break[o]));
        else
          Record(++element, "7701", {Num(m.X), Num(m.Y), Num(e.MajorAxis), Num(e.MinorAxis),
                                     Num(e.CutStartDeg[o]), Num(e.CutSweepDeg[o]), rotation},
                 owner, continues(e.Break[o]));
      }
    }
  }

  // The fit points four to a record, closed by the end mark.
  void Points(const std::vector<TPoint_Record>& fit) {
    if (fit.empty()) return;
    std::vector<std::string> values;
    for (const TPoint_Record& p : fit) {
      values.push_back(Num(p.X));
      values.push_back(Num(p.Y));
    }
    values.push_back(Num(kEndMark));
    values.push_back(Num(kEndMark));
    for (std::size_t k = 0; k < values.size(); k += 8) {
      std::string r = Int(curve_, 5) + Blanks(6) + "9990";
      for (std::size_t v = k; v < k + 8; ++v) r += v < values.size() ? values[v] : Blank();
      points_ += r + Blanks(30);
    }
  }

  const TBigpeice& sheet_;
  TMachineJob& job_;
  std::string text_, points_;
  int sequence_ = 0;
  int curve_ = -1;
  bool fits_ = true;
};

}  // namespace

bool Bigpeice_EagleProgram(const TBigpeice& sheet, TMachineJob& job, std::string& text) {
  return TEagleProgram(sheet, job).Build(text);
}

std::string EagleFileName(const std::string& stem, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", n);
  return SafeFileComponent(stem) + "-" + number + ".Cp!";
}

}  // namespace vetrix
