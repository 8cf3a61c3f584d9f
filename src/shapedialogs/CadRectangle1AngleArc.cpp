/*
 * Defines the one-arc rectangle dialog as tables for TCadPlainShape. It covers the rectangle's
 * length and width, the arc's width, height and radius, and two radio pairs for which way the arc
 * faces and on which side its corner sits. OneArcSpec packs the frame tables into kSpec.
 * OneArcPlain adds the defaults, radios and a TRectangle1AngleArc_Cad builder into kPlain, and the
 * constructor only passes kPlain to the base.
 */
#include "shapedialogs/CadRectangle1AngleArc.h"

#include "shapebuild/Rectangle1AngleArc_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// ROW puts a label, an edit and a spin on one line of a group. The edit runs from 120 to 262,
// where the spin begins, and a row at top 76 puts its label at 80.
#define ROW(group, label, caption, edit, text, spin, top)               \
  {K::Label, label, group, caption, 20, top + 4, 95, 24, 0, 0},         \
      {K::Edit, edit, group, text, 120, top, 142, 32, 0, 0},            \
      {K::Spin, spin, group, "", 262, top, 25, 32, 0, 0}

constexpr TControlBox kControls[] = {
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
#undef ROW

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField},
};

constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit9"},   {"Edit9", "Edit10"},
};

constexpr TCaptionId kCaptions[] = {
    {415, ""},             {416, "GroupBox1"},    {417, "Label9"},       {418, "Label10"},
    {419, "GroupBox2"},    {420, "Label14"},      {421, "Label13"},      {422, "Label15"},
    {423, "RadioGroup1"},  {424, "RadioButton1"}, {425, "RadioButton2"}, {426, "RadioGroup2"},
    {427, "RadioButton3"}, {428, "RadioButton4"},
};

// The show writes these values in this order. None is marked KeptByClear, so Clear writes "0" into
// all five.
constexpr TFieldDefault kDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "300"}, {"Edit9", "400"}, {"Edit10", "600"}};

TShapeDialogSpec OneArcSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadRectangle1AngleArc";
  s.Title = "圆角矩形辅助设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = OneArcSpec();
TPlainShapeSpec OneArcPlain() {
  // Aggregate order fills Dialog, Defaults, FirstRadio and MakeBuilder. The lambda captures
  // nothing, so it converts to the function pointer that MakeBuilder holds.
  TPlainShapeSpec p{kSpec, kDefaults, "RadioButton1",
                    [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                      return std::make_unique<TRectangle1AngleArc_Cad>(f, e);
                    }};
  // RadioButton4 is checked at creation, while the base's ResetShapeFields checks RadioButton3 of
  // the same pair. No EnablingRadio is set, so UpdateModeControls changes nothing.
  p.SecondRadio = "RadioButton4";
  p.ShowRadios[0] = "RadioButton3";
  return p;
}
// The base keeps a reference to this spec, which lives at namespace scope for the whole program.
const TPlainShapeSpec kPlain = OneArcPlain();
}  // namespace

TCadRectangle1AngleArc::TCadRectangle1AngleArc(const TShapeDialogContext& context,
                                               QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
