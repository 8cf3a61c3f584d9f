/*
 * Builds the parallelogram dialog, whose shape is given one of two ways. The first is base, height
 * and foot in GroupBox1 (Edit6–Edit8); the second is base, side and height with a lean radio pair
 * in GroupBox2 (Edit9–Edit11). A count and spacing for copies come on top. RadioButton1 and
 * RadioButton2, placed beside the two group boxes, pick the way. The constructor puts them in
 * their own QButtonGroup and wires their clicks to UpdateModeControls, which uses kWays to enable
 * only the chosen way's edits and spins. CreateBuilder hands the form to a TParallelogram_Cad.
 */
#include "shapedialogs/CadParallelogram.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Parallelogram_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// A caption, an edit and its spin inside a group box, at (x, y) of the group.
#define FIELD(label, caption, edit, spin, group, x, y)                  \
  {K::Label, label, group, caption, x, y + 5, 70, 24, 0, 0},            \
      {K::Edit, edit, group, "0", x + 72, y, 80, 32, 0, 0},             \
      {K::Spin, spin, group, "", x + 152, y, 22, 32, 0, 0}

// With FIELD's offsets the edit starts 72 in and is 80 wide, and the spin follows it directly. For
// x 186 the edit spans 258 to 338 and the spin 338 to 360, inside the 362-wide group.
constexpr TControlBox kControls[] = {
    {K::Radio, "RadioButton1", "", "", 412, 106, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox1", "", "边、高和垂点", 432, 56, 362, 120, 14, 0},
    FIELD("Label9", "底边长", "Edit6", "SpinButton6", "GroupBox1", 8, 32),
    FIELD("Label10", "底边高", "Edit7", "SpinButton7", "GroupBox1", 186, 32),
    FIELD("Label13", "垂点长", "Edit8", "SpinButton8", "GroupBox1", 8, 74),
    {K::Radio, "RadioButton2", "", "", 412, 262, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox2", "", "两边长和高", 432, 190, 362, 190, 14, 0},
    FIELD("Label14", "底边长", "Edit9", "SpinButton9", "GroupBox2", 8, 32),
    FIELD("Label15", "侧边长", "Edit10", "SpinButton10", "GroupBox2", 186, 32),
    FIELD("Label16", "底边高", "Edit11", "SpinButton11", "GroupBox2", 8, 74),
    {K::GroupBox, "RadioGroup2", "GroupBox2", "角偏方向", 8, 114, 346, 66, 0, 0},
    {K::Radio, "RadioButton5", "RadioGroup2", "偏左", 60, 30, 90, 28, 0, 0},
    {K::Radio, "RadioButton6", "RadioGroup2", "偏右", 190, 30, 90, 28, 0, 0},
    {K::GroupBox, "GroupBox6", "", "组拼", 432, 394, 362, 80, 14, 0},
    FIELD("Label20", "数量", "Edit21", "SpinButton21", "GroupBox6", 8, 32),
    FIELD("Label21", "间距", "Edit22", "SpinButton22", "GroupBox6", 186, 32),
};
#undef FIELD

// The foot: one '-' at any place, and a down step without a floor.
constexpr TFieldKind kFootField{NumberKind::OneSignDecimal, 1, false, 1, TDownRule::Signed, false,
                                true};

// Every field is a plain length except Edit8, the foot, which takes the signed kFootField, and
// Edit21, the copy count.
constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kFootField},     {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField}, {"Edit11", "SpinButton11", kLengthField},
    {"Edit21", "SpinButton21", kCountField},  {"Edit22", "SpinButton22", kLengthField},
};

// Edit23 has two next steps, each tagged with one way's radio, so Enter leads into Edit6 or Edit9
// by the chosen way. Both ways end at the count in Edit21.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"},
    {"Edit23", "Edit6", "RadioButton1"},        {"Edit23", "Edit9", "RadioButton2"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit21"},  {"Edit9", "Edit10"},
    {"Edit10", "Edit11"}, {"Edit11", "Edit21"}, {"Edit21", "Edit22"},
};

constexpr TCaptionId kCaptions[] = {
    {381, ""},          {382, "GroupBox1"},    {383, "Label9"},       {383, "Label14"},
    {384, "Label10"},   {384, "Label16"},      {385, "Label13"},      {386, "GroupBox2"},
    {387, "Label15"},   {388, "RadioGroup2"},  {389, "RadioButton5"}, {390, "RadioButton6"},
    {391, "GroupBox6"}, {392, "Label20"},      {393, "Label21"},
};

// Row 0 holds the controls of the RadioButton1 way and row 1 those of the RadioButton2 way;
// UpdateModeControls indexes it by that choice.
constexpr const char* kWays[2][6] = {
    {"Edit6", "Edit7", "Edit8", "SpinButton6", "SpinButton7", "SpinButton8"},
    {"Edit9", "Edit10", "Edit11", "SpinButton9", "SpinButton10", "SpinButton11"},
};

TShapeDialogSpec ParallelogramSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadParallelogram";
  s.Title = "平行四边形辅助设计";
  s.Order.DesignCaption = "设 计";
  s.Order.ReportCaption = "报 表";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = ParallelogramSpec();
}  // namespace

TCadParallelogram::TCadParallelogram(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // The two ways are one set of their own: the lean radios, though inside the
  // form too, are another.
  auto* ways = new QButtonGroup(this);
  for (const char* r : {"RadioButton1", "RadioButton2"}) {
    ways->addButton(Radio(r));
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  }
  Radio("RadioButton5")->setChecked(true);
  for (const char* e : {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit22"})
    SetEdit(e, "0");
  SetEdit("Edit21", "1");
  Radio("RadioButton1")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadParallelogram::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TParallelogram_Cad>(form, env);
}

// Reset and Clear write the same values and radio choices; only Clear also moves focus to Edit6.
void TCadParallelogram::ResetShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit22"})
    SetEdit(e, "0");
  SetEdit("Edit21", "1");
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton6"));
}

void TCadParallelogram::ShowShapeDefaults() {
  SetEdit("Edit6", "1000");
  SetEdit("Edit7", "800");
  SetEdit("Edit8", "200");
  SetEdit("Edit9", "1000");
  SetEdit("Edit10", "800");
  SetEdit("Edit11", "600");
}

void TCadParallelogram::ClearShapeFields() {
  for (const char* e : {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit22"})
    SetEdit(e, "0");
  SetEdit("Edit21", "1");
  CheckRadio(Radio("RadioButton1"));
  // The lean keeps a choice: cleared, the picture would show no direction while
  // the second way leans right.
  CheckRadio(Radio("RadioButton6"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

void TCadParallelogram::UpdateModeControls() {
  // With neither way checked nothing is changed, so every control keeps its current enabled state.
  if (!Checked("RadioButton1") && !Checked("RadioButton2")) return;
  // Example: RadioButton2 checked gives way 1, so Edit9–Edit11 and their spins are enabled, while
  // Edit6–Edit8 and theirs are disabled.
  const int way = Checked("RadioButton1") ? 0 : 1;
  for (int i = 0; i < 2; ++i)
    for (const char* n : kWays[i]) SetEnabled({n}, i == way);
}

}  // namespace vetrix
