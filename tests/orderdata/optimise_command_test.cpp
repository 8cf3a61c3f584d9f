// The optimise command on the tables of a small work sheet: run settings from
// the settings structs, the checks, and the save before the run.
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/OptimiseCommand.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "orderdata/WorkSheetCommands.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// A work-sheet file that is written into memory.
struct MemoryIo : TWorkSheetIo {
  void ClearWorkSheet() override {}
  std::string SheetName() const override { return "订单"; }
  // Each requested path is recorded and success is always reported, so a test can see whether the
  // save happened, and to which path, without writing a file.
  bool WriteWorkSheet(const std::string& path, std::string*) override {
    written.push_back(path);
    return true;
  }
  bool ReadWorkSheet(const std::string&, std::string*) override { return true; }
  void SheetNameChanged(const std::string&) override {}
  void ResultExistsChanged(bool) override {}
  // Holds the paths in call order. A test must clear it between cases that each check for no save.
  std::vector<std::string> written;
};

class OptimiseCommandTest : public ::testing::Test {
 protected:
  // The services are attached before the database is created in the temp folder. An ASSERT failure
  // in SetUp ends the test before its body runs. The header's name and note are what the run
  // request carries as the order name and note.
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    o.MakeStockNodePool();
    app.SheetHeader.SheetName = "订单A";
    app.SheetHeader.SheetNote = "备注";
    app.SheetHeader.ProductionDate = "2026-12-12";
  }
  // Last followed by Append adds the row at the end of the table. A failing SetValue streams the
  // field name, and a failing Post streams the table's last error.
  static void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // One selected stock row (2440 by 1830, thickness 5, 10 sheets) and one selected piece (600 by
  // 400, 3 off). The piece fits, so every check passes unless a test breaks one on purpose.
  void SmallOrder() {
    AddRow(m.ADOMetalTable, {{"Type", std::string("白玻")}, {"ThickNess", 5.0}, {"Length", 2440.0},
                             {"Width", 1830.0}, {"Quantity", std::int64_t{10}},
                             {"Selected", std::int64_t{1}}});
    AddRow(m.ADOUsePeiceTable, {{"Length", 600.0}, {"Width", 400.0}, {"Quantity", std::int64_t{3}},
                                {"Selected", std::int64_t{1}}});
  }
  // Resetting run first keeps values from an earlier call in the same test out of the next
  // assertions.
  bool Prepare() {
    run = TRunRequest{};
    return PrepareOptimiseRun(app, o, commands, run);
  }

  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  MemoryIo io;
  // The commands share app.WorkSheet and its Modified flag with the application, and they save
  // through io.
  TWorkSheetCommands commands{services, app.Language, app.LanguageIndex, app.WorkSheet,
                              app.WorkSheet.Modified, io};
  TRunRequest run;
};

// Minutes are divided by 1440 to give days. Zero or negative minutes fall back to 30 minutes, so 0
// and -5 both give 30/1440. A small positive value such as 0.02 is kept as it is.
TEST(OptimiseCommand, TimeLimitFallsBackToThirtyMinutes) {
  EXPECT_DOUBLE_EQ(RunTimeLimitDays(0), 30.0 / 1440);
  EXPECT_DOUBLE_EQ(RunTimeLimitDays(-5), 30.0 / 1440);
  EXPECT_DOUBLE_EQ(RunTimeLimitDays(0.02), 0.02 / 1440);
  EXPECT_DOUBLE_EQ(RunTimeLimitDays(10), 10.0 / 1440);
}

TEST_F(OptimiseCommandTest, SettingsBecomeTheRunRequest) {
  SmallOrder();
  app.WorkSheet.Saved = true;
  app.WorkSheet.FilePath = (tmp.path() / "订单A.wst").string();
  TOptimiseSettings& s = app.OptimiseSettings;
  s.TimeLimitMinutes = 0;  // "" or "0" in the field
  s.MachineName = "Bottero";
  s.FullOptimisation = true;
  s.ToleranceOn = true;
  s.TolerancePlus = 0.126;
  s.ToleranceMinus = 0.004;
  // Both 2 here map to -1 in the run settings (checked below); -1 maps to 0 in the second half of
  // the test.
  s.CutPriority = 2;   // the long-side button
  s.CutDirection = 2;  // 长边方向切断
  s.StockLimited = true;
  s.MinOffcutSize = 50;
  s.RotationMode = 2;
  app.DisplaySettings.LabelSizeOrder = 3;
  // On failure the services' last message is printed to show which check refused.
  ASSERT_TRUE(Prepare()) << services.LastMessage();
  EXPECT_DOUBLE_EQ(run.Order.TimeLimit, 30.0 / 1440);
  EXPECT_EQ(run.Order.OrderName, "订单A");
  EXPECT_EQ(run.Order.Note, "备注");
  EXPECT_EQ(run.Order.MachineName, "Bottero");
  EXPECT_TRUE(run.Order.FullOptimisation);
  EXPECT_DOUBLE_EQ(run.Order.Thickness, 5);
  // The sheet is saved and has a path, so the run names that file.
  EXPECT_EQ(run.Order.WorkSheetFile, app.WorkSheet.FilePath);
  // 0.126 becomes 0.13 and 0.004 becomes 0, consistent with rounding to two decimals.
  EXPECT_DOUBLE_EQ(run.TolerancePlus, 0.13);
  EXPECT_DOUBLE_EQ(run.ToleranceMinus, 0);
  EXPECT_TRUE(run.Settings.ToleranceOn);
  EXPECT_EQ(run.Settings.OffcutPreference, -1);
  EXPECT_EQ(run.Settings.CutDirection, -1);
  EXPECT_TRUE(run.Settings.LimitedStock);
  EXPECT_DOUBLE_EQ(run.Settings.MinOffcutSize, 50);
  EXPECT_EQ(run.Settings.LabelSizeOrder, 3);
  // CostMode is never set in this test and comes out false.
  EXPECT_FALSE(run.Settings.CostMode);
  // A saved work sheet is written again to its file, without a question.
  EXPECT_EQ(io.written, std::vector<std::string>{app.WorkSheet.FilePath});
  EXPECT_TRUE(services.Messages().empty());
  // A successful Prepare leaves the operator's piece and stock run lists allocated.
  ASSERT_NE(o.RunPieceList, nullptr);
  ASSERT_NE(o.RunStockList, nullptr);

  // Tolerances off: both 0 whatever the fields hold; no button checked: 0.
  s.ToleranceOn = false;
  s.CutPriority = -1;
  s.CutDirection = -1;
  // A positive time limit below one minute is passed through unchanged: 0.02 gives 0.02/1440.
  s.TimeLimitMinutes = 0.02;
  ASSERT_TRUE(Prepare());
  EXPECT_DOUBLE_EQ(run.TolerancePlus, 0);
  EXPECT_DOUBLE_EQ(run.ToleranceMinus, 0);
  EXPECT_EQ(run.Settings.OffcutPreference, 0);
  EXPECT_EQ(run.Settings.CutDirection, 0);
  EXPECT_DOUBLE_EQ(run.Order.TimeLimit, 0.02 / 1440);
}

TEST_F(OptimiseCommandTest, CancelledSaveLetsTheRunGoOnButLeavesTheSheetUnsaved) {
  SmallOrder();
  app.WorkSheet.Modified = true;
  // A queued nullopt makes the save dialog return no path, as if the operator cancelled it.
  services.fileAnswers = {std::nullopt};  // Save As cancelled
  ASSERT_TRUE(Prepare());
  // Exactly one message, with the run-save title and text, tells the operator the run goes on
  // without a save.
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, kRunSaveTitle);
  EXPECT_EQ(services.Messages()[0].text, kRunSaveText);
  EXPECT_TRUE(io.written.empty());
  // Unsaved: the next run asks again and exit still asks.
  EXPECT_FALSE(app.WorkSheet.Saved);
  EXPECT_TRUE(app.WorkSheet.Modified);
  EXPECT_TRUE(run.Order.WorkSheetFile.empty());
  services.Clear();
  // The answer -1 to the yes/no/cancel question makes CloseWithPrompt return false. The single
  // record shows that closing still asks.
  services.yesNoCancelAnswers = {-1};
  EXPECT_FALSE(commands.CloseWithPrompt());
  ASSERT_EQ(services.records.size(), 1u);
  EXPECT_EQ(services.records[0].kind, "yesnocancel");

  // Completing the dialog saves and the run names the file.
  services.Clear();
  const std::string path = (tmp.path() / "订单A.wst").string();
  // The sheet stayed unsaved, so the next Prepare opens the dialog again; this time it returns a
  // path.
  services.fileAnswers = {path};
  ASSERT_TRUE(Prepare());
  EXPECT_TRUE(app.WorkSheet.Saved);
  EXPECT_EQ(run.Order.WorkSheetFile, path);
}

TEST_F(OptimiseCommandTest, FailingChecksEndTheCommandInTheirOrder) {
  // No stock sheet at all: the first check speaks and nothing is saved.
  AddRow(m.ADOUsePeiceTable, {{"Length", 600.0}, {"Width", 400.0}, {"Quantity", std::int64_t{3}},
                              {"Selected", std::int64_t{1}}});
  // The first check refuses a sheet with no stock rows, before any save.
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(services.LastMessage(), "原材料没有正确输入！");
  EXPECT_TRUE(io.written.empty());

  // A piece larger than every sheet.
  services.Clear();
  // The 500 by 500 stock is smaller than the 600 by 400 piece, so the size check names row 1.
  AddRow(m.ADOMetalTable, {{"Length", 500.0}, {"Width", 500.0}, {"Quantity", std::int64_t{1}},
                           {"Selected", std::int64_t{1}}});
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(services.LastMessage(), "第 1 行：该材料尺寸超出原材料范围！");

  // Stepped stock sizes need exactly two sheets: checked after the save.
  services.Clear();
  AddRow(m.ADOMetalTable, {{"Length", 2000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{1}},
                           {"Selected", std::int64_t{1}}});
  AddRow(m.ADOMetalTable, {{"Length", 3000.0}, {"Width", 2000.0}, {"Quantity", std::int64_t{1}},
                           {"Selected", std::int64_t{1}}});
  app.OptimiseSettings.StepStockMode = true;
  // The expected StockStep is 100, so the sign of a negative step is dropped. The settings are
  // filled even though Prepare fails. Three stock rows exist here, and stepped mode takes exactly
  // two.
  app.OptimiseSettings.StockStep = -100;
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(services.LastMessage(), "智能选料时只能输入最大、最小材料范围两种材料！");
  EXPECT_DOUBLE_EQ(run.Settings.StockStep, 100);
}

// Stepped sizes without a step would run on the two sheets alone: refused with a word.
TEST_F(OptimiseCommandTest, SteppedSizesWithoutAStepAreRefused) {
  AddRow(m.ADOUsePeiceTable, {{"Length", 600.0}, {"Width", 400.0}, {"Quantity", std::int64_t{3}},
                              {"Selected", std::int64_t{1}}});
  AddRow(m.ADOMetalTable, {{"Length", 2000.0}, {"Width", 1500.0}, {"Quantity", std::int64_t{1}},
                           {"Selected", std::int64_t{1}}});
  AddRow(m.ADOMetalTable, {{"Length", 3000.0}, {"Width", 2000.0}, {"Quantity", std::int64_t{1}},
                           {"Selected", std::int64_t{1}}});
  app.OptimiseSettings.StepStockMode = true;
  // A step of 0 is refused. Setting 100 afterwards lets the same two sheets pass.
  app.OptimiseSettings.StockStep = 0;
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(services.LastMessage(), "智能选料的步进间距必须大于0！");
  services.Clear();
  app.OptimiseSettings.StockStep = 100;
  EXPECT_TRUE(Prepare()) << services.LastMessage();
  EXPECT_DOUBLE_EQ(run.Settings.StockStep, 100);
}

// Values that made layouts with pieces larger than their sheet, or overflowed
// the run's counts, are refused before the run with a message, nothing saved.
TEST_F(OptimiseCommandTest, NegativeEdgesAndValuesBeyondTheBoundsStopTheRun) {
  struct Case {
    const char* what;
    Fields stock, piece;
    const char* message;
  };
  // Each case overlays its fields on the last row of each table after SmallOrder, so only the
  // listed value is out of range. Note that 3000000000 exceeds a 32-bit int.
  const Case cases[] = {
      {"stock trim -500", {{"TX1", -500.0}}, {}, "原材料飞边设定不正确！"},
      {"stock trim -1 at the far end", {{"TY2", -1.0}}, {}, "原材料飞边设定不正确！"},
      {"piece grinding -50", {}, {{"Grid_L", -50.0}}, "该材料磨边设定不正确！"},
      {"piece break-apart -5", {}, {{"BY2", -5.0}}, "该材料掰边设定不正确！"},
      {"sheet of 1e300", {{"Length", 1e300}}, {},
       "第 1 行原材料的数值超出范围（尺寸 0 到 100000 mm，数量 0 到 1000000）！"},
      {"3000000000 pieces", {}, {{"Quantity", std::int64_t{3000000000}}},
       "第 1 行订单材料的数值超出范围（尺寸 0 到 100000 mm，数量 0 到 1000000）！"},
      {"3000000000 sheets", {{"Quantity", std::int64_t{3000000000}}}, {},
       "第 1 行原材料的数值超出范围（尺寸 0 到 100000 mm，数量 0 到 1000000）！"},
  };
  for (const Case& c : cases) {
    // Both tables are emptied before each case, so the row named in a message is always row 1.
    for (TDataSet* t : {&m.ADOMetalTable, &m.ADOUsePeiceTable})
      while (!t->IsEmpty()) {
        t->First();
        ASSERT_TRUE(t->Delete());
      }
    services.Clear();
    io.written.clear();
    SmallOrder();
    // The pairs hold pointers, so the edits reach the fixture's tables.
    for (auto [table, fields] : {std::pair{&m.ADOMetalTable, &c.stock},
                                 std::pair{&m.ADOUsePeiceTable, &c.piece}}) {
      table->Last();
      ASSERT_TRUE(table->Edit());
      for (const auto& [name, value] : *fields) ASSERT_TRUE(table->SetValue(name, value)) << c.what;
      ASSERT_TRUE(table->Post()) << c.what;
    }
    EXPECT_FALSE(Prepare()) << c.what;
    EXPECT_EQ(services.LastMessage(), c.message) << c.what;
    // An empty written list shows that each of these checks runs before the save.
    EXPECT_TRUE(io.written.empty()) << c.what;
  }
  // Tolerances below zero, when they apply.
  services.Clear();
  // A negative tolerance is refused only while tolerances are switched on.
  app.OptimiseSettings.ToleranceOn = true;
  app.OptimiseSettings.ToleranceMinus = -3;
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(services.LastMessage(), "公差设定不正确！");
}

}  // namespace
}  // namespace vetrix
