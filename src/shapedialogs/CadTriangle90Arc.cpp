/*
 * Describes the right triangle with an arc side purely as data: a layout, three length fields, an
 * Enter chain and caption ids. These are bundled with default values, radio names and a builder
 * factory into one TPlainShapeSpec, which TCadPlainShape turns into the working dialog. The class
 * adds no behaviour of its own.
 */
#include "shapedialogs/CadTriangle90Arc.h"

#include "shapebuild/Triangle90Arc_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// Each row puts a caption at x 20, the edit at 120, and its spin right after the edit at 262,
// inside the group.
#define ROW(group, label, caption, edit, text, spin, top)               \
  {K::Label, label, group, caption, 20, top + 4, 95, 24, 0, 0},         \
      {K::Edit, edit, group, text, 120, top, 142, 32, 0, 0},            \
      {K::Spin, spin, group, "", 262, top, 25, 32, 0, 0}

constexpr TControlBox kControls[] = {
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

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},
};

constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},
};

constexpr TCaptionId kCaptions[] = {
    {549, ""},             {550, "GroupBox1"},    {551, "Label9"},       {552, "Label10"},
    {553, "Label13"},      {554, "RadioGroup1"},  {555, "RadioButton1"}, {556, "RadioButton2"},
    {557, "RadioGroup2"},  {558, "RadioButton3"}, {559, "RadioButton4"},
};

// The default values by field are: bottom leg 1000, height leg 800, arc radius 2000.
constexpr TFieldDefault kDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "2000"}};

// Unlike the other shape dialogs, this spec leaves the order block's captions and grinding kind at
// their TOrderBlock defaults.
TShapeDialogSpec TriangleSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadTriangle90Arc";
  s.Title = "直角三角弧辅助设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = TriangleSpec();
// kSpec is defined above this function, so within this file it is built before kPlain uses it.
TPlainShapeSpec TrianglePlain() {
  TPlainShapeSpec p{kSpec, kDefaults, "RadioButton1",
                    [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                      return std::make_unique<TTriangle90Arc_Cad>(f, e);
                    }};
  p.SecondRadio = "RadioButton4";
  p.ShowRadios[0] = "RadioButton3";
  return p;
}
const TPlainShapeSpec kPlain = TrianglePlain();
}  // namespace

TCadTriangle90Arc::TCadTriangle90Arc(const TShapeDialogContext& context,
                                               QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
