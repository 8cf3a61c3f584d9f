#pragma once
// The drawing import dialog (导入图形辅助设计): "读入DXF" reads a drawing file, the
// order block adds break-off edges, and the drawing size and shift fields sit on
// the right. Its builder is made once with the dialog and keeps the drawing while
// the dialog is hidden and shown again.
#include <memory>

#include "platform/Services.h"
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

class TImportGraph : public TShapeDialog {
  Q_OBJECT
 public:
  explicit TImportGraph(const TShapeDialogContext& context, QWidget* parent = nullptr);

  // 读入DXF: the file dialog, then the builder reads the chosen file.
  void ReadDxfClick();

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
  void ResetShapeFields() override;
  void ShowShapeDefaults() override {}
  void ShowEdgeDefaults() override;
  void ClearShapeFields() override;
};

// The file dialog's request of "读入DXF".
FileDialogRequest ImportGraph_FileRequest();

// Frees the dialog held in `slot`, then makes a new one there (the library's
// button): a new dialog holds no drawing, and no old one is left behind.
TImportGraph* ImportGraph_Renew(std::unique_ptr<QWidget>& slot,
                                const TShapeDialogContext& context);

}  // namespace vetrix
