#include "platform/PageSettings.h"

#include <cmath>

namespace vetrix {

void InitPageGeometry(TPageSettings& settings, const TPageDrawing& view, int desktopWidth) {
  settings.PageWidth = view.PageWidth;
  settings.PageHeight = view.PageHeight;
  settings.PageGap = 8;
  settings.PageLeft = static_cast<int>(
      std::nearbyint((desktopWidth - settings.PageGap - view.WidthPixels()) / 2));
  settings.ScreenColours = true;
}

}  // namespace vetrix
