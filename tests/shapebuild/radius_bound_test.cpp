// One bound for every radius a builder takes from its dialog: a radius beyond
// it refuses the design, named as the builder names it, and adds nothing to
// the order; at the bound the arc builders design their shape.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/NumberText.h"
#include "shapebuild/BuilderFixture.h"
#include "shapebuild/Chord_Cad.h"
#include "shapebuild/Circle_Cad.h"
#include "shapebuild/HolePattern_Cad.h"
#include "shapebuild/Loop_Cad.h"
#include "shapebuild/Pie_Cad.h"
#include "shapebuild/Rectangle1AngleArc_Cad.h"
#include "shapebuild/Rectangle2AngleArc_Cad.h"
#include "shapebuild/Rectangle4InArc_Cad.h"
#include "shapebuild/RectangleArcAngleChord_Cad.h"
#include "shapebuild/Rectangle_Chord_Cad.h"
#include "shapebuild/Rectangle_Mid_Arc_Cad.h"
#include "shapebuild/Round_Rectangle_Cad.h"
#include "shapebuild/SameSide_Cad.h"
#include "shapebuild/Triangle90Arc_Cad.h"
#include "shapes/ShapeBounds.h"

namespace vetrix::test {
namespace {

using Make = std::function<std::unique_ptr<TShape_Cad>(TShapeForm&, TBuilderEnv&)>;
// Wraps each builder class in one shared factory signature, so the table below can hold different
// builder types side by side; each call of the lambda builds a fresh T from the given form and
// environment.
template <class T>
Make MakeOf() {
  return [](TShapeForm& f, TBuilderEnv& e) { return std::make_unique<T>(f, e); };
}

// One row per radius field under test. A builder with two radius fields, such as the ring or the
// arched top with round corners, gets one row per field with the same other values.
struct RadiusField {
  const char* what;
  Make make;
  // Names inserted into form.checked before designing. They pick the builder's mode, for example a
  // segment given by chord (RadioButton2) or by rise (RadioButton3).
  std::vector<const char*> radios;
  // Must also list the radius field itself: the first test takes the builder's own accepted radius
  // from here, and without that entry it would design with an empty string.
  std::vector<std::pair<const char*, const char*>> fields;  // a shape the builder takes
  const char* radius;                                       // the radius field
  const char* name;                                         // as the builder calls it
  bool arc;  // an arc of any radius fits the glass: at the bound the shape is designed
};

// The function-local static builds the table on the first call, and both tests then loop over that
// same vector.
const std::vector<RadiusField>& RadiusFields() {
  static const std::vector<RadiusField> fields = {
      {"circle", MakeOf<TCircle_Cad>(), {"RadioButton3", "RadioButton1"}, {{"Edit9", "500"}},
       "Edit9", "半径", false},
      {"rounded rectangle", MakeOf<TRound_Rectangle_Cad>(), {"RadioButton2"},
       {{"Edit6", "1500"}, {"Edit7", "1000"}, {"Edit8", "100"}}, "Edit8", "角半径", false},
      {"segment by radius and chord", MakeOf<TChord_Cad>(), {"RadioButton2", "RadioButton5"},
       {{"Edit8", "800"}, {"Edit9", "1000"}}, "Edit8", "半径", false},
      {"segment by radius and rise", MakeOf<TChord_Cad>(), {"RadioButton3", "RadioButton5"},
       {{"Edit10", "800"}, {"Edit11", "300"}}, "Edit10", "半径", false},
      {"sector", MakeOf<TPie_Cad>(), {"RadioButton1", "RadioButton3"},
       {{"Edit21", "1"}, {"Edit22", "0"}, {"Edit6", "1000"}, {"Edit7", "30"}}, "Edit6", "半径",
       false},
      {"polygon by circumradius", MakeOf<TSameSide_Cad>(), {"RadioButton1", "RadioButton3"},
       {{"Edit9", "6"}, {"Edit6", "1000"}}, "Edit6", "外圆半径", false},
      {"polygon by inradius", MakeOf<TSameSide_Cad>(), {"RadioButton2", "RadioButton3"},
       {{"Edit9", "6"}, {"Edit7", "800"}}, "Edit7", "内切半径", false},
      {"ring, outer", MakeOf<TLoop_Cad>(), {},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "90"}}, "Edit6", "外圆半径", false},
      {"ring, inner", MakeOf<TLoop_Cad>(), {},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "90"}}, "Edit7", "内圆半径", false},
      {"four holes", MakeOf<THole4_Position_Cad>(), {"CheckBox2"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "100"}, {"Edit9", "100"},
        {"Edit10", "20"}},
       "Edit10", "圆孔半径", false},
      {"arched top", MakeOf<TRectangle_Chord_Cad>(), {"RadioButton4", "RadioButton2"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "800"}}, "Edit8", "圆弧半径", true},
      {"arc-ended rectangle", MakeOf<TRectangle_TwoArc_Cad>(), {"RadioButton4", "RadioButton1"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "900"}}, "Edit8", "圆弧半径", true},
      {"arched top with round corners, top", MakeOf<TRectangleArcAngleChord_Cad>(),
       {"RadioButton4", "RadioButton2"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "800"}, {"Edit9", "30"}}, "Edit8",
       "圆弧半径", true},
      {"arched top with round corners, corner", MakeOf<TRectangleArcAngleChord_Cad>(),
       {"RadioButton4", "RadioButton2"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "800"}, {"Edit9", "30"}}, "Edit9",
       "圆角半径", false},
      {"mid-arc rectangle", MakeOf<TRectangle_Mid_Arc_Cad>(), {"RadioButton1"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "700"},
        {"Edit10", "500"}},
       "Edit10", "圆弧半径", true},
      {"one arc corner", MakeOf<TRectangle1AngleArc_Cad>(), {"RadioButton1", "RadioButton4"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "400"},
        {"Edit10", "600"}},
       "Edit10", "圆弧半径", true},
      {"two arc corners", MakeOf<TRectangle2AngleArc_Cad>(), {"RadioButton1"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "200"},
        {"Edit10", "500"}},
       "Edit10", "圆弧半径", true},
      {"four arc corners", MakeOf<TRectangle4InArc_Cad>(),
       {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"},
       {{"Edit6", "2000"}, {"Edit7", "1500"}, {"Edit8", "400"}, {"Edit9", "300"},
        {"Edit10", "600"}, {"Edit11", "400"}, {"Edit12", "300"}, {"Edit14", "600"},
        {"Edit15", "400"}, {"Edit16", "300"}, {"Edit17", "600"}, {"Edit18", "400"},
        {"Edit19", "300"}, {"Edit20", "600"}},
       "Edit14", "右上角角径", true},
      {"right triangle with arc", MakeOf<TTriangle90Arc_Cad>(), {"RadioButton1", "RadioButton3"},
       {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "2000"}}, "Edit8", "圆弧半径", true},
  };
  return fields;
}

class RadiusBoundTest : public BuilderFixture {
 protected:
  // Designs the field's shape with `radius` typed; the message ("" when designed).
  std::string DesignWith(const RadiusField& f, const std::string& radius) {
    // The fixture's form is reused for every row in a loop, so its texts and checked names are
    // cleared first; otherwise one row's fields and radios would carry over into the next builder.
    form.texts.clear();
    form.checked.clear();
    // Fields set for every row. They are applied before the row's own fields, so a row can
    // override any of them.
    form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}, {"Edit13", "1"},
              {"Edit23", "0"}});
    for (const auto& [k, v] : f.fields) form.texts[k] = v;
    for (const char* r : f.radios) form.checked.insert(r);
    // Written last, so the radius under test replaces the row's own value for that field.
    form.texts[f.radius] = radius;
    // Clears the recorded messages so that LastMessage reflects only this Design call.
    services.Clear();
    // Replaces the previous builder and keeps the new one in a member, so the second test can
    // still call AddToOrder on it after a refusal.
    builder = f.make(form, env);
    const bool designed = builder->Design();
    if (designed) return "";
    // A refusal with no message is turned into visible text, so it cannot pass as the empty string
    // that means designed.
    return services.LastMessage().empty() ? "(refused without a message)" : services.LastMessage();
  }
  std::unique_ptr<TShape_Cad> builder;
};

TEST_F(RadiusBoundTest, EveryBuilderTakesItsOwnValuesAndAnArcUpToTheBound) {
  for (const RadiusField& f : RadiusFields()) {
    SCOPED_TRACE(f.what);
    std::string own;
    for (const auto& [k, v] : f.fields)
      if (std::string(k) == f.radius) own = v;
    EXPECT_EQ(DesignWith(f, own), "");
    // Only arc rows are also designed at the bound itself, with kMaxShapeRadiusMm formatted by
    // FloatToText; non-arc rows are checked with their own value only.
    if (f.arc) EXPECT_EQ(DesignWith(f, FloatToText(kMaxShapeRadiusMm)), "");
  }
}

TEST_F(RadiusBoundTest, ARadiusBeyondTheBoundIsNamedAsTheBuilderNamesItAndAddsNothing) {
  for (const RadiusField& f : RadiusFields())
    for (const char* radius : {"100000.01", "1000000", "2000000", "1e9"}) {
      SCOPED_TRACE(std::string(f.what) + " " + radius);
      // The expected text quotes the row's name exactly and states the range 0 to 100000. A
      // builder that names its field differently fails here, even if it does refuse.
      EXPECT_EQ(DesignWith(f, radius),
                "“" + std::string(f.name) + "”超出允许的范围（0 到 100000），请重新输入！");
      // AddToOrder is called even though the design was refused. The empty ShapeRows and
      // SpecialShapes then show that a refused design adds nothing to the order.
      builder->AddToOrder();
      EXPECT_EQ(ShapeRows(), "");
      EXPECT_TRUE(app.SpecialShapes.empty());
    }
}

}  // namespace
}  // namespace vetrix::test
