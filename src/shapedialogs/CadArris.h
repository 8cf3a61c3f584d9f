#pragma once
// The dialog of the rhombus (棱形辅助设计): its two diagonals.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadArris : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadArris(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
