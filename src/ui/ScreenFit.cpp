#include "ui/ScreenFit.h"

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
    boxes_.insert(page, {});
    page->installEventFilter(this);
  }
  for (QWidget* c : controls) {
    for (QWidget* up = c ? c->parentWidget() : nullptr; up; up = up->parentWidget()) {
      auto it = boxes_.find(up);
      if (it == boxes_.end()) continue;
      it->push_back({c, c->geometry(), c->geometry()});
      break;
    }
  }
}

void TPageFit::Fit(QWidget* page) {
  auto it = boxes_.find(page);
  if (it == boxes_.end()) return;
  int needWidth = 0, needHeight = 0;
  for (TBox& b : *it) {
    if (!b.control) continue;
    // Placed anew by its window since the last fit: that is its box now.
    if (b.control->geometry() != b.placed) b.laidOut = b.control->geometry();
    if (b.control->parentWidget() != page) continue;
    needWidth = std::max(needWidth, b.laidOut.x() + b.laidOut.width());
    needHeight = std::max(needHeight, b.laidOut.y() + b.laidOut.height());
  }
  const double kx = needWidth > page->width() ? static_cast<double>(page->width()) / needWidth : 1.0;
  const double ky = needHeight > page->height() ? static_cast<double>(page->height()) / needHeight : 1.0;
  auto scaled = [](int v, double k) { return static_cast<int>(std::nearbyint(v * k)); };
  for (TBox& b : *it) {
    if (!b.control) continue;
    // Edges, not sizes, are scaled: boxes that did not meet do not meet after.
    const QRect r = b.laidOut;
    const int left = scaled(r.x(), kx), top = scaled(r.y(), ky);
    b.control->setGeometry(left, top, scaled(r.x() + r.width(), kx) - left, scaled(r.y() + r.height(), ky) - top);
    b.placed = b.control->geometry();
  }
}

bool TPageFit::eventFilter(QObject* watched, QEvent* event) {
  // A page that is not shown may hold a size its window never gave it (the
  // default one of a page never laid out): it is fitted when it shows.
  const bool resized = event->type() == QEvent::Resize, shown = event->type() == QEvent::Show;
  if (resized || shown)
    if (auto* page = qobject_cast<QWidget*>(watched); page && boxes_.contains(page) && (shown || page->isVisible()))
      Fit(page);
  return QObject::eventFilter(watched, event);
}

}  // namespace vetrix
