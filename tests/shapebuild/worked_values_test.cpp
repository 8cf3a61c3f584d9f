// The glass sizes the builders work out, as the order row, the dialog's labels
// and the description sheet give them: the triangle whose apex overhangs its
// base, sizes rounded once from the exact size, and triangles too thin to cut.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/SaveMemo.h"
#include "platform/ValueRules.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/Pie_Cad.h"
#include "shapebuild/SameSide_Cad.h"
#include "shapebuild/Triangle_Cad.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/Shape_Records.h"

namespace vetrix::test {
namespace {

using Fields = std::vector<std::pair<const char*, std::string>>;

class WorkedValuesTest : public BuilderFixture {
 protected:
  void Fill(const Fields& fields, std::set<std::string> checked) {
    form.texts.clear();
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit23", "0"},
              {"Edit13", "1"}, {"Edit21", "1"}, {"Edit22", "0"}});
    for (const auto& [k, v] : fields) form.texts[k] = v;
    form.checked = std::move(checked);
  }
  // The row the shape added last fills: length and width as the order holds them.
  std::pair<double, double> LastRow() {
    TDataSet& t = module.ADOUsePeiceTable;
    t.SetSort("No");
    std::pair<double, double> row{0, 0};
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("ShapeID") > 0) row = {HeldSize(t.AsFloat("Length")), HeldSize(t.AsFloat("Width"))};
    return row;
  }
  // Designs and adds the shape; the glass length and width the dialog showed,
  // the sheet prints (the held shape's) and the order row holds.
  struct Sizes {
    std::string label6, label8, label24;
    double sheetLength = 0, sheetWidth = 0, sheetArea = 0;
    double rowLength = 0, rowWidth = 0;
  };
  Sizes DesignAndAdd(TShape_Cad& cad) {
    Sizes s;
    EXPECT_TRUE(cad.Design()) << services.LastMessage();
    if (!cad.HeldShape()) return s;
    s.label6 = form.Text("Label6");
    s.label8 = form.Text("Label8");
    s.label24 = form.Text("Label24");
    s.sheetLength = cad.HeldShape()->MaterialLength;
    s.sheetWidth = cad.HeldShape()->MaterialWidth;
    s.sheetArea = cad.HeldShape()->Area;
    cad.AddToOrder();
    std::tie(s.rowLength, s.rowWidth) = LastRow();
    return s;
  }
};

// A triangle whose apex lies beyond an end of its base: the grinding enlarges
// the overhang with the triangle, and the sheet's 材料长度 and the area label
// are the order row's (the sheet printed the length of the unground overhang,
// up to 15.6 mm short).
TEST_F(WorkedValuesTest, TheTriangleSheetsGlassLengthIsTheOrderRowsWhenTheApexOverhangs) {
  const struct {
    const char* name;
    Fields fields;
    std::set<std::string> checked;
  } cases[] = {
      {"apex left of the base", {{"Edit18", "500"}, {"Edit19", "400"}, {"Edit20", "-300"}},
       {"RadioButton5", "RadioButton6"}},
      {"foot beyond the base", {{"Edit18", "500"}, {"Edit19", "150"}, {"Edit20", "900"}},
       {"RadioButton5", "RadioButton6"}},
      {"obtuse at the right end", {{"Edit15", "500"}, {"Edit16", "900"}, {"Edit17", "480"}},
       {"RadioButton4", "RadioButton6"}},
      {"turned", {{"Edit18", "800"}, {"Edit19", "120"}, {"Edit20", "-250"}},
       {"RadioButton5", "RadioButton7"}},
  };
  for (const auto& c : cases)
    for (const char* grinding : {"0", "2", "7.5"})
      for (const char* copies : {"1", "3"}) {
        SCOPED_TRACE(std::string(c.name) + ", grinding " + grinding + ", copies " + copies);
        Fill(c.fields, c.checked);
        form.texts["Edit23"] = grinding;
        form.texts["Edit21"] = copies;
        Ttriangle_Cad cad(form, env);
        const Sizes s = DesignAndAdd(cad);
        EXPECT_EQ(s.sheetLength, s.rowLength);
        EXPECT_EQ(s.sheetWidth, s.rowWidth);
        EXPECT_EQ(s.label6, FloatToText(s.rowLength));
        EXPECT_EQ(s.label24, FloatToText(RoundTo(s.rowLength * s.rowWidth / 1000000, 2)));
      }
}

// The glass size is rounded once, from the exact size: a sector of radius 1000
// and chord 1000 is 866.0254 high, 906.03 with its edges (906.02 before: the
// outline points were rounded to 906.025, then the size to 0.01); regular
// polygons likewise. The dialog, the sheet and the row agree.
TEST_F(WorkedValuesTest, SectorAndPolygonSizesAreRoundedOnceFromTheExactSize) {
  Fill({{"Edit6", "1000"}, {"Edit8", "1000"}}, {"RadioButton2", "RadioButton3"});
  {
    TPie_Cad cad(form, env);
    const Sizes s = DesignAndAdd(cad);
    EXPECT_EQ(s.label8, "906.03");
    EXPECT_EQ(s.rowWidth, 906.03);
    EXPECT_EQ(s.sheetWidth, 906.03);
  }
  int checked = 0;
  for (int sides = 3; sides <= 12; ++sides)
    for (const char* radius : {"100", "333.3", "517.25", "1000", "1234.5678", "2718.28"})
      for (const char* mode : {"RadioButton1", "RadioButton2"}) {
        SCOPED_TRACE(std::to_string(sides) + " sides, radius " + radius + " " + mode);
        Fill({{"Edit9", std::to_string(sides)}, {"Edit6", radius}, {"Edit7", radius}},
             {mode, "RadioButton3"});
        TSameSide_Cad cad(form, env);
        const Sizes s = DesignAndAdd(cad);
        EXPECT_EQ(s.rowLength, s.sheetLength);
        EXPECT_EQ(s.rowWidth, s.sheetWidth);
        EXPECT_EQ(s.label6, FloatToText(s.sheetLength));
        EXPECT_EQ(s.label8, FloatToText(s.sheetWidth));
        ++checked;
      }
  EXPECT_EQ(checked, 120);
  for (const char* angle : {"30", "45", "60", "72.5", "90", "120", "135", "170"})
    for (const char* radius : {"100", "517.25", "1000", "2718.28"}) {
      SCOPED_TRACE(std::string("sector of ") + angle + " degrees, radius " + radius);
      Fill({{"Edit6", radius}, {"Edit7", angle}}, {"RadioButton1", "RadioButton3"});
      TPie_Cad cad(form, env);
      const Sizes s = DesignAndAdd(cad);
      EXPECT_EQ(s.rowLength, s.sheetLength);
      EXPECT_EQ(s.rowWidth, s.sheetWidth);
      EXPECT_EQ(s.label8, FloatToText(s.sheetWidth));
    }
}

// A triangle whose least height is 0.05 mm or less is no glass to cut: it is
// refused with the message for a shape without size, and nothing is added. One
// a little higher is taken, and its outline stays whole through the
// preparation for cutting and a result file written and read back.
TEST_F(WorkedValuesTest, ATriangleTooThinToCutIsRefusedAndOneThatIsTakenStaysWhole) {
  const struct {
    const char* name;
    Fields fields;
    std::set<std::string> checked;
    bool taken;
  } cases[] = {
      {"height 0.05 on 875.7", {{"Edit18", "875.7"}, {"Edit19", "0.05"}, {"Edit20", "300"}},
       {"RadioButton5", "RadioButton6"}, false},
      {"height 0.01, apex beyond", {{"Edit18", "875.7"}, {"Edit19", "0.01"}, {"Edit20", "1200"}},
       {"RadioButton5", "RadioButton6"}, false},
      {"three sides, 0.03 high", {{"Edit15", "1000"}, {"Edit16", "500"}, {"Edit17", "500.0000018"}},
       {"RadioButton4", "RadioButton6"}, false},
      {"right-angled 1000 x 0.04", {{"Edit12", "1000"}, {"Edit14", "0.04"}},
       {"RadioButton3", "RadioButton6"}, false},
      {"upright, 0.05 across", {{"Edit18", "0.05"}, {"Edit19", "875.7"}, {"Edit20", "0.02"}},
       {"RadioButton5", "RadioButton6"}, false},
      {"height 0.06 on 875.7", {{"Edit18", "875.7"}, {"Edit19", "0.06"}, {"Edit20", "300"}},
       {"RadioButton5", "RadioButton6"}, true},
      {"height 0.2 on 875.7", {{"Edit18", "875.7"}, {"Edit19", "0.2"}, {"Edit20", "300"}},
       {"RadioButton5", "RadioButton6"}, true},
      {"height 1 on 875.7", {{"Edit18", "875.7"}, {"Edit19", "1"}, {"Edit20", "437.85"}},
       {"RadioButton5", "RadioButton6"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrimlightShapes_FreeAll(app.SpecialShapes);
    Fill(c.fields, c.checked);
    Ttriangle_Cad cad(form, env);
    services.Clear();
    const bool designed = cad.Design();
    EXPECT_EQ(designed, c.taken);
    if (!c.taken) {
      EXPECT_EQ(services.LastMessage(), "长度或宽度不能为0，请重新输入！");
      EXPECT_EQ(form.Text("Label6"), "0");
      cad.AddToOrder();
      EXPECT_TRUE(app.SpecialShapes.empty());
      continue;
    }
    cad.AddToOrder();
    ASSERT_EQ(app.SpecialShapes.size(), 1u);
    BrimlightShapes_PrepareOutput(app.SpecialShapes, 0, app.Machine);
    TSaveMemo memo;
    BrimlightShapes_SaveToMemo(app.SpecialShapes, memo);
    TSpecialShapes back;
    int position = -1;
    ASSERT_TRUE(BrimlightShapes_LoadFromMemo(back, memo, position, app.Machine));
    ASSERT_EQ(back.size(), 1u);
    const TBrimlight_Shape& s = *back[0];
    ASSERT_EQ(s.Lines.size(), 3u);
    // Closed: every end meets the start of another side.
    for (const auto& l : s.Lines) {
      int meets = 0;
      for (const auto& m : s.Lines)
        for (const auto& p : {m.StartPoint, m.EndPoint})
          if (&m != &l && std::hypot(p.X - l.EndPoint.X, p.Y - l.EndPoint.Y) < 0.001) ++meets;
      EXPECT_EQ(meets, 1);
    }
    EXPECT_NEAR(s.OutlineLength, 875.7, 0.001);
  }
}

}  // namespace
}  // namespace vetrix::test
