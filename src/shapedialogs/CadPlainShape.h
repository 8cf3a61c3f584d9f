#pragma once
// Base of the dialogs whose shape is a handful of length fields and at most two
// pairs of radio buttons: the show writes the defaults of a table, Clear writes
// "0" into every shape field and checks the first radio button again, and the
// focus goes to the first field. One radio button may enable the radius field
// (Edit8 with its spin).
#include <span>

#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

// A field and the text the show writes into it.
struct TFieldDefault {
  const char* Edit;
  const char* Text;
  bool KeptByClear = false;  // Clear leaves the field as it is
};

// What one such dialog adds to its frame table.
struct TPlainShapeSpec {
  const TShapeDialogSpec& Dialog;
  std::span<const TFieldDefault> Defaults;  // the show's values, in this order
  const char* FirstRadio = nullptr;         // checked at creation and by Clear; none: no radios
  // Makes the dialog's builder.
  std::unique_ptr<TShape_Cad> (*MakeBuilder)(TShapeForm& form, TBuilderEnv& env) = nullptr;
  const char* SecondRadio = nullptr;              // of the second group: checked at creation
  const char* ShowRadios[2] = {nullptr, nullptr};  // checked by the show before its defaults
  const char* EnablingRadio = nullptr;  // Edit8 and SpinButton8 enabled while it is checked;
                                        // RadioButton3 and RadioButton4 run the rule
};

class TCadPlainShape : public TShapeDialog {
  Q_OBJECT
 protected:
  TCadPlainShape(const TShapeDialogContext& context, const TPlainShapeSpec& spec,
                 QWidget* parent);

  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;

 private:
  const TPlainShapeSpec& plain_;
};

}  // namespace vetrix
