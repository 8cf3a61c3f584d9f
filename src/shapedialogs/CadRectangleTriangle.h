#pragma once
// The dialog of the rectangle with a gable on its top edge (矩形三角辅助设计).
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadRectangleTriangle : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadRectangleTriangle(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
