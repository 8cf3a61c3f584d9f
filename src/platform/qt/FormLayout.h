#pragma once
// Windows laid out from tables: every control has its designer name, parent,
// caption, box (left, top, width, height at the 800 x 600 design) and font, and
// one helper creates them. Also the radio-button helpers every window uses.
#include <QHash>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <span>

class QAbstractButton;
class QRadioButton;

namespace vetrix {

// Kinds of control a table can hold.
enum class ControlKind {
  Label,      // QLabel
  Edit,       // QLineEdit
  Spin,       // TSpinButton (two arrows beside an edit)
  Button,     // QPushButton
  CheckBox,   // QCheckBox
  Radio,      // QRadioButton
  GroupBox,   // QGroupBox (also the radio groups)
  ComboBox,   // QComboBox
  Panel,      // QLabel in a sunken frame, centred text (value panels)
  Grid,       // QTableView
  Navigator,  // TDBNavigator
  Memo,       // QPlainTextEdit
  Image,      // QLabel holding a picture
};

// Flags of a control.
enum ControlFlag : unsigned {
  kHidden = 1,    // never shown
  kDisabled = 2,  // disabled at creation
  kChecked = 4,   // check box or radio button checked at creation
};

// One control of a window.
struct TControlBox {
  ControlKind kind;
  const char* name;     // designer name, becomes the objectName
  const char* parent;   // objectName of the parent (created earlier or given)
  const char* caption;  // caption or text (UTF-8), may be ""
  int left, top, width, height;
  int fontPoints;       // 0: the parent's font
  unsigned flags;       // ControlFlag bits
};

// Creates the controls as children of `parents` (looked up by objectName, and of
// the controls created before them); returns every control by name.
QHash<QString, QWidget*> BuildControls(const QHash<QString, QWidget*>& parents,
                                       std::span<const TControlBox> table);

// Checks a radio button the way code does it in the windows: when it was not
// checked, its click handler (the clicked signal) runs as for the operator's click.
void CheckRadio(QRadioButton* button);
// Leaves no radio button of the group checked (a group whose stored keys are all false).
void UncheckRadios(QWidget* group);
// Ticks or clears a check box; its handler is bound to toggled, so it runs on a change.
void SetChecked(QAbstractButton* box, bool checked);

// Shows a dialog that `owner`'s window opened in front of that window: the
// window system keeps it above its owner, also after a click on the owner.
// It is owned, not a child: a child would be disabled with the owner, which
// the windows do while their dialog is open.
void ShowOwnedBy(QWidget& dialog, QWidget& owner);

// Return walks the boxes named "Edit1", "Edit2", ... of the form in turn and,
// in the last, presses "Button1" (确定) where it is shown; on a button with
// the keyboard it presses that button. Esc stays the dialog's cancel.
void ReturnWalksToConfirm(QWidget& form, const QHash<QString, QWidget*>& controls, int edits);

// Return on one of the named buttons, with the keyboard in it, presses that
// button: they are never the dialog's default, so the key would go unanswered.
void ReturnPressesButtons(QWidget& form, const QHash<QString, QWidget*>& controls,
                          std::initializer_list<const char*> buttons);

// A QString from UTF-8.
inline QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace vetrix
