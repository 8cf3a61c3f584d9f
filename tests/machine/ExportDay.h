// The simulated export day's steps and the day that plays them, for the
// tests that replay a day's fixed steps as well as for the day itself.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix::exportday {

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

// The index in the day's formats of the format named `what`, as a day's steps take it.
int FormatIndex(std::string_view what);
// A step as the day's report tells it.
std::string Describe(const Step& s);
// Whether days on an exFAT stick can be played here (a stick image mounts).
bool StickDays();
// Whether a mount can be made here (it needs root).
bool CanMount();
// The bytes of the file at `p`, empty where none can be read.
std::string BytesOf(const std::filesystem::path& p);

// A folder of the day's format, on a stick or a fixed disk, the two working
// folders that export into it and the operator's files there; each step
// played is judged by what the folder, the records and the messages hold.
class Day {
 public:
  Day(int format, bool stick);
  ~Day();
  // Each waiting journal renamed as the version before kept it: under its
  // folder's id alone, whatever stick it was written on. How many were.
  int NameJournalsAsTheVersionBefore();
  bool AJournalWaits() const;
  // Plays step number `step`; what went wrong, if anything.
  std::optional<std::string> Play(const Step& s, int step);
  const std::filesystem::path& Folder() const;
  const std::string& Messages() const;

 private:
  class Played;
  std::unique_ptr<Played> played_;
};

}  // namespace vetrix::exportday

namespace vetrix::exporttest {

// A step of a day on a stick, of the day's first format (a test that plays
// another sets its own).
exportday::Step DayStep(exportday::Act act, int order = 0, int work = 0, int result = 0, int k = 1);

// Plays a day's steps in the format named `format` (on a stick, or a fixed
// disk), every step played: what its last step told, or nothing where a
// step went wrong (a failure of the test, with the step).
std::optional<std::string> TellingOfADay(const char* format, bool stick, const std::vector<exportday::Step>& day);

}  // namespace vetrix::exporttest
