#pragma once
#include <string>

#include "platform/PageCanvas.h"
#include "platform/PageDrawing.h"

namespace vetrix {

// Process-wide page geometry and colours, set by the page panel and the result
// controller and read when pages are built and rendered.
struct TPageSettings {
  double PageWidth = 210;                            // page size of the drawing controls, mm
  double PageHeight = 297;
  int PageLeft = 0;                                  // left edge of the drawing control in the panel
  int PageGap = 8;                                   // room the panel keeps beside the page, pixels
  bool ScreenColours = true;                         // screen colours (highlights, red outlines); cleared while printing
  TPageColor PageHighlightColor{170, 220, 255};      // fill of highlighted items
  int ScreenSizeClass = 0;                           // 1 on a 1024 x 768 screen: larger page texts
  int PageTextBoxX = 1000;                           // text box of page texts, pixels
  int PageTextBoxY = 1000;
  std::string FontName = "宋体";                      // face of every page text
  double PrinterPageRatio = 210.0 / 297.0;           // page width / page height of the current printer
  double PageBottomMargin = 15;                      // room below a page, mm: round(PageHeight x 0.05)
  double PageExtent = 312;                           // PageHeight + PageBottomMargin
  bool PageGeometryReady = false;                    // the page panel has set the values above
};

// The page panel's start values: the page size of its view control, the gap
// beside the page, the page's left edge centred on the desktop, screen colours on.
void InitPageGeometry(TPageSettings& settings, const TPageDrawing& view, int desktopWidth);

// The page panel's whole geometry at its creation: the start values above, the
// printer's page ratio, the bottom margin and the page extent. A printer page of
// no size (no printer installed) counts as A4 portrait.
void InitPanelGeometry(TPageSettings& settings, const TPageDrawing& view, int desktopWidth,
                       double printerPageWidth, double printerPageHeight);

}  // namespace vetrix
