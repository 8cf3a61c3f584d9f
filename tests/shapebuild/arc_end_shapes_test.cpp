// The one-arc-corner rectangle, the right triangle with an arc side, the
// arched top and the round ends: the worked centres and angles, the checks
// with their messages (an allowance too large for an arc, end arcs that cannot
// close or would meet, a hollow top through the glass), and every outline
// judged against the net shape and as a closed chain once normalised.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "common/SimpleOutline.h"
#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/OutlineJudge.h"
#include "shapebuild/Rectangle1AngleArc_Cad.h"
#include "shapebuild/RectangleArcAngleChord_Cad.h"
#include "shapebuild/Rectangle_Chord_Cad.h"
#include "shapebuild/Triangle90Arc_Cad.h"

namespace vetrix::test {
namespace {

// Picks which of the five builders a case drives; Contour, Builder and Net each switch on it, so a
// new kind needs a branch in all three.
enum class Kind { OneArc, Triangle, Chord, RoundEnds, Arched };

// Inherits the builder's constructors so a test can call BuildContour directly, skipping Design's
// checks, and inspect the raw outline before it is normalised.
template <class Cad>
struct Open : Cad {
  using Cad::Cad;
  std::unique_ptr<TBrimlight_Shape> Contour() {
    auto o = std::make_unique<TBrimlight_Shape>();
    // The counter starts at 0 for each outline; the test below expects element Ids 1, 2, 3, … with
    // lines first, then arcs.
    int counter = 0;
    this->BuildContour(*o, counter);
    return o;
  }
};

// An expected arc: its position in Arcs, then centre, radius and start and end degrees. Centre and
// radius are compared within 0.01 and the angles within 0.001.
struct WorkedArc {
  size_t index;
  double cx, cy, r, start, end;
};

using Fields = std::vector<std::pair<const char*, const char*>>;

struct Case {
  const char* name;
  Kind kind;
  Fields fields;  // radio buttons as "RadioButton1" = "1"
  size_t lines, arcs;
  // May be empty, in which case only the element counts and the two judges check the case.
  std::vector<WorkedArc> worked;
  const char* outline = "";  // line starts in element order; "" to skip
};
// Makes gtest print only the case name in test names and failure output, instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The angle of p seen from c, in degrees, as returned by atan2: from -180 to 180.
double Deg(JPt c, JPt p) { return std::atan2(p.y - c.y, p.x - c.x) * 180 / std::numbers::pi; }
// The arc of radius r through `from` and `to`, counter-clockwise from `from`,
// its centre on the side of the chord `towards` points to (or away from it).
JPiece NetArc(JPt from, JPt to, double r, JPt towards, bool away, bool reverse) {
  // The centre lies on the chord's perpendicular bisector, j away from its midpoint m. n is the
  // unit left normal of from -> to and is flipped so that it points to the side that `towards` and
  // `away` ask for.
  const JPt m{(from.x + to.x) / 2, (from.y + to.y) / 2};
  const double c = std::hypot(to.x - from.x, to.y - from.y);
  JPt n{-(to.y - from.y) / c, (to.x - from.x) / c};
  const double side = (towards.x - m.x) * n.x + (towards.y - m.y) * n.y;
  // side < 0 means `towards` lies right of the chord. With away false the centre goes to towards'
  // side, and with away true to the other side. Example: OneArcRightOut runs from (1000,600) to
  // (700,800) with towards (1000,800); side is about -166, so with away true n stays
  // (-0.555,-0.832).
  if ((side < 0) != away) n = {-n.x, -n.y};
  // Clamped at 0, so a radius below half the chord puts the centre on the chord's midpoint instead
  // of giving NaN. With r = 500 and chord 360.555, j = sqrt(217500) ≈ 466.37, so the centre is
  // (591.3, 312.0).
  const double j = std::sqrt(std::max(0.0, r * r - c * c / 4));
  const JPt centre{m.x + n.x * j, m.y + n.y * j};
  double a = Deg(centre, from), b = Deg(centre, to);
  while (b <= a + 1e-9) b += 360;
  return JArc(centre, r, a, b, reverse);
}
// The walk p[0] -> p[1] -> ... -> p[n-1] in straight pieces, then `arc` back to p[0].
std::vector<JPiece> Walk(std::vector<JPt> p, JPiece arc) {
  std::vector<JPiece> net;
  // i + 1 < size rather than i < size - 1, so an empty p adds no segments instead of wrapping the
  // unsigned size.
  for (size_t i = 0; i + 1 < p.size(); ++i) net.push_back(JSeg(p[i], p[i + 1]));
  net.push_back(arc);
  return net;
}

// Drives the builders through the shared fixture's form, env and services. It also rebuilds each
// net outline from the same fields, so the judges can compare the built outline against it.
class ArcEndShapeTest : public BuilderFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // Sets the margins, Edit13 and a zero allowance first, so a case only lists what it changes.
  // Only names starting with RadioButton go to the checked set; everything else is text.
  void Fill(const Case& c) {
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit13", "1"},
              {"Edit23", "0"}});
    // Cleared so a radio button turned on by an earlier Fill in the same test does not carry over.
    // A field given as "0" then simply stays off.
    form.checked.clear();
    for (const auto& [k, v] : c.fields) {
      if (std::string(k).starts_with("RadioButton")) {
        if (std::string(v) == "1") form.checked.insert(k);
      } else {
        form.texts[k] = v;
      }
    }
  }
  // Reads a field back as a number. Used after the builder has run, so it sees any value the
  // builder wrote into the form.
  double F(const char* name) { return TextToFloat(form.Text(name)); }
  bool On(const char* name) { return form.Checked(name); }

  // The net shape, taken straight from the fields with no builder arithmetic. What RadioButton1
  // means depends on the kind: outward corner arc, hollow chord top, bulging round ends, or upward
  // arched top.
  std::vector<JPiece> Net(Kind kind) {
    const double L = F("Edit6"), W = F("Edit7");
    const bool first = On("RadioButton1"), right = On("RadioButton4");
    switch (kind) {
      case Kind::OneArc: {
        const double w = F("Edit8"), h = F("Edit9"), r = F("Edit10");
        // The corners are walked counter-clockwise, starting where the arc meets the top edge and
        // ending where it meets the side. For the right corner that is (L-w,W) round to (L,W-h),
        // so the arc closes p[4] -> p[0].
        const std::vector<JPt> p = right ? std::vector<JPt>{{L - w, W}, {0, W}, {0, 0}, {L, 0}, {L, W - h}}
                                         : std::vector<JPt>{{0, W - h}, {0, 0}, {L, 0}, {L, W}, {w, W}};
        const JPt corner = right ? JPt{L, W} : JPt{0, W};
        // Outward: the centre lies away from the cut corner, counter-clockwise from p[4] to p[0];
        // for 1000x800, 300x200, r 500 that gives centre (591.305, 311.958) and angles 35.176 to
        // 77.444. Inward: the centre is on the corner's side, the arc is stored p[0] to p[4] and
        // is walked reversed.
        return Walk(p, first ? NetArc(p[4], p[0], r, corner, true, false)
                             : NetArc(p[0], p[4], r, corner, false, true));
      }
      case Kind::Triangle: {
        // The right angle is at (0,0) for the right-hand triangle and at (L,0) for the left-hand
        // one. The arc replaces the hypotenuse, and `corner` is the vertex it cuts away.
        const double r = F("Edit8");
        const std::vector<JPt> p = right ? std::vector<JPt>{{0, W}, {0, 0}, {L, 0}}
                                         : std::vector<JPt>{{0, 0}, {L, 0}, {L, W}};
        const JPt corner = right ? JPt{L, W} : JPt{0, W};
        // Example: 600x800 with r 500 has a hypotenuse of 1000, so j = 0 and the centre is its
        // midpoint (300,400). The arc runs from -53.130 to 126.870 degrees, the half circle in
        // TriangleHalfCircle.
        return Walk(p, first ? NetArc(p[2], p[0], r, corner, true, false)
                             : NetArc(p[0], p[2], r, corner, false, true));
      }
      case Kind::Chord: {
        const double R = F("Edit8");
        const std::vector<JPt> p{{L, W}, {0, W}};
        // The walk: top-right corner, the arc to the top-left one, then down and round.
        std::vector<JPiece> net{first ? NetArc({0, W}, {L, W}, R, {L / 2, W + 1}, false, true)
                                      : NetArc({L, W}, {0, W}, R, {L / 2, W - 1}, false, false)};
        // The remaining three edges run down the left side, along the bottom and up the right
        // side, back to where the top arc starts.
        net.push_back(JSeg({0, W}, {0, 0}));
        net.push_back(JSeg({0, 0}, {L, 0}));
        net.push_back(JSeg({L, 0}, {L, W}));
        return net;
      }
      case Kind::RoundEnds: {
        // H is the width field. Both end arcs span the full height, and their centres are placed
        // relative to the shape's middle.
        const double R = F("Edit8"), H = W;
        const JPt mid{L / 2, H / 2};
        std::vector<JPiece> net{JSeg({0, 0}, {L, 0})};
        // Bulging ends keep the centre on the middle's side and run counter-clockwise. Hollow ends
        // put the centre beyond the end and are walked reversed, so the polygon still goes bottom
        // to top on the right and top to bottom on the left.
        net.push_back(first ? NetArc({L, 0}, {L, H}, R, mid, false, false)
                            : NetArc({L, H}, {L, 0}, R, mid, true, true));
        net.push_back(JSeg({L, H}, {0, H}));
        net.push_back(first ? NetArc({0, H}, {0, 0}, R, mid, false, false)
                            : NetArc({0, 0}, {0, H}, R, mid, true, true));
        return net;
      }
      case Kind::Arched: {
        // Edit9 is the bottom corner radius rc. The corners are fixed quarter circles about
        // (rc,rc) and (L-rc,rc), joined by the bottom and side segments.
        const double R = F("Edit8"), rc = F("Edit9");
        std::vector<JPiece> net{JSeg({0, W}, {0, rc}), JArc({rc, rc}, rc, 180, 270),
                                JSeg({rc, 0}, {L - rc, 0}), JArc({L - rc, rc}, rc, 270, 360),
                                JSeg({L, rc}, {L, W})};
        // Arc up: the centre is below the top edge. For 1000x800 with R 800, j =
        // sqrt(640000-250000) ≈ 624.5, so the centre is (500,175.5) and the arc spans 51.318 to
        // 128.682 degrees, as in ArchedUp. A dipping top puts the centre above and is walked
        // reversed.
        net.push_back(first ? NetArc({L, W}, {0, W}, R, {L / 2, W - 1}, false, false)
                            : NetArc({0, W}, {L, W}, R, {L / 2, W + 1}, false, true));
        return net;
      }
    }
    // Only reached for a value outside the enum; an empty net would make every distance 1e300.
    return {};
  }
  // Builds the raw outline through Open, with none of Design's checks, so the element counts, Ids
  // and worked arcs are seen as built.
  std::unique_ptr<TBrimlight_Shape> Contour(Kind kind) {
    switch (kind) {
      case Kind::OneArc: return Open<TRectangle1AngleArc_Cad>(form, env).Contour();
      case Kind::Triangle: return Open<TTriangle90Arc_Cad>(form, env).Contour();
      case Kind::Chord: return Open<TRectangle_Chord_Cad>(form, env).Contour();
      case Kind::RoundEnds: return Open<TRectangle_TwoArc_Cad>(form, env).Contour();
      case Kind::Arched: return Open<TRectangleArcAngleChord_Cad>(form, env).Contour();
    }
    return nullptr;
  }
  // The builder itself, used where Design's checks, messages, written-back fields and held shape
  // are needed.
  std::unique_ptr<TShape_Cad> Builder(Kind kind) {
    switch (kind) {
      case Kind::OneArc: return std::make_unique<TRectangle1AngleArc_Cad>(form, env);
      case Kind::Triangle: return std::make_unique<TTriangle90Arc_Cad>(form, env);
      case Kind::Chord: return std::make_unique<TRectangle_Chord_Cad>(form, env);
      case Kind::RoundEnds: return std::make_unique<TRectangle_TwoArc_Cad>(form, env);
      case Kind::Arched: return std::make_unique<TRectangleArcAngleChord_Cad>(form, env);
    }
    return nullptr;
  }
};

TEST_P(ArcEndShapeTest, WorkedArcsAndAnOutlineAtTheGrindingDistance) {
  const Case& c = GetParam();
  Fill(c);
  auto o = Contour(c.kind);
  // ASSERT rather than EXPECT: the worked-arc lookups use at() and the outline string walks Lines,
  // both of which depend on these counts.
  ASSERT_EQ(o->Lines.size(), c.lines);
  ASSERT_EQ(o->Arcs.size(), c.arcs);
  // Ids must run 1..n without gaps, all lines before any arc.
  int id = 0;
  for (const auto& l : o->Lines) EXPECT_EQ(l.Id, ++id);
  for (const auto& a : o->Arcs) EXPECT_EQ(a.Id, ++id);
  for (const WorkedArc& w : c.worked) {
    const TCircle_Arc_Record& a = o->Arcs.at(w.index);
    EXPECT_NEAR(a.Centre.X, w.cx, 0.01) << "arc " << w.index;
    EXPECT_NEAR(a.Centre.Y, w.cy, 0.01) << "arc " << w.index;
    EXPECT_NEAR(a.Radius, w.r, 0.01) << "arc " << w.index;
    EXPECT_NEAR(a.StartDeg, w.start, 0.001) << "arc " << w.index;
    EXPECT_NEAR(a.EndDeg, w.end, 0.001) << "arc " << w.index;
  }
  // Lists each line's start as "x,y" at 10 digits. For ChordArchedTop with allowance 2 this gives
  // "-2,800.96 -2,-2 1002,-2": the sides moved 2 outward and the first start raised to where the
  // grown arc meets the moved side.
  if (*c.outline) {
    std::ostringstream starts;
    starts.precision(10);
    for (size_t i = 0; i < o->Lines.size(); ++i)
      starts << (i ? " " : "") << o->Lines[i].StartPoint.X << ',' << o->Lines[i].StartPoint.Y;
    EXPECT_EQ(starts.str(), c.outline);
  }
  // Net is evaluated here, after Contour has run. A zero allowance asks for the outline to lie on
  // the net itself.
  EXPECT_EQ(JudgeOffset(*o, Net(c.kind), F("Edit23")), "");

  // A second builder on the same form goes through Design, so the checked and normalised shape is
  // judged separately from the raw one.
  auto cad = Builder(c.kind);
  ASSERT_TRUE(cad->Design()) << services.LastMessage();
  // The held shape is cloned with the machine settings. JudgeChainAndExtent expects that clone to
  // start at the origin and span the reported OutlineLength x OutlineWidth.
  auto normalised =
      BrimlightShape_Clone(static_cast<TSelf_Define*>(cad->HeldShape())->Shape.get(), app.Machine);
  EXPECT_EQ(JudgeChainAndExtent(*normalised), "");
}

// A 1000x800 rectangle with one arc corner of width w and height h. `out` picks an outward arc and
// `right` the top-right corner.
Fields OneArc(const char* w, const char* h, const char* r, bool out, bool right, const char* g) {
  return {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", w}, {"Edit9", h}, {"Edit10", r},
          {"RadioButton1", out ? "1" : "0"}, {"RadioButton4", right ? "1" : "0"}, {"Edit23", g}};
}
// A right triangle L by W whose hypotenuse is an arc of radius r; `out` and `right` as for OneArc.
Fields Triangle(const char* L, const char* W, const char* r, bool out, bool right, const char* g) {
  return {{"Edit6", L}, {"Edit7", W}, {"Edit8", r}, {"RadioButton1", out ? "1" : "0"},
          {"RadioButton4", right ? "1" : "0"}, {"Edit23", g}};
}
// Arched top and round ends: length, height, radius ("" for half circles), direction.
Fields Ends(const char* L, const char* H, const char* R, bool first, const char* g) {
  // An empty R is written as "0" with RadioButton3 on, which selects the half-circle form;
  // otherwise RadioButton3 is off.
  return {{"Edit6", L}, {"Edit7", H}, {"Edit8", *R ? R : "0"}, {"RadioButton1", first ? "1" : "0"},
          {"RadioButton3", *R ? "0" : "1"}, {"Edit23", g}};
}

// Arched top with rounded bottom corners: length, height, top radius ("" for a
// half circle), corner radius, arc up.
Fields Arched(const char* L, const char* W, const char* R, const char* rc, bool up, const char* g) {
  // The same convention as Ends for the top radius, plus the bottom corner radius in Edit9.
  return {{"Edit6", L}, {"Edit7", W}, {"Edit8", *R ? R : "0"}, {"Edit9", rc},
          {"RadioButton1", up ? "1" : "0"}, {"RadioButton3", *R ? "0" : "1"}, {"Edit23", g}};
}

// Each case is named by its `name` field, so a failure points at the case, e.g.
// Outlines/ArcEndShapeTest.RoundEndsOut.
INSTANTIATE_TEST_SUITE_P(
    Outlines, ArcEndShapeTest,
    ::testing::Values(
        Case{"OneArcRightOut", Kind::OneArc, OneArc("300", "200", "500", true, true, "0"), 4, 1,
             {{0, 591.305, 311.958, 500, 35.176, 77.444}}},
        Case{"OneArcRightIn", Kind::OneArc, OneArc("300", "200", "500", false, true, "0"), 4, 1,
             {{0, 1108.695, 1088.042, 500, 215.176, 257.444}}},
        Case{"OneArcLeftInQuarter", Kind::OneArc, OneArc("300", "300", "300", false, false, "0"), 4,
             1, {{0, 0, 800, 300, -90, 0}}},
        Case{"OneArcLeftInQuarterGround", Kind::OneArc,
             OneArc("300", "300", "300", false, false, "5"), 4, 1,
             {{0, 0, 800, 295, -90.971, 0.971}}},
        Case{"OneArcLeftOutDefaults", Kind::OneArc, OneArc("300", "400", "600", true, false, "2"),
             4, 1, {}},
        // An outward arc that rises beyond the side before it comes back.
        Case{"OneArcRightOutTall", Kind::OneArc, OneArc("100", "400", "300", true, true, "3"), 4, 1,
             {}},
        Case{"TriangleRightOut", Kind::Triangle, Triangle("1000", "800", "2000", true, true, "0"), 2,
             1, {{0, -683.628, -1079.535, 2000, 32.668, 70.013}}},
        Case{"TriangleRightIn", Kind::Triangle, Triangle("1000", "800", "2000", false, true, "0"), 2,
             1, {{0, 1683.628, 1879.535, 2000, 212.668, 250.013}}},
        Case{"TriangleLeftOut", Kind::Triangle, Triangle("1000", "800", "2000", true, false, "0"), 2,
             1, {{0, 1683.628, -1079.535, 2000, 109.987, 147.332}}},
        Case{"TriangleLeftIn", Kind::Triangle, Triangle("1000", "800", "2000", false, false, "0"), 2,
             1, {{0, -683.628, 1879.535, 2000, 289.987, 327.332}}},
        Case{"TriangleRightOutGround", Kind::Triangle,
             Triangle("1000", "800", "2000", true, true, "4"), 2, 1, {}},
        Case{"TriangleLeftInGround", Kind::Triangle,
             Triangle("1000", "800", "2000", false, false, "4"), 2, 1, {}},
        // Radius half the hypotenuse: a half circle on it.
        Case{"TriangleHalfCircle", Kind::Triangle, Triangle("600", "800", "500", true, true, "0"), 2,
             1, {{0, 300, 400, 500, -53.130, 126.870}}},
        Case{"TriangleHalfCircleGround", Kind::Triangle,
             Triangle("600", "800", "500", true, true, "2"), 2, 1, {}},
        Case{"ChordArchedTop", Kind::Chord, Ends("1000", "800", "800", false, "2"), 3, 1,
             {{0, 500, 175.5, 802, 51.249, 128.751}}, "-2,800.96 -2,-2 1002,-2"},
        Case{"ChordHollowTop", Kind::Chord, Ends("1000", "800", "800", true, "2"), 3, 1,
             {{0, 500, 1424.5, 798, 231.018, 308.982}}, "-2,804.177 -2,-2 1002,-2"},
        // A negative allowance grinds as its size: the outline grows as for "2".
        Case{"ChordArchedTopNegative", Kind::Chord, Ends("1000", "800", "800", false, "-2"), 3, 1,
             {}},
        Case{"ChordHollowTopNegative", Kind::Chord, Ends("1000", "800", "800", true, "-2"), 3, 1,
             {}},
        Case{"RoundEndsOutNegative", Kind::RoundEnds, Ends("1000", "800", "500", true, "-2"), 2, 2,
             {}},
        Case{"RoundEndsHollowNegative", Kind::RoundEnds, Ends("1000", "800", "500", false, "-2"), 2, 2,
             {}},
        Case{"ArchedNegative", Kind::Arched, Arched("1000", "800", "800", "30", true, "-2"), 3, 3,
             {{1, 30, 30, 32, 180, 270}, {2, 970, 30, 32, 270, 360}}},
        Case{"ArchedDownNegative", Kind::Arched, Arched("1000", "800", "800", "30", false, "-2"), 3, 3,
             {}},
        Case{"ChordHalfArched", Kind::Chord, Ends("1000", "800", "", false, "2"), 3, 1,
             {{0, 500, 800, 502, 0, 180}}},
        Case{"ChordHalfHollow", Kind::Chord, Ends("1000", "800", "", true, "0"), 3, 1,
             {{0, 500, 800, 500, 180, 360}}},
        Case{"RoundEndsHalfOut", Kind::RoundEnds, Ends("1000", "800", "", true, "2"), 2, 2,
             {{0, 0, 400, 402, 90, 270}, {1, 1000, 400, 402, -90, 90}}, "0,-2 1000,802"},
        Case{"RoundEndsOut", Kind::RoundEnds, Ends("1000", "800", "500", true, "2"), 2, 2,
             {{0, 300, 400, 502, 126.794, 233.206}, {1, 700, 400, 502, -53.206, 53.206}},
             "-0.666,-2 1000.666,802"},
        Case{"RoundEndsHollow", Kind::RoundEnds, Ends("1000", "800", "500", false, "2"), 2, 2,
             {{0, -300, 400, 498, -53.826, 53.826}, {1, 1300, 400, 498, 126.174, 233.826}},
             "-6.061,-2 1006.061,802"},
        Case{"ArchedUp", Kind::Arched, Arched("1000", "800", "800", "30", true, "0"), 3, 3,
             {{0, 500, 175.5, 800, 51.318, 128.682},
              {1, 30, 30, 30, 180, 270},
              {2, 970, 30, 30, 270, 360}}},
        Case{"ArchedDown", Kind::Arched, Arched("1000", "800", "800", "30", false, "0"), 3, 3,
             {{0, 500, 1424.5, 800, 231.318, 308.682}}},
        Case{"ArchedHalfCircle", Kind::Arched, Arched("1000", "800", "", "30", true, "0"), 3, 3,
             {{0, 500, 800, 500, 0, 180}}},
        Case{"ArchedGround", Kind::Arched, Arched("1000", "800", "800", "30", true, "5"), 3, 3,
             {{1, 30, 30, 35, 180, 270}, {2, 970, 30, 35, 270, 360}}},
        Case{"ArchedDownGround", Kind::Arched, Arched("1000", "800", "800", "30", false, "3"), 3, 3,
             {}},
        // Corners of half the length: no bottom line, the corner arcs meet.
        Case{"ArchedCornersMeet", Kind::Arched, Arched("1000", "800", "800", "500", true, "2"), 2,
             3, {}},
        // Corners as high as the sides: no straight sides.
        Case{"ArchedCornersToTheTop", Kind::Arched, Arched("1000", "300", "800", "300", true, "0"),
             1, 3, {}},
        Case{"RoundEndsHalfHollow", Kind::RoundEnds, Ends("1000", "800", "", false, "0"), 2, 2,
             {{0, 0, 400, 400, -90, 90}, {1, 1000, 400, 400, 90, 270}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArcEndShapeTest, HalfCirclesWriteTheirRadiusIntoTheRadiusField) {
  // With a half-circle chord top, Design writes the radius it used into Edit8: half the 1000
  // length.
  Fill(Case{"", Kind::Chord, Ends("1000", "800", "", false, "0"), 0, 0, {}});
  TRectangle_Chord_Cad chord(form, env);
  ASSERT_TRUE(chord.Design());
  EXPECT_EQ(form.Text("Edit8"), "500");
  // The round ends take half the height, the chord of their arcs.
  Fill(Case{"", Kind::RoundEnds, Ends("1000", "800", "", true, "0"), 0, 0, {}});
  // A stale 900 is left in the field on purpose; Design must replace it with half the 800 height
  // rather than keep it.
  form.texts["Edit8"] = "900";
  TRectangle_TwoArc_Cad ends(form, env);
  ASSERT_TRUE(ends.Design());
  EXPECT_EQ(form.Text("Edit8"), "400");
  EXPECT_EQ(form.Text("Label6"), "1840");  // 1000 + two half circles of 400 + 2 x 20
}

// Each entry is designed on a fresh Fill. A refused one must show exactly one message with the
// given title and text, and an accepted one must show none of them.
TEST_F(ArcEndShapeTest, ChecksShowTheirMessagesInOrder) {
  const char* data = "数据有效性检查";
  // The title for the allowance-too-large refusal, which follows the data checks.
  const char* shape = "异形有效性检查";
  const char* grinding = "磨边量过大，圆弧无法生成，请重新输入！";
  const struct {
    Kind kind;
    Fields fields;
    const char* title;  // "" when the shape is built
    const char* text;
  } checks[] = {
      {Kind::OneArc, {{"Edit6", "0"}, {"Edit7", "800"}}, data, "矩形长应大于0,请重新输入！"},
      {Kind::OneArc, {{"Edit6", "1000"}, {"Edit7", "0"}}, data, "矩形宽应大于0,请重新输入！"},
      {Kind::OneArc, OneArc("0", "400", "600", true, true, "0"), data, "圆角宽应大于0,请重新输入！"},
      {Kind::OneArc, OneArc("300", "0", "600", true, true, "0"), data, "圆角高应大于0,请重新输入！"},
      {Kind::OneArc, OneArc("300", "400", "249", true, true, "0"), data,
       "圆弧直径应大于两弧点间距离,请重新输入！"},
      {Kind::OneArc, OneArc("300", "400", "250", true, true, "0"), "", ""},
      {Kind::OneArc, OneArc("1000", "400", "600", true, true, "0"), data,
       "圆角宽不大于矩形长,请重新输入！"},
      {Kind::OneArc, OneArc("300", "800", "600", true, true, "0"), data,
       "圆角高不大于矩形宽,请重新输入！"},
      {Kind::OneArc, OneArc("300", "300", "300", false, false, "300"), shape, grinding},
      {Kind::Triangle, Triangle("0", "800", "2000", true, true, "0"), data,
       "三角长应大于0,请重新输入！"},
      {Kind::Triangle, Triangle("1000", "0", "2000", true, true, "0"), data,
       "三角宽应大于0,请重新输入！"},
      {Kind::Triangle, Triangle("600", "800", "499", true, true, "0"), data,
       "圆弧直径应大于两弧点间距离,请重新输入！"},
      {Kind::Triangle, Triangle("600", "800", "500", true, true, "0"), "", ""},
      {Kind::Chord, Ends("0", "800", "800", true, "0"), data, "矩形长应大于0,请重新输入！"},
      {Kind::Chord, Ends("1000", "0", "800", true, "0"), data, "矩形宽应大于0,请重新输入！"},
      {Kind::Chord, Ends("1000", "800", "450", true, "0"), data, "圆弧直径矩形长度,请重新输入！"},
      // Mended: a hollow top through the glass, a half-circle hollow with an allowance.
      {Kind::Chord, Ends("1000", "400", "", true, "0"), data, "圆弧深度应小于矩形宽度,请重新输入！"},
      {Kind::Chord, Ends("1000", "400", "", false, "0"), "", ""},
      {Kind::Chord, Ends("1000", "800", "", true, "2"), shape, grinding},
      {Kind::RoundEnds, Ends("0", "800", "500", true, "0"), data, "矩形长应大于0,请重新输入！"},
      {Kind::RoundEnds, Ends("1000", "0", "500", true, "0"), data, "矩形宽应大于0,请重新输入！"},
      // Mended: end arcs that cannot close, hollow ends that would meet, an
      // allowance that leaves the hollow ends without their circles.
      {Kind::RoundEnds, Ends("600", "1000", "400", true, "0"), data,
       "圆弧直径不应小于矩形高度,请重新输入！"},
      {Kind::RoundEnds, Ends("600", "1000", "", false, "0"), data,
       "两端圆弧深度之和应小于矩形长度,请重新输入！"},
      {Kind::RoundEnds, Ends("1000", "800", "", false, "2"), shape, grinding},
      {Kind::RoundEnds, Ends("1000", "800", "", true, "2"), "", ""},
      {Kind::Arched, Arched("0", "800", "800", "30", true, "0"), data, "矩形长应大于0,请重新输入！"},
      {Kind::Arched, Arched("1000", "0", "800", "30", true, "0"), data, "矩形宽应大于0,请重新输入！"},
      {Kind::Arched, Arched("1000", "800", "400", "30", true, "0"), data,
       "圆弦直径不小于矩形长度,请重新输入！"},
      {Kind::Arched, Arched("1000", "800", "500", "30", true, "0"), "", ""},
      {Kind::Arched, Arched("1000", "800", "800", "0", true, "0"), data,
       "圆角半径应大于0,请重新输入！"},
      {Kind::Arched, Arched("1000", "800", "800", "501", true, "0"), data,
       "两圆角半径应小于矩形长度,请重新输入！"},
      {Kind::Arched, Arched("1000", "300", "800", "400", true, "0"), data,
       "圆角半径应小于矩形宽度,请重新输入！"},
      // Mended: a dipping half-circle top through the glass, or ground past its ends.
      {Kind::Arched, Arched("1000", "300", "", "30", false, "0"), data,
       "圆弧深度应小于矩形宽度,请重新输入！"},
      {Kind::Arched, Arched("1000", "800", "", "30", false, "2"), shape, grinding},
      // Hollow half-circle ends and a dipping half-circle top leave the sides
      // along them, in tips of 0 degrees: a grinding (of either sign) that
      // takes a hollow past what the glass holds leaves the arcs without
      // their ends.
      {Kind::RoundEnds, Ends("1000", "800", "", false, "-200"), shape, grinding},
      {Kind::Arched, Arched("1000", "520", "", "200", false, "-150"), shape, grinding},
  };
  // The order of the entries matters only within a kind: each isolates one check by passing those
  // before it.
  for (const auto& k : checks) {
    // Cleared first so Messages() counts only what this Design showed.
    services.Clear();
    Fill(Case{"", k.kind, k.fields, 0, 0, {}});
    auto cad = Builder(k.kind);
    // Design must succeed exactly when the entry has an empty title.
    EXPECT_EQ(cad->Design(), !*k.title) << k.text << " " << services.LastMessage();
    if (*k.title) {
      ASSERT_EQ(services.Messages().size(), 1u) << k.text;
      EXPECT_EQ(services.Messages()[0].title, k.title);
      EXPECT_EQ(services.Messages()[0].text, k.text);
    }
  }
}

// Random sizes of the two shapes with tips of 0 degrees (hollow half-circle
// ends; a dipping half-circle top beside straight sides): a negative allowance
// grinds as its size does, so the outline is the one the same positive
// allowance cuts, element by element, and refused alike.
TEST_F(ArcEndShapeTest, TipsAreCutBackByAnInset) {
  // A fixed seed, so the 40 cases are the same on every run.
  std::mt19937 random(75);
  // Sizes from 100 to 3000 and allowances from -25 to just below 0, which are rounded below to 1
  // and 2 decimals.
  std::uniform_real_distribution<double> size(100, 3000), allowance(-25, -0.01);
  int tried = 0;
  while (tried < 40) {
    const double L = RoundTo(size(random), 1), H = RoundTo(size(random), 1);
    const double g = RoundTo(allowance(random), 2);
    // Alternates the kinds: even counts try hollow half-circle ends, odd counts a dipping
    // half-circle top with corner radius 30.
    const Kind kind = tried % 2 ? Kind::Arched : Kind::RoundEnds;
    // Hollow ends that do not meet; a top that leaves glass under it.
    if (kind == Kind::RoundEnds ? H >= L || 4 * std::sqrt(-g * H / 2) >= L
                                : L / 2 >= H || H - 2 * std::sqrt(-g * L / 2) <= 30)
      continue;
    // Only cases that pass the filter count toward the 40. Example: round ends 1000x800 with g =
    // -2 give 4·sqrt(800) ≈ 113 < 1000 and are kept.
    ++tried;
    // Both signs are written from the same rounded magnitude, so the two runs differ in the sign
    // alone.
    const std::string l = FloatToText(L), h = FloatToText(H), down = FloatToText(g),
                      up = FloatToText(-g);
    auto fields = [&](const std::string& grinding) {
      return kind == Kind::RoundEnds ? Ends(l.c_str(), h.c_str(), "", false, grinding.c_str())
                                     : Arched(l.c_str(), h.c_str(), "", "30", false, grinding.c_str());
    };
    // Every failure below carries the size and allowance that produced it.
    SCOPED_TRACE(l + " x " + h + ", allowance " + down);
    // Designs with the given allowance and keeps the last message. It returns "refused", or every
    // line and arc at 12 digits, built by Contour after Design has run on that form.
    auto cut = [&](const std::string& grinding, std::string& told) {
      services.Clear();
      Fill(Case{"", kind, fields(grinding), 0, 0, {}});
      const bool designed = Builder(kind)->Design();
      told = services.LastMessage();
      std::ostringstream out;
      out.precision(12);
      if (!designed) return std::string("refused");
      auto o = Contour(kind);
      for (const auto& e : o->Lines)
        out << e.StartPoint.X << "," << e.StartPoint.Y << " " << e.EndPoint.X << "," << e.EndPoint.Y << "; ";
      for (const auto& a : o->Arcs)
        out << a.Centre.X << "," << a.Centre.Y << " r" << a.Radius << " " << a.StartDeg << "-" << a.EndDeg << "; ";
      return out.str();
    };
    std::string toldDown, toldUp;
    // The negative allowance runs first, then the positive one.
    const std::string byDown = cut(down, toldDown), byUp = cut(up, toldUp);
    // The same text means the same elements in the same order with the same coordinates and
    // angles, or both refused.
    EXPECT_EQ(byDown, byUp);
    // Both runs must show the same last message, or both none.
    EXPECT_EQ(toldDown, toldUp);
    // Refilled with the negative allowance, so the outline is judged as that run built it.
    // JudgeOffset measures against |g|.
    if (byUp != "refused") {
      Fill(Case{"", kind, fields(down), 0, 0, {}});
      auto o = Contour(kind);
      EXPECT_EQ(JudgeOffset(*o, Net(kind), g), "");
      // The built outline must also pass JudgeSimpleOutline, which returns "" when it holds.
      EXPECT_EQ(JudgeSimpleOutline(*o), "");
    }
  }
}

}  // namespace
}  // namespace vetrix::test
