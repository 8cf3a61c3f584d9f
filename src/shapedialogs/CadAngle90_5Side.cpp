/*
 * Declares the right-angled pentagon dialog as data for TCadPlainShape. The dialog has a group box
 * holding five rows, each a label, an edit and a spin button, with all five edits as length
 * fields. kEnterChain, kDefaults and kCaptions add the Enter order, the sample values and the
 * caption links. kPlain binds the spec and defaults to a factory that makes a TAngle90_5Side_Cad
 * builder. The constructor only passes kPlain on.
 */
#include "shapedialogs/CadAngle90_5Side.h"

#include "shapebuild/RectangleTriangle_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// Each row expands to three entries inside GroupBox1. The label sits 4 below the edit's top, and
// the spin button starts where the 142-wide edit ends, at 120 + 142 = 262.
#define ROW(label, caption, edit, text, spin, top)                          \
  {K::Label, label, "GroupBox1", caption, 20, top + 4, 95, 24, 0, 0},       \
      {K::Edit, edit, "GroupBox1", text, 120, top, 142, 32, 0, 0},          \
      {K::Spin, spin, "GroupBox1", "", 262, top, 25, 32, 0, 0}

// The rows' tops step by 46, from 38 to 222; Edit8 to Edit10 start empty, while Edit6 and Edit7
// start at 0.
constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "直角5边形参数", 420, 60, 360, 270, 14, 0},
    ROW("Label9", "底  边  长", "Edit6", "0", "SpinButton6", 38),
    ROW("Label10", "左直边长", "Edit7", "0", "SpinButton7", 84),
    ROW("Label13", "右直边长", "Edit8", "", "SpinButton8", 130),
    ROW("Label14", "顶点垂点", "Edit9", "", "SpinButton9", 176),
    ROW("Label15", "顶点高度", "Edit10", "", "SpinButton10", 222),
};
#undef ROW

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField},
};

// The quantity field here is Edit13, so the chain runs Edit25, Edit13, Edit23 into the shape
// fields.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit9"},   {"Edit9", "Edit10"},
};

// The sample has base 1000, left edge 800, right edge 700, apex foot 400 and apex height 900.
constexpr TFieldDefault kDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "700"}, {"Edit9", "400"}, {"Edit10", "900"}};

constexpr TCaptionId kCaptions[] = {
    {251, ""},        {252, "GroupBox1"}, {253, "Label9"}, {254, "Label10"},
    {255, "Label13"}, {256, "Label14"},   {257, "Label15"},
};

TShapeDialogSpec PentagonSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadAngle90_5Side";
  s.Title = "直角5边形设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = PentagonSpec();
const TPlainShapeSpec kPlain{kSpec, kDefaults, nullptr,
                             [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                               return std::make_unique<TAngle90_5Side_Cad>(f, e);
                             }};
}  // namespace

TCadAngle90_5Side::TCadAngle90_5Side(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
