// CATCH programs: the worked example and the empty sheet of the first form, the
// line builders, a golden program of the three-shapes sheet read by the G-code
// reader in the table's dialect, the knife and delay lines of both forms, and
// the second form's cuts along X before those along Y.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "common/Stod.h"
#include "common/GcodeReplay.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Catch.h"
#include "machine/Cut_Machine.h"
#include "machine/MachineSheets.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

using test::Block;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// A 2440 x 1830 sheet with one strip of the given depth holding the blocks.
void PlainSheet(TBigpeice& s, double depth, std::vector<TFill_Rectangle> blocks) {
  s.Used = true;
  s.IdenticalSheets = 1;
  s.SheetLength = s.ResultLength = 2440;
  s.SheetWidth = s.ResultWidth = 1830;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = depth;
  blocks.push_back(TFill_Rectangle{});
  s.BestStrips[0].Rects = std::move(blocks);
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
}

TEST(Catch, WorkedExampleAndTheEmptySheet) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  TBigpeiceLink a, b;
  a.Next = &b;
  PlainSheet(*a.Sheet, 1000, {Block(0, 0, 2440, 1000, 2440, 1000)});
  b.Sheet->Used = true;
  b.Sheet->SheetLength = 2440;
  b.Sheet->SheetWidth = 1830;
  TMachineJob job;
  job.Machine.MachineType = 7;
  ASSERT_TRUE(writer.ExportCatch((tmp.path() / "A12").string(), "A12", &a, job));
  const std::string one = ReadFileBytes(tmp.path() / "A12" / "A121").value_or("");
  EXPECT_EQ(one,
            "(UCG,2,X0X6000,Y0Y3000)\r\nG0 X0 Y0 C0\r\nG0 X0.000 Y1000.000 C0.000 \r\nM10\r\nM3\r\n"
            "S4\r\n(DLY,1)\r\nG01 X2440.000 Y1000.000 F100000.000 \r\nS0\r\n(DLY,1)\r\n"
            "G0 X0 Y0 C0\r\nM30\r\n");
  EXPECT_EQ(ReadFileBytes(tmp.path() / "A12" / "A122").value_or(""),
            "(UCG,2,X0X6000,Y0Y3000)\r\nG0 X0 Y0 C0\r\nS0\r\n(DLY,1)\r\nG0 X0 Y0 C0\r\nM30\r\n");
  const test::GReplay r = test::ReplayGcode(one, test::GDialect::Catch);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(r.cutLength, 2440, 1e-9);
  EXPECT_TRUE(services.Messages().empty());
  // A folder that cannot be made: the message, nothing written.
  ASSERT_TRUE(WriteFileAtomic(tmp.path() / "plain", "x"));
  EXPECT_FALSE(writer.ExportCatch((tmp.path() / "plain" / "sub").string(), "A12", &a, job));
  EXPECT_EQ(services.LastMessage(), std::string(kFileOutputErrorText) + "\n文件没有保存：" +
                                        (tmp.path() / "plain").string() + "\n" + kFolderIsFileText);
  a.Next = nullptr;
}

TEST(Catch, LineBuilders) {
  EXPECT_EQ(CatchMove(12.5, -0.0004, 45.678), "G0 X12.500 Y0.000 C45.680 ");
  EXPECT_EQ(CatchCut(1, 2, 66666.666), "G01 X1.000 Y2.000 F66666.670 ");
  EXPECT_EQ(CatchCutAngle(1, 2, 90, 33333), "G01 X1.000 Y2.000 C90.000 F33333.000 ");
  EXPECT_EQ(CatchVariantMove(0, 1000), "G0 X0.000 Y1000.000 ");
  // Arcs: absolute centre, whole feed, the end direction on the side the arc turns to.
  EXPECT_EQ(CatchArc("G3", 500, 400, 550, 400, 90, 450, 66666.666),
            "G3 X550.000 Y400.000 I500.000 J400.000 C450.000 F66667");
  EXPECT_EQ(CatchArc("G2", 1, 2, 3, 4, 90, 300, 1), "G2 X3.000 Y4.000 I1.000 J2.000 C-60.000 F1");
  EXPECT_EQ(CatchArc("G3", 1, 2, 3, 4, 90, -100, 1), "G3 X3.000 Y4.000 I1.000 J2.000 C260.000 F1");
  EXPECT_EQ(AngleNotBelow(-100, 90), 260);
  EXPECT_EQ(AngleNotBelow(120, 90), 120);
  // The same direction computed two ways is not below itself.
  EXPECT_EQ(AngleNotBelow(153.43494882292202, 153.43494882292205), 153.43494882292202);
  EXPECT_EQ(CatchFileName("A12", 3), "A123");
}

TEST(Catch, GoldenThreeShapesSheet) {
  test::ThreeShapesSheet sheet(7);
  const std::string text = sheet.Program(*MakeCatchWords(sheet.job.Machine));
  EXPECT_EQ(test::CompareGolden("machine/three_shapes_catch", text), "");
  EXPECT_FALSE(sheet.job.Flags.SheetGuardError);
  const test::GReplay r = test::ReplayGcode(text, test::GDialect::Catch);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(test::StrokesOutsideSheet(r, 2440, 1830), "");
  const auto lines = Lines(text);
  // No marker lines around shapes or curves.
  for (const auto& l : lines) EXPECT_EQ(l.find(';'), std::string::npos) << l;
  // The hole: one counter-clockwise turn that ends where it starts, about its
  // absolute centre, its direction the start direction plus 360.
  bool hole = false;
  for (const auto& l : lines)
    if (l.find(" I65.000 J55.000 ") != std::string::npos) {
      hole = true;
      EXPECT_EQ(l.rfind("G3 X85.000 Y55.000 ", 0), 0u) << l;
      EXPECT_NE(l.find(" C450.000 "), std::string::npos) << l;
    }
  EXPECT_TRUE(hole);
  // The ellipse as four counter-clockwise arcs at one feed, after a move.
  std::vector<std::string> oval;
  std::string ovalMove;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].rfind("G3 ", 0) == 0 && lines[k].find(" I65.000 J55.000 ") == std::string::npos &&
        lines[k].find(" I155.000 J55.000 ") == std::string::npos) {
      if (oval.empty()) {
        ASSERT_GE(k, 5u);
        EXPECT_EQ(lines[k - 5], "S0");
        EXPECT_EQ(lines[k - 3].rfind("G0 X", 0), 0u);
        ovalMove = lines[k - 3];
        EXPECT_EQ(lines[k - 2], "S4");
      }
      oval.push_back(lines[k]);
    }
  ASSERT_EQ(oval.size(), 4u);
  // The knife direction turns on with the outline, never half round at a
  // junction: it rises arc by arc and ends one whole turn after the move's.
  auto direction = [](const std::string& l) { return vetrix::test::Stod(l.substr(l.find(" C") + 2)); };
  double c = direction(ovalMove);
  const double start = c;
  for (const auto& l : oval) {
    EXPECT_GT(direction(l), c) << l;
    EXPECT_LT(direction(l), c + 180) << l;
    c = direction(l);
  }
  EXPECT_NEAR(c, start + 360, 1e-9);
  for (const auto& l : oval) EXPECT_EQ(l.substr(l.rfind(" F")), oval[0].substr(oval[0].rfind(" F")));
  // The four arcs replayed come close to the ellipse's perimeter (80 x 40: 193.8).
  double ovalLength = 0;
  for (const test::GStroke& s : r.strokes)
    if (s.arc && !(std::fabs(s.cx - 65) < 1e-6 && std::fabs(s.cy - 55) < 1e-6) &&
        !(std::fabs(s.cx - 155) < 1e-6 && std::fabs(s.cy - 55) < 1e-6))
      ovalLength += s.length;
  EXPECT_NEAR(ovalLength, 193.8, 2.0);
  // Curve pieces carry a direction and a third of the shape feed.
  std::size_t pieces = 0;
  for (const auto& l : lines)
    if (l.rfind("G01 ", 0) == 0 && l.find(" C") != std::string::npos) {
      ++pieces;
      EXPECT_LE(vetrix::test::Stod(l.substr(l.rfind(" F") + 2)), 33333.5) << l;
    }
  EXPECT_GT(pieces, 20u);
}

TEST(Catch, KnifeAndDelayLinesOfTheFirstForm) {
  TBigpeice s;
  PlainSheet(s, 800, {Block(0, 0, 1000, 800, 1000, 800), Block(1000, 0, 2000, 800, 1000, 800)});
  TMachineJob job;
  job.Machine.MachineType = 7;
  job.Machine.MachineDelay = 3;
  StringSink out;
  Bigpeice_WritePathProgram(s, job, *MakeCatchWords(job.Machine), out);
  const auto lines = Lines(out.text());
  const test::GReplay r = test::ReplayGcode(out.text(), test::GDialect::Catch);
  ASSERT_TRUE(r.ok) << r.error;
  // The table is switched on once, right after the first move.
  EXPECT_EQ(lines[2].rfind("G0 X", 0), 0u);
  EXPECT_EQ(lines[3], "M10");
  EXPECT_EQ(lines[4], "M3");
  EXPECT_EQ(Count(lines, "M10"), 1u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "M3"), 1);
  // Every cut follows a knife-down and its delay; every later move a knife-up
  // and its delay; every delay line carries the setting.
  std::size_t moves = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].rfind("G01 ", 0) == 0) {
      EXPECT_EQ(lines[k - 1], "(DLY,3)");
      EXPECT_EQ(lines[k - 2], "S4");
    }
    if (lines[k].rfind("G0 X", 0) == 0 && lines[k] != "G0 X0 Y0 C0" && ++moves > 1) {
      EXPECT_EQ(lines[k - 1], "(DLY,3)");
      EXPECT_EQ(lines[k - 2], "S0");
    }
    if (lines[k].rfind("(DLY", 0) == 0) {
      EXPECT_EQ(lines[k], "(DLY,3)");
    }
  }
  EXPECT_EQ(Count(lines, "G01 "), 3u);
  EXPECT_EQ(Count(lines, "S0"), moves - 1 + 1);  // later moves and the end
  EXPECT_EQ(static_cast<std::size_t>(r.travels), moves + 2);  // and the two home lines
}

TEST(Catch, SecondFormCutsAlongXThenAlongY) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  TBigpeiceLink a, b;
  a.Next = &b;
  // Along X and Y: the strip's top and the two blocks' ends.
  PlainSheet(*a.Sheet, 800, {Block(0, 0, 1000, 800, 1000, 800), Block(1000, 0, 2000, 800, 1000, 800)});
  // Along X only.
  PlainSheet(*b.Sheet, 1000, {Block(0, 0, 2440, 1000, 2440, 1000)});
  TMachineJob job;
  job.Machine.MachineType = 10;
  ASSERT_TRUE(writer.ExportCatchVariant((tmp.path() / "V").string(), "V", &a, job));
  const std::string text = ReadFileBytes(tmp.path() / "V" / "V1").value_or("");
  EXPECT_EQ(test::CompareGolden("machine/two_blocks_catch_variant", text), "");
  const test::GReplay r = test::ReplayGcode(text, test::GDialect::Catch);
  ASSERT_TRUE(r.ok) << r.error;
  const auto lines = Lines(text);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "(UCG,2,X0X6000,Y0Y3000)");
  EXPECT_EQ(lines[1], "G0 X0 Y0");
  EXPECT_EQ(lines[2], "M3");
  EXPECT_EQ(lines[3], "(DLY,1)");
  EXPECT_EQ(lines[lines.size() - 1], "M30");
  EXPECT_EQ(lines[lines.size() - 2], "G0 X0 Y0");
  EXPECT_EQ(Count(lines, "C"), 0u);
  // The cuts along X come first; "M5" once, after the move to the first cut
  // along Y and before its knife-down.
  bool alongY = false;
  for (const test::GStroke& s : r.strokes) {
    if (std::fabs(s.x1 - s.x2) < 1e-9) alongY = true;
    else EXPECT_FALSE(alongY) << "a cut along X after one along Y";
  }
  EXPECT_TRUE(alongY);
  ASSERT_EQ(Count(lines, "M5"), 1u);
  const auto m5 = std::find(lines.begin(), lines.end(), "M5") - lines.begin();
  EXPECT_EQ(lines[static_cast<std::size_t>(m5) - 1].rfind("G0 X", 0), 0u);
  EXPECT_EQ(lines[static_cast<std::size_t>(m5) + 1], "(DLY,1)");
  EXPECT_EQ(lines[static_cast<std::size_t>(m5) + 2], "M10");
  const auto only = Lines(ReadFileBytes(tmp.path() / "V" / "V2").value_or(""));
  EXPECT_EQ(Count(only, "M5"), 0u);
  EXPECT_EQ(Count(only, "G01 "), 1u);
  a.Next = nullptr;
  // Special shapes are not written: the straight cuts of the shapes sheet alone.
  test::ThreeShapesSheet shapes(10);
  StringSink out;
  Bigpeice_WriteCatchVariantSheet(shapes.s, shapes.job, out);
  const test::GReplay withShapes = test::ReplayGcode(out.text(), test::GDialect::Catch);
  ASSERT_TRUE(withShapes.ok) << withShapes.error;
  EXPECT_FALSE(withShapes.strokes.empty());
  for (const test::GStroke& s : withShapes.strokes) EXPECT_FALSE(s.arc);
}

// The ellipse placed turned in its cell (the cell stands upright): still four
// counter-clockwise arcs joining on its outline, inside the cell, the knife
// direction rising by one whole turn.
TEST(Catch, TurnedEllipseKeepsItsFourArcs) {
  test::ThreeShapesSheet sheet(7);
  const TBrimlight_Shape& oval = *sheet.shapes[1];
  sheet.s.BestStrips[0].Depth = oval.MaterialLength;
  sheet.s.BestStrips[0].Rects = {Block(500, 0, 500 + oval.MaterialWidth, oval.MaterialLength,
                                       oval.MaterialWidth, oval.MaterialLength, 2),
                                 TFill_Rectangle{}};
  const std::string text = sheet.Program(*MakeCatchWords(sheet.job.Machine));
  ASSERT_TRUE(oval.Turned);
  const test::GReplay r = test::ReplayGcode(text, test::GDialect::Catch);
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<test::GStroke> arcs;
  for (const test::GStroke& st : r.strokes)
    if (st.arc) arcs.push_back(st);
  ASSERT_EQ(arcs.size(), 4u);
  double length = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_FALSE(arcs[k].clockwise);
    EXPECT_NEAR(arcs[k].x2, arcs[(k + 1) % 4].x1, 1e-9);
    EXPECT_NEAR(arcs[k].y2, arcs[(k + 1) % 4].y1, 1e-9);
    length += arcs[k].length;
  }
  EXPECT_NEAR(length, 193.8, 2.0);
  // Inside the cell: the arcs measured from its corner lie within its size.
  test::GReplay cell;
  for (test::GStroke st : arcs) {
    st.x1 -= 500;
    st.x2 -= 500;
    st.cx -= 500;
    cell.strokes.push_back(st);
  }
  EXPECT_EQ(test::StrokesOutsideSheet(cell, oval.MaterialWidth, oval.MaterialLength), "");
  std::vector<double> directions;
  for (const auto& l : Lines(text))
    if (l.rfind("G3 ", 0) == 0) directions.push_back(vetrix::test::Stod(l.substr(l.find(" C") + 2)));
  ASSERT_EQ(directions.size(), 4u);
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_GT(directions[k], directions[k - 1]);
    EXPECT_LT(directions[k], directions[k - 1] + 180);
  }
}

// A shape over the sheet's far end: every file written, the guard message once.
TEST(Catch, PointsOffTheSheetAreReportedAfterTheExport) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  test::ThreeShapesSheet sheet(7);
  TBigpeiceLink a, b;
  a.Next = &b;
  PlainSheet(*a.Sheet, 800, {Block(0, 0, 1000, 800, 1000, 800)});
  PlainSheet(*b.Sheet, 110, {Block(2300, 0, 2510, 110, 210, 110, 1)});
  ASSERT_TRUE(writer.ExportCatch((tmp.path() / "G").string(), "G", &a, sheet.job));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "G" / "G1"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "G" / "G2"));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, kMachineCheckTitle);
  EXPECT_EQ(services.Messages()[0].text, kSheetGuardErrorText);
  a.Next = nullptr;
}

}  // namespace
}  // namespace vetrix
