// The chamfered and notched rectangles: the worked outlines, the checks with
// their messages, and every outline judged by an independent distance test:
// each element lies at the grinding distance outside the net outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/Convert.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/RectangleCutAngle_Cad.h"
#include "shapebuild/RectangleOpenAngle_Cad.h"

namespace vetrix::test {
namespace {

// Builders with their contour step open to the test, so that the outline is
// seen before it is moved to the origin.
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

// One corner as typed: width, height and whether its box is checked.
struct Corner {
  const char* w;
  const char* h;
  bool on;
};

struct Case {
  const char* name;
  bool notch;  // notched rectangle, else chamfered
  const char* L;
  const char* W;
  Corner tl, tr, bl, br;
  const char* g;
  const char* outline;  // "x,y x,y ..." of the line starts in element order; "" to skip
  int elements;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// --- the independent judge -------------------------------------------------

struct Pt {
  double x, y;
};
double SegmentDistance(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
double PolygonDistance(Pt p, const std::vector<Pt>& poly) {
  double d = 1e300;
  for (size_t i = 0; i < poly.size(); ++i)
    d = std::min(d, SegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
  return d;
}
bool Inside(Pt p, const std::vector<Pt>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}
// The net outline straight from the parameters: the rectangle walked
// counter-clockwise, each corner that is on replaced by its chamfer or notch.
std::vector<Pt> NetOutline(const Case& c) {
  auto size = [](const Corner& k) {
    const double w = TextToFloat(k.w), h = TextToFloat(k.h);
    return (k.on && w >= 1e-4 && h >= 1e-4) ? Pt{w, h} : Pt{0, 0};
  };
  const double L = TextToFloat(c.L), W = TextToFloat(c.W);
  const Pt tl = size(c.tl), tr = size(c.tr), bl = size(c.bl), br = size(c.br);
  std::vector<Pt> p;
  auto add = [&p](double x, double y) {
    if (p.empty() || std::hypot(p.back().x - x, p.back().y - y) > 1e-9) p.push_back({x, y});
  };
  add(bl.x, 0);
  add(L - br.x, 0);
  if (c.notch) add(L - br.x, br.y);
  add(L, br.y);
  add(L, W - tr.y);
  if (c.notch) add(L - tr.x, W - tr.y);
  add(L - tr.x, W);
  add(tl.x, W);
  if (c.notch) add(tl.x, W - tl.y);
  add(0, W - tl.y);
  add(0, bl.y);
  if (c.notch) add(bl.x, bl.y);
  if (std::hypot(p.back().x - p.front().x, p.back().y - p.front().y) < 1e-9) p.pop_back();
  // Notches that use up a side leave no glass between them: a corner where the
  // way runs straight on or turns straight back is no corner of the glass.
  for (size_t i = 0; p.size() > 3 && i < p.size();) {
    const Pt a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
    if (std::fabs((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x)) < 1e-9 ||
        std::hypot(b.x - a.x, b.y - a.y) < 1e-9) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  return p;
}

class CornerRectangleTest : public BuilderFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void Fill(const Case& c) {
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"},
              {"Edit13", "1"}, {"Edit6", c.L}, {"Edit7", c.W}, {"Edit23", c.g},
              {"Edit8", c.tl.w}, {"Edit9", c.tl.h}, {"Edit11", c.tr.w}, {"Edit12", c.tr.h},
              {"Edit14", c.bl.w}, {"Edit15", c.bl.h}, {"Edit16", c.br.w}, {"Edit17", c.br.h}});
    form.checked.clear();
    if (c.tl.on) form.checked.insert("CheckBox2");
    if (c.tr.on) form.checked.insert("CheckBox3");
    if (c.bl.on) form.checked.insert("CheckBox4");
    if (c.br.on) form.checked.insert("CheckBox5");
  }
  std::unique_ptr<TBrimlight_Shape> Contour(const Case& c) {
    Fill(c);
    if (c.notch) return Open<TRectangleOpenAngle_Cad>(form, env).Contour();
    return Open<TRectangleCutAngle_Cad>(form, env).Contour();
  }
};

TEST_P(CornerRectangleTest, OutlineLiesAtTheGrindingDistanceOutsideTheNetShape) {
  const Case& c = GetParam();
  auto o = Contour(c);
  ASSERT_EQ(static_cast<int>(o->Lines.size()), c.elements);
  std::ostringstream starts;
  starts.precision(10);
  for (size_t i = 0; i < o->Lines.size(); ++i) {
    const TLine_Record& l = o->Lines[i];
    EXPECT_EQ(l.Id, static_cast<int>(i) + 1);  // numbered without gaps
    if (i) starts << ' ';
    starts << l.StartPoint.X << ',' << l.StartPoint.Y;
    // The loop is closed: every element starts where the one before ended.
    const TLine_Record& prev = o->Lines[(i + o->Lines.size() - 1) % o->Lines.size()];
    EXPECT_NEAR(l.StartPoint.X, prev.EndPoint.X, 1e-9);
    EXPECT_NEAR(l.StartPoint.Y, prev.EndPoint.Y, 1e-9);
  }
  if (*c.outline) EXPECT_EQ(starts.str(), c.outline);

  const double g = TextToFloat(c.g);
  const std::vector<Pt> net = NetOutline(c);
  for (const TLine_Record& l : o->Lines) {
    const Pt a{l.StartPoint.X, l.StartPoint.Y}, b{l.EndPoint.X, l.EndPoint.Y};
    // Nowhere nearer to the net outline than the allowance, ...
    for (int k = 0; k <= 10; ++k) {
      const Pt p{a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10};
      EXPECT_GE(PolygonDistance(p, net), std::fabs(g) - 2e-3) << c.name << " element " << l.Id;
      if (g != 0) EXPECT_FALSE(Inside(p, net)) << c.name << " element " << l.Id;
    }
    // ... and each element at the allowance itself, at least at its middle.
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    EXPECT_NEAR(PolygonDistance(mid, net), std::fabs(g), 2e-3) << c.name << " element " << l.Id;
  }
}

constexpr Corner kOff{"0", "0", false};
constexpr Corner k300{"300", "300", true};

INSTANTIATE_TEST_SUITE_P(
    Outlines, CornerRectangleTest,
    ::testing::Values(
        Case{"ChamferWorked", false, "2000", "1500", k300, k300, kOff, {"200", "100", true}, "2",
             "-2,-2 1800.472,-2 2002,98.764 2002,1200.828 1700.828,1502 299.172,1502 -2,1200.828",
             7},
        Case{"ChamferCornersOff", false, "1000", "800", {"300", "300", false}, {"100", "0", true},
             kOff, kOff, "0.5", "-0.5,-0.5 1000.5,-0.5 1000.5,800.5 -0.5,800.5", 4},
        Case{"ChamferDefaults", false, "2000", "1500", k300, k300, k300, k300, "0", "", 8},
        Case{"ChamferOnlyTopLeft", false, "2000", "1500", k300, {"300", "300", false},
             {"300", "300", false}, {"300", "300", false}, "3", "", 5},
        Case{"ChamferNegativeAllowance", false, "1000", "800", kOff, kOff, kOff, kOff, "-1",
             "-1,-1 1001,-1 1001,801 -1,801", 4},
        Case{"NotchWorked", true, "2000", "1500", {"300", "200", true}, kOff, kOff,
             {"100", "50", true}, "1",
             "-1,-1 1901,-1 1901,49 2001,49 2001,1501 299,1501 299,1301 -1,1301", 8},
        Case{"NotchCornersOff", true, "1000", "800", kOff, kOff, kOff, kOff, "2",
             "-2,-2 1002,-2 1002,802 -2,802", 4},
        Case{"NotchDefaults", true, "2000", "1500", k300, k300, k300, k300, "1.5", "", 12},
        // Corners that meet exactly: the side between them has no length; moved
        // out it keeps its direction, a short flat at the allowance over the apex.
        Case{"ChamfersMeetOnTheTop", false, "2000", "1500", {"1000", "300", true},
             {"1000", "300", true}, kOff, kOff, "2", "", 6},
        // Notches that use up a side: the glass ends at their floors, with no
        // spur down to the side that is gone; where their heights differ, the
        // deeper notch's wall is the step between the floors.
        Case{"NotchesMeetOnTheBottom", true, "2000", "1500", kOff, kOff, {"1000", "300", true},
             {"1000", "300", true}, "2", "-2,298 2002,298 2002,1502 -2,1502", 4},
        Case{"NotchesUseUpTheBottom", true, "1000", "800", kOff, kOff, {"400", "100", true},
             {"600", "100", true}, "0", "0,100 1000,100 1000,800 0,800", 4},
        Case{"NotchesOfTwoHeightsUseUpTheBottom", true, "1000", "800", kOff, kOff,
             {"400", "100", true}, {"600", "150", true}, "2",
             "-2,98 402,98 402,148 1002,148 1002,802 -2,802", 6},
        Case{"NotchesOfTwoHeightsUseUpTheLeft", true, "1000", "800", {"100", "500", true}, kOff,
             {"150", "300", true}, kOff, "0", "150,0 1000,0 1000,800 100,800 100,300 150,300", 6},
        Case{"OneNotchUsesUpTheBottom", true, "1000", "800", kOff, kOff, {"1000", "100", true},
             kOff, "2", "-2,98 1002,98 1002,802 -2,802", 4},
        Case{"NotchesUseUpTheTopAndTheRight", true, "1000", "800", {"400", "200", true},
             {"600", "800", true}, kOff, kOff, "0", "0,0 400,0 400,600 0,600", 4},
        // A negative allowance grinds as its size does: chamfers using up the
        // bottom as a V keep a short flat at the allowance under their meeting
        // point, ...
        Case{"ChamfersUseUpTheBottomNegativeHalf", false, "1000", "800", kOff, kOff,
             {"500", "100", true}, {"500", "150", true}, "-0.5", "", 6},
        Case{"ChamfersUseUpTheBottomNegative2", false, "1000", "800", kOff, kOff,
             {"500", "100", true}, {"500", "150", true}, "-2", "", 6},
        Case{"ChamfersLeaveAHairOfTheBottomNegative2", false, "1000", "800", kOff, kOff,
             {"400", "100", true}, {"599.7", "150", true}, "-2", "", 6},
        // ... and a strip between two notches is kept, grown by the allowance.
        Case{"NotchesLeaveAStripNegative2", true, "1000", "800", kOff, kOff, {"400", "100", true},
             {"599", "150", true}, "-2", "", 8},
        Case{"NotchesLeaveAStripOf3Negative2", true, "1000", "800", kOff, kOff, {"400", "100", true},
             {"597", "150", true}, "-2", "", 8}),
    [](const auto& info) { return std::string(info.param.name); });

// Ground by a negative allowance, those shapes are designed without a word:
// the glass is one piece whose edges do not cross.
TEST_F(CornerRectangleTest, InwardGrindingThatTakesAnEdgeAwayIsNoCrossing) {
  const Case cases[] = {
      {"V", false, "1000", "800", kOff, kOff, {"500", "100", true}, {"500", "150", true}, "-2", "", 0},
      {"hair", false, "1000", "800", kOff, kOff, {"400", "100", true}, {"599.7", "150", true}, "-0.5",
       "", 0},
      {"strip", true, "1000", "800", kOff, kOff, {"400", "100", true}, {"599", "150", true}, "-2", "",
       0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    Fill(c);
    std::unique_ptr<TShape_Cad> cad;
    if (c.notch)
      cad = std::make_unique<TRectangleOpenAngle_Cad>(form, env);
    else
      cad = std::make_unique<TRectangleCutAngle_Cad>(form, env);
    EXPECT_TRUE(cad->Design());
    EXPECT_TRUE(services.Messages().empty()) << services.LastMessage();
  }
}

TEST_F(CornerRectangleTest, DesignWithTheDialogDefaultsShowsTheGlass) {
  for (bool notch : {false, true}) {
    const Case c{"", notch, "2000", "1500", k300, k300, k300, k300, "0", "", 0};
    Fill(c);
    std::unique_ptr<TShape_Cad> cad;
    if (notch)
      cad = std::make_unique<TRectangleOpenAngle_Cad>(form, env);
    else
      cad = std::make_unique<TRectangleCutAngle_Cad>(form, env);
    ASSERT_TRUE(cad->Design());
    EXPECT_EQ(form.Text("Label6"), "2040");
    EXPECT_EQ(form.Text("Label8"), "1540");
    EXPECT_EQ(form.Text("Label24"), "3.14");
    auto* define = static_cast<TSelf_Define*>(cad->HeldShape());
    EXPECT_EQ(define->Shape->Lines.size(), notch ? 12u : 8u);
    EXPECT_EQ(define->Shape->KindName, notch ? "矩形开角" : "矩形倒角");
  }
}

TEST_F(CornerRectangleTest, ChecksShowTheirMessagesInOrder) {
  struct Check {
    const char* L;
    const char* W;
    Corner tl, tr;
    const char* title;  // "" when the shape is built
    const char* text;
  } checks[] = {
      {"0", "1500", k300, k300, "矩形有效性检查", "矩形边长应大于0，请重新输入！"},
      {"abc", "1500", k300, k300, "数据有效性检查", "“Edit6”不是有效的数值，请重新输入！"},
      {"2000", "1500", {"1000", "300", true}, {"1001", "300", true}, "倒角矩形有效性检查",
       "开角在一边的总长不能超过矩形的长度，请重新输入！"},
      {"2000", "1500", {"1000", "300", true}, {"1000", "300", true}, "", ""},
      // An unchecked corner counts as none, whatever its sizes.
      {"2000", "1500", {"1000", "300", true}, {"1500", "300", false}, "", ""},
      // A tall corner alone fits its side.
      {"2000", "1500", {"300", "1000", true}, kOff, "", ""},
      // Sizes as typed that add up to the side a rounding above it (400.1 +
      // 600.2 is 1000.3000000000001) fit it, and so do sizes over it by less
      // than a table can cut (they use it up); 0.06 above do not.
      {"1000.3", "800", {"400.1", "300", true}, {"600.2", "300", true}, "", ""},
      {"2000", "1500", {"1000", "300", true}, {"1000.0002", "300", true}, "", ""},
      {"2000", "1500", {"1000", "300", true}, {"1000.06", "300", true}, "倒角矩形有效性检查",
       "开角在一边的总长不能超过矩形的长度，请重新输入！"},
  };
  for (bool notch : {false, true}) {
    for (const auto& k : checks) {
      services.Clear();
      const Case c{"", notch, k.L, k.W, k.tl, k.tr, kOff, kOff, "0", "", 0};
      Fill(c);
      std::unique_ptr<TShape_Cad> cad;
      if (notch)
        cad = std::make_unique<TRectangleOpenAngle_Cad>(form, env);
      else
        cad = std::make_unique<TRectangleCutAngle_Cad>(form, env);
      EXPECT_EQ(cad->Design(), !*k.title) << k.L << " " << k.tl.w << " " << k.tr.w;
      if (*k.title) {
        ASSERT_EQ(services.Messages().size(), 1u);
        EXPECT_EQ(services.Messages()[0].title, k.title);
        EXPECT_EQ(services.Messages()[0].text, k.text);
      }
    }
  }
  // The left side: top-left and bottom-left heights 1000 and 600 on 1500.
  services.Clear();
  const Case c{"", false, "2000", "1500", {"300", "1000", true}, kOff, {"300", "600", true},
               kOff, "0", "", 0};
  Fill(c);
  TRectangleCutAngle_Cad cad(form, env);
  EXPECT_FALSE(cad.Design());
  EXPECT_EQ(services.LastMessage(), "开角在一边的总长不能超过矩形的长度，请重新输入！");
}

}  // namespace
}  // namespace vetrix::test
