// 打印 of the input window: the work sheet's printout in the result window,
// printed to PDF with searchable text, every page rendered to PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>

#include "OperatorDay.h"
#include "MenuClicks.h"
#include "UiFixture.h"
#include "common/ShellOutput.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "results/Graph_Control.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// A work sheet in the program's XML exchange form: `sheets` stock sheets of
// 3300+i x 2140 and `pieces` pieces of 1000+i x 500.25, two each, all chosen.
std::string WorkSheetXml(int sheets, int pieces) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brimlight><Order>A-20261201</Order>";
  for (int i = 1; i <= sheets; ++i)
    x += "<Material>Material_" + std::to_string(i) + "<Selected>True</Selected><Material_No>" +
         std::to_string(i) + "</Material_No><GlassType>白玻</GlassType><Material_Length>" +
         std::to_string(3300 + i) +
         "</Material_Length><Material_Width>2140</Material_Width><Quantity>20</Quantity>"
         "<ThickNess>5</ThickNess></Material>";
  for (int i = 1; i <= pieces; ++i)
    x += "<Peice>Peice_" + std::to_string(i) + "<Selected>True</Selected><Peice_No>" +
         std::to_string(i) + "</Peice_No><Custmer>华东门窗</Custmer><Peice_Length>" +
         std::to_string(1000 + i) +
         "</Peice_Length><Peice_Width>500.25</Peice_Width><Quantity>2</Quantity></Peice>";
  return x + "</Brimlight>";
}

// The work sheet of WorkSheetXml brought in through 导入 › XML.
void ImportWorkSheet(test::UiFixture& f, TDataInput& input, int sheets, int pieces) {
  const std::string order = (f.tmp / "order.xml").string();
  std::ofstream(order, std::ios::binary) << WorkSheetXml(sheets, pieces);
  f.fake.fileAnswers = {order};
  input.Action("XMLX2")->trigger();
  f.fake.Clear();
}

TEST(InputPrintoutWindow, ThreeHundredPiecesToPdfAndPng) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  // Stock sheets enough to go on over a page, brought in through the XML import.
  constexpr int kSheets = 40;
  const std::string stockOnly = (f.tmp / "stock.xml").string();
  const std::string order = (f.tmp / "order.xml").string();
  std::ofstream(stockOnly, std::ios::binary) << WorkSheetXml(kSheets, 0);
  std::ofstream(order, std::ios::binary) << WorkSheetXml(kSheets, 300);
  f.fake.fileAnswers = {stockOnly};
  w->Action("XMLX2")->trigger();
  ASSERT_EQ(f.fake.Messages().size(), 1u);
  ASSERT_EQ(f.fake.LastMessage(), "导入了 40 行原材料。");
  f.fake.Clear();
  // Without a selected piece nothing is made and the result window stays shut.
  TGraph_Control& c = *App().GraphControl;
  const int before = c.PageSet.PageCount();
  w->Action("ToolButton12")->trigger();
  test::Settle();
  EXPECT_EQ(c.PageSet.PageCount(), before);
  EXPECT_FALSE(program.MainGraph()->isVisible());

  f.fake.fileAnswers = {order};
  w->Action("XMLX2")->trigger();
  ASSERT_EQ(f.fake.Messages().size(), 1u);
  ASSERT_EQ(f.fake.LastMessage(), "导入了 40 行原材料、300 行订单材料。");
  f.fake.Clear();
  ASSERT_EQ(w->Control<QLineEdit>("Edit1")->text(), QString::fromUtf8("A-20261201"));
  w->Action("N6")->trigger();
  test::Settle();
  ASSERT_GT(c.PageSet.PageCount(), before + 5);
  EXPECT_TRUE(program.MainGraph()->isVisible());
  for (int i = before; i < c.PageSet.PageCount(); ++i)
    EXPECT_EQ(c.PageSet.Pages[static_cast<size_t>(i)]->PageKind, PageKindPreview);
  const int pages = c.PageSet.PageCount();
  // From the page items: every sheet and every piece printed once.
  std::map<std::string, int> sheetRows, pieceRows;
  for (int i = before; i < pages; ++i)
    for (const TText_Cad& t : c.PageSet.Pages[static_cast<size_t>(i)]->Texts) {
      const double x = t.X * 25.4 / PagePixelsPerInch;
      if (std::abs(x - 15) < 1e-3) ++sheetRows[t.Text];
      if (std::abs(x - 9) < 1e-3 && t.Text != "No") ++pieceRows[t.Text];
    }
  ASSERT_EQ(sheetRows.size(), static_cast<size_t>(kSheets));
  ASSERT_EQ(pieceRows.size(), 300u);
  for (const auto& [no, n] : sheetRows) EXPECT_EQ(n, 1) << "sheet " << no;
  for (const auto& [no, n] : pieceRows) EXPECT_EQ(n, 1) << "piece " << no;

  // The result window's 打印 sends every page into one PDF.
  const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "input_printout";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const auto pdf = out / "printout.pdf";
  program.Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
  program.Printer()->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  test::AcceptPrintDialogSoon();
  program.MainGraph()->Action("ToolButton12")->trigger();
  ASSERT_TRUE(std::filesystem::exists(pdf));

  if (!std::filesystem::exists("/usr/bin/pdftotext") || !std::filesystem::exists("/usr/bin/pdftoppm"))
    GTEST_SKIP() << "poppler-utils missing";
  // Real text: the work sheet's name, piece numbers and sizes read back.
  const std::string text = test::ShellOutput("pdftotext -layout '" + pdf.string() + "' -");
  EXPECT_NE(text.find("A-20261201"), std::string::npos);
  EXPECT_NE(text.find("华东门窗"), std::string::npos);
  // 300 rows of 2 pieces; (1001 + ... + 1300) x 500.25 x 2 / 1e6 = 345.32 m2.
  for (const char* s : {"玻璃规格清单", "345.32", "数量: 600"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  // Each row reads back whole, with the digits of its number and sizes.
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string joined, word;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    lines.insert(joined);
  }
  for (int i = 1; i <= kSheets; ++i) {
    const std::string row = std::to_string(i) + " 白玻 " + std::to_string(3300 + i) + " 2140 20";
    EXPECT_TRUE(lines.count(row)) << row;
  }
  for (int i = 1; i <= 300; ++i) {
    const std::string row =
        std::to_string(i) + " 华东门窗 " + std::to_string(1000 + i) + " 500.25 2";
    EXPECT_TRUE(lines.count(row)) << row;
  }
  // Every page as a PNG.
  test::ShellOutput("pdftoppm -r 40 -png '" + pdf.string() + "' '" + (out / "page").string() + "'");
  int pngs = 0;
  for (const auto& e : std::filesystem::directory_iterator(out))
    if (e.path().extension() == ".png" && std::filesystem::file_size(e.path()) > 1000) ++pngs;
  EXPECT_EQ(pngs, pages);

  App().WorkSheet.Modified = false;
  f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
  // A cell left holding a value it refused keeps the program: the loop ends anyway.
  QTimer::singleShot(0, w, [w] {
    w->close();
    if (w->isVisible()) QCoreApplication::quit();
  });
  QApplication::exec();
}

// While the work sheet's printout is shown, the result window's commands that
// print every page print it: the tool bar's 打印, and 打印 › 打印全部 of the
// menu bar through its print dialog, each as the operator reaches it.
TEST(InputPrintoutWindow, PrintCommandsOfTheResultWindowPrintThePrintout) {
  if (!std::filesystem::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportWorkSheet(f, *w, 2, 60);
  w->Action("ToolButton12")->trigger();
  test::Settle();
  ASSERT_TRUE(main->isVisible());
  TGraph_Control& c = *App().GraphControl;
  const int pages = c.PageSet.PageCount();
  ASSERT_GE(pages, 2);
  const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "input_printout_commands";
  std::filesystem::create_directories(out);
  struct Command {
    const char* name;
    bool dialog;  // the command asks for the pages first
  };
  for (const Command& command : {Command{"ToolButton12", false}, Command{"S2", true}}) {
    SCOPED_TRACE(command.name);
    QAction* action = main->Action(command.name);
    ASSERT_TRUE(action->isEnabled());
    const auto pdf = out / (std::string("command_") + command.name + ".pdf");
    std::filesystem::remove(pdf);
    program.Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
    program.Printer()->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    // Into a file, the tool bar's 打印 also asks for it through the print dialog.
    test::AcceptPrintDialogSoon();
    if (command.dialog) {
      // Through the menu bar: 打印, then its item.
      QMenu* menu = main->Menu("N13");
      ASSERT_NE(menu, nullptr);
      ASSERT_TRUE(menu->menuAction()->isVisible());
      ASSERT_TRUE(action->isVisible());
      action->trigger();
    } else {
      QWidget* button = main->findChild<QWidget*>(command.name);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(button->isVisible());
      QTest::mouseClick(button, Qt::LeftButton);
    }
    test::Settle();
    ASSERT_TRUE(std::filesystem::exists(pdf)) << f.fake.LastMessage();
    const QString info = QString::fromStdString(test::ShellOutput("pdfinfo '" + pdf.string() + "'"));
    EXPECT_EQ(QRegularExpression(R"(Pages:\s+(\d+))").match(info).captured(1).toInt(), pages) << info.toStdString();
  }
  App().WorkSheet.Modified = false;
}

// The pages of a PDF file and its text.
struct PdfRead {
  int pages = 0;
  std::string text;
};
PdfRead ReadPdf(const std::filesystem::path& pdf) {
  PdfRead r;
  if (!std::filesystem::exists(pdf)) return r;
  const QString info = QString::fromStdString(test::ShellOutput("pdfinfo '" + pdf.string() + "'"));
  r.pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info).captured(1).toInt();
  r.text = test::ShellOutput("pdftotext -layout '" + pdf.string() + "' -");
  return r;
}

// The work sheet's printout shown in the result window and printed with the
// mouse: the tool bar's 打印, and 打印 › 打印全部 from the menu bar through its
// print dialog. Shown before any run, after paging through it, after another
// number of layouts a page or the other display mode was chosen, a second time
// after the result window was left, and after a run; in the three languages.
// The window holds the printout's own pages, once, however often it is
// shown; each print holds them all.
TEST(InputPrintoutWindow, PrintedWithTheMouseWhereverItIsShown) {
  if (!std::filesystem::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportWorkSheet(f, *w, 2, 60);
  TGraph_Control& c = *App().GraphControl;
  const std::filesystem::path out =
      std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "input_printout_mouse";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  int printed = 0;
  // The printout's own pages, as many as the first showing in its language
  // held: shown again, or after a run, it holds its own pages once.
  std::map<std::string, int> printoutPages;
  std::string language;
  // Prints with both commands; every page the window holds is in each PDF.
  auto printBoth = [&](const std::string& when) {
    for (bool menu : {false, true}) {
      SCOPED_TRACE(when + (menu ? ": 打印 › 打印全部" : ": 打印"));
      const auto pdf = out / (std::to_string(++printed) + ".pdf");
      program.Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
      program.Printer()->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
      f.fake.Clear();
      // Into a file both commands ask for it through the print dialog.
      test::AcceptPrintDialogSoon();
      if (menu) {
        test::ChooseFromMenuBar(*main, *main->Menu("N13"), *main->Action("S2"));
      } else {
        auto* button = main->findChild<QToolButton*>("ToolButton12");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
      }
      test::Settle();
      const PdfRead r = ReadPdf(pdf);
      EXPECT_EQ(r.pages, c.PageSet.PageCount()) << f.fake.LastMessage();
      EXPECT_EQ(r.pages, printoutPages[language]) << f.fake.LastMessage();
      EXPECT_NE(r.text.find("A-20261201"), std::string::npos);
    }
  };
  // 打印 of the input window, clicked on its tool bar.
  auto showPrintout = [&] {
    QTest::mouseClick(w->findChild<QToolButton*>("ToolButton12"), Qt::LeftButton);
    test::Settle();
    int& pages = printoutPages[language];
    if (pages == 0) pages = c.PageSet.PageCount();
    EXPECT_EQ(c.PageSet.PageCount(), pages);
    for (const auto& page : c.PageSet.Pages) EXPECT_EQ(page->PageKind, PageKindPreview);
  };
  const char* languages[] = {"S1", "H2", "English1"};
  for (const char* item : languages) {
    language = item;
    SCOPED_TRACE(language);
    w->Action(item)->trigger();
    test::Settle();
    showPrintout();
    ASSERT_TRUE(main->isVisible());
    printBoth("shown");
    QTest::mouseClick(main->findChild<QToolButton*>("ToolButton20"), Qt::LeftButton);  // 后一个
    test::Settle();
    printBoth("on a later page");
    // 显示 › 每页图形 and 显示 › 显示方式: without a result there is nothing to
    // lay out again, and the printout stays.
    const std::pair<const char*, const char*> display[] = {
        {"N22", std::string(language) == "S1" ? "N23" : std::string(language) == "H2" ? "N61" : "N110"},
        {"N24", c.Continuous ? "N26" : "N25"}};
    for (const auto& [submenu, item] : display) {
      SCOPED_TRACE(item);
      const int shown = c.PageSet.PageCount();
      test::ChooseFromSubmenu(*main, *main->Menu("N6"), *main->Menu(submenu), *main->Action(item));
      test::Settle();
      EXPECT_EQ(c.PageSet.PageCount(), shown);
      std::string onScreen;
      for (const TDrawingShape& d : main->Panel()->MyCAD1.Shapes())
        if (d.Kind == TDrawingShapeKind::Text) onScreen += d.Text + "\n";
      EXPECT_NE(onScreen.find("华东门窗"), std::string::npos) << onScreen;
      printBoth(std::string("after ") + item);
    }
    // 退  出 back to the input window, and the printout once more.
    QTest::mouseClick(main->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    test::Settle();
    ASSERT_FALSE(main->isVisible());
    showPrintout();
    ASSERT_TRUE(main->isVisible());
    printBoth("shown again");
    QTest::mouseClick(main->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    test::Settle();
  }
  w->Action("S1")->trigger();
  language = "S1";
  ASSERT_NE(test::RunOrder(f, *w, "run.wst"), nullptr) << f.fake.LastMessage();
  ASSERT_TRUE(main->isVisible());
  QTest::mouseClick(main->findChild<QPushButton*>("Button1"), Qt::LeftButton);
  test::Settle();
  showPrintout();
  ASSERT_TRUE(main->isVisible());
  printBoth("after a run");
  App().WorkSheet.Modified = false;
}

TEST(LabelTemplateWindow, OpenLabelFileShowsItsLayoutValues) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  const std::string path = (f.tmp / "标签.xml").string();
  std::ofstream(path, std::ios::binary)
      << "<Label><Label_Columns>3</Label_Columns><Label_Width>60.5</Label_Width></Label>";
  auto* button = w->Control<QPushButton>("Button29");
  ASSERT_TRUE(button->isEnabled());
  // Cancel in the file dialog changes nothing.
  button->click();
  EXPECT_EQ(w->Control<QLineEdit>("Edit22")->text(), QString::fromUtf8("0"));
  ASSERT_EQ(f.fake.fileRequests.size(), 1u);
  EXPECT_EQ(f.fake.fileRequests[0].filter, "标签文件 (*.xml)|*.xml");
  f.fake.fileAnswers = {path};
  button->click();
  EXPECT_EQ(w->Control<QLineEdit>("Edit22")->text(), "3");
  EXPECT_EQ(w->Control<QLineEdit>("Edit18")->text(), "60.5");
  EXPECT_EQ(w->Control<QLineEdit>("Edit20")->text(), "0");
  EXPECT_EQ(w->Control<QPlainTextEdit>("Memo1")->toPlainText(), QString::fromStdString(path));
  EXPECT_EQ(App().LabelFile, path);
  // A file that is gone: the message, the values stay.
  f.fake.fileAnswers = {(f.tmp / "gone.xml").string()};
  button->click();
  EXPECT_EQ(f.fake.LastMessage(), "标签文件不存在！");
  EXPECT_EQ(w->Control<QLineEdit>("Edit22")->text(), "3");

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
