#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTest>
#include <QToolButton>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <filesystem>

#include "DialogAnswer.h"
#include "ResultWindowRun.h"
#include "UiFixture.h"
#include "platform/PageSettings.h"
#include "platform/TextFile.h"
#include "platform/qt/QtPageCanvas.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"

#include "machine/ExportRecords.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

bool Visible(TMainGraph& w, const char* name) { return w.Action(name)->isVisible(); }
bool Enabled(TMainGraph& w, const char* name) { return w.Action(name)->isEnabled(); }

// Pages in a PDF file, counted by their page objects.
int PdfPageCount(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  return static_cast<int>(data.count("/Type /Page\n") + data.count("/Type /Page\r") +
                          data.count("/Type /Page "));
}

// The print dialog's file name box, retyped by the operator.
void TypePrintFile(QPrintDialog& d, const QString& file) {
  auto* box = d.findChild<QLineEdit*>("filename");
  ASSERT_NE(box, nullptr) << "the print dialog has no file name box";
  ASSERT_TRUE(box->isEnabled()) << "the print dialog does not print into a file";
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, file);
}

// The print dialog's print (OK) button, clicked.
void ClickPrint(QPrintDialog& d) {
  auto* buttons = d.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
}

QByteArray FileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small order laid out on one sheet size, as two solutions of the same sheets.
void TwoSolutions(ResultRun& r) {
  TSolutionLink* first = LaySmallOrder(r, "甲");
  r.AddSolution(Bigpeice_CloneList(r.app.Run, first->Solution.Sheets), "乙");
}

using test::AcceptNextDialog;

TEST(PanelGraph, KeysAndWheelScroll) {
  struct Case {
    const char* name;
    TPanelKey key;
    int position, expected;
  };
  // Range 2000, page step 297 (the page height in the result view).
  const Case cases[] = {
      {"page down", TPanelKey::PageDown, 100, 397}, {"page up", TPanelKey::PageUp, 400, 103},
      {"page up at the top", TPanelKey::PageUp, 100, 0}, {"page down at the end", TPanelKey::PageDown, 1900, 2000},
      {"home", TPanelKey::Home, 700, 0},              {"end", TPanelKey::End, 700, 2000},
      {"up", TPanelKey::Up, 700, 680},                {"down", TPanelKey::Down, 700, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PanelKeyScroll(c.key, c.position, 2000, 297), c.expected);
  }
  // One notch towards the operator on a 1024 x 768 screen scrolls down 154 pixels.
  EXPECT_EQ(PanelWheelScroll(0, -120, 768 / 600.0), 154);
  EXPECT_EQ(PanelWheelScroll(300, 120, 1.0), 180);

  // The panel itself: geometry set at creation, keys and the wheel on its scroll bar.
  test::UiFixture f;
  TPageSettings settings;
  QWidget parent;
  auto* panel = new TPanelGraph(&parent, settings);
  parent.resize(800, 600);
  panel->resize(800, 600);
  parent.show();
  EXPECT_TRUE(settings.PageGeometryReady);
  EXPECT_TRUE(std::isfinite(settings.PrinterPageRatio));
  EXPECT_GT(settings.PrinterPageRatio, 0);
  EXPECT_EQ(settings.PageExtent, 312);
  EXPECT_EQ(panel->MyCAD1.ControlWidth(), 794);
  EXPECT_EQ(panel->MyCAD1.ControlHeight(), 1123);
  EXPECT_FALSE(panel->findChild<QWidget*>("MyCAD2")->isVisible());
  QScrollBar* bar = panel->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 297);
  QTest::keyClick(panel, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), 297);
  QTest::keyClick(panel, Qt::Key_Down);
  EXPECT_EQ(bar->value(), 317);
  QTest::keyClick(panel, Qt::Key_End);
  EXPECT_EQ(bar->value(), bar->maximum());
  QTest::keyClick(panel, Qt::Key_Home);
  EXPECT_EQ(bar->value(), 0);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(panel->viewport(), &wheel);
  EXPECT_EQ(bar->value(), static_cast<int>(std::nearbyint(120 * panel->ScaleY)));
}

TEST(ResultWindow, InitialStateShowStepAndResultMode) {
  test::UiFixture f;
  App().GraphControl.reset();
  TMainGraph w;
  // The start-up state of the tool bar and menus.
  EXPECT_FALSE(Enabled(w, "ToolButton1"));
  EXPECT_FALSE(Visible(w, "ToolButton3"));
  EXPECT_FALSE(Visible(w, "Edit1"));
  EXPECT_FALSE(Visible(w, "N14"));
  for (const char* name : {"N5", "U1", "R1", "A1", "FileClose"}) EXPECT_FALSE(Enabled(w, name)) << name;
  EXPECT_EQ(w.ExitButton()->text(), QString::fromUtf8("退   出"));
  EXPECT_EQ(w.Action("N18")->text(), QString::fromUtf8("材料仓库减数"));

  // Shown before any result (the input printout): the WMF button, no save button,
  // no page buttons without pages, no machine entries.
  App().StartupPending = false;
  App().Machine.MachineType = 5;
  w.show();
  test::Settle();
  EXPECT_TRUE(Visible(w, "ToolButton17"));
  EXPECT_FALSE(Visible(w, "ToolButton3"));
  EXPECT_FALSE(Visible(w, "ToolButton18"));
  EXPECT_FALSE(Visible(w, "ToolButton5"));
  EXPECT_FALSE(Visible(w, "N14"));
  EXPECT_FALSE(Visible(w, "Bottero1"));
  EXPECT_FALSE(Enabled(w, "A3"));  // 易高 machines have no About item
  EXPECT_FALSE(Visible(w, "ToolButton6"));

  // The first result: the save button for good, the WMF button gone.
  w.SetResultMode();
  EXPECT_TRUE(Visible(w, "ToolButton3"));
  EXPECT_TRUE(Visible(w, "ToolButton1"));
  EXPECT_FALSE(Visible(w, "ToolButton17"));
  EXPECT_TRUE(Visible(w, "Edit1"));
  w.hide();
  App().Machine.MachineType = 10001;
  w.show();
  test::Settle();
  EXPECT_TRUE(Visible(w, "ToolButton3"));
  EXPECT_FALSE(Visible(w, "ToolButton17"));
  EXPECT_TRUE(Visible(w, "A3"));
  EXPECT_TRUE(Enabled(w, "A3"));

  // The stock deduction question answered Cancel does nothing more.
  f.fake.questionAnswers = {false};
  w.Action("N18")->trigger();  // no controller: nothing asked
  EXPECT_TRUE(f.fake.records.empty());
  w.hide();
}

TEST(ResultWindow, ResultPagesZoomSolutionsPrintAndPictures) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  TwoSolutions(r);
  r.app.DisplaySettings.EndSound = true;
  ResultWindowRun w(r);
  TMainGraph& win = w.window;
  w.ShowResults();
  test::Settle();

  // The result view: maximised window, page 1, tool bar of a result.
  TGraph_Control& c = *r.control;
  EXPECT_TRUE(win.isVisible());
  EXPECT_TRUE(win.KeepOpen);
  const int pages = c.PageSet.PageCount();
  ASSERT_GE(pages, 3);
  EXPECT_EQ(c.PageSet.PageIndex, 0);
  EXPECT_GT(w.panel->MyCAD1.Shapes().size(), 0u);
  EXPECT_TRUE(Visible(win, "ToolButton3"));
  EXPECT_FALSE(Visible(win, "ToolButton17"));
  EXPECT_TRUE(Visible(win, "ToolButton20"));
  EXPECT_TRUE(Enabled(win, "ToolButton20"));
  EXPECT_TRUE(Enabled(win, "ToolButton10"));
  EXPECT_FALSE(Enabled(win, "ToolButton11"));
  EXPECT_TRUE(Enabled(win, "C2"));
  EXPECT_TRUE(Enabled(win, "ToolButton12"));
  // No audio output: the end of the run beeps; the sound file is the shipped one.
  EXPECT_EQ(win.EndSoundCount(), 1);
  EXPECT_EQ(f.fake.beeps, 1);
  EXPECT_EQ(win.EndSoundFile(), c.EndSoundFile());

  const QString out = QString(VETRIX_TEST_OUTPUT_DIR);
  QDir().mkpath(out);
  win.grab().save(out + "/result_window_page1.png");

  // Page forward to the last page and back.
  win.Action("ToolButton20")->trigger();
  EXPECT_EQ(c.PageSet.PageIndex, 1);
  EXPECT_TRUE(Enabled(win, "ToolButton18"));
  win.grab().save(out + "/result_window_page2.png");
  win.Action("ToolButton21")->trigger();
  EXPECT_EQ(c.PageSet.PageIndex, pages - 1);
  EXPECT_FALSE(Enabled(win, "ToolButton20"));
  win.grab().save(out + "/result_window_page_last.png");
  win.Action("ToolButton18")->trigger();
  EXPECT_EQ(c.PageSet.PageIndex, 0);

  // Zoom out and in: exactly one of the two buttons is on.
  win.Action("ToolButton10")->trigger();
  EXPECT_DOUBLE_EQ(w.panel->MyCAD1.Zoom, 0.6);
  EXPECT_FALSE(Enabled(win, "ToolButton10"));
  EXPECT_TRUE(Enabled(win, "ToolButton11"));
  EXPECT_EQ(w.panel->ViewWidget()->width(), w.panel->MyCAD1.ControlWidth());
  win.Action("ToolButton11")->trigger();
  EXPECT_DOUBLE_EQ(w.panel->MyCAD1.Zoom, 1.0);
  EXPECT_TRUE(Enabled(win, "ToolButton10"));
  EXPECT_FALSE(Enabled(win, "ToolButton11"));

  // Switch to the second solution and back.
  win.Action("N17")->trigger();
  EXPECT_EQ(c.CurrentNumber, 2);
  EXPECT_FALSE(Enabled(win, "N17"));
  EXPECT_TRUE(Enabled(win, "F1"));
  EXPECT_EQ(c.PageSet.PageCount(), pages);
  win.Action("F1")->trigger();
  EXPECT_EQ(c.CurrentNumber, 1);

  // Print every page to a PDF file, named in the print dialog.
  const QString pdf = QString::fromStdString((r.folder / "pages.pdf").string());
  w.printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  w.printer.Printer().setOutputFileName(pdf);
  AcceptNextDialog();
  win.Action("ToolButton12")->trigger();
  EXPECT_EQ(PdfPageCount(pdf), pages);
  // The summary pages alone, through the print dialog.
  QFile::remove(pdf);
  AcceptNextDialog();
  win.Action("S3")->trigger();
  int summaries = 0;
  for (const auto& p : c.PageSet.Pages) summaries += p->PageKind == PageKindSum;
  EXPECT_EQ(PdfPageCount(pdf), summaries);

  // Every page as a numbered WMF file beside the result file.
  win.Action("WMF1")->trigger();
  for (int n = 1; n <= pages; ++n) {
    const auto file = r.folder / "订单A" / ("订单A" + std::to_string(n) + ".WMF");
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 100u);
  }

  // Exit: back to the input window while results are held.
  win.ExitButton()->click();
  EXPECT_FALSE(win.isVisible());
}

// Once a print dialog has named a file, the tool bar's 打印 does not print
// into it again unasked: it opens the print dialog on that file, whose print
// button asks before replacing it; answered No and cancelled, the file stays
// as it was. Named another file, every page goes there.
TEST(ResultWindow, PrintButtonReplacesNoFileUnasked) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  LaySmallOrder(r, "甲");
  ResultWindowRun w(r);
  TMainGraph& win = w.window;
  w.ShowResults();
  test::Settle();
  TGraph_Control& c = *r.control;
  const int pages = c.PageSet.PageCount();
  int summaries = 0;
  for (const auto& p : c.PageSet.Pages) summaries += p->PageKind == PageKindSum;
  ASSERT_GE(summaries, 1);
  ASSERT_GT(pages, summaries);
  const QString summary = QString::fromStdString((r.folder / "summary.pdf").string());
  const QString all = QString::fromStdString((r.folder / "all.pdf").string());

  // 打印 › 打印汇总: the operator names the file in the print dialog.
  {
    test::AnswerWhenShown<QPrintDialog>("the print dialog", [&](QPrintDialog& d) {
      TypePrintFile(d, summary);
      ClickPrint(d);
    });
    win.Action("S3")->trigger();
    test::Settle();
    ASSERT_TRUE(test::AnswerGiven());
  }
  ASSERT_EQ(PdfPageCount(summary), summaries);
  const QByteArray printed = FileBytes(summary);

  // 打印 on the tool bar: the dialog on that file; its print button asks.
  auto* button = win.findChild<QToolButton*>("ToolButton12");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  ASSERT_TRUE(button->isEnabled());
  const std::size_t messages = r.services.Messages().size();
  {
    QString shown, question;
    bool asked = false;
    test::AnswerWhenShown<QPrintDialog>("the print dialog", [&](QPrintDialog& d) {
      if (auto* box = d.findChild<QLineEdit*>("filename")) shown = box->text();
      // Its print button asks before it replaces the file: No.
      test::ClickMessageBoxButtonSoon(QMessageBox::No, &question);
      ClickPrint(d);
      asked = test::AnswerGiven();
      d.reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    test::Settle();
    ASSERT_TRUE(test::AnswerGiven()) << "打印 printed without asking";
    EXPECT_EQ(shown, summary);
    EXPECT_TRUE(asked) << "the file was replaced without a question";
    EXPECT_TRUE(question.contains(summary)) << question.toStdString();
  }
  EXPECT_EQ(FileBytes(summary), printed);
  EXPECT_EQ(r.services.Messages().size(), messages);

  // Named another file: every page there, the first file untouched.
  {
    test::AnswerWhenShown<QPrintDialog>("the print dialog", [&](QPrintDialog& d) {
      TypePrintFile(d, all);
      ClickPrint(d);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    test::Settle();
    ASSERT_TRUE(test::AnswerGiven());
  }
  EXPECT_EQ(PdfPageCount(all), pages);
  EXPECT_EQ(FileBytes(summary), printed);
  EXPECT_EQ(r.services.Messages().size(), messages);
}

// With no printer the print command asks for a file, and says the print
// cannot start only where it cannot; the printer stays usable: the same
// pages then go to a PDF file.
TEST(ResultWindow, APrintThatCannotStartSaysSoAndLeavesThePrinterUsable) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  LaySmallOrder(r, "甲");
  ResultWindowRun w(r);
  TMainGraph& win = w.window;
  w.ShowResults();
  test::Settle();
  const int pages = r.control->PageSet.PageCount();
  ASSERT_GE(pages, 1);

  // The test machine has no printer: the job can only go into a file, which
  // the print dialog asks for; cancelled, nothing is printed or said.
  const std::size_t before = r.services.Messages().size();
  {
    test::CancelPrintDialogSoon();
    win.Action("ToolButton12")->trigger();
    test::Settle();
    EXPECT_TRUE(test::AnswerGiven());
  }
  EXPECT_EQ(r.services.Messages().size(), before);

  // A file in a folder that is gone: the job cannot start, and says so.
  w.printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  w.printer.Printer().setOutputFileName(QString::fromStdString((r.folder / "gone" / "pages.pdf").string()));
  AcceptNextDialog();
  win.Action("ToolButton12")->trigger();
  test::Settle();
  ASSERT_EQ(r.services.Messages().size(), before + 1);
  EXPECT_EQ(r.services.Messages().back().title, "打印");
  EXPECT_EQ(r.services.Messages().back().text, "打印无法开始，请检查打印机！");

  const QString pdf = QString::fromStdString((r.folder / "pages.pdf").string());
  w.printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  w.printer.Printer().setOutputFileName(pdf);
  EXPECT_EQ(w.printer.Printer().outputFileName(), pdf);
  AcceptNextDialog();
  win.Action("ToolButton12")->trigger();
  test::Settle();
  EXPECT_EQ(PdfPageCount(pdf), pages);
  EXPECT_EQ(r.services.Messages().size(), before + 1);
}

// The machine entries follow the machine type and show only exports that exist;
// the machine button writes the programs of the solution on show.
TEST(ResultWindow, MachineEntriesAndTheMachineButton) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  LaySmallOrder(r);
  ResultWindowRun w(r);
  TMainGraph& win = w.window;
  w.ShowResults();
  test::Settle();
  struct Case {
    int type;
    bool button, menu, gcodeMenu, bottero, botteroRange;
  } cases[] = {{9, true, true, true, false, false},     {13, true, false, false, false, false},
               {1, true, true, false, true, true},
               {10001, true, true, false, true, true},  {14, true, true, false, true, false},
               {4, true, true, false, false, false},   {3, true, true, false, false, false},
               {5, true, true, false, false, false},   {10005, false, true, false, false, false},
               {12, true, false, false, false, false}, {2, true, true, false, false, false},
               {11, true, true, false, false, false},  {6, true, true, false, false, false},
               {7, true, true, false, false, false},   {10, true, true, false, false, false},
               {0, false, false, false, false, false}};
  for (const Case& c : cases) {
    win.hide();
    App().Machine.MachineType = r.app.Machine.MachineType = c.type;
    win.show();
    test::Settle();
    EXPECT_EQ(Visible(win, "ToolButton5"), c.button) << c.type;
    EXPECT_EQ(Enabled(win, "ToolButton5"), c.button) << c.type;
    EXPECT_EQ(Visible(win, "N14"), c.menu) << c.type;
    EXPECT_EQ(Visible(win, "N31"), c.gcodeMenu) << c.type;
    EXPECT_EQ(Visible(win, "A11"), c.gcodeMenu) << c.type;
    EXPECT_FALSE(Visible(win, "S13")) << c.type;  // no range export of G-code
    EXPECT_EQ(Visible(win, "N28"), c.type == 4) << c.type;
    EXPECT_EQ(Visible(win, "A7"), c.type == 4) << c.type;
    EXPECT_EQ(Visible(win, "S9"), c.type == 4) << c.type;
    EXPECT_EQ(Visible(win, "V1"), c.type == 3) << c.type;
    EXPECT_EQ(Visible(win, "A8"), c.type == 3) << c.type;
    EXPECT_EQ(Visible(win, "S10"), c.type == 3) << c.type;
    for (const char* fushan : {"F2", "A9", "S11"})
      EXPECT_EQ(Visible(win, fushan), c.type == 2) << c.type << fushan;
    for (const char* eagle : {"N27", "A6", "S8"})
      EXPECT_EQ(Visible(win, eagle), c.type == 5 || c.type == 10005) << c.type << eagle;
    const bool catchMenu = c.type == 6 || c.type == 7 || c.type == 10 || c.type == 11;
    EXPECT_EQ(Visible(win, "N29"), catchMenu) << c.type;
    EXPECT_EQ(Visible(win, "A10"), catchMenu) << c.type;
    EXPECT_FALSE(Visible(win, "S12")) << c.type;  // no range export of the CATCH forms
    EXPECT_EQ(Visible(win, "Bottero1"), c.bottero) << c.type;
    EXPECT_EQ(Visible(win, "A4"), c.bottero) << c.type;
    EXPECT_EQ(Visible(win, "S5"), c.botteroRange) << c.type;
  }
  win.hide();
  App().Machine.MachineType = r.app.Machine.MachineType = 9;
  win.show();
  test::Settle();
  const std::filesystem::path out = r.folder.path() / "g";
  r.services.fileAnswers = {(out / "订单A").string()};
  win.Action("ToolButton5")->trigger();
  std::error_code ec;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(out, ec)) {
    if (e.path().filename() == kExportFolderNoteName) continue;  // the folder's own note, no program
    EXPECT_EQ(e.path().extension(), ".g");
    ++files;
  }
  EXPECT_GT(files, 0);
  // Under the MorningSun type the CATCH submenu's item writes the second CATCH
  // form, the machine button the MorningSun programs.
  win.hide();
  App().Machine.MachineType = r.app.Machine.MachineType = 11;
  win.show();
  test::Settle();
  const std::filesystem::path cat = r.folder.path() / "cat";
  r.services.fileAnswers = {(cat / "订单A").string()};
  win.Action("A10")->trigger();
  EXPECT_EQ(r.services.fileRequests.back().title, "输出凯奇(CATCH)机器码...");
  files = 0;
  for (const auto& e : std::filesystem::directory_iterator(cat / "订单A", ec)) {
    if (e.path().filename() == kExportFolderNoteName) continue;  // the folder's own note, no program
    EXPECT_EQ(e.path().extension(), "");
    const std::string text = ReadFileBytes(e.path()).value_or("");
    EXPECT_EQ(text.rfind("(UCG,2,X0X6000,Y0Y3000)\r\nG0 X0 Y0\r\nM3\r\n", 0), 0u) << text;
    ++files;
  }
  EXPECT_GT(files, 0);
  win.hide();
}

// The 显示 menu's submenus: layouts per page and continuous or single pages
// change the pages shown; the item of the current choice is off. 打印标签
// follows the label page choice.
TEST(ResultWindow, DisplaySubmenusChangeThePagesShown) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  LaySmallOrder(r, "甲");
  ResultWindowRun w(r);
  TMainGraph& win = w.window;
  w.ShowResults();
  test::Settle();
  TGraph_Control& c = *r.control;
  for (const char* name : {"N22", "N24", "N110", "N23", "N41", "N61", "N121", "N25", "N26", "N11"})
    EXPECT_TRUE(Visible(win, name)) << name;
  EXPECT_EQ(Enabled(win, "N11"), c.Menus.N11);
  struct Case {
    const char* item;
    int layouts;
  } cases[] = {{"N110", 1}, {"N23", 2}, {"N61", 6}, {"N121", 12}, {"N41", 4}};
  std::map<int, int> pages;
  for (const Case& k : cases) {
    win.Action(k.item)->trigger();
    test::Settle();
    EXPECT_EQ(c.LayoutsPerPage, k.layouts) << k.item;
    pages[k.layouts] = c.PageSet.PageCount();
    if (k.layouts != 12) EXPECT_FALSE(Enabled(win, k.item)) << k.item;
  }
  // One layout per page needs more pages than twelve.
  EXPECT_GT(pages[1], pages[12]);
  const bool continuous = c.Continuous;
  win.Action(continuous ? "N26" : "N25")->trigger();
  test::Settle();
  EXPECT_EQ(c.Continuous, !continuous);
  EXPECT_EQ(Enabled(win, "N25"), continuous);
  EXPECT_EQ(Enabled(win, "N26"), !continuous);
}

// A hand-made result file whose second solution holds a sheet beyond the
// bounds, opened with 打开: the first solution is shown, the second is named
// and left out; 保存 writes what is shown and it opens again without a word.
// A file whose every solution is damaged is refused and the result on show stays.
TEST(ResultWindow, OpenLeavesOutASolutionWithASheetBeyondTheBounds) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  TwoSolutions(r);
  ResultWindowRun w(r);
  TMainGraph& win = w.window;
  w.ShowResults();
  test::Settle();
  TGraph_Control& c = *r.control;
  ASSERT_EQ(c.SolutionCount, 2);
  const int pages = c.PageSet.PageCount();
  // The damaged files, saved with 另存为 while a sheet count is beyond the bounds.
  auto saveWithDamage = [&](std::initializer_list<TSolutionLink*> solutions, const std::filesystem::path& path) {
    std::vector<int> counts;
    for (TSolutionLink* s : solutions) {
      counts.push_back(s->Solution.Sheets->Sheet->IdenticalSheets);
      s->Solution.Sheets->Sheet->IdenticalSheets = 2147483647;
    }
    r.services.fileAnswers = {path.string()};
    win.Action("A2")->trigger();
    auto count = counts.begin();
    for (TSolutionLink* s : solutions) s->Solution.Sheets->Sheet->IdenticalSheets = *count++;
    ASSERT_TRUE(std::filesystem::exists(path));
  };
  const std::filesystem::path second = f.tmp / "second.ort", both = f.tmp / "both.ort";
  saveWithDamage({c.Solutions->Next}, second);
  saveWithDamage({c.Solutions, c.Solutions->Next}, both);
  auto open = [&](const std::filesystem::path& path) {
    r.services.Clear();
    r.services.fileAnswers = {path.string()};
    win.Action("O1")->trigger();
    test::Settle();
  };
  open(second);
  ASSERT_EQ(r.services.Messages().size(), 1u);
  EXPECT_EQ(r.services.Messages()[0].title, "打开文件");
  EXPECT_EQ(r.services.LastMessage(), "文件中第 2 个优化方案的第 1 条原片记录的数量或尺寸超出范围，此方案没有读入！");
  EXPECT_EQ(c.SolutionCount, 1);
  EXPECT_FALSE(Enabled(win, "N17"));  // no next solution
  EXPECT_EQ(c.PageSet.PageCount(), pages);
  EXPECT_EQ(c.ResultFileIO->ShownFile(), second.string());
  // 保存 writes the solution shown to the file it came from; it opens whole.
  win.Action("ToolButton3")->trigger();
  open(second);
  EXPECT_TRUE(r.services.Messages().empty()) << r.services.LastMessage();
  EXPECT_EQ(c.SolutionCount, 1);
  EXPECT_EQ(c.PageSet.PageCount(), pages);
  const TSolutionLink* shown = c.Solutions;
  open(both);
  EXPECT_EQ(r.services.LastMessage(), "文件中第 1 张原片的数量或尺寸超出范围，此优化结果文件不能打开！");
  EXPECT_EQ(c.Solutions, shown);
  EXPECT_EQ(c.ResultFileIO->ShownFile(), second.string());
}

}  // namespace
}  // namespace vetrix
