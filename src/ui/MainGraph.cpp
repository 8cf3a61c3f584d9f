/*
 * Runs the result window: a main window whose menu bar and tool bar are built from constant tables
 * and from the machine formats. Every menu and tool action is registered by name in actions_ (and
 * menus in menus_), and all later code reaches them through Action and Menu. Each command first
 * resolves the graph control and takes the values typed in the input window, then calls the
 * control. Each time the window is shown, it hides all machine-program entries and shows only
 * those the current machine type can export. Closing either returns to the input window or quits
 * the program, depending on KeepOpen.
 */
#include "ui/MainGraph.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <set>
#include <string>

#include "app/Application.h"
#include "platform/Convert.h"
#include "platform/qt/FormLayout.h"
#include "ui/AboutForm.h"
#include "ui/Confirm.h"
#include "platform/Services.h"
#include "machine/qt/MachineOutNo.h"
#include "ui/texts/LanguageSwitch.h"
#include "ui/texts/WindowTexts.h"
#include "results/Graph_Control.h"
#include "results/Machine_Export.h"
#include "results/Result_File.h"
#include "results/Result_Excel.h"
#include "results/Result_Xml.h"
#include "results/Stock_Deduction.h"
#include "shapes/MachineFormats.h"
#include "results/qt/DispRemainMin.h"
#include "results/qt/RemainMin.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/PanelGraph.h"

namespace vetrix {

namespace {

// One entry of the menu bar: a menu, a submenu, an item or a divider ("" name)
// under the menu `parent` ("" for the menu bar).
struct MenuEntry {
  // The parent must be a submenu added by an earlier entry, because AddMenuEntry looks parents up
  // in menus_ while walking the table in order.
  const char* parent;
  const char* name;
  // The text is converted with U, and the & marks the accelerator key.
  const char* caption;
  const char* shortcut = "";
  // A submenu becomes a QMenu that later entries can name as parent. Its menuAction is also
  // stored, so Action can hide the whole submenu.
  bool submenu = false;
};

// Entries are processed top to bottom, so each parent row precedes its children. An empty name
// adds a divider to the parent menu.
constexpr MenuEntry kMenus[] = {
    {"", "File1", "文件(&F)", "", true},
    {"File1", "N5", "新建(&N)", "Ctrl+N"},
    {"File1", "O1", "打开(&O)...", "Ctrl+O"},
    {"File1", "FileClose", "关闭(&C)"},
    {"File1", "A2", "另存为(&A)..."},
    {"File1", "", ""},
    {"File1", "P1", "打印(&P)"},
    {"File1", "N12", "输出(&E)", "", true},
    {"N12", "N14", "机器码(&M)", "", true},
    {"N14", "Bottero1", "保德罗(Bottero)(&B)", "", true},
    {"Bottero1", "A4", "全部(&A)"},
    {"Bottero1", "S5", "选择(&S)"},
    {"N14", "F2", "富山(&F)", "", true},
    {"F2", "A9", "全部(&A)"},
    {"F2", "S11", "选择(&S)"},
    {"N14", "V1", "意维高(&I)", "", true},
    {"V1", "A8", "全部(&A)"},
    {"V1", "S10", "选择(&S)"},
    {"N14", "N28", "卓大(&O)", "", true},
    {"N28", "A7", "全部(&A)"},
    {"N28", "S9", "选择(&S)"},
    {"N14", "N27", "易高(&E)", "", true},
    {"N27", "A6", "全部(&A)"},
    {"N27", "S8", "选择(&S)"},
    {"N14", "N29", "银泓(&F)", "", true},
    {"N29", "A10", "全部(&A)"},
    {"N29", "S12", "选择(&S)"},
    {"N14", "N31", "内容(&C)", "", true},
    {"N31", "A11", "全部(&A)"},
    {"N31", "S13", "选择(&S)"},
    {"N14", "H1", "韩江(&H)", "", true},
    {"H1", "A12", "全部(&A)"},
    {"H1", "S14", "选择(&S)"},
    {"N14", "S6", "超佳(&S)", "", true},
    {"N12", "WMF1", "图像WMF(&W)"},
    {"N12", "XmlX1", "Xml(&X)"},
    {"N12", "N30", "派尔(&P)"},
    {"File1", "", ""},
    {"File1", "X1", "退出(&X)"},
    {"", "Edit1", "编辑(&E)", "", true},
    {"Edit1", "U1", "撤消(&U)"},
    {"Edit1", "R1", "回复(&R)"},
    {"Edit1", "", ""},
    {"Edit1", "CutItem", "剪切(&T)"},
    {"Edit1", "CopyItem", "复制(&C)"},
    {"Edit1", "PasteItem", "粘贴(&P)"},
    {"Edit1", "A1", "删除(&D)"},
    {"Edit1", "L1", "全选(&L)"},
    {"", "N15", "功能(&T)", "", true},
    {"N15", "N18", "材料仓库减数"},
    {"N15", "N16", "余料", "", true},
    {"N16", "N20", "显示余料尺寸"},
    {"N16", "N21", "余料入库"},
    {"N16", "N32", "导出余料XML"},
    {"N16", "EXCEL1", "导出余料EXCEL"},
    {"N15", "N33", "标签数据"},
    {"", "N6", "显示(&V)", "", true},
    {"N6", "C2", "更换方案", "", true},
    {"C2", "F1", "最前面(&F)"},
    {"C2", "P2", "前一个(&P)"},
    {"C2", "N17", "后一个(&N)"},
    {"C2", "L2", "最后面(&L)"},
    {"N6", "N22", "每页图形", "", true},
    {"N22", "N110", "每页1图"},
    {"N22", "N23", "每页2图"},
    {"N22", "N41", "每页4图"},
    {"N22", "N61", "每页6图"},
    {"N22", "N121", "每页12图"},
    {"N6", "N24", "显示方式", "", true},
    {"N24", "N25", "连续显示(&C)"},
    {"N24", "N26", "单页显示(&S)"},
    {"", "N13", "打印(&P)", "", true},
    {"N13", "S2", "打印全部(&A)"},
    {"N13", "S3", "打印汇总(&S)"},
    {"N13", "S4", "打印图形(&G)"},
    {"N13", "M1", "打印材料表(&M)"},
    {"N13", "M2", "打印尺寸表(&L)"},
    {"N13", "N11", "打印标签(&M)"},
    {"N13", "", ""},
    {"N13", "C1", "选择打印(&C)"},
    {"", "Help1", "帮助(&H)", "", true},
    {"Help1", "A3", "关于(&A)..."},
};

// The tool bar in its order: buttons with their hints, dividers with a name only.
struct ToolEntry {
  const char* name;
  // Dividers are still named and stored in actions_, so code can show or hide them like buttons.
  const char* hint;  // nullptr: a divider
};

// The array order is the left-to-right order on the tool bar.
constexpr ToolEntry kToolBar[] = {
    {"ToolButton1", "新建"},          {"ToolButton2", "打开"},
    {"ToolButton3", "保存"},          {"ToolButton4", nullptr},
    {"ToolButton10", "缩小"},         {"ToolButton11", "放大"},
    {"ToolButton12", "打印"},         {"ToolButton6", "打印"},
    {"ToolButton16", nullptr},        {"ToolButton17", "输出Wmf文件"},
    {"ToolButton5", "机器码输出"},     {"ToolButton22", nullptr},
    {"ToolButton18", "最前面"},       {"ToolButton19", "前一个"},
    {"ToolButton20", "后一个"},       {"ToolButton21", "最后面"},
};

// Every machine submenu and its items: hidden by each showing of the window.
constexpr const char* kMachineEntries[] = {
    "Bottero1", "V1", "N27", "N28", "N29", "F2", "N31", "H1", "S6",
    "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11", "A12",
    "S5", "S6", "S7", "S8", "S9", "S10", "S11", "S12", "S13", "S14"};

}  // namespace

// The window starts without a panel; SetPanel supplies one later.
TMainGraph::TMainGraph(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainGraph");
  setWindowTitle(QString::fromUtf8(ApplicationTitle.data(), static_cast<int>(ApplicationTitle.size())));
  // The frame's corner goes to the screen's corner, so the title bar stays on
  // the screen and the window can be moved.
  resize(800, 600);
  move(0, 0);
  // StartupPending makes the first show run FormPaintStep, which swaps this window for the input
  // window.
  App().StartupPending = true;
  // These run settings in the application object are reset each time this window is constructed.
  App().RunSettingsTaken = false;
  App().RunCount = 0;
  // These four calls must stay in this order. ConnectCommands and InitMenus look actions up by
  // name, and Action yields nullptr for a name that is not built yet.
  BuildMenus();
  BuildToolBar();
  ConnectCommands();
  InitMenus();
}

TMainGraph::~TMainGraph() = default;

// If control_ is unset, this falls back to the application's control. The result can still be
// null, so every caller checks it.
TGraph_Control* TMainGraph::Control() const {
  return control_ ? control_ : App().GraphControl.get();
}

// Looks the name up with value(), so an unknown name gives nullptr instead of an inserted entry.
QAction* TMainGraph::Action(const char* name) const { return actions_.value(U(name)); }

QMenu* TMainGraph::Menu(const char* name) const { return menus_.value(U(name)); }

void TMainGraph::BuildMenus() {
  menuBar()->setObjectName("MainMenu1");
  // The fixed table comes first, so the format submenus land under N14 after the fixed machine
  // submenus.
  for (const MenuEntry& e : kMenus) AddMenuEntry(e.parent, e.name, e.caption, e.shortcut, e.submenu);
  AddFormatMenus();
}

void TMainGraph::AddMenuEntry(const char* parent, const char* name, const char* caption,
                              const char* shortcut, bool submenu) {
  // An empty parent means the menu bar itself.
  QMenu* parentMenu = *parent ? menus_.value(U(parent)) : nullptr;
  if (!*name) {
    // A divider that has no parent menu is dropped.
    if (parentMenu) parentMenu->addSeparator();
    return;
  }
  if (submenu) {
    QMenu* menu = parentMenu ? parentMenu->addMenu(U(caption)) : menuBar()->addMenu(U(caption));
    menu->setObjectName(U(name));
    // The menu and its menuAction share the name, so lookups by objectName find either one.
    menu->menuAction()->setObjectName(U(name));
    menus_.insert(U(name), menu);
    actions_.insert(U(name), menu->menuAction());
    return;
  }
  // A plain item needs an existing parent menu; items never go straight onto the menu bar.
  QAction* a = parentMenu->addAction(U(caption));
  a->setObjectName(U(name));
  if (*shortcut) a->setShortcut(QKeySequence(U(shortcut)));
  actions_.insert(U(name), a);
}

// Adds a submenu under N14 for each format that names one. A submenu that already exists, from
// kMenus or an earlier format, is skipped with its items, so a format that shares a submenu adds
// nothing.
void TMainGraph::AddFormatMenus() {
  for (const TMachineFormat& f : MachineFormats()) {
    if (f.Submenu.empty() || f.MenuCaption.empty() || menus_.contains(U(f.Submenu.c_str()))) continue;
    AddMenuEntry("N14", f.Submenu.c_str(), f.MenuCaption.c_str(), "", true);
    if (!f.AllItem.empty()) AddMenuEntry(f.Submenu.c_str(), f.AllItem.c_str(), "全部(&A)");
    if (!f.RangeItem.empty()) AddMenuEntry(f.Submenu.c_str(), f.RangeItem.c_str(), "选择(&S)");
  }
}

void TMainGraph::BuildToolBar() {
  toolBar_ = addToolBar(U("ToolBar1"));
  toolBar_->setObjectName("ToolBar1");
  toolBar_->setMovable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const ToolEntry& e : kToolBar) {
    // addSeparator also returns an action, so dividers go into actions_ like the buttons.
    QAction* a = e.hint ? toolBar_->addAction(U(e.hint)) : toolBar_->addSeparator();
    a->setObjectName(U(e.name));
    if (e.hint) a->setToolTip(U(e.hint));
    // The QToolButton created for the action gets the same name, so widget lookups by objectName
    // also work.
    if (QWidget* w = toolBar_->widgetForAction(a)) w->setObjectName(U(e.name));
    actions_.insert(U(e.name), a);
  }
  // The exit button is added after the table, so it is always the last item on the tool bar.
  exitButton_ = new QPushButton(U("退   出"), toolBar_);
  exitButton_->setObjectName("Button1");
  toolBar_->addWidget(exitButton_);
}

void TMainGraph::ConnectCommands() {
  // Each command first takes what is being typed in the input window behind.
  auto on = [this](const char* name, std::function<void(TGraph_Control&)> f) {
    // If there is no control, or the input window refuses its typed values, the command does
    // nothing.
    connect(Action(name), &QAction::triggered, this, [this, f] {
      if (TGraph_Control* c = Control(); c && TakeTypedValues()) f(*c);
    });
  };
  // Pages: zoom, print, picture files, navigation.
  on("ToolButton10", [this](TGraph_Control&) { Zoom(0.6); });
  // ToolButton10 sets scale 0.6 and ToolButton11 sets 1.0. Zoom then enables whichever button
  // leads to the other scale.
  on("ToolButton11", [this](TGraph_Control&) { Zoom(1.0); });
  on("ToolButton12", [](TGraph_Control& c) { c.PageSet.PrintAll(); });
  for (const char* name : {"P1", "C1", "ToolButton6"})
    on(name, [](TGraph_Control& c) { c.PageSet.PrintDialog(); });
  // Each print item passes its kind number, 0 to 5, to PrintPagesOfKind.
  const std::pair<const char*, int> kinds[] = {{"S2", 0}, {"S3", 1}, {"S4", 2},
                                               {"M1", 3}, {"M2", 4}, {"N11", 5}};
  // Bindings copied by name: clang before 16 cannot capture a structured binding.
  for (const auto& [name, kind] : kinds)
    on(name, [kind = kind](TGraph_Control& c) { c.PageSet.PrintPagesOfKind(kind); });
  // Layouts per page and the continuous or single-page display.
  const std::pair<const char*, int> perPage[] = {{"N110", 1}, {"N23", 2}, {"N41", 4}, {"N61", 6}, {"N121", 12}};
  // Each layout item sets how many pages fit on one screen, from 1 to 12.
  for (const auto& [name, n] : perPage)
    on(name, [n = n](TGraph_Control& c) { c.SetPagesPerScreen(n); });
  on("N25", [](TGraph_Control& c) { c.SetContinuous(true); });
  on("N26", [](TGraph_Control& c) { c.SetContinuous(false); });
  on("XmlX1", [](TGraph_Control& c) { c.ResultXml->ExportResultXml(); });
  on("N30", [](TGraph_Control& c) { c.ResultXml->ExportPalImport(); });
  on("WMF1", [](TGraph_Control& c) { c.PageSet.ExportAllWmf(c.ResultFile, c.BaseName); });
  on("ToolButton17", [](TGraph_Control& c) { c.PageSet.SaveWmfDialog(c.ResultFile, c.DialogFolder); });
  on("ToolButton18", [](TGraph_Control& c) { c.PageSet.FirstPage(); });
  on("ToolButton19", [](TGraph_Control& c) { c.PageSet.PriorPage(); });
  on("ToolButton20", [](TGraph_Control& c) { c.PageSet.NextPage(); });
  on("ToolButton21", [](TGraph_Control& c) { c.PageSet.LastPage(); });
  // Solutions.
  on("F1", [](TGraph_Control& c) { c.FirstSolution(); });
  on("P2", [](TGraph_Control& c) { c.PriorSolution(); });
  on("N17", [](TGraph_Control& c) { c.NextSolution(); });
  on("L2", [](TGraph_Control& c) { c.LastSolution(); });
  // The result file.
  for (const char* name : {"ToolButton2", "O1"})
    on(name, [](TGraph_Control& c) { c.ResultFileIO->OpenDialog(); });
  on("ToolButton3", [](TGraph_Control& c) { c.ResultFileIO->Save(); });
  on("A2", [](TGraph_Control& c) { c.ResultFileIO->SaveAs(); });
  // Stock and remainders.
  connect(Action("N18"), &QAction::triggered, this, [this] { DeductStock(); });
  // Mode -1 opens the display dialog. Modes 0, 1 and 2 open TRemainMin with that RemainMode.
  on("N20", [this](TGraph_Control& c) { OpenRemainderDialog(c, -1); });
  on("N21", [this](TGraph_Control& c) { OpenRemainderDialog(c, 0); });
  on("N32", [this](TGraph_Control& c) { OpenRemainderDialog(c, 1); });
  on("EXCEL1", [this](TGraph_Control& c) { OpenRemainderDialog(c, 2); });
  on("N33", [](TGraph_Control& c) { c.ResultExcel->ExportLabelData(); });
  // The clipboard on the focused text field.
  auto edit = [this](const char* name, std::function<void(QLineEdit&)> f) {
    // Clipboard items act only when a QLineEdit has focus. They need no graph control and take no
    // typed values.
    connect(Action(name), &QAction::triggered, this, [f] {
      if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) f(*e);
    });
  };
  edit("CutItem", [](QLineEdit& e) { e.cut(); });
  edit("CopyItem", [](QLineEdit& e) { e.copy(); });
  edit("PasteItem", [](QLineEdit& e) { e.paste(); });
  // Machine programs.
  on("ToolButton5", [](TGraph_Control& c) { c.MachineExport->CommandAll(); });
  // Each format's submenu items, once each: "全部" runs the export its row binds
  // the item to, else the chosen type's; "选择" opens the range dialog.
  std::set<std::string> bound;
  // Empty names are skipped, and insert().second is false for a repeat. An item named by several
  // formats is connected once, by the first format in MachineFormats order, and that format's
  // MenuExport decides what it runs. For example, if two formats both name A4 and only the first
  // has a MenuExport, A4 runs that named export.
  auto firstTime = [&bound](const std::string& item) { return !item.empty() && bound.insert(item).second; };
  for (const TMachineFormat& f : MachineFormats()) {
    if (firstTime(f.AllItem)) {
      // Without a named export, the "all" item runs the chosen type's own export, the same one
      // ToolButton5 runs.
      if (f.MenuExport.empty())
        on(f.AllItem.c_str(), [](TGraph_Control& c) { c.MachineExport->CommandAll(); });
      else
        on(f.AllItem.c_str(), [e = f.MenuExport](TGraph_Control& c) { c.MachineExport->CommandNamed(e); });
    }
    if (firstTime(f.RangeItem)) on(f.RangeItem.c_str(), [this](TGraph_Control& c) { OpenMachineRange(c); });
  }
  // 关于: the About box; this window waits until it closes.
  connect(Action("A3"), &QAction::triggered, this, [this] { OpenAboutBox(*this); });
  // Exit: back to the input window while results are held.
  connect(Action("X1"), &QAction::triggered, this, [this] { close(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { close(); });
}

void TMainGraph::InitMenus() {
  // These are the startup states. FormShow later resets the machine-program entries every time the
  // window is shown.
  Action("ToolButton1")->setEnabled(false);
  Action("ToolButton3")->setVisible(false);
  Action("Edit1")->setVisible(false);
  Action("N14")->setVisible(false);
  for (const char* name : {"N5", "U1", "R1", "A1", "L1", "FileClose"}) Action(name)->setEnabled(false);
}

void TMainGraph::DeductStock() {
  // The booking asks 方案采用材料库减数 itself before it touches a store.
  if (TGraph_Control* c = Control(); c && TakeTypedValues()) c->StockBooking->DeductCommand();
}

bool TMainGraph::TakeTypedValues() {
  // With no input window there is nothing to take, so the commands go ahead.
  auto* input = Forms().DataInput.data();
  return !input || input->TakeTypedValues();
}

void TMainGraph::OpenRemainderDialog(TGraph_Control& c, int mode) {
  // The earlier on-demand dialog is freed before a new one takes its slot.
  Forms().FreeDialogForms();
  QDialog* dialog = nullptr;
  if (mode < 0) {
    auto* d = Forms().SetDialog(DialogForm::DispRemainMin, std::make_unique<TDispRemainMin>(App(), c));
    connect(d, &TDispRemainMin::closed, this, [this] { EnableWithPanel(true); });
    dialog = d;
  } else {
    auto* d = Forms().SetDialog(DialogForm::RemainMin, std::make_unique<TRemainMin>(App(), c));
    // RemainMode takes the menu's mode: 0, 1 or 2.
    d->Model.RemainMode = mode;
    // The operator may have typed into the input window while the dialog was open.
    d->BeforeConfirm = [this] { return TakeTypedValues(); };
    // Closing the dialog re-enables this window and the panel that showModal-like behaviour
    // disabled.
    connect(d, &TRemainMin::closed, this, [this] { EnableWithPanel(true); });
    dialog = d;
  }
  // The dialog is shown first and this window is disabled after, until the closed signal
  // re-enables it.
  ShowOwnedBy(*dialog, *this);
  EnableWithPanel(false);
}

void TMainGraph::OpenMachineRange(TGraph_Control& c) {
  Forms().FreeDialogForms();
  // Counts only the sheets marked Used in the current list. For example, five sheets with three
  // used gives the range dialog 3.
  int used = 0;
  for (const TBigpeiceLink* n = c.CurrentSheets; n; n = n->Next)
    if (n->Sheet->Used) ++used;
  auto* d = Forms().SetDialog(
      DialogForm::MachineOutNo,
      std::make_unique<TMachineOutNo>(*App().services, used, [&c](int first, int last) {
        // The chosen first and last numbers go straight to the control's range export.
        c.MachineExport->CommandRange(first, last);
      }));
  d->SetLanguage(&App().Language, App().LanguageIndex);
  connect(d, &TMachineOutNo::closed, this, [this] { EnableWithPanel(true); });
  ShowOwnedBy(*d, *this);
  EnableWithPanel(false);
}

void TMainGraph::EnableWithPanel(bool on) {
  // The panel is enabled or disabled separately from the window.
  setEnabled(on);
  if (panel_) panel_->setEnabled(on);
}

void TMainGraph::Zoom(double scale) {
  TGraph_Control* c = Control();
  if (!c) return;
  // The zoom is applied to the page set before the buttons are updated.
  c->PageSet.SetZoom(scale);
  // Exactly one of the two buttons is on: the one that leads to the other scale.
  SetZoomButtons(scale != 0.6, scale == 0.6);
}

void TMainGraph::SetPageButtons(bool on) {
  // ToolButton22 is a divider, and it is shown and hidden together with the four navigation
  // buttons.
  for (const char* name : {"ToolButton18", "ToolButton19", "ToolButton20", "ToolButton21", "ToolButton22"}) {
    Action(name)->setVisible(on);
    Action(name)->setEnabled(on);
  }
}

// The texts come from the result window's text table.
void TMainGraph::ApplyLanguageTexts() { ApplyLanguage(*this, ResultWindowTexts()); }

void TMainGraph::FormShow() {
  ApplyLanguageTexts();
  if (panel_) panel_->ScrollHome();
  // The input window's shape timer is stopped while this window is showing.
  if (auto* input = Forms().DataInput.data()) input->SetShapeTimer(false);
  // The machine-program entries of the machine type, for the exports that exist.
  Action("N14")->setVisible(false);
  Action("N14")->setEnabled(false);
  Action("ToolButton5")->setVisible(false);
  Action("ToolButton5")->setEnabled(false);
  auto hide = [this](const char* name) {
    if (QAction* a = Action(name)) {
      a->setVisible(false);
      a->setEnabled(false);
    }
  };
  // Every known machine entry is hidden first, then every format's entries. hide skips names that
  // have no action.
  for (const char* name : kMachineEntries) hide(name);
  for (const TMachineFormat& f : MachineFormats())
    for (const std::string* name : {&f.Submenu, &f.AllItem, &f.RangeItem}) hide(name->c_str());
  const int machine = App().Machine.MachineType;
  // Without a result there are no sheets to write.
  const TGraph_Control* held = Control();
  // Without held sheets, show does nothing, so all machine-program entries stay hidden.
  const bool sheets = held && held->CurrentSheets;
  auto show = [this, sheets](const char* name) {
    if (!sheets) return;
    // A null name is allowed and ignored.
    if (QAction* a = name ? Action(name) : nullptr) {
      a->setVisible(true);
      a->setEnabled(true);
    }
  };
  if (TMachine_Export::HasButtonCommand(machine)) show("ToolButton5");
  // The format's submenu with its "全部" and "选择" items; an item is shown
  // only when the export it calls exists.
  const TMachineFormat& format = MachineFormatOf(machine);
  const bool all = TMachine_Export::HasAllCommand(machine);
  // The range item needs both a name in the format and a range export for the type.
  const bool range = !format.RangeItem.empty() && TMachine_Export::HasRangeCommand(machine);
  // The submenu appears only if at least one of its items will. Its parent N14 is shown with it.
  if (!format.Submenu.empty() && (all || range)) {
    show("N14");
    show(format.Submenu.c_str());
    if (all) show(format.AllItem.c_str());
    if (range) show(format.RangeItem.c_str());
  }
  // A format can disable the About item.
  Action("A3")->setEnabled(!format.AboutOff);
  const TGraph_Control* c = Control();
  // The page buttons appear only when the page set has pages.
  SetPageButtons(c && c->PageSet.PageCount() > 0);
  // ToolButton6 always ends hidden, even though a print command is connected to it.
  Action("ToolButton6")->setVisible(false);
  Action("ToolButton6")->setEnabled(false);
}

void TMainGraph::SetResultMode() {
  // Restores the file buttons and their dividers that a result view uses. The WMF picture button
  // is hidden.
  for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton16"})
    Action(name)->setVisible(true);
  Action("ToolButton17")->setVisible(false);
  const TGraph_Control* c = Control();
  SetPageButtons(c && c->PageSet.PageCount() > 0);
  Action("ToolButton6")->setVisible(false);
  Action("ToolButton6")->setEnabled(false);
  // The top-level menus are shown through their menuActions.
  for (const char* name : {"File1", "Edit1", "N13", "Help1", "N15"}) Action(name)->setVisible(true);
}

// A stored result shown again gets the same tool bar and menus as a fresh one.
void TMainGraph::SetViewMode() { SetResultMode(); }

void TMainGraph::MenuStatesChanged(const TResultMenuStates& s) {
  const std::pair<const char*, bool> items[] = {
      {"C2", s.C2}, {"F1", s.F1}, {"P2", s.P2}, {"N17", s.N17}, {"L2", s.L2},
      {"S2", s.S2}, {"S3", s.S3}, {"S4", s.S4}, {"M1", s.M1},   {"M2", s.M2},
      {"N11", s.N11}, {"N110", s.N110}, {"N23", s.N23}, {"N41", s.N41}, {"N61", s.N61},
      {"N121", s.N121}, {"N25", s.N25}, {"N26", s.N26},
      {"P1", s.P1}, {"C1", s.C1}, {"ToolButton12", s.ToolButton12}};
  // Each flag from the control enables or disables the action of the same name.
  for (const auto& [name, on] : items) Action(name)->setEnabled(on);
  SetPageButtons(s.PageButtonsVisible);
}

void TMainGraph::FillProgress() {
  if (auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data())) confirm->FillProgress();
}

void TMainGraph::ShowResultView() {
  // If the window is already visible and active, nothing changes.
  if (isActiveWindow() && isVisible()) return;
  showMaximized();
  if (panel_) {
    // setCentralWidget puts the panel back as the central widget each time the view is shown.
    setCentralWidget(panel_);
    panel_->show();
  }
  if (auto* confirm = Forms().Confirm.data()) confirm->hide();
  // Shown already behind the input window, it comes to the front all the same:
  // the operator goes on in the window that 图形结果 named.
  raise();
  activateWindow();
}

void TMainGraph::SetDoubleBuffering(bool on) {
  if (panel_) panel_->DoubleBuffered = on;
}

void TMainGraph::RefreshPanel() {
  if (panel_) panel_->ViewChanged();
}

void TMainGraph::SetEndSound(const std::string& file) {
  // No audio output is built in: the end of a run sounds the platform beep.
  endSoundFile_ = file;
  // The file name and the call count are kept. Only a beep is sounded.
  ++endSoundCount_;
  if (App().services) App().services->Beep();
}

void TMainGraph::SetPanel(TPanelGraph* panel) {
  panel_ = panel;
  // A null panel is stored as given and leaves the current central widget in place.
  if (panel_) setCentralWidget(panel_);
}

TPanelGraph* TMainGraph::Panel() const { return panel_; }

// Without a panel, the spare drawing objects are used, so callers always get a target.
TPageDrawing& TMainGraph::ViewControl() { return panel_ ? panel_->MyCAD1 : spareView_; }

TPageDrawing& TMainGraph::PrintControl() { return panel_ ? panel_->MyCAD2 : sparePrint_; }

void TMainGraph::SetViewVisible(bool visible) {
  if (panel_) panel_->SetViewVisible(visible);
}

void TMainGraph::ViewChanged() {
  if (panel_) panel_->ViewChanged();
}

void TMainGraph::SetNavigation(bool first, bool prior, bool next, bool last) {
  Action("ToolButton18")->setEnabled(first);
  Action("ToolButton19")->setEnabled(prior);
  Action("ToolButton20")->setEnabled(next);
  Action("ToolButton21")->setEnabled(last);
}

void TMainGraph::SetZoomButtons(bool zoomOut, bool zoomIn) {
  Action("ToolButton10")->setEnabled(zoomOut);
  Action("ToolButton11")->setEnabled(zoomIn);
}

void TMainGraph::PrepareZoom() {
  if (!panel_) return;
  panel_->ScrollHome();
  panel_->DoubleBuffered = true;
}

int TMainGraph::DesktopWidth() { return TPanelGraph::DesktopWidth(); }

// Without a panel the vertical scale is 1.0.
double TMainGraph::ScaleY() { return panel_ ? panel_->ScaleY : 1.0; }

void TMainGraph::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Counts every show, including the hidden startup one.
  ++showCount_;
  FormShow();
  // The first paint comes once the window is on screen: a queued step.
  QTimer::singleShot(0, this, [this] { FormPaintStep(); });
}

void TMainGraph::FormPaintStep() {
  // Runs once per startup. Later shows leave both windows as they are.
  if (!App().StartupPending) return;
  if (auto* input = Forms().DataInput.data()) input->show();
  // The window was shown only so the startup step could run; the input window is the one that
  // stays.
  hide();
  App().StartupPending = false;
}

void TMainGraph::closeEvent(QCloseEvent* event) {
  // With KeepOpen set, the close is refused. The window hides, the input window comes back to the
  // front and the confirm window hides.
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
