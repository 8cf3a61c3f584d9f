/*
 * Writes a G-code program through the TPathWords hooks. Header sets the sheet size with G50 and
 * moves to the origin. Straight and shape moves become G00 or G01 lines with M03 and M10 words
 * around them. Arcs and circles become G02 or G03 lines whose centre is relative to the arc's
 * start. Footer returns to the origin and ends with M30. The settings are copied in at
 * construction and read only for the first continuity point.
 */
#include "machine/MorningSun.h"

#include <cmath>

#include "machine/Champion.h"
#include "machine/PathFormats.h"

namespace vetrix {

namespace {

class TMorningSunWords : public TPathWords {
 public:
  explicit TMorningSunWords(const TMachineSettings& m) : m_(m) {}
  void Header(TextSink& out, const TBigpeice& s) override {
    out.line("G50 X" + SiaWhole(s.SheetLength) + " Y" + SiaWhole(s.SheetWidth));
    out.line("G00 X0 Y0 Z0");
  }
  void Footer(TextSink& out) override {
    for (const char* w : {"M03", "G00 X0 Y0 Z0", "M30"}) out.line(w);
  }
  // The first straight cut always starts with a move.
  double FirstContinuityX() const override { return -(m_.MaxCutLength + m_.MaxCutWidth); }
  double FirstContinuityY() const override { return -(m_.MaxCutLength + m_.MaxCutWidth); }
  double FirstContinuityAngle() const override { return -999; }
  void StraightTravel(TextSink& out, const TPathMove& m) override {
    // M03 goes before every straight travel except the first.
    if (!m.First) out.line("M03");
    Move(out, m.X, m.Y);
  }
  void StraightCut(TextSink& out, const TPathMove& m) override {
    out.line("M10");
    Cut(out, m.X, m.Y);
  }
  void ShapeTravel(TextSink& out, const TPathMove& m) override {
    out.line("M03");
    // A travel already at its target writes no G00, but M03 and M10 are still written.
    if (std::fabs(m.X - m.FromX) > 1e-4 || std::fabs(m.Y - m.FromY) > 1e-4) Move(out, m.X, m.Y);
    out.line("M10");
  }
  void ShapeCut(TextSink& out, const TPathMove& m) override { Cut(out, m.X, m.Y); }
  void Arc(TextSink& out, const TPathArc& a) override {
    ArcLine(out, a.Sweep < 0, a.X, a.Y, a.CentreX - a.StartX, a.CentreY - a.StartY);
  }
  void Circle(TextSink& out, const TPathArc& a) override {
    ArcLine(out, false, a.X, a.Y, a.CentreX - a.StartX, a.CentreY - a.StartY);
  }
  bool TravelOnEveryLift() const override { return true; }
  bool EllipseHandsOnItsBreak() const override { return true; }

 private:
  static void Move(TextSink& out, double x, double y) {
    out.line("G00 X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " ");
  }
  static void Cut(TextSink& out, double x, double y) {
    out.line("G01 X" + SiaFixed3(x) + " Y" + SiaFixed3(y) + " ");
  }
  static void ArcLine(TextSink& out, bool clockwise, double x, double y, double i, double j) {
    out.line(std::string(clockwise ? "G02" : "G03") + " X" + SiaFixed3(x) + " Y" + SiaFixed3(y) +
             " I" + SiaFixed3(i) + " J" + SiaFixed3(j) + " ");
  }
  TMachineSettings m_;
};

}  // namespace

std::unique_ptr<TPathWords> MakeMorningSunWords(const TMachineSettings& machine) {
  return std::make_unique<TMorningSunWords>(machine);
}

std::string MorningSunFileName(const std::string& stem, int n) {
  // The counter has no padding: 7 gives <stem>7.NC.
  return SafeFileComponent(stem) + std::to_string(n) + ".NC";
}

}  // namespace vetrix
