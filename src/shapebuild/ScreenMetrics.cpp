/*
 * Scales design pixels by the screen factors and places the preview box.
 */
#include "shapebuild/ScreenMetrics.h"

#include <cmath>

namespace vetrix {

int ScalePixel(int value, double factor) {
  // Rounds to nearest; 100 at factor 1.28 gives 128.
  return static_cast<int>(std::nearbyint(value * factor));
}

TPixelBox TScreenMetrics::PreviewBox() const {
  return {ScalePixel(100, ScaleX()), ScalePixel(112, ScaleY()), ScalePixel(200, ScaleX()),
          ScalePixel(200, ScaleY())};
}

}  // namespace vetrix
