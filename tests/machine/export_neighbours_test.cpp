// Exports into a folder shared with programs of another format that bear
// the same names as the set's: whatever stands beside the new set at a name
// of its pattern is removed as the set's own or named.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "machine/Cut_Machine.h"
#include "machine/ExportTestKit.h"

namespace vetrix {
namespace {

using namespace exporttest;

const Format& FormatNamed(const std::vector<Format>& formats, const std::string& what) {
  for (const Format& f : formats)
    if (what == f.what) return f;
  throw std::runtime_error("no format " + what);
}

// The programs of `earlier` still standing as written and not of `newSet`
// that no line of the message names.
std::vector<std::string> Unnamed(const fs::path& folder, const Format& f, const Holding& earlier, const Holding& newSet,
                                 const std::string& message) {
  std::vector<std::string> unnamed;
  for (const std::string& name : StillStanding(folder, f, earlier, newSet))
    if (!Named(message, name)) unnamed.push_back(name);
  return unnamed;
}

// Two formats whose programs bear the same names ("<order>-<nnn>.NC") into
// one folder: the second's export of order A leaves none of the first's
// programs of A beside its set unnamed.
// DISABLED: not mended yet. The programs of order A that the record knows
// as the other format's set ("A-002.NC", "A-003.NC" of N-numbered NC beside
// comma NC's new "A-001.NC") stay beside the new set and no message names
// them: every name another kind's set knows is passed over. The reason to
// give them is the lead's to choose (this program did write them, for
// another format).
TEST(MachineExportNeighbours, DISABLED_TwoFormatsOfOneNameInOneFolderLeaveNoProgramOfTheOrderUnnamed) {
  Orders orders;
  const std::vector<Format> formats = Formats();
  for (const auto& [first, second] : {std::pair{"N-numbered NC", "comma NC"}, std::pair{"comma NC", "N-numbered NC"},
                                      std::pair{"CATCH", "CATCH, straight cuts"}}) {
    SCOPED_TRACE(std::string(first) + " then " + second);
    const Format& a = FormatNamed(formats, first);
    const Format& b = FormatNamed(formats, second);
    Plant plant(orders);
    ASSERT_TRUE(plant.tmp.made());
    ASSERT_TRUE(plant.Export(a, &orders.three[0])) << plant.services.LastMessage();
    const Holding earlier = HoldingOf(plant.folder);
    const Holding newSet = plant.FreshSet(b, "new", &orders.one, 0);
    for (int round = 0; round < 2; ++round) {
      plant.services.Clear();
      plant.counter = 0;
      ASSERT_TRUE(plant.Export(b, &orders.one)) << plant.services.LastMessage();
      const std::string message = AllMessages(plant.services);
      EXPECT_EQ(Unnamed(plant.folder, b, earlier, newSet, message), std::vector<std::string>{})
          << message << "\nfolder: " << testing::PrintToString(NamesOf(HoldingOf(plant.folder)));
    }
  }
}

}  // namespace
}  // namespace vetrix
