// The six dialogs of rectangles and a right triangle with arcs, as rows on
// three layouts: arcs through two corners (the arched top and the round ends),
// arcs on the top edge (two arc corners and the arc set into the edge), and one
// arc corner (the rectangle's and the triangle's). The dialogs of a layout
// differ in captions, texts, defaults and builder only.
#include <array>

#include "shapebuild/Rectangle1AngleArc_Cad.h"
#include "shapebuild/Rectangle2AngleArc_Cad.h"
#include "shapebuild/Rectangle_Chord_Cad.h"
#include "shapebuild/Rectangle_Mid_Arc_Cad.h"
#include "shapebuild/Triangle90Arc_Cad.h"
#include "shapedialogs/CadRectangle1AngleArc.h"
#include "shapedialogs/CadRectangle2AngleArc.h"
#include "shapedialogs/CadRectangleChord.h"
#include "shapedialogs/CadRectangleMidArc.h"
#include "shapedialogs/CadRectangleTwoArc.h"
#include "shapedialogs/CadTriangle90Arc.h"

namespace vetrix {

namespace {
using K = ControlKind;

// Each row puts the caption 4 px below the edit's top and the edit at x 120 with width 142. The
// spin goes at x 262, which is 120 + 142, so it sits flush against the edit's right side. The
// layouts below space rows 44 px apart (32, 76, 120 or 36, 80, 124).
#define ROW(group, label, caption, edit, text, spin, top)               \
  {K::Label, label, group, caption, 20, top + 4, 95, 24, 0, 0},         \
      {K::Edit, edit, group, text, 120, top, 142, 32, 0, 0},            \
      {K::Spin, spin, group, "", 262, top, 25, 32, 0, 0}

// The sizes Edit6 to Edit10 in this order, with the order block's chain before
// them; a dialog with fewer sizes takes the front of both tables.
constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField},
};
// The first kOrderBlockSteps entries run through the order block, where Edit4 and Edit5 both step
// to Edit25, and end at Edit23 → Edit6. Each later entry joins one size to the next, so n sizes
// need n - 1 of them.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit9"},   {"Edit9", "Edit10"},
};
constexpr std::size_t kOrderBlockSteps = 8;  // Edit1 ... Edit23 -> Edit6
// Takes the first n sizes; n must be from 1 to 5, the length of kFields.
std::span<const TNumberField> Sizes(std::size_t n) { return std::span(kFields).first(n); }
// Keeps the order block's eight steps plus the n - 1 steps between the sizes. For n = 5 that is 8
// + 4 = 12, the whole table, ending Edit9 → Edit10; for n = 3 it is 10, ending Edit7 → Edit8. With
// n = 0 the count would be 7 and would lose the step into Edit6, so the same 1-to-5 range as Sizes
// applies.
std::span<const TEnterStep> SizeChain(std::size_t n) {
  return std::span(kEnterChain).first(kOrderBlockSteps + n - 1);
}

// Fills only the six members in which these dialogs differ; every other member of
// TShapeDialogSpec, such as Order or ShortSpins, keeps its default. The spans passed in all view
// namespace-scope tables, which live for the whole program.
TShapeDialogSpec Dialog(const char* formName, const char* title, std::span<const TControlBox> controls,
                        std::span<const TNumberField> fields, std::span<const TEnterStep> enterChain,
                        std::span<const TCaptionId> captions) {
  TShapeDialogSpec s;
  s.FormName = formName;
  s.Title = title;
  s.Controls = controls;
  s.Fields = fields;
  s.EnterChain = enterChain;
  s.Captions = captions;
  return s;
}

// Each instantiation is a plain function per builder type that converts to MakeBuilder's type, so
// every TPlainShapeSpec below can name its builder without writing a lambda.
template <class TBuilder>
std::unique_ptr<TShape_Cad> Make(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TBuilder>(form, env);
}

// ---------------------------------------------------------------- arcs through two corners

// The radius field stands on the form beside "圆弧半径" in its group.
constexpr auto ChordControls(const char* radiusText, const char* outward, const char* inward) {
  // Edit8 and SpinButton8 have no parent group, so their coordinates are the form's. At (580, 243)
  // they fall inside RadioGroup2's box (x 420 to 780, y 180 to 290), level with RadioButton4 at y
  // 180 + 65. Both start disabled. radiusText is the radius edit's first text: empty for the chord
  // dialog, 800 for the round-ended one.
  return std::to_array<TControlBox>({
      {K::GroupBox, "GroupBox1", "", "矩形参数", 420, 50, 360, 120, 14, 0},
      ROW("GroupBox1", "Label9", "矩形长度", "Edit6", "0", "SpinButton6", 32),
      ROW("GroupBox1", "Label10", "矩形高度", "Edit7", "0", "SpinButton7", 76),
      {K::GroupBox, "RadioGroup2", "", "圆弧半径", 420, 180, 360, 110, 14, 0},
      {K::Radio, "RadioButton3", "RadioGroup2", "半圆", 30, 30, 130, 28, 14, 0},
      {K::Radio, "RadioButton4", "RadioGroup2", "圆弧半径", 30, 65, 130, 28, 14, 0},
      {K::Edit, "Edit8", "", radiusText, 580, 243, 142, 32, 14, kDisabled},
      {K::Spin, "SpinButton8", "", "", 722, 243, 25, 32, 0, kDisabled},
      {K::GroupBox, "RadioGroup1", "", "圆弧朝向", 420, 300, 360, 72, 14, 0},
      {K::Radio, "RadioButton1", "RadioGroup1", outward, 40, 35, 130, 28, 14, 0},
      {K::Radio, "RadioButton2", "RadioGroup1", inward, 180, 35, 130, 28, 14, 0},
  });
}
// The radius is typed only after "圆弧半径".
constexpr TEnterStep kChordEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8", "RadioButton4"},
};

// One layout serves both chord dialogs. Only the radius text and the two direction captions
// differ: 朝上/朝下 here, 在外/在内 for the round ends.
constexpr auto kChordControls = ChordControls("", "圆弧朝上", "圆弧朝下");
// Id 464 appears twice because RadioGroup2 and RadioButton4 both carry the text 圆弧半径; the
// round-ended table below gives them 500 and 502.
constexpr TCaptionId kChordCaptions[] = {
    {460, ""},             {461, "GroupBox1"},    {462, "Label9"},       {463, "Label10"},
    {464, "RadioGroup2"},  {465, "RadioButton3"}, {464, "RadioButton4"}, {466, "RadioGroup1"},
    {467, "RadioButton1"}, {468, "RadioButton2"},
};
constexpr TFieldDefault kChordDefaults[] = {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "800"}};

constexpr auto kTwoArcControls = ChordControls("800", "圆弧在外", "圆弧在内");
constexpr TCaptionId kTwoArcCaptions[] = {
    {496, ""},             {497, "GroupBox1"},    {498, "Label9"},       {499, "Label10"},
    {500, "RadioGroup2"},  {501, "RadioButton3"}, {502, "RadioButton4"}, {503, "RadioGroup1"},
    {504, "RadioButton1"}, {505, "RadioButton2"},
};
constexpr TFieldDefault kTwoArcDefaults[] = {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "900"}};

// The arc's first direction, "半圆", and the radius field enabled by "圆弧半径".
TPlainShapeSpec ChordPlain(const TShapeDialogSpec& dialog, std::span<const TFieldDefault> defaults,
                           decltype(TPlainShapeSpec::MakeBuilder) make, const char* show0,
                           const char* show1) {
  // The braces take, in order, the dialog, the defaults, the first direction radio and the
  // builder, the same order kTwoCorner and kMidArc use. Those two set nothing after the braces.
  TPlainShapeSpec p{dialog, defaults, "RadioButton1", make};
  p.SecondRadio = "RadioButton3";
  p.ShowRadios[0] = show0;
  p.ShowRadios[1] = show1;
  p.EnablingRadio = "RadioButton4";
  return p;
}

// Both chord dialogs take Sizes(3) but their own chain rather than SizeChain(3). SizeChain(3)
// would give the same ten steps, except that its last step, Edit7 → Edit8, names no radio.
const TShapeDialogSpec kChordDialog = Dialog("CadRectangleChord", "矩形圆弦辅助设计", kChordControls,
                                             Sizes(3), kChordEnterChain, kChordCaptions);
// The chord dialog names 圆弧半径 as its only shown radio and leaves the second slot nullptr; the
// round-ended dialog below names the outward direction and 半圆. ChordPlain reads kChordDialog, so
// that object must stay defined above this one.
const TPlainShapeSpec kChord =
    ChordPlain(kChordDialog, kChordDefaults, Make<TRectangle_Chord_Cad>, "RadioButton4", nullptr);
const TShapeDialogSpec kTwoArcDialog = Dialog("CadRectangleTwoArc", "圆头矩形辅助设计", kTwoArcControls,
                                              Sizes(3), kChordEnterChain, kTwoArcCaptions);
const TPlainShapeSpec kTwoArc = ChordPlain(kTwoArcDialog, kTwoArcDefaults, Make<TRectangle_TwoArc_Cad>,
                                           "RadioButton1", "RadioButton3");

// ---------------------------------------------------------------- arcs on the top edge

constexpr auto TopArcControls(const char* firstEnd, const char* secondEnd, const char* outward,
                              const char* inward) {
  return std::to_array<TControlBox>({
      {K::GroupBox, "GroupBox1", "", "矩形参数", 420, 50, 360, 128, 14, 0},
      ROW("GroupBox1", "Label9", "矩形长度", "Edit6", "0", "SpinButton6", 36),
      ROW("GroupBox1", "Label10", "矩形宽度", "Edit7", "0", "SpinButton7", 80),
      {K::GroupBox, "GroupBox2", "", "圆弧参数", 420, 186, 360, 172, 14, 0},
      ROW("GroupBox2", "Label14", firstEnd, "Edit8", "", "SpinButton8", 36),
      ROW("GroupBox2", "Label13", secondEnd, "Edit9", "", "SpinButton9", 80),
      ROW("GroupBox2", "Label15", "圆弧半径", "Edit10", "", "SpinButton10", 124),
      {K::GroupBox, "RadioGroup1", "", "圆弧朝向", 420, 366, 360, 80, 14, 0},
      {K::Radio, "RadioButton1", "RadioGroup1", outward, 40, 35, 130, 28, 14, 0},
      {K::Radio, "RadioButton2", "RadioGroup1", inward, 180, 35, 130, 28, 14, 0},
  });
}

// Both top-edge dialogs share one five-size layout: length and width, two arc values in Edit8 and
// Edit9, and the radius in Edit10. Only the arc-value captions and the direction captions differ.
constexpr auto kTwoCornerControls = TopArcControls("圆角宽度", "圆角高度", "圆弧朝外", "圆弧朝内");
constexpr TFieldDefault kTwoCornerDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "200"}, {"Edit10", "500"}};
constexpr TCaptionId kTwoCornerCaptions[] = {
    {429, ""},          {430, "GroupBox1"},    {431, "Label9"},       {432, "Label10"},
    {433, "GroupBox2"}, {434, "Label14"},      {435, "Label13"},      {436, "Label15"},
    {437, "RadioGroup1"}, {438, "RadioButton1"}, {439, "RadioButton2"},
};

// Here Edit8 and Edit9 carry the captions 弧左端点 and 弧右端点. Their defaults are 300 and 700, against a
// length default of 1000 and a radius of 500.
constexpr auto kMidArcControls = TopArcControls("弧左端点", "弧右端点", "圆弧朝上", "圆弧朝下");
constexpr TFieldDefault kMidArcDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "700"}, {"Edit10", "500"}};
constexpr TCaptionId kMidArcCaptions[] = {
    {478, ""},          {479, "GroupBox1"},    {480, "Label9"},       {481, "Label10"},
    {482, "GroupBox2"}, {483, "Label14"},      {484, "Label13"},      {485, "Label15"},
    {486, "RadioGroup1"}, {487, "RadioButton1"}, {488, "RadioButton2"},
};

// Five sizes take all of kFields, and SizeChain(5) takes the whole chain, twelve steps ending
// Edit9 → Edit10.
const TShapeDialogSpec kTwoCornerDialog = Dialog("CadRectangle2AngleArc", "双圆角矩形辅助设计",
                                                 kTwoCornerControls, Sizes(5), SizeChain(5),
                                                 kTwoCornerCaptions);
// The brace form sets only the first direction radio. The second radio, the shown radios and the
// enabling radio all stay at their defaults.
const TPlainShapeSpec kTwoCorner{kTwoCornerDialog, kTwoCornerDefaults, "RadioButton1",
                                 Make<TRectangle2AngleArc_Cad>};
const TShapeDialogSpec kMidArcDialog = Dialog("CadRectangleMidArc", "矩形中间圆弧辅助设计", kMidArcControls,
                                              Sizes(5), SizeChain(5), kMidArcCaptions);
const TPlainShapeSpec kMidArc{kMidArcDialog, kMidArcDefaults, "RadioButton1", Make<TRectangle_Mid_Arc_Cad>};

// ---------------------------------------------------------------- one arc corner

constexpr TControlBox kOneCornerControls[] = {
    {K::GroupBox, "GroupBox1", "", "矩形参数", 420, 50, 360, 120, 14, 0},
    ROW("GroupBox1", "Label9", "矩形长度", "Edit6", "0", "SpinButton6", 32),
    ROW("GroupBox1", "Label10", "矩形宽度", "Edit7", "0", "SpinButton7", 76),
    {K::GroupBox, "GroupBox2", "", "圆弧参数", 420, 176, 360, 160, 14, 0},
    ROW("GroupBox2", "Label14", "圆角宽度", "Edit8", "", "SpinButton8", 32),
    ROW("GroupBox2", "Label13", "圆角高度", "Edit9", "", "SpinButton9", 76),
    ROW("GroupBox2", "Label15", "圆弧半径", "Edit10", "", "SpinButton10", 120),
    {K::GroupBox, "RadioGroup1", "", "圆弧朝向", 420, 342, 360, 72, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "圆弧在外", 40, 35, 130, 28, 14, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "圆弧在内", 180, 35, 130, 28, 14, 0},
    {K::GroupBox, "RadioGroup2", "", "圆角位置", 420, 420, 360, 72, 14, 0},
    {K::Radio, "RadioButton3", "RadioGroup2", "圆角在左", 40, 35, 130, 28, 14, 0},
    {K::Radio, "RadioButton4", "RadioGroup2", "圆弧在右", 180, 35, 130, 28, 14, 0},
};
// This dialog has two radio groups, RadioGroup1 for the arc direction and RadioGroup2 for the
// corner's side. That makes fourteen caption entries, against eleven in the top-edge tables.
constexpr TCaptionId kOneCornerCaptions[] = {
    {415, ""},             {416, "GroupBox1"},    {417, "Label9"},       {418, "Label10"},
    {419, "GroupBox2"},    {420, "Label14"},      {421, "Label13"},      {422, "Label15"},
    {423, "RadioGroup1"},  {424, "RadioButton1"}, {425, "RadioButton2"}, {426, "RadioGroup2"},
    {427, "RadioButton3"}, {428, "RadioButton4"},
};
constexpr TFieldDefault kOneCornerDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "400"}, {"Edit10", "600"}};

// The triangle keeps all three sizes in one group, with the radius as the third row in Edit8. It
// has the same two radio groups, with the same radio names, as the corner rectangle, which lets
// both go through CornerPlain.
constexpr TControlBox kTriangleControls[] = {
    {K::GroupBox, "GroupBox1", "", "直角三角圆弧参数", 420, 50, 360, 164, 14, 0},
    ROW("GroupBox1", "Label9", "直角底长", "Edit6", "0", "SpinButton6", 32),
    ROW("GroupBox1", "Label10", "直角边高", "Edit7", "0", "SpinButton7", 76),
    ROW("GroupBox1", "Label13", "圆弧半径", "Edit8", "", "SpinButton8", 120),
    {K::GroupBox, "RadioGroup1", "", "圆弧朝向", 420, 230, 360, 72, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "圆弧在外", 40, 35, 130, 28, 14, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "圆弧在内", 180, 35, 130, 28, 14, 0},
    {K::GroupBox, "RadioGroup2", "", "圆角位置", 420, 312, 360, 72, 14, 0},
    {K::Radio, "RadioButton3", "RadioGroup2", "圆弧在左", 40, 35, 130, 28, 14, 0},
    {K::Radio, "RadioButton4", "RadioGroup2", "圆弧在右", 180, 35, 130, 28, 14, 0},
};
#undef ROW
constexpr TCaptionId kTriangleCaptions[] = {
    {549, ""},             {550, "GroupBox1"},    {551, "Label9"},       {552, "Label10"},
    {553, "Label13"},      {554, "RadioGroup1"},  {555, "RadioButton1"}, {556, "RadioButton2"},
    {557, "RadioGroup2"},  {558, "RadioButton3"}, {559, "RadioButton4"},
};
constexpr TFieldDefault kTriangleDefaults[] = {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "2000"}};

// The arc out, on the right at creation; the show puts it on the left.
TPlainShapeSpec CornerPlain(const TShapeDialogSpec& dialog, std::span<const TFieldDefault> defaults,
                            decltype(TPlainShapeSpec::MakeBuilder) make) {
  // Both one-corner dialogs number their radios alike, RadioButton1/2 for the direction and
  // RadioButton3/4 for the side, which is what lets one helper set all three names.
  TPlainShapeSpec p{dialog, defaults, "RadioButton1", make};
  p.SecondRadio = "RadioButton4";
  p.ShowRadios[0] = "RadioButton3";
  return p;
}

const TShapeDialogSpec kOneCornerDialog = Dialog("CadRectangle1AngleArc", "圆角矩形辅助设计",
                                                 kOneCornerControls, Sizes(5), SizeChain(5),
                                                 kOneCornerCaptions);
const TPlainShapeSpec kOneCorner =
    CornerPlain(kOneCornerDialog, kOneCornerDefaults, Make<TRectangle1AngleArc_Cad>);
// The triangle takes three sizes: Sizes(3) gives Edit6 to Edit8, and SizeChain(3) gives ten steps
// ending Edit7 → Edit8.
const TShapeDialogSpec kTriangleDialog = Dialog("CadTriangle90Arc", "直角三角弧辅助设计", kTriangleControls,
                                                Sizes(3), SizeChain(3), kTriangleCaptions);
const TPlainShapeSpec kTriangle = CornerPlain(kTriangleDialog, kTriangleDefaults, Make<TTriangle90Arc_Cad>);
}  // namespace

// Each constructor only passes its spec on. The specs are dynamically initialised namespace-scope
// objects, so a dialog must not be built during another file's static initialisation.
TCadRectangleChord::TCadRectangleChord(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kChord, parent) {}
TCadRectangleTwoArc::TCadRectangleTwoArc(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kTwoArc, parent) {}
TCadRectangle2AngleArc::TCadRectangle2AngleArc(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kTwoCorner, parent) {}
TCadRectangleMidArc::TCadRectangleMidArc(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kMidArc, parent) {}
TCadRectangle1AngleArc::TCadRectangle1AngleArc(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kOneCorner, parent) {}
TCadTriangle90Arc::TCadTriangle90Arc(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kTriangle, parent) {}

}  // namespace vetrix

// The classes' meta objects: their headers have no source file of their own name.
#include "moc_CadRectangle1AngleArc.cpp"
#include "moc_CadRectangle2AngleArc.cpp"
#include "moc_CadRectangleChord.cpp"
#include "moc_CadRectangleMidArc.cpp"
#include "moc_CadRectangleTwoArc.cpp"
#include "moc_CadTriangle90Arc.cpp"
