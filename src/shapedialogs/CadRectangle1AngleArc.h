#pragma once
// The dialog of the rectangle with one arc corner (圆角矩形辅助设计): the
// rectangle, the corner's width, height and radius, whether the arc bulges out
// or cuts in, and which top corner it replaces.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadRectangle1AngleArc : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadRectangle1AngleArc(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
