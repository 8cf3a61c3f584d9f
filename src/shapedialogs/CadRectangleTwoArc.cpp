/*
 * Sets up the dialog for a round-headed rectangle, using tables for TCadPlainShape. The controls
 * are length and height, a radio group choosing 半圆 or a typed radius in Edit8, and a radio group
 * for whether the arc lies outside or inside. Edit8 and its spin start disabled on the form
 * itself, with text 800. kPlain names RadioButton4 as the enabling radio, and the enter chain
 * steps from Edit7 to Edit8 only with that same radio. The builder is TRectangle_TwoArc_Cad,
 * declared in Rectangle_Chord_Cad.h.
 */
#include "shapedialogs/CadRectangleTwoArc.h"

#include "shapebuild/Rectangle_Chord_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

#define ROW(group, label, caption, edit, text, spin, top)               \
  {K::Label, label, group, caption, 20, top + 4, 95, 24, 0, 0},         \
      {K::Edit, edit, group, text, 120, top, 142, 32, 0, 0},            \
      {K::Spin, spin, group, "", 262, top, 25, 32, 0, 0}

// The radius field stands on the form beside "圆弧半径" in its group.
constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "矩形参数", 420, 50, 360, 120, 14, 0},
    ROW("GroupBox1", "Label9", "矩形长度", "Edit6", "0", "SpinButton6", 32),
    ROW("GroupBox1", "Label10", "矩形高度", "Edit7", "0", "SpinButton7", 76),
    {K::GroupBox, "RadioGroup2", "", "圆弧半径", 420, 180, 360, 110, 14, 0},
    {K::Radio, "RadioButton3", "RadioGroup2", "半圆", 30, 30, 130, 28, 14, 0},
    {K::Radio, "RadioButton4", "RadioGroup2", "圆弧半径", 30, 65, 130, 28, 14, 0},
    {K::Edit, "Edit8", "", "800", 580, 243, 142, 32, 14, kDisabled},
    {K::Spin, "SpinButton8", "", "", 722, 243, 25, 32, 0, kDisabled},
    {K::GroupBox, "RadioGroup1", "", "圆弧朝向", 420, 300, 360, 72, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "圆弧在外", 40, 35, 130, 28, 14, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "圆弧在内", 180, 35, 130, 28, 14, 0},
};
#undef ROW

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},
};

constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8", "RadioButton4"},
};

// Ids 496 to 505 are each used once, in control order.
constexpr TCaptionId kCaptions[] = {
    {496, ""},             {497, "GroupBox1"},    {498, "Label9"},       {499, "Label10"},
    {500, "RadioGroup2"},  {501, "RadioButton3"}, {502, "RadioButton4"}, {503, "RadioGroup1"},
    {504, "RadioButton1"}, {505, "RadioButton2"},
};

// Edit8's example value is 900, while its control starts at 800 in kControls.
constexpr TFieldDefault kDefaults[] = {{"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "900"}};

TShapeDialogSpec DialogSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadRectangleTwoArc";
  s.Title = "圆头矩形辅助设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = DialogSpec();
// Built in a function so the extra radio members can be set after the brace initialiser. Unlike
// the arc-corner chord dialog, both ShowRadios entries are filled: RadioButton1 and RadioButton3.
TPlainShapeSpec PlainSpec() {
  TPlainShapeSpec p{kSpec, kDefaults, "RadioButton1",
                    [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                      return std::make_unique<TRectangle_TwoArc_Cad>(f, e);
                    }};
  p.SecondRadio = "RadioButton3";
  p.ShowRadios[0] = "RadioButton1";
  p.ShowRadios[1] = "RadioButton3";
  p.EnablingRadio = "RadioButton4";
  return p;
}
// Defined after kSpec, which it refers to, so kSpec is initialised first.
const TPlainShapeSpec kPlain = PlainSpec();
}  // namespace

TCadRectangleTwoArc::TCadRectangleTwoArc(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
