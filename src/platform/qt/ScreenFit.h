#pragma once
// Windows laid out for a whole screen, on the part of it they get: the frame,
// title bar and borders included, on the screen's free area (without task
// bars), and the controls of each page drawn in towards the page's top left
// corner when the page is smaller than they were laid out for (never grown
// beyond their laid-out boxes).
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <vector>

#include "platform/Services.h"

class QWidget;

namespace vetrix {

// Puts the frame of the top-level `window` on `area`: its client area is the
// area less the frame margins the window system reports (none before the
// window exists on screen).
void FitFrameToArea(QWidget& window, const TScreenArea& area);

class TPageFit : public QObject {
 public:
  // Keeps the present boxes of `controls` (each inside one of `pages`, at any
  // depth) as their laid-out boxes and fits them to their page whenever the
  // page shows or changes its size while shown. Owned by `parent`.
  TPageFit(const std::vector<QWidget*>& pages, const std::vector<QWidget*>& controls, QObject* parent);

  // The controls of `page` fitted to its present size.
  void Fit(QWidget* page);
  // Puts `control`, one of those kept, at `laidOut` (a box of the laid-out
  // size) drawn in as its page's present fit draws the others; a control not
  // kept goes to `laidOut` as it is.
  void Place(QWidget* control, const QRect& laidOut);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TBox {
    QPointer<QWidget> control;
    QRect laidOut;  // the box the screen scaling gave
    QRect placed;   // the box the last fit set
  };
  struct TPage {
    std::vector<TBox> boxes;
    double kx = 1, ky = 1;  // the last fit's factors
  };
  QHash<QWidget*, TPage> pages_;
};

}  // namespace vetrix
