// Entity-list programs: the worked lines of a sheet, blocks numbered anew per
// sheet with the one closing line, a golden list of the three-shapes sheet, and
// a shape whose lines lie on its material edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/EntityList.h"
#include "machine/MachineSheets.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

using test::Block;

// Splits on newlines and drops one trailing carriage return from each line, so CR LF output
// compares with plain strings; a last line with no newline is still kept, and empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The numbers of the entity lines run 1, 2, 3 ... after each sheet line.
std::string NumberingFaults(const std::vector<std::string>& lines) {
  // Starts at 0, so an entity line that comes before any sheet line passes only if it begins with
  // "*0*".
  int expected = 0;
  for (const std::string& l : lines) {
    // A prefix test: any line starting with "#" is a sheet line and restarts the count at 1.
    if (l.rfind("#", 0) == 0) {
      expected = 1;
      continue;
    }
    // The closing line has no number and does not move the count.
    if (l == "!!!") continue;
    // Example: after a sheet line, "*1*REM*...*" passes and the count becomes 2; if "*3*LINE*..."
    // comes next, the check stops there and returns that line.
    if (l.rfind("*" + std::to_string(expected) + "*", 0) != 0) return "out of step: " + l;
    ++expected;
  }
  return {};
}

TEST(EntityList, WorkedLinesTwoSheetsAndTheClosingLine) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  // The middle link's sheet is never set up, and the expected text lists only sheets 3 and 4, so
  // that sheet adds nothing to the file.
  TBigpeiceLink a, b, unused;
  a.Next = &unused;
  unused.Next = &b;
  TBigpeice& s = *a.Sheet;
  s.Used = true;
  s.SheetNo = 3;
  s.IdenticalSheets = 2;
  s.Thickness = 6;
  s.SheetLength = s.ResultLength = 2440;
  s.SheetWidth = s.ResultWidth = 1830;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 10;
  // One block of depth 10 across the full 2440 length gives the single LINE from (0, 10) to (2440,
  // 10) in the expected text.
  s.BestStrips[0].Rects = {Block(0, 0, 2440, 10, 2440, 10), TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  // This sheet has no strips, so its block is just the two frame remarks, numbered 1 and 2.
  b.Sheet->Used = true;
  b.Sheet->SheetNo = 4;
  b.Sheet->IdenticalSheets = 1;
  b.Sheet->Thickness = 6;
  b.Sheet->SheetLength = 2440;
  b.Sheet->SheetWidth = 1830;
  TMachineJob job;
  job.Machine.MachineType = 6;
  const std::filesystem::path file = tmp.path() / "S5.NC";
  ASSERT_TRUE(writer.ExportNc(file.string(), &a, job));
  EXPECT_EQ(ReadFileBytes(file).value_or(""),
            "#3#2440.00#1830.00#2#6.00#\r\n*1*REM*Frame Line Begin*\r\n"
            "*2*LINE*0.00*10.00*2440.00*10.00*\r\n*3*REM*Frame Line End*\r\n"
            "#4#2440.00#1830.00#1#6.00#\r\n*1*REM*Frame Line Begin*\r\n*2*REM*Frame Line End*\r\n"
            "!!!\r\n");
  EXPECT_TRUE(services.Messages().empty());
  // Written for its own machine type only.
  job.Machine.MachineType = 7;
  // A job for another machine type returns false, and the next check shows it creates no file.
  EXPECT_FALSE(writer.ExportNc((tmp.path() / "other.NC").string(), &a, job));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "other.NC"));
  a.Next = unused.Next = nullptr;
}

TEST(EntityList, LineBuilders) {
  EXPECT_EQ(NcTextRemark(1, "Frame Line Begin"), "*1*REM*Frame Line Begin*");
  // Coordinates use two decimals, so 10.004 is written as 10.00.
  EXPECT_EQ(NcTextLine(2, 0, 10, 2440, 10.004), "*2*LINE*0.00*10.00*2440.00*10.00*");
  EXPECT_EQ(NcTextCircle(7, 65, 55.125, 20), "*7*CIRCLE*65.00*55.12*20.00*");
  // Angles use three decimals, so 90.0005 is written as 90.000.
  EXPECT_EQ(NcTextArc(8, 155, 55, 50, -90, 90.0005), "*8*ARC*155.00*55.00*50.00*-90.000*90.000*");
  // A rotation of -0.0001 must appear as 0.000, with no minus sign.
  EXPECT_EQ(NcTextEllipse(9, 50, 25, 80, 40, 0, 360, -0.0001),
            "*9*ELLIPSE*50.00*25.00*80.00*40.00*0.000*360.000*0.000*");
  // Only the second and third fields of each point are written, as x and y; 3.456 becomes 3.46.
  EXPECT_EQ(NcTextSpline(10, {{0, 1, 2, 0}, {0, 3.456, 4, 0}}), "*10*SPLINE*1.00*2.00*3.46*4.00*");
}

TEST(EntityList, GoldenThreeShapesSheet) {
  test::ThreeShapesSheet sheet(6);
  sheet.job.Machine.CircleCutInAngle = 30;
  StringSink out;
  Bigpeice_WriteNcSheet(sheet.s, sheet.job, out);
  EXPECT_EQ(test::CompareGolden("machine/three_shapes_entities.NC", out.text()), "");
  EXPECT_FALSE(sheet.job.Flags.SheetGuardError);
  const auto lines = Lines(out.text());
  EXPECT_EQ(lines[0], "#3#2440.00#1830.00#2#6.00#");
  EXPECT_EQ(NumberingFaults(lines), "");
  auto has = [&](const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  for (int n : {1, 2, 3}) {
    EXPECT_TRUE(has("*REM*Shape-" + std::to_string(n) + " Begin*")) << n;
    EXPECT_TRUE(has("*REM*Shape-" + std::to_string(n) + " End*")) << n;
  }
  EXPECT_TRUE(has("*CIRCLE*65.00*55.00*20.00*"));
  EXPECT_TRUE(has("*ARC*155.00*55.00*50.00*"));
  EXPECT_TRUE(has("*ELLIPSE*"));
  // The free curve by its four fit points on the sheet.
  for (const auto& l : lines)
    if (l.find("*SPLINE*") != std::string::npos) {
      // The prefix "*n*SPLINE*" holds three asterisks and each value adds one; four fit points
      // give eight values, so 3 + 8 = 11.
      EXPECT_EQ(std::count(l.begin(), l.end(), '*'), 11) << l;
    }
  // The export's circle start angle is its own: the writer starts circles at 0.
  EXPECT_EQ(sheet.job.Machine.CircleCutInAngle, 0);
}

// A slot without margins: its straight sides lie on the material edge and are
// not listed; the numbering goes on without a gap.
TEST(EntityList, LinesOnTheMaterialEdgeAreLeftOut) {
  test::ThreeShapesSheet sheet(6);
  auto slot = test::Outline(1);
  // With zero margins, the slot's straight sides fall on its material edge.
  slot->BreakLeft = slot->BreakBottom = slot->BreakRight = slot->BreakTop = 0;
  test::AddSlotContour(*slot);
  BrimlightShape_Normalize(*slot, sheet.job.Machine);
  slot->Id = 1;
  sheet.shapes.clear();
  sheet.shapes.push_back(std::move(slot));
  BrimlightShapes_PrepareOutput(sheet.shapes, 0, sheet.job.Machine);
  // A single 200 by 100 block holding shape 1 is the only placement on the sheet.
  sheet.s.BestStrips[0].Rects = {Block(0, 0, 200, 100, 200, 100, 1), TFill_Rectangle{}};
  StringSink out;
  Bigpeice_WriteNcSheet(sheet.s, sheet.job, out);
  const auto lines = Lines(out.text());
  EXPECT_EQ(NumberingFaults(lines), "");
  std::size_t begin = 0;
  while (begin < lines.size() && lines[begin].find("Shape-1 Begin") == std::string::npos) ++begin;
  // Makes sure the two lines read after "Begin" exist, including when no "Begin" line was found.
  ASSERT_LT(begin + 2, lines.size());
  // The arc comes straight after "Begin" and "End" comes right after it, so no straight line is
  // listed and the numbers have no gap.
  EXPECT_NE(lines[begin + 1].find("*ARC*"), std::string::npos) << lines[begin + 1];
  EXPECT_NE(lines[begin + 2].find("*REM*Shape-1 End*"), std::string::npos) << lines[begin + 2];
}

// A shape over the sheet's far end: the file is written, the guard message once.
TEST(EntityList, PointsOffTheSheetAreReportedAfterTheExport) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  test::ThreeShapesSheet sheet(6);
  TBigpeiceLink a;
  TBigpeice& s = *a.Sheet;
  s.Used = true;
  s.SheetLength = s.ResultLength = 2440;
  s.SheetWidth = s.ResultWidth = 1830;
  s.TopOffcut = true;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 110;
  // The block runs from 2300 to 2510, which is 70 past the sheet's length of 2440.
  s.BestStrips[0].Rects = {Block(2300, 0, 2510, 110, 210, 110, 1), TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
  const std::filesystem::path file = tmp.path() / "S1.NC";
  ASSERT_TRUE(writer.ExportNc(file.string(), &a, sheet.job));
  // Even with the shape off the sheet, the file still ends with the shape's closing remark and the
  // "!!!" line.
  EXPECT_NE(ReadFileBytes(file).value_or("").find("*REM*Shape-1 End*\r\n!!!\r\n"), std::string::npos);
  // Exactly one message, so the guard is reported once after the export rather than once per
  // point.
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, kMachineCheckTitle);
  EXPECT_EQ(services.Messages()[0].text, kSheetGuardErrorText);
}

}  // namespace
}  // namespace vetrix
