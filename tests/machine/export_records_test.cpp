// An export into a folder that holds the operator's own files, other orders'
// programs and other tables' programs removes only what the same set wrote
// there before and does not write again; a killed export is completed or left
// whole by the next start, never a mix of two sets.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/SimulatedDay.h"
#include "common/TempFolder.h"
#include "common/UsbStick.h"
#include "machine/Catch.h"
#include "machine/Champion.h"
#include "machine/Cut_Machine.h"
#include "machine/Eagle.h"
#include "machine/ExportRecords.h"
#include "machine/ExportRecordsParts.h"
#include "machine/Ivaco.h"
#include "machine/MachineSheets.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "machine/PathFormats.h"
#include "platform/FakeServices.h"
#include "platform/TextFile.h"

namespace vetrix {
// Leaves the test out, saying why, where no stick image of the disk can be made here.
#define VETRIX_SKIP_WITHOUT_STICK(disk)                                              \
  if (const std::string why = test::StickUnavailable(disk); !why.empty())          \
  GTEST_SKIP() << "no " << test::StickDiskName(disk) << " stick image here: " << why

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
    // The folder's own note of its exports is no program.
    if (IsTemporary(name) || name == kExportFolderNoteName || name == kExportFolderSpareNoteName) continue;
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
// Returns what the folder then holds.
Holding PutOperatorFiles(const fs::path& folder, const Format& f) {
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
  return HoldingOf(folder);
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
  // The fixture's job, with its records kept in the working folder `work`.
  TMachineJob JobRecordedIn(const fs::path& work) const {
    TMachineJob job = fixture.job;
    job.RecordFolder = MachineExportRecordFolder(work);
    return job;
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

// The files of order A's own pattern among the operator's (PutOperatorFiles,
// PutStickOperatorFiles): no record knows them, so every export of A names
// them. Where the folder is the set its names follow the folder, and
// outlines follow a running counter: none is of the set's pattern there.
std::vector<std::string> OrdersOwnLookAlikes(const Format& f) {
  if (f.folderIsTheSet || std::string(f.what) == "Bottero") return {};
  return {f.program("A", 9)};
}

// The message of the files of the set's pattern no record knows, `names`
// and the operator's look-alikes, as a line of AllMessages (none where there
// are none).
std::string LookAlikesMessage(const fs::path& folder, const Format& f, std::vector<std::string> names = {}) {
  for (const std::string& name : OrdersOwnLookAlikes(f)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names.empty() ? std::string() : ProgramsNotProvenText(folder.string(), names) + "\n";
}

// Every message the operator saw, one after the other.
std::string AllMessages(const FakeServices& services) {
  std::string all;
  for (const auto& m : services.Messages()) all += m.text + "\n";
  return all;
}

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
    const Holding operatorFiles = PutOperatorFiles(folder, f);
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
    EXPECT_EQ(AllMessages(services), LookAlikesMessage(folder, f));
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
    ASSERT_GE(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].title, kFileOutputTitle);
    EXPECT_EQ(AllMessages(services), RemovedMessage(gone) + "\n" + LookAlikesMessage(folder, f));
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
// stays, only the untouched one goes, and he is told why it still stands: as
// changed once, then, a plain file, at every later export while it stands.
TEST(MachineExportRecords, AProgramChangedSinceItWasWrittenStays) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  struct Case {
    const char* what;
    std::function<void(const fs::path& program)> change;
    bool named;  // something stands at the name, and the operator is told of it
    // A plain file stands there, which a table may cut: it is named again at
    // every export while it stands.
    bool namedAgain;
  };
  const Case cases[] = {
      {"the same size, other bytes",
       [](const fs::path& p) {
         std::string bytes = ReadFileBytes(p).value();
         bytes[bytes.size() / 2] ^= 1;
         ASSERT_TRUE(WriteFileAtomic(p, bytes));
       },
       true, true},
      {"another file under its name", [](const fs::path& p) { ASSERT_TRUE(WriteFileAtomic(p, "mine")); }, true,
       true},
      {"a link to a copy of it",
       [](const fs::path& p) {
         fs::copy_file(p, p.parent_path() / "copy.gla");
         fs::remove(p);
         fs::create_symlink("copy.gla", p);
       },
       true, false},
      {"a folder",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       true, false},
      {"removed by the operator", [](const fs::path& p) { fs::remove(p); }, false, false},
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
    const Holding after = want + Fresh(f, tmp / "fresh", "A", &orders.again, job, 0);
    EXPECT_EQ(HoldingOf(folder), after);
    std::string told = RemovedMessage({"A-002.gla"}) + "\n";
    if (c.named) told += std::string(kEarlierProgramsChangedText) + folder.string() + "\nA-003.gla\n";
    EXPECT_EQ(AllMessages(services), told);
    // Told as changed once; while it stands beside the set, every later
    // export of the order names it again, as a file it cannot prove its own.
    for (int again = 0; again < 2; ++again) {
      services.Clear();
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.again, job, counter));
      EXPECT_EQ(HoldingOf(folder), after);
      EXPECT_EQ(AllMessages(services),
                c.namedAgain ? ProgramsNotProvenText(folder.string(), {"A-003.gla"}) + "\n" : std::string());
    }
  }
}

// A program another working folder's later export of the order wrote at an
// earlier program's name holds other bytes than this working folder's record
// knows, but the folder's note names those very bytes there: it is the
// order's earlier program, goes as one, and is not told as changed by the
// operator.
TEST(MachineExportRecords, AnotherWorkingFoldersLaterProgramIsNotToldAsChanged) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  test::TempFolder tmp;
  TMachineJob first = orders.JobRecordedIn(tmp / "first"), second = orders.JobRecordedIn(tmp / "second");
  const fs::path folder = tmp / "set";
  FakeServices services;
  TCut_Machine writer(services);
  int counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], first, counter));
  const Holding firsts = HoldingOf(folder);
  // The second writes the order's two larger sheets at the first two names.
  counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.two[0], second, counter)) << services.LastMessage();
  const std::string name = f.program("A", 2);
  ASSERT_TRUE(HoldingOf(folder).count(name));
  ASSERT_NE(HoldingOf(folder).at(name), firsts.at(name));
  services.Clear();
  counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, first, counter)) << services.LastMessage();
  EXPECT_EQ(HoldingOf(folder), Fresh(f, tmp / "fresh", "A", &orders.one, first, 0));
  EXPECT_EQ(AllMessages(services), RemovedMessage({name}) + "\n");
}

// The step at which the child ends itself, and how many it has passed.
int killAt = 0, steps = 0;
void EndAtTheChosenStep(const fs::path&) {
  if (++steps == killAt) ::_exit(77);
}

// Runs an export in a child process that ends itself at step `k` (counting
// each file put in place or removed). The child's exit: 77 when it was ended
// there, 0 when the export ran to its end first, 1 when it failed.
int ExportKilledAt(int k, const Format& f, TCut_Machine& writer, const fs::path& folder, TBigpeiceLink* sheets,
                   const TMachineJob& job, int counter) {
  const pid_t child = ::fork();
  if (child == 0) {
    killAt = k;
    steps = 0;
    SetFileStepCall(&EndAtTheChosenStep);
    ::_exit(f.run(writer, folder, "A", sheets, job, counter) ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  return WEXITSTATUS(status);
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

// Where most tests of one kind of set start: a folder in memory, the job with
// its records in the working folder "work", the plant's export folder
// "plant/set" and a writer with its sheet counter.
struct Plant {
  explicit Plant(Orders& o) : orders(o), job(o.JobRecordedIn(tmp / "work")) {}
  // What a fresh export of order A's `sheets` into a folder named like ours writes.
  Holding FreshSet(const Format& f, const char* name, TBigpeiceLink* sheets, int from) const {
    return Fresh(f, tmp / "fresh" / name, "A", sheets, job, from);
  }
  // Order A's three sheets exported into the folder: the set a test then replaces.
  bool ExportTheFirstSet(const Format& f) { return Export(f, &orders.three[0]); }
  // Where each try of a killed export starts: the folder afresh with the
  // operator's files (`operatorFiles`: what it then holds) and order A's three
  // sheets exported into it as `written` (the folder, or the folder with an
  // ending), the records knowing that set alone. The sheet counter is its own.
  void StartWithTheOldSet(const Format& f, const fs::path& written, Holding& operatorFiles) {
    fs::remove_all(folder);
    fs::remove_all(job.RecordFolder);
    operatorFiles = PutOperatorFiles(folder, f);
    int firstCounter = 0;
    ASSERT_TRUE(f.run(writer, written, "A", &orders.three[0], job, firstCounter)) << services.LastMessage();
  }
  // Order A's `sheets` exported into the folder, numbered on from the counter.
  bool Export(const Format& f, TBigpeiceLink* sheets) { return f.run(writer, folder, "A", sheets, job, counter); }
  Orders& orders;
  MemoryFolder tmp;
  TMachineJob job;
  const fs::path folder = tmp / "plant" / "set";
  FakeServices services;
  TCut_Machine writer{services};
  int counter = 0;
};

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
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    // The counter each export starts from, so that Bottero's outlines are numbered alike.
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const Holding lastSet = plant.FreshSet(f, "last", &orders.one, 6);
    ASSERT_NE(oldSet, newSet);

    // The folder with the operator's files and the old set, and its record, as
    // each try starts. Written afresh, not copied: the record knows its
    // programs as the very files written, which a copy is not.
    Holding operatorFiles;
    auto start = [&] {
      ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
      ASSERT_EQ(HoldingOf(plant.folder), operatorFiles + oldSet);
    };

    bool completed = false;
    for (int k = 1; !completed && k < 40; ++k) {
      SCOPED_TRACE("killed at step " + std::to_string(k));
      start();
      const int exit = ExportKilledAt(k, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3);
      ASSERT_NE(exit, 1) << "the export failed without being killed";
      completed = exit == 0;

      // The next start.
      EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
      const Holding after = HoldingOf(plant.folder);
      const bool oldWhole = after == operatorFiles + oldSet, newWhole = after == operatorFiles + newSet;
      EXPECT_TRUE(oldWhole || newWhole) << testing::PrintToString(NamesOf(after));
      if (completed) EXPECT_TRUE(newWhole);

      // The record knows which set is there: the next export removes just its programs.
      plant.counter = 6;
      plant.services.Clear();
      ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
      EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + lastSet);
      const std::vector<std::string> gone = Gone(newWhole ? newSet : oldSet, lastSet);
      EXPECT_EQ(AllMessages(plant.services),
                (gone.empty() ? std::string() : RemovedMessage(gone) + "\n") + LookAlikesMessage(plant.folder, f));
      for (const std::string& name : test::FolderNames(plant.job.RecordFolder))
        EXPECT_EQ(fs::path(name).extension(), ".txt") << "a journal is left: " << name;
    }
    EXPECT_TRUE(completed) << "the export never ran to its end";
  }
}

// An export killed at every step, the journal's and the record's writing
// among them: after the next start no half-written record, journal or note
// stays among the records, and the one this start wrote is whole.
TEST(MachineExportRecords, AKillLeavesNoHalfWrittenRecordAfterTheNextStart) {
  Orders orders;
  const Format f = Formats().front();
  Plant plant(orders);
  ASSERT_TRUE(plant.tmp.made());
  int cutShort = 0;
  bool completed = false;
  for (int k = 1; !completed && k < 40; ++k) {
    SCOPED_TRACE("killed at step " + std::to_string(k));
    Holding operatorFiles;
    ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
    const int exit = ExportKilledAt(k, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3);
    ASSERT_NE(exit, 1);
    completed = exit == 0;
    for (const std::string& name : test::FolderNames(plant.job.RecordFolder)) cutShort += IsTemporary(name);
    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    for (const std::string& name : test::FolderNames(plant.job.RecordFolder))
      EXPECT_FALSE(IsTemporary(name)) << "left among the records: " << name;
  }
  EXPECT_GT(cutShort, 0) << "no kill cut a record's writing short";
}

// The formats whose sets differ in kind: programs by order (two name forms),
// by the chosen name, with outline files beside them, and the folder's set.
std::vector<Format> KindsOfSets() {
  std::vector<Format> kinds;
  for (const Format& f : Formats())
    if (std::set<std::string>{"IVACO", "N-numbered NC", "Champion", "Bottero", "Eagle"}.count(f.what))
      kinds.push_back(f);
  return kinds;
}

// A line of the message is the name, or the name and why.
bool Named(const std::string& message, const std::string& name) {
  for (const std::string& line : SplitLines(message))
    if (line == name || line.rfind(name + "：", 0) == 0) return true;
  return false;
}

// The names a message lists after a line that begins with `text` (the folder
// follows it there), up to an empty line or the next line with a heading's colon.
std::vector<std::string> NamesListedAfter(const std::string& message, const std::string& text) {
  std::vector<std::string> names;
  bool in = false;
  for (const std::string& line : SplitLines(message)) {
    if (line.rfind(text, 0) == 0) in = true;
    else if (line.empty() || line.find("：") != std::string::npos) in = false;
    else if (in) names.push_back(line);
  }
  return names;
}

// The temporary files in a folder, with their bytes.
Holding TemporariesIn(const fs::path& folder) {
  Holding held;
  for (const std::string& name : test::FolderNames(folder))
    if (IsTemporary(name)) held[name] = ReadFileBytes(folder / name).value_or("?");
  return held;
}

// The files that must stay as they are, and the new set whole in the folder
// or each of its programs not in place named in the start's message.
void ExpectKeptAndNamed(const Holding& after, const Holding& kept, const Holding& newSet,
                        const std::string& message) {
  for (const auto& [name, bytes] : kept)
    EXPECT_EQ(after.count(name) ? after.at(name) : std::string("(gone)"), bytes) << name << " changed";
  for (const auto& [name, bytes] : newSet)
    if (!after.count(name) || after.at(name) != bytes)
      EXPECT_TRUE(Named(message, name)) << name << " is not in place and not named:\n" << message;
}

// No temporary file is left in the folder, and no journal or note among the records.
void ExpectNothingLeftOver(const fs::path& folder, const fs::path& records) {
  for (const std::string& name : test::FolderNames(folder))
    EXPECT_FALSE(IsTemporary(name)) << "a temporary file is left: " << name;
  for (const std::string& name : test::FolderNames(records))
    if (!IsTemporary(name))
      EXPECT_EQ(fs::path(name).extension(), ".txt") << "left among the records: " << name;
}

bool JournalIn(const fs::path& records) {
  for (const std::string& name : test::FolderNames(records))
    if (fs::path(name).extension() == ".journal") return true;
  return false;
}

// Order A's three sheets written into the plant's folder (`three`, beside
// the operator's files), the program that the export of its two larger sheets
// (`two`) does not write edited since (`edited`), and that export killed once
// its journal is in place, before its first program.
struct FoundEdited {
  Holding three, two, operatorFiles;
  std::string edited;
};
void ExportFindingAnEditKilledAfterItsJournal(Plant& plant, const Format& f, FoundEdited& e) {
  e.three = plant.FreshSet(f, "three", &plant.orders.three[0], 0);
  e.two = plant.FreshSet(f, "two", &plant.orders.two[0], 3);
  e.edited = Gone(e.three, e.two).back();
  ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, e.operatorFiles));
  std::ofstream(plant.folder / e.edited, std::ios::app | std::ios::binary) << "edited";
  ASSERT_EQ(ExportKilledAt(2, f, plant.writer, plant.folder, &plant.orders.two[0], plant.job, 3), 77);
}

// An export that found an earlier program edited since it was written, killed
// once its journal is in place: the start that completes the journal names
// the program as changed where it still holds other bytes then, and says
// nothing of one gone since; one put back with exactly the bytes written is
// an earlier program of the order again. A journal as exports wrote it before
// they kept what they found changed completes as it always did.
TEST(MachineExportRecords, TheStartNamesTheEarlierProgramAKilledExportFoundChanged) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  enum class Told { Nothing, Changed, KeptAsACopy };
  struct Case {
    const char* what;
    bool oldJournal;  // the journal without its line of what the export found changed
    // What the operator does at the edited program's name before the start.
    std::function<void(const fs::path& program, const std::string& written)> then;
    bool stays;  // what he left at the name stays as it is
    Told told;
  };
  const Case cases[] = {
      {"left as edited", false, [](const fs::path&, const std::string&) {}, true, Told::Changed},
      {"removed since", false, [](const fs::path& p, const std::string&) { fs::remove(p); }, false, Told::Nothing},
      {"the bytes written put back into the file", false,
       [](const fs::path& p, const std::string& written) {
         std::ofstream(p, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc) << written;
       },
       false, Told::Nothing},
      {"a copy of the bytes written saved at its name", false,
       [](const fs::path& p, const std::string& written) { ASSERT_TRUE(WriteFileAtomic(p, written)); }, true,
       Told::KeptAsACopy},
      {"a journal of before, the program left as edited", true, [](const fs::path&, const std::string&) {}, true,
       Told::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    FoundEdited e;
    ASSERT_NO_FATAL_FAILURE(ExportFindingAnEditKilledAfterItsJournal(plant, f, e));
    const Holding &three = e.three, &two = e.two, &operatorFiles = e.operatorFiles;
    const std::string& edited = e.edited;
    if (c.oldJournal) {
      // As the export wrote it before: the same journal without that line.
      int dropped = 0;
      for (const std::string& name : test::FolderNames(plant.job.RecordFolder)) {
        if (fs::path(name).extension() != ".journal") continue;
        std::string before;
        for (const std::string& line : SplitLines(ReadFileBytes(plant.job.RecordFolder / name).value()))
          if (line.rfind("changed\t", 0) == 0) ++dropped;
          else before += line + "\n";
        ASSERT_TRUE(WriteFileAtomic(plant.job.RecordFolder / name, before));
      }
      ASSERT_EQ(dropped, 1) << "the journal does not carry the program found changed";
    }
    c.then(plant.folder / edited, three.at(edited));
    Holding left;
    if (c.stays) left[edited] = ReadFileBytes(plant.folder / edited).value();
    const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + two + left);
    const std::string folder = plant.folder.string();
    EXPECT_EQ(message, c.told == Told::Changed       ? EarlierProgramsChangedText(folder, {edited})
                       : c.told == Told::KeptAsACopy ? EarlierProgramsKeptText(folder, {edited})
                                                     : std::string());
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
}

// An export that found an earlier program edited, killed once its journal is
// in place; before the start, the second working folder exports the order
// anew over the folder, and the folder's note names what it wrote at that
// name: the start that completes the journal does not tell the program as
// the operator's change.
TEST(MachineExportRecords, TheStartDoesNotTellAsChangedWhatTheOtherWorkingFolderWroteWhileTheJournalWaited) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  Plant plant(orders);
  ASSERT_TRUE(plant.tmp.made());
  FoundEdited e;
  ASSERT_NO_FATAL_FAILURE(ExportFindingAnEditKilledAfterItsJournal(plant, f, e));
  const std::string& edited = e.edited;
  ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
  // Its third sheet of another size.
  orders.three[2].Sheet->SheetLength = orders.three[2].Sheet->ResultLength = 3000;
  int counter = 0;
  ASSERT_TRUE(f.run(plant.writer, plant.folder, "A", &orders.three[0], orders.JobRecordedIn(plant.tmp / "second"),
                    counter))
      << plant.services.LastMessage();
  const Holding seconds = HoldingOf(plant.folder);
  ASSERT_NE(seconds.at(edited), e.three.at(edited));
  const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
  EXPECT_EQ(message.find(EarlierProgramsChangedText(plant.folder.string(), {edited})), std::string::npos) << message;
  EXPECT_EQ(HoldingOf(plant.folder).at(edited), seconds.at(edited));
  EXPECT_FALSE(JournalIn(plant.job.RecordFolder));
}

// A journal's line of a program it puts in place: "place", "place-unnoted"
// where what stood at its name is no program the folder's note named, or
// "place-his" where it was the operator's own file.
bool IsPlaceTag(std::string_view tag) { return tag == "place" || tag == "place-unnoted" || tag == "place-his"; }
// The rest of such a line after its tag, or nothing for another line.
std::optional<std::string> PlaceLineRest(const std::string& line) {
  const size_t tab = line.find('\t');
  if (tab == std::string::npos || !IsPlaceTag(std::string_view(line).substr(0, tab))) return std::nullopt;
  return line.substr(tab + 1);
}

// The names a working folder's waiting journals put in place, each with the
// set its record holds it in ("A.bot").
std::map<std::string, std::string> JournalPlaces(const fs::path& records) {
  std::map<std::string, std::string> places;
  for (const std::string& name : test::FolderNames(records)) {
    if (fs::path(name).extension() != ".journal") continue;
    std::set<std::string> placed;
    std::string set;
    for (const std::string& line : SplitLines(ReadFileBytes(records / name).value_or(""))) {
      std::vector<std::string> f;
      for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      if (IsPlaceTag(f[0]) && f.size() > 5) placed.insert(f[5]);
      else if (f[0] == "set" && f.size() > 2) set = f[2];
      else if (f[0] == "file" && !set.empty() && placed.count(f.back())) places[f.back()] = set;
    }
  }
  return places;
}

// The program names on the lines of each of a working folder's waiting
// journals that begin with `kind`, by the journal's file name.
std::map<std::string, std::set<std::string>> JournalNames(const fs::path& records, std::string_view kind) {
  std::map<std::string, std::set<std::string>> names;
  for (const std::string& name : test::FolderNames(records)) {
    if (fs::path(name).extension() != ".journal") continue;
    for (const std::string& line : SplitLines(ReadFileBytes(records / name).value_or(""))) {
      if (line == "record") break;
      if (line.rfind(kind, 0) == 0) names[name].insert(line.substr(line.rfind('\t') + 1));
    }
  }
  return names;
}

// The earlier programs each waiting journal is still to remove.
std::map<std::string, std::set<std::string>> JournalRemovals(const fs::path& records) {
  return JournalNames(records, "remove");
}

// The earlier programs each waiting journal found edited or replaced when its
// export began.
std::map<std::string, std::set<std::string>> JournalChanged(const fs::path& records) {
  return JournalNames(records, "changed\t");
}

// The first program of the new set not (yet) in place; the first one when all are.
std::string NotYetInPlace(const fs::path& folder, const Holding& newSet) {
  for (const auto& [name, bytes] : newSet)
    if (ReadFileBytes(folder / name) != bytes) return name;
  return newSet.begin()->first;
}

// An export killed at every step, then the operator, before the next start:
// takes the folder away (the stick pulled) and brings it back after a start,
// deletes the old set by hand, renames a program in place as cut (as a
// table does), saves a file of his own at a name the set has
// still to write, or edits a program. His files stay as he left them, and
// the start leaves the new set whole or names each program not in place;
// while the folder is away it names them all and keeps what it needs.
TEST(MachineExportRecords, AKilledExportAndWhatTheOperatorDidThenLeaveHisFilesAndNameWhatIsNotInPlace) {
  Orders orders;
  struct Action {
    const char* what;
    // Returns the files he saved or edited, which are his now.
    std::function<Holding(const fs::path& folder, const Holding& oldSet, const Holding& newSet)> act;
    bool folderAway = false;
  };
  const Action actions[] = {
      {"the folder away at the start, back later", [](const fs::path&, const Holding&, const Holding&) {
         return Holding{};
       }, true},
      {"the old set deleted by hand",
       [](const fs::path& folder, const Holding& oldSet, const Holding& newSet) {
         for (const Holding* set : {&oldSet, &newSet})
           for (const auto& [name, bytes] : *set) fs::remove(folder / name);
         return Holding{};
       }},
      {"his own file at a name still to be written",
       [](const fs::path& folder, const Holding&, const Holding& newSet) {
         const std::string name = NotYetInPlace(folder, newSet);
         fs::remove(folder / name);
         EXPECT_TRUE(WriteFileAtomic(folder / name, "the operator's own"));
         return Holding{{name, "the operator's own"}};
       }},
      {"a program edited",
       [](const fs::path& folder, const Holding&, const Holding& newSet) {
         std::string name = NotYetInPlace(folder, newSet);
         if (!fs::exists(folder / name)) name = newSet.begin()->first;
         std::ofstream(folder / name, std::ios::app | std::ios::binary) << "edited";
         return Holding{{name, ReadFileBytes(folder / name).value()}};
       }},
      {"a program already in place renamed as cut at the table",
       [](const fs::path& folder, const Holding& oldSet, const Holding& newSet) {
         for (const auto& [name, bytes] : newSet)
           if (oldSet.count(name) && oldSet.at(name) != bytes && ReadFileBytes(folder / name) == bytes) {
             fs::rename(folder / name, folder / ("已切" + name));
             return Holding{{"已切" + name, bytes}};
           }
         return Holding{};
       }},
  };
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const fs::path away = plant.tmp / "plant" / "away";
    const std::string folderText = fs::weakly_canonical(plant.folder).string();
    for (const Action& a : actions) {
      SCOPED_TRACE(a.what);
      bool completed = false;
      for (int k = 1; !completed && k < 40; ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k));
        Holding operatorFiles;
        ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
        const int exit = ExportKilledAt(k, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3);
        ASSERT_NE(exit, 1) << "the export failed without being killed";
        completed = exit == 0;

        const Holding his = a.act(plant.folder, oldSet, newSet);
        const bool journal = JournalIn(plant.job.RecordFolder);
        if (a.folderAway) {
          fs::rename(plant.folder, away);
          const Holding there = HoldingOf(away);
          const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
          if (journal) {
            EXPECT_EQ(message.rfind(kExportNotCompletedText + folderText + "\n" + kExportFolderAwayText, 0), 0u)
                << message;
            for (const auto& [name, bytes] : newSet) EXPECT_TRUE(Named(message, name)) << name << "\n" << message;
            EXPECT_TRUE(JournalIn(plant.job.RecordFolder)) << "the journal is not kept while the folder is away";
          } else {
            EXPECT_EQ(message, "");
          }
          EXPECT_FALSE(fs::exists(plant.folder));
          EXPECT_EQ(HoldingOf(away), there);
          fs::rename(away, plant.folder);
        }
        const Holding before = HoldingOf(plant.folder);
        const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
        const Holding after = HoldingOf(plant.folder);
        ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
        if (!journal) {
          // Nothing was under way: nothing changes.
          EXPECT_EQ(message, "");
          EXPECT_EQ(after, before);
          continue;
        }
        ExpectKeptAndNamed(after, operatorFiles + his, newSet, message);
        if (!message.empty()) EXPECT_EQ(message.rfind(kExportCompletedExceptText + folderText, 0), 0u) << message;
        // No backup was put back here.
        EXPECT_EQ(message.find(kProgramRestoredText), std::string::npos) << message;
        EXPECT_EQ(message.find(kEarlierRestoredText), std::string::npos) << message;
        if (his.empty() && a.folderAway) EXPECT_EQ(after, operatorFiles + newSet);
        // No program of the old set stays beside the new one, unless the operator made it his.
        for (const auto& [name, bytes] : oldSet)
          if (!newSet.count(name) && !his.count(name)) EXPECT_FALSE(after.count(name)) << name << " of the old set stays";
      }
      EXPECT_TRUE(completed) << "the export never ran to its end";
    }
  }
}

// Two working folders export one order into one folder. The programs the
// second wrote there hold the same bytes as the first's earlier set: the
// first's leftover journal at its next start neither removes nor replaces
// them (they came after it), they are named; the first's next export of the
// order takes them for the order's earlier programs, which they are, and
// removes those it does not write again.
TEST(MachineExportRecords, AnotherWorkingFoldersProgramsOfTheSameBytesAreTheOrdersEarlierSet) {
  Orders orders;
  struct Case {
    const char* what;
    bool killed;  // the first's export of the new set killed after its journal, then a start
  };
  for (const Case& c : {Case{"a journal left by a killed export", true}, Case{"the next export", false}}) {
    SCOPED_TRACE(c.what);
    for (const Format& f : KindsOfSets()) {
      SCOPED_TRACE(f.what);
      Plant plant(orders);
      ASSERT_TRUE(plant.tmp.made());
      TMachineJob first = orders.fixture.job, second = orders.fixture.job;
      first.RecordFolder = MachineExportRecordFolder(plant.tmp / "first");
      second.RecordFolder = MachineExportRecordFolder(plant.tmp / "second");
      const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
      const Holding newSet = Fresh(f, plant.tmp / "fresh" / "new", "A", &orders.two[0], first, 3);
      ASSERT_TRUE(f.run(plant.writer, plant.folder, "A", &orders.three[0], first, plant.counter));
      if (c.killed) {
        // Ended when the journal is in place, before any program.
        ASSERT_EQ(ExportKilledAt(2, f, plant.writer, plant.folder, &orders.two[0], first, 3), 77);
      }
      // The second working folder's export of the same, in the same folder.
      // The file behind each name: the second's programs are files of their own.
      auto filesIn = [&plant] {
        std::map<std::string, ino_t> files;
        for (const std::string& name : test::FolderNames(plant.folder)) {
          struct stat st {};
          if (name != kExportFolderNoteName && ::lstat((plant.folder / name).c_str(), &st) == 0)
            files[name] = st.st_ino;
        }
        return files;
      };
      const auto beforeSecond = filesIn();
      plant.counter = 0;
      ASSERT_TRUE(f.run(plant.writer, plant.folder, "A", &orders.three[0], second, plant.counter))
          << plant.services.LastMessage();
      const Holding secondsSet = HoldingOf(plant.folder);
      // What the second wrote: at the first's programs' names, or at names of its
      // own where Bottero's outline numbers passed over the first's outlines.
      Holding secondsOwn;
      for (const auto& [name, file] : filesIn())
        if (secondsSet.count(name) && (!beforeSecond.count(name) || beforeSecond.at(name) != file))
          secondsOwn[name] = secondsSet.at(name);
      ASSERT_FALSE(secondsOwn.empty());
      plant.services.Clear();
      if (c.killed) {
        const std::string message = CompleteInterruptedExports(first.RecordFolder);
        ExpectKeptAndNamed(HoldingOf(plant.folder), operatorFiles + secondsOwn, newSet, message);
        ExpectNothingLeftOver(plant.folder, first.RecordFolder);
      } else {
        const Holding last = Fresh(f, plant.tmp / "fresh" / "last", "A", &orders.one, first, 3);
        const auto beforeLast = filesIn();
        plant.counter = 3;
        ASSERT_TRUE(f.run(plant.writer, plant.folder, "A", &orders.one, first, plant.counter))
            << plant.services.LastMessage();
        const Holding after = HoldingOf(plant.folder);
        // The second's programs are the order's, as the folder's note says
        // (the operator agreed to replace its set): those the first's export
        // does not write again go, each named; nothing else goes.
        Holding firstsNew;
        for (const auto& [name, file] : filesIn())
          if (!beforeLast.count(name) || beforeLast.at(name) != file) firstsNew[name] = after.at(name);
        // (Bottero's outline numbers pass over the second's outlines.)
        if (f.what != std::string("Bottero")) EXPECT_EQ(firstsNew, last);
        EXPECT_EQ(after, operatorFiles + firstsNew);
        EXPECT_EQ(AllMessages(plant.services),
                  RemovedMessage(Gone(secondsSet, after)) + "\n" + LookAlikesMessage(plant.folder, f));
      }
      EXPECT_EQ(HoldingOf(plant.folder), HoldingOf(plant.folder) + operatorFiles);
    }
  }
}

// The place of the folder's record among the records.
fs::path RecordOf(const fs::path& records) {
  for (const std::string& name : test::FolderNames(records))
    if (fs::path(name).extension() == ".txt" && !IsTemporary(name)) return records / name;
  ADD_FAILURE() << "no record in " << records;
  return {};
}

// Records and journals are text in the working folder that anyone can edit.
// A line naming a file above the export folder or anywhere else (with its
// bytes' true size and check) never removes, moves or overwrites that file;
// a journal that cannot be carried out is named at the start.
TEST(MachineExportRecords, NoNameInARecordOrJournalLeadsOutsideTheFolder) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  struct Case {
    const char* what;
    bool journal;  // else the record
    // The lines of the record or journal, given a file outside the folder.
    std::function<std::string(const std::string& folder, const fs::path& outside, const std::string& sizeAndCheck)>
        text;
  };
  const Case cases[] = {
      {"a record naming ../", false,
       [](const std::string& folder, const fs::path&, const std::string& sc) {
         return "vetrix machine exports 1\nfolder\t" + folder + "\nset\tIVACO\tA\nfile\t" + sc + "\t../victim.txt\n";
       }},
      {"a record naming an absolute path", false,
       [](const std::string& folder, const fs::path& outside, const std::string& sc) {
         return "vetrix machine exports 1\nfolder\t" + folder + "\nset\tIVACO\tA\nfile\t" + sc + "\t" +
                outside.string() + "\n";
       }},
      {"a journal removing ../", true,
       [](const std::string& folder, const fs::path&, const std::string& sc) {
         return "vetrix machine export journal 2\nfolder\t" + folder + "\nremove\t" + sc + "\t\t../victim.txt\n" +
                "record\nvetrix machine exports 1\nfolder\t" + folder + "\n";
       }},
      {"a journal removing an absolute path", true,
       [](const std::string& folder, const fs::path& outside, const std::string& sc) {
         return "vetrix machine export journal 2\nfolder\t" + folder + "\nremove\t" + sc + "\t\t" +
                outside.string() + "\nrecord\nvetrix machine exports 1\nfolder\t" + folder + "\n";
       }},
      {"a journal of the earlier form moving a file from outside over one outside", true,
       [](const std::string& folder, const fs::path& outside, const std::string&) {
         return "vetrix machine export journal 1\nfolder\t" + folder + "\nplace\t" + outside.string() + "\t" +
                folder + "/../moved.txt\nrecord\nvetrix machine exports 1\nfolder\t" + folder + "\n";
       }},
      {"a journal placing ../ names", true,
       [](const std::string& folder, const fs::path&, const std::string& sc) {
         return "vetrix machine export journal 2\nfolder\t" + folder + "\nplace\t../victim.txt\t" + sc +
                "\t1.0,0,0\t../moved.txt\t-\t-\t-\t-\nrecord\nvetrix machine exports 1\nfolder\t" + folder + "\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    TMachineJob job = orders.JobRecordedIn(tmp / "work");
    const fs::path folder = tmp / "plant" / "set", outside = tmp / "plant" / "victim.txt";
    FakeServices services;
    TCut_Machine writer(services);
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, *std::make_unique<int>(0)));
    ASSERT_TRUE(WriteFileAtomic(outside, "the operator's order list"));
    char sc[64];
    std::snprintf(sc, sizeof sc, "%zu\t%016llx", std::string("the operator's order list").size(),
                  static_cast<unsigned long long>(FileCheck("the operator's order list")));
    const fs::path record = RecordOf(job.RecordFolder);
    const std::string folderText = fs::weakly_canonical(folder).string();
    const fs::path file = c.journal ? fs::path(record).replace_extension(".journal") : record;
    ASSERT_TRUE(WriteFileAtomic(file, c.text(folderText, outside, sc)));
    const Holding plant = HoldingOf(tmp / "plant");
    services.Clear();
    if (c.journal) {
      EXPECT_EQ(CompleteInterruptedExports(job.RecordFolder), kExportJournalUnusableText + file.string());
      EXPECT_FALSE(fs::exists(file));
    } else {
      int counter = 0;
      EXPECT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
      EXPECT_EQ(services.Messages().size(), 0u) << services.LastMessage();
    }
    EXPECT_EQ(HoldingOf(tmp / "plant"), plant);
    EXPECT_EQ(HoldingOf(folder), HoldingOf(folder) + Fresh(f, tmp / "fresh", "A", &orders.three[0], job, 0));
  }
}

// A folder an earlier version of the program exported into: it kept no note
// in the folder, and its record names the folder by its path and each
// program by its name, size and check alone. The next export of the order
// takes the programs of those bytes for its earlier set: those it does not
// write go, and are named.
TEST(MachineExportRecords, ARecordOfAnEarlierVersionKnowsItsProgramsByTheirBytes) {
  Orders orders;
  for (const Format& f : Formats()) {
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    const TMachineJob job = orders.JobRecordedIn(tmp / "work");
    const fs::path folder = tmp / "plant" / "set";
    const Holding operatorFiles = PutOperatorFiles(folder, f);
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
    const Holding a3 = HoldingOf(folder);
    // The record as that version wrote it: sets without an export, files without a stamp.
    const fs::path record = RecordOf(job.RecordFolder);
    const std::string path = fs::weakly_canonical(folder).string();
    std::string old = "vetrix machine exports 1\nfolder\t" + path + "\n";
    std::istringstream lines(ReadFileBytes(record).value_or(""));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> field;
      for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        field.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      if (field[0] == "set") old += "set\t" + field[1] + "\t" + field[2] + "\n";
      if (field[0] == "file") old += "file\t" + field[1] + "\t" + field[2] + "\t" + field[4] + "\n";
    }
    ASSERT_TRUE(fs::remove(record));
    ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.txt", static_cast<unsigned long long>(FileCheck(path)));
    ASSERT_TRUE(WriteFileAtomic(job.RecordFolder / name, old));
    const Holding a1 = Fresh(f, tmp / "fresh", "A", &orders.again, job, counter);
    services.Clear();
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.again, job, counter)) << services.LastMessage();
    EXPECT_EQ(HoldingOf(folder), operatorFiles + a1);
    const std::vector<std::string> gone = Gone(a3, operatorFiles + a1);
    EXPECT_EQ(AllMessages(services), (gone.empty() ? "" : RemovedMessage(gone) + "\n") + LookAlikesMessage(folder, f));
  }
}

// The table's controller deletes each order's programs once they are cut,
// and the plant exports order after order into the folder: the record does
// not grow without end. An export drops from the record the programs of
// other orders that are gone from the folder.
TEST(MachineExportRecords, ProgramsGoneFromTheFolderLeaveTheRecordAtTheNextExport) {
  Orders orders;
  for (const Format& f : Formats()) {
    if (f.folderIsTheSet) continue;
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    const TMachineJob job = orders.JobRecordedIn(tmp / "work");
    const fs::path folder = tmp / "plant" / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "B", &orders.three[0], job, counter)) << services.LastMessage();
    const Holding b = HoldingOf(folder);
    for (const auto& [name, bytes] : b) ASSERT_TRUE(fs::remove(folder / name));
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
    const std::string record = ReadFileBytes(RecordOf(job.RecordFolder)).value_or("");
    const Holding a = HoldingOf(folder);
    for (const auto& [name, bytes] : b)
      if (!a.count(name)) EXPECT_EQ(record.find("\t" + name + "\n"), std::string::npos) << name << " in\n" << record;
  }
}

// Runs `what` in a child process and waits for it until a deadline: a read
// that waits for a writer forever fails the test instead of hanging it.
// The child's answer: 0 when all was as it should be.
int ExitOfChildWithin(int seconds, const std::function<int()>& what) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(what());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "still waiting after " << seconds << " s";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling, not waiting for a result
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A record or journal that is a link or a pipe is neither followed nor waited
// on: the export stops before anything changes and names it, the start names
// it, and the file the link points to stays as it was.
TEST(MachineExportRecords, ARecordOrJournalThatIsALinkOrAPipeIsNamedNotFollowed) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  struct Case {
    const char* what;
    const char* extension;  // of the record or the journal
    bool pipe;              // else a link to the operator's file
    bool atStart;           // else at the next export
  };
  const Case cases[] = {
      {"a record that is a pipe, at the export", ".txt", true, false},
      {"a record that is a link, at the export", ".txt", false, false},
      {"a journal that is a pipe, at the start", ".journal", true, true},
      {"a journal that is a pipe, at the export", ".journal", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    TMachineJob job = orders.JobRecordedIn(tmp / "work");
    const fs::path folder = tmp / "set", notes = tmp / "notes.txt";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
    ASSERT_TRUE(WriteFileAtomic(notes, "the operator's notes"));
    // The record is kept under the folder's id, the journal under its path.
    char path[17];
    std::snprintf(path, sizeof path, "%016llx",
                  static_cast<unsigned long long>(FileCheck(fs::weakly_canonical(folder).string())));
    const fs::path file = std::string(c.extension) == ".journal"
                              ? job.RecordFolder / (std::string(path) + ".journal")
                              : fs::path(RecordOf(job.RecordFolder)).replace_extension(c.extension);
    fs::remove(file);
    if (c.pipe)
      ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
    else
      fs::create_symlink(notes, file);
    const Holding before = HoldingOf(folder);
    const bool journal = fs::path(file).extension() == ".journal";
    const std::string named = journal ? kExportJournalUnusableText + file.string() + "\n" + kExportRecordNotFileText
                                      : WriteFailureText(file, true, kExportRecordNotFileText);
    const std::string want = c.atStart ? named : std::string(kFileOutputErrorText) + "\n" + named;
    const int answer = ExitOfChildWithin(60, [&] {
      if (c.atStart) return CompleteInterruptedExports(job.RecordFolder) == want ? 0 : 2;
      services.Clear();
      const bool done = f.run(writer, folder, "A", &orders.two[0], job, counter);
      return !done && services.LastMessage() == want ? 0 : 3;
    });
    EXPECT_EQ(answer, 0) << "the message is not the one naming " << file;
    EXPECT_EQ(HoldingOf(folder), before);
    ExpectNothingLeftOver(folder, tmp / "none");
    EXPECT_EQ(ReadFileBytes(notes), "the operator's notes");
  }
}

// Only the record's own files fail to be written (the working folder full).
ssize_t NoRoomForTheRecord(int fd, const void* data, size_t size) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n > 0 && std::string(path, static_cast<size_t>(n)).find(".txt.tmp") != std::string::npos) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size);
}

// The working folder is full when the record is written, after every program
// is in place and the earlier ones are removed: the operator is told so,
// and which were removed, not that nothing was saved. The next start writes
// the record, and the export after it knows the set.
TEST(MachineExportRecords, AFullWorkingFolderAtTheRecordIsToldAsItIs) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const Holding lastSet = plant.FreshSet(f, "last", &orders.one, 6);
    ASSERT_TRUE(plant.ExportTheFirstSet(f));
    const fs::path record = RecordOf(plant.job.RecordFolder);
    plant.services.Clear();
    SetFileWriteCall(&NoRoomForTheRecord);
    plant.counter = 3;
    const bool done = f.run(plant.writer, plant.folder, "A", &orders.two[0], plant.job, plant.counter);
    SetFileWriteCall(nullptr);
    EXPECT_TRUE(done);
    EXPECT_EQ(plant.counter, 3 + static_cast<int>(f.what == std::string("Bottero") ? 3 : 0));
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet);
    std::vector<std::string> want{RemovedMessage(Gone(oldSet, newSet)),
                                  std::string(kExportRecordNotWrittenText) + "\n" + record.string() + "\n磁盘已满"};
    if (Gone(oldSet, newSet).empty()) want.erase(want.begin());
    if (const auto lookAlikes = OrdersOwnLookAlikes(f); !lookAlikes.empty())
      want.insert(want.end() - 1, ProgramsNotProvenText(plant.folder.string(), lookAlikes));
    std::vector<std::string> told;
    for (const auto& m : plant.services.Messages()) told.push_back(m.text);
    EXPECT_EQ(told, want);

    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
    plant.services.Clear();
    plant.counter = 6;
    ASSERT_TRUE(f.run(plant.writer, plant.folder, "A", &orders.one, plant.job, plant.counter))
        << plant.services.LastMessage();
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + lastSet);
  }
}

// Notes, at each message, the temporary files in the folder.
class FolderWatchingServices : public FakeServices {
 public:
  explicit FolderWatchingServices(fs::path folder) : folder_(std::move(folder)) {}
  void MessageBox(std::string_view title, std::string_view text) override {
    for (const std::string& name : test::FolderNames(folder_))
      if (IsTemporary(name)) temporariesAtMessages.push_back(name);
    FakeServices::MessageBox(title, text);
  }
  std::vector<std::string> temporariesAtMessages;

 private:
  fs::path folder_;
};

// An export refused for a read-only program of the earlier set leaves no
// temporary file in the folder, not even while its message is shown (a
// program ended then leaves them for good).
TEST(MachineExportRecords, ARefusedExportLeavesNoTemporaryFile) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    TMachineJob job = orders.JobRecordedIn(tmp / "work");
    const fs::path folder = tmp / "set";
    FolderWatchingServices services(folder);
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
    const Holding oldSet = HoldingOf(folder);
    const Holding lastSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, counter);
    const std::vector<std::string> gone = Gone(oldSet, lastSet);
    ASSERT_FALSE(gone.empty());
    fs::permissions(folder / gone.back(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    services.Clear();
    EXPECT_FALSE(f.run(writer, folder, "A", &orders.one, job, counter));
    EXPECT_EQ(services.LastMessage(), std::string(kFileOutputErrorText) + "\n" +
                                          WriteFailureText(folder / gone.back(), true, kFileReadOnlyText));
    EXPECT_EQ(services.temporariesAtMessages, std::vector<std::string>{});
    ExpectNothingLeftOver(folder, job.RecordFolder);
    fs::permissions(folder / gone.back(), fs::perms::owner_write, fs::perm_options::add);
  }
}

// A folder whose note is gone gets a new one before an export's first
// temporary file. An export that then stops before its set is put in place
// (refused at an earlier program, a program that cannot be written, or
// killed as its journal is put in place, and the next start) takes it back
// with its temporary files: the folder is as it was, and the next export
// still finds the earlier programs the records know there and removes them.
// A temporary file that stood in the folder before the export began (left
// by a process long gone) changes none of this.
TEST(MachineExportRecords, AnExportStoppedInAFolderWithoutItsNoteLeavesItWithoutOne) {
  struct Stop {
    const char* what;
    // Stops an export of order A's one sheet into `folder`, whose earlier
    // programs the new set does not write are `gone`; back as it was after.
    std::function<void(TCut_Machine&, const Format&, const fs::path& folder, const TMachineJob&, int counter,
                       const std::vector<std::string>& gone)>
        stop;
  };
  Orders orders;
  const std::vector<Stop> stops = {
      {"refused at an earlier program that is read-only",
       [&](TCut_Machine& w, const Format& f, const fs::path& folder, const TMachineJob& job, int counter,
           const std::vector<std::string>& gone) {
         const fs::path p = folder / gone.back();
         fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         EXPECT_FALSE(f.run(w, folder, "A", &orders.one, job, counter));
         fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
       }},
      {"another order's program not written (a folder at its name)",
       [&](TCut_Machine& w, const Format& f, const fs::path& folder, const TMachineJob& job, int counter,
           const std::vector<std::string>&) {
         const fs::path p = folder / f.program("B", 1);
         fs::create_directory(p);
         EXPECT_FALSE(f.run(w, folder, "B", &orders.one, job, counter));
         fs::remove(p);
       }},
      {"killed as its journal is put in place (the folder's note at step 1)",
       [&](TCut_Machine& w, const Format& f, const fs::path& folder, const TMachineJob& job, int counter,
           const std::vector<std::string>&) {
         EXPECT_EQ(ExportKilledAt(2, f, w, folder, &orders.one, job, counter), 77);
         EXPECT_TRUE(fs::exists(folder / kExportFolderNoteName)) << "killed before the note was given";
         EXPECT_EQ(CompleteInterruptedExports(job.RecordFolder), "");
       }},
  };
  const Format f = KindsOfSets().front();
  ASSERT_FALSE(f.folderIsTheSet);
  for (const Stop& stop : stops) {
    for (const bool leftover : {false, true}) {
      SCOPED_TRACE(stop.what);
      SCOPED_TRACE(leftover ? "a temporary file of a process long gone stands in the folder" : "");
      test::TempFolder tmp;
      const TMachineJob job = orders.JobRecordedIn(tmp / "work");
      const fs::path folder = tmp / "set";
      FakeServices services;
      TCut_Machine writer(services);
      int counter = 0;
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
      const Holding oldSet = HoldingOf(folder);
      const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, counter);
      const std::vector<std::string> gone = Gone(oldSet, newSet);
      ASSERT_FALSE(gone.empty());
      ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
      // Named as this program names its temporaries, by a process number no
      // process has: it was there before the export and is no one's now.
      const fs::path old = folder / ("." + f.program("A", 1) + ".tmp4194999");
      if (leftover) ASSERT_TRUE(WriteFileAtomic(old, "left"));
      stop.stop(writer, f, folder, job, counter, gone);
      EXPECT_FALSE(fs::exists(fs::symlink_status(folder / kExportFolderNoteName))) << "the note is left behind";
      services.Clear();
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
      EXPECT_EQ(HoldingOf(folder), newSet);
      EXPECT_EQ(AllMessages(services), RemovedMessage(gone) + "\n");
      ExpectNothingLeftOver(folder, job.RecordFolder);
    }
  }
}

// A note that does not read (emptied by hand) is no note an export may take
// back: an export refused in its folder leaves it as it was, and the next
// export writes it anew.
TEST(MachineExportRecords, AnExportRefusedInAFolderWhoseNoteDoesNotReadLeavesTheNoteAsItWas) {
  Orders orders;
  const Format f = KindsOfSets().front();
  ASSERT_FALSE(f.folderIsTheSet);
  test::TempFolder tmp;
  const TMachineJob job = orders.JobRecordedIn(tmp / "work");
  const fs::path folder = tmp / "set";
  FakeServices services;
  TCut_Machine writer(services);
  int counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
  const Holding oldSet = HoldingOf(folder);
  const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, counter);
  const std::vector<std::string> gone = Gone(oldSet, newSet);
  ASSERT_FALSE(gone.empty());
  const fs::path note = folder / kExportFolderNoteName;
  ASSERT_TRUE(WriteFileAtomic(note, ""));
  const fs::path readOnly = folder / gone.back();
  fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  int refused = counter;
  EXPECT_FALSE(f.run(writer, folder, "A", &orders.one, job, refused));
  fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadFileBytes(note), std::optional<std::string>("")) << "the note is not as it was";
  services.Clear();
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
  EXPECT_EQ(HoldingOf(folder), newSet);
  EXPECT_NE(ReadFileBytes(note).value_or(""), "");
}

// An export into a folder whose earlier export was cut off, while the folder
// is away (the stick pulled): nothing is made at its place, the operator is
// told which programs are not in place, and once the folder is back the
// export completes the earlier set and puts its own in place.
TEST(MachineExportRecords, AnExportIntoAFolderThatIsAwayNamesWhatIsNotInPlaceAndMakesNoFolder) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const fs::path away = plant.tmp / "plant" / "away";
    const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const Holding lastSet = plant.FreshSet(f, "last", &orders.one, 6);
    const std::string folderText = fs::weakly_canonical(plant.folder).string();
    ASSERT_TRUE(plant.ExportTheFirstSet(f));
    ASSERT_EQ(ExportKilledAt(2, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3), 77);
    fs::rename(plant.folder, away);
    plant.services.Clear();
    plant.counter = 6;
    EXPECT_FALSE(plant.Export(f, &orders.one));
    const std::string message = plant.services.LastMessage();
    EXPECT_EQ(message.rfind(std::string(kFileOutputErrorText) + "\n" + kExportNotCompletedText + folderText + "\n" +
                                kExportFolderAwayText,
                            0),
              0u)
        << message;
    for (const auto& [name, bytes] : newSet) EXPECT_TRUE(Named(message, name)) << name << "\n" << message;
    EXPECT_FALSE(fs::exists(plant.folder)) << "a folder was made where the stick's folder belongs";
    EXPECT_EQ(plant.counter, 6);

    fs::rename(away, plant.folder);
    plant.services.Clear();
    ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + lastSet);
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
}

// The next export into the folder completes an interrupted set too, before it
// writes its own, when the program was not started again in between.
TEST(MachineExportRecords, TheNextExportIntoTheFolderCompletesAnInterruptedOne) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  test::TempFolder tmp;
  TMachineJob job = orders.JobRecordedIn(tmp / "work");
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
  TMachineJob job = orders.JobRecordedIn(tmp / "work");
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
  // The message says what is not in place: the new A-002, and the old A-003
  // still there; and what is: the new A-001.
  EXPECT_EQ(services.LastMessage(), std::string(kFileOutputErrorText) + "\n" +
                                        WriteFailureText(blockAt, true, "同名的是一个文件夹，不是文件") + "\n" +
                                        kProgramsNotInPlaceText + "\nA-002.gla\n" + kProgramsInPlaceText +
                                        "\nA-001.gla\n" + kEarlierNotRemovedText + "\nA-003.gla");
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
  EXPECT_EQ(NamesOf(HoldingOf(tmp / "set")), std::vector<std::string>{"A-001.NC"});
  for (auto& l : many) l.Next = nullptr;
}


// The folder written with separators at its end or a "." step, for an export
// killed part-way: the next start completes the set in the folder itself, the
// next export written either way knows it, and while the folder is away that
// export makes nothing at its place and names the programs not in place.
TEST(MachineExportRecords, AKilledExportIntoAFolderWrittenWithASeparatorAtItsEndIsTheFolderItself) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    // The programs' folder of Champion and Bottero is the chosen file's: its
    // name ends in "." when the file is chosen as "F/./A.Sia".
    const bool fileChosen = f.what == std::string("Champion") || f.what == std::string("Bottero");
    for (const char* ending : {fileChosen ? "/." : "/", "//"}) {
      SCOPED_TRACE(std::string(f.what) + ", written with \"" + ending + "\" at its end");
      Plant plant(orders);
      ASSERT_TRUE(plant.tmp.made());
      const fs::path away = plant.tmp / "plant" / "away";
      const fs::path written = plant.folder.string() + ending;
      const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
      const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
      const Holding lastSet = plant.FreshSet(f, "last", &orders.one, 6);
      const std::string folderText = fs::weakly_canonical(plant.folder).string();
      for (const bool folderAway : {false, true}) {
        SCOPED_TRACE(folderAway ? "the folder away at the next export" : "a start");
        bool completed = false;
        for (int k = 1; !completed && k < 40; ++k) {
          SCOPED_TRACE("killed at step " + std::to_string(k));
          Holding operatorFiles;
          ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, written, operatorFiles));
          plant.counter = 0;
          const int exit = ExportKilledAt(k, f, plant.writer, written, &orders.two[0], plant.job, 3);
          ASSERT_NE(exit, 1) << "the export failed without being killed";
          completed = exit == 0;
          const bool journal = JournalIn(plant.job.RecordFolder);
          if (folderAway && journal) {
            fs::rename(plant.folder, away);
            plant.services.Clear();
            plant.counter = 6;
            const bool done = f.run(plant.writer, written, "A", &orders.one, plant.job, plant.counter);
            EXPECT_FALSE(fs::exists(plant.folder)) << "a folder was made where the stick's folder belongs";
            EXPECT_FALSE(done);
            EXPECT_EQ(plant.services.LastMessage().rfind(std::string(kFileOutputErrorText) + "\n" +
                                                         kExportNotCompletedText + folderText + "\n" +
                                                         kExportFolderAwayText,
                                                     0),
                        0u)
                  << plant.services.LastMessage();
            if (fs::exists(plant.folder)) fs::remove_all(plant.folder);
            fs::rename(away, plant.folder);
          } else {
            // Cut off before its journal, the export has changed nothing.
            EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
            EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + (journal || completed ? newSet : oldSet));
          }
          // The folder written without its ending now: the set is the same one.
          plant.services.Clear();
          plant.counter = 6;
          ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
          EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + lastSet);
          ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
        }
        EXPECT_TRUE(completed) << "the export never ran to its end";
      }
    }
  }
}

// An export refused after it began (a link at a program's name) leaves
// neither a temporary file in the folder nor the note of its temporary files
// among the records, where a later start would take files of the same process
// number for its own.
TEST(MachineExportRecords, AnExportRefusedAfterItBeganLeavesNoNoteOfItsTemporaryFiles) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    TMachineJob job = orders.JobRecordedIn(tmp / "work");
    const fs::path folder = tmp / "plant" / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
    const std::string program = HoldingOf(folder).rbegin()->first;
    fs::remove(folder / program);
    fs::create_symlink("nowhere", folder / program);
    const Holding before = HoldingOf(folder);
    const Holding fresh = Fresh(f, tmp / "fresh", "A", &orders.three[0], job, counter);
    services.Clear();
    EXPECT_FALSE(f.run(writer, folder, "A", &orders.three[0], job, counter));
    // The programs written before it went with the set; the earlier ones at their names stay.
    bool writtenBefore = false;
    std::vector<std::string> earlier;
    for (const auto& [name, bytes] : fresh)
      if (name < program) {
        writtenBefore = true;
        if (before.count(name)) earlier.push_back(name);
      }
    EXPECT_EQ(services.LastMessage(), std::string(kFileOutputErrorText) + "\n" +
                                          WriteFailureText(folder / program, true, kFileIsLinkText) +
                                          (writtenBefore ? ExportSetNotWrittenText(earlier) : ""));
    EXPECT_EQ(HoldingOf(folder), before);
    ExpectNothingLeftOver(folder, job.RecordFolder);
  }
}

// The note among the records that an export began (all zero when there is none).
struct stat NoteOfBeginning(const fs::path& records) {
  struct stat note {};
  for (const std::string& name : test::FolderNames(records))
    if (fs::path(name).extension() == ".staging") ::lstat((records / name).c_str(), &note);
  return note;
}

// An export killed before its journal, into a folder whose disk keeps its own
// time (a stick that keeps times in 2-second steps, a share whose clock is
// behind the working folder's): the temporary files it left are removed at
// the next start all the same, and the operator's files stay.
TEST(MachineExportRecords, TemporariesOfAnExportKilledBeforeItsJournalGoWhateverTheFolderDisksClock) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    PutOperatorFiles(plant.folder, f);
    ASSERT_TRUE(plant.ExportTheFirstSet(f));
    const Holding before = HoldingOf(plant.folder);
    // Ended as the journal goes in place, the new set's files written.
    ASSERT_EQ(ExportKilledAt(1, f, plant.writer, plant.folder, &orders.two[0], plant.job, plant.counter), 77);
    ASSERT_FALSE(JournalIn(plant.job.RecordFolder));
    const struct stat note = NoteOfBeginning(plant.job.RecordFolder);
    ASSERT_NE(note.st_mtim.tv_sec, 0) << "no note of the export's beginning";
    int temporaries = 0;
    for (const std::string& name : test::FolderNames(plant.folder)) {
      if (!IsTemporary(name)) continue;
      ++temporaries;
      const struct timespec times[2] = {{note.st_mtim.tv_sec - 1, 0}, {note.st_mtim.tv_sec - 1, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, (plant.folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    ASSERT_GT(temporaries, 0);
    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    EXPECT_EQ(HoldingOf(plant.folder), before);
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
}

// An export killed before its journal; then another folder at the folder's
// path (the other stick) takes the next export, and the folder comes back:
// its temporary files go at the next start, and the other folder's files stay.
TEST(MachineExportRecords, TemporariesOfAnExportKilledBeforeItsJournalWaitForTheirFolderToComeBack) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const fs::path away = plant.tmp / "plant" / "away", other = plant.tmp / "plant" / "other";
    PutOperatorFiles(plant.folder, f);
    ASSERT_TRUE(plant.ExportTheFirstSet(f));
    const Holding before = HoldingOf(plant.folder);
    ASSERT_EQ(ExportKilledAt(1, f, plant.writer, plant.folder, &orders.two[0], plant.job, plant.counter), 77);
    ASSERT_FALSE(JournalIn(plant.job.RecordFolder));
    fs::rename(plant.folder, away);
    fs::create_directories(plant.folder);
    ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
    fs::rename(plant.folder, other);
    const Holding others = HoldingOf(other);
    fs::rename(away, plant.folder);
    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    EXPECT_EQ(HoldingOf(plant.folder), before);
    EXPECT_EQ(HoldingOf(other), others);
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
}

// One process exports order A into the folder, which goes away once the
// journal is written (a stick pulled); another folder at the path, on a disk
// whose device cannot be told (a stick without a serial), its note spoilt by
// hand, takes the same order, which the process ends before its journal:
// its temporary files there bear the waiting export's names and bytes. The
// operator deletes the note that export wrote there. The next start leaves
// the waiting export to its own folder (the other one is left empty, as
// before), and when the folder is back it gets the new set.
fs::path movedAway, awayTo;
bool endAtTheJournal = false;
void AwayAtTheFirstProgramThenEndAtTheJournal(const fs::path& file) {
  if (!movedAway.empty() && file.filename() == "A-001.gla") {
    fs::rename(movedAway, awayTo);
    movedAway.clear();
  }
  if (endAtTheJournal && file.extension() == ".journal") ::_exit(77);
}
TEST(MachineExportRecords, AWaitingExportIsNotCarriedOutInAnotherFolderHoldingTemporariesOfItsNamesAndBytes) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  Plant plant(orders);
  ASSERT_TRUE(plant.tmp.made());
  const fs::path away = plant.tmp / "plant" / "away", other = plant.tmp / "plant" / "other";
  const Holding fresh = plant.FreshSet(f, "two", &orders.two[0], 0);
  fs::create_directories(plant.folder);
  const pid_t child = ::fork();
  if (child == 0) {
    movedAway = plant.folder, awayTo = away;
    SetFileStepCall(&AwayAtTheFirstProgramThenEndAtTheJournal);
    int counter = 0;
    if (f.run(plant.writer, plant.folder, "A", &orders.two[0], plant.job, counter) || !fs::is_directory(away))
      ::_exit(1);
    fs::create_directories(plant.folder);
    if (!WriteFileAtomic(plant.folder / kExportFolderNoteName, "edited by hand\n")) ::_exit(3);
    endAtTheJournal = true;
    counter = 0;
    f.run(plant.writer, plant.folder, "A", &orders.two[0], plant.job, counter);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 77);
  ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
  // The export there wrote its note over the spoilt one before its journal;
  // the operator deletes that too.
  ASSERT_TRUE(fs::remove(plant.folder / kExportFolderNoteName));
  CompleteInterruptedExports(plant.job.RecordFolder);
  EXPECT_EQ(test::FolderNames(plant.folder), std::vector<std::string>{});
  EXPECT_TRUE(JournalIn(plant.job.RecordFolder)) << "the waiting export was carried out in the other folder";
  fs::rename(plant.folder, other);
  fs::rename(away, plant.folder);
  EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
  EXPECT_EQ(HoldingOf(plant.folder), fresh);
  EXPECT_EQ(HoldingOf(other), Holding{});
  ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  ExpectNothingLeftOver(other, plant.job.RecordFolder);
}

// A file of the operator's named like a temporary file of the export's
// process, there before the export began, stays when the export's own
// temporary files are removed, whatever times the folder's disk gives them.
TEST(MachineExportRecords, AFileNamedLikeATemporaryThereBeforeTheExportStays) {
  test::TempFolder tmp;
  const fs::path records = MachineExportRecordFolder(tmp / "work"), folder = tmp / "set";
  fs::create_directories(folder);
  const std::string pid = std::to_string(::getpid());
  const fs::path his = folder / (".plan.txt.tmp" + pid), ours = folder / (".A-001.gla.tmp" + pid);
  ASSERT_TRUE(WriteFileAtomic(his, "the operator's plan"));
  ASSERT_TRUE(BeginExportInto(records, folder).finished);
  ASSERT_TRUE(WriteFileAtomic(ours, "a program on its way"));
  // Both a second behind the working folder's clock.
  const struct stat note = NoteOfBeginning(records);
  ASSERT_NE(note.st_mtim.tv_sec, 0) << "no note of the export's beginning";
  for (const fs::path& file : {his, ours}) {
    const struct timespec times[2] = {{note.st_mtim.tv_sec - 1, 0}, {note.st_mtim.tv_sec - 1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  // The program ended there; the next start.
  EXPECT_EQ(CompleteInterruptedExports(records), "");
  EXPECT_EQ(test::FolderNames(folder), std::vector<std::string>{his.filename().string()});
  EXPECT_EQ(ReadFileBytes(his), std::string("the operator's plan"));
  EXPECT_EQ(test::FolderNames(records), std::vector<std::string>{});
}

// What an operator or another program does to a program that leaves its bytes as they are.
struct Renewal {
  const char* what;
  bool sameFile;  // the very file stays (its number on the disk)
  std::function<void(const fs::path& program, const fs::path& backup)> renew;
};

std::vector<Renewal> Renewals() {
  return {
      {"touched", true,
       [](const fs::path& p, const fs::path&) {
         struct stat st {};
         ASSERT_EQ(::lstat(p.c_str(), &st), 0);
         const struct timespec times[2] = {{st.st_mtim.tv_sec + 60, 0}, {st.st_mtim.tv_sec + 60, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
       }},
      {"rewritten in place by a sync tool", true,
       [](const fs::path& p, const fs::path&) {
         const std::string bytes = ReadFileBytes(p).value();
         std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
       }},
      {"copied off and back", false,
       [](const fs::path& p, const fs::path& backup) {
         fs::create_directories(backup);
         fs::copy_file(p, backup / p.filename(), fs::copy_options::overwrite_existing);
         fs::remove(p);
         fs::copy_file(backup / p.filename(), p);
       }},
      {"copied to new files keeping the times (cp -a)", false,
       [](const fs::path& p, const fs::path& backup) {
         struct stat st {};
         ASSERT_EQ(::lstat(p.c_str(), &st), 0);
         fs::create_directories(backup);
         fs::copy_file(p, backup / p.filename(), fs::copy_options::overwrite_existing);
         fs::remove(p);
         fs::copy_file(backup / p.filename(), p);
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
       }},
  };
}

// After an export or a start: the operator's files as they were, and the set
// whole in the folder, or every program of it not in place and every other
// program of `others` named.
void ExpectOneSetOrNamed(const fs::path& folder, const Holding& operatorFiles, const Holding& set,
                         const Holding& others, const std::string& message) {
  const Holding after = HoldingOf(folder);
  for (const auto& [name, bytes] : operatorFiles)
    EXPECT_EQ(after.count(name) ? after.at(name) : std::string("(gone)"), bytes) << name << " changed";
  for (const auto& [name, bytes] : set)
    if (!after.count(name) || after.at(name) != bytes)
      EXPECT_TRUE(Named(message, name)) << name << " of the set is not in place, unnamed:\n" << message;
  for (const auto& [name, bytes] : others)
    if (!set.count(name) && after.count(name) && !operatorFiles.count(name))
      EXPECT_TRUE(Named(message, name)) << name << " stays beside the set, unnamed:\n" << message;
}

// Programs renewed with the bytes written (touched, rewritten by a sync tool,
// copied off and back, copied to new files keeping their times) and then an
// export of the order with fewer sheets: the very files written are removed;
// new files of the same bytes cannot be told from another working folder's and
// stay, each named. Never an old program beside the new set in silence.
TEST(MachineExportRecords, ProgramsRenewedWithTheSameBytesAreRemovedOrNamed) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    for (const Renewal& r : Renewals()) {
      SCOPED_TRACE(std::string(f.what) + ", " + r.what);
      Plant plant(orders);
      ASSERT_TRUE(plant.tmp.made());
      const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
      const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
      const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
      ASSERT_TRUE(plant.ExportTheFirstSet(f));
      for (const auto& [name, bytes] : oldSet) r.renew(plant.folder / name, plant.tmp / "backup");
      ASSERT_EQ(HoldingOf(plant.folder), operatorFiles + oldSet);
      plant.services.Clear();
      plant.counter = 3;
      ASSERT_TRUE(plant.Export(f, &orders.two[0])) << plant.services.LastMessage();
      const std::vector<std::string> gone = Gone(oldSet, newSet);
      ASSERT_FALSE(gone.empty());
      if (r.sameFile) {
        EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet);
        EXPECT_EQ(AllMessages(plant.services), RemovedMessage(gone) + "\n" + LookAlikesMessage(plant.folder, f));
      } else {
        Holding left;
        for (const std::string& name : gone) left[name] = oldSet.at(name);
        EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet + left);
        EXPECT_EQ(AllMessages(plant.services),
                  EarlierProgramsKeptText(plant.folder.string(), gone) + "\n" + LookAlikesMessage(plant.folder, f));
        // Named again at the next export while they stand (Bottero's outline
        // numbers pass over its own, so its set is another one then).
        if (std::string(f.what) == "Bottero") continue;
        plant.services.Clear();
        plant.counter = 3;
        ASSERT_TRUE(plant.Export(f, &orders.two[0])) << plant.services.LastMessage();
        EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet + left);
        EXPECT_EQ(AllMessages(plant.services),
                  EarlierProgramsKeptText(plant.folder.string(), gone) + "\n" + LookAlikesMessage(plant.folder, f));
      }
      ExpectOneSetOrNamed(plant.folder, operatorFiles, newSet, oldSet, AllMessages(plant.services));
    }
  }
}

// A program removed and the operator's own copy of it saved at its name on a
// disk that gives a removed file's number to the next new file (ext4): the
// same number, yet another file. It stays and is named, as any copy does.
TEST(MachineExportRecords, ACopyThatGetsTheRemovedProgramsFileNumberStaysAndIsNamed) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    // The disk does not always hand the number out again at once: tried afresh a few times.
    bool reused = false;
    for (int attempt = 0; attempt < 10 && !reused; ++attempt) {
      test::TempFolder tmp;
      TMachineJob job = orders.JobRecordedIn(tmp / "work");
      const fs::path folder = tmp / "plant" / "set";
      const Holding operatorFiles = PutOperatorFiles(folder, f);
      const Holding oldSet = Fresh(f, tmp / "fresh" / "old", "A", &orders.three[0], job, 0);
      const Holding newSet = Fresh(f, tmp / "fresh" / "new", "A", &orders.two[0], job, 3);
      FakeServices services;
      TCut_Machine writer(services);
      int counter = 0;
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter));
      const std::vector<std::string> gone = Gone(oldSet, newSet);
      ASSERT_FALSE(gone.empty());
      Holding left;
      reused = true;
      for (const std::string& name : gone) {
        struct stat was {};
        ASSERT_EQ(::lstat((folder / name).c_str(), &was), 0);
        ASSERT_TRUE(fs::remove(folder / name));
        // The operator saves the copy under a name of his own and names it as
        // the program: on the removed program's number, when the disk gives it.
        const fs::path copy = folder / "copy";
        { std::ofstream(copy, std::ios::binary) << oldSet.at(name); }
        struct stat now {};
        ASSERT_EQ(::lstat(copy.c_str(), &now), 0);
        reused = reused && now.st_ino == was.st_ino;
        fs::rename(copy, folder / name);
        left[name] = oldSet.at(name);
      }
      if (!reused) continue;
      services.Clear();
      counter = 3;
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.two[0], job, counter)) << services.LastMessage();
      const Holding after = HoldingOf(folder);
      EXPECT_TRUE(after == operatorFiles + newSet + left) << testing::PrintToString(NamesOf(after));
      EXPECT_EQ(AllMessages(services),
                EarlierProgramsKeptText(folder.string(), gone) + "\n" + LookAlikesMessage(folder, f));
    }
    if (!reused) GTEST_SKIP() << "the disk of the temporary folder does not give a removed file's number back";
  }
}

// The export folder's disk taken out and another put in at its place that
// holds copies of the programs made keeping their times (a backup stick, a
// share restored), the new disk numbered as the old one was (the number is
// free again) or otherwise: the copies are no files this program wrote. They
// stay and are named; the operator's files stay as they are.
TEST(MachineExportRecords, CopiesKeepingTheTimesOnAnotherDiskAtTheFoldersPathStayAndAreNamed) {
  Orders orders;
  for (const bool sameNumber : {true, false}) {
    for (const Format& f : KindsOfSets()) {
      SCOPED_TRACE(std::string(f.what) + (sameNumber ? ", the disk's number given again" : ", another disk number"));
      Plant plant(orders);
      ASSERT_TRUE(plant.tmp.made());
      const fs::path backup = plant.tmp / "backup";
      fs::create_directories(plant.folder);
      if (::mount("vetrix-stick", plant.folder.c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "no disk can be mounted here (it needs root): " << std::strerror(errno);
      const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
      const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
      const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
      ASSERT_TRUE(plant.ExportTheFirstSet(f));
      // The backup, every file with its times (cp -a), then put in at the path:
      // after the stick is out, or over it while it is still in (its number taken).
      fs::copy(plant.folder, backup, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      std::map<std::string, struct stat> times;
      for (const auto& [name, bytes] : oldSet) ASSERT_EQ(::lstat((plant.folder / name).c_str(), &times[name]), 0);
      struct stat stick {};
      ASSERT_EQ(::stat(plant.folder.c_str(), &stick), 0);
      int mounts = 1;
      if (sameNumber) {
        ::umount2(plant.folder.c_str(), MNT_DETACH);
        mounts = 0;
      }
      ASSERT_EQ(::mount("vetrix-backup", plant.folder.c_str(), "tmpfs", 0, nullptr), 0) << std::strerror(errno);
      ++mounts;
      fs::copy(backup, plant.folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      for (const auto& [name, st] : times) {
        const struct timespec kept[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, (plant.folder / name).c_str(), kept, 0), 0);
      }
      fs::permissions(plant.folder / f.program("RO", 1), fs::perms::owner_read | fs::perms::group_read);
      struct stat now {};
      ASSERT_EQ(::stat(plant.folder.c_str(), &now), 0);
      if (!sameNumber) ASSERT_NE(now.st_dev, stick.st_dev);
      ASSERT_EQ(HoldingOf(plant.folder), operatorFiles + oldSet);
      plant.services.Clear();
      plant.counter = 3;
      const bool done = plant.Export(f, &orders.two[0]);
      const std::vector<std::string> gone = Gone(oldSet, newSet);
      Holding left;
      for (const std::string& name : gone) left[name] = oldSet.at(name);
      const Holding after = HoldingOf(plant.folder);
      while (mounts-- > 0) ::umount2(plant.folder.c_str(), MNT_DETACH);
      ASSERT_TRUE(done) << plant.services.LastMessage();
      EXPECT_TRUE(after == operatorFiles + newSet + left) << testing::PrintToString(NamesOf(after));
      EXPECT_EQ(AllMessages(plant.services),
                EarlierProgramsKeptText(plant.folder.string(), gone) + "\n" + LookAlikesMessage(plant.folder, f));
    }
  }
}

// An export killed at every step, the programs then renewed with the bytes
// they hold (the folder copied off and back with everything in it, hidden
// temporary files too), then the start: a program holding the new set's bytes
// is in place, never called the operator's file; the old programs it was to
// remove go or are named; no temporary file stays.
TEST(MachineExportRecords, AfterAKillRenewedProgramsAreTakenForWhatTheyHold) {
  Orders orders;
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder, const fs::path& backup)> renew;
  };
  const Case cases[] = {
      {"every program touched",
       [](const fs::path& folder, const fs::path& backup) {
         for (const std::string& name : test::FolderNames(folder))
           if (fs::is_regular_file(fs::symlink_status(folder / name)) && !IsTemporary(name))
             Renewals()[0].renew(folder / name, backup);
       }},
      {"the folder copied off and back keeping the times",
       [](const fs::path& folder, const fs::path& backup) {
         fs::remove_all(backup);
         fs::copy(folder, backup, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
         // Times kept, as cp -a keeps them.
         for (const std::string& name : test::FolderNames(folder)) {
           struct stat st {};
           if (::lstat((folder / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
           const struct timespec times[2] = {st.st_atim, st.st_mtim};
           ::utimensat(AT_FDCWD, (backup / name).c_str(), times, 0);
         }
         fs::remove_all(folder);
         fs::copy(backup, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
         for (const std::string& name : test::FolderNames(backup)) {
           struct stat st {};
           if (::lstat((backup / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
           const struct timespec times[2] = {st.st_atim, st.st_mtim};
           ::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0);
         }
       }},
  };
  for (const Format& f : KindsOfSets()) {
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    for (const Case& c : cases) {
      bool completed = false;
      for (int k = 1; !completed && k < 40; ++k) {
        SCOPED_TRACE(std::string(f.what) + ", " + c.what + ", killed at step " + std::to_string(k));
        Holding operatorFiles;
        ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
        const int exit = ExportKilledAt(k, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3);
        ASSERT_NE(exit, 1) << "the export failed without being killed";
        completed = exit == 0;
        const bool journal = JournalIn(plant.job.RecordFolder);
        c.renew(plant.folder, plant.tmp / "backup");
        const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
        ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
        if (!journal) continue;
        const Holding after = HoldingOf(plant.folder);
        // No program holding the new set's bytes is called the operator's file.
        for (const auto& [name, bytes] : newSet)
          if (after.count(name) && after.at(name) == bytes)
            EXPECT_FALSE(Named(message, name)) << name << " is in place, yet named:\n" << message;
        ExpectOneSetOrNamed(plant.folder, operatorFiles, newSet, oldSet, message);
      }
      EXPECT_TRUE(completed) << "the export never ran to its end";
    }
  }
}

// The step at which the export folder is taken away (a stick pulled, a share dropped).
fs::path pullFrom, pullTo;
int pullAt = 0;
void PullAtTheChosenStep(const fs::path&) {
  if (++steps == pullAt) fs::rename(pullFrom, pullTo);
}
// The folder `from` taken away to `to` at file step `k` of what runs next
// (SetFileStepCall(nullptr) ends it).
void PullAtStep(int k, const fs::path& from, const fs::path& to) {
  steps = 0;
  pullAt = k;
  pullFrom = from;
  pullTo = to;
  SetFileStepCall(&PullAtTheChosenStep);
}

// The folder taken away at each step of an export, and of the start's
// completion of a killed one, then back: no removal that did not happen is
// counted done, the journal stays, and the next start leaves the new set
// alone beside the operator's files. What was not done is named meanwhile.
TEST(MachineExportRecords, AFolderAwayDuringTheRemovalsKeepsWhatIsStillToRemove) {
  Orders orders;
  for (const bool atTheStart : {false, true}) {
    for (const Format& f : KindsOfSets()) {
      Plant plant(orders);
      ASSERT_TRUE(plant.tmp.made());
      const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
      const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
      const fs::path away = plant.tmp / "plant" / "away";
      bool pastTheEnd = false;
      for (int k = 1; !pastTheEnd && k < 40; ++k) {
        SCOPED_TRACE(std::string(f.what) + (atTheStart ? ", the start's completion" : ", the export") +
                     ", away at step " + std::to_string(k));
        Holding operatorFiles;
        ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
        // Killed once its journal is in place, for the start to complete it.
        if (atTheStart) ASSERT_EQ(ExportKilledAt(2, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3), 77);
        plant.services.Clear();
        PullAtStep(k, plant.folder, away);
        plant.counter = 3;
        std::string message;
        if (atTheStart)
          message = CompleteInterruptedExports(plant.job.RecordFolder);
        else
          plant.Export(f, &orders.two[0]);
        SetFileStepCall(nullptr);
        pastTheEnd = steps < k;
        message += AllMessages(plant.services);
        if (!fs::exists(away)) continue;
        // While it is away: what is not done is named.
        const Holding there = HoldingOf(away);
        for (const auto& [name, bytes] : newSet)
          if (!there.count(name) || there.at(name) != bytes)
            EXPECT_TRUE(Named(message, name)) << name << " not in place, unnamed:\n" << message;
        for (const auto& [name, bytes] : oldSet)
          if (!newSet.count(name) && there.count(name))
            EXPECT_TRUE(Named(message, name)) << name << " not removed, unnamed:\n" << message;
        // Back, and the next start.
        fs::rename(away, plant.folder);
        EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
        EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet);
        ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
      }
    }
  }
}

// The folder taken away (renamed, as a stick pulled) while the program opens
// one file, the `at`-th time it opens it: a pull between two of the
// program's file steps, where no step of its own comes next to meet the
// folder gone. A fanotify permission event holds that open until the folder
// is away. Needs the right to watch files (root).
class PullAtOpen {
 public:
  PullAtOpen(const fs::path& file, int at, const fs::path& from, const fs::path& to) {
    fan_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (fan_ < 0 || stop_ < 0 || ::fanotify_mark(fan_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0)
      return;
    watching_ = true;
    thread_ = std::thread([this, at, from, to] {
      pollfd fds[2] = {{fan_, POLLIN, 0}, {stop_, POLLIN, 0}};
      while (::poll(fds, 2, -1) > 0 && !(fds[1].revents & POLLIN)) {
        alignas(fanotify_event_metadata) char buf[4096];
        ssize_t len = ::read(fan_, buf, sizeof buf);
        for (auto* m = reinterpret_cast<fanotify_event_metadata*>(buf); len > 0 && FAN_EVENT_OK(m, len);
             m = FAN_EVENT_NEXT(m, len)) {
          if ((m->mask & FAN_OPEN_PERM) && ++opens_ == at) {
            std::error_code ec;
            fs::rename(from, to, ec);
            pulled_ = !ec;
          }
          if (m->mask & FAN_OPEN_PERM) {
            const fanotify_response allow{m->fd, FAN_ALLOW};
            (void)!::write(fan_, &allow, sizeof allow);
          }
          if (m->fd >= 0) ::close(m->fd);
        }
      }
    });
  }
  ~PullAtOpen() {
    if (thread_.joinable()) {
      const uint64_t one = 1;
      (void)!::write(stop_, &one, sizeof one);
      thread_.join();
    }
    if (fan_ >= 0) ::close(fan_);
    if (stop_ >= 0) ::close(stop_);
  }
  bool Watching() const { return watching_; }
  bool Pulled() const { return pulled_; }

 private:
  int fan_ = -1, stop_ = -1;
  bool watching_ = false;
  std::atomic<int> opens_{0};
  std::atomic<bool> pulled_{false};
  std::thread thread_;
};

// Order A's three sheets; one of its programs copied off and back (the same
// bytes in another file: no program the export can prove its own); then the
// export of one sheet, the folder pulled each time the program opens that
// copy: while it plans what to remove, and while it removes. Pulled while it
// planned, it gives up before anything changes (it took every program it
// looked at after the pull for gone, and its journal left them beside the
// new set, unremoved and unnamed). Pulled while it removes, the copy looked
// at then cannot be shown a copy (the folder gone, nor for the file written),
// and the check of its removal meets the folder gone: wherever the message
// tells the new set in place, every earlier program standing beside it is
// named. The folder back, the next export leaves the new set and the copy,
// named.
TEST(MachineExportRecords, AFolderPulledWhileAnEarlierProgramNotProvenOursIsLookedAtKeepsWhatIsStillToRemove) {
  Orders orders;
  for (const Format& f : Formats()) {
    if (f.folderIsTheSet || std::string(f.what) == "Bottero") continue;
    for (const int copied : {2, 3}) {
      int pulls = 0;
      for (int at = 1; at < 20; ++at) {
        SCOPED_TRACE(std::string(f.what) + ", program " + std::to_string(copied) + " copied, pulled at its open " +
                     std::to_string(at));
        Plant plant(orders);
        ASSERT_TRUE(plant.tmp.made());
        const fs::path away = plant.tmp / "plant" / "away";
        ASSERT_TRUE(plant.ExportTheFirstSet(f)) << plant.services.LastMessage();
        const std::string name = f.program("A", copied);
        const std::string bytes = ReadFileBytes(plant.folder / name).value();
        fs::remove(plant.folder / name);
        ASSERT_TRUE(WriteFileAtomic(plant.folder / name, bytes));
        const Holding earlier = HoldingOf(plant.folder);
        const Holding newSet = plant.FreshSet(f, "new", &orders.one, 0);
        plant.services.Clear();
        plant.counter = 0;
        bool pulled = false;
        {
          PullAtOpen watch(plant.folder / name, at, plant.folder, away);
          if (!watch.Watching()) GTEST_SKIP() << "files cannot be watched here (fanotify needs root)";
          plant.Export(f, &orders.one);
          pulled = watch.Pulled();
        }
        if (!pulled) break;
        ++pulls;
        const std::string message = AllMessages(plant.services);
        std::set<std::string> lines;
        std::istringstream in(message);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        // Told that the new set is in place: what else stands of the earlier one is named.
        const Holding there = HoldingOf(away);
        if (message.find(kExportFolderAwayAtRemovalsText) != std::string::npos ||
            message.find(kExportFolderAwayAfterPlacingText) != std::string::npos)
          for (int k = 1; k <= 3; ++k)
            if (const std::string program = f.program("A", k);
                !newSet.count(program) && there.count(program) && there.at(program) == earlier.at(program))
              EXPECT_TRUE(lines.count(program)) << program << " stands beside the new set, unnamed\n" << message;
        fs::rename(away, plant.folder);
        plant.services.Clear();
        plant.counter = 0;
        ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
        const std::string next = AllMessages(plant.services);
        const Holding after = HoldingOf(plant.folder);
        for (const auto& [n, b] : newSet) EXPECT_TRUE(after.count(n) && after.at(n) == b) << n << "\n" << next;
        for (int k = 1; k <= 3; ++k)
          if (const std::string program = f.program("A", k); !newSet.count(program))
            EXPECT_EQ(after.count(program), program == name ? 1u : 0u) << program << "\n" << message << next;
        EXPECT_NE(next.find(name + "\n"), std::string::npos) << next;
        ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
      }
      EXPECT_GT(pulls, 0) << f.what << ": the copy was never opened";
    }
  }
}

// The folder pulled at each step of an export: the export's own message
// says it is this export that is not completed, never an earlier one cut
// off; the start that completes it later speaks of it as the one cut off.
TEST(MachineExportRecords, AnExportWhoseFolderGoesAwayTellsItIsThisExportNotAnEarlierOne) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const fs::path away = plant.tmp / "plant" / "away";
    const std::string folderText = fs::weakly_canonical(plant.folder).string();
    int toldAway = 0;
    bool pastTheEnd = false;
    for (int k = 1; !pastTheEnd && k < 40; ++k) {
      SCOPED_TRACE(std::string(f.what) + ", away at step " + std::to_string(k));
      Holding operatorFiles;
      ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
      plant.services.Clear();
      PullAtStep(k, plant.folder, away);
      plant.counter = 3;
      const bool done = plant.Export(f, &orders.two[0]);
      SetFileStepCall(nullptr);
      pastTheEnd = steps < k;
      if (!fs::exists(away)) continue;
      const std::string message = AllMessages(plant.services);
      EXPECT_EQ(message.find(kExportNotCompletedText), std::string::npos) << message;
      if (!done) {
        ++toldAway;
        EXPECT_EQ(plant.services.LastMessage().rfind(std::string(kFileOutputErrorText) + "\n" +
                                                         kThisExportNotCompletedText + folderText + "\n",
                                                     0),
                  0u)
            << message;
      }
      fs::rename(away, plant.folder);
      const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
      if (!done) EXPECT_EQ(start.find(kThisExportNotCompletedText), std::string::npos) << start;
    }
    EXPECT_GT(toldAway, 0) << f.what << ": no pull stopped the export before its programs were in place";
  }
}

// The folder pulled at the first removal of the old set's programs.
std::set<std::string> pullAtNames;
void PullAtTheFirstRemoval(const fs::path& file) {
  if (pullAtNames.count(file.filename().string()) && fs::exists(pullFrom)) fs::rename(pullFrom, pullTo);
}

// A killed export, the operator's own file saved at a name it has still to
// write, and the folder pulled while the start removes the old programs: the
// start does not say every new program is in place; it names the one that is
// not, and the old ones still to go.
TEST(MachineExportRecords, AStartThatCouldNotPlaceAProgramAndLostTheFolderNamesIt) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const fs::path away = plant.tmp / "plant" / "away";
    Holding operatorFiles;
    ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
    // Killed once its journal is in place, before its first program.
    ASSERT_EQ(ExportKilledAt(2, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3), 77);
    const std::string his = NotYetInPlace(plant.folder, newSet);
    ASSERT_TRUE(WriteFileAtomic(plant.folder / his, "the operator's own " + his));
    pullAtNames.clear();
    for (const std::string& name : Gone(oldSet, newSet)) pullAtNames.insert(name);
    ASSERT_FALSE(pullAtNames.empty());
    pullFrom = plant.folder;
    pullTo = away;
    SetFileStepCall(&PullAtTheFirstRemoval);
    const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
    SetFileStepCall(nullptr);
    ASSERT_TRUE(fs::exists(away)) << "the folder was not pulled";
    EXPECT_EQ(message.find(kExportFolderAwayAtRemovalsText), std::string::npos) << message;
    EXPECT_TRUE(Named(message, his)) << message;
    for (const std::string& name : pullAtNames)
      if (fs::exists(away / name)) EXPECT_TRUE(Named(message, name)) << message;
    // Back: his file stays, named again; the rest of the set is completed.
    fs::rename(away, plant.folder);
    const std::string later = CompleteInterruptedExports(plant.job.RecordFolder);
    EXPECT_TRUE(Named(later, his)) << later;
    Holding expected = operatorFiles + newSet;
    expected[his] = "the operator's own " + his;
    EXPECT_EQ(HoldingOf(plant.folder), expected);
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
}

// The record and the note of an export begun are the program's own files: one
// hard-linked into a snapshot backup of the working folder (or linked by
// hand) keeps what it held when the program writes its own anew.
TEST(MachineExportRecords, TheRecordAndTheNoteAreNeverWrittenIntoAFileTheyShare) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const fs::path snapshot = plant.tmp / "snapshot";
    fs::create_directories(snapshot);
    const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    ASSERT_TRUE(plant.ExportTheFirstSet(f));
    // The record.
    const fs::path record = RecordOf(plant.job.RecordFolder);
    fs::create_hard_link(record, snapshot / "record.txt");
    const std::string recordBefore = ReadFileBytes(record).value();
    plant.counter = 3;
    ASSERT_TRUE(plant.Export(f, &orders.two[0])) << plant.services.LastMessage();
    EXPECT_EQ(ReadFileBytes(snapshot / "record.txt"), recordBefore);
    EXPECT_NE(ReadFileBytes(record), recordBefore);
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet);
    // The note of an export begun, written again while the folder is away.
    ASSERT_TRUE(BeginExportInto(plant.job.RecordFolder, plant.folder).finished);
    fs::path note;
    for (const std::string& name : test::FolderNames(plant.job.RecordFolder))
      if (fs::path(name).extension() == ".staging") note = plant.job.RecordFolder / name;
    ASSERT_FALSE(note.empty());
    fs::create_hard_link(note, snapshot / "note.staging");
    const std::string noteBefore = ReadFileBytes(note).value();
    fs::rename(plant.folder, plant.tmp / "plant" / "away");
    BeginExportInto(plant.job.RecordFolder, plant.folder);
    EXPECT_EQ(ReadFileBytes(snapshot / "note.staging"), noteBefore);
    fs::rename(plant.tmp / "plant" / "away", plant.folder);
    EndExportInto(plant.job.RecordFolder, plant.folder);
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet);
  }
}

// A folder made read-only where the process may write anyway: a read-only
// mount of it where that can be made, else its rights.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
    mounted_ = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted_ && ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      ::umount2(folder.c_str(), MNT_DETACH);
      mounted_ = false;
    }
    if (!mounted_)
      fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
  }
  ~ReadOnlyFolder() { Writable(); }
  void Writable() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    mounted_ = false;
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  // Whether the folder refuses this process a new file.
  bool Refuses() const { return ::access(folder_.c_str(), W_OK) != 0 || mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// An export killed before its journal, and the folder read-only at the start:
// the start names the temporary files it cannot remove and keeps its note of
// them; once the folder takes changes again, the next start removes them.
TEST(MachineExportRecords, TemporariesLeftInAReadOnlyFolderAreNamedUntilTheyGo) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    ASSERT_TRUE(plant.ExportTheFirstSet(f));
    // Ended as the journal goes in place, the new set's files written.
    ASSERT_EQ(ExportKilledAt(1, f, plant.writer, plant.folder, &orders.two[0], plant.job, 3), 77);
    std::vector<std::string> temporaries;
    for (const std::string& name : test::FolderNames(plant.folder))
      if (IsTemporary(name)) temporaries.push_back(name);
    ASSERT_FALSE(temporaries.empty());
    {
      ReadOnlyFolder readOnly(plant.folder);
      ASSERT_TRUE(readOnly.Refuses());
      const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
      EXPECT_EQ(message.rfind(std::string(kExportTemporariesLeftText) + plant.folder.string(), 0), 0u) << message;
      for (const std::string& name : temporaries) EXPECT_TRUE(Named(message, name)) << name << "\n" << message;
      // The note stays: a second start says it again.
      EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), message);
    }
    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + oldSet);
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
}

// One folder reached by a second mount path (a share mounted twice, a bind
// mount) is the same folder: its record is found whichever path an export
// takes, and the earlier set is replaced, not left beside a second one.
TEST(MachineExportRecords, AFolderReachedByASecondMountPathIsTheSameFolder) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    // The same last name, as a share mounted twice keeps it (Eagle names its programs after it).
    const fs::path second = plant.tmp / "share" / "set";
    const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
    fs::create_directories(second);
    if (::mount(plant.folder.c_str(), second.c_str(), nullptr, MS_BIND, nullptr) != 0)
      GTEST_SKIP() << "no bind mount can be made here (it needs root): " << std::strerror(errno);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const Holding lastSet = plant.FreshSet(f, "last", &orders.one, 6);
    ASSERT_TRUE(plant.ExportTheFirstSet(f));
    plant.counter = 3;
    ASSERT_TRUE(f.run(plant.writer, second, "A", &orders.two[0], plant.job, plant.counter))
        << plant.services.LastMessage();
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet);
    plant.counter = 6;
    ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + lastSet);
    ::umount2(second.c_str(), MNT_DETACH);
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
}


// ---------------------------------------------------------------------------
// A simulated day at an export folder: exports of several results of a few
// orders, kills at any file step, starts, the folder taken away and brought
// back before, during and after an export or a start's completion, what the
// operator and other programs do to the programs between (his own file at a
// program's name, an edit, a touch, a copy off and back, a copy keeping the
// times, a sync rewriting them, a delete, a rename, read-only files and
// folders), a full disk, a change the disk refuses in a folder that stays
// writable, a second working folder, a second mount path, and the records
// linked into a snapshot. After every step: no file of the operator is lost
// or changed, nothing outside the export folder changes, and after each
// export and each start the folder holds one whole set of each order, or
// every program that does not belong to it was named to the operator; a
// message after a refused change names exactly what is not in place and what
// is still to remove.

// ---- Programs on USB sticks ----------------------------------------------

// The operator's plain files in a stick's export folder (a stick's disk keeps
// no links and no rights, and exFAT tells no case apart): look-alike names of
// the format's kind, other endings, renamed programs, another order's.
Holding PutStickOperatorFiles(const fs::path& folder, const Format& f) {
  fs::create_directories(folder);
  for (const std::string& name :
       {std::string("notes-001.NC"), std::string("song.mp3"), std::string("说明1"), std::string("99.Dat"),
        "已切" + f.program("A", 2), f.program("A", 9), f.program("订单R-17", 1), f.program("AA", 2),
        f.program("A", 2) + ".bak", "Copy of " + f.program("A", 2), "." + f.program("A", 2)})
    EXPECT_TRUE(WriteFileAtomic(folder / name, "operator's " + name)) << name;
  return HoldingOf(folder);
}

// The names of a message's lines after the heading `heading` and before the
// next heading (a line ending in "：").
std::vector<std::string> NamesUnder(const std::string& message, const std::string& heading) {
  std::vector<std::string> names;
  bool in = false;
  for (const std::string& line : SplitLines(message)) {
    const bool isHeading = line.size() >= 3 && line.compare(line.size() - 3, 3, "：") == 0;
    if (isHeading) {
      in = line.find(heading) != std::string::npos;
      continue;
    }
    if (in) names.push_back(line.substr(0, line.find("：")));
  }
  return names;
}

// Where the stick tests play: two sticks of one disk, the media folder a
// desktop mounts them under, a working folder and a writer.
struct StickPlant {
  // The images in memory where the system has it: a stick's syncs then cost no disk's.
  StickPlant(Orders& o, test::TStickDisk disk)
      : orders(o),
        job(o.JobRecordedIn(tmp / "work")),
        stick1(images / "stick1.img", disk),
        stick2(images / "stick2.img", disk) {}
  // Mounted at /media/<user>/STICK (or `at`), with the export folder "set" on it.
  fs::path Media(const char* at = "STICK") const { return tmp / "media" / "user" / at; }
  bool Export(const Format& f, const fs::path& folder, TBigpeiceLink* sheets, int from) {
    counter = from;
    return f.run(writer, folder, "A", sheets, job, counter);
  }
  Holding FreshSet(const Format& f, const char* name, TBigpeiceLink* sheets, int from) const {
    return Fresh(f, tmp / "fresh" / name, "A", sheets, job, from);
  }
  Orders& orders;
  test::TempFolder tmp;
  MemoryFolder images;
  TMachineJob job;
  test::TUsbStick stick1, stick2;
  FakeServices services;
  TCut_Machine writer{services};
  int counter = 0;
};

// Why a message gives a false reason: the system's bare error number, the
// operator blamed for a program nobody touched, or programs of the export
// taken for copies.
std::string FalseReasonIn(const std::string& message) {
  for (const char* wrong : {"系统错误", kProgramKeptText, kEarlierProgramsKeptText, kEarlierProgramsChangedText})
    if (message.find(wrong) != std::string::npos) return wrong;
  return {};
}

// A file of the folder made busy just before its step (another file mounted
// over it), so that its rename or removal is refused while the folder stays
// writable.
fs::path busyIn, busySource, busied;
int busyAt = 0;
void BusyAtTheChosenStep(const fs::path& file) {
  if (++steps != busyAt || file.parent_path() != busyIn) return;
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::mount(busySource.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0)
    busied = file;
}

// The disk refuses a step of an export in a folder that stays writable: a
// program put in place, the folder's note, an earlier program's removal. The
// message names every program of the new set as in place or not, as the
// folder holds it once the cause is gone, and every earlier program still
// there as not removed, the refused one among them; the next start
// completes the set.
TEST(MachineExportRecords, AStepTheDiskRefusesNamesWhatIsAndIsNotInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "a busy file is played by a mount, which needs root";
  Orders orders;
  const Format f = Formats().front();
  Plant plant(orders);
  ASSERT_TRUE(plant.tmp.made());
  const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
  const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
  // A program not put in place is told from one that is by its bytes.
  for (const auto& [name, bytes] : newSet) ASSERT_TRUE(!oldSet.count(name) || oldSet.at(name) != bytes) << name;
  std::set<std::string> refusedNames;
  for (int k = 1; k < 12; ++k) {
    SCOPED_TRACE("file step " + std::to_string(k) + " refused");
    Holding operatorFiles;
    ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
    ASSERT_TRUE(WriteFileAtomic(plant.tmp / "busy", "busy"));
    steps = 0, busyAt = k, busyIn = plant.folder, busySource = plant.tmp / "busy", busied.clear();
    SetFileStepCall(&BusyAtTheChosenStep);
    plant.services.Clear();
    plant.counter = 3;
    const bool done = plant.Export(f, &orders.two[0]);
    SetFileStepCall(nullptr);
    if (busied.empty()) continue;
    ASSERT_EQ(::umount2(busied.c_str(), MNT_DETACH), 0);
    refusedNames.insert(busied.filename().string());
    EXPECT_FALSE(done);
    const std::string message = AllMessages(plant.services);
    const Holding there = HoldingOf(plant.folder);
    std::vector<std::string> inPlace, notInPlace, notRemoved;
    for (const auto& [name, bytes] : newSet)
      (there.count(name) && there.at(name) == bytes ? inPlace : notInPlace).push_back(name);
    for (const std::string& name : Gone(oldSet, newSet))
      if (there.count(name)) notRemoved.push_back(name);
    auto sorted = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_EQ(sorted(NamesUnder(message, kProgramsInPlaceText)), inPlace) << message;
    EXPECT_EQ(sorted(NamesUnder(message, kProgramsNotInPlaceText)), notInPlace) << message;
    EXPECT_EQ(sorted(NamesUnder(message, kEarlierNotRemovedText)), notRemoved) << message;
    EXPECT_EQ(FalseReasonIn(message), "") << message;
    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + newSet);
    ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
  }
  // Each kind of step was refused: a program's, the note's and every removal's.
  std::set<std::string> want = {kExportFolderNoteName};
  for (const auto& [name, bytes] : oldSet) want.insert(name);
  EXPECT_EQ(refusedNames, want);
}

// One test per disk and kind of set: each plays a stick for a minute or so
// under load, and a table of them all would near a test's time limit.
class MachineExportSticks : public ::testing::TestWithParam<std::tuple<test::TStickDisk, int>> {
 protected:
  void SetUp() override {
    VETRIX_SKIP_WITHOUT_STICK(Disk());
  }
  test::TStickDisk Disk() const { return std::get<0>(GetParam()); }
  Format Kind() const { return KindsOfSets().at(static_cast<size_t>(std::get<1>(GetParam()))); }
};

// Where the stick goes between an export of order A's three sheets and the
// export of its two: the folder it is reached at then.
struct StickTrip {
  const char* what;
  std::function<fs::path(StickPlant&, const Format&, std::mt19937_64&)> go;
};

std::vector<StickTrip> StickTrips() {
  return {
      {"to the table and back, its files looked at in a random order",
       [](StickPlant& p, const Format&, std::mt19937_64& rng) {
         EXPECT_TRUE(p.stick1.Unmount());
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         p.stick1.LookAtEverything(rng);
         return p.Media() / "set";
       }},
      {"mounted at another path the next day",
       [](StickPlant& p, const Format&, std::mt19937_64& rng) {
         EXPECT_TRUE(p.stick1.Unmount());
         EXPECT_TRUE(p.stick1.Mount(p.Media("STICK1"))) << p.stick1.Why();
         p.stick1.LookAtEverything(rng);
         return p.Media("STICK1") / "set";
       }},
      {"a second stick at its path gets the order's one sheet, then it comes back",
       [](StickPlant& p, const Format& f, std::mt19937_64& rng) {
         EXPECT_TRUE(p.stick1.Unmount());
         EXPECT_TRUE(p.stick2.Mount(p.Media())) << p.stick2.Why();
         const Holding one = p.FreshSet(f, "one", &p.orders.one, 3);
         EXPECT_TRUE(p.Export(f, p.Media() / "set", &p.orders.one, 3)) << p.services.LastMessage();
         EXPECT_EQ(HoldingOf(p.Media() / "set"), one);
         EXPECT_TRUE(p.stick2.Unmount());
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         p.stick1.LookAtEverything(rng);
         return p.Media() / "set";
       }},
      {"taken to another computer, whose working folder exports the order's three sheets onto it, then back",
       [](StickPlant& p, const Format& f, std::mt19937_64& rng) {
         EXPECT_TRUE(p.stick1.Unmount());
         EXPECT_TRUE(p.stick1.Mount(p.Media("STICK1"))) << p.stick1.Why();
         p.stick1.LookAtEverything(rng);
         // (Its own outline numbers: Bottero's pass over the names taken.)
         int counter = 100;
         p.services.Clear();
         EXPECT_TRUE(f.run(p.writer, p.Media("STICK1") / "set", "A", &p.orders.three[0],
                           p.orders.JobRecordedIn(p.tmp / "work2"), counter))
             << p.services.LastMessage();
         EXPECT_EQ(FalseReasonIn(AllMessages(p.services)), "") << AllMessages(p.services);
         EXPECT_TRUE(p.stick1.Unmount());
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         p.stick1.LookAtEverything(rng);
         return p.Media() / "set";
       }},
      {"copied whole onto a second stick, which gets the order's one sheet at its path, then it comes back",
       [](StickPlant& p, const Format& f, std::mt19937_64& rng) {
         const fs::path copy = p.tmp / "copy";
         fs::copy(p.Media() / "set", copy, fs::copy_options::recursive);
         EXPECT_TRUE(p.stick1.Unmount());
         EXPECT_TRUE(p.stick2.Mount(p.Media())) << p.stick2.Why();
         fs::copy(copy, p.Media() / "set", fs::copy_options::recursive);
         EXPECT_TRUE(p.Export(f, p.Media() / "set", &p.orders.one, 3)) << p.services.LastMessage();
         EXPECT_TRUE(p.stick2.Unmount());
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         p.stick1.LookAtEverything(rng);
         return p.Media() / "set";
       }},
  };
}

// A stick carries an order's programs: taken to the table and back (its
// files numbered anew), mounted at another path, swapped for another stick
// at its path and brought back, given the order by another computer, or
// copied onto another stick that then took a newer export of the order. The
// next export of the order leaves exactly its new set beside the operator's
// files, the earlier programs removed and said so, and no message takes them
// for copies.
TEST_P(MachineExportSticks, AnOrdersProgramsAreKnownWhereverTheStickGoes) {
  Orders orders;
  const Format f = Kind();
  for (const StickTrip& trip : StickTrips()) {
    {
      for (uint64_t seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE(std::string(f.what) + ", the stick " + trip.what + ", seed " + std::to_string(seed));
        std::mt19937_64 rng(seed);
        StickPlant plant(orders, Disk());
        ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
        ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
        const Holding operatorFiles = PutStickOperatorFiles(plant.Media() / "set", f);
        const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
        const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
        ASSERT_TRUE(plant.Export(f, plant.Media() / "set", &orders.three[0], 0)) << plant.services.LastMessage();
        const fs::path folder = trip.go(plant, f, rng);
        const Holding before = HoldingOf(folder);
        plant.services.Clear();
        ASSERT_TRUE(plant.Export(f, folder, &orders.two[0], 3)) << plant.services.LastMessage();
        EXPECT_EQ(HoldingOf(folder), operatorFiles + newSet);
        EXPECT_EQ(AllMessages(plant.services),
                  RemovedMessage(Gone(before, operatorFiles + newSet)) + "\n" + LookAlikesMessage(folder, f));
      }
    }
  }
}


// The stick pulled at a file step (the driver ended, or a lazy unmount).
test::TUsbStick* pullStick = nullptr;
bool pullKillsTheDriver = false;
void PullTheStickAtTheChosenStep(const fs::path&) {
  if (++steps == pullAt) pullStick->Pull(pullKillsTheDriver);
}

// The file steps of an export, in order.
std::vector<fs::path> stepsTaken;
void RecordTheStep(const fs::path& file) { stepsTaken.push_back(file); }

// An export of `sheets` into `folder` with `stick` pulled (its driver ended)
// at file step `k`: whether the export was done.
bool ExportPulledAt(StickPlant& plant, const Format& f, const fs::path& folder, test::TUsbStick& stick, int k,
                    TBigpeiceLink* sheets) {
  pullStick = &stick, pullAt = k, steps = 0, pullKillsTheDriver = false;
  SetFileStepCall(&PullTheStickAtTheChosenStep);
  const bool done = plant.Export(f, folder, sheets, 0);
  SetFileStepCall(nullptr);
  return done;
}

// How an export into a stick is cut off.
enum class Cut { PulledDriverEnded, PulledLazily, KilledThenToTheTableAndBack };
const char* CutName(Cut c) {
  return c == Cut::PulledDriverEnded ? "the stick pulled (its driver ended)"
         : c == Cut::PulledLazily    ? "the stick pulled (a lazy unmount)"
                                     : "the program killed, then the stick to the table and back";
}

// An export into a stick cut off at each file step: the stick pulled and
// plugged back (its files numbered anew), or the program killed and the
// stick taken to the table and back. An export whose stick was pulled while
// it still needed it is reported done only where every new program is in
// place (the earlier ones then go when the stick is back); its message says
// the folder cannot be reached and names exactly the programs not in place
// and exactly the earlier programs still to remove, as the stick holds them
// once it is back, with no false reason; the start after it is back leaves
// exactly the new set.
// Each kind of set meets every kind of cut: the kind rotates over the steps
// (every step of a set cut once), Eagle's (its index over the programs) is
// cut every way at every step.
TEST_P(MachineExportSticks, AnExportCutOffAtAnyStepEndsWithTheNewSetWhenTheStickIsBack) {
  Orders orders;
  std::vector<Cut> cuts = {Cut::PulledLazily, Cut::KilledThenToTheTableAndBack};
  // (The kernel's ext4 has no driver process to end.)
  if (Disk() == test::TStickDisk::ExFat) cuts.insert(cuts.begin(), Cut::PulledDriverEnded);
  const size_t i = static_cast<size_t>(std::get<1>(GetParam()));
  const Format f = Kind();
  const bool everyWay = std::string(f.what) == "Eagle";
  StickPlant plant(orders, Disk());
  ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
  const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
  const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
  const fs::path folder = plant.Media() / "set";
  std::mt19937_64 rng(7);
  // The export's last file step on the stick, from one left whole.
  int lastStepOnTheStick = 0;
  {
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    PutStickOperatorFiles(folder, f);
    ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
    stepsTaken.clear();
    SetFileStepCall(&RecordTheStep);
    const bool done = plant.Export(f, folder, &orders.two[0], 3);
    SetFileStepCall(nullptr);
    ASSERT_TRUE(done) << plant.services.LastMessage();
    for (size_t s = 0; s < stepsTaken.size(); ++s)
      if (stepsTaken[s].lexically_relative(plant.Media()).string().rfind("..", 0) != 0)
        lastStepOnTheStick = static_cast<int>(s) + 1;
    ASSERT_GT(lastStepOnTheStick, 0);
    ASSERT_TRUE(plant.stick1.Unmount());
  }
  std::set<Cut> cutWithin;
  bool pastTheEnd = false;
  for (int k = 1; !pastTheEnd && k < 40; ++k) {
    for (size_t c = 0; c < cuts.size(); ++c) {
      if (!everyWay && c != (k + i) % cuts.size()) continue;
      const Cut cut = cuts[c];
      SCOPED_TRACE(std::string(f.what) + ", " + CutName(cut) + " at file step " + std::to_string(k));
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      fs::remove_all(folder);
      fs::remove_all(plant.job.RecordFolder);
      const Holding operatorFiles = PutStickOperatorFiles(folder, f);
      ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
      plant.services.Clear();
      std::string message;
      bool done = false;
      // Killed before its journal, the export never began to replace the old set.
      bool begun = true;
      bool pastThisEnd = false, pulledAway = false;
      if (cut == Cut::KilledThenToTheTableAndBack) {
        const int exit = ExportKilledAt(k, f, plant.writer, folder, &orders.two[0], plant.job, 3);
        pastThisEnd = exit == 0;
        ASSERT_TRUE(exit == 0 || exit == 77) << exit;
        begun = pastThisEnd || JournalIn(plant.job.RecordFolder);
        ASSERT_TRUE(plant.stick1.Unmount());
      } else {
        steps = 0;
        pullAt = k;
        pullStick = &plant.stick1;
        pullKillsTheDriver = cut == Cut::PulledDriverEnded;
        SetFileStepCall(&PullTheStickAtTheChosenStep);
        plant.counter = 3;
        done = f.run(plant.writer, folder, "A", &orders.two[0], plant.job, plant.counter);
        SetFileStepCall(nullptr);
        pastThisEnd = steps < k;
        // Pulled after its last step on the stick, the export had done with it.
        pulledAway = !pastThisEnd && k <= lastStepOnTheStick;
        message = AllMessages(plant.services);
        if (pastThisEnd) ASSERT_TRUE(plant.stick1.Unmount());
      }
      pastTheEnd = pastTheEnd || pastThisEnd;
      if (pulledAway || (cut == Cut::KilledThenToTheTableAndBack && !pastThisEnd)) cutWithin.insert(cut);
      // Plugged back: its files looked at in another order.
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      plant.stick1.LookAtEverything(rng);
      if (pulledAway) {
        EXPECT_EQ(FalseReasonIn(message), "") << message;
        EXPECT_TRUE(message.find(kFolderUnreachableText) != std::string::npos ||
                    message.find(kExportFolderAwayText) != std::string::npos ||
                    message.find(kExportFolderAwayAtRemovalsText) != std::string::npos)
            << "the stick gone, not said so:\n" << message;
        const Holding there = HoldingOf(folder);
        std::vector<std::string> notInPlace, stillToRemove;
        for (const auto& [name, bytes] : newSet)
          if (!there.count(name) || there.at(name) != bytes) notInPlace.push_back(name);
        for (const std::string& name : Gone(oldSet, newSet))
          if (there.count(name)) stillToRemove.push_back(name);
        // Reported done only with every new program in place: the earlier
        // programs then go when the stick is back, and the message says so.
        EXPECT_EQ(done, notInPlace.empty()) << message;
        auto listed = [&](std::initializer_list<const char*> headings) {
          std::vector<std::string> names;
          for (const char* heading : headings)
            for (const std::string& name : NamesUnder(message, heading))
              if (name != folder.string()) names.push_back(name);
          std::sort(names.begin(), names.end());
          return names;
        };
        EXPECT_EQ(listed({kExportFolderAwayText, kProgramsNotInPlaceText}), notInPlace) << message;
        EXPECT_EQ(listed({kEarlierNotRemovedText, kExportFolderAwayAtRemovalsText}), stillToRemove) << message;
      }
      const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
      EXPECT_EQ(start, "");
      EXPECT_EQ(HoldingOf(folder), operatorFiles + (begun ? newSet : oldSet));
      ExpectNothingLeftOver(folder, plant.job.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  }
  EXPECT_EQ(cutWithin, std::set<Cut>(cuts.begin(), cuts.end())) << "a kind of cut never came within the export";
}

// The old set copied off the stick before an export that is then killed,
// and put back by the operator before the next start: the start puts the
// new set in place whole. Where the disk tells the copies put back from the
// programs written (ext4 keeps when each file was made), those the new set
// does not write stay, each named; on exFAT the folder's note vouches for
// them and they go. Never the new set's programs missing and the old set's
// taken away.
TEST_P(MachineExportSticks, TheOldSetPutBackAfterAKillGivesTheNewSetWhole) {
  Orders orders;
  const bool exfat = Disk() == test::TStickDisk::ExFat;
  const Format f = Kind();
  {
    StickPlant plant(orders, Disk());
    ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const fs::path folder = plant.Media() / "set";
    std::mt19937_64 rng(11);
    for (int k = 1; k < 40; ++k) {
      SCOPED_TRACE(std::string(f.what) + ", killed at file step " + std::to_string(k));
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      fs::remove_all(folder);
      fs::remove_all(plant.job.RecordFolder);
      const Holding operatorFiles = PutStickOperatorFiles(folder, f);
      ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
      // The operator's backup of the old set.
      const fs::path backup = plant.tmp / "backup";
      fs::remove_all(backup);
      fs::create_directories(backup);
      for (const auto& [name, bytes] : oldSet) fs::copy_file(folder / name, backup / name);
      const int exit = ExportKilledAt(k, f, plant.writer, folder, &orders.two[0], plant.job, 3);
      if (exit == 0 || !JournalIn(plant.job.RecordFolder)) {
        ASSERT_TRUE(plant.stick1.Unmount());
        if (exit == 0) break;
        continue;
      }
      ASSERT_EQ(exit, 77);
      // A new program in place at an old one's name when the export was cut
      // off is gone for good once the backup is put back over it: then the
      // old set stays whole.
      bool newInPlace = false;
      for (const auto& [name, bytes] : newSet)
        newInPlace = newInPlace || (oldSet.count(name) && ReadFileBytes(folder / name) == bytes);
      // The backup put back: each old program copied anew to its name.
      for (const auto& [name, bytes] : oldSet) {
        fs::remove(folder / name);
        fs::copy_file(backup / name, folder / name);
      }
      ASSERT_TRUE(plant.stick1.Unmount());
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      plant.stick1.LookAtEverything(rng);
      const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
      Holding want = operatorFiles + newSet;
      if (newInPlace) {
        want = operatorFiles + oldSet;
        for (const auto& [name, bytes] : oldSet)
          EXPECT_TRUE(Named(start, name)) << name << " put back stays, unnamed:\n" << start;
      } else if (!exfat) {
        for (const std::string& name : Gone(oldSet, newSet)) {
          want[name] = oldSet.at(name);
          EXPECT_TRUE(Named(start, name)) << name << " put back stays, unnamed:\n" << start;
        }
      }
      EXPECT_EQ(HoldingOf(folder), want);
      EXPECT_EQ(start.find(kProgramKeptText), std::string::npos) << start;
      if (exfat && !newInPlace) EXPECT_EQ(start, "");
      ExpectNothingLeftOver(folder, plant.job.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Disks, MachineExportSticks,
                         ::testing::Combine(::testing::Values(test::TStickDisk::ExFat, test::TStickDisk::Ext4),
                                            ::testing::Range(0, static_cast<int>(KindsOfSets().size()))),
                         [](const ::testing::TestParamInfo<std::tuple<test::TStickDisk, int>>& info) {
                           std::string name = std::string(test::StickDiskName(std::get<0>(info.param))) + "_";
                           for (char c : std::string(KindsOfSets().at(static_cast<size_t>(std::get<1>(info.param))).what))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });


// The export folder's note edited by hand between two exports of an order,
// the stick taken to the table and back between them (its files numbered
// anew): saved by a Windows editor, cut short, a line or the file gone, a
// value changed, a folder put at its name (which stays as it is and holds
// up no export). Every file of the operator's
// stays as it was; the next export leaves the new set, and each earlier
// program it leaves is named, with no false reason (nothing was copied).
// Where the note no longer vouches for a program, it goes only where the disk
// proves it the file written (ext4 keeps when each file was made); a note
// whose id alone was changed still names the export that wrote the set.
struct NoteEdit {
  const char* what;
  std::function<void(const fs::path& note)> edit;
  bool keptOnExFat = true, keptOnExt4 = false;
};

std::vector<NoteEdit> NoteEdits() {
  auto rewrite = [](const fs::path& note, const std::function<std::string(std::string)>& change) {
    const auto text = ReadFileBytes(note);
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(WriteFileAtomic(note, change(*text)));
  };
  return {
      {"saved with CR LF",
       [=](const fs::path& n) {
         rewrite(n, [](std::string t) {
           std::string out;
           for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
           return out;
         });
       },
       false},
      {"saved with a byte order mark",
       [=](const fs::path& n) { rewrite(n, [](std::string t) { return "\xEF\xBB\xBF" + t; }); }, false},
      {"cut short in its last line",
       [=](const fs::path& n) { rewrite(n, [](std::string t) { return t.substr(0, t.size() - 6); }); }},
      {"a program's line removed",
       [=](const fs::path& n) {
         rewrite(n, [](std::string t) { return t.substr(0, t.rfind('\n', t.size() - 2) + 1); });
       }},
      {"its set's line removed",
       [=](const fs::path& n) {
         rewrite(n, [](std::string t) {
           const size_t at = t.find("\nset\t") + 1;
           return t.substr(0, at) + t.substr(t.find('\n', at) + 1);
         });
       }},
      {"the last program's check value changed",
       [=](const fs::path& n) {
         rewrite(n, [](std::string t) {
           const size_t at = t.rfind("\nfile\t");
           const size_t check = t.find('\t', at + 6) + 1;
           t[check] = t[check] == '0' ? '1' : '0';
           return t;
         });
       }},
      {"the folder's id changed",
       [=](const fs::path& n) {
         rewrite(n, [](std::string t) {
           const size_t at = t.find("\nid\t") + 4;
           t[at] = t[at] == '0' ? '1' : '0';
           return t;
         });
       },
       false},
      // Still the stick's account of what an export of the order wrote there:
      // the programs holding the bytes it names are the order's, whichever
      // export it says wrote them.
      {"its set's export id changed",
       [=](const fs::path& n) {
         rewrite(n, [](std::string t) {
           const size_t at = t.find('\n', t.find("\nset\t") + 1) - 1;
           t[at] = t[at] == '0' ? '1' : '0';
           return t;
         });
       },
       false},
      {"deleted", [](const fs::path& n) { ASSERT_TRUE(fs::remove(n)); }},
      // The folder stays as it is; the exports go on with their note at the
      // spare name.
      {"replaced by a folder",
       [](const fs::path& n) {
         ASSERT_TRUE(fs::remove(n));
         ASSERT_TRUE(fs::create_directory(n));
       }},
      // Never followed (it points at an operator's file), and it holds up no
      // export either. (An exFAT stick holds no link: there the note is only deleted.)
      {"replaced by a link",
       [](const fs::path& n) {
         ASSERT_TRUE(fs::remove(n));
         std::error_code ec;
         fs::create_symlink("song.mp3", n, ec);
       }},
  };
}

class MachineExportStickNotes : public ::testing::TestWithParam<test::TStickDisk> {};

TEST_P(MachineExportStickNotes, ANoteEditedByHandLosesNothingAndNamesWhatTheExportLeaves) {
  VETRIX_SKIP_WITHOUT_STICK(GetParam());
  Orders orders;
  const Format f = KindsOfSets().front();
  for (const NoteEdit& edit : NoteEdits()) {
    SCOPED_TRACE(std::string("the note ") + edit.what);
    StickPlant plant(orders, GetParam());
    ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set";
    const Holding operatorFiles = PutStickOperatorFiles(folder, f);
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
    edit.edit(folder / kExportFolderNoteName);
    const bool folderAtTheNote = fs::is_directory(folder / kExportFolderNoteName);
    const bool linkAtTheNote = fs::is_symlink(fs::symlink_status(folder / kExportFolderNoteName));
    ASSERT_TRUE(plant.stick1.Unmount());
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    std::mt19937_64 rng(5);
    plant.stick1.LookAtEverything(rng);
    plant.services.Clear();
    plant.Export(f, folder, &orders.two[0], 3);
    const std::string message = AllMessages(plant.services);
    Holding want = operatorFiles + newSet;
    if (GetParam() == test::TStickDisk::ExFat ? edit.keptOnExFat : edit.keptOnExt4)
      for (const std::string& name : Gone(oldSet, newSet)) {
        want[name] = oldSet.at(name);
        EXPECT_TRUE(Named(message, name)) << name << " left, unnamed:\n" << message;
      }
    EXPECT_EQ(HoldingOf(folder), want) << message;
    EXPECT_EQ(FalseReasonIn(message), "") << message;
    {
      // The next export, after another trip: a program left is named again, for the same reason.
      ASSERT_TRUE(plant.stick1.Unmount());
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      plant.stick1.LookAtEverything(rng);
      plant.services.Clear();
      const Holding lastSet = plant.FreshSet(f, "last", &orders.one, 6);
      ASSERT_TRUE(plant.Export(f, folder, &orders.one, 6)) << plant.services.LastMessage();
      const std::string next = AllMessages(plant.services);
      Holding last = operatorFiles + lastSet;
      for (const auto& [name, bytes] : want)
        if (!operatorFiles.count(name) && !newSet.count(name)) {
          last[name] = bytes;
          EXPECT_TRUE(Named(next, name)) << name << " left, unnamed at the next export:\n" << next;
        }
      EXPECT_EQ(HoldingOf(folder), last) << next;
      EXPECT_EQ(FalseReasonIn(next), "") << next;
    }
    if (folderAtTheNote) EXPECT_EQ(test::FolderNames(folder / kExportFolderNoteName), std::vector<std::string>{});
    if (linkAtTheNote) EXPECT_EQ(fs::read_symlink(folder / kExportFolderNoteName), "song.mp3");
    ASSERT_TRUE(plant.stick1.Unmount());
  }
}

// Temporary files of the exports' names that nothing of this working folder
// accounts for (left by an export cut off on a copy of the folder, or by
// another computer) stay as they are and are named, by the export that finds
// them once its set is in place and by the start that completes an export
// killed into their folder. Neither names a temporary of a process that runs
// here (a save under way), one of the folder's note that the note's writing
// removes, nor one a journal kept by a start the disk stopped still names.
TEST(MachineExportRecords, TemporariesNothingHereAccountsForStayAndAreNamed) {
  Orders orders;
  const Format f = KindsOfSets().front();
  const std::string elsewhere = ".A-009.gla.tmp99999999", running = ".B-001.gla.tmp" + std::to_string(::getpid()),
                    noteTemporary = std::string(".") + kExportFolderNoteName + ".tmp99999999";
  for (const bool atTheStart : {false, true}) {
    SCOPED_TRACE(atTheStart ? "named by the start" : "named by the export");
    Plant plant(orders);
    Holding operatorFiles;
    ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
    const Holding left = {{elsewhere, "cut off on a copy"}, {running, "a save under way"}};
    for (const auto& [name, bytes] : left) ASSERT_TRUE(WriteFileAtomic(plant.folder / name, bytes));
    ASSERT_TRUE(WriteFileAtomic(plant.folder / noteTemporary, "a note cut off"));
    std::string message;
    plant.services.Clear();
    if (atTheStart) {
      // Killed with its journal written, before its first program.
      ASSERT_EQ(ExportKilledAt(2, f, plant.writer, plant.folder, &orders.one, plant.job, 10), 77);
      ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
      message = CompleteInterruptedExports(plant.job.RecordFolder);
    } else {
      plant.counter = 10;
      ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
      message = AllMessages(plant.services);
    }
    EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + plant.FreshSet(f, "one", &orders.one, 10)) << message;
    EXPECT_EQ(NamesListedAfter(message, kUnprovenTemporariesText), std::vector<std::string>{elsewhere}) << message;
    EXPECT_NE(message.find(kUnprovenTemporariesText + plant.folder.string() + "\n" + elsewhere), std::string::npos)
        << message;
    EXPECT_TRUE(TemporariesIn(plant.folder) == left) << message;
    EXPECT_FALSE(JournalIn(plant.job.RecordFolder));
  }
  // A start stopped by a change the disk refuses (a busy file, played by a
  // mount) keeps the journal: the temporaries it names wait for it, and only
  // the one nothing accounts for is named so.
  if (::geteuid() != 0)
    GTEST_SKIP() << "a start stopped by a change the disk refuses is played by a mount, which needs root";
  SCOPED_TRACE("the start stopped by a change the disk refuses");
  Plant plant(orders);
  Holding operatorFiles;
  ASSERT_NO_FATAL_FAILURE(plant.StartWithTheOldSet(f, plant.folder, operatorFiles));
  ASSERT_TRUE(WriteFileAtomic(plant.folder / elsewhere, "cut off on a copy"));
  ASSERT_EQ(ExportKilledAt(2, f, plant.writer, plant.folder, &orders.two[0], plant.job, 10), 77);
  const Holding waiting = TemporariesIn(plant.folder);
  ASSERT_GT(waiting.size(), 1u);
  ASSERT_TRUE(WriteFileAtomic(plant.tmp / "busy", "busy"));
  steps = 0, busyAt = 1, busyIn = plant.folder, busySource = plant.tmp / "busy", busied.clear();
  SetFileStepCall(&BusyAtTheChosenStep);
  const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
  SetFileStepCall(nullptr);
  ASSERT_FALSE(busied.empty());
  ASSERT_EQ(::umount2(busied.c_str(), MNT_DETACH), 0);
  EXPECT_TRUE(JournalIn(plant.job.RecordFolder));
  EXPECT_TRUE(TemporariesIn(plant.folder) == waiting) << message;
  EXPECT_EQ(NamesListedAfter(message, kUnprovenTemporariesText), std::vector<std::string>{elsewhere}) << message;
}

// The folder's note deleted, an earlier program stands that nothing on the
// stick vouches for: it goes only where the disk proves it the file
// written. An exFAT stick hands its file numbers out anew at each mount and
// may come back under the device number it had: the number it gives the
// program now, the one it was written under, is no proof. (The record is
// made to hold the numbers the stick gives now, as such a stick gives them.)
// It stays and is named, and nothing is said to have removed it.
TEST(MachineExportSticksNumberedAnew, AnUnnotedProgramHandedItsOldNumberAgainStaysAndIsNamed) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  const Format f = KindsOfSets().front();
  StickPlant plant(orders, test::TStickDisk::ExFat);
  ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  const fs::path folder = plant.Media() / "set";
  const Holding operatorFiles = PutStickOperatorFiles(folder, f);
  const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
  const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
  ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
  const std::vector<std::string> gone = Gone(oldSet, newSet);
  ASSERT_FALSE(gone.empty());
  const std::string left = gone.back();
  ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
  ASSERT_TRUE(plant.stick1.Unmount());
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  struct stat now {};
  ASSERT_EQ(::lstat((folder / left).c_str(), &now), 0);
  // The program's line in the record: "file", size, check, "time,device,number", name.
  int changed = 0;
  for (const std::string& name : test::FolderNames(plant.job.RecordFolder)) {
    if (fs::path(name).extension() != ".txt") continue;
    std::string text;
    for (std::string line : SplitLines(ReadFileBytes(plant.job.RecordFolder / name).value_or(""))) {
      const std::string tail = "\t" + left;
      if (line.rfind("file\t", 0) == 0 && line.size() > tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
        const size_t stamp = line.rfind('\t', line.size() - tail.size() - 1) + 1;
        const size_t dev = line.find(',', stamp);
        line = line.substr(0, dev) + "," + std::to_string(now.st_dev) + "," + std::to_string(now.st_ino) + tail;
        ++changed;
      }
      text += line + "\n";
    }
    ASSERT_TRUE(WriteFileAtomic(plant.job.RecordFolder / name, text));
  }
  ASSERT_EQ(changed, 1);
  plant.services.Clear();
  ASSERT_TRUE(plant.Export(f, folder, &orders.two[0], 3)) << plant.services.LastMessage();
  const std::string message = AllMessages(plant.services);
  Holding want = operatorFiles + newSet;
  want[left] = oldSet.at(left);
  EXPECT_EQ(HoldingOf(folder), want) << message;
  EXPECT_TRUE(Named(message, left)) << message;
  EXPECT_EQ(message.find(EarlierFilesRemovedText({left})), std::string::npos) << message;
  EXPECT_EQ(FalseReasonIn(message), "") << message;
}

INSTANTIATE_TEST_SUITE_P(Disks, MachineExportStickNotes,
                         ::testing::Values(test::TStickDisk::ExFat, test::TStickDisk::Ext4),
                         [](const ::testing::TestParamInfo<test::TStickDisk>& info) {
                           return std::string(test::StickDiskName(info.param));
                         });
// A folder made at the name of the export folder's note (by hand, or by a
// tool) is left as it is and holds up no export: the note is kept beside it
// at the spare name and goes back to its own name once the folder is gone.
// With the spare name taken by a folder too, the export says which folder
// stands in the way of its note, and the next export after the folder is
// gone finishes the set.
TEST(MachineExportRecords, AFolderAtTheNotesNameHoldsUpNoExport) {
  Orders orders;
  const Format f = KindsOfSets().front();
  Plant plant(orders);
  ASSERT_TRUE(plant.tmp.made());
  const fs::path note = plant.folder / kExportFolderNoteName, spare = plant.folder / kExportFolderSpareNoteName;
  const Holding operatorFiles = PutOperatorFiles(plant.folder, f);
  ASSERT_TRUE(fs::create_directory(note));
  ASSERT_TRUE(WriteFileAtomic(note / "mine.txt", "the operator's"));
  ASSERT_TRUE(plant.ExportTheFirstSet(f)) << plant.services.LastMessage();
  const Holding two = plant.FreshSet(f, "two", &orders.two[0], 3), one = plant.FreshSet(f, "one", &orders.one, 3);
  plant.services.Clear();
  plant.counter = 3;
  ASSERT_TRUE(plant.Export(f, &orders.two[0])) << plant.services.LastMessage();
  EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + two);
  EXPECT_EQ(HoldingOf(note), (Holding{{"mine.txt", "the operator's"}}));
  EXPECT_TRUE(fs::is_regular_file(spare));
  // The folder in the way removed: the note goes back to its name.
  fs::remove_all(note);
  plant.services.Clear();
  plant.counter = 3;
  ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
  EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + one);
  EXPECT_EQ(AllMessages(plant.services), RemovedMessage(Gone(two, one)) + "\n" + LookAlikesMessage(plant.folder, f));
  EXPECT_TRUE(fs::is_regular_file(note));
  EXPECT_FALSE(fs::exists(spare));

  // Both names taken by folders.
  ASSERT_TRUE(fs::remove(note));
  ASSERT_TRUE(fs::create_directory(note));
  ASSERT_TRUE(fs::create_directory(spare));
  plant.services.Clear();
  plant.counter = 3;
  EXPECT_FALSE(plant.Export(f, &orders.two[0]));
  const std::string message = AllMessages(plant.services);
  EXPECT_NE(message.find(spare.string()), std::string::npos) << message;
  EXPECT_NE(message.find(FileErrorText(EISDIR)), std::string::npos) << message;
  EXPECT_EQ(FalseReasonIn(message), "") << message;
  ASSERT_TRUE(fs::remove(spare));
  plant.services.Clear();
  plant.counter = 3;
  ASSERT_TRUE(plant.Export(f, &orders.two[0])) << plant.services.LastMessage();
  EXPECT_EQ(HoldingOf(plant.folder), operatorFiles + two);
  EXPECT_TRUE(fs::is_directory(note));
  ExpectNothingLeftOver(plant.folder, plant.job.RecordFolder);
}

// An Eagle export killed before its index is put in place, the old index of
// the same bytes still at its name; the stick to the table and back, where
// the driver happens to give that old index the number the killed export's
// temporary had (it numbers files in the order they are looked at). The
// start takes the index for the one the export put in place, and the
// temporary of it goes all the same.
TEST(MachineExportSticks, ATemporaryOfAKilledExportGoesWhenTheStickGaveItsNumberToTheFileInPlace) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  Format f = KindsOfSets().back();
  ASSERT_EQ(std::string(f.what), "Eagle");
  StickPlant plant(orders, test::TStickDisk::ExFat);
  ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  const fs::path folder = plant.Media() / "set";
  const Holding operatorFiles = PutStickOperatorFiles(folder, f);
  // One sheet, then one other sheet: the index (the count of sheets) is the same bytes.
  ASSERT_TRUE(plant.Export(f, folder, &orders.one, 0)) << plant.services.LastMessage();
  const Holding again = plant.FreshSet(f, "again", &orders.again, 0);
  ASSERT_EQ(ExportKilledAt(2, f, plant.writer, folder, &orders.again, plant.job, 0), 77);
  ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
  std::string index, temporary;
  for (const std::string& name : test::FolderNames(folder)) {
    if (fs::path(name).extension() == ".Cp~" && name[0] != '.') index = name;
    if (IsTemporary(name) && name.find(".Cp~.tmp") != std::string::npos) temporary = name;
  }
  ASSERT_FALSE(index.empty());
  ASSERT_FALSE(temporary.empty());
  ASSERT_EQ(ReadFileBytes(folder / index), again.at(index)) << "the index is not the same bytes";
  struct stat tmp {};
  ASSERT_EQ(::lstat((folder / temporary).c_str(), &tmp), 0);
  // Files elsewhere on the stick, to be looked at first where the folder's
  // own are too few to bring the numbering up to the temporary's.
  const fs::path elsewhere = plant.Media() / "elsewhere";
  fs::create_directories(elsewhere);
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(WriteFileAtomic(elsewhere / ("f" + std::to_string(i)), "x"));
  ASSERT_TRUE(plant.stick1.Unmount());
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  // Looked at in an order that gives the old index the temporary's number.
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  ino_t last = st.st_ino;
  std::vector<fs::path> others;
  for (const std::string& name : test::FolderNames(folder))
    if (name != index && name != temporary) others.push_back(folder / name);
  for (const std::string& name : test::FolderNames(elsewhere)) others.push_back(elsewhere / name);
  for (const fs::path& other : others) {
    if (last + 1 >= tmp.st_ino) break;
    if (::lstat(other.c_str(), &st) == 0) last = st.st_ino;
  }
  ASSERT_EQ(::lstat((folder / index).c_str(), &st), 0);
  if (st.st_ino != tmp.st_ino || st.st_dev != tmp.st_dev)
    GTEST_SKIP() << "the driver did not number the index as the temporary was (file " << st.st_ino << ", "
                 << tmp.st_ino << "; device " << st.st_dev << ", " << tmp.st_dev << ")";
  EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
  EXPECT_EQ(HoldingOf(folder), operatorFiles + again);
  ExpectNothingLeftOver(folder, plant.job.RecordFolder);
  ASSERT_TRUE(plant.stick1.Unmount());
}

// The first export of a second working folder into a stick killed before
// its journal (its temporary files written), then the other stick at the
// path takes an export of the first working folder and one of the second,
// and the first stick comes back: the second's start removes the temporary
// files its killed export left on it (the second's export into the other
// stick, which carries the first's note and none of the temporaries, keeps
// the note of them).
TEST(MachineExportSticksTwoWorkingFolders, TemporariesOfAnExportKilledBeforeItsJournalGoWhenItsStickIsBack) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    Orders orders;
    for (const Format& f : {KindsOfSets().front(), KindsOfSets().back()}) {
      SCOPED_TRACE(std::string(f.what) + " on " + test::StickDiskName(disk));
      StickPlant plant(orders, disk);
      ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
      const TMachineJob second = orders.JobRecordedIn(plant.tmp / "work2");
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      const fs::path folder = plant.Media() / "set";
      const Holding operatorFiles = PutStickOperatorFiles(folder, f);
      ASSERT_EQ(ExportKilledAt(1, f, plant.writer, folder, &orders.three[0], second, 0), 77);
      ASSERT_FALSE(JournalIn(second.RecordFolder));
      size_t temporaries = 0;
      for (const std::string& name : test::FolderNames(folder)) temporaries += IsTemporary(name);
      ASSERT_GT(temporaries, 0u);
      ASSERT_TRUE(plant.stick1.Unmount());
      ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
      const Holding one = plant.FreshSet(f, "one", &orders.one, 0);
      ASSERT_TRUE(plant.Export(f, folder, &orders.one, 0)) << plant.services.LastMessage();
      int counter = 0;
      ASSERT_TRUE(f.run(plant.writer, folder, "A", &orders.one, second, counter)) << plant.services.LastMessage();
      EXPECT_EQ(HoldingOf(folder), one);
      ASSERT_TRUE(plant.stick2.Unmount());
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      EXPECT_EQ(CompleteInterruptedExports(second.RecordFolder), "");
      EXPECT_EQ(HoldingOf(folder), operatorFiles);
      ExpectNothingLeftOver(folder, second.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  }
}

// The first removal in the stick's export folder (the first change of a
// file standing there other than the folder's note) made busy (mounted onto
// itself): the stick refuses it while the folder stays writable, and the
// very file stays at its name.
fs::path firstRemovalIn, firstRemoval;
void MakeTheFirstRemovalBusy(const fs::path& file) {
  struct stat st {};
  if (firstRemoval.empty() && file.parent_path() == firstRemovalIn && file.filename() != kExportFolderNoteName &&
      ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0)
    firstRemoval = file;
}

// An export of one sheet killed once its program is in place, the stick to
// the table and back (its files numbered anew), and the start's first
// removal of the earlier programs refused by the stick: the start's message
// names nothing as not in place (the program is), and both earlier programs
// as still to remove; once the stick takes the removal, the next start
// leaves the new set. (What is still to do is told from what the start found
// in place, not from the file numbers the journal holds.)
TEST(MachineExportSticks, AStartRefusedARemovalAfterTheStickCameBackNamesWhatIsStillToDo) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  const Format f = KindsOfSets().front();
  StickPlant plant(orders, test::TStickDisk::ExFat);
  ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  const fs::path folder = plant.Media() / "set";
  const Holding operatorFiles = PutStickOperatorFiles(folder, f);
  ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
  const Holding three = plant.FreshSet(f, "three", &orders.three[0], 0), one = plant.FreshSet(f, "one", &orders.one, 0);
  ASSERT_EQ(one.size(), 1u);
  const std::string program = one.begin()->first;
  std::vector<std::string> earlier;
  for (const auto& [name, bytes] : three)
    if (!one.count(name)) earlier.push_back(name);
  ASSERT_EQ(earlier.size(), 2u);
  // The journal, then the program in place.
  ASSERT_EQ(ExportKilledAt(3, f, plant.writer, folder, &orders.one, plant.job, 0), 77);
  ASSERT_EQ(ReadFileBytes(folder / program), one.at(program));
  ASSERT_TRUE(plant.stick1.Unmount());
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  std::mt19937_64 rng(3);
  plant.stick1.LookAtEverything(rng);
  firstRemovalIn = folder, firstRemoval.clear();
  SetFileStepCall(&MakeTheFirstRemovalBusy);
  const std::string message = CompleteInterruptedExports(plant.job.RecordFolder);
  SetFileStepCall(nullptr);
  ASSERT_FALSE(firstRemoval.empty()) << "no removal was made busy";
  ::umount2(firstRemoval.c_str(), MNT_DETACH);
  EXPECT_EQ(NamesUnder(message, kProgramsNotInPlaceText), std::vector<std::string>{}) << message;
  EXPECT_EQ(NamesUnder(message, kEarlierNotRemovedText), earlier) << message;
  EXPECT_EQ(FalseReasonIn(message), "") << message;
  EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
  EXPECT_EQ(HoldingOf(folder), operatorFiles + one);
  ExpectNothingLeftOver(folder, plant.job.RecordFolder);
  ASSERT_TRUE(plant.stick1.Unmount());
}

// Two sticks used in turn at one path while an export into one of them waits
// to be completed (cut off; its stick taken out): the other stick takes its
// own exports, a start meanwhile says the export waits for its own stick and
// leaves the other one as it is, and the waiting export is completed on its
// own stick when it is back. Cut off before the note of a stick's first
// export, the export is not taken for one into the other stick, though that
// holds the order's programs of the same bytes.
class MachineExportStickSwaps : public ::testing::TestWithParam<test::TStickDisk> {};

TEST_P(MachineExportStickSwaps, TheOtherStickAtThePathTakesItsExportsWhileOneWaits) {
  VETRIX_SKIP_WITHOUT_STICK(GetParam());
  Orders orders;
  const Format f = KindsOfSets().front();
  for (bool firstExport : {false, true}) {
    SCOPED_TRACE(firstExport ? "cut off before the note of the second stick's first export"
                             : "cut off before its first program, the first stick's");
    StickPlant plant(orders, GetParam());
    ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
    const fs::path folder = plant.Media() / "set";
    const Holding one = plant.FreshSet(f, "one", &orders.one, 0), two = plant.FreshSet(f, "two", &orders.two[0], 0);
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const Holding files1 = PutStickOperatorFiles(folder, f);
    ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
    test::TUsbStick& waiting = firstExport ? plant.stick2 : plant.stick1;
    test::TUsbStick& other = firstExport ? plant.stick1 : plant.stick2;
    if (firstExport) {
      ASSERT_TRUE(plant.stick1.Unmount());
      ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
      fs::create_directories(folder);
    }
    // Cut off after its journal: before its first program, or, the folder's
    // id noted and the journal and every program written, before the note.
    const int step = firstExport ? static_cast<int>(one.size()) + 3 : 2;
    ASSERT_EQ(ExportKilledAt(step, f, plant.writer, folder, &orders.one, plant.job, 0), 77);
    ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
    const Holding waitingHolds = HoldingOf(folder);
    if (firstExport)
      for (const auto& [name, bytes] : one) ASSERT_EQ(waitingHolds.count(name) ? waitingHolds.at(name) : "", bytes);
    ASSERT_TRUE(waiting.Unmount());
    ASSERT_TRUE(other.Mount(plant.Media())) << other.Why();
    fs::create_directories(folder);
    const Holding otherFiles = firstExport ? files1 : PutStickOperatorFiles(folder, f);
    const Holding before = HoldingOf(folder);
    plant.services.Clear();
    EXPECT_TRUE(plant.Export(f, folder, &orders.two[0], 0)) << plant.services.LastMessage();
    EXPECT_EQ(HoldingOf(folder), otherFiles + two);
    const std::string message = AllMessages(plant.services);
    EXPECT_EQ(message, (Gone(before, otherFiles + two).empty()
                            ? std::string()
                            : RemovedMessage(Gone(before, otherFiles + two)) + "\n") +
                           LookAlikesMessage(folder, f));
    // A start while the other stick is at the path: the export waits for its
    // own stick, said so with its programs, and the other stick stays as it is.
    const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
    EXPECT_EQ(HoldingOf(folder), otherFiles + two);
    EXPECT_NE(start.find(std::string(kExportNotCompletedText) + folder.string() + "\n" + kExportWaitsForItsFolderText),
              std::string::npos)
        << start;
    EXPECT_EQ(start.find(kExportFolderAwayText), std::string::npos) << start;
    EXPECT_EQ(FalseReasonIn(start), "") << start;
    for (const auto& [name, bytes] : one) EXPECT_TRUE(Named(start, name)) << name << " unnamed:\n" << start;
    ASSERT_TRUE(other.Unmount());
    // The waiting stick back: its export completed at the start.
    ASSERT_TRUE(waiting.Mount(plant.Media())) << waiting.Why();
    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    Holding want = one;
    for (const auto& [name, bytes] : waitingHolds)
      if (!IsTemporary(name) && !plant.FreshSet(f, "three", &orders.three[0], 0).count(name) && !one.count(name))
        want[name] = bytes;
    EXPECT_EQ(HoldingOf(folder), want);
    ExpectNothingLeftOver(folder, plant.job.RecordFolder);
    ASSERT_TRUE(waiting.Unmount());
  }
}

// The other stick at the path has no export folder yet: the export into it
// makes the folder there and goes ahead, not refused as if the folder could
// not be reached; the waiting export keeps its journal and is completed on
// its own stick when that is back.
TEST_P(MachineExportStickSwaps, AnOtherStickWithoutTheFolderTakesItsExportWhileOneWaits) {
  VETRIX_SKIP_WITHOUT_STICK(GetParam());
  Orders orders;
  const Format f = KindsOfSets().front();
  StickPlant plant(orders, GetParam());
  ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
  const fs::path folder = plant.Media() / "set";
  const Holding one = plant.FreshSet(f, "one", &orders.one, 0), two = plant.FreshSet(f, "two", &orders.two[0], 0);
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  const Holding files1 = PutStickOperatorFiles(folder, f);
  ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
  ASSERT_EQ(ExportKilledAt(2, f, plant.writer, folder, &orders.one, plant.job, 0), 77);
  ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
  const Holding waitingHolds = HoldingOf(folder);
  ASSERT_TRUE(plant.stick1.Unmount());
  ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
  ASSERT_FALSE(fs::exists(folder));
  plant.services.Clear();
  EXPECT_TRUE(plant.Export(f, folder, &orders.two[0], 0)) << plant.services.LastMessage();
  EXPECT_EQ(HoldingOf(folder), two);
  EXPECT_EQ(AllMessages(plant.services), "");
  EXPECT_TRUE(JournalIn(plant.job.RecordFolder));
  ASSERT_TRUE(plant.stick2.Unmount());
  // The waiting stick back: its export completed at the start.
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
  Holding want = one;
  for (const auto& [name, bytes] : waitingHolds)
    if (!IsTemporary(name) && !plant.FreshSet(f, "three", &orders.three[0], 0).count(name) && !one.count(name))
      want[name] = bytes;
  EXPECT_EQ(HoldingOf(folder), want);
  ExpectNothingLeftOver(folder, plant.job.RecordFolder);
  ASSERT_TRUE(plant.stick1.Unmount());
}

// The stick pulled as the export's journal is to be put in place, and the
// journal lost with it (its temporary file gone, as a kill there leaves it):
// the export is cut off before its journal with its temporary files on the stick.
void PullTheStickAndLoseTheJournal(const fs::path& file) {
  if (++steps != pullAt) return;
  pullStick->Pull(false);
  fs::remove(TempFileOf(file));
}

// The first export into a stick cut off before its journal (its temporary
// files left on it), then the other stick's first export in the same
// program pulled once its journal is written: the same temporary names, and
// the index of one sheet the same bytes as the one left on the first stick.
// With the first stick back, neither an export into it nor a start takes
// the other stick's journal for one of this stick; the journal is completed
// on its own stick, and the cut-off export's temporaries go once their
// stick is back after it.
TEST_P(MachineExportStickSwaps, TemporariesOfAnExportCutOffBeforeItsJournalTellNoOtherJournalItsStick) {
  VETRIX_SKIP_WITHOUT_STICK(GetParam());
  Orders orders;
  const Format f = KindsOfSets().back();
  ASSERT_EQ(std::string(f.what), "Eagle");
  StickPlant plant(orders, GetParam());
  ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
  const fs::path folder = plant.Media() / "set";
  const Holding one = plant.FreshSet(f, "one", &orders.one, 0), two = plant.FreshSet(f, "two", &orders.two[0], 0);
  auto pulledAt = [&](test::TUsbStick& stick, int k, TBigpeiceLink* sheets) {
    return ExportPulledAt(plant, f, folder, stick, k, sheets);
  };
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  const Holding files1 = PutStickOperatorFiles(folder, f);
  // The folder's note is put in place at step 1, before the first temporary
  // file; the journal at step 2.
  pullStick = &plant.stick1, pullAt = 2, steps = 0;
  SetFileStepCall(&PullTheStickAndLoseTheJournal);
  EXPECT_FALSE(plant.Export(f, folder, &orders.again, 0));
  SetFileStepCall(nullptr);
  ASSERT_FALSE(JournalIn(plant.job.RecordFolder));
  ASSERT_TRUE(plant.stick1.Unmount());
  // The other stick, which has no export folder yet: pulled before its first program.
  ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
  EXPECT_FALSE(pulledAt(plant.stick2, 3, &orders.one));
  ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
  ASSERT_TRUE(plant.stick2.Unmount());
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  bool sameBytes = false;
  for (const std::string& name : test::FolderNames(folder))
    for (const auto& [program, bytes] : one)
      sameBytes = sameBytes || (IsTemporary(name) && name.rfind("." + program + ".tmp", 0) == 0 &&
                                ReadFileBytes(folder / name) == bytes);
  ASSERT_TRUE(sameBytes) << "no temporary of the first stick holds a program of the other's export";
  plant.services.Clear();
  EXPECT_TRUE(plant.Export(f, folder, &orders.two[0], 0)) << plant.services.LastMessage();
  EXPECT_TRUE(JournalIn(plant.job.RecordFolder)) << "the other stick's export was carried out on this one";
  EXPECT_EQ(HoldingOf(folder), files1 + two);
  CompleteInterruptedExports(plant.job.RecordFolder);
  EXPECT_TRUE(JournalIn(plant.job.RecordFolder)) << "the other stick's export was carried out on this one";
  EXPECT_EQ(HoldingOf(folder), files1 + two);
  ASSERT_TRUE(plant.stick1.Unmount());
  ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
  EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
  EXPECT_EQ(HoldingOf(folder), one);
  ASSERT_TRUE(plant.stick2.Unmount());
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
  EXPECT_EQ(HoldingOf(folder), files1 + two);
  ExpectNothingLeftOver(folder, plant.job.RecordFolder);
  ASSERT_TRUE(plant.stick1.Unmount());
}

// The file steps each export is cut off at, and which stick comes back first.
struct TwoStickCuts {
  int first, other;
  bool otherFirst;
};

// One program exports into the first stick and is cut off at a file step
// (the stick pulled), then into the other stick at the same path, cut off at
// another step: both exports write the same temporary names, the index of
// one sheet with the same bytes. Whichever stick comes back first, each ends
// with its own set: the first one with the operator's files and the set
// exported into it after it is back, the other with its export's set where
// its journal was written (else with none), no temporary left on either, and
// no message gives a false reason.
void PlayTwoSticksCutOffInOneProgram(test::TStickDisk disk, const std::vector<TwoStickCuts>& cells) {
  Orders orders;
  const Format f = KindsOfSets().back();
  for (const TwoStickCuts& cell : cells) {
    const int k1 = cell.first, k2 = cell.other;
    const bool otherFirst = cell.otherFirst;
    SCOPED_TRACE("first stick pulled at step " + std::to_string(k1) + ", the other at step " + std::to_string(k2) +
                 (otherFirst ? ", the other back first" : ", the first back first"));
    StickPlant plant(orders, disk);
    ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
    const fs::path folder = plant.Media() / "set";
    const Holding one = plant.FreshSet(f, "one", &orders.one, 0), two = plant.FreshSet(f, "two", &orders.two[0], 0);
    auto pulledAt = [&](test::TUsbStick& stick, int k, TBigpeiceLink* sheets) {
      return ExportPulledAt(plant, f, folder, stick, k, sheets);
    };
    std::string messages;
    auto heard = [&](const std::string& m) {
      EXPECT_EQ(FalseReasonIn(m), "") << m;
      messages += m + "\n";
    };
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const Holding files1 = PutStickOperatorFiles(folder, f);
    plant.services.Clear();
    if (pulledAt(plant.stick1, k1, &orders.again)) continue;
    heard(AllMessages(plant.services));
    ASSERT_TRUE(plant.stick1.Unmount());
    ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
    auto journals = [&] {
      int n = 0;
      for (const std::string& name : test::FolderNames(plant.job.RecordFolder))
        n += fs::path(name).extension() == ".journal";
      return n;
    };
    const int journalsBefore = journals();
    plant.services.Clear();
    const bool otherDone = pulledAt(plant.stick2, k2, &orders.one);
    heard(AllMessages(plant.services));
    // The other stick's journal written: its set is the one it ends with.
    const bool otherJournal = otherDone || journals() > journalsBefore;
    if (plant.stick2.Mounted()) ASSERT_TRUE(plant.stick2.Unmount());
    auto firstBack = [&] {
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      std::mt19937_64 rng(k1 * 10 + k2);
      plant.stick1.LookAtEverything(rng);
      heard(CompleteInterruptedExports(plant.job.RecordFolder));
      plant.services.Clear();
      EXPECT_TRUE(plant.Export(f, folder, &orders.two[0], 0)) << plant.services.LastMessage();
      heard(AllMessages(plant.services));
      heard(CompleteInterruptedExports(plant.job.RecordFolder));
      EXPECT_EQ(HoldingOf(folder), files1 + two) << messages;
      for (const std::string& name : test::FolderNames(folder))
        EXPECT_FALSE(IsTemporary(name)) << "a temporary file is left on the first stick: " << name;
      ASSERT_TRUE(plant.stick1.Unmount());
    };
    auto otherBack = [&] {
      ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
      heard(CompleteInterruptedExports(plant.job.RecordFolder));
      EXPECT_EQ(HoldingOf(folder), otherJournal ? one : Holding{}) << messages;
      for (const std::string& name : test::FolderNames(folder))
        EXPECT_FALSE(IsTemporary(name)) << "a temporary file is left on the other stick: " << name;
      ASSERT_TRUE(plant.stick2.Unmount());
    };
    if (otherFirst) {
      otherBack();
      firstBack();
    } else {
      firstBack();
      otherBack();
    }
    EXPECT_FALSE(JournalIn(plant.job.RecordFolder)) << messages;
  }
}

// Cut off at the first stick's note or after its journal (the journal waits
// for it while the other stick is back); at the other stick's first note or
// after its journal.
TEST_P(MachineExportStickSwaps, TwoSticksCutOffInOneProgramEachEndWithTheirOwnSetWhicheverComesBackFirst) {
  VETRIX_SKIP_WITHOUT_STICK(GetParam());
  PlayTwoSticksCutOffInOneProgram(
      GetParam(),
      {{1, 1, true}, {1, 3, false}, {1, 3, true}, {2, 1, false}, {2, 1, true}, {2, 3, false}, {2, 3, true}});
}

// Both sticks cut off as their first note is put in place: each stick is
// told by the note its export gave it before its first temporary file, so
// the first stick back takes nothing of the other's export, and each
// export's leftovers go from its own stick.
TEST_P(MachineExportStickSwaps, TwoSticksCutOffAtTheirFirstNoteEachEndWithTheirOwnSet) {
  VETRIX_SKIP_WITHOUT_STICK(GetParam());
  PlayTwoSticksCutOffInOneProgram(GetParam(), {{1, 1, false}});
}

INSTANTIATE_TEST_SUITE_P(Disks, MachineExportStickSwaps,
                         ::testing::Values(test::TStickDisk::ExFat, test::TStickDisk::Ext4),
                         [](const ::testing::TestParamInfo<test::TStickDisk>& info) {
                           return std::string(test::StickDiskName(info.param));
                         });

// Two working folders export into one stick; the second's export waits to
// be completed (cut off before its record) while the first exports its own
// order. Completed at the second's next start, it leaves the folder's note
// naming the first's programs too: after the stick's trip to the table (its
// files numbered anew) the first's next export removes its earlier programs
// and takes none of them for copies.
TEST(MachineExportSticksTwoWorkingFolders, AnExportCompletedLateKeepsTheOtherWorkingFoldersProgramsKnown) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    SCOPED_TRACE(test::StickDiskName(disk));
    Orders orders;
    const Format f = KindsOfSets().front();
    StickPlant plant(orders, disk);
    ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set";
    const Holding operatorFiles = PutStickOperatorFiles(folder, f);
    const TMachineJob second = orders.JobRecordedIn(plant.tmp / "work2");
    // The second working folder's export of order A, ended as its record is
    // written: its programs and the folder's note are in place.
    const Holding setA = plant.FreshSet(f, "a", &orders.three[0], 0);
    // The folder's id noted, the journal, the programs, the note, the record.
    const int recordStep = static_cast<int>(setA.size()) + 4;
    ASSERT_EQ(ExportKilledAt(recordStep, f, plant.writer, folder, &orders.three[0], second, 0), 77);
    ASSERT_TRUE(JournalIn(second.RecordFolder));
    int counter = 10;
    ASSERT_TRUE(f.run(plant.writer, folder, "B", &orders.three[0], plant.job, counter)) << plant.services.LastMessage();
    EXPECT_EQ(CompleteInterruptedExports(second.RecordFolder), "");
    ASSERT_TRUE(plant.stick1.Unmount());
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    std::mt19937_64 rng(3);
    plant.stick1.LookAtEverything(rng);
    plant.services.Clear();
    counter = 20;
    const Holding setB = Fresh(f, plant.tmp / "fresh" / "b", "B", &orders.one, plant.job, 20);
    ASSERT_TRUE(f.run(plant.writer, folder, "B", &orders.one, plant.job, counter)) << plant.services.LastMessage();
    const Holding expected = operatorFiles + setA + setB, after = HoldingOf(folder);
    EXPECT_EQ(NamesOf(after), NamesOf(expected));
    EXPECT_TRUE(after == expected) << "a file's bytes changed";
    const std::string message = AllMessages(plant.services);
    EXPECT_EQ(FalseReasonIn(message), "") << message;
    ASSERT_TRUE(plant.stick1.Unmount());
  }
}

// One order exported into one stick in turn by two working folders (two
// computers), or into a stick and into a copy of it made whole (the same
// folder id on two sticks) that then go their own ways. After each export
// the folder holds the operator's files as they were and the new set; the
// earlier programs of the order are gone, whichever working folder or stick
// wrote them, and said so. Only the copies on the copied stick, where the
// disk tells them from the files written (ext4 keeps when each file was
// made), stay and are named.
struct SharedStick {
  const char* what;
  // Order A's two sheets exported after its three went into `folder`, the
  // stick at `folder` again after it.
  std::function<void(StickPlant&, const Format&, const fs::path& folder, const Holding& operatorFiles)> between;
};

void ExpectNewSetAndNamed(const fs::path& folder, const Holding& operatorFiles, const Holding& newSet,
                          const std::string& message) {
  const Holding after = HoldingOf(folder);
  for (const auto& [name, bytes] : operatorFiles) EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", bytes) << name;
  for (const auto& [name, bytes] : newSet) EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", bytes) << name;
  for (const auto& [name, bytes] : after)
    if (!operatorFiles.count(name) && !newSet.count(name))
      EXPECT_TRUE(Named(message, name)) << name << " left beside the new set, unnamed:\n" << message;
}

// A killed export's journal waits while something befalls its stick before
// the next start. After the start and the next export of the order into
// each stick, each holds the operator's files and the new set, every other
// file named, with nothing of the killed export left behind, and no message
// gives a false reason.
struct JournalTrial {
  const char* what;
  int killAt;  // the file step the export is killed at
  // Befalls the stick at plant.Media() after the export killed into
  // `folder` (`copy`: the folder copied whole before); returns the sticks
  // to export into next, in turn.
  std::function<std::vector<test::TUsbStick*>(StickPlant&, const Format&, const fs::path& folder, const fs::path& copy)>
      befall;
  // The temporary files the killed export left stay on the first stick as
  // they were, each named at its next export as a temporary nothing here
  // accounts for (its journal was carried out on another stick).
  bool temporariesStayNamedOnTheFirstStick = false;
};


void PlayJournalTrial(const JournalTrial& trial, test::TStickDisk disk = test::TStickDisk::ExFat) {
  SCOPED_TRACE(std::string(trial.what) + " on " + test::StickDiskName(disk));
  Orders orders;
  const Format f = KindsOfSets().front();
  StickPlant plant(orders, disk);
  ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  const fs::path folder = plant.Media() / "set";
  const Holding operatorFiles = PutStickOperatorFiles(folder, f);
  const Holding one = plant.FreshSet(f, "one", &orders.one, 3);
  ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
  const fs::path copy = plant.tmp / "copy";
  fs::copy(folder, copy, fs::copy_options::recursive);
  ASSERT_EQ(ExportKilledAt(trial.killAt, f, plant.writer, folder, &orders.two[0], plant.job, 3), 77);
  ASSERT_TRUE(JournalIn(plant.job.RecordFolder));
  const Holding killedTemporaries = TemporariesIn(folder);
  const std::vector<test::TUsbStick*> sticks = trial.befall(plant, f, folder, copy);
  std::mt19937_64 rng(13);
  const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
  EXPECT_EQ(FalseReasonIn(start), "") << start;
  for (test::TUsbStick* stick : sticks) {
    SCOPED_TRACE(stick == &plant.stick1 ? "the first stick" : "the second stick");
    if (!stick->Mounted()) {
      for (test::TUsbStick* s : {&plant.stick1, &plant.stick2})
        if (s->Mounted()) ASSERT_TRUE(s->Unmount());
      ASSERT_TRUE(stick->Mount(plant.Media())) << stick->Why();
      stick->LookAtEverything(rng);
      const std::string back = CompleteInterruptedExports(plant.job.RecordFolder);
      EXPECT_EQ(FalseReasonIn(back), "") << back;
    }
    plant.services.Clear();
    EXPECT_TRUE(plant.Export(f, folder, &orders.one, 3)) << plant.services.LastMessage();
    const std::string message = AllMessages(plant.services);
    // (A disk that tells files apart tells copies put back from the programs
    // written: there they are kept as copies, which they are.)
    if (disk == test::TStickDisk::ExFat) EXPECT_EQ(FalseReasonIn(message), "") << message;
    for (const char* wrong : {"系统错误", kProgramKeptText, kProgramRestoredText})
      EXPECT_EQ(message.find(wrong), std::string::npos) << message;
    ExpectNewSetAndNamed(folder, operatorFiles, one, message);
    // The folder's note vouches for the order's programs where the disk
    // cannot tell one file from another: every earlier one goes.
    if (disk == test::TStickDisk::ExFat) EXPECT_EQ(HoldingOf(folder), operatorFiles + one) << message;
    if (trial.temporariesStayNamedOnTheFirstStick && stick == &plant.stick1) {
      // (A saver removes the temporaries of a process gone at the name it writes.)
      Holding stay = killedTemporaries;
      std::erase_if(stay, [&](const auto& t) {
        return one.count(t.first.substr(1, t.first.rfind(".tmp") - 1)) > 0;
      });
      ASSERT_FALSE(stay.empty());
      const Holding now = TemporariesIn(folder);
      EXPECT_EQ(NamesOf(now), NamesOf(stay));
      EXPECT_TRUE(now == stay) << "a temporary file's bytes changed";
      std::vector<std::string> names = NamesListedAfter(message, kUnprovenTemporariesText);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, NamesOf(stay)) << message;
      EXPECT_NE(message.find(std::string(kUnprovenTemporariesText) + folder.string() + "\n"), std::string::npos)
          << message;
      continue;
    }
    for (const std::string& name : test::FolderNames(folder))
      EXPECT_FALSE(IsTemporary(name)) << "a temporary file is left: " << name;
    if (trial.temporariesStayNamedOnTheFirstStick)
      EXPECT_EQ(message.find(kUnprovenTemporariesText), std::string::npos) << message;
  }
  EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
  EXPECT_FALSE(JournalIn(plant.job.RecordFolder));
  for (test::TUsbStick* s : {&plant.stick1, &plant.stick2})
    if (s->Mounted()) ASSERT_TRUE(s->Unmount());
}

// The stick to the table and back.
void Remount(StickPlant& p) {
  EXPECT_TRUE(p.stick1.Unmount());
  EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
  std::mt19937_64 rng(17);
  p.stick1.LookAtEverything(rng);
}

// The earlier set put back from a backup after the export was killed with
// the new programs in place (the start keeps it whole and names it): the
// next export of the order removes the earlier programs it does not write.
TEST(MachineExportSticksJournals, AnEarlierSetPutBackIsTheOrdersAtItsNextExport) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    // Killed before the folder's note (both programs in place), and after it.
    for (const int killAt : {4, 5})
      PlayJournalTrial({killAt == 4 ? "the earlier set put back from a backup, killed before the note"
                                    : "the earlier set put back from a backup, killed after the note",
                        killAt,
                        [](StickPlant& p, const Format& f, const fs::path& folder, const fs::path& copy) {
                          for (const auto& [name, bytes] : p.FreshSet(f, "three", &p.orders.three[0], 0)) {
                            fs::remove(folder / name);
                            fs::copy_file(copy / name, folder / name);
                          }
                          Remount(p);
                          return std::vector<test::TUsbStick*>{&p.stick1};
                        }},
                       disk);
  }
}

// The folder's note deleted by hand while the journal of an export killed
// before its first program waits: the folder is still the one the export's
// temporaries stand in, and the start completes the export there, the note
// written anew, rather than waiting for ever for another folder.
TEST(MachineExportSticksJournals, AJournalWhoseFoldersNoteWasDeletedIsCompletedThere) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    PlayJournalTrial({"the folder's note deleted by hand", 2,
                      [](StickPlant& p, const Format&, const fs::path& folder, const fs::path&) {
                        EXPECT_TRUE(fs::remove(folder / kExportFolderNoteName));
                        Remount(p);
                        return std::vector<test::TUsbStick*>{&p.stick1};
                      }},
                     disk);
  }
}

// The folder copied whole onto a second stick before the kill (both carry
// one id), which stands at the path at the start and takes an export of the
// order. The killed export's journal waits for its own stick (the copy's
// export no longer writes its own journal over it, as the two were named
// alike by the id), and when the first stick comes back it is completed
// there: its temporaries go, and the next export leaves the new set whole.
TEST(MachineExportSticksJournals, AKilledExportIsCompletedOnItsOwnStickAfterAWholeCopyOfItsFolderTookAnExport) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    PlayJournalTrial({"the folder copied whole onto a second stick before the kill, which stands at the path at the start",
                      2,
                      [](StickPlant& p, const Format&, const fs::path& folder, const fs::path& copy) {
                        EXPECT_TRUE(p.stick1.Unmount());
                        EXPECT_TRUE(p.stick2.Mount(p.Media())) << p.stick2.Why();
                        fs::copy(copy, folder, fs::copy_options::recursive);
                        return std::vector<test::TUsbStick*>{&p.stick2, &p.stick1};
                      },
                      false},
                     disk);
  }
}

// The first export into a stick's folder (no note yet) cut off as it notes
// the folder's id (the stick pulled), the stick plugged back at another path
// and the next export made there. The temporary files of the export cut off
// go at that export, though the note of them was kept under the first path
// and no journal names them.
TEST(MachineExportSticksJournals, TemporariesOfAFirstExportCutOffAtItsIdGoWhenTheStickIsBackElsewhere) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    SCOPED_TRACE(test::StickDiskName(disk));
    Orders orders;
    const Format f = KindsOfSets().front();
    StickPlant plant(orders, disk);
    ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const Holding operatorFiles = PutStickOperatorFiles(plant.Media() / "set", f);
    steps = 0;
    pullAt = 1;
    pullStick = &plant.stick1;
    pullKillsTheDriver = false;
    SetFileStepCall(&PullTheStickAtTheChosenStep);
    plant.counter = 0;
    EXPECT_FALSE(f.run(plant.writer, plant.Media() / "set", "A", &orders.three[0], plant.job, plant.counter));
    SetFileStepCall(nullptr);
    ASSERT_EQ(steps, 1);
    ASSERT_TRUE(plant.stick1.Mount(plant.Media("STICK1"))) << plant.stick1.Why();
    const fs::path folder = plant.Media("STICK1") / "set";
    plant.services.Clear();
    ASSERT_TRUE(plant.Export(f, folder, &orders.one, 0)) << plant.services.LastMessage();
    EXPECT_EQ(HoldingOf(folder), operatorFiles + plant.FreshSet(f, "one", &orders.one, 0));
    for (const std::string& name : test::FolderNames(folder))
      EXPECT_FALSE(IsTemporary(name)) << "a temporary file is left: " << name;
    EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
    for (const std::string& name : test::FolderNames(folder))
      EXPECT_FALSE(IsTemporary(name)) << "a temporary file is left after a start: " << name;
    ASSERT_TRUE(plant.stick1.Unmount());
  }
}

// The stick pulled (a lazy unmount) as the export is about to remove one of `pullAtNames`.
void PullTheStickAtARemoval(const fs::path& file) {
  if (pullAtNames.count(file.filename().string()) && pullStick->Mounted()) pullStick->Pull(false);
}

// How a stick comes back to a waiting journal: at its path, where the start
// completes the export, or at another path, where the next export does.
struct StickBack {
  const char* what;
  const char* at;    // the mount point the stick comes back at
  bool byTheStart;   // else by the next export of the order there
};
constexpr StickBack kStickBacks[] = {{"back at its path, the start completes the export", "STICK", true},
                                     {"back at another path, the next export completes it", "STICK1", false}};

// The stick pulled while an export removes the order's earlier programs,
// and the operator edits one still to remove before the stick is back at
// its path (the start completes the export) or at another path (the next
// export there does). The edited program stays as he left it and the
// message that completes the export names it, with why; the rest of the
// earlier set goes.
TEST(MachineExportSticksJournals, AProgramEditedWhileItsRemovalWaitsStaysAndIsNamed) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    for (const StickBack& back : kStickBacks) {
      SCOPED_TRACE(std::string(test::StickDiskName(disk)) + ", " + back.what);
      Orders orders;
      const Format f = KindsOfSets().front();
      StickPlant plant(orders, disk);
      ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      const Holding operatorFiles = PutStickOperatorFiles(plant.Media() / "set", f);
      const Holding three = plant.FreshSet(f, "three", &orders.three[0], 0);
      const Holding two = plant.FreshSet(f, "two", &orders.two[0], 3);
      const Holding one = plant.FreshSet(f, "one", &orders.one, 3);
      ASSERT_TRUE(plant.Export(f, plant.Media() / "set", &orders.three[0], 0)) << plant.services.LastMessage();
      const std::vector<std::string> earlier = Gone(three, two);
      ASSERT_FALSE(earlier.empty());
      const std::string edited = earlier.back();
      pullAtNames = {edited};
      pullStick = &plant.stick1;
      SetFileStepCall(&PullTheStickAtARemoval);
      EXPECT_TRUE(plant.Export(f, plant.Media() / "set", &orders.two[0], 3)) << plant.services.LastMessage();
      SetFileStepCall(nullptr);
      ASSERT_FALSE(plant.stick1.Mounted()) << "the stick was not pulled at the removal of " << edited;
      ASSERT_TRUE(JournalIn(plant.job.RecordFolder));

      ASSERT_TRUE(plant.stick1.Mount(plant.Media(back.at))) << plant.stick1.Why();
      std::mt19937_64 rng(5);
      plant.stick1.LookAtEverything(rng);
      const fs::path folder = plant.Media(back.at) / "set";
      std::ofstream(folder / edited, std::ios::app | std::ios::binary) << "edited";
      const Holding his = {{edited, three.at(edited) + "edited"}};
      ASSERT_EQ(ReadFileBytes(folder / edited), his.at(edited));
      plant.services.Clear();
      std::string message;
      Holding want = operatorFiles + two + his;
      if (back.byTheStart) {
        message = CompleteInterruptedExports(plant.job.RecordFolder);
      } else {
        EXPECT_TRUE(plant.Export(f, folder, &orders.one, 3)) << plant.services.LastMessage();
        message = AllMessages(plant.services);
        want = operatorFiles + one + his;
      }
      EXPECT_EQ(HoldingOf(folder), want) << message;
      EXPECT_EQ(NamesListedAfter(message, kEarlierProgramsChangedText), std::vector<std::string>{edited}) << message;
      EXPECT_NE(message.find(std::string(kEarlierProgramsChangedText) + folder.string() + "\n"), std::string::npos)
          << message;
      for (const char* wrong : {"系统错误", kProgramKeptText, kEarlierProgramsKeptText})
        EXPECT_EQ(message.find(wrong), std::string::npos) << message;
      EXPECT_FALSE(JournalIn(plant.job.RecordFolder));
      ExpectNothingLeftOver(folder, plant.job.RecordFolder);
      // Named once: his file is no program of the order's any more.
      plant.services.Clear();
      EXPECT_TRUE(plant.Export(f, folder, &orders.one, 3)) << plant.services.LastMessage();
      EXPECT_EQ(HoldingOf(folder), operatorFiles + one + his);
      EXPECT_EQ(AllMessages(plant.services).find(kEarlierProgramsChangedText), std::string::npos)
          << AllMessages(plant.services);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  }
}

// An export of the order finds an earlier program the operator edited since
// it was written, and is cut off at a step after its journal: the program
// killed (the stick then to the table and back) or the stick pulled and
// plugged back. The start at the stick's path, or the next export where the
// stick is mounted now, ends with the new set; the edited program stays as
// he left it and is named as changed exactly once, by whichever run ends
// the journal, with the folder as it is reached then. No other message names
// it or gives a false reason, and the export after that says nothing.
TEST(MachineExportSticksJournals, AnExportCutOffAfterItsJournalNamesTheProgramItFoundChangedOnce) {
  for (const test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    for (const Cut cut : {Cut::KilledThenToTheTableAndBack, Cut::PulledLazily}) {
      Orders orders;
      const Format f = KindsOfSets().front();
      StickPlant plant(orders, disk);
      ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
      const Holding three = plant.FreshSet(f, "three", &orders.three[0], 0);
      const Holding two = plant.FreshSet(f, "two", &orders.two[0], 3);
      const std::string edited = Gone(three, two).back();
      const Holding his = {{edited, three.at(edited) + "edited"}};
      std::mt19937_64 rng(9);
      bool pastTheEnd = false;
      // A kill at the first step comes before the journal is in place; the
      // stick pulled there is away once it is. The steps take turns at
      // where the stick comes back.
      for (int k = cut == Cut::KilledThenToTheTableAndBack ? 2 : 1; !pastTheEnd && k < 40; ++k) {
        const StickBack& back = kStickBacks[k % 2];
        SCOPED_TRACE(std::string(test::StickDiskName(disk)) + ", " + CutName(cut) + " at file step " +
                     std::to_string(k) + ", " + back.what);
        ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
        const fs::path written = plant.Media() / "set";
        fs::remove_all(written);
        fs::remove_all(plant.job.RecordFolder);
        const Holding operatorFiles = PutStickOperatorFiles(written, f);
        ASSERT_TRUE(plant.Export(f, written, &orders.three[0], 0)) << plant.services.LastMessage();
        std::ofstream(written / edited, std::ios::app | std::ios::binary) << "edited";
        ASSERT_EQ(ReadFileBytes(written / edited), his.at(edited));
        plant.services.Clear();
        // Every message the operator sees, in order.
        std::vector<std::string> messages;
        if (cut == Cut::KilledThenToTheTableAndBack) {
          const int exit = ExportKilledAt(k, f, plant.writer, written, &orders.two[0], plant.job, 3);
          ASSERT_TRUE(exit == 0 || exit == 77) << exit;
          // Run to its end, its messages went with its process.
          pastTheEnd = exit == 0;
          if (pastTheEnd) break;
          ASSERT_TRUE(plant.stick1.Unmount());
        } else {
          steps = 0;
          pullAt = k;
          pullStick = &plant.stick1;
          pullKillsTheDriver = false;
          SetFileStepCall(&PullTheStickAtTheChosenStep);
          plant.counter = 3;
          f.run(plant.writer, written, "A", &orders.two[0], plant.job, plant.counter);
          SetFileStepCall(nullptr);
          pastTheEnd = steps < k;
          for (const auto& m : plant.services.Messages()) messages.push_back(m.text);
          if (plant.stick1.Mounted()) ASSERT_TRUE(plant.stick1.Unmount());
        }
        // The run that ends the journal names it: this export, where it left none.
        const size_t cutMessages = messages.size();
        const bool journalLeft = JournalIn(plant.job.RecordFolder);
        ASSERT_TRUE(journalLeft || cut == Cut::PulledLazily);

        ASSERT_TRUE(plant.stick1.Mount(plant.Media(back.at))) << plant.stick1.Why();
        plant.stick1.LookAtEverything(rng);
        const fs::path folder = plant.Media(back.at) / "set";
        plant.services.Clear();
        if (back.byTheStart) {
          if (const std::string start = CompleteInterruptedExports(plant.job.RecordFolder); !start.empty())
            messages.push_back(start);
        } else {
          EXPECT_TRUE(plant.Export(f, folder, &orders.two[0], 3)) << plant.services.LastMessage();
          for (const auto& m : plant.services.Messages()) messages.push_back(m.text);
        }
        EXPECT_EQ(HoldingOf(folder), operatorFiles + two + his);
        // Told as changed once; the export after it names his file again, a
        // file of the order's pattern it cannot prove its own (a program
        // outline of Bottero's follows no order's pattern).
        plant.services.Clear();
        EXPECT_TRUE(plant.Export(f, folder, &orders.two[0], 3)) << plant.services.LastMessage();
        EXPECT_EQ(AllMessages(plant.services),
                  LookAlikesMessage(folder, f, std::string(f.what) == "Bottero" ? std::vector<std::string>()
                                                                                : std::vector{edited}));
        EXPECT_EQ(HoldingOf(folder), operatorFiles + two + his);
        ExpectNothingLeftOver(folder, plant.job.RecordFolder);

        std::string all;
        for (const std::string& m : messages) all += m + "\n";
        std::vector<size_t> naming;
        for (size_t i = 0; i < messages.size(); ++i)
          if (messages[i].find(kEarlierProgramsChangedText) != std::string::npos) naming.push_back(i);
        ASSERT_EQ(naming.size(), 1u) << all;
        const size_t at = naming[0];
        // The export that ended its journal named it last (but for the files
        // of the order's pattern it names after); else the run that completed
        // it, first.
        size_t cutsLast = cutMessages;
        if (cutsLast > 0 && messages[cutsLast - 1].rfind(kProgramsNotProvenText, 0) == 0) --cutsLast;
        if (journalLeft)
          EXPECT_EQ(at, cutMessages) << all;
        else
          EXPECT_EQ(at + 1, cutsLast) << all;
        EXPECT_EQ(messages[at], EarlierProgramsChangedText((journalLeft ? folder : written).string(), {edited}))
            << all;
        for (size_t i = 0; i < messages.size(); ++i) {
          if (i == at) continue;
          EXPECT_EQ(FalseReasonIn(messages[i]), "") << messages[i];
          // Else only as a file of the order's pattern it cannot prove its
          // own, by the export that found it beside its set.
          if (messages[i].rfind(kProgramsNotProvenText, 0) != 0)
            EXPECT_FALSE(Named(messages[i], edited)) << messages[i];
        }
        ASSERT_TRUE(plant.stick1.Unmount());
      }
      EXPECT_TRUE(pastTheEnd) << "the export never ran to its end";
    }
  }
}

TEST(MachineExportSticksTwoWorkingFolders, AnOrderSharedBetweenWorkingFoldersOrCopiedSticksLeavesNothingUnnamed) {
  const std::vector<SharedStick> cases = {
      {"another working folder exports it in turn",
       [](StickPlant& p, const Format& f, const fs::path& folder, const Holding& operatorFiles) {
         const TMachineJob second = p.orders.JobRecordedIn(p.tmp / "work2");
         int counter = 3;
         p.services.Clear();
         ASSERT_TRUE(f.run(p.writer, folder, "A", &p.orders.two[0], second, counter)) << p.services.LastMessage();
         const Holding two = p.FreshSet(f, "two", &p.orders.two[0], 3);
         EXPECT_EQ(HoldingOf(folder), operatorFiles + two);
         EXPECT_EQ(AllMessages(p.services), RemovedMessage(Gone(p.FreshSet(f, "three", &p.orders.three[0], 0), two)) +
                                                "\n" + LookAlikesMessage(folder, f));
       }},
      {"the stick is copied whole to another, which gets the next set",
       [](StickPlant& p, const Format& f, const fs::path& folder, const Holding& operatorFiles) {
         const fs::path copy = p.tmp / "copy";
         fs::copy(folder, copy, fs::copy_options::recursive);
         ASSERT_TRUE(p.stick1.Unmount());
         ASSERT_TRUE(p.stick2.Mount(p.Media())) << p.stick2.Why();
         fs::copy(copy, folder, fs::copy_options::recursive);
         p.services.Clear();
         ASSERT_TRUE(p.Export(f, folder, &p.orders.two[0], 3)) << p.services.LastMessage();
         ExpectNewSetAndNamed(folder, operatorFiles, p.FreshSet(f, "two", &p.orders.two[0], 3), AllMessages(p.services));
         ASSERT_TRUE(p.stick2.Unmount());
         ASSERT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
       }},
  };
  Orders orders;
  const Format f = KindsOfSets().front();
  for (test::TStickDisk disk : {test::TStickDisk::ExFat, test::TStickDisk::Ext4}) {
    VETRIX_SKIP_WITHOUT_STICK(disk);
    for (const SharedStick& c : cases) {
      SCOPED_TRACE(std::string(test::StickDiskName(disk)) + ": " + c.what);
      StickPlant plant(orders, disk);
      ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      const fs::path folder = plant.Media() / "set";
      const Holding operatorFiles = PutStickOperatorFiles(folder, f);
      ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
      c.between(plant, f, folder, operatorFiles);
      // The first working folder's next export, after the stick's trip to the table.
      ASSERT_TRUE(plant.stick1.Unmount());
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      std::mt19937_64 rng(2);
      plant.stick1.LookAtEverything(rng);
      plant.services.Clear();
      const Holding before = HoldingOf(folder);
      ASSERT_TRUE(plant.Export(f, folder, &orders.one, 3)) << plant.services.LastMessage();
      const Holding one = plant.FreshSet(f, "one", &orders.one, 3);
      EXPECT_EQ(HoldingOf(folder), operatorFiles + one);
      EXPECT_EQ(AllMessages(plant.services),
                RemovedMessage(Gone(before, operatorFiles + one)) + "\n" + LookAlikesMessage(folder, f));
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  }
}

// One sheet of order A per day, each of its own length, so that each day's
// program holds other bytes than the day before's.
struct Days {
  explicit Days(Orders& orders) {
    for (int d = 0; d < kDays; ++d) {
      TBigpeice& s = *day[d].Sheet;
      orders.fixture.FillSheet(s);
      s.IdenticalSheets = 1;
      s.SheetNo = s.FirstNo = s.LastNo = 1;
      s.SheetLength = s.ResultLength = 2000 + 40 * d;
      s.SheetWidth = s.ResultWidth = 1500;
    }
  }
  static constexpr int kDays = 12;
  TBigpeiceLink day[kDays];
};

namespace exportday {

// The formats a day plays: the kinds of sets, then the two that name their
// programs after the order alone (a day of these draws them apart, so that
// the days listed with the first five keep their draws).
std::vector<Format> DayFormats() {
  std::vector<Format> formats = KindsOfSets();
  for (const Format& f : Formats())
    if (std::string(f.what) == "CATCH" || std::string(f.what) == "MorningSun") formats.push_back(f);
  return formats;
}

// The index in DayFormats() of the format named `what`, as a day's steps take it.
int FormatIndex(std::string_view what) {
  int f = 0;
  while (DayFormats()[static_cast<size_t>(f)].what != what) ++f;
  return f;
}

enum class Act {
  Export, ExportKilled, Start, Away, Back, AwayDuringExport, AwayDuringStart, OperatorFile, Edit, Touch,
  CopyOffAndBack, CopyKeepingTimes, SyncRewrite, Delete, Rename, ReadOnlyFile, WritableFile, ReadOnlyFolder,
  WritableFolder, FullDisk, SnapshotRecords, SecondMountExport,
  // Days on a stick: the stick to the table and back (its files numbered
  // anew), mounted at the other path, the other stick at its path; a step of
  // an export, or of a start's completion, that the disk refuses in a folder
  // that stays writable.
  StickToTheTableAndBack, StickElsewhere, OtherStick, StepRefused, StartStepRefused,
  // The folder's note deleted: by hand, or by a table's controller that
  // deletes the files it does not know (on a stick, at the table).
  NoteRemoved, Count
};

struct Step {
  int format = 0;  // in DayFormats(); one a day
  bool stick = false;  // the day's folder is on an exFAT stick; one a day
  Act act = Act::Start;
  int order = 0;   // 0: A, 1: B; 2: C (the second working folder's alone)
  int work = 0;    // the working folder that exports or starts: 0 the first, 1 the second
  int result = 0;  // which result of the order: three, two, one or again
  int k = 1;       // the file step, or which file
  bool otherCase = false;  // the order's name typed in the other letter case (a stick day's)
  // A step of a scene of the day's week (Scene), which step of it, and what
  // the scene drew at its start (WeekArg).
  int scene = 0, sceneAt = 0, sceneArg = 0;
};

const char* const kOrderNames[] = {"A", "B", "C"};
const char* const kOrderNamesOtherCase[] = {"a", "b", "c"};
const char* Typed(const Step& s) { return (s.otherCase ? kOrderNamesOtherCase : kOrderNames)[s.order]; }
const char* const kResultNames[] = {"three sheets", "two sheets", "one sheet", "one other sheet"};
// A result of one sheet of the size of working day `k` (Days): each day's
// programs hold other bytes than any other day's.
constexpr int kDaysSheet = 4;
std::string ResultName(const Step& s) {
  return s.result == kDaysSheet ? "one sheet of day " + std::to_string(s.k) + "'s size" : kResultNames[s.result];
}

// Which change of a file standing in the folder (a program replaced or
// removed, the folder's note rewritten) the disk refuses: an export makes
// from one to a few.
int RefusedChange(int k) { return 1 + (k - 1) % 4; }
// Whether, while the disk refuses it, another file reads at its name (a busy
// file the disk shows as something else) rather than the very file: what
// stands there then tells nothing of what is still to do.
bool RefusedReadsAsAnother(const Step& s) { return s.k >= 5; }
// A refused change counted among the removals of files standing in the
// folder (of an earlier set) rather than among all its changes: which
// removal, or 0 (another file read at its name, each).
int RefusedRemoval(const Step& s) { return s.result >= 2 && s.k >= 7 ? 1 + (s.k - 7) % 2 : 0; }

// An export of a smaller set whose folder goes away at a removal of a file
// standing there (of the earlier set) rather than at a file step counted from
// the journal on: which removal, or 0.
int AwayAtRemoval(const Step& s) {
  return s.act == Act::AwayDuringExport && s.result >= 2 && s.k >= 4 ? 1 + (s.k - 4) % 2 : 0;
}

// An edit that keeps the program's size (a value retyped in place).
bool SameSizeEdit(const Step& s) { return s.act == Act::Edit && s.k % 3 == 0; }

// How the folder's note goes: deleted by the operator or by a table's
// controller; or, on a stick, with every file of the folder (the
// controller clears it), or with every dot file (a file manager that hides
// them copies the folder off and back; the stick formatted and refilled).
enum class Gone { ByTheOperator, ByTheController, FolderCleared, CopiedWithoutDotFiles, Reformatted };
Gone NoteGoes(const Step& s) {
  if (s.k == 7) return Gone::CopiedWithoutDotFiles;
  if (!s.stick) return Gone::ByTheOperator;
  if (s.k == 5) return Gone::FolderCleared;
  if (s.k == 9) return Gone::Reformatted;
  return s.k % 2 ? Gone::ByTheController : Gone::ByTheOperator;
}
// The other stick put in is a spare copied whole from the one taken out.
bool SpareCopied(const Step& s) { return s.act == Act::OtherStick && s.k == 8; }

std::string Describe(const Step& s) {
  const std::string order = std::string("order ") + Typed(s) + " (" + ResultName(s) + ")";
  const std::string k = std::to_string(s.k);
  const std::string second = s.work == 1 ? " from the second working folder" : "";
  const std::string f =
      std::string(DayFormats()[static_cast<size_t>(s.format)].what) + (s.stick ? " on a stick" : "") + ": ";
  switch (s.act) {
    case Act::Export: return f + "export " + order + second;
    case Act::ExportKilled: return f + "export " + order + second + ", killed at file step " + k;
    case Act::Start: return f + (s.work == 1 ? "start of the second working folder" : "start");
    case Act::Away: return f + (s.stick ? (s.k % 2 ? "the stick pulled (its driver ended)" : "the stick pulled")
                                         : "the folder goes away (stick pulled)");
    case Act::Back: return f + "the folder is back";
    case Act::AwayDuringExport:
      return f + "export " + order + second + ", the folder goes away at " +
             (AwayAtRemoval(s) ? "removal " + std::to_string(AwayAtRemoval(s)) + " of a file standing in the folder"
                               : "file step " + k);
    case Act::AwayDuringStart: return f + "start, the folder goes away at file step " + k;
    case Act::OperatorFile: return f + "the operator saves his own file at program name #" + k;
    case Act::Edit:
      return f + "the operator edits program #" + k + (SameSizeEdit(s) ? ", retyping a value (its size kept)" : "");
    case Act::Touch: return f + "program #" + k + " touched";
    case Act::CopyOffAndBack: return f + "program #" + k + " copied off and back";
    case Act::CopyKeepingTimes: return f + "program #" + k + " copied off and back keeping its times (cp -a)";
    case Act::SyncRewrite: return f + "program #" + k + " rewritten with the same bytes by a sync tool";
    case Act::Delete: return f + "the operator deletes program #" + k;
    case Act::Rename: return f + "the operator renames program #" + k;
    case Act::ReadOnlyFile: return f + "file #" + k + " made read-only";
    case Act::WritableFile: return f + "file #" + k + " made writable";
    case Act::ReadOnlyFolder: return f + "the folder made read-only";
    case Act::WritableFolder: return f + "the folder made writable";
    case Act::FullDisk: return f + "export " + order + second + ", the disk full after " + k + " writes";
    case Act::SnapshotRecords: return f + "the working folder's records hard-linked into a snapshot";
    case Act::SecondMountExport: return f + "export " + order + second + " through a second mount path of the folder";
    case Act::StickToTheTableAndBack: return f + "the stick to the table and back, its files looked at anew";
    case Act::StickElsewhere: return f + "the stick mounted at the other path";
    case Act::NoteRemoved:
      switch (NoteGoes(s)) {
        case Gone::ByTheController: return f + "the stick to the table and back, its controller deletes the folder's note";
        case Gone::FolderCleared: return f + "the table's controller clears the folder";
        case Gone::CopiedWithoutDotFiles:
          return f + "the folder's files copied off and back by a file manager that leaves out dot files";
        case Gone::Reformatted: return f + "the stick formatted anew and refilled with the folder's files (no dot files)";
        default: return f + "the operator deletes the folder's note";
      }
    case Act::OtherStick:
      return f + "the other stick at its path" +
             (s.k % 3 == 0   ? " (a new one, unless an export waits for the other)"
              : SpareCopied(s) ? " (a spare copied whole from this one, its note included, where nothing waits)"
                               : "");
    case Act::StepRefused:
    case Act::StartStepRefused:
      return f +
             (s.act == Act::StepRefused ? "export " + order + second
                                        : std::string(s.work == 1 ? "start of the second working folder" : "start")) +
             ", the disk refuses " +
             (RefusedRemoval(s) ? "removal " + std::to_string(RefusedRemoval(s))
                                : "change " + std::to_string(RefusedChange(s.k))) +
             " of a file standing in the folder" + (RefusedReadsAsAnother(s) ? ", another file read at its name" : "");
    default: return "?";
  }
}

// Days on an exFAT stick can be played here (as root, with FUSE).
bool StickDays() {
  static const bool can = test::StickUnavailable(test::TStickDisk::ExFat).empty();
  return can;
}

bool OtherCaseOnCutOffExports();  // below, beside the day's other switches

// After the day's first actions comes a week of two computers taking turns
// on the folder, one scene after another: the folder's note goes and the
// other computer exports the order; an export cut off (pulled, the power
// cut) once it wrote the note, the other computer exports the order, then
// the first one starts again; a spare copied whole, a week of exports, then
// the older stick back; a program edited at the table, then exports of
// fewer sheets. Each step as the operator, the table and the program do it.
constexpr size_t kWeekFrom = 30;
enum Scene { kNoScene, kNoteGoneThenOther, kCutThenOther, kSpareAfterAWeek, kEditedAtTheTable, kSceneCount };
// What a scene drew at its start: the order, the working folder that
// exports first, and how the scene goes on.
struct WeekArg {
  int order, first, how, exports;
  int Packed() const { return order + 2 * first + 4 * how + 64 * exports; }
  static WeekArg Of(int packed) { return {packed % 2, packed / 2 % 2, packed / 4 % 16, packed / 64}; }
};
// The step of the scene at `at`, or none once the scene is played.
std::optional<Step> SceneStep(Step s, int scene, int at, WeekArg a, std::mt19937_64& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  s.scene = scene, s.sceneAt = at, s.sceneArg = a.Packed();
  s.order = a.order;
  const int other = 1 - a.first;
  auto step = [&](Act act, int work, int result, int k = 1) {
    s.act = act, s.work = work, s.result = result, s.k = k;
    return std::optional<Step>(s);
  };
  switch (scene) {
    case kNoteGoneThenOther: {
      static const int onStick[] = {1, 2, 5, 7, 9};
      const int gone = s.stick ? onStick[a.how % 5] : (a.how % 2 ? 7 : 2);
      switch (at) {
        case 0: return step(Act::Export, a.first, 0);
        case 1: return step(Act::NoteRemoved, 0, 0, gone);
        case 2: return step(Act::Export, other, 2);
        case 3: return step(Act::Export, other, 2 + pick(2));
        case 4: return step(Act::Export, a.first, 2 + pick(2));
        default: return std::nullopt;
      }
    }
    case kCutThenOther:
      switch (at) {
        case 0: return step(Act::Export, a.first, 0);
        // Pulled at a removal of the larger set, or the power cut at a file
        // step once the journal is written.
        case 1: return a.how % 2 ? step(Act::AwayDuringExport, a.first, 2, 4 + pick(2))
                                 : step(Act::ExportKilled, a.first, 2 + pick(2), 2 + pick(5));
        case 2: return step(Act::Back, a.first, 0);
        case 3: return step(Act::Export, other, 2 + pick(2));
        case 4: return step(Act::Start, a.first, 0);
        case 5: return step(Act::Export, other, 2);
        case 6: return step(Act::Export, a.first, 3);
        default: return std::nullopt;
      }
    case kSpareAfterAWeek: {
      // A working folder's week of exports of the order into the spare
      // (other sheets each day), then the older stick back from the table,
      // its note gone there.
      static const int onStick[] = {1, 2, 5, 7, 9};
      const int back = 4 + a.exports;
      if (at == 0 || at == 1) return step(Act::Start, at, 0);
      if (at == 2) return step(Act::Export, a.first, 0);
      if (at == 3) return step(Act::OtherStick, 0, 0, 8);
      // Mostly each day a sheet of its own size: nine or more exports the
      // record tells apart, more than it keeps the programs of; else a few
      // results again and again, whose programs the record still knows.
      // (Their draw is made either way, so that the days go on alike.)
      // Bottero's outlines follow no pattern of the order: past the record's
      // memory nothing can know them, so its weeks stay within it.
      if (at < back) {
        const int again = 1 + pick(3);
        const bool bottero = std::string(DayFormats()[static_cast<size_t>(s.format)].what) == "Bottero";
        return a.exports == 10 || bottero ? step(Act::Export, a.first, again)
                                          : step(Act::Export, a.first, kDaysSheet, at - 3);
      }
      if (at == back) return step(Act::OtherStick, 0, 0, 2);
      if (at == back + 1) return step(Act::NoteRemoved, 0, 0, onStick[a.how % 5]);
      if (at == back + 2) return step(Act::Export, a.first, 2);
      if (at == back + 3) return step(Act::Export, other, 3);
      return std::nullopt;
    }
    case kEditedAtTheTable:
      switch (at) {
        case 0: return step(Act::Export, a.first, 0);
        case 1: return s.stick ? step(Act::StickToTheTableAndBack, 0, 0) : step(Act::Start, other, 0);
        case 2: return step(Act::Edit, 0, 0, a.how % 2 ? 3 * (1 + pick(3)) : 1 + 3 * pick(3));
        case 3: return step(Act::Export, pick(2), 2);
        case 4: return step(Act::Export, pick(2), 2);
        case 5: return step(Act::Export, pick(2), 3);
        default: return std::nullopt;
      }
    default: return std::nullopt;
  }
}
Step WeekStep(std::mt19937_64& rng, const std::vector<Step>& so, const Step& day) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  const Step& last = so.back();
  if (last.scene != kNoScene)
    if (auto next = SceneStep(day, last.scene, last.sceneAt + 1, WeekArg::Of(last.sceneArg), rng)) return *next;
  int scene = 1 + pick(kSceneCount - 1);
  if (scene == kSpareAfterAWeek && !day.stick) scene = kCutThenOther;
  const WeekArg a{pick(2), pick(2), pick(16), 9 + pick(3)};
  return *SceneStep(day, scene, 0, a, rng);
}

// A day's step, the day's format drawn among `formats` of DayFormats() from `first` on.
Step DrawAmong(std::mt19937_64& rng, const std::vector<Step>& so, int first, int formats) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  Step s;
  s.format = so.empty() ? first + pick(formats) : so.front().format;
  s.stick = so.empty() ? StickDays() && pick(2) == 0 : so.front().stick;
  if (so.size() >= kWeekFrom) return WeekStep(rng, so, s);
  const bool eagle = std::string(DayFormats()[static_cast<size_t>(s.format)].what) == "Eagle";
  // An export that may be left waiting to be completed: its start at times
  // meets a change the disk refuses, and on a stick day the other stick at
  // times takes its place meanwhile.
  auto mayLeaveOneWaiting = [](Act a) {
    return a == Act::ExportKilled || a == Act::StepRefused || a == Act::AwayDuringExport || a == Act::FullDisk;
  };
  const bool mayWait = !so.empty() && mayLeaveOneWaiting(so.back().act);
  // ... and since the last start.
  int waitingSince = -1;
  for (int i = static_cast<int>(so.size()) - 1; i >= 0 && waitingSince < 0; --i) {
    if (so[i].act == Act::Start || so[i].act == Act::StartStepRefused || so[i].act == Act::AwayDuringStart) break;
    if (mayLeaveOneWaiting(so[i].act)) waitingSince = i;
  }
  // An export cut off as it began (its stick pulled, or the program killed,
  // at its first file step): the operator most often takes the other stick
  // and exports the same order into it, which may be cut off too once it
  // wrote its journal, then puts the first stick back for his next export or
  // start. On a day's new sticks the first export is often so cut off. A
  // folder on the computer's own disks he may make read-only (as a stick is
  // write-protected) before the next start, and writable again after it.
  auto cut = [](const Step& x) { return x.act == Act::ExportKilled || x.act == Act::AwayDuringExport; };
  auto begun = [&](const Step& x) { return cut(x) && x.k == 1; };
  const size_t n = so.size();
  const bool firstExport = std::none_of(so.begin(), so.end(), [](const Step& x) {
    return x.act == Act::Export || x.act == Act::ExportKilled || x.act == Act::AwayDuringExport ||
           x.act == Act::StepRefused || x.act == Act::FullDisk || x.act == Act::SecondMountExport;
  });
  const bool justCut = n >= 1 && begun(so[n - 1]);
  const bool otherIn = n >= 2 && so[n - 1].act == Act::OtherStick && begun(so[n - 2]);
  const bool cutAgain = n >= 3 && so[n - 1].act == Act::AwayDuringExport && so[n - 2].act == Act::OtherStick &&
                        begun(so[n - 3]);
  const bool firstBack = n >= 4 && so[n - 1].act == Act::OtherStick && cut(so[n - 2]) &&
                         so[n - 3].act == Act::OtherStick && begun(so[n - 4]);
  const bool readOnlyAfterCut = n >= 2 && so[n - 1].act == Act::ReadOnlyFolder && begun(so[n - 2]);
  const bool startReadOnly = n >= 3 && so[n - 1].act == Act::Start && so[n - 2].act == Act::ReadOnlyFolder &&
                             begun(so[n - 3]);
  // After an export of a larger set, the next export of that order at times
  // writes a smaller one whose folder goes away, or whose disk refuses, at a
  // removal of the larger set's programs.
  const bool largerDone = n >= 1 && so[n - 1].act == Act::Export && so[n - 1].result < 2;
  // After an export the program is started on both computers (which
  // completes what waited), and the stick goes to the table, whose
  // controller at times deletes the folder's note as a file it does not know
  // (an operator may delete it by hand too). The order last exported is
  // then at times exported again and cut off as it begins, once the export
  // gave the folder a new note; the other working folder's export of the
  // order is cut off under that note; at times a start of either follows,
  // then the first one's next export of the order.
  const Step* lastExport = nullptr;
  for (size_t i = n; i-- > 0 && !lastExport;)
    if (so[i].act == Act::Export) lastExport = &so[i];
  const bool startedAfterExport = n >= 2 && so[n - 1].act == Act::Start && so[n - 2].act == Act::Export;
  const bool bothStarted = n >= 3 && so[n - 1].act == Act::Start && so[n - 2].act == Act::Start &&
                           so[n - 1].work != so[n - 2].work && so[n - 3].act == Act::Export;
  const bool noteGone = n >= 1 && so[n - 1].act == Act::NoteRemoved && lastExport;
  const bool cutUnderNewNote = n >= 2 && so[n - 2].act == Act::NoteRemoved && so[n - 1].act == Act::ExportKilled;
  const bool bothCut = n >= 3 && so[n - 3].act == Act::NoteRemoved && so[n - 2].act == Act::ExportKilled &&
                       so[n - 1].act == Act::ExportKilled && so[n - 1].work != so[n - 2].work;
  const bool startedAfterBoth = n >= 4 && so[n - 4].act == Act::NoteRemoved && so[n - 3].act == Act::ExportKilled &&
                                so[n - 2].act == Act::ExportKilled && so[n - 2].work != so[n - 3].work &&
                                so[n - 1].act == Act::Start;
  // After an export of a larger set the operator at times retypes a value
  // in one of its programs (or of another order's), keeping its size; an
  // export of a smaller set of the order, from either working folder, follows.
  const bool editedAfterLarger =
      n >= 2 && SameSizeEdit(so[n - 1]) && so[n - 2].act == Act::Export && so[n - 2].result < 2;
  // An export cut off once its journal was written, and the folder's note
  // gone before its next start or export (cleared at the table, copied off
  // and back without dot files, the stick formatted and refilled).
  auto cutAfterJournal = [&](const Step& x) {
    return (x.act == Act::ExportKilled || x.act == Act::AwayDuringExport) && x.k >= 2;
  };
  const bool waitsUnderNoNote = n >= 1 && cutAfterJournal(so[n - 1]);
  const bool noteGoneWhileWaiting = n >= 2 && so[n - 1].act == Act::NoteRemoved && cutAfterJournal(so[n - 2]);
  // A spare copied whole from the stick taken out: an export into it cut off
  // once its journal was written, the first stick back, then a start or an
  // export of the working folder.
  const bool spareIn = n >= 1 && SpareCopied(so[n - 1]);
  const bool cutOnSpare = n >= 2 && so[n - 1].act == Act::ExportKilled && SpareCopied(so[n - 2]);
  const bool backFromSpare =
      n >= 3 && so[n - 1].act == Act::OtherStick && so[n - 2].act == Act::ExportKilled && SpareCopied(so[n - 3]);
  // Exports and starts are the day's backbone; the rest comes between.
  const int r = pick(100);
  const bool spareDrawn = s.stick && r >= 63 && r < 66;
  s.act = editedAfterLarger && r < 70      ? Act::Export
          : noteGoneWhileWaiting && r < 40 ? Act::Start
          : noteGoneWhileWaiting && r < 85 ? Act::Export
          : waitsUnderNoNote && r < 20     ? Act::NoteRemoved
          : spareIn && s.stick && r < 70   ? Act::ExportKilled
          : cutOnSpare && s.stick && r < 80 ? Act::OtherStick
          : backFromSpare && r < 50        ? Act::Start
          : backFromSpare && r < 85        ? Act::Export
          : noteGone && s.stick && r < 50  ? Act::Export
          : noteGone && r < 80             ? Act::ExportKilled
          : cutUnderNewNote && r < 80       ? Act::ExportKilled
          : bothCut && r < 40               ? Act::Start
          : bothCut && r < 80               ? Act::Export
          : startedAfterBoth && r < 80      ? Act::Export
          : firstExport && s.stick && r < 50  ? Act::AwayDuringExport
          : justCut && s.stick && r < 95    ? Act::OtherStick
          : otherIn && r < 85               ? Act::AwayDuringExport
          : otherIn && r < 95               ? Act::Export
          : cutAgain && r < 95              ? Act::OtherStick
          : firstBack && r < 60             ? Act::Export
          : firstBack && r < 90             ? Act::Start
          : justCut && !s.stick && so[n - 1].act == Act::ExportKilled && r < 60 ? Act::ReadOnlyFolder
          : readOnlyAfterCut && r < 80      ? Act::Start
          : startReadOnly && r < 80         ? Act::WritableFolder
          : largerDone && r < 14            ? Act::AwayDuringExport
          : largerDone && r < 22            ? Act::StepRefused
          : largerDone && r < 38            ? Act::Start
          : largerDone && r < 58            ? Act::Edit
          : largerDone && s.stick && r < 72 ? Act::NoteRemoved
          : startedAfterExport && r < 70    ? Act::Start
          : bothStarted && r < 80           ? Act::NoteRemoved
          : mayWait && s.stick && r < 12 ? Act::OtherStick
          : r < 22 ? Act::Export
          : r < 32 ? Act::ExportKilled
          : r < 44 ? (waitingSince >= 0 ? Act::StartStepRefused : Act::Start)
          // A refused step and the folder gone part-way, most often at a
          // removal of a smaller set's export; a stick's trip to the table,
          // where its files are numbered anew.
          : r < 50 ? Act::StepRefused
          : r < (s.stick ? 58 : 56) ? Act::AwayDuringExport
          : r < 63 && s.stick ? Act::StickToTheTableAndBack
          : spareDrawn ? Act::OtherStick
          : static_cast<Act>(3 + pick(static_cast<int>(Act::Count) - 3));
  s.order = pick(eagle ? 2 : 3);
  // An order of the first working folder's is at times exported by the second
  // too (two computers and one stick); C is the second's alone.
  s.work = s.order == 2 || pick(4) == 0 ? 1 : 0;
  // (The start of the working folder whose export may wait.)
  if (s.act == Act::StartStepRefused && waitingSince >= 0) s.work = so[static_cast<size_t>(waitingSince)].work;
  const bool smaller = (s.act == Act::StepRefused || s.act == Act::AwayDuringExport) && pick(3) > 0;
  s.result = smaller ? 2 + pick(2) : pick(4);
  s.k = 1 + pick(9);
  // An export cut off or its stick pulled at times as it begins.
  if ((s.act == Act::ExportKilled || s.act == Act::AwayDuringExport) && (pick(2) == 0 || (firstExport && s.stick)))
    s.k = 1;
  if (largerDone && r < 22) {
    s.order = so[n - 1].order, s.work = so[n - 1].work, s.result = 2 + pick(2);
    s.k = s.act == Act::AwayDuringExport ? 4 + pick(6) : 7 + pick(3);
  }
  // The same export into the other stick, cut off once it wrote its journal;
  // the next export or start is of the same working folder.
  if (otherIn && (s.act == Act::AwayDuringExport || s.act == Act::Export) && pick(10) > 0) {
    const Step& again = so[n - 2];
    s.order = again.order, s.work = again.work, s.result = again.result;
    s.k = 2 + pick(2);
  }
  if (firstBack && (s.act == Act::Export || s.act == Act::Start)) s.work = so[n - 4].work;
  if (readOnlyAfterCut && s.act == Act::Start) s.work = so[n - 2].work;
  if (startedAfterExport && s.act == Act::Start) s.work = 1 - so[n - 1].work;
  if (noteGone && s.act == Act::ExportKilled) s.order = lastExport->order, s.work = lastExport->work, s.k = 2;
  // (An export of fewer sheets of the order, by the working folder that wrote it.)
  if (noteGone && s.stick && r < 50 && s.act == Act::Export)
    s.order = lastExport->order, s.work = lastExport->work, s.result = 2 + pick(2);
  // (Order C is the second working folder's alone: the first then cuts off one of its own.)
  if (cutUnderNewNote && s.act == Act::ExportKilled)
    s.order = so[n - 1].order == 2 ? pick(2) : so[n - 1].order, s.work = 1 - so[n - 1].work, s.k = 1 + pick(2);
  if (bothCut && s.act == Act::Start) s.work = pick(3) ? so[n - 2].work : so[n - 1].work;
  if (bothCut && s.act == Act::Export) s.order = so[n - 2].order, s.work = so[n - 2].work, s.result = 2 + pick(2);
  if (startedAfterBoth && s.act == Act::Export)
    s.order = so[n - 3].order, s.work = so[n - 3].work, s.result = 2 + pick(2);
  if (largerDone && r >= 38 && r < 58) s.k = 3 * (1 + pick(3));  // (a value retyped)
  if (largerDone && s.act == Act::NoteRemoved) s.k = 1 + pick(2);  // (at the table, or by hand)
  if (editedAfterLarger && s.act == Act::Export) s.order = so[n - 2].order, s.result = 2 + pick(2), s.work = pick(2);
  if (waitsUnderNoNote && s.act == Act::NoteRemoved) {
    static const int kinds[] = {5, 7, 9, 1, 2};
    s.k = s.stick ? kinds[pick(5)] : (pick(2) ? 7 : 2);
  }
  if (noteGoneWhileWaiting && (s.act == Act::Start || s.act == Act::Export))
    s.work = so[n - 2].work, s.order = s.act == Act::Export ? so[n - 2].order : s.order;
  if (spareDrawn && s.act == Act::OtherStick) s.k = 8;
  if (spareIn && s.act == Act::ExportKilled) s.k = 2 + pick(3);
  if (cutOnSpare && s.act == Act::OtherStick) s.k = 2;
  if (backFromSpare && (s.act == Act::Start || s.act == Act::Export)) s.work = so[n - 2].work;
  if (backFromSpare && s.act == Act::Export) s.order = so[n - 2].order;
  // On a stick, whose disk ignores letter case, the order is at times typed
  // in the other case: the same order, whose programs are the same files
  // (Eagle's index and Bottero's line file bear the order's name).
  s.otherCase = s.stick && s.order < 2 && (s.act == Act::Export || OtherCaseOnCutOffExports()) && pick(3) == 0;
  return s;
}

// A day of one of the kinds of sets.
Step Draw(std::mt19937_64& rng, const std::vector<Step>& so) {
  return DrawAmong(rng, so, 0, static_cast<int>(KindsOfSets().size()));
}
// A day of CATCH or MorningSun, whose programs are named after the order
// alone ("A1", "A2.NC", ...).
Step DrawNamedAfterTheOrder(std::mt19937_64& rng, const std::vector<Step>& so) {
  const int kinds = static_cast<int>(KindsOfSets().size());
  return DrawAmong(rng, so, kinds, static_cast<int>(DayFormats().size()) - kinds);
}

// A killed child's messages, written where the parent reads them: what the
// operator saw before the program ended.
FakeServices* childServices = nullptr;
fs::path childSeen;
void WriteSeen() {
  std::string seen;
  for (const auto& m : childServices->Messages()) seen += m.text + '\0';
  std::ofstream(childSeen, std::ios::binary) << seen;
}
void TellAndEndAtTheChosenStep(const fs::path&) {
  if (++steps == killAt) {
    WriteSeen();
    ::_exit(77);
  }
}

// The file a failing write call counts down to.
int writesLeft = 0;
ssize_t FullAfterSomeWrites(int fd, const void* data, size_t size) {
  if (writesLeft-- <= 0) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size);
}

// What the folder held just before it went away at a file step: the message
// must name each earlier program of the set still there.
std::map<std::string, std::string> heldWhenAway;
bool wentAway = false;
void NoteWhatIsHeld(const fs::path& folder) {
  wentAway = true;
  heldWhenAway.clear();
  for (const std::string& name : test::FolderNames(folder))
    if (fs::is_regular_file(fs::symlink_status(folder / name)))
      heldWhenAway[name] = ReadFileBytes(folder / name).value_or("?");
}

// The folder taken away at a file step: renamed, as a stick pulled leaves its path.
// With `awayAtRemovals`, only the removals of files standing in it are
// counted (a file put in place has its temporary beside it).
fs::path awayFrom, awayTo;
int awayAt = 0, awaySteps = 0;
bool awayAtRemovals = false;
bool AwayCounts(const fs::path& file) {
  struct stat st {};
  const fs::path temporary = file.parent_path() / ("." + file.filename().string() + ".tmp" + std::to_string(::getpid()));
  return !awayAtRemovals || (file.parent_path() == awayFrom && ::lstat(file.c_str(), &st) == 0 &&
                             S_ISREG(st.st_mode) && ::lstat(temporary.c_str(), &st) != 0);
}
void AwayAtTheChosenStep(const fs::path& file) {
  if (AwayCounts(file) && ++awaySteps == awayAt) {
    NoteWhatIsHeld(awayFrom);
    std::error_code ec;
    fs::rename(awayFrom, awayTo, ec);
  }
}

// The day's stick pulled at a file step (the driver ended, or a lazy unmount).
test::TUsbStick* awayStick = nullptr;
bool awayKillsTheDriver = false;
void PullAtTheChosenStep(const fs::path& file) {
  if (AwayCounts(file) && ++awaySteps == awayAt) {
    NoteWhatIsHeld(awayFrom);
    awayStick->Pull(awayKillsTheDriver);
  }
}

// A file's immutable attribute (as chattr +i sets it) set or cleared; false
// where its disk keeps no such attribute (a stick's exFAT through FUSE) or
// the process may not set it (it needs root).
bool SetImmutable(const fs::path& file, bool on) {
  constexpr unsigned long kGetFlags = _IOR('f', 1, long), kSetFlags = _IOW('f', 2, long);
  constexpr int kImmutable = 0x10;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, kGetFlags, &flags) == 0;
  if (done) {
    flags = on ? flags | kImmutable : flags & ~kImmutable;
    done = ::ioctl(fd, kSetFlags, &flags) == 0;
  }
  ::close(fd);
  return done;
}

// A change of a file standing in the folder with no temporary file of its
// name beside it, of whichever process (a journal of an export killed
// places the temporaries of the process that wrote them): a removal.
bool IsRemoval(const fs::path& file) {
  const std::string stem = "." + file.filename().string() + ".tmp";
  for (const std::string& name : test::FolderNames(file.parent_path()))
    if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
        name.find_first_not_of("0123456789", stem.size()) == std::string::npos)
      return false;
  return true;
}

// A change the disk refuses while the folder stays writable: the file at the
// chosen change is made immutable just before it (a disk that keeps the
// attribute), else busy (mounted onto itself: a stick's disk through FUSE);
// or, with `refuseWith`, busy with that file of other bytes mounted over it,
// which is what its name reads as until the refusal ends. Either way its
// rename or removal is refused and the very file stays at its name, so what
// is still to do can be told from what the folder holds once the refusal
// ends. Counted are the changes of files standing in the folder (with
// `refuseAtRemovals`, their removals only). A change the disk refused stops
// the export or start there: the first change of the folder it still went on
// to is noted, and whether the refused change was a removal.
// (A name no entry of the folder bears in any case stands for no file, though
// a stick's driver may still lead it, for a while, to a file gone since.)
fs::path refuseIn, refuseWith, refused, changedAfterRefusal;
bool refusedByMount = false, refuseAtRemovals = false, refusedARemoval = false;
int refuseAt = 0, refuseSteps = 0;
// A name as a stick's disk compares it: its Latin letters in one case.
std::string Folded(std::string t) {
  for (char& c : t) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return t;
}
bool ListedInSomeCase(const fs::path& file) {
  const std::string name = Folded(file.filename().string());
  for (const std::string& entry : test::FolderNames(file.parent_path()))
    if (Folded(entry) == name) return true;
  return false;
}
void RefuseTheChosenStep(const fs::path& file) {
  struct stat st {};
  if (!refused.empty() && file.parent_path() == refuseIn && changedAfterRefusal.empty()) changedAfterRefusal = file;
  if (!refused.empty() || file.parent_path() != refuseIn || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      (refuseAtRemovals && !IsRemoval(file)) || !ListedInSomeCase(file) || ++refuseSteps != refuseAt)
    return;
  refusedARemoval = IsRemoval(file);
  if (!refuseWith.empty()) {
    if (::mount(refuseWith.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0)
      refused = file, refusedByMount = true;
  } else if (SetImmutable(file, true)) {
    refused = file, refusedByMount = false;
  } else if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0) {
    refused = file, refusedByMount = true;
  }
}
// The refused file takes changes again.
void EndTheRefusal() {
  if (refused.empty()) return;
  if (refusedByMount) ::umount2(refused.c_str(), MNT_DETACH);
  else SetImmutable(refused, false);
}

bool CanMount() {
  static const bool can = [] {
    test::TempFolder t;
    fs::create_directories(t / "a");
    fs::create_directories(t / "b");
    if (::mount((t / "a").c_str(), (t / "b").c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    ::umount2((t / "b").c_str(), MNT_DETACH);
    return true;
  }();
  return can;
}

// Every file under a folder, by its path, with its bytes.
std::map<std::string, std::string> Everything(const fs::path& folder) {
  std::map<std::string, std::string> all;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) all[it->path().string()] = ReadFileBytes(it->path()).value_or("?");
  return all;
}

std::string BytesOf(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "(none)";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
  if (S_ISDIR(st.st_mode)) return "(folder)";
  return ReadFileBytes(p).value_or("(unreadable)");
}

// A set being put in place when the disk refused a change: what it writes,
// the earlier set it replaces, and the names the day cannot foresee exactly.
struct ToDo {
  Holding writes, earlier;
  std::set<std::string> unsure;
  // Each file of the folder as the very file it was before the export: a
  // program it writes with the bytes already there is in place only once
  // another file stands at its name.
  std::optional<std::map<std::string, std::string>> before;
};

std::set<std::string> JournalNamesIn(const fs::path& records) {
  std::set<std::string> names;
  for (const std::string& name : test::FolderNames(records))
    if (fs::path(name).extension() == ".journal") names.insert(name);
  return names;
}

size_t JournalsIn(const fs::path& records) {
  size_t n = 0;
  for (const std::string& name : test::FolderNames(records)) n += fs::path(name).extension() == ".journal";
  return n;
}

// A check of the days that is on where its constant says so, or where its
// variable in the environment is "1".
bool SimSwitch(bool on, const char* variable) {
  const char* env = std::getenv(variable);
  return on || (env && std::string(env) == "1");
}

// Exports wait to be completed per stick: while one waits, the other stick
// at its path takes its own exports and starts, and the waiting one is
// completed on its own stick alone. (Off, days never put the other stick in
// while an export waits; VETRIX_SIM_PER_STICK_JOURNALS=1 turns it on then.)
constexpr bool kWaitingJournalPerStick = true;
bool WaitingJournalPerStick() {
  static const bool on = SimSwitch(kWaitingJournalPerStick, "VETRIX_SIM_PER_STICK_JOURNALS");
  return on;
}

// A start stopped by a change the disk refused tells as not in place a
// program of the set it found in place (the stick mounted again since, its
// files numbered anew) is a fault the days look for. (Off, they leave such
// starts unjudged; VETRIX_SIM_START_TELLS_PLACED=1 turns it on then.)
constexpr bool kStartTellsWhatItFoundInPlace = true;
bool StartTellsWhatItFoundInPlace() {
  static const bool on = SimSwitch(kStartTellsWhatItFoundInPlace, "VETRIX_SIM_START_TELLS_PLACED");
  return on;
}

// The note of an export killed before its journal is kept for its own stick:
// the other stick at the path, after an export of the other working folder
// gave it a note, takes an export without dropping it, and a journal of the
// other stick is not taken for one of this stick by a temporary file of the
// same name and bytes that an export cut off here left. (Off: days never put
// the other stick in while such a note waits; VETRIX_SIM_STAGING_PER_STICK=1
// turns it on then.)
constexpr bool kStagingNoteKeptForItsStick = true;
bool StagingNoteKeptForItsStick() {
  static const bool on = SimSwitch(kStagingNoteKeptForItsStick, "VETRIX_SIM_STAGING_PER_STICK");
  return on;
}

// The note of an export cut off before its journal in a stick that had no
// note of its own yet is kept when the other stick, whose folder has no note
// either (or holds temporary files of the same process), takes an export or
// a start meanwhile; and temporary files one working folder's export cut off
// on a stick without a note tell the other working folder (the same process
// here) nothing of where its journal belongs. (Off: days play no such
// export or start; VETRIX_SIM_NOTELESS_STICKS=1 turns them on then.)
constexpr bool kNoteOfANotelessStickKept = true;
bool NoteOfANotelessStickKept() {
  static const bool on = SimSwitch(kNoteOfANotelessStickKept, "VETRIX_SIM_NOTELESS_STICKS");
  return on;
}

// The folder's note gone while an export waits to be completed (the folder
// cleared at the table, copied off and back without dot files, the stick
// formatted and refilled): the export's journal still knows its folder, and
// ends once a later export of its set has ended there. The note gone while
// an export cut off before its journal left its temporary files in the
// folder: they go at the next export into it.
// (Off: days delete the note while nothing waits, or no such export does;
// VETRIX_SIM_NOTE_DELETED_WHILE_WAITING=1, VETRIX_SIM_NOTE_DELETED_WHILE_BEGUN=1
// turn them on then.)
constexpr bool kNoteDeletedWhileAnExportWaits = true;
bool NoteDeletedWhileAnExportWaits() {
  static const bool on = SimSwitch(kNoteDeletedWhileAnExportWaits, "VETRIX_SIM_NOTE_DELETED_WHILE_WAITING");
  return on;
}
constexpr bool kNoteDeletedWhileAnExportBegun = true;
bool NoteDeletedWhileAnExportBegun() {
  static const bool on = SimSwitch(kNoteDeletedWhileAnExportBegun, "VETRIX_SIM_NOTE_DELETED_WHILE_BEGUN");
  return on;
}

// An order is typed in the other case also on an export cut off (pulled,
// killed) or refused a change. (Off: only whole exports are typed in the
// other case; VETRIX_SIM_OTHER_CASE_CUT_OFF=1 turns it on then.)
constexpr bool kOtherCaseOnCutOffExports = true;
bool OtherCaseOnCutOffExports() {
  static const bool on = SimSwitch(kOtherCaseOnCutOffExports, "VETRIX_SIM_OTHER_CASE_CUT_OFF");
  return on;
}

// The note of an export cut off before its journal goes with its temporary
// files once an export into the folder took them, also where a spare copied
// whole came between. (Off: the day does not judge the note left;
// VETRIX_SIM_STAGING_NOTE_GOES=1 turns it on then.)
constexpr bool kStagingNoteGoesWithItsTemporaries = true;
bool StagingNoteGoesWithItsTemporaries() {
  static const bool on = SimSwitch(kStagingNoteGoesWithItsTemporaries, "VETRIX_SIM_STAGING_NOTE_GOES");
  return on;
}

// The folder's note goes on a stick copied whole, or on the stick it was
// copied from, after the other of the two took an export or a start (the
// record of the folder's id keeps the programs of the set's earlier exports
// for it: MachineExportStickCopies.TheCopysEarlierProgramsAreNamedAfterItsNoteWent);
// with an export cut off before the copy, a later export cut off at its
// removals leaves a program that stood since an earlier note went
// (MachineExportStickCopies.AProgramStandingSinceTheNoteWentStaysAfterACopyAndACut).
// (Off, days would keep the note of either stick; VETRIX_SIM_NOTE_GONE_ON_A_COPY=1
// turns it on then.)
constexpr bool kNoteGoneOnACopy = true;
bool NoteGoneOnACopy() {
  static const bool on = SimSwitch(kNoteGoneOnACopy, "VETRIX_SIM_NOTE_GONE_ON_A_COPY");
  return on;
}

size_t StagingNotesIn(const fs::path& records) {
  size_t n = 0;
  for (const std::string& name : test::FolderNames(records)) n += fs::path(name).extension() == ".staging";
  return n;
}

// The temporary files a working folder's records account for: those of the
// process of a note of an export begun, and those a journal names.
struct Accounted {
  std::set<std::string> pids, names;
  bool Covers(const std::string& name) const {
    return names.count(name) > 0 || pids.count(name.substr(name.rfind(".tmp") + 4)) > 0;
  }
};
Accounted AccountedIn(const fs::path& records) {
  Accounted a;
  for (const std::string& file : test::FolderNames(records)) {
    const std::string ext = fs::path(file).extension().string();
    if (ext != ".staging" && ext != ".journal") continue;
    const std::vector<std::string> lines = SplitLines(ReadFileBytes(records / file).value_or(""));
    for (const std::string& line : lines) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string key = line.substr(0, tab), rest = line.substr(tab + 1);
      if (ext == ".staging" && key == "pid") a.pids.insert(rest);
      if (ext == ".journal" && IsPlaceTag(key)) a.names.insert(rest.substr(0, rest.find('\t')));
    }
  }
  return a;
}

// The names a message lists under the heading `heading`: NamesUnder within
// the one message, which a blank line ends where a start tells several.
std::vector<std::string> ListedUnder(const std::string& message, const std::string& heading) {
  std::vector<std::string> names;
  std::string one;
  for (const std::string& line : SplitLines(message + "\n\n")) {
    if (!line.empty()) {
      one += line + "\n";
      continue;
    }
    for (const std::string& name : NamesUnder(one, heading)) names.push_back(name);
    one.clear();
  }
  return names;
}

// A working folder's note of an export begun: its process, its mark, and
// the files of its temporary names that stood in the folder before it.
struct Begun {
  std::string pid, mark;
  std::set<std::string> there;
  bool id = false;  // it names the folder's id
};
std::vector<Begun> BegunIn(const fs::path& records) {
  std::vector<Begun> all;
  for (const std::string& file : test::FolderNames(records)) {
    if (fs::path(file).extension() != ".staging") continue;
    Begun b;
    for (const std::string& line : SplitLines(ReadFileBytes(records / file).value_or(""))) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string key = line.substr(0, tab), rest = line.substr(tab + 1);
      if (key == "pid") b.pid = rest;
      else if (key == "export") b.mark = rest;
      else if (key == "there") b.there.insert(rest);
      else if (key == "id") b.id = true;
    }
    all.push_back(b);
  }
  return all;
}
// The marks the journals of a working folder carry (empty: one carries none).
std::vector<std::string> JournalMarksIn(const fs::path& records) {
  std::vector<std::string> marks;
  for (const std::string& file : test::FolderNames(records)) {
    if (fs::path(file).extension() != ".journal") continue;
    std::string mark;
    for (const std::string& line : SplitLines(ReadFileBytes(records / file).value_or("")))
      if (line.rfind("staged\t", 0) == 0) mark = line.substr(7);
    marks.push_back(mark);
  }
  return marks;
}
// The temporary files each journal of a working folder places, by the
// journal's mark.
std::map<std::string, std::set<std::string>> PlacedByJournalsIn(const fs::path& records) {
  std::map<std::string, std::set<std::string>> placed;
  for (const std::string& file : test::FolderNames(records)) {
    if (fs::path(file).extension() != ".journal") continue;
    std::string mark;
    std::set<std::string> names;
    for (const std::string& line : SplitLines(ReadFileBytes(records / file).value_or(""))) {
      if (line.rfind("staged\t", 0) == 0) mark = line.substr(7);
      else if (const auto rest = PlaceLineRest(line)) names.insert(rest->substr(0, rest->find('\t')));
    }
    placed[mark].insert(names.begin(), names.end());
  }
  return placed;
}

class Day {
 public:
  Day(int format, bool stick) : f_(DayFormats()[static_cast<size_t>(format)]), onStick_(stick) {
    folder_ = tmp_ / "plant" / "set";
    away_ = tmp_ / "plant" / "away";
    alias_ = tmp_ / "plant" / "alias";
    outside_ = tmp_ / "outside";
    job_[0] = orders_.JobRecordedIn(tmp_ / "work");
    job_[1] = orders_.JobRecordedIn(tmp_ / "work2");
    if (onStick_) {
      // Two exFAT sticks, the first mounted where a desktop puts it.
      for (int i = 0; i < 2; ++i) {
        image_[i] = tmp_ / "images" / ("stick" + std::to_string(i) + ".img");
        sticks_[i] = std::make_unique<test::TUsbStick>(image_[i], test::TStickDisk::ExFat, 8);
        EXPECT_TRUE(sticks_[i]->Made()) << sticks_[i]->Why();
      }
      folder_ = Media(0) / "set";
      EXPECT_TRUE(sticks_[0]->Mount(Media(0))) << sticks_[0]->Why();
    }
    const Holding put = onStick_ ? PutStickOperatorFiles(folder_, f_) : PutOperatorFiles(folder_, f_);
    for (const auto& [name, bytes] : put)
      if (fs::is_regular_file(fs::symlink_status(folder_ / name))) operator_[name] = ReadFileBytes(folder_ / name).value();
    fs::create_directories(outside_);
    EXPECT_TRUE(WriteFileAtomic(outside_ / "plan.txt", "the plant's plan"));
    outsideHeld_ = Everything(outside_);
    eagle_ = std::string(f_.what) == "Eagle";
    bottero_ = std::string(f_.what) == "Bottero";
  }
  ~Day() {
    SetFileStepCall(nullptr);
    SetFileWriteCall(nullptr);
    if (readOnlyMount_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (aliasMounted_) ::umount2(alias_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(away_, fs::perms::owner_all, fs::perm_options::add, ec);
  }

  // Each waiting journal renamed as the version before kept it: under its
  // folder's id alone, whatever stick it was written on. How many were.
  int NameJournalsAsTheVersionBefore() {
    int renamed = 0;
    for (const auto& job : job_) {
      std::error_code ec;
      std::vector<fs::path> journals;
      for (fs::directory_iterator it(job.RecordFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".journal") journals.push_back(it->path());
      for (const fs::path& file : journals) {
        const std::string text = ReadFileBytes(file).value_or("");
        const size_t at = text.find("\nnote\t");
        if (at == std::string::npos) continue;
        const std::string id = text.substr(at + 6, text.find('\t', at + 6) - at - 6);
        char name[40];
        std::snprintf(name, sizeof name, "%016llx.journal",
                      static_cast<unsigned long long>(FileCheck("folder " + id)));
        if (file.filename() == name) continue;
        fs::rename(file, job.RecordFolder / name, ec);
        if (!ec) ++renamed;
      }
    }
    return renamed;
  }
  bool AJournalWaits() const { return JournalIn(job_[0].RecordFolder) || JournalIn(job_[1].RecordFolder); }

  std::optional<std::string> Play(const Step& s, int step) {
    step_ = step;
    acted_ = false;
    toDo_.reset();
    refused.clear();
    changedAfterRefusal.clear();
    std::optional<std::string> broke;
    // Mounts over a stick's folder would hold the stick; the other acts of a stick day are its own.
    if (onStick_ && (s.act == Act::ReadOnlyFolder || s.act == Act::SecondMountExport)) return std::nullopt;
    if (!onStick_ && (s.act == Act::StickToTheTableAndBack || s.act == Act::StickElsewhere ||
                      s.act == Act::OtherStick))
      return std::nullopt;
    // Until exports wait per stick, the other stick is not put in while one waits.
    if (s.act == Act::OtherStick && !WaitingJournalPerStick() &&
        (JournalIn(job_[0].RecordFolder) || JournalIn(job_[1].RecordFolder)))
      return std::nullopt;
    if (s.act == Act::OtherStick && !StagingNoteKeptForItsStick() &&
        StagingNotesIn(job_[0].RecordFolder) + StagingNotesIn(job_[1].RecordFolder) > 0)
      return std::nullopt;
    const bool exportOrStart = s.act == Act::Export || s.act == Act::ExportKilled || s.act == Act::Start ||
                               s.act == Act::AwayDuringExport || s.act == Act::AwayDuringStart ||
                               s.act == Act::FullDisk || s.act == Act::StepRefused || s.act == Act::StartStepRefused;
    if (exportOrStart && onStick_ && !NoteOfANotelessStickKept() && !everyStep_ &&
        DropsANoteOfTheOtherStick(Acting(s)))
      return std::nullopt;
    accountedBefore_ = AccountedIn(job_[Acting(s)].RecordFolder);
    lastDone_ = false;
    leftByCutOff_ = LeftByCutOffHere(Acting(s));
    hisBefore_.clear();
    for (const auto* his : {&operator_, &agreedPending_})
      for (const auto& [name, bytes] : *his) hisBefore_.insert(name);
    std::map<std::string, std::set<std::string>> changedBefore[2];
    for (int w = 0; w < 2; ++w) changedBefore[w] = JournalChanged(job_[w].RecordFolder);
    for (int w = 0; w < 2; ++w) journalsBefore_[w] = JournalNamesIn(job_[w].RecordFolder);
    BeforeALateStart(s);
    for (int w = 0; w < 2; ++w) {
      waitingSince_[w] = step_;
      for (const auto& [mark, l] : late_[w]) waitingSince_[w] = std::min(waitingSince_[w], l.step);
    }
    switch (s.act) {
      case Act::StickToTheTableAndBack:
      case Act::StickElsewhere:
      case Act::OtherStick: Stick(s); break;
      case Act::StepRefused:
        if (!CanMount() || readOnlyMount_) break;
        Export(s, [&] { return Refusing(s, [&] { return Run(s, folder_); }); });
        break;
      case Act::StartStepRefused:
        if (!CanMount() || readOnlyMount_ || !Here()) break;
        toDo_ = WaitingToDo(s.work);
        Refusing(s, [&] {
          Start(s.work);
          return false;
        });
        break;
      case Act::Export: Export(s, [&] { return Run(s, folder_); }); break;
      case Act::ExportKilled: ExportKilled(s); break;
      case Act::Start: Start(s.work); break;
      case Act::Away: Away(s); break;
      case Act::Back: Back(); break;
      case Act::AwayDuringExport:
        Export(s, [&] {
          awayFrom = folder_, awayTo = away_, awayAt = s.k, awaySteps = 0;
          if ((awayAtRemovals = AwayAtRemoval(s) > 0)) awayAt = AwayAtRemoval(s);
          awayStick = onStick_ ? sticks_[stickIn_].get() : nullptr, awayKillsTheDriver = s.k % 2 == 1;
          SetFileStepCall(onStick_ ? &PullAtTheChosenStep : &AwayAtTheChosenStep);
          const bool done = Run(s, folder_);
          awayAtRemovals = false;
          SetFileStepCall(nullptr);
          return done;
        });
        break;
      case Act::AwayDuringStart:
        if (Here()) {
          awayFrom = folder_, awayTo = away_, awayAt = s.k, awaySteps = 0;
          awayStick = onStick_ ? sticks_[stickIn_].get() : nullptr, awayKillsTheDriver = s.k % 2 == 1;
          SetFileStepCall(onStick_ ? &PullAtTheChosenStep : &AwayAtTheChosenStep);
          Start(0);
          SetFileStepCall(nullptr);
        }
        break;
      case Act::FullDisk:
        Export(s, [&] {
          writesLeft = s.k * 3;
          SetFileWriteCall(&FullAfterSomeWrites);
          const bool done = Run(s, folder_);
          SetFileWriteCall(nullptr);
          return done;
        });
        break;
      case Act::SecondMountExport:
        // The folder mounted a second time (a share mounted twice) for the rest of the day.
        if (!aliasMounted_ && Here() && !readOnlyMount_ && CanMount()) {
          fs::create_directories(alias_);
          aliasMounted_ = ::mount(folder_.c_str(), alias_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        }
        if (aliasMounted_) Export(s, [&] { return Run(s, alias_); }, alias_);
        break;
      case Act::SnapshotRecords: {
        // A snapshot backup of the working folder made of hard links.
        const fs::path snap = outside_ / ("snapshot" + std::to_string(step));
        fs::create_directories(snap);
        for (const std::string& name : test::FolderNames(job_[0].RecordFolder))
          if (fs::is_regular_file(fs::symlink_status(job_[0].RecordFolder / name)))
            fs::create_hard_link(job_[0].RecordFolder / name, snap / name);
        outsideHeld_ = Everything(outside_);
        break;
      }
      case Act::NoteRemoved: NoteRemoved(s); break;
      default: Operator(s); break;
    }
    stepMessages_ = AllMessages(services_);
    Seen();
    // Each export's mark goes with the stick it was begun into.
    for (const TMachineJob& j : job_) {
      for (const Begun& b : BegunIn(j.RecordFolder))
        if (!b.mark.empty()) markStick_.emplace(b.mark, stickIn_);
      for (const std::string& mark : JournalMarksIn(j.RecordFolder))
        if (!mark.empty()) markStick_.emplace(mark, stickIn_);
    }
    // What each export cut off before its journal left in the folder, as it
    // is first seen after the cut: a later export of the same process (the
    // other working folder, here) may write a file of its own at that name.
    for (int w = 0; w < 2; ++w)
      for (const auto& [mark, names] : LeftByCutOffHere(w))
        for (const std::string& name : names) leftAs_.emplace(std::make_pair(mark, name), BytesAt(folder_, name));
    if (!broke) broke = Check(s);
    if (!broke) broke = OwnEarlierProgramKnown(s);
    // An edited program an export of this step found and left to its journal
    // (cut off, or the folder away): the completion of that journal owes him
    // its name.
    for (int w = 0; w < 2; ++w)
      for (const auto& [journal, names] : JournalChanged(job_[w].RecordFolder))
        for (const std::string& name : names)
          if (operator_.count(name) && !changedBefore[w][journal].count(name))
            editsOwed_.emplace(name, EditOwed{w, {journal}, step_, stickIn_, true});
    for (int w = 0; w < 2; ++w) {
      const std::vector<std::string> marks = JournalMarksIn(job_[w].RecordFolder);
      std::erase_if(late_[w], [&](const auto& l) { return std::find(marks.begin(), marks.end(), l.first) == marks.end(); });
    }
    // Each journal's set (of the export that wrote it) and stick.
    for (int w = 0; w < 2; ++w) {
      const std::set<std::string> now = JournalNamesIn(job_[w].RecordFolder);
      std::erase_if(journalOf_[w], [&](const auto& j) { return !now.count(j.first); });
      const bool exported = s.work == w && s.act != Act::Start && s.act != Act::StartStepRefused &&
                            s.act != Act::AwayDuringStart;
      for (const std::string& journal : now)
        journalOf_[w].emplace(journal, std::make_pair(exported ? SetOf(s.order) : std::string(), stickIn_));
    }
    // The sticks each working folder's waiting exports went into: a journal
    // that comes is the stick's that is in, one that goes was completed on it.
    for (int w = 0; w < 2; ++w)
      if (!JournalIn(job_[w].RecordFolder)) journalOfADoneExport_[w] = false;
    for (int w = 0; w < 2 && onStick_; ++w) {
      const size_t journals = JournalsIn(job_[w].RecordFolder);
      if (journals == 0) waitingOn_[w].clear();
      else if (journals > waitingOn_[w].size()) waitingOn_[w].insert(stickIn_);
      else if (journals < waitingOn_[w].size()) waitingOn_[w].erase(stickIn_);
    }
    return broke;
  }
  // Every step is played, also those the days leave out while a fault is known open.
  void PlayEveryStep() { everyStep_ = true; }
  // The export folder where the steps find it now.
  const fs::path& Folder() const { return Where(); }
  // The messages of the step played last.
  const std::string& Messages() const { return stepMessages_; }

 private:
  bool Here() const { return !away_here_; }
  const fs::path& Where() const { return away_here_ && !onStick_ ? away_ : folder_; }

  std::string SetOf(int order) const { return eagle_ ? std::string("the folder") : kOrderNames[order]; }
  TBigpeiceLink* Sheets(const Step& s) {
    switch (s.result) {
      case kDaysSheet: return &week_.day[s.k % Days::kDays];
      case 0: return &orders_.three[0];
      case 1: return &orders_.two[0];
      case 2: return &orders_.one;
      default: return &orders_.again;
    }
  }

  // What stands at the name: on a stick, read at the entry as listed, in
  // whatever case (the system may lead a name of another case to a file
  // replaced since, for a while). A step's checks list the folder once.
  // (On a stick, a name the folder does not list, in any case, holds
  // nothing: asked for, the stick's driver may still lead it to a file
  // removed under the name in another case.)
  std::string BytesAt(const fs::path& folder, const std::string& name) const {
    return onStick_ && !Listed(folder, name) ? "(none)" : BytesOf(At(folder, name));
  }
  // The path of the entry that bears the name (on a stick, in whatever case).
  fs::path At(const fs::path& folder, const std::string& name) const {
    if (!onStick_) return folder / name;
    std::vector<std::string> listedNow;
    if (!listing_ || listing_->first != folder) listedNow = test::FolderNames(folder);
    const std::vector<std::string>& listed = listing_ && listing_->first == folder ? listing_->second : listedNow;
    for (const std::string& entry : listed)
      if (entry == name) return folder / entry;
    const std::string folded = Folded(name);
    for (const std::string& entry : listed)
      if (Folded(entry) == folded) return folder / entry;
    return folder / name;
  }

  // The name as the day knows the file: on a stick, whose disk ignores
  // letter case, a name the day knows in another case is that very file.
  // Whether the folder lists an entry of the name (in whatever case on a
  // stick): the stick's driver may still lead a name in another case to a
  // file removed since, which asking for it would show.
  bool Listed(const fs::path& folder, const std::string& name) const {
    const fs::path at = At(folder, name);
    for (const std::string& entry : test::FolderNames(folder))
      if (folder / entry == at) return true;
    return false;
  }
  std::string Known(const std::string& name) const {
    if (!onStick_) return name;
    const std::string folded = Folded(name);
    for (const auto* known : {&operator_, &agreedPending_})
      for (const auto& [other, bytes] : *known)
        if (other != name && Folded(other) == folded) return other;
    for (const auto& [set, names] : names_)
      for (const std::string& other : names)
        if (other != name && Folded(other) == folded) return other;
    return name;
  }
  template <class Map>
  Map Known(const Map& byName) const {
    Map known;
    for (const auto& [name, value] : byName) known.emplace(Known(name), value);
    return known;
  }

  // What an export of the order's result writes into the folder as it is now:
  // played in a folder holding an empty file at each name the real one holds
  // (the outline numbers pass over names taken), without records.
  Holding FreshSet(const Step& s, const fs::path& through) {
    const fs::path scratch = tmp_ / "fresh" / std::to_string(step_), set = scratch / through.filename();
    std::set<std::string> taken;
    for (const std::string& name : test::FolderNames(Where()))
      if (!IsTemporary(name)) taken.insert(name);
    // An interrupted export the export completes first: its set's names are
    // taken then, and the earlier ones it removes are free.
    const auto& candidates = sets_[SetOf(s.order)];
    if (JournalIn(job_[s.work].RecordFolder) && candidates.size() >= 2) {
      for (size_t i = 0; i + 1 < candidates.size(); ++i)
        for (const auto& [name, bytes] : candidates[i].set)
          if (!candidates.back().set.count(name) && !operator_.count(name)) taken.erase(name);
      for (const auto& [name, bytes] : candidates.back().set) taken.insert(name);
    }
    // The writer's work is the same for the same order, result and names
    // taken: played once a run (the days play the same few many times).
    std::string key = std::string(f_.what) + "\n" + Typed(s) + "\n" + ResultName(s) + "\n" +
                      through.filename().string();
    for (const std::string& name : taken)
      key += "\n" + name + (fs::is_directory(fs::symlink_status(Where() / name)) ? "/" : "");
    static std::map<std::string, Holding> played;
    if (const auto known = played.find(key); known != played.end()) return Known(known->second);
    fs::create_directories(set);
    for (const std::string& name : taken) {
      if (fs::is_directory(fs::symlink_status(Where() / name))) fs::create_directory(set / name);
      else std::ofstream(set / name, std::ios::binary);
    }
    FakeServices services;
    TCut_Machine writer(services);
    TMachineJob bare = job_[0];
    bare.RecordFolder.clear();
    int counter = 100 * s.order;
    EXPECT_TRUE(f_.run(writer, set, Typed(s), Sheets(s), bare, counter)) << services.LastMessage();
    Holding written;
    for (const std::string& name : test::FolderNames(set))
      if (fs::is_regular_file(fs::symlink_status(set / name)))
        if (std::string bytes = ReadFileBytes(set / name).value_or(""); !bytes.empty()) written[name] = bytes;
    fs::remove_all(scratch);
    played.emplace(key, written);
    return Known(written);
  }

  // Plays `go` with the chosen change of a file standing in the folder refused.
  template <class Go>
  bool Refusing(const Step& s, Go go) {
    refuseIn = Where(), refuseAt = RefusedChange(s.k), refuseSteps = 0, refused.clear(), changedAfterRefusal.clear();
    if ((refuseAtRemovals = RefusedRemoval(s) > 0)) refuseAt = RefusedRemoval(s);
    refuseWith.clear();
    if (RefusedReadsAsAnother(s)) {
      refuseWith = tmp_ / "busy";
      EXPECT_TRUE(WriteFileAtomic(refuseWith, "busy"));
    }
    SetFileStepCall(&RefuseTheChosenStep);
    const bool done = go();
    SetFileStepCall(nullptr);
    EndTheRefusal();
    refuseAtRemovals = false;
    return done;
  }

  bool Run(const Step& s, const fs::path& folder) {
    int counter = 100 * s.order;
    return f_.run(writer_, folder, Typed(s), Sheets(s), job_[s.work], counter);
  }

  // An export: the operator agreed to replace what stands at the names it
  // writes; the set it writes is the order's from now on, or one of the two
  // while its journal waits.
  template <class Go>
  void Export(const Step& s, Go go, const fs::path& through = {}) {
    if (!Here()) return;  // the dialog would not find the folder
    acted_ = true;
    exporters_[SetOf(s.order)].insert(s.work);
    const Holding fresh = FreshSet(s, through.empty() ? folder_ : through);
    for (const auto& [name, bytes] : fresh) names_[SetOf(s.order)].insert(name), unprovable_.erase({stickIn_, name});
    lastWritten_.clear();
    for (const auto& [name, bytes] : fresh) lastWritten_.push_back(name);
    const auto agreed = Agreed(fresh);
    const std::map<std::string, std::string> before = Identities();
    const bool pendingBefore = JournalIn(job_[s.work].RecordFolder);
    const std::vector<std::string> marksBefore = JournalMarksIn(job_[s.work].RecordFolder);
    // What the completion of another order's interrupted export will put in
    // place is that order's, also at names its foresight did not see (Bottero
    // passes over a renewed copy it cannot vouch for).
    std::map<std::string, std::string> completes;
    if (bottero_) completes = JournalPlaces(job_[s.work].RecordFolder);
    if (const auto& candidates = sets_[SetOf(s.order)];
        s.act == Act::StepRefused && !pendingBefore && !JournalIn(job_[1 - s.work].RecordFolder) &&
        exporters_[SetOf(s.order)].size() == 1 && candidates.size() <= 1)
      toDo_ = ToDo{fresh, candidates.empty() ? Holding{} : candidates.front().set, Unsure(candidates), before};
    wentAway = false;
    ownEarlier_ = s.act == Act::Export && !pendingBefore && !JournalIn(job_[1 - s.work].RecordFolder)
                      ? OwnEarlierStanding(s, fresh)
                      : std::set<std::string>{};
    const bool done = go();
    lastDone_ = done;
    KnowWhatItWrote(s, fresh, before, done);
    JournalsBegun(s, fresh, marksBefore, done);
    heldWhenAway = Known(heldWhenAway);
    if (wentAway && !pendingBefore) {
      // Gone part-way: each earlier program of the set that still stood, as
      // the simulator knows its bytes, must be named (still to remove, or
      // not replaced yet); a renewed one may be told otherwise.
      for (const Candidate& c : sets_[SetOf(s.order)])
        for (const auto& [name, bytes] : c.set) {
          if (bottero_ && c.foreseen && fs::path(name).extension() == ".Dat") continue;
          const auto held = heldWhenAway.find(name);
          // (Where the folder's note that named it was deleted, the program
          // is known for the set's only once the set is put in place.)
          if (held == heldWhenAway.end() || held->second != bytes || (fresh.count(name) && fresh.at(name) == bytes) ||
              operator_.count(name) || changed_.count(name) || renewed_.count(name) || unnoted_.count(name) ||
              KnownOnlyToTheOthersWaitingExport(name, SetOf(s.order), s.work))
            continue;
          owed_.insert(name);
        }
    }
    wentAway = false;
    // Stopped before its journal, it put nothing in place: what he agreed to
    // have replaced is his still, though a pulled stick cannot be looked at.
    // Else a set waiting to be completed may still replace them.
    if (!done && !JournalIn(job_[s.work].RecordFolder)) operator_.insert(agreed.begin(), agreed.end());
    else agreedPending_.insert(agreed.begin(), agreed.end());
    Settled();
    away_here_ = AwayNow();
    auto& candidates = sets_[SetOf(s.order)];
    // Done with its journal kept (the folder gone at the removals): that
    // journal's earlier set is no candidate any more.
    if (done && JournalIn(job_[s.work].RecordFolder)) journalOfADoneExport_[s.work] = true;
    if (done && bottero_ && !away_here_) {
      // Its outline numbers pass over every name taken while it writes: its
      // set is what it wrote.
      Holding wrote;
      // (What the completion of another set's interrupted export put in place
      // is that set's; on a stick, whatever case the order was typed in.)
      for (const auto& [name, set] : completes) {
        std::string order = fs::path(set).stem().string();
        if (onStick_)
          for (char& c : order) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (order != SetOf(s.order)) names_[order].insert(Known(name));
      }
      for (const auto& [name, id] : Identities()) {
        bool others = false;
        for (const auto& [set, names] : names_) others = others || (set != SetOf(s.order) && names.count(name) > 0);
        if ((!before.count(name) || before.at(name) != id) && !operator_.count(name) && !others)
          wrote[name] = BytesAt(Where(), name);
      }
      for (const auto& [name, bytes] : wrote) names_[SetOf(s.order)].insert(name);
      // (Which export wrote each name is what it wrote, not what was foreseen.)
      for (auto& [at, by] : writtenBy_)
        if (at.first == stickIn_ && !wrote.count(at.second)) by.erase({step_, s.work});
      for (const auto& [name, bytes] : wrote) writtenBy_[{stickIn_, name}].insert({step_, s.work});
      candidates = {{wrote, step_, false, s.work}};
    } else if (done) {
      // (Gone before what Bottero wrote could be looked at: as foreseen.)
      candidates = {{fresh, step_, bottero_, s.work}};
    } else if (JournalIn(job_[s.work].RecordFolder)) {
      if (candidates.empty()) candidates.push_back({{}, -1});
      candidates.push_back({fresh, step_, true, s.work, NewJournalMark(s.work, marksBefore)});
    }
  }

  // The journal an export left waiting (its set as it writes it, on which
  // stick); an export of the set done overtakes the other working folder's
  // journals of the set waiting on the stick.
  void JournalsBegun(const Step& s, const Holding& fresh, const std::vector<std::string>& marksBefore, bool done) {
    for (const auto& [name, bytes] : fresh) writtenBy_[{stickIn_, name}].insert({step_, s.work});
    for (const std::string& mark : JournalMarksIn(job_[s.work].RecordFolder))
      if (std::find(marksBefore.begin(), marksBefore.end(), mark) == marksBefore.end()) {
        late_[s.work].emplace(mark, LateSet{SetOf(s.order), fresh, step_, stickIn_});
        // Its note names the new set: the set's other programs standing are
        // named by no note from then on.
        if (!AwayNow() && !(onStick_ && sticks_[stickIn_]->Dead()))
          for (const std::string& name : names_[SetOf(s.order)])
            if (const std::string there = BytesAt(Where(), name);
                there != "(none)" && !unnoted_.count(name) && (!fresh.count(name) || fresh.at(name) != there))
              unnoted_[name] = Unnoted{there, LastWriterOnThisStick(name)};
      }
    if (!done || AwayNow()) return;
    for (auto& [mark, l] : late_[1 - s.work])
      if (l.set == SetOf(s.order) && l.stick == stickIn_ && l.overtakenAt < 0)
        l.overtakenAt = step_, overtaken_.insert({stickIn_, l.set});
  }
  // What each working folder's exports of a set wrote at each name (the
  // bytes, and which of its exports of the set it was), and which of its
  // exports of each set were done: its record keeps the programs of the last
  // kEarlierExportsKept exports before the set's last one.
  struct OwnWrite {
    int work = 0;
    std::string set, bytes;
    int exportNo = 0;
  };
  void KnowWhatItWrote(const Step& s, const Holding& fresh, const std::map<std::string, std::string>& before,
                       bool done) {
    std::vector<bool>& exports = exportsOf_[{s.work, SetOf(s.order)}];
    exports.push_back(done && !AwayNow() && !(onStick_ && sticks_[stickIn_]->Dead()));
    if (!exports.back()) return;
    for (const auto& [name, id] : Identities())
      if (const auto f = fresh.find(name);
          f != fresh.end() && (!before.count(name) || before.at(name) != id) && BytesAt(Where(), name) == f->second)
        ownWritten_[name] = OwnWrite{s.work, SetOf(s.order), f->second, static_cast<int>(exports.size())};
  }
  // Where the folder's note is gone, the programs standing with the bytes
  // one of this working folder's earlier exports of the set wrote there
  // (not its last, which the record knows as the set), within what its
  // record keeps, each of its exports of the set since done.
  std::set<std::string> OwnEarlierStanding(const Step& s, const Holding& fresh) const {
    std::set<std::string> own;
    std::error_code ec;
    if (!Here() || (onStick_ && sticks_[stickIn_]->Dead()) || fs::exists(Where() / kExportFolderNoteName, ec))
      return own;
    const auto exports = exportsOf_.find({s.work, SetOf(s.order)});
    if (exports == exportsOf_.end()) return own;
    const int last = static_cast<int>(exports->second.size());
    for (const auto& [name, w] : ownWritten_) {
      if (w.work != s.work || w.set != SetOf(s.order) || fresh.count(name) || w.exportNo >= last ||
          last - w.exportNo > static_cast<int>(export_records::kEarlierExportsKept) || BytesAt(Where(), name) != w.bytes)
        continue;
      bool allDone = true;
      for (int i = w.exportNo; i < last; ++i) allDone = allDone && exports->second[static_cast<size_t>(i)];
      if (allDone) own.insert(name);
    }
    return own;
  }
  // An export of the set done, the folder's note gone, knows what one of its
  // working folder's earlier exports of the set wrote by its record: such a
  // program goes as the very file, or is named as a file of its bytes that
  // is not; never as one no record of it knows.
  std::optional<std::string> OwnEarlierProgramKnown(const Step& s) {
    if (s.act != Act::Export || !lastDone_ || AwayNow()) return std::nullopt;
    for (const std::string& name : NamesListedAfter(stepMessages_, kProgramsNotProvenText))
      if (ownEarlier_.count(Known(name)))
        return "the program " + name + ", standing with the bytes an earlier export of " + SetOf(s.order) +
               " from this working folder wrote there, is named as not known to any of its records";
    return std::nullopt;
  }
  std::set<int> LastWriterOnThisStick(const std::string& name) const {
    const auto w = writtenBy_.find({stickIn_, name});
    if (w == writtenBy_.end() || w->second.empty()) return {};
    return {w->second.rbegin()->second};
  }
  // The last export to write the name on the stick that is in was of `work`.
  bool WrittenOnThisStickBy(const std::string& name, int work) const {
    const auto w = writtenBy_.find({stickIn_, name});
    return w != writtenBy_.end() && !w->second.empty() && w->second.rbegin()->second == work;
  }
  // The other working folder's export wrote the name after an export of
  // `work` waiting when the step began was cut off: saved there since.
  bool WrittenByTheOtherSince(const std::string& name, int work) const {
    const auto w = writtenBy_.find({stickIn_, name});
    return w != writtenBy_.end() && std::any_of(w->second.begin(), w->second.end(), [&](const auto& by) {
             return by.second != work && by.first > waitingSince_[work];
           });
  }
  bool RenotedByAWaitingExport(const std::string& name) const {
    for (const auto& late : late_)
      for (const auto& [mark, l] : late)
        if (const auto names = names_.find(l.set);
            l.stick == stickIn_ && names != names_.end() && names->second.count(name) > 0)
          return true;
    return false;
  }
  // Before a start: what stands at the names of each of its journals an
  // export of another working folder overtook.
  void BeforeALateStart(const Step& s) {
    lateBefore_.clear();
    if (s.act != Act::Start || !Here() || (onStick_ && (AwayNow() || sticks_[stickIn_]->Dead()))) return;
    for (const auto& [mark, l] : late_[s.work])
      if (l.overtakenAt >= 0 && l.stick == stickIn_)
        for (const auto& [name, bytes] : l.fresh) lateBefore_[mark][name] = BytesAt(Where(), name);
  }
  // A journal completed after another working folder's export of its set
  // puts none of its programs beside that export's set.
  std::optional<std::string> LateJournalPutNothing(const Step& s) const {
    if (s.act != Act::Start || AwayNow() || (onStick_ && sticks_[stickIn_]->Dead())) return std::nullopt;
    for (const auto& [mark, before] : lateBefore_) {
      const LateSet& l = late_[s.work].at(mark);
      for (const auto& [name, was] : before)
        if (const std::string now = BytesAt(Where(), name); now == l.fresh.at(name) && now != was)
          return "the journal of the export of step " + std::to_string(l.step + 1) + ", completed after the other "
                 "working folder's export of step " + std::to_string(l.overtakenAt + 1) + ", put its program " +
                 name + " beside that export's set";
    }
    return std::nullopt;
  }

  // Whether the working folder keeps a journal it did not keep before (of
  // the export just cut off, not of the one it was still completing).
  bool NewJournalMark(int work, const std::vector<std::string>& before) const {
    for (const std::string& mark : JournalMarksIn(job_[work].RecordFolder))
      if (std::find(before.begin(), before.end(), mark) == before.end()) return true;
    return false;
  }

  void ExportKilled(const Step& s) {
    if (!Here()) return;
    acted_ = true;
    exporters_[SetOf(s.order)].insert(s.work);
    const Holding fresh = FreshSet(s, folder_);
    for (const auto& [name, bytes] : fresh) names_[SetOf(s.order)].insert(name), unprovable_.erase({stickIn_, name});
    for (const auto& agreed : Agreed(fresh)) agreedPending_.insert(agreed);  // the start may complete it
    const std::vector<std::string> marksBefore = JournalMarksIn(job_[s.work].RecordFolder);
    const pid_t child = ::fork();
    if (child == 0) {
      killAt = s.k;
      steps = 0;
      childServices = &services_;
      childSeen = tmp_ / "seen";
      SetFileStepCall(&TellAndEndAtTheChosenStep);
      const bool done = Run(s, folder_);
      SetFileStepCall(nullptr);
      WriteSeen();
      ::_exit(done ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (const auto seen = ReadFileBytes(tmp_ / "seen")) {
      for (size_t at = 0; at < seen->size();) {
        const size_t end = seen->find('\0', at);
        services_.MessageBox(kFileOutputTitle, seen->substr(at, end - at));
        at = end + 1;
      }
      fs::remove(tmp_ / "seen");
    }
    Settled();
    JournalsBegun(s, fresh, marksBefore, WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto& candidates = sets_[SetOf(s.order)];
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) candidates = {{fresh, step_, bottero_, s.work}};
    else {
      if (candidates.empty()) candidates.push_back({{}, -1});
      candidates.push_back({fresh, step_, true, s.work, NewJournalMark(s.work, marksBefore)});
    }
  }

  // The operator's files at names the export writes: he agreed to replace them
  // (the export's question); they are his as long as they are not replaced.
  std::map<std::string, std::string> Agreed(const Holding& fresh) {
    std::map<std::string, std::string> agreed;
    for (const auto& [name, bytes] : fresh)
      if (auto it = operator_.find(name); it != operator_.end()) {
        agreed.insert(*it);
        operator_.erase(it);
      }
    return agreed;
  }
  void Replaced(const std::map<std::string, std::string>& agreed) {
    for (const auto& [name, bytes] : agreed)
      if (BytesAt(Where(), name) == bytes) operator_[name] = bytes;
  }

  // Each plain file of the folder as the very file it is (number, time, size).
  std::map<std::string, std::string> Identities() const {
    std::map<std::string, std::string> ids;
    for (const std::string& name : test::FolderNames(Where())) {
      struct stat st {};
      if (IsTemporary(name) || name == kExportFolderNoteName || ::lstat((Where() / name).c_str(), &st) != 0 ||
          !S_ISREG(st.st_mode))
        continue;
      ids[Known(name)] = std::to_string(st.st_ino) + "/" + std::to_string(st.st_mtim.tv_sec) + "." +
                  std::to_string(st.st_mtim.tv_nsec) + "/" + std::to_string(st.st_size);
    }
    return ids;
  }

  // No set waits to be completed: the files he agreed to have replaced and
  // that were not are his again. A pulled stick's files cannot be looked at:
  // whether they were replaced is told once the stick is back.
  void Settled() {
    if (JournalIn(job_[0].RecordFolder) || JournalIn(job_[1].RecordFolder)) return;
    if (onStick_ && AwayNow()) return;
    Replaced(agreedPending_);
    agreedPending_.clear();
  }

  void Start(int work) {
    const std::string message = CompleteInterruptedExports(job_[work].RecordFolder);
    acted_ = true;
    Settled();
    if (!message.empty()) services_.MessageBox(kFileOutputTitle, message);
    away_here_ = AwayNow();
    started_ = true;
  }

  // The folder is away: renamed, or its stick pulled.
  bool AwayNow() const {
    if (!onStick_) return fs::exists(away_);
    const test::TUsbStick& in = *sticks_[stickIn_];
    return !in.Mounted() || in.Dead();
  }
  fs::path Media(int path) const { return tmp_ / "media" / "user" / (path ? "STICK1" : "STICK"); }
  // Plugged (back) in at the day's path, its files looked at in an order of the step's.
  void Plug() {
    test::TUsbStick& in = *sticks_[stickIn_];
    EXPECT_TRUE(in.Mount(Media(pathNo_))) << in.Why();
    std::mt19937_64 rng(static_cast<uint64_t>(step_) * 7919 + 13);
    in.LookAtEverything(rng);
    folder_ = Media(pathNo_) / "set";
    away_here_ = AwayNow();
    Settled();
  }

  void Away(const Step& s) {
    if (away_here_ || readOnlyMount_) return;
    if (onStick_) {
      sticks_[stickIn_]->Pull(s.k % 2 == 1);
      away_here_ = AwayNow();
      return;
    }
    fs::rename(folder_, away_);
    away_here_ = true;
  }
  void Back() {
    if (!away_here_) return;
    if (onStick_) {
      Plug();
      return;
    }
    fs::rename(away_, folder_);
    away_here_ = false;
  }

  void Stick(const Step& s) {
    test::TUsbStick& in = *sticks_[stickIn_];
    if (s.act == Act::StickToTheTableAndBack) {
      if (away_here_) return;
      in.Unmount();
    } else {
      in.Unmount();
      if (s.act == Act::StickElsewhere) {
        pathNo_ ^= 1;
      } else {
        // A new stick in place of the other one, where nothing waits for that.
        if (s.k % 3 == 0 && !AnythingWaitsFor(1 - stickIn_)) {
          image_[1 - stickIn_] = tmp_ / "images" / ("new" + std::to_string(step_) + ".img");
          sticks_[1 - stickIn_] = std::make_unique<test::TUsbStick>(image_[1 - stickIn_], test::TStickDisk::ExFat, 8);
          std::erase_if(unprovable_, [&](const auto& u) { return u.first.first != stickIn_; });
          EXPECT_TRUE(sticks_[1 - stickIn_]->Made()) << sticks_[1 - stickIn_]->Why();
          spare_ = decltype(spare_){};
          for (std::set<int>& on : waitingOn_) on.erase(1 - stickIn_);
          copiedWhole_ = false;
        }
        // A spare copied whole from this stick, where nothing waits for
        // either: it is this one's copy, what is known of its folder too.
        if (SpareCopied(s) && !AnythingWaitsFor(0) && !AnythingWaitsFor(1)) {
          std::error_code ec;
          fs::copy_file(image_[stickIn_], image_[1 - stickIn_], fs::copy_options::overwrite_existing, ec);
          EXPECT_FALSE(ec) << ec.message();
          spare_ = decltype(spare_){operator_, agreedPending_, changed_, renewed_, names_,
                                    sets_,      exporters_,     keptBy_,  unnoted_};
          std::erase_if(unprovable_, [&](const auto& u) { return u.first.first != stickIn_; });
          for (const auto& [at, bytes] : std::map<std::pair<int, std::string>, std::string>(unprovable_))
            unprovable_.emplace(std::make_pair(1 - stickIn_, at.second), bytes);
          for (std::set<int>& on : waitingOn_) on.erase(1 - stickIn_);
          copiedWhole_ = true;
        }
        // What is known of each stick's folder goes with the stick.
        stickIn_ ^= 1;
        std::swap(operator_, spare_.operator_);
        std::swap(agreedPending_, spare_.agreedPending_);
        std::swap(changed_, spare_.changed_);
        std::swap(renewed_, spare_.renewed_);
        std::swap(names_, spare_.names_);
        std::swap(sets_, spare_.sets_);
        std::swap(exporters_, spare_.exporters_);
        std::swap(keptBy_, spare_.keptBy_);
        std::swap(unnoted_, spare_.unnoted_);
      }
    }
    Plug();
  }

  // The programs now in the folder (files at names an export wrote), by number.
  std::vector<std::string> Programs() const {
    std::set<std::string> all;
    for (const auto& [set, names] : names_)
      for (const std::string& name : names)
        if (fs::exists(fs::symlink_status(Where() / name))) all.insert(name);
    return {all.begin(), all.end()};
  }

  void Operator(const Step& s) {
    if (onStick_ && away_here_) return;  // nothing to act on
    const fs::path folder = Where();
    if (s.act == Act::ReadOnlyFolder) {
      if (readOnlyMount_ || away_here_) return;
      // The owner of every file may still write a folder without write
      // rights: a read-only mount is what refuses him too.
      if (::geteuid() == 0 && CanMount()) {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
            ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0)
          readOnlyMount_ = true;
      } else {
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        readOnlyRights_ = true;
      }
      return;
    }
    if (s.act == Act::WritableFolder) {
      if (readOnlyMount_) ::umount2(folder_.c_str(), MNT_DETACH);
      readOnlyMount_ = readOnlyRights_ = false;
      std::error_code ec;
      fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ec);
      return;
    }
    // Nobody changes a file in a folder that takes no change (a user without root
    // has the folder's rights taken, which refuse him).
    if (readOnlyMount_ || readOnlyRights_) return;
    std::vector<std::string> programs = Programs();
    if (s.act == Act::OperatorFile) {
      // At a name a program of the day has or had.
      std::vector<std::string> all;
      for (const auto& [set, names] : names_) all.insert(all.end(), names.begin(), names.end());
      if (all.empty()) return;
      const std::string name = all[static_cast<size_t>(s.k) % all.size()];
      if (fs::is_directory(fs::symlink_status(folder / name))) return;
      const std::string bytes = "the operator's own " + name + " " + std::to_string(step_);
      std::error_code ec;
      // Saved over the entry as listed: the stick's driver may still lead
      // the name in another case to the file just removed, and refuse it.
      const fs::path at = At(folder, name);
      fs::remove(at, ec);
      // (The other stick may hold no such folder: nothing is saved there.)
      std::ofstream out(at, std::ios::binary);
      out << bytes;
      out.close();
      if (!out) return;
      operator_[name] = bytes;
      changed_[name] = step_;
      return;
    }
    if (s.act == Act::ReadOnlyFile || s.act == Act::WritableFile) {
      std::vector<std::string> files = programs;
      for (const auto& [name, bytes] : operator_) files.push_back(name);
      if (files.empty()) return;
      const fs::path p = At(folder, files[static_cast<size_t>(s.k) % files.size()]);
      if (!fs::is_regular_file(fs::symlink_status(p))) return;
      std::error_code ec;
      fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      s.act == Act::ReadOnlyFile ? fs::perm_options::remove : fs::perm_options::add, ec);
      return;
    }
    // The rest acts on a program the day wrote that still is one.
    std::erase_if(programs, [&](const std::string& name) {
      return operator_.count(name) > 0 || (onStick_ && !Listed(folder, name)) ||
             !fs::is_regular_file(fs::symlink_status(At(folder, name)));
    });
    if (programs.empty()) return;
    std::string name = programs[static_cast<size_t>(s.k) % programs.size()];
    // A value is retyped in the last program of the set exported last, which
    // an export of fewer sheets of the order does not write again.
    if (SameSizeEdit(s))
      for (const std::string& last : lastWritten_)
        if (std::find(programs.begin(), programs.end(), last) != programs.end()) name = last;
    const fs::path p = At(folder, name), backup = tmp_ / "backup" / name;
    const std::string bytes = ReadFileBytes(p).value_or("");
    struct stat st {};
    ::lstat(p.c_str(), &st);
    std::error_code ec;
    switch (s.act) {
      case Act::Edit: {
        // A read-only program refuses him (without root). A value retyped
        // in place keeps the program's size: its first byte becomes another.
        std::string edited = bytes + "edited";
        if (SameSizeEdit(s) && !bytes.empty()) edited = (bytes[0] == 'X' ? "Y" : "X") + bytes.substr(1);
        std::ofstream out(p, SameSizeEdit(s) && !bytes.empty() ? std::ios::in | std::ios::out | std::ios::binary
                                                               : std::ios::app | std::ios::binary);
        out << (SameSizeEdit(s) && !bytes.empty() ? edited.substr(0, 1) : std::string("edited"));
        out.close();
        if (!out) break;
        operator_[name] = edited;
        changed_[name] = step_;
        OweTheEdit(name);
        break;
      }
      case Act::Touch: {
        renewed_.insert(name);
        const struct timespec times[2] = {{st.st_mtim.tv_sec + 7, 0}, {st.st_mtim.tv_sec + 7, 0}};
        ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
        break;
      }
      case Act::CopyOffAndBack:
      case Act::CopyKeepingTimes: {
        fs::create_directories(backup.parent_path());
        fs::remove(backup, ec);
        // (A name the system still leads to a file replaced since is not copied.)
        if (!fs::copy_file(p, backup, ec)) break;
        renewed_.insert(name);
        fs::remove(p);
        fs::copy_file(backup, p);
        if (s.act == Act::CopyKeepingTimes) {
          const struct timespec times[2] = {st.st_atim, st.st_mtim};
          ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
        break;
      }
      case Act::SyncRewrite: {
        renewed_.insert(name);
        const int fd = ::open(p.c_str(), O_WRONLY | O_TRUNC);
        if (fd >= 0) {
          (void)!::write(fd, bytes.data(), bytes.size());
          ::close(fd);
        }
        break;
      }
      case Act::Delete:
        fs::remove(p);
        changed_[name] = step_;
        break;
      case Act::Rename: {
        const std::string to = "已切" + name;
        if (fs::exists(fs::symlink_status(folder / to))) break;
        // (The stick's driver may lead the listed name to a file removed
        // under another case: the operator's rename fails and nothing changes.)
        fs::rename(p, folder / to, ec);
        if (ec) break;
        operator_[to] = bytes;
        changed_[name] = step_;
        break;
      }
      default: break;
    }
  }

  // The id the folder's note names (empty: none reads).
  static std::string NoteIdIn(const fs::path& folder) {
    for (const std::string& line : SplitLines(ReadFileBytes(folder / kExportFolderNoteName).value_or("")))
      if (line.rfind("id\t", 0) == 0) return line.substr(3);
    return {};
  }

  // The folder's note goes (NoteGoes tells how). A stick pulled is at the
  // table or another computer meanwhile: it comes back with it gone.
  void NoteRemoved(const Step& s) {
    const Gone how = NoteGoes(s);
    const bool withTheFolder = how == Gone::FolderCleared || how == Gone::CopiedWithoutDotFiles || how == Gone::Reformatted;
    bool waits = false, begun = false;
    for (const TMachineJob& j : job_) waits = waits || JournalIn(j.RecordFolder), begun = begun || StagingNotesIn(j.RecordFolder) > 0;
    if (((waits && !NoteDeletedWhileAnExportWaits()) || (begun && !NoteDeletedWhileAnExportBegun())) && !everyStep_)
      return;
    if (onStick_ && copiedWhole_ && !NoteGoneOnACopy() && !everyStep_) return;
    // The names a waiting journal still is to replace or remove (vouched for
    // by the note when it was written); on a stick in whatever case, as the
    // set's names may be known in another case than the journal's.
    std::set<std::string> planned;
    auto isPlanned = [&](const std::string& name) {
      return std::any_of(planned.begin(), planned.end(),
                         [&](const std::string& p) { return p == name || (onStick_ && Folded(p) == Folded(name)); });
    };
    for (const TMachineJob& j : job_) {
      for (const auto& [journal, names] : JournalNames(j.RecordFolder, "remove")) planned.insert(names.begin(), names.end());
      for (const std::string& journal : JournalNamesIn(j.RecordFolder))
        for (const std::string& line : SplitLines(ReadFileBytes(j.RecordFolder / journal).value_or("")))
          if (PlaceLineRest(line)) {
            std::vector<std::string> f;
            for (size_t at = 0, tab = 0; tab != std::string::npos; at = tab + 1)
              f.push_back(line.substr(at, (tab = line.find('\t', at)) == std::string::npos ? tab : tab - at));
            if (f.size() > 5) planned.insert(f[5]);
          }
    }
    if (onStick_ && away_here_ && withTheFolder) Plug();
    if ((onStick_ && away_here_) || readOnlyMount_ || readOnlyRights_) return;
    const fs::path folder = Where();
    std::error_code ec;
    const std::string id = NoteIdIn(folder);
    if (!withTheFolder) {
      if (!fs::remove(folder / kExportFolderNoteName, ec)) return;
    } else {
      if (!fs::is_directory(folder, ec)) return;
      // Every file (cleared), or every one but the dot files, each copied
      // back as a new file of the same bytes.
      std::map<std::string, std::string> back;
      for (const std::string& name : test::FolderNames(folder)) {
        const fs::path p = folder / name;
        if (how != Gone::FolderCleared && name[0] != '.' && fs::is_regular_file(fs::symlink_status(p, ec)))
          back[name] = ReadFileBytes(p).value_or("");
        if (how != Gone::Reformatted) fs::remove_all(p, ec);
      }
      if (how == Gone::Reformatted) {
        sticks_[stickIn_]->Unmount();
        EXPECT_TRUE(sticks_[stickIn_]->Reformat()) << sticks_[stickIn_]->Why();
        Plug();
        fs::create_directories(folder_, ec);
      }
      for (const auto& [name, bytes] : back) EXPECT_TRUE(WriteFileAtomic(folder / name, bytes)) << name;
      // What went is gone for everyone; what came back is a copy.
      for (auto* his : {&operator_, &agreedPending_})
        for (auto it = his->begin(); it != his->end();)
          if (!back.count(it->first) || back.at(it->first) != it->second) {
            changed_[it->first] = step_;
            it = his->erase(it);
          } else {
            ++it;
          }
      for (const auto& [set, names] : names_)
        for (const std::string& name : names) {
          if (back.count(name)) renewed_.insert(name);
          else if (!Listed(folder, name)) changed_[name] = step_;
        }
    }
    // The programs standing now are named by no note any more: a message
    // may tell them so, and a working folder that did not write one knows
    // nothing of it now.
    for (const auto& [set, names] : names_)
      for (const std::string& name : names) {
        if (!Listed(folder, name)) continue;
        Unnoted& u = unnoted_[name];
        u.bytes = BytesAt(folder, name);
        for (const Candidate& c : sets_[set])
          if (c.by >= 0 && c.journaled && c.set.count(name) && c.set.at(name) == u.bytes) u.by.insert(c.by);
        if (u.by.empty()) u.by = exporters_[set];
        // On a stick nothing tells such a program from a copy of its bytes
        // any more: no export removes it (it stays, named), unless an export
        // waiting since vouched for it before.
        // (A set whose last export was cut off may be known by the very files
        // its interrupted record names: only a settled set is looked at.)
        if (onStick_ && !isPlanned(name) && sets_[set].size() == 1) unprovable_[{stickIn_, name}] = u.bytes;
      }
    if (!id.empty()) goneIds_.insert(id);
    if (onStick_ && how == Gone::ByTheController) {
      sticks_[stickIn_]->Unmount();
      Plug();
    }
  }

  // A program edited while an export waiting on this stick is still to
  // remove it: its completion must name it.
  void OweTheEdit(const std::string& name) {
    for (int w = 0; w < 2; ++w) {
      if (onStick_ && waitingOn_[w] != std::set<int>{stickIn_}) continue;
      std::set<std::string> journals;
      for (const auto& [journal, removals] : JournalRemovals(job_[w].RecordFolder))
        if (removals.count(name)) journals.insert(journal);
      if (!journals.empty()) editsOwed_[name] = {w, journals, step_, stickIn_};
    }
  }

  // After a change the disk refused in a folder that stays writable (the
  // refused file the same file at its name): the message names as not in
  // place exactly the programs of the set being put in place that are not,
  // and as still to remove exactly the earlier ones that still stand.
  std::optional<std::string> StillToDoTold() const {
    const std::string refusedName = refused.filename().string();
    // (A temporary file of an earlier export that stays is told otherwise.)
    if (!toDo_->writes.count(refusedName) && !toDo_->earlier.count(refusedName) &&
        refusedName != kExportFolderNoteName)
      return std::nullopt;
    std::set<std::string> told[2], want[2];
    for (const std::string& name : ListedUnder(stepMessages_, kProgramsNotInPlaceText)) told[0].insert(Known(name));
    for (const std::string& name : ListedUnder(stepMessages_, kEarlierNotRemovedText)) told[1].insert(Known(name));
    const std::map<std::string, std::string> now = Identities();
    for (const auto& [name, bytes] : toDo_->writes)
      if (BytesAt(Where(), name) != bytes ||
          (toDo_->before && toDo_->before->count(name) && now.count(name) && toDo_->before->at(name) == now.at(name)))
        want[0].insert(name);
    for (const auto& [name, bytes] : toDo_->earlier)
      if (!toDo_->writes.count(name) && BytesAt(Where(), name) == bytes) want[1].insert(name);
    for (int i = 0; i < 2; ++i)
      for (const std::string& name : toDo_->unsure) told[i].erase(name), want[i].erase(name);
    if (!toDo_->before && onStick_ && !StartTellsWhatItFoundInPlace())
      std::erase_if(told[0], [&](const std::string& name) { return !want[0].count(name); });
    if (told[0] == want[0] && told[1] == want[1]) return std::nullopt;
    auto list = [](const std::set<std::string>& names) {
      std::string text;
      for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
      return "{" + text + "}";
    };
    return "after the disk refused to change " + refusedName + " the message tells as not in place " +
           list(told[0]) + " (in truth " + list(want[0]) + ") and as still to remove " + list(told[1]) +
           " (in truth " + list(want[1]) + ")";
  }

  // Every name the operator was told of, at the step he was told.
  void Seen() {
    for (const auto& m : services_.Messages()) {
      // Earlier programs told as other files of the same bytes (copied, renewed, another working folder's).
      bool keptList = false;
      // ... and as changed since they were written, or as named by the folder's note no more.
      bool changedList = false, unnotedList = false;
      for (const std::string& line : SplitLines(m.text)) {
        if (line.rfind(kEarlierProgramsKeptText, 0) == 0 || line.rfind(kEarlierProgramsChangedText, 0) == 0 ||
            line.rfind(kEarlierProgramsUnnotedText, 0) == 0) {
          keptList = line.rfind(kEarlierProgramsKeptText, 0) == 0;
          unnotedList = line.rfind(kEarlierProgramsUnnotedText, 0) == 0;
          changedList = !keptList && !unnotedList;
        } else if (line.empty() || line.find("：") != std::string::npos) {
          keptList = changedList = unnotedList = false;
        } else if (line != "...") {
          if (keptList) toldKept_.insert(Known(line));
          if (changedList) toldChanged_.insert(Known(line));
          if (unnotedList) toldUnnoted_.insert(Known(line));
        }
      }
      // No message gives the system's bare error number for what the stick
      // or the disk did; a program not in place is told as the operator's
      // saving or editing only where he did.
      if (m.text.find("系统错误") != std::string::npos) toldBareError_ = m.text;
      for (const std::string& line : SplitLines(m.text))
        if (const size_t colon = line.find("："); colon != std::string::npos && line.substr(colon + 3) == kProgramKeptText)
          toldHisSince_.insert(Known(line.substr(0, colon))), toldStanding_.insert(Known(line.substr(0, colon)));
        else if (colon != std::string::npos && line.substr(colon + 3) == kProgramOvertakenText)
          toldOvertaken_.insert(Known(line.substr(0, colon)));
      // ... and one an export stopped at, as a file that stands at its name.
      const std::vector<std::string> lines = SplitLines(m.text);
      const std::string notSaved = "文件没有保存，原有的文件保留不变：";
      for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i + 1] == kProgramKeptText && lines[i].rfind(notSaved, 0) == 0)
          toldStanding_.insert(Known(fs::path(lines[i].substr(notSaved.size())).filename().string()));
      for (const std::string& line : SplitLines(m.text)) {
        named_[line] = named_[Known(line)] = step_;
        const size_t colon = line.find("：");
        if (colon != std::string::npos) named_[line.substr(0, colon)] = named_[Known(line.substr(0, colon))] = step_;
        named_[fs::path(line).filename().string()] = named_[Known(fs::path(line).filename().string())] = step_;
      }
    }
    services_.Clear();
  }
  bool NamedSince(const std::string& name, int step) const {
    auto it = named_.find(name);
    return it != named_.end() && it->second >= step;
  }

  // A program that stood when the folder's note was deleted.
  struct Unnoted {
    std::string bytes;  // what stood at the name then
    std::set<int> by;   // the working folders that wrote it
  };

  struct Candidate {
    Holding set;
    int step;
    // An interrupted export's set as foreseen: Bottero's outline numbers pass
    // over the names its completion finds taken, so only its program is told.
    bool foreseen = false;
    int by = -1;  // the working folder that exported it
    // Its export got as far as its journal (or was done): one cut off
    // before (while it still completed another set's journal, say) wrote
    // nothing its working folder's record knows.
    bool journaled = true;
  };

  // What a start of working folder `work` is to complete: the one set of its
  // that waits, when its journal is the only one there is.
  std::optional<ToDo> WaitingToDo(int work) {
    if (JournalsIn(job_[work].RecordFolder) != 1 || JournalIn(job_[1 - work].RecordFolder) ||
        journalOfADoneExport_[work])
      return std::nullopt;
    std::optional<ToDo> toDo;
    for (const auto& [set, candidates] : sets_) {
      if (!exporters_[set].count(work) || candidates.size() < 2) continue;
      if (toDo || candidates.size() > 2 || exporters_[set].size() > 1) return std::nullopt;
      toDo = ToDo{candidates.back().set, candidates.front().set, Unsure(candidates)};
      // Whether a program of the earlier bytes at its name was put in place
      // by the export before it was cut off is not known here.
      for (const auto& [name, bytes] : toDo->writes)
        if (toDo->earlier.count(name) && toDo->earlier.at(name) == bytes) toDo->unsure.insert(name);
    }
    return toDo;
  }
  // Names whose programs the day cannot foresee exactly: renewed ones, which
  // the program may take for its own or for copies, those of a deleted note,
  // and the outline files of a Bottero set as foreseen.
  std::set<std::string> Unsure(const std::vector<Candidate>& candidates) const {
    std::set<std::string> unsure = renewed_;
    // (A program that stood when the folder's note was deleted: it may be
    // known for the set's again by what was written, or not.)
    for (const auto& [name, u] : unnoted_) unsure.insert(name);
    for (const Candidate& c : candidates)
      for (const auto& [name, bytes] : c.set)
        if (bottero_ && c.foreseen && fs::path(name).extension() == ".Dat") unsure.insert(name);
    return unsure;
  }

  // Why the folder is not the candidate set whole (every other program named); empty: it is.
  std::string Mixed(const std::string& set, const Candidate& c, int acting, bool exportsTheSet) const {
    std::string why;
    std::set<std::string> names = names_.count(set) ? names_.at(set) : std::set<std::string>{};
    for (const std::string& name : names) {
      if (bottero_ && c.foreseen && fs::path(name).extension() == ".Dat") continue;
      if (operator_.count(name) || agreedPending_.count(name) || (changed_.count(name) && changed_.at(name) >= c.step) ||
          NamedSince(name, c.step))
        continue;
      // A copy the operator made of a program, named as such by the working
      // folder that wrote it: the folder's note names what the program
      // wrote, and the other working folder cannot know the copy.
      // (Nor can its export of the set, whichever working folder looks next.)
      if (renewed_.count(name) && keptBy_.count(name) &&
          (keptBy_.at(name) != acting || (c.by >= 0 && c.by != keptBy_.at(name))))
        continue;
      // A program the note that named it was deleted over: it is named by an
      // export of the set, by whichever working folder (the one that did not
      // write it knows it by its name of the set's pattern alone; Bottero's
      // outlines, numbered by a running counter, and Eagle's index, named
      // after the order, are no programs of that pattern: they are known only
      // to the working folder that wrote them).
      const std::string ending = fs::path(name).extension().string();
      if (const auto u = unnoted_.find(name);
          u != unnoted_.end() &&
          (!exportsTheSet ||
           ((ending == ".Dat" || ending == ".Cp~" || OfAnotherPathsPattern(name)) && !u->second.by.count(acting))))
        continue;
      // So too where the other working folder's export of the set waits.
      if (KnownOnlyToTheOthersWaitingExport(name, set, acting)) continue;
      const std::string there = BytesAt(Where(), name);
      if (c.set.count(name)) {
        if (there != c.set.at(name)) why += "\n  " + name + " of the set is not in place, unnamed";
      } else if (there != "(none)") {
        why += "\n  " + name + " does not belong to the set, unnamed";
      }
    }
    return why;
  }

  // What stands at the name is what the other working folder's export that
  // waits to be completed on this stick put there: where that export did not
  // get to write the folder's note, the note names the bytes of the export
  // before at the name, and to every other reader the file was replaced
  // since that export wrote it.
  bool PutThereByTheOthersWaitingExport(const std::string& name, int acting) const {
    for (const auto& [mark, l] : late_[1 - acting])
      for (const auto& [written, bytes] : l.fresh)
        if (l.stick == stickIn_ && (written == name || (onStick_ && Folded(written) == Folded(name))) &&
            BytesAt(Where(), name) == bytes)
          return true;
    return false;
  }

  // An outline or index of the set, or a program named after the folder's
  // other path (of no pattern of the set as the step's export writes it),
  // that this working folder did not write on this stick, while the other
  // working folder's export of the set waits there: that export's note no
  // longer names it, or never got to, and only that export knows it; and
  // once it is overtaken, it forgets those it could not show its own.
  bool KnownOnlyToTheOthersWaitingExport(const std::string& name, const std::string& set, int acting) const {
    const std::string ending = fs::path(name).extension().string();
    return (ending == ".Dat" || ending == ".Cp~" || OfAnotherPathsPattern(name)) &&
           (overtaken_.count({stickIn_, set}) ||
            (!WrittenOnThisStickBy(name, acting) &&
             std::any_of(late_[1 - acting].begin(), late_[1 - acting].end(),
                         [&](const auto& l) { return l.second.set == set && l.second.stick == stickIn_; })));
  }

  // Eagle names its programs after the folder as the export reaches it: one
  // written through the folder's second mount path (another name) is of no
  // pattern of the set as the step's export writes it, and only a record of
  // the working folder that wrote it knows it.
  bool OfAnotherPathsPattern(const std::string& name) const {
    auto prefix = [](const std::string& n) { return n.substr(0, n.rfind('-') + 1); };
    return eagle_ && fs::path(name).extension() == ".Cp!" &&
           std::any_of(lastWritten_.begin(), lastWritten_.end(), [&](const std::string& written) {
             return fs::path(written).extension() == ".Cp!" && prefix(written) != prefix(name);
           });
  }

  // The working folder that exports or starts at the step.
  static int Acting(const Step& s) { return s.act == Act::AwayDuringStart ? 0 : s.work; }

  // The temporary files in the folder that exports of the working folder
  // begun into this very folder (this stick) and cut off before their
  // journals left there (of a note whose mark no journal carries; a file of
  // the same process that a journal names is that journal's), by the
  // export's mark. A file the other working folder's journal begun into
  // this stick places is that journal's, though of the same process here;
  // so is one another export wrote over it since (other bytes than the cut
  // left at the name: the folder's unfinished note of another id).
  std::map<std::string, std::set<std::string>> LeftByCutOffHere(int work) const {
    std::map<std::string, std::set<std::string>> left;
    std::error_code ec;
    if (!Here() || (onStick_ && sticks_[stickIn_]->Dead()) || !fs::is_directory(folder_, ec)) return left;
    const fs::path& records = job_[work].RecordFolder;
    const std::vector<std::string> journaled = JournalMarksIn(records);
    Accounted named = AccountedIn(records);
    for (const auto& [mark, places] : PlacedByJournalsIn(job_[1 - work].RecordFolder))
      if (const auto at = markStick_.find(mark); at != markStick_.end() && at->second == stickIn_)
        named.names.insert(places.begin(), places.end());
    for (const Begun& b : BegunIn(records)) {
      const auto at = markStick_.find(b.mark);
      if (b.mark.empty() || at == markStick_.end() || at->second != stickIn_ ||
          std::find(journaled.begin(), journaled.end(), b.mark) != journaled.end())
        continue;
      const std::string tail = ".tmp" + b.pid;
      for (const std::string& name : test::FolderNames(folder_))
        if (IsTemporary(name) && name.size() > tail.size() &&
            name.compare(name.size() - tail.size(), tail.size(), tail) == 0 && !b.there.count(name) &&
            !named.names.count(name)) {
          const auto as = leftAs_.find(std::make_pair(b.mark, name));
          if (as == leftAs_.end() || as->second == BytesAt(folder_, name)) left[b.mark].insert(name);
        }
    }
    return left;
  }

  // An export or start of the working folder into the stick that is in
  // would take a note without the folder's id of an export cut off before
  // its journal on the other stick for one of this stick: where this folder
  // has no note either, or holds temporary files of the same process (the
  // other working folder's, in one process here). Or, where this folder has
  // no note, it would take a journal of its own waiting for the other stick
  // for one of this stick by the temporary files of the same process that the
  // other working folder's export cut off here left. (All known open.)
  bool DropsANoteOfTheOtherStick(int work) const {
    std::error_code ec;
    if (!Here() || sticks_[stickIn_]->Dead() || !fs::is_directory(folder_, ec)) return false;
    const bool noteless = !fs::exists(fs::symlink_status(folder_ / kExportFolderNoteName, ec));
    const std::vector<std::string> names = test::FolderNames(folder_);
    const std::vector<std::string> journaled = JournalMarksIn(job_[work].RecordFolder);
    for (const Begun& b : BegunIn(job_[work].RecordFolder)) {
      const auto at = markStick_.find(b.mark);
      if (b.id || at == markStick_.end() || at->second == stickIn_ ||
          std::find(journaled.begin(), journaled.end(), b.mark) != journaled.end())
        continue;
      const std::string tail = ".tmp" + b.pid;
      const bool ofItsProcess = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return IsTemporary(name) && name.size() > tail.size() && !b.there.count(name) &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
      });
      if (noteless || ofItsProcess) return true;
    }
    if (!noteless) return false;
    bool waitsElsewhere = false;
    for (const std::string& mark : journaled)
      if (const auto at = markStick_.find(mark); at != markStick_.end() && at->second != stickIn_)
        waitsElsewhere = true;
    const std::vector<std::string> othersJournaled = JournalMarksIn(job_[1 - work].RecordFolder);
    for (const Begun& b : BegunIn(job_[1 - work].RecordFolder)) {
      const auto at = markStick_.find(b.mark);
      if (waitsElsewhere && at != markStick_.end() && at->second == stickIn_ &&
          std::find(othersJournaled.begin(), othersJournaled.end(), b.mark) == othersJournaled.end())
        return true;
    }
    return false;
  }

  // Some journal or note of an export begun waits for the stick (or is of no
  // stick known).
  bool AnythingWaitsFor(int stick) const {
    for (const TMachineJob& j : job_) {
      std::vector<std::string> marks = JournalMarksIn(j.RecordFolder);
      for (const Begun& b : BegunIn(j.RecordFolder)) marks.push_back(b.mark);
      for (const std::string& mark : marks)
        if (const auto at = markStick_.find(mark); at == markStick_.end() || at->second == stick) return true;
    }
    return false;
  }

  std::optional<std::string> Check(const Step& s) {
    // (The folder does not change while the step is checked.)
    std::error_code ec;
    if (onStick_ && Here() && !sticks_[stickIn_]->Dead() && fs::is_directory(Where(), ec))
      listing_.emplace(Where(), test::FolderNames(Where()));
    struct Unlisted {
      std::optional<std::pair<fs::path, std::vector<std::string>>>& l;
      ~Unlisted() { l.reset(); }
    } unlisted{listing_};
    if (auto why = LateJournalPutNothing(s)) return why;
    // What a journal completed late, overtaken, left standing at a name of
    // its own (it could not show it the file it put in place) no record
    // knows any more, nor the note: as after the note went.
    for (const std::string& name : std::exchange(toldOvertaken_, {}))
      if (const std::string there = BytesAt(Where(), name); there != "(none)" && !unnoted_.count(name))
        unnoted_[name] = Unnoted{there, {}};
    // No false reason: a temporary file is named as one nothing here accounts
    // for only where no note or journal of the working folder that acted did,
    // before the step or after it.
    {
      const Accounted after = AccountedIn(job_[Acting(s)].RecordFolder);
      for (const std::string& name : NamesListedAfter(stepMessages_, kUnprovenTemporariesText))
        if (accountedBefore_.Covers(name) || after.Covers(name))
          return "the message names " + name + " as a temporary file nothing of the working folder accounts for, "
                 "which its note or journal does";
    }
    // No false reason: a program told as copied or renewed since it was written
    // was, or another working folder wrote what stands at its name last (its
    // export cut off before its note named it, or one whose note this one's
    // record cannot vouch for). One another working folder wrote is its
    // order's earlier program as the folder's note names it, and goes as any.
    for (const std::string& name : toldKept_) keptBy_[name] = s.act == Act::AwayDuringStart ? 0 : s.work;
    for (const std::string& name : std::exchange(toldKept_, {}))
      if (!renewed_.count(name) && !WrittenOnThisStickBy(name, 1 - Acting(s)))
        return "the earlier " + name + " is told as copied, synced or written by another working folder, which "
               "it was not";
    // (An export of the set waiting to be completed wrote the note anew
    // without it, while the folder may have been away: from then on the
    // note names it no more.)
    for (const std::string& name : toldUnnoted_)
      if (!unnoted_.count(name) && RenotedByAWaitingExport(name))
        unnoted_[name] = Unnoted{BytesAt(Where(), name), LastWriterOnThisStick(name)};
    for (const std::string& name : std::exchange(toldUnnoted_, {}))
      if (!unnoted_.count(name))
        return "the earlier " + name + " is told as named by the folder's note no more, though the note was not "
               "deleted since it was written";
    if (const std::string bare = std::exchange(toldBareError_, {}); !bare.empty())
      return "a message gives the system's bare error number: " + bare;
    // A file told as kept at a program's name stands there.
    for (const std::string& name : std::exchange(toldStanding_, {}))
      if (std::error_code ec; Here() && !(onStick_ && sticks_[stickIn_]->Dead()) && fs::is_directory(Where(), ec) &&
                              BytesAt(Where(), name) == "(none)")
        return "the program " + name + " is told as a file kept at its name, where nothing stands";
    for (const std::string& name : std::exchange(toldHisSince_, {}))
      if (!hisBefore_.count(name) && !operator_.count(name) && !agreedPending_.count(name) && !changed_.count(name) &&
          !WrittenByTheOtherSince(name, Acting(s)))
        return "the program " + name + " is told as saved or edited after the export was cut off, which it was not";
    // ... and one told as changed since it was written is a file of his (or
    // was, before the export replaced it as he agreed), or one that stood
    // when the folder's note was deleted: the earlier set found then by what
    // was written, nothing tells another working folder's file at its name
    // from his.
    for (const std::string& name : std::exchange(toldChanged_, {}))
      if (!hisBefore_.count(name) && !operator_.count(name) && !agreedPending_.count(name) && !unnoted_.count(name) &&
          !PutThereByTheOthersWaitingExport(name, Acting(s)))
        return "the earlier " + name + " is told as changed since it was written, which it was not";
    if (!changedAfterRefusal.empty())
      return "after the disk refused to change " + refused.filename().string() + " the folder was still changed: " +
             changedAfterRefusal.filename().string();
    if (toDo_ && !refused.empty())
      if (auto why = StillToDoTold()) return why;
    // A removal the disk refused leaves that earlier program standing: where
    // the day cannot foresee all that is still to do, it is listed as still
    // to remove all the same, and the journal that removes it once the cause
    // is gone stays. (On a stick, by the name in either letter case: the
    // journal may know it as the order was typed then.)
    if (!refused.empty() && refusedARemoval) {
      const std::vector<std::string> listed = ListedUnder(stepMessages_, kEarlierNotRemovedText);
      const std::string refusedName = refused.filename().string();
      if (std::none_of(listed.begin(), listed.end(), [&](const std::string& name) {
            return name == refusedName || (onStick_ && Folded(name) == Folded(refusedName));
          }))
        return "after the disk refused to remove " + refused.filename().string() +
               " the message does not list it as still to remove";
      if (!JournalIn(job_[Acting(s)].RecordFolder))
        return "after the disk refused to remove " + refused.filename().string() +
               " no journal is kept to remove it once the cause is gone";
    }
    // A waiting export goes into its own stick alone: while the other is in,
    // its journal stays, and exports into the stick that is there go ahead.
    for (int w = 0; w < 2 && WaitingJournalPerStick(); ++w) {
      if (!waitingOn_[w].count(1 - stickIn_)) continue;
      if (!JournalIn(job_[w].RecordFolder))
        return "the export waiting to be completed on the other stick was carried out on this one, or dropped";
      if (s.act == Act::Export && s.work == w && acted_ && Here() &&
          stepMessages_.find(kExportFolderAwayText) != std::string::npos)
        return "an export into the stick that is there was refused as if its folder could not be reached";
    }
    for (const std::string& name : std::exchange(owed_, {}))
      if (!NamedSince(name, step_))
        return "the folder went away part-way with the earlier " + name + " still there, unnamed in the message";
    // An edited program the waiting export was to remove, once the journals
    // that waited then are gone (on its stick): named since it was edited.
    for (auto it = editsOwed_.begin(); it != editsOwed_.end();) {
      const auto& [name, owed] = *it;
      bool waits = away_here_ || (onStick_ && stickIn_ != owed.stick);
      for (const std::string& journal : owed.journals)
        waits = waits || fs::exists(job_[owed.work].RecordFolder / journal);
      if (waits) {
        ++it;
        continue;
      }
      if (operator_.count(name) && BytesAt(Where(), name) == operator_.at(name) && !NamedSince(name, owed.step))
        return "the program " + name +
               (owed.found ? " an export found edited before it was cut off" : " edited while its removal waited") +
               " stays, unnamed when the export was completed";
      it = editsOwed_.erase(it);
    }
    // A journal ends once a later export of its set has ended in its folder.
    if (s.act == Act::Export && acted_ && lastDone_ && !away_here_ && !(onStick_ && sticks_[stickIn_]->Dead()))
      for (const std::string& journal : journalsBefore_[s.work])
        if (const auto of = journalOf_[s.work].find(journal);
            of != journalOf_[s.work].end() && of->second == std::make_pair(SetOf(s.order), stickIn_) &&
            fs::exists(job_[s.work].RecordFolder / journal))
          return "an export of " + SetOf(s.order) + " ended in the folder, and the journal of its export cut off there "
                 "before still waits";
    // On a stick, a program that stood when the folder's note went is no
    // file an export can show it wrote: no export or start removes it.
    // (A journal waiting since writes the note it knew back, which vouches
    // for them again.)
    if (onStick_ && !away_here_ && !sticks_[stickIn_]->Dead() && goneIds_.count(NoteIdIn(Where())))
      std::erase_if(unprovable_, [&](const auto& u) { return u.first.first == stickIn_; });
    if (onStick_ && !away_here_ && !sticks_[stickIn_]->Dead())
      for (auto it = unprovable_.begin(); it != unprovable_.end();) {
        const auto& [at, bytes] = *it;
        const std::string there = at.first == stickIn_ ? BytesAt(Where(), at.second) : bytes;
        if (there == bytes) {
          ++it;
          continue;
        }
        if (there == "(none)" && acted_)
          return "the program " + at.second + ", standing since the folder's note went, was removed though the stick "
                 "cannot show it the file written (it may be a copy of its bytes)";
        it = unprovable_.erase(it);
      }
    if (onStick_ && away_here_) {
      // Nothing on a pulled stick can be looked at; no folder is made at its path.
      std::error_code ec;
      if (!sticks_[stickIn_]->Dead() && fs::exists(fs::symlink_status(folder_, ec)))
        return "a folder was made at the export folder's path while the stick was pulled";
      return std::nullopt;
    }
    // A program of the folder's deleted note replaced or removed since: the
    // folder's note names what stands there now, or nothing stands.
    if (!away_here_ && !(onStick_ && sticks_[stickIn_]->Dead()))
      std::erase_if(unnoted_, [&](const auto& u) { return BytesAt(Where(), u.first) != u.second.bytes; });
    // The operator's files.
    for (const auto& [name, bytes] : operator_) {
      const std::string there = BytesAt(Where(), name);
      if (there != bytes) return "the operator's " + name + " is lost or changed: " + there.substr(0, 60);
    }
    if (Everything(outside_) != outsideHeld_) return "a file outside the export folder changed";
    if (away_here_ && !onStick_ && fs::exists(fs::symlink_status(folder_)))
      return "a folder was made at the export folder's path while the folder was away";
    const bool exportOrStart = s.act == Act::Export || s.act == Act::Start || s.act == Act::AwayDuringExport ||
                               s.act == Act::AwayDuringStart || s.act == Act::FullDisk ||
                               s.act == Act::SecondMountExport;
    if (!exportOrStart || !acted_ || away_here_) return std::nullopt;
    // An export done into the folder leaves none of the temporary files that
    // an export of its working folder begun into this very folder (this
    // stick) and cut off before its journal left there, unless it names
    // them; with them goes the note of them.
    if (s.act == Act::Export && lastDone_ && !leftByCutOff_.empty()) {
      std::set<std::string> notes;
      for (const Begun& b : BegunIn(job_[s.work].RecordFolder)) notes.insert(b.mark);
      for (const auto& [mark, names] : leftByCutOff_) {
        bool named = false;
        for (const std::string& name : names) {
          std::error_code ec;
          named = named || NamedSince(name, step_);
          if (fs::exists(fs::symlink_status(folder_ / name, ec)) && !NamedSince(name, step_))
            return "an export into the folder left the temporary file " + name + " of an export cut off there "
                   "before its journal, unnamed";
        }
        if (!named && notes.count(mark) && StagingNoteGoesWithItsTemporaries())
          return "after an export into the folder the note of an export cut off there before its journal stays, "
                 "its temporary files gone";
      }
    }
    // The sets of the working folder that exported or started.
    const int acting = s.act == Act::AwayDuringStart ? 0 : s.work;
    // (An export done of a set: what it leaves of the set is its doing.)
    const bool exportsOne = s.act != Act::Start && s.act != Act::AwayDuringStart && lastDone_;
    for (auto& [set, candidates] : sets_) {
      if (candidates.empty() || !exporters_[set].count(acting)) continue;
      // The other working folder's export of the set waits for its own
      // start: the folder may hold what it put in place before it was cut
      // off. An export of the set done meanwhile is judged all the same:
      // its set is the folder's, and what else stands of the set is named.
      bool otherWaits = false;
      for (int work : exporters_[set]) otherWaits = otherWaits || (work != acting && JournalIn(job_[work].RecordFolder));
      if (otherWaits && !(exportsOne && SetOf(s.order) == set)) continue;
      std::vector<Candidate> fit;
      std::string why;
      for (const Candidate& c : candidates) {
        const std::string mixed = Mixed(set, c, acting, exportsOne && SetOf(s.order) == set);
        if (mixed.empty()) fit.push_back(c);
        else why += "\n as the set of step " + std::to_string(c.step + 1) + ":" + mixed;
      }
      if (fit.empty()) return "the folder holds no whole set of " + set + ":" + why;
      bool waits = false;
      for (int work : exporters_[set]) waits = waits || JournalIn(job_[work].RecordFolder);
      if (!waits) candidates = fit;
    }
    // A file of his at a program's name of the set's pattern (a program
    // edited at the table, or saved there by hand) beside the new set is
    // named at every export of the set while it stands. (Bottero's set has
    // no pattern; Eagle's index is named by none, and its programs follow
    // the folder's name as the export reaches it: one written through the
    // folder's second mount path is of another pattern than this export's.)
    if (exportsOne && !bottero_ && s.act == Act::Export)
      for (const auto& [name, bytes] : operator_)
        if (names_[SetOf(s.order)].count(name) && fs::path(name).extension() != ".Cp~" &&
            (!eagle_ || name.starts_with(folder_.filename().string() + "-")) &&
            hisBefore_.count(name) && std::find(lastWritten_.begin(), lastWritten_.end(), name) == lastWritten_.end() &&
            BytesAt(Where(), name) == bytes && !NamedSince(name, step_))
          return "his " + name + " of the set's pattern stands beside the new set of " + SetOf(s.order) + ", unnamed";
    // No temporary file is left once no export is under way or waits.
    bool waiting = false;
    for (const TMachineJob& j : job_)
      for (const std::string& name : test::FolderNames(j.RecordFolder))
        waiting = waiting || fs::path(name).extension() == ".journal" || fs::path(name).extension() == ".staging";
    if (!waiting && started_)
      for (const std::string& name : test::FolderNames(folder_))
        if (IsTemporary(name) && !NamedSince(name, 0)) return "a temporary file stays, unnamed: " + name;
    return std::nullopt;
  }

  MemoryFolder tmp_;
  Orders orders_;
  Days week_{orders_};
  const Format f_;
  // A stick day: the two sticks (undone before the folder they are kept in),
  // which is in, at which of the two paths, and what is known of the other's folder.
  bool onStick_ = false;
  std::unique_ptr<test::TUsbStick> sticks_[2];
  fs::path image_[2];  // their images
  int stickIn_ = 0, pathNo_ = 0;
  struct {
    std::map<std::string, std::string> operator_, agreedPending_;
    std::map<std::string, int> changed_;
    std::set<std::string> renewed_;
    std::map<std::string, std::set<std::string>> names_;
    std::map<std::string, std::vector<Candidate>> sets_;
    std::map<std::string, std::set<int>> exporters_;
    std::map<std::string, int> keptBy_;
    std::map<std::string, Unnoted> unnoted_;
  } spare_;
  bool eagle_ = false, bottero_ = false;
  fs::path folder_, away_, alias_, outside_;
  TMachineJob job_[2];
  FakeServices services_;
  TCut_Machine writer_{services_};
  int step_ = 0;
  bool away_here_ = false, readOnlyMount_ = false, readOnlyRights_ = false, started_ = false, aliasMounted_ = false,
       acted_ = false;
  std::map<std::string, std::string> operator_;  // his files: name and bytes
  std::map<std::string, std::string> agreedPending_;  // ... he agreed to have replaced
  std::map<std::string, int> changed_;           // names he changed, at which step
  std::set<std::string> renewed_;                // programs touched, copied or renewed by a tool
  std::set<std::string> owed_;                   // names the step's message must name
  struct EditOwed {
    int work;                                    // the working folder whose export waited
    std::set<std::string> journals;              // its journals then that were to remove it
    int step;                                    // when he edited it
    int stick;                                   // on which stick
    bool found = false;                          // edited before, and found so by the export
  };
  std::map<std::string, EditOwed> editsOwed_;    // edited programs a waiting export was to remove
  std::string stepMessages_;                     // what the step told him
  std::optional<ToDo> toDo_;                     // what a step the disk refuses leaves to do
  Accounted accountedBefore_;                    // the temporaries the acting working folder's records named before the step
  std::map<std::string, std::set<std::string>> leftByCutOff_;  // ... that its exports cut off on this stick left
  std::map<std::string, int> markStick_;         // each export's mark, and the stick it was begun into
  std::map<std::pair<std::string, std::string>, std::string> leftAs_;  // ... the bytes a cut-off one left at a name
  bool lastDone_ = false;                        // the step's export ended done
  bool everyStep_ = false;                       // no step left out
  std::set<int> waitingOn_[2];                   // the sticks each working folder's waiting exports went into
  bool journalOfADoneExport_[2] = {false, false};  // a working folder's journal kept by an export done
  std::set<std::string> toldKept_;               // ... told as other files of the same bytes
  std::set<std::string> toldUnnoted_;            // ... told as the folder's note no longer names them
  std::set<std::string> toldOvertaken_;          // ... told as not put in place by a journal overtaken
  std::map<std::string, Unnoted> unnoted_;       // programs standing since the folder's note was deleted
  // ... on a stick, where nothing waited then: by stick and name, what stood there.
  std::map<std::pair<int, std::string>, std::string> unprovable_;
  bool copiedWhole_ = false;                     // the two sticks: one a whole copy of the other
  std::set<std::string> goneIds_;                // the ids of the notes that went
  std::vector<std::string> lastWritten_;          // the names the last export wrote
  std::map<std::string, OwnWrite> ownWritten_;    // what each name holds as an export wrote it last
  std::map<std::pair<int, std::string>, std::vector<bool>> exportsOf_;  // each working folder's exports of each set: done
  std::set<std::string> ownEarlier_;              // ... of the acting one's earlier exports, standing at the step's start
  mutable std::optional<std::pair<fs::path, std::vector<std::string>>> listing_;  // the folder as the checks list it
  std::map<std::string, std::pair<std::string, int>> journalOf_[2];  // each journal's set and stick
  struct LateSet {
    std::string set;
    Holding fresh;         // what its export writes
    int step, stick;       // the export's step, and the stick it went into
    int overtakenAt = -1;  // the step of the other working folder's export of the set done since
  };
  std::map<std::string, LateSet> late_[2];       // each working folder's waiting journals, by mark
  std::set<std::pair<int, std::string>> overtaken_;  // the sets a journal of was overtaken, by stick
  int waitingSince_[2] = {0, 0};                 // ... the step of the earliest, when the step began
  // Each name on each stick: the exports that wrote it (step, working folder).
  std::map<std::pair<int, std::string>, std::set<std::pair<int, int>>> writtenBy_;
  std::map<std::string, std::map<std::string, std::string>> lateBefore_;  // ... overtaken: what stood at their names
  std::set<std::string> journalsBefore_[2];      // the journals when the step began
  std::string toldBareError_;                     // a message with the system's bare error number
  std::set<std::string> toldHisSince_;            // programs told as saved or edited after a cut-off
  std::set<std::string> toldStanding_;            // ... as files kept at their names
  std::set<std::string> toldChanged_;            // ... told as changed since they were written
  std::set<std::string> hisBefore_;              // his files when the step began
  std::map<std::string, int> named_;             // names he was told, at which step
  std::map<std::string, std::set<std::string>> names_;       // every name written for a set
  std::map<std::string, std::vector<Candidate>> sets_;       // what each set may be now
  std::map<std::string, std::set<int>> exporters_;           // the working folders that exported each set
  std::map<std::string, int> keptBy_;                        // copies named as such, by which working folder
  std::map<std::string, std::string> outsideHeld_;
};

}  // namespace exportday

// The days the suite replays (seed, first day, last day).
const std::vector<sim::Replay> kReplayedDays = {
    // Regressions: a program taken as this working folder's own on its name
    // and size, programs found by their bytes taken as vouched for, removals
    // going on after the folder went away, a refused removal taken as done.
    {46001, 0, 3}, {46002, 0, 4}, {46003, 0, 3}, {1401, 0, 0}, {1402, 0, 0}, {1403, 0, 0},
    {502, 0, 0}, {503, 1, 1}, {505, 11, 11}, {604, 0, 0}, {606, 1, 1}, {23, 1, 1}, {21, 6, 6},
    {27, 2, 2}, {24, 5, 5},
    // A cut-off export's temporary counted as evidence; notes matched to
    // journals by process number; the note's trust switched off; the list of
    // what is still to remove dropped from the folder-away message.
    {401, 1, 2}, {411, 3, 3}, {12, 0, 0}, {1, 14, 14},
    // Faults found by the day and mended.
    {403, 28, 28}, {405, 0, 0}, {31047, 20, 20}, {41008, 19, 19}, {31005, 0, 0}, {31021, 8, 8},
    {1071002, 68, 68}, {73, 23, 23}, {208, 2, 2}, {985470797, 145, 145}, {101, 29, 29}, {2402, 42, 42},
    // A changed program named at the first export only.
    {8001, 27, 27}, {8001, 29, 29},
    // A program told as another working folder's where that folder wrote
    // what stands at its name last (its export cut off before its note).
    {579053003, 71, 71},
    // Judged anew: an index no note names, known only to the other working
    // folder's export waiting; a name the journal keeps in the letter case
    // the order was typed in then; a file the other working folder's waiting
    // export replaced, told as changed since the export the note names.
    {561829112, 24, 24}, {563981942, 4, 4}, {745601325, 20, 20},
    // ... and an Eagle program named after the folder's other mount path,
    // of no pattern of the set as exported through its own path.
    {386288736, 79, 79},
    // An overtaken journal naming none of the programs edited while their
    // removal waited (those of no pattern are named by no export then).
    {946683863, 8, 8},
    // The day misjudged: Bottero's outlines taken as written where foreseen,
    // not where written; an edit found by an export whose journal was
    // overtaken (told as the journal ends); Eagle's program
    // written through the folder's second mount path taken for one of the
    // pattern of an export through its own path.
    {8125899, 0, 0}, {119535585, 8, 8}, {745286452, 66, 66},
    // A spare copied whole on day 0, back after nine exports of the set that
    // wrote other programs each day, more than the record keeps: the day-0
    // programs beside the new set known by no record or note.
    {700006, 2, 2},
    // An earlier program edited while the removal of an export cut off by a
    // refused change waited, its set then taken as put back: left unnamed.
    {32, 13, 13},
    // A spare copied whole, back after two exports of the set into the
    // stick, its note gone: its programs of the set's earlier export (a
    // record's earlier exports not read named them as known to no record).
    {531346799, 32, 32},
    // A journal overtaken by the other working folder's export, completed
    // where the disk refuses to take away a file of its own: the file named
    // as a new program not in place, or in place, not as still to remove.
    {947840163, 5, 5}, {157338723, 4, 4},
    // The days above catch these too: a file of the set's pattern unknown to
    // every record passed over in silence (46001 day 1 first, and most
    // others); a journal completed after another working folder's export
    // putting its program in place (46002 day 1, 411 day 3); a changed
    // program named at the first export only (1401 day 0 first, 8001 days 27
    // and 29). The folder going away while a removal looks at a file not
    // proven ours taken as done is harmless: the removal's own check meets
    // the folder gone (MachineExportRecords.
    // AFolderPulledWhileAnEarlierProgramNotProvenOursIsLookedAtKeepsWhatIsStillToRemove).
    // A record's earlier exports not read leave their programs to be named
    // as of the set's pattern, as no record of this working folder knew
    // them (OwnEarlierProgramKnown; 531346799 day 32: a spare copied whole
    // holds an export's programs the stick's next exports replaced, then its
    // note goes); Bottero's outlines on a copy of the stick are then left
    // unnamed, IVACO's named so (MachineExportStickCopies.
    // TheCopysEarlierProgramsAreNamedAfterItsNoteWent,
    // MachineExportStickCopies.AStickAndItsCopyExportedIntoInTurnLeaveNothingUnnamed).
};

// Plays the export day's replayed list (`replayed`), its days drawn by `draw`.
void PlayExportDays(const std::string& name, std::function<exportday::Step(std::mt19937_64&, const std::vector<exportday::Step>&)> draw,
                    const std::vector<sim::Replay>& replayed) {
  sim::Simulator<exportday::Step> s;
  s.name = name;
  s.draw = std::move(draw);
  s.describe = exportday::Describe;
  s.play = [](const std::vector<exportday::Step>& seq, bool verbose) -> std::optional<sim::Failure> {
    if (seq.empty()) return std::nullopt;
    exportday::Day day(seq.front().format, seq.front().stick);
    for (size_t i = 0; i < seq.size(); ++i) {
      if (verbose) std::printf("  %zu. %s\n", i + 1, exportday::Describe(seq[i]).c_str());
      // A step the day cannot play (a file it acts on gone under it) is a
      // failure of that step, shrunk as any other.
      std::optional<std::string> broke;
      try {
        broke = day.Play(seq[i], static_cast<int>(i));
      } catch (const std::exception& e) {
        broke = std::string("the step threw: ") + e.what();
      }
      if (broke) return sim::Failure{static_cast<int>(i), *broke};
    }
    return std::nullopt;
  };
  if (!exportday::StickDays())
    std::printf("%s: no exFAT stick image can be mounted here (%s): days on a stick are not played\n", name.c_str(),
                test::StickUnavailable(test::TStickDisk::ExFat).c_str());
  if (!exportday::CanMount())
    std::printf("%s: no mount can be made here (it needs root): exports through a second mount path are not "
                "played, a read-only folder is played by its rights\n", name.c_str());
  const sim::RunResult r = sim::RunAll(s, sim::ReadBudgets(replayed, 50));
  std::printf("%s: %d days, %d steps played\n", name.c_str(), r.daysPlayed, r.stepsPlayed);
  ASSERT_FALSE(r.report) << *r.report;
}

TEST(SimulatedDay, ExportFolders) { PlayExportDays("SimulatedDay.ExportFolders", exportday::Draw, kReplayedDays); }

// The other working folder's set of B stands; this one's export of B is cut
// off where the disk refuses its first change, its earlier programs still to
// remove; the operator edits one of them; the folder's files are copied off
// and back without the note. The next export of B completes the journal,
// which takes the set for one put back after the cut (the program that stood
// at the first name stands there still): the edited outline is his now and
// is named as changed (it was left unnamed: Bottero's outlines are of no
// order's pattern, so no export names it after).
TEST(MachineExportRecords, AnEarlierProgramEditedWhileTheRemovalWaitedIsNamedWhereItsSetIsTakenAsPutBack) {
  using exportday::Act;
  const int bottero = exportday::FormatIndex("Bottero");
  auto step = [&](Act act, int order, int work, int result, int k) {
    return exportday::Step{bottero, false, act, order, work, result, k};
  };
  const std::vector<exportday::Step> day = {step(Act::Export, 1, 1, 3, 1), step(Act::StepRefused, 1, 0, 2, 1),
                                            step(Act::Edit, 0, 0, 0, 2), step(Act::NoteRemoved, 0, 0, 0, 7),
                                            step(Act::Export, 1, 0, 2, 1)};
  exportday::Day played(bottero, false);
  for (size_t i = 0; i < day.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
    const auto broke = played.Play(day[i], static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
  }
  EXPECT_NE(played.Messages().find(EarlierProgramsChangedText(played.Folder().string(), {"103.Dat"}) + "\n"),
            std::string::npos)
      << played.Messages();
}

// The days of the two formats whose programs are named after the order
// alone, drawn apart so that the list above keeps its days. They catch a
// file of the set's pattern unknown to every record passed over in silence
// and a changed program named at the first export only (21 day 1), a
// journal completed after another working folder's export taken for the
// folder's set (21 day 39, 22 day 24: its earlier program told as changed).
const std::vector<sim::Replay> kReplayedDaysNamedAfterTheOrder = {
    {21, 1, 1}, {21, 39, 39}, {22, 24, 24},
};

TEST(SimulatedDay, ExportFoldersNamedAfterTheOrder) {
  PlayExportDays("SimulatedDay.ExportFoldersNamedAfterTheOrder", exportday::DrawNamedAfterTheOrder,
                 kReplayedDaysNamedAfterTheOrder);
}

// The folder's note deleted after each of two exports into a folder that
// is the set (order A, then B): the next export finds the earlier programs
// by what was written, in the record of the export that wrote the very files
// standing, not in an older one that knows a program of the same bytes at a
// name written anew since, and leaves no program of B beside its set (one
// was left, unnamed, where the older record came first). The folders' ids
// are drawn anew each time, which orders the records; a few rounds meet both
// orders.
TEST(MachineExportRecords, AFolderWhoseNoteWasDeletedTwiceLeavesNoEarlierProgram) {
  using exportday::Act;
  const int eagle = exportday::FormatIndex("Eagle");
  auto step = [&](Act act, int order, int result) { return exportday::Step{eagle, false, act, order, 0, result, 2}; };
  const std::vector<exportday::Step> day = {step(Act::Export, 0, 1), step(Act::NoteRemoved, 0, 0),
                                            step(Act::Export, 1, 1), step(Act::NoteRemoved, 0, 0),
                                            step(Act::Export, 0, 3)};
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    exportday::Day played(eagle, false);
    for (size_t i = 0; i < day.size(); ++i) {
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
      if (const auto broke = played.Play(day[i], static_cast<int>(i))) {
        ADD_FAILURE() << *broke;
        break;
      }
    }
  }
}

// Found by the export day (seed 41008, day 19): Eagle's order A (three
// sheets; the folder is the set); the operator retypes a value in the third
// program, which the next export, A (one sheet) through a second mount
// path, names as changed and leaves out of the record and the note; A
// (three sheets), the disk refusing its note, so the export waits with its
// programs in place; the operator retypes the same value in the new third
// program (its bytes are now those of his file the export replaced); B
// (one sheet). The start of B's export took the file at the third name for
// the earlier set put back after the cut, and the record took the
// operator's file that stood there before the export for a program of the
// set: B's export then named it as a copy of an earlier program ("not the
// file written"), which it never was. Had the operator put his own file back
// by renaming it, the next export would have removed it as the very file.
// Keeping it out of the note as a program the note does not name was no
// better: the note was never deleted. What stood at a name a cut export
// writes, where no record or note named it as the set's, is no earlier
// program put back: the operator's file, told as kept at its name.
TEST(MachineExportRecords, TheOperatorsFileAtAProgramsNameIsNoEarlierProgramPutBackAfterACut) {
  using exportday::Act;
  const int eagle = exportday::FormatIndex("Eagle");
  auto step = [&](Act act, int order, int result, int k) { return exportday::Step{eagle, false, act, order, 0, result, k}; };
  const std::vector<exportday::Step> day = {step(Act::Export, 0, 0, 1), step(Act::Edit, 0, 0, 9),
                                            step(Act::SecondMountExport, 0, 2, 1), step(Act::StepRefused, 0, 0, 3),
                                            step(Act::Edit, 0, 0, 3), step(Act::Export, 1, 2, 1)};
  exportday::Day played(eagle, false);
  for (size_t i = 0; i < day.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
    const auto broke = played.Play(day[i], static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
  }
}

// A journal completed late, after the other working folder's export of its
// set, leaves to that export only what that export's note names as standing
// at a name; what else it was to remove or found changed that still stands
// that export may not have known (Bottero's outlines follow no order's
// pattern; the note may have gone before it), and the journal names it, as
// any journal does: the operator's file at a program's name the export cut
// off at its removals found (the other working folder's next export takes
// the note's later export for the set's and does not tell it), and the
// earlier programs, one edited while their removal waited, after the folder
// was copied off and back without its note.
TEST(MachineExportRecords, AJournalCompletedAfterTheOtherWorkingFoldersExportNamesWhatThatExportLeft) {
  using exportday::Act;
  const int bottero = exportday::FormatIndex("Bottero");
  auto step = [&](Act act, int order, int work, int result, int k) {
    return exportday::Step{bottero, false, act, order, work, result, k};
  };
  const std::vector<exportday::Step> days[] = {
      {step(Act::Export, 1, 1, 1, 9), step(Act::OperatorFile, 1, 0, 0, 6), step(Act::AwayDuringExport, 1, 0, 2, 4),
       step(Act::Back, 1, 0, 0, 1), step(Act::Export, 1, 1, 2, 1), step(Act::Start, 1, 0, 0, 1)},
      {step(Act::Export, 1, 0, 3, 5), step(Act::AwayDuringExport, 1, 0, 3, 1), step(Act::Edit, 0, 0, 0, 1),
       step(Act::NoteRemoved, 0, 0, 0, 7), step(Act::Back, 1, 0, 0, 1), step(Act::Export, 1, 1, 2, 1),
       step(Act::Start, 1, 0, 0, 1)}};
  for (const auto& day : days) {
    exportday::Day played(bottero, false);
    for (size_t i = 0; i < day.size(); ++i) {
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
      if (const auto broke = played.Play(day[i], static_cast<int>(i))) {
        ADD_FAILURE() << *broke;
        break;
      }
    }
  }
}

// The second working folder's export of order C into a stick, killed,
// completed, then cut off at a removal with C-003 still to go; the stick at
// the other path, where the operator edits C-003; an export cut off at a file
// step there before its journal, and the stick back: the edited C-003 is his
// (the waiting removal leaves it, and the export there that completes it
// names it; the export cut off never replaced it), and the next export of C
// writes its set beside it.
TEST(MachineExportSticksTwoWorkingFolders, AnOrderCutOffAtTwoMountPathsKeepsTheProgramEditedMeanwhileAsTheOperators) {
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
  using exportday::Act;
  const int ivaco = exportday::FormatIndex("IVACO");
  auto step = [&](Act act, int order = 0, int work = 0, int result = 0, int k = 1) {
    return exportday::Step{ivaco, true, act, order, work, result, k};
  };
  const std::vector<exportday::Step> day = {
      step(Act::Export, 0, 0, 3),  step(Act::ExportKilled, 2, 1, 0, 8),     step(Act::OtherStick),
      step(Act::OtherStick),       step(Act::AwayDuringExport, 2, 1, 2, 5), step(Act::StickElsewhere),
      step(Act::Edit, 0, 0, 0, 2), step(Act::AwayDuringExport, 2, 1, 0, 2), step(Act::StickElsewhere),
      step(Act::Export, 2, 1, 3)};
  exportday::Day played(ivaco, true);
  for (size_t i = 0; i < day.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
    const auto broke = played.Play(day[i], static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
  }
}

// Plays a day of the export simulator on a stick with every step played,
// also those the days leave out while a fault is known open; `before` is
// done in the export folder before each step.
void PlayStickDay(const char* format, const std::vector<exportday::Step>& day,
                  const std::function<void(size_t step, const fs::path& folder)>& before = {}) {
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
  const int f = exportday::FormatIndex(format);
  exportday::Day played(f, true);
  played.PlayEveryStep();
  for (size_t i = 0; i < day.size(); ++i) {
    if (before) before(i, played.Folder());
    exportday::Step step = day[i];
    step.format = f, step.stick = true;
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(step));
    const auto broke = played.Play(step, static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
  }
}

// A day for PlayStickDays: what it plays, its format and its steps.
struct NamedStickDay {
  const char* what;
  const char* format;
  std::vector<exportday::Step> steps;
};

// Plays each day on a stick of its own, up to the first that fails.
void PlayStickDays(const std::vector<NamedStickDay>& days) {
  for (const NamedStickDay& day : days) {
    if (::testing::Test::HasFailure() || ::testing::Test::IsSkipped()) break;
    SCOPED_TRACE(day.what);
    PlayStickDay(day.format, day.steps);
  }
}

// Eagle's set on a stick, written by the second working folder; this one's
// export into the folder, whose removal of an earlier program the disk
// refuses (its journal kept); the operator edits that program, and the next
// export completes the waiting set first: the edited program stays, and
// that export names it.
TEST(MachineExportSticksTwoWorkingFolders, AProgramEditedAfterTheDiskRefusedItsRemovalIsNamedWhenTheSetIsCompleted) {
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
  if (!exportday::CanMount()) GTEST_SKIP() << "a refused change is played by a mount, which needs root";
  using exportday::Act;
  const int eagle = exportday::FormatIndex("Eagle");
  auto step = [&](Act act, int order = 0, int work = 0, int result = 0, int k = 1) {
    return exportday::Step{eagle, true, act, order, work, result, k};
  };
  const std::vector<exportday::Step> day = {step(Act::Export, 0, 1, 0), step(Act::StepRefused, 1, 0, 2, 3),
                                            step(Act::Edit, 0, 0, 0, 2), step(Act::Export, 0, 0, 3)};
  exportday::Day played(eagle, true);
  for (size_t i = 0; i < day.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
    const auto broke = played.Play(day[i], static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
  }
}

exportday::Step DayStep(exportday::Act act, int order = 0, int work = 0, int result = 0, int k = 1) {
  return exportday::Step{0, true, act, order, work, result, k};
}

// An export of fewer sheets pulled at its removals, then the other working
// folder exports the order's three sheets again (the same bytes at the same
// names as the earlier set): the start that completes the late journal
// removes none of the later set's programs, on a stick or a fixed disk.
TEST(MachineExportSticksTwoWorkingFolders, ALateJournalRemovesNoProgramOfTheExportThatOvertookIt) {
  using exportday::Act;
  const std::vector<exportday::Step> day = {DayStep(Act::Export, 0, 0, 0), DayStep(Act::AwayDuringExport, 0, 0, 2, 5),
                                            DayStep(Act::Back), DayStep(Act::Export, 0, 1, 0), DayStep(Act::Start)};
  for (const char* format : {"IVACO", "N-numbered NC", "Champion", "Bottero", "Eagle"}) {
    SCOPED_TRACE(format);
    const int f = exportday::FormatIndex(format);
    exportday::Day played(f, false);
    for (size_t i = 0; i < day.size(); ++i) {
      exportday::Step step = day[i];
      step.format = f;
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(step));
      const auto broke = played.Play(step, static_cast<int>(i));
      ASSERT_FALSE(broke.has_value()) << *broke;
    }
    PlayStickDay(format, day);
  }
}

// Bottero's order B of three sheets; its export of one sheet whose folder
// goes away at its first removal; the operator edits an outline still to be
// removed; the folder back, the second working folder exports B (the journal
// waiting is overtaken); the first one's start completes that journal: the
// edited outline stays, and the start names it. Outlines follow no pattern
// of the order, so no export of the set names it; the start did not either.
TEST(MachineExportRecords, AnOutlineEditedWhileTheRemovalOfAnOvertakenExportWaitedIsNamedAtItsEnd) {
  using exportday::Act;
  const int bottero = exportday::FormatIndex("Bottero");
  for (int edited = 1; edited <= 2; ++edited) {
    SCOPED_TRACE("the operator edits program #" + std::to_string(edited));
    const std::vector<exportday::Step> day = {
        DayStep(Act::Export, 1, 0, 0),         DayStep(Act::AwayDuringExport, 1, 0, 2, 4),
        DayStep(Act::Edit, 0, 0, 0, edited),   DayStep(Act::Back),
        DayStep(Act::Export, 1, 1, 2),         DayStep(Act::Start)};
    exportday::Day played(bottero, false);
    for (size_t i = 0; i < day.size(); ++i) {
      exportday::Step step = day[i];
      step.format = bottero, step.stick = false;
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(step));
      const auto broke = played.Play(step, static_cast<int>(i));
      ASSERT_FALSE(broke.has_value()) << *broke;
    }
  }
}

// Found by the export day (seeds 947840163 day 5, 157338723 day 4): Bottero's
// journal overtaken by the other working folder's export of the set is
// completed where the disk refuses to take away a file of its own (its new
// outline put in place before the cut, or an earlier program). It puts no
// program in place, so the message names none as to be put in place or as in
// place; the file left standing is named as still to remove (it was named as
// a new program not yet in place, or in place).
TEST(MachineExportRecords, AnOvertakenJournalThatCannotTakeAFileAwayNamesItAsStillToRemove) {
  using exportday::Act;
  const int bottero = exportday::FormatIndex("Bottero");
  auto step = [&](Act act, int order, int work, int result, int k) {
    return exportday::Step{bottero, false, act, order, work, result, k};
  };
  const struct {
    const char* what;
    std::vector<exportday::Step> day;
  } cases[] = {
      {"the next export completes it",
       {step(Act::ExportKilled, 0, 0, 0, 6), step(Act::Export, 0, 1, 3, 1), step(Act::StepRefused, 1, 0, 1, 5)}},
      {"the start completes it",
       {step(Act::StepRefused, 1, 1, 3, 5), step(Act::Export, 1, 0, 3, 1), step(Act::StartStepRefused, 0, 1, 2, 7)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exportday::Day played(bottero, false);
    for (size_t i = 0; i < c.day.size(); ++i) {
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(c.day[i]));
      if (const auto broke = played.Play(c.day[i], static_cast<int>(i))) {
        ADD_FAILURE() << *broke;
        break;
      }
    }
    EXPECT_NE(played.Messages().find(kEarlierNotRemovedText), std::string::npos) << played.Messages();
    EXPECT_EQ(played.Messages().find(kProgramsNotInPlaceText), std::string::npos) << played.Messages();
    EXPECT_EQ(played.Messages().find(kProgramsInPlaceText), std::string::npos) << played.Messages();
  }
}

// An export cut off before its journal on a stick (its temporary files left
// in the folder, its note of them kept); the table's controller deletes the
// folder's note; the next export of the order left one of those temporary
// files in the folder, unnamed: the note of the temporaries knew the folder
// by the id it no longer carries, took it for another stick at the path and
// waited for that one.
TEST(MachineExportSticksJournals, AnExportLeavesNoTemporaryOfOneCutOffBeforeItsJournalWhereTheNoteWent) {
  using exportday::Act;
  PlayStickDay("Champion", {DayStep(Act::ExportKilled, 1, 0, 0, 2), DayStep(Act::NoteRemoved, 0, 0, 0, 1),
                            DayStep(Act::Export, 1, 0, 1)});
}

// An export cut off on a stick once its journal was written, and the
// program updated before the stick is back: the journal, kept by the version
// before under its folder's id alone, is completed at the first start, on its
// own stick, and the day's set is whole.
TEST(MachineExportSticksJournals, AJournalKeptUnderItsFoldersIdAloneIsCompletedAfterAnUpdate) {
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
  using exportday::Act;
  for (const char* format : {"IVACO", "Eagle"}) {
    SCOPED_TRACE(format);
    const int f = exportday::FormatIndex(format);
    exportday::Day played(f, true);
    played.PlayEveryStep();
    auto step = [&](Act act, int order = 0, int work = 0, int result = 0, int k = 1) {
      return exportday::Step{f, true, act, order, work, result, k};
    };
    ASSERT_FALSE(played.Play(step(Act::Export, 2, 0, 3), 0).has_value());
    ASSERT_FALSE(played.Play(step(Act::ExportKilled, 2, 0, 1, 4), 1).has_value());
    ASSERT_TRUE(played.AJournalWaits());
    ASSERT_EQ(played.NameJournalsAsTheVersionBefore(), 1);
    const auto broke = played.Play(step(Act::Start), 2);
    ASSERT_FALSE(broke.has_value()) << *broke;
    EXPECT_FALSE(played.AJournalWaits());
    const auto after = played.Play(step(Act::Export, 2, 0, 1), 3);
    ASSERT_FALSE(after.has_value()) << *after;
  }
}

exportday::Step OtherCase(exportday::Step s) {
  s.otherCase = true;
  return s;
}

// Found by the export day (seed 93333): order a exported by the second
// working folder, then A (two sheets) by this one over it on the stick; the
// operator saves his own file at the first program's name; a start. The
// day saved it at the name in the case it first knew, which the stick's
// driver still led to the program just removed under the other case: the
// save failed, the program was gone, and the day took it for the export's.
TEST(MachineExportSticksLetterCaseFound, TheSetOfAnOrderTypedInAnotherCaseStaysWholeAfterTheOperatorsFile) {
  using exportday::Act;
  PlayStickDay("IVACO", {OtherCase(DayStep(Act::Export, 0, 1, 3)), DayStep(Act::Export, 0, 0, 1),
                         DayStep(Act::OperatorFile, 0, 0, 0, 1), DayStep(Act::Start)});
}

// Found by the export day (seed 91111): order B (two sheets), then b (one
// sheet) over it on the stick; the table's controller clears the folder;
// the stick to the table and back; an export of A. The day asked for
// B-001.gla after the clearing, which the stick's driver still led to the
// file removed as b-001.gla, and so did not count it gone with the folder.
TEST(MachineExportSticksLetterCaseFound, TheSetOfAnOrderTypedInAnotherCaseStaysWholeAfterTheFolderWasCleared) {
  using exportday::Act;
  PlayStickDay("IVACO", {DayStep(Act::Export, 1, 0, 1), OtherCase(DayStep(Act::Export, 1, 0, 2)),
                         DayStep(Act::NoteRemoved, 0, 0, 0, 5), DayStep(Act::StickToTheTableAndBack),
                         DayStep(Act::Export, 0, 0, 3)});
}

// Found by the export day (seeds 92222, 7777 and 96666): order a of the second working
// folder, its stick pulled at file step 1 (the folder's note it gave the
// stick not yet in place); a spare copied whole in, then the stick back; B
// killed at file step 9, which gives the folder a note of another id; A of
// the second working folder: the note of the export cut off before its
// journal stayed, waiting for a folder of its id, its temporaries gone.
TEST(MachineExportSticksJournalsFound, TheNoteOfAnExportCutOffBeforeItsJournalGoesWithItsTemporaries) {
  using exportday::Act;
  PlayStickDay("Champion", {OtherCase(DayStep(Act::AwayDuringExport, 0, 1, 2, 1)),
                            DayStep(Act::OtherStick, 0, 0, 0, 8), DayStep(Act::OtherStick, 0, 0, 0, 1),
                            DayStep(Act::ExportKilled, 1, 0, 0, 9), DayStep(Act::Export, 0, 1, 3)});
}

// Found by the export day (seed 31005): A cut off on the stick at its first
// file, so its temporary files stand there; a spare copied whole from it
// (those files included); a on the spare, killed at file step 2, under the
// same process; the first stick back, then the spare; a from the second
// working folder; the operator deletes the folder's note; A: a temporary
// file of the export killed on the spare stayed there, unnamed.
TEST(MachineExportSticksJournalsFound, AnExportLeavesNoTemporaryOfOneKilledOnASpareCopiedWholeUnnamed) {
  using exportday::Act;
  PlayStickDay("Eagle", {DayStep(Act::AwayDuringExport, 0, 0, 3, 1), DayStep(Act::OtherStick, 0, 0, 0, 8),
                         OtherCase(DayStep(Act::ExportKilled, 0, 0, 1, 2)), DayStep(Act::OtherStick),
                         DayStep(Act::OtherStick), OtherCase(DayStep(Act::Export, 0, 1, 3)),
                         DayStep(Act::NoteRemoved, 0, 0, 0, 2), DayStep(Act::Export, 0, 0, 3)});
}

// The steps of the days a stick and its whole copy play: the second working
// folder's C (Bottero gives each export the outline numbers its earlier set
// leaves free), this one's A of three, two and one sheets (IVACO names each
// program after the order), a spare copied whole, the other stick in, and
// the note of the stick in gone (its files copied off and back).
namespace copyday {
exportday::Step C() { return DayStep(exportday::Act::Export, 2, 1, 0); }
exportday::Step A(int result) { return DayStep(exportday::Act::Export, 0, 0, result); }
struct TMoves {
  exportday::Step spareCopied, swap, noteGone;
};
TMoves Moves() {
  using exportday::Act;
  return {DayStep(Act::OtherStick, 0, 0, 0, 8), DayStep(Act::OtherStick), DayStep(Act::NoteRemoved, 0, 0, 0, 7)};
}
}  // namespace copyday

// A stick and its whole copy carry one folder id, so one record: exports
// into one of them replace in that record the programs that still stand on
// the other. Once the other's note is gone (its files copied off and back
// without the dot files), the next export of the order there must still know
// those programs: they hold bytes this working folder wrote, but the stick
// cannot show them the files written, so they stay and are named.
// - the order exported onto the stick; a spare copied whole from it; the
//   stick back, the order again; the spare back, its note gone; the order;
// - ... with two exports into the stick before the spare comes back (the
//   spare holds the programs of the export before the one before);
// - the other way round: the order exported on the spare, then the stick it
//   was copied from back, its note gone; the order.
TEST(MachineExportStickCopies, TheCopysEarlierProgramsAreNamedAfterItsNoteWent) {
  using copyday::A, copyday::C;
  const auto [spareCopied, swap, noteGone] = copyday::Moves();
  PlayStickDays({
      {"the copy's note gone after an export into the stick", "Bottero",
       {C(), spareCopied, swap, C(), swap, noteGone, C()}},
      {"the copy's note gone after two exports into the stick", "IVACO",
       {A(0), spareCopied, swap, A(1), A(2), swap, noteGone, A(2)}},
      {"the stick's note gone after an export into the copy", "Bottero",
       {C(), spareCopied, C(), swap, noteGone, C()}},
  });
}

// A stick and its whole copy exported into in turn, each export rewriting
// the one record of their id, then the note gone on the one and the other:
// each export's earlier programs left on either stick are named (or go) at
// the next export of the order there, however many exports came between;
// - the second working folder's C, exported on the stick and the spare in turn;
// - A of three, two and one sheets in turn, ten exports between the two sticks;
// - A exported on the stick after a copy of the copy was taken.
TEST(MachineExportStickCopies, AStickAndItsCopyExportedIntoInTurnLeaveNothingUnnamed) {
  using copyday::A, copyday::C;
  const auto [spareCopied, swap, noteGone] = copyday::Moves();
  PlayStickDays({
      {"C in turn", "Bottero",
       {C(), spareCopied, C(), swap, C(), swap, C(), swap, C(), swap, noteGone, C(), swap, noteGone, C()}},
      {"A in turn, ten exports", "Champion",
       {A(0), spareCopied, A(1), swap, A(2), swap, A(0), swap, A(1), swap, A(2), swap, A(0), swap, A(1), swap, A(2),
        swap, A(0), swap, noteGone, A(1), swap, noteGone, A(2)}},
      {"a copy of the copy", "Bottero",
       {A(0), spareCopied, swap, A(1), spareCopied, A(2), swap, noteGone, A(0), swap, noteGone, A(1)}},
  });
}

// Found by the export day (seed 45031, day 49, the note gone on a copy on;
// it fails on e66df18 too): C of one other sheet from the second working
// folder, killed at file step 4; the other stick in and back; B (two
// sheets); the stick to the table and back, its controller deleting the
// note; b (three sheets) from the second working folder; B (three sheets),
// the disk full after 9 writes: the message told the earlier 101.Dat as
// copied, synced or written by another working folder, which it was not.
// The second working folder's journal, completed after the note went, gave
// the note again with the folder's old id, and its export of b named its own
// set there: the first working folder's record, found by that id, took b's
// export for one that had seen (and left) 101-103, though no note named them
// when it ran. They stand since the note went: told as not in the note.
TEST(MachineExportSticksJournals, AFullDiskAfterTheNoteWentGivesNoFalseReason) {
  using exportday::Act;
  PlayStickDay("Bottero", {DayStep(Act::ExportKilled, 2, 1, 3, 4), DayStep(Act::OtherStick), DayStep(Act::OtherStick),
                           DayStep(Act::Export, 1, 0, 1), DayStep(Act::NoteRemoved, 0, 0, 0, 1),
                           OtherCase(DayStep(Act::Export, 1, 1, 0)), DayStep(Act::FullDisk, 1, 0, 0, 9)});
}

// Found by the export day (seed 45032, day 40; it fails on e66df18 too):
// Eagle's A (three sheets); the operator deletes the note; A (one other
// sheet) killed at file step 2; A (one sheet) from the second working
// folder, killed at file step 2; file #1 made read-only; B (one other sheet)
// from the second working folder; the files copied off and back without the
// dot files; B (one other sheet); B again through a second mount path: A.Cp~
// stands beside the set, unnamed. Both exports of A were killed before
// their journals; it runs since the day takes no program as a working
// folder's own for an export killed before its journal (as in
// MachineExportSticksTwoWorkingFolders.AnExportKilledBeforeItsJournalMakesNoProgramItsWorkingFoldersOwn)
// and a folder cleared of every lettered name holds nothing at a name it
// does not list.
TEST(MachineExportRecords, TwoCutExportsAfterTheNoteWentLeaveNothingUnnamed) {
  using exportday::Act;
  const int eagle = exportday::FormatIndex("Eagle");
  auto step = [&](Act act, int order, int work, int result, int k) {
    return exportday::Step{eagle, false, act, order, work, result, k};
  };
  const std::vector<exportday::Step> day = {
      step(Act::Export, 0, 0, 0, 1),        step(Act::NoteRemoved, 0, 0, 0, 1),
      step(Act::ExportKilled, 0, 0, 3, 2),  step(Act::ExportKilled, 0, 1, 2, 2),
      step(Act::ReadOnlyFile, 0, 0, 0, 1),  step(Act::Export, 1, 1, 3, 1),
      step(Act::NoteRemoved, 0, 0, 0, 7),   step(Act::Export, 1, 0, 3, 1),
      step(Act::SecondMountExport, 1, 0, 3, 1)};
  exportday::Day played(eagle, false);
  for (size_t i = 0; i < day.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
    const auto broke = played.Play(day[i], static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
  }
}

// Found by the export day (seed 1209, day 12): the second working folder
// exports C onto the stick; the folder's note deleted; C, which keeps the
// first set as it cannot prove those files its own; the note deleted again;
// C: the second set stayed beside the new one, unnamed. Two records knew the
// set, the first export's and the second's (which keeps the first set's
// programs as well); the first whose programs stood as the very files was
// taken, and which that is follows the folders' ids, drawn at random: the
// day is played a few times.
TEST(MachineExportSticksNumberedAnew, AnOrderExportedEachTimeAfterItsNoteWentLeavesNothingUnnamed) {
  using exportday::Act;
  for (int round = 0; round < 6 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    PlayStickDay("Bottero", {DayStep(Act::Export, 2, 1, 0), DayStep(Act::NoteRemoved, 0, 0, 0, 2),
                             DayStep(Act::Export, 2, 1, 0), DayStep(Act::NoteRemoved, 0, 0, 0, 2),
                             DayStep(Act::Export, 2, 1, 0)});
  }
}

// Found by the export day (seed 31047, day 20): b exported; its note
// deleted; C from the second working folder; B, the stick pulled at its
// first file; a spare copied whole from it; the stick back, its files copied
// off and back without the dot files; C from the second working folder; B
// (one other sheet), the stick pulled at its second removal: b_2.Sia, which
// stood since the first note went and is now a copy of its bytes, was
// removed, though the stick cannot show it the file written. B's cut export
// had found b's set by its bytes (no note named it); its temporary gone with
// the copy, its completion took b's set for the earlier set put back and
// wrote b_2.Sia into the folder's note, which then vouched for it. The day
// shrunk: the files copied off and back alone, and B exported to its end.
TEST(MachineExportStickCopies, AProgramStandingSinceTheNoteWentStaysAfterACopyAndACut) {
  using exportday::Act;
  const struct {
    const char* what;
    std::vector<exportday::Step> day;
  } days[] = {
      {"as found",
       {OtherCase(DayStep(Act::Export, 1, 0, 1)), DayStep(Act::NoteRemoved, 0, 0, 0, 2),
        DayStep(Act::Export, 2, 1, 3), DayStep(Act::AwayDuringExport, 1, 0, 2, 1),
        DayStep(Act::OtherStick, 0, 0, 0, 8), DayStep(Act::OtherStick), DayStep(Act::NoteRemoved, 0, 0, 0, 7),
        DayStep(Act::Export, 2, 1, 2), DayStep(Act::AwayDuringExport, 1, 0, 3, 5)}},
      {"shrunk",
       {OtherCase(DayStep(Act::Export, 1, 0, 1)), DayStep(Act::NoteRemoved, 0, 0, 0, 2),
        DayStep(Act::Export, 2, 1, 3), DayStep(Act::AwayDuringExport, 1, 0, 2, 1),
        DayStep(Act::NoteRemoved, 0, 0, 0, 7), DayStep(Act::Export, 2, 1, 2), DayStep(Act::Export, 1, 0, 3)}},
  };
  for (const auto& d : days) {
    SCOPED_TRACE(d.what);
    PlayStickDay("Champion", d.day);
  }
}

// As above, B's cut export of two sheets writing both of b's names: what
// stood at them was no program any record of the folder's id knew (its note
// gone), and no note named it. Its completion, the temporaries gone with the
// files copied off and back, wrote both into the note as B's set put back,
// and B of one sheet then removed B_2.Sia, b_2.Sia's bytes standing since the
// first note went. It stays, named as a program the note does not name.
TEST(MachineExportStickCopies, WhatStoodAtANameOfTheCutExportSinceTheNoteWentStays) {
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
  using exportday::Act;
  const int f = exportday::FormatIndex("Champion");
  std::vector<exportday::Step> day = {OtherCase(DayStep(Act::Export, 1, 0, 1)),
                                      DayStep(Act::NoteRemoved, 0, 0, 0, 2),
                                      DayStep(Act::Export, 2, 1, 3),
                                      DayStep(Act::AwayDuringExport, 1, 0, 1, 1),
                                      DayStep(Act::NoteRemoved, 0, 0, 0, 7),
                                      DayStep(Act::Export, 2, 1, 2),
                                      DayStep(Act::Export, 1, 0, 3)};
  exportday::Day played(f, true);
  played.PlayEveryStep();
  std::string secondProgram;
  for (size_t i = 0; i < day.size(); ++i) {
    day[i].format = f;
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
    const auto broke = played.Play(day[i], static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
    if (i == 0) secondProgram = ReadFileBytes(played.Folder() / "b_2.Sia").value_or("");
  }
  ASSERT_FALSE(secondProgram.empty());
  // On the stick the name in either case is the one file.
  const auto standing = ReadFileBytes(played.Folder() / "B_2.Sia");
  EXPECT_TRUE(standing && *standing == secondProgram)
      << (standing ? "B_2.Sia holds other bytes than b_2.Sia did" : "B_2.Sia, with b_2.Sia's bytes, was removed");
}

// Found by the export day (seed 91111, day 165): the second working folder
// exports b (three sheets, killed at file step 7), B (three sheets), B (one
// sheet); this one exports b (one sheet) while the stick refuses the second
// removal and reads another file at its name; the second working folder
// exports C. The folder held exactly its sets; the day asked for b-002.gla
// and b-003.gla, which no entry bore in any case, and the stick's driver
// still led those names to the files that stood there at the first export
// (replaced as B-002.gla and B-003.gla, then removed): the day took them for
// programs left beside B's set.
TEST(MachineExportSticksLetterCaseFound, ARemovalRefusedOnAnOrderTypedInAnotherCaseLeavesNothingUnnamed) {
  using exportday::Act;
  PlayStickDay("IVACO", {OtherCase(DayStep(Act::ExportKilled, 1, 1, 0, 7)), DayStep(Act::Export, 1, 1, 0),
                         DayStep(Act::Export, 1, 1, 2), OtherCase(DayStep(Act::StepRefused, 1, 0, 2, 8)),
                         DayStep(Act::Export, 2, 1, 0)});
}

// Found by the export day (seed 94444, day 26): the second working folder
// exports a (three sheets, killed at file step 4), then A (one sheet); this
// one exports A (three sheets) while the stick refuses the first change and
// reads another file at its name, B (killed at file step 4), A (one sheet)
// and a (one other sheet). As above: the day asked for a-002.NC and
// a-003.NC, which no entry bore, and the stick's driver still led them to
// files removed under the other case.
TEST(MachineExportSticksLetterCaseFound, AChangeRefusedOnAnOrderInTwoCasesLeavesNothingUnnamed) {
  using exportday::Act;
  PlayStickDay("N-numbered NC",
               {OtherCase(DayStep(Act::ExportKilled, 0, 1, 0, 4)), DayStep(Act::Export, 0, 1, 2),
                DayStep(Act::StepRefused, 0, 0, 0, 5), DayStep(Act::ExportKilled, 1, 0, 2, 4),
                DayStep(Act::Export, 0, 0, 2), OtherCase(DayStep(Act::Export, 0, 0, 3))});
}

// Found by the export day (seed 95555, day 45): the second working folder
// exports a (two sheets) while the stick refuses the third change; this one
// exports A (two sheets); the second working folder A (one sheet) while the
// stick refuses the second change; the stick to the table and back; the
// second working folder's export of a (two sheets) killed at file step 7.
// The refused export took one program for two earlier ones, a-002.NC (its
// own record's) and A-002.NC (the folder's note's), and named both as not
// removed; completed, it removed A-002.NC and told a-002.NC, the same file,
// as copied, synced or written by another working folder and kept.
// Where a-002.NC was looked for before the last export (as a file manager
// or a shell does), that export read a-002.NC once A-002.NC was removed and
// no entry bore the name, and the stick's driver still led it to the file
// removed: it told it as changed since it was written, or (its own record
// mended) did not put the new a-002.NC in place, told as a file of the
// operator's kept at its name.
TEST(MachineExportSticksLetterCaseFound, AnEarlierProgramOfAnOrderInTwoCasesIsNotToldAsACopy) {
  using exportday::Act;
  const std::vector<exportday::Step> day = {
      OtherCase(DayStep(Act::StepRefused, 0, 1, 1, 3)), DayStep(Act::Export, 0, 0, 1),
      DayStep(Act::StepRefused, 0, 1, 2, 2), DayStep(Act::StickToTheTableAndBack),
      OtherCase(DayStep(Act::ExportKilled, 0, 1, 1, 7))};
  for (const bool lookedFor : {false, true}) {
    SCOPED_TRACE(lookedFor ? "a-002.NC looked for before the last export" : "nothing looked for");
    PlayStickDay("N-numbered NC", day, [&](size_t step, const fs::path& folder) {
      struct stat st {};
      if (lookedFor && step == day.size() - 1) ::lstat((folder / "a-002.NC").c_str(), &st);
    });
  }
}

// Found by the export day (seeds 160001 and 160002, on the code before): an
// export or its completion read a program's name in the other case where no
// entry bore it any more (the folder cleared at the table; the index of an
// Eagle set removed under the other case), the stick's driver still led the
// name to the file gone, and the export told a file of the operator's kept
// at that name, where nothing stood.
// Seed 51014, day 1 (N-numbered NC): a start completing an export of "a"
// cut off before the table's controller cleared the folder. No entry left
// bore a letter, so the disk could not show that it ignores case, the name
// was looked up as typed, and the driver led it to A-001.NC removed.
TEST(MachineExportSticksLetterCaseFound, ANameNoEntryBearsIsNotReadAsTheFileRemovedUnderTheOtherCase) {
  using exportday::Act;
  const struct {
    const char* format;
    std::vector<exportday::Step> day;
  } days[] = {
      {"Champion",
       {DayStep(Act::Export, 1, 0, 1), OtherCase(DayStep(Act::Export, 1, 0, 3)),
        DayStep(Act::AwayDuringExport, 1, 0, 3, 4), DayStep(Act::NoteRemoved, 0, 0, 0, 5),
        OtherCase(DayStep(Act::AwayDuringExport, 1, 0, 3, 5))}},
      {"Eagle",
       {OtherCase(DayStep(Act::AwayDuringExport, 1, 0, 2, 1)), DayStep(Act::OtherStick),
        DayStep(Act::OtherStick, 0, 0, 0, 8), DayStep(Act::StepRefused, 1, 0, 0, 7),
        OtherCase(DayStep(Act::ExportKilled, 1, 0, 1, 6)), DayStep(Act::ExportKilled, 0, 0, 3, 9),
        DayStep(Act::StepRefused, 1, 0, 0, 7)}},
      {"N-numbered NC",
       {DayStep(Act::AwayDuringExport, 0, 0, 3, 3), DayStep(Act::OtherStick), DayStep(Act::OtherStick, 0, 0, 0, 3),
        DayStep(Act::Start), DayStep(Act::OtherStick), DayStep(Act::OtherStick),
        OtherCase(DayStep(Act::ExportKilled, 0, 0, 1, 2)), DayStep(Act::NoteRemoved, 0, 0, 0, 5),
        DayStep(Act::Start)}},
  };
  for (const auto& d : days) {
    SCOPED_TRACE(d.format);
    PlayStickDay(d.format, d.day);
  }
}

// Found by the export day once it typed Bottero's orders in the other case:
// b (two sheets) while the stick refuses the first change, another file read
// at its name; then B (one other sheet), which completes b's export first.
// The day took the line file that completion put in place, b.bot, for a set
// "b" other than B, and so for no program of B's set.
TEST(MachineExportSticksLetterCaseFound, ALineFileCompletedInAnotherCaseIsTheSetsOwn) {
  using exportday::Act;
  PlayStickDay("Bottero", {OtherCase(DayStep(Act::StepRefused, 1, 0, 1, 5)), DayStep(Act::Export, 1, 0, 3)});
}

// Found by the export day (seed 51099, day 25): a (one sheet) written as
// 1-3.Dat under one note, copied off and back by a file manager (the note
// gone), then A (two sheets) under a new note, 4-6.Dat, its record keeping
// 1-3.Dat as nothing vouches for them; the note deleted at the table, and a
// (one sheet) again: 4-6.Dat stayed beside the new set, unnamed. The stick,
// mounted again, gave the copy of 2.Dat the number 2.Dat had when written,
// within the same second of change, so the older record showed one very file
// and the later one none, and the set was taken from the older record, which
// knows nothing of 4-6.Dat. The later record keeps the older one's programs
// with their stamps: it is the later, whatever the numbers show.
TEST(MachineExportSticksNumberedAnew, TheRecordThatKeepsAnotherRecordsProgramsKnowsTheEarlierSet) {
  using exportday::Act;
  PlayStickDay("Bottero",
               {DayStep(Act::AwayDuringExport, 1, 0, 2, 1), DayStep(Act::OtherStick),
                OtherCase(DayStep(Act::AwayDuringExport, 1, 0, 2, 3)), DayStep(Act::OtherStick, 0, 0, 0, 3),
                DayStep(Act::Start), OtherCase(DayStep(Act::FullDisk, 0, 0, 2, 8)),
                DayStep(Act::StartStepRefused, 0, 0, 0, 4), DayStep(Act::AwayDuringExport, 1, 1, 3, 4),
                DayStep(Act::NoteRemoved, 0, 0, 0, 7), DayStep(Act::Start, 0, 1), DayStep(Act::Export, 0, 0, 1),
                DayStep(Act::NoteRemoved, 0, 0, 0, 1), OtherCase(DayStep(Act::Export, 0, 0, 2))});
}

// Found by the export day (seed 51057, day 28), a fault of the day: a (three
// sheets) cut off as the stick was pulled; A (three sheets); A (one other
// sheet) cut off at its first removal, A_2.Sia and A_3.Sia still to remove
// (vouched for by the note when its journal was written); the operator
// deletes the note; C from the second working folder gives the folder a new
// note; a (one other sheet) completes the journal first, which removes them.
// The day knew the set's programs by the names a was typed with, a_2.Sia,
// missed them among the names the journal is to remove, which differ only in
// case, and so wanted them kept as programs nothing vouches for any more.
TEST(MachineExportSticksLetterCaseFound, AJournalWaitingWhenTheNoteWentRemovesAnOrderTypedInAnotherCase) {
  using exportday::Act;
  PlayStickDay("Champion",
               {OtherCase(DayStep(Act::AwayDuringExport, 0, 0, 0, 1)), DayStep(Act::Back), DayStep(Act::Export, 0, 0, 0),
                DayStep(Act::AwayDuringExport, 0, 0, 3, 4), DayStep(Act::Back), DayStep(Act::NoteRemoved, 0, 0, 0, 2),
                DayStep(Act::Export, 2, 1, 2), OtherCase(DayStep(Act::Export, 0, 0, 3))});
}

// Found by the export day, a fault of the day. Seed 51012, day 17 (on a
// stick): A from the second working folder, its note deleted at the table;
// its a cut off before its journal; B from this working folder cut off (the
// stick pulled at a file step); this folder's export of A killed while it
// still completed B's journal, before its own; the folder copied off and back
// without its note; A again from here. This working folder never wrote
// 1-3.Dat and its records know nothing of them, but the day took them for its
// own (the set its killed export of A was foreseen to write bore those names
// and bytes) and wanted them named. Seed 51048, day 3 (on a fixed disk): B
// from the second working folder killed before its journal; B from this one
// killed after its journal, completed at the start; the folder copied off
// and back; B from the second working folder, which wrote none of 101-103.Dat.
TEST(MachineExportSticksTwoWorkingFolders, AnExportKilledBeforeItsJournalMakesNoProgramItsWorkingFoldersOwn) {
  using exportday::Act;
  const struct {
    bool stick;
    std::vector<exportday::Step> day;
  } days[] = {
      {true,
       {DayStep(Act::Export, 0, 1, 0), DayStep(Act::NoteRemoved, 0, 0, 0, 1),
        OtherCase(DayStep(Act::ExportKilled, 0, 1, 2, 2)), DayStep(Act::AwayDuringExport, 1, 0, 2, 3),
        DayStep(Act::OtherStick, 0, 0, 0, 3), DayStep(Act::OtherStick, 0, 0, 0, 8),
        DayStep(Act::ExportKilled, 0, 0, 0, 4), DayStep(Act::NoteRemoved, 0, 0, 0, 7), DayStep(Act::Export, 0, 0, 3)}},
      {false,
       {DayStep(Act::ExportKilled, 1, 1, 2, 2), DayStep(Act::ExportKilled, 1, 0, 2, 2),
        DayStep(Act::StartStepRefused, 0, 0, 0, 7), DayStep(Act::NoteRemoved, 0, 0, 0, 7),
        DayStep(Act::Export, 1, 1, 0)}},
  };
  for (const auto& d : days) {
    SCOPED_TRACE(d.stick ? "on a stick" : "on a fixed disk");
    if (d.stick) {
      PlayStickDay("Bottero", d.day);
      continue;
    }
    if (!exportday::CanMount()) GTEST_SKIP() << "a refused change is played by a mount, which needs root";
    const int f = exportday::FormatIndex("Bottero");
    exportday::Day played(f, false);
    played.PlayEveryStep();
    for (size_t i = 0; i < d.day.size(); ++i) {
      exportday::Step step = d.day[i];
      step.format = f, step.stick = false;
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(step));
      const auto broke = played.Play(step, static_cast<int>(i));
      ASSERT_FALSE(broke.has_value()) << *broke;
    }
  }
}

// Found by the export day (seed 121402, day 14, before it typed Bottero's
// orders in the other case). The second working folder exports A (one
// sheet: 1-3.Dat); the stick to the table and back; B; the stick formatted
// anew and refilled with the folder's files (within the second they were
// written, so of the same time of change); B; A of three
// sheets from the second working folder, which writes 4-6.Dat and keeps
// 1-3.Dat, which it cannot prove its own; its controller deletes the note at
// the table; A (one other sheet) from the second working folder: 4.Dat,
// 5.Dat and 6.Dat stayed beside the new set, unnamed. Two records knew A's
// set: the first export's and the later one's, which keeps the first set's
// programs as they were written. The stick mounted again numbers its files
// anew, and one of the refilled programs, its times kept, was at times
// handed the very number it had when written: the first export's record
// then showed a very file, the later one none, and the earlier set was
// taken from the older record. Which numbers the files get follows the
// order in which they are looked at, and so the order of the records'
// names, drawn from the folders' random ids: the day is played a few times.
TEST(MachineExportSticksNumberedAnew, AnOrderExportedAfterTheNoteWentTwiceLeavesNothingUnnamed) {
  using exportday::Act;
  auto d = [](Act a, int o = 0, int w = 0, int r = 0, int k = 1) { return DayStep(a, o, w, r, k); };
  for (int round = 0; round < 6 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    PlayStickDay("Bottero",
                 {d(Act::AwayDuringExport, 0, 1, 3, 1), d(Act::OtherStick), d(Act::AwayDuringExport, 0, 1, 3, 3),
                  d(Act::OtherStick, 0, 0, 0, 3), d(Act::Export, 2, 1, 1), d(Act::Start, 0, 0), d(Act::Start, 0, 1),
                  d(Act::Touch, 0, 0, 0, 6), d(Act::WritableFolder), d(Act::StepRefused, 0, 0, 3, 3),
                  d(Act::StickElsewhere), d(Act::StepRefused, 0, 0, 2, 7), d(Act::ExportKilled, 2, 1, 3, 1),
                  d(Act::OtherStick), d(Act::AwayDuringExport, 2, 1, 3, 2), d(Act::OtherStick), d(Act::Start, 0, 1),
                  d(Act::ReadOnlyFile, 0, 0, 0, 9), d(Act::Export, 0, 1, 2), d(Act::StickToTheTableAndBack),
                  d(Act::Export, 1, 0, 0), d(Act::Start, 0, 0), d(Act::Start, 0, 1), d(Act::NoteRemoved, 0, 0, 0, 9),
                  d(Act::Export, 1, 0, 3), d(Act::Export, 0, 1, 0), d(Act::NoteRemoved, 0, 0, 0, 1),
                  d(Act::Export, 0, 1, 3)});
  }
}

// A spare copied whole from the stick (its folder's note, and so its id,
// included); an export into the spare cut off once its journal was written;
// the first stick back, the same order exported into it: the spare's
// journal waits on (it was written over by that export's own journal, which
// the copy's id named alike, and so dropped); with the spare back, a start
// completes it there.
TEST(MachineExportSticksJournals, AnExportIntoTheStickLeavesTheJournalOfItsWholeCopyWaiting) {
  using exportday::Act;
  PlayStickDay("IVACO", {DayStep(Act::Export, 2, 1, 3), DayStep(Act::OtherStick, 0, 0, 0, 8),
                         DayStep(Act::ExportKilled, 2, 1, 2, 4), DayStep(Act::OtherStick, 0, 0, 0, 2),
                         DayStep(Act::Export, 2, 1, 1), DayStep(Act::OtherStick, 0, 0, 0, 2),
                         DayStep(Act::Start, 0, 1)});
}

// The note of an export pulled as it began on a stick without an export
// folder is kept when the same export, into the other stick whose folder has
// no note, is pulled after its journal; that journal is carried out on its
// own stick only, not by the temporary files of the same names here.
TEST(MachineExportSticksJournals, ANoteOfAStickWithoutANoteIsKeptWhileTheOtherTakesAnExport) {
  using exportday::Act;
  PlayStickDay("N-numbered NC", {DayStep(Act::OtherStick), DayStep(Act::AwayDuringExport, 0, 1, 2, 1),
                                 DayStep(Act::OtherStick), DayStep(Act::AwayDuringExport, 0, 1, 2, 3),
                                 DayStep(Act::OtherStick), DayStep(Act::Export, 2, 1, 2, 1)});
}

// The temporary files an export of the second working folder left on a
// stick without a note, cut off as it began, tell the first working folder
// (the same process here) nothing of its own journal waiting for the other
// stick, which is carried out there only.
TEST(MachineExportSticksTwoWorkingFolders, AnotherWorkingFoldersCutOffTemporariesTellNoJournalItsStick) {
  using exportday::Act;
  PlayStickDay("IVACO", {DayStep(Act::AwayDuringExport, 1, 1, 1, 1), DayStep(Act::OtherStick, 0, 0, 1, 3),
                         DayStep(Act::OtherStick), DayStep(Act::OtherStick),
                         DayStep(Act::AwayDuringExport, 1, 0, 3, 3), DayStep(Act::OtherStick),
                         DayStep(Act::Export, 2, 0, 0, 9)});
}

// The note of the second working folder's export pulled as it began on the
// other stick, kept while this stick is in, removes no temporary file of the
// first working folder's journal waiting here (the same process here) when
// the second exports into this stick, and each journal is carried out on its
// own stick.
// An export pulled as it began on a stick, the stick back; the second
// working folder's export (one process here, so temporaries of the same
// names' tail) pulled there after its journal, the stick away and back: the
// first working folder's export there leaves the temporaries that journal is
// to place, and the second's next export places them.
TEST(MachineExportSticksTwoWorkingFolders, AnExportLeavesTheTemporariesAnotherWorkingFoldersJournalPlaces) {
  using exportday::Act;
  PlayStickDay("Bottero", {DayStep(Act::AwayDuringExport, 0, 0, 2, 1), DayStep(Act::OtherStick, 0, 0, 0, 3),
                           DayStep(Act::OtherStick, 0, 0, 0, 3), DayStep(Act::AwayDuringExport, 2, 1, 3, 3),
                           DayStep(Act::OtherStick), DayStep(Act::OtherStick, 0, 0, 0, 3),
                           DayStep(Act::Export, 1, 0, 2), DayStep(Act::Export, 2, 1, 2)});
}

TEST(MachineExportSticksTwoWorkingFolders, ANoteOfTheOtherStickRemovesNoTemporaryOfAnotherJournal) {
  using exportday::Act;
  PlayStickDay("N-numbered NC",
               {DayStep(Act::StepRefused, 2, 1, 1, 2), DayStep(Act::AwayDuringExport, 1, 0, 0, 1),
                DayStep(Act::OtherStick, 0, 0, 1, 5), DayStep(Act::AwayDuringExport, 2, 1, 2, 1),
                DayStep(Act::OtherStick, 2, 1, 3, 6), DayStep(Act::AwayDuringExport, 2, 1, 2, 2),
                DayStep(Act::OtherStick, 0, 0, 0, 5), DayStep(Act::Export, 1, 1, 2, 3)});
}



// An export pulled once its journal is written; the same order pulled on the
// other stick (new, without a note) as it gave the folder its note; the first
// stick back, and an export into it pulled as its waiting journal is
// completed, before it wrote anything; the other stick back, and an export
// into it. The export that wrote nothing keeps no note of having begun: it
// would take the other stick's note temporary for its own there, and the
// note of the export cut off on that stick would stay among the records.
TEST(MachineExportSticksJournals, AnExportWhoseStickWentAwayBeforeItWroteAnythingKeepsNoNoteOfIt) {
  using exportday::Act;
  PlayStickDay("IVACO", {DayStep(Act::AwayDuringExport, 0, 0, 3, 2), DayStep(Act::OtherStick, 0, 0, 0, 1),
                         DayStep(Act::AwayDuringExport, 0, 0, 2, 1), DayStep(Act::OtherStick, 0, 0, 0, 3),
                         DayStep(Act::AwayDuringExport, 0, 0, 2, 3), DayStep(Act::OtherStick, 0, 0, 0, 1),
                         DayStep(Act::Export, 2, 0, 2, 1)});
}

// An export pulled as it gave a stick without a note its note, which it left
// unfinished there; the other stick and back; the second working folder's
// export, of the same process here, pulled as it gave that stick its note,
// writing its own unfinished note of another id at the same name; the other
// stick, and back; an export of the first order: the file at that name is
// the second export's, not a leftover of the first, whose note is not held
// to go with it (the folder shows nothing of that export any more); no
// operator file is lost, and the first order's set is whole.
TEST(MachineExportSticksJournals, TheOtherWorkingFoldersUnfinishedNoteAtTheSameNameIsNoLeftoverOfTheCutOffExport) {
  using exportday::Act;
  PlayStickDay("IVACO", {DayStep(Act::AwayDuringExport, 0, 0, 2, 1), DayStep(Act::OtherStick, 0, 0, 0, 1),
                         DayStep(Act::OtherStick, 0, 0, 0, 1), DayStep(Act::AwayDuringExport, 2, 1, 1, 1),
                         DayStep(Act::OtherStick, 0, 0, 0, 1), DayStep(Act::OtherStick, 0, 0, 0, 3),
                         DayStep(Act::Export, 0, 0, 1, 1)});
}

// Two working folders (two processes) export order B into a folder without
// its note: the first, killed before its journal, gave the folder its note;
// the second, killed as it began, took that note for the folder's. The
// first one's next start leaves the note it gave in place, as the second
// export's temporary program stands beside it, so that the second one's
// next export finds its folder by that note and removes its temporary
// program instead of keeping its note aside for a folder that never comes
// back. On a stick alike.
TEST(MachineExportRecords, AnExportKilledUnderANoteAnotherKilledExportGaveLeavesNoTemporaryFile) {
  using exportday::Act;
  const int nc = exportday::FormatIndex("N-numbered NC");
  for (const bool stick : {false, true}) {
    SCOPED_TRACE(stick ? "on a stick" : "in a folder");
    if (stick && !exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
    auto step = [&](Act act, int order, int work, int result, int k = 1) {
      return exportday::Step{nc, stick, act, order, work, result, k};
    };
    const std::vector<exportday::Step> day = {step(Act::ExportKilled, 1, 0, 0, 2), step(Act::ExportKilled, 1, 1, 3, 1),
                                              step(Act::Export, 0, 0, 3), step(Act::Export, 2, 1, 2)};
    exportday::Day played(nc, stick);
    for (size_t i = 0; i < day.size(); ++i) {
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
      if (const auto broke = played.Play(day[i], static_cast<int>(i))) {
        ADD_FAILURE() << *broke;
        break;
      }
    }
  }
}

// A folder whose note is gone (the earlier programs of order A known by it),
// two working folders' exports of A killed in it: the first gave the folder
// a new note, the second began under that note. The first one's start keeps
// the note for the second one's temporaries (taken back, they would stay in
// the folder for good); the first one's next export of A still finds the
// earlier programs by what it wrote, though the note's id is none its
// records know, and removes them (they were once left beside the new set,
// unnamed).
TEST(MachineExportRecords, AFolderKeepingTheNoteAKilledExportGaveLosesNoneOfItsEarlierPrograms) {
  Orders orders;
  const Format f = KindsOfSets().front();
  test::TempFolder tmp;
  const TMachineJob job = orders.JobRecordedIn(tmp / "work"), other = orders.JobRecordedIn(tmp / "other");
  const fs::path folder = tmp / "set";
  FakeServices services;
  TCut_Machine writer(services);
  int counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
  const Holding oldSet = HoldingOf(folder);
  const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, counter);
  const std::vector<std::string> gone = Gone(oldSet, newSet);
  ASSERT_FALSE(gone.empty());
  ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
  EXPECT_EQ(ExportKilledAt(2, f, writer, folder, &orders.one, job, counter), 77);
  EXPECT_EQ(ExportKilledAt(1, f, writer, folder, &orders.two[0], other, counter), 77);
  CompleteInterruptedExports(job.RecordFolder);
  services.Clear();
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
  EXPECT_EQ(HoldingOf(folder), newSet);
  EXPECT_NE(AllMessages(services).find(RemovedMessage(gone)), std::string::npos) << AllMessages(services);
  CompleteInterruptedExports(other.RecordFolder);
  ExpectNothingLeftOver(folder, job.RecordFolder);
  ExpectNothingLeftOver(folder, other.RecordFolder);
}


// The folder's note lost while the earlier programs of order A stand: deleted
// by hand, or replaced by the note a killed export gave, kept for another
// working folder's export killed under it. Order B exported under the new
// note first, then A again: the record of the new note's id knows B, and
// neither it nor the note knows A. The earlier programs of A still go where
// the disk proves them the files written (they once stayed beside the new
// set, unnamed); on a stick mounted again it cannot, and they stay, named.
enum class NoteLost { Deleted, GivenByAKilledExport };

void LoseTheNote(NoteLost how, const Format& f, TCut_Machine& writer, const fs::path& folder, Orders& orders,
                 const TMachineJob& job, const TMachineJob& other) {
  ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
  if (how == NoteLost::Deleted) return;
  EXPECT_EQ(ExportKilledAt(2, f, writer, folder, &orders.one, job, 0), 77);
  EXPECT_EQ(ExportKilledAt(1, f, writer, folder, &orders.two[0], other, 0), 77);
  CompleteInterruptedExports(job.RecordFolder);
}

TEST(MachineExportRecords, AnotherOrderExportedUnderANewNoteLeavesNoEarlierProgramUnnamed) {
  Orders orders;
  const Format f = KindsOfSets().front();
  for (const NoteLost how : {NoteLost::Deleted, NoteLost::GivenByAKilledExport}) {
    SCOPED_TRACE(how == NoteLost::Deleted ? "note deleted" : "note given by a killed export");
    test::TempFolder tmp;
    const TMachineJob job = orders.JobRecordedIn(tmp / "work"), other = orders.JobRecordedIn(tmp / "other");
    const fs::path folder = tmp / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
    const Holding oldSet = HoldingOf(folder);
    const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, 0);
    const Holding setB = Fresh(f, tmp / "freshB", "B", &orders.again, job, 0);
    const std::vector<std::string> gone = Gone(oldSet, newSet);
    ASSERT_FALSE(gone.empty());
    LoseTheNote(how, f, writer, folder, orders, job, other);
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "B", &orders.again, job, counter)) << services.LastMessage();
    services.Clear();
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
    EXPECT_EQ(NamesOf(HoldingOf(folder)), NamesOf(newSet + setB)) << AllMessages(services);
    EXPECT_TRUE(HoldingOf(folder) == newSet + setB);
    EXPECT_NE(AllMessages(services).find(RemovedMessage(gone)), std::string::npos) << AllMessages(services);
    CompleteInterruptedExports(other.RecordFolder);
    ExpectNothingLeftOver(folder, job.RecordFolder);
    ExpectNothingLeftOver(folder, other.RecordFolder);
  }
}

TEST(MachineExportSticksNumberedAnew, AnotherOrderExportedUnderANewNoteLeavesNoEarlierProgramUnnamed) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    // Names that follow the folder or a running counter are no order's own.
    if (f.folderIsTheSet || std::string(f.what) == "Bottero") continue;
    for (const NoteLost how : {NoteLost::Deleted, NoteLost::GivenByAKilledExport}) {
      SCOPED_TRACE(std::string(f.what) +
                   (how == NoteLost::Deleted ? ", note deleted" : ", note given by a killed export"));
      StickPlant plant(orders, test::TStickDisk::ExFat);
      ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      const fs::path folder = plant.Media() / "set";
      const TMachineJob other = orders.JobRecordedIn(plant.tmp / "other");
      ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
      const Holding oldSet = HoldingOf(folder);
      const Holding newSet = plant.FreshSet(f, "new", &orders.one, 0);
      const Holding setB = Fresh(f, plant.tmp / "freshB", "B", &orders.again, plant.job, 0);
      LoseTheNote(how, f, plant.writer, folder, orders, plant.job, other);
      int counter = 0;
      ASSERT_TRUE(f.run(plant.writer, folder, "B", &orders.again, plant.job, counter)) << plant.services.LastMessage();
      std::mt19937_64 rng(3);
      ASSERT_TRUE(plant.stick1.Unmount());
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      plant.stick1.LookAtEverything(rng);
      plant.services.Clear();
      ASSERT_TRUE(plant.Export(f, folder, &orders.one, 0)) << plant.services.LastMessage();
      const std::vector<std::string> kept = Gone(oldSet, newSet);
      Holding expected = newSet + setB;
      for (const std::string& name : kept) expected[name] = oldSet.at(name);
      EXPECT_EQ(NamesOf(HoldingOf(folder)), NamesOf(expected));
      EXPECT_TRUE(HoldingOf(folder) == expected);
      // (The other working folder's temporary is named too, until its start.)
      EXPECT_EQ(AllMessages(plant.services).rfind(EarlierProgramsUnnotedText(folder.string(), kept) + "\n", 0), 0u)
          << AllMessages(plant.services);
      CompleteInterruptedExports(other.RecordFolder);
      ExpectNothingLeftOver(folder, other.RecordFolder);
      ExpectNothingLeftOver(folder, plant.job.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  }
}


// Order A exported by this working folder, then twice by the second one, one
// of whose programs was copied off and back in between: the second one's
// last export keeps it and names it as a copy. This working folder's next
// export of A finds other bytes than it wrote at that name, and the folder's
// note, written by the second one's last export, no longer names the copy:
// the program stays as the copy, and is not told as changed after it was
// written: the operator never touched it.
TEST(MachineExportRecords, AProgramTheOtherWorkingFolderKeptAsACopyIsNotToldAsChanged) {
  using exportday::Act;
  const int nc = exportday::FormatIndex("N-numbered NC");
  auto step = [&](Act act, int order, int work, int result, int k = 1) {
    return exportday::Step{nc, false, act, order, work, result, k};
  };
  const std::vector<exportday::Step> day = {step(Act::Export, 0, 0, 0), step(Act::Export, 0, 1, 1),
                                            step(Act::CopyOffAndBack, 0, 0, 0, 3), step(Act::Export, 0, 1, 2),
                                            step(Act::Export, 0, 0, 3)};
  exportday::Day played(nc, false);
  std::string copy;
  for (size_t i = 0; i < day.size(); ++i) {
    SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
    const auto broke = played.Play(day[i], static_cast<int>(i));
    ASSERT_FALSE(broke.has_value()) << *broke;
    if (i == 3) copy = exportday::BytesOf(played.Folder() / "A-002.NC");
  }
  ASSERT_NE(copy, "(none)");
  EXPECT_EQ(exportday::BytesOf(played.Folder() / "A-002.NC"), copy);
}


// Order A exported by this working folder (three sheets), then by the second
// one (two sheets, other bytes), whose program at the second name the
// operator edits after: the note names the bytes that export wrote there, so
// the file was changed after it was written, and this working folder's next
// export of A says so (the other export's since is no cover for it).
TEST(MachineExportRecords, AProgramTheOtherWorkingFolderWroteAndTheOperatorEditedIsToldAsChanged) {
  Orders orders;
  const Format f = KindsOfSets().front();
  test::TempFolder tmp;
  const TMachineJob job = orders.JobRecordedIn(tmp / "work"), other = orders.JobRecordedIn(tmp / "other");
  const fs::path folder = tmp / "set";
  FakeServices services;
  TCut_Machine writer(services);
  int counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.two[0], other, counter)) << services.LastMessage();
  const Holding twoSets = HoldingOf(folder);
  ASSERT_EQ(twoSets.size(), 2u);
  const std::string edited = std::next(twoSets.begin())->first;
  {
    std::ofstream out(folder / edited, std::ios::app | std::ios::binary);
    out << "edited";
  }
  const std::string editedBytes = ReadFileBytes(folder / edited).value();
  services.Clear();
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
  EXPECT_EQ(ReadFileBytes(folder / edited), editedBytes);
  const std::string told = AllMessages(services);
  EXPECT_EQ(NamesListedAfter(told, kEarlierProgramsChangedText), std::vector<std::string>{edited}) << told;
}

// Order A exported by this working folder, then twice by the second one,
// whose last export keeps a copy of one of its programs and names it so. The
// operator edits that copy; this working folder exports A again, then the
// second one: its record knows the copy with the bytes it was kept with, so
// the file was changed since, whatever export came in between, and it says
// so (else no export ever tells the edited file beside the new set).
TEST(MachineExportRecords, ACopyKeptAndEditedSinceIsToldAsChangedByTheWorkingFolderThatKeptIt) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    // Names that follow a running counter are no order's own.
    if (std::string(f.what) == "Bottero") continue;
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    const TMachineJob job = orders.JobRecordedIn(tmp / "work"), other = orders.JobRecordedIn(tmp / "other");
    const fs::path folder = tmp / "set";
    FakeServices services;
    TCut_Machine writer(services);
    const Holding oneSet = Fresh(f, tmp / "fresh", "A", &orders.one, other, 0);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.two[0], other, counter)) << services.LastMessage();
    const std::vector<std::string> copied = Gone(HoldingOf(folder), oneSet);
    ASSERT_EQ(copied.size(), 1u);
    const fs::path copy = folder / copied[0], off = tmp / "off";
    fs::copy_file(copy, off);
    fs::remove(copy);
    fs::copy_file(off, copy);
    services.Clear();
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, other, counter)) << services.LastMessage();
    ASSERT_EQ(NamesListedAfter(AllMessages(services), kEarlierProgramsKeptText), copied) << AllMessages(services);
    {
      std::ofstream out(copy, std::ios::app | std::ios::binary);
      out << "edited";
    }
    const std::string editedBytes = ReadFileBytes(copy).value();
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.again, job, counter)) << services.LastMessage();
    services.Clear();
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, other, counter)) << services.LastMessage();
    const std::string told = AllMessages(services);
    EXPECT_EQ(NamesListedAfter(told, kEarlierProgramsChangedText), copied) << told;
    EXPECT_EQ(ReadFileBytes(copy), editedBytes);
  }
}

// Order A exported by this working folder (three sheets), whose third program
// the operator edits; then the second working folder exports A (two sheets)
// under the same note. That export writes nothing at the third name, and the
// note names there the bytes this one wrote: the file was changed after it
// was written, and that export, whose set it now stands beside, says so. It
// stays through this one's next export of A, which does not tell it again.
TEST(MachineExportRecords, AProgramEditedBeforeTheOtherWorkingFoldersExportIsToldAsChanged) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    // Names that follow a running counter are no order's own.
    if (std::string(f.what) == "Bottero") continue;
    SCOPED_TRACE(f.what);
    test::TempFolder tmp;
    const TMachineJob job = orders.JobRecordedIn(tmp / "work"), other = orders.JobRecordedIn(tmp / "other");
    const fs::path folder = tmp / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, 0);
    const Holding otherSet = Fresh(f, tmp / "fresh2", "A", &orders.two[0], other, 0);
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
    const Holding three = HoldingOf(folder);
    const std::vector<std::string> third = Gone(three, otherSet);
    ASSERT_EQ(third.size(), 1u);
    {
      std::ofstream out(folder / third[0], std::ios::app | std::ios::binary);
      out << "edited";
    }
    const std::string editedBytes = ReadFileBytes(folder / third[0]).value();
    services.Clear();
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.two[0], other, counter)) << services.LastMessage();
    const std::string toldByTheOther = AllMessages(services);
    EXPECT_EQ(NamesListedAfter(toldByTheOther, kEarlierProgramsChangedText), third) << toldByTheOther;
    services.Clear();
    counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
    const std::string told = AllMessages(services);
    EXPECT_EQ(NamesListedAfter(told, kEarlierProgramsChangedText), std::vector<std::string>{}) << told;
    Holding expected = newSet;
    expected[third[0]] = editedBytes;
    EXPECT_EQ(NamesOf(HoldingOf(folder)), NamesOf(expected)) << told;
    EXPECT_TRUE(HoldingOf(folder) == expected);
  }
}

// The second working folder exports order A under a note it gives the folder
// (it knows none of the folder's programs); this one then exports A (one
// sheet). Where this one's programs of A (three sheets) stood before its note
// was deleted, its third one, named by neither the note nor a record of the
// note's id, goes with the other's second (it once stayed beside the new set,
// unnamed). Where this one's A went onto another stick only, with the bytes
// the other one's programs hold here, the operator's file at the third one's
// name is no program of it and is not told as changed.
enum class EarlierSetOfThisOne { Here, OnAnotherStick };

TEST(MachineExportRecords, TheOtherWorkingFoldersExportUnderANewNoteLeavesNoEarlierProgramUnnamed) {
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    // Names that follow a running counter are no order's own.
    if (std::string(f.what) == "Bottero") continue;
    for (const EarlierSetOfThisOne where : {EarlierSetOfThisOne::Here, EarlierSetOfThisOne::OnAnotherStick}) {
      SCOPED_TRACE(std::string(f.what) +
                   (where == EarlierSetOfThisOne::Here ? ", here" : ", on another stick"));
      test::TempFolder tmp;
      const TMachineJob job = orders.JobRecordedIn(tmp / "work"), other = orders.JobRecordedIn(tmp / "other");
      const fs::path folder = tmp / "set";
      FakeServices services;
      TCut_Machine writer(services);
      int counter = 0;
      const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, 0);
      Holding expected = newSet;
      if (where == EarlierSetOfThisOne::Here) {
        ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
        const Holding oldSet = HoldingOf(folder);
        ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
        counter = 0;
        ASSERT_TRUE(f.run(writer, folder, "A", &orders.two[0], other, counter)) << services.LastMessage();
        services.Clear();
        counter = 0;
        ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
        EXPECT_EQ(AllMessages(services), RemovedMessage(Gone(oldSet, newSet)) + "\n");
      } else {
        const fs::path stick = tmp / "stick" / "set";
        ASSERT_TRUE(f.run(writer, stick, "A", &orders.three[0], job, counter)) << services.LastMessage();
        const Holding onStick = HoldingOf(stick);
        // The other one's set: the first two sheets of the same order.
        orders.three[1].Next = nullptr;
        const Holding twoOfThree = Fresh(f, tmp / "fresh2", "A", &orders.three[0], other, 0);
        const std::vector<std::string> notTheOthers = Gone(onStick, twoOfThree);
        ASSERT_EQ(notTheOthers.size(), 1u);
        const std::string third = notTheOthers[0];
        fs::create_directories(folder);
        ASSERT_TRUE(WriteFileAtomic(folder / third, "the operator's own"));
        counter = 0;
        const bool exported = f.run(writer, folder, "A", &orders.three[0], other, counter);
        orders.three[1].Next = &orders.three[2];
        ASSERT_TRUE(exported) << services.LastMessage();
        const Holding before = HoldingOf(folder);
        // Those of the other one's programs the new set does not write hold
        // what this one's on the stick hold at their names.
        for (const std::string& name : Gone(twoOfThree, newSet))
          ASSERT_EQ(onStick.at(name), before.at(name)) << name;
        services.Clear();
        counter = 0;
        ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
        expected[third] = before.at(third);
        // His file at a name of the order's own pattern, which no record knows, is named.
        EXPECT_EQ(AllMessages(services), RemovedMessage(Gone(twoOfThree, newSet)) + "\n" +
                                             ProgramsNotProvenText(folder.string(), {third}) + "\n");
      }
      EXPECT_EQ(NamesOf(HoldingOf(folder)), NamesOf(expected)) << AllMessages(services);
      EXPECT_TRUE(HoldingOf(folder) == expected);
    }
  }
}

// As above on an exFAT stick taken to the table and back between the two
// exports: the disk numbers its files anew and cannot tell this working
// folder's third program from a copy of it. The other one's second goes, as
// its note names it; this one's third stays and is named.
TEST(MachineExportSticksNumberedAnew, TheOtherWorkingFoldersExportUnderANewNoteLeavesNoEarlierProgramUnnamed) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    // Names that follow a running counter are no order's own.
    if (std::string(f.what) == "Bottero") continue;
    SCOPED_TRACE(f.what);
    StickPlant plant(orders, test::TStickDisk::ExFat);
    ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set";
    const TMachineJob other = orders.JobRecordedIn(plant.tmp / "other");
    ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
    const Holding oldSet = HoldingOf(folder);
    const Holding newSet = plant.FreshSet(f, "new", &orders.one, 0);
    const Holding otherSet = plant.FreshSet(f, "other", &orders.two[0], 0);
    ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
    int counter = 0;
    ASSERT_TRUE(f.run(plant.writer, folder, "A", &orders.two[0], other, counter)) << plant.services.LastMessage();
    std::mt19937_64 rng(5);
    ASSERT_TRUE(plant.stick1.Unmount());
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    plant.stick1.LookAtEverything(rng);
    plant.services.Clear();
    ASSERT_TRUE(plant.Export(f, folder, &orders.one, 0)) << plant.services.LastMessage();
    Holding expected = newSet;
    std::vector<std::string> kept;
    for (const auto& [name, bytes] : oldSet)
      if (!newSet.count(name) && !otherSet.count(name)) kept.push_back(name), expected[name] = bytes;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(NamesOf(HoldingOf(folder)), NamesOf(expected)) << AllMessages(plant.services);
    EXPECT_TRUE(HoldingOf(folder) == expected);
    EXPECT_EQ(AllMessages(plant.services), RemovedMessage(Gone(otherSet, newSet)) + "\n" +
                                               EarlierProgramsUnnotedText(folder.string(), kept) + "\n");
    ASSERT_TRUE(plant.stick1.Unmount());
  }
}

// What a folder holds with its names as a disk that does not tell case reads
// them: "SET-001.Cp!" and "set-001.Cp!" are one name there.
Holding CaseFolded(const Holding& h) {
  Holding folded;
  for (const auto& [name, bytes] : h) {
    std::string low = name;
    for (char& c : low)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    folded[low] = bytes;
  }
  return folded;
}

// The export folder on an exFAT stick typed in another case at the next
// export of the order ("SET" for "set"; the disk takes them for one folder):
// it leaves exactly the new set beside the operator's files and removes only
// the earlier programs the new set does not write, also where the names follow
// the folder (Eagle) and the new programs take the earlier ones' entries.
TEST(MachineExportSticksNumberedAnew, TheFolderTypedInAnotherCaseKeepsTheNewPrograms) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  for (const Format& f : KindsOfSets()) {
    SCOPED_TRACE(f.what);
    StickPlant plant(orders, test::TStickDisk::ExFat);
    ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set";
    const Holding operatorFiles = PutStickOperatorFiles(folder, f);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
    std::mt19937_64 rng(1);
    ASSERT_TRUE(plant.stick1.Unmount());
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    plant.stick1.LookAtEverything(rng);
    const Holding before = HoldingOf(folder);
    plant.services.Clear();
    ASSERT_TRUE(plant.Export(f, plant.Media() / "SET", &orders.two[0], 3)) << plant.services.LastMessage();
    EXPECT_EQ(AllMessages(plant.services), RemovedMessage(Gone(before, operatorFiles + newSet)) + "\n" +
                                               LookAlikesMessage(plant.Media() / "SET", f));
    // Read after the stick's next mount: what the table finds.
    ASSERT_TRUE(plant.stick1.Unmount());
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    EXPECT_EQ(CaseFolded(HoldingOf(folder)), CaseFolded(operatorFiles + newSet));
    ExpectNothingLeftOver(folder, plant.job.RecordFolder);
    ASSERT_TRUE(plant.stick1.Unmount());
  }
}


// A folder whose note is gone (the earlier programs of order A known by it)
// gets a new note from another export: the second working folder's export of
// A, which knows nothing of them, or an export of order B. The next export of
// A still finds its earlier programs by what it wrote, though the note names
// no export of A it knows, and removes them (they were once left beside the
// new set, unnamed).
TEST(MachineExportRecords, AFolderWhoseNoteWasGivenAnewLosesNoneOfTheEarlierPrograms) {
  struct Case {
    const char* what;
    bool otherWorkingFolder;  // else this one's export of order B
  };
  Orders orders;
  const Format f = KindsOfSets().front();
  for (const Case& c : {Case{"the second working folder's export of A", true},
                        Case{"an export of order B", false}}) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    const TMachineJob job = orders.JobRecordedIn(tmp / "work"), other = orders.JobRecordedIn(tmp / "other");
    const fs::path folder = tmp / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
    const int next = counter;
    const Holding oldSet = HoldingOf(folder);
    const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, next);
    const std::vector<std::string> gone = Gone(oldSet, newSet);
    ASSERT_FALSE(gone.empty());
    ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
    if (c.otherWorkingFolder)
      ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, other, counter)) << services.LastMessage();
    else
      ASSERT_TRUE(f.run(writer, folder, "B", &orders.one, job, counter)) << services.LastMessage();
    const Holding before = HoldingOf(folder);
    for (const std::string& name : gone) ASSERT_TRUE(before.count(name)) << name;
    services.Clear();
    counter = next;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
    Holding want = newSet;
    if (!c.otherWorkingFolder)
      for (const auto& [name, bytes] : before)
        if (!oldSet.count(name)) want[name] = bytes;  // order B's set stays
    EXPECT_EQ(HoldingOf(folder), want);
    EXPECT_EQ(AllMessages(services), RemovedMessage(gone) + "\n");
    ExpectNothingLeftOver(folder, job.RecordFolder);
    ExpectNothingLeftOver(folder, other.RecordFolder);
  }
}

// The folder's note deleted while the journal of an export of order A, killed
// once it had begun to put its set in place, waits; the next export of A
// leaves exactly its own set. (The journal knows its folder as the folder
// itself on a disk that keeps its files' numbers, not by the note alone.)
TEST(MachineExportRecords, AJournalWaitingWhenTheFoldersNoteIsDeletedLeavesNothingBesideTheNextSet) {
  Orders orders;
  const Format f = KindsOfSets().front();
  for (int k = 3; k <= 6; ++k) {
    SCOPED_TRACE("killed at file step " + std::to_string(k));
    test::TempFolder tmp;
    const TMachineJob job = orders.JobRecordedIn(tmp / "work");
    const fs::path folder = tmp / "set";
    FakeServices services;
    TCut_Machine writer(services);
    int counter = 0;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.three[0], job, counter)) << services.LastMessage();
    const int next = counter;
    const Holding newSet = Fresh(f, tmp / "fresh", "A", &orders.one, job, next);
    ASSERT_EQ(ExportKilledAt(k, f, writer, folder, &orders.two[0], job, counter), 77);
    ASSERT_TRUE(JournalIn(job.RecordFolder));
    ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
    counter = next;
    ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, job, counter)) << services.LastMessage();
    EXPECT_EQ(HoldingOf(folder), newSet);
    EXPECT_FALSE(JournalIn(job.RecordFolder));
    ExpectNothingLeftOver(folder, job.RecordFolder);
  }
}

// Bottero on an exFAT stick: an export whose folder goes away at a removal,
// the other stick at the path, the note deleted there by hand and by the
// table's controller, with exports killed and starts between; then order A
// (three sheets). Several records know the set's programs by their bytes
// alone (the stick numbers its files anew): the one of which most stand is
// taken, whatever the random ids make of the records' order by name (the
// first by name once left 4.Dat to 6.Dat beside the new set, unnamed, in
// about half the rounds). Where the two sticks are written within the same
// second (the stick keeps whole seconds), the first working folder's programs
// on the first stick and the second's of the same bytes on the other have
// equal times of change: a record of the other stick is no record of the very
// files here for that, and leaves the choice to the count.
TEST(MachineExportSticksNumberedAnew, TheRecordOfWhichMostProgramsStandKnowsTheEarlierSet) {
  using exportday::Act;
  const int bottero = exportday::FormatIndex("Bottero");
  if (!exportday::StickDays()) GTEST_SKIP() << "no exFAT stick image can be mounted here";
  auto step = [&](Act act, int work = 0, int result = 0, int k = 1) {
    return exportday::Step{bottero, true, act, 0, work, result, k};
  };
  const std::vector<exportday::Step> day = {
      step(Act::AwayDuringExport, 0, 3, 5), step(Act::OtherStick),        step(Act::Export, 1, 2),
      step(Act::NoteRemoved, 0, 0, 2),     step(Act::ExportKilled, 1, 1, 2), step(Act::ExportKilled, 0, 2, 2),
      step(Act::Start, 0),                 step(Act::Start, 1),              step(Act::NoteRemoved, 0, 0, 1),
      step(Act::Export, 0, 0)};
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    exportday::Day played(bottero, true);
    for (size_t i = 0; i < day.size(); ++i) {
      SCOPED_TRACE(std::to_string(i + 1) + ". " + exportday::Describe(day[i]));
      const auto broke = played.Play(day[i], static_cast<int>(i));
      ASSERT_FALSE(broke.has_value()) << *broke;
    }
  }
}


// The formats whose programs are named by the order (or by the chosen name, which follows the order).
std::vector<Format> FormatsNamedByTheOrder() {
  std::vector<Format> named;
  for (const Format& f : Formats())
    if (std::set<std::string>{"IVACO", "N-numbered NC", "CATCH", "MorningSun", "Champion", "Bottero"}.count(f.what))
      named.push_back(f);
  return named;
}

// The names of `earlier` that `later` does not hold in any case.
std::vector<std::string> GoneInAnyCase(const std::vector<std::string>& earlier, const Holding& later) {
  const Holding folded = CaseFolded(later);
  std::vector<std::string> names;
  for (const std::string& name : earlier)
    if (!folded.count(CaseFolded(Holding{{name, ""}}).begin()->first)) names.push_back(name);
  return names;
}

class MachineExportSticksLetterCase : public ::testing::TestWithParam<test::TStickDisk> {};

// An order exported (three sheets) and exported again typed in another
// letter case (one sheet), then in the first case again (two sheets). On a
// stick that ignores case (exFAT) the programs of the two cases are the same
// files and the order is one set: each export leaves exactly its own set,
// the earlier programs it does not write removed and said so. On a disk
// that tells case (ext4) the two are two orders, each kept whole.
TEST_P(MachineExportSticksLetterCase, AnOrderTypedInAnotherCaseLeavesExactlyItsNewSet) {
  VETRIX_SKIP_WITHOUT_STICK(GetParam());
  const bool ignoresCase = GetParam() == test::TStickDisk::ExFat;
  Orders orders;
  for (const Format& f : FormatsNamedByTheOrder()) {
    for (const auto& [first, second] : {std::pair<std::string, std::string>{"R-17", "r-17"},
                                        std::pair<std::string, std::string>{"订单A12", "订单a12"}}) {
      SCOPED_TRACE(std::string(f.what) + ", " + first + " then " + second);
      StickPlant plant(orders, GetParam());
      ASSERT_TRUE(plant.stick1.Made()) << plant.stick1.Why();
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      const fs::path folder = plant.Media() / "set";
      const Holding operatorFiles = PutStickOperatorFiles(folder, f);
      auto exportAs = [&](const std::string& order, TBigpeiceLink* sheets, int from) {
        const Holding fresh = Fresh(f, plant.tmp / "fresh" / (order + std::to_string(from)), order, sheets,
                                    plant.job, from);
        plant.services.Clear();
        plant.counter = from;
        EXPECT_TRUE(f.run(plant.writer, folder, order, sheets, plant.job, plant.counter))
            << order << ": " << plant.services.LastMessage();
        return fresh;
      };
      const Holding three = exportAs(first, &orders.three[0], 0);
      const Holding before = HoldingOf(folder);
      const Holding one = exportAs(second, &orders.one, 3);
      if (!ignoresCase) {
        EXPECT_EQ(HoldingOf(folder), operatorFiles + three + one);
        EXPECT_EQ(AllMessages(plant.services), "");
        continue;
      }
      EXPECT_EQ(CaseFolded(HoldingOf(folder)), CaseFolded(operatorFiles + one));
      EXPECT_EQ(AllMessages(plant.services), RemovedMessage(GoneInAnyCase(Gone(before, operatorFiles), one)) + "\n");
      const Holding between = HoldingOf(folder);
      const Holding two = exportAs(first, &orders.two[0], 10);
      EXPECT_EQ(CaseFolded(HoldingOf(folder)), CaseFolded(operatorFiles + two));
      const std::vector<std::string> gone = GoneInAnyCase(Gone(between, operatorFiles), two);
      EXPECT_EQ(AllMessages(plant.services), gone.empty() ? "" : RemovedMessage(gone) + "\n");
      ExpectNothingLeftOver(folder, plant.job.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Disks, MachineExportSticksLetterCase,
                         ::testing::Values(test::TStickDisk::ExFat, test::TStickDisk::Ext4),
                         [](const ::testing::TestParamInfo<test::TStickDisk>& info) {
                           return std::string(test::StickDiskName(info.param));
                         });


// The formats of every kind of set the journals' items concern.
std::vector<Format> StickFormats() {
  std::vector<Format> kinds;
  for (const Format& f : Formats())
    if (std::set<std::string>{"IVACO", "N-numbered NC", "Champion", "Bottero", "Eagle", "CATCH", "MorningSun"}.count(
            f.what))
      kinds.push_back(f);
  return kinds;
}

// Each format of StickFormats() played on exFAT sticks of its own (made, not mounted).
void OnAStickPerFormat(Orders& orders, const std::function<void(const Format&, StickPlant&)>& play) {
  for (const Format& f : StickFormats()) {
    SCOPED_TRACE(f.what);
    StickPlant plant(orders, test::TStickDisk::ExFat);
    ASSERT_TRUE(plant.stick1.Made() && plant.stick2.Made()) << plant.stick1.Why() << plant.stick2.Why();
    play(f, plant);
  }
}

// On stick 1 at the plant's path: the folder afresh with the operator's
// files and order A's `first` (counter 0), then the export of its `second`
// (counter 3) killed at file step `k`, with what the operator does
// between them (`meanwhile`). The child's exit; `operatorFiles`: what the
// folder held before the first export.
int StickExportKilledAt(StickPlant& plant, const Format& f, int k, TBigpeiceLink* first, TBigpeiceLink* second,
                        Holding& operatorFiles, const std::function<void()>& meanwhile = {}) {
  const fs::path folder = plant.Media() / "set";
  EXPECT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  fs::remove_all(folder);
  fs::remove_all(plant.job.RecordFolder);
  operatorFiles = PutStickOperatorFiles(folder, f);
  EXPECT_TRUE(plant.Export(f, folder, first, 0)) << plant.services.LastMessage();
  if (meanwhile) meanwhile();
  return ExportKilledAt(k, f, plant.writer, folder, second, plant.job, 3);
}

// A program of `newSet` holds its new bytes at a name of `oldSet`.
bool NewProgramAtAnOldName(const fs::path& folder, const Holding& oldSet, const Holding& newSet) {
  for (const auto& [name, bytes] : newSet)
    if (oldSet.count(name) && ReadFileBytes(folder / name) == bytes) return true;
  return false;
}

// Stick 1's export of order A cut off once a program of the new set is in
// place; the spare stick, a whole copy of stick 1 made before the export
// (its note and so the folder's id with it), put in at the path. The start
// leaves the spare as it is and says the export waits for its own stick,
// with no false reason; stick 1 back, the start completes the new set there.
TEST(MachineExportStickCopies, ASpareCopiedWholeTakesNoExportCutOffOnTheOtherStick) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    const fs::path folder = plant.Media() / "set", copy = plant.tmp / "copy";
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    bool played = false;
    for (int k = 1; !played && k < 40; ++k) {
      SCOPED_TRACE("cut off at file step " + std::to_string(k));
      Holding operatorFiles;
      const int exit = StickExportKilledAt(plant, f, k, &orders.three[0], &orders.two[0], operatorFiles, [&] {
        fs::remove_all(copy);
        fs::copy(folder, copy, fs::copy_options::recursive);
      });
      ASSERT_TRUE(exit == 0 || exit == 77) << exit;
      const bool cutInPlace = exit == 77 && JournalIn(plant.job.RecordFolder) &&
                              NewProgramAtAnOldName(folder, oldSet, newSet);
      ASSERT_TRUE(plant.stick1.Unmount());
      if (exit == 0) break;
      if (!cutInPlace) continue;
      played = true;
      ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
      fs::remove_all(folder);
      fs::copy(copy, folder, fs::copy_options::recursive);
      const Holding spare = HoldingOf(folder);
      const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
      EXPECT_NE(start.find(kExportWaitsForItsFolderText), std::string::npos) << start;
      EXPECT_EQ(start.find(kProgramRestoredText), std::string::npos) << start;
      EXPECT_EQ(FalseReasonIn(start), "") << start;
      EXPECT_EQ(HoldingOf(folder), spare);
      EXPECT_TRUE(JournalIn(plant.job.RecordFolder));
      ASSERT_TRUE(plant.stick2.Unmount());
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
      EXPECT_EQ(HoldingOf(folder), operatorFiles + newSet);
      ExpectNothingLeftOver(folder, plant.job.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
    EXPECT_TRUE(played) << "no cut came after a program was in place";
  });
}

// What becomes of the stick's folder while an export cut off after its
// journal waits, its note lost on the way.
struct NoteLoss {
  const char* what;
  std::function<void(StickPlant&, const fs::path& folder)> play;
};

std::vector<NoteLoss> NoteLosses() {
  // Every file that is no dot file, copied out of the folder.
  auto copyOut = [](const fs::path& folder, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const std::string& name : test::FolderNames(folder))
      if (name[0] != '.') fs::copy(folder / name, to / name, fs::copy_options::recursive);
  };
  auto copyBack = [](const fs::path& from, const fs::path& folder) {
    fs::create_directories(folder);
    for (const std::string& name : test::FolderNames(from))
      fs::copy(from / name, folder / name, fs::copy_options::recursive);
  };
  return {
      {"cleared by the table's controller",
       [](StickPlant& p, const fs::path& folder) {
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         for (const std::string& name : test::FolderNames(folder)) fs::remove_all(folder / name);
         EXPECT_TRUE(p.stick1.Unmount());
       }},
      {"copied off and back with a file manager that hides dot files",
       [=](StickPlant& p, const fs::path& folder) {
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         copyOut(folder, p.tmp / "off");
         fs::remove_all(folder);
         copyBack(p.tmp / "off", folder);
         EXPECT_TRUE(p.stick1.Unmount());
       }},
      {"reformatted and refilled",
       [=](StickPlant& p, const fs::path& folder) {
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         copyOut(folder, p.tmp / "off");
         EXPECT_TRUE(p.stick1.Reformat()) << p.stick1.Why();
         EXPECT_TRUE(p.stick1.Mount(p.Media())) << p.stick1.Why();
         copyBack(p.tmp / "off", folder);
         EXPECT_TRUE(p.stick1.Unmount());
       }},
  };
}

// An export of order A cut off after its journal (before its first program,
// and once a program is in place), and its folder's note lost before the
// stick is back: the start carries the journal out on that stick, once,
// never saying that it waits for its own folder; the next start says
// nothing, and the next export of A leaves its set with every other program
// of A's sets named.
TEST(MachineExportSticksJournals, AJournalEndsOnItsStickWhoseFolderLostItsNote) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    const fs::path folder = plant.Media() / "set";
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    const Holding lastSet = plant.FreshSet(f, "last", &orders.one, 6);
    // The cuts: the first after the journal, the first with a program in place.
    std::vector<int> cuts;
    for (int k = 1; cuts.size() < 2 && k < 40; ++k) {
      Holding operatorFiles;
      const int exit = StickExportKilledAt(plant, f, k, &orders.three[0], &orders.two[0], operatorFiles);
      const bool inPlace = NewProgramAtAnOldName(folder, oldSet, newSet);
      ASSERT_TRUE(plant.stick1.Unmount());
      if (exit != 77 || !JournalIn(plant.job.RecordFolder)) continue;
      if (cuts.empty() || inPlace) cuts.push_back(k);
    }
    ASSERT_EQ(cuts.size(), 2u) << f.what;
    for (const NoteLoss& loss : NoteLosses()) {
      for (int k : cuts) {
        SCOPED_TRACE(std::string(f.what) + ", cut off at file step " + std::to_string(k) + ", the folder " + loss.what);
        Holding operatorFiles;
        ASSERT_EQ(StickExportKilledAt(plant, f, k, &orders.three[0], &orders.two[0], operatorFiles), 77);
        ASSERT_TRUE(plant.stick1.Unmount());
        loss.play(plant, folder);
        ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
        const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
        EXPECT_EQ(start.find(kExportWaitsForItsFolderText), std::string::npos) << start;
        EXPECT_FALSE(JournalIn(plant.job.RecordFolder)) << start;
        EXPECT_EQ(CompleteInterruptedExports(plant.job.RecordFolder), "");
        plant.services.Clear();
        fs::create_directories(folder);
        const Holding before = HoldingOf(folder);
        EXPECT_TRUE(plant.Export(f, folder, &orders.one, 6)) << plant.services.LastMessage();
        const std::string told = start + "\n" + AllMessages(plant.services);
        const Holding after = HoldingOf(folder);
        for (const auto& [name, bytes] : lastSet)
          EXPECT_EQ(after.count(name) ? after.at(name) : "(missing)", bytes) << name;
        for (const auto& [name, bytes] : after) {
          if (lastSet.count(name) || (operatorFiles.count(name) && operatorFiles.at(name) == bytes)) continue;
          EXPECT_TRUE(Named(told, name)) << name << " stays beside the new set, unnamed:\n" << told;
        }
        for (const std::string& name : Gone(before, after)) EXPECT_TRUE(Named(told, name)) << name;
        ExpectNothingLeftOver(folder, plant.job.RecordFolder);
        ASSERT_TRUE(plant.stick1.Unmount());
      }
    }
  });
}

// The old set of one sheet copied off before an export of three sheets that
// is cut off once a program of it is in place, and put back before the
// start: the old set stays whole, and no program of the new set at a name
// where nothing stood before is said to be put back from the backup; each
// new program not in place is named.
TEST(MachineExportSticksJournals, ALargerSetCutOffBesideTheOldSetPutBackGivesNoFalseReason) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    const fs::path folder = plant.Media() / "set", backup = plant.tmp / "backup";
    const Holding oldSet = plant.FreshSet(f, "old", &orders.again, 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.three[0], 3);
    int played = 0;
    for (int k = 1; k < 40; ++k) {
      SCOPED_TRACE("cut off at file step " + std::to_string(k));
      Holding operatorFiles;
      const int exit = StickExportKilledAt(plant, f, k, &orders.again, &orders.three[0], operatorFiles, [&] {
        fs::remove_all(backup);
        fs::create_directories(backup);
        for (const auto& [name, bytes] : oldSet) fs::copy_file(folder / name, backup / name);
      });
      ASSERT_TRUE(exit == 0 || exit == 77) << exit;
      if (exit == 0) {
        ASSERT_TRUE(plant.stick1.Unmount());
        break;
      }
      if (!JournalIn(plant.job.RecordFolder) || !NewProgramAtAnOldName(folder, oldSet, newSet)) {
        ASSERT_TRUE(plant.stick1.Unmount());
        continue;
      }
      ++played;
      for (const auto& [name, bytes] : oldSet) {
        fs::remove(folder / name);
        fs::copy_file(backup / name, folder / name);
      }
      ASSERT_TRUE(plant.stick1.Unmount());
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      const std::string start = CompleteInterruptedExports(plant.job.RecordFolder);
      EXPECT_EQ(HoldingOf(folder), operatorFiles + oldSet);
      for (const std::string& line : SplitLines(start))
        if (line.find(kProgramRestoredText) != std::string::npos)
          EXPECT_TRUE(oldSet.count(line.substr(0, line.find("："))))
              << "said put back where no program stood:\n" << start;
      for (const auto& [name, bytes] : newSet)
        if (!oldSet.count(name)) EXPECT_TRUE(Named(start, name)) << name << " not in place, unnamed:\n" << start;
      ExpectNothingLeftOver(folder, plant.job.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
    EXPECT_GT(played, 0) << "no cut came after a program was in place";
  });
}

// The names a message lists under each of its headings that say they list
// programs; the headings followed by none.
std::vector<std::string> HeadingsListingNothing(const std::string& message, const fs::path& folder) {
  std::vector<std::string> empty;
  for (const char* heading : {kExportFolderAwayAtRemovalsText, kEarlierNotRemovedText, kEarlierMayRemainText,
                              kProgramsNotInPlaceText, kProgramsInPlaceText, kExportFolderAwayText,
                              kEarlierProgramsStayText}) {
    if (message.find(heading) == std::string::npos) continue;
    std::vector<std::string> names = NamesUnder(message, heading);
    std::erase(names, folder.string());
    if (names.empty()) empty.push_back(heading);
  }
  return empty;
}

// The stick pulled (its driver ended) at each file step of an export of an
// order into a folder holding none of it before: no message lists nothing.
TEST(MachineExportSticks, APullWhereNothingWasToBeRemovedListsNoEmptyHeading) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    const fs::path folder = plant.Media() / "set";
    bool pastTheEnd = false;
    for (int k = 1; !pastTheEnd && k < 40; ++k) {
      SCOPED_TRACE(std::string(f.what) + ", pulled at file step " + std::to_string(k));
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      fs::remove_all(folder);
      fs::remove_all(plant.job.RecordFolder);
      PutStickOperatorFiles(folder, f);
      plant.services.Clear();
      steps = 0, pullAt = k, pullStick = &plant.stick1, pullKillsTheDriver = true;
      SetFileStepCall(&PullTheStickAtTheChosenStep);
      plant.Export(f, folder, &orders.three[0], 0);
      SetFileStepCall(nullptr);
      pastTheEnd = steps < k;
      const std::string message = AllMessages(plant.services);
      EXPECT_EQ(HeadingsListingNothing(message, folder), std::vector<std::string>()) << message;
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      CompleteInterruptedExports(plant.job.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
  });
}

// A stick nearly full: an export of order A whose second program finds no
// room. The message says that none of the set is written and names the
// earlier programs at its names, which stay; the folder is as it was; with
// room made, the export leaves the new set.
TEST(MachineExportSticks, ANearlyFullStickNamesWhatIsReallyOnIt) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set", filler = plant.Media() / "filler.bin";
    const Holding operatorFiles = PutStickOperatorFiles(folder, f);
    const Holding oldSet = plant.FreshSet(f, "old", &orders.three[0], 0);
    const Holding newSet = plant.FreshSet(f, "new", &orders.two[0], 3);
    ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
    // The stick filled, then room made for the largest program of the new set alone.
    {
      const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      const std::string block(65536, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {}
      for (size_t b = 4096; b > 0; b /= 2)
        while (::write(fd, block.data(), b) > 0) {}
      ASSERT_EQ(::close(fd), 0);
      struct statvfs disk {};
      ASSERT_EQ(::statvfs(plant.Media().c_str(), &disk), 0);
      size_t largest = 0;
      for (const auto& [name, bytes] : newSet) largest = std::max(largest, bytes.size());
      const size_t room = (largest + disk.f_bsize - 1) / disk.f_bsize * disk.f_bsize;
      ASSERT_EQ(::truncate(filler.c_str(), static_cast<off_t>(fs::file_size(filler) - room)), 0);
    }
    plant.services.Clear();
    EXPECT_FALSE(plant.Export(f, folder, &orders.two[0], 3));
    const std::string message = AllMessages(plant.services);
    EXPECT_EQ(HoldingOf(folder), operatorFiles + oldSet);
    EXPECT_NE(message.find(kExportSetNotWrittenText), std::string::npos) << message;
    const std::vector<std::string> stay = NamesUnder(message, kEarlierProgramsStayText);
    // (Bottero's outlines go first, under numbers no file holds.)
    if (std::string(f.what) != "Bottero") EXPECT_FALSE(stay.empty()) << message;
    for (const std::string& name : stay)
      EXPECT_TRUE(oldSet.count(name) && newSet.count(name)) << name << " is no earlier program at a name of the set:\n"
                                                           << message;
    fs::remove(filler);
    plant.services.Clear();
    EXPECT_TRUE(plant.Export(f, folder, &orders.two[0], 3)) << plant.services.LastMessage();
    EXPECT_EQ(HoldingOf(folder), operatorFiles + newSet);
    ExpectNothingLeftOver(folder, plant.job.RecordFolder);
    ASSERT_TRUE(plant.stick1.Unmount());
  });
}


// ---- Files of the order's own pattern that nothing here knows ------------

// The programs of `earlier` still standing in the folder as they were
// written, beside the set an export just left: every one may be cut by the
// table as the order's. (Bottero's outlines follow a running counter and no
// order: its program is the one file it writes anew each time.)
std::vector<std::string> StillStanding(const fs::path& folder, const Format& f, const Holding& earlier,
                                       const Holding& newSet) {
  std::vector<std::string> names;
  const Holding now = HoldingOf(folder);
  for (const auto& [name, bytes] : earlier)
    if (now.count(name) && now.at(name) == bytes && !newSet.count(name) &&
        !(std::string(f.what) == "Bottero" && name.ends_with(".Dat")))
      names.push_back(name);
  return names;
}

// The programs an export's message names as standing beside its set for the
// operator to check before cutting (as changed, or as none it can prove its
// own), sorted.
std::vector<std::string> NamedBeside(const std::string& message, const fs::path& folder) {
  std::vector<std::string> names = NamesListedAfter(message, kProgramsNotProvenText + folder.string());
  for (const std::string& name : NamesListedAfter(message, kEarlierProgramsChangedText + folder.string()))
    names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Order A's three sheets exported by the other working folder into a folder
// on a fixed disk; the folder's note deleted as clutter; then this working
// folder exports A of one sheet, twice. The other one's programs that this
// set does not write stand beside it, known by no record or note of this
// working folder: each export names every one as a program it cannot prove
// its own, to be checked before cutting.
TEST(MachineExportRecords, TheOtherWorkingFoldersProgramsLeftWhenTheNoteWentAreNamedAtEveryExport) {
  Orders orders;
  for (const Format& f : StickFormats()) {
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const TMachineJob other = orders.JobRecordedIn(plant.tmp / "other");
    ASSERT_TRUE(f.run(plant.writer, plant.folder, "A", &orders.three[0], other, plant.counter));
    const Holding othersSet = HoldingOf(plant.folder);
    ASSERT_TRUE(fs::remove(plant.folder / kExportFolderNoteName));
    const Holding newSet = plant.FreshSet(f, "new", &orders.one, 0);
    plant.counter = 0;
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("export " + std::to_string(round + 1));
      plant.services.Clear();
      ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
      const std::vector<std::string> beside = StillStanding(plant.folder, f, othersSet, newSet);
      if (std::string(f.what) != "Bottero") ASSERT_FALSE(beside.empty());
      const std::string message = AllMessages(plant.services);
      EXPECT_EQ(NamesListedAfter(message, kProgramsNotProvenText + plant.folder.string()), beside) << message;
    }
  }
}

// A whole copy of the folder made on day 0 (a spare stick), its note gone,
// put in at the folder's path after nine more exports of order A, more than
// the record keeps the programs of: the day-0 programs the next export does
// not write stand beside its set and are named, as after fewer days.
TEST(MachineExportRecords, ASpareOlderThanTheRecordsMemoryLeavesNoProgramUnnamed) {
  Orders orders;
  Days days(orders);
  for (const int between : {7, 9}) {
    for (const Format& f : StickFormats()) {
      SCOPED_TRACE(std::string(f.what) + ", " + std::to_string(between) + " exports between");
      Plant plant(orders);
      ASSERT_TRUE(plant.tmp.made());
      const fs::path spare = plant.tmp / "spare";
      ASSERT_TRUE(plant.ExportTheFirstSet(f)) << plant.services.LastMessage();
      const Holding dayZero = HoldingOf(plant.folder);
      fs::copy(plant.folder, spare, fs::copy_options::recursive);
      ASSERT_TRUE(fs::remove(spare / kExportFolderNoteName));
      for (int d = 0; d < between; ++d) ASSERT_TRUE(plant.Export(f, &days.day[d])) << plant.services.LastMessage();
      fs::rename(plant.folder, plant.tmp / "stick");
      fs::rename(spare, plant.folder);
      plant.services.Clear();
      const Holding newSet = plant.FreshSet(f, "new", &days.day[Days::kDays - 1], plant.counter);
      ASSERT_TRUE(plant.Export(f, &days.day[Days::kDays - 1])) << plant.services.LastMessage();
      const std::vector<std::string> beside = StillStanding(plant.folder, f, dayZero, newSet);
      if (std::string(f.what) != "Bottero") ASSERT_FALSE(beside.empty());
      const std::string message = AllMessages(plant.services);
      for (const std::string& name : beside) EXPECT_TRUE(Named(message, name)) << name << " unnamed:\n" << message;
    }
  }
}

// A program of order A edited at the table, then A exported again and again
// with one sheet: it stands beside each new set, and every export names it,
// not the first alone. (Bottero writes its one program anew each time.)
TEST(MachineExportRecords, AProgramEditedAtTheTableIsNamedAtEveryExportWhileItStands) {
  Orders orders;
  for (const Format& f : StickFormats()) {
    if (std::string(f.what) == "Bottero") continue;
    SCOPED_TRACE(f.what);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    ASSERT_TRUE(plant.ExportTheFirstSet(f)) << plant.services.LastMessage();
    const Holding three = HoldingOf(plant.folder);
    const std::vector<std::string> gone = Gone(three, plant.FreshSet(f, "one", &orders.one, 0));
    ASSERT_EQ(gone.size(), 2u);
    const std::string edited = gone.back();
    ASSERT_TRUE(WriteFileAtomic(plant.folder / edited, three.at(edited) + "\nG0 X0 Y0 (edited at the table)"));
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("export " + std::to_string(round + 1));
      plant.services.Clear();
      ASSERT_TRUE(plant.Export(f, &orders.one)) << plant.services.LastMessage();
      ASSERT_TRUE(fs::exists(plant.folder / edited));
      const std::string message = AllMessages(plant.services);
      EXPECT_TRUE(round == 0 ? NamesListedAfter(message, kEarlierProgramsChangedText) == std::vector{edited}
                             : NamesListedAfter(message, kProgramsNotProvenText) == std::vector{edited})
          << message;
    }
  }
}

// After the start that completed the other working folder's journal late
// (`start`, its message): the folder holds nothing it did not hold after
// this one's exports (`mine`), and what they wrote (other bytes than stood at
// the name after the cut, `cut`) stays.
void ExpectTheLateStartLeftTheLaterSet(const Holding& cut, const Holding& mine, const Holding& after,
                                       const std::string& start) {
  for (const auto& [name, bytes] : after)
    EXPECT_TRUE(mine.count(name) && mine.at(name) == bytes) << name << " put in place by the late journal\n" << start;
  for (const auto& [name, bytes] : mine)
    if (!cut.count(name) || cut.at(name) != bytes)
      EXPECT_TRUE(after.count(name)) << name << " of the later set taken away\n" << start;
}

// Per format of StickFormats(), on a fixed disk: the other working folder's
// export of order A's three sheets, then its export of two sheets killed at
// each file step after which its journal waits; `play` goes on from there.
void AfterEachCutElsewhere(Orders& orders,
                           const std::function<void(const Format&, Plant&, const TMachineJob& other)>& play) {
  for (const Format& f : StickFormats()) {
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    const TMachineJob other = orders.JobRecordedIn(plant.tmp / "other");
    int played = 0;
    for (int k = 2; k < 40; ++k) {
      SCOPED_TRACE(std::string(f.what) + ", the other's export killed at file step " + std::to_string(k));
      fs::remove_all(plant.folder);
      fs::remove_all(plant.job.RecordFolder);
      fs::remove_all(other.RecordFolder);
      int counter = 0;
      ASSERT_TRUE(f.run(plant.writer, plant.folder, "A", &orders.three[0], other, counter));
      const int exit = ExportKilledAt(k, f, plant.writer, plant.folder, &orders.two[0], other, 3);
      ASSERT_TRUE(exit == 0 || exit == 77) << exit;
      if (exit == 0) break;
      if (!JournalIn(other.RecordFolder)) continue;
      ++played;
      play(f, plant, other);
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(played, 0) << f.what << ": no kill left a journal";
  }
}

// The other working folder's export of order A cut off at each file step
// after its journal (killed), then this working folder's export of A of one
// sheet into the folder on a fixed disk, twice, then the other one's next
// start. This one's exports name every program of the other's they leave
// beside their set, at each export; the other's start, completed late,
// puts none of its programs in place beside this one's set, takes away
// those it put there before the cut, says so, and leaves this one's set as
// it is; this one's next export then names whatever of the order's pattern
// is still beside its set.
TEST(MachineExportSticksTwoWorkingFolders, AnExportCutOffElsewhereLeavesNothingUnnamedNorItsProgramsBesideTheLaterSet) {
  Orders orders;
  // This one's sheet of its own size: no program of its set holds bytes the
  // other one wrote, which a start would take for the earlier set put back.
  Days days(orders);
  TBigpeiceLink* const ours = &days.day[0];
  AfterEachCutElsewhere(orders, [&](const Format& f, Plant& plant, const TMachineJob& other) {
    const Holding cut = HoldingOf(plant.folder);
    const Holding newSet = plant.FreshSet(f, "new", ours, 0);
    Holding mine;
    for (int round = 0; round < 2; ++round) {
      plant.services.Clear();
      plant.counter = 0;
      ASSERT_TRUE(plant.Export(f, ours)) << plant.services.LastMessage();
      EXPECT_EQ(NamedBeside(AllMessages(plant.services), plant.folder),
                StillStanding(plant.folder, f, cut, newSet))
          << AllMessages(plant.services);
      mine = HoldingOf(plant.folder);
    }
    // The other's start: nothing of its own is put in place or stays.
    const std::string start = CompleteInterruptedExports(other.RecordFolder);
    const Holding after = HoldingOf(plant.folder);
    for (const auto& [name, bytes] : plant.FreshSet(f, "cut", &orders.two[0], 3))
      if (!(std::string(f.what) == "Bottero" && name.ends_with(".Dat")))  // numbered by what the folder held
        EXPECT_TRUE(start.find(name + "：" + kProgramOvertakenText) != std::string::npos) << name << "\n" << start;
    ExpectTheLateStartLeftTheLaterSet(cut, mine, after, start);
    ExpectNothingLeftOver(plant.folder, other.RecordFolder);
    // This one's next export names whatever of the order's is still beside its set.
    plant.services.Clear();
    plant.counter = 0;
    ASSERT_TRUE(plant.Export(f, ours)) << plant.services.LastMessage();
    EXPECT_EQ(NamedBeside(AllMessages(plant.services), plant.folder), StillStanding(plant.folder, f, cut, newSet))
        << AllMessages(plant.services);
  });
}

// The other working folder's export of order A's three sheets, then its
// export of two sheets cut off at each file step after its journal (killed);
// this working folder then exports the three sheets again: the very bytes
// that stood at the names before the cut export began. The other one's
// start, completed late, tells each of its programs once, as not put beside
// the later set, and takes none of that set for its earlier one put back
// from a backup (it told the later set so, kept it as its own record's and
// left its earlier programs standing).
TEST(MachineExportSticksTwoWorkingFolders, TheSameSheetsExportedAfterACutElsewhereAreNoEarlierSetPutBack) {
  Orders orders;
  AfterEachCutElsewhere(orders, [&](const Format& f, Plant& plant, const TMachineJob& other) {
    const Holding cut = HoldingOf(plant.folder);
    plant.counter = 0;
    ASSERT_TRUE(plant.ExportTheFirstSet(f)) << plant.services.LastMessage();
    const Holding mine = HoldingOf(plant.folder);
    const std::string start = CompleteInterruptedExports(other.RecordFolder);
    EXPECT_EQ(start.find(kProgramRestoredText), std::string::npos) << start;
    EXPECT_EQ(start.find(kEarlierRestoredText), std::string::npos) << start;
    std::set<std::string> told;
    std::istringstream lines(start);
    for (std::string line; std::getline(lines, line);)
      if (const size_t at = line.find("："); at != std::string::npos)
        EXPECT_TRUE(told.insert(line.substr(0, at)).second) << line.substr(0, at) << " told twice\n" << start;
    ExpectTheLateStartLeftTheLaterSet(cut, mine, HoldingOf(plant.folder), start);
    ExpectNothingLeftOver(plant.folder, other.RecordFolder);
  });
}

// ---- The same on exFAT sticks, taken to the table and back between exports ----

// The stick to the table and back: mounted again, every file looked at in
// an order of its own (the driver numbers them anew as they are looked at).
void ToTheTableAndBack(StickPlant& plant, std::mt19937_64& rng) {
  ASSERT_TRUE(plant.stick1.Unmount());
  ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
  plant.stick1.LookAtEverything(rng);
}

// As TheOtherWorkingFoldersProgramsLeftWhenTheNoteWentAreNamedAtEveryExport,
// on a stick taken to the table and back before each export.
TEST(MachineExportSticksTwoWorkingFolders, TheOtherWorkingFoldersProgramsLeftWhenTheNoteWentAreNamedAtEveryExport) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set";
    const TMachineJob other = orders.JobRecordedIn(plant.tmp / "other");
    int counter = 0;
    ASSERT_TRUE(f.run(plant.writer, folder, "A", &orders.three[0], other, counter)) << plant.services.LastMessage();
    const Holding othersSet = HoldingOf(folder);
    ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
    const Holding newSet = plant.FreshSet(f, "new", &orders.one, 0);
    std::mt19937_64 rng(12);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("export " + std::to_string(round + 1));
      ASSERT_NO_FATAL_FAILURE(ToTheTableAndBack(plant, rng));
      plant.services.Clear();
      ASSERT_TRUE(plant.Export(f, folder, &orders.one, 0)) << plant.services.LastMessage();
      const std::vector<std::string> beside = StillStanding(folder, f, othersSet, newSet);
      if (std::string(f.what) != "Bottero") ASSERT_FALSE(beside.empty());
      const std::string message = AllMessages(plant.services);
      EXPECT_EQ(NamesListedAfter(message, kProgramsNotProvenText + folder.string()), beside) << message;
    }
    ASSERT_TRUE(plant.stick1.Unmount());
  });
}

// A spare stick, a whole copy of the stick made on day 0, its note gone, put
// in after nine more exports of order A (more than the record keeps): the
// day-0 programs the next export does not write are named.
TEST(MachineExportStickCopies, ASpareOlderThanTheRecordsMemoryLeavesNoProgramUnnamed) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  Days days(orders);
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set", copy = plant.tmp / "copy";
    int counter = 0;
    ASSERT_TRUE(f.run(plant.writer, folder, "A", &orders.three[0], plant.job, counter)) << plant.services.LastMessage();
    const Holding dayZero = HoldingOf(folder);
    fs::copy(folder, copy, fs::copy_options::recursive);
    std::mt19937_64 rng(13);
    for (int d = 0; d < 9; ++d) {
      ASSERT_NO_FATAL_FAILURE(ToTheTableAndBack(plant, rng));
      ASSERT_TRUE(f.run(plant.writer, folder, "A", &days.day[d], plant.job, counter)) << plant.services.LastMessage();
    }
    ASSERT_TRUE(plant.stick1.Unmount());
    ASSERT_TRUE(plant.stick2.Mount(plant.Media())) << plant.stick2.Why();
    fs::copy(copy, folder, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
    plant.services.Clear();
    const Holding newSet = Fresh(f, plant.tmp / "fresh", "A", &days.day[Days::kDays - 1], plant.job, counter);
    ASSERT_TRUE(f.run(plant.writer, folder, "A", &days.day[Days::kDays - 1], plant.job, counter))
        << plant.services.LastMessage();
    const std::vector<std::string> beside = StillStanding(folder, f, dayZero, newSet);
    if (std::string(f.what) != "Bottero") ASSERT_FALSE(beside.empty());
    const std::string message = AllMessages(plant.services);
    for (const std::string& name : beside) EXPECT_TRUE(Named(message, name)) << name << " unnamed:\n" << message;
    ASSERT_TRUE(plant.stick2.Unmount());
  });
}

// As AProgramEditedAtTheTableIsNamedAtEveryExportWhileItStands, the program
// edited at the table on the stick, which goes there and back between exports.
TEST(MachineExportSticksJournals, AProgramEditedAtTheTableIsNamedAtEveryExportWhileItStands) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    if (std::string(f.what) == "Bottero") return;  // its one program is written anew each time
    ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
    const fs::path folder = plant.Media() / "set";
    ASSERT_TRUE(plant.Export(f, folder, &orders.three[0], 0)) << plant.services.LastMessage();
    const Holding three = HoldingOf(folder);
    const std::vector<std::string> gone = Gone(three, plant.FreshSet(f, "one", &orders.one, 0));
    ASSERT_EQ(gone.size(), 2u);
    const std::string edited = gone.back();
    std::mt19937_64 rng(14);
    ASSERT_NO_FATAL_FAILURE(ToTheTableAndBack(plant, rng));
    ASSERT_TRUE(WriteFileAtomic(folder / edited, three.at(edited) + "\nG0 X0 Y0 (edited at the table)"));
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("export " + std::to_string(round + 1));
      ASSERT_NO_FATAL_FAILURE(ToTheTableAndBack(plant, rng));
      plant.services.Clear();
      ASSERT_TRUE(plant.Export(f, folder, &orders.one, 0)) << plant.services.LastMessage();
      ASSERT_TRUE(fs::exists(folder / edited));
      const std::string message = AllMessages(plant.services);
      EXPECT_TRUE(round == 0 ? NamesListedAfter(message, kEarlierProgramsChangedText) == std::vector{edited}
                             : NamesListedAfter(message, kProgramsNotProvenText) == std::vector{edited})
          << message;
    }
    ASSERT_TRUE(plant.stick1.Unmount());
  });
}

// As AnExportCutOffElsewhereLeavesNothingUnnamedNorItsProgramsBesideTheLaterSet,
// the other working folder's export pulled off the stick at each file step
// after its journal, the stick then to this one's computer and back again.
TEST(MachineExportSticksTwoWorkingFolders, APulledExportElsewhereLeavesNothingUnnamedNorItsProgramsBesideTheLaterSet) {
  VETRIX_SKIP_WITHOUT_STICK(test::TStickDisk::ExFat);
  Orders orders;
  Days days(orders);
  TBigpeiceLink* const ours = &days.day[0];
  OnAStickPerFormat(orders, [&](const Format& f, StickPlant& plant) {
    const fs::path folder = plant.Media() / "set";
    const TMachineJob other = orders.JobRecordedIn(plant.tmp / "other");
    const Holding newSet = plant.FreshSet(f, "new", ours, 0);
    std::mt19937_64 rng(15);
    int played = 0;
    bool pastTheEnd = false;
    for (int k = 2; !pastTheEnd && k < 40; ++k) {
      SCOPED_TRACE("the other's export pulled at file step " + std::to_string(k));
      ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      fs::remove_all(folder);
      fs::remove_all(plant.job.RecordFolder);
      fs::remove_all(other.RecordFolder);
      int counter = 0;
      ASSERT_TRUE(f.run(plant.writer, folder, "A", &orders.three[0], other, counter));
      steps = 0, pullAt = k, pullStick = &plant.stick1, pullKillsTheDriver = true;
      SetFileStepCall(&PullTheStickAtTheChosenStep);
      counter = 3;
      f.run(plant.writer, folder, "A", &orders.two[0], other, counter);
      SetFileStepCall(nullptr);
      pastTheEnd = steps < k;
      if (!plant.stick1.Mounted() || plant.stick1.Dead())
        ASSERT_TRUE(plant.stick1.Mount(plant.Media())) << plant.stick1.Why();
      plant.stick1.LookAtEverything(rng);
      if (!JournalIn(other.RecordFolder)) {
        ASSERT_TRUE(plant.stick1.Unmount());
        continue;
      }
      ++played;
      const Holding cut = HoldingOf(folder);
      Holding mine;
      for (int round = 0; round < 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(ToTheTableAndBack(plant, rng));
        plant.services.Clear();
        ASSERT_TRUE(plant.Export(f, folder, ours, 0)) << plant.services.LastMessage();
        EXPECT_EQ(NamedBeside(AllMessages(plant.services), folder), StillStanding(folder, f, cut, newSet))
            << AllMessages(plant.services);
        mine = HoldingOf(folder);
      }
      ASSERT_NO_FATAL_FAILURE(ToTheTableAndBack(plant, rng));
      const std::string start = CompleteInterruptedExports(other.RecordFolder);
      const Holding after = HoldingOf(folder);
      ExpectTheLateStartLeftTheLaterSet(cut, mine, after, start);
      ExpectNothingLeftOver(folder, other.RecordFolder);
      ASSERT_TRUE(plant.stick1.Unmount());
    }
    EXPECT_GT(played, 0) << "no pull left a journal";
  });
}

}  // namespace

}  // namespace vetrix
