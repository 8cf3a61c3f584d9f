// Exports into folders on sticks (exFAT, FAT and the like, mounted from an
// image): a stick pulled, numbered anew at the table, copied whole or swapped
// for another keeps every program of the set known and named.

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
#include "machine/MachineSheets.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "machine/PathFormats.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"

#include "machine/ExportDay.h"
#include "machine/ExportTestKit.h"

namespace vetrix {
namespace {

using namespace exporttest;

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
    if (IsTemporary(name) && fs::path(ProgramOfTemporary(name)).extension() == ".Cp~") temporary = name;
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
      sameBytes = sameBytes || (IsTemporary(name) && ProgramOfTemporary(name) == program &&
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
        return one.count(ProgramOfTemporary(t.first)) > 0;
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

// Plays a day of the export simulator on a stick; `before` is done in the
// export folder before each step.
void PlayStickDay(const char* format, const std::vector<exportday::Step>& day,
                  const std::function<void(size_t step, const fs::path& folder)>& before = {}) {
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
  const int f = exportday::FormatIndex(format);
  exportday::Day played(f, true);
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

// Order B exported in two sheets; this working folder's export of one other
// sheet stops where the disk refuses to remove its second program (the
// journal waits); the other working folder exports B in three sheets, then
// in one, its folder gone at its first removal; the folder back, this one
// exports B again, completing its waiting journal first. The second program
// that journal was to remove holds the other working folder's bytes, in a
// file that export wrote: it was told as changed since it was written, no
// longer this program's (the operator's), which it is not; nothing tells whose
// it is, and it is named as a file this program cannot prove it wrote. On a
// fixed disk and on a stick, which numbers its files anew.
TEST(MachineExportSticksTwoWorkingFolders, AProgramTheOtherWorkingFolderWroteWhereALateJournalWasToRemoveIsNotToldAsChanged) {
  if (!exportday::CanMount()) GTEST_SKIP() << "a refused change is played by a mount, which needs root";
  using exportday::Act;
  const std::vector<exportday::Step> day = {
      DayStep(Act::Export, 1, 0, 1),       DayStep(Act::StepRefused, 1, 0, 3, 7),
      DayStep(Act::Export, 1, 1, 0),       DayStep(Act::AwayDuringExport, 1, 1, 2, 4),
      DayStep(Act::Back),                  DayStep(Act::Export, 1, 0, 3)};
  for (const bool stick : {false, true}) {
    if (stick && !exportday::StickDays()) continue;
    // Bottero's outlines follow a running counter: the other working
    // folder's export writes none at the names the journal was to remove.
    for (const char* format : {"IVACO", "N-numbered NC", "Champion", "Eagle", "CATCH", "MorningSun"}) {
      SCOPED_TRACE(std::string(format) + (stick ? " on a stick" : ""));
      const auto told = TellingOfADay(format, stick, day);
      if (!told) return;
      EXPECT_EQ(NamesListedAfter(*told, kEarlierProgramsChangedText), std::vector<std::string>{}) << *told;
      EXPECT_FALSE(NamesListedAfter(*told, kProgramsNotProvenText).empty()) << *told;
    }
  }
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
}

// The folder's note gone over order A's programs; this working folder
// exports A (one sheet, the others kept as programs the note does not name);
// the second working folder's export of A stops as its folder goes away, its
// temporaries written; this one's next export of A stops alike, writing its
// temporaries at the same names (the two working folders' exports run under
// one process number here, as two computers' may). The second working
// folder's start found a temporary of other bytes at its own name and the
// bytes that stood before at the program's: it took its set for the earlier
// one put back from a backup and said so of programs never replaced, and of
// a program that stood unchanged that it was saved after the cut. A
// temporary of other bytes is another export's, not gone: nothing was put back.
TEST(MachineExportSticksTwoWorkingFolders, AnotherExportsTemporaryAtTheNameOfOneCutOffIsNoEarlierSetPutBack) {
  using exportday::Act;
  const std::vector<exportday::Step> day = {
      DayStep(Act::Export, 0, 0, 0),            DayStep(Act::NoteRemoved, 0, 0, 0, 2),
      DayStep(Act::Export, 0, 0, 2),            DayStep(Act::AwayDuringExport, 0, 1, 1, 1),
      DayStep(Act::Back),                       DayStep(Act::AwayDuringExport, 0, 0, 3, 2),
      DayStep(Act::Back),                       DayStep(Act::Start, 0, 1)};
  for (const bool stick : {false, true}) {
    if (stick && !exportday::StickDays()) continue;
    // (The two exports write a temporary at the same name where a file of
    // the set is named after the order alone whatever its sheets: Eagle's
    // index, Bottero's program.)
    for (const char* format : {"Bottero", "Eagle"}) {
      SCOPED_TRACE(std::string(format) + (stick ? " on a stick" : ""));
      const auto told = TellingOfADay(format, stick, day);
      if (!told) return;
      EXPECT_EQ(told->find(kProgramRestoredText), std::string::npos) << *told;
      EXPECT_EQ(told->find(kProgramKeptText), std::string::npos) << *told;
      EXPECT_EQ(told->find(kEarlierRestoredText), std::string::npos) << *told;
    }
  }
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
}

// The temporary files standing in the folder under this process's names.
std::map<std::string, std::string> TemporariesOfThisProcess(const std::filesystem::path& folder) {
  const std::string tail = ".tmp" + std::to_string(::getpid());
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
      found[name] = exportday::BytesOf(entry.path());
  }
  return found;
}

// A day of one format, on a stick or a fixed disk, played step by step,
// each step judged as the day judges it (a failure of the test, with the step).
struct StepByStepDay {
  StepByStepDay(const char* format, bool stick)
      : f(exportday::FormatIndex(format)), stick(stick), day(f, stick) {}
  bool Play(exportday::Step s) {
    s.format = f, s.stick = stick;
    const auto broke = day.Play(s, at++);
    EXPECT_FALSE(broke.has_value()) << at << ". " << exportday::Describe(s) << ": " << *broke;
    return !broke;
  }
  const int f;
  const bool stick;
  exportday::Day day;
  int at = 0;
};

// The second working folder's export is cut off once its journal is written
// (its programs wait under their temporary names); the first working folder,
// in the same process, exports the order and is cut off too. Its temporaries
// took the same names and the waiting ones were written over: the second
// journal then put the first one's bytes in place as its own. Each waiting
// temporary stays as it was written, each journal puts its own program in
// place, and the later export's set is the one the folder ends with.
TEST(MachineExportSticksTwoWorkingFolders, AnExportWritesNoTemporaryOverAnotherWorkingFoldersWaitingOne) {
  using exportday::Act;
  for (const bool stick : {false, true}) {
    if (stick && !exportday::StickDays()) continue;
    for (const char* format : {"Bottero", "Eagle"}) {
      SCOPED_TRACE(std::string(format) + (stick ? " on a stick" : ""));
      StepByStepDay played(format, stick);
      exportday::Day& day = played.day;
      auto play = [&](const exportday::Step& s) { return played.Play(s); };
      if (!play(DayStep(Act::Export, 0, 0, 0)) || !play(DayStep(Act::AwayDuringExport, 0, 1, 1, 1)) ||
          !play(DayStep(Act::Back)))
        return;
      const auto waiting = TemporariesOfThisProcess(day.Folder());
      ASSERT_FALSE(waiting.empty());
      if (!play(DayStep(Act::AwayDuringExport, 0, 0, 2, 1)) || !play(DayStep(Act::Back))) return;
      const auto both = TemporariesOfThisProcess(day.Folder());
      for (const auto& [name, bytes] : waiting) {
        ASSERT_TRUE(both.count(name)) << name;
        EXPECT_TRUE(both.at(name) == bytes) << name << " written over";
      }
      if (!play(DayStep(Act::Start, 0, 1))) return;
      for (const auto& [name, bytes] : waiting) {
        const std::string target = ProgramOfTemporary(name);
        EXPECT_TRUE(exportday::BytesOf(day.Folder() / target) == bytes) << target << " not the journal's own program";
      }
      if (!play(DayStep(Act::Start, 0, 0)) || !play(DayStep(Act::Export, 0, 0, 2))) return;
      // (Those of the first working folder's export, under the free names it took, went with its journal.)
      EXPECT_EQ(TemporariesOfThisProcess(day.Folder()).size(), 0u);
    }
  }
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
}

// The second working folder's export of C is cut off before its journal; the
// first working folder's export of A, in the same process (two computers'
// processes may share a number too), is cut off once its journal is written,
// its programs waiting under their temporary names. The second working
// folder's start cleared its cut-off export by the process's number and
// removed the other's waiting temporaries with its own: that journal could
// not put A's programs in place. Each start clears only the temporaries of
// its own export; the waiting ones stay byte for byte, and their journal puts
// its own programs in place.
TEST(MachineExportSticksTwoWorkingFolders, AStartRemovesNoTemporaryOfTheOtherWorkingFoldersWaitingJournal) {
  using exportday::Act;
  for (const bool stick : {false, true}) {
    if (stick && !exportday::StickDays()) continue;
    for (const char* format : {"Champion", "IVACO"}) {
      SCOPED_TRACE(std::string(format) + (stick ? " on a stick" : ""));
      StepByStepDay played(format, stick);
      const exportday::Day& day = played.day;
      auto play = [&](const exportday::Step& s) { played.Play(s); };
      play(DayStep(Act::AwayDuringExport, 2, 1, 3, 1));
      play(DayStep(Act::Back));
      const auto cutOff = TemporariesOfThisProcess(day.Folder());
      play(DayStep(Act::AwayDuringExport, 0, 0, 0, 2));
      play(DayStep(Act::Back));
      auto waiting = TemporariesOfThisProcess(day.Folder());
      for (const auto& [name, bytes] : cutOff) waiting.erase(name);
      ASSERT_EQ(waiting.size(), 3u);
      play(DayStep(Act::Start, 0, 1));
      const auto after = TemporariesOfThisProcess(day.Folder());
      for (const auto& [name, bytes] : waiting) {
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " removed or written over";
      }
      play(DayStep(Act::Start, 0, 0));
      for (const auto& [name, bytes] : waiting) {
        const std::string program = ProgramOfTemporary(name);
        EXPECT_TRUE(exportday::BytesOf(day.Folder() / program) == bytes) << program << " not the journal's own";
      }
      EXPECT_EQ(TemporariesOfThisProcess(day.Folder()).size(), 0u);
    }
  }
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
}

// Found by the export day (seed 527180504): the first working folder's
// export of A is cut off on the stick, the second's of B killed once it has
// put B's programs in place on a spare copied whole from it; back on the
// first stick, then the spare, the first working folder's journal completes
// and overtakes the second's. That journal cannot show the programs it put
// in place its own (the stick numbers its files anew at each mount), so they
// stand: its message named them as kept away from the later set. They are
// named as files this program cannot prove it wrote, to be checked.
TEST(MachineExportSticksTwoWorkingFolders, AnOvertakenJournalNamesTheProgramsItLeavesStandingAsNotProven) {
  if (!exportday::StickDays()) GTEST_SKIP() << test::StickUnavailable(test::TStickDisk::ExFat);
  using exportday::Act;
  const int f = exportday::FormatIndex("Eagle");
  const std::vector<exportday::Step> steps = {
      DayStep(Act::AwayDuringExport, 0, 0, 2, 3), DayStep(Act::OtherStick, 0, 0, 0, 3),
      DayStep(Act::OtherStick, 0, 0, 0, 8),       DayStep(Act::ExportKilled, 1, 1, 3, 4),
      DayStep(Act::OtherStick, 0, 0, 0, 1),       DayStep(Act::OtherStick, 0, 0, 0, 1),
      DayStep(Act::Start, 0, 0),                  DayStep(Act::Start, 0, 1)};
  // The same steps do not always leave the second working folder's programs
  // standing: in some runs (about one in four on a loaded machine) its
  // journal finds the folder overtaken before it puts them in place, and
  // says so truly. The case this holds is the one where they stand; it is
  // played until it comes, and the other is checked for its own words.
  for (int run = 0; run < 12; ++run) {
    exportday::Day day(f, true);
    for (size_t i = 0; i < steps.size(); ++i) {
      exportday::Step s = steps[i];
      s.format = f, s.stick = true;
      const auto broke = day.Play(s, static_cast<int>(i));
      ASSERT_FALSE(broke.has_value()) << i + 1 << ". " << exportday::Describe(s) << ": " << *broke;
    }
    const std::string told = day.Messages();
    const std::vector<std::string> notProven = NamesListedAfter(told, kProgramsNotProvenText);
    const bool stand = std::filesystem::exists(day.Folder() / "B.Cp~");
    for (const char* name : {"B.Cp~", "set-001.Cp!"}) {
      SCOPED_TRACE(std::string(name) + (stand ? " standing" : " not put in place"));
      EXPECT_EQ(std::filesystem::exists(day.Folder() / name), stand) << told;
      EXPECT_EQ(told.find(std::string(name) + "：" + kProgramOvertakenText) == std::string::npos, stand) << told;
      EXPECT_EQ(std::count(notProven.begin(), notProven.end(), name), stand ? 1 : 0) << told;
    }
    if (stand || ::testing::Test::HasFailure()) return;
  }
  FAIL() << "in twelve runs the second working folder's programs were never left standing";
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
  for (const Format& f : StickFormats())
    if (!f.folderIsTheSet) named.push_back(f);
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
