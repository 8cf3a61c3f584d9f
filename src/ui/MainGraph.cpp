#include "ui/MainGraph.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include "optimiser/Application.h"
#include "optimiser/Convert.h"
#include "ui/Forms.h"
#include "ui/InputData.h"

namespace vetrix {

TMainGraph::TMainGraph(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainGraph");
  setWindowTitle(QString::fromUtf8(ApplicationTitle.data(), static_cast<int>(ApplicationTitle.size())));
  setGeometry(0, 0, 800, 600);
  App().StartupPending = true;
  App().RunSettingsTaken = false;
  App().RunCount = 0;
}

void TMainGraph::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  ++showCount_;
  if (auto* input = Forms().DataInput.data()) input->SetShapeTimer(false);
  // The first paint comes once the window is on screen: a queued step.
  QTimer::singleShot(0, this, [this] { FormPaintStep(); });
}

void TMainGraph::FormPaintStep() {
  if (!App().StartupPending) return;
  if (auto* input = Forms().DataInput.data()) input->show();
  hide();
  App().StartupPending = false;
}

void TMainGraph::closeEvent(QCloseEvent* event) {
  if (KeepOpen) {
    event->ignore();
    if (auto* input = Forms().DataInput.data()) {
      input->show();
      input->raise();
    }
    if (auto* confirm = Forms().Confirm.data()) confirm->hide();
    hide();
    return;
  }
  event->accept();
  // The main window is gone: the program ends (quitting is explicit).
  QCoreApplication::quit();
}

}  // namespace vetrix
