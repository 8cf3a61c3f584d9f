// The result window's machine program commands on a real result: the dialog and
// overwrite questions, what an export leaves of the saved settings, and the
// printed cut drawing against the replayed G-code of the same sheet for every
// offcut corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "ResultRun.h"
#include "common/GcodeReplay.h"
#include "machine/ExportRecords.h"
#include "machine/PathFormats.h"
#include "platform/TextFile.h"
#include "results/Machine_Export.h"
#include "shapes/Graph_Page.h"
#include "shapes/Shape_Records.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

// The main road's order: three piece lines on two stock sizes.
void MainRoadOrder(ResultRun& r) {
  r.Order({{600, 400, 5}, {1000, 800, 3}, {450, 300, 4}}, {}, {{2440, 1830}, {3300, 2140}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  r.control->OrderName = "订单甲";
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename() != kExportFolderNoteName) out.push_back(e.path());  // the folder's own note, no program
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MachineExport, GcodeCommandAndWhatItLeavesOfTheSettings) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 9;
  r.app.Machine.InterpMinDistance = 3;
  r.app.Machine.MachineFolder = "somewhere/";
  const std::filesystem::path out = r.folder.path() / "out";
  // A cancelled dialog writes nothing.
  r.control->MachineExport->CommandAll();
  ASSERT_EQ(r.services.fileRequests.size(), 1u);
  EXPECT_EQ(r.services.fileRequests[0].title, "输出机器码...");
  EXPECT_EQ(r.services.fileRequests[0].filter, "机器码文件目录 (*.Files)|*.Files");
  EXPECT_EQ(r.services.fileRequests[0].initialFolder, kGcodeInitialFolder);
  EXPECT_EQ(r.services.fileRequests[0].fileName, "订单甲");
  EXPECT_FALSE(std::filesystem::exists(out));

  r.services.fileAnswers = {(out / "订单甲").string()};
  r.control->MachineExport->CommandAll();
  const auto files = FilesIn(out);
  int used = 0;
  for (const TBigpeiceLink* g = r.control->CurrentSheets; g; g = g->Next) used += g->Sheet->Used;
  ASSERT_EQ(static_cast<int>(files.size()), used);
  EXPECT_EQ(files[0].filename().string().rfind("订单甲_1_", 0), 0u) << files[0];
  for (const auto& f : files) {
    const test::GReplay rep = test::ReplayGcode(ReadFileBytes(f).value_or(""));
    EXPECT_TRUE(rep.ok) << f << ": " << rep.error;
  }
  for (const auto& m : r.services.Messages()) EXPECT_NE(m.title, kMachineCheckTitle) << m.text;
  // The export's own values stay its own; the folder chosen is kept.
  EXPECT_EQ(r.app.Machine.MachineType, 9);
  EXPECT_EQ(r.app.Machine.InterpMinDistance, 3);
  EXPECT_EQ(r.app.Machine.MachineFolder, (out.string() + "/"));
  // Other machine types do not write G-code.
  r.app.Machine.MachineType = 13;
  r.services.fileAnswers = {(r.folder.path() / "other" / "x").string()};
  r.control->MachineExport->ExportGcodeFolder();
  EXPECT_FALSE(std::filesystem::exists(r.folder.path() / "other"));
}

TEST(MachineExport, CommaNcCommandAsksBeforeAnExistingFolder) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 13;
  const std::filesystem::path folder = r.folder.path() / "A20";
  r.services.fileAnswers = {folder.string()};
  r.control->MachineExport->CommandAll();
  EXPECT_EQ(r.services.fileRequests.back().filter, "文件目录 (*.NC)|*.NC");
  ASSERT_FALSE(FilesIn(folder).empty());
  EXPECT_EQ(FilesIn(folder)[0].filename().string(), "订单甲-001.NC");
  const auto before = ReadFileBytes(FilesIn(folder)[0]);
  ASSERT_TRUE(WriteFileAtomic(FilesIn(folder)[0], "old"));
  // The folder exists now: Cancel writes nothing, OK writes the programs again.
  r.services.fileAnswers = {folder.string()};
  r.services.questionAnswers = {false};
  r.control->MachineExport->CommandAll();
  EXPECT_EQ(r.services.records.back().kind, "question");
  EXPECT_EQ(r.services.records.back().title, kOverwriteTitle);
  EXPECT_EQ(r.services.records.back().text, kOverwriteFolderText);
  EXPECT_EQ(ReadFileBytes(FilesIn(folder)[0]), std::string("old"));
  r.services.fileAnswers = {folder.string()};
  r.services.questionAnswers = {true};
  r.control->MachineExport->CommandAll();
  EXPECT_EQ(ReadFileBytes(FilesIn(folder)[0]), before);
}

TEST(MachineExport, OwnMachineFileKeepsTheMachineType) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 0;
  r.app.Machine.MachineFileCounter = 7;
  r.control->MachineExport->CommandRange(1, 1);  // cancelled: the counter moves on all the same
  EXPECT_EQ(r.services.fileRequests.back().fileName, "D7.ort");
  EXPECT_EQ(r.services.fileRequests.back().title, "输出岚晶机器码...");
  EXPECT_EQ(r.app.Machine.MachineFileCounter, 8);
  const std::filesystem::path file = r.folder.path() / "D8.ort";
  r.services.fileAnswers = {file.string()};
  r.control->MachineExport->CommandRange(1, 1);
  EXPECT_EQ(ReadFileBytes(file).value_or(""), "*5.00*\r\n!!!\r\n");
  EXPECT_EQ(r.app.Machine.MachineType, 0);
  // An existing file is replaced only after the question.
  r.services.fileAnswers = {file.string()};
  r.services.questionAnswers = {false};
  ASSERT_TRUE(WriteFileAtomic(file, "keep"));
  r.control->MachineExport->CommandRange(1, 1);
  EXPECT_EQ(r.services.records.back().text, kOverwriteFileText);
  EXPECT_EQ(ReadFileBytes(file).value_or(""), "keep");
}

TEST(MachineExport, BotteroCommandsCountersAndRangeNumbering) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 14;
  r.app.Machine.MachineFileCounter = 7;
  r.app.Machine.InterpMinDistance = 0.5;
  r.control->MachineExport->CommandAll();  // cancelled
  EXPECT_EQ(r.services.fileRequests.back().fileName, "B7.bot");
  EXPECT_EQ(r.services.fileRequests.back().title, "输出保特罗(Bottero)机器码...");
  EXPECT_EQ(r.app.Machine.MachineFileCounter, 8);
  const std::filesystem::path file = r.folder.path() / "B8.bot";
  r.services.fileAnswers = {file.string()};
  r.control->MachineExport->CommandAll();
  const std::string all = ReadFileBytes(file).value_or("");
  int used = 0;
  for (const TBigpeiceLink* g = r.control->CurrentSheets; g; g = g->Next) used += g->Sheet->Used;
  EXPECT_EQ(static_cast<int>(std::count(all.begin(), all.end(), '\n')), used);
  // The export's own machine type and interpolation distance stay its own.
  EXPECT_EQ(r.app.Machine.MachineType, 14);
  EXPECT_EQ(r.app.Machine.InterpMinDistance, 0.5);

  // The range of sheet 2 alone: its physical sheets numbered from 1 while it is
  // written, the solution's numbering as before afterwards.
  ASSERT_GE(used, 2);
  r.app.Machine.MachineType = 1;
  std::vector<std::pair<int, int>> numbers;
  for (const TBigpeiceLink* g = r.control->CurrentSheets; g; g = g->Next)
    numbers.emplace_back(g->Sheet->FirstNo, g->Sheet->LastNo);
  const std::filesystem::path range = r.folder.path() / "R.bot";
  r.services.fileAnswers = {range.string()};
  r.control->MachineExport->CommandRange(2, 2);
  const std::string line = ReadFileBytes(range).value_or("");
  const TBigpeice& second = *r.control->CurrentSheets->Next->Sheet;
  EXPECT_EQ(line.rfind("[P2H1", 0), 0u) << line;
  EXPECT_EQ(static_cast<int>(std::count(line.begin(), line.end(), '\n')), 1);
  std::vector<std::pair<int, int>> after;
  for (const TBigpeiceLink* g = r.control->CurrentSheets; g; g = g->Next)
    after.emplace_back(g->Sheet->FirstNo, g->Sheet->LastNo);
  EXPECT_EQ(after, numbers);
  EXPECT_EQ(second.SheetNo, 2);
  // Type 14 has no range export.
  r.app.Machine.MachineType = 14;
  const std::size_t asked = r.services.fileRequests.size();
  r.control->MachineExport->CommandRange(1, 1);
  EXPECT_EQ(r.services.fileRequests.size(), asked);
}

TEST(MachineExport, ChampionCommands) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 4;
  r.app.Machine.MachineFileCounter = 7;
  r.control->MachineExport->CommandAll();  // cancelled: the counter moved before the name
  EXPECT_EQ(r.services.fileRequests.back().fileName, "O8.Sia");
  EXPECT_EQ(r.services.fileRequests.back().filter, "卓大文件 (*.Sia)|*.Sia");
  EXPECT_EQ(r.app.Machine.MachineFileCounter, 8);
  const std::filesystem::path out = r.folder.path() / "sia";
  std::filesystem::create_directories(out);
  r.services.fileAnswers = {(out / "O9.Sia").string()};
  r.control->MachineExport->CommandAll();
  int used = 0;
  for (const TBigpeiceLink* g = r.control->CurrentSheets; g; g = g->Next) used += g->Sheet->Used;
  EXPECT_EQ(static_cast<int>(FilesIn(out).size()), used);
  EXPECT_TRUE(std::filesystem::exists(out / "O9_1.Sia"));
  // The range of sheet 2: one file, its physical sheets numbered from 1.
  const std::filesystem::path range = r.folder.path() / "range";
  std::filesystem::create_directories(range);
  r.services.fileAnswers = {(range / "R.Sia").string()};
  r.control->MachineExport->CommandRange(2, 2);
  ASSERT_EQ(FilesIn(range).size(), 1u);
  const std::string text = ReadFileBytes(range / "R_1.Sia").value_or("");
  EXPECT_NE(text.find("\r\n;2)"), std::string::npos);
  EXPECT_NE(text.find("[1"), std::string::npos);
}

// The overwrite question is about the numbered files the export writes, not
// about the chosen name, which is never written.
TEST(MachineExport, ChampionAsksAboutTheFilesItWrites) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 4;
  const std::filesystem::path out = r.folder.path() / "sia";
  std::filesystem::create_directories(out);
  std::ofstream(out / "O1_1.Sia") << "old";
  // O1_1.Sia present, O1.Sia absent: asked, and refused the old file stays.
  r.services.fileAnswers = {(out / "O1.Sia").string()};
  r.services.questionAnswers = {false};
  r.control->MachineExport->CommandAll();
  ASSERT_EQ(r.services.records.back().kind, "question");
  EXPECT_EQ(r.services.records.back().text, kOverwriteFileText);
  EXPECT_EQ(ReadFileBytes(out / "O1_1.Sia").value_or(""), "old");
  EXPECT_FALSE(std::filesystem::exists(out / "O1_2.Sia"));
  // Agreed: replaced.
  r.services.fileAnswers = {(out / "O1.Sia").string()};
  r.services.questionAnswers = {true};
  r.control->MachineExport->CommandAll();
  EXPECT_NE(ReadFileBytes(out / "O1_1.Sia").value_or("old"), "old");
  // Only the chosen name exists (it is not written): no question.
  const std::filesystem::path other = r.folder.path() / "other";
  std::filesystem::create_directories(other);
  std::ofstream(other / "P.Sia") << "mine";
  r.services.Clear();
  r.services.fileAnswers = {(other / "P.Sia").string()};
  r.control->MachineExport->CommandAll();
  for (const auto& rec : r.services.records) EXPECT_NE(rec.kind, "question");
  EXPECT_TRUE(std::filesystem::exists(other / "P_1.Sia"));
  EXPECT_EQ(ReadFileBytes(other / "P.Sia").value_or(""), "mine");
  // A range: its file R_1.Sia is asked about.
  std::ofstream(other / "R_1.Sia") << "old";
  r.services.Clear();
  r.services.fileAnswers = {(other / "R.Sia").string()};
  r.services.questionAnswers = {false};
  r.control->MachineExport->CommandRange(2, 2);
  ASSERT_FALSE(r.services.records.empty());
  EXPECT_EQ(r.services.records.back().kind, "question");
  EXPECT_EQ(ReadFileBytes(other / "R_1.Sia").value_or(""), "old");
}

// The IVACO range export writes IVACO programs of the chosen sheets.
TEST(MachineExport, IvacoCommands) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 8;
  r.app.Machine.InterpMinDistance = 0.5;
  const std::filesystem::path all = r.folder.path() / "all";
  r.services.fileAnswers = {all.string()};
  r.control->MachineExport->CommandAll();
  EXPECT_EQ(r.services.fileRequests.back().title, "输出意维高(IVACO)机器码...");
  int used = 0;
  for (const TBigpeiceLink* g = r.control->CurrentSheets; g; g = g->Next) used += g->Sheet->Used;
  EXPECT_EQ(static_cast<int>(FilesIn(all).size()), used);
  EXPECT_TRUE(std::filesystem::exists(all / "订单甲-001.gla"));
  EXPECT_EQ(r.app.Machine.InterpMinDistance, 0.5);
  const std::filesystem::path range = r.folder.path() / "range";
  r.services.fileAnswers = {range.string()};
  r.control->MachineExport->CommandRange(2, 2);
  ASSERT_EQ(FilesIn(range).size(), 1u);
  EXPECT_EQ(ReadFileBytes(range / "订单甲-001.gla"), ReadFileBytes(all / "订单甲-002.gla"));
}

// The folder dialog's answer with a separator at its end ("F.Files/", as a
// new folder typed so comes back) is the folder F.Files: the dialog opens
// beside it next time, Eagle's programs are named after it, and what was
// written is recorded, so the range export after it removes the programs it
// does not write again and names them.
TEST(MachineExport, AFolderAnsweredWithASeparatorIsTheFolderItself) {
  struct Case {
    const char* what;
    int type;
    const char* first;  // the first program of the whole export
  };
  for (const Case& c : {Case{"IVACO", 8, "订单甲-001.gla"}, Case{"Eagle", 5, "F-001.Cp!"}}) {
    SCOPED_TRACE(c.what);
    ResultRun r;
    MainRoadOrder(r);
    r.app.Machine.MachineType = c.type;
    const std::filesystem::path plant = r.folder.path() / "plant", folder = plant / "F.Files";
    r.services.fileAnswers = {folder.string() + "/"};
    const std::size_t said = r.services.Messages().size();
    r.control->MachineExport->CommandAll();
    ASSERT_FALSE(r.services.fileRequests.empty());
    EXPECT_TRUE(r.services.fileRequests.back().folder);
    EXPECT_EQ(r.app.Machine.MachineFolder, plant.string() + "/");
    const auto all = FilesIn(folder);
    ASSERT_GE(all.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(folder / c.first));
    EXPECT_EQ(r.services.Messages().size(), said) << r.services.LastMessage();

    // The same again, answered "F.Files//": the set over itself, nothing removed.
    r.services.fileAnswers = {folder.string() + "//"};
    r.services.questionAnswers = {true};
    r.control->MachineExport->CommandAll();
    EXPECT_EQ(r.services.records.back().kind, "question");
    EXPECT_EQ(FilesIn(folder), all);

    // Sheet 1 alone into "F.Files": the programs of the others go, named.
    r.services.fileAnswers = {folder.string()};
    r.services.questionAnswers = {true};
    r.control->MachineExport->CommandRange(1, 1);
    const auto one = FilesIn(folder);
    std::vector<std::string> gone;
    for (const auto& f : all)
      if (std::find(one.begin(), one.end(), f) == one.end()) gone.push_back(f.filename().string());
    ASSERT_FALSE(gone.empty());
    EXPECT_EQ(r.services.LastMessage(), EarlierFilesRemovedText(gone));
  }
}

// The N-numbered export writes a folder of numbered programs; the Fushan
// command says that its file is not written instead of doing nothing.
TEST(MachineExport, NumberedNcAndFushanCommands) {
  ResultRun r;
  MainRoadOrder(r);
  r.app.Machine.MachineType = 12;
  const std::filesystem::path folder = r.folder.path() / "nc";
  r.services.fileAnswers = {folder.string()};
  r.control->MachineExport->CommandAll();
  EXPECT_EQ(r.services.fileRequests.back().filter, "机器码文件目录 (*.NC)|*.NC");
  ASSERT_FALSE(FilesIn(folder).empty());
  EXPECT_EQ(FilesIn(folder)[0].filename().string(), "订单甲-001.NC");
  for (const auto& f : FilesIn(folder)) {
    const test::GReplay rep = test::ReplayGcode(ReadFileBytes(f).value_or(""));
    EXPECT_TRUE(rep.ok) << f << ": " << rep.error;
  }
  r.app.Machine.MachineType = 11;
  const std::filesystem::path sun = r.folder.path() / "sun";
  r.services.fileAnswers = {sun.string()};
  r.control->MachineExport->CommandAll();
  EXPECT_EQ(r.services.fileRequests.back().title, "输出朝阳(MorningSUN)机器码...");
  ASSERT_FALSE(FilesIn(sun).empty());
  EXPECT_EQ(FilesIn(sun)[0].filename().string(), "订单甲1.NC");
  for (const auto& f : FilesIn(sun)) {
    const test::GReplay rep = test::ReplayGcode(ReadFileBytes(f).value_or(""), test::GDialect::MorningSun);
    EXPECT_TRUE(rep.ok) << f << ": " << rep.error;
  }
  r.app.Machine.MachineType = 2;
  const std::size_t asked = r.services.fileRequests.size();
  r.control->MachineExport->CommandAll();
  r.control->MachineExport->CommandRange(1, 1);
  EXPECT_EQ(r.services.fileRequests.size(), asked);
  ASSERT_GE(r.services.Messages().size(), 2u);
  EXPECT_EQ(r.services.LastMessage(), kFushanNotWrittenText);
}

// The entity-list command asks for one file under the counted name; the CATCH
// commands fill a folder with one program without extension per used sheet.
TEST(MachineExport, EntityListAndCatchCommands) {
  ResultRun r;
  MainRoadOrder(r);
  int used = 0;
  for (const TBigpeiceLink* g = r.control->CurrentSheets; g; g = g->Next) used += g->Sheet->Used;
  r.app.Machine.MachineType = 6;
  r.app.Machine.MachineFileCounter = 7;
  r.control->MachineExport->CommandAll();  // cancelled: the counter moved before the name
  EXPECT_EQ(r.services.fileRequests.back().title, "输出切割机器码...");
  EXPECT_EQ(r.services.fileRequests.back().filter, "机器码文件 (*.NC)|*.NC");
  EXPECT_EQ(r.services.fileRequests.back().fileName, "S8.NC");
  EXPECT_EQ(r.app.Machine.MachineFileCounter, 8);
  const std::filesystem::path file = r.folder.path() / "S9.NC";
  r.services.fileAnswers = {file.string()};
  r.control->MachineExport->CommandAll();
  const std::string list = ReadFileBytes(file).value_or("");
  EXPECT_EQ(static_cast<int>(std::count(list.begin(), list.end(), '#')), 6 * used);
  ASSERT_GE(list.size(), 5u);
  EXPECT_EQ(list.substr(list.size() - 5), "!!!\r\n");

  for (int type : {7, 10}) {
    SCOPED_TRACE(type);
    r.app.Machine.MachineType = type;
    const std::filesystem::path folder = r.folder.path() / ("cat" + std::to_string(type));
    r.services.fileAnswers = {folder.string()};
    r.control->MachineExport->CommandAll();
    EXPECT_EQ(r.services.fileRequests.back().title, "输出凯奇(CATCH)机器码...");
    EXPECT_EQ(r.services.fileRequests.back().filter, "凯奇(CATCH)文件目录 (*.CAT)|*.CAT");
    EXPECT_EQ(r.services.fileRequests.back().fileName, "订单甲");
    const auto files = FilesIn(folder);
    ASSERT_EQ(static_cast<int>(files.size()), used);
    EXPECT_EQ(files[0].filename().string(), "订单甲1");
    for (const auto& f : files) {
      const std::string text = ReadFileBytes(f).value_or("");
      const test::GReplay rep = test::ReplayGcode(text, test::GDialect::Catch);
      EXPECT_TRUE(rep.ok) << f << ": " << rep.error;
      EXPECT_GT(rep.cutLength, 0) << f;
      // Only the first form writes knife directions.
      EXPECT_EQ(text.find(" C") != std::string::npos, type == 7) << f;
    }
    // Written again only after the question.
    r.services.fileAnswers = {folder.string()};
    r.services.questionAnswers = {false};
    ASSERT_TRUE(WriteFileAtomic(files[0], "old"));
    r.control->MachineExport->CommandAll();
    EXPECT_EQ(r.services.records.back().text, kOverwriteFolderText);
    EXPECT_EQ(ReadFileBytes(files[0]), std::string("old"));
  }
}

// The pieces of a sheet as the cut drawing prints them: the blocks (page
// rectangles inside the sheet outline) split by the lines drawn across them,
// in sheet millimetres.
std::vector<test::GPiece> DrawnPieces(const TPage_Graph& page, double L, double W) {
  const TRectangle_Cad& outline = page.Rectangles.at(0);
  const double ox = std::min(outline.Corner1.X, outline.Corner2.X);
  const double oy = std::min(outline.Corner1.Y, outline.Corner2.Y);
  const double sx = std::fabs(outline.Corner2.X - outline.Corner1.X) / L;
  const double sy = std::fabs(outline.Corner2.Y - outline.Corner1.Y) / W;
  auto X = [&](double px) { return std::round((px - ox) / sx * 100) / 100; };
  auto Y = [&](double py) { return std::round((py - oy) / sy * 100) / 100; };
  std::vector<test::GPiece> pieces;
  for (std::size_t i = 1; i < page.Rectangles.size(); ++i) {
    const TRectangle_Cad& r = page.Rectangles[i];
    const double x1 = std::min(X(r.Corner1.X), X(r.Corner2.X)), x2 = std::max(X(r.Corner1.X), X(r.Corner2.X));
    const double y1 = std::min(Y(r.Corner1.Y), Y(r.Corner2.Y)), y2 = std::max(Y(r.Corner1.Y), Y(r.Corner2.Y));
    std::vector<double> xs{x1, x2}, ys{y1, y2};
    for (const TLine_Cad& l : page.Lines) {
      const double a = X(l.StartPoint.X), b = X(l.EndPoint.X), c = Y(l.StartPoint.Y), d = Y(l.EndPoint.Y);
      if (a == b && a > x1 && a < x2 && std::min(c, d) == y1 && std::max(c, d) == y2) xs.push_back(a);
      if (c == d && c > y1 && c < y2 && std::min(a, b) == x1 && std::max(a, b) == x2) ys.push_back(c);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (std::size_t u = 0; u + 1 < xs.size(); ++u)
      for (std::size_t v = 0; v + 1 < ys.size(); ++v) pieces.push_back({xs[u], ys[v], xs[u + 1], ys[v + 1]});
  }
  return pieces;
}

// For each offcut corner, the printed drawing of the first sheet and its G-code
// program describe the same cuts: the replayed straight cuts separate exactly
// the pieces the drawing shows.
// Two outlines with arcs whose cut chain changes them: a half circle on a
// base line drawn in two halves (the chain merges them into one) and a
// rounded rectangle (the chain turns its arcs' direction).
std::unique_ptr<TBrimlight_Shape> HalfCircleOnTwoLines(const TMachineSettings& machine) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->KindName = "扇形";
  s->Quantity = 1;
  TLine_Record right, left;
  right.StartPoint = {0, 500, 0, 0};
  right.EndPoint = {0, 1000, 0, 0};
  left.StartPoint = {0, 500, 0, 0};
  left.EndPoint = {0, 0, 0, 0};
  TCircle_Arc_Record a;
  a.Centre = {0, 500, 0, 0};
  a.Radius = 500;
  a.Diameter = 1000;
  a.StartDeg = 0;
  a.EndDeg = 180;
  a.StartRad = 0;
  a.EndRad = std::numbers::pi;
  BrimlightShape_AddLine(*s, right);
  BrimlightShape_AddLine(*s, left);
  BrimlightShape_AddArc(*s, a);
  BrimlightShape_Normalize(*s, machine);
  return s;
}

std::unique_ptr<TBrimlight_Shape> RoundedRectangle(const TMachineSettings& machine) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->KindName = "圆角矩形";
  s->Quantity = 1;
  const double l = 800, w = 500, r = 60;
  const double lines[4][4] = {{r, 0, l - r, 0}, {l, r, l, w - r}, {l - r, w, r, w}, {0, w - r, 0, r}};
  for (const auto& c : lines) {
    TLine_Record line;
    line.StartPoint = {0, c[0], c[1], 0};
    line.EndPoint = {0, c[2], c[3], 0};
    BrimlightShape_AddLine(*s, line);
  }
  const double corners[4][3] = {{l - r, r, -90}, {l - r, w - r, 0}, {r, w - r, 90}, {r, r, 180}};
  for (const auto& c : corners) {
    TCircle_Arc_Record a;
    a.Centre = {0, c[0], c[1], 0};
    a.Radius = r;
    a.Diameter = 2 * r;
    a.StartDeg = c[2];
    a.EndDeg = c[2] + 90;
    a.StartRad = c[2] * std::numbers::pi / 180;
    a.EndRad = (c[2] + 90) * std::numbers::pi / 180;
    BrimlightShape_AddArc(*s, a);
  }
  BrimlightShape_Normalize(*s, machine);
  return s;
}

// The shape records a work sheet saves.
std::string SavedShapes(const TSpecialShapes& shapes) {
  TSaveMemo memo;
  BrimlightShapes_SaveToMemo(shapes, memo);
  std::string text;
  for (int i = 0; i < memo.Count(); ++i) text += memo.Get(i) + "\n";
  return text;
}

// A result whose pieces carry outlines with arcs, shown and exported as a
// machine program: the order's shapes, as the work sheet saves them, are
// those it had before the result was shown. Before, the pages' and the
// export's cut chains rewrote them: the arcs' direction field turned, lines
// merged and the elements were numbered anew.
TEST(MachineExport, ShowingAndExportingAResultLeavesTheOrdersShapesAsTheyWere) {
  ResultRun r;
  r.app.SpecialShapes.push_back(HalfCircleOnTwoLines(r.app.Machine));
  r.app.SpecialShapes.push_back(RoundedRectangle(r.app.Machine));
  for (int i = 0; i < 2; ++i) r.app.SpecialShapes[static_cast<std::size_t>(i)]->Id = i + 1;
  const std::string designed = SavedShapes(r.app.SpecialShapes);
  std::vector<testresult::Line> lines;
  for (const auto& shape : r.app.SpecialShapes)
    lines.push_back({std::ceil(shape->MaterialLength), std::ceil(shape->MaterialWidth), 2});
  r.Order(lines, {}, {{2440, 1830}});
  auto byShape = [&](double length, double width) {
    for (const auto& shape : r.app.SpecialShapes)
      if (std::ceil(shape->MaterialLength) == length && std::ceil(shape->MaterialWidth) == width) return shape->Id;
    return 0;
  };
  for (TpeiceNode* list : {r.pieces, r.inputPieces})
    for (TpeiceNode* n = list; n; n = n->Next) n->ShapeID = byShape(n->Length, n->Width);
  for (TPeice& p : r.app.Run.PeiceTable) p.ShapeID = byShape(p.Length, p.Width);
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  r.control->OrderName = "圆弧";
  ASSERT_GT(r.control->PageSet.PageCount(), 0);
  EXPECT_EQ(SavedShapes(r.app.SpecialShapes), designed);

  r.app.Machine.MachineType = 9;
  const std::filesystem::path out = r.folder.path() / "out";
  r.services.fileAnswers = {(out / "圆弧").string()};
  r.control->MachineExport->CommandAll();
  const auto files = FilesIn(out);
  ASSERT_FALSE(files.empty());
  const std::string program = ReadFileBytes(files[0]).value_or("");
  const test::GReplay rep = test::ReplayGcode(program);
  EXPECT_TRUE(rep.ok) << rep.error;
  EXPECT_NE(program.find("G02"), std::string::npos) << program;  // the outlines' arcs are cut
  EXPECT_EQ(SavedShapes(r.app.SpecialShapes), designed);
}

TEST(MachineExport, PrintedDrawingAndProgramAgreeForEveryOffcutCorner) {
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE("corner " + std::to_string(corner));
    ResultRun r;
    MainRoadOrder(r);
    r.app.Machine.MachineType = 9;
    r.control->OffcutCorner = corner;
    const TBigpeice& sheet = *r.control->CurrentSheets->Sheet;
    TPage_Graph page;
    r.control->DrawSheetLayout(page, 0, TLayoutSlot{20, 30});
    const std::vector<test::GPiece> pieces = DrawnPieces(page, sheet.SheetLength, sheet.SheetWidth);
    int expected = 0;
    for (const TBP_Line& strip : sheet.BestStrips)
      for (const TFill_Rectangle& rect : strip.Rects) {
        if (!rect.Used) break;
        expected += rect.Peice.PlaceAcross * rect.Peice.PlaceAlong;
      }
    ASSERT_EQ(static_cast<int>(pieces.size()), expected);

    const std::filesystem::path out = r.folder.path() / ("c" + std::to_string(corner));
    r.services.fileAnswers = {(out / "P").string()};
    r.control->MachineExport->CommandAll();
    const auto files = FilesIn(out);
    ASSERT_FALSE(files.empty());
    const test::GReplay rep = test::ReplayGcode(ReadFileBytes(files[0]).value_or(""));
    ASSERT_TRUE(rep.ok) << rep.error;
    EXPECT_EQ(test::StrokesOutsideSheet(rep, sheet.SheetLength, sheet.SheetWidth), "");
    EXPECT_EQ(test::SeparationFaults(rep.strokes, pieces, sheet.SheetLength, sheet.SheetWidth), "");
  }
}

}  // namespace
}  // namespace vetrix
