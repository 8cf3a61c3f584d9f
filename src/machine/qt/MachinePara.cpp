/*
 * Describes each machine-parameter window as a static table of field groups, radio pairs, Enter
 * chains and locked controls, and builds one generic dialog from such a table. ParaSpecForMachine
 * picks the table whose form name equals the machine format's parameter form. The dialog lays out
 * its boxes from the table and binds each edit to a member pointer of the shared settings: a text
 * change writes the setting while the value is within bounds, and leaving a box or closing the
 * window restores the last accepted value when the number is out of range. Radio clicks write
 * their flag directly.
 */
#include "machine/qt/MachinePara.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "machine/AccessCode.h"
#include "machine/MachineIni.h"
#include "machine/qt/PasswordDlg.h"
#include "platform/Convert.h"
#include "platform/Language.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/TextApplier.h"
#include "platform/qt/NumberEdit.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

namespace {

using M = TMachineSettings;

// Each helper sets exactly one member pointer of the field; WriteField, FormShow and CheckField
// test the pointers in turn to find the setting a box writes.
TParaField Real(const char* labelName, const char* label, const char* edit, ParaFilter filter,
                double M::*member, const char* unit = nullptr) {
  TParaField f{labelName, label, edit, filter};
  f.real = member;
  f.unit = unit;
  return f;
}

TParaField Whole(const char* labelName, const char* label, const char* edit, int M::*member) {
  TParaField f{labelName, label, edit, ParaFilter::Integer};
  f.whole = member;
  return f;
}

TParaField Text(const char* labelName, const char* label, const char* edit, std::string M::*member) {
  TParaField f{labelName, label, edit, ParaFilter::None};
  f.text = member;
  return f;
}

TParaGroup MaxSizeGroup() {
  return {"GroupBox3", "切割机切割最大尺寸",
          {Real("Label7", "最大长度", "Edit7", ParaFilter::Decimal, &M::MaxCutLength),
           Real("Label8", "最大宽度", "Edit8", ParaFilter::Decimal, &M::MaxCutWidth)}};
}

// Shared pair in which the first button sets TwoWayCutting true; only the caption differs between
// the windows that use it.
TParaRadios TwoWayRadios(const char* caption) {
  return {"RadioGroup1", caption, "RadioButton1", "双向切割", "RadioButton2", "单向切割",
          &M::TwoWayCutting, true};
}

// Window geometry of the generated layout.
constexpr int kFormWidth = 480;
constexpr int kGroupLeft = 16;
constexpr int kGroupWidth = kFormWidth - 2 * kGroupLeft;
constexpr int kLineHeight = 32;
constexpr int kColumnWidth = 220;

// Integer-filtered fields go through TextToInt even when they write a double setting, so such a
// setting only receives whole numbers from its box.
double FieldValue(const TParaField& f, const std::string& text) {
  return f.filter == ParaFilter::Integer ? TextToInt(text) : TextToFloat(text);
}

// True when the setting of the field may take the value.
bool FieldHolds(const TParaField& f, double value) {
  // Only one member pointer is set per field, so at most one bound is looked up. A field without a
  // bound accepts every value, and text fields never reach this check.
  std::optional<TMachineBound> bound;
  if (f.real) bound = MachineSettingBound(f.real);
  if (f.whole) bound = MachineSettingBound(f.whole);
  return !bound || bound->Holds(value);
}

// None falls to Decimal here, but BuildForm installs no filter on None fields, so that case never
// reaches this function for them.
NumberKind KindOf(ParaFilter f) {
  switch (f) {
    case ParaFilter::Integer: return NumberKind::Integer;
    case ParaFilter::Signed: return NumberKind::SignedDecimal;
    default: return NumberKind::Decimal;
  }
}

}  // namespace

const TParaFormSpec& CatchParaSpec() {
  // Built once on first call and kept for the program's life. The dialog keeps references to this
  // table and the addresses of its fields, so the table must not change once a dialog uses it.
  static const TParaFormSpec spec{
      "CatchPara",
      {MaxSizeGroup(),
       {"GroupBox1", "直线参数",
        {Real("Label1", "加速度", "Edit1", ParaFilter::Integer, &M::LineAcceleration),
         Real("Label2", "切割速度", "Edit2", ParaFilter::Integer, &M::LineSpeed)}},
       {"GroupBox2", "异形参数",
        {Real("Label4", "加速度", "Edit4", ParaFilter::Integer, &M::ShapeAcceleration),
         Real("Label5", "切割速度", "Edit5", ParaFilter::Integer, &M::ShapeSpeed)}},
       {"GroupBox4", "动作间隔延时", {Whole("Label9", "动作延时", "Edit9", &M::MachineDelay)}}},
      {TwoWayRadios("原材料数量")},
      {{"Edit7", "Edit8"}, {"Edit8", "Edit1"}, {"Edit1", "Edit2"}, {"Edit4", "Edit5"}, {"Edit9", "Button1"}},
      {"Edit7", "Edit8", "Edit1", "Edit2", "Edit4", "Edit5", "Edit9", "RadioButton1", "RadioButton2"},
      true};
  return spec;
}

const TParaFormSpec& PowerlandParaSpec() {
  static const TParaFormSpec spec{
      "PowerlandPara",
      {MaxSizeGroup(),
       {"GroupBox1", "拐角最大角度",
        {Real("Label1", "拐角", "Edit1", ParaFilter::Decimal, &M::MaxCornerAngle)}},
       {"GroupBox2", "第一刀修正",
        {Real("Label2", "X向", "Edit2", ParaFilter::Signed, &M::FirstCutCorrectionX),
         Real("Label3", "Y向", "Edit3", ParaFilter::Signed, &M::FirstCutCorrectionY)}}},
      {{"RadioGroup2", "下刀方式", "RadioButton3", "分段下刀", "RadioButton4", "同时下刀",
        &M::SegmentedSimultaneous, false},
       TwoWayRadios("切割方式"),
       {"RadioGroup3", "切割方向", "RadioButton5", "顺时针", "RadioButton6", "逆时针",
        &M::ContourCutDirection, true}},
      {{"Edit7", "Edit8"}, {"Edit8", "Edit1"}},
      {"Edit7", "Edit8", "Edit1", "Edit2", "Edit3", "RadioButton1", "RadioButton2", "RadioButton3",
       "RadioButton4", "RadioButton5", "RadioButton6"},
      true};
  return spec;
}

const TParaFormSpec& HanJiangParaSpec() {
  static const TParaFormSpec spec{
      "HanJiangPara",
      {MaxSizeGroup(),
       {"GroupBox1", "拐角最大角度",
        {Real("Label1", "拐角", "Edit1", ParaFilter::Decimal, &M::MaxCornerAngle)}}},
      {{"RadioGroup2", "刀具补偿方向", "RadioButton3", "刀具左补偿", "RadioButton4", "刀具右补偿",
        &M::ToolLeftCompensation, true},
       {"RadioGroup1", "圆弧插补方向", "RadioButton1", "正常方向", "RadioButton2", "镜像方向",
        &M::ArcNormalDirection, true}},
      {{"Edit7", "Edit8"}},
      {"Edit7", "Edit8", "Edit1", "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"},
      true};
  return spec;
}

const TParaFormSpec& MachineParaSpec() {
  static const TParaFormSpec spec{
      "MachinePara",
      {MaxSizeGroup(),
       {"GroupBox1", "直线参数",
        {Real("Label1", "加速度", "Edit1", ParaFilter::Integer, &M::LineAcceleration),
         Real("Label2", "切割速度", "Edit2", ParaFilter::Integer, &M::LineSpeed),
         Real("Label3", "切割压力", "Edit3", ParaFilter::Decimal, &M::LinePressure)}},
       {"GroupBox2", "异形参数",
        {Real("Label4", "加速度", "Edit4", ParaFilter::Integer, &M::ShapeAcceleration),
         Real("Label5", "切割速度", "Edit5", ParaFilter::Integer, &M::ShapeSpeed),
         Real("Label6", "切割压力", "Edit6", ParaFilter::Decimal, &M::ShapePressure)}},
       {"GroupBox4", "插补安全最小距离",
        {Real("Label9", "最小距离", "Edit9", ParaFilter::Decimal, &M::InterpMinDistance)}}},
      {},
      {{"Edit7", "Edit8"}, {"Edit8", "Edit1"}, {"Edit1", "Edit2"}, {"Edit2", "Edit3"}, {"Edit3", "Edit4"},
       {"Edit4", "Edit5"}, {"Edit5", "Edit6"}, {"Edit6", "Edit9"}, {"Edit9", "Button1"}},
      {"Edit1", "Edit2", "Edit4", "Edit5", "Edit7", "Edit8", "Edit9"},
      true,
      90, 22, 310, 22,
      {{585, ""}, {586, "GroupBox3"}, {587, "Label7"}, {588, "Label8"}, {589, "GroupBox1"},
       {590, "Label1"}, {591, "Label2"}, {592, "Label3"}, {593, "GroupBox2"}, {590, "Label4"},
       {591, "Label5"}, {592, "Label6"}, {594, "GroupBox4"}, {595, "Label9"}, {596, "Button1"},
       {597, "Button2"}}};
  return spec;
}

const TParaFormSpec& FushanMachineParaSpec() {
  static const TParaFormSpec spec{
      "FushanMachinePara",
      {{"GroupBox1", "整圆下刀点角度",
        {Real("Label1", "角度", "Edit1", ParaFilter::Signed, &M::CircleCutInAngle, "度")}},
       {"GroupBox2", "插补安全最小距离",
        {Real("Label2", "最小距离", "Edit2", ParaFilter::Decimal, &M::InterpMinDistance)}},
       {"GroupBox3", "机器码输出目录", {Text("Label3", "目录", "Edit3", &M::MachineFolder)}}},
      {{"RadioGroup1", "整圆切割方向", "RadioButton1", "顺时针", "RadioButton2", "逆时针",
        &M::CircleCutDirection, true}},
      {{"Edit1", "Edit2"}},
      {},
      false,
      30, 30, 30, 65};
  return spec;
}

const TParaFormSpec& EagleMachineParaSpec() {
  static const TParaFormSpec spec{
      "EagleMachinePara",
      {{"GroupBox1", "机械切割长宽(mm)",
        {Real("Label1", "长度", "Edit1", ParaFilter::Signed, &M::MaxCutLength),
         Real("Label2", "宽度", "Edit2", ParaFilter::Decimal, &M::MaxCutWidth)}}},
      {},
      {{"Edit1", "Edit2"}},
      {},
      false};
  return spec;
}

// Linear search over all six tables. An empty form name matches none of them, and null comes back
// when no table carries the name.
const TParaFormSpec* ParaSpecForMachine(int machineType) {
  const std::string& form = MachineFormatOf(machineType).ParaForm;
  for (const TParaFormSpec* spec : {&FushanMachineParaSpec(), &MachineParaSpec(), &EagleMachineParaSpec(),
                                    &CatchParaSpec(), &PowerlandParaSpec(), &HanJiangParaSpec()})
    if (!form.empty() && form == spec->formName) return spec;
  return nullptr;
}

TMachineParaForm::TMachineParaForm(const TParaFormSpec& spec, TMachineSettings& settings, Services* services,
                                   TLanguageTable* language, int languageIndex, QWidget* parent)
    : QDialog(parent),
      spec_(spec),
      settings_(settings),
      services_(services),
      language_(language),
      languageIndex_(languageIndex) {
  // The same name keys the dialog as the parent of the table's top-level boxes in BuildControls.
  setObjectName(QString::fromUtf8(spec.formName));
  setModal(false);
  setWindowTitle(U("切割机参数"));
  // The window gets a title, a system menu and a close button only, with no minimize or maximize
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  BuildForm();
}

TMachineParaForm::~TMachineParaForm() {
  // Hiding the window on its way out takes the keyboard from the box that has
  // it, and leaving a box checks it: by then the check would read a window
  // whose parts are gone, so the controls stop reaching the window first.
  for (QWidget* w : std::as_const(controls_)) w->disconnect(this);
}

void TMachineParaForm::BuildForm() {
  // The boxes: groups stacked from the top, fields two per line, radio groups
  // below them, the buttons at the bottom. The texts outlive the table.
  std::vector<TControlBox> boxes;
  const char* form = spec_.formName;
  // Worked layout for MachineParaSpec: groups with 2, 3, 3 and 1 fields take 1, 2, 2 and 1 lines,
  // so their heights are 60, 92, 92 and 60. Their tops run 12, 80, 180 and 280, ending at 348;
  // with no radios the buttons sit at 352 and the window is 396 high.
  int top = 12;
  for (const TParaGroup& g : spec_.groups) {
    const int lines = static_cast<int>((g.fields.size() + 1) / 2);
    boxes.push_back({ControlKind::GroupBox, g.name, form, g.caption, kGroupLeft, top, kGroupWidth,
                     28 + lines * kLineHeight, 0, 0});
    for (size_t i = 0; i < g.fields.size(); ++i) {
      const TParaField& f = g.fields[i];
      // Even indices go in the left column and odd ones in the right: field 2 of a group is on the
      // left of its second line, at y = 22 + 32 = 54 inside the group box.
      const int col = static_cast<int>(i % 2), line = static_cast<int>(i / 2);
      const int y = 22 + line * kLineHeight;
      boxes.push_back({ControlKind::Label, f.labelName, g.name, f.label, 14 + col * kColumnWidth, y + 3, 72, 18, 0, 0});
      // A free-text box spans both columns at 330 wide, instead of the 110 of one column.
      const int editWidth = f.filter == ParaFilter::None ? 2 * kColumnWidth - 110 : 110;
      boxes.push_back({ControlKind::Edit, f.edit, g.name, "", 90 + col * kColumnWidth, y, editWidth, 24, 0, 0});
      // The unit label sits 6 pixels past its edit, at x 206 for a left-column field.
      if (f.unit)
        boxes.push_back({ControlKind::Label, "LabelUnit", g.name, f.unit, 90 + col * kColumnWidth + editWidth + 6,
                         y + 3, 30, 18, 0, 0});
    }
    top += 28 + lines * kLineHeight + 8;
  }
  for (const TParaRadios& r : spec_.radios) {
    // All radio groups of a window share the table's button positions. The group is made tall
    // enough for the lower button: 52 with the defaults, and 95 when the buttons stack at tops 30
    // and 65.
    const int height = std::max(spec_.firstTop, spec_.secondTop) + 30;
    boxes.push_back({ControlKind::GroupBox, r.group, form, r.caption, kGroupLeft, top, kGroupWidth, height, 0, 0});
    boxes.push_back({ControlKind::Radio, r.first, r.group, r.firstCaption, spec_.firstLeft, spec_.firstTop, 120, 22, 0, 0});
    boxes.push_back({ControlKind::Radio, r.second, r.group, r.secondCaption, spec_.secondLeft, spec_.secondTop, 120,
                     22, 0, 0});
    top += height + 8;
  }
  top += 4;
  // With the access-code button the two buttons sit at x 90 and 280; alone, the exit button is
  // centred at 185.
  if (spec_.codeButton) {
    boxes.push_back({ControlKind::Button, "Button1", form, "退   出", 90, top, 110, 28, 0, 0});
    boxes.push_back({ControlKind::Button, "Button2", form, "密   码", kFormWidth - 200, top, 110, 28, 0, 0});
  } else {
    boxes.push_back({ControlKind::Button, "Button1", form, "退   出", (kFormWidth - 110) / 2, top, 110, 28, 0, 0});
  }
  // The extra 44 leaves room for the 28-pixel button row plus a 16-pixel margin below it.
  setFixedSize(kFormWidth, top + 44);
  controls_ = BuildControls({{QString::fromUtf8(form), this}}, boxes);

  for (const char* name : {"Button1", "Button2"})
    if (auto* b = qobject_cast<QPushButton*>(Control(name))) {
      // No button may act as default, so Enter in an edit does not press a button.
      b->setAutoDefault(false);
      b->setDefault(false);
    }
  ReturnPressesButtons(*this, controls_, {"Button1", "Button2"});
  for (QWidget* w : controls_)
    if (auto* label = qobject_cast<QLabel*>(w)) label->setTextFormat(Qt::PlainText);

  for (const TParaGroup& g : spec_.groups)
    for (const TParaField& f : g.fields) {
      QLineEdit* edit = Edit(f.edit);
      // Free-text fields take any input; numeric fields get the filter matching their kind.
      if (f.filter != ParaFilter::None) InstallNumberFilter(edit, KindOf(f.filter), services_);
      // Every keystroke writes through WriteField. Leaving the box or pressing Enter runs
      // CheckField, the only place an out-of-range number is reported.
      connect(edit, &QLineEdit::textChanged, this, [this, &f] { WriteField(f); });
      connect(edit, &QLineEdit::editingFinished, this, [this, &f] { CheckField(f); });
    }
  for (const TParaRadios& r : spec_.radios) {
    auto* first = qobject_cast<QRadioButton*>(Control(r.first));
    auto* second = qobject_cast<QRadioButton*>(Control(r.second));
    // Only user clicks write the flag; checking a button from code emits no clicked signal.
    connect(first, &QRadioButton::clicked, this, [this, &r] { settings_.*r.flag = r.firstMeansTrue; });
    connect(second, &QRadioButton::clicked, this, [this, &r] { settings_.*r.flag = !r.firstMeansTrue; });
  }
  for (const auto& [from, to] : spec_.enterChain) {
    // The target is looked up once here. Enter skips the move when the target is missing or
    // disabled, as locked controls are.
    QWidget* next = Control(to);
    connect(Edit(from), &QLineEdit::returnPressed, this, [next] {
      if (next && next->isEnabled()) next->setFocus();
    });
  }
  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this, [this] { Button1Click(); });
  // Button2 exists only in windows that have the access-code button.
  if (auto* b = qobject_cast<QPushButton*>(Control("Button2")))
    connect(b, &QPushButton::clicked, this, [this] { Button2Click(); });
}

QLineEdit* TMachineParaForm::Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }

void TMachineParaForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TMachineParaForm::FormShow() {
  // Filling the boxes must not write back: a whole-number box showing a real
  // setting would otherwise cut the setting just by being shown.
  filling_ = true;
  for (const TParaGroup& g : spec_.groups)
    for (const TParaField& f : g.fields) {
      std::string text;
      if (f.real) text = FloatToText(settings_.*f.real);
      if (f.whole) text = std::to_string(settings_.*f.whole);
      // taken_ is seeded with the shown value, so CheckField has a value to restore even if a box
      // is refused before it was ever left.
      if (f.real) taken_[&f] = settings_.*f.real;
      if (f.whole) taken_[&f] = settings_.*f.whole;
      if (f.text) text = settings_.*f.text;
      Edit(f.edit)->setText(QString::fromStdString(text));
    }
  filling_ = false;
  for (const TParaRadios& r : spec_.radios) {
    const bool firstChecked = (settings_.*r.flag) == r.firstMeansTrue;
    CheckRadio(qobject_cast<QRadioButton*>(Control(firstChecked ? r.first : r.second)));
  }
  // Protected controls lock again on every showing, so an unlock lasts only until the window is
  // next shown.
  SetLocked(true);
  if (language_) {
    language_->EnsureLoaded();
    ApplyTexts(*this, spec_.textIds, *language_, languageIndex_);
  }
}

void TMachineParaForm::SetLocked(bool locked) {
  // Names absent from this window's controls are skipped.
  for (const char* name : spec_.locked)
    if (QWidget* w = Control(name)) w->setEnabled(!locked);
}

void TMachineParaForm::WriteField(const TParaField& f) {
  if (filling_) return;
  const std::string text = Edit(f.edit)->text().toStdString();
  // Free text is stored unchecked on every change.
  if (f.text) {
    settings_.*f.text = text;
    return;
  }
  const double value = FieldValue(f, text);
  // An out-of-bound value leaves the setting as it was. While typing towards a number, only the
  // partial entries that are themselves in bounds get written.
  if (!FieldHolds(f, value)) return;
  if (f.real) settings_.*f.real = value;
  if (f.whole) settings_.*f.whole = static_cast<int>(value);
}

void TMachineParaForm::CheckField(const TParaField& f) {
  // Text fields have no bounds to check, and a change made while filling does not come from the
  // operator.
  if (filling_ || f.text) return;
  const double value = FieldValue(f, Edit(f.edit)->text().toStdString());
  if (FieldHolds(f, value)) {
    // The accepted value becomes the one to fall back to the next time.
    taken_[&f] = value;
    return;
  }
  // The digits typed on the way to the refused number were taken one by one:
  // the setting goes back to what the box held when it was last left.
  const TMachineBound bound = f.real ? *MachineSettingBound(f.real) : *MachineSettingBound(f.whole);
  const auto it = taken_.find(&f);
  // Without a recorded value, the current setting is kept as it is.
  const double kept = it != taken_.end() ? it->second : f.real ? settings_.*f.real : settings_.*f.whole;
  if (f.real) settings_.*f.real = kept;
  if (f.whole) settings_.*f.whole = static_cast<int>(kept);
  // The text is set under filling_, so the restored text does not run WriteField again; a whole
  // setting is also shown through FloatToText.
  filling_ = true;
  Edit(f.edit)->setText(QString::fromStdString(FloatToText(kept)));
  filling_ = false;
  // Without services the value is still restored, only without a message.
  if (services_)
    services_->MessageBox("切割机参数", std::string(f.label) + " 超出范围（" + FloatToText(bound.min) + " 到 " +
                                            FloatToText(bound.max) + "），保留 " + FloatToText(kept));
}

void TMachineParaForm::Button1Click() { close(); }

void TMachineParaForm::Button2Click() {
  // The QPointer clears itself when the dialog is deleted (it carries WA_DeleteOnClose), so the
  // next click makes a new dialog and connection. Otherwise the existing dialog is reused.
  if (!password_) {
    password_ = new TPasswordDlg(language_, languageIndex_, this);
    password_->setAttribute(Qt::WA_DeleteOnClose);
    connect(password_, &TPasswordDlg::codeEntered, this, &TMachineParaForm::CodeEntered);
  }
  // open() shows the dialog window-modal over this form.
  password_->open();
}

void TMachineParaForm::CodeEntered(const QString& code) {
  // An empty stored hash falls back to the built-in default hash.
  const std::string& stored =
      settings_.AccessCodeHash.empty() ? std::string(kDefaultAccessCodeHash) : settings_.AccessCodeHash;
  const bool matches = AccessCodeMatches(stored, code.toStdString());
  // The outcome comes from the machine type together with the match. The lock-with-message case
  // locks and then falls through to the same message as the plain message case.
  switch (AccessCodeAnswer(settings_.MachineType, matches)) {
    case TAccessCodeAnswer::Unlock:
      SetLocked(false);
      break;
    case TAccessCodeAnswer::LockWithMessage:
      SetLocked(true);
      [[fallthrough]];
    case TAccessCodeAnswer::Message:
      if (services_) services_->MessageBox("机器密码检查", "机器密码不正确！");
      break;
    case TAccessCodeAnswer::Nothing:
      break;
  }
}

void TMachineParaForm::done(int result) {
  // Every box is checked on close, including one that still has focus, so an out-of-range number
  // is restored and reported before the window hides; closed is emitted after that.
  for (const TParaGroup& g : spec_.groups)
    for (const TParaField& f : g.fields) CheckField(f);
  QDialog::done(result);
  emit closed();
}

}  // namespace vetrix
