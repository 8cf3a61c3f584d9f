// The page set printed through Qt into a PDF file.
#include <gtest/gtest.h>

#include <QFile>

#include "common/SamplePage.h"
#include "common/TempFolder.h"
#include "common/FakeServices.h"
#include "results/qt/QtPagePrinter.h"

namespace vetrix {
namespace {

// Has no data at all, so the set's pages come only from AddPreviewPage.
class NoSource : public TPageSetSource {
 public:
  void StepProgress() override {}
  void PrepareSpecialShapes() override {}
  int SheetGroupCount() override { return 0; }
  int OrderLineCount() override { return 0; }
  int PaintFirstSumPage(TPage_Graph&) override { return -1; }
  int PaintSumContinuation(TPage_Graph&, int) override { return -1; }
  bool DrawSheetLayout(TPage_Graph&, int, TLayoutSlot) override { return true; }
  void PaintSizeList(TPage_Graph&, int, int) override {}
  int PaintUsageList(TPage_Graph&, int) override { return -1; }
  void EnterResultView() override {}
};

// Window controls with a fixed width and scale that record nothing.
class Controls : public TPageSetWindow {
 public:
  TPageDrawing& ViewControl() override { return view; }
  TPageDrawing& PrintControl() override { return print; }
  void SetViewVisible(bool) override {}
  void ViewChanged() override {}
  void SetNavigation(bool, bool, bool, bool) override {}
  void SetZoomButtons(bool, bool) override {}
  void PrepareZoom() override {}
  int DesktopWidth() override { return 800; }
  double ScaleY() override { return 1; }
  void SetReturnFormCode(int) override {}
  TPageDrawing view, print;
};

// Three sample pages are adopted as previews, and pages 2 to 3 are printed through QPrinter into
// one PDF. "/Count 2" in its page tree shows that exactly two pages went in.
TEST(QtPagePrinter, PrintsARangeOfPagesIntoOnePdf) {
  test::TempFolder folder;
  NoSource source;
  Controls controls;
  QtPagePrinter printer;
  FakeServices services;
  TPageSettings settings;
  TPageSet set(source, controls, printer, services, settings);
  for (int i = 0; i < 3; ++i) {
    auto page = std::make_unique<TPage_Graph>(test::MakeSamplePage());
    set.AddPreviewPage(page);
  }
  const QString file = QString::fromStdString((folder / "pages.pdf").string());
  // Sends the printer's output to a PDF file before anything prints.
  printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  printer.Printer().setOutputFileName(file);
  set.BlackWhitePrint = true;
  set.PrintRange(2, 3);
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.contains("/Count 2"));
  // The highlight is white on paper.
  EXPECT_FALSE(settings.ScreenColours);
}

}  // namespace
}  // namespace vetrix
