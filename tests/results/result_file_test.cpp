// The result file: a result written, read back and written again gives the
// same bytes, the same statistics, the same sheet groups and the same pages;
// the file's block layout; Save, Save As and Open with their faults mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <filesystem>
#include <fstream>

#include "common/CommaLocale.h"
#include "common/EditorSaves.h"
#include "common/TempFolder.h"
#include "platform/Convert.h"
#include "platform/Limits.h"
#include "optimiser/Big_Peice.h"
#include "optimiser/List_Records.h"
#include "platform/MemoLines.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "results/Machine_Export.h"
#include "results/PageDump.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "results/Result_Xml.h"
#include "results/Stock_Deduction.h"
#include "shapes/Shape_Records.h"
#include "common/TestPaths.h"
#include "results/TwoSolutionResult.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string U8(const std::filesystem::path& p) {
  const auto s = p.u8string();
  return {s.begin(), s.end()};
}

// Everything the statistics of a shown result say, as one comparable text.
std::string StatisticsText(const TGraph_Control& c) {
  const TResultStatistics& s = c;
  std::string t;
  auto add = [&t](const char* name, double v) { t += std::string(name) + "=" + FloatToText(v) + "\n"; };
  add("SheetArea", s.SheetArea);
  add("CutArea", s.CutArea);
  add("PieceArea", s.PieceArea);
  add("PieceKinds", s.PieceKinds);
  add("PieceCount", s.PieceCount);
  add("PieceWeight", s.PieceWeight);
  add("PatternCount", s.PatternCount);
  add("SheetCount", s.SheetCount);
  add("Utilisation", s.Utilisation);
  add("WasteArea", s.WasteArea);
  add("CutUtilisation", s.CutUtilisation);
  add("CutWasteArea", s.CutWasteArea);
  add("Money", s.Money);
  add("SheetWeight", s.SheetWeight);
  add("PieceAreaBeforeLast", s.PieceAreaBeforeLast);
  add("SheetAreaBeforeLast", s.SheetAreaBeforeLast);
  add("CutAreaBeforeLast", s.CutAreaBeforeLast);
  add("UtilisationBeforeLast", s.UtilisationBeforeLast);
  add("WasteBeforeLast", s.WasteBeforeLast);
  add("CutUtilisationBeforeLast", s.CutUtilisationBeforeLast);
  add("CutWasteBeforeLast", s.CutWasteBeforeLast);
  add("LastUtilisation", s.LastUtilisation);
  add("LastPricePerUse", s.LastPricePerUse);
  add("LastPieceArea", s.LastPieceArea);
  add("LastSheetArea", s.LastSheetArea);
  add("LastWaste", s.LastWaste);
  add("LastSheetCount", s.LastSheetCount);
  add("LastCutUtilisation", s.LastCutUtilisation);
  add("LastCutPricePerUse", s.LastCutPricePerUse);
  add("LastCutArea", s.LastCutArea);
  add("LastCutWaste", s.LastCutWaste);
  add("Thickness", c.Thickness);
  add("SolutionCount", c.SolutionCount);
  add("CurrentNumber", c.CurrentNumber);
  add("Unstable", c.CustomerCheckFailed);
  t += "StockType=" + s.StockType + "\nMachine=" + c.MachineName + "\nOrder=" + c.OrderName + "\n";
  // The sheet groups on show with their layouts.
  for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next) {
    const TBigpeice& S = *g->Sheet;
    t += "group kind " + std::to_string(S.StockKind) + " x" + std::to_string(S.IdenticalSheets) + " sheets " +
         std::to_string(S.FirstNo) + "-" + std::to_string(S.LastNo) + (S.Used ? " used" : "") +
         (S.Turned ? " turned" : "") + "\n";
    for (const TBP_Line& line : S.BestStrips) {
      if (line.Rects.empty() || !line.Rects[0].Used) break;  // the layout ends here
      t += " strip " + FloatToText(line.Depth) + ":";
      for (const TFill_Rectangle& r : line.Rects)
        if (r.Used)
          t += " [" + std::to_string(r.Peice.RunIndex) + " " + std::to_string(r.Peice.Across) + "x" +
               std::to_string(r.Peice.Along) + " @" + FloatToText(r.Peice.X1) + "," + FloatToText(r.Peice.Y1) +
               " q" + std::to_string(r.Peice.Quantity) + " c" + std::to_string(CustomerNodeCount(r.Peice.Customers)) +
               "]";
      t += "\n";
    }
  }
  return t;
}

// Page kinds in order: the structure of the page set.
std::string PageKinds(const TPageSet& set) {
  std::string t;
  for (const auto& p : set.Pages) t += p->PageKind + " ";
  return t;
}

// A result of two solutions whose sheets serve two customers per size, with
// the special shapes of the record fixture in the job.
class ResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override { testresult::MakeTwoSolutionResult(r, file, shapeId); }

  ResultRun r;
  std::filesystem::path file;
  int shapeId = 0;
};

// Every page kind is there, each page holds more than its page number, and the
// special shape's outline is on the cut drawings: the dumps compare real pages.
void ExpectEveryPageKindDrawn(const TPageSet& set) {
  for (std::string_view kind : {PageKindSum, PageKindCutGraph, PageKindSizeList, PageKindPatterns}) {
    int pages = 0;
    for (const auto& p : set.Pages) {
      if (p->PageKind != kind) continue;
      ++pages;
      EXPECT_GT(p->Texts.size(), 1u) << kind << " page " << p->PageNo;
    }
    EXPECT_GT(pages, 0) << kind;
  }
  std::size_t outlines = 0;
  for (const auto& p : set.Pages)
    if (p->PageKind == PageKindCutGraph) outlines += p->Circles.size() + p->Arcs.size() + p->Curves.size();
  EXPECT_GT(outlines, 0u) << "special shape outlines on the cut drawings";
}

TEST_F(ResultFileTest, WrittenReadAndWrittenAgainIsByteIdenticalAndShowsTheSameResult) {
  TGraph_Control& c = *r.control;
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string first = Bytes(file);
  const std::string stats = StatisticsText(c);
  const std::string kinds = PageKinds(c.PageSet);
  ExpectEveryPageKindDrawn(c.PageSet);
  const std::string pages = testresult::DumpPages(c.PageSet);
  ASSERT_FALSE(c.CustomerCheckFailed);
  ASSERT_EQ(c.SolutionCount, 2);

  ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(file)));
  EXPECT_EQ(StatisticsText(c), stats);
  EXPECT_EQ(PageKinds(c.PageSet), kinds);
  EXPECT_EQ(testresult::DumpPages(c.PageSet), pages);
  testresult::ExpectTotalsMatchTheSheets(r);
  EXPECT_EQ(r.app.SpecialShapes.size(), 2u);
  EXPECT_EQ(c.QualityLevel, 3);  // the level asked for, not the pass counter
  EXPECT_EQ(c.OptimiseTime, 18.0 / 1440.0);  // the fixture's run time, whole seconds
  EXPECT_FALSE(r.link.menus.F1);
  EXPECT_TRUE(r.link.menus.N17);  // two solutions: the next one can be chosen
  EXPECT_TRUE(c.CheckPools());

  const std::filesystem::path again = r.folder / "again.ort";
  ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(again)));
  EXPECT_EQ(Bytes(again), first);

  // The second solution shows the same after the round trip as well (the
  // copy's work sheet beside it carries the run's date).
  const std::string header[] = {"again", "", "0", "0", "5", "0", "", DateToText(c.ProductionDate), "0", "0", "0", "0", "0", "0", ""};
  std::string sheet;
  for (const std::string& line : header) sheet += line + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(r.folder / "again.wst", sheet));
  c.NextSolution();
  const std::string second = StatisticsText(c) + testresult::DumpPages(c.PageSet);
  ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(again)));
  c.NextSolution();
  EXPECT_EQ(StatisticsText(c) + testresult::DumpPages(c.PageSet), second);
}

// A result file that an earlier version wrote after a run holds its outlines'
// arcs with the direction the cut chain gave them (-1): opened, shown,
// exported and saved with no edit, it writes the bytes it was opened from.
// The first line where `a` and `b` part, "" where they are the same.
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return a.substr(from, a.find('\r', from) - from) + " | " + b.substr(from, b.find('\r', from) - from);
}

TEST_F(ResultFileTest, AFileWhoseArcsHoldTheCutDirectionSavesTheSameBytes) {
  TGraph_Control& c = *r.control;
  const std::string designed = "*CIRCLEARC*7*250*60*0*20*40*-30*90*0*";
  std::string bytes = Bytes(file);
  const std::size_t at = bytes.find(designed);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, designed.size(), "*CIRCLEARC*7*250*60*0*20*40*-30*90*-1*");
  const std::filesystem::path earlier = r.folder / "earlier.ort";
  ASSERT_TRUE(WriteFileAtomic(earlier, bytes));
  ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(earlier)));
  const std::filesystem::path again = r.folder / "again.ort";
  ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(again)));
  EXPECT_EQ(FirstDifferentLine(bytes, Bytes(again)), "");
  r.app.Machine.MachineType = 9;
  r.services.fileAnswers = {(r.folder / "export" / "订单A").string()};
  c.MachineExport->CommandAll();
  ASSERT_TRUE(r.services.fileAnswers.empty());
  ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(again)));
  EXPECT_EQ(FirstDifferentLine(bytes, Bytes(again)), "");
}

// The locale the program runs under never changes a byte of a result file,
// nor a figure read back from one.
TEST_F(ResultFileTest, ACommaLocaleWritesAndReadsTheSameResult) {
  TGraph_Control& c = *r.control;
  const std::string first = Bytes(file);
  const std::string stats = StatisticsText(c);
  test::CommaLocale comma;
  VETRIX_REQUIRE_COMMA_LOCALE(comma);
  const std::filesystem::path again = r.folder / "comma.ort";
  ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(again)));
  const std::string bytes = Bytes(again);
  EXPECT_TRUE(bytes == first) << "written under the comma locale:\n" << bytes.substr(0, 300);
  ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(file)));
  EXPECT_EQ(StatisticsText(c), stats);
}

// The statistics of every solution, shown one after the other from the first.
std::vector<std::string> EverySolution(TGraph_Control& c) {
  std::vector<std::string> all;
  c.FirstSolution();
  for (int n = 1; n <= c.SolutionCount; ++n) {
    all.push_back(StatisticsText(c) + testresult::DumpPages(c.PageSet));
    c.NextSolution();
  }
  return all;
}

// A limited-stock run of six order lines for three customers on three stock
// kinds with full optimisation, left on show with its result file saved.
void RunSixLinesOnThreeKinds(ResultRun& r, TRunOrderData& order, TRunSettings& settings) {
  TRunState& R = r.app.Run;
  struct OrderLine {
    double length, width;
    int quantity;
    const char* customer;
  };
  const OrderLine lines[] = {{400, 300, 4, "甲"}, {400, 300, 2, "乙"}, {300, 200, 8, "甲"},
                             {500, 100, 5, "乙"}, {200, 200, 7, "丙"}, {600, 250, 3, "丙"}};
  int no = 1;
  for (const OrderLine& l : lines) {
    TpeiceNode* n = NewPeiceNode();
    n->No = no++;
    n->LayoutLength = n->Length = l.length;
    n->LayoutWidth = n->Width = l.width;
    n->LayoutArea = n->NetArea = l.length * l.width;
    n->Quantity = l.quantity;
    n->Rotate = true;
    n->Custmer = l.customer;
    JoinPeiceLists(r.pieces, n);
  }
  const double sizes[][3] = {{1200, 1000, 2}, {1500, 1000, 100}, {1000, 800, 2}};
  for (const auto& s : sizes) {
    TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
    ClearStockNode(n);
    n->SheetLength = n->UsableLength = s[0];
    n->SheetWidth = n->UsableWidth = s[1];
    n->Area = n->UsableArea = s[0] * s[1];
    n->Quantity = static_cast<int>(s[2]);
    n->Price = s[0] / 10;
    n->Type = "F";
    n->ThickNess = 5;
    JoinStockLists(r.stocks, n);
  }
  r.cut = std::make_unique<TCut_Best>(R, &r.services);
  r.control->ConnectRunDriver(*r.cut);
  r.control->ResultFileIO->Connect();
  order.OrderName = "订单A";
  order.WorkSheetFile = r.workSheet;
  order.TimeLimit = 1.0;
  order.FullOptimisation = true;
  settings.QualityLevel = 2;
  settings.LimitedStock = true;
  r.cut->Run(r.pieces, r.stocks, order, settings);
}

TEST(ResultFileRun, ARunsFileReadBackOnARedisplayShowsEverySolutionAsBefore) {
  ResultRun r;
  TRunOrderData order;
  TRunSettings settings;
  RunSixLinesOnThreeKinds(r, order, settings);
  TGraph_Control& c = *r.control;
  ASSERT_GE(c.SolutionCount, 2);
  const std::filesystem::path file = r.folder / "订单A.ort";
  const std::string written = Bytes(file);
  const std::vector<std::string> before = EverySolution(c);

  r.cut->Redisplay(r.pieces, r.stocks, order, settings);
  EXPECT_EQ(c.ResultFileIO->ShownFile(), U8(file));
  ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(r.folder / "again.ort")));
  EXPECT_EQ(Bytes(r.folder / "again.ort"), written);
  EXPECT_EQ(EverySolution(c), before);
  EXPECT_TRUE(c.CheckPools());
}

// The outline of a special shape is laid on each cell and scaled to each page
// while the cut drawings are drawn; the result file keeps the outline as the
// order holds it, so the file a run writes is the file every later save
// writes, whichever page layout was drawn last.
TEST_F(ResultFileTest, ASaveAfterThePagesAreDrawnAgainWritesTheRunsFile) {
  TGraph_Control& c = *r.control;
  const std::string written = Bytes(file);
  const TBrimlight_Shape& shape = *r.app.SpecialShapes[0];
  const double scale = shape.Scale, x = shape.PosX, y = shape.PosY;
  const bool turned = shape.Turned;
  for (int perPage : {1, 12, 2, 6}) {
    SCOPED_TRACE(perPage);
    c.SetPagesPerScreen(perPage);
    ExpectEveryPageKindDrawn(c.PageSet);
    c.ResultFileIO->Save();
    EXPECT_EQ(Bytes(file), written);
    EXPECT_EQ(shape.Scale, scale);
    EXPECT_EQ(shape.PosX, x);
    EXPECT_EQ(shape.PosY, y);
    EXPECT_EQ(shape.Turned, turned);
  }
}

// Showing a solution regroups its sheets (groups split by order line, equal
// layouts merged, sheets numbered): the file written after the run holds every
// solution as it is shown, so going through the solutions changes nothing of
// what a save writes, after the run and after the file is opened again.
TEST_F(ResultFileTest, ASaveAfterEverySolutionWasShownWritesTheRunsFile) {
  TGraph_Control& c = *r.control;
  const std::string written = Bytes(file);
  ASSERT_EQ(c.SolutionCount, 2);
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "opened again" : "after the run");
    if (reopened) ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(file)));
    c.NextSolution();
    ASSERT_EQ(c.CurrentNumber, 2);
    c.ResultFileIO->Save();
    EXPECT_EQ(Bytes(file), written);
    c.FirstSolution();
    c.ResultFileIO->Save();
    EXPECT_EQ(Bytes(file), written);
  }
}

// A machine program lays each outline on its cells as it writes them; the
// result saved after the export is the run's file all the same.
TEST_F(ResultFileTest, ASaveAfterAMachineExportWritesTheRunsFile) {
  TGraph_Control& c = *r.control;
  const std::string written = Bytes(file);
  // The types whose programs carry the outlines' paths (Bottero marks the
  // sheets it wrote in the result, which is its own record).
  for (int type : {9, 13, 3, 5, 11, 12}) {
    SCOPED_TRACE(type);
    r.app.Machine.MachineType = type;
    r.services.fileAnswers = {(r.folder / ("export" + std::to_string(type)) / "订单A").string()};
    c.MachineExport->CommandAll();
    ASSERT_TRUE(r.services.fileAnswers.empty());
    c.ResultFileIO->Save();
    EXPECT_EQ(Bytes(file), written);
  }
}

// The booking register knows a result by its identity: each solution of a
// run has its own, and it stays the same however the solution comes back on
// show: shown again after another one (which regroups its sheets by
// customer), opened from its file, from a copy saved again, and under a
// locale with a decimal comma.
TEST(ResultFileRun, EachSolutionKeepsItsIdentityWhereverItIsShownFrom) {
  ResultRun r;
  r.services.clock += 0.6;  // run in the afternoon: the file keeps the day alone
  TRunOrderData order;
  TRunSettings settings;
  RunSixLinesOnThreeKinds(r, order, settings);
  TGraph_Control& c = *r.control;
  ASSERT_GE(c.SolutionCount, 2);
  auto identity = [&] { return c.StockBooking->ResultIdentity(); };
  auto show = [&](int number) {
    if (number == 1) c.FirstSolution();
    else c.LastSolution();
    EXPECT_EQ(c.CurrentNumber, number);
  };
  const std::string firstId = identity();  // as the run left it on show
  c.LastSolution();
  const int last = c.CurrentNumber;
  const std::string lastId = identity();
  EXPECT_NE(firstId, lastId);
  const std::filesystem::path file = r.folder / "订单A.ort", copy = r.folder / "归档.ort";
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  // Both solutions shown in turn, each with the identity it had after the run.
  auto expectBoth = [&] {
    for (const int number : {last, 1}) {
      show(number);
      EXPECT_EQ(identity(), number == 1 ? firstId : lastId) << "solution " << number;
    }
  };
  const Step steps[] = {
      {"shown after another", [] {}},
      {"opened from its file", [&] { ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(file))); }},
      {"opened from a copy saved again",
       [&] {
         ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(copy)));
         ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(copy)));
       }},
      {"opened under a decimal comma",
       [&] {
         test::CommaLocale comma;
         ASSERT_TRUE(comma.active()) << comma.why();
         ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(file)));
         expectBoth();
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    expectBoth();
  }
}

TEST_F(ResultFileTest, HeaderAndListsStandWhereTheReaderLooksForThem) {
  TSaveMemo memo;
  ASSERT_TRUE(memo.LoadFromFile(file));
  EXPECT_EQ(memo.Get(0), "订单A");
  EXPECT_EQ(memo.Get(1), "备注");
  EXPECT_EQ(memo.Get(5), "切割机");  // the machine text of the solution on show
  EXPECT_EQ(memo.Get(6), "00:00:00");  // no cutting time after a run
  EXPECT_EQ(memo.Get(7), "00:18:00");
  EXPECT_EQ(memo.Get(8), DateToText(r.services.clock));
  EXPECT_EQ(memo.Get(9), "3");
  EXPECT_EQ(memo.Get(10), "");
  int index = 10;
  TStockNodePool pool(10);
  TBigPeiceRecordNode* stock = ReadStockListText(memo, index, pool);
  EXPECT_EQ(StockNodeCount(stock), 2);
  FreeStockNodes(pool, stock);
  stock = ReadStockListText(memo, index, pool);
  FreeStockNodes(pool, stock);
  TpeiceNode* pieces = ReadPeiceListText(memo, index);
  EXPECT_EQ(PeiceNodeCount(pieces), 4);  // as entered
  FreePeiceNodesWithCustomers(pieces);
  pieces = ReadPeiceListText(memo, index);
  EXPECT_EQ(PeiceNodeCount(pieces), 3);  // as prepared
  FreePeiceNodesWithCustomers(pieces);
  TSpecialShapes shapes;
  BrimlightShapes_LoadFromMemo(shapes, memo, index, r.app.Machine);
  EXPECT_EQ(shapes.size(), 2u);
  // Two solution blocks, then one "#######" for the list; the 18th line of a
  // block repeats the 17th.
  EXPECT_EQ(memo.Get(index + 1), kRecordMarker);
  EXPECT_EQ(memo.Get(index + 2), "1");
  EXPECT_EQ(memo.Get(index + 18), memo.Get(index + 17));
  r.app.SaveMemo = memo;
  TSolutionLink* read = r.control->ResultFileIO->ReadSolutions(index);
  EXPECT_EQ(Solution_Count(read), 2);
  EXPECT_EQ(read->Next->Solution.Number, 2);
  EXPECT_EQ(index, memo.Count() - 1);
  EXPECT_EQ(memo.Get(index), kListEndMarker);
  Solution_Release(r.app.Run, read);
}

TEST_F(ResultFileTest, SheetWithStripsOfTwoOneAndFourRectanglesKeepsItsLayout) {
  // One group with three strips of 2, 1 and 4 rectangles, a trailing unused
  // rectangle in the last strip and an unused strip after it.
  TRunState& R = r.app.Run;
  TBigpeiceLink* g = Bigpeice_NewFromPool(R);
  g->Sheet = std::make_unique<TBigpeice>();
  TBigpeice& S = *g->Sheet;
  S.StockKind = 1;
  S.IdenticalSheets = 3;
  S.StockType = "C";
  S.BestTurned = true;
  S.BestKind = 1;
  S.ResultLength = 1000;
  S.ResultWidth = 1500;
  int k = 0;
  for (int n : {2, 1, 4, 0}) {
    TBP_Line line;
    line.Area = 1000.5 * n;
    line.LeadAlong = n;
    line.Depth = 100 + n;
    for (int j = 0; j < n + 1; ++j) {
      TFill_Rectangle rect;
      rect.Used = j < n;
      rect.OrderPos = ++k;
      rect.RectText = "r" + std::to_string(k);
      rect.Peice.RunIndex = k % 3;
      rect.Peice.Across = j + 1;
      if (j == 0 && n == 4) {
        rect.Peice.Customers = NewCustomerNode();
        rect.Peice.Customers->SourceIndex = 2;
        rect.Peice.Customers->Custmer = "甲";
      }
      line.Rects.push_back(std::move(rect));
    }
    S.BestStrips.push_back(std::move(line));
  }
  TResult_File& io = *r.control->ResultFileIO;
  TSaveMemo& memo = r.app.SaveMemo;
  memo.Clear();
  io.WriteSheets(g);

  // The file: group marker, 40 values, then strips of 2, 1 and 4 rectangle records.
  int index = 0;
  EXPECT_EQ(memo.Get(0), kRecordMarker);
  index = 40;
  EXPECT_EQ(memo.Get(index - 8), "-1");  // turned as laid out (line 32 of the record)
  for (int n : {2, 1, 4}) {
    ASSERT_EQ(NextMemoLine(memo, index), kRecordMarker);
    index += 3;
    for (int j = 0; j < n; ++j) {
      ASSERT_EQ(NextMemoLine(memo, index), kRecordMarker) << "strip of " << n;
      EXPECT_EQ(NextMemoLine(memo, index), "-1");
      index += 2;
      TPeice p;
      ReadPeiceText(memo, index, p);
      FreeCustomerNodes(p.Customers);
    }
    EXPECT_EQ(NextMemoLine(memo, index), kListEndMarker);
  }
  EXPECT_EQ(NextMemoLine(memo, index), kListEndMarker);  // after the strips
  EXPECT_EQ(NextMemoLine(memo, index), kListEndMarker);  // after the groups
  EXPECT_EQ(index, memo.Count() - 1);
  // Written pieces carry the strip's and the rectangle's index.
  EXPECT_EQ(S.BestStrips[2].Rects[3].Peice.Placed, 2);
  EXPECT_EQ(S.BestStrips[2].Rects[3].Peice.Remaining, 3);

  index = -1;
  TBigpeiceLink* back = io.ReadSheets(index);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Next, nullptr);
  const TBigpeice& B = *back->Sheet;
  EXPECT_TRUE(B.Used);  // restored from the first strip
  EXPECT_TRUE(B.BestTurned);
  EXPECT_EQ(B.IdenticalSheets, 3);
  ASSERT_EQ(B.BestStrips.size(), 3u);
  const int counts[] = {2, 1, 4};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(B.BestStrips[i].Rects.size(), static_cast<std::size_t>(counts[i]));
    EXPECT_EQ(B.BestStrips[i].Depth, S.BestStrips[i].Depth);
    EXPECT_EQ(B.BestStrips[i].LeadAlong, S.BestStrips[i].LeadAlong);
    for (std::size_t j = 0; j < B.BestStrips[i].Rects.size(); ++j) {
      EXPECT_EQ(B.BestStrips[i].Rects[j].RectText, S.BestStrips[i].Rects[j].RectText);
      EXPECT_EQ(B.BestStrips[i].Rects[j].Peice.Across, S.BestStrips[i].Rects[j].Peice.Across);
    }
  }
  ASSERT_NE(B.BestStrips[2].Rects[0].Peice.Customers, nullptr);
  EXPECT_EQ(B.BestStrips[2].Rects[0].Peice.Customers->Custmer, "甲");
  // A group without a strip in use is read back unused.
  memo.Clear();
  S.BestStrips[0].Rects[0].Used = false;
  io.WriteSheets(g);
  index = -1;
  TBigpeiceLink* unused = io.ReadSheets(index);
  EXPECT_FALSE(unused->Sheet->Used);
  EXPECT_TRUE(unused->Sheet->BestStrips.empty());
  Bigpeice_Release(R, g);
  Bigpeice_Release(R, back);
  Bigpeice_Release(R, unused);
}

TEST_F(ResultFileTest, SaveAfterOpeningAnotherFileWritesThatFile) {
  TGraph_Control& c = *r.control;
  TResult_File& io = *c.ResultFileIO;
  // Save As with a bare name: the result file extension is added.
  const std::filesystem::path other = r.folder / "另一个";
  r.services.fileAnswers.push_back(U8(other));
  io.SaveAs();
  ASSERT_EQ(r.services.fileRequests.size(), 1u);
  const FileDialogRequest& ask = r.services.fileRequests[0];
  EXPECT_EQ(ask.title, "另存为...");
  EXPECT_EQ(ask.filter, "岚晶玻璃优化排版结果 (*.ort)|*.ort");
  EXPECT_EQ(ask.fileName, "订单A.ort");  // the whole name: the dialog keeps a dot inside it
  EXPECT_EQ(ask.initialFolder, FolderOfPath(c.ResultFile));
  const std::filesystem::path otherFile = r.folder / "另一个.ort";
  ASSERT_TRUE(std::filesystem::exists(otherFile));
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_EQ(io.ShownFile(), c.ResultFile);  // Save As leaves the file Save writes to

  // Open the other file, then Save: the opened file is written, the run's is not.
  r.services.fileAnswers.push_back(U8(otherFile));
  io.OpenDialog();
  EXPECT_EQ(r.services.fileRequests.back().title, "打开文件...");
  EXPECT_EQ(io.ShownFile(), U8(otherFile));
  // No work sheet lies beside the copy: it is the run's result, of the run's
  // work sheet, not of a work sheet named after the copy.
  EXPECT_FALSE(std::filesystem::exists(r.folder / "另一个.wst"));
  EXPECT_EQ(io.ShownWorkSheet(), c.WorkSheetFile);
  EXPECT_FALSE(c.WorkSheetFile.empty());
  EXPECT_EQ(c.ResultFile, U8(file));  // the run's names stay for the WMF output
  std::filesystem::remove(file);
  std::filesystem::remove(otherFile);
  io.Save();
  EXPECT_TRUE(std::filesystem::exists(otherFile));
  EXPECT_FALSE(std::filesystem::exists(file));

  // A reload after a redisplay goes back to the run's file.
  c.ReloadResultFile();
  EXPECT_FALSE(r.services.Messages().empty());  // the run's file was removed: reported
}

TEST_F(ResultFileTest, WrongFilesAreRefusedBeforeAnythingShownIsCleared) {
  TGraph_Control& c = *r.control;
  TResult_File& io = *c.ResultFileIO;
  const TSolutionLink* shown = c.Solutions;
  const int pages = c.PageSet.PageCount();
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"header without its empty line", std::string("订单\r\n备注\r\n0\r\n5\r\n0\r\nm\r\n00:00:00\r\n00:00:00\r\n"
                                                    "2023-01-01\r\n2\r\nnot empty\r\n#######\r\n")},
      {"empty file", ""},
      {"header only", "a\r\nb\r\n0\r\n0\r\n0\r\nm\r\n00:00:00\r\n00:00:00\r\n2023-01-01\r\n2\r\n\r\n"},
      {"work sheet like text", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\n\r\nsomething else\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::filesystem::path bad = r.folder / "bad.ort";
    std::ofstream(bad, std::ios::binary) << k.text;
    r.services.Clear();
    EXPECT_FALSE(io.LoadResultFile(U8(bad)));
    EXPECT_EQ(r.services.LastMessage(), "此文件不是优化结果文件,不能打开！");
    EXPECT_EQ(c.Solutions, shown);
    EXPECT_EQ(c.PageSet.PageCount(), pages);
    EXPECT_EQ(io.ShownFile(), c.ResultFile);
  }
  // A missing file chosen in the open dialog.
  r.services.Clear();
  r.services.fileAnswers.push_back(U8(r.folder / "没有.ort"));
  io.OpenDialog();
  ASSERT_EQ(r.services.Messages().size(), 1u);
  EXPECT_EQ(r.services.Messages()[0].title, "打开文件");
  EXPECT_EQ(r.services.Messages()[0].text, "要打开的文件不存在！");
  EXPECT_EQ(c.Solutions, shown);
}

TEST_F(ResultFileTest, FilesCutShortAreRefusedAndTheResultOnShowStays) {
  TGraph_Control& c = *r.control;
  TSaveMemo whole;
  ASSERT_TRUE(whole.LoadFromFile(file));
  const std::filesystem::path cut = r.folder / "cut.ort";
  const TSolutionLink* shown = c.Solutions;
  const std::string stats = StatisticsText(c);
  for (int lines = 12; lines < whole.Count(); lines += 23) {
    SCOPED_TRACE("first " + std::to_string(lines) + " lines");
    TSaveMemo part;
    for (int i = 0; i < lines; ++i) part.Add(whole.Get(i));
    ASSERT_TRUE(part.SaveToFile(cut));
    r.services.Clear();
    EXPECT_FALSE(c.ResultFileIO->LoadResultFile(U8(cut)));
    EXPECT_EQ(r.services.LastMessage(), "此优化结果文件不完整,不能打开！");
    EXPECT_EQ(c.Solutions, shown);
    EXPECT_TRUE(c.CheckPools());
  }
  EXPECT_EQ(StatisticsText(c), stats);
  EXPECT_EQ(r.app.SpecialShapes.size(), 2u);
  // Blank lines after the end do no harm.
  whole.Add("");
  ASSERT_TRUE(whole.SaveToFile(cut));
  ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(cut)));
  EXPECT_EQ(c.SolutionCount, 2);
  EXPECT_EQ(StatisticsText(c), stats);
  testresult::ExpectTotalsMatchTheSheets(r);
}

// Counts beyond the bounds overflowed the run tables and the finished-sheet
// figures: such a file is refused with the reason, the result on show stays.
TEST_F(ResultFileTest, CountsBeyondTheBoundsRefuseTheFile) {
  TGraph_Control& c = *r.control;
  TSaveMemo whole;
  ASSERT_TRUE(whole.LoadFromFile(file));
  int first = 0;
  while (first < whole.Count() && whole.Get(first) != "&&&&&&") ++first;
  ASSERT_LT(first, whole.Count());
  const TSolutionLink* shown = c.Solutions;
  const std::string stats = StatisticsText(c);
  // The first stock kind's quantity (its 6th line), then its length (9th).
  for (const auto& [line, value] : {std::pair{6, "2147483647"}, std::pair{9, "1e300"}}) {
    SCOPED_TRACE(value);
    TSaveMemo hostile;
    for (int i = 0; i < whole.Count(); ++i) hostile.Add(i == first + line ? value : whole.Get(i));
    const std::filesystem::path bad = r.folder / "hostile.ort";
    ASSERT_TRUE(hostile.SaveToFile(bad));
    r.services.Clear();
    EXPECT_FALSE(c.ResultFileIO->LoadResultFile(U8(bad)));
    EXPECT_EQ(r.services.LastMessage().rfind("文件中原材料的第 1 条记录超出范围", 0), 0u)
        << r.services.LastMessage();
    EXPECT_EQ(c.Solutions, shown);
    EXPECT_TRUE(c.CheckPools());
  }
  EXPECT_EQ(StatisticsText(c), stats);
}

// A sheet record beyond the bounds takes its solution with it: the other
// solution opens whole, with the figures it was saved with, and the solution
// left out is named. When no solution is left, the file is refused and the
// result on show stays.
TEST_F(ResultFileTest, ASheetBeyondTheBoundsLeavesItsSolutionOutAndTheRestOpens) {
  TGraph_Control& c = *r.control;
  const std::string stats = StatisticsText(c);
  ASSERT_EQ(c.SolutionCount, 2);
  struct Case {
    const char* name;
    std::vector<int> damaged;  // the solutions, from 1, whose second sheet is beyond the bounds
    const char* message;
  };
  const Case cases[] = {
      {"first", {1}, "文件中第 1 个优化方案的第 2 条原片记录的数量或尺寸超出范围，此方案没有读入！"},
      {"second", {2}, "文件中第 2 个优化方案的第 2 条原片记录的数量或尺寸超出范围，此方案没有读入！"},
      {"both", {1, 2}, nullptr},
  };
  const std::filesystem::path bad = r.folder / "damaged.ort";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The damaged file, written from the result with the sheets changed and
    // put back at once.
    std::vector<std::pair<TBigpeice*, int>> changed;
    int n = 0;
    for (TSolutionLink* s = c.Solutions; s; s = s->Next) {
      ++n;
      if (std::find(k.damaged.begin(), k.damaged.end(), n) == k.damaged.end()) continue;
      ASSERT_TRUE(s->Solution.Sheets && s->Solution.Sheets->Next);
      TBigpeice& sheet = *s->Solution.Sheets->Next->Sheet;
      changed.emplace_back(&sheet, sheet.IdenticalSheets);
      sheet.IdenticalSheets = 2147483647;
    }
    ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(bad)));
    for (auto& [sheet, count] : changed) sheet->IdenticalSheets = count;
    r.services.Clear();
    const TSolutionLink* shown = c.Solutions;
    if (k.message) {
      ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(bad)));
      EXPECT_EQ(r.services.LastMessage(), k.message);
      // The solution left is the same as the other: the same figures, one solution fewer.
      std::string one = stats;
      const size_t at = one.find("SolutionCount=2");
      ASSERT_NE(at, std::string::npos);
      one.replace(at, 15, "SolutionCount=1");
      EXPECT_EQ(StatisticsText(c), one);
      testresult::ExpectTotalsMatchTheSheets(r);
      // Back to the whole result for the next case.
      ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(file)));
      ASSERT_EQ(c.SolutionCount, 2);
    } else {
      EXPECT_FALSE(c.ResultFileIO->LoadResultFile(U8(bad)));
      EXPECT_EQ(r.services.LastMessage(), "文件中第 2 张原片的数量或尺寸超出范围，此优化结果文件不能打开！");
      EXPECT_EQ(c.Solutions, shown);
      EXPECT_EQ(c.SolutionCount, 2);
    }
    EXPECT_TRUE(c.CheckPools());
  }
}

// Opened, a group counts its pieces per sheet over its sheets, and groups cut
// alike are one group: counts that passed the bounds only so saved a result
// that could not open again. A group whose pieces over its sheets pass the
// bounds leaves its solution out, named; two groups cut alike whose counts
// together would pass them stay two groups.
TEST_F(ResultFileTest, PiecesOverAGroupsSheetsStayWithinTheBounds) {
  TGraph_Control& c = *r.control;
  ASSERT_EQ(c.SolutionCount, 2);
  const auto perSheetOf = [](const TBigpeice& S) {
    int pieces = 0;
    for (const TBP_Line& line : S.BestStrips)
      for (const TFill_Rectangle& rect : line.Rects)
        if (rect.Used) pieces += rect.Peice.Across * rect.Peice.Along;
    return pieces;
  };
  const std::filesystem::path bad = r.folder / "many.ort", again = r.folder / "again.ort";
  {
    SCOPED_TRACE("one group");
    TBigpeice& sheet = *c.Solutions->Solution.Sheets->Next->Sheet;
    const int count = sheet.IdenticalSheets, perSheet = perSheetOf(sheet);
    ASSERT_GT(perSheet, 1);
    sheet.IdenticalSheets = kMaxCount / perSheet + 1;
    ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(bad)));
    sheet.IdenticalSheets = count;
    r.services.Clear();
    ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(bad)));
    EXPECT_EQ(r.services.LastMessage(), "文件中第 1 个优化方案的第 2 条原片记录的数量或尺寸超出范围，此方案没有读入！");
    EXPECT_EQ(c.SolutionCount, 1);
    ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(file)));
  }
  {
    SCOPED_TRACE("two groups cut alike");
    ASSERT_EQ(c.SolutionCount, 2);
    TBigpeiceLink* g = c.Solutions->Solution.Sheets;
    TBigpeiceLink* twin = Bigpeice_Clone(r.app.Run, g);
    twin->Prev = g;
    twin->Next = g->Next;
    if (g->Next) g->Next->Prev = twin;
    g->Next = twin;
    const int perSheet = perSheetOf(*g->Sheet);
    ASSERT_GT(perSheet, 1);
    g->Sheet->IdenticalSheets = twin->Sheet->IdenticalSheets = kMaxCount / perSheet;
    ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(bad)));
    r.services.Clear();
    ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(bad))) << r.services.LastMessage();
    ASSERT_EQ(c.SolutionCount, 2);
    ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(again)));
    r.services.Clear();
    ASSERT_TRUE(c.ResultFileIO->LoadResultFile(U8(again))) << r.services.LastMessage();
    EXPECT_EQ(r.services.LastMessage(), "");
    EXPECT_EQ(c.SolutionCount, 2);
    const std::filesystem::path third = r.folder / "third.ort";
    ASSERT_TRUE(c.ResultFileIO->SaveResultFile(U8(third)));
    EXPECT_EQ(Bytes(third), Bytes(again));
  }
  EXPECT_TRUE(c.CheckPools());
}

// A result opened in the result window shows its own work sheet's date (the
// work sheet beside it), not the date of the work sheet shown before; without
// a work sheet beside it, the date its file keeps.
TEST_F(ResultFileTest, AnOpenedResultShowsItsOwnWorkSheetDate) {
  TGraph_Control& c = *r.control;
  TResult_File& io = *c.ResultFileIO;
  c.ProductionDate = TextToDate("2026-12-13");
  const std::filesystem::path other = r.folder / "b.c.ort";
  r.services.fileAnswers.push_back(U8(other));
  io.SaveAs();
  ASSERT_TRUE(std::filesystem::exists(other));
  const std::string header[] = {"b.c", "", "0", "0", "5", "0", "切割机", "2026-12-10", "0", "0", "0", "0", "0", "0", ""};
  std::string text;
  for (const std::string& line : header) text += line + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(r.folder / "b.c.wst", text));
  r.services.fileAnswers.push_back(U8(other));
  io.OpenDialog();
  ASSERT_EQ(io.ShownFile(), U8(other));
  EXPECT_EQ(DateToText(c.ProductionDate), "2026-12-10");
  std::string error;
  const std::filesystem::path xml = r.folder / "result.xml";
  ASSERT_TRUE(c.ResultXml->WriteResultXml(U8(xml), c.CurrentSheets, &error)) << error;
  EXPECT_NE(Bytes(xml).find("<Work_Date>2026-12-10</Work_Date>"), std::string::npos);
  // No work sheet beside it: the result file's own date.
  std::filesystem::remove(r.folder / "b.c.wst");
  c.ProductionDate = TextToDate("2026-12-13");
  r.services.fileAnswers.push_back(U8(other));
  io.OpenDialog();
  EXPECT_EQ(DateToText(c.ProductionDate), DateToText(c.ResultDate));
  EXPECT_NE(DateToText(c.ProductionDate), "2026-12-13");
}

// A dotted order name is proposed whole and keeps its dot ("a.b" -> "a.b.ort").
TEST_F(ResultFileTest, SaveAsKeepsADottedName) {
  TGraph_Control& c = *r.control;
  c.OrderName = "a.b";
  r.services.fileAnswers.push_back(U8(r.folder / "a.b"));
  c.ResultFileIO->SaveAs();
  ASSERT_EQ(r.services.fileRequests.size(), 1u);
  EXPECT_EQ(r.services.fileRequests[0].fileName, "a.b.ort");
  EXPECT_TRUE(std::filesystem::exists(r.folder / "a.b.ort"));
  EXPECT_FALSE(std::filesystem::exists(r.folder / "a.ort"));
}

// A result file saved twice is the same file. Found by the fuzzer:
// saved_twice_differs.ort, a solution whose sheet records include unused ones
// (their order and numbers are kept on every load); and a file whose values
// were read back otherwise than written: a piece's 0.521999999999998 read
// back rounded to 0.522, a special shape's grinding of -1.5 read back as 0;
// a stock kind's sheet length of 0.00004, which the stock list writes as 0,
// read as it stood, so that the sheets cut from it had that length on the
// first save and 0 on the second; and a result laying out more pieces than
// its order holds, whose order lines went on opening to the block of another
// sheet group each time the groups stood in another order; and a block whose
// count in the file is not its count per sheet times the group's sheets: the
// count is set again on opening after the block's total area was reckoned, so
// the total of the count before was saved once and the new one the next time.
// Before, the second save of each differed from the first.
TEST(ResultFileRun, AFileWithUnusedSheetRecordsSavesTheSameTwice) {
  for (const char* name : {"saved_twice_differs.ort",
                           "fifteen_digits_and_inward_grinding_change_on_resave.ort",
                           "sheet_size_below_a_ten_thousandth_zero_on_second_save.ort",
                           "customers_of_a_result_whose_counts_fail_move_on_resave.ort",
                           "block_total_area_of_the_count_before_it_was_set_again_changes_on_resave.ort"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path input =
        std::filesystem::path(VETRIX_TEST_DATA_DIR) / ".." / "fuzz" / "reproducers" / "result_file" /
        name;
    ASSERT_TRUE(std::filesystem::exists(input)) << input;
    ResultRun run;
    TResult_File& io = *run.control->ResultFileIO;
    ASSERT_TRUE(io.LoadResultFile(U8(input))) << run.services.LastMessage();
    const auto saved = run.folder / "saved.ort", again = run.folder / "again.ort",
               third = run.folder / "third.ort";
    ASSERT_TRUE(io.SaveResultFile(U8(saved)));
    ASSERT_TRUE(io.LoadResultFile(U8(saved))) << run.services.LastMessage();
    ASSERT_TRUE(io.SaveResultFile(U8(again)));
    ASSERT_TRUE(io.LoadResultFile(U8(again))) << run.services.LastMessage();
    ASSERT_TRUE(io.SaveResultFile(U8(third)));
    EXPECT_EQ(Bytes(again), Bytes(saved));
    EXPECT_EQ(Bytes(third), Bytes(saved));
    if (std::string(name).starts_with("fifteen")) {
      EXPECT_NE(Bytes(saved).find("\r\n0.521999999999998\r\n"), std::string::npos);
      EXPECT_NE(Bytes(saved).find("\r\n-1.5\r\n"), std::string::npos);
    }
  }
}

// A sheet record no sheet was cut from, standing first in a solution, takes no
// part in the order of the used sheets: the file opened and saved is the same
// file when it is opened and saved again. Before, the key kind of the sort was
// the unused record's, and the first save turned the used sheets round.
TEST_F(ResultFileTest, AnUnusedSheetRecordFirstInASolutionChangesNothingOnTheNextSave) {
  TGraph_Control& c = *r.control;
  TResult_File& io = *c.ResultFileIO;
  const std::string bytes = Bytes(file);
  // The solution on show cuts both stock kinds; the key of its sort is one of them.
  std::vector<int> kinds;
  for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next)
    if (g->Sheet->Used && std::find(kinds.begin(), kinds.end(), g->Sheet->StockKind) == kinds.end())
      kinds.push_back(g->Sheet->StockKind);
  ASSERT_EQ(kinds.size(), 2u);
  const int key = Bigpeice_BestStockKind(r.app.Run, c.CurrentSheets);
  const int other = kinds[0] == key ? kinds[1] : kinds[0];
  // The first sheet record of the solution, found by its own 40 lines.
  TSaveMemo& memo = r.app.SaveMemo;
  memo.Clear();
  io.WriteSheetToResultText(*c.CurrentSheets->Sheet);
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) lines.push_back(memo.Get(i));
  memo.Clear();
  std::string record = "&&&&&&\r\n";
  for (const std::string& l : lines) record += l + "\r\n";
  const size_t at = bytes.find(record);
  ASSERT_NE(at, std::string::npos);
  // Put before it a record of the other kind with nothing laid out.
  lines[0] = std::to_string(other);
  lines[10] = "0";  // its utilisation
  std::string unused = "&&&&&&\r\n";
  for (const std::string& l : lines) unused += l + "\r\n";
  unused += "#######\r\n";
  const auto edited = r.folder / "edited.ort", saved = r.folder / "saved.ort",
             again = r.folder / "again.ort";
  ASSERT_TRUE(WriteFileAtomic(edited, bytes.substr(0, at) + unused + bytes.substr(at)));
  ASSERT_TRUE(io.LoadResultFile(U8(edited))) << r.services.LastMessage();
  ASSERT_TRUE(io.SaveResultFile(U8(saved)));
  ASSERT_TRUE(io.LoadResultFile(U8(saved))) << r.services.LastMessage();
  ASSERT_TRUE(io.SaveResultFile(U8(again)));
  EXPECT_EQ(Bytes(again), Bytes(saved));
}

// Per used sheet group on show: its stock kind and how many pieces of order
// line 0 it serves.
std::string LineZeroPerGroup(const TGraph_Control& c) {
  std::string t;
  for (const TBigpeiceLink* g = c.CurrentSheets; g; g = g->Next)
    if (g->Sheet->Used)
      t += "kind " + std::to_string(g->Sheet->StockKind) + ": " +
           std::to_string(Bigpeice_PieceCountInSheet(*g->Sheet, 0)) + "\n";
  return t;
}

// Three pieces laid out, one ordered, each on a sheet of its own: a group of
// two sheets of one stock kind, matched first as the larger, takes the one
// order line, and keeps it when the result is shown again and when it is saved
// and opened again, although its sheets then stand as two groups of one after
// the single sheet of the other kind; the operator is told the counts fail
// every time. Before, the groups were matched afresh in the order the last
// regrouping had sorted them, and the order line went to the other sheet.
TEST(ResultFileRun, AnOrderLineStaysWithItsSheetWhenMorePiecesAreLaidOutThanOrdered) {
  ResultRun r;
  r.Order({{400, 300, 3}}, {{400, 300, 1, "甲"}},
          {{400, 300, 100, 0, 0, 0, 0, "F", 100}, {400, 300, 100, 0, 0, 0, 0, "C", 150}});
  r.app.Run.SingleStockKind = false;
  TSolutionLink* s = r.FillSolution();
  TBigpeiceLink* two = s->Solution.Sheets;
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->Next, nullptr);
  ASSERT_EQ(two->Sheet->IdenticalSheets, 3);
  two->Sheet->IdenticalSheets = 2;
  two->Sheet->StockKind = 1;
  TBigpeiceLink* one = Bigpeice_Clone(r.app.Run, two);
  one->Sheet->IdenticalSheets = 1;
  one->Sheet->StockKind = 0;
  two->Next = one;
  one->Prev = two;
  Solution_Evaluate(r.app.Run, s->Solution);
  TGraph_Control& c = *r.control;
  c.ShowResults(r.solutions);
  const std::string matched = LineZeroPerGroup(c);
  ASSERT_EQ(matched, "kind 0: 0\nkind 1: 1\nkind 1: 0\n");
  EXPECT_TRUE(c.CustomerCheckFailed);
  c.SetContinuous(!c.Continuous);
  EXPECT_EQ(LineZeroPerGroup(c), matched) << "shown again";
  EXPECT_TRUE(c.CustomerCheckFailed);
  TResult_File& io = *c.ResultFileIO;
  const auto saved = r.folder / "saved.ort", again = r.folder / "again.ort";
  ASSERT_TRUE(io.SaveResultFile(U8(saved)));
  ASSERT_TRUE(io.LoadResultFile(U8(saved))) << r.services.LastMessage();
  EXPECT_EQ(LineZeroPerGroup(c), matched) << "opened";
  EXPECT_TRUE(c.CustomerCheckFailed);
  ASSERT_TRUE(io.SaveResultFile(U8(again)));
  EXPECT_EQ(Bytes(again), Bytes(saved));
}

// The run's result file as an editor saved it: written beside it, opened.
class EditedResultFileTest : public ResultFileTest {
 protected:
  bool OpenEdited(const std::string& bytes) {
    edited = r.folder / "edited.ort";
    std::ofstream(edited, std::ios::binary) << bytes;
    r.services.Clear();
    return r.control->ResultFileIO->LoadResultFile(U8(edited));
  }
  // Refused with a message starting with `starts`, the result on show and the
  // edited file as they were; what was said.
  std::string ExpectRefused(const std::string& bytes, const std::string& starts) {
    TGraph_Control& c = *r.control;
    const TSolutionLink* shown = c.Solutions;
    const std::string stats = StatisticsText(c);
    EXPECT_FALSE(OpenEdited(bytes));
    const std::string said = r.services.LastMessage();
    EXPECT_EQ(said.rfind(starts, 0), 0u) << said;
    EXPECT_EQ(c.Solutions, shown);
    EXPECT_EQ(StatisticsText(c), stats);
    EXPECT_EQ(c.ResultFileIO->ShownFile(), c.ResultFile);
    EXPECT_TRUE(Bytes(edited) == bytes);
    return said;
  }
  // Opened without a word, it shows the run's result and saves the run's file.
  void ExpectOpensAsSaved(const std::string& bytes) {
    TGraph_Control& c = *r.control;
    const std::string stats = StatisticsText(c);
    ASSERT_TRUE(OpenEdited(bytes)) << r.services.LastMessage();
    EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
    EXPECT_EQ(c.OrderName, "订单A");
    EXPECT_EQ(StatisticsText(c), stats);
    c.ResultFileIO->Save();
    EXPECT_TRUE(Bytes(edited) == Bytes(file));
  }
  std::filesystem::path edited;
};

// Notepad's save of a result file as UTF-8 without a mark opens as saved, as
// a work sheet does ("订单A", not "璁㈠崟A"), and so do its "Unicode" saves;
// the next save writes the program's own file again.
TEST_F(EditedResultFileTest, SavedAsUtf8WithoutAMarkOrAsUnicodeItOpensAsSaved) {
  const std::string text = Gb18030ToUtf8(Bytes(file));
  for (const auto& [what, bytes] : {std::pair{"UTF-8", text}, std::pair{"Unicode", test::UnicodeSave(text, false)},
                                    std::pair{"Unicode big endian", test::UnicodeSave(text, true)}}) {
    SCOPED_TRACE(what);
    ExpectOpensAsSaved(bytes);
  }
}

// A result file an editor read in the wrong code page and saved (VS Code's
// UTF-8 default; Notepad on a Western Windows, as UTF-8 or Unicode; gedit on
// an English desktop) is named with what happened, never shown with those
// texts nor saved so; the result on show stays.
TEST_F(EditedResultFileTest, ReadInAnotherCodePageItIsNamedAndRefused) {
  const std::string gb = Bytes(file);
  const std::string misread = "此优化结果文件被一个按另一种编码打开它的编辑器保存过：第1–2、";
  auto shownAs = [](const char* page) {
    return "（第1行的“" + test::ReadInCodePage(Utf8ToGb18030("订单A"), page) + "”原是“订单A”）";
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string starts, holds;
  };
  const Case cases[] = {
      {"VS Code's UTF-8 save", test::Utf8EditorSave(gb), "此优化结果文件被一个按 UTF-8 打开的编辑器保存过：第1–2、",
       "行的文字已变成“\xEF\xBF\xBD”，原来的文字已经丢失，没有打开。"},
      {"Notepad of a Western Windows, UTF-8", test::ReadInCodePage(gb, "CP1252"), misread, shownAs("CP1252")},
      {"Notepad of a Western Windows, Unicode", test::UnicodeSave(test::ReadInCodePage(gb, "CP1252"), true), misread,
       shownAs("CP1252")},
      {"gedit of an English desktop", test::ReadInCodePage(gb, "ISO-8859-15"), misread, shownAs("ISO-8859-15")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string said = ExpectRefused(k.bytes, k.starts);
    EXPECT_NE(said.find(k.holds), std::string::npos) << said;
  }
}

// A line more or less in a record of the result file's lists (a customer's
// name pasted from Excel with its line break, a line deleted) is named with
// the list, the record and the line, not only as a file that breaks off.
TEST_F(EditedResultFileTest, ALineMoreOrLessInAListIsNamed) {
  const std::vector<std::string> lines = SplitLines(Gb18030ToUtf8(Bytes(file)));
  const int customer = static_cast<int>(std::find(lines.begin(), lines.end(), "甲") - lines.begin());
  const int firstStock = static_cast<int>(std::find(lines.begin(), lines.end(), "&&&&&&") - lines.begin());
  ASSERT_LT(customer, static_cast<int>(lines.size()));
  auto with = [&lines](int at, int removed, std::vector<std::string> added) {
    std::vector<std::string> l = lines;
    l.erase(l.begin() + at, l.begin() + at + removed);
    l.insert(l.begin() + at, added.begin(), added.end());
    return Utf8ToGb18030(JoinLinesCrlf(l));
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string starts;
  };
  const Case cases[] = {
      {"a customer's name pasted from Excel with its line break", with(customer, 1, {"甲", ""}), "文件中订单材料的第 1 条记录的行数不对（第 "},
      {"a sheet's quantity deleted", with(firstStock + 6, 1, {}), "文件中原材料的第 1 条记录的行数不对（第 "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string said = ExpectRefused(k.bytes, k.starts);
    EXPECT_NE(said.find("可能在编辑器中多了或少了一行，此优化结果文件不能打开！"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace vetrix
