/*
 * Sets up the dialog for a rectangle with a gable top entirely through tables handed to
 * TCadPlainShape. One group box holds the rectangle's length and width, and another holds the
 * triangle's 三角垂点 and height. Each edit is paired with its spin as a length field. kEnterChain
 * walks the shared edits and then Edit6 to Edit9 in order. kPlain passes nullptr where the other
 * plain dialogs pass a radio name, since this form has no radios.
 */
#include "shapedialogs/CadRectangleTriangle.h"

#include "shapebuild/RectangleTriangle_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// The rows are written out rather than made by a macro. Labels sit 4 px below their edits at y 38
// and 86, and the spins start at x 262, flush right of the 142-wide edits.
constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "矩形参数", 420, 60, 360, 140, 14, 0},
    {K::Label, "Label9", "GroupBox1", "矩形长度", 20, 42, 95, 24, 0, 0},
    {K::Edit, "Edit6", "GroupBox1", "0", 120, 38, 142, 32, 0, 0},
    {K::Spin, "SpinButton6", "GroupBox1", "", 262, 38, 25, 32, 0, 0},
    {K::Label, "Label10", "GroupBox1", "矩形宽度", 20, 90, 95, 24, 0, 0},
    {K::Edit, "Edit7", "GroupBox1", "0", 120, 86, 142, 32, 0, 0},
    {K::Spin, "SpinButton7", "GroupBox1", "", 262, 86, 25, 32, 0, 0},
    {K::GroupBox, "GroupBox2", "", "三角参数", 420, 215, 360, 140, 14, 0},
    {K::Label, "Label14", "GroupBox2", "三角垂点", 20, 42, 95, 24, 0, 0},
    {K::Edit, "Edit8", "GroupBox2", "", 120, 38, 142, 32, 0, 0},
    {K::Spin, "SpinButton8", "GroupBox2", "", 262, 38, 25, 32, 0, 0},
    {K::Label, "Label13", "GroupBox2", "三角高度", 20, 90, 95, 24, 0, 0},
    {K::Edit, "Edit9", "GroupBox2", "", 120, 86, 142, 32, 0, 0},
    {K::Spin, "SpinButton9", "GroupBox2", "", 262, 86, 25, 32, 0, 0},
};

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},
    {"Edit9", "SpinButton9", kLengthField},
};

constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit9"},
};

// Example values: a 1000 × 800 rectangle with 三角垂点 700 and triangle height 400.
constexpr TFieldDefault kDefaults[] = {
    {"Edit6", "1000"}, {"Edit7", "800"}, {"Edit8", "700"}, {"Edit9", "400"}};

// Ids 489 to 495 run in control order, one per text.
constexpr TCaptionId kCaptions[] = {
    {489, ""},        {490, "GroupBox1"}, {491, "Label9"}, {492, "Label10"},
    {493, "GroupBox2"}, {494, "Label14"},   {495, "Label13"},
};

TShapeDialogSpec TriangleSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadRectangleTriangle";
  s.Title = "矩形三角辅助设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = TriangleSpec();
// nullptr takes the radio-name slot because kControls holds no radio buttons.
const TPlainShapeSpec kPlain{kSpec, kDefaults, nullptr,
                             [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                               return std::make_unique<TRectangleTriangle_Cad>(f, e);
                             }};
}  // namespace

TCadRectangleTriangle::TCadRectangleTriangle(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
