/*
 * Drives the trapezoid dialog. RadioButton1 picks the right trapezoid, with top, bottom and height
 * in Edit6 to Edit8. RadioButton2 picks the general one, with top, bottom and height in Edit9 to
 * Edit11 and the foot in Edit12. A click on either radio calls UpdateModeControls, which uses
 * kWays to enable only the chosen group's edits and spins. The 组拼 fields, count Edit21 and spacing
 * Edit22, belong to neither group, and UpdateModeControls never changes them.
 */
#include "shapedialogs/CadEchelon.h"

#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Echelon_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// A caption, an edit and its spin inside a group box, at (x, y) of the group.
#define FIELD(label, caption, edit, spin, group, x, y)                  \
  {K::Label, label, group, caption, x, y + 5, 70, 24, 0, 0},            \
      {K::Edit, edit, group, "0", x + 72, y, 80, 32, 0, 0},             \
      {K::Spin, spin, group, "", x + 152, y, 22, 32, 0, 0}

constexpr TControlBox kControls[] = {
    {K::Radio, "RadioButton1", "", "", 412, 106, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox1", "", "直角梯形", 432, 56, 362, 120, 14, 0},
    FIELD("Label9", "上底长", "Edit6", "SpinButton6", "GroupBox1", 8, 32),
    FIELD("Label10", "下底长", "Edit7", "SpinButton7", "GroupBox1", 186, 32),
    FIELD("Label13", "梯形高", "Edit8", "SpinButton8", "GroupBox1", 8, 74),
    {K::Radio, "RadioButton2", "", "", 412, 240, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox2", "", "普通梯形", 432, 190, 362, 120, 14, 0},
    FIELD("Label14", "上底长", "Edit9", "SpinButton9", "GroupBox2", 8, 32),
    FIELD("Label15", "下底长", "Edit10", "SpinButton10", "GroupBox2", 186, 32),
    FIELD("Label16", "梯形高", "Edit11", "SpinButton11", "GroupBox2", 8, 74),
    FIELD("Label17", "垂点长", "Edit12", "SpinButton12", "GroupBox2", 186, 74),
    {K::GroupBox, "GroupBox6", "", "组拼", 432, 324, 362, 80, 14, 0},
    FIELD("Label20", "数量", "Edit21", "SpinButton21", "GroupBox6", 8, 32),
    FIELD("Label21", "间距", "Edit22", "SpinButton22", "GroupBox6", 186, 32),
};
#undef FIELD

// The foot lies either way of the bottom's left end: a leading minus, and a
// down step without a floor (a lone minus stops it with a message).
constexpr TFieldKind kFootField{NumberKind::SignedDecimal, 1, false, 1, TDownRule::Signed, false,
                                true};

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField}, {"Edit11", "SpinButton11", kLengthField},
    {"Edit12", "SpinButton12", kFootField},   {"Edit21", "SpinButton21", kCountField},
    {"Edit22", "SpinButton22", kLengthField},
};

// Both ways end in the 组拼 fields: Edit8 and Edit12 each step to Edit21, then Edit21 → Edit22.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"},
    {"Edit23", "Edit6", "RadioButton1"},        {"Edit23", "Edit9", "RadioButton2"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit21"},  {"Edit9", "Edit10"},
    {"Edit10", "Edit11"}, {"Edit11", "Edit12"}, {"Edit12", "Edit21"}, {"Edit21", "Edit22"},
};

// Ids 293, 294 and 295 are used in both groups because their three captions repeat.
constexpr TCaptionId kCaptions[] = {
    {291, ""},        {292, "GroupBox1"}, {293, "Label9"},    {294, "Label10"},
    {295, "Label13"}, {296, "GroupBox2"}, {293, "Label14"},   {294, "Label15"},
    {295, "Label16"}, {297, "Label17"},   {298, "GroupBox6"}, {299, "Label20"},
    {300, "Label21"},
};

// Rows are padded with nullptr to a common width of eight, since the right trapezoid has only six
// names. UpdateModeControls skips the nulls.
constexpr const char* kWays[2][8] = {
    {"Edit6", "Edit7", "Edit8", "SpinButton6", "SpinButton7", "SpinButton8", nullptr, nullptr},
    {"Edit9", "Edit10", "Edit11", "Edit12", "SpinButton9", "SpinButton10", "SpinButton11",
     "SpinButton12"},
};
// Edit21 is left out because the count resets to 1, not 0. The spacing, Edit22, is zeroed with the
// shape sizes.
constexpr const char* kShapeEdits[] = {"Edit6",  "Edit7",  "Edit8",  "Edit9",
                                       "Edit10", "Edit11", "Edit12", "Edit22"};

TShapeDialogSpec EchelonSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadEchelon";
  s.Title = "梯形辅助设计";
  s.Order.DesignCaption = "设 计";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = EchelonSpec();
}  // namespace

TCadEchelon::TCadEchelon(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  for (const char* r : {"RadioButton1", "RadioButton2"})
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  // Zeroes the shape fields and sets the count to 1 before checking the way radio. setChecked
  // emits no clicked, so UpdateModeControls does not run here.
  ResetShapeFields();
  Radio("RadioButton1")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadEchelon::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TEchelon_Cad>(form, env);
}

void TCadEchelon::ResetShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  SetEdit("Edit21", "1");
  CheckRadio(Radio("RadioButton1"));
}

void TCadEchelon::ShowShapeDefaults() {
  // Fills both ways: the right trapezoid gets 500, 1000 and 800, and the general one the same with
  // a foot of 300. Count, spacing and the radios are not touched.
  const std::pair<const char*, const char*> defaults[] = {
      {"Edit6", "500"}, {"Edit7", "1000"},  {"Edit8", "800"},  {"Edit9", "500"},
      {"Edit10", "1000"}, {"Edit11", "800"}, {"Edit12", "300"}};
  for (const auto& [e, v] : defaults) SetEdit(e, v);
}

void TCadEchelon::ClearShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  SetEdit("Edit21", "1");
  CheckRadio(Radio("RadioButton1"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

void TCadEchelon::UpdateModeControls() {
  if (!Checked("RadioButton1") && !Checked("RadioButton2")) return;
  // Example: RadioButton2 gives way 1, which enables Edit9 to Edit12 and SpinButton9 to
  // SpinButton12 and disables Edit6 to Edit8 with their spins. With neither radio checked, the
  // line above returns first and nothing changes.
  const int way = Checked("RadioButton1") ? 0 : 1;
  for (int i = 0; i < 2; ++i)
    for (const char* n : kWays[i])
      if (n) SetEnabled({n}, i == way);
}

}  // namespace vetrix
