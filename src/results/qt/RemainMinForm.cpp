/*
 * Helpers shared by the remainder minimum dialogs: window frame and edit setup, captions, and
 * centring. Each helper works only on the controls it is handed.
 */
#include "results/qt/RemainMinForm.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/TextApplier.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {


// Missing controls are skipped. A button that is absent or is not a QPushButton is left alone. A
// pair without its edit gets neither a filter nor a spin button. A missing spin button still
// leaves the edit's filter.
void SetUpMinimumForm(QWidget& form, const QHash<QString, QWidget*>& controls, Services* services) {
  form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint);
  for (const char* name : {"Button1", "Button2"})
    if (auto* b = qobject_cast<QPushButton*>(controls.value(name))) {
      // Both flags are cleared, so Return never presses a button by itself.
      b->setAutoDefault(false);
      b->setDefault(false);
    }
  const std::pair<const char*, const char*> pairs[] = {{"Edit1", "SpinButton1"}, {"Edit2", "SpinButton2"}};
  for (const auto& [editName, spinName] : pairs) {
    auto* edit = qobject_cast<QLineEdit*>(controls.value(editName));
    auto* spin = qobject_cast<TSpinButton*>(controls.value(spinName));
    if (!edit) continue;
    InstallNumberFilter(edit, NumberKind::Decimal, services);
    if (spin) AttachSpin(spin, edit, 1.0, SpinRule::Floor);
  }
}

void SetCaption(QWidget* control, const std::string& text) {
  const QString caption = QString::fromStdString(text);
  // Labels are set to plain text so that a caption is never read as rich text. A control that is
  // neither a label nor a button keeps its text but is still fitted.
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
  }
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(caption);
  FitCaption(control);
}

void CentreOnDesktop(QWidget& form) {
  // Falls back to the primary screen while the form has no screen yet. With no screen at all, the
  // form is not moved.
  const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // For example, an available area centred on (960,520) puts a 256x176 form's corner at (832,432).
  form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
}

}  // namespace vetrix
