#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "platform/IniFile.h"
#include "platform/SaveMemo.h"
#include "platform/Sink.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

TEST(TextCodec, GbkRoundTripOfChineseText) {
  const std::string utf8 = "岚晶玻璃 客户A 钢化 5mm";
  std::string gbk = Utf8ToGbk(utf8);
  EXPECT_NE(gbk, utf8);
  EXPECT_FALSE(IsValidUtf8(gbk));
  // 岚 in GBK is E1 B0.
  EXPECT_EQ(static_cast<unsigned char>(gbk[0]), 0xE1);
  EXPECT_EQ(static_cast<unsigned char>(gbk[1]), 0xB0);
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  EXPECT_EQ(DecodeFileText(gbk), utf8);
  EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF" + utf8), utf8);
  EXPECT_EQ(DecodeFileText(utf8), utf8);
}

TEST(TextFile, LineBreaksOfEveryKind) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(SaveMemo, GbkCrlfOnDiskAndEmptyLinePastTheEnd) {
  test::TempFolder tmp;
  TSaveMemo memo;
  memo.Add("工作单");
  memo.Add("");
  memo.Add("客户*3660*2440");
  ASSERT_TRUE(memo.SaveToFile(tmp / "a.wst"));
  auto bytes = ReadFileBytes(tmp / "a.wst");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, Utf8ToGbk("工作单\r\n\r\n客户*3660*2440\r\n"));

  TSaveMemo back;
  ASSERT_TRUE(back.LoadFromFile(tmp / "a.wst"));
  EXPECT_EQ(back.Lines(), memo.Lines());
  EXPECT_EQ(back.Get(3), "");
  EXPECT_EQ(back.Get(-1), "");
  EXPECT_EQ(back.Get(1000), "");
  EXPECT_FALSE(back.LoadFromFile(tmp / "missing.wst"));
}

TEST(FileSink, WritesWholeOrNothing) {
  test::TempFolder tmp;
  auto target = tmp / "out.txt";
  {
    FileSink sink(target);
    sink.line("第一行");
    sink.write("second");
    ASSERT_TRUE(sink.commit());
  }
  EXPECT_EQ(*ReadFileBytes(target), Utf8ToGbk("第一行\r\nsecond"));
  // A write into a folder that does not exist fails and reports it.
  FileSink bad(tmp / "no-such-folder" / "x.txt");
  bad.line("x");
  std::string error;
  EXPECT_FALSE(bad.commit(&error));
  EXPECT_FALSE(error.empty());
  // Only the target remains; no temporary files are left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(tmp.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(IniFile, RoundTripKeepsUnknownKeysAndOrder) {
  test::TempFolder tmp;
  auto path = tmp / "Vetrix.ini";
  ASSERT_TRUE(WriteTextLinesGbk(path, {"[程序参数]", "未知键=保留我", "时间限制=5", "切割机器=3",
                                       "[其他]", "x=1"}));
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("程序参数", "时间限制", 0), 5);
  EXPECT_EQ(ini.ReadInteger("程序参数", "没有", 42), 42);
  EXPECT_EQ(ini.ReadString("程序参数", "未知键", ""), "保留我");
  EXPECT_EQ(ini.ReadFloat("程序参数", "未知键", 1.5), 1.5);  // unreadable: the default
  ini.WriteInteger("程序参数", "时间限制", 7);
  ini.WriteBool("程序参数", "新键", true);
  ini.WriteFloat("程序参数", "比例", 0.5);
  ASSERT_TRUE(ini.Save());

  TIniFile back(path);
  EXPECT_EQ(back.ReadString("程序参数", "未知键", ""), "保留我");
  EXPECT_EQ(back.ReadInteger("程序参数", "时间限制", 0), 7);
  EXPECT_TRUE(back.ReadBool("程序参数", "新键", false));
  EXPECT_EQ(back.ReadFloat("程序参数", "比例", 0), 0.5);
  EXPECT_EQ(back.ReadInteger("其他", "x", 0), 1);
  EXPECT_EQ(*ReadFileBytes(path),
            Utf8ToGbk("[程序参数]\r\n未知键=保留我\r\n时间限制=7\r\n切割机器=3\r\n新键=1\r\n"
                      "比例=0.5\r\n[其他]\r\nx=1\r\n"));
}

TEST(IniFile, MissingFileGivesDefaultsAndNewSection) {
  test::TempFolder tmp;
  TIniFile ini(tmp / "Machine.ini");
  EXPECT_FALSE(ini.ReadBool("程序参数", "a", false));
  ini.WriteString("程序参数", "a", "x\ny");  // a value never breaks its line
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(*ReadFileBytes(tmp / "Machine.ini"), Utf8ToGbk("[程序参数]\r\na=x y\r\n"));
}

}  // namespace
}  // namespace vetrix
