/*
 * Sets up the dialog for a rectangle with two arc corners, using constant tables handed to
 * TCadPlainShape. The class itself adds nothing beyond its constructor. kControls lays out a
 * rectangle group, an arc group and a direction radio group. kFields pairs each edit with its spin
 * as a length, kEnterChain pairs each edit with the next one, and kCaptions ties text ids to
 * control names. TwoArcSpec collects these into kSpec. kPlain adds the example values, a radio
 * name and a factory for TRectangle2AngleArc_Cad.
 */
#include "shapedialogs/CadRectangle2AngleArc.h"

#include "shapebuild/Rectangle2AngleArc_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// One captioned number row inside `group`. The label sits 4 px below the edit at `top` so their
// texts line up. The 142-wide edit starts at x 120, and the spin starts at 262 = 120 + 142, flush
// against the edit's right edge.
#define ROW(group, label, caption, edit, text, spin, top)               \
  {K::Label, label, group, caption, 20, top + 4, 95, 24, 0, 0},         \
      {K::Edit, edit, group, text, 120, top, 142, 32, 0, 0},            \
      {K::Spin, spin, group, "", 262, top, 25, 32, 0, 0}

constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "矩形参数", 420, 50, 360, 128, 14, 0},
    ROW("GroupBox1", "Label9", "矩形长度", "Edit6", "0", "SpinButton6", 36),
    ROW("GroupBox1", "Label10", "矩形宽度", "Edit7", "0", "SpinButton7", 80),
    {K::GroupBox, "GroupBox2", "", "圆弧参数", 420, 186, 360, 172, 14, 0},
    ROW("GroupBox2", "Label14", "圆角宽度", "Edit8", "", "SpinButton8", 36),
    ROW("GroupBox2", "Label13", "圆角高度", "Edit9", "", "SpinButton9", 80),
    ROW("GroupBox2", "Label15", "圆弧半径", "Edit10", "", "SpinButton10", 124),
    {K::GroupBox, "RadioGroup1", "", "圆弧朝向", 420, 366, 360, 80, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "圆弧朝外", 40, 35, 130, 28, 14, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "圆弧朝内", 180, 35, 130, 28, 14, 0},
};
#undef ROW

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField},
};

// Edit4 and Edit5 both step to Edit25, so the two paths join there. From Edit23 the chain enters
// Edit6 and then runs down the rows in layout order to the arc radius Edit10.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit9"},   {"Edit9", "Edit10"},
};

constexpr TFieldDefault kDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "200"}, {"Edit10", "500"}};

constexpr TCaptionId kCaptions[] = {
    {429, ""},          {430, "GroupBox1"},    {431, "Label9"},       {432, "Label10"},
    {433, "GroupBox2"}, {434, "Label14"},      {435, "Label13"},      {436, "Label15"},
    {437, "RadioGroup1"}, {438, "RadioButton1"}, {439, "RadioButton2"},
};

TShapeDialogSpec TwoArcSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadRectangle2AngleArc";
  s.Title = "双圆角矩形辅助设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
// kSpec is defined above kPlain in this file, so it is initialised first, and kPlain is built from
// it.
const TShapeDialogSpec kSpec = TwoArcSpec();
// Bundles the spec, kDefaults (1000 × 800 rectangle, corner 300 × 200, radius 500), the radio name
// RadioButton1 and a factory. Each factory call returns a new TRectangle2AngleArc_Cad that the
// caller owns through the unique_ptr.
const TPlainShapeSpec kPlain{kSpec, kDefaults, "RadioButton1",
                             [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                               return std::make_unique<TRectangle2AngleArc_Cad>(f, e);
                             }};
}  // namespace

TCadRectangle2AngleArc::TCadRectangle2AngleArc(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
