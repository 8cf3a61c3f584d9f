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
