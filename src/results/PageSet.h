#pragma once
// The page set of the result view: the pages of the current solution in their
// fixed order (summary, cut drawings, size list, sheet usage) plus adopted
// preview pages; one page shown at a time with navigation and zoom; printing of
// all pages, a range or the pages of one kind, optionally in black and white;
// WMF files of the pages. The result controller owns one and feeds it through
// TPageSetSource; the result window and its page panel serve it through
// TPageSetWindow and TPagePrinter.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PageDrawing.h"
#include "platform/PageSettings.h"
#include "results/Label_Pages.h"
#include "shapes/DesignPage.h"
#include "shapes/Graph_Page.h"

namespace vetrix {

class TFileSet;

class Services;

// Where the k-th layout of a cut drawing page lies: its origin in millimetres,
// x from the left, y from the page foot.
struct TLayoutSlot {
  double X = 0;
  double Y = 0;
  // Drawn as at this many layouts a page (a layout given a page of its own);
  // 0: at the page set's count.
  int LayoutsPerPage = 0;
  bool operator==(const TLayoutSlot&) const = default;
};

// The result controller's side: what the pages show and who paints them.
class TPageSetSource {
 public:
  virtual ~TPageSetSource() = default;
  // One step of the start dialog's progress bar.
  virtual void StepProgress() = 0;
  // Prepares every special shape of the job for drawing and machine output.
  virtual void PrepareSpecialShapes() = 0;
  // Entries of the current solution's sheet list (sheet groups).
  virtual int SheetGroupCount() = 0;
  // Order lines of the size list.
  virtual int OrderLineCount() = 0;
  // The first summary page; returns where the summary continues, -1 when it ends.
  virtual int PaintFirstSumPage(TPage_Graph& page) = 0;
  // A continuation page of the summary from `from`; returns the next continuation or -1.
  virtual int PaintSumContinuation(TPage_Graph& page, int from) = 0;
  // Draws sheet group `group` (0-based) with its origin at `slot`; returns
  // false when a piece number of it finds no place apart at that scale.
  virtual bool DrawSheetLayout(TPage_Graph& page, int group, TLayoutSlot slot) = 0;
  // A size list page of the order lines from `first` up to `next` (excluded);
  // `next` is -1 when the list ends inside this block.
  virtual void PaintSizeList(TPage_Graph& page, int first, int next) = 0;
  // A sheet usage page from group `first`; returns the group where the next page
  // starts, -1 when none is left.
  virtual int PaintUsageList(TPage_Graph& page, int first) = 0;
  // Opens the result view (start dialog finished, windows shown, menus set).
  virtual void EnterResultView() = 0;
};

// The result window and its page panel.
class TPageSetWindow {
 public:
  virtual ~TPageSetWindow() = default;
  // The drawing control of the view and the hidden one of printing and WMF output.
  virtual TPageDrawing& ViewControl() = 0;
  virtual TPageDrawing& PrintControl() = 0;
  // Hides or shows the view control; showing takes its new size, place and shapes.
  virtual void SetViewVisible(bool visible) = 0;
  // The view control's zoom, place or shapes changed.
  virtual void ViewChanged() = 0;
  // Enabled states of the buttons first page, prior page, next page, last page.
  virtual void SetNavigation(bool first, bool prior, bool next, bool last) = 0;
  // Enabled states of the buttons zoom out (缩小) and zoom in (放大).
  virtual void SetZoomButtons(bool zoomOut, bool zoomIn) = 0;
  // Before a zoom: the panel scrolls to its origin and paints double-buffered.
  virtual void PrepareZoom() = 0;
  // Width of the desktop in pixels and the vertical screen scale (height / 600).
  virtual int DesktopWidth() = 0;
  virtual double ScaleY() = 0;
  // The window that closing the result window shows again.
  virtual void SetReturnFormCode(int code) = 0;
};

// What the operator chose in the print dialog.
struct TPrintChoice {
  enum Kind { AllPages, PageRange, Selection };
  Kind Choice = AllPages;
  int From = 0;   // the dialog's page range
  int To = 0;
};

// The printer and its dialog.
class TPagePrinter {
 public:
  virtual ~TPagePrinter() = default;
  // The print dialog with page numbers from..to within min..max; nullopt on Cancel.
  virtual std::optional<TPrintChoice> PrintDialog(int from, int to, int min, int max) = 0;
  // One print job: BeginJob, PrintPage per page, EndJob. BeginJob false: nothing printed.
  virtual bool BeginJob() = 0;
  virtual void PrintPage(const TPageDrawing& drawing) = 0;
  virtual void EndJob() = 0;
  // True when a job goes into a file rather than to a printer: the file is
  // chosen (and its replacing confirmed) in the print dialog.
  virtual bool PrintsToFile() const { return false; }
  // Label sheets have paper of their own: the page size (mm, as the paper
  // lies) of the jobs that follow, until RestorePaper puts the one before back.
  virtual void UsePaper(double widthMm, double heightMm) { (void)widthMm, (void)heightMm; }
  virtual void RestorePaper() {}
  // The border of the paper in use that the printer cannot print on.
  virtual TPrintBorder UnprintableBorder() const { return {}; }
};

// Enabled states of the layouts-per-page menu items 1, 2, 4, 6 and 12 per page:
// only the current choice is disabled.
struct TPerPageMenuStates {
  bool N110 = true, N23 = true, N41 = true, N61 = true, N121 = true;
  bool operator==(const TPerPageMenuStates&) const = default;
};
TPerPageMenuStates PerPageMenuStates(int layoutsPerPage);

// The k-th slot (1-based) of a cut drawing page with that many layouts;
// nullopt outside the table.
std::optional<TLayoutSlot> LayoutSlot(int layoutsPerPage, int k);

class TPageSet {
 public:
  TPageSet(TPageSetSource& source, TPageSetWindow& window, TPagePrinter& printer,
           Services& services, TPageSettings& settings);

  // Options of the result controller's snapshot.
  bool SumChosen = false;          // summary pages
  bool CutGraphChosen = false;     // cut drawings
  bool SizeListChosen = false;     // glass size list
  bool UsageListChosen = false;    // sheet usage list
  int LayoutsPerPage = 4;          // 1, 2, 4, 6 or 12
  bool ColourPagesAllowed = true;  // colour flag given to summary and preview pages
  bool BlackWhitePrint = false;    // print in black and white
  // Lays out the label sheets of the solution on show within the printable
  // area inside the border given; unset, there are none.
  std::function<TLabelPages(const TPrintBorder&)> LabelPages;

  std::vector<std::unique_ptr<TPage_Graph>> Pages;  // in display order
  int PageIndex = 0;                                 // index of the page shown
  TPage_Graph* BuildPage = nullptr;                  // page being painted

  // Building.
  void BuildPageSet();
  void BuildSumPages();
  void BuildCutGraphPages();
  void BuildSizeListPages();
  void BuildPatternsPages();
  // Returns the groups left out of their slots, to be printed each on a
  // page of its own.
  std::vector<int> PlaceLayoutsOnPage(int first, int last);
  // Places `count` groups from `first` at `perPage` layouts a page, each one
  // whose numbers crowd there on a page of its own; false when one did.
  bool PlaceLayoutRun(int first, int count, int perPage);
  void ClearPages();
  // Adopts a prepared page as a "Pre_View" page; the caller's pointer is emptied.
  void AddPreviewPage(std::unique_ptr<TPage_Graph>& page);
  // Shows page `first` + 1 (page 1 unless told) and opens the result view;
  // `returnCode` names the window to reopen.
  void ShowFirstPage(int returnCode, int first = 0);
  // Shows a special shape's design page in the result view: screen colours are
  // set, `build` makes the page and its continuation pages, which are adopted
  // as preview pages, the first of them shown (after the pages already there);
  // closing the result window reopens the window of `returnCode`.
  void ShowPreview(const std::function<std::vector<std::unique_ptr<TPage_Graph>>()>& build,
                   int returnCode);

  // Navigation and zoom.
  void ShowPage(int index);
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  void SetZoom(double zoom);

  // Printing.
  // The tool bar's 打印: at once on a printer; into a file only through the
  // print dialog, which names the file and asks before replacing it.
  void PrintAll();
  void PrintRange(int from, int to);
  void PrintDialog();
  // Kind 0 all pages; 1 summary, 2 cut drawings, 3 sheet usage, 4 size list, 5 labels.
  void PrintPagesOfKind(int kind);
  // The label sheets (LabelPages) with the print dialog over their pages, on
  // their own paper. They are not pages of the view.
  void PrintLabels();
  // Smallest and largest 1-based position of the pages of a kind; (count + 1, 1)
  // when there is none. Clears the colour flag.
  std::pair<int, int> PageRangeOfKind(std::string_view kind);
  // Recolours the drawing of page `index` for a black-and-white printer.
  void PrintBlackAndWhite(TPageDrawing& control, int index);

  // WMF files.
  // Every page as <folder of resultFile><baseName>/<baseName><n>.WMF.
  void ExportAllWmf(const std::string& resultFile, const std::string& baseName);
  // Asks for a file name and saves the page (or every page, numbered).
  void SaveWmfDialog(const std::string& resultFile, std::string& dialogFolder);

  int PageCount() const { return static_cast<int>(Pages.size()); }

 private:
  int runPerPage_ = 0;  // the count the run being placed is drawn at; 0: the set's
  TPage_Graph& AppendPage(std::string_view kind);
  void PrintOne(int index);
  // Renders the page and adds its WMF file to the set.
  bool SavePageWmf(int index, const std::string& file, TFileSet& files);
  // The message of WMF files that could not be written, with the file and why.
  void WmfFailed(const TFileSet& files);

  TPageSetSource& source_;
  TPageSetWindow& window_;
  TPagePrinter& printer_;
  Services& services_;
  TPageSettings& settings_;
};

// Shows the design page of a combination (with its description sheets, and
// the continuation pages they run on to) in the result view as preview pages; closing the result window reopens the window of
// `code`, the shape kind's number in the shape library.
void Combin_ShowPreview(TPageSet& pages, TCombin_Shape& combin, const TDesignPageContext& context,
                        int code);

}  // namespace vetrix
