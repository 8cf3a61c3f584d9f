#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <string>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/qt/DBNavigator.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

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

std::string PanelText(TDataInput* w, const char* panel) {
  return w->Control<QLabel>(panel)->text().toStdString();
}

// A stock-store row typed into its grid shows its area, its money and the
// page's totals at once; 合并 and 重选 then work on the typed rows.
TEST(StorePages, TypedStockRowsShowAreaMoneyAndTotalsAndMerge) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->Control<QTabWidget>("PageControl1")->setCurrentWidget(w->Control("TabSheet2"));
  auto* grid = w->Control<QTableView>("WareHouseDBGridEh");
  auto* navigator = w->Control<TDBNavigator>("DBNavigator2");
  TDataSet& store = program.Use_Module()->ADOWareHouseTable;
  ASSERT_EQ(store.RecordCount(), 0);
  // Columns: 5 length, 6 width, 7 quantity, 8 price.
  const char* rows[][4] = {{"2000", "1000", "3", "50"}, {"2000", "1000", "2", "60"}};
  for (int row = 0; row < 2; ++row) {
    emit navigator->clicked(TDBNavigator::Insert);
    test::Settle();
    grid->setFocus();
    for (int col = 0; col < 4; ++col) TypeIntoCell(grid, 0, col + 5, rows[row][col]);
    // The row is posted with its figures before the operator leaves it.
    EXPECT_EQ(store.State(), TDataSetState::Browse);
    if (row == 0) {
      EXPECT_EQ(store.AsString("Area"), "6");
      EXPECT_EQ(store.AsString("Money"), "300");
      EXPECT_EQ(PanelText(w, "Panel1"), "6");
      EXPECT_EQ(PanelText(w, "Panel2"), "3");
      EXPECT_EQ(PanelText(w, "Panel3"), "300");
    }
  }
  EXPECT_EQ(PanelText(w, "Panel1"), "10");
  EXPECT_EQ(PanelText(w, "Panel3"), "540");
  // A changed count follows as well.
  TypeIntoCell(grid, 0, 7, "4");
  EXPECT_EQ(store.AsString("Area"), "8");
  EXPECT_EQ(PanelText(w, "Panel3"), "780");

  // 合并: one row of 7 sheets at the first row's price (the navigator inserts
  // before the current row, so the row typed last stands first).
  w->Control<QPushButton>("Button21")->click();
  test::Settle();
  ASSERT_FALSE(f.fake.records.empty());
  EXPECT_EQ(f.fake.records.back().text, "仓库相同数据进行合并,继续进行？");
  store.First();
  EXPECT_EQ(store.AsString("Quantity"), "7");
  EXPECT_EQ(store.AsString("Price"), "60");
  EXPECT_EQ(PanelText(w, "Panel1"), "14");
  EXPECT_EQ(PanelText(w, "Panel2"), "7");
  EXPECT_EQ(PanelText(w, "Panel3"), "840");

  // 重选 on both store pages.
  for (TDataSet* t : {&store, &program.Use_Module()->ADORemainTable}) {
    t->Last();
    ASSERT_TRUE(t->Append());
    ASSERT_TRUE(t->Edit());
    ASSERT_TRUE(t->SetBoolean("Selected", true));
    ASSERT_TRUE(t->Post()) << t->LastError();
  }
  w->Control<QPushButton>("Button3")->click();
  w->Control<QPushButton>("Button15")->click();
  test::Settle();
  for (TDataSet* t : {&store, &program.Use_Module()->ADORemainTable})
    for (t->First(); !t->Eof(); t->Next()) EXPECT_FALSE(t->AsBoolean("Selected")) << t->Def().Name;
  App().WorkSheet.Modified = false;
}

}  // namespace
}  // namespace vetrix
