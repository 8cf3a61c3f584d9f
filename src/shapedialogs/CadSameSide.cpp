/*
 * Lays out the regular polygon dialog as tables that TShapeDialog builds into controls: the
 * layout, the number fields with their spin steps, the Enter order and the caption ids, gathered
 * into one spec. The class adds its own radio logic. Clicking any of the four radios reruns
 * UpdateModeControls, which opens only the radius edit of the checked kind, and the angle edit
 * only when turning by an angle is chosen. On each show ResetShapeFields runs before
 * ShowShapeDefaults, which fills in five sides with circumradius 1000.
 */
#include "shapedialogs/CadSameSide.h"

#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/SameSide_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// The radios sit in their two groups; the edits beside them stand on the form.
constexpr TControlBox kControls[] = {
    {K::Label, "Label9", "", "正多边形边数", 430, 64, 140, 24, 14, 0},
    {K::Edit, "Edit9", "", "3", 580, 60, 130, 32, 14, 0},
    {K::Spin, "SpinButton9", "", "", 710, 60, 25, 32, 0, 0},
    {K::GroupBox, "RadioGroup1", "", "内外圆半径", 420, 110, 360, 140, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "外圆半径", 30, 35, 120, 32, 0, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "内切半径", 30, 90, 120, 32, 0, 0},
    {K::Edit, "Edit6", "", "", 580, 145, 130, 32, 14, 0},
    {K::Spin, "SpinButton6", "", "", 710, 145, 25, 32, 0, 0},
    {K::Edit, "Edit7", "", "", 580, 200, 130, 32, 14, 0},
    {K::Spin, "SpinButton7", "", "", 710, 200, 25, 32, 0, 0},
    {K::GroupBox, "RadioGroup2", "", "位置方向", 420, 270, 360, 140, 14, 0},
    {K::Radio, "RadioButton3", "RadioGroup2", "对齐底边", 30, 38, 120, 32, 0, 0},
    {K::Radio, "RadioButton4", "RadioGroup2", "旋转角度", 30, 86, 120, 32, 0, 0},
    {K::Edit, "Edit8", "", "", 580, 356, 130, 32, 14, 0},
    {K::Spin, "SpinButton8", "", "", 710, 356, 25, 32, 0, 0},
};

// The angle turns either way: '-' goes in at any place, and the down step has
// no floor (a text that is no number stops it with a message).
constexpr TFieldKind kAngleField{NumberKind::AnySignDecimal, 1, false, 1, TDownRule::Signed, false,
                                 true};

// Each edit is paired with its spin by name: the side count uses kCountField, both radii use
// kLengthField and the angle uses kAngleField.
constexpr TNumberField kFields[] = {
    {"Edit9", "SpinButton9", kCountField},
    {"Edit6", "SpinButton6", kLengthField},
    {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kAngleField},
};

// A step with a radio as its third member fires only while that radio is checked, and the first
// match wins. From Edit9, Enter goes to Edit6 when the circumradius is chosen, else to Edit7. From
// Edit6 or Edit7 it reaches Edit8 only with 旋转角度 checked; otherwise, and from Edit8, the focus
// stays where it is.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit9"},
    {"Edit9", "Edit6", "RadioButton1"},         {"Edit9", "Edit7", "RadioButton2"},
    {"Edit6", "Edit8", "RadioButton4"},         {"Edit7", "Edit8", "RadioButton4"},
};

constexpr TCaptionId kCaptions[] = {
    {516, ""},             {517, "Label9"},       {518, "RadioGroup1"}, {519, "RadioButton1"},
    {520, "RadioButton2"}, {521, "RadioGroup2"},  {522, "RadioButton3"}, {523, "RadioButton4"},
};

TShapeDialogSpec SameSideSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadSameSide";
  s.Title = "正多边形的辅助设计";
  s.Order.DesignCaption = "设 计";
  s.Order.ReportCaption = "报 表";
  s.Order.GrindingKind = kLengthField;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = SameSideSpec();
}  // namespace

TCadSameSide::TCadSameSide(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // clicked fires only on user clicks, so the setChecked calls below do not run
  // UpdateModeControls; showEvent calls it.
  for (const char* r : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"})
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  ResetShapeFields();
  Radio("RadioButton1")->setChecked(true);
  Radio("RadioButton3")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadSameSide::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TSameSide_Cad>(form, env);
}

void TCadSameSide::ResetShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) SetEdit(e, "0");
  SetEdit("Edit9", "3");
}

void TCadSameSide::ShowShapeDefaults() {
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton3"));
  SetEdit("Edit9", "5");
  SetEdit("Edit6", "1000");
}

// Unlike the show defaults, clearing leaves three sides with every length at 0, and puts the
// cursor in the circumradius.
void TCadSameSide::ClearShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8"}) SetEdit(e, "0");
  SetEdit("Edit9", "3");
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton3"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

// Each pair is touched only when one of its radios is checked, so with none checked the edits keep
// their state. For example, 内切半径 with 对齐底边 enables Edit7 and its spin, and disables Edit6 and
// Edit8 with theirs.
void TCadSameSide::UpdateModeControls() {
  if (Checked("RadioButton1") || Checked("RadioButton2")) {
    const bool circum = Checked("RadioButton1");
    SetEnabled({"Edit6", "SpinButton6"}, circum);
    SetEnabled({"Edit7", "SpinButton7"}, !circum);
  }
  if (Checked("RadioButton3"))
    SetEnabled({"Edit8", "SpinButton8"}, false);
  else if (Checked("RadioButton4"))
    SetEnabled({"Edit8", "SpinButton8"}, true);
}

}  // namespace vetrix
