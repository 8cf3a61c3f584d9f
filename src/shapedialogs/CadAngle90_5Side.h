#pragma once
// The dialog of the pentagon with right angles at both ends of its base
// (直角5边形设计).
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadAngle90_5Side : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadAngle90_5Side(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
