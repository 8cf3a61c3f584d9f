// The order in the real input window as the operator works it: tolerances and
// the check before a run, the rotation marks across a restart and a paste,
// and the money of unpriced stock on the result pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "InputWindow.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "optimiser/Data_Define.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/IniFile.h"
#include "platform/qt/FormLayout.h"
#include "results/Graph_Control.h"
#include "ui/Confirm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

// The program with its input window active and a fresh work sheet.
struct Window : test::InputWindow {
  // A stock sheet typed into the first row of the order's stock grid and ticked
  // as used (length, width, count, then the price when given).
  void TypeSelectedSheet(std::initializer_list<const char*> cells, const char* price = nullptr) {
    auto* grid = Grid("MaterialDBGridEh");
    test::ClickCell(grid, 0, 2);
    test::TypeRow(w, cells);
    if (price) {
      test::ClickCell(grid, 0, 6);
      test::TypeRow(w, {price});
    }
    test::ClickCell(grid, 0, 1);
    test::PressKey(w, Qt::Key_Left);
    test::PressKey(w, Qt::Key_Space);
  }
  // 优  化 on the optimisation page.
  void Optimise() {
    w->PageControl()->setCurrentIndex(7);
    w->Control<QPushButton>("Button1")->click();
    test::Settle();
  }
};

// A piece that fits a sheet only if it were made shorter by its minus
// tolerance is named by the check before the run: the run lays every piece
// out at its cut size, so the check may not let it through to a run that then
// finds no layout. Within the sheet the tolerances change nothing.
TEST(OrderWindow, AToleranceMakesNoPieceFitThatTheRunCannotLayOut) {
  Window x;
  x.TypeSelectedSheet({"2440", "1220", "10"});
  SetChecked(x.w->Control<QCheckBox>("CheckBox6"), true);  // 产品允许误差
  x.w->Control<QLineEdit>("Edit7")->setText("5");         // 偏差--
  x.TypePieces({{"甲", "1000", "500", "2"}, {"乙", "2445", "500", "1"}});
  auto* grid = x.Grid("PeiceDBGridEh");
  ASSERT_EQ(x.pieces->TextAt(1, x.pieces->FieldIndex("WarpL-")), "5");
  x.Optimise();
  ASSERT_FALSE(x.f.fake.records.empty());
  EXPECT_EQ(x.f.fake.records.back().text, "第 2 行：该材料尺寸超出原材料范围！");
  auto* confirm = Forms().Confirm.data();
  EXPECT_TRUE(confirm == nullptr || !confirm->isVisible());
  EXPECT_EQ(x.w->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->currentIndex().column(), 3);
}

// The sheet money of a run comes from the prices the operator gave: a sheet
// without a price shows no money on the summary (the run weighs it at 1 only
// to compare layouts), a priced one its area times its price.
TEST(OrderWindow, SheetMoneyComesFromTheOperatorsPrices) {
  struct Case {
    const char* price;  // typed into 价格, or none
    double perSquareMetre;
  };
  for (const Case& c : {Case{nullptr, 0}, Case{"10", 10}}) {
    SCOPED_TRACE(c.price ? c.price : "no price");
    Window x;
    x.TypeSelectedSheet({"2440", "1830", "10"}, c.price);
    x.TypePieces({{"甲", "600", "400", "5"}});
    x.w->Control<QLineEdit>("Edit8")->setText("0.02");
    CheckRadio(x.w->Control<QRadioButton>("RadioButton7"));  // 快速
    x.Optimise();
    auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isVisible()) << x.f.fake.LastMessage();
    confirm->findChild<QPushButton*>("Button2")->click();  // 开    始
    test::Settle();
    ASSERT_NE(App().GraphControl, nullptr);
    ASSERT_GE(App().GraphControl->SolutionCount, 1);
    const TSummaryFigures figures = App().GraphControl->SummaryFigures();
    ASSERT_EQ(figures.SheetCount, 1);
    EXPECT_NEAR(figures.SheetArea, 4.4652, 1e-9);
    EXPECT_NEAR(figures.Money, 4.4652 * c.perSquareMetre, 1e-9);
    for (const TBigPeiceRecordNode* e = figures.RunStock; e; e = e->Next)
      EXPECT_NEAR(e->UsedMoney, e->UsedArea * c.perSquareMetre, 1e-9);
    EXPECT_EQ(App().GraphControl->RunErrorText.find("金额不对应"), std::string::npos)
        << App().GraphControl->RunErrorText;
  }
}

// "Rotate" of every piece row, in row order ("1" turns, "0" does not).
std::string RotateMarks(TDataSet& t) {
  std::string s;
  for (int i = 0; i < t.RecordCount(); ++i) s += t.ValueAt(i, t.FieldIndex("Rotate")) == TFieldValue{std::int64_t{1}} ? '1' : '0';
  return s;
}

// The rotation choice and the rows' marks belong to their order: the work
// sheet of a restart is the one 新建工作单 makes (方向全旋转, every row
// turning), the settings file gains no key for the third choice, and rows
// filled by a paste turn as new rows do.
TEST(OrderWindow, RotationMarksGoWithTheirOrder) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  auto state = [](TDataInput* w, TDataSet& t) {
    std::string s;
    for (const char* b : {"RadioButton24", "RadioButton25", "RadioButton26"})
      s += w->Control<QRadioButton>(b)->isChecked() ? '1' : '0';
    return s + " mode " + std::to_string(App().OptimiseSettings.RotationMode) + " rows " +
           RotateMarks(t);
  };
  {
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    TDataSet& t = program.Use_Module()->ADOUsePeiceTable;
    auto* grid = w->Control<QTableView>("PeiceDBGridEh");
    w->Control<QRadioButton>("RadioButton26")->click();  // 方向可设定
    ASSERT_EQ(App().OptimiseSettings.RotationMode, 2);
    grid->setFocus();
    test::PressKey(w, Qt::Key_Down);
    test::ClickCell(grid, 0, 2);
    test::TypeRow(w, {"甲", "600", "400", "5"});
    test::ClickCell(grid, 1, 2);
    test::TypeRow(w, {"乙", "700", "300", "2"});
    auto untickSecondRow = [&] {
      test::ClickCell(grid, 1, 8);  // then right to 可旋转, and Space
      test::PressKey(w, Qt::Key_Right);
      test::PressKey(w, Qt::Key_Space);
    };
    untickSecondRow();
    ASSERT_EQ(RotateMarks(t), "101");

    // A paste fills the rows again: they turn as new rows do.
    f.fake.clipboard = "长\t宽\t数\n800\t600\t1\n900\t500\t2\n";
    f.fake.questionAnswers = {true};
    w->PageControl()->setCurrentIndex(0);
    w->Control<QPushButton>("Button30")->click();
    test::Settle();
    ASSERT_EQ(t.TextAt(1, t.FieldIndex("Length")), "900");
    EXPECT_EQ(RotateMarks(t), "111");
    untickSecondRow();
    ASSERT_EQ(RotateMarks(t), "101");

    // Saved (the rows go to the database as they stand), then 退 出.
    f.fake.fileAnswers = {(f.tmp / "订单.wst").string()};
    w->Action("N4")->trigger();
    ASSERT_FALSE(App().WorkSheet.Modified);
    QTimer::singleShot(0, w, [w] { w->Action("N8")->trigger(); });
    QApplication::exec();
  }
  TIniFile ini(f.Home() / "Vetrix.ini");
  EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "方向可设定", "none"), "none");
  {
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    TDataSet& t = program.Use_Module()->ADOUsePeiceTable;
    const std::string atStart = state(w, t);
    EXPECT_EQ(atStart, "100 mode 0 rows 111");
    // 新建工作单 leaves the same.
    f.fake.yesNoCancelAnswers = {0};
    w->Action("N1")->trigger();
    test::Settle();
    EXPECT_EQ(state(w, t), atStart);
    App().WorkSheet.Modified = false;
    QTimer::singleShot(0, w, [w] { w->Action("N8")->trigger(); });
    QApplication::exec();
  }
}

// A work sheet of `pieces` pieces written by the program's own worker in a
// working folder of its own.
void WriteSheet(const std::filesystem::path& folder, const std::string& path, int pieces) {
  std::filesystem::create_directories(folder);
  FakeServices services;
  TApplication app;
  app.services = &services;
  app.workFolder = folder;
  TUse_Module m{app};
  ASSERT_TRUE(m.DataModuleCreate(folder));
  TOperater o{app, m};
  o.MakeStockNodePool();
  TpeiceNode* list = nullptr;
  for (int i = 0; i < pieces; ++i) {
    TpeiceNode* p = NewPeiceNode();
    p->Length = 300 + i % 700;
    p->Width = 200 + i % 500;
    p->Quantity = 1;
    p->Selected = true;
    PushPeiceNode(list, p);
  }
  o.PieceList = ReversePeiceNodes(list);
  o.ShowWorkSheet();
  std::string error;
  ASSERT_TRUE(o.SaveWorkSheet(path, &error)) << error;
}

// Counts the progress dialogs of long commands as they are shown.
struct ProgressWatch : QObject {
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->objectName() == "BusyProgress") ++shown;
    return false;
  }
  int shown = 0;
};

// Opening a work sheet of many rows shows its progress once it has gone on for
// more than a second (the fake clock runs 0.6 s on at every reading); a small
// one shows nothing, and the dialog is gone when the rows are in.
TEST(OrderWindow, ALongOpenShowsItsProgress) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const std::string small = (f.tmp / "small.wst").string(), large = (f.tmp / "large.wst").string();
  WriteSheet(f.tmp / "writer1", small, 5);
  WriteSheet(f.tmp / "writer2", large, 4000);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  TDataSet& t = program.Use_Module()->ADOUsePeiceTable;
  ProgressWatch watch;
  qApp->installEventFilter(&watch);
  f.fake.clockStepPerCall = 0.6 / 86400;
  f.fake.fileAnswers = {small};
  w->Action("N2")->trigger();
  EXPECT_EQ(t.TextAt(4, t.FieldIndex("Length")), "304");
  EXPECT_EQ(watch.shown, 0);
  f.fake.fileAnswers = {large};
  w->Action("N2")->trigger();
  EXPECT_EQ(t.TextAt(3999, t.FieldIndex("Length")), "799");
  EXPECT_GE(watch.shown, 1);
  EXPECT_EQ(w->findChild<QWidget*>("BusyProgress"), nullptr);
  EXPECT_EQ(App().services->ProgressView(), nullptr);
  qApp->removeEventFilter(&watch);
  App().WorkSheet.Modified = false;
}

}  // namespace
}  // namespace vetrix
