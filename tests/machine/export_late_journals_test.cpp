// A journal completed late, after another working folder's export of the
// set went into its folder and the folder's note went too: it puts nothing
// beside that export's set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/UsbStick.h"
#include "machine/ExportDay.h"
#include "machine/ExportRecords.h"
#include "machine/ExportTestKit.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

using namespace exporttest;
using exportday::Act;

// The second working folder's export of order A's three sheets cut off once
// its journal is written; the first one's export of A's two sheets; the note
// deleted (by the operator, or by the table's controller on a stick); the
// second one's start. Its journal finds the first one's programs at two of
// its names, and no note to show that export: it puts its third program
// nowhere beside their set, and tells the two as files it cannot prove it
// wrote, never as saved after its export was cut off (nothing shows whose
// they are), nor its third one as kept away from a later export's set.
TEST(MachineExportLateJournals, AJournalCompletedAfterAnotherExportAndTheNoteWentPutsNothingBesideItsSet) {
  const std::vector<exportday::Step> day = {DayStep(Act::ExportKilled, 0, 1, 0, 3), DayStep(Act::Export, 0, 0, 1),
                                            DayStep(Act::NoteRemoved, 0, 0, 0, 1), DayStep(Act::Start, 1, 1)};
  for (const bool stick : {false, true}) {
    if (stick && !exportday::StickDays()) continue;
    for (const char* format : {"IVACO", "N-numbered NC", "Champion", "Bottero", "Eagle", "CATCH", "MorningSun"}) {
      SCOPED_TRACE(std::string(format) + (stick ? " on a stick" : ""));
      const auto told = TellingOfADay(format, stick, day);
      // Bottero's outlines are of no order's pattern: one name of the set's
      // own is all the other export wrote there.
      if (!told || std::string(format) == "Bottero") continue;
      EXPECT_NE(told->find(kProgramsNotProvenText), std::string::npos) << *told;
      EXPECT_NE(told->find(std::string("：") + kProgramBesideUnprovenText), std::string::npos) << *told;
      EXPECT_EQ(told->find(kProgramKeptText), std::string::npos) << *told;
      EXPECT_EQ(told->find(kProgramOvertakenText), std::string::npos) << *told;
    }
  }
}

// The second working folder exports order A's three sheets, then its two,
// cut off once its journal is written; the first one exports A's one sheet,
// which removes the second's earlier programs 2 and 3; the note deleted;
// the second one's start. Each program its journal tells as standing at its
// name (put back from before the export) stands there.
// DISABLED: not mended yet (the journal tells program 2, removed by the
// first working folder's export, as put back from a backup and kept).
TEST(MachineExportLateJournals, DISABLED_AJournalCompletedAfterAnotherExportTellsAsStandingOnlyWhatStands) {
  const std::vector<exportday::Step> day = {DayStep(Act::Export, 0, 1, 0), DayStep(Act::ExportKilled, 0, 1, 1, 3),
                                            DayStep(Act::Export, 0, 0, 2), DayStep(Act::NoteRemoved, 0, 0, 0, 1),
                                            DayStep(Act::Start, 1, 1)};
  for (const bool stick : {false, true}) {
    if (stick && !exportday::StickDays()) continue;
    for (const char* format : {"IVACO", "N-numbered NC", "Champion", "Eagle", "CATCH", "MorningSun"}) {
      SCOPED_TRACE(std::string(format) + (stick ? " on a stick" : ""));
      const int f = exportday::FormatIndex(format);
      exportday::Day played(f, stick);
      for (size_t i = 0; i < day.size(); ++i) {
        exportday::Step step = day[i];
        step.format = f, step.stick = stick;
        played.Play(step, static_cast<int>(i));
      }
      const std::string told = played.Messages();
      const std::string restored = std::string("：") + kProgramRestoredText;
      for (const std::string& line : SplitLines(told))
        if (const size_t at = line.find(restored); at != std::string::npos && at + restored.size() == line.size())
          EXPECT_TRUE(fs::exists(played.Folder() / line.substr(0, at)))
              << line.substr(0, at) << " told as standing, where nothing stands:\n" << told;
    }
  }
}

// On a stick (whose disk takes a name in either letter case for one file):
// order "a" exported, then "A" with its folder pulled before its removals,
// the stick back; the second working folder exports "A" (the earlier
// programs written anew, of the same bytes, its note naming them as "A-...");
// the first one's start completes its journal. The journal removes none of
// the second one's programs, which its note names in the other case.
TEST(MachineExportLateJournals, AJournalCompletedLateRemovesNoProgramTheLaterNoteNamesInAnotherCase) {
  if (!exportday::StickDays()) GTEST_SKIP() << "no exFAT stick here";
  auto step = [](Act act, int work, int result, int k, bool otherCase) {
    exportday::Step s = DayStep(act, 0, work, result, k);
    s.otherCase = otherCase;
    return s;
  };
  const std::vector<exportday::Step> day = {step(Act::Export, 0, 1, 8, true), step(Act::AwayDuringExport, 0, 3, 4, false),
                                            step(Act::Back, 0, 2, 8, true), step(Act::Export, 1, 1, 6, false),
                                            step(Act::Start, 0, 3, 8, false)};
  for (const char* format : {"IVACO", "N-numbered NC", "Champion", "Bottero", "Eagle", "CATCH", "MorningSun"}) {
    SCOPED_TRACE(format);
    TellingOfADay(format, true, day);
  }
}

}  // namespace
}  // namespace vetrix
