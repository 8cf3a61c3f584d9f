/*
 * Builds the dialog for a rectangle with four concave corners directly on TShapeDialog, with
 * per-corner check boxes that switch each corner's fields on or off. Controls, number fields,
 * enter chain and captions are static tables gathered into kSpec. kCorners names each corner's
 * check box, edits and spins; the constructor and the reset, default, clear and mode methods all
 * walk it. The constructor connects every check box to UpdateModeControls and only then calls
 * FinishCreate. The reset, default and clear overrides each turn all four corners back on.
 */
#include "shapedialogs/CadRectangle4InArc.h"

#include <QCheckBox>
#include <QLineEdit>

#include "shapebuild/Rectangle4InArc_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// A corner: its group box, the check box left of it, and inside the group the
// three captions with their edits and spins.
#define CORNER(group, title, left, top, check, checkLeft, l1, l2, l3, e1, s1, e2, s2, e3, s3) \
  {K::GroupBox, group, "", title, left, top, 153, 145, 14, 0},                                 \
      {K::CheckBox, check, "", "", checkLeft, top + 67, 25, 17, 14, 0},                        \
      {K::Label, l1, group, "角宽", 1, 26, 45, 24, 0, 0},                                      \
      {K::Edit, e1, group, "", 48, 24, 75, 32, 0, 0},                                          \
      {K::Spin, s1, group, "", 125, 23, 22, 32, 0, 0},                                         \
      {K::Label, l2, group, "角高", 1, 66, 45, 24, 0, 0},                                      \
      {K::Edit, e2, group, "", 48, 64, 75, 32, 0, 0},                                          \
      {K::Spin, s2, group, "", 125, 63, 22, 32, 0, 0},                                         \
      {K::Label, l3, group, "角径", 1, 107, 45, 24, 0, 0},                                     \
      {K::Edit, e3, group, "", 48, 105, 75, 32, 0, 0},                                         \
      {K::Spin, s3, group, "", 125, 104, 22, 32, 0, 0}

// The rectangle rows sit on the form itself, and the corners form two columns of group boxes: left
// corners at x 440, right corners at 629. Each check box stands just left of its group, at 416 or
// 606, and 67 px below the group's top.
constexpr TControlBox kControls[] = {
    {K::Label, "Label10", "", "矩形长度", 491, 59, 95, 24, 14, 0},
    {K::Edit, "Edit6", "", "0", 589, 55, 142, 32, 14, 0},
    {K::Spin, "SpinButton6", "", "", 733, 55, 25, 33, 0, 0},
    {K::Label, "Label13", "", "矩形宽度", 491, 100, 97, 24, 14, 0},
    {K::Edit, "Edit7", "", "0", 589, 97, 142, 32, 14, 0},
    {K::Spin, "SpinButton7", "", "", 733, 97, 25, 33, 0, 0},
    CORNER("GroupBox1", "左上角", 440, 148, "CheckBox2", 416, "Label9", "Label14", "Label15",
           "Edit8", "SpinButton8", "Edit9", "SpinButton9", "Edit10", "SpinButton10"),
    CORNER("GroupBox2", "右上角", 629, 149, "CheckBox3", 606, "Label16", "Label17", "Label18",
           "Edit11", "SpinButton11", "Edit12", "SpinButton12", "Edit14", "SpinButton14"),
    CORNER("GroupBox3", "左下角", 440, 320, "CheckBox4", 416, "Label19", "Label20", "Label21",
           "Edit15", "SpinButton15", "Edit16", "SpinButton16", "Edit17", "SpinButton17"),
    CORNER("GroupBox4", "右下角", 629, 319, "CheckBox5", 606, "Label25", "Label26", "Label27",
           "Edit18", "SpinButton18", "Edit19", "SpinButton19", "Edit20", "SpinButton20"),
};
#undef CORNER

// Per corner: its check box, then width, height, radius with their spins.
struct TCornerNames {
  const char* check;
  // Index 0 is width, 1 height and 2 radius, matching the 角宽, 角高, 角径 rows of CORNER;
  // ShowShapeDefaults relies on this order.
  const char* edits[3];
  const char* spins[3];
};
// Entries follow the CORNER rows: top left, top right, bottom left, bottom right. The top-right
// radius is Edit14; Edit13 is a separate step in the enter chain before Edit6.
constexpr TCornerNames kCorners[] = {
    {"CheckBox2", {"Edit8", "Edit9", "Edit10"}, {"SpinButton8", "SpinButton9", "SpinButton10"}},
    {"CheckBox3", {"Edit11", "Edit12", "Edit14"}, {"SpinButton11", "SpinButton12", "SpinButton14"}},
    {"CheckBox4", {"Edit15", "Edit16", "Edit17"}, {"SpinButton15", "SpinButton16", "SpinButton17"}},
    {"CheckBox5", {"Edit18", "Edit19", "Edit20"}, {"SpinButton18", "SpinButton19", "SpinButton20"}},
};

// All fourteen edits are length fields: the rectangle's two plus three per corner, each tied to
// the spin of the same number.
constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField}, {"Edit11", "SpinButton11", kLengthField},
    {"Edit12", "SpinButton12", kLengthField}, {"Edit14", "SpinButton14", kLengthField},
    {"Edit15", "SpinButton15", kLengthField}, {"Edit16", "SpinButton16", kLengthField},
    {"Edit17", "SpinButton17", kLengthField}, {"Edit18", "SpinButton18", kLengthField},
    {"Edit19", "SpinButton19", kLengthField}, {"Edit20", "SpinButton20", kLengthField},
};

// A step into or within a corner moves only while that corner is on.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},
    {"Edit7", "Edit8", "CheckBox2"},   {"Edit8", "Edit9", "CheckBox2"},
    {"Edit9", "Edit10", "CheckBox2"},  {"Edit10", "Edit11", "CheckBox3"},
    {"Edit11", "Edit12", "CheckBox3"}, {"Edit12", "Edit14", "CheckBox3"},
    {"Edit14", "Edit15", "CheckBox4"}, {"Edit15", "Edit16", "CheckBox4"},
    {"Edit16", "Edit17", "CheckBox4"}, {"Edit17", "Edit18", "CheckBox5"},
    {"Edit18", "Edit19", "CheckBox5"}, {"Edit19", "Edit20", "CheckBox5"},
};

// Ids 447, 448 and 449 are each given to four labels, so every corner's width, height and radius
// captions share one text apiece.
constexpr TCaptionId kCaptions[] = {
    {440, ""},          {441, "Label10"}, {442, "Label13"}, {443, "GroupBox1"},
    {444, "GroupBox2"}, {445, "GroupBox3"}, {446, "GroupBox4"},
    {447, "Label9"},    {447, "Label16"}, {447, "Label19"}, {447, "Label25"},
    {448, "Label14"},   {448, "Label17"}, {448, "Label20"}, {448, "Label26"},
    {449, "Label15"},   {449, "Label18"}, {449, "Label21"}, {449, "Label27"},
};

TShapeDialogSpec InArcSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadRectangle4InArc";
  s.Title = "矩形4内圆角";
  // Order.GrindingKind is set to kUnsignedGrindingField; the other Order members keep
  // TShapeDialogSpec's defaults.
  s.Order.GrindingKind = kUnsignedGrindingField;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = InArcSpec();
}  // namespace

// The connections are made before FinishCreate, so any toggle from then on reaches
// UpdateModeControls. Each lambda uses `this` as its context object, so Qt drops the connection
// when the dialog is destroyed.
TCadRectangle4InArc::TCadRectangle4InArc(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  for (const TCornerNames& c : kCorners)
    connect(Check(c.check), &QCheckBox::toggled, this, [this] { UpdateModeControls(); });
  FinishCreate();
}

// Each call returns a new TRectangle4InArc_Cad over the given form and env, owned by the caller.
std::unique_ptr<TShape_Cad> TCadRectangle4InArc::CreateBuilder(TShapeForm& form,
                                                               TBuilderEnv& env) {
  return std::make_unique<TRectangle4InArc_Cad>(form, env);
}

// Turns every corner back on; the corner values stay as they are.
void TCadRectangle4InArc::ResetShapeFields() {
  for (const TCornerNames& c : kCorners) SetChecked(Check(c.check), true);
}

// Example values: a 2000 × 1500 rectangle and, for each corner, width 400, height 300 and radius
// 600, with the corner checked. Example: the top-right corner gets Edit11 = 400, Edit12 = 300,
// Edit14 = 600.
void TCadRectangle4InArc::ShowShapeDefaults() {
  SetEdit("Edit6", "2000");
  SetEdit("Edit7", "1500");
  for (const TCornerNames& c : kCorners) {
    SetEdit(c.edits[0], "400");
    SetEdit(c.edits[1], "300");
    SetEdit(c.edits[2], "600");
    SetChecked(Check(c.check), true);
  }
}

void TCadRectangle4InArc::ClearShapeFields() {
  // The corner values stay as they are.
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
  // All four corners are checked again, so only the rectangle size is reset to zero.
  for (const TCornerNames& c : kCorners) SetChecked(Check(c.check), true);
  // Focus goes to the rectangle length, the first of the shape's own fields.
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

// Each corner's three edits and three spins follow its check box: unchecked disables all six,
// checked enables them. Their texts are not changed.
void TCadRectangle4InArc::UpdateModeControls() {
  for (const TCornerNames& c : kCorners) {
    const bool on = Checked(c.check);
    for (int i = 0; i < 3; ++i) SetEnabled({c.edits[i], c.spins[i]}, on);
  }
}

}  // namespace vetrix
