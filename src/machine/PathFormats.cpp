/*
 * Turns knife path calls into two text formats and builds the names of their files and folders.
 * TGcodeWords writes unnumbered G-code lines and picks its knife words by the simultaneous flag.
 * TNcCommaWords writes one "x,y,angle,flag" record per move and nothing for the header or footer.
 * GcodeNumber and NcCommaNumber fix each format's rounding. SafeFileComponent cleans outside text
 * before it becomes part of a file name, and ExportFolderPath reduces a typed folder name to the
 * folder itself.
 */
#include "machine/PathFormats.h"

#include <cstdio>
#include <system_error>

#include "platform/NumberText.h"

namespace vetrix {

// Rounds before FloatToText, so 12.345678 becomes 12.3457 here and 12.35 in NcCommaNumber.
std::string GcodeNumber(double v) { return FloatToText(RoundTo(v, 4)); }
std::string NcCommaNumber(double v) { return FloatToText(RoundTo(v, 2)); }

namespace {

class TGcodeWords : public TPathWords {
 public:
  TGcodeWords(bool simultaneous, bool circleClockwise)
      : simultaneous_(simultaneous), circleClockwise_(circleClockwise) {}
  void Header(TextSink& out, const TBigpeice&) override {
    // G20 stays although every value is in millimetres: the tables this
    // dialect is for read it so (the README says it is not for a standard
    // controller, which would take inches).
    for (const char* w : {"G17", "G92 X0 Y0", "G90", "G20"}) out.line(w);
  }
  void Footer(TextSink& out) override {
    // The simultaneous footer lifts with M10; the other writes M14 and then M04, matching the
    // knife words of ToolUp.
    if (simultaneous_) {
      for (const char* w : {"M10", "G90G00X0Y0Z0", "M23", "M24", "M2"}) out.line(w);
    } else {
      for (const char* w : {"M14", "M04", "G90G00X0Y0Z0", "M23", "M24", "M2"}) out.line(w);
    }
  }
  void StraightTravel(TextSink& out, const TPathMove& m) override {
    // Only the sheet's first straight travel is written without a lift in front of it.
    if (!m.First) ToolUp(out);
    Move(out, m.X, m.Y);
  }
  void StraightCut(TextSink& out, const TPathMove& m) override {
    // In the non-simultaneous mode M03 comes only before the sheet's first cut, and M13 comes
    // before every cut; the simultaneous mode writes M09 each time.
    ToolDown(out, m.First);
    Cut(out, m.X, m.Y);
  }
  void ShapeTravel(TextSink& out, const TPathMove& m) override {
    ToolUp(out);
    Move(out, m.X, m.Y);
    // The knife goes down right after the travel, so ShapeCut, Arc and Circle write no knife words
    // of their own.
    ToolDown(out, false);
  }
  void ShapeCut(TextSink& out, const TPathMove& m) override { Cut(out, m.X, m.Y); }
  void Arc(TextSink& out, const TPathArc& a) override {
    ArcWord(out, a.Sweep < 0, a.X, a.Y, a.CentreX - a.StartX, a.CentreY - a.StartY);
  }
  void Circle(TextSink& out, const TPathArc& a) override {
    // A circle's sweep is always 360, so its direction comes from the constructor flag and not
    // from the sweep.
    ArcWord(out, circleClockwise_, a.X, a.Y, a.CentreX - a.StartX, a.CentreY - a.StartY);
  }
  bool TravelOnEveryLift() const override { return true; }

 private:
  void ToolUp(TextSink& out) { out.line(simultaneous_ ? "M10" : "M14"); }
  void ToolDown(TextSink& out, bool first) {
    if (simultaneous_) {
      out.line("M09");
      return;
    }
    if (first) out.line("M03");
    out.line("M13");
  }
  static void Move(TextSink& out, double x, double y) {
    out.line("G00 X" + GcodeNumber(x) + " Y" + GcodeNumber(y) + " ");
  }
  static void Cut(TextSink& out, double x, double y) {
    out.line("G01 X" + GcodeNumber(x) + " Y" + GcodeNumber(y));
  }
  static void ArcWord(TextSink& out, bool clockwise, double x, double y, double i, double j) {
    out.line(std::string("G") + (clockwise ? "02" : "03") + " X" + GcodeNumber(x) + " Y" +
             GcodeNumber(y) + " I" + GcodeNumber(i) + " J" + GcodeNumber(j) + " ");
  }
  bool simultaneous_;
  bool circleClockwise_;
};

class TNcCommaWords : public TPathWords {
 public:
  void StraightTravel(TextSink& out, const TPathMove& m) override { Record(out, m.X, m.Y, 0, false); }
  void StraightCut(TextSink& out, const TPathMove& m) override { Record(out, m.X, m.Y, 0, true); }
  void ShapeTravel(TextSink& out, const TPathMove& m) override { Record(out, m.X, m.Y, 0, false); }
  void ShapeCut(TextSink& out, const TPathMove& m) override { Record(out, m.X, m.Y, 0, true); }
  // The sign is flipped: a counter-clockwise arc of 90 is written with angle "-90", and a circle
  // with "-360". Straight moves carry angle 0. The last field is 1 for cuts and 0 for travels.
  void Arc(TextSink& out, const TPathArc& a) override { Record(out, a.X, a.Y, -a.Sweep, true); }
  void Circle(TextSink& out, const TPathArc& a) override { Record(out, a.X, a.Y, -360, true); }
  // False: the walk travels only when the knife stands somewhere other than the element's start.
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
  // The stem goes in as given, not through SafeFileComponent as in NcCommaFileName.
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
  // The char is read as unsigned, so bytes of 0x80 and above, such as UTF-8 sequences, are kept
  // unchanged. Bytes below 0x20, DEL and the listed characters become "_".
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

std::filesystem::path ExportFolderPath(const std::string& utf8) {
  // The bytes go in as a u8string, so the path reads them as UTF-8 and not in the narrow native
  // encoding.
  std::filesystem::path folder(std::u8string(utf8.begin(), utf8.end()));
  auto withoutEndSeparators = [&folder] {
    while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  };
  withoutEndSeparators();
  if (folder.filename() == "." || folder.filename() == "..") {
    std::error_code ec;
    // If absolute or weakly_canonical fails, ec is set and the folder stays as typed. The second
    // trim covers a resolved path that ends in a separator.
    const std::filesystem::path whole = std::filesystem::absolute(folder, ec);
    const std::filesystem::path reached = ec ? whole : std::filesystem::weakly_canonical(whole, ec);
    if (!ec) folder = reached;
    withoutEndSeparators();
  }
  return folder;
}

}  // namespace vetrix
