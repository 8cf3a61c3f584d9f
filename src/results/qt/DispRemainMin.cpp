/*
 * A small dialog without modality for two offcut sizes, a smallest length and a smallest width,
 * whose logic sits in the model. Each show takes the caption, the label and button texts and both
 * box values from the model's FormShow, so the boxes never keep what was typed before the last
 * cancel. Confirming reads both box texts, closes the dialog and then hands the texts to the
 * model; cancelling only closes it. Each way out goes through done, which emits closed.
 */
#include "results/qt/DispRemainMin.h"

#include <QLineEdit>
#include <QPushButton>

#include "orderdata/Session.h"
#include "platform/qt/FormLayout.h"
#include "results/qt/RemainMinForm.h"

namespace vetrix {

namespace {

constexpr TControlBox kControls[] = {
    {ControlKind::Label, "Label1", "DispRemainMin", "最小长度", 24, 22, 60, 16, 0, 0},
    {ControlKind::Edit, "Edit1", "DispRemainMin", "", 92, 18, 113, 22, 0, 0},
    {ControlKind::Spin, "SpinButton1", "DispRemainMin", "", 207, 18, 17, 22, 0, 0},
    {ControlKind::Label, "Label2", "DispRemainMin", "最小宽度", 24, 58, 60, 16, 0, 0},
    {ControlKind::Edit, "Edit2", "DispRemainMin", "", 92, 54, 113, 22, 0, 0},
    {ControlKind::Spin, "SpinButton2", "DispRemainMin", "", 207, 54, 17, 22, 0, 0},
    {ControlKind::Button, "Button1", "DispRemainMin", "确   定", 32, 98, 80, 26, 0, 0},
    {ControlKind::Button, "Button2", "DispRemainMin", "取   消", 144, 98, 80, 26, 0, 0},
};

}  // namespace

TDispRemainMin::TDispRemainMin(TSession& app, TGraph_Control& control, QWidget* parent)
    : QDialog(parent), Model(app, control) {
  setObjectName("DispRemainMin");
  setModal(false);
  setFixedSize(256, 142);
  controls_ = BuildControls({{"DispRemainMin", this}}, kControls);
  SetUpMinimumForm(*this, controls_, app.services);
  ReturnWalksToConfirm(*this, controls_, 2);
  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button2")), &QPushButton::clicked, this, [this] { Button2Click(); });
}

QLineEdit* TDispRemainMin::Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }

void TDispRemainMin::showEvent(QShowEvent* event) {
  // The texts are fetched afresh at every show and replace whatever the boxes held.
  const TDispRemainMinTexts t = Model.FormShow();
  setWindowTitle(QString::fromStdString(t.Caption));
  const std::pair<const char*, const std::string*> texts[] = {
      {"Label1", &t.Label1}, {"Label2", &t.Label2}, {"Button1", &t.Button1}, {"Button2", &t.Button2}};
  for (const auto& [name, text] : texts) SetCaption(Control(name), *text);
  Edit("Edit1")->setText(QString::fromStdString(t.Edit1));
  Edit("Edit2")->setText(QString::fromStdString(t.Edit2));
  CentreOnDesktop(*this);
  QDialog::showEvent(event);
}

void TDispRemainMin::Button1Click() {
  // Both texts are read before accept, because accept runs done, which emits closed before the
  // model receives the values.
  const std::string e1 = Edit("Edit1")->text().toStdString();
  const std::string e2 = Edit("Edit2")->text().toStdString();
  accept();
  Model.Button1Click(e1, e2);
}

void TDispRemainMin::Button2Click() { reject(); }

// QDialog routes accept, reject and the close box through done, so closed is emitted once for each
// way the dialog is left.
void TDispRemainMin::done(int result) {
  QDialog::done(result);
  emit closed();
}

}  // namespace vetrix
