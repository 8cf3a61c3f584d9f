#pragma once
// The dialog of the circular sector (扇形辅助设计): radius and the central
// angle or the chord width, and the ganging of several sectors into one piece.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadPie : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadPie(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
