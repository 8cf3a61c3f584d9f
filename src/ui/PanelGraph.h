#pragma once
// The page panel: the child window of the result window in which result pages,
// printouts and shape pages are shown. It holds the two drawing controls the
// page records render onto (the view and the hidden one of printing and WMF
// files), sets the page geometry once when it is made and afterwards only
// scrolls: page keys by a page height, arrows by 20 pixels, the wheel by its
// delta times the screen's vertical scale.
#include <QScrollArea>

#include "platform/PageDrawing.h"

namespace vetrix {

class QtPageView;
struct TPageSettings;

// Keys that scroll the panel.
enum class TPanelKey { PageDown, PageUp, Home, End, Up, Down };

// Vertical scroll position after a key, from position `position` within 0..`range`;
// `pageStep` is the page height of the result view.
int PanelKeyScroll(TPanelKey key, int position, int range, double pageStep);
// Vertical scroll position after a wheel turn of `delta` (120 per notch, negative
// towards the operator) on a screen of vertical scale `scaleY`, not yet kept in range.
int PanelWheelScroll(int position, int delta, double scaleY);

class TPanelGraph : public QScrollArea {
  Q_OBJECT
 public:
  // Sets the page geometry of `settings` from the view control, the desktop and
  // the default printer.
  TPanelGraph(QWidget* parent, TPageSettings& settings);

  // Vertical scroll increment of the arrow keys, pixels.
  static constexpr int ScrollIncrement = 20;

  // The drawing controls: the view and the hidden one of printing and picture files.
  TPageDrawing MyCAD1;
  TPageDrawing MyCAD2;
  QtPageView* ViewWidget() const { return view_; }

  // The step of the page keys (the page height when the result view opened).
  double PageHeightCopy = 297;
  // The screen's vertical scale (height / 600): the wheel's factor.
  double ScaleY = 1.0;
  // Painting double-buffered (the result controller switches it for big results).
  bool DoubleBuffered = false;

  // The view control is hidden while a page renders; showing it takes its new size and place.
  void SetViewVisible(bool visible);
  // The view control's zoom, place or shapes changed: new size, repaint.
  void ViewChanged();
  // Both scroll positions to 0.
  void ScrollHome();
  // Width of the whole desktop, pixels.
  static int DesktopWidth();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void FitContent();
  QWidget* content_ = nullptr;
  QtPageView* view_ = nullptr;
  QtPageView* print_ = nullptr;
};

}  // namespace vetrix
