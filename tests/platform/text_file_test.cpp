#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/TempFolder.h"
#include "platform/IniFile.h"
#include "platform/SaveMemo.h"
#include "platform/SettingsText.h"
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
  EXPECT_EQ(Utf8ToGb18030(utf8), gbk);  // GBK text keeps its bytes in GB18030
}

// Short GBK texts are often valid UTF-8 as well; the program's own files are
// read as GB18030 all the same, only a byte-order mark makes them UTF-8.
TEST(TextCodec, OwnFilesAreGb18030UnlessTheyStartWithABom) {
  for (const char* name : {"叶石", "谢", "台郑", "姚卢陆", "毛钱莫", "A1 客户", "plain"}) {
    const std::string bytes = Utf8ToGb18030(name);
    EXPECT_EQ(DecodeFileText(bytes), name) << name;
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF" + std::string(name)), name) << name;
  }
  EXPECT_TRUE(IsValidUtf8(Utf8ToGbk("叶石")));  // why guessing cannot work
}

// Characters outside GBK survive a GB18030 file; plain GBK replaces them and says so.
TEST(TextCodec, Gb18030KeepsWhatGbkCannotHold) {
  for (const char* text : {"订单😀€한", "™ ½ é ñ", "/home/작업/주문.wst", "岚晶"}) {
    const std::string bytes = Utf8ToGb18030(text);
    EXPECT_EQ(bytes.find('?'), std::string::npos) << text;
    EXPECT_EQ(Gb18030ToUtf8(bytes), text) << text;
  }
  bool replaced = false;
  EXPECT_EQ(Utf8ToGbk("订单😀", &replaced), Utf8ToGbk("订单") + "?");
  EXPECT_TRUE(replaced);
  Utf8ToGbk("订单", &replaced);
  EXPECT_FALSE(replaced);
}

// A byte sequence that is not UTF-8 is replaced and the text goes on after
// it: the bytes that follow, a line end above all, are never swallowed.
TEST(TextCodec, ABadSequenceIsReplacedAndNothingAfterItIsLost) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\xff\r\nb", "a?\r\nb"},
      {"\xfe\xff\t1", "??\t1"},
      {"x\xe5\xae\r\n", "x?\r\n"},            // a character cut short
      {"\xf0\x9f\x98\n5", "?\n5"},
      {"\xc3", "?"},
      {"\x80\xbf客", "??" + Utf8ToGb18030("客")},  // continuation bytes alone
      {"\xed\xa0\x80z", "?z"},                   // a surrogate
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(Utf8ToGb18030(in), out) << in;
    EXPECT_EQ(Utf8ToGbk(in), out) << in;
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(in))) << in;
  }
  EXPECT_EQ(ValidUtf8("a\xff\r\n客"), "a\xEF\xBF\xBD\r\n客");
  EXPECT_EQ(ValidUtf8("客😀"), "客😀");
}

// Every maximal part of a broken sequence becomes one U+FFFD, as Unicode
// recommends; the expected texts are those of Python's bytes.decode("utf-8",
// "replace"). The old five- and six-byte forms (F8 to FD) are no UTF-8 either:
// a customer pasted with one was written into a workbook the program's own
// reader then refused.
TEST(TextCodec, ValidUtf8ReplacesEveryBrokenPartAsUnicodeRecommends) {
  const std::string R = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"a\xff\r\nb", "a" + R + "\r\nb"},
      {"\xe5\x8d\x8e\xe4\xf8\x9c\x97\x97\xa8\xe7\xaa\x97", "华" + R + R + R + R + R + R + "窗"},
      {"\xfc\x84\x80\x80\x80\x80z", R + R + R + R + R + R + "z"},
      {"\xc0\xaf/", R + R + "/"},                 // an overlong '/'
      {"\xe0\x80\xafx", R + R + R + "x"},
      {"\xed\xa0\x80z", R + R + R + "z"},         // a surrogate
      {"\xf4\x90\x80\x80!", R + R + R + R + "!"},  // past U+10FFFF
      {"\xf0\x9f\x98\n5", R + "\n5"},           // a character cut short
      {"x\xe5\xae\r\n", "x" + R + "\r\n"},
      {"\x80\xbf客", R + R + "客"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(ValidUtf8(in), out) << in;
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(in))) << in;
  }
}

// The one UTF-8 encoder writes every character as iconv does (an outside
// judge: UTF-32 to UTF-8), and a value that is no character as U+FFFD.
TEST(TextCodec, AppendUtf8EncodesEveryCharacterAsIconvDoes) {
  std::string utf32, ours;
  for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    for (int shift = 0; shift < 32; shift += 8) utf32 += static_cast<char>((cp >> shift) & 0xFF);
    AppendUtf8(ours, cp);
  }
  std::string iconv;
  ASSERT_TRUE(CharsetToUtf8(utf32, "UTF-32LE", iconv));
  EXPECT_TRUE(ours == iconv);  // 4.3 MB each: not printed
  EXPECT_TRUE(IsValidUtf8(ours));
  for (const char32_t bad : {char32_t{0xD800}, char32_t{0xDBFF}, char32_t{0xDC00}, char32_t{0xDFFF},
                             char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string s = "a";
    AppendUtf8(s, bad);
    EXPECT_EQ(s, "a\xEF\xBF\xBD") << static_cast<unsigned long>(bad);
  }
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
  {
    FileSink gbk(target, FileSink::Encoding::Gbk);
    gbk.write("程序😀");
    ASSERT_TRUE(gbk.commit());
    EXPECT_TRUE(gbk.replaced());
    EXPECT_EQ(*ReadFileBytes(target), Utf8ToGbk("程序") + "?");
  }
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

// What a save does to the file system around the target.
TEST(TextFile, SaveThroughLinksKeepingRightsAndRefusingReadOnly) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  fs::create_directories(tmp / "real");
  const auto real = tmp / "real" / "a.wst";
  ASSERT_TRUE(WriteFileAtomic(real, "old"));

  // A symbolic link (relative, as users make them) stays a link; its file changes.
  const auto link = tmp / "link.wst";
  fs::create_symlink(fs::path("real") / "a.wst", link);
  ASSERT_TRUE(WriteFileAtomic(link, "via link"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(*ReadFileBytes(real), "via link");

  // A hard link keeps seeing the same file.
  const auto hard = tmp / "hard.wst";
  fs::create_hard_link(real, hard);
  ASSERT_TRUE(WriteFileAtomic(real, "both names"));
  EXPECT_EQ(*ReadFileBytes(hard), "both names");
  EXPECT_EQ(fs::hard_link_count(real), 2u);
  ASSERT_TRUE(WriteFileAtomic(hard, "short"));
  EXPECT_EQ(*ReadFileBytes(real), "short");

  // Access rights stay as they were.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomic(real, "private"));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A read-only file is refused with a message and left as it is.
  const auto locked = tmp / "locked.wst";
  ASSERT_TRUE(WriteFileAtomic(locked, "keep me"));
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(locked, "lost", &error));
  EXPECT_EQ(error, "文件没有保存，原有的文件保留不变：" + locked.string() + "\n文件是只读的，不能覆盖");
  EXPECT_EQ(*ReadFileBytes(locked), "keep me");
}

TEST(TextFile, AFolderIsNoFileToRead) {
  test::TempFolder tmp;
  EXPECT_FALSE(ReadFileBytes(tmp.path()));
  EXPECT_FALSE(ReadTextLines(tmp.path()));
}

TEST(TextFile, ASaveRemovesTemporaryFilesThatKilledSavesLeft) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  const auto target = tmp / "a.wst";
  // A save killed earlier (its process is gone) and one of another file.
  const auto stale = tmp / ".a.wst.tmp999999999";
  const auto other = tmp / ".b.wst.tmp999999999";
  // A save of the same file under way in a live process.
  const auto live = tmp / (".a.wst.tmp" + std::to_string(::getppid()));
  for (const auto& p : {stale, other, live}) ASSERT_TRUE(WriteFileAtomic(p, "half"));
  ASSERT_TRUE(WriteFileAtomic(target, "whole"));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_EQ(*ReadFileBytes(target), "whole");
}

// A disk that fills while a file is written: the write takes a few bytes, then
// fails with the error a test sets.
size_t bytesLeft = 0;
int failure = 0;
ssize_t FillingDiskWrite(int fd, const void* data, size_t size) {
  if (bytesLeft == 0) {
    errno = failure;
    return -1;
  }
  const size_t n = std::min(size, bytesLeft);
  bytesLeft -= n;
  return ::write(fd, data, n);
}

// A save that fails says that nothing was saved, whether the earlier file is
// kept, and why, in the operator's words; nothing of it is left on the disk.
TEST(TextFile, ASaveThatFailsSaysSoAndKeepsTheEarlierFile) {
  namespace fs = std::filesystem;
  test::TempFolder tmp;
  const auto earlier = tmp / "a.wst";
  ASSERT_TRUE(WriteFileAtomic(earlier, "the earlier text"));
  struct Case {
    const char* what;
    int error;
    bool existing;
    const char* reason;
  };
  const Case cases[] = {
      {"a full disk under an earlier file", ENOSPC, true, "磁盘已满"},
      {"a full disk, a new file", ENOSPC, false, "磁盘已满"},
      {"no quota left", EDQUOT, true, "磁盘配额已用完"},
      {"a failing disk", EIO, true, "磁盘读写出错"},
  };
  auto names = [&] {
    std::vector<std::string> list;
    for (const auto& e : fs::directory_iterator(tmp.path())) list.push_back(e.path().filename().string());
    return list;
  };
  for (const auto& c : cases) {
    const auto target = c.existing ? earlier : tmp / "new.wst";
    bytesLeft = 5;
    failure = c.error;
    SetFileWriteCall(&FillingDiskWrite);
    std::string error;
    const bool saved = WriteFileAtomic(target, std::string(100, 'x'), &error);
    SetFileWriteCall(nullptr);
    EXPECT_FALSE(saved) << c.what;
    EXPECT_EQ(error, std::string(c.existing ? "文件没有保存，原有的文件保留不变：" : "文件没有保存：") +
                         target.string() + "\n" + c.reason)
        << c.what;
    EXPECT_EQ(*ReadFileBytes(earlier), "the earlier text") << c.what;
    EXPECT_EQ(names(), std::vector<std::string>{"a.wst"}) << c.what;
  }
  // A folder that is not there is named as the cause.
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(tmp / "gone" / "b.wst", "x", &error));
  EXPECT_EQ(error, "文件没有保存：" + (tmp / "gone" / "b.wst").string() + "\n文件夹不存在");
  // With room again the save goes through.
  ASSERT_TRUE(WriteFileAtomic(earlier, "the new text"));
  EXPECT_EQ(*ReadFileBytes(earlier), "the new text");
}

TEST(IniFile, RoundTripKeepsUnknownKeysAndOrder) {
  test::TempFolder tmp;
  auto path = tmp / "Vetrix.ini";
  ASSERT_TRUE(WriteTextLines(path, {"[程序参数]", "未知键=保留我", "时间限制=5", "切割机器=3",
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

TEST(IniFile, KeepsTextOutsideGbk) {
  test::TempFolder tmp;
  auto path = tmp / "Vetrix.ini";
  const std::string last = (tmp / "작업" / "订单😀.wst").string();
  {
    TIniFile ini(path);
    ini.WriteString("程序参数", "上次工作单", last);
    ASSERT_TRUE(ini.Save());
  }
  TIniFile back(path);
  EXPECT_EQ(back.ReadString("程序参数", "上次工作单", ""), last);
}

// A settings file edited by hand holds its lines in whichever encoding the
// editor or terminal used; each is read as written, and the rewrite keeps every
// key and value in the file's encoding (CR LF): the program's keys in it, the
// lines it does not own with the bytes they had.
TEST(IniFile, EveryLineIsReadInItsOwnEncodingAndRewrittenInTheFilesEncoding) {
  const std::string gb = Utf8ToGb18030("[程序参数]\r\n直线切割速度=100000\r\n机器码目录=D:\\机器\r\n");
  const std::string utf8 = "[程序参数]\r\n直线切割速度=100000\r\n机器码目录=D:\\机器\r\n";
  const std::string appended = "直线切割速度=12000\n旧的键=新值\n";  // from a UTF-8 terminal
  struct Case {
    const char* name;
    std::string bytes;
    const char* speed;
    const char* tail;  // the lines after 机器码目录 in the rewritten file
    std::string (*encode)(std::string_view);
  };
  auto gbOf = [](std::string_view t) { return Utf8ToGb18030(t); };
  auto utf8Of = [](std::string_view t) { return std::string(t); };
  auto bomOf = [](std::string_view t) { return "\xEF\xBB\xBF" + std::string(t); };
  const Case cases[] = {
      {"GB18030", gb, "100000", "", gbOf},
      {"UTF-8", utf8, "100000", "", utf8Of},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, "100000", "", bomOf},
      {"GB18030 with UTF-8 lines appended", gb + appended, "12000", "直线切割速度=12000\r\n旧的键=新值\r\n", gbOf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder tmp;
    const auto path = tmp / "Machine.ini";
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
    TIniFile ini(path, {"直线切割速度", "机器码目录"});
    // A key given twice is read from its last line, and written there.
    EXPECT_EQ(ini.ReadString("程序参数", "直线切割速度", ""), c.speed);
    EXPECT_EQ(ini.ReadString("程序参数", "机器码目录", ""), "D:\\机器");
    ini.WriteString("程序参数", "直线切割速度", "20000");
    ASSERT_TRUE(ini.Save());
    // The line given again is the one kept.
    const std::string first = *c.tail ? "" : "直线切割速度=20000\r\n";
    EXPECT_EQ(*ReadFileBytes(path),
              c.encode("[程序参数]\r\n" + first + "机器码目录=D:\\机器\r\n" + (*c.tail ? "直线切割速度=20000\r\n" : "")) +
                  (*c.tail ? "旧的键=新值\r\n" : ""));
    EXPECT_EQ(TIniFile(path).ReadString("程序参数", "直线切割速度", ""), "20000");
  }
}

// UTF-16 code units of UTF-8 text, with their byte-order mark.
std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Encoded by hand: the text's code points, surrogate pairs above U+FFFF.
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    auto put = [&](char32_t u) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// The encoding of a settings file is decided for the whole file. GB18030 text
// can be well-formed UTF-8 too (叶石 reads "Ҷʯ", 片 "Ƭ"): such a line is read
// in the file's encoding, and only a line that one encoding alone can read
// (a line appended by another editor or terminal) in that one.
TEST(IniFile, TheEncodingIsDecidedForTheWholeFile) {
  const std::string gbBoth = Utf8ToGb18030("; 叶石 片");
  ASSERT_TRUE(IsValidUtf8(gbBoth));
  const std::string gbKey = Utf8ToGb18030("叶石=片");
  ASSERT_TRUE(IsValidUtf8(gbKey));
  const std::string utf8Both = "直线切割速度=12000";  // its UTF-8 bytes are GB18030 text too
  ASSERT_TRUE(IsValidGb18030(utf8Both));
  const std::string gbFile = Utf8ToGb18030("[程序参数]\r\n直线切割速度=100000\r\n");
  ASSERT_FALSE(IsValidUtf8(gbFile));
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> known;
    TSettingsEncoding encoding;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> keys = {"直线切割速度", "叶石"};
  const Case cases[] = {
      {"GB18030 with a comment that is UTF-8 too", gbFile + gbBoth + "\r\n", keys, TSettingsEncoding::Gb18030,
       {"[程序参数]", "直线切割速度=100000", "; 叶石 片"}},
      {"GB18030 that is UTF-8 throughout: its keys decide", gbKey + "\r\n" + gbBoth, keys,
       TSettingsEncoding::Gb18030, {"叶石=片", "; 叶石 片"}},
      {"the same without known keys: its text decides", gbKey + "\r\n" + gbBoth, {}, TSettingsEncoding::Gb18030,
       {"叶石=片", "; 叶石 片"}},
      {"UTF-8 of lines both encodings read, a GB18030 line appended",
       "[程序参数]\r\n; 叶石\r\n" + utf8Both + "\r\n" + Utf8ToGb18030("; 标签 尺寸\r\n"), keys,
       TSettingsEncoding::Utf8, {"[程序参数]", "; 叶石", "直线切割速度=12000", "; 标签 尺寸"}},
      {"UTF-8 of lines both encodings read, its last character cut off",
       "[程序参数]\r\n; 叶石\r\n" + utf8Both + "\r\n; 叶" + std::string("\xE7"), keys, TSettingsEncoding::Utf8,
       {"[程序参数]", "; 叶石", "直线切割速度=12000", "; 叶\xEF\xBF\xBD"}},
      {"GB18030 with a UTF-8 comment echoed onto it", gbFile + gbBoth + "\r\n; 标签 尺寸\n", keys,
       TSettingsEncoding::Gb18030, {"[程序参数]", "直线切割速度=100000", "; 叶石 片", "; 标签 尺寸"}},
      {"UTF-16 LE without a byte-order mark", Utf16("[程序参数]\r\n; 叶石 𠀋\r\n直线切割速度=12000\r\n", false).substr(2),
       keys, TSettingsEncoding::Utf16Le, {"[程序参数]", "; 叶石 𠀋", "直线切割速度=12000"}},
      {"UTF-16 BE without a byte-order mark", Utf16("[程序参数]\n; 叶石\n直线切割速度=12000", true).substr(2), keys,
       TSettingsEncoding::Utf16Be, {"[程序参数]", "; 叶石", "直线切割速度=12000"}},
      {"UTF-8", "[程序参数]\r\n; 注释 叶石\r\n" + utf8Both, keys, TSettingsEncoding::Utf8,
       {"[程序参数]", "; 注释 叶石", "直线切割速度=12000"}},
      {"UTF-8 line appended to GB18030, text both ways", gbFile + gbBoth + "\r\n" + utf8Both + "\n", keys,
       TSettingsEncoding::Gb18030, {"[程序参数]", "直线切割速度=100000", "; 叶石 片", "直线切割速度=12000"}},
      {"GB18030 line appended to UTF-8", "[程序参数]\n; 注释 叶石\n旧键=新值\n" + Utf8ToGb18030("直线切割速度=9000\n"),
       keys, TSettingsEncoding::Utf8, {"[程序参数]", "; 注释 叶石", "旧键=新值", "直线切割速度=9000"}},
      {"GB18030 line appended after a UTF-8 BOM",
       "\xEF\xBB\xBF[程序参数]\r\n" + utf8Both + "\r\n" + gbBoth + Utf8ToGb18030("注释\r\n"), keys,
       TSettingsEncoding::Utf8Bom, {"[程序参数]", "直线切割速度=12000", "; 叶石 片注释"}},
      {"UTF-16 LE", Utf16("[程序参数]\r\n; 叶石 𠀋\r\n直线切割速度=12000\r\n", false), keys,
       TSettingsEncoding::Utf16Le, {"[程序参数]", "; 叶石 𠀋", "直线切割速度=12000"}},
      {"a NUL inside a line of 8-bit text, which no UTF-16 reading carries to a line end",
       gbFile + "直线切割速度=12" + std::string(1, '\0') + "000\r\n" + Utf8ToGb18030("; 叶石\r\n"), keys,
       TSettingsEncoding::Gb18030,
       {"[程序参数]", "直线切割速度=100000", "直线切割速度=12" + std::string(1, '\0') + "000", "; 叶石"}},
      {"UTF-16 BE", Utf16("[程序参数]\n; 叶石\n直线切割速度=12000", true), keys, TSettingsEncoding::Utf16Be,
       {"[程序参数]", "; 叶石", "直线切割速度=12000"}},
      // 一 is "\0N" in little-endian: the line begins with its zero byte.
      {"a Windows PowerShell 5.1 line beginning with 一 appended to a UTF-8 file",
       "[程序参数]\r\n" + utf8Both + "\r\n" + Utf16("一号机 最大拐角=180\r\n", false).substr(2) + "; 注释\r\n", keys,
       TSettingsEncoding::Utf8, {"[程序参数]", "直线切割速度=12000", "一号机 最大拐角=180", "; 注释"}},
      {"UTF-16 BE holding pinyin with a caron", Utf16("[程序参数]\r\n; 绿玻 lǜ bō\r\n直线切割速度=91102", true), keys,
       TSettingsEncoding::Utf16Be, {"[程序参数]", "; 绿玻 lǜ bō", "直线切割速度=91102"}},
      {"UTF-16 LE holding pinyin with a caron", Utf16("[程序参数]\r\n; 绿玻 lǜ bō\r\n直线切割速度=91102\r\n", false),
       keys, TSettingsEncoding::Utf16Le, {"[程序参数]", "; 绿玻 lǜ bō", "直线切割速度=91102"}},
      // 后 is "\x0E" "T" in big-endian: no text of the UTF-8 line.
      {"UTF-16 BE without its last line end, a UTF-8 comment put after a comment whose hanzi read as control bytes",
       Utf16("[程序参数]\r\n; Lü改后夹层", true) + "; Größe prüfen", keys, TSettingsEncoding::Utf16Be,
       {"[程序参数]", "; Lü改后夹层", "; Größe prüfen"}},
      // Łódź in UTF-8 reads 艁贸d藕 in GB18030.
      {"GB18030 with a UTF-8 comment of a word beginning in two accented letters", gbFile + "; Łódź\n", keys,
       TSettingsEncoding::Gb18030, {"[程序参数]", "直线切割速度=100000", "; Łódź"}},
      // 却 is "St" in big-endian.
      {"UTF-16 BE without its last line end, a UTF-8 line put after a comment, both ending and beginning alike",
       Utf16("[程序参数]\r\n; Température 25°", true) + "Stärke=8 mm", keys, TSettingsEncoding::Utf16Be,
       {"[程序参数]", "; Température 25°", "Stärke=8 mm"}},
      // 恔 and 嬹 are "`T[9" in big-endian: the key echoed on is the UTF-8
      // text, the comment keeps them.
      {"UTF-16 BE without its last line end, a UTF-8 key echoed onto a comment ending in hanzi read as ASCII",
       Utf16("[程序参数]\r\n; 志銉擴蔊恔嬹", true) + "优化时间限制=33\n", {"直线切割速度", "优化时间限制"},
       TSettingsEncoding::Utf16Be, {"[程序参数]", "; 志銉擴蔊恔嬹", "优化时间限制=33"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TSettingsText text = DecodeSettingsFile(c.bytes, [&](std::string_view line) {
      return line == "[程序参数]" || std::any_of(c.known.begin(), c.known.end(), [&](const std::string& k) {
               return line.substr(0, k.size()) == k && line.substr(k.size(), 1) == "=";
             });
    });
    EXPECT_EQ(text.encoding, c.encoding);
    EXPECT_EQ(text.lines, c.lines);
    // TIniFile reads the same, and writes every line back in GB18030 with its
    // meaning (but a key's lines that a later one of it replaces).
    TIniFile ini({}, c.known);
    ini.LoadFromBytes(c.bytes);
    std::vector<std::string> kept;
    for (size_t i = 0; i < c.lines.size(); ++i)
      if (std::none_of(ini.UnreadLines().begin(), ini.UnreadLines().end(), [&](const TIniFile::UnreadLine& u) {
            return u.why == TIniFile::NotRead::GivenAgain && u.number == i + 1;
          }))
        kept.push_back(c.lines[i]);
    // Keys of the program in a file without a header are written under one.
    const bool headed = std::any_of(c.lines.begin(), c.lines.end(), [](const std::string& l) { return l[0] == '['; });
    if (!headed && !c.known.empty()) kept.insert(kept.begin(), "[程序参数]");
    EXPECT_EQ(Gb18030ToUtf8(TextLinesBytes(SplitLines(ini.ToText()))), JoinLinesCrlf(kept));
  }
}

// The file the program writes reads back to the same lines, named alike:
// its GB18030 bytes that happen to be valid UTF-8 are no other writer's.
TEST(IniFile, TheRewrittenFileReadsBackTheSame) {
  const std::vector<std::string> keys = {"优化时间限制", "直线切割速度"};
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"a key echoed onto a UTF-8 comment without its line end",
       Utf8ToGb18030("[程序参数]\r\n优化时间限制=10\r\n") + "; 叶石 片" + "优化时间限制=33\n"},
      {"UTF-16 line ends of both byte orders, whose cut leaves a line end inside a line",
       Utf8ToGb18030("[程序参数]\r\n优化时间限制=10\r\n") + std::string("1\0\r\n\0\n", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIniFile first({}, keys);
    first.LoadFromBytes(c.bytes);
    const std::string written = first.ToText();
    TIniFile again({}, keys);
    again.LoadFromBytes(TextLinesBytes(SplitLines(written)));
    EXPECT_EQ(again.ToText(), written);
    ASSERT_EQ(again.UnreadLines().size(), first.UnreadLines().size());
    for (size_t i = 0; i < first.UnreadLines().size(); ++i) {
      EXPECT_EQ(again.UnreadLines()[i].text, first.UnreadLines()[i].text);
      EXPECT_EQ(again.UnreadLines()[i].why, first.UnreadLines()[i].why);
    }
  }
}

// A NUL byte ending a file or a line (a tool that wrote a C string whole)
// is kept as a line of its own: the exit writes its line end after it, and
// "\0\r\n" read again is still that line, not a big-endian CR of UTF-16 (after
// 8-bit lines or after big-endian ones), so a second exit writes the same bytes.
TEST(IniFile, ALineEndingInANulReadsBackTheSameAfterTheExit) {
  const std::string nul(1, '\0');
  const std::string cases[] = {
      Utf8ToGb18030("[程序参数]\r\n; 叶石\r\n") + nul,
      Utf8ToGb18030("[程序参数]\n; 叶石\n") + nul + "\n",
      Utf16("[程序参数]\r\n", false).substr(2) + "ab\r\n" + nul,
      "[程序参数]\r\na" + nul + "\r\n" + nul,
      // A zero byte left over after big-endian lines ended by LF alone: the
      // exit ends it with CR LF, which must not read as a big-endian CR.
      Utf16("[程序参数]\n; 叶石\n", true) + nul,
      Utf16("[程序参数]\n; 叶石\n", true).substr(2) + nul,
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    TIniFile first({}, {"直线切割速度"});
    first.LoadFromBytes(bytes);
    first.WriteString(TIniFile::kProgramSection, "直线切割速度", "12000");
    const std::string written = first.FileBytes();
    TIniFile again({}, {"直线切割速度"});
    again.LoadFromBytes(written);
    EXPECT_EQ(again.ReadString(TIniFile::kProgramSection, "直线切割速度", ""), "12000");
    again.WriteString(TIniFile::kProgramSection, "直线切割速度", "12000");
    EXPECT_EQ(again.FileBytes(), written);
  }
}

// Windows PowerShell 5.1's line, begun by its mark, glued onto an 8-bit last
// line without its line end, the file cut anywhere in its last units (a
// start during the >>): the key is read whole where its value is, and the
// line named where the cut took a byte of its value; the 8-bit line before
// it stays itself.
TEST(IniFile, AMarkedPowerShellLineGluedOntoEightBitTextAndCutShortIsReadOrNamed) {
  const std::string line = Utf16("标签宽度=25\r\n", false);  // its mark first
  struct Case {
    size_t cut;           // bytes cut off the end
    const char* inForce;  // nullptr: the line named, not read
  } cases[] = {{0, "25"}, {1, "25"}, {2, "25"}, {3, nullptr}, {4, "25"}, {5, nullptr}};
  for (const char* before : {"; 备注 夜班", "标签高度=20"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(before) + " cut " + std::to_string(c.cut));
      TIniFile ini({}, {"标签宽度", "标签高度"});
      ini.LoadFromBytes(Utf8ToGb18030("[程序参数]\r\n标签宽度=40\r\n" + std::string(before)) +
                        line.substr(0, line.size() - c.cut));
      EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "标签宽度", "-"), c.inForce ? c.inForce : "40");
      const auto& unread = ini.UnreadLines();
      const bool named = std::any_of(unread.begin(), unread.end(),
                                     [](const TIniFile::UnreadLine& u) { return u.text.starts_with("标签宽度=2"); });
      EXPECT_EQ(named, c.inForce == nullptr);
      EXPECT_TRUE(ini.SpoiledLines().empty());
      EXPECT_NE(ini.ToText().find(std::string("\r\n") + before + "\r\n"), std::string::npos) << ini.ToText();
    }
}

// The lines the program does not own read at the next start as they read at
// this one, whatever the exit wrote around them: its keys after them in the
// file's encoding, the line end it put after them. So the values written are the values read, and a
// second exit writes the same bytes.
TEST(IniFile, LinesThatAreNoSettingReadAlikeWhateverTheExitWritesAroundThem) {
  const std::string nul(1, '\0');
  // A big-endian file without a mark, a byte put into its last line and cut
  // inside its last line end: that line reads as little-endian at the file's
  // end, and must still when the program's keys follow it.
  std::string shifted = Utf16("[程序参数]\r\n; 叶石\r\n直线切割速度=12000\r\n", true).substr(2);
  shifted.insert(shifted.find("\x7E\xBF"), "~");
  shifted.pop_back();
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> unread;  // the texts of the lines that are no setting, when looked at
  };
  const Case cases[] = {
      {"a big-endian line shifted by a byte, the program's keys written after it", shifted, {}},
      // The exit ends the big-endian line with its line end; the 8-bit text
      // reads as big-endian units up to its zero byte, which with the CR LF
      // after it makes a big-endian CR followed by the byte 0A.
      {"8-bit text ending in a zero byte glued onto a big-endian line, its CR LF after it",
       Utf16("[程序参数]\r\n; 叶石 ô", true).substr(2) + "~\x07RrR\x1F" + nul, {}},
      // 旂 is "\xC2\x65" in little-endian: once the exit has ended the
      // comment, the line alone must not read as the Big5 text 耬p before a
      // big-endian "]" (its "\0" after "\n" then a big-endian ";").
      {"a Windows PowerShell 5.1 line glued onto a GBK comment without its line end, a GBK comment after it",
       Utf8ToGb18030("[程序参数]\r\n; 叶石 ") + Utf16("旂p]\r\n", false).substr(2) + Utf8ToGb18030("; 叶石\r\n"),
       {"旂p]"}},
      // 一 is "\0N" in little-endian: a line that begins with a zero byte is
      // no 8-bit writer's, after a cmd echo as after the program's keys.
      {"a Windows PowerShell 5.1 line beginning with 一 after a GBK comment in a file of UTF-16",
       Utf16("[程序参数]\r\n; 叶石\r\n", false) + Utf8ToGbk("; 注释\r\n") + Utf16("一号 直线切割速度=11999\r\n", false).substr(2),
       {"一号 直线切割速度=11999"}},
      // 怕=30 in Big5 reads as a box-drawing sign in GB18030: a writer of
      // Big5. 褲塘 reads 壳俄 in GB18030 too; the keys the exit writes in
      // GB18030 after them must not make it read so.
      {"Big5 lines, one of them GB18030 text too, the program's keys written after them",
       "\xA9\xC8=30\r\n\xBF\xC7\xB6\xED\r\n"},
      // The exit writes the program's keys of a UTF-16 file as UTF-16: their
      // GB18030 bytes must not decide how the 8-bit lines beside them read
      // (合并 in UTF-8 reads 鍚堝苟 in GB18030, as near to text).
      {"a UTF-16 file holding the program's keys in GB18030 beside UTF-8 lines",
       Utf16("[程序参数]\r\n", false).substr(2) + Utf8ToGb18030("直线切割速度=12000\r\n机器码目录=D:\\机器\r\n") +
           "; 叶石\r\n合并\r\n"},
      // A last line cut inside a character, which the exit ends with its
      // line end and writes the program's keys after: 叶石 片 in GB18030 is
      // UTF-8 too (Ҷʯ Ƭ), cut inside a two-byte character; and cut inside a
      // four-byte one of GB18030 after its digit.
      {"a GB18030 last line whose bytes are UTF-8 too, cut inside a character",
       Utf8ToGb18030("[程序参数]\r\n叶石 片") + "\xCE"},
      {"a GB18030 last line cut inside a four-byte character", Utf8ToGb18030("[程序参数]\r\n叶石") + "\x81\x30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIniFile first({}, {"直线切割速度", "机器码目录"});
    first.LoadFromBytes(c.bytes);
    if (!c.unread.empty()) {
      std::vector<std::string> unread;
      for (const TIniFile::UnreadLine& u : first.UnreadLines()) unread.push_back(u.text);
      EXPECT_EQ(unread, c.unread);
    }
    first.WriteString(TIniFile::kProgramSection, "直线切割速度", "12000");
    first.WriteString(TIniFile::kProgramSection, "机器码目录", "D:\\机器");
    const std::string written = first.FileBytes();
    TIniFile again({}, {"直线切割速度", "机器码目录"});
    again.LoadFromBytes(written);
    EXPECT_EQ(again.ReadString(TIniFile::kProgramSection, "直线切割速度", ""), "12000");
    EXPECT_EQ(again.ReadString(TIniFile::kProgramSection, "机器码目录", ""), "D:\\机器");
    ASSERT_EQ(again.UnreadLines().size(), first.UnreadLines().size());
    for (size_t i = 0; i < first.UnreadLines().size(); ++i) EXPECT_EQ(again.UnreadLines()[i].text, first.UnreadLines()[i].text);
    again.WriteString(TIniFile::kProgramSection, "直线切割速度", "12000");
    again.WriteString(TIniFile::kProgramSection, "机器码目录", "D:\\机器");
    // Every line reads as it read before the exit.
    EXPECT_EQ(again.ToText(), first.ToText());
    EXPECT_EQ(again.FileBytes(), written);
  }
}

// A settings file grown long (a log appended to it by mistake) is read in
// one pass: the start must not wait on it. No clock is asked: a reader that
// goes over the file again for each line does some 10^11 line steps on
// 500,000 lines and runs past the test's time limit of CTest.
TEST(IniFile, AFileOfManyLinesIsReadInOnePass) {
  std::string bytes = Utf8ToGb18030("[程序参数]\r\n直线切割速度=12000\r\n");
  for (int i = 0; i < 500000; ++i) bytes += "; abc\r\n";
  const TSettingsText text = DecodeSettingsFile(bytes);
  EXPECT_EQ(text.lines.size(), 500002u);
}

// Lines typed with a Chinese input method read as their ASCII forms; a key
// inside a value is the value's own text; any other line that is no setting is
// kept and named with its line number.
TEST(IniFile, WideFormsGluedKeysAndLinesThatAreNoSetting) {
  TIniFile ini({}, {"直线切割速度", "参数密码", "圆切割方向", "切割方向"});
  ini.LoadFromBytes(Utf8ToGb18030("　［ 程序参数 ］\r\n"
                                  "直线切割速度　＝　12000\r\n"
                                  "; 直线切割速度=1 (out of use)\r\n"
                                  "参数密码=abc直线切割速度=15000\r\n"
                                  "最大直线切割速度=7\r\n"
                                  "备注=x圆切割方向=1\r\n"
                                  "直线切割速度：9000\r\n"
                                  "# note\r\n"
                                  "\r\n"
                                  "只是文字\r\n"));
  const auto s = TIniFile::kProgramSection;
  EXPECT_EQ(ini.ReadString(s, "直线切割速度", ""), "12000");
  EXPECT_EQ(ini.ReadString(s, "参数密码", ""), "abc直线切割速度=15000");
  EXPECT_EQ(ini.ReadString(s, "最大直线切割速度", ""), "7");
  EXPECT_EQ(ini.ReadString(s, "备注", ""), "x圆切割方向=1");
  EXPECT_FALSE(ini.ValueExists(s, "圆切割方向"));
  ASSERT_EQ(ini.UnreadLines().size(), 2u);
  EXPECT_EQ(SettingsLineNotReadText("Machine.ini", ini.UnreadLines()[0]),
            "Machine.ini 第7行“直线切割速度：9000”不是设置，没有读入");
  EXPECT_EQ(ini.UnreadLines()[1].number, 10u);
  EXPECT_EQ(ini.UnreadLines()[1].text, "只是文字");
  EXPECT_EQ(ini.ToText(),
            "[程序参数]\r\n直线切割速度=12000\r\n; 直线切割速度=1 (out of use)\r\n参数密码=abc直线切割速度=15000\r\n"
            "最大直线切割速度=7\r\n备注=x圆切割方向=1\r\n直线切割速度：9000\r\n"
            "# note\r\n\r\n只是文字\r\n");
}

// Every line holding a key of the program is read whole or named at start:
// a line is split at its first = only, except a key that `echo >>` glued onto
// the file's last line; full-width letters and digits of a key are its ASCII
// ones; a key in Traditional characters is named and kept; a key before the
// first header is the program section's; a key given again is read from its
// last line, the earlier ones named and left out. Saved twice, the same bytes.
TEST(IniFile, AValueIsNeverCutAndEveryKeyOfTheProgramIsReadOrNamed) {
  const std::vector<std::string> keys = {"直线切割速度", "参数密码", "机器码目录", "X向第一刀修正", "1个每页", "标签宽度"};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<const char*, const char*>> values;  // "(none)": not in force
    std::vector<std::string> said;
    std::string written;  // the text saved, in UTF-8
  };
  const Case cases[] = {
      {"a value holding a key and =", Utf8ToGb18030("[程序参数]\r\n机器码目录=/mnt/直线切割速度=快/\r\n直线切割速度=12000\r\n"),
       {{"机器码目录", "/mnt/直线切割速度=快/"}, {"直线切割速度", "12000"}}, {},
       "[程序参数]\r\n机器码目录=/mnt/直线切割速度=快/\r\n直线切割速度=12000\r\n"},
      {"the same on the last line", Utf8ToGb18030("[程序参数]\r\n直线切割速度=12000\r\n机器码目录=/mnt/直线切割速度=快/\r\n"),
       {{"机器码目录", "/mnt/直线切割速度=快/"}, {"直线切割速度", "12000"}}, {},
       "[程序参数]\r\n直线切割速度=12000\r\n机器码目录=/mnt/直线切割速度=快/\r\n"},
      {"echo >> onto a file saved without its last line end", Utf8ToGb18030("[程序参数]\r\n参数密码=abc") + "直线切割速度=9000\n",
       {{"参数密码", "abc"}, {"直线切割速度", "9000"}}, {}, "[程序参数]\r\n参数密码=abc\r\n直线切割速度=9000\r\n"},
      {"echo >> onto a header saved without its line end", Utf8ToGb18030("[程序参数]") + "直线切割速度=9000\n",
       {{"直线切割速度", "9000"}}, {}, "[程序参数]\r\n直线切割速度=9000\r\n"},
      {"full-width letters and digits in keys", Utf8ToGb18030("[程序参数]\r\nＸ向第一刀修正＝2.5\r\n１个每页=1\r\n"),
       {{"X向第一刀修正", "2.5"}, {"1个每页", "1"}}, {}, "[程序参数]\r\nX向第一刀修正=2.5\r\n1个每页=1\r\n"},
      {"a key in Traditional characters", Utf8ToGb18030("[程序参数]\r\n標籤寬度=40\r\n"), {{"标签宽度", "(none)"}},
       {"Lable.ini 第2行“標籤寬度=40”不是设置，没有读入：程序的设置写作“标签宽度”"}, "[程序参数]\r\n標籤寬度=40\r\n"},
      {"the section in Traditional characters", Utf8ToGb18030("[程序參數]\r\n标签宽度=40\r\n"), {{"标签宽度", "(none)"}},
       {"Lable.ini 第1行“[程序參數]”不是设置，没有读入：程序的设置写作“程序参数”"}, "[程序參數]\r\n标签宽度=40\r\n"},
      {"a key before the section header", Utf8ToGb18030("直线切割速度=12000\r\n; 手工\r\n[程序参数]\r\n机器码目录=D\r\n"),
       {{"直线切割速度", "12000"}, {"机器码目录", "D"}}, {},
       "; 手工\r\n[程序参数]\r\n直线切割速度=12000\r\n机器码目录=D\r\n"},
      {"a file of one key (echo > file)", "直线切割速度=12000\n", {{"直线切割速度", "12000"}}, {},
       "[程序参数]\r\n直线切割速度=12000\r\n"},
      {"a key given three times, once in a second section of that name",
       Utf8ToGb18030("[程序参数]\r\n直线切割速度=1\r\n直线切割速度=2\r\n[程序参数]\r\n直线切割速度=3\r\n"),
       {{"直线切割速度", "3"}},
       {"Lable.ini 第2行“直线切割速度=1”没有读入：第5行又给出这个设置，保存时只留第5行",
        "Lable.ini 第3行“直线切割速度=2”没有读入：第5行又给出这个设置，保存时只留第5行"},
       "[程序参数]\r\n[程序参数]\r\n直线切割速度=3\r\n"},
      {"a key given twice, once in full-width letters", Utf8ToGb18030("[程序参数]\r\nＸ向第一刀修正=1\r\nx向第一刀修正=2\r\n"),
       {{"X向第一刀修正", "2"}}, {"Lable.ini 第2行“X向第一刀修正=1”没有读入：第3行又给出这个设置，保存时只留第3行"},
       "[程序参数]\r\nx向第一刀修正=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder tmp;
    const auto path = tmp / "Lable.ini";
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
    TIniFile ini(path, keys);
    for (const auto& [key, value] : c.values)
      EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, key, "(none)"), value) << key;
    std::vector<std::string> said;
    for (const auto& line : ini.UnreadLines()) said.push_back(SettingsLineNotReadText("Lable.ini", line));
    EXPECT_EQ(said, c.said);
    ASSERT_TRUE(ini.Save());
    const std::string first = *ReadFileBytes(path);
    // Written in the file's encoding (the one UTF-8 file here, UTF-8); a file of
    // ASCII only says nothing of its encoding: written in the system's.
    const bool ascii = std::all_of(c.bytes.begin(), c.bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    const TSettingsEncoding encoding = ascii                  ? SystemSettingsEncoding()
                                       : IsValidUtf8(c.bytes) ? TSettingsEncoding::Utf8
                                                              : TSettingsEncoding::Gb18030;
    EXPECT_EQ(first, SettingsFileBytes(SplitLines(c.written), encoding));
    ASSERT_TRUE(TIniFile(path, keys).Save());
    EXPECT_EQ(*ReadFileBytes(path), first);
  }
}

// A character nobody sees, pasted with a line out of a chat or a web page,
// inside a key of the program (a zero-width space in it, a no-break space
// before its =, a byte-order mark at the start of a line in the middle of
// the file) leaves the key the program's: its value in force, the line
// written back in the program's form, the key never written a second time.
TEST(IniFile, AKeyHoldingAnInvisibleCharacterIsTheProgramsKey) {
  const std::vector<std::string> keys = {"直线切割速度", "机器码目录"};
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"a zero-width space inside the key", "直线\u200B切割速度=12000"},
      {"a zero-width joiner at the key's end", "直线切割速度\u200D=12000"},
      {"a no-break space before =", "直线切割速度\u00A0=12000"},
      {"a no-break space and blanks around the key", " \u00A0直线切割速度\u00A0 =12000"},
      {"a byte-order mark at the start of a line in the middle", "\uFEFF直线切割速度=12000"},
      {"a byte-order mark before the section's line", nullptr},
  };
  for (const Case& c : cases) {
    for (const bool gb : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (gb ? " (GB18030)" : " (UTF-8)"));
      const std::string text = c.line ? std::string("[程序参数]\r\n机器码目录=D:\\机器\r\n") + c.line + "\r\n"
                                      : std::string("; 机器\r\n\uFEFF[程序参数]\r\n机器码目录=D:\\机器\r\n直线切割速度=12000\r\n");
      test::TempFolder tmp;
      const auto path = tmp / "Machine.ini";
      ASSERT_TRUE(WriteFileAtomic(path, gb ? Utf8ToGb18030(text) : text));
      TIniFile ini(path, keys);
      EXPECT_EQ(ini.ReadInteger(TIniFile::kProgramSection, "直线切割速度", 100000), 12000);
      EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "机器码目录", ""), "D:\\机器");
      EXPECT_TRUE(ini.UnreadLines().empty());
      EXPECT_TRUE(ini.SpoiledLines().empty());
      ini.WriteInteger(TIniFile::kProgramSection, "直线切割速度", 15000);
      ASSERT_TRUE(ini.Save());
      TIniFile again(path, keys);
      EXPECT_EQ(again.ReadInteger(TIniFile::kProgramSection, "直线切割速度", 100000), 15000);
      const std::string written = again.ToText();
      size_t count = 0;
      for (size_t at = written.find("切割速度"); at != std::string::npos; at = written.find("切割速度", at + 1)) ++count;
      EXPECT_EQ(count, 1u) << written;
    }
  }
}

// A text that is the bytes of hanzi an editor read through a Western,
// Central European, Cyrillic or Turkish page (or Latin-9) and saved so is
// told, with what was written; the texts those pages' people write are not.
TEST(IniFile, TextsMisreadThroughAnotherCodePageAreToldFromTheirOwnText) {
  auto through = [](const std::string& utf8, const char* page) {
    std::string out;
    EXPECT_TRUE(CharsetToUtf8(Utf8ToGb18030(utf8), page, out)) << utf8 << " " << page;
    return out;
  };
  for (const char* page : {"ISO-8859-1", "ISO-8859-15", "CP1250", "CP1251", "CP1254"})
    for (const char* text : {"确认优化吗", "切割機參數", "打开工作单", "标签宽度"}) {
      SCOPED_TRACE(std::string(page) + " " + text);
      const std::string misread = through(text, page);
      const auto meant = SettingsTextMisread(misread);
      ASSERT_TRUE(meant.has_value()) << misread;
      EXPECT_EQ(*meant, text);
    }
  for (const char* text : {"Größe", "Fläche m²", "Température", "Łódź: szkło ±2 mm", "Скорость 25°", "Sıcaklık 25°C",
                           "Müller, Stärke 8 mm", "±0.5 mm", "切割", "標籤寬度", "Jürgen", "é ± ² µ × ß °", "lǜ bō"})
    EXPECT_FALSE(SettingsTextMisread(text).has_value()) << text;
}

TEST(IniFile, MissingFileGivesDefaultsAndNewSection) {
  test::TempFolder tmp;
  TIniFile ini(tmp / "Machine.ini");
  EXPECT_FALSE(ini.ReadBool("程序参数", "a", false));
  ini.WriteString("程序参数", "a", "x\ny");  // a value never breaks its line
  ASSERT_TRUE(ini.Save());
  // A new file, in the system's encoding.
  EXPECT_EQ(*ReadFileBytes(tmp / "Machine.ini"), SettingsFileBytes({"[程序参数]", "a=x y"}, SystemSettingsEncoding()));
}

// The earlier files a set takes the place of go only once every new file is in
// place: a set that fails, or ends without Commit, leaves them, and a marked
// file the set writes itself is the new file.
TEST(TextFile, AFileSetRemovesTheEarlierFilesOnlyWhenItIsInPlace) {
  test::TempFolder tmp;
  auto reset = [&] {
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(WriteFileAtomic(tmp / name, std::string("old ") + name));
  };
  auto contents = [&] {
    std::string s;
    for (const std::string& name : test::FolderNames(tmp.path()))
      s += name + "=" + ReadFileBytes(tmp / name).value_or("?") + ";";
    return s;
  };
  reset();
  {
    TFileSet set;
    ASSERT_TRUE(set.Add(tmp / "a", "new a"));
    set.RemoveOnCommit(tmp / "a");
    set.RemoveOnCommit(tmp / "b");
    ASSERT_TRUE(set.Commit()) << set.Error();
  }
  EXPECT_EQ(contents(), "a=new a;c=old c;");

  reset();
  {
    TFileSet set;
    ASSERT_TRUE(set.Add(tmp / "a", "new a"));
    set.RemoveOnCommit(tmp / "b");
    // A file that cannot be written (a folder of that name) gives the set up.
    std::filesystem::create_directory(tmp / "d");
    EXPECT_FALSE(set.Add(tmp / "d", "x"));
    EXPECT_FALSE(set.Commit());
  }
  {
    TFileSet set;
    ASSERT_TRUE(set.Add(tmp / "a", "new a"));
    set.RemoveOnCommit(tmp / "b");
  }  // ends without Commit
  EXPECT_EQ(contents(), "a=old a;b=old b;c=old c;d=?;");
}

}  // namespace
}  // namespace vetrix

namespace vetrix {
namespace {

// Keys of the program in GB18030 that a Big5 editor read and Notepad then
// saved as Unicode (or UTF-8): each pair Windows' Big5 lacks (the
// user-defined area, which iconv gives as private use) shows as "?", each
// other as its Big5 character, under a header that reads right. Every such
// key is named as the program's key misread; the exit leaves the file.
TEST(IniFile, KeysReadAsBig5WithAMarkForEachPairWindowsLacksAreNamed) {
  const std::vector<std::string> keys = {"机器码编号", "直线切割速度", "插补最小距离"};
  auto big5Reading = [](const std::string& gb) {
    std::string out;
    for (size_t i = 0; i + 1 < gb.size(); i += 2) {
      std::string one;
      const bool held = CharsetToUtf8(gb.substr(i, 2), "CP950", one);
      const bool privateUse = one.size() == 3 && (static_cast<unsigned char>(one[0]) == 0xEE ||
                                                  (static_cast<unsigned char>(one[0]) == 0xEF &&
                                                   static_cast<unsigned char>(one[1]) < 0xA4));
      out += held && !privateUse ? one : "?";
    }
    return out;
  };
  std::string text = "[程序参数]\r\n";
  for (const std::string& k : keys) text += big5Reading(Utf8ToGb18030(k)) + "=0\r\n";
  ASSERT_NE(text.find("?"), std::string::npos) << text;
  const std::pair<const char*, std::string> files[] = {
      {"UTF-16 BE", "\xFE\xFF" + Utf8ToUtf16(text, true)},
      {"UTF-16 LE", "\xFF\xFE" + Utf8ToUtf16(text, false)},
      {"UTF-8", text},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    TIniFile ini({}, keys);
    ini.LoadFromBytes(bytes);
    EXPECT_EQ(ini.SpoiledLines(), (std::vector<size_t>{2, 3, 4}));
  }
}

// A Japanese Notepad that read the GB18030 file and saved it back in its
// page: a "?" for each pair it lacks, paired on its own, so one "?" may stand
// for halves of two hanzi (机器码编号: C2 a katakana, EB B1 lost, E0 BA a
// pair, C5 a katakana). Such a key is named; a plant's key that is no
// program key with pairs lost, or keeps none of its hanzi whole, is not.
TEST(IniFile, KeysSavedBackInAJapanesePageWithPairsLostAcrossHanziAreNamed) {
  const std::vector<std::string> keys = {"机器码编号", "直线切割速度"};
  const std::string misread = "\xBB\xFA\xC6\xF7\xC2?\xE0\xBA\xC5";
  const std::string plants[] = {Utf8ToGb18030("郏县"), "??", "?\xE0\xBA?",
                                Utf8ToGb18030("机器") + "?"};
  for (const std::string& plant : plants) {
    SCOPED_TRACE(plant);
    TIniFile ini({}, keys);
    ini.LoadFromBytes(Utf8ToGb18030("[程序参数]\r\n") + misread + "=3\r\n" + plant + "=1\r\n" +
                      Utf8ToGb18030("直线切割速度=12000\r\n"));
    EXPECT_EQ(ini.SpoiledLines(), (std::vector<size_t>{2}));
    // Named as read in another encoding, with the key it stands for.
    const std::string said = ini.SpoiledText("Machine.ini");
    EXPECT_EQ(said.rfind("Machine.ini 被一个按另一种编码打开它的编辑器保存过：第2行", 0), 0u) << said;
    EXPECT_NE(said.find("原是“机器码编号”"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace vetrix
