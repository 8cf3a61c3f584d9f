#pragma once
// The dialog of the rectangle with concave arc corners (矩形4内圆角): the
// rectangle and, per corner, a check box that switches the corner on and its
// width, height and radius.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadRectangle4InArc : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadRectangle4InArc(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  // UpdateCornerGroups: each check box enables its corner's edits and spins.
  void UpdateModeControls() override;
};

}  // namespace vetrix
