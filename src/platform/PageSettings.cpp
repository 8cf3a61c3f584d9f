/*
 * Fills the page panel's geometry in a TPageSettings. InitPanelGeometry applies InitPageGeometry's
 * page size and centring first, then derives the printer ratio, the bottom margin and the extent
 * from them.
 */
#include "platform/PageSettings.h"

#include <cmath>

namespace vetrix {

void InitPageGeometry(TPageSettings& settings, const TPageDrawing& view, int desktopWidth) {
  settings.PageWidth = view.PageWidth;
  settings.PageHeight = view.PageHeight;
  settings.PageGap = 8;
  // Centres the page: a desktop of 1280, a gap of 8 and a page of 800 pixels give (1280 - 8 - 800)
  // / 2 = 236.
  settings.PageLeft = static_cast<int>(
      std::nearbyint((desktopWidth - settings.PageGap - view.WidthPixels()) / 2));
  settings.ScreenColours = true;
}

void InitPanelGeometry(TPageSettings& settings, const TPageDrawing& view, int desktopWidth,
                       double printerPageWidth, double printerPageHeight) {
  InitPageGeometry(settings, view, desktopWidth);
  // Without a printer there is no page to measure: the pages are A4 anyway.
  settings.PrinterPageRatio = printerPageWidth > 0 && printerPageHeight > 0
                                  ? printerPageWidth / printerPageHeight
                                  : 210.0 / 297.0;
  // Needs the PageHeight that InitPageGeometry set: 297 mm gives round(14.85) = 15 mm of margin,
  // and so an extent of 312.
  settings.PageBottomMargin = std::nearbyint(settings.PageHeight * 0.05);
  settings.PageExtent = std::nearbyint(settings.PageHeight + settings.PageBottomMargin);
  settings.PageGeometryReady = true;
}

}  // namespace vetrix
