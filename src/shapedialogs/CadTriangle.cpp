/*
 * Builds the triangle dialog from tables on top of TShapeDialog and links three layers of choice.
 * Five method radios each open the edits of their group box. Five check boxes can be ticked only
 * under the isosceles method. Each ticked box opens its measure's edit. UpdateModeControls runs on
 * every method click and ends by calling UpdateOptionEdits, which also runs whenever a box
 * toggles, so the edit states follow both layers. The gang fields (count, gap, direction) are
 * never touched by either update.
 */
#include "shapedialogs/CadTriangle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Triangle_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// A caption, an edit and its spin inside a group box, at (x, y) of the group.
#define FIELD(label, caption, edit, spin, group, x, y)                  \
  {K::Label, label, group, caption, x, y + 4, 62, 22, 0, 0},            \
      {K::Edit, edit, group, "0", x + 64, y, 90, 28, 0, 0},             \
      {K::Spin, spin, group, "", x + 154, y, 20, 28, 0, 0}
// An isosceles measure: its check box, edit and spin.
#define MEASURE(box, caption, edit, spin, x, y)                         \
  {K::CheckBox, box, "GroupBox2", caption, x, y + 2, 62, 24, 0, 0},     \
      {K::Edit, edit, "GroupBox2", "0", x + 64, y, 90, 28, 0, kDisabled}, \
      {K::Spin, spin, "GroupBox2", "", x + 154, y, 20, 28, 0, kDisabled}

// Each method's radio sits on the form just left of its group box rather than inside it. FIELD and
// MEASURE place the caption, edit and spin at x, x+64 and x+154 within the group. The measure
// edits and spins start disabled, so none can be typed in before its box is ticked.
constexpr TControlBox kControls[] = {
    {K::Radio, "RadioButton1", "", "", 412, 74, 18, 20, 12, 0},
    {K::GroupBox, "GroupBox1", "", "等边三角形", 432, 52, 362, 58, 12, 0},
    FIELD("Label9", "边长", "Edit6", "SpinButton6", "GroupBox1", 8, 24),
    {K::Radio, "RadioButton2", "", "", 412, 170, 18, 20, 12, 0},
    {K::GroupBox, "GroupBox2", "", "等腰三角形(任选2个)", 432, 114, 362, 128, 12, 0},
    MEASURE("CheckBox2", "底边", "Edit7", "SpinButton7", 8, 26),
    MEASURE("CheckBox3", "底高", "Edit8", "SpinButton8", 184, 26),
    MEASURE("CheckBox4", "顶角", "Edit9", "SpinButton9", 8, 60),
    MEASURE("CheckBox5", "底角", "Edit10", "SpinButton10", 184, 60),
    MEASURE("CheckBox6", "腰长", "Edit11", "SpinButton11", 8, 94),
    {K::Radio, "RadioButton3", "", "", 412, 268, 18, 20, 12, 0},
    {K::GroupBox, "GroupBox3", "", "直角三角形", 432, 246, 362, 58, 12, 0},
    FIELD("Label10", "直角底", "Edit12", "SpinButton12", "GroupBox3", 8, 24),
    FIELD("Label13", "直角高", "Edit14", "SpinButton14", "GroupBox3", 184, 24),
    {K::Radio, "RadioButton4", "", "", 412, 346, 18, 20, 12, 0},
    {K::GroupBox, "GroupBox4", "", "已知三边长", 432, 308, 362, 92, 12, 0},
    FIELD("Label14", "底边长", "Edit15", "SpinButton15", "GroupBox4", 8, 24),
    FIELD("Label15", "左边长", "Edit16", "SpinButton16", "GroupBox4", 184, 24),
    FIELD("Label16", "右边长", "Edit17", "SpinButton17", "GroupBox4", 8, 58),
    {K::Radio, "RadioButton5", "", "", 412, 442, 18, 20, 12, 0},
    {K::GroupBox, "GroupBox5", "", "已知底边、高", 432, 404, 362, 92, 12, 0},
    FIELD("Label17", "底边长", "Edit18", "SpinButton18", "GroupBox5", 8, 24),
    FIELD("Label18", "底边高", "Edit19", "SpinButton19", "GroupBox5", 184, 24),
    FIELD("Label19", "垂点长", "Edit20", "SpinButton20", "GroupBox5", 8, 58),
    {K::GroupBox, "GroupBox6", "", "组拼", 412, 502, 236, 92, 12, 0},
    FIELD("Label20", "数量", "Edit21", "SpinButton21", "GroupBox6", 8, 24),
    FIELD("Label21", "间距", "Edit22", "SpinButton22", "GroupBox6", 8, 58),
    {K::GroupBox, "RadioGroup1", "", "组拼方向", 654, 502, 140, 92, 12, 0},
    {K::Radio, "RadioButton6", "RadioGroup1", "横", 12, 40, 56, 24, 0, 0},
    {K::Radio, "RadioButton7", "RadioGroup1", "纵", 72, 40, 56, 24, 0, 0},
};
#undef FIELD
#undef MEASURE

// The foot may lie left of the base: it takes a leading minus and steps down
// without a floor.
constexpr TFieldKind kFootField{NumberKind::SignedDecimal, 1, false, 1, TDownRule::Signed, false,
                                false};

// Edit20, the foot of the base-and-height way, is the only signed field; Edit21, the gang count,
// steps as a count.
constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField}, {"Edit11", "SpinButton11", kLengthField},
    {"Edit12", "SpinButton12", kLengthField}, {"Edit14", "SpinButton14", kLengthField},
    {"Edit15", "SpinButton15", kLengthField}, {"Edit16", "SpinButton16", kLengthField},
    {"Edit17", "SpinButton17", kLengthField}, {"Edit18", "SpinButton18", kLengthField},
    {"Edit19", "SpinButton19", kLengthField}, {"Edit20", "SpinButton20", kFootField},
    {"Edit21", "SpinButton21", kCountField},  {"Edit22", "SpinButton22", kLengthField},
};

// From Edit23, Enter jumps into the group of the checked method. The isosceles way has no step
// here, so with it chosen Enter stays on Edit23, and of its measures only Edit11 moves on. The
// last field of each way leads to the gang count Edit21, then to its gap Edit22, where the chain
// ends.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"},
    {"Edit23", "Edit6", "RadioButton1"},        {"Edit23", "Edit12", "RadioButton3"},
    {"Edit23", "Edit15", "RadioButton4"},       {"Edit23", "Edit18", "RadioButton5"},
    {"Edit6", "Edit21"},  {"Edit12", "Edit14"}, {"Edit14", "Edit21"}, {"Edit15", "Edit16"},
    {"Edit16", "Edit17"}, {"Edit17", "Edit21"}, {"Edit18", "Edit19"}, {"Edit19", "Edit20"},
    {"Edit20", "Edit21"}, {"Edit11", "Edit21"}, {"Edit21", "Edit22"},
};

// Label14 and Label17 both take id 537, the same 底边长 caption in two groups.
constexpr TCaptionId kCaptions[] = {
    {524, ""},          {525, "GroupBox1"}, {526, "Label9"},      {527, "GroupBox2"},
    {528, "CheckBox2"}, {529, "CheckBox3"}, {530, "CheckBox4"},   {531, "CheckBox5"},
    {532, "CheckBox6"}, {533, "GroupBox3"}, {534, "Label10"},     {535, "Label13"},
    {536, "GroupBox4"}, {537, "Label14"},   {537, "Label17"},     {538, "Label15"},
    {539, "Label16"},   {540, "GroupBox5"}, {541, "Label18"},     {542, "Label19"},
    {543, "GroupBox6"}, {544, "Label20"},   {545, "Label21"},     {546, "RadioGroup1"},
    {547, "RadioButton6"}, {548, "RadioButton7"},
};

// Index i of kChecks must match index i of the edits in UpdateOptionEdits, and index i of kMethods
// must match row i of kMethodEdits; reordering one list breaks the pairing.
constexpr const char* kChecks[] = {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                                   "CheckBox6"};
constexpr const char* kMethods[] = {"RadioButton1", "RadioButton2", "RadioButton3",
                                    "RadioButton4", "RadioButton5"};
// Every shape edit but the gang fields, and the gang fields.
constexpr const char* kShapeEdits[] = {"Edit6",  "Edit7",  "Edit8",  "Edit9",  "Edit10",
                                       "Edit11", "Edit12", "Edit14", "Edit15", "Edit16",
                                       "Edit17", "Edit18", "Edit19", "Edit20"};

TShapeDialogSpec TriangleSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadTriangle";
  s.Title = "三角形辅助设计";
  s.Order.DesignCaption = "设 计";
  s.Order.ReportCaption = "报 表";
  s.Order.GrindingKind = kLengthField;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = TriangleSpec();

// The spin of an edit: Edit7 -> SpinButton7.
std::string SpinOf(const char* edit) { return std::string("SpinButton") + (edit + 4); }
}  // namespace

TCadTriangle::TCadTriangle(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // The method radios are one set of their own: the row direction's radios,
  // though inside the form too, are another.
  auto* methods = new QButtonGroup(this);
  // An exclusive QButtonGroup lets only one of the five methods be checked at a time.
  for (const char* r : kMethods) methods->addButton(Radio(r));
  for (const char* r : kMethods)
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  for (const char* c : kChecks)
    connect(Check(c), &QCheckBox::toggled, this, [this] { UpdateOptionEdits(); });
  // setChecked emits toggled but not clicked, so these checks run no mode update; the first show's
  // UpdateModeControls sets the enabled states.
  Radio("RadioButton6")->setChecked(true);
  ResetShapeFields();
  Radio("RadioButton1")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadTriangle::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<Ttriangle_Cad>(form, env);
}

// A reset gang means one copy with no gap.
void TCadTriangle::ResetShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  SetEdit("Edit21", "1");
  SetEdit("Edit22", "0");
}

// Opens on the base-and-height way with base 500, height 400 and foot 300, with rows horizontal.
void TCadTriangle::ShowShapeDefaults() {
  SetEdit("Edit18", "500");
  SetEdit("Edit19", "400");
  SetEdit("Edit20", "300");
  CheckRadio(Radio("RadioButton5"));
  CheckRadio(Radio("RadioButton6"));
}

// Clearing sets the gang count to 0 where a reset puts 1, returns to the equilateral way with
// horizontal rows, and puts the cursor in its side length.
void TCadTriangle::ClearShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  SetEdit("Edit21", "0");
  SetEdit("Edit22", "0");
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton6"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

void TCadTriangle::UpdateModeControls() {
  // The fields of each method: its edits (spins follow by name).
  static const std::vector<const char*> kMethodEdits[] = {
      {"Edit6"}, {}, {"Edit12", "Edit14"}, {"Edit15", "Edit16", "Edit17"},
      {"Edit18", "Edit19", "Edit20"}};
  // The loop keeps the last checked radio, and the button group allows only one. If none is
  // checked, nothing changes.
  int method = -1;
  for (int i = 0; i < 5; ++i)
    if (Checked(kMethods[i])) method = i;
  if (method < 0) return;
  // Trace with RadioButton4 (three sides known): method 3 enables Edit15 to Edit17 with their
  // spins, and disables Edit6, Edit12, Edit14 and Edit18 to Edit20 with theirs.
  for (int i = 0; i < 5; ++i)
    for (const char* e : kMethodEdits[i]) SetEnabled({e, SpinOf(e).c_str()}, i == method);
  const bool isosceles = method == 1;
  for (const char* c : kChecks) {
    // Outside the isosceles way the measures are neither ticked nor tickable.
    if (!isosceles) SetChecked(Check(c), false);
    SetEnabled({c}, isosceles);
  }
  // This runs last, so unticking and disabling the boxes above also shuts their edits.
  UpdateOptionEdits();
}

void TCadTriangle::UpdateOptionEdits() {
  const char* edits[] = {"Edit7", "Edit8", "Edit9", "Edit10", "Edit11"};
  for (int i = 0; i < 5; ++i) {
    QCheckBox* box = Check(kChecks[i]);
    // An edit opens only when its box is both ticked and enabled. For example, a ticked 底边 box
    // under the isosceles way opens Edit7 and SpinButton7.
    SetEnabled({edits[i], SpinOf(edits[i]).c_str()}, box->isChecked() && box->isEnabled());
  }
}

}  // namespace vetrix
