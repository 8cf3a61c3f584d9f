/*
 * Creates a window's controls from a table of TControlBox rows and adds small keyboard and
 * radio-button behaviours to them. BuildControls walks the table in order, turns each row into a
 * Qt widget through Make, and looks up the parent first among the controls it has already made and
 * then among the given parents, so a row must come after its parent's row. The hash it returns
 * maps each objectName to its widget. ReturnWalksToConfirm and ReturnPressesButtons look controls
 * up by designer name in that hash, and each installs one TReturnWalk filter, owned by the form,
 * on the controls it finds.
 */
#include "platform/qt/FormLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QWindow>
#include <vector>

#include "platform/qt/DBNavigator.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {

namespace {
// A value outside the listed kinds falls past the switch and gets a plain QWidget, so the caller
// always receives a widget.
QWidget* Make(ControlKind kind, QWidget* parent, const QString& caption) {
  switch (kind) {
    case ControlKind::Label: return new QLabel(caption, parent);
    case ControlKind::Edit: return new QLineEdit(caption, parent);
    case ControlKind::Spin: return new TSpinButton(parent);
    case ControlKind::Button: return new QPushButton(caption, parent);
    case ControlKind::CheckBox: return new QCheckBox(caption, parent);
    case ControlKind::Radio: return new QRadioButton(caption, parent);
    case ControlKind::GroupBox: return new QGroupBox(caption, parent);
    case ControlKind::ComboBox: return new QComboBox(parent);
    case ControlKind::Panel: {
      auto* l = new QLabel(caption, parent);
      l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      l->setAlignment(Qt::AlignCenter);
      return l;
    }
    case ControlKind::Grid: {
      auto* v = new QTableView(parent);
      // Grid rows are 20 pixels high, and selection is a single cell rather than a whole row.
      v->verticalHeader()->setDefaultSectionSize(20);
      v->verticalHeader()->setMinimumWidth(12);
      v->setSelectionBehavior(QAbstractItemView::SelectItems);
      v->setSelectionMode(QAbstractItemView::SingleSelection);
      return v;
    }
    case ControlKind::Navigator: return new TDBNavigator(parent);
    case ControlKind::Memo: return new QPlainTextEdit(caption, parent);
    case ControlKind::Image: return new QLabel(parent);
  }
  return new QWidget(parent);
}
}  // namespace

QHash<QString, QWidget*> BuildControls(const QHash<QString, QWidget*>& parents,
                                       std::span<const TControlBox> table) {
  QHash<QString, QWidget*> made;
  for (const auto& c : table) {
    const QString parentName = U(c.parent);
    // A control made earlier in the table wins over a given parent with the same name. A name
    // found in neither gives null, which asserts in debug builds and skips the row otherwise.
    QWidget* parent = made.value(parentName, parents.value(parentName));
    Q_ASSERT_X(parent, "BuildControls", c.name);
    if (!parent) continue;
    QWidget* w = Make(c.kind, parent, U(c.caption));
    w->setObjectName(U(c.name));
    w->setGeometry(c.left, c.top, c.width, c.height);
    // A fontPoints of 0 or less leaves the font inherited from the parent.
    if (c.fontPoints > 0) {
      QFont f = w->font();
      f.setPointSize(c.fontPoints);
      w->setFont(f);
    }
    // kChecked acts only on button kinds (check box, radio, push button); other kinds ignore the
    // bit.
    if (c.flags & kChecked)
      if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(true);
    if (c.flags & kDisabled) w->setEnabled(false);
    if (c.flags & kHidden) w->setVisible(false);
    // Because the hash is keyed by objectName, a duplicate name replaces the earlier entry in the
    // result, although both widgets are still created.
    made.insert(w->objectName(), w);
  }
  return made;
}

void CheckRadio(QRadioButton* button) {
  // The early return makes clicked fire only on a real change. setChecked never emits clicked, so
  // the signal is emitted by hand with true.
  if (!button || button->isChecked()) return;
  button->setChecked(true);
  emit button->clicked(true);
}

void UncheckRadios(QWidget* group) {
  // Only direct children are touched, so radios inside a nested container keep their state.
  // Auto-exclusion is lifted around setChecked(false) because an auto-exclusive button refuses to
  // be unchecked.
  for (auto* b : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
}

void SetChecked(QAbstractButton* box, bool checked) {
  if (box) box->setChecked(checked);
}

void ShowOwnedBy(QWidget& dialog, QWidget& owner) {
  QWidget* top = owner.window();
  // winId forces native windows for both widgets, because windowHandle stays null until one
  // exists. The transient parent is set before show.
  top->winId();
  dialog.winId();
  if (QWindow* window = dialog.windowHandle()) window->setTransientParent(top->windowHandle());
  dialog.show();
}

namespace {

// Return in the form's boxes and on its buttons (see ReturnWalksToConfirm).
class TReturnWalk : public QObject {
 public:
  TReturnWalk(QWidget& form, std::vector<QLineEdit*> edits, QPushButton* confirm)
      : QObject(&form), edits_(std::move(edits)), confirm_(confirm) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Return or Enter acts, with no modifier except the keypad one.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    // On a button the key is always consumed, even when the button is hidden or disabled.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
      if (button->isVisible() && button->isEnabled()) button->click();
      return true;
    }
    // In edit i, Return moves focus to edit i+1, as a Tab would. In the last edit it clicks the
    // confirm button when that button is shown and enabled. The key is consumed in both cases.
    for (size_t i = 0; i < edits_.size(); ++i) {
      if (watched != edits_[i]) continue;
      if (i + 1 < edits_.size()) edits_[i + 1]->setFocus(Qt::TabFocusReason);
      else if (confirm_ && confirm_->isVisible() && confirm_->isEnabled()) confirm_->click();
      return true;
    }
    return false;
  }

 private:
  std::vector<QLineEdit*> edits_;
  // The QPointer makes a deleted confirm button read as null instead of dangling.
  QPointer<QPushButton> confirm_;
};

}  // namespace

void ReturnWalksToConfirm(QWidget& form, const QHash<QString, QWidget*>& controls, int edits) {
  std::vector<QLineEdit*> boxes;
  // Missing names and controls that are not line edits are skipped. For example, with edits = 3
  // and no Edit2, Return in Edit1 jumps to Edit3.
  for (int i = 1; i <= edits; ++i)
    if (auto* edit = qobject_cast<QLineEdit*>(controls.value(QStringLiteral("Edit%1").arg(i)))) boxes.push_back(edit);
  auto* confirm = qobject_cast<QPushButton*>(controls.value(QStringLiteral("Button1")));
  auto* walk = new TReturnWalk(form, boxes, confirm);
  for (QLineEdit* edit : boxes) edit->installEventFilter(walk);
  for (const char* name : {"Button1", "Button2"})
    if (auto* b = qobject_cast<QPushButton*>(controls.value(QString::fromUtf8(name)))) b->installEventFilter(walk);
}

void ReturnPressesButtons(QWidget& form, const QHash<QString, QWidget*>& controls,
                          std::initializer_list<const char*> buttons) {
  // With no edits and no confirm button, only the button branch of the filter ever acts.
  auto* walk = new TReturnWalk(form, {}, nullptr);
  for (const char* name : buttons)
    if (auto* b = qobject_cast<QPushButton*>(controls.value(QString::fromUtf8(name)))) b->installEventFilter(walk);
}

}  // namespace vetrix
