#pragma once
// The two per-corner rectangle dialogs on one layout: 矩形倒角 (a chamfer per
// chosen corner) and 矩形开角 (a rectangular notch per chosen corner). Each
// corner has a check box that enables its width and height.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadRectangleCorners : public TShapeDialog {
  Q_OBJECT
 protected:
  TCadRectangleCorners(const TShapeDialogContext& context, const TShapeDialogSpec& spec,
                       QWidget* parent);
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ClearShapeFields() override;
  // UpdateCornerGroups: each check box enables its corner's edits and spins.
  void UpdateModeControls() override;
};

class TCadRectangleCutAngle : public TCadRectangleCorners {
  Q_OBJECT
 public:
  explicit TCadRectangleCutAngle(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
};

class TCadRectangleOpenAngle : public TCadRectangleCorners {
  Q_OBJECT
 public:
  explicit TCadRectangleOpenAngle(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
};

}  // namespace vetrix
