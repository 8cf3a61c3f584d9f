/*
 * Formats the Champion .Sia programs: number writers, line builders with an acceleration word a, a
 * direction C and a feed F, and the TChampionWords set the shared path writer calls. The header
 * records the file name, the sheet, the thickness and the limit lines, first opened from -20 in X
 * and -5 in Y around the DIS line and then from 0. Each travel lifts with M11 P0 and lowers with
 * M10 at the line or shape pressure; each cut's a and F come from the ramps by its length. The
 * footer restores the wider limits and ends with M30.
 */
#include "machine/Champion.h"

#include <charconv>
#include <cmath>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"

namespace vetrix {

std::string SiaFixed3(double v) {
  char buf[64];
  // Text is taken only when to_chars succeeds; a value too long for the 64-character buffer gives
  // an empty string.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  // A small negative value such as -0.0004 prints as "-0.000" and is written as "0.000".
  if (s == "-0.000") s = "0.000";
  return s;
}

std::string SiaWhole(double v) {
  std::int64_t n = 0;
  // A value that cannot be rounded to a 64-bit integer is written as 0.
  if (!TryRoundToInt64(v, n)) n = 0;
  return std::to_string(n);
}

namespace {
// A direction is rounded to hundredths, then written with three decimals: 12.3456 becomes
// "12.350".
std::string C3(double c) { return SiaFixed3(RoundTo(c, 2)); }
}  // namespace


// SiaLine("G1", 100, 50, 90, 200, 3000) gives "G1 a200 X100.000 Y50.000 C90.000 F3000", with no
// trailing blank.
std::string SiaLine(const std::string& word, double x, double y, double c, double a, double f) {
  return word + " a" + SiaWhole(a) + " X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " C" + C3(c) +
         " F" + SiaWhole(f);
}

std::string SiaArc(const std::string& word, double i, double j, double x, double y,
                   double reference, double c, double a, double f) {
  // The end direction is brought next to the start direction, on the side the
  // arc turns to; bounded, so that a wild value cannot stall the export.
  for (int k = 0; k < 100000; ++k) {
    if (word == "G2" ? !(c > reference) : !(c < reference)) break;
    // E.g. G3 with reference 350 and c 10 steps to 190, then to 370, which is no longer below 350.
    c += word == "G2" ? -180 : 180;
  }
  return word + " a" + SiaWhole(a) + " X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " I" +
         SiaFixed3(i) + " J" + SiaFixed3(j) + " C" + C3(c) + " F" + SiaWhole(f);
}

// A full circle has no end point word, only its centre.
std::string SiaArcCentre(const std::string& word, double i, double j, double c, double a, double f) {
  return word + " a" + SiaWhole(a) + " I" + SiaFixed3(i) + " J" + SiaFixed3(j) + " C" + C3(c) +
         " F" + SiaWhole(f);
}

// Stem "Job" and n 3 give "Job_3.Sia".
std::string ChampionFileName(const std::string& stem, int n) {
  return stem + "_" + std::to_string(n) + ".Sia";
}

namespace {

class TChampionWords : public TPathWords {
 public:
  explicit TChampionWords(const TMachineSettings& m) : m_(m) {}
  // Header prints FileName in the NC file and DIS lines, so it must be set before Header runs;
  // otherwise both lines are left empty.
  void SetFileName(const std::string& name) override { FileName = name; }
  std::string FileName;

  void Header(TextSink& out, const TBigpeice& s) override {
    const std::string L = SiaFixed3(s.SheetLength), W = SiaFixed3(s.SheetWidth);
    const std::string ML = SiaFixed3(m_.MaxCutLength), MW = SiaFixed3(m_.MaxCutWidth);
    out.line(";Champion");
    out.line(";By Brimlight");
    out.line(";NC file:" + FileName);
    // Sheet 2 of 3210 by 2250, four identical sheets numbered 5 to 8, gives
    // ";2)3210.000x2250.000-4[5-8]".
    std::string sheet = ";" + std::to_string(s.SheetNo) + ")" + L + "x" + W + "-" +
                        std::to_string(s.IdenticalSheets) + "[" + std::to_string(s.FirstNo);
    if (s.LastNo > s.FirstNo) sheet += "-" + std::to_string(s.LastNo);
    out.line(sheet + "]");
    out.line(";" + SiaWhole(s.Thickness) + "mm Glass");
    out.line("F" + SiaWhole(m_.LineSpeed));
    out.line("(SOL,X,-20," + ML + ")");
    out.line("(SOL,Y,-5," + MW + ")");
    // Fixed set-up words, one per line; the VEF line starts with ';' like the header's other
    // comment lines.
    for (const char* w : {"(UAO,1)", "(TCP,1)", ";VEF=0.8", "DLA=1", "VFF=1", "ARM=2"}) out.line(w);
    out.line("(UGS,1,X,-20," + L + ",Y,-5," + W + ")");
    out.line("(DIS,\"" + FileName + "\")");
    out.line("(UGS,1,X,0," + L + ",Y,0," + W + ")");
    out.line("(SOL,X,0," + ML + ")");
    out.line("(SOL,Y,0," + MW + ")");
    out.line("(CGS)");
  }
  void Footer(TextSink& out) override {
    out.line("(SOL,X,-20," + SiaFixed3(m_.MaxCutLength) + ")");
    out.line("(SOL,Y,-5," + SiaFixed3(m_.MaxCutWidth) + ")");
    for (const char* w : {"G0 M11 P0", "G0 a0 XE1 YE2 C0", "VFF=0", "(TCP)", "M30"}) out.line(w);
  }
  // The first straight cut always starts with a lift.
  double FirstContinuityX() const override { return -(m_.MaxCutLength + m_.MaxCutWidth); }
  double FirstContinuityY() const override { return -(m_.MaxCutLength + m_.MaxCutWidth); }
  double FirstContinuityAngle() const override { return -999; }

  void StraightTravel(TextSink& out, const TPathMove& mv) override {
    const double d = Distance(mv);
    out.line("G0 M11 P0");
    out.line(SiaLine("G0", mv.X, mv.Y, mv.Angle, MachineOut_RampAcceleration(m_.LineAcceleration, d),
                     MachineOut_RampSpeed(m_.LineSpeed, d)));
    // Line pressure is written as a whole number, shape pressure with three decimals.
    out.line("M10 P" + SiaWhole(m_.LinePressure));
  }
  void StraightCut(TextSink& out, const TPathMove& mv) override {
    const double d = Distance(mv);
    out.line(SiaLine("G1", mv.X, mv.Y, mv.Angle, MachineOut_RampAcceleration(m_.LineAcceleration, d),
                     MachineOut_RampSpeed(m_.LineSpeed, d)));
  }
  void StraightCutsEnd(TextSink& out) override { out.line(";Frame Line End"); }
  void ShapeBegin(TextSink& out, int id) override { out.line(";Shape-" + std::to_string(id) + " Begin"); }
  void ShapeEnd(TextSink& out, int id) override { out.line(";Shape-" + std::to_string(id) + " End"); }
  void ShapeTravel(TextSink& out, const TPathMove& mv) override {
    const double d = Distance(mv);
    double a = MachineOut_RampAcceleration(m_.LineAcceleration, d);
    double f = MachineOut_RampSpeed(m_.LineSpeed, d);
    // A travel of at most 0.05 that still changes the knife direction runs at half the line
    // acceleration and speed instead of the ramp values; e.g. a LineSpeed of 3000 gives F1500.
    if (d <= 0.05 && mv.LastAngle != mv.Angle) {
      a = m_.LineAcceleration / 2;
      f = m_.LineSpeed / 2;
    }
    out.line("G0 M11 P0");
    out.line(SiaLine("G0", mv.X, mv.Y, mv.Angle, a, f));
    out.line("M10 P" + SiaFixed3(m_.ShapePressure));
  }
  void ShapeCut(TextSink& out, const TPathMove& mv) override {
    const double d = Distance(mv);
    out.line(SiaLine("G1", mv.X, mv.Y, mv.Angle,
                     MachineOut_RampShapeAcceleration(m_.ShapeAcceleration, d),
                     MachineOut_RampShapeSpeed(m_.ShapeSpeed, d)));
  }
  void Arc(TextSink& out, const TPathArc& arc) override {
    const double length = MachineOut_ScaledAngle(arc.Radius, std::fabs(arc.Sweep));
    out.line(SiaArc(arc.Sweep >= 0 ? "G3" : "G2", arc.CentreX, arc.CentreY, arc.X, arc.Y,
                    arc.StartAngle, arc.EndAngle,
                    MachineOut_RampShapeAcceleration(m_.ShapeAcceleration, length),
                    MachineOut_RampShapeSpeed(m_.ShapeSpeed, length)));
  }
  void Circle(TextSink& out, const TPathArc& arc) override {
    const double length = MachineOut_ScaledAngle(arc.Radius, 360);
    // C is the circle's end direction, and the circle is always written as G3.
    out.line(SiaArcCentre("G3", arc.CentreX, arc.CentreY, arc.EndAngle,
                          MachineOut_RampShapeAcceleration(m_.ShapeAcceleration, length),
                          MachineOut_RampShapeSpeed(m_.ShapeSpeed, length)));
  }
  void CurveBegin(TextSink& out, bool ellipse) override {
    out.line(ellipse ? ";Ellipse_Begin" : ";Spline_Begin");
  }
  void CurveEnd(TextSink& out, bool ellipse) override {
    out.line(ellipse ? ";Ellipse_End" : ";Spline_End");
  }
  void PieceTravel(TextSink& out, const TPathMove& mv) override {
    const double d = Distance(mv);
    out.line("G0 M11 P0");
    out.line(SiaLine("G0", mv.X, mv.Y, mv.Angle, MachineOut_RampAcceleration(m_.LineAcceleration, d),
                     MachineOut_RampSpeed(m_.LineSpeed, d)));
    out.line("M10 P" + SiaFixed3(m_.ShapePressure));
  }
  // Curve pieces run at a third of the shape ramp.
  void PieceCut(TextSink& out, const TPathMove& mv) override {
    const double d = Distance(mv);
    // Both a and F are a third of the shape ramp, rounded, e.g. a ramp feed of 3000 gives F1000.
    out.line(SiaLine("G1", mv.X, mv.Y, mv.Angle,
                     RoundHalfEven(MachineOut_RampShapeAcceleration(m_.ShapeAcceleration, d) / 3),
                     RoundHalfEven(MachineOut_RampShapeSpeed(m_.ShapeSpeed, d) / 3)));
  }
  bool TravelOnEveryLift() const override { return true; }
  bool EllipseHandsOnItsBreak() const override { return true; }

 private:
  static double Distance(const TPathMove& mv) { return PointDistance(mv.FromX, mv.FromY, mv.X, mv.Y); }
  // A copy of the machine settings, read by every line this object writes.
  TMachineSettings m_;
};

}  // namespace

std::unique_ptr<TPathWords> MakeChampionWords(const TMachineSettings& machine) {
  return std::make_unique<TChampionWords>(machine);
}

}  // namespace vetrix
