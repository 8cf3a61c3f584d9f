#pragma once
// The dialog of the circular segment (圆弦辅助设计): chord and rise, radius
// and chord, or radius and rise, each a radio beside its group box.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadChord : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadChord(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
