#pragma once
// The dialog of the round glass (圆辅助设计): radius or diameter ("设计正圆") or
// three points on the rim ("三点定圆"). It numbers the order block's customer,
// quantity and grinding edits Edit6, Edit7 and Edit8.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadCircle : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadCircle(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;
};

}  // namespace vetrix
