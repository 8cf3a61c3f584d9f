#include "shapedialogs/CadPlainShape.h"

#include <QLineEdit>
#include <QRadioButton>

namespace vetrix {

TCadPlainShape::TCadPlainShape(const TShapeDialogContext& context, const TPlainShapeSpec& spec,
                               QWidget* parent)
    : TShapeDialog(context, spec.Dialog, parent), plain_(spec) {
  if (plain_.FirstRadio) Radio(plain_.FirstRadio)->setChecked(true);
  FinishCreate();
}

std::unique_ptr<TShape_Cad> TCadPlainShape::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return plain_.MakeBuilder(form, env);
}

void TCadPlainShape::ResetShapeFields() {
  SetEdit("Edit6", "0");
  SetEdit("Edit7", "0");
}

void TCadPlainShape::ShowShapeDefaults() {
  // The radio buttons keep what the operator chose last.
  for (const TFieldDefault& d : plain_.Defaults) SetEdit(d.Edit, d.Text);
}

void TCadPlainShape::ClearShapeFields() {
  for (const TFieldDefault& d : plain_.Defaults) SetEdit(d.Edit, "0");
  if (plain_.FirstRadio) CheckRadio(Radio(plain_.FirstRadio));
  Edit("Edit6")->setFocus(Qt::OtherFocusReason);
}

}  // namespace vetrix
