/*
 * Runs a table-driven dialog from a TPlainShapeSpec. The constructor checks the spec's first and
 * second radios. When an enabling radio is named, it also wires RadioButton3 and RadioButton4 to
 * UpdateModeControls and applies that rule once. The overrides then read the same spec to write
 * defaults, clear fields and make the builder.
 */
#include "shapedialogs/CadPlainShape.h"

#include <QLineEdit>
#include <QRadioButton>

namespace vetrix {

TCadPlainShape::TCadPlainShape(const TShapeDialogContext& context, const TPlainShapeSpec& spec,
                               QWidget* parent)
    : TShapeDialog(context, spec.Dialog, parent), plain_(spec) {
  if (plain_.FirstRadio) Radio(plain_.FirstRadio)->setChecked(true);
  if (plain_.SecondRadio) Radio(plain_.SecondRadio)->setChecked(true);
  if (plain_.EnablingRadio) {
    for (const char* r : {"RadioButton3", "RadioButton4"})
      connect(Radio(r), &QRadioButton::clicked, this, [this] { UpdateModeControls(); });
    // Called here so Edit8 starts enabled or disabled to match the radio just checked, before any
    // click.
    UpdateModeControls();
  }
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadPlainShape::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return plain_.MakeBuilder(form, env);
}

void TCadPlainShape::ResetShapeFields() {
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
  for (const char* r : plain_.ShowRadios)
    if (r) CheckRadio(Radio(r));
}

void TCadPlainShape::ShowShapeDefaults() {
  // The radio buttons keep what the operator chose last.
  for (const TFieldDefault& d : plain_.Defaults) SetEdit(d.Edit, d.Text);
}

void TCadPlainShape::ClearShapeFields() {
  // Only fields listed in Defaults are cleared, and a listed field marked KeptByClear keeps its
  // text.
  for (const TFieldDefault& d : plain_.Defaults)
    if (!d.KeptByClear) SetEdit(d.Edit, "0");
  if (plain_.FirstRadio) CheckRadio(Radio(plain_.FirstRadio));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

}  // namespace vetrix

namespace vetrix {

void TCadPlainShape::UpdateModeControls() {
  if (plain_.EnablingRadio) SetEnabled({"Edit8", "SpinButton8"}, Checked(plain_.EnablingRadio));
}

}  // namespace vetrix
