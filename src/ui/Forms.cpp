/*
 * Gives each on-demand dialog slot its variable name, frees or counts the slots held in TForms,
 * and hands out the single TForms every caller shares.
 */
#include "ui/Forms.h"

namespace vetrix {

namespace {
// Indexed by DialogForm, so the names must stay in the enum's order; the static_assert below
// checks only that the counts match.
constexpr std::string_view kNames[] = {
    "AboutForm", "CadPie", "CADRoundRectangle", "CadTriangle", "CadChord", "CadSameSide",
    "CadParallelogram", "CadEchelon", "CadQuadrangle", "CadLoop", "CadEllipse", "CadCircle",
    "CadLines", "CadArcs", "CadSpline", "CadLinesArcs", "CadLinesArcsSpline", "CadHolesPosition",
    "CadHole4Position", "CadArris", "CadRectangleTriangle", "CadRectangleCutAngle",
    "CadRectangleOpenAngle", "CadAngle90_5Side", "CadRectangleMidArc", "CadRectangleChord",
    "CadRectangleTwoArc", "CadRectangle1AngleArc", "CadRectangle2AngleArc", "CadTriangle90Arc",
    "CadRectangleArcAngleChord", "CadRectangle4InArc", "CadEllipseArcs", "CadLinesArcsEllipseS",
    "RemainMin", "DispRemainMin", "CadLabel", "MachineOutNo", "PasswordDlg", "MachinePara",
    "FushanMachinePara", "PeiceData", "MaterialData", "PowerlandPara", "EagleMachinePara",
    "CatchPara", "HanJiangPara"};
static_assert(std::size(kNames) == static_cast<size_t>(DialogForm::Count));
}  // namespace

std::string_view DialogFormName(DialogForm form) { return kNames[static_cast<size_t>(form)]; }

void TForms::FreeDialogForms() {
  for (auto& d : dialogs_) d.reset();
}

void TForms::ClearDialogForms() {
  // The bound is inclusive: MaterialData's slot is reset too, while PowerlandPara through
  // HanJiangPara keep their dialogs.
  for (size_t i = 0; i <= Index(DialogForm::MaterialData); ++i) dialogs_[i].reset();
}

int TForms::DialogCount() const {
  int n = 0;
  for (const auto& d : dialogs_) n += d != nullptr;
  return n;
}

TForms& Forms() {
  // Built on the first call and kept until the program exits.
  static TForms forms;
  return forms;
}

}  // namespace vetrix
