#pragma once
// The screen size the windows were laid out for and what follows from it: the
// scale factors of the dialogs and the box of the shape previews.
namespace vetrix {

// Left, top, width and height of a box in pixels.
struct TPixelBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const TPixelBox&, const TPixelBox&) = default;
};

struct TScreenMetrics {
  int ScreenWidth = 800;   // screen width in pixels, set once at start
  int ScreenHeight = 600;  // screen height in pixels

  // ScreenWidth / 800 and ScreenHeight / 600.
  double ScaleX() const { return ScreenWidth / 800.0; }
  double ScaleY() const { return ScreenHeight / 600.0; }
  // True when the windows grow beyond their 800 x 600 design.
  bool Scaled() const { return ScreenWidth > 800 || ScreenHeight > 600; }
  // The preview box of the shape dialogs: 100, 112, 200, 200 scaled, halves to even.
  TPixelBox PreviewBox() const;
};

// Rounds a scaled pixel value, halves to the even neighbour.
int ScalePixel(int value, double factor);

}  // namespace vetrix
