// Champion programs (.Sia): the line builders, a golden program of a sheet
// carrying shapes of lines, an arc, a circle, an ellipse and a free curve, and
// the cases of the format: file names, header words, the first cut's lift,
// continuing cuts, circles and clockwise arcs, curve pieces and the sheet check.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Champion.h"
#include "machine/Cut_Machine.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "machine/MachineSheets.h"

namespace vetrix {
namespace {

using test::Block;
using test::Line;

// The three-shapes sheet in Champion words.
struct Sheet : test::ThreeShapesSheet {
  Sheet() : ThreeShapesSheet(4) {}
  std::string Program(const std::string& name = "O8_1.Sia") {
    auto words = MakeChampionWords(job.Machine);
    words->SetFileName(name);
    return ThreeShapesSheet::Program(*words);
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& prefix) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

TEST(Champion, LineBuilders) {
  EXPECT_EQ(SiaLine("G1", 1200, 35.5, 90, 2000, 100000.4), "G1 a2000 X1200.000 Y35.500 C90.000 F100000");
  EXPECT_EQ(SiaLine("G0", 0.0005, -0.0004, 12.345, 666.5, 667.5), "G0 a666 X0.001 Y0.000 C12.340 F668");
  EXPECT_EQ(SiaArcCentre("G3", 85, 355, 450, 2000, 2000), "G3 a2000 I85.000 J355.000 C450.000 F2000");
  // The end direction follows the turn of the arc.
  EXPECT_EQ(SiaArc("G2", 1, 2, 3, 4, 90, 300, 1, 1), "G2 a1 X3.000 Y4.000 I1.000 J2.000 C-60.000 F1");
  EXPECT_EQ(SiaArc("G3", 1, 2, 3, 4, 90, -100, 1, 1), "G3 a1 X3.000 Y4.000 I1.000 J2.000 C260.000 F1");
}

TEST(Champion, GoldenProgram) {
  Sheet sheet;
  const std::string text = sheet.Program();
  EXPECT_EQ(test::CompareGolden("machine/three_shapes.Sia", text), "");
  EXPECT_FALSE(sheet.job.Flags.SheetGuardError);
  const auto lines = Lines(text);
  ASSERT_GT(lines.size(), 30u);
  const char* head[] = {";Champion", ";By Brimlight", ";NC file:O8_1.Sia",
                        ";3)2440.000x1830.000-2[3-4]", ";6mm Glass", "F100000",
                        "(SOL,X,-20,6000.000)", "(SOL,Y,-5,3000.000)", "(UAO,1)", "(TCP,1)",
                        ";VEF=0.8", "DLA=1", "VFF=1", "ARM=2",
                        "(UGS,1,X,-20,2440.000,Y,-5,1830.000)", "(DIS,\"O8_1.Sia\")",
                        "(UGS,1,X,0,2440.000,Y,0,1830.000)", "(SOL,X,0,6000.000)",
                        "(SOL,Y,0,3000.000)", "(CGS)"};
  for (std::size_t k = 0; k < std::size(head); ++k) EXPECT_EQ(lines[k], head[k]) << k;
  // The first cut lifts, travels from (0, 0) and presses with the whole-number pressure.
  EXPECT_EQ(lines[20], "G0 M11 P0");
  EXPECT_EQ(lines[21].rfind("G0 a", 0), 0u);
  EXPECT_EQ(lines[22], "M10 P1");
  const char* tail[] = {"(SOL,X,-20,6000.000)", "(SOL,Y,-5,3000.000)", "G0 M11 P0",
                        "G0 a0 XE1 YE2 C0", "VFF=0", "(TCP)", "M30"};
  for (std::size_t k = 0; k < std::size(tail); ++k)
    EXPECT_EQ(lines[lines.size() - std::size(tail) + k], tail[k]);
  EXPECT_EQ(Count(lines, ";Frame Line End"), 1u);
  for (int id : {1, 2, 3}) {
    EXPECT_EQ(Count(lines, ";Shape-" + std::to_string(id) + " Begin"), 1u);
    EXPECT_EQ(Count(lines, ";Shape-" + std::to_string(id) + " End"), 1u);
  }
  EXPECT_EQ(Count(lines, ";Ellipse_Begin"), 1u);
  EXPECT_EQ(Count(lines, ";Spline_Begin"), 1u);
  // The hole: one full counter-clockwise turn about its centre, no end point.
  EXPECT_EQ(Count(lines, "G3 a"), 1u + 0u);
  bool circle = false;
  for (const auto& l : lines)
    if (l.rfind("G3 ", 0) == 0 && l.find(" I65.000 J55.000 ") != std::string::npos) {
      circle = true;
      EXPECT_EQ(l.find(" X"), std::string::npos) << l;
    }
  EXPECT_TRUE(circle);
}

TEST(Champion, CasesOfTheFormat) {
  // A sheet without shapes: header, straight cuts, the frame end and the trailer.
  Sheet plain;
  plain.job.Shapes = nullptr;
  plain.s.SheetNo = 5;
  plain.s.FirstNo = plain.s.LastNo = 5;
  plain.s.IdenticalSheets = 1;
  auto lines = Lines(plain.Program());
  EXPECT_EQ(lines[3], ";5)2440.000x1830.000-1[5]");
  EXPECT_EQ(Count(lines, ";Shape-"), 0u);
  EXPECT_EQ(lines[lines.size() - 8], ";Frame Line End");
  plain.s.FirstNo = 5;
  plain.s.LastNo = 7;
  plain.s.IdenticalSheets = 3;
  EXPECT_EQ(Lines(plain.Program())[3], ";5)2440.000x1830.000-3[5-7]");

  // Every cut that does not start where the last one ended is lifted to.
  TBigpeice s;
  s.SheetLength = s.ResultLength = 2440;
  s.SheetWidth = s.ResultWidth = 1830;
  s.Used = true;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 800;
  s.BestStrips[0].Rects = {Block(0, 0, 1000, 800, 1000, 800), Block(1000, 0, 2000, 800, 1000, 800),
                           TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  TMachineJob job;
  job.Machine.MachineType = 4;
  auto words = MakeChampionWords(job.Machine);
  StringSink out;
  Bigpeice_WritePathProgram(s, job, *words, out);
  lines = Lines(out.text());
  EXPECT_EQ(Count(lines, "G0 M11 P0"), 4u);  // three travels and the trailer
  EXPECT_EQ(Count(lines, "M10 P1"), 3u);
  EXPECT_EQ(Count(lines, "G1 "), 3u);        // the strip's top line, the two pieces' ends
}

TEST(Champion, ArcsClockwiseAndCurvePieces) {
  Sheet sheet;
  // The slot cut the other way round turns its half circle clockwise.
  TBrimlight_Shape& slot = *sheet.shapes[0];
  const std::string text = sheet.Program();
  const double sweep = slot.Arcs[0].CutSweepDeg[kUpright];
  bool found = false;
  for (const auto& l : Lines(text))
    if (l.find(" I155.000 J55.000 ") != std::string::npos) {
      found = true;
      EXPECT_EQ(l.substr(0, 3), sweep < 0 ? "G2 " : "G3 ") << l;
    }
  EXPECT_TRUE(found);
  // Curve pieces run at a third of the shape ramp: never above 100000 / 3.
  bool inCurve = false;
  int pieces = 0;
  for (const auto& l : Lines(text)) {
    if (l == ";Ellipse_Begin" || l == ";Spline_Begin") inCurve = true;
    if (l == ";Ellipse_End" || l == ";Spline_End") inCurve = false;
    if (inCurve && l.rfind("G1 ", 0) == 0) {
      ++pieces;
      const auto f = l.rfind(" F");
      EXPECT_LE(std::stoi(l.substr(f + 2)), 33333) << l;
    }
  }
  EXPECT_GT(pieces, 20);
}

TEST(Champion, ExportFilesAndTheSheetCheck) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  Sheet sheet;
  auto* a = new TBigpeiceLink;
  auto* b = new TBigpeiceLink;
  a->Next = b;
  b->Prev = a;
  for (TBigpeiceLink* l : {a, b}) {
    TBigpeice& s = *l->Sheet;
    s.Used = true;
    s.SheetLength = s.ResultLength = 2440;
    s.SheetWidth = s.ResultWidth = 1830;
    s.TopOffcut = true;
    s.BestStrips.resize(2);
    s.BestStrips[0].Depth = 800;
    s.BestStrips[0].Rects = {Block(0, 0, 1000, 800, 1000, 800), TFill_Rectangle{}};
    s.BestStrips[1].Rects = {TFill_Rectangle{}};
  }
  // The second sheet carries the slot over its far end.
  b->Sheet->BestStrips[0].Rects = {Block(2300, 0, 2510, 110, 210, 110, 1), TFill_Rectangle{}};
  ASSERT_TRUE(writer.ExportChampion((tmp.path() / "O8.Sia").string(), a, sheet.job));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "O8_1.Sia"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "O8_2.Sia"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "O8.Sia"));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, kMachineCheckTitle);
  EXPECT_EQ(services.Messages()[0].text, std::string("Osia") + kSheetGuardErrorText);
  delete b;
  delete a;
}

}  // namespace
}  // namespace vetrix
