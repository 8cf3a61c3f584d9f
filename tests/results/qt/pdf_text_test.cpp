// Texts printed into a PDF stay real text: pdftotext reads digits after letters
// and ideographs as the ideographs they are (not look-alike radicals).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPrinter>
#include <cstdio>
#include <filesystem>

#include "common/ShellOutput.h"
#include "common/TempFolder.h"
#include "platform/qt/QtPageCanvas.h"
#include "shapes/Graph_Page.h"

namespace vetrix {
namespace {

std::string PdfText(const std::filesystem::path& pdf) {
  return test::ShellOutput("pdftotext -layout '" + pdf.string() + "' -");
}

// One line of text in the given face and size, printed to a PDF and read back.
std::string PrintedText(const test::TempFolder& folder, const std::string& face, double size,
                        const std::string& text) {
  TPage_Graph page;
  TPageFont font;
  font.Name = face;
  font.Size = size;
  double x = 20, y = 280;
  MmToScreenPixels(x, y);
  page.AddText(text, font, x, y, 0, 1000, 1000);
  TPageDrawing drawing;
  page.DrawControl = &drawing;
  page.Render(1, TPageSettings{});
  QPrinter printer(QPrinter::HighResolution);
  const auto file = folder / "t.pdf";
  std::filesystem::remove(file);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file.string()));
  if (!PrintDrawings(printer, {&drawing})) return {};
  return PdfText(file);
}

TEST(PdfText, DigitsAndChineseSurvive) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  test::TempFolder folder;
  // The page face (not installed here, so the fallback faces draw it).
  for (double size : {8.0, 12.0, 20.0}) {
    const std::string text =
        PrintedText(folder, TPageSettings{}.FontName, size, "工作单:A-1234567890 客户7 DD20261201-0042");
    EXPECT_NE(text.find("A-1234567890"), std::string::npos) << size << ": " << text;
    EXPECT_NE(text.find("DD20261201-0042"), std::string::npos) << size << ": " << text;
    EXPECT_NE(text.find("工作单"), std::string::npos) << size << ": " << text;
    EXPECT_NE(text.find("客户7"), std::string::npos) << size << ": " << text;
  }
}

// The CJK faces that the page falls back to pick other glyphs for digits after
// letters when the text is shaped; the digits must still read back.
TEST(PdfText, DigitsSurviveInEveryFallbackFace) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  test::TempFolder folder;
  int tried = 0;
  for (const char* face : {"WenQuanYi Zen Hei", "Noto Serif CJK SC", "Noto Sans CJK SC"}) {
    if (!QFontDatabase::hasFamily(QString::fromUtf8(face))) continue;
    ++tried;
    const std::string text = PrintedText(folder, face, 10, "DD20261201-0042 No.17 1500.46");
    for (const char* s : {"DD20261201-0042", "No.17", "1500.46"})
      EXPECT_NE(text.find(s), std::string::npos) << face << ": " << text;
  }
  if (tried == 0) GTEST_SKIP() << "no CJK face installed";
}

}  // namespace
}  // namespace vetrix
