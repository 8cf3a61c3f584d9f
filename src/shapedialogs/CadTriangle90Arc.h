#pragma once
// The dialog of the right triangle with an arc side (直角三角弧辅助设计): the
// two legs and the radius, whether the arc bulges out or cuts in, and on which
// side it lies.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadTriangle90Arc : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadTriangle90Arc(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
