// The design page of every sheet kind, shown by the builder's report: the page
// items against golden dumps, and the layout rules that hold on every sheet
// (all items on the page, the sheet under the drawing, the closing line under
// the sheet's last row).
#include <gtest/gtest.h>

#include <algorithm>

#include "common/PageDump.h"
#include "shapebuild/DesignExamples.h"
#include "shapes/TextFlow.h"

namespace vetrix::test {
namespace {

class DesignSheetTest : public DesignPageFixture, public ::testing::WithParamInterface<DesignExample> {};

TEST_P(DesignSheetTest, PageMatchesItsGoldenDumpAndStaysInItsPlaces) {
  const DesignExample& e = GetParam();
  std::unique_ptr<TPage_Graph> page = Report(e);
  ASSERT_NE(page, nullptr) << services.LastMessage();
  EXPECT_EQ(shownCode, builder->Info().ShapeKindCode);
  EXPECT_EQ(CompareGolden(std::string("pages/design_") + e.name + ".txt", DumpPage(*page)), "");

  // The frame is the page's one rectangle; the title the first text.
  ASSERT_EQ(page->Rectangles.size(), 1u);
  const double frameFoot = std::min(page->Rectangles[0].Corner1.Y, page->Rectangles[0].Corner2.Y);
  ASSERT_FALSE(page->Texts.empty());
  EXPECT_EQ(page->Texts[0].Text, "岚晶玻璃异形辅助设计");
  ASSERT_FALSE(page->Lines.empty());
  const TLine_Cad& closing = page->Lines.back();
  EXPECT_EQ(closing.StartPoint.Y, closing.EndPoint.Y);
  EXPECT_NEAR(closing.StartPoint.X, SheetMmToPixels(20), 1e-6);
  EXPECT_NEAR(closing.EndPoint.X, SheetMmToPixels(190), 1e-6);
  for (size_t i = 1; i < page->Texts.size(); ++i) {
    const TText_Cad& t = page->Texts[i];
    SCOPED_TRACE(t.Text);
    EXPECT_GE(t.X, 0);
    // No text runs past the page's right margin (a text moves right only as
    // far as the one before it needs).
    EXPECT_LE(t.X + TextAdvanceEstimate(t.Text, t.Font.Size), SheetMmToPixels(205));
    EXPECT_LT(t.Y, frameFoot);
    EXPECT_GT(t.Y, closing.StartPoint.Y);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DesignSheetTest, ::testing::ValuesIn(DesignExamples()),
                         [](const auto& info) { return std::string(info.param.name); });

// The text a page prints right after `label`; empty when the label is not there.
std::string ValueAfter(const TPage_Graph& page, std::string_view label) {
  for (std::size_t i = 0; i + 1 < page.Texts.size(); ++i)
    if (page.Texts[i].Text == label) return page.Texts[i + 1].Text;
  return "";
}

// Every kind's sheet, and the arched kinds whose curved glass edge gives an
// extent with more decimals than the order row keeps (a 1000 mm chord under a
// 600 mm radius rises 268.3375 mm and a little more).
std::vector<DesignExample> EveryKindWithCurvedExtents() {
  std::vector<DesignExample> all = DesignExamples();
  all.push_back({"arched_round_corners", DesignKind::ArchedRoundCornerRectangle,
                 {{"Edit13", "1"}, {"Edit23", "0"}, {"Edit6", "1000"}, {"Edit7", "800"},
                  {"Edit8", "600"}, {"Edit9", "100"}},
                 {"RadioButton1"}, {}});
  all.push_back({"arched_rectangle", DesignKind::ArchedRectangle,
                 {{"Edit13", "1"}, {"Edit23", "0"}, {"Edit6", "1000"}, {"Edit7", "800"},
                  {"Edit8", "700"}},
                 {"RadioButton2"}, {}});
  all.push_back({"middle_arc_rectangle", DesignKind::MiddleArcRectangle,
                 {{"Edit13", "1"}, {"Edit23", "0"}, {"Edit6", "1000"}, {"Edit7", "800"},
                  {"Edit8", "300"}, {"Edit9", "700"}, {"Edit10", "700"}},
                 {"RadioButton1"}, {}});
  return all;
}

class DesignSheetSizeTest : public DesignPageFixture,
                            public ::testing::WithParamInterface<DesignExample> {};

// The sheet prints the glass sizes the order row holds, as the row shows them.
TEST_P(DesignSheetSizeTest, GlassSizesReadAsTheOrderRowHoldsThem) {
  const DesignExample& e = GetParam();
  std::unique_ptr<TPage_Graph> page = Report(e);
  ASSERT_NE(page, nullptr) << services.LastMessage();
  const std::string length = ValueAfter(*page, "材料长度:");
  const std::string width = ValueAfter(*page, "材料宽度:");
  builder->AddToOrder();
  TDataSet& t = module.ADOUsePeiceTable;
  t.SetSort("No");
  t.Last();
  ASSERT_GT(t.AsInteger("ShapeID"), 0) << ShapeRows();
  EXPECT_EQ(length, t.AsString("Length"));
  EXPECT_EQ(width, t.AsString("Width"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DesignSheetSizeTest, ::testing::ValuesIn(EveryKindWithCurvedExtents()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesignPageFixture, ReportOfARefusedShapeShowsNothing) {
  DesignExample e = DesignExamples()[2];  // the trapezoid
  e.fields.push_back({"Edit11", "0"});
  EXPECT_EQ(Report(e), nullptr);
  EXPECT_EQ(shownCode, 0);
  EXPECT_EQ(services.LastMessage(), "梯形的上底长、下底长或梯形高不能为0，请重新输入！");
}

TEST_F(DesignPageFixture, ReportKeepsTheShapeForTheOrder) {
  // The page is shown from the held shape; adding to the order afterwards still
  // hands over the one outline.
  const DesignExample& outline = DesignExamples().back();
  ASSERT_NE(Report(outline), nullptr);
  ASSERT_NE(builder->HeldShape(), nullptr);
  builder->AddToOrder();
  EXPECT_EQ(ShapeRows(), "自定义线、弧:1040x940x1/1 ");
}

}  // namespace
}  // namespace vetrix::test
