/*
 * Tests the page set that lays out result pages, shows them one at a time, zooms, prints and
 * exports them as WMF files. The fixture wires one TPageSet to fakes. FakeSource sets how much
 * data there is and records every layout drawn. FakeWindow records navigation, visibility and zoom
 * state. FakePrinter records each print dialog and the page-number texts of each printed page.
 * FakeServices records messages and file dialogs. Each test either builds pages through the Build
 * methods or inserts bare pages with MakePages, then drives navigation, printing or export and
 * checks what the fakes recorded.
 */
#include "results/PageSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "common/TempFolder.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "shapes/PolygonShapes.h"

namespace vetrix {
namespace {

// One recorded DrawSheetLayout call: the page it drew on, the group, and the slot it was given, so
// tests can see where each layout landed.
struct LayoutCall {
  int page;  // 1-based page number
  int group;
  TLayoutSlot slot;
};

// Stands in for the result data. Each test sets the counts as plain fields, and each paint call
// returns the next start index, or -1 to end the run; that return value is how the page set
// decides whether another page follows.
class FakeSource : public TPageSetSource {
 public:
  void StepProgress() override { ++steps; }
  void PrepareSpecialShapes() override { ++prepared; }
  int SheetGroupCount() override { return groups; }
  int OrderLineCount() override { return lines; }
  // With sumPages 2 the first summary page returns 1, meaning more follows; with 1 it returns -1
  // and the summary fits on one page.
  int PaintFirstSumPage(TPage_Graph&) override { return sumPages > 1 ? 1 : -1; }
  int PaintSumContinuation(TPage_Graph&, int from) override {
    // Continuation from 1 with sumPages 2 gives 2, which is not below 2, so -1: the summary ends
    // after two pages.
    return from + 1 < sumPages ? from + 1 : -1;
  }
  // Adds a "layout N" text at the slot so tests can read back which layouts ended on which page.
  // The result is false only for a group listed in crowded, and only when the slot belongs to a
  // page of several layouts.
  bool DrawSheetLayout(TPage_Graph& page, int group, TLayoutSlot slot) override {
    layouts.push_back({page.PageNo, group, slot});
    page.AddText("layout " + std::to_string(group), TPageFont{}, slot.X, slot.Y, 0, 0, 0);
    // A crowded layout's numbers stand apart only as at one a page.
    return slot.LayoutsPerPage == 1 || std::find(crowded.begin(), crowded.end(), group) == crowded.end();
  }
  // Records each (first, next) line block; a next of -1 marks the last block.
  void PaintSizeList(TPage_Graph&, int first, int next) override {
    sizeBlocks.emplace_back(first, next);
  }
  // Steps on by usagePerPage groups and ends with -1 once the next start reaches groups. With 50
  // groups: 0, 23, 46, then 69 gives -1, so three pages. With usagePerPage 0 it keeps returning
  // the same start.
  int PaintUsageList(TPage_Graph&, int first) override {
    const int next = first + usagePerPage;
    return next < groups ? next : -1;
  }
  void EnterResultView() override { ++entered; }

  // Defaults: no groups or lines, a one-page summary, and 23 usage groups a page.
  int groups = 0, lines = 0, sumPages = 1, usagePerPage = 23;
  // Call counters that tests compare against expected totals.
  int steps = 0, prepared = 0, entered = 0;
  std::vector<LayoutCall> layouts;
  std::vector<int> crowded;  // groups whose numbers crowd in a slot of a page of several
  std::vector<std::pair<int, int>> sizeBlocks;
};

// Supplies the two drawing controls the page set renders into, view for the screen and print for
// the printer, and records every state pushed to the window. The fixed width and scale make zoom
// placement predictable.
class FakeWindow : public TPageSetWindow {
 public:
  TPageDrawing& ViewControl() override { return view; }
  TPageDrawing& PrintControl() override { return print; }
  void SetViewVisible(bool visible) override { visibility.push_back(visible); }
  void ViewChanged() override { ++changes; }
  // nav holds the enabled state of first, prior, next and last, in that order.
  void SetNavigation(bool f, bool p, bool n, bool l) override { nav = {f, p, n, l}; }
  void SetZoomButtons(bool out, bool in) override { zoomButtons = {out, in}; }
  void PrepareZoom() override { ++zoomPrepared; }
  int DesktopWidth() override { return 1024; }
  double ScaleY() override { return 1.28; }
  void SetReturnFormCode(int code) override { returnCode = code; }

  TPageDrawing view, print;
  std::vector<bool> visibility;
  std::vector<bool> nav;
  // Starts as {true, false} so the zoom test can see it change.
  std::pair<bool, bool> zoomButtons{true, false};
  // returnCode stays -1 until a result view is opened with a code.
  int changes = 0, zoomPrepared = 0, returnCode = -1;
};

// Records each dialog as {from, to, min, max} and returns answer; a nullopt answer acts as Cancel.
// BeginJob always succeeds.
class FakePrinter : public TPagePrinter {
 public:
  std::optional<TPrintChoice> PrintDialog(int from, int to, int min, int max) override {
    dialogs.push_back({from, to, min, max});
    return answer;
  }
  bool BeginJob() override {
    ++jobs;
    return true;
  }
  // Keeps a copy of each printed drawing and collects texts that begin with '<', which are the
  // page numbers such as "<2>", so tests see which pages printed and in what order.
  void PrintPage(const TPageDrawing& drawing) override {
    printed.push_back(drawing);
    for (const TDrawingShape& s : drawing.Shapes())
      if (s.Kind == TDrawingShapeKind::Text && !s.Text.empty() && s.Text[0] == '<')
        numbers.push_back(s.Text);
  }
  void EndJob() override { ++ended; }
  // When true, PrintAll must ask through the print dialog before printing.
  bool PrintsToFile() const override { return toFile; }

  bool toFile = false;
  std::optional<TPrintChoice> answer = TPrintChoice{};
  std::vector<std::vector<int>> dialogs;
  std::vector<TPageDrawing> printed;
  std::vector<std::string> numbers;  // page-number texts of the printed pages
  int jobs = 0, ended = 0;
};

// set is declared last because members are constructed in declaration order, and it takes
// references to all the fakes and settings above it.
class PageSetTest : public ::testing::Test {
 protected:
  FakeSource source;
  FakeWindow window;
  FakePrinter printer;
  FakeServices services;
  TPageSettings settings;
  TPageSet set{source, window, printer, services, settings};

  // The PageKind of each page, in page order.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> k;
    for (const auto& p : set.Pages) k.push_back(p->PageKind);
    return k;
  }
  // Pages of the given kinds, built directly.
  void MakePages(std::initializer_list<std::string_view> kinds) {
    for (std::string_view kind : kinds) {
      auto page = std::make_unique<TPage_Graph>();
      page->PageKind = std::string(kind);
      // Numbers the page from the current count before pushing it, so pages are 1-based by
      // position, as the Build methods number them.
      page->PageNo = set.PageCount() + 1;
      set.Pages.push_back(std::move(page));
    }
  }
};

// No report flag is set here, so building prepares the special shapes once but adds no page. Every
// later command must then touch nothing: no visibility change, no zoom, no dialog, no print job,
// no message.
TEST_F(PageSetTest, NoReportChosenGivesNoPagesAndEveryOperationDoesNothing) {
  source.groups = 5;
  source.lines = 30;
  set.BuildPageSet();
  EXPECT_TRUE(set.Pages.empty());
  EXPECT_EQ(source.prepared, 1);
  set.NextPage();
  set.LastPage();
  set.SetZoom(0.6);
  set.PrintAll();
  set.PrintDialog();
  set.PrintPagesOfKind(2);
  set.ExportAllWmf("/nonexistent/A1.ort", "A1");
  std::string folder;
  set.SaveWmfDialog("/nonexistent/A1.ort", folder);
  EXPECT_TRUE(window.visibility.empty());
  EXPECT_EQ(window.zoomPrepared, 0);
  EXPECT_TRUE(printer.dialogs.empty());
  EXPECT_EQ(printer.jobs, 0);
  EXPECT_TRUE(services.records.empty());
}

// Expected page counts: sumPages 2 gives two summary pages; 5 groups give two cut drawing pages;
// 21 lines at 18 a page give two size list pages; 5 groups at 23 a page give one usage page.
TEST_F(PageSetTest, PagesComeInTheirFixedOrderNumberedByPosition) {
  set.SumChosen = set.CutGraphChosen = set.SizeListChosen = set.UsageListChosen = true;
  source.sumPages = 2;
  source.groups = 5;
  source.lines = 21;
  // With colour pages not allowed, building leaves ScreenColours off.
  set.ColourPagesAllowed = false;
  set.BuildPageSet();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sum_Page", "Sum_Page", "Cut_Graph", "Cut_Graph",
                                                "InputSizes_List", "InputSizes_List",
                                                "Patterns_List"}));
  for (int i = 0; i < set.PageCount(); ++i) EXPECT_EQ(set.Pages[i]->PageNo, i + 1);
  // BuildPage points at the last page built.
  EXPECT_EQ(set.BuildPage, set.Pages.back().get());
  EXPECT_FALSE(settings.ScreenColours);  // the summary's colour flag stays for later pages
  EXPECT_EQ(source.steps, 1 + 2);         // the build, then one per cut drawing page
}

// 9 groups at 4 a page fill pages of 4, 4 and 1. Group g lands on page g/4+1 in slot g%4; for
// example group 5 lands on page 2, slot 1, at (110, 178).
TEST_F(PageSetTest, CutDrawingsFourPerPage) {
  set.CutGraphChosen = true;
  set.LayoutsPerPage = 4;
  source.groups = 9;
  set.BuildCutGraphPages();
  ASSERT_EQ(set.PageCount(), 3);
  ASSERT_EQ(source.layouts.size(), 9u);
  // Two rows of two; the row at y 178 is filled first, left before right.
  const TLayoutSlot slots[] = {{8, 178}, {110, 178}, {8, 35}, {110, 35}};
  for (int g = 0; g < 9; ++g) {
    EXPECT_EQ(source.layouts[g].group, g);
    EXPECT_EQ(source.layouts[g].page, g / 4 + 1);
    EXPECT_EQ(source.layouts[g].slot, slots[g % 4]);
  }
  // A full last run leaves no empty page behind.
  set.ClearPages();
  // Eight groups fill exactly two pages, so no third page may be started.
  source.groups = 8;
  set.BuildCutGraphPages();
  EXPECT_EQ(set.PageCount(), 2);
}

// A layout whose numbers crowd in its slot follows its page on a page of its
// own, drawn as at one a page; the other layouts keep their slots and pages
// are numbered by their place. A page all of whose layouts went to pages of
// their own is no page. At one a page there is nothing larger to go to.
TEST_F(PageSetTest, ACrowdedLayoutGetsAPageOfItsOwn) {
  using Texts = std::vector<std::string>;
  // Each case gives the per-page count, the group count, the crowded groups and the expected
  // layout texts on each page.
  struct Case {
    const char* name;
    int perPage, groups;
    std::vector<int> crowded;
    std::vector<Texts> pages;  // the layouts each page shows
  };
  // In "two in the middle", page 1 keeps 0 and 3, then 1 and 2 follow on pages of their own, then
  // 4 to 7, then 8. In "a whole page of them", page 2 would hold only crowded layouts, so it
  // vanishes and its four layouts follow page 1.
  const Case cases[] = {
      {"two in the middle", 4, 9, {1, 2},
       {{"layout 0", "layout 3"}, {"layout 1"}, {"layout 2"}, {"layout 4", "layout 5", "layout 6", "layout 7"},
        {"layout 8"}}},
      {"the first and the last", 4, 6, {0, 5},
       {{"layout 1", "layout 2", "layout 3"}, {"layout 0"}, {"layout 4"}, {"layout 5"}}},
      {"a whole page of them", 4, 9, {4, 5, 6, 7},
       {{"layout 0", "layout 1", "layout 2", "layout 3"}, {"layout 4"}, {"layout 5"}, {"layout 6"}, {"layout 7"},
        {"layout 8"}}},
      {"every one", 2, 3, {0, 1, 2}, {{"layout 0"}, {"layout 1"}, {"layout 2"}}},
      {"at one a page", 1, 3, {0, 1, 2}, {{"layout 0"}, {"layout 1"}, {"layout 2"}}},
  };
  // set and source are shared by all cases, so pages, recorded layouts and flags are reset each
  // time.
  for (const Case& c : cases) {
    set.ClearPages();
    source.layouts.clear();
    set.CutGraphChosen = true;
    set.LayoutsPerPage = c.perPage;
    source.groups = c.groups;
    source.crowded = c.crowded;
    set.BuildCutGraphPages();
    std::vector<Texts> shown;
    for (const auto& page : set.Pages) {
      shown.emplace_back();
      // The only texts are those DrawSheetLayout adds, so each page's texts name its layouts.
      for (const TText_Cad& t : page->Texts) shown.back().push_back(t.Text);
    }
    EXPECT_EQ(shown, c.pages) << c.name;
    for (int i = 0; i < set.PageCount(); ++i)
      EXPECT_EQ(set.Pages[static_cast<std::size_t>(i)]->PageNo, i + 1) << c.name;
    // Where each layout was drawn last: a crowded one alone, as at one a page.
    std::map<int, LayoutCall> last;
    // A crowded layout is drawn twice, first in its slot and then alone; the later call overwrites
    // the map entry.
    for (const LayoutCall& call : source.layouts) last[call.group] = call;
    for (int g : c.crowded)
      if (c.perPage > 1) EXPECT_EQ(last[g].slot, (TLayoutSlot{8, 160, 1})) << c.name << " layout " << g;
    // At one a page no layout is redrawn, so there is exactly one call per group.
    if (c.perPage == 1) EXPECT_EQ(source.layouts.size(), static_cast<std::size_t>(c.groups)) << c.name;
  }
  // The layouts that stay keep their slots.
  set.ClearPages();
  source.layouts.clear();
  set.LayoutsPerPage = 4;
  source.groups = 9;
  source.crowded = {1, 2};
  set.BuildCutGraphPages();
  std::map<int, LayoutCall> last;
  for (const LayoutCall& c : source.layouts) last[c.group] = c;
  EXPECT_EQ(last[0].slot, (TLayoutSlot{8, 178}));
  EXPECT_EQ(last[3].slot, (TLayoutSlot{110, 35}));
  // Layout 1 moved to page 2 and layout 2 to page 3, so layout 4 starts page 4 in the first slot.
  EXPECT_EQ(last[1].page, 2);
  EXPECT_EQ(last[2].page, 3);
  EXPECT_EQ(last[4].slot, (TLayoutSlot{8, 178}));
  // A range of pages prints those pages, numbered by their place.
  printer.answer = TPrintChoice{TPrintChoice::PageRange, 2, 4};
  set.PrintDialog();
  ASSERT_EQ(printer.printed.size(), 3u);
  EXPECT_EQ(printer.numbers, (std::vector<std::string>{"<2>", "<3>", "<4>"}));
}

// LayoutSlot(count, k) gives the 1-based k-th slot for count layouts a page; a k beyond the count,
// or a count without a table such as 3, yields a value that tests false.
TEST(LayoutSlot, TablesOfEveryLayoutCount) {
  EXPECT_EQ(LayoutSlot(1, 1), (TLayoutSlot{8, 160}));
  EXPECT_EQ(LayoutSlot(2, 2), (TLayoutSlot{8, 20}));
  EXPECT_EQ(LayoutSlot(6, 4), (TLayoutSlot{110, 125}));
  EXPECT_EQ(LayoutSlot(6, 6), (TLayoutSlot{110, 30}));
  EXPECT_FALSE(LayoutSlot(4, 5));
  EXPECT_FALSE(LayoutSlot(3, 1));
  // 12 per page: four rows of three at x 8, 76 and 146.
  const double xs[] = {8, 76, 146};
  const double ys[] = {230, 160, 95, 30};
  // For example, k = 5 gives xs[4 % 3] = 76 and ys[4 / 3] = 160.
  for (int k = 1; k <= 12; ++k)
    EXPECT_EQ(LayoutSlot(12, k), (TLayoutSlot{xs[(k - 1) % 3], ys[(k - 1) / 3]})) << k;
}

// Five menu entries; only the entry for the current count is false: 1 maps to the first entry, 4
// to the third and 12 to the fifth.
TEST(PerPageMenuStates, OnlyTheCurrentChoiceIsDisabled) {
  EXPECT_EQ(PerPageMenuStates(4), (TPerPageMenuStates{true, true, false, true, true}));
  EXPECT_EQ(PerPageMenuStates(12), (TPerPageMenuStates{true, true, true, true, false}));
  EXPECT_EQ(PerPageMenuStates(1), (TPerPageMenuStates{false, true, true, true, true}));
}

// 18 lines fit one page, passed as (0, -1); 19 lines split at 18 into (0, 18) and (18, -1).
TEST_F(PageSetTest, SizeListEighteenLinesAPage) {
  set.SizeListChosen = true;
  source.lines = 18;
  set.BuildSizeListPages();
  EXPECT_EQ(set.PageCount(), 1);
  EXPECT_EQ(source.sizeBlocks, (std::vector<std::pair<int, int>>{{0, -1}}));
  set.ClearPages();
  source.sizeBlocks.clear();
  source.lines = 19;
  set.BuildSizeListPages();
  EXPECT_EQ(set.PageCount(), 2);
  EXPECT_EQ(source.sizeBlocks, (std::vector<std::pair<int, int>>{{0, 18}, {18, -1}}));
}

TEST_F(PageSetTest, UsageListEndsWhenThePainterStopsAdvancing) {
  set.UsageListChosen = true;
  source.groups = 50;
  set.BuildPatternsPages();
  EXPECT_EQ(set.PageCount(), 3);  // 23 groups a page
  set.ClearPages();
  source.usagePerPage = 0;        // a painter that never advances
  set.BuildPatternsPages();
  // The page set stops when the painter returns the same start, instead of looping forever.
  EXPECT_EQ(set.PageCount(), 1);
}

// Pages come from MakePages, so nothing is painted on them. Showing page 1 hides and then shows
// the view, turns screen colours on, and enables only next and last.
TEST_F(PageSetTest, NavigationShowsOnePageAndFollowsItWithTheButtons) {
  MakePages({PageKindSum, PageKindCutGraph, PageKindCutGraph});
  set.ShowPage(0);
  EXPECT_EQ(window.nav, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(window.visibility, (std::vector<bool>{false, true}));
  EXPECT_TRUE(settings.ScreenColours);
  // In the middle of three pages all four buttons are enabled, and the page-number text "<2>" is
  // the last shape drawn on the view.
  set.NextPage();
  EXPECT_EQ(set.PageIndex, 1);
  EXPECT_EQ(window.nav, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(set.Pages[1]->PageNoText, "<2>");
  EXPECT_EQ(window.view.Shapes().back().Text, "<2>");
  set.LastPage();
  // Next on the last page and prior on the first leave the index where it is.
  set.NextPage();
  EXPECT_EQ(set.PageIndex, 2);
  EXPECT_EQ(window.nav, (std::vector<bool>{true, true, false, false}));
  set.FirstPage();
  set.PriorPage();
  EXPECT_EQ(set.PageIndex, 0);
  // An index past the end is ignored.
  set.ShowPage(7);
  EXPECT_EQ(set.PageIndex, 0);

  set.ClearPages();
  MakePages({PageKindSum});
  // ShowFirstPage hands its code to the window and enters the result view; a single page disables
  // all navigation.
  set.ShowFirstPage(3);
  EXPECT_EQ(window.returnCode, 3);
  EXPECT_EQ(source.entered, 1);
  EXPECT_EQ(window.nav, (std::vector<bool>{false, false, false, false}));
}

// Top is round(ScaleY × 10) = round(12.8) = 13, and Left centres the control in the desktop width
// less 8. At 0.6 the zoom buttons become {false, true}.
TEST_F(PageSetTest, ZoomPlacesTheViewInTheMiddle) {
  MakePages({PageKindSum});
  set.SetZoom(0.6);
  EXPECT_EQ(window.zoomPrepared, 1);
  EXPECT_EQ(window.view.Zoom, 0.6);
  EXPECT_EQ(window.view.Top, 13);                                   // round(1.28 x 10)
  EXPECT_EQ(window.view.Left, (1024 - 8 - window.view.ControlWidth()) / 2);
  EXPECT_EQ(window.zoomButtons, (std::pair<bool, bool>{false, true}));
}

// A null page adds nothing. A real page is moved into the set, leaving the caller's pointer null,
// is given kind "Pre_View" and number 2 by position, and turns ScreenColours off because colour
// pages are not allowed.
TEST_F(PageSetTest, PreviewPagesAreAdopted) {
  std::unique_ptr<TPage_Graph> none;
  set.AddPreviewPage(none);
  EXPECT_TRUE(set.Pages.empty());
  MakePages({PageKindSum});
  auto page = std::make_unique<TPage_Graph>();
  TPage_Graph* raw = page.get();
  set.ColourPagesAllowed = false;
  settings.ScreenColours = true;
  set.AddPreviewPage(page);
  EXPECT_EQ(page, nullptr);
  ASSERT_EQ(set.PageCount(), 2);
  EXPECT_EQ(set.Pages[1].get(), raw);
  EXPECT_EQ(raw->PageKind, "Pre_View");
  EXPECT_EQ(raw->PageNo, 2);
  EXPECT_FALSE(settings.ScreenColours);
}

// The builder must run with ScreenColours on even though it was off. The adopted page is shown as
// page 1 with the result view opened under code 12.
TEST_F(PageSetTest, PreviewOfADesignPageOpensTheResultView) {
  settings.ScreenColours = false;
  bool colouredWhileBuilt = false;
  set.ShowPreview(
      [&] {
        colouredWhileBuilt = settings.ScreenColours;
        std::vector<std::unique_ptr<TPage_Graph>> pages;
        pages.push_back(std::make_unique<TPage_Graph>());
        return pages;
      },
      12);
  EXPECT_TRUE(colouredWhileBuilt);
  ASSERT_EQ(set.PageCount(), 1);
  EXPECT_EQ(set.Pages[0]->PageKind, "Pre_View");
  EXPECT_EQ(window.returnCode, 12);
  EXPECT_EQ(source.entered, 1);
  EXPECT_EQ(window.view.Shapes().back().Text, "<1>");
}

TEST_F(PageSetTest, DesignPageOfACombinationIsShownInScreenColours) {
  // A trapezoid member: its lines are drawn red although the last pages were
  // built for printing; the page is the result view's first, of kind "Pre_View".
  settings.ScreenColours = false;
  TMachineSettings machine;
  TCombin_Shape c;
  auto e = std::make_unique<TEchelon>();
  e->Id = 1;
  e->UpperBase = 500;
  e->LowerBase = 1000;
  e->Height = 400;
  e->LeftFoot = 250;
  e->JoinCount = 1;
  // The trapezoid is solved before it joins the combination.
  Echelon_Solve(*e);
  ShapeList_Add(c.Trapezoids, 1, std::move(e));
  Combin_ShowPreview(set, c, TDesignPageContext{settings, machine}, 9);
  ASSERT_EQ(set.PageCount(), 1);
  const TPage_Graph& page = *set.Pages[0];
  EXPECT_EQ(page.PageKind, "Pre_View");
  ASSERT_GE(page.Lines.size(), 5u);  // the four sides and the sheet's closing line
  // The first line, a side of the member, is red; the last, the sheet's closing line, is black.
  EXPECT_EQ(page.Lines[0].Pen.Color, PageRed);
  EXPECT_EQ(page.Lines.back().Pen.Color, PageBlack);
  EXPECT_EQ(window.returnCode, 9);
  EXPECT_EQ(source.entered, 1);
  // Releases the members held by the combination before c goes out of scope.
  Combin_ReleaseMembers(c);

  // A combination without extent adds no page but still opens the view.
  TCombin_Shape empty;
  // An empty combination adds no page, so the count stays at 1.
  Combin_ShowPreview(set, empty, TDesignPageContext{settings, machine}, 9);
  EXPECT_EQ(set.PageCount(), 1);
}

// The dialog always offers all pages: {from, to, min, max} is {1, 3, 1, 3} here. A range prints
// only its pages, and printing leaves ScreenColours off.
TEST_F(PageSetTest, PrintDialogChoices) {
  MakePages({PageKindSum, PageKindCutGraph, PageKindCutGraph});
  printer.answer = TPrintChoice{TPrintChoice::PageRange, 2, 3};
  set.PrintDialog();
  EXPECT_EQ(printer.dialogs.back(), (std::vector<int>{1, 3, 1, 3}));
  EXPECT_EQ(printer.numbers, (std::vector<std::string>{"<2>", "<3>"}));
  EXPECT_FALSE(settings.ScreenColours);

  printer.numbers.clear();
  printer.answer = TPrintChoice{TPrintChoice::AllPages, 0, 0};
  set.PrintDialog();
  EXPECT_EQ(printer.numbers, (std::vector<std::string>{"<1>", "<2>", "<3>"}));

  printer.numbers.clear();
  // Neither Selection nor Cancel prints anything, and every job that was begun was also ended.
  printer.answer = TPrintChoice{TPrintChoice::Selection, 0, 0};
  set.PrintDialog();
  printer.answer = std::nullopt;
  set.PrintDialog();
  EXPECT_TRUE(printer.numbers.empty());
  EXPECT_EQ(printer.jobs, printer.ended);
}

// The tool bar's 打印 prints every page at once on a printer; where the job
// goes into a file, the print dialog names the file first, and its Cancel
// prints nothing.
TEST_F(PageSetTest, PrintAllAsksForAFileButNotForAPrinter) {
  // Direct to a printer, PrintAll opens no dialog; into a file it opens one over all pages, and
  // its answer decides what prints.
  MakePages({PageKindSum, PageKindCutGraph, PageKindCutGraph});
  struct Case {
    const char* name;
    bool toFile;
    std::optional<TPrintChoice> answer;
    std::size_t dialogs;
    std::vector<std::string> printed;
  };
  const std::vector<std::string> all{"<1>", "<2>", "<3>"};
  const Case cases[] = {
      {"printer", false, std::nullopt, 0, all},
      {"file, all pages", true, TPrintChoice{TPrintChoice::AllPages, 0, 0}, 1, all},
      {"file, a range", true, TPrintChoice{TPrintChoice::PageRange, 2, 2}, 1, {"<2>"}},
      {"file, cancelled", true, std::nullopt, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer.toFile = c.toFile;
    printer.answer = c.answer;
    printer.dialogs.clear();
    printer.numbers.clear();
    set.PrintAll();
    EXPECT_EQ(printer.dialogs.size(), c.dialogs);
    if (c.dialogs) EXPECT_EQ(printer.dialogs.back(), (std::vector<int>{1, 3, 1, 3}));
    EXPECT_EQ(printer.numbers, c.printed);
  }
  EXPECT_TRUE(services.Messages().empty());
}

// PageRangeOfKind gives the first and last page numbers of a kind; a missing kind gives (page
// count + 1, 1), an empty range, here (5, 1).
TEST_F(PageSetTest, PrintingByKind) {
  MakePages({PageKindSum, PageKindCutGraph, PageKindCutGraph, PageKindSizeList});
  EXPECT_EQ(set.PageRangeOfKind(PageKindCutGraph), (std::pair<int, int>{2, 3}));
  EXPECT_EQ(set.PageRangeOfKind(PageKindLabel), (std::pair<int, int>{5, 1}));

  printer.answer = TPrintChoice{TPrintChoice::AllPages, 0, 0};
  // Kind 2 opens the dialog limited to the cut drawing pages 2 to 3; kind 0 covers all four pages.
  set.PrintPagesOfKind(2);
  EXPECT_EQ(printer.dialogs.back(), (std::vector<int>{2, 3, 2, 3}));
  EXPECT_EQ(printer.numbers, (std::vector<std::string>{"<2>", "<3>"}));

  printer.numbers.clear();
  set.PrintPagesOfKind(0);
  EXPECT_EQ(printer.dialogs.back(), (std::vector<int>{1, 4, 1, 4}));
  EXPECT_EQ(printer.numbers.size(), 4u);

  // A kind without pages says so and opens no dialog.
  const auto dialogs = printer.dialogs.size();
  // Kinds 5 and 3 have no page in this set, so each one only adds a message.
  set.PrintPagesOfKind(5);
  set.PrintPagesOfKind(3);
  EXPECT_EQ(printer.dialogs.size(), dialogs);
  ASSERT_EQ(services.Messages().size(), 2u);
  EXPECT_EQ(services.Messages()[0].text, "没有这类页面可以打印！");
}

// One page holds a red line, a blue text, a red and blue rectangle, a red arc and a red spline.
// Black-and-white printing must turn pens and fonts black and brushes white on the print control,
// while the view keeps its colours.
TEST_F(PageSetTest, BlackAndWhitePrintingRecoloursOnlyThePrintControl) {
  MakePages({PageKindCutGraph});
  TPage_Graph& page = *set.Pages[0];
  TLine_Cad line;
  line.Pen.Color = PageRed;
  page.AddLine(line);
  TPageFont font;
  font.Color = PageBlue;
  page.AddText("客户", font, 10, 10, 0, 1000, 1000);
  TRectangle_Cad rect;
  rect.Pen.Color = PageRed;
  rect.Brush.Color = PageBlue;
  page.AddRectangle(rect);
  TArc_Cad arc;
  arc.Pen.Color = PageRed;
  arc.StartPoint = {10, 0};
  arc.MidPoint = {7.07, 7.07};
  arc.EndPoint = {0, 10};
  page.AddArc(arc);
  TSPline_Cad curve;
  curve.Pen.Color = PageRed;
  curve.Segments.push_back({});
  page.AddSpline(curve);

  set.ShowPage(0);
  set.BlackWhitePrint = true;
  set.PrintAll();
  ASSERT_EQ(printer.printed.size(), 1u);
  const TPageDrawing& printed = printer.printed[0];
  const TPageDrawing& view = window.view;
  // Both controls must hold the same shapes in the same order, so index i pairs each printed shape
  // with its view shape.
  ASSERT_EQ(printed.Shapes().size(), view.Shapes().size());
  for (size_t i = 0; i < printed.Shapes().size(); ++i) {
    const TDrawingShape& p = printed.Shapes()[i];
    const TDrawingShape& v = view.Shapes()[i];
    switch (p.Kind) {
      case TDrawingShapeKind::Rectangle:
        EXPECT_EQ(p.Pen.Color, PageBlack);
        EXPECT_EQ(p.Brush.Color, PageWhite);
        EXPECT_EQ(v.Brush.Color, PageBlue);
        break;
      case TDrawingShapeKind::Text:
        EXPECT_EQ(p.Font.Color, PageBlack);
        if (v.Text == "客户") {
          EXPECT_EQ(v.Font.Color, PageBlue);
        }
        break;
      case TDrawingShapeKind::Arc:
        EXPECT_EQ(p.Pen.Color, PageBlack);
        EXPECT_EQ(v.Pen.Color, PageRed);
        break;
      case TDrawingShapeKind::Line:
        // The line item turns black; the free curve keeps its colour.
        EXPECT_EQ(p.Pen.Color, p.Id == page.Lines[0].ShapeId ? PageBlack : PageRed);
        EXPECT_EQ(v.Pen.Color, PageRed);
        break;
      default: break;
    }
  }
}

// Export writes one file per page, named result name plus page number plus ".WMF", into a folder
// named after the result beside the result file. The pre-filled A12.WMF holding "old" must be
// replaced.
TEST_F(PageSetTest, ExportAllWmfWritesOneFilePerPageIntoTheResultFolder) {
  test::TempFolder folder;
  MakePages({PageKindSum, PageKindCutGraph, PageKindSizeList});
  const std::string result = (folder / "A1.ort").string();
  std::filesystem::create_directories(folder / "A1");
  std::ofstream(folder / "A1" / "A12.WMF") << "old";
  set.ExportAllWmf(result, "A1");
  for (int n = 1; n <= 3; ++n) {
    const auto file = folder / "A1" / ("A1" + std::to_string(n) + ".WMF");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 100u);  // the old file was replaced
  }
  // The operator is told how many files went where.
  ASSERT_EQ(services.records.size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, "WMF文件输出");
  EXPECT_EQ(services.Messages()[0].text, "已输出 3 个WMF文件（每页一个）到文件夹：\n" + (folder / "A1").string());
  services.Clear();

  // The disk fills at the second page: no page is written, the earlier
  // files stay as they were, and the message names the file and why.
  const auto before = test::FolderNames(folder / "A1");
  std::vector<std::string> earlier;
  // Gives each existing file distinct content so the test can check afterwards that none of them
  // changed.
  for (const auto& name : before) {
    earlier.push_back("earlier " + name);
    ASSERT_TRUE(WriteFileAtomic(folder / "A1" / name, earlier.back()));
  }
  // writes is static so the lambda can use it without capturing anything.
  static int writes;
  writes = 0;
  // The second low-level write fails with ENOSPC. The expected message names A12.WMF, and no file
  // in the folder may change.
  SetFileWriteCall([](int fd, const void* data, size_t size) -> ssize_t {
    if (++writes == 2) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, data, size);
  });
  set.ExportAllWmf(result, "A1");
  // Restores the real write call.
  SetFileWriteCall(nullptr);
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].text, "WMF文件输出出错！\n文件没有保存，原有的文件保留不变：" +
                                             (folder / "A1" / "A12.WMF").string() + "\n磁盘已满");
  EXPECT_EQ(test::FolderNames(folder / "A1"), before);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(ReadFileBytes(folder / "A1" / before[i]).value_or(""), earlier[i]) << before[i];
  services.Clear();

  // The folder cannot be made: a file stands in its place.
  std::ofstream(folder / "B2") << "x";
  set.ExportAllWmf((folder / "B2.ort").string(), "B2");
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, "WMF文件输出");
  EXPECT_EQ(services.Messages()[0].text, "WMF文件输出出错！");
}

// The dialog opens in the result file's folder with a default name. A chosen "abc.wmf" gives
// abc1.WMF to abc3.WMF, each page number placed before the extension.
TEST_F(PageSetTest, SaveWmfDialogNumbersEveryPage) {
  test::TempFolder folder;
  MakePages({PageKindSum, PageKindCutGraph, PageKindSizeList});
  services.fileAnswers.push_back((folder / "abc.wmf").string());
  std::string dialogFolder;
  set.SaveWmfDialog("/jobs/A1.ort", dialogFolder);
  ASSERT_EQ(services.fileRequests.size(), 1u);
  const FileDialogRequest& r = services.fileRequests[0];
  EXPECT_EQ(r.title, "图形文件保存为...");
  EXPECT_EQ(r.filter, "岚晶图形文件 (*.Wmf)|*.Wmf");
  EXPECT_EQ(r.initialFolder, "/jobs/");
  EXPECT_EQ(r.fileName, "图形.Wmf");
  EXPECT_EQ(dialogFolder, "/jobs/");
  for (const char* name : {"abc1.WMF", "abc2.WMF", "abc3.WMF"})
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  EXPECT_EQ(services.LastMessage(), "已输出 3 个WMF文件（每页一个）到文件夹：\n" + folder.path().string() + "/");
  services.Clear();
  services.fileRequests.clear();

  // Existing files are asked about; Cancel ends the command.
  std::filesystem::remove(folder / "abc3.WMF");
  services.fileAnswers.push_back((folder / "abc.wmf").string());
  // Over existing files the first question is answered yes and the second Cancel, so abc3.WMF,
  // which was removed, is never written again; three records in all.
  services.questionAnswers = {true, false};
  set.SaveWmfDialog("/jobs/A1.ort", dialogFolder);
  EXPECT_EQ(services.records.size(), 1u + 2u);  // the dialog, two questions
  EXPECT_FALSE(std::filesystem::exists(folder / "abc3.WMF"));
}

// A single page takes the chosen name unchanged, and dialogFolder becomes the chosen folder with a
// trailing slash.
TEST_F(PageSetTest, SaveWmfDialogOnePageTakesTheChosenName) {
  test::TempFolder folder;
  MakePages({PageKindPreview});
  services.fileAnswers.push_back((folder / "picture.wmf").string());
  std::string dialogFolder;
  set.SaveWmfDialog("/jobs/A1.ort", dialogFolder);
  EXPECT_TRUE(std::filesystem::exists(folder / "picture.wmf"));
  EXPECT_EQ(dialogFolder, folder.path().string() + "/");
  // Asked again over the existing file; Cancel writes nothing.
  std::filesystem::resize_file(folder / "picture.wmf", 0);
  services.fileAnswers.push_back((folder / "picture.wmf").string());
  // The file was truncated to zero bytes, so a size still at zero after Cancel shows nothing was
  // written.
  services.questionAnswers = {false};
  set.SaveWmfDialog("/jobs/A1.ort", dialogFolder);
  EXPECT_EQ(std::filesystem::file_size(folder / "picture.wmf"), 0u);
}

}  // namespace
}  // namespace vetrix
