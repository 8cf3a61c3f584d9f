// The input window's store pages, its optimisation and display pages, and
// how the window is fitted to the chosen cutting machine.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

#include "app/Application.h"
#include "machine/MachineIni.h"
#include "orderdata/Operater.h"
#include "orderdata/SettingsFile.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "platform/qt/FormLayout.h"
#include "shapes/MachineFormats.h"
#include "ui/InputData.h"
#include "ui/texts/LanguageSwitch.h"
#include "ui/ShapeLibrary.h"

namespace vetrix {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

bool Checked(const TDataInput& w, const char* name) {
  auto* b = w.Control<QAbstractButton>(name);
  return b && b->isChecked();
}

void Enable(const TDataInput& w, std::initializer_list<const char*> names, bool on) {
  for (const char* n : names)
    if (QWidget* c = w.Control(n)) c->setEnabled(on);
}

void Show(const TDataInput& w, std::initializer_list<const char*> names, bool on) {
  for (const char* n : names)
    if (QWidget* c = w.Control(n)) c->setVisible(on);
}

// The filter boxes of one store page and the routine they run.
struct TStoreFilter {
  const char* type;
  const char* thickness;
  const char* third;
  void (TDataInput::*filter)();
};
constexpr TStoreFilter kStoreFilters[] = {
    {"ComboBox1", "ComboBox2", "ComboBox3", &TDataInput::FilterWareHouse},
    {"ComboBox4", "ComboBox5", "ComboBox6", &TDataInput::FilterRemain},
    {"ComboBox7", "ComboBox8", "ComboBox9", &TDataInput::FilterSmallPeice},
};
}  // namespace

// --- store pages ---

void TDataInput::BindStorePages() {
  for (const TStoreFilter& f : kStoreFilters)
    for (const char* box : {f.type, f.thickness, f.third}) {
      auto* combo = Control<QComboBox>(box);
      // Each of the nine filter boxes gets one more item from the application's text table, added
      // before the connection below so the change of text this may cause runs no filter while
      // binding.
      combo->addItem(Q(App().Text(770)));
      // All three boxes of a page run the same filter routine through the member pointer from the
      // table, so changing any one of them filters the page again.
      connect(combo, &QComboBox::currentTextChanged, this,
              [this, filter = f.filter] { (this->*filter)(); });
    }
  struct TSortButton {
    const char* button;
    void (TUse_Module::*sort)();
  };
  for (const auto& b : {TSortButton{"Button7", &TUse_Module::SortWareHouseByType},
                        {"Button8", &TUse_Module::SortWareHouseByThickness},
                        {"Button9", &TUse_Module::SortRemainByType},
                        {"Button10", &TUse_Module::SortRemainByThickness},
                        {"Button11", &TUse_Module::SortSmallPeiceByType},
                        {"Button12", &TUse_Module::SortSmallPeiceByThickness},
                        {"Button14", &TUse_Module::SortManagerByOrder}})
    connect(Control<QPushButton>(b.button), &QPushButton::clicked, this, [this, sort = b.sort] {
      if (module_ && DatabaseOpen()) (module_->*sort)();
    });
  // 打开: the work sheet of the register's current row.
  connect(Control<QPushButton>("Button13"), &QPushButton::clicked, this, [this] {
    if (!module_ || !DatabaseOpen()) return;
    TDataSet& t = module_->ADOManagerTable;
    // An inactive or empty register gives an empty path, which is still passed to OpenWorkSheet.
    const std::string path = t.Active() && !t.IsEmpty() ? t.AsString("FullName") : std::string();
    commands_->OpenWorkSheet(path);
  });
}

void TDataInput::RunStoreFilter(int page) {
  // No filtering happens while startup is pending, while NoDeleteConfirm is set, without a module,
  // or while the module works in memory.
  if (App().StartupPending || App().NoDeleteConfirm || !module_ || module_->InMemory()) return;
  // The page must be 0, 1 or 2, since it indexes the three-entry table.
  const TStoreFilter& f = kStoreFilters[page];
  auto text = [this](const char* name) {
    auto* box = Control<QComboBox>(name);
    // Putting the cursor at position 0 makes the edit show the start of a long text.
    if (QLineEdit* e = box->lineEdit()) e->setCursorPosition(0);
    return box->currentText().toStdString();
  };
  // The boxes are read as type, third, thickness, but the module's filters take type, thickness,
  // third.
  const std::string type = text(f.type), third = text(f.third), thickness = text(f.thickness);
  switch (page) {
    case 0: module_->FilterWareHouse(type, thickness, third); break;
    case 1: module_->FilterRemain(type, thickness, third); break;
    default: module_->FilterSmallPeice(type, thickness, third); break;
  }
  if (page < 2) {
    // The order totals wait for the next entry into a piece grid.
    App().OrderImported = true;
    App().OrderImported = false;
  }
}

void TDataInput::FilterWareHouse() { RunStoreFilter(0); }
void TDataInput::FilterRemain() { RunStoreFilter(1); }
void TDataInput::FilterSmallPeice() { RunStoreFilter(2); }

// --- optimisation and display pages ---

void TDataInput::BindSettingsPages() {
  // Clicking any cut-direction button reworks which priorities can be chosen.
  for (const char* direction : CutDirectionKeys())
    connect(Control<QRadioButton>(SettingsKeyControl(direction)), &QRadioButton::clicked, this,
            [this] { UpdateCutDirection(); });
  connect(Control<QCheckBox>("CheckBox20"), &QCheckBox::toggled, this, [this] { UpdateSmartStep(); });
  // Every change of Edit19's text is written straight into the optimisation settings' edge
  // distance through TextToFloat, with no need to leave the field.
  connect(Control<QLineEdit>("Edit19"), &QLineEdit::textChanged, this, [](const QString& t) {
    App().OptimiseSettings.EdgeDistance = TextToFloat(t.toStdString());
  });
  // 2个每页 and 4个每页 leave no room for the cut route.
  for (const char* name : {"RadioButton12", "RadioButton13"})
    connect(Control<QRadioButton>(name), &QRadioButton::clicked, this,
            [this] { Control("CheckBox13")->setEnabled(Checked(*this, "RadioButton11")); });
  // One drawing per page has room for it again.
  connect(Control<QRadioButton>("RadioButton11"), &QRadioButton::clicked, this,
          [this] { Control("CheckBox13")->setEnabled(Checked(*this, "RadioButton11")); });
  for (const char* name : {"RadioButton32", "RadioButton33", "RadioButton34"})
    connect(Control<QRadioButton>(name), &QRadioButton::clicked, this,
            [this] { Enable(*this, {"Edit9", "SpinButton6"}, Checked(*this, "RadioButton34")); });
  for (const char* name : {"RadioButton37", "RadioButton38", "RadioButton39", "RadioButton42"})
    connect(Control<QRadioButton>(name), &QRadioButton::clicked, this, [this] {
      // RadioButton37, 38 and 39 give orders 1, 2 and 3; when none of them is checked, for example
      // after clicking RadioButton42, the stored order keeps its previous value.
      int& order = App().DisplaySettings.LabelSizeOrder;
      if (Checked(*this, "RadioButton37")) order = 1;
      else if (Checked(*this, "RadioButton38")) order = 2;
      else if (Checked(*this, "RadioButton39")) order = 3;
    });
  connect(Control<QPushButton>("Button5"), &QPushButton::clicked, this, [this] { Button5Click(); });
  // Leaving the set number of labels leaves at least 1 there.
  Control("Edit9")->installEventFilter(this);
  // Enter walks the label fields.
  static constexpr const char* kChain[] = {"Edit18", "Edit20", "Edit21", "Edit22", "Edit15",
                                           "Edit11", "Edit16", "Edit17", "Edit10", "Edit14"};
  // The loop stops one short of the end, so the ten fields get nine links and Enter in Edit14
  // moves nowhere; each connection uses the target field as its context.
  for (size_t i = 0; i + 1 < std::size(kChain); ++i) {
    QWidget* next = Control(kChain[i + 1]);
    connect(Control<QLineEdit>(kChain[i]), &QLineEdit::returnPressed, next,
            [next] { next->setFocus(); });
  }
}

// Only a focus-out of Edit9 acts; the text is rewritten as the larger of its number and 1, so "0"
// or "-3" becomes "1" and "5" stays "5".
void TDataInput::Edit9Left(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut || watched != Control("Edit9")) return;
  auto* edit = Control<QLineEdit>("Edit9");
  edit->setText(QString::number(std::max(TextToInt(edit->text().toStdString()), 1)));
}

namespace {
// The key of the cut direction whose button is checked; nullptr for none.
const char* CheckedCutDirection(const TDataInput& w) {
  // When several direction buttons report checked, the first in CutDirectionKeys order is
  // returned.
  for (const char* direction : CutDirectionKeys())
    if (Checked(w, SettingsKeyControl(direction))) return direction;
  return nullptr;
}
// Only the priorities the direction allows can be chosen.
void EnablePriorities(const TDataInput& w, const char* direction) {
  // Each priority control is enabled or disabled according to CutDirectionAllows for the given
  // direction.
  for (const char* priority : CutPriorityKeys())
    w.Control(SettingsKeyControl(priority))->setEnabled(CutDirectionAllows(direction, priority));
}
}  // namespace

void TDataInput::UpdateCutDirection() {
  const char* direction = CheckedCutDirection(*this);
  // With no direction checked the priority controls keep their current state and choice.
  if (!direction) return;
  EnablePriorities(*this, direction);
  // The priority that CutPriorityTakenBy names for the direction is then checked.
  CheckRadio(Control<QRadioButton>(SettingsKeyControl(CutPriorityTakenBy(direction))));
}

void TDataInput::UpdateSmartStep() {
  auto* box = Control<QCheckBox>("CheckBox20");
  // The step edit and its spin button follow the box only when it is both checked and enabled, so
  // a checked but disabled box still disables them.
  Enable(*this, {"Edit13", "SpinButton10"}, box->isChecked() && box->isEnabled());
}

void TDataInput::EnableMinOffcutEdit() { Enable(*this, {"Edit12", "SpinButton9"}, true); }

// Puts the optimisation and display pages back to a fixed set of choices.
void TDataInput::Button5Click() {
  for (const char* name : {"RadioButton1", "RadioButton4", "RadioButton13", "RadioButton15",
                           "RadioButton17", "RadioButton28", "RadioButton32", "RadioButton38",
                           "RadioButton42"})
    CheckRadio(Control<QRadioButton>(name));
  for (const char* name : {"CheckBox1", "CheckBox10", "CheckBox11", "CheckBox12", "CheckBox5",
                           "CheckBox7", "CheckBox8", "CheckBox9"})
    SetChecked(Control<QCheckBox>(name), true);
  SetChecked(Control<QCheckBox>("CheckBox13"), false);
  // The reset checks RadioButton13, not 11, so CheckBox13 stays usable only if RadioButton11 still
  // reports checked.
  Control("CheckBox13")->setEnabled(Checked(*this, "RadioButton11"));
  for (const char* name : {"CheckBox14", "CheckBox15", "CheckBox16", "CheckBox17", "CheckBox18",
                           "CheckBox4"})
    SetChecked(Control<QCheckBox>(name), true);
  for (const char* name : {"CheckBox2", "CheckBox3", "CheckBox19"})
    SetChecked(Control<QCheckBox>(name), false);
  // Only these six label fields are zeroed; Edit18, Edit20, Edit21 and Edit22 keep their values.
  for (const char* name : {"Edit10", "Edit11", "Edit14", "Edit15", "Edit16", "Edit17"})
    Control<QLineEdit>(name)->setText("0");
}

// --- machine and edition ---

void TDataInput::SetupFormForMachine() {
  const int type = App().Machine.MachineType;
  const TMachineFormat& format = MachineFormatOf(type);
  ShowSheetName(App().WorkSheet.BaseName);
  // What another machine fixed before is open again, then fixed anew for this one.
  Enable(*this, {"RadioButton21", "RadioButton22", "RadioButton23"}, true);
  Enable(*this, {"RadioButton20", "RadioButton5", "RadioButton6"}, true);
  if (const char* direction = CheckedCutDirection(*this)) EnablePriorities(*this, direction);
  Control("CheckBox13")->setEnabled(Checked(*this, "RadioButton11"));
  RestoreButtons(*Control("TabSheet4"));
  // Only formats with BestCaption relabel RadioButton10, using language text 772 with the built-in
  // word as fallback.
  if (format.BestCaption) Control<QRadioButton>("RadioButton10")->setText(LanguageTextOr(772, "最佳"));
  auto* list = Control<QComboBox>("ComboBox10");
  {
    // The blocker keeps ComboBox10's signals quiet while its index is set, until the closing
    // brace.
    QSignalBlocker block(list);
    const int item = MachineListItem(type);
    // A list item past the end clears the selection, for example item 5 in a three-entry list
    // gives -1.
    list->setCurrentIndex(item < list->count() ? item : -1);
  }
  // Every machine-dependent control is first disabled and hidden, so an unknown format leaves them
  // all that way.
  Control("Button28")->setEnabled(false);
  for (const char* name : {"Label18", "Edit19", "SpinButton16", "Label16", "Edit12", "SpinButton9"}) {
    Control(name)->setEnabled(false);
    Control(name)->setVisible(false);
  }
  Control("SpinButton10")->setVisible(false);
  Control("Image1")->setVisible(false);

  const TMachineInputSetup& setup = format.Input;
  // An unknown input setup stops here, fixing no settings keys and disabling no cut choices.
  if (!setup.Known) return;
  Control("Button28")->setEnabled(setup.Parameters);
  for (const char* name : {"Label18", "Edit19", "SpinButton16"}) {
    Control(name)->setEnabled(setup.EdgeDistance);
    Control(name)->setVisible(setup.EdgeDistance);
  }
  for (const char* name : {"Label16", "Edit12", "SpinButton9"}) {
    Control(name)->setEnabled(setup.TopCut);
    Control(name)->setVisible(setup.TopCut);
  }
  // The start's reading of the settings file knows these keys too.
  for (const char* key : SettingsKeysFixedBy(setup)) CheckRadio(Control<QRadioButton>(SettingsKeyControl(key)));
  // FixedCut disables the six cut radio buttons that were enabled again at the start.
  if (setup.FixedCut)
    Enable(*this, {"RadioButton21", "RadioButton22", "RadioButton23", "RadioButton20",
                   "RadioButton5", "RadioButton6"},
           false);
  if (setup.RightOffcut) {
    Action("N19")->setEnabled(false);
    Control("RadioButton3")->setEnabled(false);
  }
  // Through Edit19's textChanged connection this also sets the edge distance setting to 0.
  if (setup.EdgeZero) Control<QLineEdit>("Edit19")->setText("0");
  if (setup.Picture) Control("Image1")->setVisible(true);
  // KeptEdgeDistance re-enables the edge edit and spin button, but their visibility still follows
  // setup.EdgeDistance.
  if (setup.KeptEdgeDistance) Enable(*this, {"Edit19", "SpinButton16"}, true);
  if (setup.NoShapeLibrary) {
    // The shape-library buttons are disabled, timer1On_ is cleared, and the buttons are hidden.
    DisableButtons(*Control("TabSheet4"));
    timer1On_ = false;
    HideButtons(*Control("TabSheet4"));
  }
  // NoCutRoute overrides the earlier enabling of CheckBox13 from RadioButton11, leaving it
  // unchecked and disabled.
  if (setup.NoCutRoute) {
    SetChecked(Control<QCheckBox>("CheckBox13"), false);
    Control("CheckBox13")->setEnabled(false);
  }
}

void TDataInput::AdjustInputCaptions() {
  // The edition's word for the best level, in the language the window speaks.
  Control<QRadioButton>("RadioButton10")->setText(LanguageTextOr(772, "最佳"));
  // Label19 is hidden whenever the captions are adjusted.
  Control("Label19")->setVisible(false);
}

}  // namespace vetrix
