#include "ui/InputData.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <tuple>

#include "app/Application.h"
#include "platform/Convert.h"
#include "machine/AccessCode.h"
#include "machine/MachineIni.h"
#include "orderdata/OptimiseCommand.h"
#include "orderdata/Operater.h"
#include "orderdata/Shape_Operater.h"
#include "orderdata/Tables.h"
#include "orderdata/SettingsFile.h"
#include "orderdata/UseSelectedStock.h"
#include "orderdata/Use_Module.h"
#include "orderdata/WorkSheetFormat.h"
#include "platform/Services.h"
#include "platform/WorkFolder.h"
#include "results/Graph_Control.h"
#include "results/qt/CadLabel.h"
#include "platform/SumList.h"
#include "platform/ValueRules.h"
#include "platform/NumberText.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/ScreenFit.h"
#include "shapes/MachineFormats.h"
#include "ui/Forms.h"
#include "ui/GridEntry.h"
#include "ui/InputDataLayout.h"
#include "ui/InputGrids.h"
#include "ui/MachineParaOpener.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"
#include "ui/RecordView.h"
#include "ui/ShapeLibrary.h"
#include "ui/texts/LanguageSwitch.h"

namespace vetrix {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The length and width of a special shape's piece row are its shape's: the
// rule of the grids' cells and of the piece view's boxes.
std::string ShapeRowFault(const TDataSet& t, int index, std::string_view field, double value) {
  return TShape_Operater::RowSizeFault(App().SpecialShapes, t, index, field, value);
}

// The pages in the order of their index in the page control.
struct TPage {
  const char* name;
  const char* caption;
};
constexpr TPage kPages[] = {
    {"TabSheet1", "数据输入"}, {"TabSheet2", "材料仓库"}, {"TabSheet3", "数据全览"},
    {"TabSheet4", "异形库"},   {"TabSheet5", "余料仓库"}, {"TabSheet8", "常用尺寸"},
    {"TabSheet6", "优化设置"}, {"TabSheet7", "显示打印"}, {"TabSheet9", "优化管理"},
};

// Radio buttons that stand for the values of one setting.
struct TRadioChoice {
  const char* button;
  int value;
};

int ChosenValue(const TDataInput& w, std::initializer_list<TRadioChoice> choices, int none) {
  for (const auto& c : choices)
    if (auto* b = w.Control<QRadioButton>(c.button); b && b->isChecked()) return c.value;
  return none;
}

void ChooseValue(const TDataInput& w, std::initializer_list<TRadioChoice> choices, int value) {
  for (const auto& c : choices) {
    if (c.value != value) continue;
    CheckRadio(w.Control<QRadioButton>(c.button));
    return;
  }
  // No button stands for the value: the group shows none checked.
  if (auto* b = w.Control<QRadioButton>(choices.begin()->button)) UncheckRadios(b->parentWidget());
}

}  // namespace

TDataInput::TDataInput(QWidget* parent) : QMainWindow(parent) {
  setObjectName("DataInput");
  // Only an exact 1024 x 768 screen asks for the larger page texts (ScaleToScreen).
  App().PageSettings.ScreenSizeClass = 0;
  // The frame's corner goes to the screen's corner, so the title bar stays on
  // the screen and the window can be moved.
  resize(800, 600);
  move(0, 0);

  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName("PageControl1");
  setCentralWidget(pageControl_);
  QHash<QString, QWidget*> parents;
  for (const auto& p : kPages) {
    auto* sheet = new QWidget;
    sheet->setObjectName(U(p.name));
    pageControl_->addTab(sheet, U(p.caption));
    parents.insert(sheet->objectName(), sheet);
  }
  controls_ = BuildControls(parents, InputDataControls());
  controls_.insert(parents);
  controls_.insert("PageControl1", pageControl_);
  controls_.insert(BuildShapeLibrary(*parents.value("TabSheet4"), *this, TPanelGraph::DesktopWidth()));

  Services* services = App().services;
  for (const auto& f : InputDataNumberFields()) {
    auto* edit = Control<QLineEdit>(f.edit);
    auto* spin = Control<TSpinButton>(f.spin);
    InstallNumberFilter(edit, f.kind, services);
    AttachSpin(spin, edit, f.step, f.down);
  }
  for (const auto& g : InputDataGrids()) ApplyGridColumns(Control<QTableView>(g.grid), g);
  // The order page's navigator: first, prior, next, last, insert and delete.
  Control<TDBNavigator>("DBNavigator1")
      ->SetVisibleButtons((1u << TDBNavigator::First) | (1u << TDBNavigator::Prior) |
                          (1u << TDBNavigator::Next) | (1u << TDBNavigator::Last) |
                          (1u << TDBNavigator::Insert) | (1u << TDBNavigator::Delete));
  // A navigator's button takes the keyboard from no cell: it takes the cell
  // being typed first, as every command of the window does.
  for (const char* n : {"DBNavigator1", "DBNavigator2", "DBNavigator3", "DBNavigator4", "DBNavigator5"})
    Control<TDBNavigator>(n)->BeforePress = [this] { return TakeCellEdits(); };

  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget* old, QWidget* now) { GridFocusChanged(old, now); });
  // A copy anywhere after a row copy (a spreadsheet's, a cell's own) is the
  // one 粘贴 pastes.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { rowCopyLast_ = false; });
  BuildMenus();
  BindGridEntry();
  InitControls();
  ScaleToScreen();
  pageControl_->setCurrentIndex(0);
  commands_ = std::make_unique<TWorkSheetCommands>(*services, App().Language, App().LanguageIndex,
                                                   App().WorkSheet,
                                                   App().WorkSheet.Modified,
                                                   static_cast<TWorkSheetIo&>(*this));
  BindHeaderFields();
  BindOptimiseControls();
  BindStorePages();
  BindSettingsPages();
  UpdateCutDirection();
  ReadSettingsFiles();
  Forms().ClearDialogForms();
  timer1On_ = false;
  AdjustInputCaptions();
  FitToScreen();
  // A button clicked takes the keyboard, and with it the value of the cell
  // being typed; where the cell refuses it, the click does nothing.
  for (QPushButton* button : findChildren<QPushButton*>()) button->installEventFilter(this);
}

TDataInput::~TDataInput() {
  // The children are destroyed after this body, and focus moves while they go:
  // the handler must not reach this window any more by then.
  disconnect(focusConnection_);
  App().NoDeleteConfirm = true;
  // The sums and the grids let go of the tables before the data module goes.
  wareHouseSums_.reset();
  remainSums_.reset();
  ControlsToSettings();
  WriteSettingsFiles();
}

namespace {
TDataSet* TableOf(TUse_Module& m, std::string_view table) {
  if (table == "UsePeice") return &m.ADOUsePeiceTable;
  if (table == "Metal") return &m.ADOMetalTable;
  if (table == "WareHouse") return &m.ADOWareHouseTable;
  if (table == "StayMaterial") return &m.ADORemainTable;
  if (table == "SmallPeice") return &m.ADOSmallTable;
  if (table == "Manager") return &m.ADOManagerTable;
  if (table == "Result") return &m.ADOResultTable;
  return nullptr;
}

// A store's three totals, each to the nearest hundredth, into its panels.
void ShowSums(const TDataInput& w, const std::vector<double>& sums,
              std::initializer_list<const char*> panels) {
  int i = 0;
  for (const char* p : panels) {
    if (auto* l = w.Control<QLabel>(p)) l->setText(QString::fromStdString(FloatToText(RoundTo(sums[i], 2))));
    ++i;
  }
}
}  // namespace

void TDataInput::AttachDataModule(TUse_Module* module) {
  module_ = module;
  if (!module_) return;
  // Tables in memory stand in for the work sheet's only: the stores and the
  // register shown empty would take rows that are lost at the end.
  const bool sheetOnly = module_->InMemory();
  for (const auto& g : InputDataGrids()) {
    if (sheetOnly && g.table != std::string_view("UsePeice") && g.table != std::string_view("Metal")) continue;
    TDataSet* ds = TableOf(*module_, g.table);
    auto* view = Control<QTableView>(g.grid);
    if (!ds || !view) continue;
    QAbstractItemModel* old = view->model();
    auto* model = new TDataSetModel(*ds, g.columns, g.readOnly, view);
    // The column titles stay in the language they were captioned in.
    if (old && old->columnCount() == model->columnCount())
      for (int c = 0; c < model->columnCount(); ++c)
        model->SetColumnTitle(c, old->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    BindDataGrid(view, model);
    if (old && old->parent() == view) old->deleteLater();
    ApplyColumnWidths(view);
  }
  struct NavigatorTable {
    const char* navigator;
    const char* table;
  };
  for (const auto& n : {NavigatorTable{"DBNavigator1", "UsePeice"}, {"DBNavigator2", "WareHouse"},
                        {"DBNavigator3", "StayMaterial"}, {"DBNavigator4", "SmallPeice"},
                        {"DBNavigator5", "Manager"}})
    if (!sheetOnly || n.table == std::string_view("UsePeice"))
      Control<TDBNavigator>(n.navigator)->SetDataSet(TableOf(*module_, n.table));
  SetRotateColumnReadOnly(App().OptimiseSettings.RotationMode != 2);
  if (sheetOnly) return;
  wareHouseSums_ = std::make_unique<TDBSumList>(module_->ADOWareHouseTable,
                                                std::vector<std::string>{"Area", "Quantity", "Money"});
  wareHouseSums_->OnSumListChanged = [this](const std::vector<double>& s) {
    ShowSums(*this, s, {"Panel1", "Panel2", "Panel3"});
  };
  remainSums_ = std::make_unique<TDBSumList>(module_->ADORemainTable,
                                             std::vector<std::string>{"Area", "Quantity", "Money"});
  remainSums_->OnSumListChanged = [this](const std::vector<double>& s) {
    ShowSums(*this, s, {"Panel4", "Panel5", "Panel6"});
  };
  wareHouseSums_->Recalc();
  remainSums_->Recalc();
}

TDataSet* TDataInput::GridDataSet(const char* grid) const {
  auto* view = Control<QTableView>(grid);
  auto* model = view ? qobject_cast<TDataSetModel*>(view->model()) : nullptr;
  return model ? &model->DataSet() : nullptr;
}

void TDataInput::SetFilterList(std::string_view comboBox, const std::vector<std::string>& items) {
  auto* box = Control<QComboBox>(std::string(comboBox).c_str());
  if (!box) return;
  QSignalBlocker block(box);
  box->clear();
  for (const auto& i : items) box->addItem(QString::fromStdString(i));
  box->setCurrentIndex(0);
}

void TDataInput::SetOrderTotals(std::string_view area, std::string_view pieces,
                                std::string_view weight) {
  Control<QLabel>("Label30")->setText(Q(area));
  Control<QLabel>("Label31")->setText(Q(pieces));
  Control<QLabel>("Label32")->setText(Q(weight));
}

int TDataInput::GridColumn(std::string_view grid) {
  auto* view = Control<QTableView>(std::string(grid).c_str());
  return view ? std::max(0, view->currentIndex().column()) : 0;
}

void TDataInput::SetGridColumn(std::string_view grid, int column) {
  cursorPlaced_ = true;
  auto* view = Control<QTableView>(std::string(grid).c_str());
  if (!view || !view->model()) return;
  const int row = std::max(0, view->currentIndex().row());
  if (row < view->model()->rowCount()) view->setCurrentIndex(view->model()->index(row, column));
}

void TDataInput::FocusGrid(std::string_view grid) {
  cursorPlaced_ = true;
  if (auto* view = Control<QTableView>(std::string(grid).c_str())) view->setFocus();
}

int TDataInput::ActivePage() { return pageControl_->currentIndex(); }

void TDataInput::EnableUndo(bool on) { Action("N9")->setEnabled(on); }

int TDataInput::PageOf(QWidget* w) const {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (const int i = pageControl_->indexOf(p); i >= 0) return i;
  return -1;
}

void TDataInput::FocusGridField(std::string_view grid, std::string_view field) {
  cursorPlaced_ = true;
  auto* view = Control<QTableView>(std::string(grid).c_str());
  auto* model = view ? qobject_cast<TDataSetModel*>(view->model()) : nullptr;
  if (!model) return;
  if (const int page = PageOf(view); page >= 0) pageControl_->setCurrentIndex(page);
  view->setFocus();
  const int wanted = model->DataSet().FieldIndex(field);
  const int row = model->DataSet().RecIndex();
  for (int c = 0; c < model->columnCount(); ++c) {
    if (model->FieldOf(c) != wanted || row < 0 || row >= model->rowCount()) continue;
    view->setCurrentIndex(model->index(row, c));
    view->scrollTo(model->index(row, c));
    return;
  }
}

void TDataInput::FocusControl(std::string_view name) {
  cursorPlaced_ = true;
  QWidget* w = Control(std::string(name).c_str());
  if (!w) return;
  if (const int page = PageOf(w); page >= 0) pageControl_->setCurrentIndex(page);
  w->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
}

void TDataInput::SetRotateColumnReadOnly(bool readOnly) {
  for (const char* grid : {"PeiceDBGridEh", "DBGridEh2"}) {
    auto* view = Control<QTableView>(grid);
    auto* model = view ? qobject_cast<TDataSetModel*>(view->model()) : nullptr;
    if (!model) continue;
    const int rotate = model->DataSet().FieldIndex("Rotate");
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->FieldOf(c) == rotate) model->SetColumnReadOnly(c, readOnly);
  }
}

void TDataInput::EnablePaste(bool on) { Action("N13")->setEnabled(on); }

QAction* TDataInput::Action(const char* name) const { return actions_.value(U(name)); }

void TDataInput::ShowPeiceData(const char* grid) { ShowRecordView(grid, PeiceDataSpec(), DialogForm::PeiceData); }

void TDataInput::ShowMaterialData(const char* grid) {
  ShowRecordView(grid, MaterialDataSpec(), DialogForm::MaterialData);
}

void TDataInput::ShowRecordView(const char* grid, const TRecordViewSpec& spec, DialogForm slot) {
  TDataSet* table = GridDataSet(grid);
  if (!table || !table->Active()) return;
  // The view shows the grid's row: the cursor follows the grid a moment later.
  const int row = Control<QTableView>(grid)->currentIndex().row();
  if (row >= 0 && row != table->RecIndex()) table->MoveTo(row);
  Forms().FreeDialogForms();
  auto* view = Forms().SetDialog(slot, std::make_unique<TRecordView>(spec, *table, App().services));
  if (&spec == &PeiceDataSpec()) view->FieldFault = ShapeRowFault;
  // A stock sheet's trims are judged with its sizes, as the stock grid's cells
  // judge them: trims the sheet cannot hold would be refused by the save.
  if (&spec == &MaterialDataSpec())
    view->FieldFault = [](const TDataSet& t, int index, std::string_view field, double value) {
      return SheetRowTrimsFault(t, index, field, value);
    };
  connect(view, &TRecordView::closed, this, [this] { setEnabled(true); });
  ShowOwnedBy(*view, *this);
  setEnabled(false);
}

void TDataInput::InitControls() {
  setWindowTitle(ApplicationCaption());
  // The grids turn the Edit commands on while they have the focus.
  for (const char* name : {"N9", "N10", "N11", "N12", "N13", "N14"}) Action(name)->setEnabled(false);
  Control<QRadioButton>("RadioButton8")->setChecked(true);
  for (const char* name : {"Edit6", "Edit7"}) {
    Control<QLineEdit>(name)->setText("0");
    Control<QLineEdit>(name)->setEnabled(false);
  }
  Control("SpinButton2")->setEnabled(false);
  Control("SpinButton4")->setEnabled(false);
  Control<QComboBox>("ComboBox10")->setCurrentIndex(0);
}

void TDataInput::BindHeaderFields() {
  auto modified = [] {
    App().WorkSheet.Modified = true;
  };
  auto* edit1 = Control<QLineEdit>("Edit1");
  auto* edit5 = Control<QLineEdit>("Edit5");
  auto* edit2 = Control<QLineEdit>("Edit2");
  auto* edit23 = Control<QLineEdit>("Edit23");
  auto* edit4 = Control<QLineEdit>("Edit4");
  connect(edit1, &QLineEdit::textChanged, this, modified);
  connect(edit5, &QLineEdit::textChanged, this, modified);
  connect(edit4, &QLineEdit::textChanged, this, modified);
  // A production date is judged as soon as the operator leaves its box; typed,
  // it is a change of the work sheet as the other header boxes are (the save
  // question names it on every way out).
  connect(Control<QLineEdit>("Edit3"), &QLineEdit::editingFinished, this, [this] { TakeProductionDate(); });
  connect(Control<QLineEdit>("Edit3"), &QLineEdit::textEdited, this, modified);
  // The default grinding goes into every plain piece row at once.
  auto grinding = [] {
    if (App().OperaterObj) App().OperaterObj->ApplyDefaultGrinding();
  };
  connect(edit2, &QLineEdit::textChanged, this, [modified, grinding](const QString& t) {
    App().SheetHeader.DefaultGridL = TextToFloat(t.toStdString());
    modified();
    grinding();
  });
  connect(edit23, &QLineEdit::textChanged, this, [modified, grinding](const QString& t) {
    App().SheetHeader.DefaultGridW = TextToFloat(t.toStdString());
    modified();
    grinding();
  });
  // 客户归类 stores the pieces in customer order; 尺寸归类 adds up equal sizes.
  // Neither drops a row the operator began: it is named first.
  connect(Control<QPushButton>("Button16"), &QPushButton::clicked, this, [this] {
    if (module_ && App().OperaterObj && !App().OperaterObj->BegunPieceRowsStopRegrouping("客户归类"))
      module_->SortPeiceByCustomer(*App().OperaterObj);
  });
  connect(Control<QPushButton>("Button19"), &QPushButton::clicked, this, [] {
    if (App().OperaterObj && !App().OperaterObj->BegunPieceRowsStopRegrouping("尺寸归类"))
      App().OperaterObj->GroupEqualSizes();
  });
  // The remainder and common-size stores' rows into the work sheet.
  struct TStoreButton {
    const char* button;
    void (TOperater::*command)();
  };
  for (const auto& b : {TStoreButton{"Button24", &TOperater::UseSelectedRemains},
                        {"Button25", &TOperater::UseSelectedSmallPeices},
                        {"Button26", &TOperater::ClearSmallPeiceSelection},
                        {"Button27", &TOperater::MergeSmallPeiceRows},
                        {"Button3", &TOperater::ClearWareHouseSelection},
                        {"Button21", &TOperater::MergeWareHouseRows},
                        {"Button15", &TOperater::ClearRemainSelection},
                        {"Button20", &TOperater::MergeRemainRows}})
    connect(Control<QPushButton>(b.button), &QPushButton::clicked, this, [this, command = b.command] {
      if (DatabaseOpen()) (App().OperaterObj.get()->*command)();
    });
  // A value typed into the stock store's grid brings the row's Area and Money
  // (and the page's totals) up to date at once.
  auto* wareHouseGrid = Control<QTableView>("WareHouseDBGridEh");
  connect(wareHouseGrid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
    if (module_) module_->RecalcWareHouseRow();
  });
  connect(Control<QPushButton>("Button28"), &QPushButton::clicked, this, [this] { OpenMachineParameters(*this); });
  // Enter walks the header: name, note, length grinding, break distance, stock grid.
  connect(edit1, &QLineEdit::returnPressed, edit5, [edit5] { edit5->setFocus(); });
  connect(edit5, &QLineEdit::returnPressed, edit2, [edit2] { edit2->setFocus(); });
  connect(edit2, &QLineEdit::returnPressed, edit4, [edit4] { edit4->setFocus(); });
  auto* stock = Control<QTableView>("MaterialDBGridEh");
  connect(edit4, &QLineEdit::returnPressed, stock, [stock] {
    stock->setFocus();
    if (QAbstractItemModel* m = stock->model(); m && m->rowCount() > 0)
      stock->setCurrentIndex(m->index(stock->currentIndex().isValid() ? stock->currentIndex().row() : 0, 1));
  });
  // Leaving the name field ends the start-up.
  edit1->installEventFilter(this);
}

namespace {
// The window's controls as the settings file reads and writes them.
class TWindowSettingsControls : public TSettingsControls {
 public:
  explicit TWindowSettingsControls(const TDataInput& w) : w_(w) {}
  bool Checked(std::string_view name) const override {
    auto* b = w_.Control<QAbstractButton>(std::string(name).c_str());
    return b && b->isChecked();
  }
  void SetChecked(std::string_view name, bool checked) override {
    const std::string n(name);
    if (auto* r = w_.Control<QRadioButton>(n.c_str())) {
      if (checked) {
        CheckRadio(r);
      } else if (r->isChecked()) {
        // Only this button goes off; the rest of its group stays as it is.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
      }
      return;
    }
    if (auto* b = w_.Control<QAbstractButton>(n.c_str())) SetChecked(b, checked);
  }
  std::string Text(std::string_view name) const override {
    const std::string n(name);
    if (auto* e = w_.Control<QLineEdit>(n.c_str())) return e->text().toStdString();
    if (auto* m = w_.Control<QPlainTextEdit>(n.c_str())) return m->toPlainText().toStdString();
    return {};
  }
  void SetText(std::string_view name, std::string_view text) override {
    const std::string n(name);
    if (auto* e = w_.Control<QLineEdit>(n.c_str())) e->setText(Q(text));
    else if (auto* m = w_.Control<QPlainTextEdit>(n.c_str())) m->setPlainText(Q(text));
  }

 private:
  static void SetChecked(QAbstractButton* b, bool checked) { vetrix::SetChecked(b, checked); }
  const TDataInput& w_;
};
}  // namespace

namespace {
// What the start says about a settings file it cannot use as a file: a
// folder of that name is no file to read or to write; a file nobody may
// write keeps the values read, but not the ones changed in this session.
void NoteUnusableFile(const std::filesystem::path& file, bool folderSaid, std::vector<std::string>& notes) {
  const std::string name = file.filename().string();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(status)) {
    notes.push_back(name + " 是一个文件夹，不是设置文件：设置不能读入，退出时也不能保存：" + file.string());
    return;
  }
  if (folderSaid || !std::filesystem::is_regular_file(status)) return;
  const auto perms = status.permissions();
  using P = std::filesystem::perms;
  const bool writable = (perms & (P::owner_write | P::group_write | P::others_write)) != P::none &&
                        ::access(file.c_str(), W_OK) == 0;
  if (!writable) notes.push_back(name + " 是只读的：退出时设置不会保存：" + file.string());
}
}  // namespace

void TDataInput::ReadSettingsFiles() {
  if (App().workFolder.empty()) return;
  App().VetrixIni = TIniFile(WorkFolderFile(App().workFolder, "Vetrix.ini"), SettingsFileKeys(), SettingsFileValueReads);
  App().MachineIni = TIniFile(WorkFolderFile(App().workFolder, "Machine.ini"), MachineIniKeys(), MachineIniValueReads);
  TWindowSettingsControls controls(*this);
  std::vector<std::string> settingsNotes = LoadSettings(App().VetrixIni, controls, App());
  Action("N7")->setText(Q(App().WorkSheet.PreviousSheet));
  EnableWebCommands();
  SetupFormForMachine();
  // The window is built with its Simplified Chinese texts; another language
  // captions it before it is first shown.
  if (App().LanguageIndex != 0) SwitchLanguage(App().LanguageIndex);
  FillMachineList();
  std::vector<std::string> machineNotes = ReadMachineIni(App().MachineIni, App().Machine);
  // Lable.ini is read again wherever labels are laid out, to the same values;
  // what it holds that cannot be taken is said here, once.
  const std::filesystem::path labelFile = TLabel_Cad::LayoutFile(App().workFolder);
  std::vector<std::string> labelNotes;
  TLabel_Cad::LoadSettings(labelFile, &labelNotes);
  // What the exit writes where the operator changes nothing: the values read,
  // written as the program writes them. Only values changed from these go
  // onto a file saved on disk meanwhile, and whether they write back alike
  // is what the start tells.
  const TIniFile& untouchedVetrix = vetrixFile_.Start(App().VetrixIni);
  const TIniFile& untouchedMachine = machineFile_.Start(App().MachineIni);
  // Each file's lines and values it could not take, named once, in one message per file.
  const std::tuple<const TIniFile*, const TIniFile*, std::vector<std::string>*> files[] = {
      {&App().VetrixIni, &untouchedVetrix, &settingsNotes},
      {&App().MachineIni, &untouchedMachine, &machineNotes},
      {nullptr, nullptr, &labelNotes}};
  for (const auto& [ini, untouched, notes] : files) {
    const std::filesystem::path file = ini ? ini->path() : labelFile;
    std::vector<std::string> head;
    NoteUnusableFile(file, App().SettingsNotKept, head);
    if (ini && !ini->SpoiledLines().empty())
      head.push_back(ini->SpoiledText(file.filename().string()));
    else if (ini && !untouched->WritesBackAlike())
      head.push_back(SettingsFileNotWrittenBackText(file.filename().string(), false));
    if (ini)
      for (const TIniFile::UnreadLine& line : ini->UnreadLines()) {
        // The lines of a code that leaves the parameters locked are named
        // in the lock's own note.
        if (ini == &App().MachineIni && App().Machine.AccessCodeHash == kLockedAccessCodeHash &&
            MachineIniCodeLine(line.key, line.text))
          continue;
        head.push_back(SettingsLineNotReadText(file.filename().string(), line));
      }
    notes->insert(notes->begin(), head.begin(), head.end());
    if (notes->empty()) continue;
    std::string text;
    for (const std::string& n : *notes) text += (text.empty() ? "" : "\n") + n;
    App().services->MessageBox(file.filename().string(), text);
  }
  // The language texts that could not be used, named once.
  if (std::error_code ec; std::filesystem::is_regular_file(WorkFolderFile(App().workFolder, "language.ini"), ec)) {
    App().Language.EnsureLoaded();
    std::string text;
    for (const std::string& n : App().Language.Notes()) text += (text.empty() ? "" : "\n") + n;
    if (!text.empty()) App().services->MessageBox("language.ini", text);
  }
  ControlsToSettings();
}

void TDataInput::WriteVetrixIniValues(TIniFile& ini) const {
  TWindowSettingsControls controls(*this);
  SaveSettings(ini, controls, App());
}

void TDataInput::WriteMachineIniValues(TIniFile& ini) { WriteMachineIni(ini, App().Machine); }

void TDataInput::WriteSettingsFiles() {
  if (App().workFolder.empty()) return;
  // A file the start did not read (the work folder came later) is read and
  // started here.
  TIniFile& ini = App().VetrixIni;
  if (ini.path().empty()) ini = TIniFile(WorkFolderFile(App().workFolder, "Vetrix.ini"), SettingsFileKeys(), SettingsFileValueReads);
  if (!vetrixFile_.Started()) vetrixFile_.Start(ini);
  TIniFile& machine = App().MachineIni;
  if (machine.path().empty()) machine = TIniFile(WorkFolderFile(App().workFolder, "Machine.ini"), MachineIniKeys(), MachineIniValueReads);
  if (!machineFile_.Started()) machineFile_.Start(machine);
  // A file that cannot be written is named (unless the start said the whole
  // folder keeps nothing); the settings stayed in force until now.
  for (auto [file, owner] : {std::pair{&ini, &vetrixFile_}, std::pair{&machine, &machineFile_}}) {
    std::string error;
    std::vector<std::string> told;
    const bool saved = owner->Exit(&error, &told);
    if (!saved && !App().SettingsNotKept) told.push_back(error);
    std::string text;
    for (const std::string& t : told) text += (text.empty() ? "" : "\n") + t;
    if (!text.empty() && App().services) App().services->MessageBox(file->path().filename().string(), text);
  }
}

void TDataInput::SwitchLanguage(int index) {
  if (!SetLanguage(this, index)) return;
  // The language's caption replaced the title: it names the open work sheet again.
  ShowSheetName(App().WorkSheet.BaseName);
  // The lists show the new language too: the makers of the machine list and
  // the "all" item that heads every store filter (still meaning no filter).
  FillMachineList();
  const QString all = LanguageTextOr(770, "全部");
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5",
                           "ComboBox6", "ComboBox7", "ComboBox8", "ComboBox9"}) {
    auto* box = Control<QComboBox>(name);
    if (!box || box->count() == 0) continue;
    QSignalBlocker block(box);
    box->setItemText(0, all);
  }
  FitEveryColumnTitle();
  // The result window open beside this one speaks the new language at once.
  if (TMainGraph* main = Forms().MainGraph.data()) main->ApplyLanguageTexts();
}

void TDataInput::FillMachineList() {
  auto* list = Control<QComboBox>("ComboBox10");
  QSignalBlocker block(list);
  list->clear();
  for (const std::string& caption : MachineListCaptions(App().LanguageIndex))
    list->addItem(QString::fromStdString(caption));
  list->setCurrentIndex(MachineListItem(App().Machine.MachineType));
}

void TDataInput::ReopenPrevious() {
  commands_->OpenWorkSheet(App().WorkSheet.PreviousSheet);
  Action("N7")->setEnabled(false);
}

void TDataInput::ShowSheetName(const std::string& baseName) {
  setWindowTitle(baseName.empty() ? ApplicationCaption() : ApplicationCaption() + "-" + Q(baseName));
}

void TDataInput::ResultExistsChanged(bool exists) { Action("ToolButton11")->setEnabled(exists); }

void TDataInput::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;
  if (!frameFitted_) {
    // The frame's size is known once the window is on the screen.
    frameFitted_ = true;
    QTimer::singleShot(0, this, [this] { FitFrameToArea(*this, App().services->AvailableArea()); });
  }
  if (App().StartupPending) commands_->NewWorkSheet(false);
  Action("ToolButton11")->setEnabled(App().WorkSheet.ResultExists);
  App().OrderImported = true;
  App().OptimiseSettings.ToleranceOn = Control<QCheckBox>("CheckBox6")->isChecked();
  EnableMinOffcutEdit();
  UpdateSmartStep();
  OpenTables();
  timer1On_ = true;
}

void TDataInput::OpenTables() {
  if (!module_) return;
  module_->OpenAllTables();
  module_->ReadLastManagerNo();
  module_->ADOManagerTable.Last();
  module_->FillWareHouseCombos();
  module_->FillRemainCombos();
  module_->FillSmallPeiceCombos();
  module_->EnableResultControls();
}

void TDataInput::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (!event->spontaneous()) timer1On_ = false;
}

bool TDataInput::TakeCellEdits() {
  // A row's view open over this window (disabled behind it, its close box
  // still there): what is typed in its boxes is taken as leaving the view
  // takes it, a refusal (said) keeping the view as it is.
  for (DialogForm form : {DialogForm::PeiceData, DialogForm::MaterialData})
    if (auto* view = qobject_cast<TRecordView*>(Forms().Dialog(form)); view && view->isVisible())
      if (!view->UpdateRecord()) return false;
  // A value of the work sheet's rows taken so is a change of the work sheet,
  // as the row left would be: the save question names it. A store's row is
  // written to its database; one the database refused is reported, and the
  // way out waits.
  const TCellEdits taken = CommitCellEdits(this);
  for (TDataSet* t : taken.changed)
    if (module_ && (t == &module_->ADOUsePeiceTable || t == &module_->ADOMetalTable))
      App().WorkSheet.Modified = true;
  for (TDataSet* t : taken.unposted)
    if (module_) module_->ReportWriteFailure(*t);
  return !taken.refused && taken.unposted.empty();
}

void TDataInput::closeEvent(QCloseEvent* event) {
  timer1On_ = false;
  // A value typed into a cell and not yet confirmed is the operator's: it is
  // taken before the save question, whichever way out was taken. One the cell
  // refuses keeps the program open, its cell still being typed: the operator
  // was just asked to type it again.
  if (!TakeCellEdits()) {
    event->ignore();
    timer1On_ = true;
    return;
  }
  ControlsToSettings();
  if (!commands_->CloseWithPrompt()) {
    // The operator kept the program: the work sheet stays as it is.
    event->ignore();
    timer1On_ = true;
    return;
  }
  App().NoDeleteConfirm = true;
  event->accept();
  if (TMainGraph* main = Forms().MainGraph.data()) {
    main->KeepOpen = false;
    main->close();
  } else {
    QCoreApplication::quit();
  }
}

namespace {
// What entering and leaving a grid does to the Edit commands and to the totals.
enum class TPaste { Keep, FromPeice, FromStock, OnFromStock };
struct TGridFocus {
  const char* grid;
  bool totalsOnEnter;    // entering lets the totals follow the piece table
  bool rowCommandsOn;    // entering turns Insert, Cut, Copy and Delete on
  TPaste paste;          // what entering does to Paste
  const char* offOnLeave[6];  // commands turned off on leaving
};
constexpr TGridFocus kGridFocus[] = {
    {"PeiceDBGridEh", true, true, TPaste::FromPeice, {"N9", "N10", "N11", "N12", "N13", "N14"}},
    {"DBGridEh2", true, true, TPaste::FromPeice, {"N9", "N10", "N11", "N12", "N13", "N14"}},
    {"MaterialDBGridEh", false, true, TPaste::OnFromStock, {"N9", "N10", "N11", "N12", "N13", "N14"}},
    {"DBGridEh1", false, true, TPaste::OnFromStock, {"N9", "N10", "N11", "N12", "N13", "N14"}},
    {"WareHouseDBGridEh", true, true, TPaste::FromStock, {"N10", "N13", "N14"}},
    {"RemainDBGridEh", true, true, TPaste::FromStock, {"N10", "N13", "N14"}},
    {"SmallDBGridEh", false, true, TPaste::FromPeice, {"N10", "N13", "N14"}},
    {"ManageDBGridEh", true, false, TPaste::Keep, {"N14"}},
};
}  // namespace

void TDataInput::GridFocusChanged(QWidget* old, QWidget* now) {
  // Only moves inside this window count: another window or dialog taking the
  // focus leaves no grid. A cell editor is the grid's own child, so editing
  // neither enters nor leaves it.
  if (!now || now->window() != this) return;
  auto inside = [](QWidget* w, QWidget* grid) { return w && grid && (w == grid || grid->isAncestorOf(w)); };
  // Leaving first, then entering, as the focus passes from one grid to the next.
  for (const TGridFocus& g : kGridFocus) {
    QWidget* grid = Control(g.grid);
    if (!inside(old, grid) || inside(now, grid)) continue;
    App().OrderImported = false;
    for (const char* name : g.offOnLeave)
      if (name) Action(name)->setEnabled(false);
  }
  for (const TGridFocus& g : kGridFocus) {
    QWidget* grid = Control(g.grid);
    if (inside(old, grid) || !inside(now, grid)) continue;
    if (g.totalsOnEnter) App().OrderImported = true;
    for (const char* name : {"N10", "N11", "N12", "N14"}) Action(name)->setEnabled(g.rowCommandsOn);
    if (!g.rowCommandsOn) Action("N14")->setEnabled(true);  // the register: Delete only
    switch (g.paste) {
      case TPaste::Keep: break;
      case TPaste::FromPeice: EnablePaste(PeiceClipboard.HoldsRow()); break;
      case TPaste::FromStock: EnablePaste(StockClipboard.HoldsRow()); break;
      case TPaste::OnFromStock:
        if (StockClipboard.HoldsRow()) EnablePaste(true);
        break;
    }
  }
}

// --- the row commands ---

struct TDataInput::TRowGrid {
  int page;
  const char* grid;
  const char* table;
  TRowTable rowTable;
  bool manager;  // the register: Delete only
  void (TUse_Module::*undoDelete)();
  void (TUse_Module::*undoCut)();
};

const TDataInput::TRowGrid* TDataInput::FocusedRowGrid(TDataSet** table) const {
  static const TRowGrid kRowGrids[] = {
      {0, "PeiceDBGridEh", "UsePeice", TRowTable::UsePeice, false, &TUse_Module::UndoPeiceDelete,
       &TUse_Module::UndoPeicePaste},
      {2, "DBGridEh2", "UsePeice", TRowTable::UsePeice, false, &TUse_Module::UndoPeiceDelete,
       &TUse_Module::UndoPeicePaste},
      {0, "MaterialDBGridEh", "Metal", TRowTable::Metal, false, &TUse_Module::UndoMetalDelete,
       &TUse_Module::UndoMetalPaste},
      {2, "DBGridEh1", "Metal", TRowTable::Metal, false, &TUse_Module::UndoMetalDelete,
       &TUse_Module::UndoMetalPaste},
      {1, "WareHouseDBGridEh", "WareHouse", TRowTable::WareHouse, false,
       &TUse_Module::UndoWareHouseDelete, &TUse_Module::UndoWareHousePaste},
      {4, "RemainDBGridEh", "StayMaterial", TRowTable::StayMaterial, false,
       &TUse_Module::UndoRemainDelete, &TUse_Module::UndoRemainPaste},
      {5, "SmallDBGridEh", "SmallPeice", TRowTable::SmallPeice, false,
       &TUse_Module::UndoSmallPeiceDelete, &TUse_Module::UndoSmallPeicePaste},
      {8, "ManageDBGridEh", "Manager", TRowTable::UsePeice, true, nullptr, nullptr},
  };
  if (!module_) return nullptr;
  QWidget* focus = focusWidget();
  for (const TRowGrid& g : kRowGrids) {
    if (g.page != pageControl_->currentIndex()) continue;
    auto* view = Control<QTableView>(g.grid);
    if (!view || !focus || !(focus == view || view->isAncestorOf(focus))) continue;
    TDataSet* t = TableOf(*module_, g.table);
    if (!t || !t->Active()) return nullptr;
    // The cursor follows the grid's row a moment later; a command acts on the row shown.
    const int row = view->currentIndex().row();
    if (row >= 0 && row != t->RecIndex()) t->MoveTo(row);
    *table = t;
    return &g;
  }
  return nullptr;
}

namespace {
void ReportWriteFailure(const TDataSet& t) {
  App().services->MessageBox("数据库错误", "数据无法写入数据库：" + t.LastError());
}
}  // namespace

void TDataInput::CopyRow() {
  TDataSet* t = nullptr;
  const TRowGrid* g = FocusedRowGrid(&t);
  if (!g || g->manager) return;
  TRowClipboard& clip = UsesStockClipboard(g->rowTable) ? StockClipboard : PeiceClipboard;
  clip.CopyRow(g->rowTable, *t);
  if (!clip.HoldsRow()) return;
  EnablePaste(true);
  RowCopied();
}

void TDataInput::CutRow() {
  TDataSet* t = nullptr;
  const TRowGrid* g = FocusedRowGrid(&t);
  if (!g || g->manager || t->IsEmpty()) return;
  if (!App().services->Question("数据删除确认", "剪切此行数据,继续进行？")) return;
  if (!module_->BeforeCut(*t)) return;
  TRowClipboard& clip = UsesStockClipboard(g->rowTable) ? StockClipboard : PeiceClipboard;
  if (!clip.CutRow(g->rowTable, *t)) {
    ReportWriteFailure(*t);
    return;
  }
  module_->AfterCut(*t);
  EnablePaste(true);
  RowCopied();
  EnableUndo(true);
  App().PeiceGridState = TUse_Module::kGridUndoPaste;
}

void TDataInput::RowCopied() {
  rowCopyLast_ = true;
  rowCopyText_ = QGuiApplication::clipboard()->text();
}

bool TDataInput::RowCopiedLast(const TRowClipboard& clip) const {
  if (!clip.HoldsRow()) return false;
  const QString text = QGuiApplication::clipboard()->text();
  // No text to paste instead: the row is all there is.
  if (text.isEmpty()) return true;
  return rowCopyLast_ && text == rowCopyText_;
}

void TDataInput::Paste() {
  TDataSet* t = nullptr;
  const TRowGrid* g = FocusedRowGrid(&t);
  if (!g || g->manager) return;
  if (RowCopiedLast(UsesStockClipboard(g->rowTable) ? StockClipboard : PeiceClipboard)) {
    PasteRow();
    return;
  }
  auto* view = Control<QTableView>(g->grid);
  if (auto* entry = view->findChild<TGridEntry*>(QString(), Qt::FindDirectChildrenOnly))
    entry->PasteText(QGuiApplication::clipboard()->text());
}

void TDataInput::PasteRow() {
  TDataSet* t = nullptr;
  const TRowGrid* g = FocusedRowGrid(&t);
  if (!g || g->manager || t->IsEmpty()) return;
  const TRowClipboard& clip = UsesStockClipboard(g->rowTable) ? StockClipboard : PeiceClipboard;
  // A row no other door would take is named before anything is asked, and the
  // row pasted over keeps what it holds.
  if (std::string fault = clip.PasteFault(g->rowTable); !fault.empty()) {
    App().services->MessageBox(kValueCheckTitle, fault);
    return;
  }
  // A special shape's row keeps its shape's size: a row of another size is
  // not pasted over it.
  if (clip.HoldsRow() && g->rowTable == TRowTable::UsePeice)
    for (const char* field : {"Length", "Width"}) {
      const TFieldValue v = clip.Value(field);
      const auto* size = std::get_if<double>(&v);
      const std::string fault = ShapeRowFault(*t, t->RecIndex(), field, size ? *size : 0);
      if (!fault.empty()) {
        App().services->MessageBox(kValueCheckTitle, fault + "，没有粘贴。");
        return;
      }
    }
  if (!t->IsNull("Length") && !t->IsNull("Width") && !t->IsNull("Quantity") &&
      !App().services->Question("数据删除确认", "覆盖此行数据,继续进行？"))
    return;
  if (!clip.HoldsRow()) return;
  module_->BeforePaste(*t);
  const bool pasted = clip.PasteRow(g->rowTable, *t) == TRowClipboard::TPaste::Pasted;
  module_->AfterPaste(*t);
  if (!pasted) {
    ReportWriteFailure(*t);
    return;
  }
  if (g->rowTable == TRowTable::WareHouse || g->rowTable == TRowTable::StayMaterial)
    App().PeiceTableReady = true;
}

void TDataInput::DeleteRow() {
  TDataSet* t = nullptr;
  const TRowGrid* g = FocusedRowGrid(&t);
  if (!g || t->IsEmpty()) return;
  // The table's hooks ask, renumber and offer the undo.
  t->Delete();
}

void TDataInput::InsertRow() {
  TDataSet* t = nullptr;
  const TRowGrid* g = FocusedRowGrid(&t);
  if (!g || g->manager) return;
  auto* view = Control<QTableView>(g->grid);
  const int column = view->currentIndex().isValid() ? view->currentIndex().column() : 0;
  if (!t->Insert()) return;
  if (t->RecIndex() >= 0 && t->RecIndex() < view->model()->rowCount())
    view->setCurrentIndex(view->model()->index(t->RecIndex(), column));
  // An inserted row takes the defaults a typed one does.
  if (auto* entry = view->findChild<TGridEntry*>(QString(), Qt::FindDirectChildrenOnly))
    entry->FillCreatedRow();
}

void TDataInput::Undo() {
  TDataSet* t = nullptr;
  const TRowGrid* g = FocusedRowGrid(&t);
  const int state = App().PeiceGridState;
  if (g && !g->manager) {
    if (state == TUse_Module::kGridUndoDelete) (module_->*g->undoDelete)();
    if (state == TUse_Module::kGridUndoPaste) (module_->*g->undoCut)();
  }
  EnableUndo(false);
}

void TDataInput::BindGridEntry() {
  struct TNumbersOf {
    const char* grid;
    TRowNumbers TUse_Module::*numbers;
  };
  static constexpr TNumbersOf kNumbers[] = {
      {"PeiceDBGridEh", &TUse_Module::PeiceNumbers}, {"DBGridEh2", &TUse_Module::PeiceNumbers},
      {"MaterialDBGridEh", &TUse_Module::MetalNumbers}, {"DBGridEh1", &TUse_Module::MetalNumbers},
      {"WareHouseDBGridEh", &TUse_Module::WareHouseNumbers},
      {"RemainDBGridEh", &TUse_Module::RemainNumbers}, {"SmallDBGridEh", &TUse_Module::SmallNumbers}};
  for (const TNumbersOf& n : kNumbers) {
    const TGridEntryRule* rule = GridEntryRule(n.grid);
    auto* view = Control<QTableView>(n.grid);
    if (!rule || !view) continue;
    auto* entry = new TGridEntry(view, *rule, App().services);
    entry->Paste = [this] { Paste(); };
    entry->LastNo = [this, numbers = n.numbers] { return module_ ? (module_->*numbers).Last : 0; };
    if (std::string_view(n.grid) == "WareHouseDBGridEh")
      entry->BeforeLeaveRow = [this](TDataSet&) {
        if (module_) module_->RecalcWareHouseRow();
      };
    // The order totals follow a piece cell as soon as it is committed, not
    // only when its row is left (and never while it is still being typed); the
    // weight follows a stock sheet's cells the same way.
    if (n.numbers == &TUse_Module::PeiceNumbers || n.numbers == &TUse_Module::MetalNumbers)
      connect(view->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        if (module_ && !App().StartupPending) module_->RefreshOrderTotals();
      });
    if (n.numbers != &TUse_Module::PeiceNumbers) continue;
    entry->CellFault = ShapeRowFault;
    // A new piece row, in either piece grid, takes the default grinding and,
    // with tolerances on, the tolerances.
    entry->FillNewRow = [](TDataSet& t) {
      if (App().OperaterObj) App().OperaterObj->FillNewPieceRow(t);
      App().OrderImported = true;
      App().PeiceTableReady = true;
    };
  }
}

bool TDataInput::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease)
    if (auto* button = qobject_cast<QPushButton*>(watched); button && button->isDown() && RefusedCellOpen(this)) {
      // The refusal was said as the press took the keyboard; taking the cell
      // again says nothing more and keeps it open for the operator to mend.
      TakeCellEdits();
      button->setDown(false);
      return true;
    }
  // Leaving the field for another control of the window, not the window losing the focus.
  Edit9Left(watched, event);
  if (event->type() == QEvent::FocusOut && watched == Control("Edit1")) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      App().StartupPending = false;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- the work sheet's header and tables as the File commands see them ---

void TDataInput::ClearWorkSheet() {
  pageControl_->setCurrentIndex(0);
  Control<QLineEdit>("Edit1")->clear();
  Control<QLineEdit>("Edit5")->clear();
  for (const char* name : {"Edit2", "Edit23", "Edit4", "Edit6", "Edit7"})
    Control<QLineEdit>(name)->setText("0");
  // Today as the program's clock has it, as every other date it gives.
  Control<QLineEdit>("Edit3")->setText(Q(DateToText(std::floor(App().services->Now()))));
  CheckRadio(Control<QRadioButton>("RadioButton7"));
  Control<QCheckBox>("CheckBox20")->setChecked(false);
  // The rotation choice belongs to the work sheet: a new one, at start-up as
  // later, turns every piece (the rows' own marks went with the old order).
  CheckRadio(Control<QRadioButton>("RadioButton24"));
  for (const char* name : {"N9", "N11", "N12", "N13", "N14"}) Action(name)->setEnabled(false);
  if (format_) format_->Clear();
  Control("Edit1")->setFocus();
}

std::string TDataInput::SheetName() const {
  return Control<QLineEdit>("Edit1")->text().toStdString();
}

bool TDataInput::WriteWorkSheet(const std::string& path, std::string* error) {
  ControlsToSettings();
  if (!format_) {
    if (error) *error = NoDatabaseText();
    return false;
  }
  return format_->Write(path, App().SheetHeader, error);
}

bool TDataInput::LeftRowsOut() const { return format_ && format_->LeftRowsOut(); }

bool TDataInput::ReadWorkSheet(const std::string& path, std::string* error) {
  if (!format_) {
    if (error) *error = NoDatabaseText();
    return false;
  }
  ControlsToSettings();  // the pages keep their settings; only the header is read
  TSheetHeader header = App().SheetHeader;
  if (!format_->Read(path, header, error)) return false;
  App().SheetHeader = header;
  SettingsToControls();
  // The rows last: the header's change handlers have run on the old rows.
  format_->Show();
  pageControl_->setCurrentIndex(0);
  return true;
}

// --- controls and settings structs ---

namespace {
// How the settings structs and the controls correspond: number edits, check
// boxes and groups of radio buttons, each bound to one member.
template <class S>
struct TNumberBinding {
  const char* edit;
  double S::*member;
};
template <class S>
struct TWholeBinding {
  const char* edit;
  int S::*member;
};
template <class S>
struct TBoxBinding {
  const char* box;  // check box or radio button
  bool S::*member;
};
// The value of a choice whose group has no button checked: the member keeps its value.
constexpr int kKeepValue = INT_MIN;
template <class S>
struct TChoiceBinding {
  std::initializer_list<TRadioChoice> buttons;
  int S::*member;
  int none;  // the value when no button is checked, or kKeepValue
};
// Two buttons of one group: the first checked means true, the second false.
template <class S>
struct TPairBinding {
  const char* yes;
  const char* no;
  bool S::*member;
};

const TNumberBinding<TSheetHeader> kHeaderNumbers[] = {
    {"Edit2", &TSheetHeader::DefaultGridL},
    {"Edit23", &TSheetHeader::DefaultGridW},
    {"Edit4", &TSheetHeader::BreakDistance},
};
const TChoiceBinding<TSheetHeader> kHeaderChoices[] = {
    {{{"RadioButton7", 1}, {"RadioButton8", 2}, {"RadioButton9", 3}, {"RadioButton10", 4}},
     &TSheetHeader::QualityLevel, kKeepValue},
};

const TNumberBinding<TOptimiseSettings> kOptimiseNumbers[] = {
    {"Edit6", &TOptimiseSettings::TolerancePlus},  {"Edit7", &TOptimiseSettings::ToleranceMinus},
    {"Edit12", &TOptimiseSettings::MinOffcutSize}, {"Edit13", &TOptimiseSettings::StockStep},
    {"Edit19", &TOptimiseSettings::EdgeDistance}, {"Edit8", &TOptimiseSettings::TimeLimitMinutes},
};
const TBoxBinding<TOptimiseSettings> kOptimiseBoxes[] = {
    {"CheckBox6", &TOptimiseSettings::ToleranceOn},
    {"CheckBox20", &TOptimiseSettings::StepStockMode},
};
const TPairBinding<TOptimiseSettings> kOptimisePairs[] = {
    {"RadioButton18", "RadioButton19", &TOptimiseSettings::RankByMoney},
    {"RadioButton31", "RadioButton30", &TOptimiseSettings::StockLimited},
    {"RadioButton35", "RadioButton36", &TOptimiseSettings::FullOptimisation},
};
const TChoiceBinding<TOptimiseSettings> kOptimiseChoices[] = {
    {{{"RadioButton21", 0}, {"RadioButton23", 1}, {"RadioButton22", 2}}, &TOptimiseSettings::CutDirection, -1},
    {{{"RadioButton20", 0}, {"RadioButton6", 1}, {"RadioButton5", 2}}, &TOptimiseSettings::CutPriority, -1},
    {{{"RadioButton24", 0}, {"RadioButton25", 1}, {"RadioButton26", 2}}, &TOptimiseSettings::RotationMode, 0},
};

const TNumberBinding<TDisplaySettings> kDisplayNumbers[] = {
    {"Edit15", &TDisplaySettings::LabelMarginX}, {"Edit10", &TDisplaySettings::LabelMarginY},
    {"Edit16", &TDisplaySettings::LabelGapX},    {"Edit17", &TDisplaySettings::LabelGapY},
    {"Edit11", &TDisplaySettings::LabelOffsetX}, {"Edit14", &TDisplaySettings::LabelOffsetY},
    {"Edit18", &TDisplaySettings::LabelLength},  {"Edit20", &TDisplaySettings::LabelWidth},
};
const TWholeBinding<TDisplaySettings> kDisplayWholes[] = {
    {"Edit9", &TDisplaySettings::LabelsPerType},
    {"Edit21", &TDisplaySettings::LabelRows},
    {"Edit22", &TDisplaySettings::LabelColumns},
};
const TBoxBinding<TDisplaySettings> kDisplayBoxes[] = {
    {"CheckBox1", &TDisplaySettings::PageSummary},      {"CheckBox10", &TDisplaySettings::PageCutDrawings},
    {"CheckBox11", &TDisplaySettings::PageSheetUsage},  {"CheckBox12", &TDisplaySettings::PageSizeList},
    {"CheckBox5", &TDisplaySettings::PageLabels},       {"CheckBox7", &TDisplaySettings::PrintGrinding},
    {"CheckBox8", &TDisplaySettings::PrintTolerance},   {"CheckBox9", &TDisplaySettings::PrintShapeData},
    {"CheckBox13", &TDisplaySettings::PrintCutRoute},   {"CheckBox15", &TDisplaySettings::ShowNumbers},
    {"CheckBox16", &TDisplaySettings::ShowCustomers},   {"CheckBox17", &TDisplaySettings::ShowSizes},
    {"CheckBox18", &TDisplaySettings::ShowOffcutSizes}, {"CheckBox4", &TDisplaySettings::ShowSizeTotals},
    {"CheckBox2", &TDisplaySettings::ShowHob},          {"CheckBox3", &TDisplaySettings::PrintCode},
    {"CheckBox19", &TDisplaySettings::PrintOrderNo},    {"CheckBox14", &TDisplaySettings::EndSound},
};
const TChoiceBinding<TDisplaySettings> kDisplayChoices[] = {
    {{{"RadioButton11", 1}, {"RadioButton12", 2}, {"RadioButton13", 4}, {"RadioButton44", 6},
      {"RadioButton27", 12}}, &TDisplaySettings::LayoutsPerPage, 0},
    {{{"RadioButton32", 0}, {"RadioButton33", 1}, {"RadioButton34", 2}}, &TDisplaySettings::LabelCountMode, 0},
    {{{"RadioButton37", 1}, {"RadioButton38", 2}, {"RadioButton39", 3}}, &TDisplaySettings::LabelSizeOrder, kKeepValue},
};
const TPairBinding<TDisplaySettings> kDisplayPairs[] = {
    {"RadioButton1", "RadioButton2", &TDisplaySettings::OffcutAtTop},
    {"RadioButton3", "RadioButton4", &TDisplaySettings::OffcutAtLeft},
    {"RadioButton14", "RadioButton15", &TDisplaySettings::ContinuousDisplay},
    {"RadioButton17", "RadioButton16", &TDisplaySettings::BlackWhitePrint},
    {"RadioButton28", "RadioButton29", &TDisplaySettings::OrderSizes},
    {"RadioButton43", "RadioButton42", &TDisplaySettings::LabelsByDrawing},
};

// The bindings of one settings struct.
template <class S>
struct TBindings {
  std::span<const TNumberBinding<S>> numbers;
  std::span<const TWholeBinding<S>> wholes;
  std::span<const TBoxBinding<S>> boxes;
  std::span<const TChoiceBinding<S>> choices;
  std::span<const TPairBinding<S>> pairs;
};

template <class S>
void ReadControls(const TDataInput& w, S& s, const TBindings<S>& b) {
  auto text = [&w](const char* edit) { return w.Control<QLineEdit>(edit)->text().toStdString(); };
  for (const auto& n : b.numbers) s.*(n.member) = TextToFloat(text(n.edit));
  for (const auto& n : b.wholes) s.*(n.member) = TextToInt(text(n.edit));
  for (const auto& x : b.boxes) s.*(x.member) = w.Control<QAbstractButton>(x.box)->isChecked();
  for (const auto& c : b.choices)
    s.*(c.member) = ChosenValue(w, c.buttons, c.none == kKeepValue ? s.*(c.member) : c.none);
  for (const auto& p : b.pairs) s.*(p.member) = w.Control<QRadioButton>(p.yes)->isChecked();
}

// Radio buttons are checked through CheckRadio, so their click handlers run.
template <class S>
void WriteControls(const TDataInput& w, const S& s, const TBindings<S>& b) {
  auto set = [&w](const char* edit, const std::string& t) {
    w.Control<QLineEdit>(edit)->setText(QString::fromStdString(t));
  };
  for (const auto& n : b.numbers) set(n.edit, FloatToText(s.*(n.member)));
  for (const auto& n : b.wholes) set(n.edit, std::to_string(s.*(n.member)));
  for (const auto& x : b.boxes) w.Control<QAbstractButton>(x.box)->setChecked(s.*(x.member));
  for (const auto& c : b.choices) ChooseValue(w, c.buttons, s.*(c.member));
  for (const auto& p : b.pairs) CheckRadio(w.Control<QRadioButton>(s.*(p.member) ? p.yes : p.no));
}

const TBindings<TSheetHeader> kHeader{kHeaderNumbers, {}, {}, kHeaderChoices, {}};
const TBindings<TOptimiseSettings> kOptimise{kOptimiseNumbers, {}, kOptimiseBoxes,
                                             kOptimiseChoices, kOptimisePairs};
const TBindings<TDisplaySettings> kDisplay{kDisplayNumbers, kDisplayWholes, kDisplayBoxes,
                                           kDisplayChoices, kDisplayPairs};
}  // namespace

void TDataInput::ControlsToSettings() {
  TSheetHeader& h = App().SheetHeader;
  h.SheetName = OrderText(Control<QLineEdit>("Edit1")->text().toStdString());
  h.SheetNote = OrderText(Control<QLineEdit>("Edit5")->text().toStdString());
  TakeProductionDate();
  ReadControls(*this, h, kHeader);

  TOptimiseSettings& o = App().OptimiseSettings;
  ReadControls(*this, o, kOptimise);
  auto* machines = Control<QComboBox>("ComboBox10");
  o.MachineIndex = machines->currentIndex();
  o.MachineName = machines->currentText().toStdString();

  ReadControls(*this, App().DisplaySettings, kDisplay);
}

void TDataInput::TakeProductionDate() {
  auto* edit = Control<QLineEdit>("Edit3");
  const std::string text = edit->text().toStdString();
  TSheetHeader& h = App().SheetHeader;
  double day = 0;
  // An empty box is no date given (the save and the run then date the sheet
  // today); only a text that is no date is refused.
  if (text.find_first_not_of(" \t") == std::string::npos) {
    h.ProductionDate.clear();
    return;
  }
  if (ReadDate(text, day)) {
    h.ProductionDate = text;
    return;
  }
  // Refused: the box shows the date held before (today's when there is none),
  // before the operator is told, so that the message's own focus change finds
  // a date there.
  std::string kept = h.ProductionDate;
  if (!ReadDate(kept, day)) kept = DateToText(std::floor(App().services->Now()));
  h.ProductionDate = kept;
  edit->setText(Q(kept));
  App().services->MessageBox(kValueCheckTitle, NotDateText(kProductionDateName, text) + "，仍用 " + kept + "。");
}

void TDataInput::ShowSheetHeader() {
  const TSheetHeader& h = App().SheetHeader;
  Control<QLineEdit>("Edit1")->setText(Q(h.SheetName));
  Control<QLineEdit>("Edit5")->setText(Q(h.SheetNote));
  Control<QLineEdit>("Edit3")->setText(Q(h.ProductionDate));
  for (const auto& n : kHeaderNumbers)
    Control<QLineEdit>(n.edit)->setText(QString::fromStdString(FloatToText(h.*(n.member))));
}

void TDataInput::SettingsToControls() {
  const TSheetHeader& h = App().SheetHeader;
  Control<QLineEdit>("Edit1")->setText(Q(h.SheetName));
  Control<QLineEdit>("Edit5")->setText(Q(h.SheetNote));
  Control<QLineEdit>("Edit3")->setText(Q(h.ProductionDate));
  WriteControls(*this, h, kHeader);

  const TOptimiseSettings& o = App().OptimiseSettings;
  WriteControls(*this, o, kOptimise);
  auto* machines = Control<QComboBox>("ComboBox10");
  if (o.MachineIndex >= 0 && o.MachineIndex < machines->count()) machines->setCurrentIndex(o.MachineIndex);

  WriteControls(*this, App().DisplaySettings, kDisplay);
}

void TDataInput::OpenLabelLayout() {
  // The sample label reads the label offsets the boxes hold now.
  ControlsToSettings();
  Forms().FreeDialogForms();
  TApplication& app = App();
  const int sampleMode = app.GraphControl ? app.GraphControl->LabelSampleMode : 0;
  auto* dialog = Forms().SetDialog(
      DialogForm::CadLabel,
      std::make_unique<TCadLabel>(app, app.Screen.ScreenWidth, app.Screen.ScreenHeight,
                                  TLabel_Cad::LayoutFile(app.workFolder), sampleMode));
  QPointer<TDataInput> input(this);
  connect(dialog, &TCadLabel::closed, this, [input] {
    if (input) input->show();
  });
  dialog->showMaximized();
  hide();
}

void TDataInput::OpenLabelTemplate() {
  Services* services = App().services;
  FileDialogRequest request;
  request.title = "打开文件...";
  request.filter = "标签文件 (*.xml)|*.xml";
  request.filterIndex = 1;
  request.defaultExt = "xml";
  const std::optional<std::string> path = services->OpenFileName(request);
  if (!path) return;
  ControlsToSettings();
  if (!App().LabelData.LoadFromFile(std::filesystem::u8path(*path), *services)) return;
  App().LabelData.ShowLayout(App().DisplaySettings);
  WriteControls(*this, App().DisplaySettings, kDisplay);
  App().LabelFile = *path;
  Control<QPlainTextEdit>("Memo1")->setPlainText(Q(*path));
}

}  // namespace vetrix

namespace vetrix {

// --- the optimise command and the controls of the optimisation page ---

void TDataInput::BindOptimiseControls() {
  connect(Control<QPushButton>("Button1"), &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Control<QPushButton>("Button2"), &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Control<QPushButton>("Button6"), &QPushButton::clicked, this, [this] {
    if (module_ && DatabaseOpen()) UseSelectedStock(App(), *module_, App().OperaterObj.get());
  });
  connect(Control<QCheckBox>("CheckBox6"), &QCheckBox::toggled, this, [this] { CheckBox6Click(); });
  connect(Control<QLineEdit>("Edit6"), &QLineEdit::textChanged, this, [](const QString& t) {
    App().OptimiseSettings.TolerancePlus = TextToFloat(t.toStdString());
    if (auto* op = App().OperaterObj.get()) op->ApplyPlusTolerance();
    App().WorkSheet.Modified = true;
  });
  connect(Control<QLineEdit>("Edit7"), &QLineEdit::textChanged, this, [](const QString& t) {
    App().OptimiseSettings.ToleranceMinus = TextToFloat(t.toStdString());
    if (auto* op = App().OperaterObj.get()) op->ApplyMinusTolerance();
    App().WorkSheet.Modified = true;
  });
  // The rotation choice reaches every piece row and the 可旋转 columns.
  // Each binding copied by name: clang before 16 cannot capture a structured binding.
  for (const auto& [button, mode] : {std::pair{"RadioButton24", 0}, {"RadioButton25", 1}, {"RadioButton26", 2}})
    connect(Control<QRadioButton>(button), &QRadioButton::toggled, this, [this, mode = mode](bool on) {
      if (!on) return;
      App().OptimiseSettings.RotationMode = mode;
      if (auto* op = App().OperaterObj.get())
        op->RotationModeChanged();
      else
        SetRotateColumnReadOnly(mode != 2);
    });
  // The operator's machine choice: the item's index is the machine type.
  connect(Control<QComboBox>("ComboBox10"), &QComboBox::activated, this, [this](int item) {
    App().Machine.MachineType = MachineTypeOfListItem(item);
    App().OptimiseSettings.MachineName = Control<QComboBox>("ComboBox10")->currentText().toStdString();
    App().OptimiseSettings.MachineIndex = item;
    SetupFormForMachine();
  });
}

std::string TDataInput::NoDatabaseText() {
  return "数据库文件无法打开，本功能不能使用：" + TUse_Module::DatabaseFile(App().workFolder).string();
}

bool TDataInput::DatabaseOpen() {
  if (App().Use_Module && App().OperaterObj) return true;
  App().services->MessageBox("数据库错误", NoDatabaseText());
  return false;
}

void TDataInput::Button1Click() {
  // The run saves the work sheet: what is being typed is taken first, and a
  // value a cell refuses stops it with the cell open to mend it.
  if (!TakeCellEdits()) return;
  // Every run ranks by utilisation.
  CheckRadio(Control<QRadioButton>("RadioButton19"));
  ControlsToSettings();
  if (!DatabaseOpen()) return;
  TOperater* op = App().OperaterObj.get();
  App().RunRequest = TRunRequest{};
  if (!PrepareOptimiseRun(App(), *op, *commands_, App().RunRequest)) return;
  QWidget* confirm = Forms().Confirm.data();
  if (!confirm) return;
  confirm->show();
  hide();
}

void TDataInput::Button2Click() {
  for (const char* name : {"RadioButton19", "RadioButton21", "RadioButton20", "RadioButton24",
                           "RadioButton36", "RadioButton30"})
    CheckRadio(Control<QRadioButton>(name));
  vetrix::SetChecked(Control<QCheckBox>("CheckBox6"), false);
  // The machine stays as chosen: the defaults are about the optimisation.
  Control<QLineEdit>("Edit12")->setText("0");
  Control("Edit12")->setEnabled(true);
  Control("SpinButton9")->setEnabled(true);
  vetrix::SetChecked(Control<QCheckBox>("CheckBox20"), false);
  Control<QLineEdit>("Edit13")->setText("100");
  Control("Edit13")->setEnabled(false);
  Control("SpinButton10")->setEnabled(false);
  Control<QLineEdit>("Edit19")->setText("0");
  App().OptimiseSettings.EdgeDistance = 0;
  Control<QLineEdit>("Edit8")->setText("30");
  App().Machine.MachineFileCounter = 1;
  App().Machine.MachineShapeCounter = 1;
  ControlsToSettings();
}

void TDataInput::CheckBox6Click() {
  const bool on = Control<QCheckBox>("CheckBox6")->isChecked();
  App().OptimiseSettings.ToleranceOn = on;
  for (const char* name : {"Edit6", "Edit7", "SpinButton2", "SpinButton4"}) Control(name)->setEnabled(on);
  TOperater* op = App().OperaterObj.get();
  if (!op) return;
  if (on) {
    App().OptimiseSettings.TolerancePlus = TextToFloat(Control<QLineEdit>("Edit6")->text().toStdString());
    App().OptimiseSettings.ToleranceMinus = TextToFloat(Control<QLineEdit>("Edit7")->text().toStdString());
    op->ApplyPlusTolerance();
    op->ApplyMinusTolerance();
    App().WorkSheet.Modified = true;
  } else {
    op->ClearPieceTolerances();
  }
}

}  // namespace vetrix
