/*
 * Asks for a first and last sheet number and hands the pair to the range command given at
 * construction. The constructor builds the controls from the layout table, binds each edit to
 * whole-number input with its spin button, and wires the two buttons. Each showing resets the
 * range to 1 through the used-sheet count and applies language texts when a table was set. OK
 * refuses a backwards range and otherwise closes before calling the command; both buttons end in
 * done, which emits closed.
 */
#include "machine/qt/MachineOutNo.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Convert.h"
#include "platform/Language.h"
#include "platform/Services.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {

namespace {

// Layout table fed to BuildControls: each spin button sits just right of its edit (the edit starts
// at 92 and is 113 wide, ending at 205, and the spin starts at 207).
constexpr TControlBox kControls[] = {
    {ControlKind::Label, "Label1", "MachineOutNo", "起始图号", 24, 22, 60, 16, 0, 0},
    {ControlKind::Edit, "Edit1", "MachineOutNo", "", 92, 18, 113, 22, 0, 0},
    {ControlKind::Spin, "SpinButton1", "MachineOutNo", "", 207, 18, 17, 22, 0, 0},
    {ControlKind::Label, "Label2", "MachineOutNo", "结束图号", 24, 58, 60, 16, 0, 0},
    {ControlKind::Edit, "Edit2", "MachineOutNo", "", 92, 54, 113, 22, 0, 0},
    {ControlKind::Spin, "SpinButton2", "MachineOutNo", "", 207, 54, 17, 22, 0, 0},
    {ControlKind::Button, "Button1", "MachineOutNo", "确   定", 32, 98, 80, 26, 0, 0},
    {ControlKind::Button, "Button2", "MachineOutNo", "取   消", 144, 98, 80, 26, 0, 0},
};

constexpr TTextEntry kTexts[] = {
    {580, ""}, {581, "Label1"}, {582, "Label2"}, {583, "Button1"}, {584, "Button2"}};

}  // namespace

std::span<const TTextEntry> TMachineOutNo::TextEntries() { return kTexts; }

void TMachineOutNo::SetLanguage(TLanguageTable* table, int column) {
  language_ = table;
  languageColumn_ = column;
}

TMachineOutNo::TMachineOutNo(Services& services, int usedSheets,
                             std::function<void(int, int)> rangeCommand, QWidget* parent)
    : QDialog(parent), services_(services), usedSheets_(usedSheets),
      rangeCommand_(std::move(rangeCommand)) {
  setObjectName("MachineOutNo");
  setWindowTitle(QString::fromUtf8("机器码选择输出范围"));
  setModal(false);
  setFixedSize(256, 142);
  controls_ = BuildControls({{"MachineOutNo", this}}, kControls);
  const std::pair<const char*, const char*> pairs[] = {{"Edit1", "SpinButton1"},
                                                       {"Edit2", "SpinButton2"}};
  // Both edits take whole numbers only, and each spin button steps its edit by 1 under the
  // IntFloor rule.
  for (const auto& [editName, spinName] : pairs) {
    InstallNumberFilter(Edit(editName), NumberKind::Integer, &services_);
    if (auto* spin = qobject_cast<TSpinButton*>(Control(spinName)))
      AttachSpin(spin, Edit(editName), 1, SpinRule::IntFloor);
  }
  // Neither button becomes an automatic default, so focusing one does not make Enter press it.
  for (const char* name : {"Button1", "Button2"})
    if (auto* b = qobject_cast<QPushButton*>(Control(name))) b->setAutoDefault(false);
  ReturnWalksToConfirm(*this, controls_, 2);
  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this,
          [this] { Button1Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button2")), &QPushButton::clicked, this,
          [this] { Button2Click(); });
}

QLineEdit* TMachineOutNo::Edit(const char* name) const {
  return qobject_cast<QLineEdit*>(Control(name));
}

void TMachineOutNo::showEvent(QShowEvent* event) {
  // Reset on every showing, so a range typed earlier is not kept: with 12 used sheets the boxes
  // read 1 and 12.
  Edit("Edit1")->setText("1");
  Edit("Edit2")->setText(QString::number(usedSheets_));
  if (language_) {
    language_->EnsureLoaded();
    ApplyTexts(*this, kTexts, *language_, languageColumn_);
  }
  QDialog::showEvent(event);
}

void TMachineOutNo::Button1Click() {
  const int first = TextToInt(Edit("Edit1")->text().toStdString());
  const int last = TextToInt(Edit("Edit2")->text().toStdString());
  // An equal start and end passes; 5 to 3 shows the refusal and leaves the dialog open for another
  // try.
  if (last < first) {
    services_.MessageBox("", kRangeRefusedText);
    return;
  }
  // accept runs done first, so closed is emitted before the command runs with the pair.
  accept();
  if (rangeCommand_) rangeCommand_(first, last);
}

void TMachineOutNo::Button2Click() { reject(); }

void TMachineOutNo::done(int result) {
  QDialog::done(result);
  emit closed();
}

}  // namespace vetrix
