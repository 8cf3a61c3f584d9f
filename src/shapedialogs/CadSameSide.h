#pragma once
// The dialog of the regular polygon (正多边形的辅助设计): the number of sides,
// the circumradius or the inradius, and the position (bottom side level, or
// turned by an angle).
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadSameSide : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadSameSide(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
