/*
 * Sets up two hole-positioning dialogs on the shared frame. The first lists circles in a string
 * grid on a glass of given length and width. The second places up to four corner holes, each
 * switched by its own check box. Both disable the order block's edge fields and equal-edge panel
 * after FinishCreate, and again whenever edge defaults are shown. In the corner dialog each check
 * box's toggle re-runs UpdateModeControls, which enables or disables that corner's X and Y fields.
 */
#include "shapedialogs/CadHolePatterns.h"

#include <QCheckBox>
#include <QLineEdit>

#include "shapebuild/HolePattern_Cad.h"
#include "shapedialogs/ShapeGrid.h"

namespace vetrix {

namespace {
using K = ControlKind;

// The edge fields and the equal-edge panel show what the builder computed.
constexpr const char* kEdgeControls[] = {"Edit1",       "Edit2",       "Edit3",       "Edit4",
                                         "SpinButton1", "SpinButton2", "SpinButton3", "SpinButton4",
                                         "CheckBox1",   "Edit5",       "SpinButton5"};

// Ends with Edit6 to Edit7; each dialog appends the step that leaves Edit7.
#define ORDER_CHAIN                                                                         \
  {"Edit1", "Edit2"}, {"Edit2", "Edit3"}, {"Edit3", "Edit4"}, {"Edit4", "Edit25"},          \
      {"Edit5", "Edit25"}, {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"}, \
      {"Edit6", "Edit7"}

// A caption, an edit and its spin, at (x, y) of the parent.
#define FIELD(label, caption, edit, spin, parent, x, y, lw, ew, font)           \
  {K::Label, label, parent, caption, x, y + 5, lw, 24, font, 0},                \
      {K::Edit, edit, parent, "0", x + lw + 2, y, ew, 32, font, 0},             \
      {K::Spin, spin, parent, "", x + lw + 2 + ew, y, 22, 32, 0, 0}

// Only the grinding kind departs from the frame defaults; both dialogs start from this spec.
TShapeDialogSpec HoleSpec(const char* form, const char* title) {
  TShapeDialogSpec s;
  s.FormName = form;
  s.Title = title;
  s.Order.GrindingKind = kUnsignedGrindingField;
  return s;
}

// 多圆定位 ---------------------------------------------------------------------
constexpr TControlBox kHolesControls[] = {
    FIELD("Label10", "玻璃长度", "Edit6", "SpinButton6", "", 408, 48, 84, 80, 14),
    FIELD("Label13", "玻璃宽度", "Edit7", "SpinButton7", "", 600, 48, 84, 80, 14),
    {K::Label, "Label9", "", "正 圆 参 数", 540, 100, 153, 24, 14, 0},
};
constexpr TNumberField kHolesFields[] = {{"Edit6", "SpinButton6", kLengthField},
                                         {"Edit7", "SpinButton7", kLengthField}};
constexpr TGridSpec kHolesGrids[] = {{"StringGrid1", &kHoleGrid, 51, 408, 130, 377, 410}};
// Enter in the glass width goes on into the hole grid.
constexpr TEnterStep kHolesChain[] = {ORDER_CHAIN, {"Edit7", "StringGrid1"}};
constexpr TCaptionId kHolesCaptions[] = {
    {329, ""},        {328, "Label22"},       {330, "Label10"},       {331, "Label13"},
    {332, "Label9"},  {333, "StringGrid1:0"}, {334, "StringGrid1:1"}, {335, "StringGrid1:2"},
    {336, "StringGrid1:3"}};

TShapeDialogSpec HolesSpec() {
  TShapeDialogSpec s = HoleSpec("CadHolesPosition", "多圆定位");
  s.Controls = kHolesControls;
  s.Fields = kHolesFields;
  s.Grids = kHolesGrids;
  s.EnterChain = kHolesChain;
  s.Captions = kHolesCaptions;
  return s;
}
const TShapeDialogSpec kHolesSpec = HolesSpec();

// Rows of the default hole grid, three values each, written to columns 1 to 3 of rows 1 to 5.
constexpr const char* kHoleRows[5][3] = {{"1500", "1500", "100"},
                                         {"300", "500", "200"},
                                         {"700", "900", "100"},
                                         {"1200", "400", "100"},
                                         {"1500", "600", "100"}};

// 点式定位 ---------------------------------------------------------------------
// A scaled spin stands 2 pixels right of its edit: the edits leave that room
// inside the group.
#define CORNER(box, group, caption, lx, ex, sx, ly, ey, sy, left, top)                        \
  {K::CheckBox, box, "", "", left, top + 46, 20, 20, 14, 0},                                \
      {K::GroupBox, group, "", caption, left + 22, top, 160, 108, 14, 0},                   \
      FIELD(lx, "圆心X", ex, sx, group, 6, 28, 52, 76, 0),                                     \
      FIELD(ly, "圆心Y", ey, sy, group, 6, 68, 52, 76, 0)

// FIELD(..., 408, 48, 84, 80, 14) puts the label at (408, 53), 84 wide, the edit at (494, 48), 80
// wide, and the spin at (574, 48), so the next field at 600 starts 4 pixels past that spin. Inside
// each corner group the edits start at x 60 (6 + 52 + 2) and their spins end at 158, 2 short of
// the group's 160 width. The check box stands 22 pixels left of the group, at top + 46.
constexpr TControlBox kHole4Controls[] = {
    FIELD("Label10", "玻璃长度", "Edit6", "SpinButton6", "", 408, 48, 84, 80, 14),
    FIELD("Label13", "玻璃宽度", "Edit7", "SpinButton7", "", 600, 48, 84, 80, 14),
    FIELD("Label15", "圆孔半径", "Edit10", "SpinButton10", "", 408, 100, 84, 80, 14),
    CORNER("CheckBox2", "GroupBox1", "左上孔", "Label9", "Edit8", "SpinButton8", "Label14",
           "Edit9", "SpinButton9", 408, 160),
    CORNER("CheckBox3", "GroupBox2", "右上孔", "Label16", "Edit11", "SpinButton11", "Label17",
           "Edit12", "SpinButton12", 600, 160),
    CORNER("CheckBox4", "GroupBox3", "左下孔", "Label18", "Edit14", "SpinButton14", "Label19",
           "Edit15", "SpinButton15", 408, 290),
    CORNER("CheckBox5", "GroupBox4", "右下孔", "Label20", "Edit16", "SpinButton16", "Label21",
           "Edit17", "SpinButton17", 600, 290),
};
#undef CORNER

// Every edit with a spin is a length field, the hole radius in Edit10 included.
constexpr TNumberField kHole4Fields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit10", "SpinButton10", kLengthField}, {"Edit8", "SpinButton8", kLengthField},
    {"Edit9", "SpinButton9", kLengthField},   {"Edit11", "SpinButton11", kLengthField},
    {"Edit12", "SpinButton12", kLengthField}, {"Edit14", "SpinButton14", kLengthField},
    {"Edit15", "SpinButton15", kLengthField}, {"Edit16", "SpinButton16", kLengthField},
    {"Edit17", "SpinButton17", kLengthField},
};
// Through the holes, a switched-off corner stops the walk.
constexpr TEnterStep kHole4Chain[] = {
    ORDER_CHAIN,
    {"Edit7", "Edit10"},
    {"Edit10", "Edit8", "CheckBox2"},
    {"Edit8", "Edit9", "CheckBox2"},
    {"Edit9", "Edit11", "CheckBox3"},
    {"Edit11", "Edit12", "CheckBox3"},
    {"Edit12", "Edit14", "CheckBox4"},
    {"Edit14", "Edit15", "CheckBox4"},
    {"Edit15", "Edit16", "CheckBox5"},
    {"Edit16", "Edit17", "CheckBox5"},
};
// X labels share id 322 and Y labels 323, so the four corners show the same captions, while each
// group box takes its own id.
constexpr TCaptionId kHole4Captions[] = {
    {318, ""},          {328, "Label22"},   {319, "Label10"},   {320, "Label13"},
    {321, "Label15"},   {322, "Label9"},    {322, "Label16"},   {322, "Label18"},
    {322, "Label20"},   {323, "Label14"},   {323, "Label17"},   {323, "Label19"},
    {323, "Label21"},   {324, "GroupBox1"}, {325, "GroupBox2"}, {326, "GroupBox3"},
    {327, "GroupBox4"}};

TShapeDialogSpec Hole4Spec() {
  TShapeDialogSpec s = HoleSpec("CadHole4Position", "点式定位");
  s.Controls = kHole4Controls;
  s.Fields = kHole4Fields;
  s.EnterChain = kHole4Chain;
  s.Captions = kHole4Captions;
  return s;
}
const TShapeDialogSpec kHole4Spec = Hole4Spec();

// Index i here matches row i of kCornerFields: CheckBox2 governs the GroupBox1 fields and
// CheckBox5 those of GroupBox4. UpdateModeControls depends on that pairing.
constexpr const char* kCornerBoxes[] = {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};
constexpr const char* kCornerFields[4][4] = {
    {"Edit8", "SpinButton8", "Edit9", "SpinButton9"},
    {"Edit11", "SpinButton11", "Edit12", "SpinButton12"},
    {"Edit14", "SpinButton14", "Edit15", "SpinButton15"},
    {"Edit16", "SpinButton16", "Edit17", "SpinButton17"},
};
// Every edit of the shape except Edit13, which belongs to the order chain; construction, reset and
// Clear zero exactly these.
constexpr const char* kHole4Edits[] = {"Edit6",  "Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11",
                                       "Edit12", "Edit14", "Edit15", "Edit16", "Edit17"};
#undef FIELD
#undef ORDER_CHAIN
}  // namespace

// 多圆定位 ---------------------------------------------------------------------

TCadHolesPosition::TCadHolesPosition(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kHolesSpec, parent) {
  // Label22 gets "边框磨边" before FinishCreate, and the edge controls are disabled after it, so they
  // end up off whatever state it leaves them in.
  SetText("Label22", "边框磨边");
  FinishCreate();
  for (const char* c : kEdgeControls) Control(c)->setEnabled(false);
}

std::unique_ptr<TShape_Cad> TCadHolesPosition::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<THoles_Position_Cad>(form, env);
}

// Besides the glass size, this writes 10 into Edit23. Each kHoleRows entry goes one cell right and
// one down, so kHoleRows[1][2] lands in column 3 of row 2.
void TCadHolesPosition::ShowShapeDefaults() {
  Control("StringGrid1")->setFocus(Qt::OtherFocusReason);
  SetEdit("Edit6", "2000");
  SetEdit("Edit7", "1800");
  SetEdit("Edit23", "10");
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col) SetCell("StringGrid1", col + 1, row + 1, kHoleRows[row][col]);
}

// Replaces the frame's edge defaults: no values are written, and the controls are only disabled
// again.
void TCadHolesPosition::ShowEdgeDefaults() {
  for (const char* c : kEdgeControls) Control(c)->setEnabled(false);
}

// Zeroes only the glass size; the hole grid is left as it is.
void TCadHolesPosition::ClearShapeFields() {
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

// 点式定位 ---------------------------------------------------------------------

TCadHole4Position::TCadHole4Position(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kHole4Spec, parent) {
  // Every toggle of a corner box re-runs UpdateModeControls; the connections exist before
  // FinishCreate runs and before the edits are zeroed.
  for (const char* b : kCornerBoxes)
    connect(Check(b), &QCheckBox::toggled, this, [this] { UpdateModeControls(); });
  SetText("Label22", "边框磨边");
  for (const char* e : kHole4Edits) SetEdit(e, "0");
  FinishCreate();
  for (const char* c : kEdgeControls) Control(c)->setEnabled(false);
}

std::unique_ptr<TShape_Cad> TCadHole4Position::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<THole4_Position_Cad>(form, env);
}

// Zeroes the glass size, the radius and all corner coordinates, and checks the four corner boxes
// again.
void TCadHole4Position::ResetShapeFields() {
  for (const char* e : kHole4Edits) SetEdit(e, "0");
  for (const char* b : kCornerBoxes) SetChecked(Check(b), true);
}

// On the 2000 by 1500 glass the four centres fall at X 300 or 1800 and Y 300 or 1200, with radius
// 20; the check boxes keep their state.
void TCadHole4Position::ShowShapeDefaults() {
  const std::pair<const char*, const char*> defaults[] = {
      {"Edit6", "2000"},  {"Edit7", "1500"},  {"Edit10", "20"},   {"Edit8", "300"},
      {"Edit9", "1200"},  {"Edit11", "1800"}, {"Edit12", "1200"}, {"Edit14", "300"},
      {"Edit15", "300"},  {"Edit16", "1800"}, {"Edit17", "300"}};
  for (const auto& [e, v] : defaults) SetEdit(e, v);
}

void TCadHole4Position::ShowEdgeDefaults() {
  for (const char* c : kEdgeControls) Control(c)->setEnabled(false);
}

// Makes the same writes as the reset, then moves the focus to the glass length.
void TCadHole4Position::ClearShapeFields() {
  for (const char* e : kHole4Edits) SetEdit(e, "0");
  for (const char* b : kCornerBoxes) SetChecked(Check(b), true);
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

// Walks the corners in step with kCornerBoxes. For example, with CheckBox4 off, Edit14,
// SpinButton14, Edit15 and SpinButton15 are disabled, while GroupBox3 itself stays enabled.
void TCadHole4Position::UpdateModeControls() {
  for (int i = 0; i < 4; ++i) {
    const bool on = Checked(kCornerBoxes[i]);
    for (const char* n : kCornerFields[i]) Control(n)->setEnabled(on);
  }
}

}  // namespace vetrix
