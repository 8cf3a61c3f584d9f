// The arc-cornered builders over a grid of sizes: every outline a builder
// accepts is one closed ring without crossings (judged by the independent
// judge of tests/common), and the sizes whose arcs run into other edges are
// refused with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/SimpleOutline.h"
#include "platform/NumberText.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/OutlineCrossing.h"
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

}  // namespace
}  // namespace vetrix::test
