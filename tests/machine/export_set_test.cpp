// An export that writes several files writes all of them or none: a disk that
// fills at the third file leaves no new file and every earlier one as it was,
// and the message names the file and why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/ExportRecords.h"
#include "machine/ExportTestKit.h"
#include "machine/MachineSheets.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

// The files whose bytes the disk took, in order; the third one finds it full.
std::vector<fs::path> filesWritten;
ssize_t FullAtTheThirdFile(int fd, const void* data, size_t size) {
  const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
  if (filesWritten.empty() || filesWritten.back() != file) filesWritten.push_back(file);
  if (filesWritten.size() >= 3) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size);
}

// The file a temporary file of a save stands for.
fs::path TargetOf(const fs::path& temporary) {
  return temporary.parent_path() / exporttest::ProgramOfTemporary(temporary.filename().string());
}

std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : test::FolderNames(folder))
    if (name != kExportFolderNoteName)  // the folder's own note of its exports, no program
      files[name] = ReadFileBytes(folder / name).value_or("?");
  return files;
}

struct Export {
  const char* what;
  std::function<bool(TCut_Machine&, const fs::path& folder, TBigpeiceLink* sheets, TMachineJob job)> run;
};

TEST(MachineExportSet, AFullDiskAtTheThirdFileLeavesTheEarlierSetAsItWas) {
  test::ThreeShapesSheet fixture(9);
  // Four used sheets, each cut twice (Eagle writes a program per cut sheet).
  TBigpeiceLink links[4];
  for (int k = 0; k < 4; ++k) {
    fixture.FillSheet(*links[k].Sheet);
    links[k].Sheet->SheetNo = links[k].Sheet->FirstNo = 2 * k + 1;
    links[k].Sheet->LastNo = 2 * k + 2;
    if (k < 3) links[k].Next = &links[k + 1];
  }
  int counter = 0;
  const Export exports[] = {
      {"G-code", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                    TMachineJob j) { return w.ExportGcode((f / "P").string(), s, j); }},
      {"comma NC", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                      TMachineJob j) { return w.ExportNcComma(f.string(), "A", s, j); }},
      {"N-numbered NC", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                           TMachineJob j) { return w.ExportNcNumbered(f.string(), "A", s, j); }},
      {"MorningSun", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                        TMachineJob j) { return w.ExportMorningSun(f.string(), "A", s, j); }},
      {"IVACO", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                   TMachineJob j) { return w.ExportIvaco(f.string(), "A", s, j); }},
      {"CATCH", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                   TMachineJob j) { return w.ExportCatch(f.string(), "A", s, j); }},
      {"CATCH, straight cuts", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                                  TMachineJob j) { return w.ExportCatchVariant(f.string(), "A", s, j); }},
      {"Eagle", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                   TMachineJob j) { return w.ExportEagle(f.string(), "A", s, j); }},
      {"Champion", [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s,
                      TMachineJob j) { return w.ExportChampion((f / "O8.Sia").string(), s, j); }},
      {"Bottero", [&counter](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s, TMachineJob j) {
         // The line's own words are not what this test is about.
         w.BotteroLine = [](TBigpeice& sheet, const TSpecialShapes&, TMachineOutFlags&, int) {
           sheet.BotteroText = "[P" + std::to_string(sheet.SheetNo) + "]";
         };
         return w.ExportBottero((f / "B.bot").string(), s, j, counter);
       }},
  };
  for (const Export& e : exports) {
    SCOPED_TRACE(e.what);
    test::TempFolder tmp;
    FakeServices services;
    TCut_Machine writer(services);
    // An earlier export of the same names, told apart by its bytes.
    counter = 0;
    ASSERT_TRUE(e.run(writer, tmp.path(), &links[0], fixture.job));
    ASSERT_GE(test::FolderNames(tmp.path()).size(), 4u);
    for (const std::string& name : test::FolderNames(tmp.path()))
      ASSERT_TRUE(WriteFileAtomic(tmp.path() / name, "earlier " + name));
    const auto earlier = Contents(tmp.path());

    for (bool withEarlier : {true, false}) {
      SCOPED_TRACE(withEarlier ? "over an earlier set" : "into an empty folder");
      const fs::path folder = withEarlier ? tmp.path() : tmp.path() / "new";
      services.Clear();
      filesWritten.clear();
      counter = 0;
      SetFileWriteCall(&FullAtTheThirdFile);
      const bool done = e.run(writer, folder, &links[0], fixture.job);
      SetFileWriteCall(nullptr);
      EXPECT_FALSE(done);
      EXPECT_EQ(counter, 0);  // the outline numbers are given back
      ASSERT_EQ(filesWritten.size(), 3u);
      const fs::path third = TargetOf(filesWritten[2]);
      // Bottero's outline numbers pass over the names the earlier outlines
      // hold: its third file is a new name, with no earlier file to keep.
      const bool replacing = withEarlier && earlier.count(third.filename().string()) > 0;
      EXPECT_EQ(replacing, withEarlier && std::string(e.what) != "Bottero");
      ASSERT_EQ(services.Messages().size(), 1u);
      EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
      // The two files written before went with the set: none of it is
      // written, and the earlier programs at their names stay.
      std::vector<std::string> stay;
      for (size_t i = 0; i < 2; ++i)
        if (const std::string name = TargetOf(filesWritten[i]).filename().string(); withEarlier && earlier.count(name))
          stay.push_back(name);
      EXPECT_EQ(services.Messages()[0].text,
                std::string(kFileOutputErrorText) + "\n" +
                    (replacing ? "文件没有保存，原有的文件保留不变：" : "文件没有保存：") + third.string() +
                    "\n磁盘已满" + ExportSetNotWrittenText(stay));
      if (withEarlier)
        EXPECT_EQ(Contents(folder), earlier);
      else
        EXPECT_EQ(test::FolderNames(folder), std::vector<std::string>{});
    }
    // The disk has room again: the whole set is written over the earlier one
    // (Bottero's outlines beside the earlier ones, which are no longer what
    // was written and stay).
    services.Clear();
    counter = 0;
    ASSERT_TRUE(e.run(writer, tmp.path(), &links[0], fixture.job));
    const auto now = Contents(tmp.path());
    const bool bottero = std::string(e.what) == "Bottero";
    EXPECT_EQ(test::FolderNames(tmp.path()).size(), earlier.size() + 1 + (bottero ? 3 : 0));  // and "new"
    for (const auto& [name, bytes] : earlier) {
      if (bottero && fs::path(name).extension() == ".Dat")
        EXPECT_EQ(now.at(name), bytes) << name;
      else
        EXPECT_NE(now.at(name), bytes) << name;
    }
  }
  EXPECT_EQ(counter, 6);
  for (auto& l : links) l.Next = nullptr;
}

// A setting outside its bounds (a negative feed or one of 0, one too large to be
// written as a number) stops every export before a file is written, naming the setting.
TEST(MachineExportSet, ASettingOutsideItsBoundsWritesNoProgram) {
  test::ThreeShapesSheet fixture(9);
  struct Case {
    const char* what;
    double TMachineSettings::*member;
    double value;
    const char* line;
    std::function<bool(TCut_Machine&, const fs::path&, TBigpeiceLink*, TMachineJob)> run;
  };
  const Case cases[] = {
      {"Champion, negative line speed", &TMachineSettings::LineSpeed, -100,
       "“直线切割速度”的值 -100 超出范围（10 到 10000000）",
       [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s, TMachineJob j) {
         return w.ExportChampion((f / "O8.Sia").string(), s, j);
       }},
      {"CATCH, shape speed 1e300", &TMachineSettings::ShapeSpeed, 1e300,
       "“异形切割速度”的值 1E300 超出范围（10 到 10000000）",
       [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s, TMachineJob j) {
         return w.ExportCatch(f.string(), "A", s, j);
       }},
      {"CATCH straight cuts, line speed 1e300", &TMachineSettings::LineSpeed, 1e300,
       "“直线切割速度”的值 1E300 超出范围（10 到 10000000）",
       [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s, TMachineJob j) {
         return w.ExportCatchVariant(f.string(), "A", s, j);
       }},
      {"Champion, line speed 0", &TMachineSettings::LineSpeed, 0,
       "“直线切割速度”的值 0 超出范围（10 到 10000000）",
       [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s, TMachineJob j) {
         return w.ExportChampion((f / "O8.Sia").string(), s, j);
       }},
      {"CATCH, line acceleration 0", &TMachineSettings::LineAcceleration, 0,
       "“直线切割加速度”的值 0 超出范围（10 到 10000000）",
       [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s, TMachineJob j) {
         return w.ExportCatch(f.string(), "A", s, j);
       }},
      {"G-code, negative pressure", &TMachineSettings::LinePressure, -0.5,
       "“直线切割压力”的值 -0.5 超出范围（0 到 1000）",
       [](TCut_Machine& w, const fs::path& f, TBigpeiceLink* s, TMachineJob j) {
         return w.ExportGcode((f / "P").string(), s, j);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    FakeServices services;
    TCut_Machine writer(services);
    TBigpeiceLink link;
    fixture.FillSheet(*link.Sheet);
    TMachineJob job = fixture.job;
    job.Machine.*c.member = c.value;
    EXPECT_FALSE(c.run(writer, tmp.path() / "out", &link, job));
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].title, kMachineCheckTitle);
    EXPECT_EQ(services.LastMessage(), std::string(kMachineSettingsOutOfBoundsText) + "\n" + c.line);
    EXPECT_FALSE(fs::exists(tmp.path() / "out"));
  }
}

// A program export into a folder that held an earlier export of the same order
// (or the same chosen name): after the export the folder holds the new set
// only. The earlier programs the new set does not write over (a 3-sheet order
// under a 1-sheet one) are gone and named; anything else stays.
TEST(MachineExportSet, AnExportOverALargerEarlierOneLeavesOnlyTheNewSet) {
  test::ThreeShapesSheet fixture(9);
  TBigpeiceLink links[3];
  for (int k = 0; k < 3; ++k) {
    fixture.FillSheet(*links[k].Sheet);
    links[k].Sheet->IdenticalSheets = 1;
    links[k].Sheet->SheetNo = links[k].Sheet->FirstNo = links[k].Sheet->LastNo = k + 1;
    if (k < 2) links[k].Next = &links[k + 1];
  }
  TBigpeiceLink one;
  fixture.FillSheet(*one.Sheet);
  one.Sheet->IdenticalSheets = 1;
  one.Sheet->SheetNo = one.Sheet->FirstNo = one.Sheet->LastNo = 1;

  using Run = std::function<bool(TCut_Machine&, const fs::path&, const std::string& order,
                                 TBigpeiceLink*, TMachineJob)>;
  struct Case {
    const char* what;
    const char* earlierOrder;  // the order (or chosen name) of the earlier export
    std::vector<std::string> keep;  // files of the folder that are no programs of this kind
    Run run;
  };
  const std::vector<Case> cases = {
      {"IVACO", "OLD", {"OLD-001.NC", "OLD.gla"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportIvaco(f.string(), o, s, j); }},
      {"CATCH", "OLD", {"OLD.NC", "OLD"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportCatch(f.string(), o, s, j); }},
      {"CATCH, straight cuts", "OLD", {"OLD.NC", "OLD"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportCatchVariant(f.string(), o, s, j); }},
      {"MorningSun", "OLD", {"OLD.NC", "OLD1.gla"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportMorningSun(f.string(), o, s, j); }},
      {"N-numbered NC", "OLD", {"OLD-01.NC", "OLD-001.gla"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportNcNumbered(f.string(), o, s, j); }},
      {"comma NC", "OLD", {"OLD-01.NC", "OLD-001.gla"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportNcComma(f.string(), o, s, j); }},
      {"Eagle", "OLD", {"OLD-001.NC"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportEagle(f.string(), o, s, j); }},
      // These two write beside other files in the chosen folder: only the
      // programs of the chosen name go, another name's stay.
      {"Champion", "O8", {"O7_1.Sia", "O8.Sia", "O8_x.Sia"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportChampion((f / (o + ".Sia")).string(), s, j); }},
      {"G-code", "P", {"Q_1_1_3000_2000.g", "P_1_1_3000.g", "P.g"},
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s,
          TMachineJob j) { return w.ExportGcode((f / o).string(), s, j); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    FakeServices services;
    TCut_Machine writer(services);
    // The same order (or chosen name) again: what the program wrote is on record.
    const std::string order = c.earlierOrder;
    TMachineJob job = fixture.job;
    job.RecordFolder = tmp / "records";
    // Both folders have one name: Eagle names its programs by the folder.
    const fs::path fresh = tmp / "one" / "set", reused = tmp / "set";
    ASSERT_TRUE(c.run(writer, fresh, order, &one, fixture.job));
    const auto expected = Contents(fresh);
    ASSERT_FALSE(expected.empty());

    ASSERT_TRUE(c.run(writer, reused, c.earlierOrder, &links[0], job));
    const auto earlier = Contents(reused);
    ASSERT_GE(earlier.size(), 3u);
    fs::create_directory(reused / "sub1");
    for (const std::string& name : c.keep) ASSERT_TRUE(WriteFileAtomic(reused / name, "kept"));
    ASSERT_TRUE(c.run(writer, reused, order, &one, job));
    std::vector<std::string> gone;
    for (const auto& [name, bytes] : earlier)
      if (!expected.count(name)) gone.push_back(name);
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.LastMessage(), EarlierFilesRemovedText(gone));

    auto want = expected;
    for (const std::string& name : c.keep) want[name] = "kept";
    auto got = Contents(reused);
    EXPECT_TRUE(fs::is_directory(reused / "sub1"));
    got.erase("sub1");
    EXPECT_EQ(got, want);
  }
  for (auto& l : links) l.Next = nullptr;
}

// A folder export whose folder cannot be made names the folder and why.
TEST(MachineExportSet, AFolderThatCannotBeMadeIsNamedWithTheReason) {
  test::ThreeShapesSheet fixture(9);
  TBigpeiceLink link;
  fixture.FillSheet(*link.Sheet);
  test::TempFolder tmp;
  ASSERT_TRUE(WriteFileAtomic(tmp / "A.Files", "a file"));
  fs::create_directory(tmp / "locked");
  fs::permissions(tmp / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  std::string longName;
  for (int i = 0; i < 200; ++i) longName += "订";
  struct Case {
    fs::path folder;
    const char* reason;
  };
  const bool root = ::geteuid() == 0;  // root may write where nobody else may
  std::vector<Case> cases = {
      {tmp / "A.Files", kFolderIsFileText},
      {tmp / longName, "文件名太长"},
  };
  if (!root) cases.push_back({tmp / "locked" / "B", "没有写入这个文件夹的权限"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    FakeServices services;
    TCut_Machine writer(services);
    EXPECT_FALSE(writer.ExportIvaco(c.folder.string(), "A", &link, fixture.job));
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
    EXPECT_EQ(services.Messages()[0].text, std::string(kFileOutputErrorText) + "\n文件没有保存：" +
                                               c.folder.string() + "\n" + c.reason);
  }
  fs::permissions(tmp / "locked", fs::perms::owner_all);
  EXPECT_EQ(ReadFileBytes(tmp / "A.Files"), std::optional<std::string>("a file"));
}

}  // namespace
}  // namespace vetrix
