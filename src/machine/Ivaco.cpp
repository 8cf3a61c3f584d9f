/*
 * Writes the IVACO .gla program through the TPathWords hooks. Header opens each sheet's line and
 * resets the last written point to the origin. Each move, arc, circle or elliptic arc then writes
 * one record whose end point is relative to that point, and Footer closes the line. Positions are
 * tracked in whole thousandths so the relative steps add up exactly. Fits reports the flag handed
 * to every field's formatting since the last Header.
 */
#include "machine/Ivaco.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "machine/PathFormats.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"

namespace vetrix {

namespace {

// Positions are kept in thousandths of a millimetre, as written: every record
// is the written target minus the last written point, so that the records add
// up to the layout's positions whatever was rounded or left out on the way.
std::int64_t Thousandths(double v) {
  std::int64_t n = 0;
  // A value too large to round, or not finite, becomes INT64_MAX; 2.25 gives 2250.
  return TryRoundToInt64(v * 1000, n) ? n : INT64_MAX;
}

class TIvacoWords : public TPathWords {
 public:
  void Header(TextSink& out, const TBigpeice& s) override {
    x_ = y_ = 0;
    fits_ = true;
    // The header totals 256 characters: 9 for the tag, 8 blanks, 15 more, two 16-character size
    // fields and twelve blank 16-character fields.
    std::string h = "GLA V3.3 ";
    for (int k = 0; k < 4; ++k) h += "  ";
    h += Blanks(14) + " " + Field(s.SheetLength) + " " + Field(s.SheetWidth) + " ";
    for (int k = 0; k < 12; ++k) h += Blanks(15) + " ";
    out.write(h);
  }
  void Footer(TextSink& out) override {
    out.write(" 24 " + Blanks(4) + Blanks(16) + Blanks(16) + Blanks(72));
    out.write("\n");
  }
  bool ContinuesAt(double dx, double dy) const override { return std::hypot(dx, dy) <= 0.05; }
  double PieceGap() const override { return 0.05; }
  void StraightTravel(TextSink& out, const TPathMove& m) override { Straight(out, " 00 ", m); }
  void StraightCut(TextSink& out, const TPathMove& m) override { Straight(out, " 01 ", m); }
  void ShapeTravel(TextSink& out, const TPathMove& m) override { Straight(out, " 00 ", m); }
  void ShapeCut(TextSink& out, const TPathMove& m) override { Straight(out, " 01 ", m); }
  void Arc(TextSink& out, const TPathArc& a) override {
    ArcRecord(out, a.Sweep < 0 ? " 02 " : " 03 ", a.X, a.Y, a.CentreX, a.CentreY, 2 * a.Radius,
              2 * a.Radius);
  }
  void Circle(TextSink& out, const TPathArc& a) override {
    ArcRecord(out, " 03 ", a.X, a.Y, a.CentreX, a.CentreY, 2 * a.Radius, 2 * a.Radius);
  }
  bool EllipticArcs() const override { return true; }
  void EllipticArc(TextSink& out, const TPathEllipse& e) override {
    // The axes come in whole and are halved in the record. At 90 or 270 degrees of rotation the
    // major axis lies along Y, so the two are swapped; 0 or 180 keeps them.
    double along = e.MajorAxis, across = e.MinorAxis;
    // Field 5 always lies along X.
    if (std::fabs(e.RotationDeg) > 1e-4 && IsOddRightAngle(e.RotationDeg)) std::swap(along, across);
    ArcRecord(out, e.Sweep < 0 ? " 02 " : " 03 ", e.X, e.Y, e.CentreX, e.CentreY, along, across);
  }
  bool TravelOnEveryLift() const override { return true; }
  bool Fits() const override { return fits_; }

 private:
  std::string Field(double v) { return FixedFloatText(15, 3, RoundTo(v, 3), fits_); }
  std::string Rel(std::int64_t thousandths) {
    return FixedFloatText(15, 3, static_cast<double>(thousandths) / 1000, fits_);
  }
  void Straight(TextSink& out, const char* code, const TPathMove& m) {
    const std::int64_t x = Thousandths(m.X), y = Thousandths(m.Y);
    // Code, 4 blanks, two 16-character steps and 72 blanks make 112 characters. From 1.5 mm to
    // 2.25 mm the X step is 2250 - 1500 = 750 thousandths, written 0.750.
    out.write(std::string(code) + Blanks(4) + Rel(x - x_) + " " + Rel(y - y_) + " " + Blanks(72));
    x_ = x;
    y_ = y;
  }
  void ArcRecord(TextSink& out, const char* code, double ex, double ey, double cx, double cy,
                 double axisX, double axisY) {
    const std::int64_t x = Thousandths(ex), y = Thousandths(ey);
    // The centre is given relative to the arc's start, the last written point, not to its end.
    const std::int64_t i = Thousandths(cx) - x_, j = Thousandths(cy) - y_;
    // The axis fields hold half the axes passed in, so an arc of radius 5 writes 5.000 in both;
    // the record again totals 112 characters.
    out.write(std::string(code) + Blanks(4) + Rel(x - x_) + " " + Rel(y - y_) + " " + Rel(i) +
              " " + Rel(j) + " " + Field(axisX / 2) + " " + Field(axisY / 2) + " " + Blanks(8));
    x_ = x;
    y_ = y;
  }
  std::int64_t x_ = 0, y_ = 0;  // last written point, thousandths
  bool fits_ = true;
};

}  // namespace

std::unique_ptr<TPathWords> MakeIvacoWords() { return std::make_unique<TIvacoWords>(); }

std::string IvacoFileName(const std::string& stem, int n) {
  char number[16];
  // %03d pads to three digits: 7 gives 007, while 1234 keeps all four.
  std::snprintf(number, sizeof number, "%03d", n);
  return SafeFileComponent(stem) + "-" + number + ".gla";
}

bool IsOddRightAngle(double angle) {
  const double q = angle / 90;
  const double n = std::round(q);
  // For 270, q is 3 and odd, so true; 180 gives 2 and false; -90 counts by its magnitude and is
  // true.
  return std::fabs(q - n) <= 1e-4 && std::fmod(std::fabs(n), 2) == 1;
}

}  // namespace vetrix
