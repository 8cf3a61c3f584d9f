#pragma once
// The program's start-up and shut-down: the long-lived windows are created in a
// fixed order (later ones rely on earlier ones), only the input window is left on
// screen, and at the end they are destroyed in the reverse order, the input
// window writing the settings files as it goes.
#include <QWidget>
#include <functional>
#include <memory>

namespace vetrix {

class TMainGraph;
class TDataInput;
class TWorkSheetFormat;
class TUse_Module;
class TInputWindowLink;
class QtPagePrinter;

// The windows that come from elsewhere in the program, made at their place in the order.
struct TProgramParts {
  std::function<QWidget*()> makeConfirm;                // the start dialog (default: TConfirm)
  std::function<QWidget*(TMainGraph*)> makePanelGraph;  // the page panel inside the result window
  TWorkSheetFormat* workSheetFormat = nullptr;          // the work-sheet file format
};

class TProgram {
 public:
  // Runs the start-up. The result window shows once when the event loop starts;
  // its first paint leaves the input window alone on screen.
  explicit TProgram(TProgramParts parts = TProgramParts());
  // Shut-down: dialogs, page panel, start dialog, input window, result window.
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  TMainGraph* MainGraph() const { return mainGraph_.get(); }
  TDataInput* DataInput() const { return dataInput_.get(); }
  // The database module; null when its database could not be opened.
  // It is the application's, so that the result side reaches the stores too.
  TUse_Module* Use_Module() const;
  // The printer of the result pages.
  QtPagePrinter* Printer() const { return printer_.get(); }

 private:
  std::unique_ptr<QtPagePrinter> printer_;
  std::unique_ptr<TMainGraph> mainGraph_;
  std::unique_ptr<TInputWindowLink> windowLink_;
  // The work sheet's tables in memory while the database file cannot be opened.
  std::unique_ptr<TUse_Module> memoryTables_;
  std::unique_ptr<TDataInput> dataInput_;
  std::unique_ptr<QWidget> confirm_;
};

}  // namespace vetrix
