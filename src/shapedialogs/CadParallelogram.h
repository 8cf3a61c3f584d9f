#pragma once
// The dialog of the parallelogram (平行四边形辅助设计): base, height and foot,
// or base, slanted side and height with its lean (偏左 / 偏右); optionally a
// row of copies (组拼).
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadParallelogram : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadParallelogram(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
