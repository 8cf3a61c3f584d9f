#include "machine/PathFormats.h"

#include <cstdio>

#include "platform/NumberText.h"

namespace vetrix {

std::string GcodeNumber(double v) { return FloatToText(RoundTo(v, 4)); }
std::string NcCommaNumber(double v) { return FloatToText(RoundTo(v, 2)); }

namespace {

class TGcodeWords : public TPathWords {
 public:
  TGcodeWords(bool simultaneous, bool circleClockwise)
      : simultaneous_(simultaneous), circleClockwise_(circleClockwise) {}
  void Header(TextSink& out) override {
    for (const char* w : {"G17", "G92 X0 Y0", "G90", "G20"}) out.line(w);
  }
  void Footer(TextSink& out) override {
    if (simultaneous_) {
      for (const char* w : {"M10", "G90G00X0Y0Z0", "M23", "M24", "M2"}) out.line(w);
    } else {
      for (const char* w : {"M14", "M04", "G90G00X0Y0Z0", "M23", "M24", "M2"}) out.line(w);
    }
  }
  void ToolUp(TextSink& out) override { out.line(simultaneous_ ? "M10" : "M14"); }
  void ToolDown(TextSink& out, bool first) override {
    if (simultaneous_) {
      out.line("M09");
      return;
    }
    if (first) out.line("M03");
    out.line("M13");
  }
  void Move(TextSink& out, double x, double y) override {
    out.line("G00 X" + GcodeNumber(x) + " Y" + GcodeNumber(y) + " ");
  }
  void Cut(TextSink& out, double x, double y) override {
    out.line("G01 X" + GcodeNumber(x) + " Y" + GcodeNumber(y));
  }
  void Arc(TextSink& out, double sx, double sy, double cx, double cy, double x, double y,
           double sweep) override {
    ArcWord(out, sweep < 0, x, y, cx - sx, cy - sy);
  }
  void Circle(TextSink& out, double sx, double sy, double cx, double cy) override {
    ArcWord(out, circleClockwise_, sx, sy, cx - sx, cy - sy);
  }
  bool TravelOnEveryLift() const override { return true; }

 private:
  static void ArcWord(TextSink& out, bool clockwise, double x, double y, double i, double j) {
    out.line(std::string("G") + (clockwise ? "02" : "03") + " X" + GcodeNumber(x) + " Y" +
             GcodeNumber(y) + " I" + GcodeNumber(i) + " J" + GcodeNumber(j) + " ");
  }
  bool simultaneous_;
  bool circleClockwise_;
};

class TNcCommaWords : public TPathWords {
 public:
  void Move(TextSink& out, double x, double y) override { Record(out, x, y, 0, false); }
  void Cut(TextSink& out, double x, double y) override { Record(out, x, y, 0, true); }
  void Arc(TextSink& out, double, double, double, double, double x, double y,
           double sweep) override {
    Record(out, x, y, -sweep, true);
  }
  void Circle(TextSink& out, double sx, double sy, double, double) override {
    Record(out, sx, sy, -360, true);
  }
  bool TravelOnEveryLift() const override { return false; }

 private:
  static void Record(TextSink& out, double x, double y, double angle, bool cutting) {
    out.line(NcCommaNumber(x) + "," + NcCommaNumber(y) + "," + NcCommaNumber(angle) + "," +
             (cutting ? "1" : "0"));
  }
};

}  // namespace

std::unique_ptr<TPathWords> MakeGcodeWords(bool segmentedSimultaneous, bool circleClockwise) {
  return std::make_unique<TGcodeWords>(segmentedSimultaneous, circleClockwise);
}

std::unique_ptr<TPathWords> MakeNcCommaWords() { return std::make_unique<TNcCommaWords>(); }

std::string GcodeFileName(const std::string& stem, int k, const TBigpeice& sheet) {
  return stem + "_" + std::to_string(k) + "_" + std::to_string(sheet.IdenticalSheets) + "_" +
         FloatToText(sheet.SheetLength) + "_" + FloatToText(sheet.SheetWidth) + ".g";
}

std::string NcCommaFileName(const std::string& orderName, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", n);
  return SafeFileComponent(orderName) + "-" + number + ".NC";
}

std::string SafeFileComponent(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (unsigned char c : text) {
    const bool unsafe = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' ||
                        c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    s.push_back(unsafe ? '_' : static_cast<char>(c));
  }
  const auto keep = [](char c) { return c != ' ' && c != '.'; };
  std::size_t b = 0, e = s.size();
  while (b < e && !keep(s[b])) ++b;
  while (e > b && !keep(s[e - 1])) --e;
  s = s.substr(b, e - b);
  return s.empty() ? "_" : s;
}

}  // namespace vetrix
