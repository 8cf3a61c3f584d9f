/*
 * Gives the chamfered-corner and notched-corner rectangle dialogs one shared layout and behaviour.
 * The base class TCadRectangleCorners takes a spec made by CornerSpec, connects each corner check
 * box to UpdateModeControls and calls FinishCreate. The two subclasses only choose kCutSpec or
 * kOpenSpec and the builder their CreateBuilder returns. Both specs share controls, fields and
 * enter chain. They differ in form name, title, the id of the unnamed caption entry, and
 * Order.AddLeft and Order.ExitLeft. Each corner has a width and a height that are enabled while
 * its check box is on.
 */
#include "shapedialogs/CadRectangleCorners.h"

#include <QCheckBox>
#include <QLineEdit>

#include "shapebuild/RectangleCutAngle_Cad.h"
#include "shapebuild/RectangleOpenAngle_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// Corner n (0 top left, 1 top right, 2 bottom left, 3 bottom right): a group box
// with the two captions, the check box left of it and the edits over it.
#define CORNER(n, group, title, l1, l2, check, ew, sw, eh, sh)                              \
  {K::GroupBox, group, "", title, 507, 133 + 100 * n, 250, 100, 14, 0},                     \
      {K::Label, l1, group, "角   宽", 11, 25, 70, 24, 0, 0},                               \
      {K::Label, l2, group, "角   高", 11, 64, 70, 24, 0, 0},                               \
      {K::CheckBox, check, "", "", 480, 181 + 100 * n, 25, 17, 14, 0},                      \
      {K::Edit, ew, "", "0", 588, 153 + 100 * n, 128, 32, 14, 0},                           \
      {K::Spin, sw, "", "", 717, 152 + 100 * n, 25, 33, 0, 0},                              \
      {K::Edit, eh, "", "0", 588, 192 + 100 * n, 128, 32, 14, 0},                           \
      {K::Spin, sh, "", "", 717, 192 + 100 * n, 25, 33, 0, 0}

// Corners stack 100 px apart. Example: corner 2 has its group at y 333, its check box at 381, and
// its edits at 353 and 392.
constexpr TControlBox kControls[] = {
    {K::Label, "Label10", "", "矩形长度", 491, 60, 95, 24, 14, 0},
    {K::Edit, "Edit6", "", "0", 589, 56, 142, 32, 14, 0},
    {K::Spin, "SpinButton6", "", "", 733, 56, 25, 33, 0, 0},
    {K::Label, "Label13", "", "矩形宽度", 491, 101, 97, 24, 14, 0},
    {K::Edit, "Edit7", "", "0", 589, 98, 142, 32, 14, 0},
    {K::Spin, "SpinButton7", "", "", 733, 98, 25, 33, 0, 0},
    CORNER(0, "GroupBox1", "左上角", "Label9", "Label14", "CheckBox2", "Edit8", "SpinButton8",
           "Edit9", "SpinButton9"),
    CORNER(1, "GroupBox2", "右上角", "Label16", "Label17", "CheckBox3", "Edit11",
           "SpinButton11", "Edit12", "SpinButton12"),
    CORNER(2, "GroupBox3", "左下角", "Label18", "Label19", "CheckBox4", "Edit14",
           "SpinButton14", "Edit15", "SpinButton15"),
    CORNER(3, "GroupBox4", "右下角", "Label20", "Label21", "CheckBox5", "Edit16",
           "SpinButton16", "Edit17", "SpinButton17"),
};
#undef CORNER

// The eight corner edits in corner order, width then height. ShowShapeDefaults and
// ClearShapeFields set them all to the same value.
constexpr const char* kCornerEdits[] = {"Edit8",  "Edit9",  "Edit11", "Edit12",
                                        "Edit14", "Edit15", "Edit16", "Edit17"};
// Same corner order as the pairs in kCornerEdits.
constexpr const char* kChecks[] = {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit11", "SpinButton11", kLengthField}, {"Edit12", "SpinButton12", kLengthField},
    {"Edit14", "SpinButton14", kLengthField}, {"Edit15", "SpinButton15", kLengthField},
    {"Edit16", "SpinButton16", kLengthField}, {"Edit17", "SpinButton17", kLengthField},
};

// A step into or within a corner carries that corner's check box. For example, Edit9 to Edit11 is
// gated on CheckBox3, because Edit11 opens the top-right corner.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit13"}, {"Edit13", "Edit23"}, {"Edit23", "Edit6"},
    {"Edit6", "Edit7"},
    {"Edit7", "Edit8", "CheckBox2"},   {"Edit8", "Edit9", "CheckBox2"},
    {"Edit9", "Edit11", "CheckBox3"},  {"Edit11", "Edit12", "CheckBox3"},
    {"Edit12", "Edit14", "CheckBox4"}, {"Edit14", "Edit15", "CheckBox4"},
    {"Edit15", "Edit16", "CheckBox5"}, {"Edit16", "Edit17", "CheckBox5"},
};

// Both dialogs share the texts of the shape; each has a title of its own.
#define CORNER_CAPTIONS                                                                       \
  {470, "Label10"}, {471, "Label13"}, {472, "GroupBox1"}, {473, "GroupBox2"},                  \
      {474, "GroupBox3"}, {475, "GroupBox4"}, {476, "Label9"}, {476, "Label16"},              \
      {476, "Label18"}, {476, "Label20"}, {477, "Label14"}, {477, "Label17"},                 \
      {477, "Label19"}, {477, "Label21"}
// The two caption tables differ only in the id of the entry with no control name: 469 here and 829
// for the notch dialog.
constexpr TCaptionId kCutCaptions[] = {{469, ""}, CORNER_CAPTIONS};
constexpr TCaptionId kOpenCaptions[] = {{829, ""}, CORNER_CAPTIONS};
#undef CORNER_CAPTIONS

// Raise, GrindingKind and the tables are the same for both dialogs. Only the name, title, captions
// and the two Order offsets passed in vary: 198/293 for the cut dialog, 201/296 for the open one.
TShapeDialogSpec CornerSpec(const char* formName, const char* title, int addLeft, int exitLeft,
                            std::span<const TCaptionId> captions) {
  TShapeDialogSpec s;
  s.FormName = formName;
  s.Title = title;
  s.Order.Raise = 7;
  s.Order.AddLeft = addLeft;
  s.Order.ExitLeft = exitLeft;
  s.Order.GrindingKind = kUnsignedGrindingField;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = captions;
  return s;
}
// Both specs are built once at namespace scope, and each subclass constructor hands its own spec
// to the base.
const TShapeDialogSpec kCutSpec = CornerSpec("CadRectangleCutAngle", "矩形倒角", 198, 293, kCutCaptions);
const TShapeDialogSpec kOpenSpec = CornerSpec("CadRectangleOpenAngle", "矩形开角", 201, 296, kOpenCaptions);
}  // namespace

// Protected, so only the two subclasses construct it, each with its own spec. Check boxes are
// connected before FinishCreate so later toggles reach UpdateModeControls.
TCadRectangleCorners::TCadRectangleCorners(const TShapeDialogContext& context,
                                           const TShapeDialogSpec& spec, QWidget* parent)
    : TShapeDialog(context, spec, parent) {
  for (const char* c : kChecks)
    connect(Check(c), &QCheckBox::toggled, this, [this] { UpdateModeControls(); });
  FinishCreate();
}

// Re-checks all four corners and leaves every value as it is.
void TCadRectangleCorners::ResetShapeFields() {
  for (const char* c : kChecks) SetChecked(Check(c), true);
}

// Example values: a 2000 × 1500 rectangle with each corner 300 × 300. The check boxes are not
// touched here.
void TCadRectangleCorners::ShowShapeDefaults() {
  SetEdit("Edit6", "2000");
  SetEdit("Edit7", "1500");
  for (const char* e : kCornerEdits) SetEdit(e, "300");
}

// Zeroes all ten fields, corner sizes included, re-checks every corner and puts focus on the
// rectangle length.
void TCadRectangleCorners::ClearShapeFields() {
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
  for (const char* e : kCornerEdits) SetEdit(e, "0");
  for (const char* c : kChecks) SetChecked(Check(c), true);
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

// Builds its name table on each call; each corner lists its two edits and then their spins. All
// four follow Checked(check) together.
void TCadRectangleCorners::UpdateModeControls() {
  struct Corner {
    const char* check;
    const char* names[4];
  } corners[] = {
      {"CheckBox2", {"Edit8", "Edit9", "SpinButton8", "SpinButton9"}},
      {"CheckBox3", {"Edit11", "Edit12", "SpinButton11", "SpinButton12"}},
      {"CheckBox4", {"Edit14", "Edit15", "SpinButton14", "SpinButton15"}},
      {"CheckBox5", {"Edit16", "Edit17", "SpinButton16", "SpinButton17"}},
  };
  for (const auto& c : corners)
    for (const char* n : c.names) SetEnabled({n}, Checked(c.check));
}

// Passes kCutSpec; only CreateBuilder sets it apart from the notch dialog.
TCadRectangleCutAngle::TCadRectangleCutAngle(const TShapeDialogContext& context, QWidget* parent)
    : TCadRectangleCorners(context, kCutSpec, parent) {}

// Each call returns a new TRectangleCutAngle_Cad, owned by the caller.
std::unique_ptr<TShape_Cad> TCadRectangleCutAngle::CreateBuilder(TShapeForm& form,
                                                                 TBuilderEnv& env) {
  return std::make_unique<TRectangleCutAngle_Cad>(form, env);
}

TCadRectangleOpenAngle::TCadRectangleOpenAngle(const TShapeDialogContext& context,
                                               QWidget* parent)
    : TCadRectangleCorners(context, kOpenSpec, parent) {}

// Each call returns a new TRectangleOpenAngle_Cad, owned by the caller.
std::unique_ptr<TShape_Cad> TCadRectangleOpenAngle::CreateBuilder(TShapeForm& form,
                                                                  TBuilderEnv& env) {
  return std::make_unique<TRectangleOpenAngle_Cad>(form, env);
}

}  // namespace vetrix
