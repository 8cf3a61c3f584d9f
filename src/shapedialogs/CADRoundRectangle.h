#pragma once
// The dialog of the rectangle with square or round corners (圆角矩形设计):
// length, width and the corner radius. Its buttons and quantity field carry
// their own numbers: Clear is Button2, Exit Button6, the quantity Edit11.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCADRoundRectangle : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCADRoundRectangle(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
