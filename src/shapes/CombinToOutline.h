#pragma once
// A solved parametric shape becomes an entity outline that can join the order.
#include <memory>

#include "shapes/Brimlight_Shape.h"
#include "shapes/Combin_Shape.h"

namespace vetrix {

// The outline of the combination's members (ids 1 .. the highest member id), or
// nullptr when it has no members. The caller normalises it. The combination's own
// base fields end up carrying the last converted member's values.
std::unique_ptr<TBrimlight_Shape> Combin_ToBrimlightShape(TCombin_Shape& c);

}  // namespace vetrix
