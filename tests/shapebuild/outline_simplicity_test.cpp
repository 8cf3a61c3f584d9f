// The arc-cornered builders over a grid of sizes, and the quadrangle and the
// rhombus over random sizes: every outline a builder accepts is one closed
// ring without crossings (judged by the independent judge of tests/common),
// and the sizes whose edges run into each other are refused with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/SimpleOutline.h"
#include "platform/NumberText.h"
#include "shapebuild/Arris_Cad.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapebuild/OutlineJudge.h"
#include "shapebuild/Quadrangle_Cad.h"
#include "shapebuild/Rectangle1AngleArc_Cad.h"
#include "shapebuild/Rectangle2AngleArc_Cad.h"
#include "shapebuild/Rectangle4InArc_Cad.h"
#include "shapebuild/Triangle90Arc_Cad.h"
#include "shapes/Combin_Shape.h"

namespace vetrix::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

class OutlineSimplicityTest : public BuilderFixture {
 protected:
  void Fill(const Fields& fields) {
    form.texts.clear();
    form.checked.clear();
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit13", "1"},
              {"Edit23", "0"}});
    for (const auto& [k, v] : fields) {
      if (k.starts_with("RadioButton") || k.starts_with("CheckBox")) {
        if (v == "1") form.checked.insert(k);
      } else {
        form.texts[k] = v;
      }
    }
  }
  // Designs the fields; "" and the outline judged when accepted, else the message.
  struct Outcome {
    bool accepted = false;
    std::string judged;   // the judge's finding on an accepted outline
    std::string message;  // the refusal
  };
  Outcome Design(TShape_Cad& cad, const Fields& fields) {
    Fill(fields);
    services.Clear();
    Outcome out;
    out.accepted = cad.Design();
    if (!out.accepted) {
      out.message = services.LastMessage();
      return out;
    }
    const TBrimlight_Shape* o = static_cast<TSelf_Define*>(cad.HeldShape())->Shape.get();
    out.judged = JudgeSimpleOutline(*o);
    return out;
  }
};

std::string N(double v) { return FloatToText(v); }

std::string Describe(const Fields& fields) {
  std::string s;
  for (const auto& [k, v] : fields) s += k + "=" + v + " ";
  return s;
}

// The closed polygon through the points as an outline of lines, for the judge.
TBrimlight_Shape Polygon(const std::vector<JPt>& p) {
  TBrimlight_Shape o;
  for (size_t i = 0; i < p.size(); ++i) {
    const JPt& to = p[(i + 1) % p.size()];
    TLine_Record l;
    l.StartPoint.X = p[i].x;
    l.StartPoint.Y = p[i].y;
    l.EndPoint.X = to.x;
    l.EndPoint.Y = to.y;
    o.Lines.push_back(l);
  }
  return o;
}

TEST_F(OutlineSimplicityTest, TheIssuesSizesAreRefusedWithTheirMessage) {
  TTriangle90Arc_Cad triangle(form, env);
  TRectangle1AngleArc_Cad oneArc(form, env);
  TRectangle2AngleArc_Cad twoArc(form, env);
  TRectangle4InArc_Cad inArc(form, env);
  const struct {
    TShape_Cad* cad;
    Fields fields;
  } cases[] = {
      {&triangle, {{"Edit6", "900"}, {"Edit7", "1200"}, {"Edit8", "800"}, {"RadioButton4", "1"},
                   {"Edit23", "3"}}},
      {&oneArc, {{"Edit6", "500"}, {"Edit7", "300"}, {"Edit8", "400"}, {"Edit9", "200"},
                 {"Edit10", "224"}}},
      {&twoArc, {{"Edit6", "1000"}, {"Edit7", "300"}, {"Edit8", "400"}, {"Edit9", "200"},
                 {"Edit10", "224"}}},
      {&inArc, {{"Edit6", "1000"}, {"Edit7", "400"}, {"CheckBox2", "1"}, {"Edit8", "400"},
                {"Edit9", "300"}, {"Edit10", "250"}, {"CheckBox4", "1"}, {"Edit15", "400"},
                {"Edit16", "100"}, {"Edit17", "250"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cad->Info().TypeName);
    const Outcome o = Design(*c.cad, c.fields);
    EXPECT_FALSE(o.accepted) << o.judged;
    EXPECT_EQ(o.message, kMsgOutlineCrossing);
    c.cad->AddToOrder();
    EXPECT_EQ(ShapeRows(), "");
  }
}

TEST_F(OutlineSimplicityTest, EveryOutlineABuilderAcceptsIsSimple) {
  TTriangle90Arc_Cad triangle(form, env);
  TRectangle1AngleArc_Cad oneArc(form, env);
  TRectangle2AngleArc_Cad twoArc(form, env);
  TRectangle4InArc_Cad inArc(form, env);
  struct Grid {
    TShape_Cad* cad;
    std::vector<Fields> sizes;
  };
  std::vector<Grid> grids(4);
  grids[0].cad = &triangle;
  grids[1].cad = &oneArc;
  grids[2].cad = &twoArc;
  grids[3].cad = &inArc;
  const double factors[] = {1.0, 1.02, 1.2, 2, 6};
  for (const char* g : {"0", "3"})
    for (const char* out : {"0", "1"})
      for (const char* right : {"0", "1"}) {
        for (double L : {300.0, 900.0})
          for (double W : {400.0, 1200.0})
            for (double f : factors)
              grids[0].sizes.push_back({{"Edit6", N(L)}, {"Edit7", N(W)},
                                        {"Edit8", N(std::hypot(L, W) / 2 * f)},
                                        {"RadioButton1", out}, {"RadioButton4", right},
                                        {"Edit23", g}});
        for (double L : {500.0, 1000.0})
          for (double W : {300.0, 800.0})
            for (double w : {100.0, 400.0})
              for (double h : {100.0, 200.0, 290.0})
                for (double f : factors) {
                  const Fields corner = {{"Edit6", N(L)}, {"Edit7", N(W)}, {"Edit8", N(w)},
                                         {"Edit9", N(h)}, {"Edit10", N(std::hypot(w, h) / 2 * f)},
                                         {"RadioButton1", out}, {"RadioButton4", right},
                                         {"Edit23", g}};
                  grids[1].sizes.push_back(corner);
                  if (*right == '0') grids[2].sizes.push_back(corner);
                }
      }
  for (const char* g : {"0", "3"})
    for (double W : {400.0, 800.0})
      for (double h1 : {100.0, 300.0})
        for (double h2 : {100.0, 250.0})
          for (double f : factors)
            grids[3].sizes.push_back(
                {{"Edit6", "1000"}, {"Edit7", N(W)}, {"CheckBox2", "1"}, {"Edit8", "400"},
                 {"Edit9", N(h1)}, {"Edit10", N(std::hypot(400, h1) / 2 * f)},
                 {"CheckBox4", "1"}, {"Edit15", "400"}, {"Edit16", N(h2)},
                 {"Edit17", N(std::hypot(400, h2) / 2 * f)}, {"Edit23", g}});

  for (Grid& grid : grids) {
    SCOPED_TRACE(grid.cad->Info().TypeName);
    int accepted = 0, crossing = 0;
    for (const Fields& f : grid.sizes) {
      const Outcome o = Design(*grid.cad, f);
      if (o.accepted) {
        ++accepted;
        std::string sizes;
        for (const auto& [k, v] : f) sizes += k + "=" + v + " ";
        EXPECT_EQ(o.judged, "") << sizes;
      } else if (o.message == kMsgOutlineCrossing) {
        ++crossing;
      }
    }
    // The grid reaches both sides of the line.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(crossing, 0);
  }
}

// Three sides and both diagonals place both top corners above the bottom side
// on their own; the sides between them may then cross.
TEST_F(OutlineSimplicityTest, ACrossedQuadrangleIsRefusedAndAddsNothing) {
  TQuadrangle_Cad cad(form, env);
  // (0,0) -> (1668.1,0) -> (32.5,572.6) -> (694.1,978.9): the right side
  // crosses the left one at (331.8, 467.8).
  Fill({{"RadioButton2", "1"}, {"Edit12", "1668.1"}, {"Edit13", "1200"}, {"Edit14", "1732.9"},
        {"Edit15", "573.5"}, {"Edit16", "1380.9"}, {"Edit24", "1"}});
  services.Clear();
  cad.AddToOrder();
  EXPECT_EQ(services.LastMessage(), kMsgOutlineCrossing);
  EXPECT_EQ(ShapeRows(), "");
  EXPECT_TRUE(app.SpecialShapes.empty());
}

// Random quadrangles in all three ways of giving them. Given by three sides
// and both diagonals, the quadrangle is the one through the random corners,
// so it goes in exactly when the judge finds those corners' outline simple;
// given by four sides and a diagonal, what goes in is judged simple.
TEST_F(OutlineSimplicityTest, EveryQuadrangleThatGoesInIsSimple) {
  TQuadrangle_Cad cad(form, env);
  std::mt19937 random(68);
  std::uniform_real_distribution<double> coordinate(0, 2000);
  int refused = 0, taken = 0;
  for (int n = 0; n < 300; ++n) {
    const JPt A{0, 0}, B{100 + coordinate(random), 0};
    const JPt C{coordinate(random) - 500, 100 + coordinate(random)};
    const JPt D{coordinate(random) - 500, 100 + coordinate(random)};
    auto d = [](JPt p, JPt q) { return N(std::hypot(p.x - q.x, p.y - q.y)); };
    const int way = n % 3;
    const char* g = n % 2 ? "3" : "0";
    Fields fields;
    if (way == 2)
      fields = {{"RadioButton2", "1"}, {"Edit12", d(A, B)}, {"Edit13", d(A, D)},
                {"Edit14", d(B, C)}, {"Edit15", d(A, C)}, {"Edit16", d(B, D)}, {"Edit23", g},
                {"Edit24", "1"}};
    else
      fields = {{"RadioButton1", "1"}, {way ? "RadioButton4" : "RadioButton3", "1"},
                {"Edit6", d(A, B)}, {"Edit7", d(A, D)}, {"Edit8", d(B, C)}, {"Edit9", d(C, D)},
                {way ? "Edit11" : "Edit10", way ? d(B, D) : d(A, C)}, {"Edit23", g},
                {"Edit24", "1"}};
    Fill(fields);
    services.Clear();
    const size_t before = app.SpecialShapes.size();
    cad.AddToOrder();
    const bool added = app.SpecialShapes.size() > before;
    SCOPED_TRACE(Describe(fields));
    if (added) {
      ++taken;
      EXPECT_EQ(JudgeSimpleOutline(*app.SpecialShapes.back()), "");
    } else {
      ++refused;
      EXPECT_EQ(services.LastMessage(), kMsgOutlineCrossing);
    }
    if (way == 2) EXPECT_EQ(added, JudgeSimpleOutline(Polygon({A, B, C, D})).empty());
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
}

// A negative allowance grinds the rhombus as its size does: every side moves
// out by it, and no allowance leaves it without glass (only the largest glass
// bounds it).
TEST_F(OutlineSimplicityTest, ARhombusWithANegativeAllowanceIsInsetOrRefused) {
  TArris_Cad cad(form, env);
  std::mt19937 random(6);
  std::uniform_real_distribution<double> diagonal(50, 3000), allowance(-300, 10);
  int negative = 0;
  for (int n = 0; n < 300; ++n) {
    const double d1 = RoundTo(diagonal(random), 1), d2 = RoundTo(diagonal(random), 1);
    const double g = RoundTo(allowance(random), 1);
    const Fields fields = {{"Edit6", N(d1)}, {"Edit7", N(d2)}, {"Edit23", N(g)}};
    SCOPED_TRACE(Describe(fields));
    const Outcome o = Design(cad, fields);
    // A thin rhombus ground far sends its tips out beyond the largest glass.
    if (!o.accepted) {
      EXPECT_EQ(o.message, "异形图形超出允许的尺寸（最大 20000 mm），请重新输入！");
      continue;
    }
    negative += g < 0;
    EXPECT_EQ(o.judged, "");
    // The held outline is moved onto the glass: its middle is the rhombus's.
    const TBrimlight_Shape& outline = *static_cast<TSelf_Define*>(cad.HeldShape())->Shape;
    double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
    for (const TLine_Record& l : outline.Lines)
      for (const auto& p : {l.StartPoint, l.EndPoint}) {
        lowX = std::min(lowX, p.X), highX = std::max(highX, p.X);
        lowY = std::min(lowY, p.Y), highY = std::max(highY, p.Y);
      }
    const double x = (lowX + highX) / 2, y = (lowY + highY) / 2;
    const std::vector<JPiece> net = {
        JSeg({x - d1 / 2, y}, {x, y + d2 / 2}), JSeg({x, y + d2 / 2}, {x + d1 / 2, y}),
        JSeg({x + d1 / 2, y}, {x, y - d2 / 2}), JSeg({x, y - d2 / 2}, {x - d1 / 2, y})};
    // A side moved out further than the rhombus is wide has its middle beyond
    // the net side's ends: judged by its nearest distance alone.
    EXPECT_EQ(JudgeOffset(outline, net, g, /*caps=*/true), "");
  }
  EXPECT_GT(negative, 200);
}

}  // namespace
}  // namespace vetrix::test
