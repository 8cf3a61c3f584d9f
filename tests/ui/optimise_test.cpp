// 优  化 on a small order in the real program: checks, the start dialog with
// the order's figures and stock table, a level-1 run with a very short time
// limit, the progress bar moving on every step up to its end, and the result
// window in front.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>

#include "RunSteps.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "optimiser/Cut_Best.h"
#include "ui/Confirm.h"
#include "orderdata/Use_Module.h"
#include "platform/qt/FormLayout.h"
#include "results/Graph_Control.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

void AddRow(TDataSet& ds, const std::vector<std::pair<const char*, const char*>>& fields) {
  ASSERT_TRUE(ds.Append()) << ds.LastError();
  ASSERT_TRUE(ds.Edit()) << ds.LastError();
  for (const auto& [field, text] : fields) EXPECT_TRUE(ds.SetString(field, text)) << field;
  ASSERT_TRUE(ds.Post()) << ds.LastError();
}

// A stock row of 2440 x 1830 (20 sheets) and a piece row of 600 x 400 (5 pieces).
void AddSmallOrder(TUse_Module& m) {
  AddRow(m.ADOMetalTable, {{"Type", "白玻"}, {"ThickNess", "5"}, {"Length", "2440"}, {"Width", "1830"},
                           {"Quantity", "20"}, {"Selected", "1"}});
  AddRow(m.ADOUsePeiceTable, {{"Length", "600"}, {"Width", "400"}, {"Quantity", "5"}, {"Selected", "1"}});
}

// The input window of `program` on the small order, named: ready for 优  化.
TDataInput* SmallOrderInput(TProgram& program) {
  TDataInput* input = program.DataInput();
  test::Settle();
  if (!program.Use_Module()) return nullptr;
  AddSmallOrder(*program.Use_Module());
  input->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("键盘单"));
  return input;
}

// The start dialog of a long run, opened through 优  化 and active.
TConfirm* ActiveStartDialog(TDataInput& input) {
  TConfirm* confirm = test::OpenLongRun(input);
  if (!confirm) return nullptr;
  confirm->activateWindow();
  return QTest::qWaitForWindowActive(confirm) ? confirm : nullptr;
}

// The start dialog answered with the keyboard: the focus starts on 开    始,
// its default button, and shows there; Esc leaves as 退    出 does; Return
// starts the run (stopped at once here through Esc, which during a run asks
// the stop question). Before, no button had the focus or was the default, and
// Return did nothing.
TEST(Optimise, TheStartDialogStartsWithReturnAndLeavesWithEsc) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = SmallOrderInput(program);
  ASSERT_NE(input, nullptr);
  for (const bool start : {false, true}) {
    SCOPED_TRACE(start ? "Return" : "Esc");
    TConfirm* confirm = ActiveStartDialog(*input);
    ASSERT_NE(confirm, nullptr) << f.fake.LastMessage();
    auto* begin = confirm->findChild<QPushButton*>("Button2");
    EXPECT_TRUE(begin->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), begin);
    EXPECT_TRUE(confirm->testAttribute(Qt::WA_KeyboardFocusChange));
    f.fake.Clear();
    f.fake.questionAnswers = {true};
    if (start)
      QCoreApplication::postEvent(confirm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    test::PressKey(confirm, start ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_EQ(test::Questions(f.fake), start ? test::kStopQuestion : std::vector<std::string>{});
    if (!start) EXPECT_TRUE(input->isVisible());
  }
  ASSERT_NE(App().GraphControl, nullptr);
  EXPECT_GE(App().GraphControl->SolutionCount, 1);
  App().WorkSheet.Modified = false;
}

// Return pressed again while the run goes on (an operator who is not sure the
// first one took): it neither starts a second run nor asks to stop the run;
// only Esc (or 退    出) asks. Before, 开    始 gave the focus to 退    出 as
// it turned off, and Return there asked whether to stop the run.
TEST(Optimise, ReturnDuringTheRunNeitherStartsAgainNorAsksToStop) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = SmallOrderInput(program);
  ASSERT_NE(input, nullptr);
  TConfirm* confirm = ActiveStartDialog(*input);
  ASSERT_NE(confirm, nullptr) << f.fake.LastMessage();
  f.fake.Clear();
  f.fake.questionAnswers = {false, true};  // a first question kept the run
  // The keys reach the run's first progress step, as keys typed during it do:
  // Return to whichever control has the focus then, then Esc.
  std::string focused;
  QTimer::singleShot(0, [&] {
    QWidget* w = QApplication::focusWidget();
    focused = w ? w->objectName().toStdString() : "";
    QTest::keyClick(w ? w : confirm, Qt::Key_Return);
    QCoreApplication::postEvent(confirm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  test::PressKey(confirm, Qt::Key_Return);
  EXPECT_NE(focused, "Button1");
  EXPECT_FALSE(confirm->isVisible());
  EXPECT_EQ(test::Questions(f.fake), test::kStopQuestion);
  ASSERT_NE(App().GraphControl, nullptr);
  EXPECT_GE(App().GraphControl->SolutionCount, 1);
  App().WorkSheet.Modified = false;
}

TEST(Optimise, SmallOrderRunsAtLevelOneThroughTheStartDialog) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  ASSERT_NE(program.Use_Module(), nullptr);
  TUse_Module& m = *program.Use_Module();
  AddSmallOrder(m);
  AddRow(m.ADOUsePeiceTable, {{"Length", "1000"}, {"Width", "800"}, {"Quantity", "3"}, {"Selected", "1"}});
  input->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("小订单"));
  input->Control<QLineEdit>("Edit5")->setText(QString::fromUtf8("试"));
  input->Control<QLineEdit>("Edit8")->setText("0.02");
  CheckRadio(input->Control<QRadioButton>("RadioButton18"));  // 材料总金额: the command switches it back
  CheckRadio(input->Control<QRadioButton>("RadioButton7"));   // 快速: level 1

  // 优  化: the work sheet is unsaved, the reminder shows and the save dialog is cancelled.
  input->Control<QPushButton>("Button1")->click();
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(confirm->isVisible()) << f.fake.LastMessage();
  EXPECT_FALSE(input->isVisible());
  EXPECT_TRUE(input->Control<QRadioButton>("RadioButton19")->isChecked());
  EXPECT_EQ(f.fake.LastMessage(), "订单还没有保存,请保存!");
  EXPECT_FALSE(App().WorkSheet.Saved);
  EXPECT_DOUBLE_EQ(App().RunRequest.Order.TimeLimit, 0.02 / 1440);

  // The figures: name, note, area 5 x 0.24 + 3 x 0.8 = 3.6 m², thickness, lines, pieces.
  auto text = [confirm](const char* label) { return confirm->Label(label)->text().toStdString(); };
  EXPECT_EQ(text("Label14"), "小订单");
  EXPECT_EQ(text("Label15"), "试");
  EXPECT_EQ(text("Label16"), "3.6");
  EXPECT_EQ(text("Label17"), "5");
  EXPECT_EQ(text("Label18"), "2");
  EXPECT_EQ(text("Label19"), "8");
  EXPECT_EQ(text("Label3"), "生产单");
  EXPECT_TRUE(confirm->Label("Label16")->isVisible());
  EXPECT_FALSE(confirm->ProgressBar()->isVisible());
  test::Settle();
  EXPECT_TRUE(confirm->StockTableShown());
  confirm->grab().save("start_dialog.png");
  EXPECT_EQ(TConfirm::CountSelectedSheets(App().OperaterObj->RunStockList), 1);

  // 开    始: the bar moves on every progress step and ends full; the result window takes over.
  std::vector<int> values;
  QObject::connect(confirm->ProgressBar(), &QProgressBar::valueChanged,
                   [&values](int v) { values.push_back(v); });
  f.fake.clockStepPerCall = 1.0 / 86400;  // a second per clock reading
  f.fake.progressSteps = 0;
  // The print options are the input window's check boxes at the moment the run starts.
  auto setPrintOptions = [input](bool grinding, bool route, bool code, bool orderNo) {
    input->Control<QCheckBox>("CheckBox7")->setChecked(grinding);   // 磨边内容
    input->Control<QCheckBox>("CheckBox13")->setChecked(route);     // 切割路线
    input->Control<QCheckBox>("CheckBox3")->setChecked(code);       // 代码
    input->Control<QCheckBox>("CheckBox19")->setChecked(orderNo);   // 订单号
  };
  auto expectPrintOptions = [](bool grinding, bool route, bool code, bool orderNo) {
    const TRunSettings& s = App().Run.Settings;
    EXPECT_EQ(s.PrintGrinding, grinding);
    EXPECT_EQ(s.PrintCutRoute, route);
    EXPECT_EQ(s.PrintCode, code);
    EXPECT_EQ(s.PrintOrderNo, orderNo);
    // what the layout drawings of the result pages read
    ASSERT_NE(App().GraphControl, nullptr);
    const TSheetDrawOptions o = App().GraphControl->SheetDrawOptions();
    EXPECT_EQ(o.PrintGrinding, grinding);
    EXPECT_EQ(o.PrintCode, code);
    EXPECT_EQ(o.PrintOrderNo, orderNo);
  };
  setPrintOptions(false, true, true, false);
  confirm->findChild<QPushButton*>("Button2")->click();
  EXPECT_FALSE(confirm->Running());
  EXPECT_EQ(App().Run.Settings.QualityLevel, 1);
  EXPECT_FALSE(App().Run.Settings.CostMode);
  expectPrintOptions(false, true, true, false);
  ASSERT_GT(f.fake.progressSteps, 0);
  ASSERT_GE(values.size(), 2u);
  EXPECT_EQ(values[0], 0);  // the bar starts at its beginning, then steps
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(values.back(), confirm->ProgressBar()->maximum());
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(confirm->ElapsedText()).hasMatch())
      << confirm->ElapsedText().toStdString();
  EXPECT_NE(confirm->ElapsedText(), "00:00:00");
  confirm->grab().save("start_dialog_run.png");
  ASSERT_NE(App().GraphControl, nullptr);
  EXPECT_GE(App().GraphControl->SolutionCount, 1);
  EXPECT_EQ(App().GraphControl->PieceCount, 8);
  EXPECT_TRUE(program.MainGraph()->isVisible());
  EXPECT_TRUE(program.MainGraph()->KeepOpen);
  EXPECT_FALSE(confirm->isVisible());

  // Closing the result window returns to the input window; a second run goes the same way.
  EXPECT_FALSE(program.MainGraph()->close());
  EXPECT_TRUE(input->isVisible());
  input->Control<QPushButton>("Button1")->click();
  ASSERT_TRUE(confirm->isVisible());
  EXPECT_FALSE(confirm->ProgressBar()->isVisible());
  EXPECT_TRUE(confirm->findChild<QPushButton*>("Button2")->isEnabled());
  setPrintOptions(true, false, false, true);
  confirm->findChild<QPushButton*>("Button2")->click();
  expectPrintOptions(true, false, false, true);
  EXPECT_GE(App().GraphControl->SolutionCount, 1);
  EXPECT_TRUE(program.MainGraph()->isVisible());
  EXPECT_FALSE(confirm->isVisible());
  App().WorkSheet.Modified = false;
}

// Closing the start dialog during a run (its close button or Esc) asks; a yes
// stops the run once its first solution is kept, and that solution is shown.
TEST(Optimise, ClosingTheStartDialogDuringARunAsksAndStopsIt) {
  struct Case {
    const char* name;
    bool escape;  // Esc instead of the close button
    bool answer;  // the operator's answer to the question
    int threads;  // worker threads of the run
  };
  const Case cases[] = {{"close button, yes", false, true, 1},
                        {"Esc, yes", true, true, 1},
                        {"close button, no", false, false, 1},
                        {"close button, yes, 4 threads", false, true, 4},
                        {"close button, no, 4 threads", false, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    TProgram program;
    TDataInput* input = program.DataInput();
    test::Settle();
    TUse_Module& m = *program.Use_Module();
    AddRow(m.ADOMetalTable, {{"Length", "2440"}, {"Width", "1830"}, {"Quantity", "20"}, {"Selected", "1"}});
    AddRow(m.ADOUsePeiceTable, {{"Length", "600"}, {"Width", "400"}, {"Quantity", "5"}, {"Selected", "1"}});
    AddRow(m.ADOUsePeiceTable, {{"Length", "1000"}, {"Width", "800"}, {"Quantity", "3"}, {"Selected", "1"}});
    AddRow(m.ADOUsePeiceTable, {{"Length", "700"}, {"Width", "350"}, {"Quantity", "4"}, {"Selected", "1"}});
    // Level 4: many layouts when nobody stops it.
    TConfirm* confirm = test::OpenLongRun(*input);
    ASSERT_NE(confirm, nullptr) << f.fake.LastMessage();
    f.fake.Clear();
    f.fake.questionAnswers = {c.answer};
    ASSERT_NE(App().CutBest, nullptr);
    App().CutBest->GeneticSearch.Threads = c.threads;
    // The operator's close arrives while the run holds the window thread.
    if (c.escape)
      QCoreApplication::postEvent(confirm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    else
      QCoreApplication::postEvent(confirm, new QCloseEvent());
    const auto layoutsBefore = App().Run.Counters.Layouts;
    confirm->findChild<QPushButton*>("Button2")->click();
    EXPECT_FALSE(confirm->Running());
    const auto layouts = App().Run.Counters.Layouts - layoutsBefore;
    EXPECT_EQ(test::Questions(f.fake), test::kStopQuestion);
    // A yes stops the run after its first layout; a no lets the search go on.
    // On several threads the layouts that finished with the first one are
    // kept too, all of the first generation (eight orders) at most.
    if (c.answer && c.threads == 1) {
      EXPECT_EQ(layouts, 1);
    } else if (c.answer) {
      EXPECT_GE(layouts, 1);
      EXPECT_LE(layouts, 8);
    } else {
      EXPECT_GT(layouts, 16);
    }
    EXPECT_EQ(App().CutBest->GeneticSearch.ThreadsUsed, c.threads);
    ASSERT_NE(App().GraphControl, nullptr);
    EXPECT_GE(App().GraphControl->SolutionCount, 1);
    EXPECT_EQ(App().GraphControl->PieceCount, 12);
    EXPECT_TRUE(program.MainGraph()->isVisible());
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_FALSE(program.MainGraph()->close());
    App().WorkSheet.Modified = false;
  }
}

TEST(Optimise, ExitOfTheStartDialogReturnsToTheInputWindow) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  // Without stock the first check speaks and the input window stays.
  input->Control<QPushButton>("Button1")->click();
  EXPECT_EQ(f.fake.LastMessage(), "原材料没有正确输入！");
  EXPECT_TRUE(input->isVisible());
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->isVisible());

  TUse_Module& m = *program.Use_Module();
  AddRow(m.ADOMetalTable, {{"Length", "2440"}, {"Width", "1830"}, {"Quantity", "2"}, {"Selected", "1"}});
  AddRow(m.ADOUsePeiceTable, {{"Length", "600"}, {"Width", "400"}, {"Quantity", "1"}, {"Selected", "1"}});
  input->Control<QPushButton>("Button1")->click();
  ASSERT_TRUE(confirm->isVisible());
  confirm->findChild<QPushButton*>("Button1")->click();
  EXPECT_FALSE(confirm->isVisible());
  EXPECT_TRUE(input->isVisible());
  EXPECT_FALSE(App().StartupPending);
  App().WorkSheet.Modified = false;
}

// 图形结果 after New and Open of the run's work sheet: the stored result comes
// back in the result window with the same pages and totals, the input window
// staying open behind it.
TEST(Optimise, StoredResultShowsAgainAfterNewAndOpen) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  TUse_Module& m = *program.Use_Module();
  AddSmallOrder(m);
  AddRow(m.ADOUsePeiceTable, {{"Length", "1000"}, {"Width", "800"}, {"Quantity", "3"}, {"Selected", "1"}});
  input->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("回看单"));
  input->Control<QLineEdit>("Edit8")->setText("0.02");
  CheckRadio(input->Control<QRadioButton>("RadioButton7"));
  QAction* results = input->Action("ToolButton11");
  EXPECT_FALSE(results->isEnabled());

  const std::string sheet = (f.Home() / "回看单.wst").string();
  f.fake.fileAnswers = {sheet};
  input->Control<QPushButton>("Button1")->click();
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(confirm->isVisible()) << f.fake.LastMessage();
  f.fake.clockStepPerCall = 1.0 / 86400;
  confirm->findChild<QPushButton*>("Button2")->click();
  ASSERT_NE(App().GraphControl, nullptr);
  TGraph_Control& c = *App().GraphControl;
  ASSERT_TRUE(main->isVisible());
  const int pages = c.PageSet.PageCount();
  ASSERT_GE(pages, 3);
  const TResultStatistics before = c;
  EXPECT_FALSE(main->close());
  input->Action("N4")->trigger();  // 保存
  EXPECT_FALSE(App().WorkSheet.Modified);

  // New, then Open of the work sheet: its result file is found beside it.
  input->Action("N1")->trigger();
  EXPECT_TRUE(input->Control<QLineEdit>("Edit1")->text().isEmpty());
  EXPECT_FALSE(results->isEnabled());
  f.fake.fileAnswers = {sheet};
  input->Action("N2")->trigger();
  ASSERT_EQ(App().WorkSheet.FilePath, sheet) << f.fake.LastMessage();
  ASSERT_TRUE(results->isEnabled());
  c.ClearResults();
  ASSERT_EQ(c.PageSet.PageCount(), 0);

  const size_t messages = f.fake.Messages().size();
  results->trigger();
  test::Settle();
  EXPECT_EQ(f.fake.Messages().size(), messages) << f.fake.LastMessage();
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(main->KeepOpen);
  EXPECT_TRUE(input->isVisible());
  EXPECT_EQ(c.ResultFile, (f.Home() / "回看单.ort").string());
  EXPECT_EQ(c.OrderName, "回看单");
  EXPECT_EQ(c.PageSet.PageCount(), pages);
  EXPECT_EQ(c.PageSet.PageIndex, 0);
  EXPECT_EQ(c.PieceCount, before.PieceCount);
  EXPECT_EQ(c.SheetCount, before.SheetCount);
  EXPECT_DOUBLE_EQ(c.PieceArea, before.PieceArea);
  EXPECT_DOUBLE_EQ(c.SheetArea, before.SheetArea);
  EXPECT_DOUBLE_EQ(c.Utilisation, before.Utilisation);
  // The run driver holds the reopened work sheet's lists, not a search.
  EXPECT_EQ(App().CutBest->WorkSheetFile, sheet);
  EXPECT_EQ(App().CutBest->PieceCount, 8);

  // The result file gone meanwhile: a message, and the result window stays closed.
  EXPECT_FALSE(main->close());
  std::filesystem::remove(f.Home() / "回看单.ort");
  results->trigger();
  test::Settle();
  EXPECT_EQ(f.fake.Messages().size(), messages + 1);
  EXPECT_NE(f.fake.LastMessage().find("回看单.ort"), std::string::npos) << f.fake.LastMessage();
  EXPECT_FALSE(main->isVisible());
  EXPECT_TRUE(input->isVisible());
  App().WorkSheet.Modified = false;
}

TEST(Optimise, ElapsedTimeText) {
  EXPECT_EQ(ElapsedTimeText(0), "00:00:00");
  EXPECT_EQ(ElapsedTimeText(3725.0 / 86400), "01:02:05");
  EXPECT_EQ(ElapsedTimeText(-1), "00:00:00");
}

}  // namespace
}  // namespace vetrix
