#pragma once
// The dialog of the rectangle with an arched top (矩形圆弦辅助设计): the
// rectangle, the radius (typed, or half the length with "半圆") and whether the
// arc dips into the glass or stands above it.
#include "shapedialogs/CadPlainShape.h"

namespace vetrix {

class TCadRectangleChord : public TCadPlainShape {
  Q_OBJECT
 public:
  explicit TCadRectangleChord(const TShapeDialogContext& context, QWidget* parent = nullptr);
};

}  // namespace vetrix
