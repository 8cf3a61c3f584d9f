/*
 * Tests the result controller through a ResultRun fixture: showing a list of solutions, stepping
 * through them, changing the layouts a page and the continuous view, and copying the run's
 * settings into the controller. Each test builds a fresh ResultRun, places an order with Order or
 * a helper, fills or adds solutions, then calls ShowResults. ShowResults copies the list, writes
 * the result file, records the run in the register and sets menu states on the fixture's link.
 * Calls such as NextSolution or SetPagesPerScreen act on that shown state, so they come after
 * ShowResults. The fixture's counters (saved files, register rows, views, refreshes) tell whether
 * a call redid any work.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "results/ResultRun.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using testresult::Line;
using testresult::ResultRun;
using testresult::Stock;

// One piece kind, 25 pieces of 100 x 100 on 500 x 100 sheets: one group of 5 sheets.
void SmallOrder(ResultRun& r) { r.Order({{100, 100, 25}}, {}, {{500, 100}}); }

// Three solutions of the same layout (the navigation does not care what they hold).
void ThreeSolutions(ResultRun& r) {
  // The string given to FillSolution and AddSolution later reads back as the controller's
  // MachineName while that solution is shown.
  SmallOrder(r);
  TSolutionLink* first = r.FillSolution("甲");
  // Each added solution gets a clone of the first one's sheet list rather than that list itself,
  // so all three have the same layout but separate lists.
  r.AddSolution(Bigpeice_CloneList(r.app.Run, first->Solution.Sheets), "乙");
  r.AddSolution(Bigpeice_CloneList(r.app.Run, first->Solution.Sheets), "丙");
}

// A layout given a page of its own is drawn as a run printed at one a page
// draws it, whatever the count of the run's pages.
TEST(GraphControl, ALayoutOnAPageOfItsOwnIsDrawnAsAtOneAPage) {
  // Builds a fresh run at the given layouts a page and draws sheet index 0 into a blank page at
  // the given slot. It returns the corners of the first highlighted rectangle, or two default
  // points when none is highlighted.
  auto outline = [](int layoutsPerPage, TLayoutSlot slot) {
    ResultRun r;
    SmallOrder(r);
    r.FillSolution();
    r.app.DisplaySettings.LayoutsPerPage = layoutsPerPage;
    r.control->ShowResults(r.solutions);
    TPage_Graph page;
    r.control->DrawSheetLayout(page, 0, slot);
    for (const TRectangle_Cad& box : page.Rectangles)
      if (box.Highlight) return std::pair{box.Corner1, box.Corner2};
    return std::pair{TPoint_Cad{}, TPoint_Cad{}};
  };
  // The reference is drawn at one layout a page, in the slot LayoutSlot gives for that count and
  // position 1. Its width must be positive, or the equal corners compared below would prove
  // nothing.
  const auto alone = outline(1, *LayoutSlot(1, 1));
  ASSERT_GT(alone.second.X - alone.first.X, 0);
  for (int perPage : {4, 12}) {
    // A slot given by hand must yield exactly the reference corners, at 4 and at 12 layouts a page
    // alike.
    const auto drawn = outline(perPage, TLayoutSlot{8, 160, 1});
    EXPECT_NEAR(drawn.first.X, alone.first.X, 1e-9) << perPage;
    EXPECT_NEAR(drawn.first.Y, alone.first.Y, 1e-9) << perPage;
    EXPECT_NEAR(drawn.second.X, alone.second.X, 1e-9) << perPage;
    EXPECT_NEAR(drawn.second.Y, alone.second.Y, 1e-9) << perPage;
    // In its slot it is drawn smaller.
    const auto slotted = outline(perPage, *LayoutSlot(perPage, 1));
    EXPECT_LT(slotted.second.X - slotted.first.X, drawn.second.X - drawn.first.X) << perPage;
  }
}

TEST(GraphControl, OneSolutionRunShowsItWritesTheResultFileAndRecordsTheRun) {
  ResultRun r;
  SmallOrder(r);
  r.FillSolution();
  // Cleared first, so the check further down shows that ShowResults itself set the flag when it
  // wrote the result file.
  r.app.WorkSheet.ResultExists = false;
  r.control->ShowResults(r.solutions);
  TGraph_Control& c = *r.control;

  EXPECT_TRUE(c.SingleSolution);
  EXPECT_EQ(c.SolutionCount, 1);
  EXPECT_EQ(c.CurrentNumber, 1);
  EXPECT_FALSE(r.link.menus.C2);
  EXPECT_FALSE(r.link.menus.F1);
  EXPECT_FALSE(r.link.menus.P2);
  EXPECT_FALSE(r.link.menus.N17);
  EXPECT_FALSE(r.link.menus.L2);
  // The controller shows its own copy, not the run's list.
  EXPECT_NE(c.Solutions, r.solutions);
  EXPECT_NE(c.CurrentSheets, r.solutions->Solution.Sheets);

  // The result file is the order's name with an .ort extension in the run's folder, and the base
  // and order names are that bare name.
  EXPECT_EQ(c.ResultFile, (r.folder / "订单A.ort").string());
  EXPECT_EQ(c.BaseName, "订单A");
  EXPECT_EQ(c.OrderName, "订单A");
  EXPECT_EQ(c.Description, "备注");
  EXPECT_EQ(c.ProductionDate, 46000.0);
  EXPECT_EQ(c.OptimiseTime, 0.0125);
  EXPECT_EQ(c.CuttingTime, 0.0);
  // The result date comes from the fake services' clock rather than the system time, which is what
  // lets an exact equality hold.
  EXPECT_EQ(c.ResultDate, r.services.clock);
  // One save only, and to the very path the controller reports as its result file.
  ASSERT_EQ(r.saved.size(), 1u);
  EXPECT_EQ(r.saved[0], c.ResultFile);
  EXPECT_TRUE(r.app.WorkSheet.ResultExists);

  EXPECT_EQ(r.link.resultMode, 1);
  EXPECT_TRUE(r.link.keepOpen);
  EXPECT_FALSE(r.app.StartupPending);
  EXPECT_EQ(r.pageWindow.zoom, (std::pair<bool, bool>{true, false}));
  EXPECT_EQ(r.pageWindow.nav, (std::vector<bool>{true, true, true, true}));

  // The register gets the run's figures once, with the work sheet's path.
  ASSERT_EQ(r.reg.rows.size(), 1u);
  EXPECT_EQ(r.reg.rows[0].path, r.workSheet);
  // The 5 sheets are the ones SmallOrder sets up, and 0.25 is 25 × 100 × 100 divided by one
  // million.
  EXPECT_EQ(r.reg.rows[0].figures.SheetCount, 5);
  EXPECT_DOUBLE_EQ(r.reg.rows[0].figures.PieceArea, 0.25);
  EXPECT_EQ(r.reg.rows[0].optimiseTime, 0.0125);
  EXPECT_EQ(r.reg.rows[0].cuttingTime, 0.0);
  // After ShowResults the flag still reads false. A direct TakeRunSettings call, tested further
  // down, sets it.
  EXPECT_FALSE(r.app.RunSettingsTaken);

  // A second run's results replace the first ones and the result file is written again.
  r.control->ShowResults(r.solutions);
  // Two saves and two register rows: each ShowResults call writes and records again. The
  // controller still holds a single solution, so the second list replaced the first instead of
  // being appended to it.
  EXPECT_EQ(r.saved.size(), 2u);
  EXPECT_EQ(r.reg.rows.size(), 2u);
  EXPECT_EQ(Solution_Count(c.Solutions), 1);
}

TEST(GraphControl, EmptyListDoesNothing) {
  ResultRun r;
  SmallOrder(r);
  // With a null list, ShowResults copies nothing, saves nothing, records nothing and leaves the
  // run settings untaken.
  r.control->ShowResults(nullptr);
  EXPECT_EQ(r.control->Solutions, nullptr);
  EXPECT_TRUE(r.saved.empty());
  EXPECT_TRUE(r.reg.rows.empty());
  EXPECT_FALSE(r.app.RunSettingsTaken);
}

TEST(GraphControl, SolutionNavigationAndItsMenuStates) {
  ResultRun r;
  ThreeSolutions(r);
  TGraph_Control& c = *r.control;
  c.ShowResults(r.solutions);
  const auto& m = r.link.menus;
  EXPECT_TRUE(m.C2);
  EXPECT_FALSE(c.SingleSolution);
  EXPECT_FALSE(m.F1 || m.P2);
  EXPECT_TRUE(m.N17 && m.L2);
  // The machine name follows the shown solution, here the first one's text.
  EXPECT_EQ(c.MachineName, "甲");

  c.NextSolution();
  EXPECT_EQ(c.CurrentNumber, 2);
  // The controller's CurrentNumber and the shown solution's own Number agree, and both count from
  // 1.
  EXPECT_EQ(c.CurrentSolution->Solution.Number, 2);
  EXPECT_EQ(c.MachineName, "乙");
  EXPECT_TRUE(m.F1 && m.P2 && m.N17 && m.L2);

  c.NextSolution();
  EXPECT_EQ(c.MachineName, "丙");
  EXPECT_FALSE(m.N17 || m.L2);
  EXPECT_TRUE(m.F1 && m.P2);

  // At the last solution: nothing is rebuilt.
  const int views = r.link.views;
  const int refreshes = r.link.refreshes;
  c.NextSolution();
  EXPECT_EQ(c.CurrentNumber, 3);
  EXPECT_EQ(r.link.views, views);
  EXPECT_EQ(r.link.refreshes, refreshes);

  c.FirstSolution();
  EXPECT_EQ(c.CurrentNumber, 1);
  EXPECT_EQ(c.MachineName, "甲");
  EXPECT_FALSE(m.F1 || m.P2);
  EXPECT_TRUE(m.N17 && m.L2);
  // PriorSolution at the first solution, and FirstSolution when already there, leave the view
  // count as it was.
  const int atFirst = r.link.views;
  c.PriorSolution();
  c.FirstSolution();
  EXPECT_EQ(r.link.views, atFirst);
  EXPECT_EQ(c.CurrentNumber, 1);

  c.LastSolution();
  EXPECT_EQ(c.CurrentNumber, 3);
  EXPECT_EQ(c.MachineName, "丙");
  EXPECT_FALSE(m.N17 || m.L2);
  c.PriorSolution();
  EXPECT_EQ(c.MachineName, "乙");
  EXPECT_TRUE(m.F1 && m.P2 && m.N17 && m.L2);

  // Switching solutions records the run only once.
  EXPECT_EQ(r.reg.rows.size(), 1u);
}

TEST(GraphControl, LayoutsPerPageAndContinuousDisplay) {
  ResultRun r;
  ThreeSolutions(r);
  // The count and the paged display are set before ShowResults, so the menu states start from
  // them.
  r.app.DisplaySettings.LayoutsPerPage = 4;
  r.app.DisplaySettings.ContinuousDisplay = false;
  TGraph_Control& c = *r.control;
  c.ShowResults(r.solutions);
  c.NextSolution();
  const auto& m = r.link.menus;
  EXPECT_FALSE(m.N41);
  EXPECT_TRUE(m.N25);
  EXPECT_FALSE(m.N26);

  // Setting the count and the display mode to the values already in force causes no refresh.
  const int refreshes = r.link.refreshes;
  c.SetPagesPerScreen(4);
  c.SetContinuous(false);
  EXPECT_EQ(r.link.refreshes, refreshes);

  // Set beforehand to show that a real change of count clears the flag, along with exactly one
  // refresh.
  r.app.Run.ResultUnstable = true;
  c.SetPagesPerScreen(12);
  EXPECT_EQ(r.link.refreshes, refreshes + 1);
  EXPECT_EQ(c.LayoutsPerPage, 12);
  EXPECT_EQ(c.PageSet.LayoutsPerPage, 12);
  // The rebuild keeps the shown solution: it is still number 2, in the counter and in the solution
  // itself.
  EXPECT_EQ(c.CurrentNumber, 2);
  EXPECT_EQ(c.CurrentSolution->Solution.Number, 2);
  EXPECT_FALSE(r.app.Run.ResultUnstable);
  // Every other count stays selectable from 12 per page, 4 included.
  EXPECT_FALSE(m.N121);
  EXPECT_TRUE(m.N110 && m.N23 && m.N41 && m.N61);

  // Switching to continuous display costs one more refresh and keeps solution 2.
  c.SetContinuous(true);
  EXPECT_EQ(r.link.refreshes, refreshes + 2);
  EXPECT_FALSE(m.N25);
  EXPECT_TRUE(m.N26);
  EXPECT_TRUE(m.PageButtonsVisible);
  EXPECT_EQ(c.CurrentNumber, 2);
}

// A count chosen from the menu, back and forth, draws the layouts with the
// page's margins, gaps and scale of a run shown at that count.
TEST(GraphControl, SwitchingLayoutsAPageBackAndForthDrawsAsAtThatCount) {
  // Reference figures: the margin, gap and scale of a fresh run shown directly at the given count.
  auto shownAt = [](int perPage) {
    ResultRun r;
    ThreeSolutions(r);
    r.app.DisplaySettings.LayoutsPerPage = perPage;
    r.control->ShowResults(r.solutions);
    return std::tuple{r.control->CutPageMarginX, r.control->CutPageGapX, r.control->CutGraphScale};
  };
  ResultRun r;
  ThreeSolutions(r);
  r.app.DisplaySettings.LayoutsPerPage = 4;
  TGraph_Control& c = *r.control;
  c.ShowResults(r.solutions);
  // The sequence returns to counts already visited, so any figure left over from an earlier switch
  // would show up as a mismatch.
  for (int perPage : {12, 4, 1, 12, 6, 2, 4}) {
    c.SetPagesPerScreen(perPage);
    EXPECT_EQ(std::tuple(c.CutPageMarginX, c.CutPageGapX, c.CutGraphScale), shownAt(perPage)) << perPage;
  }
}

TEST(GraphControl, OptionsSnapshotFromTheSettingsStructs) {
  struct Case {
    const char* name;
    int layouts;        // DisplaySettings.LayoutsPerPage
    int expectLayouts;
    double margin, gap; // expected with PageWidth 210
  };
  // Counts 0, 1 and 6 share margin 13 and gap 30 at this page width; only 12 per page changes
  // them.
  const Case cases[] = {{"none chosen gives 4", 0, 4, 13, 30},
                        {"1 per page", 1, 1, 13, 30},
                        {"6 per page", 6, 6, 13, 30},
                        {"12 per page", 12, 12, 10, 32}};  // 210 x 0.05 = 10.5 -> 10, 210 x 0.15 = 31.5 -> 32
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ResultRun r;
    r.app.PageSettings.PageWidth = 210;
    r.app.DisplaySettings.LayoutsPerPage = k.layouts;
    r.control->TakeRunSettings();
    EXPECT_EQ(r.control->LayoutsPerPage, k.expectLayouts);
    EXPECT_EQ(r.control->CutPageMarginX, k.margin);
    EXPECT_EQ(r.control->CutPageGapX, k.gap);
    EXPECT_TRUE(r.app.RunSettingsTaken);
  }

  struct Corner {
    bool top, left;
    int corner;
  };
  // Each pair of offcut flags maps to one corner number: top-right is 0, top-left 1, bottom-left 2
  // and bottom-right 3.
  for (const Corner& k : {Corner{true, false, 0}, Corner{true, true, 1}, Corner{false, true, 2},
                          Corner{false, false, 3}}) {
    ResultRun r;
    r.app.DisplaySettings.OffcutAtTop = k.top;
    r.app.DisplaySettings.OffcutAtLeft = k.left;
    r.control->TakeRunSettings();
    EXPECT_EQ(r.control->OffcutCorner, k.corner) << k.top << k.left;
  }

  ResultRun r;
  TDisplaySettings& d = r.app.DisplaySettings;
  TRunSettings& s = r.app.Run.Settings;
  // A LabelSizeOrder of 0 is stored in the run settings as 2. LabelCountMode 2 turns
  // LabelByQuantity off and takes LabelsPerType, 7, as the count for each kind.
  d.LabelSizeOrder = 0;
  d.LabelCountMode = 2;
  d.LabelsPerType = 7;
  d.LabelOffsetX = 12;
  d.LabelOffsetY = 2.5;
  d.PageSummary = false;
  d.PageCutDrawings = true;
  d.EndSound = false;
  d.ShowHob = true;
  d.OrderSizes = false;
  r.app.SheetHeader.DefaultGridL = 2.5;
  r.app.SheetHeader.BreakDistance = 20;
  r.app.OptimiseSettings.MachineName = "BOTTERO";
  r.control->TakeRunSettings();
  const TGraph_Control& c = *r.control;
  EXPECT_EQ(s.LabelSizeOrder, 2);
  EXPECT_FALSE(s.LabelByQuantity);
  EXPECT_EQ(s.LabelCountPerKind, 7);
  EXPECT_EQ(s.LabelOffsetA, 12);
  EXPECT_EQ(s.LabelOffsetB, 0);  // not a whole number: read as 0
  EXPECT_FALSE(c.SumChosen);
  EXPECT_TRUE(c.CutGraphChosen);
  EXPECT_FALSE(c.EndSound);
  EXPECT_TRUE(c.ShowRack);
  EXPECT_FALSE(c.OrderSizesShown);
  EXPECT_EQ(c.Grinding, 2.5);
  EXPECT_EQ(c.BreakDistance, 20);
  EXPECT_EQ(c.MachineName, "BOTTERO");
  // Taking the settings also sets the page highlight colour to 170, 220, 255.
  EXPECT_EQ(r.app.PageSettings.PageHighlightColor, (TPageColor{170, 220, 255}));
  // An unknown label mode keeps the last count.
  d.LabelCountMode = 5;
  r.control->TakeRunSettings();
  EXPECT_EQ(s.LabelCountPerKind, 7);
  // Mode 1 sets the count per kind to 1 instead of taking LabelsPerType.
  d.LabelCountMode = 1;
  r.control->TakeRunSettings();
  EXPECT_EQ(s.LabelCountPerKind, 1);
}

TEST(GraphControl, BottomMarginAndResultViewMenus) {
  ResultRun r;
  SmallOrder(r);
  r.FillSolution();
  r.app.PageSettings.PageHeight = 297;
  r.app.DisplaySettings.PageSummary = true;
  r.app.DisplaySettings.PageSheetUsage = false;
  r.app.DisplaySettings.PageLabels = false;
  r.control->ShowResults(r.solutions);
  // The bottom margin is 5% of the 297 page height, 14.85, rounded to 15, and PageExtent is 297 +
  // 15 = 312.
  EXPECT_EQ(r.control->PageBottomMargin, 15);  // 14.85
  EXPECT_EQ(r.control->PageExtent, 312);
  EXPECT_EQ(r.control->PageHeightCopy, 297);
  const auto& m = r.link.menus;
  // The painters are not there yet, so the summary and usage pages exist but
  // the print items follow the choices.
  EXPECT_TRUE(m.S3);
  EXPECT_FALSE(m.M1);
  EXPECT_FALSE(m.N11);
  EXPECT_EQ(m.S2, r.control->PageSet.PageCount() > 0);
}

TEST(GraphControl, EndSoundIsTheShippedFileOfTheWorkingFolder) {
  ResultRun r;
  SmallOrder(r);
  r.FillSolution();
  r.app.DisplaySettings.EndSound = true;
  r.control->ShowResults(r.solutions);
  const std::filesystem::path expected = r.folder.path() / "Data" / std::filesystem::path(u8"优化结束.wav");
  // endSound holds UTF-8 bytes. Turning them into a u8string before making a path keeps the
  // Chinese name from being read in the native narrow encoding.
  EXPECT_EQ(std::filesystem::path(std::u8string(r.link.endSound.begin(), r.link.endSound.end())), expected);

  ResultRun quiet;
  SmallOrder(quiet);
  quiet.FillSolution();
  quiet.app.DisplaySettings.EndSound = false;
  quiet.control->ShowResults(quiet.solutions);
  EXPECT_TRUE(quiet.link.endSound.empty());

  // The program ships the sound in its data folder, a PCM wave file.
  std::ifstream in(std::filesystem::path(VETRIX_DEFAULT_DATA_DIR) / "Data" / std::filesystem::path(u8"优化结束.wav"),
                   std::ios::binary);
  // Reads the 12-byte header: a RIFF chunk starts with "RIFF", and "WAVE" at offset 8 marks a wave
  // file.
  ASSERT_TRUE(in.good());
  char head[12] = {};
  in.read(head, sizeof head);
  EXPECT_EQ(std::string(head, 4), "RIFF");
  EXPECT_EQ(std::string(head + 8, 4), "WAVE");
}

TEST(GraphControl, ShowFromInputAndReloadTakeTheSnapshotAgain) {
  ResultRun r;
  SmallOrder(r);
  r.app.StartupPending = true;
  r.app.DisplaySettings.LayoutsPerPage = 12;
  std::vector<std::string> loaded;
  // LoadResultFile is replaced by a recorder, so the reload can be checked without reading any
  // file.
  r.control->LoadResultFile = [&loaded](const std::string& p) { loaded.push_back(p); };
  r.control->ShowFromInput();
  EXPECT_TRUE(r.link.keepOpen);
  EXPECT_FALSE(r.app.StartupPending);
  EXPECT_EQ(r.link.viewMode, 1);
  // ShowFromInput takes the settings snapshot again, so the count of 12 and its margin are in
  // place. RunPieces holds the order's single piece kind.
  EXPECT_EQ(r.control->LayoutsPerPage, 12);
  EXPECT_EQ(r.control->CutPageMarginX, 10);
  EXPECT_EQ(PeiceNodeCount(r.control->RunPieces), 1);
  // Showing from input loads no result file; only ReloadResultFile does.
  EXPECT_TRUE(loaded.empty());

  r.control->ReloadResultFile();
  EXPECT_EQ(r.link.resultMode, 1);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], (r.folder / "订单A.ort").string());

  r.control->ClearResults();
  EXPECT_EQ(r.control->RunPieces, nullptr);
  EXPECT_EQ(r.control->RunStock, nullptr);
  // After ClearResults, the pool's top equals the nodes still held by the fixture's own two stock
  // lists. So every stock node the controller held went back to the pool.
  EXPECT_EQ(r.app.Run.StockNodePool.Top(), StockNodeCount(r.stocks) + StockNodeCount(r.inputStocks));
}

// A stock table longer than the first summary page goes on over continuation
// pages: the page set asks for them by position in the stock list, and every
// stock kind is listed once.
TEST(GraphControl, SummaryStockTableContinuesOverPages) {
  ResultRun r;
  std::vector<Stock> stock;
  // Sixty stock kinds, T1 to T60, each a different size, are enough to need at least three summary
  // pages.
  for (int k = 1; k <= 60; ++k) {
    Stock s{1000.0 + k, 800};
    s.type = "T" + std::to_string(k);
    stock.push_back(s);
  }
  r.Order({{100, 100, 25}}, {}, stock);
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  const TPageSet& set = r.control->PageSet;
  // Index 0 is unused, so each count sits at its kind's number.
  std::vector<int> listed(61, 0);
  int sumPages = 0;
  // Counts every text on a summary page that is T followed by a digit. Other texts, such as
  // captions and sizes, are passed over.
  for (const auto& page : set.Pages) {
    if (page->PageKind != PageKindSum) continue;
    ++sumPages;
    for (const TText_Cad& t : page->Texts)
      if (t.Text.size() > 1 && t.Text[0] == 'T' && std::isdigit(static_cast<unsigned char>(t.Text[1])))
        ++listed[static_cast<std::size_t>(std::stoi(t.Text.substr(1)))];
  }
  EXPECT_GE(sumPages, 3);
  for (int k = 1; k <= 60; ++k) EXPECT_EQ(listed[static_cast<std::size_t>(k)], 1) << "T" << k;
  // The summary pages come first, the cut drawings after them.
  EXPECT_EQ(set.Pages[static_cast<std::size_t>(sumPages)]->PageKind, PageKindCutGraph);
}

}  // namespace
}  // namespace vetrix
