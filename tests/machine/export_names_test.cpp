// The names an export writes under: a folder is the same folder however its
// name is written; nothing is written through a link at a program's name, nor
// is the link replaced; the outline numbers pass over names another job holds;
// a range without a sheet writes nothing. The operator's files stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "machine/Champion.h"
#include "machine/Cut_Machine.h"
#include "machine/Eagle.h"
#include "machine/ExportRecords.h"
#include "machine/Ivaco.h"
#include "machine/MachineFormats.h"
#include "machine/MachineSheets.h"
#include "machine/NcNumbered.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

// What a folder holds: a file's bytes, where a link points; temporary files of
// a save left behind show as themselves.
std::map<std::string, std::string> Held(const fs::path& folder) {
  std::map<std::string, std::string> held;
  for (const std::string& name : test::FolderNames(folder)) {
    if (name == kExportFolderNoteName) continue;  // the folder's own note of its exports, no program
    const fs::path p = folder / name;
    held[name] = fs::is_symlink(fs::symlink_status(p)) ? "link to " + fs::read_symlink(p).string()
                                                       : ReadFileBytes(p).value_or("?");
  }
  return held;
}

std::vector<std::string> Gone(const std::map<std::string, std::string>& earlier,
                              const std::map<std::string, std::string>& later) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : earlier)
    if (!later.count(name)) names.push_back(name);
  return names;
}

// Three sheets of 2440 x 1830 with the three shapes, numbered 1 to 3.
struct ThreeSheets {
  test::ThreeShapesSheet fixture{9};
  TBigpeiceLink links[3], one;
  ThreeSheets() {
    for (int k = 0; k < 3; ++k) Lay(links[k], k + 1);
    links[0].Next = &links[1];
    links[1].Next = &links[2];
    Lay(one, 1);
  }
  ~ThreeSheets() {
    for (auto& l : links) l.Next = nullptr;
  }
  void Lay(TBigpeiceLink& link, int number) {
    TBigpeice& s = *link.Sheet;
    fixture.FillSheet(s);
    s.IdenticalSheets = 1;
    s.SheetNo = s.FirstNo = s.LastNo = number;
  }
};

// One export format: how it is run into a folder written as `folder` (the
// text as the operator or the dialog gave it), with or without a range.
struct Format {
  const char* what;
  std::function<bool(TCut_Machine&, const std::string& folder, TBigpeiceLink*, TMachineJob, int& counter,
                     bool range, int first, int last)>
      run;
  // The name of the second program of order "A" in folder "F.Files".
  std::string second;
  // It exports a range of sheet numbers when asked.
  bool takesARange;
};

void PlainBotteroLine(TCut_Machine& w) {
  // The line's own words are not what these tests are about; the outline numbers are.
  w.BotteroLine = [](TBigpeice& sheet, const TSpecialShapes& shapes, TMachineOutFlags&, int) {
    sheet.BotteroText = "[P" + std::to_string(sheet.SheetNo);
    for (const auto& shape : shapes) sheet.BotteroText += "S" + std::to_string(shape->DatNo);
    sheet.BotteroText += "]";
  };
}

// The formats whose sets differ in kind, each exporting order "A" (Champion
// and Bottero to the file of that name in the folder).
std::vector<Format> Formats() {
  std::vector<Format> formats;
  for (const test::TExportFormat& m : test::ExportFormats()) {
    if (!m.kindOfSet) continue;
    auto run = [&m](TCut_Machine& w, const std::string& f, TBigpeiceLink* s, TMachineJob j, int& counter,
                    bool range, int first, int last) {
      if (m.naming == test::TSetNaming::Outlines) PlainBotteroLine(w);
      return m.run(w, m.file ? f + "/" + m.file("A") : f, "A", s, j, counter, range, first, last);
    };
    // Bottero's program is its line file; Eagle names its programs after the folder.
    const std::string second = m.naming == test::TSetNaming::Outlines ? m.file("A")
                               : m.naming == test::TSetNaming::Folder ? m.program("F", 2)
                                                                       : m.program("A", 2);
    formats.push_back({m.what, run, second, m.takesARange});
  }
  return formats;
}

// The same export into an empty folder of the same name, with no record.
std::map<std::string, std::string> Fresh(const Format& f, const fs::path& where, TBigpeiceLink* sheets,
                                         TMachineJob job, int counter) {
  FakeServices services;
  TCut_Machine writer(services);
  job.RecordFolder.clear();
  EXPECT_TRUE(f.run(writer, (where / "F.Files").string(), sheets, job, counter, false, 0, 0))
      << services.LastMessage();
  return Held(where / "F.Files");
}

// The folder written with separators at its end, or with a "." step, is the
// folder itself: the same export again writes its set over itself and removes
// nothing, the record keeps the set (a smaller export after it removes the
// programs it no longer writes, naming them), and the names that follow the
// folder's own name are made from it.
TEST(MachineExportNames, AFolderWrittenWithASeparatorAtItsEndIsTheFolderItself) {
  ThreeSheets sheets;
  for (const Format& f : Formats()) {
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    TMachineJob job = sheets.fixture.job;
    job.RecordFolder = tmp / "work" / "records";
    const fs::path folder = tmp / "plant" / "F.Files";
    fs::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomic(folder / "notes.txt", "the operator's"));
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    std::map<std::string, std::string> now = Held(folder);
    struct Step {
      std::string spelling;
      TBigpeiceLink* sheets;
    };
    int k = 0;
    for (const Step& step : {Step{folder.string() + "/", &sheets.links[0]},
                             Step{folder.string() + "//", &sheets.links[0]},
                             Step{folder.string() + "/./", &sheets.links[0]},
                             Step{folder.string(), &sheets.one}}) {
      SCOPED_TRACE(step.spelling);
      auto fresh = Fresh(f, tmp / ("fresh" + std::to_string(k++)), step.sheets, job, counter);
      fresh["notes.txt"] = "the operator's";
      services.Clear();
      ASSERT_TRUE(f.run(writer, step.spelling, step.sheets, job, counter, false, 0, 0)) << services.LastMessage();
      EXPECT_EQ(Held(folder), fresh);
      const std::vector<std::string> gone = Gone(now, fresh);
      if (gone.empty())
        EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
      else
        EXPECT_EQ(services.LastMessage(), EarlierFilesRemovedText(gone));
      now = fresh;
    }
  }
}

// A link at a program's name, to a file outside the folder or to nothing, is
// the operator's: the export stops before anything changes and names it; the
// file it points to keeps its bytes and a link to nothing makes no file. A
// hard-linked program gets a file of its own; the other name keeps its bytes.
TEST(MachineExportNames, ALinkAtAProgramsNameIsNeitherWrittenThroughNorReplaced) {
  ThreeSheets sheets;
  enum class Kind { ToAFile, ToNothing, Hard };
  for (const Format& f : Formats()) {
    for (Kind kind : {Kind::ToAFile, Kind::ToNothing, Kind::Hard}) {
      SCOPED_TRACE(std::string(f.what) + (kind == Kind::ToAFile ? ", a link to the order list"
                                          : kind == Kind::ToNothing ? ", a link to nothing"
                                                                    : ", a hard link"));
      test::TempFolder tmp;
      TMachineJob job = sheets.fixture.job;
      job.RecordFolder = tmp / "work" / "records";
      const fs::path folder = tmp / "plant" / "F.Files", data = tmp / "plant" / "data";
      fs::create_directories(data);
      ASSERT_TRUE(WriteFileAtomic(data / "order.tsv", "the operator's order list"));
      FakeServices services;
      TCut_Machine writer(services);
      int counter = 0;
      // An earlier export of the set, then the operator's link at one of its names.
      ASSERT_TRUE(f.run(writer, folder.string(), &sheets.links[0], job, counter, false, 0, 0));
      const fs::path program = folder / f.second;
      fs::remove(program);
      if (kind == Kind::ToAFile) fs::create_symlink("../data/order.tsv", program);
      if (kind == Kind::ToNothing) fs::create_symlink("../data/gone.tsv", program);
      if (kind == Kind::Hard) fs::create_hard_link(data / "order.tsv", program);
      const auto before = Held(folder);
      const int counterBefore = counter;
      const auto fresh = Fresh(f, tmp / "fresh", &sheets.links[0], job, counter);
      services.Clear();
      const bool done = f.run(writer, folder.string(), &sheets.links[0], job, counter, false, 0, 0);
      EXPECT_EQ(ReadFileBytes(data / "order.tsv"), std::string("the operator's order list"));
      EXPECT_EQ(test::FolderNames(data), std::vector<std::string>{"order.tsv"});
      if (kind == Kind::Hard) {
        EXPECT_TRUE(done) << services.LastMessage();
        EXPECT_EQ(Held(folder), fresh);
        struct stat st {};
        ASSERT_EQ(::lstat(program.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
        continue;
      }
      EXPECT_FALSE(done);
      ASSERT_EQ(services.Messages().size(), 1u);
      EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
      // The programs written before it went with the set; the earlier ones at their names stay.
      bool writtenBefore = false;
      std::vector<std::string> earlier;
      for (const auto& [name, bytes] : fresh)
        if (name < f.second) {
          writtenBefore = true;
          if (before.count(name)) earlier.push_back(name);
        }
      EXPECT_EQ(services.Messages()[0].text, std::string(kFileOutputErrorText) + "\n" +
                                                 WriteFailureText(program, true, kFileIsLinkText) +
                                                 (writtenBefore ? ExportSetNotWrittenText(earlier) : ""));
      EXPECT_EQ(Held(folder), before);
      EXPECT_EQ(counter, counterBefore);
    }
  }
}

// The outline counter has come round to numbers whose names hold another
// order's outlines, a link and a link to nothing: it passes over them, the
// program names the numbers given, and the next export of the program removes
// only its own outlines.
TEST(MachineExportNames, TheOutlineCounterPassesOverNamesTakenInTheFolder) {
  ThreeSheets sheets;
  test::TempFolder tmp;
  TMachineJob job = sheets.fixture.job;
  job.RecordFolder = tmp / "work" / "records";
  const fs::path folder = tmp / "plant" / "F.Files", data = tmp / "plant" / "data";
  fs::create_directories(folder);
  fs::create_directories(data);
  ASSERT_TRUE(WriteFileAtomic(data / "order.tsv", "the operator's order list"));
  for (const char* name : {"7.Dat", "8.Dat", "B2.bot"})
    ASSERT_TRUE(WriteFileAtomic(folder / name, std::string("another order's ") + name));
  fs::create_symlink("../data/order.tsv", folder / "9.Dat");
  fs::create_symlink("../data/gone.tsv", folder / "11.Dat");
  const auto theirs = Held(folder);
  FakeServices services;
  TCut_Machine writer(services);
  PlainBotteroLine(writer);
  int counter = 6;
  ASSERT_TRUE(writer.ExportBottero((folder / "A.bot").string(), &sheets.one, job, counter))
      << services.LastMessage();
  EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
  EXPECT_EQ(counter, 13);
  auto held = Held(folder);
  EXPECT_EQ(held["A.bot"], "[P1S10S12S13]\r\n");
  for (const char* name : {"10.Dat", "12.Dat", "13.Dat"}) EXPECT_TRUE(held.count(name)) << name;
  for (const auto& [name, bytes] : theirs) EXPECT_EQ(held[name], bytes) << name;
  EXPECT_EQ(held.size(), theirs.size() + 4);
  EXPECT_EQ(ReadFileBytes(data / "order.tsv"), std::string("the operator's order list"));
  EXPECT_EQ(test::FolderNames(data), std::vector<std::string>{"order.tsv"});

  // The counter set back by hand: the program's own earlier outlines are passed
  // over too, then removed as the earlier set's; the other order's stay.
  services.Clear();
  counter = 6;
  ASSERT_TRUE(writer.ExportBottero((folder / "A.bot").string(), &sheets.one, job, counter))
      << services.LastMessage();
  EXPECT_EQ(counter, 16);
  held = Held(folder);
  EXPECT_EQ(held["A.bot"], "[P1S14S15S16]\r\n");
  EXPECT_EQ(services.LastMessage(), EarlierFilesRemovedText({"10.Dat", "12.Dat", "13.Dat"}));
  for (const auto& [name, bytes] : theirs) EXPECT_EQ(held[name], bytes) << name;
  EXPECT_EQ(held.size(), theirs.size() + 4);
}

// A range that holds no used sheet (50 to 60 of three) writes nothing, not even
// an empty program, says so, and leaves the earlier set and the counter as they were.
TEST(MachineExportNames, ARangeWithoutASheetWritesNothingAndSaysSo) {
  ThreeSheets sheets;
  for (const Format& f : Formats()) {
    if (!f.takesARange) continue;
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    TMachineJob job = sheets.fixture.job;
    job.RecordFolder = tmp / "work" / "records";
    const fs::path folder = tmp / "plant" / "F.Files";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(earlier ? "over an earlier set" : "no folder yet");
      if (earlier) ASSERT_TRUE(f.run(writer, folder.string(), &sheets.links[0], job, counter, false, 0, 0));
      const auto before = Held(folder);
      const int counterBefore = counter;
      services.Clear();
      EXPECT_FALSE(f.run(writer, folder.string(), &sheets.links[0], job, counter, true, 50, 60));
      ASSERT_EQ(services.Messages().size(), 1u);
      EXPECT_EQ(services.Messages()[0].title, kMachineCheckTitle);
      EXPECT_EQ(services.Messages()[0].text, std::string(kNoSheetInRangeText) + "50 - 60");
      EXPECT_EQ(Held(folder), before);
      EXPECT_EQ(fs::exists(folder), earlier);
      EXPECT_EQ(counter, counterBefore);
    }
  }
}

}  // namespace
}  // namespace vetrix
