// The machine format table read as a whole: every name a row gives (its
// exports, its parameter window) leads somewhere, so a row mistyped fails here
// rather than as a command that quietly does nothing.
#include <gtest/gtest.h>

#include <set>

#include "machine/qt/MachinePara.h"
#include "results/Machine_Export.h"
#include "shapes/MachineFormats.h"

namespace vetrix {
namespace {

TEST(MachineFormats, EveryNameARowGivesLeadsToItsExportOrWindow) {
  std::set<int> codes;
  for (const TMachineFormat& f : MachineFormats()) {
    SCOPED_TRACE(f.Code);
    EXPECT_TRUE(codes.insert(f.Code).second) << "a second row for the code";
    EXPECT_FALSE(f.Name.empty());
    for (const std::string* e : {&f.AllExport, &f.RangeExport, &f.MenuExport})
      if (!e->empty()) EXPECT_TRUE(TMachine_Export::HasExport(*e)) << *e;
    if (!f.ParaForm.empty()) {
      const TParaFormSpec* spec = ParaSpecForMachine(f.Code);
      ASSERT_NE(spec, nullptr) << f.ParaForm;
      EXPECT_EQ(spec->formName, f.ParaForm);
    }
    // A submenu shows only what it holds.
    if (!f.Submenu.empty()) EXPECT_FALSE(f.AllItem.empty());
    EXPECT_EQ(MachineListItem(f.Code), f.ListItem);
  }
  EXPECT_EQ(MachineFormatOf(-7).Name, "");
  EXPECT_EQ(ParaSpecForMachine(-7), nullptr);
}

}  // namespace
}  // namespace vetrix
