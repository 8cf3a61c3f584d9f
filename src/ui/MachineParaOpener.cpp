#include "ui/MachineParaOpener.h"

#include <QPointer>

#include "app/Application.h"
#include "machine/qt/MachinePara.h"
#include "platform/qt/FormLayout.h"
#include "ui/Forms.h"

namespace vetrix {

namespace {

DialogForm FormSlot(const TParaFormSpec& spec) {
  if (&spec == &FushanMachineParaSpec()) return DialogForm::FushanMachinePara;
  if (&spec == &MachineParaSpec()) return DialogForm::MachinePara;
  if (&spec == &EagleMachineParaSpec()) return DialogForm::EagleMachinePara;
  if (&spec == &CatchParaSpec()) return DialogForm::CatchPara;
  if (&spec == &PowerlandParaSpec()) return DialogForm::PowerlandPara;
  return DialogForm::HanJiangPara;
}

}  // namespace

void OpenMachineParameters(QWidget& inputWindow) {
  TApplication& app = App();
  const TParaFormSpec* spec = ParaSpecForMachine(app.Machine.MachineType);
  if (!spec) return;
  Forms().FreeDialogForms();
  auto* form = Forms().SetDialog(
      FormSlot(*spec), std::make_unique<TMachineParaForm>(*spec, app.Machine, app.services, &app.Language,
                                                          app.LanguageIndex));
  QPointer<QWidget> input(&inputWindow);
  QObject::connect(form, &TMachineParaForm::closed, &inputWindow, [input] {
    if (input) input->setEnabled(true);
  });
  ShowOwnedBy(*form, inputWindow);
  inputWindow.setEnabled(false);
}

}  // namespace vetrix
