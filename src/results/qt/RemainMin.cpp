/*
 * Builds the remainder minimum dialog from a fixed control table, refreshes its captions and edit
 * texts from TRemainMinModel each time it is shown, and passes the three edit texts to the model
 * on confirm. The constructor lays out the controls, installs the shared filters and spin buttons,
 * and wires both buttons. showEvent takes its texts from Model.FormShow and hides OK when
 * Model.CanConfirm is false. done emits closed on every close, whether accepted or rejected.
 */
#include "results/qt/RemainMin.h"

#include <QLineEdit>
#include <QPushButton>

#include "orderdata/Session.h"
#include "platform/qt/FormLayout.h"
#include "results/qt/RemainMinForm.h"

namespace vetrix {

namespace {

// Every row names the form "RemainMin", which BuildControls maps to this dialog. Edit1/SpinButton1
// and Edit2/SpinButton2 are the pairs SetUpMinimumForm joins; Edit3 has no spin button.
constexpr TControlBox kControls[] = {
    {ControlKind::Label, "Label1", "RemainMin", "最小长度", 24, 22, 60, 16, 0, 0},
    {ControlKind::Edit, "Edit1", "RemainMin", "", 92, 18, 113, 22, 0, 0},
    {ControlKind::Spin, "SpinButton1", "RemainMin", "", 207, 18, 17, 22, 0, 0},
    {ControlKind::Label, "Label2", "RemainMin", "最小宽度", 24, 58, 60, 16, 0, 0},
    {ControlKind::Edit, "Edit2", "RemainMin", "", 92, 54, 113, 22, 0, 0},
    {ControlKind::Spin, "SpinButton2", "RemainMin", "", 207, 54, 17, 22, 0, 0},
    {ControlKind::Label, "Label3", "RemainMin", "摆放位置", 24, 94, 60, 16, 0, 0},
    {ControlKind::Edit, "Edit3", "RemainMin", "", 92, 90, 132, 22, 0, 0},
    {ControlKind::Button, "Button1", "RemainMin", "确   定", 32, 132, 80, 26, 0, 0},
    {ControlKind::Button, "Button2", "RemainMin", "取   消", 144, 132, 80, 26, 0, 0},
};

}  // namespace

TRemainMin::TRemainMin(TSession& app, TGraph_Control& control, QWidget* parent)
    : QDialog(parent), Model(app, control) {
  setObjectName("RemainMin");
  setModal(false);
  setFixedSize(256, 176);
  // controls_ must be filled before any Control lookup; the setup calls and the connects below all
  // depend on it.
  controls_ = BuildControls({{"RemainMin", this}}, kControls);
  SetUpMinimumForm(*this, controls_, app.services);
  ReturnWalksToConfirm(*this, controls_, 3);
  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button2")), &QPushButton::clicked, this, [this] { Button2Click(); });
}

QLineEdit* TRemainMin::Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }

// Runs on every show, so a dialog that is shown again picks up the model's current texts and its
// current CanConfirm.
void TRemainMin::showEvent(QShowEvent* event) {
  const TRemainMinTexts t = Model.FormShow();
  setWindowTitle(QString::fromStdString(t.Caption));
  const std::pair<const char*, const std::string*> texts[] = {
      {"Label1", &t.Label1}, {"Label2", &t.Label2}, {"Label3", &t.Label3},
      {"Button1", &t.Button1}, {"Button2", &t.Button2}};
  // SetCaption takes a label or a button, so one loop covers both kinds.
  for (const auto& [name, text] : texts) SetCaption(Control(name), *text);
  Edit("Edit1")->setText(QString::fromStdString(t.Edit1));
  Edit("Edit2")->setText(QString::fromStdString(t.Edit2));
  Edit("Edit3")->setText(QString::fromStdString(t.Edit3));
  // An export that is not built yet offers no OK: it would close without a word.
  Control("Button1")->setVisible(Model.CanConfirm());
  CentreOnDesktop(*this);
  QDialog::showEvent(event);
}

void TRemainMin::Button1Click() {
  // An unset BeforeConfirm lets the confirm go on.
  if (BeforeConfirm && !BeforeConfirm()) return;
  // The texts are copied before accept(), because accept runs done and emits closed before
  // Model.Button1Click is called.
  const std::string e1 = Edit("Edit1")->text().toStdString();
  const std::string e2 = Edit("Edit2")->text().toStdString();
  const std::string e3 = Edit("Edit3")->text().toStdString();
  accept();
  Model.Button1Click(e1, e2, e3);
}

// Cancel only rejects: the model is not told, but done still emits closed.
void TRemainMin::Button2Click() { reject(); }

// Overriding done catches accept, reject, Escape and the close button alike, so closed is emitted
// once for each closing.
void TRemainMin::done(int result) {
  QDialog::done(result);
  emit closed();
}

}  // namespace vetrix
