#pragma once
// The dialog of the general quadrangle (普通四边形辅助设计): four sides and the
// left or right diagonal, or three sides and both diagonals. Its quantity field
// is Edit24; Edit13 is a side here.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadQuadrangle : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadQuadrangle(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
