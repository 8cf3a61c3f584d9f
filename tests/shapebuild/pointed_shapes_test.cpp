// The rhombus, the rectangle with a gable and the right-angled pentagon: the
// worked outlines, the checks with their messages, the glass of the dialog
// defaults, and every outline judged against the net shape and as a closed
// chain once normalised.
#include <gtest/gtest.h>

#include <cmath>

#include <sstream>

#include "platform/Convert.h"
#include "shapebuild/Arris_Cad.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/OutlineJudge.h"
#include "shapebuild/RectangleTriangle_Cad.h"

namespace vetrix::test {
namespace {

enum class Kind { Rhombus, Gable, Pentagon };

template <class Cad>
struct Open : Cad {
  using Cad::Cad;
  std::unique_ptr<TBrimlight_Shape> Contour() {
    auto o = std::make_unique<TBrimlight_Shape>();
    int counter = 0;
    this->BuildContour(*o, counter);
    return o;
  }
};

struct Case {
  const char* name;
  Kind kind;
  // Edit6, Edit7, ... in the dialog's order: rhombus d1 d2; gable L W a h;
  // pentagon B Hl Hr a H.
  std::vector<const char*> values;
  const char* g;
  const char* outline;  // line starts in element order; "" to skip
  bool caps = false;    // an element cuts off a sharp corner at more than the allowance
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The net shape straight from the parameters.
std::vector<JPiece> Net(const Case& c) {
  std::vector<double> v;
  for (const char* s : c.values) v.push_back(TextToFloat(s));
  std::vector<JPt> p;
  switch (c.kind) {
    case Kind::Rhombus: p = {{-v[0] / 2, 0}, {0, v[1] / 2}, {v[0] / 2, 0}, {0, -v[1] / 2}}; break;
    case Kind::Gable: p = {{0, 0}, {v[0], 0}, {v[0], v[1]}, {v[2], v[1] + v[3]}, {0, v[1]}}; break;
    case Kind::Pentagon: p = {{0, 0}, {v[0], 0}, {v[0], v[2]}, {v[3], v[4]}, {0, v[1]}}; break;
  }
  std::vector<JPiece> net;
  for (size_t i = 0; i < p.size(); ++i) net.push_back(JSeg(p[i], p[(i + 1) % p.size()]));
  return net;
}

class PointedShapeTest : public BuilderFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void Fill(const Case& c) {
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"},
              {"Edit13", "1"}, {"Edit23", c.g}});
    for (size_t i = 0; i < c.values.size(); ++i)
      form.texts["Edit" + std::to_string(6 + i)] = c.values[i];
  }
  std::unique_ptr<TBrimlight_Shape> Contour(const Case& c) {
    Fill(c);
    switch (c.kind) {
      case Kind::Rhombus: return Open<TArris_Cad>(form, env).Contour();
      case Kind::Gable: return Open<TRectangleTriangle_Cad>(form, env).Contour();
      case Kind::Pentagon: return Open<TAngle90_5Side_Cad>(form, env).Contour();
    }
    return nullptr;
  }
  std::unique_ptr<TShape_Cad> Builder(Kind kind) {
    switch (kind) {
      case Kind::Rhombus: return std::make_unique<TArris_Cad>(form, env);
      case Kind::Gable: return std::make_unique<TRectangleTriangle_Cad>(form, env);
      case Kind::Pentagon: return std::make_unique<TAngle90_5Side_Cad>(form, env);
    }
    return nullptr;
  }
};

TEST_P(PointedShapeTest, OutlineLiesAtTheGrindingDistanceAndClosesOnceNormalised) {
  const Case& c = GetParam();
  auto o = Contour(c);
  ASSERT_FALSE(o->Lines.empty());
  EXPECT_TRUE(o->Arcs.empty());
  std::ostringstream starts;
  starts.precision(10);
  for (size_t i = 0; i < o->Lines.size(); ++i) {
    EXPECT_EQ(o->Lines[i].Id, static_cast<int>(i) + 1);
    starts << (i ? " " : "") << o->Lines[i].StartPoint.X << ',' << o->Lines[i].StartPoint.Y;
  }
  if (*c.outline) {
    EXPECT_EQ(starts.str(), c.outline);
  }
  EXPECT_EQ(JudgeOffset(*o, Net(c), TextToFloat(c.g), c.caps), "");

  // Through Design: the held outline, normalised, is one closed chain.
  services.Clear();
  auto cad = Builder(c.kind);
  ASSERT_TRUE(cad->Design()) << services.LastMessage();
  auto normalised =
      BrimlightShape_Clone(static_cast<TSelf_Define*>(cad->HeldShape())->Shape.get(), app.Machine);
  EXPECT_EQ(JudgeChainAndExtent(*normalised), "");
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, PointedShapeTest,
    ::testing::Values(
        Case{"RhombusWorked", Kind::Rhombus, {"1000", "800"}, "2",
             "-503.202,0 0,402.561 503.202,0 0,-402.561"},
        Case{"RhombusNoAllowance", Kind::Rhombus, {"1000", "800"}, "0", "-500,0 0,400 500,0 0,-400"},
        // A negative allowance grinds as its size: every side moves out.
        Case{"RhombusNegativeAllowance", Kind::Rhombus, {"1000", "800"}, "-2",
             "-503.202,0 0,402.561 503.202,0 0,-402.561"},
        Case{"GableWorked", Kind::Gable, {"1000", "800", "700", "400"}, "2",
             "-2,-2 1002,-2 1002,800.667 700.541,1202.612 -2,801.161"},
        Case{"GableNoAllowance", Kind::Gable, {"1000", "800", "700", "400"}, "0",
             "0,0 1000,0 1000,800 700,1200 0,800"},
        Case{"GableSteepApex", Kind::Gable, {"1000", "300", "999", "2000"}, "1.5", ""},
        // An apex a hair inside the right side: the slope down to it stands
        // within a hundredth of a degree of upright and is moved like the rest.
        Case{"GableApexJustInsideTheRightSide", Kind::Gable, {"1000", "800", "999.99", "400"}, "5",
             ""},
        Case{"PentagonApexJustInsideTheRightSide", Kind::Pentagon,
             {"1000", "800", "700", "999.995", "900"}, "2", ""},
        // A negative allowance grinds as its size: every edge moves out, the base too.
        Case{"GableNegativeAllowance", Kind::Gable, {"1000", "800", "700", "400"}, "-2",
             "-2,-2 1002,-2 1002,800.667 700.541,1202.612 -2,801.161"},
        Case{"PentagonNegativeAllowance", Kind::Pentagon, {"1000", "800", "700", "400", "900"},
             "-2", "-2,-2 1002,-2 1002,701.442 400.08,902.082 -2,801.562"},
        Case{"PentagonWorked", Kind::Pentagon, {"1000", "800", "700", "400", "900"}, "2",
             "-2,-2 1002,-2 1002,701.442 400.08,902.082 -2,801.562"},
        // An apex below the sides' tops: a concave pentagon.
        Case{"PentagonLowApex", Kind::Pentagon, {"1000", "800", "700", "400", "500"}, "3", ""},
        // A side of no height keeps its line: the moved side caps the sharp
        // corner where the slope meets the base.
        Case{"PentagonNoLeftSide", Kind::Pentagon, {"1000", "0", "700", "400", "900"}, "2", "",
             true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointedShapeTest, DialogDefaultsDesignTheGlass) {
  const struct {
    Case c;
    const char *length, *width, *area, *kindName;
  } cases[] = {
      {{"", Kind::Rhombus, {"1000", "800"}, "0", ""}, "1040", "840", "0.87", "棱形"},
      {{"", Kind::Gable, {"1000", "800", "700", "400"}, "0", ""}, "1040", "1240", "1.29", "矩形三角"},
      {{"", Kind::Pentagon, {"1000", "800", "700", "400", "900"}, "0", ""}, "1040", "940", "0.98",
       "直角5边"},
  };
  for (const auto& k : cases) {
    Fill(k.c);
    auto cad = Builder(k.c.kind);
    ASSERT_TRUE(cad->Design()) << k.kindName;
    EXPECT_EQ(form.Text("Label6"), k.length) << k.kindName;
    EXPECT_EQ(form.Text("Label8"), k.width) << k.kindName;
    EXPECT_EQ(form.Text("Label24"), k.area) << k.kindName;
    EXPECT_EQ(static_cast<TSelf_Define*>(cad->HeldShape())->Shape->KindName, k.kindName);
  }
}

TEST_F(PointedShapeTest, ChecksShowTheirMessagesInOrder) {
  const struct {
    Case c;
    const char* title;  // "" when the shape is built
    const char* text;
  } checks[] = {
      {{"", Kind::Rhombus, {"0", "800"}, "0", ""}, "棱形有效性检查", "对角线应大于0，请重新输入！"},
      {{"", Kind::Rhombus, {"1000", "x"}, "0", ""}, "数据有效性检查", "“Edit7”不是有效的数值，请重新输入！"},
      {{"", Kind::Gable, {"1000", "0", "700", "0"}, "0", ""}, "矩形有效性检查",
       "矩形边长应大于0，请重新输入！"},
      {{"", Kind::Gable, {"1000", "800", "0", "0"}, "0", ""}, "三角形有效性检查",
       "三角形高度应大于0，请重新输入！"},
      {{"", Kind::Gable, {"1000", "800", "0", "400"}, "0", ""}, "三角形有效性检查",
       "三角形垂点位置应大于0，请重新输入！"},
      {{"", Kind::Gable, {"1000", "800", "1000", "400"}, "0", ""}, "三角形有效性检查",
       "三角形垂点位置不应大于矩形长度，请重新输入！"},
      {{"", Kind::Gable, {"1000", "800", "999.9", "400"}, "0", ""}, "", ""},
      {{"", Kind::Pentagon, {"0", "800", "700", "0", "0"}, "0", ""}, "底边长有效性检查",
       "底边长应大于0，请重新输入！"},
      {{"", Kind::Pentagon, {"1000", "800", "700", "0", "0"}, "0", ""}, "顶点有效性检查",
       "顶点高度应大于0，请重新输入！"},
      {{"", Kind::Pentagon, {"1000", "800", "700", "0", "900"}, "0", ""}, "顶点有效性检查",
       "顶点垂点位置应大于0，请重新输入！"},
      {{"", Kind::Pentagon, {"1000", "800", "700", "1000", "900"}, "0", ""}, "顶点有效性检查",
       "顶点垂点位置不应大于底边长度，请重新输入！"},
  };
  for (const auto& k : checks) {
    services.Clear();
    Fill(k.c);
    auto cad = Builder(k.c.kind);
    EXPECT_EQ(cad->Design(), !*k.title) << k.text;
    if (*k.title) {
      ASSERT_EQ(services.Messages().size(), 1u) << k.text;
      EXPECT_EQ(services.Messages()[0].title, k.title);
      EXPECT_EQ(services.Messages()[0].text, k.text);
    }
  }
}

}  // namespace
}  // namespace vetrix::test
