#pragma once
// 切割机器参数 (Button28) of the input window: the parameter window of the
// chosen machine type.
class QWidget;

namespace vetrix {

// Frees the on-demand dialogs, opens the parameter window of the machine type
// (not modal) and disables the input window until it closes. Types without
// parameters open nothing and leave the input window as it is; a type whose
// format names a window the program does not have is refused with a message.
void OpenMachineParameters(QWidget& inputWindow);

}  // namespace vetrix
