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

#include "common/SimulatedDay.h"
#include "machine/ExportDay.h"
#include "machine/ExportTestKit.h"

namespace vetrix {
namespace exportday {

using namespace exporttest;


// The formats a day plays: the kinds of sets, then the two that name their
// programs after the order alone (a day of these draws them apart, so that
// the days listed with the first five keep their draws).
std::vector<Format> DayFormats() {
  std::vector<Format> formats = KindsOfSets();
  for (const Format& f : Formats())
    if (NamedAfterTheOrderAlone(f)) formats.push_back(f);
  return formats;
}

// The index in DayFormats() of the format named `what`, as a day's steps take it.
int FormatIndex(std::string_view what) {
  int f = 0;
  while (DayFormats()[static_cast<size_t>(f)].what != what) ++f;
  return f;
}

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
  s.otherCase = s.stick && s.order < 2 && pick(3) == 0;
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
// A temporary file of `file`'s name stands beside it, of process `pid` (or,
// with none, of whichever process).
bool TemporaryOfItsNameStands(const fs::path& file, const std::string& pid = {}) {
  const std::string tail = ".tmp" + pid;
  for (const std::string& name : test::FolderNames(file.parent_path()))
    if (IsTemporary(name) && ProgramOfTemporary(name) == file.filename().string() &&
        (pid.empty() || name.ends_with(tail)))
      return true;
  return false;
}
bool AwayCounts(const fs::path& file) {
  struct stat st {};
  return !awayAtRemovals ||
         (file.parent_path() == awayFrom && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          !TemporaryOfItsNameStands(file, std::to_string(::getpid())));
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
bool IsRemoval(const fs::path& file) { return !TemporaryOfItsNameStands(file); }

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

class Day::Played {
 public:
  Played(int format, bool stick) : f_(DayFormats()[static_cast<size_t>(format)]), onStick_(stick) {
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
  ~Played() {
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
    heldWhenGone_.reset();
    toDo_.reset();
    refused.clear();
    changedAfterRefusal.clear();
    std::optional<std::string> broke;
    // Mounts over a stick's folder would hold the stick; the other acts of a stick day are its own.
    if (onStick_ && (s.act == Act::ReadOnlyFolder || s.act == Act::SecondMountExport)) return std::nullopt;
    if (!onStick_ && (s.act == Act::StickToTheTableAndBack || s.act == Act::StickElsewhere ||
                      s.act == Act::OtherStick))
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
    BeforeAStepOfTheOther(s);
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
      for (const auto& [mark, l] : late_[w])
        if (std::find(marks.begin(), marks.end(), mark) == marks.end()) OvertakeBy(l.set, l.stick, l.overtakenAt >= 0, w);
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
    if (wentAway) heldWhenGone_ = heldWhenAway;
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
  // A journal of working folder `work` completed on the stick it was
  // written on, itself not overtaken, gave the folder's note its export of
  // the set (by a start, or ahead of an export): the other working folder's
  // journals of the set waiting there are overtaken from then on, as by an
  // export of the set done, and forget what they cannot show their own.
  void OvertakeBy(const std::string& set, int stick, bool overtaken, int work) {
    if (overtaken || stick != stickIn_ || AwayNow() || (onStick_ && sticks_[stickIn_]->Dead())) return;
    for (auto& [mark, l] : late_[1 - work])
      if (l.set == set && l.stick == stickIn_ && l.overtakenAt < 0)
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
  // ... as it stood when the step began: a journal completed before the
  // step's export speaks of what stood then, which that export may write
  // over next (an index of the set it writes anew).
  bool WrittenBeforeThisStepBy(const std::string& name, int work) const {
    const auto w = writtenBy_.find({stickIn_, name});
    if (w == writtenBy_.end()) return false;
    const auto last = std::find_if(w->second.rbegin(), w->second.rend(), [&](const auto& by) { return by.first < step_; });
    return last != w->second.rend() && last->second == work;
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
  // Before an export or a start: the temporary files the other working
  // folder's waiting journals put their programs in place from, as they
  // hold what each wrote, in the folder at its path.
  void BeforeAStepOfTheOther(const Step& s) {
    tempsWaiting_.clear();
    stickBefore_ = stickIn_;
    static const std::set<Act> steps = {Act::Export,   Act::ExportKilled,    Act::AwayDuringExport, Act::StepRefused,
                                        Act::Start,    Act::AwayDuringStart, Act::StartStepRefused};
    if (!steps.count(s.act) || !Here() || AwayNow()) return;
    const int other = 1 - Acting(s);
    for (const std::string& name : JournalNamesIn(job_[other].RecordFolder)) {
      const std::string bytes = BytesOf(job_[other].RecordFolder / name);
      const auto j = export_records::JournalOf(bytes);
      if (!j) continue;
      for (const export_records::TPlace& p : j->places)
        if (const std::string there = BytesOf(fs::path(j->folder) / p.tmp);
            there.size() == p.written.size && FileCheck(there) == p.written.check)
          tempsWaiting_[name][fs::path(j->folder) / p.tmp] = there;
    }
  }
  // An export or a start writes over or removes no temporary file that the
  // other working folder's journal, still waiting, is to put in place.
  std::optional<std::string> WaitingTemporariesKept(const Step& s) const {
    if (stickIn_ != stickBefore_ || !Here() || AwayNow()) return std::nullopt;
    for (const auto& [journal, temps] : tempsWaiting_) {
      if (!fs::exists(job_[1 - Acting(s)].RecordFolder / journal)) continue;
      for (const auto& [tmp, bytes] : temps)
        if (BytesOf(tmp) != bytes)
          return "the temporary file " + tmp.filename().string() + " the other working folder's waiting journal is "
                 "to put in place was written over or removed";
    }
    return std::nullopt;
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
    const std::map<std::string, std::string> before = Identities();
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
    JournalsBegun(s, PutInPlace(s, fresh, before), marksBefore, WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto& candidates = sets_[SetOf(s.order)];
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) candidates = {{fresh, step_, bottero_, s.work}};
    else {
      if (candidates.empty()) candidates.push_back({{}, -1});
      candidates.push_back({fresh, step_, true, s.work, NewJournalMark(s.work, marksBefore)});
    }
  }

  // What an export cut off put in place: as foreseen, but Bottero's outline
  // numbers pass over the names taken as it writes, so its programs its
  // waiting journal names as in place are what this step wrote there.
  Holding PutInPlace(const Step& s, const Holding& fresh, const std::map<std::string, std::string>& before) {
    Holding put = fresh;
    if (!bottero_ || AwayNow() || (onStick_ && sticks_[stickIn_]->Dead())) return put;
    const std::map<std::string, std::string> places = JournalPlaces(job_[s.work].RecordFolder);
    auto ofTheSet = [&](const std::string& name) {
      const auto place = places.find(name);
      if (place == places.end()) return false;
      std::string order = fs::path(place->second).stem().string();
      if (onStick_)
        for (char& c : order) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      return order == SetOf(s.order);
    };
    for (const auto& [name, id] : Identities())
      if (ofTheSet(name) && (!before.count(name) || before.at(name) != id) && !operator_.count(name)) {
        put[name] = BytesAt(Where(), name);
        names_[SetOf(s.order)].insert(name);
      }
    return put;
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
      // What went is gone for everyone; what came back is a copy. (On a
      // stick, under the name the folder listed, in whatever case.)
      const auto cameBack = [&](const std::string& name) -> const std::string* {
        for (const auto& [listed, bytes] : back)
          if (listed == name || (onStick_ && Folded(listed) == Folded(name))) return &bytes;
        return nullptr;
      };
      for (auto* his : {&operator_, &agreedPending_})
        for (auto it = his->begin(); it != his->end();)
          if (const std::string* bytes = cameBack(it->first); !bytes || *bytes != it->second) {
            changed_[it->first] = step_;
            it = his->erase(it);
          } else {
            ++it;
          }
      for (const auto& [set, names] : names_)
        for (const std::string& name : names) {
          if (cameBack(name)) renewed_.insert(name);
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
      // ... or, where it stands and the journal cannot show it its own, as a
      // file this program cannot prove it wrote.
      for (const std::string& name : NamesListedAfter(m.text, kProgramsNotProvenText))
        if (ACompletedJournalWrote(name)) toldOvertaken_.insert(Known(name));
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
  // A journal completed at this step (its mark gone from its working
  // folder's records) was to put a program at the name.
  bool ACompletedJournalWrote(const std::string& name) const {
    for (int w = 0; w < 2; ++w) {
      const std::vector<std::string> marks = JournalMarksIn(job_[w].RecordFolder);
      for (const auto& [mark, l] : late_[w])
        if (std::find(marks.begin(), marks.end(), mark) == marks.end() &&
            std::any_of(l.fresh.begin(), l.fresh.end(), [&](const auto& f) { return Known(f.first) == Known(name); }))
          return true;
    }
    return false;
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
  // since that export wrote it. (Told by an export whose folder then went
  // away: what stood at the name when it went.)
  bool PutThereByTheOthersWaitingExport(const std::string& name, int acting) const {
    const std::string there = StoodAt(name);
    for (const auto& [mark, l] : late_[1 - acting])
      for (const auto& [written, bytes] : l.fresh)
        if (l.stick == stickIn_ && (written == name || (onStick_ && Folded(written) == Folded(name))) &&
            there == bytes)
          return true;
    return false;
  }
  // The bytes at the name: in the folder, or, where the step's export saw it
  // go away, as it held them then.
  std::string StoodAt(const std::string& name) const {
    const std::string there = BytesAt(Where(), name);
    if (there != "(none)" || !heldWhenGone_ || !AwayNow()) return there;
    for (const auto& [held, bytes] : *heldWhenGone_)
      if (held == name || (onStick_ && Folded(held) == Folded(name))) return bytes;
    return there;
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
    if (auto why = WaitingTemporariesKept(s)) return why;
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
    // was, or another working folder wrote what stood at its name last when
    // the step began (its export cut off before its note named it, or one
    // whose note this one's record cannot vouch for). One another working folder wrote is its
    // order's earlier program as the folder's note names it, and goes as any.
    for (const std::string& name : toldKept_) keptBy_[name] = s.act == Act::AwayDuringStart ? 0 : s.work;
    for (const std::string& name : std::exchange(toldKept_, {}))
      if (!renewed_.count(name) && !WrittenBeforeThisStepBy(name, 1 - Acting(s)))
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
    for (int w = 0; w < 2; ++w) {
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
        if (!named && notes.count(mark))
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
  std::set<int> waitingOn_[2];                   // the sticks each working folder's waiting exports went into
  bool journalOfADoneExport_[2] = {false, false};  // a working folder's journal kept by an export done
  std::set<std::string> toldKept_;               // ... told as other files of the same bytes
  std::set<std::string> toldUnnoted_;            // ... told as the folder's note no longer names them
  std::set<std::string> toldOvertaken_;          // ... told as not put in place by a journal overtaken
  std::map<std::string, Unnoted> unnoted_;       // programs standing since the folder's note was deleted
  // ... on a stick, where nothing waited then: by stick and name, what stood there.
  std::map<std::pair<int, std::string>, std::string> unprovable_;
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
  // What the folder held when it went away during this step's export.
  std::optional<std::map<std::string, std::string>> heldWhenGone_;
  std::set<std::pair<int, std::string>> overtaken_;  // the sets a journal of was overtaken, by stick
  int waitingSince_[2] = {0, 0};                 // ... the step of the earliest, when the step began
  // Each name on each stick: the exports that wrote it (step, working folder).
  std::map<std::pair<int, std::string>, std::set<std::pair<int, int>>> writtenBy_;
  std::map<std::string, std::map<std::string, std::string>> lateBefore_;  // ... overtaken: what stood at their names
  std::map<std::string, std::map<fs::path, std::string>> tempsWaiting_;  // the other's waiting journals' temporaries
  int stickBefore_ = 0;                           // the stick in when the step began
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


Day::Day(int format, bool stick) : played_(std::make_unique<Played>(format, stick)) {}
Day::~Day() = default;
int Day::NameJournalsAsTheVersionBefore() { return played_->NameJournalsAsTheVersionBefore(); }
bool Day::AJournalWaits() const { return played_->AJournalWaits(); }
std::optional<std::string> Day::Play(const Step& s, int step) { return played_->Play(s, step); }
const fs::path& Day::Folder() const { return played_->Folder(); }
const std::string& Day::Messages() const { return played_->Messages(); }

}  // namespace exportday

namespace exporttest {

exportday::Step DayStep(exportday::Act act, int order, int work, int result, int k) {
  return exportday::Step{0, true, act, order, work, result, k};
}

std::optional<std::string> TellingOfADay(const char* format, bool stick, const std::vector<exportday::Step>& day) {
  const int f = exportday::FormatIndex(format);
  exportday::Day played(f, stick);
  for (size_t i = 0; i < day.size(); ++i) {
    exportday::Step step = day[i];
    step.format = f, step.stick = stick;
    if (const auto broke = played.Play(step, static_cast<int>(i))) {
      ADD_FAILURE() << std::to_string(i + 1) << ". " << exportday::Describe(step) << ": " << *broke;
      return std::nullopt;
    }
  }
  return played.Messages();
}

}  // namespace exporttest

namespace {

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
    // A journal overtaken by the other working folder's exports of the set,
    // completed where that folder's export had written a program at a name
    // it was to remove: the program told as changed since it was written,
    // no longer this program's.
    {928290776, 29, 29}, {856878502, 5, 5},
    // ... and a copy this working folder kept, written over since by the
    // other one's export of the set, told as changed since it was written.
    {888448384, 83, 83},
    // Judged anew: what a journal overtaken by the other working folder's
    // journal of the set, completed at a start or ahead of an export of
    // another set, left standing unnoted (Eagle's index, Bottero's outlines);
    // that journal told them as kept away from the later set while they stood.
    {527180504, 64, 64}, {351952193, 62, 62},
    // Judged anew: Bottero's outlines an export cut off put in place known
    // by what it wrote, not by the foresight (the other working folder told
    // one of them as changed, as any file its waiting export put there).
    {221252434, 87, 87},
    // A temporary another export wrote at the name of a waiting journal's
    // own taken for a sign that the earlier set was put back from a backup;
    // it was written over the waiting one.
    {11451182, 65, 65},
    // An export stopped part-way by its folder going away, a file of the
    // set's pattern no record or note knows beside it (the other working
    // folder's cut-off export wrote it): left out of its message.
    {681206518, 77, 77},
    // The day misjudged: an index the other working folder wrote, told so by
    // a journal completed before an export that then wrote the set's new
    // index at that name.
    {170679053, 23, 23},
    // A journal completed after the note went, a later export's program at
    // one of its names (kept as a file saved after the cut): the programs it
    // put in place beside it left unnamed.
    {389665839, 5, 5},
    // The set found by what stands after the note went taken from one of two
    // records that know as many of its programs, as their random names fell:
    // the other's outlines left unnamed, in some runs of the day only.
    {31, 70, 70},
    // Bottero on a stick: a cut-off journal completed beside the outlines of
    // another export, left unnamed on an older tree (green on this one).
    {673093632, 50, 50},
    // An export stopped part-way by its folder going away, the earlier
    // set-002.Cp! of the other working folder's cut-off export beside it.
    {513553497, 129, 129},
    // Judged anew: the index the other working folder's waiting export put
    // at a name, told as changed by an export whose stick was then pulled,
    // weighed by what stood there when the stick went, not by the gone folder.
    {240164172, 40, 40},
    // Judged anew: the operator's edited index, copied back under the name
    // the stick listed (the other letter case) when the stick was formatted
    // and refilled, is his still.
    {73378290, 108, 108},
    // A journal completed late removing the later export's program, which
    // the folder's note names in the other letter case.
    {591292360, 97, 97},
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

// The days of the two formats whose programs are named after the order
// alone, drawn apart so that the list above keeps its days. They catch a
// file of the set's pattern unknown to every record passed over in silence
// and a changed program named at the first export only (21 day 1), a
// journal completed after another working folder's export taken for the
// folder's set (21 day 39, 22 day 24: its earlier program told as changed).
const std::vector<sim::Replay> kReplayedDaysNamedAfterTheOrder = {
    {21, 1, 1}, {21, 39, 39}, {22, 24, 24},
    // Judged anew: a program put in place under a temporary of the form
    // ".<name>.<n>.tmp<process>" (another export's temporary held the first)
    // is no removal where the disk refuses the change.
    {462044912, 81, 81},
    // A journal completed late, the note gone: the other working folder's
    // programs at two of its names; it puts its third program beside them.
    {920992472, 213, 213},
};

TEST(SimulatedDay, ExportFoldersNamedAfterTheOrder) {
  PlayExportDays("SimulatedDay.ExportFoldersNamedAfterTheOrder", exportday::DrawNamedAfterTheOrder,
                 kReplayedDaysNamedAfterTheOrder);
}


}  // namespace
}  // namespace vetrix
