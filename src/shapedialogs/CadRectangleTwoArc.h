#pragma once
// The dialog of the rectangle with arc ends (圆头矩形辅助设计): the length, the
// height (the chord of both end arcs), the radius (typed, or half the height
// with "半圆") and whether the ends bulge out or cut in.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadRectangleTwoArc : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadRectangleTwoArc(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
