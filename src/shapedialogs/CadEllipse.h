#pragma once
// The dialog of the elliptic glass (椭圆辅助设计): two full axes, a rotation
// angle and the placement (横向 / 竖向).
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadEllipse : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadEllipse(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
};

}  // namespace vetrix
