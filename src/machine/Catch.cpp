/*
 * Writes the two CATCH program forms. TCatchWords gives the shared path writer its lines: a UCG
 * size line and a home move, the table switched on with M10 and M3 after the first travel, S0 and
 * S4 each followed by the delay line around travels, and a lift, a home move and M30 at the end.
 * Bigpeice_WriteCatchVariantSheet walks the axis-split straight segments itself and joins segments
 * that continue in the same direction into one cut. The free builders format coordinates,
 * directions and feeds for both forms.
 */
#include "machine/Catch.h"

#include <cmath>

#include "machine/Champion.h"
#include "machine/PathFormats.h"
#include "platform/NumberText.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {

// Hundredths written with three decimals.
std::string Hundredths(double v) { return SiaFixed3(RoundTo(v, 2)); }

// Bounded, so that a wild value cannot stall the export.
constexpr int kMaxHalfTurns = 100000;

// With maximum cut sizes 6000 and 3300 this gives "(UCG,2,X0X6000,Y0Y3300)".
std::string StartLine(const TMachineSettings& m) {
  return "(UCG,2,X0X" + SiaWhole(m.MaxCutLength) + ",Y0Y" + SiaWhole(m.MaxCutWidth) + ")";
}

// The delay line follows every knife and table command in both forms.
std::string DelayLine(const TMachineSettings& m) {
  return "(DLY," + std::to_string(m.MachineDelay) + ")";
}

// The ramp feeds are looked up by this straight distance from the move's start to its end.
double Length(const TPathMove& m) { return PointDistance(m.FromX, m.FromY, m.X, m.Y); }

// A continuing cut starts strictly within 1e-4 of the end of the cut before.
bool Continues(double dx, double dy) { return std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4; }

class TCatchWords : public TPathWords {
 public:
  explicit TCatchWords(const TMachineSettings& m) : m_(m), delay_(DelayLine(m)) {}

  void Header(TextSink& out, const TBigpeice&) override {
    // Resetting here makes each sheet's program switch the table on again after its own first
    // move.
    started_ = false;
    out.line(StartLine(m_));
    out.line("G0 X0 Y0 C0");
  }
  void Footer(TextSink& out) override {
    KnifeUp(out);
    out.line("G0 X0 Y0 C0");
    out.line("M30");
  }
  // The first straight cut always starts with a move.
  double FirstContinuityX() const override { return -(m_.MaxCutLength + m_.MaxCutWidth); }
  double FirstContinuityY() const override { return -(m_.MaxCutLength + m_.MaxCutWidth); }
  double FirstContinuityAngle() const override { return -999; }
  bool ContinuesAt(double dx, double dy) const override { return Continues(dx, dy); }

  void StraightTravel(TextSink& out, const TPathMove& m) override {
    // The path's first move skips the lift, so the program's opening travel comes without S0 and
    // its delay line.
    if (!m.First) KnifeUp(out);
    out.line(CatchMove(m.X, m.Y, m.Angle));
    // The table is switched on after the first move of the program.
    if (!started_) {
      out.line("M10");
      out.line("M3");
      started_ = true;
    }
  }
  void StraightCut(TextSink& out, const TPathMove& m) override {
    KnifeDown(out);
    out.line(CatchCut(m.X, m.Y, MachineOut_RampSpeed(m_.LineSpeed, Length(m))));
  }
  void ShapeTravel(TextSink& out, const TPathMove& m) override {
    KnifeUp(out);
    out.line(CatchMove(m.X, m.Y, m.Angle));
    KnifeDown(out);
  }
  void ShapeCut(TextSink& out, const TPathMove& m) override {
    out.line(CatchCut(m.X, m.Y, MachineOut_RampShapeSpeed(m_.ShapeSpeed, Length(m))));
  }
  void Arc(TextSink& out, const TPathArc& a) override {
    // The arc's measure for the ramp comes from its radius and absolute sweep; a negative sweep
    // turns clockwise (G2), any other counter-clockwise (G3).
    const double length = MachineOut_ScaledAngle(a.Radius, std::fabs(a.Sweep));
    out.line(CatchArc(a.Sweep < 0 ? "G2" : "G3", a.CentreX, a.CentreY, a.X, a.Y, a.StartAngle,
                      a.EndAngle, MachineOut_RampShapeSpeed(m_.ShapeSpeed, length)));
  }
  void Circle(TextSink& out, const TPathArc& a) override {
    // A full circle is measured over 360 degrees and is always written counter-clockwise.
    const double length = MachineOut_ScaledAngle(a.Radius, 360);
    out.line(CatchArc("G3", a.CentreX, a.CentreY, a.X, a.Y, a.StartAngle, a.EndAngle,
                      MachineOut_RampShapeSpeed(m_.ShapeSpeed, length)));
  }
  // Curve pieces run at a third of the shape ramp.
  void PieceCut(TextSink& out, const TPathMove& m) override {
    out.line(CatchCutAngle(m.X, m.Y, m.Angle,
                           RoundHalfEven(MachineOut_RampShapeSpeed(m_.ShapeSpeed, Length(m)) / 3)));
  }
  bool FourArcEllipses() const override { return true; }
  // All four arcs run at the feed of the move to the ellipse.
  double FourArcEllipse(TextSink& out, const TPathFourArcs& f) override {
    // The travel to the ellipse sets the knife perpendicular to the first arc's radius at the
    // start point.
    const double feed = RoundHalfEven(
        MachineOut_RampShapeSpeed(m_.ShapeSpeed, PointDistance(f.FromX, f.FromY, f.StartX, f.StartY)));
    KnifeUp(out);
    out.line(CatchMove(f.StartX, f.StartY,
                       PerpendicularAngleDeg(f.Arcs[0].CentreX, f.Arcs[0].CentreY, f.StartX, f.StartY)));
    KnifeDown(out);
    double previous = 0;
    // Each arc's start direction is raised by half turns to no less than the previous end, and its
    // end to no less than that start. E.g. previous 170, start -10 becomes 170, end 80 becomes
    // 260, so the C words never fall round the ellipse.
    for (const TPathFourArcs::Piece& a : f.Arcs) {
      const double reference =
          AngleNotBelow(PerpendicularAngleDeg(a.CentreX, a.CentreY, a.StartX, a.StartY), previous);
      const double c =
          AngleNotBelow(PerpendicularAngleDeg(a.CentreX, a.CentreY, a.X, a.Y), reference);
      out.line(CatchArc("G3", a.CentreX, a.CentreY, a.X, a.Y, reference, c, feed));
      previous = c;
    }
    // The last end direction goes back to the path writer.
    return previous;
  }
  bool EllipseHandsOnItsBreak() const override { return true; }
  bool TravelOnEveryLift() const override { return true; }

 private:
  void KnifeUp(TextSink& out) {
    out.line("S0");
    out.line(delay_);
  }
  void KnifeDown(TextSink& out) {
    out.line("S4");
    out.line(delay_);
  }
  // A copy of the settings; the delay text is built once in the constructor.
  TMachineSettings m_;
  std::string delay_;
  bool started_ = false;
};

}  // namespace

std::string CatchMove(double x, double y, double c) {
  return "G0 X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " C" + Hundredths(c) + " ";
}

std::string CatchCut(double x, double y, double f) {
  return "G01 X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " F" + Hundredths(f) + " ";
}

std::string CatchCutAngle(double x, double y, double c, double f) {
  return "G01 X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " C" + Hundredths(c) + " F" +
         Hundredths(f) + " ";
}

// C is stepped by half turns until it sits on the arc's side of the reference. E.g. G3 with
// reference 90 and c 0 gives 180; G2 with reference 90 and c 300 gives 120, then -60. A NaN breaks
// at once.
std::string CatchArc(const std::string& word, double i, double j, double x, double y,
                     double reference, double c, double f) {
  const bool clockwise = word == "G2";
  for (int k = 0; k < kMaxHalfTurns; ++k) {
    if (clockwise ? !(c > reference) : !(c < reference)) break;
    c += clockwise ? -180 : 180;
  }
  return word + " X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " I" + SiaFixed3(i) + " J" +
         SiaFixed3(j) + " C" + Hundredths(c) + " F" + SiaWhole(f);
}

std::string CatchVariantMove(double x, double y) {
  return "G0 X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " ";
}

double AngleNotBelow(double angle, double reference) {
  // An angle equal to the reference but for rounding noise stays: where two
  // arcs of an ellipse meet, the end direction of the one and the start
  // direction of the next are the same direction, and the knife must not be
  // turned half round between them.
  constexpr double kSame = 1e-9;
  // E.g. -90 against 45 rises to 90; 44.9999999999 against 45 stays, being within kSame.
  for (int k = 0; k < kMaxHalfTurns && angle < reference - kSame; ++k) angle += 180;
  return angle;
}

std::string CatchFileName(const std::string& stem, int n) {
  return SafeFileComponent(stem) + std::to_string(n);
}

std::unique_ptr<TPathWords> MakeCatchWords(const TMachineSettings& machine) {
  return std::make_unique<TCatchWords>(machine);
}

void Bigpeice_WriteCatchVariantSheet(const TBigpeice& sheet, TMachineJob& job, TextSink& out) {
  const TMachineSettings& m = job.Machine;
  const TCutPath path = Bigpeice_PrepareCutPath(sheet, CutPathSettingsOf(job));
  const TCutSegments segments = Bigpeice_SplitSegmentsByAxis(path.Segments, m.TwoWayCutting);
  const std::string delay = DelayLine(m);
  auto check = [&](double x, double y) {
    MachineOut_CheckPoint(sheet.SheetLength, sheet.SheetWidth, x, y, job.Flags);
  };
  out.line(StartLine(m));
  out.line("G0 X0 Y0");
  out.line("M3");
  out.line(delay);
  // The start point and direction take the first form's FirstContinuity values, so the first
  // segment starts with a move.
  double cx = -(m.MaxCutLength + m.MaxCutWidth), cy = cx, direction = -999;
  double y = 0;
  bool cut = false, yLine = false;
  for (const TCutSegment& s : segments) {
    const double c = LineAngleDeg(s.X1, s.Y1, s.X2, s.Y2);
    // A segment joins the running cut only when it starts within 1e-4 of the last end and
    // SameDirection accepts the turn under MaxCornerAngle; otherwise M11 lifts the knife (only
    // after a cut has been made) and the head moves to the segment's start.
    if (!(Continues(s.X1 - cx, s.Y1 - cy) && SameDirection(direction, c, m.MaxCornerAngle))) {
      check(s.X1, s.Y1);
      if (cut) {
        out.line("M11");
        out.line(delay);
      }
      out.line(CatchVariantMove(s.X1, s.Y1));
      y = s.Y1;
    }
    // Both ends are checked against the sheet, so any point off it raises the guard flag.
    check(s.X1, s.Y1);
    check(s.X2, s.Y2);
    // The table is told once, before the first cut along Y.
    if (!yLine && std::fabs(s.Y2 - y) > 1e-4) {
      out.line("M5");
      out.line(delay);
      yLine = true;
    }
    // M10 is written before every segment, continuing ones included.
    out.line("M10");
    out.line(delay);
    out.line(CatchCut(s.X2, s.Y2,
                      MachineOut_RampSpeed(m.LineSpeed, PointDistance(s.X1, s.Y1, s.X2, s.Y2))));
    cut = true;
    cx = s.X2;
    cy = y = s.Y2;
    direction = c;
  }
  // The closing lift, home move and M30 are written even when there were no segments.
  out.line("M11");
  out.line(delay);
  out.line("G0 X0 Y0");
  out.line("M30");
}

}  // namespace vetrix
