#pragma once
// The result window: the application's main window. It stays hidden while the
// operator enters data and is shown, maximised, with the page panel inside it
// whenever results or printouts are on screen. Its menus and tool bar come from
// one table of actions and hand every command to the result controller; it
// serves the controller as its window link and, through the page panel, as the
// page set's window. It also keeps its part in the window flow: created first
// and kept hidden, its first paint hands the screen to the input window, and
// while it holds results closing it only returns to the input window.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <string>

#include "platform/PageDrawing.h"
#include "results/PageSet.h"
#include "results/ResultWindowLink.h"

class QAction;
class QMenu;
class QToolBar;
class QPushButton;

namespace vetrix {

class TGraph_Control;
class TPanelGraph;

class TMainGraph : public QMainWindow, public TResultWindowLink, public TPageSetWindow {
  Q_OBJECT
 public:
  explicit TMainGraph(QWidget* parent = nullptr);
  ~TMainGraph() override;

  // Results are on show: closing the window returns to the input window.
  bool KeepOpen = false;
  // The window that closing the result window shows again (0 the input window).
  int ReturnFormCode = 0;

  // The first-paint step: while the program is starting, show the input window,
  // hide this one and end the start-up. Later calls do nothing.
  void FormPaintStep();
  // Number of times the window was shown.
  int ShowCount() const { return showCount_; }

  // The page panel inside this window (made at start-up after the input window).
  void SetPanel(TPanelGraph* panel);
  TPanelGraph* Panel() const;
  // The result controller the commands go to; by default the application's.
  void SetControl(TGraph_Control* control) { control_ = control; }
  TGraph_Control* Control() const;

  // A menu item or tool button by its designer name; nullptr when there is none.
  QAction* Action(const char* name) const;
  // A menu by its designer name; nullptr when there is none.
  QMenu* Menu(const char* name) const;
  // The exit button of the tool bar.
  QPushButton* ExitButton() const { return exitButton_; }
  // The file of the end-of-run sound last asked for, and how often it sounded.
  const std::string& EndSoundFile() const { return endSoundFile_; }
  int EndSoundCount() const { return endSoundCount_; }

  // Captions the window's menus, tool bar and title in the language in use: at
  // every show, and at once when the operator switches the language while it is open.
  void ApplyLanguageTexts();

  // The stock deduction command: asks, then deducts the current solution's sheets.
  void DeductStock();
  // The input window behind this one may hold a value still being typed (a
  // store's count among them): a command here takes it into its row first,
  // as the input window's own commands do. False when the cell refused it
  // (said, the cell open): the command waits.
  bool TakeTypedValues();
  // Opens the remainder sizes shown (mode -1) or the remainder dialog in its
  // mode (0 store, 1 XML, 2 Excel); this window and the panel wait until it closes.
  void OpenRemainderDialog(TGraph_Control& control, int mode);

  // ---- TResultWindowLink ----
  void MenuStatesChanged(const TResultMenuStates& states) override;
  void SetResultMode() override;
  void SetViewMode() override;
  void SetKeepOpen(bool keep) override { KeepOpen = keep; }
  void FillProgress() override;
  void ShowResultView() override;
  void SetDoubleBuffering(bool on) override;
  void RefreshPanel() override;
  void SetEndSound(const std::string& file) override;

  // ---- TPageSetWindow (the drawing controls are the page panel's) ----
  TPageDrawing& ViewControl() override;
  TPageDrawing& PrintControl() override;
  void SetViewVisible(bool visible) override;
  void ViewChanged() override;
  void SetNavigation(bool first, bool prior, bool next, bool last) override;
  void SetZoomButtons(bool zoomOut, bool zoomIn) override;
  void PrepareZoom() override;
  int DesktopWidth() override;
  double ScaleY() override;
  void SetReturnFormCode(int code) override { ReturnFormCode = code; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  // A menu, submenu, item or divider ("" name) of the menu bar under the menu
  // `parent` ("" for the bar itself).
  void AddMenuEntry(const char* parent, const char* name, const char* caption, const char* shortcut = "",
                    bool submenu = false);
  // The submenu of each machine format the menu bar lacks, with its items.
  void AddFormatMenus();
  void BuildToolBar();
  void ConnectCommands();
  void InitMenus();
  // The show step: machine menus hidden, page buttons by the pages held.
  void FormShow();
  void SetPageButtons(bool on);
  void Zoom(double scale);
  // The sheet-range dialog of the machine exports.
  void OpenMachineRange(TGraph_Control& c);
  void EnableWithPanel(bool on);

  int showCount_ = 0;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  QToolBar* toolBar_ = nullptr;
  QPushButton* exitButton_ = nullptr;
  QPointer<TPanelGraph> panel_;
  TGraph_Control* control_ = nullptr;
  // Drawing controls used while no page panel exists.
  TPageDrawing spareView_, sparePrint_;
  std::string endSoundFile_;
  int endSoundCount_ = 0;
};

}  // namespace vetrix
