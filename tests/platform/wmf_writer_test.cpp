// Our WMF of the sample page, read back by wmf2svg (libwmf).
#include "platform/WmfWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/SamplePage.h"
#include "common/TempFolder.h"
#include "platform/TextCodec.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

std::uint16_t WordAt(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

int Count(const std::string& text, const std::string& pattern) {
  std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                                        std::sregex_iterator()));
}

// libwmf measures texts with the standard PostScript faces; without the
// ghostscript fonts installed, a font map points them at the DejaVu faces of
// fonts-dejavu-core (which has no italic faces: the upright ones stand in).
std::filesystem::path WriteFontMap(const std::filesystem::path& folder) {
  const std::string d = "/usr/share/fonts/truetype/dejavu/";
  const char* map[][2] = {
      {"Times-Roman", "DejaVuSerif.ttf"},          {"Times-Italic", "DejaVuSerif.ttf"},
      {"Times-Bold", "DejaVuSerif-Bold.ttf"},      {"Times-BoldItalic", "DejaVuSerif-Bold.ttf"},
      {"Helvetica", "DejaVuSans.ttf"},             {"Helvetica-Oblique", "DejaVuSans.ttf"},
      {"Helvetica-Bold", "DejaVuSans-Bold.ttf"},   {"Helvetica-BoldOblique", "DejaVuSans-Bold.ttf"},
      {"Courier", "DejaVuSansMono.ttf"},           {"Courier-Oblique", "DejaVuSansMono.ttf"},
      {"Courier-Bold", "DejaVuSansMono-Bold.ttf"}, {"Courier-BoldOblique", "DejaVuSansMono-Bold.ttf"},
      {"Symbol", "DejaVuSans.ttf"},                {"ZapfDingbats", "DejaVuSans.ttf"},
  };
  const auto path = folder / "Fontmap";
  std::ofstream out(path);
  for (const auto& m : map) out << "/" << m[0] << " (" << d << m[1] << ") ;\n";
  return path;
}

// Runs wmf2svg on the file; the SVG text, or empty with the failure in `log`.
std::string WmfToSvg(const std::filesystem::path& wmf, std::string& log) {
  const auto svg = wmf.string() + ".svg";
  const auto err = wmf.string() + ".log";
  const auto fontMap = WriteFontMap(wmf.parent_path());
  const std::string cmd = "wmf2svg --wmf-gs-fontmap='" + fontMap.string() + "' -o '" + svg +
                          "' '" + wmf.string() + "' > '" + err + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream e(err);
  std::stringstream es;
  es << e.rdbuf();
  log = es.str();
  if (rc != 0) return {};
  std::ifstream in(svg);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class WmfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = test::MakeSamplePage();
    page.DrawControl = &drawing;
    page.Render(5, TPageSettings{});
  }
  TPage_Graph page;
  TPageDrawing drawing;
  test::TempFolder folder;
};

TEST_F(WmfWriterTest, HeadersDescribeTheWholeFile) {
  const std::string b = DrawingToWmf(drawing);
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(WordAt(b, 0), 0xCDD7);
  EXPECT_EQ(WordAt(b, 2), 0x9AC6);
  EXPECT_EQ(WordAt(b, 10), 11906);  // A4 width in twips
  EXPECT_EQ(WordAt(b, 12), 16838);
  EXPECT_EQ(WordAt(b, 14), 1440);
  std::uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= WordAt(b, static_cast<std::size_t>(i) * 2);
  EXPECT_EQ(WordAt(b, 20), sum);
  // Metafile header: size in words covers everything after the placeable header.
  const std::uint32_t words = WordAt(b, 22 + 6) | (WordAt(b, 22 + 8) << 16);
  EXPECT_EQ(words * 2, b.size() - 22);
  // The records chain exactly to the end; the header knows the largest one and
  // how many objects live at once.
  std::size_t at = 40;
  std::uint32_t largest = 0;
  int selects = 0, deletes = 0, creates = 0;
  while (at + 6 <= b.size()) {
    const std::uint32_t size = WordAt(b, at) | (WordAt(b, at + 2) << 16);
    ASSERT_GE(size, 3u);
    largest = std::max(largest, size);
    const std::uint16_t function = WordAt(b, at + 4);
    if (function == 0x012D) ++selects;
    if (function == 0x01F0) ++deletes;
    if ((function & 0xFF00) == 0x0200 && (function & 0xFF) >= 0xFA) ++creates;
    at += size * 2;
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(largest, WordAt(b, 22 + 12) | (WordAt(b, 22 + 14) << 16));
  EXPECT_LE(WordAt(b, 22 + 10), 6);  // at most two pens, brushes and fonts at a time
  EXPECT_EQ(creates, selects);
  EXPECT_EQ(creates, deletes);       // every object is freed
  // The last record is the end record.
  EXPECT_EQ(WordAt(b, b.size() - 2), 0);
  EXPECT_EQ(WordAt(b, b.size() - 6), 3);
  // Chinese texts are stored in GBK.
  EXPECT_NE(b.find(Utf8ToGbk("玻璃切割优化")), std::string::npos);
}

TEST_F(WmfWriterTest, Wmf2SvgReadsTheTextsAndShapes) {
  const auto wmf = folder / "page.wmf";
  ASSERT_TRUE(WriteWmfFile(drawing, wmf));
  std::string log;
  const std::string svg = WmfToSvg(wmf, log);
  ASSERT_FALSE(svg.empty()) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  std::filesystem::copy_file(wmf, std::string(VETRIX_TEST_OUTPUT_DIR) + "/sample_page.wmf",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(std::string(VETRIX_TEST_OUTPUT_DIR) + "/sample_page.svg") << svg;

  EXPECT_NE(svg.find("Glass 1200 x 800"), std::string::npos);
  EXPECT_NE(svg.find("><5></text>"), std::string::npos) << "page number";
  // libwmf passes the text bytes through as they are: GBK.
  EXPECT_NE(svg.find(Utf8ToGbk("玻璃切割优化 样本页")), std::string::npos);
  EXPECT_NE(svg.find(Utf8ToGbk("竖排")), std::string::npos);
  EXPECT_EQ(Count(svg, "<text"), test::kSampleTexts);
  EXPECT_EQ(Count(svg, "<rect"), test::kSampleRectangles);
  EXPECT_EQ(Count(svg, "<ellipse"), test::kSampleEllipses);
  EXPECT_EQ(Count(svg, "<path"), test::kSampleArcs);
  EXPECT_EQ(Count(svg, "<line"), test::kSampleLines);
}

}  // namespace
}  // namespace vetrix
