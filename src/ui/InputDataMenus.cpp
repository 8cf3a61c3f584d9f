// The input window's main menu and tool bar, from one table of entries, and
// the commands they give.
#include <QAbstractItemView>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "app/Application.h"
#include "orderdata/Operater.h"
#include "platform/Services.h"
#include "platform/WorkFolder.h"
#include "platform/qt/FormLayout.h"
#include "results/Graph_Control.h"
#include "results/InputPrintout.h"
#include "ui/AboutForm.h"
#include "ui/BusyProgress.h"
#include "ui/HeldCursors.h"
#include "ui/InputData.h"

namespace vetrix {

namespace {

// One entry of the main menu and tool bar. A menu entry with an empty item name
// is a separator; a "menu" entry opens a submenu named by `item`.
struct TMenuEntry {
  const char* menu;        // objectName of the menu it belongs to ("" the menu bar)
  const char* item;        // objectName of the item (or of the submenu)
  const char* caption;
  const char* shortcut;    // "" for none
  const char* toolButton;  // objectName of its tool button, "" for none
  const char* hint;        // the tool button's hint
  bool submenu;
  bool hidden;
};

// Commands whose work is not built yet are hidden (`hidden`), so that every
// visible, enabled command does what it says.
constexpr TMenuEntry kMenu[] = {
    {"", "F1", "文件(&F)", "", "", "", true, false},
    {"F1", "N1", "新建(&N)...", "Ctrl+N", "ToolButton1", "新建工作单", false, false},
    {"F1", "N2", "打开(&O)...", "Ctrl+O", "ToolButton2", "打开文件", false, false},
    {"F1", "N3", "重新打开", "", "", "", true, false},
    {"N3", "N7", "", "", "", "", false, false},
    {"F1", "N4", "保存(&S)", "Ctrl+S", "ToolButton3", "保存文件", false, false},
    {"F1", "N5", "另存为(&A)...", "", "", "", false, false},
    {"F1", "", "", "", "", "", false, false},
    {"F1", "I1", "导入(&I)...", "", "", "", true, false},
    {"I1", "Excel1", "Excel", "", "", "", false, false},
    {"I1", "N25", "派尔(&P)", "", "", "", false, false},
    {"I1", "XMLX2", "XML(&X)", "", "", "", false, false},
    {"I1", "H3", "澄远(&H)", "", "", "", false, false},
    {"F1", "N16", "导出(&E)...", "", "", "", true, false},
    {"N16", "ExcelE1", "Excel(&E)", "", "", "", false, false},
    {"N16", "XMLX1", "XML(&X)", "", "", "", false, false},
    {"F1", "", "", "", "", "", false, false},
    {"F1", "N18", "语言(&L)", "", "", "", true, false},
    {"N18", "S1", "简体(&S)", "", "", "", false, false},
    {"N18", "H2", "繁体(&H)", "", "", "", false, false},
    {"N18", "English1", "English(&E)", "", "", "", false, false},
    {"F1", "", "", "", "", "", false, false},
    {"F1", "N6", "打印(&P)...", "Ctrl+P", "ToolButton12", "打印", false, false},
    {"F1", "", "", "", "", "", false, false},
    {"F1", "N8", "退出(&X)", "", "", "", false, false},
    {"", "E1", "编辑(&E)", "", "", "", true, false},
    {"E1", "N9", "复原(&U)", "Ctrl+U", "ToolButton10", "复原", false, false},
    {"E1", "N11", "剪切(&T)", "Ctrl+X", "ToolButton5", "剪切", false, false},
    {"E1", "N12", "复制(&C)", "Ctrl+C", "ToolButton6", "复制", false, false},
    {"E1", "N13", "粘贴(&P)", "Ctrl+V", "ToolButton7", "粘贴", false, false},
    {"E1", "N10", "插入(&I)", "Ins", "", "", false, false},
    {"E1", "N14", "删除(&D)", "Del", "ToolButton8", "删除", false, false},
    {"E1", "N15", "全选(&L)", "", "", "", false, true},
    {"", "H1", "帮助(&H)", "", "", "", true, false},
    {"H1", "N28", "优化软件帮助(&H)", "", "", "", false, false},
    {"H1", "N27", "联系我们(&C)", "", "", "", false, false},
    {"H1", "N26", "访问岚晶公司网站(&D)", "", "", "", false, false},
    {"H1", "N19", "关于(&A)...", "", "", "", false, false},
};

// The commands that act on the grids' rows, and so on their cursors: another
// work sheet into the grids (新建, 打开, 重新打开, the imports), the window
// closed (退出), and the row commands, which take, write, remove, add or
// bring back the row under the cursor.
bool ActsOnRows(std::string_view command) {
  static constexpr std::string_view kRowCommands[] = {"N1",  "N2",  "N7",  "N8",     "N9",  "N10", "N11",
                                                       "N13", "N14", "Excel1", "N25", "XMLX2", "H3"};
  return std::find(std::begin(kRowCommands), std::end(kRowCommands), command) != std::end(kRowCommands);
}

// The tool bar's buttons in their order; "" is a separator. ToolButton11 and
// ToolButton16 have no menu item.
constexpr const char* kToolBar[] = {"ToolButton1", "ToolButton2", "ToolButton3", "",
                                    "ToolButton5", "ToolButton6", "ToolButton7", "ToolButton8",
                                    "ToolButton10", "", "ToolButton12", "ToolButton11", "ToolButton16"};

}  // namespace

void TDataInput::BuildMenus() {
  AddMenuItems();
  AddToolBar();
  ConnectMenuCommands();
  ConnectRecordViews();
}

void TDataInput::AddMenuItems() {
  QHash<QString, QMenu*> menus;
  for (const auto& e : kMenu) {
    QWidget* owner = *e.menu ? static_cast<QWidget*>(menus.value(U(e.menu))) : menuBar();
    auto* menu = qobject_cast<QMenu*>(owner);
    if (e.submenu) {
      QMenu* sub = menu ? menu->addMenu(U(e.caption)) : menuBar()->addMenu(U(e.caption));
      sub->setObjectName(U(e.item));
      sub->menuAction()->setObjectName(U(e.item));
      sub->menuAction()->setVisible(!e.hidden);
      menus.insert(U(e.item), sub);
      actions_.insert(U(e.item), sub->menuAction());
      continue;
    }
    if (!*e.item) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(U(e.caption));
    a->setObjectName(U(e.item));
    if (*e.shortcut) a->setShortcut(QKeySequence(U(e.shortcut)));
    if (*e.toolButton) {
      a->setIconText(U(e.hint));
      a->setToolTip(U(e.hint));
      actions_.insert(U(e.toolButton), a);
    }
    a->setVisible(!e.hidden);
    actions_.insert(U(e.item), a);
  }
  menuBar()->setObjectName("MainMenu");
}

void TDataInput::AddToolBar() {
  auto* results = new QAction(U("图形结果"), this);
  results->setObjectName("ToolButton11");
  results->setToolTip(U("图形结果"));
  actions_.insert("ToolButton11", results);

  auto* labels = new QAction(U("标签"), this);
  labels->setObjectName("ToolButton16");
  labels->setToolTip(U("标签"));
  actions_.insert("ToolButton16", labels);

  toolBar_ = addToolBar(U("ToolBar2"));
  toolBar_->setObjectName("ToolBar2");
  toolBar_->setMovable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* name : kToolBar) {
    if (!*name) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* a = actions_.value(U(name));
    toolBar_->addAction(a);
    if (QWidget* b = toolBar_->widgetForAction(a)) {
      b->setObjectName(U(name));
      controls_.insert(U(name), b);
    }
  }
}

void TDataInput::ConnectMenuCommands() {
  // The commands of this window's File menu; the others come with their own windows.
  // A command that reads or fills many rows shows its progress after a second.
  // Every command of the menus and the tool bar, however it is given (item,
  // button or shortcut), first takes a value still being typed into a cell
  // as Tab takes it: what the operator sees is what is saved, printed,
  // exported, copied or asked about. A value the cell refuses (the operator
  // is asked to type it again) stops the command. A command that does not
  // act on the grids' rows leaves their cursors where they were, unless it
  // put the keyboard on a field to correct.
  auto on = [this](const char* name, std::function<void()> f) {
    const bool rows = ActsOnRows(name);
    connect(actions_.value(U(name)), &QAction::triggered, this, [this, f, rows] {
      if (!TakeCellEdits()) return;
      TBusyProgress busy(App().services, this);
      THeldCursors held(this);
      cursorPlaced_ = false;
      f();
      if (!rows && !cursorPlaced_) held.Restore();
    });
  };
  on("N1", [this] { commands_->NewWorkSheet(!App().StartupPending); });
  on("N2", [this] { commands_->OpenWithDialog(); });
  on("N7", [this] { ReopenPrevious(); });
  on("N4", [this] { commands_->Save(); });
  on("N5", [this] { commands_->SaveAs(); });
  on("N8", [this] { close(); });
  on("N12", [this] { CopyRow(); });
  on("N11", [this] { CutRow(); });
  on("N13", [this] { Paste(); });
  on("N14", [this] { DeleteRow(); });
  on("N10", [this] { InsertRow(); });
  on("N9", [this] { Undo(); });
  // The language items: the column of language.ini the program speaks.
  on("S1", [this] { SwitchLanguage(0); });
  on("H2", [this] { SwitchLanguage(1); });
  on("English1", [this] { SwitchLanguage(2); });
  // 打印: the work sheet's printout in the result window.
  on("N6", [this] {
    ControlsToSettings();
    if (DatabaseOpen() && App().GraphControl)
      PrintInputData(App(), *App().OperaterObj, App().GraphControl->PageSet);
  });
  // The order exchange files: the worker reads the settings the boxes hold.
  auto exchange = [this](bool (TOperater::*command)()) {
    return [this, command] {
      TBusyProgress busy(App().services, this);
      ControlsToSettings();
      if (DatabaseOpen()) (App().OperaterObj.get()->*command)();
    };
  };
  on("XMLX1", exchange(&TOperater::ExportXml));
  on("XMLX2", exchange(&TOperater::ImportXml));
  on("N25", exchange(&TOperater::ImportPartnerOrder));
  on("ExcelE1", exchange(&TOperater::ExportPiecesToExcel));
  on("Excel1", exchange(&TOperater::ImportPiecesFromExcel));
  on("H3", exchange(&TOperater::ImportLabelledExcel));
  // The stores' Excel buttons.
  using TExcelCommand = std::pair<const char*, bool (TOperater::*)()>;
  for (const auto& [button, command] :
       {TExcelCommand{"Button23", &TOperater::ExportWareHouseToExcel},
        TExcelCommand{"Button22", &TOperater::ImportWareHouseFromExcel},
        TExcelCommand{"Button17", &TOperater::ExportRemainsToExcel},
        TExcelCommand{"Button18", &TOperater::ImportRemainsFromExcel}})
    connect(Control<QPushButton>(button), &QPushButton::clicked, this, exchange(command));
  // 图形结果: the stored result in the result window; this window stays open behind it.
  on("ToolButton11", [this] {
    ControlsToSettings();
    if (DatabaseOpen()) App().OperaterObj->ShowResults();
  });
  on("ToolButton16", [this] { OpenLabelLayout(); });
  connect(Control<QPushButton>("Button4"), &QPushButton::clicked, this, [this] { close(); });
  // 打开标签文件: a label template's layout values into the label settings.
  connect(Control<QPushButton>("Button29"), &QPushButton::clicked, this,
          [this] { OpenLabelTemplate(); });
  // 粘贴: piece rows copied from a spreadsheet replace the order's pieces.
  connect(Control<QPushButton>("Button30"), &QPushButton::clicked, this, [this] {
    TBusyProgress busy(App().services, this);
    ControlsToSettings();
    if (DatabaseOpen()) App().OperaterObj->PastePieces();
  });
  // The Help menu: the help document and the maker's pages open in the
  // desktop's programs for them; the About box.
  on("N28", [this] { OpenHelpDocument(); });
  on("N27", [] { App().services->ShellOpen(App().WebPages.ContactPage); });
  on("N26", [] { App().services->ShellOpen(App().WebPages.MakerPage); });
  on("N19", [this] { OpenAboutBox(*this); });
  EnableWebCommands();
}

void TDataInput::ConnectRecordViews() {
  // A double-click on a piece or stock-sheet grid shows its current row in a record view.
  struct TRecordGrid {
    const char* grid;
    bool pieces;
  };
  for (const TRecordGrid& g : {TRecordGrid{"PeiceDBGridEh", true}, {"DBGridEh2", true},
                               {"MaterialDBGridEh", false}, {"DBGridEh1", false}}) {
    auto* view = Control<QTableView>(g.grid);
    // A double-click opens the row's view; typing still edits the cell.
    view->setEditTriggers(view->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(view, &QAbstractItemView::doubleClicked, this, [this, grid = g.grid, pieces = g.pieces] {
      if (pieces)
        ShowPeiceData(grid);
      else
        ShowMaterialData(grid);
    });
  }
}

void TDataInput::EnableWebCommands() {
  Action("N27")->setEnabled(!App().WebPages.ContactPage.empty());
  Action("N26")->setEnabled(!App().WebPages.MakerPage.empty());
}

void TDataInput::OpenHelpDocument() {
  // The guide is kept in the working folder's Help folder.
  const std::filesystem::path document = WorkFolderFile(App().workFolder, std::filesystem::path(u8"Help") / kHelpDocument);
  const std::u8string name = document.u8string();
  const std::string path(name.begin(), name.end());
  std::error_code error;
  if (!std::filesystem::is_regular_file(document, error)) {
    App().services->MessageBox("帮助", "帮助文件不存在：" + path);
    return;
  }
  App().services->ShellOpen(path);
}

}  // namespace vetrix
