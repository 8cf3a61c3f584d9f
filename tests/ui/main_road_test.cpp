// The operator's main road through the real windows, the services fake answering
// the dialogs: a small order typed into the input window, 优  化, the start dialog,
// a level-2 run, the result pages paged through, another solution, printing to a
// PDF file, WMF pictures of the pages, the result window and the input window
// closed, the program ended with its settings written.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <filesystem>

#include "OperatorDay.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "ui/Confirm.h"
#include "orderdata/Use_Module.h"
#include "platform/IniFile.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/FormLayout.h"
#include "results/Graph_Control.h"
#include "results/qt/QtPagePrinter.h"
#include "shapes/Graph_Page.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// Pages in a PDF file, counted by their page objects.
int PdfPageCount(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  return static_cast<int>(data.count("/Type /Page\n") + data.count("/Type /Page\r") +
                          data.count("/Type /Page "));
}

// Every text of a page drawing, one after the other.
std::string PageTexts(const TPageDrawing& d) {
  std::string all;
  for (const TDrawingShape& s : d.Shapes())
    if (s.Kind == TDrawingShapeKind::Text) all += s.Text + "\n";
  return all;
}

TEST(MainRoad, OrderRunResultPagesPrintPicturesAndEnd) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const QString out = QString(VETRIX_TEST_OUTPUT_DIR);
  QDir().mkpath(out);
  const std::filesystem::path workSheet = f.Home() / "订单甲.wst";
  {
    TProgram program;
    TDataInput* input = program.DataInput();
    TMainGraph* main = program.MainGraph();
    test::Settle();
    ASSERT_NE(program.Use_Module(), nullptr);
    TUse_Module& m = *program.Use_Module();

    // The work sheet: its name, three piece rows and two stock rows.
    for (QChar ch : QString::fromUtf8("订单甲")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(input->Control<QLineEdit>("Edit1"), &press);
    }
    EXPECT_EQ(input->Control<QLineEdit>("Edit1")->text(), QString::fromUtf8("订单甲"));
    auto* pieceGrid = input->Control<QTableView>("PeiceDBGridEh");
    const char* pieces[][4] = {{"张三玻璃店", "600", "400", "5"},
                               {"李四门窗", "1000", "800", "3"},
                               {"王五装饰", "450", "300", "4"}};
    input->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(input));
    // Down in the empty piece grid opens its first row; Enter at 数量 opens the
    // next one, the customer carried over, which the next customer replaces.
    pieceGrid->setFocus();
    test::PressKey(input, Qt::Key_Down);
    for (int row = 0; row < 3; ++row) {
      test::ClickCell(pieceGrid, row, 2);
      test::TypeRow(input, {pieces[row][0], pieces[row][1], pieces[row][2], pieces[row][3]});
    }
    auto givenRows = [](TDataSet& t) {
      int n = 0;
      for (int i = 0; i < t.RecordCount(); ++i) n += t.TextAt(i, t.FieldIndex("Length")).empty() ? 0 : 1;
      return n;
    };
    ASSERT_EQ(givenRows(m.ADOUsePeiceTable), 3);
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(m.ADOUsePeiceTable.TextAt(row, m.ADOUsePeiceTable.FieldIndex("Custmer")), pieces[row][0]);
      EXPECT_EQ(m.ADOUsePeiceTable.TextAt(row, m.ADOUsePeiceTable.FieldIndex("Quantity")), pieces[row][3]);
    }
    // The stock sheets: sizes and count row after row, then the type, then the ticks.
    auto* stockGrid = input->Control<QTableView>("MaterialDBGridEh");
    const char* sheets[][3] = {{"2440", "1830", "白玻"}, {"3300", "2140", "白玻"}};
    test::ClickCell(stockGrid, 0, 2);
    for (const auto& sheet : sheets) test::TypeRow(input, {sheet[0], sheet[1], "10"});
    for (int row = 0; row < 2; ++row) {
      test::ClickCell(stockGrid, row, 11);
      test::TypeRow(input, {sheets[row][2]});
      test::ClickCell(stockGrid, row, 1);
      test::PressKey(input, Qt::Key_Left);
      test::PressKey(input, Qt::Key_Space);
    }
    ASSERT_EQ(givenRows(m.ADOMetalTable), 2);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(m.ADOMetalTable.TextAt(row, m.ADOMetalTable.FieldIndex("Length")), sheets[row][0]);
      EXPECT_EQ(m.ADOMetalTable.TextAt(row, m.ADOMetalTable.FieldIndex("Type")), sheets[row][2]);
      EXPECT_EQ(m.ADOMetalTable.TextAt(row, m.ADOMetalTable.FieldIndex("Selected")), "True");
    }
    input->Control<QLineEdit>("Edit8")->setText("0.02");   // a short time limit
    CheckRadio(input->Control<QRadioButton>("RadioButton8"));  // 标准: level 2
    input->grab().save(out + "/main_road_input_window.png");

    // 优  化: the reminder to save, the save dialog answered with the work sheet's file.
    f.fake.fileAnswers = {workSheet.string()};
    input->Control<QPushButton>("Button1")->click();
    auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isVisible()) << f.fake.LastMessage();
    EXPECT_FALSE(input->isVisible());
    EXPECT_EQ(confirm->Label("Label14")->text(), QString::fromUtf8("订单甲"));
    EXPECT_EQ(confirm->Label("Label18")->text(), "3");   // order lines
    EXPECT_EQ(confirm->Label("Label19")->text(), "12");  // pieces
    test::Settle();
    confirm->grab().save(out + "/main_road_start_dialog.png");

    // 开    始: the run, then the result window with page 1 of the summary.
    f.fake.clockStepPerCall = 1.0 / 86400;
    confirm->findChild<QPushButton*>("Button2")->click();
    test::Settle();
    EXPECT_EQ(App().Run.Settings.QualityLevel, 2);
    ASSERT_NE(App().GraphControl, nullptr);
    TGraph_Control& c = *App().GraphControl;
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->KeepOpen);
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_EQ(c.PieceCount, 12);
    EXPECT_GE(c.SheetCount, 1);
    const int pages = c.PageSet.PageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(c.PageSet.PageIndex, 0);
    EXPECT_EQ(c.PageSet.Pages[0]->PageKind, PageKindSum);
    TPanelGraph* panel = main->Panel();
    ASSERT_NE(panel, nullptr);
    const std::string summary = PageTexts(panel->MyCAD1);
    EXPECT_NE(summary.find("订单甲"), std::string::npos) << summary;
    EXPECT_NE(summary.find("12"), std::string::npos) << summary;
    EXPECT_TRUE(main->Action("ToolButton3")->isVisible());
    main->grab().save(out + "/main_road_result_page1.png");

    // Page forward through the cut drawings.
    int cutPages = 0;
    for (int i = 1; i < pages; ++i) {
      main->Action("ToolButton20")->trigger();
      EXPECT_EQ(c.PageSet.PageIndex, i);
      if (c.PageSet.Pages[static_cast<size_t>(i)]->PageKind == PageKindCutGraph) {
        if (++cutPages == 1) main->grab().save(out + "/main_road_result_cut_drawing.png");
      }
    }
    EXPECT_GE(cutPages, 1);
    main->grab().save(out + "/main_road_result_last_page.png");
    EXPECT_FALSE(main->Action("ToolButton20")->isEnabled());

    // Another solution, when the run kept more than one.
    if (c.SolutionCount > 1) {
      EXPECT_TRUE(main->Action("C2")->isEnabled());
      main->Action("N17")->trigger();
      EXPECT_EQ(c.CurrentNumber, 2);
      EXPECT_EQ(c.PieceCount, 12);
      main->Action("F1")->trigger();
      EXPECT_EQ(c.CurrentNumber, 1);
    } else {
      EXPECT_FALSE(main->Action("C2")->isEnabled());
    }

    // Every page printed to a PDF file, named in the print dialog.
    const QString pdf = QString::fromStdString((f.Home() / "pages.pdf").string());
    ASSERT_NE(program.Printer(), nullptr);
    program.Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
    program.Printer()->Printer().setOutputFileName(pdf);
    test::AcceptPrintDialogSoon();
    main->Action("ToolButton12")->trigger();
    EXPECT_EQ(PdfPageCount(pdf), c.PageSet.PageCount());

    // WMF pictures of the pages beside the result file.
    main->Action("WMF1")->trigger();
    for (int n = 1; n <= c.PageSet.PageCount(); ++n) {
      const auto file = f.Home() / "订单甲" / ("订单甲" + std::to_string(n) + ".WMF");
      EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // The result file: saved from the window, then opened again.
    const std::filesystem::path ort = f.Home() / "订单甲.ort";
    EXPECT_EQ(c.ResultFile, ort.string());
    std::filesystem::remove(ort);
    main->Action("ToolButton3")->trigger();
    ASSERT_TRUE(std::filesystem::exists(ort)) << f.fake.LastMessage();
    const int solutions = c.SolutionCount;
    const int sheetCount = c.SheetCount;
    f.fake.fileAnswers = {ort.string()};
    main->Action("O1")->trigger();
    EXPECT_EQ(c.SolutionCount, solutions);
    EXPECT_EQ(c.PieceCount, 12);
    EXPECT_EQ(c.SheetCount, sheetCount);
    EXPECT_EQ(c.PageSet.PageCount(), pages);
    EXPECT_EQ(c.PageSet.Pages[0]->PageKind, PageKindSum);
    EXPECT_TRUE(main->isVisible());

    // The stock deduction: the store's matching rows lose the sheets the solution uses.
    TDataSet& store = m.ADOWareHouseTable;
    ASSERT_TRUE(store.Active() || store.Open());
    for (const char* size : {"2440", "3300"}) {
      ASSERT_TRUE(store.Append()) << store.LastError();
      ASSERT_TRUE(store.Edit()) << store.LastError();
      store.SetString("Type", "白玻");
      store.SetString("Length", size);
      store.SetString("Width", std::string(size) == "2440" ? "1830" : "2140");
      store.SetString("Quantity", "50");
      ASSERT_TRUE(store.Post()) << store.LastError();
    }
    int used = 0;
    for (const TBigPeiceRecordNode* e = c.RunStock; e; e = e->Next) used += std::max(e->Used, 0);
    EXPECT_EQ(used, c.SheetCount);
    f.fake.questionAnswers = {false};  // Cancel changes nothing
    main->Action("N18")->trigger();
    f.fake.questionAnswers = {true, true};
    main->Action("N18")->trigger();
    int left = 0;
    for (store.First(); !store.Eof(); store.Next()) left += store.AsInteger("Quantity");
    EXPECT_EQ(left, 100 - used);

    // 余料入库 opens the remainder dialog; the result window waits until it closes.
    main->Action("N21")->trigger();
    auto* remain = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
    ASSERT_NE(remain, nullptr);
    EXPECT_TRUE(remain->isVisible());
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(panel->isEnabled());
    remain->reject();
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(panel->isEnabled());

    // Closing the result window returns to the input window; closing that ends the program.
    main->ExitButton()->click();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(input->isVisible());
    QTimer::singleShot(0, input, [input] { input->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
  }
  // The settings files hold the run's settings.
  TIniFile ini((f.Home() / "Vetrix.ini").string());
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "优化时间限制", ""), "0.02");
  EXPECT_TRUE(std::filesystem::exists(f.Home() / "Machine.ini"));
}

}  // namespace
}  // namespace vetrix
