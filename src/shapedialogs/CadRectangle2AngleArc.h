#pragma once
// The dialog of the rectangle whose two top corners are equal arcs
// (双圆角矩形辅助设计): the rectangle, the corners' width, height and radius,
// and whether the arcs bulge out or cut in.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadRectangle2AngleArc : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadRectangle2AngleArc(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
