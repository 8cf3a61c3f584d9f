/*
 * Turns the knife path of one sheet into the N-numbered NC dialect. TNcNumberedWords answers the
 * walk's calls and gives every block it writes a running number from counter_; a cut that presses
 * the knife ends in " M50". Three flags carry state from call to call: feedPending_ asks the next
 * shape travel for the feed block, afterLift_ marks that the next cut follows a travel, and
 * firstPiece_ marks the first piece of a flattened curve. SetFileName must come before Header,
 * because the header's "%" line names the sheet by name_. Header resets the counter and the flags,
 * so one object can write several sheets.
 */
#include "machine/NcNumbered.h"

#include <cstdio>

#include "machine/PathFormats.h"

namespace vetrix {

namespace {

class TNcNumberedWords : public TPathWords {
 public:
  explicit TNcNumberedWords(const TMachineSettings& m) : m_(m) {}
  void SetFileName(const std::string& name) override {
    const auto dash = name.rfind('-');
    const auto dot = name.rfind('.');
    // Keeps what lies between the last "-" and the last ".": "Order-007.NC" has its dash at 5 and
    // its dot at 9, so substr(6, 3) gives "007". With no dash the whole name stays, extension
    // included; with no dot, or a dot before the dash, everything after the dash stays.
    name_ = dash == std::string::npos ? name : name.substr(dash + 1, dot == std::string::npos || dot < dash ? std::string::npos : dot - dash - 1);
  }
  void Header(TextSink& out, const TBigpeice& s) override {
    // Block pre-increments, so the first block is N100. The extra increments below skip N101 and
    // N103: G17 is N100, G90 is N102, $RAD is N104 and FR920 is N108.
    counter_ = 99;
    feedPending_ = false;
    afterLift_ = firstPiece_ = false;
    out.line("%" + name_ + " (X" + GcodeNumber(s.SheetLength) + " Y" + GcodeNumber(s.SheetWidth) +
             " Q" + std::to_string(s.IdenticalSheets) + ")");
    Block(out, "G17");
    ++counter_;
    Block(out, "G90");
    ++counter_;
    Block(out, "$RAD=R921");
    Block(out, "G141 Z=R922");
    Block(out, "G137");
    Block(out, m_.ToolLeftCompensation ? "G41" : "G42");
    Block(out, "FR920");
  }
  void Footer(TextSink& out) override {
    // These footer blocks are numbered; the closing M30 is written without a number.
    for (const char* w : {"M51", "G40", "G140", "G90 G00 X0 Y0 Z0", "M52", "M53"}) Block(out, w);
    out.line("M30");
  }
  void StraightTravel(TextSink& out, const TPathMove& m) override {
    // Every straight travel except the sheet's first writes M51 before it.
    if (!m.First) Block(out, "M51");
    Move(out, m.X, m.Y);
  }
  // Every straight cut presses the knife, so each one carries M50.
  void StraightCut(TextSink& out, const TPathMove& m) override { Cut(out, m.X, m.Y, true); }
  // After the straight cuts, and before a circle (64), the next shape travel writes FR923 once and
  // clears the request.
  void StraightCutsEnd(TextSink&) override { feedPending_ = true; }
  void ElementBegin(TextSink&, bool circle) override {
    if (circle) feedPending_ = true;
  }
  void ShapeTravel(TextSink& out, const TPathMove& m) override {
    Block(out, "M51");
    Move(out, m.X, m.Y);
    if (feedPending_) {
      // The number before FR923 is skipped as well, the way Header skips numbers.
      ++counter_;
      Block(out, "FR923");
      feedPending_ = false;
    }
    // The next cut, arc or circle, or the first piece of a curve, reads this through Pressed() or
    // PieceCut and carries M50.
    afterLift_ = true;
  }
  void ShapeCut(TextSink& out, const TPathMove& m) override { Cut(out, m.X, m.Y, Pressed()); }
  void Arc(TextSink& out, const TPathArc& a) override {
    ArcBlock(out, a.Sweep < 0, a.X, a.Y, a.CentreX - a.StartX, a.CentreY - a.StartY);
  }
  void Circle(TextSink& out, const TPathArc& a) override {
    // A circle always goes in as not clockwise, so ArcBlock writes G03 when ArcNormalDirection is
    // set and G02 when it is not.
    ArcBlock(out, false, a.X, a.Y, a.CentreX - a.StartX, a.CentreY - a.StartY);
  }
  void CurveBegin(TextSink&, bool) override { firstPiece_ = true; }
  // The knife presses on the first piece of a curve.
  void PieceCut(TextSink& out, const TPathMove& m) override {
    // Both flags are cleared, so only the first piece of a curve, or the first piece after a
    // travel, carries M50.
    const bool press = firstPiece_ || afterLift_;
    firstPiece_ = afterLift_ = false;
    Cut(out, m.X, m.Y, press);
  }
  bool TravelOnEveryLift() const override { return true; }

 private:
  // Reads afterLift_ and clears it, so only one cut after each travel presses the knife.
  bool Pressed() {
    const bool p = afterLift_;
    afterLift_ = false;
    return p;
  }
  void Block(TextSink& out, const std::string& text) {
    out.line("N" + std::to_string(++counter_) + " " + text);
  }
  void Move(TextSink& out, double x, double y) {
    Block(out, "G00 X" + GcodeNumber(x) + " Y" + GcodeNumber(y) + " ");
  }
  void Cut(TextSink& out, double x, double y, bool press) {
    Block(out, "G01 X" + GcodeNumber(x) + " Y" + GcodeNumber(y) + (press ? " M50" : ""));
  }
  void ArcBlock(TextSink& out, bool clockwise, double x, double y, double i, double j) {
    // ArcNormalDirection false swaps the words: a sweep of -90 gives G02 when the flag is set and
    // G03 when it is not.
    const bool two = m_.ArcNormalDirection ? clockwise : !clockwise;
    Block(out, std::string("G") + (two ? "02" : "03") + " X" + GcodeNumber(x) + " Y" + GcodeNumber(y) +
                   " I" + GcodeNumber(i) + " J" + GcodeNumber(j) + (Pressed() ? " M50" : ""));
  }
  TMachineSettings m_;
  std::string name_;
  int counter_ = 99;
  bool feedPending_ = false;
  bool afterLift_ = false;
  bool firstPiece_ = false;
};

}  // namespace

std::unique_ptr<TPathWords> MakeNcNumberedWords(const TMachineSettings& machine) {
  return std::make_unique<TNcNumberedWords>(machine);
}

std::string NcNumberedFileName(const std::string& stem, int n) {
  char number[16];
  // "%03d" pads to at least three digits: 7 gives "007", while 1234 stays "1234".
  std::snprintf(number, sizeof number, "%03d", n);
  return SafeFileComponent(stem) + "-" + number + ".NC";
}

}  // namespace vetrix
