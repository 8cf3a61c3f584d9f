// A journal completed late, after another working folder's export of the
// set went into its folder and the folder's note went too: it puts nothing
// beside that export's set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/UsbStick.h"
#include "machine/ExportDay.h"
#include "machine/ExportTestKit.h"

namespace vetrix {
namespace {

using namespace exporttest;
using exportday::Act;

// The second working folder's export of order A's three sheets cut off once
// its journal is written; the first one's export of A's two sheets; the note
// deleted (by the operator, or by the table's controller on a stick); the
// second one's start. Its journal finds the first one's programs at two of
// its names, and no note to show that export: it puts its third program
// beside their set, and tells the two as the operator's.
// DISABLED: not mended yet (the journal takes the two for files saved after
// its export was cut off, and places the rest).
TEST(MachineExportLateJournals, DISABLED_AJournalCompletedAfterAnotherExportAndTheNoteWentPutsNothingBesideItsSet) {
  const std::vector<exportday::Step> day = {DayStep(Act::ExportKilled, 0, 1, 0, 3), DayStep(Act::Export, 0, 0, 1),
                                            DayStep(Act::NoteRemoved, 0, 0, 0, 1), DayStep(Act::Start, 1, 1)};
  for (const bool stick : {false, true}) {
    if (stick && !exportday::StickDays()) continue;
    for (const char* format : {"IVACO", "N-numbered NC", "Champion", "Bottero", "Eagle", "CATCH", "MorningSun"}) {
      SCOPED_TRACE(std::string(format) + (stick ? " on a stick" : ""));
      TellingOfADay(format, stick, day);
    }
  }
}

}  // namespace
}  // namespace vetrix
