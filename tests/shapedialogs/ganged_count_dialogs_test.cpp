// Ganged copies in the dialogs that cut a count to what the shape allows (a
// right triangle pairs up to a rectangle, a right trapezoid gangs two, a
// rectangle drawn as a parallelogram or trapezoid stands alone): the field
// shows the count cut, the operator is told, and the order row holds as many
// copies as the field shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "shapedialogs/CadEchelon.h"
#include "shapedialogs/CadParallelogram.h"
#include "shapedialogs/CadTriangle.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class GangedCountDialogsTest : public DialogFixture {};

TEST_F(GangedCountDialogsTest, CountCutIsWrittenBackAndTold) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TShapeDialog>(const TShapeDialogContext&)> open;
    std::vector<std::pair<const char*, const char*>> typed;
    const char* count;
    const char* shown;  // the field after the design
    int sidesPerCopy;
  } cases[] = {
      {"right triangle", [](const TShapeDialogContext& c) { return std::make_unique<TCadTriangle>(c); }, {{"Edit20", "0"}},
       "3", "2", 3},
      {"leaning triangle", [](const TShapeDialogContext& c) { return std::make_unique<TCadTriangle>(c); }, {{"Edit20", "100"}},
       "3", "3", 3},
      {"right trapezoid", [](const TShapeDialogContext& c) { return std::make_unique<TCadEchelon>(c); }, {}, "3", "2", 4},
      {"right trapezoid of equal bases", [](const TShapeDialogContext& c) { return std::make_unique<TCadEchelon>(c); },
       {{"Edit6", "800"}, {"Edit7", "800"}}, "2", "1", 4},
      {"parallelogram without foot", [](const TShapeDialogContext& c) { return std::make_unique<TCadParallelogram>(c); },
       {{"Edit8", "0"}}, "3", "1", 4},
      {"parallelogram", [](const TShapeDialogContext& c) { return std::make_unique<TCadParallelogram>(c); }, {}, "3", "3", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.SpecialShapes.clear();
    services.Clear();
    std::unique_ptr<TShapeDialog> dialog = c.open(context);
    TShapeDialog& d = *dialog;
    d.show();
    for (const auto& [edit, keys] : c.typed) Type(d, edit, keys);
    Type(d, "Edit21", c.count);
    Type(d, "Edit22", "10");
    Click(d, "Button1");
    EXPECT_EQ(Text(d, "Edit21"), c.shown);
    const bool cut = std::string(c.count) != c.shown;
    if (cut) {
      const std::string told = services.Messages().size() == 1 ? services.Messages()[0].text : "";
      EXPECT_NE(told.find(std::string("组拼数量已改为") + c.shown + "。"), std::string::npos)
          << services.Messages().size() << " messages: " << services.LastMessage();
    } else {
      EXPECT_TRUE(services.Messages().empty());
    }
    ASSERT_EQ(app.SpecialShapes.size(), 1u);
    EXPECT_EQ(static_cast<int>(app.SpecialShapes[0]->Lines.size()), c.sidesPerCopy * std::stoi(c.shown));
    // Designed again, the count shown stands without a word.
    services.Clear();
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Edit21"), c.shown);
    EXPECT_TRUE(services.Messages().empty());
  }
}

}  // namespace
}  // namespace vetrix::test
