// Free curves typed through points, as the glass they are ordered on: the run
// the table cuts lies inside the glass the order row holds (in the dialog's
// shape and in the comma-separated NC program), circles typed through six or
// more evenly spaced points are cut round, and a work sheet saved by an
// earlier version is cut as it was cut then, or the operator is told on
// opening which pieces are cut otherwise and by how much.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "common/CurveJudge.h"
#include "common/EarlierFreeCurves.h"
#include "common/FileBytes.h"
#include "machine/MachineSheets.h"
#include "machine/PathFormats.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "platform/Sink.h"
#include "shapedialogs/CadGridContours.h"
#include "shapedialogs/DialogFixture.h"
#include "shapedialogs/ShapeEntry.h"

namespace vetrix::test {
namespace {

constexpr double kPi = std::numbers::pi;
// How far a cut may lie outside the glass it is ordered on: the narrowest cut.
constexpr double kWithin = 0.05;

struct TypedCurve {
  const char* name;
  std::vector<std::pair<std::string, std::string>> points;
  double paneW = 0, paneH = 0;  // a pane under the curve (lines and a curve), else a closed curve
  DescribedCurve circle{};      // for a circle through even points: the circle
};

// Points at even angles round a circle, the first repeated at the end.
TypedCurve EvenCircle(const char* name, int n, double r, double start = 0) {
  TypedCurve c{name, {}};
  for (int i = 0; i < n; ++i) {
    const double t = start + 2 * kPi * i / n;
    c.points.push_back({Typed(r + 10 + r * std::cos(t)), Typed(r + 10 + r * std::sin(t))});
  }
  c.points.push_back(c.points.front());
  c.circle = {DescribedCurve::Circle, r + 10, r + 10, r, r};
  return c;
}

class FreeCurveGlass : public DialogFixture {
 protected:
  // Types the curve into its dialog and adds it to the order: "" when taken.
  std::string Add(const TypedCurve& c) {
    const bool pane = c.paneW > 0;
    return AddTypedCurve(*this, c.points, pane, pane ? Typed(c.paneW) : "", pane ? Typed(c.paneH) : "");
  }

  // The length and width of the order row of shape `id`.
  std::pair<double, double> RowSize(int id) {
    TDataSet& t = module.ADOUsePeiceTable;
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("ShapeID") == id) return {t.AsFloat("Length"), t.AsFloat("Width")};
    return {-1, -1};
  }
};

// The run the shape's curve is cut along, moved so that its first typed point
// lies at `first`.
std::vector<XY> RunAt(const TBrimlight_Shape& s, XY first) {
  std::vector<XY> run;
  if (s.Splines.empty()) return run;
  const TSpline_Record& sp = s.Splines[0];
  const TPoint_Record& f0 = sp.PlacedFitPoints[kUpright].Points.front();
  for (const TPoint_Record& p : sp.FlatRun[kUpright].Points)
    run.push_back({p.X - f0.X + first.first, p.Y - f0.Y + first.second});
  return run;
}

// How far the points lie outside the rectangle [x0, x0 + l] x [y0, y0 + w] at most (0 inside).
double Outside(const std::vector<XY>& points, double x0, double y0, double l, double w) {
  double out = 0;
  for (const auto& [x, y] : points)
    out = std::max({out, x0 - x, x - (x0 + l), y0 - y, y - (y0 + w)});
  return out;
}

// The comma-separated NC program of one sheet exactly the size of the shape's
// order row, the piece filling it: every point the knife cuts to.
std::vector<XY> CommaNcCutPoints(TSpecialShapes& shapes, int id, double l, double w) {
  TMachineJob job;
  job.Machine.MachineType = 13;
  job.Shapes = &shapes;
  BrimlightShapes_PrepareOutput(shapes, static_cast<int>(shapes.size()) - 1, job.Machine);
  TBigpeice sheet;
  sheet.SheetLength = sheet.ResultLength = sheet.ResultUsableLength = l;
  sheet.SheetWidth = sheet.ResultWidth = w;
  sheet.IdenticalSheets = 1;
  sheet.Used = true;
  sheet.BestStrips.resize(1);
  sheet.BestStrips[0].Depth = w;
  sheet.BestStrips[0].Rects = {Block(0, 0, l, w, l, w, id), TFill_Rectangle{}};
  StringSink out;
  Bigpeice_WritePathProgram(sheet, job, *MakeNcCommaWords(), out);
  std::vector<XY> cut;
  std::istringstream in(out.text());
  std::string line;
  while (std::getline(in, line)) {
    double x = 0, y = 0, a = 0;
    int flag = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%d", &x, &y, &a, &flag) == 4 && flag == 1)
      cut.push_back({x, y});
  }
  return cut;
}

TEST_F(FreeCurveGlass, TheOrderedGlassHoldsTheRunThatIsCut) {
  // Curves whose runs bulge past their typed points, closed and over a pane.
  auto pane = [](const char* name, std::vector<std::pair<std::string, std::string>> p, double w,
                 double h) { return TypedCurve{name, std::move(p), w, h}; };
  const TypedCurve cases[] = {
      EvenCircle("a circle through four even points", 4, 600, kPi / 4),
      EvenCircle("a circle through five even points", 5, 500, kPi / 2),
      {"a circle through four uneven points (1540.6 x 1566.2 by its points)",
       {{"1103.47", "791.16"}, {"459.21", "1122.81"}, {"70.68", "446.29"}, {"728.61", "66.63"},
        {"1103.47", "791.16"}}},
      {"a teardrop through five points",
       {{"300", "0"}, {"520", "160"}, {"300", "700"}, {"80", "160"}, {"300", "0"}}},
      pane("an arch through four even points on a half circle", {{"0", "300"}, {"200", "646.41"},
           {"600", "646.41"}, {"800", "300"}}, 800, 300),
      pane("an arch through three points", {{"0", "500"}, {"500", "800"}, {"1000", "500"}}, 1000,
           500),
      pane("a wave of one period through five points", {{"0", "400"}, {"250", "520"},
           {"500", "400"}, {"750", "280"}, {"1000", "400"}}, 1000, 400),
  };
  for (const TypedCurve& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Add(c), "");
    const TBrimlight_Shape& s = *app.SpecialShapes.back();
    const auto [length, width] = RowSize(s.Id);
    EXPECT_NEAR(length, s.MaterialLength, 0.01);
    EXPECT_NEAR(width, s.MaterialWidth, 0.01);
    // The shape's run on the glass of its row (PlacedFitPoints are on the
    // sheet at PosX, PosY: the glass's corner).
    std::vector<XY> run;
    for (const TPoint_Record& p : s.Splines[0].FlatRun[kUpright].Points) run.push_back({p.X, p.Y});
    EXPECT_LE(Outside(run, s.PosX, s.PosY, length, width), kWithin);
    // The program the table reads cuts inside the same glass.
    const std::vector<XY> cut = CommaNcCutPoints(app.SpecialShapes, s.Id, length, width);
    ASSERT_GT(cut.size(), 20u);
    EXPECT_LE(Outside(cut, 0, 0, length, width), kWithin);
    // And the glass is no larger than the run: a closed curve touches each side.
    double lowX = HUGE_VAL, highX = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL;
    for (const auto& [x, y] : cut) {
      lowX = std::min(lowX, x), highX = std::max(highX, x);
      lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    if (c.paneW == 0) {
      EXPECT_NEAR(lowX, 0, 0.05);
      EXPECT_NEAR(highX, length, 0.05);
      EXPECT_NEAR(lowY, 0, 0.05);
      EXPECT_NEAR(highY, width, 0.05);
    }
  }
}

TEST_F(FreeCurveGlass, CirclesThroughSixOrMoreEvenPointsAreCutRound) {
  // Radii and turns as plants type them; the runs of the first kept their
  // local bulge of 5 to 8 % of the radius.
  const TypedCurve cases[] = {
      EvenCircle("six points, radius 1146.7", 6, 1146.7, 0.3),
      EvenCircle("six points, radius 500, from the top", 6, 500, kPi / 2),
      EvenCircle("six points, radius 250", 6, 250, 0),
      EvenCircle("seven points, radius 800", 7, 800, 1.0),
      EvenCircle("seven points, radius 300", 7, 300, 0),
      EvenCircle("eight points, radius 600", 8, 600, 0.2),
      EvenCircle("nine points, radius 450", 9, 450, 0),
      EvenCircle("twelve points, radius 700", 12, 700, 0.1),
  };
  for (const TypedCurve& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Add(c), "");
    const TBrimlight_Shape& s = *app.SpecialShapes.back();
    const std::vector<XY> run =
        RunAt(s, {std::stod(c.points.front().first), std::stod(c.points.front().second)});
    EXPECT_LE(CurveRunDistance(c.circle, run), 0.01 * c.circle.a);
  }
}

// ---- work sheets of an earlier version ------------------------------------------

// The fixture: a work sheet written by the version before the rule was
// recorded (four free curves typed into its dialogs: circles through four and
// six even points, an arch through four even points over an 800 x 300 pane, a
// wave over a 1000 x 500 pane), and the runs that version cut them along,
// every 50th point, from each curve's first typed point.
const std::string kEarlierSheet = EarlierFreeCurveSheet().string();
// The farthest point of `a` from the polyline `b`.
double Farthest(const std::vector<XY>& a, const std::vector<XY>& b) {
  double far = 0;
  for (size_t i = 0; i < a.size(); i += 7) {
    const auto [px, py] = a[i];
    double best = HUGE_VAL;
    for (size_t j = 0; j + 1 < b.size(); ++j) {
      const double dx = b[j + 1].first - b[j].first, dy = b[j + 1].second - b[j].second;
      const double l2 = dx * dx + dy * dy;
      const double t =
          l2 > 0 ? std::clamp(((px - b[j].first) * dx + (py - b[j].second) * dy) / l2, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(px - b[j].first - t * dx, py - b[j].second - t * dy));
    }
    far = std::max(far, best);
  }
  return far;
}

// Checks that every shape whose cut moved more than the narrowest cut from the
// run the earlier version cut is named in `said` with at least that distance,
// and none cut as before: the number of shapes named.
int CheckNamedAsCut(const std::string& said, TSpecialShapes& shapes,
                    const std::vector<EarlierRun>& earlier, const TMachineSettings& machine) {
  // Placed as for the machine program: the runs they are cut along.
  BrimlightShapes_PrepareOutput(shapes, static_cast<int>(shapes.size()) - 1, machine);
  int named = 0;
  for (const EarlierRun& e : earlier) {
    SCOPED_TRACE("shape " + std::to_string(e.id));
    const TBrimlight_Shape* s = FindBrimlightShape(shapes, e.id);
    if (s == nullptr) {
      ADD_FAILURE() << "not read";
      continue;
    }
    const std::vector<XY> now = RunAt(*s, e.run.front());
    const double moved = std::max(Farthest(now, e.run), Farthest(e.run, now));
    const double told = NamedCurveMove(said, e.id);
    // Cut as before (within the narrowest cut and the sampling of the
    // earlier run), or named with how far it moved.
    if (moved > kWithin + 0.02) {
      ++named;
      EXPECT_GE(told, moved - 0.02) << said;
    } else if (moved < kWithin - 0.02) {
      EXPECT_EQ(told, -1) << said;
    }
  }
  return named;
}

TEST_F(FreeCurveGlass, AWorkSheetOfAnEarlierVersionIsCutAsSavedOrTheChangeIsNamedOnOpening) {
  const std::vector<EarlierRun> earlier = ReadEarlierRuns();
  ASSERT_EQ(earlier.size(), 4u);
  OtherProgram first;
  first.Open(kEarlierSheet);
  const auto messages = first.services.Messages();
  ASSERT_EQ(messages.size(), 1u) << "one message on opening, before anything is run";
  const std::string& said = messages.front().text;
  EXPECT_NE(said.find("本版本按输入点切割自由曲线的方式与保存此文件的版本不同"), std::string::npos) << said;
  EXPECT_GE(CheckNamedAsCut(said, first.app.SpecialShapes, earlier, first.app.Machine), 1)
      << "the fixture holds curves this version cuts otherwise";
  for (const EarlierRun& e : earlier) {
    SCOPED_TRACE("shape " + std::to_string(e.id));
    const TBrimlight_Shape* s = FindBrimlightShape(first.app.SpecialShapes, e.id);
    ASSERT_NE(s, nullptr);
    // The order row now holds the glass that is cut, and says so where it grew.
    double length = -1, width = -1;
    TDataSet& t = first.module.ADOUsePeiceTable;
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("ShapeID") == e.id) length = t.AsFloat("Length"), width = t.AsFloat("Width");
    EXPECT_NEAR(length, s->MaterialLength, 0.01);
    EXPECT_NEAR(width, s->MaterialWidth, 0.01);
    std::vector<XY> run;
    for (const TPoint_Record& p : s->Splines[0].FlatRun[kUpright].Points) run.push_back({p.X, p.Y});
    EXPECT_LE(Outside(run, s->PosX, s->PosY, length, width), kWithin);
    if (length > e.length + kWithin || width > e.width + kWithin)
      EXPECT_NE(said.find("图形 " + std::to_string(e.id) + "（" + s->KindName +
                          "）的切割线超出订单尺寸 " + Typed(e.length) + " × " + Typed(e.width)),
                std::string::npos)
          << said;
  }

  // Saved by this version, the file records how its curves are cut: opened
  // again it says nothing, and saved again it is the same bytes.
  TempFolder tmp;
  const std::string one = (tmp / "one.wst").string(), two = (tmp / "two.wst").string();
  std::string error;
  ASSERT_TRUE(first.o.SaveWorkSheet(one, &error)) << error;
  OtherProgram second;
  second.Open(one);
  BrimlightShapes_PrepareOutput(second.app.SpecialShapes,
                                static_cast<int>(second.app.SpecialShapes.size()) - 1,
                                second.app.Machine);
  EXPECT_TRUE(second.services.Messages().empty()) << second.services.LastMessage();
  for (const EarlierRun& e : earlier) {
    const TBrimlight_Shape* a = FindBrimlightShape(first.app.SpecialShapes, e.id);
    const TBrimlight_Shape* b = FindBrimlightShape(second.app.SpecialShapes, e.id);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->MaterialLength, b->MaterialLength);
    EXPECT_EQ(a->MaterialWidth, b->MaterialWidth);
    const std::vector<XY> runA = RunAt(*a, {0, 0}), runB = RunAt(*b, {0, 0});
    ASSERT_EQ(runA.size(), runB.size());
    double apart = 0;
    for (size_t i = 0; i < runA.size(); ++i)
      apart = std::max(apart, std::hypot(runA[i].first - runB[i].first,
                                         runA[i].second - runB[i].second));
    EXPECT_LE(apart, 1e-6);
  }
  ASSERT_TRUE(second.o.SaveWorkSheet(two, &error)) << error;
  EXPECT_EQ(FileBytes(one), FileBytes(two));
}

// The work sheet as the earlier version also saved it: the wave's record at
// the width of its run, or between, while its order row kept the box of its
// typed points (1000 x 540). Its cut outgrows the row as much as where the
// record holds the points' box: the row takes the glass it needs and the
// change is named; saved again, the sheet opens without a word.
TEST(FreeCurveWorkSheetSize, ARowWhoseCutOutgrowsItsGlassTakesItAndIsNamedWhateverSizeItsRecordHolds) {
  struct Kind {
    const char* name;
    const char* width;  // the record's glass and outline width
    const char* area;   // and their area
    bool ruleRecorded;  // the curve's record names the rule it was cut by
  } kinds[] = {
      {"the record sized to the run", "543.546", "0.543546", false},
      {"the same with the rule the curve was cut by recorded", "543.546", "0.543546", true},
      {"the record sized between the two", "542", "0.542", false},
  };
  const std::string original = FileBytes(EarlierFreeCurveSheet());
  ASSERT_FALSE(original.empty());
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    TempFolder tmp;
    const std::string file = (tmp / "曲线.wst").string();
    const std::string bytes = WithCurveFourSavedAt(original, k.width, k.area, k.ruleRecorded);
    ASSERT_FALSE(bytes.empty());
    WriteBytes(file, bytes);
    OtherProgram first;
    first.Open(file);
    const auto messages = first.services.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().text.find(
                  "图形 4（自定义线、弧、曲线）的切割线超出订单尺寸 1000 × 540，订单尺寸改为 1000 × 543.55"),
              std::string::npos)
        << messages.front().text;
    int rows = 0;
    TDataSet& t = first.module.ADOUsePeiceTable;
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("ShapeID") == 4) {
        ++rows;
        EXPECT_EQ(t.AsFloat("Length"), 1000);
        EXPECT_EQ(t.AsFloat("Width"), 543.55);
      }
    EXPECT_EQ(rows, 1);
    const std::string again = (tmp / "again.wst").string();
    std::string error;
    ASSERT_TRUE(first.o.SaveWorkSheet(again, &error)) << error;
    OtherProgram second;
    second.Open(again);
    EXPECT_TRUE(second.services.Messages().empty()) << second.services.LastMessage();
  }
}

// A work sheet saved by this version, every curve's rule recorded, whose row
// of the wave was set back to the box of its typed points (1000 x 540): the
// row takes the glass it needs and is named, but no curve is cut otherwise
// than the sheet was saved with, and the message does not say so.
TEST(FreeCurveWorkSheetSize, ARowOfThisVersionsSheetOutgrownByItsCutIsNamedAsNoOtherVersionsCut) {
  TempFolder tmp;
  const std::string one = (tmp / "one.wst").string(), edited = (tmp / "edited.wst").string();
  OtherProgram first;
  first.Open(EarlierFreeCurveSheet().string());
  std::string error;
  ASSERT_TRUE(first.o.SaveWorkSheet(one, &error)) << error;
  // The wave's row holds 1000 x 543.55 (area 543550 mm²) now; nothing else does.
  std::string bytes = FileBytes(one);
  int edits = 0;
  for (const auto& [from, to] : {std::pair{"\r\n543.55\r\n", "\r\n540\r\n"},
                                 std::pair{"\r\n543550\r\n", "\r\n540000\r\n"}})
    for (std::size_t at; (at = bytes.find(from)) != std::string::npos; ++edits)
      bytes.replace(at, std::strlen(from), to);
  ASSERT_EQ(edits, 5);
  WriteBytes(edited, bytes);
  OtherProgram second;
  second.Open(edited);
  const auto messages = second.services.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.front().text,
            "以下异形图形的切割线超出订单尺寸，订单尺寸已改为切割所需的尺寸，请核对后再优化或输出：\n"
            "图形 4（自定义线、弧、曲线）的切割线超出订单尺寸 1000 × 540，订单尺寸改为 1000 × 543.55");
}

TEST(FreeCurveResult, AResultOfAnEarlierVersionNamesThePiecesCutOtherwiseOnOpening) {
  // The same four curves, laid out and saved as a result by the earlier version.
  const std::vector<EarlierRun> earlier = ReadEarlierRuns();
  ASSERT_EQ(earlier.size(), 4u);
  testresult::ResultRun r;
  r.control->ResultFileIO->Connect();
  const std::filesystem::path file = r.folder / "曲线.ort";
  std::filesystem::copy_file(EarlierFreeCurveResult(), file);
  r.services.Clear();
  ASSERT_TRUE(r.control->ResultFileIO->LoadResultFile(file.string())) << r.services.LastMessage();
  const auto messages = r.services.Messages();
  ASSERT_EQ(messages.size(), 1u) << "one message on opening, before anything is exported";
  const std::string& said = messages.front().text;
  EXPECT_GE(CheckNamedAsCut(said, r.app.SpecialShapes, earlier, r.app.Machine), 1) << said;
  // The layout stays as saved: a piece whose cut no longer fits its place is named.
  for (const EarlierRun& e : earlier) {
    const TBrimlight_Shape* s = FindBrimlightShape(r.app.SpecialShapes, e.id);
    ASSERT_NE(s, nullptr);
    const double placeL = std::ceil(e.length), placeW = std::ceil(e.width);
    const bool outgrown =
        s->MaterialLength > e.length + kWithin || s->MaterialWidth > e.width + kWithin;
    EXPECT_EQ(said.find("图形 " + std::to_string(e.id) + "（" + s->KindName + "）的切割线超出排版中的尺寸 " +
                        Typed(placeL) + " × " + Typed(placeW)) != std::string::npos,
              outgrown)
        << said;
  }
}

// The same result saved by this version and opened again: its pieces still
// outgrow the places the layout gives them and are named so, but no curve is
// cut otherwise than this version saved it, and the message does not say so.
// Saved again, the result is the same bytes and opens with the same words.
TEST(FreeCurveResult, AResultSavedByThisVersionNamesItsOutgrownPiecesAsNoOtherVersionsCut) {
  testresult::ResultRun r;
  r.control->ResultFileIO->Connect();
  const std::filesystem::path file = r.folder / "曲线.ort", again = r.folder / "again.ort",
                              third = r.folder / "third.ort";
  std::filesystem::copy_file(EarlierFreeCurveResult(), file);
  ASSERT_TRUE(r.control->ResultFileIO->LoadResultFile(file.string())) << r.services.LastMessage();
  ASSERT_TRUE(r.control->ResultFileIO->SaveResultFile(again.string()));
  const std::string outgrown =
      "以下异形图形的切割线超出排版中的尺寸，请重新优化后再输出：\n"
      "图形 2（自由曲线）的切割线超出排版中的尺寸 1000 × 867，需要 1000 × 995.92\n"
      "图形 3（自定义线、弧、曲线）的切割线超出排版中的尺寸 800 × 647，需要 800 × 733.01\n"
      "图形 4（自定义线、弧、曲线）的切割线超出排版中的尺寸 1000 × 540，需要 1000 × 543.55";
  for (const auto& [from, to] : {std::pair{again, third}, std::pair{third, third}}) {
    SCOPED_TRACE(from.filename().string());
    r.services.Clear();
    ASSERT_TRUE(r.control->ResultFileIO->LoadResultFile(from.string())) << r.services.LastMessage();
    const auto messages = r.services.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text, outgrown);
    ASSERT_TRUE(r.control->ResultFileIO->SaveResultFile(to.string()));
  }
  EXPECT_EQ(FileBytes(again), FileBytes(third));
}

}  // namespace
}  // namespace vetrix::test
