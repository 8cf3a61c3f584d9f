#pragma once
// The sanity check of a special shape read from a file (drawing, work sheet,
// result): finite numbers, an extent no glass exceeds, entity and fit-point
// counts that keep flattening and placing short.
#include <string>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// "" when a designed shape of extent length x width on a glass of
// glassLength x glassWidth fits the bounds of a special shape and of an order
// row, otherwise the message that refuses it.
std::string ShapeSize_Check(double length, double width, double glassLength, double glassWidth);

// "" when the shape is within bounds, otherwise the message that refuses it.
std::string BrimlightShape_CheckBounds(const TBrimlight_Shape& s);

}  // namespace vetrix
