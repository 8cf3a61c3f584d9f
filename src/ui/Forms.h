#pragma once
// The form variables of the program: the long-lived windows, reached through
// guarded pointers, and the dialogs created on demand, each owned by one slot.
// Before a dialog is opened every on-demand dialog is freed (FreeDialogForms),
// so at most one of them exists at a time; the DXF import dialog is kept apart.
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string_view>

namespace vetrix {

class TMainGraph;
class TDataInput;
class TUse_Module;

// The on-demand dialogs, in the order FreeDialogForms frees them.
enum class DialogForm {
  AboutForm, CadPie, CADRoundRectangle, CadTriangle, CadChord, CadSameSide, CadParallelogram,
  CadEchelon, CadQuadrangle, CadLoop, CadEllipse, CadCircle, CadLines, CadArcs, CadSpline,
  CadLinesArcs, CadLinesArcsSpline, CadHolesPosition, CadHole4Position, CadArris,
  CadRectangleTriangle, CadRectangleCutAngle, CadRectangleOpenAngle, CadAngle90_5Side,
  CadRectangleMidArc, CadRectangleChord, CadRectangleTwoArc, CadRectangle1AngleArc,
  CadRectangle2AngleArc, CadTriangle90Arc, CadRectangleArcAngleChord, CadRectangle4InArc,
  CadEllipseArcs, CadLinesArcsEllipseS, RemainMin, DispRemainMin, CadLabel, MachineOutNo,
  PasswordDlg, MachinePara, FushanMachinePara, PeiceData, MaterialData, PowerlandPara,
  EagleMachinePara, CatchPara, HanJiangPara,
  Count
};

// The variable name of a dialog slot ("AboutForm", ...).
std::string_view DialogFormName(DialogForm form);

struct TForms {
  // Long-lived windows, created at start-up in this order and living until shut-down.
  QPointer<TMainGraph> MainGraph;  // the result window, the application's main window
  TUse_Module* Use_Module = nullptr;  // the database module (owned by the program)
  QPointer<TDataInput> DataInput;  // the input window
  QPointer<QWidget> Confirm;       // the start dialog
  QPointer<QWidget> PanelGraph;    // the page panel inside the result window

  // The dialog in a slot; null while it does not exist.
  QWidget* Dialog(DialogForm form) const { return dialogs_[Index(form)].get(); }
  // Puts a newly created dialog into its slot (freeing one that was there).
  template <class T>
  T* SetDialog(DialogForm form, std::unique_ptr<T> dialog) {
    T* raw = dialog.get();
    dialogs_[Index(form)] = std::move(dialog);
    return raw;
  }
  // Frees every existing on-demand dialog, in the order of DialogForm.
  void FreeDialogForms();
  // Empties the slots up to MaterialData (run once when the input window is made).
  void ClearDialogForms();
  // Number of existing on-demand dialogs.
  int DialogCount() const;

  // The DXF import dialog: created by its opener, never freed by FreeDialogForms.
  std::unique_ptr<QWidget> ImportGraph;

 private:
  static constexpr size_t Index(DialogForm f) { return static_cast<size_t>(f); }
  std::array<std::unique_ptr<QWidget>, static_cast<size_t>(DialogForm::Count)> dialogs_;
};

// The program's form variables.
TForms& Forms();

}  // namespace vetrix
