// The sector dialog on screen: defaults and Design, the single sector laid
// along whatever direction was chosen, the fan reaching the order, the angle
// and chord ways enabling their fields and guiding Enter, the grinding field
// and Clear after a chosen direction.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "common/PythonRun.h"
#include "shapedialogs/CadPie.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

class PieDialogTest : public OpenDialogFixture<TCadPie> {
 protected:
  // Types a ganged sector of radius 1000 and adds it to the order.
  void AddGanged(const char* angle, const char* count, const char* spacing, const char* direction) {
    TCadPie& d = *dialog;
    Type(d, "Edit6", "1000");
    Type(d, "Edit7", angle);
    Type(d, "Edit21", count);
    Type(d, "Edit22", spacing);
    ClickRadio(direction);
    Click(d, "Button1");
  }
};

constexpr const char* kAcross = "RadioButton3";
constexpr const char* kMoreGlass = "组拼后的材料面积大于各个扇形单独下料的材料面积之和。";
constexpr const char* kUp = "RadioButton4";
constexpr const char* kFan = "RadioButton5";

// A sector in the order's outline: its arc, the two sides from the arc's
// centre, as many as the outline holds.
struct CutCopies {
  int arcs = 0, lines = 0;
};
CutCopies CopiesOf(const TBrimlight_Shape& o) {
  return {static_cast<int>(o.Arcs.size()), static_cast<int>(o.Lines.size())};
}

// The count typed is the count cut, or the count that fits is written back
// into the field and told; the order row holds the sectors the field shows.
TEST_F(PieDialogTest, GangedCountIsCutOrTheCountThatFitsIsWrittenBackAndTold) {
  const std::string alone = "圆心角大于或等于180度的扇形不能组拼，组拼数量已改为1。";
  struct Case {
    const char *angle, *count, *direction;
    const char* shown;     // the field after the design
    std::vector<std::string> told;  // the messages
  } cases[] = {
      {"180", "2", kAcross, "1", {alone}},
      {"180", "2", kUp, "1", {alone}},
      {"180", "2", kFan, "1", {alone}},
      {"200", "3", kAcross, "1", {alone}},
      {"100", "4", kFan, "3", {"旋转组拼最多能排下3个扇形，组拼数量已改为3。", kMoreGlass}},
      {"30", "13", kFan, "12", {"旋转组拼最多能排下12个扇形，组拼数量已改为12。"}},
      {"30", "12", kFan, "12", {}},
      {"170", "3", kAcross, "3", {}},
      {"90", "4", kUp, "4", {kMoreGlass}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.angle) + " x " + c.count + " " + c.direction);
    app.SpecialShapes.clear();
    services.Clear();
    TCadPie& d = Open();
    AddGanged(c.angle, c.count, "0", c.direction);
    EXPECT_EQ(Text(d, "Edit21"), c.shown);
    std::vector<std::string> told;
    for (const auto& m : services.Messages()) told.push_back(m.text);
    EXPECT_EQ(told, c.told);
    ASSERT_EQ(app.SpecialShapes.size(), 1u);
    const CutCopies cut = CopiesOf(*app.SpecialShapes[0]);
    EXPECT_EQ(cut.arcs, std::stoi(c.shown));
    EXPECT_EQ(cut.lines, 2 * std::stoi(c.shown));
    // Designed again, the count written back stands without a word about it.
    services.Clear();
    Click(d, "Button3");
    EXPECT_EQ(Text(d, "Edit21"), c.shown);
    for (const auto& m : services.Messages()) EXPECT_EQ(m.text, kMoreGlass);
  }
}

// Ganged sectors laid in a row, by an outside geometry library (shapely): every
// copy lies inside the ordered glass, apart from its neighbours by the
// spacing, and the glass is never longer than the copies laid side by side.
TEST_F(PieDialogTest, GangedRowTakesNoMoreGlassThanItsCopiesSideBySide) {
  std::ostringstream rows;
  rows.precision(17);
  int made = 0;
  for (const char* angle : {"60", "100", "120", "130", "150", "160", "170", "175"})
    for (const char* count : {"2", "3"})
      for (const char* spacing : {"0", "10"})
        for (const char* direction : {kAcross, kUp}) {
          app.SpecialShapes.clear();
          services.Clear();
          Open();
          AddGanged(angle, count, spacing, direction);
          const std::string name = std::string(angle) + "x" + count + " s" + spacing + " " + direction;
          // Wide sectors may be told that the gang takes more glass; nothing else is said.
          for (const auto& m : services.Messages()) EXPECT_EQ(m.text, kMoreGlass) << name;
          if (app.SpecialShapes.size() != 1) {
            ADD_FAILURE() << name << ": not added";
            continue;
          }
          ++made;
          const TBrimlight_Shape& o = *app.SpecialShapes[0];
          rows << name << "|" << count << "|" << spacing << "|" << (direction == kUp) << "|"
               << o.MaterialLength << " " << o.MaterialWidth << "|" << o.BreakLeft + o.BreakRight
               << "|";
          for (const TCircle_Arc_Record& a : o.Arcs) {
            rows << a.Centre.X + o.ShiftX + o.BreakLeft << "," << a.Centre.Y + o.ShiftY + o.BreakBottom
                 << "," << a.Radius << "," << a.StartDeg << "," << a.EndDeg << ";";
          }
          rows << "\n";
        }
  EXPECT_EQ(made, 64);
  const char* judge = R"(
import sys, math
from shapely.geometry import Polygon, box
for line in open(sys.argv[1]):
    name, n, s, up, mat, edges, arcs = line.rstrip('\n').split('|')
    n = int(n); s = float(s); L, W = map(float, mat.split()); edges = float(edges)
    copies = []
    for a in arcs.rstrip(';').split(';'):
        cx, cy, r, a0, a1 = map(float, a.split(','))
        pts = [(cx, cy)] + [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / 256)),
                             cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / 256))) for k in range(257)]
        copies.append((Polygon(pts), r, a1 - a0))
    if len(copies) != n: print(name, 'cuts', len(copies), 'copies'); continue
    glass = box(-0.05, -0.05, L + 0.05, W + 0.05)
    for p, r, a in copies:
        if not glass.contains(p): print(name, 'a copy leaves the ordered glass', p.bounds, L, W)
    for i in range(n - 1):
        d = copies[i][0].distance(copies[i + 1][0])
        if d < s - 0.05: print(name, 'copies', i + 1, 'and', i + 2, 'lie', round(d, 3), 'apart')
    r, a = copies[0][1], copies[0][2]
    side = n * 2 * r * math.sin(math.radians(a / 2)) + (n - 1) * s + edges
    if (W if up == '1' else L) > side + 0.05:
        print(name, 'glass', L, 'x', W, 'where side by side the copies take', round(side, 2))
)";
  TempFolder tmp;
  std::ofstream(tmp.path() / "rows.txt") << rows.str();
  std::ofstream(tmp.path() / "judge.py") << judge;
  EXPECT_EQ(PythonOutput("'" + (tmp.path() / "judge.py").string() + "' '" +
                         (tmp.path() / "rows.txt").string() + "'"),
            "");
}

// A gang whose glass is more than its copies' glass each ordered alone says
// so on Design, and is still added as typed; one that takes no more says
// nothing: two quarter circles in a row, or three in a fan, take about a
// fifth and a third more glass than the sectors one by one.
TEST_F(PieDialogTest, AGangThatTakesMoreGlassThanItsCopiesAloneSaysSo) {
  struct Case {
    const char *angle, *count, *direction;
    bool told;
  } cases[] = {
      {"90", "2", kAcross, true},  {"90", "3", kFan, true},     {"100", "2", kUp, true},
      {"120", "3", kAcross, true}, {"60", "3", kAcross, false}, {"30", "12", kFan, false},
      {"90", "1", kAcross, false}, {"170", "2", kAcross, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.angle) + " x " + c.count + " " + c.direction);
    app.SpecialShapes.clear();
    services.Clear();
    TCadPie& d = Open();
    Type(d, "Edit6", "600");
    Type(d, "Edit7", c.angle);
    Type(d, "Edit21", c.count);
    ClickRadio(c.direction);
    Click(d, "Button1");
    std::vector<std::string> told;
    for (const auto& m : services.Messages()) told.push_back(m.text);
    EXPECT_EQ(told, c.told ? std::vector<std::string>{kMoreGlass} : std::vector<std::string>{});
    ASSERT_EQ(app.SpecialShapes.size(), 1u);
    EXPECT_EQ(static_cast<int>(app.SpecialShapes[0]->Arcs.size()), std::stoi(c.count));
  }
}

// Two sectors of 170 degrees, radius 1000, side by side on 4,024.78 mm of
// glass; at 175 degrees they are designed, not refused as too long.
TEST_F(PieDialogTest, TwoWideSectorsTakeTheGlassTheyNeed) {
  TCadPie& d = Open();
  AddGanged("170", "2", "0", kAcross);
  EXPECT_EQ(Text(d, "Label6"), "4024.78");
  EXPECT_EQ(Text(d, "Label8"), "1040");
  AddGanged("175", "2", "0", kAcross);
  EXPECT_EQ(Text(d, "Label6"), "4036.19");
  EXPECT_TRUE(services.Messages().empty()) << services.LastMessage();
  EXPECT_EQ(app.SpecialShapes.size(), 2u);
}

TEST_F(PieDialogTest, DefaultsTheSingleSectorAndTheFanReachTheOrder) {
  TCadPie& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("扇形辅助设计"));
  for (auto [name, value] : {std::pair{"Edit6", "1000"}, {"Edit7", "30"}, {"Edit8", "0"},
                             {"Edit21", "1"}, {"Edit22", "0"}, {"Edit23", "0"}, {"Edit1", "20"},
                             {"Label24", ""}})
    EXPECT_EQ(Text(d, name), value) << name;
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_TRUE(Enabled("Edit7"));
  EXPECT_FALSE(Enabled("Edit8"));
  // One sector with the fan chosen: Design shows it laid along.
  ClickRadio("RadioButton5");
  Click(d, "Button3");
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_FALSE(d.Checked("RadioButton5"));
  EXPECT_EQ(Text(d, "Label6"), "1040");
  EXPECT_EQ(Text(d, "Label8"), "540");
  EXPECT_EQ(Text(d, "Label24"), "0.56");
  Click(d, "Button1");
  // Two quarters fanned round one centre, 20 apart.
  Type(d, "Edit7", "90");
  Type(d, "Edit21", "2");
  Type(d, "Edit22", "20");
  ClickRadio("RadioButton5");
  Click(d, "Button3");
  EXPECT_TRUE(d.Checked("RadioButton5"));
  EXPECT_EQ(Text(d, "Label6"), "2060");
  EXPECT_EQ(Text(d, "Label8"), "1040");
  SavePicture(d, "CadPie.png");
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "扇形:1040x540x1/1 扇形:2060x1040x1/2 ");
  ASSERT_EQ(app.SpecialShapes.size(), 2u);
  EXPECT_EQ(app.SpecialShapes[1]->Arcs.size(), 2u);
  EXPECT_EQ(app.SpecialShapes[1]->Lines.size(), 4u);
}

TEST_F(PieDialogTest, WaysEnableTheirFieldsAndGuideEnter) {
  TCadPie& d = Open();
  EXPECT_EQ(Enter("Edit23"), "Edit6");
  EXPECT_EQ(Enter("Edit6"), "Edit7");
  EXPECT_EQ(Enter("Edit7"), "Edit21");
  EXPECT_EQ(Enter("Edit21"), "Edit22");
  EXPECT_EQ(Enter("Edit22"), "Edit22");
  ClickRadio("RadioButton2");
  EXPECT_FALSE(Enabled("Edit7"));
  EXPECT_FALSE(Enabled("SpinButton7"));
  EXPECT_TRUE(Enabled("Edit8"));
  EXPECT_EQ(Enter("Edit6"), "Edit8");
  EXPECT_EQ(Enter("Edit8"), "Edit21");
  Type(d, "Edit8", "2001");
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "弦宽不能大于直径，请重新输入！");
  EditOf(d, "Edit8")->setText("1500");
  Click(d, "Button3");
  EXPECT_EQ(Text(d, "Label6"), "1165");
  EXPECT_EQ(Text(d, "Label8"), "1040");
}

TEST_F(PieDialogTest, GrindingTakesNoSignAndClearRestoresTheWays) {
  TCadPie& d = Open();
  services.beeps = 0;
  Type(d, "Edit23", "-1");
  EXPECT_EQ(Text(d, "Edit23"), "1");
  EXPECT_EQ(services.beeps, 1);
  EditOf(d, "Edit23")->setText("0.5");
  Spin(d, "SpinButton23", false);
  EXPECT_EQ(Text(d, "Edit23"), "0");
  ClickRadio("RadioButton4");
  ClickRadio("RadioButton2");
  Click(d, "Button4");
  EXPECT_TRUE(d.Checked("RadioButton1"));
  EXPECT_TRUE(d.Checked("RadioButton3"));
  EXPECT_TRUE(Enabled("Edit7"));
  EXPECT_EQ(Text(d, "Edit7"), "0");
  EXPECT_EQ(Text(d, "Edit21"), "1");
  EXPECT_EQ(Text(d, "Label24"), "0");
  EXPECT_EQ(d.focusWidget(), d.Control("Edit6"));
  Click(d, "Button3");
  EXPECT_EQ(services.LastMessage(), "半径不能为0，请重新输入！");
}

}  // namespace
}  // namespace vetrix::test
