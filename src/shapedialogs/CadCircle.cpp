/*
 * Drives the round-glass dialog in two modes. Under 设计正圆 (RadioButton3), RadioButton1 or
 * RadioButton2 picks the radius in Edit9 or the diameter in Edit10; under 三点定圆 (RadioButton4),
 * three points go in Edit11 to Edit16. A click on any of the four radios calls UpdateModeControls,
 * which enables the active mode's fields and disables the other mode's. The spec renames the order
 * block's edits to customer Edit6, quantity Edit7 and grinding Edit8. So its enter chain skips
 * Edit25, Edit13 and Edit23 and runs Edit4 or Edit5 → Edit6 → Edit7 → Edit8 before it branches.
 */
#include "shapedialogs/CadCircle.h"

#include <QLineEdit>
#include <QRadioButton>

#include "shapebuild/Circle_Cad.h"

namespace vetrix {

namespace {
using K = ControlKind;

// Radius and diameter sit in RadioGroup1 with their edits; the six point fields
// in GroupBox1.
constexpr TControlBox kControls[] = {
    {K::Radio, "RadioButton3", "", "设计正圆", 420, 60, 160, 28, 14, 0},
    {K::GroupBox, "RadioGroup1", "", "圆参数", 420, 92, 360, 140, 14, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "半径", 20, 40, 90, 28, 0, 0},
    {K::Edit, "Edit9", "RadioGroup1", "0", 120, 38, 130, 32, 0, 0},
    {K::Spin, "SpinButton9", "RadioGroup1", "", 250, 38, 25, 32, 0, 0},
    {K::Radio, "RadioButton2", "RadioGroup1", "直径", 20, 88, 90, 28, 0, 0},
    {K::Edit, "Edit10", "RadioGroup1", "0", 120, 86, 130, 32, 0, 0},
    {K::Spin, "SpinButton10", "RadioGroup1", "", 250, 86, 25, 32, 0, 0},
    {K::Radio, "RadioButton4", "", "三点定圆", 420, 244, 160, 28, 14, 0},
    {K::GroupBox, "GroupBox1", "", "圆参数", 420, 276, 360, 170, 14, 0},
    {K::Label, "Label13", "GroupBox1", "点1-X", 10, 38, 60, 24, 0, 0},
    {K::Edit, "Edit11", "GroupBox1", "0", 70, 34, 80, 32, 0, 0},
    {K::Spin, "SpinButton11", "GroupBox1", "", 150, 34, 25, 32, 0, 0},
    {K::Label, "Label14", "GroupBox1", "点1-Y", 185, 38, 60, 24, 0, 0},
    {K::Edit, "Edit12", "GroupBox1", "0", 245, 34, 80, 32, 0, 0},
    {K::Spin, "SpinButton12", "GroupBox1", "", 325, 34, 25, 32, 0, 0},
    {K::Label, "Label15", "GroupBox1", "点2-X", 10, 82, 60, 24, 0, 0},
    {K::Edit, "Edit13", "GroupBox1", "0", 70, 78, 80, 32, 0, 0},
    {K::Spin, "SpinButton13", "GroupBox1", "", 150, 78, 25, 32, 0, 0},
    {K::Label, "Label16", "GroupBox1", "点2-Y", 185, 82, 60, 24, 0, 0},
    {K::Edit, "Edit14", "GroupBox1", "0", 245, 78, 80, 32, 0, 0},
    {K::Spin, "SpinButton14", "GroupBox1", "", 325, 78, 25, 32, 0, 0},
    {K::Label, "Label17", "GroupBox1", "点3-X", 10, 126, 60, 24, 0, 0},
    {K::Edit, "Edit15", "GroupBox1", "0", 70, 122, 80, 32, 0, 0},
    {K::Spin, "SpinButton15", "GroupBox1", "", 150, 122, 25, 32, 0, 0},
    {K::Label, "Label18", "GroupBox1", "点3-Y", 185, 126, 60, 24, 0, 0},
    {K::Edit, "Edit16", "GroupBox1", "0", 245, 122, 80, 32, 0, 0},
    {K::Spin, "SpinButton16", "GroupBox1", "", 325, 122, 25, 32, 0, 0},
};

// The grinding steps by 0.5 both ways and has no lower limit; its down step
// reads bad text as 0.
constexpr TFieldKind kCircleGrinding{NumberKind::SignedDecimal, 0.5, false, 0.5,
                                     TDownRule::Signed, false, false};

constexpr TNumberField kFields[] = {
    {"Edit9", "SpinButton9", kLengthField},       {"Edit10", "SpinButton10", kLengthField},
    {"Edit11", "SpinButton11", kCoordinateField}, {"Edit12", "SpinButton12", kCoordinateField},
    {"Edit13", "SpinButton13", kCoordinateField}, {"Edit14", "SpinButton14", kCoordinateField},
    {"Edit15", "SpinButton15", kCoordinateField}, {"Edit16", "SpinButton16", kCoordinateField},
};

// From the grinding edit Edit8, Enter has three steps, one per branch, each naming the radios that
// mark it. RadioButton3 with RadioButton1 leads to Edit9, RadioButton3 with RadioButton2 to
// Edit10, and RadioButton4 to Edit11; from there the points run in order to Edit16.
constexpr TEnterStep kEnterChain[] = {
    {"Edit1", "Edit2"},  {"Edit2", "Edit3"},  {"Edit3", "Edit4"},   {"Edit4", "Edit6"},
    {"Edit5", "Edit6"},  {"Edit6", "Edit7"},  {"Edit7", "Edit8"},
    {"Edit8", "Edit9", "RadioButton3", "RadioButton1"},
    {"Edit8", "Edit10", "RadioButton3", "RadioButton2"},
    {"Edit8", "Edit11", "RadioButton4"},
    {"Edit11", "Edit12"}, {"Edit12", "Edit13"}, {"Edit13", "Edit14"}, {"Edit14", "Edit15"},
    {"Edit15", "Edit16"},
};

// Id 281 serves both RadioGroup1 and GroupBox1, whose captions are both 圆参数.
constexpr TCaptionId kCaptions[] = {
    {828, ""},
    {280, "RadioButton3"}, {281, "RadioGroup1"}, {281, "GroupBox1"}, {282, "RadioButton1"},
    {283, "RadioButton2"}, {284, "RadioButton4"}, {285, "Label13"},  {286, "Label14"},
    {287, "Label15"},      {288, "Label16"},      {289, "Label17"},  {290, "Label18"},
};

constexpr const char* kShortSpins[] = {"SpinButton11", "SpinButton12", "SpinButton13",
                                       "SpinButton14", "SpinButton15", "SpinButton16"};

constexpr const char* kPointFields[] = {"Edit11", "Edit12", "Edit13", "Edit14", "Edit15", "Edit16"};

TShapeDialogSpec CircleSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadCircle";
  s.Title = "圆辅助设计";
  // The order block's fields are Edit6 to Edit8 here, because Edit13, an order edit in the other
  // dialogs, is point 2-X in this one.
  s.Order.CustomerLabel = "Label10";
  s.Order.CustomerEdit = "Edit6";
  s.Order.QuantityLabel = "Label11";
  s.Order.QuantityEdit = "Edit7";
  s.Order.QuantitySpin = "SpinButton7";
  s.Order.GrindingLabel = "Label12";
  s.Order.GrindingEdit = "Edit8";
  s.Order.GrindingSpin = "SpinButton8";
  s.Order.AreaLabel = "Label9";
  s.Order.DesignCaption = "设 计";
  s.Order.ClearCaption = "清  空";
  s.Order.ReportCaption = "报 表 ";
  s.Order.AllEdgesCaption = "四边掰边一致";
  s.Order.EdgeKind = kStrictLengthField;
  s.Order.GrindingKind = kCircleGrinding;
  s.Controls = kControls;
  s.Fields = kFields;
  s.EnterChain = kEnterChain;
  s.Captions = kCaptions;
  s.ShapeScaledFirst = true;
  s.ShortSpins = kShortSpins;
  return s;
}
const TShapeDialogSpec kSpec = CircleSpec();
}  // namespace

TCadCircle::TCadCircle(const TShapeDialogContext& context, QWidget* parent)
    : TShapeDialog(context, kSpec, parent) {
  for (const char* r : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"})
    connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
  // The mode is checked before the radius. setChecked emits no clicked, so UpdateModeControls does
  // not run from these two lines.
  Radio("RadioButton3")->setChecked(true);
  Radio("RadioButton1")->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadCircle::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TCircle_Cad>(form, env);
}

void TCadCircle::ResetShapeFields() {
  for (const char* e : {"Edit9", "Edit10"}) SetEdit(e, "0");
  for (const char* e : kPointFields) SetEdit(e, "0");
}

void TCadCircle::ShowShapeDefaults() {
  // Radius and diameter both get 1000. Which of the two edits is enabled still follows
  // RadioButton1 or RadioButton2, and this method leaves those radios as they were.
  CheckRadio(Radio("RadioButton3"));
  SetEdit("Edit9", "1000");
  SetEdit("Edit10", "1000");
}

void TCadCircle::ClearShapeFields() {
  SetEdit("Edit9", "0");
  for (const char* e : kPointFields) SetEdit(e, "0");
  // RadioButton1 is checked before RadioButton3, so the radius is the chosen size once the mode is
  // back; focus then goes to the radius edit.
  CheckRadio(Radio("RadioButton1"));
  CheckRadio(Radio("RadioButton3"));
  Edit("Edit9")->setFocus(Qt::OtherFocusReason);
}

void TCadCircle::UpdateModeControls() {
  // Worked case: RadioButton3 with RadioButton2 enables RadioButton1, RadioButton2, Edit10 and
  // SpinButton10. It disables Edit9, SpinButton9 and all six point edits with their spins. If
  // neither mode radio is checked, nothing changes.
  if (Checked("RadioButton3")) {
    SetEnabled({"RadioButton1", "RadioButton2"}, true);
    SetEnabled({"Edit9", "SpinButton9"}, Checked("RadioButton1"));
    SetEnabled({"Edit10", "SpinButton10"}, Checked("RadioButton2"));
    for (const char* e : kPointFields) SetEnabled({e}, false);
    SetEnabled({"SpinButton11", "SpinButton12", "SpinButton13", "SpinButton14", "SpinButton15",
                "SpinButton16"},
               false);
  } else if (Checked("RadioButton4")) {
    SetEnabled({"RadioButton1", "RadioButton2", "Edit9", "Edit10", "SpinButton9", "SpinButton10"},
               false);
    for (const char* e : kPointFields) SetEnabled({e}, true);
    SetEnabled({"SpinButton11", "SpinButton12", "SpinButton13", "SpinButton14", "SpinButton15",
                "SpinButton16"},
               true);
  }
}

}  // namespace vetrix
