/*
 * Builds, shows, prints and exports as WMF the result view's pages. BuildPageSet clears the set
 * and then appends summary, cut drawing, size list and sheet usage pages in that order. Each
 * builder appends a page through AppendPage and asks TPageSetSource to paint BuildPage, the page
 * last appended. Showing, printing and WMF output render a stored page onto one of the window's
 * two drawing controls, first pointing the page's DrawControl there and writing the shared
 * TPageSettings colour flag. Cut drawing runs are placed into the fixed slot tables here, and a
 * layout that cannot be drawn in its slot gets a page of its own.
 */
#include "results/PageSet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "platform/Convert.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "platform/WmfWriter.h"

namespace vetrix {

namespace {

constexpr int kSizeListLines = 18;  // order lines on one size list page: they end above the page number

const char* const kWmfTitle = "WMF文件输出";
const char* const kWmfError = "WMF文件输出出错！";

// Where the pages went: one file per page, numbered after the name.
std::string WmfWrittenText(int files, const std::string& folder) {
  return "已输出 " + std::to_string(files) + " 个WMF文件（每页一个）到文件夹：\n" + folder;
}

const char* const kOverwriteTitle = "同名文件覆盖确认";
const char* const kOverwriteQuestion = "文件已存在，是否覆盖？";
const char* const kPrintTitle = "打印";
const char* const kNoPagesOfKind = "没有这类页面可以打印！";
const char* const kLabelPrintTitle = "打印标签";
const char* const kPrintNotStarted = "打印无法开始，请检查打印机！";

// The slot tables of the cut drawing pages, millimetres.
const TLayoutSlot kSlots1[] = {{8, 160}};
// Each table holds as many slots as its count of layouts a page, and LayoutSlot gives nothing past
// its end. Entries run row by row from the top, since y grows from the page foot.
const TLayoutSlot kSlots2[] = {{8, 160}, {8, 20}};
const TLayoutSlot kSlots4[] = {{8, 178}, {110, 178}, {8, 35}, {110, 35}};
const TLayoutSlot kSlots6[] = {{8, 215}, {110, 215}, {8, 125}, {110, 125}, {8, 30}, {110, 30}};
const TLayoutSlot kSlots12[] = {{8, 230},  {76, 230},  {146, 230}, {8, 160},
                                {76, 160}, {146, 160}, {8, 95},    {76, 95},
                                {146, 95}, {8, 30},    {76, 30},   {146, 30}};

// Goes through std::u8string so the bytes are read as UTF-8, whatever the narrow code page, for
// the non-ASCII names these paths may hold.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

// Starts with all five items enabled and disables only the one matching the count; an unknown
// count leaves all enabled.
TPerPageMenuStates PerPageMenuStates(int layoutsPerPage) {
  TPerPageMenuStates s;
  switch (layoutsPerPage) {
    case 1: s.N110 = false; break;
    case 2: s.N23 = false; break;
    case 4: s.N41 = false; break;
    case 6: s.N61 = false; break;
    case 12: s.N121 = false; break;
    default: break;
  }
  return s;
}

// Maps a 1-based k onto the count's table: LayoutSlot(4, 3) gives {8, 35}. A k of 0, a k past the
// table, or a count other than 1, 2, 4, 6 or 12 gives nullopt.
std::optional<TLayoutSlot> LayoutSlot(int layoutsPerPage, int k) {
  auto pick = [k](const auto& table) -> std::optional<TLayoutSlot> {
    const int n = static_cast<int>(std::size(table));
    if (k < 1 || k > n) return std::nullopt;
    return table[k - 1];
  };
  switch (layoutsPerPage) {
    case 1: return pick(kSlots1);
    case 2: return pick(kSlots2);
    case 4: return pick(kSlots4);
    case 6: return pick(kSlots6);
    case 12: return pick(kSlots12);
    default: return std::nullopt;
  }
}

TPageSet::TPageSet(TPageSetSource& source, TPageSetWindow& window, TPagePrinter& printer,
                   Services& services, TPageSettings& settings)
    : source_(source), window_(window), printer_(printer), services_(services),
      settings_(settings) {}

// ---------------------------------------------------------------------------
// Building

TPage_Graph& TPageSet::AppendPage(std::string_view kind) {
  // Pages owns the page; BuildPage points at it and stays valid while the vector grows, because
  // only the unique_ptr moves.
  Pages.push_back(std::make_unique<TPage_Graph>());
  BuildPage = Pages.back().get();
  // PageNo is 1-based, read after the push: the third page appended gets 3.
  BuildPage->PageNo = PageCount();
  BuildPage->PageKind = std::string(kind);
  return *BuildPage;
}

void TPageSet::ClearPages() {
  for (auto& page : Pages) page->DrawControl = nullptr;
  Pages.clear();
  // Without this, BuildPage would point at a destroyed page.
  BuildPage = nullptr;
}

// Special shapes are prepared before any painter runs; the builders then append in display order.
void TPageSet::BuildPageSet() {
  source_.StepProgress();
  ClearPages();
  source_.PrepareSpecialShapes();
  BuildSumPages();
  BuildCutGraphPages();
  BuildSizeListPages();
  BuildPatternsPages();
}

void TPageSet::BuildSumPages() {
  if (!SumChosen) return;
  // Clears again, so summary pages always start the set.
  ClearPages();
  AppendPage(PageKindSum);
  // The shared flag is written before each summary page is painted, whatever an earlier render
  // left in it.
  settings_.ScreenColours = ColourPagesAllowed;
  int next = source_.PaintFirstSumPage(*BuildPage);
  while (next >= 0) {
    AppendPage(PageKindSum);
    settings_.ScreenColours = ColourPagesAllowed;
    const int after = source_.PaintSumContinuation(*BuildPage, next);
    // For example, the first page returns 3 and the continuation from 3 returns 3 again: the loop
    // stops, and the page just painted is kept.
    if (after >= 0 && after <= next) break;  // a painter that does not advance ends the summary
    next = after;
  }
}

void TPageSet::BuildCutGraphPages() {
  const int groups = source_.SheetGroupCount();
  // Leaves no cut pages when cut drawings are off, when there are no groups, or when
  // LayoutsPerPage is not positive.
  if (!CutGraphChosen || groups <= 0 || LayoutsPerPage <= 0) return;
  const int perPage = LayoutsPerPage;
  // Runs of LayoutsPerPage groups, one page each; the last run may be shorter.
  for (int first = 0; first < groups; first += perPage) {
    // With 14 groups at 6 a page, runs start at 0, 6 and 12 and hold 6, 6 and 2 groups.
    const int count = std::min(perPage, groups - first);
    // Marks where this run's pages start, so they can be taken out and replaced.
    const std::size_t before = Pages.size();
    const bool crowded = !PlaceLayoutRun(first, count, perPage);
    // At 6 and 12 a page, layouts sent each to a page of their own may take
    // more pages than the run takes drawn as at 4 a page: then it is drawn so.
    if (crowded && perPage > 4) {
      // The run's pages are moved aside and cut off Pages; the run is then placed again in chunks
      // of at most 4.
      std::vector<std::unique_ptr<TPage_Graph>> dense;
      for (std::size_t i = before; i < Pages.size(); ++i) dense.push_back(std::move(Pages[i]));
      Pages.resize(before);
      // A run of 6 becomes chunks of 4 and 2; a run of 12 becomes three chunks of 4.
      for (int at = first; at < first + count; at += 4) PlaceLayoutRun(at, std::min(4, first + count - at), 4);
      // If the 4-a-page drawing takes fewer pages it stays, and the pages set aside are dropped
      // with dense.
      if (Pages.size() - before >= dense.size()) {
        // No fewer pages: the run at its own count, drawn again so that each
        // layout was last drawn where it is shown.
        Pages.resize(before);
        PlaceLayoutRun(first, count, perPage);
      }
    }
    // Pages may have been popped or resized away, so BuildPage is reset to the last page left.
    BuildPage = Pages.empty() ? nullptr : Pages.back().get();
  }
}

bool TPageSet::PlaceLayoutRun(int first, int count, int perPage) {
  // Lets PlaceLayoutsOnPage draw at perPage when it differs from LayoutsPerPage; it is reset to 0
  // before returning.
  runPerPage_ = perPage;
  AppendPage(PageKindCutGraph);
  // A layout whose piece numbers would crowd at this scale follows its
  // page on a page of its own, drawn as at one a page, where they stand
  // apart; the other layouts keep their slots. A page left without a
  // layout would print blank: it goes.
  const int last = first + count - 1;
  // Holds the groups that failed in their slots, whose drawing has already been undone on the
  // page.
  const std::vector<int> alone = PlaceLayoutsOnPage(first, last);
  // If count is 2 and both groups fail, the run's page holds nothing and is removed, leaving only
  // their two single pages.
  if (!alone.empty() && static_cast<int>(alone.size()) == count) {
    Pages.pop_back();
    BuildPage = Pages.empty() ? nullptr : Pages.back().get();
  }
  for (const int group : alone) {
    AppendPage(PageKindCutGraph);
    // Slot 1 of the one-a-page table always exists.
    TLayoutSlot single = *LayoutSlot(1, 1);
    // Marked as one a page, so the painter draws at that scale even when the set's count differs.
    single.LayoutsPerPage = 1;
    // At one a page, a failed draw has no further page to fall back on, so the result is not
    // checked.
    source_.DrawSheetLayout(*BuildPage, group, single);
  }
  runPerPage_ = 0;
  // True only when every group of the run kept its slot.
  return alone.empty();
}

// Draws group first + k - 1 into slot k of BuildPage, for k from 1. It stops at last, at the final
// group, or at the end of the slot table, whichever comes first.
std::vector<int> TPageSet::PlaceLayoutsOnPage(int first, int last) {
  source_.StepProgress();
  const int groups = source_.SheetGroupCount();
  std::vector<int> alone;
  for (int k = 1;; ++k) {
    const int group = first + k - 1;
    if (group >= groups) break;
    // Drawn as at another count than the set's where its run is.
    const int per = runPerPage_ > 0 ? runPerPage_ : LayoutsPerPage;
    auto slot = LayoutSlot(per, k);
    if (!slot) break;
    // Set only when the run's count differs, leaving 0 to mean the set's count.
    if (per != LayoutsPerPage) slot->LayoutsPerPage = per;
    // The page is copied only when a failure can be undone: at one a page a failed layout stays as
    // drawn.
    const TPage_Graph before = per > 1 ? *BuildPage : TPage_Graph{};
    // On failure the copy is put back, dropping whatever the failed layout added, and the group is
    // queued for a page of its own.
    if (!source_.DrawSheetLayout(*BuildPage, group, *slot) && per > 1) {
      *BuildPage = before;
      alone.push_back(group);
    }
    if (group == last) break;
  }
  return alone;
}

void TPageSet::BuildSizeListPages() {
  const int lines = source_.OrderLineCount();
  if (!SizeListChosen || lines <= 0) return;
  for (int first = 0; first < lines; first += kSizeListLines) {
    // With 40 lines, pages start at 0, 18 and 36, with next 18, 36 and -1. With exactly 36 lines,
    // next is 18 and then -1, so no empty third page is made.
    const int next = first + kSizeListLines < lines ? first + kSizeListLines : -1;
    AppendPage(PageKindSizeList);
    source_.PaintSizeList(*BuildPage, first, next);
    if (next < 0) break;
  }
}

void TPageSet::BuildPatternsPages() {
  const int groups = source_.SheetGroupCount();
  if (!UsageListChosen || groups <= 0) return;
  int first = 0;
  // A return of -1, or a group at or past groups, ends the list.
  while (first >= 0 && first < groups) {
    AppendPage(PageKindPatterns);
    const int next = source_.PaintUsageList(*BuildPage, first);
    if (next >= 0 && next <= first) break;  // no progress: stop rather than loop for ever
    first = next;
  }
}

void TPageSet::AddPreviewPage(std::unique_ptr<TPage_Graph>& page) {
  if (!page) return;
  // Preview pages are painted under the same colour flag as summary pages.
  settings_.ScreenColours = ColourPagesAllowed;
  Pages.push_back(std::move(page));
  BuildPage = Pages.back().get();
  // Numbering continues after the pages already in the set.
  BuildPage->PageNo = PageCount();
  BuildPage->PageKind = std::string(PageKindPreview);
}

void TPageSet::ShowFirstPage(int returnCode, int first) {
  window_.SetReturnFormCode(returnCode);
  // An index out of range falls back to page 0. With no pages, ShowPage does nothing, but the
  // result view still opens.
  if (first < 0 || first >= PageCount()) first = 0;
  PageIndex = first;
  ShowPage(first);
  source_.EnterResultView();
}

void TPageSet::ShowPreview(const std::function<std::vector<std::unique_ptr<TPage_Graph>>()>& build,
                           int returnCode) {
  settings_.ScreenColours = true;  // the design page is built in screen colours
  // The count before adoption is the index of the first new preview page. If build adds none,
  // ShowFirstPage falls back to page 0.
  const int first = PageCount();
  std::vector<std::unique_ptr<TPage_Graph>> pages;
  if (build) pages = build();
  for (auto& page : pages) AddPreviewPage(page);
  ShowFirstPage(returnCode, first);
}

// ---------------------------------------------------------------------------
// Navigation and zoom

void TPageSet::ShowPage(int index) {
  if (Pages.empty() || index < 0 || index >= PageCount()) return;
  settings_.ScreenColours = true;
  // The view is hidden while the page renders into it; showing it again makes it take its new size
  // and shapes at once.
  window_.SetViewVisible(false);
  TPage_Graph& page = *Pages[static_cast<size_t>(index)];
  // A page draws on whichever control it was last pointed at, so the view control is set before
  // Render.
  page.DrawControl = &window_.ViewControl();
  page.Render(index + 1, settings_);
  window_.SetViewVisible(true);
  const bool notFirst = index > 0;
  const bool notLast = index < PageCount() - 1;
  // First and prior are enabled from the second page on, next and last up to the second-to-last
  // page; a single page disables all four.
  window_.SetNavigation(notFirst, notFirst, notLast, notLast);
  PageIndex = index;
}

void TPageSet::FirstPage() { ShowPage(0); }
void TPageSet::LastPage() { ShowPage(PageCount() - 1); }
// The index is clamped; on an empty set, ShowPage returns without doing anything.
void TPageSet::PriorPage() { ShowPage(std::max(0, PageIndex - 1)); }
void TPageSet::NextPage() { ShowPage(std::min(PageCount() - 1, PageIndex + 1)); }

void TPageSet::SetZoom(double zoom) {
  if (Pages.empty()) return;
  window_.PrepareZoom();
  TPageDrawing& view = window_.ViewControl();
  view.Zoom = zoom;
  // With ScaleY 1.28, Top is nearbyint(12.8) = 13 pixels.
  view.Top = static_cast<int>(std::nearbyint(window_.ScaleY() * 10));
  // Centres the control in the desktop width less the page gap: desktop 1920, gap 20 and control
  // 1000 give (1920 - 20 - 1000) / 2 = 450.
  view.Left = static_cast<int>(std::nearbyint(
      (window_.DesktopWidth() - settings_.PageGap - view.ControlWidth()) / 2.0));
  window_.ViewChanged();
  // Whatever the zoom, zoom out ends disabled and zoom in enabled.
  window_.SetZoomButtons(false, true);
}

// ---------------------------------------------------------------------------
// Printing

void TPageSet::PrintOne(int index) {
  // Takes a 0-based index that callers keep within the set.
  TPage_Graph& page = *Pages[static_cast<size_t>(index)];
  TPageDrawing& control = window_.PrintControl();
  page.DrawControl = &control;
  page.Render(index + 1, settings_);
  // Recolouring comes after the render, because it works on the shapes just put on the print
  // control.
  if (BlackWhitePrint) PrintBlackAndWhite(control, index);
  printer_.PrintPage(control);
}

void TPageSet::PrintAll() {
  // The colour flag is cleared even when there is nothing to print.
  settings_.ScreenColours = false;
  if (Pages.empty()) return;
  // The file an earlier print chose may hold other pages (a summary, labels):
  // printing into it again unasked would replace them.
  if (printer_.PrintsToFile()) {
    PrintDialog();
    return;
  }
  PrintRange(1, PageCount());
}

void TPageSet::PrintRange(int from, int to) {
  if (Pages.empty()) return;
  settings_.ScreenColours = false;
  // Clips the range to 1..PageCount: 0..9 on 5 pages prints 1..5, while 7..9 gives first > last
  // and no job.
  const int first = std::max(from, 1);
  const int last = std::min(to, PageCount());
  if (first > last) return;
  if (!printer_.BeginJob()) {
    services_.MessageBox(kPrintTitle, kPrintNotStarted);
    return;
  }
  // All pages go out in order in one job; n is 1-based and PrintOne takes n - 1.
  for (int n = first; n <= last; ++n) PrintOne(n - 1);
  printer_.EndJob();
}

void TPageSet::PrintDialog() {
  if (Pages.empty()) return;
  // The dialog proposes, and allows, the whole set.
  const auto choice = printer_.PrintDialog(1, PageCount(), 1, PageCount());
  if (!choice) return;
  switch (choice->Choice) {
    case TPrintChoice::AllPages: PrintRange(1, PageCount()); break;
    case TPrintChoice::PageRange: PrintRange(choice->From, choice->To); break;
    // Selection prints nothing.
    case TPrintChoice::Selection: break;
  }
}

std::pair<int, int> TPageSet::PageRangeOfKind(std::string_view kind) {
  settings_.ScreenColours = false;
  // The starting values give (count + 1, 1) when nothing matches, which callers see as first >
  // last. A kind on pages 3 and 5 of 6 gives (3, 5), which includes page 4 whatever its kind.
  int first = PageCount() + 1, last = 1;
  bool found = false;
  for (int i = 0; i < PageCount(); ++i) {
    if (Pages[static_cast<size_t>(i)]->PageKind != kind) continue;
    if (!found) first = i + 1;
    last = i + 1;
    found = true;
  }
  return {first, last};
}

void TPageSet::PrintPagesOfKind(int kind) {
  if (Pages.empty()) return;
  // When a label maker is set, kind 5 goes to PrintLabels; otherwise it looks for label pages in
  // the set.
  if (kind == 5 && LabelPages) {
    PrintLabels();
    return;
  }
  static constexpr std::string_view kKinds[] = {PageKindSum, PageKindCutGraph, PageKindPatterns,
                                                PageKindSizeList, PageKindLabel};
  int first = 1, last = PageCount();
  if (kind >= 1 && kind <= 5) {
    std::tie(first, last) = PageRangeOfKind(kKinds[kind - 1]);
  } else if (kind != 0) {
    return;
  }
  if (first > last) {
    // No page of this kind: say so instead of offering an impossible range.
    services_.MessageBox(kPrintTitle, kNoPagesOfKind);
    return;
  }
  const auto choice = printer_.PrintDialog(first, last, first, last);
  if (!choice) return;
  // Any choice other than a page range, Selection included, prints the kind's whole range.
  if (choice->Choice == TPrintChoice::PageRange)
    PrintRange(choice->From, choice->To);
  else
    PrintRange(first, last);
}

void TPageSet::PrintLabels() {
  // A first layout with an empty border only supplies the labels' paper size to ask the printer
  // about.
  TLabelPages labels = LabelPages(TPrintBorder{});
  if (!labels.Error.empty()) {
    services_.MessageBox(kLabelPrintTitle, labels.Error);
    return;
  }
  // The label layout's margins count from what the printer can print on the
  // labels' paper: nearer the edge a printer cuts the words off.
  const double paperWidth = labels.PaperWidth, paperHeight = labels.PaperHeight;
  printer_.UsePaper(paperWidth, paperHeight);
  const TPrintBorder border = printer_.UnprintableBorder();
  // The border is read with the labels' paper in use, and the earlier paper is back before the
  // dialog opens.
  printer_.RestorePaper();
  labels = LabelPages(border);
  if (!labels.Error.empty()) {
    services_.MessageBox(kLabelPrintTitle, labels.Error);
    return;
  }
  int count = static_cast<int>(labels.Pages.size());
  if (count == 0) {
    services_.MessageBox(kPrintTitle, kNoPagesOfKind);
    return;
  }
  const auto choice = printer_.PrintDialog(1, count, 1, count);
  // Cancel or Selection prints nothing; the paper was already restored.
  if (!choice || choice->Choice == TPrintChoice::Selection) return;
  settings_.ScreenColours = false;
  printer_.UsePaper(paperWidth, paperHeight);
  // The dialog may have chosen another printer with another border.
  const TPrintBorder chosen = printer_.UnprintableBorder();
  // Labels are laid out again only if the chosen printer's border differs, which can change how
  // many pages there are.
  if (chosen.Left != border.Left || chosen.Top != border.Top || chosen.Right != border.Right ||
      chosen.Bottom != border.Bottom) {
    labels = LabelPages(chosen);
    if (!labels.Error.empty()) {
      printer_.RestorePaper();
      services_.MessageBox(kLabelPrintTitle, labels.Error);
      return;
    }
    count = static_cast<int>(labels.Pages.size());
  }
  int first = 1, last = count;
  if (choice->Choice == TPrintChoice::PageRange) {
    // Clips the dialog range to 1..count, as PrintRange does.
    first = std::max(choice->From, 1);
    last = std::min(choice->To, count);
  }
  if (first > last) {
    printer_.RestorePaper();
    return;
  }
  if (!printer_.BeginJob()) {
    printer_.RestorePaper();
    services_.MessageBox(kPrintTitle, kPrintNotStarted);
    return;
  }
  TPageDrawing& control = window_.PrintControl();
  for (int n = first; n <= last; ++n) {
    TPage_Graph& page = *labels.Pages[static_cast<size_t>(n - 1)];
    page.DrawControl = &control;
    page.Render(n, settings_);
    printer_.PrintPage(control);
    // The label pages end with this call, so each one drops its pointer to the print control after
    // printing.
    page.DrawControl = nullptr;
  }
  printer_.EndJob();
  // Every return after the second UsePaper restores the paper first.
  printer_.RestorePaper();
}

// Finds each shape of the page on the control by ShapeId and recolours it, skipping ids with no
// shape. Texts get a black font; lines and arcs a black pen; rectangles and circles a black pen
// over white fill.
void TPageSet::PrintBlackAndWhite(TPageDrawing& control, int index) {
  if (index < 0 || index >= PageCount()) return;
  const TPage_Graph& page = *Pages[static_cast<size_t>(index)];
  for (const TText_Cad& t : page.Texts)
    if (TDrawingShape* s = control.FindShape(t.ShapeId)) s->Font.Color = PageBlack;
  for (const TLine_Cad& l : page.Lines)
    if (TDrawingShape* s = control.FindShape(l.ShapeId)) s->Pen.Color = PageBlack;
  auto blackOnWhite = [&control](int id) {
    if (TDrawingShape* s = control.FindShape(id)) {
      s->Pen.Color = PageBlack;
      s->Brush.Color = PageWhite;
    }
  };
  for (const TRectangle_Cad& r : page.Rectangles) blackOnWhite(r.ShapeId);
  for (const TCircleCad& c : page.Circles) blackOnWhite(c.ShapeId);
  for (const TArc_Cad& a : page.Arcs)
    if (TDrawingShape* s = control.FindShape(a.ShapeId)) s->Pen.Color = PageBlack;
  control.Refresh();
}

// ---------------------------------------------------------------------------
// WMF files

bool TPageSet::SavePageWmf(int index, const std::string& file, TFileSet& files) {
  // Renders on the hidden print control, then adds that control's WMF to the set, which the caller
  // commits.
  TPage_Graph& page = *Pages[static_cast<size_t>(index)];
  TPageDrawing& control = window_.PrintControl();
  page.DrawControl = &control;
  page.Render(index + 1, settings_);
  return files.Add(PathOf(file), DrawingToWmf(control));
}

void TPageSet::WmfFailed(const TFileSet& files) {
  services_.MessageBox(kWmfTitle, std::string(kWmfError) + "\n" + files.Error());
}

void TPageSet::ExportAllWmf(const std::string& resultFile, const std::string& baseName) {
  if (Pages.empty()) return;
  const std::string folder = FolderOfPath(resultFile) + baseName;
  std::error_code ec;
  const auto dir = PathOf(folder);
  // Passing ec keeps these calls from throwing; a failed create shows up when the directory is
  // checked again.
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
      services_.MessageBox(kWmfTitle, kWmfError);
      return;
    }
  }
  // The pages are one set of files: all of them are in place, or none.
  TFileSet files;
  for (int n = 1; n <= PageCount(); ++n) {
    // baseName Job with three pages gives Job1.WMF, Job2.WMF and Job3.WMF in the Job folder.
    const std::string file = folder + "/" + baseName + std::to_string(n) + ".WMF";
    // The first failure stops the loop before anything is committed.
    if (!SavePageWmf(n - 1, file, files)) return WmfFailed(files);
  }
  if (!files.Commit()) return WmfFailed(files);
  services_.MessageBox(kWmfTitle, WmfWrittenText(PageCount(), folder));
}

void TPageSet::SaveWmfDialog(const std::string& resultFile, std::string& dialogFolder) {
  if (Pages.empty()) return;
  FileDialogRequest request;
  request.title = "图形文件保存为...";
  request.filter = ProductShortName() + "图形文件 (*.Wmf)|*.Wmf";
  request.filterIndex = 1;
  // Written back to the caller: the result file's folder, or the chosen file's folder when there
  // is one page.
  dialogFolder = FolderOfPath(resultFile);
  request.initialFolder = dialogFolder;
  request.fileName = "图形";
  request.defaultExt = "Wmf";
  const auto chosen = AskSaveFileName(services_, request);
  if (!chosen) return;
  std::error_code ec;
  // An error from exists lands in ec and counts as no file, so nothing is asked.
  auto exists = [&ec](const std::string& f) { return std::filesystem::exists(PathOf(f), ec); };
  auto confirmed = [&](const std::string& f) {
    return !exists(f) || services_.Question(kOverwriteTitle, kOverwriteQuestion);
  };
  TFileSet files;
  // A single page is saved under the chosen name itself, with its own extension.
  if (PageCount() == 1) {
    dialogFolder = FolderOfPath(*chosen);
    if (!confirmed(*chosen)) return;
    if (!SavePageWmf(0, *chosen, files) || !files.Commit()) WmfFailed(files);
    return;
  }
  const std::string folder = FolderOfPath(*chosen);
  // With several pages, the page number follows the chosen name's stem: Plan.wmf gives Plan1.WMF,
  // Plan2.WMF and so on in its folder.
  const auto stemPath = PathOf(*chosen).stem().u8string();
  const std::string stem(stemPath.begin(), stemPath.end());
  for (int n = 1; n <= PageCount(); ++n) {
    const std::string file = folder + stem + std::to_string(n) + ".WMF";
    if (!confirmed(file)) {
      // The pages the operator let replace are saved.
      if (!files.Commit()) WmfFailed(files);
      return;
    }
    // A failed page stops the loop, with nothing committed.
    if (!SavePageWmf(n - 1, file, files)) return WmfFailed(files);
  }
  if (!files.Commit()) return WmfFailed(files);
  services_.MessageBox(kWmfTitle, WmfWrittenText(PageCount(), folder));
}

void Combin_ShowPreview(TPageSet& pages, TCombin_Shape& combin, const TDesignPageContext& context,
                        int code) {
  // ShowPreview calls the builder before it returns, so capturing combin and context by reference
  // holds for that call.
  pages.ShowPreview([&] { return Combin_BuildDesignPages(combin, context); }, code);
}

}  // namespace vetrix
