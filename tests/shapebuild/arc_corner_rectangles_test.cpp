// The rectangles with arcs: concave arc corners, two arc corners at the top
// and the arc set into the top edge. The worked centres and angles, the checks
// with their messages (the allowance too large for an arc, an arc end beyond
// the length, a hollow through the glass), and every outline judged against
// the net shape and as a closed chain once normalised.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "platform/Convert.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/OutlineJudge.h"
#include "shapebuild/Rectangle2AngleArc_Cad.h"
#include "shapebuild/Rectangle4InArc_Cad.h"
#include "shapebuild/Rectangle_Mid_Arc_Cad.h"

namespace vetrix::test {
namespace {

enum class Kind { InArc, TwoArc, MidArc };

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

// A worked arc: its place among the arcs, centre, radius and angles.
struct WorkedArc {
  size_t index;
  double cx, cy, r, start, end;
};

struct Case {
  const char* name;
  Kind kind;
  // Designer name = text; check boxes and radio buttons as "CheckBox2=1".
  std::vector<std::pair<const char*, const char*>> fields;
  size_t lines, arcs;
  std::vector<WorkedArc> worked;
  const char* outline = "";  // line starts in element order; "" to skip
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// --- the net shapes, straight from the parameters ---------------------------

double Deg(JPt c, JPt p) { return std::atan2(p.y - c.y, p.x - c.x) * 180 / std::numbers::pi; }
// The arc of radius r through a and b whose centre lies on the side of the
// chord that `towards` points to (or away from it), running counter-clockwise
// from `from` to `to`.
JPiece NetArc(JPt from, JPt to, double r, JPt towards, bool away, bool reverse) {
  const JPt m{(from.x + to.x) / 2, (from.y + to.y) / 2};
  const double c = std::hypot(to.x - from.x, to.y - from.y);
  JPt n{-(to.y - from.y) / c, (to.x - from.x) / c};
  const double side = (towards.x - m.x) * n.x + (towards.y - m.y) * n.y;
  if ((side < 0) != away) n = {-n.x, -n.y};
  const double j = std::sqrt(std::max(0.0, r * r - c * c / 4));
  const JPt centre{m.x + n.x * j, m.y + n.y * j};
  double a = Deg(centre, from), b = Deg(centre, to);
  while (b <= a + 1e-9) b += 360;
  return JArc(centre, r, a, b, reverse);
}

class ArcRectangleTest : public BuilderFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void Fill(const Case& c) {
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit13", "1"},
              {"Edit23", "0"}});
    form.checked.clear();
    for (const auto& [k, v] : c.fields) {
      const std::string name = k;
      if (name.starts_with("CheckBox") || name.starts_with("RadioButton")) {
        if (std::string(v) == "1") form.checked.insert(name);
      } else {
        form.texts[name] = v;
      }
    }
  }
  double F(const char* name) { return TextToFloat(form.Text(name)); }

  std::vector<JPiece> Net(Kind kind) {
    const double L = F("Edit6"), W = F("Edit7");
    std::vector<JPiece> net;
    if (kind == Kind::InArc) {
      struct K {
        const char *w, *h, *r, *check;
        JPt corner;
      };
      // Walked counter-clockwise: bottom right, top right, top left, bottom left.
      const K ks[4] = {{"Edit18", "Edit19", "Edit20", "CheckBox5", {L, 0}},
                       {"Edit11", "Edit12", "Edit14", "CheckBox3", {L, W}},
                       {"Edit8", "Edit9", "Edit10", "CheckBox2", {0, W}},
                       {"Edit15", "Edit16", "Edit17", "CheckBox4", {0, 0}}};
      std::vector<std::pair<JPt, JPt>> ends;  // where the walk enters and leaves each corner
      std::vector<double> radius;
      for (const K& k : ks) {
        double w = F(k.w), h = F(k.h), r = F(k.r);
        if (!form.Checked(k.check) || w < 1e-4 || h < 1e-4 || std::hypot(w, h) / 2 > r) w = h = 0;
        const double sx = k.corner.x > 0 ? -1 : 1, sy = k.corner.y > 0 ? -1 : 1;
        const JPt onX{k.corner.x + sx * w, k.corner.y}, onY{k.corner.x, k.corner.y + sy * h};
        // Bottom-right and top-left corners are entered along X, the others along Y.
        const bool alongX = (k.corner.x > 0) == (k.corner.y == 0);
        ends.push_back(alongX ? std::pair{onX, onY} : std::pair{onY, onX});
        radius.push_back(w > 0 ? r : 0);
      }
      for (int i = 0; i < 4; ++i) {
        const auto [in, out] = ends[i];
        if (radius[i] > 0) net.push_back(NetArc(out, in, radius[i], ks[i].corner, false, true));
        net.push_back(JSeg(out, ends[(i + 1) % 4].first));
      }
    } else if (kind == Kind::TwoArc) {
      const double w = F("Edit8"), h = F("Edit9"), r = F("Edit10");
      const bool out = form.Checked("RadioButton1");
      const JPt p[6] = {{0, W - h}, {0, 0}, {L, 0}, {L, W - h}, {L - w, W}, {w, W}};
      net.push_back(JSeg(p[1], p[2]));
      net.push_back(JSeg(p[2], p[3]));
      net.push_back(out ? NetArc(p[3], p[4], r, {L, W}, true, false)
                        : NetArc(p[4], p[3], r, {L, W}, false, true));
      net.push_back(JSeg(p[4], p[5]));
      net.push_back(out ? NetArc(p[5], p[0], r, {0, W}, true, false)
                        : NetArc(p[0], p[5], r, {0, W}, false, true));
      net.push_back(JSeg(p[0], p[1]));
    } else {
      const double xl = F("Edit8"), xr = F("Edit9"), R = F("Edit10");
      const bool up = form.Checked("RadioButton1");
      net.push_back(JSeg({xl, W}, {0, W}));
      net.push_back(JSeg({0, W}, {0, 0}));
      net.push_back(JSeg({0, 0}, {L, 0}));
      net.push_back(JSeg({L, 0}, {L, W}));
      net.push_back(JSeg({L, W}, {xr, W}));
      // A hollow: centre above the edge, walked clockwise; a bulge: below, counter-clockwise.
      net.push_back(up ? NetArc({xl, W}, {xr, W}, R, {0, W + 1}, false, true)
                       : NetArc({xr, W}, {xl, W}, R, {0, W - 1}, false, false));
    }
    return net;
  }

  std::unique_ptr<TBrimlight_Shape> Contour(Kind kind) {
    switch (kind) {
      case Kind::InArc: return Open<TRectangle4InArc_Cad>(form, env).Contour();
      case Kind::TwoArc: return Open<TRectangle2AngleArc_Cad>(form, env).Contour();
      case Kind::MidArc: return Open<TRectangle_Mid_Arc_Cad>(form, env).Contour();
    }
    return nullptr;
  }
  std::unique_ptr<TShape_Cad> Builder(Kind kind) {
    switch (kind) {
      case Kind::InArc: return std::make_unique<TRectangle4InArc_Cad>(form, env);
      case Kind::TwoArc: return std::make_unique<TRectangle2AngleArc_Cad>(form, env);
      case Kind::MidArc: return std::make_unique<TRectangle_Mid_Arc_Cad>(form, env);
    }
    return nullptr;
  }
};

TEST_P(ArcRectangleTest, WorkedArcsAndAnOutlineAtTheGrindingDistance) {
  const Case& c = GetParam();
  Fill(c);
  auto o = Contour(c.kind);
  ASSERT_EQ(o->Lines.size(), c.lines);
  ASSERT_EQ(o->Arcs.size(), c.arcs);
  // Lines first, then arcs, numbered without gaps.
  int id = 0;
  for (const auto& l : o->Lines) EXPECT_EQ(l.Id, ++id);
  for (const auto& a : o->Arcs) EXPECT_EQ(a.Id, ++id);
  for (const WorkedArc& w : c.worked) {
    const TCircle_Arc_Record& a = o->Arcs.at(w.index);
    EXPECT_NEAR(a.Centre.X, w.cx, 0.01) << "arc " << w.index;
    EXPECT_NEAR(a.Centre.Y, w.cy, 0.01) << "arc " << w.index;
    EXPECT_NEAR(a.Radius, w.r, 0.01) << "arc " << w.index;
    EXPECT_DOUBLE_EQ(a.Diameter, 2 * a.Radius);
    EXPECT_NEAR(a.StartDeg, w.start, 0.001) << "arc " << w.index;
    EXPECT_NEAR(a.EndDeg, w.end, 0.001) << "arc " << w.index;
    EXPECT_NEAR(a.SweepRad, (a.EndDeg - a.StartDeg) * std::numbers::pi / 180, 1e-9);
  }
  if (*c.outline) {
    std::ostringstream starts;
    starts.precision(10);
    for (size_t i = 0; i < o->Lines.size(); ++i)
      starts << (i ? " " : "") << o->Lines[i].StartPoint.X << ',' << o->Lines[i].StartPoint.Y;
    EXPECT_EQ(starts.str(), c.outline);
  }
  EXPECT_EQ(JudgeOffset(*o, Net(c.kind), F("Edit23")), "");

  // Through Design: the held outline, normalised, is one closed chain.
  auto cad = Builder(c.kind);
  ASSERT_TRUE(cad->Design()) << services.LastMessage();
  auto normalised =
      BrimlightShape_Clone(static_cast<TSelf_Define*>(cad->HeldShape())->Shape.get(), app.Machine);
  EXPECT_EQ(JudgeChainAndExtent(*normalised), "");
}

using Fields = std::vector<std::pair<const char*, const char*>>;
// The concave-corner rectangle with every corner alike.
Fields InArc(const char* L, const char* W, const char* w, const char* h, const char* r, const char* g) {
  return {{"Edit6", L},  {"Edit7", W},      {"Edit23", g},     {"Edit8", w},  {"Edit9", h},
          {"Edit10", r}, {"Edit11", w},     {"Edit12", h},     {"Edit14", r}, {"Edit15", w},
          {"Edit16", h}, {"Edit17", r},     {"Edit18", w},     {"Edit19", h}, {"Edit20", r},
          {"CheckBox2", "1"}, {"CheckBox3", "1"}, {"CheckBox4", "1"}, {"CheckBox5", "1"}};
}
Fields With(Fields f, Fields more) {
  for (const auto& m : more) {
    bool replaced = false;
    for (auto& x : f)
      if (std::string(x.first) == m.first) x.second = m.second, replaced = true;
    if (!replaced) f.push_back(m);
  }
  return f;
}
Fields TwoArc(const char* w, const char* h, const char* r, bool out, const char* g) {
  return {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", w}, {"Edit9", h}, {"Edit10", r},
          {"RadioButton1", out ? "1" : "0"}, {"Edit23", g}};
}
Fields MidArc(const char* xl, const char* xr, const char* R, bool up, const char* g) {
  return {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", xl}, {"Edit9", xr}, {"Edit10", R},
          {"RadioButton1", up ? "1" : "0"}, {"Edit23", g}};
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, ArcRectangleTest,
    ::testing::Values(
        Case{"InArcWorked", Kind::InArc, InArc("2000", "1500", "400", "300", "600", "0"), 4, 4,
             {{0, 2127.261, -286.348, 600, 102.246, 151.494},
              {1, 2127.261, 1786.348, 600, 208.506, 257.754},
              {2, -127.261, 1786.348, 600, 282.246, 331.494},
              {3, -127.261, -286.348, 600, 28.506, 77.754}}},
        Case{"InArcQuarterCircles", Kind::InArc, InArc("1000", "800", "300", "300", "300", "0"), 4,
             4,
             {{0, 1000, 0, 300, 90, 180},
              {1, 1000, 800, 300, 180, 270},
              {2, 0, 800, 300, 270, 360},
              {3, 0, 0, 300, 0, 90}}},
        Case{"InArcQuarterCirclesGround", Kind::InArc,
             InArc("1000", "800", "300", "300", "300", "5"), 4, 4,
             {{0, 1000, 0, 295, 89.029, 180.971},
              {1, 1000, 800, 295, 179.029, 270.971},
              {2, 0, 800, 295, -90.971, 0.971},
              {3, 0, 0, 295, -0.971, 90.971}}},
        // Half the chord equal to the radius: a half circle on the chord.
        Case{"InArcHalfCircle", Kind::InArc,
             With(InArc("2000", "1500", "400", "300", "250", "0"),
                  {{"CheckBox3", "0"}, {"CheckBox4", "0"}, {"CheckBox5", "0"}}),
             4, 1, {{0, 200, 1350, 250, -143.130, 36.870}}},
        Case{"InArcHalfCircleGround", Kind::InArc,
             With(InArc("2000", "1500", "400", "300", "250", "2"),
                  {{"CheckBox3", "0"}, {"CheckBox4", "0"}, {"CheckBox5", "0"}}),
             4, 1, {}},
        // A radius below half the chord leaves the corner square, without a word.
        Case{"InArcRadiusTooSmall", Kind::InArc,
             With(InArc("2000", "1500", "400", "300", "200", "2"),
                  {{"CheckBox3", "0"}, {"CheckBox4", "0"}, {"CheckBox5", "0"}}),
             4, 0, {}, "-2,-2 2002,-2 2002,1502 -2,1502"},
        Case{"InArcAllOff", Kind::InArc,
             With(InArc("1000", "800", "300", "300", "300", "2"),
                  {{"CheckBox2", "0"}, {"CheckBox3", "0"}, {"CheckBox4", "0"}, {"CheckBox5", "0"}}),
             4, 0, {}, "-2,-2 1002,-2 1002,802 -2,802"},
        // Two corners that use the whole top edge: no top line, the arcs meet.
        Case{"InArcCornersMeetOnTop", Kind::InArc,
             With(InArc("2000", "1500", "1000", "300", "1000", "0"),
                  {{"CheckBox4", "0"}, {"CheckBox5", "0"}}),
             3, 2, {}},
        Case{"TwoArcOutward", Kind::TwoArc, TwoArc("300", "200", "500", true, "0"), 4, 2,
             {{0, 591.305, 311.958, 500, 35.176, 77.444},
              {1, 408.695, 311.958, 500, 102.556, 144.824}}},
        Case{"TwoArcInward", Kind::TwoArc, TwoArc("300", "200", "500", false, "0"), 4, 2,
             {{0, 1108.695, 1088.042, 500, 215.176, 257.444},
              {1, -108.695, 1088.042, 500, 282.556, 324.824}}},
        Case{"TwoArcOutwardQuarters", Kind::TwoArc, TwoArc("300", "300", "300", true, "5"), 4, 2,
             {{0, 700, 500, 305, 0, 90}, {1, 300, 500, 305, 90, 180}}},
        Case{"TwoArcInwardQuarters", Kind::TwoArc, TwoArc("300", "300", "300", false, "5"), 4, 2,
             {{0, 1000, 800, 295, 179.029, 270.971}, {1, 0, 800, 295, -90.971, 0.971}}},
        Case{"TwoArcInwardTall", Kind::TwoArc, TwoArc("100", "400", "300", false, "0"), 4, 2,
             {{1, -161.438, 652.859, 300, -57.444, 29.371}}},
        Case{"TwoArcInwardTallGround", Kind::TwoArc, TwoArc("100", "400", "300", false, "5"), 4, 2,
             {{1, -161.438, 652.859, 295, -57.974, 31.046}}},
        Case{"InArcCornersMeetOnTopGround", Kind::InArc,
             With(InArc("2000", "1500", "1000", "300", "1000", "2"),
                  {{"CheckBox4", "0"}, {"CheckBox5", "0"}}),
             4, 2, {}},
        // Outward arcs that rise beyond the side and above the top edge before
        // they come back to their ends: each end is the crossing nearer to it.
        Case{"TwoArcOutwardTall", Kind::TwoArc, TwoArc("100", "400", "300", true, "0"), 4, 2,
             {{0, 738.562, 547.141, 300, -29.371, 57.444}}},
        Case{"TwoArcOutwardTallGround", Kind::TwoArc, TwoArc("100", "400", "300", true, "3"), 4, 2,
             {}},
        // Arcs that meet in the middle of the top and rise above it there: grown,
        // they turn where the two circles cross.
        Case{"TwoArcNoTopLineGround", Kind::TwoArc, TwoArc("500", "200", "500", true, "2"), 3, 2, {}},
        // Corners of half the length each: no straight top between them.
        Case{"TwoArcNoTopLine", Kind::TwoArc, TwoArc("500", "200", "500", true, "0"), 3, 2, {}},
        Case{"MidArcHollow", Kind::MidArc, MidArc("300", "700", "500", true, "2"), 5, 1,
             {{0, 500, 1258.258, 498, 246.374, 293.626}},
             "300.418,802 -2,802 -2,-2 1002,-2 1002,802"},
        Case{"TwoArcOutwardNegative", Kind::TwoArc, TwoArc("300", "200", "500", true, "-2"), 4, 2, {}},
        Case{"TwoArcInwardNegative", Kind::TwoArc, TwoArc("300", "200", "500", false, "-2"), 4, 2, {}},
        Case{"MidArcHollowNegative", Kind::MidArc, MidArc("300", "700", "500", true, "-2"), 5, 1, {}},
        Case{"MidArcBulgeNegative", Kind::MidArc, MidArc("300", "700", "500", false, "-2"), 5, 1, {}},
        Case{"MidArcBulge", Kind::MidArc, MidArc("300", "700", "500", false, "2"), 5, 1,
             {{0, 500, 341.742, 502, 66.47, 113.53}}, "299.583,802 -2,802 -2,-2 1002,-2 1002,802"},
        Case{"MidArcHalfCircleHollow", Kind::MidArc, MidArc("300", "700", "200", true, "0"), 5, 1,
             {{0, 500, 800, 200, 180, 360}}},
        // An allowance beyond the centre's height over the edge: the hollow
        // stays under its centre and spans more than half the circle.
        Case{"MidArcHollowDeeperThanItsCentre", Kind::MidArc, MidArc("300", "700", "210", true, "100"),
             5, 1, {}},
        // A bulge ending at the right corner: the right part of the top edge
        // has no length, and the arc meets the moved right edge itself.
        Case{"MidArcBulgeToTheCorner", Kind::MidArc, MidArc("600", "1000", "300", false, "1"), 4,
             1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArcRectangleTest, DialogDefaultsDesignTheGlass) {
  const struct {
    Kind kind;
    Fields fields;
    const char *length, *width, *area, *kindName;
  } cases[] = {
      {Kind::InArc, InArc("2000", "1500", "400", "300", "600", "0"), "2040", "1540", "3.14",
       "圆角矩形"},
      {Kind::MidArc, MidArc("300", "700", "500", true, "0"), "1040", "840", "0.87", "矩形中弧"},
      {Kind::TwoArc, TwoArc("300", "200", "500", true, "0"), "1040", "840", "0.87", "双圆角矩形"},
  };
  for (const auto& k : cases) {
    Fill(Case{"", k.kind, k.fields, 0, 0, {}});
    auto cad = Builder(k.kind);
    ASSERT_TRUE(cad->Design()) << k.kindName;
    EXPECT_EQ(form.Text("Label6"), k.length) << k.kindName;
    EXPECT_EQ(form.Text("Label8"), k.width) << k.kindName;
    EXPECT_EQ(form.Text("Label24"), k.area) << k.kindName;
    EXPECT_EQ(static_cast<TSelf_Define*>(cad->HeldShape())->Shape->KindName, k.kindName);
  }
}

TEST_F(ArcRectangleTest, ChecksShowTheirMessagesInOrder) {
  const char* data = "数据有效性检查";
  const struct {
    Kind kind;
    Fields fields;
    const char* title;  // "" when the shape is built
    const char* text;
  } checks[] = {
      {Kind::InArc, InArc("0", "1500", "400", "300", "600", "0"), "矩形有效性检查",
       "矩形边长应大于0，请重新输入！"},
      {Kind::InArc, With(InArc("2000", "1500", "1000", "300", "600", "0"), {{"Edit11", "1001"}}),
       "倒角矩形有效性检查", "开圆角在一边的总长不能超过矩形的长度、宽度，请重新输入！"},
      {Kind::InArc, With(InArc("2000", "1500", "1000", "300", "600", "0"), {{"Edit12", "1201"}}),
       "倒角矩形有效性检查", "开圆角在一边的总长不能超过矩形的长度、宽度，请重新输入！"},
      // A corner with no width counts 0 in the side check, whatever its box says.
      {Kind::InArc, With(InArc("2000", "1500", "1000", "300", "600", "0"),
                         {{"Edit11", "1500"}, {"Edit12", "0"}}),
       "", ""},
      {Kind::InArc, InArc("2000", "1500", "300", "300", "300", "300"), "异形有效性检查",
       "磨边量过大，圆弧无法生成，请重新输入！"},
      {Kind::TwoArc, With(TwoArc("300", "200", "500", true, "0"), {{"Edit6", "0"}}), data,
       "矩形长应大于0,请重新输入！"},
      {Kind::TwoArc, With(TwoArc("300", "200", "500", true, "0"), {{"Edit7", "0"}}), data,
       "矩形宽应大于0,请重新输入！"},
      {Kind::TwoArc, TwoArc("0", "200", "500", true, "0"), data, "圆角宽应大于0,请重新输入！"},
      {Kind::TwoArc, TwoArc("300", "0", "500", true, "0"), data, "圆角高应大于0,请重新输入！"},
      {Kind::TwoArc, TwoArc("300", "400", "249", true, "0"), data,
       "圆弧直径应大于两弧点间距离,请重新输入！"},
      {Kind::TwoArc, TwoArc("300", "400", "250", true, "0"), "", ""},
      {Kind::TwoArc, TwoArc("501", "200", "500", true, "0"), data, "圆角宽不大于矩形长,请重新输入！"},
      {Kind::TwoArc, TwoArc("300", "801", "500", true, "0"), data, "圆角高不大于矩形宽,请重新输入！"},
      {Kind::TwoArc, TwoArc("300", "800", "500", true, "0"), "", ""},
      {Kind::TwoArc, TwoArc("300", "300", "300", false, "300"), "异形有效性检查",
       "磨边量过大，圆弧无法生成，请重新输入！"},
      {Kind::MidArc, With(MidArc("300", "700", "500", true, "0"), {{"Edit6", "0"}}), data,
       "矩形长应大于0,请重新输入！"},
      {Kind::MidArc, With(MidArc("300", "700", "500", true, "0"), {{"Edit7", "0"}}), data,
       "矩形宽应大于0,请重新输入！"},
      {Kind::MidArc, MidArc("0", "700", "500", true, "0"), data, "左弧端点位置应大于0,请重新输入！"},
      {Kind::MidArc, MidArc("300", "0", "500", true, "0"), data, "右弧端点位置应大于0,请重新输入！"},
      {Kind::MidArc, MidArc("300", "700", "150", true, "0"), data,
       "圆弧直径不应小于弧端点距离,请重新输入！"},
      {Kind::MidArc, MidArc("300", "700", "200", true, "0"), "", ""},
      {Kind::MidArc, MidArc("700", "300", "500", true, "0"), data,
       "弧右点的位置应大于弧左点的位置,请重新输入！"},
      // Mended: an arc end beyond the length, or a hollow through the glass,
      // used to pass the checks and give nothing.
      {Kind::MidArc, MidArc("300", "1200", "500", true, "0"), data,
       "右弧端点位置不应大于矩形长度,请重新输入！"},
      {Kind::MidArc, With(MidArc("300", "700", "200", true, "0"), {{"Edit7", "200"}}), data,
       "圆弧深度应小于矩形宽度,请重新输入！"},
      {Kind::MidArc, With(MidArc("300", "700", "200", false, "0"), {{"Edit7", "200"}}), "", ""},
      {Kind::MidArc, MidArc("300", "700", "500", true, "500"), "异形有效性检查",
       "磨边量过大，圆弧无法生成，请重新输入！"},
  };
  for (const auto& k : checks) {
    services.Clear();
    Fill(Case{"", k.kind, k.fields, 0, 0, {}});
    auto cad = Builder(k.kind);
    EXPECT_EQ(cad->Design(), !*k.title) << k.text << " " << services.LastMessage();
    if (*k.title) {
      ASSERT_EQ(services.Messages().size(), 1u) << k.text;
      EXPECT_EQ(services.Messages()[0].title, k.title);
      EXPECT_EQ(services.Messages()[0].text, k.text);
    }
  }
}

}  // namespace
}  // namespace vetrix::test
