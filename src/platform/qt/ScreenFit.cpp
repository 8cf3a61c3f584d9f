#include "platform/qt/ScreenFit.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vetrix {

void FitFrameToArea(QWidget& window, const TScreenArea& area) {
  QMargins frame;
  if (const QWindow* handle = window.windowHandle()) frame = handle->frameMargins();
  window.setGeometry(area.Left + frame.left(), area.Top + frame.top(),
                     std::max(1, area.Width - frame.left() - frame.right()),
                     std::max(1, area.Height - frame.top() - frame.bottom()));
}

TPageFit::TPageFit(const std::vector<QWidget*>& pages, const std::vector<QWidget*>& controls,
                   QObject* parent)
    : QObject(parent) {
  for (QWidget* page : pages) {
    pages_.insert(page, {});
    page->installEventFilter(this);
  }
  for (QWidget* c : controls) {
    for (QWidget* up = c ? c->parentWidget() : nullptr; up; up = up->parentWidget()) {
      auto it = pages_.find(up);
      if (it == pages_.end()) continue;
      it->boxes.push_back({c, c->geometry(), c->geometry()});
      break;
    }
  }
}

namespace {
int Scaled(int v, double k) { return static_cast<int>(std::nearbyint(v * k)); }

// Edges, not sizes, are scaled: boxes that did not meet do not meet after.
QRect Drawn(const QRect& r, double kx, double ky) {
  const int left = Scaled(r.x(), kx), top = Scaled(r.y(), ky);
  return QRect(left, top, Scaled(r.x() + r.width(), kx) - left, Scaled(r.y() + r.height(), ky) - top);
}
}  // namespace

void TPageFit::Fit(QWidget* page) {
  auto it = pages_.find(page);
  if (it == pages_.end()) return;
  int needWidth = 0, needHeight = 0;
  for (TBox& b : it->boxes) {
    if (!b.control) continue;
    // Placed anew by its window since the last fit: that is its box now.
    if (b.control->geometry() != b.placed) b.laidOut = b.control->geometry();
    if (b.control->parentWidget() != page) continue;
    needWidth = std::max(needWidth, b.laidOut.x() + b.laidOut.width());
    needHeight = std::max(needHeight, b.laidOut.y() + b.laidOut.height());
  }
  it->kx = needWidth > page->width() ? static_cast<double>(page->width()) / needWidth : 1.0;
  it->ky = needHeight > page->height() ? static_cast<double>(page->height()) / needHeight : 1.0;
  for (TBox& b : it->boxes) {
    if (!b.control) continue;
    b.control->setGeometry(Drawn(b.laidOut, it->kx, it->ky));
    b.placed = b.control->geometry();
  }
}

void TPageFit::Place(QWidget* control, const QRect& laidOut) {
  for (TPage& page : pages_)
    for (TBox& b : page.boxes)
      if (b.control == control) {
        b.laidOut = laidOut;
        control->setGeometry(Drawn(laidOut, page.kx, page.ky));
        b.placed = control->geometry();
        return;
      }
  control->setGeometry(laidOut);
}

bool TPageFit::eventFilter(QObject* watched, QEvent* event) {
  // A page that is not shown may hold a size its window never gave it (the
  // default one of a page never laid out): it is fitted when it shows.
  const bool resized = event->type() == QEvent::Resize, shown = event->type() == QEvent::Show;
  if (resized || shown)
    if (auto* page = qobject_cast<QWidget*>(watched); page && pages_.contains(page) && (shown || page->isVisible()))
      Fit(page);
  return QObject::eventFilter(watched, event);
}

}  // namespace vetrix
