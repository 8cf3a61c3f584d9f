#pragma once
// The sanity check of a special shape read from a file (drawing, work sheet,
// result): finite numbers, an extent no glass exceeds, entity and fit-point
// counts that keep flattening and placing short.
#include <string>
#include <string_view>

#include "platform/Limits.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// The largest radius every shape builder takes for an arc or circle typed into
// its dialog (an arc's, a corner's, a hole's, a ring's). A radius is one of the
// dialog's lengths and has their bound; one bound for every builder, so that
// the same arc is taken or refused alike whichever dialog draws it.
inline constexpr double kMaxShapeRadiusMm = kMaxSizeMm;

// "" when a builder may take `radius` for the field it calls `name`, otherwise
// the message that refuses it, naming the field as the builder does:
// "“圆弧半径”超出允许的范围（0 到 100000），请重新输入！".
std::string ShapeRadius_Check(double radius, std::string_view name);

// "" when a designed shape of extent length x width on a glass of
// glassLength x glassWidth fits the bounds of a special shape and of an order
// row, otherwise the message that refuses it.
std::string ShapeSize_Check(double length, double width, double glassLength, double glassWidth);

// "" when the shape is within bounds, otherwise the message that refuses it.
std::string BrimlightShape_CheckBounds(const TBrimlight_Shape& s);

// The order row of a special shape carries the shape's glass size: the
// outline's extent with the break-off edges of each side. Its length and
// width stay within what a shape within bounds can make, the bound of a
// special shape's extent with the shape's own edges of that side (as the
// order holds sizes); with `asShape`, they are also the shape's glass size as
// the row holds it (0.01 mm).
enum class TShapeSide { Length, Width };
// "" when the row may hold `value` on `side`, otherwise why not:
// "长度 25040 超出异形图形“圆”所允许的尺寸（最大 20020 mm）" or
// "异形图形“圆”的长度由图形决定（320 mm），不能改为 600".
std::string ShapeRow_CheckSize(const TBrimlight_Shape& s, TShapeSide side, double value,
                               bool asShape);

}  // namespace vetrix
