// An operator's day through the real windows, where it used to trip: the
// label layout just set, the window a message box returns to, order totals
// that follow every door, the run time of a stopped run, keyboard entry,
// what the outputs say, windows that fit the screen, and a stock deduction
// that books nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QTabWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "OperatorDay.h"
#include "RunSteps.h"
#include "MenuClicks.h"
#include "UiFixture.h"
#include "common/ShellOutput.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "platform/Database.h"
#include "platform/NumberText.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/QtServices.h"
#include "results/Graph_Control.h"
#include "results/Result_File.h"
#include "results/Stock_Deduction.h"
#include "results/qt/CadLabel.h"
#include "results/qt/QtPagePrinter.h"
#include "shapedialogs/ShapeDialog.h"
#include "ui/Confirm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using test::AcceptPrintDialogSoon;
using test::ImportOrder;
using test::OrderXml;
using test::Retype;
using test::RunOrder;

// A word of `pdftotext -bbox`, in points from the page's top left corner.
struct PdfWord {
  int page;
  double xMin, yMin, xMax, yMax;
  std::string text;
};
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf) {
  const std::string html = test::ShellOutput("/usr/bin/pdftotext -bbox '" + pdf.string() + "' -");
  std::vector<PdfWord> words;
  int page = 0;
  const QRegularExpression re(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = re.globalMatch(QString::fromStdString(html)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), m.captured(5).toStdString()});
  }
  return words;
}

constexpr double kPointsPerMm = 72 / 25.4;

// ---------------------------------------------------------------------------
// 1. The label layout set in the dialog is the one 打印标签 prints, without
// page numbers on the labels.


TEST(OperatorDay, LabelLayoutSetInTheDialogIsPrintedAsSoonAsTheDialogIsLeft) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportOrder(f, *input, OrderXml("标签单", {{"600", "400", 25, "甲"}, {"500", "300", 6, "乙"}}));
  ASSERT_EQ(f.fake.LastMessage(), "导入了 1 行原材料、2 行订单材料。");
  ASSERT_NE(RunOrder(f, *input, "标签单.wst"), nullptr) << f.fake.LastMessage();
  ASSERT_TRUE(main->isVisible());
  EXPECT_FALSE(main->close());  // back to the input window
  ASSERT_TRUE(input->isVisible());

  // 3 columns x 6 rows of 60 x 40 mm labels 5 mm apart, margins 6 from the
  // printable area 4 mm in from the paper's edge; 设 计, then 退  出.
  QTest::mouseClick(input->Control("ToolButton16"), Qt::LeftButton);
  test::Settle();
  auto* dialog = qobject_cast<TCadLabel*>(Forms().Dialog(DialogForm::CadLabel));
  ASSERT_NE(dialog, nullptr);
  auto edit = [dialog](const char* name) { return qobject_cast<QLineEdit*>(dialog->Control(name)); };
  for (const char* margin : {"Edit1", "Edit2", "Edit3", "Edit4"}) Retype(edit(margin), "6");
  Retype(edit("Edit9"), "60");
  Retype(edit("Edit10"), "40");
  Retype(edit("Edit11"), "5");  // three 60 mm labels and two gaps fill the 190 mm within the margins
  Retype(edit("Edit5"), "3");
  Retype(edit("Edit6"), "6");
  QTest::mouseClick(dialog->Control("Button3"), Qt::LeftButton);
  QTest::mouseClick(dialog->Control("Button2"), Qt::LeftButton);
  test::Settle();
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_TRUE(input->isVisible());

  // 图形结果, then 打印标签 into a PDF file.
  input->Action("ToolButton11")->trigger();
  test::Settle();
  ASSERT_TRUE(main->isVisible());
  const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "operator_day";
  std::filesystem::create_directories(out);
  const auto pdf = out / "labels_3x6.pdf";
  std::filesystem::remove(pdf);
  program.Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
  program.Printer()->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(main->Action("N11")->isEnabled());
  AcceptPrintDialogSoon();
  main->Action("N11")->trigger();
  test::Settle();
  ASSERT_TRUE(std::filesystem::exists(pdf)) << f.fake.LastMessage();
  test::ShellOutput("/usr/bin/pdftoppm -r 50 -png -f 1 -l 1 '" + pdf.string() + "' '" + (out / "labels_3x6").string() + "'");

  // 31 labels: 18 on the first sheet, 13 on the second. Every word lies in
  // one label of the 3 x 6 grid (pitch 65 x 45 mm from 10, 10 mm), and no
  // page number is printed on a sheet.
  const std::vector<PdfWord> words = PdfWords(pdf);
  ASSERT_FALSE(words.empty());
  std::set<std::pair<int, int>> labelsUsed;  // (page, label index)
  const double tolerance = 0.5;              // points
  for (const PdfWord& w : words) {
    EXPECT_FALSE(QRegularExpression("^<\\d+>$").match(QString::fromStdString(w.text)).hasMatch())
        << "page number on label sheet " << w.page;
    const double xMm = w.xMin / kPointsPerMm, yMm = w.yMin / kPointsPerMm;
    const int column = static_cast<int>((xMm - 10 + tolerance) / 65);
    const int row = static_cast<int>((yMm - 10 + tolerance) / 45);
    ASSERT_GE(xMm, 10 - tolerance) << w.text;
    ASSERT_GE(yMm, 10 - tolerance) << w.text;
    ASSERT_LT(column, 3) << w.text << " at " << xMm << " mm";
    ASSERT_LT(row, 6) << w.text << " at " << yMm << " mm";
    const double left = (10 + column * 65) * kPointsPerMm, top = (10 + row * 45) * kPointsPerMm;
    EXPECT_LE(w.xMax, left + 60 * kPointsPerMm + tolerance) << w.text;
    EXPECT_LE(w.yMax, top + 40 * kPointsPerMm + tolerance) << w.text;
    labelsUsed.insert({w.page, row * 3 + column});
  }
  std::vector<int> perPage;
  for (const auto& [page, label] : labelsUsed) {
    perPage.resize(std::max(perPage.size(), static_cast<size_t>(page) + 1));
    ++perPage[static_cast<size_t>(page)];
  }
  EXPECT_EQ(perPage, (std::vector<int>{0, 18, 13}));
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 2. A message box returns to the window that asked; 图形结果 brings the
// result window to the front.

TEST(OperatorDay, MessageBoxesOfTheResultWindowReturnToIt) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportOrder(f, *input, OrderXml("仓库单", {{"600", "400", 5, "甲"}}));
  ASSERT_NE(RunOrder(f, *input, "仓库单.wst"), nullptr) << f.fake.LastMessage();
  ASSERT_TRUE(main->isVisible());
  // Back to the input window, then 图形结果: the input window stays open behind the result.
  EXPECT_FALSE(main->close());
  input->Action("ToolButton11")->trigger();
  test::Settle();
  ASSERT_TRUE(main->isVisible());
  ASSERT_TRUE(input->isVisible());

  // From here the program's own dialogs answer, as in the running program,
  // which hands them the input window.
  QtServices qt;
  qt.SetParentWindow(input);
  App().services = &qt;
  struct Shown {
    QString text;
    QWidget* owner;
  };
  std::vector<Shown> boxes;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&boxes] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    boxes.push_back({box->text(), box->parentWidget() ? box->parentWidget()->window() : nullptr});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
  });
  closer.start(20);

  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  // 功能 › 材料仓库减数 › 确定: a question, then what was booked.
  main->Action("N18")->trigger();
  test::Settle();
  ASSERT_GE(boxes.size(), 2u);
  for (const Shown& b : boxes)
    EXPECT_EQ(b.owner, main) << b.text.toStdString() << " over "
                             << (b.owner ? b.owner->objectName().toStdString() : std::string("nothing"));
  EXPECT_TRUE(QTest::qWaitForWindowActive(main, 500));
  EXPECT_EQ(QApplication::activeWindow(), main);

  // The operator turns to the input window; 图形结果 brings the result window back in front.
  input->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(input));
  boxes.clear();
  input->Action("ToolButton11")->trigger();
  test::Settle();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(main, 500));
  EXPECT_EQ(QApplication::activeWindow(), main);
  closer.stop();
  App().services = &f.fake;
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 3. The order totals follow rows added by every door.

std::string Totals(TDataInput& input) {
  return input.Control<QLabel>("Label30")->text().toStdString() + " m2, " +
         input.Control<QLabel>("Label31")->text().toStdString() + " pieces";
}

TEST(OperatorDay, OrderTotalsFollowRowsAddedByEveryDoor) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  TUse_Module& m = *program.Use_Module();
  EXPECT_EQ(Totals(*input), "0 m2, 0 pieces");

  // A circle of radius 600, twice, from its dialog in the shape library.
  input->PageControl()->setCurrentWidget(input->Control("TabSheet4"));
  test::Settle();
  QTest::mouseClick(input->Control("BitBtn2"), Qt::LeftButton);
  test::Settle();
  auto* circle = qobject_cast<TShapeDialog*>(Forms().Dialog(DialogForm::CadCircle));
  ASSERT_NE(circle, nullptr);
  Retype(qobject_cast<QLineEdit*>(circle->Control("Edit9")), "600");
  Retype(qobject_cast<QLineEdit*>(circle->Control("Edit7")), "2");
  QTest::mouseClick(circle->Control("Button1"), Qt::LeftButton);
  test::Settle();
  TDataSet& pieces = m.ADOUsePeiceTable;
  double length = 0, width = 0;
  int quantity = 0;
  for (pieces.First(); !pieces.Eof(); pieces.Next())
    if (!pieces.IsNull("Length")) {
      length = pieces.AsFloat("Length");
      width = pieces.AsFloat("Width");
      quantity = pieces.AsInteger("Quantity");
    }
  ASSERT_EQ(quantity, 2) << f.fake.LastMessage();
  ASSERT_GT(length, 1200);
  circle->close();
  test::Settle();
  EXPECT_EQ(Totals(*input), FloatToText(RoundTo(length * width * 2 / 1e6, 2)) + " m2, 2 pieces");

  // 粘贴: rows copied from a spreadsheet replace the order.
  input->PageControl()->setCurrentIndex(0);
  f.fake.clipboard = "1000\t500\t3\r\n800\t600\t4\r\n";
  input->Control<QPushButton>("Button30")->click();
  test::Settle();
  EXPECT_EQ(Totals(*input), "3.42 m2, 7 pieces");

  // 常用尺寸 › 选用: a chosen common size joins the order.
  TDataSet& small = m.ADOSmallTable;
  ASSERT_TRUE(small.Active() || small.Open());
  ASSERT_TRUE(small.Append());
  ASSERT_TRUE(small.Edit());
  small.SetString("Length", "700");
  small.SetString("Width", "500");
  small.SetString("Quantity", "2");
  small.SetBoolean("Selected", true);
  ASSERT_TRUE(small.Post()) << small.LastError();
  input->PageControl()->setCurrentWidget(input->Control("TabSheet8"));
  test::Settle();
  input->Control<QPushButton>("Button25")->click();
  test::Settle();
  EXPECT_EQ(Totals(*input), "4.12 m2, 9 pieces");
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 4. The time the stop question is open is not search time; 退    出 stops a run.

TEST(OperatorDay, StoppedRunTimeLeavesOutTheStopQuestion) {
  struct Case {
    const char* name;
    bool exitButton;  // 退    出 instead of Esc
  };
  for (const Case& c : {Case{"Esc", false}, Case{"exit button", true}}) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    TProgram program;
    TDataInput* input = program.DataInput();
    test::Settle();
    ImportOrder(f, *input,
                OrderXml("停止单", {{"600", "400", 5, "甲"}, {"1000", "800", 3, "乙"}, {"700", "350", 4, "丙"}}));
    TConfirm* confirm = test::OpenLongRun(*input);
    ASSERT_NE(confirm, nullptr) << f.fake.LastMessage();
    f.fake.Clear();
    // The clock stands still while the search runs; the question stays open 20 s.
    f.fake.clockStepPerCall = 0;
    f.fake.secondsPerQuestion = 20;
    f.fake.questionAnswers = {true};
    auto* exit = confirm->findChild<QPushButton*>("Button1");
    if (c.exitButton) {
      // The operator's click arrives while the run holds the window thread.
      QMetaObject::invokeMethod(
          exit,
          [exit] {
            EXPECT_TRUE(exit->isVisible());
            EXPECT_TRUE(exit->isEnabled());
            QTest::mouseClick(exit, Qt::LeftButton);
          },
          Qt::QueuedConnection);
    } else {
      QCoreApplication::postEvent(confirm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    confirm->findChild<QPushButton*>("Button2")->click();
    test::Settle();
    EXPECT_EQ(test::Questions(f.fake), test::kStopQuestion);
    ASSERT_NE(App().GraphControl, nullptr);
    EXPECT_GE(App().GraphControl->SolutionCount, 1);
    EXPECT_EQ(ElapsedTimeText(App().GraphControl->OptimiseTime), "00:00:00");
    EXPECT_EQ(confirm->ElapsedText(), "00:00:00");
    // The summary page says so too.
    std::string summary;
    for (const TText_Cad& t : App().GraphControl->PageSet.Pages[0]->Texts) summary += t.Text + "\n";
    EXPECT_NE(summary.find("00:00:00"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("00:00:20"), std::string::npos) << summary;
    App().WorkSheet.Modified = false;
  }
}

// ---------------------------------------------------------------------------
// 5. Keyboard entry: Tab between the header fields and the grids in reading
// order, Ctrl+Tab out of a grid (Tab walks its cells); Left and Right at the
// ends of a cell's text go to the cell beside; the totals follow a cell once
// it is committed.

TEST(OperatorDay, TabWalksTheHeaderAndTheGridsAndArrowsLeaveACellAtItsEnds) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  input->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(input));
  const std::vector<const char*> order = {"Edit1", "Edit5", "Edit3", "Edit2", "Edit23", "Edit4",
                                          "MaterialDBGridEh", "PeiceDBGridEh"};
  auto grid = [](const char* name) { return std::string_view(name).ends_with("DBGridEh"); };
  input->Control("Edit1")->setFocus();
  for (size_t i = 1; i < order.size(); ++i) {
    test::PressKey(input, Qt::Key_Tab, grid(order[i - 1]) ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), input->Control(order[i])) << "Tab to " << order[i];
  }
  for (size_t i = order.size() - 1; i > 0; --i) {
    test::PressKey(input, Qt::Key_Backtab,
                   Qt::ShiftModifier | (grid(order[i]) ? Qt::ControlModifier : Qt::NoModifier));
    EXPECT_EQ(QApplication::focusWidget(), input->Control(order[i - 1])) << "Shift+Tab to " << order[i - 1];
  }
  // Ctrl+Tab leaves a grid too, and stays on the page.
  input->Control("MaterialDBGridEh")->setFocus();
  test::PressKey(input, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), input->Control("PeiceDBGridEh"));
  EXPECT_EQ(input->PageControl()->currentIndex(), 0);

  // A stock sheet typed, Tab in the middle of typing: the cell keeps what was
  // typed and the next cell of the row takes over; Ctrl+Tab goes on to the
  // piece grid.
  auto* stock = input->Control<QTableView>("MaterialDBGridEh");
  stock->setFocus();
  test::PressKey(input, Qt::Key_Down);
  test::ClickCell(stock, 0, 2);
  test::TypeRow(input, {"2440"});
  test::TypeKeys(input, "1830");
  test::PressKey(input, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), stock);
  EXPECT_EQ(stock->currentIndex().column(), 4);
  TUse_Module& m = *program.Use_Module();
  EXPECT_EQ(m.ADOMetalTable.AsString("Width"), "1830");
  test::PressKey(input, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), input->Control("PeiceDBGridEh"));

  // A piece row typed with Right between the cells: 1610 stays 1610.
  auto* pieces = input->Control<QTableView>("PeiceDBGridEh");
  test::PressKey(input, Qt::Key_Down);
  test::ClickCell(pieces, 0, 3);
  test::TypeKeys(input, "1610");
  test::PressKey(input, Qt::Key_Right);
  EXPECT_EQ(pieces->currentIndex().column(), 4);
  test::TypeKeys(input, "1000");
  test::PressKey(input, Qt::Key_Right);
  test::TypeKeys(input, "2");
  // Still being typed: the totals wait.
  EXPECT_EQ(Totals(*input), "0 m2, 0 pieces");
  // Left with the caret inside the text moves the caret; at its start, the cell.
  test::PressKey(input, Qt::Key_Left);
  EXPECT_EQ(pieces->currentIndex().column(), 5);
  test::PressKey(input, Qt::Key_Left);
  EXPECT_EQ(pieces->currentIndex().column(), 4);
  TDataSet& t = m.ADOUsePeiceTable;
  EXPECT_EQ(t.AsString("Length"), "1610");
  EXPECT_EQ(t.AsString("Width"), "1000");
  EXPECT_EQ(t.AsString("Quantity"), "2");
  // Committed, and the row not yet left: the totals follow.
  EXPECT_EQ(Totals(*input), "3.22 m2, 2 pieces");
  // A slip mended in the same row: the totals follow the mended cell.
  test::ClickCell(pieces, 0, 3);
  test::TypeKeys(input, "1500");
  test::PressKey(input, Qt::Key_Right);
  EXPECT_EQ(Totals(*input), "3 m2, 2 pieces");
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 6. Outputs say what they did: WMF pictures name their folder and count; the
// input printout opens on its own first page.

TEST(OperatorDay, WmfPicturesAreNamedAndThePrintoutShowsItsFirstPage) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportOrder(f, *input, OrderXml("图像单", {{"600", "400", 5, "甲"}, {"1000", "800", 3, "乙"}}));
  ASSERT_NE(RunOrder(f, *input, "图像单.wst"), nullptr) << f.fake.LastMessage();
  ASSERT_TRUE(main->isVisible());
  TGraph_Control& c = *App().GraphControl;
  const int pages = c.PageSet.PageCount();
  ASSERT_GE(pages, 3);

  f.fake.Clear();
  main->Action("WMF1")->trigger();
  const std::filesystem::path folder = f.Home() / "图像单";
  for (int n = 1; n <= pages; ++n)
    EXPECT_TRUE(std::filesystem::exists(folder / ("图像单" + std::to_string(n) + ".WMF"))) << n;
  ASSERT_EQ(f.fake.Messages().size(), 1u);
  EXPECT_EQ(f.fake.Messages()[0].title, "WMF文件输出");
  EXPECT_EQ(f.fake.Messages()[0].text,
            "已输出 " + std::to_string(pages) + " 个WMF文件（每页一个）到文件夹：\n" + folder.string());

  // 打印 of the input window: the printout alone, its first page shown.
  EXPECT_FALSE(main->close());
  input->Action("N6")->trigger();
  test::Settle();
  ASSERT_GE(c.PageSet.PageCount(), 1);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(c.PageSet.PageIndex, 0);
  for (const auto& page : c.PageSet.Pages) EXPECT_EQ(page->PageKind, PageKindPreview);
  std::string shown;
  for (const TDrawingShape& s : main->Panel()->MyCAD1.Shapes())
    if (s.Kind == TDrawingShapeKind::Text) shown += s.Text + "\n";
  EXPECT_NE(shown.find("玻璃规格清单"), std::string::npos) << shown;
  // While it is shown, the tool bar's 打印 and 打印 › 打印全部 print the pages.
  const int all = c.PageSet.PageCount();
  const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "operator_day";
  std::filesystem::create_directories(out);
  for (const char* command : {"ToolButton12", "S2"}) {
    SCOPED_TRACE(command);
    const auto pdf = out / (std::string("printout_") + command + ".pdf");
    std::filesystem::remove(pdf);
    program.Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
    program.Printer()->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    QAction* action = main->Action(command);
    ASSERT_TRUE(action->isVisible());
    ASSERT_TRUE(action->isEnabled());
    // Into a file both ask for it through the print dialog.
    AcceptPrintDialogSoon();
    if (std::string(command) == "S2") {
      ASSERT_TRUE(main->Menu("N13")->menuAction()->isVisible());
      action->trigger();
    } else {
      QTest::mouseClick(main->findChild<QToolButton*>(command), Qt::LeftButton);
    }
    test::Settle();
    ASSERT_TRUE(std::filesystem::exists(pdf)) << f.fake.LastMessage();
    const QString info = QString::fromStdString(test::ShellOutput("pdfinfo '" + pdf.string() + "'"));
    EXPECT_EQ(QRegularExpression(R"(Pages:\s+(\d+))").match(info).captured(1).toInt(), all);
  }
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 7. The input window's frame on the screen's free area, every shown control
// inside it, on the four screen sizes.

TEST(OperatorDay, InputWindowFitsTheFreeScreenAreaOnEveryScreenSize) {
  const QSize screens[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};
  const QString out = QString(VETRIX_TEST_OUTPUT_DIR) + "/operator_day";
  QDir().mkpath(out);
  for (const QSize& size : screens) {
    const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
    SCOPED_TRACE(name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    f.fake.screenWidth = size.width();
    f.fake.screenHeight = size.height();
    f.fake.taskBarHeight = 40;  // a task bar along the foot of the screen
    const QRect free(0, 0, size.width(), size.height() - 40);
    TProgram program;
    TDataInput* input = program.DataInput();
    test::Settle();
    ASSERT_TRUE(input->isVisible());
    EXPECT_TRUE(free.contains(input->frameGeometry()))
        << "frame " << input->frameGeometry().x() << "," << input->frameGeometry().y() << " "
        << input->frameGeometry().width() << "x" << input->frameGeometry().height();
    for (int page = 0; page < input->PageControl()->count(); ++page) {
      input->PageControl()->setCurrentIndex(page);
      test::Settle();
      for (QWidget* w : input->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_TRUE(free.contains(global))
            << "page " << page << ": " << w->objectName().toStdString() << " at " << global.x() << ","
            << global.y() << " " << global.width() << "x" << global.height();
      }
      input->grab().save(out + QString("/input_%1_page%2.png").arg(QString::fromStdString(name)).arg(page));
    }
    App().WorkSheet.Modified = false;
  }
}

// ---------------------------------------------------------------------------
// 8. 功能 › 材料仓库减数 that can book nothing says why, and leaves the work
// sheet free to be booked once the store holds its sheets: against a store
// that was never opened and holds nothing, and against a store that holds the
// sheets only from another maker.

TEST(OperatorDay, StockDeductionThatBooksNothingSaysWhyAndLeavesTheWorkSheetUnmarked) {
  struct Case {
    const char* name;
    const char* storeMaker;  // the maker of the store's 100 sheets of the run's kind; none: an empty store
    const char* told;        // what the operator reads after the question; the sheet count follows
  } cases[] = {
      {"empty store, never opened", nullptr, "仓库中没有任何材料,以下材料没有减数：\n材料仓库 白玻 5mm 2440x1830: "},
      {"the kind only from another maker", "南方玻璃",
       "以下材料在仓库中没有类型、厂家、厚度、尺寸和修边都相同的材料,没有减数：\n材料仓库 白玻 5mm 2440x1830: "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    if (k.storeMaker) {
      // The store as an earlier day left it in the working folder.
      TUse_Module seed(App());
      ASSERT_TRUE(seed.DataModuleCreate(App().workFolder));
      TDataSet& t = seed.ADOWareHouseTable;
      ASSERT_TRUE(t.Append()) << t.LastError();
      ASSERT_TRUE(t.Edit());
      for (const auto& [name, value] : std::initializer_list<std::pair<const char*, TFieldValue>>{
               {"No", std::int64_t{1}}, {"SortNo", std::int64_t{1}}, {"Type", std::string("白玻")},
               {"Factory", std::string(k.storeMaker)}, {"ThickNess", 5.0}, {"Length", 2440.0},
               {"Width", 1830.0}, {"Quantity", std::int64_t{100}}})
        ASSERT_TRUE(t.SetValue(name, value)) << name;
      ASSERT_TRUE(t.Post()) << t.LastError();
    }
    TProgram program;
    TDataInput* input = program.DataInput();
    TMainGraph* main = program.MainGraph();
    test::Settle();
    ImportOrder(f, *input, OrderXml("仓库单", {{"600", "400", 5, "甲"}}));
    ASSERT_NE(RunOrder(f, *input, "仓库单.wst"), nullptr) << f.fake.LastMessage();
    ASSERT_TRUE(main->isVisible());
    const int sheets = App().GraphControl->SheetCount;
    ASSERT_GE(sheets, 1);
    const std::string workSheet = (f.Home() / "仓库单.wst").string();

    // The program's own dialogs, answered as the operator does: 确定 to the
    // question, then 确定 to what is said.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QtServices qt;
    qt.SetParentWindow(input);
    App().services = &qt;
    QString question, told;
    test::AnswerWhenShown<QMessageBox>("the question 方案采用材料库减数", [&](QMessageBox& m) {
      question = m.text();
      test::ClickMessageBoxButtonSoon(QMessageBox::Ok, &told);
      QTest::mouseClick(m.button(QMessageBox::Ok), Qt::LeftButton);
    });
    test::ChooseFromMenuBar(*main, *main->Menu("N15"), *main->Action("N18"));
    test::Settle();
    const bool said = test::AnswerGiven();
    App().services = &f.fake;
    EXPECT_EQ(question.toStdString(), "从材料库中减去此方案使用的材料数量,继续进行？");
    EXPECT_TRUE(said) << "nothing was said after the question";
    EXPECT_EQ(told.toStdString(),
              k.told + std::to_string(sheets) + "\n材料库存没有改动,工作单没有记为已减数。");

    // What the database file holds: the store as it was, the work sheet not booked.
    TUse_Module check(App());
    ASSERT_TRUE(check.DataModuleCreate(App().workFolder));
    int stored = 0;
    TDataSet& store = check.ADOWareHouseTable;
    for (store.First(); !store.Eof(); store.Next()) stored += store.AsInteger("Quantity");
    EXPECT_EQ(stored, k.storeMaker ? 100 : 0);
    auto reg = check.ADOManagerTable.Clone();
    ASSERT_TRUE(reg->Locate({{"FullName", workSheet}})) << "the work sheet has no register row";
    EXPECT_FALSE(reg->AsBoolean("M_Dec"));
    App().WorkSheet.Modified = false;
  }
}

// Before any run the result window shows the input printout, its 功能 menu
// with it: 材料仓库减数 there says that no solution is on show to be booked.
TEST(OperatorDay, StockDeductionWithTheInputPrintoutOnShowSaysThereIsNoSolution) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportOrder(f, *input, OrderXml("仓库单", {{"600", "400", 5, "甲"}}));
  // 打印 of the input window: the printout in the result window.
  QTest::mouseClick(input->findChild<QToolButton*>("ToolButton12"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->isVisible(); }, test::kDialogWaitMs));
  QtServices qt;
  qt.SetParentWindow(input);
  App().services = &qt;
  QString told;
  test::ClickMessageBoxButtonSoon(QMessageBox::Ok, &told);
  test::ChooseFromMenuBar(*main, *main->Menu("N15"), *main->Action("N18"));
  test::Settle();
  const bool said = test::AnswerGiven();
  App().services = &f.fake;
  EXPECT_TRUE(said) << "材料仓库减数 did nothing and said nothing";
  EXPECT_EQ(told.toStdString(), "没有优化方案,没有减数。");
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 9. A booking knows the result it booked, not the file it came from.

// Answers the message boxes the next command shows, one after another, with
// the buttons given (NoButton: the Return key, whichever button that
// presses); their texts go to `texts`. The answer to the next box is armed
// before the click that may open it.
void AnswerBoxes(std::vector<QMessageBox::StandardButton> buttons, std::vector<std::string>* texts) {
  if (buttons.empty()) return;
  const QMessageBox::StandardButton button = buttons.front();
  buttons.erase(buttons.begin());
  test::AnswerWhenShown<QMessageBox>("a message box", [button, rest = std::move(buttons), texts](QMessageBox& m) {
    texts->push_back(m.text().toStdString());
    if (button == QMessageBox::NoButton) {
      AnswerBoxes(rest, texts);
      QTest::keyClick(&m, Qt::Key_Return);
      return;
    }
    QAbstractButton* b = m.button(button);
    if (b == nullptr) {
      ADD_FAILURE() << "the message box saying '" << m.text().toStdString() << "' has no button "
                    << static_cast<int>(button);
      m.reject();
      return;
    }
    AnswerBoxes(rest, texts);
    QTest::mouseClick(b, Qt::LeftButton);
  });
}

// The sheets a store holds in the database file, read beside the running program.
std::int64_t SheetsInStore(const char* table) {
  TDatabase db;
  EXPECT_TRUE(db.Open(TUse_Module::DatabaseFile(App().workFolder), false));
  std::vector<std::vector<TSqlValue>> rows;
  EXPECT_TRUE(db.Query(std::string("SELECT coalesce(sum(\"Quantity\"), 0) FROM \"") + table + "\"", {}, rows));
  return rows.empty() ? -1 : std::get<std::int64_t>(rows[0].at(0));
}

// The program's own dialogs for one command chosen from the result window's
// menu bar, answered in turn; what they said.
struct BookingDay {
  test::UiFixture& f;
  TDataInput* input;
  TMainGraph* main;

  std::vector<std::string> Choose(const char* menu, const char* item,
                                  std::vector<QMessageBox::StandardButton> answers) {
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    QtServices qt;
    qt.SetParentWindow(input);
    App().services = &qt;
    std::vector<std::string> texts;
    const size_t expected = answers.size();
    AnswerBoxes(std::move(answers), &texts);
    test::ChooseFromMenuBar(*main, *main->Menu(menu), *main->Action(item));
    test::Settle();
    if (expected > 0) EXPECT_TRUE(test::AnswerGiven()) << "fewer boxes than answers";
    App().services = &f.fake;
    return texts;
  }
  std::vector<std::string> Book(std::vector<QMessageBox::StandardButton> answers) {
    return Choose("N15", "N18", std::move(answers));
  }
  // 文件 › 打开 of the result window, the file chosen in its dialog.
  void Open(const std::filesystem::path& file) {
    f.fake.fileAnswers = {file.string()};
    f.fake.Clear();
    test::ChooseFromMenuBar(*main, *main->Menu("File1"), *main->Action("O1"));
    test::Settle();
    ASSERT_TRUE(f.fake.Messages().empty()) << f.fake.LastMessage();
    ASSERT_EQ(App().GraphControl->ResultFileIO->ShownFile(), file.string());
  }
  // 功能 › 余料 › 余料入库 with minimums of 200 x 200, 确定; then the questions
  // answered. `byKeys`: the minimums typed with Return after each box, and
  // Return in the last box for 确定.
  std::vector<std::string> StoreOffcuts(std::vector<QMessageBox::StandardButton> answers, bool byKeys = false) {
    test::ChooseFromSubmenu(*main, *main->Menu("N15"), *main->Menu("N16"), *main->Action("N21"));
    test::Settle();
    auto* remain = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
    EXPECT_NE(remain, nullptr);
    if (!remain) return {};
    EXPECT_TRUE(QTest::qWaitFor([&] { return remain->isVisible(); }, test::kDialogWaitMs));
    Retype(remain->findChild<QLineEdit*>("Edit1"), "200");
    if (byKeys) {
      QTest::keyClick(remain->findChild<QLineEdit*>("Edit1"), Qt::Key_Return);
      EXPECT_EQ(remain->focusWidget(), remain->findChild<QLineEdit*>("Edit2"));
      QTest::keyClicks(remain->focusWidget(), "200");
      QTest::keyClick(remain->focusWidget(), Qt::Key_Return);
      EXPECT_EQ(remain->focusWidget(), remain->findChild<QLineEdit*>("Edit3"));
    } else {
      Retype(remain->findChild<QLineEdit*>("Edit2"), "200");
    }
    QtServices qt;
    qt.SetParentWindow(input);
    App().services = &qt;
    std::vector<std::string> texts;
    const size_t expected = answers.size();
    AnswerBoxes(std::move(answers), &texts);
    if (byKeys)
      QTest::keyClick(remain->focusWidget(), Qt::Key_Return);
    else
      QTest::mouseClick(remain->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    test::Settle();
    if (expected > 0) EXPECT_TRUE(test::AnswerGiven()) << "fewer boxes than answers";
    App().services = &f.fake;
    return texts;
  }
  // The stock arrives: back at the input window, the store's first row gets
  // `count` typed in as its 数量, and 图形结果 shows the result again.
  void StockArrives(int count) {
    EXPECT_FALSE(main->close());
    ASSERT_TRUE(input->isVisible());
    input->PageControl()->setCurrentIndex(1);
    test::Settle();
    auto* grid = input->Control<QTableView>("WareHouseDBGridEh");
    const QModelIndex cell = grid->model()->index(0, 7);  // 数量
    grid->setCurrentIndex(cell);
    test::Settle();
    grid->edit(cell);
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::number(count));
    QTest::keyClick(editor, Qt::Key_Return);
    test::Settle();
    ASSERT_EQ(SheetsInStore("WareHouse"), count);
    input->Action("ToolButton11")->trigger();
    test::Settle();
    ASSERT_TRUE(main->isVisible());
  }
};

// The store as an earlier day left it: `sheets` sheets of the orders' kind.
void SeedStock(int sheets) {
  TUse_Module seed(App());
  ASSERT_TRUE(seed.DataModuleCreate(App().workFolder));
  TDataSet& t = seed.ADOWareHouseTable;
  ASSERT_TRUE(t.Append()) << t.LastError();
  ASSERT_TRUE(t.Edit());
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, TFieldValue>>{
           {"No", std::int64_t{1}}, {"SortNo", std::int64_t{1}}, {"Type", std::string("白玻")},
           {"ThickNess", 5.0}, {"Length", 2440.0}, {"Width", 1830.0}, {"Quantity", std::int64_t{sheets}}})
    ASSERT_TRUE(t.SetValue(name, value)) << name;
  ASSERT_TRUE(t.Post()) << t.LastError();
}

// 订单A is run and booked; its result file is copied beside it (订单A_旧.ort)
// and into an archive folder (归档/订单A.ort). Each copy, opened in the
// result window, is met by "booked before" when 材料仓库减数 is chosen:
// cancelled, the store keeps its sheets; confirmed, they are booked again.
// The offcuts stored from one copy are asked about from the other.
TEST(OperatorDay, ACopyOfABookedResultIsAskedAboutBeforeItIsBookedOrStoredAgain) {
  test::OperatorProgram op([] { SeedStock(20); });
  ASSERT_TRUE(op.f.ok);
  ImportOrder(op.f, *op.input, OrderXml("订单A", {{"600", "400", 40, "甲"}}));
  ASSERT_NE(RunOrder(op.f, *op.input, "订单A.wst"), nullptr) << op.f.fake.LastMessage();
  ASSERT_TRUE(op.main->isVisible());
  const std::int64_t sheets = App().GraphControl->SheetCount;
  ASSERT_GE(sheets, 2);
  const std::filesystem::path original = op.f.Home() / "订单A.ort";
  ASSERT_TRUE(std::filesystem::exists(original));
  BookingDay day{op.f, op.input, op.main};
  const std::vector<std::string> booked = {kDeductQuestion};
  const std::vector<std::string> bookedBefore = {kDeductQuestion, kDeductAgainQuestion};
  using B = QMessageBox;

  EXPECT_EQ(day.Book({B::Ok}), booked);
  EXPECT_EQ(SheetsInStore("WareHouse"), 20 - sheets);

  const std::filesystem::path copy = op.f.Home() / "订单A_旧.ort", moved = op.f.Home() / "归档" / "订单A.ort";
  std::filesystem::create_directories(moved.parent_path());
  std::filesystem::copy_file(original, copy);
  std::filesystem::copy_file(original, moved);
  for (const auto& file : {copy, moved}) {
    SCOPED_TRACE(file.string());
    day.Open(file);
    EXPECT_EQ(day.Book({B::Ok, B::Cancel}), bookedBefore);
    EXPECT_EQ(SheetsInStore("WareHouse"), 20 - sheets);
  }
  // Confirmed: booked once more, from the archived copy.
  EXPECT_EQ(day.Book({B::Ok, B::Ok}), bookedBefore);
  EXPECT_EQ(SheetsInStore("WareHouse"), 20 - 2 * sheets);

  // 余料入库 from the archived copy, then from the copy beside the original:
  // asked; cancelled, the remainder store keeps what it holds; confirmed, the
  // offcuts are counted twice.
  EXPECT_TRUE(day.StoreOffcuts({}).empty());
  const std::int64_t offcuts = SheetsInStore("StayMaterial");
  ASSERT_GT(offcuts, 0);
  day.Open(copy);
  const std::vector<std::string> storedBefore = {kRemaindersAgainQuestion};
  EXPECT_EQ(day.StoreOffcuts({B::Cancel}), storedBefore);
  EXPECT_EQ(SheetsInStore("StayMaterial"), offcuts);
  EXPECT_EQ(day.StoreOffcuts({B::Ok}), storedBefore);
  EXPECT_EQ(SheetsInStore("StayMaterial"), 2 * offcuts);
  EXPECT_EQ(SheetsInStore("WareHouse"), 20 - 2 * sheets);
  App().WorkSheet.Modified = false;
}

// The store holds 2 sheets fewer than the run uses: the booking takes what
// there is and names the 2 missing. The stock arrives (10 sheets typed into
// the store's count), and the same result booked again offers the 2 alone:
// Yes takes them and nothing else. Booked whole, it is then met by "booked
// before".
TEST(OperatorDay, APartialBookingBookedAgainAfterTheStockArrivedTakesOnlyTheMissingSheets) {
  // 40 pieces of 600 x 400: 16 to a sheet of 2440 x 1830, at least 3 sheets.
  test::OperatorProgram op([] { SeedStock(1); });
  ASSERT_TRUE(op.f.ok);
  ImportOrder(op.f, *op.input, OrderXml("订单A", {{"600", "400", 40, "甲"}}));
  ASSERT_NE(RunOrder(op.f, *op.input, "订单A.wst"), nullptr) << op.f.fake.LastMessage();
  ASSERT_TRUE(op.main->isVisible());
  const std::int64_t sheets = App().GraphControl->SheetCount;
  ASSERT_EQ(sheets, 3) << "the store below holds one sheet; two are missing";
  BookingDay day{op.f, op.input, op.main};
  using B = QMessageBox;

  EXPECT_EQ(day.Book({B::Ok, B::Ok}),
            (std::vector<std::string>{kDeductQuestion,
                                      std::string(kDeductShortText) + "\n材料仓库 白玻 5mm 2440x1830: 2"}));
  EXPECT_EQ(SheetsInStore("WareHouse"), 0);

  // Back at the input window, the store's row gets its new count typed in;
  // 图形结果 shows the result again.
  ASSERT_NO_FATAL_FAILURE(day.StockArrives(10));

  EXPECT_EQ(day.Book({B::Ok, B::Yes}), (std::vector<std::string>{kDeductQuestion, DeductMissingQuestion(2)}));
  EXPECT_EQ(SheetsInStore("WareHouse"), 8);
  EXPECT_EQ(day.Book({B::Ok, B::Cancel}), (std::vector<std::string>{kDeductQuestion, kDeductAgainQuestion}));
  EXPECT_EQ(SheetsInStore("WareHouse"), 8);
  App().WorkSheet.Modified = false;
}

// The first row the register holds of a booking or a storing of offcuts: when
// (as the re-run question names it) and how many.
std::pair<std::string, std::int64_t> FirstRecord(int action) {
  TDatabase db;
  EXPECT_TRUE(db.Open(TUse_Module::DatabaseFile(App().workFolder), false));
  std::vector<std::vector<TSqlValue>> rows;
  EXPECT_TRUE(db.Query("SELECT \"B_Date\", \"Taken\" FROM \"Booking\" WHERE \"Action\" = ? ORDER BY \"ID\" LIMIT 1",
                       {std::int64_t{action}}, rows));
  if (rows.empty()) return {"", 0};
  const double when = std::get<double>(rows[0].at(0));
  return {DateToText(when) + " " + TimeToText(when).substr(0, 5), std::get<std::int64_t>(rows[0].at(1))};
}

// Every question whose yes would book a result or store its offcuts once
// more is answered with Return, right after the general question answered
// with Return: the store keeps what it holds. The result booked before, its
// offcuts stored before, and a result of the same cutting from another work
// sheet, which the question names with its order. Before, Return said yes to
// each, and two Returns booked an order twice.
TEST(OperatorDay, ReturnToAQuestionAboutAnEarlierBookingBooksNothing) {
  test::OperatorProgram op([] { SeedStock(60); });
  ASSERT_TRUE(op.f.ok);
  BookingDay day{op.f, op.input, op.main};
  using B = QMessageBox;
  const B::StandardButton kReturn = B::NoButton;
  ImportOrder(op.f, *op.input, OrderXml("订单A", {{"600", "400", 20, "甲"}}));
  ASSERT_NE(RunOrder(op.f, *op.input, "订单A.wst"), nullptr) << op.f.fake.LastMessage();
  const std::int64_t sheets = App().GraphControl->SheetCount;
  ASSERT_GE(sheets, 2);
  // The first booking: Return to the general question books.
  EXPECT_EQ(day.Book({kReturn}), std::vector<std::string>{kDeductQuestion});
  const std::int64_t stock = SheetsInStore("WareHouse");
  ASSERT_EQ(stock, 60 - sheets);
  // The offcuts stored through the minimum dialog worked by keys alone.
  EXPECT_TRUE(day.StoreOffcuts({}, true).empty());
  const std::int64_t offcuts = SheetsInStore("StayMaterial");
  ASSERT_GT(offcuts, 0);
  const std::string firstBooked = FirstRecord(TBookingRegister::kStockBooked).first;
  const auto [firstStored, storedCount] = FirstRecord(TBookingRegister::kOffcutsStored);

  EXPECT_EQ(day.Book({kReturn, kReturn}), (std::vector<std::string>{kDeductQuestion, kDeductAgainQuestion}));
  EXPECT_EQ(day.StoreOffcuts({kReturn}, true), std::vector<std::string>{kRemaindersAgainQuestion});
  EXPECT_EQ(SheetsInStore("WareHouse"), stock);
  EXPECT_EQ(SheetsInStore("StayMaterial"), offcuts);

  // The same order saved as another work sheet and run: the question names
  // the work sheet and the order booked, and when.
  EXPECT_FALSE(op.main->close());
  ASSERT_TRUE(op.input->isVisible());
  std::filesystem::create_directories(op.f.Home() / "其他");
  op.f.fake.fileAnswers = {(op.f.Home() / "其他" / "订单B.wst").string()};
  op.input->Action("N5")->trigger();
  test::Settle();
  op.f.fake.clock += 1;  // the next day
  ASSERT_NE(RunOrder(op.f, *op.input, "其他/订单B.wst"), nullptr) << op.f.fake.LastMessage();
  ASSERT_EQ(App().GraphControl->SheetCount, sheets);
  const std::string named = "工作单“" + (op.f.Home() / "订单A.wst").string() + "”，订单“订单A”";
  EXPECT_EQ(day.Book({kReturn, kReturn}),
            (std::vector<std::string>{kDeductQuestion, "切割内容相同的其他优化结果已经从材料库中减过数：\n" +
                                                           firstBooked + " " + named +
                                                           " 材料仓库 白玻 5mm 2440x1830: " +
                                                           std::to_string(sheets) + "\n再减去此方案使用的材料？"}));
  EXPECT_EQ(day.StoreOffcuts({kReturn}, true),
            std::vector<std::string>{"切割内容相同的其他优化结果的余料已经入库过：\n" + firstStored + " " + named +
                                     ": " + std::to_string(storedCount) + "\n再把此方案的余料入库？"});
  EXPECT_EQ(SheetsInStore("WareHouse"), stock);
  EXPECT_EQ(SheetsInStore("StayMaterial"), offcuts);
  App().WorkSheet.Modified = false;
}

// A booking that could not take every sheet, booked again: Return to the
// question offering the missing sheets takes nothing, and neither does Return
// to the question about taking every sheet again.
TEST(OperatorDay, ReturnToTheQuestionsAboutAPartialBookingBooksNothing) {
  test::OperatorProgram op([] { SeedStock(1); });
  ASSERT_TRUE(op.f.ok);
  ImportOrder(op.f, *op.input, OrderXml("订单A", {{"600", "400", 40, "甲"}}));
  ASSERT_NE(RunOrder(op.f, *op.input, "订单A.wst"), nullptr) << op.f.fake.LastMessage();
  const std::int64_t sheets = App().GraphControl->SheetCount;
  ASSERT_EQ(sheets, 3);
  BookingDay day{op.f, op.input, op.main};
  using B = QMessageBox;
  const B::StandardButton kReturn = B::NoButton;
  day.Book({B::Ok, B::Ok});
  ASSERT_EQ(SheetsInStore("WareHouse"), 0);
  // The stock arrives: the store row's count typed in at the input window.
  ASSERT_NO_FATAL_FAILURE(day.StockArrives(10));
  EXPECT_EQ(day.Book({kReturn, kReturn}), (std::vector<std::string>{kDeductQuestion, DeductMissingQuestion(2)}));
  EXPECT_EQ(SheetsInStore("WareHouse"), 10);
  EXPECT_EQ(day.Book({kReturn, B::No, kReturn}),
            (std::vector<std::string>{kDeductQuestion, DeductMissingQuestion(2),
                                      DeductWholeAgainQuestion(static_cast<int>(sheets))}));
  EXPECT_EQ(SheetsInStore("WareHouse"), 10);
  App().WorkSheet.Modified = false;
}

// A day of orders booked through the result window, the store checked after
// every answer: 订单A booked; its copy under another name in another folder
// asked as booked; a run of 订单A.wst the next day told what the first result
// took and when; another order named 订单A (one row 600 x 390), two orders
// without a name, each from its own work sheet, booked and their offcuts
// stored without a question.
TEST(OperatorDay, OnlyTheBookedResultIsAskedAboutAndAReRunIsToldWhatItsEarlierResultTook) {
  test::OperatorProgram op([] { SeedStock(60); });
  ASSERT_TRUE(op.f.ok);
  BookingDay day{op.f, op.input, op.main};
  using B = QMessageBox;
  const std::vector<std::string> booked = {kDeductQuestion};
  std::int64_t stock = 60, offcuts = 0;
  // The result on show: its sheets, and what storing its offcuts adds.
  auto sheets = [] { return App().GraphControl->SheetCount; };
  auto storeOffcuts = [&](std::vector<B::StandardButton> answers, std::vector<std::string> asked, bool stored) {
    const std::int64_t before = SheetsInStore("StayMaterial");
    EXPECT_EQ(day.StoreOffcuts(std::move(answers)), asked);
    if (stored) EXPECT_GT(SheetsInStore("StayMaterial"), before);
    if (!stored) EXPECT_EQ(SheetsInStore("StayMaterial"), before);
    offcuts = SheetsInStore("StayMaterial");
  };
  // A new work sheet at the input window, the order imported and run.
  auto runNew = [&](const char* name, std::vector<test::PieceRow> rows, const char* file) {
    EXPECT_FALSE(op.main->close());
    ASSERT_TRUE(op.input->isVisible());
    op.input->Action("N1")->trigger();
    test::Settle();
    ImportOrder(op.f, *op.input, OrderXml(name, rows));
    ASSERT_NE(RunOrder(op.f, *op.input, file), nullptr) << op.f.fake.LastMessage();
    ASSERT_TRUE(op.main->isVisible());
  };

  ImportOrder(op.f, *op.input, OrderXml("订单A", {{"600", "400", 20, "甲"}}));
  ASSERT_NE(RunOrder(op.f, *op.input, "订单A.wst"), nullptr) << op.f.fake.LastMessage();
  const std::int64_t sheetsA = sheets();
  ASSERT_GE(sheetsA, 2);
  EXPECT_EQ(day.Book({B::Ok}), booked);
  EXPECT_EQ(SheetsInStore("WareHouse"), stock -= sheetsA);
  storeOffcuts({}, {}, true);
  const std::string firstBooked = FirstRecord(TBookingRegister::kStockBooked).first;
  const auto [firstStored, storedCount] = FirstRecord(TBookingRegister::kOffcutsStored);
  ASSERT_FALSE(firstBooked.empty());
  ASSERT_GT(storedCount, 0);

  // The copy, renamed and moved: booked before, and so are its offcuts.
  const std::filesystem::path copy = op.f.Home() / "归档" / "旧单.ort";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(op.f.Home() / "订单A.ort", copy);
  day.Open(copy);
  EXPECT_EQ(day.Book({B::Ok, B::Cancel}), (std::vector<std::string>{kDeductQuestion, kDeductAgainQuestion}));
  EXPECT_EQ(SheetsInStore("WareHouse"), stock);
  storeOffcuts({B::Cancel}, {kRemaindersAgainQuestion}, false);

  // 订单A.wst run again the next day: another result of the same work sheet.
  EXPECT_FALSE(op.main->close());
  ASSERT_TRUE(op.input->isVisible());
  op.f.fake.clock += 1;
  ASSERT_NE(RunOrder(op.f, *op.input, "订单A.wst"), nullptr) << op.f.fake.LastMessage();
  ASSERT_TRUE(op.main->isVisible());
  ASSERT_EQ(sheets(), sheetsA);
  const std::string reRun = "此工作单的另一次优化结果已经从材料库中减过数：\n" + firstBooked +
                            " 材料仓库 白玻 5mm 2440x1830: " + std::to_string(sheetsA) + "\n再减去此方案使用的材料？";
  EXPECT_EQ(day.Book({B::Ok, B::Cancel}), (std::vector<std::string>{kDeductQuestion, reRun}));
  EXPECT_EQ(SheetsInStore("WareHouse"), stock);
  EXPECT_EQ(day.Book({B::Ok, B::Ok}), (std::vector<std::string>{kDeductQuestion, reRun}));
  EXPECT_EQ(SheetsInStore("WareHouse"), stock -= sheetsA);
  const std::string reStore = "此工作单的另一次优化结果的余料已经入库过：\n" + firstStored + ": " +
                              std::to_string(storedCount) + "\n再把此方案的余料入库？";
  storeOffcuts({B::Cancel}, {reStore}, false);
  storeOffcuts({B::Ok}, {reStore}, true);

  // Another order of the same name in its own work sheet, and two without a
  // name: none was booked, none is asked about.
  std::filesystem::create_directories(op.f.Home() / "其他");
  struct Order {
    const char* name;
    std::vector<test::PieceRow> rows;
    const char* file;
  };
  const Order others[] = {
      {"订单A", {{"600", "390", 20, "甲"}}, "其他/订单A.wst"},
      {"", {{"600", "400", 20, "乙"}}, "无名一.wst"},
      {"", {{"610", "400", 20, "丙"}}, "无名二.wst"},
  };
  for (const Order& o : others) {
    SCOPED_TRACE(o.file);
    runNew(o.name, o.rows, o.file);
    ASSERT_EQ(sheets(), sheetsA) << "the same sheets as 订单A";
    EXPECT_EQ(day.Book({B::Ok}), booked);
    EXPECT_EQ(SheetsInStore("WareHouse"), stock -= sheetsA);
    storeOffcuts({}, {}, true);
  }
  App().WorkSheet.Modified = false;
}

}  // namespace
}  // namespace vetrix
