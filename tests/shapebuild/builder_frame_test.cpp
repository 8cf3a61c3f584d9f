// The builder frame's life cycle: the held shape through Design and AddToOrder,
// the question, what reaches the order table and the shape list, and the
// contour family's outline hand-over.
#include <gtest/gtest.h>

#include "shapebuild/BuilderFixture.h"
#include "shapebuild/Circle_Cad.h"
#include "shapebuild/Contour_Cad.h"

namespace vetrix::test {
namespace {

class CircleOrderTest : public BuilderFixture {
 protected:
  void SetUp() override {
    BuilderFixture::SetUp();
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"},
              {"Edit6", "华东"}, {"Edit7", "3"}, {"Edit8", "1"}, {"Edit9", "500"}});
    form.checked = {"RadioButton3", "RadioButton1"};
  }
  TCircle_Cad cad{form, env};
};

TEST_F(CircleOrderTest, AddToOrderAsksThenAddsOneRowAndOneOutline) {
  cad.AddToOrder();
  ASSERT_EQ(services.records.size(), 1u);
  EXPECT_EQ(services.records[0].kind, "question");
  EXPECT_EQ(services.records[0].title, "异形加入订单");
  EXPECT_EQ(services.records[0].text, "将异形加入订单,继续进行？");
  EXPECT_EQ(cad.HeldShape(), nullptr);  // given up to the order
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  const TBrimlight_Shape& o = *app.SpecialShapes[0];
  EXPECT_EQ(o.Id, 1);
  EXPECT_EQ(o.KindName, "圆");
  EXPECT_EQ(o.CustomerName, "华东");
  EXPECT_EQ(o.Quantity, 3);
  ASSERT_EQ(o.Circles.size(), 1u);
  EXPECT_DOUBLE_EQ(o.Circles[0].Radius, 501);
  EXPECT_EQ(ShapeRows(), "圆:1042x1042x3/1 ");
  // The next Design builds a new shape; a second OK adds a second, equal row.
  cad.AddToOrder();
  EXPECT_EQ(app.SpecialShapes.size(), 2u);
  EXPECT_EQ(ShapeRows(), "圆:1042x1042x3/1 圆:1042x1042x3/2 ");
}

TEST_F(CircleOrderTest, CancelLeavesTheHeldShapeTheOrderAndTheShapeList) {
  services.questionAnswers = {false};
  cad.AddToOrder();
  EXPECT_NE(cad.HeldShape(), nullptr);
  EXPECT_TRUE(app.SpecialShapes.empty());
  EXPECT_EQ(ShapeRows(), "");
}

TEST_F(CircleOrderTest, AFailedDesignKeepsTheOldShapeButAddsNothing) {
  ASSERT_TRUE(cad.Design());
  TBasicShape* first = cad.HeldShape();
  form.texts["Edit9"] = "0";
  EXPECT_FALSE(cad.Design());
  EXPECT_EQ(cad.HeldShape(), first);
  EXPECT_EQ(form.Text("Label6"), "0");
  services.Clear();
  // The stale shape of the earlier design never reaches the order.
  cad.AddToOrder();
  EXPECT_EQ(services.LastMessage(), "半径或直径不能为0，请重新输入！");
  EXPECT_EQ(Questions(), 0);
  EXPECT_TRUE(app.SpecialShapes.empty());
  EXPECT_EQ(cad.HeldShape(), first);
}

TEST_F(CircleOrderTest, AQuantityBelowOneIsRefused) {
  // The quantity is named: an empty or zero one cannot be ordered, text is no number.
  const struct {
    const char* quantity;
    const char* title;
    const char* text;
  } cases[] = {{"0", "加入异形订单", "“Edit7”应在 1 到 1000000 之间，请重新输入！"},
               {"", "加入异形订单", "“Edit7”应在 1 到 1000000 之间，请重新输入！"},
               {"x", "数据有效性检查", "“Edit7”不是有效的整数，请重新输入！"}};
  for (const auto& c : cases) {
    services.Clear();
    form.texts["Edit7"] = c.quantity;
    cad.AddToOrder();
    ASSERT_EQ(services.records.size(), 1u) << c.quantity;
    EXPECT_EQ(services.records[0].kind, "message");
    EXPECT_EQ(services.records[0].title, c.title);
    EXPECT_EQ(services.records[0].text, c.text);
  }
  EXPECT_TRUE(app.SpecialShapes.empty());
  EXPECT_EQ(ShapeRows(), "");
}

// A contour builder of the test: a rectangle of Edit6 x Edit7 as four lines,
// nothing when Edit6 is "empty", a line of no height when Edit7 is 0.
class TTestRectangle_Cad : public TContour_Cad {
 public:
  TTestRectangle_Cad(TShapeForm& form, TBuilderEnv& env)
      : TContour_Cad("TRectangleCutAngle_Cad", form, env) {}

 protected:
  bool ReadAndCheck(TOrderFields&) override {
    length_ = Float("Edit6");
    width_ = Float("Edit7");
    return true;
  }
  void BuildContour(TBrimlight_Shape& o, int& counter) override {
    if (form_.Text("Edit9") == "empty") return;  // a contour of no elements
    const double x[] = {0, length_, length_, 0}, y[] = {0, 0, width_, width_};
    for (int i = 0; i < 4; ++i) {
      TLine_Record l;
      l.StartPoint = {0, x[i], y[i], 0};
      l.EndPoint = {0, x[(i + 1) % 4], y[(i + 1) % 4], 0};
      if (std::abs(x[i] - x[(i + 1) % 4]) > 1e-4 || std::abs(y[i] - y[(i + 1) % 4]) > 1e-4) {
        BrimlightShape_AddLine(o, l);
        ++counter;
      }
    }
  }

 private:
  double length_ = 0, width_ = 0;
};

TEST_F(BuilderFixture, ContourOutlineIsPreviewedAndHandedOverOnce) {
  form.Set({{"Edit1", "10"}, {"Edit2", "10"}, {"Edit3", "10"}, {"Edit4", "10"},
            {"Edit13", "2"}, {"Edit6", "1000"}, {"Edit7", "500.5"}});
  TTestRectangle_Cad cad(form, env);
  ASSERT_TRUE(cad.Design());
  EXPECT_EQ(form.Text("Label6"), "1020");
  EXPECT_EQ(form.Text("Label8"), "520.5");
  EXPECT_EQ(form.Text("Label24"), "0.53");
  EXPECT_EQ(form.canvas.CallsNamed("Isotropic").at(0), "Isotropic 0,0,10200,5205,0,102,199,-102");
  // The four sides drawn inside the break-off edges, in tenths of a millimetre.
  const auto moves = form.canvas.CallsNamed("MoveTo");
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_EQ(moves[0], "MoveTo 100,100");
  EXPECT_EQ(form.canvas.CallsNamed("LineTo")[1], "LineTo 10100,5105");

  cad.AddToOrder();
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->KindName, "矩形倒角");
  EXPECT_EQ(app.SpecialShapes[0]->Lines.size(), 4u);
  EXPECT_EQ(ShapeRows(), "矩形倒角:1020x520.5x2/1 ");
  // The define stays held without its outline; the next AddToOrder designs anew.
  ASSERT_NE(cad.HeldShape(), nullptr);
  EXPECT_EQ(static_cast<TSelf_Define*>(cad.HeldShape())->Shape, nullptr);
  cad.AddToOrder();
  EXPECT_EQ(app.SpecialShapes.size(), 2u);
}

TEST_F(BuilderFixture, ContourWithoutElementsIsSilentAndFlatOneGetsTheSizeMessage) {
  form.Set({{"Edit13", "1"}, {"Edit6", "1000"}, {"Edit7", "500"}, {"Edit9", "empty"}});
  TTestRectangle_Cad cad(form, env);
  EXPECT_FALSE(cad.Design());
  EXPECT_TRUE(services.records.empty());
  form.texts.erase("Edit9");
  form.Set({{"Edit6", "1000"}, {"Edit7", "0"}});
  EXPECT_FALSE(cad.Design());
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, "异形有效性检查");
  EXPECT_EQ(services.Messages()[0].text, "长度或宽度不能为0，请重新输入！");
  EXPECT_EQ(cad.HeldShape(), nullptr);
}

}  // namespace
}  // namespace vetrix::test
