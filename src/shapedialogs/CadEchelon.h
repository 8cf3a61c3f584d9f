#pragma once
// The dialog of the trapezoid (梯形辅助设计): right-angled or general, and the
// row of copies (组拼).
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadEchelon : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadEchelon(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
