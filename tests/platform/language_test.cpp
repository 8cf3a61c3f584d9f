#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "platform/Language.h"
#include "common/FakeServices.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

TLanguageTable TableOf(std::vector<std::string> lines) {
  TLanguageTable t;
  t.LoadLines(lines);
  return t;
}

TEST(NextStarField, FieldsAndPositions) {
  std::string f;
  int pos = 1;
  const std::string line = "*753*name*a**";
  NextStarField(line, pos, f);
  EXPECT_EQ(f, "753");
  EXPECT_EQ(pos, 5);
  NextStarField(line, pos, f);
  EXPECT_EQ(f, "name");
  NextStarField(line, pos, f);
  EXPECT_EQ(f, "a");
  NextStarField(line, pos, f);
  EXPECT_EQ(f, "");
  // Only the first 1000 characters are read.
  std::string longLine = "*1*n*" + std::string(1200, 'x');
  pos = 1;
  NextStarField(longLine, pos, f);
  NextStarField(longLine, pos, f);
  NextStarField(longLine, pos, f);
  EXPECT_EQ(f.size(), 1000u - 5u);
  EXPECT_EQ(pos, 1001);
}

TEST(LanguageTable, LinesOfTheFile) {
  struct Case {
    const char* line;
    int id;
    int column;
    const char* text;
  };
  const Case cases[] = {
      {"*753*name*简*繁*Eng*", 753, 2, "Eng"},
      {"*753*name*简*繁*Eng", 753, 1, "繁"},
      {"*753*name*only*", 753, 0, ""},        // one text: skipped
      {"*0*zero*零*零*Zero*", 0, 2, "Zero"},  // the digit 0 is a valid id
      {"*abc*name*a*b*", 0, 0, ""},           // no number: skipped
      {"*5*name*a**", 5, 1, ""},              // empty field counts as a text
      {"*5*name*a**", 5, 0, "a"},
      {"*7*name*a*b*", 7, 2, ""},             // fewer texts than the column
      {"*-4*name*a*b*", -4, 0, ""},           // negative id ignored
      {"*10000*name*a*b*", 10000, 0, ""},     // past the highest id ignored
  };
  for (const auto& c : cases) {
    TLanguageTable t = TableOf({c.line});
    EXPECT_EQ(t.Lookup(c.column, c.id), c.text) << c.line << " col " << c.column;
  }
  EXPECT_EQ(TableOf({"*753*name*a*b*c*"}).LanguageLines[753].Texts.size(), 3u);
  EXPECT_EQ(TableOf({"*10000*name*a*b*"}).Count(), 0);
}

// PowerShell 5.1's >> puts its mark before the line it appends, also onto a
// file of UTF-16: the line is read as its text, the mark is none of it.
TEST(LanguageTable, ALineBegunByAMarkIsReadAsItsText) {
  auto utf16 = [](const std::string& utf8) {
    std::string out;
    for (char32_t c : Utf8CodePoints(utf8)) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8);
    }
    return out;
  };
  test::TempFolder tmp;
  const std::string bytes = "\xFF\xFE" + utf16("*560*Caption*优化确认*優化確認*Confirm*\r\n") + "\xFF\xFE" +
                            utf16("*561*Caption*开始优化*開始優化*Start*\r\n");
  ASSERT_TRUE(WriteFileAtomic(tmp / "language.ini", bytes));
  FakeServices services;
  TLanguageTable t;
  t.SetSource(tmp / "language.ini", &services);
  EXPECT_EQ(t.LanguageText(1, 560), "優化確認");
  EXPECT_EQ(t.LanguageText(1, 561), "開始優化");
  EXPECT_EQ(t.LanguageText(2, 561), "Start");
  EXPECT_EQ(TableOf({"\xEF\xBB\xBF*562*Caption*a*b*"}).Lookup(1, 562), "b");
}

// English texts with a unit's sign (° before C or F, µ before m, × between
// sizes) are what their writer typed, in a file Notepad saved in its ANSI
// page or in UTF-8, whatever stands before the sign: their bytes read as
// hanzi only through a page nobody wrote them in. A text that is hanzi read
// through a Western page stays named beside them.
TEST(LanguageTable, TextsWithAUnitsSignReadAsWrittenInEveryEncodingAMisreadingIsStillNamed) {
  const char* texts[] = {"Tempering 620°C", "Temp. (°C)", "Film 380 µm", "Thickness (µm)", "Oven 1150 °F",
                         "°C",              "µm",          "Coat 12µm",   "Heat to 620°C",  "Range: 20°F to 90°F",
                         "Angle 45°",       "Area m²",     "Rotate 90°Left", "Temp°C",     "Film [µm]",
                         "Size (L×W)",      "W×H mm"};
  std::string misread;
  ASSERT_TRUE(CharsetToUtf8(Utf8ToGb18030("确认优化吗"), "CP1252", misread));
  std::vector<std::string> lines;
  for (size_t k = 0; k < std::size(texts); ++k)
    lines.push_back("*" + std::to_string(k + 1) + "*Label*温度*溫度*" + texts[k] + "*");
  lines.push_back("*50*Caption*确认*確認*" + misread + "*");
  const std::string utf8 = JoinLinesCrlf(lines);
  const std::pair<const char*, std::string> saves[] = {
      {"ANSI (GB18030)", Utf8ToGb18030(utf8)}, {"UTF-8", utf8}, {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8}};
  for (const auto& [how, bytes] : saves) {
    SCOPED_TRACE(how);
    test::TempFolder tmp;
    ASSERT_TRUE(WriteFileAtomic(tmp / "language.ini", bytes));
    FakeServices services;
    TLanguageTable t;
    t.SetSource(tmp / "language.ini", &services);
    for (size_t k = 0; k < std::size(texts); ++k) {
      EXPECT_EQ(t.LanguageText(2, static_cast<int>(k + 1)), texts[k]);
      EXPECT_EQ(t.LanguageText(1, static_cast<int>(k + 1)), "溫度");
    }
    EXPECT_EQ(t.LanguageText(2, 50), "");
    ASSERT_EQ(t.Notes().size(), 1u);
    EXPECT_EQ(t.Notes()[0], "language.ini 被一个按另一种编码打开它的编辑器保存过：第" + std::to_string(std::size(texts) + 1) +
                                "行的文字已不是写下的文字（第" + std::to_string(std::size(texts) + 1) + "行的“" + misread +
                                "”原是“确认优化吗”），这些文字没有使用：显示程序内置的文字");
  }
}

TEST(LanguageTable, SizeFromTheHighestIdAndLaterLinesReplace) {
  TLanguageTable t = TableOf({"*3*a*x*y*", "*900*b*p*q*", "*3*c*X*Y*"});
  EXPECT_EQ(t.Count(), 901);
  EXPECT_EQ(t.Lookup(0, 3), "X");
  EXPECT_EQ(t.Lookup(0, 500), "");
  EXPECT_EQ(t.LanguageLines[500].Id, 0);
  EXPECT_EQ(t.Lookup(0, 901), "");
  EXPECT_EQ(t.Lookup(0, -1), "");
}

TEST(LanguageTable, GbkFileAndMissingFileReportedOncePerAttempt) {
  test::TempFolder tmp;
  FakeServices services;
  TLanguageTable t;
  t.SetSource(tmp / "language.ini", &services);
  EXPECT_EQ(t.LanguageText(0, 560), "");
  EXPECT_EQ(t.LanguageText(0, 561), "");
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, "导入语言文件");
  EXPECT_EQ(services.Messages()[0].text, "语言文件不存在！");

  ASSERT_TRUE(WriteTextLines(tmp / "language.ini", {"*560*Caption*优化确认*優化確認*Confirm*"}));
  t.Reset();  // a new attempt, as the language switch makes
  EXPECT_EQ(t.LanguageText(1, 560), "優化確認");
  EXPECT_EQ(t.LanguageText(2, 560), "Confirm");
  EXPECT_EQ(services.Messages().size(), 1u);

  // A line added from a UTF-8 editor is read as written, beside the GB18030 ones.
  std::string bytes = *ReadFileBytes(tmp / "language.ini") + "*561*Caption*开始优化*開始優化*Start*\n";
  ASSERT_TRUE(WriteFileAtomic(tmp / "language.ini", bytes));
  t.Reset();
  EXPECT_EQ(t.LanguageText(0, 560), "优化确认");
  EXPECT_EQ(t.LanguageText(1, 561), "開始優化");
}

TEST(LanguageTable, SystemLanguageColumn) {
  EXPECT_EQ(SystemLanguageIndex(2052), 0);
  EXPECT_EQ(SystemLanguageIndex(1028), 1);
  EXPECT_EQ(SystemLanguageIndex(1033), 2);
}

TEST(LanguageTable, ShippedFileHasTheStartDialogTexts) {
  TLanguageTable t;
  FakeServices services;
  ASSERT_TRUE(t.LoadLanguageFile(std::filesystem::path(VETRIX_DEFAULT_DATA_DIR) / "language.ini",
                                 &services));
  EXPECT_EQ(t.Lookup(0, 560), "优化确认");
  EXPECT_EQ(t.Lookup(0, 561), "开    始");
}

// The shipped file is GB18030. Some of its texts are well-formed UTF-8 as well
// (片 is "Ƭ", B位: is "Bλ:"); each must read as the GB18030 text it is, and a
// copy saved by a UTF-8 editor (with or without a byte-order mark) the same.
TEST(LanguageTable, EveryLineOfTheShippedFileReadsAsItsGb18030Text) {
  const auto file = std::filesystem::path(VETRIX_DEFAULT_DATA_DIR) / "language.ini";
  const std::string bytes = *ReadFileBytes(file);
  const std::vector<std::string> raw = SplitLines(bytes);
  std::vector<std::string> gbLines;
  size_t textBothWays = 0;
  for (const std::string& line : raw) {
    gbLines.push_back(Gb18030ToUtf8(line));
    if (IsValidUtf8(line) && gbLines.back() != line) ++textBothWays;
  }
  EXPECT_GE(textBothWays, 3u);  // the lines this test is about
  const TLanguageTable expected = TableOf(gbLines);
  ASSERT_GT(expected.Count(), 900);
  const std::string utf8 = JoinLinesCrlf(gbLines);
  const std::pair<const char*, std::string> copies[] = {
      {"GB18030", bytes}, {"UTF-8", utf8}, {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8}};
  for (const auto& [name, copy] : copies) {
    SCOPED_TRACE(name);
    test::TempFolder tmp;
    ASSERT_TRUE(WriteFileAtomic(tmp / "language.ini", copy));
    TLanguageTable t;
    FakeServices services;
    ASSERT_TRUE(t.LoadLanguageFile(tmp / "language.ini", &services));
    ASSERT_EQ(t.Count(), expected.Count());
    int differ = 0;
    for (int id = 0; id < expected.Count(); ++id)
      for (int column = 0; column < 3; ++column)
        if (t.Lookup(column, id) != expected.Lookup(column, id) && ++differ <= 5)
          ADD_FAILURE() << "id " << id << " column " << column << ": " << t.Lookup(column, id) << " instead of "
                        << expected.Lookup(column, id);
    EXPECT_EQ(differ, 0);
    for (int column : {0, 1}) {
      EXPECT_EQ(t.Lookup(column, 672), "片");
      EXPECT_EQ(t.Lookup(column, 728), "B位:");
      EXPECT_EQ(t.Lookup(column, 731), "(片)");
    }
  }
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// A text whose reading may not be its writer's is not used but named: the
// replacement characters an editor saved (one line of the file for all of
// them), bytes of another code page read as a hanzi between Latin letters.
TEST(LanguageTable, TextsThatMayNotReadAsWrittenAreNamedAndNotUsed) {
  TLanguageTable table;
  table.LoadLines({"*1*A*玻璃*玻璃*Glass*", "*2*B*\xEF\xBF\xBD\xEF\xBF\xBD*\xEF\xBF\xBD*Cut*",
                   "*3*C*温度*溫度*temp閞ature*", "*4*D*\xEF\xBF\xBD*x*Edge*", "*5*E*M黮ler*Müller*Müller*"});
  struct Case {
    int column, id;
    const char* text;  // nullptr: none, the built-in text stands
  } cases[] = {{0, 1, "玻璃"}, {2, 1, "Glass"}, {0, 2, nullptr}, {1, 2, nullptr}, {2, 2, "Cut"},
               {0, 3, "温度"}, {2, 3, nullptr},  {0, 4, nullptr}, {1, 4, "x"},     {0, 5, nullptr},
               {1, 5, "Müller"}};
  for (const Case& c : cases) {
    const std::string* text = table.Find(c.column, c.id);
    EXPECT_EQ(text ? *text : "(none)", c.text ? c.text : "(none)") << c.id << "/" << c.column;
  }
  EXPECT_EQ(table.Notes(),
            (std::vector<std::string>{
                "language.ini 被一个按 UTF-8 打开的编辑器保存过：第2、4行的文字已变成“\xEF\xBF\xBD”，这些文字没有使用：显示程序内置的文字",
                "language.ini 第3行的文字“temp閞ature”读不准（字节可能是另一种编码的），没有使用：显示程序内置的文字",
                "language.ini 第5行的文字“M黮ler”读不准（字节可能是另一种编码的），没有使用：显示程序内置的文字"}));
}


// Lines a spreadsheet saved after splitting them at "*" (cells ended by tabs
// or commas, with or without the empty first cell, a cell with a comma
// quoted) are not read and named; sound lines beside them, even with a tab
// or comma in a text, are read. A file of which no line reads is named too.
TEST(LanguageTable, LinesASpreadsheetSavedAndAFileWithNoLineReadAreNamed) {
  const std::string spreadsheet = "language.ini 像是被电子表格程序按“*”分列后保存的：第";
  const std::string unread = "，这些行没有读，它们的文字没有使用：显示程序内置的文字";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> notes;
    std::vector<std::pair<int, const char*>> english;  // id: text in force ("" none)
  };
  const Case cases[] = {
      {"tabs", {"\t1\tLabel1\t工作单\t工作單\tOrder", "\t2\tLabel2\t注释\t註釋\tNote\t"},
       {spreadsheet + "1–2行的“*”已变成制表符" + unread}, {{1, ""}, {2, ""}}},
      {"tabs, consecutive delimiters as one", {"1\tLabel1\t工作单\t工作單\tOrder"},
       {spreadsheet + "1行的“*”已变成制表符" + unread}, {{1, ""}}},
      {"CSV", {",1,Label1,工作单,工作單,Order", ",3,Label3,长,長,\"Length, mm\""},
       {spreadsheet + "1–2行的“*”已变成逗号" + unread}, {{1, ""}, {3, ""}}},
      {"one pasted line among sound ones",
       {"*1*A*玻璃*玻璃*Glass*", "\t2\tB\t切\t切\tCut", "*3*C*长*長*Length, mm\tnet*"},
       {spreadsheet + "2行的“*”已变成制表符" + unread}, {{1, "Glass"}, {2, ""}, {3, "Length, mm\tnet"}}},
      {"no line of the form", {"[language]", "1=工作单", ""},
       {"language.ini 中没有一行是“*编号*名称*简体*繁体*English*”的形式，一行也没有读：显示程序内置的文字"}, {}},
      {"blank lines only", {"", "  "}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLanguageTable table = TableOf(c.lines);
    EXPECT_EQ(table.Notes(), c.notes);
    for (const auto& [id, text] : c.english) EXPECT_EQ(table.Lookup(2, id), text) << id;
  }
}
}  // namespace
}  // namespace vetrix
