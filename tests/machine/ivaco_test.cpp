// IVACO programs (.gla): a reader that knows only the fixed widths (a header of
// 256 characters, records of 112) parses every file; the summed relative
// moves return to the layout's positions; golden program; file names; the
// empty sheet; full circles; a number too wide stops the export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/Stod.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/Ivaco.h"
#include "optimiser/RunFixture.h"
#include "platform/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"
#include "machine/MachineSheets.h"

namespace vetrix {
namespace {

using test::Block;
using test::Line;

// ---- an independent reader of the fixed widths --------------------------------

struct GlaRecord {
  std::string code;
  bool hasXY = false, hasArc = false;
  double dx = 0, dy = 0, ci = 0, cj = 0, ax = 0, ay = 0;
  double x = 0, y = 0;  // absolute end, summed
};

struct GlaFile {
  bool ok = true;
  std::string error;
  double length = 0, width = 0;
  std::vector<GlaRecord> records;
};

bool Number(const std::string& field, double& out, bool& blank) {
  blank = field.find_first_not_of(' ') == std::string::npos;
  if (blank) return true;
  std::size_t i = field.find_first_not_of(' ');
  const std::string t = field.substr(i);
  // "-?digits.ddd" exactly
  const std::size_t dot = t.find('.');
  if (dot == std::string::npos || t.size() - dot - 1 != 3) return false;
  for (std::size_t k = 0; k < t.size(); ++k)
    if (!(std::isdigit(static_cast<unsigned char>(t[k])) || k == dot || (k == 0 && t[k] == '-')))
      return false;
  out = vetrix::test::Stod(t);
  return true;
}

GlaFile ReadGla(const std::string& bytes) {
  GlaFile f;
  auto fail = [&f](const std::string& e) {
    if (f.ok) f.error = e;
    f.ok = false;
  };
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") fail("no CR LF at the end");
  const std::string line = bytes.substr(0, bytes.size() - 2);
  if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) fail("more than one line");
  if (line.size() < 256 || (line.size() - 256) % 112 != 0) {
    fail("length " + std::to_string(line.size()));
    return f;
  }
  const std::string h = line.substr(0, 256);
  if (h.substr(0, 9) != "GLA V3.3 ") fail("header start");
  bool blank = false;
  if (h.substr(9, 23) != std::string(23, ' ')) fail("header blanks");
  if (!Number(h.substr(32, 15), f.length, blank) || blank) fail("sheet length");
  if (!Number(h.substr(48, 15), f.width, blank) || blank) fail("sheet width");
  if (h[47] != ' ' || h[63] != ' ' || h.substr(64) != std::string(192, ' ')) fail("header tail");
  double x = 0, y = 0;
  for (std::size_t p = 256; p < line.size(); p += 112) {
    const std::string r = line.substr(p, 112);
    GlaRecord rec;
    rec.code = r.substr(0, 4);
    if (r.substr(4, 4) != "    ") fail("columns 5-8");
    double v[6];
    bool b[6];
    for (int k = 0; k < 6; ++k) {
      if (!Number(r.substr(8 + 16 * k, 15), v[k], b[k])) fail("field " + std::to_string(k + 1));
      if (r[8 + 16 * k + 15] != ' ') fail("separator after field " + std::to_string(k + 1));
    }
    const bool arc = rec.code == " 02 " || rec.code == " 03 ";
    const bool move = rec.code == " 00 " || rec.code == " 01 ";
    if (!arc && !move && rec.code != " 24 ") fail("code '" + rec.code + "'");
    if ((arc || move) && (b[0] || b[1])) fail("end distance missing");
    if (arc && (b[2] || b[3] || b[4] || b[5])) fail("arc fields missing");
    if (!arc && !(b[2] && b[3] && b[4] && b[5])) fail("fields 3-6 not blank");
    if (rec.code == " 24 " && !(b[0] && b[1])) fail("end record with values");
    if (rec.code == " 24 " && p + 112 != line.size()) fail("end record not last");
    if (!b[0]) { x += v[0]; rec.dx = v[0]; }
    if (!b[1]) { y += v[1]; rec.dy = v[1]; }
    rec.hasXY = !b[0];
    rec.hasArc = arc;
    if (arc) {
      rec.ci = v[2];
      rec.cj = v[3];
      rec.ax = v[4];
      rec.ay = v[5];
    }
    rec.x = x;
    rec.y = y;
    f.records.push_back(rec);
  }
  if (f.records.empty() || f.records.back().code != " 24 ") fail("no end record");
  return f;
}

// ---- fixtures ---------------------------------------------------------------

std::unique_ptr<TBrimlight_Shape> SlotWithOval(int id, const TMachineSettings& m) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  test::AddSlotContour(*s);
  test::AddHole(*s, 40, 50, 15);
  TEllipse_Record e;
  e.Centre.X = 110;
  e.Centre.Y = 50;
  e.MajorEnd.X = 20;
  e.MajorAxis = 40;
  e.MinorAxis = 20;
  e.AxisRatio = 0.5;
  e.EndDeg = 360;
  e.EndRad = DegToRad(360);
  e.SweepDeg = e.AbsSweepDeg = 360;
  e.FullTurn = true;
  e.AxisAligned = true;
  BrimlightShape_AddEllipse(*s, e);
  BrimlightShape_Normalize(*s, m);
  s->Id = id;
  return s;
}

struct Job {
  Job() {
    job.Machine.MachineType = 3;
    shapes.push_back(SlotWithOval(4, job.Machine));
    job.Shapes = &shapes;
    BrimlightShapes_PrepareOutput(shapes, 0, job.Machine);
    TBigpeice& s = *sheets.Sheet;
    s.Used = true;
    s.SheetLength = s.ResultLength = 1000;
    s.SheetWidth = s.ResultWidth = 600;
    s.TopOffcut = true;
    s.BestStrips.resize(2);
    s.BestStrips[0].Depth = 300;
    s.BestStrips[0].Rects = {Block(0, 0, 400, 300, 400, 300), Block(400, 0, 610, 110, 210, 110, 4),
                             TFill_Rectangle{}};
    s.BestStrips[1].Rects = {TFill_Rectangle{}};
  }
  TSpecialShapes shapes;
  TMachineJob job;
  TBigpeiceLink sheets;
};

std::string Export(const std::filesystem::path& folder, const TBigpeiceLink* list, TMachineJob job,
                   FakeServices& services) {
  TCut_Machine writer(services);
  EXPECT_TRUE(writer.ExportIvaco(folder.string(), "A12", list, job));
  return ReadFileBytes(folder / "A12-001.gla").value_or("");
}

TEST(Ivaco, GoldenProgramReadByItsWidths) {
  test::TempFolder tmp;
  FakeServices services;
  Job j;
  const std::string bytes = Export(tmp.path() / "out", &j.sheets, j.job, services);
  EXPECT_EQ(test::CompareGolden("machine/slot_with_oval.gla", bytes), "");
  const GlaFile f = ReadGla(bytes);
  ASSERT_TRUE(f.ok) << f.error;
  EXPECT_EQ(f.length, 1000);
  EXPECT_EQ(f.width, 600);
  int circles = 0, ellipses = 0;
  for (const GlaRecord& r : f.records) {
    if (r.hasArc && std::fabs(r.dx) < 1e-9 && std::fabs(r.dy) < 1e-9) {
      if (r.ax == r.ay) {
        ++circles;
        EXPECT_EQ(r.code, " 03 ");
        EXPECT_EQ(r.ax, 15);
      } else {
        ++ellipses;
        EXPECT_EQ(r.ax, 20);  // half the major axis, along X
        EXPECT_EQ(r.ay, 10);
      }
    }
  }
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(ellipses, 1);
  EXPECT_TRUE(services.Messages().empty());
}

// The summed relative moves reach every cut's end exactly where the layout has
// it, on real layouts with and without an edge distance.
TEST(Ivaco, RelativeMovesReturnToTheLayout) {
  using testrun::PieceDef;
  using testrun::StockDef;
  struct Case {
    const char* name;
    std::vector<PieceDef> pieces;
    StockDef stock;
  } cases[] = {
      {"mixed", {{600.3, 400.7, 6}, {500, 350.25, 2}, {900, 300, 1}}, {2000, 1200, 1, 10}},
      {"many kinds", {{700, 500, 3}, {450.1, 300, 5}, {1200, 260, 2}, {333.3, 222.2, 7}},
       {3210, 2250, 1, 15}},
  };
  for (const Case& c : cases)
    for (double edge : {0.0, 0.03, 7.0}) {
      SCOPED_TRACE(std::string(c.name) + " edge " + std::to_string(edge));
      TRunState R;
      testrun::Prepare(R, c.pieces, {c.stock});
      TBigpeiceLink* l = testrun::FillOne(R, 2, true);
      ASSERT_TRUE(l->Sheet->Used);
      TMachineJob job;
      job.Machine.MachineType = 3;
      job.EdgeDistance = edge;
      test::TempFolder tmp;
      FakeServices services;
      const GlaFile f = ReadGla(Export(tmp.path(), l, job, services));
      ASSERT_TRUE(f.ok) << f.error;
      const TCutSegments cuts = Bigpeice_PrepareCutPath(*l->Sheet, CutPathSettingsOf(job)).Segments;
      std::size_t k = 0;
      for (const GlaRecord& r : f.records) {
        if (r.code != " 01 ") continue;
        ASSERT_LT(k, cuts.size());
        EXPECT_NEAR(r.x, cuts[k].X2, 5e-4) << k;
        EXPECT_NEAR(r.y, cuts[k].Y2, 5e-4) << k;
        ++k;
      }
      EXPECT_EQ(k, cuts.size());
      Bigpeice_Release(R, l);
    }
}

TEST(Ivaco, EdgeCases) {
  test::TempFolder tmp;
  FakeServices services;
  // A sheet without cuts and shapes: the header and the end record.
  TBigpeiceLink empty;
  empty.Sheet->Used = true;
  empty.Sheet->SheetLength = 1000;
  empty.Sheet->SheetWidth = 600;
  TMachineJob job;
  job.Machine.MachineType = 8;
  const std::string bytes = Export(tmp.path() / "e", &empty, job, services);
  EXPECT_EQ(bytes.size(), 256u + 112u + 2u);
  EXPECT_EQ(bytes.substr(256, 4), " 24 ");
  EXPECT_EQ(IvacoFileName("A12", 1), "A12-001.gla");
  EXPECT_EQ(IvacoFileName("A12", 1000), "A12-1000.gla");
  EXPECT_TRUE(IsOddRightAngle(90));
  EXPECT_TRUE(IsOddRightAngle(-270.00001));
  EXPECT_FALSE(IsOddRightAngle(180));
  EXPECT_FALSE(IsOddRightAngle(45));

  // A sheet too large for the 15-character fields stops the export unwritten.
  empty.Sheet->SheetLength = 1e12;
  services.Clear();
  TCut_Machine writer(services);
  EXPECT_FALSE(writer.ExportIvaco((tmp.path() / "wide").string(), "A12", &empty, job));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "wide" / "A12-001.gla"));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].text, kMachineCodeErrorText);
}

}  // namespace
}  // namespace vetrix
