/*
 * Sets up the ellipse dialog on the shared shape-dialog frame. Tables of controls, numeric fields,
 * Enter steps and caption ids are packed into one spec, which the base constructor receives.
 * TEllipse_Cad is the builder it creates. The overrides only write the two axis edits, the angle
 * edit and the placement radio at construction, reset, show and Clear.
 */
#include "shapedialogs/CadEllipse.h"

#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Ellipse_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// The group boxes frame the captions; the edits stand on the form over them.
constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "椭圆参数", 420, 60, 360, 130, 14, 0},
    {K::Label, "Label9", "", "横径长", 440, 100, 80, 24, 14, 0},
    {K::Edit, "Edit6", "", "0", 530, 96, 130, 32, 14, 0},
    {K::Spin, "SpinButton6", "", "", 660, 96, 25, 32, 0, 0},
    {K::Label, "Label10", "", "纵径长", 440, 146, 80, 24, 14, 0},
    {K::Edit, "Edit7", "", "0", 530, 142, 130, 32, 14, 0},
    {K::Spin, "SpinButton7", "", "", 660, 142, 25, 32, 0, 0},
    {K::GroupBox, "GroupBox2", "", "椭圆旋转角度", 420, 200, 360, 80, 14, 0},
    {K::Label, "Label13", "", "角度", 440, 240, 80, 24, 14, 0},
    {K::Edit, "Edit8", "", "0", 530, 236, 130, 32, 14, 0},
    {K::Spin, "SpinButton8", "", "", 660, 236, 25, 32, 0, 0},
    {K::GroupBox, "RadioGroup1", "", "摆放方向", 420, 290, 360, 90, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "横向", 30, 43, 100, 28, 0, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "竖向", 165, 43, 100, 28, 0, 0},
};

// The grinding steps by 1 either way and keeps its sign and fraction: an
// inner allowance is negative.
constexpr TFieldKind kEllipseGrinding{NumberKind::SignedDecimal, 1, false, 1,
                                      TDownRule::Signed, false, false};

// Edit6 to Edit8 each pair with the spin beside them; the angle in Edit8 takes the same length
// kind as the two axes.
constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},
};

// The order block's walk reaches Edit23, then the horizontal axis, then the vertical axis; no step
// leaves Edit7 and none enters Edit8.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"}, {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},
};

constexpr TCaptionId kCaptions[] = {
    {301, ""},        {302, "GroupBox1"},    {303, "Label9"},       {304, "Label10"},
    {305, "RadioGroup1"}, {306, "RadioButton1"}, {307, "RadioButton2"},
    {836, "GroupBox2"},   {837, "Label13"},
};

TShapeDialogSpec EllipseSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadEllipse";
  s.Title = "椭圆辅助设计";
  s.Order.DesignCaption = "设 计";
  s.Order.ClearCaption = "清  空 ";
  s.Order.ReportCaption = "报 表";
  s.Order.EdgeKind = kStrictLengthField;
  s.Order.QuantityKind = kCountField;
  s.Order.GrindingKind = kEllipseGrinding;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  s.ShapeScaledFirst = true;
  return s;
}
const TShapeDialogSpec kSpec = EllipseSpec();
}  // namespace

TCadEllipse::TCadEllipse(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // The horizontal placement is checked before FinishCreate runs, while the three edits are
  // written after it, so they hold 0 whatever FinishCreate leaves in them.
  Radio("RadioButton1")->setChecked(true);
  FinishCreate();
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
  SetEdit("Edit8", "0");
}

std::unique_ptr<TShape_Cad> TCadEllipse::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TEllipse_Cad>(form, env);
}

// Zeroes only the axes: the angle and the placement keep what they held.
void TCadEllipse::ResetShapeFields() {
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
}

void TCadEllipse::ShowShapeDefaults() {
  CheckRadio(Radio("RadioButton1"));
  SetEdit("Edit6", "1000");
  SetEdit("Edit7", "800");
  SetEdit("Edit8", "0");
}

// Unlike the reset, this also returns the placement to horizontal and moves the focus to the first
// axis; the angle keeps its value.
void TCadEllipse::ClearShapeFields() {
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
  CheckRadio(Radio("RadioButton1"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

}  // namespace vetrix
