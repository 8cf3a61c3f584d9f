/*
 * Builds the ring-sector dialog from fixed tables. kControls lays out one group box holding three
 * number fields. kFields pairs each edit with its spin, kEnterChain lists from/to pairs of field
 * names, and kCaptions pairs caption numbers with control names. LoopSpec gathers these tables
 * into kSpec, which the constructor hands to TShapeDialog. The overrides then zero the three
 * edits, fill them with the show's values, or clear them, and CreateBuilder supplies a TLoop_Cad
 * for the form.
 */
#include "shapedialogs/CadLoop.h"

#include <QLineEdit>

#include "shapebuild/Loop_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "正圆环参数", 420, 60, 360, 190, 14, 0},
    {K::Label, "Label9", "GroupBox1", "外圆半径", 20, 44, 100, 24, 0, 0},
    {K::Edit, "Edit6", "GroupBox1", "0", 130, 40, 150, 32, 0, 0},
    {K::Spin, "SpinButton6", "GroupBox1", "", 280, 40, 25, 32, 0, 0},
    {K::Label, "Label10", "GroupBox1", "内圆半径", 20, 94, 100, 24, 0, 0},
    {K::Edit, "Edit7", "GroupBox1", "0", 130, 90, 150, 32, 0, 0},
    {K::Spin, "SpinButton7", "GroupBox1", "", 280, 90, 25, 32, 0, 0},
    {K::Label, "Label13", "GroupBox1", "圆  心  角", 20, 144, 100, 24, 0, 0},
    {K::Edit, "Edit8", "GroupBox1", "0", 130, 140, 150, 32, 0, 0},
    {K::Spin, "SpinButton8", "GroupBox1", "", 280, 140, 25, 32, 0, 0},
};

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},
};

constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},  {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},
};

constexpr TCaptionId kCaptions[] = {
    {376, ""}, {377, "GroupBox1"}, {378, "Label9"}, {379, "Label10"}, {380, "Label13"},
};

TShapeDialogSpec LoopSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadLoop";
  s.Title = "圆环辅助设计";
  s.Order.ClearCaption = "清  空";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = LoopSpec();
}  // namespace

// ResetShapeFields runs before FinishCreate, so the outer radius, inner radius and angle all hold
// "0" by the time the base finishes the form.
TCadLoop::TCadLoop(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  ResetShapeFields();
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadLoop::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TLoop_Cad>(form, env);
}

void TCadLoop::ResetShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) SetEdit(e, "0");
}

void TCadLoop::ShowShapeDefaults() {
  SetEdit("Edit6", "1000");
  SetEdit("Edit7", "800");
  SetEdit("Edit8", "60");
}

// Clear writes the same zeros as ResetShapeFields but also moves focus to the outer radius, so
// typing starts again at the first shape field.
void TCadLoop::ClearShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) SetEdit(e, "0");
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

}  // namespace vetrix
