/*
 * Builds the circular-sector dialog. It takes a radius in Edit6, then either the central angle in
 * Edit7 or the chord width in Edit8, picked by RadioButton1 or RadioButton2. A count, spacing and
 * direction (横向, 竖向, 旋转) cover ganged copies. The constructor wires the two way radios to
 * UpdateModeControls, which enables only the chosen field and its spin. PieSpec packs the tables
 * into kSpec for TShapeDialog, the overrides fill or clear the fields, and CreateBuilder hands the
 * form to a TPie_Cad.
 */
#include "shapedialogs/CadPie.h"

#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Pie_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

constexpr TControlBox kControls[] = {
    {K::GroupBox, "GroupBox1", "", "正圆扇形参数", 480, 71, 273, 171, 14, 0},
    {K::Label, "Label9", "GroupBox1", "半     径", 16, 36, 90, 24, 0, 0},
    {K::Edit, "Edit6", "GroupBox1", "0", 112, 31, 110, 32, 0, 0},
    {K::Spin, "SpinButton6", "GroupBox1", "", 224, 31, 22, 32, 0, 0},
    // The two ways share an uncaptioned box; their fields lie over it on the right.
    {K::GroupBox, "RadioGroup1", "GroupBox1", "", 16, 68, 241, 93, 0, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "圆心角", 10, 9, 90, 28, 0, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "弦   宽", 10, 55, 90, 28, 0, 0},
    {K::Edit, "Edit7", "GroupBox1", "0", 112, 76, 110, 32, 0, 0},
    {K::Spin, "SpinButton7", "GroupBox1", "", 224, 76, 22, 32, 0, 0},
    {K::Edit, "Edit8", "GroupBox1", "0", 112, 120, 110, 32, 0, 0},
    {K::Spin, "SpinButton8", "GroupBox1", "", 224, 120, 22, 32, 0, 0},
    {K::GroupBox, "GroupBox6", "", "组拼", 480, 258, 277, 106, 14, 0},
    {K::Label, "Label20", "GroupBox6", "数    量", 16, 29, 90, 24, 0, 0},
    {K::Edit, "Edit21", "GroupBox6", "1", 112, 24, 110, 32, 0, 0},
    {K::Spin, "SpinButton21", "GroupBox6", "", 224, 24, 22, 32, 0, 0},
    {K::Label, "Label21", "GroupBox6", "间   距", 16, 69, 90, 24, 0, 0},
    {K::Edit, "Edit22", "GroupBox6", "0", 112, 64, 110, 32, 0, 0},
    {K::Spin, "SpinButton22", "GroupBox6", "", 224, 64, 22, 32, 0, 0},
    {K::GroupBox, "RadioGroup2", "", "组拼方向", 480, 378, 277, 80, 14, 0},
    {K::Radio, "RadioButton3", "RadioGroup2", "横向", 20, 35, 80, 28, 0, 0},
    {K::Radio, "RadioButton4", "RadioGroup2", "竖向", 110, 32, 80, 28, 0, 0},
    {K::Radio, "RadioButton5", "RadioGroup2", "旋转", 200, 35, 70, 28, 0, 0},
};

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit21", "SpinButton21", kCountField},
    {"Edit22", "SpinButton22", kLengthField},
};

// From Edit6, Enter goes to Edit7 or Edit8 according to the tagged way radio; both lead on to the
// count in Edit21.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7", "RadioButton1"},         {"Edit6", "Edit8", "RadioButton2"},
    {"Edit7", "Edit21"},  {"Edit8", "Edit21"},  {"Edit21", "Edit22"},
};

constexpr TCaptionId kCaptions[] = {
    {394, ""},             {395, "GroupBox1"},    {396, "Label9"},       {397, "RadioButton1"},
    {398, "RadioButton2"}, {399, "GroupBox6"},    {400, "Label20"},      {401, "Label21"},
    {402, "RadioGroup2"},  {403, "RadioButton3"}, {404, "RadioButton4"}, {405, "RadioButton5"},
};

// These are the fields that Reset and Clear set to "0". The count Edit21 is left out because both
// of them write "1" into it instead.
constexpr const char* kShapeEdits[] = {"Edit6", "Edit7", "Edit8", "Edit22"};

TShapeDialogSpec PieSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadPie";
  s.Title = "扇形辅助设计";
  s.Order.DesignCaption = "设 计";
  s.Order.GrindingKind = kLengthField;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = PieSpec();
}  // namespace

TCadPie::TCadPie(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // Only the way radios are wired; the direction radios in RadioGroup2 change no enabled state.
  for (const char* r : {"RadioButton1", "RadioButton2"})
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  Radio("RadioButton1")->setChecked(true);
  Radio("RadioButton3")->setChecked(true);
  ResetShapeFields();
  FinishCreate();
  SetText("Label23", "材料面积");
  // No area until the first design.
  SetText("Label24", "");
}

std::unique_ptr<TShape_Cad> TCadPie::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TPie_Cad>(form, env);
}

// The radios keep their state through a show: an opener may have chosen the
// direction or the way before.
void TCadPie::ResetShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  SetEdit("Edit21", "1");
}

// The show fills only the radius and angle, with 1000 and 30. The chord width, count and spacing
// keep whatever they hold.
void TCadPie::ShowShapeDefaults() {
  SetEdit("Edit6", "1000");
  SetEdit("Edit7", "30");
}

void TCadPie::ClearShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  SetEdit("Edit21", "1");
  // Clear, unlike Reset, also returns both radio choices to the angle way and the horizontal
  // direction.
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton3"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

void TCadPie::UpdateModeControls() {
  // Example: with RadioButton2 checked, angle is false, which disables Edit7 and SpinButton7 and
  // enables Edit8 and SpinButton8.
  if (!Checked("RadioButton1") && !Checked("RadioButton2")) return;
  const bool angle = Checked("RadioButton1");
  SetEnabled({"Edit7", "SpinButton7"}, angle);
  SetEnabled({"Edit8", "SpinButton8"}, !angle);
}

}  // namespace vetrix
