/*
 * Sets up the dialog for an arched rectangle with rounded corners, using tables for
 * TCadPlainShape. The controls are a rectangle group with length, height and corner radius, a
 * radio group choosing 半圆 or a typed arc radius, and a direction radio group. Edit8 and its spin
 * start disabled on the form, outside any group. kPlain names RadioButton4 as the enabling radio,
 * and the enter chain gates its step into Edit8 on that same radio. PlainSpec fills in the members
 * the brace initialiser leaves at their defaults.
 */
#include "shapedialogs/CadRectangleArcAngleChord.h"

#include "shapebuild/RectangleArcAngleChord_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// Unlike the other dialogs' ROW macros, the edit's start text is fixed empty.
#define ROW(group, label, caption, edit, spin, top)                     \
  {K::Label, label, group, caption, 20, top + 4, 95, 24, 0, 0},         \
      {K::Edit, edit, group, "", 120, top, 142, 32, 0, 0},              \
      {K::Spin, spin, group, "", 262, top, 25, 32, 0, 0}

// The arc's radius field stands on the form beside "圆弧半径" in its group.
constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "矩形参数", 420, 50, 360, 164, 14, 0},
    ROW("GroupBox1", "Label9", "矩形长度", "Edit6", "SpinButton6", 32),
    ROW("GroupBox1", "Label10", "矩形高度", "Edit7", "SpinButton7", 76),
    ROW("GroupBox1", "Label13", "圆角半径", "Edit9", "SpinButton9", 120),
    {K::GroupBox, "RadioGroup2", "", "圆弧半径", 420, 224, 360, 110, 14, 0},
    {K::Radio, "RadioButton3", "RadioGroup2", "半圆", 30, 30, 130, 28, 14, 0},
    {K::Radio, "RadioButton4", "RadioGroup2", "圆弧半径", 30, 65, 130, 28, 14, 0},
    {K::Edit, "Edit8", "", "", 580, 287, 142, 32, 14, kDisabled},
    {K::Spin, "SpinButton8", "", "", 722, 287, 25, 32, 0, kDisabled},
    {K::GroupBox, "RadioGroup1", "", "圆弧朝向", 420, 344, 360, 72, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "圆弧朝上", 40, 35, 130, 28, 14, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "圆弧朝下", 180, 35, 130, 28, 14, 0},
};
#undef ROW

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},
    {"Edit9", "SpinButton9", kLengthField},
};

// Edit7 steps to Edit9, the corner radius, before Edit8, the arc radius. The last step carries
// RadioButton4, so it is taken only with the typed-radius choice.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit9"},   {"Edit9", "Edit8", "RadioButton4"},
};

// Id 455 appears twice, for RadioGroup2 and RadioButton4, which share the caption 圆弧半径 in
// kControls.
constexpr TCaptionId kCaptions[] = {
    {450, ""},             {451, "GroupBox1"},    {452, "Label9"},       {453, "Label10"},
    {454, "Label13"},      {455, "RadioGroup2"},  {456, "RadioButton3"}, {455, "RadioButton4"},
    {457, "RadioGroup1"},  {458, "RadioButton1"}, {459, "RadioButton2"},
};

// The corner radius is kept by Clear.
constexpr TFieldDefault kDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "800"}, {"Edit9", "30", true}};

TShapeDialogSpec DialogSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadRectangleArcAngleChord";
  s.Title = "双圆角矩形圆弦辅助设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = DialogSpec();
// Built in a function because SecondRadio, ShowRadios[0] and EnablingRadio are set after the
// brace-initialised members. ShowRadios[1] keeps its default.
TPlainShapeSpec PlainSpec() {
  TPlainShapeSpec p{kSpec, kDefaults, "RadioButton1",
                    [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                      return std::make_unique<TRectangleArcAngleChord_Cad>(f, e);
                    }};
  p.SecondRadio = "RadioButton3";
  p.ShowRadios[0] = "RadioButton3";
  p.EnablingRadio = "RadioButton4";
  return p;
}
// Defined after kSpec, which it refers to, so kSpec is initialised first.
const TPlainShapeSpec kPlain = PlainSpec();
}  // namespace

TCadRectangleArcAngleChord::TCadRectangleArcAngleChord(const TShapeDialogContext& context,
                                                       QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
