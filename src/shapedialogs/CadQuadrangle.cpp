/*
 * Builds the general-quadrangle dialog, with two ways of giving the shape. The first is four sides
 * plus one diagonal in GroupBox1 (Edit6–Edit11); the second is three sides and both diagonals in
 * GroupBox2 (Edit12–Edit16). RadioButton1 and RadioButton2 pick the way. Within the first way,
 * RadioButton3 or RadioButton4 picks whether Edit10 or Edit11 carries the diagonal. All four
 * radios call UpdateModeControls on click, which enables the controls of the current choice.
 * QuadrangleSpec packs the tables into kSpec with Edit24 as the quantity field, and CreateBuilder
 * hands the form to a TQuadrangle_Cad.
 */
#include "shapedialogs/CadQuadrangle.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Quadrangle_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// A caption, an edit and its spin inside a group box, at (x, y) of the group.
#define FIELD(label, caption, edit, spin, group, x, y)                  \
  {K::Label, label, group, caption, x, y + 5, 80, 24, 0, 0},            \
      {K::Edit, edit, group, "0", x + 80, y, 74, 32, 0, 0},             \
      {K::Spin, spin, group, "", x + 154, y, 22, 32, 0, 0}

// FIELD puts the edit 80 in and the spin at 154, so for x 184 the edit spans 264 to 338 and the
// spin 338 to 360. Edit11 and its spin start disabled, matching RadioButton3, which the
// constructor checks.
constexpr TControlBox kControls[] = {
    {K::Radio, "RadioButton1", "", "", 412, 160, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox1", "", "四边长和一对角线", 432, 56, 362, 230, 14, 0},
    FIELD("Label9", "底边长", "Edit6", "SpinButton6", "GroupBox1", 8, 32),
    FIELD("Label10", "左边长", "Edit7", "SpinButton7", "GroupBox1", 184, 32),
    FIELD("Label13", "右边长", "Edit8", "SpinButton8", "GroupBox1", 8, 72),
    FIELD("Label18", "上边长", "Edit9", "SpinButton9", "GroupBox1", 184, 72),
    {K::GroupBox, "RadioGroup1", "GroupBox1", "", 8, 112, 346, 108, 0, 0},
    {K::Radio, "RadioButton3", "RadioGroup1", "左对角线", 12, 20, 120, 28, 0, 0},
    {K::Radio, "RadioButton4", "RadioGroup1", "右对角线", 12, 62, 120, 28, 0, 0},
    {K::Edit, "Edit10", "GroupBox1", "0", 160, 130, 110, 32, 0, 0},
    {K::Spin, "SpinButton10", "GroupBox1", "", 270, 130, 22, 32, 0, 0},
    {K::Edit, "Edit11", "GroupBox1", "0", 160, 172, 110, 32, 0, kDisabled},
    {K::Spin, "SpinButton11", "GroupBox1", "", 270, 172, 22, 32, 0, kDisabled},
    {K::Radio, "RadioButton2", "", "", 412, 400, 18, 20, 14, 0},
    {K::GroupBox, "GroupBox2", "", "三边长和两对角线", 432, 300, 362, 164, 14, 0},
    FIELD("Label14", "底边长", "Edit12", "SpinButton12", "GroupBox2", 8, 32),
    FIELD("Label15", "左边长", "Edit13", "SpinButton13", "GroupBox2", 184, 32),
    FIELD("Label16", "右边长", "Edit14", "SpinButton14", "GroupBox2", 8, 72),
    FIELD("Label17", "左对角线", "Edit15", "SpinButton15", "GroupBox2", 184, 72),
    FIELD("Label19", "右对角线", "Edit16", "SpinButton16", "GroupBox2", 8, 112),
};
#undef FIELD

constexpr TNumberField kFields[] = {
    {"Edit6", "SpinButton6", kLengthField},   {"Edit7", "SpinButton7", kLengthField},
    {"Edit8", "SpinButton8", kLengthField},   {"Edit9", "SpinButton9", kLengthField},
    {"Edit10", "SpinButton10", kLengthField}, {"Edit11", "SpinButton11", kLengthField},
    {"Edit12", "SpinButton12", kLengthField}, {"Edit13", "SpinButton13", kLengthField},
    {"Edit14", "SpinButton14", kLengthField}, {"Edit15", "SpinButton15", kLengthField},
    {"Edit16", "SpinButton16", kLengthField},
};

// Edit25 leads to Edit24, the quantity field here, because Edit13 is a side of the second way.
// Edit23 then branches by way radio, and Edit9 branches by diagonal radio to Edit10 or Edit11.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},   {"Edit2", "Edit3"},   {"Edit3", "Edit4"},   {"Edit4", "Edit25"},
    {"Edit5", "Edit25"},  {"Edit25", "Edit24"}, {"Edit24", "Edit23"},
    {"Edit23", "Edit6", "RadioButton1"},        {"Edit23", "Edit12", "RadioButton2"},
    {"Edit6", "Edit7"},   {"Edit7", "Edit8"},   {"Edit8", "Edit9"},
    {"Edit9", "Edit10", "RadioButton3"},        {"Edit9", "Edit11", "RadioButton4"},
    {"Edit12", "Edit13"}, {"Edit13", "Edit14"}, {"Edit14", "Edit15"}, {"Edit15", "Edit16"},
};

constexpr TCaptionId kCaptions[] = {
    {406, ""},        {407, "GroupBox1"},    {408, "Label9"},  {408, "Label14"},
    {409, "Label10"}, {409, "Label15"},      {410, "Label13"}, {410, "Label16"},
    {411, "Label18"}, {412, "RadioButton3"}, {412, "Label17"}, {413, "RadioButton4"},
    {413, "Label19"}, {414, "GroupBox2"},
};

// These are all eleven shape edits of both ways, which Reset and Clear set to "0".
constexpr const char* kShapeEdits[] = {"Edit6",  "Edit7",  "Edit8",  "Edit9",
                                       "Edit10", "Edit11", "Edit12", "Edit13",
                                       "Edit14", "Edit15", "Edit16"};

TShapeDialogSpec QuadrangleSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadQuadrangle";
  s.Title = "普通四边形辅助设计";
  s.Order.QuantityEdit = "Edit24";
  s.Order.QuantitySpin = "SpinButton24";
  s.Order.ShowKeepsQuantity = true;
  s.Order.DesignCaption = "设 计";
  s.Order.ClearCaption = "清  空";
  s.Order.ReportCaption = "报 表";
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  return s;
}
const TShapeDialogSpec kSpec = QuadrangleSpec();

// The spin of an edit: Edit7 -> SpinButton7.
std::string SpinOf(const char* edit) { return std::string("SpinButton") + (edit + 4); }
}  // namespace

TCadQuadrangle::TCadQuadrangle(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  // The two ways are one set of their own: the diagonal radios, though inside
  // the form too, are another.
  auto* ways = new QButtonGroup(this);
  for (const char* r : {"RadioButton1", "RadioButton2"}) ways->addButton(Radio(r));
  for (const char* r : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"})
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  // Fields are zeroed first and the radios checked afterwards, so FinishCreate sees the first way
  // with the left diagonal chosen.
  ResetShapeFields();
  Radio("RadioButton1")->setChecked(true);
  Radio("RadioButton3")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadQuadrangle::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TQuadrangle_Cad>(form, env);
}

void TCadQuadrangle::ResetShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
}

void TCadQuadrangle::ShowShapeDefaults() {
  // The show switches back to the four-sides way before writing its values; the diagonal radio and
  // Edit11–Edit16 stay as they are.
  CheckRadio(Radio("RadioButton1"));
  SetEdit("Edit6", "1000");
  SetEdit("Edit7", "1200");
  SetEdit("Edit8", "900");
  SetEdit("Edit9", "800");
  SetEdit("Edit10", "1100");
}

void TCadQuadrangle::ClearShapeFields() {
  for (const char* e : kShapeEdits) SetEdit(e, "0");
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton3"));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

void TCadQuadrangle::UpdateModeControls() {
  auto enable = [this](std::initializer_list<const char*> edits, bool on) {
    // SpinOf derives each spin's name, so Edit10 gives SpinButton10. The returned string lasts
    // until the end of this statement, which covers the SetEnabled call.
    for (const char* e : edits) SetEnabled({e, SpinOf(e).c_str()}, on);
  };
  if (Checked("RadioButton1")) {
    enable({"Edit6", "Edit7", "Edit8", "Edit9"}, true);
    // If neither diagonal radio is checked, Edit10 and Edit11 keep their current states.
    if (Checked("RadioButton3")) {
      enable({"Edit10"}, true);
      enable({"Edit11"}, false);
    } else if (Checked("RadioButton4")) {
      enable({"Edit10"}, false);
      enable({"Edit11"}, true);
    }
    enable({"Edit12", "Edit13", "Edit14", "Edit15", "Edit16"}, false);
    SetEnabled({"RadioButton3", "RadioButton4"}, true);
  } else if (Checked("RadioButton2")) {
    enable({"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11"}, false);
    enable({"Edit12", "Edit13", "Edit14", "Edit15", "Edit16"}, true);
  }
}

}  // namespace vetrix
