#pragma once
// The two hole-pattern dialogs: a glass of given size with holes from a grid
// (多圆定位), and one with up to four point-fixing holes of one radius (点式定位).
// Their break-off edges are results the builder writes, never typed.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TCadHolesPosition : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadHolesPosition(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override {}
  void ShowShapeDefaults() override;
  void ShowEdgeDefaults() override;
  void ClearShapeFields() override;
};

class TCadHole4Position : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TCadHole4Position(const TShapeDialogContext& context, QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override;
  void ShowEdgeDefaults() override;
  void ClearShapeFields() override;
  // Each corner's centre fields follow its check box.
  void UpdateModeControls() override;
};

}  // namespace vetrix
