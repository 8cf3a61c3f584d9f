/*
 * Describes the round-cornered rectangle dialog as data. kControls lays out the length, width and
 * radius fields with their spin buttons and the two corner radio buttons. kFields ties each edit
 * to its spin button, kEnterChain sets where Enter moves the focus, and kCaptions links caption
 * ids to controls. RoundRectangleSpec gathers these with the order panel's settings into kSpec.
 * The dialog class connects the corner radio buttons to UpdateModeControls, supplies
 * TRound_Rectangle_Cad as its builder, and overrides the field hooks of TShapeDialog.
 */
#include "shapedialogs/CADRoundRectangle.h"

#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Round_Rectangle_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

constexpr TControlBox kControls[] = {
    {K::Label, "Label13", "", "矩形长度:", 440, 84, 110, 24, 14, 0},
    {K::Edit, "Edit6", "", "0", 560, 80, 140, 32, 14, 0},
    {K::Spin, "SpinButton6", "", "", 700, 80, 25, 32, 0, 0},
    {K::Label, "Label14", "", "矩形宽度:", 440, 134, 110, 24, 14, 0},
    {K::Edit, "Edit7", "", "0", 560, 130, 140, 32, 14, 0},
    {K::Spin, "SpinButton7", "", "", 700, 130, 25, 32, 0, 0},
    {K::Radio, "RadioButton1", "", "无圆角", 440, 190, 120, 30, 14, 0},
    {K::Radio, "RadioButton2", "", "正圆角", 580, 190, 120, 30, 14, 0},
    {K::Label, "Label15", "", "角半径:", 440, 244, 110, 24, 14, 0},
    {K::Edit, "Edit8", "", "0", 560, 240, 140, 32, 14, 0},
    {K::Spin, "SpinButton8", "", "", 700, 240, 25, 32, 0, 0},
};

// The grinding takes a leading minus, yet steps down by 1 to no less than 0.
constexpr TFieldKind kGrindingField{NumberKind::SignedDecimal, 1, false, 1, TDownRule::Floor, false,
                                    false};

// All three shape fields share the length kind; only the grinding uses its own kind.
constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},
};

// Edit4 and Edit5 both lead to Edit25, and Edit23 leads from the order fields into the shape
// fields at Edit6.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit11"}, {"Edit11", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8", "RadioButton2"},
};

constexpr TCaptionId kCaptions[] = {
    {506, ""},             {507, "Label13"},      {508, "Label14"},
    {509, "RadioButton1"}, {510, "RadioButton2"}, {511, "Label15"},
};

TShapeDialogSpec RoundRectangleSpec() {
  TShapeDialogSpec s;
  s.FormName = "CADRoundRectangle";
  s.Title = "圆角矩形设计";
  s.Order.QuantityEdit = "Edit11";
  s.Order.QuantitySpin = "SpinButton11";
  s.Order.DesignCaption = "设 计";
  s.Order.ReportCaption = "报 表";
  s.Order.ExitCaption = "退 出";
  s.Order.AllEdgesCaption = "四边掰边一致";
  s.Order.ClearButton = "Button2";
  s.Order.ReportButton = "Button5";
  s.Order.ExitButton = "Button6";
  s.Order.ShowKeepsCustomer = true;
  s.Order.ShowKeepsGrinding = true;
  // The grinding field follows kGrindingField, not the length kind of the shape fields.
  s.Order.GrindingKind = kGrindingField;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
// The arrays are constant-initialized, so they are filled before this dynamic initialization reads
// them.
const TShapeDialogSpec kSpec = RoundRectangleSpec();
}  // namespace

TCADRoundRectangle::TCADRoundRectangle(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // Either corner choice refreshes the radius field's enabled state when clicked.
  for (const char* r : {"RadioButton1", "RadioButton2"})
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  // setChecked emits no clicked signal, so the slots connected above do not run for this starting
  // choice.
  Radio("RadioButton1")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCADRoundRectangle::CreateBuilder(TShapeForm& form,
                                                              TBuilderEnv& env) {
  return std::make_unique<TRound_Rectangle_Cad>(form, env);
}

void TCADRoundRectangle::ResetShapeFields() {
  // Only the values are zeroed here; the corner choice and focus stay as they are, unlike
  // ClearShapeFields.
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) SetEdit(e, "0");
}

// The sample is a 1500 by 1000 rectangle with round corners of radius 100.
void TCADRoundRectangle::ShowShapeDefaults() {
  CheckRadio(Radio("RadioButton2"));
  SetEdit("Edit6", "1500");
  SetEdit("Edit7", "1000");
  SetEdit("Edit8", "100");
}

void TCADRoundRectangle::ClearShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) SetEdit(e, "0");
  CheckRadio(Radio("RadioButton2"));
  // Focus goes to the length, the first shape field in the Enter chain.
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

void TCADRoundRectangle::UpdateModeControls() {
  // With neither button checked, the radius controls keep their current state.
  if (Checked("RadioButton1"))
    SetEnabled({"Edit8", "SpinButton8"}, false);
  else if (Checked("RadioButton2"))
    SetEnabled({"Edit8", "SpinButton8"}, true);
}

}  // namespace vetrix
