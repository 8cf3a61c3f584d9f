/*
 * Gives each kind of description sheet a worked example and a fixture that turns one into a design
 * page. DesignExamples holds the examples. DesignPageFixture::Report writes one example into the
 * fake form, then MakeDesignBuilder picks the builder class for its kind and the builder's Report
 * runs. The form is filled before the builder is made, so the builder sees every value the example
 * sets. The page comes back through the env.showDesignPage callback, which Report installs just
 * before the builder runs.
 */
#pragma once
// One worked shape per kind of description sheet, entered into its builder as
// a user fills the dialog, and the design page that the builder's report shows.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shapebuild/BuilderFixture.h"
#include "shapebuild/Chord_Cad.h"
#include "shapebuild/Circle_Cad.h"
#include "shapebuild/Echelon_Cad.h"
#include "shapebuild/Ellipse_Cad.h"
#include "shapebuild/GridContour_Cad.h"
#include "shapebuild/Loop_Cad.h"
#include "shapebuild/Parallelogram_Cad.h"
#include "shapebuild/Pie_Cad.h"
#include "shapebuild/Quadrangle_Cad.h"
#include "shapebuild/RectangleArcAngleChord_Cad.h"
#include "shapebuild/RectangleCutAngle_Cad.h"
#include "shapebuild/Rectangle_Chord_Cad.h"
#include "shapebuild/Rectangle_Mid_Arc_Cad.h"
#include "shapebuild/Round_Rectangle_Cad.h"
#include "shapebuild/SameSide_Cad.h"
#include "shapebuild/Triangle_Cad.h"
#include "shapes/DesignPage.h"

namespace vetrix::test {

// Each kind maps to exactly one builder class in MakeDesignBuilder. The enumerator names need not
// match the class names: Trapezoid builds TEchelon_Cad and Ring builds TLoop_Cad.
enum class DesignKind {
  Circle, Ellipse, Trapezoid, Quadrangle, Parallelogram, RoundRectangle, Triangle, Chord, Polygon,
  Sector, Ring, Outline, ChamferedRectangle, MiddleArcRectangle, ArchedRectangle,
  ArchedRoundCornerRectangle
};

struct DesignExample {
  const char* name;   // golden file pages/design_<name>.txt, picture design_<name>.png
  DesignKind kind;
  // Each pair is copied into form.texts after the break-off edges are set, so an example can
  // override Edit1 to Edit4.
  std::vector<std::pair<const char*, const char*>> fields;  // typed into the dialog
  // This set replaces form.checked outright, so checks from an earlier Report on the same fixture
  // do not carry over.
  std::set<std::string> checked;                             // radios and boxes checked
  // The keys use FakeShapeForm's cell format, so "StringGrid2:3:1" is column 3, row 1 of
  // StringGrid2.
  std::vector<std::pair<const char*, const char*>> cells;    // grid cells "grid:col:row"
};
// Google Test finds this overload by argument-dependent lookup, so a parameterised test's output
// shows the example's name rather than the struct's bytes.
inline void PrintTo(const DesignExample& e, std::ostream* os) { *os << e.name; }

// Returns a new builder of the kind's class, bound to the given form and env. The caller owns it
// through the unique_ptr.
inline std::unique_ptr<TShape_Cad> MakeDesignBuilder(DesignKind k, TShapeForm& form, TBuilderEnv& env) {
  switch (k) {
    case DesignKind::Circle: return std::make_unique<TCircle_Cad>(form, env);
    case DesignKind::Ellipse: return std::make_unique<TEllipse_Cad>(form, env);
    case DesignKind::Trapezoid: return std::make_unique<TEchelon_Cad>(form, env);
    case DesignKind::Quadrangle: return std::make_unique<TQuadrangle_Cad>(form, env);
    case DesignKind::Parallelogram: return std::make_unique<TParallelogram_Cad>(form, env);
    case DesignKind::RoundRectangle: return std::make_unique<TRound_Rectangle_Cad>(form, env);
    case DesignKind::Triangle: return std::make_unique<Ttriangle_Cad>(form, env);
    case DesignKind::Chord: return std::make_unique<TChord_Cad>(form, env);
    case DesignKind::Polygon: return std::make_unique<TSameSide_Cad>(form, env);
    case DesignKind::Sector: return std::make_unique<TPie_Cad>(form, env);
    case DesignKind::Ring: return std::make_unique<TLoop_Cad>(form, env);
    case DesignKind::Outline: return std::make_unique<TLines_Arcs_Cad>(form, env);
    case DesignKind::ChamferedRectangle: return std::make_unique<TRectangleCutAngle_Cad>(form, env);
    case DesignKind::MiddleArcRectangle: return std::make_unique<TRectangle_Mid_Arc_Cad>(form, env);
    case DesignKind::ArchedRectangle: return std::make_unique<TRectangle_Chord_Cad>(form, env);
    case DesignKind::ArchedRoundCornerRectangle:
      return std::make_unique<TRectangleArcAngleChord_Cad>(form, env);
  }
  // Reached only for a value of k that no case names, since every listed kind returns inside the
  // switch.
  return nullptr;
}

// The examples: the worked values of the sheets' descriptions, on glass with
// 20 mm break-off edges and a named customer.
inline const std::vector<DesignExample>& DesignExamples() {
  // The function-local static is built once, on the first call. Every later call returns a
  // reference to the same vector.
  static const std::vector<DesignExample> examples = {
      {"circle", DesignKind::Circle, {{"Edit7", "2"}, {"Edit8", "0"}, {"Edit9", "500"}},
       {"RadioButton3", "RadioButton1"}, {}},
      // Laid upright: the across axis is the entered y axis.
      {"ellipse", DesignKind::Ellipse,
       {{"Edit13", "1"}, {"Edit23", "2"}, {"Edit6", "1000"}, {"Edit7", "600"}, {"Edit8", "0"}},
       {"RadioButton2"}, {}},
      // Symmetric, 60-degree base corners, two joined copies, ground by 2.
      {"trapezoid", DesignKind::Trapezoid,
       {{"Edit13", "1"}, {"Edit21", "2"}, {"Edit22", "10"}, {"Edit23", "2"}, {"Edit9", "500"},
        {"Edit10", "1000"}, {"Edit11", "433.0127"}, {"Edit12", "250"}},
       {"RadioButton2"}, {}},
      {"quadrangle", DesignKind::Quadrangle,
       {{"Edit24", "1"}, {"Edit23", "-3"}, {"Edit6", "1000"}, {"Edit7", "1200"}, {"Edit8", "900"},
        {"Edit9", "800"}, {"Edit10", "1100"}},
       {"RadioButton1", "RadioButton3"}, {}},
      {"parallelogram", DesignKind::Parallelogram,
       {{"Edit13", "1"}, {"Edit21", "2"}, {"Edit22", "0"}, {"Edit23", "0"}, {"Edit6", "1000"},
        {"Edit7", "800"}, {"Edit8", "200"}, {"Edit9", "1000"}, {"Edit10", "800"}, {"Edit11", "600"}},
       {"RadioButton1", "RadioButton6"}, {}},
      {"round_rectangle", DesignKind::RoundRectangle,
       {{"Edit11", "1"}, {"Edit23", "0"}, {"Edit6", "1500"}, {"Edit7", "1000"}, {"Edit8", "100"}},
       {"RadioButton2"}, {}},
      // Three joined copies.
      {"triangle", DesignKind::Triangle,
       {{"Edit13", "1"}, {"Edit21", "3"}, {"Edit22", "0"}, {"Edit23", "0"}, {"Edit18", "500"},
        {"Edit19", "400"}, {"Edit20", "300"}},
       {"RadioButton5", "RadioButton6"}, {}},
      {"chord", DesignKind::Chord,
       {{"Edit13", "1"}, {"Edit23", "0"}, {"Edit6", "1000"}, {"Edit7", "300"}},
       {"RadioButton1", "RadioButton5"}, {}},
      // Six sides: the vertices take two rows.
      {"polygon", DesignKind::Polygon,
       {{"Edit13", "1"}, {"Edit23", "0"}, {"Edit9", "6"}, {"Edit6", "1000"}},
       {"RadioButton1", "RadioButton3"}, {}},
      // A 30-degree sector in two joined copies.
      {"sector", DesignKind::Sector,
       {{"Edit13", "1"}, {"Edit21", "2"}, {"Edit22", "0"}, {"Edit23", "0"}, {"Edit6", "1000"},
        {"Edit7", "30"}, {"Edit8", "0"}},
       {"RadioButton1", "RadioButton3"}, {}},
      // 270 degrees: the bottom points take the outer arc's ends.
      {"ring", DesignKind::Ring,
       {{"Edit13", "1"}, {"Edit23", "0"}, {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "270"}},
       {}, {}},
      // An arched pane: three lines and a half-circle top.
      {"outline", DesignKind::Outline, {{"Edit13", "1"}, {"Edit23", "0"}}, {},
       {{"StringGrid2:1:1", "0"}, {"StringGrid2:2:1", "0"}, {"StringGrid2:3:1", "1000"},
        {"StringGrid2:4:1", "0"}, {"StringGrid2:1:2", "1000"}, {"StringGrid2:2:2", "0"},
        {"StringGrid2:3:2", "1000"}, {"StringGrid2:4:2", "400"}, {"StringGrid2:1:3", "0"},
        {"StringGrid2:2:3", "400"}, {"StringGrid2:3:3", "0"}, {"StringGrid2:4:3", "0"},
        {"StringGrid1:1:1", "500"}, {"StringGrid1:2:1", "400"}, {"StringGrid1:3:1", "500"},
        {"StringGrid1:4:1", "0"}, {"StringGrid1:5:1", "180"}}},
  };
  return examples;
}

// Builds the example's design page through its builder's report.
class DesignPageFixture : public BuilderFixture {
 protected:
  // Returns the page built when the builder's report calls env.showDesignPage. It returns null if
  // the report never calls it.
  std::unique_ptr<TPage_Graph> Report(const DesignExample& e) {
    // Fills the four break-off edges (Edit1 to Edit4) with 20 before the example's own fields.
    // Texts and cells are only added to, never cleared, so keys from an earlier Report stay unless
    // overwritten.
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}});
    for (const auto& [k, v] : e.fields) form.texts[k] = v;
    // The circle dialog takes the customer name in Edit6, every other kind in Edit25. It is
    // written after the fields, so it wins over any field of the same name.
    form.texts[e.kind == DesignKind::Circle ? "Edit6" : "Edit25"] = "华东玻璃";
    form.checked = e.checked;
    for (const auto& [k, v] : e.cells) form.cells[k] = v;
    std::unique_ptr<TPage_Graph> page;
    // Captures page and shownCode by reference. The design page is built from the combined shape
    // the builder passes, using this fixture's settings and the machine, and the code passed with
    // it is recorded.
    env.showDesignPage = [&](TCombin_Shape& c, int code) {
      page = Combin_BuildDesignPage(c, TDesignPageContext{settings, app.Machine});
      shownCode = code;
    };
    // Kept in the fixture, replacing any earlier builder, so the builder lives past this call.
    builder = MakeDesignBuilder(e.kind, form, env);
    builder->Report();
    return page;
  }

  // Page settings handed to Combin_BuildDesignPage, which a test can change before calling Report.
  TPageSettings settings;
  std::unique_ptr<TShape_Cad> builder;
  // Stays 0 until a report has shown a page.
  int shownCode = 0;
};

}  // namespace vetrix::test
