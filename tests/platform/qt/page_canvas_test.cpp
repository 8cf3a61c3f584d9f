// The sample page rendered on an image and printed to PDF through QPainter.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <filesystem>

#include "common/SamplePage.h"
#include "common/TempFolder.h"
#include "platform/qt/QtPageCanvas.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// Canvas pixel of a page point in millimetres (Y up from the foot).
QPoint At(double xMm, double yMm) {
  // Subtracting from 297 turns a height above the page foot into a distance from the top before it
  // goes to PageMm: y 230 becomes 67. The casts truncate, so a fractional position falls on the
  // pixel to its left or above.
  const TPoint_Cad p = test::PageMm(xMm, 297 - yMm);
  return QPoint(static_cast<int>(p.X), static_cast<int>(p.Y));
}

// Each channel may differ from the target by up to 39, so smoothed edges and tints still match:
// (20, 10, 230) counts as blue (0, 0, 255).
bool Near(QColor c, int r, int g, int b) {
  return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
}

// Pixels with ink on them (not white).
int DarkPixels(const QImage& image, QRect box) {
  // QRect's right() and bottom() are inclusive, so the loops visit exactly width × height pixels;
  // a pixel counts as ink when its lightness is below 200.
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (QColor(image.pixel(x, y)).lightness() < 200) ++n;
  return n;
}

// Each test gets a freshly built sample page, rendered as page 1 with default settings;
// DrawControl is pointed at the drawing member before Render is called.
class PageCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = test::MakeSamplePage();
    page.DrawControl = &drawing;
    page.Render(1, TPageSettings{});
  }
  TPage_Graph page;
  TPageDrawing drawing;
};

TEST_F(PageCanvasTest, ImageShowsEveryKindOfItemWhereItBelongs) {
  const QImage image = RenderDrawingImage(drawing);
  // The size asserts stop the test before any pixel probe can read outside the image.
  ASSERT_EQ(image.width(), 794);
  ASSERT_EQ(image.height(), 1123);
  std::filesystem::create_directories(VETRIX_TEST_OUTPUT_DIR);
  // The picture is kept in the output folder for a person to look at; the result of save is not
  // checked, so a failed save does not fail the test.
  image.save(QString(VETRIX_TEST_OUTPUT_DIR) + "/sample_page.png");

  EXPECT_TRUE(Near(image.pixelColor(At(55, 230)), 0, 0, 255)) << "blue rectangle";
  EXPECT_TRUE(Near(image.pixelColor(At(150, 230)), 170, 220, 255)) << "highlighted rectangle";
  EXPECT_TRUE(Near(image.pixelColor(At(100, 150)), 255, 0, 0)) << "red line";
  EXPECT_TRUE(Near(image.pixelColor(At(60, 45)), 255, 255, 0)) << "ellipse fill";
  EXPECT_TRUE(Near(image.pixelColor(At(50, 100)), 255, 255, 255)) << "hollow circle inside";
  EXPECT_LT(image.pixelColor(At(70, 100)).lightness(), 128) << "circle outline";
  // This probe lies 20 mm from (150, 100) along the up-right diagonal (14.142 ≈ 20/√2); the next
  // probe lies the same distance straight below the centre and must stay white.
  EXPECT_TRUE(Near(image.pixelColor(At(150 + 14.142, 100 + 14.142)), 0, 128, 0)) << "arc";
  EXPECT_TRUE(Near(image.pixelColor(At(150, 100 - 14.142)), 255, 255, 255))
      << "the arc's other side stays empty";
  EXPECT_TRUE(Near(image.pixelColor(At(150, 55)), 255, 0, 0)) << "half ellipse top";
  EXPECT_TRUE(Near(image.pixelColor(At(105, 5)), 255, 255, 255)) << "margin";
  // The Chinese title and the page number leave ink in their boxes.
  const QPoint title = At(20, 280);
  // QRect grows right and down from its point, so the title box starts at the 280 mm height and
  // runs 250 px right and 25 px down; it needs over 200 ink pixels, and the page-number box needs
  // over 20.
  EXPECT_GT(DarkPixels(image, QRect(title.x(), title.y(), 250, 25)), 200);
  const QPoint number = At(95, 35);
  EXPECT_GT(DarkPixels(image, QRect(number.x(), number.y(), 40, 20)), 20);
}

TEST_F(PageCanvasTest, TurnedTextRunsDownTheEdge) {
  const QImage image = RenderDrawingImage(drawing);
  // Turned about its corner (moved 90 px left), the text lies below and left of it.
  const QPoint corner = At(195, 150) - QPoint(90, 0);
  // Ink must appear in the 20 × 40 px strip left of and below the corner, while the 60 × 25 px box
  // to its right, ending 6 px above it, stays free of ink; text left unturned would lie there.
  EXPECT_GT(DarkPixels(image, QRect(corner.x() - 20, corner.y(), 20, 40)), 10);
  EXPECT_EQ(DarkPixels(image, QRect(corner.x() + 2, corner.y() - 30, 60, 25)), 0);
}

TEST_F(PageCanvasTest, PrintsToPdf) {
  test::TempFolder folder;
  const std::string file = (folder / "page.pdf").string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file));
  printer.setPageSize(QPageSize(QPageSize::A4));
  // The same drawing is passed twice, so the PDF's page tree must report "/Count 2", two pages;
  // the file is then copied out, replacing the copy of an earlier run.
  ASSERT_TRUE(PrintDrawings(printer, {&drawing, &drawing}));
  QFile pdf(QString::fromStdString(file));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.contains("/Count 2"));
  std::filesystem::copy_file(file, std::string(VETRIX_TEST_OUTPUT_DIR) + "/sample_page.pdf",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST_F(PageCanvasTest, ViewWidgetPaintsTheDrawingAtItsZoom) {
  drawing.Zoom = 0.6;
  QtPageView view;
  view.SetDrawing(&drawing);
  // The zoom is set before SetDrawing, and the widget's width must equal ControlWidth.
  EXPECT_EQ(view.width(), drawing.ControlWidth());
  const QImage shot = view.grab().toImage();
  const TPoint_Cad p = test::PageMm(55, 297 - 230);
  // The grabbed widget image must show the blue rectangle where the unzoomed canvas pixel lands
  // after scaling by 0.6.
  EXPECT_TRUE(Near(shot.pixelColor(static_cast<int>(p.X * 0.6), static_cast<int>(p.Y * 0.6)), 0,
                   0, 255));
}

}  // namespace
}  // namespace vetrix
