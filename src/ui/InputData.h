#pragma once
// The input window: the work sheet's header, its pieces and stock sheets, the
// stores, the register of work sheets and every optimisation, display, print and
// label setting, on nine pages. Its controls are laid out from tables
// (ui/InputDataLayout); the core sees their values through the settings structs.
#include <QHash>
#include <QMainWindow>
#include <memory>
#include <vector>

#include "orderdata/InputWindowLink.h"
#include "orderdata/RowClipboard.h"
#include "orderdata/WorkSheetCommands.h"
#include "platform/SettingsFileOwner.h"

class QAction;
class QTabWidget;
class QTableView;
class QToolBar;

namespace vetrix {

// The program's guide, opened by 优化软件帮助 from the working folder's Help folder.
inline constexpr const char8_t* kHelpDocument = u8"岚晶玻璃优化排版软件快速入门.doc";

class TWorkSheetFormat;
struct TRecordViewSpec;
enum class DialogForm;
class TUse_Module;
class TDBSumList;
class TDataSet;
class TPageFit;

class TDataInput : public QMainWindow, private TWorkSheetIo, public TInputWindowLink {
  Q_OBJECT
 public:
  explicit TDataInput(QWidget* parent = nullptr);
  ~TDataInput() override;

  // A control of the window by its designer name; null when there is none.
  template <class T = QWidget>
  T* Control(const char* name) const {
    return qobject_cast<T*>(controls_.value(QString::fromUtf8(name)));
  }
  // A menu or tool-bar command by the menu item's name ("N1") or the tool
  // button's name ("ToolButton1").
  QAction* Action(const char* name) const;
  QTabWidget* PageControl() const { return pageControl_; }

  // The shape library's repaint timer: on while the window shows or its page is entered.
  void SetShapeTimer(bool on) { timer1On_ = on; }
  bool ShapeTimerOn() const { return timer1On_; }

  // What is being typed into a cell of any grid (or a row's view) taken into
  // its row, for a command of another window that reads or writes those
  // rows; false when a cell refused its text (and said why).
  bool TakeTypedValues() { return TakeCellEdits(); }

  // The file format the File commands read and write work sheets with.
  void SetWorkSheetFormat(TWorkSheetFormat* format) { format_ = format; }
  // Shows the database module's tables in the grids, navigators and sums.
  void AttachDataModule(TUse_Module* module);
  TUse_Module* DataModule() const { return module_; }
  // The dataset a grid shows; null while the grid has no open table.
  TDataSet* GridDataSet(const char* grid) const;

  // TInputWindowLink: what the database module sets in the window.
  void SetFilterList(std::string_view comboBox, const std::vector<std::string>& items) override;
  void SetOrderTotals(std::string_view area, std::string_view pieces,
                      std::string_view weight) override;
  int GridColumn(std::string_view grid) override;
  void SetGridColumn(std::string_view grid, int column) override;
  void FocusGrid(std::string_view grid) override;
  int ActivePage() override;
  void EnableUndo(bool on) override;
  void EnablePaste(bool on) override;
  void FocusGridField(std::string_view grid, std::string_view field) override;
  void FocusControl(std::string_view name) override;
  void SetRotateColumnReadOnly(bool readOnly) override;
  void ClearCopiedStockRows() override { StockClipboard.Clear(); }
  void ClearCopiedPieceRows() override { PeiceClipboard.Clear(); }

  // The row commands of the Edit menu and its tool buttons, on the row of the
  // grid that has the focus on the active page; without such a grid they do nothing.
  void CopyRow();
  void CutRow();
  void PasteRow();
  // 粘贴 (and a paste key on a cell not opened): what the operator copied
  // last, the row of the grid's row clipboard or the clipboard's text (a
  // spreadsheet's range spread over the cells as the grid spreads it).
  void Paste();
  void DeleteRow();
  void InsertRow();
  // Takes back the last delete or cut (once).
  void Undo();
  // Without its database the commands that need it (the stores, the register,
  // the run and the exchanges) cannot work: they say so, and where it is. The
  // work sheet itself is still typed, saved and opened.
  static std::string NoDatabaseText();
  bool DatabaseOpen();
  // The row last copied or cut from a stock-sheet table / a piece table.
  TRowClipboard StockClipboard, PeiceClipboard;
  // The header boxes (name, note, grinding, break distance, date) from the settings.
  void ShowSheetHeader() override;

  // The File commands (New, Open, Save, Save As, the exit question).
  TWorkSheetCommands& Commands() { return *commands_; }

  // Copies the controls into the application's settings structs, and back.
  void ControlsToSettings();
  void SettingsToControls();
  // 打开标签文件: reads a label template and shows its layout values.
  void OpenLabelTemplate();
  // The label button: the label layout dialog opens maximised in place of this window.
  void OpenLabelLayout();

  // 优  化: the settings become a run request, the checks run, the work sheet is
  // saved and the start dialog replaces this window.
  void Button1Click();
  // 默   认 of the optimisation page.
  void Button2Click();
  // The tolerance check box: the edits follow it, the piece rows get or lose the tolerances.
  void CheckBox6Click();
  // The machine list: an empty item and the brand names in the current language.
  void FillMachineList();

  // The store filters: the page's three boxes become the table's filter, and
  // the rows shown are numbered 1..n (nothing while the program starts or ends).
  void FilterWareHouse();
  void FilterRemain();
  void FilterSmallPeice();
  // The cut priorities that the chosen cut direction allows, and its default.
  void UpdateCutDirection();
  // The step of the stepped stock sizes is open while its check box is ticked and enabled.
  void UpdateSmartStep();
  // The top cut-off distance can be entered (until the machine set-up says otherwise).
  void EnableMinOffcutEdit();
  // 默   认 of the display and print page.
  void Button5Click();
  // Fits the window to the chosen machine type: which distances can be
  // entered, which choices are fixed, whether the parameter button works.
  void SetupFormForMachine();
  // The captions this edition sets last.
  void AdjustInputCaptions();
  // Once, at creation: the screen's size sets the scale factors and the preview
  // box every later window uses; on a screen larger than the 800 x 600 design
  // the controls, fonts and grid columns of this window grow with it.
  void ScaleToScreen();
  // On a scaled screen, the stores' figure boxes stand inside their groups'
  // frames, below the captions, whatever the height of the grown fonts' lines
  // (the design screen keeps the design's boxes).
  void KeepFigureBoxesInTheirFrames();

  // 优化软件帮助: the program's guide from the working folder's Help folder, in
  // the desktop's program for it; a missing guide is reported.
  void OpenHelpDocument();
  // The record views of the current piece row / stock-sheet row of a grid:
  // the input window waits until the view closes.
  void ShowPeiceData(const char* grid = "PeiceDBGridEh");
  void ShowMaterialData(const char* grid = "MaterialDBGridEh");

  // The window's title: the application's, followed by "-" and the work sheet's name.
  void ShowSheetName(const std::string& baseName);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes a value still being typed into a cell of any grid into its row, and
  // marks the work sheet changed where that changed a row of it. False when a
  // cell refused its text (and said why): the command asked for waits.
  bool TakeCellEdits();
  // A row copied or cut: until the clipboard changes, it is the last copy.
  void RowCopied();
  // Whether `clip` holds what the operator copied last (it holds a row, and
  // nothing was copied elsewhere since it was copied).
  bool RowCopiedLast(const TRowClipboard& clip) const;
  void InitControls();
  // The order totals follow posts to the piece table only while a grid that
  // edits the order has the focus (or a command has switched them on).
  void GridFocusChanged(QWidget* old, QWidget* now);
  // The fast entry of the editable grids.
  void BindGridEntry();
  // The frame on the screen's free area, the pages' controls on the room left.
  void FitToScreen();
  // The page that holds a control.
  int PageOf(QWidget* w) const;
  // The table of the focused grid of the active page, its cursor on the grid's
  // current row; null when no grid of the page has the focus.
  struct TRowGrid;
  const TRowGrid* FocusedRowGrid(TDataSet** table) const;
  void BuildMenus();
  // The menus' items and submenus from the menu table.
  void AddMenuItems();
  // The tool bar's buttons, in their order, and the two actions only it has.
  void AddToolBar();
  // What each item, button and shortcut of the menus and tool bar does.
  void ConnectMenuCommands();
  // A double-click on a piece or stock-sheet grid opens its row's record view.
  void ConnectRecordViews();
  // 联系我们 and 访问岚晶公司网站 work while the settings give their addresses.
  void EnableWebCommands();
  void ShowRecordView(const char* grid, const TRecordViewSpec& spec, DialogForm slot);
  void BindHeaderFields();
  // The production date box into the header; a text that is no date is
  // refused with a message and the box shows the date held before.
  void TakeProductionDate();
  void BindOptimiseControls();
  void ReadSettingsFiles();
  void BindStorePages();
  void BindSettingsPages();
  void RunStoreFilter(int page);
  // Leaving the set number of labels: at least 1 stays there.
  void Edit9Left(QObject* watched, QEvent* event);
  void WriteSettingsFiles();
  // What the window holds of Vetrix.ini and of Machine.ini into a settings file.
  void WriteVetrixIniValues(TIniFile& ini) const;
  static void WriteMachineIniValues(TIniFile& ini);
  void ReopenPrevious();
  void OpenTables();
  // A grid's column widths: the design widths, or those the screen scaling gave.
  void ApplyColumnWidths(QTableView* view) const;
  // Widens the columns whose title needs more than the column's width.
  void FitColumnTitles(QTableView* view) const;
  // Every grid's columns at their widths, widened for their titles in the
  // language they show.
  void FitEveryColumnTitle();
  // The language menu's command: captions the window in column `index` and
  // refills the lists whose items speak it.
  void SwitchLanguage(int index);

  // TWorkSheetIo
  void ClearWorkSheet() override;
  std::string SheetName() const override;
  bool WriteWorkSheet(const std::string& path, std::string* error) override;
  bool LeftRowsOut() const override;
  bool ReadWorkSheet(const std::string& path, std::string* error) override;
  void SheetNameChanged(const std::string& baseName) override { ShowSheetName(baseName); }
  void ResultExistsChanged(bool exists) override;

  QHash<QString, QWidget*> controls_;
  QHash<QString, QAction*> actions_;
  QTabWidget* pageControl_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  std::unique_ptr<TWorkSheetCommands> commands_;
  QMetaObject::Connection focusConnection_;  // the application's focus changes, cut at destruction
  // A row was copied or cut, and the clipboard has not changed since; its
  // text then, to know a change the window system did not announce.
  bool rowCopyLast_ = false;
  QString rowCopyText_;
  TWorkSheetFormat* format_ = nullptr;
  TUse_Module* module_ = nullptr;
  std::unique_ptr<TDBSumList> wareHouseSums_, remainSums_;
  bool timer1On_ = false;
  QHash<QString, std::vector<int>> columnWidths_;  // by grid, once the screen scaling set them
  TPageFit* pageFit_ = nullptr;     // the pages' controls on the room they get (owned as a child)
  bool frameFitted_ = false;        // the frame was fitted once the window system showed it
  // A command put the keyboard on a field to correct (SetGridColumn, FocusGrid,
  // FocusGridField, FocusControl): the grids' cursors are left where it put them.
  bool cursorPlaced_ = false;
  // Vetrix.ini and Machine.ini: started when the window reads them, written at its end.
  TSettingsFileOwner vetrixFile_{[this](TIniFile& ini) { WriteVetrixIniValues(ini); }};
  TSettingsFileOwner machineFile_{&TDataInput::WriteMachineIniValues};
};

}  // namespace vetrix
