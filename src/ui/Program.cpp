#include "ui/Program.h"

#include <QApplication>
#include <QTimer>

#include "app/Application.h"
#include "platform/Convert.h"
#include "optimiser/Cut_Best.h"
#include "ui/Confirm.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "results/Graph_Control.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"

namespace vetrix {

namespace {
// The database module is made before the input window: it reaches the window
// through this link, which forwards once the window exists.
class TWindowLinkProxy : public TInputWindowLink {
 public:
  TInputWindowLink* target = nullptr;
  void SetFilterList(std::string_view c, const std::vector<std::string>& items) override {
    if (target) target->SetFilterList(c, items);
  }
  void SetOrderTotals(std::string_view a, std::string_view p, std::string_view w) override {
    if (target) target->SetOrderTotals(a, p, w);
  }
  int GridColumn(std::string_view g) override { return target ? target->GridColumn(g) : 0; }
  void SetGridColumn(std::string_view g, int c) override {
    if (target) target->SetGridColumn(g, c);
  }
  void FocusGrid(std::string_view g) override {
    if (target) target->FocusGrid(g);
  }
  int ActivePage() override { return target ? target->ActivePage() : 0; }
  void EnableUndo(bool on) override {
    if (target) target->EnableUndo(on);
  }
  void EnablePaste(bool on) override {
    if (target) target->EnablePaste(on);
  }
  void ClearCopiedStockRows() override {
    if (target) target->ClearCopiedStockRows();
  }
  void ClearCopiedPieceRows() override {
    if (target) target->ClearCopiedPieceRows();
  }
  void FocusGridField(std::string_view g, std::string_view f) override {
    if (target) target->FocusGridField(g, f);
  }
  void FocusControl(std::string_view c) override {
    if (target) target->FocusControl(c);
  }
  void SetRotateColumnReadOnly(bool r) override {
    if (target) target->SetRotateColumnReadOnly(r);
  }
  void ShowSheetHeader() override {
    if (target) target->ShowSheetHeader();
  }
};

// The window-flow state of a fresh start.
void ResetWindowState(TApplication& app) {
  app.StartupPending = false;
  app.NoDeleteConfirm = false;
  app.OrderImported = false;
  app.PeiceTableReady = false;
  app.PeiceGridState = 0;
  app.OrderTotals = {};
  app.PageOptionLock = false;
  app.WorkSheet = {};
  app.SheetHeader = {};
  app.OptimiseSettings = {};
  app.DisplaySettings = {};
  app.Machine = {};  // read again from the settings files at start-up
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
  // 2. The database module. Its creation first makes the run driver and the
  //    result controller, which live until the end of the program.
  printer_ = std::make_unique<QtPagePrinter>();
  printer_->SetParentWindow(mainGraph_.get());
  App().CutBest = std::make_unique<TCut_Best>(App().Run, App().services);
  App().GraphControl = std::make_unique<TGraph_Control>(App(), *mainGraph_, *printer_, *mainGraph_);
  App().GraphControl->ConnectRunDriver(*App().CutBest);
  App().CutBest->EnableStartDialogExit = [] {
    if (auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data())) confirm->EnableExit();
  };
  //    Then its connection and every table, and the work sheet worker on them.
  auto link = std::make_unique<TWindowLinkProxy>();
  TWindowLinkProxy* proxy = link.get();
  windowLink_ = std::move(link);
  App().Use_Module = std::make_unique<TUse_Module>(App(), windowLink_.get());
  if (!App().Use_Module->DataModuleCreate(App().workFolder)) {
    App().Use_Module.reset();
    // The pieces and stock sheets live in tables: without the database they
    // are kept in memory, so that what the operator types can still be saved
    // to the work sheet's file. The stores and the register stay closed.
    memoryTables_ = std::make_unique<TUse_Module>(App(), windowLink_.get());
    if (!memoryTables_->CreateInMemory(App().workFolder)) memoryTables_.reset();
  }
  TUse_Module* sheetTables = App().Use_Module ? App().Use_Module.get() : memoryTables_.get();
  if (sheetTables) {
    // The work sheet worker reads and writes the module's tables.
    App().OperaterObj = std::make_unique<TOperater>(App(), *sheetTables, windowLink_.get());
    App().OperaterObj->MakeStockNodePool();
    App().ShapeOperaterObj = std::make_unique<TShape_Operater>(App(), *sheetTables);
    if (App().GraphControl && App().Use_Module) App().GraphControl->Register = App().OperaterObj.get();
  }
  Forms().Use_Module = App().Use_Module.get();
  // 3. The input window: visible at once, so its show step runs before the start
  //    dialog and the page panel exist.
  dataInput_ = std::make_unique<TDataInput>();
  // Work sheets are read and written by the work sheet worker unless a part says otherwise.
  TWorkSheetFormat* format = parts.workSheetFormat;
  if (format == nullptr) format = App().OperaterObj.get();
  dataInput_->SetWorkSheetFormat(format);
  dataInput_->AttachDataModule(sheetTables);
  proxy->target = dataInput_.get();
  Forms().DataInput = dataInput_.get();
  dataInput_->show();
  // 4. The start dialog, 5. the page panel inside the result window.
  confirm_.reset(parts.makeConfirm ? parts.makeConfirm() : new TConfirm);
  Forms().Confirm = confirm_.get();
  QWidget* panel = parts.makePanelGraph ? parts.makePanelGraph(mainGraph_.get())
                                        : new TPanelGraph(mainGraph_.get(), App().PageSettings);
  Forms().PanelGraph = panel;
  mainGraph_->SetPanel(qobject_cast<TPanelGraph*>(panel));
  // 6. Only the input window on screen.
  mainGraph_->hide();
  dataInput_->show();
  // 7. Entering the event loop shows the main window once; its first paint hides it again.
  TMainGraph* main = mainGraph_.get();
  QTimer::singleShot(0, main, [main] { main->show(); });
}

TUse_Module* TProgram::Use_Module() const { return App().Use_Module.get(); }

TProgram::~TProgram() {
  Forms().FreeDialogForms();
  Forms().ImportGraph.reset();
  delete Forms().PanelGraph.data();  // a child of the result window, freed before it
  confirm_.reset();
  dataInput_.reset();  // writes Vetrix.ini and Machine.ini
  // The data module renumbers and recomputes the tables that were posted to.
  if (App().Use_Module) App().Use_Module->DataModuleDestroy();
  // The result controller lets go of the run driver before it goes.
  App().GraphControl.reset();
  App().CutBest.reset();
  App().ShapeOperaterObj.reset();
  App().OperaterObj.reset();
  App().Use_Module.reset();
  memoryTables_.reset();
  Forms().Use_Module = nullptr;
  windowLink_.reset();
  mainGraph_.reset();
  printer_.reset();
}

}  // namespace vetrix
