/*
 * Builds the rhombus dialog from static tables alone and hands them to TCadPlainShape through
 * kPlain: two diagonal fields, Edit6 and Edit7, in one group, the order block's enter chain with
 * one more step, and a builder lambda.
 */
#include "shapedialogs/CadArris.h"

#include "shapebuild/Arris_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "棱形参数", 420, 60, 360, 140, 14, 0},
    {K::Label, "Label9", "GroupBox1", "横对角线", 20, 42, 95, 24, 0, 0},
    {K::Edit, "Edit6", "GroupBox1", "0", 120, 38, 142, 32, 0, 0},
    {K::Spin, "SpinButton6", "GroupBox1", "", 262, 38, 25, 32, 0, 0},
    {K::Label, "Label10", "GroupBox1", "竖对角线", 20, 90, 95, 24, 0, 0},
    {K::Edit, "Edit7", "GroupBox1", "0", 120, 86, 142, 32, 0, 0},
    {K::Spin, "SpinButton7", "GroupBox1", "", 262, 86, 25, 32, 0, 0},
};

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
};

// The same eight order-block steps as the arc dialogs come first, then Edit6 → Edit7; no step
// leaves Edit7.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},
};

constexpr const char* kShortSpins[] = {"SpinButton7"};

constexpr TFieldDefault kDefaults[] = {{"Edit6", "1000"}, {"Edit7", "800"}};

constexpr TCaptionId kCaptions[] = {
    {266, ""}, {267, "GroupBox1"}, {268, "Label9"}, {269, "Label10"},
};

TShapeDialogSpec ArrisSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadArris";
  s.Title = "棱形辅助设计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  s.ShortSpins = kShortSpins;
  return s;
}
const TShapeDialogSpec kSpec = ArrisSpec();
// nullptr stands where the other plain specs name their first direction radio, because this dialog
// has no radios. kSpec has to stay defined above this line, since objects in one file are
// initialised in the order they are defined.
const TPlainShapeSpec kPlain{kSpec, kDefaults, nullptr,
                             [](TShapeForm& f, TBuilderEnv& e) -> std::unique_ptr<TShape_Cad> {
                               return std::make_unique<TArris_Cad>(f, e);
                             }};
}  // namespace

TCadArris::TCadArris(const TShapeDialogContext& context, QWidget* parent)
    : TCadPlainShape(context, kPlain, parent) {}

}  // namespace vetrix
