#pragma once
// The dialog of the triangle (三角形辅助设计): five ways to give it, each a
// radio beside its group box, the isosceles way by ticking two of five
// measures; the row of copies (组拼) with its count, gap and direction.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadTriangle : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadTriangle(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  void UpdateModeControls() override;

 private:
  // Each isosceles measure's edit and spin follow its box (ticked and enabled).
  void UpdateOptionEdits();
};

}  // namespace vetrix
