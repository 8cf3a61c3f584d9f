#pragma once
// The machine parameter windows: one frame over a table per window. Every field
// writes its setting on each change (text that is not a number stores 0); radio
// buttons write their flag on a click; there is no cancel. Windows with protected
// fields lock them when shown, and their 密   码 button opens the access-code
// dialog, whose answer depends on the machine type.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <map>
#include <string>
#include <vector>

#include "machine/qt/PasswordDlg.h"
#include "platform/qt/TextApplier.h"
#include "shapes/MachineSettings.h"

class QLineEdit;

namespace vetrix {

class Services;
class TLanguageTable;

// How a field's text is filtered and turned into its setting.
enum class ParaFilter {
  None,     // text as typed
  Integer,  // whole numbers (TextToInt)
  Decimal,  // decimals >= 0 (TextToFloat)
  Signed,   // signed decimals (TextToFloat)
};

// One edit box and the setting it writes; exactly one member pointer is set.
struct TParaField {
  const char* labelName;  // designer name of its label
  const char* label;      // caption of the label
  const char* edit;       // designer name of the edit box
  ParaFilter filter;
  double TMachineSettings::*real = nullptr;
  int TMachineSettings::*whole = nullptr;
  std::string TMachineSettings::*text = nullptr;
  const char* unit = nullptr;  // a unit shown after the box ("度"), or none
};

// A framed group of fields, laid two per line.
struct TParaGroup {
  const char* name;     // designer name of the group box
  const char* caption;
  std::vector<TParaField> fields;
};

// A radio group of two buttons writing one flag.
struct TParaRadios {
  const char* group;
  const char* caption;
  const char* first;
  const char* firstCaption;
  const char* second;
  const char* secondCaption;
  bool TMachineSettings::*flag;
  bool firstMeansTrue;  // the flag is true when the first button is checked
};

// One parameter window.
struct TParaFormSpec {
  const char* formName;  // objectName: the form variable's name ("MachinePara")
  std::vector<TParaGroup> groups;
  std::vector<TParaRadios> radios;
  std::vector<std::pair<const char*, const char*>> enterChain;  // Enter in `first` moves to `second`
  std::vector<const char*> locked;  // controls locked when the window shows
  bool codeButton = false;          // has 密   码 (Button2)
  // Places of the radio buttons in their group (left, top), first and second.
  int firstLeft = 90, firstTop = 22, secondLeft = 310, secondTop = 22;
  std::vector<TTextEntry> textIds;  // language texts of the captions ("" = title)
};

// The specs of the six windows.
const TParaFormSpec& CatchParaSpec();
const TParaFormSpec& PowerlandParaSpec();
const TParaFormSpec& HanJiangParaSpec();
const TParaFormSpec& MachineParaSpec();
const TParaFormSpec& FushanMachineParaSpec();
const TParaFormSpec& EagleMachineParaSpec();
// The spec of the window of a machine type, named by its format's row
// (TMachineFormat::ParaForm); null for types without parameters.
const TParaFormSpec* ParaSpecForMachine(int machineType);

class TMachineParaForm : public QDialog {
  Q_OBJECT
 public:
  // `language` may be null; texts then stay the built-in ones.
  TMachineParaForm(const TParaFormSpec& spec, TMachineSettings& settings, Services* services,
                   TLanguageTable* language, int languageIndex, QWidget* parent = nullptr);
  ~TMachineParaForm() override;

  // A control by its designer name.
  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }
  // The open access-code dialog, if any.
  TPasswordDlg* PasswordDlg() const { return password_; }

  void Button1Click();  // 退   出
  void Button2Click();  // 密   码: opens the access-code dialog
  // The access-code dialog's answer.
  void CodeEntered(const QString& code);
  // Locks or unlocks the controls the window protects.
  void SetLocked(bool locked);

 signals:
  // The window closed: the input window is enabled again.
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildForm();
  void FormShow();
  void WriteField(const TParaField& field);
  // A box left holding a number outside its setting's bounds: the operator is
  // told, and the box shows the setting it kept again.
  void CheckField(const TParaField& field);
  QLineEdit* Edit(const char* name) const;

  const TParaFormSpec& spec_;
  TMachineSettings& settings_;
  Services* services_;
  TLanguageTable* language_;
  int languageIndex_;
  QHash<QString, QWidget*> controls_;
  QPointer<TPasswordDlg> password_;
  bool filling_ = false;  // FormShow is filling the boxes: their change writes nothing
  std::map<const TParaField*, double> taken_;  // each number box's value when it was last left
};

}  // namespace vetrix
