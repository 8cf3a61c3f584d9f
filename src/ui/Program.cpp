#include "ui/Program.h"

#include <QApplication>
#include <QTimer>

#include "optimiser/Application.h"
#include "optimiser/Convert.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"

namespace vetrix {

namespace {
// The window-flow state of a fresh start.
void ResetWindowState(TApplication& app) {
  app.OrderFlags = {};
  app.OrderTotals = {};
  app.PageOptionLock = false;
  app.WorkSheet = {};
  app.SheetHeader = {};
  app.OptimiseSettings = {};
  app.DisplaySettings = {};
}
}  // namespace

TProgram::TProgram(TProgramParts parts) {
  ResetWindowState(App());
  const QString title = QString::fromUtf8(ApplicationTitle.data(), static_cast<int>(ApplicationTitle.size()));
  QApplication::setApplicationName(title);
  // Quitting is explicit: closing the result window for good ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  // 1. The result window, the main window; it starts invisible and sets StartupPending.
  mainGraph_ = std::make_unique<TMainGraph>();
  Forms().MainGraph = mainGraph_.get();
  // 2. The database module with the run driver and the singletons comes here.
  // 3. The input window: visible at once, so its show step runs before the start
  //    dialog and the page panel exist.
  dataInput_ = std::make_unique<TDataInput>();
  dataInput_->SetWorkSheetFormat(parts.workSheetFormat);
  Forms().DataInput = dataInput_.get();
  dataInput_->show();
  // 4. The start dialog, 5. the page panel inside the result window.
  if (parts.makeConfirm) {
    confirm_.reset(parts.makeConfirm());
    Forms().Confirm = confirm_.get();
  }
  if (parts.makePanelGraph) Forms().PanelGraph = parts.makePanelGraph(mainGraph_.get());
  // 6. Only the input window on screen.
  mainGraph_->hide();
  dataInput_->show();
  // 7. Entering the event loop shows the main window once; its first paint hides it again.
  TMainGraph* main = mainGraph_.get();
  QTimer::singleShot(0, main, [main] { main->show(); });
}

TProgram::~TProgram() {
  Forms().FreeDialogForms();
  Forms().ImportGraph.reset();
  delete Forms().PanelGraph.data();  // a child of the result window, freed before it
  confirm_.reset();
  dataInput_.reset();  // writes Vetrix.ini and Machine.ini
  mainGraph_.reset();
}

}  // namespace vetrix
