#pragma once
// The dialog of the ring sector (圆环辅助设计): outer radius, inner radius and
// central angle.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadLoop : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadLoop(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
};

}  // namespace vetrix
