// The Bottero program line: the words of the worked example, trims, turned
// layouts, repeat counts, halves rounded to even, shape references, and the
// export with its .Dat files.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <vector>
#include <tuple>
#include <cmath>

#include "common/BotteroReplay.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Bottero.h"
#include "machine/Cut_Machine.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/OutlinePreparation.h"

namespace vetrix {
namespace {

TFill_Rectangle Block(double x1, double y1, int columns, int rows, double pitchX, double pitchY,
                      int shape = 0) {
  TFill_Rectangle r;
  r.Used = true;
  TPeice& p = r.Peice;
  p.X1 = p.PlaceX1 = x1;
  p.Y1 = p.PlaceY1 = y1;
  p.X2 = p.PlaceX2 = x1 + columns * pitchX;
  p.Y2 = p.PlaceY2 = y1 + rows * pitchY;
  p.LayoutLength = p.PlaceLength = pitchX;
  p.LayoutWidth = p.PlaceWidth = pitchY;
  p.Across = p.PlaceAcross = columns;
  p.Along = p.PlaceAlong = rows;
  p.ShapeID = shape;
  return r;
}

// 3210 x 2250, sheet 1, one copy, one strip of 600 holding 4 pieces 800 x 600.
void ExampleSheet(TBigpeice& s) {
  s.SheetNo = 1;
  s.FirstNo = s.LastNo = 1;
  s.IdenticalSheets = 1;
  s.Used = true;
  s.SheetLength = 3210;
  s.SheetWidth = 2250;
  s.BestStrips.resize(2);
  s.BestStrips[0].Depth = 600;
  s.BestStrips[0].Rects = {Block(0, 0, 4, 1, 800, 600), TFill_Rectangle{}};
  s.BestStrips[1].Rects = {TFill_Rectangle{}};
}

std::string Line(TBigpeice& s, const TSpecialShapes& shapes = {}) {
  TMachineOutFlags flags;
  Bigpeice_BotteroCode(s, shapes, flags);
  EXPECT_FALSE(flags.MachineCodeError);
  return s.BotteroText;
}

// The words of a line without its check words.
std::string WithoutChecks(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == 'N') {
      ++i;
      while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
      out += "|";
      continue;
    }
    out += line[i++];
  }
  return out;
}

TEST(Bottero, WorkedExample) {
  TBigpeice s;
  ExampleSheet(s);
  const std::string line = Line(s);
  EXPECT_EQ(WithoutChecks(line), "[P1H1R7D64R57E4|X7D64|Y1770|V4Z1F40|W1770|]");
  EXPECT_EQ(line, "[P1H1R7D64R57E4N11X7D64N22Y1770N23V4Z1F40N34W1770N5]");
  EXPECT_EQ(s.BestStrips[0].AxisCode, "Y");
  EXPECT_EQ(s.BestStrips[0].Rects[0].RectText, "Z");
}

TEST(Bottero, WordsByCase) {
  struct Case {
    const char* name;
    void (*change)(TBigpeice&);
    const char* want;  // the line with "|" for every check word
  } cases[] = {
      {"sheets 3 to 5", [](TBigpeice& s) { s.FirstNo = 3; s.LastNo = 5; },
       "[P1H3-5R7D64R57E4|X7D64|Y1770|V4Z1F40|W1770|]"},
      {"left trim 10", [](TBigpeice& s) { s.Tx1 = 10; },
       "[P1H1R7D64R57E4xC8|X7D00|Y1770|V4Z1F40|W1770|]"},
      {"bottom trim 5", [](TBigpeice& s) { s.Ty1 = 5; },
       "[P1H1R7D64R57E4y64|X7D64|Y1770|V4Z1F40|W1770|]"},
      {"halves to even", [](TBigpeice& s) { s.BestStrips[0].Depth = 60.25; },
       "[P1H1R7D64R57E4|X7D64|Y25A|V4Z1F40|W1770|]"},
      {"rows and columns", [](TBigpeice& s) { s.BestStrips[0].Rects[0] = Block(0, 0, 2, 3, 800, 200); },
       "[P1H1R7D64R57E4|X7D64|Y1770|V2Z1F40|V3W7D0|]"},
      {"turned: strips on X, blocks on Y", [](TBigpeice& s) {
         s.BestTurned = true;
         s.BestStrips[0].Rects[0] = Block(0, 0, 1, 3, 600, 750);
       },
       "[P1H1R7D64R57E4|X1770|V3Y1D4C|Z1770|]"},
      {"two blocks in a strip", [](TBigpeice& s) {
         s.BestStrips[0].Rects = {Block(0, 0, 2, 1, 800, 600), Block(1600, 0, 1, 2, 500, 300),
                                  TFill_Rectangle{}};
       },
       "[P1H1R7D64R57E4|X7D64|Y1770|V2Z1F40|W1770|Z1388|V2WBB8|]"},
      {"sheet number 26 in hex", [](TBigpeice& s) { s.SheetNo = 26; s.FirstNo = s.LastNo = 30; },
       "[P1AH1ER7D64R57E4|X7D64|Y1770|V4Z1F40|W1770|]"},
  };
  for (const Case& c : cases) {
    TBigpeice s;
    ExampleSheet(s);
    c.change(s);
    EXPECT_EQ(WithoutChecks(Line(s)), c.want) << c.name;
  }
  EXPECT_EQ(AxisLetterCode("W"), 4);
  EXPECT_EQ(AxisLetterCode("x"), 0);  // letters compare case-sensitively
  EXPECT_EQ(AxisCodeLetter(7), "");
  EXPECT_EQ(BotteroHex(0), "0");
}

std::unique_ptr<TBrimlight_Shape> Square(int id) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  const double pts[5][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    TLine_Record l;
    l.StartPoint.X = pts[k][0];
    l.StartPoint.Y = pts[k][1];
    l.EndPoint.X = pts[k + 1][0];
    l.EndPoint.Y = pts[k + 1][1];
    BrimlightShape_AddLine(*s, l);
  }
  BrimlightShape_Normalize(*s, TMachineSettings{});
  s->Id = id;
  return s;
}

TEST(Bottero, ExportWritesTheDatFilesAndOneLinePerSheet) {
  test::TempFolder tmp;
  FakeServices services;
  TCut_Machine writer(services);
  TSpecialShapes shapes;
  for (int id : {1, 2, 3}) shapes.push_back(Square(id));
  auto* a = new TBigpeiceLink;
  auto* b = new TBigpeiceLink;
  a->Next = b;
  b->Prev = a;
  ExampleSheet(*a->Sheet);
  ExampleSheet(*b->Sheet);
  b->Sheet->SheetNo = 2;
  b->Sheet->FirstNo = 2;
  b->Sheet->LastNo = 3;
  b->Sheet->BestStrips[0].Rects[0] = Block(0, 0, 3, 1, 110, 110, 2);
  TMachineJob job;
  job.Machine.MachineType = 10001;
  job.Shapes = &shapes;
  int counter = 12;
  ASSERT_TRUE(writer.ExportBottero((tmp.path() / "B7.bot").string(), a, job, counter));
  EXPECT_EQ(counter, 15);
  for (int n : {13, 14, 15})
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / (std::to_string(n) + ".Dat"))) << n;
  const std::string bytes = ReadFileBytes(tmp.path() / "B7.bot").value_or("");
  EXPECT_EQ(test::CompareGolden("machine/two_sheets.bot", bytes), "");
  EXPECT_EQ(WithoutChecks(b->Sheet->BotteroText),
            "[P2H2-3R7D64R57E4|X7D64|Y1770|V3Z44C|W44C|SE|]");
  EXPECT_EQ(test::CompareGolden("machine/square_14.Dat", ReadFileBytes(tmp.path() / "14.Dat").value_or("")), "");
  EXPECT_TRUE(services.Messages().empty());

  // The range form writes the sheets numbered within the range only.
  ASSERT_TRUE(writer.ExportBottero((tmp.path() / "R.bot").string(), a, job, counter, true, 2, 2));
  EXPECT_EQ(ReadFileBytes(tmp.path() / "R.bot").value_or(""), b->Sheet->BotteroText + "\r\n");
  delete b;
  delete a;
}

// A sheet whose line cannot be formed stops the export there: its message, no
// program (an older one of that name stays as it was), no .Dat file and the
// outline numbers given back, and the sheets after it are not built.
TEST(Bottero, ExportStopsAtTheSheetWhoseLineCannotBeFormed) {
  struct Case {
    bool range;
    const char* message;
  } cases[] = {{false, kBotteroErrorAllText}, {true, kBotteroErrorRangeText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range ? "range" : "all sheets");
    test::TempFolder tmp;
    FakeServices services;
    TCut_Machine writer(services);
    // The second sheet asks for a check word of level 7.
    writer.BotteroLine = [](TBigpeice& s, const TSpecialShapes& shapes, TMachineOutFlags& flags, int corner) {
      Bigpeice_BotteroCode(s, shapes, flags, corner);
      if (s.SheetNo == 2) flags.MachineCodeError = true;
    };
    TSpecialShapes shapes;
    for (int id : {1, 2, 3}) shapes.push_back(Square(id));
    TBigpeiceLink sheets[3];
    for (int k = 0; k < 3; ++k) {
      if (k < 2) sheets[k].Next = &sheets[k + 1];
      ExampleSheet(*sheets[k].Sheet);
      sheets[k].Sheet->SheetNo = sheets[k].Sheet->FirstNo = sheets[k].Sheet->LastNo = k + 1;
    }
    const std::filesystem::path bot = tmp.path() / "B7.bot";
    ASSERT_TRUE(WriteFileAtomic(bot, "old"));
    TMachineJob job;
    job.Machine.MachineType = 1;
    job.Shapes = &shapes;
    int counter = 12;
    EXPECT_FALSE(writer.ExportBottero(bot.string(), &sheets[0], job, counter, c.range, 1, 3));
    EXPECT_TRUE(writer.Flags.MachineCodeError);
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.LastMessage(), c.message);
    EXPECT_EQ(services.Messages()[0].title, kMachineCheckTitle);
    EXPECT_EQ(ReadFileBytes(bot).value_or(""), "old");
    EXPECT_EQ(counter, 12);
    EXPECT_EQ(test::FolderNames(tmp.path()), std::vector<std::string>{"B7.bot"});
    EXPECT_EQ(sheets[0].Sheet->BotteroFlag, 1);
    EXPECT_EQ(sheets[1].Sheet->BotteroFlag, 1);
    EXPECT_EQ(sheets[2].Sheet->BotteroFlag, 0);
    EXPECT_EQ(sheets[2].Sheet->BotteroText, "");
    for (auto& s : sheets) s.Next = nullptr;
  }
}

// Two layouts with trims, blocks that leave part of their strip and strips
// that leave part of the sheet, the second turned (strips across the length):
//
//   not turned, 3300 x 2140, trims x 100, y 20      turned: strips along X
//   +--------------------------------------+        +------------------------+
//   |                 leftover             |        |      | 3x 900x650 |     |
//   | 900x700 | 900x700 | 900x700 |        |        |700x |            |     |
//   |---------+---------+---------+--------|        |500  |            |     |
//   | 800x600 | 800x600 |500x250 x2|       |        |2x 800x600 |      |     |
//   +--------------------------------------+        +------------------------+
void TrimmedSheet(TBigpeice& s, bool turned) {
  s.SheetNo = s.FirstNo = s.LastNo = 1;
  s.IdenticalSheets = 1;
  s.Used = true;
  s.SheetLength = 3300;
  s.SheetWidth = 2140;
  s.Tx1 = 100;
  s.Ty1 = 20;
  s.BestTurned = turned;
  s.BestStrips.resize(3);
  if (!turned) {
    s.BestStrips[0].Depth = 600;
    s.BestStrips[0].Rects = {Block(100, 20, 2, 1, 800, 600), Block(1700, 20, 1, 2, 500, 250), TFill_Rectangle{}};
    s.BestStrips[1].Depth = 700;
    s.BestStrips[1].Rects = {Block(100, 620, 3, 1, 900, 700), TFill_Rectangle{}};
  } else {
    s.BestStrips[0].Depth = 800;
    s.BestStrips[0].Rects = {Block(100, 20, 1, 2, 800, 600), Block(100, 1220, 1, 1, 700, 500), TFill_Rectangle{}};
    s.BestStrips[1].Depth = 900;
    s.BestStrips[1].Rects = {Block(900, 20, 1, 3, 900, 650), TFill_Rectangle{}};
  }
  s.BestStrips[2].Rects = {TFill_Rectangle{}};
}

// Every piece of the sheet as the drawing prints it: the blocks' grids,
// mirrored along X for corners 1 and 2 and along Y for corners 2 and 3.
std::vector<test::BotteroPart> PrintedPieces(const TBigpeice& s, int corner) {
  const bool mx = corner == 1 || corner == 2, my = corner == 2 || corner == 3;
  std::vector<test::BotteroPart> out;
  for (const TBP_Line& strip : s.BestStrips)
    for (const TFill_Rectangle& r : strip.Rects) {
      if (!r.Used) break;
      const TPeice& p = r.Peice;
      for (int c = 0; c < p.PlaceAcross; ++c)
        for (int w = 0; w < p.PlaceAlong; ++w) {
          double x1 = p.PlaceX1 + c * p.PlaceLength, x2 = x1 + p.PlaceLength;
          double y1 = p.PlaceY1 + w * p.PlaceWidth, y2 = y1 + p.PlaceWidth;
          if (mx) std::tie(x1, x2) = std::pair(s.SheetLength - x2, s.SheetLength - x1);
          if (my) std::tie(y1, y2) = std::pair(s.SheetWidth - y2, s.SheetWidth - y1);
          out.push_back({x1, y1, x2, y2, 0});
        }
    }
  return out;
}

std::string Box(const test::BotteroPart& p) {
  return "(" + std::to_string(p.x1) + "," + std::to_string(p.y1) + ")-(" + std::to_string(p.x2) + "," +
         std::to_string(p.y2) + ")";
}

// The table cuts the layout that is printed: read back by an independent
// reader, the line of every offcut corner yields each printed piece where the
// drawing has it, and every other part it cuts is leftover outside the pieces.
TEST(Bottero, TheLineCutsThePrintedLayoutAtEveryOffcutCorner) {
  for (bool turned : {false, true})
    for (int corner : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(turned ? "turned" : "not turned") + ", offcut corner " + std::to_string(corner));
      test::TempFolder tmp;
      FakeServices services;
      TCut_Machine writer(services);
      TBigpeiceLink link;
      TrimmedSheet(*link.Sheet, turned);
      TMachineJob job;
      job.Machine.MachineType = 1;
      job.OffcutCorner = corner;
      int counter = 0;
      ASSERT_TRUE(writer.ExportBottero((tmp.path() / "B.bot").string(), &link, job, counter));
      std::string line = ReadFileBytes(tmp.path() / "B.bot").value_or("");
      ASSERT_GE(line.size(), 2u);
      line.resize(line.size() - 2);  // CR LF
      const test::BotteroReplay r = test::ReplayBottero(line);
      ASSERT_TRUE(r.ok) << r.error << "\n" << line;
      EXPECT_DOUBLE_EQ(r.length, 3300);
      EXPECT_DOUBLE_EQ(r.width, 2140);
      const std::vector<test::BotteroPart> pieces = PrintedPieces(*link.Sheet, corner);
      ASSERT_EQ(pieces.size(), turned ? 6u : 7u);
      auto same = [](const test::BotteroPart& a, const test::BotteroPart& b) {
        return std::abs(a.x1 - b.x1) < 1e-6 && std::abs(a.y1 - b.y1) < 1e-6 && std::abs(a.x2 - b.x2) < 1e-6 &&
               std::abs(a.y2 - b.y2) < 1e-6;
      };
      auto overlap = [](const test::BotteroPart& a, const test::BotteroPart& b) {
        return std::min(a.x2, b.x2) - std::max(a.x1, b.x1) > 1e-6 && std::min(a.y2, b.y2) - std::max(a.y1, b.y1) > 1e-6;
      };
      for (const test::BotteroPart& p : pieces) {
        bool found = false;
        for (const test::BotteroPart& q : r.parts) found = found || same(p, q);
        EXPECT_TRUE(found) << "printed piece " << Box(p) << " is not cut by " << line;
      }
      for (const test::BotteroPart& q : r.parts) {
        bool piece = false;
        for (const test::BotteroPart& p : pieces) piece = piece || same(p, q);
        if (piece) continue;
        for (const test::BotteroPart& p : pieces)
          EXPECT_FALSE(overlap(p, q)) << "leftover " << Box(q) << " runs into piece " << Box(p);
      }
      // The start trims lie where the drawing has them: at the origin, or at
      // the far end of a mirrored axis.
      const bool mx = corner == 1 || corner == 2, my = corner == 2 || corner == 3;
      EXPECT_DOUBLE_EQ(r.trimX, mx ? 0 : 100);
      EXPECT_DOUBLE_EQ(r.trimY, my ? 0 : 20);
    }
}

}  // namespace
}  // namespace vetrix
