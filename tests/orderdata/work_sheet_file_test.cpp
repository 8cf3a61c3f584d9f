#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/CommaLocale.h"
#include "common/EditorSaves.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "app/Application.h"
#include "platform/Convert.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "shapes/Brimlight_Shape.h"
#include "common/TestPaths.h"
#include "orderdata/WorkSheetFixture.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

using test::FillOrder;
using test::Sheet;

TEST(WorkSheetFile, AnEmptyWorkSheetIsItsHeaderAndThreeClosedSections) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  s.o.NewWorkSheet();
  const auto path = tmp / "empty.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
  const std::string bytes = FileBytes(path);
  EXPECT_EQ(bytes,
            "\r\n\r\n0\r\n0\r\n0\r\n0\r\n\r\n2026-12-10\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n"
            "#######\r\n#######\r\n#######\r\n");
  EXPECT_EQ(test::CompareGolden("worksheet/empty.wst", bytes), "");
  // A production date that is no date is saved as today's.
  s.app.SheetHeader.ProductionDate = "morgen";
  ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error));
  EXPECT_NE(FileBytes(path).find("\r\n2026-12-12\r\n"), std::string::npos);
}

TEST(WorkSheetFile, AnOrderWritesByteExactAndComesBackTheSame) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  const auto first = tmp / "订单1.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(first.string(), &error)) << error;
  const std::string bytes = FileBytes(first);
  EXPECT_EQ(test::CompareGolden("worksheet/order.wst", bytes), "");
  // GBK on disk: the work sheet's name is the first line.
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), Utf8ToGbk("华东门窗0615"));

  // Opened by a program with other tables, settings and shapes, and saved again.
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 1.0}, {"Width", 1.0}, {"Quantity", std::int64_t{1}},
                                  {"BX1", 7.0}, {"ThickNess", 8.0}});
  for (int i = 0; i < 4; ++i)
    t.AddRow(t.m.ADOMetalTable, {{"Length", 9.0}, {"Width", 9.0}, {"Quantity", std::int64_t{9}},
                                 {"Money", 3.0}});
  ASSERT_TRUE(t.o.OpenWorkSheet(first.string(), &error)) << error;
  EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615");
  EXPECT_EQ(t.app.SheetHeader.ProductionDate, "2026-12-10");
  EXPECT_EQ(t.app.OptimiseSettings.StockStep, 50);
  EXPECT_TRUE(t.app.OptimiseSettings.ToleranceOn);
  EXPECT_EQ(t.app.OptimiseSettings.RotationMode, 2);
  EXPECT_EQ(t.o.Thickness, 5);
  EXPECT_EQ(t.o.MachineName, "BOTTERO");
  EXPECT_FALSE(t.app.WorkSheet.Modified);
  EXPECT_EQ(t.Pieces(), "1:1200x800x12华东门窗 2:1500.25x600x4李先生 3:520x320x1华东门窗 ");
  TDataSet& p = t.m.ADOUsePeiceTable;
  p.First();
  EXPECT_TRUE(p.IsNull("ThickNess"));  // nothing of the row's former piece stays
  EXPECT_EQ(p.AsFloat("BX1"), 0);
  p.Next();
  EXPECT_FALSE(p.AsBoolean("Selected"));
  EXPECT_EQ(p.AsString("Remark"), "阳台");
  ASSERT_EQ(t.app.SpecialShapes.size(), 1u);
  EXPECT_EQ(t.app.SpecialShapes[0]->CustomerName, "华东门窗");
  TDataSet& m = t.m.ADOMetalTable;
  m.First();
  EXPECT_EQ(m.AsString("Factory"), "信义");
  EXPECT_TRUE(m.IsNull("Money"));
  m.Next();
  EXPECT_TRUE(m.AsBoolean("M_Stay"));
  m.Last();
  EXPECT_TRUE(m.IsNull("Length"));
  // The opened rows are in the database, not only pending in the tables.
  EXPECT_EQ(p.PendingCount(), 0);
  EXPECT_EQ(m.PendingCount(), 0);

  // The machine is the program's choice, not the work sheet's.
  t.app.OptimiseSettings.MachineName = "BOTTERO";
  const auto second = tmp / "订单2.wst";
  ASSERT_TRUE(t.o.SaveWorkSheet(second.string(), &error)) << error;
  EXPECT_EQ(FileBytes(second), bytes);
}

// A work sheet that an earlier version saved after a run holds its arcs with
// the direction the run's cut chain gave them (-1): opened and saved with no
// edit, it writes the bytes it was opened from.
TEST(WorkSheetFile, ArcsHoldingTheCutDirectionSaveAsTheFileHoldsThem) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  TCircle_Arc_Record a;
  a.Centre = {0, 250, 150, 0};
  a.Radius = 100;
  a.Diameter = 200;
  a.StartDeg = 0;
  a.EndDeg = 90;
  BrimlightShape_AddArc(*s.app.SpecialShapes[0], a);
  BrimlightShape_Normalize(*s.app.SpecialShapes[0], s.app.Machine);
  const auto path = tmp / "弧.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
  std::string bytes = FileBytes(path);
  const std::string designed = "*CIRCLEARC*3*250*150*0*100*200*0*90*0*";
  const std::size_t at = bytes.find(designed);
  ASSERT_NE(at, std::string::npos) << bytes;
  bytes.replace(at, designed.size(), "*CIRCLEARC*3*250*150*0*100*200*0*90*-1*");
  WriteBytes(path, bytes);
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  ASSERT_TRUE(t.o.OpenWorkSheet(path.string(), &error)) << error;
  t.app.OptimiseSettings.MachineName = "BOTTERO";  // the program's choice, not the work sheet's
  const auto again = tmp / "弧2.wst";
  ASSERT_TRUE(t.o.SaveWorkSheet(again.string(), &error)) << error;
  const std::string saved = FileBytes(again);
  EXPECT_NE(saved.find("*CIRCLEARC*3*250*150*0*100*200*0*90*-1*"), std::string::npos);
  EXPECT_TRUE(saved == bytes);
}

// A file whose rotation mode is for the whole order (turned, upright, or an
// unknown mode read as turned) while its rows say otherwise: the rows show what
// the run does, and saving and opening again keeps them so.
TEST(WorkSheetFile, RowsFollowTheFilesRotationModeForTheWholeOrder) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);  // per row: turned, upright, turned
  const auto original = tmp / "per-row.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(original.string(), &error)) << error;
  const std::string bytes = FileBytes(original);
  // The mode is the header's fourteenth line, before the empty one.
  size_t at = 0;
  for (int line = 0; line < 13; ++line) at = bytes.find("\r\n", at) + 2;
  ASSERT_EQ(bytes.substr(at, 3), "2\r\n");
  const struct {
    const char* mode;
    int held;
    std::int64_t rotate;
  } cases[] = {{"0", 0, 1}, {"1", 1, 0}, {"3", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto path = tmp / (std::string("mode") + c.mode + ".wst");
    WriteBytes(path, bytes.substr(0, at) + c.mode + bytes.substr(at + 1));
    std::string seen;
    for (int round = 0; round < 2; ++round) {
      Sheet t(tmp / (std::string("db-") + c.mode + std::to_string(round)));
      ASSERT_TRUE(t.ok);
      ASSERT_TRUE(t.o.OpenWorkSheet(path.string(), &error)) << error;
      EXPECT_EQ(t.app.OptimiseSettings.RotationMode, c.held);
      TDataSet& p = t.m.ADOUsePeiceTable;
      p.SetSort("No");
      std::string rows;
      for (p.First(); !p.Eof(); p.Next())
        if (!p.IsNull("Length")) rows += std::to_string(p.AsInteger("Rotate"));
      EXPECT_EQ(rows, std::string(3, c.rotate ? '1' : '0'));
      if (round == 0) ASSERT_TRUE(t.o.SaveWorkSheet(path.string(), &error)) << error;
    }
  }
}

// Short names whose GBK bytes happen to be valid UTF-8, and characters GBK
// cannot hold: a work sheet saved, cleared and opened again shows them as typed.
TEST(WorkSheetFile, NamesComeBackAsTypedThroughSaveNewOpen) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  const char* names[] = {"叶石", "谢", "台郑", "姚卢陆", "毛钱莫", "订单😀€한", "™ ½ é ñ"};
  int n = 0;
  for (const char* name : names) {
    s.o.NewWorkSheet();
    s.app.SheetHeader.SheetName = name;
    s.app.SheetHeader.SheetNote = name;
    s.AddRow(s.m.ADOUsePeiceTable, {{"Custmer", std::string(name)}, {"Length", 100.0},
                                    {"Width", 100.0}, {"Quantity", std::int64_t{1}}});
    const auto path = tmp / ("n" + std::to_string(++n) + ".wst");
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
    s.o.NewWorkSheet();
    s.app.SheetHeader.SheetName.clear();
    ASSERT_TRUE(s.o.OpenWorkSheet(path.string(), &error)) << name;
    EXPECT_EQ(s.app.SheetHeader.SheetName, name);
    EXPECT_EQ(s.app.SheetHeader.SheetNote, name);
    EXPECT_EQ(s.Pieces(), "1:100x100x1" + std::string(name) + " ");
  }
}

// A work sheet an editor opened and saved as UTF-8 without a mark opens with
// its texts as saved where its bytes prove UTF-8 (a text of three hanzi
// leaves a byte GB18030 cannot pair), and a save writes them so again; where
// GB18030 reads the bytes whole too (texts of two and four hanzi), nothing
// proves which was meant: named with both readings and refused, the file as it
// was. The program's own files whose short texts are valid UTF-8 open as
// before (NamesComeBackAsTypedThroughSaveNewOpen).
TEST(WorkSheetFile, AWorkSheetSavedAsUtf8WithoutAMarkOpensAsSavedOrIsNamedAndRefused) {
  struct Case {
    const char* name;
    const char* customer;
    bool opens;
  };
  const Case cases[] = {{"a customer of three hanzi", "客户甲", true}, {"texts of two and four hanzi only", "玻璃", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder tmp;
    Sheet s(tmp / "db");
    ASSERT_TRUE(s.ok);
    s.o.NewWorkSheet();
    s.app.SheetHeader.SheetName = "厦门玻璃0615";
    s.app.SheetHeader.SheetNote = "银色 5mm 玻璃";
    s.AddRow(s.m.ADOUsePeiceTable, {{"Custmer", std::string(c.customer)}, {"Length", 100.0},
                                    {"Width", 100.0}, {"Quantity", std::int64_t{1}}});
    const auto path = tmp / "order.wst";
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
    const std::string pieces = s.Pieces();
    // The editor's save: the same text, as UTF-8 without a mark.
    const std::string utf8 = Gb18030ToUtf8(*ReadFileBytes(path));
    ASSERT_TRUE(WriteFileAtomic(path, utf8));
    s.o.NewWorkSheet();
    s.app.SheetHeader.SheetName.clear();
    s.app.SheetHeader.SheetNote.clear();
    const bool opened = s.o.OpenWorkSheet(path.string(), &error);
    if (!c.opens) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(error.rfind("此工作单的文字按 ANSI（GB18030）和按 UTF-8 都能读出，分不清是按哪一种保存的，没有打开：", 0), 0u)
          << error;
      EXPECT_NE(error.find("第1行按 ANSI（GB18030）读作“鍘﹂棬鐜荤拑0615”，按 UTF-8 读作“厦门玻璃0615”"), std::string::npos)
          << error;
      EXPECT_EQ(s.app.SheetHeader.SheetName, "");
      EXPECT_EQ(*ReadFileBytes(path), utf8);
      continue;
    }
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(s.app.SheetHeader.SheetName, "厦门玻璃0615");
    EXPECT_EQ(s.app.SheetHeader.SheetNote, "银色 5mm 玻璃");
    EXPECT_EQ(s.Pieces(), pieces);
    // Saved again by the program (GB18030) and opened: the texts as they were.
    ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
    s.o.NewWorkSheet();
    ASSERT_TRUE(s.o.OpenWorkSheet(path.string(), &error)) << error;
    EXPECT_EQ(s.app.SheetHeader.SheetName, "厦门玻璃0615");
    EXPECT_EQ(s.Pieces(), pieces);
  }
}

// A text that is not UTF-8 never breaks a saved work sheet: the paste takes
// its bad bytes as U+FFFD, and so does the table whatever door a text comes by
// (the encoder's own '?' for a bad byte is tested with the encoder), so every
// later field stays in its line and the text reads back as it was held.
TEST(WorkSheetFile, TextsThatAreNotUtf8SaveAndOpenAgain) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  s.services.clipboard = "1001\t500\t2\t\xff\r\n800\t400\t1\t李\xe6\x9d\r\n";
  ASSERT_TRUE(s.o.PastePieces());
  const std::string pasted = s.Pieces();
  EXPECT_EQ(pasted, "1:1001x500x2\xEF\xBF\xBD 2:800x400x1李\xEF\xBF\xBD ");
  std::string error;
  const auto first = tmp / "pasted.wst";
  ASSERT_TRUE(s.o.SaveWorkSheet(first.string(), &error)) << error;
  s.o.NewWorkSheet();
  ASSERT_TRUE(s.o.OpenWorkSheet(first.string(), &error)) << error;
  EXPECT_EQ(s.Pieces(), pasted);

  s.AddRow(s.m.ADOUsePeiceTable, {{"Custmer", std::string("客户\xff")}, {"Length", 300.0},
                                  {"Width", 200.0}, {"Quantity", std::int64_t{3}},
                                  {"Remark", std::string("\xf0\x9f\x98")}});
  const auto second = tmp / "bad_bytes.wst";
  ASSERT_TRUE(s.o.SaveWorkSheet(second.string(), &error)) << error;
  s.o.NewWorkSheet();
  ASSERT_TRUE(s.o.OpenWorkSheet(second.string(), &error)) << error;
  EXPECT_EQ(s.Pieces(), pasted + "3:300x200x3客户\xEF\xBF\xBD ");
}

// The locale the program runs under never changes a byte of a work sheet, nor
// a value read back from one.
TEST(WorkSheetFile, ACommaLocaleWritesAndReadsTheSameOrder) {
  test::CommaLocale comma;
  VETRIX_REQUIRE_COMMA_LOCALE(comma);
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  const auto path = tmp / "订单1.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
  EXPECT_EQ(test::CompareGolden("worksheet/order.wst", FileBytes(path)), "");
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  ASSERT_TRUE(t.o.OpenWorkSheet(path.string(), &error)) << error;
  EXPECT_EQ(t.Pieces(), "1:1200x800x12华东门窗 2:1500.25x600x4李先生 3:520x320x1华东门窗 ");
  EXPECT_EQ(t.app.SheetHeader.BreakDistance, 12.5);
  EXPECT_EQ(t.app.OptimiseSettings.TolerancePlus, 0.5);
}

TEST(WorkSheetFile, OddFilesOpenAsFarAsTheyGo) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  const auto good = tmp / "good.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(good.string(), &error));
  const std::string bytes = FileBytes(good);
  auto lines = [&](int n) {  // the first n lines of the good file
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = bytes.find("\r\n", at) + 2;
    return bytes.substr(0, at);
  };
  const size_t stockEnd = bytes.find("#######\r\n") + 9;
  auto replaceLine = [&](int line, const std::string& text) {
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = bytes.find("\r\n", at) + 2;
    std::string b = bytes;
    b.replace(at, b.find("\r\n", at) - at, text);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
    int pieces, shapes;
    double breakDistance, step;
  };
  const Case cases[] = {
      {"the whole file", bytes, true, 3, 1, 12.5, 50},
      {"ends after the stock section", bytes.substr(0, stockEnd), true, 0, 0, 12.5, 50},
      {"ends after the header", lines(15), true, 0, 0, 12.5, 50},
      {"abc as break distance", replaceLine(6, "abc"), true, 3, 1, 0, 50},
      {"-50 as step", replaceLine(13, "-50"), true, 3, 1, 12.5, 50},
      {"line 15 not empty", replaceLine(15, "x"), false, 0, 0, 0, 0},
      {"a header of thirteen lines", lines(13) + "\r\n" + bytes.substr(lines(15).size()), false,
       0, 0, 0, 0},
      {"only fourteen lines", lines(14), false, 0, 0, 0, 0},
      {"an empty file", "", false, 0, 0, 0, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    Sheet t(tmp / ("case" + std::to_string(++n)));
    ASSERT_TRUE(t.ok);
    t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 100.0},
                                    {"Quantity", std::int64_t{1}}});
    t.app.SheetHeader.SheetName = "before";
    t.app.OptimiseSettings.StockStep = 7;
    const auto path = tmp / "odd.wst";
    WriteBytes(path, c.bytes);
    error.clear();
    EXPECT_EQ(t.o.OpenWorkSheet(path.string(), &error), c.opens) << c.what;
    // A file that is no work sheet is refused with a word, never silently.
    EXPECT_EQ(error, c.opens ? "" : "此文件不是工作单文件,不能打开！") << c.what;
    EXPECT_TRUE(t.services.records.empty()) << c.what;
    if (!c.opens) {
      EXPECT_EQ(t.app.SheetHeader.SheetName, "before") << c.what;
      EXPECT_EQ(t.app.OptimiseSettings.StockStep, 7) << c.what;
      EXPECT_EQ(t.Pieces(), "1:100x100x1 ") << c.what;
      continue;
    }
    EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615") << c.what;
    EXPECT_EQ(t.app.SheetHeader.BreakDistance, c.breakDistance) << c.what;
    EXPECT_EQ(t.app.OptimiseSettings.StockStep, c.step) << c.what;
    EXPECT_EQ(PeiceNodeCount(t.o.PieceList), c.pieces) << c.what;
    EXPECT_EQ(static_cast<int>(t.app.SpecialShapes.size()), c.shapes) << c.what;
    const int stock = c.bytes.size() >= stockEnd ? 2 : 0;
    EXPECT_EQ(StockNodeCount(t.o.StockList), stock) << c.what;
  }
  Sheet t(tmp / "db3");
  EXPECT_FALSE(t.o.OpenWorkSheet((tmp / "none.wst").string(), &error));
  EXPECT_NE(error, "");
}

// Hostile values in a work sheet: counts and sizes beyond the bounds, trims
// that take more than their sheet, a free curve kilometres long. The record is
// left out and named, and the rest of the work sheet opens; negative trims and
// grinding are read as unreadable values (0) and so never reach a run.
TEST(WorkSheetFile, ValuesBeyondTheBoundsLeaveTheRecordOutAndOpenTheRest) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  const auto good = tmp / "good.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(good.string(), &error));
  const std::string bytes = FileBytes(good);
  // The file with the n-th line (1-based) of the first record after `after` replaced.
  auto field = [&](const std::string& after, int n, const std::string& text) {
    size_t at = bytes.find(after);
    for (int i = 0; i < n; ++i) at = bytes.find("\r\n", at) + 2;
    std::string b = bytes;
    b.replace(at, b.find("\r\n", at) - at, text);
    return b;
  };
  const std::string stock = "\r\n\r\n&&&&&&\r\n";  // the header's empty line, the first kind
  const std::string piece = "#######\r\n&&&&&&\r\n";  // the end of the stock list, the first piece
  const size_t lineEntity = bytes.find("*LINE*");
  ASSERT_NE(lineEntity, std::string::npos);
  const size_t afterLine = bytes.find("\r\n", lineEntity) + 2;
  const std::string spline = bytes.substr(0, afterLine) +
                             "&&&&&&\r\n*SPLINE*9*\r\n*SPLINEDATA*0*0*0*\r\n"
                             "*SPLINEDATA*1000000*10*0*\r\n*SPLINEDATA*2000000*0*0*\r\n" +
                             bytes.substr(afterLine);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // the message naming the record left out; "" for none
    int stock;            // sheet kinds opened
    const char* pieces;   // pieces opened
  };
  const char* kAll = "1:1200x800x12华东门窗 2:1500.25x600x4李先生 3:520x320x1华东门窗 ";
  const char* kLast2 = "1:1500.25x600x4李先生 2:520x320x1华东门窗 ";
  const Case cases[] = {
      {"2147483647 sheets", field(stock, 8, "2147483647"),
       "文件中原材料的第 1 条记录超出范围（数量 2147483647；尺寸 0 到 100000 mm，数量 0 到 "
       "1000000），没有读入！", 1, kAll},
      {"a sheet of 1e300", field(stock, 11, "1e300"),
       "文件中原材料的第 1 条记录超出范围（长度 1E300；尺寸 0 到 100000 mm，数量 0 到 "
       "1000000），没有读入！", 1, kAll},
      {"trims beyond the width", field(stock, 22, "3000"),
       "文件中原材料的第 1 条记录修边之和超过了原片的尺寸（宽度 2140，修边 10 + 3000），没有读入！",
       1, kAll},
      {"2147483647 pieces", field(piece, 12, "2147483647"),
       "文件中订单材料的第 1 条记录超出范围（数量 2147483647；尺寸 0 到 100000 mm，数量 0 到 "
       "1000000），没有读入！", 2, kLast2},
      {"a piece numbered -7", field(piece, 2, "-7"),
       "文件中订单材料的第 1 条记录超出范围（编号 -7；尺寸 0 到 100000 mm，数量 0 到 1000000），"
       "没有读入！", 2, kLast2},
      {"a length held as 0", field(piece, 13, "0.004"),
       "文件中订单材料第 1 条记录的长度、宽度或数量不正确（须大于0），没有读入！", 2, kLast2},
      {"a trim of -500", field(stock, 19, "-500"), "", 2, kAll},
      {"a break-apart edge of -5", field(piece, 32, "-5"), "", 2, kAll},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet t(tmp / ("case" + std::to_string(++n)));
    ASSERT_TRUE(t.ok);
    t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 100.0},
                                    {"Quantity", std::int64_t{1}}});
    const auto path = tmp / "hostile.wst";
    WriteBytes(path, c.bytes);
    error.clear();
    ASSERT_TRUE(t.o.OpenWorkSheet(path.string(), &error)) << error;
    EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615");
    EXPECT_EQ(StockNodeCount(t.o.StockList), c.stock);
    EXPECT_EQ(t.Pieces(), c.pieces);
    EXPECT_EQ(t.app.SpecialShapes.size(), 1u);
    if (*c.message == 0) {
      EXPECT_TRUE(t.services.records.empty()) << t.services.LastMessage();
      ASSERT_NE(t.o.StockList, nullptr);
      EXPECT_EQ(t.o.StockList->Tx1, std::string(c.what) == "a trim of -500" ? 0 : 10);
      ASSERT_NE(t.o.PieceList, nullptr);
      EXPECT_EQ(t.o.PieceList->BX1, 0);
      continue;
    }
    EXPECT_EQ(t.services.LastMessage(), c.message);
    // What opened saves and opens again whole, without a word.
    const auto again = tmp / ("again" + std::to_string(n) + ".wst");
    ASSERT_TRUE(t.o.SaveWorkSheet(again.string(), &error)) << error;
    Sheet u(tmp / ("again" + std::to_string(n)));
    ASSERT_TRUE(u.ok);
    ASSERT_TRUE(u.o.OpenWorkSheet(again.string(), &error)) << error;
    EXPECT_EQ(u.Pieces(), t.Pieces());
    EXPECT_EQ(StockNodeCount(u.o.StockList), c.stock);
    EXPECT_TRUE(u.services.records.empty()) << u.services.LastMessage();
  }
  // A special shape beyond the bounds (a curve 2 km long) is left out alone,
  // named with the order row that cuts it; the rest of the sheet opens.
  Sheet t(tmp / "curve");
  ASSERT_TRUE(t.ok);
  const auto path = tmp / "curve.wst";
  WriteBytes(path, spline);
  error.clear();
  ASSERT_TRUE(t.o.OpenWorkSheet(path.string(), &error)) << error;
  EXPECT_EQ(t.Pieces(), "1:1200x800x12华东门窗 2:1500.25x600x4李先生 ");
  EXPECT_TRUE(t.app.SpecialShapes.empty());
  const std::string said = t.services.LastMessage();
  EXPECT_NE(said.find("异形图形超出允许的尺寸（最大 20000 mm）或含有无效的数值：圆"), std::string::npos)
      << said;
  EXPECT_NE(said.find("订单材料第 3 条记录"), std::string::npos) << said;
}

// Rows the operator began but did not complete are named before a save (which
// he may decline, keeping them to complete); records a file holds without
// sizes or quantity (a damaged number reads as 0) are named after an open.
TEST(WorkSheetFile, RowsLeftOutAreNamedOnSaveAndOnOpen) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  s.AddRow(s.m.ADOUsePeiceTable, {{"Custmer", std::string("王")}, {"Length", 900.0},
                                  {"Quantity", std::int64_t{3}}, {"Remark", std::string("厨房")}});
  // Each new row took the customer of the row above it.
  s.AddRow(s.m.ADOUsePeiceTable, {{"Custmer", std::string("王")}, {"Length", 500.0}, {"Width", 400.0},
                                  {"Quantity", std::int64_t{0}}});
  // A new row with only the customer carried from the row above is a spare row.
  s.AddRow(s.m.ADOUsePeiceTable, {{"Custmer", std::string("王")}});
  s.AddRow(s.m.ADOMetalTable, {{"Length", 2000.0}, {"Width", 1000.0}});
  const auto path = tmp / "a.wst";
  std::string error = "x";
  s.services.questionAnswers = {false};
  EXPECT_FALSE(s.o.SaveWorkSheet(path.string(), &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(s.services.records.size(), 1u);
  EXPECT_EQ(s.services.records[0].kind, "question");
  EXPECT_EQ(s.services.records[0].text,
            "订单材料第 4、5 行，原材料第 3 行的长度、宽度或数量不完整（须大于0），"
            "不会保存到工作单中。是否继续保存？");
  // Nothing typed was touched: the rows are there to be completed.
  EXPECT_EQ(s.Pieces(), "1:1200x800x12华东门窗 2:1500.25x600x4李先生 3:520x320x1华东门窗 4:900xx3王 "
                        "5:500x400x0王 ");

  s.services.Clear();
  ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;  // answered Yes
  EXPECT_EQ(s.services.records.size(), 1u);
  const std::string bytes = FileBytes(path);
  // Complete rows alone: no question for them.
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  ASSERT_TRUE(t.o.OpenWorkSheet(path.string(), &error)) << error;
  EXPECT_TRUE(t.services.records.empty());
  EXPECT_EQ(t.Pieces(), "1:1200x800x12华东门窗 2:1500.25x600x4李先生 3:520x320x1华东门窗 ");
  ASSERT_TRUE(t.o.SaveWorkSheet(path.string(), &error)) << error;
  EXPECT_TRUE(t.services.records.empty());

  // The second sheet's length and the first piece's quantity damaged.
  auto damage = [](std::string b, size_t at, int line, const std::string& text) {
    for (int i = 0; i < line; ++i) at = b.find("\r\n", at) + 2;
    b.replace(at, b.find("\r\n", at) - at, text);
    return b;
  };
  const size_t secondSheet = bytes.find("&&&&&&\r\n", bytes.find("\r\n\r\n&&&&&&") + 5);
  const size_t firstPiece = bytes.find("#######\r\n&&&&&&\r\n") + 9;
  ASSERT_LT(secondSheet, firstPiece);
  WriteBytes(path, damage(damage(bytes, firstPiece, 11, "三"), secondSheet, 9, "24x0"));
  Sheet u(tmp / "db3");
  ASSERT_TRUE(u.ok);
  ASSERT_TRUE(u.o.OpenWorkSheet(path.string(), &error)) << error;
  EXPECT_EQ(u.services.LastMessage(),
            "文件中订单材料第 1 条记录，原材料第 2 条记录的长度、宽度或数量不正确（须大于0），没有读入！");
  EXPECT_EQ(u.services.Messages().size(), 1u);
  EXPECT_EQ(u.Pieces(), "1:1500.25x600x4李先生 2:520x320x1华东门窗 ");
  TDataSet& m = u.m.ADOMetalTable;
  m.First();
  EXPECT_EQ(m.AsFloat("Length"), 3300);
  m.Next();
  EXPECT_TRUE(m.Eof() || m.IsNull("Length"));
}

// A count or size beyond the bounds typed into a row would be saved as another
// number (or not open again): the save names the row and writes nothing.
TEST(WorkSheetFile, TypedValuesBeyondTheBoundsStopTheSave) {
  test::TempFolder tmp;
  struct Case {
    const char* what;
    bool piece;
    Fields fields;
    const char* message;
  };
  const char* bounds = "的数值超出范围（尺寸 0 到 100000 mm，数量 0 到 1000000）！";
  const Case cases[] = {
      {"3000000000 pieces", true,
       {{"Length", 500.0}, {"Width", 400.0}, {"Quantity", std::int64_t{3000000000}}}, "第 4 行订单材料"},
      {"grinding of 1e6", true,
       {{"Length", 500.0}, {"Width", 400.0}, {"Quantity", std::int64_t{1}}, {"Grid_L", 1e6}},
       "第 4 行订单材料"},
      {"a trim of 2e5", false,
       {{"Length", 2000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{1}}, {"TY2", 2e5}},
       "第 3 行原材料"},
  };
  int n = 0;
  for (const auto& c : cases) {
    Sheet s(tmp / ("db" + std::to_string(++n)));
    ASSERT_TRUE(s.ok);
    FillOrder(s);
    s.AddRow(c.piece ? s.m.ADOUsePeiceTable : s.m.ADOMetalTable, c.fields);
    const auto path = tmp / ("a" + std::to_string(n) + ".wst");
    std::string error;
    EXPECT_FALSE(s.o.SaveWorkSheet(path.string(), &error)) << c.what;
    EXPECT_EQ(error, c.message + std::string(bounds)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
  }
}

TEST(WorkSheetFile, SavesKeepOneRegisterRowAndAFailedSaveNone) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  s.m.ReadLastManagerNo();
  const std::string path = (tmp / "a.wst").string();
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(path, &error));
  ASSERT_TRUE(s.o.SaveWorkSheet(path, &error));
  TDataSet& g = s.m.ADOManagerTable;
  ASSERT_EQ(g.RecordCount(), 1);
  g.First();
  EXPECT_EQ(g.AsString("FullName"), path);
  EXPECT_EQ(g.AsString("FileName"), "a");
  EXPECT_EQ(g.AsString("Order"), "华东门窗0615");
  // The saved rows went to the database with the file.
  EXPECT_EQ(s.m.ADOUsePeiceTable.PendingCount(), 0);

  EXPECT_FALSE(s.o.SaveWorkSheet((tmp / "no" / "such" / "b.wst").string(), &error));
  EXPECT_NE(error, "");
  EXPECT_EQ(g.RecordCount(), 1);
  EXPECT_FALSE(s.o.SaveWorkSheet("", &error));
  EXPECT_EQ(error, "文件名不能是空！");
}

// A database that refuses the rows of a save (its disk is full) is told once
// for the save, in the program's words; the file is saved all the same, and the
// rows go to the database with the next save that finds room.
TEST(WorkSheetFile, ADatabaseThatRefusesASaveIsToldOnce) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  s.m.ReadLastManagerNo();
  // Enough rows in both lists that each needs pages the file may not grow by.
  for (int i = 0; i < 100; ++i) {
    s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 100.0 + i}, {"Width", 100.0}, {"Quantity", std::int64_t{1}},
                                    {"Custmer", std::string(40, 'c')}, {"Remark", std::string(40, 'r')}});
    s.AddRow(s.m.ADOMetalTable, {{"Length", 3000.0 + i}, {"Width", 2000.0}, {"Quantity", std::int64_t{1}},
                                 {"ThickNess", 5.0}, {"Type", std::string(40, 't')}});
  }
  TDatabase& db = s.m.ADOConnection;
  std::vector<std::vector<TSqlValue>> rows;
  ASSERT_TRUE(db.Query("PRAGMA page_count", {}, rows));
  ASSERT_TRUE(db.Exec("PRAGMA max_page_count = " + std::to_string(std::get<std::int64_t>(rows[0][0]))));
  const std::string path = (tmp / "a.wst").string();
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(path, &error)) << error;
  ASSERT_EQ(s.services.Messages().size(), 1u);
  EXPECT_EQ(s.services.LastMessage(), "数据无法写入数据库：磁盘已满，数据库文件不能再写入（错误码 13）");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(s.m.ADOUsePeiceTable.PendingCount(), 0);

  ASSERT_TRUE(db.Exec("PRAGMA max_page_count = 1073741823"));
  ASSERT_TRUE(s.o.SaveWorkSheet(path, &error)) << error;
  EXPECT_EQ(s.services.Messages().size(), 1u);
  EXPECT_EQ(s.m.ADOUsePeiceTable.PendingCount(), 0);
  EXPECT_EQ(s.m.ADOMetalTable.PendingCount(), 0);
}

// A save on a full disk writes nothing, keeps the earlier file and says so.
TEST(WorkSheetFile, AFullDiskKeepsTheEarlierFileAndSaysSo) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  const std::string path = (tmp / "a.wst").string();
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(path, &error)) << error;
  const std::string before = FileBytes(path);
  s.app.SheetHeader.SheetName = "changed";
  SetFileWriteCall([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  const bool saved = s.o.SaveWorkSheet(path, &error);
  SetFileWriteCall(nullptr);
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, "文件没有保存，原有的文件保留不变：" + path + "\n磁盘已满");
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_TRUE(s.services.Messages().empty());
}

TEST(WorkSheetFile, GroupingEqualSizesKeepsUnselectedRows) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  auto piece = [&](double l, double w, int q, bool selected, const char* shape = "") {
    s.AddRow(s.m.ADOUsePeiceTable, {{"Length", l}, {"Width", w}, {"Quantity", std::int64_t{q}},
                                    {"Selected", std::int64_t{selected}},
                                    {"Shape", std::string(shape)}});
  };
  piece(1000, 500, 2, true);
  piece(700, 300, 1, false);
  piece(500, 1000, 3, true);
  piece(300, 700, 4, false);
  piece(1000, 500, 5, false);
  piece(1000, 500, 6, true, "圆");
  s.o.GroupEqualSizes();
  EXPECT_EQ(s.Pieces(), "1:1000x500x5 2:700x300x5 3:1000x500x5 4:1000x500x6 ");
  EXPECT_EQ(PeiceNodeCount(s.o.RunPieceList), 2);
}

// The pieces' thickness follows the sheets being saved alone: the first ticked
// sheet's, else the first sheet's, which the header names. So a work sheet
// saved, opened and saved again is the same file. Before, a sheet with no
// ticked stock wrote its pieces with whatever thickness an earlier open left.
TEST(WorkSheetFile, ThePiecesThicknessIsTheSameOnEverySave) {
  // Header thickness (line 5) and the first piece's thickness (its 7th line).
  auto thicknesses = [](const std::string& bytes) {
    std::vector<std::string> lines;
    for (size_t from = 0, at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
      lines.push_back(bytes.substr(from, at - from));
    size_t i = 15;
    while (i < lines.size() && lines[i] == "&&&&&&") i += 32;  // the stock records
    if (i + 8 >= lines.size() || lines[i + 1] != "&&&&&&") return std::string("no piece");
    return lines[4] + " " + lines[i + 8];
  };
  struct Stock {
    double thickness;
    bool ticked;
  };
  struct Case {
    const char* what;
    std::vector<Stock> stock;
    const char* headerOfOpenedFile;  // the header line 5 of the file opened first; nullptr: none
    const char* saved;               // header and piece thickness of every save
  };
  const Case cases[] = {
      {"the first sheet ticked", {{5, true}, {8, false}}, nullptr, "5 5"},
      {"a later sheet ticked", {{6, false}, {4, true}}, nullptr, "6 4"},
      {"one sheet, not ticked", {{6, false}}, nullptr, "6 6"},
      {"one sheet, not ticked, after a file of 5 mm", {{6, false}}, "5", "6 6"},
      {"no sheets, after a file of 5 mm", {}, "5", "0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    Sheet s(tmp / "db");
    ASSERT_TRUE(s.ok);
    for (const Stock& k : c.stock)
      s.AddRow(s.m.ADOMetalTable, {{"Selected", std::int64_t{k.ticked}}, {"Length", 3300.0},
                                   {"Width", 2140.0}, {"Quantity", std::int64_t{5}},
                                   {"ThickNess", k.thickness}});
    s.services.clipboard = "1200\t800\t2\n";
    ASSERT_TRUE(s.o.PastePieces());
    std::string error;
    const auto first = tmp / "first.wst", second = tmp / "second.wst", third = tmp / "third.wst";
    if (c.headerOfOpenedFile != nullptr) {
      // The work sheet as an opened file left it, the thickness of its header held.
      ASSERT_TRUE(s.o.SaveWorkSheet((tmp / "opened.wst").string(), &error)) << error;
      std::string bytes = FileBytes(tmp / "opened.wst");
      size_t line5 = 0;
      for (int i = 0; i < 4; ++i) line5 = bytes.find("\r\n", line5) + 2;
      bytes.replace(line5, bytes.find("\r\n", line5) - line5, c.headerOfOpenedFile);
      WriteBytes(tmp / "opened.wst", bytes);
      ASSERT_TRUE(s.o.OpenWorkSheet((tmp / "opened.wst").string(), &error)) << error;
    }
    ASSERT_TRUE(s.o.SaveWorkSheet(first.string(), &error)) << error;
    EXPECT_EQ(thicknesses(FileBytes(first)), c.saved);
    Sheet again(tmp / "again");
    ASSERT_TRUE(again.ok);
    ASSERT_TRUE(again.o.OpenWorkSheet(first.string(), &error)) << error;
    ASSERT_TRUE(again.o.SaveWorkSheet(second.string(), &error)) << error;
    ASSERT_TRUE(again.o.OpenWorkSheet(second.string(), &error)) << error;
    ASSERT_TRUE(again.o.SaveWorkSheet(third.string(), &error)) << error;
    EXPECT_EQ(FileBytes(second), FileBytes(first));
    EXPECT_EQ(FileBytes(third), FileBytes(first));
  }
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

std::string FileBytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every work sheet kept as a reproducer that opens saves a file which, opened
// and saved again, is the same file byte for byte: a grinding below zero
// (read back as 0 before, so the second save differed) and every value the
// program works out come back as written.
TEST(WorkSheetFile, EveryReproducerThatOpensSettlesAfterOneSave) {
  test::TempFolder tmp;
  int opened = 0;
  for (const auto& e : std::filesystem::directory_iterator(
           std::filesystem::path(VETRIX_TEST_DATA_DIR) / ".." / "fuzz" / "reproducers" / "work_sheet")) {
    SCOPED_TRACE(e.path().filename().string());
    Sheet s(tmp / ("a" + std::to_string(opened)));
    std::string error;
    if (!s.o.OpenWorkSheet(e.path().string(), &error)) continue;
    ++opened;
    const auto first = tmp / "first.wst", second = tmp / "second.wst";
    ASSERT_TRUE(s.o.SaveWorkSheet(first.string(), &error)) << error;
    Sheet t(tmp / ("b" + std::to_string(opened)));
    ASSERT_TRUE(t.o.OpenWorkSheet(first.string(), &error)) << error;
    ASSERT_TRUE(t.o.SaveWorkSheet(second.string(), &error)) << error;
    EXPECT_EQ(FileBytesOf(second), FileBytesOf(first));
    if (e.path().filename() == "negative_grinding_and_fifteen_digits_change_on_resave.wst") {
      const std::string bytes = FileBytesOf(first);
      // The grinding as written; the row's width grinding as the order holds
      // it (to 0.01), the same on every save.
      EXPECT_NE(bytes.find("\r\n-1.52199999999999\r\n"), std::string::npos);
      EXPECT_NE(bytes.find("\r\n0.52\r\n"), std::string::npos);
    }
  }
  EXPECT_GE(opened, 5);
}

// A work sheet of Latin texts (a customer abroad, a note in a Western
// language) that an editor saved as UTF-8 without a mark: GB18030 reads its
// bytes whole too (Müller as "M眉ller"), so nothing proves which was meant;
// it is named with both readings and refused, the file as it was, never
// opened with its names turned into hanzi that the next save would keep.
TEST(WorkSheetFile, AWorkSheetOfLatinTextsSavedAsUtf8WithoutAMarkIsNamedAndRefused) {
  struct Case {
    const char* customer;
    const char* note;
    const char* gbReading;  // the sheet name's line read as GB18030
  };
  const Case cases[] = {{"Müller GmbH", "Größe prüfen", "M眉ller 0615"},
                        {"Jürgen", "Float 4mm ±0.5", "J眉rgen 0615"},
                        {"Łódź Szkło", "3×4 m² Température", "艁贸d藕 0615"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.customer);
    test::TempFolder tmp;
    Sheet s(tmp / "db");
    ASSERT_TRUE(s.ok);
    s.o.NewWorkSheet();
    const std::string name = std::string(c.customer).substr(0, std::string(c.customer).find(' ')) + " 0615";
    s.app.SheetHeader.SheetName = name;
    s.app.SheetHeader.SheetNote = c.note;
    s.AddRow(s.m.ADOUsePeiceTable, {{"Custmer", std::string(c.customer)}, {"Length", 100.0},
                                    {"Width", 100.0}, {"Quantity", std::int64_t{1}}});
    const auto path = tmp / "order.wst";
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
    const std::string utf8 = Gb18030ToUtf8(FileBytesOf(path));
    ASSERT_TRUE(WriteFileAtomic(path, utf8));
    s.o.NewWorkSheet();
    s.app.SheetHeader.SheetName.clear();
    EXPECT_FALSE(s.o.OpenWorkSheet(path.string(), &error)) << s.app.SheetHeader.SheetName;
    EXPECT_EQ(error.rfind("此工作单的文字按 ANSI（GB18030）和按 UTF-8 都能读出，分不清是按哪一种保存的，没有打开：", 0), 0u)
        << error;
    EXPECT_NE(error.find("按 ANSI（GB18030）读作“" + std::string(c.gbReading) + "”，按 UTF-8 读作“" + name + "”"),
              std::string::npos)
        << error;
    EXPECT_EQ(s.app.SheetHeader.SheetName, "");
    EXPECT_EQ(FileBytesOf(path), utf8);
  }
}

// The saved small order's text, one line each.
std::vector<std::string> SavedOrderLines(Sheet& s, const std::filesystem::path& path) {
  FillOrder(s);
  std::string error;
  EXPECT_TRUE(s.o.SaveWorkSheet(path.string(), &error)) << error;
  return SplitLines(Gb18030ToUtf8(FileBytes(path)));
}

// The lines as the program writes them: GB18030, CR LF after each.
std::string GbFile(const std::vector<std::string>& lines) { return Utf8ToGb18030(JoinLinesCrlf(lines)); }

// Opens `bytes` as a work sheet over a sheet of one row, expects it refused
// with the sheet on show and the file as they were, and gives what was said.
std::string OpenRefused(const std::filesystem::path& folder, const std::string& bytes) {
  Sheet t(folder / "db");
  EXPECT_TRUE(t.ok);
  t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 100.0}, {"Quantity", std::int64_t{1}}});
  t.app.SheetHeader.SheetName = "before";
  const auto path = folder / "edited.wst";
  WriteBytes(path, bytes);
  std::string said;
  EXPECT_FALSE(t.o.OpenWorkSheet(path.string(), &said));
  EXPECT_EQ(t.app.SheetHeader.SheetName, "before");
  EXPECT_EQ(t.Pieces(), "1:100x100x1 ");
  EXPECT_TRUE(t.app.SpecialShapes.empty());
  EXPECT_EQ(FileBytes(path), bytes);
  return said;
}

// A work sheet edited in Notepad with a line more or less in a record (a
// customer's name replaced by a cell copied from Excel, which brings its line
// break; Delete pressed once too often; the file cut off) would be read with
// every later field in another (a length of 4, a quantity of 900300), its
// later rows and special shapes dropped, and saved so. It is refused, naming
// the record and the line where the layout broke; what is on show and the
// file stay as they were.
TEST(WorkSheetFile, ALineMoreOrLessInARecordIsNamedAndTheFileLeftAsItWas) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  const std::vector<std::string> lines = SavedOrderLines(s, tmp / "order.wst");
  auto lineOf = [&lines](const std::string& text, bool last = false) {  // from 0
    const auto at = last ? std::find(lines.rbegin(), lines.rend(), text).base() - 1
                         : std::find(lines.begin(), lines.end(), text);
    return static_cast<int>(at - lines.begin());
  };
  auto with = [&lines](int at, int removed, std::vector<std::string> added) {
    std::vector<std::string> l = lines;
    l.erase(l.begin() + at, l.begin() + at + removed);
    l.insert(l.begin() + at, added.begin(), added.end());
    return GbFile(l);
  };
  const int customer = lineOf("李先生");                 // the second piece's fifth line
  const int stockPrice = lineOf("45.5");                 // the first sheet's 21st line
  const int pieceQuantity = lineOf("1200") - 1;          // the first piece's 11th line, before its length
  const int shapeCustomer = lineOf("华东门窗", true);    // the special shape's fourth line
  const int thirdPiece = lineOf("520") - 8;              // the third piece's "&&&&&&", before its layout length
  ASSERT_EQ(lines[static_cast<size_t>(pieceQuantity)], "12");
  ASSERT_EQ(lines[static_cast<size_t>(thirdPiece)], "&&&&&&");
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
    bool whole;  // the error is the whole message, not its start
  };
  const Case cases[] = {
      // The name's 70 later lines move down: the line after the record is its
      // last field, the empty order code.
      {"a customer's name pasted from Excel with its line break", with(customer, 1, {"李先生", ""}),
       "文件中订单材料的第 2 条记录的行数不对（第 " + std::to_string(customer + 71) +
           " 行应是“&&&&&&”或“#######”，却是空行），可能在编辑器中多了或少了一行，文件不能打开！",
       true},
      {"a piece's quantity deleted", with(pieceQuantity, 1, {}),
       "文件中订单材料的第 1 条记录的行数不对（第 " + std::to_string(pieceQuantity + 65) + " 行应是“&&&&&&”或“#######”，却是“0”）",
       false},
      {"a sheet's price deleted", with(stockPrice, 1, {}), "文件中原材料的第 1 条记录的行数不对", false},
      {"a line more in the special shape", with(shapeCustomer, 1, {"华东", "门窗"}), "文件中异形图形的第 1 条记录的行数不对", false},
      {"cut off inside the third piece", with(thirdPiece + 40, static_cast<int>(lines.size()) - thirdPiece - 40, {}),
       "文件中订单材料的第 3 条记录不完整（文件在第 " + std::to_string(thirdPiece + 40) + " 行结束），文件不能打开！", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = OpenRefused(tmp / ("case" + std::to_string(++n)), c.bytes);
    if (c.whole)
      EXPECT_EQ(said, c.error);
    else
      EXPECT_EQ(said.rfind(c.error, 0), 0u) << said;
  }
}

// A copy of a work sheet broken off after a whole record (a stick pulled out
// while it was written) would open with that list ending there, every later
// record, list and special shape gone, and be saved so. It is refused, naming
// the list and the record after which the file ends; what is on show and the
// file stay as they were.
TEST(WorkSheetFile, AListCutShortAfterAWholeRecordIsNamedAndTheFileLeftAsItWas) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  const std::vector<std::string> lines = SavedOrderLines(s, tmp / "order.wst");
  const auto secondSheet = std::find(std::find(lines.begin(), lines.end(), "45.5"), lines.end(), "&&&&&&") - lines.begin();
  const auto thirdPiece = std::find(lines.begin(), lines.end(), "520") - lines.begin() - 8;
  ASSERT_EQ(lines[static_cast<size_t>(thirdPiece)], "&&&&&&");
  ASSERT_EQ(lines.back(), "#######");
  const auto upTo = [&lines](std::ptrdiff_t kept) {
    return std::pair{GbFile(std::vector<std::string>(lines.begin(), lines.begin() + kept)), std::to_string(kept)};
  };
  struct Case {
    const char* what;
    std::pair<std::string, std::string> cut;  // the bytes kept, their last line
    const char* list;
    int record;
  };
  const Case cases[] = {
      {"after the first sheet", upTo(secondSheet), "原材料", 1},
      {"after the second piece", upTo(thirdPiece), "订单材料", 2},
      {"after the special shape, before the section's end", upTo(static_cast<std::ptrdiff_t>(lines.size()) - 1),
       "异形图形", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = OpenRefused(tmp / ("case" + std::to_string(++n)), c.cut.first);
    EXPECT_EQ(said, "文件中" + std::string(c.list) + "的第 " + std::to_string(c.record) + " 条记录之后文件就结束了（文件在第 " +
                        c.cut.second + " 行结束，没有这个列表的结尾“#######”），文件不能打开！");
  }
}

// A work sheet an editor read in the wrong code page and saved: VS Code's
// UTF-8 default puts U+FFFD where every hanzi stood; Notepad on a Western
// Windows and gedit on an English desktop save the hanzi as the letters their
// page shows them as, as UTF-8 or as Unicode. Each is named with what
// happened, never opened with those texts (which the next save would keep),
// the file as it was.
TEST(WorkSheetFile, AWorkSheetAnEditorReadInAnotherCodePageIsNamedAndRefused) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  const std::vector<std::string> lines = SavedOrderLines(s, tmp / "order.wst");
  const std::string gb = GbFile(lines);
  // VS Code's save, then the note typed again in Notepad (ANSI): the file is
  // no UTF-8 as a whole any more.
  std::string vsCodeThenNotepad = test::Utf8EditorSave(gb);
  const size_t noteAt = vsCodeThenNotepad.find("\r\n") + 2;
  vsCodeThenNotepad.replace(noteAt, vsCodeThenNotepad.find("\r\n", noteAt) - noteAt, Utf8ToGb18030(lines[1]));
  const std::string name = "华东门窗0615";
  const std::string misread = "此工作单被一个按另一种编码打开它的编辑器保存过：第1–2、";
  auto shownAs = [&name](const char* page) {
    return "（第1行的“" + test::ReadInCodePage(Utf8ToGb18030(name), page) + "”原是“" + name + "”）";
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string starts, holds;
  };
  const Case cases[] = {
      {"VS Code's UTF-8 save", test::Utf8EditorSave(gb), "此工作单被一个按 UTF-8 打开的编辑器保存过：第1–2、",
       "行的文字已变成“\xEF\xBF\xBD”，原来的文字已经丢失，没有打开。"},
      {"VS Code's UTF-8 save, then a line typed in Notepad", vsCodeThenNotepad,
       "此工作单被一个按 UTF-8 打开的编辑器保存过：第1、", "行的文字已变成“\xEF\xBF\xBD”"},
      {"Notepad of a Western Windows, UTF-8", test::ReadInCodePage(gb, "CP1252"), misread, shownAs("CP1252")},
      {"Notepad of a Western Windows, Unicode", test::UnicodeSave(test::ReadInCodePage(gb, "CP1252"), false), misread,
       shownAs("CP1252")},
      {"gedit of an English desktop", test::ReadInCodePage(gb, "ISO-8859-15"), misread, shownAs("ISO-8859-15")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = OpenRefused(tmp / ("case" + std::to_string(++n)), c.bytes);
    EXPECT_EQ(said.rfind(c.starts, 0), 0u) << said;
    EXPECT_NE(said.find(c.holds), std::string::npos) << said;
  }
  // Signs a sound editor's UTF-8 save keeps (620°C, 380 µm) beside hanzi read
  // as hanzi are text as written, not a misreading: such a sheet opens.
  Sheet u(tmp / "signs");
  ASSERT_TRUE(u.ok);
  u.app.SheetHeader.SheetName = "钢化玻璃0615";
  u.app.SheetHeader.SheetNote = "Tempering 620°C";
  u.AddRow(u.m.ADOUsePeiceTable, {{"Custmer", std::string("客户甲")}, {"Length", 100.0}, {"Width", 100.0},
                                  {"Quantity", std::int64_t{1}}, {"Remark", std::string("Film 380 µm")}});
  const auto signs = tmp / "signs.wst";
  std::string error;
  ASSERT_TRUE(u.o.SaveWorkSheet(signs.string(), &error)) << error;
  ASSERT_TRUE(WriteFileAtomic(signs, "\xEF\xBB\xBF" + Gb18030ToUtf8(FileBytes(signs))));
  u.o.NewWorkSheet();
  ASSERT_TRUE(u.o.OpenWorkSheet(signs.string(), &error)) << error;
  EXPECT_EQ(u.app.SheetHeader.SheetNote, "Tempering 620°C");
  EXPECT_EQ(u.Pieces(), "1:100x100x1客户甲 ");
}

// Notepad's "Unicode" and "Unicode big endian" saves of a work sheet open as
// saved (not as a file that is no work sheet), and the program's next save
// writes its own file again.
TEST(WorkSheetFile, AWorkSheetSavedAsUnicodeOpensAsSaved) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    test::TempFolder tmp;
    Sheet s(tmp / "db");
    ASSERT_TRUE(s.ok);
    const auto own = tmp / "order.wst";
    SavedOrderLines(s, own);
    const auto path = tmp / "unicode.wst";
    WriteBytes(path, test::UnicodeSave(Gb18030ToUtf8(FileBytes(own)), bigEndian));
    Sheet t(tmp / "db2");
    ASSERT_TRUE(t.ok);
    std::string error;
    ASSERT_TRUE(t.o.OpenWorkSheet(path.string(), &error)) << error;
    EXPECT_TRUE(t.services.records.empty());
    EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615");
    EXPECT_EQ(t.Pieces(), "1:1200x800x12华东门窗 2:1500.25x600x4李先生 3:520x320x1华东门窗 ");
    EXPECT_EQ(t.app.SpecialShapes.size(), 1u);
    t.app.OptimiseSettings.MachineName = s.app.OptimiseSettings.MachineName;  // the settings', not the file's
    ASSERT_TRUE(t.o.SaveWorkSheet(path.string(), &error)) << error;
    EXPECT_TRUE(FileBytes(path) == FileBytes(own));
  }
}

}  // namespace
}  // namespace vetrix
