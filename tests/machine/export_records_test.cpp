// An export into a folder that holds the operator's own files, other orders'
// programs and other tables' programs removes only what the same set wrote
// there before and does not write again; a killed export is completed or left
// whole by the next start, never a mix of two sets.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "machine/Catch.h"
#include "machine/Champion.h"
#include "machine/Cut_Machine.h"
#include "machine/Eagle.h"
#include "machine/ExportRecords.h"
#include "machine/Ivaco.h"
#include "machine/MachineSheets.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "machine/PathFormats.h"
#include "platform/FakeServices.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

// ".<name>.tmp<process id>": a save's temporary file, no program.
bool IsTemporary(const std::string& name) {
  const size_t at = name.rfind(".tmp");
  return !name.empty() && name[0] == '.' && at != std::string::npos && at + 4 < name.size() &&
         name.find_first_not_of("0123456789", at + 4) == std::string::npos;
}

// What a folder holds, entry by entry: a file's bytes (marked when read-only),
// where a link points, a folder's entries.
using Holding = std::map<std::string, std::string>;
Holding HoldingOf(const fs::path& folder) {
  Holding held;
  for (const std::string& name : test::FolderNames(folder)) {
    if (IsTemporary(name)) continue;
    const fs::path p = folder / name;
    const auto st = fs::symlink_status(p);
    if (fs::is_symlink(st)) {
      held[name] = "link to " + fs::read_symlink(p).string();
    } else if (fs::is_directory(st)) {
      held[name] = "folder:";
      for (const std::string& inside : test::FolderNames(p)) held[name] += " " + inside;
    } else {
      held[name] = ReadFileBytes(p).value_or("?");
      if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) held[name] += " (read-only)";
    }
  }
  return held;
}

Holding operator+(Holding a, const Holding& b) {
  for (const auto& [name, bytes] : b) a[name] = bytes;
  return a;
}

std::vector<std::string> NamesOf(const Holding& h) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : h) names.push_back(name);
  return names;
}

// The names of `earlier` that `later` does not hold, sorted.
std::vector<std::string> Gone(const Holding& earlier, const Holding& later) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : earlier)
    if (!later.count(name)) names.push_back(name);
  return names;
}

using Run = std::function<bool(TCut_Machine&, const fs::path& folder, const std::string& order,
                               TBigpeiceLink* sheets, TMachineJob job, int& counter)>;

struct Format {
  const char* what;
  // Names follow the folder: the folder's earlier set is the one replaced, whatever the order.
  bool folderIsTheSet;
  Run run;
  // A name of this format's kind for an order and a number, for look-alikes.
  std::function<std::string(const std::string& order, int n)> program;
};

std::vector<Format> Formats() {
  return {
      {"IVACO", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportIvaco(f.string(), o, s, j);
       },
       [](const std::string& o, int n) { return IvacoFileName(o, n); }},
      {"CATCH", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportCatch(f.string(), o, s, j);
       },
       [](const std::string& o, int n) { return CatchFileName(o, n); }},
      {"CATCH, straight cuts", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportCatchVariant(f.string(), o, s, j);
       },
       [](const std::string& o, int n) { return CatchFileName(o, n); }},
      {"MorningSun", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportMorningSun(f.string(), o, s, j);
       },
       [](const std::string& o, int n) { return MorningSunFileName(o, n); }},
      {"N-numbered NC", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportNcNumbered(f.string(), o, s, j);
       },
       [](const std::string& o, int n) { return NcNumberedFileName(o, n); }},
      {"comma NC", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportNcComma(f.string(), o, s, j);
       },
       [](const std::string& o, int n) { return NcCommaFileName(o, n); }},
      {"Champion", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportChampion((f / (o + ".Sia")).string(), s, j);
       },
       [](const std::string& o, int n) { return ChampionFileName(o, n); }},
      {"G-code", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportGcode((f / o).string(), s, j);
       },
       [](const std::string& o, int n) {
         return o + "_" + std::to_string(n) + "_1_2440_1830.g";
       }},
      {"Bottero", false,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j,
          int& counter) {
         // The line's own words are not what this test is about.
         w.BotteroLine = [](TBigpeice& sheet, const TSpecialShapes&, TMachineOutFlags&, int) {
           sheet.BotteroText = "[P" + std::to_string(sheet.SheetNo) + "R" +
                               std::to_string(static_cast<int>(sheet.SheetLength)) + "]";
         };
         return w.ExportBottero((f / (o + ".bot")).string(), s, j, counter);
       },
       [](const std::string& o, int n) { return o + std::to_string(n) + ".Dat"; }},
      {"Eagle", true,
       [](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&) {
         return w.ExportEagle(f.string(), o, s, j);
       },
       [](const std::string& o, int n) { return EagleFileName(o, n); }},
  };
}

// The operator's files of a folder that exports go into: look-alike names of
// the format's own kind, other extensions, a renamed program, another order's
// programs from before any record, read-only, hidden, a folder, links.
void PutOperatorFiles(const fs::path& folder, const Format& f) {
  fs::create_directories(folder);
  auto file = [&](const std::string& name, const std::string& bytes = "operator's") {
    ASSERT_TRUE(WriteFileAtomic(folder / name, bytes + " " + name)) << name;
  };
  for (const char* name : {"notes-001.NC", "plan2.NC", "cam-123.NC", "已切-002.gla", "已切-002.Cp!", "song.mp3",
                           "data.bz2", "说明1", "backup-2024", "合同2024", "报价单_v2", "Thumbs.db", "旧.Cp~",
                           "99.Dat", "B7.bot"})
    file(name);
  file("已切" + f.program("A", 2));                 // a program renamed as cut
  file(f.program("A", 9));                          // the order's own pattern, never written here
  for (int n = 1; n <= 3; ++n) file(f.program("订单R-17", n), "another program's");
  file(f.program("a", 2));                          // another case
  file(f.program("AA", 2));
  file(f.program("A", 2) + ".bak");
  file(f.program("A", 2) + "~");
  file("Copy of " + f.program("A", 2));
  file("." + f.program("A", 2));                    // hidden
  file(f.program("RO", 1));
  fs::permissions(folder / f.program("RO", 1), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(folder / f.program("A", 5));  // a folder named as a program
  file(f.program("A", 5) + "/inside-001.NC");
  fs::create_symlink("song.mp3", folder / f.program("A", 6));
  fs::create_symlink("nowhere", folder / f.program("A", 7));
}

// Three orders' sheets of the shape fixture: A with three sheets, B with one,
// A again with one of another size, and A with two of that size.
struct Orders {
  test::ThreeShapesSheet fixture{9};
  TBigpeiceLink three[3], one, again, two[2];
  Orders() {
    auto lay = [&](TBigpeiceLink* links, int count, double length, double width) {
      for (int k = 0; k < count; ++k) {
        TBigpeice& s = *links[k].Sheet;
        fixture.FillSheet(s);
        s.IdenticalSheets = 1;
        s.SheetNo = s.FirstNo = s.LastNo = k + 1;
        s.SheetLength = s.ResultLength = length;
        s.SheetWidth = s.ResultWidth = width;
        if (k + 1 < count) links[k].Next = &links[k + 1];
      }
    };
    lay(three, 3, 2440, 1830);
    lay(&one, 1, 2440, 1830);
    lay(&again, 1, 3210, 2250);
    lay(two, 2, 3210, 2250);
  }
  ~Orders() {
    for (auto& l : three) l.Next = nullptr;
    for (auto& l : two) l.Next = nullptr;
  }
};

// A fresh export of the same into a folder of the same name: what the set is.
Holding Fresh(const Format& f, const fs::path& where, const std::string& order, TBigpeiceLink* sheets,
              const TMachineJob& job, int counter) {
  FakeServices services;
  TCut_Machine writer(services);
  TMachineJob bare = job;
  bare.RecordFolder.clear();
  const fs::path folder = where / "set";
  EXPECT_TRUE(f.run(writer, folder, order, sheets, bare, counter)) << services.LastMessage();
  return HoldingOf(folder);
}

std::string RemovedMessage(const std::vector<std::string>& names) { return EarlierFilesRemovedText(names); }

// Per format: operator files in the folder, order A of three sheets, order B
// of one, then A again of one sheet. Every operator file and B's programs stay
// (where the folder is the set, B's take the place of A's), only the programs
// of A's first export that the second does not write go, each named. A
// read-only program of the earlier set stops the export before anything changes.
TEST(MachineExportRecords, AnExportRemovesOnlyWhatItsSetWroteThereBefore) {
  Orders orders;
  for (const Format& f : Formats()) {
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    TMachineJob job = orders.fixture.job;
    job.RecordFolder = tmp / "work" / "records";
    const fs::path folder = tmp / "plant" / "set";
    PutOperatorFiles(folder, f);
    const Holding operatorFiles = HoldingOf(folder);
    ASSERT_EQ(operatorFiles.size(), 30u);

    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    auto exportOrder = [&](const char* step, const std::string& order, TBigpeiceLink* sheets) {
      SCOPED_TRACE(step);
      const Holding fresh = Fresh(f, tmp / "fresh" / step, order, sheets, job, counter);
      services.Clear();
      EXPECT_TRUE(f.run(writer, folder, order, sheets, job, counter)) << services.LastMessage();
      return fresh;
    };
    const Holding a3 = exportOrder("A3", "A", &orders.three[0]);
    EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
    EXPECT_EQ(HoldingOf(folder), operatorFiles + a3);

    const Holding b1 = exportOrder("B1", "B", &orders.one);
    Holding want = f.folderIsTheSet ? operatorFiles + b1 : operatorFiles + a3 + b1;
    EXPECT_EQ(HoldingOf(folder), want);
    if (f.folderIsTheSet) {
      ASSERT_EQ(services.Messages().size(), 1u);
      EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
      EXPECT_EQ(services.Messages()[0].text, RemovedMessage(Gone(a3, b1)));
    } else {
      EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
    }

    // The earlier set's program that would go is read-only: nothing changes.
    const Holding earlier = f.folderIsTheSet ? b1 : a3;
    const Holding a1 = Fresh(f, tmp / "fresh" / "A1", "A", &orders.again, job, counter);
    const std::vector<std::string> gone = Gone(earlier, a1);
    ASSERT_FALSE(gone.empty());
    const fs::path readOnly = folder / gone.back();
    fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Holding before = HoldingOf(folder);
    services.Clear();
    const int counterBefore = counter;
    EXPECT_FALSE(f.run(writer, folder, "A", &orders.again, job, counter));
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
    EXPECT_EQ(services.Messages()[0].text, std::string(kFileOutputErrorText) + "\n" +
                                               WriteFailureText(readOnly, true, kFileReadOnlyText));
    EXPECT_EQ(HoldingOf(folder), before);
    EXPECT_EQ(counter, counterBefore);
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);

    services.Clear();
    EXPECT_TRUE(f.run(writer, folder, "A", &orders.again, job, counter)) << services.LastMessage();
    want = f.folderIsTheSet ? operatorFiles + a1 : operatorFiles + b1 + a1;
    EXPECT_EQ(HoldingOf(folder), want);
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
    EXPECT_EQ(services.Messages()[0].text, RemovedMessage(gone));
  }
}

// Two tables' programs in one folder: each export replaces only its own kind's.
TEST(MachineExportRecords, TwoKindsInOneFolderKeepEachOthersPrograms) {
  Orders orders;
  const std::vector<Format> formats = Formats();
  auto byName = [&](const char* what) {
    for (const Format& f : formats)
      if (std::string(f.what) == what) return f;
    ADD_FAILURE() << what;
    return formats[0];
  };
  const std::pair<const char*, const char*> pairs[] = {{"MorningSun", "N-numbered NC"},
                                                       {"comma NC", "MorningSun"},
                                                       {"IVACO", "CATCH"}};
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(std::string(first) + " and " + second);
    const Format one = byName(first), other = byName(second);
    test::TempFolder tmp;
    TMachineJob job = orders.fixture.job;
    job.RecordFolder = tmp / "records";
    const fs::path folder = tmp / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    struct Step {
      const Format& f;
      TBigpeiceLink* sheets;
    };
    Holding current[2];
    int k = 0;
    for (const Step& s : {Step{one, &orders.three[0]}, Step{other, &orders.three[0]}, Step{one, &orders.again},
                          Step{other, &orders.again}}) {
      SCOPED_TRACE(k);
      const int which = &s.f == &one ? 0 : 1;
      const Holding fresh = Fresh(s.f, tmp / ("fresh" + std::to_string(k++)), "A", s.sheets, job, counter);
      services.Clear();
      ASSERT_TRUE(s.f.run(writer, folder, "A", s.sheets, job, counter)) << services.LastMessage();
      const std::vector<std::string> gone = Gone(current[which], fresh);
      current[which] = fresh;
      EXPECT_EQ(HoldingOf(folder), current[0] + current[1]);
      if (gone.empty())
        EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
      else
        EXPECT_EQ(services.LastMessage(), RemovedMessage(gone));
    }
  }
}

// A program of the earlier set that is no longer what this program wrote (the
// operator changed it, or put something else under its name) is his now: it
// stays, and only the untouched one goes.
TEST(MachineExportRecords, AProgramChangedSinceItWasWrittenStays) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  struct Case {
    const char* what;
    std::function<void(const fs::path& program)> change;
  };
  const Case cases[] = {
      {"the same size, other bytes",
       [](const fs::path& p) {
         std::string bytes = ReadFileBytes(p).value();
         bytes[bytes.size() / 2] ^= 1;
         ASSERT_TRUE(WriteFileAtomic(p, bytes));
       }},
      {"another file under its name", [](const fs::path& p) { ASSERT_TRUE(WriteFileAtomic(p, "mine")); }},
      {"a link to a copy of it",
       [](const fs::path& p) {
         fs::copy_file(p, p.parent_path() / "copy.gla");
         fs::remove(p);
         fs::create_symlink("copy.gla", p);
       }},
      {"a folder", [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
      {"removed by the operator", [](const fs::path& p) { fs::remove(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    TMachineJob job = orders.fixture.job;
    job.RecordFolder = tmp / "records";
    const fs::path folder = tmp / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
    c.change(folder / "A-003.gla");
    Holding want = HoldingOf(folder);
    want.erase("A-002.gla");
    want.erase("A-001.gla");
    services.Clear();
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.again, job, counter));
    EXPECT_EQ(HoldingOf(folder), want + Fresh(f, tmp / "fresh", "A", &orders.again, job, 0));
    EXPECT_EQ(services.LastMessage(), RemovedMessage({"A-002.gla"}));
  }
}

// The step at which the child ends itself, and how many it has passed.
int killAt = 0, steps = 0;
void EndAtTheChosenStep(const fs::path&) {
  if (++steps == killAt) ::_exit(77);
}

// A folder in memory where the system has one: the kills are played by the
// step hook, not by a lost disk, so the disk's syncs only cost time here.
class MemoryFolder {
 public:
  MemoryFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string name = (base / "vetrix-kill-XXXXXX").string();
    if (::mkdtemp(name.data())) path_ = name;
  }
  ~MemoryFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  bool made() const { return !path_.empty(); }

 private:
  fs::path path_;
};

// Copies a folder's tree as it is (links as links, modes kept) over `to`.
void CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to.parent_path());
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// An export killed at every step that changes the folder (each file put in
// place, each removed, the journal and the record): after the next start the
// folder holds the old set whole or the new one whole, and the export after it
// leaves exactly its own set beside the operator's files. The formats whose
// sets differ in kind: programs by order, by the chosen name, with outline
// files beside them, and the folder's set with its index.
TEST(MachineExportRecords, AnExportKilledAtAnyStepLeavesOneWholeSetAfterTheNextStart) {
  Orders orders;
  for (const Format& f : Formats()) {
    if (!std::set<std::string>{"IVACO", "Champion", "Bottero", "Eagle"}.count(f.what)) continue;
    SCOPED_TRACE(f.what);
    MemoryFolder tmp;
    ASSERT_TRUE(tmp.made());
    TMachineJob job = orders.fixture.job;
    // The counter each export starts from, so that Bottero's outlines are numbered alike.
    const Holding oldSet = Fresh(f, tmp / "fresh" / "old", "A", &orders.three[0], job, 0);
    const Holding newSet = Fresh(f, tmp / "fresh" / "new", "A", &orders.two[0], job, 3);
    const Holding lastSet = Fresh(f, tmp / "fresh" / "last", "A", &orders.one, job, 6);
    ASSERT_NE(oldSet, newSet);

    // The folder with the operator's files and the old set, and its record, as
    // each try starts. Written afresh, not copied: the record knows its
    // programs as the very files written, which a copy is not.
    const fs::path work = tmp / "work", folder = tmp / "plant" / "set";
    job.RecordFolder = MachineExportRecordFolder(work);
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    Holding operatorFiles;
    auto start = [&] {
      fs::remove_all(folder);
      fs::remove_all(work);
      PutOperatorFiles(folder, f);
      operatorFiles = HoldingOf(folder);
      counter = 0;
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
      ASSERT_EQ(HoldingOf(folder), operatorFiles + oldSet);
    };

    bool completed = false;
    for (int k = 1; !completed && k < 40; ++k) {
      SCOPED_TRACE("killed at step " + std::to_string(k));
      start();
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        killAt = k;
        steps = 0;
        SetFileStepCall(&EndAtTheChosenStep);
        counter = 3;
        ::_exit(f.run(writer, folder, "A", &orders.two[0], job, counter) ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_NE(WEXITSTATUS(status), 1) << "the export failed without being killed";
      completed = WEXITSTATUS(status) == 0;

      // The next start.
      EXPECT_EQ(CompleteInterruptedExports(job.RecordFolder), "");
      const Holding after = HoldingOf(folder);
      const bool oldWhole = after == operatorFiles + oldSet, newWhole = after == operatorFiles + newSet;
      EXPECT_TRUE(oldWhole || newWhole) << testing::PrintToString(NamesOf(after));
      if (completed) EXPECT_TRUE(newWhole);

      // The record knows which set is there: the next export removes just its programs.
      counter = 6;
      services.Clear();
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
      EXPECT_EQ(HoldingOf(folder), operatorFiles + lastSet);
      const std::vector<std::string> gone = Gone(newWhole ? newSet : oldSet, lastSet);
      if (!gone.empty()) EXPECT_EQ(services.LastMessage(), RemovedMessage(gone));
      for (const std::string& name : test::FolderNames(job.RecordFolder))
        EXPECT_EQ(fs::path(name).extension(), ".txt") << "a journal is left: " << name;
    }
    EXPECT_TRUE(completed) << "the export never ran to its end";
  }
}

// The next export into the folder completes an interrupted set too, before it
// writes its own, when the program was not started again in between.
TEST(MachineExportRecords, TheNextExportIntoTheFolderCompletesAnInterruptedOne) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  test::TempFolder tmp;
  TMachineJob job = orders.fixture.job;
  job.RecordFolder = MachineExportRecordFolder(tmp / "work");
  const fs::path folder = tmp / "set";
  FakeServices services;
  TCut_Machine writer(services);
  int counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
  // Killed after the journal and the first program were put in place.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    killAt = 3;
    steps = 0;
    SetFileStepCall(&EndAtTheChosenStep);
    ::_exit(f.run(writer, folder, "A", &orders.two[0], job, counter) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 77);
  // A mix now: the new A-001 beside the old A-002 and A-003.
  const Holding mixed = HoldingOf(folder);
  const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.two[0], job, 0);
  const Holding last = Fresh(f, tmp / "last", "B", &orders.one, job, 0);
  EXPECT_EQ(mixed.at("A-001.gla"), newSet.at("A-001.gla"));
  EXPECT_NE(mixed.at("A-002.gla"), newSet.at("A-002.gla"));
  // Another order into the same folder: the interrupted set is completed first.
  ASSERT_TRUE(f.run(writer, folder, "B", &orders.one, job, counter)) << services.LastMessage();
  EXPECT_EQ(HoldingOf(folder), newSet + last);
  EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
}

// A folder put where the second program goes, just before it goes in place.
fs::path blockAt;
void BlockTheThirdStep(const fs::path&) {
  if (++steps == 3) {
    fs::remove(blockAt);
    fs::create_directories(blockAt / "inside");
  }
}

// A program that cannot be put in place after others were (a folder of its
// name appeared): the export says which and why, and once the cause is gone
// the next export into the folder first completes that set.
TEST(MachineExportRecords, AFileThatCannotBePutInPlacePartWayIsCompletedByTheNextExport) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  test::TempFolder tmp;
  TMachineJob job = orders.fixture.job;
  job.RecordFolder = MachineExportRecordFolder(tmp / "work");
  const fs::path folder = tmp / "set";
  FakeServices services;
  TCut_Machine writer(services);
  int counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
  steps = 0;
  blockAt = folder / "A-002.gla";
  SetFileStepCall(&BlockTheThirdStep);
  services.Clear();
  const bool done = f.run(writer, folder, "A", &orders.two[0], job, counter);
  SetFileStepCall(nullptr);
  EXPECT_FALSE(done);
  EXPECT_EQ(services.LastMessage(), std::string(kFileOutputErrorText) + "\n" +
                                        WriteFailureText(blockAt, true, "同名的是一个文件夹，不是文件"));
  fs::remove_all(blockAt);
  const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.two[0], job, 0);
  const Holding last = Fresh(f, tmp / "last", "B", &orders.one, job, 0);
  services.Clear();
  ASSERT_TRUE(f.run(writer, folder, "B", &orders.one, job, counter)) << services.LastMessage();
  EXPECT_EQ(HoldingOf(folder), newSet + last);
  EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
}

// Many programs removed: the message counts them all and names the first 20.
TEST(MachineExportRecords, TheMessageNamesTheFirstTwentyRemovedFiles) {
  Orders orders;
  TBigpeiceLink many[23];
  for (int k = 0; k < 23; ++k) {
    orders.fixture.FillSheet(*many[k].Sheet);
    many[k].Sheet->IdenticalSheets = 1;
    many[k].Sheet->SheetNo = many[k].Sheet->FirstNo = many[k].Sheet->LastNo = k + 1;
    if (k < 22) many[k].Next = &many[k + 1];
  }
  test::TempFolder tmp;
  TMachineJob job = orders.fixture.job;
  job.RecordFolder = tmp / "records";
  FakeServices services;
  TCut_Machine writer(services);
  ASSERT_TRUE(writer.ExportNcNumbered((tmp / "set").string(), "A", &many[0], job));
  services.Clear();
  ASSERT_TRUE(writer.ExportNcNumbered((tmp / "set").string(), "A", &orders.one, job));
  std::string want = "已删除先前输出、本次没有重写的 22 个文件：";
  for (int n = 2; n <= 21; ++n) want += "\n" + NcNumberedFileName("A", n);
  EXPECT_EQ(services.LastMessage(), want + "\n...");
  EXPECT_EQ(test::FolderNames(tmp / "set"), std::vector<std::string>{"A-001.NC"});
  for (auto& l : many) l.Next = nullptr;
}

}  // namespace
}  // namespace vetrix
