// Texts printed into a PDF stay real text: pdftotext reads digits after letters
// and ideographs as the ideographs they are (not look-alike radicals).
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <cstdio>
#include <filesystem>

#include "common/TempFolder.h"
#include "platform/qt/QtPageCanvas.h"
#include "shapes/Graph_Page.h"

namespace vetrix {
namespace {

std::string PdfText(const std::filesystem::path& pdf) {
  const std::string cmd = "pdftotext -layout '" + pdf.string() + "' -";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

TEST(PdfText, DigitsAndChineseSurvive) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  test::TempFolder folder;
  TPage_Graph page;
  TPageFont font;
  font.Size = 12;
  double x = 20, y = 280;
  MmToScreenPixels(x, y);
  page.AddText("工作单:A-1234567890", font, x, y, 0, 1000, 1000);
  TPageDrawing drawing;
  page.DrawControl = &drawing;
  page.Render(1, TPageSettings{});
  QPrinter printer(QPrinter::HighResolution);
  const auto file = folder / "t.pdf";
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file.string()));
  ASSERT_TRUE(PrintDrawings(printer, {&drawing}));
  const std::string text = PdfText(file);
  EXPECT_NE(text.find("A-1234567890"), std::string::npos) << text;
  EXPECT_NE(text.find("工作单"), std::string::npos) << text;
}

}  // namespace
}  // namespace vetrix
