// Lable.ini and the sample label of the label layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/TempFolder.h"
#include "platform/IniFile.h"
#include "platform/SettingsText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "results/Label_Cad.h"

namespace vetrix {
namespace {

// A file the program wrote, as text: a new settings file is in the system's
// encoding (UTF-8, or GB18030 on a Chinese code page).
std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SystemSettingsEncoding() == TSettingsEncoding::Gb18030 ? GbkToUtf8(bytes) : bytes;
}

TEST(LableIni, DefaultsWithoutAFileAndAllSeventeenKeysWrittenInOrder) {
  test::TempFolder tmp;
  const auto file = TLabel_Cad::LayoutFile(tmp.path());
  const TLabelLayoutTexts t = TLabel_Cad::LoadSettings(file);
  EXPECT_EQ(t, TLabelLayoutTexts{});
  ASSERT_TRUE(TLabel_Cad::SaveSettings(file, t));
  EXPECT_EQ(FileText(file),
            "[程序参数]\r\n页左边距=0\r\n页上边距=0\r\n页右边距=0\r\n页下边距=0\r\n纵向=1\r\n"
            "横向=0\r\n纸宽=210\r\n纸高=297\r\n标签宽度=30\r\n标签高度=20\r\n标签横间距=10\r\n"
            "标签纵间距=5\r\n行间距=0\r\n字间距=0\r\n字大小=25\r\n标签列数=5\r\n标签行数=12\r\n");
}

TEST(LableIni, RoundTripKeepsTypedTextsAndOtherKeys) {
  test::TempFolder tmp;
  const auto file = TLabel_Cad::LayoutFile(tmp.path());
  {
    TIniFile other(file);
    other.WriteString("其他", "保留", "是");
    ASSERT_TRUE(other.Save());
  }
  TLabelLayoutTexts t;
  t.LeftMargin = "10";
  t.TopMargin = "7.5";
  t.Portrait = false;
  t.Landscape = true;
  t.LabelGapX = "abc";  // no number: read back as the value held, and named
  t.LineSpacing = "-3";
  t.TextSize = "24";
  ASSERT_TRUE(TLabel_Cad::SaveSettings(file, t));
  std::vector<std::string> notes;
  TLabelLayoutTexts back = t;
  back.LabelGapX = "10";
  EXPECT_EQ(TLabel_Cad::LoadSettings(file, &notes), back);
  EXPECT_EQ(notes, std::vector<std::string>{"Lable.ini 中“标签横间距=abc”不是数字，保留 10"});
  EXPECT_EQ(TIniFile(file).ReadString("其他", "保留", ""), "是");

  // Read as numbers: bad text is 0, 7.5 stays 7.5; landscape turns paper and margins.
  TLabel_Cad cad;
  const TSampleLabel s = cad.Design(t, 2, 3, 1);
  EXPECT_EQ(cad.LabelGapX, 0);
  EXPECT_EQ(cad.PaperWidth, 297);
  EXPECT_EQ(cad.PaperHeight, 210);
  EXPECT_EQ(cad.LeftMargin, 7.5);
  EXPECT_EQ(cad.TopMargin, 10);
  EXPECT_EQ(s.X, 2 + 7.5);
  EXPECT_EQ(s.Y, 3 + 10);
  EXPECT_EQ(s.FontSize, 5);
  EXPECT_EQ(s.LineSpacing, -3);
  EXPECT_EQ(s.Lines, (std::vector<std::string>{"序号1客户岚晶", "长1000宽800"}));
}

// A Lable.ini of lines in several encodings and none of the program's keys
// (Notepad's ANSI on a Simplified Chinese Windows, then cmd's echo on a
// Traditional one): the save adds the program's keys in the file's encoding,
// after which the file would read otherwise, and refuses it whole. The start
// names the file so, as its save will find it, not as single lines.
TEST(LableIni, AFileTheSaveRefusesWholeIsNamedSoAtTheStart) {
  const std::string gbk = Utf8ToGb18030("; 宽度");
  const std::string big5 = "; \xBC\xD0\xC5\xD2\xBC" "e\xAB\xD7";  // ; 標籤寬度
  const std::string big5Factory = "; \xB0\xD1\xBC\xC6\xA5\xD1\xBCt\xAE" "a\xBD\xD5\xB8\xD5";  // ; 參數由廠家調試
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"GBK, then Big5", gbk + "\r\n" + big5 + "\r\n"},
      {"Big5, then GBK", big5 + "\r\n" + gbk + "\r\n"},
      {"Big5 twice, then GBK", big5Factory + "\r\n" + big5Factory + "\r\n" + gbk + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder tmp;
    const auto file = TLabel_Cad::LayoutFile(tmp.path());
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    std::vector<std::string> notes;
    const TLabelLayoutTexts t = TLabel_Cad::LoadSettings(file, &notes);
    EXPECT_EQ(t, TLabelLayoutTexts{});
    std::string error;
    EXPECT_FALSE(TLabel_Cad::SaveSettings(file, t, &error));
    EXPECT_EQ(error, SettingsFileNotWrittenBackText(kLayoutFileName, true));
    EXPECT_NE(std::find(notes.begin(), notes.end(), SettingsFileNotWrittenBackText(kLayoutFileName, false)), notes.end())
        << (notes.empty() ? "no note" : notes.front());
    EXPECT_EQ(*ReadFileBytes(file), c.bytes);
  }
}

TEST(LabelCad, SampleLabel) {
  struct Case {
    const char* textSize;
    int mode;
    int font;
    size_t lines;
  };
  for (const Case& c : {Case{"25", 0, 5, 3}, Case{"24", 2, 5, 3}, Case{"12", 1, 2, 2}, Case{"x", 0, 0, 3}}) {
    TLabelLayoutTexts t;
    t.TextSize = c.textSize;
    t.LeftMargin = "10";
    t.TopMargin = "20";
    TLabel_Cad cad;
    const TSampleLabel s = cad.Design(t, 0, 0, c.mode);
    EXPECT_EQ(s.FontSize, c.font) << c.textSize;
    ASSERT_EQ(s.Lines.size(), c.lines) << c.mode;
    if (c.lines == 3) EXPECT_EQ(s.Lines[2], "备注钢化");
    EXPECT_EQ(s.X, 10);  // portrait: margins as typed
    EXPECT_EQ(s.Y, 20);
  }
}

}  // namespace
}  // namespace vetrix
