#pragma once
// The dialog of the rectangle with an arc set into its top edge
// (矩形中间圆弧辅助设计): the rectangle, the arc's two ends and radius, and
// whether the arc's centre lies above the edge (a hollow) or below it.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadRectangleMidArc : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadRectangleMidArc(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
