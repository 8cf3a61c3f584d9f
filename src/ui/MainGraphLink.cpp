/*
 * Carries out the result controller's window requests on the windows found through Forms(). Each
 * request is dropped while its window does not exist, and the start dialog's bar is filled only
 * when that dialog is a TConfirm.
 */
#include "ui/MainGraphLink.h"

#include <QGuiApplication>
#include <QScreen>

#include "optimiser/qt/Confirm.h"
#include "ui/Forms.h"
#include "ui/MainGraph.h"

namespace vetrix {

void TMainGraphLink::SetKeepOpen(bool keep) {
  if (TMainGraph* main = Forms().MainGraph.data()) main->KeepOpen = keep;
}

void TMainGraphLink::FillProgress() {
  if (auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data())) confirm->FillProgress();
}

void TMainGraphLink::ShowResultView() {
  TMainGraph* main = Forms().MainGraph.data();
  // When the result window is already active, the whole step is skipped: the panel is not shown
  // and the start dialog is not hidden.
  if (!main || main->isActiveWindow()) return;
  main->show();
  main->raise();
  if (QWidget* panel = Forms().PanelGraph.data()) panel->show();
  if (QWidget* confirm = Forms().Confirm.data()) confirm->hide();
}

int TMainGraphLink::DesktopWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry().width() : 800;
}

}  // namespace vetrix
