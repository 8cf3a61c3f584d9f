#include "ui/MachineParaOpener.h"

#include <QPointer>
#include <optional>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "machine/qt/MachinePara.h"
#include "platform/Services.h"
#include "platform/qt/FormLayout.h"
#include "shapes/MachineFormats.h"
#include "ui/Forms.h"

namespace vetrix {

namespace {

// Each parameter window lives in the dialog slot named as the window, so the
// format's row names both; a form without a slot has no window to open.
std::optional<DialogForm> ParaSlot(std::string_view form) {
  for (size_t k = 0; k < static_cast<size_t>(DialogForm::Count); ++k)
    if (DialogFormName(static_cast<DialogForm>(k)) == form) return static_cast<DialogForm>(k);
  return std::nullopt;
}

}  // namespace

void OpenMachineParameters(QWidget& inputWindow) {
  TApplication& app = App();
  const std::string& formName = MachineFormatOf(app.Machine.MachineType).ParaForm;
  if (formName.empty()) return;
  const TParaFormSpec* spec = ParaSpecForMachine(app.Machine.MachineType);
  const std::optional<DialogForm> slot = ParaSlot(formName);
  if (!spec || !slot) {
    // Another format's window would show settings this machine does not have.
    if (app.services) app.services->MessageBox("", "切割机器参数窗口不存在：" + formName);
    return;
  }
  Forms().FreeDialogForms();
  auto* form = Forms().SetDialog(
      *slot, std::make_unique<TMachineParaForm>(*spec, app.Machine, app.services, &app.Language,
                                                app.LanguageIndex));
  QPointer<QWidget> input(&inputWindow);
  QObject::connect(form, &TMachineParaForm::closed, &inputWindow, [input] {
    if (input) input->setEnabled(true);
  });
  ShowOwnedBy(*form, inputWindow);
  inputWindow.setEnabled(false);
}

}  // namespace vetrix
