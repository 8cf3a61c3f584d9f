#pragma once
// The dialog of the arched rectangle with rounded bottom corners
// (双圆角矩形圆弦辅助设计): the rectangle, the corner radius, the top arc's
// radius (typed, or half the length with "半圆") and its direction.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadRectangleArcAngleChord : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadRectangleArcAngleChord(const TShapeDialogContext& context,
                                      QWidget* parent = nullptr);
};

}  // namespace vetrix
