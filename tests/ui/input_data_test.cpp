#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "orderdata/WorkSheetFormat.h"
#include "platform/DataSet.h"
#include "platform/Database.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/NumberEdit.h"
#include "ui/InputData.h"
#include "ui/InputDataLayout.h"
#include "ui/InputGrids.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// A stand-in for the work-sheet file: the header's name, note and grinding as lines.
class HeaderOnlyFormat : public TWorkSheetFormat {
 public:
  bool Write(const std::string& path, const TSheetHeader& h, std::string*) override {
    std::ofstream(path) << h.SheetName << "\n" << h.SheetNote << "\n" << h.DefaultGridL << "\n";
    return true;
  }
  bool Read(const std::string& path, TSheetHeader& h, std::string*) override {
    std::ifstream in(path);
    std::getline(in, h.SheetName);
    std::getline(in, h.SheetNote);
    in >> h.DefaultGridL;
    return true;
  }
};

TEST(InputData, PagesAndControlsCarryTheirDesignerNames) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TDataInput w;
  QTabWidget* pages = w.PageControl();
  ASSERT_EQ(pages->count(), 9);
  const char* tabs[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5",
                        "TabSheet8", "TabSheet6", "TabSheet7", "TabSheet9"};
  const char* captions[] = {"数据输入", "材料仓库", "数据全览", "异形库",  "余料仓库",
                            "常用尺寸", "优化设置", "显示打印", "优化管理"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(pages->widget(i)->objectName(), tabs[i]);
    EXPECT_EQ(pages->tabText(i), QString::fromUtf8(captions[i]));
  }
  for (const auto& c : InputDataControls()) {
    QWidget* found = w.findChild<QWidget*>(QString::fromUtf8(c.name));
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->parentWidget()->objectName(), QString::fromUtf8(c.parent)) << c.name;
    EXPECT_EQ(found->geometry(), QRect(c.left, c.top, c.width, c.height)) << c.name;
  }
  for (const auto& g : InputDataGrids()) {
    auto* view = w.Control<QTableView>(g.grid);
    ASSERT_NE(view, nullptr) << g.grid;
    EXPECT_EQ(view->model()->columnCount(), static_cast<int>(g.columns.size())) << g.grid;
  }
  EXPECT_EQ(w.Control<QTableView>("PeiceDBGridEh")->model()->headerData(2, Qt::Horizontal),
            QString::fromUtf8("客户名称"));
  for (const char* name : {"F1", "N1", "N2", "N3", "N7", "N4", "N5", "N6", "N8", "E1", "N9", "N14",
                           "H1", "N19", "ToolButton1", "ToolButton3", "ToolButton11"})
    EXPECT_NE(w.Action(name), nullptr) << name;
  EXPECT_NE(w.findChild<QWidget*>("ToolButton12"), nullptr);
  EXPECT_EQ(w.Action("ToolButton1"), w.Action("N1"));
  EXPECT_EQ(w.Action("N1")->shortcut(), QKeySequence("Ctrl+N"));
  // The Edit commands wait for a grid; the quality level starts at 标准.
  for (const char* name : {"N9", "N10", "N11", "N12", "N13", "N14"}) EXPECT_FALSE(w.Action(name)->isEnabled());
  EXPECT_TRUE(w.Control<QRadioButton>("RadioButton8")->isChecked());
  EXPECT_FALSE(w.Control("Edit6")->isEnabled());
  EXPECT_FALSE(w.Control("SpinButton4")->isEnabled());
}

TEST(InputData, RadioHelperRunsTheClickHandlerOnlyOnAChange) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TDataInput w;
  auto* fast = w.Control<QRadioButton>("RadioButton7");
  int clicks = 0;
  QObject::connect(fast, &QRadioButton::clicked, [&] { ++clicks; });
  CheckRadio(fast);
  CheckRadio(fast);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(w.Control<QRadioButton>("RadioButton8")->isChecked());
  UncheckRadios(w.Control("RadioGroup4"));
  for (const char* n : {"RadioButton7", "RadioButton8", "RadioButton9", "RadioButton10"})
    EXPECT_FALSE(w.Control<QRadioButton>(n)->isChecked()) << n;
  // Exclusive again afterwards.
  CheckRadio(w.Control<QRadioButton>("RadioButton9"));
  CheckRadio(w.Control<QRadioButton>("RadioButton10"));
  EXPECT_FALSE(w.Control<QRadioButton>("RadioButton9")->isChecked());
  w.ControlsToSettings();
  EXPECT_EQ(App().SheetHeader.QualityLevel, 4);
}

TEST(InputData, SettingsStructsFollowTheControlsBothWays) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TDataInput w;
  w.Control<QLineEdit>("Edit8")->setText("3");
  w.Control<QLineEdit>("Edit19")->setText("1.5");
  CheckRadio(w.Control<QRadioButton>("RadioButton22"));
  CheckRadio(w.Control<QRadioButton>("RadioButton26"));
  CheckRadio(w.Control<QRadioButton>("RadioButton12"));
  CheckRadio(w.Control<QRadioButton>("RadioButton16"));
  w.Control<QCheckBox>("CheckBox2")->setChecked(true);
  w.ControlsToSettings();
  const TOptimiseSettings& o = App().OptimiseSettings;
  const TDisplaySettings& d = App().DisplaySettings;
  EXPECT_EQ(o.TimeLimitMinutes, 3);
  EXPECT_DOUBLE_EQ(o.EdgeDistance, 1.5);
  EXPECT_EQ(o.CutDirection, 2);
  EXPECT_EQ(o.RotationMode, 2);
  EXPECT_EQ(d.LayoutsPerPage, 2);
  EXPECT_FALSE(d.BlackWhitePrint);
  EXPECT_TRUE(d.ShowHob);
  EXPECT_FALSE(d.OffcutAtTop);  // a fresh settings file puts offcuts at the bottom
  EXPECT_EQ(d.LabelSizeOrder, 2);

  App().OptimiseSettings.RotationMode = 1;
  App().OptimiseSettings.FullOptimisation = true;
  App().DisplaySettings.LayoutsPerPage = 12;
  App().DisplaySettings.LabelsPerType = 5;
  App().SheetHeader.QualityLevel = 0;  // no button stands for it: none checked
  w.SettingsToControls();
  EXPECT_TRUE(w.Control<QRadioButton>("RadioButton25")->isChecked());
  EXPECT_TRUE(w.Control<QRadioButton>("RadioButton35")->isChecked());
  EXPECT_FALSE(w.Control<QRadioButton>("RadioButton36")->isChecked());
  EXPECT_TRUE(w.Control<QRadioButton>("RadioButton27")->isChecked());
  EXPECT_EQ(w.Control<QLineEdit>("Edit9")->text(), "5");
  EXPECT_EQ(w.Control<QLineEdit>("Edit19")->text(), "1.5");
  for (const char* n : {"RadioButton7", "RadioButton8", "RadioButton9", "RadioButton10"})
    EXPECT_FALSE(w.Control<QRadioButton>(n)->isChecked()) << n;
}

TEST(InputData, NumberFieldsFilterKeysAndStep) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TDataInput w;
  auto* grind = w.Control<QLineEdit>("Edit2");
  grind->clear();
  QTest::keyClicks(grind, "1.2.5a");
  EXPECT_EQ(grind->text(), "1.25");
  EXPECT_EQ(f.fake.beeps, 1);
  EXPECT_DOUBLE_EQ(App().SheetHeader.DefaultGridL, 1.25);
  // Stepping down from 0.1 by 0.2 gives 0, never a negative value.
  grind->setText("0.1");
  emit w.Control<TSpinButton>("SpinButton1")->downClick();
  EXPECT_EQ(grind->text(), "0");
  emit w.Control<TSpinButton>("SpinButton3")->upClick();
  EXPECT_EQ(w.Control<QLineEdit>("Edit4")->text(), "1");
  // Signed label offsets: '-' only into an empty box; 横偏移 steps below 0.
  auto* offsetY = w.Control<QLineEdit>("Edit14");
  offsetY->clear();
  QTest::keyClicks(offsetY, "-1-");
  EXPECT_EQ(offsetY->text(), "-1");
  auto* offsetX = w.Control<QLineEdit>("Edit11");
  offsetX->setText("0");
  emit w.Control<TSpinButton>("SpinButton8")->downClick();
  EXPECT_EQ(offsetX->text(), "-0.5");
  auto* minutes = w.Control<QLineEdit>("Edit8");
  minutes->setText("1");
  emit w.Control<TSpinButton>("SpinButton5")->downClick();
  emit w.Control<TSpinButton>("SpinButton5")->downClick();
  EXPECT_EQ(minutes->text(), "0");
}

TEST(InputData, FileMenuRoundTripsAWorkSheet) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  HeaderOnlyFormat format;
  TProgramParts parts;
  parts.workSheetFormat = &format;
  TProgram program(parts);
  TDataInput* w = program.DataInput();
  test::Settle();
  const std::string path = (f.tmp / "订单1.wst").string();

  w->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("订单1"));
  w->Control<QLineEdit>("Edit5")->setText("note");
  w->Control<QLineEdit>("Edit2")->setText("1.5");
  f.fake.fileAnswers = {path};
  w->Action("N4")->trigger();  // Save of a new work sheet goes through the dialog
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_FALSE(f.fake.fileRequests.empty());
  EXPECT_EQ(f.fake.fileRequests.back().title, "另存为...");
  EXPECT_EQ(f.fake.fileRequests.back().fileName, "订单1.wst");
  EXPECT_FALSE(App().WorkSheet.Modified);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("岚晶玻璃优化排版软件1.0-订单1"));

  // New asks about the work sheet first; No empties it.
  f.fake.yesNoCancelAnswers = {0};
  w->Action("N1")->trigger();
  EXPECT_EQ(w->Control<QLineEdit>("Edit1")->text(), "");
  EXPECT_EQ(w->Control<QLineEdit>("Edit2")->text(), "0");
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("岚晶玻璃优化排版软件1.0"));

  // Open brings it back.
  f.fake.fileAnswers = {path};
  w->Action("N2")->trigger();
  EXPECT_EQ(w->Control<QLineEdit>("Edit1")->text(), QString::fromUtf8("订单1"));
  EXPECT_EQ(w->Control<QLineEdit>("Edit5")->text(), "note");
  EXPECT_EQ(w->Control<QLineEdit>("Edit2")->text(), "1.5");
  EXPECT_FALSE(App().WorkSheet.Modified);

  // Save As under another name; a cancelled dialog changes nothing.
  const std::string copy = (f.tmp / "copy.wst").string();
  w->Action("N5")->trigger();
  EXPECT_FALSE(std::filesystem::exists(copy));
  f.fake.fileAnswers = {copy};
  w->Action("N5")->trigger();
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(App().WorkSheet.FilePath, copy);

  QTimer::singleShot(0, w, [w] { w->Action("N8")->trigger(); });
  QApplication::exec();
}

TEST(InputData, EnterWalksTheHeaderIntoTheStockGrid) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  ASSERT_NE(program.Use_Module(), nullptr);
  ASSERT_TRUE(program.Use_Module()->ADOMetalTable.Append());
  const char* chain[] = {"Edit1", "Edit5", "Edit2", "Edit4"};
  w->Control("Edit1")->setFocus();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(w->Control(chain[i])->hasFocus()) << chain[i];
    QTest::keyClick(w->Control(chain[i]), Qt::Key_Return);
  }
  auto* stock = w->Control<QTableView>("MaterialDBGridEh");
  EXPECT_TRUE(stock->hasFocus());
  EXPECT_EQ(stock->currentIndex().column(), 1);
  App().WorkSheet.Modified = false;
  f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
  // A cell left holding a value it refused keeps the program: the loop ends anyway.
  QTimer::singleShot(0, w, [w] {
    w->close();
    if (w->isVisible()) QCoreApplication::quit();
  });
  QApplication::exec();
}

// Appends rows to a table: each row is a list of (field, text) pairs.
void AddRows(TDataSet& ds, const std::vector<std::vector<std::pair<const char*, const char*>>>& rows) {
  for (const auto& r : rows) {
    ASSERT_TRUE(ds.Append()) << ds.LastError();
    ASSERT_TRUE(ds.Edit()) << ds.LastError();  // the table's insert hook has posted the new row
    for (const auto& [field, text] : r) EXPECT_TRUE(ds.SetString(field, text)) << field;
    ASSERT_TRUE(ds.Post()) << ds.LastError();
  }
}

// Types `text` into a cell of a grid as the operator would, Enter at the end.
void TypeIntoCell(QTableView* view, int row, int column, const QString& text) {
  const QModelIndex cell = view->model()->index(row, column);
  view->setCurrentIndex(cell);
  test::Settle();
  view->edit(cell);
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &press);
  }
  QTest::keyClick(editor, Qt::Key_Return);
  test::Settle();
}

// The totals under the piece grid follow the rows the operator types.
TEST(InputData, OrderTotalsFollowPieceRowsTypedIntoTheGrid) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  auto* grid = w->Control<QTableView>("PeiceDBGridEh");
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // Down opens the first row, Enter at 数量 the next one.
  grid->setFocus();
  test::PressKey(w, Qt::Key_Down);
  test::TypeRow(w, {"600", "400", "5"});
  test::TypeRow(w, {"1000", "800", "3"});
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  ASSERT_EQ(pieces.RecordCount(), 3);  // the third is the new, empty row
  EXPECT_TRUE(pieces.IsNull("Length"));
  // 5 x 0.24 + 3 x 0.8 m²
  EXPECT_EQ(w->Control<QLabel>("Label30")->text(), "3.6");
  EXPECT_EQ(w->Control<QLabel>("Label31")->text(), "8");
  // Away from the order grids the totals wait: a post leaves them as they are.
  w->Control("Edit1")->setFocus();
  EXPECT_FALSE(App().OrderImported);
  ASSERT_TRUE(pieces.Locate({{"No", std::int64_t{1}}}));
  ASSERT_TRUE(pieces.Edit());
  pieces.SetString("Quantity", "4");
  ASSERT_TRUE(pieces.Post());
  EXPECT_EQ(w->Control<QLabel>("Label31")->text(), "8");
  // Back in the overview's piece grid they follow again.
  w->Control("DBGridEh2")->setFocus();
  EXPECT_TRUE(App().OrderImported);
  ASSERT_TRUE(pieces.Edit());
  pieces.SetString("Quantity", "6");
  ASSERT_TRUE(pieces.Post());
  EXPECT_EQ(w->Control<QLabel>("Label31")->text(), "9");
  App().WorkSheet.Modified = false;
}

TEST(InputData, PiecesAndSheetsTypedIntoTheGridsLandInTheirTables) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  ASSERT_NE(program.Use_Module(), nullptr);
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  TDataSet& sheets = program.Use_Module()->ADOMetalTable;
  EXPECT_EQ(w->GridDataSet("PeiceDBGridEh"), &pieces);
  EXPECT_EQ(w->GridDataSet("DBGridEh2"), &pieces);
  EXPECT_EQ(w->GridDataSet("MaterialDBGridEh"), &sheets);
  // The show step opened the tables and filled the stores' filter lists.
  EXPECT_EQ(w->Control<QComboBox>("ComboBox1")->itemText(0), QString::fromUtf8("全部"));
  EXPECT_EQ(w->Control<QComboBox>("ComboBox9")->itemText(0), QString::fromUtf8("全部"));

  // A new piece row from the keyboard, then its customer, length, width and count.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  auto* grid = w->Control<QTableView>("PeiceDBGridEh");
  grid->setFocus();
  test::PressKey(w, Qt::Key_Down);
  ASSERT_EQ(pieces.RecordCount(), 1);
  test::ClickCell(grid, 0, 2);
  test::TypeRow(w, {"Li", "1200.5", "800", "6"});
  ASSERT_TRUE(pieces.Locate({{"No", std::int64_t{1}}}));
  EXPECT_EQ(pieces.AsString("Custmer"), "Li");
  EXPECT_DOUBLE_EQ(pieces.AsFloat("Length"), 1200.5);
  EXPECT_DOUBLE_EQ(pieces.AsFloat("Width"), 800);
  EXPECT_EQ(pieces.AsInteger("Quantity"), 6);
  // The overview page shows the same row.
  auto* overview = w->Control<QTableView>("DBGridEh2");
  EXPECT_EQ(overview->model()->data(overview->model()->index(0, 3)).toString(), "1200.5");

  // The stock grid has its one row of a new work sheet.
  auto* stock = w->Control<QTableView>("MaterialDBGridEh");
  test::ClickCell(stock, 0, 2);
  test::TypeRow(w, {"3300", "2140", "20"});
  test::ClickCell(stock, 0, 11);
  test::TypeRow(w, {"白玻"});
  ASSERT_TRUE(sheets.Locate({{"No", std::int64_t{1}}}));
  EXPECT_DOUBLE_EQ(sheets.AsFloat("Length"), 3300);
  EXPECT_DOUBLE_EQ(sheets.AsFloat("Width"), 2140);
  EXPECT_EQ(sheets.AsInteger("Quantity"), 20);
  EXPECT_EQ(sheets.AsString("Type"), "白玻");

  // Save through the File menu: the typed rows are in the database file's tables.
  const std::string path = (f.tmp / "typed.wst").string();
  f.fake.fileAnswers = {path};
  w->Action("N4")->trigger();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(App().WorkSheet.Modified);
  {
    TDatabase db;
    ASSERT_TRUE(db.Open(program.Use_Module()->FileName(), false));
    std::vector<std::vector<TSqlValue>> rows;
    ASSERT_TRUE(db.Query("SELECT \"Custmer\", \"Quantity\" FROM \"UsePeice\" WHERE \"Length\" = ? AND "
                         "\"Width\" = ?", {1200.5, 800.0}, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), "Li");
    EXPECT_EQ(std::get<std::int64_t>(rows[0][1]), 6);
    ASSERT_TRUE(db.Query("SELECT \"Type\" FROM \"Metal\" WHERE \"Length\" = ? AND \"Width\" = ?",
                         {3300.0, 2140.0}, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), "白玻");
  }
  // Save As a copy; New empties the tables; Open of the copy brings the typed rows back.
  const std::string copy = (f.tmp / "typed copy.wst").string();
  f.fake.fileAnswers = {copy};
  w->Action("N5")->trigger();
  ASSERT_TRUE(std::filesystem::exists(copy));
  w->Action("N1")->trigger();
  auto rowsWith = [](TDataSet& t, const char* field) {
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) n += t.IsNull(field) ? 0 : 1;
    return n;
  };
  EXPECT_EQ(rowsWith(pieces, "Length"), 0);
  EXPECT_EQ(rowsWith(sheets, "Length"), 0);
  f.fake.fileAnswers = {copy};
  w->Action("N2")->trigger();
  EXPECT_EQ(App().WorkSheet.FilePath, copy);
  ASSERT_EQ(rowsWith(pieces, "Length"), 1);
  ASSERT_TRUE(pieces.Locate({{"Length", 1200.5}}));
  EXPECT_EQ(pieces.AsString("Custmer"), "Li");
  EXPECT_DOUBLE_EQ(pieces.AsFloat("Width"), 800);
  EXPECT_EQ(pieces.AsInteger("Quantity"), 6);
  ASSERT_EQ(rowsWith(sheets, "Length"), 1);
  ASSERT_TRUE(sheets.Locate({{"Length", 3300.0}}));
  EXPECT_DOUBLE_EQ(sheets.AsFloat("Width"), 2140);
  EXPECT_EQ(sheets.AsInteger("Quantity"), 20);
  EXPECT_EQ(sheets.AsString("Type"), "白玻");
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 3)).toString(), "1200.5");
  // 重新打开: the previous work sheet (as read from the settings file) opens once.
  App().WorkSheet.PreviousSheet = path;
  ASSERT_TRUE(w->Action("N7")->isEnabled());
  w->Action("N7")->trigger();
  EXPECT_EQ(App().WorkSheet.FilePath, path);
  EXPECT_FALSE(w->Action("N7")->isEnabled());
  EXPECT_TRUE(pieces.Locate({{"Length", 1200.5}}));

  App().WorkSheet.Modified = false;
  f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
  // A cell left holding a value it refused keeps the program: the loop ends anyway.
  QTimer::singleShot(0, w, [w] {
    w->close();
    if (w->isVisible()) QCoreApplication::quit();
  });
  QApplication::exec();
}

TEST(InputData, ScreenshotWithASmallOrder) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("华东门窗0615"));
  w->Control<QLineEdit>("Edit5")->setText(QString::fromUtf8("钢化 5mm 白玻"));
  w->Control<QLineEdit>("Edit2")->setText("2");
  w->Control<QLineEdit>("Edit23")->setText("2");
  ASSERT_NE(program.Use_Module(), nullptr);
  AddRows(program.Use_Module()->ADOMetalTable,
          {{{"Selected", "1"}, {"Length", "3300"}, {"Width", "2140"}, {"Quantity", "20"},
            {"ThickNess", "5"}, {"Price", "45.5"}, {"TX1", "10"}, {"TY1", "10"}, {"TX2", "10"},
            {"TY2", "10"}, {"Type", "白玻"}, {"Position", "A1"}, {"Factory", "信义"}},
           {{"Selected", "1"}, {"Length", "2440"}, {"Width", "1830"}, {"Quantity", "10"},
            {"ThickNess", "5"}, {"Price", "38"}, {"Type", "白玻"}, {"Position", "A2"},
            {"Factory", "南玻"}}});
  AddRows(program.Use_Module()->ADOUsePeiceTable,
          {{{"Selected", "1"}, {"Custmer", "华东门窗"}, {"Length", "1200"}, {"Width", "800"},
            {"Quantity", "12"}, {"OrderCode", "D0615"}, {"Code", "C1"}, {"Hob", "3"},
            {"Rotate", "1"}, {"Grid_L", "2"}, {"Grid_W", "2"}, {"Remark", "客厅"}},
           {{"Selected", "1"}, {"Custmer", "华东门窗"}, {"Length", "960"}, {"Width", "450"},
            {"Quantity", "8"}, {"OrderCode", "D0615"}, {"Code", "C2"}, {"Rotate", "1"},
            {"Grid_L", "2"}, {"Grid_W", "2"}, {"Remark", "卧室"}},
           {{"Selected", "1"}, {"Custmer", "李先生"}, {"Length", "1500.5"}, {"Width", "600"},
            {"Quantity", "4"}, {"OrderCode", "D0616"}, {"Code", "C3"}, {"Hob", "4"},
            {"Grid_L", "2"}, {"Grid_W", "2"}, {"Remark", "阳台"}}});
  test::Settle();
  QImage shot = w->grab().toImage();
  // The frame, borders included, takes the 800 pixels of the screen.
  EXPECT_EQ(w->frameGeometry().width(), 800);
  const QString out = QString(VETRIX_TEST_OUTPUT_DIR) + "/input_window.png";
  QDir().mkpath(VETRIX_TEST_OUTPUT_DIR);
  ASSERT_TRUE(shot.save(out, "PNG")) << out.toStdString();
  for (int page : {6, 7}) {
    w->PageControl()->setCurrentIndex(page);
    test::Settle();
    w->grab().toImage().save(QString(VETRIX_TEST_OUTPUT_DIR) + QString("/input_window_page%1.png").arg(page));
  }
  App().WorkSheet.Modified = false;
  f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
  // A cell left holding a value it refused keeps the program: the loop ends anyway.
  QTimer::singleShot(0, w, [w] {
    w->close();
    if (w->isVisible()) QCoreApplication::quit();
  });
  QApplication::exec();
}

}  // namespace
}  // namespace vetrix
