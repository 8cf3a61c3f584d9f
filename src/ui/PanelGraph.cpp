/*
 * Sizes and scrolls the page panel. The constructor builds a content widget holding the visible
 * view and the hidden print view, each bound to one drawing control, then sets the page geometry
 * and fits the content to the view. Key and wheel handlers get the new vertical position from two
 * free functions and set it on the scroll bar.
 */
#include "ui/PanelGraph.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/PageSettings.h"
#include "platform/qt/QtPageCanvas.h"

namespace vetrix {

// Worked in double so that a fractional page step is added before rounding: from 100 with step
// 297.5, PageDown gives 397.5, which nearbyint rounds to 398, then clamps to 0..range.
int PanelKeyScroll(TPanelKey key, int position, int range, double pageStep) {
  double p = position;
  switch (key) {
    case TPanelKey::PageDown: p += pageStep; break;
    case TPanelKey::PageUp: p -= pageStep; break;
    case TPanelKey::Home: p = 0; break;
    case TPanelKey::End: p = range; break;
    case TPanelKey::Up: p -= TPanelGraph::ScrollIncrement; break;
    case TPanelKey::Down: p += TPanelGraph::ScrollIncrement; break;
  }
  // max(range, 0) keeps the bounds ordered for std::clamp when the range is negative.
  return std::clamp(static_cast<int>(std::nearbyint(p)), 0, std::max(range, 0));
}

// Example: from 500, a delta of 120 with scaleY 1.8 gives 500 - 216 = 284. The scroll bar's
// setValue keeps the result in range.
int PanelWheelScroll(int position, int delta, double scaleY) {
  return static_cast<int>(std::nearbyint(position - delta * scaleY));
}

namespace {
// The default printer's page in millimetres; no size without a printer.
QSizeF DefaultPrinterPage() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) return {};
  return printer.defaultPageSize().size(QPageSize::Millimeter);
}
}  // namespace

TPanelGraph::TPanelGraph(QWidget* parent, TPageSettings& settings) : QScrollArea(parent) {
  setObjectName("PanelGraph");
  setFocusPolicy(Qt::StrongFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));  // silver
  setPalette(pal);
  setBackgroundRole(QPalette::Window);
  // The content keeps the size FitContent gives it, so the scroll range follows the view control.
  setWidgetResizable(false);
  verticalScrollBar()->setSingleStep(ScrollIncrement);

  content_ = new QWidget;
  content_->setObjectName("PanelGraphContent");
  content_->setAutoFillBackground(false);
  view_ = new QtPageView(content_);
  view_->setObjectName("MyCAD1");
  view_->setCursor(Qt::CrossCursor);
  view_->SetDrawing(&MyCAD1);
  print_ = new QtPageView(content_);
  print_->setObjectName("MyCAD2");
  print_->SetDrawing(&MyCAD2);
  print_->hide();
  setWidget(content_);

  // Without a primary screen the scale stays 1.0. A 1080-pixel-high screen gives 1.8.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    ScaleY = screen->geometry().height() / 600.0;
  const QSizeF printerPage = DefaultPrinterPage();
  InitPanelGeometry(settings, MyCAD1, DesktopWidth(), printerPage.width(), printerPage.height());
  // Read once here, so later changes to settings.PageHeight do not change the page-key step.
  PageHeightCopy = settings.PageHeight;
  FitContent();
}

int TPanelGraph::DesktopWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry().width() : 800;
}

void TPanelGraph::FitContent() {
  view_->SyncToDrawing();
  const QRect r = view_->geometry();
  // The content reaches the view's right and bottom edges, so every part can be scrolled to. It is
  // at least 1x1.
  const int width = std::max(r.x() + r.width(), 1);
  const int height = std::max(r.y() + r.height(), 1);
  content_->resize(width, height);
}

void TPanelGraph::SetViewVisible(bool visible) {
  // The view is fitted before it becomes visible, so the scroll range is already right when it
  // appears.
  if (visible) FitContent();
  view_->setVisible(visible);
}

void TPanelGraph::ViewChanged() {
  FitContent();
  view_->update();
}

void TPanelGraph::ScrollHome() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

void TPanelGraph::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // Every show starts at the top-left corner.
  ScrollHome();
}

void TPanelGraph::keyPressEvent(QKeyEvent* event) {
  TPanelKey key;
  switch (event->key()) {
    case Qt::Key_PageDown: key = TPanelKey::PageDown; break;
    case Qt::Key_PageUp: key = TPanelKey::PageUp; break;
    case Qt::Key_Home: key = TPanelKey::Home; break;
    case Qt::Key_End: key = TPanelKey::End; break;
    case Qt::Key_Up: key = TPanelKey::Up; break;
    case Qt::Key_Down: key = TPanelKey::Down; break;
    default: return;  // other keys do nothing
  }
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(PanelKeyScroll(key, bar->value(), bar->maximum(), PageHeightCopy));
}

void TPanelGraph::wheelEvent(QWheelEvent* event) {
  // Our own step only: the scroll area's wheel scrolling would add its own.
  QScrollBar* bar = verticalScrollBar();
  // QScrollArea::wheelEvent is not called, so only this step moves the bar.
  bar->setValue(PanelWheelScroll(bar->value(), event->angleDelta().y(), ScaleY));
  view_->update();
  // ignore() passes the wheel event on to the parent widget.
  event->ignore();
}

}  // namespace vetrix
