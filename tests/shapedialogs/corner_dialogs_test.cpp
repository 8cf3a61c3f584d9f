// The chamfer and notch dialogs on screen: defaults and Design, the corner
// boxes enabling their fields and the Enter chain, Clear, the order.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "shapedialogs/CadRectangleCorners.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class CornerDialogTest : public OpenDialogFixture<TShapeDialog> {};

TEST_F(CornerDialogTest, DefaultsDesignTheGlassAndAddItToTheOrder) {
  struct Case {
    bool notch;
    const char* row;
    size_t lines;
    const char* picture;
  } cases[] = {{false, "矩形倒角:2040x1540x1/1 ", 8, "CadRectangleCutAngle.png"},
               {true, "矩形倒角:2040x1540x1/1 矩形开角:2040x1540x1/2 ", 12,
                "CadRectangleOpenAngle.png"}};
  for (const auto& c : cases) {
    TShapeDialog& d = c.notch ? static_cast<TShapeDialog&>(Open<TCadRectangleOpenAngle>())
                              : Open<TCadRectangleCutAngle>();
    EXPECT_EQ(Text(d, "Edit6"), "2000");
    EXPECT_EQ(Text(d, "Edit17"), "300");
    EXPECT_TRUE(d.Checked("CheckBox5"));
    EXPECT_EQ(d.Control("Edit23")->y(), 501);  // the order block stands 7 pixels higher
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Label6"), "2040");
    EXPECT_EQ(Text(d, "Label8"), "1540");
    EXPECT_EQ(Text(d, "Label24"), "3.14");
    SavePicture(d, c.picture);
    Click(d, "Button1");
    EXPECT_EQ(ShapeRows(), c.row);
    EXPECT_EQ(app.SpecialShapes.back()->Lines.size(), c.lines);
  }
}

// Two bottom notches whose widths add up to the length use the bottom up: the
// glass is what is left above their floors, and that is the size the dialog
// shows, the order row takes and the work sheet keeps; unequal heights are a
// step between the floors, not a crossing.
TEST_F(CornerDialogTest, NotchesThatUseUpASideOrderTheGlassThatIsLeft) {
  struct Case {
    const char *leftHeight, *rightHeight, *grinding;
    const char *length, *width;  // shown, with the break-off edges of 20
    size_t lines;
  } cases[] = {{"100", "100", "0", "1040", "740", 4},
               {"100", "100", "2", "1044", "744", 4},
               {"100", "150", "0", "1040", "740", 6},
               {"150", "100", "2", "1044", "744", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.leftHeight) + " " + c.rightHeight + " g " + c.grinding);
    auto& d = Open<TCadRectangleOpenAngle>();
    for (const auto& [edit, keys] :
         std::vector<std::pair<const char*, const char*>>{{"Edit6", "1000"},
                                                         {"Edit7", "800"},
                                                         {"Edit8", "0"},
                                                         {"Edit11", "0"},
                                                         {"Edit14", "400"},
                                                         {"Edit15", c.leftHeight},
                                                         {"Edit16", "600"},
                                                         {"Edit17", c.rightHeight},
                                                         {"Edit23", c.grinding}})
      Type(d, edit, keys);
    services.Clear();
    Click(d, "Button3");
    ASSERT_TRUE(services.Messages().empty()) << services.LastMessage();
    EXPECT_EQ(Text(d, "Label6"), c.length);
    EXPECT_EQ(Text(d, "Label8"), c.width);
    const size_t before = app.SpecialShapes.size();
    Click(d, "Button1");
    ASSERT_EQ(app.SpecialShapes.size(), before + 1);
    EXPECT_EQ(app.SpecialShapes.back()->Lines.size(), c.lines);
    const std::string row = std::string("矩形开角:") + c.length + "x" + c.width + "x1/" +
                            std::to_string(before + 1) + " ";
    EXPECT_EQ(ShapeRows().substr(ShapeRows().size() - row.size()), row);
  }
  // The work sheet keeps those sizes (the break-off edges with them).
  const std::string path = (tmp / "notches.wst").string();
  ASSERT_NO_FATAL_FAILURE(SaveWorkSheet(path));
  OtherProgram second;
  ASSERT_NO_FATAL_FAILURE(second.Open(path));
  ASSERT_EQ(second.app.SpecialShapes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(RoundTo(second.app.SpecialShapes[i]->MaterialLength, 3),
              TextToFloat(cases[i].length)) << i;
    EXPECT_EQ(RoundTo(second.app.SpecialShapes[i]->MaterialWidth, 3), TextToFloat(cases[i].width))
        << i;
  }
}

// Notches as an operator types them: sizes that add up to a side only after
// rounding (400.1 and 600.2 on 1000.3) use it up and are taken; notches that
// use up the whole rectangle leave no glass, which "设  计" names and the
// order does not get.
TEST_F(CornerDialogTest, NotchesAreJudgedByTheGlassTheyLeave) {
  using Typed = std::vector<std::pair<const char*, const char*>>;
  const struct {
    const char* name;
    Typed typed;
    const char* message;  // "" when the glass is taken
    const char *length, *width;
  } cases[] = {
      {"sizes adding up to the side after rounding",
       {{"Edit6", "1000.3"}, {"Edit7", "800"}, {"Edit8", "0"}, {"Edit11", "0"},
        {"Edit14", "400.1"}, {"Edit15", "100"}, {"Edit16", "600.2"}, {"Edit17", "100"}},
       "", "1040.3", "740"},
      {"four notches filling the rectangle",
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "500"}, {"Edit9", "400"},
        {"Edit11", "500"}, {"Edit12", "400"}, {"Edit14", "500"}, {"Edit15", "400"},
        {"Edit16", "500"}, {"Edit17", "400"}},
       "异形有效性检查|长度或宽度不能为0，请重新输入！", "0", "0"},
      {"two notches as tall as the rectangle across its bottom",
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "0"}, {"Edit11", "0"},
        {"Edit14", "400"}, {"Edit15", "800"}, {"Edit16", "600"}, {"Edit17", "800"}},
       "异形有效性检查|长度或宽度不能为0，请重新输入！", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& d = Open<TCadRectangleOpenAngle>();
    for (const auto& [edit, keys] : c.typed) Type(d, edit, keys);
    Type(d, "Edit23", "0");
    services.Clear();
    Click(d, "Button3");
    const auto said = [&] {
      return services.Messages().empty()
                 ? std::string()
                 : services.Messages().back().title + "|" + services.Messages().back().text;
    };
    EXPECT_EQ(said(), c.message);
    EXPECT_EQ(Text(d, "Label6"), c.length);
    EXPECT_EQ(Text(d, "Label8"), c.width);
    const size_t before = app.SpecialShapes.size();
    Click(d, "Button1");
    EXPECT_EQ(app.SpecialShapes.size(), before + (*c.message ? 0 : 1));
  }
}

TEST_F(CornerDialogTest, CornerBoxesEnableTheirFieldsAndGuardTheEnterChain) {
  auto& d = Open<TCadRectangleCutAngle>();
  QTest::mouseClick(qobject_cast<QCheckBox*>(d.Control("CheckBox3")), Qt::LeftButton, {},
                    QPoint(6, 8));
  ASSERT_FALSE(d.Checked("CheckBox3"));
  EXPECT_FALSE(d.Control("Edit11")->isEnabled());
  EXPECT_FALSE(d.Control("SpinButton12")->isEnabled());
  EXPECT_TRUE(d.Control("Edit8")->isEnabled());
  auto enter = [&](const char* from) {
    QLineEdit* e = EditOf(d, from);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    return d.focusWidget()->objectName().toStdString();
  };
  EXPECT_EQ(enter("Edit23"), "Edit6");
  EXPECT_EQ(enter("Edit7"), "Edit8");
  EXPECT_EQ(enter("Edit8"), "Edit9");
  EXPECT_EQ(enter("Edit9"), "Edit9");  // the top-right corner is off
  EXPECT_EQ(enter("Edit16"), "Edit17");
  // With only the top-left corner on, the chamfer outline has five sides.
  for (const char* c : {"CheckBox4", "CheckBox5"}) SetChecked(qobject_cast<QCheckBox*>(d.Control(c)), false);
  Click(d, "Button3");
  EXPECT_EQ(static_cast<TSelf_Define*>(d.Builder()->HeldShape())->Shape->Lines.size(), 5u);
  // The grinding allowance takes no sign and steps by 0.5, not below 0.
  services.beeps = 0;
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  EXPECT_EQ(services.beeps, 1);
  EditOf(d, "Edit23")->setText("0.3");
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "0");
}

TEST_F(CornerDialogTest, ClearZeroesTheShapeAndChecksEveryCorner) {
  auto& d = Open<TCadRectangleOpenAngle>();
  SetChecked(qobject_cast<QCheckBox*>(d.Control("CheckBox2")), false);
  Click(d, "Button4");
  for (const char* e : {"Edit6", "Edit7", "Edit8", "Edit17"}) EXPECT_EQ(Text(d, e), "0") << e;
  EXPECT_TRUE(d.Checked("CheckBox2"));
  EXPECT_TRUE(d.Control("Edit8")->isEnabled());
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "矩形边长应大于0，请重新输入！");
}

// The corner texts come from the language table in both dialogs; only the
// chamfer dialog takes its title from it, the notch dialog keeps "矩形开角".
TEST_F(CornerDialogTest, CaptionsOfBothDialogsComeFromTheLanguageTable) {
  app.Language.LoadLines({
      "*469*Caption*矩形倒角*矩形倒角*Chamfered Rectangle*",
      "*470*Label10*矩形长度*矩形長度*Length*",
      "*472*GroupBox1*左上角*左上角*Top left*",
      "*475*GroupBox4*右下角*右下角*Bottom right*",
      "*476*Label9*角   宽*角   寬*Width*",
      "*477*Label14*角   高*角   高*Height*",
  });
  app.LanguageIndex = 2;
  for (bool notch : {false, true}) {
    TShapeDialog& d = notch ? static_cast<TShapeDialog&>(Open<TCadRectangleOpenAngle>())
                            : Open<TCadRectangleCutAngle>();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8(notch ? "矩形开角" : "Chamfered Rectangle"));
    EXPECT_EQ(Text(d, "Label10"), "Length");
    EXPECT_EQ(Text(d, "GroupBox1"), "Top left");
    EXPECT_EQ(Text(d, "GroupBox4"), "Bottom right");
    for (const char* w : {"Label9", "Label16", "Label18", "Label20"}) EXPECT_EQ(Text(d, w), "Width");
    for (const char* h : {"Label14", "Label17", "Label19", "Label21"})
      EXPECT_EQ(Text(d, h), "Height");
    EXPECT_EQ(Text(d, "Label13"), "矩形宽度");  // 471 is not in the table
  }
}

}  // namespace
}  // namespace vetrix::test
