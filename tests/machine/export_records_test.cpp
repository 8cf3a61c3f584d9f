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

// The temporary files, with their bytes, in the folder.
Holding TemporariesIn(const fs::path& folder) {
  Holding held;
  for (const std::string& name : test::FolderNames(folder))
    if (IsTemporary(name)) held[name] = ReadFileBytes(folder / name).value_or("?");
  return held;
}

// Another computer's export (another process, gone here) into the folder,
// cut off once its journal was written: its programs wait under their
// temporary names. This working folder's export of the order took those of
// the names it writes for a killed save's and removed them, and the other
// journal's programs were lost. They stay as they are, named as temporary
// files this working folder cannot account for; the other journal, overtaken,
// takes them away and leaves the later set whole.
TEST(MachineExportRecords, AnExportLeavesTheTemporariesAnotherProcesssJournalWaitsOnAsTheyAre) {
  Orders orders;
  const Format f = Formats()[0];  // IVACO
  test::TempFolder tmp;
  TMachineJob first = orders.JobRecordedIn(tmp / "first"), second = orders.JobRecordedIn(tmp / "second");
  const fs::path folder = tmp / "set";
  FakeServices services;
  TCut_Machine writer(services);
  // Step 1 gives the folder its note, step 2 puts the journal in place.
  EXPECT_EQ(ExportKilledAt(3, f, writer, folder, &orders.three[0], second, 0), 77);
  const Holding waiting = TemporariesIn(folder);
  ASSERT_EQ(waiting.size(), 3u);
  ASSERT_TRUE(waiting.count("." + f.program("A", 1) + waiting.begin()->first.substr(waiting.begin()->first.rfind(".tmp"))));
  int counter = 0;
  ASSERT_TRUE(f.run(writer, folder, "A", &orders.one, first, counter)) << services.LastMessage();
  EXPECT_EQ(TemporariesIn(folder), waiting);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : waiting) names.push_back(name);
  EXPECT_EQ(AllMessages(services), UnprovenTemporariesText(folder.string(), names) + "\n");
  CompleteInterruptedExports(second.RecordFolder);
  EXPECT_EQ(HoldingOf(folder), Fresh(f, tmp / "fresh", "A", &orders.one, first, 0));
  EXPECT_EQ(TemporariesIn(folder), Holding{});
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
         // (The temporary file of a process long gone, where the fixture put one, is named.)
         const std::string old = "." + f.program("A", 1) + ".tmp4194999";
         EXPECT_EQ(CompleteInterruptedExports(job.RecordFolder),
                   fs::exists(folder / old) ? UnprovenTemporariesText(folder.string(), {old}) : "");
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
      // A temporary file nothing of this working folder accounts for may be
      // another computer's export waiting for its journal: it is named, and
      // stays as it was.
      EXPECT_EQ(AllMessages(services),
                RemovedMessage(gone) + "\n" +
                    (leftover ? UnprovenTemporariesText(folder.string(), {old.filename().string()}) + "\n" : ""));
      if (leftover) {
        EXPECT_EQ(ReadFileBytes(old), std::optional<std::string>("left"));
        fs::remove(old);
      }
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

// The other working folder's set of B stands; this one's export of B is cut
// off where the disk refuses its first change, its earlier programs still to
// remove; the operator edits one of them; the folder's files are copied off
// and back without the note. The next export of B completes the journal,
// which takes the set for one put back after the cut (the program that stood
// at the first name stands there still): the edited outline is his now and
// is named as changed (it was left unnamed: Bottero's outlines are of no
// order's pattern, so no export names it after).
TEST(MachineExportRecords, AnEarlierProgramEditedWhileTheRemovalWaitedIsNamedWhereItsSetIsTakenAsPutBack) {
  if (!exportday::CanMount()) GTEST_SKIP() << "a refused change is played by a mount, which needs root";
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
  if (!exportday::CanMount()) GTEST_SKIP() << "a refused change is played by a mount, which needs root";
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
// the file holds other bytes since; but this working folder's export came in
// between and may have written them (as in the next test), so the second
// one names it as a file it cannot prove it wrote, not as changed by the
// operator (else no export ever tells the edited file beside the new set).
TEST(MachineExportRecords, ACopyKeptAndEditedSinceIsNamedByTheWorkingFolderThatKeptIt) {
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
    EXPECT_EQ(NamesListedAfter(told, kProgramsNotProvenText), copied) << told;
    EXPECT_EQ(NamesListedAfter(told, kEarlierProgramsChangedText), std::vector<std::string>{}) << told;
    EXPECT_EQ(ReadFileBytes(copy), editedBytes);
  }
}

// Order B exported in two sheets; the folder's files copied off and back
// without the note; this working folder's export of one other sheet keeps
// the copy of the second program and names it so. The second working folder
// exports B in three sheets (over that copy), then in one, its folder gone at
// its first removal; back, this one exports B again: the second program holds
// that folder's bytes. It was told as changed since it was written, no longer
// this program's; nothing tells the other working folder's export from the
// operator's edit, and it is named as a file this program cannot prove it wrote.
TEST(MachineExportRecords, AKeptCopyTheOtherWorkingFolderWroteOverIsNotToldAsChanged) {
  using exportday::Act;
  const std::vector<exportday::Step> day = {
      DayStep(Act::Export, 1, 0, 1),       DayStep(Act::NoteRemoved, 0, 0, 0, 7),
      DayStep(Act::Export, 1, 0, 3),       DayStep(Act::Export, 1, 1, 0),
      DayStep(Act::AwayDuringExport, 1, 1, 2, 4), DayStep(Act::Back),
      DayStep(Act::Export, 1, 0, 2)};
  for (const char* format : {"IVACO", "N-numbered NC", "Champion", "Eagle", "CATCH", "MorningSun"}) {
    SCOPED_TRACE(format);
    const auto told = TellingOfADay(format, false, day);
    if (!told) return;
    EXPECT_EQ(NamesListedAfter(*told, kEarlierProgramsChangedText), std::vector<std::string>{}) << *told;
    EXPECT_FALSE(NamesListedAfter(*told, kProgramsNotProvenText).empty()) << *told;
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

}  // namespace
}  // namespace vetrix
