// Every writer of the program says the same about a file it could not write,
// and names and cleans its temporary files the same way.
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "platform/IniFile.h"
#include "platform/PageDrawing.h"
#include "platform/SaveMemo.h"
#include "platform/Sink.h"
#include "platform/TextFile.h"
#include "platform/WmfWriter.h"
#include "platform/XlsxWriter.h"
#include "platform/XmlFile.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

struct Writer {
  const char* what;
  std::function<bool(const fs::path&, std::string*)> write;
};

// Each kind of file the program writes, through its own writer.
std::vector<Writer> Writers() {
  return {
      {"work sheet, result, .Dat (line files)",
       [](const fs::path& p, std::string* e) {
         TSaveMemo memo;
         memo.Add("订单");
         return memo.SaveToFile(p, e);
       }},
      {"machine program",
       [](const fs::path& p, std::string* e) {
         FileSink sink(p, FileSink::Encoding::Gbk);
         sink.line("G0 X0 Y0");
         return sink.commit(e);
       }},
      {"XML",
       [](const fs::path& p, std::string* e) {
         pugi::xml_document doc;
         doc.append_child("Brimlight").append_child("Order").text().set("订单");
         return SaveXmlDocument(p, doc, "GB2312", e);
       }},
      {"xlsx",
       [](const fs::path& p, std::string* e) {
         TXlsxBook book;
         book.Text(1, 1, "序号");
         book.Number(2, 1, 1.5);
         const std::u8string name = p.u8string();
         return book.Save(std::string(name.begin(), name.end()), e);
       }},
      {"WMF",
       [](const fs::path& p, std::string* e) {
         TPageDrawing drawing;
         return WriteWmfFile(drawing, p, e);
       }},
      {"ini (Vetrix.ini, Machine.ini, Lable.ini)",
       [](const fs::path& p, std::string* e) {
         TIniFile ini(p);
         ini.WriteString(TIniFile::kProgramSection, "语言", "1");
         return ini.Save(e);
       }},
  };
}

int failure = 0;
ssize_t FullDiskWrite(int, const void*, size_t) {
  errno = failure;
  return -1;
}

// A name of 200 Chinese characters is longer than a folder can hold; the
// message says so, whatever the writer, and no writer mentions an earlier file.
TEST(WriteFailure, ANameTooLongIsNamedAsSuchByEveryWriter) {
  test::TempFolder tmp;
  std::string name;
  for (int i = 0; i < 200; ++i) name += "玻";
  const fs::path file = tmp.path() / fs::u8path(name + ".out");
  for (const Writer& w : Writers()) {
    std::string error;
    EXPECT_FALSE(w.write(file, &error)) << w.what;
    EXPECT_EQ(error, "文件没有保存：" + file.string() + "\n文件名太长") << w.what;
    EXPECT_TRUE(test::FolderNames(tmp.path()).empty()) << w.what;
  }
}

// A name the folder can just hold is written: its temporary file does not make
// it too long (84 Chinese characters, 252 bytes, with the longest process id).
TEST(WriteFailure, ANameTheFolderCanHoldIsWrittenByEveryWriter) {
  test::TempFolder tmp;
  std::string name;
  for (int i = 0; i < 84; ++i) name += "玻";
  const fs::path file = tmp.path() / fs::u8path(name);
  for (const Writer& w : Writers()) {
    std::string error;
    EXPECT_TRUE(w.write(file, &error)) << w.what << ": " << error;
    EXPECT_EQ(test::FolderNames(tmp.path()), std::vector<std::string>{name}) << w.what;
    fs::remove(file);
  }
}

// A full disk: the same message from every writer, "the earlier file is kept"
// only where there was one, and that file as it was.
TEST(WriteFailure, EveryWriterSaysTheSameAndMentionsAnEarlierFileOnlyWhenThereWasOne) {
  test::TempFolder tmp;
  struct Case {
    const char* what;
    bool earlier;
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {"full disk, new file", false, ENOSPC, "磁盘已满"},
      {"full disk, earlier file", true, ENOSPC, "磁盘已满"},
      {"quota, earlier file", true, EDQUOT, "磁盘配额已用完"},
  };
  const fs::path file = tmp.path() / "输出.out";
  for (const Writer& w : Writers())
    for (const Case& c : cases) {
      fs::remove(file);
      if (c.earlier) {
        ASSERT_TRUE(WriteFileAtomic(file, "earlier"));
      }
      failure = c.error;
      SetFileWriteCall(&FullDiskWrite);
      std::string error;
      const bool written = w.write(file, &error);
      SetFileWriteCall(nullptr);
      EXPECT_FALSE(written) << w.what << ", " << c.what;
      EXPECT_EQ(error, std::string(c.earlier ? "文件没有保存，原有的文件保留不变：" : "文件没有保存：") +
                           file.string() + "\n" + c.reason)
          << w.what << ", " << c.what;
      EXPECT_EQ(test::FolderNames(tmp.path()), c.earlier ? std::vector<std::string>{"输出.out"} : std::vector<std::string>{})
          << w.what << ", " << c.what;
      if (c.earlier) {
        EXPECT_EQ(ReadFileBytes(file).value_or(""), "earlier") << w.what << ", " << c.what;
      }
    }
}

// A save killed part-way leaves its temporary file under the one name every
// writer uses; the next save of that file, by any writer, removes it.
TEST(WriteFailure, TheTemporaryFileOfAKilledSaveIsRemovedByTheNextSave) {
  test::TempFolder tmp;
  const fs::path file = tmp.path() / "pieces.xlsx";
  for (const Writer& w : Writers()) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The process ends in the middle of writing the file's bytes.
      SetFileWriteCall([](int fd, const void* data, size_t size) -> ssize_t {
        if (::write(fd, data, size / 2 + 1) > 0) ::kill(::getpid(), SIGKILL);
        return -1;
      });
      std::string error;
      w.write(file, &error);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << w.what;
    const std::string left = ".pieces.xlsx.tmp" + std::to_string(child);
    ASSERT_EQ(test::FolderNames(tmp.path()), std::vector<std::string>{left}) << w.what;
    std::string error;
    EXPECT_TRUE(w.write(file, &error)) << w.what << ": " << error;
    EXPECT_EQ(test::FolderNames(tmp.path()), std::vector<std::string>{"pieces.xlsx"}) << w.what;
    fs::remove(file);
  }
}

// A disk mounted read-only is named as such, not taken for a file that may not
// be written, also where an earlier save of the process left its temporary
// file there before the disk became read-only. The mount is made in a child
// process with a mount table of its own.
TEST(WriteFailure, AReadOnlyDiskIsNamedAsSuch) {
  test::TempFolder tmp;
  const fs::path disk = tmp.path() / "disk";
  fs::create_directory(disk);
  const fs::path answers = tmp.path() / "answers";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("vetrix-test", disk.c_str(), "tmpfs", 0, nullptr) != 0)
      ::_exit(77);
    if (!WriteFileAtomic(disk / "a.wst", "earlier") ||
        !WriteFileAtomic(disk / (".c.wst.tmp" + std::to_string(::getpid())), "cut off") ||
        ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      ::_exit(77);
    std::string overwrite, fresh, overLeftover;
    WriteFileAtomic(disk / "a.wst", "new", &overwrite);
    WriteFileAtomic(disk / "b.wst", "new", &fresh);
    WriteFileAtomic(disk / "c.wst", "new", &overLeftover);
    ::_exit(WriteFileAtomic(answers, overwrite + "|" + fresh + "|" + overLeftover) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a read-only disk here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(answers).value_or(""),
            "文件没有保存，原有的文件保留不变：" + (disk / "a.wst").string() + "\n磁盘是只读的|" +
                "文件没有保存：" + (disk / "b.wst").string() + "\n磁盘是只读的|" +
                "文件没有保存：" + (disk / "c.wst").string() + "\n磁盘是只读的");
}

}  // namespace
}  // namespace vetrix
