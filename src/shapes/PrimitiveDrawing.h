#pragma once
// Previews of the round parametric shapes on their canvas (shape.Canvas), in
// the shape's preview scale, in the coordinates of the glass rectangle (origin
// at its lower-left corner, the break-off edges included).
#include "shapes/BasicShape.h"

namespace vetrix {

// The ground circle as an ellipse call with a clear brush.
void Circle_DrawOnCanvas(TCircle& c);
// The ground ellipse: an ellipse call when it is not rotated, else a chain of
// short lines every half degree.
void Ellipse_DrawOnCanvas(TEllipse& e);

}  // namespace vetrix
