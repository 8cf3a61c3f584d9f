/*
 * Drives the circular-segment dialog, in which one of three ways is chosen: chord and rise in
 * Edit6/Edit7, radius and chord in Edit8/Edit9, or radius and rise in Edit10/Edit11. A
 * QButtonGroup made in the constructor ties the three way radios together, and each click calls
 * UpdateModeControls. That method uses kWays to enable the chosen way's edits and spins and
 * disable the rest. ShowShapeDefaults and ClearShapeFields also put the way back to the first and
 * the hidden orientation to 竖向.
 */
#include "shapedialogs/CadChord.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Chord_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// A caption, an edit and its spin inside a group box, at (x, y) of the group.
#define FIELD(label, caption, edit, spin, group, x, y)                  \
  {K::Label, label, group, caption, x, y + 5, 50, 24, 0, 0},            \
      {K::Edit, edit, group, "0", x + 52, y, 100, 32, 0, 0},            \
      {K::Spin, spin, group, "", x + 152, y, 22, 32, 0, 0}

constexpr TControlBox kControls[] = {
    {K::Radio, "RadioButton1", "", "", 412, 100, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox1", "", "弦长和拱高", 432, 60, 362, 90, 14, 0},
    FIELD("Label9", "弦长", "Edit6", "SpinButton6", "GroupBox1", 8, 40),
    FIELD("Label10", "拱高", "Edit7", "SpinButton7", "GroupBox1", 184, 40),
    {K::Radio, "RadioButton2", "", "", 412, 210, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox2", "", "半径和弦长", 432, 170, 362, 90, 14, 0},
    FIELD("Label13", "半径", "Edit8", "SpinButton8", "GroupBox2", 8, 40),
    FIELD("Label14", "弦长", "Edit9", "SpinButton9", "GroupBox2", 184, 40),
    {K::Radio, "RadioButton3", "", "", 412, 320, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox3", "", "半径和拱高", 432, 280, 362, 90, 14, 0},
    FIELD("Label15", "半径", "Edit10", "SpinButton10", "GroupBox3", 8, 40),
    FIELD("Label16", "拱高", "Edit11", "SpinButton11", "GroupBox3", 184, 40),
    // The orientation is never shown: the dialog sets it.
    {K::GroupBox, "RadioGroup1", "", "圆弦朝向", 432, 390, 362, 70, 14, kHidden},
    {K::Radio, "RadioButton4", "RadioGroup1", "横向", 25, 25, 100, 28, 0, 0},
    {K::Radio, "RadioButton5", "RadioGroup1", "竖向", 160, 25, 100, 28, 0, 0},
};
#undef FIELD

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField}, {"Edit11", "SpinButton11", kLengthField},
};

// Enter from Edit23 has one step per way, each naming that way's radio and leading to the way's
// first edit. No step leaves a way's second edit.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"},
    {"Edit23", "Edit6", "RadioButton1"},        {"Edit23", "Edit8", "RadioButton2"},
    {"Edit23", "Edit10", "RadioButton3"},
    {"Edit6", "Edit7"},   {"Edit8", "Edit9"},   {"Edit10", "Edit11"},
};

// Ids repeat where captions repeat: 272 for both 弦长 labels, 273 for both 拱高 labels, 275 for both
// 半径 labels.
constexpr TCaptionId kCaptions[] = {
    {270, ""},        {271, "GroupBox1"},    {272, "Label9"},      {273, "Label10"},
    {274, "GroupBox2"}, {275, "Label13"},    {272, "Label14"},     {276, "GroupBox3"},
    {275, "Label15"}, {273, "Label16"},      {277, "RadioGroup1"}, {278, "RadioButton4"},
    {279, "RadioButton5"},
};

// Each row holds one way's two edits and two spins, in the order of kWayRadios, so row i belongs
// to RadioButton(i+1).
constexpr const char* kWays[3][4] = {
    {"Edit6", "SpinButton6", "Edit7", "SpinButton7"},
    {"Edit8", "SpinButton8", "Edit9", "SpinButton9"},
    {"Edit10", "SpinButton10", "Edit11", "SpinButton11"},
};
constexpr const char* kWayRadios[] = {"RadioButton1", "RadioButton2", "RadioButton3"};
constexpr const char* kShapeEdits[] = {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11"};

TShapeDialogSpec ChordSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadChord";
  s.Title = "圆弦辅助设计";
  s.Order.DesignCaption = "设 计";
  s.Order.ReportCaption = "报 表";
  s.Order.GrindingKind = kLengthField;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = ChordSpec();
}  // namespace

TCadChord::TCadChord(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // The three ways are one set of their own: the orientation radios, though
  // inside the form too, are another.
  auto* ways = new QButtonGroup(this);
  for (const char* r : kWayRadios) {
    ways->addButton(Radio(r));
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  }
  // setChecked does not emit clicked, so neither check in the constructor runs UpdateModeControls.
  Radio("RadioButton5")->setChecked(true);
  ResetShapeFields();
  Radio("RadioButton1")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadChord::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TChord_Cad>(form, env);
}

void TCadChord::ResetShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
}

// The defaults fill only the first way, chord 1000 and rise 300, and check that way's radio.
void TCadChord::ShowShapeDefaults() {
  SetEdit("Edit6", "1000");
  SetEdit("Edit7", "300");
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton5"));
}

void TCadChord::ClearShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  CheckRadio(Radio("RadioButton1"));
  // The orientation the dialog opens with: with the group hidden, the operator
  // could not see or undo another one.
  CheckRadio(Radio("RadioButton5"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

void TCadChord::UpdateModeControls() {
  // Takes the last checked radio of the three; with none checked it returns and leaves every field
  // as it was. Example: RadioButton2 gives way 1, which enables Edit8, SpinButton8, Edit9 and
  // SpinButton9 and disables the other eight names.
  int way = -1;
  for (int i = 0; i < 3; ++i)
    if (Checked(kWayRadios[i])) way = i;
  if (way < 0) return;
  for (int i = 0; i < 3; ++i)
    for (const char* n : kWays[i]) SetEnabled({n}, i == way);
}

}  // namespace vetrix
