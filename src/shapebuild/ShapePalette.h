#pragma once
// The shape library palette: fifty numbered buttons in ten columns and five
// rows, sized from the desktop width, each with a small red outline picture of
// its shape. The geometry and the pictures are plain data and canvas drawing,
// so the window only places the buttons and replays the pictures.
#include <string>

#include "platform/Canvas.h"
#include "shapebuild/ScreenMetrics.h"

namespace vetrix {

// Number of palette buttons (button N carries shape code N).
inline constexpr int kPaletteButtons = 50;

// Size and pitch of the palette buttons, fixed when the palette is made.
struct TPaletteGeometry {
  int ButtonWidth = 70;   // width of every button, pixels
  int ButtonHeight = 65;  // height of every button
  int TopMargin = 8;      // first row's distance from the top of the page, not scaled
  int LeftMargin = 8;     // first column's distance from the left of the page, not scaled
  int ColumnPitch = 78;   // one column's left edge to the next
  int RowPitch = 72;      // one row's top edge to the next

  // Box of button n (1 … 50): row (n - 1) / 10, column (n - 1) % 10.
  TPixelBox Button(int n) const;
};

// The geometry for a desktop `desktopWidth` pixels wide (all monitors together):
// the width is 70 at 800 pixels and grows with the desktop; the height and the
// pitches follow the width's factor. Halves round to even.
TPaletteGeometry PaletteGeometry(int desktopWidth);

// Caption of button n: "DXF 001" for the first, else the number in three digits.
std::string PaletteCaption(int n);
// Caption font of button n in points: 12, 11 for button 19 and 8 for button 39.
int PaletteFontPoints(int n);

// Draws the picture of button n (none for button 1) on a canvas whose device
// is the button's client area, `width` × `height` pixels, y down. Drawn
// pictures are laid out at 800 × 600 and scaled by the screen's factors; the
// pictures of parametric shapes are fitted to the client size. Red pen 2
// pixels wide, never filled.
void PaletteDrawPicture(TCanvas& canvas, int n, double scaleX, double scaleY, int width, int height);

}  // namespace vetrix
