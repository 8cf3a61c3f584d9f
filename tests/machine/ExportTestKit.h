// What the export tests share: the machine formats they export, the orders
// and working folders, a plant to export into and the readers of what an
// export leaves in the folder and among the records.
#pragma once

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

#include "common/TempFolder.h"
#include "common/UsbStick.h"
#include "machine/Catch.h"
#include "machine/Champion.h"
#include "machine/Cut_Machine.h"
#include "machine/Eagle.h"
#include "machine/ExportRecords.h"
#include "machine/ExportRecordsParts.h"
#include "machine/Ivaco.h"
#include "machine/MachineFormats.h"
#include "machine/MachineSheets.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "machine/PathFormats.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"

// Leaves the test out, saying why, where no stick image of the disk can be made here.
#define VETRIX_SKIP_WITHOUT_STICK(disk)                                              \
  if (const std::string why = test::StickUnavailable(disk); !why.empty())          \
  GTEST_SKIP() << "no " << test::StickDiskName(disk) << " stick image here: " << why

namespace vetrix::exporttest {

namespace fs = std::filesystem;

// ".<name>.tmp<process id>": a save's temporary file, no program.
bool IsTemporary(const std::string& name);
// The file a temporary file stands for: ".<name>.tmp<process id>", or an
// export's ".<name>.<mark>.tmp<process id>" (".<name>.<mark>.<n>.tmp<...>"
// under a free name).
std::string ProgramOfTemporary(const std::string& name);

// What a folder holds, entry by entry: a file's bytes (marked when read-only),
// where a link points, a folder's entries.
using Holding = std::map<std::string, std::string>;

Holding HoldingOf(const fs::path& folder);

Holding operator+(Holding a, const Holding& b);

std::vector<std::string> NamesOf(const Holding& h);

// The names of `earlier` that `later` does not hold, sorted.
std::vector<std::string> Gone(const Holding& earlier, const Holding& later);

using Run = std::function<bool(TCut_Machine&, const fs::path& folder, const std::string& order,
                               TBigpeiceLink* sheets, TMachineJob job, int& counter)>;

struct Format {
  const char* what;
  // Names follow the folder: the folder's earlier set is the one replaced, whatever the order.
  bool folderIsTheSet;
  Run run;
  // A name of this format's kind for an order and a number, for look-alikes.
  std::function<std::string(const std::string& order, int n)> program;
  // Its row of the formats' table.
  const test::TExportFormat* entry;
};

// Every format of the table (MachineFormats.h) that writes a set, run as
// these tests run them: order `order` into `folder`, Champion and Bottero to
// the file of the order's name there, G-code under that name.
std::vector<Format> Formats();

// The operator's files of a folder that exports go into: look-alike names of
// the format's own kind, other extensions, a renamed program, another order's
// programs from before any record, read-only, hidden, a folder, links.
// Returns what the folder then holds.
Holding PutOperatorFiles(const fs::path& folder, const Format& f);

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
              const TMachineJob& job, int counter);

std::string RemovedMessage(const std::vector<std::string>& names);

// The files of order A's own pattern among the operator's (PutOperatorFiles,
// PutStickOperatorFiles): no record knows them, so every export of A names
// them. Where the folder is the set its names follow the folder, and
// outlines follow a running counter: none is of the set's pattern there.
std::vector<std::string> OrdersOwnLookAlikes(const Format& f);

// The message of the files of the set's pattern no record knows, `names`
// and the operator's look-alikes, as a line of AllMessages (none where there
// are none).
std::string LookAlikesMessage(const fs::path& folder, const Format& f, std::vector<std::string> names = {});

// Every message the operator saw, one after the other.
std::string AllMessages(const FakeServices& services);

// The step at which the child ends itself, and how many it has passed.
extern int killAt, steps;

void EndAtTheChosenStep(const fs::path&);

// Runs an export in a child process that ends itself at step `k` (counting
// each file put in place or removed). The child's exit: 77 when it was ended
// there, 0 when the export ran to its end first, 1 when it failed.
int ExportKilledAt(int k, const Format& f, TCut_Machine& writer, const fs::path& folder, TBigpeiceLink* sheets,
                   const TMachineJob& job, int counter);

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

// The formats that name their programs after the order alone (not a
// variant of another's set): CATCH and MorningSun.
bool NamedAfterTheOrderAlone(const Format& f);

// The formats whose sets differ in kind: programs by order (two name forms),
// by the chosen name, with outline files beside them, and the folder's set.
std::vector<Format> KindsOfSets();

// A line of the message is the name, or the name and why.
bool Named(const std::string& message, const std::string& name);

// The names a message lists after a line that begins with `text` (the folder
// follows it there), up to an empty line or the next line with a heading's colon.
std::vector<std::string> NamesListedAfter(const std::string& message, const std::string& text);

// The temporary files in a folder, with their bytes.
Holding TemporariesIn(const fs::path& folder);

// No temporary file is left in the folder, and no journal or note among the records.
void ExpectNothingLeftOver(const fs::path& folder, const fs::path& records);

bool JournalIn(const fs::path& records);

// A journal's line of a program it puts in place: "place", "place-unnoted"
// where what stood at its name is no program the folder's note named, or
// "place-his" where it was the operator's own file.
bool IsPlaceTag(std::string_view tag);

// The rest of such a line after its tag, or nothing for another line.
std::optional<std::string> PlaceLineRest(const std::string& line);

// The names a working folder's waiting journals put in place, each with the
// set its record holds it in ("A.bot").
std::map<std::string, std::string> JournalPlaces(const fs::path& records);

// The program names on the lines of each of a working folder's waiting
// journals that begin with `kind`, by the journal's file name.
std::map<std::string, std::set<std::string>> JournalNames(const fs::path& records, std::string_view kind);

// The earlier programs each waiting journal is still to remove.
std::map<std::string, std::set<std::string>> JournalRemovals(const fs::path& records);

// The earlier programs each waiting journal found edited or replaced when its
// export began.
std::map<std::string, std::set<std::string>> JournalChanged(const fs::path& records);

extern int pullAt;

// The folder pulled at the first removal of the old set's programs.
extern std::set<std::string> pullAtNames;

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

// ---- Programs on USB sticks ----------------------------------------------

// The operator's plain files in a stick's export folder (a stick's disk keeps
// no links and no rights, and exFAT tells no case apart): look-alike names of
// the format's kind, other endings, renamed programs, another order's.
Holding PutStickOperatorFiles(const fs::path& folder, const Format& f);

// The names of a message's lines after the heading `heading` and before the
// next heading (a line ending in "：").
std::vector<std::string> NamesUnder(const std::string& message, const std::string& heading);

// Why a message gives a false reason: the system's bare error number, the
// operator blamed for a program nobody touched, or programs of the export
// taken for copies.
std::string FalseReasonIn(const std::string& message);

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

// The folder's note lost while the earlier programs of order A stand: deleted
// by hand, or replaced by the note a killed export gave, kept for another
// working folder's export killed under it. Order B exported under the new
// note first, then A again: the record of the new note's id knows B, and
// neither it nor the note knows A. The earlier programs of A still go where
// the disk proves them the files written (they once stayed beside the new
// set, unnamed); on a stick mounted again it cannot, and they stay, named.
enum class NoteLost { Deleted, GivenByAKilledExport };

void LoseTheNote(NoteLost how, const Format& f, TCut_Machine& writer, const fs::path& folder, Orders& orders,
                 const TMachineJob& job, const TMachineJob& other);

// The formats of every kind of set the journals' items concern.
std::vector<Format> StickFormats();

// ---- Files of the order's own pattern that nothing here knows ------------

// The programs of `earlier` still standing in the folder as they were
// written, beside the set an export just left: every one may be cut by the
// table as the order's. (Bottero's outlines follow a running counter and no
// order: its program is the one file it writes anew each time.)
std::vector<std::string> StillStanding(const fs::path& folder, const Format& f, const Holding& earlier,
                                       const Holding& newSet);

}  // namespace vetrix::exporttest
